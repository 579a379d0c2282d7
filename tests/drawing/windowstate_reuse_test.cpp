// The state saver of a drawing on another device gives the screen state back
// only to the objects it was taken from. A drawing deletes and makes objects
// (a data window's titles are made anew by every drawing); the allocator
// may place a new one where a deleted one was, and that one keeps what it
// has. The reuse of the address is made certain here by building the new
// object in the deleted one's storage.

#include "rwindow.h"

#include "rgobject.h"
#include "rtextfont.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <new>

namespace windowstate_reuse_test {

namespace {

class TitleStandIn : public RGObject
{
public:
    TitleStandIn(RWindow *w, const QString &t) : RGObject(w, Annotation, true, false, true), text(t)
    {
    }
    void drawPreview(QPixmap *, RWindow *) override {}
    RGObject *clone(RWindow *w) const override { return new TitleStandIn(w, text); }
    RGObject *cloneForWindow(RWindow *w) const override { return clone(w); }
    void draw(QPainter *, RPostScriptWriter *, RWindow *) override {}
    void writeText(FILE *, RWindow *) override {}
    bool moveBy(int, int, RWindow *) override { return false; }

    QString text;
};

class WindowStateReuseTest : public ::testing::Test
{
protected:
    void SetUp() override { RTextFont::instance().setPageFormat(0); }
    void TearDown() override { RTextFont::instance().setPageFormat(0); }
};

TEST_F(WindowStateReuseTest, AnObjectMadeWhereADeletedOneWasKeepsItsOwnState)
{
    enum Made { NewObject, CopyOfTheDeleted };
    for (const Made made : {NewObject, CopyOfTheDeleted}) {
        SCOPED_TRACE(made == NewObject ? "a new object" : "a copy of the deleted one");
        QImage device(1000, 800, QImage::Format_ARGB32);
        RWindow canvas(nullptr, &device);
        RWindow w(&canvas, 0, 10, 10, 2, 0, 10, 5, 3, &device);
        auto *title = new TitleStandIn(&w, QStringLiteral("Salinity"));
        auto *kept = new TitleStandIn(&w, QStringLiteral("kept"));
        w.gobjects << title << kept;
        const auto screenState = [](RGObject *o, const QRect &r) {
            o->restored = true;
            o->boundingRect = r;
            o->savedOutlines = {QPolygon(r)};
            o->savedPieces = {RPixmapSnapshot(QPixmap(r.size()), QRect(QPoint(), r.size()))};
        };
        const QRect deletedArea(10, 20, 72, 33);
        screenState(title, deletedArea);
        screenState(kept, QRect(1, 2, 30, 40));
        RGObject *renewed = nullptr;
        {
            RWindowStateSaver saver(&w, 2500, 2000, -1, false);
            const TitleStandIn copy(*title);
            title->~TitleStandIn();
            void *storage = title;
            renewed = made == NewObject
                          ? new (storage) TitleStandIn(&w, QStringLiteral("Temperature [degC]"))
                          : new (storage) TitleStandIn(copy);
            renewed->boundingRect = QRect(100, 200, 157, 32);
            kept->boundingRect = QRect(0, 0, 999, 999);
        }
        ASSERT_EQ(static_cast<void *>(renewed), static_cast<void *>(w.gobjects.first()));
        EXPECT_NE(renewed->boundingRect, deletedArea) << "not the deleted object's rectangle";
        EXPECT_TRUE(renewed->savedPieces.isEmpty()) << "not the deleted object's picture";
        EXPECT_TRUE(renewed->savedOutlines.isEmpty());
        EXPECT_FALSE(renewed->restored);
        EXPECT_EQ(kept->boundingRect, QRect(1, 2, 30, 40)) << "the kept object gets its state back";
        EXPECT_EQ(kept->savedPieces.size(), 1);
        EXPECT_TRUE(kept->restored);
    }
}

} // namespace

} // namespace windowstate_reuse_test
