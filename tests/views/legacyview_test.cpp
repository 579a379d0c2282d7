// Legacy binary view files: the views written by
// tests/data/views/legacy/make_legacy_views.py (python's struct module, one
// file per map layout and byte order) open into the expected view and save
// as one view document for both byte orders; files cut at any block edge
// or holding counts beyond the format's capacities are refused with the
// block and offset in the run log and give the default view; names of
// section and palette files stay in their folders.

#include "viewtemplateshost.h"

#include "allkinds.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "rannotationex.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdrvdvariable.h"
#include "rmacro.h"
#include "rpatch.h"
#include "rgeographicmap.h"
#include "rlegacyview.h"
#include "rlegend.h"
#include "rmaplayergroup.h"
#include "rmapwindow.h"
#include "rpath.h"
#include "rpicklist.h"
#include "rstationfilter.h"
#include "rsymbol.h"
#include "runitarrow.h"
#include "rview.h"
#include "rviewdoc.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace legacyview_test {

using namespace viewstemplatetest;

namespace {

constexpr int DataVariables = 60;
constexpr int Stations = 4;
const char *const Python = "/usr/bin/python3";

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LegacyViewTest : public ViewLoadingFixture
{
protected:
    void SetUp() override
    {
        ViewLoadingFixture::SetUp();
        if (!QFileInfo::exists(QLatin1String(Python)))
            GTEST_SKIP() << "Debian's /usr/bin/python3 is not installed";
        collection = makeLayoutCollection(DataVariables, Stations, HUXCollection::Profiles,
                                          QStringLiteral("Legacy"));
        ASSERT_TRUE(collection);
        ASSERT_TRUE(QDir().mkpath(collection->viewsDir()));
        folder = dir.filePath(QStringLiteral("cfg/"));
        ASSERT_NO_FATAL_FAILURE(runLegacyViewScript(QLatin1String(Python), "make_legacy_views.py", folder));
    }

    // The view loaded from the file as the collection manager loads one.
    std::unique_ptr<RView> load(const QString &path)
    {
        host.log.clear();
        auto view = std::make_unique<RView>(&host, collection.get());
        EXPECT_TRUE(RViewDoc::loadView(view.get(), path, true)) << qPrintable(path);
        return view;
    }

    QList<qint64> edges(const QString &name) const
    {
        QList<qint64> list;
        for (const QByteArray &line : readBytes(folder + name + QStringLiteral(".edges")).split('\n'))
            if (!line.isEmpty())
                list << line.toLongLong();
        return list;
    }

    // The run log of a refused file: the reason, then the fall-back.
    void expectRefused(const QString &path, const QString &reason)
    {
        ASSERT_EQ(host.log.size(), 4) << qPrintable(host.log.join(QLatin1Char('\n')));
        EXPECT_TRUE(host.log[0].startsWith(QStringLiteral("FAILURE\tlegacy view ") + path))
            << qPrintable(host.log[0]);
        EXPECT_TRUE(host.log[0].contains(reason))
            << qPrintable(host.log[0]) << " lacks " << qPrintable(reason);
        EXPECT_EQ(host.log[1], QStringLiteral("FAILURE\tLoading view ") + path);
        EXPECT_EQ(host.log[2], QStringLiteral("SUCCESS\tLoading view Default view"));
    }

    std::unique_ptr<RCollection> collection;
    QString folder;
};

struct Placement
{
    double width, x, height, y;
};

Placement placementOf(const RWindow *w)
{
    Placement p{};
    w->getNominalPlacement(&p.width, &p.x, &p.height, &p.y);
    return p;
}

struct AxisCase
{
    int id;
    bool reversed;
};

struct LayoutCase
{
    const char *name;
    int mode;
    Placement map;
    int windows;
    AxisCase x, y;
    int picks;
    int bathymetryLayers, coastlineLayers;
};

// The map placements of the fixtures for the modes 0..3 are (12, 1, 8,
// 1.5), (11, 1.5, 7.5, 2), (10, 2, 7, 2.5) and (9, 2.5, 6.5, 3).
const LayoutCase Layouts[] = {
    // x code -3: data variable 2 on a reversed axis; y -1: depth reversed.
    {"a22", RDataWindow::STATION, {12.0, 1.0, 8.0, 1.5}, 2, {2, true}, {0, true}, 2, 2, 1},
    {"b27", RDataWindow::SCATTER, {11.0, 1.5, 7.5, 2.0}, 2, {1, false}, {0, true}, 0, 3, 1},
    // x code 0 in a SECTION view: the section coordinate.
    {"c35", RDataWindow::SECTION, {10.0, 2.0, 7.0, 2.5}, 1, {200000, false}, {0, true}, 0, 2, 1},
};

TEST_F(LegacyViewTest, EachLayoutOpensIntoTheExpectedViewInBothByteOrders)
{
    for (const LayoutCase &c : Layouts) {
        QByteArray saved[2];
        for (int order = 0; order < 2; ++order) {
            const QString path = folder + QLatin1String(c.name)
                                 + (order == 0 ? QStringLiteral("_le.cfg") : QStringLiteral("_be.cfg"));
            SCOPED_TRACE(qPrintable(path));
            std::unique_ptr<RView> view = load(path);
            ASSERT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + path});
            RMapWindow *map = view->mapWindow();
            ASSERT_TRUE(map);
            const Placement p = placementOf(map);
            EXPECT_DOUBLE_EQ(p.width, c.map.width);
            EXPECT_DOUBLE_EQ(p.x, c.map.x);
            EXPECT_DOUBLE_EQ(p.height, c.map.height);
            EXPECT_DOUBLE_EQ(p.y, c.map.y);
            double lon0, lon1, lat0, lat1;
            map->geographicMap()->getRange(&lon0, &lon1, &lat0, &lat1);
            EXPECT_DOUBLE_EQ(lon0, -60.0);
            EXPECT_DOUBLE_EQ(lon1, 30.0);
            EXPECT_DOUBLE_EQ(lat0, -50.0);
            EXPECT_DOUBLE_EQ(lat1, 40.0);
            EXPECT_DOUBLE_EQ(map->fontScaleFactor(), std::strcmp(c.name, "c35") == 0 ? 1.9 : 1.0);
            EXPECT_EQ(map->pickList().count(), c.picks);
            EXPECT_EQ(map->geographicMap()->layerGroup(1).layers.size(), c.bathymetryLayers);
            EXPECT_EQ(map->geographicMap()->layerGroup(3).layers.size(), c.coastlineLayers);

            // Only the windows of the header's mode become data windows.
            ASSERT_EQ(view->dataWindowCount(), c.windows);
            RDataWindow *w = view->dataWindow(1);
            EXPECT_EQ(int(w->windowScope), c.mode);
            EXPECT_EQ(w->axisVarId(0), c.x.id);
            EXPECT_EQ(w->isAxisReversed(0), c.x.reversed);
            EXPECT_EQ(w->axisVarId(1), c.y.id);
            EXPECT_EQ(w->isAxisReversed(1), c.y.reversed);
            int color, width, style;
            w->getLineStyle(&color, &width, &style);
            EXPECT_EQ(width, 5); // legacy code 4

            // Data variable 1's record stores 25..5.
            const HUXVariable *v1 = collection->variable(1);
            EXPECT_DOUBLE_EQ(v1->rangeMinimum(), 5.0);
            EXPECT_DOUBLE_EQ(v1->rangeMaximum(), 25.0);

            const QString out = dir.filePath(QStringLiteral("%1_%2.xview").arg(QLatin1String(c.name)).arg(order));
            ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), out)) << qPrintable(HUX::lastErrorText());
            saved[order] = readBytes(out);
            QProcess lint;
            lint.setProcessChannelMode(QProcess::MergedChannels);
            lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out});
            if (lint.waitForStarted(10000)) {
                ASSERT_TRUE(lint.waitForFinished(30000));
                EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().constData();
            } else {
                ADD_FAILURE() << "xmllint (libxml2-utils) could not be started";
            }
        }
        EXPECT_FALSE(saved[0].isEmpty());
        EXPECT_EQ(saved[0], saved[1]) << c.name << ": the byte orders give different documents";
    }
}

