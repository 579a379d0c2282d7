/*
 * Edits the criteria for matching duplicate stations, passing them between settings file, opener's
 * variables and widgets. The constructor loads stored values into the opener's variables and shows
 * them from there; accept takes the reverse path. Each list widget has a parallel list of variable
 * ids, which is how selected rows become ids again. Without a collection there are no settings and
 * no list rows, and only the opener's values are used.
 */
#include "dlgduplicatetol.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rsettingsfile.h"
#include "textutils.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

const char *const DlgDuplicateTol::SettingsGroup = "Duplicate Station Matching";

namespace {

// These names are the storage format: after renaming one, values already saved under the old name
// are no longer found.
const char *const LongitudeKey = "LongitudeTolerance";
const char *const LatitudeKey = "LatitudeTolerance";
const char *const TimeKey = "TimeTolerance";
const char *const ChecksKey = "Test Metavar IDs";
const char *const OutputKey = "Output Metavar IDs";

// Fallbacks for settings without a stored value, in the units the boxes show: degrees for the
// first two, hours for the time.
constexpr double DefaultLonTolerance = 0.001;
constexpr double DefaultLatTolerance = 0.001;
constexpr double DefaultTimeTolerance = 1.0;

// Writes the form parseIdList reads: {3, 17} becomes "3,17". An empty list becomes an empty text,
// which reads back as {0} and not as an empty list.
QString joinedIds(const QList<int> &ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

QDoubleSpinBox *toleranceBox(QWidget *parent, const char *name, double maximum, double step,
                             const QString &suffix)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0.0, maximum);
    // A value set later is rounded to four decimals and limited to the range, so 0.00126 shows,
    // and is read back, as 0.0013.
    box->setDecimals(4);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

void setCountText(QLabel *label, const QListWidget *list, const QString &noun)
{
    label->setText(countOfTotalText(list->selectedItems().size(), list->count(), noun));
}

} // namespace

// Splitting keeps empty parts and toInt gives 0 on failure, so "4,,x" yields {4, 0, 0}. An empty
// text still splits into one empty part.
QList<int> DlgDuplicateTol::parseIdList(const QString &text)
{
    // Every part counts, an empty or unreadable one as id 0: an empty
    // stored list preselects the meta variable with id 0.
    QList<int> ids;
    for (const QString &part : text.split(QLatin1Char(',')))
        ids << part.trimmed().toInt();
    return ids;
}

// The steps depend on each other: the widgets are built, the opener's values loaded, and only then
// are boxes and lists filled from those values.
DlgDuplicateTol::DlgDuplicateTol(QWidget *parent, RCollection *collection, QList<int> *checks,
                                 QList<int> *outputs, double *timeTolerance,
                                 double *lonTolerance, double *latTolerance)
    : RDialog(parent), m_collection(collection), m_checks(checks), m_outputs(outputs),
      m_time(timeTolerance), m_lon(lonTolerance), m_lat(latTolerance)
{
    buildForm();
    // Stored tolerances replace the opener's values, while stored ids are appended to whatever the
    // opener's lists already hold. As this happens before the dialog is shown, the loaded values
    // stay with the opener even after Cancel.
    if (m_collection) {
        RSettingsFile settings(m_collection->settingsFilePath(), nullptr,
                               QLatin1String(SettingsGroup));
        *m_lon = settings.doubleValue(QLatin1String(LongitudeKey), DefaultLonTolerance);
        *m_lat = settings.doubleValue(QLatin1String(LatitudeKey), DefaultLatTolerance);
        *m_time = settings.doubleValue(QLatin1String(TimeKey), DefaultTimeTolerance);
        *m_checks += parseIdList(settings.stringValue(QLatin1String(ChecksKey)));
        *m_outputs += parseIdList(settings.stringValue(QLatin1String(OutputKey)));
    }
    sbLon->setValue(*m_lon);
    sbLat->setValue(*m_lat);
    sbTime->setValue(*m_time);

    QList<HUXVariable *> checked;
    if (m_collection) {
        for (HUXVariable *v : m_collection->metaVariables()) {
            // Position and time are matched by the tolerances.
            const int kind = v->varType();
            // This is a range test on the type codes, so every code from METALONGITUDE to
            // METASECOND is left out. Renumbering the codes or adding one in between changes which
            // variables are offered.
            if (kind < HUXVariable::METALONGITUDE || kind > HUXVariable::METASECOND)
                checked << v;
        }
    }
    // An id without a matching row selects nothing. Since accept rebuilds the lists from the rows,
    // such an id is gone after OK.
    fillList(lwMetaVars, checked, *m_checks, &m_checkRowIds);
    fillList(lwMetaVarsOut, m_collection ? m_collection->extraMetaVariables() : QList<HUXVariable *>(),
             *m_outputs, &m_outputRowIds);
    // The lists were filled before the signals are connected, so the count texts need this first
    // update by hand.
    checksSelectionChanged();
    outputSelectionChanged();
    connect(lwMetaVars, &QListWidget::itemSelectionChanged, this,
            &DlgDuplicateTol::checksSelectionChanged);
    connect(lwMetaVarsOut, &QListWidget::itemSelectionChanged, this,
            &DlgDuplicateTol::outputSelectionChanged);
}

