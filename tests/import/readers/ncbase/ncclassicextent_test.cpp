// Where the values of a classic, 64-bit offset or CDF-5 file end, checked
// on files ncgen writes: whole files hold all their values, files cut short
// name the fixed-size variables they lost and keep the records that lie
// wholly inside them, a header cut short is told apart, and netCDF-4 files
// are not walked.

#include "ncclassicextent.h"
#include "ncfixture.h"

#include "testsupport.h"

#include <QDirIterator>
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

// Nothing follows the values in a file a real writer made (ncgen's, of
// every classic kind, with and without records, and the data centres'
// files); bytes inserted or appended show.
TEST(NcClassicExtent, BytesAfterTheDescribedValuesAreCounted)
{
    QTemporaryDir dir;
    const char *const noRecords = "netcdf none { dimensions: n = 3 ; rec = UNLIMITED ; variables: "
                                  "short s(n) ; int a(rec) ; data: s = 1, 2, 3 ; }";
    int made = 0;
    for (const char *kind : {"nc3", "nc6", "nc5"}) {
        SCOPED_TRACE(kind);
        for (const char *cdl : {Cdl, noRecords}) {
            const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("made%1").arg(++made), QLatin1String(cdl),
                                                   QLatin1String(kind));
            ASSERT_FALSE(file.isEmpty());
            const NcClassicExtent e = ncClassicExtent(file);
            EXPECT_GT(e.describedBytes, 0);
            EXPECT_EQ(e.extraBytes(), 0) << e.fileSize << " against " << e.describedBytes;
            EXPECT_TRUE(ncClassicExtraBytesWarning(e, QStringLiteral("f.nc")).isEmpty());
        }
    }
    const QString file = ncfixture::makeNc(dir.path(), QStringLiteral("base"), QLatin1String(Cdl));
    ASSERT_FALSE(file.isEmpty());
    const QByteArray whole = testsupport::readBytes(file);
    const struct
    {
        const char *name;
        int at; // from the end; -1 appends
        int bytes;
        qint64 extra;
    } cases[] = {{"inserted_among_the_records", 12, 14, 14},
                 {"inserted_among_the_fixed_values", 50, 4, 4},
                 {"appended_short_of_padding", -1, 3, 3},
                 {"appended", -1, 8, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = whole;
        damaged.insert(c.at < 0 ? whole.size() : whole.size() - c.at, QByteArray(c.bytes, 'x'));
        const QString path = dir.filePath(QLatin1String(c.name) + QStringLiteral(".nc"));
        ASSERT_TRUE(testsupport::writeBytes(path, damaged));
        const NcClassicExtent e = ncClassicExtent(path);
        EXPECT_EQ(e.extraBytes(), c.extra);
        EXPECT_TRUE(ncClassicExtraBytesWarning(e, QStringLiteral("f.nc")).contains(QStringLiteral("f.nc: the file holds %1 bytes after").arg(c.extra)));
    }
    // The data centres' classic files among the fixtures.
    int real = 0;
    QDirIterator it(testsupport::dataPath(QString()), {QStringLiteral("*.nc")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const NcClassicExtent e = ncClassicExtent(path);
        if (!e.known || !e.truncated.isEmpty() || e.headerBeyondFile || e.headerDamaged || e.completeRecords < e.records)
            continue; // netCDF-4 files and the fixtures damaged on purpose
        ++real;
        EXPECT_EQ(e.extraBytes(), 0) << path.toStdString();
    }
    EXPECT_GE(real, 5);
}

} // namespace

} // namespace ncclassicextent_test
