#include "rpalettelevels.h"

#include "rcolorpalette.h"

double RPaletteLevels::valueToIndex(double value) const
{
    return m_palette ? m_palette->valueToIndex(value) : -1.0;
}
