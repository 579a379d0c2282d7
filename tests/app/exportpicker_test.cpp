// The exports' variable choice through the real main window: the picker
// rewrites its list at every selection change, but the exports' own list
// changes only when the user confirms.

#include "windowhome.h"

#include "../views/modaldriver.h"

#include "dlgselectitems.h"

#include <QListWidget>
#include <QTest>

namespace exportpicker_test {

using ExportPickerTest = windowhome::WindowHomeTest;
using modaltest::ModalDriver;

TEST_F(ExportPickerTest, CancelKeepsTheExportsChoiceAndOkTakesTheNewOne)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    const QStringList items = {QStringLiteral("Temperature"), QStringLiteral("Salinity"),
                               QStringLiteral("Oxygen")};
    const QList<int> ids = {10, 20, 30};
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        QList<int> choice = {10};
        ModalDriver driver;
        driver.expect<DlgSelectItems>([&](DlgSelectItems *d) {
            d->list()->item(0)->setSelected(false);
            d->list()->item(2)->setSelected(true);
            if (confirm)
                d->accept();
            else
                d->reject();
        });
        const bool accepted = w->selectExportItems(QStringLiteral("Export"), items, ids, &choice);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(accepted, confirm);
        EXPECT_EQ(choice, confirm ? QList<int>({30}) : QList<int>({10}));
    }
    w->setQuiet(true);
}

} // namespace exportpicker_test
