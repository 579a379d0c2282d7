// A station taking over an imported station: the sample flags it keeps, the
// cut to the format's limits and a column it cannot take.

#include "../../collection/support/memorycollection.h"

#include "huximportstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rstation.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

typedef HUXVariable V;

// The smallest buffer a station takes over: header and columns.
class Buffer : public HUXImportStation
{
public:
    HeaderFields &header() override { return h; }
    int sampleCount() const override
    {
        // Without an active column there is no first index to look up, so the buffer reports zero
        // samples.
        if (active.isEmpty())
            return 0;
        const Column &c = columns.at(active.first());
        // The first active column alone sets the sample count, from the longer of its two lists.
        // With 3 values in column 0 and 5 in column 1 the count is 3.
        return qMax(c.values.size(), c.texts.size());
    }
    bool isActiveColumn(int i) const override { return active.contains(i); }
    const Column &column(int i) const override { return columns.at(i); }
    QString metaText(int) const override { return QString(); }
    int metaPoolId(int) const override { return -2; }
    quint8 metaFlag(int) const override { return '1'; }

    // Fills column i with n equal values and lists it as active once, however often it is called.
    // The index must be 0 to 2, because columns has three entries.
    void setColumn(int i, int n, double value)
    {
        Column &c = columns[i];
        c.values = QVector<double>(n, value);
        c.flags = QVector<quint8>(n, '0');
        c.count = n;
        if (!active.contains(i))
            active << i;
    }

    HeaderFields h;
    QVector<Column> columns = QVector<Column>(3);
    QList<int> active;
};

struct Target
{
    // Must stay declared before station, which is built with a pointer to it: members are
    // destroyed in reverse order.
    RCollection collection{QStringLiteral("in-memory.nc"), QString()};
    std::unique_ptr<RStation> station;

    Target(int format, int thirdValueType)
    {
        auto *b = new PMemoryCollection(&collection, format);
        collection.replaceBackEnd(b);
        // Only the third variable's type varies between tests. Its byte length is 4 for FLOAT and
        // 8 for anything else, such as NCSTRING.
        QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("Depth"), QString(), 2, 0, V::BASIC, V::FLOAT, 4),
                                     new HUXVariable(QStringLiteral("T"), QString(), 2, 0, V::BASIC, V::FLOAT, 4),
                                     new HUXVariable(QStringLiteral("X"), QString(), 2, 0, V::BASIC, thirdValueType,
                                                     thirdValueType == V::FLOAT ? 4 : 8)};
        for (int i = 0; i < data.size(); ++i)
            data.at(i)->setId(i);
        // The collection takes copies of the definitions.
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(format);
        collection.create(meta, data, 0, 0, 0, 0, 0);
        deleteVariables(meta);
        deleteVariables(data);
        // The qualified name calls the HUXCollection version directly, without virtual dispatch.
        // The station is created only after this.
        collection.HUXCollection::open(3, QString());
        station = std::make_unique<RStation>(&collection, 1000);
    }
    ~Target() { station.reset(); }
};

TEST(StationImport, OneSampleFlagPerSampleTheStationHolds)
{
    Target t(PCollection::CF6Format, V::FLOAT);
    Buffer b;
    b.setColumn(0, 4, 10);
    b.setColumn(1, 4, 5);
    // Starts as the opposite of the expected result, so the check below also proves that the call
    // writes it.
    bool truncated = true;
    // Shorter than the samples: the default flag fills up.
    ASSERT_EQ(t.station->setDataFromImportStation(&b, {'4', '8'}, &truncated), HUX::NoErr);
    EXPECT_FALSE(truncated);
    ASSERT_EQ(t.station->sampleCount(), 4);
    const quint8 *flags = t.station->sampleQualityFlags();
    ASSERT_NE(flags, nullptr);
    // Two flags for four samples: '4' and '8' are kept in order and the default '1' fills the
    // other two places.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(flags), 4), QByteArray("4811"));
}

TEST(StationImport, AStationCutToTheFormatsLimitsIsReportedNotRefused)
{
    Target t(PCollection::GenericFormat, V::FLOAT);
    Buffer b;
    b.setColumn(0, 25000, 10);
    b.setColumn(1, 25000, 5);
    bool truncated = false;
    ASSERT_EQ(t.station->setDataFromImportStation(&b, QVector<quint8>(25000, '4'), &truncated), HUX::NoErr);
    EXPECT_TRUE(truncated);
    // Of 25000 samples the first 19999 stay. The flags are cut with them, so 19998 is the last
    // valid index.
    ASSERT_EQ(t.station->sampleCount(), 19999);
    EXPECT_EQ(t.station->sampleQualityFlags()[19998], '4');
}

TEST(StationImport, AColumnTheStationCannotTakeIsAFailure)
{
    // Strings kept in netCDF files are never stored in a station.
    Target t(PCollection::CF6Format, V::NCSTRING);
    Buffer b;
    b.setColumn(0, 3, 10);
    b.setColumn(1, 3, 5);
    b.columns[2].texts = QStringList({"a", "b", "c"});
    b.columns[2].count = 3;
    // The text column is activated by hand because setColumn fills numeric values only.
    b.active << 2;
    bool truncated = true;
    // The exact error code is left open here. The truncation flag must still be reset to false on
    // failure.
    EXPECT_NE(t.station->setDataFromImportStation(&b, {}, &truncated), HUX::NoErr);
    EXPECT_FALSE(truncated);

    // Without that column the same station is taken whole.
    b.active.removeAll(2);
    // The failed attempt and the retry share one station, so it is emptied in between.
    t.station->clear();
    EXPECT_EQ(t.station->setDataFromImportStation(&b, {}, &truncated), HUX::NoErr);
}

} // namespace

namespace {

TEST(StationImport, ValuesBeyondTheStationsSamplesAreRefusedNotCut)
{
    Target t(PCollection::CF6Format, V::FLOAT);
    Buffer b;
    b.setColumn(0, 3, 10);
    b.setColumn(1, 3, 5);
    // A missing tail is no sample.
    b.columns[1].values << -1e10 << -1e10;
    bool truncated = true;
    EXPECT_EQ(t.station->setDataFromImportStation(&b, {}, &truncated), HUX::NoErr);
    EXPECT_EQ(t.station->sampleCount(), 3);

    // The column now holds 5, 5, 5, two missing values and 7. The real value at index 5 lies
    // beyond the three samples, so the whole import is refused.
    b.columns[1].values << 7;
    t.station->clear();
    EXPECT_EQ(t.station->setDataFromImportStation(&b, {}, &truncated), HUX::InvalidStationData);
    // Column 0 was valid by itself, yet it is not kept either.
    EXPECT_EQ(t.station->sampleCount(), 0) << "nothing taken";
}

} // namespace
