// The pick list: default styles, editing with the view's reactions,
// renumbering, purging, copying and drawing on the map.

#include "rpicklist.h"

#include "stationmapdouble.h"
#include "viewscollection.h"

#include "../drawing/paintrecorder.h"

#include "rdatawindow.h"
#include "rdrawingstyles.h"
#include "rgeographicmap.h"
#include "rtextfont.h"
#include "rwindow.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace picklist_test {

using viewstest::StationMapDouble;

namespace {

struct Style
{
    int symbolType, fillColour, frameWidth, frameColour, lineColour, lineStyle, alignment;
    bool operator==(const Style &o) const
    {
        return symbolType == o.symbolType && fillColour == o.fillColour
               && frameWidth == o.frameWidth && frameColour == o.frameColour
               && lineColour == o.lineColour && lineStyle == o.lineStyle
               && alignment == o.alignment;
    }
};

std::ostream &operator<<(std::ostream &out, const Style &s)
{
    return out << "{symbol " << s.symbolType << ", fill " << s.fillColour << ", width "
               << s.frameWidth << ", frame " << s.frameColour << ", line " << s.lineColour
               << ", style " << s.lineStyle << ", align " << s.alignment << "}";
}

Style entryOf(const RPickList &list, int index)
{
    Style s{-9, -9, -9, -9, -9, -9, -9};
    RTextAlignment a(-9);
    list.getEntry(index, &s.symbolType, &s.fillColour, &s.frameWidth, &s.frameColour,
                  &s.lineColour, &s.lineStyle, &a);
    s.alignment = a.code();
    return s;
}

Style nextDefault(const RPickList &list)
{
    Style s{};
    RTextAlignment a;
    list.defaultStyle(&s.symbolType, &s.fillColour, &s.frameWidth, &s.frameColour,
                      &s.lineColour, &s.lineStyle, &a);
    s.alignment = a.code();
    return s;
}

bool addDefault(RPickList &list, int station)
{
    const Style s = nextDefault(list);
    return list.addWithStyle(station, s.symbolType, s.fillColour, s.frameWidth, s.frameColour,
                             s.lineColour, s.lineStyle, s.alignment);
}

class PickListWithCollection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Picks.hux")), 8);
        ASSERT_TRUE(collection);
        map.collectionPtr = collection.get();
        map.listStations({0, 1, 2, 3, 4, 5, 6, 7});
    }

    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    StationMapDouble map;
};

TEST(PickList, DefaultStylesTakeTheLeastUsedColourAndSymbol)
{
    RPickList list;
    // Colours follow 4, 1, 3, 6, 8, 0, 12, 2, 9, 14, 5, 13, 10, 11, 7;
    // symbols 0..7; the first eight filled, the next eight hollow.
    const int colours[17] = {4, 1, 3, 6, 8, 0, 12, 2, 9, 14, 5, 13, 10, 11, 7, 4, 1};
    for (int n = 0; n < 17; ++n) {
        SCOPED_TRACE(n);
        const int symbol = n % 8;
        const Style expected{symbol, (n / 8) % 2 == 0 ? colours[n] : -1, symbol <= 4 ? 1 : 2,
                             colours[n], colours[n], 0, 5};
        EXPECT_EQ(nextDefault(list), expected);
        ASSERT_TRUE(addDefault(list, 100 + n));
    }
    EXPECT_EQ(list.count(), 17);
}

TEST(PickList, DefaultStyleFillsTheGapsOfEditedEntries)
{
    RPickList list;
    // Colour 4 used twice and colour 16 (outside the counted range) and
    // symbol -1 not counted: colour 1 and symbol 1 are the least used.
    ASSERT_TRUE(list.addWithStyle(1, 0, 4, 1, 4, 4, 0, 5));
    ASSERT_TRUE(list.addWithStyle(2, -1, 4, 1, 4, 4, 0, 5));
    ASSERT_TRUE(list.addWithStyle(3, 0, 16, 1, 16, 16, 0, 5));
    EXPECT_EQ(nextDefault(list), (Style{1, 1, 1, 1, 1, 0, 5}));
    // Every colour used once but 4 twice: colour 1 again (rank 1, score
    // 16 + 1 against 4's 32); colour 15 is never chosen.
    RPickList all;
    for (int c = 0; c < 16; ++c)
        ASSERT_TRUE(all.addWithStyle(c, c % 8, 2, 1, c, c, 0, 5));
    ASSERT_TRUE(all.addWithStyle(99, 0, 2, 1, 4, 4, 0, 5));
    const Style s = nextDefault(all);
    EXPECT_EQ(s.frameColour, 1);
    EXPECT_EQ(s.symbolType, 1); // type 0 was used three times, 1..7 twice
    EXPECT_EQ(s.fillColour, 1); // the 18th pick opens the third eight, filled again
}

