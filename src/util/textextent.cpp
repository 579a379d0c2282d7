#include "textextent.h"

#include <QLatin1String>

void estimateTextExtent(const QString &text, double points, double *width, double *height)
{
    const int symbolCodes =
        text.count(QLatin1String("~#")) + text.count(QLatin1String("~$"));
    const int scriptCodes =
        text.count(QLatin1String("~^")) + text.count(QLatin1String("~_"));
    const double characters = text.size() - 2.0 * symbolCodes - 2.25 * scriptCodes;
    if (width)
        *width = characters * (points / 28.35 * 0.6) + 0.1;
    if (height)
        *height = points / 28.35 * 1.25;
}
