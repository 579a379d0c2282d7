// The association's linear conversion in an Argo trajectory import: values
// and their error companions both become value times factor plus offset,
// as in the profile reader, while the measurement times stay decimal years
// before the conversion and carry no errors.

#include "ncimportfixture.h"

#include "huxvariableset.h"
#include "rargotrajfilereader.h"
#include "rimporter.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"

#include <memory>
#include <vector>

namespace argotrajconversion_test {

using namespace ncimport;

namespace {

constexpr double Missing = HUX::MissingValue;

class ArgoTrajConversion : public NcImportTest
{
};

int indexOf(const HUXVariableSet &set, const QString &label)
{
    for (int i = 0; i < set.variableCount(); ++i)
        if (set.variable(i)->label() == label)
            return i;
    return -1;
}

TEST_F(ArgoTrajConversion, ErrorsTakeTheFactorAndTheOffsetOfTheirValues)
{
    const QString file = makeFile(QStringLiteral("core"), QStringLiteral("argo_traj_core.cdl"));
    RImporter importer(&host, ImportAction::ArgoTrajectory, QStringLiteral("tester"));
    RArgoTrajFileReader reader(&importer, file, file);
    RMessageLog log;
    ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr)) << log.lines().join('\n').toStdString();

    HUXVariableSet set(*RNcFileReader::standardVariables());
    const int time = indexOf(set, QStringLiteral("Time UTC (original)"));
    const int pressure = indexOf(set, QStringLiteral("Pressure (adjusted)"));
    ASSERT_EQ(time, 0);
    ASSERT_GE(pressure, 2);
    // The association maps as a dialog would hand them over; the reader
    // finds its own import variables for the sources.
    std::vector<std::unique_ptr<RImportVariable>> sources;
    std::vector<std::unique_ptr<RVarAssociation>> records;
    RFileReader::AssociationMap given;
    auto associate = [&](int index, double factor, double offset) {
        sources.push_back(std::make_unique<RImportVariable>(*set.variable(index)));
        records.push_back(std::make_unique<RVarAssociation>(sources.back().get(), 0, factor, offset, RDateTime(),
                                                            QString()));
        given.insert(index, records.back().get());
    };
    // Decibars to a tenth of a decibar above a reference of 5.
    associate(pressure, 10.0, 5.0);
    associate(time, 1.0, 0.0);
    ASSERT_TRUE(reader.applyDataAssociations(&set, given));
    ASSERT_NE(reader.dataAssociations().value(pressure), nullptr);
    ASSERT_NE(reader.dataAssociations().value(pressure)->source, nullptr);
    EXPECT_GE(reader.dataAssociations().value(pressure)->source->errorSource(), 0);
    ASSERT_TRUE(reader.startReading());

    const std::vector<double> values = ncdumpValues(file, QStringLiteral("PRES_ADJUSTED"));
    const std::vector<double> errors = ncdumpValues(file, QStringLiteral("PRES_ADJUSTED_ERROR"));
    RImportStation station(&set);
    // The importer makes the associated columns active.
    station.clear(QList<int>{time, pressure});
    int cycles = 0;
    for (int c = 0; c < 4; ++c) {
        const int n = reader.readNextStation(&station, &log);
        if (n < 1)
            continue;
        ++cycles;
        if (station.header().station != QLatin1String("57_D"))
            continue;
        // Positions 10 to 19 and 30 to 34 of the file.
        std::vector<int> members;
        for (int m = 10; m <= 19; ++m)
            members.push_back(m);
        for (int m = 30; m <= 34; ++m)
            members.push_back(m);
        ASSERT_EQ(n, 15);
        const RImportStation::Column &column = station.column(pressure);
        ASSERT_GE(column.errors.size(), 15);
        for (int i = 0; i < 15; ++i) {
            const size_t m = size_t(members[size_t(i)]);
            SCOPED_TRACE(::testing::Message() << "sample " << i);
            EXPECT_DOUBLE_EQ(column.values[i], values[m] * 10.0 + 5.0);
            if (errors[m] == Missing) {
                EXPECT_EQ(column.errors[i], Missing);
            } else {
                EXPECT_DOUBLE_EQ(column.errors[i], errors[m] * 10.0 + 5.0);
            }
        }
        // The times have no error values of their own.
        const RImportStation::Column &times = station.column(time);
        for (int i = 0; i < times.errors.size() && i < 15; ++i)
            EXPECT_EQ(times.errors[i], Missing) << i;
    }
    EXPECT_EQ(cycles, 3);
}

} // namespace

} // namespace argotrajconversion_test
