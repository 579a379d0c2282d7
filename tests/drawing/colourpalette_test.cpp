/*
 * Follows a value through RColorPalette to its colour: the range and the stretch give a fraction,
 * the fraction an index on entries 33 to 143, and the index a table colour. Values outside the
 * range go to entries 32 and 144, and one that is not a number to entry 15. The file tests load
 * shipped palettes and files written to a temporary folder, and compare the result with a
 * default-constructed palette. Tests that read the HUX last-error state clear it before the load,
 * because it is kept outside the palette. The rest covers the stretch interval, its slider form,
 * its fit to a histogram, and the PostScript text, caught by a recording writer.
 */
#include "rcolorpalette.h"

#include "huxerror.h"
#include "testsupport.h"
#include "qstringprinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace colourpalette_test {

namespace {

// cleanPath folds the "../.." steps, so the string can be compared with the name a palette reports
// after loading it. An empty name gives the palette folder itself.
QString shippedPalette(const QString &name)
{
    return QDir::cleanPath(testsupport::dataPath(QStringLiteral("../../data/palettes/") + name));
}

// An invalid QColor reads as 0 0 0, so without the isValid test an unset entry would pass for
// black. The text form also makes a failed comparison readable.
std::string rgbText(const QColor &c)
{
    return c.isValid() ? std::to_string(c.red()) + " " + std::to_string(c.green()) + " " + std::to_string(c.blue())
                       : std::string("invalid");
}

// Every entry is a real, opaque colour: the fault this guards against is an
// entry left as an invalid QColor that paints as nothing or as black.
void expectAllSet(const RColorPalette &p)
{
    // Runs to MaxColors and not to colorCount(), so that the entries behind a file's last colour
    // are checked too.
    for (int i = 0; i < RColorPalette::MaxColors; ++i) {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(p.color(i).isValid()) << "entry " << i;
        ASSERT_EQ(p.color(i).alpha(), 255) << "entry " << i;
    }
}

// --- value to index --------------------------------------------------------

struct IndexCase {
    // One value with the range it is looked up in. The range may run downwards or have equal ends,
    // and the index is a double because positions on the scale are fractional.
    const char *what;
    double rangeStart, rangeEnd;
    double value;
    double index;
};

// On the scale the index is 33 + 110 * fraction, so 5 in 0..10 gives 33 + 55 = 88. Fractions up to
// 0.001 outside are pulled onto the nearest end; beyond that the value takes entry 32 or 144.
TEST(ColourPaletteIndex, ValuesMapOntoTheScaleAndItsOutsideEntries)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The direction of the range decides what counts as below and above. In 10..0 the value -1 has
    // the fraction (-1 - 10) / (0 - 10) = 1.1, so it is above the range although it is the smaller
    // number. The value -0.005 in 0..10 has the fraction -0.0005 and still lands on 33.
    const IndexCase cases[] = {
        {"middle of 0..10", 0, 10, 5, 88},
        {"range start", 0, 10, 0, 33},
        {"range end", 0, 10, 10, 143},
        {"just below the start, within 0.001 of the scale", 0, 10, -0.005, 33},
        {"at 1.0005 of the scale", 0, 10, 10.005, 143},
        {"below the range", 0, 10, -1, 32},
        {"above the range", 0, 10, 11, 144},
        {"the missing value", 0, 10, -1e10, 32},
        {"not a number", 0, 10, nan, 15},
        {"descending range, its start", 10, 0, 10, 33},
        {"descending range, past its end", 10, 0, -1, 144},
        {"equal ends, the end itself is the middle of the scale", 3, 3, 3, 88},
        {"equal ends, not a number", 3, 3, nan, 15},
        {"equal ends, above", 3, 3, 3.5, 144},
        {"equal ends, below", 3, 3, 2.5, 32},
    };
    for (const IndexCase &c : cases) {
        RColorPalette p;
        // The interval is symmetric about 0, so the middle of the range has the argument 0 and
        // stays exactly at the fraction 0.5. With an uneven interval the 88 expected for the
        // middle would not hold.
        p.setRangeAndNonLinearity(c.rangeStart, c.rangeEnd, -0.1, 0.1);
        EXPECT_NEAR(p.valueToIndex(c.value), c.index, 1e-9) << c.what;
    }
}

// Inside the 0.001 margin the fraction is exactly 0 or 1. Further out it keeps its side, below 0
// or above 1, which is what tells the two outside entries apart.
TEST(ColourPaletteIndex, FractionIsTheStretchedPositionWithoutClassification)
{
    RColorPalette p;
    p.setRangeAndNonLinearity(0, 10, -0.1, 0.1);
    EXPECT_NEAR(p.valueToFraction(5), 0.5, 1e-12);
    // Compared exactly: the raw fraction would be -0.0005, and a caller testing for less than 0
    // would take it as below the range.
    EXPECT_EQ(p.valueToFraction(-0.005), 0.0);
    EXPECT_EQ(p.valueToFraction(10.005), 1.0);
    EXPECT_LT(p.valueToFraction(-1), 0.0);
    EXPECT_GT(p.valueToFraction(20), 1.0);
}

