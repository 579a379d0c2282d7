#ifndef HANDOFFRING_H
#define HANDOFFRING_H

#include <condition_variable>
#include <mutex>

// A ring of Count slots that pass through Stages stages, one thread each,
// in order: stage 0 fills a slot, each later stage works on it once the
// stage before it is done with it, and the slot comes back to stage 0 once
// the last stage is done with it. A slot is one stage's from next(stage) to
// done(stage). A stage that has nothing to do waits until a quarter of the
// ring is ready for it (stage 0: until half of it is free again), or the
// slots before it end: one wake-up per quarter ring rather than per slot.
//
//     stage 0                             a later stage
//     while (Slot *s = ring.next(0)) {    while (Slot *s = ring.next(k)) {
//         fill(*s);                           use(*s);
//         ring.done(0, last);                 ring.done(k);
//         if (last) break;                }
//     }
//
// next() answers null once stop() was called, and to a later stage once
// it is done with the slot stage 0 called the last.
template <typename Slot, int Count, int Stages = 2>
class HandoffRing
{
public:
    static_assert(Count >= 4, "a ring of at least four slots");
    static_assert(Stages >= 2, "a ring of at least two stages");

    Slot *begin() { return m_ring; }
    Slot *end() { return m_ring + Count; }

    Slot *next(int stage)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_stop && !finished(stage) && ready(stage) == 0) {
            m_waiting[stage] = true;
            m_wake[stage].wait(lock, [&]() { return m_stop || mayGoOn(stage); });
            m_waiting[stage] = false;
        }
        if (m_stop || finished(stage))
            return nullptr;
        return &m_ring[m_next[stage] % Count];
    }
    // The stage is done with the slot next() gave it; for stage 0, last: no
    // slot follows it.
    void done(int stage, bool last = false)
    {
        const int waiter = stage + 1 < Stages ? stage + 1 : 0;
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_next[stage];
            if (stage == 0 && last)
                m_count = m_next[0];
            wake = m_waiting[waiter] && mayGoOn(waiter);
        }
        if (wake)
            m_wake[waiter].notify_one();
    }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        for (std::condition_variable &c : m_wake)
            c.notify_all();
    }

private:
    // The slots ready for the stage: those the stage before it is done with
    // (for stage 0, the free ones).
    long long ready(int stage) const
    {
        return stage == 0 ? m_next[Stages - 1] + Count - m_next[0] : m_next[stage - 1] - m_next[stage];
    }
    // A later stage is done with every slot.
    bool finished(int stage) const { return stage > 0 && m_count >= 0 && m_next[stage] >= m_count; }
    bool mayGoOn(int stage) const
    {
        if (stage == 0)
            return ready(0) >= Count / 2;
        return finished(stage) || ready(stage) >= Count / 4 || (m_count >= 0 && m_next[stage - 1] >= m_count);
    }

    Slot m_ring[Count];
    std::mutex m_mutex;
    std::condition_variable m_wake[Stages];
    // The number of slots each stage is done with, so far.
    long long m_next[Stages] = {};
    bool m_waiting[Stages] = {};
    // The number of slots in all, once stage 0 has done its last; -1 before.
    long long m_count = -1;
    bool m_stop = false;
};

#endif
