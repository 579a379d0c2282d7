// World Ocean Database netCDF files through whole quiet import runs: a
// ragged-array file made by ncgen from CDL (depth row sizes 3, 0 and 2, row
// sizes that differ per variable, a quality byte of -127), the real
// single-cast file of the WOD extraction service checked against what
// ncdump shows, the same cast through the text and the netCDF reader, the
// choice between the two readers by content, and damaged files that must
// end in a log line naming the file and the variable.

#include "ncimportfixture.h"

#include "filereaderformats.h"
#include "importformats.h"
#include "rwodncfilereader.h"
#include "rwodtxtfilereader.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace wodncimport_test {

using namespace ncimport;

namespace {

const QString Temperature = QStringLiteral("Temperature");
const QString Salinity = QStringLiteral("Salinity");
const QString Depth = QStringLiteral("Depth");

void expectValues(const QVector<double> &got, const std::vector<double> &want, double tolerance = 1e-5)
{
    ASSERT_EQ(size_t(got.size()), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        if (want[k] == HUX::MissingValue)
            EXPECT_EQ(got[int(k)], HUX::MissingValue) << k;
        else
            EXPECT_NEAR(got[int(k)], want[k], tolerance) << k;
    }
}

QByteArray flagText(const StoredColumn &column)
{
    QByteArray out;
    for (quint8 f : column.flags)
        out += char(f);
    return out;
}

// The times ncdump -t shows for a variable: year, month, day, hour, minute.
QList<QList<int>> ncdumpTimes(const QString &file, const QString &variable)
{
    const QString text = ncfixture::ncdump(file, {QStringLiteral("-t"), QStringLiteral("-v"), variable});
    const QRegularExpression when(QStringLiteral("\"(\\d{4})-(\\d\\d)-(\\d\\d)(?: (\\d\\d)(?::(\\d\\d))?)?"));
    QList<QList<int>> out;
    auto it = when.globalMatch(text, text.indexOf(QLatin1String("\ndata:")));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out << QList<int>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                          m.captured(4).toInt(), m.captured(5).toInt()};
    }
    return out;
}

class WodNcImport : public NcImportTest
{
protected:
    void SetUp() override
    {
        NcImportTest::SetUp();
        host.installation = QStringLiteral(TIDESCOPE_STAGE_DIR "/");
    }
    RunResult import(const QStringList &files) { return run(ImportAction::Wod, files); }
    // A fixture of tests/data/import/wod copied into the test's folder.
    QString copyFixture(const QString &name)
    {
        const QString to = at(name);
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("import/wod/") + name), to));
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    QString ragged(const QString &stem = QStringLiteral("ragged"))
    {
        return makeFile(stem, QStringLiteral("wod_ragged.cdl"));
    }
    // The ragged fixture with one text replaced.
    QString raggedWith(const QString &stem, const QString &from, const QString &to)
    {
        QString cdl = cdlText(QStringLiteral("wod_ragged.cdl"));
        EXPECT_TRUE(cdl.contains(from)) << from.toStdString();
        cdl.replace(from, to);
        return makeFile(stem, cdl);
    }
    bool openMixedCollection()
    {
        return openCollectionWith(QStringLiteral("mixed.hux"),
                                  {{Depth, QStringLiteral("m"), HUXQualityFlagSet::HUX, HUXVariable::FLOAT},
                                   {Temperature, QStringLiteral("degrees_C"), HUXQualityFlagSet::ARGO, HUXVariable::FLOAT},
                                   {Salinity, QStringLiteral("psu"), HUXQualityFlagSet::SEADATANET, HUXVariable::FLOAT}},
                                  HUXQualityFlagSet::HUX);
    }
};

} // namespace

// --- Which reader takes a file ----------------------------------------------------

