#ifndef RNCVARCACHE_H
#define RNCVARCACHE_H

#include <QList>
#include <QString>
#include <cstdint>
#include <cstdio>

class RNetCdfFileReader;
struct RNcHyperslab;

// One block of values in the disk cache of a remote source.
struct RNcCacheEntry
{
    int32_t variable = 0;
    int32_t ndims = 0;
    int32_t total = 0;
    int32_t elemSize = 0;
    uint32_t lastAccess = 0;
    int64_t offset = 0;
    QList<int64_t> start;
    QList<int64_t> count;
    QList<int64_t> stride;

    bool read(FILE *file);
    bool write(FILE *file) const;
};

// The disk cache of a reader: blocks of values read from a remote source,
// kept in "cache" (the index) and "cached" (the blocks) in the side folder,
// so that a remote data set is fetched only once.
class RNcVarCache
{
public:
    RNcVarCache(RNetCdfFileReader *owner, const QString &sideFolder, bool enabled);
    ~RNcVarCache();
    RNcVarCache(const RNcVarCache &) = delete;
    RNcVarCache &operator=(const RNcVarCache &) = delete;

    int load();
    void save();
    void reset();
    void removeFiles();
    void clearEntries();
    int find(int variable, int ndims, const RNcHyperslab &h) const;
    bool store(const void *block, int elemSize, int variable, int ndims, const RNcHyperslab &h);
    bool fetch(void *block, int elemSize, int variable, int ndims, const RNcHyperslab &h);

    bool isEnabled() const { return m_enabled; }
    bool isDirty() const { return m_dirty; }
    const QList<RNcCacheEntry *> &entries() const { return m_entries; }
    QString indexPath() const { return m_sideFolder + QStringLiteral("cache"); }
    QString dataPath() const { return m_sideFolder + QStringLiteral("cached"); }

private:
    [[maybe_unused]] RNetCdfFileReader *m_owner;
    QString m_sideFolder;
    FILE *m_dataFile = nullptr;
    bool m_enabled = false;
    bool m_dirty = false;
    QList<RNcCacheEntry *> m_entries;
};

#endif
