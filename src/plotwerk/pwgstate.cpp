// The graphics state, the user coordinate systems, clipping, pens, brushes,
// palette selection, colours and fonts.

#include "pwinternal.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double LineWidthMm[6] = {0.05, 0.25, 0.55, 1.1, 2.2, 4.0};

struct LorgEntry
{
    int align;
    double ax;
    double ay;
};

// The two fractions follow the alignment flags: ax is 0, -0.5 or -1 for left, centre or right, and
// ay is 0, -0.5 or -1 for bottom, baseline or top. An unlisted value is centred both ways.
LorgEntry lorgEntry(int lorg)
{
    switch (lorg) {
    case LorgCentreTop: return {PWTaCenter | PWTaTop, -0.5, -1};
    case LorgCentreBottom: return {PWTaCenter | PWTaBottom, -0.5, 0};
    case LorgRightTop: return {PWTaRight | PWTaTop, -1, -1};
    case LorgRightBottom: return {PWTaRight | PWTaBottom, -1, 0};
    case LorgLeftTop: return {PWTaLeft | PWTaTop, 0, -1};
    case LorgLeftBottom: return {PWTaLeft | PWTaBottom, 0, 0};
    case LorgRightMiddle: return {PWTaRight | PWTaBaseline, -1, -0.5};
    case LorgLeftMiddle: return {PWTaLeft | PWTaBaseline, 0, -0.5};
    default: return {PWTaCenter | PWTaBaseline, -0.5, -0.5};
    }
}

// Derives the pixel and paper mapping of one axis from the user range, the length and the offset.
// The scale, the length and vmax - vmin end up in divisors, so none may be 0, and mCGS.scale must
// be set before the call.
void setupAxis(AxisSystem &a, float vmin, float vmax, float len, float off, bool yAxis)
{
    const float s = mCGS.scale;
    a.userMin = vmin;
    a.userMax = vmax;
    a.lengthCm = s * len;
    a.offsetCm = s * off;
    if (yAxis) {
        // Pixel rows count downwards, so the Y axis starts at the larger pixel. With 400 pixels at
        // 40 per cm, offset 1 and length 5, Y runs from 360 to 160 while X runs from 40 to 240.
        a.startPixel = pwTrunc(a.bitmapPixels - a.pixelsPerCm * off);
        a.endPixel = pwTrunc(a.startPixel - a.pixelsPerCm * len);
    } else {
        a.startPixel = pwTrunc(a.pixelsPerCm * off);
        a.endPixel = pwTrunc(a.pixelsPerCm * (len + off));
    }
    // For a user range of 0 to 10 in that case X gets 201 / 10 = 20.1 and Y gets -199 / 10 =
    // -19.9; the negative sign is what turns Y upwards.
    a.pixelsPerUnit = float(a.endPixel - a.startPixel + 1) / (vmax - vmin);
    a.unitsPerCm = (vmax - vmin) / a.lengthCm;
    a.userAtPaperStart = vmin - a.unitsPerCm * off;
    a.userAtPaperEnd = a.paperCm * a.unitsPerCm + a.userAtPaperStart;
}

} // namespace

extern "C" {

void InitCGS(HDC hdc, GraphicsState *cgs)
{
    if (!cgs)
        return;
    // hostWord has to survive the memset, so it is saved here and put back.
    const int32_t hostWord = cgs->hostWord;
    std::memset(cgs, 0, sizeof *cgs);
    cgs->hostWord = hostWord;
    cgs->clip = 1;
    cgs->frameViewport = 1;
    cgs->grid = 1;
    cgs->inputDone = 1;
    cgs->lineWidth = 1;
    cgs->fontKind = 1;
    cgs->scale = 1.0f;
    cgs->defaultFontSize = 12.0f;
    cgs->fontSize = 12.0f;
    cgs->fontCos = 1.0;
    cgs->fontSin = 0.0;
    // Without a QGuiApplication there is no screen to ask, and the metrics stay 0.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *screen = app->primaryScreen()) {
            const QRect g = screen->geometry();
            cgs->metrics[0] = g.width();
            cgs->metrics[1] = g.height();
        }
        cgs->metrics[2] = 22; // caption
        cgs->metrics[3] = 20; // menu
        cgs->metrics[4] = cgs->metrics[5] = 4;
        cgs->metrics[6] = cgs->metrics[7] = 16;
    }
    if (const QImage *image = pwDCImage(hdc)) {
        // 0.2646 mm is the pixel size at 96 dots per inch, used when the image states no
        // resolution.
        const double mmPerPixelX = image->dotsPerMeterX() > 0 ? 1000.0 / image->dotsPerMeterX() : 0.2646;
        const double mmPerPixelY = image->dotsPerMeterY() > 0 ? 1000.0 / image->dotsPerMeterY() : 0.2646;
        cgs->screenWidthMm = int(image->width() * mmPerPixelX);
        cgs->screenHeightMm = int(image->height() * mmPerPixelY);
        // The cap at 30 keeps the shift within a signed int: a 32-bit image counts as 1 << 30
        // colours, an 8-bit one as 256.
        const int bits = std::min(image->depth(), 30);
        cgs->nDeviceColors = 1 << bits;
    }
}

