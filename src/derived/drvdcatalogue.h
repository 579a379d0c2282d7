#ifndef DRVDCATALOGUE_H
#define DRVDCATALOGUE_H

#include "drvdvarinfo.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

// The built-in tables of the derived variables: the catalogue of the kinds
// that can be created, the carbonate input pairs and the prompts of the
// numeric parameters. Built on first use and never changed afterwards, so
// any thread may read them.

// The 110 entries in the order the creation dialog lists them: the general
// and EOS-80 kinds first, then the TEOS-10 kinds.
const QList<DrvdVarInfo> &drvdVarCatalogue();

// One row of the carbonate input pairs: the key-variable roles of the two
// given carbonate quantities (the missing integer: only one is given).
struct CarbonInputPair
{
    QString name;
    int firstRole = HUX::MissingInt;
    int secondRole = HUX::MissingInt;
};

// Rows 0..10; a carbonate variable stores its row as integer parameter 1.
const QVector<CarbonInputPair> &carbonInputPairs();
// The row, or a row with an empty name and no roles outside the table.
CarbonInputPair carbonInputPair(int row);

// Keys of the parameter prompts.
enum DrvdParameterPrompt {
    IntegrationStartPrompt = 0,
    ReferencePressurePrompt = 1,
    ReferenceSalinityPrompt = 2,
    ReferenceTemperaturePrompt = 3,
    DenominatorMinimumPrompt = 4
};

const QMap<int, QString> &parameterPrompts();
// The prompt of the key; empty for a key without one.
QString parameterPrompt(int key);

#endif
