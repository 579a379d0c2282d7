// Whole quiet imports of Argo profile files (core 3.1, B-Argo 3.1,
// synthetic 1.0 and a real delayed-mode file) into a new collection and
// into an open collection whose variables use other flag schemes: labels,
// positions, dates (python's datetime), meta values with the code tables,
// values (ncdump), flags (Argo reference table 2 by meaning) and errors.

#include "argofixture.h"

#include <QProcess>

namespace argoprofileimport_test {

using namespace argotest;

namespace {

const QString Pres = QStringLiteral("Pressure (original)");
const QString PresAdj = QStringLiteral("Pressure (adjusted)");
const QString Temp = QStringLiteral("Temperature (original)");
const QString TempAdj = QStringLiteral("Temperature (adjusted)");
const QString Psal = QStringLiteral("Practical Salinity (original)");

// Argo reference table 2: the meaning of each flag code, by the texts the
// program's schemes give those meanings.
struct ArgoMeaning
{
    char argo;
    const char *argoText;
    const char *seaDataNetText;
    const char *woceCtdText; // none where WOCE has no code of that meaning
};
const ArgoMeaning argoTable2[] = {
    {'0', "no QC was performed", "no quality control", nullptr},
    {'1', "good data", "good value", "acceptable measurement"},
    {'2', "probably good data", "probably good value", "acceptable measurement"},
    {'3', "probably bad data that are potentially correctable", "probably bad value",
     "questionable measurement"},
    {'4', "bad data", "bad value", "bad measurement"},
    {'5', "value changed", "changed value", nullptr},
    {'8', "interpolated value", "interpolated value", nullptr},
    {'9', "missing value", "missing value", "not reported"},
};

// The flag a collection variable of the scheme should hold for an Argo
// flag, found through the meaning of the Argo code.
char expectedFlag(char argo, int scheme)
{
    for (const ArgoMeaning &m : argoTable2) {
        if (m.argo != argo)
            continue;
        if (scheme == HUXQualityFlagSet::ARGO)
            return flagWithText(scheme, QLatin1String(m.argoText));
        if (scheme == HUXQualityFlagSet::SEADATANET)
            return flagWithText(scheme, QLatin1String(m.seaDataNetText));
        if (scheme == HUXQualityFlagSet::WOCECTD && m.woceCtdText)
            return flagWithText(scheme, QLatin1String(m.woceCtdText));
    }
    return HUXQualityFlagSet(HUXQualityFlagSet::ARGO).convertFlag(argo, scheme);
}

struct Profile
{
    int index; // in the file
    QString cruise, label;
    double lon, lat;
    double days; // JULD_LOCATION; -1e10 none
    QString centre, instrument, investigator, platformType;
};

class ArgoProfileImport : public ArgoImportTest
{
protected:
    // The stored column of profile p equals the variable's valid levels as
    // ncdump shows them, flags by reference table 2.
    void expectColumn(const StoredStation &st, const QString &label, const QString &file,
                      const QString &variable, int profile, int levels, const QVector<int> &valid,
                      int scheme)
    {
        SCOPED_TRACE(label.toStdString());
        ASSERT_TRUE(st.columns.contains(label));
        const StoredColumn &c = st.columns.value(label);
        const QVector<double> all = dumpedValues(file, variable);
        const QByteArray flags = dumpedChars(file, variable + QStringLiteral("_QC"));
        ASSERT_GE(all.size(), (profile + 1) * levels);
        ASSERT_EQ(c.values.size(), valid.size());
        for (int i = 0; i < valid.size(); ++i) {
            const int k = profile * levels + valid[i];
            const double want = all[k];
            if (want == HUX::MissingValue) {
                EXPECT_EQ(c.values[i], HUX::MissingValue) << i;
                continue;
            }
            EXPECT_NEAR(c.values[i], want, std::fabs(want) * 1e-6 + 1e-9) << i;
            if (!flags.isEmpty()) {
                EXPECT_EQ(char(c.flags[i]), expectedFlag(flags[k], scheme))
                    << i << " argo " << flags[k];
            }
        }
    }

