// The byte-level copy of a CF5 collection into CF6 against the copy through
// the station model: the same collection copied both ways must give the
// same files, byte for byte (log lines apart from their time), and what the
// byte-level copy does not follow must leave nothing behind and fall to the
// model.

#include "rewritefixture.h"

#include "fileutils.h"
#include "huxqualityflagset.h"
#include "huxerror.h"
#include "pcollection.h"
#include "recordview.h"
#include "rprogress.h"
#include "textfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <utility>

namespace {

using binarytest::V;

// What a fixture station may carry beyond the ordinary.
struct Variation
{
    typedef std::function<void(HUXStation &, HUXCollection &, int k)> Change;
    typedef std::function<bool(const QString &path)> Damage;
    Variation(const char *name, Change change = nullptr, bool unchecked = false,
              Damage damage = nullptr)
        : name(name), change(std::move(change)), unchecked(unchecked), damage(std::move(damage))
    {
    }

    const char *name;
    // Applied to every station k before it is stored as it is (unsorted
    // samples stay so).
    Change change;
    // Stored without the store's checks, as a collection written elsewhere
    // may hold it.
    bool unchecked;
    // Applied to the collection's files once written; false when it failed.
    Damage damage;
};

void PrintTo(const Variation &v, std::ostream *os)
{
    *os << v.name;
}

// Data variables of every number type, and one more whose flag scheme
// has a missing-value flag of its own; depth is primary.
constexpr int DataVariables = 10;

QList<HUXVariable *> everyType()
{
    return {binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Bytes"), V::BYTE, 1),
            binarytest::dataVariable(QStringLiteral("Shorts"), V::SHORT, 2),
            binarytest::dataVariable(QStringLiteral("Integers"), V::INTEGER, 4),
            binarytest::dataVariable(QStringLiteral("UShorts"), V::UNSIGNED_SHORT, 2),
            binarytest::dataVariable(QStringLiteral("UIntegers"), V::UNSIGNED_INTEGER, 4),
            binarytest::dataVariable(QStringLiteral("SBytes"), V::SIGNED_BYTE, 1),
            new V(QStringLiteral("Oxygen"), QString(), 3, HUXQualityFlagSet::GTSPP, V::BASIC, V::FLOAT, 4)};
}

// The mandatory CF5 meta variables, an investigator text (a pool text in
// CF6), bottom depth, and two basic ones of our own.
QList<HUXVariable *> metaWithExtras()
{
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(101);
    meta << binarytest::metaVariable(QStringLiteral("Investigator"), V::METAINVESTIGATOR, V::TEXT, 21)
         << binarytest::metaVariable(QStringLiteral("Bot. Depth"), V::METABOTDEPTH, V::FLOAT, 4)
         << binarytest::metaVariable(QStringLiteral("Cast"), V::METABASIC, V::SHORT, 2)
         << binarytest::metaVariable(QStringLiteral("Ship"), V::METABASIC, V::TEXT, 8);
    return meta;
}

// n stations of 1 to 7 samples with every number type, missing values,
// assorted sample, variable and station flags, texts that repeat and some
// that are empty or longer than their field; every eleventh station leaves
// most variables out.
bool makeCF5(const QString &path, int n, const Variation &variation = Variation("plain"))
{
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, opstest::hintOf(101), metaWithExtras(), everyType(), 0);
    if (!c)
        return false;
    const char flagCodes[] = "0123456789";
    for (int k = 0; k < n; ++k) {
        HUXStation s(c.get(), 100);
        s.resetMetaData();
        const int samples = 1 + k % 7;
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(k / 37));
        binarytest::setMetaText(s, *c, V::METASTATION, QString::number(k * 13 % 997));
        binarytest::setMetaText(s, *c, V::METATYPE, k % 4 == 0 ? QStringLiteral("C") : QStringLiteral("B"));
        binarytest::setMeta(s, V::METALONGITUDE, std::fmod(k * 7.25, 360.0));
        binarytest::setMeta(s, V::METALATITUDE, -80.0 + (k % 160));
        binarytest::setMeta(s, V::METAYEAR, 1990 + k % 30);
        binarytest::setMeta(s, V::METAMONTH, 1 + k % 12);
        binarytest::setMeta(s, V::METADAY, 1 + k % 28);
        binarytest::setMeta(s, V::METAHOUR, k % 24);
        binarytest::setMeta(s, V::METAMINUTE, k % 60);
        if (k % 5 != 0)
            binarytest::setMeta(s, V::METASECOND, k % 60 + 0.5);
        binarytest::setMetaText(s, *c, V::METAINVESTIGATOR,
                                k % 3 == 0 ? QString() : QStringLiteral("Investigator %1").arg(k % 4));
        if (k % 6 != 0)
            binarytest::setMeta(s, V::METABOTDEPTH, 1000.0 + k);
        if (HUXVariable *cast = c->metaVariable(c->metaVariableCount() - 2))
            s.setValue(cast, 0, k % 9 == 0 ? HUX::MissingValue : k % 300, flagCodes[k % 4]);
        if (HUXVariable *ship = c->metaVariable(c->metaVariableCount() - 1))
            s.setTextValue(ship, 0, k % 8 == 0 ? QStringLiteral("LONGSHIPNAME") : QStringLiteral("RV%1").arg(k % 3),
                           flagCodes[k % 3]);
        s.setStationQualityFlag(static_cast<quint8>(flagCodes[k % 5]));

