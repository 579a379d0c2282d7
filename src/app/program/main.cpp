// The program hux: the application object, its identity, the one main
// window and the event loop.

#include "dlglinearconversion.h"
#include "importdialogs.h"
#include "rmainwindow.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "platform.h"
#include "questionbox.h"
#include "rgifimageplugin.h"
#include "rcollectionmanager.h"

#include <QApplication>
#include <QScreen>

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
    app.setProperty("VocabRootURL", QStringLiteral("https://vocab.example.org/collection/"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Platform::useCNumericLocale();
    setIdentity(app);
    registerAll();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);

    RMainWindow *window = RMainWindow::instance();
    if (!window)
        return 1;
    // Until the window keeps its own layout it starts at most of the screen,
    // so that a collection's map is seen whole.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->resize(area.width() * 4 / 5, area.height() * 4 / 5);
        window->move(area.center() - window->rect().center());
    }
    window->show();
    window->releaseCollectionLayout(nullptr);

    quint16 port = 0;
    QString password;
    if (window->processCommandLine(argc, argv, &port, &password)) {
        // A batch run that ends here tells its callers whether it worked.
        const int code = window->commandFileFailed() ? 1 : 0;
        window->setQuiet(true);
        window->close();
        delete window;
        return code;
    }
    window->checkForUpdates();
    return app.exec();
}
