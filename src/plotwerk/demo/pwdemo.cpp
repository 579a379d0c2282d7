// pwdemo: a host of the drawing library without windows. It draws axes with
// grid and titles, the eight symbols, a curve with missing points, arrows, a
// clipped polyline, marked-up texts, labels at every label origin turned by
// 30 degrees and a palette strip into the memory bitmap and the same page
// into PostScript, and saves the bitmap as PNG.
//
// Usage: pwdemo <out.png> <out.ps> <prolog.ps>
//        pwdemo field <out.png> <out.ps> <prolog.ps>
//        pwdemo map --proj <0..6> <out.png> <out.ps> <prolog.ps> [coastline file]
//        pwdemo window field
//        pwdemo window map --proj <0..6> [coastline file]
// The second form draws a shaded field with labelled contours instead, the
// third a map page in one of the projections; the last two show the field
// or the map in a window, to zoom with the mouse and enter points.

#include "plotwerk.h"
#include "pwdemofield.h"
#include "pwdemomap.h"
#include "pwdemopage.h"
#include "pwdemowindow.h"

#include <QFile>
#include <QApplication>
#include <QImage>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using pwdemo::PaperHeight;
using pwdemo::PaperWidth;
using pwdemo::PixelsPerCm;

// Both user systems at once: the bitmap's and the PostScript file's.
void userSystem(PWFILE ps, float x0, float x1, float xlen, float xoff, float y0, float y1, float ylen, float yoff)
{
    UsrSys(hdcMem, x0, x1, xlen, xoff, y0, y1, ylen, yoff);
    PSUsrSys(ps, "", x0, x1, xlen, xoff, y0, y1, ylen, yoff);
}

// A text in PostScript through the prolog, at a user point.
void psText(PWFILE ps, const char *text, float x, float y, float angle, int lorg, float size)
{
    std::string s;
    for (const char *p = text; *p; ++p) {
        if (*p == '(' || *p == ')' || *p == '\\')
            s += '\\';
        s += *p;
    }
    char buf[600];
    std::snprintf(buf, sizeof buf, "%s", s.c_str());
    MkePSString(buf, sizeof buf);
    std::fprintf(ps, "/lorg %d def %g (Helvetica) getfont (%s) %g %g %g rotatedText\n", lorg, size, buf, angle, x, y);
}

void text(PWFILE ps, const char *t, float x, float y, float angle, int lorg, float size)
{
    SetLorgVal(hdcMem, lorg);
    DrawString(hdcMem, t, x, y, angle, size);
    psText(ps, t, x, y, angle, lorg, size);
}

void psLine(PWFILE ps, float x0, float y0, float x1, float y1)
{
    std::fprintf(ps, "np %g %g M %g %g L stroke\n", x0, y0, x1, y1);
}

void curvePanel(PWFILE ps)
{
    userSystem(ps, 0, 10, 8, 2, -1.2f, 1.2f, 5, 8.5f);
    mCGS.grid = 1;
    SetColor(0);
    XAxLabels(hdcMem, -1.2f, 0, 0.5f, 2, "Time (days)", "Plotwerk: curve, symbols, arrows");
    YAxLabels(hdcMem, 0, -1.2f, 0.1f, 0.4f, "Amplitude");
    // The PostScript side of the axes: frame, grid and labels.
    std::fputs("0 setgray very_thin_line solid_line\n", ps);
    float fx[5] = {0, 10, 10, 0, 0}, fy[5] = {-1.2f, -1.2f, 1.2f, 1.2f, -1.2f};
    DrawPoly(nullptr, ps, fx, fy, 5, 0, 1);
    for (int k = 0; k <= 5; ++k) {
        psLine(ps, 2.0f * k, -1.2f, 2.0f * k, 1.2f);
        char label[16];
        std::snprintf(label, sizeof label, "%d", 2 * k);
        psText(ps, label, 2.0f * k, -1.27f, 0, LorgCentreTop, 9);
    }
    for (int k = -3; k <= 3; ++k) {
        psLine(ps, 0, 0.4f * k, 10, 0.4f * k);
        char label[16];
        std::snprintf(label, sizeof label, "%g", 0.4 * k);
        psText(ps, label, -0.15f, 0.4f * k, 90, LorgCentreBottom, 9);
    }
    psText(ps, "Time (days)", 5, -1.55f, 0, LorgCentreTop, 11);
    psText(ps, "Amplitude", -0.9f, 0, 90, LorgCentreBottom, 11);
    psText(ps, "Plotwerk: curve, symbols, arrows", 5, 1.25f, 0, LorgCentreBottom, 12);

    float x[41], y[41];
    for (int i = 0; i <= 40; ++i) {
        x[i] = i * 0.25f;
        y[i] = (i % 7 == 3) ? xmiss : std::sin(x[i]) * 0.9f;
    }
    SetColor(1);
    PSSetColor(ps, 1);
    DrawCurve(hdcMem, ps, x, y, 41, xmiss, 2, 1.5f, 2);

    SetColor(4);
    PSSetColor(ps, 4);
    float zx[9] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f};
    float zy[9] = {-1.0f, 0.2f, -0.8f, 0.9f, -0.2f, 1.1f, -0.6f, 0.3f, -1.1f};
    // The clipped polyline draws with the pen the caller selected.
    HPEN pen = SelectMyPen(hdcMem, PWSolid, 2, mCGS.color);
    SelectMyPalette(hdcMem, hMYpal);
    DrawClippedPolyline(hdcMem, ps, zx, zy, 9, 1, 9, -0.7f, 0.7f, 0);
    ResetMyPalette(hdcMem);
    ResetMyPen(hdcMem, pen);

    SetColor(2);
    PSSetColor(ps, 2);
    float ax[4] = {1, 3.5f, 6, 8.5f}, ay[4] = {0.9f, 0.9f, 0.9f, 0.9f}, len[4] = {0.8f, 0.8f, 0.8f, 0.8f},
          ang[4] = {0, 45, 90, 210};
    DrawArrows(hdcMem, ax, ay, len, ang, 4);
    for (int i = 0; i < 4; ++i)
        std::fprintf(ps, "%g %g %g %g arrow\n", len[i], ang[i], ax[i], ay[i]);
    mCGS.grid = 0;
}

