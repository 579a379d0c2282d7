// The Domain page of the station filter: the box in its four edits against
// the map range, the relative tolerance of an unchanged edit, Map Domain
// over a polygon, and polygons loaded from graphics-object files of
// versions 3 and 4, damaged ones among them.

#include "filterfixture.h"
#include "modaldriver.h"

#include "fileutils.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace dlgstationfilterdomain_test {

namespace {

using namespace filtertest;

// The points of a box around stations 0 (-30, 10) and 1 (-20, 20).
const char *const BoxPoints = "-35 5\n-15 5\n-15 25\n-35 25\n";

QByteArray polygonBlock(int version, const QByteArray &nPts, const QByteArray &points)
{
    QByteArray b = QByteArray("%GOB1.0") + QByteArray::number(version) + " graphics objects\n\n";
    b += ":POLYLINE\n";
    b += ":POLYGON\n";
    if (version >= 3)
        b += "coordinates=1\n";
    b += "clip=1\niOrder=1\nisFixed=1\ndoSmooth=0\nLineColor=0\nLineType=1\nLineWidth=0\n"
         "FillColor=-1\n";
    if (version >= 4)
        b += "SymbolTypeAtStart=-1\nSymbolSizeAtStart=1\nSymbolTypeAtEnd=-1\nSymbolSizeAtEnd=1\n";
    b += "nPts=" + nPts + "\nnStrokePts=" + nPts + "\n" + points;
    return b;
}

// A text object of 3000 characters ahead of the polygon.
QByteArray withLongLine(QByteArray bytes)
{
    bytes.insert(bytes.indexOf(":POLYLINE"), QByteArray(":TEXT\nText=") + QByteArray(3000, 'a') + '\n');
    return bytes;
}

class StationFilterDomain : public FilterFixture
{
protected:
    const Ui::DlgStationFilter &form() const { return host.dialog->form(); }

    QStringList edits() const
    {
        return {form().westLongitude->text(), form().eastLongitude->text(),
                form().southLatitude->text(), form().northLatitude->text()};
    }

    // Loads the file into the open dialog; the text of the warning it
    // showed, empty when none.
    QString load(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("polygon.gob"));
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        modaltest::ModalDriver driver;
        QString warning;
        driver.expect<QMessageBox>([&warning](QMessageBox *box) {
            warning = box->windowTitle() + QLatin1Char('|') + box->text();
            box->accept();
        });
        host.dialog->loadPolygonFile(path);
        EXPECT_EQ(driver.unexpected(), 0);
        return warning;
    }
};

TEST_P(StationFilterDomain, TypedBoxSelectsAndAnUntouchedBoxIsNoChange)
{
    ASSERT_NE(open(), nullptr);
    // Open criteria show the map's range.
    EXPECT_EQ(edits(), (QStringList{"-180", "180", "-90", "90"}));
    EXPECT_FALSE(form().tabWidget->tabText(2).endsWith(QLatin1String(" *")));
    EXPECT_EQ(close(true), 0);

    ASSERT_NE(open(), nullptr);
    form().westLongitude->setText(QStringLiteral("-25"));
    form().eastLongitude->setText(QStringLiteral("45"));
    form().northLatitude->setText(QStringLiteral("not a number")); // keeps its value
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(shownStations(), 3); // longitudes -20, 0, 40
    EXPECT_EQ(host.undoLabels.size(), 1);

    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(edits(), (QStringList{"-25", "45", "-90", "90"}));
    EXPECT_TRUE(form().tabWidget->tabText(2).endsWith(QLatin1String(" *")));
    EXPECT_EQ(close(true), 0);
    EXPECT_EQ(host.undoLabels.size(), 1);
}

TEST_P(StationFilterDomain, EditsWithinTheRelativeToleranceAreUnchanged)
{
    criteria()->setDomain(10.0000000001, 50, -50, 50);
    criteria()->updateActivityFlags();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(form().westLongitude->text(), QStringLiteral("10"));
    EXPECT_EQ(close(true), 0);
    double w, e, s, n;
    criteria()->getDomain(w, e, s, n);
    EXPECT_EQ(w, 10.0000000001);

    // A domain wider than the map opens with the map's range.
    criteria()->setDomain(-200, 50, -50, 50);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(edits(), (QStringList{"-180", "180", "-90", "90"}));
    EXPECT_EQ(close(false), 0);
}

// A polygon at opening shows its bounding box in disabled edits; Map Domain
// gives the edits back with the map's range, and OK then writes a box
// covering the map, which leaves neither box nor polygon.
TEST_P(StationFilterDomain, MapDomainReplacesThePolygonOfTheCriteria)
{
    const double x[] = {-35, -15, -15, -35};
    const double y[] = {5, 5, 25, 25};
    criteria()->setPolygon(x, y, 4);
    criteria()->updateActivityFlags();
    ASSERT_TRUE(criteria()->polygonActive());
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(edits(), (QStringList{"-35", "-15", "5", "25"}));
    EXPECT_FALSE(form().westLongitude->isEnabled());
    EXPECT_TRUE(host.dialog->isPolygonMode());
    EXPECT_TRUE(form().tabWidget->tabText(2).endsWith(QLatin1String(" *")));
    // OK keeps the polygon.
    EXPECT_EQ(close(true), 0);
    EXPECT_TRUE(criteria()->polygonActive());

    ASSERT_NE(open(), nullptr);
    QTest::mouseClick(form().mapDomain, Qt::LeftButton);
    EXPECT_TRUE(form().westLongitude->isEnabled());
    EXPECT_EQ(edits(), (QStringList{"-180", "180", "-90", "90"}));
    EXPECT_EQ(close(true), 1);
    criteria()->updateActivityFlags();
    EXPECT_FALSE(criteria()->polygonActive());
    EXPECT_FALSE(criteria()->domainActive());
    EXPECT_EQ(shownStations(), StationCount);
}

