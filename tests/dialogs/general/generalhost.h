#ifndef GENERALHOST_H
#define GENERALHOST_H

// A stand-in main window for the general dialogs: it records the files
// handed to the viewer and answers the file dialog with a set path.

#include "rdialog.h"
#include "rviewhost.h"

#include <QProcess>
#include <QStringList>

namespace generaltest {

class StandInHost : public RViewHost
{
public:
    StandInHost() { RDialog::setMainWindow(this); }
    ~StandInHost() override { RDialog::setMainWindow(nullptr); }

    bool spawnViewer(const QString &path, bool createWhenMissing) override
    {
        viewed << path;
        createFlags << createWhenMissing;
        return true;
    }
    int getFileName(const QString &title, int mode, const QString &filter,
                    const QString &startPath, QString &path) override
    {
        fileDialogs << QStringList{title, QString::number(mode), filter, startPath};
        path = chosenFile;
        return chosenFile.isEmpty() ? 0 : 1;
    }
    QString userFolder() const override { return QStringLiteral("/home/somebody/HUX/"); }
    QStringList aboutValues() const override { return about; }

    QStringList viewed;
    QList<bool> createFlags;
    QList<QStringList> fileDialogs;
    QString chosenFile;
    QStringList about;
};

// Runs python3 on the script with the arguments; its standard output.
inline QByteArray python(const QString &script, const QStringList &arguments = {},
                         const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral("-c"), script} + arguments);
    process.waitForStarted();
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

} // namespace generaltest

#endif
