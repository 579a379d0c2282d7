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

#endif
