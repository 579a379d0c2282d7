#ifndef FILEUTILS_H
#define FILEUTILS_H

#include "huxstatus.h"

#include <QFileDevice>
#include <QFileInfoList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>

class QSaveFile;

// Paths are Qt strings with "/" separators. Functions that build folder paths
// end them with "/"; functions that join a folder and a name add no separator
// of their own, so the folder must already end with one.

// Path and name functions.
QString resolveRelativePath(const QString &path, const QString &baseFolder);
void splitFilePath(const QString &path, QString &folder, QString &name);
void splitFilePath(const QString &path, QString &folder, QString &baseName, QString &suffix);
void appendDirSeparator(QString &folder);
QString buildFilePath(const QString &base, const QString &folder, const QString &name,
                      const QString &suffix);
QString stripPrefix(const QString &text, const QString &prefix);
// Cuts a zero-terminated 8-bit file name at the dot of its suffix, in place.
void stripFileExtension(char *name);
// The current local time for use in file names (2021-03-04T05-06-07).
QString timeStampForFileName();
QString &makeValidFileName(QString &name);
void makeValidFilePath(QString &path);
// The path itself when nothing is there yet, else the first free "name(n).suffix".
QString uniqueFileName(const QString &path);
// Long paths for display: the first folder, "..." and the tail.
QString shortenPath(const QString &path, int maxLength, bool nativeSeparators);
int shortenPathTo(QString &out, const QString &path, int maxLength, bool nativeSeparators);
// Gives a typed file name the suffix of the chosen file-dialog filter; 1 when
// the name was changed.
int ensureFilterSuffix(QString &fileName, const QString &filter);
// True when the name ends, in any case, with the suffix of one of the
// filter's plain patterns ("*.tif"; patterns with further wildcards, such as
// "*" or "*.*", name no suffix).
bool hasFilterSuffix(const QString &fileName, const QString &filter);
QString fileFilterList(const QStringList &descriptions, const QStringList &patterns);
QString fileFilterForSuffix(const QStringList &descriptions, const QStringList &patterns,
                            const QString &suffix);
// The first of tab, blank, ",", ";" and "/" that occurs at least
// fieldCount - 1 times in the line; 0 when none does.
char guessSeparator(const QString &line, int fieldCount);

// Folders, listings and files.
void findFiles(const QString &folder, const QString &pattern, bool recursive, QStringList &out);
void listCompleteBaseNames(const QString &folder, const QString &pattern, QStringList &out);
int copyFiles(const QString &sourceFolder, const QString &targetFolder, const QString &pattern,
              QFileDevice::Permissions permissions);
int copyFiles(const QString &sourceFolder, const QString &targetFolder, const QStringList &patterns,
              QFileDevice::Permissions permissions);
// Removes the folder with everything in it; a symbolic link is removed, never
// followed.
void removeFolderRecursively(const QString &folder);
// Removes the folder and, beside it, what earlier runs of the program left
// there and is older than the given number of days.
void removeFolderAndOldSiblings(const QString &folder, int days);
int deleteOldFiles(const QFileInfoList &files, int days);
int deleteOldFiles(const QString &pathPattern, int days);
bool renameEntry(const QString &oldPath, const QString &newPath);
bool renameFile(const QString &oldPath, const QString &newPath);
// Flushes a file, or a folder's own entries, to the disk (fsync); false
// when it cannot be opened or flushed.
bool syncToDisk(const QString &path);
// A file, or a folder with everything below it (symbolic links are synced
// as entries, never followed), flushed to the disk, each folder after its
// contents; false when any part could not be flushed.
bool syncTreeToDisk(const QString &path);
bool isNonEmptyFile(const QString &path);
// Whether the path names a regular file (or a link to one), checked before a
// file is opened for reading: a FIFO, device or socket would make the open or
// the read wait for ever, a folder reads as nothing. Otherwise why receives
// "<path>: <what it is>, not a regular file" (or "<path>: no such file").
bool isRegularFileToRead(const QString &path, QString *why = nullptr);
// Writes the bytes as the whole file, completed beside it and renamed over
// it, so a failed write leaves an older file as it was; error receives the
// reason of a failure.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Puts an open QSaveFile in place once every byte written to it is in the
// file: its buffer is flushed and checked first, as commit() alone renames a
// file whose last bytes the disk refused (a full disk, a file size limit).
// A file that is not whole is dropped; error receives the reason.
bool commitSaveFile(QSaveFile &file, QString *error = nullptr);
bool isWritableFolder(const QString &folder);
// "last modified: ... | byte size: ... | MD5: ..." of a file.
QString fileSignatureText(const QString &path);
// Reads or writes exactly n bytes at an offset of an open file, going on
// after short transfers and interrupted calls: 0, or the errno of the
// failure (EIO where a read meets the end of the file first).
int preadWhole(int fd, char *bytes, qint64 n, qint64 offset);
int pwriteWhole(int fd, const char *bytes, qint64 n, qint64 offset);
// Moves length bytes at offset shift bytes towards the start of the file.
bool shiftFileBlock(FILE *file, int64_t offset, int64_t length, int64_t shift, char *buffer,
                    int64_t bufferSize);
HUX::Status statusFromFileError(QFileDevice::FileError error);

#endif
