// The package pages of General Settings against the test's own file
// server (python's http.server on 127.0.0.1 as the file root), with
// archives made by python's zipfile and a bathymetry grid made by ncgen:
// what the lists show, what installs put on disk (checked with unzip -l and
// cmp), what hostile names and entries cannot reach, failed downloads, the
// removals and the priority order.

#include "settingsfixture.h"

#include "loopbackserver.h"
#include "rdownloader.h"

#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidget>

namespace resourcepackages_test {

using namespace settingstest;

namespace {

// Each mark is one character and a blank, two characters in a QString. rowOf relies on that when
// it cuts the mark off with mid(2).
const QString Checked = QStringLiteral("\u2611 ");
const QString Empty = QStringLiteral("\u2610 ");

QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Finds a row by the name without its mark, so a test need not know whether the package is
// installed. The whole name has to match; -1 means it is not listed.
int rowOf(const QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().mid(2) == text)
            return i;
    return -1;
}

// The files an archive holds, as unzip -l lists them (folders left out).
QStringList unzipListing(const QString &archive)
{
    // With -Z1 unzip prints bare names, one per line, so no columns have to be parsed. If it
    // cannot be started, the list is empty.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    unzip.waitForFinished(20000);
    QStringList out;
    for (const QString &line : QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.endsWith(QLatin1Char('/')))
            out << line;
    // Sorted, because an archive keeps the order in which its entries were added, and the caller
    // compares with a list from the disk.
    out.sort();
    return out;
}

// cmp ends with 0 only for equal contents. A missing file gives another code and so counts as
// different, which spares the callers a separate check for existence.
bool sameBytes(const QString &a, const QString &b)
{
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

// Gives each test a file root with package lists and archives, a server on top of it, installed
// series in two places and, through openDialog, a settings dialog that has finished loading its
// lists. The installation's series and the user's series lie in different folders, since only the
// latter may be removed.
class PackagesTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the paths below are built from base and host.userDir, and the
        // packages go into these folders.
        SettingsTest::SetUp();
        if (!loopback::hasPython() || QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            GTEST_SKIP() << "python3 or unzip not installed";
        // Another test's run may still be ending in the process-wide queue.
        ASSERT_TRUE(loopback::waitFor([] { return !RDownloader::instance(nullptr)->isBusy(); }));
        // Both paths end with a slash, since file names are simply appended to them everywhere.
        server = base + QStringLiteral("server/");
        staging = base + QStringLiteral("staging/");
        makePackages();
        // Started after the files are written; its root is the server folder, so coast/ and
        // bathymetry/ in a request are the folders of the same name here.
        ASSERT_TRUE(http.start(server));
    }

    // A failed ASSERT leaves only this function, but gtest does not run the test body after a
    // fatal failure during SetUp.
    void makePackages()
    {
        // These four series belong to the installation. UserSeries below goes into the user's
        // folder and is the only one a test may uninstall.
        for (const char *name : {"A", "B", "C", "Terrafine"})
            makeMapPackage(installCoast, QLatin1String(name));
        makeMapPackage(host.userDir + QStringLiteral("coast/"), QStringLiteral("UserSeries"));
        writeFile(host.userDir + QStringLiteral("coast/UserSeries/World.cdt"), "layer");

        // Each group stands for one case. A and Hidden differ only in being installed or not. For
        // Missing no archive is made, so its download answers 404. Hostile names a file above its
        // folder, and Marked comes last in the file to show that the dialog sorts the names.
        writeFile(server + QStringLiteral("coast/map_resources.txt"),
                  "[A]\nPackageName = A\nAvailability = 0\nPackageFileName = A.zip\n\n"
                  "[Hidden]\nPackageName = Hidden\nAvailability = 0\nPackageFileName = Hidden.zip\n\n"
                  "[Hostile]\nPackageName = Hostile\nPackageFileName = ../outside.zip\n\n"
                  "[Missing]\nPackageName = Missing\nPackageFileName = Missing.zip\n\n"
                  "[NewSeries]\nPackageName = NewSeries\nPackageInfo = A <b>new</b> series\n"
                  "PackageFileName = NewSeries.zip\n\n"
                  "[Sneaky]\nPackageName = Sneaky\nPackageFileName = Sneaky.zip\n\n"
                  "[UserSeries]\nPackageName = UserSeries\nPackageFileName = UserSeries.zip\n\n"
                  "[Marked]\nPackageName = Marked\nPackageFileName = Marked #1?.zip\n");
        // The group "Arctic grid" holds a package named Arctic, so a lookup by group name alone
        // would fail. Dots has a harmless file name, but its package name is the parent folder.
        writeFile(server + QStringLiteral("bathymetry/bathymetry_resources.txt"),
                  "[Arctic grid]\nPackageName = Arctic\nPackageInfo = Arctic Ocean\n"
                  "PackageFileName = Arctic.zip\n\n"
                  "[Broken]\nPackageName = Broken\nPackageFileName = Broken.zip\n\n"
                  "[Dots]\nPackageName = ..\nPackageFileName = Dots.zip\n");
        // The content begins with the signature of a zip entry and goes on as plain text. The
        // download succeeds, and the trouble shows only on unpacking.
        writeFile(server + QStringLiteral("bathymetry/Broken.zip"), "PK\x03\x04 this is no archive");
        // An outside file of the server, which a "../outside.zip" would fetch.
        writeFile(server + QStringLiteral("outside.zip"), "not for us");

        // Reads the settings that makeMapPackage wrote for UserSeries, so it must follow that
        // call. NewSeries, Marked and Sneaky reuse them as valid package settings.
        const QByteArray settingsText =
            readFile(host.userDir + QStringLiteral("coast/UserSeries/UserSeries.settings"));
        // The 3000 equal bytes and the file in a subfolder check that larger entries and nested
        // folders arrive unchanged.
        ASSERT_TRUE(loopback::pythonZip(
            server + QStringLiteral("coast/NewSeries.zip"),
            {{QStringLiteral("NewSeries/NewSeries.settings"), settingsText},
             {QStringLiteral("NewSeries/World.cdt"), QByteArray(3000, 'w')},
             {QStringLiteral("NewSeries/bathymetry/b_200.cdt"), QByteArray("deep")}}));
        // A file name that holds the characters a URL gives a meaning of its own.
        ASSERT_TRUE(loopback::pythonZip(server + QStringLiteral("coast/Marked #1?.zip"),
                                        {{QStringLiteral("Marked/Marked.settings"), settingsText},
                                         {QStringLiteral("Marked/World.cdt"), QByteArray("marked")}}));
        hostileTarget = base + QStringLiteral("evil.txt");
        absoluteTarget = base + QStringLiteral("absolute.txt");
        // Two entries try to leave the target folder, one by climbing and one by an absolute path;
        // the third is ordinary and must still be installed. Where the climbing entry would end
        // depends on the folder it is unpacked into, so the test searches the whole of base for
        // it.
        ASSERT_TRUE(loopback::pythonZip(
            server + QStringLiteral("coast/Sneaky.zip"),
            {{QStringLiteral("../../../evil.txt"), QByteArray("up")},
             {absoluteTarget, QByteArray("abs")},
             {QStringLiteral("Sneaky/Sneaky.settings"), settingsText}}));

        // The grid as ncgen makes it from a small CDL text.
        writeFile(staging + QStringLiteral("Arctic.cdl"),
                  "netcdf Arctic {\ndimensions:\n lon = 3 ;\n lat = 2 ;\nvariables:\n float lon(lon) ;\n"
                  " float lat(lat) ;\n short z(lat, lon) ;\ndata:\n lon = 0, 1, 2 ;\n lat = 80, 81 ;\n"
                  " z = -1000, -2000, -3000, -10, -20, -30 ;\n}\n");
        // ncgen turns the text into a real netCDF file with two rows of three depths. If it cannot
        // be started, execute returns a value other than 0 and the set-up fails.
        ASSERT_EQ(QProcess::execute(QStringLiteral("ncgen"),
                                    {QStringLiteral("-o"), staging + QStringLiteral("Arctic.nc"),
                                     staging + QStringLiteral("Arctic.cdl")}),
                  0);
        writeFile(staging + QStringLiteral("Arctic.settings"), "[Grid]\nName = Arctic\n");
        // Grid and settings lie at the top of the archive, without a folder of their own, unlike
        // the map series, where every entry starts with the series name.
        ASSERT_TRUE(loopback::pythonZip(
            server + QStringLiteral("bathymetry/Arctic.zip"),
            {{QStringLiteral("Arctic.nc"), readFile(staging + QStringLiteral("Arctic.nc"))},
             {QStringLiteral("Arctic.settings"), readFile(staging + QStringLiteral("Arctic.settings"))}}));
    }

    // The stored text size equals the application's: OK reports no change
    // of it.
    static QByteArray fontStart()
    {
        return "[Font]\ntxtFontPtSize = " + QByteArray::number(QApplication::font().pointSize()) + "\n\n";
    }

    // The server's address reaches the dialog only through the settings text, so the services must
    // be opened with it before the dialog is made.
    void openWithServer(const QString &rootUrl)
    {
        openServices(fontStart() + "[Website]\nFileRootURL = " + rootUrl.toUtf8() + "\n");
        openDialog();
    }

    void openDialog()
    {
        // The new dialog is built before the assignment destroys the old one. A test that opens a
        // second dialog calls reset() first, so the two never overlap.
        dialog = std::make_unique<DlgGeneralSettings>(&mainWindow, &host);
        dialog->show();
        // The lists arrive over the network after the dialog is shown. Without this wait the tests
        // would look for packages in lists that are still empty.
        ASSERT_TRUE(loopback::waitFor([this] { return dialog->listsLoaded(); }));
    }

    // Takes the name without its mark. Making the row current is what a user's click does too: the
    // buttons and the package info follow it.
    void select(QListWidget *list, const QString &text)
    {
        const int row = rowOf(list, text);
        ASSERT_GE(row, 0) << text.toStdString();
        list->setCurrentRow(row);
    }

    // OK is disabled while an install is running, and the downloader has its own queue; only both
    // together mean that nothing is left to do. False means the wait ran out of time.
    bool waitForIdle()
    {
        return loopback::waitFor([this] {
            return dialog->form().buttonOk->isEnabled() && !RDownloader::instance(nullptr)->isBusy();
        });
    }

    QString userCoast() const { return host.userDir + QStringLiteral("coast/"); }
    QString userBathymetry() const { return host.userDir + QStringLiteral("bathymetry/"); }

    loopback::HttpServer http;
    // The two targets are the places outside the package folders that entries of Sneaky.zip aim
    // at; no test may find a file there.
    QString server, staging, hostileTarget, absoluteTarget;
    // Declared after http and therefore destroyed before it, so the server outlives the dialog
    // that fetches from it.
    std::unique_ptr<DlgGeneralSettings> dialog;
};

// The page shows what the server's list names, marked by what is installed. B, C and Terrafine are
// installed but not on that list, so they do not appear, and neither does Hidden, which has
// Availability 0 and is not installed.
TEST_F(PackagesTest, ListsAreFetchedOnceAndShowInstalledAndAvailablePackages)
{
    openWithServer(http.rootUrl());
    const Ui::DlgGeneralSettings &ui = dialog->form();
    // Availability 0: listed (checked) only when installed; no key: available.
    EXPECT_EQ(entries(ui.lwSeriesNames),
              QStringList({Checked + "A", Empty + "Hostile", Empty + "Marked", Empty + "Missing", Empty + "NewSeries",
                           Empty + "Sneaky", Checked + "UserSeries"}));
    // This list keeps the order of the file; sorted, the two dots would come first.
    EXPECT_EQ(entries(ui.lwBR), QStringList({Empty + "Arctic", Empty + "Broken", Empty + ".."}));
    // The fetched list is only read; no copy of it stays in the run folder.
    EXPECT_FALSE(QFileInfo::exists(host.runDir + QStringLiteral("map_resources.txt")));

    // Installed: Install off, Uninstall on, the info shown.
    select(ui.lwSeriesNames, QStringLiteral("A"));
    EXPECT_FALSE(ui.pbInstall->isEnabled());
    EXPECT_TRUE(ui.pbUninstall->isEnabled());
    select(ui.lwSeriesNames, QStringLiteral("NewSeries"));
    EXPECT_TRUE(ui.pbInstall->isEnabled());
    EXPECT_FALSE(ui.pbUninstall->isEnabled());
    EXPECT_EQ(ui.tlPkgInfo->text(), QStringLiteral("A <b>new</b> series"));
    // The bathymetry entry finds its group although the group is named
    // otherwise.
    select(ui.lwBR, QStringLiteral("Arctic"));
    EXPECT_EQ(ui.tlBRPkgInfo->text(), QStringLiteral("Arctic Ocean"));

    // Another page fetches nothing: a list grown on the server meanwhile
    // does not show.
    writeFile(server + QStringLiteral("coast/map_resources.txt"),
              readFile(server + QStringLiteral("coast/map_resources.txt"))
                  + "\n[Zed]\nPackageName = Zed\nPackageFileName = Zed.zip\n");
    // Leaves the page and comes back, which is when a dialog that loads on every visit would fetch
    // the grown list.
    ui.twTopics->setCurrentItem(dialog->topicItem(QStringLiteral("DIVA"), QStringLiteral("Threads")));
    ui.twTopics->setCurrentItem(dialog->topicItem(QStringLiteral("Map"), QStringLiteral("Resources")));
    // Gives a fetch that starts late the time to finish. Without the pause, the missing Zed might
    // only mean that the answer had not arrived yet.
    QTest::qWait(500);
    EXPECT_FALSE(RDownloader::instance(nullptr)->isBusy());
    EXPECT_EQ(rowOf(ui.lwSeriesNames, QStringLiteral("Zed")), -1);
}

// Follows one install from the click to the stored settings: the files on disk, the package
// registry, the mark in the list and the place in the priority order all have to agree.
TEST_F(PackagesTest, AnInstalledMapSeriesMatchesItsArchiveAndJoinsThePriorityList)
{
    openWithServer(http.rootUrl());
    const Ui::DlgGeneralSettings &ui = dialog->form();
    select(ui.lwSeriesNames, QStringLiteral("NewSeries"));
    ui.pbInstall->click();
    // The button is already off when click() returns, so OK cannot close the dialog while the
    // download runs. waitForIdle depends on this too.
    EXPECT_FALSE(ui.buttonOk->isEnabled());
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.value(0).details.toStdString();

    // unzip -l names exactly the files below coast/NewSeries, and cmp finds
    // each the same as the archive's (unpacked by unzip for reference).
    const QString archive = server + QStringLiteral("coast/NewSeries.zip");
    const QStringList listed = unzipListing(archive);
    QStringList onDisk;
    // The digest is keyed by paths below the series folder and marks folders with "dir". The
    // folders are dropped and the series name is put in front, which gives the form that
    // unzipListing returns.
    const auto installed = treeDigest(userCoast() + QStringLiteral("NewSeries"));
    for (auto it = installed.cbegin(); it != installed.cend(); ++it)
        if (it.value() != "dir")
            onDisk << QStringLiteral("NewSeries/") + it.key();
    onDisk.sort();
    EXPECT_EQ(onDisk, listed);
    // A second copy, unpacked by unzip, serves as reference, so the dialog's own unpacking is not
    // checked against itself.
    ASSERT_EQ(QProcess::execute(QStringLiteral("unzip"),
                                {QStringLiteral("-q"), archive, QStringLiteral("-d"), staging + QStringLiteral("ref")}),
              0);
    for (const QString &file : listed)
        EXPECT_TRUE(sameBytes(userCoast() + file, staging + QStringLiteral("ref/") + file)) << file.toStdString();
    // The archive does not stay behind.
    EXPECT_FALSE(QFileInfo::exists(userCoast() + QStringLiteral("NewSeries.zip")));
    // The temporary download folder must be empty as well, or every install would leave an archive
    // there.
    EXPECT_TRUE(QDir(host.runDir + QStringLiteral("package_download")).isEmpty());

    EXPECT_TRUE(packages->contains(QStringLiteral("NewSeries")));
    EXPECT_EQ(entries(ui.lwSeriesNames).at(rowOf(ui.lwSeriesNames, QStringLiteral("NewSeries"))),
              Checked + QStringLiteral("NewSeries"));
    // A new series goes to the end of the order, so installing one does not push aside a series
    // the user has placed higher.
    EXPECT_EQ(dialog->seriesPriority().last(), QStringLiteral("NewSeries"));
    // The topic tree must emit its signals again after the install; left blocked, it would no
    // longer switch pages.
    EXPECT_TRUE(ui.twTopics->signalsBlocked() == false);

    // An installed series that was not moved writes no priority at OK.
    dialog->accept();
    EXPECT_FALSE(readFile(settingsPath).contains("MapSeriesPriority"));
}

// The package's file name reaches the server as a name: "#" and "?" are
// encoded instead of cutting the path short.
TEST_F(PackagesTest, AFileNameWithUrlCharactersIsFetchedWhole)
{
    openWithServer(http.rootUrl());
    const Ui::DlgGeneralSettings &ui = dialog->form();
    select(ui.lwSeriesNames, QStringLiteral("Marked"));
    ui.pbInstall->click();
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.messages.isEmpty()) << host.messages.value(0).details.toStdString();
    // This text is in no other archive, so it also proves that the right file was fetched.
    EXPECT_EQ(readFile(userCoast() + QStringLiteral("Marked/World.cdt")), QByteArray("marked"));
}

