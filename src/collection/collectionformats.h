#ifndef COLLECTIONFORMATS_H
#define COLLECTIONFORMATS_H

#include "huxstatus.h"

#include <QByteArray>
#include <QString>

class HUXCollection;
class PCollection;

// One storage format as the front end reaches it: how to make its back end
// for a path, how to delete a collection of it, and how a password becomes
// the key its files are opened with.
struct CollectionFormat
{
    int format = 0;
    PCollection *(*makeBackEnd)(HUXCollection *frontEnd, const QString &path) = nullptr;
    HUX::Status (*deleteFiles)(const QString &path, bool flag) = nullptr;
    QByteArray (*passwordKey)(const QString &password) = nullptr;
};

// The format with that code; an entry with format 0 and no functions when no
// format of that code is known.
CollectionFormat findCollectionFormat(int format);

// Adds a format or replaces the one of the same code (programs and tests
// that bring formats of their own).
void registerCollectionFormat(const CollectionFormat &format);

#endif
