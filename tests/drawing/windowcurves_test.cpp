/*
 * Exercises the drawing layers of RWindow with GoogleTest: curves, data marks, numbers, sized
 * dots, vectors, error bars, map labels and the page grid. A test builds its own device and
 * window, calls a draw routine with a PostScript writer, a QPainter or both, and then inspects
 * what came out. PostScript is captured as text and compared with literal or separately generated
 * text, painter output is read back as recorded primitives or as image pixels. The font family is
 * set on the shared RTextFont instance before windows are built, so results do not depend on which
 * test ran earlier. The last two tests combine the layers, one in a saved picture and one in a
 * PostScript file run through an interpreter.
 */
#include "rwindow.h"

#include "geodesy.h"
#include "paintrecorder.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"
#include "rprogress.h"
#include "rtextfont.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace windowcurves_test {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;
using paintrecorder::capturePostScript;
using paintrecorder::withoutClipPaths;

namespace {

// The double and the float sentinel are the same number: 1e10 is 9765625 times 1024, and 9765625
// fits in a float's 24 bit mantissa. A float sentinel widened to double therefore still compares
// equal to Missing.
constexpr double Missing = -1e10;
constexpr float MissingF = -1e10f;

// Axes 0..10 on 10 cm and 0..8 on 8 cm: one axis unit is 100 PostScript
// hundredths on both axes.
std::unique_ptr<RWindow> makeWindow(QPaintDevice *device)
{
    // The family lives in a shared instance and outlasts the test that set it, so it is set here
    // again for every window built through this helper.
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    auto w = std::make_unique<RWindow>(nullptr, 0.0, 10.0, 10.0, 2.0, 0.0, 8.0, 8.0, 2.0, device);
    // Values 0 to 10 span the palette. Tests that colour or size by value rely on this range or
    // set their own afterwards.
    w->palette.setValueRange(0, 10);
    return w;
}

// The line a writer gives a palette colour.
std::string colorLine(const RWindow &w, double index)
{
    // The line is captured from a real writer instead of being spelled out, so expected strings
    // built with it follow the palette and the writer's number format. A change in that format
    // cannot fail the tests that only use it as a building block.
    return capturePostScript([&](RPostScriptWriter *writer) {
               writer->setColor(w.palette.colorAt(index));
           })
        .toStdString();
}

int count(const QByteArray &text, const char *what)
{
    return text.count(what);
}

QVector<Primitive> ofKind(const QVector<Primitive> &all, Primitive::Kind kind)
{
    // Keeps the order of recording, which lets callers address primitives by index. The result is
    // a separate vector and stays valid after the device's own list is cleared.
    QVector<Primitive> out;
    for (const Primitive &p : all)
        if (p.kind == kind)
            out << p;
    return out;
}

// ---- Curves ----------------------------------------------------------

TEST(WindowCurves, CurvePostScriptJoinsThePresentPointsAndThinsTheSymbols)
{
    // The window takes its device from here even when only PostScript is written. Declared before
    // the window, the device is destroyed after it.
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    // The missing third point leaves a line through 1, 2, 4 and 5.
    double x[5] = {1, 2, 3, 4, 5};
    double y[5] = {2, 3, Missing, 5, 1};
    // Pairs the curve's line width with the width its symbols must get: one less, but not below 0.
    // Width 2 gives symbols of width 1, widths 1 and 0 both give 0, and -1 stands for no line and
    // is handed on as -1.
    struct Case {
        int width;
        const char *widthLine;  // the line's own width, none without a line
        int symbolWidth;
        const char *symbolWidthLine;
    };
    const Case cases[] = {
        {2, "thin_medium_line\n", 1, "thin_line\n"},
        {1, "thin_line\n", 0, "very_thin_line\n"},
        {0, "very_thin_line\n", 0, "very_thin_line\n"},
        {-1, nullptr, -1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        // The symbol arguments are kind 1, size 2.0 and fill colour 6. Colour 4 and the width
        // belong to the line, and the final 1 selects the dashed style seen in the expected text.
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w->drawCurve(nullptr, writer, x, y, 5, Missing, 1, 2.0, 6, 4, c.width, 1);
        });
        // The symbol part is produced by drawSymbols itself with the arguments drawCurve is
        // expected to derive. The comparison thus checks the hand-over and the thinner width, not
        // how a symbol is written. The 0 before the fill colour is the line style: symbols stay
        // solid although the curve is dashed.
        const QByteArray symbols = capturePostScript([&](RPostScriptWriter *writer) {
            w->drawSymbols(nullptr, writer, x, y, 5, 1, 2.0, 4, c.symbolWidth, 0, 6);
        });
        // Order matters here: the line is stroked first and the symbols follow inside the same
        // gsave group, so they lie on top of it. The coordinates are axis values times 100, so
        // point (4, 5) becomes 400 500.
        std::string expected = "%<Curve>\ngsave\n";
        if (c.widthLine)
            expected += std::string(c.widthLine) + "dashed_line\n" + colorLine(*w, 4) +
                        "np\n100 200 M\n200 300 L\n400 500 L\n500 100 L\nstroke\n";
        expected += symbols.toStdString() + "grestore\n%</Curve>\n\n";
        EXPECT_EQ(ps.toStdString(), expected);
        // The outline pass of the symbols is solid in the thinner width.
        if (c.symbolWidthLine)
            EXPECT_NE(symbols.indexOf(QByteArray(c.symbolWidthLine) + "solid_line\n"), -1)
                << symbols.toStdString();
        else
            EXPECT_EQ(count(symbols, "/fill? false def"), 0) << symbols.toStdString();
    }
}

// The missing value is a parameter of the call, not a constant of the window. Here it is -99 and
// sits in x while its y of 4 is valid, so a check on y alone would let the point through and add a
// third vertex.
TEST(WindowCurves, CurveHonoursItsOwnMissingValueAndTheClip)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    double x[3] = {1, -99, 3};
    double y[3] = {2, 4, 6};
    w->clippedToFrame = true;
    QList<QByteArray> clips;
    // The clip block is cut out and collected in clips, which leaves a body that can be compared
    // literally without depending on the clip path's coordinates.
    const QByteArray ps = withoutClipPaths(capturePostScript([&](RPostScriptWriter *writer) {
        w->drawCurve(nullptr, writer, x, y, 3, -99, -1, 0, -1, 0, 0, 0);
    }), &clips);
    // A second, uncut capture is needed because the stripped text no longer shows where the clip
    // stood. It must come directly after gsave, so that it covers the line and ends with the
    // matching grestore.
    const QByteArray raw = capturePostScript([&](RPostScriptWriter *writer) {
        w->drawCurve(nullptr, writer, x, y, 3, -99, -1, 0, -1, 0, 0, 0);
    });
    ASSERT_EQ(clips.size(), 1);
    EXPECT_TRUE(raw.startsWith("%<Curve>\ngsave\n%<ClipPath>\n")) << raw.toStdString();
    EXPECT_EQ(ps.toStdString(), "%<Curve>\ngsave\nvery_thin_line\nsolid_line\n" +
                                    colorLine(*w, 0) +
                                    "np\n100 200 M\n300 600 L\nstroke\ngrestore\n%</Curve>\n\n");

    // No line colour, or fewer than two points: no line at all.
    for (double color : {-1.0, 0.0}) {
        // The two reasons for an empty group are tested apart: colour -1 comes with three points,
        // while colour 0 is a real colour but comes with a single point.
        const int n = color < 0 ? 3 : 1;
        // With clipping off, no clip block is written and the expected text is the bare group.
        w->clippedToFrame = false;
        const QByteArray none = capturePostScript([&](RPostScriptWriter *writer) {
            w->drawCurve(nullptr, writer, x, y, n, -99, -1, 0, -1, color, 0, 0);
        });
        EXPECT_EQ(none.toStdString(), "%<Curve>\ngsave\ngrestore\n%</Curve>\n\n");
    }
}

