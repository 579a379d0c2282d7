#ifndef RSPREADSHEETDIALOGS_H
#define RSPREADSHEETDIALOGS_H

#include <QList>

#include <functional>

class HUXVariable;
class HUXVariableSet;
class RFileReader;
class RMessageLog;
class RSpreadSheetFileReader;

// The dialogs of a single-file spreadsheet import whose column labels do
// not name the station metadata: the file layout (separator, quotation,
// label, units and first data lines, missing values), and, for a new
// collection, the choice and order of its meta and data variables and then
// its properties. The program installs them at start-up; without them
// (tests, tools, quiet runs) the file is read with the layout the reader
// guessed.
struct RSpreadSheetDialogs
{
    // Writes the layout into the reader; false when cancelled.
    std::function<bool(RSpreadSheetFileReader *reader, RMessageLog *log)> properties;
    // Edits both lists and the primary index in place; false when cancelled.
    std::function<bool(RFileReader *reader, QList<HUXVariable *> &metaVars,
                       QList<HUXVariable *> &dataVars, int &primaryIndex)>
        variables;
    // The properties of the new collection (data field and type, primary
    // variable); false when cancelled.
    std::function<bool(HUXVariableSet *set)> collectionProperties;
};

void setSpreadSheetDialogs(const RSpreadSheetDialogs &dialogs);
const RSpreadSheetDialogs &spreadSheetDialogs();

#endif
