// The program hux: the application object, its identity, the one main
// window and the event loop.

#include "dlglinearconversion.h"
#include "importdialogs.h"
#include "rmainwindow.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "ncguardedopen.h"
#include "platform.h"
#include "questionbox.h"
#include "rgifimageplugin.h"
#include "rcollectionmanager.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Everything the program can read, compute and import, registered once.
void registerAll()
{
    registerAllCollectionFormats();
    registerAllDerivedKinds();
    registerAllReaders();
    registerGifImageWriter();
    installLinearConversionDialog();
    installImportDialogs();
    // The views' Yes/No questions ("Save now?" of a view) are put to the
    // user in a message box; quiet runs answer them without asking.
    installQuestionBox();
}

void setIdentity(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Tidescope"));
    QApplication::setOrganizationName(QStringLiteral(TIDESCOPE_ORGANIZATION));
    QApplication::setOrganizationDomain(QStringLiteral(TIDESCOPE_WEBSITE));
    QApplication::setApplicationVersion(QLatin1String(RMainWindow::Version));
    app.setProperty("Copyright", QStringLiteral("Copyright (C) Tidescope developers"));
    app.setProperty("URL", QStringLiteral(TIDESCOPE_WEBSITE));
    // No file server of the program exists yet: update checks and tile
    // downloads wait until "FileRootURL" of group "Website" names one.
    app.setProperty("FileRootURL", QString());
    // The public vocabulary service whose codes SeaDataNet files carry.
    app.setProperty("VocabRootURL", QStringLiteral("https://vocab.nerc.ac.uk/collection/"));
}

// Whether the program's window has somewhere to show: a platform named for
// Qt, or an X11 or Wayland display. Without one, Qt ends the program in
// the application object's constructor.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The answers that need no application object: the options, the version,
// a wrong option, and without a display what cannot run without one. -1
// where the program goes on.
int answerBeforeStart(int argc, char **argv)
{
    QString error;
    switch (RMainWindow::checkCommandLine(argc, argv, &error)) {
    case RMainWindow::PrintOptions:
        std::fputs(RMainWindow::commandLineOptionsText().toLocal8Bit().constData(), stdout);
        return 0;
    case RMainWindow::PrintVersion:
        std::printf("Tidescope %s\n", RMainWindow::Version);
        return 0;
    case RMainWindow::BadCommandLine:
        std::fprintf(stderr, "hux: %s\n\n%s", error.toLocal8Bit().constData(),
                     RMainWindow::commandLineOptionsText().toLocal8Bit().constData());
        return 1;
    case RMainWindow::RunProgram:
        break;
    }
    if (hasDisplay())
        return -1;
    // A batch run draws off screen.
    if (RMainWindow::isQuietBatchCommandLine(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return -1;
    }
    const QString missing = RMainWindow::missingCommandLineFile(argc, argv);
    if (!missing.isEmpty()) {
        std::fprintf(stderr, "hux: %s: no such file; nothing was opened.\n",
                     QDir::toNativeSeparators(missing).toLocal8Bit().constData());
        return 1;
    }
    std::fputs("hux: the program's window needs a display, and none is set (DISPLAY and "
               "WAYLAND_DISPLAY are empty).\nA batch run needs none: hux -x <command file> -q\n",
               stderr);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // The options are answered before any window or folder is made: asking
    // for them, or a wrong one, must not start the program, nor need a
    // display.
    const int answered = answerBeforeStart(argc, argv);
    if (answered >= 0)
        return answered;
    // The helper that tries netCDF-4 files before the program opens them is
    // a copy of the program, made while it is as small as it will ever be.
    ncStartTrialHelper();
    QApplication app(argc, argv);
    Platform::useCNumericLocale();
    setIdentity(app);
    registerAll();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    RMainWindow::setQuietStart(RMainWindow::isQuietBatchCommandLine(argc, argv));
    RMainWindow *window = RMainWindow::instance();
    if (!window) {
        std::fputs("hux: the program could not set up its installation, user and run folders; nothing was "
                   "run.\n",
                   stderr);
        return 1;
    }
    // The window opens where the settings placed it (readSettings).
    window->show();
    window->releaseCollectionLayout(nullptr);

    quint16 port = 0;
    QString password;
    if (window->processCommandLine(argc, argv, &port, &password)) {
        // A batch run that ends here tells its callers whether it worked.
        const int code = window->commandFileFailed() || window->commandLineFailed() ? 1 : 0;
        // The session log holds the whole story of a failed run.
        if (code != 0 && QFileInfo::exists(window->runLogFile()))
            std::fprintf(stderr, "hux: the session log of this run is %s\n",
                         QDir::toNativeSeparators(window->runLogFile()).toLocal8Bit().constData());
        window->setQuiet(true);
        window->close();
        delete window;
        return code;
    }
    window->checkForUpdates();
    return app.exec();
}
