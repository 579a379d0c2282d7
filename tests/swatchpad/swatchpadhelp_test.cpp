// Where the palette editor looks for its help file and the user's home
// folder at start-up.

#include "swatchpadeditor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace swatchpadhelp_test {

using namespace swatchpad;

// The installation root is the folder above the running program's; the
// help file lies in its program folder under its own name.
TEST(SwatchpadStart, HelpFileInTheInstallationsProgramFolderAndHomeWithASeparator)
{
    resetEditor();
    const char *home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    locateFolders("\"/data/palettes/\"");
    QDir root(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(root.cdUp());
    const std::string expected =
        QFile::encodeName(root.absolutePath()).toStdString() + "/bin_l64/swatchpad.hlp";
    EXPECT_EQ(editor().helpFile, expected);
    EXPECT_EQ(editor().homeFolder, std::string(home) + "/");
    EXPECT_EQ(editor().commandLineFolder, "/data/palettes/");
    resetEditor();
}

} // namespace swatchpadhelp_test
