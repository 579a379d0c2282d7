#ifndef FILTERFIXTURE_H
#define FILTERFIXTURE_H

// Five stations of three cruises in a collection on disk, written through
// the storage front end, in HUXCF6 (102) or its HUXCF5 copy (101), with a
// view over the whole globe that opens the station filter as the main
// window would: modeless, deleted on close, reporting through finished().
//
//   id label cruise type  lon  lat  date              bot.depth ship        salinity
//    0   1     A     B    -30   10  2001-03-05 06:00   1000     Meteor      yes
//    1   2     A     C    -20   20  2002-06-10 12:30   2000     Meteor      no
//    2   3     B     B      0    0  2003-09-15 18:45   3000     Polarstern  yes
//    3   4     C     C     40  -20  2004-12-20 23:10   4000     Polarstern  no
//    4   5     C     C     60  -40  2005-01-25 03:05   5000     Sonne       yes
//
// (Type "X" reads back as "B" from these stations, so the fixture keeps to B and C.)

#include "binarycollections.h"
#include "viewfixture.h"

#include "dlgstationfilter.h"
#include "huxerror.h"
#include "rcollection.h"
#include "risostationlist.h"
#include "rsettingsfile.h"
#include "rstationfilter.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace filtertest {

using binarytest::V;

struct StationRow
{
    const char *cruise;
    const char *label;
    const char *type;
    double lon;
    double lat;
    int year, month, day, hour, minute;
    double bottomDepth;
    const char *ship;
    bool salinity;
};

constexpr int StationCount = 5;
const StationRow Stations[StationCount] = {
    {"A", "1", "B", -30, 10, 2001, 3, 5, 6, 0, 1000, "Meteor", true},
    {"A", "2", "C", -20, 20, 2002, 6, 10, 12, 30, 2000, "Meteor", false},
    {"B", "3", "B", 0, 0, 2003, 9, 15, 18, 45, 3000, "Polarstern", true},
    {"C", "4", "C", 40, -20, 2004, 12, 20, 23, 10, 4000, "Polarstern", false},
    {"C", "5", "C", 60, -40, 2005, 1, 25, 3, 5, 5000, "Sonne", true},
};

enum { DepthId = 0, TemperatureId = 1, SalinityId = 2 };

inline const char *formatName(int format)
{
    return format == 101 ? "CF5" : "CF6";
}

inline std::unique_ptr<RCollection> makeFilterCollection(const QString &path, int format)
{
    {
        QList<HUXVariable *> meta = binarytest::mandatoryMeta(format);
        meta << binarytest::metaVariable(QStringLiteral("Bot. Depth [m]"), V::METABOTDEPTH, V::FLOAT, 4)
             << (format == 102
                     ? binarytest::metaVariable(QStringLiteral("Ship"), V::METABASIC, V::INDEXED_TEXT, 4)
                     : binarytest::metaVariable(QStringLiteral("Ship"), V::METABASIC, V::TEXT, 21));
        const QString hint = format == 101 ? QLatin1String(HUXCollection::CF5Hint) : QString();
        std::unique_ptr<HUXCollection> c =
            binarytest::createCollection(path, hint, meta, binarytest::profileVariables(), 0);
        if (!c) {
            ADD_FAILURE() << "collection not created: " << qPrintable(HUX::lastErrorText());
            return nullptr;
        }
        for (const StationRow &row : Stations) {
            HUXStation s(c.get(), 100);
            s.resetMetaData();
            binarytest::setMetaText(s, *c, V::METACRUISE, QLatin1String(row.cruise));
            binarytest::setMetaText(s, *c, V::METASTATION, QLatin1String(row.label));
            binarytest::setMetaText(s, *c, V::METATYPE, QLatin1String(row.type));
            binarytest::setMetaText(s, *c, V::METABASIC, QLatin1String(row.ship));
            binarytest::setMeta(s, V::METALONGITUDE, row.lon);
            binarytest::setMeta(s, V::METALATITUDE, row.lat);
            binarytest::setMeta(s, V::METAYEAR, row.year);
            binarytest::setMeta(s, V::METAMONTH, row.month);
            binarytest::setMeta(s, V::METADAY, row.day);
            binarytest::setMeta(s, V::METAHOUR, row.hour);
            binarytest::setMeta(s, V::METAMINUTE, row.minute);
            binarytest::setMeta(s, V::METABOTDEPTH, row.bottomDepth);
            const int n = 4;
            QVector<double> depth(n), temp(n), sal(n);
            QVector<quint8> flags(n, '1');
            for (int i = 0; i < n; ++i) {
                depth[i] = 10.0 * i;
                temp[i] = 5.0 + i;
                sal[i] = 35.0 + i / 100.0;
            }
            s.setValues(c->variable(DepthId), n, depth.constData(), flags.constData());
            s.setValues(c->variable(TemperatureId), n, temp.constData(), flags.constData());
            if (row.salinity)
                s.setValues(c->variable(SalinityId), n, sal.constData(), flags.constData());
            if (s.write(-1, false, true) != HUX::NoErr) {
                ADD_FAILURE() << "station " << row.label << ": " << qPrintable(HUX::lastErrorText());
                return nullptr;
            }
        }
        c->backEnd()->writeStationCount(-1);
    }
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr) {
        ADD_FAILURE() << "collection not opened: " << qPrintable(HUX::lastErrorText());
        return nullptr;
    }
    return c;
}

