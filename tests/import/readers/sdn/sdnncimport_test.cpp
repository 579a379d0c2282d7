// SeaDataNet netCDF files through whole quiet import runs, read back
// through a collection object of its own: the real diap.nc (values as
// ncdump shows them, times as python3-cftime gives them, and the same
// stations as its Medatlas twin), profile, time-series and trajectory files
// made by ncgen from the CDL fixtures, into a new collection and into one
// whose variables use other flag schemes.

#include "sdnncfixture.h"

#include "rsdnncfilereader.h"
#include "rsdnsupport.h"

namespace sdnncimport_test {

using namespace sdnnc;

namespace {

constexpr double M = HUX::MissingValue;

// The values of one station's row of a (INSTANCE, level) variable, the
// fill values left out at the end.
std::vector<double> row(const std::vector<double> &all, int station, int levels)
{
    std::vector<double> out(all.begin() + station * levels, all.begin() + (station + 1) * levels);
    while (!out.empty() && out.back() == M)
        out.pop_back();
    return out;
}

void expectColumn(const StoredColumn &got, const std::vector<double> &want)
{
    ASSERT_EQ(size_t(got.values.size()), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        if (want[k] == M)
            EXPECT_EQ(got.values[int(k)], M) << k;
        else
            EXPECT_FLOAT_EQ(float(got.values[int(k)]), float(want[k])) << k;
    }
}

// The flags of a row of a byte flag variable as characters, for the values
// that are present.
QString flagRow(const std::vector<double> &flags, const std::vector<double> &values, int station, int levels)
{
    QString s;
    const std::vector<double> v = row(values, station, levels);
    for (size_t k = 0; k < v.size(); ++k)
        s += v[k] == M ? QChar('9') : QChar(char(flags[size_t(station * levels) + k]));
    return s;
}

TEST_F(SdnNcImport, TheDiapFileArrivesAsNcdumpAndCftimeShowIt)
{
    if (!testsupport::pythonHas({QStringLiteral("cftime")}))
        GTEST_SKIP() << "cftime is not available";
    const QString file = copyOf(QStringLiteral("import/sdn/diap.nc"), QStringLiteral("diap"));
    const RunResult r = import({file});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("ERROR:"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("WARNING:"))) << log.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 13);

