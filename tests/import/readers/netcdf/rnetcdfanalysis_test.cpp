// The generic netCDF reader's analysis: dimension and variable records of
// files made by ncgen in every file kind, the description "info" checked
// against ncdump, companions, string lengths, index variables, ragged arrays
// and damaged headers.

#include "huxqualityflagset.h"
#include "ncfixture.h"
#include "ncreading.h"
#include "rnetcdffilereader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace rnetcdfanalysis_test {

namespace {

// Numeric fields that the analysis could not fill hold this value, for instance TEMP's
// missingValue, as TEMP has no missing_value attribute. It is negative, so a real limit such as
// valid_max = 1e10 is not mistaken for it.
constexpr double Missing = -1e10;

// Only constructs the reader. The file is not analysed until the caller calls readHeader(), so
// tests of name and scheme lookups can pass the path of a file that does not exist.
std::unique_ptr<RNetCdfFileReader> readerOf(const QString &file, const QString &settings = QString())
{
    return std::make_unique<RNetCdfFileReader>(nullptr, file, settings);
}

// A file that cannot be opened reads as an empty text, the same as an empty file. Callers notice
// it through the comparison that follows.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so writing to the same path again replaces the former contents, which the
// damage loops rely on. The file is closed when f goes out of scope, before a reader opens it.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every record of an analysis as text, so that two analyses can be compared
// whole.
QString recordsText(const RNetCdfFileReader &r)
{
    QString out;
    QTextStream s(&out);
    // 17 significant digits tell any two different doubles apart. With fewer, two analyses could
    // differ in a scale factor or fill value and still print the same text.
    s.setRealNumberPrecision(17);
    s << "conventions " << r.conventions() << " flags " << r.defaultFlagScheme() << " ragged " << r.raggedMode()
      << '\n';
    // Records are written in list order with their indices, so a changed order of dimensions or
    // variables also makes the texts differ.
    for (const RNcDimension *d : r.dimensions())
        s << "dim " << d->name << ' ' << d->index << ' ' << d->role << ' ' << d->length << ' ' << d->fullLength
          << ' ' << d->endIDX << ' ' << d->varID << ' ' << d->isNeeded << ' ' << d->useCount << ' ' << d->isRagged
          << ' ' << d->raggedCountVar << '\n';
    // The axis letter and the flag offset are cast to int to print as numbers, 't' as 116 for
    // instance. Of the arrays values and raggedOffsets nothing is printed; only valueCount stands
    // for them, so their contents need checks of their own.
    for (const RNcVariable *v : r.variables()) {
        s << "var " << v->name << " | " << ncText(v->long_name) << " | " << v->units << " | " << v->standard_name
          << " | " << v->conventions << " | " << v->comment << " | " << v->sample_dimension << " | "
          << int(v->axis) << ' ' << v->ncType << ' ' << v->varid << ' ' << v->ndims << " (";
        // Only the first ndims ids belong to the variable, so the text stops there.
        for (int i = 0; i < v->ndims; ++i)
            s << v->dimIds[i] << ' ';
        s << ") " << v->stringLength << ' ' << v->cFormatDigits << ' ' << v->altFormatDigits << ' '
          << v->isIndexVariable << ' ' << v->missingValue << ' ' << v->fillValue << ' ' << v->validMin << ' '
          << v->validMax << ' ' << v->scaleFactor << ' ' << v->addOffset << ' ' << v->flagVar << ' ' << v->flagOf
          << ' ' << v->flagScheme << ' ' << int(v->flagOffset) << ' ' << v->errorVar << ' ' << v->errorOf << ' '
          << v->raggedSampleDim << ' ' << v->valueCount << ' ' << v->timeRef.year() << '-' << v->timeRef.month()
          << '-' << v->timeRef.day() << '\n';
    }
    return out;
}

// Gives each test a temporary directory of its own, in which analyse() makes a file with ncgen and
// reads its header. Tests that analyse several files give each its own stem, as the stem decides
// both the file's path and its side folder.
class Analysis : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test tries to make files in a
    // directory that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The fixture (or CDL text) made into <stem>.nc and analysed.
    std::unique_ptr<RNetCdfFileReader> analyse(const QString &cdl, const QString &kind = QStringLiteral("nc3"),
                                               const QString &stem = QStringLiteral("file"),
                                               const QString &settings = QString())
    {
        // The text passed as cdl goes to makeNc unchanged, whether it names a fixture or is CDL
        // itself. A failure is recorded here, yet a reader is still returned, so callers may
        // dereference the result without a null check.
        QString error;
        const QString file = ncfixture::makeNc(dir.path(), stem, cdl, kind, &error);
        // EXPECT and not ASSERT, because an ASSERT macro returns without a value and so does not
        // compile in a function that returns the reader.
        EXPECT_FALSE(file.isEmpty()) << error.toStdString();
        auto r = readerOf(file, settings);
        EXPECT_TRUE(r->readHeader());
        return r;
    }

    // Removed with its contents when the fixture is destroyed. That happens after the test body
    // has ended, so readers held in local variables are gone by then.
    QTemporaryDir dir;
};

// Finds a variable by name and returns the reader's own record, so the reference is valid only as
// long as the reader lives. An unknown name is recorded as a failure and yields a default record,
// which lets the remaining checks of the test run.
const RNcVariable &var(const RNetCdfFileReader &r, const char *name)
{
    // Static, so that the reference returned for an unknown name does not refer to a local that
    // has ended.
    static const RNcVariable none;
    const int i = r.variableIndex(name);
    EXPECT_GE(i, 0) << name;
    return i >= 0 ? *r.variable(i) : none;
}

