// The one routine through which every window text reaches the screen and
// PostScript, and the small vertical stamp beside a window.
#include "rwindow.h"

#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rdrawingstyles.h"
#include "rpostscriptwriter.h"
#include "rtextbox.h"
#include "rtextfont.h"

#include <QLocale>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

// Stamp text height per point of size, in cm: the distance that keeps the
// vertical stamp clear of the axis rectangle.
constexpr double StampHeightPerPoint = 0.295 / RPostScriptWriter::PointsPerCm;

} // namespace

// Serves two independent outputs: the painter branch and the PostScript branch each run only when
// their pointer is given. Coordinates are axis units and angle is in degrees counter-clockwise. A
// fill needs fillColor above -1; a frame needs a width of at least 0 and a colour inside the
// palette.
void RWindow::drawText(QPainter *painter, RPostScriptWriter *writer, const QString &text, double x,
                       double y, double angle, double size, RTextAlignment alignment,
                       double textColor, double fillColor, double frameColor, int frameWidth,
                       int frameStyle, RTextBox *box)
{
    if (text.isEmpty())
        return;
    // A size of 0 or less selects the window font unscaled; a size of 12 with a scale factor of
    // 0.5 gives 6 points.
    const double points = size > 0 ? size * fontScaleFactor() : fontSize();
    const bool filled = fillColor > -1;
    const bool framed = frameWidth >= 0 && frameColor > -1 && frameColor < palette.colorCount();

    if (painter) {
        RTextBox ownBox;
        RTextBox *layout = box ? box : &ownBox;
        const RTextFont &font = RTextFont::instance();
        // The box scale applies to the painter only; PostScript gets the plain points.
        const double drawingSize = points * boxScaleFactor();
        alignment.setBoxFractions(layout);
        painter->setBackgroundMode(Qt::TransparentMode);
        // This first pass, with false, comes before the transform and the fill because the fill,
        // frame and dirty rectangle below use layout->outline.
        font.drawRichText(painter, text, drawingSize, layout, false);

        // Translating before rotating turns the text about its anchor point. Qt's pixel y axis
        // points down, so the angle is negated to turn counter-clockwise.
        QTransform matrix;
        matrix.translate(toPixelX(x), toPixelY(y));
        matrix.rotate(-angle);
        painter->setTransform(matrix);

        // The background has to go down before the ink pass, or it would cover the text.
        if (filled) {
            painter->setBrush(QBrush(palette.colorAt(fillColor), Qt::SolidPattern));
            painter->setPen(Qt::NoPen);
            painter->drawPolygon(layout->outline);
        }
        const QColor ink = palette.colorAt(textColor);
        painter->setBrush(QBrush(ink, Qt::SolidPattern));
        painter->setPen(ink);
        font.drawRichText(painter, text, drawingSize, layout, true);

        if (framed) {
            const RLineStyleEntry *style = RDrawingStyles::lineStyle(frameStyle);
            QPen pen(palette.colorAt(frameColor));
            pen.setWidth(penWidthPixels(frameWidth));
            pen.setStyle(style ? style->penStyle : Qt::SolidLine);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // A level frame drawn with antialiasing smears over two pixel rows.
            RAntialiasingGuard crisp;
            if (std::fabs(angle) < 1)
                crisp.arm(painter, false);
            painter->drawPolyline(layout->outline);
        }

        // The outline is mapped to pixels while the matrix is still at hand. The margin is 1 mm,
        // cut to whole pixels: 4 at 40 pixels per cm.
        addDirtyRect(matrix.map(layout->outline).boundingRect(), int(0.1 * xPixelsPerCm), true);
        painter->resetTransform();
    }

    if (writer) {
        writer->printf("/lorg %d def %6.1f SetMyFont\n", alignment.code(), points);
        if (filled) {
            writer->setColor(palette.colorAt(fillColor));
            writer->writeLine(QStringLiteral("/fill? true def currentrgbcolor setTextFillColor"));
        } else {
            // PostScript definitions persist, so the flag is written even when false; otherwise an
            // earlier text's fill would carry over.
            writer->writeLine(QStringLiteral("/fill? false def"));
        }
        if (framed) {
            writer->setColor(palette.colorAt(frameColor));
            writer->writeLine(
                QStringLiteral("/stroke? true def currentrgbcolor setTextFrameColor"));
            writePsLineWidth(writer, frameWidth);
        } else {
            writer->writeLine(QStringLiteral("/stroke? false def"));
        }
        // The text colour is set last because the fill and frame steps above change the current
        // colour.
        writer->setColor(palette.colorAt(textColor));
        QString escaped = text;
        RPostScriptWriter::escapeSpecialCharacters(escaped);
        writer->write(QStringLiteral("(%1)\n%2 %3 %4 rotatedText\n")
                          .arg(escaped, QString::number(angle, 'g',
                                                        QLocale::FloatingPointShortest))
                          .arg(toPsX(x))
                          .arg(toPsY(y)));
    }
}

void RWindow::drawWindowStamp(QPainter *painter, RPostScriptWriter *writer, const QString &text,
                              double size, double color)
{
    if (size < 0)
        size = 0.6 * fontSize();
    // Converts points to cm and then to axis units, so the gap stays the same on paper whatever
    // the axis range.
    const double d = size * StampHeightPerPoint * xUnitsPerCm;
    const bool left = ticMode[1] == 2;
    const double x = left ? rangeX0 - d : rangeX1 + d;
    const double y = rangeY0;

    // The stamp lies beyond rangeX0 or rangeX1, where clipping to the axes would cut it off.
    RClipGuard guard(this, painter, false);
    if (painter)
        drawText(painter, nullptr, text, x, y, 90, size, RTextAlignment(left ? 6 : 5), color, -1,
                 -1, -1, 0, nullptr);
    // The PostScript stamp is written here directly, which is why drawText above gets a null
    // writer.
    if (writer) {
        writer->beginGroup("WindowStamp", false);
        writer->writeLine(QStringLiteral("/fill? false def /stroke? false def /lorg 5 def"));
        writer->setColor(palette.colorAt(color));
        writer->printf("%g dfltFont getfont\n", size);
        writer->write(
            QStringLiteral("(%1) 90 %2 %3 rotatedText\n")
                .arg(RPostScriptWriter::escapeStringDelimiters(text))
                .arg(toPsX(x))
                .arg(0));
        // The font and /lorg set for the stamp would outlive it, so fixed values are put back for
        // later output.
        writer->writeLine(QStringLiteral("/lorg 0 def 12 SetMyFont"));
        writePsLineWidth(writer, 0);
        writer->endGroup("WindowStamp", false);
    }
}
