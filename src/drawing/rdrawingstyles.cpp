/*
 * Keeps three constant tables in static storage and answers lookups by index with pointers into
 * them, so a caller never frees an entry and may hold it as long as the program runs. The lookups
 * go by position and do not read an entry's own index field, so a new row belongs at the position
 * its index names, and the count in the header has to grow with it.
 */
#include "rdrawingstyles.h"

namespace {

const RLineStyleEntry LineStyles[RDrawingStyles::LineStyleCount] = {
    {0, "solid", "solid_line", Qt::SolidLine},
    {1, "dashed", "dashed_line", Qt::DashLine},
    {2, "dotted", "dotted_line", Qt::DotLine},
    // PostScript has no dash-dot procedures: the nearest pattern stands in.
    {3, "dash-dot", "dashed_line", Qt::DashDotLine},
    {4, "dash-dot-dot", "dotted_line", Qt::DashDotDotLine},
};

const RLineWidthEntry LineWidths[RDrawingStyles::LineWidthCount] = {
    {0, "very thin", "very_thin_line", 0.05},
    {1, "thin", "thin_line", 0.2},
    {2, "thin medium", "thin_medium_line", 0.5},
    {3, "medium", "medium_line", 1.0},
    {4, "medium thick", "medium_thick_line", 1.5},
    {5, "thick", "thick_line", 2.0},
    {6, "very thick", "very_thick_line", 2.7},
    {7, "extra thick", "extra_thick_line", 3.6},
};

const RSymbolTypeEntry SymbolTypes[RDrawingStyles::SymbolTypeCount] = {
    {0, "dot", "dotr"},
    {1, "square", "square"},
    {2, "diamond", "diam"},
    {3, "triangle", "trianr"},
    {4, "inverted triangle", "utrianr"},
    {5, "*", "starr"},
    {6, "X", "xr"},
    {7, "+", "plusr"},
};

} // namespace

namespace RDrawingStyles {

const RLineStyleEntry *lineStyle(int index)
{
    // Index 4 gives the last of the five rows; 5 and -1 give null.
    return index >= 0 && index < LineStyleCount ? &LineStyles[index] : nullptr;
}

const RLineWidthEntry *lineWidth(int index)
{
    return index >= 0 && index < LineWidthCount ? &LineWidths[index] : nullptr;
}

const RSymbolTypeEntry *symbolType(int index)
{
    return index >= 0 && index < SymbolTypeCount ? &SymbolTypes[index] : nullptr;
}

} // namespace RDrawingStyles

QString symbolTypeName(int index)
{
    const RSymbolTypeEntry *e = RDrawingStyles::symbolType(index);
    // The fallback is a null QString, for which isEmpty() also holds.
    return e ? QString::fromLatin1(e->name) : QString();
}
