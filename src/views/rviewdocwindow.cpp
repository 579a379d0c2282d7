// The "Window" element that every stored window carries, the view's
// variable display order and the positions of graphics-object elements.

#include "rviewdoc.h"

#include "fileutils.h"
#include "numericcast.h"
#include "rcollection.h"
#include "rcolorpalette.h"
#include "rprojector.h"
#include "rview.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "scales.h"
#include "textutils.h"
#include "xmlhelpers.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// A colour range end equal to its constant is not written, and a missing attribute reads back as
// that constant. The axis ends use the same defaults on reading but are always written.
constexpr double DocWindowUnsetMin = -1e10;
constexpr double DocWindowUnsetMax = 1e10;
// A tic spacing of this value means that none was chosen. It is never written, and the reader puts
// it in for a missing attribute.
constexpr double AutomaticSpacing = 1e10;

// A second name for the default palette. The writer leaves it out and the reader maps it to the
// default name, so both spellings give the same palette.
const QString DefaultPaletteAlias = QStringLiteral("DEFAULT");

// Placements beyond this many cm are no page's; such a value is damaged and
// the caller's placement stays.
constexpr double MaxPlacementCm = 1000.0;
// Label font sizes (points) and factors beyond these are damaged values.
constexpr double MaxFontSize = 500.0;
constexpr double MaxFontSizeFactor = 20.0;
// A display order longer than this holds far more ids than any collection
// has variables; the rest is ignored.
constexpr int MaxOrderIds = 100000;

QString docWindowNumber(double value, int digits)
{
    return QString::number(value, 'g', digits);
}

// Six digits are the least, and digitsForRange may ask for more. With six digits, the ends
// 1234567.1 and 1234567.9 would both be stored as 1.23457e+06 and the range would collapse.
int digitsFor(double a, double b)
{
    return std::max(6, digitsForRange(a, b));
}

// Works only for an element that already hangs in its document. A detached one has no parent,
// gives an empty tag name and counts as not in a map.
bool isMapParent(const QDomElement &windowElement)
{
    return windowElement.parentNode().toElement().tagName().toLower()
           == QLatin1String("mapwindow");
}

// The default depends on where the window stands. The writer omits "cb_align" when it equals this
// value and the reader fills it in from here, so both must reach the same answer about the parent.
int defaultColorBarAlignment(bool mapParent)
{
    return mapParent ? 0 : 1;
}

// The value is worked out by the caller even when it is not written, so the expression passed in
// must be valid in both cases.
void setIf(QDomElement &e, bool write, const QString &name, const QString &value)
{
    if (write)
        e.setAttribute(name, value);
}

