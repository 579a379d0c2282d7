#ifndef DLGWINPROPERTIES_H
#define DLGWINPROPERTIES_H

#include "rdialog.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class RCollection;
class RColorScaleWidget;
class RDataWindow;
class RGeographicMap;
class RIsoSurface;
class RSymbolWidget;
class RView;

// Every property of one data window of a view on six pages: General, Data
// (scope and axis variables), Display Style, Contours, Color Mapping and
// DIVA Settings. All pages and the axis and arrow dialogs edit a working
// copy of the window; accept() writes what changed into the view's windows
// and closes Rejected when nothing did, so that the opener records no undo
// step. Cancel leaves every window as it was.
class DlgWinProperties : public RDialog
{
    Q_OBJECT

public:
    // What the dialog needs of the main window, filled by the opener.
    struct Setup
    {
        QStringList paletteFiles; // "*.pal" names of the user's palette folder
        QString paletteFolder; // with a trailing separator
        QStringList bathymetryGrids; // base names of the user's bathymetry grids
        QString userFolder; // with a trailing separator; holds "diva/diva.settings"
        bool hasDiva = false;
        bool synchronizeAxisRanges = true;
        QLabel *statusLabel = nullptr; // shows the colour-mapping status text
    };

    DlgWinProperties(QWidget *parent, RView *view, int windowIndex, int *pageIndex,
                     const Setup &setup);
    ~DlgWinProperties() override;

    RDataWindow *workingCopy() const { return workWindow.get(); }
    int changes() const { return changeCount; }

    // The controls, by their form names.
    QTabWidget *tabWidget = nullptr;
    QPushButton *buttonHelp = nullptr, *buttonOk = nullptr, *buttonCancel = nullptr;
    // General
    QComboBox *cbPalette = nullptr, *cbBckgColor = nullptr, *cbHighlStyle = nullptr,
              *cbAxisColor = nullptr;
    QLineEdit *leFontSize = nullptr;
    QSpinBox *sbFontSizeFac = nullptr;
    QCheckBox *cbDrawGrid = nullptr, *cbAutoLabels = nullptr, *cbA2A_General = nullptr;
    QPushButton *pbDfltGeneral = nullptr;
    // Data
    QComboBox *cbScope = nullptr, *cbXVar = nullptr, *cbYVar = nullptr, *cbZVar = nullptr;
    QPushButton *pbXProps = nullptr, *pbYProps = nullptr, *pbZProps = nullptr;
    QCheckBox *reverseXRange = nullptr, *reverseYRange = nullptr, *reverseZRange = nullptr,
              *cbA2A_Data = nullptr;
    // Display Style
    QGroupBox *gbGridding = nullptr;
    QRadioButton *rbOriginal = nullptr, *rbGridded = nullptr;
    QComboBox *cbOrigSymb = nullptr, *cbOrigLineWidth = nullptr, *cbOrigColor = nullptr,
              *cbGridding = nullptr, *cbMarkColor = nullptr;
    QSpinBox *sbOrigSize = nullptr, *sbXScale = nullptr, *sbYScale = nullptr,
             *sbMarkSize = nullptr;
    QFrame *frOrigSize = nullptr, *frMarkSize = nullptr, *frColMap = nullptr;
    QPushButton *pbArrowProps = nullptr, *pbDfltDispStyle = nullptr;
    QCheckBox *cbAutoScales = nullptr, *cbIsopycnic = nullptr, *cbHideBad = nullptr,
              *cbDoShade = nullptr, *cbExclude = nullptr, *cbDrawMarks = nullptr,
              *cbA2A_DispStyle = nullptr;
    QDoubleSpinBox *sbHideBad = nullptr;
    // Contours
    QListWidget *lbCLAlready = nullptr;
    QPushButton *pbCLAdd = nullptr, *pbCLRemove = nullptr, *pbAutoContours = nullptr;
    QLineEdit *leCLStart = nullptr, *leCLInc = nullptr, *leCLEnd = nullptr;
    QComboBox *cbCLWidth = nullptr, *cbCLColor = nullptr, *cbCLStyle = nullptr,
              *cbCLLabel = nullptr, *cbCLFillColor = nullptr;
    QSpinBox *cbCLSize = nullptr;
    QCheckBox *cbDoContour = nullptr, *cbA2A_ContourLines = nullptr;
    QLabel *tlContourLines = nullptr;
    // Color Mapping
    QLabel *tlColMap = nullptr;
    QSlider *slColMapMedian = nullptr, *slColMapNonLin = nullptr;
    QPushButton *pbLinMapping = nullptr, *pbAutoAdjust = nullptr;
    QCheckBox *cbAutoAdjust = nullptr, *cbA2A_ColorMapping = nullptr;
    // DIVA Settings
    QDoubleSpinBox *sbDivaSNR = nullptr;
    QCheckBox *cbDivaNonNeg = nullptr;
    QGroupBox *gbSection = nullptr, *gbMap = nullptr;
    QComboBox *cbDivaSP = nullptr, *cbDivaBFN = nullptr;
    QLineEdit *leBValue = nullptr;
    QPushButton *pbDfltDivaSettings = nullptr;
    QWidget *propGeneral = nullptr, *propXYZ = nullptr, *propDisplayStyle = nullptr,
            *propContourLines = nullptr, *propColorMapping = nullptr, *propDivaSettings = nullptr;

