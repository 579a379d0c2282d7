#include "rmessagelog.h"

#include "textutils.h"

#include "textfiles.h"

namespace {

QString levelTag(int level)
{
    switch (level) {
    case RMessageLog::Info:
        return QStringLiteral("INFO:");
    case RMessageLog::Warning:
        return QStringLiteral("WARNING:");
    case RMessageLog::Error:
        return QStringLiteral("ERROR:");
    default:
        return QString();
    }
}

} // namespace

void RMessageLog::add(const QString &message, int level)
{
    // A message goes on indented lines after its first (a line end and a
    // tab); any other line end in it (a file name from outside) would forge
    // an entry of the log and is escaped, as are the other control
    // characters. Tabs align the parts of a line.
    QStringList parts = message.split(QStringLiteral("\n\t"));
    for (QString &part : parts)
        part = escapeControlCharacters(part, true);
    m_lines.append(levelTag(level) + QLatin1Char('\t') + parts.join(QStringLiteral("\n\t")));
    if (level == Warning)
        ++m_warnings;
    else if (level == Error)
        ++m_errors;
}

void RMessageLog::clear()
{
    m_lines.clear();
    m_warnings = 0;
    m_errors = 0;
    m_mark = 0;
}

void RMessageLog::setMark(int n)
{
    m_mark = n == -1 ? m_lines.size() : n;
}

void RMessageLog::prefixNewLines(const QString &prefix)
{
    for (int i = qMax(0, m_mark); i < m_lines.size(); ++i)
        m_lines[i].prepend(prefix);
    m_mark = m_lines.size();
}

void RMessageLog::append(const RMessageLog &other)
{
    m_lines += other.m_lines;
    m_warnings += other.m_warnings;
    m_errors += other.m_errors;
}

bool RMessageLog::writeTo(const QString &filePath) const
{
    if (m_lines.isEmpty())
        return true;
    return appendLinesToFile(filePath, m_lines, false);
}
