#ifndef PWCLIENTAREA_H
#define PWCLIENTAREA_H

// The client window of a library host: a scroll area over the memory
// bitmap that keeps the library's client size and scroll globals in step
// with its viewport and scroll bars. Hosts paint and take the mouse in
// their own subclasses.

#include "plotwerk.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <algorithm>

class PWClientArea : public QAbstractScrollArea
{
public:
    explicit PWClientArea(QWidget *parent) : QAbstractScrollArea(parent) {}

    // The client size, the scroll ranges for the bitmap and the positions.
    void updateScrollState()
    {
        cxClient = viewport()->width();
        cyClient = viewport()->height();
        iHscrollMax = std::max(0, Vbmp_size_cx - cxClient);
        iVscrollMax = std::max(0, Vbmp_size_cy - cyClient);
        horizontalScrollBar()->setRange(0, iHscrollMax);
        verticalScrollBar()->setRange(0, iVscrollMax);
        horizontalScrollBar()->setPageStep(cxClient);
        verticalScrollBar()->setPageStep(cyClient);
        iHscrollPage = cxClient;
        iVscrollPage = cyClient;
        iHscrollLim = iHscrollMax;
        iVscrollLim = iVscrollMax;
        takeScrollPositions();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        updateScrollState();
    }

    void scrollContentsBy(int, int) override
    {
        takeScrollPositions();
        viewport()->update();
    }

private:
    void takeScrollPositions()
    {
        iHscrPos = iHscrollPos = horizontalScrollBar()->value();
        iVscrPos = iVscrollPos = verticalScrollBar()->value();
    }
};

#endif
