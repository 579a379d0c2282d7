// The view's commands that choose which stations are shown or marked (the
// station filter dialog, the pick list, the section), the pointer read-out
// of the status bar and the clicks in data windows.

#include "rview.h"

#include "appstatus.h"
#include "geodesy.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rpicklist.h"
#include "rprojector.h"
#include "rsection.h"
#include "rstationpointlist.h"
#include "rviewhost.h"
#include "rwindow.h"

#include <QDialog>
#include <QFileInfo>
#include <QPointF>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Status bits the read-out depends on.
constexpr int ReadyBit = 2;
constexpr int LayoutEditingBit = AppStatus::LayoutEditing;

const QString StationFilterPageKey = QStringLiteral("StatSelCriteria_Page");
const QString SectionSuffix = QStringLiteral(".sec");

// The point in the window's axis units; false when the window's transform
// cannot be inverted.
bool toAxisUnits(const RWindow *w, QPoint devicePoint, double *u, double *v)
{
    bool invertible = false;
    const QPointF p = w->toDevice.inverted(&invertible).map(QPointF(devicePoint));
    *u = p.x();
    *v = p.y();
    return invertible;
}

// The point in the window's data values (longitude and latitude on maps).
bool toDataValues(const RWindow *w, QPoint devicePoint, double *x, double *y)
{
    if (!toAxisUnits(w, devicePoint, x, y))
        return false;
    return !w->projector || w->projector->unproject(*x, *y);
}

// Decimals that resolve one device pixel of a length in cm.
int pixelDecimals(double pixelsPerCm)
{
    if (!(pixelsPerCm > 0) || !std::isfinite(pixelsPerCm))
        return 0;
    return std::max(0, 1 - static_cast<int>(std::trunc(std::log10(1.0 / pixelsPerCm))));
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

// --- Station filter ---

void RView::editStationFilter()
{
    QDialog *dialog = m_host ? m_host->createStationFilterDialog(this, recentDialogPage(
                                                                           StationFilterPageKey))
                             : nullptr;
    if (!dialog)
        return;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, &RView::finishSetStationFilterSettings);
    dialog->show();
}

void RView::finishSetStationFilterSettings(int result)
{
    setRecentDialogPage(StationFilterPageKey, std::max(0, result / 10));
    if (result % 10 != 1)
        return;
    recordChange(QStringLiteral("Edit Station Filter"));
    if (m_mapWindow)
        m_mapWindow->markForRedraw(0);
    updateView(-1, true);
}

// --- Pick list ---

int RView::pickListCommand(int actionId)
{
    if (!m_mapWindow)
        return 0;
    RPickList &list = m_mapWindow->pickList();
    const QString station = QString::number(m_currentStation + 1);
    bool changed = false;
    QString label;
    switch (actionId) {
    case AddToPickList:
        changed = m_currentStation >= 0 && list.add(m_currentStation, m_pickLabelAlignment);
        label = QStringLiteral("Add Station (ID=%1) to Pick List").arg(station);
        break;
    case RemoveFromPickList:
        changed = list.removeAt(list.indexOf(m_currentStation));
        label = QStringLiteral("Remove Station (ID=%1) from Pick List").arg(station);
        break;
    case ClearPickList:
        changed = list.clear();
        label = QStringLiteral("Remove All Stations from Pick List");
        break;
    default:
        return 0;
    }
    if (!changed)
        return 0;
    recordChange(label);
    return 1;
}

bool RView::addCurrentStationToPickList(QPoint widgetPoint)
{
    if (!m_mapWindow || m_currentStation < 0)
        return false;
    const int alignment =
        m_mapWindow->stationPoints().labelAlignment(m_currentStation, widgetPoint).code();
    if (!m_mapWindow->pickList().add(m_currentStation, alignment))
        return false;
    recordChange(QStringLiteral("Add Station (ID=%1) to Pick List").arg(m_currentStation + 1));
    return true;
}

void RView::setPickLabelAlignment(QPoint clickPoint)
{
    m_pickLabelAlignment =
        m_mapWindow
            ? m_mapWindow->stationPoints().labelAlignment(m_currentStation, clickPoint).code()
            : 5;
}

// --- Section ---

int RView::sectionCommand(int actionId)
{
    if (!m_mapWindow)
        return 0;
    RSection &section = m_mapWindow->section();
    QString path = section.filePath();
    if (!QFileInfo::exists(path)) {
        const QFileInfo view(m_viewFilePath);
        const QString folder = m_viewFilePath.isEmpty() && m_collection
                                   ? m_collection->viewsDir()
                                   : view.path() + QLatin1Char('/');
        path = folder + (section.name().isEmpty() ? view.completeBaseName() : section.name())
               + SectionSuffix;
    }

    const auto loaded = [&](int result) {
        if (result == 0)
            return 0;
        const bool valid = section.isDefined();
        sectionChanged(result != 2, valid, valid);
        return 1;
    };
    switch (actionId) {
    case RemoveSection:
        if (!section.isDefined())
            return 0;
        section.reset();
        sectionChanged(true, true, false);
        return 1;
    case DefineSection:
        return m_host ? loaded(m_host->loadSection(this, QString(), true)) : 0;
    case LoadSection:
        if (!m_host
            || !m_host->getFileName(QStringLiteral("Open Section..."), 0,
                                    QStringLiteral("Section Files (*.sec)"), &path)
            || !QFileInfo::exists(path))
            return 0;
        return loaded(m_host->loadSection(this, path, false));
    case SectionProperties: {
        bool flag = false;
        if (!section.isDefined() || !m_host || !m_host->editSectionProperties(&section, &flag))
            return 0;
        sectionChanged(true, true, false);
        return 1;
    }
    case SaveSectionAs:
        if (!section.isDefined())
            return 0;
        return section.saveAs(path, QFileInfo(path).path() + QLatin1Char('/'),
                              m_host ? m_host->fileDialogPlaces() : QStringList(), true)
                   ? 1
                   : 0;
    default:
        return 0;
    }
}

