/*
 * Asks for the start, step, width and number of frames of an animation over dates. The constructor
 * derives defaults from the collection's cruise dates, or from a fixed division of the year in
 * TimeOfYearMode, and accept reads the fields back into the opener's variables. Those pointers
 * must stay valid while the dialog lives. The step is the one value already stored on
 * construction; the others are written only when the whole form is accepted.
 */
#include "dlganimheadertime.h"

#include "animationformparts.h"
#include "calendar.h"
#include "huxcruiseinfo.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// These two values in the inventory's date range mean that it holds no dates. As a 32-bit int the
// second is -2147483646, the negative of the first.
constexpr int NoFirstDate = 2147483646;
constexpr int NoLastDate = int(0x80000002);

QString number(double v)
{
    // Six significant digits are shown, and accept reads the shown text: 364 / 12 appears as
    // 30.3333 and comes back as exactly that.
    return QString::number(v, 'g', 6);
}

} // namespace

DlgAnimHeaderTime::DlgAnimHeaderTime(QWidget *parent, RCollection *collection, int *day,
                                     int *month, int *year, double *step, double *width,
                                     int *frames, int mode, int *intervalType, bool *adjustZRange,
                                     bool *adjustZColorMapping)
    : RDialog(parent), m_collection(collection), m_day(day), m_month(month), m_year(year),
      m_step(step), m_width(width), m_frames(frames), m_mode(mode),
      m_intervalType(intervalType), m_adjustZRange(adjustZRange),
      m_adjustZColorMapping(adjustZColorMapping)
{
    buildForm();
    int d = 1, m = 1, y = 2000;
    // Without a dated station the frames are a day apart and a day wide.
    double stepDays = 1.0, widthDays = 1.0;
    // In TimeOfYearMode the spin box is hidden but still read by accept, so this is where the 12
    // frames come from.
    const int shownFrames = m_mode == TimeOfYearMode ? 12 : 100;
    if (m_mode != TimeOfYearMode) {
        const RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
        const HUXCruiseInfo *all = inventory ? inventory->allCruises() : nullptr;
        if (all && all->firstDate() != NoFirstDate && all->lastDate() != NoLastDate) {
            dateFromAbsoluteDay(all->firstDate(), y, m, d);
            // The date range is spread over the 100 frames shown, but never with less than a day
            // each: 730 days give 7.3, while 50 days give 0.5 and are raised to 1.
            const double span = (all->lastDate() - all->firstDate()) / 100.0;
            widthDays = span > 1.0 ? span : 1.0;
            stepDays = widthDays;
        }
    } else {
        setWindowTitle(QStringLiteral("Animation - Metadata Time of the Year"));
        // The year field is hidden here yet still parsed in accept, so it needs a number; 0 is
        // accepted there.
        y = 0;
        // Twelve steps of about 30.33 days cover 364 days, each frame as wide as the step.
        stepDays = widthDays = 364.0 / 12.0;
        fromYear->hide();
        TextLabel11_4_3->hide();
        textLabel1->hide();
        spinBox1->hide();
    }
    *m_step = stepDays;
    // The incoming flags decide whether the boxes can be used; on accept the same variables carry
    // back whether they are checked.
    autoZRange->setEnabled(*m_adjustZRange);
    autoZCMap->setEnabled(*m_adjustZColorMapping);
    fillMonthCombo(fromMon, m, QLocale::ShortFormat);
    fromDay->setText(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    fromYear->setText(y < 10000 ? QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'))
                                : QString::number(y));
    daysStep->setText(number(stepDays));
    spinBox1->setValue(shownFrames);
    daysWidth->setText(number(widthDays));
    subTypeCB->clear();
    // The position in this list is what the opener receives as interval type, so the order must
    // not change on its own.
    subTypeCB->addItems({QStringLiteral("Zero Width"), QStringLiteral("Fixed Width"),
                         QStringLiteral("Fixed Start"), QStringLiteral("Fixed End")});
    subTypeCB->setCurrentIndex(1);
}

void DlgAnimHeaderTime::buildForm()
{
    setObjectName(QStringLiteral("DlgAnimHeaderTime"));
    setWindowTitle(QStringLiteral("Animation - Metadata Time"));
    resize(407, 355);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto *period = new QGroupBox(QStringLiteral("Period"), this);
    period->setObjectName(QStringLiteral("GroupBox8"));
    auto *grid = new QGridLayout(period);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    const auto label = [&](const char *name, const char *text, int row) {
        auto *l = new QLabel(QLatin1String(text), period);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        return l;
    };
    QLabel *startLabel = label("TextLabel12", "&Start:", 0);
    auto *startRow = new QHBoxLayout;
    fromMon = new QComboBox(period);
    fromMon->setObjectName(QStringLiteral("fromMon"));
    auto *dash1 = new QLabel(QStringLiteral("-"), period);
    dash1->setObjectName(QStringLiteral("TextLabel11_4_2"));
    fromDay = new QLineEdit(period);
    fromDay->setObjectName(QStringLiteral("fromDay"));
    TextLabel11_4_3 = new QLabel(QStringLiteral("-"), period);
    TextLabel11_4_3->setObjectName(QStringLiteral("TextLabel11_4_3"));
    fromYear = new QLineEdit(period);
    fromYear->setObjectName(QStringLiteral("fromYear"));
    // The casts give the braced list one element type, without which the loop does not compile.
    for (QWidget *w : {static_cast<QWidget *>(fromMon), static_cast<QWidget *>(dash1),
                       static_cast<QWidget *>(fromDay), static_cast<QWidget *>(TextLabel11_4_3),
                       static_cast<QWidget *>(fromYear)})
        startRow->addWidget(w);
    grid->addLayout(startRow, 0, 1);
    startLabel->setBuddy(fromMon);
    daysStep = new QLineEdit(period);
    daysStep->setObjectName(QStringLiteral("daysStep"));
    label("TextLabel12_3", "Step [&days]:", 1)->setBuddy(daysStep);
    grid->addWidget(daysStep, 1, 1);
    spinBox1 = new QSpinBox(period);
    spinBox1->setObjectName(QStringLiteral("spinBox1"));
    // The range has to come before the value, as a spin box stops at 99 by default and would cut
    // 100 down.
    spinBox1->setRange(1, 99999);
    spinBox1->setValue(100);
    textLabel1 = label("textLabel1", "&Number of  frames:", 2);
    textLabel1->setBuddy(spinBox1);
    grid->addWidget(spinBox1, 2, 1);
    subTypeCB = new QComboBox(period);
    subTypeCB->setObjectName(QStringLiteral("subTypeCB"));
    label("textLabel2", "&Interval type:", 3)->setBuddy(subTypeCB);
    grid->addWidget(subTypeCB, 3, 1);
    daysWidth = new QLineEdit(period);
    daysWidth->setObjectName(QStringLiteral("daysWidth"));
    label("label", "Interval Width [days]:", 4);
    grid->addWidget(daysWidth, 4, 1);
    layout->addWidget(period);

    AnimationForm::addStyleGroup(this, layout, &autoZRange, &autoZCMap);
    AnimationForm::addOkCancelRow(this, layout, &m_ok, &m_cancel);
    QWidget *order[] = {fromMon, fromDay, fromYear, daysStep, spinBox1, subTypeCB,
                        autoZRange, autoZCMap, m_ok, m_cancel};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void DlgAnimHeaderTime::accept()
{
    // QString reads numbers in the C locale and takes no group separators.
    bool stepOk = false, widthOk = false, dayOk = false, yearOk = false;
    const double step = daysStep->text().trimmed().toDouble(&stepOk);
    const double width = daysWidth->text().trimmed().toDouble(&widthOk);
    // Read in base 10, the zero-padded "08" from the constructor gives 8.
    const int day = fromDay->text().trimmed().toInt(&dayOk, 10);
    const int year = fromYear->text().trimmed().toInt(&yearOk, 10);
    // The frames are counted by dividing by the step: one not above 0 is
    // refused like a number that does not read.
    if (!stepOk || !widthOk || !dayOk || !yearOk || !(step > 0.0) || day < 1 || day > 31) {
        // The negated comparison above also catches a step that reads as NaN, for which step <=
        // 0.0 would be false.
        RDialog::reject();
        return;
    }
    *m_frames = spinBox1->value();
    *m_intervalType = subTypeCB->currentIndex();
    *m_day = day;
    *m_year = year;
    *m_month = fromMon->currentIndex() + 1;
    *m_step = step;
    *m_width = width;
    *m_adjustZRange = autoZRange->isChecked();
    *m_adjustZColorMapping = autoZCMap->isChecked();
    RDialog::accept();
}
