#include "collectionformats.h"

#include "pcf5collection.h"
#include "pcf6collection.h"
#include "pgencollection.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>

namespace {

PCollection *makeGenericBackEnd(HUXCollection *frontEnd, const QString &path)
{
    return new PGenCollection(frontEnd, path);
}

struct Registry
{
    // The formats built into the program; each format back end adds its
    // entry to this list.
    Registry()
    {
        CollectionFormat generic;
        generic.format = PCollection::GenericFormat;
        generic.makeBackEnd = &makeGenericBackEnd;
        generic.deleteFiles = &PGenCollection::deleteFiles;
        formats.append(generic);
        formats.append(PCF5Collection::formatEntry());
        formats.append(PCF6Collection::formatEntry());
    }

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