TEST(PickList, MarkerSize)
{
    EXPECT_NEAR(RPickList::markerSize(0.7), (5 * std::exp(-1.4) + 1.5) * 0.7, 1e-12);
    EXPECT_NEAR(RPickList::markerSize(0.7), 1.913, 1e-3);
    EXPECT_DOUBLE_EQ(RPickList::markerSize(0.2), 1.2);
    EXPECT_DOUBLE_EQ(RPickList::markerSize(0.0), 1.2);
}

TEST(PickList, EditingTellsTheViewAndRefusesBadIndices)
{
    StationMapDouble map;
    RPickList list(&map);
    const int station = RDataWindow::STATION;
    ASSERT_TRUE(list.addWithStyle(10, 0, 4, 1, 4, 4, 0, 5));
    EXPECT_FALSE(list.addWithStyle(10, 1, 1, 1, 1, 1, 0, 5)); // already picked
    ASSERT_TRUE(list.insertAt(0, 11, 1, 1, 1, 1, 1, 2, 8));
    EXPECT_FALSE(list.insertAt(3, 12, 1, 1, 1, 1, 1, 2, 8));
    EXPECT_FALSE(list.insertAt(-1, 12, 1, 1, 1, 1, 1, 2, 8));
    EXPECT_EQ(list.stationIds(), QVector<int>({11, 10}));
    ASSERT_EQ(map.marks.size(), 2);
    EXPECT_EQ(map.marks[0].level, 0);
    EXPECT_EQ(map.marks[0].scope, station);
    EXPECT_EQ(map.marks[0].varId, RStationMap::AnyVariable);
    EXPECT_TRUE(map.updates.isEmpty());

    list.setEntry(1, 6, -1, 3, 7, 9, 1, 4);
    EXPECT_EQ(entryOf(list, 1), (Style{6, -1, 3, 7, 9, 1, 4}));
    EXPECT_EQ(map.updates, QVector<int>({station}));
    list.setEntry(2, 0, 0, 0, 0, 0, 0, 0);
    list.setEntry(-1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(map.updates.size(), 1);
    // Outside the list the outputs stay as they were; null outputs are fine.
    EXPECT_EQ(entryOf(list, 2), (Style{-9, -9, -9, -9, -9, -9, -9}));
    list.getEntry(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

    EXPECT_FALSE(list.removeAt(2));
    EXPECT_FALSE(list.removeAt(-1));
    ASSERT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.stationIds(), QVector<int>({10}));
    EXPECT_EQ(entryOf(list, 0), (Style{6, -1, 3, 7, 9, 1, 4}));
    EXPECT_EQ(map.updates.size(), 2);
    EXPECT_EQ(map.marks.size(), 3);

    EXPECT_TRUE(list.clear());
    EXPECT_FALSE(list.clear());
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(map.updates.size(), 3);
    EXPECT_EQ(map.marks.size(), 4);
    EXPECT_EQ(list.indexOf(10), -1);
    EXPECT_EQ(list.stationId(0), -1);
}

TEST(PickList, WithoutAnOwner)
{
    RPickList list;
    EXPECT_FALSE(list.add(3, 5));
    EXPECT_TRUE(list.addWithStyle(3, 0, 4, 1, 4, 4, 0, 5));
    EXPECT_EQ(list.listedIndex(0), -1);
    EXPECT_EQ(list.totalSampleCount(), 0);
    // Without a map nothing counts as hidden.
    EXPECT_EQ(list.purgeUnlisted(), 0);
    EXPECT_EQ(list.count(), 1);
    list.draw(nullptr, nullptr);
}

TEST_F(PickListWithCollection, AddGivesProfilesOfOtherTypesNoSymbol)
{
    RPickList list(&map);
    // Stations 0, 2, 4 are of type "B", 1 and 3 of type "C".
    ASSERT_TRUE(list.add(0, 3));
    ASSERT_TRUE(list.add(2, 5));
    ASSERT_TRUE(list.add(1, 6));
    ASSERT_TRUE(list.add(4, 5));
    EXPECT_FALSE(list.add(2, 5));
    EXPECT_EQ(entryOf(list, 0), (Style{0, 4, 1, 4, 4, 0, 3}));
    EXPECT_EQ(entryOf(list, 1), (Style{1, 1, 1, 1, 1, 0, 5}));
    EXPECT_EQ(entryOf(list, 2), (Style{-1, 3, 1, 3, 3, 0, 6}));
    // The symbol of the "C" station does not count: type 2 is still free.
    EXPECT_EQ(entryOf(list, 3), (Style{2, 6, 1, 6, 6, 0, 5}));
    // A station whose header cannot be read keeps the default symbol.
    ASSERT_TRUE(list.add(500, 5));
    EXPECT_EQ(entryOf(list, 4).symbolType, 3);

    EXPECT_EQ(list.totalSampleCount(), viewstest::samplesOf(0) + viewstest::samplesOf(2)
                                           + viewstest::samplesOf(1) + viewstest::samplesOf(4));
    EXPECT_EQ(list.listedIndex(2), 1);
    EXPECT_EQ(list.listedIndex(4), -1);
    EXPECT_EQ(list.listedIndex(9), -1);
}

TEST_F(PickListWithCollection, PurgeKeepsTheOrderOfTheShownStations)
{
    RPickList list(&map);
    for (int id : {5, 2, 7, 0, 3})
        ASSERT_TRUE(addDefault(list, id));
    const Style third = entryOf(list, 2);
    const Style fifth = entryOf(list, 4);
    // A station filter hides stations 2 and 0.
    map.listStations({1, 3, 4, 5, 6, 7});
    map.marks.clear();
    EXPECT_EQ(list.purgeUnlisted(), 2);
    EXPECT_EQ(list.stationIds(), QVector<int>({5, 7, 3}));
    EXPECT_EQ(entryOf(list, 1), third);
    EXPECT_EQ(entryOf(list, 2), fifth);
    EXPECT_EQ(map.marks.size(), 2);
    EXPECT_EQ(list.purgeUnlisted(), 0);
    // A map that lists no stations hides them all; one without a list
    // removes nothing.
    map.hasList = false;
    EXPECT_EQ(list.purgeUnlisted(), 0);
    map.hasList = true;
    map.listed.clear();
    EXPECT_EQ(list.purgeUnlisted(), 3);
    EXPECT_EQ(list.count(), 0);
}

TEST(PickList, RenumberFollowsAMovedStation)
{
    RPickList list;
    for (int id : {3, 4, 5, 7, 8})
        ASSERT_TRUE(addDefault(list, id));
    const Style first = entryOf(list, 0);
    list.renumber(3, 7);
    EXPECT_EQ(list.stationIds(), QVector<int>({7, 3, 4, 6, 8}));
    EXPECT_EQ(entryOf(list, 0), first);
    list.renumber(7, 3);
    EXPECT_EQ(list.stationIds(), QVector<int>({3, 4, 5, 7, 8}));
    list.renumber(4, 4);
    EXPECT_EQ(list.stationIds(), QVector<int>({3, 4, 5, 7, 8}));
}

TEST(PickList, AssignCopiesEveryField)
{
    StationMapDouble map;
    RPickList source;
    ASSERT_TRUE(source.addWithStyle(9, 5, -1, 3, 7, 8, 2, 4));
    ASSERT_TRUE(source.addWithStyle(2, -1, 1, 1, 1, 1, 0, 6));
    RPickList target(&map);
    ASSERT_TRUE(target.addWithStyle(4, 0, 4, 1, 4, 4, 0, 5));
    map.marks.clear();
    target.assign(source);
    EXPECT_EQ(target.stationIds(), QVector<int>({9, 2}));
    EXPECT_EQ(entryOf(target, 0), entryOf(source, 0));
    EXPECT_EQ(entryOf(target, 1), entryOf(source, 1));
    EXPECT_EQ(map.updates.size(), 1); // the cleared entries
    EXPECT_EQ(map.marks.size(), 3);   // clear and two insertions
    target.assign(target);
    EXPECT_EQ(target.count(), 2);
}

// The map as a drawing window over longitudes -180..180 and latitudes
// -90..90 on 36 x 18 cm: one degree is one centimetre.
std::unique_ptr<RWindow> makeMapWindow(QPaintDevice *device, RGeographicMap *map)
{
    RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
    return std::make_unique<RWindow>(nullptr, map, 36.0, 1.0, 18.0, 1.0, device);
}

struct PsMark
{
    int x, y;
    QString procedure;
    int offset; // where its line starts in the text
};

QVector<PsMark> symbolsIn(const QByteArray &ps)
{
    QVector<PsMark> marks;
    static const QRegularExpression re(QStringLiteral("^(-?\\d+) (-?\\d+) [0-9.]+ (\\w+)$"),
                                       QRegularExpression::MultilineOption);
    auto it = re.globalMatch(QString::fromLatin1(ps));
    QStringList names;
    for (int k = 0; k < RDrawingStyles::SymbolTypeCount; ++k)
        names << QString::fromLatin1(RDrawingStyles::symbolType(k)->psName);
    while (it.hasNext()) {
        const auto m = it.next();
        // The fill and the outline pass of one symbol write the same line.
        if (names.contains(m.captured(3))
            && (marks.isEmpty() || marks.last().x != m.captured(1).toInt()
                || marks.last().y != m.captured(2).toInt()))
            marks.append({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3),
                          int(m.capturedStart())});
    }
    return marks;
}

