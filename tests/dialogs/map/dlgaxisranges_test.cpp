// The axis ranges dialog on the meridional section's view: the shown
// texts, typed numbers, ranges sent to the windows and to the station map.

#include "mapfixture.h"

#include "dlgaxisranges.h"
#include "scales.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>

#include <algorithm>

namespace dlgaxisranges_test {

namespace {

using namespace maptest;

class DlgAxisRangesTest : public MapFixture
{
protected:
    // Python's '%.*g' % (d, x) for each pair, one line each; empty when
    // python3 is missing.
    static QStringList pythonGeneral(const QList<QPair<int, double>> &pairs)
    {
        QString program = QStringLiteral("import sys\nfor d, x in [");
        for (const auto &p : pairs)
            program += QStringLiteral("(%1, float('%2')),")
                           .arg(p.first)
                           .arg(QString::number(p.second, 'g', 17));
        program += QStringLiteral("]:\n    print('%.*g' % (d, x))\n");
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), program});
        if (!python.waitForFinished(10000) || python.exitCode() != 0)
            return QStringList();
        return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                       Qt::SkipEmptyParts);
    }
    static void range(RDataWindow *w, int axis, double *a, double *b)
    {
        w->axisFullRange(axis, a, b);
    }
};

TEST_F(DlgAxisRangesTest, ShownTextsMatchPythonsGeneralFormat)
{
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        DlgAxisRanges d(nullptr, view.get(), id, false);
        RDataWindow *w = view->dataWindow(id);
        QList<QPair<int, double>> pairs;
        QStringList shown;
        QLineEdit *edits[3][2] = {{d.leXMin, d.leXMax}, {d.leYMin, d.leYMax}, {d.leZMin, d.leZMax}};
        const int axes = w->axisVarId(2) == HUX::MissingInt ? 2 : 3;
        for (int axis = 0; axis < axes; ++axis) {
            double a = 0, b = 0;
            range(w, axis, &a, &b);
            const int digits = std::max(6, digitsForRange(a, b));
            pairs << qMakePair(digits, a) << qMakePair(digits, b);
            shown << edits[axis][0]->text() << edits[axis][1]->text();
        }
        const QStringList expected = pythonGeneral(pairs);
        if (expected.isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(d.leZMin->isEnabled(), axes == 3);
        EXPECT_EQ(d.tlXCaption->text().left(8), QStringLiteral("X Axis: "));
    }
    DlgAxisRanges ts(nullptr, view.get(), 1, false);
    EXPECT_TRUE(ts.tlZCaption->text().isEmpty());
    EXPECT_TRUE(ts.leZMin->text().isEmpty());
}

