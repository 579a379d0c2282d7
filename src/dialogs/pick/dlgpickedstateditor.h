/*
 * Declares an editor that works on variables owned by its caller. The constructor reads them to
 * preset the combos and accept writes them back, so they must outlive the dialog and none of the
 * pointers may be null. The accessors hand out the form's own widgets, which stay children of the
 * dialog.
 */
#ifndef DLGPICKEDSTATEDITOR_H
#define DLGPICKEDSTATEDITOR_H

#include "rdialog.h"
#include "rtextalignment.h"

#include <QVector>

class QComboBox;
class QPushButton;

// The drawing attributes of one picked station: symbol type, fill colour,
// border width and colour, line style and colour, label alignment. The
// seven variables belong to the opener; OK writes all of them, Cancel none.
class DlgPickedStatEditor : public RDialog
{
    Q_OBJECT

public:
    DlgPickedStatEditor(QWidget *parent, int stationNumber, int *symbolType, int *fillColor,
                        int *borderWidth, int *borderColor, int *lineColor, int *lineStyle,
                        RTextAlignment *alignment);

    QComboBox *symbolCombo() const { return cbSymType; }
    QComboBox *fillCombo() const { return cbFillCol; }
    QComboBox *borderWidthCombo() const { return cbBrdWidth; }
    QComboBox *borderColorCombo() const { return cbBrdCol; }
    QComboBox *lineStyleCombo() const { return cbLStyle; }
    QComboBox *lineColorCombo() const { return cbLCol; }
    QComboBox *xAlignCombo() const { return cbXAlign; }
    QComboBox *yAlignCombo() const { return cbYAlign; }
    QPushButton *okButton() const { return buttonOk; }
    QPushButton *cancelButton() const { return buttonCancel; }

public slots:
    void accept() override;
    // The two slots only switch colour combos on and off; the opener's variables stay untouched
    // until accept.
    void processSymTypeChanged();
    void processBorderWidthChanged();

private:
    void buildForm();

    QComboBox *cbSymType = nullptr;
    QComboBox *cbBrdWidth = nullptr;
    QComboBox *cbFillCol = nullptr;
    QComboBox *cbBrdCol = nullptr;
    QComboBox *cbLStyle = nullptr;
    QComboBox *cbLCol = nullptr;
    QComboBox *cbXAlign = nullptr;
    QComboBox *cbYAlign = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;

    int *m_symbolType;
    int *m_fillColor;
    int *m_borderColor;
    int *m_lineColor;
    int *m_borderWidth;
    int *m_lineStyle;
    RTextAlignment *m_alignment;
    // Colour values by combo index, as returned when the combos were filled; accept needs them to
    // translate the chosen index. A list must be replaced whenever its combo is filled again.
    QVector<int> m_fillValues;
    QVector<int> m_borderValues;
    QVector<int> m_lineValues;
};

#endif
