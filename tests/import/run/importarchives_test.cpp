// Archives of spreadsheet files through whole quiet runs: a zip made by
// Info-ZIP's zip and a .tar.gz made by GNU tar import every station of every
// member; a hostile archive (entries that climb out with "..", absolute
// names, a symbolic link out of the tree with an entry through it), made by
// python's zipfile and tarfile, writes nothing outside the run folder.

#include "quietrunfixture.h"

#include <QRegularExpression>
#include <QSet>

namespace importarchives_test {

using namespace importrun;

namespace {

const int StationsPerFile = 4;
const int Samples = 3;

class ImportArchives : public ImportRunTest
{
protected:
    // Three spreadsheet files of their own cruises in folder pack/ (one in
    // a subfolder).
    void writeMembers()
    {
        pack = at(QStringLiteral("pack/"));
        for (int f = 0; f < members.size(); ++f)
            ASSERT_TRUE(testsupport::writeBytes(pack + members[f],
                                                sheetFile(QStringLiteral("A%1").arg(f), StationsPerFile, Samples)));
    }

    // Every station of every member is there once, with its samples.
    void expectAllMembers(const RunResult &r)
    {
        ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
        ASSERT_EQ(r.stored.stations.size(), members.size() * StationsPerFile) << r.log.join('\n').toStdString();
        QSet<QString> seen;
        for (const StoredStation &st : r.stored.stations) {
            SCOPED_TRACE((st.cruise + QLatin1Char(' ') + st.label).toStdString());
            EXPECT_FALSE(seen.contains(st.cruise + st.label));
            seen.insert(st.cruise + st.label);
            const int s = st.label.mid(1).toInt();
            expectStation(st, sheetStation(st.cruise, s, Samples));
        }
        for (int f = 0; f < members.size(); ++f)
            for (int s = 0; s < StationsPerFile; ++s)
                EXPECT_TRUE(seen.contains(QStringLiteral("A%1S%2").arg(f).arg(s)));
    }

    const QStringList members = {QStringLiteral("first.txt"), QStringLiteral("second.txt"),
                                 QStringLiteral("sub/third.txt")};
    QString pack;
};

TEST_F(ImportArchives, ZipMadeByZipImportsEveryMember)
{
    writeMembers();
    const QString archive = at(QStringLiteral("in/pack.zip"));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("in"))));
    ASSERT_TRUE(runTool(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-X"), archive} + members, pack));
    const RunResult r = import({archive});
    expectAllMembers(r);
    // The run's unpacked files go with the importer.
    EXPECT_TRUE(filesBelow(host.session).filter(QStringLiteral(".txt")).isEmpty())
        << filesBelow(host.session).join(' ').toStdString();
}

TEST_F(ImportArchives, TarGzMadeByTarImportsEveryMember)
{
    writeMembers();
    const QString archive = at(QStringLiteral("in/pack.tar.gz"));
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("in"))));
    ASSERT_TRUE(runTool(QStringLiteral("tar"), QStringList{QStringLiteral("-czf"), archive} + members, pack));
    const RunResult r = import({archive});
    expectAllMembers(r);
    EXPECT_TRUE(filesBelow(host.session).filter(QStringLiteral(".txt")).isEmpty())
        << filesBelow(host.session).join(' ').toStdString();
}

