// A view written as EPS: the windows in their drawing order with the map
// over the data windows, one window with its overlay partner, Ghostscript's
// check of the file and of its bounding box against every mark, progress or
// the printing status while it is written, and failures that reach the
// caller.

#include "viewfixture.h"

#include "../drawing/postscriptcheck.h"

#include "appstatus.h"
#include "rpostscriptwriter.h"
#include "rprogress.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdlib>

namespace viewpostscript_test {

namespace {

using viewstest::ViewFixture;

class ViewPostScriptTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
    }

    QByteArray written(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The positions of the group openings in the file, in order.
    static QList<int> groups(const QByteArray &ps, const QByteArray &name)
    {
        QList<int> at;
        for (int i = ps.indexOf(name); i >= 0; i = ps.indexOf(name, i + 1))
            at << i;
        return at;
    }
};

TEST_F(ViewPostScriptTest, TheWholeCanvasPutsTheMapOverTheDataWindows)
{
    const QString path = dir.filePath(QStringLiteral("view.eps"));
    EXPECT_EQ(view->writePostScript(path, -1, false, false, false, true), 0);
    const QByteArray ps = written(path);
    ASSERT_TRUE(ps.startsWith("%!PS-Adobe")) << ps.left(40).toStdString();
    const QList<int> data = groups(ps, "%<DataWindow>");
    const QList<int> map = groups(ps, "%<MapWindow>");
    ASSERT_GE(data.size(), 2);
    ASSERT_FALSE(map.isEmpty());
    EXPECT_GT(map.first(), data.last()) << "the map is written after the data windows";
    EXPECT_TRUE(ps.contains(collection->path().toUtf8())) << "the stamp names the collection";
    EXPECT_EQ(AppStatus::instance().status(), 2);

    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        QFile::copy(path, QStringLiteral("view_canvas.eps"));
    QString output;
    EXPECT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=bbox"), path}, &output))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("%%BoundingBox"))) << output.toStdString();
}

TEST_F(ViewPostScriptTest, OneWindowWithItsOverlayPartnerAndNoMap)
{
    const QString path = dir.filePath(QStringLiteral("pair.eps"));
    RProgress progress;
    std::vector<int> tasks;
    progress.setCallback([&](double, int task, int, bool) {
        tasks.push_back(task);
        // The status stays as it was while a tracker reports.
        EXPECT_EQ(AppStatus::instance().status(), 2);
        return false;
    });
    // A view with a progress tracker reports task 33.
    struct ProgressHost : viewstest::RecordingHost
    {
        RProgress *tracker = nullptr;
        RProgress *progress() const override { return tracker; }
    } progressHost;
    progressHost.tracker = &progress;
    RView tracked(&progressHost, collection.get());
    tracked.onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
    tracked.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    tracked.addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 12.0, 9.0, 1.5,
                          viewstest::TemperatureId, false, viewstest::DepthId, false,
                          viewstest::SalinityId, false);
    tracked.addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 12.0, 9.0, 1.5,
                          viewstest::TemperatureId, false, viewstest::SalinityId, false,
                          viewstest::DepthId, false)
        ->setWindowType(1);
    tracked.updateView(-1, true);
    ASSERT_EQ(tracked.windowsToDraw(2), (QList<int>{1, 2}));
    tasks.clear();
    EXPECT_EQ(tracked.writePostScript(path, 2, true, true, false, false), 0);
    EXPECT_NE(std::find(tasks.begin(), tasks.end(), 33), tasks.end());
    const QByteArray ps = written(path);
    EXPECT_EQ(groups(ps, "%<DataWindow>").size(), 2);
    EXPECT_TRUE(groups(ps, "%<MapWindow>").isEmpty());
    EXPECT_FALSE(ps.contains(collection->path().toUtf8())) << "no stamp was asked";
}

// The page rectangle of a "%%BoundingBox: l b r t" line in the text, as
// pscheck::pageBox makes them; empty when there is none.
QRect boundingBoxIn(const QString &text)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("%%BoundingBox: (-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)"))
            .match(text);
    if (!m.hasMatch())
        return QRect();
    return pscheck::pageBox(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                            m.captured(4).toInt());
}

