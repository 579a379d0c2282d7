#ifndef RGTSPPFILEREADER_H
#define RGTSPPFILEREADER_H

#include "filereaderformats.h"
#include "rncfilereader.h"

#include <QHash>
#include <QString>
#include <QStringList>

class HUXQualityFlagSet;

// Reads GTSPP 4.0 netCDF files. A file holds the profile of one station:
// position, time, cruise and station identifiers and the data type over the
// dimensions time, latitude and longitude (format_version "GTSPP4.0"), and
// the profile over the dimension z: "z" itself (depths in metres, or
// pressures when its units are "decibars") and the measured variables
// (temperature, salinity, ...) of shape (time, z, latitude, longitude), each
// with an integer companion "<name>_quality_flag" ("z_variable_quality_flag"
// for z) whose values 0 to 9 are codes of the GTSPP scheme.
//
// Everything is read whole into the value cache by startReading; the file is
// open only during the analysis and while loading.
class RGtsppFileReader : public RNcFileReader
{
public:
    RGtsppFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);

    static FileReaderFormat formatEntry();
    // True when the file opens as netCDF and its format_version is GTSPP4.0
    // (letter case aside).
    static bool isGtsppFile(const QString &path);

    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    bool startReading() override;
    int readNextStation(RImportStation *station, RMessageLog *log) override;
    void close(RMessageLog *log) override;

    // Fills the header and the data type of station index; false when the
    // position or the station identifier is missing (the importer's
    // validation then decides about the station).
    bool setGtsppHeader(RImportStation *station, int index);

    static void initGtsppNameLists();
    static void freeGtsppNameLists();
    // None outside the set-up and tear-down.
    static const HUXQualityFlagSet *gtsppFlags() { return s_gtsppFlags; }
    static const QHash<QString, QString> *gtsppDataTypes() { return s_gtsppDataTypes; }

    bool zIsDepth() const { return m_zIsDepth; }

private:
    // Drops data variables and flag companions that do not lie on z alone,
    // with a warning each.
    void dropMisshapenVariables(RMessageLog &log);
    void loadAndReport(int varId);
    // The header value of a scalar-like variable at index; -1e10 when
    // missing (the fixed default fill, the variable's own fill, not loaded).
    double headerValue(const QString &name, int index, double defaultFill, bool *loaded) const;
    // The GTSPP code of an integer flag value; the default flag outside 0 to 9.
    static char flagCode(double value);
    int dataTypeMetaIndex() const;
    void flushMessages(RMessageLog *log);

    bool m_zIsDepth = true;
    // Problems found while loading, written to the import log by the next
    // call that has it.
    QStringList m_pendingWarnings;
    // Variables of a classic file cut short whose values end beyond it.
    QStringList m_truncatedVariables;

    static HUXQualityFlagSet *s_gtsppFlags;
    static QHash<QString, QString> *s_gtsppDataTypes;
};

#endif
