#ifndef RVIEWSURFACE_H
#define RVIEWSURFACE_H

#include "rview.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

// The view's own back buffer, painter and preview pixmap while there is no
// canvas widget.
struct RView::Surface
{
    Surface(int width, int height)
        : buffer(std::max(width, 1), std::max(height, 1)),
          preview(std::max(width, 1), std::max(height, 1))
    {
        buffer.fill(Qt::white);
        preview.fill(Qt::transparent);
        painter.begin(&buffer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setClipping(false);
    }
    ~Surface() { painter.end(); }
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    QPixmap buffer;
    QPixmap preview;
    QPainter painter;
};

#endif
