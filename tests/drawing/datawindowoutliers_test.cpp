// The field-outlier scan of a data window: a smooth temperature field with
// three planted spikes (exportcollection.h) gives a listing of exactly those
// three samples with their stations, values and quality flags; what the
// scan leaves in the window with the outlier filter off and on; a field
// without spikes, a listing that cannot be written and a cancel.

#include "datawindowfixture.h"
#include "exportcollection.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "risostationlist.h"
#include "rprogress.h"
#include "rstation.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

namespace datawindowoutliers_test {

namespace {

using namespace exporttest;
typedef RDataWindow DW;

constexpr int Stations = 12;
constexpr int Samples = 16;
// Spikes far beyond the spread of the smooth field around them.
const std::vector<Spike> PlantedSpikes = {{3, 5, 30.0}, {8, 10, -30.0}, {10, 2, 30.0}};

class StationVector : public RIsoStationList
{
public:
    QVector<int> stations;
    int stationCount() const override { return stations.size(); }
    int stationAt(int position) const override { return stations.value(position, -1); }
};

class ScanView : public TestDataWindowView
{
public:
    ScanView() { stations = &listed; }
    StationVector listed;
};

// (collection station + 1, list position + 1, sample + 1) of a listing line.
typedef std::tuple<int, int, int> Entry;

class DataWindowOutlierTest : public testing::Test
{
protected:
    void open(const std::vector<Spike> &spikes)
    {
        const QString path = dir.filePath(QStringLiteral("Scan.hux"));
        ASSERT_TRUE(makeCollection(path, Stations, Samples, spikes));
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        canvas = std::make_unique<RWindow>(nullptr, &device);
        view.canvas = canvas.get();
        // The map lists the stations in reverse, so that a station's place
        // in the list differs from its index in the collection.
        for (int i = Stations - 1; i >= 0; --i)
            view.listed.stations.append(i);
    }
    std::unique_ptr<DW> window(RProgress *progress = nullptr)
    {
        auto w = std::make_unique<DW>(&view, collection.get(), progress, &device, DW::SCATTER,
                                      10.0, 2.0, 8.0, 3.0, Salinity, false, Depth, true,
                                      Temperature, false);
        EXPECT_TRUE(w->setAxisRanges(33.95, 35.15, 155.0, -5.0, 0, 0));
        w->setPlotMode(DW::WeightedGridding);
        w->updateLayers(nullptr, nullptr);
        EXPECT_EQ(w->estimator.count, Stations * Samples);
        return w;
    }
    int inUse(const DW &w) const
    {
        int n = 0;
        for (int i = 0; i < w.estimator.count; ++i)
            n += w.estimator.use[i] != 0;
        return n;
    }
    QStringList listing(const QString &file) const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RWindow> canvas;
    ScanView view;
};

TEST_F(DataWindowOutlierTest, ListsExactlyThePlantedSpikes)
{
    open(PlantedSpikes);
    auto w = window();
    const QString file = dir.filePath(QStringLiteral("outliers.txt"));
    int count = -1;
    EXPECT_EQ(w->scanFieldOutliers(&view.listed, file, &count), HUX::NoErr)
        << HUX::lastErrorText().toStdString();
    EXPECT_EQ(count, 3);

    const QStringList lines = listing(file);
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    HUXVariable *t = collection->variable(Temperature);
    EXPECT_EQ(lines[0], QStringLiteral("Field-Outlier-Scan:\tvarID=%1\t%2")
                            .arg(t->id() + 1)
                            .arg(t->displayLabel(true, false)));
    RStation station(collection.get(), 100);
    EXPECT_EQ(lines[1], QStringLiteral("statID\tvalID\tsmplID\tValue\tQF\t")
                            + station.labelHeader(true, true));

    std::set<Entry> got, want;
    for (int k = 2; k < lines.size(); ++k) {
        const QStringList f = lines[k].split('\t');
        ASSERT_EQ(f.size(), 6) << lines[k].toStdString();
        const int id = f[0].toInt() - 1, sample = f[2].toInt() - 1;
        got.emplace(f[0].toInt(), f[1].toInt(), f[2].toInt());
        ASSERT_EQ(station.readData(id), HUX::NoErr);
        EXPECT_EQ(f[3], QString::asprintf("%g", station.value(t, sample)));
        EXPECT_EQ(f[4], QStringLiteral("4"));
        EXPECT_EQ(f[5], station.label(true, true));
    }
    for (const Spike &s : PlantedSpikes)
        want.emplace(s.station + 1, Stations - s.station, s.sample + 1);
    EXPECT_EQ(got, want);

    // With the outlier filter off the scan only looks: every value is in
    // use again and the field is gridded anew at the next drawing.
    EXPECT_EQ(inUse(*w), w->estimator.count);
    EXPECT_FALSE(w->estimator.gridValid);
    EXPECT_TRUE(w->needsLayer(3));
}

TEST_F(DataWindowOutlierTest, WithTheFilterOnTheSpikesStayDeselected)
{
    open(PlantedSpikes);
    auto w = window();
    w->setOutlierFilter(true, 3.0, 1.5, 1.5);
    w->updateLayers(nullptr, nullptr);
    const QString file = dir.filePath(QStringLiteral("on.txt"));
    int count = -1;
    // The filter's own rejections are found again and listed.
    EXPECT_EQ(w->scanFieldOutliers(&view.listed, file, &count), HUX::NoErr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(listing(file).size(), 5);
    EXPECT_EQ(inUse(*w), w->estimator.count - 3);
    for (int i = 0; i < w->estimator.count; ++i) {
        if (w->estimator.use[i])
            continue;
        const int station = view.listed.stationAt(w->buffers.stationIdOfPoint(i));
        const int sample = w->buffers.sampleIndex[i];
        bool planted = false;
        for (const Spike &s : PlantedSpikes)
            planted = planted || (s.station == station && s.sample == sample);
        EXPECT_TRUE(planted) << station << " " << sample;
    }
}

TEST_F(DataWindowOutlierTest, ASmoothFieldWritesNoListing)
{
    open({});
    auto w = window();
    const QString file = dir.filePath(QStringLiteral("none.txt"));
    int count = -1;
    EXPECT_EQ(w->scanFieldOutliers(&view.listed, file, &count), HUX::NoErr);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(inUse(*w), w->estimator.count);
}

TEST_F(DataWindowOutlierTest, AListingThatCannotBeOpenedIsAnErrorAndRestoresTheValues)
{
    open(PlantedSpikes);
    const QString cases[] = {QString(), dir.filePath(QStringLiteral("no/such/folder/x.txt")),
                             dir.path()};
    for (const QString &file : cases) {
        SCOPED_TRACE(file.toStdString());
        auto w = window();
        int count = -1;
        HUX::clearLastError();
        EXPECT_EQ(w->scanFieldOutliers(&view.listed, file, &count), HUX::FileOpenErr);
        // The number rejected.
        EXPECT_EQ(count, 3);
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
        EXPECT_EQ(inUse(*w), w->estimator.count);
        EXPECT_FALSE(w->estimator.gridValid);
    }
}

TEST_F(DataWindowOutlierTest, ACancelIsReported)
{
    open(PlantedSpikes);
    RProgress progress([](double, int, int, bool check) { return check; });
    auto w = window();
    w->progress = &progress;
    int count = -1;
    EXPECT_EQ(w->scanFieldOutliers(&view.listed, dir.filePath(QStringLiteral("c.txt")), &count),
              HUX::UserAbort);
    EXPECT_EQ(progress.depth(), 0);
}

} // namespace

} // namespace datawindowoutliers_test
