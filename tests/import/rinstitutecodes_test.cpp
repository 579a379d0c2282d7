/*
 * Checks two lookup tables, one for data centre codes and one for instrument type codes, and the
 * function that turns a code into "code (name)". Each table function returns a new heap-allocated
 * hash that the caller must delete, so the tests hold them in unique_ptr and pass the raw pointer
 * to the lookup. A code the table lacks comes back unchanged. The tests share no state and can run
 * in any order.
 */
#include "rinstitutecodes.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <memory>

namespace rinstitutecodes_test {

TEST(InstituteCodes, DataCentreCodesGetTheirNames)
{
    const std::unique_ptr<QHash<QString, QString>> centres(argoDataCentreNames());
    // Pins the exact number of entries, so adding or removing a centre means changing this number
    // too.
    EXPECT_EQ(centres->size(), 23);
    // Lookup is by exact key: "if" in lower case and "IF " with a trailing blank are not found and
    // come back as they are, without trimming or case folding.
    const struct
    {
        const char *code;
        const char *expected;
    } cases[] = {
        {"IF", "IF (Ifremer, France)"},
        {"AO", "AO (AOML, USA)"},
        {"GT", "GT (GTS : used for data coming from WMO GTS network)"},
        {"VL", "VL (Far Eastern Regional Hydrometeorological Research Institute of Vladivostock, Russia)"},
        {"WH", "WH (Woods Hole Oceanographic Institution, USA)"},
        {"if", "if"}, // case-sensitive
        {"XX", "XX"},
        {"", ""},
        {"IF ", "IF "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(codeWithName(QString::fromLatin1(c.code), centres.get()), QString::fromLatin1(c.expected))
            << c.code;
    // The rows above sample only some entries. This loop holds every key to exactly two capital
    // letters and every name to being non-empty.
    for (auto it = centres->cbegin(); it != centres->cend(); ++it) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{2}$")).match(it.key()).hasMatch());
        EXPECT_FALSE(it.value().isEmpty());
    }
}

TEST(InstituteCodes, InstrumentTypesAreThreeDigitCodes)
{
    const std::unique_ptr<QHash<QString, QString>> types(wmoInstrumentTypeNames());
    EXPECT_EQ(types->size(), 106);
    // Codes are compared as text, so leading zeros count: "001" is found but "1" is not. "869"
    // lies in a gap between 868 and 870 and stays bare. Names need not be unique, as 001 and 002
    // share one.
    const struct
    {
        const char *code;
        const char *expected;
    } cases[] = {
        {"001", "001 (Sippican T-4)"},
        {"002", "002 (Sippican T-4)"},
        {"401", "401 (Sparton XBT-1)"},
        {"700", "700 (Sippican XCTD Standard)"},
        {"800", "800 (Mechanical BT)"},
        {"830", "830 (CTD)"},
        {"845", "845 (Webb Research, no conductivity sensor)"},
        {"846", "846 (Webb Research, Sea-Bird conductivity sensor)"},
        {"851", "851 (SOLO, Sea-Bird conductivity sensor)"},
        {"870", "870 (HM2000)"},
        {"901", "901 (Ice-tethered Profiler (ITP), SBE CTD)"},
        {"995", "995 (Instrument attached to marine mammals)"},
        {"996", "996 (Instrument attached to animals other than marine mammals)"},
        {"46", "46"},
        {"1", "1"},
        {"869", "869"},
        {"999", "999"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(codeWithName(QString::fromLatin1(c.code), types.get()), QString::fromLatin1(c.expected))
            << c.code;
    // The keys are all different and as many as the table has entries, so finding each of them
    // also proves that the table holds no other code.
    const QStringList keys = {
        "001", "002", "011", "021", "031", "032", "041", "042", "051", "052", "061", "071", "081", "201",
        "202", "211", "212", "221", "222", "231", "241", "251", "252", "261", "401", "411", "421", "431",
        "441", "451", "461", "462", "471", "481", "491", "501", "510", "700", "710", "720", "730", "741",
        "742", "743", "744", "745", "751", "780", "781", "800", "810", "820", "825", "830", "831", "835",
        "836", "837", "838", "839", "840", "841", "842", "843", "844", "845", "846", "847", "848", "849",
        "850", "851", "852", "853", "854", "855", "856", "857", "858", "859", "860", "861", "862", "863",
        "864", "865", "866", "867", "868", "870", "871", "872", "873", "874", "900", "901", "902", "903",
        "904", "905", "906", "907", "908", "910", "995", "996"};
    // Guards the list itself: with a key lost here, the loop would pass without checking the whole
    // table.
    ASSERT_EQ(keys.size(), 106);
    // QHash::value() returns an empty string for an absent key, so this one check catches both a
    // missing code and an empty name.
    for (const QString &key : keys)
        EXPECT_FALSE(types->value(key).isEmpty()) << key.toStdString();
}

TEST(InstituteCodes, EachCallBuildsItsOwnTable)
{
    const std::unique_ptr<QHash<QString, QString>> a(argoDataCentreNames());
    const std::unique_ptr<QHash<QString, QString>> b(argoDataCentreNames());
    // Two unique_ptr owners must never hold the same table, or it would be deleted twice.
    ASSERT_NE(a.get(), b.get());
    // Changing one table must not show in another: after "IF" is removed from a, b still finds it.
    a->remove(QStringLiteral("IF"));
    EXPECT_EQ(b->value(QStringLiteral("IF")), QStringLiteral("Ifremer, France"));
    // A null table is accepted and treated like an unknown code, so the bare code is returned.
    EXPECT_EQ(codeWithName(QStringLiteral("IF"), nullptr), QStringLiteral("IF"));
}

} // namespace rinstitutecodes_test
