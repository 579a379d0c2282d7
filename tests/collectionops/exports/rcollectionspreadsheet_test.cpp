// The collection's spreadsheet exports of a CF6 collection of many stations,
// read back by an independent python reader (tests/data/check_spreadsheet.py).

#include "sheetexpect.h"

#include "huxsamplefilter.h"
#include "fileutils.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rstation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace sheetfixture;

namespace {

// Must stay even: the order built in ManyStationsReadBackByAnotherReader steps down from the last
// index by two and then up from 0 by two, which covers each station once only when the last index
// is odd.
const int StationCount = 40;
const QString Software = QStringLiteral("Tidescope 5.2.1");

bool havePython()
{
    return testsupport::pythonHas({QStringLiteral("json"), QStringLiteral("re")});
}

// The collection is built once and shared, as the tests only read it. Each test opens it through
// its own RCollection and writes to its own output folder, so no export can meet the files of
// another test.
class CollectionSpreadsheetTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Both objects are created before the first assertion, since path() needs the folder and
        // makeCollection fills the vector with the values that the tests later expect.
        folder = new QTemporaryDir;
        stations = new QVector<Station>;
        ASSERT_TRUE(makeCollection(path(), StationCount, stations));
        // The linked documents lie in the collection's own misc folder, while outside.txt lies
        // beside the collection. LinkedDocumentsTravelConfined lists every file an export took
        // along, so a copy of outside.txt would show up there.
        ASSERT_TRUE(makeLinkedFiles(folder->filePath(QStringLiteral("coll.Data/misc/")),
                                    folder->filePath(QStringLiteral("outside.txt")), StationCount));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the collection and its documents from the disk.
        delete stations;
        delete folder;
    }
    void SetUp() override
    {
        c.reset(new RCollection(path(), QString()));
        // Success in this open mode is reported as CollReadOnly, not as NoErr.
        ASSERT_EQ(c->open(1, QString()), HUX::CollReadOnly);
        ASSERT_EQ(c->stationCount(), StationCount);
        ASSERT_TRUE(out.isValid());
    }

    static QString path() { return folder->filePath(QStringLiteral("coll.hux")); }

    // Needs an open collection that holds both variables, as the lookups are dereferenced at once.
    // The ids are asked for by type, so the tests don't depend on the order of the metadata
    // variables.
    QList<int> extraIds() const
    {
        return {c->metaVariableByType(V::METACOMMENTSLINK)->id(),
                c->metaVariableByType(V::METABOTDEPTH)->id()};
    }

    // Takes the export options from the same Expect that the expectation is built from, so the two
    // can't drift apart. No sample filter is passed, and the date format is -1, which leaves a
    // time column as stored. Returns the number of stations exported.
    int exportAll(const Expect &e, const QString &file, const QVector<int> &ids)
    {
        QList<int> data = e.data;
        // A negative id stands for no derived variable. Otherwise its column comes after those of
        // the stored variables.
        if (e.derivedId >= 0)
            data << e.derivedId;
        return c->exportSpreadsheet(file, "\t", e.missing, e.lonRange, nullptr, e.iso, -1,
                                    e.compact, e.metaFlags, e.dataFlags, e.errors, e.infos,
                                    e.history, e.extras ? extraIds() : QList<int>(), data,
                                    ids.constData(), ids.size(), Software, e.extraHistory);
    }

    static QTemporaryDir *folder;
    static QVector<Station> *stations;
    std::unique_ptr<RCollection> c;
    QTemporaryDir out;
};

QTemporaryDir *CollectionSpreadsheetTest::folder = nullptr;
QVector<Station> *CollectionSpreadsheetTest::stations = nullptr;