// Installs and removes the same grid in one run. A grid package has no folder: it is two files
// sharing the package name, and both have to go again.
TEST_F(PackagesTest, AnInstalledBathymetryGridMatchesItsArchive)
{
    openWithServer(http.rootUrl());
    const Ui::DlgGeneralSettings &ui = dialog->form();
    select(ui.lwBR, QStringLiteral("Arctic"));
    ASSERT_TRUE(ui.pbBRinstall->isEnabled());
    ui.pbBRinstall->click();
    ASSERT_TRUE(waitForIdle());
    EXPECT_TRUE(host.messages.isEmpty());
    // Compared with the files in staging, which went into the archive, so any loss in packing,
    // transfer or unpacking would show.
    EXPECT_TRUE(sameBytes(userBathymetry() + QStringLiteral("Arctic.nc"), staging + QStringLiteral("Arctic.nc")));
    EXPECT_TRUE(sameBytes(userBathymetry() + QStringLiteral("Arctic.settings"),
                          staging + QStringLiteral("Arctic.settings")));
    EXPECT_EQ(entries(ui.lwBR).first(), Checked + QStringLiteral("Arctic"));

    // And away again: both files.
    select(ui.lwBR, QStringLiteral("Arctic"));
    // Removal works on local files only and is finished when click() returns, so no wait is
    // needed.
    ui.pbBRuninstall->click();
    EXPECT_FALSE(QFileInfo::exists(userBathymetry() + QStringLiteral("Arctic.nc")));
    EXPECT_FALSE(QFileInfo::exists(userBathymetry() + QStringLiteral("Arctic.settings")));
    // The entry stays in the list with an empty box, since the server still offers the package and
    // it can be installed again.
    EXPECT_EQ(entries(ui.lwBR).first(), Empty + QStringLiteral("Arctic"));
}

