// The contour layer of a gridded field: bands filled between levels, the
// value labels and the contour lines, which stop short of the labels.
#include "rwindow.h"

#include "plothelpers.h"
#include "rclipguard.h"
#include "rcolorpalette.h"
#include "rcontourlabel.h"
#include "rcontourlabeler.h"
#include "rcontourlevel.h"
#include "rcontourtracer.h"
#include "rpostscriptwriter.h"
#include "rtextbox.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The label box keeps an eighth of the text width free on either side of
// the text, but only the middle half of its line height: the lines may come
// close above and below, where the digits leave room.
constexpr double LabelBoxWidthFactor = 1.25;
constexpr double LabelBoxHeightFactor = 0.5;

// The label text: the level value with 6 significant digits.
QString labelText(double value) { return QString::number(value, 'g', 6); }

// A level's colour code as a palette index: -1 is no colour (negative
// result), -2 the palette colour of the level value itself.
double contourLevelColorIndex(const RColorPalette &palette, double code, double value)
{
    // Truncation goes toward zero, so -2.7 still counts as -2 and -1.4 as -1, while -0.5 becomes 0
    // and passes both tests.
    const double whole = std::trunc(code);
    if (whole == RContourLevel::LevelColor)
        return palette.valueToIndex(value);
    // This test has to come second: -2 also satisfies it and would otherwise lose its palette
    // colour. Codes of -3 and below end here as no colour.
    if (whole <= RContourLevel::NoColor)
        return -1;
    // The fraction is kept, so 3.4 comes back as 3.4. A code between -1 and 0 comes back negative,
    // which callers testing for less than 0 read as no colour.
    return code;
}

} // namespace

// Paints in three passes: the bands, the labels, then the lines. The map is walked in ascending
// key order, so the band of a higher key covers those below it. All bands are down before the
// first label, because drawing the labels changes the painter's clip.
void RWindow::drawContours(QPainter *painter, RPostScriptWriter *writer, const double *x, int nx,
                           const double *y, int ny, double *grid,
                           const QMap<double, RContourLevel> &levels, const QPolygonF *clip,
                           const REstimator *estimator, double errorLimit)
{
    if (!x || !y || !grid || nx < 2 || ny < 2 || levels.isEmpty())
        return;

    RClipGuard guard(this, painter, true, clip);
    // Read after the guard is set up, so the state put back at the end is the one in force under
    // the guard, which itself is destroyed only on return.
    QRegion savedClip;
    bool hadClip = false;
    if (painter) {
        hadClip = painter->hasClipping();
        savedClip = painter->clipRegion();
    }

    if (writer) {
        writer->beginGroup("ContourField", true);
        writeClipPath(writer, clip);
    }

    // Each level is traced once; fill, labels and lines all read its lines.
    std::vector<std::unique_ptr<RContourTracer>> tracers;
    tracers.reserve(static_cast<size_t>(levels.size()));
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        tracers.push_back(std::make_unique<RContourTracer>(x, nx, y, ny, grid, it.value()));
        drawContourFieldLevel(painter, writer, *tracers.back());
    }

    // Borrowed pointers: tracers owns the objects and must stay filled until the labels and lines
    // are drawn.
    QVector<const RContourTracer *> traced;
    for (const auto &tracer : tracers)
        traced.append(tracer.get());
    // The reciprocals turn units per centimetre into centimetres per unit: 0.5 units per cm gives
    // 2 cm per unit.
    const RContourLabeler labeler(traced, 1.0 / xUnitsPerCm, 1.0 / yUnitsPerCm, clip, estimator,
                                  errorLimit);
    // Must precede the line pass, since this call takes the label boxes out of the clip that the
    // lines are then drawn through.
    drawContourLabels(painter, writer, labeler.labels());

    if (writer)
        writer->beginGroup("ContourLines", false);
    for (const auto &tracer : tracers)
        drawContourLinesLevel(painter, writer, *tracer);
    if (writer) {
        writer->endGroup("ContourLines", false);
        writer->endGroup("ContourField", true);
    }

    tracers.clear();
    if (painter) {
        // Setting a region also switches clipping on, so the flag has to be restored after it.
        // With the order reversed, a painter that had no clip would be left clipped to an empty
        // region.
        painter->setClipRegion(savedClip, Qt::ReplaceClip);
        painter->setClipping(hadClip);
    }
}

