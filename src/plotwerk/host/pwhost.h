#ifndef PWHOST_H
#define PWHOST_H

// The platform layer under Plotwerk: a small set of device-context, window
// and file operations with the pixel rules the library's drawing code was
// written for, built on QPainter over a QImage (RGB32) and on C streams.
//
// Pixel rules: no antialiasing; LineTo and Polyline stop one pixel short of
// their end point; Rectangle and Ellipse cover left..right-1 and
// top..bottom-1; font escapement is counter-clockwise in tenths of a degree.
// Colours are COLORREF values 0x00BBGGRR; 0x01000000 + i names entry i of
// the palette selected into the device context.
//
// Windows are Qt widgets. Message boxes and file dialogs take scripted
// answers when a test has queued some, so that the library's questions can
// be answered without a person.

#include <cstdint>
#include <cstdio>

class QImage;
class QWidget;
class QPainter;

typedef uint32_t COLORREF;
typedef QWidget *HWND;
typedef void *HINSTANCE;
typedef FILE *PWFILE; // an open PostScript (or other output) file

struct PWGdiObject;
typedef PWGdiObject *HGDIOBJ;
typedef PWGdiObject *HPEN;
typedef PWGdiObject *HBRUSH;
typedef PWGdiObject *HFONT;
typedef PWGdiObject *HPALETTE;
typedef PWGdiObject *HRGN;

struct PWDC;
typedef PWDC *HDC;

struct PWPoint
{
    int32_t x;
    int32_t y;
};

struct PWRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct PWTextMetrics
{
    int32_t height;
    int32_t ascent;
    int32_t descent;
    int32_t aveCharWidth;
    int32_t maxCharWidth;
};

struct PWLogFont
{
    int32_t height;
    int32_t escapement; // tenths of a degree, counter-clockwise
    int32_t weight;     // 100..900
    int32_t italic;
    int32_t underline;
    int32_t strikeOut;
    char faceName[81];
};

inline COLORREF PWRGB(int r, int g, int b)
{
    return COLORREF(r & 255) | (COLORREF(g & 255) << 8) | (COLORREF(b & 255) << 16);
}
inline int PWGetRValue(COLORREF c) { return int(c & 255); }
inline int PWGetGValue(COLORREF c) { return int((c >> 8) & 255); }
inline int PWGetBValue(COLORREF c) { return int((c >> 16) & 255); }
const COLORREF PWPaletteIndexFlag = 0x01000000u;
const COLORREF PWInvalidColor = 0xFFFFFFFFu; // GetPixel outside the bitmap

enum PWPenStyle { PWSolid = 0, PWDash = 1, PWDot = 2, PWDashDot = 3, PWDashDotDot = 4, PWNullPen = 5 };
enum PWStockObject { PWBlackPen, PWWhitePen, PWBlackBrush, PWWhiteBrush, PWSystemFont, PWDefaultPalette };

// Text alignment flags as the library combines them.
enum PWTextAlign {
    PWTaLeft = 0,
    PWTaTop = 0,
    PWTaRight = 2,
    PWTaCenter = 6,
    PWTaBottom = 8,
    PWTaBaseline = 24
};
enum PWBkMode { PWTransparent = 1, PWOpaque = 2 };

// Message box types and answers.
enum PWMessageBox {
    PWMbOk = 0x0,
    PWMbYesNo = 0x4,
    PWMbIconExclamation = 0x30,
    PWMbTaskModal = 0x2000,
    PWIdOk = 1,
    PWIdCancel = 2,
    PWIdYes = 6,
    PWIdNo = 7
};

// Device contexts.
class QSize;
HDC pwCreateImageDC(QImage *image); // draws on the image; the caller keeps the image
HDC pwCreateCompatibleDC(HDC dc);   // a memory DC with no bitmap
void pwSelectBitmap(HDC dc, QImage *image);
QImage *pwDCImage(HDC dc);
bool pwDeleteDC(HDC dc);

HPEN pwCreatePen(int style, int width, COLORREF color);
HBRUSH pwCreateSolidBrush(COLORREF color);
HFONT pwCreateFont(const PWLogFont &font);
HPALETTE pwCreatePalette(const unsigned char (*rgb)[3], int count);
HGDIOBJ pwGetStockObject(PWStockObject which);
HGDIOBJ pwSelectObject(HDC dc, HGDIOBJ object); // the previous object of that kind, 0 on failure
bool pwDeleteObject(HGDIOBJ object);
HPALETTE pwSelectPalette(HDC dc, HPALETTE palette); // the previous palette
int pwRealizePalette(HDC dc);
int pwPaletteSize(HPALETTE palette);

COLORREF pwResolveColor(HDC dc, COLORREF color); // palette references to RGB
COLORREF pwGetPixel(HDC dc, int x, int y);
void pwSetPixel(HDC dc, int x, int y, COLORREF color);

bool pwMoveToEx(HDC dc, int x, int y);
bool pwLineTo(HDC dc, int x, int y);
bool pwPolyline(HDC dc, const PWPoint *points, int count);
bool pwPolygon(HDC dc, const PWPoint *points, int count);
bool pwRectangle(HDC dc, int left, int top, int right, int bottom);
bool pwFillRect(HDC dc, const PWRect &rect, HBRUSH brush);
bool pwEllipse(HDC dc, int left, int top, int right, int bottom);
bool pwArc(HDC dc, int left, int top, int right, int bottom); // a whole outline

