#ifndef HUXQUALITYFLAGSET_H
#define HUXQUALITYFLAGSET_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class PQualityFlagSet;

// One of the quality-flag schemes the program knows: the codes of its flags
// (one character each, all printable ASCII), their texts, the default, good
// and missing-value flags and the equivalent of each flag in every other
// scheme. A small value that refers to a shared, read-only scheme object;
// copy, assign and compare it freely.
class HUXQualityFlagSet
{
    Q_GADGET

public:
    // Descriptor files store these by name, so the order is fixed.
    enum QFSetID {
        HUX = 0,
        GTSPP,
        ARGO,
        SEADATANET,
        ESEAS,
        WOD,
        WODSTATION,
        WOCEBOTTLE,
        WOCECTD,
        WOCESAMPLE,
        QARTOD,
        BODC,
        PANGAEA,
        SMHI,
        OCEANSITES,
        IODE
    };
    Q_ENUM(QFSetID)

    // The scheme with that id. Ids that name no scheme (an unknown name read
    // from a descriptor gives -1) refer to the generic scheme HUX.
    explicit HUXQualityFlagSet(int id = HUX);
    HUXQualityFlagSet(const HUXQualityFlagSet &other) = default;
    HUXQualityFlagSet &operator=(const HUXQualityFlagSet &other) = default;

    bool operator==(const HUXQualityFlagSet &other) const;
    bool operator==(int id) const;
    bool operator!=(const HUXQualityFlagSet &other) const { return !(*this == other); }
    bool operator!=(int id) const { return !(*this == id); }

    int id() const;
    // "GTSPP - GTSPP quality codes" and the like.
    QString title() const;
    int flagCount() const;

    // Own code of the flag at index; the default flag's code out of range.
    char flagCode(int index) const;
    // Index of the flag with that code; the default flag's index when none.
    int flagIndex(char code) const;
    // Own code of the flag with that code: the code itself when the scheme
    // has it, else the default flag's (flagCode(flagIndex(code))).
    char ownFlagCode(char code) const;
    // Index of the flag with that code; -1 when none.
    int findFlag(char code) const;
    // Text of the flag with that code (the default flag's for an unknown code).
    QString flagText(char code) const;
    // Text of the flag at index (the default flag's out of range).
    QString flagTextAt(int index) const;

    // Code of the default flag for basic (false) or derived (true) variables.
    char defaultFlag(bool derived = false) const;
    char goodFlag() const;
    char missingValueFlag() const;

    // Equivalent of a code in the generic scheme HUX.
    char genericFlag(char code) const;
    // Equivalent of a code in another scheme; unknown codes convert as the
    // default flag does. A target id that names no scheme converts into HUX.
    char convertFlag(char code, const HUXQualityFlagSet &target) const;
    char convertFlag(char code, int targetId) const;

    // True when the flag at index (the default flag out of range) is
    // questionable or bad in the generic scheme ("4" or above).
    bool isQuestionableOrBad(int index) const;

    // "code: text" per flag, in index order.
    QStringList flagDescriptions() const;
    // The code of each flag as a one-character string, in index order.
    QStringList flagCodes() const;
    // The character value of each code ("0" gives 48), in index order.
    QVector<double> flagValues() const;
    // The texts with blanks as "_" and "/" as "-", joined by single blanks
    // (the form of the netCDF "flag_meanings" attribute).
    QString flagMeanings() const;

private:
    const PQualityFlagSet *d;
};

#endif
