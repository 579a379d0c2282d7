// Framed window axes: where the tick marks, grid lines, label rows and
// titles go on the painter and in PostScript, checked against the ticks and
// labels that axisLabels lists for the same axis; Ghostscript renders the
// output, and the rendered page lines up with the painted one.
#include "axisticks.h"
#include "paintrecorder.h"
#include "rdatetime.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"
#include "rprojector.h"
#include "rtextfont.h"
#include "rwindow.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

namespace windowaxes_test {

namespace {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;

constexpr double Points = 12;
// The text height of 12-point labels in cm and the tick length.
constexpr double TextCm = Points / RPostScriptWriter::PointsPerCm;
constexpr double TickCm = 0.34 * TextCm;

void pinFont()
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RTextFont::instance().setScaleFactor(1);
}

struct Segment
{
    QPointF from, to;
};

// Straight two-point lines the painter received.
QVector<Segment> paintedSegments(const QVector<Primitive> &primitives)
{
    QVector<Segment> out;
    for (const Primitive &p : primitives)
        if ((p.kind == Primitive::Polyline || p.kind == Primitive::Line) && p.points.size() == 2)
            out.append({p.points[0], p.points[1]});
    return out;
}

// The two-point lines of the "Polygon" groups, in PostScript units.
QVector<Segment> writtenSegments(const QByteArray &ps)
{
    QVector<Segment> out;
    static const QRegularExpression line(
        QStringLiteral("%<Polygon>\ngsave\nnp\n(-?\\d+) (-?\\d+) M\n(-?\\d+) (-?\\d+) R\n"));
    auto it = line.globalMatch(QString::fromLatin1(ps));
    while (it.hasNext()) {
        const auto m = it.next();
        const QPointF from(m.captured(1).toInt(), m.captured(2).toInt());
        out.append({from, from + QPointF(m.captured(3).toInt(), m.captured(4).toInt())});
    }
    return out;
}

struct WrittenText
{
    QString text;
    double size;
    double angle;
    int x, y, alignment;
};

QVector<WrittenText> writtenTexts(const QByteArray &ps)
{
    QVector<WrittenText> out;
    static const QRegularExpression text(QStringLiteral(
        "/lorg (\\d+) def +(\\S+) SetMyFont\n(?:[^\n]*\n)*?\\(((?:[^()\\\\]|\\\\.)*)\\)\n(\\S+) "
        "(-?\\d+) (-?\\d+) rotatedText\n"));
    auto it = text.globalMatch(QString::fromLatin1(ps));
    while (it.hasNext()) {
        const auto m = it.next();
        out.append({m.captured(3), m.captured(2).toDouble(), m.captured(4).toDouble(),
                    m.captured(5).toInt(), m.captured(6).toInt(), m.captured(1).toInt()});
    }
    return out;
}


// A plot of 20 x 10 cm at (4, 4) cm on an A4 landscape device of 40 pixels
// per cm, with 12-point labels.
struct Plot
{
    Plot(double x0, double x1, double y0, double y1, int xType = 0, int yType = 0,
         double width = 20, double height = 10)
        : device(1188, 840), canvas(nullptr, &device),
          window(&canvas, x0, x1, width, 4.0, y0, y1, height, 4.0, &device)
    {
        pinFont();
        if (xType || yType)
            window.setAxisRanges(x0, x1, y0, y1, xType, yType);
        window.setFixedFontSize(Points);
    }

