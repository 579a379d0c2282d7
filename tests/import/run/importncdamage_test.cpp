// netCDF files whose header is whole but whose values or attributes break
// what the format and the file itself say of them, made by ncgen from the
// readers' CDL fixtures with one text changed, through whole quiet runs of
// the real importer: each is told in the import log with the file and what
// was found, and the whole files give none of these warnings. These are the
// damaged files that the library reads without an error (a flag that is no
// code, a value outside its valid range, a time axis out of order, units
// without a reference date, a companion variable renamed).

#include "quietrunfixture.h"

#include "ncfixture.h"

namespace importncdamage_test {

using namespace importrun;

namespace {

// An OceanSITES time series of the layout of the data centres' files
// (GL_201207_TS_DB_44761.nc): byte flags with their valid range, a data
// mode of one character from its flag values.
const char *const SeriesCdl = R"(netcdf series {
dimensions:
	TIME = UNLIMITED ;
	DEPTH = 1 ;
variables:
	double TIME(TIME) ;
		TIME:standard_name = "time" ;
		TIME:units = "days since 1950-01-01T00:00:00Z" ;
		TIME:valid_min = 0. ;
		TIME:valid_max = 90000. ;
		TIME:axis = "T" ;
	float DEPTH(DEPTH) ;
		DEPTH:standard_name = "depth" ;
		DEPTH:units = "meter" ;
		DEPTH:positive = "down" ;
		DEPTH:axis = "Z" ;
	float LATITUDE ;
		LATITUDE:standard_name = "latitude" ;
		LATITUDE:units = "degrees_north" ;
	float LONGITUDE ;
		LONGITUDE:standard_name = "longitude" ;
		LONGITUDE:units = "degrees_east" ;
	float TEMP(TIME, DEPTH) ;
		TEMP:standard_name = "sea_water_temperature" ;
		TEMP:units = "degree_Celsius" ;
		TEMP:_FillValue = 9.96921e+36f ;
	byte TEMP_QC(TIME, DEPTH) ;
		TEMP_QC:long_name = "quality flag" ;
		TEMP_QC:conventions = "OceanSites reference table 2" ;
		TEMP_QC:_FillValue = -128b ;
		TEMP_QC:valid_min = 0b ;
		TEMP_QC:valid_max = 9b ;
		TEMP_QC:flag_values = 0b, 1b, 2b, 3b, 4b, 5b, 6b, 7b, 8b, 9b ;
	char TEMP_DM(TIME, DEPTH) ;
		TEMP_DM:long_name = "method of data processing" ;
		TEMP_DM:conventions = "OceanSITES reference table 5" ;
		TEMP_DM:flag_values = "R, P, D, M" ;
		TEMP_DM:_FillValue = " " ;

// global attributes:
		:data_type = "OceanSITES time-series data" ;
		:format_version = "1.1" ;
data:

 TIME = 22837.5, 22837.625, 22837.75, 22837.875 ;

 DEPTH = 0 ;

 LATITUDE = 48.3 ;

 LONGITUDE = -44.1 ;

 TEMP = 12.6, 12.7, 12.8, 12.9 ;

 TEMP_QC = 1, 1, 2, 1 ;

 TEMP_DM = "RRRR" ;
}
)";

struct NcDamage
{
    const char *name;
    int action;
    const char *cdl;    // a fixture under tests/data, or the CDL text itself
    const char *marker; // text of the CDL that the damage changes
    const char *replacement;
    bool everywhere;    // every occurrence (a variable renamed)
    const char *told;   // what the warning says
};

