// The real exchange files of tests/data/formats imported whole: those with a
// command file keyword through a batch run of the program (create_collection
// of the format's collection type, then import_data), the others through the
// importer into a new collection. What arrives, read back through a
// collection object of its own, is compared station by station, variable by
// variable and value by value with a second reading of the same file by
// tests/data/formats/read_reference.py (python3's netCDF4, or plain line
// parsing of the text formats); a variable of the file that no collection
// variable holds must be named in the import logs.

#include "rmainwindow.h"

#include "../import/run/quietrunfixture.h"

#include "appstatus.h"
#include "rimporthost.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <cmath>
#include <map>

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
    const char *waitsFor;  // null: must import whole
};

const RealFile realFiles[] = {
    {"argo/D2900313_000.nc", "argo-profile", "ARGOPROFILES", "ARGOPROFILES", 0, 1, nullptr},
    {"argo/2900313_Rtraj.nc", "argo-trajectory", "ARGOTRAJECTORIES", "ARGOTRAJECTORIES", 0, 1,
     "the Argo trajectory reader: LATITUDE and LONGITUDE flags from POSITION_QC (44 of 45 read '0'), "
     "and a log line for the per-measurement texts JULD_STATUS and POSITION_ACCURACY, dropped silently"},
    {"cora/CO_DMQCGL01_19720119_PR_ME.nc", "argo-profile", "ARGOPROFILES", "CORA", 0, 1,
     "the quiet association of a batch run: CORA into an ARGOPROFILES collection fails its import_data line, "
     "no station arrives"},
    {"wod/classic.dat", "wod-text", "WORLDOCEANDATABASE", "WORLDOCEANDATABASE", 0, 36,
     "the WOD reader's log line for a variable not taken: Pressure (code 25) of cast 15556443 vanishes silently"},
    {"wod/wod_008015632O.nc", "wod-netcdf", "WORLDOCEANDATABASE", "WORLDOCEANDATABASE", 0, 36, nullptr},
    {"medatlas/diap", "medatlas", "MEDATLASBOTTLE", "MEDATLAS", 0, 60,
     "the quiet association of a batch run: Medatlas into a MEDATLASBOTTLE collection fails its import_data "
     "line, none of the 13 stations arrives"},
    {"seabird-cnv/sbe9_seasave530a_sta0860.cnv", "seabird-cnv", nullptr, nullptr,
     ImportAction::Seabird, 1, "the Sea-Bird reader's log line for the \"flag\" column, dropped silently"},
    {"seabird-cnv/sbe9_seasave7267_WQR086CFACLWDB.cnv", "seabird-cnv", nullptr, nullptr,
     ImportAction::Seabird, 1, "the Sea-Bird reader's log line for the \"flag\" column, dropped silently"},
    {"whp-exchange/33RR20080204_mini_hy1.csv", "whp-bottle", nullptr, nullptr, ImportAction::WhpBottle,
     60,
     "the stored sample order: rows of equal CTDPRS (161.6 dbar, station 1 samples 23 and 24) are stored "
     "in the other order"},
    {"seadatanet-netcdf/diap.nc", "sdn-netcdf", nullptr, nullptr, ImportAction::SeaDataNet, 1, nullptr},
    {"oceansites/GL_201207_TS_DB_44761.nc", "oceansites", nullptr, nullptr, ImportAction::Collection, 1,
     "the generic netCDF reader: byte flags of TIME_QC and TEMP_QC arrive as '0' for the "
     "file's 1; LATITUDE and LONGITUDE of the series do not hold the file's values (486 and 490 of 491 "
     "differ, one record behind)"},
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
    QString errorOf;            // error values of that variable
    bool isText = false;
};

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
    int values = 0, differing = 0, flags = 0, differingFlags = 0;
    bool hasValues = false;
    QString firstDifference;
};

