#ifndef PLOTWERK_H
#define PLOTWERK_H

// Plotwerk: drawing and computation for host programs with one main window.
// Every function and datum here is exported from libplotwerk.so under its
// plain name (C linkage); all state is process-global and shared with the
// host. Drawing goes into the host's memory bitmap (hdcMem) and, in the same
// call, into a PostScript file when one is given. Texts are Windows-1252
// bytes. Missing values are -1.0e10.

#include "pwhost.h"

#include <cstdint>

struct GraphicsState
{
    int32_t clip;
    int32_t frameViewport;
    int32_t grid;
    int32_t frameTextBox;
    int32_t fill;
    int32_t inputDone;
    int32_t hostWord;
    int32_t screenWidthMm;
    int32_t screenHeightMm;
    int32_t metrics[8];
    int32_t colorIndex[4];
    int32_t colorMode;
    int32_t nColors;
    int32_t nDeviceColors;
    int32_t lineWidth;
    int32_t penStyle;
    int32_t fontAngle;
    int32_t fontKind;
    int32_t labelOrigin;
    float scale;
    float defaultFontSize;
    float fontSize;
    double fontCos;
    double fontSin;
    PWTextMetrics textMetrics;
    COLORREF color;
    char fontFace[81];
    char paletteName[256];
};

struct AxisSystem
{
    int32_t bitmapPixels;
    int32_t startPixel;
    int32_t endPixel;
    float paperCm;
    float userAtPaperStart;
    float userAtPaperEnd;
    float lengthCm;
    float userMin;
    float userMax;
    float offsetCm;
    float pixelsPerCm;
    float pixelsPerUnit;
    float unitsPerCm;
};

struct FontTable
{
    float sizeFactor;
    int32_t weightClass; // 0..3 for 300, 400, 500, 700; 3 is bold
    int32_t italic;
    int32_t underline;
    int32_t strikeOut;
    char textFace[81];
    char symbolFace[81];
    char psName[81];
};

struct TextLayout
{
    PWPoint textBox[5];
    double boxX[5];
    double boxY[5];
    double textWidth;
    double lineHeight;
    double padFactor;
    double leadingFactor;
    double anchorX;
    double anchorY;
    double fontHeight;
    float penX;
    float penY;
    float riseOffset;
};

struct ColorMapParams
{
    float p1;
    float p2;
    float dp;
    float tanhP1;
    float tanhP2;
    float invTanhSpan;
    float z1;
    float z2;
    float invZSpan;
};

struct MapProjection
{
    int32_t projection;
    double visibleHalfWidth[181];
    double centerLon;
    double centerLat;
    double sinCenterLat;
    double cosCenterLat;
    double domainWest;
    double domainEast;
    double domainSouth;
    double domainNorth;
};

struct SystemInfo
{
    unsigned char versionRecord[148];
    char userName[81];
    char computerName[81];
};

// One crossed grid-cell edge of a contour level: kind 1 the edge from node
// (i, j) to (i+1, j), 2 the edge from (i, j) to (i, j+1), 0 already traced.
struct EdgeCrossing
{
    int16_t i;
    int16_t j;
    uint8_t kind;
};

// One contour level as the host passes it; colours -1 take the colour of
// the value on the colour scale.
struct ContourLevel
{
    float value;
    int32_t lineColor;
    int32_t lineStyle;
    int32_t lineWidth;
    int32_t labelDensity; // labels per started 250 path points, 0 none
    int32_t labelColor;
    int32_t labelSize;
    int32_t labelFill;
};

// One collected contour label, centred at (x, y) in user units.
struct ContourLabel
{
    float value;
    float x;
    float y;
    float angle;
    int32_t color;
    int32_t size;
    int32_t fill;
};

// The two-dimensional estimator's record: data, adaptive axes, grid fields,
// tile index and plot layout. Zero-filled by OAInitializeSet; its arrays
// belong to it and are freed by OAFreeSet. OALoadSet frees what the set
// holds before it loads, so a set must be zero-filled before its first use.
struct OASet
{
    enum { Tiles = 40 };
    int32_t nData;
    int32_t nSorted;
    int32_t capacity;
    float *x, *xs, *y, *ys;
    float *value;
    float *error;
    float *weight;
    unsigned char *valid;
    float *estimate, *spread, *relativeError;
    int32_t nx;
    float *xGrid, *xScaled, *xScale;
    float xMaxScale, xInvMaxScale;
    int32_t ny;
    float *yGrid, *yScaled, *yScale;
    float yMaxScale, yInvMaxScale;
    float xmin, xmax, xslen, xof, ymin, ymax, yslen, yof, sxmin, sxmax, symin, symax;
    int32_t nTilesX, nTilesY;
    int32_t tileFirst[Tiles][Tiles];
    int32_t tileLast[Tiles][Tiles];
    float tileOriginX, tileWidthX, tileInvWidthX, tileOriginY, tileWidthY, tileInvWidthY;
    char title[121], xtitle[121], ytitle[121];
};

// One axis of the three-dimensional estimator: nodes, scaled nodes, local
// scale lengths, the range the host gives for the node placement and the
// largest scale of that placement.
struct D3Axis
{
    int32_t n;
    float *grid, *scaled, *scale;
    float maxScale, invMaxScale;
    float min, max;
    float hostWord;
    float largestScale;
};

// Tile geometry of one axis: origin and width unscaled and scaled.
struct D3Tiles
{
    int32_t n;
    float origin, width;
    float scaledOrigin, scaledWidth, invScaledWidth;
};

