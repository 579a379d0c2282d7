/*
 * Runs the tabbed dialog that edits a station map. The constructor records the values found at
 * opening in m_open and fills the pages from them and from the map, while the slots change
 * controls, the working palette and the working layer groups. On OK, accept() reads the typed
 * domain, moves it along with a changed pole, and then writes layers, domain and projection, layer
 * groups and style in that order. The write methods compare the controls with m_open or the map's
 * present state and return how many settings they changed. That count, together with
 * m_layerSetChanges, decides whether the dialog closes as Accepted or Rejected.
 */
#include "dlgmapproperties.h"

#include "dlgcomposemaplayers.h"
#include "fileutils.h"
#include "huxcollectioninventory.h"
#include "huxdomain.h"
#include "platform.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rgeographicmap.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rpixmapwidget.h"
#include "rstationfilter.h"
#include "rsymbolwidget.h"
#include "rview.h"
#include "rviewhost.h"
#include "scales.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

namespace {

// Indexed by projection kind, not by combo row: kind 4 is Mollweide although the combo lists it in
// row 5. Kind 6 has a name here but no row in the combo.
const char *const ProjectionNames[] = {
    "Default Projection",         "Orthographic (North Polar)", "Orthographic (Equatorial)",
    "Orthographic (South Polar)", "Mollweide",                  "Orthographic (Oblique)",
    "Oblique Mollweide",          "Mercator"};

// A typed number in the C locale; "nan", "inf" and texts that are no
// number give false.
bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// The result of readNumber() can be ignored because a failed read leaves v at the fallback: with
// fallback 12, "abc" gives 12 and " 7.5 " gives 7.5.
double numberOr(const QLineEdit *edit, double fallback)
{
    double v = fallback;
    readNumber(edit->text(), &v);
    return v;
}

// Six significant digits, not six decimals: 123.45678 becomes "123.457" and 10 becomes "10".
QString general6(double value)
{
    return QString::number(value, 'g', 6);
}

// Turns the current row into the colour number stored for it. With no current row (-1), or a row
// beyond the list, the caller's fallback is returned, so a value the combo could not show
// survives.
int valueAt(const QVector<int> &values, const QComboBox *combo, int fallback)
{
    const int row = combo->currentIndex();
    return row >= 0 && row < values.size() ? values[row] : fallback;
}

// A value missing from the list leaves the selection alone. setCurrentIndex() does not emit
// activated(), so slots connected to that signal do not run; callers that need them must call
// them.
void selectValue(QComboBox *combo, const QVector<int> &values, int value)
{
    const int row = values.indexOf(value);
    if (row >= 0)
        combo->setCurrentIndex(row);
}

// Cut toward zero to one decimal.
double cutToTenths(double value)
{
    // Scaling by 10 first keeps one decimal: -12.37 becomes -123.7, is cut to -123 and gives
    // -12.3, where rounding would give -12.4.
    return std::trunc(value * 10.0) / 10.0;
}

} // namespace

const std::array<int, 7> &DlgMapProperties::projectionKinds()
{
    // The position is the combo row and the value is the kind, so row 4 stands for kind 5 and row
    // 5 for kind 4. Reordering this list reorders the combo, as fillProjection() and
    // projectionKindShown() both go through it.
    static const std::array<int, 7> kinds = {0, 1, 2, 3, 5, 4, 7};
    return kinds;
}

QString DlgMapProperties::projectionName(int kind)
{
    // The upper bound must follow the number of entries in ProjectionNames; a kind outside 0 to 7
    // gives a null string.
    return kind >= 0 && kind <= 7 ? QString::fromLatin1(ProjectionNames[kind]) : QString();
}

