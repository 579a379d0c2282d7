#include "rdotlayer.h"
#include "rwindow.h"

#include "paintrecorder.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace dotlayer_test {

namespace {

constexpr double Missing = -1e10;

// Axes 0..10 on 10 cm and 0..8 on 8 cm, the frame 2 cm in from the
// device's corner.
std::unique_ptr<RWindow> makeWindow(QPaintDevice *device)
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    auto w = std::make_unique<RWindow>(nullptr, 0.0, 10.0, 10.0, 2.0, 0.0, 8.0, 8.0, 2.0, device);
    w->palette.setValueRange(0, 10);
    return w;
}

// Dots spread over the plot and beyond its frame, close enough to overlap,
// with values over the palette range and past it, some missing.
struct Cloud
{
    std::vector<double> x, y, values;
    explicit Cloud(int n)
    {
        std::mt19937 random(5);
        std::uniform_real_distribution<double> across(-0.5, 10.5), up(-0.5, 8.5), value(-1, 11);
        for (int i = 0; i < n; ++i) {
            x.push_back(across(random));
            y.push_back(up(random));
            values.push_back(i % 37 == 0 ? Missing : value(random));
        }
        x[3] = Missing;
    }
    int size() const { return int(x.size()); }
};

// The dot diameter in pixels that a symbol size gives (0.08 cm a unit).
double sizeFor(const RWindow &w, int pixels)
{
    return (pixels + 0.5) / (0.08 * w.xPixelsPerCm);
}

// The marks drawn in one call, and the same marks drawn one call per
// mark: the way a few marks are painted, each with its own pen and brush
// through the painter.
void drawAtOnce(RWindow &w, QPainter &painter, Cloud &c, double size)
{
    w.drawDataMarks(&painter, nullptr, c.size(), c.x.data(), c.y.data(), c.values.data(), nullptr,
                    size, -2, -1, false, false, nullptr, true);
}

void drawOneByOne(RWindow &w, QPainter &painter, Cloud &c, double size)
{
    for (int i = 0; i < c.size(); ++i)
        w.drawDataMarks(&painter, nullptr, 1, &c.x[size_t(i)], &c.y[size_t(i)],
                        &c.values[size_t(i)], nullptr, size, -2, -1, false, false, nullptr, true);
}

QImage painted(QPaintDevice *device, const std::function<void(QPainter &)> &setUp,
               const std::function<void(QPainter &)> &draw)
{
    QPainter painter(device);
    setUp(painter);
    draw(painter);
    painter.end();
    if (auto *pixmap = dynamic_cast<QPixmap *>(device))
        return pixmap->toImage();
    return static_cast<QImage *>(device)->copy();
}

} // namespace

// The picture of many dots coloured by value is the picture of the same
// dots painted one by one, for every dot shape, on the devices and painter
// states the windows paint with (the layer takes some, the others are
// painted dot by dot).
TEST(DotLayer, ManyDotsPaintThePixelsOfDotByDotPainting)
{
    struct Device {
        const char *name;
        std::function<std::unique_ptr<QPaintDevice>()> make;
    };
    const Device devices[] = {
        {"RGB32 image", [] { return std::make_unique<QImage>(560, 440, QImage::Format_RGB32); }},
        {"ARGB32 image", [] { return std::make_unique<QImage>(560, 440, QImage::Format_ARGB32); }},
        {"premultiplied image",
         [] { return std::make_unique<QImage>(560, 440, QImage::Format_ARGB32_Premultiplied); }},
        {"RGB16 image", [] { return std::make_unique<QImage>(560, 440, QImage::Format_RGB16); }},
        {"pixmap", [] { return std::make_unique<QPixmap>(560, 440); }},
    };
    struct State {
        const char *name;
        std::function<void(QPainter &)> setUp;
    };
    const State states[] = {
        {"plain", [](QPainter &) {}},
        {"antialiased", [](QPainter &p) { p.setRenderHint(QPainter::Antialiasing, true); }},
        {"clipped to a polygon",
         [](QPainter &p) {
             p.setClipRegion(QRegion(QPolygon({QPoint(100, 60), QPoint(480, 150), QPoint(300, 420)})));
         }},
    };
    Cloud cloud(2000);
    for (const Device &d : devices) {
        for (const State &s : states) {
            for (int diameter : {1, 2, 3, 4, 5, 8, 13}) {
                SCOPED_TRACE(testing::Message() << d.name << ", " << s.name << ", diameter "
                                                << diameter);
                const std::unique_ptr<QPaintDevice> device = d.make();
                auto w = makeWindow(device.get());
                const double size = sizeFor(*w, diameter);
                const auto background = [&](QPainter &p) {
                    p.fillRect(QRect(0, 0, 560, 440), QColor(250, 240, 200));
                    s.setUp(p);
                };
                const QImage atOnce = painted(device.get(), background, [&](QPainter &p) {
                    drawAtOnce(*w, p, cloud, size);
                });
                const QImage oneByOne = painted(device.get(), background, [&](QPainter &p) {
                    drawOneByOne(*w, p, cloud, size);
                });
                ASSERT_EQ(atOnce.size(), oneByOne.size());
                int differing = 0, inked = 0;
                for (int y = 0; y < atOnce.height(); ++y) {
                    for (int x = 0; x < atOnce.width(); ++x) {
                        differing += atOnce.pixel(x, y) != oneByOne.pixel(x, y);
                        inked += atOnce.pixel(x, y) != qRgb(250, 240, 200);
                    }
                }
                EXPECT_EQ(differing, 0);
                // The dots are there.
                EXPECT_GT(inked, 1000);
            }
        }
    }
}

