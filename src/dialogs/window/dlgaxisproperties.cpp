/*
 * Shows the range, transform, intervals and position of one axis as text and combo rows, and on OK
 * writes them back to the window and its projector. Values of plus or minus 1e10 stand for "full
 * range" and "automatic" and appear as an empty field or as a word. The constructor notes the text
 * that each field showed, and accept() compares against it, so that rounding for display does not
 * pass for an edit. The setters report what they changed, and the sum decides how the dialog
 * closes.
 */
#include "dlgaxisproperties.h"

#include "rdatawindow.h"
#include "rprojector.h"
#include "scales.h"
#include "textutils.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The end marker and the automatic marker are the same number, so what 1e10 means depends on the
// field it came from.
const double FullStart = -1e10;
const double FullEnd = 1e10;
const double Automatic = 1e10;

// A function instead of a constant, so that the text is translated when it is needed and not at
// program start, before a translator can be installed.
QString automaticText() { return QObject::tr("(automatic)"); }

// Compares with a relative tolerance, so a marker that picked up a rounding error is still
// recognised.
bool isMarker(double value, double marker) { return !differsRelative(value, marker, 1e-9); }

} // namespace

DlgAxisProperties::DlgAxisProperties(QWidget *parent, RCollection *collection, RDataWindow *window,
                                     int axis)
    : RDialog(parent), m_collection(collection), m_window(window), m_axis(axis)
{
    buildForm();
    const bool timeAxis = m_window->isDateTimeAxis(axis);

    QString prefix;
    QStringList positions;
    // The row in this list is the mode passed to setTicSettings: 0 draws no axis, 1 and 2 choose
    // the side. The entries must keep this order.
    if (axis == 0) {
        prefix = QStringLiteral("X Axis: ");
        positions = QStringList{QStringLiteral("no axis"), QStringLiteral("bottom"), QStringLiteral("top")};
    } else if (axis == 1) {
        prefix = QStringLiteral("Y Axis: ");
        positions = QStringList{QStringLiteral("no axis"), QStringLiteral("left"), QStringLiteral("right")};
    } else {
        prefix = QStringLiteral("Colorbar: ");
        positions =
            QStringList{QStringLiteral("no colorbar"), QStringLiteral("right"), QStringLiteral("bottom")};
    }
    tlCaption->setText(prefix + textCodesToUnicode(m_window->axisTitle(axis)));
    cbPos->addItems(positions);

    double min = FullStart, max = FullEnd;
    m_window->axisFullRange(axis, &min, &max);
    int mode = 1;
    double tic = Automatic, label = Automatic;
    m_window->getTicSettings(axis, &mode, &tic, &label);

    // At least six digits, and more when the range asks for them, so that close limits can still
    // be told apart as text.
    const int digits = std::max(6, digitsForRange(min, max));
    const auto number = [digits](double v) { return QString::number(v, 'g', digits); };
    leMin->clear();
    leMax->clear();
    if (!isMarker(min, FullStart))
        leMin->setText(number(min));
    if (!isMarker(max, FullEnd))
        leMax->setText(number(max));

    // On a geographic map the axes have no transform of their own to choose, and neither has the
    // colour bar. The combo is then hidden and m_projectionTypes stays empty, which makes accept()
    // skip the transform.
    const bool mapProjected =
        m_window->projector && m_window->projector->axisType(0) == RProjector::GeographicMap;
    if (mapProjected || axis == 2) {
        tlProjection->hide();
        cbProjection->hide();
    } else {
        const int current = m_window->projector ? m_window->projector->axisType(axis) : 0;
        m_projectionTypes = fillAxisTransformCombo(cbProjection, axis == 1, current);
        if (m_projectionTypes.indexOf(current) < 0)
            cbProjection->setCurrentIndex(0);
    }

    // A time axis has its intervals forced to automatic. The forced values are also kept as the
    // shown ones below, so OK writes automatic back even if the window held a number.
    if (timeAxis) {
        tic = Automatic;
        label = Automatic;
        leTic->setEnabled(false);
        leLtic->setEnabled(false);
    }
    // Either marker reads as automatic here, unlike in the range fields, where each end has its
    // own.
    const auto interval = [&](double v) {
        return isMarker(v, FullStart) || isMarker(v, Automatic) ? automaticText() : number(v);
    };
    leLtic->setText(interval(label));
    leTic->setText(interval(tic));
    if (axis == 2) {
        leTic->setEnabled(false);
        // The colour bar takes the field's level colours, and so has no
        // label interval of its own, only when filled contour levels colour
        // a gridded field; shading alone keeps the palette's labels.
        const bool fieldColours = mode != 0 && m_window->hasAxisVar(2)
                                  && m_window->hasGriddedField() && m_window->hasFilledContours();
        if (fieldColours)
            leLtic->setEnabled(false);
    }
    // A mode without a row in the list falls back to 1: with three entries, a mode of 3 selects
    // the second one.
    cbPos->setCurrentIndex(mode >= 0 && mode < cbPos->count() ? mode : 1);
    // Kept because accept() sets the range by variable and not by axis number.
    m_axisVarSpec = m_window->axisVarSpec(axis);

    // What the fields showed, so that an OK without edits writes nothing.
    leMin->setProperty("shown", leMin->text());
    leMax->setProperty("shown", leMax->text());
    leTic->setProperty("shown", leTic->text());
    leLtic->setProperty("shown", leLtic->text());
    // These keep the full precision that the text loses: an interval of 0.33333333 may show as
    // 0.333333, yet goes back unrounded if left alone.
    m_shownTic = tic;
    m_shownLabel = label;
}

