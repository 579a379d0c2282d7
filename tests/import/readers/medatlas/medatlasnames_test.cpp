// An imported file whose name holds line ends or tabs: the name goes into
// the collection's log, the import log and the analysis log as one escaped
// text, never as lines or fields of its own.

#include "medatlasfixture.h"

#include <QDirIterator>

namespace medatlasnames_test {

using namespace medatlastest;

class MedatlasNames : public MedatlasRun
{
};

TEST_F(MedatlasNames, LineEndsInAFileNameForgeNoLogLines)
{
    const QString forged = QStringLiteral("2001-01-01T00:00:00\tmallory@host\tDELETE");
    const QString name = QStringLiteral("cast\n%1\r%1\tx.med").arg(forged);
    const QString path = copyOf(name, testsupport::readBytes(testsupport::dataPath(
                                          QStringLiteral("import/medatlas/profiles.med"))));
    ASSERT_TRUE(QFileInfo(path).isFile());
    const RunResult r = importFile(path);
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);

    const QString escaped = QStringLiteral("cast\\n2001-01-01T00:00:00\tmallory@host\tDELETE\\r");
    // Every line of every text the run wrote, and of the logs it kept.
    QStringList lines = r.log + r.analysisLog;
    int logsRead = 0;
    bool escapedInCollectionLog = false;
    QDirIterator it(at(QString()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString fileName = QFileInfo(file).fileName();
        // The collection's log, the run's logs and listings.
        if (file == path
            || !(fileName == QLatin1String("logfile") || fileName.endsWith(QLatin1String(".log"))
                 || fileName.endsWith(QLatin1String(".txt"))))
            continue;
        ++logsRead;
        const QString text = QString::fromUtf8(testsupport::readBytes(file));
        if (fileName == QLatin1String("logfile") && text.contains(QLatin1String("IMPORT"))
            && text.contains(escaped))
            escapedInCollectionLog = true;
        lines += text.split(QLatin1Char('\n'));
    }
    EXPECT_GT(logsRead, 0);
    EXPECT_TRUE(escapedInCollectionLog);
    for (const QString &line : lines) {
        EXPECT_FALSE(line.startsWith(QLatin1String("2001-01-01"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << line.toStdString();
    }
    // The import log names the file with its line ends escaped; its tabs
    // stay, as they cannot start a line.
    EXPECT_TRUE(joined(r).contains(QStringLiteral("cast\\n2001-01-01T00:00:00\tmallory@host\tDELETE\\r")))
        << joined(r).toStdString();
}

} // namespace medatlasnames_test
