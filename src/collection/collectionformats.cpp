/*
 * Keeps one table of storage formats for the whole process, guarded by a mutex, and chooses from
 * it the format for a path. Lookups hand out copies, so callers go on without the lock. A path is
 * judged first as a URL, then by suffix, and then by content if it exists or by hint and default
 * if it is new. Codes absent from the table can still be described from built-in entries.
 */
#include "collectionformats.h"
#include "fileutils.h"
#include "huxerror.h"

#include "metavartemplates.h"
#include "pcollection.h"
#include "rfilekind.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry
{
    QMutex mutex;
    QList<CollectionFormat> formats;
};

Registry &registry()
{
    // Built on first use, which C++ makes thread-safe, so formats can be registered even while
    // other static objects are being initialized.
    static Registry r;
    return r;
}

// What the program knows of each format code without its back end: the
// answer for codes that are not registered in this program.
CollectionFormat builtInFormat(int format)
{
    CollectionFormat f;
    const int all = mandatoryMetaTemplates().size();
    switch (format) {
    case PCollection::NetCdfFormat:
        f.name = QStringLiteral("NETCDF");
        f.suffixes = QStringList{QStringLiteral(".nc"), QStringLiteral(".cdf"), QStringLiteral(".grd")};
        f.mandatoryMetaCount = all - 1;
        f.capabilities = CollectionFormat::SampleFlags | CollectionFormat::DataFolder
                         | CollectionFormat::Latin1Texts | CollectionFormat::ExternalStrings
                         | CollectionFormat::RemoteSources;
        f.cruiseTextWidth = 81;
        break;
    case PCollection::GenericFormat:
        f.name = QStringLiteral("HUXGENERIC");
        f.suffixes = QStringList{QStringLiteral(".var")};
        f.mandatoryMetaCount = all - 1;
        f.capabilities = CollectionFormat::Writable;
        f.maxSamples = 20000;
        f.maxValues = 100000;
        break;
    case PCollection::CF5Format:
        f.name = QStringLiteral("HUXCF5");
        f.suffixes = QStringList{QStringLiteral(".hux")};
        f.mandatoryMetaCount = all - 1;
        f.capabilities = CollectionFormat::SampleFlags | CollectionFormat::DataFolder
                         | CollectionFormat::Writable;
        f.cruiseTextWidth = 21;
        break;
    case PCollection::CF6Format:
        f.name = QStringLiteral("HUXCF6");
        f.suffixes = QStringList{QStringLiteral(".hux")};
        f.mandatoryMetaCount = all;
        f.capabilities = CollectionFormat::SampleFlags | CollectionFormat::DataFolder
                         | CollectionFormat::Writable;
        break;
    default:
        // Leaves before the code is stored, so an unknown code yields format 0 and isValid() is
        // false.
        return f;
    }
    f.format = format;
    return f;
}

QByteArray firstBytesOf(const QString &path)
{
    QFile file(path);
    // The kind of file is tested before the open, since opening a FIFO could block. A file shorter
    // than 512 bytes gives what it has; one that cannot be opened gives an empty array.
    return isRegularFileToRead(path) && file.open(QIODevice::ReadOnly) ? file.read(512) : QByteArray();
}

} // namespace

int mandatoryMetaTemplateCount()
{
    return mandatoryMetaTemplates().size();
}

bool CollectionFormat::hasSuffixOf(const QString &path) const
{
    for (const QString &s : suffixes) {
        // "A.NC" matches ".nc", but "a.nc.txt" does not.
        if (path.endsWith(s, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

CollectionFormat describeCollectionFormat(int format)
{
    const CollectionFormat f = findCollectionFormat(format);
    return f.isValid() ? f : builtInFormat(format);
}

CollectionFormat collectionFormatForPath(const QString &path, const QString &hint)
{
    // Works on a copy, so the identify functions run without the registry's mutex, which is not
    // recursive: one that looks up a format itself does not deadlock. The copy also keeps the
    // pointer to the unsure format valid.
    const QList<CollectionFormat> formats = collectionFormats();
    if (RFileKind::isUrl(path)) {
        for (const CollectionFormat &f : formats) {
            if (f.has(CollectionFormat::RemoteSources))
                return f;
        }
        return CollectionFormat();
    }
    bool known = false;
    bool writable = false;
    for (const CollectionFormat &f : formats) {
        if (f.hasSuffixOf(path)) {
            known = true;
            // Several formats may share a suffix, as the two with ".hux" do; one writable format
            // among them is enough.
            writable = writable || f.has(CollectionFormat::Writable);
        }
    }
    if (!known)
        return CollectionFormat();

    if (QFileInfo::exists(path)) {
        // A FIFO, device or socket under a collection's name is none: its
        // open would wait for ever.
        QString why;
        if (!isRegularFileToRead(path, &why) && !QFileInfo(path).isDir()) {
            HUX::fail(HUX::FileOpenErr, why);
            return CollectionFormat();
        }
        const QByteArray first = firstBytesOf(path);
        const CollectionFormat *unsure = nullptr;
        // Every format is asked, not just those with the path's suffix, so the content decides
        // between them.
        for (const CollectionFormat &f : formats) {
            const CollectionFormat::Claim claim =
                f.identify ? f.identify(path, first) : CollectionFormat::No;
            if (claim == CollectionFormat::Yes)
                return f;
            // Only the first unsure format is kept, and a later Yes still beats it: the answers
            // Unsure, No, Yes choose the third format.
            if (claim == CollectionFormat::Unsure && !unsure)
                unsure = &f;
        }
        // An existing file that no format claims is no collection.
        return unsure ? *unsure : CollectionFormat();
    }
    // A suffix of read-only formats names a file to read, never one to make.
    if (!writable)
        return CollectionFormat();
    if (!hint.isEmpty()) {
        for (const CollectionFormat &f : formats) {
            // A hint whose format lacks the path's suffix counts only with HintForAnySuffix;
            // otherwise the search falls through to the default format.
            if (f.creationHint == hint
                && (f.has(CollectionFormat::HintForAnySuffix) || f.hasSuffixOf(path)))
                return f;
        }
    }
    for (const CollectionFormat &f : formats) {
        // The default format's own suffixes are not compared here.
        if (f.has(CollectionFormat::DefaultFormat))
            return f;
    }
    return CollectionFormat();
}

CollectionFormat findCollectionFormat(int format)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    for (const CollectionFormat &f : r.formats) {
        if (f.format == format)
            return f;
    }
    return CollectionFormat();
}

QList<CollectionFormat> collectionFormats()
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    // The list is copied while the lock is held, so later registrations do not change what the
    // caller got.
    return r.formats;
}

void registerCollectionFormat(const CollectionFormat &format)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    for (CollectionFormat &f : r.formats) {
        if (f.format == format.format) {
            // Replaced in place, so the format keeps its rank; the order decides which of several
            // matching formats is chosen for a path.
            f = format;
            return;
        }
    }
    r.formats.append(format);
}

void unregisterCollectionFormat(int format)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    for (int i = 0; i < r.formats.size(); ++i) {
        if (r.formats.at(i).format == format) {
            r.formats.removeAt(i);
            // One removal is enough, because registering keeps each code unique. An unknown code
            // leaves the table as it is.
            return;
        }
    }
}
