#include "rview.h"

#include "appstatus.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rmapwindow.h"
#include "rpostscriptwriter.h"
#include "rprogress.h"
#include "sysutils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int WritingPostScriptTask = 33; // "Writing PostScript file"
constexpr double FontFactor = 0.725;

} // namespace

int RView::writePostScript(const QString &path, int id, bool portrait, bool fit,
                           bool includeMapRect, bool stamp)
{
    RPostScriptWriter writer;

    // The area to write in device pixels, with a margin on every side: the
    // windows with their labels, titles, colour bars and objects, so that
    // a window fitted to the page keeps its axis titles on it.
    QRect area = drawnWindowsArea(id);
    if (id >= 1 && includeMapRect && m_mapWindow)
        area = area.united(m_mapWindow->boundingRect);
    const int margin = static_cast<int>(0.35 * m_canvasWindow->xPixelsPerCm);
    area.adjust(-margin, -margin, margin, margin);

    QRect box;
    writer.computePageLayout(box, QRectF(area), m_canvasWindow->deviceWidth,
                             m_canvasWindow->deviceHeight, m_canvasWindow->xPixelsPerCm,
                             m_canvasWindow->yPixelsPerCm, portrait, fit);
    const QString section = m_mapWindow ? m_mapWindow->section().storedFilePath() : QString();
    const QString creator = userName() + QLatin1Char('@') + computerName();
    const QString collectionPath = m_collection ? m_collection->path() : QString();
    if (stamp) {
        // The stamp keeps its place at the foot of the page; the box grows
        // to hold it.
        const QRect stampBox =
            writer.collectionStampBox(portrait, collectionPath, m_viewFilePath, section, creator);
        box.setCoords(std::min(box.left(), stampBox.left()), std::max(box.top(), stampBox.top()),
                      std::max(box.right(), stampBox.right()),
                      std::min(box.bottom(), stampBox.bottom()));
    }
    const HUX::Status opened = writer.open(path, portrait, box, FontFactor, true);
    if (opened != HUX::NoErr)
        return static_cast<int>(opened);

    if (id == -1)
        m_canvasWindow->drawGraphicsObjects(nullptr, &writer, 0);

    const QList<int> ids = windowsToDraw(id);
    const bool withMap = (id == -1 || id == 0) && m_mapWindow;
    int depth = -1;
    int savedStatus = 0;
    if (m_progress) {
        depth = m_progress->begin(WritingPostScriptTask,
                                  std::max(1, int(ids.size()) + (withMap ? 1 : 0)));
    } else {
        savedStatus = AppStatus::instance().status();
        AppStatus::instance().setStatus(AppStatus::PrintingOrWriting);
    }
    // The file is drawn from the windows' data; the screen is left as it is.
    for (int k : ids) {
        RDataWindow *w = dataWindow(k);
        w->draw(nullptr, &writer, m_canvasWindow);
        if (depth >= 0)
            m_progress->step(false);
    }
    if (withMap) {
        m_mapWindow->draw(nullptr, &writer);
        if (depth >= 0)
            m_progress->step(false);
    }
    if (id == -1)
        m_canvasWindow->drawGraphicsObjects(nullptr, &writer, 1);

    int result = 0;
    if (stamp) {
        result = static_cast<int>(writer.writeCollectionStamp(
            portrait, collectionPath, m_viewFilePath, section, creator,
            m_canvasWindow->palette.colorAt(0)));
    }
    // A file that could not be completed is a failure, whatever came
    // before.
    const HUX::Status finished = writer.finish();
    if (result == 0 && finished != HUX::NoErr)
        result = static_cast<int>(finished);

    if (depth >= 0)
        m_progress->end(depth);
    else
        AppStatus::instance().setStatus(savedStatus);
    return result;
}
