#include "rview.h"

#include "appstatus.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rmapwindow.h"
#include "rpostscriptwriter.h"
#include "rprogress.h"
#include "sysutils.h"

#include <cmath>

namespace {

constexpr int WritingPostScriptTask = 33; // "Writing PostScript file"
constexpr double FontFactor = 0.725;

} // namespace

int RView::writePostScript(const QString &path, int id, bool portrait, bool fit,
                           bool includeMapRect, bool stamp)
{
    RPostScriptWriter writer;

    // The area to write in device pixels, with a margin on every side.
    QRect area = windowsRect(id);
    if (id >= 1 && includeMapRect && m_mapWindow)
        area = area.united(m_mapWindow->boundingRect);
    const int margin = static_cast<int>(0.35 * m_canvasWindow->xPixelsPerCm);
    area.adjust(-margin, -margin, margin, margin);

    QRect box;
    writer.computePageLayout(box, QRectF(area), m_canvasWindow->deviceWidth,
                             m_canvasWindow->deviceHeight, m_canvasWindow->xPixelsPerCm,
                             m_canvasWindow->yPixelsPerCm, portrait, fit);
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
        const QString section =
            m_mapWindow ? m_mapWindow->section().storedFilePath() : QString();
        const QString creator = userName() + QLatin1Char('@') + computerName();
        result = static_cast<int>(writer.writeCollectionStamp(
            portrait, m_collection ? m_collection->path() : QString(), m_viewFilePath, section,
            creator, m_canvasWindow->palette.colorAt(0)));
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
