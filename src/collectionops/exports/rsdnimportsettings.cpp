/*
 * Reads vocabulary labels, primary-variable attributes and column qualifiers from XML settings
 * files into three string maps and answers lookups in them. Several files can be loaded one after
 * the other, and setLabel() adds single labels on top. Codes are corrected while a file is read
 * but not on lookup, so callers ask with the corrected form.
 */
#include "rsdnimportsettings.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>

namespace {

QString fixedVocabularyCode(QString code)
{
    // "SDN:P011::X" becomes "SDN:P01::X"; text without these two prefixes passes unchanged.
    code.replace(QLatin1String("SDN:P011"), QLatin1String("SDN:P01"));
    code.replace(QLatin1String("SDN:P061"), QLatin1String("SDN:P06"));
    return code;
}

void readEntries(const QDomElement &root, const char *section, QMap<QString, QString> &map,
                 bool fixCodes)
{
    const QDomElement e = root.firstChildElement(QLatin1String(section));
    if (e.isNull())
        return;
    // Finds entries at any depth below the section, not just its direct children.
    const QDomNodeList entries = e.elementsByTagName(QStringLiteral("Entry"));
    for (int i = 0; i < entries.size(); ++i) {
        const QDomElement entry = entries.at(i).toElement();
        QString code = entry.attribute(QStringLiteral("code"));
        const QString value = entry.attribute(QStringLiteral("value"));
        // An entry needs both parts; an empty value therefore cannot blank out one read earlier.
        if (code.isEmpty() || value.isEmpty())
            continue;
        if (fixCodes)
            code = fixedVocabularyCode(code);
        map.insert(code, value);
    }
}

} // namespace

bool RSdnImportSettings::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument doc;
    if (!doc.setContent(&file))
        return false;
    const QDomElement root = doc.documentElement();
    if (root.isNull())
        return false;
    // These keys are column texts and not codes, so they are taken literally.
    readEntries(root, "AutoQualifiers", m_qualifiers, false);
    readEntries(root, "Labels", m_labels, true);
    readEntries(root, "PrimaryVarAttributes", m_primary, true);
    return true;
}

const QMap<QString, QString> &RSdnImportSettings::map(Map m) const
{
    switch (m) {
    case PrimaryVarAttributes:
        return m_primary;
    case AutoQualifiers:
        return m_qualifiers;
    case Labels:
        break;
    }
    return m_labels;
}

QString RSdnImportSettings::label(Map m, const QString &key, const QString &fallback) const
{
    const QMap<QString, QString> &entries = map(m);
    const auto it = entries.constFind(key);
    // An entry that exists wins over the fallback.
    return it == entries.constEnd() ? fallback : it.value();
}

void RSdnImportSettings::setLabel(const QString &code, const QString &text, bool replace)
{
    if (code.isEmpty() || text.isEmpty())
        return;
    // Without replace, a label that is already known stays.
    if (!replace && m_labels.contains(code))
        return;
    m_labels.insert(code, text);
}
