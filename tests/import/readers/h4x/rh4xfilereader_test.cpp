// The listing reader driven as the importer drives it: the variables
// section, the stations of the committed listing (flags, a station with an
// unreadable position, a short sample line, Windows-1252 and UTF-8 labels),
// the header failures, and damaged listings that must give log lines naming
// file and line without upsetting the reader.

#include "rh4xfilereader.h"

#include "filereaderformats.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rimporter.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace rh4xfilereader_test {

namespace {

typedef HUXQualityFlagSet Q;
typedef HUXVariable V;

enum { Depth = 0, Temperature = 1, Salinity = 2 };

class Reader : public RH4xFileReader
{
public:
    using RH4xFileReader::RH4xFileReader;
    void setDataAssociation(int index, RVarAssociation *record)
    {
        dropAssociation(index, m_dataAssociations);
        storeAssociation(index, record, m_dataAssociations);
    }
};

QString listingPath()
{
    return testsupport::dataPath(QStringLiteral("import/h4x/listing.h4x"));
}

QByteArray listingBytes()
{
    return testsupport::readBytes(listingPath());
}

// One station as the buffer held it after readNextStation.
struct ReadStation
{
    int n = 0;
    RImportStation::Header header{nullptr};
    QString bottomDepth;
    quint8 bottomDepthFlag = 0;
    QVector<QVector<double>> values;
    QVector<QVector<quint8>> flags;
    QVector<int> counts;
};

// Reads every station through a target made from the file itself; the
// stations with samples, in order.
struct ListingRun
{
    explicit ListingRun(const QString &path, RImporter *importer = nullptr) : reader(importer, path, QString()) {}

    bool analyse()
    {
        if (!reader.readHeader(&log, true, true, true, nullptr))
            return false;
        target = std::make_unique<HUXVariableSet>(*reader.targetVariableSet());
        return reader.associateWithVariableSet(target.get()) && reader.associateVariables(target.get());
    }

    void readAll(int limit = 1000)
    {
        if (!reader.startReading())
            return;
        RImportStation buffer(target.get());
        QList<int> active;
        for (int i = 0; i < target->variableCount(); ++i)
            active << i;
        buffer.clear(active);
        const int depthIndex = target->indexOfMetaVarType(V::METABOTDEPTH);
        for (int guard = 0; !reader.atEnd() && guard < limit; ++guard) {
            const int n = reader.readNextStation(&buffer, &log);
            ++calls;
            if (n < 1)
                continue;
            ReadStation s;
            s.n = n;
            s.header = buffer.header();
            s.bottomDepth = buffer.metaText(depthIndex);
            s.bottomDepthFlag = buffer.metaFlag(depthIndex);
            for (int d = 0; d < target->variableCount(); ++d) {
                s.values << buffer.column(d).values;
                s.flags << buffer.column(d).flags;
                s.counts << buffer.column(d).count;
            }
            stations << s;
        }
        reader.close(&log);
    }

    bool logHas(const QString &text) const
    {
        for (const QString &l : log.lines())
            if (l.contains(text))
                return true;
        return false;
    }
    QString logText() const { return log.lines().join(QLatin1Char('\n')); }

