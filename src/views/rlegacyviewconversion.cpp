// The normalised records of a legacy view file turned into the current
// objects of a view: the map and its window, the pick list, the data
// windows with their gridding and contours, the section, the station and
// sample selection, variable ranges and order, and graphics objects.

#include "rlegacyview.h"

#include "fileutils.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "rannotationex.h"
#include "rcollection.h"
#include "rcolorpalette.h"
#include "rcontourlevel.h"
#include "rdatawindow.h"
#include "rdrvdvariable.h"
#include "rpatch.h"
#include "drvdkinds.h"
#include "drvdvarinfo.h"
#include "huxerror.h"
#include "rgeographicmap.h"
#include "rgraphicsfile.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "missingvalues.h"
#include "rlegend.h"
#include "rmacro.h"
#include "rmaplayergroup.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "rpicklist.h"
#include "rprojector.h"
#include "rsectionloader.h"
#include "rstationfilter.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "runitarrow.h"
#include "rvarspec.h"
#include "rview.h"
#include "rviewhost.h"
#include "scales.h"

#include <QBitArray>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using LegacyFile = RLegacyView::File;

constexpr int SectionCoordinateId = RVarSpec::SectionCoordinateId;
// Variable types, not indices: metaIndexOfKind looks them up among the collection's metavariables,
// whose positions differ from collection to collection.
constexpr int BottomDepthKind = 2015, PrimaryMaximumKind = 2014;
// The largest length or offset placement() accepts, in cm; a stored value beyond it is replaced by
// the caller's fallback.
constexpr double MaxPlacementCm = 1000.0;
constexpr int LastTextAlignment = 8, DefaultTextAlignment = 5;
// The tic spacing a window chooses itself.
constexpr double AutomaticSpacing = 1e10;

// Replaces NaN and infinities and nothing else. A finite but absurd value passes through, so a
// caller that needs a range must check it afterwards, as placement() does.
double finiteOr(float value, double fallback)
{
    return std::isfinite(value) ? double(value) : fallback;
}

QString legacyFieldText(const QByteArray &record, int offset, int size)
{
    return RLegacyView::fieldText(record, offset, size);
}

// A name the file gives for a file of a known folder is one file name:
// nothing that climbs out of the folder or names another one.
bool isPlainFileName(const QString &name)
{
    // The colon rules out drive prefixes such as "C:name", which hold no slash. The ".." test
    // looks at the whole name, so "a..b" is refused as well, and an empty name fails too.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1Char(':')) && !name.contains(QStringLiteral(".."));
}

