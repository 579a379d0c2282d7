#ifndef GOBJECTFORMPARTS_H
#define GOBJECTFORMPARTS_H

// Small pieces the forms of the graphics-object dialogs are built from.

#include <QLabel>
#include <QString>

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace GObjectForm {

template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text);
QPushButton *button(QWidget *parent, const char *name, const QString &text, bool isDefault);
QSpinBox *spinBox(QWidget *parent, const char *name, int minimum, int maximum,
                  const QString &suffix);

} // namespace GObjectForm

#endif
