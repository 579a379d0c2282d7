#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Appends to one open file from a second thread. Bytes appended are copied
// into one of two pieces; a full piece goes to the file (pwrite at its own
// offset) in the second thread while the caller fills the other one, so
// that the system's copy of the bytes into its cache overlaps the work that
// makes the next ones. The file descriptor stays the caller's: the thread
// writes only the pieces handed to it, and `finish` returns once every byte
// appended is in the file.
//
// A run of appends is contiguous: an append that does not continue it
// finishes the run first. A failed write is kept: every later append and
// finish fails, as the bytes behind it are lost (the caller counts nothing
// that it did not see finished). Safe to call from several threads; the
// pieces are the object's own. An append copies its bytes under a lock of
// the callers' own, not under the one it shares with the thread, which
// waits for it only to hand a piece over.
class RWriteBehind
{
public:
    explicit RWriteBehind(int fd, qint64 pieceBytes = DefaultPieceBytes);
    ~RWriteBehind(); // finishes what was appended, then stops the thread
    RWriteBehind(const RWriteBehind &) = delete;
    RWriteBehind &operator=(const RWriteBehind &) = delete;

    static constexpr qint64 DefaultPieceBytes = 256 * 1024;

    // Appends n bytes that go to the file at offset.
    bool append(qint64 offset, const char *bytes, qint64 n);
    // Every byte appended so far is in the file (or false, once a write
    // failed).
    bool finish();
    // Whether a write failed; its errno.
    bool failed() const;
    int error() const;

private:
    struct Piece
    {
        std::unique_ptr<char[]> bytes;
        qint64 offset = -1;
        qint64 length = 0;
    };

    void run();
    // Hands the filling piece to the thread, waiting for the other one to
    // come back first (under m_fillMutex).
    void handOver();
    // Waits until the thread has no piece (under m_fillMutex).
    void waitWritten();

    const int m_fd;
    const qint64 m_pieceBytes;
    std::mutex m_fillMutex;             // the callers, one at a time: the filling piece
    std::mutex m_mutex;                 // the hand-over between callers and the thread
    std::condition_variable m_wake;    // the thread: a piece is waiting, or stop
    std::condition_variable m_written; // the callers: the piece in writing is done
    Piece m_pieces[2];
    int m_filling = 0;       // the piece appends go into (changed under both locks)
    bool m_writing = false;  // the other piece is with the thread
    bool m_stop = false;
    std::atomic<int> m_error{0}; // set under m_mutex
    std::thread m_thread;
};
