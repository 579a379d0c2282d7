// The General Settings command of the main window: it opens the dialog
// when the program is idle, and what OK changed reaches the settings file,
// the canvas and the application font.

#include "appwindowfixture.h"

#include "dlggeneralsettings.h"
#include "rcanvas.h"
#include "rsettingsfile.h"

#include <QSpinBox>
#include <QTimer>

namespace {

using apptest::AppWindowTest;

class SettingsCommandTest : public AppWindowTest
{
protected:
    // Runs command 60; edit sees the dialog once it is shown, then OK.
    // Whether a dialog came up.
    bool runSettings(RMainWindow *w, const std::function<void(DlgGeneralSettings *)> &edit)
    {
        bool shown = false;
        QTimer::singleShot(0, w, [&] {
            auto *dialog = qobject_cast<DlgGeneralSettings *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            edit(dialog);
            dialog->accept();
        });
        w->dispatchAction(60);
        return shown;
    }
};

TEST_F(SettingsCommandTest, OkStoresTheTextSizeAndTheNewCanvasSize)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    const QFont before = QApplication::font();
    const int points = before.pointSize() == 15 ? 16 : 15;
    const int width = w->canvas()->backBuffer()->width() + 40;
    EXPECT_TRUE(runSettings(w, [&](DlgGeneralSettings *d) {
        d->form().txtfontSize->setValue(points);
        d->form().canvasWidth->setMaximum(width);
        d->form().canvasWidth->setValue(width);
    }));
    EXPECT_EQ(QApplication::font().pointSize(), points);
    QApplication::processEvents();
    EXPECT_EQ(int(w->canvas()->width() * w->canvas()->pixelRatio()), width);

    RSettingsFile stored(w->settingsFilePath(), nullptr, QStringLiteral("Font"));
    EXPECT_EQ(stored.intValue(QStringLiteral("txtFontPtSize")), points);
    stored.setGroup(QStringLiteral("Geometry"));
    EXPECT_EQ(stored.intValue(QStringLiteral("Canvas-Width")), width);
    QApplication::setFont(before);
}

TEST_F(SettingsCommandTest, NotWhileTheProgramWorks)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    AppStatus::instance().setStatus(AppStatus::Working);
    EXPECT_FALSE(runSettings(w, [](DlgGeneralSettings *) {}));
    AppStatus::instance().setStatus(AppStatus::NoCollection);
}

} // namespace