    // Labels and units by the P01 and P06 codes where the settings know
    // them, else the file's own.
    EXPECT_EQ(r.stored.primary, QStringLiteral("Pressure"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Pressure")), QStringLiteral("pascals"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("NTRAYYDZ")), QStringLiteral("umol/l"));
    EXPECT_FALSE(r.stored.units.contains(QStringLiteral("crs")));
    EXPECT_FALSE(r.stored.units.contains(QStringLiteral("PRES_SEADATANET_QC")));
    for (const QString &label : r.stored.units.keys())
        EXPECT_EQ(r.stored.schemes.value(label), int(Q::SEADATANET)) << label.toStdString();

    const int levels = 11;
    const std::vector<double> pres = ncdumpValues(file, QStringLiteral("PRES"));
    const std::vector<double> no3 = ncdumpValues(file, QStringLiteral("NTRAYYDZ"));
    const std::vector<double> presQc = ncdumpValues(file, QStringLiteral("PRES_SEADATANET_QC"));
    const std::vector<double> no3Qc = ncdumpValues(file, QStringLiteral("NTRAYYDZ_SEADATANET_QC"));
    const std::vector<double> lon = ncdumpValues(file, QStringLiteral("LONGITUDE"));
    const std::vector<double> lat = ncdumpValues(file, QStringLiteral("LATITUDE"));
    const QStringList cruises = ncdumpTexts(file, QStringLiteral("SDN_CRUISE"));
    const QStringList stations = ncdumpTexts(file, QStringLiteral("SDN_STATION"));
    const QStringList cdiIds = ncdumpTexts(file, QStringLiteral("SDN_LOCAL_CDI_ID"));
    const QStringList links = ncdumpTexts(file, QStringLiteral("SDN_XLINK"));
    ASSERT_EQ(pres.size(), size_t(13 * levels));
    ASSERT_EQ(stations.size(), 13);
    ASSERT_EQ(links.size(), 26);
    const std::vector<double> when = cftimeInstants(ncdumpValues(file, QStringLiteral("TIME")),
                                                    QStringLiteral("days since -4713-01-01T00:00:00Z"),
                                                    QStringLiteral("julian"));
    ASSERT_EQ(when.size(), 13u);

    static const QRegularExpression href(QStringLiteral("xlink:href=\"([^\"]*)\""));
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const StoredStation &s = r.stored.stations[i];
        EXPECT_EQ(s.cruise, cruises[i]);
        EXPECT_EQ(s.label, stations[i]);
        EXPECT_NEAR(s.lon, lon[size_t(i)], 1e-4);
        EXPECT_NEAR(s.lat, lat[size_t(i)], 1e-4);
        // The file gives the times to a tenth of a second.
        EXPECT_NEAR(instant(s), when[size_t(i)], 0.1);
        expectColumn(s.columns.value(QStringLiteral("Pressure")), row(pres, i, levels));
        expectColumn(s.columns.value(QStringLiteral("NTRAYYDZ")), row(no3, i, levels));
        EXPECT_EQ(flagsText(s.columns.value(QStringLiteral("Pressure"))), flagRow(presQc, pres, i, levels));
        EXPECT_EQ(flagsText(s.columns.value(QStringLiteral("NTRAYYDZ"))), flagRow(no3Qc, no3, i, levels));

        // Each station its own identifiers and references.
        EXPECT_EQ(s.meta.value(QStringLiteral("LOCAL_CDI_ID")), cdiIds[i]);
        EXPECT_EQ(s.meta.value(QStringLiteral("EDMO_code")), QStringLiteral("486"));
        EXPECT_EQ(s.meta.value(QStringLiteral("References")),
                  href.match(links[2 * i]).captured(1) + QStringLiteral(" | ") + href.match(links[2 * i + 1]).captured(1));
        EXPECT_EQ(s.meta.value(QStringLiteral("Bot. Depth")), QString());
    }
    // Chronological Julian Day 2452254.728472 is 2001-12-10 17:29 UTC.
    const StoredStation &first = r.stored.stations.first();
    EXPECT_EQ(QString::asprintf("%04d-%02d-%02d %02d:%02d", int(first.year), int(first.month), int(first.day),
                                int(first.hour), int(first.minute)),
              QStringLiteral("2001-12-10 17:29"));
    EXPECT_EQ(first.samples, 7);
}

// diap.nc and the Medatlas file diap hold the same cruise: through both
// readers the stations, their identifiers, references, pressures and
// flags agree, and the nitrate of the netCDF file is the Medatlas nitrate
// rounded to one decimal.
TEST_F(SdnNcImport, TheDiapFileIsTheTwinOfItsMedatlasFile)
{
    const RunResult nc = import({copyOf(QStringLiteral("import/sdn/diap.nc"), QStringLiteral("nc"))});
    const RunResult med = run(ImportAction::MedAtlas, {copyOf(QStringLiteral("import/medatlas/diap"), QStringLiteral("med"))});
    ASSERT_TRUE(nc.stored.ok) << nc.log.join('\n').toStdString();
    ASSERT_TRUE(med.stored.ok) << med.log.join('\n').toStdString();
    ASSERT_EQ(nc.stored.stations.size(), 13);
    ASSERT_EQ(med.stored.stations.size(), 13);
    const QString medPres = QStringLiteral("SEA PRESSURE sea surface=0");
    const QString medNo3 = QStringLiteral("NITRATE (NO3-N) CONTENT");
    const Q gtspp(Q::GTSPP), sdn(Q::SEADATANET);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const StoredStation &a = nc.stored.stations[i];
        const StoredStation &b = med.stored.stations[i];
        EXPECT_EQ(a.cruise, b.cruise);
        EXPECT_EQ(a.label.toInt(), b.label.toInt()) << a.label.toStdString() << " " << b.label.toStdString();
        EXPECT_NEAR(a.lon, b.lon, 1e-4);
        EXPECT_NEAR(a.lat, b.lat, 1e-4);
        EXPECT_NEAR(instant(a), instant(b), 0.5);
        for (const char *label : {"LOCAL_CDI_ID", "EDMO_code", "References"})
            EXPECT_EQ(a.meta.value(QLatin1String(label)), b.meta.value(QLatin1String(label))) << label;
        EXPECT_FALSE(a.meta.value(QStringLiteral("References")).isEmpty());

        ASSERT_EQ(a.samples, b.samples);
        const StoredColumn ap = a.columns.value(QStringLiteral("Pressure"));
        const StoredColumn bp = b.columns.value(medPres);
        const StoredColumn an = a.columns.value(QStringLiteral("NTRAYYDZ"));
        const StoredColumn bn = b.columns.value(medNo3);
        ASSERT_EQ(ap.values.size(), bp.values.size());
        ASSERT_EQ(an.values.size(), bn.values.size());
        for (int k = 0; k < a.samples; ++k) {
            EXPECT_FLOAT_EQ(float(ap.values[k]), float(bp.values[k])) << k;
            // Both files say "no quality control" for the pressures.
            EXPECT_EQ(sdn.convertFlag(char(ap.flags[k]), Q::HUX), gtspp.convertFlag(char(bp.flags[k]), Q::HUX)) << k;
            if (bn.values[k] == M)
                continue; // the netCDF file writes 10, flag 0, for these
            EXPECT_NEAR(an.values[k], std::round(bn.values[k] * 10.0) / 10.0, 1e-4) << k;
            EXPECT_EQ(sdn.convertFlag(char(an.flags[k]), Q::HUX), gtspp.convertFlag(char(bn.flags[k]), Q::HUX)) << k;
        }
    }
}