// The stretch u(v) = (tanh(a v + x1) - tanh(x1)) / (tanh(x2) - tanh(x1)) is
// steepest where its argument is 0, at the fraction -x1 / (x2 - x1) of the
// range; the ends still map to 0 and 1.
TEST(ColourPaletteIndex, WideIntervalConcentratesContrastWhereTheArgumentIsZero)
{
    RColorPalette p;
    // The argument runs over 3 units in 30, so it is 0 at 2 / 3 of the range, which is the value
    // 20 used as the peak below.
    p.setRangeAndNonLinearity(0, 30, -2, 1);
    EXPECT_NEAR(p.valueToFraction(0), 0.0, 1e-12);
    EXPECT_NEAR(p.valueToFraction(30), 1.0, 1e-12);
    const double h = 0.01;
    // Central difference over 2 * h. All points asked for lie well inside 0..30, so neither sample
    // meets the pulled-in ends.
    auto slope = [&](double v) { return (p.valueToFraction(v + h) - p.valueToFraction(v - h)) / (2 * h); };
    const double peak = 20; // 2 / 3 of the range
    EXPECT_GT(slope(peak), slope(peak - 3));
    EXPECT_GT(slope(peak), slope(peak + 3));
    // At the value 2 the argument is -2 + 3 * 2 / 30 = -1.8, where the slope of tanh is about a
    // tenth of its slope at 0. A factor of 3 therefore leaves a wide margin.
    EXPECT_GT(slope(peak), 3 * slope(2));
    // Monotonic over the whole range.
    for (double v = 0; v < 30; v += 0.5)
        EXPECT_LT(p.valueToFraction(v), p.valueToFraction(v + 0.5)) << v;
}

// With equal interval ends the divisor tanh(x2) - tanh(x1) is 0. The plain formula would give a
// value that is not a number, and that maps to entry 15, which is white; the palette has to use
// the unstretched fraction here.
TEST(ColourPaletteIndex, EmptyStretchIntervalIsLinearNotEverythingWhite)
{
    RColorPalette p;
    p.setValueRange(0, 10);
    p.setNonLinearitySliders(100, 200); // width 200: an interval of length 0
    EXPECT_EQ(p.nonLinearityStart(), p.nonLinearityEnd());
    EXPECT_NEAR(p.valueToIndex(5), 88, 1e-9);
    // A quarter of the range must give exactly a quarter of the scale, 33 + 27.5 = 60.5. The
    // middle alone would not tell a linear map from a symmetric stretch.
    EXPECT_NEAR(p.valueToIndex(2.5), 33 + 110 * 0.25, 1e-9);
    EXPECT_EQ(p.valueToIndex(-1), 32);
    EXPECT_EQ(p.valueToIndex(11), 144);
}

// --- colours at indices --------------------------------------------------------

TEST(ColourPaletteColours, FractionalIndicesBlendNeighbours)
{
    const RColorPalette p;
    // Entries 33 and 34 of the default table: 217 121 254 is 32, then
    // 207 108 254 and 197 96 254.
    const QColor half = p.colorAt(33.5);
    // The blend is (207 + 197) / 2 = 202 of 255, read through redF so that more than eight bits of
    // the channel count.
    EXPECT_NEAR(half.redF(), (207 + 197) / 2.0 / 255, 1e-4);
    EXPECT_NEAR(half.greenF(), (108 + 96) / 2.0 / 255, 1e-4);
    EXPECT_NEAR(half.blueF(), 254 / 255.0, 1e-4);
    const QColor quarter = p.colorAt(0.25); // black to blue
    // A quarter of 255 is 63.75. Rounded to eight bits it would be 64 / 255 = 0.251, outside the
    // tolerance, so the blend has to keep the finer channel value.
    EXPECT_NEAR(quarter.blueF(), 0.25, 1e-4);
    EXPECT_EQ(quarter.redF(), 0.0);
    // A whole index has no part of the next entry mixed in and equals the table colour exactly.
    EXPECT_EQ(p.colorAt(15.0), QColor(255, 255, 255));
    EXPECT_EQ(p.colorAt(12), QColor(255, 0, 0));
}

