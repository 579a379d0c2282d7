// "export_data" in a command file writes the stations the map lists, and a
// map fitted to a collection's stations lists every one of them. The
// stations here lie in a cluster of one or two degrees, as an Argo float's
// profiles do, with positions that do not survive the inventory's packing
// to 1e-7 degree: the southernmost and the westernmost would fall just
// outside a domain fitted to the header positions alone.

#include "appwindowfixture.h"

#include "binarycollections.h"
#include "rcollection.h"
#include "rcollectionmanager.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <string>

namespace exportdomain_test {

namespace {

using binarytest::V;

struct Position
{
    double lon, lat;
};

// The westernmost is the third, the southernmost the second.
const Position Cluster[] = {{-61.90, 45.3012},   {-62.50, 44.68426667}, {-63.64388333, 45.9876},
                            {-62.95, 46.20},     {-62.20, 45.50},       {-63.10, 45.05}};
constexpr int ClusterSize = int(sizeof Cluster / sizeof Cluster[0]);

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The station labels of the exported sheet's rows, sorted and joined by
// commas: the column named "Station" of the header line after the "//"
// comments.
std::string exportedStations(const QString &path)
{
    QSet<QString> labels;
    int column = -1;
    for (const QString &line : readAll(path).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("//")) || line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (column < 0) {
            column = fields.indexOf(QRegularExpression(QStringLiteral("^Station\\b.*")));
            if (column < 0)
                return std::string();
            continue;
        }
        if (column < fields.size() && !fields.at(column).isEmpty())
            labels.insert(fields.at(column));
    }
    QStringList sorted = labels.values();
    sorted.sort();
    return sorted.join(QLatin1Char(',')).toStdString();
}

std::string labelsOf(const QString &prefix, int n)
{
    QStringList labels;
    for (int i = 0; i < n; ++i)
        labels << prefix + QString::number(i);
    labels.sort();
    return labels.join(QLatin1Char(',')).toStdString();
}

class ExportDomain : public apptest::AppWindowTest
{
protected:
    bool runCommands(const QStringList &lines)
    {
        const QString path = root.filePath(QStringLiteral("run.cmd"));
        apptest::writeFile(path, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        RMainWindow *w = window();
        return w && w->processCommandFile(path, nullptr, false);
    }
    QString runLog() const
    {
        RMainWindow *w = RMainWindow::existingInstance();
        return w ? readAll(w->runLogFile()) : QString();
    }
};

// A CF6 collection of the cluster, opened by the run: the new view fits its
// map to the collection's domain.
TEST_F(ExportDomain, AnOpenedCollectionExportsEveryStation)
{
    const QString path = root.filePath(QStringLiteral("data/Cluster.hux"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
        ASSERT_TRUE(c) << qPrintable(HUX::lastErrorText());
        for (int i = 0; i < ClusterSize; ++i) {
            HUXStation s(c.get(), 100);
            binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 3, i);
            binarytest::setMeta(s, V::METALONGITUDE, Cluster[i].lon);
            binarytest::setMeta(s, V::METALATITUDE, Cluster[i].lat);
            ASSERT_EQ(s.write(-1, false, true), HUX::NoErr) << qPrintable(HUX::lastErrorText());
        }
        c->backEnd()->writeStationCount(-1);
    }
    const QString sheet = root.filePath(QStringLiteral("stations.txt"));
    ASSERT_TRUE(runCommands({QStringLiteral("open_collection ") + path,
                             QStringLiteral("export_data ") + sheet}))
        << runLog().toStdString();
    EXPECT_EQ(exportedStations(sheet), labelsOf(QStringLiteral("S"), ClusterSize));
}

// The cluster as the profiles of one Argo multi-profile file (core format
// 3.1, made by ncgen), imported into a new collection by the run; the map
// of the empty collection shows the globe until the run fits it to the
// imported stations.
TEST_F(ExportDomain, AnImportedArgoFileExportsEveryProfile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ncgen")).isEmpty())
        GTEST_SKIP() << "ncgen (netcdf-bin) is not installed";
    QString lat, lon, cycle, juld;
    for (int i = 0; i < ClusterSize; ++i) {
        const QString sep = i + 1 < ClusterSize ? QStringLiteral(", ") : QStringLiteral(" ;");
        lat += QString::number(Cluster[i].lat, 'g', 12) + sep;
        lon += QString::number(Cluster[i].lon, 'g', 12) + sep;
        cycle += QString::number(i + 1) + sep;
        juld += QString::number(25000.5 + 10 * i) + sep;
    }
    const QString cdl = QStringLiteral(R"(netcdf cluster {
dimensions:
	STRING2 = 2 ;
	STRING4 = 4 ;
	STRING8 = 8 ;
	STRING16 = 16 ;
	STRING32 = 32 ;
	STRING64 = 64 ;
	N_PROF = 6 ;
	N_LEVELS = 3 ;
variables:
	char DATA_TYPE(STRING16) ;
	char FORMAT_VERSION(STRING4) ;
	char PLATFORM_NUMBER(N_PROF, STRING8) ;
	char PROJECT_NAME(N_PROF, STRING64) ;
	char PI_NAME(N_PROF, STRING64) ;
	int CYCLE_NUMBER(N_PROF) ;
		CYCLE_NUMBER:_FillValue = 99999 ;
	char DIRECTION(N_PROF) ;
	char DATA_CENTRE(N_PROF, STRING2) ;
	char DATA_MODE(N_PROF) ;
	char PLATFORM_TYPE(N_PROF, STRING32) ;
	char WMO_INST_TYPE(N_PROF, STRING4) ;
	double JULD(N_PROF) ;
		JULD:units = "days since 1950-01-01 00:00:00 UTC" ;
		JULD:_FillValue = 999999. ;
	double JULD_LOCATION(N_PROF) ;
		JULD_LOCATION:units = "days since 1950-01-01 00:00:00 UTC" ;
		JULD_LOCATION:_FillValue = 999999. ;
	double LATITUDE(N_PROF) ;
		LATITUDE:_FillValue = 99999. ;
	double LONGITUDE(N_PROF) ;
		LONGITUDE:_FillValue = 99999. ;
	float PRES(N_PROF, N_LEVELS) ;
		PRES:_FillValue = 99999.f ;
	char PRES_QC(N_PROF, N_LEVELS) ;
	float TEMP(N_PROF, N_LEVELS) ;
		TEMP:_FillValue = 99999.f ;
	char TEMP_QC(N_PROF, N_LEVELS) ;
data:
 DATA_TYPE = "Argo profile" ;
 FORMAT_VERSION = "3.1" ;
 PLATFORM_NUMBER = "4902345", "4902345", "4902345", "4902345", "4902345", "4902345" ;
 PROJECT_NAME = "ARGO", "ARGO", "ARGO", "ARGO", "ARGO", "ARGO" ;
 PI_NAME = "Jane Doe", "Jane Doe", "Jane Doe", "Jane Doe", "Jane Doe", "Jane Doe" ;
 CYCLE_NUMBER = %1
 DIRECTION = "AAAAAA" ;
 DATA_CENTRE = "ME", "ME", "ME", "ME", "ME", "ME" ;
 DATA_MODE = "RRRRRR" ;
 PLATFORM_TYPE = "APEX", "APEX", "APEX", "APEX", "APEX", "APEX" ;
 WMO_INST_TYPE = "846", "846", "846", "846", "846", "846" ;
 JULD = %2
 JULD_LOCATION = %2
 LATITUDE = %3
 LONGITUDE = %4
 PRES = 5, 10, 20, 5, 10, 20, 5, 10, 20, 5, 10, 20, 5, 10, 20, 5, 10, 20 ;
 PRES_QC = "111", "111", "111", "111", "111", "111" ;
 TEMP = 8, 7, 6, 8, 7, 6, 8, 7, 6, 8, 7, 6, 8, 7, 6, 8, 7, 6 ;
 TEMP_QC = "111", "111", "111", "111", "111", "111" ;
}
)")
                              .arg(cycle, juld, lat, lon);
    const QString cdlPath = root.filePath(QStringLiteral("argo/cluster.cdl"));
    apptest::writeFile(cdlPath, cdl.toUtf8());
    const QString nc = root.filePath(QStringLiteral("argo/4902345_prof.nc"));
    QProcess ncgen;
    ncgen.start(QStringLiteral("ncgen"), {QStringLiteral("-k"), QStringLiteral("nc3"),
                                          QStringLiteral("-o"), nc, cdlPath});
    ASSERT_TRUE(ncgen.waitForFinished(60000) && ncgen.exitCode() == 0)
        << ncgen.readAllStandardError().toStdString();

    const QString sheet = root.filePath(QStringLiteral("profiles.txt"));
    const QString collectionPath = root.filePath(QStringLiteral("work/argo.hux"));
    const QStringList lines = {
        QStringLiteral("create_collection ") + collectionPath + QStringLiteral(", ARGOPROFILES"),
        QStringLiteral("open_collection ") + collectionPath,
        QStringLiteral("import_data ") + nc + QStringLiteral(", ARGOPROFILES"),
        QStringLiteral("set_axis_full_ranges 0"), QStringLiteral("export_data ") + sheet};
    ASSERT_TRUE(runCommands(lines)) << runLog().toStdString();
    RCollection *collection = RMainWindow::existingInstance()->collectionManager()->currentCollection();
    ASSERT_TRUE(collection);
    ASSERT_EQ(collection->stationCount(), ClusterSize);
    // Argo labels its profiles by cycle, data mode and direction.
    EXPECT_EQ(exportedStations(sheet), "1_R_A,2_R_A,3_R_A,4_R_A,5_R_A,6_R_A");
}

} // namespace

} // namespace exportdomain_test
