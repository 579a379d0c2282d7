// Interactive input on the host's client window: point entry, polygon and
// canvas dragging, zoom rectangles and the colour-bar value range. Each
// operation runs its own loop of message passes until the input-done flag
// of the graphics state is set (by the operation or by the host when its
// window loses the focus), reading the mouse from the host's globals and
// button and key events from the input-event buffer. Rubber bands are drawn
// on the client window in window pixels and erased by copying the covered
// pixels back from the memory bitmap.

#include "pwinternal.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const int Enter = 13, Escape = 27;
const int LeftDown = 1, LeftUp = -1, RightClick = -2, KeyPress = 0;
const int Near = 5;          // pixels: closer than this is near an edge or corner
const int EdgeInside = 10;   // pixels inside the other edges for an edge drag
const int HandleSize = 4;

// What DrawZoomBox has on the window, in window pixels.
struct ZoomBox
{
    bool shown = false;
    int left = 0, right = 0, top = 0, bottom = 0;
    int handleX = 0, handleY = 0;
    int nHandles = 0;
    PWPoint handles[8];
} zoomBox;

float userX(int pixel)
{
    return float((pixel - VX.startPixel) / double(VX.pixelsPerUnit) + VX.userMin);
}

float userY(int pixel)
{
    return float((pixel - VY.startPixel) / double(VY.pixelsPerUnit) + VY.userMin);
}

// Positions above 10000 are those of a mouse left of or above the window,
// as the 16-bit coordinates of a captured mouse wrap.
void readMouse()
{
    if (CM_Xpos > 10000)
        CM_Xpos -= 65535;
    if (CM_Ypos > 10000)
        CM_Ypos -= 65535;
}

int mouseBitmapX()
{
    return CM_Xpos + iHscrollPos;
}

int mouseBitmapY()
{
    return CM_Ypos + iVscrollPos;
}

bool mouseInClient()
{
    return CM_Xpos >= 0 && CM_Xpos < cxClient && CM_Ypos >= 0 && CM_Ypos < cyClient;
}

// The frame every operation shares: the input-done flag cleared, the event
// buffer emptied and the instructions shown at the start; the status, the
// buffer, the view and the cursor restored at the end.
class InputSession
{
public:
    explicit InputSession(const char *instructions)
    {
        std::memcpy(m_savedStatus, VStatusLine, sizeof m_savedStatus);
        m_savedStatus[sizeof m_savedStatus - 1] = 0;
        mCGS.inputDone = 0;
        KBInitialize();
        UpdateStatusBar(instructions);
    }

    // One pass: wait for and dispatch messages, then read the mouse. True
    // when the button was pressed outside the client area. Without a client
    // window or an application no event can come: the operation ends as if
    // the window had lost the focus.
    bool pass()
    {
        const int flags = pwWaitMessage(hWndClient);
        if (flags & PWNoEvents)
            mCGS.inputDone = 1;
        readMouse();
        return (flags & PWNonClientPress) != 0;
    }

    void finish(bool usedCoordinates)
    {
        UpdateStatusBar(m_savedStatus);
        if (usedCoordinates)
            pwSetStatusText(hWndStatusBar, 1, "");
        KBInitialize();
        UpdateView();
        pwSetCursor(hWndClient, PWCursorArrow);
        mCGS.inputDone = 1;
    }

private:
    char m_savedStatus[PWStatusLineSize];
};

void showCoordinates(const char *text)
{
    pwSetStatusText(hWndStatusBar, 1, text);
}

// A rectangle of window pixels that a rubber band covered, to copy back.
struct Band
{
    bool shown = false;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive

    void cover(int x, int y, int margin)
    {
        if (!shown) {
            left = right = x;
            top = bottom = y;
            shown = true;
        }
        left = std::min(left, x - margin);
        right = std::max(right, x + margin);
        top = std::min(top, y - margin);
        bottom = std::max(bottom, y + margin);
    }

