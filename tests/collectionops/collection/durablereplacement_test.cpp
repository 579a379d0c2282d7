// A rewrite that exchanges a collection's files (the conversion to CF6, the
// sort-and-condense of a CF6 and of a CF5 collection) flushes every new
// file and the folder that holds it to the disk before the file is renamed
// into place, so that a power loss leaves the old or the new collection.
// The rewrite runs in a second process of this program under strace, whose
// record of fsync and rename calls (with the paths of the descriptors) is
// checked here.

#include "dupfixture.h"

#include "pcollection.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace durablereplacement_test {

using namespace duptest;

namespace {

const char *const ChildPathVariable = "TIDESCOPE_DURABLE_REWRITE_PATH";
const char *const ChildActionVariable = "TIDESCOPE_DURABLE_REWRITE_ACTION";

QVector<StationSpec> someStations()
{
    QVector<StationSpec> out;
    // Out of time order, so that a sort has something to do.
    for (int i = 0; i < 6; ++i)
        out << StationSpec{QStringLiteral("CR1"), QStringLiteral("S%1").arg(i), 10.0 + i, 20.0,
                           20 - i, 12, 0, {10.0, 20.0, 30.0}, {}};
    return out;
}

struct Call
{
    QString name;
    QStringList paths; // the descriptor's path, or both rename paths
};

// The successful fsync and rename calls of an strace record made with -f
// and -y. A call that another thread's call interrupts is written in two
// lines ("<unfinished ...>", then "<... name resumed>"): it is put together
// again from the two lines of its thread.
QList<Call> readTrace(const QString &file)
{
    QList<Call> calls;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return calls;
    static const QRegularExpression syncLine(QStringLiteral("\\b(fsync|fdatasync)\\(\\d+<([^>]*)>\\)\\s*=\\s*0"));
    static const QRegularExpression renameLine(
        QStringLiteral("\\b(rename|renameat|renameat2)\\((?:[^,]*, )?\"([^\"]*)\", (?:[^,]*, )?\"([^\"]*)\".*=\\s*0"));
    static const QRegularExpression unfinished(QStringLiteral("^(\\d+)\\s+(.*) <unfinished \\.\\.\\.>\\s*$"));
    static const QRegularExpression resumed(QStringLiteral("^(\\d+)\\s+<\\.\\.\\. \\w+ resumed>(.*)$"));
    QMap<QString, QString> pending;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine()).trimmed();
        QRegularExpressionMatch part = unfinished.match(line);
        if (part.hasMatch()) {
            pending[part.captured(1)] = part.captured(2);
            continue;
        }
        part = resumed.match(line);
        if (part.hasMatch())
            line = pending.take(part.captured(1)) + part.captured(2);
        QRegularExpressionMatch m = syncLine.match(line);
        if (m.hasMatch()) {
            calls.append({QStringLiteral("fsync"), {m.captured(2)}});
            continue;
        }
        m = renameLine.match(line);
        if (m.hasMatch())
            calls.append({QStringLiteral("rename"), {m.captured(2), m.captured(3)}});
    }
    return calls;
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

// The rewrite itself, run only as the second process of the test below.
TEST(DurableReplacement, DISABLED_RewriteInThisProcess)
{
    const QString path = QString::fromLocal8Bit(qgetenv(ChildPathVariable));
    const QString action = QString::fromLocal8Bit(qgetenv(ChildActionVariable));
    ASSERT_FALSE(path.isEmpty());
    RCollection c(path, QString());
    ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
    if (action == QLatin1String("convert"))
        ASSERT_EQ(c.convertToCF6(), HUX::NoErr);
    else
        ASSERT_EQ(c.sortAndCondense(RCollection::RetryPrompt()), HUX::NoErr);
}

TEST(DurableReplacement, NewFilesReachTheDiskBeforeTheyTakeTheirNames)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed";
    const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    ASSERT_FALSE(self.isEmpty());

    struct Case
    {
        const char *name;
        int format;
        const char *action;
    };
    const Case cases[] = {{"CF5 converted to CF6", 101, "convert"},
                          {"CF6 sorted and condensed", 102, "sort"},
                          {"CF5 sorted and condensed", 101, "sort"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = opstest::pathOf(dir.path(), k.format);
        ASSERT_TRUE(makeStations(path, k.format, someStations()));
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(ChildPathVariable), path);
        env.insert(QLatin1String(ChildActionVariable), QLatin1String(k.action));
        // The leak checker of a sanitized build cannot run under a tracer.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        child.setProcessEnvironment(env);
        child.start(strace, {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), trace,
                             QStringLiteral("-e"),
                             QStringLiteral("trace=fsync,fdatasync,rename,renameat,renameat2"), self,
                             QStringLiteral("--gtest_also_run_disabled_tests"),
                             QStringLiteral("--gtest_filter=DurableReplacement.DISABLED_RewriteInThisProcess")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        if (child.exitCode() != 0 && output.contains(QLatin1String("strace: ")))
            GTEST_SKIP() << "strace cannot trace here: " << qPrintable(output);
        ASSERT_EQ(child.exitCode(), 0) << qPrintable(output);

        // The renames that put a new file of the collection into place: onto
        // the descriptor or a file of its data folder, from a name that is
        // not the one kept aside.
        const QList<Call> calls = readTrace(trace);
        const QString stem = QFileInfo(path).absolutePath() + QLatin1Char('/') + QFileInfo(path).completeBaseName();
        int checked = 0;
        for (int i = 0; i < calls.size(); ++i) {
            const Call &c = calls.at(i);
            if (c.name != QLatin1String("rename"))
                continue;
            const QString from = QFileInfo(c.paths.at(0)).absoluteFilePath();
            const QString to = QFileInfo(c.paths.at(1)).absoluteFilePath();
            const bool intoCollection = to == QFileInfo(path).absoluteFilePath()
                                        || to.endsWith(QLatin1String("/metadata"))
                                        || to.endsWith(QLatin1String("/data"));
            if (!intoCollection || from.endsWith(QLatin1String(".replaced")) || !to.startsWith(stem))
                continue;
            bool fileSynced = false, folderSynced = false;
            for (int j = 0; j < i; ++j) {
                if (calls.at(j).name != QLatin1String("fsync"))
                    continue;
                const QString synced = QFileInfo(calls.at(j).paths.at(0)).absoluteFilePath();
                fileSynced = fileSynced || synced == from;
                folderSynced = folderSynced || synced == folderOf(from);
            }
            EXPECT_TRUE(fileSynced) << qPrintable(from) << " renamed to " << qPrintable(to)
                                    << " without being flushed first";
            EXPECT_TRUE(folderSynced) << qPrintable(folderOf(from)) << " not flushed before "
                                      << qPrintable(from) << " took its name";
            ++checked;
        }
        // Both binary files at least (the conversion moves the descriptor
        // too).
        EXPECT_GE(checked, 2);

        // The rewritten collection opens with every station.
        RCollection again(path, QString());
        ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
        EXPECT_EQ(again.stationCount(), 6);
    }
}

} // namespace durablereplacement_test