struct PsLabel
{
    QString text;
    int x, y;
};

QVector<PsLabel> labelsIn(const QByteArray &ps)
{
    QVector<PsLabel> labels;
    static const QRegularExpression re(QStringLiteral("^\\((.*)\\)\n0 (-?\\d+) (-?\\d+) rotatedText$"),
                                       QRegularExpression::MultilineOption);
    auto it = re.globalMatch(QString::fromLatin1(ps));
    while (it.hasNext()) {
        const auto m = it.next();
        labels.append({m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()});
    }
    return labels;
}

QString symbolName(int type)
{
    return QString::fromLatin1(RDrawingStyles::symbolType(type)->psName);
}

TEST_F(PickListWithCollection, DrawsShownPicksFirstOnTopWithLabels)
{
    paintrecorder::RecordingDevice device(1200, 800);
    RGeographicMap projection(-180, 180, -90, 90);
    std::unique_ptr<RWindow> window = makeMapWindow(&device, &projection);
    map.window = window.get();
    map.style = 2;
    RPickList list(&map);
    // 0 "B", 1 "C" (no symbol), 2 "B"; 6 is picked but then hidden.
    for (int id : {0, 1, 2, 6})
        ASSERT_TRUE(list.add(id, 5));
    list.setEntry(2, 6, 3, 1, 3, 3, 0, 2); // a large symbol with a thin frame
    list.setEntry(1, -1, -1, 1, 1, 1, 0, 5); // no symbol and no fill colour
    map.listStations({0, 1, 2, 3});

    const QByteArray ps =
        paintrecorder::capturePostScript([&](RPostScriptWriter *w) { list.draw(nullptr, w); });
    const QVector<PsMark> marks = symbolsIn(ps);
    ASSERT_EQ(marks.size(), 3) << ps.toStdString();
    // Last entry first, so that the first pick lies on top.
    EXPECT_EQ(marks[0].procedure, symbolName(6));
    EXPECT_EQ(marks[1].procedure, symbolName(0)); // the "C" station's profile mark
    EXPECT_EQ(marks[2].procedure, symbolName(0));
    // At the inventory's positions, projected.
    for (int k = 0; k < 3; ++k) {
        const int i = 2 - k;
        EXPECT_NEAR(marks[k].x, window->toPsX(viewstest::longitudeOf(i)), 1);
        EXPECT_NEAR(marks[k].y, window->toPsY(viewstest::latitudeOf(i)), 1);
    }
    // The large symbol's frame is widened to 2; the others keep 1.
    const QString text = QString::fromLatin1(ps);
    const QString wide = QString::fromLatin1(RDrawingStyles::lineWidth(2)->psName) + "\n";
    const QString thin = QString::fromLatin1(RDrawingStyles::lineWidth(1)->psName) + "\n";
    EXPECT_NE(text.left(marks[0].offset).indexOf(wide), -1);
    const QString second = text.mid(marks[0].offset, marks[2].offset - marks[0].offset);
    EXPECT_NE(second.indexOf(thin), -1);
    // The profile without a symbol is marked with type 0 filled in its line
    // colour (1, pure blue in the default palette).
    EXPECT_NE(second.indexOf(QStringLiteral("/fill? true def 0.01 smul setlinewidth\n0 0 1 S\n")),
              -1);

    const QVector<PsLabel> labels = labelsIn(ps);
    ASSERT_EQ(labels.size(), 3) << ps.toStdString();
    EXPECT_EQ(labels[0].text, QStringLiteral("CR0 S2"));
    EXPECT_EQ(labels[1].text, QStringLiteral("CR0 S1"));
    EXPECT_EQ(labels[2].text, QStringLiteral("CR0 S0"));
    // Code 2 stands 1 mm above the mark, code 5 1 mm to its right (a
    // PostScript unit is 0.1 mm).
    EXPECT_EQ(labels[0].x, marks[0].x);
    EXPECT_EQ(labels[0].y, marks[0].y + 10);
    EXPECT_EQ(labels[2].x, marks[2].x + 10);
    EXPECT_EQ(labels[2].y, marks[2].y);

    // On the screen the same marks and labels land on the map.
    QImage image(1200, 800, QImage::Format_ARGB32);
    image.fill(Qt::white);
    window->setDeviceSize(image.width(), image.height(), false);
    QPainter painter(&image);
    list.draw(&painter, nullptr);
    painter.end();
    const QPoint mark(window->toPixelX(viewstest::longitudeOf(0)),
                      window->toPixelY(viewstest::latitudeOf(0)));
    EXPECT_NE(image.pixel(mark), qRgb(255, 255, 255));
}

