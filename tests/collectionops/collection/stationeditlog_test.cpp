// Where the record of a data edit goes: the collection log file, or in CF6
// collections the station histories; an edit that names no station is
// recorded all the same.

#include "rewritefixture.h"

#include "huxcollectioninventory.h"
#include "pcollection.h"
#include "textfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace stationeditlog_test {

using namespace rewritetest;

TEST(StationEditLog, EditWithoutStationGoesToTheLogFile)
{
    for (int format : {100, 101}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = opstest::pathOf(dir.path(), format);
        ASSERT_TRUE(makeShuffled(path, format, 4, 3));
        auto c = openRCollection(path);
        ASSERT_TRUE(c);
        const int before = readLinesFromFile(c->backEnd()->logFilePath()).size();
        c->logStationEdit(QStringLiteral("EDITFLAGS"), QStringLiteral("Temperature set to 4"), nullptr, QString());
        const QStringList lines = readLinesFromFile(c->backEnd()->logFilePath());
        ASSERT_EQ(lines.size(), before + 1);
        const QStringList fields = lines.last().split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 4) << lines.last().toStdString();
        EXPECT_EQ(fields.at(2), QStringLiteral("EDITFLAGS"));
        EXPECT_EQ(fields.at(3), QStringLiteral("Temperature set to 4"));
    }
}

TEST(StationEditLog, EditWithoutStationGoesToEveryStationHistoryOfCF6)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeShuffled(path, 102, 4, 3));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    const HUXCollectionInventory *inventory = c->inventory();
    ASSERT_TRUE(inventory);
    const int *numbers = inventory->accessionNumbers();
    ASSERT_TRUE(numbers);
    c->logStationEdit(QStringLiteral("EDITFLAGS"), QStringLiteral("Temperature set to 4"), nullptr, QString());
    for (int i = 0; i < c->stationCount(); ++i) {
        SCOPED_TRACE(i);
        const QStringList history = c->stationHistory(numbers[i]);
        ASSERT_FALSE(history.isEmpty());
        EXPECT_TRUE(history.last().endsWith(QStringLiteral("\tEDITFLAGS\tTemperature set to 4")))
            << history.last().toStdString();
    }
}

} // namespace stationeditlog_test
