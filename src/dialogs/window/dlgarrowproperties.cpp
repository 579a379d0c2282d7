/*
 * Loads a window's arrow settings into members and widgets, and on OK compares the two and writes
 * the result back in a single setArrows call. The constructor fills both component combos from one
 * list, so a combo row is also an index into m_variableIds; colours go through m_colorValues in
 * the same way. The members hold the values last known from the window, and accept() overwrites
 * them one by one while it counts the differences. Until then the window is only read.
 */
#include "dlgarrowproperties.h"

#include "rcollection.h"
#include "rdatawindow.h"
#include "risosurface.h"
#include "scales.h"
#include "textutils.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

DlgArrowProperties::DlgArrowProperties(QWidget *parent, RCollection *collection,
                                       RDataWindow *window, int windowIndex,
                                       RIsoSurface *isoSurfaces)
    : RDialog(parent), m_window(window), m_windowIndex(windowIndex)
{
    // The form comes first: the lines below use the widgets that it creates.
    buildForm();
    setWindowTitle(tr("Arrow Properties Window %1").arg(windowIndex + 1));
    ComboBox1->clear();
    ComboBox2->clear();

    // A surface window offers the variables of the isosurfaces, other scopes those of the
    // collection. With a null source both lists stay empty, the combos have no current row, and OK
    // ends in reject().
    QStringList labels;
    if (m_window->windowScope == RDataWindow::SURFACE) {
        if (isoSurfaces) {
            m_variableIds = isoSurfaces->ids(true, true);
            labels = isoSurfaces->labels(false);
        }
    } else if (collection) {
        m_variableIds = collection->variableIds(true, true);
        labels = collection->variableLabels(true, true, false, false);
    }
    // The two lists belong together item by item; a shorter one cuts both.
    const int n = std::min(m_variableIds.size(), labels.size());
    // With 5 ids and 4 labels n is 4 and the fifth id is dropped, so row k of either combo stands
    // for m_variableIds[k].
    m_variableIds = m_variableIds.mid(0, n);
    for (int i = 0; i < n; ++i) {
        ComboBox1->addItem(textCodesToUnicode(labels[i]));
        ComboBox2->addItem(textCodesToUnicode(labels[i]));
    }

    // The line style has no widget here. It is kept in m_lineStyle just to be handed back
    // unchanged by accept().
    m_window->getArrows(&m_xVarId, &m_yVarId, &m_scale, &m_color, &m_lineWidth, &m_lineStyle);
    // An id that is not in the list gives -1, which leaves the combo without a selection; accept()
    // then takes the dialog as cancelled.
    ComboBox1->setCurrentIndex(m_variableIds.indexOf(m_xVarId));
    ComboBox2->setCurrentIndex(m_variableIds.indexOf(m_yVarId));
    LineEdit1->setText(QString::number(m_scale, 'g', 6));
    fillLineWidthCombo(ComboBox3, false, m_lineWidth);
    // The returned list gives the colour value of each combo row. It is needed because a row
    // number is not itself a colour number.
    m_colorValues = fillColorCombo(ComboBox4, m_window->palette, 0, 31, true, true, true, m_color);
    if (m_colorValues.indexOf(m_color) < 0)
        ComboBox4->setCurrentIndex(0);
    // Keeps the text as displayed for the comparison in accept(). A scale of 0.123456789 shows as
    // 0.123457; reading that back would differ by about 2e-6 of the value, well above the 1e-9
    // tolerance, and count as an edit.
    LineEdit1->setProperty("shown", LineEdit1->text());
}

