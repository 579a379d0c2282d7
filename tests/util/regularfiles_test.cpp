// Files opened for reading must be regular files: a FIFO, device or socket
// is refused before the open, which would wait for ever, with a message
// that names the path and what it is.

#include "fileutils.h"
#include "textfiles.h"
#include "fifowatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

namespace regularfiles_test {

using fifowatch::FifoWatch;

// Gives each test its own folder with one FIFO and one regular file of two lines; QTemporaryDir
// removes the folder with the fixture.
class RegularFiles : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on both
    // entries. The text reaches the disk when f is destroyed at the end of the function.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(fifowatch::makeFifo(path("pipe.lst")));
        QFile f(path("plain.lst"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a.txt\nb.txt\n");
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

TEST_F(RegularFiles, OnlyRegularFilesAndLinksToThemAreTakenForReading)
{
    ASSERT_TRUE(QFile::link(path("plain.lst"), path("link.lst")));
    // A link is judged by what it points to, so this one must be refused as a FIFO while the link
    // to the plain file is accepted.
    ASSERT_TRUE(QFile::link(path("pipe.lst"), path("pipelink.lst")));
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    // A socket bound in the folder.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    // Zeroed as a whole, so the path copied below without its terminator still ends in a zero
    // byte.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path("sock"));
    // Strictly less, to leave room for that zero byte. The field is small (108 bytes on Linux), so
    // a very long temporary folder name stops the test here.
    ASSERT_LT(socketPath.size(), int(sizeof address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<size_t>(socketPath.size()));
    // Binding creates the socket entry in the folder; no listener is needed for the file type
    // check.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    const struct
    {
        QString path;
        bool regular;
        // The text expected after the path in the message; it is compared just for refused paths,
        // so accepted ones leave it empty.
        const char *what;
    } cases[] = {
        {path("plain.lst"), true, ""},
        {path("link.lst"), true, ""},
        {path("pipe.lst"), false, ": is a FIFO (named pipe), not a regular file"},
        {path("pipelink.lst"), false, ": is a FIFO (named pipe), not a regular file"},
        {path("folder"), false, ": is a folder, not a regular file"},
        {path("sock"), false, ": is a socket, not a regular file"},
        {QStringLiteral("/dev/null"), false, ": is a device, not a regular file"},
        {path("missing.lst"), false, ": no such file"},
        {QString(), false, ": no such file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString why;
        EXPECT_EQ(isRegularFileToRead(c.path, &why), c.regular);
        if (!c.regular) {
            EXPECT_EQ(why, c.path + QLatin1String(c.what));
        }
    }
    ::close(sock);
}

TEST_F(RegularFiles, TextAndListReadersDoNotWaitOnAFifo)
{
    // Must exist before the first reader call and be stopped after the last one, since its answer
    // covers the calls in between.
    FifoWatch watch({path("pipe.lst")}, std::chrono::seconds(10));
    EXPECT_TRUE(readListFile(path("pipe.lst"), dir.path()).isEmpty());
    EXPECT_TRUE(readExistingFileList(path("pipe.lst"), dir.path()).isEmpty());
    EXPECT_TRUE(readLinesFromFile(path("pipe.lst")).isEmpty());
    // A refused file counts as 0 lines, the same as an empty one, whereas the two line end
    // functions below answer -1.
    EXPECT_EQ(countLinesInFile(QFile::encodeName(path("pipe.lst")).constData()), 0);
    EXPECT_EQ(detectEndOfLine(path("pipe.lst")), -1);
    QString converted = path("pipe.lst");
    QString temp = dir.path();
    EXPECT_EQ(convertCrLineEndings(converted, temp), -1);
    EXPECT_FALSE(appendFileToFile(path("plain.lst"), path("pipe.lst")));
    EXPECT_FALSE(watch.stop()) << "a reader waited on the FIFO";
    // Regular files still read.
    EXPECT_EQ(readLinesFromFile(path("plain.lst")), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    // The line end after b.txt closes the second line and does not start a third.
    EXPECT_EQ(countLinesInFile(QFile::encodeName(path("plain.lst")).constData()), 2);
}

} // namespace regularfiles_test
