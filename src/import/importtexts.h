#ifndef IMPORTTEXTS_H
#define IMPORTTEXTS_H

#include <QString>
#include <QStringList>

// The non-empty texts joined by " | "; a separator stands before every text
// but the list's first entry, so an empty first entry leaves a leading " | ".
QString joinNonEmpty(const QStringList &texts);

#endif
