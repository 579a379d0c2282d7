#include "ncgrid.h"

#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netcdf.h>

namespace ncgrid_damage_test {

namespace {

QString copyWithByte(const QTemporaryDir &dir, const QByteArray &bytes, int at, char value)
{
    QByteArray damaged = bytes;
    damaged[at] = value;
    const QString path = dir.filePath(QStringLiteral("damaged_%1_%2.nc").arg(at).arg(int(value)));
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    return path;
}

} // namespace

// grid.nc (ncgen from grid.cdl) declares Height as short: the four bytes of
// its type lie at 0x124 in the header. Type 12 (string) has no size in a
// classic file, and the netCDF library divides by that size while opening;
// a type of 0 is no type at all.
TEST(NcGridDamage, AGridWithADamagedHeaderIsRefusedBeforeTheLibraryOpensIt)
{
    QFile in(testsupport::dataPath(QStringLiteral("netcdf/grid.nc")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    ASSERT_EQ(bytes.mid(0x124, 4), QByteArray("\0\0\0\3", 4));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case { int at; char value; } cases[] = {
        {0x127, 12}, // Height of type string
        {0x127, 0},  // no type at all
    };
    for (const Case &c : cases) {
        const QString path = copyWithByte(dir, bytes, c.at, c.value);
        NcLonLatGrid grid;
        initLonLatGrid(grid);
        EXPECT_EQ(openLonLatGrid(grid, path), NC_ENOTNC) << c.at << " " << int(c.value);
        EXPECT_NE(grid.status, 0);
        EXPECT_EQ(ncGridValue(grid, 15, 0), 1e10);
        closeLonLatGrid(grid);
        // A list falls through the damaged grid to the next one.
        EXPECT_EQ(gridHeightAt({path, testsupport::dataPath(QStringLiteral("netcdf/grid.nc"))}, 15, 0),
                  (1000.0 * 2 + 1) * 0.5 - 100.0);
        EXPECT_EQ(gridHeightAt({path}, 15, 0), -1e10);
        EXPECT_EQ(gridValueFromFiles({path}, 15, 0), -1e10);
    }
}

} // namespace ncgrid_damage_test
