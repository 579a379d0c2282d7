#include "rgobreader.h"
#include "fileutils.h"

#include "gobtext.h"
#include "huxerror.h"
#include "rdrawingstyles.h"
#include "rgraphicsfile.h"
#include "rcolorpalette.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rwindow.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Widths of files before version 3 are codes of an older width table.
int convertOldWidth(int code)
{
    if (code <= -2)
        return -2;
    if (code <= 3)
        return code;
    return code == 4 ? 5 : 7;
}

// The value of "key=value" in line, as far as a number can be read: true
// and value set when at least one digit was read.
bool parseInt(const QByteArray &text, int *value)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return false;
    char *end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t.constData(), &end, 10);
    if (end == t.constData())
        return false;
    *value = int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, v)));
    return true;
}

bool parseReal(const QByteArray &text, double *value)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return false;
    char *end = nullptr;
    const double v = std::strtod(t.constData(), &end);
    if (end == t.constData())
        return false;
    *value = v;
    return true;
}

const char *const BlockHeaders[] = {":ANNOTATION", ":CDT-FILE",     ":POLYLINE",
                                    ":POLYGON",    ":SINGLESYMBOL", ":SYMBOLSET"};

} // namespace

struct RGobReader::Key {
    const char *name;
    int *i = nullptr;
    double *d = nullptr;
};

// What the reader holds between blocks: a key a block leaves out keeps the
// value of the block before.
struct RGobReader::State {
    int coordinates = 1, clip = 0, iOrder = 0, isFixed = 0;
    double x = 0, y = 0;
    int ptSize = 0;
    double orientation = 0;
    int textAlign = 0, textColor = 0, bckgrdColor = -1, frameColor = -1, frameWidth = -1;
    int doSmooth = 0;
    double lineColorReal = 0, fillColorReal = -1;
    int lineType = 0, lineWidth = 0;
    int startType = -1, endType = -1;
    double startSize = 1, endSize = 1;
    int nPts = 0, nStrokePts = -1;
    int symbolNo = 1;
    double symbolSize = 1;
    int fillColor = -1, borderColor = 0, borderWidth = 0;
    int addToLegends = 0;
    int lineColor = 0;
};

RGobReader::RGobReader(RWindow *target, RWindow *canvas) : m_target(target), m_canvas(canvas) {}

void RGobReader::fault(int line, const QString &what)
{
    ++faults;
    const QString text =
        QStringLiteral("graphics-object file %1, line %2: %3").arg(m_path).arg(line).arg(what);
    HUX::fail(HUX::FileReadErr, text);
    qWarning("%s", qPrintable(text));
}

int RGobReader::checked(int value, int lo, int hi, int fallback, const char *key, int line)
{
    if (value >= lo && value <= hi)
        return value;
    fault(line, QStringLiteral("%1 %2 is not in %3..%4").arg(QLatin1String(key)).arg(value).arg(lo).arg(hi));
    return fallback;
}

double RGobReader::checkedReal(double value, double lo, double hi, double fallback,
                               const char *key, int line)
{
    if (std::isfinite(value) && value >= lo && value <= hi)
        return value;
    fault(line, QStringLiteral("%1 %2 is not in %3..%4").arg(QLatin1String(key)).arg(value).arg(lo).arg(hi));
    return fallback;
}

bool RGobReader::position(double x, double y, int line)
{
    const bool ok = std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= MaxCoordinate
                    && std::fabs(y) <= MaxCoordinate;
    if (!ok)
        fault(line, QStringLiteral("x %1, y %2 is no position; the object is left out")
                        .arg(x).arg(y));
    return ok;
}

double RGobReader::checkedColor(double value, const char *key, int line)
{
    if (std::isfinite(value) && value >= -2 && value < RColorPalette::MaxColors)
        return value;
    fault(line, QStringLiteral("%1 %2 is no colour").arg(QLatin1String(key)).arg(value));
    return -1;
}

