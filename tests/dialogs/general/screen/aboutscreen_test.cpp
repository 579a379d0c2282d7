// The About dialog and the display table on a real X screen: a screenshot
// of the About dialog taken by ImageMagick's import, as a user would take
// one (kept as about_screenshot.png in the folder the test runs from), and
// the texts both dialogs copy read back from the X clipboard by xclip, the
// table's through python's csv reader into the same cells.

#include "../generalhost.h"
#include "../../../views/modaldriver.h"

#include "dlghuxversion.h"
#include "dlgstddisplaytable.h"
#include "rpixmapwidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace aboutscreen_test {

namespace {

// The tests read the root window and the CLIPBOARD selection with X tools, so under another Qt
// platform, offscreen for instance, they skip instead of failing.
bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Runs a tool while this process keeps serving its events: the X
// clipboard's owner is this process, so xclip waits for our answer.
QByteArray runServing(const QString &program, const QStringList &arguments, int *exitCode)
{
    // A plain waitForFinished here would stop the event loop: xclip would wait for the clipboard
    // data and this process for xclip. The loop polls every 20 ms and gives up after 20 seconds,
    // so a hung tool can't stall the test run.
    QProcess process;
    process.start(program, arguments);
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning && timer.elapsed() < 20000)
        QTest::qWait(20);
    // A tool still running at the limit is killed and reaped before the QProcess goes out of
    // scope. The caller sees -1 and no output, so its check for exit code 0 fails.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
        return QByteArray();
    }
    *exitCode = process.exitCode();
    // QProcess has buffered the output while the loop ran, so reading it only once at the end
    // loses nothing.
    return process.readAllStandardOutput();
}

// The selection is named because xclip reads PRIMARY by default, which a copy to the clipboard
// does not fill.
QByteArray clipboardThroughXclip(const QString &xclip, int *exitCode)
{
    return runServing(xclip, {QStringLiteral("-o"), QStringLiteral("-selection"),
                              QStringLiteral("clipboard")},
                      exitCode);
}

// A logo with blue, a white band and dark text, so that the screenshot
// shows whether it was drawn into its frame.
QString makeLogo(const QTemporaryDir &dir)
{
    QImage logo(600, 80, QImage::Format_RGB32);
    QPainter painter(&logo);
    QLinearGradient sea(0, 0, 600, 0);
    sea.setColorAt(0, QColor(0, 60, 140));
    sea.setColorAt(1, QColor(0, 150, 200));
    painter.fillRect(logo.rect(), sea);
    painter.fillRect(0, 60, 600, 6, Qt::white);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(40);
    font.setBold(true);
    painter.setFont(font);
    // The adjusted rectangle starts 20 pixels in and is 60 high, so the text is centred above the
    // white band, which begins at row 60.
    painter.drawText(logo.rect().adjusted(20, 0, 0, -20), Qt::AlignVCenter, QStringLiteral("Tidescope"));
    painter.end();
    const QString path = dir.filePath(QStringLiteral("hux_about-logo.png"));
    logo.save(path);
    return path;
}

} // namespace

TEST(AboutScreen, AboutDialogOnTheScreenAndItsClipboardText)
{
    if (!onX())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    // Declared before the dialog and so destroyed after it: the logo file in this folder exists
    // for as long as the dialog does.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    generaltest::StandInHost host;
    host.about = QStringList{QStringLiteral("5.2.1 - 64 bit (test build)"),
                  QStringLiteral("3.06"),
                  QStringLiteral("/home/somebody/HUX/"),
                  QStringLiteral("/usr/bin/firefox"),
                  QStringLiteral("/usr/bin/gedit"),
                  QStringLiteral("somebody"),
                  QStringLiteral("seagull"),
                  QStringLiteral("/home/somebody/.hux_settings_l64"),
                  QStringLiteral("/opt/tidescope/"),
                  QStringLiteral("/tmp/hux-run/")};
    // These three values are expected as the first three lines of the copied text, so they are set
    // before the dialog is built. They belong to the whole process and stay set after this test.
    QCoreApplication::setApplicationName(QStringLiteral("Tidescope"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tidescope.example.org"));
    QCoreApplication::instance()->setProperty("Copyright",
                                              QStringLiteral("Copyright (C) Tidescope developers"));

    DlgHUXVersion d(nullptr, makeLogo(dir));
    d.move(40, 40);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Exposed only means that the window may paint; the pause lets the drawing reach the screen
    // before the screenshot.
    QTest::qWait(300);

    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty()) {
        // A missing tool fails the test without ending it, so the clipboard half below still runs.
        ADD_FAILURE() << "ImageMagick's import is not installed";
    } else {
        const QString shot = QDir::current().filePath(QStringLiteral("about_screenshot.png"));
        // Without this, a screenshot left by an earlier run could pass for a new one when import
        // fails.
        QFile::remove(shot);
        int code = 0;
        runServing(import, {QStringLiteral("-window"), QStringLiteral("root"), shot}, &code);
        EXPECT_EQ(code, 0);
        const QImage screen(shot);
        ASSERT_FALSE(screen.isNull());
        // The logo frame on the screen is mostly the logo's blue.
        const QFrame *frame = d.findChild<QFrame *>(QStringLiteral("Frame1"));
        ASSERT_NE(frame, nullptr);
        // The screenshot covers the whole root window, so the frame's global coordinates serve
        // directly as pixel positions in it.
        const QRect area(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        int blue = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                // The logo's gradient runs from (0, 60, 140) to (0, 150, 200), so all of it passes
                // this test, while white fails on its red of 255.
                if (c.blue() > 120 && c.red() < 60)
                    ++blue;
            }
        // A third leaves room for the text, the band and any part of the frame the logo does not
        // cover. A frame of 300 by 40 needs more than 4000 blue pixels.
        EXPECT_GT(blue, area.width() * area.height() / 3) << "the logo is drawn in its frame";
    }

    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty())
        GTEST_SKIP() << "xclip is not installed: the X clipboard is not read back";
    QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("pbCopy")), Qt::LeftButton);
    int code = 0;
    const QString copied = QString::fromUtf8(clipboardThroughXclip(xclip, &code));
    EXPECT_EQ(code, 0);
    // The text ends with a line end, so split yields an empty last entry, the fifteenth.
    const QStringList lines = copied.split(QLatin1Char('\n'));
    // Four header lines, ten facts, and the last line end.
    ASSERT_EQ(lines.size(), 4 + 10 + 1) << copied.toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Tidescope"));
    EXPECT_EQ(lines.at(1), QStringLiteral("tidescope.example.org"));
    EXPECT_EQ(lines.at(2), QStringLiteral("Copyright (C) Tidescope developers"));
    EXPECT_EQ(lines.at(3), QString());
    EXPECT_EQ(lines.at(4), QStringLiteral("Version:\t5.2.1 - 64 bit (test build)"));
    EXPECT_EQ(lines.at(10), QStringLiteral("Host Name:\tseagull"));
    EXPECT_EQ(lines.at(13), QStringLiteral("Temp Directory:\t/tmp/hux-run/"));
    EXPECT_EQ(lines.at(14), QString());
}

