// Medatlas files imported by whole quiet runs: the hand-written profile and
// time-series files and a real cruise file, into a new collection and into
// one whose variables keep other quality-flag schemes, read back through a
// collection object of its own. Stored values are compared with the 32-bit
// floats numpy makes of the texts, decimal years with Python's calendar.

#include "medatlasfixture.h"

namespace medatlasimport_test {

using namespace medatlastest;

namespace {

// Checks whole Medatlas imports by what ends up stored. A test copies a fixture into its own
// folder with copyOf, lets importFile import it, and gets back a RunResult read from the saved
// collection, not from the importer's memory. expectColumn compares one column of a station level
// by level, and expectProfiles holds the expectations shared by the two runs of profiles.med: into
// a new collection and into a prepared one. Which of these happens depends on the collection the
// manager holds when importFile is called, so a target must be created before that call. Fatal
// assertions in the helpers leave only the helper, and the calling test runs on.
class MedatlasImport : public MedatlasRun
{
protected:
    // The stored column against the texts of the file ("" missing), flags
    // converted from the GTSPP scheme.
    void expectColumn(const StoredColumn &got, const QStringList &texts, const QString &flags, int scheme,
                      bool asDouble = false)
    {
        // Empty texts are left out because numpy cannot make a number of them, so f32 can be
        // shorter than texts and needs an index of its own.
        QStringList present;
        for (const QString &t : texts)
            if (!t.isEmpty())
                present << t;
        bool ok = false;
        // Python prints each 32-bit float as the double of the same value, which lets the
        // comparison below be exact instead of within a tolerance.
        const std::vector<double> f32 = float32Of(present, &ok);
        ASSERT_TRUE(ok);
        // A column the station lacks comes back from value() default-constructed and ends here.
        // Both sizes must hold before the loop indexes values and flags by level.
        ASSERT_EQ(got.values.size(), texts.size());
        ASSERT_EQ(got.flags.size(), texts.size());
        const Q gtspp(Q::GTSPP);
        int p = 0;
        for (int k = 0; k < texts.size(); ++k) {
            SCOPED_TRACE(k);
            // The storage keeps its missing-value flag with a missing value.
            if (texts[k].isEmpty()) {
                // The flag character given for a missing level is not compared. It just keeps the
                // flags text in step with the levels: in "121" for {"13.251", "", "12.875"} the 2
                // is passed over.
                EXPECT_EQ(got.values[k], M);
                continue;
            }
            // The flags argument is written in GTSPP codes whatever the column's scheme is. A
            // GTSPP 1, for example, is expected as 2 in a WOCEBOTTLE column.
            EXPECT_EQ(got.flags[k], quint8(gtspp.convertFlag(flags.at(k).toLatin1(), scheme)));
            // A DOUBLE column must hold the double nearest to the text, which for 13.251 is not
            // the value of the 32-bit float. The index p counts present values: in {"13.251", "",
            // "12.875"} level 2 is compared with f32[1].
            EXPECT_EQ(got.values[k], asDouble ? texts[k].toDouble() : f32[size_t(p)]);
            ++p;
        }
    }

