#include "dlgcomposemaplayers.h"

#include "mapformparts.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using MapForm::named;

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(text);
    b->setAutoDefault(false);
    return b;
}

QListWidget *layerList(QWidget *parent, const char *name)
{
    auto *list = named<QListWidget>(parent, name);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QFont font = list->font();
    font.setPointSize(8);
    list->setFont(font);
    return list;
}

// Line colour of a layer that the group does not list.
int defaultLineColor(int kind)
{
    return kind == RMapPackage::OceanBathymetry || kind == RMapPackage::LandTopography
               ? RMapLayer::NoColor
               : 0;
}

} // namespace

void Ui::DlgComposeMapLayers::setupUi(QDialog *dialog)
{
    dialog->setObjectName(QStringLiteral("DlgComposeMapLayers"));
    dialog->setWindowTitle(QStringLiteral("DlgComposeMapLayers"));
    dialog->resize(510, 370);
    auto *layout = new QVBoxLayout(dialog);
    auto *lists = new QHBoxLayout;

    GroupBox1 = named<QGroupBox>(dialog, "GroupBox1");
    GroupBox1->setTitle(QObject::tr("Selected"));
    auto *selected = new QVBoxLayout(GroupBox1);
    ListBox1 = layerList(GroupBox1, "ListBox1");
    selected->addWidget(ListBox1);
    PushButton6 = button(GroupBox1, "PushButton6", QObject::tr("Default Settings"));
    selected->addWidget(PushButton6);
    lists->addWidget(GroupBox1, 1);

    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    PushButton4 = button(dialog, "PushButton4", QStringLiteral("<<"));
    PushButton4->setMinimumWidth(40);
    arrows->addWidget(PushButton4);
    PushButton5 = button(dialog, "PushButton5", QStringLiteral(">>"));
    PushButton5->setMinimumWidth(40);
    arrows->addWidget(PushButton5);
    arrows->addStretch();
    lists->addLayout(arrows);

    GroupBox2 = named<QGroupBox>(dialog, "GroupBox2");
    GroupBox2->setTitle(QObject::tr("Available"));
    auto *available = new QHBoxLayout(GroupBox2);
    ListBox2 = layerList(GroupBox2, "ListBox2");
    available->addWidget(ListBox2, 1);
    auto *styles = new QVBoxLayout;
    GroupBox3 = named<QGroupBox>(GroupBox2, "GroupBox3");
    GroupBox3->setTitle(QObject::tr("Line"));
    auto *line = new QVBoxLayout(GroupBox3);
    ComboBox1 = named<QComboBox>(GroupBox3, "ComboBox1");
    ComboBox2 = named<QComboBox>(GroupBox3, "ComboBox2");
    ComboBox3 = named<QComboBox>(GroupBox3, "ComboBox3");
    line->addWidget(ComboBox1);
    line->addWidget(ComboBox2);
    line->addWidget(ComboBox3);
    styles->addWidget(GroupBox3);
    styles->addStretch();
    GroupBox4 = named<QGroupBox>(GroupBox2, "GroupBox4");
    GroupBox4->setTitle(QObject::tr("Fill"));
    auto *fill = new QVBoxLayout(GroupBox4);
    ComboBox4 = named<QComboBox>(GroupBox4, "ComboBox4");
    fill->addWidget(ComboBox4);
    styles->addWidget(GroupBox4);
    available->addLayout(styles);
    lists->addWidget(GroupBox2, 2);
    layout->addLayout(lists, 1);

    auto *rule = named<QFrame>(dialog, "line");
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);

    auto *buttons = new QHBoxLayout;
    PushButton1 = button(dialog, "PushButton1", QObject::tr("Help"));
    buttons->addWidget(PushButton1);
    buttons->addStretch();
    PushButton2 = named<QPushButton>(dialog, "PushButton2");
    PushButton2->setText(QObject::tr("OK"));
    PushButton2->setDefault(true);
    buttons->addWidget(PushButton2);
    PushButton3 = button(dialog, "PushButton3", QObject::tr("Cancel"));
    buttons->addWidget(PushButton3);
    layout->addLayout(buttons);

    QObject::connect(PushButton2, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(PushButton3, &QPushButton::clicked, dialog, &QDialog::reject);
    QWidget::setTabOrder(ListBox1, PushButton6);
    QWidget::setTabOrder(PushButton6, ListBox2);
    QWidget::setTabOrder(ListBox2, ComboBox1);
    QWidget::setTabOrder(ComboBox1, ComboBox2);
    QWidget::setTabOrder(ComboBox2, ComboBox3);
    QWidget::setTabOrder(ComboBox3, ComboBox4);
    QWidget::setTabOrder(ComboBox4, PushButton4);
    QWidget::setTabOrder(PushButton4, PushButton5);
    QWidget::setTabOrder(PushButton5, PushButton2);
    QWidget::setTabOrder(PushButton2, PushButton3);
    QWidget::setTabOrder(PushButton3, PushButton1);
}