    // The scope descriptions, index = scope.
    static const QStringList &scopeDescriptions();

    // The largest number of levels one "<<" adds.
    static constexpr int MaxNewLevels = 1000;

public slots:
    void accept() override;
    void reject() override;
    // Color Mapping
    void doAutoAdjust();
    void doLinMapping();
    void processMedian();
    void processNonLin();
    void updateColMap();
    // Contours
    void doAutoContours();
    void processAdd();
    void processDelete();
    void updateAlready();
    void updateNew();
    // General and Display Style
    void enableScaleLenItems();
    void newPalette();
    void pmGriddingType();
    void pmOriginalType();
    void processDotSize();
    void processPtSize();
    int retrieveDispStyle(RDataWindow *pw);
    int retrieveGeneral(RDataWindow *pw);
    void setDefaultsDispStyle();
    void setDefaultsGeneral();
    QVector<int> setupGriddingModeCB(QComboBox *pcb, int initialChoice, bool hasDIVA);
    QVector<int> setupPlotModeCB(QComboBox *pcb, int initialChoice);
    // Data
    void newXVar(int iRow);
    void newYVar(int iRow);
    void newZVar(int iRow);
    void processXSettings();
    void processYSettings();
    void processZSettings();
    void scopeChanged(int scope);
    // DIVA Settings
    void setDefaultsDiva();

private:
    // What a page's controls showed at opening, so that accept() writes only
    // what the user changed.
    struct Shown
    {
        int palette = -1, background = -1, highlight = -1, axisColor = -1;
        QString fontSize;
        int fontFactor = 0;
        bool drawGrid = false, autoLabels = false;
        int symbolColor = -1, symbolSize = 0, lineWidth = -1, markColor = -1, markSize = 0;
        bool drawMarks = false, doShade = false, autoScales = false, isopycnic = false;
        int xScale = 0, yScale = 0;
        bool hideBad = false, exclude = false;
        double hideBadLimit = 0;
        double snr = 0;
        bool nonNeg = false;
        int bathymetry = -1, sectionPolygon = -1;
        QString depth;
        bool doContour = false, autoAdjust = false;
        int plotMode = 0;
    };
    // The window's own values at opening.
    struct Stored
    {
        int symbolType = 0, symbolColor = 0, lineColor = 0, lineWidth = 0, lineStyle = 0;
        double symbolSize = 0, symbolSmallSize = 0;
        bool markOn = false;
        int markColor = 0;
        double markSize = 0;
        bool shaded = false, autoScales = false, isopycnic = false;
        double scaleX = 0, scaleY = 0;
        bool hideBad = false;
        double hideBadLimit = 0;
        bool outlierOn = false;
        double fixedFontSize = -1, fontFactor = 1;
        int background = -1, highlight = 0;
        bool autoLabels = false, drawGrid = false;
        int axisColor = 0;
        double snr = 50;
        int nonNeg = 0;
        QString bathymetryFile;
        double depth = -1e10;
        int sectionPolygon = 0;
        bool drawContours = false;
        int plotMode = 0;
    };

