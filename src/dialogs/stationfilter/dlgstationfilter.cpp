/*
 * Loads a view's station criteria into the dialog's controls and, at OK, writes back what changed.
 * The constructor reads each group through a read or prepare method and keeps the starting values
 * in members such as initialCruises and initialDates. writeNames() and writeDates() compare the
 * controls with these, call the criteria only on a difference and return a count, which accept()
 * adds up for its result code. The page markers are worked out from the controls, not from the
 * criteria, so they show edits that are not yet written. The view may vanish while the dialog is
 * open; forgetView() then clears every pointer obtained through it.
 */
#include "dlgstationfilter.h"

#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rstationfilter.h"
#include "rview.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

const char *const DlgStationFilter::PageKey = "StatSelCriteria_Page";
const char *const DlgStationFilter::WindRoseFile = "windrose.png";

namespace {

// Appended to a tab's title while its page restricts the selection. markPage() also searches for
// this text to take it off again, so no title may contain it for another reason.
const char *const PageMarker = " *";
// Either of these two texts as the last label means no upper limit to namesActive(). Only the
// digits are ever put into the edit by this dialog; the letters can come from the criteria or the
// user.
const char *const OpenLastLabel = "99999999";
const char *const OpenLastLabelLetters = "zzzzzzzzzzzzzzzzzzzz";

// A decimal integer, or the fallback when the text is none.
int integerOr(const QString &text, int fallback)
{
    // toInt() refuses the whole text if any part of it is no number, so " 12 " gives 12 but "12a"
    // and an empty text give the fallback.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Cuts towards zero, so 3.9 gives 3 and -3.9 gives -3; NaN and infinities give 0. The clamp comes
// before the cast because casting a double outside the range of int is undefined, and 2e9 still
// fits a 32-bit int.
int truncated(double value)
{
    return std::isfinite(value) ? static_cast<int>(std::trunc(std::clamp(value, -2e9, 2e9))) : 0;
}

// The cruise names of the combo's text: split at every "||", empty parts
// dropped, the others trimmed (blanks only give an empty name).
QStringList cruiseNames(const QString &text)
{
    // "A || B" gives "A" and "B", and "A||||B" gives the same two. Trimming comes after the split,
    // so a part made of blanks is not skipped but stays as an empty name.
    QStringList names;
    for (const QString &part : text.split(QStringLiteral("||"), Qt::SkipEmptyParts))
        names << part.trimmed();
    return names;
}

} // namespace

DlgStationFilter::DlgStationFilter(QWidget *parent, RView *view, bool mapInteraction,
                                   int initialPage)
    : RDialog(parent), view(view), mapInteraction(mapInteraction)
{
    ui.setupUi(this);

    collection = view->collection();
    criteria = view->stationFilter();
    mapWindow = view->mapWindow();
    // The projector of the criteria is preferred and the map window's map is only the second
    // choice. Without either, geographicMap stays null and mapRange() answers with the whole
    // globe.
    if (criteria)
        geographicMap = dynamic_cast<RGeographicMap *>(criteria->projector());
    if (!geographicMap && mapWindow)
        geographicMap = mapWindow->geographicMap();
    // Kept as a copy because domainActive() measures the typed box against the map as it was at
    // opening, even if the map is changed while the dialog is up.
    if (geographicMap)
        mapDomainAtOpen = geographicMap->domain();
    inventory = collection ? collection->inventory() : nullptr;
    if (collection)
        metaVariables = collection->metaVariables();

    setHelpButton(ui.buttonHelp, QStringLiteral("IDH_StatSelCriteria"));
    connect(ui.buttonOk, &QPushButton::clicked, this, &DlgStationFilter::accept);
    connect(ui.buttonCancel, &QPushButton::clicked, this, &DlgStationFilter::reject);
    // Highlighting marks a cruise on the map while the user moves through the open list;
    // activation does so for the final choice. Neither writes to the criteria.
    connect(ui.cruiseLabel, &QComboBox::textHighlighted, this,
            &DlgStationFilter::cruiseChange);
    connect(ui.cruiseLabel, &QComboBox::textActivated, this,
            &DlgStationFilter::cruiseChange);
    connect(ui.relaxNameRange, &QPushButton::clicked, this, &DlgStationFilter::relaxNames);
    connect(ui.relaxDateTime, &QPushButton::clicked, this, &DlgStationFilter::relaxDate);
    connect(ui.zoomDomain, &QPushButton::clicked, this, &DlgStationFilter::domainZoom);
    connect(ui.definePolygon, &QPushButton::clicked, this, &DlgStationFilter::domainPolygon);
    connect(ui.loadPolygon, &QPushButton::clicked, this, &DlgStationFilter::domainLoadPolygon);
    connect(ui.mapDomain, &QPushButton::clicked, this, &DlgStationFilter::domainMap);
    // The dialog is modeless: a view closed meanwhile takes its criteria
    // along, and the dialog goes with them without writing anything.
    connect(view, &QObject::destroyed, this, &DlgStationFilter::forgetView);

    readNames();
    readDates();
    // Has to run before takeInitialDomain(), which looks at polygonAtOpen to decide whether the
    // edits show the stored box or the polygon's bounding box.
    if (criteria) {
        invertAtOpen = criteria->isInverting();
        polygonAtOpen = criteria->polygonActive();
    }
    takeInitialDomain();
    ui.zoomDomain->setEnabled(mapInteraction);
    ui.definePolygon->setEnabled(mapInteraction);
    prepareMetaDataPage();
    prepareAvailabilityPage();
    ui.invertCheckBox->setChecked(invertAtOpen);
    placeWindRose();

    // Comes after all pages are filled, since isPageActive() reads the controls and, for the meta
    // data and availability pages, the enabled state of their relax buttons.
    for (int page = 0; page < PageCount; ++page)
        markPage(page);
    // An initial page outside the range is moved to the nearest one: -1 opens page 0 and 9 opens
    // page 5.
    ui.tabWidget->setCurrentIndex(std::clamp(initialPage, 0, PageCount - 1));
    // Connected only now, so that neither fires while the dialog is built.
    connect(ui.tabWidget, &QTabWidget::currentChanged, this, &DlgStationFilter::pageChange);
    connect(ui.requiredVarList, &QListWidget::itemPressed, this,
            &DlgStationFilter::onRequiredVarPressed);
}

// Runs from QObject::destroyed, when the view's own part is already gone, so nothing may be called
// through the old pointers. The null pointers make later calls return early or skip the criteria.
// It closes with hide() instead of done(), so finished() is not emitted, and with deleteLater()
// because the dialog is still inside one of its slots.
void DlgStationFilter::forgetView()
{
    view = nullptr;
    criteria = nullptr;
    collection = nullptr;
    inventory = nullptr;
    mapWindow = nullptr;
    geographicMap = nullptr;
    metaVariables.clear();
    highlightedCruise = nullptr;
    hide();
    deleteLater();
}

DlgStationFilter::~DlgStationFilter()
{
    // The dialog owns the filter objects in these two lists. The variables in metaVariables belong
    // elsewhere and are not deleted here.
    qDeleteAll(rangeFilters);
    qDeleteAll(wildcardFilters);
}

// --- Name / Range ----------------------------------------------------------

void DlgStationFilter::readNames()
{
    // The values of an unrestricted selection, which stay in force when the view has no criteria.
    // getNames() overwrites them, and writeNames() later compares the controls with the result.
    initialCruises = QStringList{QStringLiteral("*")};
    initialType = QStringLiteral("*");
    initialFirstLabel = QStringLiteral("0");
    initialLastLabel = QLatin1String(OpenLastLabel);
    initialFirstId = 0;
    initialLastId = RStationFilter::DefaultLastIndex;
    if (criteria)
        criteria->getNames(initialCruises, initialType, initialFirstLabel, initialLastLabel,
                           initialFirstId, initialLastId);

    ui.cruiseLabel->clear();
    if (const QMap<QString, HUXCruiseInfo *> *cruises = inventory ? inventory->cruiseMap() : nullptr)
        ui.cruiseLabel->addItems(cruises->keys());
    // Set after addItems(), because filling an empty combo selects its first entry and would
    // replace the text. The names are joined into one line that cruiseNames() splits again at OK.
    ui.cruiseLabel->setEditText(initialCruises.join(QLatin1String(RStationFilter::ListSeparator)));
    ui.stationLabel1->setText(initialFirstLabel);
    ui.stationLabel2->setText(initialLastLabel);
    const struct { const char *type; QRadioButton *button; } types[] = {
        {"B", ui.typeBottle}, {"C", ui.typeCTD}, {"X", ui.typeXBT}, {"*", ui.typeAny}};
    for (const auto &t : types)
        if (initialType == QLatin1String(t.type))
            t.button->setChecked(true);
    // Station IDs count from 0 in the criteria and from 1 in the edits, so the first ID 0 is shown
    // as 1. writeNames() subtracts the 1 again.
    ui.seqNum1->setText(QString::number(initialFirstId + 1));
    ui.seqNum2->setText(QString::number(initialLastId + 1));
}

int DlgStationFilter::writeNames()
{
    const QStringList cruises = cruiseNames(ui.cruiseLabel->currentText());
    const QString firstLabel = ui.stationLabel1->text();
    const QString lastLabel = ui.stationLabel2->text();
    // Criteria of a type no button stands for keep it unless the user picks
    // one: an empty type would select no station at all.
    QString type = initialType;
    if (ui.typeBottle->isChecked())
        type = QStringLiteral("B");
    else if (ui.typeCTD->isChecked())
        type = QStringLiteral("C");
    else if (ui.typeXBT->isChecked())
        type = QStringLiteral("X");
    else if (ui.typeAny->isChecked())
        type = QStringLiteral("*");
    // A text that is no number counts as the open end: the first ID becomes 1 - 1 = 0 and the last
    // one DefaultLastIndex.
    const int firstId = integerOr(ui.seqNum1->text(), 1) - 1;
    const int lastId = integerOr(ui.seqNum2->text(), RStationFilter::DefaultLastIndex + 1) - 1;

    // Counts the differing fields, 0 to 6. setNames() takes all six together, so one changed field
    // hands the unchanged ones over as well.
    const int changes = int(cruises != initialCruises) + int(firstLabel != initialFirstLabel)
                        + int(lastLabel != initialLastLabel) + int(type != initialType)
                        + int(firstId != initialFirstId) + int(lastId != initialLastId);
    if (changes > 0 && criteria)
        criteria->setNames(cruises, type, firstLabel, lastLabel, firstId, lastId);
    return changes;
}

// True unless every control of the page stands at its open value, which is the state relaxNames()
// produces. A single deviation, such as a first ID of 2, is enough.
bool DlgStationFilter::namesActive() const
{
    const QStringList parts = ui.cruiseLabel->currentText().split(QStringLiteral("||"),
                                                                 Qt::SkipEmptyParts);
    const QString last = ui.stationLabel2->text();
    return !(parts == QStringList{QStringLiteral("*")}
             && ui.stationLabel1->text() == QLatin1String("0")
             && (last == QLatin1String(OpenLastLabel) || last == QLatin1String(OpenLastLabelLetters))
             && ui.typeAny->isChecked() && integerOr(ui.seqNum1->text(), 0) - 1 == 0
             && integerOr(ui.seqNum2->text(), 0) - 1 == RStationFilter::DefaultLastIndex);
}

void DlgStationFilter::relaxNames()
{
    ui.cruiseLabel->setEditText(QStringLiteral("*"));
    ui.stationLabel1->setText(QStringLiteral("0"));
    ui.stationLabel2->setText(QLatin1String(OpenLastLabel));
    ui.typeAny->setChecked(true);
    ui.seqNum1->setText(QStringLiteral("1"));
    ui.seqNum2->setText(QString::number(RStationFilter::DefaultLastIndex + 1));
    markPage(NamePage);
}

// Stations are marked on the map only when the caller allowed map interaction. The mapWindow test
// also protects the view calls below, since forgetView() clears both pointers together.
void DlgStationFilter::cruiseChange(const QString &text)
{
    if (!mapInteraction || !mapWindow)
        return;
    const HUXCruiseInfo *cruise = inventory ? inventory->cruise(text) : nullptr;
    // An unknown text erases the marks of the cruise shown before.
    mapWindow->highlightStations(view->canvasPainter(), text, cruise ? cruise : highlightedCruise);
    // Remembered even when null: after an unknown text has erased the old marks there is nothing
    // left to erase.
    highlightedCruise = cruise;
    if (RCanvas *canvas = view->canvas())
        canvas->update();
}

// Called by both accept() and reject() before done(), so that the marks do not stay on the map
// once the dialog has closed. The empty name goes with the cruise whose marks are to be erased.
void DlgStationFilter::removeCruiseHighlight()
{
    if (!mapInteraction || !mapWindow)
        return;
    mapWindow->highlightStations(view->canvasPainter(), QString(), highlightedCruise);
    highlightedCruise = nullptr;
    if (RCanvas *canvas = view->canvas())
        canvas->update();
}

// --- Date / Time -----------------------------------------------------------

void DlgStationFilter::readDates()
{
    double *d = initialDates;
    // The open criteria as the filter reports them.
    const double open[18] = {-99999, 1, 1, 0, 0, 99999, 12, 31, 23, 59, 1, 1, 12, 31, 0, 0, 23, 59};
    // Slots 0 to 4 hold the start of the period as year, month, day, hour and minute, 5 to 9 its
    // end, 10 to 13 the season's months and days, 14 to 17 the time of day. writeDates() relies on
    // the same offsets.
    std::copy(std::begin(open), std::end(open), d);
    if (criteria) {
        criteria->getPeriod(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]);
        criteria->getSeason(d[10], d[11], d[12], d[13]);
        criteria->getDayTimeRange(d[14], d[15], d[16], d[17]);
    }
    fillMonthCombo(ui.fromMonPeriod, truncated(d[1]), QLocale::ShortFormat);
    fillDayCombo(ui.fromDayPeriod, truncated(d[2]));
    ui.fromYearPeriod->setValue(truncated(d[0]));
    fillHourCombo(ui.fromHourPeriod, truncated(d[3]));
    fillMinuteCombo(ui.fromMinutePeriod, truncated(d[4]));
    fillMonthCombo(ui.toMonPeriod, truncated(d[6]), QLocale::ShortFormat);
    fillDayCombo(ui.toDayPeriod, truncated(d[7]));
    ui.toYearPeriod->setValue(truncated(d[5]));
    fillHourCombo(ui.toHourPeriod, truncated(d[8]));
    fillMinuteCombo(ui.toMinutePeriod, truncated(d[9]));
    fillMonthCombo(ui.fromMonSeason, truncated(d[10]), QLocale::ShortFormat);
    fillDayCombo(ui.fromDaySeason, truncated(d[11]));
    fillMonthCombo(ui.toMonSeason, truncated(d[12]), QLocale::ShortFormat);
    fillDayCombo(ui.toDaySeason, truncated(d[13]));
    fillHourCombo(ui.fromHour, truncated(d[14]));
    fillMinuteCombo(ui.fromMinute, truncated(d[15]));
    fillHourCombo(ui.toHour, truncated(d[16]));
    fillMinuteCombo(ui.toMinute, truncated(d[17]));
}