TEST_F(WodNcImport, TheContentChoosesBetweenTheNetCdfAndTheTextReader)
{
    const QString nc = ragged();
    const QString single = copyFixture(QStringLiteral("wod_008015632O.nc"));
    const QString text = copyFixture(QStringLiteral("classic.dat"));
    const QString profile = raggedWith(QStringLiteral("lower"), QStringLiteral(":featureType = \"Profile\""),
                                       QStringLiteral(":featureType = \"profile\""));
    const QString other = raggedWith(QStringLiteral("other"), QStringLiteral(":source = \"World Ocean Database\""),
                                     QStringLiteral(":source = \"Somewhere else\""));
    const QString nc4 = makeFile(QStringLiteral("nc4"), QStringLiteral("wod_ragged.cdl"), QStringLiteral("nc4"));
    // Named for the other reader: the content decides, not the name.
    const QString misnamed = at(QStringLiteral("casts.nc"));
    ASSERT_TRUE(QFile::copy(text, misnamed));

    const FileReaderFormat ncEntry = RWodNcFileReader::formatEntry();
    const struct
    {
        QString path;
        FileReaderFormat::Claim claim;
        const char *reader;
    } table[] = {
        {nc, FileReaderFormat::Yes, "WOD netCDF"},
        {nc4, FileReaderFormat::Yes, "WOD netCDF"},
        {single, FileReaderFormat::Yes, "WOD netCDF"},
        {text, FileReaderFormat::No, "WOD native text"},
        {misnamed, FileReaderFormat::No, "WOD native text"},
        // Refused by the netCDF reader, with a message.
        {profile, FileReaderFormat::No, "WOD netCDF"},
        {other, FileReaderFormat::No, "WOD netCDF"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(claimOf(ncEntry, row.path), row.claim);
        EXPECT_EQ(fileReaderFormatFor(ImportAction::Wod, row.path).name, QString::fromLatin1(row.reader));
    }
    EXPECT_EQ(claimOf(RWodTxtFileReader::formatEntry(), nc), FileReaderFormat::No);
    EXPECT_EQ(fileReaderFormatForFile(nc).name, QStringLiteral("WOD netCDF"));
    EXPECT_EQ(fileReaderFormatForFile(single).name, QStringLiteral("WOD netCDF"));

    // The file dialog shows the text files too.
    EXPECT_TRUE(importFormat(ImportAction::Wod).fileFilter.contains(QStringLiteral("(*)")));
}

// A netCDF file of another source or feature type is refused with what it
// holds and what the reader reads, through the reader the import chooses
// (the netCDF reader for ".nc", the text reader for any other name).
TEST_F(WodNcImport, AnotherSourceOrFeatureTypeIsRefusedNamingWhatWasFound)
{
    const QString source = QStringLiteral(":source = \"World Ocean Database\"");
    const QString type = QStringLiteral(":featureType = \"Profile\"");
    const struct
    {
        const char *stem;
        QString from, to;
        const char *line;
    } cases[] = {
        {"lower", type, QStringLiteral(":featureType = \"profile\""),
         "lower.nc: featureType attribute is \"profile\"; this reader reads files whose featureType is "
         "\"Profile\"."},
        {"other", source, QStringLiteral(":source = \"Somewhere else\""),
         "other.nc: source attribute is \"Somewhere else\"; this reader reads files whose source is "
         "\"World Ocean Database\"."},
        {"nosource", source + QStringLiteral(" ;"), QString(),
         "nosource.nc: no source attribute; this reader reads files whose source is \"World Ocean Database\"."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stem);
        const QString file = raggedWith(QString::fromLatin1(c.stem), c.from, c.to);
        {
            RImporter importer(&host, ImportAction::Wod, QStringLiteral("tester"));
            RWodNcFileReader reader(&importer, file, QString());
            RMessageLog log;
            EXPECT_FALSE(reader.readHeader(&log, true, true, true, nullptr));
            EXPECT_EQ(reader.layout(), RWodNcFileReader::NotWod);
        }
        const RunResult r = import({file});
        EXPECT_TRUE(r.stored.stations.isEmpty());
        EXPECT_EQ(r.log.filter(QString::fromLatin1(c.line)).size(), 1) << r.log.join('\n').toStdString();
        // Named for the text reader, the same file says the same.
        const QString renamed = at(QString::fromLatin1(c.stem) + QStringLiteral(".wod"));
        QFile::remove(renamed);
        ASSERT_TRUE(QFile::copy(file, renamed));
        ASSERT_EQ(fileReaderFormatFor(ImportAction::Wod, renamed).name, QStringLiteral("WOD native text"));
        const RunResult t = import({renamed});
        QString line = QString::fromLatin1(c.line);
        line.replace(QStringLiteral(".nc:"), QStringLiteral(".wod:"));
        EXPECT_EQ(t.log.filter(line).size(), 1) << t.log.join('\n').toStdString();
    }
}

// --- The ragged-array layout -------------------------------------------------------

TEST_F(WodNcImport, RaggedCastsArriveEachVariableAtItsOwnRowOffsets)
{
    const QString file = ragged();
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
    // The second cast has no depths and gives no station.
    ASSERT_EQ(r.stored.stations.size(), 2) << r.log.join('\n').toStdString();
    EXPECT_TRUE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.primary, Depth);
    EXPECT_EQ(r.stored.schemes.value(Temperature), int(HUXQualityFlagSet::WOD));

    const std::vector<double> z = ncdumpValues(file, QStringLiteral("z"));
    const std::vector<double> t = ncdumpValues(file, Temperature);
    const std::vector<double> s = ncdumpValues(file, Salinity);
    ASSERT_EQ(z.size(), 5u);
    ASSERT_EQ(t.size(), 6u);
    ASSERT_EQ(s.size(), 2u);
    const double M = HUX::MissingValue;

    const StoredStation &a = r.stored.stations[0];
    EXPECT_EQ(a.label, QStringLiteral("1001"));
    EXPECT_EQ(a.cruise, QStringLiteral("WOD_UNITED STATES"));
    EXPECT_NEAR(a.lat, 45.5, 1e-6);
    EXPECT_NEAR(a.lon, lon360(-30.25), 1e-4);
    ASSERT_EQ(a.samples, 3);
    expectValues(a.columns.value(Depth).values, {z[0], z[1], z[2]});
    expectValues(a.columns.value(Temperature).values, {t[0], t[1], t[2]});
    // Salinity row size 0: all missing.
    expectValues(a.columns.value(Salinity).values, {M, M, M});
    // The flag byte -127 is WOD flag 0.
    EXPECT_EQ(flagText(a.columns.value(Temperature)), QByteArray("020"));

    const StoredStation &c = r.stored.stations[1];
    EXPECT_EQ(c.label, QStringLiteral("1003"));
    // No country text: the label alone.
    EXPECT_EQ(c.cruise, QStringLiteral("WOD"));
    ASSERT_EQ(c.samples, 2);
    // Depths from offset 3 of z, the one temperature from offset 5 of its
    // own values (offset 3 would be the second cast's), salinity from 0.
    expectValues(c.columns.value(Depth).values, {z[3], z[4]});
    expectValues(c.columns.value(Temperature).values, {t[5], M});
    expectValues(c.columns.value(Salinity).values, {s[0], M});
    EXPECT_EQ(flagText(c.columns.value(Temperature)).left(1), QByteArray("3"));
    EXPECT_EQ(flagText(c.columns.value(Depth)).toStdString(), "01");

    // Times as ncdump shows them; 0 leaves the date unset.
    const QList<QList<int>> times = ncdumpTimes(file, QStringLiteral("time"));
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(a.year, times[0][0]);
    EXPECT_EQ(a.month, times[0][1]);
    EXPECT_EQ(a.day, times[0][2]);
    EXPECT_EQ(a.hour, times[0][3]);
    EXPECT_EQ(a.minute, times[0][4]);
    EXPECT_EQ(c.year, HUX::MissingValue);

    const QMap<QString, QString> want{
        {QStringLiteral("WOD Cruise Identifier"), QStringLiteral("US012345")},
        {QStringLiteral("WOD Unique Cast"), QStringLiteral("1001")},
        {QStringLiteral("NODC Accession Number"), QStringLiteral("573")},
        {QStringLiteral("Originator's Cruise"), QStringLiteral("OC-7")},
        {QStringLiteral("Originator's Station"), QStringLiteral("ST 12")},
        {QStringLiteral("Originator's Station Number"), QStringLiteral("12")},
        {QStringLiteral("Platform"), QStringLiteral("KNORR (R/V;call sign KCEJ)")},
        {QStringLiteral("Project"), QStringLiteral("WORLD OCEAN CIRCULATION EXPERIMENT")},
        {QStringLiteral("Institution"), QStringLiteral("WOODS HOLE")},
        {QStringLiteral("Source"), QStringLiteral("CCHDO")},
        {QStringLiteral("Investigator"), QStringLiteral("Temperature: SMITH, JOHN | Salinity: DOE, ANNE")},
        {QStringLiteral("Instruments"), QStringLiteral("T: CTD: TYPE UNKNOWN | Oxy: Winkler")},
        {QStringLiteral("Methods"), QString()},
        {QStringLiteral("pH Scale"), QString()},
    };
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(a.meta.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(c.meta.value(QStringLiteral("Investigator")), QStringLiteral("all_variables: MARTIN, PAUL"));
    EXPECT_EQ(c.meta.value(QStringLiteral("WOD Cruise Identifier")), QStringLiteral("FR000077"));
    EXPECT_EQ(c.meta.value(QStringLiteral("pH Scale")), QStringLiteral("Total"));
    EXPECT_EQ(c.meta.value(QStringLiteral("NODC Accession Number")), QString());
    EXPECT_EQ(c.meta.value(QStringLiteral("Instruments")), QString());
}

// Observed variables beyond the WOD standard ones (pressure, conductivity)
// arrive under their netCDF names and units, each at its own row offsets
// with its flags.
TEST_F(WodNcImport, OtherObservedVariablesArriveUnderTheirNames)
{
    QString cdl = cdlText(QStringLiteral("wod_ragged.cdl"));
    cdl.replace(QStringLiteral("\tSalinity_obs = 2 ;"), QStringLiteral("\tSalinity_obs = 2 ;\n\tPressure_obs = 4 ;\n"
                                                                      "\tConductivity_obs = 1 ;"));
    addVariables(cdl,
                 QStringLiteral("\tfloat Pressure(Pressure_obs) ;\n\t\tPressure:units = \"dbar\" ;\n"
                                "\tbyte Pressure_WODflag(Pressure_obs) ;\n\tint Pressure_row_size(casts) ;\n"
                                "\tfloat Conductivity(Conductivity_obs) ;\n\t\tConductivity:units = \"mS/cm\" ;\n"
                                "\tint Conductivity_row_size(casts) ;\n"),
                 QStringLiteral(" Salinity_row_size = 0, -999, 2 ;"),
                 QStringLiteral(" Pressure = 0.5, 10.25, 20.75, 5.125 ;\n Pressure_WODflag = 0, 2, 0, 3 ;\n"
                                " Pressure_row_size = 3, 0, 1 ;\n Conductivity = 42.5 ;\n"
                                " Conductivity_row_size = 0, 0, 1 ;"));
    const QString file = makeFile(QStringLiteral("pressure"), cdl);
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << r.log.join('\n').toStdString();
    EXPECT_TRUE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
    const std::vector<double> p = ncdumpValues(file, QStringLiteral("Pressure"));
    ASSERT_EQ(p.size(), 4u);
    const double M = HUX::MissingValue;
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Pressure")), QStringLiteral("dbar"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Conductivity")), QStringLiteral("mS/cm"));
    const StoredStation &a = r.stored.stations[0];
    const StoredStation &c = r.stored.stations[1];
    expectValues(a.columns.value(QStringLiteral("Pressure")).values, {p[0], p[1], p[2]});
    EXPECT_EQ(flagText(a.columns.value(QStringLiteral("Pressure"))), QByteArray("020"));
    expectValues(a.columns.value(QStringLiteral("Conductivity")).values, {M, M, M});
    expectValues(c.columns.value(QStringLiteral("Pressure")).values, {p[3], M});
    EXPECT_EQ(flagText(c.columns.value(QStringLiteral("Pressure"))).left(1), QByteArray("3"));
    expectValues(c.columns.value(QStringLiteral("Conductivity")).values, {42.5, M});
}

