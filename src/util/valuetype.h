#ifndef VALUETYPE_H
#define VALUETYPE_H

// The value types in which collections store samples. The variable class of
// the data model inherits this record, so the enumerators read as
// HUXVariable::FLOAT there; the foundation names them HUXValueTypes::FLOAT.
struct HUXValueTypes
{
    enum ValueType {
        FLOAT = 1,
        DOUBLE = 2,
        BYTE = 3,
        SHORT = 4,
        INTEGER = 5,
        UNSIGNED_SHORT = 6,
        UNSIGNED_INTEGER = 7,
        SIGNED_BYTE = 8,
        TEXT = 10,
        INDEXED_TEXT = 12,
        NCSTRING = 51,
        UNKNOWN = 32768
    };
};

#endif
