// Damaged netCDF files along the whole road: a file cut short inside its
// header gives an error; any other damage (cut inside the data, a bit
// flipped anywhere in the header) gives an error or a collection whose
// stations read without a crash, a hang or a huge allocation. Run under the
// sanitizers, which turn a stray read or a leak into a failure.

#include "ncroad.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace netcdfdamage_test {

using namespace ncroad;

namespace {

// The bytes of the header of a classic or 64-bit offset file: where the
// first variable's data begin. In the profile fixture that is the only
// fixed-size variable, depth = 0, 10, 25, ... as big-endian floats.
qint64 classicHeaderSize(const QByteArray &bytes)
{
    static const char depth[] = {0, 0, 0, 0, 0x41, 0x20, 0, 0, 0x41, char(0xc8), 0, 0};
    const int at = bytes.indexOf(QByteArray(depth, sizeof depth));
    return at > 0 ? at : -1;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Opens the damaged file and, when it opens, reads every station (at most
// a few hundred: a flipped length may promise millions).
bool openAndRead(const QString &file)
{
    NcCollection nc(file);
    if (!nc.open)
        return false;
    RCollection *c = nc.collection();
    for (int d = 0; d < c->variableCount(); ++d)
        readStations(c, c->variable(d), 300);
    return true;
}

long maxResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class NetCdfDamage : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        original = ncfixture::makeNc(dir.path(), QStringLiteral("orig"), QStringLiteral("nccoll_profiles.cdl"),
                                     QLatin1String(GetParam()), &error);
        ASSERT_FALSE(original.isEmpty()) << error.toStdString();
        bytes = readAll(original);
        ASSERT_FALSE(bytes.isEmpty());
    }

    QString damaged(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("damaged%1.nc").arg(++serial));
        EXPECT_TRUE(writeAll(path, content));
        return path;
    }

    QTemporaryDir dir;
    QString original;
    QByteArray bytes;
    int serial = 0;
};

TEST_P(NetCdfDamage, FilesCutInsideTheHeaderGiveAnError)
{
    const bool classic = QLatin1String(GetParam()) != QLatin1String("nc4");
    const qint64 header = classic ? classicHeaderSize(bytes) : 512;
    ASSERT_GT(header, 32);
    for (qint64 length : {qint64(0), qint64(3), qint64(4), qint64(7), qint64(8), qint64(16), qint64(31),
                          header / 3, header / 2, header - 1}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(openAndRead(damaged(bytes.left(int(length)))));
    }
}

TEST_P(NetCdfDamage, FilesCutInsideTheDataOpenOrFailCleanly)
{
    const long before = maxResidentKb();
    for (int part : {9, 8, 6, 4}) {
        const int length = int(bytes.size() * part / 10);
        SCOPED_TRACE(length);
        openAndRead(damaged(bytes.left(length)));
    }
    EXPECT_LT(maxResidentKb() - before, 512 * 1024) << "a damaged file made the reader allocate much";
}

TEST_P(NetCdfDamage, BitFlipsInTheHeaderGiveAnErrorOrAReadableCollection)
{
    // netCDF-4 headers are HDF5 structures, which the HDF5 library checks
    // itself; the flips go through the classic headers.
    if (QLatin1String(GetParam()) == QLatin1String("nc4"))
        GTEST_SKIP() << "HDF5 headers";
    const long before = maxResidentKb();
    const qint64 header = classicHeaderSize(bytes);
    ASSERT_GT(header, 32);
    int opened = 0;
    for (qint64 at = 0; at < header; at += 7) {
        QByteArray copy = bytes;
        copy[int(at)] = char(copy.at(int(at)) ^ (1 << (at % 8)));
        SCOPED_TRACE(at);
        opened += openAndRead(damaged(copy));
    }
    EXPECT_LT(maxResidentKb() - before, 512 * 1024) << "a damaged header made the reader allocate much";
    RecordProperty("opened", opened);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NetCdfDamage, ::testing::Values("nc3", "nc6", "nc4"));

} // namespace

} // namespace netcdfdamage_test
