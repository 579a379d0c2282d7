#include "rimportservice.h"

#include "huxvariableset.h"
#include "importformats.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "fileutils.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rmessagelog.h"

#include <memory>

RImportService::RImportService(RImportHost *mainWindow, RCollectionManager *manager,
                               RImportFileDialogs *dialogs)
    : m_mainWindow(mainWindow), m_manager(manager), m_dialogs(dialogs)
{
}

bool RImportService::setupNetCdfEmulation(const QString &path, RCollection *collection,
                                          QString &viewName, bool firstOpening, bool &viewNeedsSaving)
{
    auto importer = std::make_unique<RImporter>(m_mainWindow, ImportAction::NetCdf, QString());
    importer->setCollectionManager(m_manager);
    importer->setFileDialogs(m_dialogs);
    bool wizardUsed = false;
    if (!importer->setupNetCdfEmulation(path, collection, viewName, firstOpening, &wizardUsed))
        return false;
    // The collection's storage keeps the importer with its reader.
    importer.release();
    viewNeedsSaving = wizardUsed;
    return true;
}

HUXVariableSet *RImportService::spreadsheetTemplate(const QString &path, bool quiet)
{
    RImporter importer(m_mainWindow, ImportAction::Spreadsheet, QString());
    const std::unique_ptr<RFileReader> reader(importer.createFileReader(path, QString()));
    if (!reader)
        return nullptr;
    RMessageLog log;
    bool interactive = false;
    // Not as a new collection: the manager asks for the variables and the
    // properties of the collection it makes from the set, so the reader
    // asks for the file's layout only.
    if (!reader->readHeader(&log, true, false, quiet, &interactive))
        return nullptr;
    const HUXVariableSet *set = reader->targetVariableSet();
    return set ? new HUXVariableSet(*set) : nullptr;
}

bool RImportService::importDataFile(const QString &path, int importAction, QString *why)
{
    RImporter importer(m_mainWindow, importAction, QString());
    importer.setCollectionManager(m_manager);
    importer.setFileDialogs(m_dialogs);
    importer.importFile(path);
    if (!importer.userFiles().isEmpty())
        return true;
    // Nothing came of the file: the collection made for it holds nothing
    // the user had, and must not pass for the file's contents.
    RCollection *made = m_manager ? m_manager->currentCollection() : nullptr;
    if (made && importer.createdCollections().contains(shortenPath(made->path(), 100, true)))
        m_manager->deleteCollection();
    if (why) {
        *why = importer.firstProblem();
        if (why->isEmpty())
            *why = QStringLiteral("No station could be read from %1.").arg(path);
    }
    return false;
}