    // A target without the second temperature and the Medatlas meta
    // variables keeps none of them.
    void expectProfiles(const RunResult &r, int temp1Scheme, int salScheme, bool temp1Double, bool full)
    {
        // The two schemes and temp1Double describe the target's columns. With full false, the
        // second temperature, the second station's temperature and the Medatlas meta variables are
        // not expected.
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
        ASSERT_EQ(r.stored.stations.size(), 2) << joined(r).toStdString();
        const StoredStation &a = r.stored.stations[0];
        EXPECT_EQ(a.cruise, QStringLiteral("AB12345678901"));
        EXPECT_EQ(a.label, QStringLiteral("00001"));
        EXPECT_EQ(a.type, QStringLiteral("C")); // H10
        // 4.5 degrees west is expected as 355.5, in the range 0 to 360. The tolerance leaves room
        // for 32-bit storage, whose steps are about 3e-5 degrees at this size.
        EXPECT_NEAR(a.lon, 360.0 - 4.5, 1e-4);
        EXPECT_NEAR(a.lat, 36.0 + 12.5 / 60.0, 1e-4);
        // ddmmyyyy: 15 April, not month 15.
        EXPECT_EQ(a.year, 1998);
        EXPECT_EQ(a.month, 4);
        EXPECT_EQ(a.day, 15);
        EXPECT_EQ(a.hour, 12);
        EXPECT_EQ(a.minute, 30);
        ASSERT_EQ(a.samples, 3);
        expectColumn(a.columns.value(QStringLiteral("SEA PRESSURE")), {"5.0", "10.0", "50.5"}, "111", Q::GTSPP);
        // 99.999 is the parameter's missing value; its flag stays.
        expectColumn(a.columns.value(QStringLiteral("SEA TEMPERATURE_1")), {"13.251", "", "12.875"}, "121",
                     temp1Scheme, temp1Double);
        // The middle value carries flag 4, bad in GTSPP, and is still expected as 13.100: a bad
        // flag does not turn a value into a missing one.
        if (full)
            expectColumn(a.columns.value(QStringLiteral("SEA TEMPERATURE_2")), {"13.249", "13.100", "12.880"},
                         "141", Q::GTSPP);
        expectColumn(a.columns.value(QStringLiteral("PRACTICAL SALINITY")), {"37.1234", "37.2000", "38.0011"},
                     "113", salScheme);

        // Checked before the early return below, as the second station must keep both levels even
        // in a target that has no column for its temperature.
        ASSERT_EQ(r.stored.stations[1].samples, 2);
        const QMap<QString, QString> &m = a.meta;
        if (!full) {
            // Only the collection's own meta variables are filled.
            EXPECT_EQ(m.keys(), QStringList{metaLabel(V::METABOTDEPTH)});
            // Compared as a number, so the way the stored text writes its decimals does not
            // matter.
            EXPECT_EQ(m.value(metaLabel(V::METABOTDEPTH)).toDouble(), 2500.0);
            return;
        }
        // The identifier starts with AB and not with the cruise label AB12345678901, so it cannot
        // be put together from the label.
        EXPECT_EQ(m.value(metaLabel(V::METALOCALCDIID)), QStringLiteral("AB_00001_H10"));
        EXPECT_EQ(m.value(metaLabel(V::METAEDMOCODE)), QStringLiteral("486"));
        // Two references of one station are held in one text, separated by " | ".
        EXPECT_EQ(m.value(metaLabel(V::METAREFERENCE)), QStringLiteral("http://example.org/a?x=1 | http://example.org/b"));
        EXPECT_EQ(m.value(metaLabel(V::METAORIGCRUISE)), QStringLiteral("ALBORAN 98"));
        EXPECT_EQ(m.value(metaLabel(V::METAPLATFORM)), QStringLiteral("Mediterraneo (29MO)"));
        EXPECT_EQ(m.value(metaLabel(V::METAINSTITUTION)), QStringLiteral("Instituto Espanol de Oceanografia (29)"));
        EXPECT_EQ(m.value(metaLabel(V::METAINVESTIGATOR)), QStringLiteral("GARCIA Maria"));
        EXPECT_EQ(m.value(metaLabel(V::METAPROJECT)), QStringLiteral("MEDAR / Test"));
        EXPECT_EQ(m.value(metaLabel(V::METASDNINSTRUMENTINFO)), QStringLiteral("SDN:P01::TEMPPR01 SDN:L22::TOOL0022"));
        EXPECT_EQ(m.value(metaLabel(V::METABOTDEPTH)).toDouble(), 2500.0);
        // The link is a file name relative to the collection's comments folder, where importFile
        // looks it up. It takes the base name of the imported file, profiles.med, and both
        // stations point to the same text.
        EXPECT_EQ(m.value(metaLabel(V::METACOMMENTSLINK)), QStringLiteral("profiles.txt"));

        const StoredStation &b = r.stored.stations[1];
        EXPECT_EQ(b.label, QStringLiteral("00002"));
        EXPECT_EQ(b.type, QStringLiteral("B")); // H09, few levels
        EXPECT_NEAR(b.lon, 170.25, 1e-4);
        EXPECT_NEAR(b.lat, -12.5, 1e-4);
        EXPECT_EQ(b.hour, 0);
        EXPECT_EQ(b.minute, 5);
        // Differs from the first station's 486, and the reference below is empty: values of one
        // station must not carry over to the next.
        EXPECT_EQ(b.meta.value(metaLabel(V::METAEDMOCODE)), QStringLiteral("487"));
        EXPECT_EQ(b.meta.value(metaLabel(V::METAREFERENCE)), QString());
        EXPECT_EQ(b.meta.value(metaLabel(V::METACOMMENTSLINK)), QStringLiteral("profiles.txt"));
        // This parameter occurs once in its station and has the plain name, while the first
        // station's two temperatures are told apart by _1 and _2. Flag 0 must come through as it
        // is, not raised to good.
        expectColumn(b.columns.value(QStringLiteral("SEA TEMPERATURE")), {"20.500", "19.750"}, "02", Q::GTSPP);
    }
};

TEST_F(MedatlasImport, ProfilesIntoANewCollection)
{
    // expectColumn takes its expected values from numpy, so without it the columns could not be
    // checked.
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    QString comments;
    const RunResult r = importFile(copyOf(QStringLiteral("profiles.med")), &comments);
    ASSERT_FALSE(r.collectionPath.isEmpty()) << joined(r).toStdString();
    EXPECT_EQ(r.stored.primary, QStringLiteral("SEA PRESSURE"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("SEA TEMPERATURE_1")), QStringLiteral("Celsius degree"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("PRACTICAL SALINITY")), QStringLiteral("P.S.U."));
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("PRACTICAL SALINITY")), int(Q::GTSPP));
    // In a new collection the columns keep the file's GTSPP flags, the first temperature is a
    // 32-bit float, and nothing is left out.
    expectProfiles(r, Q::GTSPP, Q::GTSPP, false, true);
    // The comment block after "COMMENT", line for line.
    EXPECT_EQ(comments.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("First comment line."), QStringLiteral("  Second line, indented.")}));
}

