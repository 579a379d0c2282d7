// The netCDF names, records, attributes and station rows of exported
// collection variables, read back with the netCDF library and ncdump.

#include "../../collection/support/memorycollection.h"

#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "ncexportvariables.h"
#include "rdrvdvariable.h"

#include <netcdf.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Follows exported variables from their name to the bytes in the file. exportVariableName() picks
// the name, makeExportVariables() turns a variable into one record for the data plus one for each
// companion asked for, and writeVariableAttributes() and writeStationValues() use those records
// once nc_def_var has filled in their varId. The first two tests look at names and records without
// a file; the tests on NcExportFile write a station held in memory to a real file, and also
// provoke errors of the library to see that they are handed on.
constexpr double M = -1e10;

// Copies just the first ndims entries of the record's array, so that one comparison covers both
// the number of dimensions and their order.
QVector<int> dimsOf(const NcVarInfo *r)
{
    QVector<int> dims;
    for (int i = 0; i < r->ndims; ++i)
        dims << r->dimids[i];
    return dims;
}

TEST(NcExportNames, NumbersOnlyVariablesWithoutNamesOfTheirOwn)
{
    HUXVariable data("Temperature", "degC", 3, 0, HUXVariable::BASIC, HUXVariable::FLOAT, 4);
    HUXVariable cruise("Cruise", "", 0, 0, HUXVariable::METACRUISE, HUXVariable::TEXT, 21);
    HUXVariable lon("Longitude", "degrees_east", 4, 0, HUXVariable::METALONGITUDE, HUXVariable::DOUBLE, 8);
    HUXVariable lat("Latitude", "degrees_north", 4, 0, HUXVariable::METALATITUDE, HUXVariable::DOUBLE, 8);
    RDrvdVariable time("Time", "", 4, DRVDVART::TIME);
    RDrvdVariable other("Other", "", 4, 7);

    // One counter serves data and meta variables alike, and it moves on only when a number is
    // used. Longitude, time and latitude leave it alone, so the calls give var1, metavar2 and var3
    // and end at 3.
    int counter = 0;
    EXPECT_EQ(exportVariableName(&lon, &counter), "longitude");
    EXPECT_EQ(exportVariableName(&time, &counter), "date_time");
    EXPECT_EQ(exportVariableName(&data, &counter), "var1");
    EXPECT_EQ(exportVariableName(&lat, &counter), "latitude");
    EXPECT_EQ(exportVariableName(&cruise, &counter), "metavar2");
    EXPECT_EQ(exportVariableName(&other, &counter), "var3");
    EXPECT_EQ(counter, 3);
}

