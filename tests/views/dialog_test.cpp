// The dialog base: decoration and size, the canvas markers and the open
// dialog count while dialogs are open (also nested), the arrow over a busy
// cursor, and the Help button with and without a main window.

#include "rdialog.h"

#include "rviewhost.h"

#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace dialog_test {

namespace {

class DialogHost : public RViewHost
{
public:
    bool markers = true;
    int markerChanges = 0;
    int dialogs = 0;
    int focusTaken = 0;
    QStringList helpTopics;

    bool canvasMarkersVisible() const override { return markers; }
    void setCanvasMarkersVisible(bool visible) override
    {
        markers = visible;
        ++markerChanges;
    }
    int openDialogCount() const override { return dialogs; }
    void setOpenDialogCount(int count) override { dialogs = count; }
    void takeFocus() override { ++focusTaken; }
    void showHelpTopic(const QString &topic) override { helpTopics << topic; }
};

class Dialog : public ::testing::Test
{
protected:
    void SetUp() override { RDialog::setMainWindow(&host); }
    void TearDown() override
    {
        RDialog::setMainWindow(nullptr);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    DialogHost host;
};

TEST_F(Dialog, NestedDialogsCountAndHideTheMarkersWhileOpen)
{
    auto outer = std::make_unique<RDialog>();
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_FALSE(host.markers);
    EXPECT_EQ(outer->maximumSize(), QSize(1200, 1200));
    EXPECT_TRUE(outer->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(outer->windowFlags().testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(outer->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    {
        RDialog inner(outer.get());
        EXPECT_EQ(host.dialogs, 2);
        EXPECT_FALSE(host.markers);
    }
    // The inner one found the markers hidden and leaves them so.
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_FALSE(host.markers);
    EXPECT_EQ(host.focusTaken, 1);
    outer.reset();
    EXPECT_EQ(host.dialogs, 0);
    EXPECT_TRUE(host.markers);
    EXPECT_EQ(host.markerChanges, 2);
    EXPECT_EQ(host.focusTaken, 2);
}

TEST_F(Dialog, ArrowOverABusyCursorAndTheCursorStackLeftAsFound)
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    {
        RDialog dialog;
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_FALSE(QApplication::overrideCursor());

    {
        RDialog dialog;
        EXPECT_FALSE(QApplication::overrideCursor());
    }
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(Dialog, HelpButtonShowsItsTopic)
{
    RDialog dialog;
    QPushButton help(&dialog);
    dialog.setHelpButton(&help, QStringLiteral("IDH_STATION_FILTER"));
    EXPECT_EQ(dialog.helpTopic(), "IDH_STATION_FILTER");
    EXPECT_EQ(help.shortcut(), QKeySequence(QKeySequence::HelpContents));
    help.click();
    EXPECT_EQ(host.helpTopics, QStringList({"IDH_STATION_FILTER"}));
}

TEST_F(Dialog, WithoutAMainWindowTheHelpButtonIsHiddenAndNothingIsTouched)
{
    RDialog::setMainWindow(nullptr);
    {
        RDialog dialog;
        QPushButton help(&dialog);
        dialog.show();
        dialog.setHelpButton(&help, QStringLiteral("IDH_ANY"));
        EXPECT_FALSE(help.isVisible());
        EXPECT_TRUE(dialog.helpTopic().isEmpty());
        help.click();
        EXPECT_EQ(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
    EXPECT_EQ(host.dialogs, 0);
    EXPECT_EQ(host.markerChanges, 0);
    EXPECT_EQ(host.focusTaken, 0);
    EXPECT_TRUE(host.helpTopics.isEmpty());
}

TEST_F(Dialog, FixedSizeAndCentredPlacement)
{
    RDialog dialog;
    dialog.resize(300, 200);
    dialog.fixSize();
    EXPECT_EQ(dialog.minimumSize(), QSize(300, 200));
    EXPECT_EQ(dialog.maximumSize(), QSize(300, 200));

    QWidget reference;
    reference.setGeometry(100, 50, 801, 601);
    RDialog placed;
    placed.placeCentered(&reference, 300, 200);
    // (801 - 300) / 2 and (601 - 200) / 2 in whole pixels.
    EXPECT_EQ(placed.geometry(), QRect(350, 250, 300, 200));
}

} // namespace

} // namespace dialog_test