    void expectHeader(const StoredStation &st, const Profile &p)
    {
        SCOPED_TRACE(p.label.toStdString());
        EXPECT_EQ(st.cruise, p.cruise);
        EXPECT_EQ(st.label, p.label);
        EXPECT_EQ(st.type, QStringLiteral("C"));
        EXPECT_NEAR(st.lon, lon360(p.lon), 1e-9);
        EXPECT_NEAR(st.lat, p.lat, 1e-9);
        if (p.days != HUX::MissingValue) {
            bool ok = false;
            const std::vector<double> d = pythonDate(p.days, &ok);
            ASSERT_TRUE(ok);
            ASSERT_EQ(d.size(), 6u);
            // The time of day to the hundredth of a second: a time just
            // before a full minute may come out as that minute.
            const double got = (st.day * 24 + st.hour) * 3600 + st.minute * 60 + st.second;
            const double want = (d[2] * 24 + d[3]) * 3600 + d[4] * 60 + d[5];
            EXPECT_EQ(st.year, d[0]);
            EXPECT_EQ(st.month, d[1]);
            EXPECT_NEAR(got, want, 0.01);
        }
        EXPECT_EQ(st.meta.value(QStringLiteral("Data Centre")), p.centre);
        EXPECT_EQ(st.meta.value(QStringLiteral("WMO Instrument Type")), p.instrument);
        EXPECT_EQ(st.meta.value(QStringLiteral("Principal Investigator")), p.investigator);
        EXPECT_EQ(st.meta.value(QStringLiteral("Platform Type")), p.platformType);
        EXPECT_EQ(st.meta.value(QStringLiteral("Platform Number")),
                  p.cruise == QLatin1String("unknown") ? QString() : p.cruise);
    }

