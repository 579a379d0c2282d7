/*
 * Proposes the start, step and frame count for moving an isosurface through its values, and hands
 * the edited numbers back through the opener's pointers. The constructor builds the form, writes
 * the proposal into the opener's variables and lets setAvailCoords copy it into the fields. Those
 * variables keep the proposal until OK, so the coordinates button can run the same slot to discard
 * edits. The two adjustment flags are written in accept alone. The opener's pointers are used
 * without a null check and must outlive the dialog.
 */
#include "dlganimisovar.h"

#include "animationcoordinates.h"
#include "animationformparts.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "risosurfacevar.h"
#include "textutils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Marks a missing start. The same constant is assigned and compared, so the exact floating-point
// test in setAvailCoords works.
constexpr double NoStart = -1e10;
constexpr int DefaultFrames = 100;
// The derived longitude and latitude and the ids up to 101001 stand for no
// collection variable.
constexpr int FirstPseudoId = 100000;
// Both ends belong to the excluded span: 99999 and 101002 are looked up, 100000 and 101001 are
// not.
constexpr int LastPseudoId = 101001;

QString animIsoVarNumber(double v)
{
    // Six significant digits: 1234.5678 shows as 1234.57. OK reads the text back, so an unedited
    // value also returns rounded.
    return QString::number(v, 'g', 6);
}

const HUXVariable *collectionVariable(const RCollection *collection, int id)
{
    return collection ? collection->variable(id) : nullptr;
}

} // namespace

DlgAnimIsoVar::DlgAnimIsoVar(QWidget *parent, RCollection *collection,
                             const RIsoSurfaceVar *isoVar, double *start, double *step,
                             int *frames, bool *adjustZRange, bool *adjustZColorMapping)
    : RDialog(parent), m_start(start), m_step(step), m_frames(frames),
      m_adjustZRange(adjustZRange), m_adjustZColorMapping(adjustZColorMapping)
{
    buildForm();
    connect(coordinatesButton, &QPushButton::pressed, this, &DlgAnimIsoVar::setAvailCoords);

    // A null isoVar or a pseudo id leaves both lookups null; the label then shows no name before
    // the equals sign.
    const bool lookedUp = isoVar && (isoVar->varId() < FirstPseudoId || isoVar->varId() > LastPseudoId);
    const HUXVariable *variable = lookedUp ? collectionVariable(collection, isoVar->varId()) : nullptr;
    const HUXVariable *surface =
        lookedUp ? collectionVariable(collection, isoVar->surfaceVarId()) : nullptr;
    tlIsoVar->setText((surface ? textCodesToUnicode(surface->displayLabel(false, false)) : QString())
                      + QStringLiteral("= ..."));

    m_coordinatesAvailable = false;
    *m_frames = DefaultFrames;
    if (surface) {
        // Both ends begin at the marker, so if range() leaves them alone the step is 0 and the
        // fields stay empty. A range of 200 to 700 gives a step of 500 / 100 = 5.
        double lo = NoStart, hi = NoStart;
        surface->range(&lo, &hi);
        *m_start = lo;
        *m_step = (hi - lo) / DefaultFrames;
    } else {
        // Nothing to take a range from: empty fields that OK refuses.
        *m_start = NoStart;
        *m_step = 0.0;
    }
    AnimationCoordinates::Frames coordinates;
    // Coordinates replace the range proposal, so this must come after it. A non-null surface also
    // implies a non-null isoVar, which the arguments dereference.
    if (variable && surface
        && AnimationCoordinates::framesOf(collection, isoVar->surfaceVarId(), isoVar->varId(),
                                          &coordinates)) {
        *m_start = coordinates.start;
        *m_step = coordinates.step;
        *m_frames = coordinates.count;
        m_coordinatesAvailable = true;
    }
    coordinatesButton->setEnabled(m_coordinatesAvailable);
    setAvailCoords();
}

void DlgAnimIsoVar::buildForm()
{
    setObjectName(QStringLiteral("DlgAnimIsoVar"));
    setWindowTitle(QStringLiteral("Animation - Isosurface"));
    resize(328, 330);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    tlIsoVar = new QLabel(this);
    tlIsoVar->setObjectName(QStringLiteral("tlIsoVar"));
    layout->addWidget(tlIsoVar);

    auto *values = new QGroupBox(QStringLiteral("Isosurface Values"), this);
    values->setObjectName(QStringLiteral("groupBox1"));
    auto *valuesLayout = new QVBoxLayout(values);
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    // The buddy lets the letter after the ampersand move the focus to the field, so the field must
    // exist before its row is added.
    const auto row = [&](const char *name, const char *text, QWidget *field, int r) {
        auto *l = new QLabel(QLatin1String(text), values);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(field);
        grid->addWidget(l, r, 0);
        grid->addWidget(field, r, 1);
    };
    fromSVal = new QLineEdit(values);
    fromSVal->setObjectName(QStringLiteral("fromSVal"));
    row("TextLabel12", "&Start:", fromSVal, 0);
    incSVal = new QLineEdit(values);
    incSVal->setObjectName(QStringLiteral("incSVal"));
    row("TextLabel12_3", "S&tep:", incSVal, 1);
    spinBox1 = new QSpinBox(values);
    spinBox1->setObjectName(QStringLiteral("spinBox1"));
    // setValue clamps to these limits, so a proposed count above 99999 would show, and be returned
    // by OK, as 99999.
    spinBox1->setRange(1, 99999);
    spinBox1->setValue(DefaultFrames);
    row("textLabel1", "&Number of  frames:", spinBox1, 2);
    valuesLayout->addLayout(grid);
    coordinatesButton = new QPushButton(QStringLiteral("Use Available Coordinate Values"), values);
    coordinatesButton->setObjectName(QStringLiteral("coordinatesButton"));
    coordinatesButton->setAutoDefault(false);
    valuesLayout->addWidget(coordinatesButton);
    layout->addWidget(values);

    AnimationForm::addStyleGroup(this, layout, &autoZRange, &autoZCMap);
    AnimationForm::addOkCancelRow(this, layout, &m_ok, &m_cancel);
    // Built only after the two AnimationForm calls, because the array copies the pointers they
    // receive by address.
    QWidget *order[] = {fromSVal, incSVal, spinBox1, coordinatesButton, autoZRange, autoZCMap,
                        m_ok, m_cancel};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void DlgAnimIsoVar::setAvailCoords()
{
    fromSVal->clear();
    incSVal->clear();
    if (*m_start != NoStart) {
        fromSVal->setText(animIsoVarNumber(*m_start));
        incSVal->setText(animIsoVarNumber(*m_step));
    }
    spinBox1->setValue(*m_frames);
}

void DlgAnimIsoVar::accept()
{
    bool startOk = false, stepOk = false;
    const double start = fromSVal->text().trimmed().toDouble(&startOk);
    const double step = incSVal->text().trimmed().toDouble(&stepOk);
    // Any step that reads is taken, a negative one too: over a coordinate
    // whose values fall, the proposed step is below 0.
    if (!startOk || !stepOk) {
        // Empty fields end here too. The opener's start, step and count still hold the proposal,
        // so it has to go by the dialog's result, not by the values.
        RDialog::reject();
        return;
    }
    *m_start = start;
    *m_step = step;
    *m_frames = spinBox1->value();
    *m_adjustZRange = autoZRange->isChecked();
    *m_adjustZColorMapping = autoZCMap->isChecked();
    RDialog::accept();
}
