/*
 * Translates view template ids to and from their enum key names through Qt's meta-object data, and
 * handles the view's history object and modified flag.
 */
#include "rview.h"
#include "rviewdoc.h"
#include "rviewhistory.h"

#include <QMetaEnum>

// Least stand-ins until the view documents, templates and history are in.

QString RViewDoc::templateName(int id)
{
    // An id without an enumerator gives a null key, hence an empty name.
    const char *key = QMetaEnum::fromType<ViewTemplateID>().valueToKey(id);
    return key ? QString::fromLatin1(key) : QString();
}

int RViewDoc::templateIdFromName(const QString &name)
{
    QString key = name;
    // The dollar signs go first, so that a closing parenthesis ends the key: "$Abc(2)$" becomes
    // "Abc(2)", then "Abc".
    if (key.size() >= 2 && key.startsWith(QLatin1Char('$')) && key.endsWith(QLatin1Char('$')))
        key = key.mid(1, key.size() - 2);
    if (key.endsWith(QLatin1Char(')')) && key.contains(QLatin1Char('(')))
        key.truncate(key.indexOf(QLatin1Char('(')));
    bool ok = false;
    const QMetaEnum e = QMetaEnum::fromType<ViewTemplateID>();
    const int id = e.keyToValue(key.toLatin1().constData(), &ok);
    // Unknown names and negative enumerators both give -1.
    return ok && id >= 0 ? id : -1;
}

bool RViewDoc::checkViewDocument(const QDomDocument &, QWidget *)
{
    return false;
}

bool RViewDoc::readViewDocument(RView *, const QDomDocument &)
{
    return false;
}

bool RViewDoc::saveView(RView *, bool, bool, bool, bool)
{
    return false;
}

bool RView::save(const QString &, bool)
{
    return false;
}

void RView::resetHistory(bool)
{
    // Destroys the previous history, so no pointer to it may be kept.
    m_history = std::make_unique<RViewHistory>();
}

void RView::recordChange(const QString &)
{
    setModified(true);
}