TEST_F(WodNcImport, LongCruiseLabelsUseTheWodCruiseIdentifier)
{
    host.settings = at(QStringLiteral("main.hux_settings"));
    ASSERT_TRUE(testsupport::writeBytes(host.settings, "[Import]\nWODShortCruiseLabels = 0\n"));
    const RunResult r = import({ragged()});
    ASSERT_EQ(r.stored.stations.size(), 2) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.stations[0].cruise, QStringLiteral("WOD_US012345"));
    EXPECT_EQ(r.stored.stations[1].cruise, QStringLiteral("WOD_FR000077"));
}

// WOD flags 0, 2 and 3 arrive as each target variable's own codes, the
// same codes as through the text reader.
TEST_F(WodNcImport, FlagsAreConvertedIntoAnExistingCollectionsSchemes)
{
    ASSERT_TRUE(openMixedCollection());
    const RunResult r = import({ragged()});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.schemes.value(Temperature), int(HUXQualityFlagSet::ARGO));
    const StoredStation &a = r.stored.stations[0];
    EXPECT_EQ(flagText(a.columns.value(Depth)), QByteArray("000"));
    EXPECT_EQ(flagText(a.columns.value(Temperature)), QByteArray("131"));
    expectValues(a.columns.value(Temperature).values, {12.5, 12.25, 11.0});
    const StoredStation &c = r.stored.stations[1];
    EXPECT_EQ(flagText(c.columns.value(Salinity)).left(1), QByteArray("1"));
    const QByteArray three(1, HUXQualityFlagSet(HUXQualityFlagSet::WOD).convertFlag('3', HUXQualityFlagSet::ARGO));
    EXPECT_EQ(flagText(c.columns.value(Temperature)).left(1), three);
}

