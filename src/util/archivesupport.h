#ifndef ARCHIVESUPPORT_H
#define ARCHIVESUPPORT_H

// Shared by the archive readers: where an entry may be written, how its
// output comes into place, and how much unpacking is allowed.

#include <QSaveFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace ArchiveSupport {

// The entry name as a clean relative path with "/" separators, or false when
// it would leave the destination: an absolute name, a drive letter, a ".."
// part ("\" counts as a separator), or nothing left after cleaning.
bool confinedEntryPath(const QString &name, QString *relative);

enum class Placement { Ready, Outside, FolderFailed };

// Makes the folders of relative below root (which must exist), one level at a
// time, refusing any existing folder that resolves outside root. On Ready,
// target holds root + "/" + relative.
Placement prepareFolders(const QString &root, const QString &relative, QString *target, bool lastIsFolder);

// An extracted file written beside its final name and renamed into place
// only when it is complete, so a failure leaves neither a partial file nor a
// damaged earlier one. A symbolic link of the final name is replaced, never
// written through.
class OutputFile
{
public:
    explicit OutputFile(const QString &path);
    ~OutputFile();
    bool open();
    bool write(const char *data, int64_t length);
    // A C stream on the output for decoders that write through stdio.
    FILE *stream();
    bool commit();
    void discard();
    QFileDevice::FileError error() const;

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    FILE *m_stream = nullptr;
};

// Sets access and modification time (seconds since 1970, UTC).
bool setFileTimes(const QString &path, int64_t time);

// The amount of unpacked data that may still be written.
struct Budget
{
    explicit Budget(uint64_t bytes) : remaining(bytes) {}
    bool take(uint64_t bytes)
    {
        if (bytes > remaining) {
            exceeded = true;
            remaining = 0;
            return false;
        }
        remaining -= bytes;
        return true;
    }
    uint64_t remaining;
    bool exceeded = false;
};

// The parts of unpacking that share one budget across a run. A failure
// records its detail once, where it is found (HUX::failCode); source names
// the compressed file in that detail.
int unpackArchiveWithin(const QString &archivePath, const QString &destination, const char *password,
                        int extractWithoutPaths, int overwrite, Budget &budget);
int extractZipEntryWithin(void *zipHandle, const QString &destination, int *extractWithoutPaths,
                          int *overwrite, const char *password, Budget &budget);
int gunzipStreamWithin(FILE *in, FILE *out, uint32_t *modificationTime, Budget &budget, const QString &source);

extern const char *const TooLargeMessage;

} // namespace ArchiveSupport

#endif
