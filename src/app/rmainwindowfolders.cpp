// The main window's folders, its main settings file and the first-run copy
// of the installation's user files.

#include "rmainwindow.h"

#include "archives.h"
#include "fileutils.h"
#include "huxerror.h"
#include "platform.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rpostscriptwriter.h"
#include "rsettingsfile.h"
#include "rtracegashistory.h"
#include "rtextfont.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const char *const SettingsCodec = "UTF-8";

QString withSlash(QString folder)
{
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    appendDirSeparator(folder);
    return folder;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

bool isProbeWritable(const QString &folder)
{
    QFile probe(folder + QStringLiteral(".probe_") + QString::number(QCoreApplication::applicationPid()));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    return probe.remove();
}

} // namespace

QString RMainWindow::settingsFilePath(int platformIndex) const
{
    const QString suffix = platformIndex == 0 ? QStringLiteral("_w32") : Platform::suffix();
    return m_homeDir + QStringLiteral(".hux_settings") + suffix;
}

bool RMainWindow::setupFolders()
{
    m_homeDir = withSlash(QDir::homePath());
    if (!findInstallationDir(QCoreApplication::applicationDirPath()))
        return false;

    const QString path = settingsFilePath();
    QString previous = path;
    previous.replace(QLatin1String("hux_settings_"), QLatin1String("hux4_"));
    if (!QFileInfo::exists(path) && QFileInfo::exists(previous))
        QFile::copy(previous, path);
    m_settings.reset(new RSettingsFile(path, SettingsCodec, QStringLiteral("Setup")));
    m_settings->setValue(QStringLiteral("HUXHOME"), m_installDir);
    m_settings->setValue(QStringLiteral("HUXHOST"), Platform::hostName());
    m_settings->setValue(QStringLiteral("HUXUSER"), Platform::loginName());

    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    documents = documents.size() < 3 ? m_homeDir : withSlash(documents);
    const QString defaultUserDir = documents + QStringLiteral("HUX/");
    m_userDir = withSlash(m_settings->stringValue(QStringLiteral("HUXUserDir"), defaultUserDir));
    m_settings->setValue(QStringLiteral("HUXUserDir"), m_userDir);
    m_settings->save();
    if (!QFileInfo(m_userDir).isDir() && !QDir().mkpath(m_userDir)) {
        m_userDir = defaultUserDir;
        QDir().mkpath(m_userDir);
    }

    const QString tempBase = m_userDir + QStringLiteral(".temp/");
    QDir().mkpath(tempBase);
    if (!isProbeWritable(tempBase)) {
        showMessageBox(QString(), QStringLiteral("Bad temporary files directory!"),
                       QStringLiteral("Directory %1 not found or read-only!").arg(tempBase),
                       CriticalIcon);
        return false;
    }
    // Every run gets a folder of its own, also two runs started in the same
    // second: the start time, the process id and a random part that mkdtemp
    // makes unique. The lock inside tells later runs that it is in use.
    QString start = QDateTime::currentDateTime().toString(Qt::ISODate);
    start.replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString userRuns = tempBase + QStringLiteral("HUX_") + Platform::loginName() + QLatin1Char('/');
    QString runDir;
    if (tempBase.size() >= 5 && QDir().mkpath(userRuns)) {
        QByteArray pattern = QFile::encodeName(
            userRuns + QStringLiteral("%1_%2_XXXXXX").arg(start).arg(QCoreApplication::applicationPid()));
        if (::mkdtemp(pattern.data()))
            runDir = QFile::decodeName(pattern) + QLatin1Char('/');
    }
    if (runDir.isEmpty()) {
        showMessageBox(QStringLiteral("HUX"),
                       QStringLiteral("Abort. Could not create subdirectory in the systems "
                                      "temporary directory!"),
                       tempBase, CriticalIcon);
        return false;
    }
    m_runDir = runDir;
    holdRunFolderLock();

    m_programDir = m_installDir + Platform::programFolderName() + QLatin1Char('/');
    m_docDir = m_installDir + QStringLiteral("doc/");
    m_guideFile = m_docDir + QStringLiteral("huxGuide.htm");
    m_coastDir = m_installDir + QStringLiteral("coast/");
    // Without the coastline package the program still works: its maps are
    // drawn without coastlines, and the start says so once.
    m_coastPackageMissing = !QFileInfo(m_coastDir).isDir();
    m_includeDir = m_installDir + QStringLiteral("include/");
    if (!QFileInfo(m_includeDir).isDir())
        return false;
    RPostScriptWriter::setPrologPath(m_programDir + QStringLiteral("Inkplot4.ps"));
    copyInstallationFiles();
    m_depthcubePresent = QFileInfo::exists(m_programDir + QStringLiteral("Depthcube"));
    m_p01Present =
        QFileInfo::exists(m_userDir + QStringLiteral("import/P01_param_decompositions.txt"));
    return true;
}

