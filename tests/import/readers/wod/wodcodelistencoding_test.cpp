// The WOD code lists name no encoding: a list saved as Windows-1252 (as the
// lists of the original platform are) and one saved as UTF-8 give the same
// texts, whatever the locale of the machine that imports.

#include "quietrunfixture.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>

namespace wodcodelistencoding_test {

using namespace importrun;

namespace {

const QString Staged = QStringLiteral(TIDESCOPE_STAGE_DIR "/include/import/");

class WodCodeListEncoding : public ImportRunTest
{
protected:
    // An installation of the test's own: the staged code lists, the
    // country list replaced by the given bytes.
    void installWithCountries(const QString &root, const QByteArray &countries)
    {
        const QString lists = root + QStringLiteral("/include/import/");
        ASSERT_TRUE(QDir().mkpath(lists));
        for (const QString &name : QDir(Staged).entryList({QStringLiteral("WOD_*.txt")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(Staged + name, lists + name)) << name.toStdString();
        QFile f(lists + QStringLiteral("WOD_country_list.txt"));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(countries), countries.size());
        host.installation = root + QLatin1Char('/');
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

TEST_F(WodCodeListEncoding, WindowsAndUtf8ListsGiveTheSameCruiseLabels)
{
    // Short cruise labels (the default) are the stem and the country text.
    const QString us = QStringLiteral("\u00C9TATS-UNIS D'AM\u00C9RIQUE");
    const QString fr = QStringLiteral("R\u00C9PUBLIQUE FRAN\u00C7AISE");
    const QString list = QStringLiteral("US\t%1\nFR\t%2\n").arg(us, fr);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"windows-1252", QTextCodec::codecForName("Windows-1252")->fromUnicode(list)},
        {"utf-8", list.toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        installWithCountries(at(QStringLiteral("install-%1").arg(QLatin1String(c.name))), c.bytes);
        const QString file = at(QStringLiteral("%1.dat").arg(QLatin1String(c.name)));
        ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("import/wod/classic.dat")), file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        const RunResult r = importWod(file);
        ASSERT_TRUE(r.stored.ok) << r.log.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(r.stored.stations.size(), 2);
        EXPECT_EQ(r.stored.stations[0].cruise, QStringLiteral("WOD_") + us);
        EXPECT_EQ(r.stored.stations[1].cruise, QStringLiteral("WOD_") + fr);
    }
}

} // namespace

} // namespace wodcodelistencoding_test
