// The section loader: a section file replacing the map's section, damaged
// and missing files bringing the previous section back (with a log line
// that names the file and the line), a run without a run folder, and the
// interactive entry on the canvas: one point and Enter, a cancelled or an
// accepted properties dialog, and the map enlarged on a maximised main
// window. No case may leave the backup "HUX_tmp_section.sec" behind.

#include "rsectionloader.h"

#include "canvasevents.h"
#include "viewfixture.h"

#include "rcanvas.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rsection.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace sectionloader_test {

namespace {

using namespace canvastest;

// Answers the loader's questions from plain fields that the fixture and the tests fill in, and
// records what comes back: the log lines and the number of properties dialogs. It owns none of the
// widgets or the view it points to.
class LoaderHost : public viewstest::RecordingHost
{
public:
    QString runDir;
    QStringList log;
    RCanvas *canvasWidget = nullptr;
    RView *view = nullptr;
    QWidget *top = nullptr;
    QLabel *labels[2] = {nullptr, nullptr};
    int propertyDialogs = 0;

    QString sessionDir() const override { return runDir; }
    void addSessionLogLine(int kind, const QString &text) override
    {
        // Kind 0 with the text "abc" is stored as "0 abc", which is why the file cases look for
        // the prefix "0 ". The text goes in last, so a percent sign in a path is not taken for a
        // placeholder.
        log << QStringLiteral("%1 %2").arg(kind).arg(text);
    }
    RCanvas *canvas() const override { return canvasWidget; }
    RView *currentView() const override { return view; }
    QWidget *dialogParent() const override { return top; }
    QLabel *statusBarLabel(int index) const override
    {
        return index >= 0 && index < 2 ? labels[index] : nullptr;
    }
    bool editSectionProperties(RSection *section, bool *flag) override
    {
        // Counted so that the interactive test can tell a dialog that was cancelled from one that
        // never opened.
        ++propertyDialogs;
        // The loader hands over a section with its new track.
        EXPECT_TRUE(section->isDefined());
        // OK without a change ends the dialog Rejected: the loader must go
        // by the flag, which any OK sets.
        if (accept)
            *flag = true;
        return false;
    }
};

// What a section is, as far as a file and the user see it.
struct Shape
{
    QString name, path;
    int coordinate;
    double width;
    QVector<double> lon, lat;
    bool defined;
    bool operator==(const Shape &o) const
    {
        // The numbers are compared exactly, without a tolerance: a section brought back from its
        // backup must have the very same track and width, not just close ones.
        return name == o.name && path == o.path && coordinate == o.coordinate
               && width == o.width && lon == o.lon && lat == o.lat && defined == o.defined;
    }
};
Shape shapeOf(const RSection &s)
{
    // The values follow the order of Shape's members. Name and path, and likewise the two
    // coordinate lists, have the same type, so swapping them in one place only would still
    // compile.
    return {s.name(), s.storedFilePath(), s.coordinate(), s.width(), s.trackLon(), s.trackLat(),
            s.isDefined()};
}

// Sets up a shown canvas, a view with a map window, and a defined section that has been saved to a
// file, so that each test starts with something the loader can replace and bring back.
class SectionLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("run")));
        // The run folder is a folder of its own below the temporary one. The collection and the
        // section files lie one level up, so any file found in the run folder counts as left
        // behind.
        host.runDir = dir.filePath(QStringLiteral("run")) + QLatin1Char('/');
        host.labels[0] = &instructions;
        host.labels[1] = &readout;
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Views.hux")), 8);
        ASSERT_TRUE(collection);
        area.setGeometry(0, 0, 1200, 900);
        canvas = new RCanvas(&host, &area, 1200, 900, Qt::white);
        host.canvasWidget = canvas;
        area.show();
        // The canvas is resized and the events are processed only once the area is exposed; the
        // back buffer is checked here because its size is used below for the windows.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        canvas->resize(1200, 900);
        QApplication::processEvents();
        ASSERT_NE(canvas->backBuffer(), nullptr);
        view = std::make_unique<RView>(&host, collection.get());
        // The host can name the view only after the view is built; while the constructor runs,
        // currentView() still returns null.
        host.view = view.get();
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->resizeWindows(canvas->backBuffer()->width(), canvas->backBuffer()->height());
        view->updateView(-1, true);
        // From here on, the history, the modified mark and the recorded undo labels are empty, so
        // a label seen later comes from the section entry and not from building the map.
        view->resetHistory(false);
        view->setModified(false);
        host.undoLabels.clear();

        // The section the loader replaces, saved as a file of the user's.
        previousPath = dir.filePath(QStringLiteral("Previous.sec"));
        // Three points: the interactive cases expect this count again whenever the previous
        // section comes back.
        const double lon[] = {-60.0, -20.0, 10.0};
        const double lat[] = {-30.0, 0.0, 20.0};
        section().setTrack(lon, lat, 3);
        section().setProperties(QString(), QStringLiteral("Previous"), RSection::Latitude,
                                RSection::StationDepths, 8, 0.04);
        ASSERT_TRUE(section().saveAs(previousPath, dir.path(), {}, false));
        // Taken after the save, because the stored path is part of the shape and is later compared
        // with a section loaded from this very file.
        before = shapeOf(section());
    }
    void TearDown() override
    {
        // Pending deletions run while the view and the canvas still exist. The status belongs to
        // the whole process, so it is set back for the next test. This also runs when SetUp
        // stopped early; resetting an empty view pointer does nothing.
        runDeferredDeletes();
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    RSection &section() { return view->mapWindow()->section(); }
    // Opening for writing empties an existing file, so a short case keeps nothing of a longer one
    // written before under the same name. The file is closed on return, before the loader reads
    // it.
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Nothing of the loader's is left: no backup, no loader.
    void expectNothingLeft()
    {
        // Hidden files are listed too, so a backup with a leading dot would also be noticed.
        EXPECT_EQ(QDir(host.runDir).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(RSectionLoader::current(), nullptr);
    }
    QPoint mapPoint(double fx, double fy) const
    {
        // Fractions of the plot area, counted from its top left corner: with left 100 and width
        // 500, fx 0.2 gives x = 200. The rectangle is read at each call, so the points follow a
        // map that has been enlarged.
        const QRect r = view->mapWindow()->plotRect;
        return {r.left() + int(fx * r.width()), r.top() + int(fy * r.height())};
    }

    // Members are destroyed in reverse order: the view goes before the collection, the area with
    // its canvas and the host it uses, and the temporary folder goes last.
    QTemporaryDir dir;
    LoaderHost host;
    QLabel instructions, readout;
    QScrollArea area;
    RCanvas *canvas = nullptr; // owned by the area
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    QString previousPath;
    Shape before;
};

TEST_F(SectionLoaderTest, FilesReplaceTheSectionOrBringThePreviousOneBack)
{
    struct Case
    {
        const char *name;
        QByteArray bytes; // empty: no file at all
        bool previous;    // a section is defined before
        int result;
        const char *logged; // part of the log line; none when empty
    };
    const Case cases[] = {
        {"valid file over a section", ">Track\n0 0.04 2\n-40 -10 \n-10 15 \nStation Depths\n", true,
         RSectionLoader::Loaded, ""},
        {"valid file without a section", ">Track\n0 0.04 2\n-40 -10 \n-10 15 \n", false,
         RSectionLoader::Loaded, ""},
        {"bad point line", ">Track\n0 0.04 2\n-40 -10 \n-10 north\n", true,
         RSectionLoader::Restored, "line 4"},
        {"bad coordinate kind", ">Track\n7 0.04 2\n-40 -10 \n-10 15 \n", true,
         RSectionLoader::Restored, "line 2"},
        {"truncated", ">Track\n0 0.04 5\n-40 -10 \n-10 15 \n", true, RSectionLoader::Restored,
         "line 4"},
        {"damaged, nothing before", ">Track\n0 0.04 2\n-40 -10 \nx y\n", false,
         RSectionLoader::NothingLoaded, "line 4"},
        {"missing file", "", true, RSectionLoader::Restored, "cannot be opened"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.previous) {
            // Each case sets its own start, since a valid file in the case before has replaced the
            // section and its path.
            ASSERT_TRUE(section().load(previousPath));
        } else {
            section().reset();
        }
        const Shape start = shapeOf(section());
        const QString path = c.bytes.isEmpty() ? dir.filePath(QStringLiteral("missing.sec"))
                                               : write("track.sec", c.bytes);
        // Emptied for each case, so that the count of one below means one line for this file.
        host.log.clear();
        EXPECT_EQ(RSectionLoader::defineSection(&host, &section(), path, false), c.result);
        expectNothingLeft();
        if (c.result == RSectionLoader::Loaded) {
            EXPECT_EQ(section().name(), QStringLiteral("Track"));
            EXPECT_EQ(section().storedFilePath(), path);
            EXPECT_EQ(section().nPoints(), 2);
            EXPECT_TRUE(host.log.isEmpty());
        } else {
            // The previous section as it was, with its own file; nothing
            // for a section that was not defined.
            EXPECT_TRUE(shapeOf(section()) == start);
            EXPECT_EQ(section().isDefined(), c.previous);
            ASSERT_EQ(host.log.size(), 1);
            EXPECT_TRUE(host.log[0].startsWith(QLatin1String("0 "))) << host.log[0].toStdString();
            EXPECT_TRUE(host.log[0].contains(path)) << host.log[0].toStdString();
            EXPECT_TRUE(host.log[0].contains(QLatin1String(c.logged)))
                << host.log[0].toStdString();
        }
    }
}

TEST_F(SectionLoaderTest, WithoutARunFolderNothingCanBeRestored)
{
    host.runDir.clear();
    const QString damaged = write("bad.sec", ">x\n0 0.04 1\nnothing\n");
    // With an empty run folder, a backup path made from folder and name would be relative and end
    // up in the working directory. That is why its listing is compared before and after, besides
    // the check for the backup's name.
    const QStringList beforeFiles = QDir::current().entryList(QDir::Files);
    EXPECT_EQ(RSectionLoader::defineSection(&host, &section(), damaged, false),
              RSectionLoader::NothingLoaded);
    EXPECT_FALSE(section().isDefined());
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QLatin1String(RSectionLoader::BackupName))));
    EXPECT_EQ(QDir::current().entryList(QDir::Files), beforeFiles);
    EXPECT_EQ(RSectionLoader::current(), nullptr);
    // The section is still undefined from the call above, yet a null host is expected to give
    // Restored. Here the result alone does not say that a section is defined.
    EXPECT_EQ(RSectionLoader::defineSection(nullptr, &section(), damaged, false),
              RSectionLoader::Restored);
}

