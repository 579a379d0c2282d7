#ifndef ALLKINDS_H
#define ALLKINDS_H

// Registers the computations of every derived-variable kind family the
// program carries. Called once by the program's entry point and by the test
// mains; calling it again changes nothing.
void registerAllDerivedKinds();

#endif
