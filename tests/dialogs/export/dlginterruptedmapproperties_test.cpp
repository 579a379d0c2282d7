// The interrupted map image options: the font factor as a percentage, the
// resolution within its range, the transparency box of formats without
// transparency, and the opener's values changed only by OK.

#include "dlginterruptedmapproperties.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace dlginterruptedmapproperties_test {

namespace {

// Opens the interrupted map options on local variables, works the widgets and checks which of
// those variables change. The first test runs one accepted dialog for each row of a table that
// pairs incoming values with what is shown and returned. The second shares its variables between
// two dialogs, so the second of these starts from what the first one's OK wrote.
TEST(InterruptedMapProperties, ShowsAndReturnsTheValuesWithinTheirRanges)
{
    struct Case
    {
        double factor;
        int resolution;
        int shownPercent, shownDpi;
        double returnedFactor;
    };
    // In doubles 1.15 * 100 and 0.29 * 100 fall just below 115 and 29, so cutting off the fraction
    // would show 114 and 28. In the last row 5 percent is raised to 10 and returns as 0.1, and 600
    // dpi is lowered to 500.
    const Case cases[] = {{1.15, 300, 115, 300, 1.15}, {0.29, 150, 29, 150, 0.29},
                          {0.05, 600, 10, 500, 0.1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor);
        QString title = QStringLiteral("T"), label, copyright;
        double factor = c.factor;
        int dpi = c.resolution;
        bool south = true, north = false, transparent = true;
        DlgInterruptedMapProperties d(nullptr, &title, &label, &copyright, &factor, &dpi, &south,
                                      &north, &transparent);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Interrupted Map Properties"));
        EXPECT_EQ(d.fontSizeBox()->value(), c.shownPercent);
        EXPECT_EQ(d.resolutionBox()->value(), c.shownDpi);
        EXPECT_TRUE(d.transparencyBox()->isEnabled());
        d.titleEdit()->clear();
        d.transparencyBox()->setChecked(false);
        d.okButton()->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The factor is rebuilt from a whole percentage, so it is compared within a few units in
        // the last place.
        EXPECT_DOUBLE_EQ(factor, c.returnedFactor);
        EXPECT_EQ(dpi, c.shownDpi);
        EXPECT_EQ(title, QString());
        EXPECT_TRUE(south);
        EXPECT_FALSE(north);
        EXPECT_FALSE(transparent);
    }
}

TEST(InterruptedMapProperties, CancelAndFormatsWithoutTransparencyLeaveTheValues)
{
    QString title = QStringLiteral("Title"), label = QStringLiteral("L"), copyright;
    double factor = 1.0;
    int dpi = 300;
    bool south = true, north = true;
    // A null transparency pointer is how the opener says that the format has none; OK must then
    // work without that value.
    DlgInterruptedMapProperties noAlpha(nullptr, &title, &label, &copyright, &factor, &dpi,
                                        &south, &north, nullptr);
    EXPECT_FALSE(noAlpha.transparencyBox()->isEnabled());
    noAlpha.southBox()->setChecked(false);
    noAlpha.okButton()->click();
    EXPECT_FALSE(south);

    DlgInterruptedMapProperties cancelled(nullptr, &title, &label, &copyright, &factor, &dpi,
                                          &south, &north, nullptr);
    cancelled.titleEdit()->setText(QStringLiteral("changed"));
    cancelled.resolutionBox()->setValue(20);
    cancelled.cancelButton()->click();
    // The first dialog's OK left the title as it was, so this looks at the cancelled edit alone.
    EXPECT_EQ(title, QStringLiteral("Title"));
    EXPECT_EQ(dpi, 300);
}

} // namespace

} // namespace dlginterruptedmapproperties_test