// The view's main window: makes the real dialog over the view, and names an
// installation whose program folder holds the source tree's compass rose.
class FilterHost : public viewstest::RecordingHost
{
public:
    QString install;
    bool mapInteraction = false;
    QPointer<DlgStationFilter> dialog;

    QString installationFolder() const override { return install; }
    QDialog *createStationFilterDialog(RView *view, int page) override
    {
        stationFilterPage = page;
        dialog = new DlgStationFilter(nullptr, view, mapInteraction, page);
        return dialog;
    }
};

class FilterFixture : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        ASSERT_TRUE(dir.isValid());
        host.install = dir.filePath(QStringLiteral("install")) + QLatin1Char('/');
        QDir().mkpath(host.install + QStringLiteral("bin_l64"));
        QFile::copy(testsupport::dataPath(QStringLiteral("../../data/program/windrose.png")),
                    host.install + QStringLiteral("bin_l64/windrose.png"));
        collection = makeFilterCollection(dir.filePath(QStringLiteral("Filter.hux")), GetParam());
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        // The criteria as a view document gives them: over the map's projection.
        view->setStationFilter(
            new RStationFilter(collection.get(), view->mapWindow()->geographicMap()));
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, TemperatureId,
                            false, DepthId, false, SalinityId, false);
        view->updateView(-1, true);
        view->resetHistory(false);
        view->setModified(false);
        host.undoLabels.clear();
    }

    void TearDown() override
    {
        delete host.dialog.data();
        view.reset();
        collection.reset();
        AppStatus::instance().setStatus(0);
    }

    RStationFilter *criteria() const { return view->stationFilter(); }

    // Opens the dialog the way the view does; null when it did not appear.
    DlgStationFilter *open()
    {
        view->editStationFilter();
        return host.dialog.data();
    }

    // Ends the dialog with OK or Cancel and lets the deferred deletion run;
    // the code the view received.
    int close(bool ok)
    {
        DlgStationFilter *d = host.dialog.data();
        if (!d)
            return -1;
        int code = -1;
        QObject::connect(d, &QDialog::finished, [&code](int r) { code = r; });
        if (ok)
            d->accept();
        else
            d->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return code;
    }

    int shownStations() const
    {
        const RIsoStationList *list = view->mapStationList();
        return list ? list->stationCount() : -1;
    }

    int rememberedPage() const
    {
        const RSettingsFile s(collection->settingsFilePath(), nullptr, QStringLiteral("Recent"));
        return s.intValue(QLatin1String(DlgStationFilter::PageKey), -1);
    }

    QTemporaryDir dir;
    FilterHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

} // namespace filtertest

#endif
