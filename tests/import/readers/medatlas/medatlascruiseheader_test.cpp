// The cruise header's texts reach every station: the platform and the
// institution in the form "name (code)", with the brackets also when the
// header leaves the code blank, and accented names the same from a file in
// Windows-1252 as from one in UTF-8.

#include "medatlasfixture.h"

#include <QTextCodec>

namespace medatlascruiseheader_test {

using namespace medatlastest;

namespace {

class MedatlasCruiseHeader : public MedatlasRun
{
};

QStringList fixtureLines()
{
    return QString::fromLatin1(
               testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/profiles.med"))))
        .remove(QLatin1Char('\r'))
        .split(QLatin1Char('\n'));
}

TEST_F(MedatlasCruiseHeader, PlatformAndInstitutionKeepTheirCodeBrackets)
{
    // Line 1: platform code in columns 48-51, name from 53; line 3:
    // institution code in columns 0-1, name from 3.
    const struct
    {
        const char *name;
        const char *file;
        QString platformCode;
        QString institutionCode;
        const char *platform;
        const char *institution;
    } cases[] = {
        {"codes given", "codes.med", QStringLiteral("29MO"), QStringLiteral("29"), "Mediterraneo (29MO)",
         "Instituto Espanol de Oceanografia (29)"},
        {"codes blank", "blank.med", QStringLiteral("    "), QStringLiteral("  "), "Mediterraneo ()",
         "Instituto Espanol de Oceanografia ()"},
    };
    for (const auto &c : cases) {
        QStringList l = fixtureLines();
        ASSERT_EQ(l[0].mid(48, 4), QStringLiteral("29MO"));
        ASSERT_EQ(l[2].left(2), QStringLiteral("29"));
        l[0].replace(48, 4, c.platformCode);
        l[2].replace(0, 2, c.institutionCode);
        const RunResult r =
            importFile(copyOf(QLatin1String(c.file), l.join(QLatin1Char('\n')).toLatin1()));
        ASSERT_TRUE(r.stored.ok) << c.name << ": " << joined(r).toStdString();
        ASSERT_FALSE(r.stored.stations.isEmpty()) << c.name;
        for (const StoredStation &s : r.stored.stations) {
            EXPECT_EQ(s.meta.value(metaLabel(V::METAPLATFORM)), QLatin1String(c.platform)) << c.name;
            EXPECT_EQ(s.meta.value(metaLabel(V::METAINSTITUTION)), QLatin1String(c.institution)) << c.name;
        }
    }
}

TEST_F(MedatlasCruiseHeader, AccentedTextsReadTheSameInEitherEncoding)
{
    const QString institution = QStringLiteral("Instituto Espa\u00F1ol de Oceanograf\u00EDa");
    const QString investigator = QStringLiteral("GARC\u00CDA Mar\u00EDa");
    QStringList l = fixtureLines();
    ASSERT_TRUE(l[2].startsWith(QLatin1String("29 Instituto Espanol de Oceanografia")));
    ASSERT_TRUE(l[3].startsWith(QLatin1String("GARCIA Maria ")));
    // The same number of characters: the fixed columns stay where they are.
    l[2] = QStringLiteral("29 ") + institution;
    l[3].replace(0, investigator.size(), investigator);
    const QString text = l.join(QLatin1Char('\n'));
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"windows-1252", QTextCodec::codecForName("Windows-1252")->fromUnicode(text)},
        {"utf-8", text.toUtf8()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = importFile(copyOf(QStringLiteral("%1.med").arg(QLatin1String(c.name)), c.bytes));
        ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
        ASSERT_FALSE(r.stored.stations.isEmpty());
        const StoredStation &s = r.stored.stations[0];
        EXPECT_EQ(s.meta.value(metaLabel(V::METAINSTITUTION)), institution + QStringLiteral(" (29)"));
        EXPECT_EQ(s.meta.value(metaLabel(V::METAINVESTIGATOR)), investigator);
    }
}

} // namespace

} // namespace medatlascruiseheader_test
