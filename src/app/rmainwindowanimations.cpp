// The animations over the station selection's period and season, over a
// variable's range and over the isosurface value: the frames' dialog, the
// output file and the animated GIF.

#include "rmainwindow.h"

#include "animation.h"
#include "calendar.h"
#include "dialoghelpers.h"
#include "dlganimheadertime.h"
#include "dlganimisovar.h"
#include "dlganimrange.h"
#include "fileutils.h"
#include "huxvariable.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "risosurfacevar.h"
#include "rsettingsfile.h"
#include "rview.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Builds and writes three kinds of GIF animation, whose frames step through time or season,
// through a variable's values, or through the isosurface value. Each animate method lets a dialog
// overwrite local defaults, gets an output path from animationFile, builds an Animation from the
// answers and passes it to finishAnimation. Cancelling the dialog or the file question ends the
// method before an Animation exists. The "ImageFile" entry of the recent settings links one run to
// the next: finishAnimation stores the written path and animationFile proposes its folder.
constexpr int PeriodLabelKind = 2;
constexpr int SeasonLabelKind = 4;
constexpr int LabelDigits = 2;
// The last day of the season axis; animateTime counts its frames up to here.
constexpr double DaysOfLeapYear = 366.0;

} // namespace

void RMainWindow::animateTime(RView *view, int mode)
{
    RCollection *collection = currentCollection();
    // Command files animate with their own command.
    if (m_quiet || !view || !collection)
        return;
    const int windowId = m_canvas ? m_canvas->currentWindow() : 0;
    bool adjustZRange = false, adjustZColors = false;
    int day = 1, month = 1, year = 2000, frames = 100, type = Animation::FixedWidth;
    double step = 1.0, width = 1.0;
    DlgAnimHeaderTime dialog(this, collection, &day, &month, &year, &step, &width, &frames, mode,
                             &type, &adjustZRange, &adjustZColors);
    if (dialog.exec() != QDialog::Accepted)
        return;

    const QString path = animationFile(view, collection);
    if (path.isEmpty())
        return;
    const bool season = mode == DlgAnimHeaderTime::TimeOfYearMode;
    // A season start ignores the year from the dialog and passes year 0, while a period start
    // needs the full date.
    const double start = season ? dayOfYear(0, month, day) : absoluteDay(year, month, day);
    // The season's frame count comes from the start and the step and replaces the one from the
    // dialog. With start 1 and step 30 it is 365 / 30 + 1 = 13.17, cut to 13: the thirteenth step
    // begins at day 361, and a fourteenth would begin at 391, past the end.
    if (season)
        frames = static_cast<int>((DaysOfLeapYear - start) / step + 1.0);
    // Time has no variable id here, so -1 goes where the other two methods pass one. They in turn
    // pass -1 for the label kind, which only this method sets.
    Animation animation(season ? Animation::Season : Animation::Period, type, view, m_canvas,
                        collection,
                        season ? QStringLiteral("Day of Year") : QStringLiteral("Time"), windowId,
                        -1, season ? SeasonLabelKind : PeriodLabelKind, RDateTime(), frames, start,
                        step, width, LabelDigits, adjustZRange, adjustZColors);
    finishAnimation(animation, collection, path);
}

void RMainWindow::animateRange(RView *view)
{
    RCollection *collection = currentCollection();
    if (m_quiet || !view || !collection)
        return;
    const HUXVariable *primary = collection->primaryVariable();
    // The dialog starts on the primary variable, or on id 0 when the collection has none.
    int variable = primary ? primary->id() : 0;
    int frames = 100, type = Animation::FixedWidth;
    double start = 0.0, step = 1.0, width = 1.0;
    bool adjustZRange = false, adjustZColors = false;
    DlgAnimRange dialog(this, collection, &variable, &frames, &start, &step, &width, &type,
                        &adjustZRange, &adjustZColors);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = animationFile(view, collection);
    if (path.isEmpty())
        return;
    // Looked up only now, because the dialog may have changed the id. If it names no variable, the
    // title is empty and the labels get LabelDigits.
    const HUXVariable *v = collection->variable(variable);
    Animation animation(Animation::ValueRange, type, view, m_canvas, collection,
                        v ? v->displayLabel(false, false) : QString(),
                        m_canvas ? m_canvas->currentWindow() : 0, variable, -1, RDateTime(),
                        frames, start, step, width, v ? v->significantDigits() : LabelDigits,
                        adjustZRange, adjustZColors);
    finishAnimation(animation, collection, path);
}

