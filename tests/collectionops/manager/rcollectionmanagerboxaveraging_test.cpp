// The box averaging run over a box definition file: result files per
// variable checked against numpy from the raw profiles, the sample listings
// and their folder, the file names of labels with a slash, and the failures.

#include "analysisdoubles.h"
#include "managerdoubles.h"

#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rkeyvariables.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace managertest;
using namespace analysistest;

namespace {

// Runs the manager's box averaging on a collection of five invented profiles and checks the files
// and messages it leaves. The profiles go two ways: makeProfiles() stores them as a collection,
// and numpyLines() hands them to a Python script that computes the averages independently. run()
// supplies the box file as the host's answer, sets the picked variables and starts the averaging,
// so a test has to prepare files and folders before calling it. The boxes are written down in the
// box file, in BoxLines and in the script, and these have to be changed together.
const QList<QPair<QString, QString>> Variables = {{QStringLiteral("Temperature"), QStringLiteral("degC")},
                                                   {QStringLiteral("Oxygen [ml/l]"), QString()}};

// Two boxes with samples (one across 0 degrees), an
// empty one, and lines that are no boxes.
const std::vector<Profile> Stations = {
    {355.0, 10.0, {0, 10, 20, 30, 40}, {{10.0, 10.2, 10.1, 9.9, 10.05}, {5.0, 5.1, 5.2, 5.3, 5.4}}},
    {5.0, 12.0, {5, 15, 25}, {{10.3, 60.0, 10.4}, {4.0, -1e10, 4.2}}},
    {2.0, 8.0, {10, 20}, {{-30.0, 10.0}, {6.0, 6.5}}},
    {40.0, -20.0, {100, 200, 300}, {{4.0, 4.5, 5.0}, {7.0, 7.5, 7.7}}},
    {41.0, -21.0, {150, 250}, {{4.2, 4.1}, {7.1, 7.2}}},
};
// A box line gives the centre as longitude, latitude and depth, then the three full widths. The
// first box thus spans longitudes -10 to 10, latitudes 5 to 15 and depths 0 to 40, and the station
// at 355 degrees lies in it as -5. The second spans depths 50 to 350, and no station is near the
// third.
const char BoxFile[] = "# box definitions\n"
                       "0 10 20 20 10 40\n"
                       "not a box\n"
                       "40.5 -20.5 200 4 4 300\n"
                       "120 60 0 1 1 1\n";
// Line numbers of the boxes in the file.
const int BoxLines[] = {2, 4, 5};

// numpy's line for each box of the file and the variable (1-based data
// index): the ten columns the run writes.
std::vector<double> numpyLines(int variable)
{
    QString script = QStringLiteral("import numpy as np\nrows=[]\n");
    // The profile values do not include the depth, so data index 1 is their element 0. Seventeen
    // significant digits let Python read back exactly the same double.
    for (const Profile &p : Stations)
        script += QStringLiteral("rows.append((%1,%2,%3,%4))\n")
                      .arg(p.lon, 0, 'g', 17)
                      .arg(p.lat, 0, 'g', 17)
                      .arg(testsupport::pythonList(p.depth), testsupport::pythonList(p.values[size_t(variable - 1)]));
    // Longitudes are first moved into the 360 degrees starting at the western edge x0: with x0 =
    // -10, 355 becomes -10 + 365 % 360 = -5. Positions are scaled to 0..1 across the box, and the
    // weight falls from 1 at the centre to exp(-1) at a face; for -5 the scaled position is 0.25
    // and the longitude factor exp(-0.25), about 0.78. Outliers are dropped and the means taken
    // again until no more drop out. The 1e10 deviation stands in where one sample or equal values
    // give none to divide by.
    script += QStringLiteral(
        "boxes=[(0,10,20,20,10,40),(40.5,-20.5,200,4,4,300),(120,60,0,1,1,1)]\n"
        "for cx,cy,cz,wx,wy,wz in boxes:\n"
        "    x0,y0,z0=cx-wx/2,cy-wy/2,cz-wz/2\n"
        "    L=[];Y=[];Z=[];V=[];W=[]\n"
        "    for lon,lat,d,v in rows:\n"
        "        lon=x0+((lon%360.0-x0)%360.0)\n"
        "        xn=(lon-x0)/wx; yn=(lat-y0)/wy\n"
        "        if not (0<=xn<=1 and 0<=yn<=1): continue\n"
        "        wh=np.exp(-((2*(xn-0.5))**2+(2*(yn-0.5))**2))\n"
        "        for dd,vv in zip(d,v):\n"
        "            zn=(dd-z0)/wz\n"
        "            if not (0<=zn<=1) or vv==-1e10: continue\n"
        "            L.append(lon);Y.append(lat);Z.append(dd);V.append(vv)\n"
        "            W.append(np.exp(-(2*(zn-0.5))**2)*wh)\n"
        "    L,Y,Z,V,W=map(np.array,(L,Y,Z,V,W))\n"
        "    if len(V)==0:\n"
        "        print(cx,cy,cz,-1e10,-1e10,-1,-1e10,1e10,0,0); continue\n"
        "    use=np.ones(len(V),bool)\n"
        "    while True:\n"
        "        m=[np.average(a[use],weights=W[use]) for a in (L,Y,Z,V)]\n"
        "        sd=np.std(V[use],ddof=1) if use.sum()>1 else 1e10\n"
        "        if use.sum()>1 and sd<=0: sd=1e10\n"
        "        out=use & ((V-m[3])/sd>3.0)\n"
        "        if use.sum()<=1 or not out.any(): break\n"
        "        use=use & ~out\n"
        "    print(cx,cy,cz,*m,sd,int(use.sum()),len(V)-int(use.sum()))\n");
    bool ok = false;
    const std::vector<double> numbers = testsupport::runPythonNumbers(script, &ok);
    // An ASSERT works only in a void function, so a failed script is just recorded here; the
    // caller checks the count of numbers before it indexes them.
    EXPECT_TRUE(ok);
    return numbers;
}

class BoxAveragingRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Boxes.hux"));
        ASSERT_TRUE(makeProfiles(path, Variables, Stations));
        host.quiet = false;
        manager.reset(new RCollectionManager(&host));
        ASSERT_TRUE(manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
        collection = manager->currentCollection();
        // Ties the depth role to variable 0; the measured variables are then 1 and 2, the numbers
        // the tests pick.
        collection->keyVariables()->setRoleAssociation(RCollection::DepthRole, 0);
        map.listed = ListedStations(int(Stations.size()));
        analysis.map = &map;
        analysis.session = dir.path();
        manager->setAnalysisHost(&analysis);
        boxPath = dir.filePath(QStringLiteral("boxes.txt"));
        ASSERT_TRUE(writeText(boxPath, BoxFile));
        sampleFolder = QDir(collection->miscDir()).filePath(QStringLiteral("boxaveraging"));
    }

