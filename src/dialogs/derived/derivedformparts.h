#ifndef DERIVEDFORMPARTS_H
#define DERIVEDFORMPARTS_H

// What the forms of this folder's dialogs are built from.

#include <QPushButton>
#include <QString>

namespace DerivedForm {

// A push button with the object name the dialog's tests and callers find it
// by; only the button that should take Return is auto-default.
inline QPushButton *makeButton(QWidget *parent, const char *name, const QString &text,
                               bool autoDefault = false)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(autoDefault);
    return b;
}

} // namespace DerivedForm

#endif
