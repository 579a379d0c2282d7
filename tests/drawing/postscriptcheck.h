#ifndef POSTSCRIPTCHECK_H
#define POSTSCRIPTCHECK_H

// What the drawing tests share for checking PostScript output: the prolog of
// the source tree (the installed one does not exist while tests run) and
// Ghostscript, the independent reader of every file we write.

#include "rpostscriptwriter.h"
#include "testsupport.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QTemporaryDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pscheck {

inline QString sourceProlog()
{
    return QDir::cleanPath(
        testsupport::dataPath(QStringLiteral("../../data/postscript/Inkplot4.ps")));
}

// A page rectangle as the writer keeps them: the upper page coordinate in
// top().
inline QRect pageBox(int left, int bottom, int right, int top)
{
    QRect r;
    r.setCoords(left, top, right, bottom);
    return r;
}

// Empty when Ghostscript is not installed.
inline QString ghostscript() { return QStandardPaths::findExecutable(QStringLiteral("gs")); }

// Runs Ghostscript in safe batch mode with the given arguments; true when it
// ended normally with status 0. *output receives what it printed.
inline bool runGhostscript(const QStringList &arguments, QString *output)
{
    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    gs.start(ghostscript(), QStringList{QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"),
                                        QStringLiteral("-dNOPAUSE"), QStringLiteral("-q")}
                                + arguments);
    const bool finished = gs.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(gs.readAll());
    return finished && gs.exitStatus() == QProcess::NormalExit && gs.exitCode() == 0;
}

// Ghostscript's picture of a PostScript file at the canvas resolution
// (pixelsPerCm) and size, as an RGB32 image written through png; a null
// image when Ghostscript failed. *output receives what it printed.
inline QImage renderPng(const QString &ps, const QString &png, double pixelsPerCm, QSize size,
                        QString *output)
{
    if (!runGhostscript({QStringLiteral("-sDEVICE=png16m"),
                         QStringLiteral("-r%1").arg(pixelsPerCm * 2.54, 0, 'f', 4),
                         QStringLiteral("-g%1x%2").arg(size.width()).arg(size.height()),
                         QStringLiteral("-sOutputFile=") + png, ps},
                        output))
        return QImage();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// A writer on a small file, for the lines one drawing routine writes: the
// body comes back without the file's header and trailer.
class PsCapture
{
public:
    PsCapture()
    {
        RPostScriptWriter::setPrologPath(sourceProlog());
        QRect box;
        box.setCoords(0, 100, 100, 0);
        path = dir.filePath(QStringLiteral("capture.ps"));
        opened = writer.open(path, true, box, 1, true) == HUX::NoErr;
        start = QFileInfo(path).size();
    }
    ~PsCapture() { RPostScriptWriter::setPrologPath(QString()); }
    PsCapture(const PsCapture &) = delete;
    PsCapture &operator=(const PsCapture &) = delete;

    QByteArray body()
    {
        if (writer.isOpen())
            writer.finish();
        const QByteArray all = testsupport::readBytes(path).mid(start);
        return all.left(all.lastIndexOf("%<Document="));
    }

    // What the writer makes of a colour, so that expectations need not
    // repeat its number format.
    static QByteArray colourLine(const QColor &c)
    {
        PsCapture capture;
        capture.writer.setColor(c);
        return capture.body();
    }

    QTemporaryDir dir;
    QString path;
    RPostScriptWriter writer;
    bool opened = false;
    qint64 start = 0;
};

} // namespace pscheck

#endif
