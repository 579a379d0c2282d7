#ifndef DLGCOMPOSEMAPLAYERS_H
#define DLGCOMPOSEMAPLAYERS_H

#include "rdialog.h"
#include "rmaplayergroup.h"

#include <QVector>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class RMapWindow;

namespace Ui {

// The controls of the layer set composer, laid out in code.
class DlgComposeMapLayers
{
public:
    void setupUi(QDialog *dialog);

    QGroupBox *GroupBox1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QPushButton *PushButton6 = nullptr;
    QPushButton *PushButton4 = nullptr;
    QPushButton *PushButton5 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QListWidget *ListBox2 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QGroupBox *GroupBox4 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
    QPushButton *PushButton3 = nullptr;
};

} // namespace Ui

// Composes the layer set of one layer group of the station map: which
// layer files of the map package are drawn, in which order and with which
// line and fill style. Every edit goes to a working copy; the caller's
// group is overwritten only when OK follows at least one edit.
class DlgComposeMapLayers : public RDialog, public Ui::DlgComposeMapLayers
{
    Q_OBJECT

public:
    // Highest colour number the colour combos offer.
    static constexpr int LastColor = 176;
    // Most layers "Default Settings" puts into a group.
    static constexpr int MaxDefaultLayers = 20;

    DlgComposeMapLayers(QWidget *parent, RMapWindow *mapWindow, RMapLayerGroup *group,
                        const QString &packageFolder, const QString &title);

    const RMapLayerGroup &workingGroup() const { return m_working; }

public slots:
    void accept() override;
    void processAdd();
    void processDelete();
    void processSelected();
    void setDefaults();

private:
    void refreshSelected();
    // The style the combos show; a colour combo without a current item
    // gives the colour last shown.
    void readShownStyle();
    void showStyle(const RMapLayer &layer);

    RMapWindow *m_mapWindow;
    RMapLayerGroup *m_group;
    RMapLayerGroup m_working;
    int m_initialKind = 0;
    int m_changes = 0;
    int m_shownLineWidth = 0;
    int m_shownLineType = 0;
    int m_shownLineColor = RMapLayer::NoColor;
    int m_shownFillColor = RMapLayer::AutomaticColor;
    int m_selectedCount = 0;
    int m_lastSelected = -1;
    QVector<int> m_lineColors;
    QVector<int> m_fillColors;
};

#endif
