// The text imports on data shaped as users have it, each against a bare
// parse of the same bytes, in one run and one folder:
//
//   RealShape/SheetBareParse, RealShape/SheetImport  a spreadsheet file of
//       100,000 stations of 5 to 10 lines (750,000 lines, 61 MB): every line split at
//       the TAB and every field through strtod, against the quiet import
//       into a new collection;
//   RealShape/CnvBareParse, RealShape/CnvImport  1,000 Sea-Bird files, each
//       the real cast tests/data/formats/seabird-cnv/sbe9_seasave530a_sta0860.cnv
//       (88 scans of 12 columns) with its own station, position and time:
//       each file opened, its header skipped, every field through strtod,
//       against the quiet import of the 1,000 files;
//   RealShape/WhpBareParse, RealShape/WhpImport  500 WHP bottle files, each
//       the real tests/data/formats/whp-exchange/33RR20080204_mini_hy1.csv
//       (123 rows of 94 columns, 6 casts) with its own expocode, positions
//       and dates: each file opened, its header skipped, every field split at
//       the comma and through strtod, against the quiet import of the 500.
//
// Each import case times a bare parse itself right before each of its
// passes, so that it carries its ratio when chosen alone by
// --benchmark_filter: "ratio" is the fastest import pass over the fastest
// parse (the goal is 3 or less). The files are made once per run in a
// temporary folder below TIDESCOPE_BENCH_DIR (default: the system's
// temporary folder); with TIDESCOPE_BENCH_KEEP set, the folder is kept and
// named on the standard error, for bench/realshape_python.py to read the
// same bytes.

#include "allreaders.h"
#include "importformats.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"

#include "benchimport.h"
#include "benchstations.h"
#include "benchtiming.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const int SheetStations = 100000;
const int CnvFiles = 1000;
const int WhpFiles = 500;
const double Goal = 3.0;

struct Setup
{
    std::unique_ptr<QTemporaryDir> dir;
    QString sheet;
    QStringList cnv;
    QStringList whp;
    int sheetStations = 0;
    int cnvStations = 0;
    int whpStations = 0;
    bool ok = false;
};

QString sourceFile(const char *name)
{
    return QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/formats/") + QLatin1String(name);
}

bool writeText(const QString &path, const std::string &text)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

std::vector<std::string> readLines(const QString &path)
{
    std::vector<std::string> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray &line : f.readAll().split('\n'))
        lines.emplace_back(line.constData(), size_t(line.size()));
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// One line per sample, the station's metadata repeated on every line; 5 to
// 10 samples a station.
bool writeSheet(const QString &path)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!f)
        return false;
    std::fputs("Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
               "Latitude [degrees_north]\tDepth [m]\tTemperature [degC]\tSalinity [psu]\t"
               "Oxygen [umol/kg]\n",
               f);
    for (int s = 0; s < SheetStations; ++s) {
        const double lon = -179.0 + std::fmod(s * 0.037, 358.0);
        const double lat = -70.0 + (s % 1400) * 0.1;
        const int samples = 5 + (s * 7) % 6;
        for (int k = 0; k < samples; ++k)
            std::fprintf(f, "C%d\tS%d\tB\t20%02d-%02d-%02dT%02d:%02d:00.000\t%.4f\t%.4f\t%.1f\t%.3f\t%.4f\t%.2f\n",
                         s / 100, s, s % 20, 1 + s % 12, 1 + s % 28, s % 24, (7 * s) % 60, lon, lat,
                         10.0 * k + 0.5, 20.0 - 0.15 * k + (s % 17) * 0.011, 34.5 + 0.004 * k + (s % 13) * 0.001,
                         250.0 - k * 1.3 + (s % 7));
    }
    return std::fclose(f) == 0;
}

// The real cast with the station, position and start time of file i.
bool writeCnvFiles(const QString &folder, QStringList *files)
{
    const std::vector<std::string> lines = readLines(sourceFile("seabird-cnv/sbe9_seasave530a_sta0860.cnv"));
    if (lines.empty())
        return false;
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buffer[160];
    for (int i = 0; i < CnvFiles; ++i) {
        std::string text;
        for (const std::string &line : lines) {
            if (line.rfind("* NMEA Latitude", 0) == 0) {
                std::snprintf(buffer, sizeof buffer, "* NMEA Latitude = %02d %05.2f S", 10 + i % 50,
                              (i * 7 % 6000) * 0.01);
                text += buffer;
            } else if (line.rfind("* NMEA Longitude", 0) == 0) {
                std::snprintf(buffer, sizeof buffer, "* NMEA Longitude = %03d %05.2f E", 20 + i % 60,
                              (i * 13 % 6000) * 0.01);
                text += buffer;
            } else if (line.rfind("** Station:", 0) == 0) {
                std::snprintf(buffer, sizeof buffer, "** Station: %04d", i + 1);
                text += buffer;
            } else if (line.rfind("# start_time =", 0) == 0) {
                std::snprintf(buffer, sizeof buffer, "# start_time = %s %02d %d %02d:%02d:%02d", months[i % 12],
                              1 + i % 28, 2000 + i % 20, i % 24, (i * 7) % 60, (i * 11) % 60);
                text += buffer;
            } else {
                text += line;
            }
            text += '\n';
        }
        const QString path = folder + QStringLiteral("/cast%1.cnv").arg(i, 4, 10, QLatin1Char('0'));
        if (!writeText(path, text))
            return false;
        *files << path;
    }
    return true;
}

