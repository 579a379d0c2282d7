// The "DataWindow" element: for now the window's scope, its axis variables
// and its "Window" child; the full set of data-window settings follows.

#include "rviewdoc.h"

#include "missingvalues.h"
#include "rcolorpalette.h"
#include "rdatawindow.h"
#include "rvarspec.h"
#include "rview.h"
#include "xmlhelpers.h"

namespace {

const char *const AxisTags[3] = {"xAxis", "yAxis", "zAxis"};

} // namespace

QDomElement RViewDoc::writeDataWindow(QDomDocument &doc, RView *view, RDataWindow *window)
{
    QDomElement e = doc.createElement(QStringLiteral("DataWindow"));
    QDomElement modes = doc.createElement(QStringLiteral("Modes"));
    modes.setAttribute(QStringLiteral("window_mode"), int(window->windowScope));
    e.appendChild(modes);
    QDomElement axes = doc.createElement(QStringLiteral("AxisVariables"));
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == 2 && !window->hasAxisVar(2))
            continue;
        const RVarSpec spec = window->axisVarSpec(axis);
        QDomElement a = doc.createElement(QLatin1String(AxisTags[axis]));
        a.setAttribute(QStringLiteral("var_id"), spec.id);
        a.setAttribute(QStringLiteral("var_list"), spec.kind);
        a.setAttribute(QStringLiteral("is_reversed"),
                       window->isAxisReversed(axis) ? QStringLiteral("T") : QStringLiteral("F"));
        axes.appendChild(a);
    }
    e.appendChild(axes);
    writeWindow(view, window, doc, e);
    return e;
}

RDataWindow *RViewDoc::readDataWindow(RView *view, const QDomElement &element)
{
    if (element.isNull())
        return nullptr;
    const QDomElement axes = element.firstChildElement(QStringLiteral("AxisVariables"));
    RVarSpec spec[3];
    bool reversed[3] = {false, false, false};
    for (int axis = 0; axis < 3; ++axis) {
        const QDomElement a = axes.firstChildElement(QLatin1String(AxisTags[axis]));
        const int defaultId = axis == 2 ? HUX::MissingInt : 0;
        spec[axis] = RVarSpec(intAttribute(a, QStringLiteral("var_id"), defaultId),
                              intAttribute(a, QStringLiteral("var_list"), RVarSpec::VariableKind));
        reversed[axis] = boolAttribute(a, QStringLiteral("is_reversed"), false);
    }
    if (spec[0].id == HUX::MissingInt || spec[1].id == HUX::MissingInt)
        return nullptr;
    int scope = intAttribute(element.firstChildElement(QStringLiteral("Modes")),
                             QStringLiteral("window_mode"), RDataWindow::STATION);
    if (scope < RDataWindow::STATION || scope > RDataWindow::SURFACE)
        scope = RDataWindow::STATION;

    const QDomElement windowElement = element.firstChildElement(QStringLiteral("Window"));
    double fontSize, fontFactor;
    double width = 1.0, x = 0.0, height = 1.0, y = 0.0;
    double xMin, xMax, yMin, yMax;
    int xType, yType;
    RColorPalette palette;
    readWindowGeometry(windowElement, view->host(), &fontSize, &fontFactor, &width, &x, &height,
                       &y, &xMin, &xMax, &yMin, &yMax, &xType, &yType, &palette);

    auto *w = new RDataWindow(view, view->collection(), view->progress(), view->paintDevice(),
                              width, x, height, y, spec[0], spec[1], spec[2], reversed[0],
                              reversed[1], reversed[2]);
    w->setWindowMode(static_cast<RDataWindow::WindowScope>(scope));
    w->setAxisRanges(xMin, xMax, yMin, yMax, xType, yType);
    w->setFixedFontSize(fontSize);
    w->setFontScaleFactor(fontFactor);
    w->setPalette(palette);
    readWindowAxes(w, windowElement);
    return w;
}

RDataWindow *RViewDoc::readDataWindow(RView *view, int version, const QDomElement &element)
{
    (void)version;
    return readDataWindow(view, element);
}
