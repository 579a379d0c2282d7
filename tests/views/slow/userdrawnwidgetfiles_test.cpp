// Plot pages of every kind saved as EPS
// (Ghostscript's bounding box of what was drawn against the stated one) and
// as images of the widget's size at screen resolution (read back by
// ImageMagick's identify).

#include "../userdrawnfixture.h"

#include <QFile>

namespace userdrawnwidgetfiles_test {

namespace {

using namespace userdrawntest;

TEST_F(UserDrawnWidgetTest, EpsBoundingBoxHoldsWhatWasDrawn)
{
    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    for (int kind : {Kind::Histogram, Kind::Histogram2D, Kind::MisfitPlot, Kind::Profile,
                     Kind::GriddedField}) {
        SCOPED_TRACE(kind);
        auto w = page(kind);
        EXPECT_EQ(w->geometry(), QRect(0, 0, Width, Height));
        drawn(*w, -1); // on the screen first, as the dialog shows it
        // The suffix counts in any case.
        const QString path = dir.filePath(QStringLiteral("page%1.EPS").arg(kind));
        ASSERT_EQ(w->saveImage(path, 300, 96), 0);
        EXPECT_EQ(AppStatus::instance().status(), 2);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(4096);
        ASSERT_TRUE(head.startsWith("%!PS-Adobe")) << head.left(40).toStdString();
        const QRect stated = boundingBox(QString::fromLatin1(head));
        ASSERT_FALSE(stated.isNull());
        // The plot's page rectangle of the screen page with a margin of 10
        // points; writing the file leaves it as it was.
        const QRect plot = plotRect(kind, *w);
        EXPECT_EQ(stated, plot.adjusted(-10, 10, 10, -10));
        QString out;
        ASSERT_TRUE(pscheck::runGhostscript({QStringLiteral("-sDEVICE=bbox"), path}, &out))
            << out.toStdString();
        const QRect found = boundingBox(out);
        ASSERT_FALSE(found.isNull()) << out.toStdString();
        // The ink lies inside the stated box: the screen page's plot with a
        // margin of 10 points. The file's labels are drawn at 0.85 of the
        // screen's font size, so text ends up to some 20 points further in
        // (29 at most on the left edge here, where the rotated y title is).
        EXPECT_GE(found.left(), stated.left()) << out.toStdString();
        EXPECT_LE(found.right(), stated.right()) << out.toStdString();
        EXPECT_LE(found.top(), stated.top()) << out.toStdString();
        EXPECT_GE(found.bottom(), stated.bottom()) << out.toStdString();
        EXPECT_LE(found.left() - stated.left(), 40) << out.toStdString();
        EXPECT_LE(stated.right() - found.right(), 40) << out.toStdString();
        EXPECT_LE(stated.top() - found.top(), 40) << out.toStdString();
        EXPECT_LE(found.bottom() - stated.bottom(), 40) << out.toStdString();
    }
}

// A page never shown on the screen still gets its bounding box.
TEST_F(UserDrawnWidgetTest, EpsOfAPageNeverShown)
{
    auto w = page(Kind::Profile);
    const QString path = dir.filePath(QStringLiteral("unseen.eps"));
    ASSERT_EQ(w->saveImage(path, 300, 96), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRect stated = boundingBox(QString::fromLatin1(file.read(4096)));
    EXPECT_GT(stated.width(), 100);
    EXPECT_GT(stated.top() - stated.bottom(), 100);
}

TEST_F(UserDrawnWidgetTest, ImagesOfTheWidgetSizeAtScreenResolution)
{
    struct Case
    {
        const char *name;
        int dpi, screenDpi;
        QString identified;
    };
    const Case cases[] = {
        {"page.png", 96, 96, QStringLiteral("PNG %1x%2").arg(Width).arg(Height)},
        {"page.gif", 96, 96, QStringLiteral("GIF %1x%2").arg(Width).arg(Height)},
        {"page.PNG", 192, 96, QStringLiteral("PNG %1x%2").arg(2 * Width).arg(2 * Height)},
        {"page.jpg", 72, 96, QStringLiteral("JPEG %1x%2").arg(Width * 3 / 4).arg(Height * 3 / 4)},
    };
    for (int kind : {Kind::Histogram, Kind::GriddedField}) {
        auto w = page(kind);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << kind << " " << c.name);
            const QString path = dir.filePath(QString::number(kind) + QLatin1String(c.name));
            ASSERT_EQ(w->saveImage(path, c.dpi, c.screenDpi), 0);
            EXPECT_EQ(AppStatus::instance().status(), 2) << "the status comes back";
            const QImage image(path);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(QStringLiteral("%1x%2").arg(image.width()).arg(image.height()),
                      c.identified.section(QLatin1Char(' '), 1));
            if (!c.identified.startsWith(QLatin1String("GIF"))) {
                EXPECT_TRUE(image.text(QStringLiteral("Description"))
                                .startsWith(QLatin1String("Created by Tidescope on ")));
            }
            const QString seen = identify(path);
            if (!seen.isEmpty()) {
                EXPECT_EQ(seen, c.identified);
            }
        }
    }
}

} // namespace

} // namespace userdrawnwidgetfiles_test
