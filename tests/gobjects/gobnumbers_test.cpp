// Graphics-object files with hostile numbers: sizes, coordinates and shape
// numbers that are huge, infinite, not a number or at the ends of the
// integer range, and counts beyond what a file can hold. Each file is read
// and its objects drawn on a plot and on a map; a damaged value is told in
// the log with file and line and never reaches a cast or an index.
#include "huxerror.h"
#include "rgeographicmap.h"
#include "rgobreader.h"
#include "rpath.h"
#include "rsymbol.h"
#include "rsymbolset.h"
#include "rwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace gobnumbers_test {

namespace {

const char *const SymbolHead = "%GOB1.04 graphics objects\n\n:SINGLESYMBOL\ncoordinates=1\n"
                               "clip=0\niOrder=0\nisFixed=0\n";

QByteArray symbolBlock(const char *x, const char *y, const char *no, const char *size)
{
    return QByteArray(SymbolHead) + "x=" + x + "\ny=" + y + "\nsymbolNo=" + no
           + "\nsymbolSize=" + size + "\nFillColor=2\nBorderColor=1\nBorderWidth=0\n";
}

QByteArray pathBlock(const char *startSize, const char *endSize, const QByteArray &points,
                     int nPts)
{
    return QByteArray("%GOB1.04 graphics objects\n\n:POLYGON\ncoordinates=1\nclip=0\niOrder=0\n"
                      "isFixed=0\ndoSmooth=0\nLineColor=1\nLineType=0\nLineWidth=1\n"
                      "FillColor=-1\nSymbolTypeAtStart=0\nSymbolSizeAtStart=")
           + startSize + "\nSymbolTypeAtEnd=3\nSymbolSizeAtEnd=" + endSize
           + "\nnPts=" + QByteArray::number(nPts) + "\nnStrokePts=" + QByteArray::number(nPts)
           + "\n" + points;
}

class GobNumbers : public ::testing::Test
{
protected:
    QImage device{800, 600, QImage::Format_ARGB32};
    RWindow plot{nullptr, 0.0, 100.0, 8.0, 1.0, 0.0, 50.0, 4.0, 1.0,
                 static_cast<QPaintDevice *>(&device)};
    RGeographicMap map{100.0, 260.0, -60.0, 60.0};
    RWindow mapWindow{nullptr, &map, 20, 2, 10, 2, &device};
    RWindow canvas{nullptr, static_cast<QPaintDevice *>(&device)};
    QTemporaryDir dir;

    // Reads bytes as a file into w and draws what was made; the reader is
    // returned for its counts.
    int readAndDraw(const QByteArray &bytes, RWindow *w, int *faults)
    {
        const QString path = dir.filePath(QStringLiteral("hostile.gob"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        RGobReader reader(w, &canvas);
        const int made = reader.read(path);
        *faults = reader.faults;
        QPainter p(&device);
        w->drawGraphicsObjects(&p, nullptr, 0);
        w->drawGraphicsObjects(&p, nullptr, 1);
        return made;
    }
};

} // namespace

// Every value that would overflow a cast or an index is refused with the
// file and line; the object keeps a usable value and is still drawn.
TEST_F(GobNumbers, HostileValuesAreToldAndNeverCast)
{
    const QByteArray crossing = "170 0\n190 1e300\n190 -1e300\n170 0\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *told; // what the log names
    } cases[] = {
        {"symbol number INT_MIN", symbolBlock("10", "10", "-2147483648", "3"), "symbolNo"},
        {"symbol number INT_MAX", symbolBlock("10", "10", "2147483647", "3"), "symbolNo"},
        {"huge symbol size", symbolBlock("10", "10", "1", "1e300"), "symbolSize"},
        {"symbol size NaN", symbolBlock("10", "10", "1", "nan"), "symbolSize"},
        {"negative symbol size", symbolBlock("10", "10", "1", "-1e300"), "symbolSize"},
        {"x NaN", symbolBlock("nan", "10", "1", "3"), "x"},
        {"y infinite", symbolBlock("10", "inf", "1", "3"), "y"},
        {"huge end symbols", pathBlock("1e300", "-1e300", "10 10\n20 20\n30 10\n", 3),
         "SymbolSizeAt"},
        {"end symbol size NaN", pathBlock("nan", "1", "10 10\n20 20\n30 10\n", 3), "SymbolSizeAt"},
        {"huge latitudes across the cut", pathBlock("1", "1", crossing, 4), "point"},
        {"point NaN", pathBlock("1", "1", "10 10\nnan 20\n30 10\n", 3), "point"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (RWindow *w : {&plot, &mapWindow}) {
            HUX::clearLastError();
            int faults = 0;
            const int made = readAndDraw(c.bytes, w, &faults);
            EXPECT_GE(made, 0);
            EXPECT_GE(faults, 1);
            EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("hostile.gob, line ")))
                << qPrintable(HUX::lastErrorText());
            EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(c.told)))
                << qPrintable(HUX::lastErrorText());
            for (RGObject *o : w->gobjects) {
                if (auto *s = dynamic_cast<RSymbol *>(o)) {
                    int t, fill, border, bw, bt;
                    double size, x, y;
                    s->getProperties(&t, &size, &fill, &border, &bw, &bt, &x, &y);
                    EXPECT_TRUE(t >= 0 && t < 8) << t;
                    EXPECT_TRUE(size >= 0 && size <= RGobReader::MaxSymbolSize) << size;
                    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
                }
            }
            qDeleteAll(w->gobjects);
            w->gobjects.clear();
        }
    }
}

