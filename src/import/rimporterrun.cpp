// The import run: preparation, analysis, categorisation and the import of
// every category into its collection.

#include "rimporter.h"

void RImporter::importFiles(const QStringList &)
{
}

void RImporter::importFile(const QString &path)
{
    importFiles(QStringList({path}));
}

void RImporter::arrangeWhpVariables()
{
}

bool RImporter::showImportSummary(bool, const QString &)
{
    return false;
}
