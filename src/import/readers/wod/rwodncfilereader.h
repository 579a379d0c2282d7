#ifndef RWODNCFILEREADER_H
#define RWODNCFILEREADER_H

#include "rncfilereader.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

struct FileReaderFormat;

// Reads World Ocean Database netCDF files. The usual layout is the
// contiguous ragged array of the CF feature type "Profile" (global
// attributes source "World Ocean Database" and featureType "Profile"): the
// dimension "casts" counts the casts, per-cast variables hold one value or
// text row per cast, and every observed variable ("z", "Temperature", ...)
// holds the values of all casts one after the other, with a companion
// "<name>_row_size" that says how many belong to each cast. The single-cast
// files of the WOD extraction service hold one cast: the per-cast variables
// are scalars or single texts, and each observed variable's values are that
// cast's.
//
// Each variable is read at its own row offsets; every offset and count is
// checked against the values actually loaded, so row sizes from a damaged
// file reach nothing outside them. Everything is read whole once into the
// value cache by startReading; casts then come from memory.
class RWodNcFileReader : public RNcFileReader
{
public:
    RWodNcFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);

    static FileReaderFormat formatEntry();

    enum Layout { NotWod, RaggedCasts, SingleCast };
    // The layout of an open netCDF file.
    static Layout layoutOf(int ncid);
    // The layout of a file; NotWod when it does not open as netCDF (then
    // *opens, when given, becomes false).
    static Layout fileLayout(const QString &path, bool *opens = nullptr);

    // Why an open netCDF file is not read, without the file's name: the
    // source or featureType found against the ones read; empty for a file
    // of a WOD layout.
    static QString refusalOf(int ncid);
    // The same for a file; empty also for a file that does not open.
    static QString refusalOf(const QString &path);

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    bool buildImportVariables() override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;
    void close(RMessageLog *log) override;

    Layout layout() const { return m_layout; }

    // Where the values of a cast lie in an observed variable: the first
    // value's index and the number of values. False when the variable has
    // none for the cast (no row size, a fill or zero row size, row sizes
    // not loaded) or when they would reach beyond its loaded values.
    bool castValues(int varId, int cast, int64_t *first, int64_t *count) const;

private:
    void loadAndReport(int varId);
    void loadRowSizes(int varId);
    // Checks the row sizes of a loaded observed variable against its
    // values, with one warning when they do not fit.
    void checkRowSizes(int varId);
    void setCastHeader(RImportStation *station, int cast);
    void setCastMeta(RImportStation *station, int cast);
    QString investigatorEntries(int cast, bool *found) const;
    QString prefixedEntries(const char *const (*table)[2], int rows, int cast) const;
    int castIndex(int cast) const { return m_layout == SingleCast ? 0 : cast; }
    void flushMessages(RMessageLog *log);

    // Observed variables of the file beyond the WOD standard variables
    // (pressure, conductivity, ...): registered by readHeader and imported
    // under their netCDF names.
    void registerOtherObservedVariables();
    void reportRaggedCompanions(RMessageLog &log) const;
    QStringList m_otherObserved;
    QHash<QString, QString> m_otherUnits;

    Layout m_layout = NotWod;
    QStringList m_pendingWarnings;
    // Variables of a classic file cut short whose values end beyond it.
    QStringList m_truncatedVariables;
};

#endif
