#include "ruserdrawnwidget.h"

#include "appstatus.h"
#include "fileutils.h"
#include "huxstatus.h"
#include "plothelpers.h"
#include "rantialiasingguard.h"
#include "rcolorbar.h"
#include "rhistogram.h"
#include "rhistogram2d.h"
#include "rhistogrampainter.h"
#include "rmisfitplot.h"
#include "rpostscriptwriter.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "scales.h"
#include "statistics.h"

#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

constexpr double Missing = -1e10;
const QString StampText = QStringLiteral("Tidescope");
const QString FieldPaletteName = QStringLiteral("BlueGreenRed");

// Nodes and plot size of the gridded field of a point set.
constexpr int FieldNodesX = 250;
constexpr int FieldNodesY = 200;
constexpr double FieldWidthCm = 20.0;
constexpr double FieldHeightCm = 17.0;
constexpr double LengthScalesPerSpacing = 3.5;
// The automatic scale lengths are 2.25 mean nearest-neighbour spacings.
constexpr double AutoScalePerSpacing = 2.25;
constexpr int FieldHistogramBins = 50;
// A level range of more steps than this is no contour plot.
constexpr int MaxFieldLevels = 1000;

// Page margin of the EPS bounding box in points.
constexpr int EpsMargin = 10;

// The typical spacing of the points on a plot of the given size, in
// percent of the axis ranges (the unit of the estimator's length scales).
void typicalPointSpacing(const RUserDrawnWidget::PointSet &p, double xMin, double xMax,
                         double yMin, double yMax, double widthCm, double heightCm, double *dx,
                         double *dy)
{
    autoScaleLengths(p.n, p.x.data(), p.y.data(), p.z.data(), xMin, xMax, widthCm, yMin, yMax,
                     heightCm, dx, dy);
    *dx /= AutoScalePerSpacing;
    *dy /= AutoScalePerSpacing;
}

QString paletteFile(const RViewHost *host, const QString &name)
{
    QString folder = host ? host->userFolder() : QString();
    if (folder.isEmpty())
        return QString();
    appendDirSeparator(folder);
    return folder + QStringLiteral("palettes/") + name + QStringLiteral(".pal");
}

// The page area a window drew, in page points; only on the screen, as
// while a page is written the window's pixels are those of the output.
void recordPageRect(QRect &pageRect, const RWindow &window)
{
    if (AppStatus::instance().masked(AppStatus::PrintingOrWriting))
        return;
    RPostScriptWriter page;
    page.pageRect(pageRect, QRectF(window.dirtyRect), window.layoutHeight, window.xPixelsPerCm,
                  window.yPixelsPerCm, true);
}

} // namespace

RUserDrawnWidget::RUserDrawnWidget(QWidget *parent, RViewHost *host, int kind, void *data,
                                   double scale)
    : QFrame(parent), m_host(host), m_kind(kind), m_data(data), m_scale(scale)
{
    if (parent)
        setGeometry(0, 0, parent->width(), parent->height());
    m_palette.loadDefault();
    if (!m_data)
        return;
    switch (m_kind) {
    case Histogram2D: {
        const QString path = paletteFile(m_host, FieldPaletteName);
        if (!path.isEmpty())
            m_palette.load(path);
        break;
    }
    case MisfitPlot:
        m_palette = static_cast<RMisfitPlot *>(m_data)->palette;
        break;
    case Profile: {
        const auto *p = static_cast<PointSet *>(m_data);
        minMaxOfValues(p->n, p->x.data(), Missing, &m_xMin, &m_xMax);
        minMaxOfValues(p->n, p->z.data(), Missing, &m_yMin, &m_yMax);
        break;
    }
    case GriddedField:
        prepareField();
        break;
    default:
        break;
    }
}

RUserDrawnWidget::~RUserDrawnWidget() = default;

QMap<double, RContourLevel> RUserDrawnWidget::fieldLevels(double low, double high, double step,
                                                          double zMin, double zMax)
{
    QMap<double, RContourLevel> levels;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(low) || !std::isfinite(high))
        return levels;
    const double steps = std::floor((high - low) / step);
    if (!(steps >= 0) || steps > MaxFieldLevels)
        return levels;
    // The proposed high end itself is no level: it bounds the levels from
    // above, as the count of steps from the low end does.
    for (int i = 0; i < static_cast<int>(steps); ++i) {
        const double v = low + i * step;
        if (zMin <= v && v <= zMax)
            levels.insert(v, RContourLevel(v, 15.0, 0, 3, 1, 15.0, 12.0, -1.0));
    }
    return levels;
}

