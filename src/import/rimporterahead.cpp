// Stations read and prepared ahead of their writing: while the run's thread
// writes one station into the collection, a thread of its own reads the
// next ones from the file, one to three more move each into a station object
// of its own, sort its samples and make its data block, one enters their
// texts in the pool and checks their positions, and one records the
// written ones and clears their objects for the next.
// The stations are written in the order the file gives them, with the log
// lines of their reading and preparing before those of their writing, so
// that the collection, its files and the import log are those of an import
// that does everything on one thread.

#include "rimporter.h"

#include "handoffring.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rfilereader.h"
#include "rimportstation.h"
#include "rmessagelog.h"
#include "rstation.h"
#include "sysutils.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::atomic<RImporter::PrepareAhead> g_prepareAhead{RImporter::PrepareAhead::WithProcessors};

// The processors a machine has at least for stations to be prepared ahead:
// the reader reads on a thread of its own too, and fewer processors would
// share their time between the three.
constexpr int PrepareAheadProcessors = 4;
// The processors for two threads to prepare stations, for three and for
// four, beside the reader's threads and the import's others.
constexpr int TwoPreparersProcessors = 6;
constexpr int ThreePreparersProcessors = 8;
constexpr int FourPreparersProcessors = 12;

// The stations held ahead of their writing: more where they are small, so
// that the threads wait less on one another, fewer where they are large,
// as each slot keeps the memory of the largest station it has held. A
// station of up to SmallStationBytes in the file counts as small.
constexpr int MostSlots = 256;
constexpr int LargeStationSlots = 128;
constexpr qint64 SmallStationBytes = qint64(16) << 10;
// The samples a slot's station has room for at first; its buffers grow
// with a larger station and keep that room. The working station's room of
// 10,000 samples in each slot took 4-5 ms to set up for 256 slots, before
// the first station could be read, and 40 MB more memory than casts of ten
// levels fill.
constexpr int SlotStationCapacity = 100;

} // namespace

void RImporter::setStationsPreparedAhead(PrepareAhead when)
{
    g_prepareAhead = when;
}

bool RImporter::canPrepareAhead(RFileReader *reader) const
{
    const PrepareAhead when = g_prepareAhead;
    if (when == PrepareAhead::Never || (when == PrepareAhead::WithProcessors && idealThreadCount() < PrepareAheadProcessors))
        return false;
    return reader && reader->readsOnAnyThread() && !reader->needsKeyConversions() && m_importMode == Add
           && !(m_findExisting && m_initialStationCount > 0) && m_targetRCollection && m_importStation && m_station
           && m_station->poolTextsDeferrable(m_importStation.get());
}

// A ring of stations read and prepared ahead, from the reading thread to
// the writing one and back. Each slot has an import station buffer of its
// own: the import's buffer is not used while the ring runs.
struct RImporter::PreparedAhead
{
    struct Slot
    {
        // What the reader gave of the station, and the station moved from it.
        std::unique_ptr<RImportStation> buffer;
        std::unique_ptr<RStation> station;
        // The messages of reading and preparing the station.
        RMessageLog log;
        QStringList history;
        int permille = 0;
        bool failed = false;
        bool withoutPrimary = false;
        // Its samples are sorted and counted, and its block made, for
        // writing.
        bool preparedForWrite = false;
        // It is stored in the collection.
        bool written = false;
        // The file is read: the slot holds no station, only the last
        // messages.
        bool end = false;
    };
    // Read by the reading thread, moved into their stations, sorted,
    // counted and made into data blocks by the preparing workers; their
    // texts entered in the pool and their positions checked by the pool's
    // thread; written by the run's;
    // recorded among the written stations and cleared for the next by the
    // recording thread.
    enum Stage { Reading, Preparing, Pooling, Writing, Recording, Stages };
    HandoffRing<Slot, MostSlots, Stages> ring;
};

