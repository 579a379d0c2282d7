#include "importdialogs.h"

#include "dlgassociatemetavars.h"
#include "dlgimportoptions.h"
#include "rassociationeditors.h"
#include "rfilereader.h"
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

} // namespace

void installImportDialogs()
{
    RAssociationEditors editors;
    editors.meta = &associateMetaVariables;
    editors.options = &editImportOptions;
    setAssociationEditors(editors);
}
