#ifndef MAPFORMPARTS_H
#define MAPFORMPARTS_H

// What the forms of this folder's dialogs are built from: widgets made with
// the object names the dialogs' tests and callers find them by.

#include <QString>
#include <QWidget>

namespace MapForm {

template <class W> W *named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace MapForm

#endif
