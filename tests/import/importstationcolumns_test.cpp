// The active columns of an import buffer as a station visits them: in index
// order, each once, whatever order a reader's associations gave them in.

#include "../collection/support/memorycollection.h"

#include "huxstation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "metavartemplates.h"
#include "pstation.h"
#include "rimportstation.h"

#include <gtest/gtest.h>

#include <memory>

namespace importstationcolumns_test {

namespace {

HUXVariable *columnVar(const char *label)
{
    return new HUXVariable(QString::fromLatin1(label), QString(), 2, 0, HUXVariable::BASIC,
                           HUXVariable::FLOAT, 4);
}

class ColumnsStation : public HUXStation
{
public:
    using HUXStation::HUXStation;
    PStation *rec() const { return record(); }
};

// What forEachActiveColumn visits, as a list; each visit must give the
// column that column() gives for its index (a buffer that exchanged its
// contents holds other columns).
QVector<int> visited(const HUXImportStation &s, int count)
{
    QVector<int> seen;
    s.forEachActiveColumn(count, [&](int j, const HUXImportStation::Column &column) {
        EXPECT_EQ(&column, &s.column(j)) << j;
        seen << j;
    });
    return seen;
}

// A plain view of a buffer without a list of its own, for the fallback.
class PlainView : public HUXImportStation
{
public:
    explicit PlainView(const RImportStation &b) : m_b(b) {}
    HeaderFields &header() override { return m_header; }
    int sampleCount() const override { return m_b.sampleCount(); }
    bool isActiveColumn(int i) const override { return m_b.isActiveColumn(i); }
    const Column &column(int i) const override { return m_b.column(i); }
    QString metaText(int) const override { return QString(); }
    int metaPoolId(int) const override { return -2; }
    quint8 metaFlag(int) const override { return '1'; }

private:
    const RImportStation &m_b;
    HeaderFields m_header;
};

} // namespace

TEST(ImportStationColumns, VisitedInIndexOrderOnceEachAndBelowTheCount)
{
    QList<HUXVariable *> data;
    for (int i = 0; i < 8; ++i)
        data << columnVar("V");
    HUXVariableSet set(createMandatoryMetaVariablesFor(PCollection::CF6Format), data, 0, {}, 0, 0, 0, 0);
    RImportStation b(&set);
    // Unsorted, with a repeat and indices outside the columns.
    b.clear({6, 2, -1, 2, 40, 0, 5});
    EXPECT_EQ(visited(b, 8), QVector<int>({0, 2, 5, 6}));
    EXPECT_EQ(visited(b, 6), QVector<int>({0, 2, 5}));
    EXPECT_EQ(visited(PlainView(b), 8), visited(b, 8));
    // A buffer of the same layout, and one that exchanged contents with it,
    // visit the same columns.
    std::unique_ptr<RImportStation> other = b.emptyOfSameLayout();
    EXPECT_EQ(visited(*other, 8), visited(b, 8));
    ASSERT_TRUE(other->swapContents(b));
    EXPECT_EQ(visited(b, 8), QVector<int>({0, 2, 5, 6}));
    b.clear({7});
    EXPECT_EQ(visited(b, 8), QVector<int>({7}));
    b.clear(QList<int>());
    EXPECT_TRUE(visited(b, 8).isEmpty());
}

// The generic format holds a limited number of values: the columns are
// taken in index order until it is reached, not in the order the reader
// associated them.
TEST(ImportStationColumns, TheValueLimitCutsTheLastColumnsByIndex)
{
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::GenericFormat);
    QList<HUXVariable *> data;
    for (int i = 0; i < 6; ++i)
        data << columnVar("V");
    {
        MemoryCollection memory(meta, data, PCollection::GenericFormat);
        HUXVariableSet set(*memory.collection);
        RImportStation b(&set);
        ColumnsStation station(memory.collection.get(), 100);
        b.clear({5, 3, 1, 4, 2, 0});
        b.resetColumns(19999);
        for (int i = 0; i < 6; ++i) {
            b.column(i).values.fill(i);
            b.column(i).count = 19999;
        }
        bool truncated = false;
        EXPECT_EQ(station.rec()->setDataFromImport(&b, &truncated), 99995);
        EXPECT_TRUE(truncated);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(station.rec()->varSampleCount(i), 19999) << i;
        EXPECT_EQ(station.rec()->varSampleCount(5), 0);
    }
    deleteVariables(meta);
    deleteVariables(data);
}

} // namespace importstationcolumns_test
