// The view's own questions reach the user through the main window: the
// variable identification a view asks for shows the program's dialog under
// the view's title, and a command-file run is never stopped by it.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgidentifyvar.h"

#include <QListWidget>

namespace hostseams_test {

namespace {

using viewwindow::ViewWindowTest;

TEST_F(ViewWindowTest, AViewsVariableQuestionShowsTheIdentificationDialog)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    modaltest::ModalDriver driver;
    QString title;
    driver.expect<DlgIdentifyVar>([&title](DlgIdentifyVar *dialog) {
        title = dialog->windowTitle();
        dialog->variablesList()->setCurrentRow(0);
        dialog->okButton()->click();
    });
    int parameter = -1;
    EXPECT_TRUE(view->identifyVariable(QStringLiteral("TEMP"), &parameter));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(title, QStringLiteral("Identify Variable"));
    EXPECT_GE(parameter, 0);

    // Quiet: no dialog, no answer.
    w->setQuiet(true);
    parameter = -1;
    EXPECT_FALSE(view->identifyVariable(QStringLiteral("TEMP"), &parameter));
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace hostseams_test
