// The ocean calculator on a real screen, photographed whole by
// ImageMagick's import: Conservative Temperature evaluated for one set of
// inputs, kept as calculator_screenshot.png in the folder the test runs from.

#include "absolutesalinity.h"
#include "dlgcalculatorutil.h"
#include "screenshots.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace calculatorscreen_test {

using namespace screenshots;

namespace {

TEST(CalculatorScreen, ConservativeTemperatureEvaluated)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    static const QByteArray atlas = QFile::encodeName(
        QDir::cleanPath(testsupport::dataPath(QStringLiteral("../../data/teos10/gsw_data_v3_0"))));
    setGswDataPath(atlas.constData());
    QTemporaryDir dir;
    DlgCalculatorUtil d(nullptr, dir.filePath(QStringLiteral("settings")));
    d.functionList()->setCurrentRow(d.rowOfFunction(28));
    const char *inputs[] = {"1000", "10", "35", "-30", "40"};
    for (int i = 0; i < 5; ++i)
        d.inputEdit(i)->setText(QLatin1String(inputs[i]));
    d.evaluateButton()->click();
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    const QImage screen = takeScreenshot(QStringLiteral("calculator_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(d.resultField()->text(), QStringLiteral("9.86896186"));
    EXPECT_GT(saturatedPixels(screen, d.functionList()->viewport()), 200) << "the selected function";
    EXPECT_TRUE(d.inputEdit(4)->isVisible());
    EXPECT_FALSE(d.inputEdit(5)->isVisible());
}

} // namespace

} // namespace calculatorscreen_test
