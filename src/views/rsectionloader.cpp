#include "rsectionloader.h"

#include "appstatus.h"
#include "huxerror.h"
#include "rcanvas.h"
#include "rgobject.h"
#include "rmapwindow.h"
#include "rpointgetter.h"
#include "rsection.h"
#include "rview.h"
#include "rviewhost.h"

#include <QDir>
#include <QFile>
#include <QWidget>

namespace {

RSectionLoader *s_current = nullptr;

} // namespace

const char *const RSectionLoader::BackupName = "HUX_tmp_section.sec";

RSectionLoader::RSectionLoader(RViewHost *mainWindow, RSection *section)
    : QObject(nullptr), mainWindow(mainWindow), section(section)
{
    s_current = this;
}

RSectionLoader::~RSectionLoader()
{
    if (!backupPath.isEmpty())
        QFile::remove(backupPath);
    if (s_current == this)
        s_current = nullptr;
}

RSectionLoader *RSectionLoader::current()
{
    return s_current;
}

int RSectionLoader::defineSection(RViewHost *mainWindow, RSection *section, const QString &path,
                                  bool interactive)
{
    if (!mainWindow || !section)
        return Restored;
    auto *loader = new RSectionLoader(mainWindow, section);
    const int result = loader->start(path, interactive);
    if (result != EnteringPoints)
        delete loader;
    return result;
}

int RSectionLoader::start(const QString &path, bool interactive)
{
    // Without a run folder there is no place of the program's own for the
    // backup; a relative name would land wherever the program was started.
    const QString runFolder = mainWindow->sessionDir();
    backupPath = runFolder.isEmpty() ? QString() : QDir(runFolder).filePath(QLatin1String(BackupName));
    m_previousPath = section->storedFilePath();
    m_previousModified = section->isModified();
    if (!backupPath.isEmpty() && !section->save(backupPath))
        backupPath.clear();
    section->reset();

    if (!path.isEmpty()) {
        if (section->load(path))
            return Loaded;
        logFailure(path);
    }
    RView *view = mainWindow->currentView();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    RCanvas *canvas = mainWindow->canvas();
    // Without a map on a canvas there is nowhere to click.
    if (!interactive || !path.isEmpty() || !map || !canvas)
        return restoreBackup() ? Restored : NothingLoaded;

    m_lon.reset(new double[MaxPoints]());
    m_lat.reset(new double[MaxPoints]());
    enlargeMap();
    if (canvas->painter()) {
        for (RGObject *object : map->gobjects)
            object->restoreBackground(canvas->painter(), canvas->previewPixmap(), map);
    }
    RPointGetter *getter = RPointGetter::create(
        canvas, map, m_lon.get(), m_lat.get(), MaxPoints, 0, canvas->backBuffer(),
        canvas->painter(), map->plotRect, AppStatus::GettingPoints, false, 12, 90);
    connect(getter, &RPointGetter::gotPoints, this, &RSectionLoader::setSection);
    getter->setStatusLabel(mainWindow->statusBarLabel(0), mainWindow->statusBarLabel(1), 3, 3);
    return EnteringPoints;
}

void RSectionLoader::setSection(RPointGetter *getter, double *x, double *y, int nPoints)
{
    (void)getter;
    bool accepted = false;
    if (nPoints > 1 && x && y) {
        section->applyNewSectionDefaults();
        section->setTrack(x, y, std::min(nPoints, MaxPoints));
        // OK keeps the new track even when nothing else was changed: the
        // flag tells, not the dialog's result.
        bool flag = false;
        mainWindow->editSectionProperties(section, &flag);
        accepted = flag;
    }
    restoreMapPlacement();

    bool changed = true;
    if (!accepted) {
        section->reset();
        changed = !restoreBackup();
    }
    m_lon.reset();
    m_lat.reset();

    if (RView *view = mainWindow->currentView()) {
        const bool defined = section->isDefined();
        view->sectionChanged(changed, defined, defined);
    }
    delete this;
}

bool RSectionLoader::restoreBackup()
{
    if (backupPath.isEmpty())
        return false;
    if (!section->load(backupPath)) {
        logFailure(backupPath);
        section->reset();
        return false;
    }
    // The backup's own name must not become the section's file: it goes
    // with the loader.
    section->restoreFileState(m_previousPath, m_previousModified);
    return true;
}

void RSectionLoader::enlargeMap()
{
    QWidget *top = mainWindow->dialogParent();
    RView *view = mainWindow->currentView();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    RCanvas *canvas = mainWindow->canvas();
    if (!top || !top->window()->isMaximized() || !map || !canvas)
        return;
    map->getNominalPlacement(&savedWidth, &savedX, &savedHeight, &savedY);
    map->setNominalPlacement(EntryWidth, EntryX, EntryHeight, EntryY);
    map->updateMapPlacement();
    canvas->clearPixmap();
    map->resetSavedArea();
    if (canvas->painter())
        map->draw(canvas->painter(), nullptr);
    canvas->update();
}

void RSectionLoader::restoreMapPlacement()
{
    if (!(savedWidth > 0 && savedHeight > 0))
        return;
    RView *view = mainWindow->currentView();
    if (RMapWindow *map = view ? view->mapWindow() : nullptr) {
        map->setNominalPlacement(savedWidth, savedX, savedHeight, savedY);
        map->updateMapPlacement();
        map->resetSavedArea();
    }
    if (RCanvas *canvas = mainWindow->canvas())
        canvas->update();
    savedWidth = savedX = savedHeight = savedY = 0;
}

void RSectionLoader::logFailure(const QString &path)
{
    const QString detail = HUX::lastErrorText();
    mainWindow->addSessionLogLine(
        0, detail.isEmpty() ? QStringLiteral("section file %1 cannot be loaded").arg(path) : detail);
}
