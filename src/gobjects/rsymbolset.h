#ifndef RSYMBOLSET_H
#define RSYMBOLSET_H

#include "rgobject.h"

#include <QString>

// A named set of symbols that a window draws and may list in its legend.
// Only what the windows and the legend use of it is here so far: the name
// and whether the legend lists it.
class RSymbolSet : public RGObject
{
public:
    RSymbolSet(RWindow *window, const QString &name, bool addToLegends, bool iOrder, bool clip,
               bool movable);
    ~RSymbolSet() override;

    void drawPreview(QPixmap *scratch, RWindow *w) override;
    RGObject *clone(RWindow *w) const override;
    RGObject *cloneForWindow(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    void writeText(FILE *f, RWindow *refWindow) override;
    bool moveBy(int dx, int dy, RWindow *w) override;

    QString name;
    bool addToLegends = false;
};

#endif