TEST_F(CollectionSpreadsheetTest, ManyStationsReadBackByAnotherReader)
{
    if (!havePython())
        GTEST_SKIP() << "python3 is missing";
    // The collection keeps using this local set until it is detached at the end of the test.
    RDrvdVariableSet set;
    c->setDerivedVariableSet(&set);
    auto *sigma = new RDrvdVariable(QStringLiteral("Sigma"), QStringLiteral("kg/m3"), 3,
                                    DRVDVART::TIME);
    sigma->setQualityFlagSet(HUXQualityFlagSet::SEADATANET);
    const int id = c->addDerivedVariable(sigma, HUX::MissingInt);
    // Derived ids start far above those of the stored variables, so both kinds can share the one
    // list that exportAll passes.
    ASSERT_GE(id, 32000);

    Expect e;
    e.extraHistory = QStringLiteral("EXPORT\tto the test");
    e.derivedId = id;
    // The derived values cannot be computed; their default flag "1" of
    // their own scheme is written in the primary variable's scheme.
    e.derivedFlag = static_cast<quint8>(HUXQualityFlagSet(HUXQualityFlagSet::SEADATANET)
                                            .convertFlag('1', HUXQualityFlagSet::HUX));
    QList<int> order;
    QVector<int> ids;
    // Gives 39, 37, ... 1 and then 0, 2, ... 38: every station once, but not in stored order. An
    // export that sorted its stations or ignored the id list would fail the comparison.
    for (int i = StationCount - 1; i >= 0; i -= 2)
        order << i;
    for (int i = 0; i < StationCount; i += 2)
        order << i;
    for (int i : order)
        ids << i;
    const QString file = out.filePath(QStringLiteral("export.txt"));
    EXPECT_EQ(exportAll(e, file, ids), StationCount);
    // The history text keeps its tab: a history line is a comment line.
    EXPECT_EQ(checkWithPython(file, expectation(e, *stations, order, c->path(), Software),
                              out.path()).toStdString(),
              "OK");
    // The collection belongs to the fixture and outlives the local set, so it must not keep the
    // pointer.
    c->setDerivedVariableSet(nullptr);
}

TEST_F(CollectionSpreadsheetTest, StationList)
{
    if (!havePython())
        GTEST_SKIP() << "python3 is missing";
    Expect e;
    e.lonRange = 1;
    QList<int> order;
    QVector<int> ids;
    // Takes 0, 3, ... 39, which makes 14 of the 40 stations, so a list that ignored the ids would
    // have the wrong length.
    for (int i = 0; i < StationCount; i += 3) {
        order << i;
        ids << i;
    }
    const QString file = out.filePath(QStringLiteral("list.txt"));
    EXPECT_EQ(c->exportSpreadsheetStationList(file, "\t", e.missing, e.lonRange, e.iso,
                                              e.metaFlags, extraIds(), ids.constData(),
                                              ids.size(), Software),
              order.size());
    EXPECT_EQ(checkWithPython(file, stationListExpectation(e, *stations, order, c->path(), Software),
                              out.path()).toStdString(),
              "OK");
}

TEST_F(CollectionSpreadsheetTest, LinkedDocumentsTravelConfined)
{
    // The export to docs.txt puts its documents into docs.misc beside it. The folder is filled
    // with a foreign file beforehand to show that an export adds to it and doesn't clear it.
    const QString misc = out.filePath(QStringLiteral("docs.misc/"));
    ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("readme.txt"), "mine"));
    Expect e;
    const QVector<int> ids = {0, 4, 8, 9};
    EXPECT_EQ(exportAll(e, out.filePath(QStringLiteral("docs.txt")), ids), 4);
    QStringList files;
    findFiles(misc, QStringLiteral("*"), true, files);
    // misc ends with a slash, so cutting its length leaves relative names such as comments/c0.txt.
    // They are sorted because the order of a folder listing is not fixed.
    for (QString &f : files)
        f = f.mid(misc.size());
    files.sort();
    // The list is complete, so any extra file fails the test. The numbered names belong to
    // stations 0, 4 and 8; the exported station 9 adds none of its own.
    EXPECT_EQ(files, (QStringList{"comments/c0.txt", "comments/c4.txt", "comments/c8.txt",
                                  "comments/ok.txt", "comments/shared.pdf", "docs/i0.txt",
                                  "docs/i4.txt", "docs/i8.txt", "readme.txt"}));
    // The name alone would not show whether the export had overwritten the file.
    EXPECT_EQ(testsupport::readBytes(misc + QStringLiteral("readme.txt")), QByteArray("mine"));
}

