// The main window's own keys: the navigation of the current station and
// sample, and the release handlers of Ctrl+F, Alt+P and Escape.

#include "rmainwindow.h"

#include "rcanvas.h"
#include "rcollection.h"
#include "rgobject.h"
#include "rgobjectid.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rstationpointlist.h"
#include "rview.h"
#include "rwindow.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

// Graphics objects that keep their properties editable while locked.
constexpr int LegendType = 40;
constexpr int UnitArrowType = 42;

} // namespace

void RMainWindow::keyPressEvent(QKeyEvent *event)
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    const int n = map ? map->stationPoints().count() : 0;
    if (!view || !collection || n < 1 || view->currentStation() < 0) {
        QMainWindow::keyPressEvent(event);
        return;
    }

    const int stationId = view->currentStation();
    RStation *station = readCurrentStation();
    const int m = station ? station->sampleCount() : 0;
    const int s = view->currentSample();
    const int step = std::max(m / 8, 2);
    // A move past either end wraps round to the other; a station without
    // samples has none to select.
    const auto sample = [m](int index) {
        return m < 1 ? -1 : index < 0 ? m - 1 : index >= m ? 0 : index;
    };
    const auto listed = [&](int index) {
        return map->stationPoints().stationId(index < 0 ? n - 1 : index >= n ? 0 : index);
    };

    switch (event->key()) {
    case Qt::Key_Home:
        view->setCurrentSelection(stationId, sample(0), false);
        break;
    case Qt::Key_End:
        view->setCurrentSelection(stationId, sample(m - 1), false);
        break;
    case Qt::Key_Up:
        view->setCurrentSelection(stationId, sample(s - 1), false);
        break;
    case Qt::Key_Down:
        view->setCurrentSelection(stationId, sample(s + 1), false);
        break;
    case Qt::Key_PageUp:
        view->setCurrentSelection(stationId, sample(s - step), false);
        break;
    case Qt::Key_PageDown:
        view->setCurrentSelection(stationId, sample(s + step), false);
        break;
    case Qt::Key_Left:
        view->setCurrentSelection(listed(view->currentStationIndex() - 1), -1, false);
        break;
    case Qt::Key_Right:
        view->setCurrentSelection(listed(view->currentStationIndex() + 1), -1, false);
        break;
    default:
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
}

void RMainWindow::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    if (key == Qt::Key_F && (modifiers & Qt::ControlModifier)) {
        // Over the map Ctrl+F is the shortcut of "Full Domain".
        const int w = m_canvas ? m_canvas->currentWindow() : RCanvas::NoCurrentWindow;
        if (w < 0)
            dispatchAction(341);
        else if (w >= 1)
            dispatchAction(338);
        return;
    }

    if (key == Qt::Key_P && (modifiers & Qt::AltModifier)) {
        // The canvas's current graphics object is the first one under the
        // mouse, as for the object commands and their enabling.
        const RGObjectId selected = m_canvas ? m_canvas->firstObjectUnderMouse() : RGObjectId::none();
        if (selected.isNone()) {
            dispatchAction(m_contextKind == StationDockContext  ? 61
                           : m_contextKind == SampleDockContext ? 56
                                                                : 380);
            return;
        }
        RView *view = currentView();
        const RGObject *object = view ? view->graphicsObject(selected) : nullptr;
        if (!object)
            return;
        if (!object->movable && object->type != LegendType && object->type != UnitArrowType)
            return;
        dispatchAction(261);
        return;
    }

    if (key == Qt::Key_Escape) {
        const int status = AppStatus::instance().status();
        if ((status == AppStatus::GettingPoints || status == AppStatus::Zooming) && m_canvas) {
            // The running zoom or point collection ends on the canvas's own
            // Escape. A canvas that leaves it unaccepted hands it back up to
            // this window, where it must end.
            static bool forwarding = false;
            if (forwarding) {
                event->accept();
                return;
            }
            forwarding = true;
            QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), false,
                             1);
            QApplication::sendEvent(m_canvas, &escape);
            forwarding = false;
            return;
        }
    }
    QMainWindow::keyReleaseEvent(event);
}
