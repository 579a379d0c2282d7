// Bin averaging of CNV casts through quiet import runs: the bins are whole
// multiples of the bin size in dbar, whatever unit the primary column has
// (psi, metres or feet of depth through TEOS-10's p_from_z), and every
// column's bin values are the means of its values in the bin as the file
// holds them. The expected bins and means come from numpy and gsw, computed
// from the same texts with numpy's digitize over the bin edges.

#include "cnvfixture.h"

#include <cmath>

namespace binaveraging_test {

using namespace importrun;

namespace {

struct BinCase
{
    const char *name;
    const char *code;
    const char *description;
    double from, to, step; // primary values as the file writes them
    double binSize;
    double latitude;
    // python expression of the pressures in dbar from the primary array x
    const char *toDbar;
    int bins; // expected count; 0: whatever python finds
};

const BinCase binCases[] = {
    // 14.5 psi is 9.997 dbar, 1450 psi 999.74 dbar (1 psi = 6894.757 Pa).
    {"PsiInDbarBins", "prdE", "Pressure, Strain Gauge [psi]", 14.5, 1450.0, 0.7, 10.0, 30.0, "x * 0.6894757", 100},
    {"Dbar", "prDM", "Pressure, Digiquartz [db]", 0.2, 250.7, 0.25, 2.0, 30.0, "x", 126},
    {"SaltWaterDepth", "depSM", "Depth [salt water, m]", 1.0, 800.0, 0.5, 5.0, 60.0,
     "gsw.p_from_z(-x, lat)", 0},
    {"DepthInFeet", "depSF", "Depth [salt water, ft]", 3.0, 2000.0, 1.5, 4.0, -40.0,
     "gsw.p_from_z(-x * 0.3048, lat)", 0},
};

QString latitudeText(double lat)
{
    const double a = std::fabs(lat);
    return QStringLiteral("%1 %2 %3").arg(int(a)).arg((a - int(a)) * 60.0, 0, 'f', 2).arg(lat < 0 ? 'S' : 'N');
}

class BinAveraging : public cnv::SeabirdRunTest, public ::testing::WithParamInterface<BinCase>
{
protected:
    static cnv::File castFile(const BinCase &c)
    {
        std::vector<double> x;
        for (double v = c.from; v <= c.to + 1e-9; v += c.step)
            x.push_back(v);
        cnv::File f;
        f.headerLines << QStringLiteral("* NMEA Latitude = ") + latitudeText(c.latitude)
                      << QStringLiteral("* NMEA Longitude = 020 00.00 W") << QStringLiteral("** Station: B1");
        f.columns = cnv::ctdColumns(QString::fromLatin1(c.code), QString::fromLatin1(c.description));
        f.dataLines = cnv::ctdLines(x);
        // Salinity is bad in a stretch of the cast: its bins there hold no
        // value while the other columns have theirs.
        const int n = f.dataLines.size();
        for (int i = n / 3; i < n / 3 + n / 20; ++i) {
            QStringList fields = f.dataLines[i].simplified().split(QLatin1Char(' '));
            fields[3] = f.badFlag;
            f.dataLines[i] = fields.join(QLatin1Char(' '));
        }
        return f;
    }

    // The bin count, then per column the float32 of each bin's mean, -1e10
    // for a bin without a value.
    static std::vector<double> expected(const BinCase &c, const cnv::File &f, bool *ok)
    {
        QString columns;
        for (int k = 0; k < 4; ++k)
            columns += cnv::pythonTextList(cnv::columnTexts(f.dataLines, k)) + QLatin1Char(',');
        const QString script = QStringLiteral(
                                   "import math, numpy as np, gsw\n"
                                   "bad = '%1'\n"
                                   "cols = [np.array([math.nan if t == bad else float(t) for t in c]) for c in [%2]]\n"
                                   "x = cols[1]\n"
                                   "lat = %3\n"
                                   "B = %4\n"
                                   "p = %5\n"
                                   "h = B / 2\n"
                                   "centres = np.arange(math.ceil((p.min() - h) / B), math.floor((p.max() + h) / B) + 1) * B\n"
                                   "edges = np.append(centres - h, centres[-1] + h)\n"
                                   "j = np.digitize(p, edges) - 1\n"
                                   "print(len(centres))\n"
                                   "for col in cols:\n"
                                   "    for b in range(len(centres)):\n"
                                   "        v = col[(j == b) & ~np.isnan(col)]\n"
                                   "        print(repr(float(np.float32(v.mean()))) if len(v) else -1e10)\n")
                                   .arg(f.badFlag, columns)
                                   .arg(c.latitude, 0, 'g', 17)
                                   .arg(c.binSize, 0, 'g', 17)
                                   .arg(QString::fromLatin1(c.toDbar));
        return testsupport::runPythonNumbers(script, ok);
    }
};

TEST_P(BinAveraging, BinMeansMatchNumpyOverTheBinsInDbar)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy"), QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3 with numpy and gsw is needed";
    const BinCase &c = GetParam();
    const cnv::File f = castFile(c);
    bool ok = false;
    const std::vector<double> want = expected(c, f, &ok);
    ASSERT_TRUE(ok);
    ASSERT_FALSE(want.empty());
    const int bins = int(want[0]);
    if (c.bins > 0) {
        ASSERT_EQ(bins, c.bins);
    }
    ASSERT_EQ(want.size(), size_t(1 + 4 * bins));

