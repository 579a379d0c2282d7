/*
 * Runs outside programs to see the screen and the clipboard as another X client does, and measures
 * widgets in the picture. takeScreenshot grabs the root window, so the screen coordinates from
 * globalRect serve directly as pixel positions when saturatedPixels counts.
 */
#include "screenshots.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <gtest/gtest.h>

namespace screenshots {

bool onXScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString importProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("import"));
}

bool canTakeScreenshots()
{
    return onXScreen() && !importProgram().isEmpty();
}

QImage takeScreenshot(const QString &name)
{
    const QString shot = QDir::current().filePath(name);
    // Otherwise a failed grab would leave an earlier picture to be loaded as the new one.
    QFile::remove(shot);
    QProcess grab;
    grab.start(importProgram(), {QStringLiteral("-window"), QStringLiteral("root"), shot});
    EXPECT_TRUE(grab.waitForFinished(30000));
    EXPECT_EQ(grab.exitCode(), 0) << grab.readAllStandardError().toStdString();
    return QImage(shot);
}

QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

int saturatedPixels(const QImage &screen, const QWidget *w, int threshold)
{
    const QRect area = globalRect(w);
    int n = 0;
    // QRect's bottom and right are inclusive: a widget 10 high at y 5 covers rows 5 to 14.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (screen.pixelColor(x, y).saturation() > threshold)
                ++n;
    return n;
}

QByteArray readClipboardWithXclip(const QString &xclip, QString *error)
{
    QProcess p;
    p.start(xclip, {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!p.waitForStarted(10000)) {
        *error = QStringLiteral("xclip did not start");
        return {};
    }
    QElapsedTimer timer;
    timer.start();
    // Waiting and event processing alternate in 20 ms steps: when this process owns the selection,
    // one long blocking wait would leave xclip without its answer.
    while (p.state() != QProcess::NotRunning && timer.elapsed() < 30000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        *error = QStringLiteral("xclip did not finish");
        return {};
    }
    // The error stays untouched on success, and the output is returned either way.
    if (p.exitCode() != 0)
        *error = QString::fromLocal8Bit(p.readAllStandardError());
    return p.readAllStandardOutput();
}

} // namespace screenshots
