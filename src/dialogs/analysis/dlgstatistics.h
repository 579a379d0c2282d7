#ifndef DLGSTATISTICS_H
#define DLGSTATISTICS_H

#include "rdialog.h"

#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class RCollection;
class RDataWindow;
class RHistogram;
class RHistogram2D;
class RMisfitPlot;
class WindowFieldSet;

// The statistics of one data window: mean, deviation and count of the
// visible values and the range of all loaded values per axis, the
// distributions as drawn pages, fitted curves through the visible points
// and all of it as text for the clipboard. The dialog changes nothing in
// the window but the curves that Show Curve adds.
class DlgStatistics : public RDialog
{
    Q_OBJECT

public:
    DlgStatistics(QWidget *parent, RCollection *collection, RDataWindow *dataWindow,
                  int windowNumber);
    ~DlgStatistics() override;

    // The clipboard text: the summaries, bin and tile counts and the curve
    // output.
    QString statisticsText() const;
    // The constructed curve in the window's x/y order; empty when none.
    int curvePointCount() const { return m_curvePointCount; }
    const std::vector<double> &curveX() const { return m_curveX; }
    const std::vector<double> &curveY() const { return m_curveY; }

    QLineEdit *field(const QString &name) const;
    QPushButton *button(const QString &name) const;
    QComboBox *curveTypeBox() const { return cbCurveType; }
    QComboBox *orientationBox() const { return cbOrientation; }
    QSpinBox *nodeCountBox() const { return sbNGridPts; }
    QSpinBox *scaleBox() const { return sbXScale; }
    QPlainTextEdit *curveOutput() const { return teCurveOutput; }

public slots:
    void clipboardCopy();
    void constructFit();
    void enableControls();
    void newCurveType();
    void showFit();
    void xHistogram();
    void xyHistogram();
    void yHistogram();
    void zHistogram();
    void zMisfits();

private:
    void buildForm();
    // The parts of the form, top to bottom.
    QGroupBox *buildSummaryGroup();
    QGroupBox *buildDistributionsGroup();
    QGroupBox *buildFittedCurvesGroup();
    QHBoxLayout *buildButtonRow();
    void addSummaryRow(QGridLayout *grid, int row, const QString &suffix, QLineEdit **label,
                       QLineEdit **mean, QLineEdit **sdev, QLineEdit **count, QLineEdit **min,
                       QLineEdit **max);
    void fillSummary();
    void showPage(const QString &title, int kind, void *data);
    QString summaryLine(int axis) const;
    QString binLines(int axis, const RHistogram *histogram) const;
    QString tileLines() const;
    // Label and units of the axis's variable, in display form.
    void variableTexts(int axis, QString *label, QString *units) const;

    RDataWindow *dataWindow;
    RCollection *collection;
    int windowNumber;
    WindowFieldSet *fieldSet;
    RHistogram *xHist = nullptr, *yHist = nullptr, *zHist = nullptr;
    RHistogram2D *xyDist = nullptr;
    bool hasZ = false;
    QString xLabel, yLabel, zLabel;
    QString title;
    int xDigits = 0, yDigits = 0, zDigits = 0;
    std::unique_ptr<RMisfitPlot> misfitPlot;
    std::vector<double> m_misfitEstimates;
    int m_curvePointCount = 0;
    std::vector<double> m_curveX, m_curveY;

    QLineEdit *XLabel = nullptr, *XMean = nullptr, *XSDev = nullptr, *XnPts = nullptr,
              *XMin = nullptr, *XMax = nullptr;
    QLineEdit *YLabel = nullptr, *YMean = nullptr, *YSDev = nullptr, *YnPts = nullptr,
              *YMin = nullptr, *YMax = nullptr;
    QLineEdit *ZLabel = nullptr, *ZMean = nullptr, *ZSDev = nullptr, *ZnPts = nullptr,
              *ZMin = nullptr, *ZMax = nullptr;
    QPushButton *HistX = nullptr, *HistY = nullptr, *HistZ = nullptr, *pbMisfits = nullptr,
                *HistX_Y = nullptr;
    QComboBox *cbCurveType = nullptr, *cbOrientation = nullptr;
    QSpinBox *sbNGridPts = nullptr, *sbXScale = nullptr;
    QPushButton *pbCalcFit = nullptr, *pbShowFit = nullptr;
    QPlainTextEdit *teCurveOutput = nullptr;
    QPushButton *helpButton = nullptr, *pbClipboardCopy = nullptr, *pbOK = nullptr;
};

#endif
