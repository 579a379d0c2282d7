#ifndef HANDOFFRING_H
#define HANDOFFRING_H

#include <condition_variable>
#include <mutex>

// A ring of Count slots that one thread fills and another takes, in order.
// A slot is the filling thread's from nextToFill() to filled(), and the
// taking thread's from nextFilled() to taken(); the count under the mutex
// hands it over. An empty ring waits until a quarter of it is filled (or
// the filling ended), a full one until half of it is taken: one wake-up per
// quarter ring rather than per slot.
//
//     filling thread                      taking thread
//     while (Slot *s = ring.nextToFill()) {   for (;;) {
//         fill(*s);                               Slot &s = ring.nextFilled();
//         ring.filled(last);                      use(s);
//         if (last) break;                        if (last(s)) break;
//     }                                           ring.taken();
//                                             }
//
// stop() (from the taking thread, or before the ring goes) makes
// nextToFill() answer null.
template <typename Slot, int Count>
class HandoffRing
{
public:
    static_assert(Count >= 4, "a ring of at least four slots");

    Slot *begin() { return m_ring; }
    Slot *end() { return m_ring + Count; }

    // The next slot to fill once one is free; null once stopped.
    Slot *nextToFill()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_count == Count)
            m_emptied.wait(lock, [this]() { return m_stop || m_count <= Count / 2; });
        return m_stop ? nullptr : &m_ring[m_tail];
    }
    // The slot nextToFill() gave is filled; last: no slot follows it.
    void filled(bool last)
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_count;
            m_ended = last;
            wake = m_count == WakeCount || m_ended;
        }
        if (wake)
            m_filled.notify_one();
        m_tail = (m_tail + 1) % Count;
    }
    // The next filled slot, once there is one.
    Slot &nextFilled()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_count == 0)
            m_filled.wait(lock, [this]() { return m_count >= WakeCount || m_ended; });
        return m_ring[m_head];
    }
    // The slot nextFilled() gave is taken: it may be filled again.
    void taken()
    {
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_head = (m_head + 1) % Count;
            --m_count;
            wake = m_count == Count / 2;
        }
        if (wake)
            m_emptied.notify_one();
    }
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_emptied.notify_all();
    }

private:
    static constexpr int WakeCount = Count / 4;
    Slot m_ring[Count];
    std::mutex m_mutex;
    std::condition_variable m_filled;
    std::condition_variable m_emptied;
    // The next slot to take, the number of filled slots, and (the filling
    // thread's alone) the next slot to fill.
    int m_head = 0;
    int m_count = 0;
    int m_tail = 0;
    // Set with the last slot filled: no slot follows.
    bool m_ended = false;
    bool m_stop = false;
};

#endif
