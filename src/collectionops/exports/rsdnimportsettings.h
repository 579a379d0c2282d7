#ifndef RSDNIMPORTSETTINGS_H
#define RSDNIMPORTSETTINGS_H

#include <QMap>
#include <QString>

// The SeaDataNet import settings: labels and units by vocabulary code,
// collection attributes by primary-variable code, and type qualifiers of
// spreadsheet columns by their "label [units]" text.
class RSdnImportSettings
{
public:
    enum Map { Labels, PrimaryVarAttributes, AutoQualifiers };

    // Reads one settings file into the maps; entries read later replace
    // earlier ones. False, maps unchanged, when the file gives no document.
    bool load(const QString &path);

    QString label(Map map, const QString &key, const QString &fallback) const;
    // The units text of a P06 code; the code itself when none is known.
    QString unitText(const QString &code) const { return label(Labels, code, code); }
    bool hasLabel(const QString &code) const { return m_labels.contains(code); }
    void setLabel(const QString &code, const QString &text, bool replace);

    const QMap<QString, QString> &labels() const { return m_labels; }
    const QMap<QString, QString> &primaryVarAttributes() const { return m_primary; }
    const QMap<QString, QString> &autoQualifiers() const { return m_qualifiers; }

private:
    const QMap<QString, QString> &map(Map m) const;

    QMap<QString, QString> m_labels;
    QMap<QString, QString> m_primary;
    QMap<QString, QString> m_qualifiers;
};

#endif
