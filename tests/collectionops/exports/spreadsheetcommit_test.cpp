// A spreadsheet export (of the data or of the station list) whose file
// cannot be completed, here because the file-size limit stops the writing
// as a full disk would, returns failure with the reason and leaves the
// earlier file of that name as it was, with no temporary file beside it.
// The limit is set in a forked child, so this program keeps its own.

#include "opsfixture.h"

#include "huxerror.h"
#include "rcollection.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace spreadsheetcommit_test {

namespace {

constexpr int StationCount = 60;
const QString Software = QStringLiteral("Tidescope test");

int exportData(RCollection &c, const QString &file, const QVector<int> &ids)
{
    return c.exportSpreadsheet(file, "\t", QString(), 0, nullptr, true, -1, false, true, true, false,
                               false, false, QList<int>(), {0, 1, 2, 3}, ids.constData(), ids.size(),
                               Software, QString());
}

int exportList(RCollection &c, const QString &file, const QVector<int> &ids)
{
    return c.exportSpreadsheetStationList(file, "\t", QString(), 0, true, true, QList<int>(),
                                          ids.constData(), ids.size(), Software);
}

struct WriterCase
{
    const char *name;
    std::function<int(RCollection &, const QString &, const QVector<int> &)> write;
};

TEST(SpreadsheetCommit, AnExportThatCannotBeCompletedFailsAndKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(opstest::makeCollection(path, 102, StationCount));
    QVector<int> ids;
    for (int i = 0; i < StationCount; ++i)
        ids << i;
    const QString outFolder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(outFolder));

    const WriterCase cases[] = {{"data", exportData}, {"station list", exportList}};
    for (const WriterCase &w : cases) {
        SCOPED_TRACE(w.name);
        const QString file = outFolder + QStringLiteral("/") + QLatin1String(w.name) + QStringLiteral(".txt");
        QByteArray older;
        {
            RCollection c(path, QString());
            ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
            ASSERT_EQ(w.write(c, file, ids), StationCount);
            older = testsupport::readBytes(file);
        }
        ASSERT_GT(older.size(), 2048);

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(older.size() / 2);
            setrlimit(RLIMIT_FSIZE, &limit);
            RCollection c(path, QString());
            if (c.open(1, QString()) != HUX::CollReadOnly)
                _exit(2);
            const int written = w.write(c, file, ids);
            const bool reported = HUX::lastErrorStatus() == HUX::FileWriteErr
                                  && HUX::lastErrorText().contains(QLatin1String("could not be completed"));
            _exit(written == 0 ? (reported ? 0 : 3) : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: success was returned; 3: the reason was not kept";
        EXPECT_EQ(testsupport::readBytes(file), older);
        const QStringList left = QDir(outFolder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left.size(), &w - cases + 1) << left.join(' ').toStdString();
    }
}

} // namespace

} // namespace spreadsheetcommit_test
