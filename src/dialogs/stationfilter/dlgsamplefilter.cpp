#include "dlgsamplefilter.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdrvdvariable.h"
#include "risosurface.h"
#include "rview.h"
#include "textutils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double Open = 1e10;
const char *const PatternSeparator = " || ";

template <typename W> W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *buddyLabel(const QString &text, const char *name, QWidget *buddy)
{
    auto *label = named(new QLabel(text), name);
    label->setBuddy(buddy);
    return label;
}

QPushButton *button(const QString &text, const char *name, bool bold)
{
    auto *b = named(new QPushButton(text), name);
    b->setAutoDefault(false);
    if (bold) {
        QFont font = b->font();
        font.setBold(true);
        b->setFont(font);
    }
    return b;
}

double numberOr(const QLineEdit *edit, double fallback)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

QStringList patternsOf(const QString &text)
{
    return text.split(QLatin1String(PatternSeparator), Qt::SkipEmptyParts);
}

} // namespace

DlgSampleFilter::DlgSampleFilter(QWidget *parent, HUXSampleFilter *filter, RCollection *collection,
                                 RView *view, const QString &title, bool rangeTab, bool qualityTab)
    : RDialog(parent), filter(filter), collection(collection), view(view)
{
    setupForm();
    setWindowTitle(title);
    setHelpButton(buttonHelp, QStringLiteral("IDH_SmplSelCriteria"));
    connect(buttonOk, &QPushButton::clicked, this, &DlgSampleFilter::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgSampleFilter::reject);
    connect(relaxThisRange, &QPushButton::clicked, this, &DlgSampleFilter::relaxRange);
    connect(relaxAllRange, &QPushButton::clicked, this, &DlgSampleFilter::relaxRanges);
    connect(relaxQf, &QPushButton::clicked, this, &DlgSampleFilter::relaxQuality);
    connect(applyToAllQf, &QPushButton::clicked, this, &DlgSampleFilter::applyQFtoAll);

    collectVariables();
    backup = *filter;
    fillRangeCombo();
    if (rangeRow == -1 && !varIds.isEmpty()) {
        rangeRow = 0;
        cbVariables1->setCurrentIndex(0);
        showRangeRow();
    }
    fillQualityCombo();
    if (qualityRow == -1 && !varIds.isEmpty()) {
        qualityRow = 0;
        cbVariables2->setCurrentIndex(0);
        showQualityRow();
    }
    tabWidget->setTabEnabled(0, rangeTab);
    tabWidget->setTabEnabled(1, qualityTab);
    tabWidget->setCurrentIndex(qualityTab ? 1 : 0);
}

