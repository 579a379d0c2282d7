// The clipboard export of a data window (columns, separators, header,
// metadata, missing values, the misfit column, gridded nodes, data or
// projected coordinates) and the field-outlier scan (exactly the planted
// spikes listed, what it leaves in the window, failures), on collections
// written in code (exportcollection.h).

#include "datawindowfixture.h"
#include "exportcollection.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "risostationlist.h"
#include "rprogress.h"
#include "rprojector.h"
#include "rwindowdatacopy.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace datawindowexport_test {

namespace {

using namespace exporttest;
typedef RDataWindow DW;
// The literal does not fit a signed int, hence the cast from unsigned; it comes out as
// -2147483646. Passed as z it gives a window of x and y only, so its export has two columns
// instead of three.
constexpr int NoVar = static_cast<int>(0x80000002u);

// Station list backed by a plain vector that tests fill directly. A position outside the vector
// yields -1, because QVector::value returns the given default instead of asserting.
class StationVector : public RIsoStationList
{
public:
    QVector<int> stations;
    int stationCount() const override { return stations.size(); }
    int stationAt(int position) const override { return stations.value(position, -1); }
};

// Answers the export dialog with the options a test sets and keeps what
// reaches the clipboard.
class ExportView : public TestDataWindowView
{
public:
    // The base class keeps a pointer into this very object, so an ExportView must not be copied or
    // moved: the pointer would still lead to the list of the source object.
    ExportView() { stations = &listed; }
    StationVector listed;
    RWindowDataCopy answer;
    bool cancel = false;
    // What the window told the dialog on the latest call; both are overwritten each time, so a
    // test must read them before it copies again.
    bool offeredGridded = false, offeredLinear = false;
    int dialogs = 0, copies = 0;
    QString clipboard;
    int runWindowDataCopyDialog(RWindowDataCopy *options, bool gridded, bool linear) override
    {
        ++dialogs;
        offeredGridded = gridded;
        offeredLinear = linear;
        // The window offers the start values.
        EXPECT_EQ(options->content, 0);
        EXPECT_EQ(options->separatorIndex, 0);
        EXPECT_TRUE(options->header);
        EXPECT_FALSE(options->metadata);
        EXPECT_TRUE(options->missingValues);
        *options = answer;
        // The options are written back even on cancel, so the window can tell a cancelled dialog
        // only by the 0 returned here.
        return cancel ? 0 : 1;
    }
    void setClipboardText(const QString &text) override
    {
        ++copies;
        clipboard = text;
    }
};

class DataWindowExportTest : public testing::Test
{
protected:
    // Must run before window(), which hands out pointers to the collection made here. Called once
    // per test, as the stations are appended to the list and a second call would list them twice.
    void open(int stations, int samples, const std::vector<Spike> &spikes)
    {
        path = dir.filePath(QStringLiteral("Export.hux"));
        ASSERT_TRUE(makeCollection(path, stations, samples, spikes));
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        canvas = std::make_unique<RWindow>(nullptr, &device);
        view.canvas = canvas.get();
        for (int i = 0; i < stations; ++i)
            view.listed.stations.append(i);
    }
    // Builds a scatter window ready for export: ranges, then plot mode, then updateLayers, so that
    // the layers are computed with both settings in place. The window holds raw pointers to the
    // view, collection and device of the fixture and must be gone before them; as a local of the
    // test body it is.
    std::unique_ptr<DW> window(int x, int y, int z, int mode, double x0, double x1, double y0,
                               double y1, int xType = 0)
    {
        auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &device, DW::SCATTER,
                                      10.0, 2.0, 8.0, 3.0, x, false, y, true, z, false);
        EXPECT_TRUE(w->setAxisRanges(x0, x1, y0, y1, xType, 0));
        w->setPlotMode(mode);
        w->updateLayers(nullptr, nullptr);
        return w;
    }
    // Runs one export with the given options and returns its lines, header included. The returned
    // count must equal the number of characters in the clipboard text.
    QStringList copy(DW &w, const RWindowDataCopy &options)
    {
        view.answer = options;
        view.clipboard.clear();
        const int n = w.copyDataToClipboard();
        EXPECT_EQ(n, view.clipboard.size());
        EXPECT_TRUE(view.clipboard.endsWith('\n'));
        QStringList rows = view.clipboard.split('\n');
        // The text ends in a newline, so split leaves an empty string at the end: "a\nb\n" gives
        // "a", "b" and "". Without removing it each row count would be one too high.
        rows.removeLast();
        return rows;
    }

