// GTSPP 4.0 files through whole quiet import runs: the values are those
// ncdump shows (times the association's factor 1, plus 0), pressures become
// TEOS-10 depths as python's gsw computes them, the GTSPP flags arrive as
// the codes of each target variable's scheme, and the header (position,
// time checked with python's datetime, cruise, station, type, data type)
// is right.

#include "ncimportfixture.h"

#include "importformats.h"
#include "rgtsppfilereader.h"

namespace gtsppimport_test {

using namespace ncimport;

namespace {

constexpr double Missing = HUX::MissingValue;

class GtsppImport : public NcImportTest
{
protected:
    RunResult import(const QStringList &files) { return run(ImportAction::Gtspp, files); }

    static QByteArray flagsOf(const StoredColumn &column)
    {
        QByteArray out;
        for (quint8 f : column.flags)
            out += char(f);
        return out;
    }
    static int metaSchemeOf(const QString &path, int varType)
    {
        HUXCollection c(path, QString());
        if (c.open(1, QString()) != HUX::NoErr && !c.isOpen())
            return -1;
        const HUXVariable *v = c.metaVariableByType(varType);
        const int id = v && v->qualityFlagSet() ? v->qualityFlagSet()->id() : -1;
        c.close();
        return id;
    }
    static std::vector<double> valuesOf(const StoredColumn &column)
    {
        return std::vector<double>(column.values.cbegin(), column.values.cend());
    }
};

// Stored floats against the values ncdump prints; fill values stay missing.
void expectValues(const std::vector<double> &got, const std::vector<double> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        if (want[k] == Missing) {
            EXPECT_EQ(got[k], Missing) << k;
        } else {
            EXPECT_NEAR(got[k], want[k], 1e-5 * std::max(1.0, std::fabs(want[k]))) << k;
        }
    }
}

// year month day hour minute second of "days since 1900-01-01" by python.
std::vector<double> pythonDate(double days)
{
    bool ok = false;
    const std::vector<double> v = testsupport::runPythonNumbers(
        QStringLiteral("from datetime import datetime, timedelta\n"
                       "t = datetime(1900, 1, 1) + timedelta(days=%1)\n"
                       "print(t.year, t.month, t.day, t.hour, t.minute, t.second + t.microsecond / 1e6)\n")
            .arg(days, 0, 'g', 17),
        &ok);
    EXPECT_TRUE(ok);
    return v;
}

TEST_F(GtsppImport, ADepthProfileArrivesInANewCollection)
{
    const QString file = makeFile(QStringLiteral("xbt"), QStringLiteral("gtspp_depth.cdl"));
    const RunResult r = import({file});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1);
    EXPECT_EQ(r.stored.primary, QStringLiteral("Depth"));
    for (const char *label : {"Depth", "Temperature", "Salinity"})
        EXPECT_EQ(r.stored.schemes.value(QLatin1String(label)), int(HUXQualityFlagSet::GTSPP)) << label;

    const StoredStation &st = r.stored.stations.first();
    EXPECT_EQ(st.cruise, QStringLiteral("GT4711"));
    EXPECT_EQ(st.label, QStringLiteral("8123456"));
    EXPECT_EQ(st.type, QStringLiteral("C"));
    EXPECT_NEAR(st.lon, 151.25, 1e-6);
    EXPECT_NEAR(st.lat, -33.875, 1e-6);
    // Position flag 2, probably good: "2" where the header variables use
    // the GTSPP scheme, "0" (good) where they use the generic one.
    const int headerScheme = metaSchemeOf(r.collectionPath, HUXVariable::METALONGITUDE);
    ASSERT_TRUE(headerScheme == HUXQualityFlagSet::GTSPP || headerScheme == HUXQualityFlagSet::HUX);
    const char positionFlag = headerScheme == HUXQualityFlagSet::GTSPP ? '2' : '0';
    EXPECT_EQ(st.lonFlag, positionFlag);
    EXPECT_EQ(st.latFlag, positionFlag);
    const std::vector<double> when = pythonDate(40543.7578125);
    ASSERT_EQ(when.size(), 6u);
    EXPECT_EQ(st.year, when[0]);
    EXPECT_EQ(st.month, when[1]);
    EXPECT_EQ(st.day, when[2]);
    EXPECT_EQ(st.hour, when[3]);
    EXPECT_EQ(st.minute, when[4]);
    EXPECT_NEAR(st.second, when[5], 1e-3);
    EXPECT_EQ(st.meta.value(QStringLiteral("Data Type")), QStringLiteral("XB (XBT)"));

