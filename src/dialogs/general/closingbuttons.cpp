/*
 * Builds the closing part of a dialog: the line and buttons become children of the dialog at once,
 * while the row layout is left for the caller to install.
 */
#include "closingbuttons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QObject>
#include <QPushButton>

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

ClosingButtons makeClosingButtons(QWidget *dialog, const char *helpName, const char *okName,
                                  const char *cancelName)
{
    ClosingButtons c;
    c.line = new QFrame(dialog);
    c.line->setObjectName(QStringLiteral("line"));
    c.line->setFrameShape(QFrame::HLine);
    c.line->setFrameShadow(QFrame::Sunken);
    c.help = makeButton(dialog, helpName, QObject::tr("Help"));
    c.ok = makeButton(dialog, okName, QObject::tr("OK"));
    // makeButton switched auto default off, so OK needs it turned on again; Help and Cancel stay
    // without it and cannot become the default by taking the focus.
    c.ok->setAutoDefault(true);
    c.ok->setDefault(true);
    c.cancel = makeButton(dialog, cancelName, QObject::tr("Cancel"));
    // Created without a parent: it belongs to nobody until the caller adds it to a layout.
    c.row = new QHBoxLayout;
    c.row->addWidget(c.help);
    c.row->addStretch();
    c.row->addWidget(c.ok);
    c.row->addWidget(c.cancel);
    return c;
}