// The painter must get the whole curve as one polyline. Separate segments would restart the dash
// pattern and the joins at each vertex.
TEST(WindowCurves, CurvePainterDrawsOnePolylineThroughThePresentPoints)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    double x[5] = {1, 2, 3, 4, 5};
    double y[5] = {2, 3, Missing, 5, 1};
    {
        // The inner scope ends the painter before the recordings are read and before another
        // painter is opened on the same device, since Qt allows one active painter per device.
        QPainter painter(&device);
        w->drawCurve(&painter, nullptr, x, y, 5, Missing, -1, 0, -1, 4, 3, 1);
    }
    const QVector<Primitive> lines = ofKind(device.primitives(), Primitive::Polyline);
    ASSERT_EQ(lines.size(), 1);
    // The total count is checked as well as the polylines, so a stray symbol or extra segment
    // would be noticed. Symbol kind -1 asks for no symbols.
    EXPECT_EQ(device.primitives().size(), 1);
    const Primitive &line = lines.first();
    ASSERT_EQ(line.points.size(), 4);
    // Index 2 is absent because y[2] is missing. The polyline's third vertex is therefore sample
    // 3.
    const int index[4] = {0, 1, 3, 4};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(line.points[k].toPoint(),
                  QPoint(w->toPixelX(x[index[k]]), w->toPixelY(y[index[k]])));
    EXPECT_EQ(line.pen.color(), w->palette.colorAt(4));
    EXPECT_EQ(line.pen.width(), w->penWidthPixels(3));
    // Guards the comparison before it: if width 3 came out as one pixel, the test could not tell a
    // scaled pen from a default one.
    EXPECT_GT(line.pen.width(), 1);
    EXPECT_EQ(line.pen.style(), Qt::DashLine);
    EXPECT_EQ(line.pen.capStyle(), Qt::RoundCap);
    EXPECT_EQ(line.pen.joinStyle(), Qt::RoundJoin);

    // A single present point is no line.
    device.primitives().clear();
    {
        QPainter painter(&device);
        // Three samples pass the check on the point count, but only one is present. The decision
        // not to draw must therefore look at the points left after dropping the missing ones.
        double ly[3] = {Missing, 2, Missing};
        w->drawCurve(&painter, nullptr, x, ly, 3, Missing, -1, 0, -1, 4, 3, 1);
    }
    EXPECT_TRUE(device.primitives().isEmpty());
}

// ---- Data marks ------------------------------------------------------

// Six samples: present, missing value, missing x, outside the axis range,
// flagged, present.
struct MarkSamples {
    // The arrays are read by common index. Samples 2 and 3 fail by position, one through the
    // missing x and the other because 11 lies beyond the axis end of 10.
    double x[6] = {1, 2, Missing, 11, 4, 5};
    double y[6] = {2, 3, 4, 4, 5, 1};
    // Samples 2 and 3 carry a valid value of 1, so only their positions can exclude them. Sample 1
    // is the reverse, a good position with no value.
    double values[6] = {5, Missing, 1, 1, 2, 3};
    // Only sample 4 is flagged. It is skipped in a normal run and is the only one drawn when the
    // flagged points are selected.
    bool flags[6] = {false, false, false, false, true, false};
};

TEST(WindowCurves, DataMarksPostScriptByColourSelectionAndValidity)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    MarkSamples s;
    // Marks use a whole palette index, so the index is cut to an integer before the expected
    // colour line is made.
    const std::string byValue5 = colorLine(*w, int(w->palette.valueToIndex(5)));
    const std::string byValue3 = colorLine(*w, int(w->palette.valueToIndex(3)));
    struct Case {
        const char *name;
        double fill;
        bool select, validOnly;
        std::string body;
    };
    // A missing value matters only when it is needed. With fixed colour 4, sample 1 is drawn
    // unless validOnly is set. With fill -2 the colour comes from the value, so sample 1 drops out
    // even without validOnly, and a colour line precedes each of the remaining dots. Fill -1
    // leaves the group without dots.
    const Case cases[] = {
        {"all unflagged", 4, false, false, "100 200 d\n200 300 d\n500 100 d\n"},
        {"valid only", 4, false, true, "100 200 d\n500 100 d\n"},
        {"flagged", 4, true, false, "400 500 d\n"},
        {"by value", -2, false, false, byValue5 + "100 200 d\n" + byValue3 + "500 100 d\n"},
        {"no fill", -1, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w->drawDataMarks(nullptr, writer, 6, s.x, s.y, s.values, s.flags, 1.0, c.fill, 0,
                             c.select, c.validOnly, nullptr, false);
        });
        // The frame around the dots is written in every case, even with no fill, and starts with
        // the colour line for the raw fill argument, be it -1 or -2. The dot procedure holds the
        // size once for the whole group: size 1.0 times 1.15 gives 1.150.
        EXPECT_EQ(ps.toStdString(),
                  "%<DataMarks>\ngsave\n" + colorLine(*w, c.fill) +
                      "/d { 1.150 dotr } bind def /fill? true def 0.01 smul setlinewidth\n" +
                      c.body + "0 setgray thin_line /fill? false def\ngrestore\n%</DataMarks>\n\n");
    }
}

// The clip argument of drawDataMarks decides alone whether these marks are clipped, whatever the
// window's clippedToFrame says. All four combinations run, so neither switch can stand in for the
// other, and the window's setting must read the same after the call.
TEST(WindowCurves, DataMarksClipByTheirOwnSwitchAndRestoreTheWindows)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    MarkSamples s;
    for (bool windowClipped : {false, true})
        for (bool clip : {false, true}) {
            SCOPED_TRACE(testing::Message() << "window " << windowClipped << " clip " << clip);
            w->clippedToFrame = windowClipped;
            QList<QByteArray> clips;
            const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
                QPainter painter(&device);
                w->drawDataMarks(&painter, writer, 6, s.x, s.y, s.values, s.flags, 1.0, 4, 0,
                                 false, false, nullptr, clip);
            });
            // Called only to collect the clip blocks; the stripped text itself is not needed.
            withoutClipPaths(ps, &clips);
            EXPECT_EQ(clips.size(), clip ? 1 : 0);
            if (clip) {
                EXPECT_TRUE(ps.startsWith("%<DataMarks>\ngsave\n%<ClipPath>\n"));
            }
            EXPECT_EQ(w->clippedToFrame, windowClipped);
        }
}

// The non-white pixels of an image.
QRect inkedBox(const QImage &image, int *inked)
{
    // Starts as a null rectangle, which the union with the first inked pixel replaces. An image
    // that is all white gives a null box and a count of 0.
    QRect box;
    *inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                box |= QRect(x, y, 1, 1);
                ++*inked;
            }
    return box;
}