TEST_F(SdnNcImport, AProfileFileIntoANewCollection)
{
    if (!testsupport::pythonHas({QStringLiteral("cftime")}))
        GTEST_SKIP() << "cftime is not available";
    const QString file = makeFile(QStringLiteral("profiles"), QStringLiteral("sdn_profile.cdl"));
    const RunResult r = import({file});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_TRUE(r.stored.ok) << log.toStdString();
    EXPECT_FALSE(log.contains(QLatin1String("WARNING:"))) << log.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    EXPECT_EQ(r.stored.primary, QStringLiteral("Pressure"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Pressure")), QStringLiteral("dbar"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Temperature")), QStringLiteral("degC"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Oxygen")), QStringLiteral("umol/l"));
    EXPECT_EQ(r.stored.units.size(), 3);

    const std::vector<double> when = cftimeInstants(ncdumpValues(file, QStringLiteral("TIME")),
                                                    QStringLiteral("days since 1950-01-01T00:00:00Z"),
                                                    QStringLiteral("gregorian"));
    ASSERT_EQ(when.size(), 2u);
    const char *pressureFlags[] = {"111", "12"};
    const char *temperatureFlags[] = {"13", "4A"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const StoredStation &s = r.stored.stations[i];
        EXPECT_EQ(s.cruise, QStringLiteral("64PE400"));
        EXPECT_EQ(s.label, QStringLiteral("ST%1").arg(i + 1));
        EXPECT_NEAR(instant(s), when[size_t(i)], 1e-3);
        expectColumn(s.columns.value(QStringLiteral("Pressure")), row(ncdumpValues(file, QStringLiteral("PRES")), i, 4));
        EXPECT_EQ(flagsText(s.columns.value(QStringLiteral("Pressure"))), QLatin1String(pressureFlags[i]));
        EXPECT_EQ(flagsText(s.columns.value(QStringLiteral("Temperature"))).left(2), QLatin1String(temperatureFlags[i]));
        EXPECT_EQ(s.meta.value(QStringLiteral("LOCAL_CDI_ID")), QStringLiteral("PE400_00%1").arg(i + 1));
        EXPECT_EQ(s.meta.value(QStringLiteral("EDMO_code")), QStringLiteral("1526"));
        EXPECT_EQ(s.meta.value(QStringLiteral("Instrument Info")), QStringLiteral("SDN:P01::TEMPPR01 SDN:L22::TOOL0022"));
    }
    const StoredStation &a = r.stored.stations[0];
    const StoredStation &b = r.stored.stations[1];
    EXPECT_NEAR(a.lon, 360.0 - 12.25, 1e-6);
    EXPECT_NEAR(b.lat, 61.75, 1e-6);
    ASSERT_EQ(a.samples, 3);
    ASSERT_EQ(b.samples, 2);
    expectColumn(a.columns.value(QStringLiteral("Temperature")), {12.375, 11.5, M});
    expectColumn(a.columns.value(QStringLiteral("Oxygen")), {250.125, 248.5, 240.0625});
    expectColumn(b.columns.value(QStringLiteral("Oxygen")), {M, 301.25});
    EXPECT_EQ(flagsText(a.columns.value(QStringLiteral("Oxygen"))), QStringLiteral("106"));
    EXPECT_EQ(flagsText(b.columns.value(QStringLiteral("Oxygen"))).mid(1), QStringLiteral("7"));
    EXPECT_NEAR(a.meta.value(QStringLiteral("Bot. Depth")).toDouble(), 2345.5, 0.5);
    EXPECT_EQ(b.meta.value(QStringLiteral("Bot. Depth")), QString());
    EXPECT_EQ(a.meta.value(QStringLiteral("References")),
              QStringLiteral("https://example.org/platform/64PE | https://example.org/cdi?edmo=1526&id=PE400_001"));
    EXPECT_EQ(b.meta.value(QStringLiteral("References")), QStringLiteral("https://example.org/platform/64PE"));
}

// An open collection whose variables use the Argo, GTSPP and WOCE bottle
// schemes: the SeaDataNet flags are converted into each.
TEST_F(SdnNcImport, FlagsAreConvertedIntoAnExistingCollectionsSchemes)
{
    ASSERT_TRUE(openTarget(QStringLiteral("target"), {{QStringLiteral("Pressure"), QStringLiteral("dbar"), Q::ARGO},
                                                      {QStringLiteral("Temperature"), QStringLiteral("degC"), Q::GTSPP},
                                                      {QStringLiteral("Oxygen"), QStringLiteral("umol/l"), Q::WOCEBOTTLE}}));
    const QString file = makeFile(QStringLiteral("profiles"), QStringLiteral("sdn_profile.cdl"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << (r.analysisLog + r.log).join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << (r.analysisLog + r.log).join('\n').toStdString();
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Temperature")), int(Q::GTSPP));
    const StoredStation &a = r.stored.stations[0];
    const StoredStation &b = r.stored.stations[1];
    EXPECT_EQ(flagsText(a.columns.value(QStringLiteral("Pressure"))), converted(QStringLiteral("111"), Q::ARGO));
    EXPECT_EQ(flagsText(a.columns.value(QStringLiteral("Temperature"))).left(2), converted(QStringLiteral("13"), Q::GTSPP));
    EXPECT_EQ(flagsText(b.columns.value(QStringLiteral("Temperature"))), converted(QStringLiteral("4A"), Q::GTSPP));
    EXPECT_EQ(flagsText(a.columns.value(QStringLiteral("Oxygen"))), converted(QStringLiteral("106"), Q::WOCEBOTTLE));
    // The conversions follow the public definitions: SeaDataNet 1 good,
    // 4 bad, A uncertain; GTSPP 1 good, 4 bad; WOCE bottle 2 good.
    EXPECT_EQ(flagsText(a.columns.value(QStringLiteral("Temperature"))).left(1), QStringLiteral("1"));
    EXPECT_EQ(flagsText(b.columns.value(QStringLiteral("Temperature"))).left(1), QStringLiteral("4"));
    EXPECT_EQ(flagsText(a.columns.value(QStringLiteral("Oxygen"))).left(1), QStringLiteral("2"));
    expectColumn(a.columns.value(QStringLiteral("Temperature")), {12.375, 11.5, M});
    EXPECT_EQ(a.label, QStringLiteral("ST1"));
}

// A flag 9 ("missing value", L20) beside a value the file holds is the
// file's word on that value: it arrives as 9 in a SeaDataNet collection and
// as a code of no value ("not reported") in the WOCE bottle scheme, never
// as the default flag.
TEST_F(SdnNcImport, AFlagNineBesideAValueIsKept)
{
    QString cdl = cdlText(QStringLiteral("sdn_profile.cdl"));
    const QString flags = QStringLiteral("DOXY_SEADATANET_QC = 49, 48, 54, 57,");
    ASSERT_TRUE(cdl.contains(flags));
    cdl.replace(flags, QStringLiteral("DOXY_SEADATANET_QC = 49, 57, 54, 57,"));
    const QString file = makeFile(QStringLiteral("nine"), cdl);
    {
        SCOPED_TRACE("a new collection");
        const RunResult r = import({file});
        ASSERT_TRUE(r.stored.ok) << (r.analysisLog + r.log).join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 2);
        const StoredStation &a = r.stored.stations[0];
        expectColumn(a.columns.value(QStringLiteral("Oxygen")), {250.125, 248.5, 240.0625});
        EXPECT_EQ(flagsText(a.columns.value(QStringLiteral("Oxygen"))), QStringLiteral("196"));
    }
    {
        SCOPED_TRACE("a WOCE bottle variable");
        ASSERT_TRUE(openTarget(QStringLiteral("target"),
                               {{QStringLiteral("Pressure"), QStringLiteral("dbar"), Q::ARGO},
                                {QStringLiteral("Temperature"), QStringLiteral("degC"), Q::GTSPP},
                                {QStringLiteral("Oxygen"), QStringLiteral("umol/l"), Q::WOCEBOTTLE}}));
        const RunResult r = import({file});
        ASSERT_TRUE(r.stored.ok) << (r.analysisLog + r.log).join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 2);
        const QString oxygen = flagsText(r.stored.stations[0].columns.value(QStringLiteral("Oxygen")));
        ASSERT_EQ(oxygen.size(), 3);
        EXPECT_EQ(HUXQualityFlagSet(Q::WOCEBOTTLE).flagText(oxygen[1].toLatin1()), QStringLiteral("not reported"));
    }
}

// A time series: TIME is the primary variable, its values the file's
// Chronological Julian Days; the station's time is its first sample's.
TEST_F(SdnNcImport, ATimeSeriesKeepsItsJulianDaysAsPrimaryVariable)
{
    if (!testsupport::pythonHas({QStringLiteral("cftime")}))
        GTEST_SKIP() << "cftime is not available";
    const QString file = makeFile(QStringLiteral("series"), QStringLiteral("sdn_timeseries.cdl"));
    const RunResult r = import({file});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_TRUE(r.stored.ok) << log.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1) << log.toStdString();
    EXPECT_EQ(r.stored.primary, QStringLiteral("Chronological Julian Date"));
    EXPECT_EQ(r.stored.units.value(r.stored.primary), QStringLiteral("days"));
    EXPECT_EQ(r.stored.valueTypes.value(r.stored.primary), int(V::DOUBLE));
    const StoredStation &s = r.stored.stations.first();
    EXPECT_EQ(s.cruise, QStringLiteral("MOORING7"));
    EXPECT_EQ(s.label, QStringLiteral("M7"));
    ASSERT_EQ(s.samples, 3);
    const std::vector<double> t = ncdumpValues(file, QStringLiteral("TIME"));
    const StoredColumn time = s.columns.value(r.stored.primary);
    ASSERT_EQ(time.values.size(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(time.values[k], t[size_t(k)]) << k;
    EXPECT_EQ(flagsText(time), QStringLiteral("112"));
    expectColumn(s.columns.value(QStringLiteral("Temperature")), {14.5, 14.625, M});
    EXPECT_EQ(flagsText(s.columns.value(QStringLiteral("Temperature"))).left(2), QStringLiteral("14"));
    const std::vector<double> when = cftimeInstants({t[0]}, QStringLiteral("days since -4713-01-01T00:00:00Z"),
                                                    QStringLiteral("julian"));
    ASSERT_EQ(when.size(), 1u);
    EXPECT_NEAR(instant(s), when[0], 0.1);
    EXPECT_EQ(s.day, 10);
    EXPECT_EQ(s.hour, 17);
}

// A trajectory: every point is a station of one sample, numbered from 1,
// with the cruise of its instance; a point without longitude is handed on
// without a position and the importer leaves it out.
TEST_F(SdnNcImport, EveryPointOfATrajectoryIsAStation)
{
    if (!testsupport::pythonHas({QStringLiteral("cftime")}))
        GTEST_SKIP() << "cftime is not available";
    const QString file = makeFile(QStringLiteral("track"), QStringLiteral("sdn_trajectory.cdl"));
    const RunResult r = import({file});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_TRUE(r.stored.ok) << log.toStdString();
    EXPECT_EQ(r.stored.primary, QStringLiteral("Depth"));
    const std::vector<double> when = cftimeInstants(ncdumpValues(file, QStringLiteral("TIME")),
                                                    QStringLiteral("hours since 2010-06-01 06:00:00"),
                                                    QStringLiteral("proleptic_gregorian"));
    const std::vector<double> lon = ncdumpValues(file, QStringLiteral("LONGITUDE"));
    const std::vector<double> psal = ncdumpValues(file, QStringLiteral("PSAL"));
    ASSERT_EQ(when.size(), 4u);
    ASSERT_EQ(r.stored.stations.size(), 3) << log.toStdString();
    const int points[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const StoredStation &s = r.stored.stations[i];
        const int p = points[i];
        EXPECT_EQ(s.label, QString::number(p + 1));
        EXPECT_EQ(s.cruise, QStringLiteral("TSG2010"));
        EXPECT_NEAR(s.lon, 360.0 + lon[size_t(p)], 1e-6);
        EXPECT_NEAR(instant(s), when[size_t(p)], 1e-3);
        ASSERT_EQ(s.samples, 1);
        expectColumn(s.columns.value(QStringLiteral("Salinity")), {psal[size_t(p)]});
        EXPECT_EQ(s.meta.value(QStringLiteral("LOCAL_CDI_ID")), QStringLiteral("TSG2010_1"));
    }
    EXPECT_EQ(flagsText(r.stored.stations[1].columns.value(QStringLiteral("Salinity"))), QStringLiteral("2"));
}

// A trajectory file with two instances: its stations are the MAXT points,
// read from the first instance's rows and all with its cruise; the second
// instance's rows give no stations of their own.
TEST_F(SdnNcImport, ATrajectoryOfTwoInstancesGivesOneStationPerPoint)
{
    QString cdl = cdlText(QStringLiteral("sdn_trajectory.cdl"));
    const QList<QPair<QString, QString>> edits = {
        {QStringLiteral("INSTANCE = 1 ;"), QStringLiteral("INSTANCE = 2 ;")},
        {QStringLiteral(" SDN_CRUISE = \"TSG2010\" ;"), QStringLiteral(" SDN_CRUISE = \"TSG2010\", \"TSG2011\" ;")},
        {QStringLiteral(" SDN_STATION = \"track\" ;"), QStringLiteral(" SDN_STATION = \"track\", \"other\" ;")},
        {QStringLiteral(" SDN_LOCAL_CDI_ID = \"TSG2010_1\" ;"),
         QStringLiteral(" SDN_LOCAL_CDI_ID = \"TSG2010_1\", \"TSG2011_1\" ;")},
        {QStringLiteral(" SDN_EDMO_CODE = 729 ;"), QStringLiteral(" SDN_EDMO_CODE = 729, 729 ;")},
        {QStringLiteral(" LONGITUDE = -5.5, -5.25, _, -4.75 ;"),
         QStringLiteral(" LONGITUDE = -5.5, -5.25, -5, -4.75, 10, 10.25, 10.5, 10.75 ;")},
        {QStringLiteral(" LATITUDE = 36, 36.125, 36.25, 36.375 ;"),
         QStringLiteral(" LATITUDE = 36, 36.125, 36.25, 36.375, 40, 40, 40, 40 ;")},
        {QStringLiteral(" TIME = 0, 0.5, 1, 25.75 ;"), QStringLiteral(" TIME = 0, 0.5, 1, 25.75, 48, 49, 50, 51 ;")},
        {QStringLiteral(" DEPTH = 3, 3, 3, 3.5 ;"), QStringLiteral(" DEPTH = 3, 3, 3, 3.5, 4, 4, 4, 4 ;")},
        {QStringLiteral(" PSAL = 36.5, 36.625, 36.75, _ ;"),
         QStringLiteral(" PSAL = 36.5, 36.625, 36.75, 36.875, 38, 38, 38, 38 ;")},
        {QStringLiteral(" PSAL_SEADATANET_QC = 49, 50, 51, 57 ;"),
         QStringLiteral(" PSAL_SEADATANET_QC = 49, 50, 51, 49, 49, 49, 49, 49 ;")},
    };
    for (const auto &e : edits) {
        ASSERT_TRUE(cdl.contains(e.first)) << e.first.toStdString();
        cdl.replace(e.first, e.second);
    }
    const QString file = makeFile(QStringLiteral("two"), cdl);
    const RunResult r = import({file});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_TRUE(r.stored.ok) << log.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 4) << log.toStdString();
    const double psal[] = {36.5, 36.625, 36.75, 36.875};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const StoredStation &s = r.stored.stations[i];
        EXPECT_EQ(s.label, QString::number(i + 1));
        EXPECT_EQ(s.cruise, QStringLiteral("TSG2010"));
        EXPECT_NEAR(s.lat, 36.0 + 0.125 * i, 1e-6);
        expectColumn(s.columns.value(QStringLiteral("Salinity")), {psal[i]});
    }
}

