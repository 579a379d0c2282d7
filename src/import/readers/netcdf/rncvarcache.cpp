#include "rncvarcache.h"

#include "rnetcdffilereader.h"

bool RNcCacheEntry::read(FILE *) { return false; }
bool RNcCacheEntry::write(FILE *) const { return false; }

RNcVarCache::RNcVarCache(RNetCdfFileReader *owner, const QString &sideFolder, bool enabled)
    : m_owner(owner), m_sideFolder(sideFolder), m_enabled(enabled)
{
}
RNcVarCache::~RNcVarCache() { clearEntries(); }
int RNcVarCache::load() { return 0; }
void RNcVarCache::save() {}
void RNcVarCache::reset() {}
void RNcVarCache::removeFiles() {}
void RNcVarCache::clearEntries()
{
    qDeleteAll(m_entries);
    m_entries.clear();
}
int RNcVarCache::find(int, int, const RNcHyperslab &) const { return -1; }
bool RNcVarCache::store(const void *, int, int, int, const RNcHyperslab &) { return false; }
bool RNcVarCache::fetch(void *, int, int, int, const RNcHyperslab &) { return false; }
