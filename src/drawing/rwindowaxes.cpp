// The framed axes of a window: axis line, ticks, grid lines, the label rows
// that axisLabels makes and the axis titles, painted and written into
// PostScript in one pass.
#include "rwindow.h"

#include "axisticks.h"
#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rpostscriptwriter.h"
#include "rprojector.h"
#include "rtextbox.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr double AxesMissing = -1e10;

// Sizes of the label rows and the titles relative to the axis font.
constexpr double FineRowSize = 0.8;
constexpr double CoarseRowSize = 1.1;
constexpr double TitleSize = 1.2;
constexpr double TopTitleSize = 1.3;

// Tick length per text height.
constexpr double TickPerText = 0.34;

struct AxisLabelRows
{
    QList<double> minor, major;
    QList<double> positions[3];
    QStringList texts[3];
};

// The ticks and label rows of one axis. Longitude and latitude texts carry
// PostScript character codes only when nothing is painted: the painter
// would show the codes, while the writer turns the degree sign into the
// same code on its own.
AxisLabelRows labelRows(double a, double b, double length, int *labelKind,
                        const RDateTime *reference, int axisType, bool postScriptOnly,
                        double minorSpacing, double majorSpacing)
{
    AxisLabelRows rows;
    int ownKind = -1;
    axisLabels(a, b, length, labelKind ? labelKind : &ownKind, reference, axisType,
               postScriptOnly, minorSpacing, majorSpacing, rows.minor, rows.major,
               rows.positions[0], rows.texts[0], rows.positions[1], rows.texts[1],
               rows.positions[2], rows.texts[2]);
    return rows;
}

bool hasText(const QString *text) { return text && !text->isEmpty(); }

} // namespace

double RWindow::drawXAxis(QPainter *painter, RPostScriptWriter *writer, double y, int *labelKind,
                          const QString *title, const QString *topTitle, double minorSpacing,
                          double majorSpacing, double fontPoints, double color, bool grid,
                          const RDateTime *reference, int tickMode)
{
    if (!projector)
        return 0;
    const double a = fontPoints > 0 ? fontPoints : fontSize();
    const bool ticks = tickMode != 0;
    // Text height and tick length point away from the plot.
    const double away = tickMode == 2 ? 1 : -1;
    const double t = away * (a / fontScaleFactor() / RPostScriptWriter::PointsPerCm) * yUnitsPerCm;
    const double k = TickPerText * t;
    const RTextAlignment alignment(tickMode == 2 ? 2 : 1);

    if (writer)
        writer->beginGroup("X-Axis", false);
    RAntialiasingGuard crisp(painter, false);
    RClipGuard wholeWindow(this, painter, false);

    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    projector->getRange(&x0, &x1, &y0, &y1);
    double lineX = x0, lineY = y;
    bool lineShown = projector->project(lineX, lineY);
    if (lineShown)
        drawLine(painter, writer, rangeX0, lineY, rangeX1, lineY, color, sizeClass(), 0);

    AxisLabelRows rows = labelRows(x0, x1, placeWidth, labelKind, reference,
                                   projector->axisType(0), writer && !painter, minorSpacing,
                                   majorSpacing);

    // A tick's point on the axis, in axis units; false when it does not
    // project. Without a line point the titles stand level with the first
    // tick that projects.
    const auto tickPoint = [&](double value, double *u, double *v) {
        *u = value;
        *v = y;
        if (!projector->project(*u, *v))
            return false;
        if (!lineShown) {
            lineY = *v;
            lineShown = true;
        }
        return true;
    };

    double u = 0, v = 0;
    if (ticks) {
        for (double value : rows.minor)
            if (tickPoint(value, &u, &v))
                drawLine(painter, writer, u, v, u, v + 0.75 * k, color, 0, 0);
    }
    const bool majorMarks = ticks && !isMap();
    for (double value : rows.major) {
        if (!(grid || majorMarks) || !tickPoint(value, &u, &v))
            continue;
        if (grid)
            drawLine(painter, writer, u, rangeY0, u, rangeY1, color, 0, 0);
        if (majorMarks)
            drawLine(painter, writer, u, v, u, v + k, color, 1, 0);
    }

    static constexpr double rowSizes[3] = {FineRowSize, 1.0, CoarseRowSize};
    static constexpr double rowOffsets[3] = {1.4, 1.4, 5.5};
    for (int row = 0; row < 3; ++row) {
        const double size = rowSizes[row] * a;
        removeOverlappingLabels(0, size, y, &rows.positions[row], &rows.texts[row], false);
        if (!ticks)
            continue;
        for (int i = 0; i < rows.positions[row].size(); ++i)
            if (tickPoint(rows.positions[row][i], &u, &v))
                drawText(painter, writer, rows.texts[row][i], u, v + rowOffsets[row] * k, 0,
                         size, alignment, color, -1, -1, -1, 0);
    }

    double e = 0;
    if (ticks && !rows.positions[1].isEmpty())
        e = -(1.5 * k + 1.25 * t);
    if (ticks && !rows.positions[2].isEmpty())
        e -= 1.45 * t;

    if (lineShown && hasText(title))
        drawText(painter, writer, *title, (rangeX0 + rangeX1) / 2, lineY - e, 0, TitleSize * a,
                 alignment, color, -1, -1, -1, 0);
    if (hasText(topTitle)) {
        double top = rangeY1 + 0.01 * (rangeY1 - rangeY0);
        if (tickMode == 2)
            top += 2 * e;
        drawText(painter, writer, *topTitle, (rangeX0 + rangeX1) / 2, top, 0, TopTitleSize * a,
                 RTextAlignment(2), color, -1, -1, -1, 0);
    }

    if (writer)
        writer->endGroup("X-Axis", false);
    return e / yUnitsPerCm;
}

