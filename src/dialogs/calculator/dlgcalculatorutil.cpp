/*
 * Evaluates one chosen function for typed numbers or start:step:end ranges, showing a single
 * result in the form and sending a sweep to the clipboard as a table, with a plot when one or two
 * inputs vary. Choosing a list row selects a function through the row map, and that function's
 * input kinds decide which table rows appear and what they hold. Input texts are remembered by
 * kind, so functions that share a quantity share its text. The settings feed both the option array
 * and the catalogue, so a change has to refresh both before the list is rebuilt. Everything is
 * loaded on construction and saved on destruction.
 */
#include "dlgcalculatorutil.h"

#include "dialoghelpers.h"
#include "dlgcalculatorsettings.h"
#include "dlgcustompage.h"
#include "rsettingsfile.h"
#include "rviewhost.h"
#include "textutils.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Loading and saving both use this group name; changing it would leave earlier saved values
// unread.
const QString SettingsGroup = QStringLiteral("Ocean Calculator");
const QString Title = QStringLiteral("Ocean Calculator");

// A quotient this close to a whole number (relative) is that number: the
// decimal steps of a range are not exact in binary.
constexpr double WholeTolerance = 1e-9;

bool convert(const QString &text, double *value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// Nine significant digits with sign, point and exponent fit well within the buffer; a negative
// return from snprintf appends nothing.
void appendNumber(std::string &out, double v)
{
    char buffer[40];
    const int n = std::snprintf(buffer, sizeof buffer, "%.9g", v);
    out.append(buffer, n > 0 ? size_t(n) : 0);
}

// The exact comparison works because a function that cannot compute returns this very constant,
// not a calculated number near it.
void appendResult(std::string &out, double v)
{
    if (v == Calculator::Missing)
        out.append("inputs_out_of_range");
    else
        appendNumber(out, v);
}

// The text goes into the markup unescaped, so it must not contain characters such as "<" or "&"
// that rich text interprets.
QLabel *boldLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("<b>%1</b>").arg(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

// The order matters: loading fills the text and label lists the input table creates, the catalogue
// depends on the loaded salinity type and carbon pair, and the list needs the catalogue.
DlgCalculatorUtil::DlgCalculatorUtil(QWidget *parent, const QString &settingsFilePath)
    : QDialog(parent), m_settingsFilePath(settingsFilePath)
{
    // Without a main window the folder keeps whatever value it had before.
    if (RViewHost *host = RDialog::mainWindow())
        setCalculatorNeutralDensityFolder(host->installationFolder() + QStringLiteral("include/gamma_n/"));
    buildForm();
    buildInputTable();
    loadSettings();
    buildCatalogue();
    fillFunctionList();
    // Called directly because the list's signal is not connected yet.
    functionChanged(rowOfFunction(m_currentFunction));

    setTabOrder(fctList, m_edits.first());
    for (int i = 1; i < m_edits.size(); ++i)
        setTabOrder(m_edits[i - 1], m_edits[i]);
    setTabOrder(m_edits.last(), btnEvaluate);
    setTabOrder(btnEvaluate, btnHelp);
    setTabOrder(btnHelp, pbSettings);
    setTabOrder(pbSettings, btnClose);
    setTabOrder(btnClose, textResult);
    // Connecting after the initial fill keeps the setup from running the slots on a half-built
    // form.
    connect(fctList, &QListWidget::currentRowChanged, this, &DlgCalculatorUtil::functionChanged);
    connect(btnEvaluate, &QPushButton::clicked, this, &DlgCalculatorUtil::onEvaluate);
    connect(pbSettings, &QPushButton::clicked, this, &DlgCalculatorUtil::processSettings);
    connect(btnClose, &QPushButton::clicked, this, &DlgCalculatorUtil::reject);
    for (QLineEdit *edit : qAsConst(m_edits))
        connect(edit, &QLineEdit::textChanged, this, &DlgCalculatorUtil::inputValChanged);
}

// Saves however the dialog was closed, as Close merely rejects it. The input texts saved are those
// of the last evaluation, since typing alone does not store them.
DlgCalculatorUtil::~DlgCalculatorUtil()
{
    saveSettings();
}

void DlgCalculatorUtil::buildForm()
{
    setObjectName(QStringLiteral("DlgCalculatorUtil"));
    setWindowTitle(Title);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    resize(798, 793);
    QFont small = font();
    small.setPointSize(8);

    tableInputVars = new QTableWidget(this);
    tableInputVars->setObjectName(QStringLiteral("tableInputVars"));
    tableInputVars->setFont(small);
    // The table itself takes no focus, so Tab moves between the line edits in its cells.
    tableInputVars->setFocusPolicy(Qt::NoFocus);
    tableInputVars->setSelectionMode(QAbstractItemView::NoSelection);
    tableInputVars->setTabKeyNavigation(false);
    tableInputVars->setCornerButtonEnabled(false);
    tableInputVars->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tableInputVars->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tableInputVars->horizontalHeader()->setStretchLastSection(true);
    textResult = new QLineEdit(this);
    textResult->setObjectName(QStringLiteral("textResult"));
    textResult->setReadOnly(true);
    textResult->setMaximumWidth(200);
    btnEvaluate = new QPushButton(tr("Evaluate"), this);
    btnEvaluate->setObjectName(QStringLiteral("btnEvaluate"));
    fctList = new QListWidget(this);
    fctList->setObjectName(QStringLiteral("fctList"));
    fctList->setFont(small);
    fctList->setFocusPolicy(Qt::WheelFocus);
    fctList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    textComment = new QTextEdit(this);
    textComment->setObjectName(QStringLiteral("textComment"));
    textComment->setReadOnly(true);
    textComment->setTextInteractionFlags(Qt::NoTextInteraction);
    textComment->setFocusPolicy(Qt::NoFocus);
    textComment->setUndoRedoEnabled(false);
    textComment->setMaximumHeight(120);
    btnHelp = new QPushButton(tr("Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    pbSettings = new QPushButton(tr("Settings"), this);
    pbSettings->setObjectName(QStringLiteral("pbSettings"));
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Push buttons in a dialog are auto-default, so a focused one would take over the Enter key;
    // switching that off leaves Enter with Evaluate.
    for (QPushButton *b : {btnEvaluate, btnHelp, pbSettings, btnClose})
        b->setAutoDefault(false);
    btnEvaluate->setDefault(true);

    QLabel *resultLabel = boldLabel(tr("Result:"), "label_3", this);
    resultLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resultLabel->setBuddy(textResult);
    QLabel *variableLabel = boldLabel(tr("Variable"), "label_2", this);
    variableLabel->setBuddy(fctList);

    auto *left = new QVBoxLayout;
    left->addWidget(boldLabel(tr("Input values"), "label", this));
    left->addWidget(tableInputVars);
    auto *resultRow = new QHBoxLayout;
    resultRow->addWidget(resultLabel);
    resultRow->addWidget(textResult);
    resultRow->addStretch();
    resultRow->addWidget(btnEvaluate);
    left->addLayout(resultRow);
    auto *right = new QVBoxLayout;
    right->addWidget(variableLabel);
    right->addWidget(fctList);
    right->addSpacing(8);
    right->addWidget(boldLabel(tr("Description"), "tlComment", this));
    right->addWidget(textComment);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(22);
    columns->addLayout(left);
    columns->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addWidget(pbSettings);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

// Creates one row per input kind, once. A row stands for a position in the current function's
// input list, not for a kind: m_edits is indexed by row, m_storedTexts and m_inputLabels by kind.
void DlgCalculatorUtil::buildInputTable()
{
    m_inputLabels = calculatorInputLabels(0);
    m_storedTexts = QStringList();
    for (int i = 0; i < CalculatorInputKindCount; ++i)
        m_storedTexts << QString();
    // Limits typing to digits, point, comma, colon and minus, so exponents cannot be entered.
    // Texts set by code bypass a validator, and a permitted text need not be a number;
    // inputValChanged() checks that.
    m_validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,:-]*")), this);
    tableInputVars->setColumnCount(1);
    tableInputVars->setHorizontalHeaderItem(0, new QTableWidgetItem(tr("Value")));
    tableInputVars->setRowCount(CalculatorInputKindCount);
    for (int i = 0; i < CalculatorInputKindCount; ++i) {
        // functionChanged() writes its labels into these header items, which would be null if not
        // created here.
        tableInputVars->setVerticalHeaderItem(i, new QTableWidgetItem(QString()));
        auto *edit = new QLineEdit(tableInputVars);
        edit->setFrame(false);
        edit->setValidator(m_validator);
        tableInputVars->setCellWidget(i, 0, edit);
        m_edits << edit;
    }
}

// Needs the lists from buildInputTable(), as it assigns into existing elements. The last two calls
// carry the loaded values into the option array and the vertical label.
void DlgCalculatorUtil::loadSettings()
{
    const RSettingsFile s(m_settingsFilePath, nullptr, SettingsGroup);
    verticalCoordinate = s.intValue(QStringLiteral("Vertical Coordinate"), 0);
    salinityInputType = s.intValue(QStringLiteral("Salinity InputType"), 0);
    carbonInputPair = s.intValue(QStringLiteral("Carbon InputType"), 0);
    equilibriumConstants = s.intValue(QStringLiteral("Equilibrium Constants"), 3);
    inputPhScale = s.intValue(QStringLiteral("Input pH_Scale"), 0);
    outputPhScale = s.intValue(QStringLiteral("pH Scale"), 0);
    // Only negative numbers are corrected here; an index with no list row is handled by
    // rowOfFunction().
    m_currentFunction = qMax(0, s.intValue(QStringLiteral("FunctionID"), 0));
    for (int i = 0; i < CalculatorInputKindCount; ++i)
        m_storedTexts[i] = s.stringValue(QStringLiteral("Value%1").arg(i));
    copyOptions();
    updateVerticalCoordinateLabel();
}

void DlgCalculatorUtil::saveSettings()
{
    RSettingsFile s(m_settingsFilePath, nullptr, SettingsGroup);
    s.setIntValue(QStringLiteral("Vertical Coordinate"), verticalCoordinate);
    s.setIntValue(QStringLiteral("Salinity InputType"), salinityInputType);
    s.setIntValue(QStringLiteral("Carbon InputType"), carbonInputPair);
    s.setIntValue(QStringLiteral("Equilibrium Constants"), equilibriumConstants);
    s.setIntValue(QStringLiteral("Input pH_Scale"), inputPhScale);
    s.setIntValue(QStringLiteral("pH Scale"), outputPhScale);
    s.setIntValue(QStringLiteral("FunctionID"), m_currentFunction < 1 ? 0 : m_currentFunction);
    // The key number is the input kind: "Value5" holds the temperature for whichever function asks
    // for it.
    for (int i = 0; i < CalculatorInputKindCount; ++i)
        s.setValue(QStringLiteral("Value%1").arg(i), m_storedTexts.at(i));
}

// Evaluations see this array and not the members, so it has to be refreshed after every change of
// them. The salinity type is absent because it acts through the choice of catalogue.
void DlgCalculatorUtil::copyOptions()
{
    m_options.values[OptVerticalCoordinate] = verticalCoordinate;
    m_options.values[OptCarbonInputPair] = carbonInputPair;
    m_options.values[OptEquilibriumConstants] = equilibriumConstants;
    m_options.values[OptInputPhScale] = inputPhScale;
    m_options.values[OptOutputPhScale] = outputPhScale;
}

// Of the labels, only this one depends on a setting, so the others stay as created.
void DlgCalculatorUtil::updateVerticalCoordinateLabel()
{
    m_inputLabels[InVertical] = calculatorInputLabels(verticalCoordinate).at(InVertical);
}

// Has to run again whenever the salinity type or carbon pair changes, and before
// fillFunctionList(), which reads both results.
void DlgCalculatorUtil::buildCatalogue()
{
    carbonateFamilies = calculatorCarbonateFamilies();
    m_functions = calculatorCatalogue(salinityInputType, carbonInputPair, carbonateFamilies);
}

// Puts the current pair's carbonate variants into the function list, then lists the functions that
// can be evaluated and tries to keep the current one selected.
void DlgCalculatorUtil::fillFunctionList()
{
    // The pair comes from the settings file unchecked, and at() must not be given an index outside
    // the nine variants.
    if (carbonInputPair >= 0 && carbonInputPair < Calculator::CarbonPairCount) {
        for (const QVector<CalculatorFunction> &family : qAsConst(carbonateFamilies)) {
            const CalculatorFunction &variant = family.at(carbonInputPair);
            // The place is found by matching kind, and the first match is replaced.
            for (CalculatorFunction &f : m_functions)
                if (f.kind == variant.kind) {
                    f = variant;
                    break;
                }
        }
    }
    fctList->clear();
    textComment->clear();
    m_rowMap.clear();
    // Functions without evaluation get no row, so rows and function indices drift apart: if
    // function 1 of 0, 1, 2 is missing, m_rowMap holds 0, 2 and row 1 means function 2.
    for (int i = 0; i < m_functions.size(); ++i) {
        if (!m_functions[i].evaluate)
            continue;
        fctList->addItem(textCodesToUnicode(m_functions[i].name));
        m_rowMap << i;
    }
    fctList->setCurrentRow(rowOfFunction(m_currentFunction));
}

// The inverse of m_rowMap. A function that is not listed, perhaps after a settings change or from
// an old stored index, gives the first row.
int DlgCalculatorUtil::rowOfFunction(int function) const
{
    const int row = m_rowMap.indexOf(function);
    return row < 0 ? 0 : row;
}

// Hides every row first, then reveals as many as the function has inputs. A row outside the map,
// such as -1 for no current row, leaves the inputs hidden and the current function unchanged.
void DlgCalculatorUtil::functionChanged(int row)
{
    for (int i = 0; i < CalculatorInputKindCount; ++i)
        tableInputVars->setRowHidden(i, true);
    textResult->clear();
    if (row < 0 || row >= m_rowMap.size())
        return;
    m_currentFunction = m_rowMap[row];
    const CalculatorFunction &f = m_functions[m_currentFunction];
    for (int i = 0; i < f.inputs.size(); ++i) {
        const int kind = f.inputs[i];
        tableInputVars->verticalHeaderItem(i)->setText(m_inputLabels.at(kind));
        // Replaces whatever was typed with the text last evaluated for this kind, so edits not yet
        // evaluated are lost on a change of function.
        m_edits[i]->setText(m_storedTexts.at(kind));
        tableInputVars->setRowHidden(i, false);
    }
    textComment->setPlainText(f.description);
    // The signals sent while filling judged a mix of new and old texts, and an unchanged text
    // sends none; this call judges the finished set.
    inputValChanged(QString());
}

// Any edit makes the shown result stale, so it is cleared. Evaluate is enabled only if every
// colon-separated part of every input converts; "1:" fails on its empty second part.
void DlgCalculatorUtil::inputValChanged(const QString &)
{
    textResult->clear();
    bool usable = m_currentFunction >= 0 && m_currentFunction < m_functions.size();
    const int n = usable ? m_functions[m_currentFunction].inputs.size() : 0;
    for (int i = 0; i < n && usable; ++i) {
        for (const QString &part : m_edits[i]->text().split(QLatin1Char(':'))) {
            double v = 0;
            if (!convert(part, &v)) {
                usable = false;
                break;
            }
        }
    }
    btnEvaluate->setEnabled(usable);
}

// Reads one number or start:step:end and works out how many values it covers. A text without
// exactly three parts counts as the single number before its first colon. Failures return before
// the count is assigned, and the caller goes by the count.
DlgCalculatorUtil::Range DlgCalculatorUtil::parseInputRange(const QString &text)
{
    Range r;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (!convert(parts.first(), &r.start))
        return r;
    if (parts.size() != 3) {
        r.step = 1.0;
        r.end = r.start;
        r.count = 1;
        return r;
    }
    if (!convert(parts[1], &r.step) || !convert(parts[2], &r.end))
        return r;
    // A zero step gives infinity or NaN, caught by the next test. A descending range works with a
    // negative step: 10:-5:0 gives 2, hence three values.
    double q = (r.end - r.start) / r.step;
    if (!std::isfinite(q))
        return r;
    // For 0:0.1:0.3 the quotient comes out just below 3, and floor alone would drop the end value;
    // snapped to 3 it gives four values.
    const double whole = std::round(q);
    if (std::fabs(q - whole) <= WholeTolerance * std::max(1.0, std::fabs(whole)))
        q = whole;
    // The end need not lie on a step: 0:2:5 gives 2.5 and so three values. When the step leads
    // away from the end, as in 5:1:0, the count is 0. It stays a double because it can exceed any
    // int.
    r.count = q < 0 ? 0 : std::floor(q) + 1.0;
    return r;
}

// Uses the same wording and nine digits as the clipboard table, so a single result and a table
// entry read alike.
QString DlgCalculatorUtil::formatCalculatorResult(double value)
{
    if (value == Calculator::Missing)
        return QStringLiteral("inputs_out_of_range");
    return QStringLiteral("%1").arg(value, 0, 'g', 9, QLatin1Char(' '));
}

// Parses all inputs, refuses oversized sweeps, then evaluates the start values. A lone combination
// ends there; otherwise the remaining ones are stepped through into the table and, where possible,
// the plot points.
void DlgCalculatorUtil::onEvaluate()
{
    if (m_currentFunction < 0 || m_currentFunction >= m_functions.size())
        return;
    const CalculatorFunction &f = m_functions[m_currentFunction];
    const int n = f.inputs.size();
    QVector<Range> ranges;
    QVector<int> varying;
    double combinations = 1;
    for (int i = 0; i < n; ++i) {
        const QString text = m_edits[i]->text();
        // Stored before parsing, so the text is kept even if its range turns out to be empty.
        m_storedTexts[f.inputs[i]] = text;
        const Range r = parseInputRange(text);
        if (r.count < 1)
            return;
        ranges << r;
        if (r.count > 1)
            varying << i;
        // The product of the counts: ranges of 10, 20 and 1 values make 200 combinations.
        combinations *= r.count;
    }
    // Tested while the product is still a double, as the conversion to int further down would
    // overflow for huge sweeps.
    if (combinations > Calculator::MaxCombinations) {
        showMessageBox(this, Title,
                       tr("The ranges give %1 combinations; at most %2 can be evaluated at once.")
                           .arg(combinations, 0, combinations < 1e15 ? 'f' : 'g', 0)
                           .arg(Calculator::MaxCombinations, 0, 'f', 0),
                       QString(), QMessageBox::Warning);
        return;
    }
    QVector<double> values(n);
    for (int i = 0; i < n; ++i)
        values[i] = ranges[i].start;
    // The value at all range starts is both the single result and the first row of a sweep, so the
    // loop does not compute it again.
    const double first = f.evaluate(values.constData(), m_options.values);
    // Each count is a whole number of at least 1, so below 2 means exactly one combination.
    if (combinations < 2) {
        textResult->setText(formatCalculatorResult(first));
        return;
    }

    const int total = int(combinations);
    RUserDrawnWidget::PointSet data;
    // Up to two varying inputs can serve as plot axes; with more, only the table is produced.
    const bool plot = !varying.isEmpty() && varying.size() <= 2;
    if (plot) {
        data.xTitle = m_inputLabels.at(f.inputs[varying[0]]);
        data.yTitle = varying.size() > 1 ? m_inputLabels.at(f.inputs[varying[1]]) : QString();
        data.zTitle = f.name;
        data.x.reserve(total);
        data.y.reserve(total);
        data.z.reserve(total);
    }
    std::string table;
    // An estimate of 12 bytes per field for the row number, the inputs and the result; longer text
    // still fits, at the cost of a reallocation.
    table.reserve(size_t(total) * size_t(n + 2) * 12 + 256);
    table.append("#");
    for (int i = 0; i < n; ++i)
        table.append("\t").append(m_inputLabels.at(f.inputs[i]).toUtf8().constData());
    table.append("\t").append(f.name.toUtf8().constData()).append("\n");

    QVector<int> index(n, 0);
    double result = first;
    for (int c = 0; c < total; ++c) {
        if (c > 0) {
            // An odometer with the first input turning fastest.
            for (int i = 0; i < n; ++i) {
                // With counts 2 and 3 the indices run (0,0), (1,0), (0,1), (1,1), (0,2), (1,2).
                // The first index that stays below its count ends the step.
                if (++index[i] < int(ranges[i].count))
                    break;
                // This index has run over, so it restarts and the carry moves on to the next
                // input. A fixed input with count 1 passes the carry on each time.
                index[i] = 0;
            }
            for (int i = 0; i < n; ++i)
                values[i] = ranges[i].value(index[i]);
            result = f.evaluate(values.constData(), m_options.values);
        }
        appendNumber(table, c + 1);
        for (int i = 0; i < n; ++i) {
            table.push_back('\t');
            appendNumber(table, values[i]);
        }
        table.push_back('\t');
        appendResult(table, result);
        table.push_back('\n');
        // A missing result enters the plot points as the number -1e10, whereas the table shows it
        // as text.
        if (plot) {
            data.x.push_back(values[varying[0]]);
            data.y.push_back(varying.size() > 1 ? values[varying[1]] : 0.0);
            data.z.push_back(result);
        }
    }
    if (plot)
        data.n = total;
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromUtf8(table.data(), int(table.size())));
    textResult->setText(tr("copied to clipboard"));
    if (plot)
        showPlotPage(varying.size() == 1 ? 3 : 4, data);
}

// exec() blocks until the page is closed, which keeps the caller's local point set alive while the
// page holds its address.
void DlgCalculatorUtil::showPlotPage(int pageKind, RUserDrawnWidget::PointSet &data)
{
    DlgCustomPage page(this, RDialog::mainWindow(), Title, pageKind, &data);
    page.exec();
}

// The settings dialog writes straight into the members, but evaluations go on with the old option
// array and catalogue until the steps below have run.
void DlgCalculatorUtil::processSettings()
{
    DlgCalculatorSettings d(this, &verticalCoordinate, &salinityInputType, &carbonInputPair,
                            &equilibriumConstants, &inputPhScale, &outputPhScale);
    if (d.exec() != QDialog::Accepted)
        return;
    textResult->clear();
    copyOptions();
    buildCatalogue();
    updateVerticalCoordinateLabel();
    fillFunctionList();
    // Needed even if the selected row stays the same, since no signal is sent then, while the
    // inputs, labels and description may have changed with the settings.
    functionChanged(rowOfFunction(m_currentFunction));
}