// Negative indices and NaN give an invalid colour, while indices past the table give its last
// entry. The two sides differ on purpose in what a caller sees: nothing to paint, or the end
// colour.
TEST(ColourPaletteColours, IndicesOutsideTheTableAreSafe)
{
    const RColorPalette p;
    EXPECT_FALSE(p.colorAt(-1).isValid()); // "no colour"
    EXPECT_FALSE(p.colorAt(-2).isValid());
    // NaN compares false with every bound, so a plain range check does not catch it, and
    // converting it to an int is undefined.
    EXPECT_FALSE(p.colorAt(std::nan("")).isValid());
    // Entry 255 has no right-hand neighbour to blend with, so the last entry is returned
    // unblended.
    EXPECT_EQ(p.colorAt(255.5), p.color(255));
    EXPECT_EQ(p.colorAt(1e9), p.color(255));
    // Past the 177 defined entries the default keeps its last colour, so a
    // blend off the table's end does not fade into an unset entry.
    EXPECT_EQ(rgbText(p.colorAt(176.5)), "219 209 206");
    EXPECT_EQ(rgbText(p.color(200)), "219 209 206");
}

// Unlike colorAt with a fractional index, colorForValue returns one table entry unmixed, so each
// result can be compared as an exact triple.
TEST(ColourPaletteColours, ColourForValueTakesTheWholeEntry)
{
    RColorPalette p;
    // Only the range is set; the default interval -0.1..0.1 stays in force, which is why 5 gives
    // entry 88.
    p.setValueRange(0, 10);
    EXPECT_EQ(rgbText(p.colorForValue(5)), "48 172 20");     // entry 88
    EXPECT_EQ(rgbText(p.colorForValue(5.04)), "48 172 20");  // 88.44, not blended
    EXPECT_EQ(rgbText(p.colorForValue(-3)), "217 121 254");  // below: 32
    EXPECT_EQ(rgbText(p.colorForValue(13)), "255 192 134");  // above: 144
    // NaN goes to entry 15, the white of the fixed colours.
    EXPECT_EQ(rgbText(p.colorForValue(std::nan(""))), "255 255 255");
}

// --- the default table ----------------------------------------------------------

TEST(ColourPaletteDefault, TableRolesAndConstruction)
{
    const RColorPalette p;
    EXPECT_EQ(p.name(), QStringLiteral("Hux"));
    EXPECT_EQ(p.colorCount(), 177);
    // The limits -1e10 and 1e10 are the range of a palette on which none was set. They are
    // ordinary numbers to the index calculation.
    EXPECT_EQ(p.rangeMin(), -1e10);
    EXPECT_EQ(p.rangeMax(), 1e10);
    EXPECT_EQ(p.nonLinearityStart(), -0.1);
    EXPECT_EQ(p.nonLinearityEnd(), 0.1);
    EXPECT_FALSE(p.autoAdjustNonLinearity());
    // The unset range still maps: 0 is its middle.
    EXPECT_NEAR(p.valueToIndex(0), 88, 1e-6);
    // In the range 0..10 the same number lies below the scale and gives 32. Here it is the start
    // of the range, so it gives 33.
    EXPECT_NEAR(p.valueToIndex(-1e10), 33, 1e-6);
    // Covers entries 177 to 255 as well, which the default table does not define itself but fills.
    expectAllSet(p);
    EXPECT_EQ(rgbText(p.color(0)), "0 0 0");
    EXPECT_EQ(rgbText(p.color(15)), "255 255 255");
    EXPECT_EQ(rgbText(p.color(16)), "26 26 26");
    EXPECT_EQ(rgbText(p.color(31)), "252 252 252");
    EXPECT_EQ(rgbText(p.color(143)), "255 192 134");
    EXPECT_EQ(rgbText(p.color(160)), "107 107 107");
    EXPECT_EQ(rgbText(p.color(176)), "219 209 206");
    // The grey ramp is grey and rises.
    for (int i = 16; i < 31; ++i) {
        EXPECT_EQ(p.color(i).red(), p.color(i).blue());
        // Each entry is compared with the next, so the last step, 30 against 31, reaches the end
        // of the ramp.
        EXPECT_LT(p.color(i).red(), p.color(i + 1).red());
    }
    // The exported table has colorCount() entries, not MaxColors: the filled tail is left out.
    const QVector<QRgb> table = p.rgbTable();
    ASSERT_EQ(table.size(), 177);
    EXPECT_EQ(table[4], qRgb(204, 0, 0));
    EXPECT_EQ(table[176], qRgb(219, 209, 206));
}

