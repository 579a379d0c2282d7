// The duplicates list of a collection is a spreadsheet file of the program:
// the reader recognises it and reads one station per listed cast, with the
// cruise, label and position of the list.

#include "dupfixture.h"
#include "rspreadsheetfilereader.h"

#include "huxvariableset.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rvarassociation.h"
#include "rmessagelog.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace duplicateslist_test {

using namespace duptest;

namespace {

// The loader is a derived class so that the test can fill m_dataAssociations itself, with no
// separate association step.
class ListReader : public RSpreadSheetFileReader
{
public:
    explicit ListReader(const QString &path) : RSpreadSheetFileReader(nullptr, path, QString(), 0.0, 0.0) {}
    // Needs the target set, so it runs after readHeader(). A variable whose label has no import
    // variable gets no association and is passed over.
    void associateOwnVariables()
    {
        HUXVariableSet *set = targetVariableSet();
        for (int d = 0; d < set->variableCount(); ++d) {
            RImportVariable *iv = importVariableByLabel(set->variable(d)->label());
            if (iv)
                m_dataAssociations.insert(d, new RVarAssociation(iv, 0, 1.0, 0.0, RDateTime(), QString()));
        }
    }
};

TEST(DuplicatesList, ReadsAsASpreadsheetFile)
{
    for (int format : {100, 101, 102}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = opstest::pathOf(dir.path(), format);
        // The pairs are interleaved, A1 B1 A2 B2, while the list is expected to give A1 A2 B1 B2.
        // The final comparison therefore checks the grouping as well as the fields. Within a pair
        // the longitudes differ by 0.1 and the latitudes are equal.
        const QVector<StationSpec> specs = {
            {"CR1", "A1", 10.0, 5.0, 15, 12, 0, {10, 20}, {}},
            {"CR2", "B1", 50.0, -5.5, 15, 12, 0, {10}, {}},
            {"CR1", "A2", 10.1, 5.0, 15, 13, 0, {10}, {}},
            {"CR2", "B2", 50.1, -5.5, 15, 14, 0, {10}, {}}};
        ASSERT_TRUE(makeStations(path, format, specs));
        auto c = openWithInventory(path);
        ASSERT_TRUE(c);
        const AllStations all(c->stationCount());
        const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
        int d = 0, g = 0;
        // This call writes the list file, so it has to succeed before a reader is opened on it.
        // The two groups are the CR1 pair and the CR2 pair.
        ASSERT_EQ(c->findDuplicateStations({}, {0}, 6.0, 0.25, 0.25, &all, list, &d, &g), HUX::NoErr);
        ASSERT_EQ(g, 2);

        ListReader r(list);
        RMessageLog log;
        ASSERT_TRUE(r.readHeader(&log, false, true, true, nullptr))
            << log.lines().join('\n').toStdString();
        EXPECT_TRUE(r.recognized);
        r.associateOwnVariables();
        HUXVariableSet *set = r.targetVariableSet();
        ASSERT_TRUE(set);
        RImportStation st(set);
        QList<int> vars;
        for (int i = 0; i < set->variableCount(); ++i)
            vars << i;
        st.clear(vars);
        ASSERT_TRUE(r.startReading());
        QStringList read;
        // A call that returns no samples does not end the loop; only atEnd() or the hundredth call
        // does. A reader that never finishes thus leads to the comparison below instead of a hang.
        for (int guard = 0; !r.atEnd() && guard < 100; ++guard) {
            if (r.readNextStation(&st, &log) <= 0)
                continue;
            const RImportStation::Header &h = st.header();
            // Longitudes are rounded to tenths, so a stored 10.1000004 becomes 101 / 10 and reads
            // 10.1. The latitudes 5 and -5.5 are exact in binary and need no rounding.
            read << QStringLiteral("%1 %2 %3 %4")
                        .arg(h.cruise, h.station)
                        .arg(std::round(h.longitude * 10) / 10)
                        .arg(h.latitude);
        }
        r.close(&log);
        EXPECT_EQ(read, (QStringList{"CR1 A1 10 5", "CR1 A2 10.1 5", "CR2 B1 50 -5.5",
                                     "CR2 B2 50.1 -5.5"}))
            << log.lines().join('\n').toStdString();
    }
}

} // namespace

} // namespace duplicateslist_test
