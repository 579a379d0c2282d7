// The catalogue of a file: dimensions, registered variables with their
// companions, fill values, time references and string lengths.

#include "testncreader.h"

#include <netcdf.h>

namespace catalogue_test {

namespace {

const QString Profile = QStringLiteral("ncbase_profile.cdl");

// Looks the name up backwards, from id to key. An id that no registered name has, such as the -1
// of a failed registration, gives "-", which matches no expected name.
QString nameOf(const TestNcReader &reader, int id)
{
    return reader.variableIds().key(id, QStringLiteral("-"));
}

} // namespace

TEST_F(NcBaseTest, DimensionsAreCataloguedInIdOrder)
{
    TestNcReader reader(make(Profile), &m_buffer);
    ASSERT_TRUE(reader.openFile());
    EXPECT_EQ(reader.readDimensions(m_log), 6);
    const QStringList names{"N_PROF", "N_LEVELS", "STRING8", "STRING16", "N_OBS", "N_ROWS"};
    EXPECT_EQ(reader.dimensionNames(), names);
    // The position in both lists is the netCDF dimension id: entry 3 is STRING16 with length 16,
    // and the lookup by name below must give the same 16.
    EXPECT_EQ(reader.dimensionLengths(), (QList<quint64>{3, 4, 8, 16, 5, 3}));
    EXPECT_EQ(reader.dimensionLengthByName().value(QStringLiteral("STRING16")), 16u);
    EXPECT_EQ(m_log.errorCount(), 0);
}

TEST_F(NcBaseTest, FileWithoutDimensionsOrKnownVariablesIsRejected)
{
    {
        // TEMP is a scalar, so the file has a variable but no dimension. The log holds exactly one
        // line, so reading stops at the dimensions without a further message about variables.
        TestNcReader reader(make(QStringLiteral("netcdf a { variables: int TEMP; data: TEMP = 1; }")), &m_buffer);
        EXPECT_FALSE(reader.readHeader(&m_log, true, false, true, nullptr));
        EXPECT_EQ(m_log.lines(), QStringList{QStringLiteral("ERROR:\tCould not find dimensions.")});
        // A refused header must not leave the netCDF handle open.
        EXPECT_EQ(reader.ncId(), -1);
    }
    // The comparisons take in the whole log, so a line left over from the block before would fail
    // the next one.
    m_log.clear();
    {
        // This file passes the dimension check. Its one variable, "other", is in none of the name
        // lists, so it is not registered and the map of ids stays empty.
        TestNcReader reader(make(QStringLiteral(
            "netcdf b { dimensions: n = 2; variables: float other(n); data: other = 1, 2; }")), &m_buffer);
        EXPECT_FALSE(reader.readHeader(&m_log, true, false, true, nullptr));
        EXPECT_EQ(m_log.lines(), QStringList{QStringLiteral("ERROR:\tCould not find variables.")});
        EXPECT_TRUE(reader.variableIds().isEmpty());
    }
    m_log.clear();
    // Nothing is ever written under this name. The failed open leaves the id at -1, and
    // readHeader, which opens the file itself, fails as well.
    TestNcReader missing(m_dir.filePath(QStringLiteral("absent.nc")), &m_buffer);
    EXPECT_FALSE(missing.openFile());
    EXPECT_EQ(missing.ncId(), -1);
    EXPECT_FALSE(missing.readHeader(&m_log, true, false, true, nullptr));
}

TEST_F(NcBaseTest, OpenFileKeepsAnOpenHandle)
{
    TestNcReader reader(make(Profile), &m_buffer);
    ASSERT_TRUE(reader.openFile());
    const int id = reader.ncId();
    // A second open succeeds without opening anything anew: the id stays the same, so ids and
    // handle from the first call remain usable.
    EXPECT_TRUE(reader.openFile());
    EXPECT_EQ(reader.ncId(), id);
    reader.closeFile();
    EXPECT_EQ(reader.ncId(), -1);
    // Closing a reader that is already closed must do no harm.
    reader.closeFile();
}

TEST_F(NcBaseTest, CompanionsAreFoundBySuffixInOrderOfPreference)
{
    TestNcReader reader(make(Profile), &m_buffer);
    ASSERT_TRUE(reader.analyse(m_log));
    struct Case { const char *name; const char *qc; const char *error; const char *rowSize; };
    // Each row gives a variable and its expected flag, error and row size companions, with "-" for
    // none. "Z" differs from "z" only in case and must not pick up z_variable_quality_flag.
    const Case cases[] = {
        {"TEMP", "TEMP_QC", "TEMP_ERROR", "-"}, // before TEMP_SEADATANET_QC
        {"z", "z_variable_quality_flag", "-", "-"},
        {"Z", "-", "-", "-"},                   // the special name is lower-case only
        {"PSAL", "-", "-", "-"},
        {"obs", "-", "-", "obs_row_size"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = reader.id(c.name);
        ASSERT_GE(id, 0);
        int v = -1;
        // The hashes lead from a variable's id to its companion's id. NetCDF ids start at 0, so a
        // negative value can only mean that there is no entry.
        auto companion = [&](const QHash<int, int> &hash) {
            v = hash.value(id, -1);
            if (v < 0)
                return QStringLiteral("-");
            // The name is asked from netCDF through the reader's own handle, which works only
            // because analyse leaves the file open. The extra byte holds the terminating null.
            char name[NC_MAX_NAME + 1] = {};
            nc_inq_varname(reader.ncId(), v, name);
            return QString::fromUtf8(name);
        };
        EXPECT_EQ(companion(reader.qcVariableIds()), QLatin1String(c.qc));
        EXPECT_EQ(companion(reader.errorVariableIds()), QLatin1String(c.error));
        EXPECT_EQ(companion(reader.rowSizeVariableIds()), QLatin1String(c.rowSize));
    }

    // The rest of the suffixes, each shadowed by the ones before it.
    TestNcReader other(make(QStringLiteral(
        "netcdf c { dimensions: n = 1;"
        " variables: float a(n); byte a_SEADATANET_QC(n); byte a_quality_flag(n); byte a_WODflag(n);"
        " float b(n); byte b_quality_flag(n); byte b_WODflag(n); float c(n); byte c_WODflag(n);"
        " float z(n); byte z_QC(n); byte z_variable_quality_flag(n);"
        " float d(n); int d_rowsize(n); float e(n); int e_row_size(n); int e_rowsize(n); }")), &m_buffer);
    ASSERT_TRUE(other.openFile());
    // Variables a, b and c each lack the suffix that won for the one before, which fixes the order
    // _SEADATANET_QC, _quality_flag, _WODflag. For z the general _QC goes before the special name.
    const QPair<const char *, const char *> qc[] = {
        {"a", "a_SEADATANET_QC"}, {"b", "b_quality_flag"}, {"c", "c_WODflag"}, {"z", "z_QC"}};
    for (const auto &c : qc) {
        // Registering needs only the open file, not a full analyse. The same call finds the
        // companions, so the hashes can be asked right after it.
        const int id = other.registerVariable(QLatin1String(c.first));
        EXPECT_EQ(nameOf(other, id), QLatin1String(c.first));
        int expected = -1;
        nc_inq_varid(other.ncId(), c.second, &expected);
        EXPECT_EQ(other.qcVariableIds().value(id, -1), expected) << c.first;
    }
    int rowsize = -1, rowSize = -1;
    nc_inq_varid(other.ncId(), "d_rowsize", &rowsize);
    nc_inq_varid(other.ncId(), "e_row_size", &rowSize);
    // d has only the _rowsize spelling and gets it; e has both, and _row_size wins.
    EXPECT_EQ(other.rowSizeVariableIds().value(other.registerVariable(QStringLiteral("d"))), rowsize);
    EXPECT_EQ(other.rowSizeVariableIds().value(other.registerVariable(QStringLiteral("e"))), rowSize);
    // The file has "a" but no "A". The failed registration returns -1 and must leave no entry
    // behind.
    EXPECT_EQ(other.registerVariable(QStringLiteral("A")), -1); // names compare exactly
    EXPECT_FALSE(other.variableIds().contains(QStringLiteral("A")));
}

TEST_F(NcBaseTest, TypesAndFillValuesAreRecordedPerVariable)
{
    TestNcReader reader(make(Profile), &m_buffer);
    ASSERT_TRUE(reader.analyse(m_log));
    struct Case { const char *name; int type; int dims; bool hasFill; double fill; };
    // Fill values are kept as double. TEMP's is the float 99999.9f widened, which is 99999.8984375
    // and not the 99999.9 of the double variable PRES, so the cast is needed for an exact match.
    const Case cases[] = {
        {"TEMP", NC_FLOAT, 2, true, static_cast<double>(99999.9f)},
        {"PRES", NC_DOUBLE, 2, true, 99999.9},
        {"CYCLE", NC_INT, 1, true, 99999.0},
        {"PSAL", NC_FLOAT, 2, false, 0.0},
        {"DEPTH_CLASS", NC_SHORT, 1, false, 0.0},
        // ncgen gives char variables no fill attribute; none is looked for.
        {"PLATFORM_NUMBER", NC_CHAR, 2, false, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = reader.id(c.name);
        ASSERT_GE(id, 0);
        EXPECT_EQ(reader.variableTypes().value(id), c.type);
        EXPECT_EQ(reader.variableDimensionCounts().value(id), c.dims);
        // Whether there is a fill shows by the presence of the key, not by a special value, since
        // 0 can be a real fill. The 0.0 in rows without a fill is never compared.
        EXPECT_EQ(reader.fillValues().contains(id), c.hasFill);
        if (c.hasFill) {
            EXPECT_EQ(reader.fillValues().value(id), c.fill);
        }
    }
    // A char variable with a _FillValue attribute still gets none.
    TestNcReader chars(make(QStringLiteral(
        "netcdf d { dimensions: n = 2; variables: char JULD(n); JULD:_FillValue = \" \"; data: JULD = \"ab\"; }")), &m_buffer);
    ASSERT_TRUE(chars.openFile());
    const int id = chars.registerVariable(QStringLiteral("JULD"));
    ASSERT_GE(id, 0);
    EXPECT_FALSE(chars.fillValues().contains(id));
}

TEST_F(NcBaseTest, TimeVariablesGetTheReferenceOfTheirUnits)
{
    TestNcReader reader(make(Profile), &m_buffer);
    ASSERT_TRUE(reader.analyse(m_log));
    // Upper case JULD is the time variable "juld".
    const RDateTime juld = reader.timeReferences().value(reader.id("JULD"));
    EXPECT_EQ(juld.year(), 1950);
    EXPECT_EQ(juld.month(), 1);
    EXPECT_EQ(juld.day(), 1);
    // The single entry shows that no other variable of the profile file was given a reference.
    EXPECT_EQ(reader.timeReferences().size(), 1);

    // Units of 302 and 277 characters: the first 256 are read, so a date
    // within them counts and one after them does not.
    TestNcReader longUnits(make(QStringLiteral("ncbase_longtexts.cdl")), &m_buffer);
    ASSERT_TRUE(longUnits.analyse(m_log));
    ASSERT_TRUE(longUnits.timeReferences().contains(longUnits.id("time")));
    EXPECT_EQ(longUnits.timeReferences().value(longUnits.id("time")).year(), 1970);
    // Losing the date costs the variable only its time reference: it is still registered and has
    // an id.
    EXPECT_GE(longUnits.id("juld_location"), 0);
    EXPECT_FALSE(longUnits.timeReferences().contains(longUnits.id("juld_location")));
}

TEST_F(NcBaseTest, StringLengthComesFromTheLastDimension)
{
    TestNcReader reader(make(Profile), &m_buffer);
    ASSERT_TRUE(reader.analyse(m_log));
    // PLATFORM_NUMBER ends in the dimension STRING8 and STATION_LABEL in STRING16, hence 8 and 16
    // characters per text.
    EXPECT_EQ(reader.stringLengths().value(reader.id("PLATFORM_NUMBER")), 8);
    EXPECT_EQ(reader.stringLengths().value(reader.id("STATION_LABEL")), 16);
    EXPECT_EQ(reader.stringLengths().value(reader.id("TEMP_QC")), 1); // one character per level
    // Variables that are not char have no entry at all, rather than a length of 0 or 1.
    EXPECT_FALSE(reader.stringLengths().contains(reader.id("TEMP")));

    TestNcReader other(make(QStringLiteral(
        "netcdf e { dimensions: N_PROF = 2; N_LEVELS = 5; strnlen_x = 12; string_len = 3;"
        " variables: char a(N_PROF, N_LEVELS); char b(N_PROF, strnlen_x); char c(N_PROF, string_len);"
        " char d; char e(string_len, N_PROF); }")), &m_buffer);
    ASSERT_TRUE(other.openFile());
    // a ends in N_LEVELS, which is no string dimension, so its length is 1 and not 5. b and c end
    // in string dimensions of 12 and 3. d has no dimension, and e has string_len first instead of
    // last, so both fall back to 1.
    const QPair<const char *, int> cases[] = {{"a", 1}, {"b", 12}, {"c", 3}, {"d", 1}, {"e", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(other.stringLengths().value(other.registerVariable(QLatin1String(c.first)), -1), c.second)
            << c.first;
}

} // namespace catalogue_test
