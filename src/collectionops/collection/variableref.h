#ifndef VARIABLEREF_H
#define VARIABLEREF_H

// Names one variable of a collection: a meta variable by its index, or a
// data or derived variable by its id.
struct VariableRef
{
    enum Kind { Meta = 0, Data = 1 };

    VariableRef() = default;
    VariableRef(int index, int kind) : index(index), kind(kind) {}

    bool operator==(const VariableRef &other) const
    {
        return index == other.index && kind == other.kind;
    }
    bool operator!=(const VariableRef &other) const { return !(*this == other); }

    int index = -1;
    int kind = Data;
};

#endif