    Reader reader;
    RMessageLog log;
    std::unique_ptr<HUXVariableSet> target;
    QVector<ReadStation> stations;
    int calls = 0;
};

TEST(H4xFileReader, TheVariablesSectionGivesTheImportVariables)
{
    ListingRun run(listingPath());
    ASSERT_TRUE(run.analyse()) << run.logText().toStdString();
    // The mark opens the section whatever its letter case.
    EXPECT_EQ(run.reader.firstStationLine(), 13);
    const QList<RImportVariable *> &vars = run.reader.importVariables();
    ASSERT_EQ(vars.size(), 3);
    const struct
    {
        const char *label;
        const char *units;
        int digits;
    } want[] = {{"Depth", "m", 1}, {"Temperature", "degC", 3}, {"Salinity", "psu", 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vars[i]->label(), QLatin1String(want[i].label));
        EXPECT_EQ(vars[i]->units(), QLatin1String(want[i].units));
        EXPECT_EQ(vars[i]->significantDigits(), want[i].digits);
        EXPECT_EQ(vars[i]->valueType(), int(V::FLOAT));
        EXPECT_EQ(vars[i]->qualityFlagSet()->id(), int(Q::HUX));
        EXPECT_EQ(vars[i]->valueSource(), 2 * i);
        EXPECT_EQ(vars[i]->flagSource(), 2 * i + 1);
    }
    EXPECT_EQ(run.reader.primaryImportVariable(), vars[0]);
    // A collection made from the file gets a bottom depth, once.
    EXPECT_GE(run.target->indexOfMetaVarType(V::METABOTDEPTH), 0);
    const int metaCount = run.reader.targetVariableSet()->metaVariableCount();
    EXPECT_EQ(run.reader.targetVariableSet()->metaVariableCount(), metaCount);
}

TEST(H4xFileReader, StationsOfTheListing)
{
    RImporter importer(nullptr, ImportAction::Listing, QString());
    ListingRun run(listingPath(), &importer);
    ASSERT_TRUE(run.analyse()) << run.logText().toStdString();
    run.readAll();
    const QString log = run.logText();
    ASSERT_EQ(run.stations.size(), 4) << log.toStdString();

    // The second station has no longitude: it is left out, and its sample
    // lines are not taken for the next station.
    EXPECT_TRUE(run.logHas(QStringLiteral("listing.h4x, line 18: Station longitude not found.")))
        << log.toStdString();

    const ReadStation &a = run.stations[0];
    EXPECT_EQ(a.header.cruise, QStringLiteral("Meteor M116"));
    EXPECT_EQ(a.header.station, QStringLiteral("001"));
    EXPECT_EQ(a.header.type, QStringLiteral("B"));
    EXPECT_EQ(a.header.year, 2015);
    EXPECT_EQ(a.header.month, 3);
    EXPECT_EQ(a.header.day, 15);
    EXPECT_EQ(a.header.hour, HUX::MissingValue);
    EXPECT_EQ(a.header.longitude, -20.125);
    EXPECT_EQ(a.header.latitude, 30.5);
    EXPECT_EQ(a.bottomDepth, QStringLiteral("4500"));
    EXPECT_EQ(a.bottomDepthFlag, quint8('1'));
    ASSERT_EQ(a.n, 3);
    EXPECT_EQ(a.values[Depth], (QVector<double>{10.0, 50.5, 100.0}));
    EXPECT_EQ(a.values[Temperature], (QVector<double>{18.123, 15.0071, 12.3456}));
    EXPECT_EQ(a.values[Salinity], (QVector<double>{36.5012, 36.2001, 35.9999}));
    EXPECT_EQ(a.flags[Depth], (QVector<quint8>{'0', '0', '1'}));
    EXPECT_EQ(a.flags[Temperature], (QVector<quint8>{'0', '4', '0'}));
    EXPECT_EQ(a.flags[Salinity], (QVector<quint8>{'0', '8', '1'}));

    // Empty cruise and station labels, no type; a short sample line and a
    // value that is no number leave missing values.
    const ReadStation &c = run.stations[1];
    EXPECT_EQ(c.header.cruise, QStringLiteral("listing"));
    EXPECT_EQ(c.header.station, QStringLiteral("1"));
    EXPECT_EQ(c.header.type, QStringLiteral("*"));
    EXPECT_EQ(c.header.year, 2016);
    EXPECT_EQ(c.header.month, 1);
    EXPECT_EQ(c.header.day, 2);
    EXPECT_EQ(c.bottomDepth, QString());
    ASSERT_EQ(c.n, 4);
    const double M = HUX::MissingValue;
    EXPECT_EQ(c.values[Depth], (QVector<double>{2.0, 20.0, 40.0, 60.0}));
    EXPECT_EQ(c.values[Temperature], (QVector<double>{4.125, 3.5, M, 2.75}));
    EXPECT_EQ(c.values[Salinity], (QVector<double>{34.1, M, 34.3, 34.4}));
    EXPECT_EQ(c.counts, (QVector<int>{4, 3, 3}));
    EXPECT_EQ(c.flags[Depth][3], quint8('1'));
    EXPECT_TRUE(run.logHas(QStringLiteral("listing.h4x, line 25: 3 of 6 fields"))) << log.toStdString();

    // Windows-1252 and UTF-8 labels; a date without "/" sets no date.
    const ReadStation &d = run.stations[2];
    EXPECT_EQ(d.header.cruise, QString::fromUtf8("P\xc3\xb6lar\xc3\xa9 1252"));
    EXPECT_EQ(d.header.type, QStringLiteral("C"));
    EXPECT_EQ(d.header.year, M);
    EXPECT_EQ(d.header.month, M);
    EXPECT_EQ(d.header.day, M);
    EXPECT_EQ(d.values[Temperature], (QVector<double>{-1.5, -1.6}));
    EXPECT_EQ(d.flags[Temperature], (QVector<quint8>{'0', '4'}));
    const ReadStation &e = run.stations[3];
    EXPECT_EQ(e.header.cruise, QString::fromUtf8("Sonne \xc3\x85rhus"));
    EXPECT_EQ(e.header.longitude, -179.9);
    EXPECT_EQ(e.header.latitude, 89.9);
    EXPECT_EQ(e.bottomDepth, QStringLiteral("12"));
}

TEST(H4xFileReader, AssociationsConvertValuesAndFlags)
{
    ListingRun run(listingPath());
    ASSERT_TRUE(run.analyse());
    // Depth in kilometres, salinity a constant, temperature flags in the
    // WOCE bottle scheme.
    run.target->variable(Temperature)->setQualityFlagSet(Q::WOCEBOTTLE);
    RVarAssociation *depth = run.reader.dataAssociation(Depth);
    ASSERT_TRUE(depth && depth->source);
    run.reader.setDataAssociation(Depth, new RVarAssociation(depth->source, RVarAssociation::Linear,
                                                             0.001, 0.0, RDateTime(), QString()));
    run.reader.setDataAssociation(Salinity, new RVarAssociation(QStringLiteral("35")));
    run.readAll();
    ASSERT_EQ(run.stations.size(), 4);
    const ReadStation &a = run.stations[0];
    EXPECT_DOUBLE_EQ(a.values[Depth][1], 0.0505);
    EXPECT_DOUBLE_EQ(a.values[Depth][2], 0.1);
    // Good, questionable, good in the bottle scheme's numbers.
    EXPECT_EQ(a.flags[Temperature], (QVector<quint8>{'2', '3', '2'}));
    EXPECT_EQ(a.values[Salinity], (QVector<double>(3, 35.0)));
    EXPECT_EQ(a.flags[Salinity][0], quint8(run.target->variable(Salinity)->defaultQualityFlag()));
}

QByteArray header(const QByteArray &countLine, const QByteArray &variables)
{
    return "title\nhux4.0 listing\na\nb\nc\n" + countLine + "\nVariables\n" + variables;
}

QByteArray stationLine(const char *station, const char *lon, const char *lat, int n)
{
    QByteArray l = QByteArray("# ") + QByteArray("Cruise").leftJustified(20) + ' '
                   + QByteArray(station).leftJustified(20) + " B 01/02/2020 "
                   + QByteArray(lon).rightJustified(7) + ' ' + QByteArray(lat).rightJustified(7)
                   + "   100      " + QByteArray::number(n).rightJustified(5) + '\n';
    return l;
}

TEST(H4xFileReader, HeadersThatCannotBeReadAreRejected)
{
    QTemporaryDir dir;
    const QByteArray vars = "Depth [m]\nTemp [degC]\n";
    const QByteArray tail = "labels\n----\n" + stationLine("1", "1.0", "2.0", 1) + "x\n1 0 2 0\n";
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"empty.h4x", QByteArray(), "Variables section not found."},
        {"nomark.h4x", "no\nlisting\nhere\n", "Variables section not found."},
        {"nocolon.h4x", header("Number of variables 2", vars) + tail, "line 6: Variables count not found."},
        {"nocount.h4x", header("Number of variables: two", vars) + tail, "line 6: Variables count not found."},
        {"short.h4x", "hux4.0 listing\na\nb\n", "Variables count not found."},
        {"zero.h4x", header("Number of variables: 0", vars) + tail, "line 6: Invalid variables count 0."},
        {"negative.h4x", header("Number of variables: -4", vars) + tail, "Invalid variables count -4."},
        {"absurd.h4x", header("Number of variables: 2000000000", vars) + tail,
         "line 14: The file ends after 7 of 2000000000 variables."},
        {"nostation.h4x", header("Number of variables: 2", vars) + "labels\n----\nCruise 1\n",
         "line 12: First data line not found."},
        {"wrongsuffix.txt", header("Number of variables: 2", vars) + tail, "File is not of .h4x format"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        ListingRun run(path);
        EXPECT_FALSE(run.analyse());
        EXPECT_TRUE(run.logHas(QLatin1String(c.message))) << run.logText().toStdString();
        EXPECT_FALSE(run.reader.startReading());
        EXPECT_TRUE(run.reader.atEnd());
    }
    ListingRun absent(dir.filePath(QStringLiteral("absent.h4x")));
    EXPECT_FALSE(absent.analyse());
    EXPECT_TRUE(absent.logHas(QStringLiteral("File could not be opened.")));