void RUserDrawnWidget::prepareField()
{
    auto *p = static_cast<PointSet *>(m_data);
    const int n = std::min<int>({p->n, static_cast<int>(p->x.size()), static_cast<int>(p->y.size()),
                                 static_cast<int>(p->z.size())});
    if (n < 1)
        return;
    p->n = n;
    minMaxOfValues(n, p->x.data(), Missing, &m_xMin, &m_xMax);
    minMaxOfValues(n, p->y.data(), Missing, &m_yMin, &m_yMax);
    minMaxOfValues(n, p->z.data(), Missing, &m_zMin, &m_zMax);

    m_palette.setValueRange(m_zMin, m_zMax);
    double start, end, low, high, firstMajor, step, majorStep;
    m_palette.niceRange(&start, &end, &low, &high, &firstMajor, &step, &majorStep);

    RHistogram histogram(FieldHistogramBins, low, high, n, p->z.data(), p->zTitle, nullptr);
    const RColorPalette::HistogramBins bins{histogram.binCount, histogram.firstEdge,
                                            histogram.binWidth, histogram.counts.get()};
    int position, width;
    m_palette.autoAdjustRange(m_zMin, m_zMax, &bins, &position, &width);

    double dx, dy;
    typicalPointSpacing(*p, m_xMin, m_xMax, m_yMin, m_yMax, FieldWidthCm, FieldHeightCm, &dx, &dy);
    REstimator &e = p->estimator;
    if (e.allocateData(n, p->xTitle, p->yTitle, p->zTitle, false, false, false, false)) {
        for (int i = 0; i < n; ++i) {
            e.x[i] = p->x[i];
            e.y[i] = p->y[i];
            e.value[i] = p->z[i];
            e.use[i] = p->x[i] != Missing && p->y[i] != Missing;
        }
        e.count = n;
        if (e.setupGrid(m_xMin, m_xMax, LengthScalesPerSpacing * dx, m_yMin, m_yMax,
                        LengthScalesPerSpacing * dy, FieldNodesX, FieldNodesY, false))
            e.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr);
    }
    // The levels start at the proposed low end: a field of negative values
    // gets contours as well.
    m_levels = fieldLevels(low, high, step, m_zMin, m_zMax);
}

void RUserDrawnWidget::drawPage(QPainter *painter, RPostScriptWriter *ps, double scale)
{
    if (scale < 0)
        scale = m_scale;
    if (painter) {
        painter->setClipping(false);
        painter->fillRect(rect(), Qt::white);
    }
    if (!m_data)
        return;
    switch (m_kind) {
    case Histogram:
        RHistogramPainter::paint(*static_cast<RHistogram *>(m_data), painter, ps, 18.0, 6.5, 16.0,
                                 3.25, scale * 0.9, 0, 7, nullptr);
        break;
    case Histogram2D:
        RHistogramPainter::paint(*static_cast<RHistogram2D *>(m_data), painter, ps, 22.0, 3.75,
                                 16.0, 2.75, scale * 0.9, &m_palette);
        break;
    case MisfitPlot:
        static_cast<RMisfitPlot *>(m_data)->paint(painter, ps, 22.0, 3.75, 16.0, 2.0, scale * 0.9);
        break;
    case Profile:
        drawProfile(painter, ps, scale * 0.95);
        break;
    case GriddedField:
        drawField(painter, ps, scale * 0.95);
        break;
    default:
        break;
    }
}

void RUserDrawnWidget::drawProfile(QPainter *painter, RPostScriptWriter *ps, double fontScale)
{
    auto *p = static_cast<PointSet *>(m_data);
    if (p->n < 1 || m_xMin == Missing || m_yMin == Missing)
        return;
    double start, end, firstMajor, minor, major;
    niceAxisScale(m_yMin, m_yMax, &start, &end, &firstMajor, &minor, &major);
    RWindow window(nullptr, m_xMin, m_xMax, 20.0, 5.5, start, end, 17.0, 2.75, painter);
    window.setPalette(m_palette);
    window.setFontScaleFactor(fontScale);
    if (ps)
        window.beginPostScript(ps);
    int labelKind = -1;
    const QString noTitle;
    window.drawXAxis(painter, ps, start, &labelKind, &p->xTitle, &noTitle, 1e10, 1e10, -1, 0,
                     false, nullptr, 1);
    labelKind = -1;
    window.drawYAxis(painter, ps, m_xMin, &labelKind, &p->zTitle, 1e10, 1e10, -1, 0, false,
                     nullptr, 1, false);
    window.drawBackgroundRect(painter, ps, false, 0, 2);
    std::vector<double> x(p->x.begin(), p->x.begin() + p->n);
    std::vector<double> z(p->z.begin(), p->z.begin() + p->n);
    window.drawCurve(painter, ps, x.data(), z.data(), p->n, Missing, 0, 3.25, 12.0, 12.0, 3, 0);
    window.drawWindowStamp(painter, ps, StampText, -1, 0);
    if (painter)
        recordPageRect(m_pageRect, window);
}