TEST_F(MedatlasImport, ProfilesIntoACollectionWithOtherSchemes)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    QList<HUXVariable *> meta = RCollection::defaultMetaVariables();
    for (int i = 0; i < meta.size(); ++i)
        meta.at(i)->setId(i);
    // Names and units are those of the file, so its columns can find their targets. The first
    // temperature differs in scheme and in value type, the salinity in scheme alone, and the other
    // two temperatures are absent on purpose.
    QList<HUXVariable *> data = {
        new HUXVariable(QStringLiteral("SEA PRESSURE"), QStringLiteral("decibar"), 1, Q::GTSPP, V::BASIC, V::FLOAT, 4),
        new HUXVariable(QStringLiteral("SEA TEMPERATURE_1"), QStringLiteral("Celsius degree"), 3, Q::WOCEBOTTLE,
                        V::BASIC, V::DOUBLE, 8),
        new HUXVariable(QStringLiteral("PRACTICAL SALINITY"), QStringLiteral("P.S.U."), 3, Q::SEADATANET, V::BASIC,
                        V::FLOAT, 4)};
    for (int i = 0; i < data.size(); ++i)
        data.at(i)->setId(i);
    const HUXVariableSet set(meta, data, 0, {}, 1, 1, Q::HUX, Q::HUX);
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("out"))));
    const QString path = at(QStringLiteral("out/target.hux"));
    {
        RImporter maker(&host, ImportAction::MedAtlas, QStringLiteral("tester"));
        maker.setCollectionManager(&manager);
        // A separate variable is handed over, so that path stays the name asked for and can be
        // compared after the import.
        QString target = path;
        ASSERT_NE(maker.createTargetCollection(target, set), nullptr);
    }
    // The maker is gone by now, but the collection must still be open in the manager, or the
    // import below would not go into it.
    ASSERT_TRUE(manager.currentCollection());
    const RunResult r = importFile(copyOf(QStringLiteral("profiles.med")));
    // Canonical paths resolve symbolic links, so two spellings of the same temporary folder
    // compare equal.
    ASSERT_EQ(QFileInfo(r.collectionPath).canonicalFilePath(), QFileInfo(path).canonicalFilePath())
        << joined(r).toStdString();
    // The target's scheme must win: flags are converted to it, and the variable is not switched to
    // GTSPP.
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("SEA TEMPERATURE_1")), int(Q::WOCEBOTTLE));
    expectProfiles(r, Q::WOCEBOTTLE, Q::SEADATANET, true, false);
    // GTSPP good, probably good and probably bad in the other schemes' own
    // codes.
    const StoredStation &first = r.stored.stations.value(0);
    // Literal codes, independent of convertFlag, from which expectColumn derives its expectations.
    // The station was taken with value(0) because a failed assertion in expectProfiles does not
    // end this test.
    EXPECT_EQ(first.columns.value(QStringLiteral("SEA TEMPERATURE_1")).flags.value(0), quint8('2'));
    EXPECT_EQ(first.columns.value(QStringLiteral("PRACTICAL SALINITY")).flags,
              (QVector<quint8>{'1', '1', '3'}));
}

