#ifndef ZIPDEVICE_H
#define ZIPDEVICE_H

#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <memory>

class ZipDevicePrivate;

// A write-only device that produces a zip archive: whatever is written to it
// (for example through a QTextStream) fills the current entry, and whole
// files can be added as entries in one call. Closing the device, or
// destroying it while open, writes the central directory.
class ZipDevice : public QIODevice
{
public:
    ZipDevice();
    ~ZipDevice() override;

    // Opens the archive for writing; WriteOnly|Append adds to an existing
    // archive, WriteOnly alone replaces it. A mode with ReadOnly is refused.
    bool openArchive(const QString &path, QIODevice::OpenMode mode);

    // Adds the file folder + name as the entry name (folder ends with a
    // separator).
    bool addFile(const QString &name, const QString &folder);

    // Starts an entry that later writes fill; level 0 stores it uncompressed.
    bool openEntry(const QString &name, const QDateTime &time, bool zip64 = false,
                   int level = 8);
    bool closeEntry();

    bool isSequential() const override;
    void close() override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    Q_DISABLE_COPY(ZipDevice)
    friend class ZipDevicePrivate;
    std::unique_ptr<ZipDevicePrivate> d;
};

#endif