// Paths: a figure recorded between BeginPath and EndPath.
bool pwBeginPath(HDC dc);
bool pwEndPath(HDC dc);
bool pwStrokePath(HDC dc);
bool pwFillPath(HDC dc);
bool pwStrokeAndFillPath(HDC dc);

int pwSetTextAlign(HDC dc, int align);
int pwSetBkMode(HDC dc, int mode);
COLORREF pwSetTextColor(HDC dc, COLORREF color);
bool pwTextOut(HDC dc, int x, int y, const char *text, int length); // Windows-1252 bytes
bool pwMeasureText(HDC dc, const char *text, int length, int *width, int *height);
bool pwGetTextMetrics(HDC dc, PWTextMetrics *metrics);

// Clipping to a rectangle (right and bottom excluded); a null rect clears it.
bool pwSetClipRect(HDC dc, const PWRect *rect);
// Draws the image scaled into left..right-1, top..bottom-1.
bool pwDrawImage(HDC dc, const QImage &image, int left, int top, int right, int bottom);
// Clipping to a polygon (alternate filling) of pixel vertices.
bool pwSetClipPolygon(HDC dc, const PWPoint *points, int count);

// Windows.
void pwProcessEvents();
void pwUpdateWindow(HWND window); // repaints at once
void pwSetWindowText(HWND window, const char *text);
void pwSetStatusText(HWND statusBar, int part, const char *text);
void pwBeep();

// Message boxes: with queued answers the next one is taken (and the text
// recorded); otherwise a modal box is shown on a GUI application and the
// default answer (No, Cancel or OK) given elsewhere.
int pwMessageBox(HWND owner, const char *text, const char *caption, unsigned type);
void pwQueueMessageBoxAnswer(int answer);
void pwClearMessageBoxAnswers();
int pwMessageBoxCount();                // boxes asked since the last clear
const char *pwLastMessageBoxText();     // text of the last one
const char *pwLastMessageBoxCaption();

// File dialogs: with a queued answer it is taken ("" cancels).
// Returns true and fills name (size bytes) when a file was chosen.
bool pwFileDialog(HWND owner, bool save, const char *title, const char *filter, const char *initialFolder,
                  char *name, int size);
void pwQueueFileDialogAnswer(const char *name);
void pwClearFileDialogAnswers();
const char *pwLastFileDialogFolder();

// Window device contexts: what the library draws on a window (rubber bands,
// zoom boxes) goes into an overlay image of the window's client size, which
// the window's paint handler draws over its own content (pwWindowOverlay).
// The overlay stays until the window is repainted from its content
// (pwClearWindowOverlay, which UpdateView calls). A scroll area's overlay
// covers its viewport.
HDC pwGetDC(HWND window);
void pwReleaseDC(HWND window, HDC dc);
const QImage *pwWindowOverlay(HWND window); // null while nothing is drawn on it
void pwClearWindowOverlay(HWND window);
// Copies a block of pixels as they are (no blending).
bool pwBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy);
unsigned pwDCChangeCount(HDC dc); // drawing calls on the device context so far

// Mouse capture, cursor and the cursor's position.
void pwSetCapture(HWND window);
void pwReleaseCapture();
enum PWCursor { PWCursorArrow, PWCursorCross, PWCursorSizeAll, PWCursorSizeNESW, PWCursorSizeNWSE, PWCursorSizeNS,
                PWCursorSizeWE };
void pwSetCursor(HWND window, int cursor);
int pwCursorShape(HWND window); // the PWCursor last set, PWCursorArrow when none
bool pwCursorInWindow(HWND window); // the cursor's screen position in the window's rectangle, edges included

// One pass of an interactive loop: waits for events and dispatches them (a
// nested event loop), showing what was drawn on window overlays first.
// Returns PWNonClientPress when a mouse button was pressed on the client's
// top-level window outside the client (its frame, title, menu, bars), and
// PWNoEvents at once when there is no window or no application whose
// events could come.
enum { PWNonClientPress = 1, PWNoEvents = 2 };
int pwWaitMessage(HWND client);

// A scroll request with the thumb-track code: moves the window's
// horizontal or vertical scroll bar to the position.
void pwScrollWindow(HWND window, bool vertical, int position);

// Page device contexts: drawing goes into a white page image of the given
// size; each finished page (pwEndPage) goes to the sink, and pwEndDoc (or
// deleting the device context) hands on a page drawn since and ends the
// document. The device context owns the sink.
class PWPageSink
{
public:
    virtual ~PWPageSink() = default;
    virtual bool page(const QImage &image) = 0;
    virtual bool finish() = 0;
};
HDC pwCreatePageDC(const QSize &pageSize, PWPageSink *sink);
bool pwEndPage(HDC dc);
bool pwEndDoc(HDC dc);

// The print dialog: a device context on the chosen printer's pages (at 300
// pixels per inch, the whole paper, portrait for orientation 1 and
// landscape for 2), or null when cancelled or when the printer cannot be
// used. deviceName receives the printer's name, or the output file's name
// when printing to a file (at most size bytes). With a queued answer no
// dialog is shown: "" cancels, a name ending in ".pdf" prints into that PDF
// file, any other name is a printer's.
HDC pwPrinterDC(HWND owner, int orientation, char *deviceName, int size);
void pwQueuePrintDialogAnswer(const char *answer);
void pwClearPrintDialogAnswers();
int pwPrintDialogCount(); // dialogs asked for since the last clear

#endif
