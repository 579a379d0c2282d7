/*
 * Writes a zip archive through minizip behind the QIODevice interface. openArchive obtains the
 * minizip handle; openEntry then starts an entry that written bytes fill through writeData, while
 * addFile copies a whole file from disk into an entry of its own. ZipDevicePrivate holds the state
 * these calls share: the handle, the entry-open flag, the last status and the date for the next
 * entry header. One entry at a time is open, so starting another first closes the current one.
 * After close has dropped the handle, openEntry, addFile and writeData refuse with ZIP_PARAMERROR
 * until openArchive succeeds again.
 */
#include "zipdevice.h"

#include "platform.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <zlib.h>
#include <minizip/zip.h>

namespace {

// Kept apart from zlib's own codes and from the ZIP_ codes handled in statusText, so a refused
// read mode gets its own message.
constexpr int ReadRefused = -201;
const char *const EntryComment = "Zipped by HUX";

QString statusText(int status)
{
    // zError only knows zlib's own codes; anything else would index past its
    // table.
    if (status > -100) {
        // Z_VERSION_ERROR is -6 and Z_NEED_DICT is 2, so -1 (also the value of ZIP_ERRNO) is
        // looked up in zlib's table, while -50 or 3 gets the generic text.
        if (status <= Z_NEED_DICT && status >= Z_VERSION_ERROR)
            return QString::fromLatin1(zError(status));
        return QStringLiteral("unknown error");
    }
    switch (status) {
    case ReadRefused:
        return QStringLiteral("zip device does not support read");
    case ZIP_INTERNALERROR:
        return QStringLiteral("internal zip error");
    case ZIP_BADZIPFILE:
        return QStringLiteral("bad zip file");
    case ZIP_PARAMERROR:
        return QStringLiteral("bad parameter");
    default:
        return QStringLiteral("unknown error");
    }
}

// The part of the local 8-bit name after any leading separators.
QByteArray entryName(const QString &name)
{
    QByteArray bytes = Platform::toLocal8Bit(name);
    int start = 0;
    while (start < bytes.size() && (bytes.at(start) == '/' || bytes.at(start) == '\\'))
        ++start;
    return bytes.mid(start);
}

} // namespace

class ZipDevicePrivate
{
public:
    explicit ZipDevicePrivate(ZipDevice *owner) : owner(owner)
    {
        fill_fopen64_filefunc(&fileFunctions);
        fileFunctions.opaque = nullptr;
        clearFileInfo();
    }

    void clearFileInfo()
    {
        fileInfo = zip_fileinfo();
        fileInfo.dosDate = 0;
        fileInfo.internal_fa = 0;
        fileInfo.external_fa = 0;
    }

    // Fills the header date that startEntry hands to minizip. An invalid time is replaced by the
    // current one. QDate counts months from 1 but tm_mon from 0, so 5 March 2021 becomes tm_mon 2;
    // the year goes in whole, as 2021, because minizip subtracts 1980 itself.
    void toZipTime(const QDateTime &time)
    {
        const QDateTime t = time.isValid() ? time : QDateTime::currentDateTime();
        const QDate date = t.date();
        const QTime clock = t.time();
        fileInfo.tmz_date.tm_sec = static_cast<uInt>(clock.second());
        fileInfo.tmz_date.tm_min = static_cast<uInt>(clock.minute());
        fileInfo.tmz_date.tm_hour = static_cast<uInt>(clock.hour());
        fileInfo.tmz_date.tm_mday = static_cast<uInt>(date.day());
        fileInfo.tmz_date.tm_mon = static_cast<uInt>(date.month() - 1);
        fileInfo.tmz_date.tm_year = static_cast<uInt>(date.year());
        // minizip takes a non-zero dosDate in preference to tmz_date, so it has to be zero for the
        // fields above to count.
        fileInfo.dosDate = 0;
        fileInfo.internal_fa = 0;
        fileInfo.external_fa = 0;
    }

    void setStatus(int value)
    {
        status = value;
        owner->setErrorString(statusText(value));
    }

    // Expects an open handle and a fileInfo already set by toZipTime. A level of 0 selects method
    // 0, which stores the bytes as they are. entryOpen follows the library's result, so a failed
    // start leaves no entry marked as open.
    bool startEntry(const QByteArray &name, int level, bool zip64)
    {
        const int method = level > 0 ? Z_DEFLATED : 0;
        const int zipLevel = static_cast<unsigned char>(level);
        const int result = zipOpenNewFileInZip4_64(
            handle, name.constData(), &fileInfo, nullptr, 0, nullptr, 0, EntryComment, method,
            zipLevel, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0, zip64 ? 1 : 0);
        setStatus(result);
        entryOpen = result == ZIP_OK;
        return entryOpen;
    }

    int status = 0;
    zipFile handle = nullptr;
    bool entryOpen = false;
    zip_fileinfo fileInfo;
    zlib_filefunc64_def fileFunctions;
    ZipDevice *owner;
};

ZipDevice::ZipDevice() : d(std::make_unique<ZipDevicePrivate>(this)) {}

