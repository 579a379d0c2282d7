#include "handoffring.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace handoffring_test {

namespace {

struct Item
{
    long long number = -1;
    // What each stage after the first saw of the number.
    long long seen[3] = {-1, -1, -1};
    bool last = false;
};

// A first stage that numbers the given count of items, nothing seen of
// them yet, the last one marked.
template <typename Ring>
std::thread numberItems(Ring &ring, long long items)
{
    return std::thread([&ring, items]() {
        for (long long n = 0; n < items; ++n) {
            Item *item = ring.next(0);
            ASSERT_NE(item, nullptr);
            item->number = n;
            item->last = n + 1 == items;
            item->seen[0] = item->seen[1] = item->seen[2] = -1;
            ring.done(0, item->last);
        }
    });
}

// A first stage that numbers the items it fills until the ring stops.
template <typename Ring>
std::thread numberUntilStopped(Ring &ring)
{
    return std::thread([&ring]() {
        for (long long n = 0;; ++n) {
            Item *item = ring.next(0);
            if (!item)
                return;
            item->number = n;
            ring.done(0);
        }
    });
}

} // namespace

// Items pass every stage in the order the first stage filled them, each
// stage sees what the stage before it did, and every stage ends after the
// last item, for rings of two and three stages and items counts below,
// at and far beyond the ring's size; a stage that is slow now and then makes
// the others wait for it rather than overtake it.
TEST(HandoffRing, ItemsPassEveryStageInOrderAndTheStagesEndAfterTheLast)
{
    for (const long long items : {1LL, 3LL, 8LL, 9LL, 20000LL}) {
        SCOPED_TRACE(items);
        HandoffRing<Item, 8, 3> ring;
        std::vector<long long> written;
        std::thread filling = numberItems(ring, items);
        std::thread middle([&]() {
            long long expected = 0;
            while (Item *item = ring.next(1)) {
                EXPECT_EQ(item->number, expected);
                item->seen[1] = item->number;
                if (expected % 997 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++expected;
                ring.done(1);
            }
            EXPECT_EQ(expected, items);
        });
        while (Item *item = ring.next(2)) {
            EXPECT_EQ(item->seen[1], item->number);
            written.push_back(item->number);
            ring.done(2);
        }
        filling.join();
        middle.join();
        ASSERT_EQ(written.size(), size_t(items));
        for (long long n = 0; n < items; ++n)
            ASSERT_EQ(written[size_t(n)], n);
    }
}

// A ring stopped by its last stage in the middle lets a first stage that
// waits for a free slot, and a middle one that waits for a filled one, go.
TEST(HandoffRing, AStopInTheMiddleEndsTheStagesThatWait)
{
    for (int takenBeforeStop : {0, 1, 5, 100}) {
        SCOPED_TRACE(takenBeforeStop);
        HandoffRing<Item, 8, 3> ring;
        std::thread filling = numberUntilStopped(ring);
        std::thread middle([&]() {
            while (ring.next(1))
                ring.done(1);
        });
        for (int k = 0; k < takenBeforeStop; ++k) {
            ASSERT_NE(ring.next(2), nullptr);
            ring.done(2);
        }
        ring.stop();
        filling.join();
        middle.join();
        EXPECT_EQ(ring.next(0), nullptr);
        EXPECT_EQ(ring.next(2), nullptr);
    }
}

// A stage of several workers: each item is worked on once, by the worker
// whose turn it is, and the stage after it gets the items in the order the
// first stage filled them, whichever worker is slow; with one to four
// workers and item counts below, at and beyond the ring's size.
TEST(HandoffRing, TheWorkersOfAStageHandTheItemsOnInOrder)
{
    for (const int workers : {1, 2, 3, 4}) {
        for (const long long items : {1LL, 5LL, 16LL, 17LL, 20000LL}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << items << " items");
            HandoffRing<Item, 16, 4> ring;
            ring.setWorkers(1, workers);
            std::thread filling = numberItems(ring, items);
            std::vector<std::thread> middle;
            std::vector<long long> worked(size_t(workers), 0);
            for (int w = 0; w < workers; ++w)
                middle.emplace_back([&, w]() {
                    while (Item *item = ring.next(1, w)) {
                        EXPECT_EQ(item->number % workers, w);
                        EXPECT_EQ(item->seen[0], -1);
                        item->seen[0] = w;
                        // One worker slow now and then, another other times.
                        if (item->number % 1999 == 7 * w)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        ++worked[size_t(w)];
                        ring.done(1, w);
                    }
                });
            std::thread third([&]() {
                long long expected = 0;
                while (Item *item = ring.next(2)) {
                    EXPECT_EQ(item->number, expected++);
                    item->seen[1] = item->seen[0];
                    ring.done(2);
                }
                EXPECT_EQ(expected, items);
            });
            long long expected = 0;
            while (Item *item = ring.next(3)) {
                EXPECT_EQ(item->number, expected++);
                EXPECT_EQ(item->seen[1], item->number % workers);
                ring.done(3);
            }
            filling.join();
            for (std::thread &t : middle)
                t.join();
            third.join();
            EXPECT_EQ(expected, items);
            long long all = 0;
            for (long long n : worked)
                all += n;
            EXPECT_EQ(all, items);
        }
    }
}