bool RMainWindow::findInstallationDir(const QString &programDir)
{
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable(InstallationEnvironment);
    if (!fromEnvironment.isEmpty())
        candidates << fromEnvironment;
    const QString own = withSlash(programDir);
    const int bin = own.indexOf(QLatin1String("bin_"));
    candidates << (bin >= 0 ? own.left(bin) : QString());
    // The usual layout of an installed program (prefix/bin next to
    // prefix/share/tidescope); the build tree stages one beside the program.
    candidates << QDir::cleanPath(own + QStringLiteral("../share/tidescope"));
    const QString settingsPath = settingsFilePath();
    if (QFileInfo::exists(settingsPath)) {
        RSettingsFile file(settingsPath, SettingsCodec, QStringLiteral("Setup"));
        candidates << file.existingPathValue(QStringLiteral("HUXHOME"));
    }
    for (const QString &candidate : qAsConst(candidates)) {
        if (checkInstallationDir(candidate, false, QString())) {
            m_installDir = withSlash(candidate);
            return true;
        }
    }
    const QString last = m_homeDir + QStringLiteral("hux/");
    if (!checkInstallationDir(last, true, QStringLiteral("HUX")))
        return false;
    m_installDir = last;
    return true;
}

bool RMainWindow::checkInstallationDir(const QString &folder, bool showMessage,
                                       const QString &title)
{
    if (folder.isEmpty())
        return false;
    const QString dir = withSlash(folder);
    const QString program = dir + Platform::programFolderName() + QStringLiteral("/hux");
    const QString include = dir + QStringLiteral("include");
    const bool programFound = isExecutableFile(program);
    if (programFound && QFileInfo(include).isDir())
        return true;
    if (showMessage) {
        const QString text = QStringLiteral("Bad installation directory!\n\n%1\n\n").arg(dir)
                             + (programFound ? QStringLiteral("%1 not found.").arg(include)
                                             : QStringLiteral("%1 not found or not executable.")
                                                   .arg(program));
        if (m_quiet)
            std::fprintf(stderr, "hux: %s\n", QString(text).replace(QStringLiteral("\n\n"), QStringLiteral(" ")).toLocal8Bit().constData());
        else
            showMessageBox(title, text, QString(), CriticalIcon);
    }
    return false;
}

int RMainWindow::versionNumber(RSettingsFile &settings, const QString &key, QString *text)
{
    const QString value = settings.stringValue(key, QStringLiteral("0.0.0"));
    if (text)
        *text = value;
    const QStringList parts = value.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return NoVersion;
    return (parts[0].toInt() * 100 + parts[1].toInt()) * 100 + parts[2].toInt() - 50201;
}

