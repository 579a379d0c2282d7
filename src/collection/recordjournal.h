#ifndef RECORDJOURNAL_H
#define RECORDJOURNAL_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The journal of a rewrite of station records in place: the final bytes of
// the range are kept in a side file before the range is written, so that a
// rewrite stopped between two pages is finished by the next writer instead
// of leaving some records moved and others not.
//
// Layout: the magic "HUXRECJ1", the offset and length of the range (64-bit
// little-endian), the bytes, and a 64-bit FNV-1a over all of that. A journal
// cut short by a kill fails the check: the records were not touched yet
// then, and it is dropped.
namespace recordjournal {

// False when the journal could not be written whole (the caller then must
// not touch the records).
bool write(const QString &path, qint64 offset, const char *bytes, qint64 n);

// A complete journal of at most maxBytes bytes of records: true with its
// range and bytes. False when there is none, or it is cut short or damaged.
bool read(const QString &path, qint64 maxBytes, qint64 *offset, QByteArray *bytes);

} // namespace recordjournal

#endif