TEST(WindowCurves, DataMarkDotsArePixelsSquaresAndCircles)
{
    // RGB32 pixels read back fully opaque, so they can be compared directly with qRgb values.
    QImage image(800, 600, QImage::Format_RGB32);
    auto w = makeWindow(&image);
    double x[1] = {5}, y[1] = {4}, values[1] = {5};
    const QPoint centre(w->toPixelX(5), w->toPixelY(4));
    // The dot diameter in pixels, truncated from 0.08 cm per size unit.
    const auto sizeFor = [&](int pixels) { return (pixels + 0.5) / (0.08 * w->xPixelsPerCm); };
    enum Shape { Pixel, Square, Circle };
    // Diameters 1 to 4 straddle both changes of shape: a single pixel at 1, filled squares at 2
    // and 3, circles from 4 on. Diameter 9 stands for the larger circles.
    struct Case {
        int diameter;
        Shape shape;
    };
    for (const Case c : {Case{1, Pixel}, Case{2, Square}, Case{3, Square}, Case{4, Circle},
                         Case{9, Circle}}) {
        SCOPED_TRACE(testing::Message() << "diameter " << c.diameter);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // The extra half pixel in sizeFor keeps rounding from tipping the truncation to the
            // next lower diameter. For 3 the size works out to 3.5 pixels, which is cut to 3;
            // without the half, 2.999 would become 2 and still look like a square.
            w->drawDataMarks(&painter, nullptr, 1, x, y, values, nullptr, sizeFor(c.diameter), 4,
                             -1, false, false, nullptr, true);
        }
        int inked = 0;
        const QRect box = inkedBox(image, &inked);
        // Checked fatally, since the colour and shape checks that follow make sense only if the
        // dot covers its own position.
        ASSERT_TRUE(box.contains(centre));
        EXPECT_EQ(image.pixelColor(centre), w->palette.colorAt(4));
        switch (c.shape) {
        case Pixel:
            EXPECT_EQ(inked, 1);
            break;
        case Square:
            // The outline in the fill colour adds one pixel row and column.
            EXPECT_EQ(box.width(), c.diameter + 1);
            EXPECT_EQ(box.height(), c.diameter + 1);
            // A full count means the square has no holes: diameter 2 gives a box of 3 by 3 and 9
            // inked pixels.
            EXPECT_EQ(inked, box.width() * box.height());
            break;
        case Circle:
            // The rasterised circle may differ by a pixel from the nominal width. What tells it
            // from a square is the white corner of its box and a count below the full area.
            EXPECT_LE(std::abs(box.width() - (c.diameter + 1)), 1);
            EXPECT_EQ(image.pixel(box.topLeft()), qRgb(255, 255, 255));
            EXPECT_LT(inked, box.width() * box.height());
            break;
        }
    }
}

TEST(WindowCurves, DataMarksByValuePaintEachValidPointInItsColour)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    auto w = makeWindow(&image);
    MarkSamples s;
    {
        QPainter painter(&image);
        w->drawDataMarks(&painter, nullptr, 6, s.x, s.y, s.values, s.flags, 3.0, -2, -1, false,
                         false, nullptr, true);
    }
    // Samples the centre of a mark. Size 3.0 makes the dots wide enough for the centre to lie well
    // inside the fill.
    const auto at = [&](int i) { return image.pixelColor(w->toPixelX(s.x[i]), w->toPixelY(s.y[i])); };
    for (int i : {0, 5}) {
        // This index is not cut to a whole number, unlike the one in the PostScript test. The
        // tolerance of 3, summed over the three channels, absorbs such a small step in colour.
        const QColor want = w->palette.colorAt(w->palette.valueToIndex(s.values[i]));
        EXPECT_LE(std::abs(at(i).red() - want.red()) + std::abs(at(i).green() - want.green()) +
                      std::abs(at(i).blue() - want.blue()),
                  3)
            << i;
    }
    // No value, flagged: nothing.
    EXPECT_EQ(at(1), QColor(Qt::white));
    // Sample 4 has a valid value of 2 and lies on the plot, so only its flag keeps this pixel
    // white.
    EXPECT_EQ(at(4), QColor(Qt::white));
    // The copy shares its pixels with image until something paints there, at which point Qt
    // separates the two. It therefore keeps the state before the second call.
    const QImage before = image;

    // "No fill" paints nothing at all.
    {
        QPainter painter(&image);
        w->drawDataMarks(&painter, nullptr, 6, s.x, s.y, s.values, s.flags, 3.0, -1, 0, false,
                         false, nullptr, true);
    }
    EXPECT_EQ(image, before);
}

// ---- Numbers and sized dots --------------------------------------------

TEST(WindowCurves, DataNumbersWriteTheValidValuesOnThePlot)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    // Sample 2 has a valid value but lies off the axis at x 12. Sample 1 has no value and sample 3
    // is flagged, which leaves samples 0 and 4 for the normal run.
    double x[5] = {1, 2, 12, 4, 5};
    double y[5] = {2, 3, 3, 5, 6};
    // With one decimal 1.26 is rounded to 1.3, and -0.04 becomes -0.0. The sign survives the
    // rounding, and the test holds that format in place.
    double values[5] = {1.26, Missing, 4, 2.5, -0.04};
    bool flags[5] = {false, false, false, true, false};
    // Colour 3 is fixed, while -2 takes the colour from each value. The numbers written must be
    // the same in both runs.
    for (double color : {3.0, -2.0}) {
        SCOPED_TRACE(color);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w->drawDataNumbers(nullptr, writer, 5, x, y, values, flags, 10, color, 1, false,
                               nullptr);
        });
        // The expected text comes from drawText with the same position, size and colour.
        // drawDataNumbers is thereby held to formatting and selecting, with nothing of its own
        // written between the labels.
        const QByteArray texts = capturePostScript([&](RPostScriptWriter *writer) {
            const auto text = [&](const char *t, int i) {
                w->drawText(nullptr, writer, QString::fromLatin1(t), x[i], y[i], 0, 10, 0,
                            color == -2 ? w->palette.valueToIndex(values[i]) : color, -1, -1, -1,
                            0);
            };
            text("1.3", 0);
            text("-0.0", 4);
        });
        EXPECT_EQ(ps.toStdString(),
                  "%<DataNumbers>\ngsave\n" + texts.toStdString() + "grestore\n%</DataNumbers>\n\n");
        EXPECT_EQ(count(ps, "rotatedText"), 2);
        EXPECT_NE(ps.indexOf("(1.3)\n0 100 200 rotatedText"), -1) << ps.toStdString();
    }
    // Selecting the flagged points reverses the choice: only sample 3 is written. With two
    // decimals its value 2.5 is padded to 2.50.
    const QByteArray flagged = capturePostScript([&](RPostScriptWriter *writer) {
        w->drawDataNumbers(nullptr, writer, 5, x, y, values, flags, 10, 3, 2, true, nullptr);
    });
    EXPECT_NE(flagged.indexOf("(2.50)\n0 400 500 rotatedText"), -1) << flagged.toStdString();
    EXPECT_EQ(count(flagged, "rotatedText"), 1);
}