void symbolPanel(PWFILE ps)
{
    userSystem(ps, 0, 9, 7, 12, 0, 3, 3, 10.5f);
    for (int s = 1; s <= 8; ++s) {
        float x[1] = {float(s)}, y[1] = {2};
        SetColor(s == 1 ? 0 : s + 1);
        PSSetColor(ps, s == 1 ? 0 : s + 1);
        mCGS.fill = s % 2;
        std::fprintf(ps, "/fill? %s def\n", s % 2 ? "true" : "false");
        DrawSymbols(hdcMem, ps, x, y, 1, s, 0.35f);
        SetColor(0);
        PSSetColor(ps, 0);
        mCGS.fill = 0;
        text(ps, szsymbName[s - 1], float(s), 1.4f, 45, LorgRightMiddle, 8);
    }
    std::fputs("/fill? false def\n", ps);
}

void textPanel(PWFILE ps)
{
    userSystem(ps, 0, 7, 7, 12, 0, 4, 4, 5.5f);
    SetColor(0);
    PSSetColor(ps, 0);
    text(ps, "H~_2O", 1, 3.2f, 0, 0, 16);
    text(ps, "x~^2", 3.5f, 3.2f, 0, 0, 16);
    text(ps, "~$a~#b", 6, 3.2f, 0, 0, 16);
    // Every label origin, turned by 30 degrees, with its anchor marked.
    for (int lorg = 0; lorg <= 8; ++lorg) {
        const float x = 1.0f + (lorg % 3) * 2.4f, y = 2.3f - (lorg / 3) * 0.9f;
        float mx[1] = {x}, my[1] = {y};
        SetColor(12);
        PSSetColor(ps, 12);
        DrawSymbols(hdcMem, ps, mx, my, 1, 8, 0.25f);
        SetColor(0);
        PSSetColor(ps, 0);
        char label[16];
        std::snprintf(label, sizeof label, "Lorg %d", lorg);
        text(ps, label, x, y, 30, lorg, 9);
    }
}

void paletteStrip(PWFILE ps)
{
    userSystem(ps, 32, 145, 16, 2, 0, 1, 1, 1.5f);
    for (int k = 32; k <= 144; ++k) {
        float x[4] = {float(k), float(k + 1), float(k + 1), float(k)}, y[4] = {0, 0, 1, 1};
        SetColor(k);
        HPEN pen = SelectMyPen(hdcMem, PWSolid, 1, mCGS.color);
        HBRUSH brush = SelectMyBrush(hdcMem, mCGS.color);
        SelectMyPalette(hdcMem, hMYpal);
        PSSetColor(ps, k);
        DrawPoly(hdcMem, ps, x, y, 4, 0, 2);
        ResetMyPalette(hdcMem);
        ResetMyBrush(hdcMem, brush);
        ResetMyPen(hdcMem, pen);
    }
    SetColor(0);
    PSSetColor(ps, 0);
    text(ps, "Palette 32 to 144", 88.5f, 1.1f, 0, LorgCentreBottom, 10);
}