// The counterpart of var() for dimensions, with the same fallback. It searches the list itself and
// compares case exactly, so "LONGITUDE" is found but "longitude" would be a failure, unlike in the
// role lookup, which ignores case.
const RNcDimension &dim(const RNetCdfFileReader &r, const char *name)
{
    static const RNcDimension none;
    for (const RNcDimension *d : r.dimensions())
        if (std::strcmp(d->name, name) == 0)
            return *d;
    ADD_FAILURE() << "no dimension " << name;
    return none;
}

// The fixture's file name, not its text. A test that needs to change the CDL resolves it with
// cdlPath and reads it first.
const QString Profiles = QStringLiteral("ncanalysis_profiles.cdl");

TEST_F(Analysis, ProfileRecords)
{
    auto r = analyse(Profiles);
    const RNetCdfFileReader &a = *r;
    EXPECT_EQ(a.conventions(), QStringLiteral("CF-1.6"));
    EXPECT_EQ(a.openStatus(), 0);
    // The side folder's name is the file name with ".nc" replaced by ".Data", here file.nc and
    // file.Data/.
    EXPECT_EQ(a.sideFolder(), dir.path() + QStringLiteral("/file.Data/"));
    EXPECT_FALSE(a.isRemote());

    // Roles: an axis attribute ("time" names the station dimension T), a
    // known name matched regardless of case, the string length, a scalar's
    // pseudo dimension, none.
    ASSERT_EQ(a.dimensions().size(), 5);
    // useCount counts the file's variables on a dimension: 12 of the 14 use station and 9 use z.
    // The generated index variables are not counted, or station would have 13.
    const struct {
        const char *name;
        int role;
        int64_t length;
        const char *coordinate;
        int useCount;
    } dims[] = {{"station", RNcDimension::T, 3, "station", 12}, {"LONGITUDE", RNcDimension::X, 2, "LONGITUDE", 1},
                {"z", RNcDimension::NoRole, 4, "z", 9},        {"strlen", RNcDimension::StringLength, 6, nullptr, 1},
                {"depth", RNcDimension::Z, 1, "depth", 1}};
    for (const auto &c : dims) {
        SCOPED_TRACE(c.name);
        const RNcDimension &d = dim(a, c.name);
        EXPECT_EQ(d.role, c.role);
        EXPECT_EQ(d.fullLength, c.length);
        EXPECT_EQ(d.length, c.length);
        // endIDX is the last index, inclusive: a length of 3 gives 2.
        EXPECT_EQ(d.endIDX, c.length - 1);
        EXPECT_EQ(d.useCount, c.useCount);
        EXPECT_EQ(d.isNeeded, 1);
        // station refers to the index variable generated under its name, although it is "time"
        // that gives it its role. The string length dimension has no variable at all, hence -1.
        EXPECT_EQ(d.varID, c.coordinate ? a.variableIndex(c.coordinate) : -1);
    }

    // depth is a scalar in the file. The analysis gives it one dimension of length 1 named after
    // it, so it appears here with ndims 1 and as its own coordinate.
    const RNcVariable &depth = var(a, "depth");
    EXPECT_EQ(depth.ndims, 1);
    EXPECT_EQ(a.dimension(depth.dimIds[0])->name, QByteArray("depth"));
    // The addresses are compared: the result must be the very record in the reader's list, not an
    // equal copy.
    EXPECT_EQ(a.coordinateDimension(a.variableIndex("depth")), &dim(a, "depth"));
    EXPECT_EQ(a.coordinateDimension(a.variableIndex("TEMP")), nullptr);

    const RNcVariable &time = var(a, "time");
    // The file says "year since 2000-01-01"; the record holds the plural form, while the
    // description file keeps the text as it was.
    EXPECT_STREQ(time.units, "years since 2000-01-01");
    // The attribute in the file is "T"; the record keeps the letter in lower case, the only form
    // roleOfAxisLetter() accepts.
    EXPECT_EQ(time.axis, 't');
    EXPECT_EQ(time.timeRef.year(), 2000);
    EXPECT_EQ(time.timeRef.month(), 1);
    EXPECT_EQ(time.timeRef.day(), 1);
    // A year of 0 marks a variable without a reference time.
    EXPECT_EQ(var(a, "TEMP").timeRef.year(), 0);

    const RNcVariable &temp = var(a, "TEMP");
    // The file's text has quotes around "water"; they are taken out of the record.
    EXPECT_STREQ(temp.long_name, "sea water temperature");
    EXPECT_STREQ(temp.units, "degree_Celsius");
    EXPECT_EQ(temp.fillValue, -999.0);
    // Both limits come from the single attribute valid_range = -2.f, 40.5f. The values are exact
    // in float, so they can be compared with == after widening to double.
    EXPECT_EQ(temp.validMin, -2.0);
    EXPECT_EQ(temp.validMax, 40.5);
    EXPECT_EQ(temp.addOffset, 0.25);
    // TEMP has no scale_factor, and the default is 1, not the Missing value, so scaling with it
    // changes nothing.
    EXPECT_EQ(temp.scaleFactor, 1.0);
    EXPECT_EQ(temp.missingValue, Missing);
    // The digits after the point, taken from c_format "%8.3f" and, below, from fortran_format
    // "F7.2".
    EXPECT_EQ(temp.cFormatDigits, 3);
    EXPECT_EQ(temp.altFormatDigits, 2);
    EXPECT_EQ(var(a, "PRES").missingValue, -32000.0);
    // The attribute is stored as a double, so it equals the literal 0.1. A float attribute would
    // give 0.100000001 and fail.
    EXPECT_EQ(var(a, "PRES").scaleFactor, 0.1);
    // A negative byte fill value stays negative, as the byte values are.
    EXPECT_EQ(var(a, "TEMP_QC").fillValue, -1.0);

    // Long names: own, standard name, "title", the name.
    EXPECT_STREQ(var(a, "TEMP_err").long_name, "sea_water_temperature standard_error");
    EXPECT_STREQ(var(a, "PSAL").long_name, "salinity");
    EXPECT_STREQ(var(a, "TEMP_ADJUSTED").long_name, "TEMP_ADJUSTED");

    // The length is 0 for numeric variables, 1 for text variables whose characters are values of
    // their own, and otherwise the size of the string length dimension.
    EXPECT_EQ(var(a, "name").stringLength, 6);
    EXPECT_EQ(var(a, "PSAL_QC").stringLength, 1);
    EXPECT_EQ(var(a, "TEMP").stringLength, 0);
    // The second count is the string length for "name" but z for "TEMP". So "name" has 3 values,
    // one string per station, while TEMP has 3 * 6 = 18. The counts are taken as given: 6 is more
    // than z's length of 4 and is not cut.
    const int64_t counts[] = {3, 6};
    EXPECT_EQ(a.valueCount(var(a, "name"), counts), 3);
    EXPECT_EQ(a.valueCount(var(a, "TEMP"), counts), 18);

    // Flag companions: the scheme of the first, taken by those that name
    // none; the parent with the longest matching name and equal dimensions;
    // small numbers stored from "0", character codes as they are.
    const struct {
        // PRES_ADJUSTED_QC(station, z) matches the name PRES_ADJUSTED best, but that variable is
        // on station alone, so the flags go to PRES. The offset 48 is the code of '0': a stored 1
        // becomes 49, the character '1'. PSAL_QC is of type char and already holds such codes, so
        // its offset is 0.
        const char *flag;
        const char *parent;
        int offset;
    } flags[] = {{"TEMP_QC", "TEMP", 48},
                 {"TEMP_ADJUSTED_QC", "TEMP_ADJUSTED", 48},
                 {"PRES_ADJUSTED_QC", "PRES", 48},
                 {"PSAL_QC", "PSAL", 0}};
    for (const auto &c : flags) {
        SCOPED_TRACE(c.flag);
        const RNcVariable &f = var(a, c.flag);
        EXPECT_EQ(f.flagOf, a.variableIndex(c.parent));
        EXPECT_EQ(f.flagScheme, HUXQualityFlagSet::SEADATANET);
        EXPECT_EQ(f.flagOffset, c.offset);
        // The link is kept on both sides, flagOf in the flag variable and flagVar in the parent,
        // and the two must agree.
        EXPECT_EQ(var(a, c.parent).flagVar, a.variableIndex(c.flag));
    }
    // The variable whose name matched but whose dimensions did not is left without flags.
    EXPECT_EQ(var(a, "PRES_ADJUSTED").flagVar, -1);
    EXPECT_EQ(a.defaultFlagScheme(), HUXQualityFlagSet::SEADATANET);
    EXPECT_EQ(var(a, "TEMP_err").errorOf, a.variableIndex("TEMP"));
    EXPECT_EQ(var(a, "TEMP").errorVar, a.variableIndex("TEMP_err"));

    // Index variables for the dimensions without coordinate variable (not
    // for the string length), after the file's variables.
    ASSERT_EQ(a.variables().size(), 16);
    // LONGITUDE has a coordinate variable in the file and depth is its own, which leaves station
    // and z, in the order of the dimensions.
    const struct {
        const char *name;
        int length;
    } index[] = {{"station", 3}, {"z", 4}};
    for (int k = 0; k < 2; ++k) {
        // The file's 14 variables have the positions 0 to 13, so the first generated one is at 14.
        const RNcVariable *v = a.variable(14 + k);
        SCOPED_TRACE(index[k].name);
        EXPECT_STREQ(v->name, index[k].name);
        EXPECT_STREQ(v->long_name, index[k].name);
        EXPECT_EQ(v->units[0], 0);
        EXPECT_EQ(v->isIndexVariable, 1);
        // 4 is the netCDF library's NC_INT.
        EXPECT_EQ(v->ncType, 4);
        // The varid of a generated variable is its position in the list; the file has no variable
        // with this id, so its values have to come from memory.
        EXPECT_EQ(v->varid, 14 + k);
        EXPECT_EQ(v->ndims, 1);
        EXPECT_EQ(a.dimension(v->dimIds[0])->varID, 14 + k);
        // Fatal, as the loop below reads this many values. They count from 0: station gives 0, 1,
        // 2.
        ASSERT_EQ(v->valueCount, index[k].length);
        ASSERT_NE(v->values, nullptr);
        for (int i = 0; i < index[k].length; ++i)
            EXPECT_EQ(v->values[i], i);
    }
    EXPECT_EQ(var(a, "LONGITUDE").isIndexVariable, 0);
}

