// The World Ocean Database native text reader against a bare parse of the
// same bytes, in one run and one folder:
//
//   Wod/BareParse  read a file of 100,000 casts (10 levels of temperature,
//       salinity and oxygen each, with character data and a secondary
//       header) into memory and decode its count-prefixed fields into
//       numbers, line ends skipped;
//   Wod/Reader  the reader's own parse of that file into its casts, no
//       station filled and nothing written;
//   Wod/Quiet  the quiet import of that file into a new CF6 collection
//       through RImporter::importFiles (the collection is created, written
//       and closed in the timed part, and removed afterwards);
//   WodMixed/BareParse, WodMixed/Quiet  the same for a file of casts of 5 to
//       30 levels (17 on average), as the real files mix short and long casts.
//
// The import case times a bare parse itself, right before each of its passes,
// so that it carries its ratio when chosen alone by --benchmark_filter:
// "ratio" is the fastest import pass over the fastest parse (the goal is 3 or
// less). A busy machine only ever slows a pass down, and the two alternate,
// so the best of each is what the code itself takes. The file is made once
// per run in a temporary folder below TIDESCOPE_BENCH_DIR (default: the
// system's temporary folder).

#include "allreaders.h"
#include "importformats.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rcollectionmanagerhost.h"
#include "rimporter.h"
#include "rimporthost.h"
#include "rwodtxtfilereader.h"

#include "benchstations.h"
#include "benchimport.h"
#include "benchtiming.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// 100,000 casts; TIDESCOPE_BENCH_WOD_CASTS asks for another number (a
// smaller file for a run under a profiler).
const int Casts = [] {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TIDESCOPE_BENCH_WOD_CASTS", &ok);
    return ok && n > 0 ? n : 100000;
}();
const int Levels = 10;
const double Goal = 3.0;

// The levels of cast c: ten each, or 5 to 30 in a mixed file.
int levelsOf(int c, bool mixed)
{
    return mixed ? 5 + (c * 7) % 26 : Levels;
}

struct Setup
{
    std::unique_ptr<QTemporaryDir> dir;
    QString file;
    QString mixedFile;
    qint64 bytes = 0;
    qint64 mixedBytes = 0;
    bool ok = false;
};

std::string intField(long long v)
{
    const std::string digits = std::to_string(v);
    return std::to_string(digits.size()) + digits;
}

std::string floatField(double v, int decimals)
{
    const long long raw = std::llround(v * std::pow(10.0, decimals));
    const std::string digits = std::to_string(raw);
    const size_t significant = digits.size() - (raw < 0 ? 1 : 0);
    return std::to_string(significant) + std::to_string(digits.size()) + std::to_string(decimals) + digits;
}

std::string fixedField(long long v, size_t width)
{
    std::string s = std::to_string(v);
    return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
}

std::string castText(int c, int levels)
{
    std::string b = intField(100000 + c) + "US" + intField(c / 100) + fixedField(1990 + c % 30, 4)
                    + fixedField(1 + c % 12, 2) + fixedField(1 + c % 28, 2) + floatField((c % 2400) / 100.0, 2)
                    + floatField(-70.0 + (c % 1400) * 0.1, 3) + floatField(-179.0 + std::fmod(c * 0.037, 358.0), 3)
                    + intField(levels) + "0" + fixedField(3, 2);
    const int codes[] = {1, 2, 3};
    for (int code : codes)
        b += intField(code) + "0" + "0";
    const std::string chars = std::string("1") + "1" + "06OC" + std::to_string(1000 + c % 9000).substr(0, 4);
    b += intField(long(chars.size())) + chars;
    const std::string sec = intField(2) + intField(3) + floatField(c % 500, 0) + intField(10) + floatField(4000.5, 1);
    b += intField(long(sec.size())) + sec;
    b += "0";
    for (int k = 0; k < levels; ++k) {
        b += floatField(10.0 * k, 1) + "00";
        b += floatField(20.0 - 0.15 * k + (c % 17) * 0.011, 3) + "00";
        b += floatField(34.5 + 0.004 * k + (c % 13) * 0.001, 3) + "00";
        b += floatField(250.0 - k * 1.3 + (c % 7), 2) + "00";
    }
    long long total = long(b.size()) + 3;
    while (long(("C" + intField(total) + b).size()) != total)
        total = long(("C" + intField(total) + b).size());
    return "C" + intField(total) + b;
}

