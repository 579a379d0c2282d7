#ifndef DRVDVARTYPES_H
#define DRVDVARTYPES_H

// Kinds of derived variables. Only the kinds that code outside the formula
// library needs by name are listed so far.
namespace DRVDVART {

enum VarType {
    NONE = -1,
    TIME = 13
};

} // namespace DRVDVART

#endif
