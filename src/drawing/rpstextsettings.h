#ifndef RPSTEXTSETTINGS_H
#define RPSTEXTSETTINGS_H

#include <QSizeF>
#include <QString>

// What the PostScript writer needs of the program's text-font settings: the
// PostScript name of the normal font and the canvas page size. The font
// settings object provides it; until one is registered the writer uses the
// settings' defaults (an upright-or-slanted bold Arial on an A4 page).
class RPsTextSettings
{
public:
    virtual ~RPsTextSettings() = default;
    virtual QString postScriptFontName() const = 0;
    // Width by height in centimetres, landscape (29.7 x 21.0 for A4).
    virtual QSizeF pageSize() const = 0;
};

#endif
