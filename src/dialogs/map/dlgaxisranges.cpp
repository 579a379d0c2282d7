#include "dlgaxisranges.h"

#include "mapformparts.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rprojector.h"
#include "rview.h"
#include "scales.h"
#include "textutils.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int NoVariable = int(0x80000002);
constexpr double LowMarker = -1e10;
constexpr double HighMarker = 1e10;
// Relative tolerance within which a shown end counts as the full-range
// marker.
constexpr double MarkerTolerance = 1e-9;

using MapForm::named;

void addAxisGroup(QDialog *dialog, QVBoxLayout *layout, QLabel **caption, const char *captionName,
                  QLineEdit **minEdit, const char *minName, QLineEdit **maxEdit,
                  const char *maxName)
{
    *caption = named<QLabel>(dialog, captionName);
    layout->addWidget(*caption);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *minEdit = named<QLineEdit>(dialog, minName);
    *maxEdit = named<QLineEdit>(dialog, maxName);
    auto *minLabel = new QLabel(QObject::tr("Minimum:"), dialog);
    minLabel->setBuddy(*minEdit);
    auto *maxLabel = new QLabel(QObject::tr("Maximum:"), dialog);
    maxLabel->setBuddy(*maxEdit);
    form->addRow(minLabel, *minEdit);
    form->addRow(maxLabel, *maxEdit);
    layout->addLayout(form);
}

} // namespace

void Ui::DlgAxisRanges::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("DlgAxisRanges"));
    dialog->setWindowTitle(QStringLiteral("Dialog"));
    dialog->resize(314, 437);
    auto *layout = new QVBoxLayout(dialog);
    addAxisGroup(dialog, layout, &tlXCaption, "tlXCaption", &leXMin, "leXMin", &leXMax, "leXMax");
    addAxisGroup(dialog, layout, &tlYCaption, "tlYCaption", &leYMin, "leYMin", &leYMax, "leYMax");
    addAxisGroup(dialog, layout, &tlZCaption, "tlZCaption", &leZMin, "leZMin", &leZMax, "leZMax");
    layout->addStretch();
    auto *rule = new QFrame(dialog);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    pbOk = named<QPushButton>(dialog, "pbOk");
    pbOk->setText(QObject::tr("&OK"));
    pbOk->setDefault(true);
    pbCancel = named<QPushButton>(dialog, "pbCancel");
    pbCancel->setText(QObject::tr("&Cancel"));
    pbCancel->setAutoDefault(false);
    buttons->addWidget(pbOk);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);
    QObject::connect(pbOk, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(pbCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QWidget *order[] = {leXMin, leXMax, leYMin, leYMax, leZMin, leZMax, pbOk, pbCancel};
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool DlgAxisRanges::readNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

DlgAxisRanges::DlgAxisRanges(QWidget *parent, RView *view, int windowId, bool synchronize)
    : RDialog(parent), m_view(view), m_windowId(windowId), m_synchronize(synchronize)
{
    setupUi(this);
    setWindowTitle(tr("Set Axis Ranges"));
    m_window = view ? view->dataWindow(windowId) : nullptr;
    if (!m_window) {
        // Delivered once exec() runs its loop: the dialog closes as Rejected.
        QCoreApplication::postEvent(this, new QCloseEvent);
        return;
    }
    fillAxis(0, tlXCaption, leXMin, leXMax, &m_refXMin, &m_refXMax);
    fillAxis(1, tlYCaption, leYMin, leYMax, &m_refYMin, &m_refYMax);
    if (m_window->axisVarId(2) != NoVariable) {
        fillAxis(2, tlZCaption, leZMin, leZMax, &m_refZMin, &m_refZMax);
    } else {
        leZMin->setEnabled(false);
        leZMax->setEnabled(false);
    }
    leXMin->selectAll();
}

void DlgAxisRanges::fillAxis(int axis, QLabel *caption, QLineEdit *minEdit, QLineEdit *maxEdit,
                             double *refMin, double *refMax)
{
    static const char *const Captions[] = {"X Axis: %1", "Y Axis: %1", "Z Axis: %1"};
    caption->setText(tr(Captions[axis]).arg(textCodesToUnicode(m_window->axisTitle(axis))));
    double min = 0, max = 0;
    m_window->axisFullRange(axis, &min, &max);
    minEdit->clear();
    maxEdit->clear();
    const int digits = std::max(6, digitsForRange(min, max));
    if (differsRelative(min, LowMarker, MarkerTolerance))
        minEdit->setText(QString::number(min, 'g', digits));
    if (differsRelative(max, HighMarker, MarkerTolerance))
        maxEdit->setText(QString::number(max, 'g', digits));
    // The references are what the fields show, cut digits included.
    *refMin = min;
    *refMax = max;
    readNumber(minEdit->text(), refMin);
    readNumber(maxEdit->text(), refMax);
}

int DlgAxisRanges::applyMapDomain(double x0, double x1, double y0, double y1)
{
    RMapWindow *map = m_view->mapWindow();
    // A domain without width or height is never handed on: the view would
    // get a ratio of 0, below 0 or NaN.
    if (!map || !(x1 > x0) || !(y1 > y0))
        return 0;
    if (!map->setDomain(x0, x1, y0, y1, false))
        return 0;
    map->resetSavedArea();
    const double refWidth = m_refXMax - m_refXMin;
    const double refHeight = m_refYMax - m_refYMin;
    if (refWidth > 0 && refHeight > 0)
        m_view->mapDomainChanged((x1 - x0) / refWidth, (y1 - y0) / refHeight, false);
    return 1;
}

void DlgAxisRanges::accept()
{
    if (!m_window) {
        reject();
        return;
    }
    const int target = m_synchronize ? -1 : m_windowId;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    m_window->axisFullRange(0, &x0, &x1);
    m_window->axisFullRange(1, &y0, &y1);
    readNumber(leXMin->text(), &x0);
    readNumber(leXMax->text(), &x1);
    readNumber(leYMin->text(), &y0);
    readNumber(leYMax->text(), &y1);
    int changes = 0;
    if (differsRelative(x0, m_refXMin, Tolerance) || differsRelative(x1, m_refXMax, Tolerance)
        || differsRelative(y0, m_refYMin, Tolerance) || differsRelative(y1, m_refYMax, Tolerance)) {
        const RProjector *projector = m_window->projector;
        if (projector && projector->axisType(0) == RProjector::GeographicMap) {
            changes = applyMapDomain(x0, x1, y0, y1);
        } else {
            // Equal ends give no range: that axis keeps its range.
            if (x1 != x0)
                changes += m_view->setAxisRange(m_window->axisVarSpec(0).toInt64(), x0, x1,
                                                target, true);
            if (y1 != y0)
                changes += m_view->setAxisRange(m_window->axisVarSpec(1).toInt64(), y0, y1,
                                                target, true);
        }
    }
    if (m_window->axisVarId(2) != NoVariable) {
        double z0 = 0, z1 = 0;
        m_window->axisFullRange(2, &z0, &z1);
        readNumber(leZMin->text(), &z0);
        readNumber(leZMax->text(), &z1);
        if ((differsRelative(z0, m_refZMin, Tolerance) || differsRelative(z1, m_refZMax, Tolerance))
            && z1 != z0)
            changes += m_view->setAxisRange(m_window->axisVarSpec(2).toInt64(), z0, z1, target,
                                            false);
    }
    if (changes != 0)
        QDialog::accept();
    else
        QDialog::reject();
}