// The output is written on success only, so a caller's preset value survives text that is no
// number.
bool DlgAxisProperties::readNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

void DlgAxisProperties::accept()
{
    const int mode = cbPos->currentIndex();
    int changes = 0;

    // Reads the limits again instead of parsing the fields, so an end that was not edited keeps
    // its full precision.
    double min = FullStart, max = FullEnd;
    m_window->axisFullRange(m_axis, &min, &max);
    const bool minEdited = leMin->text() != leMin->property("shown").toString();
    const bool maxEdited = leMax->text() != leMax->property("shown").toString();
    // With 0 and 100 shown, clearing the minimum and typing 50 as maximum gives 0 to 50. If the
    // minimum had been empty from the start, it would stay at -1e10.
    if (minEdited || maxEdited) {
        // A field left empty or holding no number keeps its end: the
        // full-range marker when it showed none, else the shown limit.
        double lo = leMin->property("shown").toString().isEmpty() ? FullStart : min;
        double hi = leMax->property("shown").toString().isEmpty() ? FullEnd : max;
        // The order of the ends is not checked, only that they differ: 10 to 0 goes on as typed.
        double v;
        if (readNumber(leMin->text(), &v))
            lo = v;
        if (readNumber(leMax->text(), &v))
            hi = v;
        // A range of no width is no range; it is not written.
        if (lo != hi)
            changes += m_window->setAxisRange(m_axisVarSpec.toInt64(), lo, hi, false);
    }

    const bool mapProjected =
        m_window->projector && m_window->projector->axisType(0) == RProjector::GeographicMap;
    // The window may have no projector, and the row is -1 when nothing is selected; both cases
    // leave the transform alone. An unedited row is still passed on, and the result of setAxisType
    // tells whether it counts.
    const int item = cbProjection->currentIndex();
    if (!mapProjected && m_window->projector && item >= 0 && item < m_projectionTypes.size())
        changes += m_window->projector->setAxisType(m_axis, m_projectionTypes[item]) ? 1 : 0;

    // An interval whose text was not edited keeps the value it showed.
    const auto intervalOf = [](QLineEdit *edit, double shown) {
        // Edited text that is no number means automatic, so clearing a field that showed 5 yields
        // 1e10.
        double v = Automatic;
        if (edit->text() == edit->property("shown").toString())
            return shown;
        return readNumber(edit->text(), &v) ? v : Automatic;
    };
    const double tic = intervalOf(leTic, m_shownTic);
    const double label = intervalOf(leLtic, m_shownLabel);
    // Called without a test for edits, since it takes position and both intervals together; its
    // result adds to the count.
    changes += m_window->setTicSettings(m_axis, mode, tic, label);

    // Names the base class on purpose: a plain accept() would enter this override again.
    if (changes != 0)
        QDialog::accept();
    else
        QDialog::reject();
}

void DlgAxisProperties::buildForm()
{
    setObjectName(QStringLiteral("DlgAxisProperties"));
    setWindowTitle(tr("Axis Properties"));
    resize(318, 279);
    const auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    tlCaption = new QLabel(this);
    named(tlCaption, "tlCaption");
    leMin = new QLineEdit(this);
    named(leMin, "leMin");
    leMax = new QLineEdit(this);
    named(leMax, "leMax");
    cbProjection = new QComboBox(this);
    named(cbProjection, "cbProjection");
    leTic = new QLineEdit(this);
    named(leTic, "leTic");
    leLtic = new QLineEdit(this);
    named(leLtic, "leLtic");
    cbPos = new QComboBox(this);
    named(cbPos, "cbPos");
    pbOk = new QPushButton(tr("OK"), this);
    named(pbOk, "pbOk");
    pbOk->setDefault(true);
    pbCancel = new QPushButton(tr("Cancel"), this);
    named(pbCancel, "pbCancel");
    pbCancel->setAutoDefault(false);

    auto *grid = new QGridLayout;
    // Returns the label because the projection row needs it: the constructor hides that label
    // together with its combo.
    const auto row = [&](int r, const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        return label;
    };
    row(0, tr("&Minimum:"), leMin);
    row(1, tr("M&aximum:"), leMax);
    tlProjection = row(2, tr("Projection:"), cbProjection);
    tlProjection->setObjectName(QStringLiteral("tlProjection"));
    row(3, tr("&Tic mark interval:"), leTic);
    row(4, tr("&Label interval:"), leLtic);
    row(5, tr("&Position:"), cbPos);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbOk);
    buttons->addWidget(pbCancel);
    auto *top = new QVBoxLayout(this);
    top->addWidget(tlCaption);
    top->addStretch();
    top->addLayout(grid);
    top->addStretch();
    top->addLayout(buttons);
    setTabOrder(leMin, leMax);
    setTabOrder(leMax, leTic);
    setTabOrder(leTic, leLtic);
    setTabOrder(leLtic, cbPos);
    setTabOrder(cbPos, pbOk);
    setTabOrder(pbOk, pbCancel);
    connect(pbOk, &QPushButton::clicked, this, &DlgAxisProperties::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgAxisProperties::reject);
}
