// A netCDF station's meta record is written straight into the station's
// metadata block where the reader knows the record's place, and a text or
// a date that repeats from the station before is taken again rather than
// made anew. Whatever the order the stations are read in, and whichever
// station object reads them, each record must hold what its own station of
// the file gives: a shorter text after a longer one without the longer
// one's tail, an empty text that writes nothing, a fill value as the stored
// missing value, and the date and time of day of each station's time when
// consecutive stations share a day, a time or neither. The file is made
// by ncgen from the CDL below.

#include "ncemulationrecords.h"

#include "huxstation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "memorycollection.h"
#include "metavartemplates.h"
#include "ncfixture.h"
#include "pstation.h"
#include "rcollection.h"
#include "rmetavartemplates.h"
#include "testsupport.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ncmetaslots_test {

namespace {

const char *const MetaCdl = R"(netcdf metaslots {
dimensions:
	station = 7 ;
	z = 2 ;
	strlen = 12 ;
variables:
	char cruise(station, strlen) ;
	double time(station) ;
		time:units = "hours since 2001-02-03 04:00:00" ;
	float lat(station) ;
		lat:units = "degrees_north" ;
		lat:_FillValue = 99999.f ;
	float lon(station) ;
		lon:units = "degrees_east" ;
	float var9(station) ;
		var9:long_name = "Bot. Depth" ;
		var9:units = "m" ;
		var9:_FillValue = -1.f ;
	float z(z) ;
		z:axis = "Z" ;
	float temp(station, z) ;
data:
 cruise = "Longer name", "Longer name", "Short", "", "Short", "Other", "Other" ;
 time = 0, 0, 6.5, 30, 30, 30.25, 1000 ;
 lat = 1, 1, 2, _, 3, 3, 4 ;
 lon = -1, -1, 182, 3, 3, 3, 5 ;
 var9 = 100, 100, _, 300, 300, 300, 400 ;
 z = 0, 1 ;
 temp = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 ;
})";

struct Expected
{
    const char *cruise;
    double lat, lon, botDepth;
    int year, month, day, hour, minute;
};

// Station 3 has no cruise text (the file name stays), no latitude; station
// 2 no bottom depth. Stations 0 and 1 share their time, 3 and 4 too, 2 and
// 5 their day with the station before, 6 is a day of another month.
const Expected Stations[] = {
    {"Longer name", 1, -1, 100, 2001, 2, 3, 4, 0},
    {"Longer name", 1, -1, 100, 2001, 2, 3, 4, 0},
    {"Short", 2, 182, -1e10, 2001, 2, 3, 10, 30},
    {"metaslots.nc", -1e10, 3, 300, 2001, 2, 4, 10, 0},
    {"Short", 3, 3, 300, 2001, 2, 4, 10, 0},
    {"Other", 3, 3, 300, 2001, 2, 4, 10, 15},
    {"Other", 4, 5, 400, 2001, 3, 16, 20, 0},
};
constexpr int StationCount = 7;

// The meta record's bytes, values and flags, as the station holds them.
class MetaStation : public HUXStation
{
public:
    using HUXStation::HUXStation;
    QByteArray metaBytes() const
    {
        const PStation *r = record();
        const RRecordBuffer *values = const_cast<PStation *>(r)->metaValueBuffer();
        const RRecordBuffer *flags = const_cast<PStation *>(r)->metaFlagBuffer();
        return QByteArray(values->block(), values->capacity()) + QByteArray(flags->block(), flags->capacity());
    }
};

struct MetaFile
{
    QTemporaryDir dir;
    RCollection collection{QStringLiteral("emulated.dat"), QString()};
    std::unique_ptr<HUXVariableSet> set;
    std::unique_ptr<RNetCdfFileReader> reader;

