#include "absolutesalinity.h"

#include "gswdata.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "platform.h"
#include "recordview.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstring>
#include <new>

namespace {

char dataPath[GswAtlas::DataPathSize] = {0};
bool pathTooLong = false;
QString lastError;
bool failureLogged = false;

// Copies one float64 array of the file into a new table, converting from
// the file's byte order.
double *readTable(const RecordView &file, int64_t offset, int count)
{
    double *table = new (std::nothrow) double[count];
    if (!table)
        return nullptr;
    for (int i = 0; i < count; ++i)
        table[i] = file.f64(offset + 8 * int64_t(i));
    return table;
}

bool strictlyAscending(const double *x, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || (i > 0 && !(x[i] > x[i - 1])))
            return false;
    }
    return true;
}

// A level count indexes the pressure axis: it must be "no data" or a whole
// number of levels the column can hold.
bool levelCountsInRange(const double *counts, int n)
{
    for (int i = 0; i < n; ++i) {
        const double c = counts[i];
        if (c == HUX::MissingValue)
            continue;
        if (!(c >= 1.0 && c <= GswData::PressureCount) || c != std::floor(c))
            return false;
    }
    return true;
}

// Frees whatever part of the tables exists, even when the first one could
// not be allocated (freeGswData looks at the first one only).
void dropTables()
{
    using namespace GswData;
    double **tables[] = {&longitudes, &latitudes, &pressures, &levelCounts, &saarTable, &deltaSATable};
    for (double **t : tables) {
        delete[] *t;
        *t = nullptr;
    }
}

bool loadFailed(HUX::Status status, const QString &text)
{
    lastError = text;
    HUX::fail(status, text);
    if (!failureLogged) {
        qWarning("%s", qPrintable(text));
        failureLogged = true;
    }
    return false;
}

} // namespace

void setGswDataPath(const char *path)
{
    const size_t length = path ? std::strlen(path) : 0;
    pathTooLong = length > size_t(GswAtlas::MaxDataPathLength);
    if (pathTooLong)
        dataPath[0] = '\0';
    else
        std::memcpy(dataPath, path ? path : "", length + 1);
    // A new path deserves its own report.
    failureLogged = false;
}

QByteArray installedGswDataPath()
{
    return (Platform::installationRoot()
            + QStringLiteral("/share/tidescope/include/teos10/gsw_data_v3_0"))
        .toLatin1();
}

QString gswDataError()
{
    return lastError;
}

bool loadGswData()
{
    using namespace GswData;
    if (isLoaded())
        return true;
    if (pathTooLong)
        return loadFailed(HUX::FileOpenErr,
                    QStringLiteral("TEOS-10 data file: path longer than %1 characters").arg(GswAtlas::MaxDataPathLength));
    const QString fileName = QFile::decodeName(QByteArray(dataPath) + ".bin");
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return loadFailed(HUX::FileOpenErr,
                    QStringLiteral("TEOS-10 data file %1 cannot be opened: %2").arg(fileName, file.errorString()));
    // The layout is fixed, so the size tells a short file before anything is
    // read into the tables; bytes beyond the last table are not read.
    if (file.size() < GswAtlas::FileSize)
        return loadFailed(HUX::FileReadErr, QStringLiteral("TEOS-10 data file %1: %2 bytes instead of %3")
                                          .arg(fileName)
                                          .arg(file.size())
                                          .arg(GswAtlas::FileSize));
    const QByteArray bytes = file.read(GswAtlas::FileSize);
    if (bytes.size() != GswAtlas::FileSize)
        return loadFailed(HUX::FileReadErr, QStringLiteral("TEOS-10 data file %1: read stopped at byte %2 of %3")
                                          .arg(fileName)
                                          .arg(bytes.size())
                                          .arg(GswAtlas::FileSize));

    // The marker is 1 in the writer's byte order; anything else than 1 in
    // one of the two orders means the file is not the atlas.
    const RecordView little(bytes, ByteOrder::Little);
    const RecordView big(bytes, ByteOrder::Big);
    ByteOrder order;
    if (little.i32(GswAtlas::MarkerOffset) == 1)
        order = ByteOrder::Little;
    else if (big.i32(GswAtlas::MarkerOffset) == 1)
        order = ByteOrder::Big;
    else
        return loadFailed(HUX::FileReadErr, QStringLiteral("TEOS-10 data file %1: byte-order marker %2 is not 1")
                                          .arg(fileName)
                                          .arg(little.i32(GswAtlas::MarkerOffset)));
    const RecordView record(bytes, order);

    freeGswData();
    const int columns = LongitudeCount * LatitudeCount;
    const int cells = columns * PressureCount;
    longitudes = readTable(record, GswAtlas::LongitudesOffset, LongitudeCount);
    latitudes = readTable(record, GswAtlas::LatitudesOffset, LatitudeCount);
    pressures = readTable(record, GswAtlas::PressuresOffset, PressureCount);
    levelCounts = readTable(record, GswAtlas::LevelCountsOffset, columns);
    saarTable = readTable(record, GswAtlas::SaarOffset, cells);
    deltaSATable = readTable(record, GswAtlas::DeltaSAOffset, cells);
    if (!longitudes || !latitudes || !pressures || !levelCounts || !saarTable || !deltaSATable) {
        dropTables();
        return loadFailed(HUX::FileReadErr, QStringLiteral("TEOS-10 data file %1: out of memory").arg(fileName));
    }
    QString damage;
    if (!strictlyAscending(longitudes, LongitudeCount) || !strictlyAscending(latitudes, LatitudeCount)
        || !strictlyAscending(pressures, PressureCount))
        damage = QStringLiteral("grid axes are not ascending");
    else if (!levelCountsInRange(levelCounts, columns))
        damage = QStringLiteral("level counts outside 1..%1").arg(PressureCount);
    if (!damage.isEmpty()) {
        dropTables();
        return loadFailed(HUX::FileReadErr, QStringLiteral("TEOS-10 data file %1: %2").arg(fileName, damage));
    }
    lastError.clear();
    failureLogged = false;
    return true;
}
