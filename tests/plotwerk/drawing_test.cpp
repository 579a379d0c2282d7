#include "pwdemopaths.h"
#include "pwtesthost.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace drawing_test {

namespace {

// Runs body with a PostScript file open and returns what it wrote.
template <typename Body>
QByteArray postScriptOf(Body body)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("out.ps"));
    FILE *f = std::fopen(path.constData(), "w");
    body(f);
    std::fclose(f);
    return fileBytes(dir.filePath("out.ps"));
}

} // namespace

TEST(PlotwerkPrimitives, PostScriptOfSymbolsCurvesAndPolylines)
{
    TestHost host;
    float x[3] = {1, 2, 3}, y[3] = {4, xmiss, 6};
    // Symbol 0 draws nothing on the screen but writes dots; 12 writes pluses.
    EXPECT_EQ(postScriptOf([&](FILE *f) { DrawSymbols(hdcMem, f, x, y, 3, 0, 0.2f); }),
              "very_thin_line\n1 4 2 dotr\n3 6 2 dotr\n");
    EXPECT_EQ(host.countNonWhite(), 0);
    EXPECT_TRUE(postScriptOf([&](FILE *f) { DrawSymbols(nullptr, f, x, y, 3, 12, 0.2f); }).contains("3 6 2 plusr\n"));
    EXPECT_EQ(postScriptOf([&](FILE *f) { DrawSymbols(hdcMem, f, x, y, 3, 2, 0); }), "");
    // The missing middle point does not break the line.
    EXPECT_EQ(postScriptOf([&](FILE *f) { DrawCurve(nullptr, f, x, y, 3, xmiss, 0, 0, 1); }),
              "thin_line\nnp\n1 4 M\n3 6 L\nstroke\n");
    float cx[4] = {1, 20, 3, 4}, cy[4] = {1, 1, 1, 2};
    EXPECT_EQ(postScriptOf([&](FILE *f) { DrawClippedPolyline(nullptr, f, cx, cy, 4, 0, 10, 0, 10, 0); }),
              "np\n1 1 M\n3 1 M\n4 2 L\nstroke\n");
    float px[3] = {1, 1, 2}, py[3] = {1, 1, 3};
    EXPECT_EQ(postScriptOf([&](FILE *f) { DrawPoly(nullptr, f, px, py, 3, 0, 3); }),
              "\nnp\n1 1 M\n1 2 R\nFill\nstroke\n");
}

TEST(PlotwerkPrimitives, ScreenShapesFollowTheirPixelGeometry)
{
    TestHost host(200, 200, 20, 20); // 10 pixels per cm
    UsrSys(hdcMem, 0, 200, 20, 0, 0, 200, 20, 0);
    SetColor(12);
    float x[1] = {100}, y[1] = {100};
    mCGS.fill = 1;
    DrawSquares(hdcMem, x, y, 1, 1.0f); // h = trunc(0.41 * 10) = 4: a 9 x 9 square
    EXPECT_EQ(host.count(qRgb(255, 0, 0)), 81);
    InitmemDC();
    SetColor(12);
    DrawPluses(hdcMem, x, y, 1, 1.0f); // r = 5: two 11-pixel strokes through the centre
    EXPECT_EQ(host.count(qRgb(255, 0, 0)), 21);
    InitmemDC();
    SetColor(12);
    DrawDots(hdcMem, x, y, 1, 0.01f); // r = 0: the single pixel
    EXPECT_EQ(host.count(qRgb(255, 0, 0)), 1);
    EXPECT_EQ(host.image().pixel(UserToPixelX(100), UserToPixelY(100)), qRgb(255, 0, 0));
    // Arrows shorter than 0.05 cm are skipped.
    InitmemDC();
    SetColor(12);
    float len[2] = {0.04f, 2}, ang[2] = {0, 45}, ax[2] = {50, 150}, ay[2] = {50, 150};
    DrawArrows(hdcMem, ax, ay, len, ang, 1);
    EXPECT_EQ(host.countNonWhite(), 0);
    DrawArrows(hdcMem, ax + 1, ay + 1, len + 1, ang + 1, 1);
    EXPECT_GT(host.count(qRgb(255, 0, 0)), 20);
}

