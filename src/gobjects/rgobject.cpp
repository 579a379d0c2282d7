// Stand-in until the graphics-object base lands.
#include "rgobject.h"

RGObject::RGObject(RWindow *w, int t, bool order, bool c, bool m)
    : window(w), type(t), iOrder(order), clip(c), movable(m)
{
}

RGObject::~RGObject() = default;
void RGObject::wrapToDomain(const RGeographicMap *, int) {}
bool RGObject::moveToWindow(RWindow *) { return false; }
void RGObject::resetSavedArea()
{
    savedOutlines.clear();
    savedPieces.clear();
    restored = false;
    boundingRect = QRect();
}
int RGObject::exportToOgr(const QString &, RGObjectExport *) { return 6; }
