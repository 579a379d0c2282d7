// The cruise header's texts reach every station: the platform and the
// institution in the form "name (code)", with the brackets also when the
// header leaves the code blank.

#include "medatlasfixture.h"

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

} // namespace

} // namespace medatlascruiseheader_test
