// The estimator files of the program load in the drawing library, and the
// library's three-dimensional field spreadsheet imports through the
// program's spreadsheet reader, its empty cells as missing values.

#include "plotwerk.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "restimator.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rspreadsheetfilereader.h"
#include "rvarassociation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <random>

namespace estimatorcompat_test {

namespace {

// n scattered points on [0, 10] x [0, 5] with errors, one without a value,
// gridded by the program on nx x ny regular nodes.
void programEstimate(REstimator &est, int n, int nx, int ny)
{
    ASSERT_TRUE(est.allocateData(n, "Longitude", "Latitude", "Silicate [umol/kg]", false, false, true, false));
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> px(0.0, 10.0), py(0.0, 5.0);
    for (int k = 0; k < n; ++k) {
        est.x[k] = px(gen);
        est.y[k] = py(gen);
        est.value[k] = 20 + std::sin(est.x[k]) + 0.3 * est.y[k];
        est.valueError[k] = float(0.05 + 0.01 * (k % 7));
        est.use[k] = 1;
    }
    est.value[4] = HUX::MissingValue;
    est.use[4] = 0;
    est.count = n;
    ASSERT_GT(est.setupGrid(0.0, 10.0, 12.0, 0.0, 5.0, 15.0, nx, ny, false), 0);
    ASSERT_GT(est.estimateGrid(REstimator::WeightedGridding, 1.0, 1.0, nullptr), 0);
}

} // namespace

// Layout, grid, data and field as the program writes them for a window
// (scales -1, the field without its error list unless asked for) load in
// the library with what they hold.
TEST(EstimatorCompat, TheProgramsFilesLoadInTheLibrary)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("window1"));
    const QByteArray cbase = QFile::encodeName(base);
    REstimator est;
    const int n = 40, nx = 6, ny = 4;
    programEstimate(est, n, nx, ny);
    ASSERT_EQ(est.writeOalFile(base, 0, 10, 15, 2.5, 0, 5, 10, 3), 0);
    ASSERT_EQ(est.writeOagFile(base, nullptr), 0);
    ASSERT_EQ(est.writeOaiFile(base, nullptr, true), 0);
    ASSERT_EQ(est.writeOaoFile(base, nullptr, false, false), 0);

    OASet set{};
    ASSERT_EQ(OALoadSet(cbase.constData(), &set), 1);
    EXPECT_STREQ(set.title, "Silicate [umol/kg]");
    EXPECT_STREQ(set.xtitle, "Longitude");
    EXPECT_FLOAT_EQ(set.xmax, 10);
    EXPECT_FLOAT_EQ(set.ymax, 5);
    EXPECT_FLOAT_EQ(set.xslen, 15);
    EXPECT_FLOAT_EQ(set.xof, 2.5f); // the program writes the offsets as held
    EXPECT_FLOAT_EQ(set.yof, 3);
    ASSERT_EQ(set.nx, nx);
    ASSERT_EQ(set.ny, ny);
    // Scales of -1: the library's regular grid over the layout's limits,
    // which is where the program's regular nodes lie, with 7.5 % scales.
    for (int i = 0; i < nx; ++i) {
        EXPECT_NEAR(set.xGrid[i], est.xNodes[i], 1e-5) << i;
        EXPECT_FLOAT_EQ(set.xScale[i], 0.75f) << i;
    }
    for (int j = 0; j < ny; ++j)
        EXPECT_NEAR(set.yGrid[j], est.yNodes[j], 1e-5) << j;
    // The library sorts its points into tiles: each is matched by position.
    ASSERT_EQ(set.nData, n);
    int missing = 0;
    for (int k = 0; k < n; ++k) {
        int match = -1;
        for (int p = 0; p < n; ++p)
            if (std::fabs(set.x[k] - est.x[p]) < 1e-4 && std::fabs(set.y[k] - est.y[p]) < 1e-4)
                match = p;
        ASSERT_GE(match, 0) << k;
        EXPECT_NEAR(set.error[k], est.valueError[match], 1e-5) << k;
        EXPECT_FLOAT_EQ(set.weight[k], 1.0f / set.error[k]) << k;
        EXPECT_EQ(set.valid[k], match == 4 ? 0 : 1) << k;
        if (match == 4) {
            ++missing;
            EXPECT_EQ(set.value[k], xmiss);
        } else {
            EXPECT_NEAR(set.value[k], est.value[match], 1e-4) << k;
        }
    }
    EXPECT_EQ(missing, 1);

    // Without an error list the errors are unknown, with one they are read.
    ASSERT_EQ(OALoadField(cbase.constData(), &set), 0);
    for (int c = 0; c < nx * ny; ++c) {
        EXPECT_NEAR(set.estimate[c], est.estimate[c], 1e-4) << c;
        EXPECT_EQ(set.relativeError[c], xmiss) << c;
    }
    ASSERT_EQ(est.writeOaoFile(base, nullptr, true, false), 0);
    ASSERT_EQ(OALoadField(cbase.constData(), &set), 0);
    for (int c = 0; c < nx * ny; ++c)
        EXPECT_NEAR(set.relativeError[c], est.error[c], 1e-5) << c;
    // A field cut in its error list is refused.
    QFile oao(base + QStringLiteral(".oao"));
    ASSERT_TRUE(oao.open(QIODevice::ReadOnly));
    const QByteArray whole = oao.readAll();
    oao.close();
    ASSERT_TRUE(oao.open(QIODevice::WriteOnly | QIODevice::Truncate));
    oao.write(whole.left(whole.lastIndexOf(' ')));
    oao.close();
    EXPECT_EQ(OALoadField(cbase.constData(), &set), 1);
    OAFreeSet(&set);
}