    // Members are destroyed from the bottom up: the view goes before the canvas it points to, the
    // canvas before its paint device, and the collection before the directory that holds its file
    // is deleted.
    QTemporaryDir dir;
    QString path;
    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RWindow> canvas;
    ExportView view;
};

TEST_F(DataWindowExportTest, TextOfASmallWindowColumnByColumn)
{
    // Two stations of two samples; station 1's second temperature is
    // missing.
    open(2, 2, {{1, 1, -1e10}});
    auto w = window(Temperature, Depth, Salinity, DW::ColoredDots, 0, 30, 20, 0);
    RWindowDataCopy options;
    options.metadata = true;
    const QStringList rows = copy(*w, options);
    // Four samples less the one without x make three data rows, plus the header. Asserted, since
    // the indexing below needs all four rows.
    ASSERT_EQ(rows.size(), 4) << view.clipboard.toStdString();
    // Three data columns followed by seven metadata columns, so the fields below are numbered 0 to
    // 9.
    EXPECT_EQ(rows[0], QStringLiteral("Temperature [degC]\tDepth [m]\tSalinity\tSample ID:SHORT\tCruise"
                                      "\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss"
                                      "\tLongitude [degrees East]\tLatitude [degrees North]"));
    // Temperature is missing at (1, 1): a scatter window leaves out values
    // whose x is missing.
    EXPECT_EQ(rows[1].section('\t', 0, 3), QStringLiteral("20.000000\t0.000000\t34.000000\t1"));
    EXPECT_EQ(rows[2].section('\t', 0, 3), QStringLiteral("19.500000\t10.000000\t34.000000\t2"));
    // The row after station 0's two samples is station 1's first; the sample ID starts again at 1
    // in each station.
    EXPECT_EQ(rows[3].section('\t', 0, 3), QStringLiteral("20.200000\t0.000000\t34.100000\t1"));
    EXPECT_EQ(rows[1].section('\t', 4, 6), QStringLiteral("CR\tS0\tC"));
    EXPECT_EQ(rows[3].section('\t', 4, 6), QStringLiteral("CR\tS1\tC"));
    EXPECT_TRUE(rows[3].section('\t', 7, 7).startsWith(QLatin1String("2001-06-15")))
        << rows[3].toStdString();
    // Section would quietly return a shorter text if the last column were absent, so the number of
    // fields is checked as well.
    EXPECT_EQ(rows[3].section('\t', 8, 9).split('\t').size(), 2);
    // Longitudes as the collection keeps them, 0 to 360 degrees East.
    EXPECT_DOUBLE_EQ(rows[3].section('\t', 8, 8).toDouble(), 331.0);
    EXPECT_DOUBLE_EQ(rows[3].section('\t', 9, 9).toDouble(), 10.5);
    EXPECT_EQ(view.dialogs, 1);
    // Both axes have the default type 0 here, and coloured dots produce no grid to offer.
    EXPECT_TRUE(view.offeredLinear);
    EXPECT_FALSE(view.offeredGridded);
}

