/*
 * Drives RPostScriptWriter through real files: a test opens a file in a temporary directory,
 * writes a body, finishes it and compares the bytes on disk. The page and text tests need no file
 * and call the layout and escape functions directly. The last group passes written files to
 * Ghostscript, when it is installed, and checks the names they use against the prolog. The prolog
 * path and the native font name are static in the writer, so tests share them: the prolog path has
 * to be set before open, and a test that changes the font name puts it back.
 */
#include "rpostscriptwriter.h"

#include "postscriptcheck.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace pswriter_test {

namespace {

using pscheck::pageBox;
using pscheck::sourceProlog;

// GoogleTest builds a new fixture for each test, so each one starts with its own empty directory
// and can reuse file names such as page.eps without meeting another test's output.
class PsWriter : public ::testing::Test
{
protected:
    // Sets process-wide state that open reads later. The application name and version come back in
    // the header as "%%Creator: Tidescope, 4.2", so changing them here breaks the header test.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        RPostScriptWriter::setPrologPath(sourceProlog());
        QCoreApplication::setApplicationName(QStringLiteral("Tidescope"));
        QCoreApplication::setApplicationVersion(QStringLiteral("4.2"));
    }
    // The path outlives the fixture because it is static; without this reset a later test that
    // does not use the fixture would inherit it.
    void TearDown() override { RPostScriptWriter::setPrologPath(QString()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Removes the directory and its contents when the fixture is destroyed, so a test has to read
    // its files back before it ends.
    QTemporaryDir dir;
};

// A file size limit makes writes fail the way a full disk does, on a
// regular file whose name the writer may remove.
class FileSizeLimit
{
public:
    // The default action of SIGXFSZ ends the process, so the signal is ignored before the limit
    // drops; a write past the limit then returns an error that the writer can report. The limit
    // covers the whole process, so keep the object's scope down to the calls under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        // Starts from the saved values so that only the soft limit changes. The hard limit stays
        // as it was, which lets an unprivileged process raise the soft limit again in the
        // destructor.
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the old limit returns first, so the old signal action is
    // not in force while the small limit still applies.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

// Pins the whole file apart from the creation time: the header lines, the prolog byte for byte,
// and then everything after it.
TEST_F(PsWriter, FileCarriesHeaderPrologPageSetUpBodyAndTrailer)
{
    RPostScriptWriter writer;
    writer.fontName = QStringLiteral("Times-Bold");
    // Changes static state that later writers also see. The name has to reach both the
    // %%DocumentFonts line and the nativeFont definition; it is set back to Arial-Bold below,
    // which the test of the installed paths expects.
    RPostScriptWriter::setNativeFontName(QStringLiteral("Courier"));
    ASSERT_EQ(writer.open(path(QStringLiteral("page.eps")), true, pageBox(68, 455, 368, 655), 0.725,
                          true),
              HUX::NoErr);
    EXPECT_EQ(writer.documentName, QStringLiteral("page.eps"));
    ASSERT_EQ(writer.writeLine(QStringLiteral("np")), HUX::NoErr);
    ASSERT_EQ(writer.finish(), HUX::NoErr);
    EXPECT_FALSE(writer.isOpen());
    RPostScriptWriter::setNativeFontName(QStringLiteral("Arial-Bold"));

    const QByteArray file = testsupport::readBytes(path(QStringLiteral("page.eps")));
    const QByteArray prolog = testsupport::readBytes(sourceProlog());
    // The prolog's position splits the file in two. A result of -1 means it was altered or left
    // out, and 0 would mean that no header precedes it; the assertion rejects both.
    const int at = file.indexOf(prolog);
    ASSERT_GT(at, 0) << "the prolog is copied unchanged";
    const QStringList head = QString::fromLatin1(file.left(at)).split(QLatin1Char('\n'));
    // Eight header lines, each ended by a newline, split into nine pieces; the ninth is the empty
    // text between the last newline and the prolog.
    ASSERT_EQ(head.size(), 9);
    EXPECT_EQ(head[0], QStringLiteral("%!PS-Adobe-3.0 EPSF-3.0"));
    EXPECT_EQ(head[1], QStringLiteral("%%Title: page.eps"));
    EXPECT_EQ(head[2], QStringLiteral("%%Creator: Tidescope, 4.2"));
    // The time of writing differs on each run, so only its form is checked: a three-letter month,
    // two-digit day, four-digit year and a clock time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                                       "^%%CreationDate: [A-Z][a-z]{2}/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
                    .match(head[3])
                    .hasMatch())
        << head[3].toStdString();
    EXPECT_EQ(head[4], QStringLiteral("%%Pages: 1"));
    EXPECT_EQ(head[5], QStringLiteral("%%DocumentFonts: Times-Bold Courier"));
    EXPECT_EQ(head[6], QStringLiteral("%%BoundingBox: 68 455 368 655"));
    EXPECT_EQ(head[7], QStringLiteral("%%EndComments"));
    EXPECT_EQ(head[8], QString());

    const QByteArray rest = file.mid(at + prolog.size());
    // The lines before "np" come from open, those after it from finish. The font factor 0.725
    // passed to open appears as fontfak, and the document marker has the same form at both ends,
    // without a slash in the closing one.
    EXPECT_EQ(rest, QByteArray("%%Page: 1 1\n"
                               "%%PageOrientation: Portrait\n"
                               "%<Document=page.eps>\n"
                               "BeginPlot\n"
                               "/usrclip? false def /usrrot? false def \n"
                               "/scalefak 0.6 def /lenfak 0.6 def \n"
                               "/xOrigin 0 def /yOrigin 0 def /fontfak 0.725 def \n"
                               "/dfltFont (Times-Bold) def \n"
                               "/nativeFont (Courier) def \n"
                               "np\n"
                               "%<Document=page.eps>\n\nshowpage\nEndPlot\n\n%%Trailer\n"));
}

TEST_F(PsWriter, LandscapePostScriptWithoutEpsMarker)
{
    RPostScriptWriter writer;
    // The second argument chooses portrait and the last one the EPSF marker. Landscape shows in
    // two places that have to agree: the page comment and the usrrot? flag, which turns true.
    ASSERT_EQ(writer.open(path(QStringLiteral("land.ps")), false, pageBox(1, 2, 3, 4), 1.5, false),
              HUX::NoErr);
    ASSERT_EQ(writer.finish(), HUX::NoErr);
    const QByteArray file = testsupport::readBytes(path(QStringLiteral("land.ps")));
    EXPECT_TRUE(file.startsWith("%!PS-Adobe-3.0\n%%Title: land.ps\n"));
    EXPECT_TRUE(file.contains("\n%%PageOrientation: Landscape\n"));
    EXPECT_TRUE(file.contains("\n/usrclip? false def /usrrot? true def \n"));
    EXPECT_TRUE(file.contains("/fontfak 1.5 def \n"));
}

TEST_F(PsWriter, PrimitivesWriteTheirLines)
{
    RPostScriptWriter writer;
    const QString name = path(QStringLiteral("prims.ps"));
    ASSERT_EQ(writer.open(name, true, pageBox(0, 0, 10, 10), 1, true), HUX::NoErr);
    // The size on disk right after open is taken as the start of the body. That works only if the
    // header has already left the writer's buffer by then; otherwise the slice below would begin
    // inside the header.
    const qint64 start = QFileInfo(name).size();
    // The offsets are added to the two origins passed to setUserSystem: 1.5 + 4 gives the 5.5 and
    // 2 + 15 gives the 17 in the expected UsrSys line.
    writer.xOffset = 4.0;
    writer.yOffset = 15.0;
    // The flag decides whether the group is wrapped in gsave and grestore, so begin and end have
    // to pass the same value. Inner passes false and gets only its marker lines. Both the char and
    // the QString overloads are used.
    EXPECT_EQ(writer.beginGroup("ColorBar", true), HUX::NoErr);
    EXPECT_EQ(writer.beginGroup(QStringLiteral("Inner"), false), HUX::NoErr);
    EXPECT_EQ(writer.endGroup(QStringLiteral("Inner"), false), HUX::NoErr);
    // Equal channels give a single setgray, others give three values and S, each channel divided
    // by 255: 128 becomes 0.501961, while 100, 100, 101 differ in one step and so take the long
    // form.
    EXPECT_EQ(writer.setColor(QColor(255, 255, 255)), HUX::NoErr);
    EXPECT_EQ(writer.setColor(QColor(128, 128, 128)), HUX::NoErr);
    EXPECT_EQ(writer.setColor(QColor(255, 0, 0)), HUX::NoErr);
    EXPECT_EQ(writer.setColor(QColor(100, 100, 101)), HUX::NoErr);
    // Numbers come out with six significant digits, so 0.000123456789 is written as 0.000123457.
    EXPECT_EQ(writer.setUserSystem(0, 1250, 12.5, 1.5, -10, 0.000123456789, 8, 2), HUX::NoErr);
    EXPECT_EQ(writer.printf("%d %d M\n%g L\n", 12, -3, 0.1), HUX::NoErr);
    // Text is written as Latin-1: the degree sign U+00B0 becomes the single byte B0, and U+2030,
    // which Latin-1 lacks, becomes a question mark.
    EXPECT_EQ(writer.write(QString(QChar(0x00B0)) + QChar(0x2030) + QStringLiteral("\n")), HUX::NoErr);
    EXPECT_EQ(writer.endGroup("ColorBar", true), HUX::NoErr);
    writer.finish();
    const QByteArray body = testsupport::readBytes(name).mid(start);
    EXPECT_TRUE(body.startsWith("%<ColorBar>\ngsave\n"
                                "%<Inner>\n%</Inner>\n\n"
                                "1 setgray\n"
                                "0.501961 setgray\n"
                                "1 0 0 S\n"
                                "0.392157 0.392157 0.396078 S\n"
                                "0 1250 12.5 5.5 -10 0.000123457 8 17 UsrSys\n"
                                "12 -3 M\n0.1 L\n"
                                "\xb0?\n"
                                "grestore\n%</ColorBar>\n\n%<Document=prims.ps>"))
        << body.toStdString();
}

// Two kinds of failure share one status: calls on a writer that has no open file, and calls with
// nothing to write. The second kind leaves the file usable.
TEST_F(PsWriter, WritesWithoutFileOrTextFail)
{
    RPostScriptWriter writer;
    EXPECT_EQ(writer.write(QStringLiteral("x")), HUX::FileWriteErr);
    EXPECT_EQ(writer.setColor(Qt::black), HUX::FileWriteErr);
    EXPECT_EQ(writer.writeCollectionStamp(true, QStringLiteral("c"), QStringLiteral("v"), QString(),
                                          QStringLiteral("me"), Qt::black),
              HUX::FileWriteErr);
    EXPECT_EQ(writer.finish(), HUX::FileWriteErr);

    const QString name = path(QStringLiteral("empty.ps"));
    ASSERT_EQ(writer.open(name, true, pageBox(0, 0, 1, 1), 1, true), HUX::NoErr);
    const qint64 size = QFileInfo(name).size();
    // A null QString, an empty literal and a printf whose result is empty are all refused, so a
    // caller that may have an empty text has to test for it or accept the error.
    EXPECT_EQ(writer.write(QString()), HUX::FileWriteErr);
    EXPECT_EQ(writer.write(""), HUX::FileWriteErr);
    EXPECT_EQ(writer.printf("%s", ""), HUX::FileWriteErr);
    EXPECT_EQ(writer.write(QStringLiteral("x")), HUX::NoErr) << "an empty text does not break the file";
    EXPECT_EQ(writer.finish(), HUX::NoErr);
    // Exactly one byte, the "x", lies between the header and the closing lines, which shows that
    // the three refused calls left nothing behind.
    EXPECT_EQ(QFileInfo(name).size(), size + 1 + qint64(strlen("%<Document=empty.ps>\n\nshowpage\nEndPlot\n\n%%Trailer\n")));
}

TEST_F(PsWriter, MissingPrologCreatesNoFile)
{
    const QString name = path(QStringLiteral("none.eps"));
    // Three ways for the prolog to be unusable: no path set, a path with no file, and a path that
    // names a directory. Each pass uses a new writer, and the output file must not exist after any
    // of them.
    for (const QString &prolog : {QString(), path(QStringLiteral("absent.ps")), dir.path()}) {
        RPostScriptWriter::setPrologPath(prolog);
        RPostScriptWriter writer;
        EXPECT_EQ(writer.open(name, true, pageBox(0, 0, 1, 1), 1, true), HUX::PSPreambleNotFound)
            << prolog.toStdString();
        EXPECT_FALSE(QFileInfo::exists(name));
    }
}

TEST_F(PsWriter, UnopenableFileIsReported)
{
    RPostScriptWriter writer;
    // The parent folders do not exist, so the file cannot be created. The writer has to end up
    // closed and behave like one that was never opened, not keep half of the failed state.
    EXPECT_EQ(writer.open(path(QStringLiteral("no/such/folder/x.eps")), true, pageBox(0, 0, 1, 1),
                          1, true),
              HUX::FileOpenErr);
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(writer.writeLine(QStringLiteral("np")), HUX::FileWriteErr);
    EXPECT_EQ(writer.finish(), HUX::FileWriteErr);
    // The writer is usable again afterwards.
    EXPECT_EQ(writer.open(path(QStringLiteral("ok.eps")), true, pageBox(0, 0, 1, 1), 1, true),
              HUX::NoErr);
    EXPECT_EQ(writer.finish(), HUX::NoErr);
}

TEST_F(PsWriter, FullDeviceFailsTheHeaderAndIsLeftAlone)
{
    // On Linux this device accepts an open but fails each write for lack of space, so the error
    // appears while the header is written and not at the open itself.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    RPostScriptWriter writer;
    // No space left is a resource error of the file, which maps to FileErr.
    EXPECT_EQ(writer.open(QStringLiteral("/dev/full"), true, pageBox(0, 0, 1, 1), 1, true),
              HUX::FileErr);
    EXPECT_FALSE(writer.isOpen());
    // Clean-up after a failed header deletes the partial output, but with enough rights that would
    // delete the device node too. The check is that the name still exists and is still a character
    // device.
    struct stat st{};
    ASSERT_EQ(stat("/dev/full", &st), 0) << "a failed header must not remove a device";
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(PsWriter, HeaderThatDoesNotFitIsRemoved)
{
    const QString name = path(QStringLiteral("partial.eps"));
    RPostScriptWriter writer;
    // Declared outside the block so that the limit is lifted before the expectations run; their
    // own output could otherwise hit it.
    HUX::Status status;
    {
        // Relies on header and prolog together being longer than 1000 bytes. A prolog shorter than
        // that would let open succeed and the test would fail.
        FileSizeLimit limit(1000);
        status = writer.open(name, true, pageBox(0, 0, 1, 1), 1, true);
    }
    EXPECT_NE(status, HUX::NoErr);
    EXPECT_FALSE(QFileInfo::exists(name));
    EXPECT_FALSE(writer.isOpen());
}

TEST_F(PsWriter, BodyWriteErrorsReachTheCaller)
{
    const QString name = path(QStringLiteral("body.eps"));
    RPostScriptWriter writer;
    ASSERT_EQ(writer.open(name, true, pageBox(0, 0, 1, 1), 1, true), HUX::NoErr);
    const QByteArray line(200, 'x');
    HUX::Status first = HUX::NoErr, last = HUX::NoErr;
    {
        // Leaves room for 50000 bytes of body. Each line takes 201 bytes with its newline, so the
        // limit is met after about 248 lines, well within the 400 that would need 80400 bytes.
        FileSizeLimit limit(static_cast<rlim_t>(QFileInfo(name).size()) + 50000);
        for (int i = 0; i < 400 && first == HUX::NoErr; ++i)
            first = writer.printf("%s\n", line.constData());
        // Has to run while the limit is still in force, since a buffered tail may meet it only at
        // this flush. If a write failed earlier, finish still has to report an error, so a caller
        // who checks only finish learns of the loss.
        last = writer.finish();
    }
    // Whether the failure shows at a write or only when the buffer is
    // flushed, it is not reported as success.
    EXPECT_NE(last, HUX::NoErr) << int(first);
}

// Opening again while a file is open completes the first one, trailer included. Its closing marker
// still says first.eps, so the old file has to be finished before documentName takes the new name.
TEST_F(PsWriter, SecondOpenFinishesTheFirstFile)
{
    RPostScriptWriter writer;
    const QString first = path(QStringLiteral("first.eps")), second = path(QStringLiteral("second.eps"));
    ASSERT_EQ(writer.open(first, true, pageBox(0, 0, 1, 1), 1, true), HUX::NoErr);
    ASSERT_EQ(writer.writeLine(QStringLiteral("% first body")), HUX::NoErr);
    ASSERT_EQ(writer.open(second, false, pageBox(0, 0, 2, 2), 1, true), HUX::NoErr);
    EXPECT_EQ(writer.documentName, QStringLiteral("second.eps"));
    ASSERT_EQ(writer.finish(), HUX::NoErr);
    EXPECT_TRUE(testsupport::readBytes(first).endsWith(
        "% first body\n%<Document=first.eps>\n\nshowpage\nEndPlot\n\n%%Trailer\n"));
    EXPECT_TRUE(testsupport::readBytes(second).endsWith(
        "%<Document=second.eps>\n\nshowpage\nEndPlot\n\n%%Trailer\n"));
}

// Destruction flushes and closes but does not finish: the file ends with the last body line and
// has no showpage or trailer. A caller who wants a complete document has to call finish.
TEST_F(PsWriter, DestructorClosesAnOpenFile)
{
    const QString name = path(QStringLiteral("dropped.eps"));
    {
        RPostScriptWriter writer;
        ASSERT_EQ(writer.open(name, true, pageBox(0, 0, 1, 1), 1, true), HUX::NoErr);
        writer.writeLine(QStringLiteral("% kept"));
    }
    EXPECT_TRUE(testsupport::readBytes(name).endsWith("% kept\n"));
}

// Expected values worked by hand from the mapping: f = 28.35 x 0.6 = 17.01,
// origin (68.04, 255.15); with 17.01 pixels per cm one pixel is one point,
// and each edge is rounded outward to enclose what it bounds (a top edge at
// 655.15 points becomes 656, a left edge at 78.94 becomes 79 because it
// lies within a tenth of a point of it).
TEST(PsWriterPage, PageRectMapsClipsAndTurns)
{
    // The screen rectangle is in pixels with y growing downward, while the four expected edges are
    // in points with y growing upward; height is the canvas height from which y is turned over.
    struct Case
    {
        QRectF screen;
        double height;
        bool portrait;
        int left, bottom, right, top;
    };
    // First row: the left edge is 68.04, taken as 68; the lower screen edge at 200 gives 255.15 +
    // (400 - 200) = 455.15, rounded down to 455; the upper edge at 0 gives 655.15, rounded up to
    // 656.
    const Case cases[] = {
        {QRectF(QPointF(0, 0), QPointF(300, 200)), 400, true, 68, 455, 368, 656},
        {QRectF(QPointF(10.9, 20.9), QPointF(100.9, 120.9)), 400, true, 79, 534, 169, 635},
        // beyond the page: top 835, right 590; below and left of it: 0
        // (the landscape right edge is 598 minus the mapped bottom)
        {QRectF(QPointF(-500, -1000), QPointF(2000, 1000)), 400, true, 0, 0, 590, 835},
        // landscape: left = 598 - top, bottom = left, right = 598 - bottom
        {QRectF(QPointF(0, 0), QPointF(300, 200)), 400, false, 598 - 656, 68, 598 - 455, 368},
        {QRectF(QPointF(0, 300), QPointF(1000, 390)), 400, false, 598 - 356, 68, 598 - 265, 835},
        {QRectF(QPointF(0, -500), QPointF(1000, 395)), 400, false, 0, 68, 598 - 260, 835},
    };
    for (const Case &c : cases) {
        RPostScriptWriter writer;
        QRect page;
        writer.pageRect(page, c.screen, c.height, 17.01, 17.01, c.portrait);
        // Turning the page can push an edge below zero, and the page starts at zero: in the first
        // landscape row 598 - 656 is -58, so the expected left edge is 0.
        const QRect want = pageBox(std::max(c.left, 0), std::max(c.bottom, 0), c.right, c.top);
        EXPECT_EQ(page, want) << c.screen.left() << " " << c.portrait;
    }
}

// Checks properties instead of fixed numbers: the box stays inside the printable area, is centred
// both ways, and fills it in at least one direction. The cases mix wide and tall shapes in both
// orientations so that either direction can be the limiting one.
TEST(PsWriterPage, FittedLayoutIsCentredInThePrintableRectangle)
{
    struct Case
    {
        QRectF screen;
        bool portrait;
    };
    const Case cases[] = {
        {QRectF(0, 0, 1000, 700), true},  {QRectF(30, 40, 200, 900), true},
        {QRectF(0, 0, 5000, 2000), true},     {QRectF(0, 0, 1000, 700), false},
        {QRectF(5, 10, 300, 900), false}, {QRectF(100, 100, 3000, 500), false},
    };
    for (const Case &c : cases) {
        RPostScriptWriter writer;
        QRect box;
        writer.computePageLayout(box, c.screen, 1200, 1000, 40.0, 40.0, c.portrait, true);
        // The printable rectangle in the page's own (possibly turned) points.
        const QRect printable = c.portrait ? pageBox(40, 40, 568, 800) : pageBox(598 - 560, 40, 598 - 40, 800);
        // Gaps between the box and the printable area on each side; a negative gap means the box
        // sticks out. The QRect holds PostScript edges here, so bottom() is the smaller y and
        // top() the larger one.
        const int dl = box.left() - printable.left(), dr = printable.right() - box.right();
        const int db = box.bottom() - printable.bottom(), dt = printable.top() - box.top();
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height() << " "
                                        << c.portrait << ": " << box.left() << " " << box.bottom()
                                        << " " << box.right() << " " << box.top());
        // Edges are whole points, so a small overshoot and a small difference between opposite
        // gaps are allowed; exact equality would fail on rounding alone.
        EXPECT_GE(std::min({dl, dr, db, dt}), -2);
        EXPECT_LE(std::abs(dl - dr), 3);
        EXPECT_LE(std::abs(db - dt), 3);
        EXPECT_TRUE(std::max(std::abs(dl), std::abs(dr)) <= 2 || std::max(std::abs(db), std::abs(dt)) <= 2)
            << "touches one pair of sides";
    }
}

// Without fitting, the magnification depends on the canvas size and not on the drawn rectangle's
// position, and the offsets are fixed values for each orientation.
TEST(PsWriterPage, UnfittedLayoutScalesTheCanvasToThePage)
{
    RPostScriptWriter writer;
    QRect box;
    // 1000 x 800 pixels at 33.67 pixels per cm: 29.70 x 23.76 cm, so the
    // height (23.76 / 21.0) decides.
    writer.computePageLayout(box, QRectF(0, 0, 1000, 800), 1000, 800, 33.67, 33.67, true, false);
    // 800 / 33.67 / 21.0 is about 1.131, so the magnification is 0.6 / 1.131, about 0.530.
    EXPECT_NEAR(writer.magnification, 0.6 / (800 / 33.67 / 21.0), 1e-12);
    EXPECT_EQ(writer.xOffset, 4.0);
    EXPECT_EQ(writer.yOffset, 15.0);
    // Reuses the writer on purpose: the landscape call has to replace the portrait offsets 4 and
    // 15. Here the width decides: 2000 pixels are 59.4 cm, twice 29.7, so the magnification is
    // about 0.9 / 2 = 0.45.
    writer.computePageLayout(box, QRectF(0, 0, 2000, 100), 2000, 100, 33.67, 33.67, false, false);
    EXPECT_NEAR(writer.magnification, 0.9 / (2000 / 33.67 / 29.7), 1e-12);
    EXPECT_EQ(writer.xOffset, 2.0);
    EXPECT_EQ(writer.yOffset, 2.0);
    QRect again;
    // The box returned by the layout has to match what pageRect gives on the same writer
    // afterwards, so callers may use either one for the header.
    writer.pageRect(again, QRectF(0, 0, 2000, 100), 100, 33.67, 33.67, false);
    EXPECT_EQ(box, again);
}

// Escaping edits the text in place so that it can stand between PostScript parentheses. In one row
// \312 has three octal digits and is kept, while \31 has only two, so its backslash is doubled.
// Text such as ~^2 passes through unchanged.
TEST(PsWriterText, EscapesReplaceTableCharacters)
{
    const struct
    {
        QString in;
        const char *out;
    } cases[] = {
        {QStringLiteral("T [\u00B0C]"), "T [\\312C]"},
        {QStringLiteral("\u00B1 0.5"), "~$\\261~# 0.5"},
        {QStringLiteral("\u00E4\u00C4\u00F6\u00D6\u00FC\u00DC\u00DF"), "~\"a~\"A~\"o~\"O~\"u~\"U\\337"},
        {QStringLiteral("\u2030 \u00A9 \u222B"), "\\275 ~$\\323~# ~$\\362~#"},
        {QStringLiteral("plain (text) ~^2"), "plain \\(text\\) ~^2"},
        // a lone parenthesis or backslash must not end or bend the string
        {QStringLiteral("depth) show (x"), "depth\\) show \\(x"},
        {QStringLiteral("a\\n \u00B0"), "a\\\\n \\312"},
        // octal codes already in a label stay; a trailing backslash cannot
        // escape the closing parenthesis
        {QStringLiteral("60\\312W \\31 x\\"), "60\\312W \\\\31 x\\\\"},
        {QString(), ""},
    };
    for (const auto &c : cases) {
        QString text = c.in;
        RPostScriptWriter::escapeSpecialCharacters(text);
        EXPECT_EQ(text, QString::fromLatin1(c.out));
    }
}

// Returns the lines of one stamp followed by the closing lines of the file. The writer needs the
// prolog path, so call this only from a test that uses the fixture; the result of open is not
// checked here.
QStringList stampLines(const QString &section, const QString &collection = QStringLiteral("/data/c.cf6"))
{
    // A directory of its own for each call lets the fixed name stamp.eps be used twice; the bytes
    // are read before it is removed on return.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("stamp.eps"));
    RPostScriptWriter writer;
    writer.open(name, true, pageBox(0, 0, 1, 1), 1, true);
    const qint64 start = QFileInfo(name).size();
    // The stamp cancels the drawing's magnification: with 1.2 it starts with 0.5 magnify and ends
    // with 2 magnify, and 0.5 x 2 leaves the scale as it was.
    writer.magnification = 1.2;
    EXPECT_EQ(writer.writeCollectionStamp(true, collection, QStringLiteral("/data/v.xview"), section,
                                          QStringLiteral("me@host"), QColor(255, 0, 0)),
              HUX::NoErr);
    writer.finish();
    return QString::fromLatin1(testsupport::readBytes(name).mid(start)).split(QLatin1Char('\n'));
}

TEST_F(PsWriter, CollectionStampWithAndWithoutSection)
{
    const QStringList two = stampLines(QString());
    // Stops the test before the direct indexing below can run past the end of a short list. The
    // calls to mid need no such guard, since they return fewer items and the comparison then
    // fails.
    ASSERT_GE(two.size(), 20);
    EXPECT_EQ(two[0], QStringLiteral("%<CollectionStamp>"));
    EXPECT_EQ(two[1], QStringLiteral("gsave"));
    EXPECT_EQ(two[2], QStringLiteral("0.5 magnify /fill? false def /stroke? false def /frame? false def"));
    EXPECT_EQ(two[3], QStringLiteral("default_usrsys /lorg TA_RU def 6.2 dfltFont getfont very_thin_line"));
    EXPECT_EQ(two[4], QStringLiteral("1 0 0 S"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\(me@host  [A-Z][a-z]{2}/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\) 30 1.83 showstring$"))
                    .match(two[5]).hasMatch()) << two[5].toStdString();
    EXPECT_EQ(two[6], QStringLiteral("11.6 dfltFont getfont 1 0 0 setTextFrameColor 1 0 0 setTextFillColor"));
    EXPECT_EQ(two[7], QStringLiteral("/fill? true def /stroke? true def 1 setgray"));
    EXPECT_EQ(two[8], QStringLiteral("(hux) 3.4 1.75 showstring"));
    EXPECT_EQ(two[9], QStringLiteral("/fill? false def /stroke? false def"));
    EXPECT_EQ(two[10], QStringLiteral("6.2 dfltFont getfont /lorg TA_LU def"));
    EXPECT_EQ(two[11], QStringLiteral("1 0 0 S"));
    EXPECT_EQ(two.mid(12, 4), (QStringList{QStringLiteral("(/data/c.cf6)"), QStringLiteral("3.5 1.83 showstring"),
                                         QStringLiteral("(/data/v.xview)"), QStringLiteral("3.5 1.6 showstring")}));
    EXPECT_EQ(two[16], QStringLiteral("2 magnify 12 SetMyFont /lorg 0 def 0 setgray"));
    EXPECT_EQ(two.mid(17, 5), (QStringList{QStringLiteral("/fill? false def /stroke? false def"),
                                         QStringLiteral("0 0 0 setTextFrameColor 1 1 1 setTextFillColor"),
                                         QStringLiteral("grestore"), QStringLiteral("%</CollectionStamp>"), QString()}));

    // A section adds one string line and one showstring line, so everything after index 15 moves
    // down by two. The three paths stand 0.23 apart, at 1.83, 1.6 and 1.37.
    const QStringList three = stampLines(QStringLiteral("/data/s (1).sec"), QStringLiteral("C:\\a(b"));
    EXPECT_EQ(three.size(), two.size() + 2);
    EXPECT_EQ(three[12], QStringLiteral("(C:\\\\a\\(b)")) << "a path cannot end the PostScript string";
    EXPECT_EQ(three.mid(16, 2), (QStringList{QStringLiteral("(/data/s \\(1\\).sec)"), QStringLiteral("3.5 1.37 showstring")}));
}

// --- Ghostscript: the written files are PostScript that a real interpreter
// runs, and the bounding box the header states is where the marks are.

QString ghostscript()
{
    // Gives an empty string when the program is not on the search path, which the tests below take
    // as the sign to skip.
    return QStandardPaths::findExecutable(QStringLiteral("gs"));
}

// Returns the interpreter's output and sets exitCode to its exit status, or to -1 if it could not
// start, crashed or ran longer than a minute.
QString runGs(const QStringList &args, int *exitCode)
{
    QProcess gs;
    // Merging the channels puts error text and the bbox device's report, which goes to standard
    // error, into the one string the callers search.
    gs.setProcessChannelMode(QProcess::MergedChannels);
    // Without the batch and no-pause switches the interpreter would wait for a key after each page
    // or at its prompt until the timeout.
    gs.start(ghostscript(), QStringList{QStringLiteral("-q"), QStringLiteral("-dBATCH"),
                                        QStringLiteral("-dNOPAUSE"), QStringLiteral("-dSAFER")} + args);
    if (!gs.waitForFinished(60000)) {
        gs.kill();
        *exitCode = -1;
        return QString();
    }
    *exitCode = gs.exitStatus() == QProcess::NormalExit ? gs.exitCode() : -1;
    return QString::fromLocal8Bit(gs.readAll());
}

// Three separate signs of a good run are required: a zero exit code, no "Error" in the messages,
// and a PNG with content.
void expectRenders(const QString &eps, const QString &png)
{
    int code = 0;
    const QString out = runGs({QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-sOutputFile=") + png, eps}, &code);
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Error"))) << out.toStdString();
    EXPECT_GT(QFileInfo(png).size(), 0);
}

// One window of 300 x 200 pixels at 17.01 pixels per cm (one pixel one
// point) filled completely, as a data window's background is.
// With fit the layout moves and scales it to fill the printable rectangle,
// and the marks must follow the header's bounding box there too.
QRect writeFilledWindow(const QString &name, bool portrait, bool fit)
{
    RPostScriptWriter writer;
    const QRectF screen(QPointF(0, 0), QPointF(300, 200));
    QRect box;
    if (fit)
        writer.computePageLayout(box, screen, 300, 400, 17.01, 17.01, portrait, true);
    else
        writer.pageRect(box, screen, 400, 17.01, 17.01, portrait);
    // The box has to be known before open, since the header states it ahead of any mark; that is
    // why the layout is computed first.
    EXPECT_EQ(writer.open(name, portrait, box, 0.725, true), HUX::NoErr);
    // Sizes and origins are in centimetres and the user range is 100 units per centimetre: 300
    // pixels are 17.64 cm, or 1763.67 units. The window's lower edge lies at pixel 200 of a canvas
    // 400 high, so the vertical origin is 200 pixels up.
    writer.setUserSystem(0, 30000 / 17.01, 300 / 17.01, 0, 0, 20000 / 17.01, 200 / 17.01, 200 / 17.01);
    writer.beginGroup("WindowBackground", true);
    writer.setColor(QColor(0, 0, 200));
    // The integer casts drop less than one unit, a hundredth of a centimetre, so the filled area
    // still matches the stated box within the one point allowed.
    writer.printf("newpath 0 0 moveto %d 0 lineto %d %d lineto 0 %d lineto closepath fill\n",
                  int(30000 / 17.01), int(30000 / 17.01), int(20000 / 17.01), int(20000 / 17.01));
    writer.endGroup("WindowBackground", true);
    EXPECT_EQ(writer.finish(), HUX::NoErr);
    return box;
}

TEST_F(PsWriter, GhostscriptFindsTheStatedBoundingBox)
{
    if (ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed";
    for (int run = 0; run < 4; ++run) {
        // The four runs cover each combination: 0 portrait, 1 landscape, 2 portrait fitted, 3
        // landscape fitted.
        const bool portrait = run % 2 == 0, fit = run >= 2;
        SCOPED_TRACE(testing::Message() << (portrait ? "portrait" : "landscape") << (fit ? " fitted" : ""));
        const QString eps = path(QStringLiteral("window%1.eps").arg(run));
        const QRect box = writeFilledWindow(eps, portrait, fit);
        expectRenders(eps, eps + QStringLiteral(".png"));

        int code = 0;
        // This device draws nothing and reports the smallest box around the marks. Its
        // high-resolution line has fractions while the header's box is in whole points, hence the
        // tolerance of one point.
        const QString out = runGs({QStringLiteral("-sDEVICE=bbox"), eps}, &code);
        ASSERT_EQ(code, 0) << out.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("%%HiResBoundingBox: (\\S+) (\\S+) (\\S+) (\\S+)")).match(out);
        ASSERT_TRUE(m.hasMatch()) << out.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), box.left(), 1.0);
        EXPECT_NEAR(m.captured(2).toDouble(), box.bottom(), 1.0);
        EXPECT_NEAR(m.captured(3).toDouble(), box.right(), 1.0);
        EXPECT_NEAR(m.captured(4).toDouble(), box.top(), 1.0);
    }
}

// Every operation that writes PostScript, with each of its branches, so that
// the names collected from the output are all the writer can emit.
QByteArray writeEverything(const QString &name, bool portrait)
{
    // Keep this in step with the writer: an operation added there but not called here escapes both
    // the Ghostscript run and the check of names against the prolog.
    RPostScriptWriter writer;
    QRect box;
    writer.computePageLayout(box, QRectF(0, 0, 600, 400), 800, 600, 30, 30, portrait, true);
    EXPECT_EQ(writer.open(name, portrait, box, 0.725, true), HUX::NoErr);
    writer.setUserSystem(0, 1000, 10, 1, 0, 500, 5, 1);
    writer.beginGroup("Group", true);
    writer.setColor(QColor(10, 20, 30));
    writer.setColor(QColor(50, 50, 50));
    writer.endGroup("Group", true);
    // Holds the characters that the escape function replaces, plus parentheses, and is passed in
    // as one of the stamp's paths so that Ghostscript has to run the escaped result.
    QString label = QStringLiteral("\u00E4\u00DF\u00B0\u2030\u00B1\u00A9\u222B (x)");
    RPostScriptWriter::escapeSpecialCharacters(label);
    EXPECT_EQ(writer.writeCollectionStamp(portrait, QStringLiteral("/data/coll (2).cf6"), label,
                                          QStringLiteral("/data/a.sec"), QStringLiteral("me@host"),
                                          QColor(0, 0, 255)),
              HUX::NoErr);
    // The second stamp has no section, so the shorter branch is written as well.
    writer.writeCollectionStamp(portrait, QStringLiteral("c"), QStringLiteral("v"), QString(),
                                QStringLiteral("me"), Qt::gray);
    EXPECT_EQ(writer.finish(), HUX::NoErr);
    return testsupport::readBytes(name);
}

TEST_F(PsWriter, GhostscriptRunsTheStampAndTextEscapes)
{
    if (ghostscript().isEmpty())
        GTEST_SKIP() << "gs is not installed";
    for (bool portrait : {true, false}) {
        const QString eps = path(portrait ? QStringLiteral("sp.eps") : QStringLiteral("sl.eps"));
        writeEverything(eps, portrait);
        expectRenders(eps, eps + QStringLiteral(".png"));
    }
}

// Reduces the written files to the bare names they use and looks for a definition of each in the
// prolog, so a misspelt or removed procedure is found even where Ghostscript is not installed.
TEST_F(PsWriter, PrologDefinesEveryNameTheWriterEmits)
{
    const QByteArray prolog = testsupport::readBytes(sourceProlog());
    ASSERT_FALSE(prolog.isEmpty());
    // The interpreter's own operators that the writer uses.
    const QSet<QString> builtins{QStringLiteral("def"), QStringLiteral("gsave"), QStringLiteral("grestore"),
                                 QStringLiteral("setgray"), QStringLiteral("showpage"),
                                 QStringLiteral("true"), QStringLiteral("false")};
    QSet<QString> names;
    for (bool portrait : {true, false}) {
        QByteArray file = writeEverything(path(QStringLiteral("all.eps")), portrait);
        // Cuts off the header and prolog; left in, the prolog's own words would be collected as if
        // the writer had emitted them.
        file = file.mid(file.indexOf(prolog) + prolog.size());
        for (QString line : QString::fromLatin1(file).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('%')))
                continue;
            // Removes string literals first, since words in a label are not names. The pattern
            // steps over escaped characters, so (/data/s \(1\).sec) goes as a whole and only what
            // follows it on the line remains.
            line.remove(QRegularExpression(QStringLiteral("\\((?:[^()\\\\]|\\\\.)*\\)")));
            for (QString token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // Dropping the slash makes /fill? and fill? the same name, so a flag that the
                // writer sets has to exist in the prolog too.
                if (token.startsWith(QLatin1Char('/')))
                    token.remove(0, 1);
                bool number = false;
                token.toDouble(&number);
                if (!number && !builtins.contains(token))
                    names.insert(token);
            }
        }
    }
    // Guards against an empty success: if the splitting broke and collected nothing, the loop
    // below would have nothing to reject.
    for (const char *expected : {"BeginPlot", "EndPlot", "UsrSys", "magnify", "default_usrsys", "showstring",
                                 "getfont", "SetMyFont", "S", "TA_RU", "TA_LU", "very_thin_line"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected << " is not collected";
    for (const QString &name : names) {
        // The name has to follow a slash and end at white space or an opening bracket, so S is not
        // satisfied by /SetMyFont. Escaping it is needed for names with a question mark, such as
        // fill?, which the pattern would otherwise read as an operator.
        const QRegularExpression definition(QStringLiteral("(^|\\s)/") + QRegularExpression::escape(name) +
                                            QStringLiteral("[\\s{\\[(]"));
        EXPECT_TRUE(definition.match(QString::fromLatin1(prolog)).hasMatch())
            << "the prolog does not define " << name.toStdString();
    }
}

// Runs without the fixture because it looks at the installed location and not the test's prolog
// path. Only the end of the path is compared, as the part before it depends on where the program
// sits.
TEST(PsWriterPaths, InstalledPrologBesideTheProgram)
{
    EXPECT_TRUE(RPostScriptWriter::installedPrologPath().endsWith(
        QStringLiteral("/share/tidescope/bin_l64/Inkplot4.ps")));
    EXPECT_EQ(RPostScriptWriter::nativeFontName(), QStringLiteral("Arial-Bold"));
}

} // namespace

} // namespace pswriter_test
