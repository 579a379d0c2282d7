#ifndef SCREENHOME_H
#define SCREENHOME_H

// The temporary home and the small installation the screen tests start the
// main window in: a home folder, an installation with a stand-in program
// and empty coastline and include folders, and the environment that points
// the window at both; the environment is put back when the object goes.

#include "rmainwindow.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace screenhome {

class ScreenHome
{
public:
    explicit ScreenHome(const QTemporaryDir &root)
        : home(root.filePath(QStringLiteral("home")) + '/'),
          install(root.filePath(QStringLiteral("install")) + '/'), m_savedHome(qgetenv("HOME"))
    {
        for (const char *sub : {"bin_l64", "coast", "include"})
            QDir().mkpath(install + QLatin1String(sub));
        QDir().mkpath(home);
        QFile program(install + QStringLiteral("bin_l64/hux"));
        ok = root.isValid() && program.open(QIODevice::WriteOnly) && program.write("#!/bin/sh\n") > 0;
        program.close();
        QFile::setPermissions(program.fileName(),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner);
        qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));
    }
    ~ScreenHome()
    {
        qputenv("HOME", m_savedHome);
        qunsetenv(RMainWindow::InstallationEnvironment);
    }
    ScreenHome(const ScreenHome &) = delete;
    ScreenHome &operator=(const ScreenHome &) = delete;

    const QString home;
    const QString install;
    bool ok = false;

private:
    QByteArray m_savedHome;
};

} // namespace screenhome

#endif
