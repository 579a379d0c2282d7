#ifndef RMAPPACKAGESET_H
#define RMAPPACKAGESET_H

#include "rmappackage.h"

#include <QMap>
#include <QString>
#include <QStringList>

class HUXDomain;

// All map resource packages the program knows: the package folders of the
// "coast/" folder of the installation (complete, source 1, with the
// built-in catalogue standing in for folders without a usable ".settings")
// and of the user's "coast/" folder (downloaded, source 2, tiles may be
// missing), by name; a user package replaces an installed one of the same
// name. It picks the best package for a map domain.
class RMapPackageSet
{
public:
    // The global package every map falls back to.
    static QString globalPackageName() { return QStringLiteral("Terrafine"); }
    static QString automaticName() { return QStringLiteral("(automatic)"); }

    RMapPackageSet(const QString &firstFolder, const QString &secondFolder);

    QString firstFolder() const { return m_firstFolder; }
    QString secondFolder() const { return m_secondFolder; }

    // Reads both folders again; the number of packages.
    int rebuild();
    bool contains(const QString &name) const { return m_packages.contains(name); }
    // A copy of the package; for an unknown name the global package, or a
    // cleared package when the set has none.
    RMapPackage package(const QString &name) const;
    QStringList seriesNames() const { return m_packages.keys(); }
    const QMap<QString, RMapPackage> &packages() const { return m_packages; }

    QStringList seriesPriority() const { return m_priority; }
    // Keeps the names of packages of the set; 1 when the stored list
    // changed, else 0.
    int setSeriesPriority(QStringList names);

    RMapPackage resolvePackage(QString name, const HUXDomain &domain,
                               bool allowMissingTiles) const;
    QString bestPackageName(const HUXDomain &domain, bool allowMissingTiles) const;

    // The built-in catalogue, its packages based in the folder.
    static QMap<QString, RMapPackage> catalogue(const QString &folder);

private:
    void addFolder(const QString &folder, int source, const QMap<QString, RMapPackage> &known);

    QString m_firstFolder;
    QString m_secondFolder;
    QMap<QString, RMapPackage> m_packages;
    QStringList m_priority;
};

#endif
