#include "rview.h"
#include "rviewdoc.h"
#include "rviewhistory.h"

#include <QMetaEnum>

// Least stand-ins until the view documents, templates and history are in.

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

void RView::resetHistory(bool)
{
    m_history = std::make_unique<RViewHistory>();
}

void RView::recordChange(const QString &)
{
    setModified(true);
}