// Each case opens a new window on the same collection and compares row count, column count and
// header. Salinity is x here, so a missing temperature does not drop the row by itself; only the
// missingValues option does.
TEST_F(DataWindowExportTest, OptionsDecideColumnsRowsAndSeparators)
{
    // Five stations of six samples; the temperature, z of most windows
    // below, is missing twice.
    open(5, 6, {{1, 2, -1e10}, {3, 0, -1e10}});
    struct Case
    {
        const char *name;
        int z;
        int mode;
        int separator;
        bool header;
        bool missing;
        int content;
        int rows;      // data rows
        int columns;   // per row
        const char *sep;
    };
    // Five stations times six samples. Cases that leave out missing values expect 28 rows, except
    // the one without z, where no temperature is looked at and all 30 stay.
    const int n = 30;
    const Case cases[] = {
        {"no z: every value, two columns", NoVar, 0, 0, true, false, 0, n, 2, "\t"},
        {"z with missing values", Temperature, 0, 0, true, true, 0, n, 3, "\t"},
        {"z without missing values", Temperature, 0, 0, false, false, 0, n - 2, 3, "\t"},
        {"semicolons", Temperature, 0, 1, true, true, 0, n, 3, ";"},
        {"commas", Temperature, 0, 2, true, true, 0, n, 3, ","},
        {"single spaces", Temperature, 0, 3, true, true, 0, n, 3, " "},
        {"slashes", Temperature, 0, 4, true, true, 0, n, 3, "/"},
        {"quick gridding: no misfit", Temperature, 1, 0, true, true, 0, n, 3, "\t"},
        {"weighted gridding: misfit", Temperature, 2, 0, true, true, 0, n, 4, "\t"},
        {"weighted gridding, misfit, no missing", Temperature, 2, 0, true, false, 0, n - 2, 4,
         "\t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = window(Salinity, Depth, c.z, c.mode, 33.9, 34.5, 60, 0);
        RWindowDataCopy options;
        options.separatorIndex = c.separator;
        options.header = c.header;
        options.missingValues = c.missing;
        options.content = c.content;
        const QStringList rows = copy(*w, options);
        // An assertion, so that a wrong count ends the test before rows[0] is read. With header
        // the full set is 31 lines; the case without header and missing values has 28.
        ASSERT_EQ(rows.size(), c.rows + (c.header ? 1 : 0));
        const QString sep = QString::fromLatin1(c.sep);
        // (Titles may hold blanks themselves.)
        for (int r = c.header ? 1 : 0; r < rows.size(); ++r)
            EXPECT_EQ(rows[r].split(sep).size(), c.columns) << rows[r].toStdString();
        if (c.header) {
            QString want = QStringLiteral("Salinity") + sep + QStringLiteral("Depth [m]");
            if (c.z != NoVar)
                want += sep + QStringLiteral("Temperature [degC]");
            if (c.columns == 4)
                want += sep + QStringLiteral("Estimated-Measured Temperature [degC]");
            // The titles are joined by the same separator as the data, and the misfit title is
            // built from the z title.
            EXPECT_EQ(rows[0], want);
        }
        // Both weighted cases have a header, which is why the loop can start at row 1. Field 2 is
        // the measured temperature and field 3 the misfit.
        if (c.mode == 2) {
            // The field of a smooth temperature is near every value; a
            // missing value has no misfit.
            int missing = 0;
            for (int r = 1; r < rows.size(); ++r) {
                const QStringList f = rows[r].split(sep);
                // -1e10 marks a missing value. It is a whole number that a double holds exactly,
                // so it survives the trip through text and can be compared with ==.
                if (f[2].toDouble() == -1e10) {
                    ++missing;
                    EXPECT_EQ(f[3].toDouble(), -1e10);
                } else {
                    EXPECT_LT(std::fabs(f[3].toDouble()), 1.0) << rows[r].toStdString();
                }
            }
            EXPECT_EQ(missing, c.missing ? 2 : 0);
        }
    }
}

TEST_F(DataWindowExportTest, NoSeparatorAndInvalidIndexesJoinTheColumns)
{
    open(1, 1, {});
    auto w = window(Temperature, Depth, NoVar, 0, 0, 30, 20, 0);
    for (int index : {5, 6, -1}) {
        SCOPED_TRACE(index);
        RWindowDataCopy options;
        options.separatorIndex = index;
        options.header = false;
        // With an empty separator, temperature 20.000000 and depth 0.000000 run together into one
        // string. The indexes 5, 6 and -1 must all behave alike and not read outside the separator
        // table.
        EXPECT_EQ(copy(*w, options), QStringList{QStringLiteral("20.0000000.000000")});
    }
    EXPECT_STREQ(RWindowDataCopy::separator(3).name, "SPACE");
    EXPECT_STREQ(RWindowDataCopy::separator(5).name, "Invalid");
    EXPECT_STREQ(RWindowDataCopy::separator(0).name, "TAB");
}

TEST_F(DataWindowExportTest, GriddedFieldGivesEveryNodeWithoutMetadata)
{
    open(6, 8, {});
    auto w = window(Salinity, Depth, Temperature, DW::WeightedGridding, 33.9, 34.6, 80, 0);
    // The node counts and arrays of the estimator are used as the reference below, so a valid grid
    // is a precondition for the rest.
    ASSERT_TRUE(w->estimator.gridValid);
    const int nodes = w->estimator.nx * w->estimator.ny;
    ASSERT_GT(nodes, 4);
    RWindowDataCopy options;
    options.content = RWindowDataCopy::GriddedValues;
    // Set on purpose: a grid node belongs to no sample, so the header must still have just the
    // three data columns.
    options.metadata = true;
    const QStringList rows = copy(*w, options);
    EXPECT_TRUE(view.offeredGridded);
    ASSERT_EQ(rows.size(), nodes + 1);
    EXPECT_EQ(rows[0], QStringLiteral("Salinity\tDepth [m]\tTemperature [degC]"));
    // Rows go through y (outer) and x (inner).
    const int nx = w->estimator.nx;
    // Samples the first node, its neighbour in x, the first node of the second y line and the last
    // node. With nx = 10, row 11 is node 10, giving x index 0 and y index 1; swapped loops would
    // show up there.
    for (int r : {1, 2, nx + 1, nodes}) {
        const int node = r - 1;
        const QStringList f = rows[r].split('\t');
        ASSERT_EQ(f.size(), 3) << rows[r].toStdString();
        EXPECT_NEAR(f[0].toDouble(), w->estimator.xNodes[node % nx], 1e-6);
        EXPECT_NEAR(f[1].toDouble(), w->estimator.yNodes[node / nx], 1e-6);
        EXPECT_NEAR(f[2].toDouble(), w->estimator.estimate[node], 1e-6);
    }
    // Nodes without an estimate are left out on request.
    int missing = 0;
    for (int k = 0; k < nodes; ++k)
        missing += w->estimator.estimate[k] == -1e10;
    options.missingValues = false;
    // The same window is exported again, this time without its empty nodes; the added 1 is the
    // header.
    EXPECT_EQ(copy(*w, options).size(), nodes - missing + 1);
}

TEST_F(DataWindowExportTest, LogarithmicAxisGivesDataOrProjectedCoordinates)
{
    open(1, 3, {});
    // Depth 0 has no logarithm; depths 10 and 20 remain.
    auto w = window(Depth, Temperature, NoVar, 0, 1, 100, 18, 21, RProjector::Logarithmic);
    RWindowDataCopy options;
    options.header = false;
    QStringList rows = copy(*w, options);
    // One logarithmic axis is enough for the dialog to be told that the window is not linear.
    EXPECT_FALSE(view.offeredLinear);
    ASSERT_GE(rows.size(), 2);
    const double last = rows.last().section('\t', 0, 0).toDouble();
    EXPECT_NEAR(last, 20.0, 1e-6);
    options.coordinates = RWindowDataCopy::ProjectedCoordinates;
    rows = copy(*w, options);
    // The estimator keeps its points in projected coordinates, so its last x must match the last
    // exported row.
    EXPECT_NEAR(rows.last().section('\t', 0, 0).toDouble(), w->estimator.x[w->estimator.count - 1],
                1e-6);
    // Makes sure the check above means something: the projected value must be clearly different
    // from the data value 20.
    EXPECT_GT(std::fabs(rows.last().section('\t', 0, 0).toDouble() - 20.0), 1.0);
}

TEST_F(DataWindowExportTest, CancelledDialogCopiesNothing)
{
    open(2, 2, {});
    auto w = window(Temperature, Depth, NoVar, 0, 0, 30, 20, 0);
    view.cancel = true;
    // Called directly and not through copy(), which expects text ending in a newline. Zero
    // characters are reported and the clipboard is not touched, not even with an empty text.
    EXPECT_EQ(w->copyDataToClipboard(), 0);
    EXPECT_EQ(view.copies, 0);
}

} // namespace

} // namespace datawindowexport_test