// A ring ended after the items one stage is done with: the stages after it
// get exactly those and end, while the stages before it go on until the
// stop.
TEST(HandoffRing, AnEndAfterAStageEndsTheStagesAfterItWithItsItems)
{
    for (const int kept : {0, 1, 9, 40}) {
        SCOPED_TRACE(kept);
        HandoffRing<Item, 8, 3> ring;
        std::thread filling = numberUntilStopped(ring);
        long long recorded = 0;
        std::thread last([&]() {
            while (Item *item = ring.next(2)) {
                EXPECT_EQ(item->number, recorded++);
                ring.done(2);
            }
        });
        for (int k = 0; k < kept; ++k) {
            Item *item = ring.next(1);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->number, k);
            ring.done(1);
        }
        ring.endAfter(1);
        last.join();
        EXPECT_EQ(recorded, kept);
        ring.stop();
        filling.join();
    }
}


// A ring set to use fewer of its slots hands out only those, to every
// stage, and the items still pass in order through workers and all; a
// count beyond the ring's own, or below four, is held to those bounds.
TEST(HandoffRing, ARingOfFewerSlotsUsesOnlyThose)
{
    for (const int asked : {2, 4, 5, 7, 11, 16, 40}) {
        SCOPED_TRACE(asked);
        HandoffRing<Item, 16, 3> ring;
        ring.setSlotCount(asked);
        const int used = std::min(std::max(asked, 4), 16);
        ASSERT_EQ(ring.slotCount(), used);
        ASSERT_EQ(ring.end() - ring.begin(), used);
        ring.setWorkers(1, 2);
        const long long items = 5000;
        const auto inUse = [&](const Item *item) { return item >= ring.begin() && item < ring.end(); };
        std::thread filling([&]() {
            for (long long n = 0; n < items; ++n) {
                Item *item = ring.next(0);
                ASSERT_NE(item, nullptr);
                EXPECT_TRUE(inUse(item));
                // Slot by slot round the used ones.
                EXPECT_EQ(item - ring.begin(), n % used);
                item->number = n;
                ring.done(0, n + 1 == items);
            }
        });
        std::vector<std::thread> middle;
        for (int w = 0; w < 2; ++w)
            middle.emplace_back([&, w]() {
                while (Item *item = ring.next(1, w)) {
                    EXPECT_TRUE(inUse(item));
                    EXPECT_EQ(item->number % 2, w);
                    ring.done(1, w);
                }
            });
        long long expected = 0;
        while (Item *item = ring.next(2)) {
            EXPECT_TRUE(inUse(item));
            EXPECT_EQ(item->number, expected++);
            ring.done(2);
        }
        filling.join();
        for (std::thread &t : middle)
            t.join();
        EXPECT_EQ(expected, items);
    }
}

namespace {

// The times the calling thread gave up its processor to wait, so far.
long long voluntarySwitches()
{
    QFile status(QStringLiteral("/proc/thread-self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(24).trimmed().toLongLong();
    }
    return -1;
}

} // namespace

// The workers of a stage behind a slower one (the import's ring: five
// stages, four workers preparing) each wait for a batch of their own slots
// and are woken only when they may go on: a worker waits about once per
// batch of its own, not once per batch shared among the four nor for every
// wake-up of the others.
TEST(HandoffRing, WorkersBehindASlowStageWaitOncePerBatchOfTheirOwn)
{
    constexpr long long Items = 40000;
    constexpr int Workers = 4;
    HandoffRing<Item, 256, 5> ring;
    ring.setWorkers(1, Workers);
    std::thread filling([&ring]() {
        for (long long n = 0; n < Items; ++n) {
            Item *item = ring.next(0);
            ASSERT_NE(item, nullptr);
            item->number = n;
            item->last = n + 1 == Items;
            // A few microseconds a slot: slower than the workers.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(3);
            while (std::chrono::steady_clock::now() < until) {
            }
            ring.done(0, item->last);
        }
    });
    std::vector<long long> waits(size_t(Workers), -1);
    std::vector<std::thread> workers;
    for (int w = 0; w < Workers; ++w)
        workers.emplace_back([&, w]() {
            const long long before = voluntarySwitches();
            long long got = 0;
            while (ring.next(1, w)) {
                ++got;
                ring.done(1, w);
            }
            waits[size_t(w)] = voluntarySwitches() - before;
            EXPECT_EQ(got, Items / Workers);
        });
    std::vector<std::thread> later;
    for (int stage = 2; stage < 5; ++stage)
        later.emplace_back([&ring, stage]() {
            while (ring.next(stage))
                ring.done(stage);
        });
    filling.join();
    for (std::thread &t : workers)
        t.join();
    for (std::thread &t : later)
        t.join();
    // A batch is a sixteenth of the ring: 16 slots of a worker's own, 64 of
    // the ring's, about 625 waits a worker. Woken with the others for a
    // batch shared among them, a worker waited about once per slot.
    for (int w = 0; w < Workers; ++w) {
        SCOPED_TRACE(w);
        EXPECT_GE(waits[size_t(w)], 0);
        EXPECT_LT(waits[size_t(w)], Items / 32);
    }
}

} // namespace handoffring_test