ZipDevice::~ZipDevice()
{
    // The qualified call names the version that runs, since virtual dispatch no longer reaches
    // derived classes here. It has to happen in the destructor body, while d and the QIODevice
    // base that takes the error string still exist.
    if (isOpen() || d->handle)
        ZipDevice::close();
}

bool ZipDevice::openArchive(const QString &path, QIODevice::OpenMode mode)
{
    if (mode & QIODevice::ReadOnly) {
        d->setStatus(ReadRefused);
        return false;
    }
    if (isOpen() || d->handle)
        close();
    // Append to a path that does not exist falls back to creating the archive, since there is no
    // central directory to add to.
    const int append =
        (mode & QIODevice::Append) && QFileInfo::exists(path) ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE;
    const QByteArray name = QFile::encodeName(path);
    d->handle = zipOpen2_64(name.constData(), append, nullptr, &d->fileFunctions);
    if (!d->handle) {
        // The library reports no code of its own for a failed open.
        d->setStatus(ZIP_ERRNO);
        return false;
    }
    d->setStatus(ZIP_OK);
    return QIODevice::open(mode);
}

bool ZipDevice::openEntry(const QString &name, const QDateTime &time, bool zip64, int level)
{
    if (!d->handle) {
        d->setStatus(ZIP_PARAMERROR);
        return false;
    }
    if (d->entryOpen && !closeEntry())
        return false;
    d->toZipTime(time);
    return d->startEntry(entryName(name), level, zip64);
}

bool ZipDevice::closeEntry()
{
    if (d->entryOpen) {
        d->entryOpen = false;
        d->setStatus(zipCloseFileInZip(d->handle));
    } else {
        d->setStatus(ZIP_OK);
    }
    return d->status == ZIP_OK;
}

bool ZipDevice::addFile(const QString &name, const QString &folder)
{
    if (!d->handle) {
        d->setStatus(ZIP_PARAMERROR);
        return false;
    }
    const QString path = folder + name;
    const QFileInfo info(path);
    // Everything that can go wrong with the source file is checked before the current entry is
    // closed, so an unreadable file leaves that entry open for further writes.
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return false;
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    if (fseeko(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return false;
    }
    const off_t size = ftello(file);
    if (size < 0 || fseeko(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return false;
    }
    if (d->entryOpen && !closeEntry()) {
        std::fclose(file);
        return false;
    }
    d->toZipTime(info.lastModified());
    // Sizes from 4294967295 bytes up do not fit the 32-bit size fields of a plain zip header,
    // where that value itself marks a zip64 entry. The choice is made here because the header is
    // written before the data.
    const bool zip64 = static_cast<quint64>(size) >= 0xFFFFFFFFull;
    if (!d->startEntry(Platform::toLocal8Bit(name), 8, zip64)) {
        std::fclose(file);
        return false;
    }

    constexpr size_t Piece = 1000000;
    std::unique_ptr<char[]> buffer(new char[Piece]);
    int result = ZIP_OK;
    for (;;) {
        const size_t n = std::fread(buffer.get(), 1, Piece, file);
        if (n > 0) {
            result = zipWriteInFileInZip(d->handle, buffer.get(), static_cast<unsigned>(n));
            if (result != ZIP_OK)
                break;
        }
        // A short read means end of file or an error. A file of 2000000 bytes takes two full reads
        // and a third that returns 0, which writes nothing and ends the loop.
        if (n < Piece) {
            // A file that stops short of its end is not archived as if whole.
            if (std::ferror(file))
                result = ZIP_ERRNO;
            break;
        }
    }
    std::fclose(file);
    d->entryOpen = false;
    // The entry is closed even after a failed read or write, so that the next one can start; the
    // earlier error takes precedence over the result of closing.
    const int closed = zipCloseFileInZip(d->handle);
    d->setStatus(result != ZIP_OK ? result : closed);
    return d->status == ZIP_OK;
}

bool ZipDevice::isSequential() const
{
    return true;
}

void ZipDevice::close()
{
    if (d->handle) {
        d->entryOpen = false;
        d->setStatus(zipClose(d->handle, nullptr));
        d->handle = nullptr;
    }
    if (isOpen())
        QIODevice::close();
}

qint64 ZipDevice::readData(char *, qint64)
{
    return -1;
}

qint64 ZipDevice::writeData(const char *data, qint64 length)
{
    if (!d->handle) {
        d->setStatus(ZIP_PARAMERROR);
        return -1;
    }
    qint64 written = 0;
    while (written < length) {
        // The library takes an unsigned count, so long buffers are split: 5000000000 bytes go out
        // as 2147483647, 2147483647 and 705032706. A length of 0 skips the loop and succeeds.
        const qint64 piece = std::min<qint64>(length - written, std::numeric_limits<int>::max());
        const int result = zipWriteInFileInZip(d->handle, data + written, static_cast<unsigned>(piece));
        d->setStatus(result);
        if (result != ZIP_OK)
            return -1;
        written += piece;
    }
    d->setStatus(ZIP_OK);
    return length;
}
