#ifndef SWATCHPADEDITOR_H
#define SWATCHPADEDITOR_H

#include "plotwerk.h"

#include <string>

// The palette editor's model: the palette's three channels as floats and
// bytes, their B-spline curves over the colour scale (indices 32 to 144),
// the swatch layout on the library's memory bitmap, and the file
// operations. Drawing goes through Plotwerk into hdcMem; the host window
// shows the bitmap and paints the curves over it.
namespace swatchpad {

enum Channel { NoChannel = 0, Red = 1, Green = 2, Blue = 3 };
enum ViewState { NoPalette = 0, PaletteShown = 1, Dragging = 4 };

constexpr int FirstScale = 32;
constexpr int LastScale = 144;
constexpr int MaxControlPoints = 50;
constexpr int MinControlPoints = 4; // a cubic curve needs four
constexpr int MaxDialogControlPoints = 49;

// One band of swatches on the bitmap, in bitmap pixels.
struct SwatchLayout
{
    int first = 0;
    int count = 0;
    int left = 0;
    int right = 0;
    int width = 0;
    int bottom = 0;
    int top = 0;
};

struct EditorState
{
    std::string commandLineFolder; // where the first Open dialog starts, when given
    std::string homeFolder;
    std::string helpFile;
    bool helpOpened = false;
    std::string fileName;
    int colorCount = 0;
    int hoverIndex = -1;
    int viewState = NoPalette;
    int channel = NoChannel;
    PWPoint grabPoint{0, 0};
    int grabbed = -1;
    SwatchLayout layout[5];
    bool changed = false;

    float value[3][256] = {};
    unsigned char byte[3][256] = {};
    int controlPointCount = 15;
    float controlPoints[3][MaxControlPoints][2] = {};
    float weights[MaxControlPoints] = {};
    float knots[MaxControlPoints + 4] = {};
};

EditorState &editor();
void resetEditor();

// Start-up: help file and home folder (18.101), command-line folder.
void locateFolders(const char *commandLine);

void setValue(int channel, int index, float v);
void buildKnots(int n, float *knots);
int fitControlPoints(float (*points)[2], const float *weights, const float *knots, int n, const float *values,
                     int first, int last);
void refitCurves();
void evaluateChannelCurve();
int hitControlPoint(int x, int y);
void dragControlPoint(int x, int y);
int synchronizeRgb();
void useForBathymetry();
void useForTopography();
void selectChannel(int channel);
// The number of control points from the dialog's text: 1 when it changed
// (and the curves were refitted), 0 otherwise.
int applyControlPointText(const char *text);

// Drawing into the bitmap.
void redrawAll();
void drawScaleBand();
void curveSystem();
void clearBitmap();
void syncLibraryPalette();
int hoverIndexAt(int bitmapX, int bitmapY);

// Overlay on a device context whose origin is the bitmap pixel (dx, dy).
void drawChannelCurves(HDC hdc, int dx, int dy);

// Files. closePalette and savePaletteFile report whether they did their
// work; a close whose save was cancelled or failed keeps the palette.
bool readPaletteFile(const std::string &path);
bool writePaletteFile(const std::string &path, std::string *error);
bool openPaletteFile();
bool savePaletteFile();
bool closePalette();
std::string openDialogFolder();

} // namespace swatchpad

#endif
