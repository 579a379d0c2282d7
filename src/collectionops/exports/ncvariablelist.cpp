/*
 * Gathers tab-separated text lines in memory, the column header first, and puts them on disk in
 * one step when write() is called. The adding methods append, so the order of the calls is the
 * order of the lines in the file.
 */
#include "ncvariablelist.h"

#include "fileutils.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

NcVariableList::NcVariableList(const QString &ncPath) : m_path(pathFor(ncPath))
{
    m_lines << QStringLiteral("nc Variable\tVariable\tUnits\tDescription");
}

QString NcVariableList::pathFor(const QString &ncPath)
{
    // Only the last suffix is dropped: "/data/a.v2.nc" gives "/data/a.v2_nc_variables.txt".
    const QFileInfo info(ncPath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
           + QStringLiteral("_nc_variables.txt");
}

void NcVariableList::addVariable(const QString &name, const QString &label, const QString &units,
                                 const QString &comment)
{
    // A line break inside a comment would start a line of its own.
    QString text = comment;
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    m_lines << QStringLiteral("%1\t%2\t%3\t%4").arg(name, label, units, text);
}

void NcVariableList::addSeparator()
{
    m_lines << QStringLiteral("\t\t\t");
}

bool NcVariableList::write() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QString &line : m_lines)
        out << line << '\n';
    // The stream buffers its text, so it is flushed before the status is tested and the file
    // committed.
    out.flush();
    return out.status() == QTextStream::Ok && commitSaveFile(file);
}
