#include "collectionformats.h"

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
    static Registry r;
    return r;
}

} // namespace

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
    return r.formats;
}

void registerCollectionFormat(const CollectionFormat &format)
{
    Registry &r = registry();
    QMutexLocker locker(&r.mutex);
    for (CollectionFormat &f : r.formats) {
        if (f.format == format.format) {
            f = format;
            return;
        }
    }
    r.formats.append(format);
}
