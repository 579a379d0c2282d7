#ifndef HANDOFFRING_H
#define HANDOFFRING_H

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

// A ring of up to Count slots that pass through Stages stages in order
// (setSlotCount() uses fewer of them: slots are memory, and a ring of large
// items wants fewer of them than one of small ones): stage 0
// fills a slot, each later stage works on it once the stage before it is
// done with it, and the slot comes back to stage 0 once the last stage is
// done with it. A stage is one thread, or several workers where its work
// on one slot needs nothing of the others (setWorkers): worker w of W takes
// the slots w, w + W, ..., and the next stage gets them in the ring's order
// all the same. A slot is one stage's from next(stage) to done(stage). A
// stage that has nothing to do waits until a batch of slots is ready for it
// (with two stages a quarter of the ring; for stage 0, half of it free
// again), or the slots before it end: one wake-up per batch rather than per
// slot. A worker of several waits for a batch of its own slots where the
// ring has room for every stage's wait at once (a worker that woke for its
// share of a batch took the lock as many times more often as the stage has
// workers), and only the workers that may go on are woken.
//
//     stage 0                             a later stage (worker w)
//     while (Slot *s = ring.next(0)) {    while (Slot *s = ring.next(k, w)) {
//         fill(*s);                           use(*s);
//         ring.done(0, last);                 ring.done(k, w);
//         if (last) break;                }
//     }
//
// next() answers null once stop() was called, and to a later stage once
// it is done with the slot stage 0 called the last (or the last one of a
// stage that endAfter() ended).
//
// A slot ready for a stage is taken without the lock: each worker's count
// is written by that worker alone, on a cache line of its own, and a worker
// that found several slots ready takes the next ones without looking at the
// other counts again. The lock is taken to wait, and by a stage that is
// done with a slot while the next stage waits.
template <typename Slot, int Count, int Stages = 2>
class HandoffRing
{
public:
    static_assert(Count >= 4, "a ring of at least four slots");
    static_assert(Stages >= 2, "a ring of at least two stages");
    static constexpr int MostWorkers = 4;

    HandoffRing()
    {
        std::fill(m_workers, m_workers + Stages, 1);
        setSlotCount(Count);
    }

    // The slots in use.
    Slot *begin() { return m_ring; }
    Slot *end() { return m_ring + m_slots; }

    // Before any next(): the ring uses the first slots of its Count, at
    // least four.
    void setSlotCount(int count)
    {
        m_slots = std::clamp(count, 4, Count);
        m_freeBatch = std::max(1, m_slots / (2 * (Stages - 1)));
        m_readyBatch = std::max(1, m_slots / (4 * (Stages - 1)));
        setWorkerBatches();
    }
    int slotCount() const { return m_slots; }

    // Before any next(): the workers of a stage after the first.
    void setWorkers(int stage, int workers)
    {
        if (stage > 0 && stage < Stages)
            m_workers[stage] = std::clamp(workers, 1, MostWorkers);
        setWorkerBatches();
    }

    Slot *next(int stage, int worker = 0)
    {
        if (m_stop.load() || finished(stage, worker))
            return nullptr;
        WorkerCount &own = m_done[stage][worker];
        if (own.known > 0) {
            // Ready when it was counted, and the counts it came from only grow.
            --own.known;
            return &m_ring[nextOf(stage, worker) % m_slots];
        }
        long long ready = readyFor(stage, worker);
        if (ready == 0) {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Set before the counts are looked at again, as done() sets a
            // count before it looks at this: one of the two sees the other.
            m_waiting[stage][worker].store(true);
            m_wake[stage][worker].wait(lock, [&]() { return m_stop.load() || mayGoOn(stage, worker); });
            m_waiting[stage][worker].store(false);
            ready = readyFor(stage, worker);
        }
        if (m_stop.load() || finished(stage, worker))
            return nullptr;
        own.known = std::max(0LL, ready - 1);
        return &m_ring[nextOf(stage, worker) % m_slots];
    }
    // The stage is done with the slot next() gave it; for stage 0, last: no
    // slot follows it.
    void done(int stage, bool last = false) { finish(stage, 0, last); }
    // The worker of a stage of several is done with the slot next() gave it.
    void done(int stage, int worker) { finish(stage, worker, false); }
    // No slot follows those the stage is done with so far: the stages after
    // it end once they are done with these (the stages before it go on
    // until stop()).
    void endAfter(int stage) { endAt(doneCount(stage)); }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop.store(true);
        }
        wakeAll();
    }

