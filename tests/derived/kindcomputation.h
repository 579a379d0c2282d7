#ifndef KINDCOMPUTATION_H
#define KINDCOMPUTATION_H

// The computation of a derived kind on a station read back from its
// collection by a second station object, over output arrays prepared as the
// station's value cache prepares them.

#include "drvdkinds.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "missingvalues.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

struct KindResult
{
    int count = 0;
    std::vector<double> values;
    std::vector<quint8> flags;
};

// prepare may complete the frame (vertical flag, position) before the kind
// computes.
inline KindResult computeKind(RDrvdVariable &var, HUXCollection *collection, int stationIndex,
                              const std::function<void(RDrvdComputeFrame &, const HUXStation &)> &prepare = {})
{
    HUXStation station(collection, 100);
    EXPECT_EQ(station.readData(stationIndex), HUX::NoErr);
    RDrvdComputeFrame frame;
    frame.variable = &var;
    frame.station = &station;
    frame.filtered = false;
    const int n = var.gatherInputs(&station, false, &frame);
    KindResult r;
    r.values.assign(size_t(std::max(n, 0)), HUX::MissingValue);
    r.flags.assign(size_t(std::max(n, 0)), '1');
    if (n < 1)
        return r;
    frame.sampleCount = n;
    frame.values = r.values.data();
    frame.flags = r.flags.data();
    if (prepare)
        prepare(frame, station);
    const DrvdKindEntry entry = drvdKindEntry(var.kind());
    EXPECT_TRUE(entry.compute != nullptr) << var.kind();
    if (entry.compute)
        r.count = entry.compute(frame);
    return r;
}

#endif
