#include "rviewdoc.h"

#include "rcolorpalette.h"
#include "rprojector.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "scales.h"
#include "xmlhelpers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const char *const DefaultPaletteAlias = "DEFAULT";

QString realText(double value, int digits)
{
    return QString::number(value, 'g', digits);
}

int rangeDigits(double a, double b)
{
    return std::max(6, digitsForRange(a, b));
}

QString paletteFilePath(const RViewHost *host, const QString &name)
{
    QString file = name;
    if (!file.isEmpty() && !file.contains(QLatin1String(".pal"), Qt::CaseInsensitive))
        file += QLatin1String(".pal");
    const QString folder = host ? host->userFolder() : QString();
    return QDir::toNativeSeparators(folder + QLatin1String("palettes/") + file);
}

} // namespace

// XML comments may hold no "--" and may not end in "-".
void RViewDoc::escapeCommentText(QString &text)
{
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('-') && text.at(i - 1) == QLatin1Char('-'))
            text[i - 1] = QLatin1Char('2');
    }
    if (text.endsWith(QLatin1Char('-')))
        text += QLatin1Char(' ');
}

void RViewDoc::writeWindow(RView *view, RWindow *window, QDomDocument &doc, QDomElement &parent)
{
    (void)view;
    double x0, x1, y0, y1;
    window->getAxisRange(&x0, &x1, &y0, &y1);
    const RColorPalette &palette = window->palette;
    const int px = rangeDigits(x0, x1);
    const int py = rangeDigits(y0, y1);
    const int pz = rangeDigits(palette.rangeMin(), palette.rangeMax());

    QDomElement e = doc.createElement(QStringLiteral("Window"));
    if (window->fixedFontSize() != -1.0)
        e.setAttribute(QStringLiteral("font_size"), realText(window->fixedFontSize(), 6));
    if (window->fontScaleFactor() != 1.0)
        e.setAttribute(QStringLiteral("font_size_factor"), realText(window->fontScaleFactor(), 6));

    int mode[3];
    double spacing[3], longSpacing[3];
    for (int axis = 0; axis < 3; ++axis)
        window->getTicSettings(axis, &mode[axis], &spacing[axis], &longSpacing[axis]);
    const int digits[3] = {px, py, pz};
    const char *const ticNames[3] = {"x_tic", "y_tic", "cb_tic"};
    const char *const longNames[3] = {"x_tic_long", "y_tic_long", "cb_tic_long"};
    QDomElement axisElement = doc.createElement(QStringLiteral("Axis"));
    for (int axis = 0; axis < 3; ++axis) {
        if (spacing[axis] != 1e10)
            axisElement.setAttribute(QLatin1String(ticNames[axis]),
                                     realText(spacing[axis], digits[axis]));
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (longSpacing[axis] != 1e10)
            axisElement.setAttribute(QLatin1String(longNames[axis]),
                                     realText(longSpacing[axis], digits[axis]));
    }
    if (mode[0] != 1)
        axisElement.setAttribute(QStringLiteral("x_align"), mode[0]);
    if (mode[1] != 1)
        axisElement.setAttribute(QStringLiteral("y_align"), mode[1]);
    const bool mapParent = parent.tagName().toLower() == QLatin1String("mapwindow");
    if (mode[2] != (mapParent ? 0 : 1))
        axisElement.setAttribute(QStringLiteral("cb_align"), mode[2]);
    if (axisElement.attributes().count() > 0)
        e.appendChild(axisElement);

    double width, x, height, y;
    window->getNominalPlacement(&width, &x, &height, &y);
    QDomElement geometry = doc.createElement(QStringLiteral("Geometry"));
    geometry.setAttribute(QStringLiteral("x_length_bb"), realText(width, 6));
    geometry.setAttribute(QStringLiteral("x_offset_bb"), realText(x, 6));
    geometry.setAttribute(QStringLiteral("y_length_bb"), realText(height, 6));
    geometry.setAttribute(QStringLiteral("y_offset_bb"), realText(y, 6));
    geometry.setAttribute(QStringLiteral("x_left"), realText(x0, px));
    geometry.setAttribute(QStringLiteral("x_right"), realText(x1, px));
    geometry.setAttribute(QStringLiteral("y_bottom"), realText(y0, py));
    geometry.setAttribute(QStringLiteral("y_top"), realText(y1, py));
    const int xType = window->projector ? window->projector->axisType(0) : 0;
    const int yType = window->projector ? window->projector->axisType(1) : 0;
    if (xType != 0)
        geometry.setAttribute(QStringLiteral("x_projection"), xType);
    if (yType != 0)
        geometry.setAttribute(QStringLiteral("y_projection"), yType);
    e.appendChild(geometry);

    QDomElement scale = doc.createElement(QStringLiteral("ColorScale"));
    const QString name = QFileInfo(palette.name()).baseName();
    if (name != RColorPalette::DefaultName && name != QLatin1String(DefaultPaletteAlias))
        scale.setAttribute(QStringLiteral("palette_file_name"), name);
    if (palette.rangeMin() != -1e10)
        scale.setAttribute(QStringLiteral("z_range_start"), realText(palette.rangeMin(), pz));
    if (palette.rangeMax() != 1e10)
        scale.setAttribute(QStringLiteral("z_range_end"), realText(palette.rangeMax(), pz));
    if (palette.autoAdjustNonLinearity())
        scale.setAttribute(QStringLiteral("auto_adjust_non_linearity"), QStringLiteral("T"));
    if (palette.nonLinearityStart() != RColorPalette::DefaultStretchStart)
        scale.setAttribute(QStringLiteral("non_linearity_start"),
                           realText(palette.nonLinearityStart(), 6));
    if (palette.nonLinearityEnd() != RColorPalette::DefaultStretchEnd)
        scale.setAttribute(QStringLiteral("non_linearity_end"),
                           realText(palette.nonLinearityEnd(), 6));
    if (scale.attributes().count() > 0)
        e.appendChild(scale);

    parent.appendChild(e);
}

