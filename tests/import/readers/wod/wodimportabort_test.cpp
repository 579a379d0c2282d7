// Aborting a WOD import from the progress tracker while the casts are read
// ahead: the run ends at the step that asked, with the casts of the ring
// still unread, and the partly written new collection goes.

#include "quietrunfixture.h"
#include "wodfields.h"

#include "rprogress.h"

#include <QFile>

#include <cmath>

namespace wodimportabort_test {

using wodfields::floatField;
using wodfields::intField;

using namespace importrun;

namespace {

// A cast (of version C) of two levels of temperature, in lines of 80
// characters.
QByteArray abortCast(int number)
{
    QByteArray body = intField(number) + "US" + intField(7) + "2001" + " 5" + "12" + floatField(6.5, 2)
                      + floatField(10.25, 3) + floatField(-30.5, 3) + intField(2) + "0" + " 1";
    // Temperature with its flag and no entries; no character data, no
    // secondary or biological header.
    body += intField(1) + "0" + "0" + "0" + "0" + "0";
    for (int k = 0; k < 2; ++k)
        body += floatField(10.0 * k, 1) + "00" + floatField(12.0 + number * 0.001, 3) + "00";
    qint64 total = body.size() + 3;
    while (QByteArray("C" + intField(total) + body).size() != total)
        total = QByteArray("C" + intField(total) + body).size();
    const QByteArray all = "C" + intField(total) + body;
    QByteArray out;
    for (int i = 0; i < all.size(); i += 80)
        out += all.mid(i, 80).leftJustified(80, ' ') + "\n";
    return out;
}

class TrackerHost : public ImportTestHost
{
public:
    RProgress *progress() const override { return const_cast<RProgress *>(&tracker); }
    RProgress tracker;
};

class WodImportAbort : public ImportRunTest
{
};

} // namespace

TEST_F(WodImportAbort, AnAbortInTheFileStopsTheReadingThereAndUndoesTheNewCollection)
{
    // Enough casts for a file that gets a level of its own, stepped while
    // it is read.
    const int casts = 4000;
    QByteArray bytes;
    for (int c = 0; c < casts; ++c)
        bytes += abortCast(1000 + c);
    ASSERT_GT(bytes.size(), 250000);
    const QString file = at(QStringLiteral("many.dat"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    TrackerHost tracking;
    tracking.session = host.session;
    tracking.installation = QStringLiteral(TIDESCOPE_STAGE_DIR "/");
    // The import task (22) asks at every step of the file's level.
    int checks = 0;
    tracking.tracker.setCallback([&checks](double, int id, int, bool check) {
        return check && id == 22 && ++checks >= 3;
    });
    int written = 0;
    {
        RImporter importer(&tracking, ImportAction::Wod, QStringLiteral("tester"));
        importer.setCollectionManager(&manager);
        importer.importFiles({file});
        written = importer.stationCounter();
        EXPECT_TRUE(importer.createdCollections().isEmpty());
    }
    EXPECT_GE(checks, 3);
    EXPECT_GT(written, 0) << "stations were written before the abort";
    EXPECT_LT(written, casts) << "the abort stopped the reading";
    EXPECT_EQ(tracking.tracker.depth(), 0) << "every level is closed";
    EXPECT_EQ(manager.currentCollection(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("many.hux"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("many.Data"))));
}

} // namespace wodimportabort_test
