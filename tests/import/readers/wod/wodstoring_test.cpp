// Storing many WOD casts into a new collection: the texts that repeat from
// cast to cast (cruise labels, originator's cruises, platforms) keep their
// pool ids over runs of casts and change where the casts change, and the
// inventory recorded while the stations are written is the one a build from
// the stored stations gives, over more stations than one block of that
// record holds.

#include "quietrunfixture.h"
#include "wodfields.h"

#include "rcollectioninventory.h"

#include <QFile>

#include <cmath>

namespace wodstoring_test {

using wodfields::floatField;
using wodfields::intField;

using namespace importrun;

namespace {

// What a cast of the file gives: its cruise number, its originator's cruise
// (character data entry 1) and its platform code (secondary header 3).
struct StoringCast
{
    int number = 0;
    int cruise = 0;
    QByteArray originatorsCruise;
    int platform = 0;
};

// A cast of version C: one level of temperature, then the character data
// and the secondary header, in lines of 80 characters.
QByteArray storingCastBytes(const StoringCast &c)
{
    QByteArray body = intField(c.number) + "US" + intField(c.cruise) + "2001" + " 5" + "12"
                      + floatField(6.5, 2) + floatField(10.25 + c.number * 0.001, 3)
                      + floatField(-30.5, 3) + intField(1) + "0" + " 1";
    body += intField(1) + "0" + "0";
    const QByteArray chars = "1" + QByteArray("1") + QByteArray::number(c.originatorsCruise.size()).rightJustified(2, '0')
                             + c.originatorsCruise;
    body += intField(chars.size()) + chars;
    const QByteArray secondary = intField(1) + intField(3) + floatField(c.platform, 0);
    body += intField(secondary.size()) + secondary;
    body += "0";
    body += floatField(0.0, 1) + "00" + floatField(12.0 + c.number * 0.001, 3) + "00";
    qint64 total = body.size() + 3;
    while (QByteArray("C" + intField(total) + body).size() != total)
        total = QByteArray("C" + intField(total) + body).size();
    const QByteArray all = "C" + intField(total) + body;
    QByteArray out;
    for (int i = 0; i < all.size(); i += 80)
        out += all.mid(i, 80).leftJustified(80, ' ') + "\n";
    return out;
}

class WodStoring : public ImportRunTest
{
protected:
    void SetUp() override
    {
        ImportRunTest::SetUp();
        host.installation = QStringLiteral(TIDESCOPE_STAGE_DIR "/");
    }
};

} // namespace

// Runs of equal texts of varying length, a text that comes back after
// others, and more stations than two blocks of the written record.
TEST_F(WodStoring, RepeatedTextsAndAnInventoryOverSeveralBlocksArriveAsWritten)
{
    const int casts = 2600;
    QVector<StoringCast> recipe;
    QByteArray bytes;
    for (int c = 0; c < casts; ++c) {
        StoringCast cast;
        cast.number = 50000 + c;
        // Cruises of seven casts, the first of them again at the end.
        cast.cruise = c >= casts - 20 ? 100 : 100 + c / 7;
        // Runs of three, with one cast between them of its own.
        cast.originatorsCruise = c % 11 == 5 ? QByteArray("SOLO") : "OC" + QByteArray::number(c / 3);
        cast.platform = (c / 5) % 4;
        recipe.append(cast);
        bytes += storingCastBytes(cast);
    }
    const QString file = at(QStringLiteral("storing.dat"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const RunResult r = importWith(ImportAction::Wod, {file});
    const QString log = r.log.join('\n');
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << log.toStdString();
    ASSERT_EQ(r.stored.stations.size(), casts) << log.toStdString();

    const QString originators = QStringLiteral("Originator's Cruise");
    const QString cruiseIdentifier = QStringLiteral("WOD Cruise Identifier");
    for (int c = 0; c < casts; ++c) {
        const StoredStation &s = r.stored.stations.at(c);
        const StoringCast &want = recipe.at(c);
        ASSERT_EQ(s.label, QString::number(want.number)) << "station " << c;
        ASSERT_EQ(s.meta.value(cruiseIdentifier), QStringLiteral("US%1").arg(want.cruise, 6, 10, QLatin1Char('0')))
            << "station " << c;
        ASSERT_EQ(s.meta.value(originators), QString::fromLatin1(want.originatorsCruise)) << "station " << c;
        ASSERT_NEAR(s.lat, 10.25 + want.number * 0.001, 1e-4) << "station " << c;
    }

    QString cachePath;
    QByteArray written;
    {
        RCollection c(r.collectionPath, QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr) << HUX::lastErrorText().toStdString();
        cachePath = c.inventoryFilePath();
        written = testsupport::readBytes(cachePath);
        ASSERT_FALSE(written.isEmpty());
        ASSERT_TRUE(c.inventory() && c.inventory()->isValid());
        c.updateInventory(true, true);
        c.close();
    }
    const QByteArray built = testsupport::readBytes(cachePath);
    ASSERT_FALSE(built.isEmpty());
    EXPECT_EQ(written.size(), built.size());
    EXPECT_TRUE(written == built) << "the inventory cache differs from a build's";
}

} // namespace wodstoring_test
