#ifndef RARGOPROFFILEREADER_H
#define RARGOPROFFILEREADER_H

#include "rargofilereader.h"

#include <QSet>
#include <QString>

#include <vector>

struct FileReaderFormat;

// Argo profile files (core, B-Argo and synthetic profiles) and CORA profile
// files: every profile (index of N_PROF) becomes one station whose samples
// are the levels with a valid primary value. The per-profile meta
// variables are read whole at the start of the import; the data variables
// are read a block of profiles at a time, one block per variable, and each
// profile's slice is copied from its block into scratch records of the
// value cache, so memory stays bounded whatever the number of profiles.
//
// For CORA imports a profile without depths takes its depths from the
// pressures (UNESCO 1983) with the flags of the pressures, and a CORA file
// that holds pressures but no depth variable at all is read so as well.
//
// Variables whose shape is not the format's (data over other dimensions
// than N_PROF and N_LEVELS, meta variables over another first dimension,
// three or more dimensions) are left out with a warning at analysis.
class RArgoProfFileReader : public RArgoFileReader
{
public:
    // Scratch records of the value cache, each of N_LEVELS 32-bit values.
    enum ScratchRecord {
        PrimaryRecord = -1,
        ValueRecord = -2,
        ErrorRecord = -3,
        FlagRecord = -4,
        AdjustedDepthRecord = -5
    };

    RArgoProfFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    ~RArgoProfFileReader() override;

    // The reader of Argo profile and CORA files for the registry.
    static FileReaderFormat formatEntry();
    // Class-wide set-up for profile imports (import type 3 Argo, 5 CORA).
    static void initProfileNameLists(int importType);
    static int importType() { return s_importType; }

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    bool buildImportVariables() override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;

    // Fills cruise, station label, type, position, date and the extra meta
    // values of profile p; false when the profile has no valid position.
    bool setProfileHeader(RImportStation *station, int profile);

    const QString &lastPlatform() const { return m_lastPlatform; }
    int lastCycle() const { return m_lastCycle; }
    int repeatCount() const { return m_repeatCount; }

protected:
    // JULD is not read: the stations' times come from JULD_LOCATION, and its
    // note says so, with how far JULD lies from it.
    QString fileVariableNote(const QString &name, int varId, Placement placement, const NcShape &shape,
                             const QString &note) override;

private:
    bool isCoraImport() const;
    // The note on JULD (varId) against the station times of JULD_LOCATION.
    QString juldNote(int juldId) const;
    // Drops the registered variables and companions shaped unlike the
    // format, with a warning each.
    void checkShapes(RMessageLog &log);
    void unregister(const QString &name, int varId);
    QString dimensionText(int varId) const;
    bool hasProfileLevelShape(int varId) const;
    // Profile p of a (N_PROF, N_LEVELS) variable as floats or characters
    // into the scratch record; false (nothing read) for another shape or a
    // read error.
    bool readProfileFloats(int varId, int profile, int record);
    bool readProfileChars(int varId, int profile, int record);
    // Profile p's slice of varId, as floats or as characters, from the
    // variable's block (read, with the profiles after p, when p is not in
    // it); false where neither the block nor the profile alone can be read
    // (*slice is null for a file without levels).
    bool profileSlice(int varId, int profile, bool text, const char **slice);
    struct ProfileBlock
    {
        int varId = -1;
        // The profiles [first, first + count) of the variable, in its own
        // type; a variable whose block could not be read is read a
        // profile at a time from then on.
        int first = 0;
        int count = 0;
        bool failed = false;
        // The variable's shape is checked once: a lookup of its dimensions
        // by name for every profile took more than its read.
        bool checked = false;
        bool shaped = false;
        // The variable's own fill value, where it has one.
        bool haveFill = false;
        double fill = 0.0;
        std::vector<float> floats;
        std::vector<char> chars;
    };
    ProfileBlock *blockOf(int varId);

    // The steps of readNextStation.
    bool reportUnreadableFile(RMessageLog &out);
    int readPrimaryLevels(int profile, std::vector<char> *valid, RMessageLog &out);
    bool readStationHeader(RImportStation *station, int profile, RMessageLog &out);
    int fallBackOnPressures(int profile, double latitude, std::vector<char> *valid);
    // What a column's variables gave for the profile.
    struct ColumnSource
    {
        float fill = 0.0f;
        float errorFill = 0.0f;
        bool haveValues = false;
        bool haveFlags = false;
        bool haveErrors = false;
    };
    bool readColumnSource(const AssociationEntry &e, int profile, ColumnSource *source, RMessageLog &out);
    // The converted flag of the code at a level, each code converted once.
    quint8 convertedLevelFlag(const AssociationEntry &e, char flag, int profile, int level, int *converted,
                              RMessageLog &out);
    void fillColumn(const AssociationEntry &e, const ColumnSource &source, int profile,
                    const std::vector<char> &valid, int sampleCount, RMessageLog &out);
    float *floatRecord(int record) const;
    char *charRecord(int record) const;
    // Depths from PRES and PRES_ADJUSTED into the primary and adjusted-depth
    // records; the number of valid pressure levels (0: no fallback).
    int pressureFallback(int profile, double latitude);

    // A header text of the profile (PLATFORM_NUMBER, DIRECTION, DATA_MODE)
    // as textValue gives it, made again only where the bytes differ from the
    // last profile's.
    QString headerText(const char *name, int profile, const QString &defaultValue, LastText *last) const;
    mutable LastText m_platformText;
    mutable LastText m_directionText;
    mutable LastText m_modeText;
    // The last platform and data mode found sound: the next profiles of the
    // float need no check.
    QString m_soundPlatform;
    QString m_soundMode;
    bool m_soundHeader = false;

    QString m_lastPlatform;
    int m_lastCycle = -1;
    int m_repeatCount = 0;
    int m_levelCount = 0;
    // Pressure variables of the depth fallback, checked at analysis.
    int m_pressureId = -1;
    bool m_fallback = false;
    float m_pressureFill = 0.0f;
    float m_adjustedPressureFill = 0.0f;
    int m_pressureQcId = -1;
    int m_adjustedPressureQcId = -1;
    // Why the file could not be prepared for reading; reported by the next
    // readNextStation, which then ends the file.
    QString m_pendingError;
    // The blocks of the data variables read so far, one per variable, of
    // m_blockProfiles profiles each.
    std::vector<ProfileBlock> m_blocks;
    int m_blockProfiles = 1;
    // Variables whose read failure was reported already.
    QSet<int> m_reportedVariables;
    // Flag variables whose codes were told to be no Argo codes.
    QSet<int> m_reportedFlagVariables;

    static int s_importType;
};

#endif