int RMainWindow::copyMatchingFiles(const QString &sourceDir, const QString &destinationDir,
                                   const QString &nameFilter, bool force)
{
    const QDir destination(destinationDir);
    if (!force && destination.exists()
        && !destination.entryList({nameFilter}, QDir::Files | QDir::Hidden).isEmpty())
        return 0;
    QDir().mkpath(destinationDir);
    int copied = 0;
    const QFileInfoList sources =
        QDir(sourceDir).entryInfoList({nameFilter}, QDir::Files | QDir::Hidden | QDir::Readable);
    for (const QFileInfo &source : sources) {
        const QString target = destination.filePath(source.fileName());
        QFile::remove(target);
        if (!QFile::copy(source.absoluteFilePath(), target))
            continue;
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        ++copied;
    }
    return copied;
}

void RMainWindow::copyInstallationFiles()
{
    m_settings->setGroup(QStringLiteral("Setup"));
    if (versionNumber(*m_settings, QStringLiteral("InstallCopyVersion")) >= 0)
        return;
    m_settings->setGroup(QStringLiteral("Website"));
    m_settings->setValue(QStringLiteral("URL"), QCoreApplication::organizationDomain());
    m_settings->setValue(QStringLiteral("FileRootURL"),
                         qApp->property("FileRootURL").toString());
    m_settings->setValue(QStringLiteral("VocabRootURL"),
                         qApp->property("VocabRootURL").toString());
    for (const char *sub : {"bathymetry", "cmd_files", "coast", "tmp"})
        QDir().mkpath(m_userDir + QLatin1String(sub));

    const QString gebco = QFileInfo(QStringLiteral("GEBCO_2014_6x6min_Global.nc")).completeBaseName();
    for (const char *suffix : {".nc", ".settings"}) {
        const QString target = m_userDir + QStringLiteral("bathymetry/") + gebco + QLatin1String(suffix);
        QFile::remove(target);
        QFile::copy(m_includeDir + gebco + QLatin1String(suffix), target);
    }
    for (const char *relative : {"data/MapView/MapView.hux", "data/SAVE/SAVE.hux"}) {
        const QString source = m_installDir + QLatin1String(relative);
        if (!QFileInfo::exists(source))
            continue;
        RCollection collection(source, m_userDir, nullptr);
        const HUX::Status opened = collection.open(1, QString());
        if (opened == HUX::NoErr || opened == HUX::CollReadOnly) {
            const QString target = m_userDir + QLatin1String(relative);
            QDir().mkpath(QFileInfo(target).absolutePath());
            collection.copyTo(target, nullptr, nullptr);
        }
    }
    copyMatchingFiles(m_includeDir + QStringLiteral("palettes/"),
                      m_userDir + QStringLiteral("palettes/"), QStringLiteral("*.pal"), false);
    copyMatchingFiles(m_includeDir + QStringLiteral("macros/"),
                      m_userDir + QStringLiteral("macros/"), QStringLiteral("*.mac"), false);
    copyMatchingFiles(m_includeDir + QStringLiteral("gazetteers/"),
                      m_userDir + QStringLiteral("gazetteers/"), QStringLiteral("*.gzt"), false);
    const QString p01 = QStringLiteral("import/P01_param_decompositions.txt");
    QFile::remove(m_userDir + p01);
    QDir().mkpath(m_userDir + QStringLiteral("import"));
    QFile::copy(m_includeDir + p01, m_userDir + p01);
    // The relief package of the maps comes with the installation as an
    // archive and is unpacked once; a failure is not reported, as with
    // every step of this copy.
    const QString etopo = QStringLiteral("ETOPO1_2min");
    if (!QFileInfo(m_userDir + QStringLiteral("coast/") + etopo + QLatin1Char('/')).isDir()) {
        const QString archive = m_installDir + QStringLiteral("temp/") + etopo + QStringLiteral(".zip");
        if (QFileInfo(archive).isFile())
            unpackArchive(archive, m_userDir + QStringLiteral("coast/"), nullptr, 0, 1);
    }

    m_settings->setGroup(QStringLiteral("Setup"));
    m_settings->setValue(QStringLiteral("InstallCopyVersion"), QLatin1String(Version));
    m_settings->save();
}