// A removal that fails is reported with the path and the reason; what
// could go, goes. (The tests run as root, so a settings file that is a
// non-empty folder stands for a file that cannot be removed.)
TEST_F(PackagesTest, AFailedRemovalIsReportedWithThePathAndTheReason)
{
    const QString grid = userBathymetry() + QStringLiteral("Arctic.nc");
    const QString stuck = userBathymetry() + QStringLiteral("Arctic.settings");
    // The grid has to be there before the dialog opens, because that is when the list decides what
    // counts as installed. Its content is just the start of a netCDF file.
    writeFile(grid, "CDF\x01");
    // Makes a folder where the settings file is expected, and the file inside keeps it from being
    // removed as an empty one.
    QDir().mkpath(stuck);
    writeFile(stuck + QStringLiteral("/keep.txt"), "kept\n");
    openWithServer(http.rootUrl());
    const Ui::DlgGeneralSettings &ui = dialog->form();
    select(ui.lwBR, QStringLiteral("Arctic"));
    ASSERT_TRUE(ui.pbBRuninstall->isEnabled());
    ui.pbBRuninstall->click();
    // One message for the whole removal, present as soon as click() returns.
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].icon, int(QMessageBox::Warning));
    EXPECT_EQ(host.messages[0].title, QStringLiteral("Uninstalling gridded bathymetry"));
    EXPECT_EQ(host.messages[0].text, QStringLiteral("The package could not be removed completely."));
    const QString details = host.messages[0].details;
    // Paths are shown with the separators of the platform, so the expected text has to be
    // converted in the same way.
    const QString prefix = QDir::toNativeSeparators(stuck) + QStringLiteral(": ");
    EXPECT_TRUE(details.startsWith(prefix)) << details.toStdString();
    EXPECT_FALSE(details.mid(prefix.size()).trimmed().isEmpty()) << "the reason follows the path";
    // The grid itself was removed, so naming it here would send the user after a file that is
    // gone.
    EXPECT_FALSE(details.contains(QStringLiteral("Arctic.nc")));
    EXPECT_FALSE(QFileInfo::exists(grid));
    EXPECT_TRUE(QFileInfo::exists(stuck + QStringLiteral("/keep.txt")));
}