TEST_F(SectionLoaderTest, InteractiveEntryEndsAsTheUserDecides)
{
    struct Case
    {
        const char *name;
        int clicks;
        bool accept;
        bool maximised;
        int points;  // of the section afterwards
        bool changed;
    };
    // Entry needs at least two points to reach the dialog. Three clicks that are cancelled leave
    // three points just as three accepted ones do, so the point count cannot tell them apart; the
    // changed flag selects the check of shape and undo label that does.
    const Case cases[] = {
        {"one point and Enter", 1, true, false, 3, false},
        {"properties cancelled", 3, false, false, 3, false},
        {"accepted", 3, true, false, 3, true},
        {"accepted, four points", 4, true, false, 4, true},
        {"maximised, accepted", 2, true, true, 2, true},
        {"maximised, one point", 1, true, true, 3, false},
    };
    // A window apart from the area that holds the canvas: its state alone makes a case maximised.
    QWidget top;
    host.top = &top;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(section().load(previousPath));
        host.accept = c.accept;
        host.undoLabels.clear();
        host.propertyDialogs = 0;
        view->resetHistory(false);
        if (c.maximised)
            top.showMaximized();
        else
            top.showNormal();
        RMapWindow *map = view->mapWindow();
        double w0, x0, h0, y0;
        // Remembered before the loader starts, because every way out of the entry must give the
        // map this placement back.
        map->getNominalPlacement(&w0, &x0, &h0, &y0);

        // An empty path with the last argument true starts the entry and returns at once. The
        // loader then stays reachable through current() while the canvas events below drive it;
        // meanwhile the old section exists only as the backup file.
        EXPECT_EQ(RSectionLoader::defineSection(&host, &section(), QString(), true),
                  RSectionLoader::EnteringPoints);
        ASSERT_NE(RSectionLoader::current(), nullptr);
        EXPECT_TRUE(QFile::exists(RSectionLoader::current()->backupFilePath()));
        EXPECT_FALSE(section().isDefined());
        EXPECT_EQ(AppStatus::instance().status(), AppStatus::GettingPoints);
        EXPECT_TRUE(instructions.text().contains(QLatin1String("Get Points")))
            << instructions.text().toStdString();
        double w, x, h, y;
        map->getNominalPlacement(&w, &x, &h, &y);
        if (c.maximised) {
            EXPECT_DOUBLE_EQ(w, 24.0);
            EXPECT_DOUBLE_EQ(x, 2.0);
            EXPECT_DOUBLE_EQ(h, 17.0);
            EXPECT_DOUBLE_EQ(y, 2.5);
        } else {
            EXPECT_DOUBLE_EQ(w, w0);
            EXPECT_DOUBLE_EQ(h, h0);
        }

        for (int k = 0; k < c.clicks; ++k) {
            // The points run diagonally and stay inside the plot: (0.2, 0.3), (0.35, 0.4), up to
            // (0.65, 0.6) for the fourth click, so no two coincide.
            const QPoint p = mapPoint(0.2 + 0.15 * k, 0.3 + 0.1 * k);
            move(canvas, p);
            click(canvas, p);
        }
        QTest::keyClick(canvas, Qt::Key_Return);
        // Enter ends the entry, but deferred deletions wait for the event loop; they are run here
        // before the check that no loader is left.
        runDeferredDeletes();

        expectNothingLeft();
        EXPECT_EQ(host.propertyDialogs, c.clicks > 1 ? 1 : 0);
        map->getNominalPlacement(&w, &x, &h, &y);
        EXPECT_DOUBLE_EQ(w, w0);
        EXPECT_DOUBLE_EQ(x, x0);
        EXPECT_DOUBLE_EQ(h, h0);
        EXPECT_DOUBLE_EQ(y, y0);
        EXPECT_TRUE(section().isDefined());
        EXPECT_EQ(section().nPoints(), c.points);
        if (c.changed) {
            // An accepted entry makes exactly one undo step, however many points were clicked; the
            // other cases make none.
            EXPECT_EQ(host.undoLabels, QStringList({"Manage Section"}));
        } else {
            EXPECT_TRUE(shapeOf(section()) == before);
            EXPECT_TRUE(host.undoLabels.isEmpty());
        }
        EXPECT_NE(AppStatus::instance().status(), AppStatus::GettingPoints);
    }
}

} // namespace

} // namespace sectionloader_test
