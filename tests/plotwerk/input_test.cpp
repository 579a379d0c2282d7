#include "pwtesthost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace input_test {

// Without a client window no event can reach the interactive operations:
// each ends at its first pass with what it was given, the status text and
// the event buffer as before. (The operations on a window are driven on a
// real screen in the screen tests.)
TEST(PlotwerkInput, OperationsWithoutAClientWindowEndAtOnce)
{
    TestHost host;
    ASSERT_EQ(hWndClient, nullptr);
    SetupUsrSys(0, 10, 10, 2, 0, 5, 5, 2);
    std::snprintf(VStatusLine, sizeof VStatusLine, "%s", "Ready");
    KBAddKey(0, 13, 0);
    float x[4] = {1, 2}, y[4] = {1, 2};
    EXPECT_EQ(GetPoints(x, y, 4, 2, PWRGB(0, 0, 0)), 2);
    EXPECT_EQ(KBEmpty, 1);
    EXPECT_STREQ(VStatusLine, "Ready");
    EXPECT_EQ(mCGS.inputDone, 1);

    float x1 = 1, x2 = 4, y1 = 1, y2 = 3;
    EXPECT_EQ(ZoomViewPort(&x1, &x2, 2, &y1, &y2, 2), 27);
    EXPECT_EQ(x1, 1);
    EXPECT_EQ(y2, 3);
    float z1 = 0, z2 = 6;
    EXPECT_EQ(ZoomColorBar(&z1, &z2, 1), 27); // no colour scale yet: no bar
    CMapInitialize(0, 6, -1, 1);
    EXPECT_EQ(ZoomColorBar(&z1, &z2, 1), 27);
    EXPECT_EQ(z1, 0);
    EXPECT_EQ(z2, 6);
    EXPECT_EQ(MoveBitMap(), 0);
    int px[3] = {10, 20, 30}, py[3] = {10, 30, 10}, dx = -1, dy = -1;
    TrackPolygon(px, py, 3, &dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    CM_Bstatus = 1;
    EXPECT_EQ(ZoomViewPortQuick(UserToPixelX(5), UserToPixelY(2), &x1, &x2, &y1, &y2), 0);
    CM_Bstatus = 0;
    EXPECT_NEAR(x1, 5, 1.0 / VX.pixelsPerUnit);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    EXPECT_STREQ(VStatusLine, "Ready");
    DrawZoomBox(1, 1, 2, 2, 1, 1); // no window to draw on: nothing happens
    EXPECT_EQ(MouseOverWindow(nullptr), 0);
}

} // namespace input_test
