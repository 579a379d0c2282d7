// A netCDF export writes its stations in blocks of ten. A station of the
// request that cannot be read, in the second block or later, must leave
// its "date_time" at the fill value: it must not show the time that the
// same row of the block held for the block before. Read back by python's
// netCDF4 module.

#include "opsfixture.h"

#include "rcollection.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace ncexportfilltime_test {

namespace {

constexpr int StationCount = 25;
constexpr int NoStation = 99; // an index that names no station

TEST(NcExportFillTime, AnUnreadableStationOfALaterBlockHasNoTime)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with netCDF4 is missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(opstest::makeCollection(path, 102, StationCount));
    RCollection c(path, QString());
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);

    // Rows 11 and 23 (second and third block) name no station; their rows
    // 1 and 3 of the blocks before held real stations.
    QVector<int> ids;
    for (int i = 0; i < 11; ++i)
        ids << i;
    ids << NoStation;
    for (int i = 12; i < 23; ++i)
        ids << i;
    ids << NoStation << 24;
    const QString file = dir.filePath(QStringLiteral("blocks.nc"));
    QString error;
    ASSERT_EQ(c.exportNetCdf(file, 1, nullptr, false, false, false, false, {}, {0, 1, 2}, ids.constData(),
                             ids.size(), QStringLiteral("Tidescope test"), QString(), QString(), &error),
              ids.size() - 2)
        << error.toStdString();
    c.close();

    bool ok = false;
    const QByteArray answer = testsupport::runPython(
        QStringLiteral("import netCDF4, numpy\n"
                       "d = netCDF4.Dataset('%1')\n"
                       "t = d['date_time'][:]\n"
                       "m = numpy.ma.getmaskarray(t)\n"
                       "print(len(t), ' '.join(str(i) for i in range(len(t)) if m[i]))\n"
                       "print(repr(float(t[0])), repr(float(t[1])), repr(float(t[22])))\n")
            .arg(file),
        &ok);
    ASSERT_TRUE(ok) << answer.toStdString();
    const QStringList lines = QString::fromUtf8(answer).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << answer.toStdString();
    EXPECT_EQ(lines.at(0).trimmed(), QStringLiteral("25 11 23"));
    // Every readable station: June 15, 2021 at 12:30, days since
    // January 1 of 2021.
    const double days = 165.0 + 12.5 / 24.0;
    for (const QString &v : lines.at(1).split(QLatin1Char(' ')))
        EXPECT_NEAR(v.toDouble(), days, 1e-6) << answer.toStdString();
}

} // namespace

} // namespace ncexportfilltime_test
