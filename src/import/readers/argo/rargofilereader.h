#ifndef RARGOFILEREADER_H
#define RARGOFILEREADER_H

#include "huxqualityflagset.h"
#include "rncfilereader.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <vector>

class RImportStation;

// The common base of the Argo readers (profiles and CORA profiles,
// trajectories): the file identification by DATA_TYPE and FORMAT_VERSION,
// the Argo quality-flag scheme in which the flag characters of the files are
// read, the code tables of data centres and instrument types, and the meta
// values beyond the station header that both readers take from the file.
// Never made by itself.
//
// The class-wide tables live from an importer's set-up (initArgoNameLists,
// through the profile or trajectory set-up) to its tear-down
// (freeArgoNameLists); one import runs at a time.
class RArgoFileReader : public RNcFileReader
{
public:
    // File type codes: odd codes are profile files, even codes 2 to 12
    // trajectory files, 0 anything else.
    enum FileType {
        UnknownFile = 0,
        Profile21 = 1,
        Trajectory21 = 2,
        Profile22 = 3,
        Trajectory22 = 4,
        Profile23 = 5,
        Trajectory23 = 6,
        Profile30 = 7,
        Trajectory30 = 8,
        Profile31 = 9,
        Trajectory31 = 10,
        BioProfile31 = 11,
        BioTrajectory31 = 12,
        SyntheticProfile10 = 13
    };

    // DATA_TYPE and FORMAT_VERSION are read up to this many characters.
    static constexpr int MaxTypeText = 80;

    RArgoFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    ~RArgoFileReader() override;

    int fileType() const { return m_fileType; }
    bool isBio() const { return m_isBio; }

    static bool isProfileType(int code) { return code >= 1 && code <= 13 && code % 2 == 1; }
    static bool isTrajectoryType(int code) { return code >= 2 && code <= 12 && code % 2 == 0; }
    static bool isBioType(int code) { return code == 11 || code == 12 || code == 13; }
    // The code of a DATA_TYPE text (any case) and a FORMAT_VERSION text (as
    // stored; it is trimmed here).
    static int fileTypeOf(const QByteArray &dataType, const QByteArray &formatVersion);
    // The code of an open netCDF file; 0 when DATA_TYPE or FORMAT_VERSION is
    // missing, not a character variable or cannot be read.
    static int fileTypeOfNc(int ncid);
    // The code of the file at the path (opened and closed again); 0 when it
    // does not open as netCDF.
    static int fileTypeOfPath(const QString &path);
    // DATA_TYPE and FORMAT_VERSION of an open file, each up to MaxTypeText
    // characters and cut at its first zero byte, for messages; false when
    // either is missing or unreadable.
    static bool readTypeTexts(int ncid, QByteArray *dataType, QByteArray *formatVersion);

    // Class-wide set-up shared by both readers, and the tear-down.
    static void initArgoNameLists();
    static void freeArgoNameLists();
    // None outside the set-up and tear-down.
    static const HUXQualityFlagSet *argoFlags() { return s_argoFlags; }
    static const QHash<QString, QString> *dataCentreNames() { return s_dataCentreNames; }
    static const QHash<QString, QString> *instrumentTypeNames() { return s_instrumentTypeNames; }

    // An Argo flag character as the code of the target scheme; characters
    // that are not Argo codes (a blank) convert as the default flag does.
    static char convertArgoFlag(char code, const HUXQualityFlagSet &target);
    // Argo reference table 2: a measurement's quality codes "0" to "9", a
    // blank where none is given.
    static bool isArgoQcCode(char code) { return code == ' ' || (code >= '0' && code <= '9'); }

protected:
    // Reads DATA_TYPE and FORMAT_VERSION of the open file and sets fileType
    // and isBio; the code.
    int readFileType();
    // False, with an error line, when the file is a classic netCDF file
    // shorter than its header says: the library would read the missing
    // values as zeros.
    bool checkFileLength(RMessageLog &log) const;
    // Gives every registered JULD variable of the open file (the cycle and
    // profile times beside JULD and JULD_LOCATION) its reference date: the
    // one after "since" in its units, else the Argo reference date
    // 1950-01-01. Call after readVariables.
    void registerJuldReferences();
    // The station's meta values beyond the common ones, from the file's
    // variable at the profile or cycle index (or its single text).
    void setExtraMetaValues(RImportStation *station, int index);

