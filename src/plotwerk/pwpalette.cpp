// The library palette: loading from a palette file or the built-in default,
// the logical palette, nearest-colour search, the stretched value-to-colour
// mapping and the palette's PostScript object.

#include "pwinternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
// Bytes of red, green and blue for each palette entry, filled either by LoadPaletteFile from
// intensities 0..1 or by loadDefaultPalette. CreateMYPalette turns the first mCGS.nColors entries
// into the logical palette, so a change made here afterwards reaches hMYpal only when that
// function runs again.
unsigned char Vcolor[256][3];
// Colour values that select by palette position: entry i is PWPaletteIndexFlag + i, written by
// CreateMYPalette when the palette has been created.
COLORREF VCR[256];
// Owned here: CreateMYPalette makes it and DeleteMYPalette releases it. Null means that no palette
// exists.
HPALETTE hMYpal = nullptr;
// State of the value-to-colour mapping. CMapInitialize has to fill it before CMapCalGray,
// CMapCalZval or CMapCalColor gives a useful result.
ColorMapParams Vcmap;
}

namespace {

struct Anchor
{
    int index;
    unsigned char r, g, b;
};

// Fixed colours 0..31, then the anchors of the colour scale (32..144), the
// bathymetry (145..160) and the topography (161..176); entries between two
// anchors of one range are linear blends.
const unsigned char FixedColors[32][3] = {
    {0, 0, 0},       {0, 0, 255},     {0, 179, 0},     {0, 153, 153},   {204, 0, 0},     {179, 0, 179},
    {168, 120, 72},  {204, 204, 204}, {128, 128, 128}, {128, 128, 255}, {26, 255, 26},   {1, 235, 165},
    {255, 0, 0},     {255, 26, 255},  {254, 198, 27},  {255, 255, 255}, {49, 49, 49},    {56, 56, 56},
    {82, 82, 82},    {102, 102, 102}, {122, 122, 122}, {140, 140, 140}, {156, 156, 156}, {168, 168, 168},
    {181, 181, 181}, {194, 194, 194}, {207, 207, 207}, {217, 217, 217}, {227, 227, 227}, {235, 235, 235},
    {244, 244, 244}, {252, 252, 252}};
const Anchor ScaleAnchors[] = {{32, 239, 199, 239}, {33, 235, 176, 234}, {40, 160, 110, 245}, {50, 51, 60, 255},
                               {60, 96, 207, 253},  {70, 40, 240, 160},  {80, 14, 231, 44},   {90, 150, 235, 40},
                               {100, 237, 220, 59}, {110, 245, 150, 20}, {120, 232, 68, 1},   {127, 237, 0, 17},
                               {135, 248, 110, 80}, {143, 255, 198, 143}, {144, 255, 200, 145}};
const Anchor BathymetryAnchors[] = {{145, 242, 241, 199}, {152, 144, 232, 222}, {159, 182, 155, 233}};
const Anchor TopographyAnchors[] = {{161, 30, 132, 0}, {168, 244, 210, 8}, {173, 189, 136, 92}, {176, 229, 222, 221}};

// Each pair of neighbouring anchors is blended with both ends included, so a shared anchor is
// written twice with the same colour. The indices must rise strictly, because their difference is
// the divisor. Halfway from {40, 160, 110, 245} to {50, 51, 60, 255}, entry 45 has w = 0.5 and
// becomes 106, 85, 250 (105.5 is rounded up).
template <size_t N>
void blend(unsigned char (*out)[3], const Anchor (&anchors)[N])
{
    for (size_t a = 0; a + 1 < N; ++a) {
        const Anchor &lo = anchors[a], &hi = anchors[a + 1];
        for (int i = lo.index; i <= hi.index; ++i) {
            const double w = double(i - lo.index) / (hi.index - lo.index);
            out[i][0] = (unsigned char)std::lround(lo.r + w * (hi.r - lo.r));
            out[i][1] = (unsigned char)std::lround(lo.g + w * (hi.g - lo.g));
            out[i][2] = (unsigned char)std::lround(lo.b + w * (hi.b - lo.b));
        }
    }
}

void loadDefaultPalette()
{
    std::memcpy(Vcolor, FixedColors, sizeof FixedColors);
    blend(Vcolor, ScaleAnchors);
    blend(Vcolor, BathymetryAnchors);
    // Entry 160 lies after the last bathymetry anchor (159) and before the first topography anchor
    // (161), so no blend reaches it and it gets its gray here.
    Vcolor[160][0] = Vcolor[160][1] = Vcolor[160][2] = 107;
    blend(Vcolor, TopographyAnchors);
    // One more than the last topography index, 176. Entries from 177 on keep whatever they held
    // before.
    mCGS.nColors = 177;
    std::snprintf(mCGS.paletteName, sizeof mCGS.paletteName, "DUMMY");
}

// Truncates instead of rounding, so 0.5 gives 127 (from 127.5). Values outside 0..1 end at 0 or
// 255 rather than wrapping round in the byte.
unsigned char intensityByte(float v)
{
    const int b = int(v * 255.0f);
    return (unsigned char)(b < 0 ? 0 : b > 255 ? 255 : b);
}

// Thirteen numbers of six characters make a line of 78 characters. A byte of 204 is written as
// 0.800.
void writeChannel(PWFILE file, int channel)
{
    for (int i = 0; i < mCGS.nColors; ++i) {
        std::fprintf(file, "%6.3f", Vcolor[i][channel] / 255.0);
        if ((i + 1) % 13 == 0)
            std::fputc('\n', file);
    }
}

} // namespace