// Names with a folder part fetch nothing; archive entries that climb out
// or are absolute are not written. Nothing changes outside the user's
// folders, and the server's outside file is never requested.
TEST_F(PackagesTest, HostileNamesAndEntriesTouchNothingOutside)
{
    openWithServer(http.rootUrl());
    const Ui::DlgGeneralSettings &ui = dialog->form();
    // Taken before the first install. The same digest at the end shows that nothing in the
    // installation folder was added, changed or removed.
    const auto outsideBefore = treeDigest(base + QStringLiteral("install"));

    select(ui.lwSeriesNames, QStringLiteral("Hostile"));
    ui.pbInstall->click();
    // Checked right after the click, without waiting: the name is refused before a download is
    // queued, and OK therefore stays enabled further down.
    EXPECT_FALSE(RDownloader::instance(nullptr)->isBusy());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].title, QStringLiteral("Installing map layer series"));
    EXPECT_TRUE(host.messages[0].details.contains(QLatin1String("../outside.zip")));
    EXPECT_TRUE(ui.buttonOk->isEnabled());

    select(ui.lwSeriesNames, QStringLiteral("Sneaky"));
    ui.pbInstall->click();
    ASSERT_TRUE(waitForIdle());
    EXPECT_FALSE(QFileInfo::exists(hostileTarget));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("user/evil.txt")));
    EXPECT_FALSE(QFileInfo::exists(absoluteTarget));
    // The good entry of the same archive is installed. Refusing the two others does not give up
    // the whole package, and this also proves that the unpacking really ran.
    EXPECT_TRUE(QFileInfo::exists(userCoast() + QStringLiteral("Sneaky/Sneaky.settings")));
    EXPECT_EQ(treeDigest(base + QStringLiteral("install")), outsideBefore);
    // The checks above name the likely places; this walk finds the two files in any other folder
    // below base too.
    QDirIterator all(base, QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        EXPECT_FALSE(path.endsWith(QLatin1String("evil.txt")) || path.endsWith(QLatin1String("absolute.txt")))
            << path.toStdString();
    }
}