TEST_F(CollectionSpreadsheetTest, SampleFilterAppliesToEveryValue)
{
    // Only temperatures flagged 1 (SeaDataNet good) pass.
    HUXSampleFilter filter;
    // The bits are indexed by the character code of the flag, so 128 places cover ASCII and '1'
    // sets bit 49, not bit 1.
    QBitArray accepted(128);
    accepted.setBit('1');
    ASSERT_TRUE(filter.setAcceptedFlags(Temperature, accepted));
    const QVector<int> ids = {0, 1, 2, 3, 4};
    const QString file = out.filePath(QStringLiteral("filtered.txt"));
    // Called directly because exportAll passes no filter. The result counts stations, not the rows
    // that passed.
    EXPECT_EQ(c->exportSpreadsheet(file, "\t", QStringLiteral("NA"), 0, &filter, true, -1, false,
                                   false, false, false, false, false, QList<int>(), {Temperature},
                                   ids.constData(), ids.size(), Software, QString()),
              5);
    int rows = 0;
    // Comment lines, the header row and the empty piece after the last line break are skipped.
    // What is left are the sample rows with their seven columns.
    for (const QString &line : QString::fromUtf8(testsupport::readBytes(file)).split('\n')) {
        const QStringList f = line.split('\t');
        if (line.startsWith(QLatin1String("//")) || f.size() != 7 || f.at(0) == "Cruise")
            continue;
        // The station label is one character followed by the station's index, so dropping the
        // first character gives the index.
        const int i = f.at(1).mid(1).toInt();
        const Station &s = stations->at(i);
        // Finds the sample by its exact value, so the exported text must convert back to the same
        // double. A cell with NA converts to 0 and fails the next check unless the station has a
        // temperature of 0. Equal temperatures within a station would need equal flags, as the
        // first match is taken.
        const int k = s.temp.indexOf(f.at(6).toDouble());
        ASSERT_GE(k, 0) << line.toStdString();
        EXPECT_EQ(s.tempFlags[k], '1') << line.toStdString();
        ++rows;
    }
    // Counted from the fixture's own values, independently of the filter. A sample counts when it
    // is flagged 1 and has a temperature.
    int want = 0;
    for (int i : ids) {
        const Station &s = stations->at(i);
        for (int k = 0; k < s.n; ++k)
            want += s.tempFlags[k] == '1' && !HUX::isMissing(s.temp[k]);
    }
    // Without this, a fixture with no good samples would let an empty export pass.
    EXPECT_GT(want, 0);
    EXPECT_EQ(rows, want);
}

TEST_F(CollectionSpreadsheetTest, FailuresWriteNothing)
{
    const QVector<int> ids = {0};
    EXPECT_EQ(exportAll(Expect(), out.filePath(QStringLiteral("missing/x.txt")), ids), 0);
    EXPECT_EQ(c->exportSpreadsheetStationList(out.filePath(QStringLiteral("missing/y.txt")), "\t",
                                              QString(), 0, true, false, QList<int>(),
                                              ids.constData(), 1, Software),
              0);
    // The exports must not create the missing parent folder either.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("missing"))));
}