// The constructor must leave a usable palette whatever the path. Which table was taken can be told
// from name(): the path of the file, or "Hux" for the default.
TEST(ColourPaletteDefault, RangeConstructorLoadsTheFileOrTheDefault)
{
    // The interval is passed as 0.5, -0.5 and has to be stored in ascending order.
    const RColorPalette fromFile(0, 1, 0.5, -0.5, shippedPalette(QStringLiteral("Hux.pal")));
    EXPECT_EQ(fromFile.name(), shippedPalette(QStringLiteral("Hux.pal")));
    EXPECT_EQ(fromFile.rangeMin(), 0.0);
    EXPECT_EQ(fromFile.rangeMax(), 1.0);
    EXPECT_EQ(fromFile.nonLinearityStart(), -0.5);
    EXPECT_EQ(fromFile.nonLinearityEnd(), 0.5);

    const RColorPalette empty(0, 1, -0.1, 0.1, QString());
    EXPECT_EQ(empty.name(), QStringLiteral("Hux"));
    EXPECT_EQ(empty.colorCount(), 177);

    // A failed load in the constructor may not disturb the range and interval handling or leave
    // entries unset; the full default table is expected.
    const RColorPalette missing(0, 1, -0.1, 0.1, QStringLiteral("/nonexistent/BlueRed.pal"));
    EXPECT_EQ(missing.name(), QStringLiteral("Hux"));
    EXPECT_EQ(missing.colorCount(), 177);
    expectAllSet(missing);
}

// --- shipped palette files ----------------------------------------------------

TEST(ColourPaletteFiles, EveryShippedPaletteLoadsCompletely)
{
    const QDir folder(shippedPalette(QString()));
    const QStringList files = folder.entryList({QStringLiteral("*.pal")}, QDir::Files);
    // Without this a wrong folder would give an empty list, and the loop below would pass without
    // loading a file.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &f : files) {
        const QString path = folder.filePath(f);
        // trimmed() removes the final line feed, which split would otherwise turn into one more,
        // empty line and so into a colour too many.
        const QList<QByteArray> lines = testsupport::readBytes(path).trimmed().split('\n');
        RColorPalette p;
        // Makes sure the text printed on failure belongs to this file and not to the one before.
        HUX::clearLastError();
        EXPECT_TRUE(p.load(path)) << f.toStdString() << ": " << HUX::lastErrorText().toStdString();
        EXPECT_EQ(p.colorCount(), lines.size()) << f.toStdString();
        EXPECT_LE(p.colorCount(), 256) << f.toStdString();
        EXPECT_EQ(p.name(), path);
        expectAllSet(p);
    }
}

// The palettes that drawing code asks for by name: they change only the value
// scale and its two outside entries; the fixed colours, the grey ramp and the
// map shades stay those of the default table, which the rest of the drawing
// relies on.
TEST(ColourPaletteFiles, NamedPalettesKeepTheFixedRoles)
{
    const RColorPalette hux;
    for (const char *name : {"BlueRed.pal", "BlueGreenRed.pal"}) {
        SCOPED_TRACE(name);
        RColorPalette p;
        ASSERT_TRUE(p.load(shippedPalette(QString::fromLatin1(name))));
        for (int i = 0; i < RColorPalette::DefaultColorCount; ++i) {
            // Skips the entries 32 to 144, both outside entries included, because these are what a
            // named palette may change.
            if (i < RColorPalette::BelowRangeIndex || i > RColorPalette::AboveRangeIndex) {
                EXPECT_EQ(p.color(i), hux.color(i)) << "entry " << i;
            }
        }
        const QColor low = p.color(RColorPalette::ScaleStartIndex);
        const QColor high = p.color(RColorPalette::ScaleEndIndex);
        // Fixes the direction of the scales: blue for the start of the range, red for its end.
        EXPECT_GT(low.blue(), low.red());
        EXPECT_GT(high.red(), high.blue());
    }
    // The diverging scale is white in its middle.
    RColorPalette blueRed;
    ASSERT_TRUE(blueRed.load(shippedPalette(QStringLiteral("BlueRed.pal"))));
    // (33 + 143) / 2 = 88, the entry that the middle of a range maps to.
    const QColor middle = blueRed.color((RColorPalette::ScaleStartIndex + RColorPalette::ScaleEndIndex) / 2);
    EXPECT_GT(qGray(middle.rgb()), 235);
}

// The built-in table and the shipped file hold the same colours twice; a change to one of them has
// to be made in the other as well.
TEST(ColourPaletteFiles, ShippedHuxPaletteIsTheDefaultTableExactly)
{
    const RColorPalette reference;
    // Built with a path that does not exist, so the later load replaces a table that came from the
    // constructor's fall-back.
    RColorPalette p(0, 1, -0.1, 0.1, QStringLiteral("/nonexistent.pal"));
    ASSERT_TRUE(p.load(shippedPalette(QStringLiteral("Hux.pal"))));
    ASSERT_EQ(p.colorCount(), reference.colorCount());
    // Goes on to MaxColors, so the filled entries behind the 177 colours must agree too.
    for (int i = 0; i < RColorPalette::MaxColors; ++i)
        EXPECT_EQ(rgbText(p.color(i)), rgbText(reference.color(i))) << "entry " << i;
    EXPECT_EQ(p.postScriptArrays(), reference.postScriptArrays());
}