// A package that is not on the server (404) and a connection dropped in
// the middle of a package both warn with the downloader's text and leave
// coast/ and bathymetry/ as they were.
TEST_F(PackagesTest, AFailedDownloadWarnsAndLeavesTheUserFoldersByteIdentical)
{
    // 404 from the file server.
    openWithServer(http.rootUrl());
    // Taken once the dialog is open, so anything that opening it may create does not count as a
    // change.
    const auto coastBefore = treeDigest(userCoast());
    const auto bathyBefore = treeDigest(userBathymetry());
    select(dialog->form().lwSeriesNames, QStringLiteral("Missing"));
    dialog->form().pbInstall->click();
    ASSERT_TRUE(waitForIdle());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].icon, int(QMessageBox::Warning));
    EXPECT_EQ(host.messages[0].text,
              QStringLiteral("Package download failed!\nPlease check your network connection and try again."));
    // Compared without regard to case, since the wording of the reason comes from the server:
    // python's answers "File not found".
    EXPECT_TRUE(host.messages[0].details.contains(QLatin1String("Not Found"), Qt::CaseInsensitive))
        << host.messages[0].details.toStdString();
    // The failure does not switch Install on again by itself.
    EXPECT_FALSE(dialog->form().pbInstall->isEnabled());
    EXPECT_EQ(treeDigest(userCoast()), coastBefore);
    EXPECT_EQ(treeDigest(userBathymetry()), bathyBefore);
    // Ends the first dialog before the services are opened anew with another address.
    dialog.reset();

    // A server of the test's own that serves the lists whole and cuts the
    // grid package short.
    QTcpServer cutting;
    // Port 0 lets the system pick a free port; the settings below get it from serverPort().
    ASSERT_TRUE(cutting.listen(QHostAddress::LocalHost, 0));
    const QByteArray bathyList = readFile(server + QStringLiteral("bathymetry/bathymetry_resources.txt"));
    const QByteArray mapList = readFile(server + QStringLiteral("coast/map_resources.txt"));
    // The lambda refers to local variables, and the connection has the server as its context, so
    // it ends together with the server and cannot outlive them.
    QObject::connect(&cutting, &QTcpServer::newConnection, &cutting, [&] {
        QTcpSocket *s = cutting.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [s, bathyList, mapList] {
            const QByteArray request = s->readAll();
            // Only the two lists have a body. Every other request, which means the package itself,
            // falls through to the empty one and gets the answer that is cut short.
            const QByteArray body = request.contains("bathymetry_resources") ? bathyList
                                    : request.contains("map_resources")     ? mapList
                                                                            : QByteArray();
            if (body.isEmpty()) {
                // Promises 100000 bytes and sends 17. The status is 200, so only the missing bytes
                // tell the client that the download failed.
                s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nPK\x03\x04 only a start");
                s->flush();
                // Closes once the written bytes are out, so the client receives the beginning and
                // then loses the connection.
                s->disconnectFromHost();
                return;
            }
            // Here the length is the true one, so the lists load and openDialog gets past its
            // wait.
            s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\nConnection: close\r\n\r\n" + body);
            s->flush();
            s->disconnectFromHost();
        });
    });
    // The warning from the first half must go, or the count of one below would not hold.
    host.messages.clear();
    openWithServer(QStringLiteral("http://127.0.0.1:%1/").arg(cutting.serverPort()));
    select(dialog->form().lwBR, QStringLiteral("Arctic"));
    dialog->form().pbBRinstall->click();
    ASSERT_TRUE(waitForIdle());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].title, QStringLiteral("Installing gridded bathymetry"));
    // Only some text is required, because the reason for a lost connection comes from the network
    // layer and is not fixed here.
    EXPECT_FALSE(host.messages[0].details.isEmpty());
    EXPECT_EQ(treeDigest(userCoast()), coastBefore);
    EXPECT_EQ(treeDigest(userBathymetry()), bathyBefore);
}