// --- The real single-cast file -------------------------------------------------------

TEST_F(WodNcImport, TheRealSingleCastFileAsNcdumpShowsIt)
{
    const QString file = copyFixture(QStringLiteral("wod_008015632O.nc"));
    const std::vector<double> z = ncdumpValues(file, QStringLiteral("z"));
    const std::vector<double> t = ncdumpValues(file, Temperature);
    const std::vector<double> f = ncdumpValues(file, QStringLiteral("Temperature_WODflag"));
    ASSERT_EQ(z.size(), 11u);
    ASSERT_EQ(t.size(), 11u);
    ASSERT_EQ(f.size(), 11u);
    const QList<QList<int>> times = ncdumpTimes(file, QStringLiteral("time"));
    ASSERT_EQ(times.size(), 1);

    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "into a collection with other schemes" : "into a new collection");
        if (existing) {
            ASSERT_TRUE(openMixedCollection());
        }
        const RunResult r = import({file});
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
        EXPECT_TRUE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
        const StoredStation &s = r.stored.stations[0];
        EXPECT_EQ(s.label, QStringLiteral("8015632"));
        // The file has no country variable.
        EXPECT_EQ(s.cruise, QStringLiteral("WOD"));
        EXPECT_NEAR(s.lat, 45.28, 1e-5);
        EXPECT_NEAR(s.lon, lon360(-142.24), 1e-4);
        EXPECT_EQ(s.year, times[0][0]);
        EXPECT_EQ(s.month, times[0][1]);
        EXPECT_EQ(s.day, times[0][2]);
        EXPECT_EQ(s.hour, times[0][3]);
        EXPECT_EQ(s.minute, times[0][4]);
        ASSERT_EQ(s.samples, 11);
        expectValues(s.columns.value(Depth).values, z);
        expectValues(s.columns.value(Temperature).values, t);
        // Every flag of the file is WOD 0 (accepted): as it is into a WOD
        // variable, as "good" into an Argo one.
        for (double v : f)
            EXPECT_EQ(v, 0.0);
        const char good = existing ? '1' : '0';
        EXPECT_EQ(flagText(s.columns.value(Temperature)), QByteArray(11, good));
        if (!existing) {
            const QMap<QString, QString> want{
                {QStringLiteral("WOD Cruise Identifier"), QStringLiteral("US025547")},
                {QStringLiteral("WOD Unique Cast"), QStringLiteral("8015632")},
                {QStringLiteral("NODC Accession Number"), QStringLiteral("573")},
                {QStringLiteral("Project"), QStringLiteral("AUTONOMOUS PINNIPED ENVIRONMENTAL SAMPLERS (APES)")},
                {QStringLiteral("Instruments"), QString()},
                {QStringLiteral("Investigator"), QString()},
            };
            for (auto it = want.cbegin(); it != want.cend(); ++it)
                EXPECT_EQ(s.meta.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
}

// Cast 67064 of the WOD documentation: the native text file and the values
// that WOD's own netCDF extract gives for it agree through both readers.
TEST_F(WodNcImport, TheSameCastThroughTheTextAndTheNetCdfReader)
{
    const RunResult text = import({copyFixture(QStringLiteral("classic.dat"))});
    ASSERT_GE(text.stored.stations.size(), 1) << text.log.join('\n').toStdString();
    const RunResult nc = import({makeFile(QStringLiteral("c67064"), QStringLiteral("wod_67064.cdl"))});
    ASSERT_EQ(nc.stored.stations.size(), 1) << nc.log.join('\n').toStdString();
    const StoredStation &a = text.stored.stations[0];
    const StoredStation &b = nc.stored.stations[0];
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.cruise, b.cruise);
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.month, b.month);
    EXPECT_EQ(a.day, b.day);
    EXPECT_EQ(a.hour, b.hour);
    EXPECT_EQ(a.minute, b.minute);
    // The text file gives the position to 3 decimals, the netCDF file to 4.
    EXPECT_NEAR(a.lat, b.lat, 5e-3);
    EXPECT_NEAR(a.lon, b.lon, 5e-3);
    EXPECT_EQ(a.meta.value(QStringLiteral("WOD Unique Cast")), b.meta.value(QStringLiteral("WOD Unique Cast")));
    ASSERT_EQ(a.samples, b.samples);
    // The documentation's cast gives oxygen in ml/l and the nutrients per
    // litre, the later extract per kilogram: only the variables whose units
    // the two share are compared.
    for (const QString &label : {Depth, Temperature, Salinity, QStringLiteral("pH")}) {
        SCOPED_TRACE(label.toStdString());
        const QVector<double> mine = b.columns.value(label).values;
        const QVector<double> theirs = a.columns.value(label).values;
        ASSERT_EQ(mine.size(), 4);
        ASSERT_EQ(theirs.size(), mine.size());
        for (int k = 0; k < mine.size(); ++k)
            EXPECT_NEAR(theirs[k], mine[k], 1e-4 + 1e-5 * std::fabs(mine[k])) << k;
    }
}

