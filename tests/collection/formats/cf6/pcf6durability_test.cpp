// What a CF6 collection keeps of its accession counter, histories and pools
// when its writer is killed, and how it reports a damaged pool at open.

#include "pcf6collection.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace binarytest;

namespace {

// Builds small CF6 collections in a temporary directory, then reads or rewrites the files under
// coll.Data directly and opens the collection again to see what it makes of them. Stations go in
// through one shared helper, and the tests rely on its variable order and on the text it puts in
// the first sample. The metadata file is inspected at fixed offsets, with the counter in the four
// bytes at 10 and a 20-byte digest right behind it at 14. A kill is imitated by reading the files
// while the writer is still open, or by putting back files that a close removed.
class CF6DurabilityTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("coll.hux")); }
    QString data(const char *file) const
    {
        return dir.filePath(QStringLiteral("coll.Data/") + QLatin1String(file));
    }

    std::unique_ptr<HUXCollection> make()
    {
        QList<HUXVariable *> vars = profileVariables();
        // Inserting at 2 moves the profile's own variable at that place to 3. The indices 2 (text)
        // and 3 (numbers) used when adding stations and reading them back depend on this.
        vars.insert(2, dataVariable(QStringLiteral("Note"), V::INDEXED_TEXT, 4));
        return createCollection(path(), QString(), mandatoryMeta(102), vars);
    }

    static HUX::Status add(HUXCollection &c, const QString &label)
    {
        HUXStation s(&c, 100);
        fillProfile(s, c, label, 3);
        QVector<double> sal(3, 35.0);
        s.setValues(c.variable(3), 3, sal.constData(), nullptr);
        // Samples 0 and 2 carry the label and sample 1 the same "n" in every station, so the texts
        // repeat within a station and across stations.
        s.setTextValues(c.variable(2), 3, {label, QStringLiteral("n"), label}, nullptr);
        // Index -1 appends a new station; an index from 0 up would store over an existing one.
        return s.write(-1, false, true);
    }

    quint32 headerCounter() const
    {
        // Goes to the file and not to the open collection, so a counter that has advanced only in
        // memory does not show here.
        return uint32At(testsupport::readBytes(data("metadata")), 10);
    }

    QTemporaryDir dir;
};

TEST_F(CF6DurabilityTest, HeaderCounterRunsAheadOfEveryNumberHandedOut)
{
    auto c = make();
    ASSERT_TRUE(c);
    auto *b = static_cast<PCF6Collection *>(c->backEnd());
    b->setWriteThrough(false);
    QList<int> numbers;
    for (int i = 0; i < 2500; ++i) {
        numbers << b->nextAccessionNumber();
        // Read from the file, as the next program would after a kill.
        if (i % 499 == 0) {
            // Strictly greater, because the counter stands for the next free number: were it
            // equal, a program opening the file after a kill could hand out the last number again.
            // The checks fall at i = 0, 499, 998, 1497, 1996 and 2495.
            EXPECT_GT(headerCounter(), static_cast<quint32>(numbers.last())) << i;
        }
    }
    EXPECT_GT(headerCounter(), static_cast<quint32>(numbers.last()));
    c->close();
    // The lead is given up at close: the header then holds exactly the number after the last one,
    // so a clean close leaves no gap.
    EXPECT_EQ(headerCounter(), static_cast<quint32>(numbers.last()) + 1);
    // Without a password the digest is computed from the counter, so the two fields have to be
    // written together.
    EXPECT_EQ(testsupport::readBytes(data("metadata")).mid(14, 20),
              PCF6Collection::hashCollectionDefaultKey(headerCounter()));
}

TEST_F(CF6DurabilityTest, ProtectedCollectionKeepsItsDigestWhileTheCounterRuns)
{
    auto c = make();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->changePassword(QStringLiteral("secret"), QString()));
    const QByteArray digest = testsupport::readBytes(data("metadata")).mid(14, 20);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(add(*c, QStringLiteral("S%1").arg(i)), HUX::NoErr);
    // Unlike the default digest, one made from a password must not be recomputed when the counter
    // is saved, neither while stations are stored nor at close.
    EXPECT_EQ(testsupport::readBytes(data("metadata")).mid(14, 20), digest);
    c->close();
    EXPECT_EQ(testsupport::readBytes(data("metadata")).mid(14, 20), digest);
    HUXCollection again(path(), QString());
    EXPECT_EQ(again.open(3, QString()), HUX::CollOpenErr);
    // The same object is opened again, so a refused password must leave it fit for another try.
    ASSERT_EQ(again.open(3, QStringLiteral("secret")), HUX::NoErr);
    EXPECT_EQ(again.stationCount(), 3);
}