void InitmemDC()
{
    // Opens the clip to the whole bitmap first, as a viewport left from earlier would keep the
    // white fill from reaching the margins.
    ClipVWP(hdcMem, 0);
    if (hdcMem) {
        HBRUSH white = static_cast<HBRUSH>(pwGetStockObject(PWWhiteBrush));
        pwFillRect(hdcMem, PWRect{0, 0, Vbmp_size_cx, Vbmp_size_cy}, white);
    }
    Vdraw_ticmark = 0;
    mCGS.clip = 1;
    mCGS.frameViewport = 1;
    mCGS.grid = 0;
    mCGS.frameTextBox = 0;
    mCGS.inputDone = 1;
    mCGS.lineWidth = 1;
    mCGS.scale = 1.0f;
    SetLorgVal(hdcMem, 0);
    SetDoFill(hdcMem, 1);
    for (int &slot : mCGS.colorIndex)
        slot = 0;
    // Makes one user unit one pixel over the full paper. It must follow the clip and scale
    // settings, which it reads, and precede the font sizes, because UsrSys sets defaultFontSize
    // itself.
    UsrSys(hdcMem, 0, float(Vbmp_size_cx), VX.paperCm, 0, 0, float(Vbmp_size_cy), VY.paperCm, 0);
    mCGS.fontKind = 1;
    mCGS.fontSize = 12.0f;
    mCGS.defaultFontSize = 12.0f;
    mCGS.fontAngle = 0;
    mCGS.fontCos = 1.0;
    mCGS.fontSin = 0.0;
    SetColorMode(0);
}

void SetupUsrSys(float xmin, float xmax, float xlen, float xoff, float ymin, float ymax, float ylen, float yoff)
{
    setupAxis(VX, xmin, xmax, xlen, xoff, false);
    setupAxis(VY, ymin, ymax, ylen, yoff, true);
}

void UsrSys(HDC hdc, float xmin, float xmax, float xlen, float xoff, float ymin, float ymax, float ylen,
            float yoff)
{
    SetupUsrSys(xmin, xmax, xlen, xoff, ymin, ymax, ylen, yoff);
    mCGS.defaultFontSize = float(DfltFontSize(xlen, ylen));
    ClipVWP(hdc, mCGS.clip);
}

// Writes the arguments in the order UsrSys takes them, but before the operator name, as PostScript
// expects its operands.
void PSUsrSys(PWFILE file, const char *text, float xmin, float xmax, float xlen, float xoff, float ymin,
              float ymax, float ylen, float yoff)
{
    if (!file)
        return;
    std::fputs(text ? text : "", file);
    std::fprintf(file, "%g %g %g %g %g %g %g %g UsrSys\n\n", xmin, xmax, xlen, xoff, ymin, ymax, ylen, yoff);
}

void SetLorgVal(HDC hdc, int lorg)
{
    mCGS.labelOrigin = lorg;
    const LorgEntry e = lorgEntry(lorg);
    pwSetTextAlign(hdc, e.align);
    dli.anchorX = e.ax;
    dli.anchorY = e.ay;
}

// Grows with the share of the paper that the axes cover. On paper 20 cm wide, axes over the full
// size give about 11.8 and axes of half the size each way about 8.4.
double DfltFontSize(float xlen, float ylen)
{
    const double wp = VX.paperCm, hp = VY.paperCm;
    if (wp <= 0 || hp <= 0)
        return 12.0;
    return wp * 0.4827586 * std::pow(0.75 * (xlen / wp + ylen / hp), 0.49);
}

// Reads the pixel limits of VX and VY, so the axes must be set up first. The upper edge is
// VY.endPixel because Y ends at the smaller row. Switching off widens the clip to the whole
// bitmap.
void ClipVWP(HDC hdc, int on)
{
    if (!hdc)
        return;
    PWRect r = on ? PWRect{VX.startPixel, VY.endPixel, VX.endPixel + 1, VY.startPixel}
                  : PWRect{0, 0, VX.bitmapPixels, VY.bitmapPixels};
    pwSetClipRect(hdc, &r);
}

int UserToPixelX(float x)
{
    return pwTrunc((x - VX.userMin) * VX.pixelsPerUnit + VX.startPixel);
}