void RImporter::importPreparedAhead(RFileReader *reader, const HUXVariableSet *target,
                                    const std::function<bool(RStation *, int)> &writeOne, int *delivered,
                                    int *withoutPrimary)
{
    PreparedAhead a;
    const qint64 largest = reader->largestStationBytes();
    a.ring.setSlotCount(largest >= 0 && largest <= SmallStationBytes ? MostSlots : LargeStationSlots);
    for (PreparedAhead::Slot &slot : a.ring) {
        slot.buffer = m_importStation->emptyOfSameLayout();
        slot.station = std::make_unique<RStation>(m_targetRCollection, SlotStationCapacity);
        slot.station->setDefersPoolTexts(true);
        slot.station->clear();
    }
    // The preparing workers leave the pool of the collection's texts alone:
    // the pool's thread enters each station's texts in the stations' order
    // (one hint per meta variable, as the working station keeps them), while
    // the writing reads the pool.
    m_targetRCollection->setPoolShared(true);
    m_writtenRecordedLater = true;

    std::thread pooling([&]() {
        QVector<RStringDictionary::Hint> hints;
        while (PreparedAhead::Slot *slot = a.ring.next(PreparedAhead::Pooling)) {
            // A station that is not written enters its texts all the same,
            // as on one thread.
            if (!slot->end) {
                slot->station->resolvePoolTexts(&hints);
                if (slot->preparedForWrite)
                    slot->station->prepareCheckForWrite();
            }
            a.ring.done(PreparedAhead::Pooling);
        }
    });
    std::thread reading([&]() {
        EmptyAnswers empty;
        while (PreparedAhead::Slot *slot = a.ring.next(PreparedAhead::Reading)) {
            slot->log.clear();
            slot->history.clear();
            slot->failed = false;
            slot->withoutPrimary = false;
            slot->preparedForWrite = false;
            slot->written = false;
            RImportStation *buffer = slot->buffer.get();
            int levels = 0;
            while (!reader->atEnd()) {
                levels = reader->readNextStation(buffer, &slot->log);
                if (levels != 0)
                    break;
                if (!empty.add(reader, &slot->log))
                    break;
            }
            slot->permille = reader->progressPermille();
            slot->end = levels == 0;
            if (!slot->end) {
                empty.reset();
                slot->history = reader->stationHistory();
                slot->withoutPrimary = m_stationPrimary != RFileReader::StationPrimary::None
                                       && !fillPrimaryFromStation(buffer, target);
            }
            a.ring.done(PreparedAhead::Reading, slot->end);
            if (slot->end)
                return;
        }
    });
    // Each station is prepared on its own: two to four workers share them
    // where the machine has the processors.
    const int processors = idealThreadCount();
    const int preparers = processors >= FourPreparersProcessors    ? 4
                          : processors >= ThreePreparersProcessors ? 3
                          : processors >= TwoPreparersProcessors   ? 2
                                                                   : 1;
    a.ring.setWorkers(PreparedAhead::Preparing, preparers);
    std::vector<std::thread> preparing;
    for (int w = 0; w < preparers; ++w)
        preparing.emplace_back([&a, w, this]() {
            while (PreparedAhead::Slot *slot = a.ring.next(PreparedAhead::Preparing, w)) {
                // The recording thread cleared the station.
                if (!slot->end) {
                    prepareInto(slot->station.get(), slot->buffer.get(), &slot->log, &slot->failed, true);
                    slot->preparedForWrite = !slot->failed && slot->station->prepareForWrite();
                }
                a.ring.done(PreparedAhead::Preparing, w);
            }
        });
    // In the order they are written: the record of the written stations is
    // read only once the import is done.
    std::thread recording([&]() {
        while (PreparedAhead::Slot *slot = a.ring.next(PreparedAhead::Recording)) {
            if (slot->written && m_writtenStations)
                m_writtenStations->add(*slot->station);
            slot->station->clear();
            a.ring.done(PreparedAhead::Recording);
        }
    });

    while (PreparedAhead::Slot *slot = a.ring.next(PreparedAhead::Writing)) {
        m_messageLog.append(slot->log);
        if (slot->end)
            break;
        ++*delivered;
        if (slot->withoutPrimary)
            ++*withoutPrimary;
        m_preparedFailed = slot->failed;
        m_preparedHistory = &slot->history;
        m_preparedForWrite = slot->preparedForWrite;
        const int written = m_stationCounter;
        const bool goOn = writeOne(slot->station.get(), slot->permille);
        slot->written = m_stationCounter > written;
        m_preparedHistory = nullptr;
        m_preparedForWrite = false;
        a.ring.done(PreparedAhead::Writing);
        if (!goOn)
            break;
    }
    // Every station written is recorded before the import goes on.
    a.ring.endAfter(PreparedAhead::Writing);
    recording.join();
    a.ring.stop();
    reading.join();
    for (std::thread &t : preparing)
        t.join();
    pooling.join();
    m_preparedFailed = false;
    m_writtenRecordedLater = false;
    m_targetRCollection->setPoolShared(false);
}
