// Writes or reads a collection once, for counting its system calls under
// strace (scripts/bench-syscalls.sh); the difference between runs of two
// station counts gives the calls per station.
//
//   tidescope_syscall_probe write <CF6|CF5|Generic> <on|off> <stations> <folder>
//   tidescope_syscall_probe read  <CF6|CF5|Generic> <stations> <folder>
//   tidescope_syscall_probe positions <CF6|CF5> <stations> <folder>
//   tidescope_syscall_probe open  <CF6|CF5|Generic> <folder>
//
// "write" makes a new collection in folder (stations of 50 samples of 10
// FLOAT variables with flags, write-through on or off) and prints how long
// the stores took (the making of their values left out); "read" opens the
// collection in folder read-only, loads values and flags of the first
// stations and prints how long the loading took; "positions" makes a
// collection of stations of one sample of one variable and its inventory
// cache (a read-write session); "open" opens the collection in folder
// read-only with its inventory and prints how long that took.

#include "benchstations.h"

#include "huxcollection.h"
#include "huxcollectioninventory.h"
#include "huxerror.h"
#include "pcollection.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: tidescope_syscall_probe write <CF6|CF5|Generic> <on|off> <stations> <folder>\n"
                 "       tidescope_syscall_probe read <CF6|CF5|Generic> <stations> <folder>\n"
                 "       tidescope_syscall_probe positions <CF6|CF5> <stations> <folder>\n"
                 "       tidescope_syscall_probe open <CF6|CF5|Generic> <folder>\n");
    return 2;
}

bool parseCount(const char *text, int *out)
{
    char *end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || n < 0 || n > 10000000)
        return false;
    *out = static_cast<int>(n);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == QLatin1String("write") && argc == 6) {
        const bench::Format *format = bench::formatNamed(QString::fromLocal8Bit(argv[2]));
        const QString through = QString::fromLocal8Bit(argv[3]);
        bench::Shape shape;
        if (!format || (through != QLatin1String("on") && through != QLatin1String("off"))
            || !parseCount(argv[4], &shape.stations))
            return usage();
        const bench::WriteResult w =
            bench::writeStations(*format, QString::fromLocal8Bit(argv[5]), shape, through == QLatin1String("on"));
        if (!w.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(w.error));
            return 1;
        }
        std::printf("write %.4f s\n", w.seconds);
        return 0;
    }
    if (mode == QLatin1String("read") && argc == 5) {
        const bench::Format *format = bench::formatNamed(QString::fromLocal8Bit(argv[2]));
        int stations = 0;
        if (!format || !parseCount(argv[3], &stations))
            return usage();
        const bench::ReadResult r = bench::readStations(*format, QString::fromLocal8Bit(argv[4]), stations);
        if (!r.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(r.error));
            return 1;
        }
        std::printf("read %.4f s\n", r.readSeconds);
        return 0;
    }
    if (mode == QLatin1String("positions") && argc == 5) {
        const bench::Format *format = bench::formatNamed(QString::fromLocal8Bit(argv[2]));
        bench::Shape shape;
        shape.samples = 1;
        shape.variables = 1;
        if (!format || !parseCount(argv[3], &shape.stations))
            return usage();
        const QString folder = QString::fromLocal8Bit(argv[4]);
        const bench::WriteResult w = bench::writeStations(*format, folder, shape, false);
        if (!w.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(w.error));
            return 1;
        }
        HUXCollection c(bench::collectionPath(*format, folder), QString());
        if (c.open(PCollection::ReadWrite, QString()) != HUX::NoErr || !c.inventory()) {
            std::fprintf(stderr, "cannot open the collection for its inventory\n");
            return 1;
        }
        c.close();
        return 0;
    }
    if (mode == QLatin1String("open") && argc == 4) {
        const bench::Format *format = bench::formatNamed(QString::fromLocal8Bit(argv[2]));
        if (!format)
            return usage();
        HUXCollection c(bench::collectionPath(*format, QString::fromLocal8Bit(argv[3])), QString());
        QElapsedTimer timer;
        timer.start();
        if (c.open(PCollection::ReadOnly, QString()) == HUX::CollOpenErr || !c.inventory()) {
            std::fprintf(stderr, "cannot open the collection with its inventory\n");
            return 1;
        }
        std::printf("open %.2f ms\n", timer.nsecsElapsed() / 1e6);
        return 0;
    }
    return usage();
}