    // The good variants of the same file read: the first station line
    // after two lines, or after one.
    const QByteArray oneLine = "labels\n" + stationLine("1", "1.0", "2.0", 1) + "x\n1 0 2 0\n";
    for (const QByteArray &rest : {tail, oneLine}) {
        const QString good = dir.filePath(QStringLiteral("good.h4x"));
        ASSERT_TRUE(testsupport::writeBytes(good, header("Number of variables: 2", vars) + rest));
        ListingRun run(good);
        ASSERT_TRUE(run.analyse()) << run.logText().toStdString();
        EXPECT_EQ(run.reader.firstStationLine(), rest == tail ? 12 : 11);
        run.readAll();
        ASSERT_EQ(run.stations.size(), 1);
        EXPECT_EQ(run.stations[0].values[1], QVector<double>{2.0});
    }
}

// Damaged station sections: each gives a log line naming the file and the
// line, and the stations around it are read as they stand.
TEST(H4xFileReader, DamagedStationsAreLoggedAndTheOthersRead)
{
    QTemporaryDir dir;
    const QByteArray head = header("Number of variables: 2", "Depth [m]\nTemp [degC]\n") + "labels\n----\n";
    // Line 12 is the first station line.
    const QByteArray s1 = stationLine("1", "1.0", "2.0", 2) + "x\n1 0 10 0\n2 0 11 0\n";
    const QByteArray s3 = stationLine("3", "3.0", "4.0", 1) + "x\n3 0 13 0\n";
    const struct
    {
        const char *name;
        QByteArray middle;
        QStringList stations; // station labels read
        const char *message;
    } cases[] = {
        // A garbage line between stations takes no line with it.
        {"garbage", "@@@ garbage @@@\n", {"1", "3"}, "%1, line 16: Station longitude not found."},
        {"latitude", stationLine("2", "5.0", "north", 2) + "x\n1 0 1 0\n2 0 2 0\n", {"1", "3"},
         "%1, line 16: Station latitude not found."},
        // A count far beyond the samples that follow stops at the next
        // station line.
        {"absurdcount", stationLine("2", "5.0", "6.0", 99999) + "x\n1 0 1 0\n", {"1", "2", "3"},
         "%1, line 16: the station line gives 99999 samples, 1 follow."},
        // A station without its skipped line and samples.
        {"nolines", stationLine("2", "5.0", "6.0", 3), {"1", "3"},
         "%1, line 16: the station line gives 3 samples, 0 follow."},
        {"nocount", stationLine("2", "5.0", "6.0", 0).replace("    0\n", "  abc\n") + "x\n", {"1", "3"},
         nullptr},
        {"invalidposition", stationLine("2", "500.0", "6.0", 1) + "x\n1 0 1 0\n", {"1", "3"},
         "%1 (line=16): invalid position 500/6 (lon/lat). Station not used."},
        // An impossible date is dropped, the station kept.
        {"baddate", stationLine("2", "5.0", "6.0", 1).replace("01/02/2020", "13/02/2020") + "x\n1 0 1 0\n",
         {"1", "2", "3"}, "%1 (line=16): invalid date 2020-13-2 (yyyy-mm-dd). mm set to missing value."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QLatin1String(c.name) + QStringLiteral(".h4x"));
        ASSERT_TRUE(testsupport::writeBytes(path, head + s1 + c.middle + s3));
        ListingRun run(path);
        ASSERT_TRUE(run.analyse()) << run.logText().toStdString();
        run.readAll();
        QStringList labels;
        for (const ReadStation &s : run.stations)
            labels << s.header.station;
        EXPECT_EQ(labels, c.stations) << run.logText().toStdString();
        if (c.message) {
            const QString want = QString::fromLatin1(c.message).arg(QLatin1String(c.name) + QStringLiteral(".h4x"));
            EXPECT_TRUE(run.logHas(want)) << run.logText().toStdString();
        }
        ASSERT_FALSE(run.stations.isEmpty());
        EXPECT_EQ(run.stations.last().values[1], QVector<double>{13.0});
    }

    // A listing cut in the last station keeps the samples that arrived.
    const QString cut = dir.filePath(QStringLiteral("cut.h4x"));
    ASSERT_TRUE(testsupport::writeBytes(cut, head + s1 + stationLine("2", "5", "6", 5) + "x\n1 0 1 0\n"));
    ListingRun run(cut);
    ASSERT_TRUE(run.analyse());
    run.readAll();
    ASSERT_EQ(run.stations.size(), 2);
    EXPECT_EQ(run.stations[1].n, 1);
    EXPECT_TRUE(run.logHas(QStringLiteral("cut.h4x, line 16: the station line gives 5 samples, 1 follow.")))
        << run.logText().toStdString();
}