bool RGobReader::scanKeys(const QList<Key> &keys)
{
    for (const Key &key : keys) {
        // White space in the pattern matches any white space, empty lines
        // included.
        while (m_pos < m_lines.size() && m_lines[m_pos].trimmed().isEmpty())
            ++m_pos;
        if (m_pos >= m_lines.size())
            return false;
        const QByteArray line = m_lines[m_pos].trimmed();
        const QByteArray prefix = QByteArray(key.name) + '=';
        if (!line.startsWith(prefix))
            return false;
        const QByteArray value = line.mid(prefix.size());
        const bool ok = key.i ? parseInt(value, key.i) : parseReal(value, key.d);
        if (!ok)
            return false;
        ++m_pos;
    }
    return true;
}

QString RGobReader::textLine()
{
    if (m_pos >= m_lines.size())
        return QString();
    const QByteArray line = m_lines[m_pos++];
    const int eq = line.indexOf('=');
    if (eq < 0)
        return QString();
    // The value ends at the line's first carriage return.
    QByteArray value = line.mid(eq + 1);
    const int cr = value.indexOf('\r');
    if (cr >= 0)
        value.truncate(cr);
    return GobText::decode(value);
}

RWindow *RGobReader::ownerFor(int coordinates) const
{
    return (coordinates != 0 || !m_canvas) ? m_target : m_canvas;
}

void RGobReader::append(RGObject *o)
{
    o->window->gobjects.append(o);
    ++m_created;
}

bool RGobReader::roomForMore(int header)
{
    if (m_created < MaxObjects)
        return true;
    fault(header, QStringLiteral("more than %1 objects; the rest of the file is not read")
                      .arg(MaxObjects));
    m_pos = m_lines.size();
    return false;
}

