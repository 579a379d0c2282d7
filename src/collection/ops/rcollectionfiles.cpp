/*
 * Answers path and file queries with empty strings, empty lists or a size of 0, and changes
 * nothing on disk. Packing and deleting return HUX::NotImplemented, and renaming returns false.
 */
#include "rcollection.h"
#include "rstation.h"

QString RCollection::gobjectsDir() const
{
    return QString();
}

QString RCollection::miscDir() const
{
    return QString();
}

QString RCollection::patchesDir() const
{
    return QString();
}

QString RCollection::viewsDir() const
{
    return QString();
}

QString RCollection::infoFilePath() const
{
    return QString();
}

void RCollection::setRecentViewFile(const QString &) {}

QStringList RCollection::viewFiles() const
{
    return QStringList();
}

QStringList RCollection::linkFilePaths(const QString &, int, const QString &, bool, bool)
{
    return QStringList();
}

qint64 RCollection::fileSizes(bool, bool) const
{
    return 0;
}

QString RCollection::sourceInfo(bool, bool, bool) const
{
    return QString();
}

HUX::Status RCollection::packToZip(const QString &, RProgress *)
{
    return HUX::NotImplemented;
}

// The string reference and the list keep what the caller put in them, so after false they hold no
// result of this call.
bool RCollection::renameFiles(const QString &, QString &, QStringList *)
{
    return false;
}

HUX::Status RCollection::deleteCollection(const QString &, bool)
{
    return HUX::NotImplemented;
}

// The hash is left as passed in, so entries gathered earlier by the caller survive.
void RStation::collectAllLinkedFiles(QHash<QString, int> &, RCollection *) const {}

void RStation::collectLinkedFiles(QHash<QString, int> &, const QList<int> &,
                                  const QList<int> &) const
{
}
