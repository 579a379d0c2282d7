/*
 * Lets the user restyle one station through eight combo boxes that start at the opener's current
 * values. The constructor builds the form, fills the combos from the variables behind the pointers
 * and keeps the colour lists that the filling returns. Two slots then enable or disable the colour
 * combos as the symbol type and border width change. On OK, accept turns the combo indices back
 * into attribute values and writes them through the same pointers.
 */
#include "dlgpickedstateditor.h"

#include "pickdialogsupport.h"
#include "rcolorpalette.h"
#include "rmapwindow.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int LastPaletteColor = 31;

// Puts a label and its combo side by side, taking two grid columns: the callers therefore start
// pairs at column 0 and 2. The buddy link lets the label's & shortcut move the focus to the combo.
QComboBox *addPair(QWidget *parent, QGridLayout *grid, int row, int column, const char *text,
                   const char *name)
{
    auto *label = new QLabel(QLatin1String(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    label->setBuddy(combo);
    grid->addWidget(label, row, column);
    grid->addWidget(combo, row, column + 1);
    return combo;
}

} // namespace

DlgPickedStatEditor::DlgPickedStatEditor(QWidget *parent, int stationNumber, int *symbolType,
                                         int *fillColor, int *borderWidth, int *borderColor,
                                         int *lineColor, int *lineStyle,
                                         RTextAlignment *alignment)
    : RDialog(parent), m_symbolType(symbolType), m_fillColor(fillColor),
      m_borderColor(borderColor), m_lineColor(lineColor), m_borderWidth(borderWidth),
      m_lineStyle(lineStyle), m_alignment(alignment)
{
    // Must come first: the combos are null until the form is built.
    buildForm();
    setWindowTitle(QStringLiteral("Station ID: %1 - Properties").arg(stationNumber));
    connect(cbBrdWidth, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgPickedStatEditor::processBorderWidthChanged);
    connect(cbSymType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgPickedStatEditor::processSymTypeChanged);

    RMapWindow *map = currentMapWindow();
    // Stands in when there is no current map. It is a named local so that the reference below
    // stays valid through the filling.
    const RColorPalette defaultPalette;
    const RColorPalette &palette = map ? map->palette : defaultPalette;
    // Type and border width are stored one lower than their combo index, so that -1 selects the
    // first entry: type 3 selects index 4, and accept turns 4 back into 3.
    fillSymbolCombo(cbSymType, true, *m_symbolType + 1);
    // The returned list gives the colour value for each combo index. It is kept because accept
    // can't take the index itself for a colour.
    m_fillValues = fillColorCombo(cbFillCol, palette, 0, LastPaletteColor, true, false, true,
                                  *m_fillColor);
    fillLineWidthCombo(cbBrdWidth, true, *m_borderWidth + 1);
    m_borderValues = fillColorCombo(cbBrdCol, palette, 0, LastPaletteColor, false, false, true,
                                    *m_borderColor);
    fillLineStyleCombo(cbLStyle, false, *m_lineStyle);
    m_lineValues = fillColorCombo(cbLCol, palette, 0, LastPaletteColor, false, false, true,
                                  *m_lineColor);
    m_alignment->fillHorizontalCombo(cbXAlign);
    m_alignment->fillVerticalCombo(cbYAlign);
    // Called directly so that both colour combos start in the right state, whatever signals the
    // filling sent.
    processSymTypeChanged();
    processBorderWidthChanged();
}

void DlgPickedStatEditor::buildForm()
{
    setObjectName(QStringLiteral("DlgPickedStatEditor"));
    resize(410, 352);
    auto *layout = new QVBoxLayout(this);

    auto *symbol = new QGroupBox(QStringLiteral("Symbol"), this);
    symbol->setObjectName(QStringLiteral("groupBoxSymbol"));
    auto *symbolGrid = new QGridLayout(symbol);
    cbSymType = addPair(symbol, symbolGrid, 0, 0, "&Type:", "cbSymType");
    cbBrdWidth = addPair(symbol, symbolGrid, 0, 2, "Border &Width:", "cbBrdWidth");
    cbFillCol = addPair(symbol, symbolGrid, 1, 0, "&Fill Color:", "cbFillCol");
    cbBrdCol = addPair(symbol, symbolGrid, 1, 2, "&Border Color:", "cbBrdCol");
    layout->addWidget(symbol);

    auto *line = new QGroupBox(QStringLiteral("Line"), this);
    line->setObjectName(QStringLiteral("groupBoxLine"));
    auto *lineGrid = new QGridLayout(line);
    cbLStyle = addPair(line, lineGrid, 0, 0, "&Style:", "cbLStyle");
    cbLCol = addPair(line, lineGrid, 0, 2, "&Color:", "cbLCol");
    layout->addWidget(line);

    auto *align = new QGroupBox(QStringLiteral("Annotation Alignment"), this);
    align->setObjectName(QStringLiteral("GroupBox1_2"));
    auto *alignGrid = new QGridLayout(align);
    cbXAlign = addPair(align, alignGrid, 0, 0, "&X:", "cbXAlign");
    cbYAlign = addPair(align, alignGrid, 0, 2, "&Y:", "cbYAlign");
    layout->addWidget(align);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttonOk = new QPushButton(QStringLiteral("OK"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(false);
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    connect(buttonOk, &QPushButton::clicked, this, &DlgPickedStatEditor::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgPickedStatEditor::reject);

    // The tab order puts each colour right after the setting it belongs to, whereas creation order
    // would visit the border width before the fill colour. Ten widgets need nine links, so the
    // loop stops one short of the end.
    QWidget *order[] = {cbSymType, cbFillCol, cbBrdWidth, cbBrdCol, cbLStyle,
                        cbLCol,    cbXAlign,  cbYAlign,   buttonOk, buttonCancel};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Index 0 stands for type -1, which has no use for a fill colour.
void DlgPickedStatEditor::processSymTypeChanged()
{
    cbFillCol->setEnabled(cbSymType->currentIndex() != 0);
}

// Index 0 stands for border width -1, where the border colour is not used.
void DlgPickedStatEditor::processBorderWidthChanged()
{
    cbBrdCol->setEnabled(cbBrdWidth->currentIndex() != 0);
}

// Reverses the constructor's mappings: type and width are the index minus one, colours are looked
// up in the kept lists and the line style is the index itself. If a colour combo has no current
// entry, its index is -1 and the lookup falls back to -1 for the fill and 0 for the other two
// colours.
void DlgPickedStatEditor::accept()
{
    *m_symbolType = cbSymType->currentIndex() - 1;
    *m_fillColor = m_fillValues.value(cbFillCol->currentIndex(), -1);
    *m_borderWidth = cbBrdWidth->currentIndex() - 1;
    *m_borderColor = m_borderValues.value(cbBrdCol->currentIndex(), 0);
    *m_lineColor = m_lineValues.value(cbLCol->currentIndex(), 0);
    *m_lineStyle = cbLStyle->currentIndex();
    m_alignment->setFromHV(cbXAlign->currentIndex(), cbYAlign->currentIndex());
    RDialog::accept();
}