int DlgStationFilter::writeDates()
{
    // Months and days count from 1 but combo rows from 0, hence the + 1: row 11 is month 12. Hours
    // and minutes start at 0, so their row is already the value.
    const double period[10] = {double(ui.fromYearPeriod->value()),
                               double(ui.fromMonPeriod->currentIndex() + 1),
                               double(ui.fromDayPeriod->currentIndex() + 1),
                               double(ui.fromHourPeriod->currentIndex()),
                               double(ui.fromMinutePeriod->currentIndex()),
                               double(ui.toYearPeriod->value()),
                               double(ui.toMonPeriod->currentIndex() + 1),
                               double(ui.toDayPeriod->currentIndex() + 1),
                               double(ui.toHourPeriod->currentIndex()),
                               double(ui.toMinutePeriod->currentIndex())};
    const double season[4] = {double(ui.fromMonSeason->currentIndex() + 1),
                              double(ui.fromDaySeason->currentIndex() + 1),
                              double(ui.toMonSeason->currentIndex() + 1),
                              double(ui.toDaySeason->currentIndex() + 1)};
    const double dayTime[4] = {double(ui.fromHour->currentIndex()),
                               double(ui.fromMinute->currentIndex()),
                               double(ui.toHour->currentIndex()),
                               double(ui.toMinute->currentIndex())};
    const double *d = initialDates;
    int changes = 0;
    // Each of the three groups is compared and written on its own, so a new season leaves period
    // and time of day untouched. The method returns 0 to 3. Exact comparison works because whole
    // numbers of this size have an exact double.
    if (!std::equal(period, period + 10, d)) {
        ++changes;
        if (criteria)
            criteria->setPeriod(period[0], period[1], period[2], period[3], period[4], period[5],
                                period[6], period[7], period[8], period[9]);
    }
    if (!std::equal(season, season + 4, d + 10)) {
        ++changes;
        if (criteria)
            criteria->setSeason(season[0], season[1], season[2], season[3]);
    }
    if (!std::equal(dayTime, dayTime + 4, d + 14)) {
        ++changes;
        if (criteria)
            criteria->setDayTimeRange(dayTime[0], dayTime[1], dayTime[2], dayTime[3]);
    }
    return changes;
}

