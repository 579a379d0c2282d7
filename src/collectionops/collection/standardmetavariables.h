#ifndef STANDARDMETAVARIABLES_H
#define STANDARDMETAVARIABLES_H

#include <QList>
#include <QMap>

class HUXVariable;

// The meta variables of a new collection of the import type: the default
// meta variables of a new collection (some removed for some types), then the
// type's own ones, all with the type's flag scheme. When defaultCount is
// given it receives the number of default meta variables at the head of the
// list. New objects that the caller owns.
QList<HUXVariable *> standardMetaVariables(int importType, int *defaultCount = nullptr);

// Key-variable role id -> index into standardDataVariables() of the same
// type; empty for types without a map.
QMap<int, int> standardKeyVariables(int importType);

#endif