    ASSERT_EQ(st.samples, 5);
    expectValues(valuesOf(st.columns.value(QStringLiteral("Depth"))), ncdumpValues(file, QStringLiteral("z")));
    // Level 2 keeps its depth and salinity without a temperature.
    const std::vector<double> t = ncdumpValues(file, QStringLiteral("temperature"));
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[2], Missing);
    expectValues(valuesOf(st.columns.value(QStringLiteral("Temperature"))), t);
    expectValues(valuesOf(st.columns.value(QStringLiteral("Salinity"))), ncdumpValues(file, QStringLiteral("salinity")));

    // The file's codes in the GTSPP scheme; 12 and -3 are no GTSPP codes and
    // give the scheme's default, "0" (no QC).
    EXPECT_EQ(flagsOf(st.columns.value(QStringLiteral("Depth"))), QByteArray("11134"));
    const QByteArray tf = flagsOf(st.columns.value(QStringLiteral("Temperature")));
    ASSERT_EQ(tf.size(), 5);
    EXPECT_EQ(tf.left(2) + tf.mid(3), QByteArray("1234"));
    EXPECT_EQ(flagsOf(st.columns.value(QStringLiteral("Salinity"))), QByteArray("01050"));
}

TEST_F(GtsppImport, PressuresInDecibarsBecomeTeos10Depths)
{
    const QString file = makeFile(QStringLiteral("bottle"), QStringLiteral("gtspp_pressure.cdl"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1);
    const StoredStation &st = r.stored.stations.first();
    EXPECT_EQ(st.type, QStringLiteral("B"));
    EXPECT_EQ(st.meta.value(QStringLiteral("Data Type")), QStringLiteral("BO (Bottle)"));

    // Reference: the GSW toolbox, depth = -z_from_p(p, lat).
    const std::vector<double> p = ncdumpValues(file, QStringLiteral("z"));
    bool ok = false;
    const std::vector<double> want = testsupport::runPythonNumbers(
        QStringLiteral("import gsw\nfor p in %1:\n    print(repr(float(-gsw.z_from_p(p, 62.5))))\n")
            .arg(testsupport::pythonList(p)),
        &ok);
    ASSERT_TRUE(ok);
    const std::vector<double> got = valuesOf(st.columns.value(QStringLiteral("Depth")));
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(got[k], want[k], 1e-3 + 1e-6 * want[k]) << k; // stored as float
    EXPECT_GT(got[4], 4850.0);
    EXPECT_LT(got[4], 4950.0);
}

// An open collection whose variables use other schemes: the GTSPP codes are
// converted by the public definitions (GTSPP 1 good, 2 probably good, 3
// probably bad, 4 bad, 0 no QC; HUX 0 good, 1 unknown, 4 questionable, 8
// bad; Argo reference table 2 and the SeaDataNet L20 list use the GTSPP
// digits for the same meanings).
TEST_F(GtsppImport, FlagsAreConvertedIntoAnExistingCollectionsSchemes)
{
    ASSERT_TRUE(openCollectionWith(QStringLiteral("mixed.hux"),
                                   {{QStringLiteral("Depth"), QStringLiteral("m"), HUXQualityFlagSet::HUX, HUXVariable::FLOAT},
                                    {QStringLiteral("Temperature"), QStringLiteral("degrees Celsius"),
                                     HUXQualityFlagSet::ARGO, HUXVariable::DOUBLE},
                                    {QStringLiteral("Salinity"), QStringLiteral("psu"), HUXQualityFlagSet::SEADATANET,
                                     HUXVariable::FLOAT}},
                                   HUXQualityFlagSet::HUX));
    const QString file = makeFile(QStringLiteral("xbt"), QStringLiteral("gtspp_depth.cdl"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Depth")), int(HUXQualityFlagSet::HUX));
    ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
    const StoredStation &st = r.stored.stations.first();
    // GTSPP 1, 1, 1, 3, 4 in HUX.
    EXPECT_EQ(flagsOf(st.columns.value(QStringLiteral("Depth"))), QByteArray("00048"));
    const QByteArray tf = flagsOf(st.columns.value(QStringLiteral("Temperature")));
    ASSERT_EQ(tf.size(), 5);
    EXPECT_EQ(tf.left(2) + tf.mid(3), QByteArray("1234"));
    EXPECT_EQ(flagsOf(st.columns.value(QStringLiteral("Salinity"))), QByteArray("01050"));
    // Probably good position, good time: both good in HUX.
    EXPECT_EQ(st.lonFlag, '0');
    EXPECT_EQ(st.latFlag, '0');
    expectValues(valuesOf(st.columns.value(QStringLiteral("Temperature"))), ncdumpValues(file, QStringLiteral("temperature")));
    EXPECT_EQ(st.cruise, QStringLiteral("GT4711"));
}

// QC 9 ("the value is missing") beside a value the file holds is the file's
// word on that value: it arrives as 9 in the GTSPP scheme and as the code
// of a missing value in the Argo and SeaDataNet schemes, never as the
// default "0" (no QC).
TEST_F(GtsppImport, QcNineBesideAValueIsKept)
{
    QString cdl = cdlText(QStringLiteral("gtspp_depth.cdl"));
    cdl.replace(QStringLiteral("temperature = 21.5, 20.75, 99999, 18.125, 15.5 ;"),
                QStringLiteral("temperature = 21.5, 20.75, 19.5, 18.125, 15.5 ;"));
    cdl.replace(QStringLiteral("salinity_quality_flag = 0, 1, 12, 5, -3 ;"),
                QStringLiteral("salinity_quality_flag = 9, 1, 12, 5, -3 ;"));
    const QString file = makeFile(QStringLiteral("nine"), cdl);
    {
        SCOPED_TRACE("a new collection");
        const RunResult r = import({file});
        ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 1);
        const StoredStation &st = r.stored.stations.first();
        EXPECT_EQ(valuesOf(st.columns.value(QStringLiteral("Temperature")))[2], 19.5);
        EXPECT_EQ(flagsOf(st.columns.value(QStringLiteral("Temperature"))), QByteArray("12934"));
        EXPECT_EQ(flagsOf(st.columns.value(QStringLiteral("Salinity"))), QByteArray("91050"));
    }
    {
        SCOPED_TRACE("a collection of Argo and SeaDataNet variables");
        ASSERT_TRUE(openCollectionWith(QStringLiteral("mixed.hux"),
                                       {{QStringLiteral("Depth"), QStringLiteral("m"), HUXQualityFlagSet::HUX,
                                         HUXVariable::FLOAT},
                                        {QStringLiteral("Temperature"), QStringLiteral("degrees Celsius"),
                                         HUXQualityFlagSet::ARGO, HUXVariable::DOUBLE},
                                        {QStringLiteral("Salinity"), QStringLiteral("psu"),
                                         HUXQualityFlagSet::SEADATANET, HUXVariable::FLOAT}},
                                       HUXQualityFlagSet::HUX));
        const RunResult r = import({file});
        ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 1);
        const StoredStation &st = r.stored.stations.first();
        const QByteArray tf = flagsOf(st.columns.value(QStringLiteral("Temperature")));
        ASSERT_EQ(tf.size(), 5);
        EXPECT_EQ(tf[2], '9');
        EXPECT_EQ(HUXQualityFlagSet(HUXQualityFlagSet::ARGO).flagText(tf[2]), QStringLiteral("missing value"));
        const QByteArray sf = flagsOf(st.columns.value(QStringLiteral("Salinity")));
        ASSERT_EQ(sf.size(), 5);
        EXPECT_EQ(HUXQualityFlagSet(HUXQualityFlagSet::SEADATANET).flagText(sf[0]), QStringLiteral("missing value"));
    }
}

TEST_F(GtsppImport, AMissingStationIdentifierLeavesTheImportersLabel)
{
    QString cdl = cdlText(QStringLiteral("gtspp_depth.cdl"));
    cdl.replace(QStringLiteral("gtspp_station_id = 8123456"), QStringLiteral("gtspp_station_id = -2147483647"));
    const RunResult r = import({makeFile(QStringLiteral("noid"), cdl)});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1);
    // The reader leaves the label empty; the store names such a station so.
    EXPECT_EQ(r.stored.stations.first().label, QStringLiteral("unknown"));
    EXPECT_EQ(r.stored.stations.first().samples, 5);
}