int RGobReader::read(const QString &path)
{
    m_path = path;
    m_created = 0;
    symbolSetsCreated = 0;
    faults = 0;
    version = -1;
    QFile file(path);
    QString why;
    if (m_target && QFileInfo::exists(path) && !isRegularFileToRead(path, &why)) {
        HUX::fail(HUX::FileOpenErr, why);
        return -1;
    }
    if (!m_target || !file.open(QIODevice::ReadOnly))
        return -1;
    if (file.size() > MaxFileBytes) {
        fault(1, QStringLiteral("%1 bytes, more than a graphics-object file holds")
                     .arg(file.size()));
        return -1;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // Lines end in LF, CR LF or, in old files, a lone CR.
    const char separator = (bytes.contains('\n') || !bytes.contains('\r')) ? '\n' : '\r';
    m_lines = bytes.split(separator);
    for (QByteArray &l : m_lines)
        if (l.endsWith('\r'))
            l.chop(1);
    if (m_lines.size() < 2 || !m_lines[0].contains("GOB1.") || m_lines[0].size() < 7)
        return -1;
    int v = 0;
    if (!parseInt(m_lines[0].mid(6, 12), &v) || v >= 5)
        return -1;
    version = v;

    State s;
    m_pos = 2;
    while (m_pos < m_lines.size()) {
        const int header = m_pos;
        const QByteArray line = m_lines[m_pos++];
        int kind = -1;
        for (int k = 0; k < 6 && kind < 0; ++k)
            if (line.contains(BlockHeaders[k]))
                kind = k;
        if (kind >= 0 && !roomForMore(header + 1))
            break;
        switch (kind) {
        case 0: readAnnotation(header, s); break;
        case 1: readGraphicsFile(header, s); break;
        case 2: readPath(header, false, s); break;
        case 3: readPath(header, true, s); break;
        case 4: readSymbol(header, s); break;
        case 5: readSymbolSet(header, s); break;
        default: break;
        }
    }
    if (symbolSetsCreated > 0)
        m_target->updateLegend();
    m_lines.clear();
    return m_created;
}

void RGobReader::readAnnotation(int header, State &s)
{
    ++header; // line numbers from 1 on
    const QString text = textLine();
    s.coordinates = 1;
    if (version >= 3)
        scanKeys({{"coordinates", &s.coordinates}});
    scanKeys({{"clip", &s.clip},
              {"iOrder", &s.iOrder},
              {"isFixed", &s.isFixed},
              {"x", nullptr, &s.x},
              {"y", nullptr, &s.y},
              {"ptSize", &s.ptSize},
              {"Orientation", nullptr, &s.orientation},
              {"textAlign", &s.textAlign},
              {"textColor", &s.textColor},
              {"bckgrdColor", &s.bckgrdColor},
              {"frameColor", &s.frameColor},
              {"frameWidth", &s.frameWidth}});
    int frameWidth = version < 3 ? convertOldWidth(s.frameWidth) : s.frameWidth;
    frameWidth = checked(frameWidth, -2, RDrawingStyles::LineWidthCount - 1, -1, "frameWidth",
                         header);
    const int align = checked(s.textAlign, 0, 8, 0, "textAlign", header);
    const int ptSize = checked(s.ptSize, -MaxPointSize, MaxPointSize, 0, "ptSize", header);
    const double angle = checkedReal(s.orientation, -36000, 36000, 0, "Orientation", header);
    if (!position(s.x, s.y, header))
        return;
    auto *a = new RAnnotationEx(ownerFor(s.coordinates), text, s.x, s.y, resolver, ptSize,
                                angle, RTextAlignment(align),
                                int(checkedColor(s.textColor, "textColor", header)),
                                int(checkedColor(s.bckgrdColor, "bckgrdColor", header)),
                                int(checkedColor(s.frameColor, "frameColor", header)),
                                frameWidth, 0, -1, s.iOrder != 0, s.clip != 0, s.isFixed == 0);
    append(a);
}

void RGobReader::readGraphicsFile(int header, State &s)
{
    ++header;
    const QString name = textLine();
    s.coordinates = 1;
    if (version >= 3)
        scanKeys({{"coordinates", &s.coordinates}});
    scanKeys({{"clip", &s.clip},
              {"iOrder", &s.iOrder},
              {"isFixed", &s.isFixed},
              {"LineColor", &s.lineColor},
              {"LineType", &s.lineType},
              {"LineWidth", &s.lineWidth},
              {"FillColor", &s.fillColor}});
    const bool cdt = QFileInfo(name).suffix().toLower() == QLatin1String("cdt");
    int symbolNo = -1, borderColor = -1, borderWidth = -1;
    double symbolSize = 0;
    if (!cdt)
        scanKeys({{"symbolNo", &symbolNo},
                  {"symbolSize", nullptr, &symbolSize},
                  {"BorderColor", &borderColor},
                  {"BorderWidth", &borderWidth}});
    int lineWidth = version < 3 ? convertOldWidth(s.lineWidth) : s.lineWidth;
    lineWidth = checked(lineWidth, -2, RDrawingStyles::LineWidthCount - 1, -1, "LineWidth",
                        header);
    // The file's symbol number is stored as it is; -1 means none.
    symbolNo = checked(symbolNo, -1, RDrawingStyles::SymbolTypeCount - 1, -1, "symbolNo",
                       header);
    symbolSize = checkedReal(symbolSize, 0, MaxSymbolSize, 0, "symbolSize", header);
    auto *g = new RGraphicsFile(
        ownerFor(s.coordinates), progress, name, cdt, symbolNo, symbolSize,
        checkedColor(s.fillColor, "FillColor", header),
        int(checkedColor(borderColor, "BorderColor", header)),
        checked(borderWidth, -2, RDrawingStyles::LineWidthCount - 1, -1, "BorderWidth", header),
        0, checkedColor(s.lineColor, "LineColor", header), lineWidth,
        checked(s.lineType, 0, RDrawingStyles::LineStyleCount - 1, 0, "LineType", header),
        s.iOrder != 0, s.clip != 0, false);
    append(g);
}

bool RGobReader::readPoints(int n, int header, QVector<double> *x, QVector<double> *y)
{
    // The count is bounded by the lines that are left before anything is
    // allocated for it.
    const int left = m_lines.size() - m_pos;
    const int wanted = n;
    if (n > left) {
        fault(header, QStringLiteral("nPts %1, but only %2 lines follow").arg(n).arg(left));
        n = left;
    }
    if (n > MaxPoints) {
        fault(header, QStringLiteral("nPts %1, more than the %2 points an object draws; the "
                                     "rest are left out")
                          .arg(n)
                          .arg(MaxPoints));
        n = MaxPoints;
    }
    x->reserve(n);
    y->reserve(n);
    for (int i = 0; i < n; ++i) {
        double px = 0, py = 0;
        const QByteArray line = m_lines[m_pos];
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2 || !parseReal(parts[0], &px) || !parseReal(parts[1], &py)
            || !std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > MaxCoordinate
            || std::fabs(py) > MaxCoordinate) {
            fault(m_pos + 1, QStringLiteral("point %1 of %2 is not \"x y\"").arg(i + 1).arg(wanted));
            return false;
        }
        ++m_pos;
        x->append(px);
        y->append(py);
    }
    // Points beyond the limit are passed over, so that their lines open no
    // blocks.
    m_pos += std::min(wanted, left) - n;
    return true;
}

