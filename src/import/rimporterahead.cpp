// Stations read and prepared ahead of their writing: while the run's thread
// writes one station into the collection, a thread of its own reads the
// next ones from the file and moves each into a station object of its own.
// The stations are written in the order the file gives them, with the log
// lines of their reading and preparing before those of their writing, so
// that the collection, its files and the import log are those of an import
// that does everything on one thread.

#include "rimporter.h"

#include "handoffring.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rfilereader.h"
#include "rimportstation.h"
#include "rmessagelog.h"
#include "rstation.h"
#include "sysutils.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

std::atomic<RImporter::PrepareAhead> g_prepareAhead{RImporter::PrepareAhead::WithProcessors};

// The processors a machine has at least for stations to be prepared ahead:
// the reader reads on a thread of its own too, and fewer processors would
// share their time between the three.
constexpr int PrepareAheadProcessors = 4;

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

// A ring of prepared stations, from the preparing thread to the writing
// one. The import station buffer is the preparing thread's alone while it
// runs.
struct RImporter::PreparedAhead
{
    struct Slot
    {
        std::unique_ptr<RStation> station;
        // The messages of reading and preparing the station.
        RMessageLog log;
        QStringList history;
        int permille = 0;
        bool failed = false;
        bool withoutPrimary = false;
        // The file is read: the slot holds no station, only the last
        // messages.
        bool end = false;
    };
    // Prepared by the preparing thread, their texts entered in the pool by
    // the pool's thread, written by the run's.
    enum Stage { Preparing, Pooling, Writing, Stages };
    HandoffRing<Slot, 32, Stages> ring;
};

void RImporter::importPreparedAhead(RFileReader *reader, const HUXVariableSet *target,
                                    const std::function<bool(RStation *, int)> &writeOne, int *delivered,
                                    int *withoutPrimary)
{
    PreparedAhead a;
    for (PreparedAhead::Slot &slot : a.ring) {
        slot.station = std::make_unique<RStation>(m_targetRCollection, RCollection::WorkingStationCapacity);
        slot.station->setDefersPoolTexts(true);
    }
    RImportStation *buffer = m_importStation.get();
    // The preparing thread leaves the pool of the collection's texts alone:
    // the pool's thread enters each station's texts in the stations' order
    // (one hint per meta variable, as the working station keeps them), while
    // the writing reads the pool.
    m_targetRCollection->setPoolShared(true);

    std::thread pooling([&]() {
        QVector<RStringDictionary::Hint> hints;
        while (PreparedAhead::Slot *slot = a.ring.next(PreparedAhead::Pooling)) {
            // A station that is not written enters its texts all the same,
            // as on one thread.
            if (!slot->end)
                slot->station->resolvePoolTexts(&hints);
            a.ring.done(PreparedAhead::Pooling);
        }
    });
    std::thread preparing([&]() {
        EmptyAnswers empty;
        while (PreparedAhead::Slot *slot = a.ring.next(PreparedAhead::Preparing)) {
            slot->log.clear();
            slot->history.clear();
            slot->failed = false;
            slot->withoutPrimary = false;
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
                prepareInto(slot->station.get(), buffer, &slot->log, &slot->failed);
            }
            a.ring.done(PreparedAhead::Preparing, slot->end);
            if (slot->end)
                return;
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
        const bool goOn = writeOne(slot->station.get(), slot->permille);
        m_preparedHistory = nullptr;
        if (!goOn)
            break;
        a.ring.done(PreparedAhead::Writing);
    }
    a.ring.stop();
    preparing.join();
    pooling.join();
    m_preparedFailed = false;
    m_targetRCollection->setPoolShared(false);
}
