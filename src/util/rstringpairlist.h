#ifndef RSTRINGPAIRLIST_H
#define RSTRINGPAIRLIST_H

#include <QList>
#include <QPair>
#include <QString>

// Pairs of texts, such as the source address and the target file of each
// download of a batch.
typedef QList<QPair<QString, QString>> RStringPairList;

#endif
