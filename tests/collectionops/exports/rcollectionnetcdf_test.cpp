// The collection's netCDF export of a small CF6 collection (flags in two
// schemes, error values, sample infos, TEXT and INDEXED_TEXT values in
// Windows-1252, a derived variable, an undated and an unreadable station),
// read back by ncdump and by python's netCDF4 module
// (tests/data/check_netcdf_export.py, which also checks the CF rules the
// file must follow), and its failures: nothing to export, a file that
// cannot be created and one whose writing fails half-way.

#include "allkinds.h"
#include "drvdvartypes.h"
#include "fixturecollection.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "ncvariablelist.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rprogress.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

typedef HUXVariable V;

// The values double as the order in which makeCollection() lists the data variables and as their
// ids in the collection, so the two lists must change together. The export numbers from one: Depth
// is var1 in the netCDF file, Temperature var2, Note var5.
enum { Depth = 0, Temperature = 1, Salinity = 2, Count = 3, Note = 4, Label = 5 };
constexpr int StationCount = 12;
constexpr int UndatedStation = 4;
const QString Software = QStringLiteral("Tidescope 5.2.1");

// One station as written by makeCollection() and as expected by expectation(). The per-sample
// lists hold n entries, except that tempInfos and salErrors are empty where the station stores
// none.
struct Station
{
    QString cruise, label, type, investigator;
    double lon = 0, lat = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0; // year 0: undated
    QString comments;
    int n = 0;
    QVector<double> depth, temp, sal, count;
    QStringList notes, labels, tempInfos;
    QVector<quint8> tempFlags, salFlags;
    QVector<double> salErrors;
};

// Texts with letters of Windows-1252 beyond ASCII ("ü", "ß", "€", "é").
Station makeStation(int i)
{
    // Each value follows from i alone, so a test can work out what station i holds. The texts,
    // flags and optional parts vary with different remainders of i, which mixes their combinations
    // over the twelve stations.
    Station s;
    s.cruise = QStringLiteral("Fahrt Müller %1").arg(i / 4);
    s.label = QStringLiteral("Stat. é%1").arg(i);
    s.type = i % 2 ? QStringLiteral("C") : QStringLiteral("B");
    // The text has 13 characters and is repeated one to three times, so the longest is 39.
    // LayoutAsNcdumpShowsIt expects a string dimension of that size.
    s.investigator = QString::fromUtf8("J\u00fcrgen Gro\u00df \u20ac").repeated(1 + i % 3);
    // Longitudes run from -170 to 173.75 and are negative for stations 0 to 5. Those negative ones
    // are what makes the two longitude ranges of the export differ.
    s.lon = -170.0 + 31.25 * i;
    s.lat = -60.0 + 9.5 * i;
    if (i != UndatedStation) {
        // Station 7 is put before all the others, whose years start at 2003. The export's time
        // unit is expected to count from 1995-01-01, so this year and the unit text in the layout
        // test belong together.
        s.year = i == 7 ? 1995 : 2003 + i;
        s.month = 1 + i % 12;
        // The remainder keeps the day between 1 and 28, which is valid in each month. Station 11,
        // for example, gets 6 December, 11:17.
        s.day = 1 + (3 * i) % 28;
        s.hour = i % 24;
        s.minute = (7 * i) % 60;
    }
    // The even stations link a document whose name must match the files SetUpTestSuite() writes.
    // The odd stations have no link.
    s.comments = i % 2 == 0 ? QStringLiteral("c%1.txt").arg(i) : QString();
    // One to five samples: stations 4 and 9 have five, which sets the sample dimension of the
    // file, and the shorter stations leave the rest of their row unfilled.
    s.n = 1 + i % 5;
    for (int k = 0; k < s.n; ++k) {
        s.depth << 10.0 * k + 0.5 * i;
        // The single missing value sits at sample 1 of station 2, which has three samples, so
        // there are real values on both sides of it.
        s.temp << (i == 2 && k == 1 ? HUX::MissingValue : 5.0 + 0.125 * k + i / 100.0);
        s.sal << 35.0 + k / 100.0 + i * 1.0e-4;
        s.count << 10.0 * i + k;
        s.notes << QStringLiteral("n%1ü%2").arg(i).arg(k);
        // The full text has seven characters, so the lengths run from one to seven. Station 5 gets
        // six of them and thus a text that ends in a blank.
        s.labels << QStringLiteral("Größe €").left(1 + (i + k) % 7);
        s.tempFlags << static_cast<quint8>("12348"[(i + k) % 5]);
        s.salFlags << static_cast<quint8>(k % 2 ? '4' : '0');
        s.tempInfos << (i % 3 == 0 ? QStringLiteral("Flasche é%1").arg(k * i) : QString());
    }
    // Only stations 1, 4, 7 and 10 carry salinity errors, so the export meets stations with and
    // without them for one variable.
    if (i % 3 == 1) {
        for (int k = 0; k < s.n; ++k)
            s.salErrors << 0.01 * (k + 1) + i * 1e-4;
    }
    // The loop above has filled the list with empty strings for these stations. Emptying it makes
    // makeCollection() skip setSampleInfos() and makes the expected list empty too.
    if (i % 3 != 0)
        s.tempInfos.clear();
    return s;
}