// A polygon that crosses the map's cut with latitudes far beyond the poles
// (inside the coordinate limit) closes along the cut from pole to pole only.
TEST_F(GobNumbers, LatitudesBeyondThePolesCloseAlongTheCut)
{
    QElapsedTimer clock;
    clock.start();
    int faults = 0;
    for (const char *points : {"350 0\n370 5e9\n370 -5e9\n350 0\n", "-10 0\n10 5e9\n10 -5e9\n-10 0\n",
                               "170 0\n190 5e9\n190 -5e9\n170 0\n"}) {
        EXPECT_EQ(readAndDraw(pathBlock("1", "1", points, 4), &mapWindow, &faults), 1) << points;
        EXPECT_EQ(faults, 0);
    }
    EXPECT_LT(clock.elapsed(), 20000);
}

// Sound values at the ends of their ranges still read without a word.
TEST_F(GobNumbers, SoundValuesAtTheirLimitsRead)
{
    int faults = 0;
    EXPECT_EQ(readAndDraw(symbolBlock("-1e9", "1e9", "8", "99.9"), &plot, &faults), 1);
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(readAndDraw(pathBlock("0", "99.9", "-180 -90\n180 90\n", 2), &mapWindow, &faults), 1);
    EXPECT_EQ(faults, 0);
}

// Many blocks and many points: a file is read and drawn in about the time
// its bytes take, and a count beyond the drawing limit is cut there with a
// word in the log.
TEST_F(GobNumbers, CountsAreBoundedByTheFileAndTheDrawingLimits)
{
    QByteArray many("%GOB1.04 graphics objects\n\n");
    for (int i = 0; i < RGobReader::MaxObjects + 5; ++i)
        many += ":SINGLESYMBOL\ncoordinates=1\nclip=0\niOrder=0\nisFixed=0\nx=" + QByteArray::number(i % 100)
                + "\ny=10\nsymbolNo=2\nsymbolSize=1\nFillColor=2\nBorderColor=1\nBorderWidth=0\n";
    QElapsedTimer clock;
    clock.start();
    int faults = 0;
    EXPECT_EQ(readAndDraw(many, &plot, &faults), RGobReader::MaxObjects);
    EXPECT_EQ(faults, 1);
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("objects"))) << qPrintable(HUX::lastErrorText());
    qDeleteAll(plot.gobjects);
    plot.gobjects.clear();

    QByteArray points;
    const int n = RGobReader::MaxPoints + 10;
    points.reserve(n * 6);
    for (int i = 0; i < n; ++i)
        points += QByteArray::number(i % 100) + ' ' + QByteArray::number(i % 50) + '\n';
    // The lines beyond the limit are passed over: the symbol after them is
    // read as a block of its own.
    const QByteArray symbol = symbolBlock("10", "10", "1", "3").mid(27);
    EXPECT_EQ(readAndDraw(pathBlock("1", "1", points + symbol, n), &plot, &faults), 2);
    EXPECT_GE(faults, 1);
    ASSERT_EQ(plot.gobjects.size(), 2);
    auto *path = dynamic_cast<RPath *>(plot.gobjects.first());
    ASSERT_TRUE(path);
    EXPECT_EQ(path->x.size(), RGobReader::MaxPoints);
    EXPECT_TRUE(dynamic_cast<RSymbol *>(plot.gobjects.last()));
    EXPECT_LT(clock.elapsed(), 60000);
    qDeleteAll(plot.gobjects);
    plot.gobjects.clear();

    // A count the file cannot hold allocates nothing for it.
    EXPECT_EQ(readAndDraw(pathBlock("1", "1", "1 1\n2 2\n", 2147483647), &plot, &faults), 1);
    EXPECT_GE(faults, 1);
}

} // namespace gobnumbers_test