// Fills the area enclosed by the tracer's lines in one colour. It reads the level from the tracer,
// so a caller that reuses a tracer must set the level before calling.
void RWindow::drawContourFieldLevel(QPainter *painter, RPostScriptWriter *writer,
                                    const RContourTracer &tracer)
{
    const RContourLevel &level = tracer.level();
    const int code = static_cast<int>(level.fillColor);
    if (code == -1)
        return;
    const double index =
        code == -2 ? palette.valueToIndex(level.value) : level.fillColor;
    const QColor color = palette.colorAt(index);

    if (painter) {
        QPainterPath path;
        // All lines of the level go into one path, so under the odd-even rule a closed line inside
        // another leaves a hole.
        path.setFillRule(Qt::OddEvenFill);
        for (const auto &line : tracer.lines()) {
            if (line->points().isEmpty())
                continue;
            path.addPolygon(toDevice.map(QPolygonF(line->points())));
            path.closeSubpath();
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(color, Qt::SolidPattern));
        painter->drawPath(path);
    }

    if (writer) {
        writer->setColor(color);
        writer->write("np\n");
        for (const auto &line : tracer.lines()) {
            const QVector<QPointF> &points = line->points();
            if (points.isEmpty())
                continue;
            writer->printf("%d %d M\n", toPsX(points[0].x()), toPsY(points[0].y()));
            for (int k = 1; k < points.size(); ++k)
                writer->printf("%d %d L\n", toPsX(points[k].x()), toPsY(points[k].y()));
            // The fill operator also clears the current path, so the next line can begin with its
            // own M although np is written only once.
            writer->write("fill\n");
        }
    }
}

void RWindow::drawContourLinesLevel(QPainter *painter, RPostScriptWriter *writer,
                                    const RContourTracer &tracer)
{
    const RContourLevel &level = tracer.level();
    const double lineColor = contourLevelColorIndex(palette, level.lineColor, level.value);
    if (lineColor < 0)
        return;
    for (const auto &line : tracer.lines()) {
        const QVector<QPointF> &points = line->points();
        const QVector<int> &starts = line->runStarts();
        const QVector<int> &lengths = line->runLengths();
        for (int k = 0; k < starts.size(); ++k) {
            // A run table shorter than the run list leaves the run empty;
            // a run past the points is cut at the last one.
            const int first = std::max(0, starts[k]);
            const int length = k < lengths.size() ? lengths[k] : 0;
            // With 10 points, a run starting at 7 with length 5 is cut to 3 points, 7 to 9. A
            // start of 12 gives -2, which the test below drops along with single points.
            const int count = std::min(length, points.size() - first);
            if (count < 2)
                continue;
            drawPolygon(painter, writer, QPolygonF(points.mid(first, count)), -1, lineColor,
                        level.lineWidth, level.lineStyle);
        }
    }
}

// On the painter, leaves behind a clip without the label boxes; the caller has to restore the old
// one.
void RWindow::drawContourLabels(QPainter *painter, RPostScriptWriter *writer,
                                const QVector<RContourLabel> &labels)
{
    if (painter) {
        // An unclipped painter reports an empty region, and subtracting boxes from that would hide
        // every line, so the whole device is the starting area.
        QRegion region = painter->hasClipping()
                             ? painter->clipRegion()
                             : QRegion(0, 0, painter->device()->width(),
                                       painter->device()->height());
        for (const RContourLabel &label : labels) {
            const double color =
                contourLevelColorIndex(palette, label.level.labelColor, label.level.value);
            // A label without colour also gets no box, so its contour line runs through unbroken.
            if (color < 0)
                continue;
            RTextBox box;
            // Drawing the text also fills in box, which the outline below is built from, so the
            // two steps cannot be swapped.
            drawText(painter, nullptr, labelText(label.level.value), label.x, label.y,
                     label.angle, label.level.fontSize, RTextAlignment(0), color, -1, -1, -1, 0,
                     &box);
            const QPolygon outline =
                rotatedBoxPolygon(label.angle, toPixelX(label.x), toPixelY(label.y), &box,
                                  LabelBoxWidthFactor, LabelBoxHeightFactor);
            region -= QRegion(outline);
        }
        // Applied only after the last label, so a label that overlaps an earlier box is still
        // drawn whole.
        painter->setClipRegion(region, Qt::ReplaceClip);
    }

    if (writer) {
        writer->beginGroup("ContourLabels", false);
        for (const RContourLabel &label : labels) {
            const double color =
                contourLevelColorIndex(palette, label.level.labelColor, label.level.value);
            if (color < 0)
                continue;
            const int px = toPsX(label.x);
            const int py = toPsY(label.y);
            writer->setColor(palette.colorAt(color));
            writer->printf("%g SetMyFont /lorg TA_CC def /fill? false def\n",
                           label.level.fontSize);
            // %g gives 6 significant digits, matching labelText, so paper and screen show the same
            // number.
            writer->printf("(%g) %g %d %d rotatedText\n", label.level.value, label.angle, px,
                           py);
            writer->printf("%g %d %d clipRotatedText\n\n", label.angle, px, py);
        }
        writer->write("0 setgray\n");
        writer->endGroup("ContourLabels", false);
    }
}