void DlgArrowProperties::accept()
{
    const int xRow = ComboBox1->currentIndex();
    const int yRow = ComboBox2->currentIndex();
    if (xRow < 0 || yRow < 0 || xRow >= m_variableIds.size() || yRow >= m_variableIds.size()) {
        reject();
        return;
    }
    int changes = 0;
    if (m_variableIds[xRow] != m_xVarId) {
        m_xVarId = m_variableIds[xRow];
        changes = 1;
    }
    if (m_variableIds[yRow] != m_yVarId) {
        m_yVarId = m_variableIds[yRow];
        ++changes;
    }
    // A new component marks layer 0 for redrawing; a new scale, colour or width goes to the window
    // through setArrows alone.
    if (changes != 0)
        m_window->markForRedraw(0);

    // The scale as shown (6 digits) is the stored one while its text stays.
    if (LineEdit1->text() != LineEdit1->property("shown").toString()) {
        bool ok = false;
        // The C locale expects a decimal point whatever the user's language. It also parses "nan"
        // and "inf", hence the test for a finite value. Text that is no number leaves the old
        // scale in place.
        double scale = QLocale::c().toDouble(LineEdit1->text().trimmed(), &ok);
        if (ok && std::isfinite(scale)) {
            // Zero and negative scales become 1. Typing -3 over a stored 2.5 stores 1 and counts
            // as a change; over a stored 1 it counts as none.
            if (scale <= 0)
                scale = 1.0;
            if (differsRelative(scale, m_scale, 1e-9)) {
                m_scale = scale;
                ++changes;
            }
        }
    }
    // The row number is the line width itself, without a lookup list as for the colour. A combo
    // with no selection gives -1 and keeps the old width.
    if (ComboBox3->currentIndex() >= 0 && ComboBox3->currentIndex() != m_lineWidth) {
        m_lineWidth = ComboBox3->currentIndex();
        ++changes;
    }
    const int item = ComboBox4->currentIndex();
    if (item >= 0 && item < m_colorValues.size() && m_colorValues[item] != m_color) {
        m_color = m_colorValues[item];
        ++changes;
    }
    if (changes != 0)
        m_window->setArrows(m_xVarId, m_yVarId, m_scale, m_color, m_lineWidth, m_lineStyle);
    // Set before the dialog closes, because QDialog::accept() emits finished() and accepted(), and
    // a slot there may already ask changeCount().
    m_changes = changes;
    QDialog::accept();
}

void DlgArrowProperties::buildForm()
{
    setObjectName(QStringLiteral("DlgArrowProperties"));
    resize(336, 274);
    auto *group = new QGroupBox(tr("X/Y Components"), this);
    group->setObjectName(QStringLiteral("GroupBox8"));
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(group);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    auto *components = new QFormLayout(group);
    components->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *xLabel = new QLabel(tr("&X:"), group);
    xLabel->setBuddy(ComboBox1);
    auto *yLabel = new QLabel(tr("&Y:"), group);
    yLabel->setBuddy(ComboBox2);
    components->addRow(xLabel, ComboBox1);
    components->addRow(yLabel, ComboBox2);

    LineEdit1 = new QLineEdit(this);
    LineEdit1->setObjectName(QStringLiteral("LineEdit1"));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox4 = new QComboBox(this);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    auto *grid = new QGridLayout;
    // Lays out a label and its field as one grid row. The buddy makes the label's & shortcut move
    // the focus to the field.
    const auto row = [&](int r, const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
    };
    row(0, tr("&Scale:"), LineEdit1);
    grid->addWidget(new QLabel(tr("per cm"), this), 0, 2);
    row(1, tr("&Line width:"), ComboBox3);
    row(2, tr("&Color:"), ComboBox4);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    PushButton1 = new QPushButton(tr("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(tr("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    // An auto-default button takes over as default when it gets the focus. With that off, Enter
    // still means OK while Cancel is focused.
    PushButton2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);
    // Made with the dialog as parent, this layout manages it; the grid and the button row, created
    // without a parent, become its children through addLayout.
    auto *top = new QVBoxLayout(this);
    top->addWidget(group);
    top->addLayout(grid);
    top->addWidget(line);
    top->addStretch();
    top->addLayout(buttons);
    // Each call links just two widgets, so the chain has to run from first to last, each pair
    // starting where the one before ended.
    setTabOrder(ComboBox1, ComboBox2);
    setTabOrder(ComboBox2, LineEdit1);
    setTabOrder(LineEdit1, ComboBox3);
    setTabOrder(ComboBox3, ComboBox4);
    setTabOrder(ComboBox4, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, &DlgArrowProperties::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgArrowProperties::reject);
}