TEST(WindowCurves, SizedDotsGrowWithTheRootOfTheValue)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    // The range end of 4 is the reference for full size. Value 4 gives the root of 4/4, which is
    // 1, and value 1 gives the root of 1/4, which is 0.5. With size 2.0 and the factor 1.15 the
    // dots become 2.3 and 1.15, so a dot's area is in proportion to its value.
    w->palette.setValueRange(0, 4);
    // Full size at the range end, half size at a quarter; zero, negative,
    // missing and off-plot values are left out.
    double x[6] = {1, 2, 3, 4, 5, 12};
    double y[6] = {2, 3, 3, 4, 5, 1};
    double values[6] = {4, 1, 0, -1, Missing, 4};
    const std::string fill = colorLine(*w, 4), line = colorLine(*w, 0);
    const std::string body1 = "/fill? true def\n100 200 2.3 dotr\n";
    const std::string body2 = "/fill? true def\n200 300 1.15 dotr\n";
    const std::string outline1 = "/fill? false def\n100 200 2.3 dotr\n";
    const std::string outline2 = "/fill? false def\n200 300 1.15 dotr\n";
    struct Case {
        int width;
        double fill, line;
        std::string expected;
    };
    // Each dot is filled and outlined before the next one starts, so overlapping dots stack as
    // whole discs. Width -1 suppresses the outline even with a line colour given, fill -1 leaves
    // only outlines, and line -1 leaves only fills. The width line is written in every case, as a
    // plain 0 for width -1.
    const Case cases[] = {
        {1, 4, 0, "thin_line\n" + fill + body1 + line + outline1 + fill + body2 + line + outline2},
        {-1, 4, 0, "0 setlinewidth\n" + fill + body1 + fill + body2},
        {0, -1, 0, "very_thin_line\n" + line + outline1 + line + outline2},
        {0, 4, -1, "very_thin_line\n" + fill + body1 + fill + body2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " fill " << c.fill);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w->drawSizedDots(nullptr, writer, 6, x, y, values, nullptr, 2.0, c.fill, c.line,
                             c.width, false, nullptr);
        });
        EXPECT_EQ(ps.toStdString(),
                  "%<DataSizedDots>\ngsave\n" + c.expected + "grestore\n%</DataSizedDots>\n\n");
    }

    // On the screen the quarter value gets half the diameter.
    {
        QPainter painter(&device);
        w->drawSizedDots(&painter, nullptr, 6, x, y, values, nullptr, 40.0, 4, 0, 0, false,
                         nullptr);
    }
    const QVector<Primitive> dots = ofKind(device.primitives(), Primitive::Ellipse);
    ASSERT_EQ(dots.size(), 2);
    // The same conversion as for data marks, 0.08 cm per size unit cut to whole pixels. Size 40
    // gives 3.2 cm, large enough for half the diameter to be measured to within a pixel.
    const double full = std::trunc(0.08 * 40 * w->xPixelsPerCm);
    EXPECT_EQ(dots[0].rect.width(), full);
    EXPECT_NEAR(dots[1].rect.width(), full / 2, 1);
    EXPECT_EQ(dots[0].rect.center().toPoint(), QPoint(w->toPixelX(1), w->toPixelY(2)));
}

// With a range of -4 to 0 the upper end is 0 and there is nothing to divide the value by. The
// value 3 is positive and on the plot, so only the range can be the reason for drawing nothing.
// Both outputs are checked in one call, and the PostScript group with its line width is still
// written.
TEST(WindowCurves, SizedDotsWithoutAPaletteScaleDrawNothing)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    w->palette.setValueRange(-4, 0);
    double x[1] = {1}, y[1] = {2}, values[1] = {3};
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        QPainter painter(&device);
        w->drawSizedDots(&painter, writer, 1, x, y, values, nullptr, 2.0, 4, 0, 0, false,
                         nullptr);
    });
    EXPECT_EQ(ps.toStdString(),
              "%<DataSizedDots>\ngsave\nvery_thin_line\ngrestore\n%</DataSizedDots>\n\n");
    EXPECT_TRUE(ofKind(device.primitives(), Primitive::Ellipse).isEmpty());
}

// ---- Vectors -----------------------------------------------------------

QList<QByteArray> arrowLines(const QByteArray &ps)
{
    // The leading space in the suffix picks out lines on which arrow is the closing operator with
    // operands before it. The group markers also contain the word but do not match.
    QList<QByteArray> out;
    for (const QByteArray &line : ps.split('\n'))
        if (line.endsWith(" arrow"))
            out << line;
    return out;
}

TEST(WindowCurves, VectorsAreOneArrowGroupEach)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    double x[6] = {1, 2, 3, 12, 4, 6};
    double y[6] = {2, 2, 2, 2, 2, 3};
    // Only sample 4 lacks a value. It is drawn with a fixed colour and dropped when the colour
    // comes from the value.
    double values[6] = {1, 1, 1, 1, Missing, 1};
    // Samples 0, 2 and 4 pass in the plain run. Sample 1 has a missing component, sample 3 is off
    // the plot at x 12, and sample 5 is flagged. Sample 2 has both components 0.
    const float u[6] = {3, MissingF, 0, 1, -4, 0};
    const float v[6] = {4, 1, 0, 1, 0, 2};
    bool flags[6] = {false, false, false, false, false, true};
    struct Case {
        const char *name;
        double scale, color;
        bool select;
        int groups;
        QList<QByteArray> arrows;
    };
    // An arrow line holds length, angle in degrees and position. The vector (3, 4) has length 5
    // and the angle atan2(4, 3), or 53.1301 degrees. The scale divides the length, so scale 2
    // gives 2.5, and the angle stays the same. The group count goes from 3 to 2 by value because
    // sample 4 drops out.
    const Case cases[] = {
        // The vector of length 0 still opens its group, but draws no arrow.
        {"scale 1", 1, 4, false, 3, {"5 53.1301 100 200 arrow", "4 180 400 200 arrow"}},
        {"scale 2", 2, 4, false, 3, {"2.5 53.1301 100 200 arrow", "2 180 400 200 arrow"}},
        {"by value", 1, -2, false, 2, {"5 53.1301 100 200 arrow"}},
        {"flagged", 1, 4, true, 1, {"2 90 600 300 arrow"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w->drawVectors(nullptr, writer, 6, x, y, values, flags, u, v, c.scale, c.color, 1, 0,
                           c.select, nullptr);
        });
        EXPECT_EQ(count(ps, "%<Arrows>"), c.groups);
        EXPECT_EQ(arrowLines(ps), c.arrows) << ps.toStdString();
    }
}

// A map whose projection is the linear map (lon, lat) -> (a lon + b lat,
// c lon + d lat).
class LinearMap : public RGeographicMap
{
public:
    // The four coefficients must give a determinant other than 0, because unproject divides by it.
    // The two maps built below have determinants 2 and 1.
    LinearMap(double a, double b, double c, double d)
        : RGeographicMap(0, 10, 0, 8), m_a(a), m_b(b), m_c(c), m_d(d)
    {
    }
    // Converts in place and leaves both coordinates untouched when it returns false for a missing
    // one. Overriding hides the base class overloads of the same name, which is why the using
    // declarations at the end of the public part bring them back.
    bool project(double &x, double &y) const override
    {
        if (x == Missing || y == Missing)
            return false;
        // The longitude is saved first, because x is overwritten before y is computed from it.
        const double lon = x;
        x = m_a * lon + m_b * y;
        y = m_c * lon + m_d * y;
        return true;
    }
    bool unproject(double &x, double &y) const override
    {
        if (x == Missing || y == Missing)
            return false;
        // Inverts the 2 by 2 matrix by Cramer's rule. As in project, the incoming x is kept in a
        // local because both results need it.
        const double det = m_a * m_d - m_b * m_c;
        const double u = x;
        x = (m_d * u - m_b * y) / det;
        y = (m_a * y - m_c * u) / det;
        return true;
    }
    using RGeographicMap::project;
    using RGeographicMap::unproject;

private:
    double m_a, m_b, m_c, m_d;
};

