#ifndef ANIMATION_H
#define ANIMATION_H

#include "rdatetime.h"

#include <QRect>
#include <QString>

class QFile;
class QPainter;
class QPixmap;
class RCanvas;
class RCollection;
class RDataWindow;
class RProgress;
class RView;
class RWindow;

// One animation of a window of the current view, written as an animated GIF
// file: a quantity steps through the frames, the window is redrawn for every
// frame with a time bar below it that marks where the frame lies on the
// animated axis, and the part of the canvas that holds window and bar
// becomes the frame. The main window builds one on its stack, calls
// writeGif once and discards it.
//
// Every setting the frames change (station-filter criteria, sample filter,
// isosurface values, palette range and stretch) is set back when the frames
// end, also after a cancel or a failed write.
class Animation
{
public:
    // What the frames step through.
    enum Kind {
        Period = 1,     // absolute day numbers: the station filter's period
        Season = 2,     // day of the year: the station filter's season
        ValueRange = 4, // values of variable varId: the animated sample filter
        IsoSurface = 5  // the surface value of a SURFACE window's isosurface variables
    };
    // How a frame's interval is formed.
    enum IntervalType { ZeroWidth = 0, FixedWidth = 1, FixedStart = 2, FixedEnd = 3 };
    // Where the time bar lies; always below the window.
    enum { BarBelow = 2 };
    // Task id of the progress level.
    enum { CreatingAnimationTask = 10 };

    Animation(int kind, int intervalType, RView *view, RCanvas *canvas, RCollection *collection,
              QString label, int windowId, int varId, int labelKind, RDateTime dateReference,
              int frameCount, double start, double step, double intervalWidth, int digits,
              bool adjustZRange, bool adjustZColorMapping);

    // The interval of frame i and its value; 0, with the outputs left alone,
    // for i outside 0 .. frameCount - 1.
    int frameRange(int i, double *lo, double *hi, double *value) const;
    void drawTimeBar(QPainter *painter, int i);
    // Brings the data window up to date for a frame, DIVA runs and isopycnic
    // composition included; the number of values loaded into it.
    int updateDataWindow(RDataWindow *window);
    // Draws and writes every frame; the number of frames written to the
    // file (a frame in which the data window loads no values is left out).
    // A cancel ends the frames and keeps those written. 0, with the last
    // error saying why, when the step is not positive, the file cannot be
    // opened, a SURFACE window has nothing to animate, a frame could not be
    // written (the frames before it stay in the file) or no frame was
    // written at all: the caller takes any other result as success.
    int writeGif(const QString &path, RProgress *progress);

    // Fields, in the order the rest of the program thinks of them.
    RView *view = nullptr;
    RCanvas *canvas = nullptr;
    RCollection *collection = nullptr;
    int windowId = 0;
    int varId = -1;
    int kind = Period;
    int intervalType = ZeroWidth;
    int barPlacement = BarBelow;
    int labelKind = -1;
    RDateTime dateReference;
    int frameCount = 0;
    double start = 0;
    double step = 1;
    double end = 0;
    double intervalWidth = 0;
    int digits = 2;
    QRect frameRect;
    QRect barRect;
    double fontSize = 10;
    QString label;
    bool adjustZRange = false;
    bool adjustZColorMapping = false;

private:
    // The time bar's axis: its range, the marked interval and the title,
    // in the axis units (days of the year, or years across years).
    struct TimeBarScale
    {
        double t0 = 0, t1 = 0, a = 0, b = 0;
        bool sameYear = true;
        QString title;
    };
    // The steps of drawTimeBar: the texts of the frame's interval in the
    // bar's box, giving the axis scale, and the marker of the interval.
    TimeBarScale drawTimeBarTexts(QPainter *painter, RWindow *box, double lo, double hi,
                                  double value) const;
    void drawTimeBarMarker(QPainter *painter, RWindow *axis, const TimeBarScale &scale,
                           double value, int tri) const;
    // The value of the animated axis in the units the time bar labels it
    // with (kind 1: day of the year or decimal year).
    double axisValue(double v, bool sameYear) const;
    // Draws the frame of the map window (kinds 1 and 2).
    void drawMapFrame(QPainter *painter, QPixmap *work);
    QPixmap *backBuffer() const;
    QPainter *canvasPainter() const;
    QPixmap *workPixmap() const;
    void clearCanvas();

    // The steps of writeGif. What the frames change, kept to be set back.
    struct SavedSettings;
    // The animated data window; none when the map (or the page) is animated.
    RDataWindow *animatedDataWindow() const;
    // Keeps what the frames will change and opens the station filter on the
    // axis that is not animated; false, with the detail recorded, when a
    // SURFACE window has nothing to animate.
    bool saveSettings(RWindow *w, SavedSettings *saved);
    // Sets frame i's interval (lo .. hi, value) where the kind animates it.
    void applyFrameSettings(double lo, double hi, double value, const SavedSettings &saved,
                            QPainter *painter, QPixmap *work);
    // Draws frame i of the window on the canvas; the number of values the
    // data window loaded for it (1 when no data window is animated).
    int drawFrame(RWindow *w, int i, QPainter *painter, QPixmap *work);
    // Draws and writes the frames into the open file; false when a frame
    // could not be written. begun counts the frames started, written those in
    // the file.
    bool writeFrames(RWindow *w, QFile *file, const QString &path, RProgress *progress,
                     int depth, const SavedSettings &saved, int *begun, int *written,
                     bool *cancelled);
    void restoreSettings(RWindow *w, const SavedSettings &saved);
};

#endif
