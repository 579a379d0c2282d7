#ifndef RMAPLAYER_H
#define RMAPLAYER_H

#include <QString>

// The settings of one layer of a map resource package: its name, which is
// also the base name of its files (for depth and height layers the number
// followed by one character, such as "6500m"), and how it is drawn. Colour
// codes are palette indices; -1 means none and -2 the package's automatic
// shade for the layer.
class RMapLayer
{
public:
    static constexpr int NoColor = -1;
    static constexpr int AutomaticColor = -2;

    RMapLayer() = default;
    RMapLayer(const QString &name, int lineColor, int fillColor, int lineStyle, int lineWidth)
        : name(name), lineColor(lineColor), fillColor(fillColor), lineStyle(lineStyle),
          lineWidth(lineWidth)
    {
    }

    QString name = QStringLiteral("World");
    int lineColor = NoColor;
    int fillColor = AutomaticColor;
    int lineStyle = 0;
    int lineWidth = 0;
};

#endif