TEST(WindowCurves, VectorsOnAMapFollowItsParallelsAndMeridians)
{
    RecordingDevice device(800, 800);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    // Turned by 45 degrees: parallels rise to the right. Sheared: the
    // meridians stay upright, a degree of longitude is longer than one of
    // latitude, and the eastward step is shortened to match.
    LinearMap turned(1, -1, 1, 1), sheared(1, 0, 1, 1);
    struct Case {
        const char *name;
        LinearMap *map;
        float u, v;
        double angle;
    };
    // For the turned map a step east becomes (1, 1), or 45 degrees, and a step north (-1, 1), or
    // 135. For the sheared map east is (1, 1) with length 1.414 and north is (0, 1). East is first
    // shortened to length 1, so equal components point midway between 45 and 90 degrees, at 67.5.
    // Without the shortening the angle would be atan2(2, 1), or 63.4.
    const Case cases[] = {
        {"turned east", &turned, 1, 0, 45},
        {"turned north", &turned, 0, 1, 135},
        {"turned west", &turned, -1, 0, 225},
        {"sheared north", &sheared, 0, 1, 90},
        {"sheared north-east", &sheared, 1, 1, 67.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RWindow w(nullptr, c.map, 9.0, 2.0, 9.0, 2.0, &device);
        double x[1] = {4}, y[1] = {4}, values[1] = {1};
        // drawVectors takes positions in projected coordinates, so the point at 4 degrees east and
        // north is converted first. It lands at (0, 8) on the turned map and at (4, 8) on the
        // sheared one.
        c.map->project(x[0], y[0]);
        // An off-plot point would give no arrow at all, so a poor choice of position stops here
        // and not at the arrow count.
        ASSERT_TRUE(w.isInsidePlot(x[0], y[0]));
        const float u[1] = {c.u}, v[1] = {c.v};
        const QList<QByteArray> arrows = arrowLines(capturePostScript([&](RPostScriptWriter *writer) {
            w.drawVectors(nullptr, writer, 1, x, y, values, nullptr, u, v, 0.5, 0, 0, 0, false,
                          nullptr);
        }));
        ASSERT_EQ(arrows.size(), 1);
        const QList<QByteArray> f = arrows[0].split(' ');
        // Scale 0.5 doubles the length. The direction follows the map, but the length comes from u
        // and v alone: (1, 1) gives 2.828 on the sheared map too.
        EXPECT_NEAR(f[0].toDouble(), 2 * std::hypot(c.u, c.v), 1e-4);
        EXPECT_NEAR(f[1].toDouble(), c.angle, 1e-3);
    }
}

// ---- Progress ------------------------------------------------------------

struct ProgressLog {
    // Counters filled by the callback, which sorts the reports of one RProgress into begins, steps
    // and ends.
    int begins = 0, steps = 0, ends = 0;
    int cancelAtStep = 0; // 0: never
    RProgress progress;
    ProgressLog()
    {
        // The callback holds the address of this object, so a log must stay where it was
        // constructed. The tests use it as a local variable and pass only a pointer to its
        // progress member.
        progress.setCallback([this](double percent, int task, int, bool checkAbort) {
            // Reports that ask about aborting count as steps, and returning true cancels the run.
            // The counter is raised before the comparison, so it is at least 1 there and a
            // cancelAtStep of 0 cannot match.
            if (checkAbort) {
                ++steps;
                return steps == cancelAtStep;
            }
            // A percentage above 100 marks the end of a level. A begin is counted only for task 12
            // before the first step and only once, so begins can be 0 or 1 but not more.
            if (percent > 100)
                ++ends;
            else if (task == 12 && steps == 0 && begins == 0)
                ++begins;
            return false;
        });
    }
};

TEST(WindowCurves, LongRunsReportEveryHundredThousandPointsAndStopWhenCancelled)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    w->palette.setValueRange(0, 1);
    // Two and a half times the reporting interval: step points fall at 0, 100000 and 200000, with
    // a remainder after the last.
    const int n = 250000;
    std::vector<double> x(n), y(n), values(n, 1.0);
    std::vector<float> u(n, 1.0f), v(n, 0.0f);
    // x runs from 0.5 to just under 9.5 and y is 4, so every point is on the plot. With all values
    // at 1, the palette's range end, no routine has a reason to skip one, and the drawn count
    // equals the number of points processed.
    for (int i = 0; i < n; ++i) {
        x[i] = 0.5 + 9.0 * i / n;
        y[i] = 4;
    }
    // Each routine with what one drawn point writes.
    struct Routine {
        const char *name;
        const char *perPoint;
        std::function<void(RPostScriptWriter *, int, RProgress *)> draw;
    };
    const std::vector<Routine> routines = {
        {"marks", " d\n",
         [&](RPostScriptWriter *wr, int m, RProgress *p) {
             w->drawDataMarks(nullptr, wr, m, x.data(), y.data(), values.data(), nullptr, 1, 4, 0,
                              false, false, p, false);
         }},
        {"sized dots", " dotr\n",
         [&](RPostScriptWriter *wr, int m, RProgress *p) {
             w->drawSizedDots(nullptr, wr, m, x.data(), y.data(), values.data(), nullptr, 1, 4,
                              0, -1, false, p);
         }},
        {"numbers", " rotatedText\n",
         [&](RPostScriptWriter *wr, int m, RProgress *p) {
             w->drawDataNumbers(nullptr, wr, m, x.data(), y.data(), values.data(), nullptr, 8, 0,
                                0, false, p);
         }},
        {"vectors", " arrow\n",
         [&](RPostScriptWriter *wr, int m, RProgress *p) {
             w->drawVectors(nullptr, wr, m, x.data(), y.data(), values.data(), nullptr, u.data(),
                            v.data(), 1, 0, 0, 0, false, p);
         }},
    };
    for (const Routine &r : routines) {
        SCOPED_TRACE(r.name);
        // Cancelled at the second step, the one at point 100000: the points
        // before it are drawn, the group is closed, the level ended.
        ProgressLog log;
        // The first step comes at point 0 and the second at point 100000, before that point is
        // drawn. Points 0 to 99999 are therefore complete, which is the 100000 counted below.
        log.cancelAtStep = 2;
        const QByteArray ps = capturePostScript(
            [&](RPostScriptWriter *writer) { r.draw(writer, n, &log.progress); });
        EXPECT_EQ(count(ps, r.perPoint), 100000);
        // The closing marker is chosen by the first letter of the routine's name: v, m and s have
        // their own, anything else means numbers. A routine added to the table needs a distinct
        // first letter and a branch here.
        EXPECT_TRUE(ps.endsWith("grestore\n%</" + QByteArray(r.name[0] == 'v' ? "Arrows" : r.name[0] == 'm' ? "DataMarks" : r.name[0] == 's' ? "DataSizedDots" : "DataNumbers") + ">\n\n"));
        EXPECT_EQ(log.begins, 1);
        EXPECT_EQ(log.steps, 2);
        EXPECT_EQ(log.ends, 1);
        // A depth of 0 shows that the cancelled run left no level open, so the same RProgress
        // could start another run.
        EXPECT_EQ(log.progress.depth(), 0);
    }

    // Not cancelled: a level of two steps, stepped at 0 and 100000 (the
    // step at 200000 finds the level done), every point drawn.
    ProgressLog full;
    const QByteArray ps = capturePostScript(
        [&](RPostScriptWriter *writer) { routines[0].draw(writer, n, &full.progress); });
    EXPECT_EQ(count(ps, " d\n"), n);
    EXPECT_EQ(full.begins, 1);
    EXPECT_EQ(full.steps, 2);
    EXPECT_EQ(full.ends, 1);

    // 100000 points or fewer open no level.
    ProgressLog quiet;
    // Cancelling at the first step would cut the drawing short if a level were opened. That all
    // 100000 points appear shows the limit is inclusive and that no callback was made.
    quiet.cancelAtStep = 1;
    const QByteArray small = capturePostScript(
        [&](RPostScriptWriter *writer) { routines[0].draw(writer, 100000, &quiet.progress); });
    EXPECT_EQ(count(small, " d\n"), 100000);
    EXPECT_EQ(quiet.begins + quiet.steps + quiet.ends, 0);
}

// ---- Error bars ----------------------------------------------------------