TEST(AboutScreen, TableTextFromTheXClipboardReadsBackIntoTheSameCells)
{
    if (!onX())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty())
        GTEST_SKIP() << "xclip is not installed: the X clipboard cannot be read back";
    if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        GTEST_SKIP() << "Debian's python3 is not installed";

    const QStringList headers = {QStringLiteral("Cruise"), QStringLiteral("Ship"),
                                 QStringLiteral("Stations")};
    // The data is held by column, five cells each, while the copied text goes by row. Among the
    // cells are an empty one, one with blanks at both ends and several with non-ASCII letters,
    // which a careless copy would lose or change.
    const QList<QStringList> columns = {
        {QStringLiteral("M 116"), QStringLiteral("PS\u00e9 99"), QStringLiteral(""),
         QStringLiteral("Meteor 2"), QStringLiteral("Hav\u00f8rn")},
        {QStringLiteral("Meteor"), QStringLiteral("Polarstern"), QStringLiteral("unknown"),
         QStringLiteral("  blanks around "), QStringLiteral("\u6d77\u6d0b")},
        {QStringLiteral("12"), QStringLiteral("340"), QStringLiteral("0"), QStringLiteral("7"),
         QStringLiteral("1")}};
    DlgStdDisplayTable d(nullptr, QStringLiteral("Cruise Information"), &headers, columns,
                         {30, 40, 30}, nullptr, 400, 350, -1);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    modaltest::ModalDriver driver;
    // Registered before the click, because a modal box opened by the copy would keep mouseClick
    // from returning until it is accepted. The pending count of 0 afterwards shows that the box
    // did appear.
    driver.expect<QMessageBox>([](QMessageBox *box) { box->accept(); });
    QTest::mouseClick(d.copyButton(), Qt::LeftButton);
    EXPECT_EQ(driver.pending(), 0);

    int code = 0;
    const QByteArray copied = clipboardThroughXclip(xclip, &code);
    ASSERT_EQ(code, 0);
    // Reading raw bytes keeps python from translating line ends, which would hide a '\r'. The last
    // line end is cut off so that no empty row follows, and QUOTE_NONE takes quote characters
    // literally. If an assert fails no JSON is printed, and the row count below fails.
    const QByteArray out = generaltest::python(
        QStringLiteral("import csv,sys,json\n"
                       "data=sys.stdin.buffer.read().decode('utf-8')\n"
                       "assert data.endswith('\\n') and '\\r' not in data\n"
                       "print(json.dumps(list(csv.reader(data[:-1].split('\\n'), "
                       "delimiter='\\t', quoting=csv.QUOTE_NONE))))"),
        {}, copied);
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(out).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    ASSERT_EQ(rows.size(), 1 + 5) << copied.toStdString();
    // The header row starts with an empty cell, above the row numbers.
    EXPECT_EQ(rows.at(0), QStringList{QString()} + headers);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        // The number is right-aligned to four characters, so row 0 is expected as "   1:", "M
        // 116", "Meteor", "12".
        QStringList expected{QStringLiteral("%1:").arg(r + 1, 4)};
        for (const QStringList &column : columns)
            expected << column.at(r);
        EXPECT_EQ(rows.at(r + 1), expected);
    }
}

} // namespace aboutscreen_test