DlgMapProperties::DlgMapProperties(QWidget *parent, RMapWindow *mapWindow,
                                   RStationFilter *filter, int *page)
    : RDialog(parent), m_mapWindow(mapWindow), m_filter(filter), m_page(page)
{
    setupUi(this);
    // The signals are connected before the controls are filled, so filling can already run slots
    // such as processDotSize() and enableLayerSets().
    connect(pbDfltGeneral, &QPushButton::clicked, this, &DlgMapProperties::dfltGeneral);
    // activated() reports a choice by the user and not a programmatic setCurrentIndex(), so
    // filling the combo does not reload the palette.
    connect(ComboBox3, QOverload<int>::of(&QComboBox::activated), this,
            &DlgMapProperties::processPalette);
    connect(pbDfltDispStyle, &QPushButton::clicked, this, &DlgMapProperties::dfltDispStyle);
    connect(SpinBox1, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DlgMapProperties::processDotSize);
    connect(ComboBox2, QOverload<int>::of(&QComboBox::activated), this,
            &DlgMapProperties::processDotColor);
    connect(pbFullDomain, &QPushButton::clicked, this, &DlgMapProperties::processFullDomain);
    connect(pbGlobalMap, &QPushButton::clicked, this, &DlgMapProperties::processGlobalDomain);
    connect(pbDfltProjection, &QPushButton::clicked, this, &DlgMapProperties::dfltProjection);
    connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this,
            &DlgMapProperties::newProjection);
    connect(cbAutoSeries, &QCheckBox::stateChanged, this, &DlgMapProperties::enableLayerSets);
    connect(cbSeries, QOverload<int>::of(&QComboBox::activated), this,
            &DlgMapProperties::processSetsList);
    connect(lbLyrGroups, &QListWidget::currentRowChanged, this,
            &DlgMapProperties::processSetsList);
    connect(pbCompose, &QPushButton::clicked, this, &DlgMapProperties::processCompose);
    // A double click reaches processCompose() without the Compose button, so that slot checks the
    // row itself.
    connect(lbLyrGroups, &QListWidget::doubleClicked, this, &DlgMapProperties::processCompose);
    connect(pbLayerSetInfo, &QPushButton::clicked, this, &DlgMapProperties::layerSetInfo);
    connect(pbDfltLayers, &QPushButton::clicked, this, &DlgMapProperties::dfltLayers);
    connect(RadioButton1, &QRadioButton::clicked, this, &DlgMapProperties::csAnnotations);
    connect(RadioButton2, &QRadioButton::clicked, this, &DlgMapProperties::sAnnotations);
    connect(RadioButton3, &QRadioButton::clicked, this, &DlgMapProperties::noAnnotations);
    connect(PushButton9, &QPushButton::clicked, this, &DlgMapProperties::dfltAnnotations);
    setHelpButton(buttonHelp, QStringLiteral("IDH_MapProperties"));

    // A window without a map still gets a filled dialog, with groups built from their index alone;
    // accept() then closes it as rejected.
    m_map = mapWindow->geographicMap();
    for (int i = 0; i < RMapPackage::GroupCount; ++i)
        m_groups[i] = m_map ? m_map->layerGroup(i) : RMapLayerGroup(i);

    // The dialog loads palettes into its own object, so a palette tried out here reaches the map
    // window only through writeStyle().
    m_palette = mapWindow->palette;
    // Folder and suffix are dropped because the name is compared with the combo's text later:
    // "blue.pal" is kept as "blue".
    m_open.paletteName = QFileInfo(m_palette.name()).baseName();
    mapWindow->getAxisSettings(&m_open.drawLabels, &m_open.drawGrid, &m_open.axisColor);
    mapWindow->getBackgroundColor(&m_open.backgroundColor);
    mapWindow->getSymbol(&m_open.symbolType, &m_open.symbolColor, &m_open.symbolSize,
                         &m_open.smallSymbolSize);
    m_open.fixedFontSize = mapWindow->fixedFontSize();
    m_open.fontFactor = mapWindow->fontScaleFactor();
    mapWindow->getAnnotationStyle(&m_open.annotationStyle, &m_open.annotationFontSize);
    // The call delivers both spacings as well, but the dialog keeps just the mode.
    double spacing = 0, longSpacing = 0;
    mapWindow->getTicSettings(2, &m_open.colorBarMode, &spacing, &longSpacing);

    // The values in m_open that the pages show must be read before this point. fillProjection()
    // and fillDomain() add the pole and the range to m_open themselves.
    fillGeneral();
    fillProjection();
    fillDisplayStyle();
    fillLayers();
    fillDomain();
    fillAnnotations();
    // Taken from the filled controls, because fillLayers() may have selected a fallback package.
    // writeLayerSettings() uses both values to tell an untouched series from a chosen one.
    m_openSeries = cbSeries->currentText();
    m_openAutoSeries = cbAutoSeries->isChecked();

    // The caller's page number is optional: a null pointer, -1 or anything from PageCount up opens
    // the first page.
    const int first = page ? *page : 0;
    tabWidget->setCurrentIndex(first >= 0 && first < PageCount ? first : 0);
}

DlgMapProperties::~DlgMapProperties()
{
    // The last page is stored however the dialog was closed, so the caller's integer must outlive
    // the dialog.
    if (m_page)
        *m_page = tabWidget->currentIndex();
    // Both widgets are destroyed here, ahead of the QWidget base destructor that deletes the
    // remaining children, so neither is deleted twice.
    m_preview.reset();
    m_windRose.reset();
}

// --- Filling ---------------------------------------------------------------

