// The collections an import run writes into: naming new ones, creating and
// opening them through the collection manager, and the frame of exclusive,
// buffered writing around the import into one collection.

#include "rimporter.h"

#include "fileutils.h"
#include "filereaderformats.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanager.h"
#include "rfilereader.h"
#include "rimportfiledialogs.h"
#include "rmanagedview.h"
#include "rviewservice.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const char *const ImportViewName = "_ImportView_";

} // namespace

QString RImporter::newCollectionPath(int category, int categoryCount, const QList<RFileReader *> &readers)
{
    QString name = m_collectionBaseName;
    if (categoryCount > 1)
        name += QStringLiteral("_(%1)").arg(category + 1);
    QString path = m_outputFolder + name;

    const bool sdn = m_importActionId == ImportAction::SeaDataNet;
    const bool namedAfterFile = m_importActionId == ImportAction::Spreadsheet ||
                                m_importActionId == ImportAction::WhpBottle ||
                                m_importActionId == ImportAction::Listing;
    if (namedAfterFile && categoryCount == 1 && readers.size() == 1 && readers.first())
        path = m_outputFolder + QFileInfo(readers.first()->fileName()).completeBaseName();
    if (sdn) {
        // SeaDataNet collections are named after the parameter of their
        // primary variable; the reader's tables know the names.
        const HUXVariable *primary =
            m_sourceVariableSet ? m_sourceVariableSet->primaryVariable() : nullptr;
        for (const FileReaderFormat &format : fileReaderFormatsOf(m_importActionId)) {
            if (format.collectionName) {
                path = m_outputFolder + format.collectionName(primary, name);
                break;
            }
        }
    }
    path += QStringLiteral(".hux");

    if (!isQuiet() && categoryCount == 1 && readers.size() > 1 && !sdn) {
        if (!m_fileDialogs->chooseNewCollectionPath(QStringLiteral("Save New Collection"),
                                                    QStringLiteral("Collection Files (*.hux)"),
                                                    m_outputFolder, path) ||
            path.isEmpty())
            return QString();
    }
    return uniqueFileName(path);
}

RCollection *RImporter::createTargetCollection(QString &path, const HUXVariableSet &set)
{
    if (!m_collectionManager)
        return nullptr;
    if (m_collectionManager->createCollection(path, set, false) != HUX::NoErr || path.isEmpty())
        return nullptr;
    if (!m_collectionManager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess))
        return nullptr;
    RCollection *collection = m_collectionManager->currentCollection();
    return collection && collection->isOpen() ? collection : nullptr;
}

bool RImporter::beginCollectionImport(RCollection *collection)
{
    if (!collection || !collection->isOpen())
        return false;

    if (m_collectionManager && m_collectionManager->viewService()) {
        RManagedView *view =
            m_collectionManager->viewService()->makeView(collection, QStringLiteral("$FullScreenMap$"));
        if (view) {
            view->setModified(false);
            m_collectionManager->addView(view, QLatin1String(ImportViewName));
        }
    }

    collection->setExclusiveAccess(true);
    collection->setWriteThrough(false);
    // A record left by a killed import is told in the log before this
    // import starts one of its own over it.
    collection->recoverInterruptedImport();
    m_importJournal.setPath(ImportJournal::pathFor(collection->logFilePath()));
    m_journalledFile.clear();
    m_journalledSource = false;

    m_targetCollection = collection;
    m_targetRCollection = collection;
    m_initialStationCount = collection->stationCount();
    // What a failed write takes the collection back to.
    m_writePointKept = collection->keepWritePoint();
    m_usedFileCount = 0;
    m_stationCounter = 0;
    m_summaryLines.clear();
    m_replacedStations.clear();

    m_collectionNames << collection->name();
    m_createdCollections << shortenPath(collection->path(), 100, true);

    m_messageLog.clear();
    m_messageLog.add(QStringLiteral("-----File Import Start"), RMessageLog::Plain);
    m_messageLog.add(QString(), RMessageLog::Plain);
    const QFileInfo info(collection->path());
    m_messageLog.add(QStringLiteral(">>Collection:\t%1").arg(info.path() + QLatin1Char('/') + info.completeBaseName()),
                     RMessageLog::Plain);
    m_messageLog.add(QString(), RMessageLog::Plain);
    m_messageLog.add(QStringLiteral("Variables:"), RMessageLog::Plain);
    const QList<HUXVariable *> variables = collection->dataVariables(true, false);
    for (int i = 0; i < variables.size(); ++i)
        m_messageLog.add(QStringLiteral("\t%1: %2\t%3")
                             .arg(i + 1)
                             .arg(variables.at(i)->displayLabel(), variables.at(i)->comment()),
                         RMessageLog::Plain);
    m_messageLog.add(QString(), RMessageLog::Plain);

    resetWriting(collection);
    // A collection that starts empty gets its inventory from the stations
    // as they are written, not by reading them all back.
    m_writtenStations.reset();
    if (m_initialStationCount == 0) {
        m_writtenStations = std::make_unique<RWrittenStations>();
        m_writtenStations->reset(collection->variableCount());
    }
    return true;
}

