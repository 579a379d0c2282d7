#ifndef STATISTICSFIXTURE_H
#define STATISTICSFIXTURE_H

// A scatter window of 60 temperature/salinity points over a depth
// collection, every fifth point outside the salinity range, with its
// histograms built as a load builds them; the view records undo labels.

#include "binarycollections.h"
#include "datawindowfixture.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "windowfieldset.h"

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace statstest {

typedef HUXVariable V;
typedef RDataWindow DW;

class RecordingView : public TestDataWindowView
{
public:
    void recordChange(const QString &label) override { changes << label; }
    QStringList changes;
};

// Ids of the fixture's variables; depth is the primary one.
enum { Depth = 0, Temperature = 1, Salinity = 2 };

class DlgStatisticsTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Stat.hux"));
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8,
                                     QStringLiteral("deg C")),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8)};
        ASSERT_TRUE(binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102),
                                                 data, Depth));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        canvas = std::make_unique<RWindow>(nullptr, &device);
        view.canvas = canvas.get();
        // Temperature against salinity with a little scatter; every fifth
        // point lies outside the ranges, none on a range end or bin edge.
        for (int i = 0; i < 60; ++i) {
            const double t = 2.0 + 0.25 * i + 0.013 * std::sin(1.7 * i);
            xs.push_back(t);
            ys.push_back(34.0 + 0.05 * t + 0.1 * std::cos(2.3 * i) + (i % 5 == 4 ? 20.0 : 0.0));
            zs.push_back(1000.0 - 13.1 * i);
        }
    }

    std::unique_ptr<DW> window(bool withZ)
    {
        auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &device, DW::SCATTER, 10.0,
                                      2.0, 8.0, 3.0, Temperature, false, Salinity, false,
                                      withZ ? Depth : int(RVarSpec::NoId), false);
        const int n = int(xs.size());
        REstimator &e = w->estimator;
        EXPECT_TRUE(e.allocateData(n, QStringLiteral("Temperature"), QStringLiteral("Salinity"),
                                   QStringLiteral("Depth"), false, false, false, false));
        for (int i = 0; i < n; ++i) {
            e.x[i] = xs[i];
            e.y[i] = ys[i];
            e.value[i] = zs[i];
            e.use[i] = 1;
        }
        e.count = n;
        w->setRange(0.0, 17.0, 33.8, 35.2);
        const double ranges[6] = {xs.front(), xs.back(), 33.8, 55.0, zs.back(), zs.front()};
        std::copy(ranges, ranges + 6, w->loadedRanges);
        w->fieldSet.build(e, 0.0, 17.0, 33.8, 35.2, withZ ? 200.0 : -1e10, withZ ? 1000.0 : 1e10);
        return w;
    }

    // The values of the points inside the axis ranges.
    void visible(std::vector<double> *x, std::vector<double> *y, std::vector<double> *z) const
    {
        for (size_t i = 0; i < xs.size(); ++i) {
            if (xs[i] > 0.0 && xs[i] < 17.0 && ys[i] > 33.8 && ys[i] < 35.2) {
                x->push_back(xs[i]);
                y->push_back(ys[i]);
                z->push_back(zs[i]);
            }
        }
    }

    // The lines of the text's section that starts with the heading.
    static QStringList section(const QString &text, const QString &heading)
    {
        const int start = text.indexOf(heading);
        if (start < 0)
            return {};
        const int end = text.indexOf(QStringLiteral("\n\n"), start);
        return text.mid(start, end - start).split(QLatin1Char('\n')).mid(2);
    }

    static inline QTemporaryDir *dir = nullptr;
    static inline QString path;
    QImage device{800, 600, QImage::Format_ARGB32};
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RWindow> canvas;
    RecordingView view;
    std::vector<double> xs, ys, zs;
};


} // namespace statstest

#endif