void DlgSampleFilter::setupForm()
{
    setObjectName(QStringLiteral("DlgSampleFilter"));
    setWindowTitle(QStringLiteral("Sample Filter"));
    resize(487, 518);
    auto *layout = new QVBoxLayout(this);
    tabWidget = named(new QTabWidget, "tabWidget");

    auto *rangePage = named(new QWidget, "SelCritSample");
    auto *rangeBox = named(new QGroupBox, "GroupBox6");
    auto *rangeGrid = new QGridLayout(rangeBox);
    cbVariables1 = named(new QComboBox, "cbVariables1");
    rangeLower = named(new QLineEdit, "rangeLower");
    rangeUpper = named(new QLineEdit, "rangeUpper");
    leWildcards = named(new QLineEdit, "leWildcards");
    label1 = buddyLabel(QStringLiteral("&Acceptable Range"), "label1", rangeLower);
    TextLabel15 = named(new QLabel(QStringLiteral("-")), "TextLabel15");
    TextLabel15->setAlignment(Qt::AlignCenter);
    tlWildcards = buddyLabel(QStringLiteral("Acceptable Wildcards"), "tlWildcards", leWildcards);
    relaxThisRange = button(QStringLiteral("Relax this range filter"), "relaxThisRange", false);
    relaxAllRange = button(QStringLiteral("Relax all range filters"), "relaxAllRange", true);
    rangeGrid->addWidget(buddyLabel(QStringLiteral("&Variable"), "label1_2", cbVariables1), 0, 0, 1, 3);
    rangeGrid->addWidget(cbVariables1, 1, 0, 1, 3);
    rangeGrid->addWidget(label1, 2, 0, 1, 3);
    rangeGrid->addWidget(rangeLower, 3, 0);
    rangeGrid->addWidget(TextLabel15, 3, 1);
    rangeGrid->addWidget(rangeUpper, 3, 2);
    rangeGrid->addWidget(tlWildcards, 4, 0, 1, 3);
    rangeGrid->addWidget(leWildcards, 5, 0, 1, 3);
    rangeGrid->setRowStretch(6, 1);
    rangeGrid->addWidget(relaxThisRange, 7, 0, 1, 3);
    rangeGrid->addWidget(relaxAllRange, 8, 0, 1, 3);
    (new QVBoxLayout(rangePage))->addWidget(rangeBox);
    tabWidget->addTab(rangePage, QStringLiteral("&Range"));

    auto *qualityPage = named(new QWidget, "SelCritQuality");
    auto *qualityBox = named(new QGroupBox, "GroupBox6_2");
    auto *qualityLayout = new QVBoxLayout(qualityBox);
    cbVariables2 = named(new QComboBox, "cbVariables2");
    qfList = named(new QListWidget, "qfList");
    qfList->setFont(QFont(QStringLiteral("MS Shell Dlg 2"), 8));
    qfList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    relaxQf = button(QStringLiteral("Relax this quality filter"), "relaxQf", false);
    applyToAllQf = button(QStringLiteral("Apply to all variables"), "applyToAllQf", true);
    qualityLayout->addWidget(buddyLabel(QStringLiteral("&Variable"), "label1_4", cbVariables2));
    qualityLayout->addWidget(cbVariables2);
    qualityLayout->addWidget(buddyLabel(QStringLiteral("&Acceptable Quality Flags"), "label1_3", qfList));
    qualityLayout->addWidget(qfList, 1);
    qualityLayout->addWidget(relaxQf);
    qualityLayout->addWidget(applyToAllQf);
    (new QVBoxLayout(qualityPage))->addWidget(qualityBox);
    tabWidget->addTab(qualityPage, QStringLiteral("&Quality"));
    layout->addWidget(tabWidget, 1);

    rangeVarLabel = named(new QLabel, "rangeVarLabel");
    qfVarLabel = named(new QLabel, "qfVarLabel");
    cbApplyAll = named(new QCheckBox(QStringLiteral(
                           "Apply these sample selection criteria globally in this view")),
                       "cbApplyAll");
    layout->addWidget(rangeVarLabel);
    layout->addWidget(qfVarLabel);
    layout->addWidget(cbApplyAll);
    auto *buttons = new QHBoxLayout;
    buttonHelp = button(QStringLiteral("Help"), "buttonHelp", false);
    buttonOk = named(new QPushButton(QStringLiteral("OK")), "buttonOk");
    buttonOk->setDefault(true);
    buttonCancel = button(QStringLiteral("Cancel"), "buttonCancel", false);
    buttons->addWidget(buttonHelp);
    buttons->addStretch(1);
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    tabWidget->setCurrentIndex(1);

    setTabOrder(tabWidget, cbVariables1);
    setTabOrder(cbVariables1, rangeLower);
    setTabOrder(rangeLower, rangeUpper);
    setTabOrder(rangeUpper, relaxThisRange);
    setTabOrder(relaxThisRange, relaxAllRange);
    setTabOrder(relaxAllRange, cbVariables2);
    setTabOrder(cbVariables2, qfList);
    setTabOrder(qfList, relaxQf);
    setTabOrder(relaxQf, applyToAllQf);
    setTabOrder(applyToAllQf, buttonOk);
    setTabOrder(buttonOk, buttonCancel);
    setTabOrder(buttonCancel, buttonHelp);
}

void DlgSampleFilter::collectVariables()
{
    varIds.clear();
    if (!collection)
        return;
    // Derived variables that need the whole profile cannot decide on one
    // sample.
    for (int id : collection->variableIds(true, true)) {
        const auto *derived = dynamic_cast<const RDrvdVariable *>(collection->variable(id));
        if (derived && !derived->isSampleWise())
            continue;
        if (collection->variable(id))
            varIds << id;
    }
}

HUXVariable *DlgSampleFilter::variableAt(int row) const
{
    return row >= 0 && row < varIds.size() && collection ? collection->variable(varIds[row])
                                                          : nullptr;
}

// --- Range page --------------------------------------------------------------