std::vector<std::string> splitCommas(const std::string &line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

// The real bottle file with the expocode, positions and dates of file i.
bool writeWhpFiles(const QString &folder, QStringList *files)
{
    const std::vector<std::string> lines = readLines(sourceFile("whp-exchange/33RR20080204_mini_hy1.csv"));
    if (lines.size() < 4)
        return false;
    const std::vector<std::string> names = splitCommas(lines[1]);
    const auto column = [&](const char *name) {
        return int(std::find(names.begin(), names.end(), std::string(name)) - names.begin());
    };
    const int expo = column("EXPOCODE"), date = column("DATE"), lat = column("LATITUDE"), lon = column("LONGITUDE");
    char buffer[64];
    for (int i = 0; i < WhpFiles; ++i) {
        std::string text;
        for (size_t n = 0; n < lines.size(); ++n) {
            std::string line = lines[n];
            if (n >= 3 && line.rfind("END_DATA", 0) != 0 && !line.empty() && line[0] != '#') {
                std::vector<std::string> f = splitCommas(line);
                if (int(f.size()) > std::max({expo, date, lat, lon})) {
                    std::snprintf(buffer, sizeof buffer, "33RR%04d0204", 1980 + i % 40);
                    f[size_t(expo)] = buffer;
                    std::snprintf(buffer, sizeof buffer, "%04d%s", 1980 + i % 40, f[size_t(date)].substr(4).c_str());
                    f[size_t(date)] = buffer;
                    std::snprintf(buffer, sizeof buffer, "%.4f", std::atof(f[size_t(lat)].c_str()) + (i % 50) * 0.1);
                    f[size_t(lat)] = buffer;
                    std::snprintf(buffer, sizeof buffer, "%.4f", std::atof(f[size_t(lon)].c_str()) + (i / 50) * 0.1);
                    f[size_t(lon)] = buffer;
                    line.clear();
                    for (size_t k = 0; k < f.size(); ++k)
                        line += (k ? "," : "") + f[k];
                }
            }
            text += line;
            text += '\n';
        }
        const QString path = folder + QStringLiteral("/bottle%1_hy1.csv").arg(i, 3, 10, QLatin1Char('0'));
        if (!writeText(path, text))
            return false;
        *files << path;
    }
    return true;
}

Setup &setup()
{
    static Setup s;
    static bool tried = false;
    if (tried)
        return s;
    tried = true;
    s.dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-realshape-bench")));
    if (!s.dir->isValid())
        return s;
    if (qEnvironmentVariableIsSet("TIDESCOPE_BENCH_KEEP")) {
        s.dir->setAutoRemove(false);
        std::fprintf(stderr, "realshape files kept in %s\n", QFile::encodeName(s.dir->path()).constData());
    }
    for (const char *sub : {"sheet", "cnv", "whp", "session", "user"})
        QDir().mkpath(s.dir->filePath(QLatin1String(sub)));
    s.sheet = s.dir->filePath(QStringLiteral("sheet/stations.txt"));
    s.ok = writeSheet(s.sheet) && writeCnvFiles(s.dir->filePath(QStringLiteral("cnv")), &s.cnv)
           && writeWhpFiles(s.dir->filePath(QStringLiteral("whp")), &s.whp);
    registerAllReaders();
    return s;
}

// Every line of the files from the first line after the header on: split
// at the separator (blanks when sep is 0) and every field through strtod.
// header(line) says whether a line still belongs to the header. Seconds,
// negative on failure.
double bareParse(const QStringList &files, char sep, const std::function<bool(const char *)> &header, double *sum)
{
    QElapsedTimer t;
    t.start();
    char *line = nullptr;
    size_t capacity = 0;
    double s = 0.0;
    for (const QString &path : files) {
        FILE *f = std::fopen(QFile::encodeName(path).constData(), "r");
        if (!f) {
            std::free(line);
            return -1.0;
        }
        bool data = !header;
        while (getline(&line, &capacity, f) >= 0) {
            if (!data) {
                data = !header(line);
                if (!data)
                    continue;
            }
            char *p = line;
            if (sep == 0) {
                for (;;) {
                    char *end = nullptr;
                    const double v = std::strtod(p, &end);
                    if (end == p)
                        break;
                    s += v;
                    p = end;
                }
                continue;
            }
            for (;;) {
                char *next = std::strchr(p, sep);
                if (next)
                    *next = '\0';
                s += std::strtod(p, nullptr);
                if (!next)
                    break;
                p = next + 1;
            }
        }
        std::fclose(f);
    }
    std::free(line);
    *sum += s;
    return t.nsecsElapsed() * 1e-9;
}

// The CNV header ends with the line *END*, after which the next line is
// data: the flag turns on the line after it.
double parseCnv(const QStringList &files, double *sum)
{
    bool ended = false;
    return bareParse(files, 0,
                     [&](const char *line) {
                         if (ended) {
                             ended = false;
                             return false;
                         }
                         ended = std::strncmp(line, "*END*", 5) == 0;
                         return true;
                     },
                     sum);
}

// The bottle file's stamp, comments, names and units.
double parseWhp(const QStringList &files, double *sum)
{
    int headerLines = 0;
    return bareParse(files, ',',
                     [&](const char *line) {
                         if (std::strncmp(line, "BOTTLE", 6) == 0) {
                             headerLines = 0;
                             return true;
                         }
                         if (line[0] == '#')
                             return true;
                         return ++headerLines <= 2;
                     },
                     sum);
}

double parseSheet(const QString &file, double *sum)
{
    return bareParse({file}, '\t', nullptr, sum);
}

void clearOutput(const QString &folder, const QStringList &inputs)
{
    QDir in(folder);
    for (const QFileInfo &e : in.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (inputs.contains(e.filePath()))
            continue;
        if (e.isDir() && !e.isSymLink())
            QDir(e.filePath()).removeRecursively();
        else
            QFile::remove(e.filePath());
    }
}

struct Kind
{
    const char *name;
    int action;
    QStringList Setup::*files; // null: the spreadsheet
    int Setup::*stations;
    double (*parse)(const QStringList &, double *);
    int expected; // the stations the import writes
};

QStringList filesOf(Setup &s, const Kind &k)
{
    return k.files ? s.*(k.files) : QStringList{s.sheet};
}

double parseKind(Setup &s, const Kind &k, double *sum)
{
    return k.parse ? k.parse(filesOf(s, k), sum) : parseSheet(s.sheet, sum);
}

const Kind kinds[] = {
    {"Sheet", ImportAction::Spreadsheet, nullptr, &Setup::sheetStations, nullptr, SheetStations},
    {"Cnv", ImportAction::Seabird, &Setup::cnv, &Setup::cnvStations, parseCnv, CnvFiles},
    // Six casts a bottle file.
    {"Whp", ImportAction::WhpBottle, &Setup::whp, &Setup::whpStations, parseWhp, 6 * WhpFiles},
};

void parseCase(benchmark::State &state, const Kind &k)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the files");
        return;
    }
    bench::runTimedPasses(state, "cannot read the files", [&](double *sum) { return parseKind(s, k, sum); });
}