// The same formula as for X works, since pixelsPerUnit is negative here: with -19.9 and a start at
// 360, the value 5 gives 260.5 and so row 260.
int UserToPixelY(float y)
{
    return pwTrunc((y - VY.userMin) * VY.pixelsPerUnit + VY.startPixel);
}

int PixelLineWidth(int widthClass, float *cm)
{
    if (widthClass < 0 || widthClass > 5) {
        if (cm)
            *cm = 0.05f;
        return 1;
    }
    const float c = float(LineWidthMm[widthClass] * 0.1);
    if (cm)
        *cm = c;
    // The lower bound keeps thick classes apart at low resolution: at 10 pixels per cm class 3 is
    // 0.11 cm, or 1 pixel, and is raised to 3.
    return std::max(pwTrunc(c * VX.pixelsPerCm), std::min(widthClass, 3));
}

// The caller owns the returned pen and gives it back through ResetMyPen. A failed selection is
// logged but the pen is still returned, so it can be deleted.
HPEN SelectMyPen(HDC hdc, int style, int width, COLORREF color)
{
    HPEN pen = pwCreatePen(style, width, color);
    if (!pen) {
        LogLastError("ERROR: CreatePen in <SelectMyPen> failed!", 0);
        return nullptr;
    }
    if (hdc && !pwSelectObject(hdc, pen))
        LogLastError("ERROR: SelectObject in <SelectMyPen> failed!", 0);
    return pen;
}

HBRUSH SelectMyBrush(HDC hdc, COLORREF color)
{
    HBRUSH brush = pwCreateSolidBrush(color);
    if (!brush) {
        LogLastError("ERROR: CreateSolidBrush in <SelectMyBrush> failed!", 0);
        return nullptr;
    }
    if (hdc && !pwSelectObject(hdc, brush))
        LogLastError("ERROR: SelectObject in <SelectMyBrush> failed!", 0);
    return brush;
}

// Does nothing unless colorMode is 0, and ResetMyPalette has the same test, so the mode must not
// change between the two calls or the palette stays selected.
void SelectMyPalette(HDC hdc, HPALETTE palette)
{
    if (mCGS.colorMode != 0)
        return;
    if (!pwSelectPalette(hdc, palette)) {
        LogLastError("ERROR: SelectPalette in <SelectMyPalette> failed!", 0);
        return;
    }
    pwRealizePalette(hdc);
}

// The stock pen goes in first because GDI does not delete a pen that is still selected. With a
// null hdc the pen is just deleted.
void ResetMyPen(HDC hdc, HPEN pen)
{
    if (hdc && !pwSelectObject(hdc, pwGetStockObject(PWBlackPen)))
        LogLastError("ERROR: SelectObject in <ResetMyPen> failed!", 0);
    if (pen && !pwDeleteObject(pen))
        LogLastError("ERROR: DeleteObject in <ResetMyPen> failed!", 0);
}

void ResetMyBrush(HDC hdc, HBRUSH brush)
{
    if (hdc && !pwSelectObject(hdc, pwGetStockObject(PWWhiteBrush)))
        LogLastError("ERROR: SelectObject in <ResetMyBrush> failed!", 0);
    if (brush && !pwDeleteObject(brush))
        LogLastError("ERROR: DeleteObject in <ResetMyBrush> failed!", 0);
}

void ResetMyPalette(HDC hdc)
{
    if (mCGS.colorMode != 0)
        return;
    if (!pwSelectPalette(hdc, static_cast<HPALETTE>(pwGetStockObject(PWDefaultPalette))))
        LogLastError("ERROR: SelectPalette in <ResetMyPalette> failed!", 0);
    pwRealizePalette(hdc);
}

// Deletes whatever pen was selected, unless it is hBP itself, so the caller's handle to that pen
// is dead afterwards.
void RestorePen(HDC hdc, const char *caller)
{
    HGDIOBJ old = pwSelectObject(hdc, hBP);
    if (old && old != hBP && !pwDeleteObject(old)) {
        char text[200];
        std::snprintf(text, sizeof text, "ERROR:  Pen deletion in %s failed!", caller ? caller : "");
        LogLastError(text, 0);
    }
}

void RestoreBrush(HDC hdc, const char *caller)
{
    HGDIOBJ old = pwSelectObject(hdc, hBB);
    if (old && old != hBB && !pwDeleteObject(old)) {
        char text[200];
        std::snprintf(text, sizeof text, "ERROR:  Brush deletion in %s failed!", caller ? caller : "");
        LogLastError(text, 0);
    }
}

void RestorePalette(HDC hdc, HPALETTE palette, const char *caller)
{
    if (!palette)
        return;
    if (!pwSelectPalette(hdc, palette)) {
        char text[200];
        std::snprintf(text, sizeof text, "ERROR:  Restoring palette in %s failed!", caller ? caller : "");
        LogLastError(text, 0);
    }
}