// The same file in every kind ncgen writes, and in a netCDF-4 file with a
// group beside the root's contents, gives the same records.
TEST_F(Analysis, FileKindsGiveTheSameRecords)
{
    const QString classic = recordsText(*analyse(Profiles, QStringLiteral("nc3"), QStringLiteral("k3")));
    ASSERT_FALSE(classic.isEmpty());
    // nc6 is the classic format with 64-bit offsets, nc5 the one with 64-bit counts, nc4 netCDF-4
    // on HDF5 and nc7 netCDF-4 restricted to the classic model. Each gets its own stem, so no file
    // replaces another.
    for (const char *kind : {"nc6", "nc5", "nc4", "nc7"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(recordsText(*analyse(Profiles, QLatin1String(kind), QStringLiteral("k") + QLatin1String(kind))),
                  classic);
    }

    // Trimmed so that the root's closing brace is the last character. It is chopped off, the group
    // is put in its place and the brace is written again after it.
    QString cdl = readText(ncfixture::cdlPath(Profiles)).trimmed();
    ASSERT_TRUE(cdl.endsWith(QLatin1Char('}')));
    cdl.chop(1);
    // The group repeats the name TEMP_QC with another type and shape. If variables of groups were
    // taken in, the number of records or the pairing of flags would change and the texts would
    // differ.
    cdl += QStringLiteral("\ngroup: extra {\n  dimensions:\n\tobs = 3 ;\n  variables:\n\tint counts(obs) ;\n"
                          "\t\tcounts:long_name = \"in a group\" ;\n\tfloat TEMP_QC(obs) ;\n  } // group extra\n}\n");
    EXPECT_EQ(recordsText(*analyse(cdl, QStringLiteral("nc4"), QStringLiteral("groups"))), classic);
}

// The description, written by hand from its formats; where they coincide
// with ncdump's (all but the scalar's pseudo dimension and the quotes taken
// out of variable texts) ncdump -h must show the same lines.
TEST_F(Analysis, DescriptionFile)
{
    // The stem matters here, because the name of the file without its suffix stands in the first
    // line of the description and of ncdump's output.
    auto r = analyse(Profiles, QStringLiteral("nc3"), QStringLiteral("ncanalysis_profiles"));
    // The generated index variables station and z do not appear, as the file does not contain
    // them. The units of time stand as in the file, "year since", not in the plural form of the
    // record.
    const QString expected = QStringLiteral(
        "netcdf ncanalysis_profiles {\n"
        "dimensions:\n"
        "\tstation = UNLIMITED ; // (3 currently)\n"
        "\tLONGITUDE = 2 ;\n"
        "\tz = 4 ;\n"
        "\tstrlen = 6 ;\n"
        "variables:\n"
        "\tchar name(station, strlen) ;\n"
        "\t\tname:long_name = \"station name\" ;\n"
        "\tdouble LONGITUDE(LONGITUDE) ;\n"
        "\t\tLONGITUDE:units = \"degrees_east\" ;\n"
        "\tfloat depth(depth) ;\n"
        "\t\tdepth:units = \"m\" ;\n"
        "\t\tdepth:positive = \"down\" ;\n"
        "\tdouble time(station) ;\n"
        "\t\ttime:units = \"year since 2000-01-01\" ;\n"
        "\t\ttime:axis = \"T\" ;\n"
        "\tfloat TEMP(station, z) ;\n"
        "\t\tTEMP:long_name = \"sea water temperature\" ;\n"
        "\t\tTEMP:units = \"degree_Celsius\" ;\n"
        "\t\tTEMP:_FillValue = -999.f ;\n"
        "\t\tTEMP:valid_range = -2.f, 40.5f ;\n"
        "\t\tTEMP:add_offset = 0.25 ;\n"
        "\t\tTEMP:c_format = \"%8.3f\" ;\n"
        "\t\tTEMP:fortran_format = \"F7.2\" ;\n"
        "\tbyte TEMP_QC(station, z) ;\n"
        "\t\tTEMP_QC:conventions = \"SeaDataNet measurand qualifier flags\" ;\n"
        "\t\tTEMP_QC:_FillValue = -1b ;\n"
        "\tfloat TEMP_err(station, z) ;\n"
        "\t\tTEMP_err:standard_name = \"sea_water_temperature standard_error\" ;\n"
        "\tfloat TEMP_ADJUSTED(station, z) ;\n"
        "\tbyte TEMP_ADJUSTED_QC(station, z) ;\n"
        "\t\tTEMP_ADJUSTED_QC:conventions = \"SeaDataNet\" ;\n"
        "\tshort PRES(station, z) ;\n"
        "\t\tPRES:missing_value = -32000s ;\n"
        "\t\tPRES:scale_factor = 0.1 ;\n"
        "\tint PRES_ADJUSTED(station) ;\n"
        "\tbyte PRES_ADJUSTED_QC(station, z) ;\n"
        "\tchar PSAL_QC(station, z) ;\n"
        "\tfloat PSAL(station, z) ;\n"
        "\t\tPSAL:title = \"salinity\" ;\n"
        "\n"
        "// global attributes:\n"
        "\t\t:Conventions = \"CF-1.6\" ;\n"
        "\t\t:title = \"analysis fixture\" ;\n"
        "}\n");
    const QString written = readText(r->infoFilePath());
    const QStringList got = written.split(QLatin1Char('\n'));
    const QStringList want = expected.split(QLatin1Char('\n'));
    // Compared line by line, so that a failure names the first line that differs. The loop ends
    // with the shorter list; the sizes checked after it catch lines that are missing or left over.
    for (int i = 0; i < qMin(got.size(), want.size()); ++i)
        EXPECT_EQ(got.at(i), want.at(i)) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());

    QStringList dumped = ncfixture::ncdump(dir.filePath(QStringLiteral("ncanalysis_profiles.nc")),
                                           {QStringLiteral("-h")})
                             .split(QLatin1Char('\n'));
    // If ncdump could not run, its output would have hardly any lines. Stopping here gives a
    // clearer failure than a comparison of whole lists.
    ASSERT_GT(dumped.size(), 10);
    // Two pairs, each with ncdump's form of a line and the reader's. Both forms are removed from
    // both lists, and what remains must agree in text, order and number.
    const QStringList differing = {QStringLiteral("\tfloat depth ;"), QStringLiteral("\tfloat depth(depth) ;"),
                                   QStringLiteral("\t\tTEMP:long_name = \"sea \\\"water\\\" temperature\" ;"),
                                   QStringLiteral("\t\tTEMP:long_name = \"sea water temperature\" ;")};
    QStringList ours = want;
    for (const QString &line : differing) {
        ours.removeAll(line);
        dumped.removeAll(line);
    }
    EXPECT_EQ(ours, dumped);
}