TEST_F(PickListWithCollection, WithoutStationWindowsPlainMarksAndStationLabels)
{
    paintrecorder::RecordingDevice device(1200, 800);
    RGeographicMap projection(-180, 180, -90, 90);
    std::unique_ptr<RWindow> window = makeMapWindow(&device, &projection);
    map.window = window.get();
    map.style = 1;
    map.stationWindows = false;
    RPickList list(&map);
    for (int id : {3, 4})
        ASSERT_TRUE(list.add(id, 5));
    const QByteArray ps =
        paintrecorder::capturePostScript([&](RPostScriptWriter *w) { list.draw(nullptr, w); });
    const QVector<PsMark> marks = symbolsIn(ps);
    ASSERT_EQ(marks.size(), 2) << ps.toStdString();
    EXPECT_EQ(marks[0].procedure, symbolName(0));
    EXPECT_EQ(marks[1].procedure, symbolName(0));
    // Hollow: no fill pass.
    EXPECT_EQ(ps.indexOf("/fill? true def 0.01 smul"), -1);
    const QVector<PsLabel> labels = labelsIn(ps);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].text, QStringLiteral("S4"));
    EXPECT_EQ(labels[1].text, QStringLiteral("S3"));

    // No labels with annotation style 0; nothing at all without a window.
    map.style = 0;
    EXPECT_TRUE(labelsIn(paintrecorder::capturePostScript(
                             [&](RPostScriptWriter *w) { list.draw(nullptr, w); }))
                    .isEmpty());
    map.window = nullptr;
    EXPECT_TRUE(paintrecorder::capturePostScript([&](RPostScriptWriter *w) {
                    list.draw(nullptr, w);
                }).isEmpty());
}

} // namespace

} // namespace picklist_test
