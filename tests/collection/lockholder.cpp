// Holds a collection open for the tests of the access lock, standing in for
// a second program: opens the collection given as first argument for reading
// and writing, reports the outcome on one line, then keeps the collection
// open until it reads a line on standard input, and closes it. Further
// arguments: "exclusive" asks for exclusive access, "refresh=<ms>" sets the
// lock thread's refresh period, "readonly" opens for reading only, "program"
// opens with the program's own storage formats instead of the test formats,
// "wait" reads a line on standard input before opening, so that a test can
// let several holders open at the same instant.

#include "accesslockthread.h"
#include "huxcollection.h"
#include "pcollection.h"
#include "platform.h"
#include "rsettingsfile.h"
#include "support/testformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// The lock thread rewrites the entry on its own; wait until the file shows
// the exclusive mode before telling the test.
bool waitForMode(const HUXCollection &c, const QString &mode)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        const RSettingsFile lock(c.dataDirectory() + QStringLiteral(".access"), nullptr,
                                 QStringLiteral("Current Access"));
        if (lock.stringValue(QString::number(c.sessionNumber())).split(QLatin1Char('\t')).value(2) == mode)
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Platform::useCNumericLocale();
    if (argc < 2)
        return 2;
    registerTestFormats();

    bool exclusive = false;
    int mode = PCollection::ReadWrite;
    bool waitToOpen = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "exclusive")
            exclusive = true;
        else if (arg == "readonly")
            mode = PCollection::ReadOnly;
        else if (arg == "wait")
            waitToOpen = true;
        else if (arg == "program")
            restoreProgramFormats();
        else if (arg.rfind("refresh=", 0) == 0)
            AccessLockThread::setRefreshMsForTesting(std::stoul(arg.substr(8)));
        else
            return 2;
    }

    std::string line;
    if (waitToOpen)
        std::getline(std::cin, line);
    HUXCollection collection(QString::fromLocal8Bit(argv[1]), QString());
    const HUX::Status status = collection.open(mode, QString());
    if (exclusive) {
        if (!collection.setExclusiveAccess(true) || !waitForMode(collection, QStringLiteral("RWL")))
            return 3;
    }
    std::printf("opened %d %d %d\n", int(status), collection.effectiveAccessMode(),
                collection.sessionNumber());
    std::fflush(stdout);

    std::getline(std::cin, line);
    collection.close();
    std::printf("closed\n");
    std::fflush(stdout);
    return 0;
}