        const bool sparse = k % 11 == 0;
        for (int v = 0; v < c->variableCount(); ++v) {
            if (sparse && v > 1)
                continue;
            QVector<double> values(samples);
            QVector<quint8> flags(samples);
            for (int i = 0; i < samples; ++i) {
                values[i] = v == 0 ? 5.0 * i + k % 3 : (v * 10 + i + k % 17) * (v == 2 ? 0.37 : 1.0);
                // Missing values here and there, never in the depth.
                if (v > 0 && (i + k + v) % 5 == 0)
                    values[i] = HUX::MissingValue;
                flags[i] = static_cast<quint8>(flagCodes[(i + k + v) % 10]);
            }
            // A float that is no number in every twentieth station.
            if (v == 1 && k % 20 == 7)
                values[0] = std::numeric_limits<double>::quiet_NaN();
            s.setValues(c->variable(v), samples, values.constData(), flags.constData());
        }
        QVector<quint8> sampleFlags(samples);
        for (int i = 0; i < samples; ++i)
            sampleFlags[i] = static_cast<quint8>(flagCodes[(i * 3 + k) % 4]);
        s.setSampleQualityFlags(samples, sampleFlags.constData());
        if (variation.change)
            variation.change(s, *c, k);
        const HUX::Status stored = s.write(-1, false, !variation.unchecked);
        if (stored != HUX::NoErr) {
            ADD_FAILURE() << "station " << k << ": " << int(stored) << " "
                          << HUX::lastErrorText().toStdString();
            return false;
        }
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// Makes station k of the CF5 collection at path one without samples, as
// the file of a collection whose last samples went can hold it.
bool emptyStation(const QString &path, int k)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    QFile file(folder + name + QStringLiteral(".Data/metadata"));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const RecordView header(bytes, ByteOrder::Little);
    const qint32 count = header.i32(6);
    if (count <= k || (bytes.size() - 10) % count != 0)
        return false;
    const int length = (bytes.size() - 10) / count;
    const int at = 10 + length * k;
    RecordWriter record(bytes.data() + at, length, ByteOrder::Little);
    for (int offset = 8; offset < 20 + 4 * DataVariables; offset += 4)
        record.setI32(offset, 0);
    return record.ok() && file.seek(0) && file.write(bytes) == bytes.size();
}

