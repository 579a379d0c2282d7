#ifndef WINDOWHOME_H
#define WINDOWHOME_H

// A temporary home folder with a small installation for a main window made
// offscreen, and the helpers of the tests that start outside programs: a
// script that records its arguments, and the event loop run until a
// condition holds.

#include "rmainwindow.h"

#include "appstatus.h"
#include "rsettingsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace windowhome {

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

class WindowHomeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        home = root.filePath(QStringLiteral("home")) + '/';
        install = root.filePath(QStringLiteral("install")) + '/';
        QDir().mkpath(home);
        writeFile(install + QStringLiteral("bin_l64/hux"), "#!/bin/sh\n");
        QFile::setPermissions(install + QStringLiteral("bin_l64/hux"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                  | QFileDevice::WriteOwner);
        QDir().mkpath(install + QStringLiteral("coast"));
        writeFile(install + QStringLiteral("include/import/P01_param_decompositions.txt"), "p01\n");
        savedHome = qgetenv("HOME");
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));
        AppStatus::instance().setStatus(AppStatus::NoCollection);
        savedFileRoot = qApp->property("FileRootURL");
        savedVocabRoot = qApp->property("VocabRootURL");
    }

    void TearDown() override
    {
        delete RMainWindow::existingInstance();
        qputenv("HOME", savedHome);
        if (savedXdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedXdg);
        qunsetenv(RMainWindow::InstallationEnvironment);
        qApp->setProperty("FileRootURL", savedFileRoot);
        qApp->setProperty("VocabRootURL", savedVocabRoot);
    }

    QString settingsPath() const { return home + QStringLiteral(".hux_settings_l64"); }
    QString userDir() const { return home + QStringLiteral("Documents/HUX/"); }

    // Stores a key of the main settings file before the window starts.
    void setSetting(const QString &group, const QString &key, const QString &value)
    {
        RSettingsFile settings(settingsPath(), "UTF-8", group);
        settings.setValue(key, value);
        settings.save();
    }

    // A shell script that writes the number of its arguments and each
    // argument, each followed by a NUL byte, to the file.
    QString recordingProgram(const QString &name, const QString &output)
    {
        const QString path = root.filePath(name);
        writeFile(path, QByteArray("#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" > '")
                            + QFile::encodeName(output) + "'.part\nmv '" + QFile::encodeName(output)
                            + "'.part '" + QFile::encodeName(output) + "'\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner);
        return path;
    }

    // The arguments a recording program received; empty when it did not run
    // within the time.
    static QStringList recordedArguments(const QString &output, int milliseconds = 10000)
    {
        if (!waitFor([&] { return QFileInfo::exists(output); }, milliseconds))
            return QStringList();
        QList<QByteArray> parts = readFile(output).split('\0');
        if (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        QStringList arguments;
        for (int i = 1; i < parts.size(); ++i)
            arguments << QString::fromUtf8(parts[i]);
        EXPECT_EQ(parts.value(0).toInt(), arguments.size());
        return arguments;
    }

    QTemporaryDir root;
    QString home;
    QString install;
    QByteArray savedHome;
    QByteArray savedXdg;
    QVariant savedFileRoot;
    QVariant savedVocabRoot;
};

} // namespace windowhome

#endif