    void erase(HDC dc)
    {
        if (shown)
            pwBitBlt(dc, left, top, right - left + 1, bottom - top + 1, hdcMem, left + iHscrollPos,
                     top + iVscrollPos);
        shown = false;
    }
};

// The client window's device context with a band pen and the library's
// palette selected and the mouse captured, for an operation that draws
// rubber bands; end() erases the band and gives everything back.
struct BandDrawing
{
    HDC dc;
    HPEN pen;
    HGDIOBJ oldPen;
    HPALETTE oldPalette;

    BandDrawing(HDC windowDC, int style, COLORREF colour)
        : dc(windowDC), pen(pwCreatePen(style, 1, colour)), oldPen(pwSelectObject(dc, pen)),
          oldPalette(pwSelectPalette(dc, hMYpal))
    {
        pwSetCapture(hWndClient);
    }

    void end(Band &band)
    {
        band.erase(dc);
        pwSelectObject(dc, oldPen);
        pwSelectPalette(dc, oldPalette);
        pwDeleteObject(pen);
        pwReleaseDC(hWndClient, dc);
        pwReleaseCapture();
    }
};

void restoreBlock(HDC dc, int x, int y, int width, int height)
{
    pwBitBlt(dc, x, y, width, height, hdcMem, x + iHscrollPos, y + iVscrollPos);
}

void eraseZoomBox(HDC dc)
{
    if (!zoomBox.shown)
        return;
    const ZoomBox &b = zoomBox;
    const int width = b.right - b.left + 1, height = b.bottom - b.top + 1;
    restoreBlock(dc, b.left, b.top, width, 1);
    restoreBlock(dc, b.left, b.bottom, width, 1);
    restoreBlock(dc, b.left, b.top, 1, height);
    restoreBlock(dc, b.right, b.top, 1, height);
    for (int i = 0; i < b.nHandles; ++i)
        restoreBlock(dc, b.handles[i].x, b.handles[i].y, HandleSize, HandleSize);
    zoomBox.shown = false;
}

void addHandle(int x, int y)
{
    zoomBox.handles[zoomBox.nHandles++] = PWPoint{x, y};
}

// The point entry's band: circles round the points and a polyline through
// them on to the mouse, in window pixels.
void drawPointBand(HDC dc, Band &band, int count)
{
    PWPoint line[PWPathPoints + 1];
    for (int i = 0; i < count; ++i) {
        const int x = Vip[2 * i] - iHscrollPos, y = Vip[2 * i + 1] - iVscrollPos;
        pwArc(dc, x - 4, y - 4, x + 4, y + 4);
        band.cover(x, y, 5);
        line[i] = PWPoint{x, y};
    }
    line[count] = PWPoint{CM_Xpos, CM_Ypos};
    band.cover(CM_Xpos, CM_Ypos, 1);
    if (count > 0)
        pwPolyline(dc, line, count + 1);
}

// Point k of the entry, at bitmap pixel (bx, by).
void addPoint(float *x, float *y, int k, int bx, int by)
{
    Vip[2 * k] = bx;
    Vip[2 * k + 1] = by;
    x[k] = userX(bx);
    y[k] = userY(by);
}

// Point k of count taken out; the later ones move down.
void removePoint(float *x, float *y, int count, int k)
{
    for (int i = k; i < count - 1; ++i) {
        Vip[2 * i] = Vip[2 * i + 2];
        Vip[2 * i + 1] = Vip[2 * i + 3];
        x[i] = x[i + 1];
        y[i] = y[i + 1];
    }
}

int nearestPoint(int count, int bx, int by)
{
    int best = -1;
    long long bestDistance = LLONG_MAX;
    for (int i = 0; i < count; ++i) {
        const long long dx = Vip[2 * i] - bx, dy = Vip[2 * i + 1] - by;
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = i;
        }
    }
    return best;
}

