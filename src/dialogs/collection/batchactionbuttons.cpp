/*
 * Makes four dialog buttons and the row that holds them; the row has no parent until the caller
 * adds it to a layout, and no signals are connected here.
 */
#include "batchactionbuttons.h"

#include <QHBoxLayout>
#include <QObject>
#include <QPushButton>

namespace batchactions {

Buttons makeButtons(QWidget *dialog)
{
    const auto make = [dialog](const QString &text, const char *name) {
        auto *b = new QPushButton(text, dialog);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    Buttons b;
    b.apply = make(QObject::tr("Apply"), "PBApply");
    b.applyToAll = make(QObject::tr("Apply to All"), "PBApplyToAll");
    b.keep = make(QObject::tr("Keep"), "PBKeep");
    // make() switches auto-default off, so Enter on a focused Cancel still presses Keep.
    b.keep->setAutoDefault(true);
    b.keep->setDefault(true);
    b.cancel = make(QObject::tr("Cancel"), "PBCancel");
    b.row = new QHBoxLayout;
    for (QPushButton *p : {b.apply, b.applyToAll, b.keep, b.cancel})
        b.row->addWidget(p);
    return b;
}

} // namespace batchactions
