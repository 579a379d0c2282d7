#ifndef RANTIALIASINGGUARD_H
#define RANTIALIASINGGUARD_H

class QPainter;

// Switches a painter's antialiasing on or off for one drawing step and puts
// it back afterwards, so that axis-parallel frames, grid lines and raster
// cells stay crisp. A guard made without a painter does nothing until it is
// armed; arming a guard that already holds a painter does nothing.
class RAntialiasingGuard
{
public:
    RAntialiasingGuard() = default;
    RAntialiasingGuard(QPainter *painter, bool on);
    ~RAntialiasingGuard();
    RAntialiasingGuard(const RAntialiasingGuard &) = delete;
    RAntialiasingGuard &operator=(const RAntialiasingGuard &) = delete;

    void arm(QPainter *painter, bool on);

private:
    QPainter *m_painter = nullptr;
    bool m_wasOn = false;
    bool m_changed = false;
};

#endif
