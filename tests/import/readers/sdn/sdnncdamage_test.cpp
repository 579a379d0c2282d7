// SeaDataNet netCDF files that are not what they claim, and damaged ones,
// under the sanitizers: identification by the global attributes, the
// rejections the format's rules give (each a log line naming the file),
// files cut short, bit flips in the header, absurd dimension lengths and
// hostile texts. Whatever arrives holds the file's own values.

#include "sdnncfixture.h"

#include "filereaderformats.h"
#include "rsdnncfilereader.h"
#include "rsdnsupport.h"

namespace sdnncdamage_test {

using namespace sdnnc;

namespace {

constexpr double M = HUX::MissingValue;

class SdnNcDamage : public SdnNcImport
{
protected:
    // The analysis of one file by a reader of its own: the result and the
    // log lines.
    bool analyse(const QString &file, QStringList *lines)
    {
        RSdnSupport::init(host.installation, QString());
        bool ok = false;
        {
            RSdnNcFileReader reader(nullptr, file, QString());
            RMessageLog log;
            ok = reader.readHeader(&log, true, true, true, nullptr);
            *lines = log.lines();
        }
        RSdnSupport::release();
        return ok;
    }

    // Every stored temperature is one of the file's or missing.
    static void expectOwnTemperatures(const RunResult &r)
    {
        for (const StoredStation &s : r.stored.stations)
            for (double t : s.columns.value(QStringLiteral("Temperature")).values)
                EXPECT_TRUE(t == M || t == 14.5 || t == 14.625 || t == 12.375 || t == 11.5 || t == 8.25 || t == 7.125)
                    << t;
    }
};

// Only SeaDataNet files: "Conventions" naming SeaDataNet in any letter
// case, and a featureType.
TEST_F(SdnNcDamage, TheGlobalAttributesIdentifyTheFile)
{
    const FileReaderFormat format = RSdnNcFileReader::formatEntry();
    const QString base = cdlText(QStringLiteral("sdn_profile.cdl"));
    const struct
    {
        const char *conventions, *feature;
        bool claimed, accepted;
        const char *message;
    } cases[] = {
        {"CF-1.6 SeaDataNet_1.0", "profile", true, true, nullptr},
        {"seadatanet", "profile", true, true, nullptr},
        {"CF-1.6", "profile", false, false, "ERROR:\tNot a SeaDataNet NetCDF file."},
        {"SeaDataNet_1.0", "", false, false, "ERROR:\tfeatureType attribute not found."},
        {"SeaDataNet_1.0", "Profile", true, false, "ERROR:\tUnknown SeaDataNet featureType 'Profile'."},
        {"SeaDataNet_1.0", "timeSeriesProfile", true, false,
         "ERROR:\tUnknown SeaDataNet featureType 'timeSeriesProfile'."},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(n);
        QString cdl = base;
        cdl.replace(QStringLiteral(":Conventions = \"CF-1.6 SeaDataNet_1.0\""),
                    QStringLiteral(":Conventions = \"%1\"").arg(QLatin1String(c.conventions)));
        cdl.replace(QStringLiteral(":featureType = \"profile\""), QStringLiteral(":featureType = \"%1\"").arg(QLatin1String(c.feature)));
        const QString file = makeFile(QStringLiteral("id%1").arg(++n), cdl);
        EXPECT_EQ(format.identify(file, readAll(file).left(64)), c.claimed ? FileReaderFormat::Yes : FileReaderFormat::No);
        QStringList lines;
        EXPECT_EQ(analyse(file, &lines), c.accepted) << lines.join('\n').toStdString();
        if (c.message) {
            EXPECT_EQ(lines, QStringList{QLatin1String(c.message)});
        }
    }

    // Among all readers only this one claims a SeaDataNet netCDF file; the
    // generic netCDF reader gives way.
    const QString diap = copyOf(QStringLiteral("import/sdn/diap.nc"), QStringLiteral("claims"));
    QStringList claiming;
    for (const FileReaderFormat &f : fileReaderFormatsClaiming(diap))
        claiming << f.name;
    EXPECT_EQ(claiming, QStringList{QStringLiteral("SeaDataNet_NetCDF")});
    // Other files: a GTSPP-like netCDF file, a text file.
    const QString other = makeFile(QStringLiteral("other"), QStringLiteral("netcdf a { dimensions: n = 1 ; variables: int x(n) ; "
                                                                          ":Conventions = \"CF-1.6\" ; data: x = 1 ; }"));
    EXPECT_EQ(format.identify(other, readAll(other).left(64)), FileReaderFormat::No);
    const QString text = at(QStringLiteral("text.nc"));
    ASSERT_TRUE(testsupport::writeBytes(text, "CDF but no netCDF\n"));
    EXPECT_EQ(format.identify(text, readAll(text)), FileReaderFormat::No);
}

// The rules of the format: a file without SDN_LOCAL_CDI_ID imports as
// "unknown", one with a blank text or without SDN_EDMO_CODE is rejected,
// and one without DEPTH, PRES or HEIGHT has no primary variable.
TEST_F(SdnNcDamage, MandatoryVariablesAndThePrimaryVariable)
{
    const QString base = cdlText(QStringLiteral("sdn_profile.cdl"));
    QString noId = base;
    noId.replace(QStringLiteral("\tchar SDN_LOCAL_CDI_ID(INSTANCE, STRING12) ;\n\t\tSDN_LOCAL_CDI_ID:cf_role = \"profile_id\" ;\n"), QString());
    noId.replace(QStringLiteral(" SDN_LOCAL_CDI_ID = \"PE400_001\", \"PE400_002\" ;\n"), QString());
    QString blankId = base;
    blankId.replace(QStringLiteral("SDN_LOCAL_CDI_ID = \"PE400_001\", \"PE400_002\""), QStringLiteral("SDN_LOCAL_CDI_ID = \"   \", \"PE400_002\""));
    QString noEdmo = base;
    noEdmo.replace(QStringLiteral("\tint SDN_EDMO_CODE(INSTANCE) ;\n"), QString());
    noEdmo.replace(QStringLiteral(" SDN_EDMO_CODE = 1526, 1526 ;\n"), QString());
    QString noPrimary = base;
    noPrimary.replace(QStringLiteral("PRES"), QStringLiteral("PRESSURE"));

    QStringList lines;
    const QString a = makeFile(QStringLiteral("noid"), noId);
    EXPECT_TRUE(analyse(a, &lines)) << lines.join('\n').toStdString();
    const RunResult r = import({a});
    ASSERT_EQ(r.stored.stations.size(), 2) << (r.analysisLog + r.log).join('\n').toStdString();
    EXPECT_EQ(r.stored.stations[1].meta.value(QStringLiteral("LOCAL_CDI_ID")), QStringLiteral("unknown"));

    EXPECT_FALSE(analyse(makeFile(QStringLiteral("blank"), blankId), &lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("ERROR:\tMandatory variable 'SDN_LOCAL_CDI_ID' not found.")});
    EXPECT_FALSE(analyse(makeFile(QStringLiteral("noedmo"), noEdmo), &lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("ERROR:\tMandatory variable 'SDN_EDMO_CODE' not found.")});
    EXPECT_FALSE(analyse(makeFile(QStringLiteral("noprimary"), noPrimary), &lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("ERROR:\tCould not detect primary variable. File discarded.")});
}

// Files cut short: the real diap.nc (its stations are records) and a time
// series of fixed dimensions (netCDF-4 too). Every cut ends in a named
// problem or in stations that hold only the file's values.
TEST_F(SdnNcDamage, AFileCutShortNamesTheFileAndWhatItLost)
{
    const QString diap = copyOf(QStringLiteral("import/sdn/diap.nc"), QStringLiteral("cuts"));
    const QByteArray real = readAll(diap);
    const QString series = makeFile(QStringLiteral("series"), QStringLiteral("sdn_timeseries.cdl"));
    const QByteArray fixed = readAll(series);
    const QString series4 = makeFile(QStringLiteral("series4"), QStringLiteral("sdn_timeseries.cdl"), QStringLiteral("nc4"));
    const QByteArray hdf = readAll(series4);
    const int realData = real.indexOf("FI35200110014");
    ASSERT_GT(realData, 1000);
    const struct
    {
        const QByteArray *bytes;
        int length;
        const char *named; // a text the problems give, or none
        int maxStations;
    } cuts[] = {
        {&real, 4, nullptr, 0},
        {&real, 200, nullptr, 0},
        {&real, realData - 100, nullptr, 0},
        // The netCDF library reads the missing identifiers as blanks.
        {&real, realData + 40, "Mandatory variable 'SDN_LOCAL_CDI_ID' not found.", 0},
        {&real, real.size() / 2 + realData / 2, "record", 12},
        {&real, real.size() - 3, "record 13 of 13", 12},
        {&fixed, fixed.size() - 2, "variable TEMP_SEADATANET_QC", 1},
        {&fixed, fixed.size() - 30, "variable TEMP", 1},
        {&hdf, hdf.size() / 2, nullptr, 0},
    };
    int n = 0;
    for (const auto &cut : cuts) {
        SCOPED_TRACE(n);
        const QString file = writeDamaged(QStringLiteral("cut%1.nc").arg(++n), cut.bytes->left(cut.length));
        const RunResult r = import({file});
        const QStringList problems = problemsOf(r, file);
        EXPECT_FALSE(problems.isEmpty()) << (r.analysisLog + r.log).join('\n').toStdString();
        if (cut.named) {
            EXPECT_FALSE(linesWith(problems, {QLatin1String(cut.named)}).isEmpty()) << problems.join('\n').toStdString();
        }
        EXPECT_LE(r.stored.stations.size(), cut.maxStations);
        expectOwnTemperatures(r);
        // A pressure of zero is one of diap's; the cut must not add any.
        for (const StoredStation &s : r.stored.stations) {
            const QVector<double> p = s.columns.value(QStringLiteral("Pressure")).values;
            for (int k = 1; k < p.size(); ++k)
                EXPECT_TRUE(p[k] == M || p[k] > 0.0) << k;
        }
    }
}

TEST_F(SdnNcDamage, ABitFlippedInTheHeaderGivesStationsOrANamedProblem)
{
    const QString diap = copyOf(QStringLiteral("import/sdn/diap.nc"), QStringLiteral("flips"));
    const QByteArray bytes = readAll(diap);
    const int dataStart = bytes.indexOf("FI35200110014");
    int n = 0, imported = 0;
    for (int at = 0; at < dataStart; at += 211) {
        QByteArray damaged = bytes;
        damaged[at] = static_cast<char>(damaged.at(at) ^ (1 << (at % 8)));
        const QString file = writeDamaged(QStringLiteral("flip%1.nc").arg(++n), damaged);
        const RunResult r = import({file});
        SCOPED_TRACE(at);
        ASSERT_LE(r.stored.stations.size(), 13);
        if (r.stored.stations.isEmpty())
            EXPECT_FALSE(problemsOf(r, file).isEmpty()) << (r.analysisLog + r.log).join('\n').toStdString();
        else
            ++imported;
        for (const StoredStation &s : r.stored.stations)
            EXPECT_LE(s.samples, 11);
    }
    EXPECT_GT(imported, 0);
}

// Counts of 999999999 in the header. A record count beyond the file reads
// only the records that are there, with a warning; a dimension length
// beyond it keeps the file from being opened at all. Nothing is allocated
// for the claims.
TEST_F(SdnNcDamage, AbsurdCountsAreNeitherReadNorAllocated)
{
    const QString diap = copyOf(QStringLiteral("import/sdn/diap.nc"), QStringLiteral("counts"));
    const QByteArray bytes = readAll(diap);
    const QByteArray big("\x3b\x9a\xc9\xff", 4); // 999999999, big-endian
    QByteArray records = bytes;
    records.replace(4, 4, big);
    const QString recordsFile = writeDamaged(QStringLiteral("records.nc"), records);
    const RunResult r = import({recordsFile});
    ASSERT_TRUE(r.stored.ok) << (r.analysisLog + r.log).join('\n').toStdString();
    EXPECT_EQ(r.stored.stations.size(), 13);
    EXPECT_EQ(linesWith(problemsOf(r, recordsFile), {QStringLiteral("record 14 of 999999999")}).size(), 1)
        << (r.analysisLog + r.log).join('\n').toStdString();
    EXPECT_EQ(r.stored.stations.last().label, QStringLiteral("25"));

    QByteArray levels = bytes;
    const int maxz = levels.indexOf("MAXZ");
    ASSERT_GT(maxz, 0);
    levels.replace(maxz + 4, 4, big);
    const QString levelsFile = writeDamaged(QStringLiteral("levels.nc"), levels);
    const RunResult l = import({levelsFile});
    EXPECT_TRUE(l.stored.stations.isEmpty());
    EXPECT_FALSE(problemsOf(l, levelsFile).isEmpty()) << (l.analysisLog + l.log).join('\n').toStdString();
}

// Variables shaped unlike the format are left out with a warning that
// names them; so are flags of another shape than their variable's.
TEST_F(SdnNcDamage, MisshapenVariablesAreLeftOutByName)
{
    QString cdl = cdlText(QStringLiteral("sdn_profile.cdl"));
    cdl.replace(QStringLiteral("\tbyte TEMP_SEADATANET_QC(INSTANCE, MAXZ) ;"), QStringLiteral("\tbyte TEMP_SEADATANET_QC(INSTANCE) ;"));
    cdl.replace(QStringLiteral(" TEMP_SEADATANET_QC = 49, 51, 57, 57,\n        52, 65, 57, 57 ;"), QStringLiteral(" TEMP_SEADATANET_QC = 52, 52 ;"));
    cdl.replace(QStringLiteral("\tdouble DOXY(INSTANCE, MAXZ) ;"), QStringLiteral("\tdouble DOXY(INSTANCE, MAXZ, STRING12) ;"));
    cdl.replace(QStringLiteral(" DOXY = 250.125, 248.5, 240.0625, _,\n        _, 301.25, _, _ ;\n"), QString());
    const QString file = makeFile(QStringLiteral("shapes"), cdl);
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << (r.analysisLog + r.log).join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    const QStringList problems = problemsOf(r, file);
    EXPECT_EQ(linesWith(problems, {QStringLiteral("variable DOXY has the dimensions (INSTANCE = 2, MAXZ = 4, STRING12 = 12)")}).size(), 1)
        << problems.join('\n').toStdString();
    EXPECT_EQ(linesWith(problems, {QStringLiteral("quality flags of variable TEMP")}).size(), 1) << problems.join('\n').toStdString();
    EXPECT_FALSE(r.stored.units.contains(QStringLiteral("Oxygen")));
    const StoredColumn t = r.stored.stations[0].columns.value(QStringLiteral("Temperature"));
    ASSERT_EQ(t.values.size(), 3);
    EXPECT_EQ(t.values[0], 12.375);
    // No flag from the misshapen companion: the scheme's default.
    EXPECT_EQ(flagsText(t).left(2), QString(2, QChar(Q(Q::SEADATANET).defaultFlag())));
}

// Texts of the file are texts: a station label, a LOCAL_CDI_ID and a
// variable label (from the user's settings) of "../x,y" write nothing
// outside the run's folder.
TEST_F(SdnNcDamage, AHostileLabelIsOnlyText)
{
    host.user = at(QStringLiteral("user/"));
    ASSERT_TRUE(testsupport::writeBytes(host.user + QStringLiteral("import/sdn_import_settings.xml"),
                                        "<SdnImportSettings><Labels>"
                                        "<Entry code=\"SDN:P01::PRESPR01\" value=\"../x,y\"/>"
                                        "</Labels></SdnImportSettings>\n"));
    QString cdl = cdlText(QStringLiteral("sdn_profile.cdl"));
    cdl.replace(QStringLiteral("SDN_STATION = \"ST1\""), QStringLiteral("SDN_STATION = \"../x,y\""));
    cdl.replace(QStringLiteral("\"PE400_001\", \"PE400_002\""), QStringLiteral("\"../x,y\", \"PE400_002\""));
    const QString file = makeFile(QStringLiteral("hostile"), cdl);
    const QStringList before = filesBelow(at(QString()));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << (r.analysisLog + r.log).join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    EXPECT_EQ(r.stored.primary, QStringLiteral("../x,y"));
    EXPECT_EQ(r.stored.stations[0].label, QStringLiteral("../x,y"));
    EXPECT_EQ(r.stored.stations[0].meta.value(QStringLiteral("LOCAL_CDI_ID")), QStringLiteral("../x,y"));
    for (const QString &f : filesBelow(at(QString()))) {
        if (before.contains(f))
            continue;
        EXPECT_FALSE(f.contains(QLatin1String("x,y"))) << f.toStdString();
        EXPECT_TRUE(f.startsWith(QLatin1String("hostile.d/")) || f.startsWith(QLatin1String("session/"))
                    || f.startsWith(QLatin1String("user/")))
            << f.toStdString();
    }
}

} // namespace

} // namespace sdnncdamage_test
