#include "rprogress.h"

#include <QStringList>

#include <algorithm>

namespace {

enum EndMark { NoMark, Ellipsis, EllipsisEsc };

struct TaskInfo
{
    const char *name;
    EndMark mark;
};

const TaskInfo tasks[] = {
    {"Done.", NoMark},
    {"Analyzing import file(s)", EllipsisEsc},
    {"Assigning quality flags", Ellipsis},
    {"Executing batch", EllipsisEsc},
    {"Box averaging", EllipsisEsc},
    {"Building collection inventory", Ellipsis},
    {"Calculating geostrophic transports", Ellipsis},
    {"Categorizing import file(s)", NoMark},
    {"Copying data to clipboard", Ellipsis},
    {"Copying collection", Ellipsis},
    {"Creating animation", EllipsisEsc},
    {"Downloading files", Ellipsis},
    {"Drawing data", EllipsisEsc},
    {"Drawing graphics objects", EllipsisEsc},
    {"Drawing station map", EllipsisEsc},
    {"3D point estimation", EllipsisEsc},
    {"Exporting station data", EllipsisEsc},
    {"Exporting isosurface data", EllipsisEsc},
    {"Identifying duplicate stations", EllipsisEsc},
    {"Identifying outliers", EllipsisEsc},
    {"DIVA gridding", Ellipsis},
    {"Gridding", EllipsisEsc},
    {"Importing file(s)", EllipsisEsc},
    {"Loading data", EllipsisEsc},
    {"Loading collection inventory", Ellipsis},
    {"Preparing import file(s)", NoMark},
    {"Printing", Ellipsis},
    {"Inspecting duplicates", EllipsisEsc},
    {"Inspecting outliers", EllipsisEsc},
    {"Retrieving remote data", Ellipsis},
    {"Retrieving sample counts", EllipsisEsc},
    {"Sorting and condensing", EllipsisEsc},
    {"Update window", EllipsisEsc},
    {"Writing PostScript file", Ellipsis},
    {"Writing image file", Ellipsis},
};

constexpr int taskCount = int(sizeof(tasks) / sizeof(tasks[0]));

QString endMark(int taskId)
{
    if (taskId < 0 || taskId >= taskCount)
        return QString();
    switch (tasks[taskId].mark) {
    case Ellipsis:
        return QString(QChar(0x2026));
    case EllipsisEsc:
        return QString(QChar(0x2026)) + QStringLiteral("\tESC aborts");
    case NoMark:
        break;
    }
    return QString();
}

} // namespace

RProgress::RProgress(Callback callback) : m_callback(std::move(callback)) {}

bool RProgress::report(double percent, int taskId, int depth, bool checkAbort)
{
    return m_callback ? m_callback(percent, taskId, depth, checkAbort) : false;
}

int RProgress::begin(int taskId, int steps, double share)
{
    m_aborted = false;
    Frame f;
    f.taskId = taskId;
    f.steps = std::max(1, steps);
    const double parentWidth = m_frames.isEmpty() ? 100.0 : m_frames.last().stepWidth;
    f.stepWidth = parentWidth / f.steps * share;
    f.base = m_percent;
    m_frames.append(f);
    report(m_percent, taskId, m_frames.size(), false);
    return m_frames.size();
}

int RProgress::beginForItems(int taskId, int largestSteps, int items, int *stride, double share)
{
    const int steps = std::max(1, std::min(largestSteps, items));
    const int depth = begin(taskId, steps, share);
    if (stride)
        *stride = std::max(1, items / steps);
    return depth;
}

bool RProgress::advance(int steps, bool checkAbort)
{
    if (m_frames.isEmpty())
        return false;
    Frame &f = m_frames.last();
    if (f.done >= f.steps)
        return false;
    f.done += steps;
    m_percent = std::min(99.0, f.done * f.stepWidth + f.base);
    return report(m_percent, f.taskId, m_frames.size(), checkAbort);
}

bool RProgress::step(bool checkAbort)
{
    return advance(1, checkAbort);
}

bool RProgress::stepBy(int steps, bool checkAbort)
{
    return advance(steps, checkAbort);
}

bool RProgress::pollAbort()
{
    const int taskId = m_frames.isEmpty() ? 0 : m_frames.last().taskId;
    return report(m_percent, taskId, m_frames.size(), true);
}

bool RProgress::end(int depth)
{
    if (!m_frames.isEmpty() && depth >= 1 && depth <= m_frames.size()) {
        m_frames.resize(depth);
        const Frame f = m_frames.takeLast();
        m_percent = depth == 1 ? 100.0 : std::min(99.0, f.steps * f.stepWidth + f.base);
        report(m_percent, f.taskId, depth, false);
    }
    if (m_frames.isEmpty()) {
        m_percent = 0.0;
        report(101.0, 0, 0, false);
    }
    return m_aborted;
}

bool RProgress::endCurrent()
{
    return end(m_frames.size());
}

QString RProgress::taskName(int taskId)
{
    if (taskId < 0 || taskId >= taskCount)
        return QString();
    return QString::fromLatin1(tasks[taskId].name);
}

QString RProgress::statusText(const QString &suffix) const
{
    if (m_frames.isEmpty())
        return QString();
    QStringList names;
    int previous = 0;
    for (const Frame &f : m_frames) {
        if (f.taskId != previous)
            names.append(taskName(f.taskId));
        previous = f.taskId;
    }
    QString text = names.join(QStringLiteral(" > ")) + endMark(m_frames.last().taskId);
    if (!suffix.isEmpty())
        text += QLatin1Char('\t') + suffix;
    return text;
}