TEST(NcExportRecords, TextVariableWithAllCompanions)
{
    HUXVariable bottle("Bottle", "", "bottle label", 0, HUXQualityFlagSet::GTSPP, HUXVariable::BASIC,
                       HUXVariable::TEXT, 8);
    // Nothing is looked up in a file here, so any distinct numbers will do as dimension ids.
    const int station = 0, sample = 1, strlen8 = 2, infolen = 3;
    // The three switches ask for flags, errors and infos in that order; 8 is the text length of
    // the data and 12 that of the infos, and each comes back as the tag of its record.
    QList<NcVarInfo *> records = makeExportVariables("var2", &bottle, 8, {station, sample, strlen8},
                                                     station, sample, true, true, true, 12, infolen);
    ASSERT_EQ(records.size(), 4);
    const NcVarInfo *data = records[0], *flags = records[1], *errors = records[2], *infos = records[3];
    EXPECT_STREQ(data->name, "var2");
    EXPECT_STREQ(data->long_name, "Bottle");
    EXPECT_STREQ(data->comment, "bottle label");
    EXPECT_EQ(data->type, NC_CHAR);
    EXPECT_EQ(data->tag, 8);
    EXPECT_EQ(data->qfSetId, HUXQualityFlagSet::GTSPP);
    // The data record names its companions, separated by blanks, and only those that were asked
    // for: the numeric variable further down lists var1_qc alone.
    EXPECT_STREQ(data->ancillary_variables, "var2_qc var2_err var2_info");
    EXPECT_EQ(dimsOf(data), QVector<int>({station, sample, strlen8}));

    EXPECT_STREQ(flags->name, "var2_qc");
    EXPECT_STREQ(flags->long_name, "Quality flag of Bottle");
    EXPECT_EQ(flags->type, NC_BYTE);
    EXPECT_EQ(flags->kind, 1);
    EXPECT_EQ(dimsOf(flags), QVector<int>({station, sample})) << "no text dimension for flags";

    EXPECT_STREQ(errors->long_name, "Error of Bottle");
    // Errors of a text variable keep the text dimension, unlike the flags, which need one byte a
    // sample.
    EXPECT_EQ(dimsOf(errors), QVector<int>({station, sample, strlen8}));
    EXPECT_EQ(errors->kind, 2);

    EXPECT_STREQ(infos->name, "var2_info");
    EXPECT_STREQ(infos->long_name, "Info string of Bottle");
    EXPECT_EQ(infos->type, NC_CHAR);
    EXPECT_EQ(infos->tag, 12);
    // The info dimension takes the place of the variable's own text dimension: {0, 1, 2} becomes
    // {0, 1, 3}.
    EXPECT_EQ(dimsOf(infos), QVector<int>({station, sample, infolen}));
    for (const NcVarInfo *r : records)
        EXPECT_EQ(r->owner, &bottle);
    // The caller owns the records. Their owner pointer is a mere reference, here to a variable on
    // the stack that outlives them.
    qDeleteAll(records);

    // A numeric variable keeps its dimensions for the flags.
    HUXVariable temp("Temperature", "degC", 3, 0, HUXVariable::BASIC, HUXVariable::FLOAT, 4);
    records = makeExportVariables("var1", &temp, 0, {station, sample}, station, sample, true, false,
                                  false, 0, infolen);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(dimsOf(records[1]), QVector<int>({station, sample}));
    EXPECT_STREQ(records[0]->ancillary_variables, "var1_qc");
    EXPECT_EQ(records[0]->type, NC_FLOAT);
    qDeleteAll(records);
}

// Provides a collection in memory with a float, a text and a byte variable, a station of that
// collection, and a path in a temporary directory. The tests fill the station and choose the file
// format themselves.
class NcExportFile : public ::testing::Test
{
protected:
    // The order matters: the collection is built from the variables, and the station from the
    // collection.
    void SetUp() override
    {
        meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
        data << new HUXVariable("Temperature", "degC", 3, 0, HUXVariable::BASIC, HUXVariable::FLOAT, 4)
             << new HUXVariable("Bottle", "", 0, 0, HUXVariable::BASIC, HUXVariable::TEXT, 8)
             << new HUXVariable("Count", "", 0, 0, HUXVariable::BASIC, HUXVariable::BYTE, 1);
        memory.reset(new MemoryCollection(meta, data));
        station.reset(new HUXStation(memory->collection.get(), 16));
        path = dir.filePath("export.nc");
    }
    // Takes things down in the reverse order. The fixture deletes the variables itself, and does
    // so last, when neither the station nor the collection that refer to them exists any more.
    void TearDown() override
    {
        station.reset();
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }
    // Gives the collection's variable: 0 is the float, 1 the text and 2 the byte variable.
    HUXVariable *v(int i) const { return memory->collection->variable(i); }
    HUXVariable *mt(int varType) const { return memory->collection->metaVariableByType(varType); }

    QTemporaryDir dir;
    QString path;
    QList<HUXVariable *> meta, data;
    std::unique_ptr<MemoryCollection> memory;
    std::unique_ptr<HUXStation> station;
};

