#include "ncexport.h"

#include "valuetype.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netcdf.h>

namespace ncexport_test {

namespace {

TEST(NcExport, TypeForValueType)
{
    struct Case { int valueType; int ncType; } cases[] = {
        {HUXValueTypes::FLOAT, NC_FLOAT},
        {HUXValueTypes::DOUBLE, NC_DOUBLE},
        {HUXValueTypes::BYTE, NC_UBYTE},
        {HUXValueTypes::SHORT, NC_SHORT},
        {HUXValueTypes::INTEGER, NC_INT},
        {HUXValueTypes::UNSIGNED_SHORT, NC_USHORT},
        {HUXValueTypes::UNSIGNED_INTEGER, NC_UINT},
        {HUXValueTypes::SIGNED_BYTE, NC_BYTE},
        {HUXValueTypes::TEXT, NC_CHAR},
        {HUXValueTypes::INDEXED_TEXT, NC_CHAR},
        {HUXValueTypes::NCSTRING, NC_INT},
        {HUXValueTypes::UNKNOWN, NC_INT},
        {0, NC_INT},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ncTypeForValueType(c.valueType), c.ncType) << c.valueType;
}

TEST(NcExport, TextAttributesReadBackWithNcdump)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.nc"));
    int ncid = -1, dim = -1, var = -1;
    ASSERT_EQ(nc_create(QFile::encodeName(path).constData(), NC_CLOBBER, &ncid), NC_NOERR);
    ASSERT_EQ(nc_def_dim(ncid, "N_STATIONS", 2, &dim), NC_NOERR);
    ASSERT_EQ(nc_def_var(ncid, "var1", NC_FLOAT, 1, &dim, &var), NC_NOERR);
    EXPECT_EQ(putTextAttribute(ncid, NC_GLOBAL, QStringLiteral("Conventions"), QStringLiteral("CF-1.7")), NC_NOERR);
    EXPECT_EQ(putTextAttribute(ncid, var, QStringLiteral("long_name"), QStringLiteral("Temperature")), NC_NOERR);
    EXPECT_EQ(putTextAttribute(ncid, var, QStringLiteral("units"), QStringLiteral("\u00b0C")), NC_NOERR);
    EXPECT_EQ(putTextAttribute(ncid, var, QStringLiteral("comment"), QString()), NC_NOERR);
    EXPECT_EQ(putTextAttribute(ncid, var + 5, QStringLiteral("units"), QStringLiteral("x")), NC_ENOTVAR);
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);

    // The value is local 8-bit: one byte for the degree sign.
    size_t length = 0;
    ASSERT_EQ(nc_inq_attlen(ncid, var, "units", &length), NC_NOERR);
    EXPECT_EQ(length, 2u);
    char units[3] = {0};
    ASSERT_EQ(nc_get_att_text(ncid, var, "units", units), NC_NOERR);
    EXPECT_EQ(static_cast<unsigned char>(units[0]), 0xB0);
    ASSERT_EQ(nc_close(ncid), NC_NOERR);
    // Writing into a closed file fails with the library's status.
    EXPECT_NE(putTextAttribute(ncid, NC_GLOBAL, QStringLiteral("title"), QStringLiteral("x")), NC_NOERR);

    if (QStandardPaths::findExecutable(QStringLiteral("ncdump")).isEmpty())
        GTEST_SKIP() << "ncdump (netcdf-bin) not installed";
    QProcess ncdump;
    ncdump.start(QStringLiteral("ncdump"), {QStringLiteral("-h"), path});
    ASSERT_TRUE(ncdump.waitForFinished(30000));
    const QByteArray header = ncdump.readAllStandardOutput();
    EXPECT_TRUE(header.contains("var1:long_name = \"Temperature\" ;")) << header.constData();
    EXPECT_TRUE(header.contains("var1:comment = \"\" ;")) << header.constData();
    EXPECT_TRUE(header.contains(":Conventions = \"CF-1.7\" ;")) << header.constData();
    EXPECT_TRUE(header.contains("var1:units = \"")) << header.constData();
}

} // namespace

} // namespace ncexport_test
