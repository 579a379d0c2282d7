#ifndef RIMPORTSERVICE_H
#define RIMPORTSERVICE_H

#include "rimporterfactory.h"

class RCollectionManager;
class RImportFileDialogs;
class RImportHost;

// The importer as the collection manager reaches it: each call makes an
// importer for the window, does its one task and discards it, unless a
// netCDF collection took it over. The window, the manager and the dialogs
// (none: quiet) outlive the service.
class RImportService : public RImporterFactory
{
public:
    RImportService(RImportHost *mainWindow, RCollectionManager *manager, RImportFileDialogs *dialogs);

    bool setupNetCdfEmulation(const QString &path, RCollection *collection, QString &viewName,
                              bool firstOpening, bool &viewNeedsSaving) override;
    HUXVariableSet *spreadsheetTemplate(const QString &path, bool quiet) override;
    bool importDataFile(const QString &path, int importAction, QString *why) override;

private:
    RImportHost *m_mainWindow;
    RCollectionManager *m_manager;
    RImportFileDialogs *m_dialogs;
};

#endif