TEST_F(NcExportFile, AttributesAndPaddedStationRowsReadBack)
{
    // The five samples are chosen for their edge cases: a missing temperature at 1, a missing
    // error at 2, a count of 300 that no byte can hold, empty texts, and a label and an info
    // string longer than their dimensions.
    const double temps[] = {1.5, M, 3.25, 4.0, 5.125};
    const double errs[] = {0.1, 0.2, M, 0.4, 0.5};
    const quint8 tflags[] = {'0', '1', '4', '8', '0'};
    const double counts[] = {1, 2, 300, M, 5};
    ASSERT_EQ(station->setValues(v(0), 5, temps, tflags), HUX::NoErr);
    ASSERT_EQ(station->setErrorValues(v(0), 5, errs), HUX::NoErr);
    ASSERT_EQ(station->setTextValues(v(1), 5, {"A1", "B22", "", "D4", "a very long label"}, nullptr), HUX::NoErr);
    ASSERT_EQ(station->setSampleInfos(v(1), 5, {"first", "", "third", "", "an information text"}), HUX::NoErr);
    ASSERT_EQ(station->setValues(v(2), 5, counts, nullptr), HUX::NoErr);
    ASSERT_EQ(station->setMetaValueByType(HUXVariable::METALATITUDE, 54.25, '0'), HUX::NoErr);
    ASSERT_EQ(station->sampleCount(), 5);

    int ncid = -1;
    ASSERT_EQ(nc_create(QFile::encodeName(path).constData(), NC_NETCDF4, &ncid), NC_NOERR);
    int dStation, dSample, dText, dInfo;
    // Two stations, of which only row 1 is written, so that a wrong station offset shows. Eight
    // samples against the station's five leave three to be padded.
    ASSERT_EQ(nc_def_dim(ncid, "N_STATIONS", 2, &dStation), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "N_SAMPLES", 8, &dSample), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "STRING8", 8, &dText), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "STRING12", 12, &dInfo), NC_NOERR);

    // The same counter runs through all calls, so the order of the variables below decides the
    // names var1, var2 and var3 that are read back later.
    int counter = 0;
    QList<NcVarInfo *> records;
    records += makeExportVariables(exportVariableName(v(0), &counter), v(0), 0, {dStation, dSample},
                                   dStation, dSample, true, true, false, 0, dInfo);
    records += makeExportVariables(exportVariableName(v(1), &counter), v(1), 8,
                                   {dStation, dSample, dText}, dStation, dSample, true, false, true,
                                   12, dInfo);
    records += makeExportVariables(exportVariableName(v(2), &counter), v(2), 0, {dStation, dSample},
                                   dStation, dSample, false, false, false, 0, dInfo);
    HUXVariable *lat = mt(HUXVariable::METALATITUDE);
    records += makeExportVariables(exportVariableName(lat, &counter), lat, 0, {dStation}, dStation,
                                   dSample, false, false, false, 0, dInfo);
    for (NcVarInfo *r : records) {
        // nc_def_var stores the id in the record, which the attribute and value writers then use.
        // Both the definition and the attributes, the fill value among them, belong before
        // nc_enddef and the first data.
        ASSERT_EQ(nc_def_var(ncid, r->name, r->type, r->ndims, r->dimids, &r->varId), NC_NOERR) << r->name;
        EXPECT_EQ(writeVariableAttributes(ncid, r, r->owner), NC_NOERR) << r->name;
    }
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
    // The result counts the station's own values, not the padded row: 5 for data and companions, 1
    // for a meta variable such as the latitude.
    for (NcVarInfo *r : records)
        EXPECT_EQ(writeStationValues(r, ncid, 1, station.get(), false, 8), r->owner->isMetaVariable() ? 1 : 5) << r->name;

    // Read the rows back.
    auto varid = [&](const char *name) {
        int id = -1;
        EXPECT_EQ(nc_inq_varid(ncid, name, &id), NC_NOERR) << name;
        return id;
    };
    // The library reads as many entries as the variable has dimensions, so the same arrays serve
    // the two-dimensional numbers and the three-dimensional texts.
    const size_t start[3] = {1, 0, 0};
    const size_t count[3] = {1, 8, 8};
    float f[8];
    ASSERT_EQ(nc_get_vara_float(ncid, varid("var1"), start, count, f), NC_NOERR);
    // The missing sample 1 and the padding from sample 5 on are the same fill value in the file.
    const float want[8] = {1.5f, -1e10f, 3.25f, 4.0f, 5.125f, -1e10f, -1e10f, -1e10f};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f[i], want[i]) << i;
    signed char q[8];
    ASSERT_EQ(nc_get_vara_schar(ncid, varid("var1_qc"), start, count, q), NC_NOERR);
    // The five flags 0, 1, 4, 8, 0 are followed by three times '1'.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(q), 8), QByteArray("01480111"))
        << "the missing-value flag pads the row";
    ASSERT_EQ(nc_get_vara_float(ncid, varid("var1_err"), start, count, f), NC_NOERR);
    EXPECT_FLOAT_EQ(f[1], 0.2f);
    EXPECT_EQ(f[2], -1e10f);
    EXPECT_EQ(f[7], -1e10f);
    char text[8 * 8];
    // Sample k starts at byte 8 x k, so "D4" of sample 3 is at 24. Shorter texts are filled with
    // zero bytes.
    ASSERT_EQ(nc_get_vara_text(ncid, varid("var2"), start, count, text), NC_NOERR);
    EXPECT_EQ(QByteArray(text, 3), QByteArray("A1\0", 3));
    EXPECT_EQ(QByteArray(text + 8, 3), QByteArray("B22"));
    EXPECT_EQ(QByteArray(text + 24, 3), QByteArray("D4\0", 3));
    char info[8 * 12];
    // Info strings have 12 bytes a sample: sample 2 starts at 24 and sample 4 at 48.
    const size_t infoCount[3] = {1, 8, 12};
    ASSERT_EQ(nc_get_vara_text(ncid, varid("var2_info"), start, infoCount, info), NC_NOERR);
    EXPECT_EQ(QByteArray(info, 5), QByteArray("first"));
    EXPECT_EQ(QByteArray(info + 24, 5), QByteArray("third"));
    EXPECT_EQ(QByteArray(info + 48, 12), QByteArray("an informati")) << "a text longer than its dimension is cut";
    unsigned char b[8];
    ASSERT_EQ(nc_get_vara_uchar(ncid, varid("var3"), start, count, b), NC_NOERR);
    EXPECT_EQ(b[0], 1);
    // Wrapping would have turned 300 into 300 - 256 = 44, a believable count.
    EXPECT_EQ(b[2], 255) << "a count beyond a byte is stored missing, not wrapped";
    EXPECT_EQ(b[3], 255);
    EXPECT_EQ(b[5], 255);
    double latitude = 0;
    const size_t one[1] = {1};
    ASSERT_EQ(nc_get_var1_double(ncid, varid("latitude"), one, &latitude), NC_NOERR);
    EXPECT_EQ(latitude, 54.25);
    ASSERT_EQ(nc_close(ncid), NC_NOERR);
    qDeleteAll(records);

    // What ncdump shows of the attributes.
    const QString ncdump = QStandardPaths::findExecutable("ncdump");
    if (ncdump.isEmpty())
        GTEST_SKIP() << "ncdump is not installed";
    QProcess p;
    p.start(ncdump, {"-h", path});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString header = QString::fromUtf8(p.readAllStandardOutput());
    // The formats come from the variable's 3 decimals. The flag values are character codes: 48,
    // 49, 52 and 56 are '0', '1', '4' and '8', so the fill value 49 is the flag '1' seen in the
    // padding.
    const char *expected[] = {
        "var1:long_name = \"Temperature\" ;",
        "var1:units = \"degC\" ;",
        "var1:ancillary_variables = \"var1_qc var1_err\" ;",
        "var1:C_format = \"%.3f\" ;",
        "var1:FORTRAN_format = \"F12.3\" ;",
        "var1:_FillValue = -1.e+10f ;",
        "var1_qc:standard_name = \"status_flag\" ;",
        "var1_qc:comment = \"HUX - HUX generic quality codes\" ;",
        "var1_qc:flag_values = 48b, 49b, 52b, 56b ;",
        "var1_qc:_FillValue = 49b ;",
        "var1_err:long_name = \"Error of Temperature\" ;",
        "var1_err:C_format = \"%.3f\" ;",
        "var2:ancillary_variables = \"var2_qc var2_info\" ;",
        "var3:_FillValue = 255UB ;",
        "latitude:standard_name = \"latitude\" ;",
    };
    for (const char *line : expected)
        EXPECT_TRUE(header.contains(QString::fromUtf8(line))) << line << "\n" << header.toStdString();
    EXPECT_FALSE(header.contains("var2:_FillValue")) << "character variables take no numeric fill value";
    EXPECT_FALSE(header.contains("var1_err:standard_name"));
    EXPECT_FALSE(header.contains("var2:C_format"));
}