DlgComposeMapLayers::DlgComposeMapLayers(QWidget *parent, RMapWindow *mapWindow,
                                         RMapLayerGroup *group, const QString &packageFolder,
                                         const QString &title)
    : RDialog(parent), m_mapWindow(mapWindow), m_group(group)
{
    setupUi(this);
    setHelpButton(PushButton1, QStringLiteral("IDH_ComposeMapLayers"));
    connect(PushButton4, &QPushButton::clicked, this, &DlgComposeMapLayers::processAdd);
    connect(PushButton5, &QPushButton::clicked, this, &DlgComposeMapLayers::processDelete);
    connect(PushButton6, &QPushButton::clicked, this, &DlgComposeMapLayers::setDefaults);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &DlgComposeMapLayers::processDelete);
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, &DlgComposeMapLayers::processAdd);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this,
            &DlgComposeMapLayers::processSelected);
    setWindowTitle(title);

    m_working = *group;
    m_initialKind = group->kind;

    ListBox2->clear();
    // Without a package there is no folder to offer layers from (an empty
    // path would name the current folder).
    if (!packageFolder.isEmpty())
        ListBox2->addItems(RMapLayerGroup::layerFileNames(*group, packageFolder));
    const RColorPalette &palette = mapWindow->palette;
    m_lineColors = fillColorCombo(ComboBox3, palette, 0, LastColor, true, true, true,
                                  RMapLayer::NoColor);
    m_fillColors = fillColorCombo(ComboBox4, palette, 0, LastColor, true, true, true,
                                  RMapLayer::AutomaticColor);
    fillLineWidthCombo(ComboBox1, false, 0);
    fillLineStyleCombo(ComboBox2, false, 0);
    refreshSelected();
}

void DlgComposeMapLayers::refreshSelected()
{
    ListBox1->clear();
    for (const RMapLayer &layer : m_working.layers)
        ListBox1->addItem(layer.name);
}

void DlgComposeMapLayers::readShownStyle()
{
    m_shownLineWidth = ComboBox1->currentIndex();
    m_shownLineType = ComboBox2->currentIndex();
    // After a layer whose colour the combo does not offer, the combo has no
    // current item: the colour shown last (the layer's own) stays.
    const int line = ComboBox3->currentIndex();
    if (line >= 0 && line < m_lineColors.size())
        m_shownLineColor = m_lineColors[line];
    const int fill = ComboBox4->currentIndex();
    if (fill >= 0 && fill < m_fillColors.size())
        m_shownFillColor = m_fillColors[fill];
}

void DlgComposeMapLayers::processAdd()
{
    readShownStyle();
    int added = 0;
    for (int row = ListBox2->count() - 1; row >= 0; --row) {
        const QListWidgetItem *item = ListBox2->item(row);
        if (!item->isSelected())
            continue;
        m_working.addLayer(RMapLayer(item->text(), m_shownLineColor, m_shownFillColor,
                                     m_shownLineType, m_shownLineWidth));
        ++added;
        ++m_changes;
    }
    if (added > 0)
        refreshSelected();
}

void DlgComposeMapLayers::processDelete()
{
    int removed = 0;
    for (int row = ListBox1->count() - 1; row >= 0; --row) {
        const QListWidgetItem *item = ListBox1->item(row);
        if (!item->isSelected())
            continue;
        m_working.removeLayer(item->text());
        ++removed;
        ++m_changes;
    }
    if (removed > 0)
        refreshSelected();
}

void DlgComposeMapLayers::processSelected()
{
    m_selectedCount = 0;
    m_lastSelected = -1;
    for (int row = 0; row < ListBox1->count(); ++row) {
        if (ListBox1->item(row)->isSelected()) {
            ++m_selectedCount;
            m_lastSelected = row;
        }
    }
    if (m_selectedCount != 1)
        return;
    const QString name = ListBox1->item(m_lastSelected)->text();
    int key = 0;
    RMapLayer layer(name, defaultLineColor(m_initialKind), RMapLayer::AutomaticColor, 0, 0);
    if (m_working.findLayer(name, &key)) {
        layer = m_working.layers.value(key);
        for (int row = 0; row < ListBox2->count(); ++row) {
            QListWidgetItem *item = ListBox2->item(row);
            item->setSelected(item->text() == name);
        }
    }
    showStyle(layer);
}

void DlgComposeMapLayers::showStyle(const RMapLayer &layer)
{
    m_shownLineWidth = layer.lineWidth;
    m_shownLineType = layer.lineStyle;
    m_shownLineColor = layer.lineColor;
    m_shownFillColor = layer.fillColor;
    ComboBox1->setCurrentIndex(layer.lineWidth < ComboBox1->count() ? layer.lineWidth : -1);
    ComboBox2->setCurrentIndex(layer.lineStyle < ComboBox2->count() ? layer.lineStyle : -1);
    ComboBox3->setCurrentIndex(m_lineColors.indexOf(layer.lineColor));
    ComboBox4->setCurrentIndex(m_fillColors.indexOf(layer.fillColor));
}

void DlgComposeMapLayers::setDefaults()
{
    m_working.fillDefaults(m_mapWindow->geographicMap(), MaxDefaultLayers);
    ++m_changes;
    refreshSelected();
}

void DlgComposeMapLayers::accept()
{
    if (m_changes == 0) {
        reject();
        return;
    }
    *m_group = m_working;
    RDialog::accept();
}
