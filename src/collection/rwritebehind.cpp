/*
 * Collects appended bytes in one of two buffers while a second thread writes the other to the
 * file. Callers reach append and finish one at a time through m_fillMutex; m_mutex guards the
 * exchange with the thread. handOver swaps the buffers by flipping m_filling and raising
 * m_writing, and run lowers m_writing again once the bytes are out. The first failed write stays
 * in m_error, and from then on nothing more is written.
 */
#include "rwritebehind.h"

#include "fileutils.h"

#include <cstring>

RWriteBehind::RWriteBehind(int fd, qint64 pieceBytes)
    : m_fd(fd), m_pieceBytes(qMax<qint64>(4096, pieceBytes))
{
    // Both buffers must exist before the thread starts, as run uses them without a check.
    for (Piece &p : m_pieces)
        p.bytes.reset(new char[static_cast<size_t>(m_pieceBytes)]);
    m_thread = std::thread([this]() { run(); });
}

RWriteBehind::~RWriteBehind()
{
    finish();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void RWriteBehind::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this]() { return m_writing || m_stop; });
        // A piece still waiting is written even after m_stop is set, since the thread leaves only
        // when m_writing is false.
        if (!m_writing)
            return;
        Piece &piece = m_pieces[1 - m_filling];
        const char *bytes = piece.bytes.get();
        const qint64 offset = piece.offset;
        const qint64 length = piece.length;
        // After a failure the piece is still taken and emptied, unwritten, so that callers waiting
        // on m_written are released.
        const bool skip = m_error != 0;
        lock.unlock();
        // The piece is the thread's alone until it says it is done.
        const int error = skip ? 0 : pwriteWhole(m_fd, bytes, length, offset);
        lock.lock();
        if (error && !m_error)
            m_error = error;
        piece.offset = -1;
        piece.length = 0;
        m_writing = false;
        m_written.notify_all();
    }
}

void RWriteBehind::waitWritten()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_written.wait(lock, [this]() { return !m_writing; });
}

void RWriteBehind::handOver()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_written.wait(lock, [this]() { return !m_writing; });
    if (m_pieces[m_filling].length == 0)
        return;
    m_writing = true;
    // The thread emptied this piece before it cleared m_writing, so filling restarts at length 0.
    m_filling = 1 - m_filling;
    m_wake.notify_one();
}

bool RWriteBehind::append(qint64 offset, const char *bytes, qint64 n)
{
    if (offset < 0 || n < 0 || (n > 0 && !bytes))
        return false;
    std::lock_guard<std::mutex> fill(m_fillMutex);
    if (m_error)
        return false;
    if (n == 0)
        return true;
    Piece *piece = &m_pieces[m_filling];
    // With pieces of 262144 bytes, 200000 held from offset 0 and 100000 more at offset 200000
    // continue the run but do not fit: the 200000 are handed over and the new piece starts at
    // 200000.
    if (piece->length > 0 && (offset != piece->offset + piece->length || piece->length + n > m_pieceBytes)) {
        // Not the run's next bytes, or no room left: the piece goes first.
        handOver();
        piece = &m_pieces[m_filling];
    }
    if (n > m_pieceBytes) {
        // Longer than a piece: written here, after what went before.
        waitWritten();
        const int error = m_error ? m_error.load() : pwriteWhole(m_fd, bytes, n, offset);
        if (error) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error)
                m_error = error;
        }
        return !m_error;
    }
    // The filling piece is the callers' alone: the thread takes only the
    // one handed over.
    if (piece->length == 0)
        piece->offset = offset;
    std::memcpy(piece->bytes.get() + piece->length, bytes, static_cast<size_t>(n));
    piece->length += n;
    if (piece->length == m_pieceBytes)
        handOver();
    return !m_error;
}

bool RWriteBehind::finish()
{
    std::lock_guard<std::mutex> fill(m_fillMutex);
    handOver();
    // handOver returns as soon as the thread has the last piece, so its write must be awaited
    // before m_error is judged.
    waitWritten();
    if (m_error) {
        // Bytes that came after a failed write are not written.
        m_pieces[m_filling].length = 0;
        m_pieces[m_filling].offset = -1;
    }
    return m_error == 0;
}

bool RWriteBehind::failed() const
{
    return m_error != 0;
}

int RWriteBehind::error() const
{
    return m_error;
}
