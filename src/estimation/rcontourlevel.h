#ifndef RCONTOURLEVEL_H
#define RCONTOURLEVEL_H

#include <cstdint>

// One contour level and how it is drawn. Colours are indices of the window
// palette: -1 means none (no line, no fill, no labels), -2 the palette colour
// of the level value itself.
class RContourLevel
{
public:
    static constexpr double NoColor = -1.0;
    static constexpr double LevelColor = -2.0;

    RContourLevel() = default;
    RContourLevel(double value, double lineColor, int32_t lineStyle, int32_t lineWidth,
                  int32_t labelCount, double labelColor, double fontSize, double fillColor);

    double value = 0.0;
    double fontSize = 10.0;
    // Labels per grid-size length of line; below 1 the level has no labels.
    int32_t labelCount = 1;
    double labelColor = 0.0;
    // -1: neither a line nor labels.
    double lineColor = 0.0;
    int32_t lineStyle = 0;
    int32_t lineWidth = 0;
    // Colour of the band above the level; -1: not filled.
    double fillColor = -1.0;
};

#endif