// Sets every variable flag of station k's block in the CF5 collection at
// path to code, missing values included, as a collection written elsewhere
// may hold them: the store settles such flags.
bool overwriteFlags(const QString &path, int k, char code)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    QFile metadata(folder + name + QStringLiteral(".Data/metadata"));
    QFile data(folder + name + QStringLiteral(".Data/data"));
    if (!metadata.open(QIODevice::ReadOnly) || !data.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = metadata.readAll();
    const qint32 count = RecordView(bytes, ByteOrder::Little).i32(6);
    if (count <= k)
        return false;
    const int length = (bytes.size() - 10) / count;
    const RecordView record(bytes.constData() + 10 + length * k, length, ByteOrder::Little);
    const qint64 offset = record.i64(0);
    const qint32 flagBytes = record.i32(8);
    const qint32 valueBytes = record.i32(12);
    return record.ok() && flagBytes > 0 && data.seek(offset + valueBytes)
           && data.write(QByteArray(flagBytes, code)) == flagBytes;
}

QString dataFolderOf(const QString &path)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    return folder + name + QStringLiteral(".Data/");
}

// Every file under the folder by its path inside it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A log line without its time (and with one path standing for the other).
QStringList logWithoutTimes(const QString &path, const QString &from, const QString &to)
{
    QStringList lines;
    for (QString line : readLinesFromFile(path)) {
        line = line.mid(line.indexOf(QLatin1Char('\t')));
        if (!from.isEmpty())
            line.replace(from, to);
        lines << line;
    }
    return lines;
}

// What differs between two collections' files: the descriptors, and every
// file of the data folders byte for byte (logs apart from their times);
// empty when nothing does. The log lines of b are read with b's folder put
// back to a's (the log names the collection a copy came from).
QString differences(const QString &a, const QString &b)
{
    QStringList problems;
    const QString sourceA = QFileInfo(a).absolutePath() + QLatin1Char('/');
    const QString sourceB = QFileInfo(b).absolutePath() + QLatin1Char('/');
    const QString folderA = dataFolderOf(a);
    const QString folderB = dataFolderOf(b);
    const QStringList files = filesUnder(folderA);
    if (files != filesUnder(folderB))
        problems << QStringLiteral("files %1 against %2")
                        .arg(files.join(QLatin1Char(',')), filesUnder(folderB).join(QLatin1Char(',')));
    if (files.isEmpty() || !files.contains(QStringLiteral("metadata")))
        problems << QStringLiteral("no files in %1").arg(folderA);
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    if (bytesOf(a) != bytesOf(b))
        problems << QStringLiteral("descriptor");
    for (const QString &file : files) {
        if (QFileInfo(file).fileName() == QLatin1String("logfile")) {
            if (logWithoutTimes(folderA + file, QString(), QString())
                != logWithoutTimes(folderB + file, sourceB, sourceA))
                problems << file + QStringLiteral(" (log lines: %1 against %2)")
                                       .arg(logWithoutTimes(folderA + file, QString(), QString())
                                                .join(QLatin1Char('\n')),
                                            logWithoutTimes(folderB + file, sourceB, sourceA)
                                                .join(QLatin1Char('\n')));
            continue;
        }
        const QByteArray x = bytesOf(folderA + file);
        const QByteArray y = bytesOf(folderB + file);
        if (x != y) {
            int first = 0;
            while (first < x.size() && first < y.size() && x.at(first) == y.at(first))
                ++first;
            problems << QStringLiteral("%1 (%2 and %3 bytes, first difference at %4: %5 against %6)")
                            .arg(file)
                            .arg(x.size())
                            .arg(y.size())
                            .arg(first)
                            .arg(QString::fromLatin1(x.mid(first, 12).toHex()),
                                 QString::fromLatin1(y.mid(first, 12).toHex()));
        }
    }
    return problems.join(QStringLiteral("; "));
}

