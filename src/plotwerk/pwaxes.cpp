// Screen axes of the current user system with ticks, labels, grid lines and
// titles, and the piano-key frames and degree labels of plain maps.

#include "pwinternal.h"

#include <cmath>
#include <cstring>

namespace {

// Settings that drawing an axis changes in the shared mCGS state. beginAxis copies them and
// endAxis writes them back, so an axis call leaves the caller's text origin, text box and fill as
// they were.
struct AxisState
{
    int labelOrigin, frameTextBox, fill;
};

AxisState beginAxis(HDC hdc)
{
    // The copy has to come first, because the next lines overwrite these settings.
    const AxisState s{mCGS.labelOrigin, mCGS.frameTextBox, mCGS.fill};
    mCGS.frameTextBox = 0;
    SetDoFill(hdc, 0);
    // Ticks, labels, titles and map frames lie outside the plot rectangle and would be cut off
    // with clipping on.
    ClipVWP(hdc, 0);
    return s;
}

// Must follow each beginAxis. The axis functions return on a null hdc before beginAxis, so no path
// leaves the state half changed.
void endAxis(HDC hdc, const AxisState &s)
{
    SetLorgVal(hdc, s.labelOrigin);
    SetDoFill(hdc, s.fill);
    mCGS.frameTextBox = s.frameTextBox;
    if (mCGS.clip)
        ClipVWP(hdc, 1);
}

// Lines in the current colour and line width; text drawing in between puts
// the default palette back, so each group selects its own.
class AxisPen
{
public:
    AxisPen(HDC hdc, int width) : m_hdc(hdc)
    {
        SelectMyPalette(hdc, hMYpal);
        m_pen = SelectMyPen(hdc, PWSolid, width, mCGS.color);
    }
    ~AxisPen()
    {
        // Undone in reverse order of the constructor: the pen goes before the palette it was
        // selected with.
        ResetMyPen(m_hdc, m_pen);
        ResetMyPalette(m_hdc);
    }
    void line(int x0, int y0, int x1, int y1)
    {
        pwMoveToEx(m_hdc, x0, y0);
        pwLineTo(m_hdc, x1, y1);
    }
    // A copy would reset the same pen and palette a second time when it is destroyed.
    AxisPen(const AxisPen &) = delete;
    AxisPen &operator=(const AxisPen &) = delete;

private:
    HDC m_hdc;
    HPEN m_pen;
};

int heightOfH(HDC hdc)
{
    int w = 0, h = 0;
    pwMeasureText(hdc, "H", 1, &w, &h);
    return h;
}

// Gives the range of k for ticks at start + k * step; step must not be 0. Truncation goes towards
// zero, so an end may fall outside: start 0, step 10 and a range of 5 to 25 give k 0 to 2, with
// tick 0 below the range. Callers therefore test the pixel of each tick.
void tickRange(float low, float high, float start, float step, int *k0, int *k1)
{
    const float a = std::min(low, high), b = std::max(low, high);
    *k0 = pwTrunc((a - start) / step);
    *k1 = pwTrunc((b - start) / step);
}

void formatLabel(char *out, size_t size, float v, bool map, bool latitude)
{
    // The degree labels take no size, so out must have room for them; the axis functions pass 80
    // bytes.
    if (map) {
        if (latitude)
            MkeLatLabel(v, out, 0);
        else
            MkeLonLabel(v, out, 0);
        return;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    std::snprintf(out, size, "%s", Tstrip(buf));
}

// The sign is carried by the letter alone: -12.5 is printed as 12.5000, stripped, then given the
// degree mark and minus. Zero gets no letter. For PostScript the degree mark is a four-character
// octal escape, otherwise one byte.
void degreeLabel(float value, char *out, int postscript, const char *plus, const char *minus)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%10.4f", std::fabs(value));
    const char *number = Tstrip(buf);
    const char *degree = postscript ? "\\312" : "\xB0";
    std::sprintf(out, "%s%s%s", number, degree, value > 0 ? plus : value < 0 ? minus : "");
}

// Draws one bar of a map frame twice, on both opposite sides of the plot and outwards from its
// edge. Bars that miss the axis range are dropped and partly visible ones are cut.
void mapBar(HDC hdc, double from, double to, bool white, bool xAxis, int w)
{
    const AxisSystem &a = xAxis ? VX : VY;
    // The smaller and larger user limits are taken because an axis may run backwards; the pixel
    // ends are sorted below for the same reason.
    const double lo = std::max(std::min(from, to), double(std::min(a.userMin, a.userMax)));
    const double hi = std::min(std::max(from, to), double(std::max(a.userMin, a.userMax)));
    if (hi <= lo)
        return;
    HBRUSH brush = SelectMyBrush(hdc, white ? PWRGB(255, 255, 255) : mCGS.color);
    if (xAxis) {
        const int p0 = UserToPixelX(float(lo)), p1 = UserToPixelX(float(hi));
        pwRectangle(hdc, std::min(p0, p1), VY.startPixel, std::max(p0, p1), VY.startPixel + w);
        pwRectangle(hdc, std::min(p0, p1), VY.endPixel + 1 - w, std::max(p0, p1), VY.endPixel + 1);
    } else {
        const int p0 = UserToPixelY(float(lo)), p1 = UserToPixelY(float(hi));
        pwRectangle(hdc, VX.startPixel + 1 - w, std::min(p0, p1), VX.startPixel + 1, std::max(p0, p1));
        pwRectangle(hdc, VX.endPixel, std::min(p0, p1), VX.endPixel + w, std::max(p0, p1));
    }
    ResetMyBrush(hdc, brush);
}

// Returns the frame width in pixels; with a null hdc it only computes it. The width follows the
// plot size within limits: 10 by 6 cm gives 0.08 cm, while 20 by 20 cm would give 0.2 and is held
// at 0.09.
int mapFrame(HDC hdc, float start, float step, bool xAxis)
{
    double fw = 0.005 * (VX.lengthCm + VY.lengthCm);
    fw = std::clamp(fw, 0.01, 0.09);
    const int w = pwTrunc(fw * VX.pixelsPerCm);
    if (!hdc)
        return w;
    AxisPen pen(hdc, 1);
    const int x0 = VX.startPixel, x1 = VX.endPixel, y0 = VY.startPixel, y1 = VY.endPixel;
    if (xAxis) {
        // The four corner squares belong to the x call alone, so drawing both axes does not paint
        // them twice.
        HBRUSH white = SelectMyBrush(hdc, PWRGB(255, 255, 255));
        pwRectangle(hdc, x0 + 1 - w, y0, x0 + 1, y0 + w);
        pwRectangle(hdc, x1, y0, x1 + w, y0 + w);
        pwRectangle(hdc, x0 + 1 - w, y1 + 1 - w, x0 + 1, y1 + 1);
        pwRectangle(hdc, x1, y1 + 1 - w, x1 + w, y1 + 1);
        ResetMyBrush(hdc, white);
    }
    const AxisSystem &a = xAxis ? VX : VY;
    const double s = std::fabs(step);
    if (s <= 0)
        return w;
    const double lo = std::min(a.userMin, a.userMax), hi = std::max(a.userMin, a.userMax);
    // Works outwards from start in pairs of a white and a coloured bar, which keeps the
    // alternation unbroken across start. With start 0, step 10 and a range of -25 to 25, j = 0
    // covers -20 to 20, j = 1 covers -40 to 40, and j = 2 stops because both sides are outside.
    // The cap bounds the work for a tiny step.
    for (int j = 0; j < 100000; ++j) {
        const double up0 = start + 2 * j * s, down0 = start - (2 * j + 2) * s;
        if (up0 > hi && start - 2 * j * s < lo)
            break;
        mapBar(hdc, up0, up0 + s, true, xAxis, w);
        mapBar(hdc, up0 + s, up0 + 2 * s, false, xAxis, w);
        mapBar(hdc, down0, down0 + s, true, xAxis, w);
        mapBar(hdc, down0 + s, down0 + 2 * s, false, xAxis, w);
    }
    return w;
}

} // namespace

