#ifndef RPALETTELEVELS_H
#define RPALETTELEVELS_H

#include "rlevelpalette.h"

class RColorPalette;

// A window palette as the contour export of the estimation layer sees it:
// the colour index of a level value. The palette is not owned and must
// outlive the adapter; without one every value is "no colour" (-1).
class RPaletteLevels : public RLevelPalette
{
public:
    explicit RPaletteLevels(const RColorPalette *palette) : m_palette(palette) {}

    double valueToIndex(double value) const override;

private:
    const RColorPalette *m_palette;
};

#endif