// GTSPP files are distributed zipped: the importer unpacks the archive (made
// by the zip tool) and the reader reads each member.
// A profile variable beyond the GTSPP list (oxygen over z, with its
// flags) arrives under its netCDF name and units; a number of the station
// that no meta variable reads is named in the import log.
TEST_F(GtsppImport, ProfileVariablesBeyondTheListArriveUnderTheirNames)
{
    QString cdl = cdlText(QStringLiteral("gtspp_depth.cdl"));
    addVariables(cdl,
                 QStringLiteral("\tfloat oxygen(time, z, latitude, longitude) ;\n\t\toxygen:units = \"ml/l\" ;\n"
                                "\t\toxygen:_FillValue = 99999.f ;\n"
                                "\tint oxygen_quality_flag(time, z, latitude, longitude) ;\n"
                                "\tint no_prof ;\n"),
                 QStringLiteral(" salinity_quality_flag = 0, 1, 12, 5, -3 ;"),
                 QStringLiteral(" oxygen = 5.25, 5.5, 99999, 4.75, 4.5 ;\n oxygen_quality_flag = 1, 1, 0, 3, 4 ;\n"
                                " no_prof = 1 ;"));
    const QString file = makeFile(QStringLiteral("oxygen"), cdl);
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.units.value(QStringLiteral("oxygen")), QStringLiteral("ml/l"));
    const StoredColumn oxygen = r.stored.stations[0].columns.value(QStringLiteral("oxygen"));
    const std::vector<double> want = ncdumpValues(file, QStringLiteral("oxygen"));
    ASSERT_EQ(oxygen.values.size(), 5);
    ASSERT_EQ(want.size(), 5u);
    const HUXQualityFlagSet gtspp(HUXQualityFlagSet::GTSPP);
    const char codes[] = {'1', '1', '0', '3', '4'};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(oxygen.values[k], want[size_t(k)]) << k;
        if (want[size_t(k)] != HUX::MissingValue) {
            EXPECT_EQ(char(oxygen.flags[k]), gtspp.convertFlag(codes[k], gtspp.id())) << k;
        }
    }
    EXPECT_EQ(linesWith(r.log, {QStringLiteral("variable no_prof"), QStringLiteral("not imported")}).size(), 1)
        << r.log.join('\n').toStdString();
}