    RecordingDevice device;
    RWindow canvas;
    RWindow window;
};

// What axisLabels lists for one axis of a window, as the axis drawing asks
// for it.
struct Labels
{
    QList<double> minor, major, positions[3];
    QStringList texts[3];
    int kind = -1;
};

Labels labelsOf(const RWindow &w, int axis, int kind, const RDateTime *reference,
                bool postScript, double minorSpacing = 1e10, double majorSpacing = 1e10)
{
    double x0, x1, y0, y1;
    w.projector->getRange(&x0, &x1, &y0, &y1);
    Labels l;
    l.kind = kind;
    axisLabels(axis == 0 ? x0 : y0, axis == 0 ? x1 : y1, axis == 0 ? w.placeWidth : w.placeHeight,
               &l.kind, reference, w.projector->axisType(axis), postScript, minorSpacing,
               majorSpacing, l.minor, l.major, l.positions[0], l.texts[0], l.positions[1],
               l.texts[1], l.positions[2], l.texts[2]);
    return l;
}

// The axis-unit point of a value along an axis drawn at `at`.
QPointF axisPoint(const RWindow &w, int axis, double value, double at)
{
    double u = axis == 0 ? value : at, v = axis == 0 ? at : value;
    w.projector->project(u, v);
    return QPointF(u, v);
}

// Tick lengths in axis units across the axis: sign -1 below or left.
double tickUnits(const RWindow &w, int axis, int tickMode)
{
    const double sign = tickMode == 2 ? 1 : -1;
    return sign * TickCm * (axis == 0 ? w.yUnitsPerCm : w.xUnitsPerCm);
}

// Ticks are the segments that leave the axis at right angles; keyed by
// where along the axis they stand, split by their length across it.
struct Ticks
{
    QList<double> shortOnes, longOnes;
    QList<double> shortLengths, longLengths;
};

Ticks ticksOf(const QVector<Segment> &segments, int axis, double across, double longLength)
{
    Ticks t;
    for (const Segment &s : segments) {
        const double along0 = axis == 0 ? s.from.x() : s.from.y();
        const double along1 = axis == 0 ? s.to.x() : s.to.y();
        const double start = axis == 0 ? s.from.y() : s.from.x();
        const double length = (axis == 0 ? s.to.y() : s.to.x()) - start;
        if (along0 != along1 || length == 0 || std::fabs(start - across) > 1 ||
            std::fabs(length) > 1.5 * std::fabs(longLength))
            continue;
        const bool isLong = std::fabs(length) > 0.875 * std::fabs(longLength);
        (isLong ? t.longOnes : t.shortOnes).append(along0);
        (isLong ? t.longLengths : t.shortLengths).append(length);
    }
    std::sort(t.shortOnes.begin(), t.shortOnes.end());
    std::sort(t.longOnes.begin(), t.longOnes.end());
    return t;
}

QList<double> sortedPixels(const RWindow &w, int axis, const QList<double> &values, double at)
{
    QList<double> out;
    for (double v : values) {
        const QPointF p = axisPoint(w, axis, v, at);
        out.append(axis == 0 ? w.toPixelX(p.x()) : w.toPixelY(p.y()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

QList<double> sortedPs(const RWindow &w, int axis, const QList<double> &values, double at)
{
    QList<double> out;
    for (double v : values) {
        const QPointF p = axisPoint(w, axis, v, at);
        out.append(axis == 0 ? w.toPsX(p.x()) : w.toPsY(p.y()));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Painted coordinates are the exact device positions, the pixels of the
// axis code truncated ones: they agree within a pixel.
void expectWithinPixel(const QList<double> &painted, const QList<double> &expected,
                       const char *what)
{
    ASSERT_EQ(painted.size(), expected.size()) << what;
    for (int i = 0; i < painted.size(); ++i)
        EXPECT_LE(std::fabs(painted[i] - expected[i]), 1.0)
            << what << " " << i << ": " << painted[i] << " vs " << expected[i];
}

QString ghostscript() { return QStandardPaths::findExecutable(QStringLiteral("gs")); }

struct AxisCase
{
    const char *name;
    double x0, x1, y0, y1;
    int xType, yType;
    int xKind, yKind;
    bool dated; // the reference date applies
    int tickMode;
    bool rotated;
};

const AxisCase AxisCases[] = {
    {"linear", 0, 10, -5, 25, 0, 0, -1, -1, false, 1, false},
    {"reversed", 10, 0, 1000, 0, 0, 0, -1, -1, false, 1, true},
    {"logarithmic", 1, 1000, 0.01, 100, 1, 1, -1, -1, false, 1, false},
    {"days above", 0, 30, 0, 60, 0, 0, 4, 4, true, 2, false},
    {"hours", 0, 2, 0, 1, 0, 0, 4, -1, true, 1, true},
    {"beyond", -3, 7, 0.5, 0.9, 0, 0, -1, -1, false, 2, true},
    {"latitudes", -80, 80, -90, 90, 0, 0, 0, 1, false, 1, false},
};

void PrintTo(const AxisCase &c, std::ostream *os) { *os << c.name; }

class WindowAxesCases : public ::testing::TestWithParam<AxisCase>
{
};

// Tick marks and label rows stand where axisLabels puts them, on the
// painter and in PostScript, for both axes; the kind comes back as
// axisLabels leaves it.
TEST_P(WindowAxesCases, TicksAndLabelsFollowAxisLabels)
{
    const AxisCase c = GetParam();
    Plot plot(c.x0, c.x1, c.y0, c.y1, c.xType, c.yType);
    RWindow &w = plot.window;
    const RDateTime reference(2021, 3, 1, 0, 0, 0);
    const RDateTime *ref = c.dated ? &reference : nullptr;
    double px0, px1, py0, py1;
    w.projector->getRange(&px0, &px1, &py0, &py1);
    // The x axis at the lower end of the y range, the y axis at the left.
    const double at[2] = {py0, px0};
    const int kinds[2] = {c.xKind, c.yKind};

    for (int axis = 0; axis < 2; ++axis) {
        SCOPED_TRACE(std::string(c.name) + (axis == 0 ? " x" : " y"));
        const double k = tickUnits(w, axis, c.tickMode);
        const QPointF line = axisPoint(w, axis, axis == 0 ? px0 : py0, at[axis]);

        const auto draw = [&](QPainter *painter, RPostScriptWriter *writer, int *kind) {
            if (axis == 0)
                w.drawXAxis(painter, writer, at[0], kind, nullptr, nullptr, 1e10, 1e10, 0, 0,
                            false, ref, c.tickMode);
            else
                w.drawYAxis(painter, writer, at[1], kind, nullptr, 1e10, 1e10, 0, 0, false, ref,
                            c.tickMode, c.rotated);
        };

        // Painter.
        plot.device.primitives().clear();
        int paintedKind = kinds[axis];
        {
            QPainter painter(&plot.device);
            draw(&painter, nullptr, &paintedKind);
        }
        const Labels screen = labelsOf(w, axis, kinds[axis], ref, false);
        EXPECT_EQ(paintedKind, screen.kind);
        const double acrossPixels =
            axis == 0 ? w.toDevice.map(line).y() : w.toDevice.map(line).x();
        const double longPixels =
            axis == 0 ? k * w.yPixelsPerUnit : k * w.xPixelsPerUnit;
        const Ticks painted =
            ticksOf(paintedSegments(plot.device.primitives()), axis, acrossPixels, longPixels);
        expectWithinPixel(painted.shortOnes, sortedPixels(w, axis, screen.minor, at[axis]),
                          "minor ticks");
        expectWithinPixel(painted.longOnes, sortedPixels(w, axis, screen.major, at[axis]),
                          "major ticks");
        // Away from the plot: down or left in mode 1, up or right in mode 2
        // (pixel y grows downwards).
        const double outwards = (c.tickMode == 2 ? 1 : -1) * (axis == 0 ? -1 : 1);
        for (double length : painted.longLengths)
            EXPECT_NEAR(length, outwards * TickCm * w.xPixelsPerCm, 0.05);
        for (double length : painted.shortLengths)
            EXPECT_NEAR(length, outwards * 0.75 * TickCm * w.xPixelsPerCm, 0.05);

        // PostScript.
        int writtenKind = kinds[axis];
        const QByteArray ps = paintrecorder::capturePostScript(
            [&](RPostScriptWriter *writer) { draw(nullptr, writer, &writtenKind); });
        EXPECT_EQ(writtenKind, screen.kind);
        ASSERT_TRUE(ps.startsWith(axis == 0 ? "%<X-Axis>\n" : "%<Y-Axis>\n")) << ps.constData();
        const Labels page = labelsOf(w, axis, kinds[axis], ref, true);
        const double acrossPs = axis == 0 ? w.toPsY(line.y()) : w.toPsX(line.x());
        const double longPs = axis == 0 ? k * w.yPsUnitsPerUnit : k * w.xPsUnitsPerUnit;
        const Ticks written = ticksOf(writtenSegments(ps), axis, acrossPs, longPs);
        EXPECT_EQ(written.shortOnes, sortedPs(w, axis, page.minor, at[axis]));
        EXPECT_EQ(written.longOnes, sortedPs(w, axis, page.major, at[axis]));
        // Lengths in whole PostScript units, truncated at the tick's end.
        const double psPerCm = 100 * (c.tickMode == 2 ? 1 : -1);
        for (double length : written.longLengths)
            EXPECT_NEAR(length, psPerCm * TickCm, 1.0);
        for (double length : written.shortLengths)
            EXPECT_NEAR(length, psPerCm * 0.75 * TickCm, 1.0);

        // Labels, row by row in the order axisLabels lists them; none
        // crowd on these axes, so none is thinned away.
        const QVector<WrittenText> texts = writtenTexts(ps);
        int next = 0;
        const int expectedAlignment =
            axis == 0 ? (c.tickMode == 2 ? 2 : 1)
                      : (c.rotated ? (c.tickMode == 2 ? 1 : 2) : (c.tickMode == 2 ? 8 : 7));
        const double sizes[3] = {0.8 * Points, Points, 1.1 * Points};
        const double offsets[3] = {1.4, 1.4, 5.5};
        for (int row = 0; row < 3; ++row) {
            for (int i = 0; i < page.positions[row].size(); ++i, ++next) {
                ASSERT_LT(next, texts.size()) << "row " << row + 1;
                const WrittenText &t = texts[next];
                const QPointF p = axisPoint(w, axis, page.positions[row][i], at[axis]);
                EXPECT_EQ(t.text, page.texts[row][i]) << "row " << row + 1;
                EXPECT_NEAR(t.size, sizes[row], 0.051);
                EXPECT_EQ(t.alignment, expectedAlignment);
                EXPECT_EQ(t.angle, axis == 1 && c.rotated ? 90 : 0);
                if (axis == 0) {
                    EXPECT_EQ(t.x, w.toPsX(p.x())) << t.text.toStdString();
                    EXPECT_EQ(t.y, w.toPsY(p.y() + offsets[row] * k)) << t.text.toStdString();
                } else {
                    EXPECT_EQ(t.y, w.toPsY(p.y())) << t.text.toStdString();
                    if (row < 2) {
                        EXPECT_EQ(t.x, w.toPsX(p.x() + 1.5 * k)) << t.text.toStdString();
                    }
                }
            }
        }
        EXPECT_EQ(next, texts.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowAxesCases, ::testing::ValuesIn(AxisCases),
                         [](const ::testing::TestParamInfo<AxisCase> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

// The x axis reports how far its labels and title reach below it (above it
// in mode 2, as a negative distance) in cm, whatever the window's units;
// the title stands that far off the axis and the top title moves down by
// twice that in mode 2.
TEST(WindowAxes, XAxisExtentPlacesTheTitles)
{
    const double numbers = 1.5 * TickCm + 1.25 * TextCm;
    const double datesOnly = 1.45 * TextCm; // rows 1 and 3, no row 2
    struct Case
    {
        const char *name;
        double x0, x1, y0, y1;
        int xType, kind, tickMode;
        double extent;
        bool labels;
    } cases[] = {
        {"numbers", 0, 10, 0, 1, 0, -1, 1, numbers, true},
        {"numbers above", 0, 10, 0, 1, 0, -1, 2, -numbers, true},
        {"no ticks", 0, 10, 0, 1, 0, -1, 0, 0, false},
        {"days", 0, 30, 0, 1, 0, 4, 1, datesOnly, true},
        {"days above", 0, 30, 0, 1, 0, 4, 2, -datesOnly, true},
        {"hours", 0, 2, 0, 1, 0, 4, 1, datesOnly, true},
        {"decades", 1, 500, 0, 1, 1, -1, 1, numbers, true},
        {"reversed y", 0, 10, 1, 0, 0, -1, 1, numbers, true},
    };
    const RDateTime reference(2021, 3, 1, 0, 0, 0);
    const QString title = QStringLiteral("Time"), topTitle = QStringLiteral("Top");
    for (const Case &c : cases) {
        for (double height : {10.0, 4.0}) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(height) + " cm");
            Plot plot(c.x0, c.x1, c.y0, c.y1, c.xType, 0, 20, height);
            RWindow &w = plot.window;
            int kind = c.kind;
            double extent = 0;
            const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
                extent = w.drawXAxis(nullptr, writer, 0, &kind, &title, &topTitle, 1e10, 1e10, 0,
                                     0, false, &reference, c.tickMode);
            });
            EXPECT_NEAR(extent, c.extent, 1e-9);
            const QVector<WrittenText> texts = writtenTexts(ps);
            ASSERT_GE(texts.size(), 2);
            EXPECT_EQ(texts.size() > 2, c.labels);
            // Without ticks only the axis line is drawn.
            if (c.tickMode == 0) {
                EXPECT_EQ(writtenSegments(ps).size(), 1);
            }
            const WrittenText &t = texts[texts.size() - 2];
            const WrittenText &top = texts.last();
            EXPECT_EQ(t.text, title);
            EXPECT_NEAR(t.size, 1.2 * Points, 0.051);
            EXPECT_EQ(t.alignment, c.tickMode == 2 ? 2 : 1);
            EXPECT_EQ(t.x, w.toPsX((w.rangeX0 + w.rangeX1) / 2));
            EXPECT_EQ(t.y, w.toPsY(-c.extent * w.yUnitsPerCm));
            EXPECT_EQ(top.text, topTitle);
            EXPECT_NEAR(top.size, 1.3 * Points, 0.051);
            EXPECT_EQ(top.alignment, 2);
            const double over = 1.01 * w.rangeY1 - 0.01 * w.rangeY0;
            EXPECT_EQ(top.y, w.toPsY(over + (c.tickMode == 2 ? 2 * c.extent * w.yUnitsPerCm : 0)));
        }
    }
}

int longestText(const QStringList &texts)
{
    int n = 0;
    for (const QString &t : texts)
        n = std::max(n, int(t.size()));
    return n;
}

// Written alone, the y axis knows no text widths: the coarse row and the
// title stand off by the character counts of the rows, and the axis
// reports no distance.
TEST(WindowAxes, YAxisWithoutPainterPlacesByCharacterCounts)
{
    const RDateTime reference(2021, 3, 1, 0, 0, 0);
    const QString title = QStringLiteral("Days");
    for (int tickMode : {1, 2}) {
        for (bool rotated : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(tickMode) + (rotated ? " rotated" : ""));
            Plot plot(0, 1, 0, 30);
            RWindow &w = plot.window;
            int kind = 4;
            double result = 0;
            const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
                result = w.drawYAxis(nullptr, writer, 0, &kind, &title, 1e10, 1e10, 0, 0, false,
                                     &reference, tickMode, rotated);
            });
            EXPECT_EQ(result, -1e10);
            const Labels l = labelsOf(w, 1, 4, &reference, true);
            ASSERT_TRUE(l.positions[1].isEmpty());
            ASSERT_FALSE(l.positions[0].isEmpty());
            ASSERT_FALSE(l.positions[2].isEmpty());
            // Row 1 counts 0.8 a character as row 2 is empty, row 3 1.1.
            const double c12 = 0.8 * longestText(l.texts[0]);
            const double c3 = 1.1 * longestText(l.texts[2]);
            const double out = tickMode == 2 ? 1 : -1; // cm towards the labels' side
            const double coarseCm = out * (2.5 * TickCm + 0.65 * c12 * TextCm);
            const double titleCm = out * (2.75 * TickCm + 0.65 * (1.02 * c3 + c12) * TextCm);

            const QVector<WrittenText> texts = writtenTexts(ps);
            ASSERT_EQ(texts.size(), l.positions[0].size() + l.positions[2].size() + 1);
            for (int i = 0; i < l.positions[2].size(); ++i) {
                const WrittenText &t = texts[l.positions[0].size() + i];
                EXPECT_EQ(t.text, l.texts[2][i]);
                EXPECT_EQ(t.x, w.toPsX(coarseCm * w.xUnitsPerCm));
            }
            const WrittenText &t = texts.last();
            EXPECT_EQ(t.text, title);
            EXPECT_EQ(t.angle, 90);
            EXPECT_EQ(t.alignment, tickMode == 2 ? 1 : 2);
            EXPECT_EQ(t.x, w.toPsX(titleCm * w.xUnitsPerCm));
            EXPECT_EQ(t.y, w.toPsY(15));
        }
    }
}

QImage whiteImage()
{
    QImage image(1188, 840, QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(Qt::white);
    return image;
}

// Columns (axis 0) or rows (axis 1) that hold ink.
QList<int> inkLines(const QImage &image, bool columns, const QRect &within, int darkness = 128)
{
    QList<int> out;
    const int n = columns ? within.width() : within.height();
    for (int i = 0; i < n; ++i) {
        bool ink = false;
        const int m = columns ? within.height() : within.width();
        for (int j = 0; j < m && !ink; ++j) {
            const int x = within.left() + (columns ? i : j);
            const int y = within.top() + (columns ? j : i);
            ink = qGray(image.pixel(x, y)) < darkness;
        }
        if (ink)
            out.append((columns ? within.left() : within.top()) + i);
    }
    return out;
}

QRect differenceBox(const QImage &a, const QImage &b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Painted, the y axis measures its labels: the title stands clear of every
// label on the labels' side, and the distance it reports reaches the
// title's anchor.
TEST(WindowAxes, YAxisTitleClearsThePaintedLabels)
{
    const RDateTime reference(2021, 3, 1, 0, 0, 0);
    const QString title = QStringLiteral("Days since 1 March");
    for (int tickMode : {1, 2}) {
        for (bool rotated : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(tickMode) + (rotated ? " rotated" : ""));
            // The axis in the middle of the page leaves room on both sides.
            Plot plot(0, 1, 0, 30, 0, 0, 8, 12);
            RWindow &w = plot.window;
            w.setPlacement(8, 10, 12, 4, true);
            QImage withTitle = whiteImage(), without = whiteImage();
            double distance = 0;
            {
                QPainter painter(&withTitle);
                int kind = 4;
                distance = w.drawYAxis(&painter, nullptr, 0.5, &kind, &title, 1e10, 1e10, 0, 0,
                                       false, &reference, tickMode, rotated);
            }
            {
                QPainter painter(&without);
                int kind = 4;
                w.drawYAxis(&painter, nullptr, 0.5, &kind, nullptr, 1e10, 1e10, 0, 0, false,
                            &reference, tickMode, rotated);
            }
            const QRect titleBox = differenceBox(withTitle, without);
            ASSERT_FALSE(titleBox.isEmpty());
            const int axisPixel = w.toPixelX(0.5);
            const QRect page(0, 0, 1188, 840);
            QList<int> labelColumns = inkLines(without, true, page);
            labelColumns.removeAll(axisPixel);
            ASSERT_FALSE(labelColumns.isEmpty());
            const int anchor = w.toPixelX(0.5 - distance * w.xUnitsPerCm);
            if (tickMode == 1) {
                EXPECT_GT(distance, 0);
                EXPECT_LT(titleBox.right(), labelColumns.first());
                EXPECT_LE(titleBox.right(), anchor + 1);
            } else {
                EXPECT_LT(distance, 0);
                EXPECT_GT(titleBox.left(), labelColumns.last());
                EXPECT_GE(titleBox.left(), anchor - 1);
            }
        }
    }
}

// A map that refuses every point west of a longitude, as a projection
// refuses points outside its domain.
class ClippedMap : public RGeographicMap
{
public:
    ClippedMap(double west) : RGeographicMap(-30, 30, -20, 20), m_west(west) {}
    using RGeographicMap::project;
    bool project(double &x, double &y) const override
    {
        if (x < m_west) {
            x = y = -1e10;
            return false;
        }
        return RGeographicMap::project(x, y);
    }
    // The frame is the whole domain all the same.
    bool projectedRange(double *x0, double *x1, double *y0, double *y1) const override
    {
        *x0 = xMin;
        *x1 = xMax;
        *y0 = yMin;
        *y1 = yMax;
        return true;
    }

private:
    double m_west;
};

// Map axes carry minor ticks only, yet draw grid lines at the major ticks;
// where the map refuses the axis line's point no line is drawn, and only the
// ticks and labels that project are.
TEST(WindowAxes, MapAxesAndPointsOutsideTheMap)
{
    for (double west : {-1e9, -20.0}) {
        SCOPED_TRACE("west " + std::to_string(west));
        pinFont();
        RecordingDevice device(1188, 840);
        RWindow canvas(nullptr, &device);
        ClippedMap map(west);
        RWindow w(&canvas, &map, 20, 4, 10, 4, &device);
        w.setFixedFontSize(Points);
        ASSERT_TRUE(w.isMap());
        int kind = 0;
        const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
            w.drawXAxis(nullptr, writer, -20, &kind, nullptr, nullptr, 1e10, 1e10, 0, 0, true,
                        nullptr, 1);
        });
        const Labels l = labelsOf(w, 0, 0, nullptr, true);
        ASSERT_FALSE(l.major.isEmpty());
        QList<double> minor, major;
        QStringList texts;
        for (double v : l.minor)
            if (v >= west)
                minor.append(v);
        for (double v : l.major)
            if (v >= west)
                major.append(v);
        for (int i = 0; i < l.positions[1].size(); ++i)
            if (l.positions[1][i] >= west)
                texts.append(l.texts[1][i]);

        const QVector<Segment> segments = writtenSegments(ps);
        const double bottom = w.toPsY(w.rangeY0);
        const Ticks ticks = ticksOf(segments, 0, bottom, tickUnits(w, 0, 1) * w.yPsUnitsPerUnit);
        EXPECT_EQ(ticks.shortOnes, sortedPs(w, 0, minor, -20));
        EXPECT_TRUE(ticks.longOnes.isEmpty());
        QList<double> grid, axisLines;
        for (const Segment &s : segments) {
            if (s.from.x() == s.to.x() && s.to.y() - s.from.y() == w.toPsY(w.rangeY1) - bottom)
                grid.append(s.from.x());
            if (s.from.y() == s.to.y())
                axisLines.append(s.from.y());
        }
        EXPECT_EQ(grid, sortedPs(w, 0, major, -20));
        EXPECT_EQ(axisLines.size(), west < -30 ? 1 : 0);
        QStringList written;
        for (const WrittenText &t : writtenTexts(ps))
            written.append(t.text);
        EXPECT_EQ(written, texts);
    }
}

// Labels that would overlap are thinned: fewer are drawn, in their order,
// and no two drawn ones stand closer than a label's width.
TEST(WindowAxes, CrowdedLabelsAreThinned)
{
    Plot plot(0, 10, 0, 1, 0, 0, 4, 3);
    RWindow &w = plot.window;
    int kind = -1;
    const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        w.drawXAxis(nullptr, writer, 0, &kind, nullptr, nullptr, 1e10, 0.5, 0, 0, false,
                    nullptr, 1);
    });
    const Labels l = labelsOf(w, 0, -1, nullptr, true, 1e10, 0.5);
    ASSERT_EQ(l.texts[1].size(), 21);
    const QVector<WrittenText> texts = writtenTexts(ps);
    ASSERT_GE(texts.size(), 2);
    EXPECT_LT(texts.size(), 21);
    int from = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const int at = l.texts[1].indexOf(texts[i].text, from);
        ASSERT_GE(at, from) << texts[i].text.toStdString();
        from = at + 1;
        // Digits of 12-point labels are about 0.55 em wide: neighbours stand
        // at least half of both widths apart.
        if (i > 0) {
            const double halfWidths =
                0.55 * TextCm * 100 * (texts[i].text.size() + texts[i - 1].text.size()) / 2;
            EXPECT_GE(texts[i].x - texts[i - 1].x, halfWidths) << texts[i].text.toStdString();
        }
    }
}

