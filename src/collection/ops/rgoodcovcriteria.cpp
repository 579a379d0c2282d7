/*
 * Passes every station profile and holds a collection pointer that it never deletes.
 */
#include "rgoodcovcriteria.h"

RGoodCovCriteria::RGoodCovCriteria(RCollection *collection) : m_collection(collection) {}

void RGoodCovCriteria::load() {}

void RGoodCovCriteria::save() const {}

bool RGoodCovCriteria::test(RStation *, int, double, double) const
{
    return true;
}
