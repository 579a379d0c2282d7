#ifndef ALLREADERS_H
#define ALLREADERS_H

// Registers every import reader the program carries with the reader table.
// Called once by the program's entry point and by the test mains; calling it
// again changes nothing.
void registerAllReaders();

#endif
