#ifndef USERDRAWNFIXTURE_H
#define USERDRAWNFIXTURE_H

// Plot pages over a small temperature section: the points as a profile and
// gridded field, their values as a histogram, on a parent of 800 x 600
// pixels; and the outside readers of the files the pages write.

#include "../drawing/postscriptcheck.h"

#include "appstatus.h"
#include "rhistogram.h"
#include "rhistogram2d.h"
#include "rmisfitplot.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "rwindowfield.h"
#include "rpostscriptwriter.h"
#include "rtextfont.h"
#include "ruserdrawnwidget.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace userdrawntest {

using Kind = RUserDrawnWidget::Kind;

// "PNG 800x600" as identify reports a file; empty without identify.
inline QString identify(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), path});
    p.waitForFinished(30000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed()
                             : QStringLiteral("failed");
}

// "%%BoundingBox: l b r t" as a page rectangle (upper coordinate in top()).
inline QRect boundingBox(const QString &text)
{
    const QRegularExpression re(
        QStringLiteral("%%BoundingBox: *(-?\\d+) (-?\\d+) (-?\\d+) (-?\\d+)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QRect();
    QRect r;
    r.setCoords(m.captured(1).toInt(), m.captured(4).toInt(), m.captured(3).toInt(),
                m.captured(2).toInt());
    return r;
}

class UserDrawnWidgetTest : public ::testing::Test
{
protected:
    static constexpr int Width = 800;
    static constexpr int Height = 600;

    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
        parent.resize(Width, Height);
        // A temperature section: x distance, y depth, z temperature.
        for (int i = 0; i < 12; ++i) {
            for (int j = 0; j < 10; ++j) {
                points.x.push_back(i * 10.0);
                points.y.push_back(j * 50.0);
                points.z.push_back(20.0 - 0.03 * j * 50.0 + 0.05 * i);
            }
        }
        points.n = static_cast<int>(points.x.size());
        points.xTitle = QStringLiteral("Distance [km]");
        points.yTitle = QStringLiteral("Depth [m]");
        points.zTitle = QStringLiteral("Temperature [~^oC]");
        histogram = std::make_unique<RHistogram>(20, 4.0, 21.0, points.n, points.z.data(),
                                                 points.zTitle, nullptr);
        histogram2D.setup(11, 0.0, 110.0, 10, 0.0, 500.0, points.n, points.x.data(),
                          points.y.data(), points.xTitle, points.yTitle, nullptr);
        histogram2D.window = &sourceField;
        // A gridding run whose estimates miss the data by a little.
        estimator = std::make_unique<REstimator>(points.n, points.xTitle, points.yTitle,
                                                 points.zTitle, false, false, false, false);
        estimates.resize(points.n);
        for (int i = 0; i < points.n; ++i) {
            estimator->x[i] = points.x[i];
            estimator->y[i] = points.y[i];
            estimator->value[i] = points.z[i];
            estimator->use[i] = 1;
            estimates[i] = points.z[i] + 0.1 * ((i % 7) - 3);
        }
        estimator->count = points.n;
        misfit = std::make_unique<RMisfitPlot>(&source, RColorPalette(), estimator.get(),
                                               estimates.data(), 0.3);
        // The host's palette folder holds "BlueGreenRed" with a red first
        // colour (the rest of the table is the default one).
        QDir(dir.path()).mkpath(QStringLiteral("palettes"));
        QFile pal(dir.filePath(QStringLiteral("palettes/BlueGreenRed.pal")));
        EXPECT_TRUE(pal.open(QIODevice::WriteOnly));
        pal.write("  0  1.000  0.000  0.000\n");
        pal.close();
        host.folder = dir.path() + QLatin1Char('/');
    }
    void TearDown() override { AppStatus::instance().setStatus(0); }

    std::unique_ptr<RUserDrawnWidget> page(int kind)
    {
        void *data = &points;
        if (kind == Kind::Histogram)
            data = histogram.get();
        else if (kind == Kind::Histogram2D)
            data = &histogram2D;
        else if (kind == Kind::MisfitPlot)
            data = misfit.get();
        return std::make_unique<RUserDrawnWidget>(&parent, &host, kind, data, 1.0);
    }

    // The plot rectangle of the page in page points, as the data keeps it.
    QRect plotRect(int kind, const RUserDrawnWidget &w) const
    {
        switch (kind) {
        case Kind::Histogram:
            return histogram->pageRect;
        case Kind::Histogram2D:
            return histogram2D.pageRect;
        case Kind::MisfitPlot:
            return misfit->pageRect;
        default:
            return w.pageRect();
        }
    }

    struct FolderHost : RViewHost
    {
        QString folder;
        QString userFolder() const override { return folder; }
    };

    static QImage drawn(RUserDrawnWidget &w, double scale)
    {
        QPixmap pixmap(w.size());
        {
            QPainter painter(&pixmap);
            w.drawPage(&painter, nullptr, scale);
        }
        return pixmap.toImage();
    }

    QTemporaryDir dir;
    QWidget parent;
    FolderHost host;
    RUserDrawnWidget::PointSet points;
    std::unique_ptr<RHistogram> histogram;
    // The data window the two-variable histogram and the misfits belong to.
    RWindow source{nullptr, 0.0, 110.0, 20.0, 2.0, 0.0, 500.0, 15.0, 2.0,
                   static_cast<QPaintDevice *>(nullptr)};
    RWindowField sourceField{&source};
    RHistogram2D histogram2D;
    std::unique_ptr<REstimator> estimator;
    std::vector<double> estimates;
    std::unique_ptr<RMisfitPlot> misfit;
};

} // namespace userdrawntest

#endif