// An index out of range changes nothing. In a mode other than 0 or 1 the slots are updated but
// mCGS.color keeps its value.
void SetColor(int index)
{
    if (index < 0 || index >= PWMaxColors)
        return;
    for (int &slot : mCGS.colorIndex)
        slot = index;
    if (mCGS.colorMode == 0)
        mCGS.color = VCR[index];
    else if (mCGS.colorMode == 1)
        mCGS.color = PWRGB(Vcolor[index][0], Vcolor[index][1], Vcolor[index][2]);
}

void SetColorMode(int mode)
{
    mCGS.colorMode = mode;
}

void SetDoFill(HDC hdc, int on)
{
    mCGS.fill = on;
    pwSetBkMode(hdc, on ? PWOpaque : PWTransparent);
}

void SetZColor(float z)
{
    SetColor(CMapCalColor(z));
}

// With 40 pixels per cm, scale 1 and size 12 the height is 19.2 before sizeFactor, and 22.08 for
// kind 2. If the font cannot be made, the old font and the recorded state stay.
void SetMYFont(HDC hdc, int kind, float size, int angle)
{
    double h = VY.pixelsPerCm * mCGS.scale * size * 0.04;
    if (kind == 2)
        h *= 1.15;
    PWLogFont lf{};
    lf.height = pwTrunc(mFS.sizeFactor * h);
    lf.escapement = angle;
    static const int weights[4] = {300, 400, 500, 700};
    lf.weight = weights[std::clamp(mFS.weightClass, 0, 3)];
    lf.italic = mFS.italic;
    lf.underline = mFS.underline;
    lf.strikeOut = mFS.strikeOut;
    // Kinds other than the symbol face take the text face.
    std::snprintf(lf.faceName, sizeof lf.faceName, "%s", kind == 2 ? mFS.symbolFace : mFS.textFace);

    HFONT font = pwCreateFont(lf);
    if (!font) {
        LogLastError("ERROR: Font creation in SetMyFont failed!", 0);
        return;
    }
    // The font of the previous call is still selected in the context it was made for, perhaps
    // another than hdc, so it is swapped out there and deleted. That context must therefore still
    // exist when this runs.
    if (VCFontHDC) {
        HGDIOBJ old = pwSelectObject(VCFontHDC, pwGetStockObject(PWSystemFont));
        if (old && old != pwGetStockObject(PWSystemFont) && !pwDeleteObject(old))
            LogLastError("ERROR: Font deletion in SetMyFont failed!", 0);
    }
    if (hdc && !pwSelectObject(hdc, font))
        LogLastError("ERROR: Font selection in SetMyFont failed!", 0);
    // With no context to hold the font nobody would delete it later, so it goes at once; the size
    // and angle are recorded all the same.
    if (!hdc)
        pwDeleteObject(font);
    pwGetTextMetrics(hdc, &mCGS.textMetrics);
    ++VCFontSelects;
    mCGS.fontKind = kind;
    mCGS.fontSize = size;
    mCGS.fontAngle = angle;
    VCFontHDC = hdc;
    // The angle is in tenths of a degree, and the factor is pi / 1800: 900 gives a cosine of about
    // 0 and a sine of 1.
    mCGS.fontCos = std::cos(angle * 0.00174533);
    mCGS.fontSin = std::sin(angle * 0.00174533);
    std::snprintf(mCGS.fontFace, sizeof mCGS.fontFace, "%s", lf.faceName);
}

// Times and Courier get complete names, as Times says Italic where the others say Oblique and its
// plain face is Times-Roman. Other faces become Helvetica: Arial with weight class 3 and italic
// gives Helvetica-BoldOblique. Lower weight classes count as plain.
void SetPSFontName(FontTable *t)
{
    if (!t)
        return;
    const bool bold = t->weightClass == 3;
    const bool italic = t->italic != 0;
    const char *name = "Helvetica";
    const char *suffix = "";
    if (std::strstr(t->textFace, "Times")) {
        name = bold && italic ? "Times-BoldItalic" : italic ? "Times-Italic" : bold ? "Times-Bold" : "Times-Roman";
    } else if (std::strstr(t->textFace, "Courier")) {
        name = bold && italic ? "Courier-BoldOblique" : italic ? "Courier-Oblique" : bold ? "Courier-Bold" : "Courier";
    } else {
        suffix = bold && italic ? "-BoldOblique" : italic ? "-Oblique" : bold ? "-Bold" : "";
    }
    std::snprintf(t->psName, sizeof t->psName, "%s%s", name, suffix);
}

} // extern "C"