private:
    // A whole batch for each worker where the waits of every stage at once
    // leave some slots over (so that one of them can go on), else a batch
    // shared among the workers of a stage.
    void setWorkerBatches()
    {
        long long held = m_freeBatch;
        for (int k = 1; k < Stages; ++k)
            held += static_cast<long long>(m_workers[k]) * m_readyBatch;
        for (int k = 0; k < Stages; ++k)
            m_workerBatch[k] = held < m_slots ? m_readyBatch : std::max(1, m_readyBatch / m_workers[k]);
    }
    void wakeAll()
    {
        for (auto &stage : m_wake) {
            for (std::condition_variable &c : stage)
                c.notify_all();
        }
    }
    void finish(int stage, int worker, bool last)
    {
        std::atomic<long long> &count = m_done[stage][worker].done;
        count.store(count.load() + 1);
        if (stage == 0 && last)
            endAt(doneCount(0));
        const int waiter = stage + 1 < Stages ? stage + 1 : 0;
        bool locked = false;
        // Only the workers that may go on are woken, each by a condition of
        // its own: waking every worker of a stage for the slots of one had
        // the others take the lock only to wait again, and the lock's
        // contention cost more system calls than the stations.
        for (int w = 0; w < m_workers[waiter]; ++w) {
            if (!m_waiting[waiter][w].load() || !mayGoOn(waiter, w))
                continue;
            if (!locked) {
                // The waiter is either before its last look at the counts
                // (which sees this one) or waits: the lock lets it get there.
                { std::lock_guard<std::mutex> lock(m_mutex); }
                locked = true;
            }
            m_wake[waiter][w].notify_one();
        }
    }
    void endAt(long long count)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const long long now = m_count.load();
            m_count.store(now < 0 ? count : std::min(now, count));
        }
        wakeAll();
    }
    // The slot the worker takes next.
    long long nextOf(int stage, int worker) const
    {
        return worker + m_workers[stage] * m_done[stage][worker].done.load();
    }
    // The slots the stage is done with, every one before them too.
    long long doneCount(int stage) const
    {
        long long least = nextOf(stage, 0);
        for (int w = 1; w < m_workers[stage]; ++w)
            least = std::min(least, nextOf(stage, w));
        return least;
    }
    // The slots ready for the worker: of its own, those the stage before
    // is done with (for stage 0, the free ones).
    long long readyFor(int stage, int worker) const
    {
        if (stage == 0)
            return doneCount(Stages - 1) + m_slots - m_done[0][0].done.load();
        const long long ahead = doneCount(stage - 1) - nextOf(stage, worker);
        return ahead <= 0 ? 0 : (ahead + m_workers[stage] - 1) / m_workers[stage];
    }
    // A later stage's worker is done with every slot of its own.
    bool finished(int stage, int worker) const
    {
        const long long count = m_count.load();
        return stage > 0 && count >= 0 && nextOf(stage, worker) >= count;
    }
    bool mayGoOn(int stage, int worker) const
    {
        if (stage == 0)
            return readyFor(0, 0) >= m_freeBatch;
        const long long count = m_count.load();
        return finished(stage, worker) || readyFor(stage, worker) >= m_workerBatch[stage]
               || (count >= 0 && doneCount(stage - 1) >= count);
    }

    Slot m_ring[Count];
    int m_slots = Count;
    // The slots a waiting stage waits for: a quarter of the ring for the
    // later stage of two (stage 0: half of it), less with more stages, as
    // the slots one stage waits for are slots the others cannot work on.
    // Each worker of a stage waits for m_workerBatch slots of its own.
    int m_freeBatch = 1;
    int m_readyBatch = 1;
    int m_workerBatch[Stages] = {};
    std::mutex m_mutex;
    std::condition_variable m_wake[Stages][MostWorkers];
    int m_workers[Stages];
    // Per worker of each stage: the number of slots it is done with so far,
    // and, seen by that worker alone, the slots it knows ready after the one
    // it holds. The counts are written for every slot: each on a line of
    // its own, so that none of them moves another's line between
    // processors.
    struct alignas(64) WorkerCount
    {
        std::atomic<long long> done{0};
        long long known = 0;
    };
    WorkerCount m_done[Stages][MostWorkers];
    // Written only as a worker begins or ends a wait, and read by the stage
    // before it with every slot: away from the counts.
    alignas(64) std::atomic<bool> m_waiting[Stages][MostWorkers] = {};
    // The number of slots in all, once stage 0 has done its last; -1 before.
    alignas(64) std::atomic<long long> m_count{-1};
    std::atomic<bool> m_stop{false};
};

#endif