// Creates and arranges the widgets only; the lists and count texts stay empty until the
// constructor fills them.
void DlgDuplicateTol::buildForm()
{
    setObjectName(QStringLiteral("DlgDuplicateTol"));
    setWindowTitle(tr("Duplicate Station Checks"));
    resize(607, 593);

    gbChecks = new QGroupBox(tr("Checks"), this);
    gbChecks->setObjectName(QStringLiteral("gbChecks"));
    label = new QLabel(tr("Two stations are considered duplicates if station position and time "
                          "agree within the specified tolerances and if the values of other "
                          "selected meta variables agree."),
                       gbChecks);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    tlTolerances = new QLabel(tr("Tolerances"), gbChecks);
    tlTolerances->setObjectName(QStringLiteral("tlTolerances"));
    sbLon = toleranceBox(gbChecks, "sbLon", 180.0, 0.001, QStringLiteral(" \u00b0"));
    sbLat = toleranceBox(gbChecks, "sbLat", 360.0, 0.001, QStringLiteral(" \u00b0"));
    sbTime = toleranceBox(gbChecks, "sbTime", 999999999.0, 1.0, tr(" hours"));
    tlLon = new QLabel(tr("L&ongitude"), gbChecks);
    tlLon->setObjectName(QStringLiteral("tlLon"));
    tlLon->setBuddy(sbLon);
    tlLat = new QLabel(tr("L&atitude"), gbChecks);
    tlLat->setObjectName(QStringLiteral("tlLat"));
    tlLat->setBuddy(sbLat);
    tlTime = new QLabel(tr("&Time"), gbChecks);
    tlTime->setObjectName(QStringLiteral("tlTime"));
    tlTime->setBuddy(sbTime);
    lwMetaVars = new QListWidget(gbChecks);
    lwMetaVars->setObjectName(QStringLiteral("lwMetaVars"));
    // Preselecting several rows in fillList needs a mode that allows more than one; with single
    // selection each newly selected row would replace the last.
    lwMetaVars->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tlChecksMsg = new QLabel(gbChecks);
    tlChecksMsg->setObjectName(QStringLiteral("tlChecksMsg"));

    auto *tolerances = new QGridLayout;
    tolerances->addWidget(tlTolerances, 0, 1);
    tolerances->addWidget(tlLon, 1, 0);
    tolerances->addWidget(sbLon, 1, 1);
    tolerances->addWidget(tlLat, 2, 0);
    tolerances->addWidget(sbLat, 2, 1);
    tolerances->addWidget(tlTime, 3, 0);
    tolerances->addWidget(sbTime, 3, 1);
    tolerances->setColumnStretch(2, 1);
    auto *checks = new QVBoxLayout(gbChecks);
    checks->addWidget(label);
    checks->addLayout(tolerances);
    // The stretch gives the list the spare height of the group, so the texts and tolerance boxes
    // keep their size.
    checks->addWidget(lwMetaVars, 1);
    checks->addWidget(tlChecksMsg);

    gbOutput = new QGroupBox(tr("Output"), this);
    gbOutput->setObjectName(QStringLiteral("gbOutput"));
    tlOut = new QLabel(tr("Select meta variables to be included in the output file."), gbOutput);
    tlOut->setObjectName(QStringLiteral("tlOut"));
    tlOut->setWordWrap(true);
    lwMetaVarsOut = new QListWidget(gbOutput);
    lwMetaVarsOut->setObjectName(QStringLiteral("lwMetaVarsOut"));
    lwMetaVarsOut->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tlOutputMsg = new QLabel(gbOutput);
    tlOutputMsg->setObjectName(QStringLiteral("tlOutputMsg"));
    auto *output = new QVBoxLayout(gbOutput);
    output->addWidget(tlOut);
    output->addWidget(lwMetaVarsOut, 1);
    output->addWidget(tlOutputMsg);

    PBOK = new QPushButton(tr("OK"), this);
    PBOK->setObjectName(QStringLiteral("PBOK"));
    PBOK->setDefault(true);
    PBCancel = new QPushButton(tr("Cancel"), this);
    PBCancel->setObjectName(QStringLiteral("PBCancel"));
    // Keeps Enter on OK even when Cancel has the focus.
    PBCancel->setAutoDefault(false);
    connect(PBOK, &QPushButton::clicked, this, &DlgDuplicateTol::accept);
    connect(PBCancel, &QPushButton::clicked, this, &DlgDuplicateTol::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PBOK);
    buttons->addWidget(PBCancel);

    // The lists share the height the dialog has, the check list the larger
    // part, whatever rows they hold.
    for (QListWidget *list : {lwMetaVars, lwMetaVarsOut})
        list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto *layout = new QVBoxLayout(this);
    // The factors 3 and 2 give this group about three fifths of the height left above the button
    // row.
    layout->addWidget(gbChecks, 3);
    layout->addWidget(gbOutput, 2);
    layout->addLayout(buttons);
}

