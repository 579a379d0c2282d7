// The resource package pages of the General Settings dialog: the map and
// bathymetry package lists of the file server, their installing and
// removal, and the priority order of the installed map series.
//
// Names from the server's lists reach the disk only as one plain file name
// each: a package archive is fetched into the run folder, and only once it
// has arrived complete is it unpacked (confined to the target folder) into
// the user's "coast/" or "bathymetry/" folder; removal touches only what
// lies in those two folders.

#include "dlggeneralsettings.h"

#include "rgeneralsettingshost.h"

#include "archives.h"
#include "fileutils.h"
#include "huxerror.h"
#include "rdownloader.h"
#include "rgeographicmap.h"
#include "rmappackageset.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rview.h"

#include <QDir>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Resource lists and packages wait this long for data before they give up.
constexpr double DownloadTimeout = 15.0;
// The list entry's resource-list group.
constexpr int GroupRole = Qt::UserRole + 1;

// Ballot box characters put before each entry's text in the package lists; they only display the
// installed state, which isInstalled() works out from the host's data and never from the list
// text.
const QChar CheckedBox(0x2611);
const QChar EmptyBox(0x2610);

// One file name without any folder part, as the server's lists must give
// package names and package files.
bool isPlainFileName(const QString &name)
{
    // The test for ".." looks anywhere in the name, so "grid.zip" passes while "../grid.zip" and
    // also "a..b.zip" are refused. An empty name, as from a list entry without the key, is refused
    // too.
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1String(".."))
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0));
}

// Takes an int because PackageKind is private to the dialog class; 0 is MapPackage. The same
// folder name serves below the server's root address and below the user folder, and callers append
// names directly, so the closing slash is needed.
QString listFolder(int kind)
{
    return kind == 0 ? QStringLiteral("coast/") : QStringLiteral("bathymetry/");
}

// Where package archives wait in the run folder until they are unpacked.
QString downloadFolder(const QString &sessionDir)
{
    // Expects sessionDir to end with a slash. The separate subfolder keeps an archive, whose name
    // comes from the server, from landing on a file that lies directly in the run folder.
    return sessionDir + QStringLiteral("package_download/");
}

} // namespace

// Returns a pointer that the dialog keeps owning. It is null until the list of that kind has
// arrived, so callers test it before use.
RSettingsFile *DlgGeneralSettings::resourceList(PackageKind kind) const
{
    return kind == MapPackage ? m_mapResources.get() : m_bathyResources.get();
}

QString DlgGeneralSettings::packageTitle(PackageKind kind) const
{
    return kind == MapPackage ? QStringLiteral("Installing map layer series")
                              : QStringLiteral("Installing gridded bathymetry");
}

// Compares the exact package name with what the host reports now, so after a change on disk the
// map package set must be rebuilt before this gives the new answer.
bool DlgGeneralSettings::isInstalled(PackageKind kind, const QString &name) const
{
    // A resource group without a PackageName yields an empty string, which must not count as
    // installed.
    if (name.isEmpty())
        return false;
    if (kind == MapPackage) {
        const RMapPackageSet *set = m_host->mapPackageSet();
        return set && set->seriesNames().contains(name);
    }
    return m_host->bathymetryGridFiles(false).contains(name);
}

// Undoes the connections made for one download. The downloader is a shared instance and each
// download connects anew, so connections left behind would run the dialog's slots again for a
// later download.
void DlgGeneralSettings::disconnectDownloader(RDownloader *dnl)
{
    // Only this dialog's connections: the main window's own downloads keep
    // theirs.
    if (dnl)
        disconnect(dnl, nullptr, this, nullptr);
}

// --- Resource lists ---------------------------------------------------------

