// The General Settings command: the dialog edits the main window's
// preferences through a small host, and the window refreshes by what the
// dialog reports as changed.

#include "rmainwindow.h"

#include "appstatus.h"
#include "dlggeneralsettings.h"
#include "rgeneralsettingshost.h"

#include "rcanvas.h"
#include "rcollection.h"
#include "rview.h"

// What the settings dialog may read and change of the main window.
class RMainWindowSettingsHost : public RGeneralSettingsHost
{
public:
    // The window is borrowed, not owned, and must not be null, since the methods below dereference
    // it without a test.
    explicit RMainWindowSettingsHost(RMainWindow *window) : m_window(window) {}

    QWidget *window() const override { return m_window; }
    RSettingsFile *settings() const override { return m_window->settings(); }
    RCanvas *canvas() const override { return m_window->canvas(); }
    RDivaManager *divaManager() const override { return m_window->divaManager(); }
    RMapPackageSet *mapPackageSet() const override { return m_window->mapPackageSet(); }
    RView *currentView() const override { return m_window->currentView(); }
    QObject *downloaderParent() const override { return m_window->downloaderParent(); }
    QString sessionDir() const override { return m_window->sessionDir(); }
    QString userFolder() const override { return m_window->userFolder(); }
    // Stores the folder directly in the window's field; nothing is refreshed here.
    void setUserFolder(const QString &folder) override { m_window->m_userDir = folder; }
    void programCommands(QString &browser, QString &viewer) const override
    {
        m_window->programCommands(browser, viewer);
    }
    void setProgramCommands(const QString &browser, const QString &viewer) override
    {
        m_window->setProgramCommands(browser, viewer);
    }
    QStringList bathymetryGridFiles(bool fullPaths) const override
    {
        return m_window->bathymetryGridFiles(fullPaths);
    }
    // Not const like the plain getters: maxCanvasWidth also records the station dock's width in
    // the window.
    int fitCanvasWidth() override { return m_window->maxCanvasWidth(); }
    int fitCanvasHeight() override { return m_window->maxCanvasHeight(); }
    void maximizeWindow() override { m_window->showMaximized(); }
    // An empty path tells the dialog that no collection is open.
    QString collectionSettingsFilePath() const override
    {
        const RCollection *collection = m_window->currentCollection();
        return collection ? collection->settingsFilePath() : QString();
    }
    QList<QUrl> sidebarUrls() override { return m_window->sidebarUrls(); }
    void setBusyMessage(const QString &text) override { m_window->setBusyMessage(text); }

private:
    RMainWindow *m_window;
};

// The result says whether the id belongs to this method, not whether the dialog was shown: id 60
// gives true even when the status forbids the dialog.
bool RMainWindow::runSettingsEffect(int id)
{
    if (id != 60)
        return false;
    // The status values are single bits, so one mask tests for the three states in which settings
    // may be edited. During a long operation, with the status Working, the command does nothing.
    const int status = AppStatus::instance().status();
    if (!(status & (AppStatus::NoCollection | AppStatus::Ready | AppStatus::LayoutEditing)))
        return true;

    // The block destroys the dialog, and then the host it points to, before the changes are
    // applied. The host is declared first so that it outlives the dialog.
    int changes = DlgGeneralSettings::NoChange;
    {
        RMainWindowSettingsHost host(this);
        DlgGeneralSettings dialog(this, &host);
        changes = dialog.execForChanges();
    }
    applySettingsChanges(changes);
    return true;
}

void RMainWindow::applySettingsChanges(int changes)
{
    RView *view = currentView();
    const bool open = currentCollection() != nullptr;
    // The value is compared as one code, not as a set of bits, so one case runs per call.
    switch (changes) {
    case DlgGeneralSettings::RedrawView:
        // The saved areas are reset before the redraw, and only in the Ready status; in layout
        // editing they stay.
        if (view && (AppStatus::instance().status() & AppStatus::Ready))
            view->resetAllSavedAreas();
        if (open)
            redrawCanvas(true, 0);
        break;
    case DlgGeneralSettings::NewCanvasSize:
        // The new size is kept before anything is drawn. With no collection open there is only the
        // logo to draw.
        keepChosenCanvasSize();
        if (!open) {
            drawLogo();
        } else {
            refreshStationDocks(view, true, true);
            redrawCanvas(true, 0);
        }
        break;
    case DlgGeneralSettings::NewTextFontSize:
        if (open)
            refreshStationDocks(view, true, true);
        break;
    default:
        break;
    }
}
