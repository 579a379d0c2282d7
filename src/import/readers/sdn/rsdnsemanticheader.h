#ifndef RSDNSEMANTICHEADER_H
#define RSDNSEMANTICHEADER_H

#include <QList>
#include <QString>

class RMessageLog;
class RTextFile;

// One line of a SeaDataNet semantic header: a local variable name bound to
// its P01 parameter code, P06 unit code and optional instrument and fall
// rate.
struct RSdnHeaderEntry
{
    QString name;
    QString object;
    QString units;
    QString instrument;
    QString fallRate;
};

// One SDN reference line: its xlink attributes ("<SDN_REFERENCES>" lines
// only give href).
struct RSdnReference
{
    QString href;
    QString type;
    QString role;
    QString scope;
};

using RSdnHeaderEntries = QList<RSdnHeaderEntry>;

// Reading of semantic headers and SDN reference lines; plain functions over
// an entry list and a text file.
class RSdnSemanticHeader
{
public:
    // Reads the entry lines after the "//SDN_parameter_mapping" line; the
    // caller examines the text file's current line next. True when the list
    // is not empty.
    static bool read(RSdnHeaderEntries &entries, RTextFile &file, RMessageLog *log);
    static bool parseEntry(RSdnHeaderEntry &entry, const QString &line, int lineNumber,
                           RMessageLog *log);
    static QString subjectName(const QString &line, int lineNumber, RMessageLog *log);
    static QString elementText(const QString &name, const QString &line, int lineNumber,
                               RMessageLog *log);
    static bool parseReference(RSdnReference &reference, const QString &line);
    static QString xlinkAttribute(const QString &name, const QString &line);
    static int indexOf(const RSdnHeaderEntries &entries, const QString &name,
                       Qt::CaseSensitivity cs);
    static QString instrumentInfoAt(const RSdnHeaderEntries &entries, int k);
    static QString instrumentInfo(const RSdnHeaderEntries &entries);
    static bool renameInvalidCodes(RSdnHeaderEntries &entries);
    // " object units" of entry k.
    static QString codesText(const RSdnHeaderEntries &entries, int k);
    // The href texts joined with " | ".
    static QString referencesText(const QList<RSdnReference> &references);
};

#endif
