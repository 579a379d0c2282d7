// The window statistics dialog on a scatter window of 60 points, some of
// them outside the axis ranges: the summary and bin counts against numpy,
// the fitted line against scipy.stats.linregress, the moving average
// against numpy, and what a window without a z variable or without any
// distribution leaves out.

#include "statisticsfixture.h"
#include "testsupport.h"

#include "dlgstatistics.h"
#include "fittedcurve.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rhistogram.h"
#include "rpath.h"
#include "windowfieldset.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace dlgstatistics_test {

namespace {

using statstest::DlgStatisticsTest;
typedef RDataWindow DW;

TEST_F(DlgStatisticsTest, SummaryAndBinsEqualNumpyOfTheVisibleValues)
{
    auto w = window(true);
    // The last argument is the window number that appears in the title.
    DlgStatistics d(nullptr, collection.get(), w.get(), 2);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Window 2 Statistics"));
    EXPECT_TRUE(d.button(QStringLiteral("HistZ"))->isEnabled());
    EXPECT_TRUE(d.button(QStringLiteral("HistX_Y"))->isEnabled());
    // Weighted-average gridding is not set: no misfits.
    EXPECT_FALSE(d.button(QStringLiteral("pbMisfits"))->isEnabled());

    // These reference values come from the fixture's points and not from the dialog, so the
    // comparison with its text is independent.
    std::vector<double> vx, vy, vz;
    visible(&vx, &vy, &vz);
    const QString text = d.statisticsText();
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const std::vector<double> &values = axis == 0 ? vx : axis == 1 ? vy : vz;
        const QString name = axis == 0 ? QStringLiteral("Temperature [deg C]")
                             : axis == 1 ? QStringLiteral("Salinity")
                                         : QStringLiteral("Depth [m]");
        // The heading is built from the axis name. Salinity has no units, so its name carries no
        // brackets.
        const QStringList bins = section(text, name + QStringLiteral(": Bin Counts (Visible)"));
        ASSERT_GT(bins.size(), 1);
        // Each line holds a lower edge in column 1, an upper edge in column 2 and a count in
        // column 3. numpy needs one edge more than there are bins, so the lower edges are
        // collected and the upper edge of the last line is added after the loop.
        std::vector<double> edges, counts;
        for (const QString &line : bins) {
            const QStringList f = line.split(QLatin1Char('\t'));
            ASSERT_EQ(f.size(), 4) << line.toStdString();
            edges.push_back(f[1].toDouble());
            counts.push_back(f[3].toDouble());
        }
        edges.push_back(bins.last().split(QLatin1Char('\t'))[2].toDouble());
        // numpy.histogram of the visible values over the edges the text
        // lists.
        bool ok = false;
        // The script prints the bin counts first, then mean, standard deviation and number of
        // values. With ddof=1 the deviation divides by n - 1.
        const std::vector<double> reference = testsupport::runPythonNumbers(
            QStringLiteral("import numpy\nv = numpy.array(%1)\ne = numpy.array(%2)\n"
                           "print(*numpy.histogram(v, bins=e)[0])\n"
                           "print(v.mean(), v.std(ddof=1), len(v))\n")
                .arg(testsupport::pythonList(values), testsupport::pythonList(edges)),
            &ok);
        ASSERT_TRUE(ok);
        // The three extra numbers are the statistics. With 10 bins the mean is at index 10, the
        // deviation at 11 and the number of values at 12. A wrong size would shift these indices,
        // so the check is fatal.
        ASSERT_EQ(reference.size(), counts.size() + 3);
        for (size_t i = 0; i < counts.size(); ++i)
            EXPECT_EQ(counts[i], reference[i]) << "bin " << i;
        const QString axisName = axis == 0 ? QStringLiteral("X") : axis == 1 ? QStringLiteral("Y")
                                                                          : QStringLiteral("Z");
        const double mean = reference[counts.size()];
        const double sdev = reference[counts.size() + 1];
        // Mean and deviation are read back from the displayed text, so they are compared with a
        // relative tolerance, while the number of points must match exactly.
        EXPECT_NEAR(d.field(axisName + QStringLiteral("Mean"))->text().toDouble(), mean,
                    1e-3 * std::abs(mean));
        EXPECT_NEAR(d.field(axisName + QStringLiteral("SDev"))->text().toDouble(), sdev,
                    1e-3 * sdev);
        EXPECT_EQ(d.field(axisName + QStringLiteral("nPts"))->text().toInt(),
                  int(reference.back()));
    }
    EXPECT_EQ(d.field(QStringLiteral("YMax"))->text(), QStringLiteral("55"));
    EXPECT_TRUE(text.contains(QStringLiteral("X/Y Distribution: Tile Counts (Visible)")));
}