    bool open(QString *error)
    {
        const QString file =
            ncfixture::makeNc(dir.path(), QStringLiteral("metaslots"), QString::fromUtf8(MetaCdl), QStringLiteral("nc3"), error);
        if (file.isEmpty())
            return false;
        collection.replaceBackEnd(new PMemoryCollection(&collection, PCollection::GenericFormat));
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(1);
        meta.append(RMetaVarTemplates::createBotDepthVariable());
        QList<HUXVariable *> data = {new HUXVariable(QStringLiteral("z"), QString(), 2, 0, HUXVariable::BASIC,
                                                     HUXVariable::DOUBLE, 8)};
        collection.create(meta, data, 0, 0, 0, 0, 0);
        set = std::make_unique<HUXVariableSet>(cloneVariables(meta), QList<HUXVariable *>(), 0, QMap<int, int>(), 0,
                                               0, 0, 0);
        deleteVariables(meta);
        deleteVariables(data);
        if (collection.HUXCollection::open(3, QString()) != HUX::NoErr)
            return false;
        reader = std::make_unique<RNetCdfFileReader>(nullptr, file, QString());
        if (!reader->readHeader() || !reader->autoSetUpEmulation(set.get()))
            return false;
        reader->setEmulatedCollection(&collection);
        return reader->updateStationCount() == StationCount;
    }

    bool read(HUXStation &station, int k)
    {
        return reader->selectStation(k) >= 0 && reader->readStationRecord(station, k);
    }
};

void expectStation(HUXStation &station, int k, const char *road)
{
    const Expected &e = Stations[k];
    EXPECT_EQ(station.metaValueTextByType(HUXVariable::METACRUISE), QString::fromUtf8(e.cruise)) << road << k;
    EXPECT_EQ(station.metaValueTextByType(HUXVariable::METASTATION), QString::number(k)) << road << k;
    EXPECT_EQ(station.metaValueTextByType(HUXVariable::METATYPE), QStringLiteral("B")) << road << k;
    EXPECT_NEAR(station.metaValueByType(HUXVariable::METALATITUDE), e.lat, 1e-4) << road << k;
    EXPECT_NEAR(station.metaValueByType(HUXVariable::METALONGITUDE), e.lon, 1e-4) << road << k;
    EXPECT_NEAR(station.metaValueByType(HUXVariable::METABOTDEPTH), e.botDepth, 1e-4) << road << k;
    EXPECT_EQ(station.metaValueByType(HUXVariable::METAYEAR), e.year) << road << k;
    EXPECT_EQ(station.metaValueByType(HUXVariable::METAMONTH), e.month) << road << k;
    EXPECT_EQ(station.metaValueByType(HUXVariable::METADAY), e.day) << road << k;
    EXPECT_EQ(station.metaValueByType(HUXVariable::METAHOUR), e.hour) << road << k;
    EXPECT_EQ(station.metaValueByType(HUXVariable::METAMINUTE), e.minute) << road << k;
}

} // namespace

TEST(NetCdfMetaRecord, EveryStationHoldsItsOwnMetaRecordWhateverWasReadBefore)
{
    MetaFile f;
    QString error;
    ASSERT_TRUE(f.open(&error)) << error.toStdString();

    // The reference: every station read into a station object of its own.
    std::vector<QByteArray> fresh;
    for (int k = 0; k < StationCount; ++k) {
        MetaStation station(&f.collection, 100);
        ASSERT_TRUE(f.read(station, k));
        expectStation(station, k, "fresh ");
        fresh.push_back(station.metaBytes());
    }

    // One station object read forwards, backwards and in jumps, and a
    // second one that takes turns with it.
    const std::vector<int> orders[] = {
        {0, 1, 2, 3, 4, 5, 6},
        {6, 5, 4, 3, 2, 1, 0},
        {0, 3, 3, 1, 4, 2, 5, 6, 0, 6},
    };
    const char *roads[] = {"forwards ", "backwards ", "jumps "};
    MetaStation station(&f.collection, 100);
    MetaStation other(&f.collection, 100);
    for (int o = 0; o < 3; ++o) {
        for (int k : orders[o]) {
            ASSERT_TRUE(f.read(station, k));
            expectStation(station, k, roads[o]);
            EXPECT_EQ(station.metaBytes(), fresh[size_t(k)]) << roads[o] << k;
        }
    }
    for (int k : {1, 2, 3, 3, 6, 0}) {
        ASSERT_TRUE(f.read(station, k));
        ASSERT_TRUE(f.read(other, (k + 2) % StationCount));
        EXPECT_EQ(station.metaBytes(), fresh[size_t(k)]) << "taking turns " << k;
        EXPECT_EQ(other.metaBytes(), fresh[size_t((k + 2) % StationCount)]) << "taking turns " << k;
    }
}

} // namespace ncmetaslots_test
