// Makes the small collection of the view tests at the path given, so that
// the program can be started on it by hand: makecollection <path.hux> [n].
#include "../views/viewscollection.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makecollection <path.hux> [stations]\n");
        return 2;
    }
    const int stations = argc > 2 ? std::atoi(argv[2]) : 18;
    const QString path = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(QFileInfo(path).absolutePath());
    return viewstest::makeViewsCollection(path, stations) ? 0 : 1;
}
