// Test entry point shared by every test program: the trial helper for
// netCDF-4 files, a Qt application object (several utilities need one) and
// the C numeric locale, as the program has.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <memory>

// Test programs that paint or use widgets define this function again to
// make a QApplication; the strong definition replaces this one at link time.
__attribute__((weak)) QCoreApplication *createTestApplication(int &argc, char **argv)
{
    return new QCoreApplication(argc, argv);
}

// The trial helper for netCDF-4 files, started first as the program starts
// it. A weak reference: test programs that never open a netCDF file do not
// link it in, and start none.
__attribute__((weak)) void ncStartTrialHelper();

int main(int argc, char **argv)
{
    if (ncStartTrialHelper)
        ncStartTrialHelper();
    QCoreApplication *app = createTestApplication(argc, argv);
    // Qt keeps settings of its own (the file dialogs' history) in the user's
    // configuration folder, which it looks up once: a folder of the test
    // program's, removed once the application is gone, rather than the home
    // folder of whichever test came first, which Qt would make again after
    // that test removed it.
    auto qtSettings = std::make_unique<QTemporaryDir>();
    if (qtSettings->isValid()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, qtSettings->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qtSettings->path());
    }
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete app;
    qtSettings.reset();
    return result;
}