TEST(WindowCurves, ErrorBarsArePaintedOnlyForPresentPointsAndErrors)
{
    RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    // Point 2 has no x but carries valid errors, so its missing position alone must suppress both
    // bars.
    double x[3] = {1, 2, Missing};
    double y[3] = {2, 3, 4};
    // Point 1 lacks only its x error and keeps its vertical bar. That makes two lines for point 0,
    // one for point 1 and none for point 2.
    const float xError[3] = {0.5f, MissingF, 1};
    const float yError[3] = {1, 0.25f, 1};
    // A writer is passed along with the painter to show that error bars go to the painter only:
    // the captured PostScript must stay empty, without even a group marker.
    const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
        QPainter painter(&device);
        w->drawErrorBars(&painter, writer, 3, x, y, xError, yError, 4, 2, 1);
    });
    EXPECT_TRUE(ps.isEmpty()) << ps.toStdString();
    const QVector<Primitive> lines = ofKind(device.primitives(), Primitive::Line);
    ASSERT_EQ(lines.size(), 3);
    const auto px = [&](double u, double v) { return QPointF(w->toPixelX(u), w->toPixelY(v)); };
    // For each point the horizontal bar comes before the vertical one. Point 0 at (1, 2) with
    // errors 0.5 and 1 runs from 0.5 to 1.5 and from 1 to 3. The errors used are exact in float,
    // so no rounding enters the end points.
    EXPECT_EQ(lines[0].points, QPolygonF() << px(0.5, 2) << px(1.5, 2));
    EXPECT_EQ(lines[1].points, QPolygonF() << px(1, 1) << px(1, 3));
    EXPECT_EQ(lines[2].points, QPolygonF() << px(2, 2.75) << px(2, 3.25));
    for (const Primitive &p : lines) {
        EXPECT_EQ(p.pen.color(), w->palette.colorAt(4));
        EXPECT_EQ(p.pen.width(), w->penWidthPixels(2));
        EXPECT_EQ(p.pen.style(), Qt::DashLine);
        EXPECT_EQ(p.pen.capStyle(), Qt::RoundCap);
    }

    // One point, or no error arrays: nothing.
    device.primitives().clear();
    {
        QPainter painter(&device);
        // The count of 1 draws nothing although point 0 has valid errors. The second call has
        // three points but null error arrays, which must be accepted.
        w->drawErrorBars(&painter, nullptr, 1, x, y, xError, yError, 4, 2, 1);
        w->drawErrorBars(&painter, nullptr, 3, x, y, nullptr, nullptr, 4, 2, 1);
    }
    EXPECT_TRUE(device.primitives().isEmpty());
}

// ---- Map labels ------------------------------------------------------------

// Mirrors the longitudes inside an unmirrored frame, so that parallels run
// from right to left on the page, as on the far side of a pole.
class MirroredMap : public RGeographicMap
{
public:
    MirroredMap() : RGeographicMap(0, 10, 0, 8) {}
    // Reports the range in ascending order while project runs x backwards. The contradiction is
    // intended: had the range been mirrored too, the frame would turn with the map and the
    // parallels would again run left to right.
    bool projectedRange(double *x0, double *x1, double *y0, double *y1) const override
    {
        *x0 = 0;
        *x1 = 10;
        *y0 = 0;
        *y1 = 8;
        return true;
    }
    bool project(double &x, double &y) const override
    {
        if (x == Missing || y == Missing)
            return false;
        x = 10 - x;
        return true;
    }
    // The mirror is its own inverse, since 10 - (10 - x) is x. Calling project also gives the same
    // refusal of missing coordinates.
    bool unproject(double &x, double &y) const override { return project(x, y); }
    using RGeographicMap::project;
    using RGeographicMap::unproject;
};

// The parts of one label read back from PostScript: the anchor code, the text still in its escaped
// form, the angle in degrees, and the anchor position in hundredths of a centimetre.
struct LabelLines {
    int code;
    QByteArray text;
    double angle;
    int x, y;
};

// The label lines after the colour line.
bool parseLabel(const QByteArray &ps, LabelLines *out)
{
    // Relies on the fixed order of the lines: colour, anchor code with font, text, position. The
    // text is taken by length, dropping the 8 characters of the opening and the last 6. On failure
    // out may already hold a code and text, so callers use it only after a true result.
    const QList<QByteArray> lines = ps.split('\n');
    if (lines.size() < 4 || !lines[1].startsWith("/lorg ") || !lines[2].startsWith("/labl [("))
        return false;
    out->code = lines[1].split(' ')[1].toInt();
    out->text = lines[2].mid(8, lines[2].size() - 8 - 6);
    const QList<QByteArray> f = lines[3].split(' ');
    if (f.size() != 5 || f[4] != "rotlabl")
        return false;
    out->angle = f[0].toDouble();
    out->x = f[2].toInt();
    out->y = f[3].toInt();
    return true;
}

TEST(WindowCurves, LatitudeLabelsStandOffTheFrameAndNeverUpsideDown)
{
    RecordingDevice device(800, 600);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RGeographicMap plain(0, 10, 0, 8);
    MirroredMap mirrored;
    RWindow straight(nullptr, &plain, 10.0, 2.0, 8.0, 2.0, &device);
    RWindow turned(nullptr, &mirrored, 10.0, 2.0, 8.0, 2.0, &device);
    ASSERT_TRUE(straight.geographicMap() && turned.geographicMap());
    // The offset: a quarter more than 0.0585 cm (0.00325 of 18 cm).
    const double d = std::trunc(straight.xPixelsPerCm * 0.0585 * 1.25);
    // The distance is cut to whole pixels first and then converted back to page hundredths, so the
    // expected value carries the same pixel rounding as the label.
    const int offset = int(d / straight.xPixelsPerCm * 100);
    // With an offset of 0 the cases that shift left, shift right or stay put would expect the same
    // position and prove nothing.
    ASSERT_GT(offset, 0);

    struct Case {
        const char *name;
        RWindow *window;
        int code, wantCode;
        double wantAngle;
        int wantX; // before the offset: lon 0 on the page
        int shift; // the anchor's move along x, in units of offset
    };
    // On the mirrored map code 7 becomes 8 and the other way round, and the shift changes sign
    // with it, so the text stays on the same side of its anchor along the parallel. Longitude 0
    // projects to x 10, hence 1000 on the page. The angle is compared as written, so the full turn
    // shows up as 360 and not as 0.
    const Case cases[] = {
        {"right-centre", &straight, 7, 7, 0, 0, -1},
        {"left-centre", &straight, 8, 8, 0, 0, 1},
        {"centred keeps the anchor", &straight, 0, 0, 0, 0, 0},
        // Mirrored: the text is turned round and swaps its side; lon 0 is
        // now at the right edge.
        {"mirrored right-centre", &turned, 7, 8, 360, 1000, 1},
        {"mirrored left-centre", &turned, 8, 7, 360, 1000, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RWindow &w = *c.window;
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w.drawLatitudeLabel(nullptr, writer, 0, 4, c.code, 4, 12);
        });
        LabelLines label;
        ASSERT_TRUE(parseLabel(ps, &label)) << ps.toStdString();
        EXPECT_TRUE(ps.startsWith(QByteArray::fromStdString(colorLine(w, 4))));
        EXPECT_TRUE(ps.contains("/lorg " + QByteArray::number(c.wantCode) + " def 12 SetMyFont\n"))
            << ps.toStdString();
        // The text is checked twice: against latitudeLabel, to show that the shared formatter is
        // used, and against a literal, to fix the result. In the literal the special character is
        // a backslash with three octal digits, as the PostScript string holds it.
        EXPECT_EQ(label.text, latitudeLabel(4, true, 3).toLatin1());
        EXPECT_EQ(label.text, QByteArray("4\\312N"));
        EXPECT_DOUBLE_EQ(label.angle, c.wantAngle);
        EXPECT_NEAR(label.x, c.wantX + c.shift * offset, 1);
        EXPECT_EQ(label.y, 400);
    }

    // Size 0 takes the window's label size; windows that are not maps draw
    // no labels.
    const QByteArray own = capturePostScript([&](RPostScriptWriter *writer) {
        straight.drawLatitudeLabel(nullptr, writer, 0, 4, 7, 4, 0);
    });
    // The font size stands between the anchor code and SetMyFont, so this text shows which size
    // was used without parsing the label.
    EXPECT_TRUE(own.contains(" def " + QByteArray::number(straight.fontSize()) + " SetMyFont\n"))
        << own.toStdString();
    // A window built from plain axes has no map. Both label routines must return before writing
    // anything, the colour line included.
    auto flat = makeWindow(&device);
    const QByteArray none = capturePostScript([&](RPostScriptWriter *writer) {
        QPainter painter(&device);
        flat->drawLatitudeLabel(&painter, writer, 0, 4, 7, 4, 12);
        flat->drawLongitudeLabel(&painter, writer, 5, 0, 1, 4, 12);
    });
    EXPECT_TRUE(none.isEmpty());
}