// Without TIME, or with units that do not decode, the stations keep no
// date; the second case says so and names the file and the variable.
TEST_F(SdnNcImport, WithoutAUsableTimeTheStationsGetNoDate)
{
    const QString base = cdlText(QStringLiteral("sdn_profile.cdl"));
    QString none = base;
    none.replace(QRegularExpression(QStringLiteral("\\tdouble TIME\\(INSTANCE\\) ;.*?TIME:_FillValue = -99999. ;\\n"),
                                    QRegularExpression::DotMatchesEverythingOption),
                 QString());
    none.replace(QStringLiteral(" TIME = 25567.5, 25568.1234375 ;\n"), QString());
    QString bad = base;
    bad.replace(QStringLiteral("days since 1950-01-01T00:00:00Z"), QStringLiteral("days since the launch"));
    int n = 0;
    for (const QString &cdl : {none, bad}) {
        SCOPED_TRACE(n);
        const QString file = makeFile(QStringLiteral("t%1").arg(++n), cdl);
        const RunResult r = import({file});
        ASSERT_TRUE(r.stored.ok) << (r.analysisLog + r.log).join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 2);
        for (const StoredStation &s : r.stored.stations) {
            EXPECT_EQ(s.year, M);
            EXPECT_EQ(s.samples > 0, true);
        }
        const QStringList problems = problemsOf(r, file);
        if (n == 2)
            EXPECT_EQ(linesWith(problems, {QStringLiteral("variable TIME"), QStringLiteral("\"the launch\"")}).size(), 1)
                << problems.join('\n').toStdString();
        else
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}

