// The sample dock of the real main window as the user sees it: the info
// mark is drawn as a ring with an i whatever fonts are installed, and
// without a vocabulary server address the variable codes are no links.

#include "docksfixture.h"

#include "../views/modaldriver.h"

#include "rdockwidget.h"
#include "rdockwidgettable.h"
#include "rmainwindow.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace roughedges_docks_test {

namespace {

using dockstest::DocksTest;

bool isInk(QRgb pixel, const QColor &color)
{
    // Antialiased edges blend towards the background; count the strong ones.
    const QColor c(pixel);
    return std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40
           && std::abs(c.blue() - color.blue()) < 40;
}

TEST_F(DocksTest, InfoMarkIsARingWithAnI)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RDockWidget *dock = w->dockWidget(RDockWidget::SampleDock);
    ASSERT_NE(dock, nullptr);
    select(w, 2, 0); // its temperature has an info
    RDockWidgetTable *table = dock->table();
    QTableWidgetItem *info = table->item(1, 3);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->text(), QString(QChar(RDockWidget::InfoMark)));
    table->clearSelection();
    table->setCurrentItem(nullptr);
    QApplication::processEvents();

    const QRect cell = table->visualItemRect(info);
    ASSERT_GT(cell.height(), 8);
    const QImage image = table->viewport()->grab(cell).toImage();
    const QColor color = RDockWidget::infoColor();
    QRect ink;
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixel(x, y), color)) {
                ink |= QRect(x, y, 1, 1);
                ++inked;
            }
    ASSERT_GT(inked, 10) << "no mark drawn";
    // Round: as wide as high, centred in the cell.
    EXPECT_LE(std::abs(ink.width() - ink.height()), 2) << ink.width() << "x" << ink.height();
    EXPECT_GE(ink.height(), 6);
    EXPECT_LE(std::abs(ink.center().x() - image.width() / 2), 2);
    // A ring, not a box: the corners of its square are empty, the middle of
    // each side is inked.
    const auto inkedNear = [&](int x0, int y0) {
        for (int y = y0 - 1; y <= y0 + 1; ++y)
            for (int x = x0 - 1; x <= x0 + 1; ++x)
                if (ink.contains(x, y) && isInk(image.pixel(x, y), color))
                    return true;
        return false;
    };
    const int cx = ink.center().x(), cy = ink.center().y();
    for (const QPoint &corner : {ink.topLeft(), ink.topRight(), ink.bottomLeft(), ink.bottomRight()}) {
        const int dx = corner.x() == ink.left() ? 1 : -1;
        const int dy = corner.y() == ink.top() ? 1 : -1;
        EXPECT_FALSE(isInk(image.pixel(corner), color) || isInk(image.pixel(corner + QPoint(dx, dy)), color))
            << corner.x() << "," << corner.y();
    }
    for (const QPoint &side : {QPoint(cx, ink.top() + 1), QPoint(cx, ink.bottom() - 1),
                               QPoint(ink.left() + 1, cy), QPoint(ink.right() - 1, cy)})
        EXPECT_TRUE(inkedNear(side.x(), side.y())) << side.x() << "," << side.y();
    // The i: its stem in the middle, with space between it and the ring.
    EXPECT_TRUE(inkedNear(cx, cy + ink.height() / 8));
    EXPECT_FALSE(inkedNear(cx - ink.width() / 4 - 1, cy + ink.height() / 8));
}

TEST_F(DocksTest, NoVocabularyServerMakesNoCodeLinks)
{
    qApp->setProperty("VocabRootURL", QString());
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    select(w, 2, 0);
    RDockWidget *sample = w->dockWidget(RDockWidget::SampleDock);
    RDockWidget *station = w->dockWidget(RDockWidget::StationDock);
    ASSERT_TRUE(sample && station);
    // The temperature's codes, and the station's parameter codes.
    EXPECT_FALSE(sample->isLinkCell(1, 0));
    EXPECT_TRUE(sample->linkTargets(1, 0).isEmpty());
    EXPECT_NE(sample->table()->item(1, 0)->foreground().color(), RDockWidget::linkColor());
    const int parameters = rowOf(station, QStringLiteral("Parameters"));
    ASSERT_GE(parameters, 0);
    EXPECT_FALSE(station->isLinkCell(parameters, 1));
    EXPECT_TRUE(station->linkTargets(parameters, 1).isEmpty());
    // Nothing is offered for choice and nothing opens.
    modaltest::ModalDriver driver;
    EXPECT_FALSE(station->openLink(parameters, 1));
    click(station->table(), parameters, 1);
    EXPECT_TRUE(browserArguments(300).isEmpty());
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace roughedges_docks_test