// Attribute types the reader does not take as numbers or texts, string
// attributes, and a variable of an unsigned type (netCDF-4 only).
TEST_F(Analysis, NetCdf4AttributeTypes)
{
    // String attributes and unsigned types exist only in netCDF-4, so this file is made as nc4 and
    // cannot be repeated in the classic kinds.
    const QString cdl = QStringLiteral(
        "netcdf types {\ndimensions:\n\tn = 2 ;\nvariables:\n"
        "\tushort counts(n) ;\n\t\tcounts:missing_value = 65535US ;\n"
        "\t\tstring counts:labels = \"first\", \"second\" ;\n\t\tcounts:flag_masks = 1UB, 2UB ;\n"
        "\t\tcounts:scale_factor = 3ULL ;\n\t\tcounts:units = \"1\" ;\n"
        "\tdouble x(n) ;\n\t\tx:valid_min = 0. ;\n\t\tx:valid_max = 1.e+10 ;\n\t\tx:big = 1.5e-07, -2.25 ;\n"
        "\n// global attributes:\n\t\tstring :history = \"made\" ;\n\t\t:Conventions = \"CF-1.8\" ;\n}\n");
    auto r = analyse(cdl, QStringLiteral("nc4"), QStringLiteral("types"));
    const RNcVariable &counts = var(*r, "counts");
    // The attribute is there, but as an unsigned short it is not taken as a number and the field
    // stays unset. The same holds for the 64-bit unsigned scale_factor, which stays at 1.
    EXPECT_EQ(counts.missingValue, Missing);
    EXPECT_EQ(counts.scaleFactor, 1.0);
    // 8 is NC_USHORT: the type is recorded even though attributes of that type are not read as
    // numbers.
    EXPECT_EQ(counts.ncType, 8);
    EXPECT_EQ(var(*r, "x").validMax, 1e10);
    EXPECT_EQ(r->conventions(), QStringLiteral("CF-1.8"));

    // Attributes of the types not taken are listed with an empty value, "= ;", and strings stand
    // side by side without a comma. Each text ends in a line break, so nothing may follow the
    // expected value on its line.
    const QString info = readText(r->infoFilePath());
    for (const char *line : {"\tushort counts(n) ;\n", "\t\tcounts:missing_value = ;\n",
                             "\t\tstring counts:labels = \"first\" \"second\";\n", "\t\tcounts:flag_masks = ;\n",
                             "\t\tcounts:scale_factor = ;\n", "\t\tx:valid_min = 0. ;\n",
                             "\t\tx:valid_max = 1.00000e+10 ;\n", "\t\tx:big = 1.50000e-07, -2.25 ;\n",
                             "\t\tstring :history = \"made\";\n"})
        EXPECT_TRUE(info.contains(QLatin1String(line))) << line << "\nin\n" << info.toStdString();
}

