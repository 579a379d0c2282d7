/*
 * Lets the user pick a variable and proposes start, step, interval width and frame count for
 * animating over its values. A click in the list runs processLBClick, which writes the proposal
 * straight into the opener's variables, and showValues then copies them into the fields. The
 * coordinates button repeats only that copy, so it discards edits made since the last click.
 * accept parses the fields and overwrites the proposal, or rejects and leaves it standing. List
 * rows and m_variableIds run in parallel, which is how a row becomes a variable id.
 */
#include "dlganimrange.h"

#include "animationcoordinates.h"
#include "animationformparts.h"
#include "huxvariable.h"
#include "rcollection.h"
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
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Start values for a range search, low end high and high end low; a low end still equal to this
// afterwards means no range was found.
constexpr double NoRange = 1e10;
// A start equal to this makes showValues leave start, step and width empty.
constexpr double AnimRangeNoStart = -1e10;
constexpr int AnimRangeDefaultFrames = 100;

QString animRangeNumber(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

// The opener's pointers are kept and written during construction already, so they must be valid
// and outlive the dialog. The incoming variable id selects the first row; the incoming frame count
// is replaced.
DlgAnimRange::DlgAnimRange(QWidget *parent, RCollection *collection, int *variableId,
                           int *frames, double *start, double *step, double *width,
                           int *intervalType, bool *adjustZRange, bool *adjustZColorMapping)
    : RDialog(parent), m_collection(collection), m_variableId(variableId), m_start(start),
      m_step(step), m_width(width), m_frames(frames), m_intervalType(intervalType),
      m_adjustZRange(adjustZRange), m_adjustZColorMapping(adjustZColorMapping)
{
    buildForm();
    connect(coordinatesButton, &QPushButton::clicked, this, &DlgAnimRange::processAvailCoords);
    connect(varLB, &QListWidget::clicked, this, &DlgAnimRange::processLBClick);
    connect(typeCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgAnimRange::processTypeChange);

    varLB->clear();
    if (m_collection) {
        const QList<int> ids = m_collection->variableIds(true, true);
        // The smaller of the two counts bounds the loop, so ids beyond the collection's total are
        // not listed.
        const int n = std::min(int(ids.size()), m_collection->totalVariableCount());
        for (int k = 0; k < n; ++k) {
            const HUXVariable *v = m_collection->variable(ids[k]);
            m_variableIds << ids[k];
            // A variable that is not found still gets an empty row; skipping it would shift the
            // later rows against m_variableIds.
            varLB->addItem(v ? textCodesToUnicode(v->displayLabel(false, false)) : QString());
        }
    }
    // An id that is not in the list gives -1. No row is selected then, and processLBClick returns
    // before it touches the opener's values.
    const int row = m_variableIds.indexOf(*m_variableId);
    if (row >= 0)
        varLB->setCurrentRow(row);
    *m_frames = AnimRangeDefaultFrames;
    // Must precede processLBClick, which takes the number of frames from this box and divides by
    // it.
    spinBox1->setValue(AnimRangeDefaultFrames);
    // No variable chosen yet: nothing to take coordinates from.
    coordinatesButton->setEnabled(false);
    // Selecting a row in code does not emit clicked, so the first proposal has to be requested
    // directly.
    processLBClick();
    typeCB->clear();
    // The order matters: accept stores the index plus 1, so Fixed Width is 1, Fixed Start 2 and
    // Fixed End 3.
    typeCB->addItems({QStringLiteral("Fixed Width"), QStringLiteral("Fixed Start"),
                      QStringLiteral("Fixed End")});
    typeCB->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits nothing when the index is already 0.
    processTypeChange(0);
}

void DlgAnimRange::buildForm()
{
    setObjectName(QStringLiteral("DlgAnimRange"));
    setWindowTitle(QStringLiteral("Animation - Range"));
    resize(580, 371);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto *top = new QHBoxLayout;
    auto *variables = new QGroupBox(QStringLiteral("Range Variable"), this);
    variables->setObjectName(QStringLiteral("GroupBox6"));
    auto *variablesLayout = new QVBoxLayout(variables);
    varLB = new QListWidget(variables);
    varLB->setObjectName(QStringLiteral("varLB"));
    QFont font = varLB->font();
    font.setPointSize(8);
    varLB->setFont(font);
    variablesLayout->addWidget(varLB);
    top->addWidget(variables);

    auto *values = new QGroupBox(QStringLiteral("Range Variable Values"), this);
    values->setObjectName(QStringLiteral("groupBox16"));
    auto *valuesLayout = new QVBoxLayout(values);
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    const auto label = [&](const char *name, const char *text, int row) {
        auto *l = new QLabel(QLatin1String(text), values);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        return l;
    };
    fromVal = new QLineEdit(values);
    fromVal->setObjectName(QStringLiteral("fromVal"));
    label("TextLabel12", "&Start:", 0)->setBuddy(fromVal);
    grid->addWidget(fromVal, 0, 1);
    stepVal = new QLineEdit(values);
    stepVal->setObjectName(QStringLiteral("stepVal"));
    label("TextLabel12_3", "Step:", 1)->setBuddy(stepVal);
    grid->addWidget(stepVal, 1, 1);
    spinBox1 = new QSpinBox(values);
    spinBox1->setObjectName(QStringLiteral("spinBox1"));
    // The lower limit of 1 also keeps the division in processLBClick from dividing by zero.
    spinBox1->setRange(1, 99999);
    spinBox1->setValue(100);
    label("textLabel1", "&Number of  frames:", 2)->setBuddy(spinBox1);
    grid->addWidget(spinBox1, 2, 1);
    typeCB = new QComboBox(values);
    typeCB->setObjectName(QStringLiteral("typeCB"));
    label("textLabel2", "&Interval type:", 3)->setBuddy(typeCB);
    grid->addWidget(typeCB, 3, 1);
    widthVal = new QLineEdit(values);
    widthVal->setObjectName(QStringLiteral("widthVal"));
    // This label is kept in a member because processTypeChange hides it together with its field.
    tlWidth = label("tlWidth", "Interval Width:", 4);
    grid->addWidget(widthVal, 4, 1);
    valuesLayout->addLayout(grid);
    coordinatesButton = new QPushButton(QStringLiteral("Use Available Coordinate Values"), values);
    coordinatesButton->setObjectName(QStringLiteral("coordinatesButton"));
    // Without this the button could become the default one on getting the focus, and Enter would
    // press it.
    coordinatesButton->setAutoDefault(false);
    valuesLayout->addWidget(coordinatesButton);
    top->addWidget(values);
    layout->addLayout(top);

    AnimationForm::addStyleGroup(this, layout, &autoZRange, &autoZCMap);
    AnimationForm::addOkCancelRow(this, layout, &m_ok, &m_cancel);
    QWidget *order[] = {varLB, fromVal, stepVal, spinBox1, typeCB, coordinatesButton,
                        autoZRange, autoZCMap, m_ok, m_cancel};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Copies the opener's current values into the fields and changes none of them. Text is cleared
// first, so a missing start cannot leave the previous variable's numbers on show.
void DlgAnimRange::showValues()
{
    fromVal->clear();
    stepVal->clear();
    widthVal->clear();
    if (*m_start != AnimRangeNoStart) {
        fromVal->setText(animRangeNumber(*m_start));
        stepVal->setText(animRangeNumber(*m_step));
        widthVal->setText(animRangeNumber(*m_width));
    }
    spinBox1->setValue(*m_frames);
}

void DlgAnimRange::processLBClick()
{
    const int row = varLB->currentRow();
    // Covers the case without a current row, where the index is -1.
    if (row < 0 || row >= m_variableIds.size())
        return;
    *m_variableId = m_variableIds[row];
    *m_frames = spinBox1->value();
    m_coordinatesAvailable = false;
    const HUXVariable *v = m_collection ? m_collection->variable(*m_variableId) : nullptr;
    // With a range of 0 to 50 and 100 frames, step and width both become 0.5, so neighbouring
    // intervals meet without a gap.
    double lo = NoRange, hi = -NoRange;
    if (v)
        v->range(&lo, &hi);
    *m_start = lo;
    *m_step = *m_width = (hi - lo) / *m_frames;
    // If the range stayed untouched, the step just computed is meaningless (-2e10 / 100 = -2e8),
    // so a single frame from 0 with width 1 replaces it.
    if (*m_start == NoRange) {
        *m_start = 0.0;
        *m_step = *m_width = 1.0;
        *m_frames = 1;
    }
    // The coordinate variable of a netCDF dimension: one frame per
    // coordinate value of the subset, one stride apart.
    AnimationCoordinates::Frames coordinates;
    // Comes last so that coordinate values win over the spread range. The count then comes from
    // the coordinates and replaces the one in the spin box.
    if (AnimationCoordinates::framesOf(m_collection, *m_variableId, -1, &coordinates)) {
        *m_start = coordinates.start;
        *m_frames = coordinates.count;
        *m_step = *m_width = coordinates.step;
        m_coordinatesAvailable = true;
    }
    coordinatesButton->setEnabled(m_coordinatesAvailable);
    showValues();
}

void DlgAnimRange::processAvailCoords()
{
    showValues();
}

// Only Fixed Width shows the width. For the other types the field is hidden but keeps its text,
// which accept still parses and stores.
void DlgAnimRange::processTypeChange(int index)
{
    tlWidth->setVisible(index == 0);
    widthVal->setVisible(index == 0);
}

void DlgAnimRange::accept()
{
    bool startOk = false, stepOk = false, widthOk = false;
    const double start = fromVal->text().trimmed().toFloat(&startOk);
    const double step = stepVal->text().trimmed().toFloat(&stepOk);
    const double width = widthVal->text().trimmed().toDouble(&widthOk);
    // The frames are counted by dividing by the step: one not above 0 is
    // refused like a number that does not read.
    if (!startOk || !stepOk || !widthOk || !(step > 0.0)) {
        // Empty fields also end here, as when no variable was ever selected. Variable id, start,
        // step, width and count keep what the last click wrote; interval type and flags stay as
        // the opener had them.
        RDialog::reject();
        return;
    }
    *m_start = start;
    *m_step = step;
    *m_frames = spinBox1->value();
    *m_intervalType = typeCB->currentIndex() + 1;
    *m_width = width;
    *m_adjustZRange = autoZRange->isChecked();
    *m_adjustZColorMapping = autoZCMap->isChecked();
    RDialog::accept();
}
