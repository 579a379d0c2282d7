/*
 * Holds the open palette and turns edits of smooth curves into colour values. Reading a file fills
 * the channel values, refitCurves fits cubic control points to the scale part of the palette, and
 * dragging a point samples the curve back into the values. Swatches, scale band and axes are
 * painted into the memory bitmap, while the curves go to a device context the caller supplies. All
 * functions share one state object and the plot library's global axes VX and VY, so code that
 * converts coordinates must first set up the axes it needs.
 */
#include "swatchpadeditor.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace swatchpad {

namespace {

// The one editor state. editor() hands out a reference to it, and resetEditor assigns over it, so
// such references stay valid.
EditorState state;

const char *const NoPaletteStatus = "Choose File->Open to open a palette file";
// Pairs of label and pattern, each ended by a zero; the written zero at the end and the literal's
// own one together close the list. Copying it as an ordinary C string would keep just the first
// label.
const char PaletteFilter[] = "Palette Files (*.pal)\0*.pal\0All Files (*.*)\0*.*\0";

// The light 3-D colour of the window background.
const COLORREF LightFace = PWRGB(227, 227, 227);

unsigned char toByte(float v)
{
    // The product is truncated, not rounded: 0.5 gives 127.5 and so 127, and it takes 1.0 to reach
    // 255. Curves may overshoot the range 0 to 1, so 1.2 (306) becomes 255 and negative values
    // become 0.
    const int b = int(v * 255.0f);
    return (unsigned char)std::clamp(b, 0, 255);
}

void setTitle(const std::string &path)
{
    const std::string title = path.empty() ? std::string("Palette Editor") : "Palette Editor - " + path;
    pwSetWindowText(hWnd, title.c_str());
}

void fillRect(int left, int top, int right, int bottom, COLORREF fill, COLORREF outline)
{
    HBRUSH brush = SelectMyBrush(hdcMem, fill);
    HPEN pen = SelectMyPen(hdcMem, PWSolid, 1, outline);
    pwRectangle(hdcMem, left, top, right, bottom);
    ResetMyPen(hdcMem, pen);
    ResetMyBrush(hdcMem, brush);
}

COLORREF colorOf(int i)
{
    return PWRGB(state.byte[0][i], state.byte[1][i], state.byte[2][i]);
}

void drawSwatchRows()
{
    // Rows of 16 for the indices 0-15, 16-31, 145-160 and 161-176; the indices between 31 and 145
    // belong to the scale band.
    static const int firsts[4] = {0, 16, 145, 161};
    UsrSys(hdcMem, 0, 16, 24, 2.5f, 3, 0, 4.5f, 2.5f);
    ClipVWP(hdcMem, 0);
    const int inset = int(0.18 * VX.pixelsPerCm);
    for (int r = 0; r < 4; ++r) {
        // The pixel bounds are kept for hoverIndexAt. They describe the full cells, so the margin
        // around a swatch also answers to the mouse.
        SwatchLayout &l = state.layout[r];
        l.first = firsts[r];
        l.count = 16;
        l.left = UserToPixelX(0);
        l.right = UserToPixelX(16);
        l.width = (l.right - l.left) / 16;
        l.top = UserToPixelY(float(r));
        l.bottom = UserToPixelY(float(r + 1));
        for (int i = 0; i < 16; ++i) {
            const int index = firsts[r] + i;
            // In a shorter palette the surplus cells stay blank: with 150 colours the third row
            // shows 145 to 149.
            if (index >= state.colorCount)
                continue;
            const int x0 = UserToPixelX(float(i)), x1 = UserToPixelX(float(i + 1));
            fillRect(x0 + inset, l.top + inset, x1 - inset, l.bottom - inset, colorOf(index), PWRGB(0, 0, 0));
        }
    }
}

void drawCurveArea()
{
    // Paints the white ground and the axes, but no curves; those come from drawChannelCurves. A
    // drag therefore repaints the scale band without rebuilding this area.
    curveSystem();
    ClipVWP(hdcMem, 0);
    fillRect(VX.startPixel, VY.endPixel, VX.endPixel + 1, VY.startPixel + 1, PWRGB(255, 255, 255),
             PWRGB(255, 255, 255));
    SetColorMode(1);
    SetColor(0);
    mCGS.color = PWRGB(0, 0, 0);
    XAxLabels(hdcMem, 0, 40, 1, 10, "Color #", "");
    YAxLabels(hdcMem, 32, 0, 0.1f, 0.2f, "Intensity");
    SetColorMode(0);
}

void drawPolyline(HDC hdc, const std::vector<PWPoint> &points, COLORREF color)
{
    HPEN pen = SelectMyPen(hdc, PWSolid, 1, color);
    pwPolyline(hdc, points.data(), int(points.size()));
    ResetMyPen(hdc, pen);
}

} // namespace