// A CDI summary that knows one station of diap.nc: that station gets its
// values, the others a warning each with their own identifiers.
TEST_F(SdnNcImport, CdiSummaryValuesReachTheStationTheyDescribe)
{
    const QString file = copyOf(QStringLiteral("import/sdn/diap.nc"), QStringLiteral("cdi"));
    const QString csv = at(QStringLiteral("cdi/cdi_summary.csv"));
    ASSERT_TRUE(testsupport::writeBytes(
        csv, "\"CDI-record id\",\"LOCAL_CDI_ID\",\"CDI-partner\",\"Data set name\",\"Originator\",\"Data Holding Centre\","
             "\"Project\",\"Platform type\",\"Instrument / gear type\",\"Data access restriction\"\n"
             "\"77\",\"FI35200110014_00005_H09/v1\",\"IRD (486)\",\"DIAPALIS 2 bottles\",\"IRD\",\"SISMER\","
             "\"JGOFS\",\"research vessel\",\"bottle\",\"SeaDataNet licence\"\n"));
    const RunResult r = import({csv, file});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_TRUE(r.stored.ok) << log.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 13) << log.toStdString();
    const StoredStation &known = r.stored.stations[1];
    EXPECT_EQ(known.meta.value(QStringLiteral("Data set name")), QStringLiteral("DIAPALIS 2 bottles"));
    EXPECT_EQ(known.meta.value(QStringLiteral("Instrument / gear type")), QStringLiteral("bottle"));
    EXPECT_EQ(known.meta.value(QStringLiteral("LOCAL_CDI_ID")), QStringLiteral("FI35200110014_00005_H09"));
    EXPECT_EQ(r.stored.stations[0].meta.value(QStringLiteral("Data set name")), QString());
    EXPECT_EQ(linesWith(r.log, {QStringLiteral("No CDI metadata found (EDMO_code=486, LOCAL_CDI_ID=FI35200110014_00001_H09).")})
                  .size(),
              1)
        << log.toStdString();
    EXPECT_TRUE(linesWith(r.log, {QStringLiteral("LOCAL_CDI_ID=FI35200110014_00005_H09")}).isEmpty()) << log.toStdString();
}

} // namespace

} // namespace sdnncimport_test