// The numbers are combo rows: 0 is January or the first day, 11 December, 30 the 31st. A season
// starting in row 1, February, therefore makes the page active.
bool DlgStationFilter::datesActive() const
{
    // The period's hour and minute do not count.
    return !(ui.fromMonPeriod->currentIndex() == 0 && ui.toMonPeriod->currentIndex() == 11
             && ui.fromDayPeriod->currentIndex() == 0 && ui.toDayPeriod->currentIndex() == 30
             && ui.fromYearPeriod->value() == -99999 && ui.toYearPeriod->value() == 99999
             && ui.fromMonSeason->currentIndex() == 0 && ui.fromDaySeason->currentIndex() == 0
             && ui.toMonSeason->currentIndex() == 11 && ui.toDaySeason->currentIndex() == 30
             && ui.fromHour->currentIndex() == 0 && ui.fromMinute->currentIndex() == 0
             && ui.toHour->currentIndex() == 23 && ui.toMinute->currentIndex() == 59);
}

void DlgStationFilter::relaxDate()
{
    ui.fromMonPeriod->setCurrentIndex(0);
    ui.fromDayPeriod->setCurrentIndex(0);
    ui.fromYearPeriod->setValue(-99999);
    ui.toMonPeriod->setCurrentIndex(11);
    ui.toDayPeriod->setCurrentIndex(30);
    ui.toYearPeriod->setValue(99999);
    ui.fromMonSeason->setCurrentIndex(0);
    ui.fromDaySeason->setCurrentIndex(0);
    ui.toMonSeason->setCurrentIndex(11);
    ui.toDaySeason->setCurrentIndex(30);
    ui.fromHour->setCurrentIndex(0);
    ui.fromMinute->setCurrentIndex(0);
    ui.toHour->setCurrentIndex(23);
    ui.toMinute->setCurrentIndex(59);
    markPage(DatePage);
}