EditorState &editor()
{
    return state;
}

void resetEditor()
{
    state = EditorState();
    // Unit weights make the curves plain B-splines, which the fit in fitControlPoints relies on.
    for (float &w : state.weights)
        w = 1.0f;
}

void locateFolders(const char *commandLine)
{
    std::string folder = commandLine ? commandLine : "";
    // A quoted argument is reduced to the text between the first two quotes; if the second is
    // absent, the rest of the string counts. Text without quotes is taken whole, and null becomes
    // an empty folder.
    const size_t q = folder.find('"');
    if (q != std::string::npos) {
        const size_t end = folder.find('"', q + 1);
        folder = folder.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1);
    }
    state.commandLineFolder = folder;
    char root[257] = {0};
    // The root is joined to the help path without a separator, so the registry value has to end in
    // one. The buffer starts zeroed, so a lookup that writes nothing leads to the bare file name.
    GetRegValue("HKEY_LOCAL_MACHINE", "Software\\Tidescope", "", "Install Root", root, 256, "");
    // Without an installation the viewer looks for the help file itself.
    state.helpFile = root[0] ? std::string(root) + "bin_l64/swatchpad.hlp" : std::string("swatchpad.hlp");
    state.homeFolder = "c:/";
    // The first variable that is set wins, and "c:/" remains if none is. HOME=/home/u gives
    // "/home/u/".
    for (const char *name : {"HOME", "USERPROFILE", "HOMEDRIVE", "HOMEPATH"}) {
        if (const char *v = std::getenv(name)) {
            state.homeFolder = std::string(v) + "/";
            break;
        }
    }
}

// Keeps the two forms of an entry in step: the float stays unclamped and is what gets saved, while
// the byte is clamped and is what gets drawn.
void setValue(int channel, int index, float v)
{
    state.value[channel][index] = v;
    state.byte[channel][index] = toByte(v);
}

// Clamped cubic knots: four zeros, evenly spaced inner knots and four ones, n + 4 in all, so the
// curve starts at the first control point and ends at the last. For n = 6 the inner knots are 1/3
// and 2/3. n must be at least 4.
void buildKnots(int n, float *knots)
{
    for (int i = 0; i < 4; ++i) {
        knots[i] = 0.0f;
        knots[n + i] = 1.0f;
    }
    for (int i = 4; i <= n - 1; ++i)
        knots[i] = float(i - 3) / float(n - 3);
}

// Least-squares fit of n control points to values[first..last], solved through the normal
// equations once for x and once for y. The return is 0, with points untouched, when the matrix
// cannot be factored. last must exceed first, because the parameter divides by their difference.
int fitControlPoints(float (*points)[2], const float *weights, const float *knots, int n, const float *values,
                     int first, int last)
{
    const int m = last - first + 1;
    std::vector<double> B(size_t(m) * n, 0.0), Bt(size_t(n) * m, 0.0), A(size_t(n) * n);
    for (int k = 0; k < m; ++k) {
        const float u = float(k) / float(last - first);
        const int s = NURBSFindSpan(u, knots, n - 1, 3);
        float N[4];
        NURBSBasisFuns(u, knots, N, s, 3);
        for (int j = 0; j < 4; ++j) {
            // At most four cubic basis functions are nonzero at u, those of the control points s -
            // 3 to s; the rest of the row stays zero. The product with the weight is not divided
            // by the weighted sum, which is right for unit weights, where that sum is 1.
            B[size_t(k) * n + (s - 3 + j)] = double(N[j]) * weights[s - 3 + j];
            Bt[size_t(s - 3 + j) * m + k] = B[size_t(k) * n + (s - 3 + j)];
        }
    }
    LAMMMultiply(n, m, Bt.data(), n, B.data(), A.data());
    std::vector<int> indx(n);
    double d;
    // The factors replace A and serve both solves below, so A must not be changed in between.
    if (!LALUDcmp(n, A.data(), indx.data(), &d))
        return 0;
    std::vector<double> t(m), x(n), y(n);
    // The x targets are the indices themselves. They are linear in u, which a cubic spline
    // reproduces, so the points start out at the averages of their knots: over 32 to 144 with n =
    // 6 the second lies at 32 + 112 / 9 = 44.4.
    for (int k = 0; k < m; ++k)
        t[k] = first + k;
    LAMVMultiply(n, m, Bt.data(), t.data(), x.data());
    LALUSolve(n, A.data(), indx.data(), x.data());
    for (int k = 0; k < m; ++k)
        t[k] = values[first + k];
    LAMVMultiply(n, m, Bt.data(), t.data(), y.data());
    LALUSolve(n, A.data(), indx.data(), y.data());
    for (int j = 0; j < n; ++j) {
        points[j][0] = float(x[j]);
        points[j][1] = float(y[j]);
    }
    return 1;
}