// Writes the fixture stations to a new collection and appends each to out once it is stored. It
// returns false at the first call that fails, and out then holds just the stations written before
// it. Field and type can be changed because the export treats ocean profiles differently from
// other collections.
bool makeCollection(const QString &path, QVector<Station> *out, int field = HUXCollection::Ocean,
                    int type = HUXCollection::Profiles)
{
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
    meta << new V(QStringLiteral("Comments"), QString(), 0, HUXQualityFlagSet::HUX,
                  V::METACOMMENTSLINK, V::INDEXED_TEXT, 4)
         << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX,
                  V::METABOTDEPTH, V::FLOAT, 4)
         << new V(QStringLiteral("Investigator"), QString(), 0, HUXQualityFlagSet::HUX,
                  V::METAINVESTIGATOR, V::INDEXED_TEXT, 4);
    QList<HUXVariable *> vars;
    // The order must follow the enum, and Depth is handed to createAndOpen() as the primary
    // variable. Note's 21 bytes are expected to appear as 20 characters in the file.
    vars << opstest::dataVariable(QStringLiteral("Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX, V::FLOAT, 4)
         << opstest::dataVariable(QStringLiteral("Temperature"), QStringLiteral("degC"), 3,
                    HUXQualityFlagSet::SEADATANET, V::FLOAT, 4)
         << opstest::dataVariable(QStringLiteral("Salinity"), QString(), 4, HUXQualityFlagSet::HUX, V::DOUBLE, 8)
         << opstest::dataVariable(QStringLiteral("Count"), QString(), 0, HUXQualityFlagSet::HUX, V::INTEGER, 4)
         << opstest::dataVariable(QStringLiteral("Note"), QString(), 0, HUXQualityFlagSet::HUX, V::TEXT, 21)
         << opstest::dataVariable(QStringLiteral("Label"), QString(), 0, HUXQualityFlagSet::HUX, V::INDEXED_TEXT, 4);
    // The comment has a comma and a letter beyond ASCII, and the layout test looks for it
    // unchanged in the side file. The codes set below are what the support folder settings are
    // matched against.
    vars.at(Count)->setComment(QStringLiteral("Zählung, je Flasche"));
    vars.at(Temperature)->setCodes(QStringLiteral("SDN:P01::TEMPPR01 SDN:P06::UPAA"));
    vars.at(Salinity)->setCodes(QStringLiteral("SDN:P01::PSALPR01"));
    HUXCollection c(path, QString());
    if (!opstest::createAndOpen(c, meta, vars, Depth, field, type))
        return false;
    for (int i = 0; i < StationCount; ++i) {
        const Station st = makeStation(i);
        HUXStation s(&c, 100);
        s.resetMetaData();
        s.setTextValue(c.metaVariableByType(V::METACRUISE), 0, st.cruise, '1');
        s.setTextValue(c.metaVariableByType(V::METASTATION), 0, st.label, '1');
        s.setTextValue(c.metaVariableByType(V::METATYPE), 0, st.type, '1');
        s.setTextValue(c.metaVariableByType(V::METACOMMENTSLINK), 0, st.comments, '1');
        s.setTextValue(c.metaVariableByType(V::METAINVESTIGATOR), 0, st.investigator, '1');
        s.setMetaValueByType(V::METALONGITUDE, st.lon, '1');
        // Stations 1, 4, 7 and 10 get another latitude flag than the rest, and expectation()
        // repeats this rule for lat_flag. Change both or neither.
        s.setMetaValueByType(V::METALATITUDE, st.lat, i % 3 == 1 ? '4' : '1');
        // Year 0 marks the undated station. All six date and time parts are then stored as
        // missing, since the zeros in the record would otherwise be written as numbers.
        const bool dated = st.year != 0;
        const double m = HUX::MissingValue;
        s.setMetaValueByType(V::METAYEAR, dated ? st.year : m, '1');
        s.setMetaValueByType(V::METAMONTH, dated ? st.month : m, '1');
        s.setMetaValueByType(V::METADAY, dated ? st.day : m, '1');
        s.setMetaValueByType(V::METAHOUR, dated ? st.hour : m, '1');
        s.setMetaValueByType(V::METAMINUTE, dated ? st.minute : m, '1');
        s.setMetaValueByType(V::METASECOND, dated ? 0 : m, '1');
        s.setMetaValueByType(V::METABOTDEPTH, 1000.0 + 10 * i, '1');
        const QVector<quint8> ones(st.n, '1');
        if (s.setValues(c.variable(Depth), st.n, st.depth.constData(), ones.constData()) != HUX::NoErr
            || s.setValues(c.variable(Temperature), st.n, st.temp.constData(),
                           st.tempFlags.constData()) != HUX::NoErr
            || s.setValues(c.variable(Salinity), st.n, st.sal.constData(), st.salFlags.constData())
                   != HUX::NoErr
            || s.setValues(c.variable(Count), st.n, st.count.constData(), ones.constData()) != HUX::NoErr
            || s.setTextValues(c.variable(Note), st.n, st.notes, ones.constData()) != HUX::NoErr
            || s.setTextValues(c.variable(Label), st.n, st.labels, ones.constData()) != HUX::NoErr)
            return false;
        // Errors and sample infos are set only where the record has them, because an empty list
        // has no st.n entries to read.
        if (!st.salErrors.isEmpty()
            && s.setErrorValues(c.variable(Salinity), st.n, st.salErrors.constData()) != HUX::NoErr)
            return false;
        if (!st.tempInfos.isEmpty()
            && s.setSampleInfos(c.variable(Temperature), st.n, st.tempInfos) != HUX::NoErr)
            return false;
        if (s.write(-1, false, false) != HUX::NoErr)
            return false;
        c.backEnd()->writeStationCount(-1);
        out->append(st);
    }
    // The tests open the same path again through an RCollection of their own, so the writing
    // collection is closed first.
    c.close();
    return true;
}

QJsonArray numbers(const QVector<double> &v)
{
    // JSON has no missing number, so a missing value becomes null. The list keeps its length, and
    // later samples stay at their positions.
    QJsonArray a;
    for (double x : v)
        a << (HUX::isMissing(x) ? QJsonValue() : QJsonValue(x));
    return a;
}

QJsonArray texts(const QStringList &l)
{
    QJsonArray a;
    for (const QString &t : l)
        a << t;
    return a;
}

QJsonArray codes(const QVector<quint8> &flags)
{
    // Flags are compared as character codes: '1' goes into the JSON as 49, not as 1.
    QJsonArray a;
    for (quint8 f : flags)
        a << int(f);
    return a;
}

int missingFlag(int qfSetId)
{
    // The cast keeps a flag above 127 from turning negative where char is signed, so that it
    // compares with the codes written by codes().
    return static_cast<unsigned char>(HUXQualityFlagSet(qfSetId).missingValueFlag());
}

// The collection and its record are built once and shared by the tests of the suite, so no test
// may change them. Each test opens the collection read-only with its own RCollection, adds a
// derived latitude variable and writes to its own folder.
class CollectionNetCdfTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerAllDerivedKinds();
        folder = new QTemporaryDir;
        stations = new QVector<Station>;
        // path() reads the static folder, so the folder has to exist before this call.
        ASSERT_TRUE(makeCollection(path(), stations));
        // These are the linked documents of the even stations, c0.txt to c10.txt.
        // LinkedDocumentsAreAddedToTheMiscFolder checks which of them the export copies.
        for (int i = 0; i < StationCount; i += 2)
            ASSERT_TRUE(testsupport::writeBytes(
                folder->filePath(QStringLiteral("coll.Data/misc/comments/c%1.txt").arg(i)), "c"));
    }
    static void TearDownTestSuite()
    {
        delete stations;
        delete folder;
    }
    void SetUp() override
    {
        c.reset(new RCollection(path(), QString()));
        ASSERT_EQ(c->open(1, QString()), HUX::CollReadOnly);
        ASSERT_EQ(c->stationCount(), StationCount);
        // The collection is given a pointer to the fixture's own set, and the derived variable is
        // added after that. TearDown() takes the pointer back.
        c->setDerivedVariableSet(&set);
        auto *lat = new RDrvdVariable(QStringLiteral("Station latitude"), QStringLiteral("degrees_north"),
                                      2, DRVDVART::LATITUDE);
        lat->setQualityFlagSet(HUXQualityFlagSet::SEADATANET);
        derivedId = c->addDerivedVariable(lat, HUX::MissingInt);
        // Derived ids start far above the ids 0 to 5 of the data variables, so the two kinds
        // cannot collide in the list that allData() returns.
        ASSERT_GE(derivedId, 32000);
        ASSERT_TRUE(out.isValid());
    }
    // Members are destroyed in reverse order, so set goes before c. Without this step the
    // collection would still point to a destroyed set while it is itself being destroyed.
    void TearDown() override
    {
        if (c)
            c->setDerivedVariableSet(nullptr);
    }

    static QString path() { return folder->filePath(QStringLiteral("coll.hux")); }

    QList<int> extraMeta() const
    {
        // The ids are looked up by type because they depend on how many mandatory metadata
        // variables come before these two.
        return {c->metaVariableByType(V::METACOMMENTSLINK)->id(),
                c->metaVariableByType(V::METAINVESTIGATOR)->id()};
    }
    QList<int> allData() const
    {
        // The place in this list gives the number in the file: the derived variable comes seventh
        // and is var7, whatever its id.
        return {Depth, Temperature, Salinity, Count, Note, Label, derivedId};
    }
    int exportTo(const QString &file, const QVector<int> &ids, int lonRange = 1,
                 QString *error = nullptr)
    {
        // Gives the export a string to write to when the caller does not ask for the error text.
        QString ignored;
        return c->exportNetCdf(file, lonRange, nullptr, true, true, true, true, extraMeta(),
                               allData(), ids.constData(), ids.size(), Software, QString(),
                               QString(), error ? error : &ignored);
    }

    // The request: every station, the undated one among them, and an index
    // that names no station in the middle.
    static QVector<int> request()
    {
        // The index 99 follows station 5, so the list has 13 entries for 12 stations. The file is
        // expected to keep a row for it: station 6 is in row 7, while the export returns 12.
        QVector<int> ids;
        for (int i = 0; i < StationCount; ++i) {
            ids << i;
            if (i == 5)
                ids << 99;
        }
        return ids;
    }

    // What the file must hold, from the fixture's record.
    QJsonObject expectation(const QVector<int> &ids, int lonRange) const
    {
        QJsonArray list;
        for (int id : ids) {
            // The null keeps the expected list in step with the rows of the file. Leaving the
            // entry out would shift each station behind it.
            if (id < 0 || id >= StationCount) {
                list << QJsonValue();
                continue;
            }
            const Station &s = stations->at(id);
            // The longitude is first brought to 0 to 360 and then, for range 1, to -180 to 180.
            // Station 0 has -170, which gives 190 for range 0 and -170 again for range 1. Station
            // 11 has 173.75 in both.
            double lon = s.lon < 0 ? s.lon + 360.0 : s.lon;
            if (lonRange == 1 && lon > 180.0)
                lon -= 360.0;
            QJsonObject o;
            o["cruise"] = s.cruise;
            o["station"] = s.label;
            o["type"] = s.type;
            o["investigator"] = s.investigator;
            o["comments"] = s.comments;
            o["lon"] = lon;
            o["lat"] = s.lat;
            // The character is promoted to int, so the JSON holds 49 or 52 and not a text.
            o["lat_flag"] = id % 3 == 1 ? '4' : '1';
            o["date"] = s.year ? QJsonValue(QJsonArray{s.year, s.month, s.day, s.hour, s.minute})
                               : QJsonValue();
            o["depth"] = numbers(s.depth);
            o["temp"] = numbers(s.temp);
            // The store keeps the scheme's missing-value flag for a missing value.
            QVector<quint8> tempFlags = s.tempFlags;
            // Sample 1 of station 2 was written with flag '4', but its value is missing, so
            // another flag is expected back.
            for (int k = 0; k < s.n; ++k) {
                if (HUX::isMissing(s.temp[k]))
                    tempFlags[k] = static_cast<quint8>(missingFlag(HUXQualityFlagSet::SEADATANET));
            }
            o["temp_flags"] = codes(tempFlags);
            o["temp_infos"] = texts(s.tempInfos);
            o["sal"] = numbers(s.sal);
            o["sal_flags"] = codes(s.salFlags);
            o["sal_err"] = numbers(s.salErrors);
            o["count"] = numbers(s.count);
            o["notes"] = texts(s.notes);
            o["labels"] = texts(s.labels);
            // The derived variable repeats the station's latitude for each of its samples. Its
            // flag is expected to be the converted '1' for all stations, also for those whose
            // latitude is stored with '4'.
            o["derived"] = numbers(QVector<double>(s.n, s.lat));
            o["derived_flag"] = static_cast<unsigned char>(
                HUXQualityFlagSet(HUXQualityFlagSet::SEADATANET).convertFlag('1', HUXQualityFlagSet::HUX));
            list << o;
        }
        QJsonObject e;
        e["stations"] = list;
        e["software"] = Software;
        e["source"] = c->path();
        e["hux_missing_flag"] = missingFlag(HUXQualityFlagSet::HUX);
        e["sdn_missing_flag"] = missingFlag(HUXQualityFlagSet::SEADATANET);
        return e;
    }

    // Returns what the script prints: "OK" on a match, otherwise a text that names the difference.
    // A failure to write the JSON or to run python also comes back as text, so comparing with "OK"
    // covers these cases too. The JSON file is overwritten on each call.
    QString checkWithPython(const QString &file, const QJsonObject &expected)
    {
        const QString json = out.filePath(QStringLiteral("expected.json"));
        if (!testsupport::writeBytes(json, QJsonDocument(expected).toJson()))
            return QStringLiteral("cannot write %1").arg(json);
        QProcess p;
        p.setProgram(testsupport::python3());
        p.setArguments({testsupport::dataPath(QStringLiteral("check_netcdf_export.py")), file, json});
        // With both channels merged, a python traceback ends up in the returned text and thus in
        // the message of the failed test.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start();
        if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
            // The second wait lets the killed process end before p is destroyed.
            p.kill();
            p.waitForFinished(1000);
            return QStringLiteral("python3 did not run");
        }
        return QString::fromUtf8(p.readAll()).trimmed();
    }

    static QTemporaryDir *folder;
    static QVector<Station> *stations;
    std::unique_ptr<RCollection> c;
    RDrvdVariableSet set;
    int derivedId = -1;
    QTemporaryDir out;
};