// --- Page markers ----------------------------------------------------------

bool DlgStationFilter::isPageActive(int pageID) const
{
    switch (pageID) {
    case NamePage:
        return namesActive();
    case DatePage:
        return datesActive();
    case DomainPage:
        return domainActive();
    case MetaDataPage:
        // These pages keep no flag of their own. An enabled relax button stands for an existing
        // restriction, so code that changes the restrictions must also keep the button's state up
        // to date.
        return ui.relaxMVRange->isEnabled() || ui.relaxMVRegExp->isEnabled();
    case AvailabilityPage:
        return ui.relaxAvail->isEnabled();
    case InvertPage:
        return ui.invertCheckBox->isChecked();
    default:
        return false;
    }
}

void DlgStationFilter::markPage(int pageID)
{
    if (pageID < 0 || pageID >= PageCount)
        return;
    QString text = ui.tabWidget->tabText(pageID);
    // Removing the marker first makes repeated calls harmless: "Name *" becomes "Name" and then
    // "Name *" again, never "Name * *".
    text.remove(QLatin1String(PageMarker));
    if (isPageActive(pageID))
        text += QLatin1String(PageMarker);
    ui.tabWidget->setTabText(pageID, text);
}

// Refreshes the marker of the page being left from its controls as they now stand, then remembers
// the new page for the next change.
void DlgStationFilter::pageChange(int pageID)
{
    if (currentPage >= 0)
        markPage(currentPage);
    currentPage = pageID;
}