// --- Damaged files ----------------------------------------------------------------------

// Row sizes that do not fit the values: the casts whose rows fit keep their
// values, the variable is named in a warning, nothing is read from outside
// the values and nothing is allocated from an absurd count.
TEST_F(WodNcImport, RowSizesBeyondTheValuesAreNamedAndLeftOut)
{
    const double M = HUX::MissingValue;
    const struct
    {
        const char *name;
        const char *from, *to;
        int stations;
        const char *variable; // named in a warning
        std::vector<double> lastTemperatures;
    } cases[] = {
        {"huge temperature row", " Temperature_row_size = 3, 2, 1 ;", " Temperature_row_size = 3, 2, 999999999 ;",
         2, "Temperature", {M, M}},
        {"temperature sum", " Temperature_row_size = 3, 2, 1 ;", " Temperature_row_size = 3, 2, 2 ;", 2,
         "Temperature", {M, M}},
        {"huge depth row", " z_row_size = 3, 0, 2 ;", " z_row_size = 3, 0, 999999999 ;", 1, "z", {}},
        {"negative depth row", " z_row_size = 3, 0, 2 ;", " z_row_size = 3, -5, 2 ;", 2, nullptr, {4.75, M}},
        {"salinity sum", " Salinity_row_size = 0, -999, 2 ;", " Salinity_row_size = 2, -999, 2 ;", 2,
         "Salinity", {4.75, M}},
        {"negative temperature row", " Temperature_row_size = 3, 2, 1 ;", " Temperature_row_size = -2, 2, 1 ;",
         2, nullptr, {11.0, M}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = raggedWith(QStringLiteral("rows%1").arg(++n), QString::fromLatin1(c.from),
                                        QString::fromLatin1(c.to));
        const RunResult r = import({file});
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), c.stations) << r.log.join('\n').toStdString();
        const QStringList problems = problemsNaming(r, file);
        if (c.variable) {
            EXPECT_EQ(linesWith(problems, {QStringLiteral("variable %1 add up").arg(QLatin1String(c.variable))}).size(), 1)
                << r.log.join('\n').toStdString();
        } else {
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        }
        // The first cast's rows fit in every case but the negative one.
        const StoredStation &a = r.stored.stations[0];
        ASSERT_EQ(a.samples, 3);
        expectValues(a.columns.value(Depth).values, {0, 10, 20.5});
        if (c.stations == 2)
            expectValues(r.stored.stations[1].columns.value(Temperature).values, c.lastTemperatures);
    }
}