double RWindow::drawYAxis(QPainter *painter, RPostScriptWriter *writer, double x, int *labelKind,
                          const QString *title, double minorSpacing, double majorSpacing,
                          double fontPoints, double color, bool grid, const RDateTime *reference,
                          int tickMode, bool rotatedLabels)
{
    if (!projector)
        return AxesMissing;
    const double angle = rotatedLabels ? 90 : 0;
    const bool beyond = tickMode == 2;
    const RTextAlignment alignment(rotatedLabels ? (beyond ? 1 : 2) : (beyond ? 8 : 7));
    const double a = fontPoints > 0 ? fontPoints : fontSize();
    const bool ticks = tickMode != 0;
    const double away = beyond ? 1 : -1;
    const double t = away * (a / fontScaleFactor() / RPostScriptWriter::PointsPerCm) * xUnitsPerCm;
    const double k = TickPerText * t;

    if (writer)
        writer->beginGroup("Y-Axis", false);
    RAntialiasingGuard crisp(painter, false);
    RClipGuard wholeWindow(this, painter, false);

    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    projector->getRange(&x0, &x1, &y0, &y1);
    double lineX = x, lineY = y0;
    bool lineShown = projector->project(lineX, lineY);
    if (lineShown)
        drawLine(painter, writer, lineX, rangeY0, lineX, rangeY1, color, sizeClass(), 0);

    AxisLabelRows rows = labelRows(y0, y1, placeHeight, labelKind, reference,
                                   projector->axisType(1), writer && !painter, minorSpacing,
                                   majorSpacing);

    // As on the x axis: without a line point the title and the coarse row
    // line up with the first tick that projects.
    const auto tickPoint = [&](double value, double *u, double *v) {
        *u = x;
        *v = value;
        if (!projector->project(*u, *v))
            return false;
        if (!lineShown) {
            lineX = *u;
            lineShown = true;
        }
        return true;
    };

    double u = 0, v = 0;
    if (ticks) {
        for (double value : rows.minor)
            if (tickPoint(value, &u, &v))
                drawLine(painter, writer, u, v, u + 0.75 * k, v, color, 0, 0);
    }
    const bool majorMarks = ticks && !isMap();
    for (double value : rows.major) {
        if (!(grid || majorMarks) || !tickPoint(value, &u, &v))
            continue;
        if (grid)
            drawLine(painter, writer, rangeX0, v, rangeX1, v, color, 0, 0);
        if (majorMarks)
            drawLine(painter, writer, u, v, u + k, v, color, 1, 0);
    }

    // The widest label box (pixels, known only when painting) and the
    // longest label (characters weighted by size) of the inner rows and of
    // the coarse row: they push the coarse row and the title outwards.
    const auto extentOf = [&](const RTextBox &box) {
        return rotatedLabels ? box.lineHeight : box.width;
    };
    double w12 = 0, c12 = 0, w3 = 0, c3 = 0;
    for (int row = 0; row < 2; ++row) {
        const double size = (row == 0 ? FineRowSize : 1.0) * a;
        removeOverlappingLabels(1, size, x, &rows.positions[row], &rows.texts[row],
                                rotatedLabels);
        if (!ticks)
            continue;
        const bool counted = row == 1 || rows.positions[1].isEmpty();
        const double perCharacter = row == 0 ? FineRowSize : 1.0;
        for (int i = 0; i < rows.positions[row].size(); ++i) {
            if (!tickPoint(rows.positions[row][i], &u, &v))
                continue;
            RTextBox box;
            drawText(painter, writer, rows.texts[row][i], u + 1.5 * k, v, angle, size,
                     alignment, color, -1, -1, -1, 0, &box);
            if (painter)
                w12 = std::max(w12, extentOf(box));
            if (counted)
                c12 = std::max(c12, perCharacter * rows.texts[row][i].size());
        }
    }

    const double outside = beyond ? -1 : 1;
    removeOverlappingLabels(1, CoarseRowSize * a, x, &rows.positions[2], &rows.texts[2],
                            rotatedLabels);
    if (ticks) {
        const double coarseX =
            painter ? lineX - (outside * w12 / xPixelsPerUnit - 2.5 * k)
                    : lineX - (-2.5 * k - 0.65 * c12 * t);
        for (int i = 0; i < rows.positions[2].size(); ++i) {
            if (!tickPoint(rows.positions[2][i], &u, &v))
                continue;
            RTextBox box;
            drawText(painter, writer, rows.texts[2][i], coarseX, v, angle, CoarseRowSize * a,
                     alignment, color, -1, -1, -1, 0, &box);
            if (painter)
                w3 = std::max(w3, extentOf(box));
            c3 = std::max(c3, CoarseRowSize * rows.texts[2][i].size());
        }
    }

    // Box widths have no side, so they turn with the tick mode; the text
    // height t already points to the labels' side, so the character count
    // must not turn as well or the title would land inside the plot.
    const double w = outside * (w3 + w12);
    const double c = 1.02 * c3 + c12;
    const double d = painter ? w / xPixelsPerUnit - 2.75 * k : -2.75 * k - 0.65 * c * t;
    if (lineShown && hasText(title))
        drawText(painter, writer, *title, lineX - d, (rangeY0 + rangeY1) / 2, 90, TitleSize * a,
                 RTextAlignment(beyond ? 1 : 2), color, -1, -1, -1, 0);

    if (writer)
        writer->endGroup("Y-Axis", false);
    return painter ? d / xUnitsPerCm : AxesMissing;
}
