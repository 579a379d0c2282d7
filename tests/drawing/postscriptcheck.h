#ifndef POSTSCRIPTCHECK_H
#define POSTSCRIPTCHECK_H

// What the drawing tests share for checking PostScript output: the prolog of
// the source tree (the installed one does not exist while tests run) and
// Ghostscript, the independent reader of every file we write.

#include "testsupport.h"

#include <QDir>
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

} // namespace pscheck

#endif