const NcDamage Damages[] = {
    // The generic netCDF reader behind a netCDF file opened as a collection.
    {"flag outside its valid range", ImportAction::Collection, SeriesCdl, "TEMP_QC = 1, 1, 2, 1",
     "TEMP_QC = 1, 65, 2, 1", false, "netCDF variable TEMP_QC, station 2: the value 65 lies outside its valid "
                                     "range (0 to 9)"},
    {"time beyond its valid maximum", ImportAction::Collection, SeriesCdl, "22837.75, 22837.875",
     "22837.75, 2261634.5", false, "netCDF variable TIME, index 3: the value 2261634.5 lies outside"},
    {"data mode none of its flag values", ImportAction::Collection, SeriesCdl, "TEMP_DM = \"RRRR\"",
     "TEMP_DM = \"RRAR\"", false, "netCDF variable TEMP_DM, station 3: the code \"A\" is none of its flag values "
                                  "\"RPDM\""},
    {"time axis out of order", ImportAction::Collection, SeriesCdl, "22837.625, 22837.75", "22837.625, 0", false,
     "netCDF coordinate variable TIME: its value 0 at index 2 breaks the order"},
    {"depth axis out of order", ImportAction::Collection, "netcdf/nccoll_profiles.cdl", "depth = 0, 10, 25, 50, 100",
     "depth = 0, 10, 25, 32, 0", false, "netCDF coordinate variable depth: its value 0 at index 4 breaks the order"},
    {"time units without reference date", ImportAction::Collection, "netcdf/nccoll_profiles.cdl",
     "\"days since 2000-01-01 00:00:00\"", "\"days si\"", false,
     "netCDF variable time: its time units \"days si\" give no reference date"},
    // Argo.
    {"trajectory flag no Argo code", ImportAction::ArgoTrajectory, "import/argotraj/argo_traj_core.cdl",
     "PRES_QC = \"34589", "PRES_QC = \"3X589", false,
     "variable PRES_QC, cycle 1, measurement 2: the quality flag \"X\" is none of the Argo codes"},
    {"trajectory position flag no Argo code", ImportAction::ArgoTrajectory, "import/argotraj/argo_traj_core.cdl",
     "POSITION_QC = \"234589", "POSITION_QC = \"2@4589", false,
     "variable POSITION_QC, cycle 1, measurement 2: the quality flag \"@\""},
    {"trajectory cycle number not listed", ImportAction::ArgoTrajectory, "import/argotraj/argo_traj_core.cdl",
     "56, 56, 56, 56, 56, 57,", "56, 56, 56, 56, 56, 77,", false,
     "1 measurements carry a cycle number that CYCLE_NUMBER_INDEX does not list (the first: measurement 11, "
     "cycle number 77)"},
    {"trajectory platform number cut", ImportAction::ArgoTrajectory, "import/argotraj/argo_traj_core.cdl",
     "PLATFORM_NUMBER = \"2901234\"", "PLATFORM_NUMBER = \"2901\"", false,
     "cycle 1: its PLATFORM_NUMBER \"2901\" is no WMO number"},
    {"trajectory JULD units", ImportAction::ArgoTrajectory, "import/argotraj/argo_traj_core.cdl",
     "JULD:units = \"days since 1950-01-01 00:00:00 UTC\"", "JULD:units = \"days\"", false,
     "the units \"days\" of JULD give no reference date"},
    {"profile flag no Argo code", ImportAction::ArgoProfile, "import/argo/core31.cdl", "\"14023\"", "\"14x23\"", false,
     "variable TEMP_QC, profile 1, level 3: the quality flag \"x\" is none of the Argo codes"},
    {"profile without DATA_MODE", ImportAction::ArgoProfile, "import/argo/core31.cdl", "DATA_MODE", "dATA_MODE", true,
     "the file has no variable DATA_MODE, which every Argo profile file holds"},
    {"profile data mode", ImportAction::ArgoProfile, "import/argo/core31.cdl", "DATA_MODE = \"RDDRRD\"",
     "DATA_MODE = \"QDDRRD\"", false, "profile 1: its DATA_MODE \"Q\" is none of \"R\", \"A\", \"D\""},
    {"CORA platform empty", ImportAction::Cora, "import/argo/cora.cdl", "\"FITA\"", "\"\"", false,
     "profile 1: its PLATFORM_NUMBER is empty"},
    // The other netCDF formats.
    {"GTSPP reference time of day", ImportAction::Gtspp, "import/gtspp/gtspp_depth.cdl",
     "\"days since 1900-01-01 00:00:00\"", "\"days since 1900-01-01 40:00:00\"", false,
     "the units \"days since 1900-01-01 40:00:00\" of time give no reference date"},
    {"WOD time without units", ImportAction::Wod, "import/wod/wod_67064.cdl", "time:units", "time:unitz", false,
     "the variable time has no units"},
    {"WOD row sizes renamed", ImportAction::Wod, "import/wod/wod_67064.cdl", "Phosphate_row_size",
     "Phosphate_ro7_size", true, "the dimension Phosphate_obs has no variable Phosphate_row_size"},
    {"GOSUD date", ImportAction::Gosud, "import/gosud/gosud_track.cdl", "DATE =\n  \"20180704153012\"", "DATE =\n  \"2018070415\"",
     false, "measurement 1: its DATE \"2018070415\" is no date of the form YYYYMMDDhhmmss"},
};

