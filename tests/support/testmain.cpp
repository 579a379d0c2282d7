// Test entry point shared by every test program: a Qt application object
// (several utilities need one) and the C numeric locale, as the program has.
#include <QCoreApplication>
#include <clocale>
#include <gtest/gtest.h>

// Test programs that paint or use widgets define this function again to
// make a QApplication; the strong definition replaces this one at link time.
__attribute__((weak)) QCoreApplication *createTestApplication(int &argc, char **argv)
{
    return new QCoreApplication(argc, argv);
}

int main(int argc, char **argv)
{
    QCoreApplication *app = createTestApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    delete app;
    return result;
}