// An empty result means no palette file can be named: there is no host, no user folder, or the
// name is not a plain file name. With the user folder "/u", both "Sea" and "Sea.pal" give
// "/u/palettes/Sea.pal"; an extension in capitals is kept as it is.
QString paletteFilePath(RView *view, const QString &name)
{
    RViewHost *host = view->host();
    QString folder = host ? host->userFolder() : QString();
    if (!isPlainFileName(name) || folder.isEmpty())
        return QString();
    QString fileName = name;
    if (!fileName.endsWith(QLatin1String(".pal"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".pal");
    appendDirSeparator(folder);
    return folder + QStringLiteral("palettes/") + fileName;
}

// Loads into a local palette first, so a missing or unreadable file leaves the window with the
// palette it already had.
void loadPalette(RView *view, RWindow *window, const QString &name)
{
    const QString path = paletteFilePath(view, name);
    RColorPalette palette;
    if (path.isEmpty() || !QFileInfo::exists(path) || !palette.load(path))
        return;
    window->setPalette(palette);
}

// Screens one stored size or offset, in cm. A length must lie in (0, 1000], an offset in [-1000,
// 1000]: a height of 0 becomes the fallback, an offset of -3.5 stays. The fallback itself is not
// checked, so callers must pass a usable one.
double placement(float value, double fallback, bool length)
{
    const double v = finiteOr(value, fallback);
    const bool usable = length ? v > 0.0 && v <= MaxPlacementCm : std::fabs(v) <= MaxPlacementCm;
    return usable ? v : fallback;
}

// --- Map -----------------------------------------------------------------------

// Layout B's style codes as layer fields (line colour, fill colour, width).
RMapLayer styledLayer(const QString &name, int code, bool bathymetry)
{
    // A code outside 1 to 5 keeps these starting values. Codes 2 to 4 mean the same for both layer
    // families: code 3 gives line -2, no change to the fill, and width 2.
    int line = -1, fill = -1, width = 0;
    if (code >= 2 && code <= 4) {
        line = -2;
        width = code - 1;
    } else if (bathymetry) {
        // Codes 1 and 5 swap roles between the families. For bathymetry 5 adds a line (colour 8)
        // to the fill and 1 fills alone; for the others 1 adds the line (colour 0) and 5 fills
        // alone.
        if (code == 1)
            fill = -2;
        else if (code == 5)
            line = 8, fill = -2;
    } else {
        if (code == 1)
            line = 0, fill = -2;
        else if (code == 5)
            fill = -2;
    }
    // The width is already on the current scale here and must not go through convertLineWidth,
    // unlike the widths of layers that carry their own fields.
    return RMapLayer(name, line, fill, 0, width);
}

// Cuts at the last dot, so "a.b.dat" gives "a.b". A name whose sole dot comes first, such as
// ".dat", is returned whole instead of becoming empty.
QString withoutExtension(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Builds the map from the normalised layout C record, opens its window and fills the layer groups.
// The window returned is what convert() hands to the pick list, section, station filter and
// isosurface steps, so this has to run before them.
RMapWindow *convertMap(RView *view, const LegacyFile &f)
{
    const RecordView m = f.view(f.map);
    const int k = f.windowMode;
    const QString packageName = legacyFieldText(f.map, 232, 81);
    RViewHost *host = view->host();
    // Without a host or package set the map gets no package, but the window still records the
    // package name as its resolution further down.
    RMapPackageSet *set = host ? host->mapPackageSet() : nullptr;

    // Each limit falls back on its own, together to the whole globe. The limits are needed before
    // the projection, whose default centre is computed from them.
    const double lonMin = finiteOr(m.f32(172), -180), lonMax = finiteOr(m.f32(176), 180);
    const double latMin = finiteOr(m.f32(180), -90), latMax = finiteOr(m.f32(184), 90);
    auto *map = new RGeographicMap(lonMin, lonMax, latMin, latMax, 0, -1000.0, -1000.0);
    if (set)
        map->setPackage(set->package(packageName));
    map->setAutoLayerFlags(true, true, true, false, false, false);
    int kind = m.i32(20);
    if (kind < 0 || kind > RGeographicMap::Mercator)
        kind = 0;
    // A centre that is not finite becomes the middle of the map: limits of -80 and 20 degrees give
    // -30.
    map->setProjection(kind, finiteOr(m.f32(24), (lonMin + lonMax) / 2),
                       finiteOr(m.f32(28), (latMin + latMax) / 2));

    // The record holds a run of placement values per quantity, indexed by window mode. Mode 2, for
    // example, reads the width at byte 76, x at 96, the height at 128 and y at 148.
    double width = placement(m.f32(68 + 4 * k), 24.0, true);
    double x = placement(m.f32(88 + 4 * k), 2.0, false);
    double height = placement(m.f32(120 + 4 * k), 17.0, true);
    double y = placement(m.f32(140 + 4 * k), 2.5, false);
    // Surface views ignore the stored placement and get a fixed map of 4 x 3 cm at (0.5, 0.5).
    if (k == RDataWindow::SURFACE)
        width = 4.0, x = 0.5, height = 3.0, y = 0.5;
    RMapWindow *w = view->createMapWindow(map, width, x, height, y);

    w->setTicSettings(2, m.i32(208), AutomaticSpacing, AutomaticSpacing);
    w->setBackgroundColor(m.i32(216));
    w->setAxisSettings(true, m.u8(32) != 0, m.i32(220));
    w->setSymbol(0, m.i32(212), finiteOr(m.f32(204), 0.7), 0.2);
    w->setAnnotationStyle(m.i32(224), m.i32(228));
    // The 16-bit field counts steps of 0.009 around a factor of 1: 0 gives 1.0, 100 gives 1.9 and
    // -50 gives 0.55.
    w->setFontScaleFactor(m.i16(412) * 0.009 + 1.0);
    loadPalette(view, w, legacyFieldText(f.map, 313, 31));
    w->setResolutionName(packageName);

    for (int g = 0; g < RLegacyView::LayerGroupCount; ++g) {
        RMapLayerGroup &group = map->layerGroup(g);
        // A group for which the file lists nothing keeps the layers it has. Otherwise it is
        // emptied once, before the loop, so the file's layers replace the old ones instead of
        // joining them; if all their names are empty the group ends up empty.
        if (!f.layers[g].isEmpty())
            group.layers.clear();
        for (const RLegacyView::Layer &layer : f.layers[g]) {
            const QString name = withoutExtension(layer.name);
            if (name.isEmpty())
                continue;
            // With layout B the lineColor field carries the style code, not a colour. Group 1 is
            // the one read with the bathymetry meaning of the codes.
            if (f.styleCodes)
                group.addLayer(styledLayer(name, layer.lineColor, g == 1));
            else
                group.addLayer(RMapLayer(name, layer.lineColor, layer.fillColor, layer.lineType,
                                         RLegacyView::convertLineWidth(layer.lineWidthCode)));
        }
    }
    return w;
}

// Station numbers count from 1 in the file and from 0 in the pick list, so pick 7 becomes station
// 6. Picks outside the current collection are dropped, which matters when it has fewer stations
// than the one the file was saved with; an alignment outside 0 to 8 becomes 5.
void convertPicks(RView *view, RMapWindow *w, const LegacyFile &f)
{
    const int stations = view->collection()->stationCount();
    for (const RLegacyView::Pick &p : f.picks) {
        if (p.station < 1 || p.station > stations)
            continue;
        const int alignment = p.alignment >= 0 && p.alignment <= LastTextAlignment
                                  ? p.alignment
                                  : DefaultTextAlignment;
        w->pickList().add(p.station - 1, alignment);
    }
}

// --- Data windows --------------------------------------------------------------

// An axis code of a window record: the sign reverses the axis, the
// magnitude names the variable by the view's window mode. A number beyond
// the data variables may name a derived variable of the file, which exists
// only once the derived records are read: the axes are checked then. No
// number reaches beyond the file's derived records (the fixed ids of
// longitude, latitude and section coordinate lie far above).
RVarSpec axisVariable(int code, int axis, int mode, int64_t variableLimit, bool *reversed)
{
    *reversed = code < 0;
    // Widened before the sign is changed, because the smallest int32 has no positive counterpart
    // in 32 bits.
    const int64_t c = code < 0 ? -int64_t(code) : code;
    // In surface mode the magnitude is an isosurface entry taken as it stands, without the
    // subtraction of 1 used for variables: code 5 is entry 5 here but variable id 4 in the other
    // modes.
    if (mode == RDataWindow::SURFACE)
        return c <= 1000 ? RVarSpec(int(c), RVarSpec::IsoSurfaceKind) : RVarSpec::none();
    // Code 0 stands for the section coordinate on the x and y axes of section windows; on a z
    // axis, or in station and scatter windows, it means no variable.
    if (c == 0)
        return mode == RDataWindow::SECTION && axis < 2
                   ? RVarSpec(SectionCoordinateId, RVarSpec::VariableKind)
                   : RVarSpec::none();
    // With 20 data variables and 3 derived records the codes 1 to 23 pass and 24 gives no
    // variable. Code -23 gives id 22 with the axis reversed.
    if (c > variableLimit)
        return RVarSpec::none();
    return RVarSpec(int(c - 1), RVarSpec::VariableKind);
}

namespace WinField {
// Byte offsets in the normalised window record. The plot mode and scale lengths are written by
// withLegacyDefaults and read later by convertWindow and the gridding steps, so both sides must
// use the same constants.
constexpr int SymbolSize = 116, PlotMode = 124, ScaleX = 132, ScaleY = 136;
} // namespace WinField
constexpr double LegacySymbolSize = 0.9;

// Tells whether a window ignores its stored settings. It looks at the version, the window mode and
// the raw axis codes, none of which withLegacyDefaults changes; convertWindow can therefore ask
// again with the rewritten record and get the same answer.
bool takesLegacyDefaults(const LegacyFile &f, const RecordView &r)
{
    if (f.version > 23)
        return false;
    const int x = r.i32(28), y = r.i32(52), z = r.i32(92);
    switch (f.windowMode) {
    case RDataWindow::SCATTER: return true;
    case RDataWindow::SECTION: return x == 0 && z != 0;
    case RDataWindow::SURFACE: return x == 0 && y == 1 && z != 0;
    default: return false;
    }
}

// Windows of the oldest versions that took the older program's defaults
// instead of their stored plot mode, scale lengths and symbol size; the
// record carries the plot mode and scale lengths from here on, so that its
// gridding record finds the same scale lengths.
QByteArray withLegacyDefaults(const LegacyFile &f, const QByteArray &record)
{
    if (!takesLegacyDefaults(f, f.view(record)))
        return record;
    // The writer works on a copy, so the record held in the file structure stays as it was read.
    // The values go in with the file's byte order because later readers view the record in that
    // order.
    QByteArray r = record;
    RecordWriter w(&r, f.order);
    w.setI32(WinField::PlotMode, 0);
    w.setF32(WinField::ScaleX, 2.0f);
    w.setF32(WinField::ScaleY, 2.0f);
    return r;
}

// Turns one window record, already passed through withLegacyDefaults, into a data window: axes and
// placement first, then styles, ranges, palette and projection. The window is handed to the view
// here and also returned, so that the caller can add the gridding settings.
RDataWindow *convertWindow(RView *view, const LegacyFile &f, const QByteArray &record)
{
    const RecordView r = f.view(record);
    const int mode = f.windowMode;
    RCollection *c = view->collection();
    const int plotMode = r.i32(WinField::PlotMode);
    // Derived variables do not exist yet, so the number of their records serves as the upper
    // limit. An axis may thus name one that is later not made; checkAxisVariables settles that at
    // the end.
    const int64_t limit = int64_t(c->variableCount()) + f.derived.size();

    bool reversed[3];
    const RVarSpec xVar = axisVariable(r.i32(28), 0, mode, limit, &reversed[0]);
    const RVarSpec yVar = axisVariable(r.i32(52), 1, mode, limit, &reversed[1]);
    const RVarSpec zVar = axisVariable(r.i32(92), 2, mode, limit, &reversed[2]);
    // The placement order is width, x, height, y, as for the map window. An unusable size becomes
    // 1 cm and an unusable offset 0.
    auto *w = new RDataWindow(view, c, view->progress(), view->paintDevice(),
                              placement(r.f32(76), 1.0, true), placement(r.f32(80), 0.0, false),
                              placement(r.f32(84), 1.0, true), placement(r.f32(88), 0.0, false),
                              xVar, yVar, zVar, reversed[0], reversed[1], reversed[2]);
    w->setWindowMode(static_cast<RDataWindow::WindowScope>(mode));

    // Bytes 200 to 206 are read as arrow settings in arrow mode alone; in other modes they are
    // ignored and the fixed values below are set.
    if (plotMode == RDataWindow::Arrows)
        w->setArrows(r.u8(200), r.u8(201), finiteOr(r.f32(204), 1.0), r.u8(202),
                     RLegacyView::convertLineWidth(r.u8(203)), 0);
    else
        w->setArrows(-1, -1, 1.0, 0, 1, 0);
    // Byte 208 is stored inverted, 0 switching its setting on. Of the field at 128 the low byte
    // alone counts, so a value of 0x100 is off.
    w->setAxisFrameSettings(r.u8(208) == 0, (r.i32(128) & 0xff) != 0, r.i32(192));
    w->setTicSettings(0, r.i32(196), AutomaticSpacing, AutomaticSpacing);
    w->setBackgroundAndHighlight(r.i32(188), 2);
    w->setIsopycnals(r.i32(140) != 0, finiteOr(r.f32(144), 0.0), r.i32(184), 1, 0);
    w->setLineStyle(0, RLegacyView::convertLineWidth(r.i32(120)), 0);
    // The older default symbol size is not written into the record by withLegacyDefaults, unlike
    // the plot mode and scale lengths, so the same test is made again here.
    const double symbolSize = takesLegacyDefaults(f, r)
                                  ? LegacySymbolSize
                                  : finiteOr(r.f32(WinField::SymbolSize), LegacySymbolSize);
    w->setSymbol(0, r.i32(180), symbolSize, finiteOr(r.f32(112), 0.2));
    w->setFontScaleFactor(1.0);
    w->setPlotMode(plotMode);
    w->setAxisRanges(finiteOr(r.f32(32), 0), finiteOr(r.f32(36), 1), finiteOr(r.f32(56), 0),
                     finiteOr(r.f32(60), 1), RProjector::Linear, RProjector::Linear);

    // The palette is put in before its value range and stretch are set: both are set on the
    // window's own palette, and replacing that afterwards would lose them.
    loadPalette(view, w, legacyFieldText(record, 148, 32));
    w->palette.setValueRange(finiteOr(r.f32(96), RColorPalette::DefaultRangeStart),
                             finiteOr(r.f32(100), RColorPalette::DefaultRangeEnd));
    const double stretch0 = finiteOr(r.f32(104), RColorPalette::DefaultStretchStart);
    const double stretch1 = finiteOr(r.f32(108), RColorPalette::DefaultStretchEnd);
    w->palette.setNonLinearity(stretch0, stretch1);

    // A window with longitude and latitude axes is drawn in the map's projection, so the map
    // window must have been converted before the data windows.
    if (RMapWindow *mapWindow = view->mapWindow())
        if (w->isLonLatWindow())
            w->setMapProjector(mapWindow->geographicMap());
    view->setDataWindow(w, 0);
    return w;
}

// Gridding records take their scale lengths from the window record, which
// holds the older program's defaults where the window took them.
void applyGridding(const LegacyFile &f, const RLegacyView::Gridding &g, const QByteArray &windowRecord,
                   RDataWindow *w)
{
    const RecordView r = f.view(g.record);
    const RecordView win = f.view(windowRecord);
    // The mark and filter settings come from the 48-byte gridding record, while the scale lengths
    // in the next call come from the window record.
    w->setDataMark(r.i32(0) != 0, r.i32(8), finiteOr(r.f32(4), 0.2));
    w->setGriddingSettings(r.i32(36) != 0, false, false, finiteOr(win.f32(WinField::ScaleX), 2.0),
                           finiteOr(win.f32(WinField::ScaleY), 2.0));
    w->setBadEstimateHiding(r.i32(28) != 0, finiteOr(r.f32(32), 8.0));
    w->setOutlierFilter(r.i32(12) != 0, finiteOr(r.f32(24), 3.0), finiteOr(r.f32(16), 1.5),
                        finiteOr(r.f32(20), 1.5));
    // The map is keyed by contour value, which sorts the levels. If two levels share a value, the
    // later one replaces the earlier.
    QMap<double, RContourLevel> levels;
    for (const QByteArray &level : g.levels) {
        const RecordView l = f.view(level);
        const float value = l.f32(0);
        // NaN compares false with everything and would break the ordering the map relies on, so
        // such a level is dropped before it can become a key.
        if (!std::isfinite(value))
            continue;
        levels.insert(value, RContourLevel(value, l.i32(4), l.i32(8),
                                           RLegacyView::convertLineWidth(l.i32(12)), l.i32(16),
                                           l.i32(20), l.i32(24), RContourLevel::NoColor));
    }
    w->setContours(&levels, r.i32(40) != 0, false);
}

// Scatter windows before gridding records existed.
void applyScatterDefaults(RView *view, const LegacyFile &f, const QByteArray &windowRecord,
                          RDataWindow *w)
{
    // Stands in for applyGridding with fixed settings and no contours. The scale lengths still
    // come from the window record; up to version 23 withLegacyDefaults has set both to 2.0 by now.
    const RecordView win = f.view(windowRecord);
    // Collections in netCDF format start without data marks, the others with them.
    const bool netCdf = view->collection()->formatCode() == PCollection::NetCdfFormat;
    w->setDataMark(!netCdf, 0, 0.2);
    w->setOutlierFilter(false, 3.0, 1.5, 1.5);
    w->setBadEstimateHiding(true, 8.0);
    w->setGriddingSettings(true, false, false, finiteOr(win.f32(WinField::ScaleX), 2.0),
                           finiteOr(win.f32(WinField::ScaleY), 2.0));
    const QMap<double, RContourLevel> none;
    w->setContours(&none, false, false);
}

// Converts the windows of the file's own window mode; records stored for the other three modes are
// left aside.
void convertDataWindows(RView *view, const LegacyFile &f)
{
    const int mode = f.windowMode;
    const QVector<QByteArray> &records = f.windows[mode];
    for (int i = 0; i < records.size(); ++i) {
        // The same adjusted record goes to the window and to its gridding step. Passing records[i]
        // to either would give the two different scale lengths in the oldest versions. Gridding
        // entry i belongs to window i, and a window without an entry keeps the settings it was
        // created with.
        const QByteArray record = withLegacyDefaults(f, records[i]);
        RDataWindow *w = convertWindow(view, f, record);
        if (mode == RDataWindow::SCATTER && f.scatterDefaults)
            applyScatterDefaults(view, f, record, w);
        else if (i < f.gridding[mode].size())
            applyGridding(f, f.gridding[mode][i], record, w);
    }
}

// The axes name variables of the collection, the derived ones of the file
// among them, or isosurface entries of the view's set: an axis whose
// variable the file did not bring about takes the window's default; a
// colour axis on no variable shows none.
void checkAxisVariables(RView *view)
{
    // Must run after the derived and isosurface variables have been made; earlier, an axis naming
    // one of them would be taken for an unknown variable and lose it.
    RCollection *c = view->collection();
    const QList<int> ids = c->variableIds(true, true);
    for (RDataWindow *w : view->dataWindows()) {
        const RVarSpec z = w->axisVariable[2];
        // The colour axis of surface windows is left out because its id counts isosurface entries,
        // not the variables listed in ids. The section coordinate is not in that list either and
        // is let through by its fixed id.
        if (w->windowScope != RDataWindow::SURFACE && !z.isNone() && z.id != SectionCoordinateId
            && !ids.contains(z.id))
            w->setAxisVar(2, RVarSpec::none(), false);
        // Comes after the colour axis has been cleared, so that an unknown colour variable ends as
        // none and does not get a default variable.
        w->validateAxisVariables();
    }
}

// --- Section, station and sample selection -------------------------------------

void convertSection(RView *view, RMapWindow *w, const QString &cfgPath, const LegacyFile &f)
{
    // The section file is looked for beside the view file: for "/data/v.cfg" and the name "A16" it
    // is "/data/A16.sec". An empty name, or one with a path in it, leaves the window's section
    // alone.
    const QString name = f.sectionName;
    if (!isPlainFileName(name))
        return;
    QString folder = QFileInfo(cfgPath).absolutePath();
    appendDirSeparator(folder);
    RSectionLoader::defineSection(view->host(), &w->section(),
                                  folder + name + QStringLiteral(".sec"), false);
}

// Returns the position of the first metavariable of that type, or -1 if the collection has none.
int metaIndexOfKind(RCollection *c, int kind)
{
    const QList<HUXVariable *> meta = c->metaVariables();
    for (int i = 0; i < meta.size(); ++i)
        if (meta.at(i)->varType() == kind)
            return i;
    return -1;
}

// Compares raw bytes, which is valid because both records are in the file's byte order. Several
// adjacent fields can be tested in one call, but 0.0 and -0.0 count as different.
bool differs(const RecordView &a, const RecordView &b, int offset, int size)
{
    return std::memcmp(a.pointer(offset, size), b.pointer(offset, size), size_t(size)) != 0;
}

// Starts from a fresh filter and passes on the criteria in which the file's selection record
// departs from the default one. Where they agree the filter keeps its own default, so the offsets
// used in the comparison and in the setter must match.
void convertStationFilter(RView *view, RMapWindow *w, const LegacyFile &f)
{
    RCollection *c = view->collection();
    auto *filter = new RStationFilter(c, w ? w->projector : nullptr);
    view->setStationFilter(filter);
    const QByteArray defaults = RLegacyView::defaultSelection(c->variableCount(), f);
    const RecordView s = f.view(f.selection);
    const RecordView d(defaults, f.order);

    // Minimum and maximum are two int32 side by side, hence one comparison of 8 bytes. A range is
    // dropped if the collection has no metavariable of the type.
    for (const auto &range : {std::make_pair(156, BottomDepthKind),
                              std::make_pair(164, PrimaryMaximumKind)}) {
        const int index = metaIndexOfKind(c, range.second);
        if (index >= 0 && differs(s, d, range.first, 8))
            filter->setMetaVarRange(index, s.i32(range.first), s.i32(range.first + 4));
    }
    if (differs(s, d, 136, 8))
        filter->setDayTimeRange(s.i16(136), s.i16(140), s.i16(138), s.i16(142));
    // Whether the daytime criterion is in use is stored apart from its range, so it can be
    // switched on with the default range.
    if (s.i16(144) > 0)
        filter->setDayTimeActive(true);

    // Texts compare up to their NUL: what follows it in a field is not part
    // of the name.
    bool defaultNames = !differs(s, d, 148, 8);
    // One differing text, or a differing pair of station indices, is enough to take all these
    // criteria from the record.
    for (const auto &field : {std::make_pair(0, 21), std::make_pair(21, 2), std::make_pair(23, 21),
                              std::make_pair(44, 21)})
        defaultNames = defaultNames
                       && legacyFieldText(f.selection, field.first, field.second)
                              == legacyFieldText(defaults, field.first, field.second);
    // Fetches the filter's own values so that the default case can write them back with the full
    // index range; the two indices fetched are not used.
    QStringList cruises;
    QString type, first, last;
    int firstIndex, lastIndex;
    filter->getNames(cruises, type, first, last, firstIndex, lastIndex);
    // The stored station indices count from 1. They are lowered by 1 in 64 bits, which cannot
    // overflow for the smallest int32, and held at 0 or above: both 1 and 0 become 0.
    if (defaultNames)
        filter->setNames(cruises, type, first, last, 0, RStationFilter::DefaultLastIndex);
    else
        filter->setNames(QStringList{legacyFieldText(f.selection, 0, 21)}, legacyFieldText(f.selection, 21, 2),
                         legacyFieldText(f.selection, 23, 21), legacyFieldText(f.selection, 44, 21),
                         int(std::max<int64_t>(int64_t(s.i32(148)) - 1, 0)),
                         int(std::max<int64_t>(int64_t(s.i32(152)) - 1, 0)));

    // The 12 bytes cover the three pairs of 16-bit fields at 116, 120 and 124. The record keeps
    // the first and last value of each pair together, while setPeriod takes the whole start and
    // then the whole end; 23 and 59 make the last day count in full.
    if (differs(s, d, 116, 12))
        filter->setPeriod(s.i16(124), s.i16(116), s.i16(120), 0, 0, s.i16(126), s.i16(118),
                          s.i16(122), 23, 59);
    if (differs(s, d, 128, 8))
        filter->setSeason(s.i16(128), s.i16(132), s.i16(130), s.i16(134));

    // The reader has refused counts beyond the record's 50 ids.
    const int listed = std::clamp(s.i32(372), 0, RLegacyView::MaxListedStations);
    // Listed ids count from 1 as well: 12 becomes 11, while 0 and negative numbers become -1.
    for (int i = 0; i < listed; ++i)
        filter->addListedStation(int(std::max<int64_t>(int64_t(s.i32(172 + 4 * i)) - 1, -1)));

    // Domain kind 1 is a polygon and 0 a rectangle. A polygon without points, or another kind,
    // sets no domain.
    if (s.i32(376) == 1 && !f.polygonX.isEmpty()) {
        filter->setPolygon(f.polygonX.constData(), f.polygonY.constData(), f.polygonX.size());
    } else if (s.i32(376) == 0) {
        // The default rectangle is the map's own area, so a domain equal to it is not set. The
        // floats are compared with a relative tolerance, and one changed limit is enough to set
        // all four.
        bool changed = false;
        for (int i = 0; i < 4; ++i)
            changed = changed || differsRelative(s.f32(412 + 4 * i), d.f32(412 + 4 * i), 1e-9);
        if (changed)
            filter->setDomain(s.f32(412), s.f32(416), s.f32(420), s.f32(424));
    }
}

// Variable records set ranges only for the collection they were made for.
bool rangesApply(RCollection *c, const LegacyFile &f)
{
    // Before version 25 no variable count is stored, and the matching collection name decides
    // alone. From 25 on a file saved with 30 variables does not apply to a collection that now has
    // 31, since its records could belong to other variables.
    return f.nameMatches && (f.version < 25 || f.storedVariableCount == c->variableCount());
}

// Builds the filter from the quality mask and the one stored value range. The result is not final:
// convertDerived adds the range when it belongs to a derived variable, so convert() hands the
// filter to the windows after that step.
HUXSampleFilter sampleFilter(RCollection *c, const LegacyFile &f)
{
    HUXSampleFilter filter;
    const RecordView s = f.view(f.selection);
    // A set bit accepts a flag. Mask 13 (1 + 4 + 8) lacks bit 2, so samples flagged '1' are
    // excluded while '0', '4' and '8' stay accepted.
    const int mask = s.i32(428);
    QBitArray accepted = HUXSampleFilter::allFlags();
    const struct
    {
        int bit;
        char flag;
    } bits[] = {{1, '0'}, {2, '1'}, {4, '4'}, {8, '8'}};
    bool excluded = false;
    for (const auto &b : bits) {
        // The character code is the bit index, so flag '8' needs an array of at least 57 bits; the
        // size test keeps clearBit within it.
        if (!(mask & b.bit) && uchar(b.flag) < uint(accepted.size())) {
            accepted.clearBit(uchar(b.flag));
            excluded = true;
        }
    }
    // If the mask excludes none of the four flags, the filter is left without flag criteria.
    // Otherwise the same set is given to each data variable; derived variables get none.
    if (excluded)
        for (int i = 0; i < c->variableCount(); ++i)
            filter.setAcceptedFlags(i, accepted);
    // A data variable's range comes with its variable record, under the
    // same condition.
    const int variable = s.i32(432);
    // The variable number counts from 1. Numbers beyond the data variables are left for
    // convertDerived, which knows whether that variable was made.
    if (rangesApply(c, f) && variable >= 1 && variable <= c->variableCount())
        filter.setValueRange(variable - 1, finiteOr(s.f32(436), 0), finiteOr(s.f32(440), 0));
    return filter;
}

// --- Variables -----------------------------------------------------------------

void convertVariableRanges(RView *view, const LegacyFile &f)
{
    RCollection *c = view->collection();
    const int data = c->variableCount();
    if (!rangesApply(c, f))
        return;
    // Record i describes data variable i - 1, so record 0 is skipped. Either list may be the
    // shorter one; variables without a record keep their range.
    for (int i = 1; i < f.variables.size() && i <= data; ++i) {
        const RLegacyView::VariableRecord &r = f.variables[i];
        // Stored limits may come in descending order and are sorted. A record with a limit that is
        // not finite leaves the variable's range untouched.
        if (HUXVariable *v = c->variable(i - 1))
            if (std::isfinite(r.minimum) && std::isfinite(r.maximum))
                v->setRange(std::min(r.minimum, r.maximum), std::max(r.minimum, r.maximum));
    }
}

// The order needs the derived variables, which follow the variable records.
void convertVariableOrder(RView *view, const LegacyFile &f, const QVector<int> &derivedPositions)
{
    RCollection *c = view->collection();
    const int data = c->variableCount();
    // Descriptor i + 1 places the i-th variable id; a later equal position
    // replaces the earlier id.
    QVector<int> positions;
    for (int i = 1; i < f.variables.size(); ++i)
        positions << f.variables[i].position;
    // Records past the data variables are cut off, because positions of derived variables come
    // from their own records and are appended below.
    positions.resize(std::min(positions.size(), data));
    // A data variable without a record takes its own index as position: with 5 variables and 3
    // records, 3 and 4 are added. The derived positions must start exactly at entry 5 to line up
    // with the ids.
    while (positions.size() < data)
        positions << positions.size();
    positions << derivedPositions;
    const QList<int> ids = c->variableIds(true, true);
    // Sorting by position gives the order: positions 2, 0, 1 for the ids 0, 1, 2 yield 1, 2, 0.
    QMap<int, int> byPosition;
    for (int i = 0; i < ids.size() && i < positions.size(); ++i)
        byPosition.insert(positions[i], ids.at(i));
    // Two equal positions, or too few of them, leave fewer entries than ids. An order lacking
    // variables is not used; the view goes back to its default order.
    if (byPosition.size() == ids.size())
        view->setVariableOrder(byPosition.values());
    else
        view->resetVariableOrder();
}

// --- Derived variables, expressions and patches -------------------------------

namespace Drv {
constexpr int Label = 0, SecondText = 183, TextSize = 81;
constexpr int Number = 264, RangeMin = 268, RangeMax = 272, Kind = 276, Integer = 280;
constexpr int ConstructorValue = 292, Position = 296, SourceCount = 300, Sources = 304;
// As many source numbers as the record has room for.
constexpr int MaxSources = (RLegacyView::DerivedSize - Sources) / 4;
// The source count assumed when a record stores none, that is, a number below 1.
constexpr int DefaultSources = 10;
} // namespace Drv

enum {
    MacroKind = 12,
    NutrientKind = 13,
    LongitudeKind = 15,
    PatchesKind = 17,
    ReferenceKind = 18,
    GammaNKind = 44,
    ExpressionKind = 45
};

// An empty folder stays empty; a separator added to it would turn a relative path into one from
// the root.
QString withSlash(QString folder)
{
    if (!folder.isEmpty())
        appendDirSeparator(folder);
    return folder;
}

// Two kinds share each of the named history files; the remaining kinds of the group use the
// default one. Without an installation folder the path is relative.
QString traceGasHistoryFile(RViewHost *host, int kind)
{
    QString name;
    switch (kind) {
    case 7: case 27: name = QStringLiteral("atmcfc11.his"); break;
    case 8: case 28: name = QStringLiteral("atmcfc12.his"); break;
    case 24: case 29: name = QStringLiteral("atmcfc10.his"); break;
    case 25: case 30: name = QStringLiteral("atmcfc113.his"); break;
    case 26: case 31: name = QStringLiteral("atmch4.his"); break;
    default: name = QStringLiteral("atmsf6.his"); break;
    }
    const QString install = host ? withSlash(host->installationFolder()) : QString();
    return install + QStringLiteral("include/atmhist/") + name;
}

// The patch records as the patches of a kind-17 variable; the base file
// names, in order, for its label.
QList<RPatch *> makePatches(const LegacyFile &f, int totalVariables, QStringList *names)
{
    // The patches are allocated here and belong to whoever receives the list.
    QList<RPatch *> list;
    for (const QByteArray &record : f.patches) {
        const RecordView r = f.view(record);
        const int xVar = r.i32(188), yVar = r.i32(192);
        // Axis numbers count from 1 and may name derived variables, so the total must be taken
        // after those are made. A patch with an unknown axis is dropped from the names too, which
        // keeps the numbering in the label in step with the patches.
        if (xVar < 1 || xVar > totalVariables || yVar < 1 || yVar > totalVariables)
            continue;
        // The x values begin at byte 200 and the y values at 280, 80 bytes apart, which is room
        // for 20 floats each.
        const int n = r.i32(196); // checked by the reader
        QVector<float> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = r.f32(200 + 4 * i);
            y[i] = r.f32(280 + 4 * i);
        }
        auto *patch = new RPatch();
        patch->setPoints(n, x.constData(), y.constData());
        patch->setAxis(0, xVar - 1, legacyFieldText(record, 61, 61));
        patch->setAxis(1, yVar - 1, legacyFieldText(record, 122, 62));
        const QString file = legacyFieldText(record, 0, 61);
        // Backslashes become slashes first, because a stored path such as "D:\sets\Deep.pat" would
        // not be split into folders on every platform. The result is "Deep".
        patch->name = QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')))
                          .completeBaseName();
        names->append(patch->name);
        list.append(patch);
    }
    return list;
}

// The argument lists for the constructor of a derived variable. Entries are found by position, as
// with intParam(0) and setTextParam(1) in convertExpressions, so their order must not change.
struct DerivedParams
{
    QVector<int> sources, ints;
    QVector<double> doubles;
    QVector<QString> texts;
    // An address carried as an integer for kinds 15 (the map) and 17 (the patch list), 0 for the
    // others.
    quint64 extra = 0;
};

// A derived variable the file brought about, with the index of its record.
struct LegacyDerived
{
    // Not the index in the list of variables made: records that fail are skipped, so
    // convertPatches has to match by this number.
    int record;
    RDrvdVariable *variable;
};

// The kind's parameters; false when the record cannot make a variable. A
// kind-17 variable starts with an empty patch list, which it owns once
// made; its patches follow when every derived variable exists.
bool kindParameters(RView *view, const LegacyFile &f, int j, int kind, const RecordView &r,
                    DerivedParams *p, std::unique_ptr<QList<RPatch *>> *patches)
{
    RViewHost *host = view->host();
    const QString user = host ? withSlash(host->userFolder()) : QString();
    const int integer = r.i32(Drv::Integer);
    switch (kind) {
    case 1: case 2: case 3: case 9: case 11:
        p->doubles << finiteOr(r.f32(Drv::Number), 0.0);
        break;
    case 73:
        // The integer field holds ten-thousandths here: 350 gives 0.035.
        p->doubles << finiteOr(r.f32(Drv::Number), 0.0) << integer * 0.0001;
        break;
    case 7: case 8:
    case 24: case 25: case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 33:
        p->texts << traceGasHistoryFile(host, kind);
        break;
    case MacroKind:
    case ExpressionKind:
        // The expression of block 13 is given once every variable exists;
        // until then the variable computes "1".
        p->ints << integer;
        // The text at index 1 is the expression; convertExpressions replaces it there. The others
        // are an empty text and the paths of four bathymetry files.
        p->texts << QString() << QStringLiteral("1")
                 << (host ? host->utilityFile(QStringLiteral("Gebco1File")) : QString())
                 << user + QStringLiteral("bathymetry/GEBCO_2014_6x6min_Global.nc")
                 << (host ? host->utilityFile(QStringLiteral("Etopo2File")) : QString())
                 << user + QStringLiteral("bathymetry/ETOPO1_6x6min_Global.nc");
        break;
    case NutrientKind:
        p->ints << 0 << 0 << 0 << 1 << 1;
        break;
    case LongitudeKind:
        // Without a map window this variable has nothing to read, so the record is skipped.
        if (!view->mapWindow())
            return false;
        // The variable reads the map through its range interface, which is
        // not where the map object starts.
        if (RGeographicMap *geo = view->mapWindow()->geographicMap())
            p->extra = quint64(reinterpret_cast<quintptr>(static_cast<RDrvdMapRange *>(geo)));
        break;
    case PatchesKind:
        // Only the patch family, once registered, takes the list over.
        if (!drvdKindEntry(PatchesKind).releaseAux)
            return false;
        *patches = std::make_unique<QList<RPatch *>>();
        // The unique_ptr still owns the list while its address travels to the constructor;
        // convertDerived gives it up once the variable is seen to hold the same list.
        p->extra = quint64(reinterpret_cast<quintptr>(patches->get()));
        break;
    case ReferenceKind: {
        const QString second = legacyFieldText(f.derived[j], Drv::SecondText, Drv::TextSize);
        // A record that names something in its second text makes no variable; the empty text still
        // fills the second place in the parameter list.
        if (!second.isEmpty())
            return false;
        p->texts << user + QStringLiteral("reference/") << second;
        break;
    }
    case 19: case 20: case 21: case 22: case 23: case 69: case 70: case 71: case 72:
        p->ints = {integer, 0};
        p->doubles << -1e10 << -1e10;
        break;
    case GammaNKind: {
        const QString install = host ? withSlash(host->installationFolder()) : QString();
        p->texts << install + QStringLiteral("include/gamma_n/");
        break;
    }
    case 48:
        p->ints << integer << 0 << 0 << 1 << 1;
        break;
    case 49: case 64: case 66: case 68: case 81:
        p->ints << integer;
        break;
    // Kinds not listed need nothing beyond their source variables, so they succeed with empty
    // parameter lists.
    default:
        break;
    }
    return true;
}

// The data variables a record takes as sources (each number - 1), up to
// its count or the first number that names none; false when the kind
// needs more.
bool derivedSources(const RecordView &r, int kind, const DrvdVarInfo &entry, int data,
                    QVector<int> *sources)
{
    int stored = r.i32(Drv::SourceCount);
    if (stored < 1)
        stored = Drv::DefaultSources;
    // The record has room for (356 - 304) / 4 = 13 source numbers; a larger stored count must not
    // read past its end.
    for (int i = 0; i < std::min(stored, Drv::MaxSources); ++i) {
        const int64_t number = r.i32(Drv::Sources + 4 * i);
        const int64_t magnitude = number < 0 ? -number : number;
        // The list ends at the first number that is 0 or beyond the data variables, instead of
        // skipping it. With 20 data variables the numbers 3, -5, 0, 7 give the sources 2 and 4.
        // The sign plays no part here.
        if (magnitude < 1 || magnitude > data)
            break;
        *sources << int(magnitude - 1);
    }
    // The catalogue states how many inputs a kind needs. A macro or expression that stores its own
    // count must have all of them: with 4 stored and one naming a derived variable, it is not
    // made. A stored count of 10 looks the same as the assumed one and falls back to the
    // catalogue.
    int needed = entry.inputCount;
    if ((kind == MacroKind || kind == ExpressionKind) && stored != Drv::DefaultSources)
        needed = stored;
    if (sources->size() < needed)
        return false;
    // The second source is removed after the count has been checked, so the record must still
    // supply it.
    if (kind == 42 && sources->size() > 1)
        sources->remove(1);
    return true;
}

// Tries to make one variable per record. A record that fails at any step is skipped and whatever
// it had allocated is freed. Each success adds one entry to the result and one to the positions,
// in the same order, which convertVariableOrder relies on.
QVector<LegacyDerived> convertDerived(RView *view, const LegacyFile &f, QVector<int> *positions,
                                      HUXSampleFilter *samples)
{
    RCollection *c = view->collection();
    const int data = c->variableCount();
    const int rangeVariable = f.view(f.selection).i32(432);
    QVector<LegacyDerived> made;
    for (int j = 0; j < f.derived.size(); ++j) {
        const QByteArray &record = f.derived[j];
        const RecordView r = f.view(record);
        const int kind = r.i32(Drv::Kind);
        const DrvdVarInfo entry = RDrvdVariable::catalogueEntry(kind);
        if (entry.isEmpty())
            continue;
        double minimum = finiteOr(r.f32(Drv::RangeMin), -1e10);
        double maximum = finiteOr(r.f32(Drv::RangeMax), 1e10);
        // Stored ranges of these kinds are in larger units than the variable's values: a stored
        // maximum of 0.5 becomes 500 for kinds 10 and 11, and 500000 for kind 50.
        const double scale = kind == 10 || kind == 11 ? 1000.0 : (kind == 50 ? 1e6 : 1.0);
        minimum *= scale;
        maximum *= scale;

        DerivedParams p;
        if (!derivedSources(r, kind, entry, data, &p.sources))
            continue;
        // The sign of the first source number tells a pressure input from
        // a depth input.
        entry.prependVerticalFlag(r.i32(Drv::Sources) < 0, &p.ints);
        // Declared inside the loop so that a patch list no variable has taken is freed when the
        // record is skipped.
        std::unique_ptr<QList<RPatch *>> patches;
        if (!kindParameters(view, f, j, kind, r, &p, &patches))
            continue;
        if (!RDrvdVariable::checkInputs(c, kind, p.ints, &p.sources))
            continue;
        // SecondText serves as a length here: the label field runs from byte 0 up to the start of
        // the second text at 183. Label and units are split from the one text below.
        const QString text = legacyFieldText(record, Drv::Label, Drv::SecondText);
        int status = HUX::NoErr;
        QString message;
        auto var = std::make_unique<RDrvdVariable>(&status, &message, c, labelPart(text, false),
                                                   unitsPart(text), kind,
                                                   r.i32(Drv::ConstructorValue), p.sources, p.ints,
                                                   p.doubles, p.texts, p.extra);
        // The variable owns the patch list once its kind has taken it.
        if (patches && var->patches() == patches.get())
            patches.release();
        // Tested after the patch list has been given up. A failed variable that already took the
        // list deletes it itself, and the unique_ptr would otherwise delete it a second time.
        if (status != HUX::NoErr)
            continue;
        var->updateLabelAndUnits();
        var->setRange(minimum, maximum);
        // Equals data + j, so the id follows the record's index even when earlier records made no
        // variable. With 20 data variables the third record gets id 22, which is what axis code 23
        // resolves to in axisVariable.
        const int id = data - 1 + j + 1;
        // The pointer stays owned here until the collection has accepted it; a negative result
        // means refusal, and the variable is freed on the way out.
        if (c->addDerivedVariable(var.get(), id) < 0)
            continue;
        made.append({j, var.release()});
        positions->append(r.i32(Drv::Position));
        // The number in the selection record counts from 1, hence id + 1. This completes
        // sampleFilter, which sets the range for data variables alone.
        if (rangeVariable == id + 1)
            samples->setValueRange(id, finiteOr(f.view(f.selection).f32(436), 0),
                                   finiteOr(f.view(f.selection).f32(440), 0));
    }
    return made;
}

// Expression record r goes to the first derived variable of kind 12 or 45
// made from the file whose first integer parameter is r.
void convertExpressions(const LegacyFile &f, const QVector<LegacyDerived> &made)
{
    // Runs after all derived variables have been made, as an expression may refer to any of them.
    // An index no variable asks for is passed over.
    for (int index = 0; index < f.expressions.size(); ++index) {
        for (const LegacyDerived &d : made) {
            RDrvdVariable *var = d.variable;
            if ((var->kind() != MacroKind && var->kind() != ExpressionKind)
                || var->intParam(0) != index)
                continue;
            const QString text = legacyFieldText(f.expressions[index], 0, RLegacyView::ExpressionSize);
            // The text and the inputs are set before the expression is compiled. The text
            // parameter is updated as well, even without a macro, so the placeholder "1" does not
            // remain.
            if (RMacro *macro = var->macro()) {
                macro->setExpression(text);
                macro->setInputVariables(*var);
                macro->compileExpression();
            }
            var->setTextParam(1, text);
            break;
        }
    }
}

// The patch records belong to the first kind-17 record, whose count the
// reader followed; they may name any variable, derived ones included.
void convertPatches(RView *view, const LegacyFile &f, const QVector<LegacyDerived> &made)
{
    // The owner is the first kind-17 record whether or not its variable was made. If it was not,
    // the patches are dropped and do not go to a later kind-17 variable.
    int owner = -1;
    for (int j = 0; j < f.derived.size() && owner < 0; ++j)
        if (f.view(f.derived[j]).i32(Drv::Kind) == PatchesKind)
            owner = j;
    auto found = std::find_if(made.begin(), made.end(),
                              [owner](const LegacyDerived &d) { return d.record == owner; });
    if (owner < 0 || found == made.end() || !found->variable->patches())
        return;
    RDrvdVariable *var = found->variable;
    QStringList names;
    const QList<RPatch *> patches = makePatches(f, view->collection()->totalVariableCount(), &names);
    // The file names a patch's axes by variable; the variable reads them,
    // computing and saved, by their positions among its inputs.
    for (RPatch *patch : patches) {
        // Replaces the collection's variable id by the position that addInputId returns, so the
        // patch must be given its axes in makePatches before this.
        patch->setAxisVarId(0, var->addInputId(patch->xInput));
        patch->setAxisVarId(1, var->addInputId(patch->yInput));
    }
    // The variable's own list object is kept and its contents exchanged, since the variable holds
    // that list by address. The old patches are deleted first, as nothing else would free them;
    // the new ones then belong to the variable.
    QList<RPatch *> *list = var->patches();
    qDeleteAll(*list);
    *list = patches;
    if (names.isEmpty())
        return;
    // Two patches named Deep and Mid turn the label "Patches" into "Patches(1=Deep,2=Mid)".
    QString label = var->label() + QStringLiteral("(1=") + names.first();
    for (int i = 1; i < names.size(); ++i)
        label += QStringLiteral(",%1=%2").arg(i + 1).arg(names[i]);
    var->setLabel(label + QLatin1Char(')'));
}

// --- Isosurface variables -------------------------------------------------------

// The first four records stand for the set's built-in entries; from the
// fifth on each names a variable on a surface of another.
constexpr int FirstIsoSurfaceRecord = 4;

void convertIsoSurfaces(RView *view, RMapWindow *w, const LegacyFile &f)
{
    RCollection *c = view->collection();
    // The set is created even when the file has no isosurface records: convert() gives
    // view->isoSurface() a sample filter afterwards.
    auto *set = new RIsoSurface(c, &w->stationPoints(), w->geographicMap());
    view->setIsoSurfaceSet(set);
    // Counts derived variables too, so this step has to follow convertDerived. Records that name a
    // variable outside the count are skipped.
    const int variables = c->totalVariableCount();
    for (int i = FirstIsoSurfaceRecord; i < f.isoSurfaces.size(); ++i) {
        const RecordView r = f.view(f.isoSurfaces[i]);
        const int var = r.i32(12), surface = r.i32(16);
        if (var < 1 || var > variables || surface < 1 || surface > variables)
            continue;
        // The stored values -9999 and 9999 mark the two extremes and become -1e10 and 1e10. Exact
        // comparison works because both numbers are represented exactly in a float.
        double value = finiteOr(r.f32(20), 0.0);
        if (value == -9999.0)
            value = -1e10;
        else if (value == 9999.0)
            value = 1e10;
        auto *v = new RIsoSurfaceVar();
        v->setup(set, var - 1, surface - 1, value);
        set->add(v, HUX::MissingInt);
    }
}

// --- Graphics objects ----------------------------------------------------------

double wrapLongitude(double x, const RGeographicMap *map)
{
    // Shifts a longitude by whole turns towards the map's range, at most four each way so that a
    // huge value cannot loop for long. On a map from 0 to 360, -30 becomes 330. On one from 100 to
    // 200, 30 goes up to 390 and back to 30, so the result may still lie outside the range.
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    if (!std::isfinite(x))
        return x;
    for (int i = 0; i < 4 && x < lon0; ++i)
        x += 360.0;
    for (int i = 0; i < 4 && x > lon1; ++i)
        x -= 360.0;
    return x;
}

// Prepending reverses the file's order: of two objects in the same window, the one read later ends
// up first in the list.
void putInFront(RWindow *list, RGObject *object)
{
    list->gobjects.prepend(object);
}

// A legend or reference arrow sits at its window's lower left corner plus
// the record's two offsets (cm) at the given field.
void placeBox(RWindow *styled, RBox *box, const RecordView &r, int offsets)
{
    double x, y;
    styled->boxAnchorAt(finiteOr(r.f32(offsets), 0), finiteOr(r.f32(offsets + 4), 0), &x, &y);
    box->anchorX = x;
    box->anchorY = y;
}

void convertOldAnnotations(RView *view, const LegacyFile &f)
{
    RWindow *canvas = view->canvasWindow();
    if (!canvas)
        return;
    // The canvas's existing objects are deleted and replaced by the file's annotations. Without a
    // canvas window the function has returned before touching anything.
    qDeleteAll(canvas->gobjects);
    canvas->gobjects.clear();
    // The resolver keeps the view's pointer, so an annotation must not expand its text after the
    // view is gone.
    auto resolver = [view](const QString &text) { return view->expandPlaceholders(text); };
    for (const RLegacyView::GraphicsObject &o : f.objects) {
        const RecordView r = f.view(o.record);
        int alignment = r.i32(12);
        if (alignment < 0 || alignment > LastTextAlignment)
            alignment = DefaultTextAlignment;
        // Appending keeps the file's order, unlike putInFront for the newer object records. The
        // text takes the rest of the record, bytes 36 to 331.
        canvas->gobjects.append(new RAnnotationEx(
            canvas, legacyFieldText(o.record, 36, RLegacyView::OldAnnotationSize - 36),
            finiteOr(r.f32(24), 0), finiteOr(r.f32(28), 0), resolver, finiteOr(r.f32(32), 10),
            finiteOr(r.f32(8), 0), alignment, r.i32(4), -1, -1, -1, 0, -1, true, false, true));
    }
}

// Where a converted object goes and the flags every stored object carries.
struct LegacyObjectPlacement
{
    RView *view = nullptr;
    // The window whose object list receives the object; it may differ from the owner, which is
    // passed to the object's constructor.
    RWindow *list = nullptr;
    RWindow *owner = nullptr;
    // The owner's map when the owner is the map window: longitudes wrap to it.
    const RGeographicMap *map = nullptr;
    bool order = false;
    bool movable = false;
    bool clip = false;
};

void convertLegacyAnnotation(const LegacyObjectPlacement &at, const RecordView &r,
                             const RLegacyView::GraphicsObject &o)
{
    // Annotations with another value in this field are not converted.
    if (r.i32(32) != -1)
        return;
    double x = finiteOr(r.f32(44), 0);
    if (at.map)
        x = wrapLongitude(x, at.map);
    int alignment = r.i32(4);
    if (alignment < 0 || alignment > LastTextAlignment)
        alignment = DefaultTextAlignment;
    RView *view = at.view;
    auto resolver = [view](const QString &text) { return view->expandPlaceholders(text); };
    putInFront(at.list, new RAnnotationEx(at.owner, legacyFieldText(o.record, 56, 312 - 56), x,
                                          finiteOr(r.f32(48), 0), resolver,
                                          finiteOr(r.f32(52), 10), r.i32(0), alignment, r.i32(8),
                                          r.i32(12), r.i32(16),
                                          RLegacyView::convertLineWidth(r.i32(20)), 0, -1,
                                          at.order, at.clip, at.movable));
}

void convertLegacySymbol(const LegacyObjectPlacement &at, const RecordView &r)
{
    double x = finiteOr(r.f32(36), 0);
    if (at.map)
        x = wrapLongitude(x, at.map);
    // Symbol numbers count from 1 in the record and from 0 in the object.
    putInFront(at.list, new RSymbol(at.owner, x, finiteOr(r.f32(40), 0), r.i32(0) - 1,
                                    finiteOr(r.f32(44), 0.5), r.i32(4), r.i32(8),
                                    RLegacyView::convertLineWidth(r.i32(12)), 0, at.order,
                                    at.clip, at.movable));
}

void convertLegacyPath(const LegacyObjectPlacement &at, const RecordView &r,
                       const RLegacyView::GraphicsObject &o)
{
    // A path needs at least two points; a shorter one is dropped.
    if (o.x.size() < 2)
        return;
    putInFront(at.list, new RPath(at.owner, o.type, o.x.constData(), o.y.constData(), o.x.size(),
                                  o.x.size(), r.i32(12), r.i32(0),
                                  RLegacyView::convertLineWidth(r.i32(8)), r.i32(4),
                                  r.i32(40) != 0, -1, 3.0, -1, 3.0, at.order, at.clip,
                                  at.movable));
}

void convertLegacyGraphicsFile(const LegacyObjectPlacement &at, const RecordView &r,
                               const RLegacyView::GraphicsObject &o)
{
    const QString name = legacyFieldText(o.record, 36, 292 - 36);
    if (name.isEmpty())
        return;
    putInFront(at.list, new RGraphicsFile(at.owner, at.view->progress(), name, false, -1, 0.0,
                                          r.i32(12), 0, -1, 0, r.i32(0),
                                          RLegacyView::convertLineWidth(r.i32(8)), r.i32(4),
                                          at.order, at.clip, at.movable));
}

void convertLegacySymbolSet(const LegacyObjectPlacement &at, const RecordView &r,
                            const RLegacyView::GraphicsObject &o)
{
    // A copy, as the longitudes are changed below while the file's content stays constant. Unlike
    // wrapLongitude, the shift is a single turn towards 0 to 360 whatever the map's limits: -30
    // becomes 330 and 370 becomes 10. The value -1e10 is passed on unshifted.
    QVector<float> x = o.x;
    if (at.map)
        for (float &v : x)
            if (v != -1e10f && std::isfinite(v))
                v = v < 0 ? v + 360.0f : (v > 360.0f ? v - 360.0f : v);
    putInFront(at.list, new RSymbolSet(at.owner, x.constData(), o.y.constData(), x.size(),
                                       r.i32(0) - 1, finiteOr(r.f32(72), 0.5), r.i32(16),
                                       r.i32(20), RLegacyView::convertLineWidth(r.i32(24)), 0,
                                       r.i32(4), RLegacyView::convertLineWidth(r.i32(12)),
                                       r.i32(8), r.i32(32) != 0,
                                       legacyFieldText(o.record, 76, 336 - 76), at.order, at.clip,
                                       at.movable));
}

// The legend and the unit arrow are the window's own: their records restyle
// and place them.
void convertLegacyLegend(RView *view, const RecordView &r)
{
    // Field 32 must be 0 and the window named at 28 must exist, although the style goes to the
    // legend of the window named at 24.
    if (r.i32(32) != 0 || !view->window(r.i32(28)))
        return;
    RWindow *styled = view->window(r.i32(24));
    if (styled && styled->legend) {
        // The stored size is enlarged by a tenth: 10 becomes 11.
        styled->legend->setStyle(finiteOr(r.f32(4), 10) * 1.1, r.i32(8), r.i32(12), r.i32(16),
                                 RLegacyView::convertLineWidth(r.i32(20)));
        placeBox(styled, styled->legend, r, 204);
    }
}

void convertLegacyUnitArrow(RView *view, const RecordView &r)
{
    if (r.i32(32) != 0 || !view->window(r.i32(28)))
        return;
    RWindow *styled = view->window(r.i32(24));
    // The stored number is enlarged by a tenth as well, 100 becoming 110. It is limited to 1e9
    // either way because 1.1 times the largest int32 no longer fits an int, and converting such a
    // double is undefined.
    if (styled && styled->unitArrow)
        styled->unitArrow->setProperties(1.0, int(std::clamp(r.i32(0) * 1.1, -1e9, 1e9)),
                                         r.i32(4), r.i32(4), r.i32(12), r.i32(16),
                                         RLegacyView::convertLineWidth(r.i32(20)));
    if (styled && styled->unitArrow)
        placeBox(styled, styled->unitArrow, r, 128);
}

void convertObject(RView *view, const LegacyFile &f, const RLegacyView::GraphicsObject &o)
{
    const RecordView r = f.view(o.record);
    int listAt, flagsAt, clipAt;
    // The record types keep the same three common fields at different offsets; the owner window
    // follows directly after the list window. Types 40 and 42 use the default offsets, where 24
    // and 28 are also the fields their own functions read.
    switch (o.type) {
    case 1: listAt = 24, flagsAt = 36, clipAt = 40; break;
    case 5: listAt = 16, flagsAt = 28, clipAt = 32; break;
    case 10:
    case 11:
    case 12: listAt = 20, flagsAt = 32, clipAt = 36; break;
    case 15: listAt = 16, flagsAt = 28, clipAt = 32; break;
    case 30: listAt = 36, flagsAt = 48, clipAt = 52; break;
    default: listAt = 24, flagsAt = 36, clipAt = 40; break;
    }
    LegacyObjectPlacement at;
    at.view = view;
    at.list = view->window(r.i32(listAt));
    at.owner = view->window(r.i32(listAt + 4));
    // An object that names a window the view does not have is skipped, legends and unit arrows
    // included.
    if (!at.list || !at.owner)
        return;
    at.order = r.i16(flagsAt) != 0;
    // The second 16-bit flag is stored inverted, 0 meaning movable. Symbol sets up to version 27
    // are fixed in place whatever the flag says.
    at.movable = o.type == 30 && f.version <= 27 ? false : r.i16(flagsAt + 2) == 0;
    at.clip = r.i32(clipAt) != 0;
    RMapWindow *mapWindow = view->mapWindow();
    // Longitudes are wrapped when the owner is the map window itself; objects in data windows keep
    // their coordinates, since their x axis can be any variable.
    at.map = mapWindow && at.owner == static_cast<RWindow *>(mapWindow)
                 ? mapWindow->geographicMap()
                 : nullptr;

    switch (o.type) {
    case 1:
        convertLegacyAnnotation(at, r, o);
        break;
    case 5:
        convertLegacySymbol(at, r);
        break;
    case 10:
    case 11:
    case 12:
        convertLegacyPath(at, r, o);
        break;
    case 15:
        convertLegacyGraphicsFile(at, r, o);
        break;
    case 30:
        convertLegacySymbolSet(at, r, o);
        break;
    case 40:
        convertLegacyLegend(view, r);
        break;
    case 42:
        convertLegacyUnitArrow(view, r);
        break;
    default:
        break;
    }
}

} // namespace

// The order of the steps matters. The map window comes first because most steps use it, data
// windows are made before the derived variables they may name, and expressions, patches, variable
// order and isosurfaces follow once those variables exist. The axes are checked after that.
void RLegacyView::convert(RView *view, const QString &path, const LegacyFile &f)
{
    RCollection *c = view->collection();
    RMapWindow *mapWindow = convertMap(view, f);
    convertPicks(view, mapWindow, f);
    convertDataWindows(view, f);
    convertSection(view, mapWindow, path, f);
    convertStationFilter(view, mapWindow, f);
    // Kept as a local value until the end, because convertDerived may still add a range to it; the
    // isosurface set and the data windows receive the finished filter.
    HUXSampleFilter samples = sampleFilter(c, f);
    convertVariableRanges(view, f);
    QVector<int> derivedPositions;
    const QVector<LegacyDerived> made = convertDerived(view, f, &derivedPositions, &samples);
    convertExpressions(f, made);
    convertPatches(view, f, made);
    convertVariableOrder(view, f, derivedPositions);
    convertIsoSurfaces(view, mapWindow, f);
    checkAxisVariables(view);
    view->isoSurface()->setSampleFilter(samples);
    for (RDataWindow *w : view->dataWindows())
        w->setSampleFilter(samples);
    // Files of versions 19 and 20 hold no graphics objects, 21 to 25 hold plain annotations for
    // the canvas, and later ones hold typed objects. The windows these refer to must exist by now,
    // so this step comes last.
    if (f.version <= 25) {
        if (f.version >= 21)
            convertOldAnnotations(view, f);
    } else {
        for (const GraphicsObject &o : f.objects)
            convertObject(view, f, o);
    }
}
