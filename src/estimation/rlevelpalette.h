#ifndef RLEVELPALETTE_H
#define RLEVELPALETTE_H

// What writing contour lines needs of a window palette: the (fractional)
// colour index of a data value, for levels whose colour is "the level's
// own". The drawing layer, which owns the palettes, supplies it.
class RLevelPalette
{
public:
    virtual ~RLevelPalette() = default;

    virtual double valueToIndex(double value) const = 0;
};

#endif
