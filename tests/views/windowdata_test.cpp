// The X, Y, Z data of a view's data windows written into a folder of the
// user folder: the files of each mode, read back by the estimator's own
// readers and by numpy; the section track checked against PROJ's geod on
// the same sphere; string IDs that are not one folder name refused without
// touching anything; only an earlier export's files deleted, and only after
// the user agreed.

#include "viewfixture.h"

#include "restimator.h"
#include "rkeyvariables.h"
#include "rsection.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace windowdata_test {

namespace {

using namespace viewstest;

// A host that answers the view's dialogs from preset fields and records what it was asked. A test
// sets answer, answerGiven and yes before an export and reads the lists afterwards. The lists are
// not cleared between exports, so their sizes count every dialog since SetUp.
class WindowDataHost : public RecordingHost
{
public:
    QString user;
    QString answer;      // what the string ID dialog returns
    bool answerGiven = true;
    bool yes = true;
    QStringList questions;
    QStringList messages;
    QString userFolder() const override { return user; }
    // The text parameter works both ways: the proposed ID is saved in offered before the answer
    // overwrites it. The answer is written even when answerGiven is false, so a caller has to go
    // by the return value to notice a cancel.
    bool getText(const QString &, const QString &label, QString *text) override
    {
        offered = *text;
        labels << label;
        *text = answer;
        return answerGiven;
    }
    // Each question is recorded whether the answer is yes or no, so an empty list proves that an
    // export stopped before it got as far as asking.
    bool askYesNo(const QString &, const QString &text) override
    {
        questions << text;
        return yes;
    }
    void showMessage(const QString &, const QString &text, const QString &, int) override
    {
        messages << text;
    }
    QString offered;
    QStringList labels;
};

// Gives an empty string for a file that cannot be opened, so a comparison with expected text fails
// instead of crashing. The file is opened without the Text flag, so line ends are compared as they
// stand on disk.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// Subfolders are left out, and a missing folder gives an empty list. The sort is case-sensitive,
// which puts "ExportID.txt" before "win1.oag"; expected lists have to be written in that order.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

class WindowDataTest : public ::testing::Test
{
protected:
    static constexpr int Stations = 8;

