#include "rview.h"
#include "rviewdoc.h"

#include <QMetaEnum>

// Least stand-ins until the view documents and templates are in.

QString RViewDoc::templateName(int id)
{
    const char *key = QMetaEnum::fromType<ViewTemplateID>().valueToKey(id);
    return key ? QString::fromLatin1(key) : QString();
}

bool RViewDoc::createFromTemplate(RView *, int)
{
    return false;
}

bool RViewDoc::loadView(RView *view, const QString &, bool)
{
    view->resetHistory(false);
    return false;
}

QDomDocument RViewDoc::writeViewDocument(RView *)
{
    QDomDocument doc;
    doc.appendChild(doc.createElement(QStringLiteral("view")));
    return doc;
}

bool RViewDoc::readViewDocument(RView *, const QDomDocument &)
{
    return false;
}

bool RViewDoc::writeViewFile(RView *, const QString &)
{
    return false;
}