TEST_F(GtsppImport, TheFilesOfAZipArchiveAreImported)
{
    const QString xbt = makeFile(QStringLiteral("xbt"), QStringLiteral("gtspp_depth.cdl"));
    const QString bottle = makeFile(QStringLiteral("bottle"), QStringLiteral("gtspp_pressure.cdl"));
    const QString archive = at(QStringLiteral("profiles.zip"));
    ASSERT_TRUE(runTool(QStringLiteral("zip"), {QStringLiteral("-j"), QStringLiteral("-q"), archive, xbt, bottle}, at(QString())));
    const RunResult r = import({archive});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << r.log.join('\n').toStdString();
    QStringList types;
    for (const StoredStation &st : r.stored.stations)
        types << st.type;
    types.sort();
    EXPECT_EQ(types, (QStringList{"B", "C"}));
}

// Identification: the format version decides, letter case aside; a file
// of another version is rejected with a warning that names it.
TEST_F(GtsppImport, TheFormatVersionIdentifiesTheFile)
{
    const FileReaderFormat format = RGtsppFileReader::formatEntry();
    const QString base = cdlText(QStringLiteral("gtspp_depth.cdl"));
    const struct
    {
        const char *version;
        bool yes;
    } cases[] = {{"GTSPP4.0", true}, {"gtspp4.0", true}, {"GTSPP4.0  ", true}, {"GTSPP3.0", false},
                 {"GTSPP4.01", false}, {"", false}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        QString cdl = base;
        cdl.replace(QStringLiteral("format_version = \"GTSPP4.0\""),
                    QStringLiteral("format_version = \"%1\"").arg(QLatin1String(c.version)));
        cdl.replace(QStringLiteral("char format_version(string8)"), QStringLiteral("char format_version(string10)"));
        const QString file = makeFile(QStringLiteral("v%1").arg(++n), cdl);
        EXPECT_EQ(format.identify(file, readAll(file).left(64)), c.yes ? FileReaderFormat::Yes : FileReaderFormat::No);
        RGtsppFileReader::initGtsppNameLists();
        RGtsppFileReader reader(nullptr, file, QString());
        RMessageLog log;
        EXPECT_EQ(reader.readHeader(&log, true, true, true, nullptr), c.yes);
        // A rejected file is named, with the version it gives.
        if (!c.yes) {
            ASSERT_EQ(log.lineCount(), 1);
            EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("WARNING:\t")));
            EXPECT_TRUE(log.lines().first().contains(QFileInfo(file).fileName()));
            EXPECT_TRUE(log.lines().first().contains(QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.version).trimmed())))
                << log.lines().first().toStdString();
        }
        RGtsppFileReader::freeGtsppNameLists();
    }

    // A version text longer than the 80 characters read, and no variable.
    QString cdl = base;
    cdl.replace(QStringLiteral("char format_version(string8)"), QStringLiteral("char format_version(string10, string200)"));
    cdl.replace(QStringLiteral("string10 = 10 ;"), QStringLiteral("string10 = 10 ;\n\tstring200 = 200 ;"));
    cdl.replace(QStringLiteral("format_version = \"GTSPP4.0\""),
                QStringLiteral("format_version = \"%1\"").arg(QString(400, QLatin1Char('G'))));
    const QString longText = makeFile(QStringLiteral("long"), cdl);
    EXPECT_EQ(format.identify(longText, readAll(longText).left(64)), FileReaderFormat::No);
    cdl = base;
    cdl.replace(QStringLiteral("format_version = \"GTSPP4.0\" ;"), QString());
    cdl.replace(QStringLiteral("char format_version(string8) ;"), QString());
    cdl.replace(QStringLiteral("format_version:long_name = \"Format version\" ;"), QString());
    const QString none = makeFile(QStringLiteral("none"), cdl);
    EXPECT_EQ(format.identify(none, readAll(none).left(64)), FileReaderFormat::No);

    // Among the readers of exchange formats only this one claims the file.
    const QString gtspp = makeFile(QStringLiteral("claimed"), base);
    int others = 0;
    for (const FileReaderFormat &f : fileReaderFormats()) {
        if (f.name == QLatin1String("Argo profile") || f.name == QLatin1String("Argo trajectory")) {
            ++others;
            EXPECT_EQ(f.identify(gtspp, readAll(gtspp).left(64)), FileReaderFormat::No) << f.name.toStdString();
        }
    }
    EXPECT_EQ(others, 2);

    // Other formats: an Argo profile file, a text file.
    const QString argo = makeFile(QStringLiteral("argo"),
                                  QStringLiteral("netcdf a { dimensions: STRING16 = 16 ; STRING4 = 4 ; variables: "
                                                 "char DATA_TYPE(STRING16) ; char FORMAT_VERSION(STRING4) ; data: "
                                                 "DATA_TYPE = \"Argo profile\" ; FORMAT_VERSION = \"3.1\" ; }"));
    EXPECT_EQ(format.identify(argo, readAll(argo).left(64)), FileReaderFormat::No);
    const QString text = at(QStringLiteral("text.nc"));
    ASSERT_TRUE(testsupport::writeBytes(text, "CDF is not enough\n"));
    EXPECT_EQ(format.identify(text, readAll(text)), FileReaderFormat::No);
}

} // namespace

} // namespace gtsppimport_test
