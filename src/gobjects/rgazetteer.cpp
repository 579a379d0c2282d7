#include "rgazetteer.h"

#include "huxerror.h"
#include "planegeometry.h"
#include "platform.h"
#include "rantialiasingguard.h"
#include "rgazetteerhost.h"
#include "rgeographicmap.h"
#include "rmappolyline.h"
#include "rpolyline.h"
#include "rwindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Marker size factor from millimetres to centimetres, kept in single
// precision as the marker sizes were always computed with it.
const double MmToCm = double(0.1f);

// Margin of the bounding rectangle around the recorded markers, in cm.
constexpr double BoundsMarginCm = 0.05;

// Width of the lines that join a feature's markers, in pixels; the margin
// of the saved image follows from it.
constexpr double LineWidth = 2.0;

// Squared device distance within which a click finds a marker: generous
// while few markers are shown, about 22 pixels otherwise.
constexpr qint64 NearLimitFew = 2000000;
constexpr qint64 NearLimitMany = 500;
constexpr int FewPlaces = 9;

// A name, a type, a count and one position.
constexpr int MinRecordFields = 5;

bool usableLongitude(double lon) { return std::isfinite(lon) && std::fabs(lon) <= 360.0; }
bool usableLatitude(double lat) { return std::isfinite(lat) && std::fabs(lat) <= 90.0; }

// The wait cursor from construction to destruction, where the program has a
// cursor at all.
class WaitCursor
{
public:
    WaitCursor() : m_on(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_on;
};

void logFault(const QString &text)
{
    HUX::fail(HUX::FileReadErr, text);
    qWarning("%s", qPrintable(text));
}

// The lines of a text file, UTF-8 when its bytes are valid UTF-8, else
// Windows-1252, with LF or CR LF line ends. False when the file cannot be
// opened or is larger than maxBytes (told in the log, what names the file).
bool readTextLines(const QString &path, qint64 maxBytes, const QString &what, QStringList *lines)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > maxBytes) {
        logFault(QStringLiteral("%1 %2 skipped: %3 bytes, more than %4")
                     .arg(what, path)
                     .arg(file.size())
                     .arg(maxBytes));
        return false;
    }
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        logFault(QStringLiteral("%1 %2 skipped: more than %3 bytes").arg(what, path).arg(maxBytes));
        return false;
    }
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(),
                                                               &state);
    if (state.invalidChars > 0)
        text = Platform::fromLocal8Bit(bytes);
    *lines = text.split(QLatin1Char('\n'));
    for (QString &line : *lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return true;
}

// Index of the first record line: past the line that holds "Feature;" and
// the one after it; the line count when there is none.
int firstRecordLine(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1String("Feature;")))
            return i + 2;
    return lines.size();
}

bool within(double v, double a, double b)
{
    const double slack = 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
    return v >= std::min(a, b) - slack && v <= std::max(a, b) + slack;
}

// Where the segment a-b crosses the border of the box, trying the bottom,
// top, left and right edges in turn. The point must lie on the edge itself,
// not only on its line: a segment that passes the line of the bottom edge
// beside the box enters it through another edge.
bool borderCrossing(const QPointF &a, const QPointF &b, double x0, double y0, double x1,
                    double y1, double *x, double *y)
{
    const double sides[4][4] = {{x0, y0, x1, y0}, {x0, y1, x1, y1}, {x0, y0, x0, y1},
                                {x1, y0, x1, y1}};
    for (const auto &e : sides) {
        if (FindLineIntersect(a.x(), a.y(), b.x(), b.y(), e[0], e[1], e[2], e[3], x, y) == 1
            && within(*x, a.x(), b.x()) && within(*y, a.y(), b.y()) && within(*x, e[0], e[2])
            && within(*y, e[1], e[3]))
            return true;
    }
    return false;
}

