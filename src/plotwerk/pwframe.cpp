// Set-up and tear-down of the library, the host window model, the status and
// progress bars, the error log and the input-event buffer.

#include "pwinternal.h"

#include <QAbstractScrollArea>
#include <QProgressBar>
#include <QVariant>
#include <QStatusBar>
#include <QWidget>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

extern "C" {

// These globals have C linkage and are shared across the library. The window handles start null,
// and the functions below test them before use: UpdateView does nothing without hWndClient, and
// MyProgressBar returns null unless hWndStatusBar is a QStatusBar.
HINSTANCE hInst = nullptr;
HWND hWnd = nullptr, hWndClient = nullptr, hWndClientText = nullptr, hWndStatusBar = nullptr,
     hWndProgrBar = nullptr, hDlgModeless = nullptr;
HDC hdcMem = nullptr, hdcMap = nullptr;
QImage *hBitmap = nullptr, *hBitmapMap = nullptr;
int32_t Vbmp_size_cx = 0, Vbmp_size_cy = 0, Vbmpmap_size_cx = 0, Vbmpmap_size_cy = 0;
int32_t cxClient = 0, cyClient = 0, cyText = 0, cyStatus = 0;
int32_t lpSBParts[3] = {0, 0, -1};
int32_t iHscrollPos = 0, iVscrollPos = 0, iHscrPos = 0, iVscrPos = 0, iHscrollMax = 0, iVscrollMax = 0;
int32_t iHscrollPage = 0, iVscrollPage = 0, iHscrollLim = 0, iVscrollLim = 0;
int32_t CM_Xpos = 0, CM_Ypos = 0, CM_Bstatus = 0;
char DlgVar[544];
char VClientLine1[400], VClientLine2[400], VClientLine3[400];
float text_xofff = 0, text_yofff = 0;

GraphicsState mCGS;
AxisSystem VX, VY;
FontTable mFS;
TextLayout dli;
HDC VCFontHDC = nullptr;
int32_t VCFontSelects = 0;
HPEN hBP = nullptr, hOP = nullptr, hCP = nullptr;
HBRUSH hBB = nullptr, hOB = nullptr, hCB = nullptr;
HFONT hOF = nullptr;
char VStatusLine[400];
int32_t KBEntry_typ[10], KBEntry_one[10], KBEntry_two[10];
// KBlast starts at -1 so that the first key lands in slot (-1 + 1) % 10 = 0. That slot equals
// KBfirst, just as in a full ring, so KBEmpty is needed to tell the two states apart.
int32_t KBfirst = 0, KBlast = -1, KBEmpty = 1;
float *UTwrk = nullptr;
int32_t *UTiwrk = nullptr;
float *Vfp = nullptr;
int32_t *Vip = nullptr;
SystemInfo sysInfo;
char szErrorLogFile[256];
int32_t Vdraw_ticmark = 0;
int32_t nVp = 0;
int32_t CToutpthFormat = 0;

// -1.0e10 is exact in a float, so xmiss widened to double compares equal to XMISS.
const float xmiss = -1.0e10f;
const double XMISS = -1.0e10;
// Entry i is exp(-i / 10) rounded to five decimals: entry 10 is 0.36788 and entry 100 is 0.00005.
// An index must stay within 0 to 100.
const float ExpValue[101] = {
    1.00000f, 0.90484f, 0.81873f, 0.74082f, 0.67032f, 0.60653f, 0.54881f, 0.49659f, 0.44933f, 0.40657f,
    0.36788f, 0.33287f, 0.30119f, 0.27253f, 0.24660f, 0.22313f, 0.20190f, 0.18268f, 0.16530f, 0.14957f,
    0.13534f, 0.12246f, 0.11080f, 0.10026f, 0.09072f, 0.08208f, 0.07427f, 0.06721f, 0.06081f, 0.05502f,
    0.04979f, 0.04505f, 0.04076f, 0.03688f, 0.03337f, 0.03020f, 0.02732f, 0.02472f, 0.02237f, 0.02024f,
    0.01832f, 0.01657f, 0.01500f, 0.01357f, 0.01228f, 0.01111f, 0.01005f, 0.00910f, 0.00823f, 0.00745f,
    0.00674f, 0.00610f, 0.00552f, 0.00499f, 0.00452f, 0.00409f, 0.00370f, 0.00335f, 0.00303f, 0.00274f,
    0.00248f, 0.00224f, 0.00203f, 0.00184f, 0.00166f, 0.00150f, 0.00136f, 0.00123f, 0.00111f, 0.00101f,
    0.00091f, 0.00083f, 0.00075f, 0.00068f, 0.00061f, 0.00055f, 0.00050f, 0.00045f, 0.00041f, 0.00037f,
    0.00034f, 0.00030f, 0.00027f, 0.00025f, 0.00022f, 0.00020f, 0.00018f, 0.00017f, 0.00015f, 0.00014f,
    0.00012f, 0.00011f, 0.00010f, 0.00009f, 0.00008f, 0.00007f, 0.00007f, 0.00006f, 0.00006f, 0.00005f,
    0.00005f};
const int32_t lStyle[5] = {0, 1, 2, 3, 4};
const char szlStyle[5][11] = {"Solid", "Dashed", "Dotted", "DashDot", "DashDotDot"};
const char szlWidth[6][30] = {"very Thin", "Thin", "Medium", "Thick", "very Thick", "extra Thick"};
const char szPSlStyle[5][20] = {"solid_line", "dashed_line", "dotted_line", "", ""};
const char szPSlWidth[6][30] = {"very_thin_line", "thin_line", "medium_line",
                                "thick_line", "very_thick_line", "extra_thick_line"};
const char szsymbName[8][13] = {"Dots", "Squares", "Diamonds", "Triangles", "InvTriangles", "Stars", "Xs", "Crosses"};
const char szPSsymbName[8][11] = {"dotr", "square", "diam", "trianr", "utrianr", "starr", "xr", "plusr"};
const char szProjLabel[7][31] = {"Default Projection",         "Orthographic (North Polar)",
                                 "Orthographic (Equatorial)",  "Orthographic (South Polar)",
                                 "Mollweide",                  "Orthographic (Oblique)",
                                 "Oblique Mollweide"};
const char szNCdTypes[7][7] = {"void", "BYTE", "char", "short", "int", "float", "double"};

} // extern "C"