void RGobReader::readPath(int header, bool polygon, State &s)
{
    ++header;
    s.coordinates = 1;
    if (version >= 3)
        scanKeys({{"coordinates", &s.coordinates}});
    s.lineColorReal = 0;
    s.fillColorReal = -1;
    s.startType = s.endType = -1;
    s.startSize = s.endSize = 1;
    QList<Key> keys = {{"clip", &s.clip},
                       {"iOrder", &s.iOrder},
                       {"isFixed", &s.isFixed},
                       {"doSmooth", &s.doSmooth},
                       {"LineColor", nullptr, &s.lineColorReal},
                       {"LineType", &s.lineType},
                       {"LineWidth", &s.lineWidth},
                       {"FillColor", nullptr, &s.fillColorReal}};
    if (version >= 4)
        keys += QList<Key>{{"SymbolTypeAtStart", &s.startType},
                           {"SymbolSizeAtStart", nullptr, &s.startSize},
                           {"SymbolTypeAtEnd", &s.endType},
                           {"SymbolSizeAtEnd", nullptr, &s.endSize}};
    keys += QList<Key>{{"nPts", &s.nPts}, {"nStrokePts", &s.nStrokePts}};
    scanKeys(keys);
    if (s.nPts < 2)
        return;
    QVector<double> x, y;
    if (!readPoints(s.nPts, header, &x, &y) && x.size() < 2)
        return;
    if (x.size() < 2)
        return;
    int lineWidth = version < 3 ? convertOldWidth(s.lineWidth) : s.lineWidth;
    lineWidth = checked(lineWidth, -2, RDrawingStyles::LineWidthCount - 1, -1, "LineWidth",
                        header);
    // The stroked points are a leading part of the points read.
    int nStroke = s.nStrokePts;
    if (nStroke > x.size()) {
        fault(header, QStringLiteral("nStrokePts %1 beyond the %2 points").arg(nStroke).arg(x.size()));
        nStroke = x.size();
    }
    if (nStroke < -1)
        nStroke = -1;
    auto *p = new RPath(ownerFor(s.coordinates), polygon ? RGObject::Polygon : RGObject::Polyline,
                        x.constData(), y.constData(), x.size(), nStroke,
                        checkedColor(s.fillColorReal, "FillColor", header),
                        checkedColor(s.lineColorReal, "LineColor", header), lineWidth,
                        checked(s.lineType, 0, RDrawingStyles::LineStyleCount - 1, 0,
                                "LineType", header),
                        s.doSmooth != 0,
                        checked(s.startType, -1, 3, -1, "SymbolTypeAtStart", header),
                        checkedReal(s.startSize, 0, MaxSymbolSize, 1, "SymbolSizeAtStart", header),
                        checked(s.endType, -1, 3, -1, "SymbolTypeAtEnd", header),
                        checkedReal(s.endSize, 0, MaxSymbolSize, 1, "SymbolSizeAtEnd", header),
                        s.iOrder != 0, s.clip != 0, s.isFixed == 0);
    append(p);
}