TEST(PlotwerkText, MarkupSwitchesFontsAndLowersOrRaisesOneCharacter)
{
    TestHost host;
    UsrSys(hdcMem, 0, 20, 20, 0, 0, 15, 15, 0);
    SetLorgVal(hdcMem, 6);
    ScanString(hdcMem, "H~_2O", 5, 5, 0, 20, 0);
    // Three characters measured; the subscript is narrower than the 2 in full size.
    const float subWidth = Vfp[2];
    const float hWidth = Vfp[0];
    ScanString(hdcMem, "H2O", 5, 5, 0, 20, 0);
    EXPECT_LT(subWidth, Vfp[2]);
    EXPECT_FLOAT_EQ(hWidth, Vfp[0]);
    // A text is measured unturned; the box turns with the angle.
    ScanString(hdcMem, "x~^2", 5, 5, 30, 20, 0);
    EXPECT_NEAR(dli.boxY[1] - dli.boxY[0], -dli.textWidth * 0.5, 1e-6);
    // An empty text keeps the box of the previous one.
    const PWPoint before = dli.textBox[2];
    ScanString(hdcMem, "", 1, 1, 0, 20, 0);
    EXPECT_EQ(dli.textBox[2].x, before.x);
    // A trailing tilde is drawn: it is measured as a character.
    ScanString(hdcMem, "a~", 5, 5, 0, 20, 0);
    EXPECT_GT(Vfp[2], 0.0f);
    ScanString(hdcMem, "~$a~#b", 5, 5, 0, 20, 1);
    EXPECT_STREQ(mCGS.fontFace, "Arial");
}

TEST(PlotwerkText, LongTextsAreBoundedAndPostScriptStringsConverted)
{
    TestHost host;
    const std::string text(2000, 'w');
    QTemporaryDir dir;
    const QByteArray log = QFile::encodeName(dir.filePath("log"));
    std::snprintf(szErrorLogFile, sizeof szErrorLogFile, "%s", log.constData());
    DrawString(hdcMem, text.c_str(), 1, 1, 0, 5);
    szErrorLogFile[0] = 0;
    EXPECT_TRUE(fileBytes(dir.filePath("log")).contains("a text of 2000 characters is drawn up to character 1500"));

    char degrees[32] = "45\xB0N";
    MkePSString(degrees, 32);
    EXPECT_STREQ(degrees, "45\\312N");
    char koeln[32] = "K\xF6ln";
    MkePSString(koeln, 32);
    EXPECT_STREQ(koeln, "K~\"oln");
}

TEST(PlotwerkAxes, LabelStepsAndDegreeLabels)
{
    int kmin, kmax;
    float step = 10;
    SetAxisAnnotationPos(&kmin, &kmax, &step, 0, 0, 100, 5);
    EXPECT_EQ(step, 30);
    EXPECT_EQ(kmin, 0);
    EXPECT_EQ(kmax, 3);
    char label[32];
    MkeLatLabel(0, label, 0);
    EXPECT_STREQ(label, "EQ");
    MkeLatLabel(-12.5f, label, 0);
    EXPECT_STREQ(label, "12.5\xB0S");
    MkeLonLabel(190, label, 0);
    EXPECT_STREQ(label, "170\xB0W");
    MkeLonLabel(0, label, 1);
    EXPECT_STREQ(label, "0\\312");
    MkeLatLabel(45, label, 1);
    EXPECT_STREQ(label, "45\\312N");
}