// Texts of the file are UTF-8 where valid, else Windows-1252 (the euro sign
// tells it from Latin-1).
TEST_F(Analysis, TextEncodings)
{
    auto r = analyse(QStringLiteral("ncanalysis_text.cdl"));
    // The literal is split before the C because C is a hex digit: "\xb0C" would be read as one
    // escape sequence that is out of range.
    EXPECT_EQ(ncText(var(*r, "tutf").long_name), QString::fromUtf8("temp\xc3\xa9rature \xc2\xb0" "C"));
    EXPECT_EQ(ncText(var(*r, "t1252").long_name), QString::fromUtf8("temp\xc3\xa9rature \xc2\xb0" "C \xe2\x82\xac"));

    // Texts are cut to 255 bytes, never inside a UTF-8 sequence.
    const QString longText = QString(254, QLatin1Char('a')) + QString::fromUtf8("\xc3\xa9z");
    auto cut = analyse(QStringLiteral("netcdf c {\ndimensions:\n\tn = 1 ;\nvariables:\n\tfloat v(n) ;\n"
                                      "\t\tv:long_name = \"%1\" ;\n}\n")
                           .arg(longText),
                       QStringLiteral("nc3"), QStringLiteral("cut"));
    // The text has 254 letters, a two-byte character and a z, 257 bytes in all. A cut at 255 would
    // keep only the first byte of the character, so that byte goes too. Left in, it would make the
    // whole text invalid UTF-8, and it would be read as Windows-1252.
    EXPECT_EQ(std::strlen(var(*cut, "v").long_name), 254u);
    EXPECT_EQ(ncText(var(*cut, "v").long_name), QString(254, QLatin1Char('a')));

    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {{QByteArray(), QString()},
                 {QByteArray("plain"), QStringLiteral("plain")},
                 {QByteArray("\xe2\x82\xac"), QString(QChar(0x20ac))},
                 {QByteArray("\x80"), QString(QChar(0x20ac))},
                 // A sequence cut at the end is no valid UTF-8.
                 {QByteArray("a\xc3"), QString::fromUtf8("a\xc3\x83")}};
    for (const auto &c : cases)
        EXPECT_EQ(ncText(c.bytes.constData(), c.bytes.size()), c.text) << c.bytes.toHex().constData();
    // A null pointer is allowed and gives an empty text.
    EXPECT_EQ(ncText(nullptr), QString());
}

TEST_F(Analysis, StringLengthDimensionKeptWhenItCountsValues)
{
    // Two ways to lose the role of string length: strlen is used by the float variable spectrum,
    // and nchar is the first dimension of grid.
    const QString cdl = QStringLiteral(
        "netcdf s {\ndimensions:\n\tstation = 2 ;\n\tstrlen = 3 ;\n\tnchar = 4 ;\nvariables:\n"
        "\tchar label(station, strlen) ;\n\tfloat spectrum(station, strlen) ;\n"
        "\tchar code(station, nchar) ;\n\tchar grid(nchar, strlen) ;\n}\n");
    auto r = analyse(cdl);
    // strlen also holds values of a numeric variable; nchar comes before the
    // last dimension of another text variable.
    EXPECT_EQ(dim(*r, "strlen").role, RNcDimension::NoRole);
    EXPECT_EQ(dim(*r, "nchar").role, RNcDimension::NoRole);
    // Without a string length dimension each character is a value, so the length is 1 as for
    // single-character codes.
    EXPECT_EQ(var(*r, "label").stringLength, 1);
    EXPECT_EQ(var(*r, "code").stringLength, 1);
    EXPECT_EQ(var(*r, "grid").stringLength, 1);
    EXPECT_EQ(var(*r, "spectrum").stringLength, 0);
    // Every dimension then counts values and has an index variable.
    EXPECT_EQ(r->variables().size(), 4 + 3);
}

