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

// One drawing of a y axis: the line, the ticks, the label rows and the
// title, from the window's projection at the abscissa x. Without a line
// point (x off the projection) the title and the coarse row line up with
// the first tick that projects, as on the x axis.
class WindowYAxisDrawing
{
public:
    WindowYAxisDrawing(RWindow &w, QPainter *painter, RPostScriptWriter *writer, double x,
                       double fontPoints, double color, int tickMode, bool rotatedLabels)
        : m_w(w), m_painter(painter), m_writer(writer), m_x(x),
          m_a(fontPoints > 0 ? fontPoints : w.fontSize()), m_color(color),
          m_ticks(tickMode != 0), m_beyond(tickMode == 2), m_rotated(rotatedLabels),
          m_angle(rotatedLabels ? 90 : 0),
          m_alignment(rotatedLabels ? (m_beyond ? 1 : 2) : (m_beyond ? 8 : 7))
    {
        const double away = m_beyond ? 1 : -1;
        m_t = away * (m_a / w.fontScaleFactor() / RPostScriptWriter::PointsPerCm) * w.xUnitsPerCm;
        m_k = TickPerText * m_t;
    }

    // The axis line and the ticks and labels of the projection's range.
    void drawLineAndRows(int *labelKind, const RDateTime *reference, double minorSpacing,
                         double majorSpacing)
    {
        double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        m_w.projector->getRange(&x0, &x1, &y0, &y1);
        double lineY = y0;
        m_lineX = m_x;
        m_lineShown = m_w.projector->project(m_lineX, lineY);
        if (m_lineShown)
            m_w.drawLine(m_painter, m_writer, m_lineX, m_w.rangeY0, m_lineX, m_w.rangeY1, m_color,
                         m_w.sizeClass(), 0);
        m_rows = labelRows(y0, y1, m_w.placeHeight, labelKind, reference,
                           m_w.projector->axisType(1), m_writer && !m_painter, minorSpacing,
                           majorSpacing);
    }

    void drawTicks(bool grid)
    {
        double u = 0, v = 0;
        if (m_ticks) {
            for (double value : m_rows.minor)
                if (tickPoint(value, &u, &v))
                    m_w.drawLine(m_painter, m_writer, u, v, u + 0.75 * m_k, v, m_color, 0, 0);
        }
        const bool majorMarks = m_ticks && !m_w.isMap();
        for (double value : m_rows.major) {
            if (!(grid || majorMarks) || !tickPoint(value, &u, &v))
                continue;
            if (grid)
                m_w.drawLine(m_painter, m_writer, m_w.rangeX0, v, m_w.rangeX1, v, m_color, 0, 0);
            if (majorMarks)
                m_w.drawLine(m_painter, m_writer, u, v, u + m_k, v, m_color, 1, 0);
        }
    }

    // The widest label box (pixels, known only when painting) and the
    // longest label (characters weighted by size) of the inner rows and of
    // the coarse row: they push the coarse row and the title outwards.
    void drawInnerLabels()
    {
        double u = 0, v = 0;
        for (int row = 0; row < 2; ++row) {
            const double size = (row == 0 ? FineRowSize : 1.0) * m_a;
            m_w.removeOverlappingLabels(1, size, m_x, &m_rows.positions[row], &m_rows.texts[row],
                                        m_rotated);
            if (!m_ticks)
                continue;
            const bool counted = row == 1 || m_rows.positions[1].isEmpty();
            const double perCharacter = row == 0 ? FineRowSize : 1.0;
            for (int i = 0; i < m_rows.positions[row].size(); ++i) {
                if (!tickPoint(m_rows.positions[row][i], &u, &v))
                    continue;
                RTextBox box;
                m_w.drawText(m_painter, m_writer, m_rows.texts[row][i], u + 1.5 * m_k, v, m_angle,
                             size, m_alignment, m_color, -1, -1, -1, 0, &box);
                if (m_painter)
                    m_w12 = std::max(m_w12, extentOf(box));
                if (counted)
                    m_c12 = std::max(m_c12, perCharacter * m_rows.texts[row][i].size());
            }
        }
    }

