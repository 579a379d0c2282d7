#ifndef NCCLASSICLAYOUT_H
#define NCCLASSICLAYOUT_H

#include <QByteArray>
#include <QString>

#include <cstdint>

// The layout a classic netCDF file (CDF-1, CDF-2 and CDF-5) declares in its
// header: the byte just past the last value of its variables. The library
// reads a file cut short as if the missing bytes were zeros, so a reader
// compares this with the file's size to tell a truncated file from a
// complete one. -1 when the bytes are not a classic header that can be
// followed to its end (netCDF-4 files, streamed files, damaged headers).
int64_t ncClassicDataEnd(const QByteArray &header);

// The same for the file at the path, reading at most maxHeaderBytes of it.
int64_t ncClassicDataEnd(const QString &path, int64_t maxHeaderBytes = 1024 * 1024);

#endif
