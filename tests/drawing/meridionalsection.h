#ifndef MERIDIONALSECTION_H
#define MERIDIONALSECTION_H

// The fixture of the data-window tests that stand on a real section: a
// meridional line of 20 CTD stations along 30 W from 47.5 S to 47.5 N
// (pressure, temperature, salinity, oxygen) and three stations along 50 W,
// written to a CF6 collection, with the views, station lists and the map
// side of a section that the windows ask for.

#include "allkinds.h"
#include "binarycollections.h"
#include "datawindowfixture.h"

#include "drvdvartypes.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rgeographicmap.h"
#include "risostationlist.h"
#include "rsection.h"
#include "rsectionowner.h"
#include "rwindow.h"

#include <QImage>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QVector>

#include <memory>
#include <vector>

namespace meridional {

constexpr double M = -1e10;
constexpr int NoVar = static_cast<int>(0x80000002u);
constexpr int LineStations = 20;
constexpr int OffStations = 3;
constexpr int StationTotal = LineStations + OffStations;

enum Var { Pressure = 0, Temperature, Salinity, Oxygen };

inline double stationLon(int i)
{
    return i < LineStations ? -30.0 : -50.0;
}
inline double stationLat(int i)
{
    return i < LineStations ? -47.5 + 5.0 * i : -10.0 + 10.0 * (i - LineStations);
}
// Station 7 is a shallow cast that never reaches 100 dbar.
inline int samplesOf(int i)
{
    return i == 7 ? 4 : 8 + i % 5;
}
// Samples every 25 dbar. Temperature is missing at 50 dbar on every fourth
// station, oxygen at 125 dbar on every third and on all of station 11;
// salinity at 25 dbar of odd stations is flagged bad ('4').
inline double value(int var, int i, int k)
{
    const double p = 25.0 * k;
    switch (var) {
    case Pressure:
        return p;
    case Temperature:
        return i % 4 == 0 && k == 2 ? M : 24.0 - 0.04 * p - 0.2 * i;
    case Salinity:
        return 34.5 + 0.002 * p + 0.01 * i;
    default:
        return i == 11 || (i % 3 == 0 && k == 5) ? M : 250.0 - 0.3 * p + i;
    }
}
inline quint8 flagOf(int var, int i, int k)
{
    return var == Salinity && i % 2 == 1 && k == 1 ? '4' : '1';
}

class StationVector : public RIsoStationList
{
public:
    QVector<int> stations;
    int stationCount() const override { return stations.size(); }
    int stationAt(int position) const override { return stations.value(position, -1); }
};

// The map window's side of the section.
class SectionMap : public RSectionOwner
{
public:
    RGeographicMap map{-60, 0, -60, 60};
    QImage image{QSize(400, 800), QImage::Format_ARGB32};
    std::unique_ptr<RWindow> window;
    HUXCollection *collection = nullptr;
    QVector<int> shown;
    RDrvdVariableSet *variables = nullptr;