// The drag modes of a zoom rectangle given by its bitmap columns and rows
// (top above bottom), in the order the tests run.
int zoomMode(int bx, int by, int left, int right, int top, int bottom)
{
    auto near = [](int a, int b) { return std::abs(a - b) < Near; };
    const bool insideX = bx > left + EdgeInside && bx < right - EdgeInside;
    const bool insideY = by > top + EdgeInside && by < bottom - EdgeInside;
    if (near(bx, right) && near(by, top))
        return 2;
    if (near(bx, left) && near(by, bottom))
        return 1;
    if (near(bx, left) && near(by, top))
        return 4;
    if (near(by, top) && insideX)
        return 5;
    if (near(bx, right) && near(by, bottom))
        return 3;
    if (near(bx, left) && insideY)
        return 6;
    if (near(by, bottom) && insideX)
        return 7;
    if (near(bx, right) && insideY)
        return 8;
    if (bx > left + Near && bx < right - Near && by > top + Near && by < bottom - Near)
        return 9;
    return 0;
}

int cursorOfMode(int mode)
{
    switch (mode) {
    case 1:
    case 2:
        return PWCursorSizeNESW;
    case 3:
    case 4:
        return PWCursorSizeNWSE;
    case 5:
    case 7:
        return PWCursorSizeNS;
    case 6:
    case 8:
        return PWCursorSizeWE;
    case 9:
        return PWCursorSizeAll;
    default:
        return PWCursorArrow;
    }
}

// A mode's cursor and capture with no button held.
void showMode(int mode)
{
    pwSetCursor(hWndClient, cursorOfMode(mode));
    if (mode == 0)
        pwReleaseCapture();
    else
        pwSetCapture(hWndClient);
}

// The corners of a viewport rectangle in bitmap pixels, at least one pixel
// apart, with x1 left of x2 and y1 below y2 (the values swapped to match):
// left and right columns, top and bottom rows.
PWRect normalisedBox(float *x1, float *x2, float *y1, float *y2)
{
    int cx1 = UserToPixelX(*x1), cx2 = UserToPixelX(*x2);
    int ry1 = UserToPixelY(*y1), ry2 = UserToPixelY(*y2);
    if (cx1 == cx2)
        *x2 = userX(cx2 = cx1 + 1);
    if (ry1 == ry2)
        *y2 = userY(ry2 = ry1 - 1);
    if (cx1 > cx2) {
        std::swap(*x1, *x2);
        std::swap(cx1, cx2);
    }
    if (ry1 < ry2) {
        std::swap(*y1, *y2);
        std::swap(ry1, ry2);
    }
    return PWRect{cx1, ry2, cx2, ry1};
}

// A drag of (dx, dy) user units moves the values of the mode's edges.
void moveEdges(int mode, float dx, float dy, float *x1, float *x2, float *y1, float *y2)
{
    if (mode == 1 || mode == 4 || mode == 6 || mode == 9)
        *x1 += dx;
    if (mode == 2 || mode == 3 || mode == 8 || mode == 9)
        *x2 += dx;
    if (mode == 1 || mode == 3 || mode == 7 || mode == 9)
        *y1 += dy;
    if (mode == 2 || mode == 4 || mode == 5 || mode == 9)
        *y2 += dy;
}

} // namespace

