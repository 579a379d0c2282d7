// A collection whose "data" file is cut short or whose "metadata" file has
// damaged bytes, opened by a command file of the program itself: the line
// fails with the file and the reason on standard error and the run ends
// with a failure, and nothing of the collection changes: its inventory cache
// is not rebuilt from the stations that still read, and the import after
// the open appends nothing over the cut. CF6 collections (what
// create_collection makes) and CF5 collections (made here with the
// variables of a CF6 one), each filled from 150 WOD casts by import_data.

#include "stagedwindow.h"

#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace damagedcollection_test {

constexpr int Copies = 75; // of the two casts of classic.dat

class DamagedCollectionRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        suite = new QTemporaryDir;
        ASSERT_TRUE(suite->isValid());
        root = suite->path() + QLatin1Char('/');
        stagedwindow::makeInstallation(root + QStringLiteral("install"));
        stagedwindow::writeLeakSuppressions(root);
        const QByteArray classic = testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/wod/classic.dat")));
        ASSERT_FALSE(classic.isEmpty());
        QByteArray casts;
        for (int i = 0; i < Copies; ++i)
            casts += classic;
        wodFile = root + QStringLiteral("casts.dat");
        ASSERT_TRUE(testsupport::writeBytes(wodFile, casts));

        // CF6: made and filled by the program.
        const QString cf6 = root + QStringLiteral("whole/cf6.hux");
        QDir().mkpath(root + QStringLiteral("whole"));
        ASSERT_EQ(run(QStringLiteral("create_collection %1, WORLDOCEANDATABASE\nopen_collection %1\n"
                                     "import_data %2, WORLDOCEANDATABASE\nquit\n")
                          .arg(cf6, wodFile)),
                  0)
            << errors.toStdString();

        // CF5: the variables of the CF6 collection, without its accession
        // number, filled by the program.
        const QString cf5 = root + QStringLiteral("whole/cf5.hux");
        {
            HUXCollection made(cf6, QString());
            ASSERT_EQ(made.readVariableDefinitions(), HUX::NoErr);
            QList<HUXVariable *> meta;
            for (HUXVariable *v : made.metaVariables())
                if (v->varType() != HUXVariable::METAACCESSIONNUMBER)
                    meta << v;
            int field = 0, type = 0;
            made.dataFieldAndType(&field, &type);
            HUXCollection c(cf5, QLatin1String(HUXCollection::CF5Hint));
            ASSERT_EQ(c.create(meta, made.variables(), made.primaryVarIndex(), field, type,
                               made.sampleQualityFlagSet()->id(), made.stationQualityFlagSet()->id()),
                      HUX::NoErr);
            ASSERT_EQ(c.backEnd()->formatCode(), PCollection::CF5Format);
        }
        ASSERT_EQ(run(QStringLiteral("open_collection %1\nimport_data %2, WORLDOCEANDATABASE\nquit\n")
                          .arg(cf5, wodFile)),
                  0)
            << errors.toStdString();
        for (const QString &made : {cf6, cf5}) {
            HUXCollection c(made, QString());
            ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly) << made.toStdString();
            ASSERT_EQ(c.stationCount(), 2 * Copies) << made.toStdString() << errors.toStdString();
        }
    }

    static void TearDownTestSuite()
    {
        delete suite;
        suite = nullptr;
    }

    // Runs the program on a command file of these lines; its exit code, or
    // a negative one when it did not end in time or crashed.
    static int run(const QString &lines)
    {
        const QString cmd = root + QStringLiteral("run.cmd");
        if (!testsupport::writeBytes(cmd, lines.toUtf8()))
            return -4;
        const QProcessEnvironment env = stagedwindow::programEnvironment(
            root + QStringLiteral("home"), root + QStringLiteral("install"), root);
        return stagedwindow::runQuietBatch(root, env, cmd, &errors);
    }

    // The stations of a spreadsheet export: rows whose station cell is
    // filled (a CF5 collection keeps no indexed texts, such as the cruise).
    static int exportedStations(const QString &path)
    {
        const QStringList lines = QString::fromUtf8(testsupport::readBytes(path)).split(QLatin1Char('\n'));
        int stations = 0;
        bool header = false;
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("//")) || line.isEmpty())
                continue;
            if (!header) {
                header = true;
                continue;
            }
            stations += !line.section(QLatin1Char('\t'), 1, 1).isEmpty();
        }
        return stations;
    }

    // A copy of the whole collection of the format, as "<name>.hux" in a
    // folder of its own.
    static QString copyOf(const QString &format, const QString &name)
    {
        const QString folder = root + name + QLatin1Char('/');
        QDir().mkpath(folder);
        const QString from = root + QStringLiteral("whole/") + format;
        if (!QFile::copy(from + QStringLiteral(".hux"), folder + name + QStringLiteral(".hux"))
            || !testsupport::copyTree(from + QStringLiteral(".Data"), folder + name + QStringLiteral(".Data")))
            return QString();
        // The access-lock file of the runs that made it stays behind.
        QFile::remove(folder + name + QStringLiteral(".Data/.access"));
        return folder + name + QStringLiteral(".hux");
    }

    static QTemporaryDir *suite;
    static QString root;
    static QString wodFile;
    static QString errors;
};