extern "C" {

// Entries are stored in the order in which they are read; the index in front of each is parsed but
// does not choose the slot. Reading ends at the first entry that does not parse as one integer and
// three numbers. Returns the count stored, 0 for a null file, and leaves closing the file to the
// caller.
int ReadPaletteEntries(FILE *file, float (*rgb)[3], int capacity)
{
    if (!file)
        return 0;
    int count = 0;
    int index;
    float r, g, b;
    while (std::fscanf(file, "%d%f%f%f", &index, &r, &g, &b) == 4) {
        // Tested after a further entry has been parsed, so a file with exactly capacity entries
        // gives no warning.
        if (count == capacity) {
            char line[120];
            std::snprintf(line, sizeof line, "WARNING: palette entries past the first %d are ignored", capacity);
            pwLogLine(line);
            break;
        }
        rgb[count][0] = r;
        rgb[count][1] = g;
        rgb[count][2] = b;
        ++count;
    }
    return count;
}

void LoadPaletteFile(HDC hdc, const char *filename)
{
    // An empty name names no file: it brings the built-in palette rather
    // than matching the empty name of a library that has none loaded.
    if (filename && *filename && std::strcmp(filename, mCGS.paletteName) == 0)
        return;
    // A file that cannot be opened takes the same path as an empty name: the built-in palette is
    // loaded and no message about the file is logged here.
    FILE *f = filename && *filename ? std::fopen(filename, "r") : nullptr;
    if (f) {
        static float rgb[PWMaxColors][3];
        const int n = ReadPaletteEntries(f, rgb, PWMaxColors);
        std::fclose(f);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 3; ++c)
                Vcolor[i][c] = intensityByte(rgb[i][c]);
        mCGS.nColors = n;
        // The name is what the test at the top compares, so asking again for the loaded file
        // returns without reading it. After a fallback the stored name is the built-in one, and a
        // repeated request tries the file again.
        pwCopyBounded(mCGS.paletteName, sizeof mCGS.paletteName, filename, "palette file name");
    } else {
        loadDefaultPalette();
    }
    if (!CreateMYPalette(hdc))
        LogLastError("ERROR: CreateMYPalette failed!", 0);
}

// Replaces the logical palette with one built from Vcolor. The old handle is released first, so on
// failure the function returns 0 with hMYpal null, not with the former palette. On success it
// returns 1 and the device context is handed back through ResetMyPalette.
int CreateMYPalette(HDC hdc)
{
    DeleteMYPalette();
    const int n = std::clamp(mCGS.nColors, 0, int(PWMaxColors));
    hMYpal = pwCreatePalette(Vcolor, n);
    if (!hMYpal)
        return 0;
    SelectMyPalette(hdc, hMYpal);
    for (int i = 0; i < n; ++i)
        VCR[i] = PWPaletteIndexFlag + COLORREF(i);
    ResetMyPalette(hdc);
    return 1;
}

void DeleteMYPalette()
{
    if (!hMYpal)
        return;
    if (!pwDeleteObject(hMYpal))
        LogLastError("ERROR:  Palette deletion in DeleteMYPalette failed!", 0);
    // Cleared even if the deletion failed, so that the handle is not used or deleted a second
    // time.
    hMYpal = nullptr;
}

// Returns the palette that was selected before, which the caller needs to put it back. Null can
// mean either that there is no library palette or that the selection gave no previous one; only
// the second case is logged.
HPALETTE ActivateMyPalette(HDC hdc)
{
    if (!hMYpal)
        return nullptr;
    HPALETTE old = pwSelectPalette(hdc, hMYpal);
    pwRealizePalette(hdc);
    if (!old)
        LogLastError("ERROR:  No previous palette in ActivateMyPalette!", 0);
    return old;
}