class ImportNcDamage : public ImportRunTest
{
protected:
    void SetUp() override
    {
        ImportRunTest::SetUp();
        // As in a command file: the automatic netCDF layout.
        host.hasWizard = false;
        host.installation = QDir::cleanPath(testsupport::dataPath() + QStringLiteral("/../../data")) + '/';
    }

    // The fixture made by ncgen, with the damage when there is one, in a
    // folder of its own; the file's path.
    QString made(const NcDamage &d, bool damaged)
    {
        const bool inline_ = QByteArray(d.cdl).contains('{');
        QString cdl = inline_ ? QString::fromUtf8(d.cdl)
                              : QString::fromUtf8(testsupport::readBytes(testsupport::dataPath(QLatin1String(d.cdl))));
        const QString stem = inline_ ? QStringLiteral("series")
                                     : QFileInfo(QLatin1String(d.cdl)).completeBaseName();
        if (damaged) {
            const QString marker = QString::fromUtf8(d.marker);
            EXPECT_TRUE(cdl.contains(marker)) << d.cdl << " has no " << d.marker;
            if (d.everywhere)
                cdl.replace(marker, QString::fromUtf8(d.replacement));
            else
                cdl.replace(cdl.indexOf(marker), marker.size(), QString::fromUtf8(d.replacement));
        }
        const QString folder = at(QStringLiteral("in%1").arg(++m_copies));
        QDir().mkpath(folder);
        QString error;
        const QString nc = ncfixture::makeNc(folder, stem, cdl, QStringLiteral("nc3"), &error);
        EXPECT_FALSE(nc.isEmpty()) << qPrintable(error);
        return nc;
    }

    int m_copies = 0;
};

bool ncLogHasWarningWith(const QStringList &log, const QString &fileName, const QString &text)
{
    // The message log starts its lines with the level, the analysis log
    // gives it after the station and file columns.
    for (const QString &l : log)
        if (l.contains(QLatin1String("WARNING:")) && l.contains(fileName) && l.contains(text))
            return true;
    return false;
}

TEST_F(ImportNcDamage, ValuesAndAttributesAgainstTheFormatAreTold)
{
    for (const NcDamage &d : Damages) {
        SCOPED_TRACE(d.name);
        const QString file = made(d, true);
        const RunResult r = runAction(d.action, file);
        EXPECT_TRUE(ncLogHasWarningWith(r.log, QFileInfo(file).fileName(), QString::fromUtf8(d.told)))
            << r.log.join('\n').toStdString();
    }
}

// JULD whose units lost their date still counts from the Argo reference
// date: the stations keep the dates of the whole file, not days after year 0.
TEST_F(ImportNcDamage, TrajectoryJuldWithoutAReferenceDateCountsFrom1950)
{
    const NcDamage *juld = nullptr;
    for (const NcDamage &d : Damages)
        if (QByteArray(d.name) == "trajectory JULD units")
            juld = &d;
    ASSERT_NE(juld, nullptr);
    const RunResult whole = runAction(juld->action, made(*juld, false));
    const RunResult damaged = runAction(juld->action, made(*juld, true));
    ASSERT_FALSE(whole.stored.stations.isEmpty());
    ASSERT_EQ(damaged.stored.stations.size(), whole.stored.stations.size());
    for (int i = 0; i < whole.stored.stations.size(); ++i) {
        const StoredStation &a = whole.stored.stations[i];
        const StoredStation &b = damaged.stored.stations[i];
        EXPECT_EQ(b.year, a.year) << "station " << i;
        EXPECT_EQ(b.month, a.month) << "station " << i;
        EXPECT_EQ(b.day, a.day) << "station " << i;
        EXPECT_EQ(b.hour, a.hour) << "station " << i;
    }
}

