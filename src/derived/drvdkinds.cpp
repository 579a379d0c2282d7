#include "drvdkinds.h"

#include <QHash>

namespace {

// Kinds above this have no computation (view-only kinds).
constexpr int LastComputedKind = 200;

QHash<int, DrvdKindEntry> &table()
{
    static QHash<int, DrvdKindEntry> entries;
    return entries;
}

} // namespace

void registerDrvdKind(const DrvdKindEntry &entry)
{
    if (entry.kind < 0 || entry.kind > LastComputedKind)
        return;
    table().insert(entry.kind, entry);
}

void unregisterDrvdKind(int kind)
{
    table().remove(kind);
}

DrvdKindEntry drvdKindEntry(int kind)
{
    return table().value(kind, DrvdKindEntry());
}

bool hasDrvdKindComputation(int kind)
{
    return drvdKindEntry(kind).compute != nullptr;
}
