#ifndef MANAGERFIXTURE_H
#define MANAGERFIXTURE_H

// A view for the graphics-object dialogs: a map window of the whole globe
// and two scatter windows over a small CF6 collection, with every kind of
// graphics object in the map window (annotation, symbol, polyline, polygon,
// a CDT file, a point shapefile made by ogr2ogr, a symbol set with its
// automatic legend, a unit arrow and a unit dot) and a few in data window 1.
// The host answers the property dialogs with what a test puts into it.

#include "rcollection.h"
#include "rview.h"
#include "rviewhost.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class RGObject;
class RWindow;

namespace managertest {

// Data variables of the fixture collection.
enum { DepthId = 0, TemperatureId = 1, SalinityId = 2 };

// Station i: cruise "CR<i / 3>", station label "S<i>", type "B" for even i
// and "C" for odd i, longitude -170.25 + 10 i, latitude -40.5 + 5 i, and
// n(i) samples: depth 10 k, temperature i + k, and salinity
// 34.123456 + i / 10 + k / 1000 written as a text of six decimals and read
// back: eight significant digits, which the spreadsheet export writes in
// full and a six-digit text does not.
double salinityOf(int station, int sample);
std::unique_ptr<RCollection> makeFixtureCollection(const QString &path, int stations,
                                                   const std::function<int(int)> &samplesOf);

// A shapefile of points named "a", "b", ... made by ogr2ogr from a GeoJSON
// text in the folder; empty (with the reason added as a failure) when that
// fails.
QString makePointShapefile(const QString &folder, const QVector<QPointF> &points);

class FixtureHost : public RViewHost
{
public:
    QStringList undoLabels;
    // What a property dialog does: changes the object, moves it, or
    // refuses (false).
    std::function<bool(RView *, GObjectDialog, const RGObjectId &)> edit;
    int editCalls = 0;

    void updateUndoRedoMenus(const QStringList &, const QStringList &undo) override
    {
        undoLabels = undo;
    }
    bool editGraphicsObjectDialog(RView *view, GObjectDialog dialog, const RGObjectId &ref,
                                  bool) override
    {
        ++editCalls;
        return edit ? edit(view, dialog, ref) : false;
    }
};

class ManagerFixture : public ::testing::Test
{
protected:
    static constexpr int Stations = 9;

    void SetUp() override;
    void TearDown() override;

    // The window's objects as a graphics-object file writes them.
    QString gobText(RWindow *w);
    // The whole view as its document stores it.
    QString viewDocument() const;
    // The index of the first object of the type in the window's list.
    static int indexOfType(const RWindow *w, int type, bool isCdt = false);

    QTemporaryDir dir;
    FixtureHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    QString shapefile;
    QString cdtFile;
};

} // namespace managertest

#endif
