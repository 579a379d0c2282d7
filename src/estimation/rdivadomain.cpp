/*
 * Builds a 0/1 mask over a window's plot and has RContourTracer turn it into rings. The
 * constructor takes over the window's settings and settles the job kind; build() then lays out the
 * cells, fills the mask from the section polygon or the bathymetry grid and traces it, each step
 * relying on the arrays left by the one before. The cells proper have indices from 1 up; index 0
 * and the last one form a frame that stays 0, so water touching the plot's edge still gets a
 * closed ring. Before a build() that found rings, writeGobFile() has only a heading to write.
 */
#include "rdivadomain.h"

#include "eos80.h"
#include "ncgrid.h"
#include "planegeometry.h"
#include "rcontourlevel.h"
#include "rcontourtracer.h"
#include "rdivajobwindow.h"
#include "restimator.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

namespace {

constexpr double Missing = -1e10;
constexpr int GobFormatVersion = 4;

// How the traced rings are drawn when the domain file is shown as
// graphics objects.
RContourLevel maskLevel()
{
    return RContourLevel(RDivaDomain::MaskLevel, 12, 0, 0, 1, 0, 10, -1);
}

// Closes an open bathymetry grid on every way out.
struct GridCloser
{
    NcLonLatGrid &grid;
    ~GridCloser() { closeLonLatGrid(grid); }
};

} // namespace

// The settings are read once, so later changes in the window do not reach this object. Window and
// estimator are not owned and must outlive it.
RDivaDomain::RDivaDomain(const RDivaJobWindow *window, const REstimator &estimator,
                         const QString &bathymetryFolder)
    : m_window(window), m_estimator(estimator), m_bathymetryFolder(bathymetryFolder)
{
    window->getDivaSettings(&m_signalToNoise, &m_nonNegativity, &m_bathymetryFile,
                            &m_bathymetryValue, &m_useSectionPolygon);
    // Without a variable on axis 2 the kind stays OtherJob, and build() gives up at once.
    if (window->hasAxisVar(2)) {
        if (window->isLonLatWindow())
            m_kind = MapJob;
        else if (window->isSectionCoordinatePlot())
            m_kind = SectionJob;
    }
}

bool RDivaDomain::build()
{
    m_rings.clear();
    m_lines.clear();
    m_mask.clear();
    if (m_kind == OtherJob || !setupCells())
        return false;
    // Both mask functions return false before they set a cell, so a job without a domain leaves a
    // mask of zeros, not a half-filled one.
    bool masked = false;
    if (m_useSectionPolygon && m_kind == SectionJob)
        masked = sectionMask();
    if (!masked && m_kind == MapJob && !m_bathymetryFile.contains(QStringLiteral("(none)")))
        masked = bathymetryMask();
    if (!masked)
        return false;
    trace();
    return !m_rings.isEmpty();
}

bool RDivaDomain::setupCells()
{
    double width = 0.0, height = 0.0;
    m_window->divaPlotSize(&width, &height);
    const int nx = m_estimator.nx, ny = m_estimator.ny;
    if (!(width > 0.0 && height > 0.0) || nx < 2 || ny < 2 || !m_estimator.xNodes ||
        !m_estimator.yNodes)
        return false;
    const double longer = std::max(width, height), shorter = std::min(width, height);
    // The shorter side gets cells in proportion, rounded down: a 20 x 10 cm plot has 200 x 100
    // cells, while 20 x 0.35 cm would give 3 and is refused. The negated comparisons here and
    // above also refuse NaN.
    const double shortCells = std::trunc(LongSideCells * shorter / longer);
    if (!(shortCells >= MinCells))
        return false;
    m_cells = width >= height ? LongSideCells : int(shortCells);
    m_rows = width >= height ? int(shortCells) : LongSideCells;

    const auto centres = [](std::vector<double> &out, const double *nodes, int n, int cells) {
        // The cells divide the node range evenly, and k = 0 and k = cells + 1 lie half a cell
        // outside it. For nodes from 0 to 10 and 200 cells, c is 0.05 and the centres run -0.025,
        // 0.025 ... 9.975, 10.025.
        const double c = (nodes[n - 1] - nodes[0]) / cells;
        out.resize(size_t(cells) + 2);
        for (int k = 0; k <= cells + 1; ++k)
            out[size_t(k)] = nodes[0] + (k - 1) * c + c / 2;
    };
    centres(m_xs, m_estimator.xNodes.get(), nx, m_cells);
    centres(m_ys, m_estimator.yNodes.get(), ny, m_rows);
    m_mask.assign(size_t(m_cells + 2) * size_t(m_rows + 2), 0.0);
    return true;
}