    const QVector<Profile> coreProfiles = {
        {0, "6901234", "12_R_A", -30.5, 45.25, 25000.5208333333, "IF (Ifremer, France)",
         "846 (Webb Research, Sea-Bird conductivity sensor)", "Jane Doe", "APEX"},
        {1, "6901234", "12a_D_A", -30.5, 45.25, 25000.5208333333, "IF (Ifremer, France)",
         "846 (Webb Research, Sea-Bird conductivity sensor)", "Jane Doe", "APEX"},
        {2, "6901234", "12b_D_A", -30.5, 45.25, 25000.5208333333, "IF (Ifremer, France)",
         "846 (Webb Research, Sea-Bird conductivity sensor)", "Jane Doe", "APEX"},
        {3, "6901234", "13_R_D", 170.25, -12.125, 25010.2604166667, "AO (AOML, USA)",
         "846 (Webb Research, Sea-Bird conductivity sensor)", "Jane Doe", "APEX"},
        // Profile 4 has no longitude and gives no station.
        {5, "6901235", "unknown", 359.75, 0.5, 25030.75, "XX", "46", "John Roe", "ARVOR"},
    };
    // The levels with a valid pressure, per profile of core31.
    const QVector<QVector<int>> coreLevels = {{0, 1, 2, 4},    {0, 1, 2, 4}, {0, 1, 2, 4},
                                              {0, 1, 2, 3, 4}, {},           {0, 3, 4}};
};

TEST_F(ArgoProfileImport, CoreProfilesIntoANewCollection)
{
    const QString file = makeNc(QStringLiteral("core31"), QStringLiteral("core31.cdl"));
    ASSERT_FALSE(file.isEmpty());
    const RunResult r = importAs(ImportAction::ArgoProfile, {file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.primary, Pres);
    EXPECT_EQ(r.stored.schemes.value(Temp), int(HUXQualityFlagSet::ARGO));
    ASSERT_EQ(r.stored.stations.size(), coreProfiles.size()) << r.log.join('\n').toStdString();
    for (int s = 0; s < coreProfiles.size(); ++s) {
        const Profile &p = coreProfiles[s];
        const StoredStation &st = r.stored.stations[s];
        expectHeader(st, p);
        if (HasFatalFailure())
            return;
        const QVector<int> &levels = coreLevels[p.index];
        EXPECT_EQ(st.samples, levels.size());
        const int argo = HUXQualityFlagSet::ARGO;
        expectColumn(st, Pres, file, QStringLiteral("PRES"), p.index, 5, levels, argo);
        expectColumn(st, PresAdj, file, QStringLiteral("PRES_ADJUSTED"), p.index, 5, levels, argo);
        expectColumn(st, Temp, file, QStringLiteral("TEMP"), p.index, 5, levels, argo);
        expectColumn(st, TempAdj, file, QStringLiteral("TEMP_ADJUSTED"), p.index, 5, levels, argo);
        expectColumn(st, Psal, file, QStringLiteral("PSAL"), p.index, 5, levels, argo);
        // The data-type text is the file's single text.
        EXPECT_EQ(st.meta.value(QStringLiteral("Data Type")), QStringLiteral("Argo profile"));
        EXPECT_EQ(st.meta.value(QStringLiteral("Unique Identifier in Data Centre")),
                  QStringLiteral("ref-%1").arg(p.index));
    }
    // A missing temperature beside a valid pressure stays missing.
    EXPECT_EQ(r.stored.stations[0].columns.value(Temp).values[1], HUX::MissingValue);
    // Errors travel with the adjusted values.
    const StoredColumn adjusted = r.stored.stations[0].columns.value(TempAdj);
    ASSERT_EQ(adjusted.errors.size(), 4);
    EXPECT_NEAR(adjusted.errors[0], 0.002, 1e-7);
    EXPECT_EQ(adjusted.errors[1], HUX::MissingValue);
    // A bad temperature flag (profile 5, last level) is the scheme's bad flag.
    EXPECT_EQ(char(r.stored.stations[4].columns.value(Temp).flags[2]),
              flagWithText(HUXQualityFlagSet::ARGO, QStringLiteral("bad data")));
}

TEST_F(ArgoProfileImport, CoreProfilesIntoACollectionWithOtherSchemes)
{
    const QString file = makeNc(QStringLiteral("core31"), QStringLiteral("core31.cdl"));
    QString path;
    ASSERT_TRUE(openOtherSchemeCollection(3, &path));
    const RunResult r = importAs(ImportAction::ArgoProfile, {file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
    EXPECT_EQ(r.collectionPath, path);
    EXPECT_EQ(r.stored.schemes.value(Temp), int(HUXQualityFlagSet::WOCECTD));
    EXPECT_EQ(r.stored.schemes.value(Psal), int(HUXQualityFlagSet::SEADATANET));
    ASSERT_EQ(r.stored.stations.size(), coreProfiles.size()) << r.log.join('\n').toStdString();
    for (int s = 0; s < coreProfiles.size(); ++s) {
        const Profile &p = coreProfiles[s];
        const StoredStation &st = r.stored.stations[s];
        expectHeader(st, p);
        const QVector<int> &levels = coreLevels[p.index];
        expectColumn(st, Pres, file, QStringLiteral("PRES"), p.index, 5, levels,
                     HUXQualityFlagSet::WOCECTD);
        expectColumn(st, Temp, file, QStringLiteral("TEMP"), p.index, 5, levels,
                     HUXQualityFlagSet::WOCECTD);
        expectColumn(st, Psal, file, QStringLiteral("PSAL"), p.index, 5, levels,
                     HUXQualityFlagSet::SEADATANET);
    }
    // WOCE CTD codes by meaning: good data is "acceptable", bad data "bad".
    const StoredColumn t5 = r.stored.stations[4].columns.value(Temp);
    ASSERT_EQ(t5.flags.size(), 3);
    EXPECT_EQ(char(t5.flags[0]),
              flagWithText(HUXQualityFlagSet::WOCECTD, QStringLiteral("acceptable measurement")));
    EXPECT_EQ(char(t5.flags[2]),
              flagWithText(HUXQualityFlagSet::WOCECTD, QStringLiteral("bad measurement")));
}

// QC 9 ("missing value", reference table 2) beside a value the file holds
// is the file's word on that value: it arrives with that meaning in the
// Argo, SeaDataNet and WOCE CTD schemes, never as the default flag.
TEST_F(ArgoProfileImport, QcNineBesideAValueIsKept)
{
    QString cdl = cdlText(QStringLiteral("core31.cdl"));
    const QString temperature = QStringLiteral(" TEMP_QC =\n  \"14023\",");
    const QString salinity = QStringLiteral(" PSAL_QC =\n  \"11118\",");
    ASSERT_TRUE(cdl.contains(temperature) && cdl.contains(salinity));
    cdl.replace(temperature, QStringLiteral(" TEMP_QC =\n  \"94023\","));
    cdl.replace(salinity, QStringLiteral(" PSAL_QC =\n  \"91118\","));
    const QString file = makeNc(QStringLiteral("nine"), cdl);
    ASSERT_FALSE(file.isEmpty());
    const QVector<int> &levels = coreLevels[0];
    {
        SCOPED_TRACE("a new collection");
        const RunResult r = importAs(ImportAction::ArgoProfile, {file});
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), coreProfiles.size());
        const StoredStation &st = r.stored.stations[0];
        EXPECT_EQ(char(st.columns.value(Temp).flags.value(0)), '9');
        EXPECT_EQ(char(st.columns.value(Psal).flags.value(0)), '9');
        expectColumn(st, Temp, file, QStringLiteral("TEMP"), 0, 5, levels, HUXQualityFlagSet::ARGO);
        expectColumn(st, Psal, file, QStringLiteral("PSAL"), 0, 5, levels, HUXQualityFlagSet::ARGO);
    }
    {
        SCOPED_TRACE("a collection of WOCE CTD and SeaDataNet variables");
        QString path;
        ASSERT_TRUE(openOtherSchemeCollection(3, &path));
        const RunResult r = importAs(ImportAction::ArgoProfile, {file});
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), coreProfiles.size());
        const StoredStation &st = r.stored.stations[0];
        EXPECT_EQ(char(st.columns.value(Temp).flags.value(0)),
                  flagWithText(HUXQualityFlagSet::WOCECTD, QStringLiteral("not reported")));
        EXPECT_EQ(char(st.columns.value(Psal).flags.value(0)),
                  flagWithText(HUXQualityFlagSet::SEADATANET, QStringLiteral("missing value")));
        expectColumn(st, Temp, file, QStringLiteral("TEMP"), 0, 5, levels, HUXQualityFlagSet::WOCECTD);
        expectColumn(st, Psal, file, QStringLiteral("PSAL"), 0, 5, levels, HUXQualityFlagSet::SEADATANET);
    }
}

// A blank QC character (reference table 2: no QC given) beside a value is
// one of the Argo codes: no warning of a flag that is none, and the value
// gets the scheme's default flag, as it does for "0".
TEST_F(ArgoProfileImport, ABlankQcBesideAValueIsAnArgoCode)
{
    QString cdl = cdlText(QStringLiteral("core31.cdl"));
    const QString sixth = QStringLiteral("  \"1  34\" ;");
    ASSERT_TRUE(cdl.contains(sixth));
    // Profile 6 has values at levels 1, 4 and 5: blanks at the first and
    // the last of them.
    cdl.replace(sixth, QStringLiteral("  \" 1 3 \" ;"));
    const QString file = makeNc(QStringLiteral("blank"), cdl);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(dumpedChars(file, QStringLiteral("TEMP_QC")).mid(25, 5), QByteArray(" 1 3 "));
    const RunResult r = importAs(ImportAction::ArgoProfile, {file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), coreProfiles.size());
    const QString log = (r.log + r.analysisLog).join(QLatin1Char('\n'));
    EXPECT_FALSE(log.contains(QStringLiteral("none of the Argo codes"))) << log.toStdString();
    const StoredStation &st = r.stored.stations.last();
    const StoredColumn t = st.columns.value(Temp);
    ASSERT_EQ(t.values.size(), 3);
    EXPECT_NEAR(t.values[0], 25.001, 1e-4);
    EXPECT_NEAR(t.values[2], 2.25, 1e-6);
    const char none = HUXQualityFlagSet(HUXQualityFlagSet::ARGO).defaultFlag();
    EXPECT_EQ(none, '0');
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(t.flags.constData()), t.flags.size()),
              QByteArray() + none + '3' + none);
}