QTemporaryDir *DamagedCollectionRun::suite = nullptr;
QString DamagedCollectionRun::root;
QString DamagedCollectionRun::wodFile;
QString DamagedCollectionRun::errors;

TEST_F(DamagedCollectionRun, ACutDataFileOrDamagedMetadataIsRefusedAndLeftAsItIs)
{
    const struct
    {
        const char *format;
        int headerBytes;
    } formats[] = {{"cf6", 34}, {"cf5", 10}};
    // The station whose record the metadata damage flips: its sample count
    // turns negative.
    constexpr int Flipped = 74;
    constexpr int SampleCountField = 16;
    const struct
    {
        const char *what;
        const char *file;     // the file damaged and named
        const char *reason;   // what the message says of it
        std::function<void(QByteArray &bytes, qint64 recordAt)> damage;
    } cases[] = {
        {"data cut to half", "data", "ends beyond the file's", [](QByteArray &b, qint64) { b.truncate(b.size() / 2); }},
        {"data one byte short", "data", "ends beyond the file's", [](QByteArray &b, qint64) { b.chop(1); }},
        {"flipped bytes in metadata", "metadata", "negative length",
         [](QByteArray &b, qint64 recordAt) {
             for (qint64 k = 0; k < 4; ++k)
                 b[int(recordAt + SampleCountField + k)] = char(b.at(int(recordAt + SampleCountField + k)) ^ 0xff);
         }},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.format);
        // The undamaged collection opens with every station.
        const QString whole = copyOf(QLatin1String(f.format), QStringLiteral("%1_whole").arg(QLatin1String(f.format)));
        ASSERT_FALSE(whole.isEmpty());
        const QString exported = root + QStringLiteral("%1_whole.txt").arg(QLatin1String(f.format));
        ASSERT_EQ(run(QStringLiteral("open_collection %1\nexport_data %2\nquit\n").arg(whole, exported)), 0)
            << errors.toStdString();
        ASSERT_EQ(exportedStations(exported), 2 * Copies);

        int n = 0;
        for (const auto &k : cases) {
            SCOPED_TRACE(k.what);
            const QString name = QStringLiteral("%1_case%2").arg(QLatin1String(f.format)).arg(++n);
            const QString path = copyOf(QLatin1String(f.format), name);
            ASSERT_FALSE(path.isEmpty());
            const QString data = root + name + QStringLiteral("/") + name + QStringLiteral(".Data/");
            const QString damaged = data + QLatin1String(k.file);
            QByteArray bytes = testsupport::readBytes(damaged);
            const qint64 metadataSize = QFileInfo(data + QStringLiteral("metadata")).size();
            const qint64 recordLength = (metadataSize - f.headerBytes) / (2 * Copies);
            ASSERT_EQ(f.headerBytes + recordLength * 2 * Copies, metadataSize);
            k.damage(bytes, f.headerBytes + recordLength * Flipped);
            ASSERT_TRUE(testsupport::writeBytes(damaged, bytes));
            QMap<QString, QByteArray> before;
            for (const char *file : {"data", "metadata", "inventory"})
                before.insert(QLatin1String(file), testsupport::readBytes(data + QLatin1String(file)));
            ASSERT_FALSE(before.value(QStringLiteral("inventory")).isEmpty());

            const QString out = root + name + QStringLiteral(".txt");
            EXPECT_EQ(run(QStringLiteral("open_collection %1\nexport_data %2\nimport_data %3, WORLDOCEANDATABASE\n"
                                         "export_data %2\nquit\n")
                              .arg(path, out, wodFile)),
                      1);
            EXPECT_TRUE(errors.contains(QStringLiteral("line 1: open_collection failed: The collection could not be "
                                                       "opened. ")))
                << errors.toStdString();
            // The message names the file, the first station that does not
            // read and the reason.
            EXPECT_TRUE(errors.contains(damaged + QStringLiteral(": station "))) << errors.toStdString();
            EXPECT_TRUE(errors.contains(QLatin1String(k.reason))) << errors.toStdString();
            EXPECT_FALSE(QFileInfo::exists(out));
            for (auto it = before.constBegin(); it != before.constEnd(); ++it)
                EXPECT_TRUE(testsupport::readBytes(data + it.key()) == it.value()) << it.key().toStdString() << " changed";
        }
    }
}

} // namespace damagedcollection_test