class RealFileImport : public ::testing::TestWithParam<RealFile>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        home = dir + QStringLiteral("home/");
        QDir().mkpath(home);
        // An installation the program accepts: the program, the PostScript
        // prolog, the support data of the build tree, no coastlines.
        const QString install = dir + QStringLiteral("install");
        const QString stage = QStringLiteral(TIDESCOPE_STAGE_DIR);
        QDir().mkpath(install + QStringLiteral("/bin_l64"));
        QDir().mkpath(install + QStringLiteral("/coast"));
        QFile::link(QStringLiteral(TIDESCOPE_HUX_PROGRAM), install + QStringLiteral("/bin_l64/hux"));
        QFile::link(stage + QStringLiteral("/bin_l64/Inkplot4.ps"), install + QStringLiteral("/bin_l64/Inkplot4.ps"));
        QFile::link(stage + QStringLiteral("/include"), install + QStringLiteral("/include"));
        savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(dir + "install"));
        AppStatus::instance().setStatus(AppStatus::NoCollection);
        w = RMainWindow::instance();
        ASSERT_NE(w, nullptr);
        w->show();
        w->releaseCollectionLayout(nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }

    void TearDown() override
    {
        if (RMainWindow *window = RMainWindow::existingInstance()) {
            window->setQuiet(true);
            window->collectionManager()->closeCollection(true, false);
            delete window;
        }
        qputenv("HOME", savedHome);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv(RMainWindow::InstallationEnvironment);
    }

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

    // Differences of a stored column from a reference variable; -1 when
    // their lengths differ.
    static int differences(const RefVariable &v, const StoredColumn &c, const std::vector<double> &want)
    {
        if (v.isText) {
            if (c.texts.size() != v.texts.size())
                return -1;
            int n = 0;
            for (int k = 0; k < v.texts.size(); ++k)
                n += c.texts[k].trimmed() != v.texts[k].trimmed();
            return n;
        }
        if (c.values.size() != int(want.size()))
            return -1;
        int n = 0;
        for (size_t k = 0; k < want.size(); ++k) {
            const double got = c.values[int(k)];
            if (isMissing(want[k]) != isMissing(got) || (!isMissing(got) && !sameValue(got, want[k])))
                ++n;
        }
        return n;
    }

    static bool hasValues(const RefVariable &v)
    {
        if (v.isText) {
            for (const QString &t : v.texts)
                if (!t.trimmed().isEmpty())
                    return true;
            return false;
        }
        for (double x : v.values)
            if (!isMissing(x))
                return true;
        return false;
    }

    void compare(const Reference &ref, const StoredCollection &stored, const QString &log, double timeTolerance)
    {
        // The stations of a series hold its samples in their order.
        QVector<StoredStation> got = stored.stations;
        if (ref.records && !got.isEmpty()) {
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
        // holds its values in the most stations.
        std::map<QString, VariableTally> tally;
        QSet<QString> taken;
        for (const QString &name : ref.variables) {
            std::map<QString, int> misses;
            for (const QString &label : stored.units.keys())
                misses[label] = 0;
            bool any = false;
            int compared = 0;
            for (int i = 0; i < ref.stations.size(); ++i) {
                const auto v = ref.stations[i].vars.find(name);
                if (v == ref.stations[i].vars.end() || pair[i] < 0 || !v->second.errorOf.isEmpty())
                    continue;
                any = any || hasValues(v->second);
                compared += int(v->second.isText ? v->second.texts.size() : v->second.values.size());
                for (auto &m : misses) {
                    const StoredColumn c = got[pair[i]].columns.value(m.first);
                    int d = differences(v->second, c, v->second.values);
                    if (!v->second.alt.empty()) {
                        const int a = differences(v->second, c, v->second.alt);
                        if (a >= 0 && (d < 0 || a < d))
                            d = a;
                    }
                    m.second += d < 0 ? 1000000 : d;
                }
            }
            VariableTally &t = tally[name];
            t.hasValues = any;
            // Variables of equal values (a copy as "adjusted") go to
            // collection variables of their own.
            int best = 1 << 30;
            auto rank = [&](const QString &label) {
                return int(taken.contains(label)) * 2
                       + int(label.contains(QLatin1String("adjusted"), Qt::CaseInsensitive)
                             != name.contains(QLatin1String("ADJUSTED")));
            };
            for (const auto &m : misses) {
                if (m.second < best || (m.second == best && rank(m.first) < rank(t.label))) {
                    best = m.second;
                    t.label = m.first;
                }
            }
            // A variable that holds other values in most samples is not
            // this one.
            if (best >= 1000000 || 2 * best > compared || !any)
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

        for (int i = 0; i < ref.stations.size(); ++i) {
            if (pair[i] < 0)
                continue;
            const RefStation &r = ref.stations[i];
            const StoredStation &s = got[pair[i]];
            compareHeader(r, s, timeTolerance);
            for (const auto &[name, v] : r.vars) {
                VariableTally &t = tally[name];
                if (t.label.isEmpty())
                    continue;
                const StoredColumn c = s.columns.value(t.label);
                const bool errors = !v.errorOf.isEmpty();
                const QVector<double> values = errors ? c.errors : c.values;
                for (size_t k = 0; k < v.values.size() || int(k) < v.texts.size(); ++k) {
                    if (v.isText) {
                        ++t.values;
                        if (int(k) >= c.texts.size() || c.texts[int(k)].trimmed() != v.texts[int(k)].trimmed()) {
                            if (!t.differing++)
                                t.firstDifference = QStringLiteral("station %1 sample %2: '%3', the file '%4'")
                                                        .arg(r.label).arg(k)
                                                        .arg(int(k) < c.texts.size() ? c.texts[int(k)] : QString(),
                                                             v.texts[int(k)]);
                        }
                        continue;
                    }
                    if (isMissing(v.values[k]) && errors)
                        continue;
                    ++t.values;
                    const double gotValue = int(k) < values.size() ? values[int(k)] : Missing;
                    const bool same = isMissing(v.values[k])
                                          ? isMissing(gotValue)
                                          : !isMissing(gotValue)
                                                && (sameValue(gotValue, v.values[k])
                                                    || (!v.alt.empty() && sameValue(gotValue, v.alt[k])));
                    if (!same && !t.differing++)
                        t.firstDifference = QStringLiteral("station %1 sample %2: %3, the file %4")
                                                .arg(r.label).arg(k).arg(gotValue, 0, 'g', 9)
                                                .arg(v.values[k], 0, 'g', 9);
                    // Flags of the values the file holds, as the format writes them.
                    if (errors || v.flags.isEmpty() || isMissing(v.values[k]) || int(k) >= v.flags.size())
                        continue;
                    ++t.flags;
                    const char want = v.flags.at(int(k)).toLatin1();
                    const char have = int(k) < c.flags.size() ? char(c.flags[int(k)]) : 0;
                    if (have != want && !t.differingFlags++)
                        t.firstDifference += QStringLiteral(" flag of station %1 sample %2: %3, the file '%4'")
                                                 .arg(r.label).arg(k).arg(int(quint8(have)))
                                                 .arg(QLatin1Char(want));
                }
            }
        }

        for (const QString &name : ref.variables) {
            const VariableTally &t = tally[name];
            if (t.label.isEmpty()) {
                if (!t.hasValues)
                    notes << name + QStringLiteral(": no values in the file");
                else if (!log.contains(name))
                    findings << name + QStringLiteral(": not taken, and the import log does not name it");
                else
                    notes << name + QStringLiteral(": not taken, named in the log");
                continue;
            }
            notes << QStringLiteral("%1 -> %2: %3 values, %4 flags").arg(name, t.label).arg(t.values).arg(t.flags);
            if (t.differing || t.differingFlags)
                findings << QStringLiteral("%1 -> %2: %3 of %4 values and %5 of %6 flags differ; first %7")
                                .arg(name, t.label).arg(t.differing).arg(t.values).arg(t.differingFlags)
                                .arg(t.flags).arg(t.firstDifference);
        }
    }

    QTemporaryDir root;
    QString dir, home;
    QByteArray savedHome;
    RMainWindow *w = nullptr;
    QStringList findings, notes;
};

TEST_P(RealFileImport, EveryStationVariableValueAndFlagArrives)
{
    const RealFile &f = GetParam();
    if (!testsupport::pythonHas({QStringLiteral("numpy"), QStringLiteral("netCDF4")}))
        GTEST_SKIP() << "python3 with numpy and netCDF4 (python3-netcdf4) is needed for the second reading";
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
            compare(ref, stored, logs(), f.timeTolerance);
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
