// The real exchange files of tests/data/formats imported whole: those with a
// command file keyword through a batch run of the program (create_collection
// of the format's collection type, then import_data), the others through the
// importer into a new collection. What arrives, read back through a
// collection object of its own, is compared station by station, variable by
// variable and value by value with a second reading of the same file by
// tests/data/formats/read_reference.py (python3's netCDF4, or plain line
// parsing of the text formats). A station's samples are compared as a set
// of rows, since a collection keeps them in the order of its primary
// variable; a pressure of the file may arrive as depth and a depth as
// pressure, converted at the station's latitude; a flag may arrive as its
// equivalent in the scheme of the collection variable. A variable of the
// file that no collection variable holds must be named by a warning of the
// import log: the importer's "Variable ... is not imported" or the reader's
// own.

#include "rmainwindow.h"

#include "../import/run/quietrunfixture.h"
#include "stagedwindow.h"

#include "appstatus.h"
#include "rimporthost.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace realfiles_test {

using importrun::StoredCollection;
using importrun::StoredColumn;
using importrun::StoredStation;

namespace {

// How a file is brought in: a command file (collection type and import
// keyword) or the importer's action.
struct RealFile
{
    const char *file;      // below tests/data/formats
    const char *kind;      // the reference reader's kind
    const char *collection; // create_collection type; null: the importer
    const char *keyword;   // import_data keyword
    int action;            // the importer's action when there is no keyword
    double timeTolerance;  // seconds: the precision the format writes times with
    int flagScheme;        // the scheme of the file's flags; -1: none
    const char *waitsFor;  // null: must import whole
};

const RealFile realFiles[] = {
    {"argo/D2900313_000.nc", "argo-profile", "ARGOPROFILES", "ARGOPROFILES", 0, 1, HUXQualityFlagSet::ARGO, nullptr},
    {"argo/2900313_Rtraj.nc", "argo-trajectory", "ARGOTRAJECTORIES", "ARGOTRAJECTORIES", 0, 1,
     HUXQualityFlagSet::ARGO, nullptr},
    {"cora/CO_DMQCGL01_19720119_PR_ME.nc", "argo-profile", "ARGOPROFILES", "CORA", 0, 1, HUXQualityFlagSet::ARGO,
     nullptr},
    {"wod/classic.dat", "wod-text", "WORLDOCEANDATABASE", "WORLDOCEANDATABASE", 0, 36, HUXQualityFlagSet::WOD,
     nullptr},
    {"wod/wod_008015632O.nc", "wod-netcdf", "WORLDOCEANDATABASE", "WORLDOCEANDATABASE", 0, 36,
     HUXQualityFlagSet::WOD, nullptr},
    {"medatlas/diap", "medatlas", "MEDATLASBOTTLE", "MEDATLAS", 0, 60, HUXQualityFlagSet::GTSPP, nullptr},
    {"seabird-cnv/sbe9_seasave530a_sta0860.cnv", "seabird-cnv", nullptr, nullptr, ImportAction::Seabird, 1, -1,
     nullptr},
    {"seabird-cnv/sbe9_seasave7267_WQR086CFACLWDB.cnv", "seabird-cnv", nullptr, nullptr, ImportAction::Seabird, 1,
     -1, nullptr},
    {"whp-exchange/33RR20080204_mini_hy1.csv", "whp-bottle", nullptr, nullptr, ImportAction::WhpBottle, 60,
     HUXQualityFlagSet::WOCEBOTTLE, nullptr},
    {"seadatanet-netcdf/diap.nc", "sdn-netcdf", nullptr, nullptr, ImportAction::SeaDataNet, 1,
     HUXQualityFlagSet::SEADATANET, nullptr},
    {"oceansites/GL_201207_TS_DB_44761.nc", "oceansites", nullptr, nullptr, ImportAction::Collection, 1,
     HUXQualityFlagSet::OCEANSITES, nullptr},
};

std::string caseName(const ::testing::TestParamInfo<RealFile> &info)
{
    std::string name;
    for (const char *c = info.param.file; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

constexpr double Missing = HUX::MissingValue;

bool isMissing(double v)
{
    return v == Missing || std::isnan(v);
}

// Values agree to the precision of the single-precision numbers the files
// and collections hold.
bool sameValue(double got, double want)
{
    return std::fabs(got - want) <= 2e-6 * std::fabs(want) + 1e-9;
}

// A value the import computed (a depth from a pressure) agrees with the
// same formula's result in double precision to the rounding of a float.
bool sameComputedValue(double got, double want)
{
    return std::fabs(got - want) <= 1.2e-7 * std::fabs(want) + 1e-9;
}

// Seconds since an epoch of a date and time whose parts may be fractional;
// a missing time of day counts as midnight.
double secondsOf(double year, double month, double day, double hour, double minute, double second)
{
    const QDate date(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    auto part = [](double v) { return isMissing(v) ? 0.0 : v; };
    return double(date.toJulianDay()) * 86400.0 + part(hour) * 3600.0 + part(minute) * 60.0 + part(second);
}

double lon360(double lon)
{
    return std::fmod(lon + 720.0, 360.0);
}

// One variable of a station as the reference reads it.
struct RefVariable
{
    std::vector<double> values; // Missing where the file has none
    std::vector<double> alt;    // the same values in another unit (times as decimal years)
    QString flags;              // empty: no flags
    QStringList texts;          // text variables
    std::vector<double> conv;   // a pressure as depth, a depth as pressure
    QString errorOf;            // error values of that variable
    bool isText = false;
};

// The forms in which a value of the file may arrive.
enum Form { AsWritten, OtherUnit, Converted, FormCount };

const std::vector<double> &valuesOf(const RefVariable &v, int form)
{
    return form == OtherUnit ? v.alt : form == Converted ? v.conv : v.values;
}

struct RefStation
{
    QString label;
    double lat = Missing, lon = Missing;
    std::vector<double> time, altTime; // Y M D h m s
    std::vector<double> timeRange;     // seconds (secondsOf) of the first and last sample
    double latMin = Missing, latMax = Missing, lonMin = Missing, lonMax = Missing;
    int samples = 0;
    std::map<QString, RefVariable> vars;
};

struct Reference
{
    bool records = false;
    QVector<RefStation> stations;
    QStringList variables;
};

std::vector<double> numbers(const QJsonValue &v)
{
    std::vector<double> out;
    for (const QJsonValue &x : v.toArray())
        out.push_back(x.isNull() ? Missing : x.toDouble());
    return out;
}

bool readReference(const QString &kind, const QString &path, Reference *ref, QString *error)
{
    QProcess p;
    p.start(testsupport::python3(),
            {testsupport::dataPath(QStringLiteral("formats/read_reference.py")), kind, path});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        *error = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
        return false;
    }
    const QJsonObject top = doc.object();
    ref->records = top.value(QStringLiteral("layout")).toString() == QLatin1String("records");
    for (const QJsonValue &n : top.value(QStringLiteral("variables")).toArray())
        ref->variables << n.toString();
    for (const QJsonValue &sv : top.value(QStringLiteral("stations")).toArray()) {
        const QJsonObject s = sv.toObject();
        RefStation st;
        st.label = s.value(QStringLiteral("label")).toString();
        if (!s.value(QStringLiteral("lat")).isNull())
            st.lat = s.value(QStringLiteral("lat")).toDouble();
        if (!s.value(QStringLiteral("lon")).isNull())
            st.lon = s.value(QStringLiteral("lon")).toDouble();
        st.time = numbers(s.value(QStringLiteral("time")));
        st.altTime = numbers(s.value(QStringLiteral("altTime")));
        for (const QJsonValue &t : s.value(QStringLiteral("timeRange")).toArray()) {
            const std::vector<double> p = numbers(t);
            if (p.size() == 6)
                st.timeRange.push_back(secondsOf(p[0], p[1], p[2], p[3], p[4], p[5]));
        }
        const std::vector<double> latRange = numbers(s.value(QStringLiteral("latRange")));
        const std::vector<double> lonRange = numbers(s.value(QStringLiteral("lonRange")));
        if (latRange.size() == 2 && lonRange.size() == 2) {
            st.latMin = latRange[0];
            st.latMax = latRange[1];
            st.lonMin = lonRange[0];
            st.lonMax = lonRange[1];
        }
        st.samples = s.value(QStringLiteral("n")).toInt();
        const QJsonObject vars = s.value(QStringLiteral("vars")).toObject();
        for (auto it = vars.begin(); it != vars.end(); ++it) {
            const QJsonObject o = it.value().toObject();
            RefVariable v;
            if (o.contains(QStringLiteral("t"))) {
                v.isText = true;
                for (const QJsonValue &t : o.value(QStringLiteral("t")).toArray())
                    v.texts << t.toString();
            }
            v.values = numbers(o.value(QStringLiteral("v")));
            v.alt = numbers(o.value(QStringLiteral("alt")));
            v.conv = numbers(o.value(QStringLiteral("conv")));
            v.flags = o.value(QStringLiteral("f")).toString();
            v.errorOf = o.value(QStringLiteral("errorOf")).toString();
            st.vars[it.key()] = v;
        }
        ref->stations << st;
    }
    return true;
}

// What one variable of the file came to over all stations.
struct VariableTally
{
    QString label; // the collection variable that holds it; empty: none
    int form = AsWritten;
    int values = 0, differing = 0, flags = 0, differingFlags = 0;
    bool hasValues = false;
    QString firstDifference;
};

class RealFileImport : public stagedwindow::StagedWindowTest<::testing::TestWithParam<RealFile>>
{
protected:
    // The text of every import and analysis log below the test's folder,
    // and the program's run log.
    QString logs() const
    {
        QString text;
        QDirIterator it(dir, {QStringLiteral("import_log_*.txt"), QStringLiteral("analysis_log_*.txt")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            text += QString::fromUtf8(testsupport::readBytes(it.next())) + QLatin1Char('\n');
        return text;
    }
    QString runLog() const { return QString::fromUtf8(testsupport::readBytes(w->runLogFile())); }

    // Imports the copy and returns the path of the collection it went to;
    // adds a finding where the run fails.
    QString import(const RealFile &f, const QString &copy)
    {
        const QString collection = dir + QStringLiteral("out/real.hux");
        QDir().mkpath(dir + QStringLiteral("out"));
        if (f.collection) {
            const QString cmd = dir + QStringLiteral("real.cmd");
            testsupport::writeBytes(cmd, QStringLiteral("create_collection %1, %2\nopen_collection %1\n"
                                                        "import_data %3, %4\n")
                                             .arg(collection, QLatin1String(f.collection), copy,
                                                  QLatin1String(f.keyword))
                                             .toUtf8());
            if (!w->processCommandFile(cmd, nullptr, false))
                findings << QStringLiteral("the batch run fails: ")
                                + runLog().split(QLatin1Char('\n')).filter(QStringLiteral("FAILURE")).join(' ');
            RCollection *c = w->collectionManager()->currentCollection();
            const QString path = c ? c->path() : QString();
            w->collectionManager()->closeCollection(true, false);
            return path;
        }
        w->setQuiet(true);
        w->ensureImportService();
        QString path;
        {
            RImporter importer(w->batchImportHost(), f.action, QString());
            importer.setCollectionManager(w->collectionManager());
            importer.importFiles({copy});
            if (importer.userFileFailures() > 0 || importer.userFileSuccesses() < 1)
                findings << QStringLiteral("the import fails: ") + importer.messageLog()->lines().join('\n');
        }
        if (RCollection *c = w->collectionManager()->currentCollection()) {
            path = c->path();
            w->collectionManager()->closeCollection(true, false);
        }
        w->setQuiet(false);
        return path;
    }

    void compareHeader(const RefStation &r, const StoredStation &s, double timeTolerance)
    {
        const QString where = QStringLiteral("station %1 (%2): ").arg(r.label, s.label);
        if (r.lat != Missing && r.latMin == Missing) {
            if (std::fabs(s.lat - r.lat) > 2e-5 || std::fabs(lon360(s.lon) - lon360(r.lon)) > 2e-5)
                findings << where + QStringLiteral("position %1 %2, the file %3 %4")
                                        .arg(s.lat, 0, 'f', 6).arg(s.lon, 0, 'f', 6)
                                        .arg(r.lat, 0, 'f', 6).arg(r.lon, 0, 'f', 6);
        } else if (r.latMin != Missing) {
            // Per-sample positions: the station's lies among them.
            if (s.lat < r.latMin - 2e-5 || s.lat > r.latMax + 2e-5
                || lon360(s.lon) < lon360(r.lonMin) - 2e-5 || lon360(s.lon) > lon360(r.lonMax) + 2e-5)
                findings << where + QStringLiteral("position %1 %2 outside the cycle's positions")
                                        .arg(s.lat).arg(s.lon);
        }
        if (r.time.size() == 6) {
            const double want = secondsOf(r.time[0], r.time[1], r.time[2], r.time[3], r.time[4], r.time[5]);
            const double got = isMissing(s.year) ? Missing
                                                 : secondsOf(s.year, s.month, s.day, s.hour, s.minute, s.second);
            double alt = Missing;
            if (r.altTime.size() == 6)
                alt = secondsOf(r.altTime[0], r.altTime[1], r.altTime[2], r.altTime[3], r.altTime[4],
                                r.altTime[5]);
            const bool first = got != Missing && std::fabs(got - want) <= timeTolerance;
            const bool other = got != Missing && alt != Missing && std::fabs(got - alt) <= timeTolerance;
            if (!first && other)
                notes << where + QStringLiteral("the time is that of the file's other time variable");
            bool good = first || other;
            if (r.timeRange.size() == 2 && got != Missing)
                good = good || (got >= r.timeRange[0] - timeTolerance && got <= r.timeRange[1] + timeTolerance);
            if (!good)
                findings << where + QStringLiteral("time %1-%2-%3 %4:%5:%6, the file %7-%8-%9 %10 h")
                                        .arg(s.year).arg(s.month).arg(s.day).arg(s.hour).arg(s.minute)
                                        .arg(s.second).arg(r.time[0]).arg(r.time[1]).arg(r.time[2])
                                        .arg(r.time[3] + r.time[4] / 60 + r.time[5] / 3600);
        }
        if (s.samples != r.samples)
            findings << where + QStringLiteral("%1 samples, the file %2").arg(s.samples).arg(r.samples);
    }

    // How many non-missing values of the file's variable and of the stored
    // column find no equal on the other side, the station's samples taken
    // as a set: a collection keeps them in the order of its primary
    // variable, and samples of equal primary values in no particular order.
    static int unmatched(const RefVariable &v, const StoredColumn &c, const std::vector<double> &want)
    {
        if (v.isText) {
            QStringList a, b;
            for (const QString &t : v.texts)
                if (!t.trimmed().isEmpty())
                    a << t.trimmed();
            for (const QString &t : c.texts)
                if (!t.trimmed().isEmpty())
                    b << t.trimmed();
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            int i = 0, j = 0, matched = 0;
            while (i < a.size() && j < b.size()) {
                if (a[i] == b[j]) {
                    ++i, ++j, ++matched;
                } else if (a[i] < b[j]) {
                    ++i;
                } else {
                    ++j;
                }
            }
            return a.size() + b.size() - 2 * matched;
        }
        std::vector<double> a, b;
        for (double x : want)
            if (!isMissing(x))
                a.push_back(x);
        for (double x : c.values)
            if (!isMissing(x))
                b.push_back(x);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        size_t i = 0, j = 0;
        int matched = 0;
        while (i < a.size() && j < b.size()) {
            if (sameValue(b[j], a[i])) {
                ++i, ++j, ++matched;
            } else if (a[i] < b[j]) {
                ++i;
            } else {
                ++j;
            }
        }
        return int(a.size() + b.size()) - 2 * matched;
    }

    static int valueCount(const RefVariable &v, const std::vector<double> &want)
    {
        int n = 0;
        if (v.isText) {
            for (const QString &t : v.texts)
                n += !t.trimmed().isEmpty();
            return n;
        }
        for (double x : want)
            n += !isMissing(x);
        return n;
    }

    static bool hasValues(const RefVariable &v) { return valueCount(v, v.values) > 0; }

    // Where the samples of the file went in a station: for each sample of
    // the file the stored sample that holds it, -1 where the station has
    // too few. Both sides' samples are sorted by the values of the compared
    // variables, that of the collection's primary variable first, then by
    // their texts and flags, and paired in that order; so a sample keeps its
    // values, flags, errors and texts together, whatever the order.
    QVector<int> alignSamples(const RefStation &r, const StoredStation &s, const QStringList &names,
                              const std::map<QString, VariableTally> &tally, const StoredCollection &stored) const
    {
        struct KeyColumn
        {
            const RefVariable *file;
            StoredColumn stored;
            int form;
            int scheme;
        };
        std::vector<KeyColumn> columns;
        for (int pass = 0; pass < 2; ++pass) {
            for (const QString &name : names) {
                const auto v = r.vars.find(name);
                const auto t = tally.find(name);
                if (v == r.vars.end() || t == tally.end() || t->second.label.isEmpty() || !v->second.errorOf.isEmpty()
                    || (t->second.label == stored.primary) != (pass == 0))
                    continue;
                columns.push_back({&v->second, s.columns.value(t->second.label), t->second.form,
                                   stored.schemes.value(t->second.label, -1)});
            }
        }
        struct RowKey
        {
            std::vector<double> values;
            QStringList texts;
            std::vector<int> flags;
            bool operator<(const RowKey &o) const
            {
                if (values != o.values)
                    return values < o.values;
                if (texts != o.texts)
                    return std::lexicographical_compare(texts.begin(), texts.end(), o.texts.begin(), o.texts.end());
                return flags < o.flags;
            }
        };
        // Single precision as the collections store values, missing values last.
        auto keyOf = [](double v) {
            return isMissing(v) ? std::numeric_limits<double>::infinity() : double(float(v));
        };
        std::vector<RowKey> fileRows(size_t(std::max(r.samples, 0)));
        std::vector<RowKey> storedRows(size_t(std::max(s.samples, 0)));
        for (const KeyColumn &c : columns) {
            const RefVariable &v = *c.file;
            const std::vector<double> &want = valuesOf(v, c.form);
            for (size_t k = 0; k < fileRows.size(); ++k) {
                RowKey &row = fileRows[k];
                if (v.isText) {
                    row.texts << (int(k) < v.texts.size() ? v.texts[int(k)].trimmed() : QString());
                    continue;
                }
                const double x = k < want.size() ? want[k] : Missing;
                row.values.push_back(keyOf(x));
                row.flags.push_back(!v.flags.isEmpty() && !isMissing(x) && int(k) < v.flags.size()
                                        ? int(quint8(storedFlag(v.flags.at(int(k)).toLatin1(), c.scheme)))
                                        : 0);
            }
            for (int m = 0; m < int(storedRows.size()); ++m) {
                RowKey &row = storedRows[size_t(m)];
                if (v.isText) {
                    row.texts << (m < c.stored.texts.size() ? c.stored.texts[m].trimmed() : QString());
                    continue;
                }
                const double x = m < c.stored.values.size() ? c.stored.values[m] : Missing;
                row.values.push_back(keyOf(x));
                row.flags.push_back(!v.flags.isEmpty() && !isMissing(x) && m < c.stored.flags.size()
                                        ? int(c.stored.flags[m])
                                        : 0);
            }
        }
        auto order = [](const std::vector<RowKey> &rows) {
            std::vector<int> index(rows.size());
            std::iota(index.begin(), index.end(), 0);
            std::stable_sort(index.begin(), index.end(),
                             [&](int a, int b) { return rows[size_t(a)] < rows[size_t(b)]; });
            return index;
        };
        const std::vector<int> fileOrder = order(fileRows);
        const std::vector<int> storedOrder = order(storedRows);
        QVector<int> storedOf(int(fileRows.size()), -1);
        for (size_t q = 0; q < fileOrder.size() && q < storedOrder.size(); ++q)
            storedOf[fileOrder[q]] = storedOrder[q];
        return storedOf;
    }

    // The flag a collection variable of that scheme holds for a flag of the
    // file: the same code where the variable keeps the file's scheme, else
    // its equivalent in the variable's, as an import converts it.
    char storedFlag(char code, int variableScheme) const
    {
        if (fileScheme < 0 || variableScheme < 0 || fileScheme == variableScheme)
            return code;
        return HUXQualityFlagSet(fileScheme).convertFlag(code, variableScheme);
    }

    // The log line that says the variable of the file is not taken: the
    // importer's "Variable <label> of file <path> is not imported: ..." with
    // the variable in its label, or a warning or error of a reader that
    // names it. The list of a collection's variables, which names every
    // variable of the file, does not count; nor do the paths in a line.
    static QString droppedLine(const QString &log, const QString &name)
    {
        const QString base = name.section(QStringLiteral(" (column"), 0, 0);
        const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])")
                                          .arg(QRegularExpression::escape(base)));
        static const QRegularExpression importer(QStringLiteral("Variable (.*) of file .* is not imported"));
        static const QRegularExpression path(QStringLiteral("/[^\\s:,]*"));
        for (const QString &line : log.split(QLatin1Char('\n'))) {
            if (!line.contains(QLatin1String("WARNING:")) && !line.contains(QLatin1String("ERROR:")))
                continue;
            const QRegularExpressionMatch m = importer.match(line);
            const QString text = m.hasMatch() ? m.captured(1) : QString(line).remove(path);
            if (word.match(text).hasMatch())
                return line.trimmed();
        }
        return QString();
    }

    // The stations of a series, in order, hold its records: each station's
    // position is among those of its records, where the file has a
    // position per record.
    void compareSeriesPositions(const Reference &ref, const QVector<StoredStation> &got)
    {
        const RefStation &series = ref.stations.first();
        const auto lat = series.vars.find(QStringLiteral("LATITUDE"));
        const auto lon = series.vars.find(QStringLiteral("LONGITUDE"));
        if (lat == series.vars.end() || lon == series.vars.end()
            || lat->second.values.size() != lon->second.values.size())
            return;
        int start = 0, outside = 0;
        QString first;
        for (const StoredStation &s : got) {
            double latMin = 1e300, latMax = -1e300, lonMin = 1e300, lonMax = -1e300;
            for (int k = start; k < start + s.samples && size_t(k) < lat->second.values.size(); ++k) {
                const double y = lat->second.values[size_t(k)], x = lon->second.values[size_t(k)];
                if (isMissing(y) || isMissing(x))
                    continue;
                latMin = std::min(latMin, y);
                latMax = std::max(latMax, y);
                lonMin = std::min(lonMin, lon360(x));
                lonMax = std::max(lonMax, lon360(x));
            }
            if (latMin <= latMax
                && (s.lat < latMin - 2e-5 || s.lat > latMax + 2e-5 || lon360(s.lon) < lonMin - 2e-5
                    || lon360(s.lon) > lonMax + 2e-5)
                && !outside++)
                first = QStringLiteral("station %1 (records %2 to %3) at %4 %5, the file %6 %7")
                            .arg(&s - got.constData()).arg(start).arg(start + s.samples - 1)
                            .arg(s.lat).arg(s.lon).arg(latMin).arg(lonMin);
            start += s.samples;
        }
        if (outside)
            findings << QStringLiteral("%1 of %2 stations lie off their records' positions; first %3")
                            .arg(outside).arg(got.size()).arg(first);
    }

    void compare(const Reference &ref, const StoredCollection &stored, const QString &log, double timeTolerance,
                 int flagScheme)
    {
        fileScheme = flagScheme;
        // The stations of a series hold its samples in their order.
        QVector<StoredStation> got = stored.stations;
        // A collection may keep numbers of the file (a WHP sample number)
        // as texts: those compare as the numbers they write.
        for (StoredStation &st : got) {
            for (StoredColumn &c : st.columns) {
                if (!c.values.isEmpty() || c.texts.isEmpty())
                    continue;
                for (const QString &t : qAsConst(c.texts)) {
                    bool ok = false;
                    const double x = t.trimmed().toDouble(&ok);
                    c.values << (ok ? x : Missing);
                }
            }
        }
        if (ref.records && !got.isEmpty()) {
            compareSeriesPositions(ref, got);
            StoredStation all = got.first();
            for (int i = 1; i < got.size(); ++i) {
                all.samples += got[i].samples;
                for (auto it = all.columns.begin(); it != all.columns.end(); ++it) {
                    const StoredColumn &more = got[i].columns.value(it.key());
                    it->values += more.values;
                    it->texts += more.texts;
                    it->flags += more.flags;
                    it->errors += more.errors;
                }
            }
            got = {all};
        }
        if (got.size() != ref.stations.size())
            findings << QStringLiteral("%1 stations, the file %2").arg(got.size()).arg(ref.stations.size());

        // Pairs: by position and time, by label where the file gives no
        // station position, else in order.
        QVector<int> pair(ref.stations.size(), -1);
        QVector<bool> used(got.size(), false);
        for (int i = 0; i < ref.stations.size(); ++i) {
            const RefStation &r = ref.stations[i];
            double best = 1e300;
            for (int j = 0; j < got.size(); ++j) {
                if (used[j])
                    continue;
                double d = 0;
                if (ref.records) {
                    d = j;
                } else if (r.lat != Missing) {
                    d = std::fabs(got[j].lat - r.lat) + std::fabs(lon360(got[j].lon) - lon360(r.lon));
                    if (d > 1e-3)
                        continue;
                    if (r.time.size() == 6 && !isMissing(got[j].year)) {
                        const double dt = std::fabs(
                            secondsOf(got[j].year, got[j].month, got[j].day, got[j].hour, got[j].minute,
                                      got[j].second)
                            - secondsOf(r.time[0], r.time[1], r.time[2], r.time[3], r.time[4], r.time[5]));
                        if (dt > 86400.0 * 3)
                            continue;
                        d += dt / 86400.0;
                    }
                } else if (got[j].label != r.label) {
                    continue;
                }
                if (d < best) {
                    best = d;
                    pair[i] = j;
                }
            }
            if (pair[i] >= 0)
                used[pair[i]] = true;
            else
                findings << QStringLiteral("station %1 of the file is not in the collection").arg(r.label);
        }

        // Each variable of the file goes to the collection variable that
        // holds its values (as written, in another unit, or a pressure
        // converted to depth and a depth to pressure) in the most stations.
        std::map<QString, VariableTally> tally;
        QSet<QString> taken;
        for (const QString &name : ref.variables) {
            // Misses per collection variable and form of the values.
            std::map<QString, std::array<int, FormCount>> misses;
            for (const QString &label : stored.units.keys())
                misses[label].fill(0);
            std::array<bool, FormCount> present{};
            std::array<int, FormCount> compared{};
            bool any = false;
            for (int i = 0; i < ref.stations.size(); ++i) {
                const auto v = ref.stations[i].vars.find(name);
                if (v == ref.stations[i].vars.end() || pair[i] < 0 || !v->second.errorOf.isEmpty())
                    continue;
                any = any || hasValues(v->second);
                for (int form = 0; form < FormCount; ++form) {
                    const std::vector<double> &want = valuesOf(v->second, form);
                    if (form != AsWritten && want.empty())
                        continue;
                    present[size_t(form)] = true;
                    compared[size_t(form)] += valueCount(v->second, want);
                    for (auto &m : misses)
                        m.second[size_t(form)] += unmatched(v->second, got[pair[i]].columns.value(m.first), want);
                }
            }
            VariableTally &t = tally[name];
            t.hasValues = any;
            int best = 1 << 30;
            // Variables of equal values (a copy as "adjusted", texts of one
            // letter) go to collection variables of their own, the one of
            // the file's name where there is one.
            auto rank = [&](const QString &label) {
                return int(taken.contains(label)) * 4
                       + int(label.contains(QLatin1String("adjusted"), Qt::CaseInsensitive)
                             != name.contains(QLatin1String("ADJUSTED"))) * 2
                       + int(label.compare(name, Qt::CaseInsensitive) != 0);
            };
            for (const auto &m : misses) {
                for (int form = 0; form < FormCount; ++form) {
                    const int n = m.second[size_t(form)];
                    if (!present[size_t(form)])
                        continue;
                    if (n < best || (n == best && rank(m.first) < rank(t.label))) {
                        best = n;
                        t.label = m.first;
                        t.form = form;
                    }
                }
            }
            // A variable that holds other values in most samples is not
            // this one.
            if (!any || 2 * best > compared[size_t(t.form)])
                t.label.clear();
            else
                taken.insert(t.label);
        }
        // Error values are those of the variable they belong to.
        for (const QString &name : ref.variables) {
            for (const RefStation &r : ref.stations) {
                const auto v = r.vars.find(name);
                if (v != r.vars.end() && !v->second.errorOf.isEmpty())
                    tally[name].label = tally[v->second.errorOf].label;
            }
        }

        int samples = 0, storedSamples = 0;
        for (int i = 0; i < ref.stations.size(); ++i) {
            if (pair[i] < 0)
                continue;
            const RefStation &r = ref.stations[i];
            const StoredStation &s = got[pair[i]];
            compareHeader(r, s, timeTolerance);
            samples += r.samples;
            storedSamples += s.samples;
            const QVector<int> storedOf = alignSamples(r, s, ref.variables, tally, stored);
            for (const auto &[name, v] : r.vars) {
                VariableTally &t = tally[name];
                if (t.label.isEmpty())
                    continue;
                const StoredColumn c = s.columns.value(t.label);
                const bool errors = !v.errorOf.isEmpty();
                const QVector<double> values = errors ? c.errors : c.values;
                // Error values come as the values they belong to do.
                const int form = errors ? tally[v.errorOf].form : t.form;
                const std::vector<double> &want = errors || form == AsWritten ? v.values : valuesOf(v, form);
                const int n = v.isText ? v.texts.size() : int(v.values.size());
                for (int k = 0; k < n; ++k) {
                    const int m = k < storedOf.size() ? storedOf[k] : -1;
                    const QString where = QStringLiteral("station %1 sample %2 (stored %3)").arg(r.label).arg(k).arg(m);
                    if (v.isText) {
                        ++t.values;
                        const QString have = m >= 0 && m < c.texts.size() ? c.texts[m] : QString();
                        if (have.trimmed() != v.texts[k].trimmed() && !t.differing++)
                            t.firstDifference = where + QStringLiteral(": '%1', the file '%2'").arg(have, v.texts[k]);
                        continue;
                    }
                    if (isMissing(v.values[size_t(k)]) && errors)
                        continue;
                    ++t.values;
                    const double wanted = size_t(k) < want.size() ? want[size_t(k)] : Missing;
                    const double gotValue = m >= 0 && m < values.size() ? values[m] : Missing;
                    const bool close = form == Converted ? sameComputedValue(gotValue, wanted)
                                                         : sameValue(gotValue, wanted);
                    const bool same = isMissing(wanted) ? isMissing(gotValue) : !isMissing(gotValue) && close;
                    if (!same && !t.differing++)
                        t.firstDifference = where + QStringLiteral(": %1, the file %2")
                                                        .arg(gotValue, 0, 'g', 9).arg(wanted, 0, 'g', 9);
                    // Flags of the values the file holds, as the format writes them.
                    if (errors || v.flags.isEmpty() || isMissing(wanted) || k >= v.flags.size())
                        continue;
                    ++t.flags;
                    const char expected = v.flags.at(k).toLatin1();
                    const char have = m >= 0 && m < c.flags.size() ? char(c.flags[m]) : 0;
                    const char converted = storedFlag(expected, stored.schemes.value(t.label, -1));
                    if (have != expected && have != converted && !t.differingFlags++)
                        t.firstDifference += QStringLiteral(" flag of ") + where
                                             + QStringLiteral(": %1, the file '%2'")
                                                   .arg(int(quint8(have)))
                                                   .arg(QLatin1Char(expected));
                }
            }
        }
        notes << QStringLiteral("%1 stations of the file, %2 in the collection; %3 samples of the file, %4 stored")
                     .arg(ref.stations.size()).arg(got.size()).arg(samples).arg(storedSamples);

        for (const QString &name : ref.variables) {
            const VariableTally &t = tally[name];
            if (t.label.isEmpty()) {
                const QString line = droppedLine(log, name);
                if (!t.hasValues)
                    notes << name + QStringLiteral(": no values in the file");
                else if (line.isEmpty())
                    findings << name + QStringLiteral(": not taken, and no line of the import log names it");
                else
                    notes << name + QStringLiteral(": not taken; the log says ") + line;
                continue;
            }
            notes << QStringLiteral("%1 -> %2%3: %4 values, %5 flags")
                         .arg(name, t.label,
                              t.form == Converted ? QStringLiteral(" (converted, TEOS-10 at the station's latitude)")
                              : t.form == OtherUnit ? QStringLiteral(" (in its other unit)")
                                                    : QString())
                         .arg(t.values)
                         .arg(t.flags);
            if (t.differing || t.differingFlags)
                findings << QStringLiteral("%1 -> %2: %3 of %4 values and %5 of %6 flags differ; first %7")
                                .arg(name, t.label).arg(t.differing).arg(t.values).arg(t.differingFlags)
                                .arg(t.flags).arg(t.firstDifference);
        }
    }

    QStringList findings, notes;
    int fileScheme = -1;
};

TEST_P(RealFileImport, EveryStationVariableValueAndFlagArrives)
{
    const RealFile &f = GetParam();
    if (!testsupport::pythonHas({QStringLiteral("numpy"), QStringLiteral("netCDF4"), QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3 with numpy, netCDF4 and gsw (python3-netcdf4, python3-gsw) is needed for the "
                        "second reading";
    const QString source = testsupport::dataPath(QStringLiteral("formats/") + QLatin1String(f.file));
    // A copy in a folder of its own: the run puts its logs and a new
    // collection beside the file.
    const QString copy = dir + QStringLiteral("in/") + QFileInfo(source).fileName();
    QDir().mkpath(dir + QStringLiteral("in"));
    ASSERT_TRUE(QFile::copy(source, copy)) << source.toStdString();

    Reference ref;
    QString error;
    ASSERT_TRUE(readReference(QLatin1String(f.kind), source, &ref, &error)) << error.toStdString();
    ASSERT_FALSE(ref.stations.isEmpty());

    const QString path = import(f, copy);
    StoredCollection stored;
    if (path.isEmpty()) {
        findings << QStringLiteral("no collection holds the import");
    } else {
        stored = importrun::readCollection(path);
        if (!stored.ok)
            findings << QStringLiteral("the collection cannot be read: ") + stored.error;
        else
            compare(ref, stored, logs(), f.timeTolerance, f.flagScheme);
    }
    const std::string report = (QStringList{QStringLiteral("findings:")} + findings
                                + QStringList{QStringLiteral("compared:")} + notes)
                                   .join(QStringLiteral("\n  "))
                                   .toStdString();
    if (f.waitsFor && !qEnvironmentVariableIsSet("REALFILES_ALL"))
        GTEST_SKIP() << "waits for: " << f.waitsFor << "\n" << report;
    EXPECT_TRUE(findings.isEmpty()) << report << "\nlogs:\n" << logs().toStdString();
    RecordProperty("report", report);
}

INSTANTIATE_TEST_SUITE_P(Formats, RealFileImport, ::testing::ValuesIn(realFiles), caseName);

} // namespace

} // namespace realfiles_test
