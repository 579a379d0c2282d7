#ifndef ALLFORMATS_H
#define ALLFORMATS_H

// Registers every storage format the program carries with the format table.
// Called once by the program's entry point and by the test mains; calling it
// again changes nothing.
void registerAllCollectionFormats();

#endif