// Longitude labels hang above or below their anchor, so the offset goes into y and x stays exactly
// on the meridian.
TEST(WindowCurves, LongitudeLabelsMoveAcrossTheirDirection)
{
    RecordingDevice device(800, 600);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RGeographicMap plain(0, 360, -80, 80);
    RWindow w(nullptr, &plain, 18.0, 2.0, 8.0, 2.0, &device);
    const double d = std::trunc(w.xPixelsPerCm * 0.0845 * 1.25);
    // Pixel rows count downwards while latitude grows upwards, so the scale is negative. The minus
    // sign turns it into a positive number of degrees per pixel.
    const double unitsPerPixel = -1 / w.yPixelsPerUnit;
    for (int code : {1, 2, 0}) {
        SCOPED_TRACE(code);
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w.drawLongitudeLabel(nullptr, writer, 200, 0, code, 0, 9);
        });
        LabelLines label;
        ASSERT_TRUE(parseLabel(ps, &label)) << ps.toStdString();
        EXPECT_EQ(label.code, code);
        // Wrapped into -180..180.
        EXPECT_EQ(label.text, QByteArray("160\\312W"));
        EXPECT_DOUBLE_EQ(label.angle, 0);
        // Only the text is wrapped: 200 less 360 is -160, shown as 160 west. The position still
        // uses 200, which lies inside this map's range of 0 to 360, while -160 would not.
        EXPECT_EQ(label.x, w.toPsX(200));
        // Code 1 moves the anchor down by the offset, code 2 moves it up and code 0 leaves it on
        // the equator. The pixel offset is turned into degrees because toPsY expects axis units.
        const double lat = code == 1 ? -d * unitsPerPixel : code == 2 ? d * unitsPerPixel : 0;
        EXPECT_EQ(label.y, w.toPsY(lat));
    }
}

TEST(WindowCurves, LabelsArePaintedOnMaps)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RGeographicMap plain(0, 10, 0, 8);
    RWindow w(nullptr, &plain, 10.0, 2.0, 8.0, 2.0, &image);
    {
        QPainter painter(&image);
        w.drawLatitudeLabel(&painter, nullptr, 0, 4, 7, 0, 12);
    }
    int inked = 0;
    const QRect box = inkedBox(image, &inked);
    // A low bar that only shows text was painted, without depending on the font's exact shapes.
    EXPECT_GT(inked, 20);
    // Right-centre: the text ends left of the anchor, level with it.
    EXPECT_LT(box.right(), w.toPixelX(0));
    // The anchor's row must lie strictly inside the text's box, which is what level with it means
    // for glyphs of unknown height.
    EXPECT_TRUE(box.top() < w.toPixelY(4) && box.bottom() > w.toPixelY(4));
}

// ---- Page grid -------------------------------------------------------------

TEST(WindowCurves, PageGridHalfCentimetreLinesAndWholeCentimetreLabels)
{
    RecordingDevice device(800, 600);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RWindow canvas(nullptr, &device);
    // The layout size is set to the device's size, and the ruler window below is built from the
    // same 800 by 600, so both convert centimetres to pixels alike.
    canvas.layoutWidth = 800;
    canvas.layoutHeight = 600;
    const QSizeF page = RTextFont::instance().pageSize();
    {
        QPainter painter(&device);
        // Switched on deliberately, so that the check on the recorded lines shows that
        // drawPageGrid turns it off for them.
        painter.setRenderHint(QPainter::Antialiasing, true);
        canvas.drawPageGrid(&painter, 4);
    }
    RWindow ruler(nullptr, 800, 600);
    int horizontal = 0, vertical = 0;
    QPointF lastHorizontal;
    for (const Primitive &p : ofKind(device.primitives(), Primitive::Line)) {
        EXPECT_FALSE(p.antialiased);
        EXPECT_EQ(p.pen.color(), canvas.palette.colorAt(4));
        EXPECT_EQ(p.pen.capStyle(), Qt::SquareCap);
        EXPECT_EQ(p.pen.width(), 1);
        // A line is horizontal when both ends share a y, vertical when they share an x. A slanted
        // line would be counted in neither group.
        if (p.points[0].y() == p.points[1].y()) {
            ++horizontal;
            lastHorizontal = p.points[0];
        } else if (p.points[0].x() == p.points[1].x()) {
            ++vertical;
        }
    }
    // Lines stand every half centimetre, and the cut to an integer drops the part that does not
    // fit. A page 29.7 cm high would have 59 rows, the last at 29.5.
    const int rows = int(page.height() / 0.5), columns = int(page.width() / 0.5);
    EXPECT_EQ(horizontal, rows);
    EXPECT_EQ(vertical, columns);
    // Horizontal lines are drawn in rising order, so the last one recorded belongs to the highest
    // row.
    EXPECT_EQ(lastHorizontal.y(), ruler.toPixelY(0.5 * rows));
    // Each label sits on its white box.
    int boxes = 0;
    for (const Primitive &p : ofKind(device.primitives(), Primitive::Polygon))
        boxes += p.brush.color() == canvas.palette.colorAt(15);
    // One label per whole centimetre along each direction, hence half as many as lines or one less
    // than that rounded up. Polygons in another colour are not counted.
    EXPECT_EQ(boxes, int(page.height()) + int(page.width()));
}

TEST(WindowCurves, PageGridLabelsInterruptTheLinesAtThreeQuartersOfACentimetre)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RWindow canvas(nullptr, &image);
    canvas.layoutWidth = 800;
    canvas.layoutHeight = 600;
    {
        QPainter painter(&image);
        canvas.drawPageGrid(&painter, 4);
    }
    RWindow ruler(nullptr, 800, 600);
    const QColor grid = canvas.palette.colorAt(4);
    // The middle of the stretch that is not grid colour along a piece of a
    // grid line that one label crosses.
    const auto gapCentre = [&](bool alongRow, int fixed, int from, int to) {
        // Only the outermost pixels that differ from the grid colour count, so grid-coloured
        // pixels inside the label do not split the gap. The result is -1 when the line is
        // unbroken.
        int first = -1, last = -1;
        for (int k = from; k <= to; ++k) {
            const QColor c = alongRow ? image.pixelColor(k, fixed) : image.pixelColor(fixed, k);
            if (c != grid) {
                if (first < 0)
                    first = k;
                last = k;
            }
        }
        return first < 0 ? -1 : (first + last) / 2;
    };
    for (int cm : {1, 2, 5}) {
        SCOPED_TRACE(cm);
        EXPECT_NEAR(gapCentre(true, ruler.toPixelY(cm), ruler.toPixelX(0), ruler.toPixelX(1.4)),
                    ruler.toPixelX(0.75), 2);
        // The row of 0 cm can fall just below the last image row, so it is limited to the image
        // before pixels are read. The stretch ends at 1.4 cm, which leaves the label at 0.75 cm
        // well inside.
        const int bottom = std::min(ruler.toPixelY(0), image.height() - 1);
        const int top = ruler.toPixelY(1.4);
        EXPECT_NEAR(gapCentre(false, ruler.toPixelX(cm), top, bottom), ruler.toPixelY(0.75), 2);
    }
    // A half centimetre row carries no label, so the line must be unbroken here. Without this
    // check a missing grid would also look like a gap.
    EXPECT_EQ(image.pixelColor(ruler.toPixelX(0.25), ruler.toPixelY(0.5)), grid);
}