QTemporaryDir *CollectionNetCdfTest::folder = nullptr;
QVector<Station> *CollectionNetCdfTest::stations = nullptr;

TEST_F(CollectionNetCdfTest, ValuesFlagsTextsAndTimesReadBackByNetCdf4)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with netCDF4 is missing";
    const QVector<int> ids = request();
    // The same request is exported in both longitude ranges. The file of range 0 is used again
    // below with the expectation of range 1, which must fail; this shows that the check can tell
    // them apart.
    for (int lonRange : {0, 1}) {
        const QString file = out.filePath(QStringLiteral("export%1.nc").arg(lonRange));
        QString error;
        EXPECT_EQ(exportTo(file, ids, lonRange, &error), StationCount) << error.toStdString();
        EXPECT_EQ(checkWithPython(file, expectation(ids, lonRange)).toStdString(), "OK");
    }
    // The reader tells longitudes of the other range apart.
    EXPECT_TRUE(checkWithPython(out.filePath(QStringLiteral("export0.nc")), expectation(ids, 1))
                    .startsWith("position["));
}

TEST_F(CollectionNetCdfTest, LayoutAsNcdumpShowsIt)
{
    const QString ncdump = QStandardPaths::findExecutable(QStringLiteral("ncdump"));
    if (ncdump.isEmpty())
        GTEST_SKIP() << "ncdump is missing";
    const QString file = out.filePath(QStringLiteral("layout.nc"));
    ASSERT_EQ(exportTo(file, request()), StationCount);
    QProcess p;
    // The option -h prints the header without data, and -s adds the storage attributes such as
    // _ChunkSizes and _DeflateLevel that the list below asks for.
    p.start(ncdump, {QStringLiteral("-h"), QStringLiteral("-s"), file});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString header = QString::fromUtf8(p.readAllStandardOutput());
    // Thirteen requested stations, the longest station five samples; the
    // Station TEXT of 21 bytes needs 20 characters, the Type TEXT of 2 none.
    const QString investigator = QString::fromUtf8("J\u00fcrgen Gro\u00df \u20ac").repeated(3);
    // A chunk covers the whole variable, 13 rows by 5 samples. Depth is not named among its own
    // coordinates, while var2 does name var1. In the investigator line, arg() replaces both places
    // of %1, giving "STRING39 = 39 ;".
    const QStringList wanted = {
        "N_STATIONS = 13 ;", "N_SAMPLES = 5 ;", "STRING20 = 20 ;",
        QStringLiteral("STRING%1 = %1 ;").arg(investigator.size()),
        "char metavar2(N_STATIONS, STRING20) ;", "char metavar3(N_STATIONS) ;",
        "float var1(N_STATIONS, N_SAMPLES) ;", "var1:_ChunkSizes = 13, 5 ;",
        "var1:_DeflateLevel = 5 ;", "var1:_Shuffle = \"true\" ;", "var1:_Storage = \"chunked\" ;",
        "var1:positive = \"down\" ;", "var1:coordinates = \"date_time latitude longitude\" ;",
        "var2:coordinates = \"date_time latitude longitude var1\" ;",
        "var2:ancillary_variables = \"var2_qc var2_info\" ;",
        "var3:ancillary_variables = \"var3_qc var3_err\" ;",
        "double date_time(N_STATIONS) ;", "date_time:_ChunkSizes = 13 ;",
        "date_time:units = \"days since 1995-01-01 00:00:00 UTC\" ;",
        "date_time:standard_name = \"time\" ;", "byte var2_qc(N_STATIONS, N_SAMPLES) ;",
        "char var5(N_STATIONS, N_SAMPLES, STRING20) ;", "var5_qc:_ChunkSizes = 13, 5 ;",
        ":Conventions = \"CF-1.7\" ;", ":featureType = \"profile\" ;",
        ":comment = \"HUX NetCDF Export File V2.0\" ;"};
    for (const QString &w : wanted)
        EXPECT_TRUE(header.contains(w)) << w.toStdString() << " not in\n" << header.toStdString();
    // The blank after the 1 matters: without it the search would also find STRING20's neighbours
    // such as STRING13 or STRING10.
    EXPECT_FALSE(header.contains("STRING1 ")) << "a text of one character has no dimension";
    EXPECT_FALSE(header.contains("var4_err")) << "Count has no error values";
    EXPECT_FALSE(header.contains("var7_err")) << "a derived variable has none";

    // The side file names every variable with its label, units and comment.
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(
                                                    out.filePath(QStringLiteral("layout_nc_variables.txt"))))
                                  .split('\n');
    ASSERT_GE(lines.size(), 16);
    EXPECT_EQ(lines.at(0), "nc Variable\tVariable\tUnits\tDescription");
    EXPECT_TRUE(lines.contains("longitude\tLongitude\tdegrees_east\t"));
    EXPECT_TRUE(lines.contains("date_time\tDecimal Gregorian Days of the station\t"
                               "days since 1995-01-01 00:00:00 UTC\tRelative Gregorian Days with decimal part"));
    EXPECT_TRUE(lines.contains(QStringLiteral("var4\tCount\t\tZählung, je Flasche")))
        << lines.join("\n").toStdString();
    // A row of three tabs parts the metadata rows from the data rows. It must be found behind the
    // first line, since the rows on both sides of it are read next.
    const int separator = lines.indexOf("\t\t\t");
    ASSERT_GT(separator, 0);
    EXPECT_TRUE(lines.at(separator - 1).startsWith("date_time\t"));
    EXPECT_TRUE(lines.at(separator + 1).startsWith("var1\tDepth\tm\t"));
}