// Rebuilds the knots and the points of all three channels from the current values. Positions
// reached by dragging are replaced by the fit. Knots and weights are shared by the channels.
void refitCurves()
{
    buildKnots(state.controlPointCount, state.knots);
    for (int c = 0; c < 3; ++c)
        fitControlPoints(state.controlPoints[c], state.weights, state.knots, state.controlPointCount, state.value[c],
                         FirstScale, LastScale);
}

// The curve is sampled at 566 points; each sample sets the index its x
// truncates to, so an index ends with the last sample that falls on it
// (x just below k + 1).
void evaluateChannelCurve()
{
    if (state.channel < Red || state.channel > Blue)
        return;
    // Channels count from 1 here, while the arrays count from 0.
    const int c = state.channel - 1;
    const int S = 5 * (LastScale - FirstScale + 1);
    for (int i = 0; i <= S; ++i) {
        float p[2];
        NURBSCurveEvalPoint(float(i) / S, p, state.knots, &state.controlPoints[c][0][0], state.weights,
                            state.controlPointCount - 1, 3);
        // The range check comes first: a dragged point can send x far
        // outside what an int holds.
        if (!(p[0] >= FirstScale && p[0] < LastScale + 1))
            continue;
        const int k = int(p[0]);
        if (p[1] != state.value[c][k]) {
            setValue(c, k, p[1]);
            state.changed = true;
        }
    }
    drawScaleBand();
    UpdateView();
}

int hitControlPoint(int x, int y)
{
    if (state.channel < Red || state.channel > Blue)
        return -1;
    curveSystem();
    const int c = state.channel - 1;
    int best = -1;
    // Squared pixels: a point must be closer than 20 pixels to be hit. An offset of (12, 15) gives
    // 369 and counts, (12, 16) gives 400 and does not. At equal distance the lower index wins.
    long bestDistance = 400;
    for (int j = 0; j < state.controlPointCount; ++j) {
        const long dx = UserToPixelX(state.controlPoints[c][j][0]) - x;
        const long dy = UserToPixelY(state.controlPoints[c][j][1]) - y;
        const long d = dx * dx + dy * dy;
        if (d < bestDistance) {
            bestDistance = d;
            best = j;
        }
    }
    return best;
}

void dragControlPoint(int x, int y)
{
    if (state.grabbed < 0 || state.channel < Red || state.channel > Blue)
        return;
    curveSystem();
    float *p = state.controlPoints[state.channel - 1][state.grabbed];
    // The point moves by the mouse travel since the last call, so it does not jump to the pointer
    // when it was grabbed off centre. grabPoint must hold the press position before the first call
    // and is moved along below.
    p[0] += (x - state.grabPoint.x) / VX.pixelsPerUnit;
    p[1] += (y - state.grabPoint.y) / VY.pixelsPerUnit;
    state.grabPoint = PWPoint{x, y};
    evaluateChannelCurve();
}

// Copies the selected channel over the other two across the scale, which turns it grey; the
// swatches keep their colours. The refit brings the control points of all channels into line with
// the values. Nothing is drawn here.
int synchronizeRgb()
{
    if (state.channel < Red || state.channel > Blue)
        return 0;
    const int c = state.channel - 1;
    for (int o = 0; o < 3; ++o) {
        if (o == c)
            continue;
        for (int k = FirstScale; k <= LastScale; ++k) {
            state.value[o][k] = state.value[c][k];
            state.byte[o][k] = state.byte[c][k];
        }
    }
    refitCurves();
    return 1;
}

