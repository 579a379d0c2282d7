// The ocean calculator window and its settings dialog: sweeps to the
// clipboard (read back by python's csv module and compared with
// python3-gsw), the plot pages they ask for, the ranges it refuses, its
// settings file and the function list under the settings.

#include "collectiondialogsfixture.h"
#include "modaldriver.h"

#include "absolutesalinity.h"
#include "dlgcalculatorsettings.h"
#include "dlgcalculatorutil.h"
#include "dlgcustompage.h"
#include "rsettingsfile.h"
#include "testsupport.h"
#include "qstringprinter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace dlgcalculatorutil_test {

namespace {

// Function indices.
enum { Conductivity = 27, ConservativeTemp = 28, Coriolis = 29, Alkalinity = 2, Dic = 31, Ph = 46, Co2 = 25 };

// A copy of what one showPlotPage call received, kept so that a test can look at it after the
// click. The title is the z title of the point set and value its z data.
struct Page
{
    int kind;
    int count;
    QString xTitle, yTitle, title;
    std::vector<double> x, y, value;
};

// The calculator with its plot pages recorded instead of shown, so a sweep does not stop in a
// modal window.
class Calculator : public DlgCalculatorUtil
{
public:
    using DlgCalculatorUtil::DlgCalculatorUtil;
    std::vector<Page> pages;

    // Picks the function and fills its inputs in order.
    void run(int function, const QStringList &inputs)
    {
        // The row has to be chosen before the texts are set, because a change of function fills
        // the inputs with the texts last evaluated. List rows and function indices differ, since
        // functions that are not offered have no row.
        functionList()->setCurrentRow(rowOfFunction(function));
        for (int i = 0; i < inputs.size(); ++i)
            inputEdit(i)->setText(inputs[i]);
        evaluateButton()->click();
    }

protected:
    // The three arrays must have the same length as the stated count, also when only one input
    // varies and y carries no quantity.
    void showPlotPage(int pageKind, RUserDrawnWidget::PointSet &data) override
    {
        EXPECT_EQ(size_t(data.n), data.x.size());
        EXPECT_EQ(data.y.size(), data.x.size());
        EXPECT_EQ(data.z.size(), data.x.size());
        pages.push_back({pageKind, data.n, data.xTitle, data.yTitle, data.zTitle, data.x, data.y, data.z});
    }
};

// Gives each test a settings path in a temporary folder of its own, so nothing stored by one test
// reaches the next.
class CalculatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Static, so that the bytes behind the pointer given to setGswDataPath outlive the single
        // test.
        static const QByteArray atlas = QFile::encodeName(
            QDir::cleanPath(testsupport::dataPath(QStringLiteral("../../data/teos10/gsw_data_v3_0"))));
        setGswDataPath(atlas.constData());
        settings = dir.filePath(QStringLiteral(".hux_settings_l64"));
        // The clipboard is shared by all tests of the process. A known text makes it visible
        // whether an evaluation has written to it.
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
    }

    QString clipboard() const { return QApplication::clipboard()->text(); }

    QTemporaryDir dir;
    QString settings;
};

TEST_F(CalculatorTest, OneValueShowsTheResult)
{
    Calculator c(nullptr, settings);
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Ocean Calculator"));
    EXPECT_EQ(c.functionList()->count(), 65); // 67 less Alkalinity and DIC of "ALK,DIC"
    c.run(ConservativeTemp, {QStringLiteral("1000"), QStringLiteral("10"), QStringLiteral("35"),
                             QStringLiteral("-30"), QStringLiteral("40")});
    EXPECT_EQ(c.resultField()->text(), QStringLiteral("9.86896186"));
    // A single value goes to the result field only: no table is copied and no page is asked for.
    EXPECT_EQ(clipboard(), QStringLiteral("untouched"));
    EXPECT_TRUE(c.pages.empty());
    // A position without salinity-anomaly data.
    c.inputEdit(4)->setText(QStringLiteral("-89"));
    c.evaluateButton()->click();
    EXPECT_EQ(c.resultField()->text(), QStringLiteral("inputs_out_of_range"));
    // Typing clears the result; a text that is no number disables Evaluate.
    c.inputEdit(0)->setText(QStringLiteral("1.0.0"));
    EXPECT_EQ(c.resultField()->text(), QString());
    EXPECT_FALSE(c.evaluateButton()->isEnabled());
    c.inputEdit(0)->setText(QString());
    EXPECT_FALSE(c.evaluateButton()->isEnabled());
    // A second colon calls for an end value, so this text is incomplete, while the full range
    // below enables the button again.
    c.inputEdit(0)->setText(QStringLiteral("0:5:"));
    EXPECT_FALSE(c.evaluateButton()->isEnabled());
    c.inputEdit(0)->setText(QStringLiteral("0:5:20"));
    EXPECT_TRUE(c.evaluateButton()->isEnabled());
}

