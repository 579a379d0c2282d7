/*
 * Edits a time unit and a reference date that the opener owns and passes in as four pointers. The
 * constructor builds the widgets, then fills them from the pointed-to values. On OK, accept()
 * reads the fields back, checks the date with daysInMonth() and writes all four values together
 * just before closing. The pointers are kept, not copied from once, so their targets must outlive
 * the dialog.
 */
#include "dlgtimevarsettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DlgTimeVarSettings::DlgTimeVarSettings(QWidget *parent, int *unit, int *year, int *month, int *day)
    : RDialog(parent), m_unit(unit), m_year(year), m_month(month), m_day(day)
{
    // Must run first: the buttons and fields used below are null until it has created them.
    buildForm();
    connect(pbOK, &QPushButton::clicked, this, &DlgTimeVarSettings::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgTimeVarSettings::reject);
    cbUnits->addItems({QStringLiteral("hours"), QStringLiteral("days"), QStringLiteral("years")});
    // The stored unit is the index into this list: 0 hours, 1 days, 2 years. Reordering the items
    // would change the meaning of values already held by the opener.
    cbUnits->setCurrentIndex(*m_unit);
    // Pads with zeros to a minimum width, so year 5 shows as 0005 and month 3 as 03; longer
    // numbers are not cut.
    leYear->setText(QStringLiteral("%1").arg(*m_year, 4, 10, QLatin1Char('0')));
    leMonth->setText(QStringLiteral("%1").arg(*m_month, 2, 10, QLatin1Char('0')));
    leDay->setText(QStringLiteral("%1").arg(*m_day, 2, 10, QLatin1Char('0')));
}

void DlgTimeVarSettings::buildForm()
{
    resize(390, 92);
    setWindowTitle(QStringLiteral("Time Variable Settings"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto label = [this](const QString &text, const QString &name, Qt::Alignment a) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAlignment(a);
        return l;
    };
    auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setAlignment(Qt::AlignCenter);
        return e;
    };
    cbUnits = new QComboBox(this);
    cbUnits->setObjectName(QStringLiteral("cbUnits"));
    leYear = edit(QStringLiteral("leYear"));
    leMonth = edit(QStringLiteral("leMonth"));
    leDay = edit(QStringLiteral("leDay"));
    row->addWidget(label(QStringLiteral("Time ["), QStringLiteral("label"), Qt::AlignRight | Qt::AlignVCenter));
    row->addWidget(cbUnits);
    row->addWidget(label(QStringLiteral("since"), QStringLiteral("label_2"), Qt::AlignCenter));
    row->addWidget(leYear);
    row->addWidget(label(QStringLiteral(" - "), QStringLiteral("label_3"), Qt::AlignCenter));
    row->addWidget(leMonth);
    row->addWidget(label(QStringLiteral(" - "), QStringLiteral("label_4"), Qt::AlignCenter));
    row->addWidget(leDay);
    row->addWidget(label(QStringLiteral("]"), QStringLiteral("label_5"), Qt::AlignCenter));
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    // Keeps Cancel from becoming the default button when it has the focus, so Enter still goes to
    // OK.
    pbCancel->setAutoDefault(false);
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);
}

int DlgTimeVarSettings::daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    // 2024 and 2000 are leap years, 1900 is not: it divides by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

void DlgTimeVarSettings::accept()
{
    // A field that holds no integer keeps its previous value.
    bool okYear = false, okMonth = false, okDay = false;
    // Base 10 reads a padded 08 as eight; base 0 would take the leading zero as a sign of octal.
    int year = leYear->text().trimmed().toInt(&okYear, 10);
    int month = leMonth->text().trimmed().toInt(&okMonth, 10);
    int day = leDay->text().trimmed().toInt(&okDay, 10);
    if (!okYear)
        year = *m_year;
    if (!okMonth)
        month = *m_month;
    if (!okDay)
        day = *m_day;
    // A reference date that is no calendar date (a month 13, a day 0) would
    // leave every value of the variable missing: OK waits until the fields
    // hold one.
    QLineEdit *wrong = daysInMonth(year, month) == 0                     ? leMonth
                       : day < 1 || day > daysInMonth(year, month)      ? leDay
                                                                         : nullptr;
    // For 2023-02-29 the month has 28 days, so the day field is selected for retyping. A month of
    // 13 is caught before the day is looked at. Returning here keeps the dialog open and the
    // opener's values untouched.
    if (wrong) {
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    *m_unit = cbUnits->currentIndex();
    *m_year = year;
    *m_month = month;
    *m_day = day;
    // The qualified name is needed: a plain accept() would call this override again without end.
    QDialog::accept();
}
