#include "importdialogs.h"

#include "dlgassociatemetavars.h"
#include "dlgcollproperties.h"
#include "dlgimportoptions.h"
#include "dlgimportvareditor.h"
#include "dlgspreadsheetproperties.h"
#include "rassociationeditors.h"
#include "rfilereader.h"
#include "rspreadsheetdialogs.h"
#include "rviewhost.h"

namespace {

QWidget *dialogParent()
{
    RViewHost *host = RDialog::mainWindow();
    return host ? host->dialogParent() : nullptr;
}

bool associateMetaVariables(RImporter *importer, RFileReader *reader, HUXVariableSet *target,
                            QList<RImportVariable *> &offered, RAssociationEditors::MetaMap &meta)
{
    DlgAssociateMetaVars dialog(dialogParent(), importer, reader, reader->importVariables(), target,
                                &offered, &meta);
    return dialog.exec() == QDialog::Accepted;
}

bool editImportOptions(RImporter *importer, RFileReader *reader, HUXVariableSet *target,
                       const RAssociationEditors::MetaMap &meta, QList<RImportVariable *> &offered,
                       RAssociationEditors::DataMap &data, bool *checkExisting, bool sdnIdentified)
{
    DlgImportOptions dialog(dialogParent(), importer, reader->importVariables(), target, meta, &offered,
                            &data, checkExisting, sdnIdentified);
    return dialog.exec() == QDialog::Accepted;
}

bool editSpreadSheetProperties(RSpreadSheetFileReader *reader, RMessageLog *log)
{
    DlgSpreadSheetProperties dialog(dialogParent(), reader, log);
    return dialog.exec() == QDialog::Accepted;
}

bool editNewCollectionVariables(RFileReader *reader, QList<HUXVariable *> &metaVars,
                                QList<HUXVariable *> &dataVars, int &primaryIndex)
{
    DlgImportVarEditor dialog(dialogParent(), reader, &metaVars, &dataVars, &primaryIndex);
    return dialog.exec() == QDialog::Accepted;
}

bool editNewCollectionProperties(HUXVariableSet *set)
{
    DlgCollProperties dialog(dialogParent(), set, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void installImportDialogs()
{
    RAssociationEditors editors;
    editors.meta = &associateMetaVariables;
    editors.options = &editImportOptions;
    setAssociationEditors(editors);

    RSpreadSheetDialogs spreadsheet;
    spreadsheet.properties = &editSpreadSheetProperties;
    spreadsheet.variables = &editNewCollectionVariables;
    spreadsheet.collectionProperties = &editNewCollectionProperties;
    setSpreadSheetDialogs(spreadsheet);
}
