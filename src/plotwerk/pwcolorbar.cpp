// The colour bar of a shaded field (199 cells, triangles for values beyond
// the range, labels and title), the colour swatch of owner-drawn list
// items and the choice of contour levels over part of the colour scale.

#include "pwinternal.h"

#include <cmath>
#include <cstring>

namespace {

const int BarCells = 199;

void formatValue(char *out, size_t size, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    std::snprintf(out, size, "%s", Tstrip(buf));
}

void fillTriangle(HDC hdc, const PWPoint *corners, float z)
{
    SetZColor(z);
    HPEN pen = SelectMyPen(hdc, PWSolid, 1, mCGS.color);
    HBRUSH brush = SelectMyBrush(hdc, mCGS.color);
    pwPolygon(hdc, corners, 4);
    ResetMyBrush(hdc, brush);
    ResetMyPen(hdc, pen);
}

void frameRect(HDC hdc, const PWRect &r)
{
    HPEN pen = SelectMyPen(hdc, PWSolid, 1, PWRGB(0, 0, 0));
    const PWPoint corners[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                                {r.left, r.bottom - 1}, {r.left, r.top}};
    pwPolyline(hdc, corners, 5);
    pwSetPixel(hdc, r.left, r.top, PWRGB(0, 0, 0));
    ResetMyPen(hdc, pen);
}

} // namespace