    // Text number index of a loaded character variable, trimmed; empty when
    // the index lies outside the loaded record.
    QString charText(int varId, int index) const;
    // The stored number index of a loaded numeric variable as a double;
    // false when not loaded, not numeric or outside the record.
    bool numberAt(int varId, int index, double *value) const;
    // The warning for a quality flag of variable qcVarId at place ("cycle
    // 3, measurement 12") that is no Argo code: the value keeps no flag.
    QString badArgoFlagText(int qcVarId, const QString &place, char code) const;
    // What a station's header texts break of the Argo format, told once
    // per file (empty when nothing or when told before): an empty
    // PLATFORM_NUMBER, one that is no WMO number of 5 or 7 digits (when
    // numbered), a DATA_MODE other than "R", "A" and "D". place names the
    // station ("profile 3").
    QString argoHeaderDoubt(const QString &platform, const QString &mode, const QString &place, bool numbered);
    // The variables every Argo profile file holds that the open file
    // lacks, told in log.
    void reportMissingProfileVariables(RMessageLog &log) const;
    bool m_headerDoubtTold = false;

    // A variable with several values per sample (a spectrum per level) is
    // not read; its note says how many values it held.
    QString fileVariableNote(const QString &name, int varId, Placement placement, const NcShape &shape,
                             const QString &note) override;
    // How many values a numeric variable of the open file holds beside its
    // fill value, of how many ("287 of its 328 values are not the fill
    // value"), for the notes on variables that are not read; empty for a
    // text variable.
    QString heldValuesText(const QString &name, int varId, const NcShape &shape) const;
    // The reference date of a JULD variable of the open file: the one after
    // "since" in its units, else the Argo reference date 1950-01-01.
    RDateTime juldReference(int varId) const;

    int m_fileType = UnknownFile;
    bool m_isBio = false;

    // The last text of a character variable with the bytes it was made
    // from: the profiles of one float repeat most of their texts, and making
    // each anew (trimmed, decoded, looked up in the code tables) took a
    // tenth of an import.
    struct LastText
    {
        QByteArray bytes;
        QString text;
        bool made = false;
    };

    // Text number index of a loaded character variable as charText makes
    // it, remade only where its bytes differ from those of last.
    QString cachedCharText(int varId, int index, LastText *last) const;

private:
    // The values of a numeric variable of the open file that are neither its
    // fill value (the library's default without one) nor NaN; false when it
    // cannot be read.
    bool heldValueCount(int varId, int type, const NcShape &shape, quint64 *held) const;
    // The bytes of text number index of a loaded character variable (as
    // charText reads them); null where it has none.
    const char *charBytes(int varId, int index, int *length) const;

    // What setExtraMetaValues reads for one meta variable, worked out once
    // per reading instead of for every station: the file variable's name
    // (label), code table, type and fill, and the last text made.
    struct ExtraMeta
    {
        enum Table { NoTable, DataCentres, InstrumentTypes };
        int index = 0;
        const RVarAssociation *association = nullptr;
        quint8 flag = 0;
        int varId = -1;
        int type = 0;
        Table table = NoTable;
        bool juld = false;
        bool singleText = false;
        double fill = 0.0;
        RDateTime reference;
        LastText last;
        double lastValue = 0.0;
        QString lastValueText;
        bool valueMade = false;
    };
    // The plan stays valid while the associations, the target's variable
    // set and the variables' tables it was made from are the same (shared)
    // ones.
    struct ExtraMetaPlan
    {
        const HUXVariableSet *set = nullptr;
        QMap<int, RVarAssociation *> associations;
        QHash<int, int> types;
        QHash<int, int> lengths;
        QHash<int, int> dimensions;
        QHash<int, double> fills;
        QHash<int, RDateTime> references;
        std::vector<ExtraMeta> metas;
        bool made = false;
    };
    bool extraMetaPlanHolds(const HUXVariableSet *set) const;
    void makeExtraMetaPlan(const HUXVariableSet *set);
    QString extraMetaText(ExtraMeta &meta, int index) const;
    ExtraMetaPlan m_extraMetaPlan;

    static HUXQualityFlagSet *s_argoFlags;
    static QHash<QString, QString> *s_dataCentreNames;
    static QHash<QString, QString> *s_instrumentTypeNames;
};

#endif