void importCase(benchmark::State &state, const Kind &k)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the files");
        return;
    }
    bench::ensureApplication();
    const QStringList files = filesOf(s, k);
    const QString in = QFileInfo(files.first()).path();
    const QString folder = s.dir->path() + QLatin1Char('/');
    const bench::ImportRounds r = bench::runImportRounds(
        state, folder, in + QLatin1Char('/'), k.action, files,
        [&](double *sum) { return parseKind(s, k, sum); },
        [&] { clearOutput(in, files); });
    s.*(k.stations) = r.stations;
    state.counters["stations"] = r.stations;
    state.counters["parse_s"] = r.parseSeconds;
    state.counters["import_s"] = r.importSeconds;
    state.counters["ratio"] = r.importSeconds / r.parseSeconds;
    state.counters["goal"] = Goal;
    if (r.stations != k.expected)
        state.SkipWithError("the import did not write every station");
}

const bool registered = [] {
    for (const Kind &k : kinds) {
        benchmark::RegisterBenchmark((std::string("RealShape/") + k.name + "BareParse").c_str(),
                                     [&k](benchmark::State &st) { parseCase(st, k); })
            ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("RealShape/") + k.name + "Import").c_str(),
                                     [&k](benchmark::State &st) { importCase(st, k); })
            ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
