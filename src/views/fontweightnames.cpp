/*
 * Turns RTextFont::WeightNames, in its own order, into one QStringList shared by the program.
 */
#include "fontweightnames.h"

#include "rtextfont.h"

namespace {

QStringList weightNames()
{
    QStringList names;
    for (const char *name : RTextFont::WeightNames)
        names << QLatin1String(name);
    return names;
}

} // namespace

const QStringList fontWeightNames = weightNames();
