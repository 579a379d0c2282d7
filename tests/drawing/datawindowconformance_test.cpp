// Behaviour of data windows checked against what users and callers see:
// z colour coding, fitted curves, the legends of sized dots and arrows.
#include "binarycollections.h"
#include "datawindowfixture.h"
#include "paintrecorder.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rcontourlevel.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rpath.h"
#include "runitarrow.h"
#include "runitdot.h"

#include <QPainter>

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace datawindowconformance_test {

namespace {

typedef RDataWindow DW;
enum Var { Depth = 0, Temperature };

class RecordingView : public TestDataWindowView
{
public:
    void recordChange(const QString &label) override { changes << label; }
    QStringList changes;
};

class DataWindowConformance : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Queries.hux"));
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), HUXVariable::DOUBLE, 8,
                                     QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), HUXVariable::DOUBLE, 8)};
        ASSERT_TRUE(binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102),
                                                 data, Temperature));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override
    {
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        canvas = std::make_unique<RWindow>(nullptr, &device);
        view.canvas = canvas.get();
    }
    std::unique_ptr<DW> newWindow(DW::WindowScope scope, int x, int y, int z)
    {
        return std::make_unique<DW>(&view, collection.get(), nullptr, &device, scope, 10.0, 2.0,
                                    8.0, 3.0, x, false, y, false, z, false);
    }

    static QTemporaryDir *dir;
    static QString path;
    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RWindow> canvas;
    RecordingView view;
};

QTemporaryDir *DataWindowConformance::dir = nullptr;
QString DataWindowConformance::path;

} // namespace

TEST_F(DataWindowConformance, ZColorModeFollowsPlotModeAxisAndColourBar)
{
    struct Case
    {
        const char *what;
        int plotMode;
        bool withZ;
        int arrowColor;
        int colorBarTicks;
        bool shaded;
        bool filledLevel;
        int expected;
    };
    const Case cases[] = {
        {"coloured dots", DW::ColoredDots, true, 0, 1, true, false, 1},
        {"numbers", DW::Numbers, true, 0, 1, true, false, 0},
        {"sized dots", DW::SizedDots, true, 0, 1, true, false, 0},
        {"arrows of one colour", DW::Arrows, true, 0, 1, true, false, 0},
        {"arrows coloured by z", DW::Arrows, true, -2, 1, true, false, 1},
        {"no z axis", DW::ColoredDots, false, 0, 1, true, false, 0},
        {"colour bar switched off", DW::ColoredDots, true, 0, 0, true, false, 0},
        {"shaded field", DW::WeightedGridding, true, 0, 1, true, false, 1},
        {"unshaded field", DW::QuickGridding, true, 0, 1, false, false, 0},
        {"filled levels without shading", DW::DivaGridding, true, 0, 1, false, true, 2},
        {"gridded mode without z", DW::WeightedGridding, false, 0, 1, true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto w = newWindow(DW::SCATTER, Depth, Temperature, c.withZ ? int(Temperature) : int(RVarSpec::NoId));
        w->setPlotMode(c.plotMode);
        w->arrowColor = c.arrowColor;
        w->drawShaded = c.shaded;
        if (c.filledLevel)
            w->contourLevels.insert(10.0, RContourLevel(10.0, 0, 0, 1, 0, 0, 8.0, 40));
        int mode = 0;
        double spacing = 0, longSpacing = 0;
        w->getTicSettings(2, &mode, &spacing, &longSpacing);
        w->setTicSettings(2, c.colorBarTicks, spacing, longSpacing);
        EXPECT_EQ(w->zColorMode(), c.expected);
    }
}

TEST_F(DataWindowConformance, FittedCurveIsARedPolylineInFrontAndOneUndoStep)
{
    auto w = newWindow(DW::SCATTER, Depth, Temperature, RVarSpec::NoId);
    RPath *other = new RPath(w.get(), RGObject::Polyline, std::vector<double>{0, 1}.data(),
                             std::vector<double>{0, 1}.data(), 2, -1, nullptr);
    w->gobjects.append(other);
    const double x[3] = {0.0, 5.0, 17.0};
    const double y[3] = {2.0, 3.5, 9.0};
    RPath *curve = w->addFittedCurve(3, x, y);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(w->gobjects.size(), 2);
    EXPECT_EQ(w->gobjects.first(), curve);
    EXPECT_EQ(curve->type, RGObject::Polyline);
    EXPECT_EQ(curve->x, (QVector<double>{0.0, 5.0, 17.0}));
    EXPECT_EQ(curve->y, (QVector<double>{2.0, 3.5, 9.0}));
    bool smooth = true;
    double lineColor = 0, fillColor = 0;
    int lineWidth = 0, lineType = -1;
    curve->getStyle(&smooth, &lineColor, &fillColor, &lineWidth, &lineType);
    EXPECT_FALSE(smooth);
    EXPECT_EQ(lineColor, 12.0);
    EXPECT_EQ(fillColor, -1.0);
    EXPECT_EQ(lineWidth, 3);
    EXPECT_EQ(lineType, 0);
    int startType = 0, endType = 0;
    double startSize = 0, endSize = 0;
    curve->getEndSymbols(&startType, &startSize, &endType, &endSize);
    EXPECT_EQ(startType, RPath::NoSymbol);
    EXPECT_EQ(endType, RPath::NoSymbol);
    EXPECT_EQ(startSize, 3.0);
    EXPECT_EQ(endSize, 3.0);
    // Above the data, clipped to the window, kept at its data position.
    EXPECT_TRUE(curve->iOrder);
    EXPECT_TRUE(curve->clip);
    EXPECT_FALSE(curve->movable);
    EXPECT_EQ(view.changes, QStringList{QStringLiteral("Draw Fitted Curve")});
}

TEST_F(DataWindowConformance, FittedCurveOnAMapIsStoredInLongitudeAndLatitude)
{
    // Mercator: the plane's y is not the latitude, so an unconverted curve
    // would land at the wrong latitudes.
    RGeographicMap map(-40.0, 20.0, 10.0, 60.0, RGeographicMap::Mercator, -10.0, 35.0);
    view.map = &map;
    auto w = newWindow(DW::STATION, RVarSpec::LongitudeId, RVarSpec::LatitudeId, RVarSpec::NoId);
    ASSERT_TRUE(w->isMap());
    double lon[2] = {-30.0, 10.0}, lat[2] = {20.0, 55.0};
    double px[2], py[2];
    for (int i = 0; i < 2; ++i) {
        px[i] = lon[i];
        py[i] = lat[i];
        ASSERT_TRUE(map.project(px[i], py[i]));
    }
    ASSERT_GT(std::fabs(py[1] - lat[1]), 1.0);
    RPath *curve = w->addFittedCurve(2, px, py);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->x.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(curve->x[i], lon[i], 1e-9);
        EXPECT_NEAR(curve->y[i], lat[i], 1e-9);
    }
    w.reset();
    view.map = nullptr;
}