// The three-dimensional estimator's record: data, axes, grid fields (node
// (ix, iy, iz) at (iz * ny + iy) * nx + ix), tile index and titles.
struct D3Set
{
    enum { Tiles = 12 };
    int32_t nData;
    int32_t nSorted;
    int32_t capacity;
    float *x, *xs, *y, *ys, *z, *zs;
    float *value;
    float *error;
    float *weight;
    unsigned char *valid;
    float *estimate, *spread, *relativeError;
    D3Axis xAxis, yAxis, zAxis;
    D3Tiles xTiles, yTiles, zTiles;
    int32_t tileFirst[Tiles][Tiles][Tiles];
    int32_t tileLast[Tiles][Tiles][Tiles];
    char title[121];
    char hostText1[121], hostText2[121];
    char ztitle[121];
};

// Label-origin codes.
enum PWLabelOrigin {
    LorgCentreTop = 1,
    LorgCentreBottom = 2,
    LorgRightTop = 3,
    LorgRightBottom = 4,
    LorgLeftTop = 5,
    LorgLeftBottom = 6,
    LorgRightMiddle = 7,
    LorgLeftMiddle = 8
};

// Palette roles of the colour scale.
enum PWPaletteRole { BelowRangeColor = 32, FirstScaleColor = 33, LastScaleColor = 143, AboveRangeColor = 144 };

enum { PWMaxColors = 256, PWPathPoints = 1500, PWStatusLineSize = 400, PWNameSize = 256, PWMaxTextLength = 1500 };

// An owner-drawn list or combo box item to paint.
struct DRAWITEMSTRUCT
{
    uint32_t CtlType;
    uint32_t CtlID;
    uint32_t itemID;
    uint32_t itemAction;
    uint32_t itemState;
    HWND hwndItem;
    HDC hDC;
    PWRect rcItem;
    uintptr_t itemData;
};
enum { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };

// The information header of a device-independent bitmap.
struct BITMAPINFOHEADER
{
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight; // negative: rows from the top
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};

// Neutral density: the reference casts and the four around the last
// position. The host keeps one; the library fills and frees only data.
struct NDState
{
    int32_t loaded;
    int32_t nlev[4050];  // levels of each grid cast (0 = land), i + 90 j
    int32_t ocean[4050]; // ocean-basin code of each grid cast
    float lon[90];
    float lat[45];
    float p[33];
    float *data; // 4050 casts x {s, t, gamma, a} x 33 levels
    // Per call of NDread, [di][dj] and slot di * 2 + dj: the corner casts.
    int32_t nlev0[2][2];
    int32_t ocean0[2][2];
    float *s0[4];
    float *t0[4];
    float *g0[4];
    float *a0[4];
    float lon0[2];
    float lat0[2];
};

// The GIF writer's record; the caller sets file.
struct GIFEncoder
{
    int32_t *children; // 4096 codes x 12 child slots during an image
    int32_t minCodeSize;
    int32_t codeLength;
    int32_t clearCode;
    int32_t endCode;
    int32_t prefix[4096];
    int32_t nextCode;
    unsigned char suffix[4096];
    PWFILE file;
};

// A gazetteer loaded from a ".gzt" file: named features, each with a type
// and pieces of longitude/latitude points, and the bitmap positions of the
// points last drawn. Host-owned and zero-filled before the first load; the
// host sets the filters, colour and marker size, GazetteerLoad allocates
// the arrays and GazetteerFree frees them.
struct GazetteerSet
{
    char fileName[256];
    char nameFilter[81];
    char typeFilter[81];
    char *names;
    char *types;
    int32_t markerWidth, markerHeight;
    int32_t colorIndex;
    int32_t featureCount;
    int32_t markedCount;
    int32_t *markedFeature;
    unsigned char *selected;
    int16_t *markedX, *markedY;
    int16_t *pieces; // per feature: the number of pieces, then each one's point count
    int32_t *nameOffset, *typeOffset, *firstPoint, *firstPiece;
    float *lon, *lat;
    float markerSizeMm;
};

// The 32-byte header of an elevation grid tagged "ETOPO01" (little-endian
// in the file, decoded field by field).
struct EtopoHeader
{
    char tag[8];
    int32_t reserved1;
    float columnsPerDegree;
    int32_t columns;
    float southPlus90; // southern edge latitude + 90
    float rowsPerDegree;
    int32_t reserved2;
};

