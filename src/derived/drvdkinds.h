#ifndef DRVDKINDS_H
#define DRVDKINDS_H

#include <QString>
#include <QtGlobal>

struct RDrvdComputeFrame;
class RDrvdVariable;

// The computations of the derived-variable kinds, one table entry per kind.
// Each family of kinds registers its entries from its own files through a
// register function listed in registerAllDerivedKinds() (allkinds.cpp); a
// kind without an entry has no computation, and compute answers 0 for it
// with a "no computation" detail (HUX::lastErrorText).
struct DrvdKindEntry
{
    int kind = -1;

    // Writes values and flags of the frame's samples; the number of samples
    // it computed (0 when its preconditions are unmet: then it writes
    // nothing).
    int (*compute)(RDrvdComputeFrame &frame) = nullptr;

    // The kind's auxiliary object (slot 0), all optional. create runs during
    // construction with the constructor's extra value; it sets *status
    // (HUX::NoErr on success) and *message and returns the object, or null.
    // copy makes the object of a copy from the source variable's, release
    // deletes an object create or copy made. An entry with release owns its
    // objects; one without leaves them to whoever gave them.
    void *(*createAux)(RDrvdVariable &var, quint64 extra, int *status, QString *message) = nullptr;
    void *(*copyAux)(const RDrvdVariable &source) = nullptr;
    void (*releaseAux)(void *object) = nullptr;

    // The section coordinate's orientation, from the section object the
    // view layer keeps: 1 along longitude, 2 along latitude, else 0.
    int (*sectionMode)(const RDrvdVariable &var) = nullptr;
};

// Adds the entry, or replaces the one of the same kind (a later family may
// take over a kind). Entries without a kind in 0..200 are ignored.
void registerDrvdKind(const DrvdKindEntry &entry);
// Takes a kind's entry out again (tests).
void unregisterDrvdKind(int kind);
// The entry of the kind; one without functions when none is registered.
DrvdKindEntry drvdKindEntry(int kind);
bool hasDrvdKindComputation(int kind);

#endif
