/*
 * Shows the statistics of one plot window and fits curves to its visible points. The constructor
 * takes labels, digits and histograms from the window, fills the summary and enables the buttons
 * whose data exist; the distribution and misfit buttons then open pages through showPage. A fit
 * takes two steps: constructFit computes the points and their text, and showFit hands the points
 * to the window. The count of curve points links the two, and changing a fit control resets it to
 * zero. The clipboard text is put together from the same histograms and the curve output.
 */
#include "dlgstatistics.h"

#include "dialoghelpers.h"
#include "dlgcustompage.h"
#include "fittedcurve.h"
#include "huxvariable.h"
#include "rcolorpalette.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "rhistogram.h"
#include "rhistogram2d.h"
#include "risosurfacevar.h"
#include "rmisfitplot.h"
#include "rprojector.h"
#include "rview.h"
#include "ruserdrawnwidget.h"
#include "rviewhost.h"
#include "textutils.h"
#include "widgetfillers.h"
#include "windowfieldset.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Marks a value that could not be determined, both in the misfit estimates and in the nodes of a
// fitted curve.
constexpr double Missing = -1e10;
// Starting capacity of the clipboard text, not a limit; longer texts still grow.
constexpr int ClipboardReserve = 15000;

// Six significant digits for the curve output and the clipboard, unlike the summary fields, whose
// digits follow the axes.
QString statisticsG6(double value)
{
    return QString::number(value, 'g', 6);
}