TEST_F(LegacyViewTest, RecordsBecomeTheirSettings)
{
    // STATION view: picks in file order, station number - 1, alignment
    // truncated; the canvas annotation of a version below 26.
    {
        std::unique_ptr<RView> view = load(folder + QStringLiteral("a22_le.cfg"));
        const RPickList &picks = view->mapWindow()->pickList();
        ASSERT_EQ(picks.count(), 2);
        EXPECT_EQ(picks.stationId(0), 2);
        EXPECT_EQ(picks.stationId(1), 0);
        ASSERT_EQ(view->canvasWindow()->gobjects.size(), 1);
        auto *title = dynamic_cast<RAnnotationEx *>(view->canvasWindow()->gobjects.first());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text, QStringLiteral("Legacy title"));
        EXPECT_DOUBLE_EQ(title->x, 3.0);
        // The cruise "CR1" differs from the default record.
        QStringList cruises;
        QString type, first, last;
        int firstIndex, lastIndex;
        view->stationFilter()->getNames(cruises, type, first, last, firstIndex, lastIndex);
        EXPECT_EQ(cruises, QStringList{QStringLiteral("CR1")});
    }
    // SCATTER view of version 27: gridding and contour levels.
    {
        std::unique_ptr<RView> view = load(folder + QStringLiteral("b27_be.cfg"));
        RDataWindow *w = view->dataWindow(1);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->contourLevels.size(), 2);
        EXPECT_EQ(w->contourLevels.firstKey(), 5.0);
        EXPECT_EQ(w->contourLevels.first().lineWidth, 5);
        bool on;
        double p1, p2, p3;
        w->getOutlierFilter(&on, &p1, &p2, &p3);
        EXPECT_TRUE(on);
        EXPECT_DOUBLE_EQ(p1, 2.5);
        EXPECT_DOUBLE_EQ(p2, 1.25);
        EXPECT_DOUBLE_EQ(p3, 1.75);
        EXPECT_TRUE(view->dataWindow(2)->contourLevels.isEmpty());
        // Layout B's style codes: bathymetry 3 draws lines of width 2 in
        // the automatic colour, coastline 1 fills land with a black outline.
        const RGeographicMap *map = view->mapWindow()->geographicMap();
        for (const RMapLayer &layer : map->layerGroup(1).layerList()) {
            EXPECT_EQ(layer.lineColor, -2) << qPrintable(layer.name);
            EXPECT_EQ(layer.fillColor, -1) << qPrintable(layer.name);
            EXPECT_EQ(layer.lineWidth, 2) << qPrintable(layer.name);
        }
        ASSERT_EQ(map->layerGroup(3).layerList().size(), 1);
        const RMapLayer coast = map->layerGroup(3).layerList().first();
        EXPECT_EQ(coast.name, QStringLiteral("coastline"));
        EXPECT_EQ(coast.lineColor, 0);
        EXPECT_EQ(coast.fillColor, -2);
        // A selection record equal to the default record sets no criterion.
        EXPECT_TRUE(view->stationFilter()->isDefault());
    }
    // A SURFACE view keeps its map small in the corner whatever the file
    // stores for the mode.
    {
        QByteArray bytes = readBytes(folder + QStringLiteral("c35_le.cfg"));
        bytes[39] = 3;
        writeFile(folder + QStringLiteral("surface.cfg"), bytes);
        std::unique_ptr<RView> view = load(folder + QStringLiteral("surface.cfg"));
        ASSERT_EQ(host.log.size(), 1) << qPrintable(host.log.join(QLatin1Char('\n')));
        const Placement p = placementOf(view->mapWindow());
        EXPECT_DOUBLE_EQ(p.width, 4.0);
        EXPECT_DOUBLE_EQ(p.x, 0.5);
        EXPECT_DOUBLE_EQ(p.height, 3.0);
        EXPECT_DOUBLE_EQ(p.y, 0.5);
        EXPECT_EQ(view->dataWindowCount(), 0);
    }
    // SECTION view: a later level of the same value replaces the earlier;
    // objects of windows the view lacks are skipped; annotations on the map
    // wrap into the map's longitudes.
    {
        std::unique_ptr<RView> view = load(folder + QStringLiteral("c35_le.cfg"));
        RDataWindow *w = view->dataWindow(1);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->contourLevels.size(), 2);
        EXPECT_EQ(w->contourLevels.value(10.0).lineColor, 3.0);
        ASSERT_EQ(view->mapWindow()->gobjects.size(), 1);
        auto *ridge = dynamic_cast<RAnnotationEx *>(view->mapWindow()->gobjects.first());
        ASSERT_TRUE(ridge);
        EXPECT_EQ(ridge->text, QStringLiteral("Ridge"));
        EXPECT_DOUBLE_EQ(ridge->x, 10.0);
        ASSERT_EQ(view->canvasWindow()->gobjects.size(), 1);
        EXPECT_TRUE(dynamic_cast<RSymbol *>(view->canvasWindow()->gobjects.first()));
        ASSERT_EQ(w->gobjects.size(), 1);
        EXPECT_TRUE(dynamic_cast<RPath *>(w->gobjects.first()));
        // Period and polygon differ from the default record.
        EXPECT_FALSE(view->stationFilter()->isDefault());
        EXPECT_EQ(view->stationFilter()->polygon().size(), 5); // closed
    }
}