// --- damaged palette files ------------------------------------------------------

struct DamagedFile {
    // One file content and what a load must make of it. colorCount is the number of colours
    // accepted and can be above 0 when ok is false; detail is looked at only then. firstEntries
    // may list fewer colours than were accepted.
    const char *what;
    QByteArray content;
    int colorCount;
    bool ok;
    const char *detail;                     // part of the recorded problem
    std::vector<std::string> firstEntries;  // the file's colours, in order
};

// Builds n palette lines whose colours alternate: blue for even line indices, red for odd ones.
// Line index 255 is therefore red, which shows where a table of 256 was cut off.
QByteArray manyLines(int n)
{
    QByteArray text;
    for (int i = 0; i < n; ++i)
        text += QByteArray::number(i).rightJustified(3) + ' ' + QByteArray::number(i % 2) + " 0.000 "
                + QByteArray::number((i + 1) % 2) + '\n';
    return text;
}

TEST(ColourPaletteFiles, DamagedFilesLeaveNoEntryUnset)
{
    // The valid colour after the long line shows that reading stops at the long line and does not
    // go on behind it.
    const QByteArray longLine = QByteArray(3000, 'x') + "\n  1 1 1 1\n";
    const DamagedFile cases[] = {
        {"empty", "", 0, false, "holds no colours", {}},
        {"blank lines only", "\n  \n\t\n", 0, false, "holds no colours", {}},
        {"short, as the editor writes it", "  0  1.000  0.000  0.000\n  1  0.000  0.502  0.000\n", 2, true, "",
         {"255 0 0", "0 128 0"}},
        {"no line feed at the end", "0 0 0 1\n1 1 1 0", 2, true, "", {"0 0 255", "255 255 0"}},
        {"CR LF line ends", "0 1 0 0\r\n1 0 1 0\r\n", 2, true, "", {"255 0 0", "0 255 0"}},
        {"blank lines between colours", "0 1 0 0\n\n1 0 1 0\n\n", 2, true, "", {"255 0 0", "0 255 0"}},
        {"fields past the fourth are ignored", "0 1 0 0 # red\n", 1, true, "", {"255 0 0"}},
        {"cut, not rounded, and clamped", "0 0.999 1.2 -0.1\n1 0.5 0.5 0.5\n", 2, false, "line 1",
         {"254 255 0", "127 127 127"}},
        {"huge components", "0 1e300 -1e300 1\n", 1, false, "clamped", {"255 0 255"}},
        {"non-numeric component", "0 0 0 0\n1 1 1 1\n2 abc 0 0\n3 1 0 0\n", 2, false, "line 3",
         {"0 0 0", "255 255 255"}},
        {"not a number", "0 1 0 0\n1 nan 0 0\n", 1, false, "line 2", {"255 0 0"}},
        {"infinite component", "0 inf 0 0\n", 0, false, "line 1", {}},
        {"three fields", "0 0.5 0.5\n1 1 1 1\n", 0, false, "line 1", {}},
        {"fractional index", "0.5 1 1 1\n", 0, false, "line 1", {}},
        {"first line is text", "red green blue\n0 1 0 0\n", 0, false, "line 1", {}},
        {"over-long line", longLine, 0, false, "line 1", {}},
        {"exactly 256 colours", manyLines(256), 256, true, "", {"0 0 255", "255 0 0"}},
        {"over-long file", manyLines(300), 256, false, "line 257", {"0 0 255", "255 0 0"}},
    };
    const RColorPalette reference;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString white = dir.filePath(QStringLiteral("white.pal"));
    // All 256 lines carry the index 0 and still fill 256 entries: the place in the file decides
    // the entry, not the number in the first column.
    ASSERT_TRUE(testsupport::writeBytes(white, QByteArray("0 1 1 1\n").repeated(256)));
    for (const DamagedFile &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("damaged.pal"));
        ASSERT_TRUE(testsupport::writeBytes(path, c.content));
        // Start from 256 white entries, so that a fill that is skipped shows.
        RColorPalette p;
        ASSERT_TRUE(p.load(white));
        // Confirms the white start state far behind the few colours most cases supply.
        ASSERT_EQ(rgbText(p.color(200)), "255 255 255");

        HUX::clearLastError();
        EXPECT_EQ(p.load(path), c.ok);
        EXPECT_EQ(p.colorCount(), c.colorCount);
        // A file that could be opened gives the palette its name even if its content is damaged.
        EXPECT_EQ(p.name(), path);
        if (c.ok) {
            EXPECT_EQ(HUX::lastErrorStatus(), HUX::NoErr);
        } else {
            // Problems in the content are a read error; a file that cannot be opened is reported
            // as FileOpenErr instead.
            EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileReadErr);
            EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(c.detail)))
                << HUX::lastErrorText().toStdString();
            EXPECT_TRUE(HUX::lastErrorText().contains(path));
        }
        expectAllSet(p);
        for (size_t i = 0; i < c.firstEntries.size(); ++i)
            EXPECT_EQ(rgbText(p.color(int(i))), c.firstEntries[i]) << "entry " << i;
        // Whatever the file did not supply is the default table's.
        for (int i = qMax(c.colorCount, int(c.firstEntries.size())); i < RColorPalette::MaxColors; ++i)
            ASSERT_EQ(rgbText(p.color(i)), rgbText(reference.color(i))) << "entry " << i;
    }
}

