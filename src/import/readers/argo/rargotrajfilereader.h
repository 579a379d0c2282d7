#ifndef RARGOTRAJFILEREADER_H
#define RARGOTRAJFILEREADER_H

#include "filereaderformats.h"
#include "rargofilereader.h"
#include "rdatetime.h"

#include <QSet>
#include <QStringList>

// Reads Argo trajectory files (core and B-Argo, format versions 2.1 to
// 3.1): every cycle of the float becomes one station whose samples are the
// cycle's measurements in file order. Per measurement (N_MEASUREMENT) the
// file holds CYCLE_NUMBER, JULD (days since the reference of its units),
// LONGITUDE, LATITUDE and the parameters with their "_QC" flag characters
// and "_ERROR" companions; per cycle (N_CYCLE) CYCLE_NUMBER_INDEX, DATA_MODE
// and the cycle's timing variables. A cycle's members are the measurements
// of its cycle number with a JULD.
//
// JULD and JULD_ADJUSTED are stored as decimal years. Everything is read
// whole into the value cache; the file is open only during the analysis and
// while loading.
class RArgoTrajFileReader : public RArgoFileReader
{
public:
    RArgoTrajFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);

    static FileReaderFormat formatEntry();
    static void initTrajectoryNameLists();

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;
    void close(RMessageLog *log) override;

    // Fills the header of cycle index c; always true.
    bool setCycleHeader(RImportStation *station, int c, int cycleNumber, double longitude,
                        double latitude, double time, const RDateTime &reference);

private:
    // Time variables whose names the base does not know as such (the
    // adjusted times, the cycle times) get the reference of their units.
    // JULD variables whose units gave no reference date.
    QSet<int> m_juldWithoutReference;
    void registerJuldReferences();
    void dropMisshapenVariables(RMessageLog &log);
    void loadAndReport(int varId);
    // The first, whole measurement records of a record variable of a file
    // cut short.
    bool loadWholeRecords(int varId);
    void flushMessages(RMessageLog *log);
    void checkPositionFlag(int cycle, int measurement);
    // Measurements whose JULD is the fill value are no sample of any
    // cycle: their count, and what they held, go to the import log.
    void reportUndatedMeasurements();
    void reportUnlistedMeasurements();
    // The number of measurements that may be scanned: the dimension, but no
    // more than the cycle numbers and times read.
    int measurementCount() const;
    double valueAt(int varId, int index, double defaultFill) const;
    // Days since the variable's reference as a decimal year; -1e10 when the
    // date cannot be formed.
    double decimalYearOf(double days, int varId) const;
    bool isTimeSource(const RImportVariable *source) const;

    QStringList m_pendingWarnings;
    // Flag variables whose codes were told to be no Argo codes.
    QSet<int> m_reportedFlagVariables;
    QStringList m_truncatedVariables;
    QStringList m_recordVariables;
    // Of a file cut short inside its measurement records, the records that
    // are whole.
    int m_completeMeasurements = 2147483647;
    // Cycles whose records do not decode (a cycle number no measurement
    // carries with a time, a number out of range): each is named in the
    // log up to a limit, the rest counted when the file closes.
    void reportUndecodedCycle(int entry, const QString &why);
    int m_undecodedCycles = 0;
};

#endif