void RGobReader::readSymbol(int header, State &s)
{
    ++header;
    s.coordinates = 1;
    if (version >= 3)
        scanKeys({{"coordinates", &s.coordinates}});
    scanKeys({{"clip", &s.clip},
              {"iOrder", &s.iOrder},
              {"isFixed", &s.isFixed},
              {"x", nullptr, &s.x},
              {"y", nullptr, &s.y},
              {"symbolNo", &s.symbolNo},
              {"symbolSize", nullptr, &s.symbolSize},
              {"FillColor", &s.fillColor},
              {"BorderColor", &s.borderColor},
              {"BorderWidth", &s.borderWidth}});
    int borderWidth = version < 3 ? convertOldWidth(s.borderWidth) : s.borderWidth;
    borderWidth = checked(borderWidth, -2, RDrawingStyles::LineWidthCount - 1, 0, "BorderWidth",
                          header);
    // The number counts from 1; it is checked before anything is taken off.
    const int shape = checked(s.symbolNo, 1, RDrawingStyles::SymbolTypeCount, 1, "symbolNo",
                              header) - 1;
    const double size = checkedReal(s.symbolSize, 0, MaxSymbolSize, 1, "symbolSize", header);
    if (!position(s.x, s.y, header))
        return;
    append(new RSymbol(ownerFor(s.coordinates), s.x, s.y, shape, size,
                       int(checkedColor(s.fillColor, "FillColor", header)),
                       int(checkedColor(s.borderColor, "BorderColor", header)), borderWidth, 0,
                       s.iOrder != 0, s.clip != 0, s.isFixed == 0));
}

void RGobReader::readSymbolSet(int header, State &s)
{
    ++header;
    const QString text = textLine();
    s.coordinates = 1;
    if (version >= 3)
        scanKeys({{"coordinates", &s.coordinates}});
    scanKeys({{"clip", &s.clip},
              {"iOrder", &s.iOrder},
              {"isFixed", &s.isFixed},
              {"addToLegends", &s.addToLegends},
              {"symbolNo", &s.symbolNo},
              {"symbolSize", nullptr, &s.symbolSize},
              {"LineColor", &s.lineColor},
              {"LineType", &s.lineType},
              {"LineWidth", &s.lineWidth},
              {"FillColor", &s.fillColor},
              {"BorderColor", &s.borderColor},
              {"BorderWidth", &s.borderWidth},
              {"nPts", &s.nPts}});
    if (s.nPts < 1)
        return;
    QVector<double> x, y;
    readPoints(s.nPts, header, &x, &y);
    if (x.isEmpty())
        return;
    int lineWidth = version < 3 ? convertOldWidth(s.lineWidth) : s.lineWidth;
    int borderWidth = version < 3 ? convertOldWidth(s.borderWidth) : s.borderWidth;
    lineWidth = checked(lineWidth, -2, RDrawingStyles::LineWidthCount - 1, -1, "LineWidth",
                        header);
    borderWidth = checked(borderWidth, -2, RDrawingStyles::LineWidthCount - 1, 0, "BorderWidth",
                          header);
    const int shape = checked(s.symbolNo, 1, RDrawingStyles::SymbolTypeCount, 1, "symbolNo",
                              header) - 1;
    const double size = checkedReal(s.symbolSize, 0, MaxSymbolSize, 1, "symbolSize", header);
    append(new RSymbolSet(ownerFor(s.coordinates), x.constData(), y.constData(), x.size(), shape,
                          size, int(checkedColor(s.fillColor, "FillColor", header)),
                          int(checkedColor(s.borderColor, "BorderColor", header)), borderWidth,
                          0, int(checkedColor(s.lineColor, "LineColor", header)), lineWidth,
                          checked(s.lineType, 0, RDrawingStyles::LineStyleCount - 1, 0,
                                  "LineType", header),
                          s.addToLegends != 0, text, s.iOrder != 0, s.clip != 0,
                          s.isFixed == 0));
    ++symbolSetsCreated;
}