void pageFrame(PWFILE ps)
{
    userSystem(ps, 0, PaperWidth, PaperWidth, 0, 0, PaperHeight, PaperHeight, 0);
    SetColor(0);
    PSSetColor(ps, 0);
    std::fputs("very_thin_line\n", ps);
    float x[5] = {0.5f, 19.5f, 19.5f, 0.5f, 0.5f}, y[5] = {0.5f, 0.5f, 14.5f, 14.5f, 0.5f};
    HPEN pen = SelectMyPen(hdcMem, PWSolid, 1, mCGS.color);
    SelectMyPalette(hdcMem, hMYpal);
    DrawPoly(hdcMem, ps, x, y, 5, 0, 1);
    ResetMyPalette(hdcMem);
    ResetMyPen(hdcMem, pen);
}

// argv[1] is "window"; the page follows.
int showWindow(int programArgc, char **programArgv)
{
    const int argc = programArgc - 1;
    char **argv = programArgv + 1;
    const bool map = argc >= 3 && std::string(argv[1]) == "map" && std::string(argv[2]) == "--proj";
    if (!(argc == 2 && std::string(argv[1]) == "field") && !(map && argc >= 4)) {
        std::fprintf(stderr, "usage: pwdemo window field | window map --proj <0..6> [coastline file]\n");
        return 2;
    }
    const int projection = map ? std::atoi(argv[3]) : 0;
    if (map && (projection < 0 || projection > 6)) {
        std::fprintf(stderr, "pwdemo: projection %s is not one of 0..6\n", argv[3]);
        return 2;
    }
    QApplication app(programArgc, programArgv);
    std::setlocale(LC_NUMERIC, "C");
    initPlotwerk(nullptr);
    int result;
    {
        pwdemo::DemoWindow w(map ? pwdemo::DemoWindow::Map : pwdemo::DemoWindow::Field, projection,
                             map && argc > 4 ? argv[4] : "");
        w.resize(1040, 820);
        w.show();
        result = QApplication::exec();
    }
    freePlotwerk();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "window")
        return showWindow(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const bool field = argc > 1 && std::string(argv[1]) == "field";
    if (field) {
        --argc;
        ++argv;
    }
    int mapProjection = -1;
    const char *coastFile = "";
    if (argc >= 2 && std::string(argv[1]) == "map") {
        if (argc < 7 || std::string(argv[2]) != "--proj") {
            std::fprintf(stderr, "usage: pwdemo map --proj <0..6> <out.png> <out.ps> <prolog.ps> [coastline file]\n");
            return 2;
        }
        mapProjection = std::atoi(argv[3]);
        if (mapProjection < 0 || mapProjection > 6) {
            std::fprintf(stderr, "pwdemo: projection %s is not one of 0..6\n", argv[3]);
            return 2;
        }
        coastFile = argc > 7 ? argv[7] : "";
        argv += 3;
        argc -= 3;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: pwdemo [field | map --proj <0..6>] <out.png> <out.ps> <prolog.ps> [coastline file]\n");
        return 2;
    }
    initPlotwerk(nullptr);
    QImage bitmap = pwdemo::pageBitmap();
    pwdemo::attachPageBitmap(&bitmap);

    // The box of the page frame below (0.5 cm inside the paper), in points.
    const char *comments = "%%BoundingBox: 14 14 553 412\n%%EndComments\n";
    PWFILE ps = PSOpenFile(argv[2], argv[3], comments, "\nBeginPlot\n/usrrot? false def\n", 1);
    if (!ps) {
        std::fprintf(stderr, "pwdemo: cannot write %s\n", argv[2]);
        return 1;
    }
    PSPalette(ps);
    if (field) {
        drawFieldPage(ps);
    } else if (mapProjection >= 0) {
        pageFrame(ps);
        drawMapPage(ps, mapProjection, coastFile);
    } else {
        pageFrame(ps);
        curvePanel(ps);
        symbolPanel(ps);
        textPanel(ps);
        paletteStrip(ps);
    }
    std::fputs("\nshowpage\nEndPlot\n%%Trailer\n", ps);
    std::fclose(ps);

    const bool saved = bitmap.save(QFile::decodeName(argv[1]), "PNG");
    pwDeleteObject(pwSelectObject(hdcMem, pwGetStockObject(PWSystemFont)));
    DeleteMYPalette();
    pwDeleteDC(hdcMem);
    hdcMem = nullptr;
    freePlotwerk();
    return saved ? 0 : 1;
}