// The palette named in a document is a file of the user's palette folder:
// only the file name counts, so that a document cannot point elsewhere.
QString paletteFilePath(RViewHost *host, const QString &name)
{
    QString fileName = name;
    // Backslashes are unified first so that a Windows path is cut on every platform:
    // "C:\maps\Blue.Red.pal" leaves "Blue.Red.pal". Text that ends in a separator leaves nothing
    // and gives an empty path.
    fileName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    fileName = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    QString folder = host ? host->userFolder() : QString();
    if (fileName.isEmpty() || fileName == QLatin1String("..") || folder.isEmpty())
        return QString();
    // The writer stores the name without its suffix, so it is put back here. A name that already
    // ends in it, in any letter case, is left alone.
    if (!fileName.endsWith(QLatin1String(".pal"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pal");
    appendDirSeparator(folder);
    return folder + QStringLiteral("palettes/") + fileName;
}

// The value is both input and output: it is the default for a missing attribute and stays when the
// stored number is unusable. A length must be above 0 and at most 1000 cm, while an offset may be
// zero or negative within the same limit. NaN fails both comparisons and is refused too.
void readPlacementValue(const QDomElement &geometry, const QString &name, bool length,
                        double *value)
{
    const double v = doubleAttribute(geometry, name, *value);
    const bool usable = length ? v > 0 && v <= MaxPlacementCm : std::fabs(v) <= MaxPlacementCm;
    if (usable)
        *value = v;
}

QDomElement axisElement(RWindow *window, QDomDocument &doc, bool mapParent)
{
    // In all arrays here, index 0 is the x axis, 1 the y axis and 2 the colour bar. Each tic
    // spacing is written with the digits its own axis range needs.
    int mode[3];
    double tic[3], longTic[3];
    for (int axis = 0; axis < 3; ++axis)
        window->getTicSettings(axis, &mode[axis], &tic[axis], &longTic[axis]);
    double x0, x1, y0, y1;
    window->getAxisRange(&x0, &x1, &y0, &y1);
    const int digits[3] = {digitsFor(x0, x1), digitsFor(y0, y1),
                           digitsFor(window->palette.rangeMin(), window->palette.rangeMax())};
    static const char *const ticNames[3] = {"x_tic", "y_tic", "cb_tic"};
    static const char *const longNames[3] = {"x_tic_long", "y_tic_long", "cb_tic_long"};

    QDomElement e = doc.createElement(QStringLiteral("Axis"));
    for (int axis = 0; axis < 3; ++axis)
        setIf(e, tic[axis] != AutomaticSpacing, QLatin1String(ticNames[axis]),
              docWindowNumber(tic[axis], digits[axis]));
    for (int axis = 0; axis < 3; ++axis)
        setIf(e, longTic[axis] != AutomaticSpacing, QLatin1String(longNames[axis]),
              docWindowNumber(longTic[axis], digits[axis]));
    // Only settings that differ from the reader's defaults are written, so the element may end up
    // without attributes, and writeWindow then drops it.
    setIf(e, mode[0] != 1, QStringLiteral("x_align"), QString::number(mode[0]));
    setIf(e, mode[1] != 1, QStringLiteral("y_align"), QString::number(mode[1]));
    setIf(e, mode[2] != defaultColorBarAlignment(mapParent), QStringLiteral("cb_align"),
          QString::number(mode[2]));
    return e;
}

QDomElement geometryElement(RWindow *window, QDomDocument &doc)
{
    double width, x, height, y;
    // Size, offsets and axis range are written for every window, even when they equal the reader's
    // defaults. Only the projections are optional.
    window->getNominalPlacement(&width, &x, &height, &y);
    double x0, x1, y0, y1;
    window->getAxisRange(&x0, &x1, &y0, &y1);
    const int px = digitsFor(x0, x1);
    const int py = digitsFor(y0, y1);

    QDomElement e = doc.createElement(QStringLiteral("Geometry"));
    e.setAttribute(QStringLiteral("x_length_bb"), docWindowNumber(width, 6));
    e.setAttribute(QStringLiteral("x_offset_bb"), docWindowNumber(x, 6));
    e.setAttribute(QStringLiteral("y_length_bb"), docWindowNumber(height, 6));
    e.setAttribute(QStringLiteral("y_offset_bb"), docWindowNumber(y, 6));
    e.setAttribute(QStringLiteral("x_left"), docWindowNumber(x0, px));
    e.setAttribute(QStringLiteral("x_right"), docWindowNumber(x1, px));
    e.setAttribute(QStringLiteral("y_bottom"), docWindowNumber(y0, py));
    e.setAttribute(QStringLiteral("y_top"), docWindowNumber(y1, py));
    // A window without a projector counts as type 0 on both axes. That is also the reader's
    // default, so neither attribute is written.
    const int xType = window->projector ? window->projector->axisType(0) : 0;
    const int yType = window->projector ? window->projector->axisType(1) : 0;
    setIf(e, xType != 0, QStringLiteral("x_projection"), QString::number(xType));
    setIf(e, yType != 0, QStringLiteral("y_projection"), QString::number(yType));
    return e;
}

QDomElement colorScaleElement(RWindow *window, QDomDocument &doc)
{
    const RColorPalette &palette = window->palette;
    // The whole name before the suffix: "Blue.Red.pal" is "Blue.Red".
    const QString name = QFileInfo(palette.name()).completeBaseName();
    const int pz = digitsFor(palette.rangeMin(), palette.rangeMax());

    QDomElement e = doc.createElement(QStringLiteral("ColorScale"));
    // No name is stored for the default palette under either spelling, and a missing name reads
    // back as the default.
    setIf(e, name != RColorPalette::DefaultName && name != DefaultPaletteAlias,
          QStringLiteral("palette_file_name"), name);
    setIf(e, palette.rangeMin() != DocWindowUnsetMin, QStringLiteral("z_range_start"),
          docWindowNumber(palette.rangeMin(), pz));
    setIf(e, palette.rangeMax() != DocWindowUnsetMax, QStringLiteral("z_range_end"),
          docWindowNumber(palette.rangeMax(), pz));
    setIf(e, palette.autoAdjustNonLinearity(), QStringLiteral("auto_adjust_non_linearity"),
          QStringLiteral("T"));
    setIf(e, palette.nonLinearityStart() != RColorPalette::DefaultStretchStart,
          QStringLiteral("non_linearity_start"), docWindowNumber(palette.nonLinearityStart(), 6));
    setIf(e, palette.nonLinearityEnd() != RColorPalette::DefaultStretchEnd,
          QStringLiteral("non_linearity_end"), docWindowNumber(palette.nonLinearityEnd(), 6));
    return e;
}

} // namespace

void RViewDoc::writeWindow(RView *view, RWindow *window, QDomDocument &doc,
                           QDomElement &parent)
{
    // The new element is not yet attached, so isMapParent could not find its parent. The tag is
    // therefore taken from the element it will be added to.
    const bool mapParent = parent.tagName().toLower() == QLatin1String("mapwindow");
    QDomElement e = doc.createElement(QStringLiteral("Window"));
    setIf(e, window->fixedFontSize() != -1.0, QStringLiteral("font_size"),
          docWindowNumber(window->fixedFontSize(), 6));
    setIf(e, window->fontScaleFactor() != 1.0, QStringLiteral("font_size_factor"),
          docWindowNumber(window->fontScaleFactor(), 6));

    const QDomElement axis = axisElement(window, doc, mapParent);
    // An empty "Axis" or "ColorScale" would say nothing, as all its values are defaults.
    // "Geometry" always has attributes and is added without a check.
    if (axis.hasAttributes())
        e.appendChild(axis);
    e.appendChild(geometryElement(window, doc));
    const QDomElement scale = colorScaleElement(window, doc);
    if (scale.hasAttributes())
        e.appendChild(scale);
    writeWindowBoxes(view, window, doc, e);
    writeGraphicsObjects(view, window, doc, e);
    parent.appendChild(e);
}

void RViewDoc::readWindowGeometry(const QDomElement &windowElement, RViewHost *host,
                                  double *fontSize, double *fontFactor, double *width,
                                  double *x, double *height, double *y, double *xMin,
                                  double *xMax, double *yMin, double *yMax, int *xType,
                                  int *yType, RColorPalette *palette)
{
    *fontSize = doubleAttribute(windowElement, QStringLiteral("font_size"), -1.0);
    // The value -1 means that no fixed size is set. Zero, negative sizes and sizes above 500 fall
    // back to it, so a stored 600 counts as not set. A bad factor becomes 1 in the same way.
    if (*fontSize != -1.0 && (*fontSize <= 0 || *fontSize > MaxFontSize))
        *fontSize = -1.0;
    *fontFactor = doubleAttribute(windowElement, QStringLiteral("font_size_factor"), 1.0);
    if (*fontFactor <= 0 || *fontFactor > MaxFontSizeFactor)
        *fontFactor = 1.0;

    // If "Geometry" is missing, the element is null and each attribute gives its default. The four
    // placement values then stay as the caller set them, so they must be initialised before the
    // call; the remaining results are overwritten in any case.
    const QDomElement geometry = windowElement.firstChildElement(QStringLiteral("Geometry"));
    readPlacementValue(geometry, QStringLiteral("x_length_bb"), true, width);
    readPlacementValue(geometry, QStringLiteral("x_offset_bb"), false, x);
    readPlacementValue(geometry, QStringLiteral("y_length_bb"), true, height);
    readPlacementValue(geometry, QStringLiteral("y_offset_bb"), false, y);
    *xMin = doubleAttribute(geometry, QStringLiteral("x_left"), DocWindowUnsetMin);
    *xMax = doubleAttribute(geometry, QStringLiteral("x_right"), DocWindowUnsetMax);
    *yMin = doubleAttribute(geometry, QStringLiteral("y_bottom"), DocWindowUnsetMin);
    *yMax = doubleAttribute(geometry, QStringLiteral("y_top"), DocWindowUnsetMax);
    *xType = intAttribute(geometry, QStringLiteral("x_projection"), 0);
    *yType = intAttribute(geometry, QStringLiteral("y_projection"), 0);

    const QDomElement scale = windowElement.firstChildElement(QStringLiteral("ColorScale"));
    QString name =
        stringAttribute(scale, QStringLiteral("palette_file_name"), RColorPalette::DefaultName);
    if (name == DefaultPaletteAlias)
        name = RColorPalette::DefaultName;
    const double start = doubleAttribute(scale, QStringLiteral("z_range_start"), DocWindowUnsetMin);
    const double end = doubleAttribute(scale, QStringLiteral("z_range_end"), DocWindowUnsetMax);
    const bool autoAdjust =
        boolAttribute(scale, QStringLiteral("auto_adjust_non_linearity"), false);
    double stretchStart = RColorPalette::DefaultStretchStart;
    double stretchEnd = RColorPalette::DefaultStretchEnd;
    // With automatic adjustment on, stored stretch limits are ignored and the palette starts from
    // the default ones. The writer may still have stored limits beside the flag.
    if (!autoAdjust) {
        stretchStart = doubleAttribute(scale, QStringLiteral("non_linearity_start"), stretchStart);
        stretchEnd = doubleAttribute(scale, QStringLiteral("non_linearity_end"), stretchEnd);
    }
    *palette = RColorPalette(start, end, stretchStart, stretchEnd, paletteFilePath(host, name));
    palette->setAutoAdjustNonLinearity(autoAdjust);
}

void RViewDoc::readWindowAxes(RWindow *window, const QDomElement &windowElement)
{
    const QDomElement e = windowElement.firstChildElement(QStringLiteral("Axis"));
    // Without the element the window keeps the tic settings it has. Once the element exists, all
    // three axes are set, and each missing attribute resets its setting to the default.
    if (e.isNull())
        return;
    const int cbDefault = defaultColorBarAlignment(isMapParent(windowElement));
    window->setTicSettings(0, intAttribute(e, QStringLiteral("x_align"), 1),
                           doubleAttribute(e, QStringLiteral("x_tic"), AutomaticSpacing),
                           doubleAttribute(e, QStringLiteral("x_tic_long"), AutomaticSpacing));
    window->setTicSettings(1, intAttribute(e, QStringLiteral("y_align"), 1),
                           doubleAttribute(e, QStringLiteral("y_tic"), AutomaticSpacing),
                           doubleAttribute(e, QStringLiteral("y_tic_long"), AutomaticSpacing));
    window->setTicSettings(2, intAttribute(e, QStringLiteral("cb_align"), cbDefault),
                           doubleAttribute(e, QStringLiteral("cb_tic"), AutomaticSpacing),
                           doubleAttribute(e, QStringLiteral("cb_tic_long"), AutomaticSpacing));
}

void RViewDoc::writeVariableDisplayOrder(RView *view, QDomDocument &doc, QDomElement &root)
{
    RCollection *collection = view->collection();
    // The view must not be null here, unlike in the writers for variables. The order is stored
    // only when it differs from the collection's own.
    const QList<int> &order = view->variableOrder();
    // An empty order (a view whose order was never set up) is none: the
    // reader gives the collection's order for it.
    if (!collection || order.isEmpty() || order == collection->variableIds(true, true))
        return;
    QStringList ids;
    ids.reserve(order.size());
    for (int id : order)
        ids << QString::number(id);
    appendTextElement(doc, root, QStringLiteral("VariableDisplayOrder"),
                      ids.join(QLatin1Char(',')));
}

bool RViewDoc::readVariableDisplayOrder(RView *view, const QDomElement &root)
{
    const QDomElement e = root.firstChildElement(QStringLiteral("VariableDisplayOrder"));
    // False tells the caller that the document has no order of its own; the view has not been
    // touched in that case.
    if (e.isNull())
        return false;
    const QStringList parts = e.text().split(QLatin1Char(','));
    QList<int> order;
    QSet<int> listed;
    // The text comes from the document, so the reserved space is capped as well as the list
    // itself.
    order.reserve(std::min(parts.size(), MaxOrderIds));
    for (const QString &part : parts) {
        if (order.size() == MaxOrderIds)
            break;
        // A variable is listed once.
        const int id = saturatingTrunc(toDoubleOr(part.trimmed(), 0.0));
        // The first mention decides the place: "4,2,4,1" becomes 4, 2, 1. Text that is no number
        // counts as 0 and so stands for variable 0.
        if (!listed.contains(id)) {
            listed.insert(id);
            order << id;
        }
    }
    // The ids have not been compared with the collection at this point. The order must be set
    // before syncVariableOrder runs, so that the call works on the new list and not on the
    // previous one.
    view->setVariableOrder(order);
    view->syncVariableOrder();
    return true;
}