extern "C" {

// ---- host window model (the host sets these) ----
extern HINSTANCE hInst;
extern HWND hWnd, hWndClient, hWndClientText, hWndStatusBar, hWndProgrBar, hDlgModeless;
extern HDC hdcMem, hdcMap;
extern QImage *hBitmap, *hBitmapMap;
extern int32_t Vbmp_size_cx, Vbmp_size_cy, Vbmpmap_size_cx, Vbmpmap_size_cy;
extern int32_t cxClient, cyClient, cyText, cyStatus;
extern int32_t lpSBParts[3];
extern int32_t iHscrollPos, iVscrollPos, iHscrPos, iVscrPos, iHscrollMax, iVscrollMax;
extern int32_t iHscrollPage, iVscrollPage, iHscrollLim, iVscrollLim;
extern int32_t CM_Xpos, CM_Ypos, CM_Bstatus;
extern char DlgVar[544];
extern char VClientLine1[400], VClientLine2[400], VClientLine3[400];
extern float text_xofff, text_yofff;

// ---- library state ----
extern GraphicsState mCGS;
extern AxisSystem VX, VY;
extern FontTable mFS;
extern TextLayout dli;
extern HDC VCFontHDC;
extern int32_t VCFontSelects;
extern HPEN hBP, hOP, hCP;
extern HBRUSH hBB, hOB, hCB;
extern HFONT hOF;
extern HPALETTE hMYpal;
extern unsigned char Vcolor[256][3];
extern COLORREF VCR[256];
extern ColorMapParams Vcmap;
extern char VStatusLine[400];
extern int32_t KBEntry_typ[10], KBEntry_one[10], KBEntry_two[10];
extern int32_t KBfirst, KBlast, KBEmpty;
extern float *UTwrk;
extern int32_t *UTiwrk;
extern float *Vfp;
extern int32_t *Vip;
extern SystemInfo sysInfo;
extern char szErrorLogFile[256];
extern int32_t Vdraw_ticmark;
extern MapProjection proj;
extern int32_t nVp;

// ---- constant tables ----
extern const float xmiss;
extern const double XMISS;
extern const float ExpValue[101];
extern const int32_t lStyle[5];
extern const char szlStyle[5][11];
extern const char szlWidth[6][30];
extern const char szPSlStyle[5][20];
extern const char szPSlWidth[6][30];
extern const char szsymbName[8][13];
extern const char szPSsymbName[8][11];
extern const char szProjLabel[7][31];
extern const char szMonth[13][4];
extern const char szNCdTypes[7][7];
extern int32_t CToutpthFormat;

// ---- frame and host window model ----
void initPlotwerk(HINSTANCE instance);
void freePlotwerk();
void SetDfltFont(FontTable *table);
void PeekMessagePump();
void UpdateStatusBar(const char *text);
void UpdateView();
HWND MyProgressBar(int range, int step);
void AppendRecord(const char *name, const char *text);
int LogLastError(const char *message, int show);
void KBAddKey(int type, int one, int two);
void KBGetKey(int *type, int *one, int *two);
void KBInitialize();

// ---- graphics state and user coordinate systems ----
void InitCGS(HDC hdc, GraphicsState *cgs);
void InitmemDC();
void SetupUsrSys(float xmin, float xmax, float xlen, float xoff, float ymin, float ymax, float ylen, float yoff);
void UsrSys(HDC hdc, float xmin, float xmax, float xlen, float xoff, float ymin, float ymax, float ylen,
            float yoff);
void PSUsrSys(PWFILE file, const char *text, float xmin, float xmax, float xlen, float xoff, float ymin,
              float ymax, float ylen, float yoff);
void SetLorgVal(HDC hdc, int lorg);
double DfltFontSize(float xlen, float ylen);
void ClipVWP(HDC hdc, int on);
int PixelLineWidth(int widthClass, float *cm);
HPEN SelectMyPen(HDC hdc, int style, int width, COLORREF color);
HBRUSH SelectMyBrush(HDC hdc, COLORREF color);
void SelectMyPalette(HDC hdc, HPALETTE palette);
void ResetMyPen(HDC hdc, HPEN pen);
void ResetMyBrush(HDC hdc, HBRUSH brush);
void ResetMyPalette(HDC hdc);
void RestorePen(HDC hdc, const char *caller);
void RestoreBrush(HDC hdc, const char *caller);
void RestorePalette(HDC hdc, HPALETTE palette, const char *caller);
void SetColor(int index);
void SetColorMode(int mode);
void SetDoFill(HDC hdc, int on);
void SetZColor(float z);
void SetMYFont(HDC hdc, int kind, float size, int angle);
void SetPSFontName(FontTable *table);
int UserToPixelX(float x);
int UserToPixelY(float y);

// ---- palettes and colour mapping ----
void LoadPaletteFile(HDC hdc, const char *filename);
int CreateMYPalette(HDC hdc);
void DeleteMYPalette();
HPALETTE ActivateMyPalette(HDC hdc);
int FindClosestColor(float r, float g, float b);
int FindClosestColorCR(COLORREF color);
void CMapInitialize(float z1, float z2, float p1, float p2);
float CMapCalGray(float z);
float CMapCalZval(float g);
int CMapCalColor(float z);
void PSPalette(PWFILE file);
// Reads palette-file entries ("%d%f%f%f" until a scan fails) into up to
// capacity float triples; returns the count. Shared by the editor.
int ReadPaletteEntries(FILE *file, float (*rgb)[3], int capacity);

// ---- PostScript files ----
PWFILE PSOpenFile(const char *filename, const char *preamble, const char *header, const char *trailer, int eps);
void PSSetColor(PWFILE file, int index);
void PSOutPix(PWFILE file, int count, COLORREF color);
void PSDumpScreen(HDC hdc, const char *preamble, const char *filename);
void PSWrite(PWFILE file, const char *text);

// ---- linear algebra and B-spline curves ----
int LACholeskyDcmp(int n, double *a, double *diag);
int LACholeskyDcmpF(int n, float *a, float *diag);
void LAInvertCholDcmp(int n, double *a, double *diag);
void LAInvertCholDcmpF(int n, float *a, float *diag);
int LALUDcmp(int n, double *a, int *indx, double *d);
int LALUDcmpF(int n, float *a, int *indx, float *d);
void LALUSolve(int n, const double *lu, const int *indx, double *b);
void LALUSolveF(int n, const float *lu, const int *indx, float *b);
void LAMMMultiply(int rows, int cols, const double *a, int colsB, const double *b, double *c);
void LAMMMultiplyF(int rows, int cols, const float *a, int colsB, const float *b, float *c);
void LAMVMultiply(int rows, int cols, const double *a, const double *x, double *y);
void LAMVMultiplyF(int rows, int cols, const float *a, const float *x, float *y);
int NURBSFindSpan(float u, const float *knots, int n, int p);
void NURBSBasisFuns(float u, const float *knots, float *N, int span, int p);
void NURBSCurveEvalPoint(float u, float *point, const float *knots, const float *controlPoints,
                         const float *weights, int n, int p);
void NURBSCurveEvalXYPoints(const float *x, const float *y, int n, int p, float *outX, float *outY, int count);
void NURBSCurveDraw(HDC hdc, PWFILE file, const float *x, const float *y, int n, int p, int mode);

// ---- drawing primitives and symbols ----
void DrawPoly(HDC hdc, PWFILE file, float *x, float *y, int n, int project, int mode);
void DrawCurve(HDC hdc, PWFILE file, float *x, float *y, int n, float missing, int symbol, float symbolSize,
               int widthClass);
void DrawClippedPolyline(HDC hdc, PWFILE file, float *x, float *y, int n, float xmin, float xmax, float ymin,
                         float ymax, int project);
void DrawBox(HDC hdc, int left, int top, int right, int bottom);
void DrawArrow(HDC hdc, float x, float y, float length, float angle);
void DrawArrows(HDC hdc, float *x, float *y, float *length, float *angle, int n);
void DrawSymbols(HDC hdc, PWFILE file, float *x, float *y, int n, int symbol, float size);
void DrawDots(HDC hdc, float *x, float *y, int n, float size);
void DrawSquares(HDC hdc, float *x, float *y, int n, float size);
void DrawDiamonds(HDC hdc, float *x, float *y, int n, float size);
void DrawTriangles(HDC hdc, float *x, float *y, int n, float size);
void DrawInvTriangles(HDC hdc, float *x, float *y, int n, float size);
void DrawStars(HDC hdc, float *x, float *y, int n, float size);
void DrawCrosses(HDC hdc, float *x, float *y, int n, float size);
void DrawPluses(HDC hdc, float *x, float *y, int n, float size);
void FrameVWP(HDC hdc, int colour);

// ---- text output ----
void DrawString(HDC hdc, const char *text, float x, float y, float angle, float size);
void DrawStringEx(HDC hdc, const char *text, float x, float y, float angle, float size, int lorg,
                  int textColour, int boxColour, int frameColour, int frameWidthClass);
void ScanString(HDC hdc, const char *text, float x, float y, float angle, float size, int draw);
void CharOut(HDC hdc, const char *character, float rise, int draw, int advance, int index);
void MkePSString(char *text, int capacity);

// ---- map projections ----
void Project(float *x, float *y);
void UnProject(float *x, float *y);
int adjustMapLayout(float *xmin, float *xmax, float *width, float *xoff, float *ymin, float *ymax, float *height,
                    float *yoff, float *west, float *east, float *centreLon, float *south, float *north,
                    float *centreLat, int projection, float availWidth, float availX, float availHeight,
                    float availY);
int setupGenOrthoProj(float *west, float *east, float *centreLon, float *south, float *north, float *centreLat);
int switchOrthoProj(int *projection, float centreLat, float south, float north);
double lonVisibleRange(float latitude);
void getMapProjBB(float west, float east, float south, float north, float *xmin, float *xmax, float *ymin,
                  float *ymax);
int checkMapDomain(float *west, float *east, float *south, float *north);
int IsProjMapCoord(float x, float y);
int IsInsideGlobalMapDomain(float longitude, float latitude);
int IsInsideMapDomain(float longitude, float latitude);
void AdjustLongitude(float *longitudes, int n, float west, float east, int mode);
double DfltPoleLat(int projection, float south, float north, float centreLat);

// ---- axes ----
void XAxisLabels(HDC hdc, float y, float start, float minorStep, float majorStep, const char *title,
                 const char *topTitle, int flags);
void XAxLabels(HDC hdc, float y, float start, float minorStep, float majorStep, const char *title,
               const char *topTitle);
void XMapLabels(HDC hdc, float y, float start, float minorStep, float majorStep);
double YAxisLabels(HDC hdc, float x, float start, float minorStep, float majorStep, const char *title, int flags);
void YAxLabels(HDC hdc, float x, float start, float minorStep, float majorStep, const char *title);
double YAxLabelsH(HDC hdc, float x, float start, float minorStep, float majorStep, const char *title);
void YMapLabels(HDC hdc, float x, float start, float minorStep, float majorStep);
void SetAxisAnnotationPos(int *kmin, int *kmax, float *step, float start, float low, float high, float maxLabels);
int DrawXMapFrame(HDC hdc, int ignored, float start, float step);
int DrawYMapFrame(HDC hdc, int ignored, float start, float step);
void MkeLatLabel(float latitude, char *out, int postscript);
void MkeLonLabel(float longitude, char *out, int postscript);

// ---- map clipping path and coastlines ----
int ConstructMapClipPath(float *x, float *y, int maxPoints, int projection, float west, float east, float south,
                         float north);
void ClipMapWindow(HDC hdc, PWFILE file, float west, float east, float south, float north, float xmin, float xmax,
                   float xlen, float xoff, float ymin, float ymax, float ylen, float yoff, int outline);
void StrokeMapClippingPath(HDC hdc, PWFILE file, int widthClass, float west, float east, float south, float north,
                           float xmin, float xmax, float xlen, float xoff, float ymin, float ymax, float ylen,
                           float yoff);
void DrawWorld(HDC hdc, PWFILE file, const char *path, float west, float east, float south, float north, float xmin,
               float xmax, float xlen, float xoff, float ymin, float ymax, float ylen, float yoff, int fill,
               int outline);
void DrawWorldPass(HDC hdc, PWFILE file, float west, float east, float xmin, float xmax, float south, float north,
                   float ymin, float ymax, int fill, int outline, float shift, float *points, int n, int m);

// ---- map frame, graticule and map labels ----
void DrawMapFrame(HDC hdc, PWFILE file, float west, float east, float south, float north, float xmin, float xmax,
                  float xlen, float xoff, float ymin, float ymax, float ylen, float yoff, float fontSize, int colour,
                  int grid, int labels);
void DrawMeridian(HDC hdc, PWFILE file, float south, float north, float longitude, int n, int widthClass);
void DrawParallel(HDC hdc, PWFILE file, float west, float east, float latitude, int n, int widthClass);
void DrawLatLabel(HDC hdc, PWFILE file, float longitude, float latitude, float lonSpan, float fontSize, int lorg);
void DrawLonLabel(HDC hdc, PWFILE file, float longitude, float latitude, float lonSpan, float fontSize, int lorg);
float LatMapLabelXPos(float west, float east, int *lorg, int projection, double centreLon);
float LonMapLabelYPos(float west, float east, float south, float north, float nearEquator, float nearEquatorAbs,
                      int *lorg, int projection, double centreLon);
void AdjustMapLabelPos(float low, float high, float *start, float *minorStep, float *majorStep, int *kmin, int *kmax,
                       int isLatitude);

// ---- colour bar and colour swatches ----
void DrawColorBar(HDC hdc, PWFILE file, const char *title, float fontSize, float xmin, float xmax, float xlen,
                  float ybottom, float ytop, float zmin, float zmax, float stretchA, float stretchB);
int ODADrawColorRect(DRAWITEMSTRUCT *item, int showIndex);
void CTSelectLines(float fractionLow, float fractionHigh, int wanted, float zref, float *first, float *step,
                   float *last);

// ---- GIF writer and bitmap files ----
int BMPtoGIF(HDC hdc, QImage *bitmap, int *rect, const char *filename);
void GIFWriteStart(GIFEncoder *encoder, unsigned short width, unsigned short height);
void GIFWriteNetscApplExtBlk(GIFEncoder *encoder, unsigned short loops);
void GIFWriteGrphCtrlBlk(GIFEncoder *encoder, unsigned short delay, unsigned char transparentIndex);
void GIFWriteImage(GIFEncoder *encoder, const BITMAPINFOHEADER *info, const unsigned char *bits,
                   const unsigned short *indexTable, unsigned short left, unsigned short width, unsigned short top,
                   unsigned short height);
void GIFWriteEnd(GIFEncoder *encoder);
void GIFEncodeLZW(GIFEncoder *encoder, int value);
void GIFWriteCode(GIFEncoder *encoder, int code, int length);
int GetCodeLength(int code);
// 1 when a write of the GIF being written (since GIFWriteStart) failed.
int GIFWriteFailed();
void DrawDIB(HDC hdc, const char *filename, int left, int top, int right, int bottom, int usePalette);

// ---- interactive input and zooming ----
// Modal loops on the client window; results in user units of the current
// coordinate system. Zoom box modes: 1 a viewport rectangle, 2 a colour-bar
// range; x1 = xmiss only erases the box on screen.
int GetPoints(float *x, float *y, int max, int n, COLORREF colour);
void TrackPolygon(int *px, int *py, int n, int *dx, int *dy);
int MoveBitMap();
int ZoomViewPortQuick(int px, int py, float *x1, float *x2, float *y1, float *y2);
int ZoomViewPort(float *x1, float *x2, int decimalsX, float *y1, float *y2, int decimalsY);
int ZoomColorBar(float *z1, float *z2, int decimals);
void DrawZoomBox(float x1, float y1, float x2, float y2, int mode, int handles);
int MouseOverWindow(HWND window);
void CopyRectPix(int *rect, float *xscale, float *yscale);

// ---- dates ----
int IsGregorianLeapYear(int year);
int LastDayOfGregorianMonth(int month, int year);
int GregorianDayOfYear(int month, int day, int year);
int GetDayOfYear(short month, short day, short year);
int GregorianDay(int month, int day, int year);
void GregorianDate(int absday, short *month, short *day, short *year);
double GetDecimalTime(short month, short day, short year, short hour, short minute);
int julday(int month, int day, int year);
int GetDateTime(char *buf);

// ---- files, directories, paths and text helpers ----
struct PW_FIND_DATA
{
    uint32_t attributes; // PWFileAttributeDirectory for folders
    uint32_t sizeLow;
    int64_t lastWriteSeconds; // since the epoch, UTC
    char name[256];
};
const uint32_t PWFileAttributeDirectory = 0x10;
typedef void *PWFINDHANDLE;
#define PW_INVALID_FIND_HANDLE ((PWFINDHANDLE)(intptr_t)-1)

typedef void (*PWListAdd)(HWND listBox, unsigned message, const char *text);

struct DirWalkInfo
{
    HWND listBox;
    int32_t recurse;
    int32_t childFound;
    PW_FIND_DATA findData;
    uint32_t addMessage;
    char pattern[256];
    char listFile[256];
};

struct FileDialogSpec
{
    char filter[256];
    char defaultExtension[11];
    char title[256];
    char *initialFolder;
    int32_t filterIndex;
    char *fileName;
};

PWFINDHANDLE PWFindFirstFile(const char *pattern, PW_FIND_DATA *fd);
int PWFindNextFile(PWFINDHANDLE h, PW_FIND_DATA *fd);
void PWFindClose(PWFINDHANDLE h);
void SetListAddFunction(PWListAdd add);

int IsFileExisting(const char *name);
int MyGetFileSize(const char *name);
int LinesInFile(const char *name);
int AllowFileWrite(const char *name);
void InsertFile(PWFILE out, const char *name);
int GetEOLFileFormat(const char *name);
int ConvertEOLFileFormat(const char *outName, const char *inName, int format);
void DeleteOldFiles(const char *pattern, int days);
int IsChildDir(const PW_FIND_DATA *fd);
PWFINDHANDLE FindFirstChildDir(const char *pattern, PW_FIND_DATA *fd);
int FindNextChildDir(PWFINDHANDLE h, PW_FIND_DATA *fd);
int GetMatchingFilesInfo(const char *pattern, unsigned int *totalBytes);
int GenerateFileList(const char *pattern, HWND listBox, unsigned addMessage, int stripExt);
int GenerateFileListString(const char *pattern, char *out, int size, int stripExt);
int GenerateFileListEx(const char *folder, const char *pattern, int recurse, HWND listBox, unsigned addMessage,
                       const char *listFile, int stripExt);
void DirWalkRecurse(DirWalkInfo *w, int stripExt);
int MyGetFileName(int mode, FileDialogSpec request);
void dcmpnam(const char *path, char *folder, char *name);
void dcmpnamEx(const char *path, char *folder, char *fname, char *ext);
void GetParentDirectory(char *out, const char *path);
void CleanDirString(char *path);
void PathFull2Rel(char *out, const char *full, const char *base);
void PathRel2Full(const char *rel, char *out, const char *base);
void ValidateFileName(char *name);
int BreakLine(char *line, const char *sep, char **fields, int maxFields);
char *Tstrip(char *text);
char *mystrlwr(char *text);
void ReplaceInString(char *text, const char *oldText, const char *newText, int size);
void ReplaceSeparator(char *path, int size, const char *system);
void rmext(char *name);
void rmNL(char *text);
void ExtractRHS(char *out, const char *line);

// ---- system utilities ----
// Access rights of an open key (OpenRegKey).
enum PWKeyAccess {
    PWKeyQueryValue = 0x0001,
    PWKeySetValue = 0x0002,
    PWKeyCreateSubKey = 0x0004,
    PWKeyRead = 0x20019,
    PWKeyWrite = 0x20006,
    PWKeyAllAccess = 0xF003F
};
struct PWRegKey;
typedef PWRegKey *HKEY;
enum { PWDeviceNameSize = 32 };
HKEY OpenRegKey(const char *root, const char *key, const char *subkey, uint32_t access);
HDC GetPrinterDC(short orientation, char *deviceName);
int GetRegValue(const char *root, const char *key, const char *subkey, const char *valueName, char *data,
                uint32_t size, const char *defaultText);
int SetRegValue(const char *root, const char *key, const char *subkey, const char *valueName, const char *data);
int SpawnDetachedProcess(const char *commandLine, const char *workingFolder, int wait);
int YesNoQuery(const char *text, const char *title, int *ask);
int IsDiskSpaceAvailable(unsigned int bytes);
int isBigEndian();
void swapBytes(const void *src, int count, int size, void *dst);

// ---- gazetteer ----
int GazetteerLoad(const char *filename, GazetteerSet *gz);
void GazetteerFree(GazetteerSet *gz);
int GazetteerMarkFeatures(HDC hdc, GazetteerSet *gz, float xmin, float xmax, float ymin, float ymax);
int GazetteerDrawFeature(HDC hdc, int feature, GazetteerSet *gz, float xmin, float xmax, float ymin, float ymax,
                         int scrolled);
int GazetteerDrawFeaturePiece(HDC hdc, const float *lon, const float *lat, int n, int start, float shift,
                              float xmin, float xmax, float ymin, float ymax, int scrolled, int markerSize);

// ---- elevation grids and sounding-correction tables ----
// Grid files are opened by the caller (fopen "rb"; OpenEtopoFileEx for the
// tagged kind), who keeps and closes the handle. A 16-bit look-up that
// falls outside the file gives EtopoNoData, the float grid xmiss.
enum { EtopoNoData = -32768, CarterAreaEntries = 6128, CarterDepthEntries = 5813, CarterNoValue = -999 };
short GetEtopoHeight(PWFILE file, float lon, float lat);
PWFILE OpenEtopoFileEx(const char *name, EtopoHeader *header);
short GetEtopoHeightEx(PWFILE file, EtopoHeader header, float lon, float lat);
float GetIBCAOHeight(PWFILE file, float lon, float lat);
// Carter's echo-sounding correction tables from a file of the correction-
// area table (CarterAreaEntries) followed by the corrected-depth table
// (CarterDepthEntries), signed 16-bit little-endian numbers; 1 when the
// file holds two consistent tables, else 0 (tables loaded before stay).
// Without tables crtarea and crtdcorr give CarterNoValue.
int LoadCarterTables(const char *filename);
int crtarea(float lat, float lon);
float crtdcorr(float depth, int area);

// ---- contouring, shading and erasing of gridded fields ----
void ContourField(float *grid, float *x, int nx, float *y, int ny, ContourLevel *levels, int nLevels, HDC hdc,
                  PWFILE psFile);
void EraseField(float *grid, float limit, float *x, int nx, float *y, int ny, int color, HDC hdc, PWFILE psFile);
void ShadeField(float *grid, int unused1, int unused2, float *x, int nx, float *y, int ny, float p1, float p2,
                float z1, float z2, HDC hdc, PWFILE psFile);
void ContourLine(HDC hdc, PWFILE file, float *grid, ContourLabel *labels, int *nLabels, float *x, int nx, float *y,
                 int ny, ContourLevel level);
EdgeCrossing *CTsetgs(float *grid, float level, int nx, int ny, int *count);
int CTstapth(float *grid, int nx, int ny, EdgeCrossing *list, int count, int none);
int CTconpth(float *grid, int nx, int ny, EdgeCrossing *list, int count, EdgeCrossing current, int index, int none);
int CTfindi(int i, int j, int kind, EdgeCrossing *list, int count, int from, int to, int none);
void CTaddpoi(float *grid, float level, float *x, int nx, float *y, int ny, EdgeCrossing edge);
int CTpackgs(EdgeCrossing *list, int count);
void CToutpth(HDC hdc, PWFILE file, ContourLabel *labels, int *nLabels, ContourLevel level);
void CToutlbl(HDC hdc, PWFILE file, ContourLabel *labels, int n);

// ---- objective analysis in two dimensions ----
int OAInitializeSet(OASet *set);
int OAAllocSet(OASet *set, float xlen, float ylen, int maxNx, int nData);
int OAFreeSet(OASet *set);
double OASetupAxisGrid(float *data, int n, float min, float max, float factor, float *grid, float *scale,
                       int nNodes);
double OATransformCoord(float v, int n, float *grid, float *scaled, float *scale, float maxScale);
void OAScaleTransformation(OASet *set);
void OAInitializeTiles(OASet *set);
void OASortDataPoints(OASet *set);
double OAEstimateValueT(float xs, float ys, float lx, float ly, float *spread, float *relativeError, int *count,
                        OASet *set);
double OAEstimateValue(float x, float y, float lx, float ly, float *spread, float *relativeError, int *count,
                       OASet *set);
double OACovariance(float x1, float x2, float y1, float y2, float c0, float lx, float ly);
int OAObjectASetup(OASet *set, int unused, float *C, float *b, float *sigma);
float OAObjectAEstimateT(float xs, float ys, float lx, float ly, float *error, float *relativeError, OASet *set,
                         float *C, float *b, float sigma, int wantError);
int OALoadLayout(const char *base, OASet *set);
int OALoadGrid(const char *base, OASet *set);
int OALoadField(const char *base, OASet *set);
int OALoadData(const char *base, OASet *set);
int OALoadSet(const char *base, OASet *set);
int OAWriteLayout(const char *base, OASet *set);
int OAWriteGrid(const char *base, OASet *set);
int OAWriteField(const char *base, OASet *set);
int OAWriteData(const char *base, OASet *set, int all);
int OAFindVeryClosePoint(float x, float y, float dx, float dy, OASet *set);
int OARemoveOutliers(OASet *set, float factor, float xmin, float xmax, float ymin, float ymax);
int OAPackData(OASet *set);
void OAMarkDataPos(HDC hdc, PWFILE psFile, OASet *set, float size, int color, int which);

// ---- three-dimensional estimation ----
int D3AllocSet(D3Set *set, int nx, int ny, int nz, int nData);
void D3FreeSet(D3Set *set);
int D3GenerateGrid(D3Set *set, float fx, float fy, float fz);
void D3ScaleTransformation(D3Set *set);
void D3SortDataPoints(D3Set *set);
double D3EstimateValueT(float xs, float ys, float zs, float lx, float ly, float lz, float *spread,
                        float *relativeError, int *count, D3Set *set);
double D3EstimateValue(float x, float y, float z, float lx, float ly, float lz, float *spread,
                       float *relativeError, int *count, D3Set *set);
void D3EstimateField(D3Set *set);
void D3WriteFieldHUX(const char *fileName, const char *cruise, const char *date, D3Set *set);

// ---- numerical and geometric utilities ----
double PolyVal(double x, int m, double *c);
int PolyFit(int n, float *x, float *y, float *sig, int m, double *c);
double PolyZero(double x0, int m, double *c);
int linreg(int n, float *x, float *y, float *sig, float *xmean, float *ymean, float *b, float *a, float *varB,
           float *varA, float *covTerm, float *r, float *chi2);
int linest(int n, float *x, float *y, float missing, int m, float *xt, float *yt, float *dist, float *xmin,
           float *xmax, int *first, int *last);
int PlaneFit(int n, float *x, float *y, float *z, float *a, float *b, float *c);
int IterateTowardsZero(int *status, double x0, double x1, double tol, double *x, double *f, int maxIter);
void indexx(int n, float *v, int *index);
void mimaex(int n, float *v, float missing, float *min, float *max);
int FindBin(float *edges, int n, float v);
void BinCount(float *v, int n, float lo, float hi, int nb, float *centre, float *count);
void AutoScale(float a, float b, float *start, float *end, float *first, float *tic, float *ltic);
double roundd(double x, int nd);
float FORTRAN_mod(float a, float b);
double angle(float x1, float y1, float x2, float y2, float sx, float sy);
double calDistance(float lon1, float lat1, float lon2, float lat2);
int FindLineIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float *x,
                      float *y);
