#include "rannotation.h"

#include "rtextbox.h"
#include "rwindow.h"

#include <QPainter>
#include <QTransform>

RAnnotation::RAnnotation(RWindow *window, const QString &text, double x, double y, double angle,
                         double pointSize, bool iOrder, bool clip, bool movable)
    : RGObject(window, Annotation, iOrder, clip, movable), text(text), x(x), y(y), angle(angle),
      pointSize(pointSize)
{
}

RAnnotation::~RAnnotation() = default;

void RAnnotation::drawPreview(QPixmap *, RWindow *) {}

RGObject *RAnnotation::clone(RWindow *w) const
{
    auto *c = new RAnnotation(*this);
    c->window = w ? w : window;
    return c;
}

RGObject *RAnnotation::cloneForWindow(RWindow *w) const
{
    auto *c = static_cast<RAnnotation *>(clone(w));
    c->movable = true;
    c->isAutomatic = false;
    if (c->window) {
        c->x += 0.5 * c->window->xUnitsPerCm;
        c->y -= 0.5 * c->window->yUnitsPerCm;
    }
    return c;
}

void RAnnotation::draw(QPainter *p, RPostScriptWriter *ps, RWindow *)
{
    if (!window)
        return;
    // PostScript coordinates are those of the window that last wrote its
    // user system; the text is placed in its own window's.
    if (ps)
        window->writePsUserSystem(ps, true);
    RTextBox box;
    window->drawText(p, ps, text, x, y, angle, pointSize, alignment, textColor, bckgrdColor,
                     frameColor, frameWidth, 0, &box);
    if (p) {
        QTransform matrix;
        matrix.translate(window->toPixelX(x), window->toPixelY(y));
        matrix.rotate(-angle);
        setBoundingRect(matrix.map(box.outline), 1.0, false);
    }
}

void RAnnotation::writeText(FILE *, RWindow *) {}

bool RAnnotation::moveBy(int dx, int dy, RWindow *)
{
    return moveAnchorBy(dx, dy, &x, &y);
}