QString DlgMapProperties::paletteFolder() const
{
    // Without a host window or a user folder the result is empty, and paletteFiles() then returns
    // an empty list instead of searching the working directory.
    RViewHost *host = mainWindow();
    QString folder = host ? host->userFolder() : QString();
    if (folder.isEmpty())
        return QString();
    appendDirSeparator(folder);
    return folder + QStringLiteral("palettes/");
}

QStringList DlgMapProperties::paletteFiles() const
{
    const QString folder = paletteFolder();
    if (folder.isEmpty())
        return QStringList();
    QStringList files = QDir(folder).entryList({QStringLiteral("*.pal")}, QDir::Files);
    // Ignoring case puts "alpha.pal" before "Beta.pal"; a plain comparison would list the capitals
    // first.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return files;
}

QString DlgMapProperties::paletteFilePath(const QString &name) const
{
    // The suffix is added only when it is missing in any case: "Blue" becomes "Blue.pal" while
    // "Blue.PAL" stays. An empty name returns just the folder.
    QString file = name;
    if (!file.isEmpty() && !file.endsWith(QLatin1String(".pal"), Qt::CaseInsensitive))
        file += QStringLiteral(".pal");
    return paletteFolder() + file;
}

void DlgMapProperties::fillGeneral()
{
    // Also stores the row that dfltGeneral() selects later.
    fillPaletteCombo(ComboBox3, paletteFiles(), m_open.paletteName, &m_defaultPaletteRow);
    // The returned list holds the colour number of each row. valueAt() and selectValue() translate
    // through it, so it has to stay in step with the combo's items.
    m_backgroundColors = fillColorCombo(ComboBox5, m_palette, 0, 31, true, false, true,
                                        m_open.backgroundColor);
    // A negative size means automatic. The text shown for it is no number, so writeStyle() reads
    // it back as -1 and an untouched field counts as no change.
    if (m_open.fixedFontSize >= 0)
        leFontSize->setText(general6(m_open.fixedFontSize));
    else
        leFontSize->setText(QStringLiteral("(automatic)"));
    // The factor is shown in percent. Rounding matters: 1.15 * 100 is slightly below 115 in
    // binary, and a plain cast would show 114.
    spinBox5->setValue(int(std::lround(m_open.fontFactor * 100.0)));
    m_axisColors = fillColorCombo(ComboBox4, m_palette, 0, 31, true, false, true,
                                  m_open.axisColor);
    CheckBox1->setChecked(m_open.drawGrid);
    cbDrawLabels->setChecked(m_open.drawLabels);
}

void DlgMapProperties::fillDisplayStyle()
{
    m_symbolColors = fillColorCombo(ComboBox2, m_palette, 0, 31, false, true, true,
                                    m_open.symbolColor);
    // The preview takes 0 for a negative colour; m_open keeps the stored one, so showing it does
    // not change it.
    rebuildPreview(m_open.symbolColor > 0 ? m_open.symbolColor : 0, m_open.symbolSize);
    m_windRose = std::make_unique<RPixmapWidget>(
        frWindRose, QDir(mainWindow() ? mainWindow()->installationFolder() : QString())
                        .filePath(Platform::programFolderName() + QStringLiteral("/windrose.png")),
        false);
    // The spin box counts tenths: 0.74 is shown as 7. A changed value runs processDotSize(), which
    // reads m_symbolColors, so the colour combo must be filled first.
    SpinBox1->setValue(int(roundDecimals(m_open.symbolSize * 10.0, 0)));
}

void DlgMapProperties::rebuildPreview(int color, double size)
{
    // The preview draws the symbol it was built with; a new colour or size
    // means a new preview in the frame.
    m_preview.reset();
    // make_unique() builds the new widget before the assignment deletes the old one; the reset
    // above keeps the frame from holding both for a moment.
    m_preview = std::make_unique<RSymbolWidget>(Frame1, &m_palette, size, color,
                                                m_open.symbolType, -1, -1, 0);
    // Qt keeps a child added to an already visible parent hidden until show() is called.
    m_preview->show();
}

void DlgMapProperties::fillProjection()
{
    double lon = 0, lat = 0;
    int kind = 0;
    if (m_map) {
        m_map->getProjectionCenter(&lon, &lat);
        // Replaces the latitude just read from the projection centre; only the longitude of that
        // call is used.
        lat = m_map->centerLatitude();
        kind = m_map->projectionKind();
    }
    // The rounded pole becomes the opening value, so a map centred on 12.34 shows 12.3 and an
    // untouched field is not taken for an edit.
    m_open.poleLon = roundDecimals(lon, 1);
    m_open.poleLat = roundDecimals(lat, 1);
    setNumberEdit(m_open.poleLon, 4, LineEdit2);
    setNumberEdit(m_open.poleLat, 4, LineEdit1);
    ComboBox1->clear();
    const auto &kinds = projectionKinds();
    int current = -1;
    for (size_t row = 0; row < kinds.size(); ++row) {
        ComboBox1->addItem(projectionName(kinds[row]));
        if (kinds[row] == kind)
            current = int(row);
    }
    ComboBox1->setCurrentIndex(current);
}