// Outside ocean profiles, "positive" comes from the SeaDataNet settings of
// the two support folders, the second adding to the first; and without a
// feature type no coordinates are named.
TEST_F(CollectionNetCdfTest, PositiveDownFromTheSupportFolders)
{
    const QString ncdump = QStandardPaths::findExecutable(QStringLiteral("ncdump"));
    if (ncdump.isEmpty())
        GTEST_SKIP() << "ncdump is missing";
    const QString general = out.filePath(QStringLiteral("general.hux"));
    QVector<Station> record;
    ASSERT_TRUE(makeCollection(general, &record, HUXCollection::GeneralField, HUXCollection::GeneralType));
    const QString support = out.filePath(QStringLiteral("support"));
    const QString user = out.filePath(QStringLiteral("user"));
    ASSERT_TRUE(testsupport::writeBytes(
        support + QStringLiteral("/import/sdn_import_settings.xml"),
        "<S><PrimaryVarAttributes><Entry code=\"SDN:P011::TEMPPR01\" value=\"t,Ocean,Profiles\"/>"
        "<Entry code=\"SDN:P01::PSALPR01\" value=\"s,Ocean,Profiles\"/></PrimaryVarAttributes></S>"));
    // The second folder has an entry for salinity only, and in lower case. Salinity losing
    // "positive" shows that the later entry replaced the earlier one and that the lower-case value
    // does not count. Temperature keeping it shows that the other entries of the first folder
    // survive.
    ASSERT_TRUE(testsupport::writeBytes(
        user + QStringLiteral("/import/sdn_import_settings.xml"),
        "<S><PrimaryVarAttributes><Entry code=\"SDN:P01::PSALPR01\" value=\"s,ocean,profiles\"/>"
        "</PrimaryVarAttributes></S>"));
    RCollection g(general, QString());
    ASSERT_EQ(g.open(1, QString()), HUX::CollReadOnly);
    const QString file = out.filePath(QStringLiteral("general.nc"));
    const QVector<int> ids = {0, 1, 2};
    QString error;
    ASSERT_EQ(g.exportNetCdf(file, 0, nullptr, false, false, false, false, {},
                             {Depth, Temperature, Salinity}, ids.constData(), ids.size(), Software,
                             support, user, &error),
              3)
        << error.toStdString();
    QProcess p;
    p.start(ncdump, {QStringLiteral("-h"), file});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString header = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(header.contains("var2:positive = \"down\" ;")) << header.toStdString();
    EXPECT_FALSE(header.contains("var1:positive")) << "the primary variable only in ocean profiles";
    EXPECT_FALSE(header.contains("var3:positive")) << "the later settings replace the earlier";
    EXPECT_FALSE(header.contains("featureType"));
    EXPECT_FALSE(header.contains("coordinates"));
    EXPECT_TRUE(header.contains(":DataField = \"GeneralField\" ;"));
}

