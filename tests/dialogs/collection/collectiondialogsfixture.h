#ifndef COLLECTIONDIALOGSFIXTURE_H
#define COLLECTIONDIALOGSFIXTURE_H

// What the tests of the collection dialogs share: a stand-in main window
// that records the run log and answers the file dialog, small collections
// on disk (the export tests' source: depth, temperature, salinity, oxygen
// in every third station and nitrate in none), and python3 for the outside
// readings.

#include "exportfixture.h"

#include "rcollection.h"
#include "rdialog.h"
#include "rviewhost.h"

#include <QProcess>
#include <QStringList>

#include <memory>

namespace collectiondialogs {

class StandInHost : public RViewHost
{
public:
    StandInHost() { RDialog::setMainWindow(this); }
    ~StandInHost() override { RDialog::setMainWindow(nullptr); }

    void addSessionLogLine(int kind, const QString &text) override
    {
        log << QStringLiteral("%1 %2").arg(kind).arg(text);
    }
    int getFileName(const QString &title, int mode, const QString &filter,
                    const QString &startPath, QString &path) override
    {
        fileDialogs << QStringList{title, QString::number(mode), filter, startPath};
        path = chosenFile;
        return chosenFile.isEmpty() ? 0 : 1;
    }

    QStringList log;
    QList<QStringList> fileDialogs;
    QString chosenFile;
};

// The export tests' source collection of the format (101 CF5, 102 CF6),
// opened read-write as the application's collection.
inline std::unique_ptr<RCollection> openSource(const QString &path, int format, int stations = 5)
{
    if (!exporttest::makeSource(path, format, stations))
        return nullptr;
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

// Runs python3 on the script with the arguments; its standard output.
inline QByteArray python(const QString &script, const QStringList &arguments = {})
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    process.waitForStarted();
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

} // namespace collectiondialogs

#endif
