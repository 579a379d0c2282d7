/*
 * Sets three callbacks that each build a dialog on the stack, run it modally and return true only
 * when it was accepted. The dialogs edit the caller's data through the pointers handed on, so
 * these must stay valid until the callback returns.
 */
#include "exportdialogprompts.h"

#include "dlgexportfileproperties.h"
#include "dlghistoryexportproperties.h"
#include "dlgwocewhpexportstamp.h"
#include "rexportprompts.h"

#include <QPointer>

void installExportDialogs(RExportPrompts *prompts, QWidget *parent,
                          std::function<RCollection *()> collection)
{
    if (!prompts)
        return;
    // Turns null when the parent widget is destroyed, so a callback run after that opens its
    // dialog without a parent instead of using a dangling pointer.
    QPointer<QWidget> owner(parent);
    // The collection is asked for at each opening; an empty function yields a null collection.
    prompts->editOptions = [owner, collection](const QString &title, int kind,
                                               RExportOptions *o) {
        DlgExportFileProperties dialog(owner, title, kind, collection ? collection() : nullptr,
                                       &o->missingText, &o->longitudeRange, &o->applySampleFilter,
                                       &o->metaDateFormat, &o->dataDateFormat, &o->compact,
                                       &o->metaFlags, &o->dataFlags, &o->errors, &o->infos,
                                       &o->history, &o->linkedFiles);
        return dialog.exec() == QDialog::Accepted;
    };
    prompts->editHistoryOptions = [owner](const QString &title, int *stationSet, QString *filter) {
        DlgHistoryExportProperties dialog(owner, title, stationSet, filter);
        return dialog.exec() == QDialog::Accepted;
    };
    prompts->editWhpStamp = [owner](RSettingsFile &settings, QString *division,
                                    QString *institution, QString *initials, QString *comments) {
        DlgWoceWhpExportStamp dialog(owner, &settings, division, institution, initials, comments);
        return dialog.exec() == QDialog::Accepted;
    };
}