TEST_F(Analysis, KnownDimensionNamesFromSettings)
{
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    // The list has an empty entry, a name with blanks around it and a name already known. Only
    // "mylon" and the trimmed "LON" are to be added, and the key of the same name in another
    // section is to be ignored.
    const QByteArray text = "[NetCDF]\nxKnownDimNames = mylon,, LON ,lon\nzKnownDimNames = lev\n"
                            "[Other]\nxKnownDimNames = ignored\n";
    ASSERT_TRUE(writeBytes(settings, text));
    // The known names are available without readHeader(), so no file is needed.
    auto r = readerOf(dir.filePath(QStringLiteral("absent.nc")), settings);
    // A reference into the reader, valid while r lives.
    const QStringList &x = r->knownDimNames(RNcDimension::X);
    // Built-in names first, then the new ones; "lon" is there already, "LON"
    // differs in case and is added.
    EXPECT_EQ(x.count(QStringLiteral("lon")), 1);
    EXPECT_TRUE(x.contains(QStringLiteral("longitude")));
    EXPECT_EQ(x.mid(x.size() - 2), (QStringList{QStringLiteral("mylon"), QStringLiteral("LON")}));
    EXPECT_FALSE(x.contains(QStringLiteral("ignored")));
    // The settings are only read: the file must keep every byte, including the doubled comma.
    EXPECT_EQ(readBytes(settings), text);

    const struct {
        const char *name;
        int role;
    } cases[] = {{"MYLON", RNcDimension::X}, {"Latitude", RNcDimension::Y}, {"lev", RNcDimension::Z},
                 {"depth_cell", RNcDimension::Z}, {"TIME", RNcDimension::T}, {"skin_time", RNcDimension::T},
                 {"station", RNcDimension::NoRole}, {"", RNcDimension::NoRole}};
    for (const auto &c : cases)
        EXPECT_EQ(r->knownDimensionRole(c.name), c.role) << c.name;
    // "lev" got its role from the settings above; a reader without them does not know it.
    EXPECT_EQ(readerOf(dir.filePath(QStringLiteral("absent.nc")))->knownDimensionRole("lev"), RNcDimension::NoRole);

    // Only lower-case letters have a role. 'X' gives -1 like the zero character, so an axis
    // attribute must be put in lower case before it is looked up.
    for (const auto &c : {std::make_pair('t', 1), std::make_pair('x', 4), std::make_pair('y', 3),
                          std::make_pair('z', 2), std::make_pair('X', -1), std::make_pair('\0', -1)})
        EXPECT_EQ(RNetCdfFileReader::roleOfAxisLetter(c.first), c.second) << int(c.first);
}

TEST_F(Analysis, FlagSchemes)
{
    auto r = readerOf(dir.filePath(QStringLiteral("absent.nc")));
    const struct {
        const char *name;
        const char *conventions;
        const char *comment;
        // The text must go beyond the bare name of a scheme: "Argo" alone gives -1. Case does not
        // matter, and with empty conventions the comment is used. The name ending _WODflag is
        // enough by itself; the row with the lower-case ending also states its conventions.
        int scheme;
    } cases[] = {{"TEMP_QC", "SeaDataNet measurand qualifier flags", "", HUXQualityFlagSet::SEADATANET},
                 {"TEMP_QC", "argo reference table 2", "", HUXQualityFlagSet::ARGO},
                 {"TEMP_QC", "EGO reference table 2", "", HUXQualityFlagSet::ARGO},
                 {"TEMP_QC", "", "OceanSITES reference table 2", HUXQualityFlagSet::OCEANSITES},
                 {"TEMP_QC", "GTSPP", "ARGO flags", -1},
                 {"TEMP_QC", "Argo", "", -1},
                 {"TEMP_QC", "Unknown flags", "", -1},
                 {"TEMP_QC", "", "", -1},
                 {"Temperature_WODflag", "", "", HUXQualityFlagSet::WOD},
                 {"Temperature_wodflag", "WOD flags", "", HUXQualityFlagSet::WOD}};
    for (const auto &c : cases) {
        // A record filled by hand will do, with its other fields at their defaults, as the scheme
        // depends on nothing read from a file here.
        RNcVariable v;
        std::strcpy(v.name, c.name);
        std::strcpy(v.conventions, c.conventions);
        std::strcpy(v.comment, c.comment);
        EXPECT_EQ(r->flagSchemeOf(v), c.scheme) << c.name << " / " << c.conventions << " / " << c.comment;
    }
    // "_QC" counts in either case but only at the end and after an underscore, so "QC" and
    // "TEMP_QC2" are no flag names. "_WODflag" has to match exactly.
    for (const auto &c : {std::make_pair("TEMP_QC", true), std::make_pair("temp_qc", true),
                          std::make_pair("Temperature_WODflag", true), std::make_pair("Temperature_wodflag", false),
                          std::make_pair("QC", false), std::make_pair("TEMP_QC2", false)})
        EXPECT_EQ(RNetCdfFileReader::isFlagVariableName(c.first), c.second) << c.first;
}