TEST_F(CalculatorTest, ConductivitySweepToClipboard)
{
    if (!testsupport::pythonHas({QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-gsw not installed";
    Calculator c(nullptr, settings);
    // The temperature runs through 0, 5, 10, 15 and 20, which gives five table rows under the
    // heading.
    c.run(Conductivity, {QStringLiteral("10"), QStringLiteral("0:5:20"), QStringLiteral("35")});
    EXPECT_EQ(c.resultField()->text(), QStringLiteral("copied to clipboard"));
    const QString table = clipboard();
    // python's csv reads the table; every result is gsw's to the 9 digits shown.
    const QString script = QStringLiteral(
        "import csv, io, sys, gsw\n"
        "rows = list(csv.reader(io.StringIO(sys.stdin.read()), delimiter='\\t'))\n"
        "print(len(rows), len(rows[0]))\n"
        "for r in rows[1:]:\n"
        "    p, t, s = float(r[1]), float(r[2]), float(r[3])\n"
        "    print(r[0], t, float(r[4]), repr(float(gsw.C_from_SP(s, t, p))))\n");
    QProcess python;
    python.start(testsupport::python3(), {QStringLiteral("-c"), script});
    python.write(table.toUtf8());
    // The script reads its input to the end, so without closing the channel it would wait forever.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                                      Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << table.toStdString();
    // Six rows with the heading, and five columns: the running number, the three inputs and the
    // result.
    EXPECT_EQ(lines[0], QStringLiteral("6 5"));
    for (int i = 1; i < 6; ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '));
        EXPECT_EQ(f[0].toInt(), i);
        EXPECT_EQ(f[1].toDouble(), 5.0 * (i - 1));
        // Nine significant digits round by at most 5e-9 of the value, which a relative bound of
        // 1e-8 covers.
        EXPECT_NEAR(f[2].toDouble(), f[3].toDouble(), 1e-8 * f[3].toDouble());
    }
    EXPECT_TRUE(table.startsWith(QStringLiteral("#\tPressure [dbar]\tTemperature [degC]\tPractical Salinity "
                                                "[psu]\tConductivity from Practical Salinity [mS/cm]\n")));
    ASSERT_EQ(c.pages.size(), 1u);
    // With one varying input the page is of kind 3: x holds that input, value the results, and y
    // is filled with zeros. Two varying inputs give kind 4, with the second one in y.
    EXPECT_EQ(c.pages[0].kind, 3);
    EXPECT_EQ(c.pages[0].count, 5);
    EXPECT_EQ(c.pages[0].xTitle, QStringLiteral("Temperature [degC]"));
    EXPECT_EQ(c.pages[0].yTitle, QString());
    EXPECT_EQ(c.pages[0].x, (std::vector<double>{0, 5, 10, 15, 20}));
    EXPECT_EQ(c.pages[0].y, (std::vector<double>(5, 0.0)));
}

// The calculator itself shows the sweep on the drawn page viewer.
TEST_F(CalculatorTest, SweepOpensThePageViewer)
{
    // The class itself and not the recording one, so that its own showPlotPage runs.
    DlgCalculatorUtil c(nullptr, settings);
    modaltest::ModalDriver driver;
    std::vector<int> kinds;
    QStringList titles;
    // Both pages are announced before the first click, because a click returns only after its
    // modal page has been closed.
    for (int i = 0; i < 2; ++i)
        driver.expect<DlgCustomPage>([&](DlgCustomPage *page) {
            kinds.push_back(page->page()->kind());
            titles << page->windowTitle();
            page->reject();
        });
    c.functionList()->setCurrentRow(c.rowOfFunction(Conductivity));
    const QStringList one{QStringLiteral("10"), QStringLiteral("0:5:20"), QStringLiteral("35")};
    const QStringList two{QStringLiteral("10"), QStringLiteral("0:5:10"), QStringLiteral("30:1:33")};
    for (const QStringList &inputs : {one, two}) {
        for (int i = 0; i < 3; ++i)
            c.inputEdit(i)->setText(inputs[i]);
        c.evaluateButton()->click();
    }
    EXPECT_EQ(kinds, (std::vector<int>{3, 4}));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Ocean Calculator"), QStringLiteral("Ocean Calculator")}));
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(CalculatorTest, TwoAndThreeRangesCountFirstFastest)
{
    Calculator c(nullptr, settings);
    // Three temperatures and four salinities make 12 rows, 13 lines with the heading.
    c.run(Conductivity, {QStringLiteral("0"), QStringLiteral("0:5:10"), QStringLiteral("30:1:33")});
    QStringList lines = clipboard().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 13);
    // Row n has temperature number (n - 1) % 3 and salinity number (n - 1) / 3, counted from 0.
    // Row 4 is therefore back at 0 degC with salinity 31, and row 12 has 10 degC and 33.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("1\t0\t0\t30\t")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("2\t0\t5\t30\t")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("4\t0\t0\t31\t")));
    EXPECT_TRUE(lines[12].startsWith(QStringLiteral("12\t0\t10\t33\t")));
    ASSERT_EQ(c.pages.size(), 1u);
    EXPECT_EQ(c.pages[0].kind, 4);
    EXPECT_EQ(c.pages[0].count, 12);
    EXPECT_EQ(c.pages[0].yTitle, QStringLiteral("Practical Salinity [psu]"));
    EXPECT_EQ(c.pages[0].title, QStringLiteral("Conductivity from Practical Salinity [mS/cm]"));
    // Index 3 is the fourth row, the first one with the second salinity.
    EXPECT_EQ(c.pages[0].y[3], 31.0);

    // Three varying inputs: the table, no page.
    c.run(Conductivity, {QStringLiteral("0:100:100"), QStringLiteral("0:5:10"), QStringLiteral("30:1:33")});
    // 2 pressures, 3 temperatures and 4 salinities give 24 rows and the heading.
    EXPECT_EQ(clipboard().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 25);
    EXPECT_EQ(c.pages.size(), 1u);
}

// The values of each range text: their number and the last one, or none.
TEST_F(CalculatorTest, RangeTexts)
{
    struct Case
    {
        // The count is a double because the largest case, 1e12 + 1, does not fit a 32-bit int; a
        // double still holds it exactly.
        const char *text;
        double count;
        double last;
    };
    // A range reads start:step:end. With only two parts the start alone counts, and a step of zero
    // or one that leads away from the end gives no values. In "0:0.7:1" the next value, 1.4, would
    // pass the end, so two remain. For "0:0.1:0.3" the quotient 0.3 / 0.1 is slightly below 3 in
    // floating point, yet the end must be counted, which makes four values.
    const Case cases[] = {
        {"5", 1, 5},         {"5:7", 1, 5},        {"0:0.5:2", 5, 2},  {"0:-1:-5", 6, -5},
        {"1:0.1:0", 0, 0},   {"0:0:5", 0, 0},      {"0:0.1:0.3", 4, 0.3}, {"0:0.1:1", 11, 1},
        {"1:0.1:0.95", 0, 0}, {"0.3:-0.1:0", 4, 0}, {"0:0.7:1", 2, 0.7}, {"-", 0, 0},
        {"0:0.000000001:1000", 1e12 + 1, 1000},
    };
    for (const Case &k : cases) {
        const DlgCalculatorUtil::Range r = DlgCalculatorUtil::parseInputRange(QLatin1String(k.text));
        EXPECT_EQ(r.count, k.count) << k.text;
        if (k.count >= 1) {
            // Values are numbered from 0, so the last has the number count - 1. An empty range has
            // none to ask for.
            EXPECT_NEAR(r.value(r.count - 1), k.last, 1e-12) << k.text;
        }
    }
    Calculator c(nullptr, settings);
    c.run(Coriolis, {QStringLiteral("0:0.1:0.3")});
    EXPECT_EQ(clipboard().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 5);
    // The leading line break and number tie this to the fourth row, and the tab after 0.3 shows
    // that no rounding digits such as 0.30000000000000004 are printed.
    EXPECT_TRUE(clipboard().contains(QStringLiteral("\n4\t0.3\t")));
    // The sweep above filled the clipboard; the text is put back so that the checks below notice
    // any new copy.
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    for (const char *nothing : {"1:0.1:0", "0:0:5"}) {
        c.run(Coriolis, {QLatin1String(nothing)});
        EXPECT_EQ(c.resultField()->text(), QString()) << nothing;
    }
    EXPECT_EQ(clipboard(), QStringLiteral("untouched"));

    // Too many combinations are refused, saying so, before anything is
    // allocated or evaluated.
    modaltest::ModalDriver driver;
    QString warning;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        warning = box->windowTitle() + QLatin1Char('|') + box->text();
        box->accept();
    });
    // 1000 divided by the step of 1e-9 makes 1e12 steps, and the start adds one more value.
    c.run(Coriolis, {QStringLiteral("0:0.000000001:1000")});
    EXPECT_EQ(warning.toStdString(), "Ocean Calculator|The ranges give 1000000000001 combinations; at most "
                                     "1000000 can be evaluated at once.");
    driver.expect<QMessageBox>([](QMessageBox *box) { box->accept(); });
    // Each range has just 101 values, but their product, 1030301, is above the limit of 1000000:
    // the combinations count, not the single ranges.
    c.run(Conductivity, {QStringLiteral("0:1:100"), QStringLiteral("0:1:100"), QStringLiteral("0:1:100")});
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(clipboard().toStdString(), "untouched");
    EXPECT_EQ(c.resultField()->text(), QString());
    EXPECT_EQ(c.pages.size(), 1u); // of the four values
}

TEST_F(CalculatorTest, SettingsFileKeepsFunctionTextsAndOptions)
{
    {
        // The block ends the life of this object before the dialog works with the same file.
        RSettingsFile s(settings, nullptr, QStringLiteral("Ocean Calculator"));
        s.setIntValue(QStringLiteral("Vertical Coordinate"), 1);
        s.setIntValue(QStringLiteral("FunctionID"), Conductivity);
        // The number in the key belongs to the quantity and not to the table row. Value5 is the
        // temperature, which stands in row 1 here, while the vertical coordinate has Value4 and
        // the practical salinity Value7.
        s.setValue(QStringLiteral("Value5"), QStringLiteral("12"));
    }
    {
        Calculator c(nullptr, settings);
        EXPECT_EQ(c.currentFunction(), Conductivity);
        EXPECT_EQ(c.inputTable()->verticalHeaderItem(0)->text(), QStringLiteral("Depth [m]"));
        EXPECT_EQ(c.inputEdit(1)->text(), QStringLiteral("12"));
        // Conductivity has three inputs, so rows 0 to 2 are shown and the rest of the table is
        // hidden.
        EXPECT_FALSE(c.inputTable()->isRowHidden(2));
        EXPECT_TRUE(c.inputTable()->isRowHidden(3));
        c.run(Conductivity, {QStringLiteral("0:1000:1000"), QStringLiteral("10"), QStringLiteral("35")});
        EXPECT_TRUE(clipboard().startsWith(QStringLiteral("#\tDepth [m]\t")));
        // Texts typed and not evaluated are not kept; switching back shows
        // those last evaluated.
        c.inputEdit(1)->setText(QStringLiteral("99"));
        c.functionList()->setCurrentRow(c.rowOfFunction(Coriolis));
        EXPECT_EQ(c.resultField()->text(), QString());
        c.functionList()->setCurrentRow(c.rowOfFunction(Conductivity));
        // The 10 comes from the run above. It has replaced both the 12 read from the file and the
        // 99 that was typed but not evaluated.
        EXPECT_EQ(c.inputEdit(1)->text(), QStringLiteral("10"));
    }
    // Opened only after the block above has destroyed the dialog, so this reads what the dialog
    // left in the file.
    const RSettingsFile s(settings, nullptr, QStringLiteral("Ocean Calculator"));
    EXPECT_EQ(s.intValue(QStringLiteral("FunctionID")), Conductivity);
    EXPECT_EQ(s.stringValue(QStringLiteral("Value4")), QStringLiteral("0:1000:1000"));
    EXPECT_EQ(s.stringValue(QStringLiteral("Value5")), QStringLiteral("10"));
    EXPECT_EQ(s.stringValue(QStringLiteral("Value7")), QStringLiteral("35"));
    EXPECT_EQ(s.intValue(QStringLiteral("Vertical Coordinate")), 1);
    // The test never sets this option, so the dialog has written its default as well.
    EXPECT_EQ(s.intValue(QStringLiteral("Equilibrium Constants")), 3);
    // The fallback would be returned if the key were absent, so this shows that a quantity without
    // a text is stored too.
    EXPECT_EQ(s.stringValue(QStringLiteral("Value0"), QStringLiteral("none")), QString());
}

TEST_F(CalculatorTest, SettingsChangeTheList)
{
    Calculator c(nullptr, settings);
    c.functionList()->setCurrentRow(c.rowOfFunction(Ph));
    ASSERT_EQ(c.currentFunction(), Ph);
    // The default pair is "ALK,DIC", and its members are inputs, so neither has a row in the list.
    EXPECT_EQ(c.rowMap().indexOf(Alkalinity), -1);
    EXPECT_EQ(c.rowMap().indexOf(Dic), -1);
    modaltest::ModalDriver driver;
    // "DIC,pH": pH is measured now, so the first function takes its place.
    driver.expect<DlgCalculatorSettings>([](DlgCalculatorSettings *d) {
        d->inputPairCombo()->setCurrentIndex(d->inputPairCombo()->findText(QStringLiteral("DIC,pH")));
        d->salinityCombo()->setCurrentIndex(1);
        d->okButton()->click();
    });
    // Returns after the driver has closed the settings dialog, so the list can be checked at once.
    c.settingsButton()->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(c.currentFunction(), 0);
    EXPECT_EQ(c.functionList()->currentRow(), 0);
    // The members of the new pair are gone from the list, and the alkalinity, now a result, has
    // come in.
    EXPECT_EQ(c.rowMap().indexOf(Ph), -1);
    EXPECT_EQ(c.rowMap().indexOf(Dic), -1);
    const int alk = c.rowMap().indexOf(Alkalinity);
    // Without a row, item() would return a null pointer in the next check.
    ASSERT_GE(alk, 0);
    EXPECT_EQ(c.functionList()->item(alk)->text(), QStringLiteral("Alkalinity(DIC,pH) [umol/kg]"));
    c.functionList()->setCurrentRow(c.rowOfFunction(ConservativeTemp));
    // Absolute salinity needs no position, so the inputs shrink from five to three and the
    // longitude row disappears.
    EXPECT_TRUE(c.inputTable()->isRowHidden(3));
    EXPECT_EQ(c.inputTable()->verticalHeaderItem(2)->text(), QStringLiteral("Absolute Salinity [g/kg]"));
    // Cancel changes nothing.
    driver.expect<DlgCalculatorSettings>([](DlgCalculatorSettings *d) {
        d->salinityCombo()->setCurrentIndex(0);
        d->cancelButton()->click();
    });
    c.settingsButton()->click();
    EXPECT_EQ(c.inputTable()->verticalHeaderItem(2)->text(), QStringLiteral("Absolute Salinity [g/kg]"));
    EXPECT_EQ(driver.unexpected(), 0);
}

// The dialog works on the caller's variables through pointers. The coordinate is brought into
// range as soon as the dialog is constructed, while the other values change only with OK.
TEST(CalculatorSettings, StoresIdsAndClampsTheCoordinate)
{
    // The coordinate 5 is beyond the two choices 0 and 1, and the constants id 7 is shown as the
    // Best Practices entry.
    int vertical = 5, salinity = 1, pair = 0, constants = 7, inScale = 2, outScale = 1;
    {
        DlgCalculatorSettings d(nullptr, &vertical, &salinity, &pair, &constants, &inScale, &outScale);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Calculator Settings"));
        // Holds before any button is pressed, so even a cancelled dialog leaves the corrected
        // coordinate behind.
        EXPECT_EQ(vertical, 1);
        EXPECT_EQ(d.coordinateCombo()->currentText(), QStringLiteral("Depth [m]"));
        EXPECT_EQ(d.constantsCombo()->currentText(), QStringLiteral("Best Practices Handbook 2007"));
        EXPECT_EQ(d.inputPhScaleCombo()->currentText(), QStringLiteral("Free"));
        d.salinityCombo()->setCurrentIndex(0);
        d.cancelButton()->click();
    }
    EXPECT_EQ(salinity, 1);
    // The box shows another entry for this id, but Cancel leaves the stored 7 alone.
    EXPECT_EQ(constants, 7);
    EXPECT_EQ(inScale, 2);
    EXPECT_EQ(outScale, 1);
    DlgCalculatorSettings d(nullptr, &vertical, &salinity, &pair, &constants, &inScale, &outScale);
    d.inputPairCombo()->setCurrentIndex(d.inputPairCombo()->findText(QStringLiteral("ALK,pCO2")));
    d.coordinateCombo()->setCurrentIndex(0);
    d.outputPhScaleCombo()->setCurrentIndex(d.outputPhScaleCombo()->findText(QStringLiteral("Total")));
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The stored id is the pair number that the catalogue takes, here 6 for "ALK,pCO2".
    EXPECT_EQ(pair, 6);
    // The constants box was not touched; OK stores the entry it shows, whose id 3 replaces the 7.
    EXPECT_EQ(constants, 3);
    EXPECT_EQ(vertical, 0);
    // The 0 chosen in the cancelled dialog has not been carried into this one.
    EXPECT_EQ(salinity, 1);
    EXPECT_EQ(outScale, 0);
}

} // namespace

} // namespace dlgcalculatorutil_test
