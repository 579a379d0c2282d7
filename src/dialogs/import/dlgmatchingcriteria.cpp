/*
 * Lets the user choose the keys, tolerances and cruise aliases for matching stations, and the
 * tolerance formula for matching samples. The constructor builds both tabs, loads the stored
 * values through RStationFinder and the sample matcher, and connects the signals that keep the
 * controls consistent. While the dialog is open, edits stay in the controls and in m_aliases;
 * accept() alone writes them back. The collection and the matcher may each be null, and the
 * reading and writing that depend on them are adapted or skipped.
 */
#include "dlgmatchingcriteria.h"

#include "huxcollection.h"
#include "huxvariable.h"
#include "rsamplematcher.h"
#include "rstationfinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Lower limit of the three station tolerances; the spin box raises a smaller stored value, such as
// 0, to this one.
constexpr double SmallestTolerance = 0.0001;

QDoubleSpinBox *spinBox(QWidget *parent, double minimum, double maximum, double step,
                        const QString &suffix)
{
    auto *box = new QDoubleSpinBox(parent);
    // The decimals must be set before the range, because QDoubleSpinBox rounds its limits to the
    // current decimals: with the default of two, a minimum of 0.0001 would become 0.
    box->setDecimals(4);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

QPushButton *matchingPushButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Without this, a focused button would become the dialog's default, and Enter would press it
    // instead of OK.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The collection and the matcher are kept as plain pointers and used again in accept(), so they
// must outlive the dialog.
DlgMatchingCriteria::DlgMatchingCriteria(QWidget *parent, HUXCollection *collection,
                                         RSampleMatcher *sampleMatcher,
                                         const QStringList &cruiseLabels,
                                         const QString &primaryLabel)
    : RDialog(parent), m_collection(collection), m_sampleMatcher(sampleMatcher)
{
    resize(668, 538);
    setWindowTitle(tr("Matching Criteria"));
    m_ui.tabs = new QTabWidget(this);
    // The pages are created without a parent, and addTab hands them to the tab widget. The two
    // builders also fill m_ui, so no control may be touched before they have run.
    m_ui.tabs->addTab(buildStationTab(), tr("&Station Matching"));
    m_ui.tabs->addTab(buildSampleTab(), tr("S&ample Matching"));
    m_ui.tabs->setCurrentIndex(0);
    auto *help = matchingPushButton(tr("Help"), this);
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto *cancel = matchingPushButton(tr("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &DlgMatchingCriteria::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgMatchingCriteria::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_ui.tabs);
    layout->addLayout(buttons);

    // The label renders rich text, so the variable name is escaped: a "<" in it would otherwise be
    // read as the start of a tag.
    m_ui.sampleText->setText(
        tr("Matching of an import sample at a <b>%1</b> value Z is done by finding the target station "
           "sample closest to Z. This closest target sample is accepted if the Z difference is smaller "
           "than <b>tol (Z)</b>. Non-matching import samples are added to the target station if the "
           "<b>Add non-matching samples as new samples</b> box is checked.")
            .arg(primaryLabel.toHtmlEscaped()));

    // None of these locals has a value until readSettings fills it; the same call loads m_aliases.
    bool cruise, station, type, edmo, cdi, time, longitude, latitude;
    double timeTolerance, longitudeTolerance, latitudeTolerance;
    RStationFinder::readSettings(m_collection ? m_collection->settingsFilePath() : QString(), &cruise,
                                 &station, &type, &edmo, &cdi, &time, &timeTolerance, &longitude,
                                 &longitudeTolerance, &latitude, &latitudeTolerance, &m_aliases);
    m_ui.longitude->setChecked(longitude);
    m_ui.longitudeTolerance->setValue(longitudeTolerance);
    m_ui.latitude->setChecked(latitude);
    m_ui.latitudeTolerance->setValue(latitudeTolerance);
    m_ui.time->setChecked(time);
    m_ui.timeTolerance->setValue(timeTolerance);
    m_ui.station->setChecked(station);
    m_ui.type->setChecked(type);
    m_ui.cruise->setChecked(cruise);
    // A key the collection cannot compare is neither offered nor kept on.
    const bool hasEdmo = m_collection && m_collection->metaVariableByType(HUXVariable::METAEDMOCODE);
    const bool hasCdi = m_collection && m_collection->metaVariableByType(HUXVariable::METALOCALCDIID);
    m_ui.edmo->setChecked(edmo && hasEdmo);
    m_ui.edmo->setEnabled(hasEdmo);
    m_ui.cdi->setChecked(cdi && hasCdi);
    m_ui.cdi->setEnabled(hasCdi);

    if (m_sampleMatcher) {
        bool add;
        double lowerBound, offset, factor;
        m_sampleMatcher->settings(&add, &lowerBound, &offset, &factor);
        m_ui.addNonMatching->setChecked(add);
        m_ui.lowerBound->setValue(lowerBound);
        m_ui.offset->setValue(offset);
        m_ui.factor->setValue(factor);
    } else {
        // The page is fetched before removeTab, as index 1 is gone afterwards. removeTab does not
        // delete the page, so the sample controls in m_ui stay valid and sampleDefaults can still
        // be connected below.
        QWidget *sampleTab = m_ui.tabs->widget(1);
        m_ui.tabs->removeTab(1);
        sampleTab->hide();
    }

    setHelpButton(help, QStringLiteral("IDH_MatchingCriteria"));

    connect(m_ui.stationDefaults, &QPushButton::clicked, this, &DlgMatchingCriteria::dfltStationMatching);
    connect(m_ui.sampleDefaults, &QPushButton::clicked, this, &DlgMatchingCriteria::dfltSampleMatching);
    // Connected after the stored values are in place, so loading them does not run enableControls;
    // the call at the end of the constructor sets the first state.
    for (QCheckBox *box : {m_ui.cruise, m_ui.time, m_ui.latitude, m_ui.longitude})
        connect(box, &QCheckBox::stateChanged, this, &DlgMatchingCriteria::enableControls);

    // With no cruise labels the combo box stays empty and enableControls keeps the whole alias
    // group disabled, so its signals need no handler.
    if (!cruiseLabels.isEmpty()) {
        // Filled before the connection, so the first cruise shows no alias.
        m_ui.cruises->addItems(cruiseLabels);
        connect(m_ui.associate, &QPushButton::clicked, this, &DlgMatchingCriteria::associateCruise);
        connect(m_ui.cruises, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this](int) { cruiseChanged(m_ui.cruises->currentText()); });
    }
    enableControls();
}

QWidget *DlgMatchingCriteria::buildStationTab()
{
    auto *tab = new QWidget;
    auto *group = new QGroupBox(tab);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(tr("<b>Tolerances</b>"), group), 0, 0, 1, 2);
    m_ui.longitude = new QCheckBox(tr("Longitude"), group);
    m_ui.longitudeTolerance = spinBox(group, SmallestTolerance, 180.0, 0.05, QStringLiteral(" \u00b0"));
    m_ui.latitude = new QCheckBox(tr("Latitude"), group);
    m_ui.latitudeTolerance = spinBox(group, SmallestTolerance, 360.0, 0.05, QStringLiteral(" \u00b0"));
    m_ui.time = new QCheckBox(tr("Time"), group);
    m_ui.timeTolerance = spinBox(group, SmallestTolerance, 999999999.0, 0.5, tr(" days"));
    grid->addWidget(m_ui.longitude, 1, 0);
    grid->addWidget(m_ui.longitudeTolerance, 1, 1);
    grid->addWidget(m_ui.latitude, 2, 0);
    grid->addWidget(m_ui.latitudeTolerance, 2, 1);
    grid->addWidget(m_ui.time, 3, 0);
    grid->addWidget(m_ui.timeTolerance, 3, 1);
    grid->addWidget(new QLabel(tr("<b>Checks</b>"), group), 0, 2);
    m_ui.station = new QCheckBox(tr("Station label"), group);
    m_ui.type = new QCheckBox(tr("Station type"), group);
    m_ui.cruise = new QCheckBox(tr("Cruise label"), group);
    m_ui.edmo = new QCheckBox(tr("EDMO Code"), group);
    m_ui.cdi = new QCheckBox(tr("Local CDI Id"), group);
    int row = 1;
    for (QCheckBox *box : {m_ui.station, m_ui.type, m_ui.cruise, m_ui.edmo, m_ui.cdi})
        grid->addWidget(box, row++, 2);

    m_ui.aliasGroup = new QGroupBox(tr("Cruise Label Aliases"), tab);
    auto *aliasGrid = new QGridLayout(m_ui.aliasGroup);
    auto *aliasLabel = new QLabel(tr("S&ource file cruise label"), m_ui.aliasGroup);
    m_ui.alias = new QLineEdit(m_ui.aliasGroup);
    aliasLabel->setBuddy(m_ui.alias);
    auto *cruiseLabel = new QLabel(tr("&Target collection cruise label"), m_ui.aliasGroup);
    m_ui.cruises = new QComboBox(m_ui.aliasGroup);
    cruiseLabel->setBuddy(m_ui.cruises);
    m_ui.associate = matchingPushButton(tr("Associate"), m_ui.aliasGroup);
    aliasGrid->addWidget(aliasLabel, 0, 0);
    aliasGrid->addWidget(m_ui.alias, 1, 0);
    aliasGrid->addWidget(cruiseLabel, 0, 1);
    aliasGrid->addWidget(m_ui.cruises, 1, 1);
    aliasGrid->addWidget(m_ui.associate, 1, 2);

    m_ui.stationDefaults = matchingPushButton(tr("Default values"), tab);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(group);
    layout->addWidget(m_ui.aliasGroup);
    auto *row2 = new QHBoxLayout;
    row2->addStretch();
    row2->addWidget(m_ui.stationDefaults);
    layout->addLayout(row2);
    layout->addStretch();
    return tab;
}

QWidget *DlgMatchingCriteria::buildSampleTab()
{
    auto *tab = new QWidget;
    m_ui.sampleText = new QLabel(tab);
    m_ui.sampleText->setWordWrap(true);
    m_ui.sampleText->setTextFormat(Qt::RichText);
    m_ui.lowerBound = spinBox(tab, 0.0, 999999.99, 1.0, QString());
    m_ui.offset = spinBox(tab, 0.0, 999999.99, 1.0, QString());
    m_ui.factor = spinBox(tab, 0.0, 999999.99, 0.05, QString());
    // The row reads tol(Z) = max(lowerBound, offset + factor * Z). With 5, 2 and 0.05, Z = 20
    // gives max(5, 3) = 5 and Z = 100 gives max(5, 7) = 7: the lower bound governs small Z, the
    // linear term large Z.
    auto *formula = new QHBoxLayout;
    formula->addWidget(new QLabel(tr("tol ( Z ) = max ("), tab));
    formula->addWidget(m_ui.lowerBound);
    formula->addWidget(new QLabel(tr(" ,"), tab));
    formula->addWidget(m_ui.offset);
    formula->addWidget(new QLabel(tr(" +"), tab));
    formula->addWidget(m_ui.factor);
    formula->addWidget(new QLabel(tr(" *  Z )"), tab));
    m_ui.addNonMatching = new QCheckBox(tr("Add non-matching samples as new samples"), tab);
    m_ui.sampleDefaults = matchingPushButton(tr("Default values"), tab);
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(m_ui.sampleText);
    layout->addLayout(formula);
    layout->addWidget(m_ui.addNonMatching);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ui.sampleDefaults);
    layout->addLayout(row);
    layout->addStretch();
    return tab;
}