TEST(PlotwerkAxes, AxesDrawTicksLabelsAndTitlesInsideTheBitmap)
{
    TestHost host(580, 404, 29, 20.2f);
    UsrSys(hdcMem, 32, 145, 24, 2.5f, 0, 1, 5, 12);
    SetColor(0);
    XAxLabels(hdcMem, 0, 40, 1, 10, "Color #", "");
    const int afterX = host.countNonWhite();
    EXPECT_GT(afterX, 200);
    YAxLabels(hdcMem, 32, 0, 0.1f, 0.2f, "Intensity");
    EXPECT_GT(host.countNonWhite(), afterX + 100);
    // Nothing of the axes lands inside the plot area (no grid after InitmemDC).
    int inside = 0;
    for (int y = VY.endPixel + 3; y < VY.startPixel - 3; ++y)
        for (int x = VX.startPixel + 3; x < VX.endPixel - 3; ++x)
            inside += (host.image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_EQ(inside, 0);
}

// A run of one colour is one "C" line of the row's full width; the row and
// column past the bitmap read as white; the bounding box is the area the
// cells cover on the landscape page.
TEST(PlotwerkPostScript, ScreenDumpRunsAndBoundingBox)
{
    TestHost host(10, 4, 1, 1);
    host.image().fill(qRgb(255, 255, 255));
    host.image().setPixel(3, 1, qRgb(255, 0, 0));
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("dump.ps"));
    PSDumpScreen(hdcMem, "", path.constData());
    const QByteArray ps = fileBytes(dir.filePath("dump.ps"));
    EXPECT_TRUE(ps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\n%%Pages: 1\n")) << ps.left(100).constData();
    EXPECT_TRUE(ps.contains("\n11 1.000 1.000 1.000 C\nN\n3 1.000 1.000 1.000 C\n1.000 0.000 0.000 c\n"
                            "7 1.000 1.000 1.000 C\nN\n"));
    EXPECT_EQ(ps.count("N\n"), 5); // five rows
    EXPECT_TRUE(ps.endsWith("\nshowpage\nEndPlot\n\n%%Trailer\n"));
    // W = 11, H = 5: 28/11 cm a pixel; x 1..29 cm, y 1..1 + 5 * 28/11 cm, turned.
    const double s = std::min(28.0 / 11, 19.0 / 5);
    const QByteArray box = QByteArray("%%BoundingBox: ") + QByteArray::number(int(std::floor(598 - 28.35 * (1 + 5 * s)))) +
                           ' ' + QByteArray::number(28) + ' ' + QByteArray::number(int(std::ceil(598 - 28.35))) + ' ' +
                           QByteArray::number(int(std::ceil(28.35 * (1 + 11 * s))));
    EXPECT_TRUE(ps.contains(box)) << box.constData();
}

TEST(PlotwerkPostScript, OpeningColoursAndPixels)
{
    TestHost host;
    QTemporaryDir dir;
    const QByteArray prolog = QFile::encodeName(dir.filePath("prolog.ps"));
    {
        QFile f(dir.filePath("prolog.ps"));
        f.open(QIODevice::WriteOnly);
        f.write("/np { newpath } def\n");
    }
    const QByteArray out = QFile::encodeName(dir.filePath("o.ps"));
    PWFILE f = PSOpenFile(out.constData(), prolog.constData(), "%%Title: t\n", "%%EndProlog\n", 0);
    ASSERT_NE(f, nullptr);
    PSSetColor(f, 8);  // gray 128
    PSSetColor(f, 12); // red
    PSOutPix(f, 1, PWRGB(255, 0, 0));
    PSOutPix(f, 4, PWRGB(0, 0, 255));
    PSOutPix(f, 0, 0);
    std::fclose(f);
    EXPECT_EQ(fileBytes(dir.filePath("o.ps")),
              "%!PS-Adobe-3.0\n%%Title: t\n/np { newpath } def\n%%EndProlog\n0.5 setgray\n0.996094 0 0 S\n"
              "1.000 0.000 0.000 c\n4 0.000 0.000 1.000 C\n");
    pwClearMessageBoxAnswers();
    pwQueueMessageBoxAnswer(PWIdOk);
    const QByteArray missing = QFile::encodeName(dir.filePath("none.ps"));
    EXPECT_EQ(PSOpenFile(out.constData(), missing.constData(), "", "", 0), nullptr);
    EXPECT_STREQ(pwLastMessageBoxCaption(), "Opening PostScript File");
    pwClearMessageBoxAnswers();
}

TEST(PlotwerkSystem, QuestionsBytesAndKeys)
{
    int ask = 1;
    pwClearMessageBoxAnswers();
    pwQueueMessageBoxAnswer(PWIdNo);
    EXPECT_EQ(YesNoQuery("Go on?", "Title", &ask), 0);
    EXPECT_EQ(ask, 0);
    EXPECT_EQ(YesNoQuery("Go on?", "Title", &ask), 0);
    EXPECT_EQ(pwMessageBoxCount(), 1);
    pwClearMessageBoxAnswers();
    const unsigned char src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char dst[8];
    swapBytes(src, 2, 4, dst);
    const unsigned char expected[8] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(std::memcmp(dst, expected, 8), 0);
    EXPECT_EQ(isBigEndian(), 0);
    char data[64];
    EXPECT_EQ(GetRegValue("HKLM", "Software\\Nothing", "", "Missing", data, sizeof data, "fallback"), 8);
    EXPECT_STREQ(data, "fallback");
}

// Swapping in place (dst the same as src), the way byte-order fixes are
// written, gives the same bytes as a swap into another buffer; so does a
// destination that overlaps the source by part of the items.
TEST(PlotwerkSystem, SwappingBytesInPlace)
{
    const struct {
        int size;
        int count;
        int shift; // dst = src + shift items' worth of bytes, within one buffer
    } cases[] = {{2, 4, 0}, {4, 2, 0}, {8, 1, 0}, {3, 3, 0}, {4, 3, 1}, {2, 5, 2}};
    for (const auto &c : cases) {
        const int bytes = c.size * c.count;
        unsigned char expected[64], buffer[64];
        for (int i = 0; i < bytes; ++i)
            buffer[i] = (unsigned char)(i + 1);
        for (int i = 0; i < c.count; ++i)
            for (int b = 0; b < c.size; ++b)
                expected[i * c.size + b] = (unsigned char)(i * c.size + c.size - b);
        swapBytes(buffer, c.count, c.size, buffer + c.shift * c.size);
        EXPECT_EQ(std::memcmp(buffer + c.shift * c.size, expected, size_t(bytes)), 0)
            << c.size << " x " << c.count << " shifted by " << c.shift;
    }
}

// The command line is split into program and arguments and run without a
// shell: a quoted argument stays one, shell characters stay plain text.
TEST(PlotwerkSystem, ProcessesStartWithoutAShell)
{
    QTemporaryDir dir;
    const QString script = dir.filePath("args.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("printf '%s|' \"$@\" > \"$0.txt\"\nexit 3\n");
    }
    const QByteArray injected = QFile::encodeName(dir.filePath("injected"));
    const QByteArray command = "/bin/sh " + QFile::encodeName(script) + " \"two words\" ;touch " + injected;
    EXPECT_EQ(SpawnDetachedProcess(command.constData(), nullptr, 1), 3);
    EXPECT_EQ(fileBytes(script + ".txt"), "two words|;touch|" + injected + "|");
    EXPECT_FALSE(QFile::exists(dir.filePath("injected")));
    EXPECT_EQ(SpawnDetachedProcess("/nonexistent/program", nullptr, 1), 1);
    EXPECT_EQ(SpawnDetachedProcess("", nullptr, 0), 1);
}