TEST_F(CollectionNetCdfTest, NothingToExportWritesNoFile)
{
    const QString file = out.filePath(QStringLiteral("none.nc"));
    QString error;
    // One index beyond the last station and one below zero, so neither end of the range gives a
    // readable station.
    const QVector<int> unreadable = {99, -3};
    EXPECT_EQ(exportTo(file, unreadable, 0, &error), 0);
    EXPECT_EQ(error, "No data to export.");
    EXPECT_FALSE(QFileInfo::exists(file));
    // The list of variables is written even when there is no netCDF file, but it then holds its
    // heading line alone.
    EXPECT_EQ(testsupport::readBytes(NcVariableList::pathFor(file)),
              QByteArray("nc Variable\tVariable\tUnits\tDescription\n"));

    // Station 0 can be read, so here the result of 0 comes from the empty list of data variables.
    // The last case is the reverse, with variables but no stations.
    const QVector<int> one = {0};
    error.clear();
    EXPECT_EQ(c->exportNetCdf(file, 0, nullptr, false, false, false, false, {}, {}, one.constData(),
                              1, Software, QString(), QString(), &error),
              0);
    EXPECT_EQ(exportTo(file, QVector<int>()), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(CollectionNetCdfTest, FileThatCannotBeCreated)
{
    QString error;
    const QString file = out.filePath(QStringLiteral("no/such/folder/x.nc"));
    EXPECT_EQ(exportTo(file, {0, 1}, 0, &error), 0);
    EXPECT_TRUE(error.startsWith("Could not create netCDF export file... \n")) << error.toStdString();
    // Something must follow the fixed first line, namely the reason for the failure.
    EXPECT_GT(error.size(), QStringLiteral("Could not create netCDF export file... \n").size());
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("no"))));
}

