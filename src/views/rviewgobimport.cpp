/*
 * Reads the graphics objects of a GOB file into one window of the view and records a change only
 * when some were added.
 */
#include "rgobreader.h"
#include "rview.h"
#include "rviewhost.h"
#include "rwindow.h"

int RView::importGob(const QString &path, int windowId)
{
    RWindow *target = window(windowId);
    if (!target)
        return 0;
    RGobReader reader(target, canvasWindow());
    reader.resolver = [this](const QString &text) { return expandPlaceholders(text); };
    reader.progress = progress();
    const int added = reader.read(path);
    // A negative count is the reader's failure; zero adds nothing and goes unrecorded.
    if (added < 0) {
        if (RViewHost *h = host())
            h->showMessage(QStringLiteral("Importing from GOB file..."),
                           QStringLiteral("Unsupported GOB version!"), QString(), 2);
        return -1;
    }
    if (added > 0)
        recordChange(QStringLiteral("Add Graphics Objects from GOB File"));
    return added;
}