double numberOrZero(const QString &field)
{
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace

RGazetteer::RGazetteer(RGazetteerHost *mapWindow, const QString &database, int markerSymbol,
                       int markerColour, double markerSize, double labelSize)
    : RGObject(mapWindow ? mapWindow->gazetteerWindow() : nullptr, Gazetteer, true, true, false),
      m_mapWindow(mapWindow),
      m_markerSymbol(markerSymbol),
      m_markerColour(markerColour),
      m_markerSize(markerSize)
{
    if (labelSize > 0)
        m_labelSize = labelSize;
    else
        m_labelSize = std::max(0.9 * (window ? window->fontSize() : 0.0) + 1.0, 10.0);
    loadDatabase(database);
}

RGazetteer::~RGazetteer() { clearFeatures(); }

void RGazetteer::clearFeatures()
{
    qDeleteAll(m_features);
    m_features.clear();
    m_placeX.clear();
    m_placeY.clear();
    m_placeFeature.clear();
    m_highlighted = -1;
}

int RGazetteer::loadDatabase(const QString &path)
{
    const WaitCursor wait;
    clearFeatures();
    m_database = path;
    m_nameFilter.clear();
    m_typeFilter.clear();

    QStringList lines;
    if (!readTextLines(path, MaxDatabaseBytes, QStringLiteral("gazetteer file"), &lines))
        return 0;
    int damaged = 0;
    QString firstDamage;
    for (int i = firstRecordLine(lines); i < lines.size(); ++i) {
        QString damage;
        readRecord(lines[i].split(QLatin1Char(';')), i + 1, &damage);
        if (!damage.isEmpty() && damaged++ == 0)
            firstDamage = damage;
    }
    if (damaged > 0)
        logFault(QStringLiteral("gazetteer file %1: %2 damaged records cut short or dropped, "
                                "the first %3")
                     .arg(path)
                     .arg(damaged)
                     .arg(firstDamage));
    return m_features.size();
}

// One record line; a damaged part ends the record and says why in damage.
void RGazetteer::readRecord(const QStringList &fields, int lineNumber, QString *damage)
{
    const qint64 n = fields.size();
    if (n < MinRecordFields)
        return;
    auto feature = std::make_unique<RGazetteerFeature>();
    feature->name = fields[0];
    feature->type = fields[1];
    std::vector<double> lon, lat;
    qint64 i = 2;
    while (i < n) {
        const QString count = fields[int(i)].trimmed();
        bool ok = false;
        qint64 k = count.toLongLong(&ok);
        // Text that is no number reads as 0; a number that is no whole count
        // of a size the record could hold (1e30, 2.5) is damage.
        if (!ok) {
            count.toDouble(&ok);
            k = ok ? -1 : 0;
        }
        if (k < 0 || i + 2 * k >= n) {
            *damage = QStringLiteral("at line %1: point count %2 in field %3 of %4")
                          .arg(lineNumber)
                          .arg(count)
                          .arg(i)
                          .arg(n);
            break;
        }
        // Room for one point at least, so that an empty part still has
        // arrays to split.
        lon.assign(size_t(std::max<qint64>(k, 1)), 0.0);
        lat.assign(lon.size(), 0.0);
        for (qint64 j = 0; j < k && damage->isEmpty(); ++j) {
            lon[size_t(j)] = numberOrZero(fields[int(i + 1 + 2 * j)]);
            lat[size_t(j)] = numberOrZero(fields[int(i + 2 + 2 * j)]);
            if (!usableLongitude(lon[size_t(j)]) || !usableLatitude(lat[size_t(j)]))
                *damage = QStringLiteral("at line %1: position %2;%3 out of range")
                              .arg(lineNumber)
                              .arg(fields[int(i + 1 + 2 * j)], fields[int(i + 2 + 2 * j)]);
        }
        if (!damage->isEmpty())
            break;
        QList<RPolyline *> pieces = RMapPolyline::split(lon.data(), lat.data(), int(k), -1);
        for (const RPolyline *piece : pieces)
            feature->pieces.append(new QPolygonF(piece->points()));
        RMapPolyline::freePieces(pieces);
        i += 2 * k + 1;
    }
    if (!feature->pieces.isEmpty())
        m_features.append(feature.release());
}

QStringList RGazetteer::featureTypes(const QString &database)
{
    const WaitCursor wait;
    const QString cachePath = database + QStringLiteral(".types");
    const QFileInfo databaseInfo(database);
    const QFileInfo cacheInfo(cachePath);
    QStringList lines;
    if (cacheInfo.exists() && databaseInfo.lastModified() < cacheInfo.lastModified()
        && readTextLines(cachePath, MaxTypesBytes, QStringLiteral("gazetteer types cache"),
                         &lines)) {
        lines.removeAll(QString());
        return lines;
    }

    QStringList types;
    if (!readTextLines(database, MaxDatabaseBytes, QStringLiteral("gazetteer file"), &lines))
        return types;
    for (int i = firstRecordLine(lines); i < lines.size(); ++i) {
        const QString type = lines[i].section(QLatin1Char(';'), 1, 1);
        if (!type.isEmpty() && !types.contains(type))
            types.append(type);
    }
    std::sort(types.begin(), types.end());

    // A cache that cannot be written only costs the next call a reading.
    QSaveFile cache(cachePath);
    if (cache.open(QIODevice::WriteOnly)) {
        for (const QString &type : types)
            cache.write((type + QLatin1Char('\n')).toUtf8());
        cache.commit();
    }
    return types;
}

void RGazetteer::getSettings(QString *database, QString *nameFilter, QString *typeFilter,
                             int *markerSymbol, int *markerColour, double *markerSize) const
{
    if (database)
        *database = m_database;
    if (nameFilter)
        *nameFilter = m_nameFilter;
    if (typeFilter)
        *typeFilter = m_typeFilter;
    if (markerSymbol)
        *markerSymbol = m_markerSymbol;
    if (markerColour)
        *markerColour = m_markerColour;
    if (markerSize)
        *markerSize = m_markerSize;
}

void RGazetteer::setFilters(const QString &nameFilter, const QString &typeFilter,
                            int markerSymbol, int markerColour, double markerSize)
{
    m_nameFilter = nameFilter;
    m_typeFilter = typeFilter;
    m_markerSymbol = markerSymbol;
    m_markerColour = markerColour;
    m_markerSize = markerSize;
}

RGazetteerFeature *RGazetteer::feature(int index) const
{
    return (index >= 0 && index < m_features.size()) ? m_features[index] : nullptr;
}

bool RGazetteer::matches(const RGazetteerFeature *feature, const QString &nameFilter,
                         const QString &typeFilter)
{
    if (!feature)
        return false;
    if (!nameFilter.isEmpty() && !feature->name.contains(nameFilter, Qt::CaseSensitive))
        return false;
    if (!typeFilter.isEmpty())
        return feature->type == typeFilter;
    return true;
}

void RGazetteer::clearPlaces(QPainter *painter)
{
    m_placeX.clear();
    m_placeY.clear();
    m_placeFeature.clear();
    if (painter && m_mapWindow)
        m_mapWindow->restoreMapBackground(painter);
}

int RGazetteer::placeNearPoint(QPoint p)
{
    const int n = m_placeX.size();
    qint64 limit = (n >= 1 && n <= FewPlaces) ? std::max(NearLimitFew / n, NearLimitMany)
                                              : NearLimitMany;
    int found = -1;
    for (int k = 0; k < n; ++k) {
        const qint64 dx = qint64(m_placeX[k]) - p.x();
        const qint64 dy = qint64(m_placeY[k]) - p.y();
        const qint64 d = dx * dx + dy * dy;
        if (d < limit) {
            found = m_placeFeature[k];
            limit = d;
        }
    }
    m_lastQuery = p;
    return found;
}

bool RGazetteer::highlightFeature(int index, QPainter *painter)
{
    if (m_highlighted >= 0) {
        if (painter) {
            if (m_mapWindow)
                m_mapWindow->refreshOverlays(painter, nullptr);
            restoreBackground(painter, nullptr, nullptr);
        }
        m_highlighted = -1;
    }
    RGazetteerFeature *f = feature(index);
    if (!f || !matches(f, m_nameFilter, m_typeFilter))
        return false;
    if (painter && window && window->geographicMap()) {
        painter->save();
        const RAntialiasingGuard aliased(painter, false);
        painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
        painter->setPen(QPen(Qt::red, 1.0));
        drawFeature(f, painter, -1);
        painter->restore();
    }
    m_highlighted = index;
    return true;
}

void RGazetteer::drawPreview(QPixmap *scratch, RWindow *w)
{
    QPainter *p = beginPreview(scratch);
    if (!p)
        return;
    draw(p, nullptr, w);
    delete p;
    saveRectArea(scratch, boundingRect, int(LineWidth) / 2 + 2, true, false);
}

RGObject *RGazetteer::clone(RWindow *) const { return nullptr; }

RGObject *RGazetteer::cloneForWindow(RWindow *) const { return nullptr; }

void RGazetteer::writeText(FILE *, RWindow *) {}

bool RGazetteer::moveBy(int, int, RWindow *) { return false; }

void RGazetteer::draw(QPainter *p, RPostScriptWriter *, RWindow *)
{
    m_placeX.clear();
    m_placeY.clear();
    m_placeFeature.clear();
    if (!p || !window || !window->geographicMap())
        return;
    p->save();
    {
        const RAntialiasingGuard aliased(p, false);
        const QColor colour = window->palette.colorAt(m_markerColour);
        p->setBrush(QBrush(colour, Qt::SolidPattern));
        p->setPen(QPen(colour, 1.0));
        for (int i = 0; i < m_features.size(); ++i)
            if (matches(m_features[i], m_nameFilter, m_typeFilter))
                drawFeature(m_features[i], p, i);
    }
    p->restore();
    setBoundingRectFromPoints(m_placeX.constData(), m_placeY.constData(), m_placeX.size(),
                              BoundsMarginCm * window->xPixelsPerCm, false);
}

int RGazetteer::drawFeature(RGazetteerFeature *feature, QPainter *painter, int index)
{
    const bool twice = window->geographicMap()->lonMin() < 0;
    int recorded = 0;
    for (const QPolygonF *piece : feature->pieces) {
        recorded += drawPiece(painter, *piece, 0.0, index);
        if (twice)
            recorded += drawPiece(painter, *piece, 360.0, index);
    }
    // A highlight records nothing and says nothing about the last draw.
    if (index >= 0)
        feature->drawn = recorded > 0;
    return recorded;
}

int RGazetteer::drawPiece(QPainter *painter, const QPolygonF &piece, double offset, int index)
{
    const RGeographicMap *map = window->geographicMap();
    const double lonMin = map->lonMin(), lonMax = map->lonMax();
    const double latMin = map->latMin(), latMax = map->latMax();
    const int s = int(m_markerSize * MmToCm * window->xPixelsPerCm);
    const int h = s / 2;
    const int side = piece.size() <= 1 ? s : h;
    const int half = piece.size() <= 1 ? h : h / 2;

    const auto toDevice = [&](double lon, double lat) {
        map->project(lon, lat);
        return QPoint(window->toPixelX(lon), window->toPixelY(lat));
    };
    const auto isInside = [&](double lon, double lat) {
        const double u = (lon - lonMin) / (lonMax - lonMin);
        const double v = (lat - latMin) / (latMax - latMin);
        return u >= 0 && u <= 1 && v >= 0 && v <= 1;
    };
    const auto borderPoint = [&](const QPointF &a, const QPointF &b, QPolygon *line) {
        double x = 0, y = 0;
        if (borderCrossing(a, b, lonMin, latMin, lonMax, latMax, &x, &y))
            line->append(toDevice(x, y));
    };
    const auto drawLine = [&](QPolygon *line) {
        painter->setPen(QPen(painter->brush().color(), LineWidth));
        painter->drawPolyline(*line);
        line->clear();
        painter->setPen(Qt::NoPen);
    };

    QPolygon line;
    bool previousInside = false;
    QPointF previous;
    int recorded = 0;
    for (int k = 0; k < piece.size(); ++k) {
        const QPointF vertex(piece[k].x() - offset, piece[k].y());
        const bool inside = isInside(vertex.x(), vertex.y());
        if (inside) {
            if (k > 0 && !previousInside)
                borderPoint(previous, vertex, &line);
            const QPoint d = toDevice(vertex.x(), vertex.y());
            line.append(d);
            painter->drawRect(d.x() - half, d.y() - half, side, side);
            if (index >= 0) {
                m_placeX.append(d.x());
                m_placeY.append(d.y());
                m_placeFeature.append(index);
                ++recorded;
            }
        } else if (k > 0 && previousInside) {
            borderPoint(previous, vertex, &line);
            if (!line.isEmpty())
                drawLine(&line);
        }
        previousInside = inside;
        previous = vertex;
    }
    if (line.size() > 1)
        drawLine(&line);
    return recorded;
}
