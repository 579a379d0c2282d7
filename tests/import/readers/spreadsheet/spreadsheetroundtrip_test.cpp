// Files of the program's own spreadsheet writer read back through the
// reader: header, variables and the stations with flags, errors and history.

#include "rspreadsheetfilereader.h"
#include "rspreadsheetwriter.h"
#include "sheetfixture.h"

#include "huxvariableset.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"

#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

#include <cmath>

namespace spreadsheetroundtrip_test {

using namespace sheetfixture;

namespace {

class OwnReader : public RSpreadSheetFileReader
{
public:
    explicit OwnReader(const QString &path) : RSpreadSheetFileReader(nullptr, path, QString(), 0.1, 1.0) {}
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

TEST(SpreadSheetRoundTrip, WriterOutputReadsBackStationByStation)
{
    const int count = 25;
    QTemporaryDir dir;
    QVector<Station> stations;
    const QString collPath = dir.filePath(QStringLiteral("coll.hux"));
    ASSERT_TRUE(makeCollection(collPath, count, &stations));
    HUXCollection c(collPath, QString());
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    HUXStation station(&c, 1000);
    RSpreadsheetOptions o;
    o.dataFlags = o.errors = o.infos = o.history = true;
    o.longitudeRange = 1;
    o.dataSelection = {Depth, Temperature, Salinity, Count, Note};
    const QString file = dir.filePath(QStringLiteral("out.txt"));
    QVector<int> ids;
    for (int i = 0; i < count; ++i)
        ids << i;
    RSpreadsheetWriter w(&c, &station, nullptr);
    ASSERT_EQ(w.write(file, o, ids.constData(), ids.size()), count);

    OwnReader r(file);
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(r.recognized);
    EXPECT_EQ(r.encodingName, "UTF-8");
    ASSERT_TRUE(r.primaryImportVariable());
    RImportVariable *temp = r.importVariableByLabel(QStringLiteral("Temperature"));
    RImportVariable *sal = r.importVariableByLabel(QStringLiteral("Salinity"));
    ASSERT_TRUE(temp && sal);
    EXPECT_GE(temp->flagSource(), 0);
    EXPECT_EQ(temp->qualityFlagSet()->id(), c.variable(Temperature)->qualityFlagSet()->id());
    EXPECT_GE(sal->errorSource(), 0);
    EXPECT_GE(temp->extraSource(), 0);
    r.associateOwnVariables();

    HUXVariableSet *set = r.targetVariableSet();
    int td = -1;
    for (int d = 0; d < set->variableCount(); ++d)
        if (set->variable(d)->label() == "Temperature")
            td = d;
    ASSERT_GE(td, 0);
    RImportStation st(set);
    QList<int> all;
    for (int i = 0; i < set->variableCount(); ++i)
        all << i;
    st.clear(all);
    ASSERT_TRUE(r.startReading());
    int k = 0;
    for (int guard = 0; !r.atEnd() && guard < 1000; ++guard) {
        if (r.readNextStation(&st, &log) <= 0)
            continue;
        ASSERT_LT(k, count);
        const Station &s = stations.at(k);
        const RImportStation::Header &h = st.header();
        EXPECT_EQ(h.cruise, s.cruise) << k;
        EXPECT_EQ(h.station, s.label) << k;
        // The reader keeps the file's longitude convention.
        EXPECT_NEAR(std::remainder(h.longitude - s.lon, 360.0), 0.0, 1e-3) << k;
        EXPECT_NEAR(h.latitude, s.lat, 1e-3) << k;
        EXPECT_EQ(h.year, s.year) << k;
        EXPECT_EQ(h.month, s.month) << k;
        EXPECT_EQ(h.day, s.day) << k;
        const auto &col = st.column(td);
        int j = 0;
        for (int i = 0; i < s.n; ++i) {
            if (s.temp[i] == HUX::MissingValue)
                continue;
            ASSERT_LT(j, col.values.size()) << k;
            EXPECT_NEAR(col.values[j], s.temp[i], 1e-3) << k << " " << i;
            ++j;
        }
        EXPECT_EQ(r.stationHistory().isEmpty(), s.history.isEmpty()) << k;
        ++k;
    }
    EXPECT_EQ(k, count) << log.lines().join('\n').toStdString();
    r.close(&log);
}

} // namespace

} // namespace spreadsheetroundtrip_test
