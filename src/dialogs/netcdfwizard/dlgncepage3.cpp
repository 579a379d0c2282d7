/*
 * Settles along which variable the samples of a station run and stores that in the reader. A
 * listed one-dimensional variable goes through selectPrimaryVariable, while setPrimaryVariable
 * takes -1 for the dummy and -2 for decimal date/time. The constructor sets dimension roles,
 * scores the candidates and applies the best one, or the dummy, so a choice stands before the
 * first click. Each later click updates the reader, the radio buttons and Next together.
 */
#include "dlgncepage3.h"

#include "dlgncemulation.h"
#include "ncreading.h"
#include "rnetcdffilereader.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fixed positions in the meta variable set, the same numbers as the target rows of page 2. They
// hold only while the set keeps its leading entries in this order.
enum { LongitudeIndex = 3, LatitudeIndex = 4, YearIndex = 5, HourIndex = 8 };

QFrame *page3MakeLine(QWidget *parent, const char *name, int y)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setGeometry(10, y, 771, 20);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QRadioButton *makeRadio(QWidget *parent, const QString &text, const char *name, int y)
{
    auto *b = new QRadioButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(420, y, 320, 22);
    // The page decides which one is checked.
    b->setAutoExclusive(false);
    return b;
}

} // namespace

DlgNcePage3::DlgNcePage3(DlgNcEmulation *wizard)
    : QWidget(wizard), m_wizard(wizard), m_collection(wizard->collection()),
      m_importer(wizard->importer()), m_reader(wizard->reader())
{
    setGeometry(0, 0, 794, 470);
    (new QLabel(tr("<b>Select Primary Variable (Step 3 of 4)</b>"), this))->setGeometry(10, 10, 631, 22);
    page3MakeLine(this, "line", 30);
    page3MakeLine(this, "line2", 450);
    (new QLabel(tr("Available netCDF dimensions"), this))->setGeometry(10, 52, 351, 22);
    m_coordsList = new QListWidget(this);
    m_coordsList->setObjectName(QStringLiteral("coordsList"));
    m_coordsList->setGeometry(10, 80, 351, 351);
    m_selected = makeRadio(this, tr("Use selected variable"), "selectedCoord", 110);
    m_decimalTime = makeRadio(this, tr("Use decimal date/time (header)"), "decimaltimeCoord", 140);
    m_dummy = makeRadio(this, tr("Use dummy variable"), "dmyvarCoord", 170);

    int best = -1;
    double bestScore = 0;
    if (m_reader) {
        // The roles must be set before the loop, which reads them to skip the X and Y dimensions
        // and to score the rest.
        m_reader->setDimensionRole(LongitudeIndex, RNcDimension::X);
        m_reader->setDimensionRole(LatitudeIndex, RNcDimension::Y);
        m_reader->setDimensionRole(YearIndex, RNcDimension::T);
        for (const RNcVariable *v : m_reader->variables()) {
            if (!v->isUsable || v->ndims != 1)
                continue;
            const RNcDimension *d = m_reader->dimension(v->dimIds[0]);
            if (!d || d->role == RNcDimension::X || d->role == RNcDimension::Y)
                continue;
            m_candidates.append(v->varid);
            m_coordsList->addItem(ncVariableLabel(v->name, v->long_name, v->units));
            // The role's value is the base score, and a matching axis letter adds half a point: a
            // role of value 3 gives 3 or 3.5, so the bonus separates variables of equal role
            // without reaching the next role.
            double score = d->role;
            if (d->role != RNcDimension::NoRole && RNetCdfFileReader::roleOfAxisLetter(v->axis) == d->role)
                score += 0.5;
            // This dimension name replaces the score instead of adding to it.
            if (qstrcmp(d->name, "N_SAMPLES") == 0)
                score = 5.0;
            // On equal scores the later variable wins.
            if (best < 0 || score >= bestScore) {
                best = m_candidates.size() - 1;
                bestScore = score;
            }
        }
    }
    if (best >= 0 && bestScore > 0) {
        m_coordsList->setCurrentRow(best);
        m_coordsList->item(best)->setSelected(true);
        choose(best);
    } else {
        // Without a positive score the dummy is preset. Any candidates stay listed, and clicking
        // one enables this button again in lbCoordinates.
        m_selected->setEnabled(false);
        check(m_dummy);
        m_coordsList->clearSelection();
        if (m_reader)
            m_reader->setPrimaryVariable(-1, 1, 0.0);
        m_wizard->nextButton()->setEnabled(true);
    }
    m_decimalTime->setEnabled(m_reader && m_reader->associatedSourceVar(YearIndex) >= 0);

    connect(m_coordsList, &QListWidget::itemClicked, this, &DlgNcePage3::lbCoordinates);
    connect(m_selected, &QRadioButton::clicked, this, &DlgNcePage3::useCoordinate);
    connect(m_dummy, &QRadioButton::clicked, this, &DlgNcePage3::useDmy);
    connect(m_decimalTime, &QRadioButton::clicked, this, &DlgNcePage3::useTime);
}

