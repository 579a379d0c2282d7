// The clipboard export of a data window on a real X server (ctest runs this
// program under xvfb-run): the view hands the text to its main window, which
// gives it to the X clipboard, and xclip, another X client, reads it back
// there while this program serves the selection.

#include "rview.h"
#include "rviewhost.h"

#include "../viewscollection.h"

#include "appstatus.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rtextfont.h"
#include "rwindowdatacopy.h"
#include "screenshots.h"

#include <QApplication>
#include <QClipboard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace {

// A main window that shows no dialogs; its clipboard is the default one,
// the system clipboard.
class ClipboardHost : public RViewHost
{
};

TEST(WindowClipboard, XclipReadsTheExportedValues)
{
    if (!screenshots::onXScreen())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty())
        GTEST_SKIP() << "xclip is not installed";

    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    AppStatus::instance().setStatus(2);
    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection =
        viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Clip.hux")), 6);
    ASSERT_TRUE(collection);
    ClipboardHost host;
    RView view(&host, collection.get());
    view.onCanvasSizeChanged(1200, 900);
    view.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    // Temperature against depth, coloured by salinity.
    RDataWindow *w = view.addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, 1,
                                        false, 0, false, 2, false);
    ASSERT_NE(w, nullptr);
    view.updateView(-1, true);
    ASSERT_GT(w->estimator.count, 0);

    // The dialog's start values: data values, tab-separated, with a header.
    const QString expected = w->windowDataText(RWindowDataCopy());
    ASSERT_EQ(w->copyDataToClipboard(), expected.size());
    ASSERT_GT(expected.count('\n'), w->estimator.count); // header and one row per value
    EXPECT_TRUE(expected.startsWith(w->estimator.xTitle + '\t' + w->estimator.yTitle + '\t'))
        << expected.left(80).toStdString();

    QString error;
    const QByteArray read = screenshots::readClipboardWithXclip(xclip, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(read), expected);

    AppStatus::instance().setStatus(0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