int FindRectIntersect(float x1, float y1, float x2, float y2, float xa, float ya, float xb, float yb, float *x,
                      float *y);
int ProjectOntoLine(float x1, float y1, float x2, float y2, float sx, float sy, float px, float py, float *fx,
                    float *fy);
int MyPtInPolygon(float *xs, float *ys, int n, float x, float y);
int MyPtInPolygonI(int *xs, int *ys, int n, int x, int y);
int MyPtInRect(PWRect *r, int x, int y);
int dfltNDecimals(float v, float t1, float t2, float t3, float t4);
void SetStrRandom(char *out);
void initf1(void *a, int first, int last, int32_t value);
void initi1(void *a, int first, int last, int32_t value);
void inits1(short *a, int first, int last, short value);
double sigma(float p, float t, float s);

// ---- neutral density ----
void NDinitialize(NDState *st);
int NDopen(NDState *st, const char *folder);
void NDclose(NDState *st);
int NDread(float lon, float lat, NDState *st);
int NDgamma_n(const float *s, const float *t, const float *p, int n, float lon, float lat, float *gamma,
              float *dg_lo, float *dg_hi, float missing, NDState *st);
int NDdepth_ns(const float *s, const float *t, const float *p, int n, float sb, float tb, float pb, float *sns,
               float *tns, float *pns);