// The layer works only where a dot's pixels are its colour: on a raster
// device without antialiasing or a transformation, for opaque colours.
TEST(DotLayer, TakesOpaqueDotsOnPlainRasterPaintersOnly)
{
    QImage image(100, 100, QImage::Format_RGB32);
    const auto dot = [](QPainter *p, int x, int y) { p->drawEllipse(x - 2, y - 2, 5, 5); };
    struct Case {
        const char *name;
        std::function<void(QPainter &)> setUp;
        bool active;
    };
    const Case cases[] = {
        {"plain", [](QPainter &) {}, true},
        {"antialiased", [](QPainter &p) { p.setRenderHint(QPainter::Antialiasing, true); }, false},
        {"translated", [](QPainter &p) { p.translate(3, 0); }, false},
        {"half opaque", [](QPainter &p) { p.setOpacity(0.5); }, false},
        {"another composition",
         [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPainter painter(&image);
        c.setUp(painter);
        RDotLayer layer(&painter, 4, dot);
        EXPECT_EQ(layer.isActive(), c.active);
        EXPECT_EQ(layer.add(50, 50, qRgb(10, 20, 30)), c.active);
        EXPECT_FALSE(layer.add(50, 50, qRgba(10, 20, 30, 128)));
    }
    QPainter painter(&image);
    EXPECT_FALSE(RDotLayer(nullptr, 4, dot).isActive());
    // A shape that reaches beyond what it said it would is not stamped.
    EXPECT_FALSE(RDotLayer(&painter, 1, dot).isActive());
}

// The PostScript of many marks coloured by value is the line-by-line text:
// a colour line where the palette entry changes, "x y d" for each mark.
TEST(DotLayer, PostScriptOfManyMarksByValue)
{
    paintrecorder::RecordingDevice device(800, 600);
    auto w = makeWindow(&device);
    Cloud cloud(500);
    // Runs of one value, so that entries repeat.
    for (int i = 100; i < 140; ++i)
        cloud.values[size_t(i)] = 4.0;
    std::string body;
    int entry = -1;
    for (int i = 0; i < cloud.size(); ++i) {
        const double x = cloud.x[size_t(i)], y = cloud.y[size_t(i)], v = cloud.values[size_t(i)];
        if (x == Missing || v == Missing || x < 0 || x > 10 || y < 0 || y > 8)
            continue;
        const int e = int(w->palette.valueToIndex(v));
        if (e != entry)
            body += RPostScriptWriter::colorLine(w->palette.colorAt(e)).toStdString();
        entry = e;
        char line[40];
        std::snprintf(line, sizeof line, "%d %d d\n", w->toPsX(x), w->toPsY(y));
        body += line;
    }
    const QByteArray ps = paintrecorder::capturePostScript([&](RPostScriptWriter *writer) {
        w->drawDataMarks(nullptr, writer, cloud.size(), cloud.x.data(), cloud.y.data(),
                         cloud.values.data(), nullptr, 1.0, -2, -1, false, false, nullptr, false);
    });
    const std::string text = ps.toStdString();
    const std::string start = "/d { 1.150 dotr } bind def /fill? true def 0.01 smul setlinewidth\n";
    const size_t from = text.find(start);
    ASSERT_NE(from, std::string::npos) << text.substr(0, 300);
    const size_t to = text.find("0 setgray thin_line");
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(text.substr(from + start.size(), to - from - start.size()), body);
}

} // namespace dotlayer_test