TEST_F(WodNcImport, AFileWithoutDepthRowSizesGivesNoStations)
{
    QString cdl = cdlText(QStringLiteral("wod_ragged.cdl"));
    cdl.replace(QStringLiteral("int z_row_size(casts) ;"), QString());
    cdl.replace(QStringLiteral(" z_row_size = 3, 0, 2 ;"), QString());
    const RunResult r = import({makeFile(QStringLiteral("norows"), cdl)});
    EXPECT_TRUE(r.stored.stations.isEmpty());
}

// Cut files and bit flips in the header, under the sanitizers: a station
// whose values are the file's, or a log line that names the file.
TEST_F(WodNcImport, CutAndFlippedFilesEndInALineNamingTheFile)
{
    const QByteArray bytes = readAll(ragged());
    const QByteArray single = readAll(copyFixture(QStringLiteral("wod_008015632O.nc")));
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_FALSE(single.isEmpty());
    const int dataStart = bytes.indexOf("UNITED STATES");
    ASSERT_GT(dataStart, 100);

    int n = 0;
    for (const int length : {4, 64, dataStart - 40, dataStart + 2, bytes.size() / 2, bytes.size() - 30,
                             bytes.size() - 3}) {
        SCOPED_TRACE(length);
        const QString file = writeDamaged(QStringLiteral("cut%1.nc").arg(++n), bytes.left(length));
        const RunResult r = import({file});
        EXPECT_FALSE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
        ASSERT_LE(r.stored.stations.size(), 2);
        for (const StoredStation &st : r.stored.stations)
            for (double t : st.columns.value(Temperature).values)
                EXPECT_TRUE(t == HUX::MissingValue || t > 1.0) << t;
    }
    // Values lost from the end are named by their variable.
    {
        const QString file = writeDamaged(QStringLiteral("cutflags.nc"), bytes.left(bytes.size() - 3));
        const RunResult r = import({file});
        EXPECT_FALSE(linesWith(problemsNaming(r, file), {QStringLiteral("variable Salinity_row_size")}).isEmpty())
            << r.log.join('\n').toStdString();
    }
    const QString cutSingle = writeDamaged(QStringLiteral("cutsingle.nc"), single.left(single.size() - 40));
    EXPECT_FALSE(problemsNaming(import({cutSingle}), cutSingle).isEmpty());

    int imported = 0;
    for (const QByteArray *original : {&bytes, &single}) {
        const int end = original == &bytes ? dataStart : original->indexOf("US025547");
        ASSERT_GT(end, 100);
        for (int at = 0; at < end; at += 29) {
            QByteArray damaged = *original;
            damaged[at] = static_cast<char>(damaged.at(at) ^ (1 << (at % 8)));
            const QString file = writeDamaged(QStringLiteral("flip%1.nc").arg(++n), damaged);
            const RunResult r = import({file});
            SCOPED_TRACE(at);
            ASSERT_LE(r.stored.stations.size(), 2);
            if (r.stored.stations.isEmpty())
                EXPECT_FALSE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
            else
                ++imported;
            for (const StoredStation &st : r.stored.stations)
                EXPECT_LE(st.samples, 11);
        }
    }
    EXPECT_GT(imported, 0);
}

