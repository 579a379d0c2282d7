// Holds a collection of the program's own storage formats open for reading
// and writing, standing in for a second program in the tests of the
// collection manager: opens the collection given as the argument, reports
// "opened <status> <access mode>" on one line, keeps it open until it reads
// a line on standard input, then closes it and reports "closed".

#include "huxcollection.h"
#include "pcollection.h"
#include "platform.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Platform::useCNumericLocale();
    if (argc != 2)
        return 2;
    HUXCollection collection(QString::fromLocal8Bit(argv[1]), QString());
    const HUX::Status status = collection.open(PCollection::ReadWrite, QString());
    std::printf("opened %d %d\n", int(status), collection.effectiveAccessMode());
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    collection.close();
    std::printf("closed\n");
    std::fflush(stdout);
    return 0;
}