TEST_F(DlgStatisticsTest, LineEqualsScipyLinregressOfTheUsedPoints)
{
    auto w = window(false);
    DlgStatistics d(nullptr, collection.get(), w.get(), 1);
    // Salinity on the y axis is not the primary variable: y of x.
    EXPECT_EQ(d.orientationBox()->currentIndex(), 0);
    // Showing the curve is possible only while the dialog holds one, so the button is disabled
    // until constructFit() succeeds.
    EXPECT_FALSE(d.button(QStringLiteral("pbShowFit"))->isEnabled());
    d.constructFit();
    ASSERT_EQ(d.curvePointCount(), 2);
    EXPECT_TRUE(d.button(QStringLiteral("pbShowFit"))->isEnabled());
    const QString out = d.curveOutput()->toPlainText();
    EXPECT_TRUE(out.startsWith(QStringLiteral(
        "Least-squares line\n\nSalinity = a * Temperature [deg C] + b\n\na=\t")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(" [ / deg C]\n"))) << out.toStdString();

    // The used points lie inside the ranges widened by 2.5 % on each side.
    std::vector<double> ux, uy;
    for (size_t i = 0; i < xs.size(); ++i) {
        // Both coordinates are scaled so that the axis ranges 0 to 17 and 33.8 to 35.2 become 0 to
        // 1. The limits -0.025 and 1.025 then accept x from -0.425 to 17.425 and y from 33.765 to
        // 35.235.
        const double u = xs[i] / 17.0, v = (ys[i] - 33.8) / 1.4;
        if (u > -0.025 && u < 1.025 && v > -0.025 && v < 1.025) {
            ux.push_back(xs[i]);
            uy.push_back(ys[i]);
        }
    }
    bool ok = false;
    // repr prints the numbers with full double precision, which the tolerance of 1e-9 below needs.
    const std::vector<double> r = testsupport::runPythonNumbers(
        QStringLiteral("from scipy.stats import linregress\nf = linregress(%1, %2)\n"
                       "print(repr(f.slope), repr(f.intercept), repr(f.rvalue))\n")
            .arg(testsupport::pythonList(ux), testsupport::pythonList(uy)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(r.size(), 3u);
    // The curve holds the line's ends at the range ends, a and b exactly.
    EXPECT_EQ(d.curveX(), (std::vector<double>{0.0, 17.0}));
    // The curve starts at x = 0, so its first y is the intercept, and the rise over the range
    // divided by 17 is the slope. This avoids the rounded numbers in the output text.
    const double a = (d.curveY()[1] - d.curveY()[0]) / 17.0;
    const double b = d.curveY()[0];
    // The added 1e-12 keeps the tolerance above zero if the slope is close to 0.
    EXPECT_NEAR(a, r[0], 1e-9 * std::abs(r[0]) + 1e-12);
    EXPECT_NEAR(b, r[1], 1e-9 * std::abs(r[1]));
    const QRegularExpression rLine(QStringLiteral("r=\\t(\\S+)\\nn=\\t(\\d+)"));
    const QRegularExpressionMatch m = rLine.match(out);
    ASSERT_TRUE(m.hasMatch());
    // r is available only from the text, hence the wider tolerance than for a and b.
    EXPECT_NEAR(m.captured(1).toDouble(), r[2], 1e-5);
    EXPECT_EQ(m.captured(2).toInt(), int(ux.size()));

    // Show Curve draws it into the window as one undo step.
    const int before = w->gobjects.size();
    d.showFit();
    ASSERT_EQ(w->gobjects.size(), before + 1);
    // The new curve is expected at the front of the object list, not at its end.
    EXPECT_NE(dynamic_cast<RPath *>(w->gobjects.first()), nullptr);
    EXPECT_EQ(view.changes, QStringList{QStringLiteral("Draw Fitted Curve")});
    // Any change of the settings discards the curve.
    d.nodeCountBox()->setValue(40);
    EXPECT_EQ(d.curvePointCount(), 0);
    EXPECT_TRUE(d.curveOutput()->toPlainText().isEmpty());
    EXPECT_FALSE(d.button(QStringLiteral("pbShowFit"))->isEnabled());
}

TEST_F(DlgStatisticsTest, MovingAverageEqualsNumpyAtTheNodes)
{
    auto w = window(false);
    DlgStatistics d(nullptr, collection.get(), w.get(), 1);
    // Index 2 selects the moving average. The 12 nodes and the scale of 100 set here must match
    // the fitCurve() call below, or the reference would use other nodes and lengths.
    d.curveTypeBox()->setCurrentIndex(2);
    d.nodeCountBox()->setValue(12);
    d.scaleBox()->setValue(100);
    d.constructFit();
    const QStringList lines = d.curveOutput()->toPlainText().split(QLatin1Char('\n'));
    // Title, blank line and column header come before the nodes, so at least 15 lines are needed
    // and the nodes begin at index 3.
    ASSERT_GE(lines.size(), 3 + 12);
    EXPECT_EQ(lines[2], QStringLiteral("Temperature [deg C]\tSalinity"));
    std::vector<double> nodes, values;
    for (int i = 3; i < 3 + 12; ++i) {
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        nodes.push_back(f[0].toDouble());
        values.push_back(f[1].toDouble());
    }
    // The outer nodes lie exactly on the ends of the x range, whatever the positions of the
    // points.
    EXPECT_EQ(nodes.front(), 0.0);
    EXPECT_EQ(nodes.back(), 17.0);
    std::vector<double> ux, uy, uz;
    visible(&ux, &uy, &uz);
    // The nodes and their lengths as the node placement gives them for the
    // visible points; numpy averages with weights exp(-3 |dx| / L).
    const FittedCurve placed = fitCurve(FittedCurve::MovingAverage, ux, uy, 0.0, 17.0, 12, 100);
    ASSERT_EQ(placed.x.size(), nodes.size());
    // The tolerance covers the rounding of the printed nodes. The added 1 keeps it from vanishing
    // at node 0.
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_NEAR(placed.x[i], nodes[i], 1e-5 * (1.0 + nodes[i]));
    bool ok = false;
    // One average is printed per node. A point at distance L has the weight exp(-3), about 0.05.
    // From a = 20 on, which is a distance of about 6.7 L, the weight is set to 0.
    const std::vector<double> r = testsupport::runPythonNumbers(
        QStringLiteral("import numpy\nx = numpy.array(%1)\ny = numpy.array(%2)\n"
                       "for t, l in zip(%3, %4):\n"
                       "    a = 3 * numpy.abs(x - t) / l\n"
                       "    w = numpy.where(a < 20, numpy.exp(-a), 0)\n"
                       "    print(repr((w * y).sum() / w.sum()))\n")
            .arg(testsupport::pythonList(ux), testsupport::pythonList(uy),
                 testsupport::pythonList(placed.x), testsupport::pythonList(placed.lengths)),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(r.size(), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_NEAR(values[i], r[i], 2e-3) << "node " << nodes[i];
    EXPECT_EQ(d.curvePointCount(), 12);
}

TEST_F(DlgStatisticsTest, FewerThanTwoUsedPointsKeepNoCurve)
{
    // One point inside the ranges, all others far outside.
    for (size_t i = 1; i < ys.size(); ++i)
        ys[i] += 100.0;
    // The window is made after the shift, so that it is built on the changed values. Only the
    // first point is left unshifted.
    auto w = window(false);
    DlgStatistics d(nullptr, collection.get(), w.get(), 1);
    // No curve type may keep a curve from a single point, and showFit() must then add nothing to
    // the window.
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        d.curveTypeBox()->setCurrentIndex(type);
        d.constructFit();
        EXPECT_EQ(d.curvePointCount(), 0);
        EXPECT_FALSE(d.button(QStringLiteral("pbShowFit"))->isEnabled());
        d.showFit();
        EXPECT_TRUE(w->gobjects.isEmpty());
    }
    // For the line the text is still written, although there is no curve. It reports r and n as 0
    // and does not count the single point inside the ranges.
    d.curveTypeBox()->setCurrentIndex(0);
    d.constructFit();
    EXPECT_TRUE(d.curveOutput()->toPlainText().contains(QStringLiteral("r=\t0\nn=\t0\n")));
    // None of the showFit() calls above may have left an undo step.
    EXPECT_TRUE(view.changes.isEmpty());
}

TEST_F(DlgStatisticsTest, MissingDistributionsLeaveFieldsEmptyAndPagesClosed)
{
    struct Case
    {
        const char *name;
        bool withZ;
        bool clearSet;
    };
    // The two cases lose the z statistics in different ways: the first window has no z variable at
    // all, while the second has one but no distributions for any axis.
    for (const Case &c : {Case{"no z variable", false, false}, Case{"no distributions", true, true}}) {
        SCOPED_TRACE(c.name);
        auto w = window(c.withZ);
        // The distributions are cleared before the dialog is constructed, so it never sees them.
        if (c.clearSet)
            w->fieldSet.clear();
        DlgStatistics d(nullptr, collection.get(), w.get(), 3);
        for (const char *name : {"ZLabel", "ZMean", "ZSDev", "ZnPts", "ZMin", "ZMax"})
            EXPECT_TRUE(d.field(QLatin1String(name))->text().isEmpty()) << name;
        EXPECT_FALSE(d.button(QStringLiteral("HistZ"))->isEnabled());
        EXPECT_FALSE(d.button(QStringLiteral("pbMisfits"))->isEnabled());
        // Pages without data open nothing (a modal page would hang here).
        d.zHistogram();
        // The x and x/y pages are called only in the cleared case. In the other case they have
        // data and would open a modal page that nobody closes.
        if (c.clearSet) {
            d.xHistogram();
            d.xyHistogram();
        }
        // The z section must be missing in both cases, even where the window has a z variable. The
        // x heading and its variable line stay, also without distributions.
        const QString text = d.statisticsText();
        EXPECT_FALSE(text.contains(QStringLiteral("Z Variable:")));
        EXPECT_FALSE(text.contains(QStringLiteral("Tile Counts")));
        EXPECT_TRUE(text.startsWith(QStringLiteral("X Variable:\nTemperature [deg C]:\t")));
        // With the set cleared, x and y lose their numbers, buttons and bin counts too. Without a
        // z variable alone they are unaffected, so these checks apply only here.
        if (c.clearSet) {
            for (const char *name : {"XMean", "XSDev", "XnPts", "YMean", "YSDev", "YnPts"})
                EXPECT_TRUE(d.field(QLatin1String(name))->text().isEmpty()) << name;
            for (const char *name : {"HistX", "HistY", "HistX_Y"})
                EXPECT_FALSE(d.button(QLatin1String(name))->isEnabled()) << name;
            EXPECT_FALSE(text.contains(QStringLiteral("Bin Counts")));
        }
    }
}

} // namespace

} // namespace dlgstatistics_test
