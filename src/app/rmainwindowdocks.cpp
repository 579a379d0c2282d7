// The main window's dock windows: made when a collection's view is
// installed, fed by the view's selection changes, and taken down with the
// collection's layout.

#include "rmainwindow.h"

#include "rcollection.h"
#include "rdockwidget.h"
#include "rsettingsfile.h"
#include "rview.h"

#include <QScrollArea>

#include <algorithm>

// Runs again for each new collection view, so a dock of the same kind that still exists is
// replaced. A closed collection or one without stations leaves the docks as they are.
void RMainWindow::createDockWindows(RCollection *collection, int isoVarCount)
{
    if (!collection || !collection->isOpen() || collection->stationCount() < 1)
        return;
    // 200 is the lower limit: a kept width of 120 becomes 200, one of 260 stays.
    m_statDockWidth = std::max(m_statDockWidth, 200);
    struct Made
    {
        QPointer<RDockWidget> *dock;
        int kind;
        const char *name;
    };
    const Made docks[] = {{&m_stationDock, RDockWidget::StationDock, "CurrStation"},
                          {&m_sampleDock, RDockWidget::SampleDock, "CurrSample"},
                          {&m_isoDock, RDockWidget::IsosurfaceDock, "CurrIsov"}};
    for (const Made &made : docks) {
        if (made.kind == RDockWidget::IsosurfaceDock && isoVarCount < 1)
            continue;
        // Deleting null does nothing, so the first run needs no test here.
        delete made.dock->data();
        auto *dock = new RDockWidget(this, collection, made.kind, m_statDockWidth);
        // Kept hidden until all docks are in the dock area; the loop at the end shows them
        // together.
        dock->hide();
        // QMainWindow's saveState and restoreState match docks by object name. Changing one of
        // these names cuts the dock off from layouts already stored.
        dock->setObjectName(QLatin1String(made.name));
        if (made.kind == RDockWidget::SampleDock)
            dock->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        addDockWidget(Qt::RightDockWidgetArea, dock);
        *made.dock = dock;
    }
    for (RDockWidget *dock : {m_stationDock.data(), m_sampleDock.data(), m_isoDock.data()}) {
        if (dock)
            dock->show();
    }
}

// Any kind other than station or isosurface gets the sample dock. The result is null while that
// dock does not exist.
RDockWidget *RMainWindow::dockWidget(int kind) const
{
    if (kind == RDockWidget::StationDock)
        return m_stationDock;
    if (kind == RDockWidget::IsosurfaceDock)
        return m_isoDock;
    return m_sampleDock;
}

int RMainWindow::dockAreaHeight() const
{
    return m_scrollArea ? m_scrollArea->height() : height();
}

bool RMainWindow::docksTooTall() const
{
    // A missing dock counts as too tall. A collection without isosurface variables has no
    // isosurface dock, so the answer is then true whatever the heights are.
    if (!m_stationDock || !m_isoDock || !m_sampleDock)
        return true;
    const int needed = m_stationDock->contentHeight() + m_isoDock->contentHeight()
                       + m_sampleDock->contentHeight();
    return needed > dockAreaHeight();
}

void RMainWindow::deleteDockWindows(RCollection *collection)
{
    // The layout of a window that never came on screen is nobody's: the
    // collection and the next start keep what they had.
    if (m_stationDock && m_shown) {
        // saveState has to run before the loop below removes the docks, or the stored layout would
        // lack them.
        if (collection) {
            RSettingsFile file(collection->settingsFilePath(), "UTF-8",
                               QStringLiteral("Application Window"));
            file.setBytesValue(QStringLiteral("Status"), saveState());
            file.save();
        }
        if (m_settings) {
            m_settings->reload(QStringLiteral("Geometry"));
            // The member is kept as well as the setting, so the next createDockWindows starts from
            // the width the user left.
            m_statDockWidth = m_stationDock->width();
            m_settings->setIntValue(QStringLiteral("StatDock-Width"), m_statDockWidth);
            m_settings->save();
        }
    }
    for (QPointer<RDockWidget> *dock : {&m_stationDock, &m_isoDock, &m_sampleDock}) {
        if (*dock) {
            removeDockWidget(*dock);
            delete dock->data();
        }
        *dock = nullptr;
    }
}

void RMainWindow::rebuildDockTables()
{
    // A step through the view's history can bring back or take away
    // variables that the docks list.
    for (RDockWidget *dock : {m_stationDock.data(), m_sampleDock.data(), m_isoDock.data()}) {
        if (dock)
            dock->rebuildTable();
    }
}

void RMainWindow::refreshStationDocks(RView *view, bool station, bool samples)
{
    // Changes in a view that is not the current one must not reach the docks, which show the
    // current view only.
    if (view != currentView())
        return;
    if (!station && !samples) {
        // A forced reload: the station dock shows the station again.
        if (m_stationDock)
            m_stationDock->setLastIndex(-1);
        return;
    }
    // A new station makes the last index of the sample and isosurface docks stale. It is reset
    // before the samples step below calls updateValues on them.
    if (station) {
        if (m_stationDock) {
            m_stationDock->updateValues();
        }
        for (RDockWidget *dock : {m_sampleDock.data(), m_isoDock.data()}) {
            if (dock)
                dock->setLastIndex(-1);
        }
    }
    if (samples) {
        for (RDockWidget *dock : {m_sampleDock.data(), m_isoDock.data()}) {
            if (dock)
                dock->updateValues();
        }
    }
}

void RMainWindow::clearStationDocks()
{
    for (RDockWidget *dock : {m_stationDock.data(), m_sampleDock.data(), m_isoDock.data()}) {
        if (dock) {
            // Clearing also drops the last index, so that no dock keeps a position from the
            // selection that is gone.
            dock->clearValues();
            dock->setLastIndex(-1);
        }
    }
}
