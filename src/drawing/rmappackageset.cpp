#include "rmappackageset.h"

#include "fileutils.h"
#include "huxdomain.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

// Packages that stand in for an installed folder without a ".settings".
struct CatalogueEntry {
    const char *name;
    double resolution;
    double west, east, south, north;
};

const CatalogueEntry catalogueEntries[] = {
    {"Baltic", 0.015, 9, 35, 53, 67.5},
    {"BayOfBiscay", 0.035, 340, 360, 41, 54},
    {"East+JapanSeas", 0.035, 115, 145, 32, 55},
    {"ETOPO2_GreatBarrierReef", 0.035, 140, 160, -30, -10},
    {"ETOPO2_GulfOfMexico_Caribbean", 0.035, 261, 301.5, 7.5, 31.5},
    {"ETOPO2_NorthEastPacific", 0.035, 180, 250, 30, 65},
    {"GEBCO1_SouthernOcean-Atl", 0.015, -75, 30, -90, -50},
    {"Terrafine", 0.1, 0, 360, -90, 90},
    {"IBCAO_ArcticOcean", 0.025, 0, 360, 64, 90},
    {"Kerguelen", 0.035, 57.5, 82.5, -57.5, -37.5},
    {"Internafine", 0.035, -13, 45, 26, 51},
    {"NorthSea", 0.015, -5, 12, 47.5, 63},
    {"OkhotskSea", 0.035, 130, 170, 42, 65},
    {"RedSea+PersianGulf", 0.035, 30, 63, 8, 32},
};

// Tiled packages of the user folder may lack tiles; beyond this many
// missing ones a named package gives way to the automatic choice.
constexpr int MaxMissingTilesOfNamedPackage = 25;

// A tile covers a domain of up to 1.95 tile sizes: beyond that a tiled
// package would need too many tiles for one map.
constexpr double TileCoverFactor = 1.95;

QString packagesWithSeparator(QString folder)
{
    appendDirSeparator(folder);
    return folder;
}

} // namespace

RMapPackageSet::RMapPackageSet(const QString &firstFolder, const QString &secondFolder)
    : m_firstFolder(packagesWithSeparator(firstFolder)), m_secondFolder(packagesWithSeparator(secondFolder))
{
    rebuild();
}

QMap<QString, RMapPackage> RMapPackageSet::catalogue(const QString &folder)
{
    QMap<QString, RMapPackage> packages;
    for (const CatalogueEntry &e : catalogueEntries) {
        RMapPackage package(folder, QString::fromLatin1(e.name), RMapPackage::WholeFiles);
        package.setResolution(e.resolution, e.resolution);
        package.setDomain(e.west, e.east, e.south, e.north);
        packages.insert(package.name(), package);
    }
    return packages;
}

void RMapPackageSet::addFolder(const QString &folder, int source,
                               const QMap<QString, RMapPackage> &known)
{
    if (folder.isEmpty())
        return;
    const QStringList names =
        QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        RMapPackage package(folder, name, m_firstFolder, source);
        if (!package.isValid() && known.contains(name))
            package = known.value(name);
        if (package.isValid())
            m_packages.insert(name, package);
    }
}

int RMapPackageSet::rebuild()
{
    m_packages.clear();
    addFolder(m_firstFolder, RMapPackage::Installed, catalogue(m_firstFolder));
    addFolder(m_secondFolder, RMapPackage::UserFolder, {});
    return m_packages.size();
}

RMapPackage RMapPackageSet::package(const QString &name) const
{
    const auto it = m_packages.constFind(name);
    if (it != m_packages.cend())
        return it.value();
    const auto global = m_packages.constFind(globalPackageName());
    if (global != m_packages.cend())
        return global.value();
    RMapPackage none;
    none.clear();
    return none;
}

int RMapPackageSet::setSeriesPriority(QStringList names)
{
    for (int i = names.size() - 1; i >= 0; --i) {
        if (!m_packages.contains(names.at(i)))
            names.removeAt(i);
    }
    if (names == m_priority)
        return 0;
    m_priority = names;
    return 1;
}

RMapPackage RMapPackageSet::resolvePackage(QString name, const HUXDomain &domain,
                                           bool allowMissingTiles) const
{
    name.remove(QLatin1Char('\\'));
    name.remove(QLatin1Char('/'));
    if (!m_packages.contains(name))
        name = automaticName();
    if (name != automaticName()) {
        const RMapPackage &named = m_packages[name];
        if (named.fileType() == RMapPackage::Tiles && named.source() == RMapPackage::UserFolder
            && named.missingTileCount(named.tilesForDomain(domain))
                   > MaxMissingTilesOfNamedPackage)
            name = automaticName();
    }
    if (name == automaticName())
        name = bestPackageName(domain, allowMissingTiles);
    return package(name);
}

QString RMapPackageSet::bestPackageName(const HUXDomain &domain, bool allowMissingTiles) const
{
    const double centre = domain.latCenter() * M_PI / 180.0;
    const double lonExtent = domain.lonExtent();
    const double latExtent = domain.latExtent();

    QList<const RMapPackage *> candidates;
    for (const RMapPackage &p : m_packages) {
        if (p.name() == globalPackageName())
            continue;
        if (!domain.isWithin(HUXDomain(p.west(), p.east(), p.south(), p.north())))
            continue;
        bool candidate = p.fileType() == RMapPackage::WholeFiles;
        if (p.fileType() == RMapPackage::Tiles) {
            candidate = p.tileWidth() * TileCoverFactor >= lonExtent * std::cos(centre)
                        && p.tileHeight() * TileCoverFactor >= latExtent
                        && (allowMissingTiles || p.source() == RMapPackage::Installed
                            || p.missingTileCount(p.tilesForDomain(domain)) == 0);
        }
        if (candidate)
            candidates.append(&p);
    }
    // The finest first; of equal ones the later name.
    std::reverse(candidates.begin(), candidates.end());
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const RMapPackage *a, const RMapPackage *b) {
                         return a->longitudeResolution() < b->longitudeResolution();
                     });
    for (const QString &preferred : m_priority) {
        for (const RMapPackage *p : candidates) {
            if (p->name() == preferred)
                return preferred;
        }
    }
    return candidates.isEmpty() ? globalPackageName() : candidates.first()->name();
}