TEST_F(LegacyViewTest, ListedStationsAndBoxPlacementsInBothByteOrders)
{
    // c35 lists the 1-based ids 4, 2, 4 and 0: stations 3 and 1, once
    // each. The section window (14 x 7 cm at 9, 1.5 on the canvas) has its
    // legend 2.0 right of and 3.5 cm above its lower left corner and its
    // reference arrow 0.5 and 0.25 cm from it.
    for (const char *order : {"_le", "_be"}) {
        const QString path = folder + QStringLiteral("c35") + QLatin1String(order) + QStringLiteral(".cfg");
        SCOPED_TRACE(qPrintable(path));
        std::unique_ptr<RView> view = load(path);
        ASSERT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + path});
        EXPECT_EQ(view->stationFilter()->listedStations(), (QList<int>{3, 1}));
        // A copy of the criteria (the view's undo snapshots, dialogs) keeps them.
        const RStationFilter copy(*view->stationFilter());
        EXPECT_EQ(copy.listedStations(), (QList<int>{3, 1}));

        RDataWindow *w = view->dataWindow(1);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->legend);
        ASSERT_TRUE(w->unitArrow);
        EXPECT_DOUBLE_EQ(w->legend->anchorX, 11.0);
        EXPECT_DOUBLE_EQ(w->legend->anchorY, 5.0);
        double fontSize;
        int text, background, frame, frameWidth;
        w->legend->getStyle(&fontSize, &text, &background, &frame, &frameWidth);
        EXPECT_DOUBLE_EQ(fontSize, 11.0);
        EXPECT_EQ(text, 2);
        EXPECT_EQ(frameWidth, 2);
        EXPECT_DOUBLE_EQ(w->unitArrow->anchorX, 9.5);
        EXPECT_DOUBLE_EQ(w->unitArrow->anchorY, 1.75);
        double length;
        int arrowColor;
        w->unitArrow->getProperties(&length, &arrowColor, &text, &fontSize, &background, &frame,
                                    &frameWidth);
        EXPECT_EQ(arrowColor, 5); // 5 x 1.1 truncated
        EXPECT_EQ(background, 30);
        EXPECT_EQ(frameWidth, 3);

        // The placements are the view's own: saved and read back as a view
        // document, the boxes stay where the file put them.
        const QString out = dir.filePath(QStringLiteral("placed%1.xview").arg(QLatin1String(order)));
        ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), out)) << qPrintable(HUX::lastErrorText());
        std::unique_ptr<RView> reread = load(out);
        ASSERT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + out});
        RDataWindow *again = reread->dataWindow(1);
        ASSERT_TRUE(again && again->legend && again->unitArrow);
        EXPECT_NEAR(again->legend->anchorX, 11.0, 1e-4);
        EXPECT_NEAR(again->legend->anchorY, 5.0, 1e-4);
        EXPECT_NEAR(again->unitArrow->anchorX, 9.5, 1e-4);
        EXPECT_NEAR(again->unitArrow->anchorY, 1.75, 1e-4);
    }
}

