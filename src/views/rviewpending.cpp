#include "rcollection.h"
#include "rview.h"
#include "rviewdoc.h"

#include <QFileInfo>

// Least stand-ins until the view documents and templates are in.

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

bool RView::save(const QString &path, bool makeRecent)
{
    QString file = path;
    if (!file.endsWith(QStringLiteral(".xview")))
        file = QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName()
               + QStringLiteral(".xview");
    if (!RViewDoc::writeViewFile(this, file))
        return false;
    if (makeRecent && m_collection)
        m_collection->setRecentViewFile(file);
    m_viewFilePath = file;
    return true;
}