    setReaderSettings(true, true, c.binSize);
    const RunResult r = importCnv({write(QStringLiteral("binned.cnv"), f.utf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    const StoredStation &s = r.stored.stations.first();
    ASSERT_EQ(s.samples, bins);
    const HUXVariable primary(QString::fromLatin1(c.description), 2, HUXVariable::BASIC, HUXVariable::FLOAT, 4, 0);
    const QString labels[] = {QStringLiteral("Scan Count"), primary.label(), QStringLiteral("Temperature"),
                              QStringLiteral("Salinity, Practical")};
    int emptySalinityBins = 0;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(labels[k].toStdString());
        const QVector<double> got = s.columns.value(labels[k]).values;
        ASSERT_EQ(got.size(), bins);
        for (int b = 0; b < bins; ++b) {
            const double w = want[size_t(1 + k * bins + b)];
            if (w == HUX::MissingValue) {
                EXPECT_EQ(got[b], HUX::MissingValue) << b;
                emptySalinityBins += k == 3;
            } else {
                EXPECT_FLOAT_EQ(got[b], w) << b;
            }
        }
    }
    EXPECT_GT(emptySalinityBins, 0);
}

INSTANTIATE_TEST_SUITE_P(Units, BinAveraging, ::testing::ValuesIn(binCases),
                         [](const ::testing::TestParamInfo<BinCase> &info) { return std::string(info.param.name); });

class BinChoice : public cnv::SeabirdRunTest
{
protected:
    RunResult run(const std::vector<double> &pressures, double binSize, bool split = true)
    {
        cnv::File f;
        f.headerLines << QStringLiteral("* NMEA Latitude = 10 00.00 N") << QStringLiteral("* NMEA Longitude = 020 00.00 W");
        f.columns = cnv::ctdColumns();
        f.dataLines = cnv::ctdLines(pressures);
        setReaderSettings(split, binSize != 0.0, binSize);
        return importCnv({write(QStringLiteral("choice.cnv"), f.utf8())});
    }
};

TEST_F(BinChoice, BinsFinerThanTheSampleSpacingAreNotApplied)
{
    std::vector<double> p;
    for (int i = 0; i < 50; ++i)
        p.push_back(2.0 * i + 1.0);
    const RunResult r = run(p, 1.0);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    EXPECT_EQ(r.stored.stations[0].samples, 50);
}

TEST_F(BinChoice, TheDownCastAndTheUpCastAreBinnedApart)
{
    // 1 .. 100 dbar and back in steps of 0.25 dbar, 1 dbar bins.
    std::vector<double> p;
    for (int i = 0; i <= 396; ++i)
        p.push_back(1.0 + 0.25 * i);
    for (int i = 395; i >= 0; --i)
        p.push_back(1.0 + 0.25 * i);
    const RunResult r = run(p, 1.0);
    ASSERT_EQ(r.stored.stations.size(), 2) << logText(r);
    for (const StoredStation &s : r.stored.stations) {
        ASSERT_EQ(s.samples, 100);
        const QVector<double> bins = s.columns.value(QStringLiteral("Pressure, Digiquartz")).values;
        // Centred on 1 .. 100 dbar, each from h below to h above its centre
        // (the upper edge left out): bin 1 holds 1 and 1.25, bin 51 holds
        // 50.5 to 51.25, bin 100 holds 99.5 to 100 on the way down; the
        // deepest scan (100) is the down-cast's, so the up-cast's last bin
        // holds 99.75 and 99.5.
        EXPECT_FLOAT_EQ(bins.first(), 1.125);
        EXPECT_FLOAT_EQ(bins[50], 50.875);
        const bool down = s.meta.value(QStringLiteral("Cast Type")) == QLatin1String("down-cast");
        EXPECT_FLOAT_EQ(bins.last(), down ? 99.75 : 99.625);
    }
    EXPECT_EQ(r.stored.stations[0].meta.value(QStringLiteral("Cast Type")), QStringLiteral("down-cast"));
    EXPECT_EQ(r.stored.stations[1].meta.value(QStringLiteral("Cast Type")), QStringLiteral("up-cast"));
}

// Bin sizes from the settings that are no usable width leave the cast
// unbinned rather than making a bin count no int holds.
TEST_F(BinChoice, AbsurdBinSizesLeaveTheCastUnbinned)
{
    std::vector<double> p;
    for (int i = 0; i < 400; ++i)
        p.push_back(1.0 + 0.25 * i);
    for (double size : {-5.0, 1e-300, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(size);
        const RunResult r = run(p, size);
        ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
        EXPECT_EQ(r.stored.stations[0].samples, 400);
    }
    // A bin wider than the cast is one bin.
    const RunResult r = run(p, 1e300);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    EXPECT_EQ(r.stored.stations[0].samples, 1);
}

} // namespace

} // namespace binaveraging_test