// A write that fails on the way (the file-size limit, as on a full disk)
// reports the library's error and leaves the earlier file as it was.
TEST_F(CollectionNetCdfTest, FailedWriteKeepsTheEarlierFile)
{
    const QString file = out.filePath(QStringLiteral("older.nc"));
    const QVector<int> ids = request();
    ASSERT_EQ(exportTo(file, ids), StationCount);
    const QByteArray older = testsupport::readBytes(file);
    // Makes sure that half of the size, the limit set below, still leaves room for the write to
    // begin before it fails.
    ASSERT_GT(older.size(), 4096);

    // The file-size limit holds for the whole process, and a lowered hard limit cannot normally be
    // raised again. Setting it in a child leaves the other tests unaffected.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit sends SIGXFSZ, which ends the process by default. Once ignored, the
        // write fails with an error instead, and that error is what the export has to report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(older.size() / 2);
        setrlimit(RLIMIT_FSIZE, &limit);
        QString error;
        const int written = exportTo(file, ids, 0, &error);
        // The fixed line has 39 characters, so a size above 45 asks for at least seven more from
        // the library's message.
        const bool reported = error.startsWith("Could not write netCDF export file... \n")
                              && error.size() > 45;
        // The child must not return into the test runner: it would go on with the remaining tests
        // and remove the temporary folders the parent still uses. _exit() also skips the exit
        // handlers and the flushing of inherited output buffers.
        _exit(written == 0 && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported";
    EXPECT_EQ(testsupport::readBytes(file), older);
    // Hidden files are listed as well, so a temporary file left behind under a dotted name is
    // found too.
    const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left)
        EXPECT_FALSE(name.endsWith(".part")) << name.toStdString();
}

