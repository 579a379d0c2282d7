/*
 * Finds a station by cruise, label and type, and marks the cruise on the map while the user
 * browses. The constructor offers the cruises from the collection's inventory and presets the
 * fields from the station id passed in. Each cruise change runs through highlightCruise, which
 * composes the canvas again and marks that cruise alone. Find searches the chosen cruise's index
 * range for the first station that fits; both ways of closing call highlightCruise with an empty
 * name to take the marks off.
 */
#include "dlgstatnameselect.h"

#include "huxcruiseinfo.h"
#include "huxerror.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rstationfilter.h"
#include "rview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Role numbers handed to the station's text functions: the first gives the cruise, the second the
// station label.
constexpr int CruiseRole = 0;
constexpr int LabelRole = 1;

} // namespace

DlgStatNameSelect::DlgStatNameSelect(QWidget *parent, RCollection *collection, RMapWindow *map,
                                     RStationFilter *criteria, int *stationId)
    : RDialog(parent), m_collection(collection), m_criteria(criteria), m_map(map),
      m_stationId(stationId)
{
    buildForm();
    setHelpButton(buttonHelp, QStringLiteral("IDH_StatNameSelect"));
    buttonFind->setDefault(true);

    // Without a valid inventory m_cruises isn't filled here and no cruise is listed.
    RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
    if (inventory && inventory->isValid()) {
        m_cruises = inventory->cruiseMap();
        // The selection flags that the loop below asks for are made here if the inventory has none
        // yet.
        if (m_criteria && !inventory->cruiseFilterFlags())
            inventory->applyStationFilter(m_criteria, true, true);
        if (m_cruises) {
            // Without criteria every cruise is offered.
            for (auto it = m_cruises->cbegin(); it != m_cruises->cend(); ++it) {
                if (!m_criteria || inventory->isCruiseSelected(it.key()))
                    cboxCruises->addItem(it.key());
            }
        }
    }
    RStation *station = m_collection ? m_collection->workingStation() : nullptr;
    // A negative id means that there is no station to start from; the fields then aren't preset.
    if (station && *m_stationId >= 0 && station->readHeader(*m_stationId) == HUX::NoErr) {
        const QString cruise = station->roleValueText(CruiseRole, nullptr, -1);
        // If the station's cruise isn't among those offered, findText gives -1 and the combo shows
        // no selection.
        cboxCruises->setCurrentIndex(cboxCruises->findText(cruise, Qt::MatchExactly
                                                                       | Qt::MatchCaseSensitive));
        cboxStatLabel->addItem(station->roleValueText(LabelRole, nullptr, -1));
        // The type code is what Find compares: a station whose type is none
        // of B, C and X is found with the empty code it shows here.
        cboxTypes->addItem(station->typeCode());
        if (m_cruises)
            highlightCruise(cruise);
    }
    // Connected only now, so that filling and presetting the combo doesn't redraw the canvas each
    // time; the starting cruise was marked directly above. The first signal follows the pointer
    // through the open list, the second reports the actual choice.
    connect(cboxCruises, &QComboBox::textHighlighted, this,
            &DlgStatNameSelect::processCruiseChange);
    connect(cboxCruises, &QComboBox::currentTextChanged, this,
            &DlgStatNameSelect::processCruiseChange);
}

