/*
 * Checks the text helpers by exact results, mostly through tables of input and expected output.
 * The subjects are markup codes in labels, number formatting and parsing, quoted fields and name
 * lists, hashing, link and vocabulary tests, and C strings edited in place. Many rows fix
 * behaviour at the edges, such as a code at the end of the text, an empty field or a full buffer,
 * so a changed result there is a change callers can notice.
 */
#include "textutils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace textutils_test {

namespace {

TEST(TextCodes, ToUnicode)
{
    // "~$" switches to the symbol font until "~#", while "~_" and "~^" lower or raise one
    // character and leave no trace in plain text. "O~_2~$m~#mol" thus gives O, 2, then m as μ,
    // then mol unchanged. A tilde before any other character, as in "a~b", is ordinary text.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"O~_2~$m~#mol", "O2μmol"},
        {"T&#x2192;S", "T→S"},
        {"T&#8594;S", "T→S"},
        {"5~%", "5‰"},
        {"~$a~#b", "αb"},
        {"~$ABC~#", "ΑΒΧ"},
        {"~$~^s~#", "σ"},        // raised character in the symbol font
        {"x~^", "x"},             // code at the very end
        {"~", "~"},
        {"a~b", "a~b"},
        {"a & b", "a & b"},
        {"&#no;x", "x"},          // an unreadable number is dropped
        {"&#65", "&#65"},         // no ';' later: ordinary characters
        {"~$1+%~#", "1+‰"},
        {"m~^2", "m2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(textCodesToUnicode(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextCodes, SymbolCharTable)
{
    // The two strings pair up by position: J at index 9 maps to ϑ, for example.
    const QString latin = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const QString greek = QString::fromUtf8("ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥϛΩΞΨΖαβχδεϕγηιφκλμνοπθρστυϖωξψζ");
    // Must stop the test on a mismatch, since the loop indexes both strings with the same counter.
    ASSERT_EQ(latin.size(), greek.size());
    for (int i = 0; i < latin.size(); ++i) {
        EXPECT_EQ(symbolChar(latin.at(i), 1), greek.at(i)) << latin.at(i).toLatin1();
        // Font 0 is the normal font and returns the character unchanged.
        EXPECT_EQ(symbolChar(latin.at(i), 0), latin.at(i));
    }
    // Outside the letters, the percent sign becomes per mille in the symbol font, while digits and
    // accented letters pass through.
    EXPECT_EQ(symbolChar('%', 1), QChar(0x2030));
    EXPECT_EQ(symbolChar('1', 1), QChar('1'));
    EXPECT_EQ(symbolChar(QChar(0xE9), 1), QChar(0xE9));
}

TEST(TextCodes, Strip)
{
    // Stripping gives simpler text than the Unicode conversion: a symbol m becomes u, a symbol a
    // stays a, and "~%" becomes "%0". The flag tells whether a code was met, and a tilde at the
    // very end counts as one and is removed.
    const struct {
        const char *in;
        const char *out;
        bool met;
    } cases[] = {
        {"~$m~#mol/kg", "umol/kg", true},
        {"Salinity", "Salinity", false},
        {"m~^2", "m2", true},
        {"5~%", "5%0", true},
        {"x~", "x", true},
        {"~$am~#m", "aum", true},
    };
    for (const auto &c : cases) {
        // The helper edits its argument, so each row works on its own copy.
        QString s = QString::fromUtf8(c.in);
        EXPECT_EQ(stripTextCodes(s), c.met) << c.in;
        EXPECT_EQ(s, QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(TextCodes, ApplyAndPowerOfTen)
{
    // Raising and lowering act on one character, so the code has to be repeated before each.
    EXPECT_EQ(applyTextCode("ab", "~_"), "~_a~_b");
    // Codes already in the text are stepped over, and a character that has this code does not get
    // it twice.
    EXPECT_EQ(applyTextCode("~^a~$b", "~^"), "~^a~$~^b");
    EXPECT_EQ(applyTextCode("", "~^"), "");
    EXPECT_EQ(powerOfTenText(5), "10~^5");
    // The minus sign is raised like the digits, which takes three codes for -12.
    EXPECT_EQ(powerOfTenText(-12), "10~^-~^1~^2");
    EXPECT_EQ(powerOfTenText(0), "10~^0");
}

TEST(NumberTexts, FormatNumber)
{
    // Trimming removes trailing zeros, and values too large or too small for the decimals switch
    // to exponent form: 1500000.25 with 2 decimals gives "1.5e+06". -1e10 is the missing value and
    // gives an empty text. 1.005 gives "1.00" because the nearest double lies just below it, while
    // -2.375 is exact in binary and rounds to "-2.38".
    const struct {
        double v;
        int decimals;
        bool trim;
        const char *text;
    } cases[] = {
        {3.5, 2, true, "3.5"},
        {3.0, 2, true, "3"},
        {3.0, 2, false, "3.00"},
        {12345678901.5, 2, true, "1.2346e+10"},
        {0.000001234, 2, false, "1.234e-06"},
        {2.5e-10, 2, true, "0"},
        {12.0000001, 3, true, "12."},
        {-1e10, 3, false, ""},
        {0.0, 3, false, "0.000"},
        {-2.375, 2, false, "-2.38"},
        {1.005, 2, false, "1.00"},
        {1500000.0, 0, false, "1500000"},
        {1500000.25, 2, false, "1.5e+06"},
        {0.75, 0, false, "1"},
        {1.25, 4, true, "1.25"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatNumber(c.v, c.decimals, c.trim), QString(c.text)) << c.v << " " << c.decimals;
}

TEST(NumberTexts, PercentCountAndParse)
{
    EXPECT_EQ(percentText(1, 3), "33");
    // The percentage is cut, not rounded: 66.67 gives 66. A count or total of zero gives a dash,
    // which also avoids dividing by zero.
    EXPECT_EQ(percentText(2, 3), "66");
    EXPECT_EQ(percentText(0, 3), "-");
    EXPECT_EQ(percentText(3, 0), "-");
    // The count times 100 exceeds a 32-bit int, so the calculation needs a wider type.
    EXPECT_EQ(percentText(2000000000, 2000000000), "100");
    EXPECT_EQ(countOfTotalText(3, 12, "stations"), "3 of 12 stations");
    EXPECT_EQ(countOfTotalText(12, 12, "stations"), "All 12 stations");
    EXPECT_DOUBLE_EQ(toDoubleOr("2.5", -1), 2.5);
    EXPECT_DOUBLE_EQ(toDoubleOr(" -1e3 ", -1), -1000);
    EXPECT_DOUBLE_EQ(toDoubleOr("2,5", -1), -1);
    // Infinity and NaN parse as doubles in Qt, so they have to be turned away separately to reach
    // the fallback.
    EXPECT_DOUBLE_EQ(toDoubleOr("inf", -1), -1);
    EXPECT_DOUBLE_EQ(toDoubleOr("nan", -1), -1);
    EXPECT_DOUBLE_EQ(toDoubleOr("abc", -1), -1);
    EXPECT_DOUBLE_EQ(toDoubleOr("", -1), -1);
}

TEST(Fields, SplitQuotedLine)
{
    const QString q = "\"";
    // Separators inside quotes do not split. Once a line splits, its fields are trimmed and lose
    // their outer quotes, but a line without a separator comes back untouched, as " lone " shows.
    // With a space as separator, a run of blanks and tabs counts as one. Doubled quotes inside a
    // field stay doubled.
    const struct {
        const char *line;
        char sep;
        QStringList fields;
    } cases[] = {
        {"a,\"b,c\",d", ',', {"a", "b,c", "d"}},
        {"a,b,", ',', {"a", "b", ""}},
        {"\"word\"", ',', {"\"word\""}},
        {"", ',', {""}},
        {" a , b ", ',', {"a", "b"}},
        {" lone ", ',', {" lone "}},
        {"  a   b \t c ", ' ', {"a", "b", "c"}},
        {"x;\"y;z\";\"\"", ';', {"x", "y;z", ""}},
        {"a\tb", '\t', {"a", "b"}},
        {"\"a\"\"b\",c", ',', {"a\"\"b", "c"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitQuotedLine(c.line, QChar(c.sep), q), c.fields) << c.line;
    // A null separator never splits.
    EXPECT_EQ(splitQuotedLine("a,b", QChar(), q), QStringList({"a,b"}));
    // A quote text of several characters is skipped as a whole.
    EXPECT_EQ(splitQuotedLine("a,''b,c'',d", ',', "''"), QStringList({"a", "b,c", "d"}));
}

TEST(Fields, UnquoteText)
{
    // The outer blanks and quotes go, and each doubled quote inside becomes a single one.
    QString t = "  \"say \"\"hi\"\"\"  ";
    unquoteText(t, '"', '"');
    EXPECT_EQ(t, "say \"hi\"");
    // Without enclosing quotes nothing changes, not even the blanks around the text.
    t = "  plain  ";
    unquoteText(t, '"', '"');
    EXPECT_EQ(t, "  plain  ");
    t = "(inner)";
    unquoteText(t, '(', ')');
    EXPECT_EQ(t, "inner");
    // One quote character is both first and last, but it cannot serve as opening and closing quote
    // at once, so it stays.
    t = "\"";
    unquoteText(t, '"', '"');
    EXPECT_EQ(t, "\"");
}

TEST(Fields, NamesAndLists)
{
    // Each occurrence is replaced, so "%name%" is filled in twice.
    EXPECT_EQ(substituteVariables("%name%: %n%/%name%", {{"%name%", "Cast"}, {"%n%", "3"}}), "Cast: 3/Cast");
    // The number counts up to the first free name: 1 is taken, so the result ends in 2. Case
    // matters in the comparison, and an empty name stays empty even if the list contains one.
    EXPECT_EQ(makeUniqueName("Map", {"Map", "Map_(1)"}), "Map_(2)");
    EXPECT_EQ(makeUniqueName("Map", {"map"}), "Map");
    EXPECT_EQ(makeUniqueName("", {""}), "");
    const QStringList list = {"Temperature", "temp", "Salinity", "TEMP"};
    // This looks for the text inside each entry, so "Temperature" counts too. With case it does
    // not, as it contains "Temp".
    EXPECT_EQ(countContaining(list, "temp", Qt::CaseInsensitive), 3);
    EXPECT_EQ(countContaining(list, "temp", Qt::CaseSensitive), 1);
    // Here whole entries are compared, so "Temperature" at index 0 is no match. The third argument
    // is the first index searched, and one past the end gives -1.
    EXPECT_EQ(indexOfString(list, "TEMP", 0, Qt::CaseInsensitive), 1);
    EXPECT_EQ(indexOfString(list, "TEMP", 2, Qt::CaseInsensitive), 3);
    EXPECT_EQ(indexOfString(list, "TEMP", 0, Qt::CaseSensitive), 3);
    EXPECT_EQ(indexOfString(list, "TEMP", 4, Qt::CaseInsensitive), -1);
    EXPECT_EQ(indexOfString(list, "none", 0, Qt::CaseInsensitive), -1);
}

// The expected values come from outside the code. If one fails, the hash has changed, and the
// constants must not be adjusted to suit it.
TEST(Fields, HashString64MatchesPublishedFnv1aVectors)
{
    // Check values published with the FNV-1a 64-bit algorithm.
    EXPECT_EQ(hashString64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(hashString64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(hashString64("foobar"), 0x85944171f73967e8ULL);
    // The hash stops at the first zero byte.
    EXPECT_EQ(hashString64(QString::fromUtf8("foobar\0tail", 11)), 0x85944171f73967e8ULL);
    // Non-ASCII text is hashed as its UTF-8 bytes (C3 A9 here; the value is
    // FNV-1a 64 of those two bytes, worked out in python).
    EXPECT_EQ(hashString64(QString::fromUtf8("é")), 0x0ac21707b7181e01ULL);
}

TEST(UnitsAndLinks, Predicates)
{
    EXPECT_TRUE(isSinceUnit("days since 1950-01-01"));
    EXPECT_TRUE(isSinceUnit("Seconds SINCE 1970-1-1"));
    // "since" must stand as a separate word, in any case.
    EXPECT_FALSE(isSinceUnit("days_since_1950"));

    // A field is a link by its name, such as a DOI or CDI identifier, or by an address within its
    // value, regardless of case. An empty value is no link whatever the name, and "local_cdi_id_2"
    // shows that a longer name does not match.
    const struct {
        const char *name;
        const char *value;
        bool link;
    } cases[] = {
        {"EDMO_CODE", "486", true},   {"comment", "see FTP:site", true},
        {"edmo_code", "", false},     {"Local_CDI_ID", "x", true},
        {"reference_doi", "10.1/x", true}, {"source", "https://x.org", true},
        {"source", "doi.org/x", true}, {"title", "plain text", false},
        {"local_cdi_id_2", "x", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isLinkField(c.name, c.value), c.link) << c.name << " " << c.value;

    EXPECT_TRUE(isSdnUrn("SDN:P01::PSALST01"));
    EXPECT_TRUE(isSdnUrn("x SDN:L22::TOOL0022 y"));
    // The prefix is case-sensitive, unlike the link test above, and the term needs a double colon
    // before it.
    EXPECT_FALSE(isSdnUrn("sdn:P01::PSALST01"));
    EXPECT_FALSE(isSdnUrn("SDN:P01:PSALST01"));
    // The prefix already ends in three slashes and the path brings its own, which makes four.
    EXPECT_EQ(fileUrl("/home/u/a.html"), "file:////home/u/a.html");
}

TEST(UnitsAndLinks, SdnVocabularyUrls)
{
    const QString root = "https://vocab.example/collection/";
    // The list name and the term each become a path part, with "current" between them. The word
    // between the two tokens is skipped.
    EXPECT_EQ(sdnVocabularyUrls("SDN:P01::PSALST01 and SDN:P06::UPAA", root),
              QStringList({"https://vocab.example/collection/P01/current/PSALST01/",
                           "https://vocab.example/collection/P06/current/UPAA/"}));
    EXPECT_EQ(sdnVocabularyUrls("nothing here", root), QStringList());
    // A token without a term gives no URL.
    EXPECT_EQ(sdnVocabularyUrls("SDN:P01::", root), QStringList());
}

TEST(CStrings, SplitCString)
{
    // The line is cut in place and the fields point into it, so it must be a writable array that
    // outlives the pointers.
    char line1[] = "a;b;c;d\n";
    char *f[8];
    // Splitting stops at the given maximum, and the second field ends at its separator rather than
    // taking the rest of the line.
    ASSERT_EQ(splitCString(line1, ";", f, 2), 2);
    EXPECT_STREQ(f[0], "a");
    EXPECT_STREQ(f[1], "b");

    char line2[] = "  12.5   abc  x\r\n";
    // A space as separator treats a run of blanks as one and ignores those at the start; the line
    // end does not reach the last field.
    ASSERT_EQ(splitCString(line2, " ", f, 8), 3);
    EXPECT_STREQ(f[0], "12.5");
    EXPECT_STREQ(f[1], "abc");
    EXPECT_STREQ(f[2], "x");

    char line3[] = "a, b,, c";
    // The cuts fall at indexes 1 and 5, so the fields start at 0, 2 and 6.
    ASSERT_EQ(splitCString(line3, ", ", f, 8), 3);
    EXPECT_STREQ(f[0], "a");
    // The search goes on one character after each cut, so the separator's
    // second character starts the next field, and ",," matches at its second
    // comma.
    EXPECT_STREQ(f[1], " b,");
    EXPECT_STREQ(f[2], " c");

    char line4[] = "no separator";
    ASSERT_EQ(splitCString(line4, ";", f, 8), 1);
    EXPECT_STREQ(f[0], "no separator");

    char empty[] = "";
    EXPECT_EQ(splitCString(empty, ";", f, 8), 0);
    char one[] = "a b c";
    // With room for no field, nothing may be stored in the array.
    EXPECT_EQ(splitCString(one, " ", f, 0), 0);
    char noSep[] = "a;b";
    // An empty separator matches nowhere and leaves the line as one field.
    EXPECT_EQ(splitCString(noSep, "", f, 8), 1);
}

TEST(CStrings, TrimCString)
{
    // Zeros are trimmed only at the end of a number with a decimal point, so "100" keeps its zeros
    // and "12.000" keeps its point. Leading tabs go, but a trailing tab stays and shields the
    // zeros before it. Text with letters keeps its zeros.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"  12.500  ", "12.5"}, {"100", "100"},     {"12.000", "12."},
        {"\t x y  ", "x y"},    {"1.500\t", "1.500\t"}, {"-0.10/2.50", "-0.10/2.5"},
        {"abc.00", "abc.00"},   {"", ""},           {"   ", ""},
        {"\xE9t\xE9  ", "\xE9t\xE9"},
    };
    for (const auto &c : cases) {
        char buf[64];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(trimCString(buf), c.out) << '"' << c.in << '"';
    }
}

TEST(CStrings, ValueAfterEqualsReplaceAndCase)
{
    char out[64];
    // The first equals sign divides the text, so later ones belong to the value. The blank after
    // it is kept and the line end is dropped.
    valueAfterEquals(out, "key = a=b\r\n");
    EXPECT_STREQ(out, " a=b");
    valueAfterEquals(out, "no equals");
    EXPECT_STREQ(out, "");

    char t1[32] = "a-b-c";
    // The last argument is the size of the whole buffer, including the closing zero byte.
    replaceInCString(t1, "-", "--", 32);
    EXPECT_STREQ(t1, "a--b--c");
    char t2[32] = "xyz";
    replaceInCString(t2, "q", "r", 32);
    EXPECT_STREQ(t2, "xyz");
    char t3[32] = "aXbXc";
    replaceInCString(t3, "X", "", 32);
    EXPECT_STREQ(t3, "abc");
    // Pieces that would not fit below the size are left out.
    char t4[8] = "a.b.c";
    // A piece is the text before a match plus its replacement. "a___" takes 4 characters; "b___"
    // would make 8, which is not below the size, so it is left out, and "c" still fits.
    replaceInCString(t4, ".", "___", 8);
    EXPECT_STREQ(t4, "a___c");
    EXPECT_LT(std::strlen(t4), 8u);
    char t5[8] = "abc";
    // An empty search text would match everywhere, so it must change nothing.
    replaceInCString(t5, "", "x", 8);
    EXPECT_STREQ(t5, "abc");

    char nl[] = "line\r\nrest";
    // The text ends at the first line break, so whatever follows it is lost as well.
    removeNewline(nl);
    EXPECT_STREQ(nl, "line");
    char up[] = "ABC def\xC9";
    // Only ASCII letters change; the byte C9 stays as it is whatever its encoding.
    EXPECT_STREQ(lowerCaseInPlace(up), "abc def\xC9");
}

} // namespace

} // namespace textutils_test