// ---- The layers together ---------------------------------------------------

TEST(WindowCurves, LayersPicture)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    // The window fills most of the image.
    auto w = std::make_unique<RWindow>(nullptr, 0.0, 10.0, 27.0, 1.0, 0.0, 8.0, 19.0, 1.0, &image);
    w->palette.setValueRange(0, 10);
    // One painter stays open across all the layers, so later calls paint over earlier ones and any
    // pen, brush or clip left behind would show in the next layer.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // A dashed curve with squares, a gap at the missing fourth point.
    double cx[8] = {0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5};
    double cy[8] = {6, 7, 6.5, Missing, 7.5, 6.8, 7.2, 7.6};
    w->drawCurve(&painter, nullptr, cx, cy, 8, Missing, 1, 3, 40, 4, 3, 1);
    const float ye[8] = {0.3f, 0.2f, 0.4f, 0, 0.3f, 0.2f, 0.5f, 0.3f};
    w->drawErrorBars(&painter, nullptr, 8, cx, cy, nullptr, ye, 4, 1, 0);

    // Data marks coloured by value in a diagonal band.
    std::vector<double> mx, my, mv;
    // The marks climb from (0.5, 1) to (8.3, 4.12) and their values from 0 to 9.75, so the band
    // runs through almost the whole palette.
    for (int i = 0; i < 40; ++i) {
        mx.push_back(0.5 + 0.2 * i);
        my.push_back(1 + 0.08 * i);
        mv.push_back(i / 4.0);
    }
    w->drawDataMarks(&painter, nullptr, 40, mx.data(), my.data(), mv.data(), nullptr, 3, -2, -1,
                     false, false, nullptr, true);

    // Numbers and sized dots on a row.
    double nx[5] = {1, 3, 5, 7, 9}, ny[5] = {4.5, 4.5, 4.5, 4.5, 4.5};
    double nv[5] = {1.5, 3.25, 5, 7.75, 10};
    w->drawDataNumbers(&painter, nullptr, 5, nx, ny, nv, nullptr, 9, -2, 2, false, nullptr);
    double sy[5] = {3.2, 3.2, 3.2, 3.2, 3.2};
    w->drawSizedDots(&painter, nullptr, 5, nx, sy, nv, nullptr, 12, 100, 0, 1, false, nullptr);
    // The painter is ended before the image is saved and its pixels are read.
    painter.end();
    ASSERT_TRUE(image.save(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/window_curves.png")));

    // The dot at x 9 has the value 10, the range end, so it is the largest and its centre must
    // show the plain fill colour. The second check looks at a point of the curve.
    EXPECT_EQ(image.pixelColor(w->toPixelX(9), w->toPixelY(3.2)), w->palette.colorAt(100));
    EXPECT_NE(image.pixelColor(w->toPixelX(1.5), w->toPixelY(7)), QColor(Qt::white));
}

TEST(WindowCurves, PostScriptOfTheLayersRunsThroughTheProlog)
{
    // An empty result means that the interpreter is not on the search path. The test is then
    // skipped, not failed, since the other tests do not need it.
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        GTEST_SKIP() << "gs is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path is static and applies to all writers, so it is set before the writer opens its file
    // and set again once the file is finished.
    RPostScriptWriter::setPrologPath(QDir::cleanPath(
        testsupport::dataPath(QStringLiteral("../../data/postscript/Inkplot4.ps"))));
    const QString path = dir.filePath(QStringLiteral("layers.ps"));
    RPostScriptWriter writer;
    QRect box;
    // The corners are given directly because the top, 800, is greater than the bottom, 0: page
    // coordinates grow upwards.
    box.setCoords(0, 800, 600, 0);
    ASSERT_EQ(writer.open(path, true, box, 1.0, false), HUX::NoErr);

    QImage image(800, 600, QImage::Format_RGB32);
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RWindow w(nullptr, 0.0, 10.0, 10.0, 2.0, 0.0, 8.0, 8.0, 2.0, &image);
    w.palette.setValueRange(0, 10);
    // Each window announces itself to the writer before its first drawing. The map window further
    // down shares the page and makes the same call.
    ASSERT_EQ(w.beginPostScript(&writer), HUX::NoErr);
    w.clippedToFrame = true;
    double cx[5] = {0.5, 2, 3.5, 5, 6.5}, cy[5] = {6, 7, Missing, 6.5, 7.5};
    w.drawCurve(nullptr, &writer, cx, cy, 5, Missing, 1, 3, 40, 4, 3, 1);
    std::vector<double> mx, my, mv;
    for (int i = 0; i < 30; ++i) {
        mx.push_back(0.5 + 0.3 * i);
        my.push_back(1 + 0.1 * i);
        mv.push_back(i / 3.0);
    }
    w.drawDataMarks(nullptr, &writer, 30, mx.data(), my.data(), mv.data(), nullptr, 3, -2, -1,
                    false, false, nullptr, true);
    // Here the values serve as y as well. They reach 9.67 on an axis that ends at 8, so the last
    // few points are off the plot, and this run has its own clipping switched off.
    w.drawDataMarks(nullptr, &writer, 30, mx.data(), mv.data(), mv.data(), nullptr, 2, 60, -1,
                    false, false, nullptr, false);
    double nx[4] = {1, 3.5, 6, 8.5}, ny[4] = {4.5, 4.5, 4.5, 4.5}, sy[4] = {3.2, 3.2, 3.2, 3.2};
    double nv[4] = {2.5, 5, 7.5, 10};
    w.drawDataNumbers(nullptr, &writer, 4, nx, ny, nv, nullptr, 9, -2, 1, false, nullptr);
    w.drawSizedDots(nullptr, &writer, 4, nx, sy, nv, nullptr, 12, 100, 0, 1, false, nullptr);
    const float u[4] = {1, 0, -1, 1}, v[4] = {0, 1, 1, 1};
    double vy[4] = {2, 2, 2, 2};
    w.drawVectors(nullptr, &writer, 4, nx, vy, nv, nullptr, u, v, 1, -2, 2, 0, false, nullptr);

    RGeographicMap map(-20, 20, 40, 60);
    RWindow mapWindow(nullptr, &map, 8.0, 2.0, 4.0, 12.0, &image);
    ASSERT_EQ(mapWindow.beginPostScript(&writer), HUX::NoErr);
    mapWindow.drawLatitudeLabel(nullptr, &writer, -20, 50, 7, 0, 10);
    mapWindow.drawLongitudeLabel(nullptr, &writer, 0, 40, 1, 0, 10);
    // The file has to be complete and closed before the external process opens it.
    ASSERT_EQ(writer.finish(), HUX::NoErr);
    RPostScriptWriter::setPrologPath(QString());

    const QString png = QCoreApplication::applicationDirPath() + QStringLiteral("/window_curves_ps.png");
    QProcess run;
    // Error output is merged into standard output, so one string holds everything the interpreter
    // reports and can be searched for the word Error.
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(gs, {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                   QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"),
                   QStringLiteral("-r72"), QStringLiteral("-sOutputFile=") + png, path});
    // Returns false after a minute and also when the process could not be started, so the exit
    // code is only read from a run that ended.
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // Adds 1 for a pixel whose channels differ. Black text and grey edges do not count, so
            // the total shows that coloured layers reached the page and not just frames or labels.
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    EXPECT_GT(coloured, 500);
}

} // namespace

} // namespace windowcurves_test
