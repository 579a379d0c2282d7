#ifndef MAPTILEARCHIVE_H
#define MAPTILEARCHIVE_H

// Unpacking of the downloaded zip archive of one map tile.
//
// The archive "<n>.zip" lies in the "tile_data/" folder of its package and
// holds the tile's folder "<n>/" with its layer files. It is checked before
// anything is written: every entry must stay inside "tile_data/" (no
// absolute name, no ".." part, no symbolic link), and the entries and the
// unpacked sizes they declare are bounded. It is then unpacked into a
// fresh folder of its own beside the tiles, within the same size bound for
// the data actually written, and only when that has succeeded are its
// folders and files moved into "tile_data/". What exists there already is
// neither replaced nor written through (a symbolic link is never followed),
// so a damaged, partial or hostile archive leaves the package as it was.

#include "archives.h"

#include <QString>
#include <cstdint>

namespace MapTileArchive {

// Bounds of one tile archive: a tile holds a few dozen layer files of some
// megabytes each.
constexpr int MaxEntries = 4096;
constexpr uint64_t MaxUnpackedBytes = uint64_t(1) << 30;

ArchiveLimits defaultLimits();

// Unpacks the archive into the folder that holds it; false with the error
// detail (HUX::lastErrorText) when nothing was taken from it or its tile
// folder did not come into place. The archive itself is left for the
// caller.
bool unpack(const QString &archivePath, const ArchiveLimits &limits = defaultLimits(),
            int maxEntries = MaxEntries);

} // namespace MapTileArchive

#endif
