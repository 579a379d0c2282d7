#ifndef GOBJECTFIXTURE_H
#define GOBJECTFIXTURE_H

// A view that holds every kind of graphics object, for the tests of the
// dialogs that edit or manage them: a world map and two scatter windows on
// a 1200 x 900 page over a small collection, with
//   canvas:   an annotation, a rectangle (closed path, type 12)
//   map:      an annotation, a symbol, a line (type 11), an old polyline
//             (type 10), a polygon (type 12), paths of types 13 and 14, a
//             symbol set of type 6 and one of type 30 listed in the legend
//             (so the map has its automatic legend), a CDT coastline file,
//             a point shapefile made by ogr2ogr, a unit arrow and a unit dot
//   window 1: an annotation, a symbol, an open polyline, a symbol set of
//             type 30 listed in the legend (automatic legend), a unit arrow
//   window 2: nothing
// Positions carry more than six significant digits, and some stored values
// lie outside what the dialogs' spin boxes show (120 pt, 200 degrees,
// 0.05 mm), so that a dialog that writes what it merely showed is caught.
//
// snapshot() writes down everything a dialog could change: every window's
// graphics-object text as files store it, and the attributes the text does
// not hold (exact doubles, flags, owner and coordinate window, the boxes and
// the windows' legend and unit-arrow settings).

#include "rcollection.h"
#include "rview.h"
#include "rviewhost.h"

#include <QDialog>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class RAnnotation;
class RGObject;
class RGraphicsFile;
class RPath;
class RSymbol;
class RSymbolSet;
class RWindow;

namespace gobjecttest {

class GObjectFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    RWindow *windowOf(int id) const;
    // The first object of the type in the window, and its identifier.
    RGObject *first(int windowId, int type) const;
    RGObjectId idOf(const RGObject *o) const;
    template <typename T> T *firstAs(int windowId, int type) const
    {
        return dynamic_cast<T *>(first(windowId, type));
    }

    // Everything about the view's graphics objects, as text.
    QString snapshot() const;
    // One object's exact attributes.
    static QString describe(const RGObject *o, const RView *view);

    QTemporaryDir dir;
    RViewHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    QString cdtPath, shapefilePath;
};

// The dialog's control of that object name and type; a test failure when
// there is none.
template <typename T> T *control(QDialog *d, const char *name)
{
    T *w = d->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The result OK gives: accept() on a dialog whose result was -1, so that
// an accept() that rejects shows as 0 and one that does nothing as -1.
inline int closeWithOk(QDialog *d)
{
    d->setResult(-1);
    d->accept();
    return d->result();
}

} // namespace gobjecttest

#endif
