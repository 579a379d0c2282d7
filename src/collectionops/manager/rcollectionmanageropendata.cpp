// Opening a text data file: the importer turns it into a new collection,
// which stays open.

#include "rcollectionmanager.h"

#include "fileutils.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rimporterfactory.h"

#include <QFileInfo>

namespace {

// Import actions of the data files that can be opened.
constexpr int SpreadsheetAction = 129;
constexpr int ListingAction = 136;

int importActionOfFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("csv"))
        return SpreadsheetAction;
    if (suffix == QLatin1String("h4x"))
        return ListingAction;
    return 0;
}

} // namespace

bool RCollectionManager::openDataFile(QString path)
{
    const QString title = QStringLiteral("File Open");
    const QString shortened = shortenPath(path, 90, true);
    if (!QFileInfo(path).isFile()) {
        warn(title, QStringLiteral("Data File does not exist!"), shortened);
        return false;
    }
    const int action = importActionOfFile(path);
    if (action == 0) {
        warn(title, QStringLiteral("Don't know how to handle file!"), shortened);
        return false;
    }
    if (!m_importerFactory)
        return false;
    // The import run writes into the open collection when there is one; a
    // data file that is opened becomes a collection of its own instead.
    if (isCollectionOpen() && (!closeCollection(m_host->isQuiet(), true) || isCollectionOpen()))
        return isCollectionOpen();
    HUX::clearLastError();
    QString why;
    if (!m_importerFactory->importDataFile(path, action, &why)) {
        HUX::fail(HUX::FileReadErr, why);
        warn(title, QStringLiteral("The data file could not be opened as a collection."), why);
        return false;
    }
    return isCollectionOpen();
}
