// The writer of the kill suite: opens a collection of the given format (made
// when it is missing) and stores, grows or annotates stations without end,
// logging each completed operation, until the suite kills it.
//
// Arguments: <format code> <collection path> <scenario> <log file> <run>
// Scenarios: append-wt, append (write-through off), grow, history.
// Log lines, one per completed operation, flushed at once:
//   "open <station count>"
//   "stored <index> <accession> <checksum> <seed> <samples>"  after the store returned NoErr
//   "history <accession> <text id> <seed>"           after addHistoryEntry gave an id

#include "formatcases.h"

#include "allformats.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "pcollection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace formatcases;

namespace {

// What a seed's station looks like in the kill suite; the parent rebuilds it
// from the seed and the sample count it reads.
StationModel killStation(const StoringFormat &f, const HUXCollection &c, int seed, int n)
{
    return makeStation(f, c, seed, n, seed % 3 == 0);
}

int seedOf(const QString &label)
{
    return label.startsWith(QLatin1Char('S')) ? label.mid(1).toInt() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 6)
        return 2;
    registerAllCollectionFormats();
    const int code = std::atoi(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QByteArray scenario = argv[3];
    const int run = std::atoi(argv[5]);
    StoringFormat format;
    bool found = false;
    for (const StoringFormat &f : storingFormats()) {
        if (f.entry.format == code) {
            format = f;
            found = true;
        }
    }
    if (!found)
        return 3;
    FILE *log = std::fopen(argv[4], "a");
    if (!log)
        return 4;

    std::unique_ptr<HUXCollection> c;
    if (QFileInfo::exists(path))
        c = openCollection(path, PCollection::ReadWrite);
    else
        c = createCollection(format, path);
    if (!c || c->effectiveAccessMode() != PCollection::ReadWrite)
        return 5;
    // "shrink-behind" stores in place without write-through: the stores
    // wait for one journal per commit.
    const bool behind = scenario == "shrink-behind";
    c->backEnd()->setWriteThrough(scenario != "append" && !behind);
    std::fprintf(log, "open %d\n", c->stationCount());
    std::fflush(log);

    std::mt19937 random(static_cast<unsigned>(run) * 7919u + 17u);
    for (int k = 0;; ++k) {
        // A short pause between operations keeps the collection small
        // enough for thirty checks; the kill still lands inside them.
        QThread::usleep(2000);
        const int seed = run * 1000 + k;
        if (scenario == "grow" && c->stationCount() >= 8) {
            // Grow a stored station by a few samples; it becomes the last.
            const int index = static_cast<int>(random() % static_cast<unsigned>(c->stationCount()));
            HUXStation s(c.get(), 100);
            if (s.readHeader(index) != HUX::NoErr)
                return 6;
            const int old = seedOf(s.metaValueTextByType(HUXVariable::METASTATION));
            if (old < 0)
                return 7;
            StationModel m = killStation(format, *c, old, qMin(s.sampleCount() + 3, 400));
            m.accession = s.accessionNumber();
            int stored = -1;
            if (storeStation(*c, m, index, true, &stored) != HUX::NoErr)
                return 8;
            std::fprintf(log, "stored %d %d %u %d %d\n", stored, m.accession, checksum(m), old,
                         m.samples);
            std::fflush(log);
            continue;
        }
        if ((scenario == "shrink" || behind) && c->stationCount() >= 8
            && random() % (behind ? 8 : 2) != 0) {
            // Store a station again with half its samples, in its place: the
            // shorter block goes over the old one.
            const int index = static_cast<int>(random() % static_cast<unsigned>(c->stationCount()));
            HUXStation s(c.get(), 100);
            if (s.readHeader(index) != HUX::NoErr)
                return 6;
            const int old = seedOf(s.metaValueTextByType(HUXVariable::METASTATION));
            if (old < 0)
                return 7;
            StationModel m = killStation(format, *c, old, qMax(1, s.sampleCount() / 2));
            m.accession = s.accessionNumber();
            int stored = -1;
            if (storeStation(*c, m, index, true, &stored) != HUX::NoErr || stored != index)
                return 8;
            std::fprintf(log, "stored %d %d %u %d %d\n", stored, m.accession, checksum(m), old,
                         m.samples);
            std::fflush(log);
            continue;
        }
        StationModel m = killStation(format, *c, seed, 1 + (seed * 37) % 61);
        int stored = -1;
        if (storeStation(*c, m, -1, true, &stored) != HUX::NoErr)
            return 9;
        std::fprintf(log, "stored %d %d %u %d %d\n", stored, m.accession, checksum(m), seed,
                     m.samples);
        std::fflush(log);
        if (scenario == "history" && format.histories) {
            const int id = c->addHistoryEntry(m.accession, QStringLiteral("history of %1").arg(seed));
            if (id < 0)
                return 10;
            std::fprintf(log, "history %d %d %d\n", m.accession, id, seed);
            std::fflush(log);
        }
    }
}
