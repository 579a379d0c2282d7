#ifndef ABSOLUTESALINITY_H
#define ABSOLUTESALINITY_H

#include <QByteArray>
#include <QString>

#include <cstdint>

// The TEOS-10 Absolute Salinity Anomaly Ratio atlas (gsw_data_v3_0.bin),
// loaded once into the process-wide tables of gswdata.h and read by the
// salinity functions of RTeos10. Everything here runs in the GUI thread.
//
// The file, in the byte order of the machine that wrote it:
//
//   offset   size         content
//   0        4            int32 byte-order marker, 1 in the writer's order
//   4        8 x 91       longitudes, float64, ascending (0 .. 360)
//   732      8 x 45       latitudes, float64, ascending
//   1092     8 x 45       pressures, float64, ascending, dbar
//   1452     8 x 4095     level counts per column, longitude fastest
//   34212    8 x 184275   SAAR, longitude fastest, then latitude, pressure
//   1508412  8 x 184275   deltaSA, the same layout
//   2982612               end of file
//
// -1e10 marks "no data" in the level counts and the tables.

namespace GswAtlas {

constexpr int DataPathSize = 256;
// Room for ".bin" and the terminator.
constexpr int MaxDataPathLength = DataPathSize - 5;

constexpr int64_t MarkerOffset = 0;
constexpr int64_t LongitudesOffset = 4;
constexpr int64_t LatitudesOffset = 732;
constexpr int64_t PressuresOffset = 1092;
constexpr int64_t LevelCountsOffset = 1452;
constexpr int64_t SaarOffset = 34212;
constexpr int64_t DeltaSAOffset = 1508412;
constexpr int64_t FileSize = 2982612;

} // namespace GswAtlas

// Sets the path of the atlas without its ".bin" extension (the main window
// passes the Latin-1 form of the installed path). A path longer than
// GswAtlas::MaxDataPathLength characters is refused: the loader then fails
// and says why, instead of opening a cut-off name.
void setGswDataPath(const char *path);

// The installed atlas: "share/tidescope/include/teos10/gsw_data_v3_0" below the
// installation root, in the form setGswDataPath takes.
QByteArray installedGswDataPath();

// Loads the tables unless they are loaded; false when the file is missing,
// short or damaged. The first failure after a change of state is written to
// the run log (qWarning) and recorded as the thread's last error; later
// calls retry quietly until the file appears.
bool loadGswData();

// The reason of the last failed load, empty when the tables are loaded or
// no load was tried; callers that need the tables show it to the user.
QString gswDataError();

#endif
