/*
 * Lets a test compute a derived seawater quantity from columns of numbers. writeStation() stores
 * the columns as a station and returns its index, make() builds the derived variable from the
 * positions of its inputs, and compute() runs that variable on the index. The station has to be
 * written before it can be computed. All helpers share the collection that SetUp() builds anew for
 * each test, so indexes and derived variables are of no use beyond it.
 */
#ifndef SEAWATERKINDFIXTURE_H
#define SEAWATERKINDFIXTURE_H

// Stations of vertical coordinate, temperature, salinity and oxygen written
// to an in-memory collection, and the computation of a seawater kind on a
// station read back by a second station object, over output arrays prepared
// as the station's value cache prepares them.

#include "../collection/support/memorycollection.h"

#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "kindcomputation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>


// One station's samples; empty columns are not stored. Flags of every
// stored column are '0' except the temperature flags given.
struct StationColumns
{
    // The columns may differ in length, as each is stored with its own count. Temperature flags,
    // when given, need one entry per temperature, because they are passed on as a bare pointer
    // with the count of the temperatures.
    std::vector<double> vertical, temperature, salinity, oxygen;
    std::vector<quint8> temperatureFlags;
    double longitude = 330.0;
    double latitude = 30.0;
    QString type = QStringLiteral("C");
};

class SeawaterKindTest : public ::testing::Test
{
protected:
    // Positions in the data list filled by SetUp() and in the column array of writeStation(). The
    // three orders must agree, or samples end up in the wrong variable.
    enum { VerticalVar = 0, TemperatureVar = 1, SalinityVar = 2, OxygenVar = 3 };
    // The value that marks a missing longitude or latitude in compute().
    static constexpr double M = -1e10;

    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    std::unique_ptr<MemoryCollection> memory;

    void SetUp() override
    {
        meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
        auto dataVar = [](const char *label, const char *units) {
            return new HUXVariable(QString::fromLatin1(label), QString::fromLatin1(units), 6, 0,
                                   HUXVariable::BASIC, HUXVariable::DOUBLE, 8);
        };
        data << dataVar("Depth", "m") << dataVar("Temperature", "degC")
             << dataVar("Salinity", "") << dataVar("Oxygen", "umol/kg");
        memory.reset(new MemoryCollection(meta, data));
    }
    void TearDown() override
    {
        // The collection goes before the variables it was built from, so it cannot reach deleted
        // ones.
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }

    HUXCollection *c() const { return memory->collection.get(); }

    int writeStation(const StationColumns &s)
    {
        HUXStation st(c(), 100);
        EXPECT_EQ(st.setMetaValueByType(HUXVariable::METALONGITUDE, s.longitude, '0'), HUX::NoErr);
        EXPECT_EQ(st.setMetaValueByType(HUXVariable::METALATITUDE, s.latitude, '0'), HUX::NoErr);
        // The station type is written only if the collection has a variable for it.
        if (HUXVariable *type = c()->metaVariableByType(HUXVariable::METATYPE)) {
            EXPECT_EQ(st.setTextValue(type, 0, s.type, '0'), HUX::NoErr);
        }
        const std::vector<double> *columns[] = {&s.vertical, &s.temperature, &s.salinity,
                                                &s.oxygen};
        for (int k = 0; k < 4; ++k) {
            const std::vector<double> &v = *columns[k];
            if (v.empty())
                continue;
            std::vector<quint8> flags(v.size(), '0');
            if (k == TemperatureVar && !s.temperatureFlags.empty())
                flags = s.temperatureFlags;
            // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value, which does
            // not compile in a function returning int.
            EXPECT_EQ(st.setValues(c()->variable(k), int(v.size()), v.data(), flags.data()),
                      HUX::NoErr);
        }
        EXPECT_EQ(st.write(-1, false, true), HUX::NoErr);
        return st.stationIndex();
    }

    std::unique_ptr<RDrvdVariable> make(int kind, const QVector<int> &inputs,
                                        const QVector<int> &intParams = {},
                                        const QVector<double> &doubleParams = {})
    {
        int status = -1;
        QString message;
        auto v = std::make_unique<RDrvdVariable>(&status, &message, c(), QStringLiteral("v"),
                                                 QString(), kind, 6, inputs, intParams,
                                                 doubleParams, QVector<QString>());
        EXPECT_EQ(status, HUX::NoErr) << qPrintable(message);
        return v;
    }

    KindResult compute(RDrvdVariable &var, int stationIndex)
    {
        // The callback fills the frame from the station that computeKind() hands over, so position
        // values come from what was stored, not from the StationColumns.
        const KindResult r = computeKind(var, c(), stationIndex,
                                         [&](RDrvdComputeFrame &frame, const HUXStation &station) {
                                             frame.verticalFlag = var.intParam(0);
                                             const double lon = station.roleValue(3);
                                             const double lat = station.roleValue(4);
                                             // A missing position becomes 0 degrees, so that the
                                             // marker -1e10 never enters a formula as an angle.
                                             frame.longitude = lon == M ? 0.0 : lon;
                                             frame.latitude = lat == M ? 0.0 : lat;
                                         });
        // The scratch buffer must be empty again once values were produced; a result without
        // values is not held to this.
        if (!r.values.empty()) {
            EXPECT_EQ(var.workBuffer().usedSize(), 0) << "scratch records left behind";
        }
        return r;
    }
};

#endif
