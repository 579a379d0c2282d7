#ifndef RINSTITUTECODES_H
#define RINSTITUTECODES_H

#include <QHash>
#include <QString>

// Readable names of the codes that Argo-family files carry: the data centre
// (DATA_CENTRE, two letters) and the WMO instrument type (WMO_INST_TYPE,
// three digits with leading zeros). Each call builds a new table on the heap
// that the caller owns.
QHash<QString, QString> *argoDataCentreNames();
QHash<QString, QString> *wmoInstrumentTypeNames();

// The code, followed by " (name)" when the table holds a non-empty name for
// exactly that code.
QString codeWithName(const QString &code, const QHash<QString, QString> *table);

#endif