bool RDivaDomain::sectionMask()
{
    const QVector<QPointF> polygon = m_window->divaSectionPolygon();
    const int kind = m_window->divaYVariableKind();
    if (polygon.size() <= 4 ||
        (kind != RDivaJobWindow::DepthVariable && kind != RDivaJobWindow::PressureVariable))
        return false;
    std::vector<double> px, py;
    for (const QPointF &p : polygon) {
        px.push_back(p.x());
        // Stretching the depths moves the bottom down by a tenth: with ground at 1000, cells down
        // to 1100 still count as water.
        py.push_back(p.y() * SectionDepthFactor);
    }
    // The point test does not close the polygon by itself.
    if (px.front() != px.back() || py.front() != py.back()) {
        px.push_back(px.front());
        py.push_back(py.front());
    }
    const int n = int(px.size());
    for (int l = 1; l <= m_rows; ++l) {
        for (int k = 1; k <= m_cells; ++k) {
            double x = m_xs[size_t(k)], y = m_ys[size_t(l)];
            // A cell that cannot be converted keeps its 0 and so lies outside the domain.
            if (!m_window->divaUnproject(x, y))
                continue;
            // The polygon is in depth, so a pressure must be converted before the two are
            // compared.
            if (kind == RDivaJobWindow::PressureVariable)
                y = depthFromPressureTeos10(y, 0.0);
            // The polygon encloses the ground, hence water is what lies outside it.
            if (!pointInPolygon(px.data(), py.data(), n, x, y))
                m_mask[size_t(l) * size_t(m_cells + 2) + size_t(k)] = 1.0;
        }
    }
    return true;
}

double RDivaDomain::depthThreshold() const
{
    double surfaceValue = Missing;
    const int surfaceKind = m_window->divaSurfaceValue(&surfaceValue);
    // A value set by the user wins, and windows of another scope have no surface to derive one
    // from; there an automatic 1e10 is passed on and means no domain.
    if (surfaceKind < 0 || m_bathymetryValue != NoThreshold)
        return m_bathymetryValue;
    if (surfaceKind != RDivaJobWindow::DepthVariable && surfaceKind != RDivaJobWindow::PressureVariable)
        return NoThreshold;
    if (surfaceValue == Missing)
        surfaceValue = 1.0;
    if (surfaceKind == RDivaJobWindow::PressureVariable)
        surfaceValue = depthFromPressureTeos10(surfaceValue, 0.0);
    return surfaceValue;
}

bool RDivaDomain::bathymetryMask()
{
    const double threshold = depthThreshold();
    if (threshold == Missing || threshold == NoThreshold || !std::isfinite(threshold))
        return false;
    // The name comes from the window's settings or a view document: only a
    // file of the bathymetry folder itself is opened.
    const QString name = QFileInfo(m_bathymetryFile).fileName();
    if (name.isEmpty() || m_bathymetryFolder.isEmpty())
        return false;
    NcLonLatGrid grid;
    if (openLonLatGrid(grid, m_bathymetryFolder + name) != 0)
        return false;
    // Created only after a successful open, so the returns below close the grid but a failed open
    // does not.
    GridCloser closer{grid};
    double lonRange = 0.0, latRange = 0.0;
    if (!m_window->divaGeographicRanges(&lonRange, &latRange) || grid.lonCount < 2 ||
        grid.latCount < 2 || grid.lonSpan == 0.0 || grid.latSpan == 0.0)
        return false;
    // Counts the grid intervals the window spans. With 3601 longitudes over 360 degrees, a 5
    // degree window spans 50; one of 2 degrees spans exactly 20 and is refused as too coarse.
    const double lonIntervals = std::fabs(lonRange * double(grid.lonCount - 1) / grid.lonSpan);
    const double latIntervals = std::fabs(latRange * double(grid.latCount - 1) / grid.latSpan);
    if (!(lonIntervals > MinGridIntervals && latIntervals > MinGridIntervals))
        return false;
    for (int l = 1; l <= m_rows; ++l) {
        for (int k = 1; k <= m_cells; ++k) {
            double lon = 0.0, lat = 0.0;
            if (!m_window->divaLonLat(m_xs[size_t(k)], m_ys[size_t(l)], &lon, &lat))
                continue;
            // Grid values are heights, negative below the sea surface. With a threshold of 200,
            // -350 gives 350 and is water, while a height of 50 gives -50 and stays 0.
            if (-ncGridValue(grid, lon, lat) > threshold)
                m_mask[size_t(l) * size_t(m_cells + 2) + size_t(k)] = 1.0;
        }
    }
    return true;
}

void RDivaDomain::trace()
{
    // The tracer moves nodes off the level in place; the mask stays as built.
    std::vector<double> grid = m_mask;
    RContourTracer tracer(m_xs.data(), m_cells + 2, m_ys.data(), m_rows + 2, grid.data(), maskLevel());
    for (const auto &line : tracer.lines()) {
        // Small rings are dropped, so build() can return false even though some cells are water.
        if (line->points().size() < MinRingPoints)
            continue;
        m_lines.push_back(*line);
        m_rings.push_back(line->points());
    }
}

bool RDivaDomain::writeGobFile(const QString &path) const
{
    FILE *stream = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!stream)
        return false;
    std::fprintf(stream, "%%GOB1.%02d graphics objects\n\n", GobFormatVersion);
    const RContourLevel level = maskLevel();
    for (const RPolyline &line : m_lines)
        line.writePolygonText(stream, level, nullptr, nullptr);
    const bool ok = !std::ferror(stream);
    // The error flag has to be read before fclose() ends the stream's life. fclose() comes first
    // in the test so that the file is closed in either case, and its own result catches a failure
    // to write out the last buffer.
    return std::fclose(stream) == 0 && ok;
}