void RImporter::finishCollectionImport(bool undo, bool show)
{
    RCollection *collection = m_targetRCollection;
    if (!collection || !collection->isOpen()) {
        resetWriting(nullptr);
        return;
    }

    if (!undo) {
        collection->logImportedFiles(m_summaryLines, m_userName, m_writtenStations.get());
        // Before the replaced stations go: the record counts stations by
        // their places.
        m_importJournal.discard();
        for (const auto &history : qAsConst(m_pendingHistories))
            collection->addHistoryEntries(history.first, history.second);
        QVector<int> indices = m_replacedStations;
        for (int i = 0; i < m_replacedBits.size(); ++i) {
            if (m_replacedBits.testBit(i))
                indices.append(i);
        }
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        if (!indices.isEmpty())
            collection->deleteStations(indices.constData(), indices.size(), true, true,
                                       QStringLiteral("replaced by last import"));
    } else if (!m_writeFailure.isEmpty() && m_writePointKept && collection->restoreWritePoint() == HUX::NoErr) {
        // The files are as they were before the import: its stations, their
        // numbers and histories are gone, the inventory is the old one, and
        // no record of the import may claim stations at the next open.
        m_importJournal.discard();
    } else {
        // A merged or replacing station carries the number of the station it
        // stands in for, and that station stays: what this import wrote goes,
        // or the collection would hold both under one number.
        QVector<int> indices;
        for (int i = m_initialStationCount; i < collection->stationCount(); ++i)
            indices.append(i);
        if (!indices.isEmpty())
            collection->deleteStations(indices.constData(), indices.size(), true, false, QString());
        m_importJournal.discard();
    }
    m_replacedStations.clear();
    m_writtenStations.reset();
    m_writePointKept = false;
    resetWriting(nullptr);

    collection->setWriteThrough(true);
    collection->setExclusiveAccess(false);

    if (m_collectionManager)
        m_collectionManager->closeView(QLatin1String(ImportViewName));
    // Agreement paragraphs that the readers found (a SeaDataNet archive's
    // readme) become the collection's data usage agreement, asked again
    // every 366 days; an undone import keeps it as well, the terms being the
    // archive's whatever became of its stations.
    for (const FileReaderFormat &format : fileReaderFormatsOf(m_importActionId)) {
        const QStringList paragraphs = format.agreementParagraphs ? format.agreementParagraphs() : QStringList();
        if (!paragraphs.isEmpty() && collection->backEnd()) {
            collection->backEnd()->setUsageAgreement(paragraphs, 366);
            break;
        }
    }
    if (m_collectionManager) {
        if (show)
            m_collectionManager->redrawAllViews(0, 0, 4, 0);
        else
            m_collectionManager->closeCollection(true, true);
    }
    if (!show || !m_collectionManager) {
        m_targetCollection = nullptr;
        m_targetRCollection = nullptr;
    }
}
