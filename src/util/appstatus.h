#ifndef APPSTATUS_H
#define APPSTATUS_H

// What the program is doing right now, as bits that code far from the main
// window reads: the drawing code shrinks screen fonts while a page is being
// printed or written, the windows pick differently while their layout is
// being edited. The main window sets the status; everything else only reads
// it. One status per process, used from the GUI thread.
class AppStatus
{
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
        PrintingOrWriting = 512 // printing, or writing a PostScript or image file
    };
    using ID = int;

    static AppStatus &instance();

    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    // Sets the status and returns the one it replaces.
    int exchange(int status)
    {
        const int previous = m_status;
        m_status = status;
        return previous;
    }
    // The current status ANDed with mask.
    int masked(int mask) const { return m_status & mask; }
    // True when the current status equals value.
    bool is(int value) const { return m_status == value; }

private:
    AppStatus() = default;
    int m_status = 0;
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
