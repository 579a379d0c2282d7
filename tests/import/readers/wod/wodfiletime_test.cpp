// A World Ocean Database native text file is judged by its content alone:
// its modification time says when it was copied or unpacked, not which
// version of the format it holds, so a "C" file dated before the WOD18
// release still imports.

#include "quietrunfixture.h"

#include <QDateTime>
#include <QFile>

namespace wodfiletime_test {

using namespace importrun;

namespace {

class WodFileTime : public ImportRunTest
{
protected:
    void SetUp() override
    {
        ImportRunTest::SetUp();
        host.installation = QStringLiteral(TIDESCOPE_STAGE_DIR "/");
    }
    RunResult importWod(const QString &file)
    {
        RunResult r;
        {
            RImporter importer(&host, ImportAction::Wod, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles({file});
            r.log = importer.messageLog()->lines();
        }
        if (RCollection *c = manager.currentCollection()) {
            r.stored = readCollection(c->path());
            manager.closeCollection(true, false);
        }
        return r;
    }
};

TEST_F(WodFileTime, AnOldModificationTimeDoesNotRefuseAVersionCFile)
{
    const struct
    {
        const char *name;
        QDateTime modified;
    } cases[] = {
        {"day before the WOD18 release", QDateTime(QDate(2018, 9, 17), QTime(12, 0))},
        {"WOD13 era", QDateTime(QDate(2014, 1, 1), QTime(0, 0))},
        {"copied now", QDateTime::currentDateTime()},
    };
    for (const auto &c : cases) {
        const QString file = at(QStringLiteral("%1.dat").arg(QString::fromLatin1(c.name).replace(' ', '_')));
        ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("import/wod/classic.dat")), file));
        QFile f(file);
        ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(c.modified, QFileDevice::FileModificationTime)) << c.name;
        f.close();
        const RunResult r = importWod(file);
        const QString log = r.log.join(QLatin1Char('\n'));
        EXPECT_FALSE(log.contains(QLatin1String("version"))) << c.name << ": " << log.toStdString();
        ASSERT_TRUE(r.stored.ok) << c.name << ": " << log.toStdString();
        ASSERT_EQ(r.stored.stations.size(), 2) << c.name;
        EXPECT_EQ(r.stored.stations[0].label, QStringLiteral("67064")) << c.name;
        EXPECT_EQ(r.stored.stations[0].samples, 4) << c.name;
    }
}

} // namespace

} // namespace wodfiletime_test
