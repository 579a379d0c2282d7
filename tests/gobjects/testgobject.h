#ifndef TESTGOBJECT_H
#define TESTGOBJECT_H

// A graphics object for tests: a filled device rectangle anchored at a data
// point of its window, so that previews, saved pieces, picks and moves can
// be checked pixel by pixel.
#include "rgobject.h"
#include "rwindow.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

class TestGObject : public RGObject
{
public:
    // A rectangle of w x h pixels whose top-left corner is the pixel of the
    // data point (x, y).
    TestGObject(RWindow *window, double x, double y, int w, int h, bool layer1 = false,
                bool clipped = false, bool isMovable = true, int typeCode = Annotation)
        : RGObject(window, typeCode, layer1, clipped, isMovable), x(x), y(y), width(w),
          height(h)
    {
    }

    QRect deviceRect() const
    {
        double u = x, v = y;
        if (window->projector)
            window->projector->project(u, v);
        return QRect(window->toPixelX(u), window->toPixelY(v), width, height);
    }

    void drawPreview(QPixmap *scratch, RWindow *w) override
    {
        QPainter *p = beginPreview(scratch);
        draw(p, nullptr, w);
        delete p;
        saveRectArea(scratch, deviceRect(), 2, true, false);
    }
    RGObject *clone(RWindow *w) const override
    {
        auto *c = new TestGObject(*this);
        c->window = w ? w : window;
        return c;
    }
    RGObject *cloneForWindow(RWindow *) const override { return nullptr; }
    void draw(QPainter *p, RPostScriptWriter *, RWindow *) override
    {
        ++drawCount;
        if (drawLog)
            drawLog->append(this);
        const QRect r = deviceRect();
        if (p)
            p->fillRect(r, color);
        updateBoundingRect(r, 0, false);
    }
    void writeText(FILE *, RWindow *) override {}
    bool moveBy(int dx, int dy, RWindow *) override { return moveAnchorBy(dx, dy, &x, &y); }

    double x, y;
    int width, height;
    QColor color = Qt::red;
    int drawCount = 0;
    QList<const RGObject *> *drawLog = nullptr;
};

#endif
