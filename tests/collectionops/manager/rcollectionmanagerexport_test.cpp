// The collection manager's spreadsheet export commands: the stations the
// map lists, the remembered export folder, the variable pickers and options
// as the prompt records answer them (or their defaults in quiet mode), and
// what the user is told.

#include "exportfixture.h"

#include "huxerror.h"
#include "rkeyvariables.h"
#include "rsettingsfile.h"
#include "rstation.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace managertest;
using namespace exporttest;

namespace {

// Runs the manager's export commands on an opened 40-station source and checks the files they
// write, the prompts they show and the events the host records. In quiet mode a command takes its
// defaults and a fixed file name; otherwise the file dialog, pickers and options take the answers
// a test has scripted. SetUp() hands the prompts over as a record of callbacks, and some tests
// replace single callbacks in a copy of it before exporting again. The helpers turn a written file
// back into columns and station labels, to be compared with the list the view was given.
class ManagerExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Src.hux"));
        ASSERT_TRUE(makeSource(path, 102, 40));
        host.user = dir.path() + QLatin1Char('/');
        manager.setViewService(&views);
        ASSERT_TRUE(manager.openCollection(path, QString(), 3));
        auto *view = dynamic_cast<FakeView *>(manager.currentView());
        ASSERT_NE(view, nullptr);
        // Stations 37, 35 ... 1 (oxygen in every third of them), in a list
        // order that is not the collection's.
        for (int i = 37; i >= 1; i -= 2)
            listed.indices << i;
        // The view gets a pointer to the list, so a test can change the indices later without
        // setting it again.
        view->listed = &listed;
        manager.setExportPrompts(prompts.record());
    }

    // Reads the remembered folder from the settings file with a fresh reader, so it sees what was
    // stored. The result is empty as long as no export has stored one.
    QString exportDir() const
    {
        RSettingsFile s(manager.currentCollection()->settingsFilePath(), nullptr, QStringLiteral("Recent"));
        return s.stringValue(QStringLiteral("ExportDir"));
    }

    QStringList linesOf(const QString &file) const
    {
        return QString::fromUtf8(testsupport::readBytes(file)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The header line of the station rows (the one naming "Cruise").
    QStringList columnsOf(const QStringList &lines) const
    {
        // The header starts with "Cruise" in a data export and may start with "Station ID" in a
        // station list, so both are accepted. Without a header the result is empty and checks for
        // a column fail.
        for (const QString &l : lines)
            if (l.startsWith(QLatin1String("Cruise\t")) || l.startsWith(QLatin1String("Station ID\t")))
                return l.split(QLatin1Char('\t'));
        return {};
    }

    // The station labels of the data rows in file order, each once.
    QStringList stationsOf(const QStringList &lines) const
    {
        QStringList out;
        for (const QString &l : lines) {
            // The station list puts an id and an accession number in front.
            QStringList f = l.split(QLatin1Char('\t'));
            // Leading fields are dropped until the cruise label stands first: id, accession
            // number, cruise, S37 becomes cruise, S37. A line without a cruise label shrinks to
            // two fields and is left out below.
            while (f.size() > 2 && !f.at(0).startsWith(QLatin1String("CR")))
                f.removeFirst();
            // Rows of one station follow each other, so only the last label is compared. A station
            // that came back later in the file would be listed twice and show up as a wrong order.
            if (f.size() > 2 && !f.at(1).isEmpty() && (out.isEmpty() || out.last() != f.at(1)))
                out << f.at(1);
        }
        return out;
    }

    // The source labels station i as "S" and its index, so the expected list runs S37, S35 and so
    // on to S1, in list order.
    QStringList expectedStations() const
    {
        QStringList out;
        for (int i : listed.indices)
            out << QStringLiteral("S%1").arg(i);
        return out;
    }

    QTemporaryDir dir;
    QString path;
    FakeHost host;
    FakeViewService views;
    // Outlives the manager, which deletes the views that write into it.
    QStringList viewJournal;
    RCollectionManager manager{&host};
    FixedList listed;
    ScriptedPrompts prompts;
};

TEST_F(ManagerExportTest, QuietSpreadsheetExportTakesTheDefaults)
{
    manager.exportSpreadsheet(false);
    const QString file = dir.filePath(QStringLiteral("data_from_Src.txt"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(prompts.picks.empty()) << "quiet mode asks nothing";
    EXPECT_TRUE(prompts.optionTitles.isEmpty());
    // Counts cannot be negative, so a sum of 0 means that neither a file dialog nor a message was
    // shown.
    EXPECT_EQ(host.count(QStringLiteral("file")) + host.count(QStringLiteral("message")), 0);
    const QStringList lines = linesOf(file);
    EXPECT_EQ(stationsOf(lines), expectedStations());
    const QStringList columns = columnsOf(lines);
    const QString all = columns.join(QLatin1Char('|'));
    // The preselection: variables with data in the listed stations; the
    // extended metadata all kept.
    EXPECT_TRUE(all.contains(QLatin1String("Oxygen"))) << qPrintable(all);
    // Nitrate has no data in the listed stations and so is not preselected; in quiet mode the
    // preselection is what gets exported.
    EXPECT_FALSE(all.contains(QLatin1String("Nitrate"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("Bot. Depth"))) << qPrintable(all);
    EXPECT_TRUE(all.contains(QLatin1String("Sensor Depth"))) << qPrintable(all);
    // Both sides go through QDir, so a trailing slash in the stored folder makes no difference.
    EXPECT_EQ(QDir(exportDir()).absolutePath(), QDir(dir.path()).absolutePath());
}

TEST_F(ManagerExportTest, FilledPromptsChooseFileVariablesAndOptions)
{
    host.quiet = false;
    // The folder must exist beforehand: the export does not make it, as the test of failed writes
    // shows.
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    host.fileAnswers = {dir.filePath(QStringLiteral("out/mine"))};
    // Extended metadata: only the bottom depth; data: salinity alone, so
    // the primary variable comes back in front.
    const int bottom = manager.currentCollection()->extraMetaVariableIds().value(0);
    // Answers are used in the order of the pickers, extended metadata first and data second. Data
    // variable 2 is salinity.
    prompts.pickAnswers = {{true, {bottom}}, {true, {2}}};
    prompts.edit = [](RExportOptions *o) { o->missingText = QStringLiteral("NA"); };
    manager.exportSpreadsheet(false);

    const QString file = dir.filePath(QStringLiteral("out/mine.txt"));
    ASSERT_TRUE(QFileInfo::exists(file)) << "the suffix is added to the chosen name";
    ASSERT_EQ(prompts.picks.size(), 2u);
    EXPECT_EQ(prompts.picks[0].title, QStringLiteral("Select Extended Metadata Variables for Export"));
    // All extended metadata variables are offered as chosen, so the single one in the answer is a
    // real reduction.
    EXPECT_EQ(prompts.picks[0].preselection, manager.currentCollection()->extraMetaVariableIds());
    EXPECT_EQ(prompts.picks[1].title, QStringLiteral("Select Data Variables for Export"));
    EXPECT_EQ(prompts.picks[1].preselection, (QList<int>{0, 1, 2, 3})) << "no nitrate in the listed stations";
    EXPECT_EQ(prompts.optionTitles, QStringList{QStringLiteral("Spreadsheet File Properties")});
    EXPECT_EQ(prompts.optionKinds, QList<int>{1});
    EXPECT_TRUE(prompts.defaults.compact && prompts.defaults.dataFlags && !prompts.defaults.metaFlags);

    const QStringList lines = linesOf(file);
    const QString all = columnsOf(lines).join(QLatin1Char('|'));
    EXPECT_TRUE(all.contains(QLatin1String("Bot. Depth")));
    EXPECT_FALSE(all.contains(QLatin1String("Sensor Depth")));
    EXPECT_FALSE(all.contains(QLatin1String("Temperature")));
    // "Depth [m]" may also be part of the "Bot. Depth" column. That name is 10 characters long,
    // and the search goes on 12 characters after its start, past the "Depth" inside it, to find
    // the primary variable's own column.
    const int depth = all.indexOf(QLatin1String("Depth [m]"), all.indexOf(QLatin1String("Bot. Depth")) + 12);
    // Checked before the order, because a missing column gives -1, which would pass the comparison
    // with salinity.
    EXPECT_GE(depth, 0);
    EXPECT_LT(depth, all.indexOf(QLatin1String("Salinity"))) << "the primary variable first";
    EXPECT_EQ(stationsOf(lines), expectedStations());

    ASSERT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_EQ(host.events.back().title, QStringLiteral("Export to Spreadsheet File ..."));
    EXPECT_EQ(host.events.back().text,
              QStringLiteral("%1 station(s) exported to file: \n\n%2|")
                  .arg(listed.indices.size())
                  .arg(QDir::toNativeSeparators(file)));
    // The folder of the chosen file is remembered in place of the source's own.
    EXPECT_EQ(QDir(exportDir()).absolutePath(), QDir(dir.filePath(QStringLiteral("out"))).absolutePath());

    // The next command starts there.
    host.fileAnswers = {QString()};
    manager.exportSpreadsheet(true);
    // The dialog is cancelled here, but its recorded text holds the proposed path, which shows the
    // remembered folder in use.
    EXPECT_TRUE(host.events.back().text.contains(dir.filePath(QStringLiteral("out/metadata_from_Src.txt"))))
        << qPrintable(host.events.back().text);
}

TEST_F(ManagerExportTest, MetadataOnlyExportHasNoDataPicker)
{
    host.quiet = false;
    host.fileAnswers = {dir.filePath(QStringLiteral("list.txt"))};
    manager.exportSpreadsheet(true);
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("list.txt"))));
    // One picker only, since there are no data variables to choose from. The options dialog is
    // told so as well: kind 0 here, where the data export has kind 1.
    ASSERT_EQ(prompts.picks.size(), 1u);
    EXPECT_EQ(prompts.picks[0].title, QStringLiteral("Select Extended Metadata Variables for Export"));
    EXPECT_EQ(prompts.optionKinds, QList<int>{0});
    EXPECT_EQ(host.count(QStringLiteral("samplefilter")), 0);
    const QStringList lines = linesOf(dir.filePath(QStringLiteral("list.txt")));
    EXPECT_EQ(stationsOf(lines), expectedStations());
    EXPECT_FALSE(columnsOf(lines).join(QLatin1Char('|')).contains(QLatin1String("Salinity")));
}

TEST_F(ManagerExportTest, CancelledStepsWriteNothing)
{
    host.quiet = false;
    // Each case lets the steps before it succeed and then refuses one, so that every place where
    // the user can cancel is tried alone.
    struct Case
    {
        const char *name;
        std::function<void()> script;
    };
    const QString file = dir.filePath(QStringLiteral("x.txt"));
    const std::vector<Case> cases = {
        {"file dialog", [&] { host.fileAnswers = {QString()}; }},
        {"metadata picker", [&] { host.fileAnswers = {file}; prompts.pickAnswers = {{false, {}}}; }},
        {"data picker",
         [&] { host.fileAnswers = {file}; prompts.pickAnswers = {{true, {}}, {false, {}}}; }},
        {"options", [&] { host.fileAnswers = {file}; prompts.acceptOptions = false; }},
    };
    for (const Case &c : cases) {
        // Restores willing prompts before each script; otherwise a refusal scripted for one case
        // would still act in the next.
        prompts.pickAnswers.clear();
        prompts.acceptOptions = true;
        c.script();
        // Events add up over the cases, so only those after this position belong to the current
        // one.
        const size_t before = host.events.size();
        manager.exportSpreadsheet(false);
        EXPECT_FALSE(QFileInfo::exists(file)) << c.name;
        // A cancelled export must not change the remembered folder either, and since none of the
        // cases completes, it stays empty throughout.
        EXPECT_TRUE(exportDir().isEmpty()) << c.name;
        for (size_t k = before; k < host.events.size(); ++k)
            EXPECT_NE(host.events[k].what, QStringLiteral("message")) << c.name;
    }
}

TEST_F(ManagerExportTest, ARejectedSampleFilterExportsUnfiltered)
{
    host.quiet = false;
    host.fileAnswers = {dir.filePath(QStringLiteral("f.txt"))};
    prompts.edit = [](RExportOptions *o) { o->applySampleFilter = true; };
    // The filter was switched on in the options, but its own dialog is refused. That is not a
    // cancelled export: the file is written with all listed stations and the closing message
    // follows.
    host.acceptFilterDialog = false;
    manager.exportSpreadsheet(false);
    EXPECT_EQ(host.count(QStringLiteral("samplefilter")), 1);
    EXPECT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_EQ(stationsOf(linesOf(dir.filePath(QStringLiteral("f.txt")))), expectedStations());
}

TEST_F(ManagerExportTest, AFailedWriteSaysExportFailed)
{
    // The chosen folder is gone by the time the file is written.
    host.quiet = false;
    // No folder "gone" is made in this test, so the file cannot be created there.
    host.fileAnswers = {dir.filePath(QStringLiteral("gone/x.txt"))};
    manager.exportSpreadsheet(false);
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_TRUE(host.events.back().text.startsWith(QLatin1String("Export failed!|")))
        << qPrintable(host.events.back().text);
    EXPECT_TRUE(host.events.back().text.contains(QLatin1String("x.txt")));

    // Quiet runs have no box: the failure goes to the session log.
    host.quiet = true;
    QFile::remove(dir.filePath(QStringLiteral("data_from_Src.txt")));
    // A folder with the default file name blocks the quiet export, and the entry inside keeps it
    // from being removed like an empty one. The file of that name, if there is one, has to go
    // first for the folder to be made.
    QDir().mkpath(dir.filePath(QStringLiteral("data_from_Src.txt/blocked")));
    manager.exportSpreadsheet(false);
    ASSERT_FALSE(host.log.isEmpty());
    EXPECT_TRUE(host.log.last().startsWith(QLatin1String("FAILURE\tExport to Spreadsheet File ...: Export failed!")))
        << qPrintable(host.log.last());
}

// The dimensions and the station labels of a netCDF file, by ncdump.
QString ncdumpOf(const QString &file)
{
    const QString ncdump = QStandardPaths::findExecutable(QStringLiteral("ncdump"));
    // Without ncdump the result is empty, and the callers then leave out their checks of the
    // header; the checks that the file exists still count.
    if (ncdump.isEmpty())
        return QString();
    QProcess p;
    p.start(ncdump, {QStringLiteral("-h"), file});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ManagerExportTest, NetCdfExportInQuietModeAndWithFilledPrompts)
{
    // The netCDF command has no metadata-only form; with a quiet host it writes data_from_Src.nc
    // beside the source.
    manager.exportNetCdf();
    const QString quietFile = dir.filePath(QStringLiteral("data_from_Src.nc"));
    ASSERT_TRUE(QFileInfo::exists(quietFile));
    EXPECT_TRUE(prompts.picks.empty());
    const QString header = ncdumpOf(quietFile);
    if (!header.isEmpty()) {
        // The list holds 19 stations, so the header must read "N_STATIONS = 19 ;".
        EXPECT_TRUE(header.contains(QStringLiteral("N_STATIONS = %1 ;").arg(listed.count()))) << qPrintable(header);
        // Every data variable, nitrate too: 5 data variables.
        EXPECT_TRUE(header.contains(QLatin1String(" var5("))) << qPrintable(header);
    }

    host.quiet = false;
    host.fileAnswers = {dir.filePath(QStringLiteral("picked"))};
    prompts.pickAnswers = {{true, {}}, {true, {3}}};
    manager.exportNetCdf();
    const QString file = dir.filePath(QStringLiteral("picked.nc"));
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_EQ(prompts.picks.size(), 2u);
    // Unlike the spreadsheet export, this picker starts with variable 4, nitrate, included
    // although the listed stations have no data for it.
    EXPECT_EQ(prompts.picks[1].preselection, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(prompts.optionTitles, QStringList{QStringLiteral("NetCDF File Properties")});
    EXPECT_EQ(prompts.optionKinds, QList<int>{3});
    const QString picked = ncdumpOf(file);
    if (!picked.isEmpty()) {
        // Depth in front of oxygen, nothing else.
        EXPECT_TRUE(picked.contains(QLatin1String(" var2("))) << qPrintable(picked);
        EXPECT_FALSE(picked.contains(QLatin1String(" var3("))) << qPrintable(picked);
    }
    ASSERT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_EQ(host.events.back().text, QStringLiteral("%1 station(s) exported to file: \n\n%2|")
                                           .arg(listed.count())
                                           .arg(QDir::toNativeSeparators(file)));
}

TEST_F(ManagerExportTest, ANetCdfExportThatWritesNothingSaysWhy)
{
    // A file that cannot be made: the writer's reason as details.
    host.quiet = false;
    host.fileAnswers = {dir.filePath(QStringLiteral("gone/x.nc"))};
    manager.exportNetCdf();
    ASSERT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_TRUE(host.events.back().text.startsWith(QLatin1String("Export failed!|")))
        << qPrintable(host.events.back().text);
    // "Export failed!|" is 15 characters long, so a longer text means that some reason follows the
    // bar.
    EXPECT_GT(host.events.back().text.size(), 15) << "the writer's reason as details";

    // No station and no reason: no message at all.
    listed.indices.clear();
    host.fileAnswers = {dir.filePath(QStringLiteral("none.nc"))};
    manager.exportNetCdf();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none.nc"))));
    EXPECT_EQ(host.events.back().what, QStringLiteral("file"));
}

// The text of one entry of a zip archive, by unzip; empty without it.
QString zipEntry(const QString &archive, const QString &entry)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty())
        return QString();
    QProcess p;
    // With -p unzip writes just the contents of the entry to standard output, without names or
    // other messages in between.
    p.start(unzip, {QStringLiteral("-p"), archive, entry});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Lists the names one per line in archive order. When unzip is missing the process does not start
// and the list is empty, which the caller takes as its sign to skip.
QStringList zipEntries(const QString &archive)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    QProcess p;
    p.start(unzip, {QStringLiteral("-Z1"), archive});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(ManagerExportTest, WhpBottleExportQuietAndWithFilledPrompts)
{
    // Type 157 writes the bottle file and 158, used in the next test, the CTD archive. The ending
    // "_hy1.csv" belongs to the bottle form.
    manager.exportWhpExchange(157);
    const QString quietFile = dir.filePath(QStringLiteral("data_from_Src_hy1.csv"));
    ASSERT_TRUE(QFileInfo::exists(quietFile)) << qPrintable(HUX::lastErrorText());
    const QStringList rows = linesOf(quietFile);
    EXPECT_TRUE(rows.first().startsWith(QLatin1String("BOTTLE,"))) << qPrintable(rows.first());
    EXPECT_EQ(rows.last(), QStringLiteral("END_DATA"));

    host.quiet = false;
    host.fileAnswers = {dir.filePath(QStringLiteral("bottle"))};
    // Temperature alone: the vertical coordinate comes in front.
    prompts.pickAnswers = {{true, {1}}};
    int stampCalls = 0;
    // A copy of the scripted record in which only the stamp editor is replaced; the pickers and
    // options still go through prompts and are recorded there.
    RExportPrompts record = prompts.record();
    record.editWhpStamp = [&](RSettingsFile &settings, QString *division, QString *institution,
                              QString *initials, QString *comments) {
        ++stampCalls;
        *division = QStringLiteral("PHY");
        *institution = QStringLiteral("ABC");
        *initials = QStringLiteral("XY");
        *comments = QStringLiteral("checked");
        // Stores the value in the settings object the manager passes in. The end of the test finds
        // it in the group "Export WHPX", which shows which group the manager had chosen.
        settings.setValue(QStringLiteral("Division"), *division);
        return true;
    };
    manager.setExportPrompts(record);
    manager.exportWhpExchange(157);
    // The chosen name "bottle" gets the whole ending "_hy1.csv", not just a suffix.
    const QString file = dir.filePath(QStringLiteral("bottle_hy1.csv"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(stampCalls, 1);
    // One picker for the data variables and none for extended metadata, unlike the spreadsheet and
    // netCDF exports.
    ASSERT_EQ(prompts.picks.size(), 1u);
    EXPECT_EQ(prompts.picks[0].title, QStringLiteral("Select Variables for Export"));
    EXPECT_EQ(prompts.picks[0].preselection, (QList<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(prompts.optionTitles, QStringList{QStringLiteral("WHPX File Properties")});
    EXPECT_EQ(prompts.optionKinds, QList<int>{4});
    const QString text = QString::fromUtf8(testsupport::readBytes(file));
    EXPECT_TRUE(text.startsWith(QLatin1String("BOTTLE,"))) << qPrintable(text.left(200));
    // The stamp joins the three values without separators: PHY, ABC and XY give PHYABCXY.
    EXPECT_TRUE(text.contains(QLatin1String("PHYABCXY"))) << qPrintable(text.left(300));
    EXPECT_TRUE(text.contains(QLatin1String("CTDPRS"))) << "depths go as pressures";
    EXPECT_FALSE(text.contains(QLatin1String("SALNTY")));
    ASSERT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_EQ(host.events.back().title, QStringLiteral("Export to WOCE WHP Bottle File ..."));
    EXPECT_TRUE(host.events.back().text.startsWith(QStringLiteral("%1 station(s) exported to file: \n\n").arg(listed.count())))
        << qPrintable(host.events.back().text);
    // The stamp dialog stored its proposal, ExportDir stays in "Recent".
    RSettingsFile settings(manager.currentCollection()->settingsFilePath(), nullptr, QStringLiteral("Export WHPX"));
    EXPECT_EQ(settings.stringValue(QStringLiteral("Division")), QStringLiteral("PHY"));
    EXPECT_EQ(QDir(exportDir()).absolutePath(), QDir(dir.path()).absolutePath());
}

TEST_F(ManagerExportTest, WhpCtdExportTakesTheKeyVariablesAndOxygenInMlPerLitre)
{
    RKeyVariables *keys = manager.currentCollection()->keyVariables();
    ASSERT_NE(keys, nullptr);
    // The CTD export shows no picker and finds its variables by role. Role 2 gets variable 1,
    // temperature, and role 4 gets variable 2, salinity.
    keys->setRoleAssociation(2, 1);
    keys->setRoleAssociation(4, 2);
    // Role 5 is cleared so that the oxygen can come only from role 16, whose values are converted
    // on export.
    keys->setRoleAssociation(5, RKeyVariables::NoSuchVariable);
    keys->setRoleAssociation(16, 3); // the oxygen stands for ml/l here
    manager.exportWhpExchange(158);
    const QString archive = dir.filePath(QStringLiteral("data_from_Src_ct1.zip"));
    ASSERT_TRUE(QFileInfo::exists(archive)) << qPrintable(HUX::lastErrorText());
    const QStringList entries = zipEntries(archive);
    // The skip ends the test at this point, so without unzip the case without temperature data
    // below is not run either.
    if (entries.isEmpty())
        GTEST_SKIP() << "unzip is missing";
    ASSERT_EQ(entries.size(), listed.count());
    // Station 33 has oxygen 200 + k ml/l: 200 x 44.661 / 1.025 umol/kg.
    const int position = listed.indices.indexOf(33);
    const QString entry = zipEntry(archive, entries.at(position));
    EXPECT_TRUE(entry.contains(QLatin1String("CTDOXY"))) << qPrintable(entry);
    // 200 x 44.661 is 8932.2, and divided by 1.025 that is 8714.34, so "8714.3" is looked for. An
    // export without the conversion would show 200.
    const QString expected = QString::number(200.0 * 44.661 / 1.025, 'f', 1);
    EXPECT_TRUE(entry.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(entry);

    // Without temperature data nothing happens.
    keys->setRoleAssociation(2, 4);
    host.quiet = false;
    const size_t before = host.events.size();
    manager.exportWhpExchange(158);
    // Exactly one more event, the file dialog: the command ends after it without a success or
    // failure message.
    ASSERT_EQ(host.events.size(), before + 1);
    EXPECT_EQ(host.events.back().what, QStringLiteral("file"));
}

TEST_F(ManagerExportTest, WhpExportWithoutAVerticalCoordinateIsRefused)
{
    // The vertical candidates all lack data in the listed stations.
    listed.indices = {};
    host.quiet = false;
    manager.exportWhpExchange(157);
    ASSERT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_EQ(host.events.back().text,
              QStringLiteral("Cannot export to WHPX. Depth or pressure variable not found.|"));
    // The refusal comes before the file dialog, so the user is not asked for a name that could not
    // be used.
    EXPECT_EQ(host.count(QStringLiteral("file")), 0);
}

// A fake view whose current station a test can set, for commands that work on that station instead
// of the list. The start value -1 is no valid station index.
class ViewWithCurrentStation : public FakeView
{
public:
    using FakeView::FakeView;
    int currentStation() const override { return current; }
    int current = -1;
};

TEST_F(ManagerExportTest, StationHistoryExportOfTheSelectionOrTheCurrentStation)
{
    RCollection *c = manager.currentCollection();
    RStation s(c, 100);
    // Stations 33 and 35 are in the list and 36 is not, so the text of 36 must be missing from an
    // export of the listed stations.
    for (int i : {33, 35, 36}) {
        // The header has to be read first, because it loads the accession number under which the
        // history entry is filed.
        ASSERT_EQ(s.readHeader(i), HUX::NoErr);
        ASSERT_GE(c->addHistoryEntry(s.accessionNumber(), QStringLiteral("edited S%1").arg(i)), 0);
    }
    // Quiet: the listed stations (33 and 35, not 36), every record.
    manager.exportStationHistory();
    const QString quietFile = dir.filePath(QStringLiteral("history_from_Src.txt"));
    ASSERT_TRUE(QFileInfo::exists(quietFile)) << qPrintable(HUX::lastErrorText());
    const QString all = QString::fromUtf8(testsupport::readBytes(quietFile));
    EXPECT_TRUE(all.contains(QLatin1String("edited S33")) && all.contains(QLatin1String("edited S35")))
        << qPrintable(all);
    EXPECT_FALSE(all.contains(QLatin1String("edited S36")));
    EXPECT_EQ(QDir(exportDir()).absolutePath(), QDir(dir.path()).absolutePath());

    // The current station alone.
    auto *view = new ViewWithCurrentStation(&viewJournal, c->viewsDir() + QStringLiteral("Mine.xview"));
    view->listed = &listed;
    view->current = 35;
    manager.addView(view, QStringLiteral("Mine"));
    host.quiet = false;
    QDir().mkpath(dir.filePath(QStringLiteral("h")));
    host.fileAnswers = {dir.filePath(QStringLiteral("h/one"))};
    int asked = 0;
    QString filterText;
    RExportPrompts record = prompts.record();
    // Set 1 asks for the current station alone. The filter is read from a captured variable at
    // each call, so the later exports change filterText and need no new record.
    record.editHistoryOptions = [&](const QString &title, int *set, QString *filter) {
        ++asked;
        EXPECT_EQ(title, QStringLiteral("Export Station History"));
        *set = 1;
        *filter = filterText;
        return true;
    };
    manager.setExportPrompts(record);
    manager.exportStationHistory();
    EXPECT_EQ(asked, 1);
    const QString one = QString::fromUtf8(testsupport::readBytes(dir.filePath(QStringLiteral("h/one.txt"))));
    // Station 33 has a record and is in the list, so its absence shows that the current station,
    // 35, was used and not the list.
    EXPECT_TRUE(one.contains(QLatin1String("edited S35")) && !one.contains(QLatin1String("edited S33")))
        << qPrintable(one);
    EXPECT_TRUE(host.busy.contains(QStringLiteral("Exporting station history.")));
    EXPECT_EQ(QDir(exportDir()).absolutePath(), QDir(dir.filePath(QStringLiteral("h"))).absolutePath());

    // A filter no record holds: the message all the same, ExportDir as it
    // was.
    filterText = QStringLiteral("no such text");
    host.fileAnswers = {dir.filePath(QStringLiteral("none"))};
    manager.exportStationHistory();
    ASSERT_EQ(host.events.back().what, QStringLiteral("message"));
    EXPECT_EQ(host.events.back().text,
              QStringLiteral("0 history record(s) exported to file: \n\n%1|")
                  .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("none.txt")))));
    // Nothing was exported to the main folder, so the remembered one is still "h" from the export
    // before, even though a message was shown.
    EXPECT_EQ(QDir(exportDir()).absolutePath(), QDir(dir.filePath(QStringLiteral("h"))).absolutePath());

    // A file that cannot be written says so.
    host.fileAnswers = {dir.filePath(QStringLiteral("gone/x.txt"))};
    // Takes the filter away again, so that there is a record to write and the missing folder is
    // what stops the export.
    filterText.clear();
    manager.exportStationHistory();
    EXPECT_TRUE(host.events.back().text.startsWith(QLatin1String("Export failed!|")))
        << qPrintable(host.events.back().text);
}

TEST_F(ManagerExportTest, WithoutAStationListNothingHappens)
{
    // Here the view has no list at all, which is a different case from an empty one: the bottle
    // export shows a message for an empty list.
    dynamic_cast<FakeView *>(manager.currentView())->listed = nullptr;
    host.quiet = false;
    manager.exportSpreadsheet(false);
    manager.exportSpreadsheet(true);
    manager.exportNetCdf();
    manager.exportWhpExchange(157);
    manager.exportWhpExchange(158);
    manager.exportStationHistory();
    // None of the six calls gets as far as the file dialog, although the host is not quiet and
    // would answer.
    EXPECT_EQ(host.count(QStringLiteral("file")), 0);
    EXPECT_TRUE(prompts.picks.empty());
}

} // namespace
