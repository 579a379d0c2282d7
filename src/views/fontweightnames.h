#ifndef FONTWEIGHTNAMES_H
#define FONTWEIGHTNAMES_H

#include <QStringList>

// The display names of the four text-font weights, index = the weight index
// of RTextFont::setWeight: "light", "normal", "medium", "bold". Built before
// main runs and never changed.
extern const QStringList fontWeightNames;

#endif
