#include "allreaders.h"

#include "filereaderformats.h"

void registerAllReaders()
{
    // Each reader adds its line here: registerFileReaderFormat(RXxxFileReader::formatEntry());
}