TEST(ColourPaletteFiles, OverLongFileKeepsItsFirst256Colours)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pal"));
    // The extra line has a colour found nowhere in the first 256, so it would show if it overwrote
    // an entry.
    ASSERT_TRUE(testsupport::writeBytes(path, manyLines(256) + "256 0.2 0.4 0.6\n"));
    RColorPalette p;
    EXPECT_FALSE(p.load(path));
    EXPECT_EQ(p.colorCount(), 256);
    EXPECT_EQ(rgbText(p.color(255)), "255 0 0"); // line 256, not line 257
    EXPECT_EQ(p.rgbTable().size(), 256);
}

// A path that cannot be opened resets the palette to the complete default, name included, where a
// damaged file would keep its own path as the name.
TEST(ColourPaletteFiles, UnreadableFileGivesTheDefaultPalette)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a folder.pal"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A missing file, a folder with a palette's name and an empty path must all fail in the same
    // way.
    const QString paths[] = {dir.filePath(QStringLiteral("missing.pal")), folder, QString()};
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        RColorPalette p;
        ASSERT_TRUE(testsupport::writeBytes(dir.filePath(QStringLiteral("one.pal")), "0 1 0 0\n"));
        // Starts from a one-colour palette whose entry 0 is red, so that the return to 177 colours
        // and a black entry 0 is visible.
        ASSERT_TRUE(p.load(dir.filePath(QStringLiteral("one.pal"))));
        ASSERT_EQ(p.colorCount(), 1);

        HUX::clearLastError();
        EXPECT_FALSE(p.load(path));
        EXPECT_EQ(p.name(), QStringLiteral("Hux"));
        EXPECT_EQ(p.colorCount(), 177);
        EXPECT_EQ(rgbText(p.color(0)), "0 0 0");
        EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileOpenErr);
        expectAllSet(p);
    }
}

// --- range, stretch and sliders ----------------------------------------------------

TEST(ColourPaletteStretch, IntervalIsStoredInOrderAndChangesAreRelative)
{
    RColorPalette p;
    // The ends are put in order before they are compared, so the swapped default is no change.
    EXPECT_FALSE(p.setNonLinearity(0.1, -0.1)); // the default, swapped
    EXPECT_TRUE(p.setNonLinearity(2, -1));
    EXPECT_EQ(p.nonLinearityStart(), -1.0);
    EXPECT_EQ(p.nonLinearityEnd(), 2.0);
    // Differences of relative 1e-12 count as equal and report no change, while 1e-6 counts.
    // Callers can so pass recomputed values without causing a redraw.
    EXPECT_FALSE(p.setNonLinearity(-1 * (1 + 1e-12), 2));
    EXPECT_TRUE(p.setNonLinearity(-1 * (1 + 1e-6), 2));

    EXPECT_TRUE(p.setValueRange(0, 10));
    EXPECT_FALSE(p.setValueRange(0, 10 * (1 + 1e-12)));
    EXPECT_EQ(p.rangeMax(), 10.0); // the old range is kept
    EXPECT_TRUE(p.setValueRange(0, 10.001));

    // The combined setter compares the range exactly.
    EXPECT_TRUE(p.setRangeAndNonLinearity(0, 10.001 * (1 + 1e-12), -1.000001, 2));
    // The second identical call reports no change, which shows that the first stored the slightly
    // different range.
    EXPECT_FALSE(p.setRangeAndNonLinearity(0, 10.001 * (1 + 1e-12), -1.000001, 2));

    EXPECT_TRUE(p.setAutoAdjustNonLinearity(true));
    EXPECT_FALSE(p.setAutoAdjustNonLinearity(true));
    EXPECT_TRUE(p.autoAdjustNonLinearity());
}

