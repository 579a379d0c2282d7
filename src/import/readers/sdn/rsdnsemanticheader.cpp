#include "rsdnsemanticheader.h"

#include "huxvariable.h"
#include "rmessagelog.h"
#include "rsdnsupport.h"
#include "rtextfile.h"

#include <QStringList>

namespace {

const QString subjectPrefix = QStringLiteral("SDN:LOCAL:");
const QString msgExtractionFailed =
    QStringLiteral("Semantic Header. Extraction of '%1' entry failed (line=%2).");

} // namespace

bool RSdnSemanticHeader::read(RSdnHeaderEntries &entries, RTextFile &file, RMessageLog *log)
{
    entries.clear();
    QString last;
    for (;;) {
        bool entryLine = false;
        QString line;
        if (!file.atEnd()) {
            line = file.readLine().trimmed();
            last = line;
            entryLine = line.contains(QLatin1String("<subject>"), Qt::CaseInsensitive);
        }
        if (!entryLine) {
            if (last == QLatin1String("//") && !file.atEnd())
                file.readLine();
            break;
        }
        const int number = file.lineNumber();
        RSdnHeaderEntry entry;
        if (!parseEntry(entry, line, number, log)) {
            if (log)
                log->addWarning(QStringLiteral("Invalid semantic header found ('%1', line=%2). Ignored.")
                                    .arg(line)
                                    .arg(number));
            continue;
        }
        const int twin = indexOf(entries, entry.name, Qt::CaseInsensitive);
        if (twin >= 0) {
            entries.removeAt(twin);
            if (log)
                log->addWarning(QStringLiteral("Duplicate variable name '%1' found (line=%2). None of "
                                               "the '%1' variables will be imported.")
                                    .arg(entry.name)
                                    .arg(number));
            continue;
        }
        entries.append(entry);
    }
    if (renameInvalidCodes(entries) && log)
        log->addWarning(QStringLiteral("Invalid P011 and/or P061 code(s) changed to P01 and/or P06."));
    return !entries.isEmpty();
}

bool RSdnSemanticHeader::parseEntry(RSdnHeaderEntry &entry, const QString &line, int lineNumber,
                                    RMessageLog *log)
{
    entry.name = subjectName(line, lineNumber, log);
    entry.object = elementText(QStringLiteral("object"), line, lineNumber, log);
    entry.units = elementText(QStringLiteral("units"), line, lineNumber, log);
    entry.instrument = elementText(QStringLiteral("instrument"), line, lineNumber, nullptr);
    entry.fallRate = elementText(QStringLiteral("fall_rate"), line, lineNumber, nullptr);
    if (entry.name.isEmpty() || entry.object.isEmpty() || entry.units.isEmpty())
        return false;
    const bool fixedName =
        (RSdnSupport::headerLabels && RSdnSupport::headerLabels->contains(entry.name))
        || (RSdnSupport::headerColumns && RSdnSupport::headerColumns->contains(entry.name));
    return !fixedName;
}

QString RSdnSemanticHeader::subjectName(const QString &line, int lineNumber, RMessageLog *log)
{
    QString text = elementText(QStringLiteral("subject"), line, lineNumber, log);
    if (text.isEmpty())
        return text;
    if (text.startsWith(subjectPrefix))
        text.remove(0, subjectPrefix.size());
    else if (log)
        log->addWarning(QStringLiteral("Can't find prefix %1 of %2 element in %3")
                            .arg(subjectPrefix, QStringLiteral("subject"), text));
    if (text.contains(QLatin1Char('[')) && text.contains(QLatin1Char(']')))
        text = labelPart(text, false);
    if (text.isEmpty() && log)
        log->addError(msgExtractionFailed.arg(QStringLiteral("subject")).arg(lineNumber));
    return text;
}