// An archive that arrives whole but cannot be unpacked is reported with
// the unpacker's reason, and the downloaded file does not stay behind.
TEST_F(PackagesTest, AnArchiveThatCannotBeUnpackedIsReportedWithTheReason)
{
    openWithServer(http.rootUrl());
    const auto bathyBefore = treeDigest(userBathymetry());
    select(dialog->form().lwBR, QStringLiteral("Broken"));
    dialog->form().pbBRinstall->click();
    ASSERT_TRUE(waitForIdle());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].title, QStringLiteral("Installing gridded bathymetry"));
    EXPECT_EQ(host.messages[0].text, QStringLiteral("The package could not be unpacked."));
    EXPECT_FALSE(host.messages[0].details.isEmpty());
    EXPECT_EQ(treeDigest(userBathymetry()), bathyBefore);
    // The download itself succeeded, so there was a file to remove after the failed unpacking.
    EXPECT_TRUE(QDir(host.runDir + QStringLiteral("package_download")).isEmpty());
    // Broken is the second entry of the list file. Its box must stay empty, since nothing was
    // installed.
    EXPECT_EQ(entries(dialog->form().lwBR).at(1), Empty + QStringLiteral("Broken"));
}

TEST_F(PackagesTest, APackageNameWithAFolderPartFetchesNothing)
{
    openWithServer(http.rootUrl());
    // Covers the whole test folder, the run folder and the server included, so even a temporary
    // file of a started download would be noticed.
    const auto before = treeDigest(base);
    select(dialog->form().lwBR, QStringLiteral(".."));
    ASSERT_TRUE(dialog->form().pbBRinstall->isEnabled());
    dialog->form().pbBRinstall->click();
    // The package name would be the target's name on disk, so it is refused before any request,
    // although the file name Dots.zip has nothing wrong with it.
    EXPECT_FALSE(RDownloader::instance(nullptr)->isBusy());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].title, QStringLiteral("Installing gridded bathymetry"));
    EXPECT_EQ(treeDigest(base), before);
}