TEST(ColourPaletteStretch, SlidersConvertBothWays)
{
    // The interval length is (200 - width) / 20 and its start is -length * (1 - position / 200).
    // For position 50 and width 100 the length is 5, the start -5 * 0.75 = -3.75 and the end 1.25.
    struct { int position, width; double x1, x2; } cases[] = {
        {100, 196, -0.1, 0.1}, // the default interval
        {50, 100, -3.75, 1.25},
        {0, 0, -10, 0},
        {200, 180, 0, 1},
        {150, 160, -0.5, 1.5},
    };
    for (const auto &c : cases) {
        RColorPalette p;
        p.setNonLinearitySliders(c.position, c.width);
        EXPECT_NEAR(p.nonLinearityStart(), c.x1, 1e-12) << c.position << " " << c.width;
        EXPECT_NEAR(p.nonLinearityEnd(), c.x2, 1e-12) << c.position << " " << c.width;
        int position = -1, width = -1;
        // Sets the exact interval again, so the way back to slider values does not depend on
        // rounding in the way there.
        p.setNonLinearity(c.x1, c.x2);
        p.nonLinearitySliders(&position, &width);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(width, c.width);
    }
    // An empty or absurd interval still gives slider values in range.
    RColorPalette p;
    int position = -1, width = -1;
    // A length of 0 gives the full width 200, but no ratio to derive a position from; the middle,
    // 100, is expected.
    p.setNonLinearity(0.3, 0.3);
    p.nonLinearitySliders(&position, &width);
    EXPECT_EQ(position, 100);
    EXPECT_EQ(width, 200);
    // The width formula would give a huge negative number here, which has to be limited to 0
    // before it becomes an int.
    p.setNonLinearity(-1e300, 1e300);
    p.nonLinearitySliders(&position, &width);
    EXPECT_EQ(width, 0);
}

TEST(ColourPaletteStretch, FitToHistogramCentresContrastOnThePeak)
{
    // Bins at 0..5; the two above half the largest count are at 2 and 3:
    // mean 2.5, sd sqrt(0.5). p = 196 - cut(195 * 2.5 / 6) = 115,
    // w = 196 - cut(5 * 6 / 0.7071) = 154.
    const double counts[] = {0, 1, 10, 10, 1, 0};
    // Six bins of width 1 from 0, with the counts in an array that the struct only points to.
    const RColorPalette::HistogramBins bins{6, 0.0, 1.0, counts};
    RColorPalette p;
    int position = -1, width = -1;
    ASSERT_TRUE(p.autoAdjustRange(0, 6, &bins, &position, &width));
    EXPECT_EQ(position, 115);
    EXPECT_EQ(width, 154);
    const double x1 = p.nonLinearityStart();
    const double x2 = p.nonLinearityEnd();
    // Width 154 gives (200 - 154) / 20 = 2.3.
    EXPECT_NEAR(x2 - x1, 2.3, 1e-12);
    // The steepest point of the stretch lies near the peak's mean (2.5 / 6).
    EXPECT_NEAR(-x1 / (x2 - x1), 2.5 / 6, 0.01);
}

