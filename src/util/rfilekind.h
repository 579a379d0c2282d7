#ifndef RFILEKIND_H
#define RFILEKIND_H

#include <QString>

// Classifies a path by its suffix (and a few special name endings) into the
// file-kind codes that the rest of the program dispatches on.
class RFileKind
{
public:
    enum Kind {
        ASP = 0,
        CFG = 1,
        CMD = 2,
        CNV = 3,
        CSV = 4,
        GIF = 6,
        GOB = 7,
        GZ = 8,
        HTML = 9,
        JOS = 11,
        LOG = 12,
        LST = 13,
        NETCDF = 14,
        NOFILE = 15,
        H3X = 16,
        H4X = 17,
        HUX = 18,
        OL = 19,
        PDF = 20,
        PHP = 21,
        SEC = 22,
        SHP = 23,
        SUM = 24,
        TARGZ = 25,
        TXT = 26,
        VAR = 28,
        CFL = 29,
        CID = 30,
        DOB = 31,
        HOB = 32,
        IDV = 33,
        INV = 34,
        INVENTORY = 35,
        SETTINGS = 36,
        WHPBOTTLE = 37,
        WHPCTD = 38,
        XML = 39,
        ZIP = 40
    };

    explicit RFileKind(const QString &path);

    QString path() const { return m_path; }
    int kind() const { return m_kind; }
    bool is(int kind) const { return m_kind == kind; }

    bool isArchive() const { return m_kind == GZ || m_kind == TARGZ || m_kind == ZIP; }
    bool isCollectionFile() const { return m_kind == HUX || m_kind == VAR; }
    bool isCollectionDescriptor() const { return m_kind == HUX; }
    bool isListFile() const { return m_kind == LST; }
    bool isNetCdf() const { return m_kind == NETCDF; }
    bool isVarFile() const { return m_kind == VAR; }
    bool isTextFile() const { return m_kind == TXT; }

    bool isCF5Collection() const { return hasCollectionFormat(QStringLiteral("HUXCF5")); }
    bool isCF6Collection() const { return hasCollectionFormat(QStringLiteral("HUXCF6")); }
    // True for a collection descriptor whose group "General" names the format
    // under "CollectionFormat" (letter case counts).
    bool hasCollectionFormat(const QString &format) const;

    // True when the text, read as a URL in tolerant mode, has a host.
    static bool isUrl(const QString &text);

private:
    QString m_path;
    int m_kind;
};

#endif
