// Drawing faults a user met on the page: longitude labels of polar maps
// that stood upside down at the top of the map, and contour levels whose
// colour -2 (the palette colour of the level value) drew black labels in
// PostScript and no line at all on the screen, and whose label colour -1
// (none) still drew black labels.

#include "paintrecorder.h"
#include "rcolorpalette.h"
#include "rcontourlevel.h"
#include "restimator.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "rwindow.h"

#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace roughedges_test {

using paintrecorder::Primitive;
using paintrecorder::RecordingDevice;
using paintrecorder::capturePostScript;

namespace {

struct WrittenLabel {
    int code;
    QString text;
    double angle;
    int x, y;
};

QList<WrittenLabel> writtenLabels(const QByteArray &ps)
{
    QList<WrittenLabel> out;
    const QRegularExpression re(QStringLiteral("/lorg (\\d+) def \\S+ SetMyFont\\n/labl \\[\\((.*)\\)\\] "
                                               "def\\n(\\S+)  (-?\\d+) (-?\\d+) rotlabl\\n"));
    for (auto it = re.globalMatch(QString::fromLatin1(ps)); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(1).toInt(), m.captured(2), m.captured(3).toDouble(),
                    m.captured(4).toInt(), m.captured(5).toInt()});
    }
    return out;
}

bool isLongitudeText(const QString &text)
{
    return text.endsWith(QLatin1Char('E')) || text.endsWith(QLatin1Char('W'));
}

// The whole circle of a polar map carries labels every 90 degrees; the one
// at the far side of the pole runs right to left along its parallel.
TEST(RoughEdges, PolarMapLongitudeLabelsReadUpright)
{
    struct Case {
        const char *name;
        int kind;
        double lat0, lat1;
        double centreLat;
        int sideCode; // the alignment of labels on the near side
    };
    const Case cases[] = {
        {"north polar", RGeographicMap::NorthPolarOrthographic, 30, 90, 90, 1},
        {"south polar", RGeographicMap::SouthPolarOrthographic, -90, -30, -90, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        RecordingDevice device(1000, 1000);
        RGeographicMap map(-180.0, 180.0, c.lat0, c.lat1, c.kind, 0.0, c.centreLat);
        RWindow w(nullptr, &map, 12, 2.0, 12, 2.0, &device);
        const QByteArray ps = capturePostScript(
            [&](RPostScriptWriter *writer) { w.drawMapFrame(nullptr, writer, 0, 1, false, true, 8); });
        int seen = 0;
        bool farSide = false;
        for (const WrittenLabel &l : writtenLabels(ps)) {
            if (!isLongitudeText(l.text))
                continue;
            ++seen;
            SCOPED_TRACE(l.text.toStdString());
            EXPECT_FALSE(l.angle > 90 && l.angle < 270) << l.angle;
            if (l.text == QLatin1String("180\\312W")) {
                farSide = true;
                // Turned round, it hangs on the other edge of its text so
                // that it stays on the same side of the parallel.
                EXPECT_EQ(l.code, 3 - c.sideCode);
                EXPECT_NEAR(std::fmod(l.angle, 360), 0, 1e-6);
            } else if (l.text == QLatin1String("0\\312E")) {
                EXPECT_EQ(l.code, c.sideCode);
            }
        }
        EXPECT_GE(seen, 3) << ps.toStdString();
        EXPECT_TRUE(farSide) << ps.toStdString();
    }
}

// A hill of nodes 2 units apart, 8 in the middle: levels 2 and 6 are rings
// round the middle node; its estimator makes them long enough for a label.
struct Hill {
    double x[3] = {2, 4, 6};
    double y[3] = {2, 4, 6};
    double grid[9] = {0, 0, 0, 0, 8, 0, 0, 0, 0};
    std::unique_ptr<REstimator> estimator = std::make_unique<REstimator>();
    Hill()
    {
        if (!estimator->allocateGrid(3, 3))
            estimator.reset();
        for (int k = 0; estimator && k < 3; ++k) {
            estimator->xNodes[k] = x[k];
            estimator->yNodes[k] = y[k];
        }
        for (int k = 0; estimator && k < 9; ++k)
            estimator->error[k] = 0;
    }
};

QByteArray colourLine(const RWindow &w, double index)
{
    return capturePostScript(
        [&](RPostScriptWriter *writer) { writer->setColor(w.palette.colorAt(index)); });
}

TEST(RoughEdges, ContourColoursMinusOneAndMinusTwo)
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    RecordingDevice device(800, 600);
    RWindow w(nullptr, 0.0, 10.0, 10.0, 2.0, 0.0, 8.0, 8.0, 2.0, &device);
    ASSERT_TRUE(w.palette.setValueRange(0, 8));
    Hill hill;
    ASSERT_TRUE(hill.estimator);

    struct Case {
        const char *name;
        double lineColor, labelColor;
        bool line, label;
        double lineIndex, labelIndex; // palette indices when drawn
    };
    const double own = w.palette.valueToIndex(2);
    ASSERT_NE(w.palette.colorAt(own), w.palette.colorAt(0));
    const Case cases[] = {
        {"both of the value", -2, -2, true, true, own, own},
        {"line of the value, no labels", -2, -1, true, false, own, 0},
        {"own line, labels of the value", 5, -2, true, true, 5, own},
        {"no line, so no labels", -1, 3, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<double, RContourLevel> levels;
        levels.insert(2, RContourLevel(2, c.lineColor, 0, 1, 1, c.labelColor, 10, -1));
        const QByteArray ps = capturePostScript([&](RPostScriptWriter *writer) {
            w.drawContours(nullptr, writer, hill.x, 3, hill.y, 3, hill.grid, levels, nullptr,
                           hill.estimator.get(), 3.0);
        });
        const int labelAt = ps.indexOf("(2) 90 550 400 rotatedText\n");
        EXPECT_EQ(labelAt >= 0, c.label) << ps.toStdString();
        if (c.label) {
            const QByteArray before = ps.left(labelAt);
            const int set = before.lastIndexOf("%<ContourLabels>\n") + 17;
            EXPECT_TRUE(before.mid(set).startsWith(colourLine(w, c.labelIndex))) << ps.toStdString();
        }
        EXPECT_EQ(ps.contains("stroke\n"), c.line) << ps.toStdString();
        if (c.line) {
            EXPECT_TRUE(ps.contains(colourLine(w, c.lineIndex) + "stroke\n")) << ps.toStdString();
        }

        device.primitives().clear();
        {
            QPainter painter(&device);
            w.drawContours(&painter, nullptr, hill.x, 3, hill.y, 3, hill.grid, levels, nullptr,
                           hill.estimator.get(), 3.0);
        }
        int lines = 0;
        for (const Primitive &p : device.primitives())
            if (p.kind == Primitive::Polyline && p.pen.style() != Qt::NoPen) {
                ++lines;
                EXPECT_EQ(p.pen.color(), w.palette.colorAt(c.lineIndex));
            }
        EXPECT_EQ(lines > 0, c.line);
    }
}

} // namespace

} // namespace roughedges_test
