/*
 * Checks RTextAlignment, which holds a text anchor position as an integer code, and
 * RAntialiasingGuard, which switches a painter's antialiasing hint for a scope. The alignment
 * tests reach the same codes by several routes: box fractions and combo rows, index pairs, the
 * direction between two points, and offsets. Their tables have to agree, so a change to one code's
 * meaning touches several of them. The guard test uses one painter throughout, and its later
 * blocks rely on the hint state left by the earlier ones.
 */
#include "rantialiasingguard.h"
#include "rtextalignment.h"
#include "rtextbox.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace textalignment_test {

namespace {

TEST(TextAlignment, CodesGiveBoxFractionsAndComboIndices)
{
    struct Case
    {
        int code;
        double fx, fy;
        int horizontal, vertical;
    };
    // Codes 0 to 8 pair three horizontal with three vertical positions; 9 and -1 lie outside and
    // behave like 0, centred both ways. fx times the box width gives the left edge relative to the
    // anchor, fy times the line height the lower edge. Code 3 has fx -1 and fy 1, so its box ends
    // at the anchor and hangs below it, with rows 2 (right) and 0 (bottom).
    const Case cases[] = {
        {0, -0.5, 0.5, 1, 1}, {1, -0.5, 1, 1, 0}, {2, -0.5, 0, 1, 2}, {3, -1, 1, 2, 0},
        {4, -1, 0, 2, 2},     {5, 0, 1, 0, 0},    {6, 0, 0, 0, 2},    {7, -1, 0.5, 2, 1},
        {8, 0, 0.5, 0, 1},    {9, -0.5, 0.5, 1, 1}, {-1, -0.5, 0.5, 1, 1},
    };
    QComboBox horizontal, vertical;
    // The leftover item shows that filling replaces a combo's content: the count has to be 3 at
    // once and stay 3 in later rounds.
    horizontal.addItem(QStringLiteral("stale"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const RTextAlignment a(c.code);
        EXPECT_EQ(a.code(), c.code); // stored unchanged, even outside the table
        RTextBox box;
        a.setBoxFractions(&box);
        EXPECT_EQ(box.fx, c.fx);
        EXPECT_EQ(box.fy, c.fy);
        a.fillHorizontalCombo(&horizontal);
        a.fillVerticalCombo(&vertical);
        ASSERT_EQ(horizontal.count(), 3);
        ASSERT_EQ(vertical.count(), 3);
        EXPECT_EQ(horizontal.currentIndex(), c.horizontal);
        EXPECT_EQ(vertical.currentIndex(), c.vertical);
    }
    EXPECT_EQ(horizontal.itemText(0), QStringLiteral("left"));
    EXPECT_EQ(horizontal.itemText(1), QStringLiteral("center"));
    EXPECT_EQ(horizontal.itemText(2), QStringLiteral("right"));
    EXPECT_EQ(vertical.itemText(0), QStringLiteral("bottom"));
    EXPECT_EQ(vertical.itemText(1), QStringLiteral("center"));
    EXPECT_EQ(vertical.itemText(2), QStringLiteral("top"));
}

TEST(TextAlignment, SetFromHorizontalAndVerticalIndex)
{
    // Rows are the horizontal index, columns the vertical one. table[2][0] is 3, the same pairing
    // as code 3 in the test above.
    const int table[3][3] = {{5, 8, 6}, {1, 0, 2}, {3, 7, 4}};
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v) {
            // The start code must differ from the wanted one, or there would be no change to
            // report.
            RTextAlignment a(table[h][v] == 0 ? 4 : 0);
            EXPECT_TRUE(a.setFromHV(h, v)) << h << v;
            EXPECT_EQ(a.code(), table[h][v]);
            // The indices read back as they were set.
            EXPECT_EQ(a.horizontalIndex(), h);
            EXPECT_EQ(a.verticalIndex(), v);
            EXPECT_FALSE(a.setFromHV(h, v)) << "no change";
        }
    RTextAlignment a;
    EXPECT_FALSE(a.setFromHV(1, 1));
    EXPECT_TRUE(a.setFromHV(2, 2));
    EXPECT_EQ(a.code(), 4);
    // A bad index on either side refuses the whole pair; the valid half is not applied.
    for (auto hv : {std::pair<int, int>{3, 0}, {-1, 0}, {0, 3}, {0, -1}}) {
        EXPECT_FALSE(a.setFromHV(hv.first, hv.second));
        EXPECT_EQ(a.code(), 4);
    }
}

TEST(TextAlignment, FromDirectionFacesAwayFromTheSource)
{
    const QPoint s(100, 100);
    // Device y runs down: a target above the source has a smaller y.
    auto at = [&s](double degrees, double r = 1000) {
        // Degrees run counter-clockwise from east, so the sine is negated for the device. at(300)
        // is s + (500, 866), below and to the right, hence code 5.
        const double a = degrees * M_PI / 180;
        return s + QPoint(int(std::lround(r * std::cos(a))), -int(std::lround(r * std::sin(a))));
    };
    struct Case
    {
        QPoint source, target;
        int code;
    };
    const Case cases[] = {
        {QPoint(0, 0), QPoint(50, 50), 5}, // null source
        {s, s + QPoint(40, 0), 8},         {s, s + QPoint(0, -40), 2},
        {s, s + QPoint(-40, 0), 7},        {s, s + QPoint(0, 40), 1},
        {s, s + QPoint(30, -30), 6},       {s, s + QPoint(-30, -30), 4},
        {s, s + QPoint(-30, 30), 3},       {s, s + QPoint(30, 30), 5},
        {s, s, 8}, // no direction counts as east
        // Octant borders: 22.5 degrees each side of the axes.
        {s, s + QPoint(1000, -414), 8},  // 22.49
        {s, s + QPoint(1000, -415), 6},  // 22.54
        {s, s + QPoint(1000, 415), 5},   // 337.46
        {s, s + QPoint(1000, 414), 8},   // 337.51
        {s, at(340), 8},                 {s, at(300), 5},                 {s, at(280), 1},
        {s, at(200), 7},                 {s, at(250), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RTextAlignment::fromDirection(c.source, c.target).code(), c.code)
            << c.source.x() << "," << c.source.y() << " -> " << c.target.x() << ","
            << c.target.y();
}

TEST(TextAlignment, OffsetsMoveAwayFromTheAnchor)
{
    //                    code: 0  1  2   3   4  5  6   7  8
    const double dx[9] = {0, 0, 0, -2, -2, 2, 2, -2, 2};
    const double dy[9] = {0, -2, 2, 0, 0, 0, 0, 0, 0};
    for (int code = 0; code <= 8; ++code) {
        const RTextAlignment a(code);
        EXPECT_EQ(a.offsetX(10, 2), 10 + dx[code]) << code;
        EXPECT_EQ(a.offsetY(10, 2), 10 + dy[code]) << code;
    }
    EXPECT_EQ(RTextAlignment(12).offsetX(10, 2), 10);
    EXPECT_EQ(RTextAlignment(12).offsetY(10, 2), 10);
}

TEST(AntialiasingGuard, SwitchesForItsScopeOnly)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    QPainter painter(&image);
    auto on = [&painter] { return painter.testRenderHint(QPainter::Antialiasing); };
    for (bool initial : {false, true})
        for (bool wanted : {false, true}) {
            SCOPED_TRACE(testing::Message() << initial << " -> " << wanted);
            painter.setRenderHint(QPainter::Antialiasing, initial);
            {
                // The inner braces end the guard's life before the last check, because its
                // destructor restores the hint.
                RAntialiasingGuard guard(&painter, wanted);
                EXPECT_EQ(on(), wanted);
            }
            EXPECT_EQ(on(), initial);
        }

    // A guard that found the requested state leaves later changes alone.
    painter.setRenderHint(QPainter::Antialiasing, true);
    {
        RAntialiasingGuard guard(&painter, true);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    EXPECT_FALSE(on());

    // Armed after construction; a second arming does not take over the
    // state the first one set.
    {
        RAntialiasingGuard guard;
        // A null painter leaves the guard unarmed, so the next call with a real painter still
        // takes effect.
        guard.arm(nullptr, true);
        EXPECT_FALSE(on());
        guard.arm(&painter, true);
        EXPECT_TRUE(on());
        guard.arm(&painter, false);
        EXPECT_TRUE(on());
    }
    // Back to off, the state that the first arming with a painter found.
    EXPECT_FALSE(on());

    {
        RAntialiasingGuard idle;
        RAntialiasingGuard none(nullptr, true);
    }
    EXPECT_FALSE(on());
}

} // namespace

} // namespace textalignment_test
