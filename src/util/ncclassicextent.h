#ifndef NCCLASSICEXTENT_H
#define NCCLASSICEXTENT_H

// Where the values of each variable of a classic, 64-bit offset or CDF-5
// netCDF file end, from the file's own header (the published layout of the
// classic file format). The netCDF library reads the values of a file cut
// short as zeros without an error; the readers compare these ends with the
// file's size to tell such values from real ones.

#include <QString>
#include <QStringList>

struct NcClassicExtent
{
    // False for netCDF-4 files, files of other kinds and headers that
    // cannot be walked.
    bool known = false;
    qint64 fileSize = 0;
    // The header claims more bytes than the whole file holds (a damaged
    // count or length): the netCDF library would allocate for the claim
    // before it finds out, so such a file is better not opened at all.
    bool headerBeyondFile = false;
    // The header holds a value against the format (a type without a size,
    // a dimension id beyond the dimensions, a tag out of place): the netCDF
    // library may divide by the size of such a type while it opens the
    // file, so such a file is better not opened either.
    bool headerDamaged = false;
    // The variables of fixed size whose values end beyond the end of the
    // file.
    QStringList truncated;
    // The record variables, the records the header gives and the records
    // that lie wholly inside the file (the first ones).
    QStringList recordVariables;
    qint64 records = 0;
    qint64 completeRecords = 0;
    // The bytes of one record (of all record variables together).
    qint64 recordBytes = 0;
    // Where the last values the header describes end with their padding to
    // 4 bytes (the last record's included); 0 when the header describes no
    // values, and for files cut short or written as a stream.
    qint64 describedBytes = 0;

    // Bytes after the described values: a writer never leaves them (it may
    // leave out the last padding), so bytes inserted among the values,
    // which then lie elsewhere than the header says, show here.
    qint64 extraBytes() const
    {
        return known && describedBytes > 0 && fileSize > describedBytes ? fileSize - describedBytes : 0;
    }
};

NcClassicExtent ncClassicExtent(const QString &path);

// The import log's warning for a file with extraBytes(), naming it by
// displayName; empty for every other file.
QString ncClassicExtraBytesWarning(const NcClassicExtent &extent, const QString &displayName);

// False for a classic file whose header the netCDF library must not be given
// (cut short, or holding values against the format); true for every other
// file, netCDF-4 files and files of other kinds included.
bool ncClassicHeaderSafe(const QString &path);

#endif