// Longitude labels reach PostScript with the degree code whether or not a
// painter draws at the same time, and the painter shows the degree sign
// in either case.
TEST(WindowAxes, DegreeLabelsOnPainterAndPage)
{
    Plot plot(-40, 40, -10, 10);
    RWindow &w = plot.window;
    QImage alone = whiteImage(), together = whiteImage();
    QByteArray written[2];
    for (int both = 0; both < 2; ++both) {
        QImage &image = both ? together : alone;
        QPainter painter(&image);
        written[both] = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
            int kind = 0;
            w.drawXAxis(both ? &painter : nullptr, writer, -10, &kind, nullptr, nullptr, 1e10,
                        1e10, 0, 0, false, nullptr, 1);
            kind = 0;
            if (!both)
                w.drawXAxis(&painter, nullptr, -10, &kind, nullptr, nullptr, 1e10, 1e10, 0, 0,
                            false, nullptr, 1);
        });
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_TRUE(written[0].contains("(20\\312E)")) << written[0].constData();
    EXPECT_TRUE(alone == together);
}

QByteArray psLine(int x, int y, int dx, int dy, const char *width)
{
    return QStringLiteral("%<Polygon>\ngsave\nnp\n%1 %2 M\n%3 %4 R\n%5\nsolid_line\n0 setgray\n"
                          "stroke\ngrestore\n%</Polygon>\n\n")
        .arg(x)
        .arg(y)
        .arg(dx)
        .arg(dy)
        .arg(QLatin1String(width))
        .toLatin1();
}

