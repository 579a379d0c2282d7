#ifndef RPROGRESS_H
#define RPROGRESS_H

#include <QString>
#include <QVector>

#include <functional>

// Nested progress of a long operation that runs in the GUI thread. Every
// level divides the step of the level around it; the overall percentage is
// handed to a callback (the main window's progress display), whose answer
// tells whether the user asked to cancel. The percentage stays below 100
// until the outermost level ends; 101 tells the callback that no level is
// left.
class RProgress
{
public:
    // (percent, task id, depth, check-abort flag) -> true to abort.
    using Callback = std::function<bool(double, int, int, bool)>;

    explicit RProgress(Callback callback = Callback());

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    const Callback &callback() const { return m_callback; }

    // Opens a level of steps (at least 1) that takes share of the parent's
    // step; clears the aborted flag. Returns the new depth, which the caller
    // hands to end().
    int begin(int taskId, int steps, double share = 1.0);
    // As begin, with at most largestSteps steps over items; stride receives
    // the number of items per step.
    int beginForItems(int taskId, int largestSteps, int items, int *stride, double share = 1.0);

    // Advances the innermost level; the callback's answer, false when
    // nothing moved.
    bool step(bool checkAbort = false);
    bool stepBy(int steps, bool checkAbort = false);
    // Asks the callback whether to abort, at the current percentage, without
    // advancing; false without a callback.
    bool pollAbort();

    // Closes the level at depth and every deeper one; returns the aborted
    // flag.
    bool end(int depth);
    bool endCurrent();

    // The nested task names, the innermost task's end mark and, after a tab,
    // a non-empty suffix.
    QString statusText(const QString &suffix = QString()) const;
    static QString taskName(int taskId);

    bool isAborted() const { return m_aborted; }
    void setAborted(bool aborted) { m_aborted = aborted; }

    double percent() const { return m_percent; }
    int depth() const { return m_frames.size(); }

private:
    struct Frame
    {
        int taskId = 0;
        double stepWidth = 0.0;
        double base = 0.0;
        int steps = 1;
        int done = 0;
    };

    bool report(double percent, int taskId, int depth, bool checkAbort);
    bool advance(int steps, bool checkAbort);

    double m_percent = 0.0;
    QVector<Frame> m_frames;
    Callback m_callback;
    bool m_aborted = false;
};

#endif
