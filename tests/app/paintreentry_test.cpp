// A paint of the view asked for while the view is painting — by an event
// that the progress display of a long station listing lets through, as a
// batch import's closing view did — waits for the running paint instead
// of drawing into the same buffers at once. Drawn at once it began a second
// painter on the pixmap being painted on and listed the stations again
// under the running listing, which crashed the program now and then.

#include "viewwindow.h"

#include "rprogress.h"

#include <QtGlobal>

namespace paintreentry_test {

using binarytest::V;

constexpr int ManyStations = 2500;
// The progress task of a map listing its stations.
constexpr int StationListingTask = 14;

bool makePaintReentryStations(const QString &path)
{
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
    if (!c)
        return false;
    for (int i = 0; i < ManyStations; ++i) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 2, i);
        binarytest::setMeta(s, V::METALONGITUDE, -170.0 + (i % 340));
        binarytest::setMeta(s, V::METALATITUDE, -60.0 + (i / 340) * 10.0);
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

QStringList paintReentryWarnings;

void collectPaintReentryWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        paintReentryWarnings << text;
}

class PaintReentryTest : public viewwindow::ViewWindowTest
{
protected:
    void SetUp() override
    {
        ViewWindowTest::SetUp();
        collectionPath = root.filePath(QStringLiteral("data/Many.hux"));
        ASSERT_TRUE(makePaintReentryStations(collectionPath));
    }
};

TEST_F(PaintReentryTest, APaintAskedForDuringAListingRunsAfterIt)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_NE(view->mapWindow(), nullptr);
    ASSERT_EQ(listed(w).count(), ManyStations);

    RProgress *progress = w->progress();
    ASSERT_NE(progress, nullptr);
    const RProgress::Callback display = progress->callback();
    int asked = 0;
    int listingsStarted = 0;
    int listedInside = -1;
    progress->setCallback([&](double percent, int task, int depth, bool check) {
        if (task == StationListingTask && asked == 0) {
            // In the middle of the listing: another paint is asked for.
            ++asked;
            listedInside = listed(w).count();
            view->mapWindow()->markForRedraw(0);
            view->updateView(0, true);
        }
        if (task == StationListingTask)
            ++listingsStarted;
        return display ? display(percent, task, depth, check) : false;
    });
    paintReentryWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectPaintReentryWarnings);
    view->mapWindow()->resetSavedArea();
    view->mapWindow()->markForRedraw(0);
    view->updateView(0, true);
    qInstallMessageHandler(previous);
    progress->setCallback(display);

    ASSERT_EQ(asked, 1);
    // The asked paint did not list the stations under the running listing:
    // the running one went on from where it was.
    EXPECT_LT(listedInside, ManyStations);
    EXPECT_GT(listingsStarted, 1);
    EXPECT_EQ(listed(w).count(), ManyStations);
    EXPECT_TRUE(paintReentryWarnings.filter(QStringLiteral("paint")).isEmpty())
        << paintReentryWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(view->isWindowReady(0));
}

} // namespace paintreentry_test
