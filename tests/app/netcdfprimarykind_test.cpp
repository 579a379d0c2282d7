// A netCDF file opened as a collection through the real main window: the
// axis of its primary variable decides what kind of stations the collection
// holds. Profiles along a vertical axis draw their station windows with the
// primary variable downward, series along time with the primary variable
// across; the netCDF export of such a collection names the feature type.
// The files are made by ncgen from CDL written after the CF conventions'
// examples of profiles and station time series (CF 1.7, appendix H).

#include "viewwindow.h"

#include "pcollection.h"
#include "rdatawindow.h"
#include "rnetcdffilereader.h"
#include "rview.h"

#include "threeprofilescdl.h"

#include <QProcess>
#include <QStandardPaths>

namespace netcdfprimarykind_test {

namespace {

using namespace viewwindow;
using namespace windowhome;

using threeprofilescdl::ThreeProfilesCdl;

// Two moorings, four times each.
const char *const SeriesCdl = R"(netcdf series {
dimensions:
	station = 2 ;
	time = 4 ;
variables:
	float lat(station) ;
		lat:standard_name = "latitude" ;
		lat:units = "degrees_north" ;
		lat:axis = "Y" ;
	float lon(station) ;
		lon:standard_name = "longitude" ;
		lon:units = "degrees_east" ;
		lon:axis = "X" ;
	double time(time) ;
		time:standard_name = "time" ;
		time:units = "days since 2000-01-01 00:00:00" ;
		time:axis = "T" ;
	float temperature(station, time) ;
		temperature:standard_name = "sea_water_temperature" ;
		temperature:units = "degC" ;
		temperature:_FillValue = -999.f ;
		temperature:coordinates = "time lat lon" ;
// global attributes:
		:Conventions = "CF-1.6" ;
		:featureType = "timeSeries" ;
data:
 lat = 54.5, 55.25 ;
 lon = 7.5, 8.25 ;
 time = 7305, 7305.25, 7305.5, 7305.75 ;
 temperature = 6.5, 6.75, 7, 7.25, 5.5, 5.75, 6, 6.25 ;
}
)";

class NetCdfPrimaryKindTest : public ViewWindowTest
{
protected:
    bool makeFile(const char *name, const char *cdl)
    {
        const QString source = root.filePath(QStringLiteral("data/%1.cdl").arg(name));
        writeFile(source, cdl);
        collectionPath = root.filePath(QStringLiteral("data/%1.nc").arg(name));
        return QProcess::execute(QStringLiteral("ncgen"),
                                 {QStringLiteral("-o"), collectionPath, source})
               == 0;
    }
};

TEST_F(NetCdfPrimaryKindTest, ThePrimaryAxisDecidesProfilesOrSeries)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ncgen")).isEmpty())
        GTEST_SKIP() << "ncgen is missing";
    const struct {
        const char *name;
        const char *cdl;
        const char *primary;
        int dataType;
        const char *featureType;
    } files[] = {{"profiles", ThreeProfilesCdl, "depth", HUXCollection::Profiles, "profile"},
                 {"series", SeriesCdl, "time", HUXCollection::TimeSeries, "timeSeries"}};
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(makeFile(file.name, file.cdl));
        RMainWindow *w = openWindow(true);
        ASSERT_NE(w, nullptr) << "the netCDF file does not open";
        RCollection *c = w->currentCollection();
        ASSERT_EQ(c->formatCode(), int(PCollection::NetCdfFormat));
        ASSERT_EQ(c->primaryVarIndex(), 0);
        ASSERT_NE(c->primaryVariable(), nullptr);
        EXPECT_EQ(c->primaryVariable()->label(), QString::fromLatin1(file.primary));
        int field = -1, type = -1;
        c->dataFieldAndType(&field, &type);
        EXPECT_EQ(type, file.dataType);

        // The station windows of the first view: depth downward for
        // profiles, time across for series.
        RView *view = w->currentView();
        ASSERT_GE(view->dataWindowCount(), 1);
        const RDataWindow *station = view->dataWindow(1);
        ASSERT_NE(station, nullptr);
        const int primaryAxis = file.dataType == HUXCollection::TimeSeries ? 0 : 1;
        EXPECT_EQ(station->axisVarSpec(primaryAxis).id, 0) << "the primary variable's axis";
        EXPECT_NE(station->axisVarSpec(1 - primaryAxis).id, 0);

        // The export of the collection says which feature it holds.
        const QString exported = root.filePath(QStringLiteral("out/%1.nc").arg(file.name));
        QDir().mkpath(QFileInfo(exported).absolutePath());
        const int stations[] = {0, 1};
        QString error;
        ASSERT_EQ(c->exportNetCdf(exported, 1, nullptr, false, false, false, false, {}, {0, 1},
                                  stations, 2, QStringLiteral("test"), QString(), QString(),
                                  &error),
                  2)
            << error.toStdString();
        QProcess dump;
        dump.start(QStringLiteral("ncdump"), {QStringLiteral("-h"), exported});
        ASSERT_TRUE(dump.waitForFinished(30000));
        const QString header = QString::fromUtf8(dump.readAllStandardOutput());
        EXPECT_TRUE(header.contains(QStringLiteral(":featureType = \"%1\" ;").arg(file.featureType)))
            << header.toStdString();

        ASSERT_TRUE(w->collectionManager()->closeCollection(true, false));
    }
}

} // namespace

} // namespace netcdfprimarykind_test
