// Batch runs of the program itself on a disk that refuses bytes: the child
// runs with a file size limit (RLIMIT_FSIZE, SIGXFSZ ignored), so that every
// write past the limit fails with EFBIG ("File too large") as a full disk
// fails with ENOSPC. A command whose write fails fails its line on standard
// error with the file and the system's reason, the run exits with 1, an
// import leaves the collection as it was before it, and an export leaves no
// partial file behind.

#include "stagedwindow.h"

#include "huxcollection.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace fulldisk_test {

namespace {

// A child whose files cannot grow past limit bytes (none when 0). The
// signal is ignored so that the write returns EFBIG instead of ending the
// program; both are inherited through exec.
class LimitedProcess : public QProcess
{
public:
    explicit LimitedProcess(qint64 limit) : m_limit(limit) {}

protected:
    void setupChildProcess() override
    {
        if (m_limit <= 0)
            return;
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = static_cast<rlim_t>(m_limit);
        limit.rlim_max = static_cast<rlim_t>(m_limit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    qint64 m_limit;
};

// What of a collection a failed command must leave as it was.
struct CollectionState
{
    int stations = -1;
    QMap<QString, QByteArray> digests; // file name -> SHA-1 of its bytes
    QMap<QString, qint64> sizes;

    bool operator==(const CollectionState &o) const
    {
        return stations == o.stations && digests == o.digests && sizes == o.sizes;
    }
};

std::ostream &operator<<(std::ostream &out, const CollectionState &s)
{
    out << s.stations << " stations;";
    for (auto it = s.sizes.cbegin(); it != s.sizes.cend(); ++it)
        out << ' ' << it.key().toStdString() << '=' << it.value();
    return out;
}

class FullDiskBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        stagedwindow::makeInstallation(dir + QStringLiteral("install"));
        stagedwindow::writeLeakSuppressions(dir);
        QDir().mkpath(dir + QStringLiteral("in"));
        QDir().mkpath(dir + QStringLiteral("out"));
        casts = testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/wod/classic.dat")));
        ASSERT_FALSE(casts.isEmpty());
        ASSERT_TRUE(testsupport::writeBytes(dir + QStringLiteral("in/classic.dat"), casts));
        // The collection the commands work on: the file's two casts.
        collection = dir + QStringLiteral("work/casts.hux");
        QDir().mkpath(dir + QStringLiteral("work"));
        ASSERT_EQ(run({QStringLiteral("create_collection %1, WORLDOCEANDATABASE").arg(collection), openLine(),
                       importLine(dir + QStringLiteral("in/classic.dat"))},
                      0),
                  0)
            << errors.toStdString();
        ASSERT_EQ(stationsIn(collection), 2);
        ASSERT_TRUE(testsupport::copyTree(dir + QStringLiteral("work"), dir + QStringLiteral("baseline/casts")));
        // The sample casts as the program ships them, a collection of the
        // spreadsheet's few variables.
        stagedwindow::importSample(stagedwindow::programEnvironment(dir + QStringLiteral("samplehome"),
                                                                   dir + QStringLiteral("install"), dir),
                                   dir + QStringLiteral("baseline/sample"));
    }

    // A fresh copy of a baseline (casts, sample) as the collection worked on.
    void useBaseline(const QString &name, const QString &descriptor)
    {
        QDir(dir + QStringLiteral("work")).removeRecursively();
        ASSERT_TRUE(testsupport::copyTree(dir + QStringLiteral("baseline/") + name, dir + QStringLiteral("work")));
        collection = dir + QStringLiteral("work/") + descriptor;
    }

    QString openLine() const { return QStringLiteral("open_collection ") + collection; }
    static QString importLine(const QString &file)
    {
        return QStringLiteral("import_data %1, WORLDOCEANDATABASE").arg(file);
    }
    QString dataFolder() const { return QFileInfo(collection).path() + QLatin1Char('/') + QFileInfo(collection).completeBaseName() + QStringLiteral(".Data/"); }

    // Runs the lines and "quit" as a command file of a batch run whose
    // files cannot grow past limit bytes; the exit code (-1: it did not
    // end in time).
    int run(const QStringList &lines, qint64 limit)
    {
        const QString cmd = dir + QStringLiteral("run.cmd");
        EXPECT_TRUE(testsupport::writeBytes(cmd, (lines + QStringList{QStringLiteral("quit")})
                                                     .join(QLatin1Char('\n'))
                                                     .toUtf8()
                                                 + '\n'));
        LimitedProcess program(limit);
        program.setWorkingDirectory(dir);
        program.setProcessEnvironment(stagedwindow::programEnvironment(dir + QStringLiteral("home"),
                                                                       dir + QStringLiteral("install"), dir));
        program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), {QStringLiteral("-x"), cmd, QStringLiteral("-q")});
        return stagedwindow::finishProgram(program, &errors);
    }

    static int stationsIn(const QString &path)
    {
        HUXCollection c(path, QString());
        HUX::Status opened = c.open(1, QString());
        for (int i = 0; i < 100 && opened == HUX::CollOpenErr; ++i) {
            QThread::msleep(20);
            opened = c.open(1, QString());
        }
        if (opened != HUX::NoErr && opened != HUX::CollReadOnly)
            return -1;
        const int n = c.stationCount();
        c.close();
        return n;
    }

    CollectionState state() const
    {
        CollectionState s;
        s.stations = stationsIn(collection);
        for (const char *name : {"metadata", "data", "inventory", "logfile", "history"}) {
            const QString path = dataFolder() + QLatin1String(name);
            s.sizes.insert(QLatin1String(name), QFileInfo(path).size());
            s.digests.insert(QLatin1String(name),
                             QCryptographicHash::hash(testsupport::readBytes(path), QCryptographicHash::Sha1));
        }
        return s;
    }

    QTemporaryDir root;
    QString dir;
    QString collection;
    QByteArray casts;
    QString errors;
};