namespace {

// Stays true after freePlotwerk, so a later set-up keeps the font table, layout factors and log
// file name.
bool initialisedOnce = false;

void freeBuffers()
{
    std::free(UTiwrk);
    std::free(UTwrk);
    std::free(Vip);
    std::free(Vfp);
    // The null pointers make a repeated call harmless, and initPlotwerk reads them as "nothing to
    // free".
    UTiwrk = nullptr;
    UTwrk = nullptr;
    Vip = nullptr;
    Vfp = nullptr;
}

void logTimePrefix(char *buf, int size)
{
    const time_t now = time(nullptr);
    struct tm t;
    localtime_r(&now, &t);
    std::snprintf(buf, size, "%s/%02d/%4d %02d:%02d:%02d", szMonth[t.tm_mon], t.tm_mday, t.tm_year + 1900,
                  t.tm_hour, t.tm_min, t.tm_sec);
}

} // namespace

void pwLogLine(const char *text)
{
    if (!szErrorLogFile[0])
        return;
    char when[64];
    logTimePrefix(when, sizeof when);
    char line[2200];
    std::snprintf(line, sizeof line, "%s> %s", when, text);
    AppendRecord(szErrorLogFile, line);
}

// Copies text with its terminator and logs a warning when it has to cut. A null text counts as
// empty, and a size of 0 or less leaves out untouched. The two buffers must not overlap, because
// memcpy does the copying.
void pwCopyBounded(char *out, int size, const char *text, const char *what)
{
    if (size <= 0)
        return;
    const size_t length = text ? std::strlen(text) : 0;
    // The strict comparison leaves room for the terminator: with size 400, 399 bytes fit whole,
    // while 400 bytes are cut to 399.
    if (int(length) < size) {
        std::memcpy(out, text ? text : "", length + 1);
        return;
    }
    // A null text cannot get here, since its length of 0 is below any positive size.
    std::memcpy(out, text, size - 1);
    out[size - 1] = 0;
    char line[300];
    std::snprintf(line, sizeof line, "WARNING: %s of %zu bytes cut to %d bytes", what, length, size - 1);
    pwLogLine(line);
}

