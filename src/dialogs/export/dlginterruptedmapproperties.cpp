/*
 * Edits the settings of an interrupted map image in place through pointers supplied by the opener.
 * The constructor builds the widgets, loads them from the pointed-to values and connects the
 * buttons; accept copies everything back before it closes the dialog. Nothing is written in
 * between, so Cancel leaves the opener's values as they were. The font size is a factor outside
 * the dialog and a whole percentage inside it, and both directions have to use the same scale of
 * 100.
 */
#include "dlginterruptedmapproperties.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

// All pointers except transparent are dereferenced without a check, so they must be non-null and
// stay valid until the dialog closes.
DlgInterruptedMapProperties::DlgInterruptedMapProperties(QWidget *parent, QString *title,
                                                         QString *label, QString *copyright,
                                                         double *fontFactor, int *resolution,
                                                         bool *southPolar, bool *northPolar,
                                                         bool *transparent)
    : RDialog(parent), m_title(title), m_label(label), m_copyright(copyright),
      m_fontFactor(fontFactor), m_resolution(resolution), m_south(southPolar),
      m_north(northPolar), m_transparent(transparent)
{
    // Has to come first: the widget members are null until then, and the spin boxes need their
    // ranges before they take values.
    buildForm();
    leTitle->setText(*m_title);
    leLabel->setText(*m_label);
    leCpyR->setText(*m_copyright);
    // Rounding matters because 0.29 * 100 comes out just below 29 and a plain cast would show 28.
    // Fractions of a percent are lost: 1.234 shows as 123 and OK returns 1.23.
    sbFontSize->setValue(static_cast<int>(std::lround(*m_fontFactor * 100.0)));
    // A value outside the box's range is clamped, so 600 shows as 500 and OK writes 500 back.
    sbDPI->setValue(*m_resolution);
    cbSouthPolar->setChecked(*m_south);
    cbNorthPolar->setChecked(*m_north);
    // The null test here pairs with the one in accept; both are needed for an opener without a
    // transparency value.
    if (m_transparent)
        cbTransparency->setChecked(*m_transparent);
    else
        cbTransparency->setEnabled(false);
    connect(pbOK, &QPushButton::clicked, this, &DlgInterruptedMapProperties::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgInterruptedMapProperties::reject);
}

void DlgInterruptedMapProperties::buildForm()
{
    setObjectName(QStringLiteral("DlgInterruptedMapProperties"));
    setWindowTitle(QStringLiteral("Interrupted Map Properties"));
    resize(460, 275);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Puts a right-aligned label into column 0 and returns it, so that the caller can attach a
    // buddy.
    const auto rowLabel = [&](const char *name, const char *text, int row) {
        auto *l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        return l;
    };
    // The field spans columns 1 to 4, which lines it up with the whole of row 3, where font size,
    // spacer, resolution label and resolution box take one column each.
    const auto edit = [&](const char *name, int row) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        grid->addWidget(e, row, 1, 1, 4);
        return e;
    };
    rowLabel("tlTitle", "Title:", 0)->setBuddy(leTitle = edit("leTitle", 0));
    rowLabel("tlLabel", "Label:", 1)->setBuddy(leLabel = edit("leLabel", 1));
    rowLabel("tlCpyR", "Copyright:", 2)->setBuddy(leCpyR = edit("leCpyR", 2));
    rowLabel("tlFontSize", "FontSize:", 3);
    sbFontSize = new QSpinBox(this);
    sbFontSize->setObjectName(QStringLiteral("sbFontSize"));
    sbFontSize->setSuffix(QStringLiteral(" %"));
    // In percent, so the factor written by OK lies between 0.1 and 3.0. The default upper limit of
    // a QSpinBox is 99, which would cut off a normal size of 100.
    sbFontSize->setRange(10, 300);
    sbFontSize->setSingleStep(5);
    grid->addWidget(sbFontSize, 3, 1);
    // The expanding spacer takes up the spare width and pushes the resolution to the right edge.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 2);
    auto *resolution = new QLabel(QStringLiteral("Resolution: "), this);
    resolution->setObjectName(QStringLiteral("label"));
    grid->addWidget(resolution, 3, 3);
    sbDPI = new QSpinBox(this);
    sbDPI->setObjectName(QStringLiteral("sbDPI"));
    sbDPI->setSuffix(QStringLiteral(" dpi"));
    sbDPI->setRange(10, 500);
    sbDPI->setSingleStep(10);
    grid->addWidget(sbDPI, 3, 4);
    layout->addLayout(grid);

    auto *caps = new QHBoxLayout;
    cbSouthPolar = new QCheckBox(QStringLiteral("Draw south polar map"), this);
    cbSouthPolar->setObjectName(QStringLiteral("cbSouthPolar"));
    cbNorthPolar = new QCheckBox(QStringLiteral("Draw north polar map"), this);
    cbNorthPolar->setObjectName(QStringLiteral("cbNorthPolar"));
    caps->addWidget(cbSouthPolar);
    caps->addStretch();
    caps->addWidget(cbNorthPolar);
    layout->addLayout(caps);
    cbTransparency = new QCheckBox(QStringLiteral("Transparent background"), this);
    cbTransparency->setObjectName(QStringLiteral("cbTransparency"));
    layout->addWidget(cbTransparency);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    // Enter in a text field triggers OK. Cancel has autoDefault switched off below, so it does not
    // take over that role when it gets the focus.
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setAutoDefault(false);
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    layout->addLayout(buttons);
}

// Copies without validating: texts may be empty, and the spin boxes already keep their numbers in
// range. The values are stored before the base class closes the dialog, so the opener finds them
// complete when it sees the result.
void DlgInterruptedMapProperties::accept()
{
    *m_title = leTitle->text();
    *m_label = leLabel->text();
    *m_copyright = leCpyR->text();
    *m_fontFactor = sbFontSize->value() * 0.01;
    *m_resolution = sbDPI->value();
    *m_south = cbSouthPolar->isChecked();
    *m_north = cbNorthPolar->isChecked();
    if (m_transparent)
        *m_transparent = cbTransparency->isChecked();
    RDialog::accept();
}
