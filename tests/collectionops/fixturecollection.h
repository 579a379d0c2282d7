#ifndef FIXTURECOLLECTION_H
#define FIXTURECOLLECTION_H

// The pieces the export fixtures share: a plain data variable, and a new
// collection created from meta and data variable lists (which it deletes)
// and opened for writing.

#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "metavartemplates.h"

#include <QList>
#include <QString>

namespace opstest {

inline HUXVariable *dataVariable(const QString &label, const QString &units, int digits, int qf,
                                 int valueType, int length)
{
    return new HUXVariable(label, units, digits, qf, HUXVariable::BASIC, valueType, length);
}

// True when the collection was created with the primary variable and
// opened read-write; the lists are deleted either way.
inline bool createAndOpen(HUXCollection &c, QList<HUXVariable *> &meta,
                          QList<HUXVariable *> &vars, int primary,
                          int field = HUXCollection::Ocean, int type = HUXCollection::Profiles)
{
    const HUX::Status created = c.create(meta, vars, primary, field, type, HUXQualityFlagSet::HUX,
                                         HUXQualityFlagSet::HUX);
    deleteVariables(meta);
    deleteVariables(vars);
    return created == HUX::NoErr && c.open(3, QString()) == HUX::NoErr;
}

} // namespace opstest

#endif