    void run(const QList<int> &picked)
    {
        host.fileAnswers = {boxPath};
        analysis.picked = picked;
        manager->boxAverages();
    }

    QTemporaryDir dir;
    FakeHost host;
    Map map;
    Host analysis;
    // Declared after the host, the map and the analysis double, so it is destroyed before the
    // objects it was given pointers to.
    std::unique_ptr<RCollectionManager> manager;
    RCollection *collection = nullptr;
    QString boxPath;
    QString sampleFolder;
};

TEST_F(BoxAveragingRun, ResultFilesEqualNumpyPerVariable)
{
    if (!numpyMissing().isEmpty() || !testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "Debian's python3 with numpy is needed for the reference";
    run({1, 2});
    EXPECT_EQ(analysis.pickerTitle, QStringLiteral("Select Variables for Box-Averaging"));
    EXPECT_EQ(analysis.pickerIds, QList<int>({0, 1, 2}));
    // The label's slash would otherwise open a folder "boxes_Oxygen [ml".
    const QString results[] = {dir.filePath(QStringLiteral("boxes_Temperature_est.txt")),
                               dir.filePath(QStringLiteral("boxes_Oxygen [ml_l]_est.txt"))};
    for (int v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        const std::vector<double> ref = numpyLines(v);
        // Three boxes of ten columns each; with fewer numbers the indexing below would run past
        // the end.
        ASSERT_EQ(ref.size(), 30u);
        const QStringList lines = readLines(results[v - 1]);
        ASSERT_EQ(lines.size(), 3);
        for (int b = 0; b < 3; ++b) {
            const QStringList cols = lines[b].split(QLatin1Char('\t'));
            ASSERT_EQ(cols.size(), 10) << qPrintable(lines[b]);
            for (int k = 0; k < 10; ++k) {
                // The reference is one flat list, box after box: column 3 of the second box is
                // element 10 * 1 + 3 = 13. Rounding to six digits shifts a value by at most 5
                // parts in a million, half the tolerance allowed.
                const double want = ref[size_t(10 * b + k)];
                // "%g" keeps six digits.
                EXPECT_NEAR(cols[k].toDouble(), want, 1e-5 * std::max(1.0, std::fabs(want)))
                    << "box " << b << " column " << k << ": " << qPrintable(lines[b]);
            }
        }
        // The empty box: the means missing but the mean depth, which is -1.
        EXPECT_EQ(lines[2], QStringLiteral("120\t60\t0\t-1e+10\t-1e+10\t-1\t-1e+10\t1e+10\t0\t0"));
    }
}

TEST_F(BoxAveragingRun, SampleListingsReplaceOnlyEarlierListings)
{
    // Of the three things put here before the run, only the file named like a listing may
    // disappear.
    ASSERT_TRUE(QDir().mkpath(sampleFolder + QStringLiteral("/kept")));
    ASSERT_TRUE(writeText(sampleFolder + QStringLiteral("/#99_Old.dat"), "old\n"));
    ASSERT_TRUE(writeText(sampleFolder + QStringLiteral("/notes.txt"), "mine\n"));
    run({2});
    const QDir folder(sampleFolder);
    EXPECT_FALSE(folder.exists(QStringLiteral("#99_Old.dat")));
    EXPECT_TRUE(folder.exists(QStringLiteral("notes.txt")));
    EXPECT_TRUE(folder.exists(QStringLiteral("kept")));
    // Line numbers count the comment and the line that is no box.
    for (int line : BoxLines)
        EXPECT_TRUE(folder.exists(QStringLiteral("#%1_Oxygen [ml_l].dat").arg(line))) << line;
    // Oxygen has a missing value at the second depth of station 2, which shows that such a sample
    // gets no line.
    const QStringList listing = readLines(folder.filePath(QStringLiteral("#2_Oxygen [ml_l].dat")));
    ASSERT_FALSE(listing.isEmpty());
    EXPECT_EQ(listing[0], QStringLiteral("Sample ID\tLongitude\tLatitude\tDepth\tTime [yrs]\tDay-of-Year\tValue\tWeight\tused?"));
    // Station 1: 5 samples in 0..40 m; station 2: 2 with a value; station 3: 2.
    EXPECT_EQ(listing.size(), 1 + 5 + 2 + 2);
    EXPECT_EQ(readLines(folder.filePath(QStringLiteral("#5_Oxygen [ml_l].dat"))).size(), 1);

    ASSERT_EQ(host.count(QStringLiteral("message")), 1);
    const Event &e = host.events.back();
    EXPECT_EQ(e.title, QStringLiteral("Box averaging"));
    EXPECT_EQ(e.text, QStringLiteral("Box averages written to directory\n  %1\n\nFiles with individual sample "
                                     "data can be found in:\n  %2/|")
                          .arg(QDir::toNativeSeparators(dir.path()), QDir::toNativeSeparators(sampleFolder)));
}

TEST_F(BoxAveragingRun, LargeRunsListNoSamplesAndLeaveTheFolder)
{
    QByteArray boxes;
    // This many boxes make the run leave out the listings. Each line is a box that does hold
    // samples, so emptiness cannot be the reason for a missing listing.
    for (int i = 0; i < 5001; ++i)
        boxes += "40.5 -20.5 200 4 4 300\n";
    ASSERT_TRUE(writeText(boxPath, boxes));
    ASSERT_TRUE(QDir().mkpath(sampleFolder));
    ASSERT_TRUE(writeText(sampleFolder + QStringLiteral("/#1_Temperature.dat"), "old\n"));
    run({1});
    // The old file has the very name that the first box would use, so its unchanged text shows
    // that listings were neither written nor cleared away.
    EXPECT_EQ(readLines(sampleFolder + QStringLiteral("/#1_Temperature.dat")), QStringList({QStringLiteral("old")}));
    EXPECT_EQ(QDir(sampleFolder).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(readLines(dir.filePath(QStringLiteral("boxes_Temperature_est.txt"))).size(), 5001);
    ASSERT_FALSE(host.events.empty());
    EXPECT_FALSE(host.events.back().text.contains(QLatin1String("individual sample")));
}

TEST_F(BoxAveragingRun, AnUncreatableResultFileIsReportedAndTheOthersWritten)
{
    // A folder where the temperature results should go.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("boxes_Temperature_est.txt"))));
    run({1, 2});
    // One failed variable does not end the run: the failure is reported first and the closing
    // message follows, which is why the failure is looked up as the last event but one.
    ASSERT_EQ(host.count(QStringLiteral("message")), 2);
    EXPECT_EQ(host.events[host.events.size() - 2].text,
              QStringLiteral("Could not write the box averages to:|")
                  + QDir::toNativeSeparators(dir.filePath(QStringLiteral("boxes_Temperature_est.txt"))));
    EXPECT_EQ(readLines(dir.filePath(QStringLiteral("boxes_Oxygen [ml_l]_est.txt"))).size(), 3);
}

TEST_F(BoxAveragingRun, LoneCarriageReturnsAreReadFromARemovedCopy)
{
    QByteArray boxes(BoxFile);
    boxes.replace('\n', '\r');
    ASSERT_TRUE(writeText(boxPath, boxes));
    // The session folder from SetUp is the test directory itself, which holds other files. Only a
    // separate one can be expected to be empty once the converted copy is gone.
    analysis.session = dir.filePath(QStringLiteral("session"));
    ASSERT_TRUE(QDir().mkpath(analysis.session));
    run({1});
    EXPECT_EQ(readLines(dir.filePath(QStringLiteral("boxes_Temperature_est.txt"))).size(), 3);
    EXPECT_TRUE(QDir(analysis.session).isEmpty());
    // The box keeps its line number 5, so the copy has the same line count as the chosen file.
    EXPECT_TRUE(QFileInfo::exists(sampleFolder + QStringLiteral("/#5_Temperature.dat")));
}

TEST_F(BoxAveragingRun, EndsSilentlyWithoutDepthFileOrVariables)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
    } cases[] = {
        {"picker rejected", [&] { analysis.acceptPicker = false; }},
        {"nothing picked", [&] { analysis.picked.clear(); }},
        {"empty box file", [&] { ASSERT_TRUE(writeText(boxPath, "")); }},
        {"no depth variable",
         [&] { collection->keyVariables()->setRoleAssociation(RCollection::DepthRole, RKeyVariables::NoSuchVariable); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.events.clear();
        host.fileAnswers = {boxPath};
        analysis.picked = {1};
        analysis.acceptPicker = true;
        // Has to follow the resets above, which would otherwise undo the two picker cases.
        c.prepare();
        // Called directly, because run() would set the picked variables and the file answer after
        // prepare() has changed them.
        manager->boxAverages();
        EXPECT_EQ(host.count(QStringLiteral("message")), 0);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("boxes_Temperature_est.txt"))));
    }
}

} // namespace
