#include "plotwerk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace system_test {

namespace {

// HOME points at a folder of the test's own while it runs, so the key store
// is a fresh file there.
class KeyStoreHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    }
    void TearDown() override { qputenv("HOME", m_oldHome); }
    QByteArray store() const
    {
        QFile f(m_dir.filePath(".plotwerk_keys"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};

// Ghostscript's colour conversion may move a channel by a step or two.
bool sameColour(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 && std::abs(qBlue(a) - qBlue(b)) <= 3;
}

} // namespace

// A key that is not there is created and opened; opened again it is found
// without a second line. Its rights are those asked for, and what it writes
// the plain value functions read.
TEST_F(KeyStoreHome, OpenRegKeyCreatesMissingKeysAndKeepsToItsRights)
{
    HKEY reading = OpenRegKey("HKEY_CURRENT_USER", "Software\\Tidescope\\swatchpad", "Recent", PWKeyRead);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(store(), QByteArray("HKEY_CURRENT_USER\\Software\\Tidescope\\swatchpad\\Recent\\\n"));
    char data[64];
    EXPECT_EQ(pwRegQueryValue(reading, "File1", data, sizeof data), -1);
    EXPECT_EQ(pwRegSetValue(reading, "File1", "a.pal"), 0);
    pwRegCloseKey(reading);

    HKEY writing = OpenRegKey("HKEY_CURRENT_USER", "Software\\Tidescope\\swatchpad", "Recent",
                              PWKeyRead | PWKeyWrite);
    ASSERT_NE(writing, nullptr);
    EXPECT_EQ(store().count('\n'), 1);
    EXPECT_EQ(pwRegSetValue(writing, "File1", "/data/ocean=deep.pal"), 1);
    EXPECT_EQ(pwRegQueryValue(writing, "File1", data, sizeof data), 20);
    EXPECT_STREQ(data, "/data/ocean=deep.pal");
    // A value longer than the buffer is cut to it.
    char small[8];
    EXPECT_EQ(pwRegQueryValue(writing, "File1", small, sizeof small), 7);
    EXPECT_STREQ(small, "/data/o");
    pwRegCloseKey(writing);
    EXPECT_EQ(GetRegValue("HKEY_CURRENT_USER", "Software\\Tidescope\\swatchpad", "Recent", "File1", data, sizeof data,
                          ""),
              20);

    // The program's own key is there without a line of the store: its
    // install root is the folder above the program's folder.
    HKEY ours = OpenRegKey("HKEY_LOCAL_MACHINE", "Software\\Tidescope", "", PWKeyRead);
    ASSERT_NE(ours, nullptr);
    QDir up(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(up.cdUp());
    ASSERT_GT(pwRegQueryValue(ours, "Install Root", data, sizeof data), 0);
    EXPECT_EQ(QFile::decodeName(data), up.absolutePath() + '/');
    pwRegCloseKey(ours);
    EXPECT_EQ(store().count('\n'), 2);
}

// Names and values that would break the store's lines are refused and leave
// it as it was; without a writable home no key is created.
TEST_F(KeyStoreHome, KeyNamesThatWouldBreakTheStoreAreRefused)
{
    ASSERT_EQ(SetRegValue("HKCU", "Software\\A", "", "Name", "one"), 1);
    const QByteArray before = store();
    struct Case
    {
        const char *key, *subkey, *name, *data;
    } cases[] = {
        {"Software\\A\nHKCU\\Software\\B", "", "Name", "x"},
        {"Software\\A", "Sub\r", "Name", "x"},
        {"Software\\A", "", "Na=me", "x"},
        {"Software\\A", "", "Name", "two\nHKCU\\Software\\A\\Other=evil"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SetRegValue("HKCU", c.key, c.subkey, c.name, c.data), 0) << c.key << c.subkey << c.name;
        if (!std::strchr(c.name, '=') && !std::strchr(c.data, '\n')) {
            EXPECT_EQ(OpenRegKey("HKCU", c.key, c.subkey, PWKeyAllAccess), nullptr) << c.key << c.subkey;
        }
    }
    EXPECT_EQ(store(), before);

    qputenv("HOME", "/nonexistent/plotwerk-home");
    EXPECT_EQ(OpenRegKey("HKCU", "Software\\New", "", PWKeyRead), nullptr);
}

// The print dialog's answers: cancelled or an unknown printer gives no
// device context and the warning; a PDF file gets the pages drawn, in the
// orientation asked for, which Ghostscript reads and renders.
TEST(PlotwerkSystem, PrinterDeviceContextPrintsPagesIntoAPdfFile)
{
    pwClearMessageBoxAnswers();
    pwClearPrintDialogAnswers();
    char device[PWDeviceNameSize];
    pwQueueMessageBoxAnswer(PWIdOk);
    pwQueueMessageBoxAnswer(PWIdOk);
    pwQueuePrintDialogAnswer("");
    EXPECT_EQ(GetPrinterDC(1, device), nullptr);
    pwQueuePrintDialogAnswer("No Such Printer 42");
    EXPECT_EQ(GetPrinterDC(1, device), nullptr);
    EXPECT_EQ(pwMessageBoxCount(), 2);
    EXPECT_STREQ(pwLastMessageBoxText(), "Could not obtain a Printer device context!");
    EXPECT_STREQ(pwLastMessageBoxCaption(), "Abort Printing ...");

    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    QTemporaryDir dir;
    for (short orientation : {short(1), short(2)}) {
        SCOPED_TRACE(orientation);
        const QString pdf = dir.filePath(QStringLiteral("printed-%1.pdf").arg(orientation));
        pwQueuePrintDialogAnswer(QFile::encodeName(pdf).constData());
        HDC dc = GetPrinterDC(orientation, device);
        ASSERT_NE(dc, nullptr);
        // The device name is the file's, cut to what the platform's names hold.
        EXPECT_EQ(QByteArray(device), QFile::encodeName(pdf).left(PWDeviceNameSize - 1));
        const QImage *page = pwDCImage(dc);
        ASSERT_NE(page, nullptr);
        // The whole paper at 300 pixels per inch (A4 or Letter).
        const QSize size = page->size();
        EXPECT_EQ(size.width() > size.height(), orientation == 2);
        EXPECT_GT(std::min(size.width(), size.height()), 2400);
        HBRUSH red = pwCreateSolidBrush(PWRGB(255, 0, 0)), blue = pwCreateSolidBrush(PWRGB(0, 0, 255));
        pwFillRect(dc, PWRect{0, 0, size.width() / 2, size.height() / 2}, red);
        EXPECT_TRUE(pwEndPage(dc));
        pwFillRect(dc, PWRect{size.width() / 2, size.height() / 2, size.width(), size.height()}, blue);
        EXPECT_TRUE(pwDeleteDC(dc)); // ends the document with the second page
        pwDeleteObject(red);
        pwDeleteObject(blue);
        ASSERT_TRUE(QFile::exists(pdf));

        if (gs.isEmpty())
            continue;
        QProcess render;
        const QString pattern = dir.filePath(QStringLiteral("page-%1-%d.png").arg(orientation));
        render.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r20",
                          "-sOutputFile=" + pattern, pdf});
        ASSERT_TRUE(render.waitForFinished(60000));
        EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().constData();
        EXPECT_TRUE(render.readAllStandardError().isEmpty());
        const QImage first(QString(pattern).replace(QLatin1String("%d"), QLatin1String("1")));
        const QImage second(QString(pattern).replace(QLatin1String("%d"), QLatin1String("2")));
        EXPECT_FALSE(QFile::exists(QString(pattern).replace(QLatin1String("%d"), QLatin1String("3"))));
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        EXPECT_EQ(first.width() > first.height(), orientation == 2);
        const int w = first.width(), h = first.height();
        // Red in the top-left quarter of page 1, blue in the bottom-right of page 2.
        EXPECT_TRUE(sameColour(first.pixel(w / 4, h / 4), qRgb(255, 0, 0)));
        EXPECT_TRUE(sameColour(first.pixel(3 * w / 4, 3 * h / 4), qRgb(255, 255, 255)));
        EXPECT_TRUE(sameColour(second.pixel(3 * w / 4, 3 * h / 4), qRgb(0, 0, 255)));
        EXPECT_TRUE(sameColour(second.pixel(w / 4, h / 4), qRgb(255, 255, 255)));
    }
    pwClearMessageBoxAnswers();
}

} // namespace system_test
