#ifndef BENCHGUI_H
#define BENCHGUI_H

// Fonts and pixmaps want a GUI application. Without one in the run, a case
// makes its own and drops it at its end, so that Qt's font caches go with it
// rather than after Qt's thread storage at exit; none where the run has one
// already (an error where that one is not a GUI application). The plain
// application of an earlier case (ensureApplication) makes way for it, so
// that a run of every benchmark gets to the GUI cases too.
// widgetApplication() is the same for cases that show widgets.

#include "benchstations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <memory>

namespace bench {

inline std::unique_ptr<QGuiApplication> guiApplication(QString *error)
{
    if (QCoreApplication *existing = QCoreApplication::instance()) {
        if (qobject_cast<QGuiApplication *>(existing))
            return nullptr;
        if (!dropPlainApplication()) {
            *error = QStringLiteral("the run has an application without fonts");
            return nullptr;
        }
    }
    static int argc = 1;
    static char name[] = "tidescope_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

inline std::unique_ptr<QApplication> widgetApplication(QString *error)
{
    if (QCoreApplication *existing = QCoreApplication::instance()) {
        if (qobject_cast<QApplication *>(existing))
            return nullptr;
        if (qobject_cast<QGuiApplication *>(existing) || !dropPlainApplication()) {
            *error = QStringLiteral("the run has an application without widgets");
            return nullptr;
        }
    }
    static int argc = 1;
    static char name[] = "tidescope_bench";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace bench

#endif