TEST_F(MedatlasImport, TimeSeriesGetADoubleDecimalYearTime)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    const RunResult r = importFile(copyOf(QStringLiteral("timeseries.med")));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    EXPECT_EQ(r.stored.primary, QStringLiteral("Time"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Time")), QStringLiteral("years since 0000-01-01 00:00"));
    // Near the year 2020 neighbouring 32-bit floats lie about 64 minutes apart, too coarse for
    // these records.
    EXPECT_EQ(r.stored.valueTypes.value(QStringLiteral("Time")), int(V::DOUBLE));
    ASSERT_EQ(r.stored.stations.size(), 2);

    bool ok = false;
    // The decimal year is the year plus the elapsed share of its own length. 2020 has 366 days, so
    // 1 March, 60 days in, gives 2020 + 60/366 = 2020.1639. The last time, one second before the
    // new year, must stay below 2021.
    const std::vector<double> years = testsupport::runPythonNumbers(
        QStringLiteral("import datetime\n"
                       "for t in ['2020-03-01 00:00:00','2020-03-01 01:30:00','2020-03-01 23:15:59',"
                       "'2020-03-02 12:00:00','2020-12-31 23:59:59']:\n"
                       "    d = datetime.datetime.strptime(t, '%Y-%m-%d %H:%M:%S')\n"
                       "    y0 = datetime.datetime(d.year, 1, 1)\n"
                       "    n = (datetime.datetime(d.year + 1, 1, 1) - y0).total_seconds()\n"
                       "    print(repr(d.year + (d - y0).total_seconds() / n))\n"),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(years.size(), 5u);
    const StoredColumn t0 = r.stored.stations[0].columns.value(QStringLiteral("Time"));
    const StoredColumn t1 = r.stored.stations[1].columns.value(QStringLiteral("Time"));
    ASSERT_EQ(t0.values.size(), 3);
    ASSERT_EQ(t1.values.size(), 2);
    // A second is 3.2e-8 years: far below what a float resolves.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(t0.values[k], years[size_t(k)], 1e-9) << k;
    // The first three times belong to the first station, so the second station's start at index 3.
    // The tolerance of 1e-9 years is about 0.03 seconds.
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(t1.values[k], years[size_t(3 + k)], 1e-9) << k;
    EXPECT_NE(t0.values[0], t0.values[1]);
    // The worst flag of the date and time fields.
    EXPECT_EQ(t0.flags, (QVector<quint8>{'1', '1', '1'}));
    // The third temperature has flag 4 while its time above has flag 1: a value's flag does not
    // spread to the time of its record.
    expectColumn(r.stored.stations[0].columns.value(QStringLiteral("SEA TEMPERATURE")), {"13.1250", "13.1300", "13.2000"},
                 "124", Q::GTSPP);

    const QMap<QString, QString> &m0 = r.stored.stations[0].meta;
    EXPECT_EQ(m0.value(metaLabel(V::METASENSORDEPTH)), QStringLiteral("00150 T SBE37 1234"));
    // An integer meta variable.
    EXPECT_EQ(m0.value(metaLabel(V::METADURATION)).toInt(), 3);
    EXPECT_EQ(r.stored.stations[1].meta.value(metaLabel(V::METASENSORDEPTH)), QStringLiteral("00500"));
    // An empty text stands for a station without a comments file, whether the entry is empty or
    // not there at all.
    EXPECT_EQ(m0.value(metaLabel(V::METACOMMENTSLINK)), QString());
}

// An underway file whose parameters include the ship's position per
// record (LATX, LONX): they are data variables, and the station's position
// is the one of its header line.
TEST_F(MedatlasImport, PerRecordLatitudeAndLongitudeAreDataVariables)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    const RunResult r = importFile(copyOf(QStringLiteral("underway.med")));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1) << joined(r).toStdString();
    EXPECT_EQ(r.stored.units.value(QStringLiteral("LATITUDE")), QStringLiteral("degree +N"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("LONGITUDE")), QStringLiteral("degree +E"));
    const StoredStation &s = r.stored.stations[0];
    // The header's 43 degrees 10 minutes is 43.1667, the same as the first record. The later
    // records move on to 43.1769, so a position taken from the last record or from a mean would
    // fail.
    EXPECT_NEAR(s.lat, 43.0 + 10.0 / 60.0, 1e-4);
    EXPECT_NEAR(s.lon, 4.0 + 5.0 / 60.0, 1e-4);
    ASSERT_EQ(s.samples, 4);
    ASSERT_TRUE(s.columns.contains(QStringLiteral("LATITUDE"))) << joined(r).toStdString();
    ASSERT_TRUE(s.columns.contains(QStringLiteral("LONGITUDE")));
    // The third latitude is missing while the longitude and temperature of that record are
    // present, so the record must stay, with a gap in this column alone.
    expectColumn(s.columns.value(QStringLiteral("LATITUDE")), {"43.1667", "43.1701", "", "43.1769"}, "1291",
                 Q::GTSPP);
    expectColumn(s.columns.value(QStringLiteral("LONGITUDE")), {"4.0833", "4.1012", "4.1190", "4.1368"}, "1111",
                 Q::GTSPP);
    expectColumn(s.columns.value(QStringLiteral("SEA TEMPERATURE")), {"14.2510", "14.2600", "14.2700", "14.2800"},
                 "1111", Q::GTSPP);
}