void DlgGeneralSettings::pageChanged(int pgeID)
{
    (void)pgeID;
    // The page number plays no part: any change of page may start the fetch of the lists, as long
    // as they are not loaded, no download of this dialog is pending and there is a run folder to
    // receive them.
    if (m_listsLoaded || m_downloadPending || m_host->sessionDir().isEmpty())
        return;
    RDownloader *dnl = RDownloader::instance(m_host->downloaderParent());
    if (dnl->isBusy())
        return; // another download runs: the next change of page tries again
    const QString run = m_host->sessionDir();
    // The order matters, because onDownloadResrcListsFinished() goes by position: the first entry
    // becomes the map list, the second the bathymetry list.
    const RStringPairList pairs = {
        qMakePair(m_fileRootUrl + QStringLiteral("coast/map_resources.txt"),
                  run + QStringLiteral("map_resources.txt")),
        qMakePair(m_fileRootUrl + QStringLiteral("bathymetry/bathymetry_resources.txt"),
                  run + QStringLiteral("bathymetry_resources.txt"))};
    // Connected before the download starts, so that no signal from it can be missed.
    connect(dnl, &RDownloader::downloadError, this, &DlgGeneralSettings::onDownloadRsrcListsError);
    connect(dnl, &RDownloader::downloadFinished, this,
            &DlgGeneralSettings::onDownloadResrcListsFinished);
    // When the download does not start, m_listsLoaded stays false and a later change of page can
    // try again.
    if (!dnl->download(pairs, DownloadTimeout, QVariant(), true)) {
        disconnectDownloader(dnl);
        return;
    }
    m_downloadPending = true;
}

// Runs after an error as well, called by onDownloadRsrcListsError() with the pairs handed to it,
// so done may hold fewer than two entries, or none. A list that is not set here stays null and its
// page stays empty.
void DlgGeneralSettings::onDownloadResrcListsFinished(RDownloader *dnl, RStringPairList done,
                                                      QVariant userData)
{
    (void)userData;
    disconnectDownloader(dnl);
    m_downloadPending = false;
    for (int i = 0; i < done.size() && i < 2; ++i) {
        const QString local = done.at(i).second;
        std::unique_ptr<RSettingsFile> &list = i == 0 ? m_mapResources : m_bathyResources;
        // The file in the run folder is only a way station: it is deleted at once, and all later
        // reads of groups and values go through this object.
        list = std::make_unique<RSettingsFile>(local, nullptr);
        QFile::remove(local);
    }
    refreshMapRsrcList();
    refreshBathyRsrcList();
    // Set after a failed fetch too, which keeps pageChanged() from repeating the request at each
    // further change of page.
    m_listsLoaded = true;
}

void DlgGeneralSettings::onDownloadRsrcListsError(RDownloader *dnl, RStringPairList done,
                                                  QVariant userData, QString currUrl,
                                                  QString currFilePath, QString errMsg)
{
    (void)currUrl;
    (void)currFilePath;
    (void)errMsg;
    // The lists show what arrived; there is nothing to tell the user.
    onDownloadResrcListsFinished(dnl, done, userData);
}

// Rebuilds one package page from its resource list and the installed names. Afterwards nothing is
// selected, both buttons are off and the information text is empty, whether or not a list is
// there.
void DlgGeneralSettings::refreshResourceList(PackageKind kind)
{
    QListWidget *list = kind == MapPackage ? lwSeriesNames : lwBR;
    {
        // Clearing moves the current row; with signals blocked the selection slot does not run
        // while the list is being emptied.
        const QSignalBlocker blocker(list);
        list->clear();
        list->setCurrentRow(-1);
    }
    if (RSettingsFile *resources = resourceList(kind)) {
        const QStringList installed = kind == MapPackage
                                          ? (m_host->mapPackageSet() ? m_host->mapPackageSet()->seriesNames()
                                                                     : QStringList())
                                          : m_host->bathymetryGridFiles(false);
        const QSignalBlocker blocker(list);
        for (const QString &group : resources->groups()) {
            resources->setGroup(group);
            const QString name = resources->stringValue(QStringLiteral("PackageName"));
            // A group without an Availability entry counts as available.
            const int availability = resources->intValue(QStringLiteral("Availability"), 1);
            const bool isIn = !name.isEmpty() && installed.contains(name);
            // A withdrawn package (availability 0) is left out unless it is installed; then it
            // stays listed, so that the user can still select and uninstall it.
            if (!isIn && availability == 0)
                continue;
            // The bathymetry list shows package names; the group stays with
            // the entry, so that a list naming its groups otherwise still
            // finds them.
            auto *item = new QListWidgetItem(
                QStringLiteral("%1 %2").arg(isIn ? CheckedBox : EmptyBox,
                                            kind == MapPackage ? group : name),
                list);
            item->setData(GroupRole, group);
        }
    }
    QPushButton *install = kind == MapPackage ? pbInstall : pbBRinstall;
    QPushButton *uninstall = kind == MapPackage ? pbUninstall : pbBRuninstall;
    // The loop above has left the resource list on its last group while no entry is selected.
    // Installing and uninstalling read the current group, so the buttons must stay off until
    // resourceSelected() has set the group of a chosen entry.
    install->setEnabled(false);
    uninstall->setEnabled(false);
    (kind == MapPackage ? tlPkgInfo : tlBRPkgInfo)->clear();
}

