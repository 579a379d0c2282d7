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

// The options that take a value, and those that stand alone.
bool isValueOption(const QByteArray &arg)
{
    return arg == "-x" || arg == "-access" || arg == "-port" || arg == "-admin_password"
           || arg == "-view";
}

bool isHelpOption(const QByteArray &arg)
{
    return arg == "-h" || arg == "-help" || arg == "--help";
}

bool isVersionOption(const QByteArray &arg)
{
    return arg == "-version" || arg == "--version";
}

// Why a file of this kind is not opened from the command line, and what
// reads it.
QString notOpenedFromCommandLineText(const RFileKind &kind, const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    auto importedBy = [&name](const char *what, const char *entry) {
        return QStringLiteral("%1: %2 does not open as a collection from the command line; nothing was "
                              "opened. Import > %3 reads it into a collection.")
            .arg(name, QLatin1String(what), QLatin1String(entry));
    };
    switch (kind.kind()) {
    case RFileKind::CNV:
        return importedBy("a Sea-Bird CNV file", "Sea-Bird CNV");
    case RFileKind::WHPBOTTLE:
        return importedBy("a WHP bottle exchange file", "WHP Formats > WHP Bottle (exchange format)");
    case RFileKind::WHPCTD:
        return importedBy("a WHP CTD exchange file", "WHP Formats > WHP CTD (exchange format)");
    case RFileKind::CMD:
        return QStringLiteral("%1 is a command file; nothing was opened. Run it with hux -x %1").arg(name);
    default:
        return QStringLiteral("%1: not a file that opens from the command line (a collection .hux or .var, a "
                              "netCDF file, or a data file .txt, .csv or .h4x); nothing was opened. The "
                              "Import menu reads the exchange formats into collections.")
            .arg(name);
    }
}

} // namespace

QString RMainWindow::commandLineOptionsText()
{
    return QStringLiteral(
        "Usage: hux [options] [file]\n"
        "Opens a collection (.hux, .var, netCDF) or a data file (.txt, .csv, .h4x) that\n"
        "opens as a new collection, or runs a command file in batch mode.\n"
        "\n"
        "Options:\n"
        "  -x <command file>       run the command file; a file named beside it is not opened\n"
        "  -q                      end the program after the command file or the opening\n"
        "  -view <view>            open the collection with this view file or template\n"
        "                          ($FullScreenMap$ is the full-screen map)\n"
        "  -access ReadOnly        open the collection read-only\n"
        "  -port <number>          accepted and not used (no network port is opened)\n"
        "  -admin_password <text>  accepted and not used\n"
        "  -h, --help              print this text and end\n"
        "  --version               print the program's version and end\n"
        "\n"
        "A batch run (-x with -q, or a command file that ends with quit) exits with 1 when\n"
        "a line failed or was not understood, and prints its session log's path. It needs\n"
        "no display: without one it draws off screen. Everything else shows the program's\n"
        "window and needs a display.\n");
}

RMainWindow::CommandLineCheck RMainWindow::checkCommandLine(int argc, char **argv, QString *error)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (isHelpOption(arg))
            return PrintOptions;
        if (isVersionOption(arg))
            return PrintVersion;
        if (isValueOption(arg)) {
            ++i; // the value, whatever it looks like
            continue;
        }
        // Anything else that starts with "-" is an option this program does
        // not know; a file of such a name is given as "./-name".
        if (arg != "-q" && arg.size() > 1 && arg.startsWith('-')) {
            if (error)
                *error = QStringLiteral("unknown option \"%1\"").arg(QString::fromLocal8Bit(arg));
            return BadCommandLine;
        }
    }
    return RunProgram;
}

bool RMainWindow::isQuietBatchCommandLine(int argc, char **argv)
{
    bool commandFile = false;
    bool quit = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-q")
            quit = true;
        else if (isValueOption(arg) && ++i < argc)
            commandFile = commandFile || arg == "-x";
    }
    return commandFile && quit;
}

QString RMainWindow::missingCommandLineFile(int argc, char **argv)
{
    QString file;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-x")
            return QString();
        if (isValueOption(arg))
            ++i;
        else if (arg != "-q")
            file = QFileInfo(QString::fromLocal8Bit(arg)).absoluteFilePath();
    }
    return file.isEmpty() || QFileInfo::exists(file) ? QString() : file;
}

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
        } else if (isValueOption(arg)) {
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
        // A run that ends after the command file has nobody to show a box
        // to: it answers quietly, and its problems go to the terminal.
        const bool wasQuiet = quitFlag ? setQuiet(true) : m_quiet;
        processCommandFile(commandFile, &quitRun, true);
        setQuiet(wasQuiet);
        fileToOpen.clear(); // a file named beside a command file is never opened
    }

    m_commandLineFailed = false;
    if (!fileToOpen.isEmpty() && !QFileInfo::exists(fileToOpen)) {
        // Nothing to open is an error of the command line, not an empty
        // start: the caller learns it from the exit code.
        reportRunProblem(LogFailure, QStringLiteral("%1: no such file; nothing was opened.")
                                         .arg(QDir::toNativeSeparators(fileToOpen)));
        m_commandLineFailed = true;
        return true;
    }
    if (!fileToOpen.isEmpty() && m_manager) {
        // A run that ends right after the opening answers its questions
        // quietly, so that it never waits.
        const bool wasQuiet = quitFlag ? setQuiet(true) : m_quiet;
        const RFileKind kind(fileToOpen);
        bool opened = true;
        if (kind.isCollectionFile() || kind.isNetCdf()) {
            opened = m_manager->openCollection(fileToOpen, viewFile, accessMode);
        } else if (kind.isTextFile() || kind.is(RFileKind::CSV) || kind.is(RFileKind::H4X)) {
            ensureImportService();
            opened = m_manager->openDataFile(fileToOpen);
        } else {
            // Said at once, on the terminal and in the window: an empty
            // window alone would not tell why.
            const QString why = notOpenedFromCommandLineText(kind, fileToOpen);
            reportRunProblem(LogFailure, why);
            showMessageBox(QStringLiteral("File Open"), why, QString(), 2);
            m_commandLineFailed = true;
        }
        setQuiet(wasQuiet);
        // A window that stays shows its own message; a run that ends now
        // says it on the terminal and fails.
        if (!opened && quitFlag) {
            reportRunProblem(LogFailure, QStringLiteral("%1 could not be opened.")
                                             .arg(QDir::toNativeSeparators(fileToOpen)));
            m_commandLineFailed = true;
        }
    }
    return quitFlag || quitRun;
}

void RMainWindow::reportRunProblem(int kind, const QString &text)
{
    addSessionLogLine(kind, text);
    if (m_runProblems)
        *m_runProblems << text;
    // A batch run has no window anybody looks at: its problems go to the
    // terminal as well.
    const char *what = kind == LogWarning ? "warning: " : "";
    std::fprintf(stderr, "hux: %s%s\n", what, text.toLocal8Bit().constData());
    std::fflush(stderr);
}