// An import whose blocks the disk refuses: right at the first block past
// the data file's end, and in the middle of a large import, after many
// stations went out through the write-behind thread.
TEST_F(FullDiskBatch, AnImportTheDiskRefusesFailsAndLeavesTheCollectionAsItWas)
{
    const struct
    {
        const char *what;
        const char *baseline;   // the collection imported into
        const char *descriptor; // its descriptor
        int stationsBefore;
        const char *fixture;    // the casts of the import file
        int copies;             // of them in the file
        int stations;           // the file gives
        qint64 room;            // bytes the data file may still grow by
    } cases[] = {
        {"the first block beyond the limit", "casts", "casts.hux", 2, "import/wod/classic.dat", 1, 2, 100},
        {"a large import cut in the middle", "casts", "casts.hux", 2, "import/wod/classic.dat", 150, 300, 90000},
        // The file's variables are added first, through a rewritten copy of
        // the collection, which the disk refuses: the copy must not replace
        // the collection.
        {"a rewrite for the file's variables", "sample", "wod_1934_osd.hux", 100, "app/wod_depth4.dat", 1, 1, 53},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        useBaseline(QLatin1String(c.baseline), QLatin1String(c.descriptor));
        const QString file = dir + QStringLiteral("in/casts%1_%2").arg(c.copies).arg(QFileInfo(QLatin1String(c.fixture)).fileName());
        const QByteArray fixture = testsupport::readBytes(testsupport::dataPath(QLatin1String(c.fixture)));
        ASSERT_FALSE(fixture.isEmpty());
        ASSERT_TRUE(testsupport::writeBytes(file, fixture.repeated(c.copies)));
        const CollectionState before = state();
        ASSERT_EQ(before.stations, c.stationsBefore);
        const qint64 limit = before.sizes.value(QStringLiteral("data")) + c.room;

        EXPECT_EQ(run({openLine(), importLine(file)}, limit), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("line 2: import_data failed: "))) << errors.toStdString();
        EXPECT_TRUE(errors.contains(dataFolder())) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("File too large"))) << errors.toStdString();
        // Station count, log, inventory, records and blocks as before.
        EXPECT_EQ(state(), before);

        // With room again the same import goes in whole, its stations
        // counted once in the log.
        EXPECT_EQ(run({openLine(), importLine(file)}, 0), 0) << errors.toStdString();
        EXPECT_EQ(stationsIn(collection), c.stationsBefore + c.stations);
        const QString log = QString::fromUtf8(testsupport::readBytes(dataFolder() + QStringLiteral("logfile")));
        EXPECT_EQ(log.count(QStringLiteral("station(s) imported from %1").arg(file)), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("%1 station(s) imported from %2").arg(c.stations).arg(file)))
            << log.toStdString();
    }
}

// An export onto a disk without room: the line names the file and the
// system's reason, and no cut file is left under the name or beside it.
TEST_F(FullDiskBatch, AnExportTheDiskRefusesNamesTheReasonAndLeavesNoFile)
{
    const struct
    {
        const char *keyword;
        QString line;
        QString file;
        qint64 limit;
    } cases[] = {
        {"export_data", QStringLiteral("export_data %1out/stations.txt").arg(dir), dir + QStringLiteral("out/stations.txt"),
         1000},
        {"export_graphics", QStringLiteral("export_graphics 0, %1out/map.png, 72").arg(dir),
         dir + QStringLiteral("out/map.png"), 10000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(run({openLine(), c.line}, c.limit), 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("line 2: %1 failed: ").arg(QLatin1String(c.keyword))))
            << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.file)) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QStringLiteral("File too large"))) << errors.toStdString();
        EXPECT_FALSE(errors.contains(QStringLiteral("No station was exported."))) << errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.file));
        EXPECT_EQ(QDir(dir + QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden), QStringList());

        // The same line with room writes a whole file larger than the limit.
        EXPECT_EQ(run({openLine(), c.line}, 0), 0) << errors.toStdString();
        EXPECT_GT(QFileInfo(c.file).size(), c.limit);
        QFile::remove(c.file);
    }
}

} // namespace

} // namespace fulldisk_test
