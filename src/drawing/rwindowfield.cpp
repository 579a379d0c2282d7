#include "rwindowfield.h"

#include "rprojector.h"
#include "rwindow.h"

// Field histograms: the window side.

void RWindow::setPalette(const RColorPalette &source)
{
    // Everything the palette holds travels: name, value range, stretch,
    // colour count, the colours and the auto-adjust flag.
    palette = source;
}

bool RWindowField::isLinear() const
{
    return !m_window || !m_window->projector || m_window->projector->isLinear();
}

bool RWindowField::unproject(double &x, double &y) const
{
    if (!m_window || !m_window->projector)
        return true;
    // The projector marks a failed point as missing; the interface promises
    // to leave it untouched instead.
    double u = x, v = y;
    if (!m_window->projector->unproject(u, v))
        return false;
    x = u;
    y = v;
    return true;
}

void RWindowField::getAxisRange(double *x0, double *x1, double *y0, double *y1) const
{
    if (!m_window) {
        *x0 = -1e10;
        *x1 = 1e10;
        *y0 = -1e10;
        *y1 = 1e10;
        return;
    }
    m_window->getAxisRange(x0, x1, y0, y1);
}

void RWindowField::plotSize(double *width, double *height) const
{
    if (!m_window) {
        *width = *height = 0.0;
        return;
    }
    double x, y;
    m_window->getPlacement(width, &x, height, &y);
}
