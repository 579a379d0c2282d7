#ifndef DLGMAPPROPERTIES_H
#define DLGMAPPROPERTIES_H

#include "rcolorpalette.h"
#include "rdialog.h"
#include "rmaplayergroup.h"
#include "rmappackage.h"

#include <QString>
#include <QVector>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class RGeographicMap;
class RMapWindow;
class RPixmapWidget;
class RStationFilter;
class RSymbolWidget;

namespace Ui {

// The controls of the station map properties dialog, laid out in code.
class DlgMapProperties
{
public:
    void setupUi(QDialog *dialog);

    QTabWidget *tabWidget = nullptr;
    QPushButton *buttonHelp = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;
    // General
    QWidget *MapDOGeneral = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QComboBox *ComboBox5 = nullptr;
    QLineEdit *leFontSize = nullptr;
    QSpinBox *spinBox5 = nullptr;
    QComboBox *ComboBox4 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QCheckBox *cbDrawLabels = nullptr;
    QPushButton *pbDfltGeneral = nullptr;
    // Display Style
    QWidget *propDisplayStyle = nullptr;
    QSpinBox *SpinBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QFrame *Frame1 = nullptr;
    QPushButton *pbDfltDispStyle = nullptr;
    // Domain
    QWidget *MapDODomain = nullptr;
    QGroupBox *GroupBox9 = nullptr;
    QLineEdit *LineEdit4 = nullptr;
    QLineEdit *LineEdit6 = nullptr;
    QLineEdit *LineEdit7 = nullptr;
    QLineEdit *LineEdit5 = nullptr;
    QFrame *frWindRose = nullptr;
    QPushButton *pbFullDomain = nullptr;
    QPushButton *pbGlobalMap = nullptr;
    // Projection
    QWidget *propProjection = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *LineEdit2 = nullptr;
    QLineEdit *LineEdit1 = nullptr;
    QPushButton *pbDfltProjection = nullptr;
    // Layers
    QWidget *MapDOLayers = nullptr;
    QCheckBox *cbAutoSeries = nullptr;
    QComboBox *cbSeries = nullptr;
    QGroupBox *gbAutoLyrs = nullptr;
    QCheckBox *cbBathy = nullptr;
    QCheckBox *cbCoast = nullptr;
    QCheckBox *cbTopo = nullptr;
    QCheckBox *cbLakes = nullptr;
    QCheckBox *cbBorders = nullptr;
    QCheckBox *cbAutoFill = nullptr;
    QGroupBox *gbManLyrs = nullptr;
    QListWidget *lbLyrGroups = nullptr;
    QPushButton *pbCompose = nullptr;
    QPushButton *pbLayerSetInfo = nullptr;
    QCheckBox *cbColorBar = nullptr;
    QPushButton *pbDfltLayers = nullptr;
    // Annotations
    QWidget *MapDOAnnotations = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QDoubleSpinBox *spinBox8 = nullptr;
    QPushButton *PushButton9 = nullptr;

private:
    // One page each, added to the tab widget in their order.
    void setupGeneralPage();
    void setupDisplayStylePage();
    void setupDomainPage();
    void setupProjectionPage();
    void setupLayersPage();
    void setupAnnotationsPage();
    // Help apart on the left, OK and Cancel on the right.
    QHBoxLayout *setupButtonRow(QDialog *dialog);
    void setupTabOrder();
};

} // namespace Ui

// Edits the station map of the current view: its colours, fonts and
// station dots, its domain and projection, its map layers and station
// annotations. Controls change only the dialog's working state; accept()
// writes back what differs from the opening values and closes as Rejected
// when nothing did, so that the opener neither redraws nor records a step.
class DlgMapProperties : public RDialog, public Ui::DlgMapProperties
{
    Q_OBJECT

public:
    enum Page { GeneralPage, DisplayStylePage, DomainPage, ProjectionPage, LayersPage,
                AnnotationsPage, PageCount };
    // Most layers a reset puts into one group.
    static constexpr int MaxDefaultLayers = 20;
    // Relative tolerance of typed domain and pole values, so that the
    // shortened texts do not count as changes.
    static constexpr double TypedTolerance = 1e-5;

    // The projection kinds in the order of the projection combo.
    static const std::array<int, 7> &projectionKinds();
    static QString projectionName(int kind);

    DlgMapProperties(QWidget *parent, RMapWindow *mapWindow, RStationFilter *filter, int *page);
    ~DlgMapProperties() override;

    const RMapLayerGroup &workingGroup(int group) const { return m_groups[group]; }
    const RColorPalette &workingPalette() const { return m_palette; }

public slots:
    void accept() override;
    void dfltGeneral();
    void processPalette();
    void dfltDispStyle();
    void processDotSize();
    void processDotColor();
    void processFullDomain();
    void processGlobalDomain();
    void dfltProjection();
    void newProjection();
    void enableLayerSets();
    void processSetsList();
    void processCompose();
    void layerSetInfo();
    void dfltLayers();
    void csAnnotations();
    void sAnnotations();
    void noAnnotations();
    void dfltAnnotations();

private:
    // What the map showed when the dialog opened.
    struct Opening
    {
        int axisColor = 0, backgroundColor = -1;
        int symbolColor = 1, symbolType = 0;
        double symbolSize = 0.7, smallSymbolSize = 0.2;
        double fixedFontSize = -1, fontFactor = 1;
        double annotationFontSize = 10;
        int annotationStyle = 0;
        double poleLon = 0, poleLat = 0;
        double west = -180, east = 180, south = -90, north = 90;
        bool drawLabels = true, drawGrid = true;
        int colorBarMode = 0;
        QString paletteName;
    };
    // The edited domain and pole as accept() reads them.
    struct Domain
    {
        double west, east, south, north, poleLon, poleLat;
        int kind;
    };

    void fillGeneral();
    void fillDisplayStyle();
    void fillProjection();
    void fillDomain();
    void fillLayers();
    void fillAnnotations();
    void showDomain(double west, double east, double south, double north);
    void refreshColorCombos();
    void rebuildPreview(int color, double size);
    QString paletteFolder() const;
    QStringList paletteFiles() const;
    QString paletteFilePath(const QString &name) const;
    QString groupFolder(int row) const;
    RMapPackage currentPackage() const;
    int projectionKindShown() const;
    Domain readDomain() const;
    void shiftDomainWithPole(Domain *d);
    int writeLayerSettings();
    int writeDomainAndProjection(const Domain &d, bool *domainChanged, bool *projectionChanged);
    int writeStyle();

    int m_defaultPaletteRow = 0;
    int m_layerSetChanges = 0;
    RMapWindow *m_mapWindow;
    RGeographicMap *m_map = nullptr;
    std::array<RMapLayerGroup, RMapPackage::GroupCount> m_groups;
    RStationFilter *m_filter;
    RColorPalette m_palette;
    std::unique_ptr<RSymbolWidget> m_preview;
    std::unique_ptr<RPixmapWidget> m_windRose;
    Opening m_open;
    int *m_page;
    QVector<int> m_backgroundColors;
    QVector<int> m_axisColors;
    QVector<int> m_symbolColors;
    // The series the layer page showed at opening.
    QString m_openSeries;
    bool m_openAutoSeries = false;
};

#endif