    // Builds a view with a map and two scatter windows, which the tests address as windows 1 and
    // 2. A failed ASSERT in here makes gtest skip the test body, so the tests use collection and
    // view without checking them again.
    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = makeViewsCollection(dir.filePath(QStringLiteral("Views.hux")), Stations);
        ASSERT_TRUE(collection);
        // The user folder lies inside the temporary folder, so whatever an export writes
        // disappears with the fixture.
        host.user = dir.filePath(QStringLiteral("user"));
        ASSERT_TRUE(QDir().mkpath(host.user));
        view = std::make_unique<RView>(&host, collection.get());
        // The base name of this path, "cruise", is what the ID dialog proposes, what a batch
        // export uses as its ID, and the first part of "cruise_win2" in mode 162.
        view->setViewFilePath(dir.filePath(QStringLiteral("cruise.xview")));
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, TemperatureId,
                            false, DepthId, false, SalinityId, false);
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 12.0, 9.0, 1.5, TemperatureId,
                            false, SalinityId, false, SalinityId, false);
        view->updateView(-1, true);
    }

    void TearDown() override
    {
        // The view was given raw pointers to the host and the collection, so it goes first, while
        // both still exist and before the status is set back.
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    // Runs one export and returns what it reported. A windowId of -1 takes all data windows, a
    // positive one a single window. The result starts as "not set", so a test that expects an
    // empty string also proves that a refused export clears it.
    QString exportData(int mode, int windowId, bool batch)
    {
        QString result = QStringLiteral("not set");
        view->exportWindowData(&result, mode, windowId, batch);
        return result;
    }

    // A section of three points across the stations, with the x coordinate
    // of the given kind.
    void defineSection(int coordinate)
    {
        // A reference into the map window, so the changes below act on the view itself. A second
        // call replaces the track and the coordinate kind of the first, which the track test uses
        // to switch from distance to latitude.
        RSection &section = view->mapWindow()->section();
        const double lon[] = {-175.0, -140.0, -95.0};
        const double lat[] = {-45.0, -25.0, 1.0};
        section.setTrack(lon, lat, 3);
        section.setProperties(QString(), QStringLiteral("track"), coordinate,
                              RSection::NoBathymetry, 0, 0.02);
        view->updateView(-1, true);
        ASSERT_TRUE(section.isDefined());
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, outlives
    // the view and the collection whose files lie in it.
    QTemporaryDir dir;
    WindowDataHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

TEST_F(WindowDataTest, EachModeWritesItsFilesAndTheEstimatorReadsThemBack)
{
    struct Case
    {
        // Mode 160 writes below "export" and 161 below "reference", both into a folder named by
        // the string ID. Mode 162 names its folder after the view and the window and writes no
        // .oag or .oal file.
        int mode;
        const char *folder;
        QStringList files;
    };
    const QList<Case> cases = {
        {160, "export/first",
         {"ExportID.txt", "win1.oag", "win1.oai", "win1.oal", "win2.oag", "win2.oai", "win2.oal"}},
        {161, "reference/first",
         {"ExportID.txt", "win1.oag", "win1.oai", "win1.oal", "win2.oag", "win2.oai", "win2.oal"}},
        {162, "depthcube/cruise_win2", {"ExportID.txt", "win2.oai"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        host.answer = QStringLiteral("first");
        // Mode 162 is given one window, number 2; the other two modes get -1 and write both
        // windows.
        const QString result = exportData(c.mode, c.mode == 162 ? 2 : -1, false);
        const QString folder = host.user + QLatin1Char('/') + QLatin1String(c.folder) + '/';
        EXPECT_EQ(result, folder + QStringLiteral("ExportID.txt"));
        EXPECT_EQ(filesIn(folder), c.files);
        EXPECT_EQ(readText(folder + QStringLiteral("ExportID.txt")),
                  c.mode == 162 ? QStringLiteral("cruise_win2\n") : QStringLiteral("first\n"));
        // The mode 162 folder holds window 2 alone, so the loop starts there; for the other modes
        // it runs over 1 and 2.
        for (int n = c.mode == 162 ? 2 : 1; n <= 2; ++n) {
            // The path without its ending: the readers are handed the base, and the numpy script
            // adds ".oai" itself.
            const QString base = folder + QStringLiteral("win%1").arg(n);
            REstimator back;
            const REstimator &shown = view->dataWindow(n)->estimator;
            // Without this, an empty window and an empty file would agree at zero and the
            // comparison below would prove nothing.
            ASSERT_GT(shown.count, 0);
            // The return values differ by reader: readOaiFile is compared with the number of
            // points, while the two readers below are expected to return 0.
            EXPECT_EQ(back.readOaiFile(base), shown.count);
            if (c.mode != 162) {
                EXPECT_EQ(back.readOalFile(base), 0);
                EXPECT_EQ(back.readOagFile(base), 0);
            }
            // Where numpy is missing this second reading is left out and the remaining checks
            // still count. In the script, ndmin=2 keeps a one-line file two-dimensional, so
            // a.shape[1] exists for it as well.
            if (testsupport::pythonHas({QStringLiteral("numpy")})) {
                bool ok = false;
                const std::vector<double> shape = testsupport::runPythonNumbers(
                    QStringLiteral("import numpy as np\n"
                                   "a = np.loadtxt('%1.oai', ndmin=2)\n"
                                   "print(a.shape[0], a.shape[1], a[:, 0].min(), a[:, 0].max())\n")
                        .arg(base),
                    &ok);
                ASSERT_TRUE(ok);
                ASSERT_EQ(shape.size(), 4u);
                EXPECT_EQ(shape[0], shown.count);
                EXPECT_EQ(shape[1], 4);
            }
        }
    }
    // The interactive modes asked for the ID with the view's name proposed
    // and reported the folder.
    EXPECT_EQ(host.labels, (QStringList{"Enter string ID:", "Enter string ID:"}));
    EXPECT_EQ(host.offered, QStringLiteral("cruise"));
    EXPECT_EQ(host.messages.size(), 2);
}

TEST_F(WindowDataTest, StringIdsThatAreNotOneFolderNameTouchNothing)
{
    // A file in the user folder and one in the export folder of the view
    // name: neither may go.
    const QString sentinel = host.user + QStringLiteral("/settings.txt");
    const QString exportFolder = host.user + QStringLiteral("/export/");
    ASSERT_TRUE(QDir().mkpath(exportFolder));
    for (const QString &path : {sentinel, exportFolder + QStringLiteral("ExportID.txt")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep\n");
    }
    // Parent and current folder, separators of both kinds, an absolute path, a line break inside
    // the name, and nothing but blanks.
    const QStringList ids = {"../..", "..", ".", "a/b", "a\\b", "/tmp", "x\ny", "   "};
    for (const QString &id : ids) {
        SCOPED_TRACE(id.toStdString());
        host.answer = id;
        EXPECT_TRUE(exportData(160, -1, false).isEmpty());
    }
    // The IDs were refused before the question about deleting files came up; a refusal that came
    // later would have left an entry here.
    EXPECT_TRUE(host.questions.isEmpty());
    EXPECT_EQ(readText(sentinel), QStringLiteral("keep\n"));
    EXPECT_EQ(readText(exportFolder + QStringLiteral("ExportID.txt")), QStringLiteral("keep\n"));
    EXPECT_EQ(filesIn(host.user + QStringLiteral("/export")), QStringList{"ExportID.txt"});

    // A cancelled dialog and a missing window export nothing either.
    host.answerGiven = false;
    EXPECT_TRUE(exportData(160, -1, false).isEmpty());
    // The view has two data windows, so number 7 does not exist. Batch is on, so the cancelled
    // dialog cannot be the reason for the empty result.
    EXPECT_TRUE(exportData(162, 7, true).isEmpty());

    // Batch has no ID: the view's name stands in, never the mode folder.
    EXPECT_EQ(exportData(160, -1, true), exportFolder + QStringLiteral("cruise/ExportID.txt"));
    EXPECT_EQ(readText(exportFolder + QStringLiteral("ExportID.txt")), QStringLiteral("keep\n"));
}

TEST_F(WindowDataTest, ASecondExportDeletesOnlyTheFirstOnesFilesAfterAYes)
{
    host.answer = QStringLiteral("twice");
    const QString folder = host.user + QStringLiteral("/export/twice/");
    // Fills the folder with the files of windows 1 and 2, so that there is an earlier export to
    // replace.
    ASSERT_FALSE(exportData(160, -1, false).isEmpty());
    // The user's own file in the folder, and a window file of a window the
    // view no longer has.
    for (const QString &name : {QStringLiteral("notes.txt"), QStringLiteral("win9.oai")}) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine\n");
    }
    host.yes = false;
    EXPECT_TRUE(exportData(160, 1, false).isEmpty());
    // One question in all: the first export went into a new folder and did not ask.
    EXPECT_EQ(host.questions.size(), 1);
    EXPECT_TRUE(host.questions[0].startsWith(QStringLiteral("About to delete all files in:\n\n  ")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("win2.oai")));

    host.yes = true;
    // Window 1 alone is exported this time, so the files of window 2 are deleted and not written
    // again; that is how the list below tells deleting from overwriting.
    EXPECT_EQ(exportData(160, 1, false), folder + QStringLiteral("ExportID.txt"));
    EXPECT_EQ(filesIn(folder),
              (QStringList{"ExportID.txt", "notes.txt", "win1.oag", "win1.oai", "win1.oal"}));
}

TEST_F(WindowDataTest, TheSectionTrackFollowsItsCoordinateAndGeodsDistances)
{
    defineSection(RSection::Distance);
    host.answer = QStringLiteral("track");
    ASSERT_FALSE(exportData(160, -1, false).isEmpty());
    const QString folder = host.user + QStringLiteral("/export/track/");
    const QStringList lines =
        readText(folder + QStringLiteral("overlay.tpl")).split('\n', Qt::SkipEmptyParts);
    // A heading and one line for each of the three track points. The columns are fixed: xcor takes
    // the first 8 characters, lon the next 9, and lat starts at character 17, which the slicing
    // further down relies on.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("    xcor      lon     lat"));
    EXPECT_EQ(lines[1], QStringLiteral("    0.00 -175.000 -45.000"));

    // geod on a sphere of 6371 km: each leg runs straight in longitude and
    // latitude, so geod measures it in 400 short pieces along that line.
    const double lon[] = {-175.0, -140.0, -95.0};
    const double lat[] = {-45.0, -25.0, 1.0};
    constexpr int Pieces = 400;
    QByteArray pieces;
    for (int leg = 0; leg < 2; ++leg)
        for (int k = 0; k < Pieces; ++k) {
            // Point j of the current leg, linear in both coordinates. Halfway along the first leg,
            // j = 200 gives longitude -175 + 35 / 2 = -157.5 and latitude -45 + 20 / 2 = -35. A
            // single geod call per leg would measure the shorter great circle instead.
            auto at = [&](int j, double *x, double *y) {
                *x = lon[leg] + (lon[leg + 1] - lon[leg]) * j / Pieces;
                *y = lat[leg] + (lat[leg + 1] - lat[leg]) * j / Pieces;
            };
            double x0, y0, x1, y1;
            at(k, &x0, &y0);
            at(k + 1, &x1, &y1);
            // geod expects latitude before longitude, hence y ahead of x in both pairs.
            pieces += QByteArray::number(y0, 'f', 9) + ' ' + QByteArray::number(x0, 'f', 9) + ' '
                      + QByteArray::number(y1, 'f', 9) + ' ' + QByteArray::number(x1, 'f', 9)
                      + '\n';
        }
    QProcess geod;
    geod.start(QStringLiteral("/usr/bin/geod"),
               {QStringLiteral("+a=6371000"), QStringLiteral("+b=6371000"), QStringLiteral("-I"),
                QStringLiteral("+units=km"), QStringLiteral("-f"), QStringLiteral("%.9f")});
    // Skipping ends the test at this point, so the label and latitude checks further down do not
    // run without geod either.
    if (!geod.waitForStarted(10000))
        GTEST_SKIP() << "geod is needed";
    geod.write(pieces);
    // Closing the channel tells geod that its input has ended; otherwise it would keep waiting for
    // lines and waitForFinished would time out.
    geod.closeWriteChannel();
    ASSERT_TRUE(geod.waitForFinished(30000));
    const QStringList measured =
        QString::fromUtf8(geod.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // One output line for each piece, 800 in all, so leg * Pieces + k finds the right one: the
    // second leg starts at index 400.
    ASSERT_EQ(measured.size(), 2 * Pieces);
    // Not reset between the legs, because xcor counts from the start of the track: the third point
    // carries the length of both legs.
    double along = 0;
    for (int leg = 0; leg < 2; ++leg) {
        for (int k = 0; k < Pieces; ++k)
            along += measured[leg * Pieces + k]
                         .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                         .last()
                         .toDouble();
        const double written = lines[leg + 2].left(8).toDouble();
        EXPECT_NEAR(written, along, 0.001 * along) << qPrintable(lines[leg + 2]);
    }

    // The labels of the section's stations, one PostScript line each.
    const QString labels = readText(folder + QStringLiteral("overlay.lbl"));
    EXPECT_TRUE(labels.startsWith(QStringLiteral(
        "%% station-labels start\n0 setgray usrsys /lorg 8 def 5 SetMyFont\n")));
    EXPECT_TRUE(labels.endsWith(QStringLiteral("dousrframe\n%% station-labels end\n")));
    // Read from the live section, so it has to come before defineSection changes that section
    // below.
    const int onSection = view->mapWindow()->section().stationPositions().size();
    EXPECT_EQ(labels.count(QStringLiteral(" ymax rotlabl\n")), onSection);

    // Latitude as the coordinate: xcor is the latitude on every line; the
    // reference export writes no track.
    defineSection(RSection::Latitude);
    host.answer = QStringLiteral("latitude");
    ASSERT_FALSE(exportData(160, -1, false).isEmpty());
    const QStringList byLatitude =
        readText(host.user + QStringLiteral("/export/latitude/overlay.tpl")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(byLatitude.size(), 4);
    // Starts after the heading. The two columns differ in decimals, but the latitudes -45, -25 and
    // 1 are whole numbers, so both read back to exactly the same value.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(byLatitude[i].left(8).toDouble(), byLatitude[i].mid(17).toDouble());
    host.answer = QStringLiteral("reference");
    ASSERT_FALSE(exportData(161, -1, false).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(host.user + QStringLiteral("/reference/reference/overlay.tpl")));
}

TEST_F(WindowDataTest, ADepthSectionWindowGetsTheViewersScene)
{
    defineSection(RSection::Distance);
    // The collection's depth variable holds the depth role (1).
    ASSERT_TRUE(collection->keyVariables());
    collection->keyVariables()->setRoleAssociation(1, DepthId);
    // Section coordinate across and depth down: this is the window for which mode 162 adds a scene
    // file.
    RDataWindow *w = view->addDataWindow(nullptr, RDataWindow::SECTION, 9.0, 1.0, 9.0, 23.0,
                                         RVarSpec::SectionCoordinateId, false, DepthId, true,
                                         TemperatureId, false);
    ASSERT_TRUE(w);
    view->updateView(-1, true);
    // The window just added is the last one, so the count is also its number.
    const int n = view->dataWindowCount();
    const QString folder = host.user + QStringLiteral("/depthcube/cruise_win%1/").arg(n);
    const QString result = exportData(162, n, true);
    ASSERT_EQ(result, folder + QStringLiteral("win%1.dcv").arg(n));
    // Empty parts are kept here, unlike in the track test, because the blank line after the scene
    // line is part of what is checked.
    const QStringList lines = readText(result).split('\n');
    ASSERT_GE(lines.size(), 12);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Palette\t")));
    EXPECT_EQ(lines[1], QStringLiteral("Logo\tlogo.bmp\t0.16\t0.01\t0.15\t0.08"));
    // indexOf needs the pattern to match the whole line, hence the ".*" at its end. It gives -1
    // when nothing matches, which the next check catches.
    const int scene = lines.indexOf(QRegularExpression(QStringLiteral("^Scene\t.*")));
    ASSERT_GT(scene, 0);
    const QStringList fields = lines[scene].split('\t');
    ASSERT_EQ(fields.size(), 13);
    EXPECT_EQ(fields.mid(6, 6), (QStringList{"0", "500", "500", "0", "18", "15"}));
    // From (-175, -45) to (-95, 1): north-east, between 0 and 90 degrees.
    const int angle = fields[12].toInt();
    EXPECT_TRUE(angle > 0 && angle < 90) << angle;
    EXPECT_EQ(lines[scene + 1], QString());
    EXPECT_TRUE(lines[scene + 2].startsWith(QStringLiteral("Property\t")));
    // The scene names the window's data and the track by relative names, so overlay.tpl has to lie
    // in the same folder; the label file is not written in this mode.
    EXPECT_TRUE(lines[scene + 3].startsWith(QStringLiteral("Section\t./\twin%1\toverlay.tpl\t1\t1\t0.99\t").arg(n)))
        << qPrintable(lines[scene + 3]);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("overlay.tpl")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("overlay.lbl")));

    // A scene that cannot be created (a folder stands in its place) is still
    // the result: it was attempted; the other files are written.
    ASSERT_TRUE(QFile::remove(result));
    // A folder of the same name cannot be opened for writing, which makes the scene fail on every
    // platform without touching access rights.
    ASSERT_TRUE(QDir().mkpath(result));
    EXPECT_EQ(exportData(162, n, true), result);
    EXPECT_TRUE(QFileInfo(result).isDir());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("win%1.oai").arg(n)));
    ASSERT_TRUE(QDir(result).removeRecursively());

    // A scatter window gets no scene: the result is the ID file.
    EXPECT_EQ(exportData(162, 1, true),
              host.user + QStringLiteral("/depthcube/cruise_win1/ExportID.txt"));
    EXPECT_FALSE(QFileInfo::exists(host.user + QStringLiteral("/depthcube/cruise_win1/win1.dcv")));
}

} // namespace

} // namespace windowdata_test
