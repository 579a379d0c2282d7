#ifndef RGAZETTEERHOST_H
#define RGAZETTEERHOST_H

class QPainter;
class QPixmap;
class RWindow;

// What a gazetteer needs of the map window it is attached to: the window it
// draws in (map, range, transform, colours, fonts) and the repaints that
// take its markers off the canvas again. The map window implements it.
class RGazetteerHost
{
public:
    virtual ~RGazetteerHost() = default;

    // The window whose geographic map and device transform the markers
    // follow; none while the map window has no window part.
    virtual RWindow *gazetteerWindow() = 0;
    // Repaints the map's overlays (graphics objects, section, picked
    // stations) from their saved images, without drawing the map anew.
    virtual void refreshOverlays(QPainter *painter, QPixmap *preview) = 0;
    // Paints the map window's own saved image back, which erases whatever
    // was drawn over it.
    virtual void restoreMapBackground(QPainter *painter) = 0;
};

#endif
