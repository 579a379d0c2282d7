// Where the values of a classic, 64-bit offset or CDF-5 file end, checked
// on files ncgen writes: whole files hold all their values, files cut short
// name the fixed-size variables they lost and keep the records that lie
// wholly inside them, a header cut short is told apart, and netCDF-4 files
// are not walked.

#include "ncclassicextent.h"
#include "ncfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ncclassicextent_test {

namespace {

// A fixed variable before the records, then two record variables: an int
// and a short padded to 4 bytes, so that one record takes 8 bytes.
const char *const Cdl = "netcdf extent { dimensions: n = 3 ; rec = UNLIMITED ; variables: "
                        "double fixed(n) ; int a(rec) ; short b(rec) ; data: fixed = 1, 2, 3 ; "
                        "a = 1, 2, 3, 4, 5 ; b = 1, 2, 3, 4, 5 ; }";

QString cut(const QString &file, int drop, const QString &to)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = in.readAll();
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(bytes.left(bytes.size() - drop));
    return to;
}

TEST(NcClassicExtent, WholeFilesOfEveryClassicKindHoldAllTheirValues)
{
    QTemporaryDir dir;
    for (const char *kind : {"nc3", "nc6", "nc5"}) {
        SCOPED_TRACE(kind);
        QString error;
        const QString file = ncfixture::makeNc(dir.path(), QLatin1String(kind), QLatin1String(Cdl), QLatin1String(kind), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        const NcClassicExtent e = ncClassicExtent(file);
        EXPECT_TRUE(e.known);
        EXPECT_FALSE(e.headerBeyondFile);
        EXPECT_TRUE(e.truncated.isEmpty()) << e.truncated.join(' ').toStdString();
        EXPECT_EQ(e.recordVariables, (QStringList{"a", "b"}));
        EXPECT_EQ(e.records, 5);
        EXPECT_EQ(e.completeRecords, 5);
    }
    const QString nc4 = ncfixture::makeNc(dir.path(), QStringLiteral("four"), QLatin1String(Cdl), QStringLiteral("nc4"));
    ASSERT_FALSE(nc4.isEmpty());
    EXPECT_FALSE(ncClassicExtent(nc4).known);
    EXPECT_FALSE(ncClassicExtent(nc4).headerBeyondFile);
    EXPECT_FALSE(ncClassicExtent(dir.filePath(QStringLiteral("absent.nc"))).known);
}

TEST(NcClassicExtent, AFileCutShortKeepsTheRecordsWhollyInsideIt)
{
    QTemporaryDir dir;
    const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("whole"), QLatin1String(Cdl));
    ASSERT_FALSE(file.isEmpty());
    const qint64 size = QFileInfo(file).size();
    // Records of 8 bytes at the end: a (4 bytes), b (2 bytes and 2 of padding).
    const struct
    {
        int drop;
        qint64 complete;
    } cases[] = {{1, 5}, {2, 5}, {3, 4}, {9, 4}, {10, 4}, {11, 3}, {13, 3}, {40, 0}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.drop);
        const NcClassicExtent e = ncClassicExtent(cut(file, c.drop, dir.filePath(QStringLiteral("cut%1.nc").arg(++n))));
        ASSERT_TRUE(e.known);
        EXPECT_EQ(e.fileSize, size - c.drop);
        EXPECT_EQ(e.records, 5);
        EXPECT_EQ(e.completeRecords, c.complete);
        EXPECT_TRUE(e.truncated.isEmpty());
    }
    // Into the fixed variable, and into the header.
    const NcClassicExtent fixed = ncClassicExtent(cut(file, 40 + 8, dir.filePath(QStringLiteral("fixed.nc"))));
    EXPECT_EQ(fixed.truncated, QStringList{"fixed"});
    EXPECT_EQ(fixed.completeRecords, 0);
    const NcClassicExtent header = ncClassicExtent(cut(file, int(size) - 30, dir.filePath(QStringLiteral("header.nc"))));
    EXPECT_FALSE(header.known);
    EXPECT_TRUE(header.headerBeyondFile);
}

} // namespace

} // namespace ncclassicextent_test