// Ghostscript's bbox device finds the box that a screen dump states, within
// a point, with the installed prolog.
TEST(PlotwerkPostScript, ScreenDumpBoxMatchesWhatGhostscriptFinds)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript";
    TestHost host(60, 40, 6, 4);
    // A black bitmap: every cell is ink, up to the white row and column past it.
    host.image().fill(qRgb(0, 0, 0));
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("dump.ps"));
    PSDumpScreen(hdcMem, PWDEMO_PROLOG, path.constData());
    const QByteArray ps = fileBytes(dir.filePath("dump.ps"));
    const QRegularExpressionMatch stated =
        QRegularExpression(QStringLiteral("%%BoundingBox: (\\d+) (\\d+) (\\d+) (\\d+)")).match(QString::fromLatin1(ps));
    ASSERT_TRUE(stated.hasMatch());
    QProcess p;
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=bbox", dir.filePath("dump.ps")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromLatin1(p.readAllStandardError() + p.readAllStandardOutput());
    EXPECT_FALSE(out.contains(QLatin1String("Error"))) << out.toStdString();
    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("%%HiResBoundingBox: ([\\d.]+) ([\\d.]+) ([\\d.]+) ([\\d.]+)")).match(out);
    ASSERT_TRUE(found.hasMatch()) << out.toStdString();
    // The black cells cover all but the last row and column of the box; on
    // the turned page rows run along x (the last one at the right) and
    // columns along y (the last one at the top).
    const double s = std::min(28.0 / 61, 19.0 / 41);
    const double cell = 28.35 * s;
    EXPECT_NEAR(found.captured(1).toDouble(), stated.captured(1).toDouble(), 1.0);
    EXPECT_NEAR(found.captured(2).toDouble(), stated.captured(2).toDouble(), 1.0);
    EXPECT_NEAR(found.captured(3).toDouble(), stated.captured(3).toDouble() - cell, 1.0);
    EXPECT_NEAR(found.captured(4).toDouble(), stated.captured(4).toDouble() - cell, 1.0);
}

