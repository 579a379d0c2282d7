// The command line: a file to open, its view and access mode, a command
// file to run and whether the program ends after that.

#include "rmainwindow.h"

#include "rcollectionmanager.h"
#include "rfilekind.h"
#include "rsettingsfile.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

constexpr quint16 DefaultPort = 8088;

} // namespace

bool RMainWindow::processCommandLine(int argc, char **argv, quint16 *port, QString *password)
{
    if (port)
        *port = DefaultPort;
    // The administrator password is a setting of the main settings file, not
    // a text built into the program; none is set by default.
    if (password) {
        password->clear();
        if (m_settings) {
            m_settings->reload(QStringLiteral("Setup"));
            *password = m_settings->stringValue(QStringLiteral("AdminPassword"));
        }
    }
    QString commandFile;
    QString viewFile;
    QString fileToOpen;
    int accessMode = RCollectionManager::ReadWriteAccess;
    bool quitFlag = false;
    m_commandFileFailed = false;

    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == "-q") {
            quitFlag = true;
        } else if (arg == "-x" || arg == "-access" || arg == "-port" || arg == "-admin_password"
                   || arg == "-view") {
            if (!hasValue)
                continue; // an option without its value is ignored
            const QByteArray value(argv[++i]);
            if (arg == "-x") {
                commandFile = QString::fromUtf8(value);
            } else if (arg == "-access") {
                if (value == "ReadOnly")
                    accessMode = RCollectionManager::ReadOnlyAccess;
            } else if (arg == "-port") {
                int number = 0;
                if (port && std::sscanf(value.constData(), "%d", &number) == 1)
                    *port = quint16(number);
            } else if (arg == "-admin_password") {
                if (password)
                    *password = QString::fromUtf8(value);
            } else {
                const QString view = QString::fromUtf8(value);
                viewFile = view.startsWith(QLatin1Char('$')) ? view
                                                             : QFileInfo(view).absoluteFilePath();
            }
        } else {
            fileToOpen = QFileInfo(QString::fromLocal8Bit(arg)).absoluteFilePath();
        }
    }

    bool quitRun = false;
    if (!commandFile.isEmpty()) {
        processCommandFile(commandFile, &quitRun, true);
        fileToOpen.clear(); // a file named beside a command file is never opened
    }

    if (!fileToOpen.isEmpty() && m_manager) {
        // A run that ends right after the opening answers its questions
        // quietly, so that it never waits.
        const bool wasQuiet = quitFlag ? setQuiet(true) : m_quiet;
        const RFileKind kind(fileToOpen);
        if (kind.isCollectionFile() || kind.isNetCdf()) {
            m_manager->openCollection(fileToOpen, viewFile, accessMode);
        } else if (kind.isTextFile() || kind.is(RFileKind::CSV) || kind.is(RFileKind::H4X)) {
            ensureImportService();
            m_manager->openDataFile(fileToOpen);
        }
        setQuiet(wasQuiet);
    }
    return quitFlag || quitRun;
}
