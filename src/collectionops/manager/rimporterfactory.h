#ifndef RIMPORTERFACTORY_H
#define RIMPORTERFACTORY_H

#include <QString>

class HUXVariableSet;
class RCollection;

// The importer as the collection manager starts it: the netCDF set-up of a
// netCDF file that did not open as a collection (an importer for the netCDF
// set-up action whose reader the collection's storage takes over), the
// header of a spreadsheet file used as a collection template, and the import
// of one data file into a new collection. The import layer answers it.
class RImporterFactory
{
public:
    virtual ~RImporterFactory() = default;

    // True when the collection's files are open afterwards; the view name
    // may be replaced and viewNeedsSaving set.
    virtual bool setupNetCdfEmulation(const QString &path, RCollection *collection,
                                      QString &viewName, bool firstOpening,
                                      bool &viewNeedsSaving) = 0;
    // A new variable set that the spreadsheet reader builds from the file's
    // header (the caller owns it); none when the header could not be read.
    virtual HUXVariableSet *spreadsheetTemplate(const QString &path, bool quiet) = 0;
    // Imports the file with a run of the import action (129 spreadsheet,
    // 136 listing) and an empty user name; the run makes the target
    // collection, opens it through the manager and reports for itself.
    // False, with the reader's or importer's reason, when no station came
    // of the file; a collection the run made for it is gone again then.
    virtual bool importDataFile(const QString &path, int importAction, QString *why) = 0;
};

#endif