TEST_F(ArgoProfileImport, BioAndSyntheticProfiles)
{
    const QString bio = makeNc(QStringLiteral("bio31"), QStringLiteral("bio31.cdl"));
    const RunResult b = importAs(ImportAction::ArgoProfile, {bio});
    ASSERT_TRUE(b.stored.ok) << b.log.join('\n').toStdString();
    ASSERT_EQ(b.stored.stations.size(), 2) << b.log.join('\n').toStdString();
    EXPECT_EQ(b.stored.stations[0].label, QStringLiteral("57_D_A_bio"));
    EXPECT_EQ(b.stored.stations[1].label, QStringLiteral("58_A_D_bio"));
    const QString oxygen = QStringLiteral("Dissolved Oxygen (original)");
    const QString oxygenAdj = QStringLiteral("Dissolved Oxygen (adjusted)");
    expectColumn(b.stored.stations[0], oxygen, bio, QStringLiteral("DOXY"), 0, 4, {0, 1, 2, 3},
                 HUXQualityFlagSet::ARGO);
    expectColumn(b.stored.stations[1], oxygen, bio, QStringLiteral("DOXY"), 1, 4, {0, 1, 3},
                 HUXQualityFlagSet::ARGO);
    expectColumn(b.stored.stations[0], oxygenAdj, bio, QStringLiteral("DOXY_ADJUSTED"), 0, 4,
                 {0, 1, 2, 3}, HUXQualityFlagSet::ARGO);
    expectColumn(b.stored.stations[0], QStringLiteral("Chlorophyll-A (original)"), bio,
                 QStringLiteral("CHLA"), 0, 4, {0, 1, 2, 3}, HUXQualityFlagSet::ARGO);
    EXPECT_EQ(b.stored.stations[0].columns.value(oxygenAdj).errors.value(3), 8.25);
    // An intermediate parameter without flags.
    expectColumn(b.stored.stations[1],
                 QStringLiteral("Sea temperature from oxygen sensor ITS-90 scale"), bio,
                 QStringLiteral("TEMP_DOXY"), 1, 4, {0, 1, 3}, HUXQualityFlagSet::ARGO);

    manager.closeCollection(true, false);
    const QString synthetic =
        makeNc(QStringLiteral("synthetic10"), QStringLiteral("synthetic10.cdl"));
    const RunResult s = importAs(ImportAction::ArgoProfile, {synthetic});
    ASSERT_TRUE(s.stored.ok) << s.log.join('\n').toStdString();
    ASSERT_EQ(s.stored.stations.size(), 1) << s.log.join('\n').toStdString();
    const StoredStation &st = s.stored.stations[0];
    expectHeader(st, {0, "1902303", "101_A_A_bio", -20.125, 60.75, 26000.999988426,
                      "BO (BODC, United Kingdom)", "844 (ARVOR, Sea-Bird conductivity sensor)",
                      QString(), QString()});
    expectColumn(st, Temp, synthetic, QStringLiteral("TEMP"), 0, 3, {0, 1, 2},
                 HUXQualityFlagSet::ARGO);
    expectColumn(st, QStringLiteral("Dissolved Oxygen (original)"), synthetic,
                 QStringLiteral("DOXY"), 0, 3, {0, 1, 2}, HUXQualityFlagSet::ARGO);
    const StoredColumn displacement =
        st.columns.value(QStringLiteral("Pressure displacement Dissolved Oxygen"));
    ASSERT_EQ(displacement.values.size(), 3);
    EXPECT_EQ(displacement.values[0], -1.5);
    EXPECT_EQ(displacement.values[1], HUX::MissingValue);
    EXPECT_EQ(displacement.values[2], 2.25);
}