void DlgStatNameSelect::buildForm()
{
    setObjectName(QStringLiteral("DlgStatNameSelect"));
    setWindowTitle(QStringLiteral("Select Station by Name"));
    resize(387, 156);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->setSpacing(6);
    auto *grid = new QGridLayout;
    // Adds one labelled combo per grid row. Label and type are editable because their lists hold
    // at most the starting station's texts, while the cruise can only be chosen from its list.
    const auto row = [&](int r, const char *text, const char *name, bool editable) {
        auto *label = new QLabel(QLatin1String(text), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        combo->setEditable(editable);
        label->setBuddy(combo);
        grid->addWidget(label, r, 0);
        grid->addWidget(combo, r, 1);
        return combo;
    };
    cboxCruises = row(0, "&Cruise label:", "cboxCruises", false);
    cboxStatLabel = row(1, "&Station label:", "cboxStatLabel", true);
    cboxTypes = row(2, "&Type:", "cboxTypes", true);
    cboxTypes->setMaxVisibleItems(5);
    cboxTypes->setMaxCount(100);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttonHelp = new QPushButton(QStringLiteral("Help"), this);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonHelp->setAutoDefault(false);
    buttonFind = new QPushButton(QStringLiteral("Find"), this);
    buttonFind->setObjectName(QStringLiteral("buttonFind"));
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(false);
    buttons->addWidget(buttonHelp);
    buttons->addStretch();
    buttons->addWidget(buttonFind);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    connect(buttonFind, &QPushButton::clicked, this, &DlgStatNameSelect::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgStatNameSelect::reject);
}

// Shows the marks of one cruise in place of earlier ones. An empty or unknown name marks nothing,
// which is how accept and reject clear the map.
void DlgStatNameSelect::highlightCruise(const QString &cruiseName)
{
    // A canvas can only come from m_map, so past the check below m_map is known to be set.
    RView *view = m_map ? m_map->view() : nullptr;
    RCanvas *canvas = view ? view->canvas() : nullptr;
    if (!canvas || !canvas->painter())
        return;
    // The map's saved picture does not cover earlier marks: the canvas is
    // composed again before the next cruise is marked.
    view->composeCanvas(-1);
    const HUXCruiseInfo *cruise =
        m_cruises && !cruiseName.isEmpty() ? m_cruises->value(cruiseName, nullptr) : nullptr;
    if (cruise)
        m_map->highlightStations(canvas->painter(), cruiseName, cruise);
    canvas->update();
}

void DlgStatNameSelect::processCruiseChange(const QString &cruiseName)
{
    if (m_cruises)
        highlightCruise(cruiseName);
}

// Writes the id and closes only when a station was found. Otherwise it warns, leaves the opener's
// id alone and keeps the dialog open for another try.
void DlgStatNameSelect::accept()
{
    const QString cruise = cboxCruises->currentText();
    const QString label = cboxStatLabel->currentText();
    const QString type = cboxTypes->currentText();
    const HUXCruiseInfo *info = m_cruises ? m_cruises->value(cruise, nullptr) : nullptr;
    RStation *station = m_collection ? m_collection->workingStation() : nullptr;
    int found = -1;
    if (info && station) {
        // Both ends of the range belong to it, and the first match wins. The range alone doesn't
        // settle the cruise: the cruise text is compared for each candidate too.
        for (int i = info->firstStationIndex(); i <= info->lastStationIndex(); ++i) {
            if (station->readHeader(i) != HUX::NoErr)
                continue;
            // The label first: it tells the stations of a cruise apart, so
            // that most stations cost one text.
            if (!station->roleTextIs(LabelRole, label, Qt::CaseInsensitive)
                || station->typeCode().compare(type, Qt::CaseInsensitive) != 0
                || !station->roleTextIs(CruiseRole, cruise, Qt::CaseInsensitive))
                continue;
            // Checked last, so that only stations matching all three texts are put to the filter.
            if (m_criteria && !m_criteria->acceptsStation(i, true, nullptr))
                continue;
            found = i;
            break;
        }
    }
    if (found < 0) {
        // The message is rich text, so the typed words are escaped to keep a < from being read as
        // markup. Passing all three to one arg call keeps a %2 inside a label from being replaced
        // in turn.
        QMessageBox::warning(this, QStringLiteral("Invalid Station"),
                             QStringLiteral("Station <b>%1 %2 (%3)</b><br>not found or not valid.")
                                 .arg(cruise.toHtmlEscaped(), label.toHtmlEscaped(),
                                      type.toHtmlEscaped()));
        return;
    }
    *m_stationId = found;
    highlightCruise(QString());
    RDialog::accept();
}

// Cancel leaves the opener's id as it was but must still take the cruise marks off the canvas.
void DlgStatNameSelect::reject()
{
    highlightCruise(QString());
    RDialog::reject();
}
