/*
 * Holds the shared table pointers, null at start, and releases all six together.
 */
#include "gswdata.h"

namespace GswData {

double *longitudes = nullptr;
double *latitudes = nullptr;
double *pressures = nullptr;
double *levelCounts = nullptr;
double *saarTable = nullptr;
double *deltaSATable = nullptr;

} // namespace GswData

void freeGswData()
{
    using namespace GswData;
    // A repeated call ends here, since the loop below leaves longitudes null.
    if (!longitudes)
        return;
    double **tables[] = {&longitudes, &latitudes, &pressures, &levelCounts, &saarTable, &deltaSATable};
    for (double **t : tables) {
        delete[] *t;
        *t = nullptr;
    }
}