void RMainWindow::readSettings(int *canvasWidth, int *canvasHeight)
{
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->geometry()
                             : QRect(0, 0, 1280, 1024);
    const int w = screen.width();
    const int h = screen.height();
    const int defaultWidth = 60 * (w / 100);
    const int defaultHeight = 60 * (h / 100);
    const int defaultCanvasWidth = std::max(520, w - 40);
    const int defaultCanvasHeight = std::max(340, h - 120);
    m_viewerCommand = QString(); // empty: the desktop's default viewer
    readFontSettings();

    // The highlight colours of map and data windows, as General Settings
    // stores them; the windows refuse indices beyond their colour tables.
    m_settings->reload(QStringLiteral("Highlighting"));
    RMapWindow::setHighlightColor(m_settings->intValue(QStringLiteral("Color-Map"), 12));
    RDataWindow::setHighlightColor(m_settings->intValue(QStringLiteral("Color-DataWindow"), 12));

    m_settings->reload(QStringLiteral("Geometry"));
    const int left = m_settings->intValue(QStringLiteral("Window-Left"), 20);
    const int top = m_settings->intValue(QStringLiteral("Window-Top"), 20);
    const int width = m_settings->intValue(QStringLiteral("Window-Width"), defaultWidth);
    const int height = m_settings->intValue(QStringLiteral("Window-Height"), defaultHeight);
    const bool maximized = m_settings->intValue(QStringLiteral("showMaximized"), 0) != 0;
    m_statDockWidth = m_settings->intValue(QStringLiteral("StatDock-Width"),
                                           std::min(defaultWidth / 3, 200));
    // Until a canvas size is chosen in Settings the canvas is the part of the
    // window that shows it, so that the first view of a collection is seen
    // whole without scrolling.
    m_canvasFollowsWindow = !m_settings->keys().contains(QStringLiteral("Canvas-Width"))
                            || m_settings->intValue(QStringLiteral("Canvas-FollowsWindow"), 0) != 0;
    *canvasWidth = m_settings->intValue(QStringLiteral("Canvas-Width"), defaultCanvasWidth);
    *canvasHeight = m_settings->intValue(QStringLiteral("Canvas-Height"), defaultCanvasHeight);
    if (*canvasWidth < 520)
        *canvasWidth = defaultCanvasWidth;
    if (*canvasHeight < 340)
        *canvasHeight = defaultCanvasHeight;

    m_settings->setGroup(QStringLiteral("Program Commands"));
    m_browserCommand = m_settings->stringValue(QStringLiteral("BrowserCommand"), m_browserCommand);
    m_viewerCommand = m_settings->stringValue(QStringLiteral("ViewerCommand"), m_viewerCommand);
    readRecentFiles();

    m_settings->setGroup(QStringLiteral("Utility Files"));
    m_settings->removeKey(QStringLiteral("ErrorLogFile"));
    m_etopoFile = m_settings->existingPathValue(QStringLiteral("Etopo2File"));
    m_gebcoFile = m_settings->existingPathValue(QStringLiteral("Gebco1File"));
    const QString etopo = m_userDir + QStringLiteral("bathymetry/ETOPO1_6x6min_Global.nc");
    const QString gebco = m_userDir + QStringLiteral("bathymetry/GEBCO_2014_6x6min_Global.nc");
    if ((m_etopoFile.isEmpty() || m_etopoFile.contains(QLatin1String("ETOPO2.nc")))
        && QFileInfo::exists(etopo)) {
        m_etopoFile = etopo;
        m_settings->setValue(QStringLiteral("Etopo2File"), m_etopoFile);
    }
    if ((m_gebcoFile.isEmpty() || m_gebcoFile.contains(QLatin1String("GEBCO1.nc")))
        && QFileInfo::exists(gebco)) {
        m_gebcoFile = gebco;
        m_settings->setValue(QStringLiteral("Gebco1File"), m_gebcoFile);
    }

    m_settings->setGroup(QStringLiteral("Website"));
    const QString url =
        m_settings->stringValue(QStringLiteral("URL"), QCoreApplication::organizationDomain());
    QCoreApplication::setOrganizationDomain(url);
    m_settings->setValue(QStringLiteral("URL"), url);
    for (const char *key : {"FileRootURL", "VocabRootURL"}) {
        const QString value = m_settings->stringValue(QLatin1String(key),
                                                      qApp->property(key).toString());
        qApp->setProperty(key, value);
        m_settings->setValue(QLatin1String(key), value);
    }
    m_settings->save();

    // The window opens near its stored place, so that two windows started
    // one after the other do not hide each other entirely.
    const int p = w / 100;
    const int jitterX = p > 0 ? int(QDateTime::currentMSecsSinceEpoch() % (2 * p + 1)) - p : 0;
    const int jitterY = p > 0 ? int((QDateTime::currentMSecsSinceEpoch() / 7) % (2 * p + 1)) - p : 0;
    const int x = std::max(10, left + jitterX);
    const int y = std::max(10, top + jitterY);
    resize(std::min(width, w - x - 20), std::min(height, h - y - 30));
    move(x, y);
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void RMainWindow::readFontSettings()
{
    m_settings->reload(QStringLiteral("Font"));
    RTextFont &font = RTextFont::instance();
    // PostScript files name the configured font, not the writer's default.
    RTextFont::useForPostScript();
    const QString family = m_settings->stringValue(QStringLiteral("fontName"));
    if (!family.isEmpty())
        font.setFamily(family);
    RPostScriptWriter::setNativeFontName(
        m_settings->stringValue(QStringLiteral("nativePSFontName"), QStringLiteral("Arial-Bold")));
    const double scale = m_settings->doubleValue(QStringLiteral("fontScaleFactor"), 1.0);
    if (scale > 0.0)
        font.setScaleFactor(scale);
    const int weight = m_settings->intValue(QStringLiteral("fontWeight"), 3);
    if (weight >= 0 && weight <= 3)
        font.setWeight(weight);
    font.setItalic(m_settings->intValue(QStringLiteral("fontItalic"), 1) != 0);
    font.setUnderline(m_settings->intValue(QStringLiteral("fontUnderline"), 0) != 0);
    font.setStrikeOut(m_settings->intValue(QStringLiteral("fontStrikeOut"), 0) != 0);
    int pointSize = m_settings->intValue(QStringLiteral("txtFontPtSize"), 10);
    if (pointSize < 4 && QWidget::font().pointSize() >= 14) {
        pointSize = 13;
        m_settings->setIntValue(QStringLiteral("txtFontPtSize"), pointSize);
        m_settings->save();
    }
    if (pointSize > 3 && pointSize != QWidget::font().pointSize()) {
        QFont appFont = QApplication::font();
        appFont.setPointSize(pointSize);
        QApplication::setFont(appFont);
    }
}

bool RMainWindow::writeSettings()
{
    if (!m_settings)
        return true;
    m_settings->reload(QStringLiteral("Geometry"));
    // A window that never came on screen (the sample importer's) has no
    // size or place of the user's: it would leave the size of a screen
    // nobody saw for the next start.
    if (m_shown) {
        const bool maximized = isMaximized();
        m_settings->setIntValue(QStringLiteral("showMaximized"), maximized ? 1 : 0);
        if (m_canvas && m_canvas->backBuffer()) {
            m_settings->setIntValue(QStringLiteral("Canvas-Width"), m_canvas->backBuffer()->width());
            m_settings->setIntValue(QStringLiteral("Canvas-Height"),
                                    m_canvas->backBuffer()->height());
        }
        m_settings->setIntValue(QStringLiteral("Canvas-FollowsWindow"),
                                m_canvasFollowsWindow ? 1 : 0);
        if (!maximized) {
            m_settings->setIntValue(QStringLiteral("Window-Left"), std::max(0, x()));
            m_settings->setIntValue(QStringLiteral("Window-Top"), std::max(0, y()));
            m_settings->setIntValue(QStringLiteral("Window-Width"), std::max(520, width()));
            m_settings->setIntValue(QStringLiteral("Window-Height"), std::max(340, height()));
        }
    }
    m_settings->setGroup(QStringLiteral("Font"));
    const RTextFont &font = RTextFont::instance();
    m_settings->setValue(QStringLiteral("fontName"), font.family());
    m_settings->setValue(QStringLiteral("nativePSFontName"), RPostScriptWriter::nativeFontName());
    m_settings->setDoubleValue(QStringLiteral("fontScaleFactor"), font.scaleFactor());
    m_settings->setIntValue(QStringLiteral("fontWeight"), font.weight());
    m_settings->setIntValue(QStringLiteral("fontItalic"), font.italic() ? 1 : 0);
    m_settings->setIntValue(QStringLiteral("fontUnderline"), font.underline() ? 1 : 0);
    m_settings->setIntValue(QStringLiteral("fontStrikeOut"), font.strikeOut() ? 1 : 0);
    m_settings->setGroup(QStringLiteral("Program Commands"));
    m_settings->setValue(QStringLiteral("BrowserCommand"), m_browserCommand);
    m_settings->setValue(QStringLiteral("ViewerCommand"), m_viewerCommand);
    m_settings->setGroup(QStringLiteral("Utility Files"));
    m_settings->setValue(QStringLiteral("Etopo2File"), m_etopoFile);
    m_settings->setValue(QStringLiteral("Gebco1File"), m_gebcoFile);
    if (m_settings->save())
        return true;
    const QString why = HUX::lastErrorText();
    addSessionLogLine(LogFailure, QStringLiteral("Saving settings %1: %2").arg(m_settings->path(), why));
    if (!m_quiet)
        showMessage(QStringLiteral("Settings"), QStringLiteral("The program's settings could not be saved."), why,
                    RCollectionManagerHost::Warning);
    return false;
}

int RMainWindow::readRecentFiles()
{
    m_settings->setGroup(QStringLiteral("Recent Files"));
    m_recentFiles.clear();
    for (int i = 0; i < RecentFileCount; ++i) {
        QString value = m_settings->stringValue(QStringLiteral("File%1").arg(i));
        if (value.isEmpty())
            continue;
        const QUrl url(value);
        if (!url.host().isEmpty() && !url.isLocalFile()) {
            m_recentFiles << value;
            continue;
        }
        if (QFileInfo(value).suffix().isEmpty())
            value += QStringLiteral(".var");
        if (QFileInfo::exists(value))
            m_recentFiles << value;
    }
    return m_recentFiles.size();
}

void RMainWindow::addRecentFile(const QString &path)
{
    if (!m_settings)
        return;
    m_settings->reload();
    readRecentFiles();
    for (int i = m_recentFiles.size() - 1; i >= 0; --i)
        if (m_recentFiles[i].compare(path, Qt::CaseInsensitive) == 0)
            m_recentFiles.removeAt(i);
    while (m_recentFiles.size() > RecentFileCount - 1)
        m_recentFiles.removeLast();
    m_recentFiles.prepend(path);
    m_settings->setGroup(QStringLiteral("Recent Files"));
    m_settings->clearGroup();
    for (int i = 0; i < m_recentFiles.size(); ++i)
        m_settings->setValue(QStringLiteral("File%1").arg(i), m_recentFiles[i]);
    m_settings->save();
}

QString RMainWindow::paletteFilePath(const QString &name) const
{
    QString file = name;
    if (!file.isEmpty() && !file.contains(QLatin1String(".pal"), Qt::CaseInsensitive))
        file += QStringLiteral(".pal");
    return QDir::toNativeSeparators(m_userDir + QStringLiteral("palettes/") + file);
}

QString RMainWindow::dataDir() const
{
    if (m_recentFiles.isEmpty())
        return m_userDir + QStringLiteral("data/");
    QString folder = QFileInfo(m_recentFiles.first()).absolutePath() + QLatin1Char('/');
    folder.replace(QLatin1String("//"), QLatin1String("/"));
    return folder;
}

void RMainWindow::markDialogShown(const QString &key)
{
    m_settings->reload(QStringLiteral("Recent DlgShows"));
    m_settings->setValue(key, QDateTime::currentDateTime().toString(Qt::ISODate));
    m_settings->save();
}

bool RMainWindow::dialogDue(const QString &key, int minutes)
{
    m_settings->reload(QStringLiteral("Recent DlgShows"));
    const QDateTime shown = QDateTime::fromString(
        m_settings->stringValue(key, QStringLiteral("1970-01-01T00:00:00")), Qt::ISODate);
    return shown.secsTo(QDateTime::currentDateTime()) / 60 > minutes;
}

QString RMainWindow::traceGasHistoryFile(int kind) const
{
    return m_includeDir + QStringLiteral("atmhist/") + RTraceGasHistory::fileNameForKind(kind);
}

QString RMainWindow::utilityFile(const QString &key) const
{
    if (key == QLatin1String("Gebco1File"))
        return m_gebcoFile;
    if (key == QLatin1String("Etopo2File"))
        return m_etopoFile;
    return QString();
}

QList<QUrl> RMainWindow::sidebarUrls()
{
    QList<QUrl> places;
    places << QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
           << QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
           << QUrl::fromLocalFile(m_userDir);
    m_settings->reload(QStringLiteral("Setup"));
    for (const char *key : {"ExtraSidebarURL1", "ExtraSidebarURL2"}) {
        const QString folder = m_settings->existingPathValue(QLatin1String(key));
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            places << QUrl::fromLocalFile(folder);
    }
    if (const RCollection *collection = currentCollection())
        places << QUrl::fromLocalFile(QFileInfo(collection->path()).absolutePath());
    return places;
}

void RMainWindow::holdRunFolderLock()
{
    // An advisory lock held on an open file: the kernel lets it go when the
    // program ends in any way, so a crashed run never blocks the cleaning
    // and a live one is never taken for a leftover.
    const QByteArray path = QFile::encodeName(m_runDir + QLatin1String(RunLockName));
    m_runLockFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_runLockFd >= 0 && ::flock(m_runLockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_runLockFd);
        m_runLockFd = -1;
    }
    if (m_runLockFd >= 0) {
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::write(m_runLockFd, pid.constData(), size_t(pid.size())) < 0)
            return; // the lock counts, the process id is only for people
    }
}

void RMainWindow::releaseRunFolderLock()
{
    if (m_runLockFd < 0)
        return;
    ::close(m_runLockFd);
    m_runLockFd = -1;
}

bool RMainWindow::isRunFolderInUse(const QString &folder)
{
    QString path = folder;
    appendDirSeparator(path);
    const QByteArray lock = QFile::encodeName(path + QLatin1String(RunLockName));
    const int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false; // no lock: a folder of a run that has ended
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void RMainWindow::reportMissingCoastPackage()
{
    if (!m_coastPackageMissing || m_coastPackageReported)
        return;
    m_coastPackageReported = true;
    const QString text =
        QStringLiteral("The coastline package is missing (%1): maps are drawn without coastlines. "
                       "Make it with the last step of scripts/setup.sh: /usr/bin/python3 "
                       "scripts/make_coast_package.py --out <build folder>/coast")
            .arg(QDir::toNativeSeparators(m_coastDir));
    setStatusBarLabel(0, text, text);
    reportRunProblem(LogWarning, text);
}