extern "C" {

void DrawColorBar(HDC hdc, PWFILE file, const char *title, float fontSize, float xmin, float xmax, float xlen,
                  float ybottom, float ytop, float zmin, float zmax, float stretchA, float stretchB)
{
    const float labelSize = std::max(0.8f * fontSize, 7.0f);
    const float titleSize = 1.15f * labelSize;
    CMapInitialize(zmin, zmax, stretchA, stretchB);
    float axisMin, axisMax, firstLabel, minor, major;
    AutoScale(zmin, zmax, &axisMin, &axisMax, &firstLabel, &minor, &major);
    if (std::fabs((zmax - zmin) / major) < 4)
        major /= 2;
    int kmin = pwTrunc((axisMin - firstLabel) / major) - 1, kmax = pwTrunc((axisMax - firstLabel) / major) + 1;
    if (kmin > kmax)
        std::swap(kmin, kmax);
    const float f = std::max(0.35f / xlen, 0.03f);
    const float w = (xmax - xmin) * f;
    const float xl = xmax + w, xr = xl + w;
    const float H = ytop - ybottom, c = H / BarCells, dz = (zmax - zmin) / BarCells;
    const float labelX = xr + 0.075f * w, titleX = xl - 0.2f * w, titleY = ytop + c;
    const bool hasTitle = title && *title;

    if (hdc) {
        const int keptLorg = mCGS.labelOrigin, keptFill = mCGS.fill, keptFrame = mCGS.frameTextBox;
        SelectMyPalette(hdc, hMYpal);
        SetLorgVal(hdc, LorgLeftMiddle);
        SetDoFill(hdc, 0);
        mCGS.frameTextBox = 0;
        ClipVWP(hdc, 0);
        const int wp = pwTrunc(w * VX.pixelsPerUnit);
        const int left = VX.endPixel + wp, right = left + wp;
        const double ch = c * VY.pixelsPerUnit;
        const int y0 = VY.startPixel;
        for (int i = 0; i < BarCells; ++i) {
            SetZColor(zmin + i * dz);
            HBRUSH brush = pwCreateSolidBrush(mCGS.color);
            const int bottom = y0 + pwTrunc(i * ch);
            pwFillRect(hdc, PWRect{left, bottom + pwTrunc(ch) - 1, right, bottom}, brush);
            pwDeleteObject(brush);
        }
        const int apexLow = y0 - pwTrunc(3 * ch);
        const PWPoint low[4] = {{left, y0}, {right - 1, y0}, {(left + right - 1) / 2, apexLow}, {left, y0}};
        fillTriangle(hdc, low, zmin - 10 * dz);
        const int yt = y0 + pwTrunc((BarCells - 1) * ch) + pwTrunc(ch) - 1;
        const PWPoint high[4] = {{left, yt}, {right - 1, yt}, {(left + right - 1) / 2, yt + pwTrunc(3 * ch)}, {left, yt}};
        fillTriangle(hdc, high, zmax + 10 * dz);
        ResetMyPalette(hdc);
        SetColor(0);
        SetLorgVal(hdc, LorgLeftMiddle);
        for (int k = kmin; k <= kmax; ++k) {
            const double v = firstLabel + k * double(major), t = (v - zmin) / (double(zmax) - zmin);
            if (t < -0.02 || t > 1.02)
                continue;
            char label[64];
            formatValue(label, sizeof label, v);
            DrawString(hdc, label, labelX, float(ybottom + H * t), 0, labelSize);
        }
        if (hasTitle) {
            SetLorgVal(hdc, LorgLeftBottom);
            DrawString(hdc, title, titleX, titleY, 0, titleSize);
        }
        SetLorgVal(hdc, keptLorg);
        SetDoFill(hdc, keptFill);
        mCGS.frameTextBox = keptFrame;
        if (mCGS.clip)
            ClipVWP(hdc, 1);
    }
    if (file) {
        pwPrintf(file, "\n%%%%PS-OBJECT: ColorBar begin\ngsave ");
        pwPrintf(file, "/fill? false def /stroke? false def /lorg 8 def\n");
        pwPrintf(file, "/xll %g def /xur %g def\n", xl, xr);
        pwPrintf(file, "/dely %g def %g\n", c, ybottom);
        for (int i = 0; i < BarCells; ++i) {
            pwPrintf(file, "%d T ", CMapCalColor(zmin + i * dz));
            if ((i + 1) % 12 == 0)
                pwPrintf(file, "\n");
        }
        pwPrintf(file, "\n/yp xdef %d C newpath xll yp M xur yp L xll xur mean yp %g dely mul add L fill\n",
                 CMapCalColor(zmax + 10 * dz), 3.0);
        pwPrintf(file, "/yp %g def %d C newpath xll yp M xur yp L xll xur mean yp %g dely mul sub L fill\n", ybottom,
                 CMapCalColor(zmin - 10 * dz), 3.0);
        pwPrintf(file, "%g SetMyFont 0 setgray /xur %g def\n", labelSize, labelX);
        for (int k = kmin; k <= kmax; ++k) {
            const double v = firstLabel + k * double(major), t = (v - zmin) / (double(zmax) - zmin);
            if (t < -0.02 || t > 1.02)
                continue;
            char label[64];
            formatValue(label, sizeof label, v);
            pwPrintf(file, "(%s) xur %g showstring\n", label, ybottom + H * t);
        }
        if (hasTitle) {
            char text[PWMaxTextLength + 1];
            std::snprintf(text, sizeof text, "%s", title);
            MkePSString(text, sizeof text);
            pwPrintf(file, "\n/lorg 6 def %g SetMyFont 0 setgray\n", titleSize);
            pwPrintf(file, "(%s) %g %g showstring\n", text, titleX, titleY);
        }
        pwPrintf(file, "grestore /lorg 0 def\n%%%%PS-OBJECT: ColorBar end\n\n");
    }
}

int ODADrawColorRect(DRAWITEMSTRUCT *item, int showIndex)
{
    if (!item)
        return 0;
    if (item->itemAction != ODA_DRAWENTIRE)
        return int(item->itemAction) - 1;
    HDC hdc = item->hDC;
    const PWRect r{item->rcItem.left + 2, item->rcItem.top + 2, item->rcItem.right - 2, item->rcItem.bottom - 2};
    const long c = long(item->itemData);
    if (c >= 0 && c < PWMaxColors) {
        SelectMyPalette(hdc, hMYpal);
        SetColor(int(c));
        HBRUSH brush = pwCreateSolidBrush(mCGS.color);
        pwFillRect(hdc, r, brush);
        pwDeleteObject(brush);
        if (showIndex) {
            char text[16];
            std::snprintf(text, sizeof text, "%ld", c);
            const int sum = Vcolor[c][0] + Vcolor[c][1] + Vcolor[c][2];
            pwSetBkMode(hdc, PWTransparent);
            pwSetTextColor(hdc, sum < 301 ? VCR[15] : VCR[0]);
            pwSetTextAlign(hdc, PWTaLeft | PWTaTop);
            pwTextOut(hdc, r.left + 5, r.top, text, int(std::strlen(text)));
        }
        ResetMyPalette(hdc);
    } else if (c == -1 || c == -2) {
        HBRUSH white = static_cast<HBRUSH>(pwGetStockObject(PWWhiteBrush));
        pwFillRect(hdc, r, white);
        const char *text = c == -1 ? "none" : "automatic";
        pwSetBkMode(hdc, PWTransparent);
        pwSetTextColor(hdc, PWRGB(0, 0, 0));
        pwSetTextAlign(hdc, PWTaLeft | PWTaTop);
        pwTextOut(hdc, r.left + 5, r.top - 2, text, int(std::strlen(text)));
    }
    frameRect(hdc, r);
    return 0;
}

// The first level is the first one above zref; a zref just below a level
// keeps that level (floor, not truncation toward zero).
void CTSelectLines(float fractionLow, float fractionHigh, int wanted, float zref, float *first, float *step,
                   float *last)
{
    *first = 1;
    *step = 1;
    *last = 0;
    const double a = CMapCalZval(fractionLow), b = CMapCalZval(fractionHigh);
    if (a == b)
        return;
    const double d = std::fabs(a - b);
    const double s = std::pow(10.0, std::floor(std::log10(d) - 0.5));
    const int n = pwTrunc(d / s);
    double st;
    if (n < 2)
        st = s / 2;
    else if (n <= wanted - 1)
        st = s;
    else if (n <= wanted + 2)
        st = 2 * s;
    else
        st = 5 * s;
    double f, l;
    if (a < b) {
        f = std::floor(a / st) * st;
        l = std::ceil(b / st) * st;
    } else {
        f = std::ceil(a / st) * st;
        l = std::floor(b / st) * st;
        st = -st;
    }
    const int k = int(std::floor((zref - f) / st)) + 1;
    if (k >= 1)
        f += k * st;
    *first = float(f);
    *step = float(st);
    *last = float(l);
}

} // extern "C"