static void copyEntry(int to, int from)
{
    for (int c = 0; c < 3; ++c) {
        state.value[c][to] = state.value[c][from];
        state.byte[c][to] = state.byte[c][from];
    }
}

// Both copy scale colours over swatches, a change of the palette.
void useForBathymetry()
{
    // The step is 112 / 15, truncated for each entry: k = 1 reads index 39, k = 2 reads 46 (14.93
    // becomes 14) and k = 14 reads 136. The entries written are 145 to 159.
    const double step = double(7.4666667f);
    for (int k = 0; k <= 14; ++k)
        copyEntry(145 + k, FirstScale + int(step * k));
    state.changed = true;
    redrawAll();
}

void useForTopography()
{
    // Whole steps of 7 read the indices 32, 39 and so on up to 137 into the entries 161 to 176.
    for (int k = 0; k <= 15; ++k)
        copyEntry(161 + k, FirstScale + 7 * k);
    state.changed = true;
    redrawAll();
}

// Choosing a colour channel already replaces its scale values by the fitted curve, so the choice
// alone can mark the palette as changed. With no channel chosen nothing is evaluated or redrawn.
void selectChannel(int channel)
{
    state.channel = channel;
    evaluateChannelCurve();
}

int applyControlPointText(const char *text)
{
    // The buffer keeps nine characters, so the number read always fits an int. Null or text
    // without a leading number leaves the count alone and returns 0, as does a count equal to the
    // present one after clamping.
    char buf[10] = {0};
    std::snprintf(buf, sizeof buf, "%s", text ? text : "");
    int n = 0;
    if (std::sscanf(buf, "%d", &n) != 1)
        return 0;
    n = std::clamp(n, MinControlPoints, MaxDialogControlPoints);
    if (n == state.controlPointCount)
        return 0;
    state.controlPointCount = n;
    refitCurves();
    if (state.channel != NoChannel)
        evaluateChannelCurve();
    return 1;
}

// The axes of the curve area: 32 to 145 across, so that index k covers k to k + 1, and intensity 0
// to 1 upwards. Drawing the swatches or the band replaces VX and VY, hence the call before each
// use of curve coordinates.
void curveSystem()
{
    SetupUsrSys(32, 145, 24, 2.5f, 0, 1, 5, 12);
}