TEST_F(PackagesTest, UninstallRemovesOnlyUserSeriesAndTheirPriorityEntry)
{
    openServices(fontStart() + "[Website]\nFileRootURL = " + http.rootUrl().toUtf8() + "\n");
    // The services and the dialog are opened separately here, because the dialog reads the order
    // when it is built. Only two series are given; B and C, which are installed but not named,
    // follow after them.
    packages->setSeriesPriority({QStringLiteral("UserSeries"), QStringLiteral("A")});
    openDialog();
    const Ui::DlgGeneralSettings &ui = dialog->form();
    EXPECT_EQ(dialog->seriesPriority(),
              QStringList({QStringLiteral("UserSeries"), QStringLiteral("A"), QStringLiteral("B"),
                           QStringLiteral("C")}));

    // A is the installation's: listed as installed, but never removed here.
    select(ui.lwSeriesNames, QStringLiteral("A"));
    // The button is enabled for A, since A is installed; the refusal comes from the removal
    // itself, as a warning, with the files left in place.
    ui.pbUninstall->click();
    EXPECT_TRUE(QFileInfo::exists(installCoast + QStringLiteral("A/A.settings")));
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages[0].icon, int(QMessageBox::Warning));

    select(ui.lwSeriesNames, QStringLiteral("UserSeries"));
    ui.pbUninstall->click();
    EXPECT_FALSE(QFileInfo::exists(userCoast() + QStringLiteral("UserSeries")));
    EXPECT_FALSE(packages->contains(QStringLiteral("UserSeries")));
    // The server still offers the series, so the entry stays and only its mark changes, whereas
    // the priority list loses it.
    EXPECT_EQ(entries(ui.lwSeriesNames).last(), Empty + QStringLiteral("UserSeries"));
    EXPECT_EQ(dialog->seriesPriority(),
              QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_TRUE(host.busyTexts.contains(QStringLiteral("Uninstalling UserSeries.")));
    // The global series and the other installed ones stay.
    for (const char *name : {"A", "B", "C", "Terrafine"})
        EXPECT_TRUE(packages->contains(QLatin1String(name))) << name;
}