// The real cruise file: 13 bottle stations of 14 parameters each.
TEST_F(MedatlasImport, RealCruiseFile)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    QString comments;
    const RunResult r = importFile(copyOf(QStringLiteral("diap")), &comments);
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    // The whole parameter text is the name, including "sea surface=0", and the unit below likewise
    // keeps its equals sign.
    EXPECT_EQ(r.stored.primary, QStringLiteral("SEA PRESSURE sea surface=0"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("SEA PRESSURE sea surface=0")),
              QStringLiteral("decibar=10000 pascals"));
    ASSERT_EQ(r.stored.stations.size(), 13) << joined(r).toStdString();
    const StoredStation &s = r.stored.stations[0];
    EXPECT_EQ(s.cruise, QStringLiteral("FI35200110014"));
    EXPECT_EQ(s.label, QStringLiteral("00001"));
    EXPECT_EQ(s.type, QStringLiteral("B"));
    EXPECT_EQ(s.year, 2001);
    EXPECT_EQ(s.month, 12);
    EXPECT_EQ(s.day, 10);
    EXPECT_EQ(s.hour, 17);
    EXPECT_EQ(s.minute, 29);
    // The sign applies to degrees and minutes together: 21 degrees 57.10 minutes south is
    // -21.9517. Negating just the degrees would give -20.0483.
    EXPECT_NEAR(s.lat, -(21.0 + 57.10 / 60.0), 1e-4);
    EXPECT_NEAR(s.lon, 166.0 + 44.82 / 60.0, 1e-4);
    ASSERT_EQ(s.samples, 7);
    expectColumn(s.columns.value(QStringLiteral("SEA PRESSURE sea surface=0")),
                 {"0.0", "5.0", "10.0", "15.0", "20.0", "25.0", "30.0"}, "0000000", Q::GTSPP);
    expectColumn(s.columns.value(QStringLiteral("NITRATE (NO3-N) CONTENT")),
                 {"0.013", "0.009", "0.006", "0.002", "0.001", "0.003", "0.025"}, "0000000", Q::GTSPP);
    // Just the first level has a value. The others must stay in place as missing, so that the
    // column keeps its seven levels.
    expectColumn(s.columns.value(QStringLiteral("DISSOLVED ORGANIC PHOSPHORUS")),
                 {"0.0661", "", "", "", "", "", ""}, "0999999", Q::GTSPP);
    expectColumn(s.columns.value(QStringLiteral("AMMONIUM (NH4-N) CONTENT")),
                 {"0.10", "0.09", "0.08", "0.17", "0.13", "", "0.10"}, "0000090", Q::GTSPP);
    EXPECT_EQ(s.meta.value(metaLabel(V::METALOCALCDIID)), QStringLiteral("FI35200110014_00001_H09"));
    EXPECT_EQ(s.meta.value(metaLabel(V::METAEDMOCODE)), QStringLiteral("486"));
    EXPECT_EQ(s.meta.value(metaLabel(V::METAPLATFORM)), QStringLiteral("Alis (35AY)"));
    EXPECT_EQ(s.meta.value(metaLabel(V::METAINSTITUTION)), QStringLiteral("IRD, CNRS, IUEM et Universite (35)"));
    EXPECT_EQ(s.meta.value(metaLabel(V::METAINVESTIGATOR)), QStringLiteral("LE BOUTEILLER Aubert"));
    EXPECT_EQ(s.meta.value(metaLabel(V::METAPROJECT)), QStringLiteral("JGOFS - FRANCE/PROOF"));
    EXPECT_TRUE(s.meta.value(metaLabel(V::METAREFERENCE))
                    .startsWith(QStringLiteral("http://vocab.nerc.ac.uk/collection/C17/current/35AY | ")));
    // The first 17 characters are the cruise label, 13 long, and "_000". The rest of the last
    // station's identifier is left open.
    EXPECT_EQ(r.stored.stations[12].meta.value(metaLabel(V::METALOCALCDIID)).left(17),
              QStringLiteral("FI35200110014_000"));
    // importFile fills this text through the first station's comments link, so a missing link
    // would leave it empty and fail here.
    EXPECT_TRUE(comments.startsWith(
        QStringLiteral("Ces donnees hydrologiques sont issues de la base de donnees DIAPAZON :")))
        << comments.left(200).toStdString();
}

} // namespace

} // namespace medatlasimport_test