QByteArray psText(const char *text, int alignment, const char *size, int angle, int x, int y)
{
    return QStringLiteral("/lorg %1 def %2 SetMyFont\n/fill? false def\n/stroke? false def\n"
                          "0 setgray\n(%3)\n%4 %5 %6 rotatedText\n")
        .arg(alignment)
        .arg(QLatin1String(size), QLatin1String(text))
        .arg(angle)
        .arg(x)
        .arg(y)
        .toLatin1();
}

// The whole output of a small x axis with grid lines and of a y axis with
// its labels on the right. On 4 x 3 cm for 0..1 the 12-point text height is
// 42.33 PostScript units, a tick 14.39 (minor ticks 10.79), labels stand
// 1.4 ticks off the axis, the x title 1.5 ticks plus 1.25 text heights; the
// y title 2.75 ticks plus 0.65 text heights per character of "0" beyond
// the axis. Coordinates are truncated toward zero.
TEST(WindowAxes, PostScriptOfSmallAxes)
{
    Plot plot(0, 1, 0, 1, 0, 0, 4, 3);
    RWindow &w = plot.window;
    const QString x = QStringLiteral("x"), y = QStringLiteral("y");
    int xKind = -1, yKind = -1;
    double xExtent = 0, yExtent = 0;
    const QByteArray xPs = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        xExtent = w.drawXAxis(nullptr, writer, 0, &xKind, &x, nullptr, 0.5, 1, 0, 0, true,
                              nullptr, 1);
    });
    const QByteArray yPs = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        yExtent = w.drawYAxis(nullptr, writer, 0, &yKind, &y, -1e10, 1, 0, 0, false, nullptr, 2,
                              false);
    });
    const QByteArray xExpected =
        "%<X-Axis>\n" + psLine(0, 0, 400, 0, "thin_line") + psLine(0, 0, 0, -10, "very_thin_line") +
        psLine(200, 0, 0, -10, "very_thin_line") + psLine(400, 0, 0, -10, "very_thin_line") +
        psLine(0, 0, 0, 300, "very_thin_line") + psLine(0, 0, 0, -14, "thin_line") +
        psLine(400, 0, 0, 300, "very_thin_line") + psLine(400, 0, 0, -14, "thin_line") +
        psText("0", 1, "  12.0", 0, 0, -20) + psText("1", 1, "  12.0", 0, 400, -20) +
        psText("x", 1, "  14.4", 0, 200, -74) + "%</X-Axis>\n\n";
    EXPECT_EQ(xPs.toStdString(), xExpected.toStdString());
    EXPECT_NEAR(xExtent, 1.5 * TickCm + 1.25 * TextCm, 1e-9);
    const QByteArray yExpected =
        "%<Y-Axis>\n" + psLine(0, 0, 0, 300, "thin_line") + psLine(0, 0, 14, 0, "thin_line") +
        psLine(0, 300, 14, 0, "thin_line") + psText("0", 8, "  12.0", 0, 21, 0) +
        psText("1", 8, "  12.0", 0, 21, 300) + psText("y", 1, "  14.4", 90, 67, 150) +
        "%</Y-Axis>\n\n";
    EXPECT_EQ(yPs.toStdString(), yExpected.toStdString());
    EXPECT_EQ(yExtent, -1e10);
}