// The other way: layout, grid and data the library writes read in the
// program with the library's nodes, scales and points.
TEST(EstimatorCompat, TheLibrarysFilesReadInTheProgram)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("library"));
    const QByteArray cbase = QFile::encodeName(base);
    OASet set{};
    ASSERT_EQ(OAAllocSet(&set, 0.2f, 0.15f, 4, 5), 1);
    ASSERT_EQ(set.nx, 4);
    ASSERT_EQ(set.ny, 3);
    const float xg[4] = {-30, -25, -15, 10}, xs[4] = {2, 3, 4.5f, 6}, yg[3] = {40, 50, 60}, ys[3] = {1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        set.xGrid[i] = xg[i];
        set.xScale[i] = xs[i];
    }
    for (int j = 0; j < 3; ++j) {
        set.yGrid[j] = yg[j];
        set.yScale[j] = ys[j];
    }
    for (int k = 0; k < 5; ++k) {
        set.x[k] = -28.5f + 7 * k;
        set.y[k] = 41.25f + 4 * k;
        set.value[k] = k == 2 ? xmiss : 12.5f + k;
        set.error[k] = 0.1f * (k + 1);
        set.valid[k] = k != 2;
    }
    set.nData = 5;
    std::strcpy(set.title, "Oxygen [umol/kg]");
    std::strcpy(set.xtitle, "Longitude");
    std::strcpy(set.ytitle, "Latitude");
    set.xmin = -30;
    set.xmax = 10;
    set.ymin = 40;
    set.ymax = 60;
    set.xslen = 15;
    set.xof = 2.5f;
    set.yslen = 10;
    set.yof = 3;
    ASSERT_EQ(OAWriteLayout(cbase.constData(), &set), 0);
    ASSERT_EQ(OAWriteGrid(cbase.constData(), &set), 0);
    ASSERT_EQ(OAWriteData(cbase.constData(), &set, 1), 0);
    OAFreeSet(&set);

    REstimator est;
    ASSERT_EQ(est.readOalFile(base), 0);
    EXPECT_EQ(est.title, QStringLiteral("Oxygen [umol/kg]"));
    EXPECT_EQ(est.yTitle, QStringLiteral("Latitude"));
    EXPECT_DOUBLE_EQ(est.xMin, -30);
    EXPECT_DOUBLE_EQ(est.yMax, 60);
    ASSERT_EQ(est.readOagFile(base), 0);
    ASSERT_EQ(est.nx, 4);
    ASSERT_EQ(est.ny, 3);
    EXPECT_TRUE(est.adaptiveGrid); // scales of its own: the nodes as read
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(est.xNodes[i], xg[i], 1e-5) << i;
        EXPECT_NEAR(est.xScales[i], xs[i], 1e-5) << i;
    }
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(est.yNodes[j], yg[j], 1e-5) << j;
    ASSERT_EQ(est.readOaiFile(base), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(est.x[k], -28.5 + 7 * k, 1e-5) << k;
        EXPECT_NEAR(est.y[k], 41.25 + 4 * k, 1e-5) << k;
        if (k == 2)
            EXPECT_EQ(est.value[k], HUX::MissingValue);
        else
            EXPECT_NEAR(est.value[k], 12.5 + k, 1e-5) << k;
    }
}