// --- Many casts ------------------------------------------------------------------------

// A file of many casts written by the netCDF4 Python module (netCDF-4 kind):
// every cast's values sit at their own offsets, which the row sizes of
// each variable give; the variables are read once for the whole file.
TEST_F(WodNcImport, ManyCastsWrittenByPythonEachAtItsOwnOffsets)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "netCDF4 is not available";
    const QString file = at(QStringLiteral("many.nc"));
    const QString script = QStringLiteral(R"(
import netCDF4, numpy as np
n = 1500
rz = np.array([i % 7 for i in range(n)], dtype='i4')
rt = np.array([i % 5 for i in range(n)], dtype='i4')
with netCDF4.Dataset('%1', 'w', format='NETCDF4') as d:
    d.source = 'World Ocean Database'
    d.featureType = 'Profile'
    d.createDimension('casts', n)
    d.createDimension('z_obs', int(rz.sum()))
    d.createDimension('Temperature_obs', int(rt.sum()))
    v = d.createVariable('wod_unique_cast', 'i4', ('casts',)); v[:] = np.arange(n) + 1
    v = d.createVariable('lat', 'f4', ('casts',)); v[:] = (np.arange(n) % 90).astype('f4')
    v = d.createVariable('lon', 'f4', ('casts',)); v[:] = (np.arange(n) % 180).astype('f4')
    v = d.createVariable('z', 'f4', ('z_obs',))
    v[:] = np.concatenate([np.arange(r) * 10.0 for r in rz]).astype('f4')
    v = d.createVariable('z_row_size', 'i4', ('casts',)); v[:] = rz
    v = d.createVariable('Temperature', 'f4', ('Temperature_obs',))
    v[:] = np.concatenate([i + 0.125 * np.arange(r) for i, r in enumerate(rt)]).astype('f4')
    v = d.createVariable('Temperature_row_size', 'i4', ('casts',)); v[:] = rt
print('ok')
)").arg(file);
    bool ok = false;
    ASSERT_EQ(testsupport::runPython(script, &ok).trimmed(), QByteArray("ok"));
    ASSERT_TRUE(ok);

    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    EXPECT_TRUE(problemsNaming(r, file).isEmpty()) << problemsNaming(r, file).join('\n').toStdString();
    // Casts with a depth row size of 0 (every seventh) give no station.
    int expected = 0;
    for (int i = 0; i < 1500; ++i)
        expected += i % 7 != 0;
    ASSERT_EQ(r.stored.stations.size(), expected);
    for (const StoredStation &s : r.stored.stations) {
        const int i = s.label.toInt() - 1;
        SCOPED_TRACE(i);
        ASSERT_EQ(s.samples, i % 7);
        const QVector<double> z = s.columns.value(Depth).values;
        const QVector<double> t = s.columns.value(Temperature).values;
        ASSERT_EQ(t.size(), s.samples);
        for (int k = 0; k < s.samples; ++k) {
            EXPECT_EQ(z[k], 10.0 * k);
            if (k < i % 5)
                EXPECT_EQ(t[k], i + 0.125 * k) << k;
            else
                EXPECT_EQ(t[k], HUX::MissingValue) << k;
        }
    }
}

