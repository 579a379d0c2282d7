/*
 * Checks how palettes are loaded, how colours and data values are turned into palette indices, and
 * how the colour table is written as PostScript. The functions work on globals (mCGS, Vcolor, VCR,
 * Vcmap), and several checks plant a value there to see whether a later call replaces it. Tests
 * that depend on the palette create a TestHost first and start from the built-in one.
 */
#include "pwtesthost.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace palette_test {

namespace {

// Writes text into dir and returns the encoded file name that LoadPaletteFile takes. The file is
// closed before the return, so its content is complete when it is loaded; it lasts as long as dir.
std::string writePalette(QTemporaryDir &dir, const char *name, const QByteArray &text)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.close();
    return QFile::encodeName(path).toStdString();
}

} // namespace

TEST(PlotwerkPalette, BuiltInPaletteHoldsTheListedRows)
{
    TestHost host;
    EXPECT_EQ(mCGS.nColors, 177);
    EXPECT_STREQ(mCGS.paletteName, "DUMMY");
    struct Row
    {
        int i, r, g, b;
    } rows[] = {{0, 0, 0, 0},          {12, 255, 0, 0},      {31, 252, 252, 252},  {32, 239, 199, 239},
                {50, 51, 60, 255},     {80, 14, 231, 44},    {127, 237, 0, 17},    {144, 255, 200, 145},
                {152, 144, 232, 222},  {160, 107, 107, 107}, {168, 244, 210, 8},   {176, 229, 222, 221}};
    for (const Row &r : rows) {
        EXPECT_EQ(Vcolor[r.i][0], r.r) << r.i;
        EXPECT_EQ(Vcolor[r.i][1], r.g) << r.i;
        EXPECT_EQ(Vcolor[r.i][2], r.b) << r.i;
    }
    // 0x64 is 100: the index sits in the low bytes below a top byte of 1, the form of the Windows
    // PALETTEINDEX macro.
    EXPECT_EQ(VCR[100], 0x01000064u);
    // Takes fractions from 0 to 1, so pure red must give entry 12, listed above as 255, 0, 0. The
    // CR variant takes a packed colour of bytes instead.
    EXPECT_EQ(FindClosestColor(1, 0, 0), 12);
    EXPECT_EQ(FindClosestColorCR(PWRGB(Vcolor[10][0], Vcolor[10][1], Vcolor[10][2])), 10);
}

// The reading rules: four numbers an entry in any layout, the index read
// and ignored, intensities truncated to bytes and clamped, reading stopped
// at the first entry that is not four numbers.
TEST(PlotwerkPalette, FilesAreReadByTheSharedRules)
{
    TestHost host;
    QTemporaryDir dir;
    // 1.2 is clamped to 255, 0.5 * 255 = 127.5 is cut to 127 and -0.1 becomes 0. The second entry
    // runs over a line end: 0.0039 * 255 = 0.99 gives 0, and 0.25 gives 63. The x spoils the third
    // entry, which is dropped whole. The leading 5 and 3 do not matter: the entries land at 0 and
    // 1.
    const std::string a = writePalette(dir, "a.pal", "  5  1.200  0.500 -0.100\n3 0.0039 1.0\n 0.25\n9 0.1 0.2 x\n");
    LoadPaletteFile(hdcMem, a.c_str());
    EXPECT_EQ(mCGS.nColors, 2);
    EXPECT_STREQ(mCGS.paletteName, a.c_str());
    EXPECT_EQ(Vcolor[0][0], 255);
    EXPECT_EQ(Vcolor[0][1], 127);
    EXPECT_EQ(Vcolor[0][2], 0);
    EXPECT_EQ(Vcolor[1][0], 0);
    EXPECT_EQ(Vcolor[1][2], 63);

    const std::string header = writePalette(dir, "h.pal", "Palette\n0 0 0 0\n");
    LoadPaletteFile(hdcMem, header.c_str());
    // A file that exists but starts with a word gives an empty palette, not the built-in one.
    EXPECT_EQ(mCGS.nColors, 0);

    // The same name again is not read again.
    Vcolor[0][0] = 1;
    LoadPaletteFile(hdcMem, header.c_str());
    EXPECT_EQ(Vcolor[0][0], 1);
    // A missing file brings the built-in palette, twice over.
    const std::string missing = QFile::encodeName(dir.filePath("none.pal")).toStdString();
    LoadPaletteFile(hdcMem, missing.c_str());
    EXPECT_STREQ(mCGS.paletteName, "DUMMY");
    // The stored name is now DUMMY and not the missing one, so asking again is not taken for a
    // repeat; the planted 9 gives way to the built-in 0.
    Vcolor[0][0] = 9;
    LoadPaletteFile(hdcMem, missing.c_str());
    EXPECT_EQ(Vcolor[0][0], 0);
    // An empty name brings the built-in palette too, also before any other.
    mCGS.paletteName[0] = 0;
    // Set to 0 so that the 177 below can come only from this load.
    mCGS.nColors = 0;
    LoadPaletteFile(hdcMem, "");
    EXPECT_EQ(mCGS.nColors, 177);
}