void RMainWindow::animateIsoSurface(RView *view)
{
    RCollection *collection = currentCollection();
    if (m_quiet || !view || !collection)
        return;
    const int windowId = m_canvas ? m_canvas->currentWindow() : 0;
    const RDataWindow *window = view->dataWindow(windowId);
    // This stays null without a data window or an isosurface record; the dialog still opens, and
    // the title, id and digits below fall back to defaults.
    const RIsoSurfaceVar *isoVar = window ? window->isoSurfaceRecord() : nullptr;
    int frames = 100;
    double start = 0.0, step = 1.0;
    bool adjustZRange = false, adjustZColors = false;
    DlgAnimIsoVar dialog(this, collection, isoVar, &start, &step, &frames, &adjustZRange,
                         &adjustZColors);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString path = animationFile(view, collection);
    if (path.isEmpty())
        return;
    // The frames select single surface values, one step apart.
    const HUXVariable *surface = isoVar ? collection->variable(isoVar->surfaceVarId()) : nullptr;
    // The dialog asks for no width or type, so the type is fixed and the step also fills the width
    // argument.
    Animation animation(Animation::IsoSurface, Animation::ZeroWidth, view, m_canvas, collection,
                        surface ? surface->displayLabel(false, false) : QString(), windowId,
                        isoVar ? isoVar->surfaceVarId() : -1, -1, RDateTime(), frames, start,
                        step, step, surface ? surface->significantDigits() : LabelDigits,
                        adjustZRange, adjustZColors);
    finishAnimation(animation, collection, path);
}

// Returns the chosen path, or an empty string when the question is cancelled, which the callers
// take as the sign to stop.
QString RMainWindow::animationFile(RView *view, RCollection *collection)
{
    const RSettingsFile recent(collection->settingsFilePath(), "UTF-8", QStringLiteral("Recent"));
    const QString stored = recent.existingPathValue(QStringLiteral("ImageFile"));
    const QString folder =
        (stored.isEmpty() ? QFileInfo(collection->path()) : QFileInfo(stored)).absolutePath()
        + QLatin1Char('/');
    // A view named "Section" gives "Section_Animation.gif" in the folder of the last image, or in
    // the collection's folder when none is stored.
    QString path = folder + view->viewName() + QStringLiteral("_Animation.gif");
    // The path goes in as the proposal and comes back as the choice; an answer other than 1
    // discards it.
    if (askFileName(QStringLiteral("Specify Animation Output File ..."), SaveProposedFileMode,
                    QStringLiteral("GIF Files (*.gif)"), folder, QString(), path, true)
        != 1)
        return QString();
    return path;
}

void RMainWindow::finishAnimation(Animation &animation, RCollection *collection,
                                  const QString &path)
{
    // A result of 0 or less ends here without a message, and the remembered path keeps its old
    // value.
    if (animation.writeGif(path, m_progress.get()) <= 0)
        return;
    showMessageBox(QStringLiteral("Save Animation ..."),
                   QStringLiteral("Animation written to file:\n\n") + shortenPath(path, 90, true),
                   QString(), 1);
    RSettingsFile recent(collection->settingsFilePath(), "UTF-8", QStringLiteral("Recent"));
    // Must use the same group and key as animationFile, or the next proposal would not find this
    // folder.
    recent.setValue(QStringLiteral("ImageFile"), path);
    recent.save();
}
