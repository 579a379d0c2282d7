#ifndef DLGGENERALSETTINGS_H
#define DLGGENERALSETTINGS_H

#include "rdialog.h"
#include "rstringpairlist.h"
#include "ui_dlggeneralsettings.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QLineEdit;
class QTreeWidgetItem;
class RDivaManager;
class RDownloader;
class RGeneralSettingsHost;
class RSettingsFile;
class RTextFont;

// The program-wide preferences: canvas size, graphics and text fonts,
// highlight colours, axis-range synchronisation of the open collection,
// import options, program locations, sidebar folders, the user folder, web
// addresses and the DIVA defaults, each on a page chosen in the topic tree.
// OK writes them to the main settings file and the live objects; Cancel
// writes nothing.
//
// Three pages manage the map and bathymetry packages of the file server
// (dlggeneralsettingspackages.cpp): the two resource lists are fetched when
// the dialog opens, packages are installed and removed at once (Cancel does
// not undo that), and only the order of the map series waits for OK.
class DlgGeneralSettings : public RDialog, private Ui::DlgGeneralSettings
{
    Q_OBJECT

public:
    // What accept() changed, the kind written last deciding.
    enum ChangeCode { NoChange = 0, RedrawView = 1, NewCanvasSize = 2, NewTextFontSize = 3 };

    DlgGeneralSettings(QWidget *parent, RGeneralSettingsHost *host);
    ~DlgGeneralSettings() override;

    // Runs the dialog; the change code, 0 when cancelled.
    int execForChanges();

    const Ui::DlgGeneralSettings &form() const { return *this; }
    QTreeWidgetItem *topicItem(const QString &topText, const QString &childText) const;
    QStringList seriesPriority() const { return m_seriesPriority; }
    bool listsLoaded() const { return m_listsLoaded; }

    void browseForApplication(QLineEdit *field);
    void browseForDirectory(QLineEdit *field);
    void refreshMapRsrcList();
    void refreshBathyRsrcList();

public slots:
    void accept() override;
    void dfltFont();
    void griddedResourceChanged(int index);
    void newPage(QTreeWidgetItem *item);
    void onDownloadBathyRsrcError(RDownloader *dnl, RStringPairList done, QVariant userData,
                                  QString currUrl, QString currFilePath, QString errMsg);
    void onDownloadBathyRsrcFinished(RDownloader *dnl, RStringPairList done, QVariant userData);
    void onDownloadMapResrcError(RDownloader *dnl, RStringPairList done, QVariant userData,
                                 QString currUrl, QString currFilePath, QString errMsg);
    void onDownloadMapRsrcFinished(RDownloader *dnl, RStringPairList done, QVariant userData);
    void onDownloadRsrcListsError(RDownloader *dnl, RStringPairList done, QVariant userData,
                                  QString currUrl, QString currFilePath, QString errMsg);
    void onDownloadResrcListsFinished(RDownloader *dnl, RStringPairList done, QVariant userData);
    void pageChanged(int pgeID);
    void processBathyRsrcInstall();
    void processBathyrsrcUninstall();
    void processBottom();
    void processDown();
    void processFitToScreen();
    void processMapRsrcInstall();
    void processMapRsrcUninstall();
    void processSeriesPriority();
    void processSetBrowser();
    void processSetSdnRoot();
    void processSetSidebar1();
    void processSetSidebar2();
    void processSetUserDir();
    void processSetViewer();
    void processTop();
    void processUp();
    void refreshPriorityList(int newPos);
    void resourceChanged(int index);
    void setCanvasSize();

private:
    enum PackageKind { MapPackage = 0, BathymetryPackage = 1 };

    void makeConnections();
    void buildTopicTree();
    void fillPages();
    void setUpSeriesPriority();
    void acceptFonts(double canvasFactor);
    void acceptCanvas(int oldWidth, int oldHeight);
    bool acceptUserFolder();
    void storeSeriesPriority();
    // The steps of accept() after the canvas: each group of settings that
    // the dialog shows, stored where it belongs.
    void acceptAxisSynchronization();
    void acceptHighlightColors(RSettingsFile *settings);
    void acceptImportSettings(RSettingsFile *settings);
    void acceptSdnExportFolder(RSettingsFile *settings);
    void acceptProgramCommands(RSettingsFile *settings);
    void acceptSidebarFolders(RSettingsFile *settings);
    void acceptUserFolderChange(RSettingsFile *settings);
    void acceptWebsites(RSettingsFile *settings);
    void acceptDivaSettings(RSettingsFile *settings);
    int currentCanvasWidth() const;
    int currentCanvasHeight() const;

    // Packages (dlggeneralsettingspackages.cpp).
    RSettingsFile *resourceList(PackageKind kind) const;
    bool isInstalled(PackageKind kind, const QString &name) const;
    void refreshResourceList(PackageKind kind);
    void resourceSelected(PackageKind kind, int index);
    void startPackageDownload(PackageKind kind);
    void completePackageDownload(PackageKind kind, const RStringPairList &done);
    void failPackageDownload(PackageKind kind, const QString &errMsg);
    void endPackageDownload();
    void disconnectDownloader(RDownloader *dnl);
    void moveSelectedSeries(int to);
    QString packageTitle(PackageKind kind) const;

    RGeneralSettingsHost *m_host;
    RDivaManager *m_divaManager;
    QString m_fileRootUrl;
    QString m_browserCommand;
    QString m_viewerCommand;
    QString m_userDir;
    RTextFont *m_textFont;
    QStringList m_seriesPriority;
    bool m_priorityChanged = false;
    int m_changeCode = NoChange;
    QMap<QTreeWidgetItem *, QWidget *> m_pageMap;
    bool m_listsLoaded = false;
    std::unique_ptr<RSettingsFile> m_mapResources;
    std::unique_ptr<RSettingsFile> m_bathyResources;
    // A package download is in flight (Install buttons stay disabled).
    bool m_downloadPending = false;
};

#endif