bool writeCasts(const QString &path, bool mixed)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    for (int c = 0; c < Casts; ++c) {
        const std::string all = castText(c, levelsOf(c, mixed));
        for (size_t i = 0; i < all.size(); i += 80) {
            std::string line = all.substr(i, 80);
            line.resize(80, ' ');
            std::fputs(line.c_str(), f);
            std::fputc('\n', f);
        }
    }
    return std::fclose(f) == 0;
}

Setup &setup()
{
    static Setup s;
    static bool tried = false;
    if (tried)
        return s;
    tried = true;
    s.dir = std::make_unique<QTemporaryDir>(bench::benchFolderTemplate(QStringLiteral("tidescope-wod-bench")));
    if (!s.dir->isValid())
        return s;
    QDir().mkpath(s.dir->filePath(QStringLiteral("in")));
    QDir().mkpath(s.dir->filePath(QStringLiteral("session")));
    QDir().mkpath(s.dir->filePath(QStringLiteral("user")));
    s.file = s.dir->filePath(QStringLiteral("in/casts.dat"));
    s.mixedFile = s.dir->filePath(QStringLiteral("in/mixed.dat"));
    s.ok = writeCasts(s.file, false) && writeCasts(s.mixedFile, true);
    s.bytes = QFileInfo(s.file).size();
    s.mixedBytes = QFileInfo(s.mixedFile).size();
    registerAllReaders();
    return s;
}

// The powers of ten a float field's decimal count divides by: exact, so the
// quotients are those a division by std::pow would give.
const double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The bytes of the file decoded field by field with the layout the
// generator writes. Seconds, negative on failure.
double bareParse(const QString &path, double *sum)
{
    // The whole file in one buffer of its size, as a parse of it in memory
    // would have it. The buffer is made before the clock starts: the pages
    // of a new one of that size come from the kernel, which zeroes each as
    // it is first touched, and that took a third of the parse in a process
    // of its own but nothing where an earlier pass had left the heap that
    // large, so that the same parse measured 0.14 or 0.09 s.
    std::vector<char> bytes(size_t(std::max<qint64>(QFileInfo(path).size(), 0)));
    QElapsedTimer t;
    t.start();
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return -1.0;
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    size_t at = 0;
    auto next = [&]() -> int {
        while (at < bytes.size() && bytes[at] == '\n')
            ++at;
        return at < bytes.size() ? bytes[at++] : -1;
    };
    auto digits = [&](int count) {
        long long v = 0;
        bool negative = false;
        for (int i = 0; i < count; ++i) {
            const int c = next();
            if (c == '-')
                negative = true;
            else if (c >= '0' && c <= '9')
                v = v * 10 + (c - '0');
        }
        return negative ? -v : v;
    };
    auto integer = [&]() { return digits(next() - '0'); };
    auto real = [&]() {
        next();
        const int total = next() - '0';
        const int decimals = next() - '0';
        const long long raw = digits(total);
        return decimals >= 0 && decimals <= 9 ? double(raw) / Powers[decimals] : double(raw);
    };
    std::vector<double> values;
    values.reserve(4 * 30);
    double s = 0.0;
    int casts = 0;
    while (next() == 'C') {
        integer();
        s += double(integer());
        digits(2);
        integer();
        digits(4);
        digits(2);
        digits(2);
        s += real() + real() + real();
        const long long levels = integer();
        digits(1);
        const long long variables = digits(2);
        for (long long v = 0; v < variables; ++v) {
            integer();
            digits(1);
            integer();
        }
        integer();
        digits(1);
        digits(1);
        digits(int(digits(2)));
        integer();
        const long long entries = integer();
        for (long long e = 0; e < entries; ++e) {
            integer();
            s += real();
        }
        integer();
        values.clear();
        for (long long k = 0; k < levels; ++k) {
            for (long long v = 0; v <= variables; ++v) {
                values.push_back(real());
                digits(2);
            }
        }
        for (double v : values)
            s += v;
        ++casts;
        while (at < bytes.size() && bytes[at] != '\n')
            ++at;
    }
    *sum = s;
    if (casts != Casts)
        return -1.0;
    return t.nsecsElapsed() * 1e-9;
}