void pwPrintf(PWFILE file, const char *format, ...)
{
    if (!file)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
}

extern "C" {

void initPlotwerk(HINSTANCE instance)
{
    hInst = instance;
    std::memset(DlgVar, 0, sizeof DlgVar);
    // A second set-up replaces the buffers of the first instead of losing them.
    if (UTiwrk || UTwrk || Vip || Vfp) {
        // freePlotwerk leaves all four pointers null, so a set-up after a tear-down skips this
        // branch and its warning.
        freeBuffers();
        pwLogLine("WARNING: initPlotwerk called again; the work buffers of the earlier call are freed");
    }
    // The contents start undefined. Vip's 12000 bytes hold 3000 integers, the 1500 pixel pairs
    // that the gazetteer code splits into two halves.
    UTiwrk = static_cast<int32_t *>(std::malloc(400000));
    UTwrk = static_cast<float *>(std::malloc(400000));
    Vip = static_cast<int32_t *>(std::malloc(12000));
    Vfp = static_cast<float *>(std::malloc(12000));

    std::memset(&sysInfo, 0, sizeof sysInfo);
    // The size goes into the first four bytes. The text area starts at byte 20 and is 128 bytes
    // long, so it ends exactly at 148. Two names of at most 60 bytes, a space and a terminator
    // take 122 bytes and always fit.
    const uint32_t recordSize = 148;
    std::memcpy(sysInfo.versionRecord, &recordSize, sizeof recordSize);
    struct utsname u;
    if (uname(&u) == 0)
        std::snprintf(reinterpret_cast<char *>(sysInfo.versionRecord) + 20, 128, "%.60s %.60s", u.sysname, u.release);
    if (const struct passwd *pw = getpwuid(geteuid()))
        std::snprintf(sysInfo.userName, sizeof sysInfo.userName, "%s", pw->pw_name);
    // gethostname need not terminate a name it cuts, so the array is zeroed and its last byte held
    // back.
    char host[256] = {0};
    if (gethostname(host, sizeof host - 1) == 0)
        std::snprintf(sysInfo.computerName, sizeof sysInfo.computerName, "%.80s", host);

    // Unlike the defaults set further down, the graphics state is initialised again on every call.
    InitCGS(nullptr, &mCGS);
    hBP = pwGetStockObject(PWBlackPen);
    hBB = pwGetStockObject(PWBlackBrush);
    if (!initialisedOnce) {
        initialisedOnce = true;
        SetDfltFont(&mFS);
        dli.padFactor = 1.0;
        dli.leadingFactor = 0.2;
        szErrorLogFile[0] = 0;
    }
}

// Frees only the work buffers; the log file name stays, so logging goes on. Gazetteer drawing
// checks Vip for null and then still draws markers, but no joining lines.
void freePlotwerk()
{
    freeBuffers();
}

void SetDfltFont(FontTable *t)
{
    if (!t)
        return;
    t->sizeFactor = 1.0f;
    t->weightClass = 3;
    t->italic = t->underline = t->strikeOut = 0;
    std::snprintf(t->textFace, sizeof t->textFace, "Arial");
    std::snprintf(t->symbolFace, sizeof t->symbolFace, "Symbol");
    std::snprintf(t->psName, sizeof t->psName, "Helvetica");
}

void PeekMessagePump()
{
    pwProcessEvents();
}

// The text is kept in VStatusLine, which lets GazetteerMarkFeatures save it, show its own message
// and put the old one back.
void UpdateStatusBar(const char *text)
{
    pwCopyBounded(VStatusLine, sizeof VStatusLine, text, "status text");
    pwSetStatusText(hWndStatusBar, 0, VStatusLine);
}

void UpdateView()
{
    if (hWndClient) {
        // Rubber bands drawn on the window go with the repaint.
        pwClearWindowOverlay(hWndClient);
        // update() only schedules a paint, while repaint() paints at once. A scroll area shows its
        // contents on a separate viewport widget, which therefore needs its own repaint.
        hWndClient->update();
        hWndClient->repaint();
        if (auto *area = qobject_cast<QAbstractScrollArea *>(hWndClient))
            area->viewport()->repaint();
    }
}

HWND MyProgressBar(int range, int step)
{
    auto *bar = qobject_cast<QStatusBar *>(hWndStatusBar);
    if (!bar)
        return nullptr;
    auto *progress = new QProgressBar(bar);
    progress->setTextVisible(false);
    // The bar fills the second status part with a margin of 3 pixels on the left and top. With
    // part edges 200 and 500 it starts at 203 and is 297 wide, ending at 500.
    progress->setGeometry(lpSBParts[0] + 3, 3, lpSBParts[1] - lpSBParts[0] - 3, cyStatus - 3);
    progress->setRange(0, range);
    progress->setProperty("step", QVariant(step));
    progress->show();
    return progress;
}

void AppendRecord(const char *name, const char *text)
{
    if (!name || !*name)
        return;
    FILE *f = std::fopen(name, "a");
    if (!f)
        return;
    std::fprintf(f, "%s\n", text ? text : "");
    std::fclose(f);
}

int LogLastError(const char *message, int show)
{
    if (!szErrorLogFile[0])
        return 0;
    // errno is read before any library call that could change it. The return above means that
    // without a log file name no message box appears either, even if show is set.
    const int code = errno;
    char errorText[256];
    std::snprintf(errorText, sizeof errorText, "%s", std::strerror(code));
    // The platform's text ends at its first line; carriage returns go.
    char *w = errorText;
    for (const char *r = errorText; *r && *r != '\n'; ++r)
        if (*r != '\r')
            *w++ = *r;
    *w = 0;
    char line[800];
    std::snprintf(line, sizeof line, "%s: %s", message ? message : "", errorText);
    pwLogLine(line);
    if (show)
        pwMessageBox(hWnd, errorText, message, PWMbOk | PWMbIconExclamation | PWMbTaskModal);
    return 0;
}

void KBInitialize()
{
    KBEmpty = 1;
    KBfirst = 0;
    KBlast = -1;
}

void KBAddKey(int type, int one, int two)
{
    // A full ring refuses the new key and keeps the old ones. After ten keys KBlast is 9 and next
    // is 0, equal to KBfirst; once one key is taken KBfirst is 1 and slot 0 can be reused.
    const int next = (KBlast + 1) % 10;
    if (!KBEmpty && next == KBfirst) {
        pwBeep();
        return;
    }
    KBEntry_typ[next] = type;
    KBEntry_one[next] = one;
    KBEntry_two[next] = two;
    KBEmpty = 0;
    KBlast = next;
}

// An empty buffer gives the event type 0 with both values 0.
void KBGetKey(int *type, int *one, int *two)
{
    if (KBEmpty) {
        *type = *one = *two = 0;
        return;
    }
    *type = KBEntry_typ[KBfirst];
    *one = KBEntry_one[KBfirst];
    *two = KBEntry_two[KBfirst];
    // Taking the last key must reset the ring. With a single key in slot 4, merely advancing
    // KBfirst to 5 would make it equal the next free slot, and KBAddKey would take the empty ring
    // for a full one.
    if (KBfirst == KBlast)
        KBInitialize();
    else
        KBfirst = (KBfirst + 1) % 10;
}

} // extern "C"
