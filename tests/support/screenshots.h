#ifndef SCREENSHOTS_H
#define SCREENSHOTS_H

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

class QWidget;

// Helpers of the tests that run on a real X screen (under xvfb-run): the
// screenshot taken by ImageMagick's import, pixel counts in a widget's area
// and the X clipboard read back by xclip.
namespace screenshots {

// True on an X server (the xcb platform).
bool onXScreen();

// ImageMagick's import; empty when it is not installed.
QString importProgram();

// True on an X server with import installed.
bool canTakeScreenshots();

// The whole screen, taken by import into the file (a relative name is taken
// in the current folder; an old file is removed first). A failed import is
// a test failure; the picture is null then.
QImage takeScreenshot(const QString &name);

// The widget's area in screen coordinates.
QRect globalRect(const QWidget *w);

// Pixels of the widget's area on the screen with a saturation above the
// threshold: highlighted rows and coloured marks, not white or grey.
int saturatedPixels(const QImage &screen, const QWidget *w, int threshold = 80);

// Runs xclip to read the X clipboard and serves this program's selection
// requests until it ends; sets the error when xclip did not start, did not
// finish or failed.
QByteArray readClipboardWithXclip(const QString &xclip, QString *error);

} // namespace screenshots

#endif