extern "C" {

int GetPoints(float *x, float *y, int max, int n, COLORREF colour)
{
    if (!x || !y || !Vip || max <= 0)
        return 0;
    max = std::min(max, int(PWPathPoints));
    n = std::max(0, std::min(n, max));
    InputSession session("GetPoints:   L-MSE-CLICK add point,  R-MSE-CLICK delete point,  ENTER accept,  ESC abort ...");
    BandDrawing drawing(pwGetDC(hWndClient), PWSolid, colour);
    HDC dc = drawing.dc;
    pwSetCursor(hWndClient, PWCursorCross);
    for (int i = 0; i < n; ++i) {
        Vip[2 * i] = UserToPixelX(x[i]);
        Vip[2 * i + 1] = UserToPixelY(y[i]);
    }
    int count = n;
    // Given as many points as fit, the entry is complete before it starts.
    if (count >= max)
        mCGS.inputDone = 1;
    Band band;
    bool redraw = true;
    int lastX = CM_Xpos, lastY = CM_Ypos;
    while (!mCGS.inputDone) {
        if (redraw) {
            band.erase(dc);
            drawPointBand(dc, band, count);
            char text[120];
            std::snprintf(text, sizeof text, "%d/%d   [%10.3f/%10.3f]", count, max, userX(mouseBitmapX()),
                          userY(mouseBitmapY()));
            showCoordinates(text);
            redraw = false;
        }
        if (session.pass()) {
            count = 0;
            break;
        }
        if (CM_Xpos != lastX || CM_Ypos != lastY) {
            lastX = CM_Xpos;
            lastY = CM_Ypos;
            redraw = true;
        }
        if (mouseInClient()) {
            pwSetCapture(hWndClient);
            pwSetCursor(hWndClient, PWCursorCross);
        } else {
            pwReleaseCapture();
        }
        while (CM_Bstatus == 0 && !KBEmpty && !mCGS.inputDone) {
            int type, one, two;
            KBGetKey(&type, &one, &two);
            if (type == LeftUp && count < max) {
                addPoint(x, y, count++, one + iHscrollPos, two + iVscrollPos);
                redraw = true;
                if (count >= max)
                    mCGS.inputDone = 1;
            } else if (type == RightClick && count > n) {
                removePoint(x, y, count, nearestPoint(count, one + iHscrollPos, two + iVscrollPos));
                --count;
                redraw = true;
                if (count == 0)
                    band.erase(dc);
            } else if (type == KeyPress && (one == Enter || one == Escape)) {
                if (one == Escape)
                    count = 0;
                mCGS.inputDone = 1;
            }
        }
    }
    drawing.end(band);
    session.finish(true);
    return count;
}

void TrackPolygon(int *px, int *py, int n, int *dx, int *dy)
{
    int offsetX = 0, offsetY = 0;
    InputSession session("Move Polygon ...");
    HDC windowDC = pwGetDC(hWndClient);
    if (!windowDC)
        LogLastError("ERROR: No hdc in TrackPolygon!", 0);
    BandDrawing drawing(windowDC, PWDot, PWPaletteIndexFlag | 0u);
    HDC dc = drawing.dc;
    pwSetCursor(hWndClient, PWCursorSizeAll);
    const int startX = CM_Xpos, startY = CM_Ypos;
    Band band;
    bool redraw = true;
    while (!mCGS.inputDone) {
        if (redraw && dc && px && py && n > 0) {
            band.erase(dc);
            pwBeginPath(dc);
            for (int i = 0; i <= n; ++i) {
                const int k = i % n;
                const int wx = px[k] - iHscrollPos + offsetX, wy = py[k] - iVscrollPos + offsetY;
                if (i == 0)
                    pwMoveToEx(dc, wx, wy);
                else
                    pwLineTo(dc, wx, wy);
                band.cover(wx, wy, 1);
            }
            pwEndPath(dc);
            pwStrokePath(dc);
        }
        redraw = false;
        if (session.pass())
            break;
        if (CM_Xpos - startX != offsetX || CM_Ypos - startY != offsetY) {
            offsetX = CM_Xpos - startX;
            offsetY = CM_Ypos - startY;
            redraw = true;
        }
        if (mouseInClient())
            pwSetCapture(hWndClient);
        else
            pwReleaseCapture();
        while (CM_Bstatus == 0 && !KBEmpty && !mCGS.inputDone) {
            int type, one, two;
            KBGetKey(&type, &one, &two);
            if (type == LeftUp || (type == KeyPress && (one == Enter || one == Escape)))
                mCGS.inputDone = 1;
        }
    }
    drawing.end(band);
    session.finish(false);
    if (dx)
        *dx = offsetX;
    if (dy)
        *dy = offsetY;
}

int MoveBitMap()
{
    InputSession session("Move Canvas ...");
    HDC dc = pwGetDC(hWndClient);
    if (!dc)
        LogLastError("ERROR: No hdc in MoveBitMap!", 0);
    pwSetCapture(hWndClient);
    pwSetCursor(hWndClient, PWCursorSizeAll);
    int total = 0;
    int lastX = CM_Xpos, lastY = CM_Ypos;
    while (!mCGS.inputDone) {
        session.pass();
        const int dx = CM_Xpos - lastX, dy = CM_Ypos - lastY;
        lastX = CM_Xpos;
        lastY = CM_Ypos;
        // A jump this large is the wrap of a mouse leaving the window, not a drag.
        if ((dx || dy) && std::abs(dx) < 1000 && std::abs(dy) < 1000) {
            pwScrollWindow(hWndClient, false, std::max(0, std::min(iHscrPos - dx, iHscrollLim)));
            pwScrollWindow(hWndClient, true, std::max(0, std::min(iVscrPos - dy, iVscrollLim)));
            total += std::abs(dx) + std::abs(dy);
        }
        if (CM_Bstatus == 0)
            break;
    }
    pwReleaseDC(hWndClient, dc);
    pwReleaseCapture();
    session.finish(false);
    return total;
}

int ZoomViewPortQuick(int px, int py, float *x1, float *x2, float *y1, float *y2)
{
    InputSession session("Quick Zoom ...");
    const float startX = userX(px), startY = userY(py);
    int endX = px, endY = py;
    int lastX = CM_Xpos, lastY = CM_Ypos;
    bool moved = false;
    auto follow = [&]() {
        if (CM_Xpos == lastX && CM_Ypos == lastY)
            return false;
        lastX = CM_Xpos;
        lastY = CM_Ypos;
        endX = mouseBitmapX();
        endY = mouseBitmapY();
        moved = true;
        return true;
    };
    while (CM_Bstatus != 0 && !mCGS.inputDone) {
        session.pass();
        if (follow() && CM_Bstatus != 0)
            DrawZoomBox(startX, startY, userX(endX), userY(endY), 1, 0);
    }
    follow();
    DrawZoomBox(xmiss, 0, 0, 0, 1, 0);
    const int left = std::min(px, endX), right = std::max(px, endX);
    const int bottom = std::max(py, endY), top = std::min(py, endY);
    if (x1)
        *x1 = userX(left);
    if (x2)
        *x2 = userX(right);
    if (y1)
        *y1 = userY(bottom);
    if (y2)
        *y2 = userY(top);
    session.finish(false);
    return moved ? 1 : 0;
}

int ZoomViewPort(float *x1, float *x2, int decimalsX, float *y1, float *y2, int decimalsY)
{
    if (!x1 || !x2 || !y1 || !y2)
        return Escape;
    InputSession session("ZOOM:   L-MSE drag,  ENTER accept,  ESC abort ...");
    int key = Escape, mode = 0;
    bool dragging = false, redraw = true;
    PWRect box{0, 0, 0, 0};
    int lastX = mouseBitmapX(), lastY = mouseBitmapY();
    while (!mCGS.inputDone) {
        if (redraw) {
            box = normalisedBox(x1, x2, y1, y2);
            char text[200];
            std::snprintf(text, sizeof text, "LL: [%g/%g] - UR: [%g/%g]", roundd(*x1, decimalsX),
                          roundd(*y1, decimalsY), roundd(*x2, decimalsX), roundd(*y2, decimalsY));
            showCoordinates(text);
            DrawZoomBox(*x1, *y1, *x2, *y2, 1, 1);
            redraw = false;
        }
        session.pass();
        const int bx = mouseBitmapX(), by = mouseBitmapY();
        if (CM_Bstatus == 0) {
            dragging = false;
            const int now = zoomMode(bx, by, box.left, box.right, box.top, box.bottom);
            if (now != mode || pwCursorShape(hWndClient) != cursorOfMode(now))
                showMode(now);
            mode = now;
        }
        while (!KBEmpty && !mCGS.inputDone) {
            int type, one, two;
            KBGetKey(&type, &one, &two);
            if (type == LeftDown && (CM_Bstatus & 1) && mode != 0) {
                dragging = true;
                lastX = one + iHscrollPos;
                lastY = two + iVscrollPos;
            } else if (type == LeftUp) {
                dragging = false;
            } else if (type == KeyPress && CM_Bstatus == 0 && (one == Enter || one == Escape)) {
                key = one;
                DrawZoomBox(xmiss, 0, 0, 0, 1, 1);
                mCGS.inputDone = 1;
            }
        }
        if (dragging && (CM_Bstatus & 1) && (bx != lastX || by != lastY)) {
            const float ddx = float((bx - lastX) / double(VX.pixelsPerUnit));
            const float ddy = float((by - lastY) / double(VY.pixelsPerUnit));
            lastX = bx;
            lastY = by;
            moveEdges(mode, ddx, ddy, x1, x2, y1, y2);
            redraw = true;
        }
    }
    if (zoomBox.shown)
        DrawZoomBox(xmiss, 0, 0, 0, 1, 1);
    pwReleaseCapture();
    session.finish(true);
    return key;
}

int ZoomColorBar(float *z1, float *z2, int decimals)
{
    if (!z1 || !z2)
        return Escape;
    const float f = std::max(0.35f / VX.lengthCm, 0.03f);
    const int w = pwTrunc((VX.userMax - VX.userMin) * f * VX.pixelsPerUnit);
    const int first = VX.endPixel + w / 2 + 1, last = first + 2 * w - 1;
    const double s = double(Vcmap.z2 - Vcmap.z1) / (VY.userMax - VY.userMin);
    // Without a value range on the colour scale there is no bar to zoom.
    if (!std::isfinite(s) || s == 0)
        return Escape;
    auto yOf = [&](float z) { return float((z - Vcmap.z1) / s + VY.userMin); };
    auto zOf = [&](float yUser) { return float((yUser - VY.userMin) * s + Vcmap.z1); };

    InputSession session("Z-ZOOM:   L-MSE drag,  ENTER accept,  ESC abort ...");
    int key = Escape, mode = 0;
    bool dragging = false, redraw = true;
    int top = 0, bottom = 0;
    int lastY = mouseBitmapY();
    while (!mCGS.inputDone) {
        if (redraw) {
            int r1 = UserToPixelY(yOf(*z1)), r2 = UserToPixelY(yOf(*z2));
            if (r1 == r2)
                *z2 = zOf(userY(r2 = r1 - 1));
            if (r1 < r2) {
                std::swap(*z1, *z2);
                std::swap(r1, r2);
            }
            bottom = r1;
            top = r2;
            char text[120];
            std::snprintf(text, sizeof text, "Z-Range: [%g - %g]", roundd(*z1, decimals), roundd(*z2, decimals));
            showCoordinates(text);
            DrawZoomBox(userX(first), yOf(*z1), userX(last), yOf(*z2), 2, 1);
            redraw = false;
        }
        if (session.pass()) {
            key = Escape;
            break;
        }
        const int bx = mouseBitmapX(), by = mouseBitmapY();
        if (CM_Bstatus == 0) {
            dragging = false;
            int now = 0;
            if (bx > first && bx < last) {
                if (std::abs(by - top) < Near)
                    now = 5;
                else if (std::abs(by - bottom) < Near)
                    now = 7;
                else if (by > top + Near && by < bottom - Near)
                    now = 9;
            }
            if (now != mode || pwCursorShape(hWndClient) != cursorOfMode(now))
                showMode(now);
            mode = now;
        }
        while (!KBEmpty && !mCGS.inputDone) {
            int type, one, two;
            KBGetKey(&type, &one, &two);
            if (type == LeftDown && (CM_Bstatus & 1) && mode != 0) {
                dragging = true;
                lastY = two + iVscrollPos;
            } else if (type == LeftUp) {
                dragging = false;
            } else if (type == RightClick) {
                key = Escape;
                mCGS.inputDone = 1;
            } else if (type == KeyPress && CM_Bstatus == 0 && (one == Enter || one == Escape)) {
                key = one;
                mCGS.inputDone = 1;
            }
        }
        if (dragging && (CM_Bstatus & 1) && by != lastY) {
            const float dz = float((by - lastY) / double(VY.pixelsPerUnit) * s);
            lastY = by;
            if (mode == 7 || mode == 9)
                *z1 += dz;
            if (mode == 5 || mode == 9)
                *z2 += dz;
            redraw = true;
        }
    }
    DrawZoomBox(xmiss, 0, 0, 0, 2, 1);
    pwReleaseCapture();
    session.finish(true);
    return key;
}

void DrawZoomBox(float x1, float y1, float x2, float y2, int mode, int handles)
{
    if (!zoomBox.shown && x1 == xmiss)
        return;
    HDC dc = pwGetDC(hWndClient);
    if (!dc)
        return;
    eraseZoomBox(dc);
    if (x1 != xmiss) {
        int left = UserToPixelX(x1) - iHscrollPos, right = UserToPixelX(x2) - iHscrollPos;
        int bottom = UserToPixelY(y1) - iVscrollPos, top = UserToPixelY(y2) - iVscrollPos;
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
        ZoomBox &b = zoomBox;
        b.left = left;
        b.right = right;
        b.top = top;
        b.bottom = bottom;
        b.handleX = (left + right - HandleSize) / 2;
        b.handleY = (top + bottom - HandleSize) / 2;
        b.nHandles = 0;
        HPEN pen = pwCreatePen(PWSolid, 1, PWRGB(255, 0, 0));
        HGDIOBJ oldPen = pwSelectObject(dc, pen);
        pwMoveToEx(dc, left, top);
        pwLineTo(dc, right, top);
        pwLineTo(dc, right, bottom);
        pwLineTo(dc, left, bottom);
        pwLineTo(dc, left, top);
        pwSelectObject(dc, oldPen);
        pwDeleteObject(pen);
        if (handles) {
            addHandle(b.handleX, top - HandleSize);
            addHandle(b.handleX, bottom + 1);
            if (mode == 1) {
                addHandle(left - HandleSize, top - HandleSize);
                addHandle(right + 1, top - HandleSize);
                addHandle(left - HandleSize, bottom + 1);
                addHandle(right + 1, bottom + 1);
                addHandle(left - HandleSize, b.handleY);
                addHandle(right + 1, b.handleY);
            }
            HBRUSH red = pwCreateSolidBrush(PWRGB(255, 0, 0));
            for (int i = 0; i < b.nHandles; ++i)
                pwFillRect(dc, PWRect{b.handles[i].x, b.handles[i].y, b.handles[i].x + HandleSize,
                                      b.handles[i].y + HandleSize},
                           red);
            pwDeleteObject(red);
        }
        b.shown = true;
    }
    pwReleaseDC(hWndClient, dc);
}

int MouseOverWindow(HWND window)
{
    return pwCursorInWindow(window) ? 1 : 0;
}

void CopyRectPix(int *rect, float *xscale, float *yscale)
{
    if (rect) {
        rect[0] = VX.startPixel;
        rect[1] = VY.endPixel;
        rect[2] = VX.endPixel;
        rect[3] = VY.startPixel;
    }
    if (xscale)
        *xscale = VX.pixelsPerUnit;
    if (yscale)
        *yscale = VY.pixelsPerUnit;
}

} // extern "C"
