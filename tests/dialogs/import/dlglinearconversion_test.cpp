// The linear conversion dialog: how it shows the caller's numbers, which
// entries it accepts, that a refused entry still writes the caller's numbers,
// and the conversion chooser that opens it for the general linear entry.

#include "dlglinearconversion.h"

#include "../../views/modaldriver.h"
#include "dialoghelpers.h"
#include "rconversion.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace dlglinearconversion_test {

namespace {

struct ShownCase
{
    double a;
    double b;
    const char *aText;
    const char *bText;
};

TEST(LinearConversionDialog, ShowsCallerValuesWithSixDigits)
{
    const ShownCase cases[] = {
        {1.0, 0.0, "1", "0"},
        {1.0 / 44.661, 0.0, "0.0223909", "0"},
        {44.661 / 1.025, -273.15, "43.5717", "-273.15"},
        {1e-7, 1e12, "1e-07", "1e+12"},
    };
    for (const ShownCase &c : cases) {
        double a = c.a;
        double b = c.b;
        DlgLinearConversion dialog(nullptr, QStringLiteral("Temp [K] >> Temp [degC]"), &a, &b);
        EXPECT_EQ(dialog.factorEdit()->text(), QString::fromLatin1(c.aText));
        EXPECT_EQ(dialog.offsetEdit()->text(), QString::fromLatin1(c.bText));
        // The factor is selected, so typing replaces it.
        EXPECT_EQ(dialog.factorEdit()->selectedText(), dialog.factorEdit()->text());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Temp [K] >> Temp [degC]"));
    }
}

struct EntryCase
{
    const char *aText;
    const char *bText;
    bool accepted;
    double a; // the caller's values afterwards
    double b;
};

// OK writes both fields to the caller's numbers, 0 for a field that is no
// number; the dialog ends accepted only when both were numbers.
TEST(LinearConversionDialog, AcceptsNumbersAndOverwritesCallerValuesAlways)
{
    const double startA = 2.5;
    const double startB = -1.0;
    const EntryCase cases[] = {
        {"1e-3", "-273.15", true, 0.001, -273.15},
        {"  4 ", "0", true, 4.0, 0.0},
        {"1", "", false, 1.0, 0.0},
        {"abc", "5", false, 0.0, 5.0},
        {"2", "x1", false, 2.0, 0.0},
        {"", "", false, 0.0, 0.0},
        {"1,5", "0", false, 0.0, 0.0},
        // Numbers to Qt, but no factor or offset anyone can import with.
        {"nan", "0", false, 0.0, 0.0},
        {"1", "-inf", false, 1.0, 0.0},
        {"1e400", "0", false, 0.0, 0.0},
    };
    for (const EntryCase &c : cases) {
        SCOPED_TRACE(std::string(c.aText) + " | " + c.bText);
        double a = startA;
        double b = startB;
        DlgLinearConversion dialog(nullptr, QString(), &a, &b);
        dialog.factorEdit()->setText(QString::fromLatin1(c.aText));
        dialog.offsetEdit()->setText(QString::fromLatin1(c.bText));
        dialog.accept();
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_DOUBLE_EQ(a, c.a);
        EXPECT_DOUBLE_EQ(b, c.b);
    }
}

TEST(LinearConversionDialog, ButtonsEndTheDialog)
{
    double a = 3.0;
    double b = 7.0;
    {
        DlgLinearConversion dialog(nullptr, QString(), &a, &b);
        dialog.factorEdit()->setText(QStringLiteral("9"));
        modaltest::ModalDriver driver;
        driver.expect<DlgLinearConversion>([](DlgLinearConversion *shown) {
            for (QPushButton *button : shown->findChildren<QPushButton *>()) {
                if (button->text() == QStringLiteral("Cancel"))
                    button->click();
            }
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_DOUBLE_EQ(a, 3.0);
    }
    {
        DlgLinearConversion dialog(nullptr, QString(), &a, &b);
        dialog.factorEdit()->setText(QStringLiteral("9"));
        modaltest::ModalDriver driver;
        driver.expect<DlgLinearConversion>([](DlgLinearConversion *shown) {
            for (QPushButton *button : shown->findChildren<QPushButton *>()) {
                if (button->text() == QStringLiteral("OK")) {
                    EXPECT_TRUE(button->isDefault());
                    button->click();
                }
            }
        });
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_DOUBLE_EQ(a, 9.0);
        EXPECT_DOUBLE_EQ(b, 7.0);
    }
}

// askConversionFactors with this dialog installed: the general linear entry
// starts from the caller's numbers, not from the entry's 1 and 0.
class LinearConversionChooser : public ::testing::Test
{
protected:
    void SetUp() override { installLinearConversionDialog(); }
    void TearDown() override { setLinearConversionEditor(nullptr); }

    static void choose(modaltest::ModalDriver &driver, const QString &name)
    {
        driver.expect<QInputDialog>([name](QInputDialog *dialog) {
            dialog->setTextValue(name);
            dialog->accept();
        });
    }
};

TEST_F(LinearConversionChooser, GeneralLinearEntryEditsCallerValues)
{
    double factor = 2.5;
    double offset = -3.0;
    QString shownFactor;
    QString title;
    modaltest::ModalDriver driver;
    choose(driver, QStringLiteral("General Linear Transformation"));
    driver.expect<DlgLinearConversion>([&](DlgLinearConversion *dialog) {
        shownFactor = dialog->factorEdit()->text();
        title = dialog->windowTitle();
        dialog->factorEdit()->setText(QStringLiteral("10"));
        dialog->offsetEdit()->setText(QStringLiteral("0.5"));
        dialog->accept();
    });
    const int k = askConversionFactors(nullptr, QStringLiteral("Oxygen [ml/l]"), QStringLiteral("Oxygen [umol/l]"),
                                       aggregationConversions, 0, factor, offset);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(shownFactor, QStringLiteral("2.5"));
    EXPECT_EQ(title, QStringLiteral("Oxygen [ml/l] >> Oxygen [umol/l]"));
    EXPECT_DOUBLE_EQ(factor, 10.0);
    EXPECT_DOUBLE_EQ(offset, 0.5);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(LinearConversionChooser, RefusedEntryCancelsTheChoice)
{
    double factor = 2.5;
    double offset = -3.0;
    modaltest::ModalDriver driver;
    choose(driver, QStringLiteral("General Linear Transformation"));
    driver.expect<DlgLinearConversion>([](DlgLinearConversion *dialog) {
        dialog->factorEdit()->setText(QStringLiteral("ten"));
        dialog->accept();
    });
    EXPECT_EQ(askConversionFactors(nullptr, QStringLiteral("a"), QStringLiteral("b"), importConversions, 0,
                                   factor, offset),
              -1);
    // The numbers are the dialog's; the caller drops them with the choice.
    EXPECT_DOUBLE_EQ(factor, 0.0);
    EXPECT_DOUBLE_EQ(offset, -3.0);
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST_F(LinearConversionChooser, FixedEntryGivesItsOwnFactorWithoutDialog)
{
    double factor = 2.5;
    double offset = -3.0;
    modaltest::ModalDriver driver;
    choose(driver, QStringLiteral("Oxygen [umol/l] >> Oxygen [ml/l]"));
    EXPECT_EQ(askConversionFactors(nullptr, QStringLiteral("a"), QStringLiteral("b"), aggregationConversions, 1,
                                   factor, offset),
              7);
    EXPECT_DOUBLE_EQ(factor, 1.0 / 44.661);
    EXPECT_DOUBLE_EQ(offset, 0.0);
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace dlglinearconversion_test
