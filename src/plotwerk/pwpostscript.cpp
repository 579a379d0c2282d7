// PostScript files: opening with the prolog, colours, pixel runs and the
// dump of the whole memory bitmap as one landscape page.

#include "pwinternal.h"

#include <QApplication>
#include <QCursor>

#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// Keeps the current cell as x y on the operand stack, starting from the closing "0 0". f fills one
// unit cell and moves x on by 1; F fills a cell n units wide and moves x on by n; N sets x to 0
// and raises y by 1. c and C first set the colour with S. np, M, RL and S have to be defined
// before this text, which is why it follows the preamble.
const char DumpPageText[] =
    "\n%%Page: 1 1\n%%PageOrientation: Landscape\nBeginPlot\n\n/usrrot? true def /frame? false def\n\n"
    "/N { 1 add exch pop 0 exch } def\n/f { 2 copy np M 1 0 RL 0 1 RL -1 0\n     RL 0 -1 RL fill exch 1 add exch } def\n"
    "/F { 3 copy 3 1 roll np M 0 RL 0 1 RL dup -1 mul\n     0 RL 0 -1 RL fill 3 -1 roll add exch } def\n"
    "/c { S f } def /C { S F } def\n\n0 0\n\n";

// The prolog's page: a quarter turn about the page's right edge (598 points
// wide) for landscape; 28.35 points a centimetre.
const double PointsPerCm = 28.35;
const double PageWidthPt = 598.0;

// The cast gives null both without an application object and with one that has no GUI, so the
// cursor is changed only where a QApplication exists.
bool guiApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

extern "C" {

void PSWrite(PWFILE file, const char *text)
{
    if (file && text)
        std::fputs(text, file);
}

// Writes the signature line, header, preamble and trailer in this order, and returns the open
// file, which the caller must close. Each failure shows a message box and returns null. A null or
// empty preamble name is allowed and just leaves that part out.
PWFILE PSOpenFile(const char *filename, const char *preamble, const char *header, const char *trailer, int eps)
{
    struct stat st;
    // Checked before the output is opened, because "w+" would already have emptied an existing
    // file of that name.
    if (preamble && *preamble && stat(preamble, &st) != 0) {
        char text[600];
        std::snprintf(text, sizeof text, "PS-Preamble %s not Found!\n\nNo PostScript File will be Written.", preamble);
        pwMessageBox(hWnd, text, "Opening PostScript File", PWMbOk | PWMbIconExclamation | PWMbTaskModal);
        return nullptr;
    }
    FILE *f = filename ? std::fopen(filename, "w+") : nullptr;
    if (!f) {
        char text[600];
        std::snprintf(text, sizeof text, "Could not Open %s", filename ? filename : "");
        pwMessageBox(hWnd, text, "Opening PostScript File", PWMbOk | PWMbIconExclamation | PWMbTaskModal);
        return nullptr;
    }
    std::fputs(eps ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n", f);
    PSWrite(f, header);
    if (preamble && *preamble)
        InsertFile(f, preamble);
    PSWrite(f, trailer);
    return f;
}

// An index outside 0..PWMaxColors-1 writes nothing and leaves the current colour in force. Equal
// channels use the shorter setgray: 107, 107, 107 becomes "0.417969 setgray".
void PSSetColor(PWFILE file, int index)
{
    if (!file || index < 0 || index >= PWMaxColors)
        return;
    const unsigned char *c = Vcolor[index];
    if (c[0] == c[1] && c[1] == c[2])
        std::fprintf(file, "%g setgray\n", c[0] / 256.0);
    else
        std::fprintf(file, "%g %g %g S\n", c[0] / 256.0, c[1] / 256.0, c[2] / 256.0);
}

void PSOutPix(PWFILE file, int count, COLORREF color)
{
    if (!file || count < 1)
        return;
    const double r = PWGetRValue(color) / 255.0, g = PWGetGValue(color) / 255.0, b = PWGetBValue(color) / 255.0;
    if (count == 1)
        std::fprintf(file, "%5.3f %5.3f %5.3f c\n", r, g, b);
    else
        std::fprintf(file, "%d %5.3f %5.3f %5.3f C\n", count, r, g, b);
}

// The rows and columns run one past the bitmap (W and H count them); there
// the pixel reads as the invalid colour, which is written as white. The
// bounding box is the area the cells cover on the turned page.
void PSDumpScreen(HDC hdc, const char *preamble, const char *filename)
{
    const int W = Vbmp_size_cx + 1, H = Vbmp_size_cy + 1;
    // Centimetres per pixel, the smaller of the two fits, so that the picture keeps its
    // proportions within 28 by 19 cm.
    const double scale = std::min(28.0 / W, 19.0 / H);
    const double x0 = PointsPerCm, x1 = PointsPerCm * (1 + W * scale);
    const double y0 = PointsPerCm, y1 = PointsPerCm * (1 + H * scale);
    char comments[300];
    // The quarter turn makes the picture's y run along the page's x, counted back from the right
    // edge. For W = 1000 and H = 500 the scale is 0.028, x1 is 822.15 and y1 is 425.25, which
    // gives the box 172 28 570 823. Rounding outwards keeps edge cells inside.
    std::snprintf(comments, sizeof comments,
                  "%%%%Pages: 1\n%%%%DocumentFonts: Helvetica-Bold Helvetica\n%%%%BoundingBox: %d %d %d %d\n"
                  "%%%%EndComments\n\n",
                  int(std::floor(PageWidthPt - y1)), int(std::floor(x0)), int(std::ceil(PageWidthPt - y0)),
                  int(std::ceil(x1)));
    PWFILE file = PSOpenFile(filename, preamble, comments, DumpPageText, 1);
    if (!file)
        return;
    // Up to 200 characters of the status line are copied, to be shown again after the dump. This
    // comes after the file is open, so a failed opening leaves the status bar and cursor as they
    // were.
    char kept[201];
    std::snprintf(kept, sizeof kept, "%.200s", VStatusLine);
    UpdateStatusBar("Dumping screen to PostScript file ...");
    if (guiApplication())
        QApplication::setOverrideCursor(Qt::WaitCursor);

    PSUsrSys(file, "", 0, float(W), float(W * scale), 1, float(H), 0, float(H * scale), 1);
    // Each row starts with an empty run and is flushed before N, since a run must not continue
    // past the point where x returns to 0.
    for (int y = 0; y <= Vbmp_size_cy; ++y) {
        COLORREF run = 0;
        int count = 0;
        for (int x = 0; x <= Vbmp_size_cx; ++x) {
            COLORREF c = pwGetPixel(hdc, x, y);
            if (c == PWInvalidColor)
                c = PWRGB(255, 255, 255);
            // The initial run value 0 is also the value of black, so count tells whether a run has
            // begun. For white, white, red the third pixel writes "2 1.000 1.000 1.000 C", and the
            // flush after the loop writes the red one.
            if (c == run && count > 0) {
                ++count;
                continue;
            }
            PSOutPix(file, count, run);
            run = c;
            count = 1;
        }
        PSOutPix(file, count, run);
        std::fputs("N\n", file);
    }
    std::fprintf(file, "\nshowpage\nEndPlot\n\n%%%%Trailer\n");
    std::fclose(file);
    UpdateStatusBar(kept);
    if (guiApplication())
        QApplication::restoreOverrideCursor();
}

} // extern "C"
