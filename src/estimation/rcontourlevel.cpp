/*
 * Stores a level's value and drawing attributes exactly as given, without range checks; the
 * parameter order differs from the initialiser order.
 */
#include "rcontourlevel.h"

RContourLevel::RContourLevel(double value, double lineColor, int32_t lineStyle, int32_t lineWidth,
                             int32_t labelCount, double labelColor, double fontSize, double fillColor)
    : value(value),
      fontSize(fontSize),
      labelCount(labelCount),
      labelColor(labelColor),
      lineColor(lineColor),
      lineStyle(lineStyle),
      lineWidth(lineWidth),
      fillColor(fillColor)
{
}