extern "C" {

// Widens step by whole factors to thin out the labels, and returns the k range for the widened
// step. From 0 to 100 with step 5 and maxLabels 10 there are 20 intervals, so m is 3 and step
// becomes 15; the second pass then finds k 0 to 6 and stops.
void SetAxisAnnotationPos(int *kmin, int *kmax, float *step, float start, float low, float high, float maxLabels)
{
    for (int pass = 0; pass < 2; ++pass) {
        *kmin = pwTrunc((low - start) / *step);
        *kmax = pwTrunc((high - start) / *step);
        // A negative step or a reversed axis yields the ends in the wrong order.
        if (*kmin > *kmax)
            std::swap(*kmin, *kmax);
        // Keeps at least one interval; callers skip a position that falls off the axis.
        if (*kmin == *kmax)
            *kmax += 1;
        const int m = pwTrunc((*kmax - *kmin) / maxLabels) + 1;
        *step *= m;
        if (m <= 1)
            break;
        if (pass == 1)
            break;
    }
}

// Draws the frame or the minor ticks first, then major ticks, grid lines and labels, then the
// titles. Bit 0 of flags selects the map style. A step of 0 leaves out its ticks or labels, and a
// null or empty title is skipped.
void XAxisLabels(HDC hdc, float y, float start, float minorStep, float majorStep, const char *title,
                 const char *topTitle, int flags)
{
    if (!hdc)
        return;
    const bool map = flags & 1;
    const int py = UserToPixelY(y), x0 = VX.startPixel, x1 = VX.endPixel, y1 = VY.endPixel;
    const AxisState kept = beginAxis(hdc);
    SetMYFont(hdc, 1, mCGS.defaultFontSize, 0);
    const int h = heightOfH(hdc);
    const int te = pwTrunc(py + 0.3 * h);
    // DrawString takes user coordinates, so the tick length in pixels is converted back to y
    // units.
    const float labelOffset = float((te - py) / VY.pixelsPerUnit);
    if (map) {
        DrawXMapFrame(hdc, 0, start, minorStep);
    } else if (minorStep != 0) {
        AxisPen pen(hdc, mCGS.lineWidth);
        int k0, k1;
        tickRange(VX.userMin, VX.userMax, start, minorStep, &k0, &k1);
        for (int k = k0; k <= k1; ++k) {
            const int px = UserToPixelX(start + k * minorStep);
            // Two pixels of slack keep a tick that rounding pushed just past the end of the axis.
            if (px >= x0 - 2 && px <= x1 + 2)
                pen.line(px, py, px, te);
        }
        pen.line(x0, py, x1, py);
    }
    int kmin, kmax;
    float step = majorStep;
    if (step != 0) {
        // Passing the length in centimetres as the limit aims at no more than about one label per
        // centimetre.
        SetAxisAnnotationPos(&kmin, &kmax, &step, start, VX.userMin, VX.userMax, VX.lengthCm);
        // Half the thickness of a major tick, which is built from neighbouring lines: at 100
        // pixels per cm hw is 1 and three lines are drawn.
        const int hw = pwTrunc(0.015 * VX.pixelsPerCm);
        for (int k = kmin; k <= kmax; ++k) {
            float v = start + k * step;
            // Rounding can leave a tiny remainder where zero is meant, such as 1e-8 with step 0.1.
            // It is set to 0 so that the label does not show it.
            if (std::fabs(v / step) < 1e-5f)
                v = 0;
            const int px = UserToPixelX(v);
            if (px < x0 - 2 || px > x1 + 2)
                continue;
            {
                AxisPen pen(hdc, mCGS.lineWidth);
                if (!map)
                    for (int c = px - hw; c <= px + hw; ++c)
                        pen.line(c, py, c, te);
                if (mCGS.grid)
                    pen.line(px, py, px, y1);
            }
            char label[80];
            formatLabel(label, sizeof label, v, map, false);
            SetLorgVal(hdc, LorgCentreTop);
            DrawString(hdc, label, v, y + labelOffset, 0, mCGS.defaultFontSize);
        }
    }
    const float xmid = (VX.userMin + VX.userMax) / 2;
    if (title && *title) {
        SetLorgVal(hdc, LorgCentreTop);
        DrawString(hdc, title, xmid, float(y + labelOffset + 1.1 * h / VY.pixelsPerUnit), 0,
                   1.2f * mCGS.defaultFontSize);
    }
    if (topTitle && *topTitle) {
        SetLorgVal(hdc, LorgCentreBottom);
        DrawString(hdc, topTitle, xmid, VY.userMax + 0.01f * (VY.userMax - VY.userMin), 0,
                   1.3f * mCGS.defaultFontSize);
    }
    endAxis(hdc, kept);
}

void XAxLabels(HDC hdc, float y, float start, float minorStep, float majorStep, const char *title,
               const char *topTitle)
{
    XAxisLabels(hdc, y, start, minorStep, majorStep, title, topTitle, 0);
}

void XMapLabels(HDC hdc, float y, float start, float minorStep, float majorStep)
{
    XAxisLabels(hdc, y, start, minorStep, majorStep, "", "", 1);
}

// Returns the distance in centimetres from the axis to the title position, even without a title,
// or 0 for a null hdc. Bit 0 of flags selects the map style, bit 1 horizontal labels.
double YAxisLabels(HDC hdc, float x, float start, float minorStep, float majorStep, const char *title, int flags)
{
    if (!hdc)
        return 0;
    const bool map = flags & 1, horizontal = flags & 2;
    const int px = UserToPixelX(x), y0 = VY.startPixel, y1 = VY.endPixel, x1 = VX.endPixel;
    const AxisState kept = beginAxis(hdc);
    SetMYFont(hdc, 1, mCGS.defaultFontSize, 0);
    const int h = heightOfH(hdc);
    const int tl = pwTrunc(0.3 * h);
    const double g = 1.25 * tl / VX.pixelsPerUnit;
    if (map) {
        DrawYMapFrame(hdc, 0, start, minorStep);
    } else if (minorStep != 0) {
        AxisPen pen(hdc, mCGS.lineWidth);
        int k0, k1;
        tickRange(VY.userMin, VY.userMax, start, minorStep, &k0, &k1);
        for (int k = k0; k <= k1; ++k) {
            const int py = UserToPixelY(start + k * minorStep);
            // Pixel rows count downwards, so the end of the axis has the smaller value.
            if (py >= y1 - 2 && py <= y0 + 2)
                pen.line(px, py, px - tl, py);
        }
        pen.line(px, y0, px, y1);
    }
    // Length in characters of the longest label drawn, from which the room for horizontal labels
    // is estimated.
    size_t longest = 0;
    float step = majorStep;
    if (step != 0) {
        int kmin, kmax;
        SetAxisAnnotationPos(&kmin, &kmax, &step, start, VY.userMin, VY.userMax, VY.lengthCm);
        const int hw = pwTrunc(0.015 * VY.pixelsPerCm);
        for (int k = kmin; k <= kmax; ++k) {
            float v = start + k * step;
            if (std::fabs(v / step) < 1e-5f)
                v = 0;
            const int py = UserToPixelY(v);
            if (py < y1 - 2 || py > y0 + 2)
                continue;
            {
                AxisPen pen(hdc, mCGS.lineWidth);
                if (!map)
                    for (int r = py - hw; r <= py + hw; ++r)
                        pen.line(px, r, px - tl, r);
                if (mCGS.grid)
                    pen.line(px, py, x1, py);
            }
            char label[80];
            formatLabel(label, sizeof label, v, map, true);
            longest = std::max(longest, std::strlen(label));
            SetLorgVal(hdc, horizontal ? LorgRightMiddle : LorgCentreBottom);
            DrawString(hdc, label, float(x - g), v, horizontal ? 0.0f : 90.0f, mCGS.defaultFontSize);
        }
    }
    const double p = VX.pixelsPerUnit;
    // Horizontal labels are taken as 0.4 of the H height per character plus a margin of 0.6;
    // upright ones need only one line of text. With h = 20 and five characters the sum is 7.5 + 40
    // + 12 = 59.5 pixels, against 29.5 for rotated labels.
    const double d = horizontal ? g + 0.4 * h * longest / p + 0.6 * h / p : g + 1.1 * h / p;
    if (title && *title) {
        SetLorgVal(hdc, LorgCentreBottom);
        DrawString(hdc, title, float(x - d), (VY.userMin + VY.userMax) / 2, 90, 1.2f * mCGS.defaultFontSize);
    }
    endAxis(hdc, kept);
    return d / VX.unitsPerCm;
}

void YAxLabels(HDC hdc, float x, float start, float minorStep, float majorStep, const char *title)
{
    YAxisLabels(hdc, x, start, minorStep, majorStep, title, 0);
}

double YAxLabelsH(HDC hdc, float x, float start, float minorStep, float majorStep, const char *title)
{
    return YAxisLabels(hdc, x, start, minorStep, majorStep, title, 2);
}

void YMapLabels(HDC hdc, float x, float start, float minorStep, float majorStep)
{
    // 3 joins the map style with horizontal labels.
    YAxisLabels(hdc, x, start, minorStep, majorStep, "", 3);
}

// The second argument is ignored. A null hdc asks for the frame width in pixels without drawing.
int DrawXMapFrame(HDC hdc, int, float start, float step)
{
    return mapFrame(hdc, start, step, true);
}

int DrawYMapFrame(HDC hdc, int, float start, float step)
{
    return mapFrame(hdc, start, step, false);
}

void MkeLatLabel(float latitude, char *out, int postscript)
{
    if (latitude == 0) {
        std::strcpy(out, "EQ");
        return;
    }
    degreeLabel(latitude, out, postscript, "N", "S");
}

void MkeLonLabel(float longitude, char *out, int postscript)
{
    // One turn at most is taken off or added: 190 becomes -170 and is labelled W. Exactly 180
    // stays E and -180 stays W.
    if (longitude > 180)
        longitude -= 360;
    else if (longitude < -180)
        longitude += 360;
    degreeLabel(longitude, out, postscript, "E", "W");
}

} // extern "C"