// Public entry points for the two pages, since PackageKind is private.
void DlgGeneralSettings::refreshMapRsrcList()
{
    refreshResourceList(MapPackage);
}

void DlgGeneralSettings::refreshBathyRsrcList()
{
    refreshResourceList(BathymetryPackage);
}

// Besides updating the page, this sets the resource list's current group. startPackageDownload()
// and the uninstall slots take their package from that group, not from the list widget, so nothing
// may move it between the selection and the click.
void DlgGeneralSettings::resourceSelected(PackageKind kind, int index)
{
    RSettingsFile *resources = resourceList(kind);
    QListWidget *list = kind == MapPackage ? lwSeriesNames : lwBR;
    // Index -1 means that no row is current; the page is then left as it stands.
    QListWidgetItem *item = index >= 0 ? list->item(index) : nullptr;
    if (!resources || !item)
        return;
    resources->setGroup(item->data(GroupRole).toString());
    (kind == MapPackage ? tlPkgInfo : tlBRPkgInfo)
        ->setText(resources->stringValue(QStringLiteral("PackageInfo")));
    // Install needs a package that is not installed, is available and meets no pending download.
    // Uninstall depends on the installed state alone, so a withdrawn package can still be removed.
    const bool installed = isInstalled(kind, resources->stringValue(QStringLiteral("PackageName")));
    const int availability = resources->intValue(QStringLiteral("Availability"), 1);
    (kind == MapPackage ? pbInstall : pbBRinstall)
        ->setEnabled(!installed && availability != 0 && !m_downloadPending);
    (kind == MapPackage ? pbUninstall : pbBRuninstall)->setEnabled(installed);
}

void DlgGeneralSettings::resourceChanged(int index)
{
    resourceSelected(MapPackage, index);
}

void DlgGeneralSettings::griddedResourceChanged(int index)
{
    resourceSelected(BathymetryPackage, index);
}

// --- Installing -------------------------------------------------------------

void DlgGeneralSettings::startPackageDownload(PackageKind kind)
{
    (kind == MapPackage ? pbInstall : pbBRinstall)->setEnabled(false);
    RSettingsFile *resources = resourceList(kind);
    if (!resources || m_downloadPending)
        return;
    // Both values come from the group chosen by resourceSelected(). The file name forms the
    // address and the local path; the package name identifies the series or grid once it is
    // installed.
    const QString fileName = resources->stringValue(QStringLiteral("PackageFileName"));
    const QString name = resources->stringValue(QStringLiteral("PackageName"));
    if (!isPlainFileName(fileName) || !isPlainFileName(name)) {
        m_host->showMessage(this, packageTitle(kind),
                            QStringLiteral("The package cannot be installed."),
                            QStringLiteral("The resource list names it \"%1\" in the file \"%2\"; "
                                           "both must be plain file names.")
                                .arg(name, fileName),
                            QMessageBox::Warning);
        return;
    }
    // The name is the file's, not a piece of URL: a "#" or "?" in it must
    // not end the path.
    const QString url = m_fileRootUrl + listFolder(kind) + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    // The local name stays as listed while the address carries the encoded one: "a#1.zip" is
    // requested as "a%231.zip" and stored as "a#1.zip".
    const QString local = downloadFolder(m_host->sessionDir()) + fileName;

    RDownloader *dnl = RDownloader::instance(m_host->downloaderParent());
    // Each kind has its own pair of slots, because the signals themselves do not tell which kind
    // of package was fetched. A map download also carries the series name as user data, for the
    // priority list.
    if (kind == MapPackage) {
        connect(dnl, &RDownloader::downloadError, this, &DlgGeneralSettings::onDownloadMapResrcError);
        connect(dnl, &RDownloader::downloadFinished, this,
                &DlgGeneralSettings::onDownloadMapRsrcFinished);
    } else {
        connect(dnl, &RDownloader::downloadError, this, &DlgGeneralSettings::onDownloadBathyRsrcError);
        connect(dnl, &RDownloader::downloadFinished, this,
                &DlgGeneralSettings::onDownloadBathyRsrcFinished);
    }
    if (!dnl->download(url, local, DownloadTimeout,
                       kind == MapPackage ? QVariant(name) : QVariant(), true)) {
        // The refused request leaves another download running on the same downloader; without this
        // its signals would reach the package slots here.
        disconnectDownloader(dnl);
        m_host->showMessage(this, packageTitle(kind),
                            QStringLiteral("Another download is in progress. Try again later."),
                            QString(), QMessageBox::Information);
        return;
    }
    // From here until endPackageDownload() OK is disabled and the topic tree sends no signals.
    // Every path that ends the download, good or bad, must reach that method, or the dialog stays
    // locked.
    m_downloadPending = true;
    buttonOk->setEnabled(false);
    twTopics->blockSignals(true);
}