TEST_F(DataWindowConformance, LegendTextsGiveTheirNumbersInFull)
{
    // The unit dot names the palette maximum and the unit arrow the arrow
    // scale without rounding them to six digits.
    auto dots = newWindow(DW::SCATTER, Temperature, Temperature, Depth);
    dots->setPlotMode(DW::SizedDots);
    ASSERT_TRUE(dots->palette.setValueRange(0.0, 12.3456789));
    auto arrows = newWindow(DW::SCATTER, Temperature, Temperature, RVarSpec::NoId);
    arrows->setPlotMode(DW::Arrows);
    arrows->setArrows(Depth, Depth, 0.123456789, 0, 1, 0);
    QImage image(800, 600, QImage::Format_ARGB32);
    QPainter painter(&image);
    dots->drawDecorations(&painter, nullptr);
    arrows->drawDecorations(&painter, nullptr);
    painter.end();

    const RUnitDot *dot = nullptr;
    for (RGObject *o : dots->gobjects)
        if (!dot)
            dot = dynamic_cast<const RUnitDot *>(o);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->label, QStringLiteral("12.3456789 [m]"));
    const RUnitArrow *arrow = nullptr;
    for (RGObject *o : arrows->gobjects)
        if (!arrow)
            arrow = dynamic_cast<const RUnitArrow *>(o);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->label, QStringLiteral("0.123456789 m"));
}

TEST_F(DataWindowConformance, MapLayersOverTheDataAreClippedWithoutDrawingAFrame)
{
    // Before the upper map layers the painter is clipped to the map; that
    // clip draws nothing, so no outline in the "no colour" of index -1
    // (black) lands on the plot rectangle.
    RGeographicMap map(-40.0, 20.0, 10.0, 60.0);
    view.map = &map;
    auto w = newWindow(DW::SCATTER, RVarSpec::LongitudeId, RVarSpec::LatitudeId,
                       RVarSpec::NoId);
    ASSERT_TRUE(w->isMap());
    paintrecorder::RecordingDevice device(800, 600);
    QPainter painter(&device);
    w->drawDecorations(&painter, nullptr);
    painter.end();
    for (const paintrecorder::Primitive &p : device.primitives()) {
        if (p.kind != paintrecorder::Primitive::Rect || p.pen.style() == Qt::NoPen)
            continue;
        EXPECT_NE(p.rect.toAlignedRect(), w->plotRect) << "an outline of the plot rectangle";
    }
    w.reset();
    view.map = nullptr;
}

TEST_F(DataWindowConformance, StatisticsAfterALoadExtendTheVariableRanges)
{
    // A window copy (the interrupted map's parts) updates its statistics
    // without the layer update; the variables still learn the loaded range.
    auto w = newWindow(DW::SCATTER, Depth, Temperature, RVarSpec::NoId);
    ASSERT_TRUE(w->startDataLoad(3, 1, false, false, false, false));
    const double depth[3] = {12.0, 480.0, 1950.0};
    const double temperature[3] = {18.5, 9.25, 3.5};
    DW::StationValues values;
    values.sampleCount = 3;
    values.x = depth;
    values.y = temperature;
    int count = 0;
    ASSERT_EQ(w->addStationValues(0, 0, &count, values), 3);
    w->setDataCount(count, 1);
    ASSERT_TRUE(w->updateStatistics());
    ASSERT_NE(w->fieldSet.histogram2D(), nullptr);
    const HUXVariable *x = collection->variable(Depth);
    const HUXVariable *y = collection->variable(Temperature);
    EXPECT_LE(x->rangeMinimum(), 12.0);
    EXPECT_GE(x->rangeMaximum(), 1950.0);
    EXPECT_LE(y->rangeMinimum(), 3.5);
    EXPECT_GE(y->rangeMaximum(), 18.5);
    EXPECT_LT(x->rangeMaximum(), 1e9);
}

} // namespace datawindowconformance_test