namespace {

// Associates every data variable of the reader's target set with the import
// variable of the same label, as the automatic association does.
class Reader : public RSpreadSheetFileReader
{
public:
    explicit Reader(const QString &path) : RSpreadSheetFileReader(nullptr, path, QString(), 0.1, 1.0) {}
    void associateOwnVariables()
    {
        HUXVariableSet *set = targetVariableSet();
        for (int d = 0; d < set->variableCount(); ++d) {
            RImportVariable *iv = importVariableByLabel(set->variable(d)->label());
            if (iv)
                m_dataAssociations.insert(d, new RVarAssociation(iv, 0, 1.0, 0.0, RDateTime(), QString()));
        }
    }
    int variable(const char *label)
    {
        HUXVariableSet *set = targetVariableSet();
        for (int d = 0; d < set->variableCount(); ++d)
            if (set->variable(d)->label() == QLatin1String(label))
                return d;
        return -1;
    }
};

struct Station
{
    RImportStation::HeaderFields header;
    QVector<QVector<double>> values;
};

} // namespace

// The field of a 3 x 2 x 3 grid, one node without data near: six stations
// of three samples, the empty estimate and error cells missing.
TEST(EstimatorCompat, FieldSpreadsheetImportsWithEmptyCellsMissing)
{
    D3Set set;
    std::memset(&set, 0, sizeof set);
    ASSERT_EQ(D3AllocSet(&set, 3, 2, 3, 0), 1);
    const float xg[3] = {-20, -10, 5}, yg[2] = {40, 42.5f}, zg[3] = {0, 100, 250};
    std::memcpy(set.xAxis.grid, xg, sizeof xg);
    std::memcpy(set.yAxis.grid, yg, sizeof yg);
    std::memcpy(set.zAxis.grid, zg, sizeof zg);
    const int cells = 18, empty = 7; // node (1, 0, 1)
    for (int c = 0; c < cells; ++c) {
        set.estimate[c] = c == empty ? 0 : 10.25f + c;
        set.relativeError[c] = c == empty ? 1e10f : 0.125f * (c % 4);
    }
    std::strcpy(set.title, "Temperature [deg C]");
    std::strcpy(set.ztitle, "Depth [m]");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("field.txt"));
    D3WriteFieldHUX(QFile::encodeName(path).constData(), "M123", "06/01/2024", &set);
    D3FreeSet(&set);

    Reader r(path);
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << log.lines().join('\n').toStdString();
    r.associateOwnVariables();
    const int temp = r.variable("Temperature"), error = r.variable("Error Temperature");
    ASSERT_GE(temp, 0) << log.lines().join('\n').toStdString();
    ASSERT_GE(error, 0);

    HUXVariableSet *vars = r.targetVariableSet();
    RImportStation st(vars);
    QList<int> all;
    for (int i = 0; i < vars->variableCount(); ++i)
        all << i;
    st.clear(all);
    QList<Station> stations;
    ASSERT_TRUE(r.startReading());
    for (int guard = 0; !r.atEnd() && guard < 100; ++guard) {
        if (r.readNextStation(&st, &log) <= 0)
            continue;
        Station s;
        s.header = st.header();
        for (int i = 0; i < vars->variableCount(); ++i)
            s.values << st.column(i).values;
        stations << s;
    }
    r.close(&log);
    ASSERT_EQ(stations.size(), 6) << log.lines().join('\n').toStdString();
    for (int s = 0; s < 6; ++s) {
        const int ix = s % 3, iy = s / 3;
        const Station &station = stations.at(s);
        EXPECT_EQ(station.header.cruise, "M123");
        EXPECT_EQ(station.header.year, 2024.0);
        EXPECT_EQ(station.header.month, 6.0);
        EXPECT_NEAR(std::fmod(station.header.longitude + 360.0, 360.0), std::fmod(xg[ix] + 360.0, 360.0), 1e-4);
        EXPECT_NEAR(station.header.latitude, yg[iy], 1e-4);
        ASSERT_EQ(station.values.at(temp).size(), 3) << s;
        for (int iz = 0; iz < 3; ++iz) {
            const int c = (iz * 2 + iy) * 3 + ix;
            if (c == empty) {
                EXPECT_EQ(station.values.at(temp).at(iz), HUX::MissingValue);
                EXPECT_EQ(station.values.at(error).at(iz), HUX::MissingValue);
            } else {
                EXPECT_NEAR(station.values.at(temp).at(iz), 10.25 + c, 1e-5) << s << " " << iz;
                EXPECT_NEAR(station.values.at(error).at(iz), 0.125 * (c % 4), 1e-6) << s << " " << iz;
            }
        }
    }
}

} // namespace estimatorcompat_test