void DlgGeneralSettings::endPackageDownload()
{
    m_downloadPending = false;
    buttonOk->setEnabled(true);
    twTopics->blockSignals(false);
}

// Unpacks the fetched archive and brings the package set, the page and the locked controls up to
// date. A failure is only noted on the way and reported last, so that the cleaning up happens in
// either case.
void DlgGeneralSettings::completePackageDownload(PackageKind kind, const RStringPairList &done)
{
    // Nothing arrived, so there is nothing to unpack; the controls still have to be released.
    if (done.isEmpty()) {
        endPackageDownload();
        return;
    }
    const QString archive = done.first().second;
    const QString target = m_host->userFolder() + listFolder(kind);
    m_host->setBusyMessage(QStringLiteral("Unpacking."));
    // Cleared first, so that the text read after a failed unpacking belongs to this archive and
    // not to an earlier error.
    HUX::clearLastError();
    QString failure;
    if (!QDir().mkpath(target))
        failure = QStringLiteral("The folder %1 could not be created.").arg(target);
    else if (unpackArchive(archive, target, nullptr, 0, 1) != 0)
        failure = HUX::lastErrorText();
    // The archive is deleted after a failure as well; a new attempt downloads it again.
    QFile::remove(archive);
    // The rebuild has to come before refreshResourceList(), which takes the installed series names
    // from the set.
    if (kind == MapPackage && m_host->mapPackageSet())
        m_host->mapPackageSet()->rebuild();
    m_host->setBusyMessage(QString());
    refreshResourceList(kind);
    endPackageDownload();
    if (!failure.isEmpty())
        m_host->showMessage(this, packageTitle(kind),
                            QStringLiteral("The package could not be unpacked."), failure,
                            QMessageBox::Warning);
}

void DlgGeneralSettings::onDownloadMapRsrcFinished(RDownloader *dnl, RStringPairList done,
                                                   QVariant userData)
{
    disconnectDownloader(dnl);
    completePackageDownload(MapPackage, done);
    // A series that did not arrive is not offered for ordering.
    const QString name = userData.toString();
    // This works only after completePackageDownload() has rebuilt the set. The second test
    // prevents a duplicate when the series is already in the order. Appending does not set
    // m_priorityChanged, so an installation alone does not make OK store an order.
    if (isInstalled(MapPackage, name) && !m_seriesPriority.contains(name)) {
        m_seriesPriority.append(name);
        refreshPriorityList(-1);
    }
}

void DlgGeneralSettings::onDownloadBathyRsrcFinished(RDownloader *dnl, RStringPairList done,
                                                     QVariant userData)
{
    (void)userData;
    disconnectDownloader(dnl);
    completePackageDownload(BathymetryPackage, done);
}

// The controls are released before the message is shown, so the dialog is no longer locked while
// the user reads it.
void DlgGeneralSettings::failPackageDownload(PackageKind kind, const QString &errMsg)
{
    endPackageDownload();
    m_host->showMessage(this, packageTitle(kind),
                        QStringLiteral("Package download failed!\nPlease check your network "
                                       "connection and try again."),
                        errMsg, QMessageBox::Warning);
}

void DlgGeneralSettings::onDownloadMapResrcError(RDownloader *dnl, RStringPairList done,
                                                 QVariant userData, QString currUrl,
                                                 QString currFilePath, QString errMsg)
{
    (void)done;
    (void)userData;
    (void)currUrl;
    (void)currFilePath;
    disconnectDownloader(dnl);
    failPackageDownload(MapPackage, errMsg);
}