void RView::sectionChanged(bool record, bool redrawSectionWindows, bool redrawMap)
{
    if (redrawSectionWindows)
        markDataWindowsForRedraw(0, RDataWindow::SECTION, AnyVariable);
    if (redrawMap && m_mapWindow)
        m_mapWindow->markForRedraw(0);
    if (m_host)
        m_host->refreshCurrentStation();
    updateView(-1, true);
    if (record)
        recordChange(QStringLiteral("Manage Section"));
}

// --- Pointer information ---

QString RView::positionInfo(QPoint devicePoint, int window,
                            const QList<RGObjectId> &objects) const
{
    const int status = AppStatus::instance().status();
    const bool editing = (status & LayoutEditingBit) != 0;
    const bool ready = !editing && (status & ReadyBit) != 0;
    if (!editing && !ready)
        return QString();
    const RWindow *w = this->window(window, true);
    if (!w || !m_canvasWindow)
        return QString();

    // The page position in centimetres, for the canvas and for every window
    // while the layout is edited.
    const auto pagePosition = [&](const QString &name) {
        double u = 0, v = 0;
        if (!toAxisUnits(m_canvasWindow, devicePoint, &u, &v))
            return name + QLatin1Char(':');
        return QStringLiteral("%1:  %2 / %3")
            .arg(name, fixed(u, pixelDecimals(std::fabs(m_canvasWindow->xPixelsPerCm))),
                 fixed(v, pixelDecimals(std::fabs(m_canvasWindow->yPixelsPerCm))));
    };
    const int mapDecimals = m_mapWindow ? m_mapWindow->domainSizeClass(0) : 0;
    const auto lonLat = [&](const RWindow *on, QString *text) {
        double lon = 0, lat = 0;
        if (!toDataValues(on, devicePoint, &lon, &lat))
            return;
        *text += longitudeLabel(lon, false, mapDecimals, false) + QStringLiteral(" / ")
                 + latitudeLabel(lat, false, mapDecimals);
    };

    QString text;
    if (window < 0) {
        text = pagePosition(windowName(-1, true));
    } else if (window == 0) {
        if (editing) {
            text = pagePosition(windowName(0, true));
        } else {
            text = windowName(0, true) + QStringLiteral(":  ");
            lonLat(w, &text);
        }
    } else {
        const RDataWindow *data = dataWindow(window);
        QString name = windowName(window, true);
        if (overlayPartner(window) >= 0)
            name = QStringLiteral("%1 on %2").arg(name).arg(windowsToDraw(window).value(0));
        if (editing) {
            text = pagePosition(name);
        } else {
            const bool geographic = data->geographicMap() != nullptr;
            text = name + (geographic ? QStringLiteral(":  ") : QStringLiteral(":"));
            const bool hasData = data->drawn && data->buffers.pointSize() > 0;
            double x = 0, y = 0;
            if (hasData && geographic) {
                lonLat(data, &text);
            } else if (hasData && toDataValues(data, devicePoint, &x, &y)) {
                text += QStringLiteral("  %1 / %2")
                            .arg(fixed(x, std::max(0, data->axisVarSignificantDigits(0))),
                                 fixed(y, std::max(0, data->axisVarSignificantDigits(1))));
            }
        }
    }

    if (ready && !objects.isEmpty()) {
        for (int i = 0; i < objects.size(); ++i) {
            const QString ref = QStringLiteral("%1.%2")
                                    .arg(windowName(objects[i].window, false))
                                    .arg(objects[i].object + 1);
            if (i == 0)
                text += (objects.size() == 1 ? QStringLiteral(" - Object: ")
                                             : QStringLiteral(" - Objects: "))
                        + ref;
            else
                text += QStringLiteral(", ") + ref;
        }
    }
    return text;
}

// --- Clicks in data windows ---

void RView::pickSampleAt(QPoint devicePoint, bool shift, int id)
{
    if (id < 1 || id > dataWindowCount())
        return;
    RDataWindow *best = nullptr;
    int bestDistance = INT_MAX;
    for (int candidate : windowsToDraw(id)) {
        RDataWindow *w = dataWindow(candidate);
        if (!w)
            continue;
        const int d = w->distanceToNearestPoint(devicePoint);
        if (!best || d < bestDistance) {
            best = w;
            bestDistance = d;
        }
    }
    if (best && bestDistance < INT_MAX)
        best->selectSampleAt(devicePoint, shift);
}

void RView::pickSampleAt(QPoint devicePoint, bool shift)
{
    // The topmost data window whose plot holds the point.
    for (int id = dataWindowCount(); id >= 1; --id) {
        if (dataWindow(id)->plotRect.contains(devicePoint)) {
            pickSampleAt(devicePoint, shift, id);
            return;
        }
    }
}

bool RView::identifyVariable(const QString &label, int *parameter)
{
    if (!m_collection || !m_host)
        return false;
    return m_host->identifyVariable(m_collection, QStringLiteral("Identify Variable"), label,
                                    parameter);
}
