// Test entry point shared by every test program: the trial helper for
// netCDF-4 files, a Qt application object (several utilities need one) and
// the C numeric locale, as the program has.
#include <QCoreApplication>
#include <clocale>
#include <gtest/gtest.h>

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
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete app;
    return result;
}