TEST_F(NcExportFile, FailedNetCdfCallsReachTheCaller)
{
    const double temps[] = {1.5, 2.5};
    ASSERT_EQ(station->setValues(v(0), 2, temps, nullptr), HUX::NoErr);
    int ncid = -1;
    // Without NC_NETCDF4 this is a classic file, which has a strict define mode and a fixed
    // station dimension; both failures below rest on that.
    ASSERT_EQ(nc_create(QFile::encodeName(path).constData(), NC_CLOBBER, &ncid), NC_NOERR);
    int dStation, dSample;
    ASSERT_EQ(nc_def_dim(ncid, "N_STATIONS", 1, &dStation), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "N_SAMPLES", 4, &dSample), NC_NOERR);
    QList<NcVarInfo *> records = makeExportVariables("var1", v(0), 0, {dStation, dSample}, dStation,
                                                     dSample, true, false, false, 0, -1);
    for (NcVarInfo *r : records)
        ASSERT_EQ(nc_def_var(ncid, r->name, r->type, r->ndims, r->dimids, &r->varId), NC_NOERR);
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);

    // Attributes outside define mode of a classic file fail.
    EXPECT_NE(writeVariableAttributes(ncid, records[0], v(0)), NC_NOERR);
    // A station row beyond the station dimension of a classic file fails.
    int status = NC_NOERR;
    // A failed write gives -1, and the library's error goes to the status if the caller passes
    // one. The argument may be left out, as the next call does.
    EXPECT_EQ(writeStationValues(records[0], ncid, 5, station.get(), false, 4, &status), -1);
    EXPECT_NE(status, NC_NOERR);
    EXPECT_EQ(writeStationValues(records[1], ncid, 5, station.get(), false, 4), -1);
    // The valid row still works.
    EXPECT_EQ(writeStationValues(records[0], ncid, 0, station.get(), false, 4, &status), 2);
    EXPECT_EQ(status, NC_NOERR);
    nc_close(ncid);
    qDeleteAll(records);
}