TEST_F(LegacyViewTest, DerivedVariablesWithTheirExpressionsAndPatches)
{
    // b27 holds a derivative, an expression, a record of an unknown kind
    // and a patch variable; the new ids follow the 60 data variables in
    // record order.
    registerAllDerivedKinds();
    std::unique_ptr<RView> view = load(folder + QStringLiteral("b27_le.cfg"));
    ASSERT_EQ(host.log.size(), 1) << qPrintable(host.log.join(QLatin1Char('\n')));
    auto *derivative = dynamic_cast<RDrvdVariable *>(collection->variable(60));
    ASSERT_TRUE(derivative);
    EXPECT_EQ(derivative->kind(), 10);
    // The range of a derivative is stored per 1000.
    EXPECT_DOUBLE_EQ(derivative->rangeMinimum(), 1500.0);
    EXPECT_DOUBLE_EQ(derivative->rangeMaximum(), 2500.0);
    EXPECT_EQ(derivative->inputIds(), (QVector<int>{1, 0}));

    auto *expression = dynamic_cast<RDrvdVariable *>(collection->variable(61));
    ASSERT_TRUE(expression);
    ASSERT_TRUE(expression->macro());
    EXPECT_TRUE(expression->macro()->isCompiled());
    EXPECT_EQ(expression->textParam(1), QStringLiteral("#1 2 *"));

    EXPECT_FALSE(collection->variable(62)); // the unknown kind
    auto *patches = dynamic_cast<RDrvdVariable *>(collection->variable(63));
    ASSERT_TRUE(patches);
    ASSERT_TRUE(patches->patches());
    ASSERT_EQ(patches->patches()->size(), 1);
    EXPECT_EQ(patches->patches()->first()->name, QStringLiteral("ridge"));
    EXPECT_TRUE(patches->label().endsWith(QStringLiteral("(1=ridge)")))
        << qPrintable(patches->label());
}

