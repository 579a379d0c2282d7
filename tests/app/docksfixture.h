/*
 * Each test gets its own home, installation folder, settings file, collection and browser script
 * below one temporary folder, and SetUp points the environment and the application properties
 * there. No window exists after SetUp: a test calls openWindow first, then select and click, and
 * reads what the browser got with browserArguments. The script and the test share just the
 * arguments file, whose appearance reports a launch and whose removal prepares the next wait.
 * TearDown closes and deletes the window, then restores the process-wide state.
 */
#ifndef DOCKSFIXTURE_H
#define DOCKSFIXTURE_H

// An offscreen main window in a temporary home with the 20-station
// collection of dockscollection.h open, and a stand-in browser that
// records its arguments.

#include "rmainwindow.h"

#include "dockscollection.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rdockwidget.h"
#include "rdockwidgettable.h"
#include "rsettingsfile.h"
#include "rview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace dockstest {

// A file that cannot be opened reads as a null string, so callers see no difference from an empty
// file.
inline QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A failed ASSERT_TRUE leaves this function only; the caller carries on, with the failure
// recorded.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

constexpr const char *VocabRoot = "https://vocab.example/collection/";

class DocksTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerAllCollectionFormats();
        registerAllDerivedKinds();
        registerAllReaders();
    }

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The closing slash is part of the value: later paths are made by plain concatenation, as
        // in home + ".config".
        home = root.filePath(QStringLiteral("home")) + '/';
        install = root.filePath(QStringLiteral("install")) + '/';
        QDir().mkpath(home);
        writeFile(install + QStringLiteral("bin_l64/hux"), "#!/bin/sh\n");
        QFile::setPermissions(install + QStringLiteral("bin_l64/hux"),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                  | QFileDevice::WriteOwner);
        QDir().mkpath(install + QStringLiteral("coast"));
        QDir().mkpath(install + QStringLiteral("include"));
        // The old values must be read before the qputenv calls below replace them.
        savedHome = qgetenv("HOME");
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(QDir::cleanPath(home)));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral(".config")));
        qputenv(RMainWindow::InstallationEnvironment, QFile::encodeName(install));
        AppStatus::instance().setStatus(AppStatus::NoCollection);
        savedVocabRoot = qApp->property("VocabRootURL");
        qApp->setProperty("VocabRootURL", QString::fromLatin1(VocabRoot));

        // The browser: a script that writes its argument count and its
        // arguments, one a line.
        argsFile = root.filePath(QStringLiteral("browser-args.txt"));
        const QString browser = root.filePath(QStringLiteral("browser.sh"));
        // printf repeats its format for each argument, so the count comes first and the arguments
        // follow: one address gives the line "1" and then the address. arg() fills in %1 alone and
        // leaves %s as it is.
        writeFile(browser, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\n")
                               .arg(argsFile)
                               .toUtf8());
        QFile::setPermissions(browser, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        RSettingsFile settings(home + QStringLiteral(".hux_settings_l64"), "UTF-8",
                               QStringLiteral("Program Commands"));
        settings.setValue(QStringLiteral("BrowserCommand"), browser);
        settings.save();

        collectionPath = root.filePath(QStringLiteral("data/Docks.hux"));
        QDir().mkpath(QFileInfo(collectionPath).absolutePath());
        ASSERT_TRUE(dockstest::makeDocksCollection(collectionPath));
    }

    void TearDown() override
    {
        if (RMainWindow *w = RMainWindow::existingInstance()) {
            w->setQuiet(true);
            if (w->collectionManager() && w->collectionManager()->isCollectionOpen())
                w->collectionManager()->closeCollection(true, false);
            delete w;
        }
        AppStatus::instance().setStatus(AppStatus::NoCollection);
        qApp->setProperty("VocabRootURL", savedVocabRoot);
        qputenv("HOME", savedHome);
        // Unset and set-but-empty both read as empty here, and both end up unset.
        if (savedXdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedXdg);
        qunsetenv(RMainWindow::InstallationEnvironment);
    }

    // The shown main window with the collection open, and the linked
    // document beside the data (the file of "lf:report.txt").
    RMainWindow *openWindow()
    {
        RMainWindow *w = RMainWindow::instance();
        if (!w)
            return nullptr;
        w->resize(1100, 800);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        if (!w->collectionManager()->openCollection(collectionPath, QString(),
                                                    RCollectionManager::ReadWriteAccess))
            return nullptr;
        QApplication::processEvents();
        RCollection *c = w->currentCollection();
        if (!c || !w->currentView())
            return nullptr;
        // The folder is asked of the open collection, so the linked files can be written only
        // after openCollection.
        writeFile(c->miscDir() + QStringLiteral("report.txt"), "report\n");
        // Exists, but lies outside the link folder.
        writeFile(QDir::cleanPath(c->miscDir() + QStringLiteral("../outside.txt")), "secret\n");
        return w;
    }

    // Makes the station and sample current and the docks show them.
    void select(RMainWindow *w, int station, int sample)
    {
        w->currentView()->setCurrentSelection(station, sample, false);
        QApplication::processEvents();
    }

    // Compares the text of column 0 exactly and returns the first matching row, or -1. Cells
    // without an item are passed over.
    static int rowOf(RDockWidget *dock, const QString &label)
    {
        for (int r = 0; r < dock->table()->rowCount(); ++r) {
            if (dock->table()->item(r, 0) && dock->table()->item(r, 0)->text() == label)
                return r;
        }
        return -1;
    }

    // The browser's arguments after a click; empty when it did not start.
    QStringList browserArguments(int waitMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(argsFile) && timer.elapsed() < waitMs)
            QTest::qWait(20);
        // The shell creates the file before printf fills it, so its existence alone does not mean
        // that the lines are complete.
        QTest::qWait(50);
        // Skipping empty parts drops the piece after the last line break, but empty arguments too;
        // the count in the first line still includes those.
        const QStringList lines = readAll(argsFile).split('\n', Qt::SkipEmptyParts);
        QFile::remove(argsFile);
        return lines;
    }

    static void click(RDockWidgetTable *table, int row, int column,
                      Qt::MouseButton button = Qt::LeftButton)
    {
        // visualItemRect gives viewport coordinates, so the cell has to be scrolled into view
        // before its centre can be clicked.
        table->scrollToItem(table->item(row, column));
        const QRect rect = table->visualItemRect(table->item(row, column));
        QTest::mouseClick(table->viewport(), button, Qt::NoModifier, rect.center());
    }

    // Declared first and so destroyed last of these members; its destructor removes the folder
    // tree.
    QTemporaryDir root;
    QString home;
    QString install;
    QString argsFile;
    QString collectionPath;
    QByteArray savedHome;
    QByteArray savedXdg;
    QVariant savedVocabRoot;
};

} // namespace dockstest

#endif
