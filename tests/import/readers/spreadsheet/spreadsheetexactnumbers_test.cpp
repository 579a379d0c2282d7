// The spreadsheet reader computes short plain numbers itself (an integer of
// the digits below 2^53 times or over an exact power of ten) and leaves the
// rest to strtod: both ways must give the very bits the C library's strtod
// gives, at the limits of the short way and on either side of them.

#include "rspreadsheetfilereader.h"

#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace spreadsheetexactnumbers_test {

namespace {

void expectStrtodBits(const std::string &text)
{
    // Tests run in the C numeric locale.
    const double expected = std::strtod(text.c_str(), nullptr);
    double got = -7.0;
    ASSERT_TRUE(RSpreadSheetFileReader::parseNumber(QString::fromStdString(text), &got)) << text;
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << text << ": " << got << " vs " << expected;
}

} // namespace

TEST(SpreadSheetExactNumbers, TheLimitsOfTheShortWayGiveStrtodsBits)
{
    const char *texts[] = {
        // Around 2^53 = 9007199254740992 as the integer of the digits.
        "9007199254740991", "9007199254740992", "9007199254740993", "9007199254740995",
        "900719925474099.3", "90071992547409.93e2", "-9007199254740993", "18014398509481985",
        "12345678901234567890", "0.12345678901234567890", "000000000000000000001.5",
        "1.0000000000000000000000000001",
        // Around the largest exact power of ten, 1e22.
        "1e22", "1e23", "1e-22", "1e-23", "123e20", "123e21", "0.5e23", "5e-23", "4.5e-22",
        "1.5e+22", "1.5E-21", "12.345e-20",
        // Values with no exact binary form, as data files give them.
        "0.1", "0.2", "0.3", "-0.7", "34.5", "20.011", "3.14159265358979", "2.718281828459045",
        "0.30000000000000004", "1.7976931348623157e308", "2.2250738585072014e-308", "4.9e-324",
        // Signs and zeros.
        "-0", "-0.0", "+0.000", "0e5", "-0e-30",
    };
    for (const char *t : texts)
        expectStrtodBits(t);
}

TEST(SpreadSheetExactNumbers, RandomDecimalsOfEveryLengthGiveStrtodsBits)
{
    QRandomGenerator rng(20261228);
    char text[64];
    for (int k = 0; k < 200000; ++k) {
        // 1 to 19 digits with the point anywhere, and at times an exponent
        // reaching past the short way's powers.
        const int digits = 1 + int(rng.bounded(19));
        std::string mantissa;
        for (int i = 0; i < digits; ++i)
            mantissa += char('0' + rng.bounded(10));
        const int point = int(rng.bounded(digits + 1));
        std::string t = (rng.bounded(2) ? "-" : "") + mantissa.substr(0, size_t(point)) + "."
                        + mantissa.substr(size_t(point));
        if (rng.bounded(3) == 0) {
            std::snprintf(text, sizeof text, "e%d", int(rng.bounded(61)) - 30);
            t += text;
        }
        expectStrtodBits(t);
        if (HasFatalFailure())
            return;
    }
}

} // namespace spreadsheetexactnumbers_test
