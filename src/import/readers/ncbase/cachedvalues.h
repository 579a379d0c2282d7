#ifndef CACHEDVALUES_H
#define CACHEDVALUES_H

// Single values of the netCDF variables that the readers keep whole in the
// importer's value cache (record number = variable id). Records lie one
// after another without alignment to their type, and a damaged file may
// hold fewer values than its dimensions promise elsewhere, so every value
// is read field by field and only from inside its own record.

#include <cstdint>

class RRecordBuffer;

// The number of values of the record in the netCDF type; 0 when the record
// is not cached or the type is not a fixed-size one.
int64_t cachedValueCount(const RRecordBuffer *cache, int record, int type);

// Value number index of the record as a double; -1e10 when it lies outside
// the record, is not finite, or equals the fill value (compared in the
// variable's own type; hasFill false compares with nothing).
double cachedValue(const RRecordBuffer *cache, int record, int type, int64_t index, double fill,
                   bool hasFill);

// Character number index of a character record; -1 outside the record.
int cachedChar(const RRecordBuffer *cache, int record, int64_t index);

#endif