void DlgGeneralSettings::onDownloadBathyRsrcError(RDownloader *dnl, RStringPairList done,
                                                  QVariant userData, QString currUrl,
                                                  QString currFilePath, QString errMsg)
{
    (void)done;
    (void)userData;
    (void)currUrl;
    (void)currFilePath;
    disconnectDownloader(dnl);
    failPackageDownload(BathymetryPackage, errMsg);
}

void DlgGeneralSettings::processMapRsrcInstall()
{
    startPackageDownload(MapPackage);
}

void DlgGeneralSettings::processBathyRsrcInstall()
{
    startPackageDownload(BathymetryPackage);
}

// --- Removing ---------------------------------------------------------------

void DlgGeneralSettings::processMapRsrcUninstall()
{
    pbUninstall->setEnabled(false);
    RSettingsFile *resources = m_mapResources.get();
    RMapPackageSet *set = m_host->mapPackageSet();
    if (!resources || !set)
        return;
    const QString name = resources->stringValue(QStringLiteral("PackageName"));
    const QString title = QStringLiteral("Uninstalling map layer series");
    // The set answers an unknown name with the global package, and it also
    // holds the installation's packages: only a package of that very name
    // in the user's folder is removed.
    const QString userCoast = QDir::cleanPath(m_host->userFolder() + listFolder(MapPackage));
    const RMapPackage package = set->package(name);
    // An empty name must not get through: the folder built below would then be the whole "coast/"
    // folder. cleanPath() on both sides makes the comparison independent of a closing slash, so
    // "/u/coast/" and "/u/coast" count as the same folder.
    if (!isPlainFileName(name) || !set->contains(name) || package.name() != name
        || QDir::cleanPath(package.baseFolder()) != userCoast) {
        m_host->showMessage(this, title, QStringLiteral("The series \"%1\" cannot be uninstalled.").arg(name),
                            QStringLiteral("Only series installed in %1 can be removed here.")
                                .arg(QDir::toNativeSeparators(userCoast + QLatin1Char('/'))),
                            QMessageBox::Warning);
        return;
    }
    const QString folder = package.baseFolder() + name + QLatin1Char('/');
    m_host->setBusyMessage(QStringLiteral("Uninstalling %1.").arg(name));
    removeFolderRecursively(folder);
    // The set is rebuilt before the page is refreshed, otherwise the removed series would still be
    // ticked as installed.
    set->rebuild();
    m_host->setBusyMessage(QString());
    refreshMapRsrcList();
    // removeOne() returns false when the series was not in the order, and the list is then left
    // alone with its selection.
    if (m_seriesPriority.removeOne(name))
        refreshPriorityList(-1);
    // Success is judged by what is left on disk: if the folder still exists, the user is told
    // where it is.
    if (QFileInfo::exists(folder))
        m_host->showMessage(this, title, QStringLiteral("The series \"%1\" could not be removed completely.").arg(name),
                            QDir::toNativeSeparators(folder), QMessageBox::Warning);
}

void DlgGeneralSettings::processBathyrsrcUninstall()
{
    pbBRuninstall->setEnabled(false);
    RSettingsFile *resources = m_bathyResources.get();
    if (!resources)
        return;
    const QString name = resources->stringValue(QStringLiteral("PackageName"));
    const QString title = QStringLiteral("Uninstalling gridded bathymetry");
    if (!isPlainFileName(name)) {
        m_host->showMessage(this, title, QStringLiteral("The package cannot be uninstalled."),
                            QStringLiteral("The resource list names it \"%1\", which is not a plain "
                                           "file name.")
                                .arg(name),
                            QMessageBox::Warning);
        return;
    }
    // The common stem of the grid's two files. For a package "gridA" the loop removes
    // "bathymetry/gridA.nc" and "bathymetry/gridA.settings" in the user folder.
    const QString base = m_host->userFolder() + listFolder(BathymetryPackage) + name;
    QStringList failed;
    for (const QString &suffix : {QStringLiteral(".nc"), QStringLiteral(".settings")}) {
        QFile file(base + suffix);
        // A file that does not exist is no failure; only one that exists and cannot be deleted is
        // collected, so one message can name both.
        if (file.exists() && !file.remove())
            failed << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(base + suffix), file.errorString());
    }
    refreshBathyRsrcList();
    if (!failed.isEmpty())
        m_host->showMessage(this, title, QStringLiteral("The package could not be removed completely."),
                            failed.join(QLatin1Char('\n')), QMessageBox::Warning);
}