void RViewDoc::readWindowGeometry(const QDomElement &windowElement, RViewHost *host,
                                  double *fontSize, double *fontFactor, double *width,
                                  double *x, double *height, double *y, double *xMin,
                                  double *xMax, double *yMin, double *yMax, int *xType,
                                  int *yType, RColorPalette *palette)
{
    *fontSize = doubleAttribute(windowElement, QStringLiteral("font_size"), -1.0);
    *fontFactor = doubleAttribute(windowElement, QStringLiteral("font_size_factor"), 1.0);

    const QDomElement g = windowElement.firstChildElement(QStringLiteral("Geometry"));
    *width = doubleAttribute(g, QStringLiteral("x_length_bb"), *width);
    *x = doubleAttribute(g, QStringLiteral("x_offset_bb"), *x);
    *height = doubleAttribute(g, QStringLiteral("y_length_bb"), *height);
    *y = doubleAttribute(g, QStringLiteral("y_offset_bb"), *y);
    *xMin = doubleAttribute(g, QStringLiteral("x_left"), -1e10);
    *xMax = doubleAttribute(g, QStringLiteral("x_right"), 1e10);
    *yMin = doubleAttribute(g, QStringLiteral("y_bottom"), -1e10);
    *yMax = doubleAttribute(g, QStringLiteral("y_top"), 1e10);
    *xType = intAttribute(g, QStringLiteral("x_projection"), 0);
    *yType = intAttribute(g, QStringLiteral("y_projection"), 0);

    const QDomElement c = windowElement.firstChildElement(QStringLiteral("ColorScale"));
    QString name = stringAttribute(c, QStringLiteral("palette_file_name"),
                                   RColorPalette::DefaultName);
    if (name == QLatin1String(DefaultPaletteAlias))
        name = RColorPalette::DefaultName;
    const double start = doubleAttribute(c, QStringLiteral("z_range_start"), -1e10);
    const double end = doubleAttribute(c, QStringLiteral("z_range_end"), 1e10);
    const bool autoAdjust = boolAttribute(c, QStringLiteral("auto_adjust_non_linearity"), false);
    double stretchStart = RColorPalette::DefaultStretchStart;
    double stretchEnd = RColorPalette::DefaultStretchEnd;
    if (!autoAdjust) {
        stretchStart = doubleAttribute(c, QStringLiteral("non_linearity_start"), stretchStart);
        stretchEnd = doubleAttribute(c, QStringLiteral("non_linearity_end"), stretchEnd);
    }
    *palette = RColorPalette(start, end, stretchStart, stretchEnd, paletteFilePath(host, name));
    palette->setAutoAdjustNonLinearity(autoAdjust);
}

void RViewDoc::readWindowAxes(RWindow *window, const QDomElement &windowElement)
{
    const QDomElement a = windowElement.firstChildElement(QStringLiteral("Axis"));
    if (a.isNull())
        return;
    const bool mapParent =
        windowElement.parentNode().toElement().tagName().toLower() == QLatin1String("mapwindow");
    window->setTicSettings(0, intAttribute(a, QStringLiteral("x_align"), 1),
                           doubleAttribute(a, QStringLiteral("x_tic"), 1e10),
                           doubleAttribute(a, QStringLiteral("x_tic_long"), 1e10));
    window->setTicSettings(1, intAttribute(a, QStringLiteral("y_align"), 1),
                           doubleAttribute(a, QStringLiteral("y_tic"), 1e10),
                           doubleAttribute(a, QStringLiteral("y_tic_long"), 1e10));
    window->setTicSettings(2, intAttribute(a, QStringLiteral("cb_align"), mapParent ? 0 : 1),
                           doubleAttribute(a, QStringLiteral("cb_tic"), 1e10),
                           doubleAttribute(a, QStringLiteral("cb_tic_long"), 1e10));
}