// A tolerance can be edited only while its key is checked. A disabled box keeps its value, and
// accept() still writes it.
void DlgMatchingCriteria::enableControls()
{
    m_ui.longitudeTolerance->setEnabled(m_ui.longitude->isChecked());
    m_ui.latitudeTolerance->setEnabled(m_ui.latitude->isChecked());
    m_ui.timeTolerance->setEnabled(m_ui.time->isChecked());
    // Aliases bear on the cruise label check alone and need at least one target cruise to point
    // to.
    m_ui.aliasGroup->setEnabled(m_ui.cruise->isChecked() && m_ui.cruises->count() > 0);
}

// A typed alias is mapped to the chosen target, replacing the target it had before. An empty alias
// field removes a mapping instead. Several aliases may share a target, and removal takes the first
// in key order: with "A" and "B" both mapped to "M1", "A" goes and "B" stays. That is also the
// entry cruiseChanged shows.
void DlgMatchingCriteria::associateCruise()
{
    const QString alias = m_ui.alias->text();
    const QString target = m_ui.cruises->currentText();
    if (!alias.isEmpty()) {
        m_aliases.insert(alias, target);
        return;
    }
    for (auto it = m_aliases.begin(); it != m_aliases.end(); ++it) {
        if (it.value() == target) {
            // Erasing invalidates the iterator, so the loop must not go on from here.
            m_aliases.erase(it);
            return;
        }
    }
}

