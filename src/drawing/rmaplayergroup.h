#ifndef RMAPLAYERGROUP_H
#define RMAPLAYERGROUP_H

#include "rmaplayer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class RGeographicMap;
class RMapPackage;

// One layer group of a map: its kind (the group index, RMapPackage::Group)
// and its layers in ascending key order, which is their drawing order.
// Bathymetry layers are keyed by minus their depth, so the background comes
// first and then the layers from deep to shallow; topography layers by
// their height, unnumbered ones last; the other groups by the order in which
// their layers were added.
class RMapLayerGroup
{
public:
    // Keys of layers whose names carry no number.
    static constexpr int NoNumber = int(0x80000002);
    static constexpr int UnnumberedBathymetryKey = int(0x80000003);
    static constexpr int UnnumberedTopographyKey = 0x7ffffffe;

    RMapLayerGroup() = default;
    explicit RMapLayerGroup(int kind) : kind(kind) {}

    // Inserts the layer under the key of the group's rule, or replaces the
    // layer of the same name; returns the key.
    int addLayer(const RMapLayer &layer);
    void insertLayer(int key, const RMapLayer &layer);
    bool removeLayer(const QString &name);
    // The key of the layer of that name; NoNumber and false without one.
    bool findLayer(const QString &name, int *key) const;
    // The layer under the key, else the default "World" layer.
    RMapLayer layer(int key) const;
    // The layers in key order (the map itself iterates in that order too).
    QList<RMapLayer> layerList() const { return layers.values(); }

    // Refills the group with the default layers of the map's package (the
    // files present, limited by the elevations of the map's range); more
    // than maxLayers (NoNumber: no limit) are thinned out evenly, keeping
    // the first and the last. Returns the number of layers.
    int fillDefaults(const RGeographicMap *map, int maxLayers);

    // The name without its last character as a decimal integer ("6500m"
    // gives 6500); NoNumber when that is no number.
    static int layerNumber(const QString &name);
    // The default layer names of a group; with a map, those of the files
    // of the package's layer folder within the map's elevation range.
    static QStringList layerNames(const RMapPackage &package, const RMapLayerGroup &group,
                                  const RGeographicMap *map);
    // The base names of the ".cdt" files of the group's layer folder in the
    // package folder, sorted by name ignoring case.
    static QStringList layerFileNames(const RMapLayerGroup &group, const QString &packageFolder);

    // The palette value of a layer's colour code: the code itself unless it
    // is automatic (-2); index is the layer's position in key order.
    double automaticValue(int index, bool filled, int value, bool colourMode) const;

    int kind = 0;
    QMap<int, RMapLayer> layers;
};

#endif