void syncLibraryPalette()
{
    // Both limits are needed: entries past colorCount are not part of the palette, and the library
    // table is filled up to 256. The count and colours are set before the library palette is
    // created from them.
    for (int i = 0; i < state.colorCount && i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            Vcolor[i][c] = state.byte[c][i];
    mCGS.nColors = state.colorCount;
    CreateMYPalette(hdcMem);
}

void clearBitmap()
{
    if (!hdcMem)
        return;
    InitmemDC();
    pwFillRect(hdcMem, PWRect{0, 0, Vbmp_size_cx, Vbmp_size_cy}, static_cast<HBRUSH>(pwGetStockObject(PWWhiteBrush)));
}

void drawScaleBand()
{
    if (!hdcMem)
        return;
    UsrSys(hdcMem, 32, 145, 24, 2.5f, 0, 1, 1.5f, 8.5f);
    ClipVWP(hdcMem, 1);
    // The fifth layout, after the four swatch rows, lets hoverIndexAt treat the band like any
    // other row.
    SwatchLayout &l = state.layout[4];
    l.first = FirstScale;
    l.count = LastScale - FirstScale + 1;
    l.left = UserToPixelX(32);
    l.right = UserToPixelX(145);
    l.width = (l.right - l.left) / l.count;
    l.top = UserToPixelY(1);
    l.bottom = UserToPixelY(0);
    // Outline and fill have the same colour, so neighbouring cells join without visible lines.
    for (int k = FirstScale; k <= LastScale && k < state.colorCount; ++k)
        fillRect(UserToPixelX(float(k)), l.top, UserToPixelX(float(k + 1)), l.bottom + 1, colorOf(k), colorOf(k));
    ClipVWP(hdcMem, 0);
    // Leaves the curve axes in place for whatever converts coordinates next.
    curveSystem();
}

void redrawAll()
{
    if (!hdcMem)
        return;
    InitmemDC();
    SetColorMode(1);
    // No device context is given, so the brush is created without being selected anywhere and is
    // deleted directly instead of being reset.
    HBRUSH face = SelectMyBrush(nullptr, LightFace);
    pwFillRect(hdcMem, PWRect{0, 0, Vbmp_size_cx, Vbmp_size_cy}, face);
    pwDeleteObject(face);
    syncLibraryPalette();
    drawSwatchRows();
    drawScaleBand();
    drawCurveArea();
    SetColorMode(0);
    UpdateView();
}

int hoverIndexAt(int x, int y)
{
    for (const SwatchLayout &l : state.layout) {
        // Skips rows that have not been laid out yet, which also avoids a division by zero below.
        if (l.count == 0 || l.right <= l.left)
            continue;
        const int top = std::min(l.top, l.bottom), bottom = std::max(l.top, l.bottom);
        if (l.left <= x && x < l.right && top <= y && y <= bottom) {
            // Scales by the full row width, since the truncated cell width would drift along the
            // row. With 16 cells over 400 pixels, x - left = 250 gives 250 * 16 / 400 = 10, the
            // eleventh cell. Once a palette is closed the old layouts remain, but colorCount is 0
            // and the answer is -1.
            const int index = l.first + (x - l.left) * l.count / (l.right - l.left);
            return index < state.colorCount ? index : -1;
        }
    }
    return -1;
}

void drawChannelCurves(HDC hdc, int dx, int dy)
{
    // The curves read each scale index up to LastScale, so a palette that ends earlier shows none.
    if (state.viewState == NoPalette || state.colorCount <= LastScale)
        return;
    curveSystem();
    static const COLORREF colours[3] = {PWRGB(255, 0, 0), PWRGB(0, 255, 0), PWRGB(0, 0, 255)};
    for (int c = 0; c < 3; ++c) {
        std::vector<PWPoint> points;
        // Half an index is added to put the vertex in the middle of its cell; dx and dy turn
        // bitmap pixels into those of the target.
        points.push_back(PWPoint{UserToPixelX(32.5f) - dx, UserToPixelY(state.value[c][32]) - dy});
        for (int k = 33; k <= LastScale; ++k)
            points.push_back(PWPoint{UserToPixelX(k + 0.5f) - dx, UserToPixelY(state.value[c][k]) - dy});
        drawPolyline(hdc, points, colours[c]);
    }
    if (state.channel < Red || state.channel > Blue)
        return;
    // The control points: shift the user system into the window's pixels.
    const AxisSystem keptX = VX, keptY = VY;
    // DrawSquares takes user coordinates and has no offset of its own, so the axes are shifted for
    // the loop. They and the graphics settings are shared globals and must be put back afterwards.
    VX.startPixel -= dx;
    VY.startPixel -= dy;
    const int keptFill = mCGS.fill, keptWidth = mCGS.lineWidth, keptMode = mCGS.colorMode;
    mCGS.fill = 1;
    mCGS.lineWidth = 1;
    SetColorMode(1);
    static const int marks[3] = {12, 10, 1};
    const int c = state.channel - 1;
    for (int j = 0; j < state.controlPointCount; ++j) {
        float x[1] = {state.controlPoints[c][j][0]}, y[1] = {state.controlPoints[c][j][1]};
        // The larger square goes first; the smaller one on top leaves its edge showing as a
        // border.
        mCGS.color = colorOf(0);
        DrawSquares(hdc, x, y, 1, 0.25f);
        mCGS.color = colorOf(marks[c]);
        DrawSquares(hdc, x, y, 1, 0.2f);
    }
    SetColorMode(keptMode);
    mCGS.fill = keptFill;
    mCGS.lineWidth = keptWidth;
    VX = keptX;
    VY = keptY;
}

// Replaces the palette with up to 256 entries from the file. The return says whether the file
// opened, not whether it held colours; that shows in colorCount, which is 0 in both cases of
// failure. Entries beyond the new count keep older values.
bool readPaletteFile(const std::string &path)
{
    static float rgb[256][3];
    FILE *f = std::fopen(path.c_str(), "r");
    const int n = f ? ReadPaletteEntries(f, rgb, 256) : 0;
    if (f)
        std::fclose(f);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            setValue(c, i, rgb[i][c]);
    state.colorCount = n;
    return f != nullptr;
}

// Written to a temporary file beside the target and renamed over it, so a
// failed write leaves the old file as it was.
bool writePaletteFile(const std::string &path, std::string *error)
{
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString().toStdString();
        return false;
    }
    for (int i = 0; i < state.colorCount; ++i) {
        char line[64];
        // Saves the unclamped floats to three decimals: entry 5 with 0.5, 0.25 and 1 becomes "  5
        // 0.500  0.250  1.000".
        const int n = std::snprintf(line, sizeof line, "%3d %6.3f %6.3f %6.3f\n", i, state.value[0][i],
                                    state.value[1][i], state.value[2][i]);
        // A failed write needs no message here: QSaveFile remembers the error, and commit() below
        // then fails and discards the temporary file.
        if (file.write(line, n) != n)
            break;
    }
    if (!file.commit()) {
        *error = file.errorString().toStdString();
        return false;
    }
    return true;
}