int NDe_solve(const float *s, const float *t, const float *p, const float *e, int n, int k, float sb, float tb,
              float pb, float *sns, float *tns, float *pns, int *iter);
int NDgoor(const float *s, const float *t, const float *p, const float *gamma, int n, float sb, float tb, float pb,
           float *gammab, float *g1_err, float *g2_l_err, float *g2_h_err);
int NDgoor_solve(float sl, float tl, float el, float su, float tu, float eu, float p, float sb, float tb, float pb,
                 float sigb, float *sns, float *tns);
int NDdepth_scv(const float *s, const float *t, const float *p, int n, float sb, float tb, float pb, float *sscv,
                float *tscv, float *pscv, int *nscv);
int NDscv_solve(const float *s, const float *t, const float *p, const float *e, int n, int k, float sb, float tb,
                float pb, float *sns, float *tns, float *pns);
int NDgamma_errors(const float *s, const float *t, const float *p, const float *gamma, const float *a, int n,
                   float lon, float lat, float sb, float tb, float pb, float sns, float tns, float pns, int kns,
                   float gamma_ns, float *g1_err, float *g2_l_err, float *g2_h_err);
float NDgamma_qdr(float pl, float gl, float a, float pu, float gu, float p);
int NDindx(const float *x, int n, float z);
int NDocean_test(float x1, float y1, int io1, float x2, float y2, int io2, float z);
void NDsig_vals(float s1, float t1, float p1, float s2, float t2, float p2, float *sig1, float *sig2);
void NDstp_interp(const float *s, const float *t, const float *p, int n, float *s0, float *t0, float p0);
float NDsvan(float s, float t, float p, float *sigma);
float NDeos8d(float s, float t, float p, float drv[3][8]);
void NDeosall(float s, float t, float p, float *th, float *sth, float *alpha, float *beta, float *gamma,
              float *soundv);
