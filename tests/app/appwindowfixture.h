/*
 * Gives each test a main window whose home, configuration and installation paths all lie below one
 * temporary folder. SetUp fills that folder and redirects the environment before a test can ask
 * for the window, which is first requested in window() or windowWithCollection(). TearDown closes
 * the collection and deletes the window while the redirected paths still hold, and only then
 * restores HOME and XDG_CONFIG_HOME.
 */
#ifndef APPWINDOWFIXTURE_H
#define APPWINDOWFIXTURE_H

// A main window in a temporary home folder with a small installation, and
// the view tests' collection opened into it on request.

#include "rmainwindow.h"

#include "../views/viewscollection.h"

#include "appstatus.h"
#include "rcollectionmanager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace apptest {

// Creates missing parent folders first. A failed open is a fatal failure that returns from this
// function only, so the caller runs on.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class AppWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Both paths keep a trailing slash, so file names can be appended directly.
        home = root.filePath(QStringLiteral("home")) + '/';
        install = root.filePath(QStringLiteral("install")) + '/';
        QDir().mkpath(home);
        writeFile(install + QStringLiteral("bin_l64/hux"), "#!/bin/sh\n");
        // A newly written file has no execute permission, so it is set here.
        QFile::setPermissions(install + QStringLiteral("bin_l64/hux"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                  | QFileDevice::WriteOwner);
        QDir().mkpath(install + QStringLiteral("coast"));
        QDir().mkpath(install + QStringLiteral("include"));
        savedHome = qgetenv("HOME");
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));
        AppStatus::instance().setStatus(AppStatus::NoCollection);
    }

    void TearDown() override
    {
        // The check is static and would otherwise carry over into the next test.
        RMainWindow::setAvailabilityCheck(nullptr);
        if (RMainWindow *w = RMainWindow::existingInstance()) {
            w->setQuiet(true);
            if (w->collectionManager() && w->collectionManager()->isCollectionOpen())
                w->collectionManager()->closeCollection(false, true);
            delete w;
        }
        AppStatus::instance().setStatus(AppStatus::NoCollection);
        qputenv("HOME", savedHome);
        // qgetenv gives an empty array for an unset variable too, so empty is restored as unset.
        if (savedXdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedXdg);
        qunsetenv(RMainWindow::InstallationEnvironment);
    }

    RMainWindow *window()
    {
        RMainWindow *w = RMainWindow::instance();
        // Only a hidden window is shown and waited for; later calls return the visible one at
        // once.
        if (w && !w->isVisible()) {
            w->show();
            w->releaseCollectionLayout(nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }

    // The view tests' collection of 18 stations, opened read-write; the
    // window when it opened.
    RMainWindow *windowWithCollection(int mode = RCollectionManager::ReadWriteAccess)
    {
        // SetUp makes no data folder, hence the mkpath. Null means the collection could not be
        // made or opened, or no view exists once pending events have run.
        const QString path = root.filePath(QStringLiteral("data/Stations.hux"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!viewstest::makeViewsCollection(path, 18))
            return nullptr;
        RMainWindow *w = window();
        if (!w || !w->collectionManager()->openCollection(path, QString(), mode))
            return nullptr;
        QApplication::processEvents();
        return w->currentView() ? w : nullptr;
    }

    // Removed with the fixture object, after TearDown has deleted the window.
    QTemporaryDir root;
    QString home;
    QString install;
    QByteArray savedHome;
    QByteArray savedXdg;
};

} // namespace apptest

#endif