TEST(PlotwerkPrimitives, ViewportFrameIsCentredOnTheEdgeAndMapFramesDrawBars)
{
    TestHost host(400, 300, 4, 3); // 100 pixels per cm: w = 1, a frame 3 pixels thick
    UsrSys(hdcMem, 0, 1, 2, 1, 0, 1, 1, 1);
    FrameVWP(hdcMem, 12);
    const int y = (VY.startPixel + VY.endPixel) / 2;
    int red = 0;
    for (int x = VX.startPixel - 4; x <= VX.startPixel + 4; ++x)
        red += host.image().pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, 3);
    EXPECT_EQ(host.image().pixel(VX.startPixel, y), qRgb(255, 0, 0));
    // The piano keys of a plain map sit outside the viewport.
    InitmemDC();
    UsrSys(hdcMem, 0, 40, 2, 1, 0, 20, 1, 1);
    SetColor(0);
    EXPECT_EQ(DrawXMapFrame(nullptr, 0, 0, 10), int(0.015 * 100));
    XMapLabels(hdcMem, 0, 0, 10, 20);
    int below = 0;
    for (int x = VX.startPixel; x <= VX.endPixel; ++x)
        below += host.image().pixel(x, VY.startPixel) == qRgb(0, 0, 0);
    EXPECT_GT(below, 40);
}

TEST(PlotwerkFiles, FileDialogValidatesSavedNamesAndAsksBeforeOverwriting)
{
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("old_one.pal"));
        f.open(QIODevice::WriteOnly);
    }
    char name[256] = "";
    FileDialogSpec request{};
    request.fileName = name;
    request.filterIndex = 2;
    EXPECT_EQ(MyGetFileName(0, request), 0);
    pwClearFileDialogAnswers();
    pwClearMessageBoxAnswers();
    pwQueueFileDialogAnswer(QFile::encodeName(dir.filePath("new name.pal")).constData());
    EXPECT_EQ(MyGetFileName(3, request), 2);
    EXPECT_EQ(QFile::decodeName(name), dir.filePath("new_name.pal"));
    pwQueueFileDialogAnswer(QFile::encodeName(dir.filePath("old one.pal")).constData());
    pwQueueMessageBoxAnswer(PWIdNo);
    EXPECT_EQ(MyGetFileName(3, request), 0);
    EXPECT_STREQ(pwLastMessageBoxCaption(), "Confirm Overwrite ...");
    pwQueueFileDialogAnswer(""); // cancelled
    EXPECT_EQ(MyGetFileName(1, request), 0);
    pwClearMessageBoxAnswers();
}

TEST(PlotwerkText, DrawStringExFillsAndFramesItsBoxAndRestoresTheOrigin)
{
    TestHost host;
    UsrSys(hdcMem, 0, 20, 20, 0, 0, 15, 15, 0);
    SetLorgVal(hdcMem, 3);
    DrawStringEx(hdcMem, "Box", 5, 5, 0, 20, 6, 0, 12, 1, 2);
    EXPECT_EQ(mCGS.labelOrigin, 3);
    EXPECT_GT(host.count(qRgb(255, 0, 0)), 100); // the box in colour 12
    EXPECT_GT(host.count(qRgb(0, 0, 255)), 20);  // its frame in colour 1
    EXPECT_GT(host.count(qRgb(0, 0, 0)), 20);    // the text
    // Colours outside the palette mean no box and no frame.
    InitmemDC();
    DrawStringEx(hdcMem, "Box", 5, 5, 0, 20, 6, 0, 300, -1, 2);
    EXPECT_EQ(host.count(qRgb(255, 0, 0)), 0);
    EXPECT_EQ(host.count(qRgb(0, 0, 255)), 0);
    EXPECT_GT(host.count(qRgb(0, 0, 0)), 20);
}

} // namespace drawing_test