// The map is keyed by alias, so finding the alias of a target means searching the values; the
// first match in key order is shown.
void DlgMatchingCriteria::cruiseChanged(const QString &cruise)
{
    for (auto it = m_aliases.cbegin(); it != m_aliases.cend(); ++it) {
        if (it.value() == cruise) {
            m_ui.alias->setText(it.key());
            return;
        }
    }
    // Otherwise the alias of the previous cruise would stay in the field, and Associate would move
    // it to this one.
    m_ui.alias->clear();
}

// The EDMO and CDI boxes keep their state, as they may be disabled for a collection without these
// keys.
void DlgMatchingCriteria::dfltStationMatching()
{
    for (QCheckBox *box : {m_ui.longitude, m_ui.latitude, m_ui.time, m_ui.station, m_ui.type, m_ui.cruise})
        box->setChecked(true);
    m_ui.longitudeTolerance->setValue(0.1);
    m_ui.latitudeTolerance->setValue(0.1);
    m_ui.timeTolerance->setValue(1.0);
    enableControls();
}

void DlgMatchingCriteria::dfltSampleMatching()
{
    // The values come from a default-constructed matcher, so they need no second copy here. The
    // dialog's own matcher stays unchanged until OK.
    const RSampleMatcher defaults;
    bool add;
    double lowerBound, offset, factor;
    defaults.settings(&add, &lowerBound, &offset, &factor);
    m_ui.addNonMatching->setChecked(add);
    m_ui.lowerBound->setValue(lowerBound);
    m_ui.offset->setValue(offset);
    m_ui.factor->setValue(factor);
}

void DlgMatchingCriteria::accept()
{
    // A disabled key box is unchecked: the collection has no such key.
    const bool edmo = m_ui.edmo->isEnabled() && m_ui.edmo->isChecked();
    const bool cdi = m_ui.cdi->isEnabled() && m_ui.cdi->isChecked();
    // The order of arguments is that of readSettings. Bools and doubles convert into each other
    // silently, so a swapped pair would still compile.
    if (m_collection)
        RStationFinder::writeSettings(m_collection->settingsFilePath(), m_ui.cruise->isChecked(),
                                      m_ui.station->isChecked(), m_ui.type->isChecked(), edmo, cdi,
                                      m_ui.time->isChecked(), m_ui.timeTolerance->value(),
                                      m_ui.longitude->isChecked(), m_ui.longitudeTolerance->value(),
                                      m_ui.latitude->isChecked(), m_ui.latitudeTolerance->value(),
                                      m_aliases);
    if (m_sampleMatcher)
        m_sampleMatcher->set(m_ui.addNonMatching->isChecked(), m_ui.lowerBound->value(),
                             m_ui.offset->value(), m_ui.factor->value());
    // Comes last, so that the settings file and the matcher are up to date when exec() returns to
    // the caller.
    RDialog::accept();
}
