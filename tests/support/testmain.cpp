// Test entry point shared by every test program: a Qt application object
// (several utilities need one) and the C numeric locale, as the program has.
#include <QCoreApplication>
#include <clocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
