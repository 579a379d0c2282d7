#ifndef NCEXPORTVARIABLES_H
#define NCEXPORTVARIABLES_H

// The pieces of the netCDF export that a collection variable decides: its
// netCDF name, the records of its netCDF variable and companions (quality
// flags, errors, sample info texts), their attributes and one station's row
// of values.

#include "ncvarinfo.h"

#include <QList>
#include <QString>
#include <QVector>

class HUXStation;
class HUXVariable;

// "date_time" for the derived time, "longitude"/"latitude" for the position,
// else "metavar%1" or "var%1" with the counter incremented first.
QString exportVariableName(const HUXVariable *var, int *counter);

// The data record first, then the companions asked for, in the order flags,
// errors, info texts. The caller owns the records.
QList<NcVarInfo *> makeExportVariables(const QString &name, HUXVariable *var, int textLength,
                                       const QVector<int> &dimIds, int stationDimId,
                                       int sampleDimId, bool withFlags, bool withErrors,
                                       bool withInfos, int infoTextLength, int infoTextDimId);

// Writes the attributes of the record's netCDF variable (the file must be in
// define mode). NC_NOERR, or the status of the first call that failed.
int writeVariableAttributes(int ncid, const NcVarInfo *record, const HUXVariable *var);

// Writes the station's row of the record's variable: its sample count of
// values, padded with fill values to the padded sample count. The number of
// values of the station (1 for a meta variable); -1 when a write failed, with
// the netCDF status in *status when given.
int writeStationValues(const NcVarInfo *record, int ncid, int stationIndex, HUXStation *station,
                       bool applySampleFilter, int paddedSampleCount, int *status = nullptr);

// Row buffers of whole stations, for writers that put several stations at
// once: a row holds the record's values of one station over sampleCount
// samples (1 for a meta variable), each text as textLength bytes padded
// with zeros, in the record's netCDF type.

// The size in bytes of one station's row.
size_t stationRowSize(const NcVarInfo *record, int sampleCount);

// Fills a row with what an unwritten station reads as: the fill value of
// the record (the scheme's missing-value flag for flags, zeros for texts).
void fillEmptyRow(const NcVarInfo *record, int sampleCount, unsigned char *row);

// Fills a row with the loaded station's values, texts in the local 8-bit
// encoding cut to the text length; samples beyond the station's count keep
// what the row holds. With a longitude range of 0 (0..360) or 1
// (-180..180) longitudes are moved into it; -1 writes them as stored.
// Flags of derived variables are written as the station holds them.
void fillStationRow(const NcVarInfo *record, HUXStation *station, bool applySampleFilter,
                    int sampleCount, int longitudeRange, unsigned char *row);

// The stations per chunk of every exported variable: as many as keep the
// widest station row's chunk near TargetChunkBytes uncompressed, at least
// one and never more than the file's stations. Fewer, smaller chunks would
// deflate the same values many times slower into a larger file.
constexpr size_t NcExportTargetChunkBytes = size_t(2) << 20;
size_t exportStationChunk(size_t stations, size_t widestRowBytes);

// Writes stations rows, from firstStation on, of the record's variable;
// the netCDF status.
int writeStationRows(int ncid, const NcVarInfo *record, int firstStation, int stations,
                     int sampleCount, const unsigned char *rows);

#endif