// Killed after the consolidated history was committed and before its
// journal was removed: built on disk by putting the journal back.
TEST_F(CF6DurabilityTest, HistoryJournalLeftBehindIsNotReplayedTwice)
{
    auto c = make();
    ASSERT_TRUE(c);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(add(*c, QStringLiteral("S%1").arg(i)), HUX::NoErr);
    auto *b = c->backEnd();
    for (int number = 1; number <= 5; ++number) {
        b->addHistoryEntry(number, QStringLiteral("created"));
        b->addHistoryEntry(number, QStringLiteral("checked %1").arg(number));
    }
    // Both journals have to be read before the close, which removes them.
    const QByteArray journal = testsupport::readBytes(data("~history"));
    const QByteArray textJournal = testsupport::readBytes(data("~historypool"));
    // Five stations with two entries each give ten records of 8 bytes, 80 in all; the texts are in
    // the other journal.
    ASSERT_EQ(journal.size(), 10 * 8);
    c->close();
    ASSERT_FALSE(QFile::exists(data("~history")));
    ASSERT_TRUE(testsupport::writeBytes(data("~history"), journal));
    ASSERT_TRUE(testsupport::writeBytes(data("~historypool"), textJournal));

    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(3, QString()), HUX::NoErr);
    // A second replay would show as four entries per station instead of two.
    for (int number = 1; number <= 5; ++number)
        EXPECT_EQ(again.backEnd()->stationHistory(number),
                  (QStringList{QStringLiteral("created"), QStringLiteral("checked %1").arg(number)}))
            << number;
    // A reader sees the same.
    HUXCollection reader(path(), QString());
    // For a read-only open, CollReadOnly is the status of success, not NoErr.
    ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
    EXPECT_EQ(reader.backEnd()->stationHistory(3).size(), 2);
}

TEST_F(CF6DurabilityTest, DamagedPoolFailsTheOpenWithADetail)
{
    {
        auto c = make();
        ASSERT_TRUE(c);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(add(*c, QStringLiteral("Label%1").arg(i)), HUX::NoErr);
        c->backEnd()->addHistoryEntry(1, QStringLiteral("created"));
    }
    const QByteArray pool = testsupport::readBytes(data("stringpool"));
    const QByteArray texts = testsupport::readBytes(data("historypool"));
    ASSERT_GT(pool.size(), 8);
    const struct
    {
        const char *file;
        QByteArray bytes;
        bool remove;
        // Text the error must contain. It is not always the file name: a missing historypool need
        // only be reported with "history".
        const char *named;
    } cases[] = {{"stringpool", pool.left(pool.size() - 3), false, "stringpool"},
                 {"stringpool", QByteArray::fromHex("ffffff7f"), false, "stringpool"},
                 // Gone, or a sound pool of no texts: the stations' cruises
                 // would read as blank.
                 {"stringpool", QByteArray(), true, "stringpool"},
                 {"stringpool", QByteArray::fromHex("00000000"), false, "stringpool"},
                 {"historypool", texts.left(texts.size() - 2), false, "historypool"},
                 {"historypool", QByteArray(), true, "history"}};
    for (const auto &k : cases) {
        // Both pools are restored first, so each case has one damaged file and nothing left from
        // the case before.
        ASSERT_TRUE(testsupport::writeBytes(data("stringpool"), pool));
        ASSERT_TRUE(testsupport::writeBytes(data("historypool"), texts));
        if (k.remove)
            QFile::remove(data(k.file));
        else
            ASSERT_TRUE(testsupport::writeBytes(data(k.file), k.bytes));
        // Otherwise the message of the previous case, which may name the same file, could satisfy
        // the check below.
        HUX::clearLastError();
        HUXCollection again(path(), QString());
        EXPECT_EQ(again.open(3, QString()), HUX::CollOpenErr) << k.file;
        EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(k.named)))
            << HUX::lastErrorText().toStdString();
        // Nothing was saved over the damaged file.
        if (!k.remove) {
            EXPECT_EQ(testsupport::readBytes(data(k.file)), k.bytes);
        }
    }
    ASSERT_TRUE(testsupport::writeBytes(data("stringpool"), pool));
    ASSERT_TRUE(testsupport::writeBytes(data("historypool"), texts));
    HUXCollection again(path(), QString());
    // With the sound pools back the open succeeds, which ties the failures above to the pools and
    // shows that the refused opens did no lasting harm.
    ASSERT_EQ(again.open(3, QString()), HUX::NoErr);
    HUXStation s(&again, 100);
    ASSERT_EQ(s.readData(2), HUX::NoErr);
    EXPECT_EQ(s.valueText(again.variable(2), 0), QStringLiteral("Label2"));
}

TEST_F(CF6DurabilityTest, PoolOfNoTextsOpensWhileNoStationNamesOne)
{
    {
        auto c = make();
        ASSERT_TRUE(c);
    }
    // A new collection has no pool file to load.
    ASSERT_FALSE(QFile::exists(data("stringpool")));
    {
        HUXCollection again(path(), QString());
        ASSERT_EQ(again.open(3, QString()), HUX::NoErr);
        // The first text is stored by a session that opened without a pool file, and the reader
        // below must find it.
        ASSERT_EQ(add(again, QStringLiteral("First")), HUX::NoErr);
    }
    HUXCollection reader(path(), QString());
    ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
    HUXStation s(&reader, 100);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    EXPECT_EQ(s.valueText(reader.variable(2), 0), QStringLiteral("First"));
}

} // namespace