using bench::QuietImportHost;
using bench::QuietManagerHost;

void removeCollection(const QString &folder)
{
    QDir in(folder);
    for (const QFileInfo &e : in.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (e.fileName() == QLatin1String("casts.dat") || e.fileName() == QLatin1String("mixed.dat"))
            continue;
        if (e.isDir() && !e.isSymLink())
            QDir(e.filePath()).removeRecursively();
        else
            QFile::remove(e.filePath());
    }
}

void parseCase(benchmark::State &state, bool mixed)
{
    Setup &s = setup();
    const QString &file = mixed ? s.mixedFile : s.file;
    if (!s.ok) {
        state.SkipWithError("cannot write the WOD file");
        return;
    }
    if (!bench::runTimedPasses(state, "cannot read the WOD file", [&](double *sum) { return bareParse(file, sum); }))
        return;
    state.counters["MB/s"] = benchmark::Counter(double(mixed ? s.mixedBytes : s.bytes) * 1e-6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

// The reader's parse alone: every cast of the file read. Seconds, negative
// on failure.
double readerParse(const QString &path, double *sum)
{
    QElapsedTimer t;
    t.start();
    RWodTxtFileReader reader(nullptr, path, QString());
    if (!reader.startReading())
        return -1.0;
    RWodTxtFileReader::Cast cast;
    QString message;
    int casts = 0;
    while (reader.readCast(&cast, &message)) {
        *sum += cast.latitude + (cast.values.size() > 1 && cast.levels > 0 ? cast.values[1][0] : 0.0);
        ++casts;
    }
    if (casts != Casts || !message.isEmpty())
        return -1.0;
    return t.nsecsElapsed() * 1e-9;
}

void readerCase(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.ok) {
        state.SkipWithError("cannot write the WOD file");
        return;
    }
    if (!bench::runTimedPasses(state, "the reader did not read every cast",
                               [&](double *sum) { return readerParse(s.file, sum); }))
        return;
    state.counters["MB/s"] = benchmark::Counter(double(s.bytes) * 1e-6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

void importCase(benchmark::State &state, bool mixed)
{
    Setup &s = setup();
    const QString &file = mixed ? s.mixedFile : s.file;
    if (!s.ok) {
        state.SkipWithError("cannot write the WOD file");
        return;
    }
    bench::ensureApplication();
    const QString folder = s.dir->path() + QLatin1Char('/');
    const bench::ImportRounds r = bench::runImportRounds(
        state, folder, folder, ImportAction::Wod, QStringList{file},
        [&](double *sum) { return bareParse(file, sum); },
        [&] { removeCollection(folder + QStringLiteral("in")); });
    state.counters["stations"] = r.stations;
    state.counters["parse_s"] = r.parseSeconds;
    state.counters["ratio"] = r.importSeconds / r.parseSeconds;
    state.counters["goal"] = Goal;
    if (r.stations != Casts)
        state.SkipWithError("the import did not write every cast");
}

const bool registered = [] {
    benchmark::RegisterBenchmark("Wod/BareParse", parseCase, false)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Wod/Reader", readerCase)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Wod/Quiet", importCase, false)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WodMixed/BareParse", parseCase, true)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("WodMixed/Quiet", importCase, true)
        ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