void NDderthe(float s, float t, float p, float *dthedt, float *dtheds, float *dthedp);
float NDtheta(float s, float t0, float p0, float pr);
float NDatg(float s, float t, float p);

// ---- seawater chemistry and formulas ----
float CFCSaturation(float t, float s, float pGas, int kind);
float o2sat(float t, float s);
float gravity(float lat);
void CO2EquConst(int set, float t, float s, double *K1, double *K2, double *KW, double *KS, double *KF,
                 double *KB, double *K0, double *tempFactor);
void CComp1(int set, float t, float s, float tco2, float alk, float missing, float *pH, float *pCO2, float *co2,
            float *hco3, float *co3);
float adtg(float p, float t, float s);
float calDepth(float p, float lat);
float calPress(float depth, float lat);
float coriolis(float lat);
float cpsw(float p, float t, float s);
float distance(float lon1, float lat1, float lon2, float lat2, float *azimuth);
float EOS80(float p, float t, float s);
float SoundVel(float p, float t, float s);
float tfreeze(float p, float s);
float theta(float p0, float t0, float s, float pr);
float v350p(float p);

} // extern "C"

// Values of a key that OpenRegKey opened: the length of the value read
// (-1 when it is missing or the key was not opened for reading), 1 when a
// value was written (0 when not, or not opened for writing); the caller
// closes the key.
int pwRegQueryValue(HKEY key, const char *valueName, char *data, uint32_t size);
int pwRegSetValue(HKEY key, const char *valueName, const char *data);
void pwRegCloseKey(HKEY key);

// x rounded to nd decimals, half away from zero, as roundd. C++ linkage:
// an extern "C" roundf would replace the C library's one-argument roundf.
float roundf(float x, int nd);

#endif