// At most 50 dimensions of the file are taken; a variable with more, or on
// one beyond them, ends the analysis with false.
TEST_F(Analysis, DimensionLimits)
{
    // Every dimension has length 1, so a variable on all 51 of them still holds a single byte.
    const auto cdlOf = [](int ndims, const QString &varDims) {
        QString cdl = QStringLiteral("netcdf d {\ndimensions:\n");
        for (int i = 0; i < ndims; ++i)
            cdl += QStringLiteral("\td%1 = 1 ;\n").arg(i);
        return cdl + QStringLiteral("variables:\n\tbyte v(%1) ;\n}\n").arg(varDims);
    };
    // The upper end is exclusive: dimList(0, 50) gives d0 to d49.
    const auto dimList = [](int from, int to) {
        QStringList names;
        for (int i = from; i < to; ++i)
            names << QStringLiteral("d%1").arg(i);
        return names.join(QStringLiteral(", "));
    };
    // d49 is the 50th dimension and the last one taken. A 51st does no harm as long as no variable
    // uses it, which the last case shows; a variable on d50 makes the analysis fail.
    const struct {
        int ndims;
        QString varDims;
        bool ok;
    } cases[] = {{50, dimList(0, 50), true},
                 {51, dimList(0, 51), false},
                 {51, QStringLiteral("d50"), false},
                 {51, QStringLiteral("d49"), true}};
    int k = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(k);
        QString error;
        const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("dims%1").arg(k++),
                                               cdlOf(c.ndims, c.varDims), QStringLiteral("nc3"), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        auto r = readerOf(file);
        EXPECT_EQ(r->readHeader(), c.ok);
        // Both good cases must end with 50 dimensions, the one with 51 in the file as well.
        if (c.ok) {
            EXPECT_EQ(r->dimensions().size(), 50);
        }
    }
}

TEST_F(Analysis, RaggedArray)
{
    auto r = analyse(QStringLiteral("ncanalysis_ragged.cdl"));
    const RNcVariable &rows = var(*r, "row_size");
    const RNcDimension &obs = dim(*r, "obs");
    EXPECT_EQ(r->raggedMode(), 1);
    // The attribute names the dimension in text; the record holds its index, and the dimension in
    // turn points back to the count variable.
    EXPECT_EQ(rows.raggedSampleDim, obs.index);
    EXPECT_EQ(obs.isRagged, 1);
    EXPECT_EQ(obs.raggedCountVar, r->variableIndex("row_size"));
    EXPECT_EQ(dim(*r, "profile").isRagged, 0);
    // Fatal, because the loops and the access below read four elements.
    ASSERT_EQ(rows.valueCount, 4);
    ASSERT_NE(rows.raggedOffsets, nullptr);
    // The counts 2, missing, 3, 4: the missing one counts none.
    const int64_t offsets[] = {0, 2, 2, 5};
    // Each offset is the sum of the counts before it: 0, then 0 + 2 = 2, then 2 + 0 = 2 and 2 + 3
    // = 5. The second row is empty and so shares its start with the third.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows.raggedOffsets[i], offsets[i]) << i;
    // The missing count is replaced by 0 in the values too, so they agree with the offsets.
    EXPECT_EQ(rows.values[1], 0.0);
    // A sample dimension that names no dimension leaves the variable alone.
    EXPECT_EQ(var(*r, "stray").raggedSampleDim, -1);
}

// A classic header larger than the first block the reader checks before
// the library opens the file.
TEST_F(Analysis, LargeClassicHeader)
{
    QString cdl = QStringLiteral("netcdf big {\ndimensions:\n\tn = 2 ;\nvariables:\n");
    // arg() replaces every %1 in the text, so one call numbers the variable, its attribute and the
    // long name.
    for (int i = 0; i < 1500; ++i)
        cdl += QStringLiteral("\tfloat variable_with_a_long_name_%1(n) ;\n"
                              "\t\tvariable_with_a_long_name_%1:long_name = \"a long name of variable %1\" ;\n")
                   .arg(i);
    cdl += QStringLiteral("}\n");
    // The three classic kinds differ in the width of header fields, 64-bit offsets in nc6 and
    // 64-bit counts as well in nc5, so each leads through the header check differently.
    for (const char *kind : {"nc3", "nc6", "nc5"}) {
        SCOPED_TRACE(kind);
        auto r = analyse(cdl, QLatin1String(kind), QStringLiteral("big_") + QLatin1String(kind));
        // The data take only 1500 * 2 * 4 = 12000 bytes; the rest of the file is header. This
        // keeps the test meaningful if the names are ever shortened.
        EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("big_") + QLatin1String(kind) + QStringLiteral(".nc"))).size(),
                  100000);
        // The 1500 variables and the index variable of n, which comes last. So 1499 is the last
        // variable of the file, whose entry lies at the far end of the header.
        ASSERT_EQ(r->variables().size(), 1501);
        EXPECT_STREQ(r->variable(1499)->long_name, "a long name of variable 1499");
    }
}

TEST_F(Analysis, SideFolderThatCannotBeMadeLeavesTheDescriptionOut)
{
    QString error;
    const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("blocked"), Profiles, QStringLiteral("nc3"), &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    // A plain file where the side folder would be.
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("blocked.Data")), "x"));
    auto blocked = readerOf(file);
    // The description is a by-product: failing to write it must not make the analysis fail or lose
    // records.
    EXPECT_TRUE(blocked->readHeader());
    EXPECT_EQ(blocked->variables().size(), 16);
    EXPECT_FALSE(QFileInfo::exists(blocked->infoFilePath()));
    // The file in the way is neither replaced nor changed.
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("blocked.Data"))), QByteArray("x"));
}

