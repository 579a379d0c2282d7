#ifndef RMESSAGELOG_H
#define RMESSAGELOG_H

#include <QString>
#include <QStringList>

// Messages of an import or batch run: each line is a level tag ("INFO:",
// "WARNING:", "ERROR:" or nothing), a tab and the message.
class RMessageLog
{
public:
    enum Level { Plain = 0, Info = 1, Warning = 2, Error = 3 };

    RMessageLog() = default;

    void add(const QString &message, int level);
    void addInfo(const QString &message) { add(message, Info); }
    void addWarning(const QString &message) { add(message, Warning); }
    void addError(const QString &message) { add(message, Error); }
    // Appends the line as it is, without a level tag.
    void addLine(const QString &line) { m_lines.append(line); }
    void clear();
    // Appends the other log's lines as they are, with their counts.
    void append(const RMessageLog &other);

    // Marks the line from which prefixNewLines works; -1 marks the end.
    void setMark(int n);
    // Puts the prefix in front of every line from the mark on, then moves the
    // mark to the end.
    void prefixNewLines(const QString &prefix);

    // Appends all lines to the file (UTF-8); nothing for an empty log.
    bool writeTo(const QString &filePath) const;

    const QStringList &lines() const { return m_lines; }
    int lineCount() const { return m_lines.size(); }
    int warningCount() const { return m_warnings; }
    int errorCount() const { return m_errors; }
    int mark() const { return m_mark; }

private:
    QStringList m_lines;
    int m_warnings = 0;
    int m_errors = 0;
    int m_mark = 0;
};

#endif