    void drawCoarseLabels()
    {
        const double outside = m_beyond ? -1 : 1;
        m_w.removeOverlappingLabels(1, CoarseRowSize * m_a, m_x, &m_rows.positions[2],
                                    &m_rows.texts[2], m_rotated);
        if (!m_ticks)
            return;
        const double coarseX = m_painter
                                   ? m_lineX - (outside * m_w12 / m_w.xPixelsPerUnit - 2.5 * m_k)
                                   : m_lineX - (-2.5 * m_k - 0.65 * m_c12 * m_t);
        double u = 0, v = 0;
        for (int i = 0; i < m_rows.positions[2].size(); ++i) {
            if (!tickPoint(m_rows.positions[2][i], &u, &v))
                continue;
            RTextBox box;
            m_w.drawText(m_painter, m_writer, m_rows.texts[2][i], coarseX, v, m_angle,
                         CoarseRowSize * m_a, m_alignment, m_color, -1, -1, -1, 0, &box);
            if (m_painter)
                m_w3 = std::max(m_w3, extentOf(box));
            m_c3 = std::max(m_c3, CoarseRowSize * m_rows.texts[2][i].size());
        }
    }

    // The title beyond the labels; the distance of the title from the line
    // in axis units.
    double drawTitle(const QString *title)
    {
        // Box widths have no side, so they turn with the tick mode; the
        // text height t already points to the labels' side, so the character
        // count must not turn as well or the title would land inside the
        // plot.
        const double outside = m_beyond ? -1 : 1;
        const double w = outside * (m_w3 + m_w12);
        const double c = 1.02 * m_c3 + m_c12;
        const double d =
            m_painter ? w / m_w.xPixelsPerUnit - 2.75 * m_k : -2.75 * m_k - 0.65 * c * m_t;
        if (m_lineShown && hasText(title))
            m_w.drawText(m_painter, m_writer, *title, m_lineX - d,
                         (m_w.rangeY0 + m_w.rangeY1) / 2, 90, TitleSize * m_a,
                         RTextAlignment(m_beyond ? 1 : 2), m_color, -1, -1, -1, 0);
        return d;
    }

private:
    bool tickPoint(double value, double *u, double *v)
    {
        *u = m_x;
        *v = value;
        if (!m_w.projector->project(*u, *v))
            return false;
        if (!m_lineShown) {
            m_lineX = *u;
            m_lineShown = true;
        }
        return true;
    }

    double extentOf(const RTextBox &box) const { return m_rotated ? box.lineHeight : box.width; }

    RWindow &m_w;
    QPainter *m_painter;
    RPostScriptWriter *m_writer;
    const double m_x;
    const double m_a;
    const double m_color;
    const bool m_ticks, m_beyond, m_rotated;
    const double m_angle;
    const RTextAlignment m_alignment;
    double m_t = 0, m_k = 0;
    double m_lineX = 0;
    bool m_lineShown = false;
    AxisLabelRows m_rows;
    double m_w12 = 0, m_c12 = 0, m_w3 = 0, m_c3 = 0;
};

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
    WindowYAxisDrawing axis(*this, painter, writer, x, fontPoints, color, tickMode, rotatedLabels);
    if (writer)
        writer->beginGroup("Y-Axis", false);
    RAntialiasingGuard crisp(painter, false);
    RClipGuard wholeWindow(this, painter, false);

    axis.drawLineAndRows(labelKind, reference, minorSpacing, majorSpacing);
    axis.drawTicks(grid);
    axis.drawInnerLabels();
    axis.drawCoarseLabels();
    const double d = axis.drawTitle(title);

    if (writer)
        writer->endGroup("Y-Axis", false);
    return painter ? d / xUnitsPerCm : AxesMissing;
}
