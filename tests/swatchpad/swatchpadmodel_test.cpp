#include "swatchpadeditor.h"
#include "swatchpadwindow.h"

#include "rcolorpalette.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>

namespace swatchpadmodel_test {

using namespace swatchpad;

namespace {

QString fixture()
{
    return testsupport::dataPath(QStringLiteral("swatchpad/fixture177.pal"));
}

// An editor window that is never shown, with a palette open.
class Editor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::setlocale(LC_NUMERIC, "C");
        initPlotwerk(nullptr);
        pwClearMessageBoxAnswers();
        pwClearFileDialogAnswers();
        window = std::make_unique<SwatchpadWindow>("", QSize(1000, 700));
    }
    void TearDown() override
    {
        pwClearMessageBoxAnswers();
        pwClearFileDialogAnswers();
        editor().changed = false;
        window.reset();
        freePlotwerk();
    }
    void open(const QString &path)
    {
        pwQueueFileDialogAnswer(QFile::encodeName(path).constData());
        ASSERT_TRUE(openPaletteFile());
    }
    std::unique_ptr<SwatchpadWindow> window;
};

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(Editor, KnotVectorAndControlPointCounts)
{
    float knots[19];
    buildKnots(15, knots);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(knots[i], 0.0f);
        EXPECT_EQ(knots[15 + i], 1.0f);
    }
    for (int i = 4; i < 15; ++i)
        EXPECT_FLOAT_EQ(knots[i], (i - 3) / 12.0f);

    open(fixture());
    // Three is too few for a cubic curve: it becomes four.
    struct Case
    {
        const char *text;
        int result, count;
    } cases[] = {{"100", 1, 49}, {"1", 1, 4}, {"15", 1, 15}, {"15", 0, 15}, {"3", 1, 4}, {"x", 0, 4}, {"", 0, 4}};
    for (const Case &c : cases) {
        EXPECT_EQ(applyControlPointText(c.text), c.result) << c.text;
        EXPECT_EQ(editor().controlPointCount, c.count) << c.text;
    }
}

// For a channel that is linear in the index the fitted curve is that line;
// applying it gives index k the intensity at the last of the 566 samples
// whose x truncates to k (x just below k + 1), so the values move up by up
// to one index step.
TEST_F(Editor, ApplyingTheCurveOfALinearChannelTakesTheLastSampleOfEachIndex)
{
    open(fixture());
    EditorState &s = editor();
    auto line = [](double x) { return 0.1 + 0.007 * (x - FirstScale); };
    for (int k = FirstScale; k <= LastScale; ++k)
        setValue(0, k, float(line(k)));
    float before[256];
    std::copy(s.value[0], s.value[0] + 256, before);
    refitCurves();
    s.changed = false;
    selectChannel(Red);
    const int samples = 5 * (LastScale - FirstScale + 1);
    const double span = LastScale - FirstScale;
    for (int k = FirstScale; k <= LastScale; ++k) {
        // The last sample i with FirstScale + span * i / samples < k + 1.
        int last = 0;
        for (int i = 0; i <= samples; ++i)
            if (FirstScale + span * i / samples < k + 1)
                last = i;
        EXPECT_NEAR(s.value[0][k], line(FirstScale + span * last / samples), 2e-5) << k;
        EXPECT_EQ(s.byte[0][k], int(s.value[0][k] * 255)) << k;
    }
    EXPECT_GT(s.value[0][100] - before[100], 0.005);
    EXPECT_NEAR(s.value[0][LastScale], before[LastScale], 2e-5);
    EXPECT_TRUE(s.changed);
    std::copy(s.value[0], s.value[0] + 256, before);
    // A dragged control point changes only the scale entries of its channel.
    s.grabbed = 7;
    curveSystem();
    s.grabPoint = PWPoint{UserToPixelX(s.controlPoints[0][7][0]), UserToPixelY(s.controlPoints[0][7][1])};
    dragControlPoint(s.grabPoint.x, s.grabPoint.y - 40);
    EXPECT_TRUE(s.changed);
    int differing = 0;
    for (int k = 0; k < 256; ++k)
        if (std::fabs(s.value[0][k] - before[k]) > 1e-6f) {
            ++differing;
            EXPECT_GE(k, FirstScale);
            EXPECT_LE(k, LastScale);
        }
    EXPECT_GT(differing, 5);
}

TEST_F(Editor, BathymetryAndTopographyTakeScaleColoursAndMarkTheChange)
{
    open(fixture());
    EditorState &s = editor();
    const float keep160 = s.value[1][160];
    useForBathymetry();
    EXPECT_TRUE(s.changed);
    const int from[15] = {32, 39, 46, 54, 61, 69, 76, 84, 91, 99, 106, 114, 121, 129, 136};
    for (int k = 0; k < 15; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(s.value[c][145 + k], s.value[c][from[k]]) << k;
    EXPECT_EQ(s.value[1][160], keep160);
    s.changed = false;
    useForTopography();
    EXPECT_TRUE(s.changed);
    EXPECT_EQ(s.byte[2][176], s.byte[2][32 + 105]);
}

// The contract with the main program: a palette the editor saves gives the
// same colours in the library's reader and in the main program's.
TEST_F(Editor, SavedPaletteLoadsIdenticallyInBothReaders)
{
    QTemporaryDir dir;
    open(fixture());
    useForBathymetry();
    selectChannel(Green);
    const QString path = dir.filePath("saved.pal");
    pwQueueFileDialogAnswer(QFile::encodeName(path).constData());
    ASSERT_TRUE(savePaletteFile());
    EXPECT_FALSE(editor().changed);
    const QByteArray text = bytes(path);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 178);
    const QRegularExpression form(QStringLiteral("^[ \\d]{2}\\d [ -]\\d\\.\\d{3} [ -]\\d\\.\\d{3} [ -]\\d\\.\\d{3}$"));
    for (int i = 0; i < 177; ++i)
        EXPECT_TRUE(form.match(QString::fromLatin1(lines[i])).hasMatch()) << lines[i].constData();

    mCGS.paletteName[0] = 0;
    LoadPaletteFile(hdcMem, QFile::encodeName(path).constData());
    ASSERT_EQ(mCGS.nColors, 177);
    RColorPalette main;
    EXPECT_TRUE(main.load(path));
    ASSERT_EQ(main.colorCount(), 177);
    for (int i = 0; i < 177; ++i) {
        const QColor c = main.color(i);
        EXPECT_EQ(c.red(), Vcolor[i][0]) << i;
        EXPECT_EQ(c.green(), Vcolor[i][1]) << i;
        EXPECT_EQ(c.blue(), Vcolor[i][2]) << i;
    }
}