class CF6Records : public ::testing::Test
{
protected:
    // Copies the CF5 collection at source both ways into direct.hux and
    // model.hux beside it; covered tells whether the byte-level copy took it.
    void copyBothWays(const QString &source, bool *covered)
    {
        auto c = rewritetest::openRCollection(source);
        ASSERT_TRUE(c);
        QList<HUXVariable *> meta = c->exportMetaVariables(true);
        EXPECT_EQ(c->copyCF5RecordsToCF6(direct(), meta, covered), HUX::NoErr)
            << HUX::lastErrorText().toStdString();
        EXPECT_EQ(c->copyToNewCollection(model(), meta, c->variables(), -1, nullptr, 0, true, false,
                                         false, QString(), false),
                  HUX::NoErr);
        qDeleteAll(meta);
    }
    QString source() const { return dir.path() + QStringLiteral("/Source.hux"); }
    QString direct() const { return dir.path() + QStringLiteral("/direct.hux"); }
    QString model() const { return dir.path() + QStringLiteral("/model.hux"); }

    QTemporaryDir dir;
};

TEST_F(CF6Records, GivesTheFilesOfTheCopyThroughTheStationModel)
{
    // Enough stations for progress steps and pool texts used over and over;
    // two stations without samples, one of them the first.
    ASSERT_TRUE(makeCF5(source(), 420));
    ASSERT_TRUE(emptyStation(source(), 0));
    ASSERT_TRUE(emptyStation(source(), 200));
    for (int k : {3, 4, 78})
        ASSERT_TRUE(overwriteFlags(source(), k, k == 78 ? '9' : '1'));
    bool covered = false;
    copyBothWays(source(), &covered);
    EXPECT_TRUE(covered);
    EXPECT_EQ(differences(direct(), model()).toStdString(), "");

    // The copy reads back with every station but the empty ones.
    auto copy = rewritetest::openRCollection(direct());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stationCount(), 418);
    EXPECT_EQ(copy->formatCode(), int(PCollection::CF6Format));
    const rewritetest::Snapshot shot = rewritetest::snapshot(*copy);
    EXPECT_TRUE(shot.problem.isEmpty()) << shot.problem.toStdString();

    // Station 78 (77 once the empty first station is left out): its present
    // oxygen values keep the GTSPP 9 of the source, its missing ones get it.
    RStation s(copy.get(), 10000);
    ASSERT_EQ(s.readData(77), HUX::NoErr);
    const HUXVariable *oxygen = copy->variable(DataVariables - 1);
    ASSERT_NE(oxygen, nullptr);
    ASSERT_EQ(oxygen->label(), QStringLiteral("Oxygen"));
    const double *values = s.varValues(oxygen, false);
    const quint8 *flags = s.qualityFlags(oxygen);
    ASSERT_TRUE(values && flags);
    int present = 0;
    for (int i = 0; i < s.sampleCount(); ++i) {
        EXPECT_EQ(flags[i], '9') << i;
        present += values[i] != HUX::MissingValue;
    }
    EXPECT_GT(present, 0);
}

TEST_F(CF6Records, ACollectionWithoutStationsGivesAnEmptyCopy)
{
    ASSERT_TRUE(makeCF5(source(), 0));
    bool covered = false;
    copyBothWays(source(), &covered);
    EXPECT_TRUE(covered);
    EXPECT_EQ(differences(direct(), model()).toStdString(), "");
}