// The priority page: the button rule, the moves, "Terrafine" never listed,
// and only a real change is stored at OK.
TEST_F(PackagesTest, PriorityMovesFollowTheButtonRuleAndOnlyAChangedOrderIsStored)
{
    openServices(fontStart());
    // Stores an order that consists only of the series that is never listed. It must not appear,
    // and the other four follow by name.
    packages->setSeriesPriority({QStringLiteral("Terrafine")});
    host.runDir.clear();
    // The priority page is filled from the installed packages when the dialog is built. It needs
    // no server list, so no address is set and the test does not wait for one.
    DlgGeneralSettings d(&mainWindow, &host);
    const Ui::DlgGeneralSettings &ui = d.form();
    EXPECT_EQ(entries(ui.lwSeries), QStringList({"A", "B", "C", "UserSeries"}));

    // Row 1 is B. Up swaps it with A, and the current row moves along to 0, so the next click
    // would act on B again. At the top, Top and Up have nothing left to do and are off.
    ui.lwSeries->setCurrentRow(1);
    ui.pbUp->click();
    EXPECT_EQ(entries(ui.lwSeries), QStringList({"B", "A", "C", "UserSeries"}));
    EXPECT_EQ(ui.lwSeries->currentRow(), 0);
    EXPECT_FALSE(ui.pbTop->isEnabled());
    EXPECT_FALSE(ui.pbUp->isEnabled());
    // Row 1 is now A. Bottom takes it past C and UserSeries to the end, where Down and Bottom are
    // off in turn.
    ui.lwSeries->setCurrentRow(1);
    ui.pbBottom->click();
    EXPECT_EQ(entries(ui.lwSeries), QStringList({"B", "C", "UserSeries", "A"}));
    EXPECT_FALSE(ui.pbDown->isEnabled());
    EXPECT_FALSE(ui.pbBottom->isEnabled());
    // Works on A without a new selection, because the current row followed it to the end. The
    // start order is back, so the one move after this makes the whole difference that is stored.
    ui.pbTop->click();
    EXPECT_EQ(entries(ui.lwSeries), QStringList({"A", "B", "C", "UserSeries"}));
    ui.lwSeries->setCurrentRow(2);
    ui.pbDown->click();
    EXPECT_EQ(entries(ui.lwSeries), QStringList({"A", "B", "UserSeries", "C"}));

    // Set before execForChanges, which does not return until the dialog is closed; the timer fires
    // in its event loop.
    QTimer::singleShot(0, &d, [&d] { d.accept(); });
    // The order decides which series a map is drawn from, so a new one asks the caller to redraw
    // the view.
    EXPECT_EQ(d.execForChanges(), DlgGeneralSettings::RedrawView);
    settings->setGroup(QStringLiteral("Setup"));
    EXPECT_EQ(settings->stringValue(QStringLiteral("MapSeriesPriority")), QStringLiteral("A,B,UserSeries,C"));
    // Read once more from the file by python, independently of the settings class that wrote it.
    EXPECT_TRUE(pythonReadBack().contains(QStringLiteral("Setup|MapSeriesPriority=A,B,UserSeries,C")));
    EXPECT_EQ(packages->seriesPriority(), QStringList({"A", "B", "UserSeries", "C"}));
}

TEST_F(PackagesTest, APriorityMovedAndMovedBackStoresNothing)
{
    openServices(fontStart());
    // The stored order is complete and the same as the one shown, so there is no difference from
    // the start that OK could report.
    packages->setSeriesPriority({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                 QStringLiteral("UserSeries")});
    host.runDir.clear();
    DlgGeneralSettings d(&mainWindow, &host);
    d.form().lwSeries->setCurrentRow(0);
    // Down takes A to row 1 and the selection goes with it, so Up brings the same series back.
    // What counts at OK is the final order, not the number of moves.
    d.form().pbDown->click();
    d.form().pbUp->click();
    QTimer::singleShot(0, &d, [&d] { d.accept(); });
    // Holds only because fontStart() stores the application's own text size; another size would be
    // a change by itself.
    EXPECT_EQ(d.execForChanges(), DlgGeneralSettings::NoChange);
    EXPECT_FALSE(readFile(settingsPath).contains("MapSeriesPriority"));
}

} // namespace

} // namespace resourcepackages_test