void RUserDrawnWidget::drawField(QPainter *painter, RPostScriptWriter *ps, double fontScale)
{
    auto *p = static_cast<PointSet *>(m_data);
    if (p->n < 1 || m_xMin == Missing || m_yMin == Missing)
        return;
    RWindow window(nullptr, m_xMin, m_xMax, 20.0, 4.75, m_yMin, m_yMax, 17.0, 2.5, painter);
    RAntialiasingGuard antialiasing(painter, true);
    window.setPalette(m_palette);
    window.setFontScaleFactor(fontScale);
    if (ps)
        window.beginPostScript(ps);
    const REstimator &e = p->estimator;
    if (e.gridValid && e.estimate) {
        window.drawShadedField(painter, ps, e.xNodes.get(), e.nx, e.yNodes.get(), e.ny,
                               e.estimate.get(), nullptr, 1e10f, nullptr);
        // Tracing moves nodes off the levels: trace a copy of the field.
        std::vector<double> grid(e.estimate.get(), e.estimate.get() + e.nx * e.ny);
        window.drawContours(painter, ps, e.xNodes.get(), e.nx, e.yNodes.get(), e.ny, grid.data(),
                            m_levels, nullptr, &e, 1e10);
    }
    int labelKind = -1;
    const QString noTitle;
    window.drawXAxis(painter, ps, m_yMin, &labelKind, &p->xTitle, &noTitle, 1e10, 1e10, -1, 0,
                     false, nullptr, 1);
    labelKind = -1;
    window.drawYAxis(painter, ps, m_xMin, &labelKind, &p->yTitle, 1e10, 1e10, -1, 0, false,
                     nullptr, 1, false);
    window.drawBackgroundRect(painter, ps, false, 0, 2);
    const double a = window.fontSize();
    RColorBar bar(&window, RColorBar::Right, false);
    bar.draw(painter, ps, 1.05 * a, 0, 1e10);
    bar.drawTitle(painter, ps, p->zTitle, 1.2 * a, 0);
    if (painter)
        recordPageRect(m_pageRect, window);
}

void RUserDrawnWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawPage(&painter, nullptr, m_scale);
}

QRect RUserDrawnWidget::dataPageRect() const
{
    if (!m_data)
        return QRect();
    switch (m_kind) {
    case Histogram:
        return static_cast<const RHistogram *>(m_data)->pageRect;
    case Histogram2D:
        return static_cast<const RHistogram2D *>(m_data)->pageRect;
    case MisfitPlot:
        return static_cast<const RMisfitPlot *>(m_data)->pageRect;
    default:
        return m_pageRect;
    }
}

int RUserDrawnWidget::saveImage(const QString &fileName, int dpi, int screenDpi)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("eps"))
        return saveEps(fileName);
    return savePicture(fileName, suffix, dpi, screenDpi);
}

int RUserDrawnWidget::saveEps(const QString &fileName)
{
    // The pages draw on a pixmap of the widget's size: a widget accepts a
    // painter only in its own paint event.
    QPixmap page(std::max(1, width()), std::max(1, height()));
    if (dataPageRect().isNull()) {
        // A page that was never on the screen has no bounding box yet.
        QPainter screen(&page);
        drawPage(&screen, nullptr, m_scale);
    }
    const QRect box = dataPageRect().adjusted(-EpsMargin, EpsMargin, EpsMargin, -EpsMargin);
    RPostScriptWriter writer;
    const HUX::Status opened = writer.open(fileName, true, box, 0.9 / 0.6, true);
    if (opened != HUX::NoErr)
        return opened;
    // While the file is written the screen page keeps its rectangles.
    const int saved = AppStatus::instance().status();
    AppStatus::instance().setStatus(AppStatus::PrintingOrWriting);
    {
        QPainter painter(&page);
        drawPage(&painter, &writer, std::sqrt(0.6) * 1.1);
    }
    AppStatus::instance().setStatus(saved);
    return writer.finish();
}

int RUserDrawnWidget::savePicture(const QString &fileName, const QString &suffix, int dpi,
                                  int screenDpi)
{
    if (dpi <= 0 || screenDpi <= 0)
        return HUX::FileErr;
    const double b = static_cast<double>(dpi) / screenDpi;
    QPixmap pixmap(static_cast<int>(width() * b), static_cast<int>(height() * b));
    if (pixmap.isNull())
        return HUX::FileErr;
    pixmap.fill(Qt::white);

    const int saved = AppStatus::instance().status();
    AppStatus::instance().setStatus(AppStatus::PrintingOrWriting);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        drawPage(&painter, nullptr, std::pow(300.0 / dpi, 0.35) * std::pow(b, 0.75) * 0.75);
    }
    const QString creator = m_host ? m_host->programIdentification() : StampText;
    const QString description =
        QStringLiteral("Created by %1 on %2")
            .arg(creator, QLocale::c().toString(QDate::currentDate(), QStringLiteral("d. MMM yyyy")));
    QImage image = pixmap.toImage();
    if (suffix == QLatin1String("gif"))
        image = image.convertToFormat(QImage::Format_Indexed8, m_palette.rgbTable());
    const bool written = writeImageFile(image, fileName, suffix, description);
    AppStatus::instance().setStatus(saved);
    return written ? HUX::NoErr : HUX::FileErr;
}