    void buildForm();
    QWidget *buildGeneralPage();
    QWidget *buildDataPage();
    QWidget *buildDisplayStylePage();
    QWidget *buildContoursPage();
    QWidget *buildColorMappingPage();
    QWidget *buildDivaPage();
    void fillGeneralPage();
    void fillDisplayStylePage();
    void prepareContoursPage();
    void prepareColorMappingPage();
    void fillDivaPage();
    void rememberShown();
    void connectSignals();
    void connectVariableCombos(bool on);
    void enableItems();
    // Sets the plot mode chosen for the original data; the arrow mode asks
    // for its arrow settings and falls back on the first mode when those are
    // cancelled.
    void applyOriginalType();
    // A new x (axis 0) or y (axis 1) variable from the row of the shared
    // list; the axis starts unreversed.
    void newXYVar(int axis, int iRow, QCheckBox *reverse);
    void fillColorCombos();
    void setSliders(int median, int nonLinearity);
    int kindOfScope() const;
    // The steps of scopeChanged (dlgwinpropertiesdata.cpp): the axis
    // variable lists, the rows the axes take and those rows set on the
    // combos and the work window.
    void fillAxisVariableLists(int scope);
    void chooseAxisRows(int scope, bool first, bool surfaceChange, int rows[3],
                        bool reversed[3]) const;
    void applyAxisRows(const int rows[3], const bool reversed[3]);
    int colorOf(const QComboBox *combo, const QVector<int> &colors) const;
    void selectColor(QComboBox *combo, const QVector<int> &colors, int color);
    int writeDataPage(RDataWindow *w);
    int writeDivaSettings(RDataWindow *pw);
    void restoreVariableRanges();

    QWidget *mainWindow;
    RView *view;
    RCollection *collection;
    RIsoSurface *isoSurfaces;
    const QList<RDataWindow *> *windows;
    int windowIndex;
    std::unique_ptr<RGeographicMap> workMap; // the working copy's map, when it has one
    std::unique_ptr<RDataWindow> workWindow;
    QList<double> levelValues;
    QVector<int> plotModes;
    QVector<int> griddingModes;
    QLabel *statusLabel;
    int defaultPaletteIndex = 0;
    int changeCount = 0;
    int scopeChangeCount = 0;
    double xMinAtOpen = 0, xMaxAtOpen = 1, yMinAtOpen = 0, yMaxAtOpen = 1;
    bool axisDialogAccepted = false;
    std::unique_ptr<RSymbolWidget> symbolPreview, markPreview;
    std::unique_ptr<RColorScaleWidget> colorScale;
    QList<int> xyVarIds;
    QList<int> zVarIds;
    int *pageIndex;
    double divaDefaultSnr = 50.0;
    int divaDefaultNonNegativity = 0;
    QString divaDefaultBathymetryFile;
    int divaDefaultBathymetryIndex = 0;
    QVector<int> backgroundColors, axisColors, markColors, symbolColors, lineColors, fillColors;
    Setup m_setup;
    // The collection variables' value ranges at opening: the axis dialogs
    // set them on the working copy's variables.
    QList<QPair<int, QPair<double, double>>> m_variableRanges;
    double m_shownStretchStart = -0.1, m_shownStretchEnd = 0.1;
    bool m_mappingEdited = false;
    bool m_levelsEdited = false;
    Shown m_shown;
    Stored m_stored;
};

#endif
