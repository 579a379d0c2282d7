#include "rwindow.h"

#include "plothelpers.h"
#include "rgobject.h"

struct RWindowStateSaver::ObjectState
{
    RGObject *object;
    quint64 serial;
    bool restored;
    QRect boundingRect;
    QList<QPolygon> savedOutlines;
    QList<RPixmapSnapshot> savedPieces;
};

RWindowStateSaver::RWindowStateSaver(RWindow *window, int width, int height, double boxScale,
                                     bool fixedLayout)
    : m_window(window), m_width(window->deviceWidth), m_height(window->deviceHeight),
      m_fixedLayout(window->fixedLayout), m_boxScale(window->boxScaleFactor()),
      m_dirtyRect(window->dirtyRect), m_colorBarArea(window->colorBarArea), m_objects(new QList<ObjectState>)
{
    for (RGObject *o : window->gobjects)
        m_objects->append({o, o->serial(), o->restored, o->boundingRect, o->savedOutlines, o->savedPieces});
    // A window without a device was laid out on the stand-in size.
    const int oldWidth = m_width > 0 ? m_width : window->layoutWidth;
    window->setDeviceSize(width, height, fixedLayout);
    if (boxScale == -1) {
        boxScale = deviceFontScale(double(width) / oldWidth) * m_boxScale;
    }
    window->setBoxScaleFactor(boxScale);
}

RWindowStateSaver::~RWindowStateSaver()
{
    m_window->setDeviceSize(m_width, m_height, m_fixedLayout);
    m_window->setBoxScaleFactor(m_boxScale);
    m_window->addDirtyRect(m_dirtyRect, 0, false);
    // The colour bar of a drawing on the other device is not the screen's.
    m_window->colorBarArea = m_colorBarArea;
    // Objects deleted while the other device was in use have no state left
    // to restore. One made meanwhile can sit at a deleted one's address (the
    // automatic titles are made anew by every drawing): it has its own serial
    // number and keeps what it has, instead of taking another's saved pieces.
    for (const ObjectState &s : *m_objects) {
        if (!m_window->gobjects.contains(s.object) || s.object->serial() != s.serial)
            continue;
        s.object->restored = s.restored;
        s.object->boundingRect = s.boundingRect;
        s.object->savedOutlines = s.savedOutlines;
        s.object->savedPieces = s.savedPieces;
    }
    delete m_objects;
}
