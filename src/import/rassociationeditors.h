#ifndef RASSOCIATIONEDITORS_H
#define RASSOCIATIONEDITORS_H

#include <QList>
#include <QMap>
#include <QMultiMap>

#include <functional>

class HUXVariableSet;
class RFileReader;
class RImporter;
class RImportVariable;
class RVarAssociation;

// The two dialogs through which the user shapes an interactive import into
// the open collection: first where the station metadata come from, then the
// import mode, the search for existing stations and the data variables.
// The program installs them at start-up; without them (tests, tools) every
// import associates automatically, and quiet runs never ask.
//
// Both fill the offered list with clones of the reader's variables and
// their maps with records whose sources are those clones; clones and
// records stay with the caller. Each answers whether the user accepted.
struct RAssociationEditors
{
    using MetaMap = QMap<int, RVarAssociation *>;
    // The newest record of a key comes first.
    using DataMap = QMultiMap<int, RVarAssociation *>;

    std::function<bool(RImporter *importer, RFileReader *reader, HUXVariableSet *target,
                       QList<RImportVariable *> &offered, MetaMap &meta)>
        meta;
    std::function<bool(RImporter *importer, RFileReader *reader, HUXVariableSet *target,
                       const MetaMap &meta, QList<RImportVariable *> &offered, DataMap &data,
                       bool *checkExisting, bool sdnIdentified)>
        options;

    bool isComplete() const { return meta && options; }
};

void setAssociationEditors(const RAssociationEditors &editors);
const RAssociationEditors &associationEditors();

#endif