TEST_F(LegacyViewTest, AFileCutAtAnyBlockEdgeGivesTheDefaultView)
{
    for (const char *name : {"a22", "b27", "c35"}) {
        for (const char *order : {"_le", "_be"}) {
            const QByteArray whole = readBytes(folder + QLatin1String(name) + QLatin1String(order)
                                               + QStringLiteral(".cfg"));
            const QList<qint64> cuts = edges(QLatin1String(name));
            ASSERT_GE(cuts.size(), 10);
            ASSERT_EQ(cuts.last(), whole.size());
            for (int i = 0; i + 1 < cuts.size(); ++i) {
                // At the edge and one byte into the block.
                for (qint64 size : {cuts[i], cuts[i] + 1}) {
                    const QString path = folder + QStringLiteral("cut.cfg");
                    writeFile(path, whole.left(int(size)));
                    SCOPED_TRACE(QStringLiteral("%1%2 cut at %3").arg(QLatin1String(name), QLatin1String(order)).arg(size).toStdString());
                    std::unique_ptr<RView> view = load(path);
                    expectRefused(path, QStringLiteral("at offset"));
                    EXPECT_EQ(view->dataWindowCount(), 6); // SixPickWin of 60 variables
                }
            }
        }
    }
}

struct FaultCase
{
    const char *file;
    const char *reason;
};

// Offsets of the c35 file: map record 43, window counts 795, window
// records 811, section name 1427 + ...; the fault files shift what
// follows a larger block.
const FaultCase Faults[] = {
    {"fault_windows", "window counts at offset 803: 21 SECTION windows outside 0..20"},
    {"fault_levels", "SECTION gridding record 0 contour levels at offset 1327: count 51 outside 0..50"},
    {"fault_layers", "layers in group 2 outside 0..50"},
    {"fault_listed", "station selection at offset 2055: 51 listed stations outside 0..50"},
    {"fault_listednegative", "station selection at offset 2055: -1 listed stations outside 0..50"},
    {"fault_polygon", "polygon at offset 2127: count 1501 outside 0..1500"},
    {"fault_variables", "variable count at offset 2163: count 2147483647 outside 0..999"},
    {"fault_derived", "derived variables at offset 2899: count 1000000 outside 0..200"},
    {"fault_objecttype", "graphics object 0 at offset 2915: unknown type code 77"},
    {"fault_objectpoints", "graphics object 0 points at offset"},
    {"fault_picks", "pick list at offset 43: count 62721 outside 0..500"},
};