TEST_F(CollectionNetCdfTest, CancelKeepsTheStationsWritten)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with netCDF4 is missing";
    int calls = 0;
    // Opening the level reports once, then every step: the step before
    // station 20 cancels.
    RProgress progress([&](double, int, int, bool) { return ++calls > 2; });
    c->setProgress(&progress);
    QVector<int> ids;
    // The twelve stations repeat to fill 90 rows. A station named more than once gets a row each
    // time.
    for (int i = 0; i < 90; ++i)
        ids << i % StationCount;
    const QString file = out.filePath(QStringLiteral("cancel.nc"));
    QString error;
    EXPECT_EQ(exportTo(file, ids, 0, &error), 20) << error.toStdString();
    // The level opened by the export must be closed on the cancelled path too. The pointer is then
    // taken back because progress ends with this test body, before the collection does.
    EXPECT_EQ(progress.depth(), 0);
    c->setProgress(nullptr);
    bool ok = false;
    // netCDF4 reads unwritten cells as masked, and count() leaves them out. The file keeps all 90
    // rows, but only the first 20 may hold depths.
    const QByteArray answer = testsupport::runPython(
        QStringLiteral("import netCDF4\n"
                       "d = netCDF4.Dataset('%1')\n"
                       "v = d['var1'][:]\n"
                       "print(len(d.dimensions['N_STATIONS']), int(v[:20].count()), int(v[20:].count()))\n")
            .arg(file),
        &ok);
    ASSERT_TRUE(ok) << answer.toStdString();
    // Depth has no missing values, so the count equals the number of samples: 33 for stations 0 to
    // 11 and 21 for stations 0 to 7 again, which gives "90 54 0".
    int samples = 0;
    for (int i = 0; i < 20; ++i)
        samples += stations->at(i % StationCount).n;
    EXPECT_EQ(answer.trimmed(), QStringLiteral("90 %1 0").arg(samples).toUtf8());
}

TEST_F(CollectionNetCdfTest, LinkedDocumentsAreAddedToTheMiscFolder)
{
    const QString misc = out.filePath(QStringLiteral("docs.misc/"));
    // A file already in the folder must survive the export, so the documents are added and the
    // folder is not replaced.
    ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("mine.txt"), "mine"));
    ASSERT_EQ(exportTo(out.filePath(QStringLiteral("docs.nc")), {0, 1, 2}), 3);
    EXPECT_EQ(testsupport::readBytes(misc + QStringLiteral("mine.txt")), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo::exists(misc + QStringLiteral("comments/c0.txt")));
    EXPECT_TRUE(QFileInfo::exists(misc + QStringLiteral("comments/c2.txt")));
    // Station 4 links c4.txt, and the collection has that file, but the station was not requested.
    EXPECT_FALSE(QFileInfo::exists(misc + QStringLiteral("comments/c4.txt")));
}

} // namespace