// Collections the byte-level copy leaves to the model; each is copied the
// model's way in the end, with the same files.
const Variation GivingWay[] = {
    // The store would sort the samples.
    {"UnsortedSamples",
     [](HUXStation &s, HUXCollection &c, int k) {
         if (k != 17)
             return;
         const double depth[] = {30.0, 10.0, 20.0};
         const quint8 flags[] = {'1', '1', '1'};
         HUXVariable *v = c.variable(0);
         s.resetMetaData();
         binarytest::fillProfile(s, c, QStringLiteral("17"), 3);
         s.setValues(v, 3, depth, flags);
     }},
    // Two samples at one depth: the sort's order among them is its own.
    {"RepeatedDepth",
     [](HUXStation &s, HUXCollection &c, int k) {
         if (k != 5)
             return;
         const double depth[] = {10.0, 10.0, 20.0};
         const quint8 flags[] = {'1', '1', '1'};
         s.resetMetaData();
         binarytest::fillProfile(s, c, QStringLiteral("5"), 3);
         s.setValues(c.variable(0), 3, depth, flags);
     }},
    // A text beyond ASCII reads in the local code page.
    {"TextBeyondAscii",
     [](HUXStation &s, HUXCollection &c, int k) {
         if (k == 9)
             binarytest::setMetaText(s, c, V::METAINVESTIGATOR, QStringLiteral("J\u00f6rg"));
     }},
    // The store turns 24:00 into midnight of the next day.
    {"MidnightAsHour24",
     [](HUXStation &s, HUXCollection &, int k) {
         if (k == 3) {
             binarytest::setMeta(s, V::METAHOUR, 24);
             binarytest::setMeta(s, V::METAMINUTE, 0);
         }
     },
     true},
    // The store names a station without a label "unknown".
    {"StationWithoutLabel",
     [](HUXStation &s, HUXCollection &c, int k) {
         if (k == 12)
             binarytest::setMetaText(s, c, V::METASTATION, QString());
     },
     true},
    // The store moves a longitude west of Greenwich to 180..360.
    {"WesternLongitude",
     [](HUXStation &s, HUXCollection &, int k) {
         if (k == 30)
             binarytest::setMeta(s, V::METALONGITUDE, -12.5);
     },
     true},
    // A record whose block lies beyond the data file: the model leaves the
    // station out. The open reads only the first and the last record (the
    // inventory cache is later than the files), else it would refuse the
    // collection.
    {"BlockBeyondTheFile", nullptr, false,
     [](const QString &path) {
         QString folder, name, suffix;
         splitFilePath(path, folder, name, suffix);
         QFile file(folder + name + QStringLiteral(".Data/metadata"));
         if (!file.open(QIODevice::ReadWrite))
             return false;
         QByteArray bytes = file.readAll();
         const qint32 count = RecordView(bytes, ByteOrder::Little).i32(6);
         const int length = count > 0 ? (bytes.size() - 10) / count : 0;
         RecordWriter record(bytes.data() + 10 + length * 10, length, ByteOrder::Little);
         record.setI64(0, qint64(1) << 40);
         const bool written = count > 10 && record.ok() && file.seek(0) && file.write(bytes) == bytes.size();
         file.close();
         return written && binarytest::writeLaterInventoryCache(folder + name + QStringLiteral(".Data"));
     }},
    // The store refuses a station without a position.
    {"NoPosition",
     [](HUXStation &s, HUXCollection &, int k) {
         if (k == 40)
             binarytest::setMeta(s, V::METALATITUDE, HUX::MissingValue);
     },
     true},
};

class CF6RecordsGivingWay : public CF6Records, public ::testing::WithParamInterface<Variation>
{
};