TEST_F(ViewPostScriptTest, TheDeclaredBoxHoldsEveryMarkGhostscriptFinds)
{
    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    // Window 3 lies over window 2 as its overlay partner.
    RView pair(&host, collection.get());
    pair.onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
    pair.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    pair.addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5,
                       viewstest::TemperatureId, false, viewstest::DepthId, false,
                       viewstest::SalinityId, false);
    pair.addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 12.0, 9.0, 1.5,
                       viewstest::TemperatureId, false, viewstest::DepthId, false,
                       viewstest::SalinityId, false);
    pair.addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 12.0, 9.0, 1.5,
                       viewstest::TemperatureId, false, viewstest::SalinityId, false,
                       viewstest::DepthId, false)
        ->setWindowType(1);
    pair.updateView(-1, true);
    ASSERT_EQ(pair.windowsToDraw(3), (QList<int>{2, 3}));

    struct Case
    {
        RView *view;
        int id;
        bool portrait;
        bool fit;
        const char *what;
    };
    // The image export's defaults (landscape canvas unfitted, single windows
    // fitted) and the other orientation for each.
    const Case cases[] = {
        {view.get(), -1, false, false, "canvas"},
        {view.get(), -1, true, false, "canvas, portrait"},
        {view.get(), 0, false, true, "map, fitted"},
        {view.get(), 0, true, false, "map, portrait"},
        {view.get(), 1, true, true, "window with the depth axis, fitted"},
        {&pair, 3, false, true, "window with its overlay partner, fitted"},
        {&pair, 2, true, true, "window with its overlay partner, portrait"},
    };
    for (const Case &c : cases) {
        for (bool stamp : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (stamp ? ", stamp" : ", no stamp"));
            const QString path = dir.filePath(QStringLiteral("box.eps"));
            ASSERT_EQ(c.view->writePostScript(path, c.id, c.portrait, c.fit, c.id < 1, stamp), 0);
            const QRect declared = boundingBoxIn(QString::fromLatin1(written(path).left(2000)));
            ASSERT_FALSE(declared.isNull());
            QString output;
            ASSERT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=bbox"), path}, &output))
                << output.toStdString();
            output += QStringLiteral("declared %1 %2 %3 %4")
                          .arg(declared.left())
                          .arg(declared.bottom())
                          .arg(declared.right())
                          .arg(declared.top());
            const QRect marks = boundingBoxIn(output);
            ASSERT_FALSE(marks.isNull()) << output.toStdString();
            // Ghostscript cuts marks at the page's lower left corner: a
            // drawing that runs off the page shows as marks at 0.
            EXPECT_GE(marks.left(), declared.left()) << output.toStdString();
            EXPECT_GE(marks.bottom(), declared.bottom()) << output.toStdString();
            EXPECT_LE(marks.right(), declared.right()) << output.toStdString();
            EXPECT_LE(marks.top(), declared.top()) << output.toStdString();
            EXPECT_GT(marks.left(), 0) << "nothing is cut at the page's left edge";
            EXPECT_GT(marks.bottom(), 0) << "nothing is cut at the page's foot";
            // The box is the drawing's, not the page's.
            EXPECT_LT(std::abs(declared.width() * declared.height()),
                      2 * std::abs(marks.width() * marks.height()))
                << output.toStdString();
        }
    }
}

TEST_F(ViewPostScriptTest, FailuresReachTheCaller)
{
    // A folder that does not exist.
    EXPECT_NE(view->writePostScript(dir.filePath(QStringLiteral("none/view.eps")), -1, false,
                                    false, false, true),
              0);
    // A missing prolog writes nothing.
    RPostScriptWriter::setPrologPath(dir.filePath(QStringLiteral("missing.ps")));
    const QString path = dir.filePath(QStringLiteral("noprolog.eps"));
    EXPECT_NE(view->writePostScript(path, 0, false, false, false, false), 0);
    EXPECT_TRUE(!QFileInfo::exists(path) || QFileInfo(path).size() == 0);
    EXPECT_EQ(AppStatus::instance().status(), 2) << "the status comes back";
}

} // namespace

} // namespace viewpostscript_test
