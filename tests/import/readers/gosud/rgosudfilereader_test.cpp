// The information page of a GOSUD file on its own: the codes of the data
// centre and of the processing state explained by the format's tables,
// unknown codes and other texts shown as they are, and every value escaped.

#include "rgosudfilereader.h"

#include <gtest/gtest.h>

namespace rgosudfilereader_test {

namespace {

// Checks the page text directly, from a table of attributes, with no netCDF file and no import
// run. The reader's static data must exist while a page is built, so it is set up before each test
// of this fixture and freed after it.
class GosudPage : public ::testing::Test
{
protected:
    void SetUp() override { RGosudFileReader::setupStatics(); }
    void TearDown() override { RGosudFileReader::freeStatics(); }

    // Gives the exact markup of one table row. Nothing is escaped here, so callers pass the value
    // as the page should show it.
    static QString row(const QString &label, const QString &value)
    {
        return QStringLiteral("\n<tr>\n<td>%1:</td><td><b>%2</b></td>\n</tr>\n").arg(label, value);
    }
};

TEST_F(GosudPage, CodesAreExplainedOnlyWhenTheWholeValueIsACode)
{
    // A code counts only if the whole value matches, including letter case and blanks: "IF " and
    // "2b+" stay unexplained. The attribute matters too, as "IF" is explained for data_centre but
    // not for data_acquisition.
    const struct
    {
        const char *attribute;
        const char *value;
        const char *label;
        const char *shown;
    } cases[] = {
        {"data_centre", "IF", "Data Centre", "IF (Ifremer, France)"},
        {"data_centre", "VL", "Data Centre",
         "VL (Far Eastern Regional Hydrometeorological Research Institute of Vladivostock, Russia)"},
        {"data_centre", "ZZ", "Data Centre", "ZZ"},
        {"data_centre", "IF ", "Data Centre", "IF "},
        {"processing_states", "2B+", "Processing States", "2B+ (calibrated data)"},
        {"processing_states", "1C", "Processing States", "1C (valided by PI)"},
        {"processing_states", "2b+", "Processing States", "2b+"},
        {"data_acquisition", "IF", "Acquisition Data Centre", "IF"},
        {"history", "a<b & \"c\"", "History of modifications to the original data", "a&lt;b &amp; &quot;c&quot;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QHash<QString, QString> attributes{{QLatin1String(c.attribute), QLatin1String(c.value)}};
        const QString page = RGosudFileReader::infoPageText(QStringLiteral("run"), attributes);
        EXPECT_TRUE(page.contains(row(QLatin1String(c.label), QLatin1String(c.shown)))) << page.toStdString();
    }
}

TEST_F(GosudPage, APageWithoutAttributesHasEveryRowEmpty)
{
    const QString page = RGosudFileReader::infoPageText(QStringLiteral("run"), {});
    // The same 34 rows as for a full file: an absent attribute empties its row but doesn't remove
    // it.
    EXPECT_EQ(page.count(QStringLiteral("<td><b></b></td>")), 34);
    EXPECT_TRUE(page.contains(row(QStringLiteral("Data Centre"), QString())));
    EXPECT_TRUE(page.contains(QLatin1String("<title>run</title>")));
}

// Needs no fixture, since the check runs without the static data being set up. Even a trailing
// blank or another letter case is refused, and a null string is simply no match.
TEST(GosudConventions, TheTextMustEndWithGosud30)
{
    EXPECT_TRUE(RGosudFileReader::isGosudConventions(QStringLiteral("CF-1.6 GOSUD 3.0")));
    EXPECT_TRUE(RGosudFileReader::isGosudConventions(QStringLiteral("GOSUD 3.0")));
    EXPECT_FALSE(RGosudFileReader::isGosudConventions(QStringLiteral("GOSUD 3.0 ")));
    EXPECT_FALSE(RGosudFileReader::isGosudConventions(QStringLiteral("Gosud 3.0")));
    EXPECT_FALSE(RGosudFileReader::isGosudConventions(QString()));
}

} // namespace

} // namespace rgosudfilereader_test
