// The station length of the netCDF export's chunks follows the widest
// station row: the rule on its own, and an export of more stations than
// one chunk holds (whole chunks, then a partial last one) read back by
// python's netCDF4 station by station.

#include "fixturecollection.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "ncexportvariables.h"
#include "pcollection.h"
#include "rcollection.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <vector>

namespace ncexportchunks_test {

namespace {

// Builds a collection of a few very wide stations, exports a long request that repeats them, and
// lets python check chunk sizes and contents of the netCDF file. sampleValue() ties the writer,
// makeWideCollection(), to the python script, which works out the same numbers again, so the two
// formulas must change together. exportStationChunk() is tested with plain numbers first; the
// export test then uses it for the chunk length it expects.
typedef HUXVariable V;

// Stations of distinct values (station x 10000 + sample), requested over
// and over.
constexpr int Written = 3;
// An exported row takes 3000 x 4 = 12000 bytes, and the 174 stations a chunk expected below follow
// from that length.
constexpr int Samples = 3000;

// Samples stay below 10000, so no two stations share a value: station 2, sample 5 gives 20005. The
// largest value, 22999, is a whole number that a 4-byte float holds exactly, so python can compare
// without a tolerance.
double sampleValue(int station, int sample)
{
    return station * 10000.0 + sample;
}

bool makeWideCollection(const QString &path)
{
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
    QList<HUXVariable *> vars;
    vars << opstest::dataVariable(QStringLiteral("Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX,
                                  V::DOUBLE, 8);
    HUXCollection c(path, QString());
    if (!opstest::createAndOpen(c, meta, vars, 0))
        return false;
    for (int i = 0; i < Written; ++i) {
        HUXStation s(&c, Samples);
        s.resetMetaData();
        s.setTextValue(c.metaVariableByType(V::METACRUISE), 0, QStringLiteral("C"), '1');
        s.setTextValue(c.metaVariableByType(V::METASTATION), 0, QString::number(i), '1');
        s.setMetaValueByType(V::METALONGITUDE, 10.0 + i, '1');
        s.setMetaValueByType(V::METALATITUDE, 20.0 + i, '1');
        s.setMetaValueByType(V::METAYEAR, 2000 + i, '1');
        s.setMetaValueByType(V::METAMONTH, 1, '1');
        s.setMetaValueByType(V::METADAY, 1, '1');
        std::vector<double> values(Samples);
        for (int k = 0; k < Samples; ++k)
            values[size_t(k)] = sampleValue(i, k);
        const std::vector<quint8> flags(Samples, static_cast<quint8>('1'));
        if (s.setValues(c.variable(0), Samples, values.data(), flags.data()) != HUX::NoErr
            || s.write(-1, false, false) != HUX::NoErr)
            return false;
        c.backEnd()->writeStationCount(-1);
    }
    c.close();
    return true;
}

} // namespace

TEST(NcExportChunks, StationsPerChunkFollowTheWidestRow)
{
    struct Case
    {
        // `chunk` is the expected result. 12 rows of 200 bytes all fit, so the chunk stops at the
        // station count; a row of three times the target would divide to 0 and must give 1; a
        // width of 0 cannot be a divisor and gives the station count.
        size_t stations, widest, chunk;
    } cases[] = {
        {1, 200, 1},                                       // one station: one
        {12, 200, 12},                                     // a small file: one chunk
        {100000, 200, NcExportTargetChunkBytes / 200},     // 50 floats a station
        {1000000, 50, NcExportTargetChunkBytes / 50},      // flags only
        {500, NcExportTargetChunkBytes * 3, 1},            // a row wider than a chunk
        {7, 0, 7},                                         // nothing to size by
    };
    for (const Case &c : cases)
        EXPECT_EQ(exportStationChunk(c.stations, c.widest), c.chunk)
            << c.stations << " stations, rows of " << c.widest << " bytes";
}

TEST(NcExportChunks, ManyStationsFillWholeChunksAndAPartialLastOne)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with netCDF4 is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("wide.hux"));
    ASSERT_TRUE(makeWideCollection(path));
    RCollection c(path, QString());
    ASSERT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
    ASSERT_EQ(c.stationCount(), Written);

    // Rows of 3000 values of 4 bytes: 174 stations a chunk, so 200
    // stations are one whole chunk and one of 26.
    const size_t chunk = exportStationChunk(200, Samples * sizeof(float));
    ASSERT_EQ(chunk, 174u);
    std::vector<int> ids;
    // Row r asks for station r % 3: row 174, the first of the second chunk, is station 0 again,
    // and row 199 is station 1. The script relies on the same remainder.
    for (int i = 0; i < 200; ++i)
        ids.push_back(i % Written);
    const QString file = dir.filePath(QStringLiteral("wide.nc"));
    QString error;
    // Repeated stations count each time, so the result is 200, not 3.
    ASSERT_EQ(c.exportNetCdf(file, 0, nullptr, false, true, false, false, {}, {0}, ids.data(),
                             int(ids.size()), QStringLiteral("test"), QString(), QString(), &error),
              200)
        << error.toStdString();
    c.close();

    bool ok = false;
    // Masking is off for the flags, so that a flag equal to the fill value is still compared as a
    // plain number. Only when a row differs does the script print a further line with the first
    // values.
    const QByteArray answer = testsupport::runPython(
        QStringLiteral("import netCDF4, numpy as np\n"
                       "d = netCDF4.Dataset(r'''%1''')\n"
                       "v = d['var1']\n"
                       "q = d['var1_qc']\n"
                       "q.set_auto_mask(False)\n"
                       "print(v.chunking(), q.chunking(), d['date_time'].chunking())\n"
                       "a = v[:].astype('f8')\n"
                       "f = q[:]\n"
                       "bad = []\n"
                       "for r in range(a.shape[0]):\n"
                       "    s = r % %2\n"
                       "    if not np.array_equal(a[r], s * 10000.0 + np.arange(%3)) or not np.array_equal(f[r], f[s]):\n"
                       "        bad.append(r)\n"
                       "print(a.shape[0], a.shape[1], 'bad', bad[:5])\n"
                       "print(a[0][:4], f[0][:4], a[1][:4], f[1][:4]) if bad else None\n")
            .arg(file)
            .arg(Written)
            .arg(Samples),
        &ok, 120000);
    ASSERT_TRUE(ok) << answer.toStdString();
    // The one-dimensional date_time must have the same station length as the wide variables.
    EXPECT_EQ(answer.trimmed().toStdString(), "[174, 3000] [174, 3000] [174]\n200 3000 bad []");
}

} // namespace ncexportchunks_test
