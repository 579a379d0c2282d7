#ifndef QUIETRUNFIXTURE_H
#define QUIETRUNFIXTURE_H

// Whole import runs of spreadsheet files, quiet and with no collection open,
// as a command file starts them: the run folder, the main window and the
// collection manager the importer works with, the run itself, and what the
// resulting collection holds, read back through a collection object of its
// own (not the one the run wrote with).

#include "../../collectionops/managerdoubles.h"
#include "../importtesthost.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"
#include "rmessagelog.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace importrun {

// One data variable of a station as the storage hands it out.
struct StoredColumn
{
    QVector<double> values; // numeric variables
    QStringList texts;      // text variables
    QVector<quint8> flags;
    QVector<double> errors; // empty: none stored
    QStringList infos;      // empty: none stored
};

struct StoredStation
{
    QString cruise, label, type;
    double lon = HUX::MissingValue, lat = HUX::MissingValue;
    double year = HUX::MissingValue, month = HUX::MissingValue, day = HUX::MissingValue;
    double hour = HUX::MissingValue, minute = HUX::MissingValue, second = HUX::MissingValue;
    quint8 lonFlag = 0, latFlag = 0;
    int samples = 0;
    quint8 stationFlag = 0;
    QVector<quint8> sampleFlags;
    QStringList history;
    QMap<QString, QString> meta; // extra meta variables: label -> value text
    QMap<QString, StoredColumn> columns; // by variable label
};

struct StoredCollection
{
    bool ok = false;
    QString error;
    QMap<QString, QString> units;
    QMap<QString, int> valueTypes;
    QMap<QString, int> schemes;
    QString primary;
    QVector<StoredStation> stations;
};

inline bool isText(int valueType)
{
    return valueType == HUXVariable::TEXT || valueType == HUXVariable::INDEXED_TEXT
           || valueType == HUXVariable::NCSTRING;
}

// Opens a collection a run has just written, read-only; false, with the
// reason, when it cannot be opened. The run's release of exclusive access
// reaches the lock file through the lock's own thread, a moment later: wait
// for it.
inline bool openAfterRun(HUXCollection &c, QString *error)
{
    HUX::Status opened = c.open(1, QString());
    for (int i = 0; i < 100 && opened == HUX::CollOpenErr; ++i) {
        QThread::msleep(20);
        opened = c.open(1, QString());
    }
    if (opened != HUX::NoErr && opened != HUX::CollReadOnly) {
        *error = QStringLiteral("open failed: %1 %2").arg(int(opened)).arg(HUX::lastErrorText());
        return false;
    }
    return true;
}

// Every station of the collection at path, through a collection object of
// its own opened read-only.
inline StoredCollection readCollection(const QString &path)
{
    StoredCollection out;
    HUXCollection c(path, QString());
    if (!openAfterRun(c, &out.error))
        return out;
    if (c.primaryVariable())
        out.primary = c.primaryVariable()->label();
    for (HUXVariable *v : c.variables()) {
        out.units.insert(v->label(), v->units());
        out.valueTypes.insert(v->label(), v->valueType());
        out.schemes.insert(v->label(), v->qualityFlagSet() ? v->qualityFlagSet()->id() : -1);
    }
    HUXStation s(&c, 1000);
    for (int i = 0; i < c.stationCount(); ++i) {
        if (s.readData(i) != HUX::NoErr) {
            out.error = QStringLiteral("station %1 cannot be read").arg(i);
            return out;
        }
        StoredStation st;
        st.cruise = s.metaValueTextByType(HUXVariable::METACRUISE);
        st.label = s.metaValueTextByType(HUXVariable::METASTATION);
        st.type = s.metaValueTextByType(HUXVariable::METATYPE);
        st.lon = s.longitude(&st.lonFlag);
        st.lat = s.latitude(&st.latFlag);
        st.year = s.metaValueByType(HUXVariable::METAYEAR);
        st.month = s.metaValueByType(HUXVariable::METAMONTH);
        st.day = s.metaValueByType(HUXVariable::METADAY);
        st.hour = s.metaValueByType(HUXVariable::METAHOUR);
        st.minute = s.metaValueByType(HUXVariable::METAMINUTE);
        st.second = s.metaValueByType(HUXVariable::METASECOND);
        st.samples = s.sampleCount();
        st.stationFlag = s.stationQualityFlag();
        if (const quint8 *f = s.sampleQualityFlags())
            for (int k = 0; k < st.samples; ++k)
                st.sampleFlags << f[k];
        st.history = s.history();
        for (HUXVariable *m : c.extraMetaVariables())
            st.meta.insert(m->label(), s.metaValueText(m));
        for (HUXVariable *v : c.variables()) {
            StoredColumn col;
            const int n = st.samples;
            const quint8 *flags = s.qualityFlags(v);
            for (int k = 0; k < n; ++k) {
                quint8 flag = flags ? flags[k] : 0;
                if (isText(v->valueType())) {
                    col.texts << s.valueText(v, k, &flag);
                } else {
                    col.values << s.value(v, k, &flag);
                }
                col.flags << flag;
            }
            if (s.hasErrorValues(v->id())) {
                const double *e = s.errorValues(v);
                for (int k = 0; e && k < n; ++k)
                    col.errors << e[k];
            }
            if (s.hasSampleInfos(v->id())) {
                for (int k = 0; k < n; ++k)
                    col.infos << s.sampleInfo(v, k);
            }
            st.columns.insert(v->label(), col);
        }
        out.stations << st;
    }
    out.ok = true;
    return out;
}