QString RSdnSemanticHeader::elementText(const QString &name, const QString &line, int lineNumber,
                                        RMessageLog *log)
{
    const QString openTag = QStringLiteral("<%1>").arg(name);
    const QString closeTag = QStringLiteral("</%1>").arg(name);
    const int open = line.indexOf(openTag);
    const int close = line.indexOf(closeTag);
    QString text;
    if (open >= 0 && close >= 0 && open + name.size() + 2 <= close)
        text = line.mid(open + openTag.size(), close - open - openTag.size());
    if (text.isEmpty() && log)
        log->addError(msgExtractionFailed.arg(name).arg(lineNumber));
    return text;
}

bool RSdnSemanticHeader::parseReference(RSdnReference &reference, const QString &line)
{
    const QString tag = QStringLiteral("<SDN_REFERENCES>");
    const int at = line.indexOf(tag);
    if (at >= 0) {
        reference = RSdnReference();
        reference.href = line.mid(at + tag.size()).simplified();
        return true;
    }
    if (line.contains(QLatin1String("<sdn_reference"))) {
        reference.href = xlinkAttribute(QStringLiteral("href"), line);
        reference.type = xlinkAttribute(QStringLiteral("type"), line);
        reference.role = xlinkAttribute(QStringLiteral("role"), line);
        reference.scope = xlinkAttribute(QStringLiteral("scope"), line);
        return true;
    }
    return false;
}

QString RSdnSemanticHeader::xlinkAttribute(const QString &name, const QString &line)
{
    const int at = line.indexOf(QStringLiteral("xlink:%1=").arg(name));
    if (at < 0)
        return QString();
    const int q1 = line.indexOf(QLatin1Char('"'), at);
    if (q1 < 0)
        return QString();
    const int q2 = line.indexOf(QLatin1Char('"'), q1 + 1);
    if (q2 < 0)
        return QString();
    return line.mid(q1 + 1, q2 - q1 - 1);
}

int RSdnSemanticHeader::indexOf(const RSdnHeaderEntries &entries, const QString &name,
                                Qt::CaseSensitivity cs)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).name.compare(name, cs) == 0)
            return i;
    return -1;
}

QString RSdnSemanticHeader::instrumentInfoAt(const RSdnHeaderEntries &entries, int k)
{
    if (k < 0 || k >= entries.size())
        return QString();
    const RSdnHeaderEntry &e = entries.at(k);
    if (e.instrument.isEmpty() && e.fallRate.isEmpty())
        return QString();
    QString text = e.object;
    if (!e.instrument.isEmpty())
        text += QLatin1Char(' ') + e.instrument;
    if (!e.fallRate.isEmpty())
        text += QLatin1Char(' ') + e.fallRate;
    return text;
}

QString RSdnSemanticHeader::instrumentInfo(const RSdnHeaderEntries &entries)
{
    QStringList parts;
    for (int k = 0; k < entries.size(); ++k) {
        const QString t = instrumentInfoAt(entries, k);
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QStringLiteral(" | "));
}

bool RSdnSemanticHeader::renameInvalidCodes(RSdnHeaderEntries &entries)
{
    bool changed = false;
    for (RSdnHeaderEntry &e : entries) {
        if (e.object.startsWith(QLatin1String("SDN:P011")) || e.units.startsWith(QLatin1String("SDN:P061"))) {
            e.object.replace(QLatin1String("SDN:P011"), QLatin1String("SDN:P01"));
            e.units.replace(QLatin1String("SDN:P061"), QLatin1String("SDN:P06"));
            changed = true;
        }
    }
    return changed;
}

QString RSdnSemanticHeader::codesText(const RSdnHeaderEntries &entries, int k)
{
    if (k < 0 || k >= entries.size())
        return QString();
    return QStringLiteral(" %1 %2").arg(entries.at(k).object, entries.at(k).units);
}

QString RSdnSemanticHeader::referencesText(const QList<RSdnReference> &references)
{
    QStringList parts;
    for (const RSdnReference &r : references)
        parts << r.href;
    return parts.join(QStringLiteral(" | "));
}