QLabel *statisticsLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// A push button that the dialog's Return does not press.
QPushButton *statisticsButton(QWidget *parent, const QString &text, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The window must not be null and must outlive the dialog, as the field set is a pointer to one of
// its members. The collection may be null; it is tested before each use.
DlgStatistics::DlgStatistics(QWidget *parent, RCollection *collection, RDataWindow *dataWindow,
                             int windowNumber)
    : RDialog(parent),
      dataWindow(dataWindow),
      collection(collection),
      windowNumber(windowNumber),
      fieldSet(&dataWindow->fieldSet)
{
    buildForm();
    setHelpButton(helpButton, QStringLiteral("IDH_ShowStatistics"));
    connect(HistX, &QPushButton::clicked, this, &DlgStatistics::xHistogram);
    connect(HistY, &QPushButton::clicked, this, &DlgStatistics::yHistogram);
    connect(HistZ, &QPushButton::clicked, this, &DlgStatistics::zHistogram);
    connect(pbMisfits, &QPushButton::clicked, this, &DlgStatistics::zMisfits);
    connect(HistX_Y, &QPushButton::clicked, this, &DlgStatistics::xyHistogram);
    connect(pbShowFit, &QPushButton::clicked, this, &DlgStatistics::showFit);
    connect(pbCalcFit, &QPushButton::clicked, this, &DlgStatistics::constructFit);
    connect(pbClipboardCopy, &QPushButton::clicked, this, &DlgStatistics::clipboardCopy);
    connect(pbOK, &QPushButton::clicked, this, &DlgStatistics::accept);

    // Reading the window's histograms and filling the page may take a
    // while for a large window; the main window says so until the dialog
    // is set up.
    const RHostBusyMessage busy(mainWindow(), QStringLiteral("Setting up histograms."));

    // Read first, because the z title, the z histogram and the z controls all depend on it.
    hasZ = dataWindow->hasAxisVar(2);
    xLabel = textCodesToUnicode(dataWindow->axisTitle(0));
    yLabel = textCodesToUnicode(dataWindow->axisTitle(1));
    if (hasZ)
        zLabel = textCodesToUnicode(dataWindow->axisTitle(2));
    title = QStringLiteral("Window %1 Statistics").arg(windowNumber);
    // One digit more than the axis uses: an axis with 4 significant digits gives 5 in the summary.
    xDigits = dataWindow->axisVarSignificantDigits(0) + 1;
    yDigits = dataWindow->axisVarSignificantDigits(1) + 1;
    zDigits = dataWindow->axisVarSignificantDigits(2) + 1;
    setWindowTitle(title);

    // A window whose loaded points are all outside its ranges has no
    // distribution, and one without a z variable no z histogram: their
    // fields stay empty and their pages closed.
    xHist = fieldSet->field(0);
    yHist = fieldSet->field(1);
    zHist = hasZ ? fieldSet->field(2) : nullptr;
    xyDist = fieldSet->histogram2D();
    // Needs the labels, digits and histograms set above, so it can't move further up.
    fillSummary();
    HistX->setEnabled(xHist != nullptr);
    HistY->setEnabled(yHist != nullptr);
    HistZ->setEnabled(hasZ && zHist);
    HistX_Y->setEnabled(xyDist != nullptr);

    // The index is passed to fitCurve as the curve type and compared with the FittedCurve
    // constants, so the order of the items must match those constants.
    cbCurveType->addItems({QStringLiteral("Least-squares line"),
                           QStringLiteral("Piece-wise linear least-squares"),
                           QStringLiteral("Moving average")});
    cbOrientation->addItems({QStringLiteral("Y ( X )"), QStringLiteral("X ( Y )")});
    // With the collection's primary variable on the Y axis the fit starts as X ( Y ), which makes
    // the primary variable the independent one. Otherwise it starts as Y ( X ).
    const bool yIsPrimary =
        collection && dataWindow->axisVarId(1) == collection->primaryVarIndex();
    cbOrientation->setCurrentIndex(yIsPrimary ? 1 : 0);
    // Called directly, because the change signals are connected only afterwards; filling the boxes
    // above therefore doesn't trigger newCurveType.
    enableControls();
    connect(cbCurveType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgStatistics::newCurveType);
    connect(cbOrientation, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgStatistics::newCurveType);
    connect(sbNGridPts, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DlgStatistics::newCurveType);
    connect(sbXScale, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DlgStatistics::newCurveType);
    teCurveOutput->setTabStopDistance(30);

    const int mode = dataWindow->plotMode;
    // Misfits compare z values with estimates, so a z histogram is required besides one of these
    // two plot modes.
    pbMisfits->setEnabled(hasZ && zHist && (mode == 2 || mode == 7));
}

// Defined here, where the plot's header is included, so that the smart pointer misfitPlot has the
// complete type when it deletes the plot.
DlgStatistics::~DlgStatistics() = default;

// The groups are made top to bottom: the order of making is the tab order.
void DlgStatistics::buildForm()
{
    resize(750, 485);
    // Stands only until the constructor sets the title with the window number.
    setWindowTitle(QStringLiteral("DlgStatistics"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildSummaryGroup());
    layout->addWidget(buildDistributionsGroup());
    layout->addWidget(buildFittedCurvesGroup(), 1);
    layout->addLayout(buildButtonRow());
}

// The left columns describe the visible points and the right ones the range of all data, so the
// two halves of a row can differ: the mean may come from a small part of the range.
QGroupBox *DlgStatistics::buildSummaryGroup()
{
    auto *groupBox2 = new QGroupBox(QStringLiteral("Summary"), this);
    groupBox2->setObjectName(QStringLiteral("groupBox2"));
    auto *grid = new QGridLayout(groupBox2);
    grid->addWidget(statisticsLabel(QStringLiteral("-----Visible data------------------"), groupBox2,
                          QStringLiteral("TextLabel1_3")),
                    0, 1, 1, 5, Qt::AlignCenter);
    grid->addWidget(statisticsLabel(QStringLiteral("------All data------------"), groupBox2,
                          QStringLiteral("TextLabel2_3")),
                    0, 7, 1, 3, Qt::AlignCenter);
    grid->addWidget(statisticsLabel(QStringLiteral("Mean"), groupBox2, QStringLiteral("TextLabel1")), 1, 2);
    grid->addWidget(statisticsLabel(QStringLiteral("Stand. Dev."), groupBox2, QStringLiteral("TextLabel2")), 1, 4);
    grid->addWidget(statisticsLabel(QStringLiteral("# Points"), groupBox2, QStringLiteral("TextLabel2_4")), 1, 5);
    grid->addWidget(statisticsLabel(QStringLiteral("Minimum"), groupBox2, QStringLiteral("TextLabel1_2")), 1, 8);
    grid->addWidget(statisticsLabel(QStringLiteral("Maximum"), groupBox2, QStringLiteral("TextLabel2_2")), 1, 9);
    // The row number also selects the axis letter in addSummaryRow, so these three calls must keep
    // rows 2, 3 and 4.
    addSummaryRow(grid, 2, QString(), &XLabel, &XMean, &XSDev, &XnPts, &XMin, &XMax);
    addSummaryRow(grid, 3, QStringLiteral("_2"), &YLabel, &YMean, &YSDev, &YnPts, &YMin, &YMax);
    addSummaryRow(grid, 4, QStringLiteral("_3"), &ZLabel, &ZMean, &ZSDev, &ZnPts, &ZMin, &ZMax);
    // Column 6 holds no widget; it takes the spare width and sets the two halves apart.
    grid->setColumnStretch(6, 1);
    return groupBox2;
}

QGroupBox *DlgStatistics::buildDistributionsGroup()
{
    auto *groupBox3 = new QGroupBox(QStringLiteral("Distributions"), this);
    groupBox3->setObjectName(QStringLiteral("groupBox3"));
    auto *row = new QHBoxLayout(groupBox3);
    // Made with the dialog as parent; adding them to the row below moves them into the group box,
    // as its layout takes over their parentage.
    HistX = statisticsButton(this, QStringLiteral("X Histogram"), QStringLiteral("HistX"));
    HistY = statisticsButton(this, QStringLiteral("Y Histogram"), QStringLiteral("HistY"));
    HistZ = statisticsButton(this, QStringLiteral("Z Histogram"), QStringLiteral("HistZ"));
    HistX_Y = statisticsButton(this, QStringLiteral("X/Y Distribution"), QStringLiteral("HistX_Y"));
    pbMisfits =
        statisticsButton(this, QStringLiteral("Gridding Misfits"), QStringLiteral("pbMisfits"));
    row->addWidget(HistX);
    row->addWidget(HistY);
    row->addWidget(HistZ);
    row->addWidget(HistX_Y);
    row->addStretch();
    row->addWidget(pbMisfits);
    return groupBox3;
}

QGroupBox *DlgStatistics::buildFittedCurvesGroup()
{
    auto *GroupBox1 = new QGroupBox(QStringLiteral("Fitted Curves (based on visible data)"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *curves = new QHBoxLayout(GroupBox1);
    auto *controls = new QGridLayout;
    cbCurveType = new QComboBox(GroupBox1);
    cbCurveType->setObjectName(QStringLiteral("cbCurveType"));
    controls->addWidget(cbCurveType, 0, 0, 1, 2);
    cbOrientation = new QComboBox(GroupBox1);
    cbOrientation->setObjectName(QStringLiteral("cbOrientation"));
    QLabel *orientationLabel = statisticsLabel(QStringLiteral("&Orientation:"), GroupBox1, QStringLiteral("label"));
    orientationLabel->setBuddy(cbOrientation);
    controls->addWidget(orientationLabel, 1, 0);
    controls->addWidget(cbOrientation, 1, 1);
    sbNGridPts = new QSpinBox(GroupBox1);
    sbNGridPts->setObjectName(QStringLiteral("sbNGridPts"));
    // At least two gridpoints, as constructFit draws no curve with fewer.
    sbNGridPts->setRange(2, 999);
    sbNGridPts->setSingleStep(10);
    sbNGridPts->setValue(30);
    QLabel *nodesLabel =
        statisticsLabel(QStringLiteral("&Number of gridpoints:"), GroupBox1, QStringLiteral("label_2"));
    nodesLabel->setBuddy(sbNGridPts);
    controls->addWidget(nodesLabel, 2, 0);
    controls->addWidget(sbNGridPts, 2, 1);
    sbXScale = new QSpinBox(GroupBox1);
    sbXScale->setObjectName(QStringLiteral("sbXScale"));
    // In permille, so the default of 80 means 0.08 and the upper end of 1000 means 1.
    sbXScale->setRange(2, 1000);
    sbXScale->setSingleStep(10);
    sbXScale->setValue(80);
    QLabel *scaleLabel = statisticsLabel(QStringLiteral("&Averaging length-scale [permille]:"), GroupBox1,
                               QStringLiteral("label_3"));
    scaleLabel->setBuddy(sbXScale);
    controls->addWidget(scaleLabel, 3, 0);
    controls->addWidget(sbXScale, 3, 1);
    pbCalcFit =
        statisticsButton(this, QStringLiteral("Construct Curve"), QStringLiteral("pbCalcFit"));
    pbShowFit = statisticsButton(this, QStringLiteral("Show Curve"), QStringLiteral("pbShowFit"));
    controls->addWidget(pbCalcFit, 4, 0);
    controls->addWidget(pbShowFit, 4, 1);
    // The empty row below the buttons takes the spare height and keeps the controls at the top.
    controls->setRowStretch(5, 1);
    curves->addLayout(controls);
    teCurveOutput = new QPlainTextEdit(GroupBox1);
    teCurveOutput->setObjectName(QStringLiteral("teCurveOutput"));
    // Tab moves on to the next widget instead of entering a tab character. The text itself can be
    // edited, and edits go into the clipboard copy.
    teCurveOutput->setTabChangesFocus(true);
    curves->addWidget(teCurveOutput, 1);
    return GroupBox1;
}

QHBoxLayout *DlgStatistics::buildButtonRow()
{
    auto *bottom = new QHBoxLayout;
    helpButton = statisticsButton(this, QStringLiteral("Help"), QStringLiteral("helpButton"));
    pbClipboardCopy = statisticsButton(this, QStringLiteral("Clipboard Copy"),
                                       QStringLiteral("pbClipboardCopy"));
    pbOK = statisticsButton(this, QStringLiteral("Close"), QStringLiteral("pbOK"));
    // The one button here that Return presses, since statisticsButton switches auto-default off
    // for the others.
    pbOK->setDefault(true);
    bottom->addWidget(helpButton);
    bottom->addStretch();
    bottom->addWidget(pbClipboardCopy);
    bottom->addWidget(pbOK);
    return bottom;
}

// Creates the six fields of a row and returns them through the pointer arguments, which must all
// be valid. The suffix keeps the object names of the separator labels apart between rows.
void DlgStatistics::addSummaryRow(QGridLayout *grid, int row, const QString &suffix,
                                  QLineEdit **labelEdit, QLineEdit **mean, QLineEdit **sdev,
                                  QLineEdit **count, QLineEdit **min, QLineEdit **max)
{
    QWidget *parent = grid->parentWidget();
    // Row 2 gives X, row 3 gives Y and row 4 gives Z. The letter starts the object names, such as
    // "YMean", by which field finds the edits.
    const QString axis = QString(QChar('X' + row - 2));
    auto edit = [parent](const QString &name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(name);
        return e;
    };
    *labelEdit = edit(axis + QStringLiteral("Label"));
    *mean = edit(axis + QStringLiteral("Mean"));
    *sdev = edit(axis + QStringLiteral("SDev"));
    *count = edit(axis + QStringLiteral("nPts"));
    *min = edit(axis + QStringLiteral("Min"));
    *max = edit(axis + QStringLiteral("Max"));
    grid->addWidget(*labelEdit, row, 0);
    grid->addWidget(statisticsLabel(QStringLiteral(":"), parent, QStringLiteral("TextLabel3") + suffix), row, 1);
    grid->addWidget(*mean, row, 2);
    grid->addWidget(statisticsLabel(QStringLiteral("+-"), parent, QStringLiteral("TextLabel4") + suffix), row, 3);
    grid->addWidget(*sdev, row, 4);
    grid->addWidget(*count, row, 5);
    grid->addWidget(statisticsLabel(QStringLiteral("["), parent, QStringLiteral("TextLabel5") + suffix), row, 7);
    grid->addWidget(*min, row, 8);
    grid->addWidget(*max, row, 9);
    grid->addWidget(statisticsLabel(QStringLiteral("]"), parent, QStringLiteral("TextLabel6") + suffix), row, 10);
}

// Fills each row from two sources: mean, deviation and count from the record of visible points,
// minimum and maximum from the window's full data range. Fields without a source stay empty.
void DlgStatistics::fillSummary()
{
    double lo, hi;
    XLabel->setText(xLabel);
    XLabel->selectAll();
    // X and Y share the two-dimensional distribution, so both rows show the same count. Without it
    // only the title and the range appear.
    if (xyDist) {
        setNumberEdit(xyDist->meanX, xDigits, XMean);
        setNumberEdit(xyDist->stdDevX, xDigits, XSDev);
        setIntegerEdit(xyDist->count, XnPts);
    }
    // Outside the test above, because the range of all data doesn't depend on visible points.
    dataWindow->dataRange(0, &lo, &hi);
    setNumberEdit(lo, xDigits, XMin);
    setNumberEdit(hi, xDigits, XMax);

    YLabel->setText(yLabel);
    if (xyDist) {
        setNumberEdit(xyDist->meanY, yDigits, YMean);
        setNumberEdit(xyDist->stdDevY, yDigits, YSDev);
        setIntegerEdit(xyDist->count, YnPts);
    }
    dataWindow->dataRange(1, &lo, &hi);
    setNumberEdit(lo, yDigits, YMin);
    setNumberEdit(hi, yDigits, YMax);

    // Z has its own histogram, so its count can differ from that of X and Y.
    if (hasZ && zHist) {
        ZLabel->setText(zLabel);
        setNumberEdit(zHist->mean, zDigits, ZMean);
        setNumberEdit(zHist->stdDev, zDigits, ZSDev);
        setIntegerEdit(zHist->count, ZnPts);
        dataWindow->dataRange(2, &lo, &hi);
        setNumberEdit(lo, zDigits, ZMin);
        setNumberEdit(hi, zDigits, ZMax);
    }
    // The label column is as wide as its longest axis title, within reason,
    // so that a selected title shows whole.
    int width = 0;
    for (QLineEdit *e : {XLabel, YLabel, ZLabel})
        width = qMax(width, e->fontMetrics().horizontalAdvance(e->text()));
    // The 12 extra pixels leave room around the text. A longest title of 100 pixels gives 112,
    // while one of 300 is capped at 260.
    for (QLineEdit *e : {XLabel, YLabel, ZLabel})
        e->setMinimumWidth(qMin(width + 12, 260));
}

// Finds a summary field by object name, for example "XMean"; null if there is none.
QLineEdit *DlgStatistics::field(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QPushButton *DlgStatistics::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// Opens a page over the dialog and waits until it is closed. Null data does nothing, so the
// callers needn't test for a missing histogram.
void DlgStatistics::showPage(const QString &pageTitle, int kind, void *data)
{
    if (!data)
        return;
    // The data pointer is untyped and the kind tells the page how to read it, so each caller must
    // pass a matching pair.
    DlgCustomPage page(this, RDialog::mainWindow(), pageTitle, kind, data);
    page.exec();
}

void DlgStatistics::xHistogram()
{
    // Asks the field set again at each press instead of using the pointer stored by the
    // constructor.
    showPage(QStringLiteral("Histogram"), RUserDrawnWidget::Histogram, fieldSet->field(0));
}

void DlgStatistics::yHistogram()
{
    showPage(QStringLiteral("Histogram"), RUserDrawnWidget::Histogram, fieldSet->field(1));
}

void DlgStatistics::zHistogram()
{
    if (hasZ)
        showPage(QStringLiteral("Histogram"), RUserDrawnWidget::Histogram, fieldSet->field(2));
}

void DlgStatistics::xyHistogram()
{
    showPage(QStringLiteral("X/Y Distribution"), RUserDrawnWidget::Histogram2D,
             fieldSet->histogram2D());
}

void DlgStatistics::zMisfits()
{
    // Built on the first press and kept for later ones, so the estimates are computed once per
    // dialog.
    if (!misfitPlot) {
        REstimator &e = dataWindow->estimator;
        const int n = e.count;
        // Has at least one element, so that a valid pointer exists even without points. Entries
        // that receive no estimate keep the missing mark.
        m_misfitEstimates.assign(std::max(n, 1), Missing);
        if (n > 0)
            dataWindow->fieldValuesAt(n, e.x.get(), e.y.get(), m_misfitEstimates.data());
        RViewHost *host = RDialog::mainWindow();
        QString folder = host ? host->userFolder() : QString();
        // Without a main window or a user folder the palette path stays empty instead of pointing
        // to a relative file.
        const QString palette =
            folder.isEmpty() ? QString() : folder + QStringLiteral("palettes/BlueRed.pal");
        int type, color;
        double size, smallSize;
        dataWindow->getSymbol(&type, &color, &size, &smallSize);
        // The plot gets bare pointers to the estimator and into the estimates, so the vector must
        // not be resized while the plot exists.
        misfitPlot.reset(new RMisfitPlot(dataWindow, RColorPalette(0.0, 1.0, -0.1, 0.1, palette),
                                         &e, m_misfitEstimates.data(), size));
    }
    showPage(QStringLiteral("Estimate - Data Misfits"), RUserDrawnWidget::MisfitPlot,
             misfitPlot.get());
}

// Gives two lines for an axis, 0 to 2: the visible statistics, then the range of all data. It
// chooses its sources as fillSummary does, but always writes six digits.
QString DlgStatistics::summaryLine(int axis) const
{
    const QString &name = axis == 0 ? xLabel : axis == 1 ? yLabel : zLabel;
    // Without a record of the visible values their fields stay empty.
    QString mean, sdev, count;
    if (axis < 2 && xyDist) {
        mean = statisticsG6(axis == 0 ? xyDist->meanX : xyDist->meanY);
        sdev = statisticsG6(axis == 0 ? xyDist->stdDevX : xyDist->stdDevY);
        count = QString::number(xyDist->count);
    } else if (axis == 2 && zHist) {
        mean = statisticsG6(zHist->mean);
        sdev = statisticsG6(zHist->stdDev);
        count = QString::number(zHist->count);
    }
    double lo, hi;
    dataWindow->dataRange(axis, &lo, &hi);
    // All arguments are passed in a single call, so a percent sign with a digit inside an axis
    // title isn't taken for a placeholder. The name is given twice, for %1 and %5.
    return QStringLiteral("%1:\t%2 +- %3 %4\tMean+-Sdev nPts (Visible)\n%5:\t%6 - %7\tMin Max (All)")
        .arg(name, mean, sdev, count, name, statisticsG6(lo), statisticsG6(hi));
}

// Writes a heading and one line for each bin. A null histogram gives the heading alone.
QString DlgStatistics::binLines(int axis, const RHistogram *histogram) const
{
    const QString &name = axis == 0 ? xLabel : axis == 1 ? yLabel : zLabel;
    QString text = QStringLiteral("%1: Bin Counts (Visible)\n#\tleft\tright\tcount\n").arg(name);
    if (!histogram)
        return text;
    // Bins are numbered from 1 in the text but from 0 in the array. With a first edge of 0 and a
    // width of 0.5, index 2 is written as bin 3 from 1 to 1.5. Edges are computed from the index,
    // so a bin's right edge equals the next one's left.
    for (int i = 0; i < histogram->binCount; ++i) {
        text += QStringLiteral("%1\t%2\t%3\t%4\n")
                    .arg(QString::number(i + 1), statisticsG6(histogram->firstEdge + i * histogram->binWidth),
                         statisticsG6(histogram->firstEdge + (i + 1) * histogram->binWidth),
                         QString::number(static_cast<qint64>(histogram->counts[i])));
    }
    return text;
}

QString DlgStatistics::tileLines() const
{
    QString text = QStringLiteral(
        "X/Y Distribution: Tile Counts (Visible)\nix\tiy\tleft\tright\tdown\tup\tcount\n");
    // The record may exist without its counts, so both are tested before the loops.
    if (!xyDist || !xyDist->counts)
        return text;
    for (int iy = 0; iy < xyDist->ny; ++iy) {
        for (int ix = 0; ix < xyDist->nx; ++ix) {
            // Tiles are stored row by row with x varying fastest: with nx = 10, ix = 1 and iy = 2
            // give element 21, written as tile 2, 3. The cast comes before the multiplication, so
            // the product is formed in size_t and not in int.
            const double count = xyDist->counts[static_cast<size_t>(iy) * xyDist->nx + ix];
            text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                        .arg(QString::number(ix + 1), QString::number(iy + 1),
                             statisticsG6(xyDist->x0 + ix * xyDist->dx), statisticsG6(xyDist->x0 + (ix + 1) * xyDist->dx),
                             statisticsG6(xyDist->y0 + iy * xyDist->dy), statisticsG6(xyDist->y0 + (iy + 1) * xyDist->dy),
                             QString::number(static_cast<qint64>(count)));
        }
    }
    return text;
}

// Puts the sections together in the order X, Y, Z and curve, separated by blank lines. Sections
// without a histogram are shortened or left out.
QString DlgStatistics::statisticsText() const
{
    QString text;
    text.reserve(ClipboardReserve);
    text += QStringLiteral("X Variable:\n") + summaryLine(0) + QStringLiteral("\n\n");
    if (xHist)
        text += binLines(0, xHist) + QStringLiteral("\n\n");
    text += QStringLiteral("Y Variable:\n") + summaryLine(1) + QStringLiteral("\n\n");
    if (yHist)
        text += binLines(1, yHist) + QStringLiteral("\n\n");
    if (hasZ && zHist) {
        text += QStringLiteral("Z Variable:\n") + summaryLine(2) + QStringLiteral("\n\n");
        text += binLines(2, zHist) + QStringLiteral("\n\n");
        if (xyDist)
            text += tileLines() + QStringLiteral("\n\n");
    }
    // Taken from the widget, so it matches what is on the screen, and it is empty when no curve
    // has been constructed.
    text += teCurveOutput->toPlainText();
    return text;
}

void DlgStatistics::clipboardCopy()
{
    const QString text = statisticsText();
    // The text is complete before the old clipboard contents are cleared.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    showMessageBox(this, QStringLiteral("Copying to Clipboard"),
                   QStringLiteral("Statistics of window %1 copied to clipboard").arg(windowNumber),
                   QString(), QMessageBox::Information);
}

// Brings the controls in line with the curve type and the curve at hand. Call it after each change
// of either one: a line needs no gridpoints, and only the moving average uses the length-scale.
void DlgStatistics::enableControls()
{
    const int type = cbCurveType->currentIndex();
    sbNGridPts->setEnabled(type == FittedCurve::PiecewiseLinear || type == FittedCurve::MovingAverage);
    sbXScale->setEnabled(type == FittedCurve::MovingAverage);
    pbShowFit->setEnabled(m_curvePointCount >= 1);
}

// A curve made with other settings no longer matches the controls, so it is dropped and must be
// constructed again. Setting the count to zero is enough; the old points stay in their vectors
// unused until constructFit clears them.
void DlgStatistics::newCurveType()
{
    m_curvePointCount = 0;
    teCurveOutput->clear();
    enableControls();
}

// Finds the name and units of an axis variable for the curve text. Both outputs are cleared first,
// so they stay empty if the variable isn't found.
void DlgStatistics::variableTexts(int axis, QString *labelText, QString *units) const
{
    labelText->clear();
    units->clear();
    const RVarSpec axisVar = dataWindow->axisVarSpec(axis);
    if (axisVar.kind == RVarSpec::IsoSurfaceKind) {
        // Isosurface variables are looked up through the view and the others through the
        // collection, and either may be absent.
        RIsoSurface *set = dataWindow->view ? dataWindow->view->isoSurface() : nullptr;
        if (RIsoSurfaceVar *iso = RDataWindow::isoSurfaceVariable(set, axisVar.id)) {
            *labelText = iso->label(false);
            *units = iso->units(false);
        }
    } else if (collection && axisVar.id >= 0 && axisVar.id != RVarSpec::NoId) {
        // The id has been checked above, but the lookup can still give null.
        if (HUXVariable *v = collection->variable(axisVar.id)) {
            *labelText = v->displayLabel(false, false);
            *units = v->units(false);
        }
    }
    *labelText = textCodesToUnicode(*labelText);
    *units = textCodesToUnicode(*units);
}

// Fits the chosen curve to the visible points and prepares both its text and its drawable points.
// The work is done in independent and dependent coordinates, so one path serves both orientations,
// and the result is turned back into X and Y at the end.
void DlgStatistics::constructFit()
{
    // Drops the previous curve first, so a fit without a usable result leaves nothing to show.
    m_curveX.clear();
    m_curveY.clear();
    m_curvePointCount = 0;
    QString text = cbCurveType->currentText() + QStringLiteral("\n\n");
    const bool yOfX = cbOrientation->currentIndex() == 0;
    const int type = cbCurveType->currentIndex();

    const REstimator &e = dataWindow->estimator;
    const int n = std::max(0, e.count);
    const double *xs = e.x.get();
    const double *ys = e.y.get();
    std::vector<double> xCopy, yCopy;
    // With a projection that isn't linear the estimator's coordinates must be turned back into
    // axis values. The conversion overwrites its input, so it works on copies and the window's own
    // points stay unchanged.
    if (n > 0 && dataWindow->projector && !dataWindow->projector->isLinear()) {
        xCopy.assign(xs, xs + n);
        yCopy.assign(ys, ys + n);
        dataWindow->projector->unproject(n, xCopy.data(), yCopy.data());
        xs = xCopy.data();
        ys = yCopy.data();
    }
    double x0, x1, y0, y1;
    dataWindow->getAxisRange(&x0, &x1, &y0, &y1);
    // An axis may run backwards, for example from 5000 down to 0. Swapping gives low and high
    // limits in the order that the names below state.
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    const double loI = yOfX ? x0 : y0, hiI = yOfX ? x1 : y1;
    const double loD = yOfX ? y0 : x0, hiD = yOfX ? y1 : x1;
    // Both stay empty when the window has no points; fitCurve is then called with empty vectors.
    std::vector<double> usedI, usedD;
    if (n > 0 && xs && ys)
        visibleCurvePoints(n, yOfX ? xs : ys, yOfX ? ys : xs, loI, hiI, loD, hiD, &usedI, &usedD);

    QString labelI, unitsI, labelD, unitsD;
    // The axes are chosen as for the limits above, so names and units always belong to the right
    // side of the equation.
    variableTexts(yOfX ? 0 : 1, &labelI, &unitsI);
    variableTexts(yOfX ? 1 : 0, &labelD, &unitsD);

    const FittedCurve curve =
        fitCurve(type, usedI, usedD, loI, hiI, sbNGridPts->value(), sbXScale->value());
    std::vector<double> cx, cy;
    if (type == FittedCurve::LeastSquaresLine) {
        text += labelD + QStringLiteral(" = a * ") + labelI + QStringLiteral(" + b\n\n");
        // The slope has the dependent units per independent unit, the intercept just the dependent
        // ones. The gap in the placeholder numbers does no harm: Qt hands the arguments out in
        // ascending order, so %3 gets the second and %4 the third.
        text += QStringLiteral("a=\t%1 [%3 / %4]\n").arg(statisticsG6(curve.slope), unitsD, unitsI);
        text += QStringLiteral("b=\t%1 [%3]\n\n").arg(statisticsG6(curve.intercept), unitsD);
        text += QStringLiteral("rms=\t%1 %2\n").arg(statisticsG6(curve.rms), unitsD);
        text += QStringLiteral("r=\t%1\nn=\t%2\n").arg(statisticsG6(curve.correlation)).arg(curve.count);
        // A line through fewer than two distinct points is no curve.
        if (curve.count >= 2) {
            cx = curve.x;
            cy = curve.y;
        }
    } else {
        text += labelI + QStringLiteral("\t") + labelD + QStringLiteral("\n");
        for (size_t i = 0; i < curve.x.size(); ++i) {
            // The text lists every node, including those without a value, which appear as -1e+10.
            text += QStringLiteral("%1\t%2\n").arg(statisticsG6(curve.x[i]), statisticsG6(curve.y[i]));
            // Only nodes that got a value are drawn.
            if (curve.y[i] != Missing) {
                cx.push_back(curve.x[i]);
                cy.push_back(curve.y[i]);
            }
        }
        // A curve through fewer than two points says nothing.
        if (cx.size() < 2 || usedI.size() < 2) {
            cx.clear();
            cy.clear();
        }
    }
    // The window expects X and Y, so for X ( Y ) the two vectors change places.
    if (yOfX) {
        m_curveX = std::move(cx);
        m_curveY = std::move(cy);
    } else {
        m_curveX = std::move(cy);
        m_curveY = std::move(cx);
    }
    // Set only once the vectors are final, as showFit uses it as the length of both.
    m_curvePointCount = static_cast<int>(m_curveX.size());
    teCurveOutput->setPlainText(text);
    // Comes last, because the state of the Show Curve button depends on the new count.
    enableControls();
}

void DlgStatistics::showFit()
{
    // Repeats the check for calls that don't come from the button: with fewer than two points
    // there is nothing to draw.
    if (m_curvePointCount < 2)
        return;
    // Must come before the redraw, or the canvas would be drawn without the new curve. Without a
    // main window the curve is added but no redraw is requested.
    dataWindow->addFittedCurve(m_curvePointCount, m_curveX.data(), m_curveY.data());
    if (RViewHost *host = RDialog::mainWindow())
        host->redrawCanvas(true, RView::NoWindow);
}