// What one quiet run left behind.
struct RunResult
{
    QStringList log;         // the import log of the last collection (or the analysis log)
    QStringList analysisLog; // the analysis log file, when one was written
    QString collectionPath;  // the collection left open; empty when none
    StoredCollection stored; // read while the manager still held the collection
};

class ImportRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.session = at(QStringLiteral("session/"));
        ASSERT_TRUE(QDir().mkpath(host.session));
        managerHost.user = at(QStringLiteral("user/"));
        managerHost.data = at(QStringLiteral("data/"));
        ASSERT_TRUE(QDir().mkpath(managerHost.user));
        ASSERT_TRUE(QDir().mkpath(managerHost.data));
        manager.setViewService(&views);
    }
    void TearDown() override
    {
        if (manager.currentCollection())
            manager.closeCollection(true, false);
    }

    QString at(const QString &name) const { return dir.filePath(name); }

    // Imports the files in one run and reads the collection the run left
    // open before the manager closes it.
    RunResult import(const QStringList &files) { return importWith(ImportAction::Spreadsheet, files); }

    // One file through the reader of action; the analysis log's lines
    // (where the readers tell what headers hold) follow the import log's.
    RunResult runAction(int action, const QString &file)
    {
        RunResult r = importWith(action, {file});
        r.log += r.analysisLog;
        return r;
    }

    RunResult importWith(int action, const QStringList &files)
    {
        RunResult r;
        {
            RImporter importer(&host, action, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles(files);
            r.log = importer.messageLog()->lines();
            const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                     + importer.timestamp() + QStringLiteral(".txt");
            if (QFileInfo::exists(analysis))
                r.analysisLog = QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    QTemporaryDir dir;
    ImportTestHost host;
    managertest::FakeHost managerHost;
    managertest::FakeViewService views;
    RCollectionManager manager{&managerHost};
};

// A small spreadsheet of the program's plain column layout: eight columns,
// one line per sample, stations told apart by their station labels.
struct SheetLine
{
    QString cruise, station;
    QString when; // yyyy-mm-ddThh:mm:ss
    double lon = 0, lat = 0, depth = 0, temperature = 0;
};

inline QByteArray sheetHeader()
{
    return "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
           "Latitude [degrees_north]\tDepth [m]\tTemperature [degC]\n";
}

inline QByteArray sheetLine(const SheetLine &l)
{
    return QStringLiteral("%1\t%2\tB\t%3\t%4\t%5\t%6\t%7\n")
        .arg(l.cruise, l.station, l.when)
        .arg(l.lon, 0, 'f', 4)
        .arg(l.lat, 0, 'f', 4)
        .arg(l.depth, 0, 'f', 1)
        .arg(l.temperature, 0, 'f', 3)
        .toUtf8();
}

// Station s of cruise: samples lines at depths 0, 10, ...
inline QVector<SheetLine> sheetStation(const QString &cruise, int s, int samples)
{
    QVector<SheetLine> lines;
    for (int k = 0; k < samples; ++k) {
        SheetLine l;
        l.cruise = cruise;
        l.station = QStringLiteral("S%1").arg(s);
        l.when = QStringLiteral("2019-%1-%2T%3:%4:00")
                     .arg(1 + s % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + s % 28, 2, 10, QLatin1Char('0'))
                     .arg(s % 24, 2, 10, QLatin1Char('0'))
                     .arg((7 * s) % 60, 2, 10, QLatin1Char('0'));
        l.lon = -30.0 + 1.25 * s;
        l.lat = 40.0 + 0.5 * s;
        l.depth = 10.0 * k;
        l.temperature = 12.0 - 0.125 * k + s / 8.0;
        lines << l;
    }
    return lines;
}

inline QByteArray sheetFile(const QString &cruise, int stations, int samples)
{
    QByteArray bytes = sheetHeader();
    for (int s = 0; s < stations; ++s)
        for (const SheetLine &l : sheetStation(cruise, s, samples))
            bytes += sheetLine(l);
    return bytes;
}

// Longitudes as the storage hands them out: 0..360.
inline double lon360(double lon)
{
    return lon < 0 ? lon + 360.0 : lon;
}

// Checks that the stored station holds exactly the lines given.
inline void expectStation(const StoredStation &st, const QVector<SheetLine> &lines)
{
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(st.cruise, lines.first().cruise);
    EXPECT_EQ(st.label, lines.first().station);
    EXPECT_DOUBLE_EQ(st.lon, lon360(lines.first().lon));
    EXPECT_DOUBLE_EQ(st.lat, lines.first().lat);
    ASSERT_EQ(st.samples, lines.size()) << st.label.toStdString();
    const StoredColumn depth = st.columns.value(QStringLiteral("Depth"));
    const StoredColumn temp = st.columns.value(QStringLiteral("Temperature"));
    ASSERT_EQ(depth.values.size(), lines.size());
    ASSERT_EQ(temp.values.size(), lines.size());
    for (int k = 0; k < lines.size(); ++k) {
        EXPECT_FLOAT_EQ(depth.values[k], lines[k].depth) << k;
        EXPECT_FLOAT_EQ(temp.values[k], lines[k].temperature) << k;
    }
}

// Whether a warning or error of the log names the line (part, then the
// number, as in "line=12") and the file. An entry without the file name
// belongs to the file whose summary follows it.
inline bool logNamesFileAndLine(const QStringList &log, const QString &fileName, int line,
                                const char *part = "line=")
{
    const QString number = QString::number(line);
    const QLatin1String tag(part);
    for (int i = 0; i < log.size(); ++i) {
        const QString &e = log.at(i);
        if (!e.contains(QLatin1String("WARNING:")) && !e.contains(QLatin1String("ERROR:")))
            continue;
        bool named = false;
        for (int at = e.indexOf(tag); at >= 0 && !named; at = e.indexOf(tag, at + 1)) {
            const QString after = e.mid(at + tag.size()).trimmed();
            named = after.startsWith(number) && !(after.size() > number.size() && after.at(number.size()).isDigit());
        }
        if (!named)
            continue;
        if (e.contains(fileName))
            return true;
        for (int j = i + 1; j < log.size(); ++j)
            if (log.at(j).contains(QLatin1String(" file: ")))
                return log.at(j).contains(fileName);
    }
    return false;
}

// Runs python3 with a script file; true when it exited with 0.
inline bool runPythonScript(const QString &scriptPath, const QStringList &args, QString *errors = nullptr)
{
    QProcess p;
    p.start(testsupport::python3(), QStringList{scriptPath} + args);
    const bool done = p.waitForFinished(60000);
    if (errors)
        *errors = QString::fromLocal8Bit(p.readAllStandardError());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs a program in a folder; true when it exited with 0.
inline bool runTool(const QString &program, const QStringList &args, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Every file and link below folder (recursively, links not followed), as
// paths relative to folder.
inline QStringList filesBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        out << QDir(folder).relativeFilePath(it.filePath());
    }
    out.sort();
    return out;
}

// Quiet runs of the text readers over a fixture damaged in one place. The
// installation's support folder is the source tree's data folder (the
// SeaDataNet and WHP tables).
class DamagedTextRunTest : public ImportRunTest
{
protected:
    void SetUp() override
    {
        ImportRunTest::SetUp();
        host.installation = QDir::cleanPath(testsupport::dataPath() + QStringLiteral("/../../data")) + '/';
    }

    // The fixture's bytes with the first occurrence of marker changed by
    // damage (none for an empty marker), written under its own name into a
    // folder of its own; the number of the marker's line.
    QString damagedCopy(const char *fixture, const QByteArray &marker,
                        const std::function<QByteArray(const QByteArray &)> &damage, int *line)
    {
        QByteArray bytes = testsupport::readBytes(testsupport::dataPath(QLatin1String(fixture)));
        const int where = bytes.indexOf(marker);
        EXPECT_GE(where, 0) << fixture << " has no " << marker.constData();
        *line = bytes.left(where).count('\n') + 1;
        if (!marker.isEmpty())
            bytes.replace(where, marker.size(), damage(marker));
        const QString folder = at(QStringLiteral("in%1").arg(++m_copies));
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + QFileInfo(QLatin1String(fixture)).fileName();
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }

    // The same with the marker replaced by replacement.
    QString damagedCopy(const char *fixture, const QByteArray &marker, const QByteArray &replacement, int *line)
    {
        return damagedCopy(fixture, marker, [&replacement](const QByteArray &) { return replacement; }, line);
    }

    int m_copies = 0;
};

// Whether a warning or error line of the log names the file and holds text
// (and also, when given).
inline bool logHasWarningWith(const QStringList &log, const QString &fileName, const QString &text,
                              const QString &also = QString())
{
    for (const QString &l : log)
        if ((l.contains(QLatin1String("WARNING:")) || l.contains(QLatin1String("ERROR:"))) && l.contains(fileName)
            && l.contains(text) && l.contains(also))
            return true;
    return false;
}

} // namespace importrun

#endif