// --- OK and Cancel ---------------------------------------------------------

void DlgStationFilter::accept()
{
    // Cut before selectTextMv(-1) so that changes to the edit during closing no longer reach the
    // handler as if the user had typed them.
    disconnect(ui.leStringMV, &QLineEdit::textChanged, this,
               &DlgStationFilter::onMvStringFilterTextChanged);
    int changes = writeNames() + writeDates() + writeDomain();
    // Row -1 ends the selection in both meta-variable lists. This comes before writeMetaFilters(),
    // so that the filters are written with no row still being edited.
    selectNumericMv(-1);
    selectTextMv(-1);
    changes += writeMetaFilters() + writeRequiredVars();
    if (criteria && ui.invertCheckBox->isChecked() != invertAtOpen) {
        criteria->setInverting(ui.invertCheckBox->isChecked());
        ++changes;
    }
    // One refresh after all writes, so the flags are derived from the complete new criteria, and
    // none when nothing changed.
    if (criteria && changes > 0)
        criteria->updateActivityFlags();
    removeCruiseHighlight();
    // OK on page 3 gives 31 with changes and 30 without. reject() has the same form without the 1,
    // so the page can be read back as code / 10.
    done(10 * ui.tabWidget->currentIndex() + (changes > 0 ? 1 : 0));
}

void DlgStationFilter::reject()
{
    removeCruiseHighlight();
    done(10 * ui.tabWidget->currentIndex());
}