    SectionMap() { window = std::make_unique<RWindow>(nullptr, &map, 8.0, 1.0, 16.0, 1.0, &image); }
    void sectionMapRange(double *a, double *b, double *c, double *d) const override
    {
        map.getRange(a, b, c, d);
    }
    int sectionProjectionKind() const override { return 0; }
    double sectionPlaceWidth() const override { return 8.0; }
    double sectionPlaceHeight() const override { return 16.0; }
    QString sectionViewsDir() const override { return QString(); }
    QString sectionCollectionName() const override { return QStringLiteral("Line"); }
    QString installationFolder() const override { return QString(); }
    QString runSectionSaveDialog(const QString &, const QString &, const QString &,
                                 const QString &, const QStringList &) override
    {
        return QString();
    }
    void updateViewStatus() override {}
    void sectionStationsCleared() override
    {
        variables->removeWithDependents(RDrvdVariableSet::SectionCoordinateId);
    }
    RWindow *sectionMapWindow() const override { return window.get(); }
    HUXCollection *sectionCollection() const override { return collection; }
    QVector<int> sectionShownStations() const override { return shown; }
    RDrvdVariableSet *sectionDerivedVariables() const override { return variables; }
    void sectionCoordinateVariableChanged() override {}
};

class ScopeView : public TestDataWindowView
{
public:
    ScopeView() { stations = &listed; }
    StationVector listed;
    QVector<int> picked;
    RSection *sectionOfMap = nullptr;
    QVector<int> pickedStations() const override { return picked; }
    RSection *section() const override { return sectionOfMap; }
    bool sectionCoordinateRange(double *start, double *end) const override
    {
        return sectionOfMap && sectionOfMap->isComputed()
               && sectionOfMap->coordinateRange(start, end);
    }
};


// Writes the collection; false when it cannot be made.
inline bool writeCollection(const QString &path)
{
    typedef HUXVariable V;
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Pressure"), V::FLOAT, 4, QStringLiteral("dbar")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
        binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8),
        binarytest::dataVariable(QStringLiteral("Oxygen"), V::FLOAT, 4, QStringLiteral("umol/kg"))};
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, QString(), binarytest::mandatoryMeta(102), data, Pressure);
    if (!c)
        return false;
    for (int i = 0; i < StationTotal; ++i) {
        HUXStation s(c.get(), 100);
        s.resetMetaData();
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("LINE"));
        binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("S%1").arg(i));
        binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
        binarytest::setMeta(s, V::METALONGITUDE, stationLon(i));
        binarytest::setMeta(s, V::METALATITUDE, stationLat(i));
        binarytest::setMeta(s, V::METAYEAR, 2011);
        binarytest::setMeta(s, V::METAMONTH, 3);
        binarytest::setMeta(s, V::METADAY, 1 + i);
        const int n = samplesOf(i);
        for (int var = Pressure; var <= Oxygen; ++var) {
            std::vector<double> v;
            std::vector<quint8> flags;
            for (int k = 0; k < n; ++k) {
                v.push_back(value(var, i, k));
                flags.push_back(flagOf(var, i, k));
            }
            if (s.setValues(c->variable(var), n, v.data(), flags.data()) != HUX::NoErr)
                return false;
        }
        if (binarytest::append(s, *c) != HUX::NoErr)
            return false;
    }
    return true;
}

// A derived variable of the kind on the collection (inputs and parameters
// as given); its id, or the missing integer.
inline int addDerived(RCollection *collection, int kind, const QString &label,
                      const QString &units, const QVector<int> &inputs = {},
                      const QVector<int> &intParams = {},
                      const QVector<double> &doubleParams = {})
{
    int status = -1;
    QString message;
    auto *v = new RDrvdVariable(&status, &message, collection, label, units, kind, 4, inputs,
                                intParams, doubleParams, QVector<QString>());
    if (status != HUX::NoErr) {
        delete v;
        return HUX::MissingInt;
    }
    return collection->addDerivedVariable(v, HUX::MissingInt);
}

// Potential temperature referenced to 0 dbar from pressure, temperature
// and salinity.
inline int addTheta(RCollection *collection)
{
    return addDerived(collection, DRVDVART::POTTEMP, QStringLiteral("Potential Temperature"),
                      QStringLiteral("degC"), {Pressure, Temperature, Salinity}, {1}, {0.0});
}

// A test suite over the collection: written once per suite, opened for
// each test with its derived-variable set and potential temperature.
template <class Suite>
class CollectionSuite : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        registerAllDerivedKinds();
        dir = new QTemporaryDir;
        path = dir->filePath(QStringLiteral("Line.hux"));
        ASSERT_TRUE(writeCollection(path));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }

    void openCollection()
    {
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        ASSERT_EQ(collection->stationCount(), StationTotal);
        collection->setDerivedVariableSet(&derived);
        thetaId = addTheta(collection.get());
        ASSERT_NE(collection->variable(thetaId), nullptr);
    }

    static inline QTemporaryDir *dir = nullptr;
    static inline QString path;
    std::unique_ptr<RCollection> collection;
    RDrvdVariableSet derived;
    int thetaId = -1;
};

} // namespace meridional

#endif
