#include "gobjectformparts.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

namespace GObjectForm {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = named<QCheckBox>(parent, name);
    box->setText(text);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, bool isDefault)
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(text);
    b->setDefault(isDefault);
    b->setAutoDefault(isDefault);
    return b;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int minimum, int maximum,
                  const QString &suffix)
{
    auto *spin = named<QSpinBox>(parent, name);
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    return spin;
}

} // namespace GObjectForm
