#include "rcollection.h"
#include "rview.h"
#include "rviewdoc.h"
#include "rviewhistory.h"

#include <QFileInfo>

// Least stand-ins until the view documents, templates and history are in.

bool RViewDoc::createFromTemplate(RView *, int)
{
    return false;
}

bool RViewDoc::loadView(RView *view, const QString &, bool)
{
    view->resetHistory(false);
    return false;
}

void RView::resetHistory(bool)
{
    m_history = std::make_unique<RViewHistory>();
}

void RView::recordChange(const QString &)
{
    setModified(true);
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