// setChecked does not emit clicked, so switching the buttons here does not run their handlers
// again.
void DlgNcePage3::check(QRadioButton *on)
{
    for (QRadioButton *b : {m_selected, m_decimalTime, m_dummy})
        b->setChecked(b == on);
}

void DlgNcePage3::choose(int row)
{
    if (m_reader && row >= 0 && row < m_candidates.size())
        m_reader->selectPrimaryVariable(m_candidates.at(row));
    check(m_selected);
    m_wizard->nextButton()->setEnabled(true);
}

void DlgNcePage3::lbCoordinates(QListWidgetItem *item)
{
    const int row = item ? m_coordsList->row(item) : -1;
    if (row < 0) {
        m_wizard->nextButton()->setEnabled(false);
        return;
    }
    // Clears the lead mark of the previous choice on all dimensions before the new variable is
    // selected.
    if (m_reader)
        for (RNcDimension *d : m_reader->dimensions())
            d->isLeadDim = 0;
    m_selected->setEnabled(true);
    choose(row);
}

void DlgNcePage3::useCoordinate()
{
    check(m_selected);
    // clearSelection removes the highlight but keeps the current row, so coming back from the
    // dummy or decimal time finds the last variable again. With no current row, Next is disabled.
    const int row = m_coordsList->currentRow();
    if (row >= 0 && row < m_candidates.size() && m_reader)
        m_reader->selectPrimaryVariable(m_candidates.at(row));
    m_wizard->nextButton()->setEnabled(row >= 0);
}

void DlgNcePage3::useDmy()
{
    check(m_dummy);
    m_coordsList->clearSelection();
    if (m_reader)
        m_reader->setPrimaryVariable(-1, 1, 0.0);
    m_wizard->nextButton()->setEnabled(true);
}

void DlgNcePage3::useTime()
{
    check(m_decimalTime);
    m_coordsList->clearSelection();
    if (!m_reader)
        return;
    m_reader->setPrimaryVariable(-2, 1, 0.0);
    int source = m_reader->associatedSourceVar(YearIndex);
    if (source < 0)
        source = m_reader->associatedSourceVar(HourIndex);
    // The sample count is the product of the source's dimension lengths: 10 by 24 gives 240. A
    // variable without dimensions leaves it at 1, and a negative length counts as 0.
    int64_t count = 1;
    if (const RNcVariable *v = m_reader->variable(source)) {
        for (int i = 0; i < v->ndims; ++i)
            if (const RNcDimension *d = m_reader->dimension(v->dimIds[i]))
                count *= std::max<int64_t>(d->length, 0);
    }
    // The product is formed in 64 bits and capped at the largest 32-bit signed value, so the cast
    // to int cannot turn it negative.
    m_reader->setPrimaryVariable(-2, static_cast<int>(std::min<int64_t>(count, 2147483647)), 0.0);
    m_wizard->nextButton()->setEnabled(true);
}
