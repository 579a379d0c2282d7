#ifndef APPSTATUS_H
#define APPSTATUS_H

#include <QObject>

// What the program is doing right now, as bits that code far from the main
// window reads: the drawing code shrinks screen fonts while a page is being
// printed or written, the windows pick differently while their layout is
// being edited. The main window sets the status and re-enables its actions
// on statusChanged; everything else only reads it. One status per process,
// used from the GUI thread.
class AppStatus : public QObject
{
    Q_OBJECT

public:
    enum Bits {
        NoCollection = 1,
        Ready = 2,
        Zooming = 4,          // a zoomer owns the mouse
        LayoutEditing = 8,    // windows are moved and resized on the canvas
        Working = 16,
        Inspecting = 32,      // duplicate or outlier stations are inspected
        MovingCanvas = 64,
        MovingObject = 128,   // a graphics object is dragged over the canvas
        GettingPoints = 256,  // a point getter owns the mouse
        Printing = 512,       // printing, or writing a PostScript or image file
        PrintingOrWriting = Printing
    };
    using ID = int;

    static AppStatus &instance();

    int status() const { return m_status; }
    // Stores the status; statusChanged only when it differs.
    AppStatus &setStatus(int status)
    {
        exchange(status);
        return *this;
    }
    // Sets the status and returns the one it replaces.
    int exchange(int status)
    {
        const int previous = m_status;
        m_status = status;
        if (previous != status)
            emit statusChanged(status);
        return previous;
    }
    // The current status ANDed with mask.
    int masked(int mask) const { return m_status & mask; }
    // True when the current status equals value.
    bool is(int value) const { return m_status == value; }
    bool isNot(int value) const { return m_status != value; }

signals:
    void statusChanged(AppStatus::ID status);

private:
    AppStatus() = default;
    int m_status = NoCollection;
};

// Sets status bits for the lifetime of a scope and restores the status
// found at construction afterwards.
class AppStatusScope
{
public:
    explicit AppStatusScope(int bits) : m_saved(AppStatus::instance().status())
    {
        AppStatus::instance().setStatus(m_saved | bits);
    }
    ~AppStatusScope() { AppStatus::instance().setStatus(m_saved); }
    AppStatusScope(const AppStatusScope &) = delete;
    AppStatusScope &operator=(const AppStatusScope &) = delete;

private:
    int m_saved;
};

#endif