TEST(PlotwerkPalette, EntriesPast256AreLeftOutWithALogLine)
{
    TestHost host;
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += QByteArray::number(i) + " 0.5 0.5 0.5\n";
    const std::string path = writePalette(dir, "big.pal", text);
    const QByteArray log = QFile::encodeName(dir.filePath("log"));
    // Must be set before the load, which writes the message. It is emptied right after, so that
    // later tests do not log into a directory that is gone by then.
    std::snprintf(szErrorLogFile, sizeof szErrorLogFile, "%s", log.constData());
    LoadPaletteFile(hdcMem, path.c_str());
    szErrorLogFile[0] = 0;
    EXPECT_EQ(mCGS.nColors, 256);
    EXPECT_TRUE(fileBytes(dir.filePath("log")).contains("palette entries past the first 256 are ignored"));
}

TEST(PlotwerkPalette, StretchedScaleMapsValuesOntoTheScaleIndices)
{
    // The smaller of the two stretch limits ends up in p1, whichever comes first.
    CMapInitialize(0, 10, 1.5f, -1.5f); // the stretch in either order
    EXPECT_FLOAT_EQ(Vcmap.p1, -1.5f);
    // Values in range take the indices 33 to 143; 32 stands for values below and 144 for values
    // above. A value a hair under the lower end still gets 33.
    EXPECT_EQ(CMapCalColor(0), 33);
    EXPECT_EQ(CMapCalColor(10), 143);
    EXPECT_EQ(CMapCalColor(-0.0001f), 33);
    EXPECT_EQ(CMapCalColor(-1), 32);
    EXPECT_EQ(CMapCalColor(10.5f), 144);
    // CMapCalZval must undo CMapCalGray: twenty values from 0.25 to 9.75, in steps that a float
    // holds exactly.
    for (float z = 0.25f; z < 10; z += 0.5f)
        EXPECT_NEAR(CMapCalZval(CMapCalGray(z)), z, 1e-4) << z;
    // A narrow stretch around 0 is almost linear.
    CMapInitialize(0, 1, -0.01f, 0.01f);
    EXPECT_NEAR(CMapCalGray(0.3f), 0.3, 1e-4);
}

TEST(PlotwerkPalette, PostScriptColourTable)
{
    TestHost host;
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("p.ps"));
    FILE *f = std::fopen(path.constData(), "w");
    // Cuts the table to the first 14 entries: thirteen fit on a line and the fourteenth goes to
    // the next. Bytes are written as fractions of 255, so 1 becomes 0.004.
    mCGS.nColors = 14;
    PSPalette(f);
    // With no colours the three arrays are still written, but empty. Both tables go to one file:
    // the start of the text checks the first, the end the second.
    mCGS.nColors = 0;
    PSPalette(f);
    std::fclose(f);
    const QByteArray text = fileBytes(dir.filePath("p.ps"));
    const QByteArray red = " 0.000 0.000 0.000 0.000 0.800 0.702 0.659 0.800 0.502 0.502 0.102 0.004 1.000\n 1.000 ] def";
    EXPECT_TRUE(text.startsWith("\n%%PS-OBJECT: ColorTable begin\n/red [\n" + red)) << text.constData();
    EXPECT_TRUE(text.contains("\n/gre [\n"));
    EXPECT_TRUE(text.endsWith("%%PS-OBJECT: ColorTable begin\n/red [\n ] def\n/gre [\n ] def\n/blu [\n ] def\n"
                              "%%PS-OBJECT: ColorTable end\n\n"));
}

} // namespace palette_test
