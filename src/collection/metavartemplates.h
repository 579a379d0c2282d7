#ifndef METAVARTEMPLATES_H
#define METAVARTEMPLATES_H

#include <QList>
#include <QString>

class HUXVariable;

// Description of a meta variable that collections know, or of a header
// alias or date/time format by which import columns are recognised.
struct RMetaVarTemplate
{
    QString label;
    QString units;
    int varType = 0;
    int valueType = 0;
    int byteLength = 0;
    int significantDigits = 0;
    int qfSetId = 0;
    int format = 0; // date or time format code, 0 for none
};

// The built-in template lists, made once. The position in the mandatory list
// is the meta index of every collection (0 "Cruise" .. 11 "Accession Number").
// They live with the variables, below the import driver's template lists,
// because the collection model needs them itself (the mandatory header of a
// new collection, column labels, the mandatory test of a variable).
const QList<RMetaVarTemplate> &mandatoryMetaTemplates();
const QList<RMetaVarTemplate> &optionalMetaTemplates();
const QList<RMetaVarTemplate> &formatTemplates();

// A new variable with the template's label, units, digits, scheme, kind,
// value type and byte length and an empty comment; the caller owns it.
HUXVariable *createVariableFromTemplate(const RMetaVarTemplate &t);

// Number of mandatory meta variables of a collection format: 12 for CF6
// (102), 11 (without the accession number) for every other format.
int mandatoryMetaVariableCount(int format);

// New variables for the mandatory meta variables of a format, in order; the
// cruise is TEXT of 21 bytes for CF5 (101) and of 81 bytes for netCDF (1).
// The caller owns them.
QList<HUXVariable *> createMandatoryMetaVariablesFor(int format);

#endif