void DlgMapProperties::fillDomain()
{
    if (m_map)
        m_map->getRange(&m_open.west, &m_open.east, &m_open.south, &m_open.north);
    // LineEdit6 is west, LineEdit7 east, LineEdit5 south and LineEdit4 north. Without a map they
    // show the defaults of Opening, the whole globe.
    setNumberEdit(m_open.west, 4, LineEdit6);
    setNumberEdit(m_open.east, 4, LineEdit7);
    setNumberEdit(m_open.south, 4, LineEdit5);
    setNumberEdit(m_open.north, 4, LineEdit4);
}

void DlgMapProperties::fillLayers()
{
    cbSeries->clear();
    RViewHost *host = mainWindow();
    RMapPackageSet *set = host ? host->mapPackageSet() : nullptr;
    if (set)
        cbSeries->addItems(set->seriesNames());
    const QString inUse = m_map ? m_map->mapPackage().name() : QString();
    // The package in use is looked up by its exact name, then the global package, and failing both
    // the first row is taken.
    int row = cbSeries->findText(inUse, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        row = cbSeries->findText(RMapPackageSet::globalPackageName(),
                                 Qt::MatchExactly | Qt::MatchCaseSensitive);
    cbSeries->setCurrentIndex(row >= 0 ? row : 0);

    // The six flags have a fixed order: fill, bathymetry, coast, topography, lakes, borders.
    // writeLayerSettings() compares and writes them in the same order.
    bool f[6] = {false, false, false, false, false, false};
    if (m_map)
        m_map->getAutoLayerFlags(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    cbAutoFill->setChecked(f[0]);
    cbBathy->setChecked(f[1]);
    cbCoast->setChecked(f[2]);
    cbTopo->setChecked(f[3]);
    cbLakes->setChecked(f[4]);
    cbBorders->setChecked(f[5]);

    lbLyrGroups->clear();
    for (int group = 0; group < RMapPackage::GroupCount; ++group)
        lbLyrGroups->addItem(RMapPackage::groupName(group));
    lbLyrGroups->setCurrentRow(-1);
    // Set directly, because selecting row -1 emits no signal when no row was current, and
    // processSetsList() would then not run.
    pbCompose->setEnabled(false);
    pbLayerSetInfo->setEnabled(false);
    cbColorBar->setChecked(m_open.colorBarMode != 0);
    cbAutoSeries->setChecked(m_mapWindow->resolutionName() == RMapPackageSet::automaticName());
    // Called directly as well, because stateChanged() stays silent when the box already had the
    // state just set.
    enableLayerSets();
}

void DlgMapProperties::fillAnnotations()
{
    spinBox8->setValue(m_open.annotationFontSize);
    // Style 2 belongs to RadioButton1, style 1 to RadioButton2 and style 0 to RadioButton3;
    // writeLayerSettings() uses the same mapping.
    RadioButton1->setChecked(m_open.annotationStyle == 2);
    RadioButton2->setChecked(m_open.annotationStyle == 1);
    RadioButton3->setChecked(m_open.annotationStyle == 0);
}

// --- General and Display Style ------------------------------------------------

void DlgMapProperties::processPalette()
{
    m_palette.load(paletteFilePath(ComboBox3->currentText()));
    refreshColorCombos();
    m_preview->setPalette(&m_palette);
    m_preview->update();
}

void DlgMapProperties::refreshColorCombos()
{
    // The chosen colours are read before the refill replaces the items. The lists returned by the
    // refill are not stored, so its ranges and flags must match those in fillGeneral() and
    // fillDisplayStyle(), or rows would map to wrong colours.
    const int dot = valueAt(m_symbolColors, ComboBox2, m_open.symbolColor);
    const int axis = valueAt(m_axisColors, ComboBox4, m_open.axisColor);
    const int background = valueAt(m_backgroundColors, ComboBox5, m_open.backgroundColor);
    fillColorCombo(ComboBox2, m_palette, 0, 31, false, true, true, dot);
    fillColorCombo(ComboBox4, m_palette, 0, 31, true, false, true, axis);
    fillColorCombo(ComboBox5, m_palette, 0, 31, true, false, true, background);
}

void DlgMapProperties::dfltGeneral()
{
    ComboBox3->setCurrentIndex(m_defaultPaletteRow);
    selectValue(ComboBox5, m_backgroundColors, -1);
    leFontSize->setText(QStringLiteral("(automatic)"));
    spinBox5->setValue(100);
    selectValue(ComboBox4, m_axisColors, 0);
    CheckBox1->setChecked(true);
}

void DlgMapProperties::processDotSize()
{
    const int color = valueAt(m_symbolColors, ComboBox2, m_open.symbolColor);
    // Spin box tenths become the size, 7 giving 0.7, and a negative colour is drawn as 0, as at
    // opening.
    rebuildPreview(color < 0 ? 0 : color, SpinBox1->value() * 0.1);
    m_preview->repaint();
}

void DlgMapProperties::processDotColor()
{
    // Colour and size are both fixed when the preview is built, so one rebuild serves both
    // controls.
    processDotSize();
}

void DlgMapProperties::dfltDispStyle()
{
    SpinBox1->setValue(7);
    selectValue(ComboBox2, m_symbolColors, 1);
    // Needed although SpinBox1 has its own slot: with the size already at 7 no signal is sent, and
    // selecting the colour sends none either, so the preview would keep the old colour.
    processDotSize();
}

// --- Domain and Projection ------------------------------------------------------

void DlgMapProperties::showDomain(double west, double east, double south, double north)
{
    LineEdit6->setText(general6(west));
    LineEdit7->setText(general6(east));
    LineEdit5->setText(general6(south));
    LineEdit4->setText(general6(north));
}

void DlgMapProperties::processFullDomain()
{
    // A window without a collection, or one whose inventory is missing or invalid, leaves the
    // typed domain as it is.
    RCollection *collection = m_mapWindow->collection();
    RCollectionInventory *inventory = collection ? collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid())
        return;
    const HUXDomain *domain = inventory->domain();
    double west = 0, east = 0, south = 0, north = 0;
    // A collection without stations has no range: the edits stay.
    if (!domain || !domain->mapRange(&west, &east, &south, &north, true))
        return;
    showDomain(west, east, south, north);
}

void DlgMapProperties::processGlobalDomain()
{
    LineEdit6->setText(QStringLiteral("-180"));
    LineEdit7->setText(QStringLiteral("180"));
    LineEdit5->setText(QStringLiteral("-90"));
    LineEdit4->setText(QStringLiteral("90"));
}

void DlgMapProperties::dfltProjection()
{
    ComboBox1->setCurrentIndex(0);
    // The centre follows the domain as typed, not as opened; a field that holds no number counts
    // with its opening value.
    const double west = numberOr(LineEdit6, m_open.west);
    const double east = numberOr(LineEdit7, m_open.east);
    // For west -180 and east 40.5 the middle is -69.75, shown as -69.7.
    LineEdit2->setText(general6(cutToTenths((west + east) / 2)));
    const double south = numberOr(LineEdit5, m_open.south);
    const double north = numberOr(LineEdit4, m_open.north);
    LineEdit1->setText(general6(cutToTenths(RGeographicMap::centerLatitudeFor(
        RGeographicMap::LonLat, south, north, (south + north) / 2))));
}

void DlgMapProperties::newProjection()
{
    // Choosing a projection changes no other control.
}

int DlgMapProperties::projectionKindShown() const
{
    const int row = ComboBox1->currentIndex();
    const auto &kinds = projectionKinds();
    if (row >= 0 && row < int(kinds.size()))
        return kinds[row];
    // A kind the combo does not offer (the oblique Mollweide) shows no row
    // and stays the map's.
    return m_map ? m_map->projectionKind() : 0;
}

DlgMapProperties::Domain DlgMapProperties::readDomain() const
{
    Domain d;
    d.west = numberOr(LineEdit6, m_open.west);
    d.east = numberOr(LineEdit7, m_open.east);
    d.south = numberOr(LineEdit5, m_open.south);
    d.north = numberOr(LineEdit4, m_open.north);
    // A domain without width or height would give the view a ratio of 0,
    // below 0 or NaN: it is not taken.
    if (!(d.east > d.west) || !(d.north > d.south)) {
        // The four limits are dropped together: west 20 and east 20 also discard a good south and
        // north. The pole and the kind are still taken. The negated comparisons also reject NaN.
        d.west = m_open.west;
        d.east = m_open.east;
        d.south = m_open.south;
        d.north = m_open.north;
    }
    d.poleLon = numberOr(LineEdit2, m_open.poleLon);
    d.poleLat = numberOr(LineEdit1, m_open.poleLat);
    d.kind = projectionKindShown();
    return d;
}

void DlgMapProperties::shiftDomainWithPole(Domain *d)
{
    // A new pole latitude matters here just for the centred orthographic kind; for the others it
    // is written later without touching the domain.
    const bool lonMoved = differsRelative(d->poleLon, m_open.poleLon, TypedTolerance);
    const bool latMoved = d->kind == RGeographicMap::CentredOrthographic
                          && differsRelative(d->poleLat, m_open.poleLat, TypedTolerance);
    if (!m_map || (!lonMoved && !latMoved))
        return;
    // The map gets the new centre before writeDomainAndProjection() sets the domain, since that
    // method calls setDomain() ahead of setProjection().
    m_map->setProjectionParameters(d->kind, d->poleLon, d->poleLat);
    // The limits move with the pole longitude: from pole 0 to 30, a domain of -180 to 180 becomes
    // -150 to 210. Latitudes are not shifted.
    const double shift = d->poleLon - m_open.poleLon;
    d->west += shift;
    d->east += shift;
    // The domain must reach within 90 degrees of the pole latitude, and for the centred
    // orthographic kind contain it. With pole latitude 40 the north limit must be at least -50, so
    // a domain from -80 to -60 fails and is replaced by the whole globe around the pole longitude.
    const bool keeps = d->south <= std::min(d->poleLat + 90.0, 90.0)
                       && d->north >= std::max(d->poleLat - 90.0, -90.0)
                       && (d->kind != RGeographicMap::CentredOrthographic
                           || (d->poleLat >= d->south && d->poleLat <= d->north));
    if (!keeps) {
        d->west = d->poleLon - 180.0;
        d->east = d->poleLon + 180.0;
        d->south = -90.0;
        d->north = 90.0;
    }
}

int DlgMapProperties::writeDomainAndProjection(const Domain &d, bool *domainChanged,
                                               bool *projectionChanged)
{
    int changes = 0;
    // The two flags are only ever set to true here, so the caller has to start them at false. The
    // map must exist.
    if (differsRelative(d.west, m_open.west, TypedTolerance)
        || differsRelative(d.east, m_open.east, TypedTolerance)
        || differsRelative(d.south, m_open.south, TypedTolerance)
        || differsRelative(d.north, m_open.north, TypedTolerance)) {
        m_mapWindow->setDomain(d.west, d.east, d.south, d.north, false);
        ++changes;
        *domainChanged = true;
        m_mapWindow->updateMapPlacement();
    }
    // The map may already hold the new kind through shiftDomainWithPole(). The pole is compared
    // with the opening values, so the change is still found then.
    if (d.kind != m_map->projectionKind()
        || differsRelative(d.poleLon, m_open.poleLon, TypedTolerance)
        || differsRelative(d.poleLat, m_open.poleLat, TypedTolerance)) {
        m_map->setProjection(d.kind, d.poleLon, d.poleLat);
        ++changes;
        *projectionChanged = true;
        m_mapWindow->updateMapPlacement();
    }
    return changes;
}

// --- Layers and Annotations --------------------------------------------------------

void DlgMapProperties::enableLayerSets()
{
    // The automatic and the manual group box exclude each other: one is shown and enabled while
    // the other is hidden and disabled.
    const bool automatic = cbAutoSeries->isChecked();
    gbAutoLyrs->setEnabled(automatic);
    gbAutoLyrs->setVisible(automatic);
    cbSeries->setEnabled(!automatic);
    gbManLyrs->setEnabled(!automatic);
    gbManLyrs->setVisible(!automatic);
}

RMapPackage DlgMapProperties::currentPackage() const
{
    RViewHost *host = mainWindow();
    RMapPackageSet *set = host ? host->mapPackageSet() : nullptr;
    // Without a host or a package set this is a default-built package; processCompose() tests
    // isValid() before using its folder.
    return set ? set->package(cbSeries->currentText()) : RMapPackage();
}

QString DlgMapProperties::groupFolder(int row) const
{
    return RMapPackage::layerFolder(currentPackage().baseFolder(), cbSeries->currentText(), row);
}

void DlgMapProperties::processSetsList()
{
    const int row = lbLyrGroups->currentRow();
    pbCompose->setEnabled(row >= 0);
    // Runs for a new series as well as a new group, since both are part of the folder. The file
    // tested must stay the one layerSetInfo() opens.
    pbLayerSetInfo->setEnabled(QFileInfo::exists(groupFolder(row) + QStringLiteral("readme.txt")));
}

void DlgMapProperties::layerSetInfo()
{
    if (RViewHost *host = mainWindow())
        host->spawnViewer(groupFolder(lbLyrGroups->currentRow()) + QStringLiteral("readme.txt"),
                          false);
}

void DlgMapProperties::processCompose()
{
    const int row = lbLyrGroups->currentRow();
    if (row < 0 || row >= RMapPackage::GroupCount)
        return;
    const RMapPackage package = currentPackage();
    const QString folder = package.isValid()
                               ? RMapPackage::layerFolder(package.baseFolder(), package.name(), -1)
                               : QString();
    // The composer works on the dialog's group, not the map's, so Cancel in this dialog still
    // discards what was composed.
    DlgComposeMapLayers composer(this, m_mapWindow, &m_groups[row], folder,
                                 RMapPackage::groupName(row) + QStringLiteral(" Layer Set"));
    if (composer.exec() == QDialog::Accepted)
        ++m_layerSetChanges;
}

void DlgMapProperties::dfltLayers()
{
    // The reset goes to the working groups, so that Cancel still leaves the
    // map as it was; OK writes the groups as one layer-set change.
    for (RMapLayerGroup &group : m_groups) {
        // Land topography is left without layers; the other groups get their defaults, limited to
        // MaxDefaultLayers.
        if (group.kind == RMapPackage::LandTopography)
            group.layers.clear();
        else
            group.fillDefaults(m_map, MaxDefaultLayers);
    }
    ++m_layerSetChanges;
    cbColorBar->setChecked(false);
    // If the box was off, this also switches the visible group box through enableLayerSets().
    cbAutoSeries->setChecked(true);
    cbAutoFill->setChecked(true);
    cbBathy->setChecked(true);
    cbCoast->setChecked(true);
    cbTopo->setChecked(false);
    cbLakes->setChecked(false);
    cbBorders->setChecked(false);
}

void DlgMapProperties::csAnnotations()
{
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    RadioButton3->setChecked(false);
}

void DlgMapProperties::sAnnotations()
{
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(true);
    RadioButton3->setChecked(false);
}

void DlgMapProperties::noAnnotations()
{
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(false);
    RadioButton3->setChecked(true);
}

void DlgMapProperties::dfltAnnotations()
{
    spinBox8->setValue(10.0);
    // No click happens here, so the slot is called to set the three buttons.
    noAnnotations();
}

int DlgMapProperties::writeLayerSettings()
{
    int changes = 0;
    // Anything but the first two buttons counts as style 0.
    const int style = RadioButton1->isChecked() ? 2 : RadioButton2->isChecked() ? 1 : 0;
    // The spin box rounds to 1 decimal and clamps to 2 to 99: a stored
    // 10.27 is written back as 10.3.
    const double fontSize = spinBox8->value();
    if (style != m_open.annotationStyle || fontSize != m_open.annotationFontSize) {
        m_mapWindow->setAnnotationStyle(style, fontSize);
        ++changes;
    }

    bool f[6] = {false, false, false, false, false, false};
    m_map->getAutoLayerFlags(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    const bool shown[6] = {cbAutoFill->isChecked(), cbBathy->isChecked(), cbCoast->isChecked(),
                           cbTopo->isChecked(),     cbLakes->isChecked(), cbBorders->isChecked()};
    // One differing flag writes all six and counts as a single change.
    if (!std::equal(f, f + 6, shown)) {
        m_map->setAutoLayerFlags(shown[0], shown[1], shown[2], shown[3], shown[4], shown[5]);
        ++changes;
    }

    // The series combo shows a package even for a map without a series name:
    // untouched, the name stays.
    const bool seriesShownAsOpened = cbAutoSeries->isChecked() == m_openAutoSeries
                                     && (m_openAutoSeries || cbSeries->currentText() == m_openSeries);
    const QString series = cbAutoSeries->isChecked() ? RMapPackageSet::automaticName()
                                                     : cbSeries->currentText();
    if (!seriesShownAsOpened && series != m_mapWindow->resolutionName()
        && m_mapWindow->setResolutionName(series))
        ++changes;
    // The package is chosen again every time; it counts only when the map
    // then uses another one.
    const QString before = m_map->mapPackage().name();
    RViewHost *host = mainWindow();
    // The name is read back from the window instead of using the combo's text, so an untouched
    // combo cannot replace the stored name.
    m_map->setResolution(m_mapWindow->resolutionName(), host ? host->mapPackageSet() : nullptr,
                         true);
    if (m_map->mapPackage().name() != before)
        ++changes;
    return changes;
}

int DlgMapProperties::writeStyle()
{
    int changes = 0;
    // Each value counts when it differs from the map window's value at
    // opening, also where a control could not show the stored value exactly
    // (a palette not in the list, a factor of 1.15, a dot size of 0.74).
    const QString paletteName = ComboBox3->currentText();
    // With no current row the stored palette is kept; an empty text must not be loaded as a file.
    if (ComboBox3->currentIndex() >= 0 && paletteName != m_open.paletteName) {
        m_mapWindow->palette.load(paletteFilePath(paletteName));
        ++changes;
    }
    // Only on or off is compared, so a stored mode other than 0 and 1 survives while the box stays
    // checked.
    if (cbColorBar->isChecked() != (m_open.colorBarMode != 0)) {
        m_mapWindow->setTicSettings(2, cbColorBar->isChecked() ? 1 : 0, 1e10, 1e10);
        ++changes;
    }
    const int background = valueAt(m_backgroundColors, ComboBox5, m_open.backgroundColor);
    if (background != m_open.backgroundColor) {
        m_mapWindow->setBackgroundColor(background);
        ++changes;
    }
    const int axisColor = valueAt(m_axisColors, ComboBox4, m_open.axisColor);
    // Labels, grid and axis colour go in one call, so changing two of them adds one change.
    if (cbDrawLabels->isChecked() != m_open.drawLabels || axisColor != m_open.axisColor
        || CheckBox1->isChecked() != m_open.drawGrid) {
        m_mapWindow->setAxisSettings(cbDrawLabels->isChecked(), CheckBox1->isChecked(), axisColor);
        ++changes;
    }
    double fixed = -1;
    // Text that is no number, such as "(automatic)", means -1, the automatic size.
    if (!readNumber(leFontSize->text(), &fixed))
        fixed = -1;
    if (fixed != m_open.fixedFontSize) {
        m_mapWindow->setFixedFontSize(fixed);
        ++changes;
    }
    const double factor = spinBox5->value() * 0.01;
    if (factor != m_open.fontFactor) {
        m_mapWindow->setFontScaleFactor(factor);
        ++changes;
    }
    const int dotColor = valueAt(m_symbolColors, ComboBox2, m_open.symbolColor);
    // Tenths as the nearest double (7 gives 0.7 itself, where 7 * 0.1 is
    // one unit in the last place above it and would count as a change).
    const double dotSize = SpinBox1->value() / 10.0;
    if (dotColor != m_open.symbolColor || dotSize != m_open.symbolSize) {
        // Symbol type and small size have no control here and are handed back as they were at
        // opening.
        m_mapWindow->setSymbol(m_open.symbolType, dotColor, dotSize, m_open.smallSymbolSize);
        ++changes;
    }
    return changes;
}

void DlgMapProperties::accept()
{
    if (!m_map) {
        reject();
        return;
    }
    Domain d = readDomain();
    // Kept for the view's ratios below: a domain narrowed from 360 to 90 degrees gives 0.25.
    const double openWidth = m_open.east - m_open.west;
    const double openHeight = m_open.north - m_open.south;
    // Must come before the write methods, as it may move the limits in d that they compare and
    // store.
    shiftDomainWithPole(&d);

    bool domainChanged = false, projectionChanged = false;
    int changes = writeLayerSettings();
    changes += writeDomainAndProjection(d, &domainChanged, &projectionChanged);
    if (m_layerSetChanges > 0) {
        // The groups are copied as a whole; those not edited still hold what was read at opening.
        for (int i = 0; i < RMapPackage::GroupCount; ++i)
            m_map->layerGroup(i) = m_groups[i];
    }
    changes += writeStyle();

    if (domainChanged || projectionChanged) {
        RView *view = m_mapWindow->view();
        // A map window without a view of its own falls back to the main window's current view.
        if (!view && mainWindow())
            view = mainWindow()->currentView();
        // The opening domain may itself be empty (a map never given a
        // range): no ratio is formed from it.
        if (view && openWidth > 0 && openHeight > 0)
            view->mapDomainChanged((d.east - d.west) / openWidth, (d.north - d.south) / openHeight,
                                   false);
    }
    // An active polygon is replaced by an empty one once the domain has changed, and the activity
    // flags are brought up to date afterwards. The filter may be null.
    if (domainChanged && m_filter && m_filter->polygonActive()) {
        m_filter->setPolygon(static_cast<const double *>(nullptr), nullptr, 0);
        m_filter->updateActivityFlags();
    }
    // A new setting written in this method must add to changes, or an edit to it alone would close
    // the dialog as Rejected.
    if (changes == 0 && m_layerSetChanges == 0)
        RDialog::reject();
    else
        RDialog::accept();
}