TEST_F(ImportNcDamage, WholeFilesGiveNoneOfTheseWarnings)
{
    const QStringList damageTexts = {QStringLiteral("outside its valid range"), QStringLiteral("none of its flag"),
                                     QStringLiteral("breaks the order"), QStringLiteral("give no reference date"),
                                     QStringLiteral("none of the Argo codes"), QStringLiteral("does not list"),
                                     QStringLiteral("PLATFORM_NUMBER"), QStringLiteral("DATA_MODE"),
                                     QStringLiteral("has no units"), QStringLiteral("has no variable"),
                                     QStringLiteral("is no date"),
                                     QStringLiteral("bytes after the values its netCDF header describes")};
    QStringList seen;
    for (const NcDamage &d : Damages) {
        if (seen.contains(QLatin1String(d.cdl)))
            continue;
        seen << QLatin1String(d.cdl);
        SCOPED_TRACE(d.name);
        const QString file = made(d, false);
        const RunResult r = runAction(d.action, file);
        EXPECT_FALSE(r.stored.stations.isEmpty()) << r.log.join('\n').toStdString();
        for (const QString &text : damageTexts)
            EXPECT_FALSE(ncLogHasWarningWith(r.log, QFileInfo(file).fileName(), text)) << r.log.join('\n').toStdString();
    }
}

// Bytes inserted among the values of a classic file leave its header whole,
// and the library reads every value behind them from the wrong place; a
// writer leaves nothing after the values the header describes, so the file
// says so by its length. The real WOD file and the readers' fixtures.
TEST_F(ImportNcDamage, BytesInsertedAmongTheValuesAreTold)
{
    struct Source
    {
        int action;
        QString file;
    };
    std::vector<Source> sources;
    QStringList seen;
    for (const NcDamage &d : Damages) {
        if (seen.contains(QLatin1String(d.cdl)))
            continue;
        seen << QLatin1String(d.cdl);
        sources.push_back({d.action, made(d, false)});
    }
    const QString wod = at(QStringLiteral("realwod/wod_008015632O.nc"));
    QDir().mkpath(QFileInfo(wod).absolutePath());
    ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("import/wod/wod_008015632O.nc")), wod));
    sources.push_back({ImportAction::Wod, wod});
    for (const Source &s : sources) {
        SCOPED_TRACE(s.file.toStdString());
        const QByteArray whole = testsupport::readBytes(s.file);
        ASSERT_GT(whole.size(), 64);
        // Among the last values, well behind the header.
        QByteArray damaged = whole;
        damaged.insert(whole.size() - 16, QByteArray(14, 'x'));
        const QString copy = QFileInfo(s.file).absolutePath() + QStringLiteral("/inserted_") + QFileInfo(s.file).fileName();
        ASSERT_TRUE(testsupport::writeBytes(copy, damaged));
        // The whole file says nothing of the kind.
        const RunResult w = runAction(s.action, s.file);
        EXPECT_FALSE(ncLogHasWarningWith(w.log, QFileInfo(s.file).fileName(), QStringLiteral("bytes after the values")))
            << w.log.join('\n').toStdString();
        const RunResult r = runAction(s.action, copy);
        EXPECT_TRUE(ncLogHasWarningWith(r.log, QFileInfo(copy).fileName(),
                                        QStringLiteral("the file holds 14 bytes after the values its netCDF header describes")))
            << r.log.join('\n').toStdString();
    }
}

} // namespace

} // namespace importncdamage_test