// The close question's Yes followed by a cancelled Save As, or a save that
// fails, keeps the palette open and changed and stops the Open.
TEST_F(Editor, CancelledOrFailedSavesKeepThePalette)
{
    QTemporaryDir dir;
    open(fixture());
    useForTopography();
    ASSERT_TRUE(editor().changed);

    pwQueueMessageBoxAnswer(PWIdYes);
    pwQueueFileDialogAnswer(""); // Save As cancelled
    pwQueueFileDialogAnswer(QFile::encodeName(fixture()).constData()); // would be the next Open
    EXPECT_FALSE(openPaletteFile());
    EXPECT_TRUE(editor().changed);
    EXPECT_EQ(editor().colorCount, 177);
    EXPECT_EQ(editor().viewState, PaletteShown);
    EXPECT_STREQ(pwLastMessageBoxText(), "Palette has been changed.\n\nSave now?");
    pwClearFileDialogAnswers();

    // A name the editor cannot write (here a folder): the failure is shown
    // and nothing is lost.
    const QString target = dir.filePath("taken");
    QDir().mkpath(target);
    pwClearMessageBoxAnswers();
    pwQueueMessageBoxAnswer(PWIdYes);
    pwQueueFileDialogAnswer(QFile::encodeName(target).constData());
    pwQueueMessageBoxAnswer(PWIdOk);
    EXPECT_FALSE(closePalette());
    EXPECT_TRUE(editor().changed);
    EXPECT_EQ(editor().colorCount, 177);
    EXPECT_EQ(pwMessageBoxCount(), 2);
    EXPECT_TRUE(QByteArray(pwLastMessageBoxText()).startsWith("Could not save the palette in")) << pwLastMessageBoxText();
    EXPECT_TRUE(QFileInfo(target).isDir());

    // No discards the changes and closes.
    pwQueueMessageBoxAnswer(PWIdNo);
    EXPECT_TRUE(closePalette());
    EXPECT_EQ(editor().colorCount, 0);
    EXPECT_FALSE(editor().changed);
}

// The command line's folder is used once and then forgotten.
TEST_F(Editor, TheFirstOpenDialogStartsInTheCommandLineFolderLaterOnesInThePaletteFolder)
{
    window.reset();
    window = std::make_unique<SwatchpadWindow>("\"/data/user/palettes/\"", QSize(800, 600));
    const std::string expected[] = {"/data/user/palettes/", editor().homeFolder + "hux_local/palettes/",
                                    editor().homeFolder + "hux_local/palettes/"};
    for (const std::string &folder : expected) {
        pwQueueFileDialogAnswer("");
        openPaletteFile();
        EXPECT_EQ(std::string(pwLastFileDialogFolder()), folder);
    }
    window.reset();
    window = std::make_unique<SwatchpadWindow>("", QSize(800, 600));
    pwQueueFileDialogAnswer("");
    openPaletteFile();
    EXPECT_EQ(std::string(pwLastFileDialogFolder()), editor().homeFolder + "hux_local/palettes/");
}

TEST_F(Editor, HoverIndexFollowsTheSwatchLayout)
{
    open(fixture());
    const SwatchLayout &band = editor().layout[4];
    EXPECT_EQ(band.first, 32);
    EXPECT_EQ(band.count, 113);
    EXPECT_EQ(hoverIndexAt(band.left, (band.top + band.bottom) / 2), 32);
    EXPECT_EQ(hoverIndexAt(band.right - 1, (band.top + band.bottom) / 2), 144);
    const SwatchLayout &row = editor().layout[2];
    EXPECT_EQ(hoverIndexAt(row.left + 1, (row.top + row.bottom) / 2), 145);
    EXPECT_EQ(hoverIndexAt(0, 0), -1);
}

// The text pane names the colour under the mouse in the editor's format.
TEST_F(Editor, TextPaneShowsTheHoveredColour)
{
    open(fixture());
    editor().hoverIndex = 33;
    TextPane *pane = window->textPane();
    pane->resize(600, 20);
    const QImage empty = [&] {
        editor().hoverIndex = -1;
        return pane->grab().toImage();
    }();
    editor().hoverIndex = 33;
    const QImage shown = pane->grab().toImage();
    EXPECT_NE(shown, empty);
    const EditorState &s = editor();
    EXPECT_EQ(QString::asprintf("%d: (%6.3f,%6.3f,%6.3f) / (%d,%d,%d)", 33, s.value[0][33], s.value[1][33],
                                s.value[2][33], s.byte[0][33], s.byte[1][33], s.byte[2][33]),
              QStringLiteral("33: ( 0.205, 0.517, 0.950) / (52,131,242)"));
}

} // namespace swatchpadmodel_test