// Without PLATFORM_NUMBER and CYCLE_NUMBER every profile is of cruise and
// station "unknown"; without JULD_LOCATION the date stays missing and the
// import driver decides (the station still arrives with its position).
TEST_F(ArgoProfileImport, MissingPlatformCycleAndDate)
{
    QString cdl = cdlText(QStringLiteral("core31.cdl"));
    for (const char *name : {"PLATFORM_NUMBER", "CYCLE_NUMBER", "JULD_LOCATION"})
        cdl.replace(QStringLiteral(" %1 =").arg(QLatin1String(name)),
                    QStringLiteral(" X%1 =").arg(QLatin1String(name)))
            .replace(QStringLiteral(" %1(").arg(QLatin1String(name)),
                     QStringLiteral(" X%1(").arg(QLatin1String(name)))
            .replace(QStringLiteral("\t%1:").arg(QLatin1String(name)),
                     QStringLiteral("\tX%1:").arg(QLatin1String(name)));
    const QString file = makeNc(QStringLiteral("anonymous"), cdl);
    ASSERT_FALSE(file.isEmpty());
    const RunResult r = importAs(ImportAction::ArgoProfile, {file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 5) << r.log.join('\n').toStdString();
    for (const StoredStation &st : r.stored.stations) {
        EXPECT_EQ(st.cruise, QStringLiteral("unknown"));
        EXPECT_EQ(st.label, QStringLiteral("unknown"));
        EXPECT_EQ(st.year, HUX::MissingValue);
    }
}

// The real delayed-mode profile of float 2900313 (CSIO), values against
// ncdump's.
TEST_F(ArgoProfileImport, RealDelayedModeProfile)
{
    const QString file = importableCopy(QStringLiteral("D2900313_000.nc"));
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        QString path;
        if (existing) {
            ASSERT_TRUE(openOtherSchemeCollection(3, &path));
        }
        const RunResult r = importAs(ImportAction::ArgoProfile, {file});
        ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
        const StoredStation &st = r.stored.stations[0];
        // Argo reference table 8: 840 is a PROVOR float without conductivity sensor.
        expectHeader(st, {0, "2900313", "0_D_A", 127.28800201416, 23.2350006103516,
                          19582.3700925926, "HZ (CSIO, China Second Institute of Oceanography)",
                          "840 (PROVOR, no conductivity sensor)", "JIANPING XU", "PROVOR"});
        QVector<int> all;
        for (int k = 0; k < 70; ++k)
            all << k;
        EXPECT_EQ(st.samples, 70);
        const int woce = existing ? HUXQualityFlagSet::WOCECTD : HUXQualityFlagSet::ARGO;
        const int sdn = existing ? HUXQualityFlagSet::SEADATANET : HUXQualityFlagSet::ARGO;
        expectColumn(st, Pres, file, QStringLiteral("PRES"), 0, 70, all, woce);
        expectColumn(st, Temp, file, QStringLiteral("TEMP"), 0, 70, all, woce);
        expectColumn(st, Psal, file, QStringLiteral("PSAL"), 0, 70, all, sdn);
        expectColumn(st, QStringLiteral("Practical Salinity (adjusted)"), file,
                     QStringLiteral("PSAL_ADJUSTED"), 0, 70, all, sdn);
        const QVector<double> errors = dumpedValues(file, QStringLiteral("PRES_ADJUSTED_ERROR"));
        const StoredColumn adjusted = st.columns.value(PresAdj);
        ASSERT_EQ(adjusted.errors.size(), 70);
        for (int k = 0; k < 70; ++k)
            EXPECT_NEAR(adjusted.errors[k], errors[k], 1e-6) << k;
        manager.closeCollection(true, false);
    }
}

