#include "allreaders.h"

#include "filereaderformats.h"
#include "rcollectionfilereader.h"
#include "rnetcdffilereader.h"
#include "rseabirdfilereader.h"
#include "rspreadsheetfilereader.h"

void registerAllReaders()
{
    // Each reader adds its line here: registerFileReaderFormat(RXxxFileReader::formatEntry());
    registerFileReaderFormat(RSpreadSheetFileReader::formatEntry());
    registerFileReaderFormat(RNetCdfFileReader::formatEntry());
    registerFileReaderFormat(RCollectionFileReader::formatEntry());
    registerFileReaderFormat(RSeabirdFileReader::formatEntry());
}