void DlgSampleFilter::fillRangeCombo()
{
    disconnect(cbVariables1, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &DlgSampleFilter::newRVar);
    cbVariables1->clear();
    leWildcards->clear();
    rangeLower->clear();
    rangeUpper->clear();
    relaxThisRange->setEnabled(false);
    relaxAllRange->setEnabled(false);
    int marked = 0;
    for (int row = 0; row < varIds.size(); ++row) {
        const int id = varIds[row];
        const bool mark = filter->hasRangeFilter(id) || filter->hasWildcardFilter(id);
        marked += mark ? 1 : 0;
        if (mark && rangeRow == -1)
            rangeRow = row;
        cbVariables1->addItem(textCodesToUnicode((mark ? QStringLiteral("* ") : QStringLiteral("  "))
                                                 + variableAt(row)->displayLabel(false, true)));
    }
    rangeVarLabel->setText(
        countOfTotalText(marked, varIds.size(), QStringLiteral("variables range filtering")));
    connect(cbVariables1, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgSampleFilter::newRVar);
    if (rangeRow != -1) {
        const QSignalBlocker block(cbVariables1);
        cbVariables1->setCurrentIndex(rangeRow);
        showRangeRow();
    }
}

void DlgSampleFilter::showRangeRow()
{
    const HUXVariable *v = variableAt(rangeRow);
    if (!v)
        return;
    const int id = varIds[rangeRow];
    const bool numeric = v->isNumeric();
    if (numeric) {
        const int decimals = std::clamp(v->significantDigits(0), 0, 17);
        const HUXSampleFilter::Range range = filter->valueRange(id);
        rangeLower->setText(range.first > -Open ? QString::number(range.first, 'f', decimals)
                                                : QString());
        rangeUpper->setText(range.second < Open ? QString::number(range.second, 'f', decimals)
                                                : QString());
    } else {
        leWildcards->setText(filter->wildcards(id).join(QLatin1String(PatternSeparator)));
    }
    for (QWidget *w : std::initializer_list<QWidget *>{label1, TextLabel15, rangeLower, rangeUpper})
        w->setVisible(numeric);
    tlWildcards->setVisible(!numeric);
    leWildcards->setVisible(!numeric);
    relaxThisRange->setEnabled(true);
    relaxAllRange->setEnabled(true);
}

void DlgSampleFilter::storeRangeRow()
{
    const HUXVariable *v = variableAt(rangeRow);
    if (!v)
        return;
    const int id = varIds[rangeRow];
    const bool stored = v->isNumeric()
                            ? filter->setValueRange(id, numberOr(rangeLower, -Open),
                                                    numberOr(rangeUpper, Open))
                            : filter->setWildcards(id, patternsOf(leWildcards->text()));
    changed = stored || changed;
    if (stored) {
        // The marks and the count follow at once.
        const int shown = rangeRow;
        fillRangeCombo();
        rangeRow = shown;
    }
}

void DlgSampleFilter::newRVar(int i)
{
    if (i == rangeRow)
        return;
    if (rangeRow != -1)
        storeRangeRow();
    rangeRow = i;
    {
        const QSignalBlocker block(cbVariables1);
        cbVariables1->setCurrentIndex(i);
    }
    showRangeRow();
}

void DlgSampleFilter::relaxRange()
{
    const int row = cbVariables1->currentIndex();
    const HUXVariable *v = variableAt(row);
    if (!v)
        return;
    const int id = varIds[row];
    const bool relaxed = v->isNumeric() ? filter->setValueRange(id, -Open, Open)
                                        : filter->setWildcards(id, QStringList());
    if (relaxed) {
        changed = true;
        fillRangeCombo();
    }
    showRangeRow();
}

void DlgSampleFilter::relaxRanges()
{
    bool any = false;
    for (int row = 0; row < varIds.size(); ++row) {
        const HUXVariable *v = variableAt(row);
        any = (v->isNumeric() ? filter->setValueRange(varIds[row], -Open, Open)
                              : filter->setWildcards(varIds[row], QStringList()))
              || any;
    }
    if (any) {
        changed = true;
        fillRangeCombo();
    }
    showRangeRow();
}

// --- Quality page ------------------------------------------------------------

void DlgSampleFilter::fillQualityCombo()
{
    disconnect(cbVariables2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
               &DlgSampleFilter::newQVar);
    cbVariables2->clear();
    qfList->clear();
    relaxQf->setEnabled(false);
    applyToAllQf->setEnabled(false);
    int marked = 0;
    for (int row = 0; row < varIds.size(); ++row) {
        const bool mark = filter->hasQualityFilter(varIds[row]);
        marked += mark ? 1 : 0;
        if (mark && qualityRow == -1)
            qualityRow = row;
        cbVariables2->addItem(textCodesToUnicode((mark ? QStringLiteral("* ") : QStringLiteral("  "))
                                                 + variableAt(row)->displayLabel(false, true)));
    }
    qfVarLabel->setText(
        countOfTotalText(marked, varIds.size(), QStringLiteral("variables quality filtering")));
    connect(cbVariables2, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgSampleFilter::newQVar);
    if (qualityRow != -1) {
        const QSignalBlocker block(cbVariables2);
        cbVariables2->setCurrentIndex(qualityRow);
        showQualityRow();
    }
}