// Every hostile entry holds a valid spreadsheet, so an entry that escaped
// would also be imported from where it landed.
TEST_F(ImportArchives, HostileArchivesWriteNothingOutsideTheRunFolder)
{
    const QString outside = at(QStringLiteral("outside/"));
    ASSERT_TRUE(testsupport::writeBytes(outside + QStringLiteral("keep.txt"), "mine"));
    // Far enough up to leave the test's folder (and the temporary folder).
    const QString token = QFileInfo(dir.path()).fileName();
    const QString deep = QStringLiteral("../../../../../../../../../../tmp/") + token + QStringLiteral("_deep.txt");
    const QString script = QStringLiteral(R"(
import io, os, stat, sys, tarfile, zipfile
folder, outside, deep, good = sys.argv[1], sys.argv[2], sys.argv[3], open(sys.argv[4], 'rb').read()
def add(t, name, data=good):
    i = tarfile.TarInfo(name); i.size = len(data); t.addfile(i, io.BytesIO(data))
with tarfile.open(folder + 'evil.tar.gz', 'w:gz') as t:
    add(t, 'good.txt')
    add(t, '../../escape_up.txt')
    add(t, deep)
    add(t, outside + 'escape_abs.txt')
    l = tarfile.TarInfo('link'); l.type = tarfile.SYMTYPE; l.linkname = outside; t.addfile(l)
    add(t, 'link/escape_link.txt')
with zipfile.ZipFile(folder + 'evil.zip', 'w') as z:
    z.writestr('good.txt', good)
    z.writestr('../../escape_up.txt', good)
    z.writestr(deep, good)
    z.writestr(outside + 'escape_abs.txt', good)
    i = zipfile.ZipInfo('link'); i.external_attr = (stat.S_IFLNK | 0o777) << 16
    z.writestr(i, outside)
    z.writestr('link/escape_link.txt', good)
)");
    const QString in = at(QStringLiteral("in/"));
    ASSERT_TRUE(QDir().mkpath(in));
    ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("make.py")), script.toUtf8()));
    ASSERT_TRUE(testsupport::writeBytes(at(QStringLiteral("good.txt")),
                                        sheetFile(QStringLiteral("G"), 2, Samples)));
    QString errors;
    ASSERT_TRUE(runPythonScript(at(QStringLiteral("make.py")), {in, outside, deep, at(QStringLiteral("good.txt"))},
                                &errors))
        << errors.toStdString();

    for (const QString &name : {QStringLiteral("evil.tar.gz"), QStringLiteral("evil.zip")}) {
        SCOPED_TRACE(name.toStdString());
        const QStringList before = filesBelow(dir.path());
        const RunResult r = import({in + name});
        // The harmless member, which comes first, arrived (the unpacking
        // may stop at a hostile entry; what it extracted is used).
        ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
        bool good = false;
        for (const StoredStation &st : r.stored.stations)
            good = good || st.cruise == QStringLiteral("G");
        EXPECT_TRUE(good) << r.log.join('\n').toStdString();

        // Whatever is new lies in the folder of the archive (the collection
        // and the logs of the run); nothing was put outside, nothing climbed
        // up, and the unpacked files went with the importer.
        const QString collectionBase = QFileInfo(r.collectionPath).completeBaseName();
        for (const QString &entry : filesBelow(dir.path())) {
            if (before.contains(entry))
                continue;
            EXPECT_TRUE(entry.startsWith(QStringLiteral("in/")) && !entry.contains(QStringLiteral("escape")))
                << entry.toStdString();
            EXPECT_FALSE(entry.startsWith(QStringLiteral("in/")) && !entry.contains(collectionBase)
                         && !entry.contains(QStringLiteral("_log_")))
                << entry.toStdString();
        }
        EXPECT_EQ(filesBelow(outside), QStringList{QStringLiteral("keep.txt")});
        EXPECT_EQ(testsupport::readBytes(outside + QStringLiteral("keep.txt")), QByteArray("mine"));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/") + token + QStringLiteral("_deep.txt")));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(dir.path()).path() + QStringLiteral("/escape_up.txt")));
        EXPECT_TRUE(filesBelow(host.session).filter(QStringLiteral(".txt")).isEmpty())
            << filesBelow(host.session).join(' ').toStdString();
    }
}

} // namespace

// A chosen file that cannot be read gives no reader; its error reaches the
// analysis log although the analysis starts the log afresh.
TEST_F(ImportArchives, UnreadableChosenFilesAreReportedInTheAnalysisLog)
{
    writeMembers();
    if (HasFatalFailure())
        return;
    const QString empty = at(QStringLiteral("empty.txt"));
    ASSERT_TRUE(testsupport::writeBytes(empty, QByteArray()));
    const RunResult r = import({at(QStringLiteral("missing.txt")), empty, pack + members[0]});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.stations.size(), StationsPerFile);
    EXPECT_EQ(r.analysisLog.filter(QStringLiteral("failed to read file")).size(), 2)
        << r.analysisLog.join('\n').toStdString();
    EXPECT_EQ(r.analysisLog.indexOf(QRegularExpression(QStringLiteral(".*File Analysis Start"))), 0);
}

} // namespace importarchives_test
