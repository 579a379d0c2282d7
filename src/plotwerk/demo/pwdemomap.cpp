// The map page of pwdemo: one projection with its domain fitted into the
// page, a coastline file filled and outlined inside the map's clip path,
// the graticule, degree labels and frame, and a colour bar beside it.

#include "pwdemomap.h"
#include "pwdemofield.h"

#include <cstdio>

namespace {

// Degrees of longitude and latitude. domainOf fills the members by position, so their order must
// match its lists.
struct Domain
{
    float west, east, south, north, centreLon, centreLat;
};

// 0 and any number outside 1 to 6 take the default domain.
Domain domainOf(int projection)
{
    switch (projection) {
    case 1:
        return {0, 360, 40, 90, 0, 90};
    case 2:
        return {-60, 60, -60, 60, 0, 0};
    case 3:
        return {0, 360, -90, -50, 0, -90};
    case 4:
        return {-180, 180, -90, 90, 0, 0};
    case 5:
        return {-40, 80, 10, 80, 20, 45};
    case 6:
        return {-100, 20, -60, 70, -40, 0};
    default:
        return {-80, 40, -10, 70, -20, 30};
    }
}

} // namespace

void drawMapPage(PWFILE ps, int projection, const char *coastFile, const float *range, const float *depths)
{
    Domain d = domainOf(projection);
    float xmin, xmax, width, xoff, ymin, ymax, height, yoff;
    // The domain goes in by address together with the layout, so the call can change it;
    // everything below uses d and not a fresh domainOf.
    adjustMapLayout(&xmin, &xmax, &width, &xoff, &ymin, &ymax, &height, &yoff, &d.west, &d.east, &d.centreLon,
                    &d.south, &d.north, &d.centreLat, projection, 14, 2, 11.5f, 1.5f);
    // Only the limits in the projection's plane are replaced. Width, height and offsets stay as
    // laid out, so x and y can get different scales.
    if (range) {
        xmin = range[0];
        xmax = range[1];
        ymin = range[2];
        ymax = range[3];
    }
    UsrSys(hdcMem, xmin, xmax, width, xoff, ymin, ymax, height, yoff);
    PSUsrSys(ps, "", xmin, xmax, width, xoff, ymin, ymax, height, yoff);
    mCGS.clip = 0;

    // The clip operator can only narrow a clip path, so the state is saved before it; grestore
    // brings back the old clip, colour and line width.
    if (ps)
        std::fputs("gsave\n", ps);
    ClipMapWindow(hdcMem, ps, d.west, d.east, d.south, d.north, xmin, xmax, width, xoff, ymin, ymax, height, yoff,
                  1);
    if (coastFile && *coastFile) {
        SetColor(14);
        PSSetColor(ps, 14);
        if (ps)
            std::fputs("very_thin_line\n", ps);
        // The fill pass comes first so that the outlines drawn by the second pass lie on top of
        // it.
        DrawWorld(hdcMem, ps, coastFile, d.west, d.east, d.south, d.north, xmin, xmax, width, xoff, ymin, ymax,
                  height, yoff, 1, 0);
        SetColor(0);
        PSSetColor(ps, 0);
        DrawWorld(hdcMem, ps, coastFile, d.west, d.east, d.south, d.north, xmin, xmax, width, xoff, ymin, ymax,
                  height, yoff, 0, 1);
    }
    if (ps)
        std::fputs("grestore\n", ps);
    // The bitmap's counterpart of grestore: the frame and labels that follow must not be cut at
    // the map's edge.
    pwSetClipRect(hdcMem, nullptr);
    DrawMapFrame(hdcMem, ps, d.west, d.east, d.south, d.north, xmin, xmax, width, xoff, ymin, ymax, height, yoff, 9,
                 0, 1, 1);
    if (range) {
        // Zoomed in, the map and its graticule reach past the viewport.
        clearOutsideViewport();
        SetColor(0);
        FrameVWP(hdcMem, 0);
    }
    DrawColorBar(hdcMem, ps, "Depth (km)", 10, xmin, xmax, width, ymin, ymax, depths ? depths[0] : 0,
                 depths ? depths[1] : 6, -1, 1);
    // Leaves both outputs at colour 0 for whatever is drawn next.
    SetColor(0);
    PSSetColor(ps, 0);
}