// OK with the shown texts, and with texts that are no number or give no
// range, closes as Rejected and leaves the window's ranges alone.
TEST_F(DlgAxisRangesTest, TextsThatAreNoNewRangeAreRejected)
{
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    range(section, 0, &x0, &x1);
    range(section, 1, &y0, &y1);
    range(section, 2, &z0, &z1);
    const struct
    {
        const char *name;
        int field;
        QString text;
        int second; // a further field given the same text, or -1
    } cases[] = {
        {"untouched", -1, QString(), -1},
        {"decimal comma", 0, QStringLiteral("7,5"), -1},
        {"nan", 0, QStringLiteral("nan"), -1},
        {"inf", 1, QStringLiteral("inf"), -1},
        {"minus inf", 2, QStringLiteral("-inf"), -1},
        {"words", 3, QStringLiteral("abc"), -1},
        {"empty", 3, QString(), -1},
        {"equal ends", 0, QStringLiteral("500"), 1},
        {"equal z ends", 4, QStringLiteral("4"), 5},
        {"z nan", 5, QStringLiteral("NaN"), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DlgAxisRanges d(nullptr, view.get(), 2, false);
        QLineEdit *edits[] = {d.leXMin, d.leXMax, d.leYMin, d.leYMax, d.leZMin, d.leZMax};
        if (c.field >= 0)
            edits[c.field]->setText(c.text);
        if (c.second >= 0)
            edits[c.second]->setText(c.text);
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        double a = 0, b = 0;
        range(section, 0, &a, &b);
        EXPECT_EQ(a, x0);
        EXPECT_EQ(b, x1);
        range(section, 2, &a, &b);
        EXPECT_EQ(a, z0);
        EXPECT_EQ(b, z1);
    }
    double v = 0;
    EXPECT_FALSE(DlgAxisRanges::readNumber(QStringLiteral("7,5"), &v));
    EXPECT_TRUE(DlgAxisRanges::readNumber(QStringLiteral(" 7.5 "), &v));
    EXPECT_EQ(v, 7.5);
}

TEST_F(DlgAxisRangesTest, NewRangesReachTheWindow)
{
    DlgAxisRanges d(nullptr, view.get(), 2, false);
    d.leYMin->setText(QStringLiteral("0"));
    d.leYMax->setText(QStringLiteral("150"));
    d.leZMin->setText(QStringLiteral("2.5"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    double a = 0, b = 0;
    range(section, 1, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 150);
    range(section, 2, &a, &b);
    EXPECT_EQ(a, 2.5);
}

// A window on the map projection moves the station map's domain.
TEST_F(DlgAxisRangesTest, MapWindowRangesBecomeTheMapDomain)
{
    DlgAxisRanges d(nullptr, view.get(), 3, false);
    d.leXMin->setText(QStringLiteral("-60"));
    d.leXMax->setText(QStringLiteral("0"));
    d.leYMin->setText(QStringLiteral("-50"));
    d.leYMax->setText(QStringLiteral("50"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    double r[4];
    map->geographicMap()->getRange(&r[0], &r[1], &r[2], &r[3]);
    EXPECT_EQ(r[0], -60);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(r[2], -50);
    EXPECT_EQ(r[3], 50);

    // Equal ends are not handed to the map.
    DlgAxisRanges e(nullptr, view.get(), 3, false);
    e.leXMin->setText(QStringLiteral("-10"));
    e.leXMax->setText(QStringLiteral("-10"));
    e.accept();
    EXPECT_EQ(e.result(), QDialog::Rejected);
    map->geographicMap()->getRange(&r[0], &r[1], &r[2], &r[3]);
    EXPECT_EQ(r[0], -60);
}

// The SECTION and the map window both show temperature as Z: with
// synchronisation a new Z range is stored in both, without it only in the
// edited one (the other keeps its full range; what it shows follows the
// variable's range).
TEST_F(DlgAxisRangesTest, SynchronizedRangesReachEveryWindowOfTheVariable)
{
    for (const bool synchronize : {false, true}) {
        SCOPED_TRACE(synchronize);
        double before0 = 0, before1 = 0;
        lonLat->axisValueRange(2, &before0, &before1);
        const double low = synchronize ? 3.0 : 4.0;
        DlgAxisRanges d(nullptr, view.get(), 2, synchronize);
        d.leZMin->setText(QString::number(low));
        d.leZMax->setText(QStringLiteral("20"));
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        double a = 0, b = 0;
        section->axisValueRange(2, &a, &b);
        EXPECT_EQ(a, low);
        EXPECT_EQ(b, 20);
        lonLat->axisValueRange(2, &a, &b);
        EXPECT_EQ(a, synchronize ? low : before0);
        EXPECT_EQ(b, synchronize ? 20 : before1);
    }
}

// Halving the longitude range of a gridded window on the map projection
// hands the factor 0.5 to the view, which doubles its x scale length.
TEST_F(DlgAxisRangesTest, HalvedMapRangeDoublesTheGriddingScaleLength)
{
    lonLat->setPlotMode(RDataWindow::WeightedGridding);
    lonLat->setGriddingSettings(true, false, false, 0.5, 0.5);
    ASSERT_TRUE(lonLat->hasGriddedField());
    map->setDomain(-80, 0, -60, 60, false);
    DlgAxisRanges d(nullptr, view.get(), 3, false);
    ASSERT_EQ(d.leXMin->text(), QStringLiteral("-80"));
    d.leXMin->setText(QStringLiteral("-40"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    bool shaded = false, automatic = false, isopycnic = false;
    double sx = 0, sy = 0;
    lonLat->getGriddingSettings(&shaded, &automatic, &isopycnic, &sx, &sy);
    EXPECT_DOUBLE_EQ(sx, 1.0);
    EXPECT_DOUBLE_EQ(sy, 0.5);
}

TEST_F(DlgAxisRangesTest, StationMapClosesTheDialogAtOnce)
{
    DlgAxisRanges d(nullptr, view.get(), 0, false);
    EXPECT_EQ(d.exec(), QDialog::Rejected);
}

} // namespace

} // namespace dlgaxisranges_test