// A time series whose primary variable counts days since 1950-01-01 (or
// another time, made by a test).
class PrimaryTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The three days are 1950-01-01 at midnight, 2000-01-01 at noon and 2020-07-02 at 18:00.
        // Their fractions show whether the time of day survives each conversion.
        build(QStringLiteral("Date"), QStringLiteral("days since 1950-01-01"),
              {0.0, 18262.5, 25750.75});
    }

    // Writes a collection with one station that has one sample per time. A test may call it again
    // after SetUp to replace the series.
    void build(const QString &label, const QString &units, const QVector<double> &times)
    {
        // The collection file and its .Data folder go together, so that nothing of an earlier
        // series remains at the same path.
        QFile::remove(path());
        QDir(dir.filePath(QStringLiteral("series.Data"))).removeRecursively();
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
        QList<HUXVariable *> vars{
            new V(label, units, 4, HUXQualityFlagSet::HUX, V::BASIC, V::DOUBLE, 8),
            new V(QStringLiteral("Level"), QStringLiteral("m"), 2, HUXQualityFlagSet::HUX,
                  V::BASIC, V::FLOAT, 4)};
        HUXCollection h(path(), QString());
        ASSERT_EQ(h.create(meta, vars, 0, HUXCollection::Ocean, HUXCollection::TimeSeries, 0, 0),
                  HUX::NoErr);
        // The lists still belong to this method after create. From here on the variables are taken
        // from the opened collection, not from these lists.
        deleteVariables(meta);
        deleteVariables(vars);
        ASSERT_EQ(h.open(3, QString()), HUX::NoErr);
        HUXStation s(&h, 100);
        // Comes before the fields are set, so that it can't clear them again.
        s.resetMetaData();
        s.setTextValue(h.metaVariableByType(V::METACRUISE), 0, QStringLiteral("TS"), '1');
        s.setTextValue(h.metaVariableByType(V::METASTATION), 0, QStringLiteral("M1"), '1');
        s.setMetaValueByType(V::METALONGITUDE, 10.0, '1');
        s.setMetaValueByType(V::METALATITUDE, 50.0, '1');
        s.setMetaValueByType(V::METAYEAR, 1950, '1');
        s.setMetaValueByType(V::METAMONTH, 1, '1');
        s.setMetaValueByType(V::METADAY, 1, '1');
        // A filler of the same length as the times, because both arrays are passed with that one
        // count.
        const QVector<double> level(times.size(), 1.0);
        s.setValues(h.variable(0), times.size(), times.constData(), nullptr);
        s.setValues(h.variable(1), times.size(), level.constData(), nullptr);
        ASSERT_EQ(s.write(-1, false, false), HUX::NoErr);
        // The count is stored by a separate step after the station. The collection object then
        // goes out of scope, before exportWith opens the file through its own.
        h.backEnd()->writeStationCount(-1);
    }

    QString path() const { return dir.filePath(QStringLiteral("series.hux")); }

    // The label of the time column and its values.
    QStringList exportWith(int dataDateFormat, int timeKind = 6)
    {
        RCollection c(path(), QString());
        EXPECT_EQ(c.open(1, QString()), HUX::CollReadOnly);
        // Checks first how the primary variable is classed: 6 for the dated series, 3 for days of
        // the year. The expected columns differ between the two.
        EXPECT_EQ(c.timeKind(c.primaryVariable()), timeKind);
        // The format is part of the name, so the exports of one test, such as t-1.txt and t3.txt,
        // don't overwrite each other.
        const QString file = dir.filePath(QStringLiteral("t%1.txt").arg(dataDateFormat));
        const int id = 0;
        EXPECT_EQ(c.exportSpreadsheet(file, "\t", QString(), 0, nullptr, true, dataDateFormat,
                                      false, false, false, false, false, false, QList<int>(),
                                      {0, 1}, &id, 1, Software, QString()),
                  1);
        QStringList result;
        QString declared;
        for (const QString &line : QString::fromUtf8(testsupport::readBytes(file)).split('\n')) {
            // The searched text is 23 characters long, so the label starts there and runs to the
            // next quote. Only the first declaration counts, which is that of the time variable.
            if (line.startsWith(QLatin1String("//<DataVariable>label=\"")) && declared.isEmpty())
                declared = line.mid(23, line.indexOf('"', 23) - 23);
            const QStringList f = line.split('\t');
            // The header and the sample rows have eight columns, with the time in the seventh. The
            // header comes first, so the first entry of the result is the column's label.
            if (f.size() == 8)
                result << f.at(6);
        }
        // The label declared in the comment lines must change along with the column header when
        // the format converts the times.
        if (!result.isEmpty()) {
            EXPECT_EQ(declared, result.first());
        }
        return result;
    }

    QTemporaryDir dir;
};

TEST_F(PrimaryTimeTest, ValuesInEachDataDateFormat)
{
    EXPECT_EQ(exportWith(0), (QStringList{"time_ISO8601", "1950-01-01T00:00:00",
                                          "2000-01-01T12:00:00", "2020-07-02T18:00:00"}));
    // MJD 33282 is 1950-01-01, JD = MJD + 2400000.5; the chronological
    // Julian date starts its day at midnight, half a day later than JD.
    EXPECT_EQ(exportWith(1), (QStringList{"Chronological Julian Date [days]", "2433283",
                                          "2451545.5", "2459033.75"}));
    // 2020 is a leap year: 2 July 18:00 is day 183.75 of 366.
    EXPECT_EQ(exportWith(2), (QStringList{"Time [years since 0000-01-01]", "1950", "2000",
                                          QString::number(2020 + 183.75 / 366.0, 'g', 6)}));
    EXPECT_EQ(exportWith(3), (QStringList{"Date [days since 1950-01-01]", "0", "18262.5",
                                          "25750.75"}));
    // Format -1 is what the other exports pass; here it has to give the stored days, as format 3
    // does.
    EXPECT_EQ(exportWith(-1), exportWith(3));
}

TEST_F(PrimaryTimeTest, DaysOfTheYearAreWrittenAsStored)
{
    // A day of the year names no year: no date can be made of it.
    build(QStringLiteral("Day of Year"), QStringLiteral("days"), {1.0, 32.5, 366.25});
    // These are the three formats that convert a dated series; here each must fall back to the
    // stored label and numbers.
    for (int format : {0, 1, 2})
        EXPECT_EQ(exportWith(format, 3),
                  (QStringList{"Day of Year [days]", "1", "32.5", "366.25"}))
            << format;
}

} // namespace