TEST_P(CF6RecordsGivingWay, LeavesNothingAndTheModelCopiesAsBefore)
{
    ASSERT_TRUE(makeCF5(source(), 60, GetParam()));
    if (GetParam().damage) {
        ASSERT_TRUE(GetParam().damage(source()));
    }
    bool covered = true;
    {
        auto c = rewritetest::openRCollection(source());
        ASSERT_TRUE(c);
        QList<HUXVariable *> meta = c->exportMetaVariables(true);
        EXPECT_EQ(c->copyCF5RecordsToCF6(direct(), meta, &covered), HUX::NoErr);
        qDeleteAll(meta);
    }
    EXPECT_FALSE(covered);
    EXPECT_FALSE(QFileInfo::exists(direct()));
    EXPECT_FALSE(QFileInfo::exists(dataFolderOf(direct())));

    // The conversion in place falls to the model: the same files as the
    // model's copy of a twin collection.
    const QString twin = dir.path() + QStringLiteral("/twin/Source.hux");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/twin")));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-rp"), source(), dataFolderOf(source()).chopped(1),
                                 dir.path() + QStringLiteral("/twin/")}),
              0);
    auto c = rewritetest::openRCollection(source());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->convertToCF6(), HUX::NoErr) << HUX::lastErrorText().toStdString();
    c.reset();
    auto t = rewritetest::openRCollection(twin);
    ASSERT_TRUE(t);
    QList<HUXVariable *> meta = t->exportMetaVariables(true);
    const QString copyPath = dir.path() + QStringLiteral("/twin/Source(1).hux");
    ASSERT_EQ(t->copyToNewCollection(copyPath, meta, t->variables(), -1, nullptr, 0, true, false,
                                     false, QString(), false),
              HUX::NoErr);
    qDeleteAll(meta);
    ASSERT_EQ(t->replaceWith(copyPath, RCollection::RetryPrompt()), HUX::NoErr);
    t->appendLogEntry(QStringLiteral("COLLECTION_CONVERSION"), QString(), nullptr);
    t.reset();
    EXPECT_EQ(differences(source(), twin).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CF6RecordsGivingWay, ::testing::ValuesIn(GivingWay),
                         [](const ::testing::TestParamInfo<Variation> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(CF6Records, ConversionInPlaceGivesTheModelsFiles)
{
    // Two twins of one collection: one converted, one rewritten through the
    // model as the conversion did before it read the files itself.
    ASSERT_TRUE(makeCF5(source(), 300));
    ASSERT_TRUE(emptyStation(source(), 299));
    const QString twin = dir.path() + QStringLiteral("/twin/Source.hux");
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/twin")));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-rp"), source(), dataFolderOf(source()).chopped(1),
                                 dir.path() + QStringLiteral("/twin/")}),
              0);
    auto c = rewritetest::openRCollection(source());
    ASSERT_TRUE(c);
    const rewritetest::Snapshot before = rewritetest::snapshot(*c);
    ASSERT_EQ(c->convertToCF6(), HUX::NoErr) << HUX::lastErrorText().toStdString();
    EXPECT_EQ(c->formatCode(), int(PCollection::CF6Format));
    EXPECT_EQ(c->stationCount(), 299);
    EXPECT_EQ(rewritetest::snapshot(*c).keys, before.keys.mid(0, 299));
    c.reset();

    auto t = rewritetest::openRCollection(twin);
    ASSERT_TRUE(t);
    QList<HUXVariable *> meta = t->exportMetaVariables(true);
    const QString copyPath = dir.path() + QStringLiteral("/twin/Source(1).hux");
    ASSERT_EQ(t->copyToNewCollection(copyPath, meta, t->variables(), -1, nullptr, 0, true, false,
                                     false, QString(), false),
              HUX::NoErr);
    qDeleteAll(meta);
    ASSERT_EQ(t->replaceWith(copyPath, RCollection::RetryPrompt()), HUX::NoErr);
    t->appendLogEntry(QStringLiteral("COLLECTION_CONVERSION"), QString(), nullptr);
    t.reset();
    EXPECT_EQ(differences(source(), twin).toStdString(), "");
}

TEST_F(CF6Records, CancelLeavesNoCopyAndTheSourceAsItWas)
{
    ASSERT_TRUE(makeCF5(source(), 420));
    int steps = 0;
    RProgress progress([&](double, int, int, bool check) { return check && ++steps > 2; });
    std::unique_ptr<RCollection> c(new RCollection(source(), QString(), &progress));
    ASSERT_EQ(c->open(3, QString()), HUX::NoErr);
    QList<HUXVariable *> meta = c->exportMetaVariables(true);
    bool covered = false;
    EXPECT_EQ(c->copyCF5RecordsToCF6(direct(), meta, &covered), HUX::UserAbort);
    qDeleteAll(meta);
    EXPECT_TRUE(covered);
    EXPECT_FALSE(QFileInfo::exists(direct()));
    EXPECT_FALSE(QFileInfo::exists(dataFolderOf(direct())));

    // Cancelled in place, the collection stays CF5 with every station.
    steps = 0;
    EXPECT_EQ(c->convertToCF6(), HUX::UserAbort);
    EXPECT_EQ(c->formatCode(), int(PCollection::CF5Format));
    EXPECT_EQ(c->stationCount(), 420);
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/Source(1).hux")));
}

} // namespace