// A framed plot with every kind of axis label goes through Ghostscript
// without an error and puts ink on the page.
TEST(WindowAxes, FramedAxesRenderInGhostscript)
{
    if (ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed";
    pinFont();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RPostScriptWriter::setPrologPath(QDir::cleanPath(
        testsupport::dataPath(QStringLiteral("../../data/postscript/Inkplot4.ps"))));
    const QString path = dir.filePath(QStringLiteral("axes.eps"));
    const RDateTime reference(2021, 3, 1, 0, 0, 0);
    {
        QImage image = whiteImage();
        RWindow canvas(nullptr, &image);
        RWindow dates(&canvas, 0.0, 45.0, 10.0, 3.0, 1.0, 1000.0, 6.0, 12.0, &image);
        dates.setAxisRanges(0, 45, 1, 1000, 0, 1);
        RWindow geo(&canvas, -60.0, 60.0, 10.0, 16.0, -30.0, 30.0, 6.0, 12.0, &image);
        RWindow hours(&canvas, 0.0, 1.5, 10.0, 3.0, 1000.0, 0.0, 6.0, 3.0, &image);
        RPostScriptWriter writer;
        QRect box;
        box.setCoords(0, 595, 842, 0);
        ASSERT_EQ(writer.open(path, true, box, 1, true), HUX::NoErr);
        const QString time = QStringLiteral("Days since 1 March 2021");
        const QString top = QStringLiteral("~$s~#~_0 (kg m~^-~^3) & 10~^4 ~% (a)");
        const QString depth = QStringLiteral("Depth (m)");
        int kind = 4;
        ASSERT_EQ(dates.beginPostScript(&writer), HUX::NoErr);
        dates.drawFrameOutline(nullptr, &writer, 0, 1);
        dates.drawXAxis(nullptr, &writer, 1, &kind, &time, &top, 1e10, 1e10, 0, 0, true,
                        &reference, 1);
        kind = -1;
        dates.drawYAxis(nullptr, &writer, 0, &kind, &depth, 1e10, 1e10, 0, 0, false, nullptr, 1,
                        true);
        kind = 0;
        ASSERT_EQ(geo.beginPostScript(&writer), HUX::NoErr);
        geo.drawFrameOutline(nullptr, &writer, 0, 1);
        geo.drawXAxis(nullptr, &writer, 30, &kind, nullptr, nullptr, 1e10, 1e10, 0, 0, false,
                      nullptr, 2);
        kind = 1;
        geo.drawYAxis(nullptr, &writer, 60, &kind, nullptr, 1e10, 1e10, 0, 0, true, nullptr, 2,
                      false);
        kind = 4;
        ASSERT_EQ(hours.beginPostScript(&writer), HUX::NoErr);
        hours.drawXAxis(nullptr, &writer, 1000, &kind, &time, nullptr, 1e10, 1e10, 0, 0, false,
                        &reference, 1);
        kind = -1;
        hours.drawYAxis(nullptr, &writer, 0, &kind, &depth, 1e10, 1e10, 0, 0, false, nullptr, 1,
                        false);
        ASSERT_EQ(writer.finish(), HUX::NoErr);
    }
    RPostScriptWriter::setPrologPath(QString());

    const QString png = dir.filePath(QStringLiteral("axes.png"));
    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    gs.start(ghostscript(), {QStringLiteral("-q"), QStringLiteral("-dBATCH"),
                             QStringLiteral("-dNOPAUSE"), QStringLiteral("-dSAFER"),
                             QStringLiteral("-dEPSCrop"), QStringLiteral("-r72"),
                             QStringLiteral("-sDEVICE=png16m"),
                             QStringLiteral("-sOutputFile=") + png, path});
    ASSERT_TRUE(gs.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(gs.readAll());
    EXPECT_EQ(gs.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gs.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    EXPECT_FALSE(inkLines(page, true, page.rect()).isEmpty());
    page.save(QCoreApplication::applicationDirPath() + QStringLiteral("/windowaxes_page.png"));
}

// Centres of the runs of consecutive entries.
QList<double> runCentres(const QList<int> &lines)
{
    QList<double> out;
    for (int i = 0; i < lines.size();) {
        int j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1)
            ++j;
        out.append((lines[i] + lines[j]) / 2.0);
        i = j + 1;
    }
    return out;
}

int inkCount(const QImage &image, bool row, int line, int from, int to)
{
    int count = 0;
    for (int j = from; j <= to; ++j)
        count += qGray(row ? image.pixel(j, line) : image.pixel(line, j)) < 128;
    return count;
}

// The row (horizontal) or column with the most ink near `near` between from
// and to along it, and the last line of that frame line's width in the
// direction `outwards` (+1 or -1).
struct FrameLine
{
    int line, outerEdge;
};

FrameLine frameLine(const QImage &image, bool row, int near, int from, int to, int outwards)
{
    FrameLine f{near, near};
    int best = -1;
    for (int i = near - 6; i <= near + 6; ++i) {
        const int count = inkCount(image, row, i, from, to);
        if (count > best) {
            best = count;
            f.line = i;
        }
    }
    f.outerEdge = f.line;
    while (inkCount(image, row, f.outerEdge + outwards, from, to) > best / 2)
        f.outerEdge += outwards;
    return f;
}

struct Layout
{
    int bottom, top, left, right; // frame lines
    QList<double> xTicks, yTicks; // tick centres along the axes
};

// The frame of the plot and the tick marks below and left of it, found from
// the ink alone, near where the plot is meant to be.
Layout layoutOf(const QImage &image, const QRect &plot)
{
    Layout l;
    const int margin = 12;
    const FrameLine bottom = frameLine(image, true, plot.bottom(), plot.left() + margin,
                                       plot.right() - margin, 1);
    const FrameLine left = frameLine(image, false, plot.left(), plot.top() + margin,
                                     plot.bottom() - margin, -1);
    l.bottom = bottom.line;
    l.left = left.line;
    l.top = frameLine(image, true, plot.top(), plot.left() + margin, plot.right() - margin, -1)
                .line;
    l.right = frameLine(image, false, plot.right(), plot.top() + margin, plot.bottom() - margin, 1)
                  .line;
    // Minor ticks are about 4 pixels long: the two lines just beyond the
    // frame line hold every tick and nothing else.
    l.xTicks = runCentres(
        inkLines(image, true, QRect(plot.left() - 4, bottom.outerEdge + 1, plot.width() + 8, 2)));
    l.yTicks = runCentres(
        inkLines(image, false, QRect(left.outerEdge - 2, plot.top() - 4, 2, plot.height() + 8)));
    return l;
}

// The same axes painted into an image and written into an EPS file that
// Ghostscript renders at the device's resolution: the frame and every tick
// mark agree within 2 pixels.
TEST(WindowAxes, PaintedAndRenderedLayoutsAgree)
{
    if (ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed";
    pinFont();
    QImage painted = whiteImage();
    RWindow canvas(nullptr, &painted);
    RWindow w(&canvas, 0.0, 100.0, 20.0, 5.0, -2.0, 8.0, 12.0, 5.0, &painted);
    w.setFixedFontSize(Points);
    const QString xTitle = QStringLiteral("Distance (km)"), yTitle = QStringLiteral("Depth (m)");
    const auto draw = [&](QPainter *painter, RPostScriptWriter *writer) {
        w.drawFrameOutline(painter, writer, 0, 1);
        int kind = -1;
        w.drawXAxis(painter, writer, -2, &kind, &xTitle, nullptr, 1e10, 1e10, 0, 0, false,
                    nullptr, 1);
        kind = -1;
        w.drawYAxis(painter, writer, 0, &kind, &yTitle, 1e10, 1e10, 0, 0, false, nullptr, 1,
                    true);
    };
    {
        QPainter painter(&painted);
        draw(&painter, nullptr);
    }

    // A page of exactly the device's size in points at full scale, so
    // that rendering at the device's pixels per inch reproduces it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString eps = dir.filePath(QStringLiteral("layout.eps"));
    RPostScriptWriter::setPrologPath(QDir::cleanPath(
        testsupport::dataPath(QStringLiteral("../../data/postscript/Inkplot4.ps"))));
    {
        RPostScriptWriter writer;
        writer.magnification = 1;
        writer.xOffset = 0;
        writer.yOffset = 0;
        QRect box;
        box.setCoords(0, 596, 842, 0);
        ASSERT_EQ(writer.open(eps, true, box, 1, true), HUX::NoErr);
        ASSERT_EQ(w.beginPostScript(&writer), HUX::NoErr);
        draw(nullptr, &writer);
        ASSERT_EQ(writer.finish(), HUX::NoErr);
    }
    RPostScriptWriter::setPrologPath(QString());
    const double dpi = w.xPixelsPerCm * 2.54;
    const QString png = dir.filePath(QStringLiteral("layout.png"));
    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    gs.start(ghostscript(),
             {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
              QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=png16m"),
              QStringLiteral("-r%1").arg(dpi, 0, 'f', 3),
              QStringLiteral("-g%1x%2").arg(painted.width()).arg(painted.height()),
              QStringLiteral("-sOutputFile=") + png, eps});
    ASSERT_TRUE(gs.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(gs.readAll());
    ASSERT_EQ(gs.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("Error"))) << output.toStdString();
    const QImage rendered = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(rendered.size(), painted.size());
    painted.save(QCoreApplication::applicationDirPath() + QStringLiteral("/windowaxes_painted.png"));
    rendered.save(QCoreApplication::applicationDirPath() +
                  QStringLiteral("/windowaxes_rendered.png"));

    const QRect plot = w.plotRect;
    const Layout a = layoutOf(painted, plot), b = layoutOf(rendered, plot);
    EXPECT_NEAR(a.bottom, plot.bottom(), 2);
    EXPECT_NEAR(a.left, plot.left(), 2);
    EXPECT_NEAR(a.bottom, b.bottom, 2);
    EXPECT_NEAR(a.top, b.top, 2);
    EXPECT_NEAR(a.left, b.left, 2);
    EXPECT_NEAR(a.right, b.right, 2);
    // 0..100 has minor ticks every 10, -2..8 every 1.
    EXPECT_EQ(a.xTicks.size(), 11);
    EXPECT_EQ(a.yTicks.size(), 11);
    ASSERT_EQ(a.xTicks.size(), b.xTicks.size());
    ASSERT_EQ(a.yTicks.size(), b.yTicks.size());
    for (int i = 0; i < a.xTicks.size(); ++i)
        EXPECT_NEAR(a.xTicks[i], b.xTicks[i], 2) << "x tick " << i;
    for (int i = 0; i < a.yTicks.size(); ++i)
        EXPECT_NEAR(a.yTicks[i], b.yTicks[i], 2) << "y tick " << i;
}

} // namespace

} // namespace windowaxes_test
