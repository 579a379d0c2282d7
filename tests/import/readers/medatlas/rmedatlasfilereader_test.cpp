// The Medatlas reader's own rules: which files it claims, the station type
// from the data-type code and the level count, labels cut by the cruise
// reference's length, and time values only for stations that have a date.

#include "medatlasfixture.h"

#include "filereaderformats.h"
#include "rimportvariable.h"
#include "rmedatlasfilereader.h"
#include "rmessagelog.h"

namespace rmedatlasfilereader_test {

using namespace medatlastest;

namespace {

QStringList lines(const QString &name)
{
    return QString::fromLatin1(
               testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/") + name)))
        .remove(QLatin1Char('\r'))
        .split(QLatin1Char('\n'));
}

TEST(MedatlasIdentify, ClaimsMedatlasFilesOnly)
{
    const FileReaderFormat f = RMedatlasFileReader::formatEntry();
    ASSERT_TRUE(f.identify);
    const struct
    {
        const char *name;
        QByteArray bytes;
        FileReaderFormat::Claim claim;
    } cases[] = {
        {"real cruise file",
         testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/diap"))).left(4096),
         FileReaderFormat::Yes},
        {"hand-written profiles",
         testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/profiles.med"))).left(4096),
         FileReaderFormat::Yes},
        {"Sea-Bird header", "* Sea-Bird SBE 9 Data File:\n* Data Type=raw\n", FileReaderFormat::No},
        {"Sea-Bird system line", "** Ship: Alis\n* Data Type=x\n", FileReaderFormat::No},
        {"spreadsheet", "Cruise\tStation\tType\n", FileReaderFormat::No},
        {"a star alone", "*", FileReaderFormat::No},
        {"empty", QByteArray(), FileReaderFormat::No},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.identify(QStringLiteral("/x/file"), c.bytes), c.claim) << c.name;
    EXPECT_TRUE(f.readsAction(ImportAction::MedAtlas));
}

class MedatlasRules : public MedatlasRun
{
};

TEST_F(MedatlasRules, StationTypesAndLabels)
{
    QStringList l = lines(QStringLiteral("profiles.med"));
    // Station 1: code H13 gives "C". Station 2: code B71 with 300 levels
    // gives "C" as well; its reference is shorter than the cruise's, so
    // the label is the running station number.
    l[9] = QStringLiteral("*AB1234567890100001 Data Type=H13");
    l[29] = QStringLiteral("*AB12") + QString(14, QLatin1Char(' ')) + QStringLiteral(" Data Type=B71");
    l[31] = QStringLiteral("*NB PARAMETERS=02 RECORD LINES=00300");
    QStringList data;
    for (int k = 0; k < 300; ++k)
        data << QStringLiteral("%1 %2 11").arg(k * 2.0, 6, 'f', 1).arg(10.0 + k / 100.0, 7, 'f', 3);
    l = l.mid(0, 36) + data + QStringList{QStringLiteral("-999.9 99.999 99")};
    const RunResult r = importFile(copyOf(QStringLiteral("profiles.med"), l.join(QLatin1Char('\n')).toLatin1()));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    EXPECT_EQ(r.stored.stations[0].type, QStringLiteral("C"));
    EXPECT_EQ(r.stored.stations[1].type, QStringLiteral("C"));
    EXPECT_EQ(r.stored.stations[1].label, QStringLiteral("2"));
    EXPECT_EQ(r.stored.stations[1].samples, 300);
    const StoredColumn p = r.stored.stations[1].columns.value(QStringLiteral("SEA PRESSURE"));
    ASSERT_EQ(p.values.size(), 300);
    EXPECT_EQ(p.values[299], 598.0);
}

TEST_F(MedatlasRules, AStationWithoutDayGetsNoTimes)
{
    QStringList l = lines(QStringLiteral("timeseries.med"));
    // The second station's DAYX parameter becomes a second temperature.
    const int at = l.indexOf(QStringLiteral("*TS9876543210900002 Data Type=H72"));
    ASSERT_GT(at, 0);
    l[at + 5] = QStringLiteral("*TEM2 SEA TEMPERATURE 2             (Celsius degree)               def.=99");
    const RunResult r = importFile(copyOf(QStringLiteral("timeseries.med"), l.join(QLatin1Char('\n')).toLatin1()));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    EXPECT_EQ(r.stored.primary, QStringLiteral("Time"));
    const StoredStation &s = r.stored.stations[1];
    const StoredColumn t = s.columns.value(QStringLiteral("Time"));
    for (double v : t.values)
        EXPECT_EQ(v, M);
    // Its parameters are still read.
    const StoredColumn temp = s.columns.value(QStringLiteral("SEA TEMPERATURE"));
    ASSERT_EQ(temp.values.size(), 2);
    EXPECT_EQ(temp.values[0], double(12.9f));
    EXPECT_EQ(s.columns.value(QStringLiteral("SEA TEMPERATURE 2")).values.value(1), 31.0);
}

TEST_F(MedatlasRules, AMissingTimeOfDayGivesNoTime)
{
    QStringList l = lines(QStringLiteral("timeseries.med"));
    const int at = l.indexOf(QStringLiteral("2020 03 01 013000 13.1300 11112"));
    ASSERT_GT(at, 0);
    l[at] = QStringLiteral("2020 03 01 999999 13.1300 11112");
    const RunResult r = importFile(copyOf(QStringLiteral("timeseries.med"), l.join(QLatin1Char('\n')).toLatin1()));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    const StoredColumn t = r.stored.stations.value(0).columns.value(QStringLiteral("Time"));
    // The storage orders the samples by time, the missing one last.
    ASSERT_EQ(t.values.size(), 3);
    EXPECT_NE(t.values[0], M);
    EXPECT_NE(t.values[1], M);
    EXPECT_EQ(t.values[2], M);
    const QString log = joined(r);
    EXPECT_TRUE(log.contains(QStringLiteral("timeseries.med, line %1: the date or time does not read").arg(at + 1)))
        << log.toStdString();
}

// The parameter mapping is read by the SeaDataNet semantic-header rules:
// units in brackets leave the subject, P011 codes become P01 codes, a name
// mapped twice is mapped to none, and a file that ends in the mapping ends
// the header scan.
TEST_F(MedatlasRules, TheParameterMappingFollowsTheSemanticHeaderRules)
{
    QStringList l = lines(QStringLiteral("profiles.med"));
    ASSERT_TRUE(l[17].contains(QLatin1String("SDN:LOCAL:PRES")));
    l[17].replace(QStringLiteral("SDN:LOCAL:PRES"), QStringLiteral("SDN:LOCAL:PRES [dbar]"));
    l[19].replace(QStringLiteral("SDN:P01::PSALPR01"), QStringLiteral("SDN:P011::PSALPR01"));
    l.insert(19, l[18]);
    const QString file = copyOf(QStringLiteral("mapping.med"), l.join(QLatin1Char('\n')).toLatin1());

    RMedatlasFileReader reader(nullptr, file, QString());
    RMessageLog log;
    ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr)) << log.lines().join('\n').toStdString();
    // The codes of the first station's parameters (the second has no
    // mapping).
    QMap<QString, QString> codes;
    for (const RImportVariable *v : reader.importVariables())
        if (v->varType() < 1000 && v->codeList().size() > 1)
            codes.insert(v->codeList().first(), v->codeList().mid(1).join(QLatin1Char(' ')));
    EXPECT_EQ(codes.value(QStringLiteral("PRES")), QStringLiteral("SDN:P01::PRESPR01 SDN:P06::UPDB"));
    EXPECT_EQ(codes.value(QStringLiteral("PSAL")), QStringLiteral("SDN:P01::PSALPR01 SDN:P06::UUUU"));
    EXPECT_EQ(codes.value(QStringLiteral("TEMP")), QString());
    const QString text = log.lines().join('\n');
    EXPECT_TRUE(text.contains(QLatin1String("Duplicate variable name 'TEMP' found"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Invalid P011 and/or P061 code(s) changed to P01 and/or P06.")))
        << text.toStdString();

    // The file ends in the mapping of its first station.
    const QString cut = copyOf(QStringLiteral("cut.med"), l.mid(0, 19).join(QLatin1Char('\n')).toLatin1());
    RMedatlasFileReader short_(nullptr, cut, QString());
    RMessageLog shortLog;
    short_.readHeader(&shortLog, true, true, true, nullptr);
    const QString marker = copyOf(QStringLiteral("marker.med"), l.mid(0, 17).join(QLatin1Char('\n')).toLatin1());
    RMedatlasFileReader atMarker(nullptr, marker, QString());
    atMarker.readHeader(&shortLog, true, true, true, nullptr);
}

} // namespace

} // namespace rmedatlasfilereader_test