// The library refuses a new attribute outside define mode of a classic
// file but lets an existing one be rewritten no longer than it was: the
// long name is refused, the units and comment after it are written. The
// refusal must still reach the caller, not the later successes.
TEST_F(NcExportFile, AnAttributeRefusedBeforeOthersThatSucceedFailsTheVariable)
{
    HUXVariable bottle("Bottle", "n/a", "bottle label", 0, 0, HUXVariable::BASIC, HUXVariable::TEXT, 8);
    int ncid = -1;
    ASSERT_EQ(nc_create(QFile::encodeName(path).constData(), NC_CLOBBER, &ncid), NC_NOERR);
    int dStation, dSample, dText;
    ASSERT_EQ(nc_def_dim(ncid, "N_STATIONS", 1, &dStation), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "N_SAMPLES", 4, &dSample), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "STRING8", 8, &dText), NC_NOERR);
    QList<NcVarInfo *> records = makeExportVariables("var1", &bottle, 8, {dStation, dSample, dText}, dStation,
                                                     dSample, false, false, false, 0, -1);
    ASSERT_EQ(records.size(), 1);
    NcVarInfo *r = records[0];
    ASSERT_EQ(r->type, NC_CHAR);
    ASSERT_EQ(nc_def_var(ncid, r->name, r->type, r->ndims, r->dimids, &r->varId), NC_NOERR);
    // 32 bytes are more than "n/a" (3) and "bottle label" (12) need, so both can be rewritten in
    // place. The long name is left out on purpose: it would have to be created, and that is what
    // the library refuses.
    const QByteArray room(32, 'x');
    ASSERT_EQ(nc_put_att_text(ncid, r->varId, "units", size_t(room.size()), room.constData()), NC_NOERR);
    ASSERT_EQ(nc_put_att_text(ncid, r->varId, "comment", size_t(room.size()), room.constData()), NC_NOERR);
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);

    EXPECT_EQ(writeVariableAttributes(ncid, r, &bottle), NC_ENOTINDEFINE);
    // Returns exactly the stored length, or "(none)" when the attribute does not exist. The
    // comparisons therefore also show that the 32 bytes of filler have shrunk to the new text.
    auto text = [&](const char *name) {
        size_t n = 0;
        if (nc_inq_attlen(ncid, r->varId, name, &n) != NC_NOERR)
            return QByteArray("(none)");
        QByteArray bytes(int(n), '\0');
        EXPECT_EQ(nc_get_att_text(ncid, r->varId, name, bytes.data()), NC_NOERR);
        return bytes;
    };
    EXPECT_EQ(text("long_name"), QByteArray("(none)"));
    EXPECT_EQ(text("units"), QByteArray("n/a"));
    EXPECT_EQ(text("comment"), QByteArray("bottle label"));
    nc_close(ncid);
    qDeleteAll(records);
}

} // namespace
