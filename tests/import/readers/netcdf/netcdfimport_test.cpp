// A netCDF file imported as a collection source into a new CF6 collection
// by a whole quiet import run: the new collection, read back through a
// collection object of its own, holds for every station the values and
// flags that the netCDF collection itself gives.

#include "../../run/quietrunfixture.h"
#include "ncroad.h"

#include "huxsamplefilter.h"
#include "rfilekind.h"
#include "testsupport.h"

#include <QBitArray>

namespace netcdfimport_test {

using namespace importrun;

namespace {

// Both tests and their reference reads meet in this fixture: it runs one import per call with the
// host and manager it inherits, and hands back the log and the stored stations, which the tests
// compare with the netCDF file read by another route.
class NetCdfImport : public ImportRunTest
{
protected:
    // The log is filled even when no collection results; then collectionPath stays empty and
    // stored keeps its initial state. Callers therefore assert on these before they index into the
    // stations, and print the log as the reason.
    RunResult importCollection(const QString &file)
    {
        RunResult r;
        // As in a command file: no wizard, the automatic netCDF layout.
        host.hasWizard = false;
        {
            // The inner block ends the importer's life before the manager's collection is read and
            // closed. Its log lines have to be copied into r inside the block, since the importer
            // is gone after it.
            RImporter importer(&host, ImportAction::Collection, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles({file});
            r.log = importer.messageLog()->lines();
        }
        // The import leaves its result as the manager's current collection. Reading goes by path
        // alone, so the check sees what was stored and not the state of the object in memory.
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            // Closing comes last because c is used above. It also matters for tests that import
            // several files in a loop: a collection left current could be taken for the result of
            // the next import.
            manager.closeCollection(true, false);
        }
        return r;
    }
};

// The two layouts go through the same steps: make the file, import it, then open the file itself
// as a collection and compare station by station. Stations are matched by index, so the import has
// to keep their order.
TEST_F(NetCdfImport, EveryStationOfANetCdfCollectionArrivesInCf6)
{
    for (const char *cdl : {"nccoll_profiles.cdl", "nccoll_ragged.cdl"}) {
        SCOPED_TRACE(cdl);
        // Both cases use the file stem "casts", so each gets a folder named after its CDL file,
        // such as nccoll_ragged.cdl.d, and the second cannot meet files of the first.
        const QString folder = at(QLatin1String(cdl) + QStringLiteral(".d"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString error;
        const QString file = ncfixture::makeNc(folder, QStringLiteral("casts"), QLatin1String(cdl),
                                               QStringLiteral("nc4"), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();

        const RunResult r = importCollection(file);
        // An empty path means that the import made no collection. Stopping here shows the import
        // log, which explains more than the failed kind or content check that would follow.
        ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
        EXPECT_EQ(RFileKind(r.collectionPath).kind(), int(RFileKind::HUX));
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();

        // The reference side. nc has to outlive c and s, which both work on the collection it
        // holds.
        ncroad::NcCollection nc(file);
        ASSERT_TRUE(nc.open);
        RCollection *c = nc.collection();
        // An assertion and not an expectation, because the loop below indexes the stored stations
        // with the reference's count.
        ASSERT_EQ(r.stored.stations.size(), c->stationCount());
        HUXStation s(c, 1000);
        for (int i = 0; i < c->stationCount(); ++i) {
            SCOPED_TRACE(i);
            // One station object serves the whole loop. Position, sample count, values and flags
            // all refer to the station read last, so the pointers are fetched anew after each
            // readData.
            ASSERT_EQ(s.readData(i), HUX::NoErr);
            const StoredStation &got = r.stored.stations[i];
            // Positions are compared without a tolerance: a coordinate rounded on its way into the
            // new collection fails here.
            EXPECT_EQ(got.lon, s.longitude());
            EXPECT_EQ(got.lat, s.latitude());
            ASSERT_EQ(got.samples, s.sampleCount());
            // Columns are found by label and not by position, so the new collection may order its
            // variables differently. Text variables are passed over, as the comparison works on
            // doubles.
            for (HUXVariable *v : c->variables()) {
                if (!v->isNumeric())
                    continue;
                SCOPED_TRACE(v->label().toStdString());
                ASSERT_TRUE(got.columns.contains(v->label()));
                const StoredColumn &col = got.columns.value(v->label());
                const double *values = s.varValues(v, false);
                const quint8 *flags = s.qualityFlags(v);
                ASSERT_TRUE(values);
                // Guards the index k below. A column that was stored too short stops the test here
                // instead of being read past its end.
                ASSERT_EQ(col.values.size(), s.sampleCount());
                for (int k = 0; k < s.sampleCount(); ++k) {
                    EXPECT_EQ(col.values[k], values[k]) << k;
                    // Values are compared at every sample, missing ones included. Flags are
                    // compared only where the variable has them and the value is present; the flag
                    // beside a missing value is left open.
                    if (flags && values[k] != HUX::MissingValue) {
                        EXPECT_EQ(col.flags[k], flags[k]) << k;
                    }
                }
            }
        }
    }
}

// Byte flags 0 to 9 of OceanSITES files (OceanSITES reference table 2, one
// flag variable "<name>_QC" per variable) are the characters "0" to "9":
// in the stations of the file as a collection, in a filtered level read of
// the same file, and after a whole import into CF6. The flags are compared
// with python's netCDF4, which reads the bytes on its own.
TEST_F(NetCdfImport, ByteFlagsOfOceanSitesFilesAreTheirDigitCharacters)
{
    // A Python without the netCDF4 module fails the test instead of skipping it, since there would
    // be no independent source for the expected flags.
    ASSERT_TRUE(testsupport::pythonHas({QStringLiteral("netCDF4")}));
    struct Case
    {
        const char *file; // a CDL fixture, or a real file of tests/data/formats
        QStringList variables;
    } cases[] = {
        {"oceansites_flags.cdl", {"TEMP", "ATPT", "ATMS"}},
        {"oceansites/GL_201207_TS_DB_44761.nc", {"TEMP", "ATPT", "ATMS"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The base name drops both the directory and the last suffix, so
        // "oceansites/GL_201207_TS_DB_44761.nc" gets the folder GL_201207_TS_DB_44761.d.
        const QString folder = at(QFileInfo(QLatin1String(c.file)).completeBaseName() + QStringLiteral(".d"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString file;
        // The suffix decides how the input is made: a CDL text is turned into a classic netCDF
        // file, while a real file is copied first so that the import works in the test's own
        // folder and not among the test data.
        if (QLatin1String(c.file).endsWith(QLatin1String(".cdl"))) {
            QString error;
            file = ncfixture::makeNc(folder, QStringLiteral("moored"), QLatin1String(c.file), QStringLiteral("nc3"), &error);
            ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        } else {
            file = folder + QLatin1Char('/') + QFileInfo(QLatin1String(c.file)).fileName();
            // QFile::copy does not overwrite and returns false if the target exists, so this
            // relies on the case having a folder of its own. The macro has to be a string literal,
            // because it is joined with "/" at compile time.
            ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_FORMAT_FILES "/") + QLatin1String(c.file), file));
        }
        // Per variable the flag characters of every station (TIME) and
        // depth, "-" where the flag is the fill value.
        bool ok = false;
        // Prints one line per variable: its name, then one word per station with one character per
        // depth. Flags 1, 4 and a masked one give "14-", since chr(48 + 4) is "4". Both
        // placeholders are filled by one arg call, so a "%2" within the path would not be
        // replaced.
        const QByteArray text = testsupport::runPython(
            QStringLiteral("import netCDF4, numpy\n"
                           "d = netCDF4.Dataset('%1')\n"
                           "for name in '%2'.split():\n"
                           "    q = d[name + '_QC'][:]\n"
                           "    print(name, ' '.join(''.join('-' if numpy.ma.is_masked(f) else chr(48 + int(f)) for f in row) for row in q))\n")
                .arg(file, c.variables.join(QLatin1Char(' '))),
            &ok);
        ASSERT_TRUE(ok) << text.constData();
        // Maps a variable name to its words: the line "TEMP 11 14" becomes the key TEMP with the
        // list "11", "14", where entry i belongs to station i and character z to depth z.
        QMap<QString, QStringList> want;
        for (const QString &line : QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char(' '));
            want.insert(parts.first(), parts.mid(1));
        }
        ASSERT_EQ(want.size(), c.variables.size());

        ncroad::NcCollection nc(file);
        ASSERT_TRUE(nc.open);
        RCollection *collection = nc.collection();
        // The reader behind the collection is needed for the mapping from collection variables to
        // file variables and for the filtered read. The cast gives null if another kind of reader
        // serves the file.
        auto *reader = dynamic_cast<RNetCdfFileReader *>(collection->netCdfReader());
        ASSERT_NE(reader, nullptr);
        const RunResult r = importCollection(file);
        ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), collection->stationCount()) << r.log.join(QLatin1Char('\n')).toStdString();

        // Counts the flags really compared. The loops below skip unlisted variables, fill flags
        // and missing values, so without this count the test could pass with nothing checked.
        int flagsSeen = 0;
        for (int v = 0; v < collection->variableCount(); ++v) {
            // Two numberings are in play: v counts the variables of the collection, k those of the
            // netCDF file. The filtered read below takes both, and the names printed by Python
            // belong to k.
            const int k = reader->mappedVariable(v);
            const RNcVariable *ncVar = reader->variable(k);
            const QString name = ncVar ? QString::fromUtf8(ncVar->name) : QString();
            if (!want.contains(name))
                continue;
            SCOPED_TRACE(name.toStdString());
            const QStringList &flags = want.value(name);
            // Each TIME row printed by Python has to be one station. This also makes flags.at(i)
            // valid for the loops below.
            ASSERT_EQ(flags.size(), collection->stationCount());
            HUXVariable *var = collection->variable(v);
            HUXStation s(collection, 1000);
            for (int i = 0; i < collection->stationCount(); ++i) {
                ASSERT_EQ(s.readData(i), HUX::NoErr);
                const quint8 *got = s.qualityFlags(var);
                const double *values = s.varValues(var, false);
                ASSERT_TRUE(got && values);
                // A label that the import did not store gives an empty column here, which the size
                // check on the next line then reports.
                const StoredColumn &stored = r.stored.stations[i].columns.value(var->label());
                ASSERT_EQ(stored.flags.size(), s.sampleCount());
                // The loop stops at the shorter of the two, so a station with fewer samples than
                // the row has depths is compared as far as it goes.
                for (int z = 0; z < s.sampleCount() && z < flags.at(i).size(); ++z) {
                    const char code = flags.at(i).at(z).toLatin1();
                    if (code == '-' || values[z] == HUX::MissingValue)
                        continue;
                    // The flag has to be the character code and not the byte of the file: a flag
                    // byte 4 is expected as "4", which is 52.
                    EXPECT_EQ(char(got[z]), code) << "station " << i << " depth " << z;
                    // The file's flag beside a value, "missing value" too;
                    // "not used" (6) is no code of the OceanSITES scheme and
                    // becomes its default.
                    if (code != '6') {
                        EXPECT_EQ(char(stored.flags[z]), code) << "imported station " << i << " depth " << z;
                    }
                    ++flagsSeen;
                }
            }
            // A filtered read of the first level that accepts only the flag
            // of the first station keeps exactly the stations of that flag.
            const char first = flags.at(0).at(0).toLatin1();
            HUXSampleFilter filter;
            // allFlags is used for an array of the right size and is then cleared. Bits are
            // addressed by character code, so accepting the flag "1" sets bit 49 and not bit 1.
            QBitArray accepted = HUXSampleFilter::allFlags();
            accepted.fill(false);
            accepted.setBit(first);
            filter.setAcceptedFlags(v, accepted);
            const int n = collection->stationCount();
            // An identity map: entry i names station i, so the read covers all stations in their
            // own order.
            std::vector<int> map(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                map[static_cast<size_t>(i)] = i;
            std::vector<double> out(static_cast<size_t>(n));
            int expected = 0;
            const ncroad::StationValues values = ncroad::readStations(collection, var);
            // Counts the stations that the filter has to keep, from Python's flags and an
            // unfiltered read. Each term adds 0 or 1: with first flags 1, 4, 1 and a missing value
            // at the third station, the count is 1. The test for an empty station has to come
            // before at(0).
            for (int i = 0; i < n; ++i)
                expected += flags.at(i).at(0) == QLatin1Char(first) && !values.values.at(i).isEmpty()
                            && values.values.at(i).at(0) != HUX::MissingValue;
            // With nothing to keep, a read that rejects every station would match the expected
            // count as well, so at least one station has to qualify.
            EXPECT_GT(expected, 0);
            // The read covers level 0 for n stations. Only the returned count is checked; out is
            // the buffer that the call needs and has room for every station.
            EXPECT_EQ(reader->readFilteredLevelValues(k, v, 0, n, map.data(), out.data(), filter), expected);
        }
        EXPECT_GT(flagsSeen, 0);
    }
}


// An OceanSITES / Copernicus in-situ file of a moving platform written from
// the format's description: one record per TIME, and the position of record
// i is entry i of LATITUDE and LONGITUDE, which lie on dimensions of their
// own (LATITUDE, LONGITUDE, as OceanSITES 1.1 and the in-situ files write
// them, or POSITION) as long as TIME, or on TIME itself. POSITION_QC, on the
// POSITION dimension, flags the position of record i: the flags of both
// LATITUDE and LONGITUDE.
QString movingPlatformCdl(int depths, const char *positionDims)
{
    // One name is used for both variables if it is given: "POSITION" yields LATITUDE(POSITION) and
    // LONGITUDE(POSITION). A null pointer puts each on the dimension of its own name. The text
    // declares all these dimensions in every case.
    const QString lat = positionDims ? QString::fromLatin1(positionDims) : QStringLiteral("LATITUDE");
    const QString lon = positionDims ? QString::fromLatin1(positionDims) : QStringLiteral("LONGITUDE");
    QString depthValues;
    QString tempValues;
    // Depths start at 0.5 and are 10 apart, so two depths give "0.5, 10.5".
    for (int z = 0; z < depths; ++z)
        depthValues += (z ? QStringLiteral(", ") : QString()) + QString::number(0.5 + 10 * z);
    // CDL lists the last dimension fastest, so TIME is the outer loop and DEPTH the inner one. The
    // value for record 1 and depth 1 is 12.5 + 0.25 - 1 = 11.75. The steps of 0.25 are exact in a
    // float and in the two decimals written.
    for (int i = 0; i < 5; ++i)
        for (int z = 0; z < depths; ++z)
            tempValues += (i || z ? QStringLiteral(", ") : QString()) + QString::number(12.5 + 0.25 * i - z, 'f', 2);
    // The first arg call fills %1, the second fills %2 to %5 at once, in numeric order and not in
    // order of appearance. TIME is unlimited and gets its length from its five values. Another
    // record would need the three fixed lengths of 5, every data list and the loop above to grow
    // together. Neighbouring records differ in position and flag, so a shift by one record shows
    // up.
    return QStringLiteral(
               "netcdf moving {\n"
               "dimensions:\n"
               "\tTIME = UNLIMITED ;\n"
               "\tDEPTH = %1 ;\n"
               "\tLATITUDE = 5 ;\n"
               "\tLONGITUDE = 5 ;\n"
               "\tPOSITION = 5 ;\n"
               "variables:\n"
               "\tdouble TIME(TIME) ;\n"
               "\t\tTIME:long_name = \"time\" ;\n"
               "\t\tTIME:standard_name = \"time\" ;\n"
               "\t\tTIME:units = \"days since 1950-01-01T00:00:00Z\" ;\n"
               "\t\tTIME:axis = \"T\" ;\n"
               "\tfloat DEPTH(DEPTH) ;\n"
               "\t\tDEPTH:long_name = \"Depth of each measurement\" ;\n"
               "\t\tDEPTH:standard_name = \"depth\" ;\n"
               "\t\tDEPTH:units = \"meter\" ;\n"
               "\t\tDEPTH:positive = \"down\" ;\n"
               "\t\tDEPTH:axis = \"Z\" ;\n"
               "\tfloat LATITUDE(%3) ;\n"
               "\t\tLATITUDE:long_name = \"Latitude of each location\" ;\n"
               "\t\tLATITUDE:standard_name = \"latitude\" ;\n"
               "\t\tLATITUDE:units = \"degrees_north\" ;\n"
               "\t\tLATITUDE:axis = \"Y\" ;\n"
               "\tfloat LONGITUDE(%4) ;\n"
               "\t\tLONGITUDE:long_name = \"Longitude of each location\" ;\n"
               "\t\tLONGITUDE:standard_name = \"longitude\" ;\n"
               "\t\tLONGITUDE:units = \"degrees_east\" ;\n"
               "\t\tLONGITUDE:axis = \"X\" ;\n"
               "\tbyte POSITION_QC(POSITION) ;\n"
               "\t\tPOSITION_QC:long_name = \"quality flag\" ;\n"
               "\t\tPOSITION_QC:conventions = \"OceanSITES reference table 2\" ;\n"
               "\t\tPOSITION_QC:_FillValue = -128b ;\n"
               "\t\tPOSITION_QC:valid_min = 0b ;\n"
               "\t\tPOSITION_QC:valid_max = 9b ;\n"
               "\tfloat TEMP(TIME, DEPTH) ;\n"
               "\t\tTEMP:long_name = \"Sea temperature\" ;\n"
               "\t\tTEMP:standard_name = \"sea_water_temperature\" ;\n"
               "\t\tTEMP:units = \"degree_Celsius\" ;\n"
               "\t\tTEMP:_FillValue = 9.96921e+36f ;\n"
               "\n"
               "// global attributes:\n"
               "\t\t:data_type = \"OceanSITES trajectory data\" ;\n"
               "\t\t:format_version = \"1.1\" ;\n"
               "\t\t:conventions = \"OceanSITES Manual 1.1, CF-1.1\" ;\n"
               "data:\n"
               " TIME = 22837.5, 22837.75, 22838, 22838.25, 22838.5 ;\n"
               " DEPTH = %2 ;\n"
               " LATITUDE = 48.25, 48.5, 48.75, 49, 49.25 ;\n"
               " LONGITUDE = -44.125, -43.875, -43.5, -43.25, -43 ;\n"
               " POSITION_QC = 1, 2, 1, 3, 8 ;\n"
               " TEMP = %5 ;\n"
               "}\n")
        .arg(depths)
        .arg(depthValues, lat, lon, tempValues);
}

// The cases differ in the dimension that carries the positions and in the number of depths. The
// outcome must not: five stations, each with the position, flag and temperatures of its own
// record.
TEST_F(NetCdfImport, EveryRecordOfAMovingPlatformKeepsItsOwnPosition)
{
    ASSERT_TRUE(testsupport::pythonHas({QStringLiteral("netCDF4")}));
    struct Case
    {
        const char *name;
        int depths;
        const char *positionDims; // null: LATITUDE and LONGITUDE dimensions
    } cases[] = {
        {"own_dimensions", 1, nullptr},
        {"own_dimensions_two_depths", 2, nullptr},
        {"position_dimension", 2, "POSITION"},
        {"along_time", 2, "TIME"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = at(QLatin1String(c.name) + QStringLiteral(".d"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString error;
        const QString file = ncfixture::makeNc(folder, QStringLiteral("moving"), movingPlatformCdl(c.depths, c.positionDims),
                                               QStringLiteral("nc3"), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();

        // Per TIME record: latitude, longitude, position flag and the
        // temperatures, as netCDF4 reads them.
        bool ok = false;
        // Each record becomes one line of words. With two depths, record 0 reads "48.25 -44.125 1
        // 12.5 11.5": latitude, longitude, flag, then the temperatures from word 3 on. Index i is
        // applied to the position variables whatever dimension they lie on.
        const QByteArray text = testsupport::runPython(
            QStringLiteral("import netCDF4\n"
                           "d = netCDF4.Dataset('%1')\n"
                           "for i in range(len(d.dimensions['TIME'])):\n"
                           "    print(float(d['LATITUDE'][i]), float(d['LONGITUDE'][i]), int(d['POSITION_QC'][i]),\n"
                           "          ' '.join(repr(float(t)) for t in d['TEMP'][i, :]))\n")
                .arg(file),
            &ok);
        ASSERT_TRUE(ok) << text.constData();
        const QStringList records = QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Ensures that the generated file has its five records before their number is used as the
        // expected station count.
        ASSERT_EQ(records.size(), 5);

        const RunResult r = importCollection(file);
        const std::string log = r.log.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(r.stored.ok) << log;
        ASSERT_EQ(r.stored.stations.size(), records.size()) << log;
        for (int i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(i);
            const QStringList want = records.at(i).split(QLatin1Char(' '));
            const double lat = want.at(0).toDouble();
            const double lon = want.at(1).toDouble();
            const StoredStation &got = r.stored.stations[i];
            EXPECT_NEAR(got.lat, lat, 1e-5);
            // Both longitudes are brought to the same form first, so the stored station may use
            // another convention than the file's negative western values. The LONGITUDE column
            // below is compared without this step and has to keep the file's value.
            EXPECT_NEAR(ncroad::lon360(got.lon), ncroad::lon360(lon), 1e-5);
            ASSERT_EQ(got.samples, c.depths);
            // The positions stay data variables too, with the record's
            // values and the record's POSITION_QC flag ("0" to "9").
            const char flag = static_cast<char>('0' + want.at(2).toInt());
            // Latitude and longitude go through the same checks with the same flag, since the file
            // has just one POSITION_QC per record.
            for (const auto &column : {std::make_pair("LATITUDE", lat), std::make_pair("LONGITUDE", lon)}) {
                SCOPED_TRACE(column.first);
                ASSERT_TRUE(got.columns.contains(QLatin1String(column.first)));
                const StoredColumn &values = got.columns.value(QLatin1String(column.first));
                ASSERT_FALSE(values.values.isEmpty());
                // Only the first sample is compared, also in the cases with two depths.
                EXPECT_NEAR(values.values.first(), column.second, 1e-5);
                // value(0) gives 0 for an empty flag list, which is no digit character, so a
                // column stored without flags fails the comparison instead of being read out of
                // range.
                EXPECT_EQ(char(values.flags.value(0)), flag);
            }
            const StoredColumn &temp = got.columns.value(QStringLiteral("TEMP"));
            ASSERT_EQ(temp.values.size(), c.depths);
            // The temperatures follow the three position words, so depth z is word 3 + z. Both
            // depths have to arrive, in the file's order.
            for (int z = 0; z < c.depths; ++z)
                EXPECT_NEAR(temp.values[z], want.at(3 + z).toDouble(), 1e-5) << "depth " << z;
        }
    }
}

} // namespace

} // namespace netcdfimport_test