// Compares squared distances in byte units, which gives the same order as true distances without a
// square root. On a tie the lower index wins. Index 0 is returned for an empty palette or if no
// entry comes below the starting distance.
static int closestTo(float r, float g, float b)
{
    double best = 100000.0;
    int bestIndex = 0;
    for (int i = 0; i < mCGS.nColors && i < PWMaxColors; ++i) {
        const double dr = Vcolor[i][0] - double(r), dg = Vcolor[i][1] - double(g), db = Vcolor[i][2] - double(b);
        const double d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    return bestIndex;
}

int FindClosestColor(float r, float g, float b)
{
    return closestTo(r * 255.0f, g * 255.0f, b * 255.0f);
}

int FindClosestColorCR(COLORREF c)
{
    return closestTo(float(PWGetRValue(c)), float(PWGetGValue(c)), float(PWGetBValue(c)));
}

// Sorts p1 and p2 so that the tanh curve rises from z1 to z2. z1 and z2 are not sorted: with z1
// above z2 the scale simply runs the other way.
void CMapInitialize(float z1, float z2, float p1, float p2)
{
    Vcmap.p1 = std::min(p1, p2);
    Vcmap.p2 = std::max(p1, p2);
    Vcmap.dp = Vcmap.p2 - Vcmap.p1;
    Vcmap.tanhP1 = std::tanh(Vcmap.p1);
    Vcmap.tanhP2 = std::tanh(Vcmap.p2);
    Vcmap.invTanhSpan = 1.0f / (Vcmap.tanhP2 - Vcmap.tanhP1);
    Vcmap.z1 = z1;
    Vcmap.z2 = z2;
    Vcmap.invZSpan = 1.0f / (z2 - z1);
}

// Maps z linearly onto p1..p2, then takes the share of the tanh span covered so far. With z1 = 0,
// z2 = 10, p1 = -1 and p2 = 1, z = 5 gives t = 0 and 0.5, while z = 7.5 gives t = 0.5 and about
// 0.803. Results outside 0..1 are returned as such, for CMapCalColor to recognise.
float CMapCalGray(float z)
{
    const double t = Vcmap.p1 + double(z - Vcmap.z1) / (Vcmap.z2 - Vcmap.z1) * (Vcmap.p2 - Vcmap.p1);
    double g = (std::tanh(t) - std::tanh(double(Vcmap.p1))) / (std::tanh(double(Vcmap.p2)) - std::tanh(double(Vcmap.p1)));
    // Overshoot of less than 0.001 is pulled back to the end, so that rounding at z1 or z2 does
    // not turn a limit value into an out-of-range colour.
    if (g > -0.001 && g < 0.0)
        g = 0.0;
    else if (g > 1.0 && g < 1.001)
        g = 1.0;
    return float(g);
}

// Inverse of CMapCalGray: the logarithm is the inverse tanh. The clamp keeps tp away from -1 and
// 1, where the quotient or its logarithm would no longer be finite.
float CMapCalZval(float g)
{
    const double th1 = std::tanh(double(Vcmap.p1)), th2 = std::tanh(double(Vcmap.p2));
    const double tp = std::clamp(th1 + g * (th2 - th1), -0.99999999999999, 0.99999999999999);
    const double t = 0.5 * std::log((1 + tp) / (1 - tp));
    return float(Vcmap.z1 + (t - Vcmap.p1) / (Vcmap.p2 - Vcmap.p1) * (Vcmap.z2 - Vcmap.z1));
}

int CMapCalColor(float z)
{
    const float g = CMapCalGray(z);
    // A map without a range (both ends one value) or a value that is no
    // number has no place on the scale: it takes the scale's first colour.
    if (std::isnan(g))
        return FirstScaleColor;
    if (g < 0.0f)
        return BelowRangeColor;
    if (g > 1.0f)
        return AboveRangeColor;
    // Spreads 0..1 over offsets 0 to 110, the last one reached only at exactly 1. A gray of 0.5
    // gives offset 55, and 0.803 gives 88.
    return FirstScaleColor + int(110.0f * g);
}

// Writes one PostScript array per channel, so the same index into red, gre and blu yields one
// colour.
void PSPalette(PWFILE file)
{
    if (!file)
        return;
    std::fputs("\n%%PS-OBJECT: ColorTable begin\n/red [\n", file);
    writeChannel(file, 0);
    std::fputs(" ] def\n/gre [\n", file);
    writeChannel(file, 1);
    std::fputs(" ] def\n/blu [\n", file);
    writeChannel(file, 2);
    std::fputs(" ] def\n%%PS-OBJECT: ColorTable end\n\n", file);
}

} // extern "C"
