/*
 * Reads unit conversions from a text file into four parallel lists and answers look-ups by a
 * linear search over them. append() is the one place that fills the lists, so an index means the
 * same entry in all four. conversion() returns the numbers for a known pair of units, while
 * targetUnit() finds the second unit of a pair from the first.
 */
#include "p35conversiontable.h"

#include "missingvalues.h"
#include "platform.h"

#include <QFile>
#include <QTextCodec>

namespace {

const QString AnyKey = QStringLiteral("ANY");

// Files of either platform: UTF-8 when the bytes are valid UTF-8, else the
// local 8-bit code page of the files written elsewhere.
QString decodedText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(),
                                                                      bytes.size(), &state);
    // remainingChars catches a multi-byte character cut off at the end of the bytes.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return utf8;
    return Platform::fromLocal8Bit(bytes);
}

double numberOrMissing(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : HUX::MissingValue;
}

} // namespace

P35ConversionTable::P35ConversionTable(const QString &path)
{
    read(path);
}

int P35ConversionTable::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    QString text = decodedText(file.readAll());
    // A byte order mark left in place would hide a leading "//" or become part of the first key.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("//")) || line.startsWith(QLatin1String("P35 PARAMETER CODE")))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 5 || fields.at(0).isEmpty())
            continue;
        append(fields.at(0).simplified(), fields.at(1).simplified(), fields.at(2).simplified(),
               numberOrMissing(fields.at(3)), numberOrMissing(fields.at(4)));
    }
    return size();
}

void P35ConversionTable::append(const QString &key, const QString &sourceUnit,
                                const QString &targetUnit, double factor, double offset)
{
    m_keys.append(key);
    // The blank is where targetUnitOf() splits the pair, so a source code must not contain one
    // itself.
    m_unitPairs.append(QStringLiteral("%1 %2").arg(sourceUnit, targetUnit));
    m_factors.append(factor);
    m_offsets.append(offset);
}

bool P35ConversionTable::conversion(const QString &key, const QString &sourceUnit,
                                    const QString &targetUnit, double &factor, double &offset) const
{
    // Equal units never reach the table, so an entry for such a pair has no effect here. Two empty
    // units count as equal too.
    if (sourceUnit == targetUnit) {
        factor = 1.0;
        offset = 0.0;
        return true;
    }
    const QString pair = QStringLiteral("%1 %2").arg(sourceUnit, targetUnit);
    for (int i = 0; i < m_unitPairs.size(); ++i) {
        if (m_unitPairs.at(i) != pair)
            continue;
        // The order of the entries decides: an "ANY" entry ahead of the parameter's own wins,
        // whereas targetUnit() prefers the parameter's own.
        if (m_keys.at(i) == AnyKey || m_keys.at(i) == key) {
            factor = m_factors.at(i);
            offset = m_offsets.at(i);
            return true;
        }
    }
    return false;
}

QString P35ConversionTable::targetUnit(const QString &key, const QString &sourceUnit) const
{
    // The whole source code and its blank: "SDN:P06::UPOX" must not find
    // the entries of "SDN:P06::UPOXPR", nor an empty code every entry.
    if (sourceUnit.isEmpty())
        return QString();
    const QString prefix = sourceUnit + QLatin1Char(' ');
    const QString own = targetUnitOf(key, prefix);
    return own.isEmpty() ? targetUnitOf(AnyKey, prefix) : own;
}

QString P35ConversionTable::targetUnitOf(const QString &key, const QString &sourcePrefix) const
{
    // With the prefix "A " the pair "A B" gives "B".
    for (int i = 0; i < m_keys.size(); ++i)
        if (m_keys.at(i) == key && m_unitPairs.at(i).startsWith(sourcePrefix))
            return m_unitPairs.at(i).mid(sourcePrefix.size());
    return QString();
}
