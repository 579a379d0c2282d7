#ifndef RLEGEND_H
#define RLEGEND_H

#include "rbox.h"

#include <QList>

class RSymbolSet;

// The legend box: the window's symbol sets that are marked for the legend,
// each with a sample of its symbol and line and its name.
class RLegend : public RBox
{
public:
    RLegend(RWindow *window, double x, double y, double fontSize, int textColor,
            int bckgrdColor, int frameColor, int frameWidth, bool iOrder, bool clip,
            bool movable);
    ~RLegend() override;

    void drawPreview(QPixmap *scratch, RWindow *w) override;
    RGObject *clone(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    bool moveBy(int dx, int dy, RWindow *w) override;
    void layoutBox(QPainter *p) override;

    void getStyle(double *fontSize, int *textColor, int *bckgrdColor, int *frameColor,
                  int *frameWidth) const;
    void setStyle(double fontSize, int textColor, int bckgrdColor, int frameColor,
                  int frameWidth);
    void copyStyleTo(RLegend *other) const;
    bool removeEntry(RSymbolSet *set);

    int textColor = 0;
    double fontSize = 10;
    double symbolX = 0, textX = 0, columnWidth = 0, rowHeight = 0;
    QList<RSymbolSet *> entries; // not owned
};

#endif
