#include "allreaders.h"

#include "filereaderformats.h"
#include "rspreadsheetfilereader.h"

void registerAllReaders()
{
    // Each reader adds its line here: registerFileReaderFormat(RXxxFileReader::formatEntry());
    registerFileReaderFormat(RSpreadSheetFileReader::formatEntry());
}
