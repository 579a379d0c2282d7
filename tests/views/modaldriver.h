#ifndef MODALDRIVER_H
#define MODALDRIVER_H

// Answers the modal dialogs that the code under test opens, so that no test
// waits for a user: each expected dialog gets an action that runs as soon as
// a dialog of that type is the active modal widget. A dialog that nothing
// expects is rejected after a while and counted, so a test fails instead of
// hanging.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace modaltest {

class ModalDriver
{
public:
    ModalDriver()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // The action answers the next modal dialog of type T (in the order the
    // expectations were given).
    template <typename T> void expect(std::function<void(T *)> action)
    {
        m_expected.push_back([action](QWidget *widget) {
            T *dialog = qobject_cast<T *>(widget);
            if (!dialog)
                return false;
            action(dialog);
            return true;
        });
    }

    // Expected dialogs that have not been seen.
    int pending() const { return static_cast<int>(m_expected.size() - m_next); }
    // Modal dialogs that came unasked or not in the expected type.
    int unexpected() const { return m_unexpected; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_lastAnswered) {
            m_waited = 0;
            return;
        }
        if (m_next < m_expected.size() && m_expected[m_next](modal)) {
            m_lastAnswered = modal;
            ++m_next;
            m_waited = 0;
            return;
        }
        // Give a dialog time to become the active one before calling it
        // unexpected (about a second).
        if (++m_waited < 200)
            return;
        ++m_unexpected;
        m_waited = 0;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    std::vector<std::function<bool(QWidget *)>> m_expected;
    size_t m_next = 0;
    int m_unexpected = 0;
    int m_waited = 0;
    // Guarded: a later dialog may be built at the same address.
    QPointer<QWidget> m_lastAnswered;
};

} // namespace modaltest

#endif
