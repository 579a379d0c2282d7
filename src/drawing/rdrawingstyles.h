#ifndef RDRAWINGSTYLES_H
#define RDRAWINGSTYLES_H

#include <QString>
#include <Qt>

// The program-wide tables that give line-style, line-width and symbol-type
// indices their names, their screen form and the names of the PostScript
// procedures that draw them (defined by the installed prolog). They are
// constant; index i of a table is entry i.
struct RLineStyleEntry
{
    int index;
    const char *name;    // display name, "solid" ...
    const char *psName;  // "solid_line" ...
    Qt::PenStyle penStyle;
};

struct RLineWidthEntry
{
    int index;
    const char *name;    // "very thin" ...
    const char *psName;  // "very_thin_line" ...
    double widthMm;
};

struct RSymbolTypeEntry
{
    int index;
    const char *name;    // "dot" ...
    const char *psName;  // "dotr" ...
};

namespace RDrawingStyles {
constexpr int LineStyleCount = 5;
constexpr int LineWidthCount = 8;
constexpr int SymbolTypeCount = 8;

// Null for an index outside the table.
const RLineStyleEntry *lineStyle(int index);
const RLineWidthEntry *lineWidth(int index);
const RSymbolTypeEntry *symbolType(int index);
}

// Display name of a symbol type; empty outside the table.
QString symbolTypeName(int index);

#endif
