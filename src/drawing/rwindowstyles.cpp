/*
 * Turns palette colour, line width and line style indices into pens and brushes for a painter and
 * into PostScript commands, and writes the start of a PostScript drawing. Both sides read the same
 * RDrawingStyles tables, each with its own fallback for an index outside them. setLineAttributes
 * and setFillColor serve painter and writer in one call; either may be null, and only the writer
 * can produce an error status. They change drawing state without drawing, so they have to come
 * before the shapes they apply to.
 */
#include "rwindow.h"

#include "rdrawingstyles.h"
#include "rpostscriptwriter.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

Qt::PenStyle stylesPenStyleOf(int styleIndex)
{
    const RLineStyleEntry *e = RDrawingStyles::lineStyle(styleIndex);
    return e ? e->penStyle : Qt::SolidLine;
}

// Millimetres to centimetres to pixels, truncated, at least 1: 0.7 mm at 50 pixels per cm gives 3,
// 0.1 mm gives 1. The sign of the width is ignored.
int pixelWidth(double widthMm, double pixelsPerCm)
{
    return int(std::max(1.0, std::fabs(widthMm) * 0.1 * pixelsPerCm));
}

// Both arguments are evaluated before the comparison, so the second write still happens when the
// first one failed; only the status reported is the earlier one.
HUX::Status firstError(HUX::Status a, HUX::Status b) { return a != HUX::NoErr ? a : b; }

} // namespace

QString RWindow::lineStyleName(int index)
{
    const RLineStyleEntry *e = RDrawingStyles::lineStyle(index);
    return e ? QString::fromLatin1(e->name) : QString();
}

QString RWindow::lineWidthName(int index)
{
    const RLineWidthEntry *e = RDrawingStyles::lineWidth(index);
    return e ? QString::fromLatin1(e->name) : QString();
}

int RWindow::penWidthPixels(int widthIndex) const
{
    const RLineWidthEntry *e = RDrawingStyles::lineWidth(widthIndex);
    return e ? pixelWidth(e->widthMm, xPixelsPerCm) : 1;
}

HUX::Status RWindow::setLineAttributes(QPainter *painter, RPostScriptWriter *writer,
                                       double color, int widthIndex, int styleIndex)
{
    const QColor c = palette.colorAt(color);
    if (painter) {
        QPen pen(c);
        pen.setWidth(penWidthPixels(widthIndex));
        pen.setStyle(stylesPenStyleOf(styleIndex));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
    }
    if (!writer)
        return HUX::NoErr;
    HUX::Status s = writer->setColor(c);
    s = firstError(s, writePsLineStyle(writer, styleIndex));
    return firstError(s, writePsLineWidth(writer, widthIndex));
}

HUX::Status RWindow::setFillColor(QPainter *painter, RPostScriptWriter *writer, double color,
                                  bool noPen)
{
    const QColor c = palette.colorAt(color);
    if (painter) {
        painter->setBrush(QBrush(c, Qt::SolidPattern));
        if (noPen)
            painter->setPen(Qt::NoPen);
    }
    if (!writer)
        return HUX::NoErr;
    const HUX::Status s = writer->setColor(c);
    return firstError(s, writePsLineWidth(writer, 0));
}

void RWindow::setBrushAndPen(QPainter *painter, const RColorPalette *pal, double fill,
                             double line, double widthMm, int styleIndex)
{
    if (!painter)
        return;
    if (!pal)
        pal = &palette;
    const bool hasFill = fill > -1;
    if (hasFill)
        painter->setBrush(QBrush(pal->colorAt(fill), Qt::SolidPattern));
    else
        painter->setBrush(Qt::NoBrush);
    // With fill 5 and line -1 both brush and pen get colour 5; with both at -1 there is neither,
    // and shapes leave no mark. A width of 0 or less switches the line off whatever its colour.
    if (widthMm > 0 && line > -1) {
        QPen pen(pal->colorAt(line));
        pen.setWidth(pixelWidth(widthMm, xPixelsPerCm));
        pen.setStyle(stylesPenStyleOf(styleIndex));
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::BevelJoin);
        painter->setPen(pen);
    } else if (hasFill) {
        // An outline of the fill colour closes the gap a pen-less fill
        // leaves at its edge.
        painter->setPen(QPen(pal->colorAt(fill)));
    } else {
        painter->setPen(Qt::NoPen);
    }
}

void RWindow::setBrushAndPenByIndex(QPainter *painter, const RColorPalette *pal, double fill,
                                    double line, int widthIndex, int styleIndex)
{
    const RLineWidthEntry *e = RDrawingStyles::lineWidth(widthIndex);
    // An unknown width index passes -1 and so drops the line, whereas penWidthPixels answers 1
    // pixel for it.
    setBrushAndPen(painter, pal, fill, line, e ? e->widthMm : -1, styleIndex);
}

HUX::Status RWindow::writePsLineStyle(RPostScriptWriter *writer, int styleIndex)
{
    if (!writer)
        return HUX::FileErr;
    // Outside the table the line is drawn solid, as on the screen.
    const RLineStyleEntry *e = RDrawingStyles::lineStyle(styleIndex);
    // The result is used without another test, so the table must have an entry 0.
    if (!e)
        e = RDrawingStyles::lineStyle(0);
    return writer->writeLine(QString::fromLatin1(e->psName));
}

HUX::Status RWindow::writePsLineWidth(RPostScriptWriter *writer, int widthIndex)
{
    if (!writer)
        return HUX::FileErr;
    // In PostScript a width of 0 is the thinnest line the device can draw, not an invisible one.
    if (widthIndex < 0)
        return writer->writeLine(QStringLiteral("0 setlinewidth"));
    // Beyond the table the screen draws one pixel: the thinnest line.
    const RLineWidthEntry *e = RDrawingStyles::lineWidth(widthIndex);
    if (!e)
        e = RDrawingStyles::lineWidth(0);
    return writer->writeLine(QString::fromLatin1(e->psName));
}

HUX::Status RWindow::writePsUserSystem(RPostScriptWriter *writer, bool hundredths)
{
    if (!writer)
        return HUX::FileErr;
    if (!hundredths)
        return writer->setUserSystem(rangeX0, rangeX1, placeWidth, placeX, rangeY0, rangeY1,
                                     placeHeight, placeY);
    // Shifts the range to start at 0 and cuts it to whole PostScript units: 2 to 12 at 150 units
    // each becomes 0 to 1500.
    const double xExtent = double(int((rangeX1 - rangeX0) * xPsUnitsPerUnit));
    const double yExtent = double(int((rangeY1 - rangeY0) * yPsUnitsPerUnit));
    return writer->setUserSystem(0, xExtent, placeWidth, placeX, 0, yExtent, placeHeight,
                                 placeY);
}

HUX::Status RWindow::beginPostScript(RPostScriptWriter *writer)
{
    if (!writer)
        return HUX::FileErr;
    // A failed first write ends the start at once. After it, coordinate system and palette table
    // are both attempted, and the error of the coordinate system wins if both fail.
    const HUX::Status s = writer->write("/usrclip? false def /frame? false def 0 setgray\n");
    if (s != HUX::NoErr)
        return s;
    const HUX::Status user = writePsUserSystem(writer, true);
    const HUX::Status table = palette.writePostScript(*writer);
    return firstError(user, table);
}