// A variable type without a size makes the netCDF library divide by zero
// while it opens the file: such a file is refused before it is opened.
TEST_F(WodNcImport, ATypeWithoutASizeIsRefusedBeforeTheLibraryOpensTheFile)
{
    QByteArray bytes = readAll(ragged());
    // The name of the scalar-free variable, padded to 16 bytes, its rank,
    // one dimension id and an empty attribute list precede its type.
    const int name = bytes.indexOf("wod_unique_cast");
    ASSERT_GT(name, 0);
    ASSERT_EQ(bytes.mid(name + 32, 4), QByteArray("\0\0\0\x04", 4));
    bytes[name + 35] = 12;
    const QString file = writeDamaged(QStringLiteral("sizeless.nc"), bytes);
    EXPECT_EQ(claimOf(RWodNcFileReader::formatEntry(), file), FileReaderFormat::Unsure);
    const RunResult r = import({file});
    EXPECT_TRUE(r.stored.stations.isEmpty());
    EXPECT_FALSE(linesWith(problemsNaming(r, file), {QStringLiteral("holds values against the format")}).isEmpty())
        << r.log.join('\n').toStdString();
    // Every netCDF reader looks before it opens: the claims of all readers
    // (a file opened without an import action) end without a crash.
    for (const FileReaderFormat &f : fileReaderFormatsClaiming(file))
        EXPECT_NE(f.name, QStringLiteral("WOD netCDF"));
    for (int action : {ImportAction::ArgoProfile, ImportAction::Gtspp, ImportAction::Gosud}) {
        SCOPED_TRACE(action);
        const RunResult other = run(action, {file});
        EXPECT_TRUE(other.stored.stations.isEmpty());
        EXPECT_FALSE(problemsNaming(other, file).isEmpty() && other.log.filter(QStringLiteral("ERROR")).isEmpty())
            << other.log.join('\n').toStdString();
    }
}

} // namespace wodncimport_test