// Point counts never size an allocation: 999999999 points in a file of
// four point lines is a damaged block, reported like a missing one (arrays
// sized by the count would take 16 GB). Lines are read whole, and a point
// line that is short or not two numbers spoils the block.
TEST_P(StationFilterDomain, PolygonFilesOfBothVersionsAndDamagedOnes)
{
    const QString warning = QStringLiteral("Load Graphics Object|No POLYGON data in file:\n\n%1.")
                                .arg(shortenPath(dir.filePath(QStringLiteral("polygon.gob")), 90, true));
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int points;
    } cases[] = {
        {"version 3", polygonBlock(3, "4", BoxPoints), 4},
        {"version 4", polygonBlock(4, "4", BoxPoints), 4},
        {"version 2", polygonBlock(2, "4", BoxPoints), 4},
        {"CR LF", polygonBlock(4, "4", BoxPoints).replace("\n", "\r\n"), 4},
        {"a long line first", withLongLine(polygonBlock(4, "4", BoxPoints)), 4},
        {"999999999 points", polygonBlock(4, "999999999", BoxPoints), 0},
        {"two points", polygonBlock(4, "2", "-35 5\n-15 5\n"), 0},
        {"more points than lines", polygonBlock(3, "5", BoxPoints), 0},
        {"a short point line", polygonBlock(4, "4", "-35 5\n-15\n-15 25\n-35 25\n"), 0},
        {"a word for a number", polygonBlock(4, "4", "-35 5\n-15 five\n-15 25\n-35 25\n"), 0},
        {"nan", polygonBlock(4, "4", "-35 5\nnan 5\n-15 25\n-35 25\n"), 0},
        {"version 3 settings in a version 4 file",
         polygonBlock(3, "4", BoxPoints).replace("%GOB1.03", "%GOB1.04"), 0},
        {"a negative count", polygonBlock(4, "-4", BoxPoints), 0},
        {"no polygon", QByteArray("%GOB1.04 x\n\n:POLYLINE\nclip=1\n"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(), nullptr);
        const QString shown = load(c.bytes);
        EXPECT_EQ(host.dialog->polygonPoints(), c.points);
        EXPECT_EQ(shown, c.points ? QString() : warning);
        EXPECT_EQ(host.dialog->isPolygonMode(), c.points > 0);
        EXPECT_EQ(form().westLongitude->isEnabled(), c.points == 0);
        EXPECT_EQ(close(true), c.points ? 1 : 0);
        criteria()->updateActivityFlags();
        EXPECT_EQ(shownStations(), c.points ? 2 : StationCount);
        // Back to the open domain for the next case.
        criteria()->setPolygon(static_cast<const double *>(nullptr), nullptr, 0);
        criteria()->clearDomain();
        criteria()->updateActivityFlags();
        view->mapWindow()->markForRedraw(0);
        view->updateView(-1, true);
    }
}

// A polygon block with too few points frees the polygon loaded before; a
// file without a block leaves it.
TEST_P(StationFilterDomain, AFailedLoadFreesTheEarlierPolygonOnlyWhenABlockWasFound)
{
    ASSERT_NE(open(), nullptr);
    ASSERT_TRUE(load(polygonBlock(4, "4", BoxPoints)).isEmpty());
    EXPECT_FALSE(load("%GOB1.04 x\n\n:POLYLINE\n").isEmpty());
    EXPECT_EQ(host.dialog->polygonPoints(), 4);
    EXPECT_FALSE(load(polygonBlock(4, "2", "-35 5\n-15 5\n")).isEmpty());
    EXPECT_EQ(host.dialog->polygonPoints(), 0);
    // Polygon mode stays: OK writes neither the edits nor a polygon.
    EXPECT_TRUE(host.dialog->isPolygonMode());
    EXPECT_EQ(close(true), 0);
    EXPECT_EQ(shownStations(), StationCount);
}

// The zoomer reports its rectangle with the corner at the north-west and a
// negative height; the box is clipped to the map, and Escape (a left edge
// of -1e10) keeps the edits. The dialog shows itself again either way.
TEST_P(StationFilterDomain, ZoomRectanglesAreClippedToTheMap)
{
    ASSERT_NE(open(), nullptr);
    host.dialog->show();
    host.dialog->hide();
    host.dialog->domainZoomFinish(view->mapWindow(), QRectF(-100, 100, 300, -250));
    EXPECT_TRUE(host.dialog->isVisible());
    EXPECT_EQ(edits(), (QStringList{"-100", "180", "-90", "90"}));
    host.dialog->hide();
    host.dialog->domainZoomFinish(view->mapWindow(), QRectF(-1e10, 0, 0, 0));
    EXPECT_TRUE(host.dialog->isVisible());
    host.dialog->domainZoomFinish(view->mapWindow(), QRectF(-25, 30, 55, -25));
    EXPECT_EQ(edits(), (QStringList{"-25", "30", "5", "30"}));
    EXPECT_EQ(close(true), 1);
    EXPECT_EQ(shownStations(), 1); // the station at (-20, 20)
}

INSTANTIATE_TEST_SUITE_P(Formats, StationFilterDomain, testing::Values(102, 101),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(formatName(info.param));
                         });

} // namespace

} // namespace dlgstationfilterdomain_test
