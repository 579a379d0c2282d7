// The interactive association of an import into the open collection: the
// user's choices for the first file of a category, taken over by every file
// of it.

#include "rimporter.h"

#include "rassociationeditors.h"
#include "rfilereader.h"
#include "rimportvariable.h"
#include "rvarassociation.h"

#include <QSet>

namespace {

RAssociationEditors &editors()
{
    static RAssociationEditors installed;
    return installed;
}

template <typename Map> void collectRecords(const Map &map, QSet<RVarAssociation *> &records)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it.value())
            records.insert(it.value());
    }
}

} // namespace

void setAssociationEditors(const RAssociationEditors &installed)
{
    editors() = installed;
}

const RAssociationEditors &associationEditors()
{
    return editors();
}

bool RImporter::associateInteractively(RFileReader *reader, HUXVariableSet *target)
{
    releaseGivenAssociations();
    const RAssociationEditors &dialogs = associationEditors();
    if (!reader || !target || !dialogs.isComplete())
        return true;
    // The proposed defaults (the cruise is named for the file) are the
    // reader's.
    RFileReader *previous = m_currentReader;
    m_currentReader = reader;
    bool accepted = dialogs.meta(this, reader, target, m_givenMetaSources, m_givenMeta);
    if (accepted) {
        bool check = m_checkExisting;
        accepted = dialogs.options(this, reader, target, m_givenMeta, m_givenDataSources, m_givenData, &check,
                                   m_keyMatching);
        if (accepted)
            m_checkExisting = check;
    }
    m_currentReader = previous;
    m_hasGivenAssociations = accepted;
    if (!accepted)
        releaseGivenAssociations();
    return accepted;
}

bool RImporter::applyGivenAssociations(RFileReader *reader, HUXVariableSet *target)
{
    // What the user confirmed replaces the automatic records; the folder's
    // connection file, loaded afterwards, still decides what it names.
    RFileReader::clearAssociationMap(reader->associations());
    const bool positions = reader->applyMetaAssociations(target, m_givenMeta);
    RFileReader::AssociationMap newest;
    for (const int key : m_givenData.uniqueKeys())
        newest.insert(key, m_givenData.value(key));
    const bool primary = reader->applyDataAssociations(target, newest);
    return positions && primary;
}

void RImporter::releaseGivenAssociations()
{
    QSet<RVarAssociation *> records;
    collectRecords(m_givenMeta, records);
    collectRecords(m_givenData, records);
    m_givenMeta.clear();
    m_givenData.clear();
    qDeleteAll(records);
    qDeleteAll(m_givenMetaSources);
    m_givenMetaSources.clear();
    qDeleteAll(m_givenDataSources);
    m_givenDataSources.clear();
    m_hasGivenAssociations = false;
}
