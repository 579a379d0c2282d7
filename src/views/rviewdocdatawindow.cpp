/*
 * Turns one data window into its "DataWindow" element and builds a new window from such an
 * element. Reading has two stages: the read helpers fill a DataWindowValues with checked values or
 * defaults while no window exists yet, then applyValues hands them to the new window. An element
 * refused in the first stage therefore leaves nothing to undo. Writing asks the window for its
 * settings group by group and leaves out many that stand at their defaults, so the writer's
 * conditions and the reader's fallbacks are two halves of one rule and have to change together.
 * Child elements are found by tag name, which makes their order in the document irrelevant.
 */
#include "rviewdoc.h"

#include "rcollection.h"
#include "rcolorpalette.h"
#include "rdatawindow.h"
#include "rdrawingstyles.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rprojector.h"
#include "rview.h"
#include "textutils.h"
#include "xmlhelpers.h"

namespace {

// Placement of a window whose element has none.
constexpr double DefaultWidth = 1.0;
constexpr double DefaultX = 0.0;
constexpr double DefaultHeight = 1.0;
constexpr double DefaultY = 0.0;
// A placement beyond these is damaged: it would size the gridding of the
// window by its aspect without bound.
constexpr double MaxPlacementCm = 1000.0;
// As many levels as the automatic contouring makes at most; the rest of a
// longer list is not read.
constexpr int MaxContourLevels = 2000;
// Upper limit for both the window font and the contour label fonts.
constexpr double MaxFontPoints = 1000.0;
// The highlight styles: curve, dots, curve and dots, none.
constexpr int HighlightStyleCount = 4;
// Counted from 0, this is "curve and dots". The writer omits the attribute at this value, so a
// different default would change the meaning of documents already written without it.
constexpr int DefaultHighlightStyle = 2;

// The version number of the documents this program writes ("0.20").
constexpr int WrittenVersion = 20;
// Up to "0.16" the sample selection stands once under the root.
constexpr int DocDataWindowLastSharedSelectionVersion = 16;

// Indexed by axis number in the reader and the writer alike, in step with axisVar and reversed.
const char *const AxisTags[3] = {"xAxis", "yAxis", "zAxis"};

// Keeps six significant digits, so a value can come back rounded: 1234567 is written as
// 1.23457e+06.
QString realText(double value)
{
    return QString::number(value, 'g', 6);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// Colour indices of the window palette, with -1 none and -2 automatic.
bool isColorIndex(double value)
{
    // Takes a double because contour levels hold their colours as doubles. Both -2 and -1 pass,
    // MaxColors itself does not, and a NaN fails the comparisons and is refused too.
    return value >= -2.0 && value < RColorPalette::MaxColors;
}

// An index outside the palette is treated like a missing attribute, so callers need no check of
// their own.
int colorAttribute(const QDomElement &e, const char *name, int fallback)
{
    const int value = intAttribute(e, QLatin1String(name), fallback);
    return isColorIndex(value) ? value : fallback;
}

// The variant for contour colours, which keeps a fractional part that colorAttribute would not.
double colorValueAttribute(const QDomElement &e, const char *name, double fallback)
{
    const double value = doubleAttribute(e, QLatin1String(name), fallback);
    return isColorIndex(value) ? value : fallback;
}

// The accepted range runs from first up to but not including count. With a first other than 0,
// count is thus the end of the range and not the number of values: first -1 and count 5 accept -1
// to 4.
int tableIndexAttribute(const QDomElement &e, const char *name, int fallback, int first,
                        int count)
{
    const int value = intAttribute(e, QLatin1String(name), fallback);
    return value >= first && value < count ? value : fallback;
}

int lineWidthAttribute(const QDomElement &e, const char *name, int fallback)
{
    return tableIndexAttribute(e, name, fallback, 0, RDrawingStyles::LineWidthCount);
}

int lineStyleAttribute(const QDomElement &e, const char *name, int fallback)
{
    return tableIndexAttribute(e, name, fallback, 0, RDrawingStyles::LineStyleCount);
}

// Names each accepted mode. A new plot mode has to be added here as well, or documents that use it
// are read as ColoredDots.
bool isPlotMode(int mode)
{
    switch (mode) {
    case RDataWindow::ColoredDots:
    case RDataWindow::QuickGridding:
    case RDataWindow::WeightedGridding:
    case RDataWindow::Numbers:
    case RDataWindow::Arrows:
    case RDataWindow::DivaGridding:
    case RDataWindow::SizedDots:
        return true;
    default:
        return false;
    }
}

// The axis types a data window's own projector can have; the geographic
// map type comes only with the view's map.
bool isOwnAxisType(int type)
{
    // The range test relies on the stretched types being consecutive in the enum, with
    // StretchedLow first and StretchedHighStrong last.
    return type == RProjector::Linear || type == RProjector::Logarithmic ||
           (type >= RProjector::StretchedLow && type <= RProjector::StretchedHighStrong);
}

// A length has to be positive, while a position may be zero or negative: a width of 0 is replaced
// by the fallback, an x of -5 stays. The tests ask for what is usable, so a NaN fails them and is
// replaced as well.
void checkPlacement(double *value, double fallback, bool isLength)
{
    const bool usable = isLength ? *value > 0.0 && *value <= MaxPlacementCm
                                 : *value >= -MaxPlacementCm && *value <= MaxPlacementCm;
    if (!usable)
        *value = fallback;
}

// Everything a "DataWindow" element holds, with the defaults of absent
// items, read before the window exists.
struct DataWindowValues
{
    int backgroundColor = -1;
    int highlightStyle = DefaultHighlightStyle;

    // The "has" flags record whether an element takes effect. For the frame, arrows, isopycnals,
    // line and symbol, applyValues skips the setter when the flag is false, and the window keeps
    // what its constructor gave it, not the values listed here.
    bool hasAxisFrame = false;
    bool autoLabel = true;
    bool drawGrid = true;
    int axisColor = 0;

    RVarSpec axisVar[3] = {RVarSpec(0, RVarSpec::VariableKind),
                           RVarSpec(0, RVarSpec::VariableKind), RVarSpec::none()};
    bool reversed[3] = {false, false, false};

    int windowMode = RDataWindow::STATION;
    int plotMode = RDataWindow::ColoredDots;
    int windowType = 0;

    bool hasArrows = false;
    int arrowXVarId = 0;
    int arrowYVarId = 0;
    double arrowScale = 1.0;
    int arrowColor = 0;
    int arrowLineWidth = 1;
    int arrowLineStyle = 0;

    bool hasIsopycnals = false;
    bool drawIsopycnals = true;
    double refPressure = 0.0;
    int isopycnalColor = 8;
    int isopycnalLineWidth = 1;
    int isopycnalLineStyle = 0;

    bool hasLine = false;
    int lineColor = 0;
    int lineWidth = 1;
    int lineStyle = 0;

    bool hasSymbol = false;
    int symbolType = 0;
    int symbolColor = 0;
    double symbolSize = 1.8;
    double symbolSmallSize = 1.0;

    // Keyed by the z value, which keeps the levels sorted and allows one level per value.
    QMap<double, RContourLevel> levels;
    bool drawContours = false;
    bool autoCreateContours = false;

    // While this is false, none of the values down to maxDistance reach the window; applyValues
    // then passes its own literals for shading and length scales.
    bool hasGridding = false;
    bool drawShaded = true;
    bool autoScaleLengths = true;
    bool isopycnicGridding = false;
    double scaleX = 2.0;
    double scaleY = 2.0;
    double signalToNoise = 50.0;
    int nonNegativity = 0;
    QString bathymetryFile;
    // Stands for "no value given"; the writer compares with exactly this number to decide whether
    // to write the attribute.
    double bathymetryValue = -1e10;
    int useSectionPolygon = 1;
    bool hideBadEstimates = true;
    double maxDistance = 3.0;

    bool dataMarkOn = false;
    int dataMarkColor = 17;
    double dataMarkSize = 0.2;

    bool outlierFilterOn = false;

    // -1 is the one non-positive size that readWindowValues lets through.
    double fontSize = -1.0;
    double fontFactor = 1.0;
    // readWindowGeometry leaves these four untouched when the document has no good value, so the
    // initial values here are the real defaults.
    double width = DefaultWidth;
    double x = DefaultX;
    double height = DefaultHeight;
    double y = DefaultY;
    double xMin = -1e10, xMax = 1e10, yMin = -1e10, yMax = 1e10;
    int xType = RProjector::Linear;
    int yType = RProjector::Linear;
    RColorPalette palette;
};

// Without an "AxisVariables" element every child looked up is null too, so x and y become variable
// 0 of the collection's variables and z stays none.
void readAxisVariables(const QDomElement &e, DataWindowValues *v)
{
    const QDomElement axes = e.firstChildElement(QStringLiteral("AxisVariables"));
    for (int axis = 0; axis < 3; ++axis) {
        const QDomElement a = axes.firstChildElement(QLatin1String(AxisTags[axis]));
        // Only an absent z axis means "none"; absent x and y name variable 0.
        if (axis == 2 && a.isNull())
            continue;
        // The id is not compared with the collection here. That happens in applyValues, once the
        // window exists and its scope is set.
        const int id = intAttribute(a, QStringLiteral("var_id"), 0);
        // The kinds from MetaKind to IsoSurfaceKind are accepted as one consecutive range; the + 1
        // makes the last one count, since the end is exclusive.
        const int kind = tableIndexAttribute(a, "var_list", RVarSpec::VariableKind,
                                             RVarSpec::MetaKind, RVarSpec::IsoSurfaceKind + 1);
        v->axisVar[axis] = RVarSpec(id, kind);
        v->reversed[axis] = boolAttribute(a, QStringLiteral("is_reversed"), false);
    }
}

// Each of the three modes falls back separately, so one damaged attribute does not discard the
// other two.
void readModes(const QDomElement &e, DataWindowValues *v)
{
    const QDomElement m = e.firstChildElement(QStringLiteral("Modes"));
    v->windowMode = tableIndexAttribute(m, "window_mode", RDataWindow::STATION,
                                        RDataWindow::STATION, RDataWindow::SURFACE + 1);
    // Plot modes are checked against a list and not a range, hence no tableIndexAttribute here.
    v->plotMode = intAttribute(m, QStringLiteral("plot_mode"), RDataWindow::ColoredDots);
    if (!isPlotMode(v->plotMode))
        v->plotMode = RDataWindow::ColoredDots;
    // 0 a window of its own, 1 an overlay.
    v->windowType = tableIndexAttribute(m, "window_type", 0, 0, 2);
}

// Reads the attributes of the window element itself, then the three style children. A missing
// child is a null element, from which the attribute helpers return the fallbacks, so no branch is
// needed for it.
void readStyles(const QDomElement &e, DataWindowValues *v)
{
    v->backgroundColor = colorAttribute(e, "background_color", -1);
    v->highlightStyle = tableIndexAttribute(e, "highlight_style", DefaultHighlightStyle, 0,
                                            HighlightStyleCount);

    const QDomElement axis = e.firstChildElement(QStringLiteral("Axis"));
    v->hasAxisFrame = !axis.isNull();
    v->autoLabel = boolAttribute(axis, QStringLiteral("auto_label"), true);
    v->drawGrid = boolAttribute(axis, QStringLiteral("draw_grid"), true);
    v->axisColor = colorAttribute(axis, "axis_color", 0);

    const QDomElement line = e.firstChildElement(QStringLiteral("Line"));
    v->hasLine = !line.isNull();
    v->lineColor = colorAttribute(line, "color", 0);
    v->lineWidth = lineWidthAttribute(line, "width", 1);
    v->lineStyle = lineStyleAttribute(line, "style", 0);

    const QDomElement symbol = e.firstChildElement(QStringLiteral("Symbol"));
    v->hasSymbol = !symbol.isNull();
    // A negative type draws no symbols.
    v->symbolType = tableIndexAttribute(symbol, "type", 0, -1, RDrawingStyles::SymbolTypeCount);
    v->symbolColor = colorAttribute(symbol, "color", 0);
    v->symbolSize = doubleAttribute(symbol, QStringLiteral("size"), 1.8);
    v->symbolSmallSize = doubleAttribute(symbol, QStringLiteral("small_size"), 1.0);
}

// Arrows count only in the arrow mode, so the modes are read first.
void readArrowsAndIsopycnals(const QDomElement &e, DataWindowValues *v)
{
    const QDomElement arrows = e.firstChildElement(QStringLiteral("Arrows"));
    // Uses the mode after its check: if an unknown plot mode was replaced by ColoredDots, an
    // "Arrows" element is ignored as well.
    v->hasArrows = v->plotMode == RDataWindow::Arrows && !arrows.isNull();
    if (v->hasArrows) {
        v->arrowXVarId = intAttribute(arrows, QStringLiteral("x_var_id"), 0);
        v->arrowYVarId = intAttribute(arrows, QStringLiteral("y_var_id"), 0);
        v->arrowScale = doubleAttribute(arrows, QStringLiteral("scale"), 1.0);
        v->arrowColor = colorAttribute(arrows, "arrow_color", 0);
        v->arrowLineWidth = lineWidthAttribute(arrows, "line_width", 1);
        v->arrowLineStyle = lineStyleAttribute(arrows, "line_style", 0);
    }

    const QDomElement iso = e.firstChildElement(QStringLiteral("Isopycnal"));
    v->hasIsopycnals = !iso.isNull();
    // The fallback has to stay true, because writeDrawingStyles writes the element without this
    // attribute.
    v->drawIsopycnals = boolAttribute(iso, QStringLiteral("draw_isopycnal"), true);
    v->refPressure = doubleAttribute(iso, QStringLiteral("ref_pressure"), 0.0);
    v->isopycnalColor = colorAttribute(iso, "isopycnal_color", 8);
    v->isopycnalLineWidth = lineWidthAttribute(iso, "line_width", 1);
    v->isopycnalLineStyle = lineStyleAttribute(iso, "line_style", 0);
}

void readContours(const QDomElement &e, DataWindowValues *v)
{
    const QDomElement contours = e.firstChildElement(QStringLiteral("Contours"));
    v->drawContours = boolAttribute(contours, QStringLiteral("draw"), false);
    v->autoCreateContours = boolAttribute(contours, QStringLiteral("auto_create"), false);
    int read = 0;
    // The counter advances with each element visited, not with each level kept, so repeated z
    // values use up the limit too. Elements from the 2001st on are ignored.
    for (QDomElement c = contours.firstChildElement(QStringLiteral("Contour"));
         !c.isNull() && read < MaxContourLevels;
         c = c.nextSiblingElement(QStringLiteral("Contour")), ++read) {
        const double value = doubleAttribute(c, QStringLiteral("z_value"), 0.0);
        double fontSize = doubleAttribute(c, QStringLiteral("font_size"), 10.0);
        if (!(fontSize > 0.0 && fontSize <= MaxFontPoints))
            fontSize = 10.0;
        // These fallbacks are the values at which writeContours omits the attribute. Changing one
        // of them here alone would alter the levels of documents already written.
        const RContourLevel level(value, colorValueAttribute(c, "line_color", 0.0),
                                  lineStyleAttribute(c, "line_style", 0),
                                  lineWidthAttribute(c, "line_width", 0),
                                  intAttribute(c, QStringLiteral("label_count"), 1),
                                  colorValueAttribute(c, "label_color", 0.0), fontSize,
                                  colorValueAttribute(c, "fill_color", -1.0));
        // Inserting under an existing key replaces the level: of two contours at 5, the later one
        // in the document remains. Contours without a z value all share the key 0.
        v->levels.insert(value, level);
    }
}

// Returns early without a "Gridding" element, and then "BadEstimateHiding" is not looked at
// either, even if it is present.
void readGridding(const QDomElement &e, DataWindowValues *v)
{
    const QDomElement g = e.firstChildElement(QStringLiteral("Gridding"));
    v->hasGridding = !g.isNull();
    if (!v->hasGridding)
        return;
    v->drawShaded = boolAttribute(g, QStringLiteral("draw_shaded"), true);
    v->autoScaleLengths = boolAttribute(g, QStringLiteral("auto_scale_lengths"), true);
    v->isopycnicGridding = boolAttribute(g, QStringLiteral("isopycnic_gridding"), false);
    // Length scales are per cent of the axis span; gridding needs them
    // positive.
    v->scaleX = doubleAttribute(g, QStringLiteral("x_scale_length"), 2.0);
    // Written as a negated comparison so that a NaN is replaced along with zero and negative
    // lengths.
    if (!(v->scaleX > 0.0))
        v->scaleX = 2.0;
    v->scaleY = doubleAttribute(g, QStringLiteral("y_scale_length"), 2.0);
    if (!(v->scaleY > 0.0))
        v->scaleY = 2.0;
    v->signalToNoise = doubleAttribute(g, QStringLiteral("DIVA_signal_to_noise_ratio"), 50.0);
    v->nonNegativity = boolAttribute(g, QStringLiteral("DIVA_non_negativity"), false) ? 1 : 0;
    v->bathymetryFile = stringAttribute(g, QStringLiteral("DIVA_bathymetry_file_name"),
                                        QString());
    v->bathymetryValue = doubleAttribute(g, QStringLiteral("DIVA_bathymetry_value"), -1e10);
    // Only written when the window does not use the polygon, whatever its
    // value.
    v->useSectionPolygon = g.hasAttribute(QStringLiteral("DIVA_use_section_polygon")) ? 0 : 1;

    const QDomElement hiding = e.firstChildElement(QStringLiteral("BadEstimateHiding"));
    // An absent element and an empty one mean different things: without the element hiding is off
    // with distance 0, while an element without attributes turns it on with distance 3.
    if (hiding.isNull()) {
        v->hideBadEstimates = false;
        v->maxDistance = 0.0;
    } else {
        v->hideBadEstimates = boolAttribute(hiding, QStringLiteral("hide"), true);
        v->maxDistance = doubleAttribute(hiding, QStringLiteral("max_distance"), 3.0);
    }
}

void readMarksAndFilter(const QDomElement &e, DataWindowValues *v)
{
    const QDomElement mark = e.firstChildElement(QStringLiteral("DataMark"));
    // The element alone switches the marks on, as the writer adds no "draw" attribute; an explicit
    // false still switches them off.
    v->dataMarkOn = !mark.isNull() && boolAttribute(mark, QStringLiteral("draw"), true);
    v->dataMarkColor = colorAttribute(mark, "color", 17);
    v->dataMarkSize = doubleAttribute(mark, QStringLiteral("size"), 0.2);

    const QDomElement filter = e.firstChildElement(QStringLiteral("OutlierFilter"));
    // There are three cases: no element is off, an element without any attributes is on, and one
    // with attributes is on only if "is_active" says so. An element that has other attributes but
    // not that one is therefore off.
    if (filter.isNull())
        v->outlierFilterOn = false;
    else if (filter.attributes().count() == 0)
        v->outlierFilterOn = true;
    else
        v->outlierFilterOn = boolAttribute(filter, QStringLiteral("is_active"), false);
}

// readWindowGeometry delivers the values of the "Window" element; the limits that hold for a data
// window are enforced here, before the constructor and the setters see the values.
void readWindowValues(const QDomElement &windowElement, RViewHost *host, DataWindowValues *v)
{
    RViewDoc::readWindowGeometry(windowElement, host, &v->fontSize, &v->fontFactor, &v->width,
                                 &v->x, &v->height, &v->y, &v->xMin, &v->xMax, &v->yMin,
                                 &v->yMax, &v->xType, &v->yType, &v->palette);
    checkPlacement(&v->width, DefaultWidth, true);
    checkPlacement(&v->x, DefaultX, false);
    checkPlacement(&v->height, DefaultHeight, true);
    checkPlacement(&v->y, DefaultY, false);
    // A type outside the window's own set, the geographic map type included, becomes linear. The
    // map projection is attached later, in applyValues.
    if (!isOwnAxisType(v->xType))
        v->xType = RProjector::Linear;
    if (!isOwnAxisType(v->yType))
        v->yType = RProjector::Linear;
    // Accepts -1 exactly or a size above 0 and up to 1000; 0, -2 or a NaN becomes -1.
    if (!(v->fontSize == -1.0 || (v->fontSize > 0.0 && v->fontSize <= MaxFontPoints)))
        v->fontSize = -1.0;
    // The factor has to lie above 0 and at most at 100, so both 0 and 250 turn into 1.
    if (!(v->fontFactor > 0.0 && v->fontFactor <= 100.0))
        v->fontFactor = 1.0;
}

// The DIVA settings as they stand in the document: the setter leaves out
// what a window of its kind does not use, which would lose them.
void applyDivaSettings(RDataWindow *w, const DataWindowValues &v)
{
    w->setDivaSettings(v.signalToNoise, v.nonNegativity, v.bathymetryFile, v.bathymetryValue,
                       v.useSectionPolygon);
    // These assignments have to follow the setter, which would otherwise have the last word on the
    // same settings.
    w->divaSignalToNoise = v.signalToNoise;
    w->divaNonNegativity = v.nonNegativity;
    w->divaBathymetryFile = v.bathymetryFile;
    w->divaBathymetryValue = v.bathymetryValue;
    w->divaUseSectionPolygon = v.useSectionPolygon;
}

// Expects a freshly built window, since groups that the document lacks are partly skipped and
// would leave earlier settings in place. Settings without a "has" flag are set every time, from
// the document or from the defaults.
void applyValues(RView *view, RDataWindow *w, const DataWindowValues &v)
{
    // Has to come before the validation below, which depends on the scope: it decides which set
    // the variables are looked up in and which defaults replace the unknown ones.
    w->setWindowMode(static_cast<RDataWindow::WindowScope>(v.windowMode));
    // Variables the collection (or, in SURFACE windows, the isosurface
    // set) does not have go back to the scope's defaults.
    w->validateAxisVariables();
    if (v.hasArrows)
        w->setArrows(v.arrowXVarId, v.arrowYVarId, v.arrowScale, v.arrowColor, v.arrowLineWidth,
                     v.arrowLineStyle);
    if (v.hasAxisFrame)
        w->setAxisFrameSettings(v.autoLabel, v.drawGrid, v.axisColor);
    w->setBackgroundAndHighlight(v.backgroundColor, v.highlightStyle);
    if (v.hasIsopycnals)
        w->setIsopycnals(v.drawIsopycnals, v.refPressure, v.isopycnalColor,
                         v.isopycnalLineWidth, v.isopycnalLineStyle);
    if (v.hasLine)
        w->setLineStyle(v.lineColor, v.lineWidth, v.lineStyle);
    w->setWindowType(v.windowType);
    w->setPlotMode(v.plotMode);

    w->setAxisRanges(v.xMin, v.xMax, v.yMin, v.yMax, v.xType, v.yType);
    w->setFixedFontSize(v.fontSize);
    w->setFontScaleFactor(v.fontFactor);
    w->setPalette(v.palette);

    if (v.hasSymbol)
        w->setSymbol(v.symbolType, v.symbolColor, v.symbolSize, v.symbolSmallSize);
    w->setContours(&v.levels, v.drawContours, v.autoCreateContours);
    // Without the element the window is shaded with automatic scales of 2 per cent and no
    // isopycnic gridding, and its DIVA and hiding settings stay as constructed.
    if (v.hasGridding) {
        w->setGriddingSettings(v.drawShaded, v.autoScaleLengths, v.isopycnicGridding, v.scaleX,
                               v.scaleY);
        applyDivaSettings(w, v);
        w->setBadEstimateHiding(v.hideBadEstimates, v.maxDistance);
    } else {
        w->setGriddingSettings(true, true, false, 2.0, 2.0);
    }
    w->setDataMark(v.dataMarkOn, v.dataMarkColor, v.dataMarkSize);
    // The document keeps only whether the filter is on.
    w->setOutlierFilter(v.outlierFilterOn, 3.0, 1.5, 1.5);

    // The document cannot select the map projection through an axis type, so a window for which
    // isLonLatWindow holds gets it from the view's map here, after its axis variables and ranges
    // are settled. If the view has no map window, the axis types set above remain.
    RMapWindow *mapWindow = view->mapWindow();
    if (mapWindow && w->isLonLatWindow())
        w->setMapProjector(mapWindow->geographicMap());
}

// XML does not allow two hyphens in a row inside a comment, and an axis title may contain any
// text, so the title is escaped before it becomes a comment node. escapeCommentText changes the
// string in place.
QString commentText(const QString &title)
{
    QString text = textCodesToUnicode(title);
    RViewDoc::escapeCommentText(text);
    return text;
}

void writeAxisVariables(QDomDocument &doc, RDataWindow *window, QDomElement &parent)
{
    QDomElement axes = doc.createElement(QStringLiteral("AxisVariables"));
    for (int axis = 0; axis < 3; ++axis) {
        // Leaving the element out is how "no z variable" is stored; x and y are written in every
        // case, because their absence would be read as variable 0.
        if (axis == 2 && !window->hasAxisVar(2))
            continue;
        const RVarSpec spec = window->axisVarSpec(axis);
        QDomElement a = doc.createElement(QLatin1String(AxisTags[axis]));
        a.setAttribute(QStringLiteral("var_id"), spec.id);
        a.setAttribute(QStringLiteral("var_list"), spec.kind);
        a.setAttribute(QStringLiteral("is_reversed"), flagText(window->isAxisReversed(axis)));
        // The title is there for people who open the document. The reader searches for elements by
        // tag and passes over comment nodes, so a changed title has no effect on loading.
        axes.appendChild(doc.createComment(commentText(window->axisTitle(axis))));
        axes.appendChild(a);
    }
    parent.appendChild(axes);
}

// The plot mode is a parameter so that the "Modes" element and the decision about "Arrows" in
// writeDrawingStyles rest on the same value.
void writeFrameAndModes(QDomDocument &doc, RDataWindow *window, int plotMode,
                        QDomElement &parent)
{
    // A default frame is left out, and on reading the frame setter is then not called.
    if (!window->hasDefaultAxisFrame()) {
        bool autoLabel, drawGrid;
        int color;
        window->getAxisFrameSettings(&autoLabel, &drawGrid, &color);
        QDomElement a = doc.createElement(QStringLiteral("Axis"));
        a.setAttribute(QStringLiteral("auto_label"), flagText(autoLabel));
        a.setAttribute(QStringLiteral("draw_grid"), flagText(drawGrid));
        a.setAttribute(QStringLiteral("axis_color"), color);
        parent.appendChild(a);
    }
    writeAxisVariables(doc, window, parent);

    QDomElement modes = doc.createElement(QStringLiteral("Modes"));
    modes.setAttribute(QStringLiteral("window_mode"), static_cast<int>(window->windowScope));
    modes.setAttribute(QStringLiteral("plot_mode"), plotMode);
    modes.setAttribute(QStringLiteral("window_type"), window->windowType);
    parent.appendChild(modes);
}

void writeDrawingStyles(QDomDocument &doc, RDataWindow *window, int plotMode,
                        QDomElement &parent)
{
    // Arrow settings are stored in the arrow mode only, which mirrors the condition in
    // readArrowsAndIsopycnals.
    if (plotMode == RDataWindow::Arrows) {
        int xId, yId, color, width, style;
        double scale;
        window->getArrows(&xId, &yId, &scale, &color, &width, &style);
        QDomElement a = doc.createElement(QStringLiteral("Arrows"));
        a.setAttribute(QStringLiteral("x_var_id"), xId);
        a.setAttribute(QStringLiteral("y_var_id"), yId);
        a.setAttribute(QStringLiteral("scale"), realText(scale));
        a.setAttribute(QStringLiteral("arrow_color"), color);
        a.setAttribute(QStringLiteral("line_width"), width);
        a.setAttribute(QStringLiteral("line_style"), style);
        parent.appendChild(a);
    }

    bool drawIsopycnals;
    double refPressure;
    int isoColor, isoWidth, isoStyle;
    window->getIsopycnals(&drawIsopycnals, &refPressure, &isoColor, &isoWidth, &isoStyle);
    // The presence of the element is itself the "on" state. When isopycnals are off, their colour,
    // line and reference pressure are not stored.
    if (drawIsopycnals) {
        QDomElement i = doc.createElement(QStringLiteral("Isopycnal"));
        i.setAttribute(QStringLiteral("ref_pressure"), realText(refPressure));
        i.setAttribute(QStringLiteral("isopycnal_color"), isoColor);
        i.setAttribute(QStringLiteral("line_width"), isoWidth);
        i.setAttribute(QStringLiteral("line_style"), isoStyle);
        parent.appendChild(i);
    }

    // All three attributes are written once the style as a whole differs from the default, so the
    // element is complete even if only the width was changed.
    if (!window->hasDefaultLineStyle()) {
        int color, width, style;
        window->getLineStyle(&color, &width, &style);
        QDomElement l = doc.createElement(QStringLiteral("Line"));
        l.setAttribute(QStringLiteral("color"), color);
        l.setAttribute(QStringLiteral("width"), width);
        l.setAttribute(QStringLiteral("style"), style);
        parent.appendChild(l);
    }

    if (!window->hasDefaultSymbol()) {
        int type, color;
        double size, smallSize;
        window->getSymbol(&type, &color, &size, &smallSize);
        QDomElement s = doc.createElement(QStringLiteral("Symbol"));
        s.setAttribute(QStringLiteral("type"), type);
        s.setAttribute(QStringLiteral("color"), color);
        s.setAttribute(QStringLiteral("size"), realText(size));
        s.setAttribute(QStringLiteral("small_size"), realText(smallSize));
        parent.appendChild(s);
    }
}

void writeContours(QDomDocument &doc, RDataWindow *window, QDomElement &parent)
{
    // No element reads back as no levels, with drawing and automatic creation off.
    if (window->contourLevels.isEmpty())
        return;
    // Without a gridded field both flags are stored as off, whatever the window has set, but the
    // levels themselves are still written.
    const bool gridded = window->hasGriddedField();
    QDomElement contours = doc.createElement(QStringLiteral("Contours"));
    contours.setAttribute(QStringLiteral("draw"), flagText(gridded && window->drawContours));
    if (gridded && window->autoCreateContours)
        contours.setAttribute(QStringLiteral("auto_create"), QStringLiteral("T"));
    // Only what differs from the defaults of readContours is written. A level at 35 with line
    // width 2 and nothing else changed gets just z_value 35 and line_width 2.
    for (const RContourLevel &level : window->contourLevels) {
        QDomElement c = doc.createElement(QStringLiteral("Contour"));
        c.setAttribute(QStringLiteral("z_value"), realText(level.value));
        if (level.fontSize != 10.0)
            c.setAttribute(QStringLiteral("font_size"), realText(level.fontSize));
        if (level.labelCount != 1)
            c.setAttribute(QStringLiteral("label_count"), level.labelCount);
        if (level.labelColor != 0.0)
            c.setAttribute(QStringLiteral("label_color"), realText(level.labelColor));
        if (level.lineColor != 0.0)
            c.setAttribute(QStringLiteral("line_color"), realText(level.lineColor));
        if (level.lineStyle != 0)
            c.setAttribute(QStringLiteral("line_style"), level.lineStyle);
        if (level.lineWidth != 0)
            c.setAttribute(QStringLiteral("line_width"), level.lineWidth);
        if (level.fillColor != -1.0)
            c.setAttribute(QStringLiteral("fill_color"), realText(level.fillColor));
        contours.appendChild(c);
    }
    parent.appendChild(contours);
}

void writeGridding(QDomDocument &doc, RDataWindow *window, QDomElement &parent)
{
    const int type = window->griddingType();
    // A type of -1 means the window does no gridding. Neither "Gridding" nor "BadEstimateHiding"
    // is written then, which fits the early return in readGridding.
    if (type == -1)
        return;
    bool shaded, autoScale, isopycnic;
    double scaleX, scaleY;
    window->getGriddingSettings(&shaded, &autoScale, &isopycnic, &scaleX, &scaleY);
    QDomElement g = doc.createElement(QStringLiteral("Gridding"));
    g.setAttribute(QStringLiteral("draw_shaded"), flagText(shaded));
    g.setAttribute(QStringLiteral("auto_scale_lengths"), flagText(autoScale));
    if (isopycnic)
        g.setAttribute(QStringLiteral("isopycnic_gridding"), QStringLiteral("T"));
    g.setAttribute(QStringLiteral("x_scale_length"), realText(scaleX));
    g.setAttribute(QStringLiteral("y_scale_length"), realText(scaleY));
    // For other gridding types the DIVA attributes are left out and read back as their defaults.
    if (type == RDataWindow::DivaMethod) {
        double signalToNoise, bathymetryValue;
        int nonNegativity, usePolygon;
        QString bathymetryFile;
        window->getDivaSettings(&signalToNoise, &nonNegativity, &bathymetryFile,
                                &bathymetryValue, &usePolygon);
        // This and the following comparisons use the fallbacks of readGridding, including the
        // exact -1e10 that stands for no bathymetry value.
        if (signalToNoise != 50.0)
            g.setAttribute(QStringLiteral("DIVA_signal_to_noise_ratio"), realText(signalToNoise));
        if (nonNegativity)
            g.setAttribute(QStringLiteral("DIVA_non_negativity"), QStringLiteral("T"));
        if (!bathymetryFile.isEmpty())
            g.setAttribute(QStringLiteral("DIVA_bathymetry_file_name"), bathymetryFile);
        if (bathymetryValue != -1e10)
            g.setAttribute(QStringLiteral("DIVA_bathymetry_value"), realText(bathymetryValue));
        if (!usePolygon)
            g.setAttribute(QStringLiteral("DIVA_use_section_polygon"), QStringLiteral("F"));
    }
    parent.appendChild(g);

    bool hide;
    double maxDistance;
    window->getBadEstimateHiding(&hide, &maxDistance);
    // Written even when hiding is off, because an absent element would be read with distance 0 and
    // the window's own distance would be lost.
    QDomElement h = doc.createElement(QStringLiteral("BadEstimateHiding"));
    h.setAttribute(QStringLiteral("hide"), flagText(hide));
    h.setAttribute(QStringLiteral("max_distance"), realText(maxDistance));
    parent.appendChild(h);
}

void writeMarksAndFilter(QDomDocument &doc, RDataWindow *window, QDomElement &parent)
{
    bool markOn;
    int markColor;
    double markSize;
    window->getDataMark(&markOn, &markColor, &markSize);
    // Marks that are off are stored by leaving the element out; their colour and size then read
    // back as 17 and 0.2.
    if (markOn) {
        QDomElement m = doc.createElement(QStringLiteral("DataMark"));
        m.setAttribute(QStringLiteral("color"), markColor);
        m.setAttribute(QStringLiteral("size"), realText(markSize));
        parent.appendChild(m);
    }
    bool filterOn;
    double p1, p2, p3;
    // The three parameters are fetched only because the getter delivers them together with the
    // flag; they are not stored.
    window->getOutlierFilter(&filterOn, &p1, &p2, &p3);
    // The element must stay free of attributes: readMarksAndFilter takes the bare form as "on",
    // and any other attribute without "is_active" would switch the filter off.
    if (filterOn)
        parent.appendChild(doc.createElement(QStringLiteral("OutlierFilter")));
}

} // namespace

// The returned element is created by the document but not yet part of its tree; the caller has to
// append it where it belongs.
QDomElement RViewDoc::writeDataWindow(QDomDocument &doc, RView *view, RDataWindow *window)
{
    QDomElement e = doc.createElement(QStringLiteral("DataWindow"));
    int background, highlight;
    window->getBackgroundAndHighlight(&background, &highlight);
    if (background != -1)
        e.setAttribute(QStringLiteral("background_color"), background);
    if (highlight != DefaultHighlightStyle)
        e.setAttribute(QStringLiteral("highlight_style"), highlight);

    // A window without a z variable draws dots whatever mode it was given.
    const int plotMode = window->currentPlotMode();
    writeFrameAndModes(doc, window, plotMode, e);
    writeDrawingStyles(doc, window, plotMode, e);
    writeContours(doc, window, e);
    writeGridding(doc, window, e);
    writeMarksAndFilter(doc, window, e);
    writeWindow(view, window, doc, e);
    // The criteria are stored in each window's own element, which is the layout that
    // readDataWindow expects for versions above 16.
    writeSampleSelection(view, window->sampleFilter, doc, e);
    return e;
}

// Treats the element as one in the format written here, so the window's sample criteria are taken
// from the element itself.
RDataWindow *RViewDoc::readDataWindow(RView *view, const QDomElement &element)
{
    return readDataWindow(view, WrittenVersion, element);
}

// Returns null for a null element, a missing view or an x or y axis without a variable. The
// version decides only about the sample criteria: for 17 and later they are read from this
// element, for 16 and earlier the window's filter is left alone. readModes has to run before
// readArrowsAndIsopycnals, which tests the plot mode; the other read steps do not depend on each
// other.
RDataWindow *RViewDoc::readDataWindow(RView *view, int version, const QDomElement &element)
{
    if (element.isNull() || !view)
        return nullptr;
    DataWindowValues v;
    readModes(element, &v);
    readStyles(element, &v);
    readArrowsAndIsopycnals(element, &v);
    readAxisVariables(element, &v);
    readContours(element, &v);
    readGridding(element, &v);
    readMarksAndFilter(element, &v);
    const QDomElement windowElement = element.firstChildElement(QStringLiteral("Window"));
    readWindowValues(windowElement, view->host(), &v);
    // Checked before the window is created, so a refusal has nothing to delete.
    if (v.axisVar[0].isNone() || v.axisVar[1].isNone())
        return nullptr;

    // Size and position alternate in this argument list: width, x, height, y. All four are
    // doubles, so a swapped pair would still compile.
    auto *window = new RDataWindow(view, view->collection(), view->progress(),
                                   view->paintDevice(), v.width, v.x, v.height, v.y,
                                   v.axisVar[0], v.axisVar[1], v.axisVar[2], v.reversed[0],
                                   v.reversed[1], v.reversed[2]);
    applyValues(view, window, v);
    // Axes and boxes do not pass through DataWindowValues. They are read straight into the window,
    // so they can only follow its construction, and here they also come after the general
    // settings.
    readWindowAxes(window, windowElement);
    readWindowBoxes(view, window, windowElement);
    // Older documents keep one set of criteria for the whole view, which
    // the caller gives every window.
    if (version > DocDataWindowLastSharedSelectionVersion)
        window->setSampleFilter(readSampleSelection(view, version, element, nullptr));
    return window;
}