// The read system calls of this process so far (all its threads).
qint64 readCalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("syscr:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A file of many profiles is read a block of profiles at a time, not a
// slice per profile and variable (which cost some fifteen reads a
// profile), and the blocks hand every profile its own levels: profiles on
// either side of a block's edge, and the last one, carry their own values.
TEST_F(ArgoProfileImport, ManyProfilesAreReadInBlocks)
{
    const int profiles = 600;
    const QString file = at(QStringLiteral("R_many_prof.nc"));
    // The real profile repeated, each profile's temperatures and pressures
    // moved by a thousandth of its number, so that a profile read at
    // another's place shows.
    const QString script = QStringLiteral(
        "import sys, numpy as np, netCDF4\n"
        "src = netCDF4.Dataset(sys.argv[1]); src.set_auto_maskandscale(False)\n"
        "dst = netCDF4.Dataset(sys.argv[2], 'w', format='NETCDF3_CLASSIC'); dst.set_auto_maskandscale(False)\n"
        "n = int(sys.argv[3])\n"
        "for name, d in src.dimensions.items():\n"
        "    dst.createDimension(name, n if name == 'N_PROF' else (None if d.isunlimited() else len(d)))\n"
        "for name, v in src.variables.items():\n"
        "    a = {k: v.getncattr(k) for k in v.ncattrs()}\n"
        "    out = dst.createVariable(name, v.dtype, v.dimensions, fill_value=a.pop('_FillValue', None))\n"
        "    out.setncatts(a)\n"
        "dst.setncatts({k: src.getncattr(k) for k in src.ncattrs()})\n"
        "for name, v in src.variables.items():\n"
        "    data = v[...]\n"
        "    if 'N_PROF' not in v.dimensions:\n"
        "        dst.variables[name][...] = data; continue\n"
        "    axis = v.dimensions.index('N_PROF')\n"
        "    whole = np.repeat(data, n, axis=axis)\n"
        "    if name in ('TEMP', 'PRES') :\n"
        "        fill = v.getncattr('_FillValue')\n"
        "        step = np.arange(n, dtype=whole.dtype).reshape(n, 1) * 0.001\n"
        "        whole = np.where(whole == fill, whole, whole + step)\n"
        "    if name == 'CYCLE_NUMBER':\n"
        "        whole = whole + np.arange(n, dtype=whole.dtype)\n"
        "    if v.dimensions[0] == 'N_HISTORY':\n"
        "        dst.variables[name][0:whole.shape[0], ...] = whole\n"
        "    else:\n"
        "        dst.variables[name][...] = whole\n"
        "dst.close()\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, realFile(QStringLiteral("D2900313_000.nc")), file,
                  QString::number(profiles)});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    QVector<int> all;
    for (int k = 0; k < 70; ++k)
        all << k;
    const qint64 before = readCalls();
    const RunResult r = importAs(ImportAction::ArgoProfile, {file});
    const qint64 reads = readCalls() - before;
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), profiles) << r.log.join('\n').toStdString();
    // The reading back of the stored stations is counted too, about one
    // read a station.
    EXPECT_LT(reads, 2 * profiles);
    // The stations are in the order of their labels, which begin with the
    // cycle number: profile p's is p.
    const auto stationOf = [](const RunResult &run, int p) -> const StoredStation * {
        for (const StoredStation &st : run.stored.stations) {
            if (st.label.startsWith(QString::number(p) + QLatin1Char('_')))
                return &st;
        }
        return nullptr;
    };
    for (const int p : {0, 255, 256, 257, 511, 512, profiles - 1}) {
        SCOPED_TRACE(p);
        const StoredStation *found = stationOf(r, p);
        ASSERT_TRUE(found);
        const StoredStation &st = *found;
        EXPECT_EQ(st.samples, 70);
        // (ncdump prints the pressures rounded to their C_format's one
        // decimal: the temperatures, of three, tell the profiles apart.)
        expectColumn(st, Temp, file, QStringLiteral("TEMP"), p, 70, all, HUXQualityFlagSet::ARGO);
        expectColumn(st, Psal, file, QStringLiteral("PSAL"), p, 70, all, HUXQualityFlagSet::ARGO);
    }
    manager.closeCollection(true, false);
}

} // namespace

} // namespace argoprofileimport_test