void DlgSampleFilter::showQualityRow()
{
    qfList->clear();
    const HUXVariable *v = variableAt(qualityRow);
    const HUXQualityFlagSet *scheme = v ? v->qualityFlagSet() : nullptr;
    if (!scheme)
        return;
    const QBitArray accepted = filter->acceptedFlags(varIds[qualityRow]);
    for (int i = 0; i < scheme->flagCount(); ++i) {
        const char code = scheme->flagCode(i);
        qfList->addItem(QStringLiteral("%1: %2").arg(QLatin1Char(code)).arg(scheme->flagTextAt(i)));
        const int bit = static_cast<unsigned char>(code);
        qfList->item(i)->setSelected(bit < accepted.size() && accepted.testBit(bit));
    }
    relaxQf->setEnabled(true);
    applyToAllQf->setEnabled(true);
}

QBitArray DlgSampleFilter::listedFlags() const
{
    QBitArray bits = HUXSampleFilter::allFlags();
    const HUXVariable *v = variableAt(qualityRow);
    const HUXQualityFlagSet *scheme = v ? v->qualityFlagSet() : nullptr;
    if (!scheme)
        return bits;
    for (int i = 0; i < scheme->flagCount() && i < qfList->count(); ++i) {
        const int bit = static_cast<unsigned char>(scheme->flagCode(i));
        if (bit < bits.size())
            bits.setBit(bit, qfList->item(i)->isSelected());
    }
    return bits;
}

void DlgSampleFilter::storeQualityRow()
{
    if (!variableAt(qualityRow))
        return;
    const bool stored = filter->setAcceptedFlags(varIds[qualityRow], listedFlags());
    changed = stored || changed;
    if (stored) {
        const int shown = qualityRow;
        fillQualityCombo();
        qualityRow = shown;
    }
}

void DlgSampleFilter::newQVar(int i)
{
    if (i == qualityRow)
        return;
    if (qualityRow != -1)
        storeQualityRow();
    qualityRow = i;
    {
        const QSignalBlocker block(cbVariables2);
        cbVariables2->setCurrentIndex(i);
    }
    showQualityRow();
}

void DlgSampleFilter::relaxQuality()
{
    if (!variableAt(qualityRow))
        return;
    if (filter->setAcceptedFlags(varIds[qualityRow], HUXSampleFilter::allFlags())) {
        changed = true;
        fillQualityCombo();
    }
    showQualityRow();
}

void DlgSampleFilter::applyQFtoAll()
{
    const HUXVariable *shown = variableAt(qualityRow);
    if (!shown)
        return;
    const QBitArray bits = listedFlags();
    const bool all = bits == HUXSampleFilter::allFlags();
    const HUXQualityFlagSet *scheme = shown->qualityFlagSet();
    int count = 0;
    for (int row = 0; row < varIds.size(); ++row) {
        const HUXQualityFlagSet *other = variableAt(row)->qualityFlagSet();
        if (!all && (!scheme || !other || !(*other == *scheme)))
            continue;
        count += filter->setAcceptedFlags(varIds[row], bits) ? 1 : 0;
    }
    if (count > 0) {
        changed = true;
        fillQualityCombo();
    }
    showQualityRow();
}

// --- OK and Cancel -----------------------------------------------------------

void DlgSampleFilter::accept()
{
    if (qualityRow != -1)
        storeQualityRow();
    if (rangeRow != -1)
        storeRangeRow();
    if (cbApplyAll->isChecked() && view) {
        if (RIsoSurface *iso = view->isoSurface())
            changed = iso->setSampleFilter(*filter) != 0 || changed;
        for (int n = 1; n <= view->dataWindowCount(); ++n)
            if (RDataWindow *w = view->dataWindow(n))
                changed = w->setSampleFilter(*filter) != 0 || changed;
    }
    if (changed)
        QDialog::accept();
    else
        QDialog::reject();
}

void DlgSampleFilter::reject()
{
    *filter = backup;
    QDialog::reject();
}