TEST_F(LegacyViewTest, CountsBeyondTheCapacitiesAreRefused)
{
    for (const FaultCase &c : Faults) {
        const QString path = folder + QLatin1String(c.file) + QStringLiteral(".cfg");
        SCOPED_TRACE(c.file);
        std::unique_ptr<RView> view = load(path);
        expectRefused(path, QLatin1String(c.reason));
        EXPECT_EQ(view->dataWindowCount(), 6);
    }
}

TEST_F(LegacyViewTest, SectionNamesStayInTheFilesFolder)
{
    // A section file beside the view is read; the same file reached by a
    // name that climbs out of the folder is not.
    const QByteArray track = "0 0.04 3\n-30.5 10.25\n-29.5 11.25\n-28.5 12.25\n";
    writeFile(folder + QStringLiteral("Track.sec"), track);
    writeFile(dir.filePath(QStringLiteral("outside.sec")), track);
    QByteArray bytes = readBytes(folder + QStringLiteral("c35_le.cfg"));
    const qint64 sectionName = edges(QStringLiteral("c35")).at(5);
    std::memcpy(bytes.data() + sectionName, "Track", 5);
    writeFile(folder + QStringLiteral("named.cfg"), bytes);

    std::unique_ptr<RView> named = load(folder + QStringLiteral("named.cfg"));
    EXPECT_EQ(named->mapWindow()->section().nPoints(), 3);
    std::unique_ptr<RView> outside = load(folder + QStringLiteral("fault_section.cfg"));
    ASSERT_EQ(host.log.size(), 1) << qPrintable(host.log.join(QLatin1Char('\n')));
    EXPECT_EQ(outside->mapWindow()->section().nPoints(), 0);
    std::unique_ptr<RView> palette = load(folder + QStringLiteral("fault_palette.cfg"));
    EXPECT_EQ(host.log.size(), 1) << qPrintable(host.log.join(QLatin1Char('\n')));
    EXPECT_EQ(palette->dataWindowCount(), 1);
}

TEST_F(LegacyViewTest, ViewsOfAnotherCollection)
{
    // Up to version 24 the collection name must match; from 25 on the file
    // is read but keeps its variable ranges to itself.
    collection->variable(1)->setRange(0.0, 1.0);
    for (const char *name : {"a22_le", "c35_le"}) {
        QByteArray bytes = readBytes(folder + QLatin1String(name) + QStringLiteral(".cfg"));
        std::memcpy(bytes.data() + 8, "Other\0", 6);
        writeFile(folder + QStringLiteral("other.cfg"), bytes);
        const QString path = folder + QStringLiteral("other.cfg");
        std::unique_ptr<RView> view = load(path);
        if (name[0] == 'a') {
            expectRefused(path, QStringLiteral("header at offset 8: made for collection \"Other\""));
        } else {
            EXPECT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + path});
            EXPECT_EQ(view->dataWindowCount(), 1);
            EXPECT_DOUBLE_EQ(collection->variable(1)->rangeMaximum(), 1.0);
        }
    }
}

TEST(LegacyViewRecords, TheDefaultSelectionWritesAtMostItsFlagBytes)
{
    // Blanks for 50 variables and the NUL fill the 51 bytes before the
    // period, whatever the collection holds.
    RLegacyView::File file;
    file.map = QByteArray(RLegacyView::MapSize, '\0');
    for (int variables : {3, 50, 60, 100000}) {
        const QByteArray s = RLegacyView::defaultSelection(variables, file);
        ASSERT_EQ(s.size(), int(RLegacyView::SelectionSize));
        const int blanks = std::min(variables, 50);
        EXPECT_EQ(s.mid(65, blanks), QByteArray(blanks, ' ')) << variables;
        EXPECT_EQ(s.at(65 + blanks), '\0') << variables;
        const RecordView r(s, file.order);
        EXPECT_EQ(r.i16(116), 1) << variables;
        EXPECT_EQ(r.i16(118), 12) << variables;
    }
}

TEST(LegacyViewRecords, LineWidthCodes)
{
    const int cases[][2] = {{-7, -2}, {-2, -2}, {-1, -1}, {0, 0}, {1, 1}, {2, 2},
                            {3, 3},   {4, 5},   {5, 7},   {6, 7}, {1000, 7}};
    for (const auto &c : cases)
        EXPECT_EQ(RLegacyView::convertLineWidth(c[0]), c[1]) << c[0];
}

} // namespace

} // namespace legacyview_test
