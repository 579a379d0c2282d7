#ifndef RDOTLAYER_H
#define RDOTLAYER_H

#include <QRgb>
#include <QVector>

#include <functional>
#include <vector>

class QPainter;

// Many dots of one shape in opaque colours, painted as one image.
//
// A painter call per dot (a pen and brush for its colour, then a small
// ellipse) costs microseconds, which a window of a million dots feels as
// seconds. On a raster device without transformation, antialiasing,
// opacity or another composition mode, an opaque dot only sets the pixels
// its shape covers to its colour. The layer therefore paints the dot's
// shape once on a scratch image, keeps it as pixel runs, writes those runs
// of every dot into a transparent image in the dots' order and draws that
// image through the painter: its clip applies as it would to each dot, and
// the pixels come out as the dot-by-dot painting gives them.
//
// Where that does not hold (another device or state, a colour that is not
// opaque) isActive() or add() answer false and the caller paints the dot
// itself, after flush() so that the order of the dots stays.
class RDotLayer
{
public:
    // paintShape paints one dot centred on the pixel (x, y) with the pen
    // and brush the layer sets: a solid brush of the dot's colour and a
    // one-pixel pen of the same colour, as the windows fill their dots. It
    // must stay within reach pixels of its centre; the layer calls it once
    // on its scratch image, and for each dot when it cannot paint them as
    // an image.
    using ShapePainter = std::function<void(QPainter *, int, int)>;
    RDotLayer(QPainter *painter, int reach, ShapePainter paintShape);
    ~RDotLayer();
    RDotLayer(const RDotLayer &) = delete;
    RDotLayer &operator=(const RDotLayer &) = delete;

    bool isActive() const { return m_active; }
    // False (nothing kept) when the layer is not active or the colour is
    // not opaque.
    bool add(int x, int y, QRgb color);
    // Draws the dots kept so far and forgets them.
    void flush();

private:
    struct Run
    {
        int dy, x0, x1; // offsets from the dot's centre, x1 included
    };
    struct Dot
    {
        int x, y;
        QRgb color;
    };

    static bool takesDevice(QPainter *painter);
    bool makeStamp();
    bool paintBand(int left, int top, int right, int bottom);
    void paintDotByDot();

    QPainter *m_painter = nullptr;
    ShapePainter m_paintShape;
    bool m_active = false;
    QVector<Run> m_runs;
    int m_reach = 0; // how far the shape reaches from its centre
    int m_boundsLeft = 0, m_boundsTop = 0, m_boundsRight = -1, m_boundsBottom = -1;
    std::vector<Dot> m_dots;
};

#endif