TEST_F(Analysis, IdentifyByFirstBytes)
{
    const FileReaderFormat f = RNetCdfFileReader::formatEntry();
    ASSERT_NE(f.identify, nullptr);
    QString error;
    const QByteArray classic = readBytes(ncfixture::makeNc(dir.path(), QStringLiteral("c"), Profiles,
                                                           QStringLiteral("nc3"), &error));
    const QByteArray offset64 = readBytes(ncfixture::makeNc(dir.path(), QStringLiteral("o"), Profiles,
                                                            QStringLiteral("nc6"), &error));
    const QByteArray cdf5 = readBytes(ncfixture::makeNc(dir.path(), QStringLiteral("f"), Profiles,
                                                        QStringLiteral("nc5"), &error));
    const QByteArray hdf5 = readBytes(ncfixture::makeNc(dir.path(), QStringLiteral("h"), Profiles,
                                                        QStringLiteral("nc4"), &error));
    // Of the classic signatures only the version bytes 1, 2 and 5 are claimed, and of the HDF5 one
    // all 8 bytes are needed, so 7 are refused. The path ends in .nc for every row, so the claim
    // has to come from the bytes alone. The sizes passed to QByteArray give the exact number of
    // bytes.
    const struct {
        QByteArray first;
        FileReaderFormat::Claim claim;
    } cases[] = {{classic.left(64), FileReaderFormat::Yes},
                 {offset64.left(64), FileReaderFormat::Yes},
                 {cdf5.left(64), FileReaderFormat::Yes},
                 {hdf5.left(64), FileReaderFormat::Yes},
                 {QByteArray("CDF\x03", 4), FileReaderFormat::No},
                 {QByteArray("CDF"), FileReaderFormat::No},
                 {QByteArray("\x89HDF\r\n\x1a", 7), FileReaderFormat::No},
                 {QByteArray("Station,Lon,Lat\n"), FileReaderFormat::No}};
    int k = 0;
    for (const auto &c : cases)
        EXPECT_EQ(f.identify(QStringLiteral("/data/file.nc"), c.first), c.claim) << k++;
}

TEST_F(Analysis, FilesThatAreNoNetCdf)
{
    // Well-formed CDL, but the reader takes only the binary formats, whatever the suffix says.
    const QString text = dir.filePath(QStringLiteral("text.nc"));
    ASSERT_TRUE(writeBytes(text, "netcdf x {\n}\n"));
    for (const QString &path : {text, dir.filePath(QStringLiteral("absent.nc"))}) {
        auto r = readerOf(path);
        EXPECT_FALSE(r->readHeader());
        // 0 stands for a file that was opened, so both the text and the absent file must leave
        // another status.
        EXPECT_NE(r->openStatus(), 0);
        EXPECT_TRUE(r->variables().isEmpty());
    }
}

// Damaged headers: any answer will do, but no crash, hang or huge
// allocation (the sanitizers watch).
TEST_F(Analysis, DamagedFiles)
{
    for (const char *kind : {"nc3", "nc6"}) {
        SCOPED_TRACE(kind);
        QString error;
        const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("good_") + QLatin1String(kind), Profiles,
                                               QLatin1String(kind), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        const QByteArray good = readBytes(file);
        // The loops below cut at up to 700 bytes and change bytes up to position 1198, so the file
        // has to be longer than that.
        ASSERT_GT(good.size(), 1200);
        const QString damaged = dir.filePath(QStringLiteral("damaged.nc"));

        // From an empty file through cuts in the signature and the header to a file that lacks
        // only its last byte. The result is left unchecked on purpose, since a cut in the data
        // alone may still leave a readable header.
        for (int length : {0, 3, 4, 8, 40, 200, 700, good.size() / 2, good.size() - 1}) {
            ASSERT_TRUE(writeBytes(damaged, good.left(length)));
            readerOf(damaged)->readHeader();
        }
        // The netCDF library believes a dimension count of 2^28 + 4 and
        // spends minutes on it: refused before it is opened.
        QByteArray count = good;
        // The header starts with 4 bytes of signature, 4 of record count and 4 of tag, so the
        // big-endian dimension count is in bytes 12 to 15. Bit 0x10 of its highest byte adds 2^28
        // to the file's 4 dimensions.
        count[12] = static_cast<char>(count[12] ^ 0x10);
        ASSERT_TRUE(writeBytes(damaged, count));
        EXPECT_FALSE(readerOf(damaged)->readHeader());

        // One bit of every third byte of the header (about 1200 bytes), a
        // different bit from byte to byte.
        int opened = 0;
        // As 3 and 8 have no common factor, eight successive steps reach all eight bits: 0, 3, 6,
        // 1, 4, 7, 2, 5.
        for (int pos = 0; pos < 1200; pos += 3) {
            // A fresh copy each time, so that only one bit is wrong and a failure can be traced to
            // the position printed.
            QByteArray bytes = good;
            bytes[pos] = static_cast<char>(bytes[pos] ^ (1 << (pos % 8)));
            ASSERT_TRUE(writeBytes(damaged, bytes));
            auto r = readerOf(damaged);
            if (r->readHeader())
                ++opened;
            // Checked even when readHeader() returned false: whatever records the reader leaves
            // must refer only to dimensions it has.
            for (const RNcVariable *v : r->variables())
                for (int i = 0; i < v->ndims; ++i)
                    ASSERT_NE(r->dimension(v->dimIds[i]), nullptr) << pos;
        }
        // Many bits lie in names and texts, where a change still leaves a readable header. If no
        // damaged file opened, the check of the dimension ids above would have had little to look
        // at.
        EXPECT_GT(opened, 0);
    }

    // A netCDF-4 file cut short: the HDF5 library finds its superblock or
    // objects missing.
    QString error;
    const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("good4"), Profiles, QStringLiteral("nc4"), &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    const QByteArray good = readBytes(file);
    const QString damaged = dir.filePath(QStringLiteral("damaged4.nc"));
    // Unlike the classic files above, each of these must be refused. 8 bytes are just the HDF5
    // signature, enough to be recognised but not to be opened, and even a file that lacks only its
    // last 100 bytes must fail.
    for (int length : {8, 100, 1000, good.size() / 2, good.size() - 100}) {
        ASSERT_TRUE(writeBytes(damaged, good.left(length)));
        EXPECT_FALSE(readerOf(damaged)->readHeader()) << length;
    }
}

} // namespace

} // namespace rnetcdfanalysis_test