// The folder the main program passed starts the first Open dialog only;
// later ones start in the user's palette folder.
std::string openDialogFolder()
{
    if (!state.commandLineFolder.empty()) {
        std::string folder;
        folder.swap(state.commandLineFolder);
        return folder;
    }
    return state.homeFolder + "hux_local/palettes/";
}

bool openPaletteFile()
{
    // Runs before the dialog, so the old palette is already gone if the dialog is then cancelled;
    // it stays open just when closePalette declines.
    if (!closePalette())
        return false;
    std::snprintf(DlgVar, sizeof DlgVar, "Open Palette File");
    UpdateStatusBar("Select a Palette File");
    char name[256] = {0};
    const std::string folder = openDialogFolder();
    if (pwFileDialog(hWnd, false, DlgVar, PaletteFilter, folder.c_str(), name, 255)) {
        clearBitmap();
        state.fileName = name;
        setTitle(state.fileName);
        readPaletteFile(state.fileName);
        state.changed = false;
        refitCurves();
    }
    // closePalette has set the count to 0, so a cancelled dialog, an unreadable file and one
    // without entries all end in the same empty state.
    if (state.colorCount > 0) {
        state.viewState = PaletteShown;
        state.channel = NoChannel;
        redrawAll();
        UpdateStatusBar("Ready");
        return true;
    }
    UpdateStatusBar(NoPaletteStatus);
    return false;
}

// True means the file is written. Cancelling and failing both give false and leave the changed
// mark and the file name as they were, which closePalette relies on.
bool savePaletteFile()
{
    std::snprintf(DlgVar, sizeof DlgVar, "Save Palette File");
    UpdateStatusBar("Select a Palette File");
    char folder[256], file[256];
    dcmpnam(state.fileName.c_str(), folder, file);
    char name[256];
    std::snprintf(name, sizeof name, "%s", state.fileName.c_str());
    if (!pwFileDialog(hWnd, true, DlgVar, PaletteFilter, folder, name, 255)) {
        UpdateStatusBar(state.viewState == NoPalette ? NoPaletteStatus : "Ready");
        return false;
    }
    std::string error;
    if (!writePaletteFile(name, &error)) {
        char text[700];
        std::snprintf(text, sizeof text, "Could not save the palette in\n\n%s\n\n%s", name, error.c_str());
        pwMessageBox(hWnd, text, "Save Palette File", PWMbOk | PWMbIconExclamation);
        UpdateStatusBar("Ready");
        return false;
    }
    state.changed = false;
    state.fileName = name;
    setTitle(state.fileName);
    UpdateStatusBar("Ready");
    return true;
}

bool closePalette()
{
    if (state.changed) {
        const int answer = pwMessageBox(hWnd, "Palette has been changed.\n\nSave now?", "Closing Palette File ...",
                                        PWMbYesNo | PWMbIconExclamation);
        // A cancelled or failed save keeps the palette, and its changes, open.
        if (answer == PWIdYes && !savePaletteFile())
            return false;
    }
    // Reached after a successful save, a "No" that drops the changes, or with nothing to save.
    // Clearing the count, channel and view state makes drawing and mouse lookups find no palette.
    setTitle("");
    state.colorCount = 0;
    state.hoverIndex = -1;
    state.channel = NoChannel;
    state.changed = false;
    clearBitmap();
    state.viewState = NoPalette;
    UpdateStatusBar(NoPaletteStatus);
    UpdateView();
    return true;
}

} // namespace swatchpad
