/*
 * Locates test data, handles whole files and folders, and runs Python scripts in a child process.
 * The two data folders are fixed at compile time by macros, and the path functions only join
 * strings, without looking whether the result exists. pythonHas and runPythonNumbers both go
 * through runPython and so share its rules for success, while pythonList turns values into text to
 * place in a script.
 */
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace testsupport {

QString dataPath(const QString &relative)
{
    const QString base = QStringLiteral(TIDESCOPE_TEST_DATA);
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

QString sharedDataPath(const QString &relative)
{
    const QString base = QStringLiteral(TIDESCOPE_SHARED_DATA);
    return relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
}

QString neutralDensityFolder()
{
    return sharedDataPath(QStringLiteral("gamma_n/"));
}

bool neutralDensityFilesPresent()
{
    return QFileInfo::exists(neutralDensityFolder() + QStringLiteral("llp.fdt"))
        && QFileInfo::exists(neutralDensityFolder() + QStringLiteral("stga.fdt"));
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Cutting off the source folder leaves the leading slash: /a/b/c/d.txt copied from /a/b to
        // /t gives /t/c/d.txt. The source folder is therefore expected without a trailing slash.
        const QString target = to + source.mid(from.size());
        // Folders are made as they are met, so empty ones are copied too.
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        // A plain copy: QFile::copy syncs every file it makes to the disk,
        // which the suites that copy a collection per case pay for
        // thousands of times over.
        QFile in(source);
        QFile out(target);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray bytes = in.readAll();
        if (out.write(bytes) != bytes.size() || !out.setPermissions(in.permissions()))
            return false;
    }
    return true;
}

QString python3()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

bool pythonHas(const QStringList &modules)
{
    bool ok = false;
    QString script;
    for (const QString &m : modules)
        script += QStringLiteral("import %1\n").arg(m);
    // The first import that fails ends the script with a non-zero exit code. An empty list gives
    // an empty script, which succeeds wherever python3 runs.
    runPython(script, &ok, 30000);
    return ok;
}

QByteArray runPython(const QString &script, bool *ok, int timeoutMs)
{
    QProcess p;
    p.setProgram(python3());
    p.setArguments({QStringLiteral("-c"), script});
    p.start();
    bool good = p.waitForStarted(10000) && p.waitForFinished(timeoutMs)
        && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Still running here means the time limit passed; the child is ended before its output is
    // collected.
    if (!good && p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
    }
    if (ok)
        *ok = good;
    // Whatever was printed is returned even after a failure, so ok tells whether it is complete.
    return p.readAllStandardOutput();
}

QString pythonList(const std::vector<double> &values)
{
    QStringList parts;
    for (double d : values)
        parts << QString::number(d, 'g', 17);
    // 17 significant digits bring every finite double back unchanged: 0.1 is written as
    // 0.10000000000000001.
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

std::vector<double> runPythonNumbers(const QString &script, bool *ok)
{
    const QByteArray out = runPython(script, ok);
    std::vector<double> numbers;
    // Line breaks count as blanks, so "1.5\n2  3" gives 1.5, 2 and 3. A word that is no number
    // becomes 0.
    for (const QString &s :
         QString::fromLatin1(out).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        numbers.push_back(s.toDouble());
    return numbers;
}

} // namespace testsupport