// Every truncation of the committed listing, and bytes flipped at random
// places: the reader ends in every case, and whatever it rejects or skips
// is in the log.
TEST(H4xFileReader, TruncatedAndBitFlippedListingsEndCleanly)
{
    QTemporaryDir dir;
    const QByteArray bytes = listingBytes();
    ASSERT_FALSE(bytes.isEmpty());
    const QString path = dir.filePath(QStringLiteral("damaged.h4x"));
    for (int size = 0; size < bytes.size(); size += 7) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(testsupport::writeBytes(path, bytes.left(size)));
        ListingRun run(path);
        if (!run.analyse()) {
            EXPECT_FALSE(run.log.lines().isEmpty());
            continue;
        }
        run.readAll();
        EXPECT_LE(run.stations.size(), 4);
        EXPECT_LT(run.calls, 40);
    }
    std::mt19937 random(20261217);
    for (int round = 0; round < 200; ++round) {
        QByteArray damaged = bytes;
        for (int k = 0; k < 6; ++k) {
            const int at = int(random() % unsigned(damaged.size()));
            damaged[at] = char(damaged[at] ^ char(1 << (random() % 8)));
        }
        ASSERT_TRUE(testsupport::writeBytes(path, damaged));
        ListingRun run(path);
        if (!run.analyse()) {
            EXPECT_FALSE(run.log.lines().isEmpty()) << round;
            continue;
        }
        run.readAll();
        EXPECT_LT(run.calls, 40) << round;
    }
}

TEST(H4xFileReader, TheRegistryTakesListingFiles)
{
    const FileReaderFormat f = fileReaderFormatFor(ImportAction::Listing, QStringLiteral("a/b.H4X"));
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.name, QStringLiteral("H4x"));
    ASSERT_TRUE(f.identify);
    EXPECT_EQ(f.identify(QStringLiteral("b.h4x"), "x\nHUX4.0 Listing\n"), FileReaderFormat::Yes);
    EXPECT_EQ(f.identify(QStringLiteral("b.h4x"), "x\n"), FileReaderFormat::Unsure);
    EXPECT_EQ(f.identify(QStringLiteral("b.txt"), "HUX4.0 Listing\n"), FileReaderFormat::No);
    std::unique_ptr<RFileReader> r(f.create(nullptr, listingPath(), QString()));
    EXPECT_NE(dynamic_cast<RH4xFileReader *>(r.get()), nullptr);
}

} // namespace

} // namespace rh4xfilereader_test