TEST(ColourPaletteStretch, FitToHistogramEdgeCases)
{
    RColorPalette p;
    int position = -1, width = -1;
    // Without bins nothing is fitted: the result is false, and the two outputs and the interval
    // keep their values.
    EXPECT_FALSE(p.autoAdjustRange(0, 1, nullptr, &position, &width));
    EXPECT_EQ(position, -1);
    EXPECT_EQ(p.nonLinearityStart(), -0.1);

    // All counts zero: no bin above half the largest, nothing to fit.
    const double zeros[] = {0, 0, 0};
    const RColorPalette::HistogramBins empty{3, 0.0, 1.0, zeros};
    EXPECT_FALSE(p.autoAdjustRange(0, 3, &empty, &position, &width));
    EXPECT_EQ(p.nonLinearityStart(), -0.1);

    // One peak bin: sd is the bin width; a narrow peak in a wide range
    // clamps the width at 145, a peak at the range start the position at 196.
    const double spike[] = {50, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Only the first bin, 50, exceeds half of the largest count, so the mean is 0 and the position
    // 196 - 0 = 196.
    const RColorPalette::HistogramBins one{10, 0.0, 0.01, spike};
    ASSERT_TRUE(p.autoAdjustRange(0, 0.1, &one, &position, &width));
    EXPECT_EQ(position, 196);
    EXPECT_EQ(width, 146); // 196 - cut(5 * 0.1 / 0.01)
    // 5 * 100 / 0.01 = 50000 would make the width strongly negative; it stops at 145.
    ASSERT_TRUE(p.autoAdjustRange(0, 100, &one, &position, &width));
    EXPECT_EQ(width, 145);

    // Equal range ends or a mean far outside stay within the slider bounds.
    ASSERT_TRUE(p.autoAdjustRange(5, 5, &one, &position, &width));
    EXPECT_GE(position, 0);
    EXPECT_LE(position, 196);
    EXPECT_GE(width, 145);
    EXPECT_LE(width, 196);
    // The mean 0 lies one range length below the start: 196 + 195 = 391 is cut to 196.
    ASSERT_TRUE(p.autoAdjustRange(1000, 2000, &one, &position, &width));
    EXPECT_EQ(position, 196);
}

// --- PostScript -----------------------------------------------------------------

// Records what the palette writes, in the calls a PostScript writer offers.
struct RecordingWriter {
    // Collects the output in text. closing is what endGroup returns, so a test can let the last
    // write fail while the text is still recorded in full.
    QByteArray text;
    HUX::Status closing = HUX::NoErr;
    void beginGroup(const char *name, bool gsave)
    {
        text += QByteArray("%<") + name + ">\n";
        if (gsave)
            text += "gsave\n";
    }
    HUX::Status endGroup(const char *name, bool grestore)
    {
        if (grestore)
            text += "grestore\n";
        // The two line feeds give an empty line after the group and one more empty piece when the
        // text is split.
        text += QByteArray("%</") + name + ">\n\n";
        return closing;
    }
    HUX::Status write(const char *s)
    {
        text += s;
        return HUX::NoErr;
    }
};

// 177 = 13 * 13 + 8, which gives 13 full lines and one of 8 values for each component.
TEST(ColourPalettePostScript, DefaultTableWritesThirteenValuesALine)
{
    const RColorPalette p;
    RecordingWriter writer;
    EXPECT_EQ(p.writePostScript(writer), HUX::NoErr);
    const QList<QByteArray> lines = writer.text.split('\n');
    // Group line, then per colour: head, 13 full lines, a line of 8 values
    // that ends with " ] def"; then the closing group line and an empty one.
    ASSERT_EQ(lines.size(), 1 + 3 * 15 + 3);
    EXPECT_EQ(lines.first(), "%<ColorTable>");
    EXPECT_EQ(lines[1 + 3 * 15], "%</ColorTable>");
    EXPECT_FALSE(writer.text.contains("gsave"));
    EXPECT_FALSE(writer.text.contains("grestore"));
    const char *heads[] = {"/red [", "/gre [", "/blu ["};
    for (int c = 0; c < 3; ++c) {
        const int head = 1 + 15 * c;
        EXPECT_EQ(lines[head], heads[c]);
        // Each number takes six characters, a space and three decimals as in " 0.800", so a full
        // line has 78.
        for (int l = 1; l <= 13; ++l)
            EXPECT_EQ(lines[head + l].size(), 13 * 6) << c << " " << l;
        EXPECT_EQ(lines[head + 14], lines[head + 14].left(8 * 6) + " ] def");
        // Read the numbers back: each is the entry's component to three decimals.
        QByteArray values;
        for (int l = 1; l <= 14; ++l)
            values += lines[head + l] + ' ';
        // Strips the closing text and folds the spaces, so that just the 177 numbers of one
        // component remain.
        const QList<QByteArray> numbers = values.replace("] def", "").simplified().split(' ');
        ASSERT_EQ(numbers.size(), 177);
        for (int i = 0; i < 177; ++i) {
            const QColor col = p.color(i);
            const int component = c == 0 ? col.red() : c == 1 ? col.green() : col.blue();
            EXPECT_NEAR(numbers[i].toDouble(), component / 255.0, 0.0005) << c << " " << i;
        }
    }
    // Five values of six characters. The fifth is red in entry 4, 204 / 255 = 0.800.
    EXPECT_EQ(lines[2].left(30), " 0.000 0.000 0.000 0.000 0.800");
}

TEST(ColourPalettePostScript, ClosingLineStatusIsReturned)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("thirteen.pal"));
    ASSERT_TRUE(testsupport::writeBytes(path, manyLines(13)));
    RColorPalette p;
    ASSERT_TRUE(p.load(path));
    RecordingWriter writer;
    writer.closing = HUX::FileWriteErr;
    // The status of endGroup must reach the caller, since the other calls of this writer report no
    // error.
    EXPECT_EQ(p.writePostScript(writer), HUX::FileWriteErr);
    // A count that is a multiple of 13 ends its last line before " ] def".
    EXPECT_TRUE(writer.text.contains("/red [\n 0.000 1.000 0.000 1.000 0.000 1.000 0.000 1.000 0.000 1.000 0.000 "
                                     "1.000 0.000\n ] def\n"))
        << writer.text.constData();
}

} // namespace

} // namespace colourpalette_test
