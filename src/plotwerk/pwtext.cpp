// Screen text with inline markup ("~#" text font, "~$" symbol font, "~_c"
// subscript, "~^c" superscript), laid out in a measuring and a drawing pass,
// turned by an angle and anchored by the label origin.

#include "pwinternal.h"

#include <cmath>
#include <cstring>

namespace {


// Both results are zeroed before the call, so they start from defined values.
void measureChar(HDC hdc, const char *c, int *w, int *h)
{
    *w = *h = 0;
    pwMeasureText(hdc, c, 1, w, h);
}

} // namespace

extern "C" {

// The measuring pass stores the character's width in Vfp[2 * index] and adds it to the text width;
// the drawing pass reads that slot back to move the pen. An index must therefore be measured
// before it is drawn. The rise is a fraction of the line height.
void CharOut(HDC hdc, const char *character, float rise, int draw, int advance, int index)
{
    if (!character || index < 0 || index >= PWPathPoints || !Vfp)
        return;
    if (!draw) {
        int w, h;
        measureChar(hdc, character, &w, &h);
        Vfp[2 * index] = float(w);
        Vfp[2 * index + 1] = float(h);
        dli.textWidth += w;
        return;
    }
    const double sinA = mCGS.fontSin, cosA = mCGS.fontCos;
    // The platform layer turns text about its own anchor, so no correction
    // of turned text is needed here.
    const double v = (dli.riseOffset + rise) * dli.lineHeight;
    // A blank puts out nothing but still moves the pen below. Pixel y grows downwards, hence the
    // minus signs: at 90 degrees the sine is 1, so an offset of 10 pixels shifts the character 10
    // pixels left.
    if (*character != ' ')
        pwTextOut(hdc, pwTrunc(dli.penX - sinA * v), pwTrunc(dli.penY - cosA * v), character, 1);
    if (advance) {
        const double w = Vfp[2 * index];
        dli.penX = float(dli.penX + w * cosA);
        dli.penY = float(dli.penY - w * sinA);
    }
}

// Needs a call with draw 0 before the one with draw 1, on the same text and size: the first fills
// the widths, the sine and cosine, the box and the pen start that the second consumes.
void ScanString(HDC hdc, const char *text, float x, float y, float angle, float size, int draw)
{
    if (!text || !*text)
        return;
    // The font takes its angle in tenths of a degree, so 12.5 becomes 125. Measuring uses an
    // unturned font, which gives widths along the baseline.
    const int a10 = draw ? pwTrunc(angle * 10) : 0;
    SetMYFont(hdc, 1, size, a10);
    if (!draw) {
        dli.fontHeight = mCGS.textMetrics.height;
        dli.textWidth = 0;
        dli.lineHeight = (dli.leadingFactor + 1) * dli.fontHeight;
    }
    size_t length = std::strlen(text);
    if (length > size_t(PWMaxTextLength)) {
        if (!draw) {
            char line[120];
            std::snprintf(line, sizeof line, "WARNING: a text of %zu characters is drawn up to character %d", length,
                          int(PWMaxTextLength));
            pwLogLine(line);
        }
        length = PWMaxTextLength;
    }
    int kind = 1;
    int k = 0;
    // i walks the bytes and k the characters put out. Both passes parse alike, so k finds the same
    // Vfp slot: "H~_2O" uses slots 0, 1 and 2.
    for (size_t i = 0; i < length && k < PWMaxTextLength; ++i) {
        const char c = text[i];
        // A tilde that starts no complete markup falls through and is drawn as an ordinary
        // character.
        if (c == '~' && i + 1 < length) {
            const char m = text[i + 1];
            if (m == '#' || m == '$') {
                kind = m == '#' ? 1 : 2;
                SetMYFont(hdc, kind, size, a10);
                ++i;
                continue;
            }
            if ((m == '_' || m == '^') && i + 2 < length) {
                SetMYFont(hdc, kind, 0.7f * size, a10);
                // The shift is relative to the line height of the full-size font: 8 percent down
                // or 40 percent up.
                CharOut(hdc, &text[i + 2], m == '_' ? -0.08f : 0.4f, draw, 1, k++);
                SetMYFont(hdc, kind, size, a10);
                i += 2;
                continue;
            }
        }
        CharOut(hdc, &text[i], 0.0f, draw, 1, k++);
    }
    if (draw)
        return;

    const double a = angle * 0.017453292519943295;
    const double cosA = std::cos(a), sinA = std::sin(a);
    mCGS.fontCos = cosA;
    mCGS.fontSin = sinA;
    const double px = UserToPixelX(x), py = UserToPixelY(y);
    int wI = 0, hI = 0;
    pwMeasureText(hdc, "I", 1, &wI, &hI);
    dli.textWidth += wI * dli.padFactor;
    const double W = dli.textWidth, H = dli.lineHeight;
    // The anchors are fractions of the box size. At angle 0 with anchorX -0.5 and W 100, the first
    // corner lies 50 pixels left of the anchor point. The corners run bottom left, bottom right,
    // top right, top left.
    dli.boxX[0] = px + dli.anchorX * W * cosA - dli.anchorY * H * sinA;
    dli.boxY[0] = py - dli.anchorX * W * sinA - dli.anchorY * H * cosA;
    dli.boxX[1] = dli.boxX[0] + W * cosA;
    dli.boxY[1] = dli.boxY[0] - W * sinA;
    dli.boxX[2] = dli.boxX[1] - H * sinA;
    dli.boxY[2] = dli.boxY[1] - H * cosA;
    dli.boxX[3] = dli.boxX[2] - W * cosA;
    dli.boxY[3] = dli.boxY[2] + W * sinA;
    // The fifth point repeats the first, so that the polyline of a frame closes.
    dli.boxX[4] = dli.boxX[0];
    dli.boxY[4] = dli.boxY[0];
    for (int i = 0; i < 5; ++i)
        dli.textBox[i] = PWPoint{pwTrunc(dli.boxX[i]), pwTrunc(dli.boxY[i])};
    const double m = mFS.italic ? 0.25 : 0.5;
    // Half of the extra leading goes below the text: a factor of 0.2 and a height of 20 lift the
    // pen by 2 pixels.
    const double d = dli.leadingFactor * dli.fontHeight * 0.5;
    dli.penX = float(dli.boxX[0] + wI * m * cosA - d * sinA);
    dli.penY = float(dli.boxY[0] - wI * m * sinA - d * cosA);
}

void DrawString(HDC hdc, const char *text, float x, float y, float angle, float size)
{
    if (!hdc)
        return;
    SelectMyPalette(hdc, hMYpal);
    pwSetTextAlign(hdc, PWTaLeft | PWTaBottom);
    pwSetBkMode(hdc, PWTransparent);
    ScanString(hdc, text, x, y, angle, size, 0);
    // The box is known only after measuring and would cover the text if painted after drawing, so
    // it goes between the two passes.
    if (mCGS.fill) {
        HPEN pen = SelectMyPen(hdc, PWSolid, 1, PWRGB(255, 255, 255));
        HBRUSH brush = SelectMyBrush(hdc, PWRGB(255, 255, 255));
        pwPolygon(hdc, dli.textBox, 5);
        ResetMyBrush(hdc, brush);
        ResetMyPen(hdc, pen);
    }
    pwSetTextColor(hdc, mCGS.color);
    ScanString(hdc, text, x, y, angle, size, 1);
    if (mCGS.frameTextBox) {
        HPEN pen = SelectMyPen(hdc, PWSolid, mCGS.lineWidth, mCGS.color);
        pwPolyline(hdc, dli.textBox, 5);
        ResetMyPen(hdc, pen);
    }
    ResetMyPalette(hdc);
}

void DrawStringEx(HDC hdc, const char *text, float x, float y, float angle, float size, int lorg, int textColour,
                  int boxColour, int frameColour, int frameWidthClass)
{
    if (!hdc)
        return;
    const int keptLorg = mCGS.labelOrigin;
    // An index outside the colour table, such as -1, leaves out the box or the frame.
    auto valid = [](int c) { return c >= 0 && c < mCGS.nColors; };
    SelectMyPalette(hdc, hMYpal);
    // The label origin has to be set before measuring, where the anchor enters the box; the
    // caller's origin is put back at the end.
    SetLorgVal(hdc, lorg);
    pwSetTextAlign(hdc, PWTaLeft | PWTaBottom);
    pwSetBkMode(hdc, PWTransparent);
    ScanString(hdc, text, x, y, angle, size, 0);
    if (valid(boxColour)) {
        SetColor(boxColour);
        HBRUSH brush = SelectMyBrush(hdc, mCGS.color);
        HPEN pen = SelectMyPen(hdc, PWSolid, 1, mCGS.color);
        pwPolygon(hdc, dli.textBox, 5);
        ResetMyPen(hdc, pen);
        ResetMyBrush(hdc, brush);
    }
    SetColor(textColour);
    pwSetTextColor(hdc, mCGS.color);
    ScanString(hdc, text, x, y, angle, size, 1);
    if (frameWidthClass > 0 && valid(frameColour)) {
        SetColor(frameColour);
        HPEN pen = SelectMyPen(hdc, PWSolid, PixelLineWidth(frameWidthClass, nullptr), mCGS.color);
        pwPolyline(hdc, dli.textBox, 5);
        ResetMyPen(hdc, pen);
    }
    SetLorgVal(hdc, keptLorg);
    ResetMyPalette(hdc);
}

// Works in place and lengthens the text: one byte becomes three or four characters, so the buffer
// needs room up to capacity.
void MkePSString(char *text, int capacity)
{
    static const char *const pairs[8][2] = {{"\xE4", "~\"a"}, {"\xC4", "~\"A"}, {"\xF6", "~\"o"},
                                            {"\xD6", "~\"O"}, {"\xFC", "~\"u"}, {"\xDC", "~\"U"},
                                            {"\xB0", "\\312"}, {"\xDF", "\\373"}};
    for (const auto &p : pairs)
        ReplaceInString(text, p[0], p[1], capacity);
}

} // extern "C"