// Row number and position in rowIds must stay equal, so both are cleared together and grow
// together. Sorting the widget or inserting rows elsewhere would attach the wrong ids to the rows.
void DlgDuplicateTol::fillList(QListWidget *list, const QList<HUXVariable *> &vars,
                               const QList<int> &selected, QList<int> *rowIds)
{
    list->clear();
    rowIds->clear();
    QListWidgetItem *first = nullptr;
    for (HUXVariable *v : vars) {
        // Passing the list appends the item and makes the list its owner; setSelected below works
        // only on an item that is already in a list.
        auto *item = new QListWidgetItem(textCodesToUnicode(v->displayLabel(false, false)), list);
        rowIds->append(v->id());
        if (selected.contains(v->id())) {
            item->setSelected(true);
            if (!first)
                first = item;
        }
    }
    // Brings the topmost preselected row into view, which may lie far down a long list.
    if (first)
        list->scrollToItem(first);
}

void DlgDuplicateTol::checksSelectionChanged()
{
    setCountText(tlChecksMsg, lwMetaVars, tr("additional meta variable(s) used for checks"));
}

void DlgDuplicateTol::outputSelectionChanged()
{
    setCountText(tlOutputMsg, lwMetaVarsOut,
                 tr("additional meta variable(s) included in output file"));
}

// Fills the opener's variables first and then saves those same values, so the caller and the
// settings file agree after OK.
void DlgDuplicateTol::accept()
{
    *m_lon = sbLon->value();
    *m_lat = sbLat->value();
    *m_time = sbTime->value();
    // Walks the rows from the top, so the ids come out in row order whatever order they were
    // clicked in. With row ids {5, 8, 13} and rows 0 and 2 selected, the result is {5, 13}.
    const auto selectedIds = [](const QListWidget *list, const QList<int> &rowIds) {
        QList<int> ids;
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->isSelected())
                ids << rowIds.value(row);
        }
        return ids;
    };
    *m_checks = selectedIds(lwMetaVars, m_checkRowIds);
    *m_outputs = selectedIds(lwMetaVarsOut, m_outputRowIds);
    if (m_collection) {
        RSettingsFile settings(m_collection->settingsFilePath(), nullptr,
                               QLatin1String(SettingsGroup));
        settings.setDoubleValue(QLatin1String(LongitudeKey), *m_lon);
        settings.setDoubleValue(QLatin1String(LatitudeKey), *m_lat);
        settings.setDoubleValue(QLatin1String(TimeKey), *m_time);
        // The ids replace the stored text as a whole, so deselected variables do not come back the
        // next time.
        settings.setValue(QLatin1String(ChecksKey), joinedIds(*m_checks));
        settings.setValue(QLatin1String(OutputKey), joinedIds(*m_outputs));
    }
    RDialog::accept();
}
