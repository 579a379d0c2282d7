// The drawing tests paint text and fill combo boxes, which needs a
// QApplication rather than the plain core application of the test main.
#include <QApplication>

QCoreApplication *createTestApplication(int &argc, char **argv)
{
    // No test needs a display; the test list is also read by ctest without
    // the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
}

// Qt's offscreen platform never frees its screen (a bare QGuiApplication
// leaks the same seven blocks); the leak checker is told to pass over them.
// Library stacks are one frame deep here, so the names are those frames.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\n"
           "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QWindowSystemInterface::handleScreenAdded\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n"
           "leak:QObject::QObject\n";
}
