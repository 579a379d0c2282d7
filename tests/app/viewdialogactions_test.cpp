// The menu entries that open the view property dialogs: their texts and
// status tips as the main window shows them.

#include "appwindowfixture.h"

#include <QAction>

namespace viewdialogactions_test {

namespace {

using apptest::AppWindowTest;

const QChar Ellipsis(0x2026);

} // namespace

TEST_F(AppWindowTest, ViewDialogActionsShowTheirTips)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    const struct
    {
        int id;
        const char *text;
        const char *tip;
    } cases[] = {
        {224, "Edit Pick List", "Opens the pick list managing dialog."},
        {406, "Isopycnals", "Selects potential or neutral density isolines for current plot."},
        {415, "Gazetteer", "Sets gazetteer settings and switches gazetteer on/off."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_NE(w->action(c.id), nullptr);
        EXPECT_EQ(w->action(c.id)->text(), QString::fromLatin1(c.text) + Ellipsis);
        EXPECT_EQ(w->action(c.id)->statusTip(), QString::fromLatin1(c.tip));
    }
}

} // namespace viewdialogactions_test