// --- Series priority --------------------------------------------------------

void DlgGeneralSettings::setUpSeriesPriority()
{
    m_seriesPriority.clear();
    if (const RMapPackageSet *set = m_host->mapPackageSet()) {
        // The stored order comes first, then installed series it does not mention. With the order
        // B, A and the series A, B, C the list becomes B, A, C.
        m_seriesPriority = set->seriesPriority();
        for (const QString &name : set->seriesNames())
            if (!m_seriesPriority.contains(name))
                m_seriesPriority.append(name);
    }
    // The global package is not offered for ordering.
    m_seriesPriority.removeOne(RMapPackageSet::globalPackageName());
    m_priorityChanged = false;
    refreshPriorityList(-1);
}

// Fills the widget from m_seriesPriority, so that a row number is also an index into that list;
// moveSelectedSeries() relies on this. A newPos outside the list, such as -1, leaves no row
// selected.
void DlgGeneralSettings::refreshPriorityList(int newPos)
{
    {
        const QSignalBlocker blocker(lwSeries);
        lwSeries->clear();
        lwSeries->addItems(m_seriesPriority);
        if (newPos >= 0 && newPos < lwSeries->count()) {
            lwSeries->setCurrentRow(newPos);
            lwSeries->scrollToItem(lwSeries->item(newPos));
        }
    }
    // Called directly because the signals were blocked during the refill; the buttons would
    // otherwise keep the state of the old selection.
    processSeriesPriority();
}

// With three series, row 0 allows only Down and Bottom, row 2 only Up and Top, and row 1 all four.
// Without a selection (-1) all are off.
void DlgGeneralSettings::processSeriesPriority()
{
    const int r = lwSeries->currentRow();
    const int n = lwSeries->count();
    pbTop->setEnabled(r >= 1);
    pbUp->setEnabled(r >= 1);
    pbDown->setEnabled(r >= 0 && r != n - 1);
    pbBottom->setEnabled(r >= 0 && r != n - 1);
}

void DlgGeneralSettings::moveSelectedSeries(int to)
{
    const int from = lwSeries->currentRow();
    // The callers pass their target unchecked: Up on the first row gives -1 and Down on the last
    // gives the list's size. Both end here without marking a change.
    if (from < 0 || from >= m_seriesPriority.size() || to < 0 || to >= m_seriesPriority.size())
        return;
    // Neighbours are swapped; a longer move shifts the series in between by one place. Moving D in
    // A, B, C, D to 0 gives D, A, B, C.
    if (std::abs(to - from) == 1)
        m_seriesPriority.swapItemsAt(from, to);
    else
        m_seriesPriority.move(from, to);
    m_priorityChanged = true;
    // The selection follows the moved series, so that repeated clicks carry the same one further.
    refreshPriorityList(to);
}

void DlgGeneralSettings::processTop()
{
    moveSelectedSeries(0);
}

void DlgGeneralSettings::processUp()
{
    moveSelectedSeries(lwSeries->currentRow() - 1);
}

void DlgGeneralSettings::processDown()
{
    moveSelectedSeries(lwSeries->currentRow() + 1);
}

void DlgGeneralSettings::processBottom()
{
    moveSelectedSeries(m_seriesPriority.size() - 1);
}

void DlgGeneralSettings::storeSeriesPriority()
{
    RMapPackageSet *set = m_host->mapPackageSet();
    // Nothing is written when no series was moved, or when the moves have led back to the order
    // the set already has.
    if (!m_priorityChanged || !set || m_seriesPriority == set->seriesPriority())
        return;
    RSettingsFile *settings = m_host->settings();
    settings->setGroup(QStringLiteral("Setup"));
    // Stored as one comma-separated value, for example "B,A,C".
    settings->setValue(QStringLiteral("MapSeriesPriority"), m_seriesPriority.join(QLatin1Char(',')));
    set->setSeriesPriority(m_seriesPriority);
    // Replaces whatever change code was set before, as the kind written last decides.
    m_changeCode = RedrawView;
    // The open map is given its resolution again together with the reordered set. Without a view,
    // a map window or a projector there is nothing to update, and the order is stored all the
    // same.
    if (RView *view = m_host->currentView())
        if (RMapWindow *map = view->mapWindow())
            if (RGeographicMap *projector = map->geographicMap())
                projector->setResolution(map->resolutionName(), set, true);
}
