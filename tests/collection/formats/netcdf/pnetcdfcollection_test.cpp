// The netCDF-backed collection against a stand-in source: paths, the
// lifecycle of the source it is given (released exactly once), and what the
// reading operations make of the source's answers.

#include "collectionformats.h"
#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pnetcdfcollection.h"
#include "rnetcdfsource.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// netCDF variables of the stand-in file.
enum NcVar { NcPres, NcTemp, NcTempQc, NcTempErr, NcName, NcPlatform, NcBroken, NcVarCount };
// The collection's data variables it makes.
enum DataVar { Pres, Temp, Name, Filled, Missing, Unmapped, Platform, Broken, DataVarCount };

constexpr int Stations = 7;
constexpr int NameWidth = 8; // characters of a netCDF text
constexpr int NameBytes = 5; // bytes of the collection's text field
constexpr double Fill = 42.5;

int samplesOf(int station)
{
    // Station 3 has no samples at all.
    return station == 3 ? 0 : 2 + station;
}

double valueOf(int k, int station, int sample)
{
    return 1000.0 * k + 10.0 * station + sample;
}

// Flag values as a file may hold them, offsets 48 turning 0..9 into digits.
double flagValueOf(int station, int sample)
{
    if (station == 2 && sample == 0)
        return 300.0; // beyond a byte
    if (station == 2 && sample == 1)
        return -60.0; // below zero
    if (station == 4 && sample == 2)
        return HUX::MissingValue;
    if (station == 5 && sample == 1)
        return 3.9; // truncated, not rounded
    return (station + sample) % 10;
}

QByteArray nameOf(int station, int sample)
{
    return QByteArray("st") + QByteArray::number(station) + "-s" + QByteArray::number(sample);
}

class StandInSource : public RNetCdfSource
{
public:
    explicit StandInSource(int *released) : m_released(released) {}

    std::function<void()> release()
    {
        return [this] {
            ++*m_released;
            delete this;
        };
    }

    bool prepareCollection(const HUXVariableSet *set, HUXCollection *collection) override
    {
        preparedWith = set;
        if (!prepareSucceeds)
            return false;
        for (HUXVariable *v : createMandatoryMetaVariablesFor(PCollection::NetCdfFormat))
            collection->appendMetaVariable(v);
        auto add = [&](const char *label, int valueType, int bytes) {
            collection->appendVariable(new HUXVariable(QString::fromLatin1(label), QString(), 2,
                                                       HUXQualityFlagSet::HUX, HUXVariable::BASIC,
                                                       valueType, bytes));
        };
        add("Pressure", HUXVariable::DOUBLE, 8);
        add("Temperature", HUXVariable::DOUBLE, 8);
        add("Name", HUXVariable::TEXT, NameBytes);
        add("Filled", HUXVariable::DOUBLE, 8);
        add("Missing", HUXVariable::DOUBLE, 8);
        add("Unmapped", HUXVariable::DOUBLE, 8);
        add("Platform", HUXVariable::DOUBLE, 8);
        add("Broken", HUXVariable::DOUBLE, 8);
        collection->backEnd()->setStationCount(Stations);
        return true;
    }
    bool isReady() const override { return ready; }
    int mappedVariable(int v) const override
    {
        static const int map[DataVarCount] = {NcPres,   NcTemp,      NcName,     FillVariable,
                                              MissingVariable, NoVariable, NcPlatform, NcBroken};
        return v >= 0 && v < DataVarCount ? map[v] : NoVariable;
    }
    double fillValue() const override { return Fill; }
    int ncVariableCount() const override { return NcVarCount; }
    int flagVariableOf(int k) const override { return k == NcTemp ? NcTempQc : -1; }
    int errorVariableOf(int k) const override { return k == NcTemp ? NcTempErr : -1; }
    int flagOffsetOf(int k) const override { return k == NcTemp ? 48 : 0; }
    int selectStation(int index) override
    {
        ++selections;
        current = index;
        moved = false;
        return index >= 0 && index < Stations ? samplesOf(index) : -1;
    }
    bool readStationMeta(HUXStation *, int index) override
    {
        metaReads << index;
        return index != failingMetaStation;
    }
    int readStationValues(int k, int n, double *out) override
    {
        if (k == NcBroken || (k == NcTempQc && failFlags))
            return -1;
        if (k == NcPlatform) {
            out[0] = valueOf(k, current, 0);
            return 1;
        }
        for (int i = 0; i < n; ++i)
            out[i] = k == NcTempQc ? flagValueOf(current, i) : valueOf(k, current, i);
        return n;
    }
    int textWidth(int k) const override { return k == NcName ? NameWidth : 0; }
    int readStationTexts(int k, int n, char *out) override
    {
        if (k != NcName)
            return -1;
        for (int i = 0; i < n; ++i) {
            const QByteArray text = nameOf(current, i);
            std::memcpy(out + i * (NameWidth + 1), text.constData(), size_t(text.size()) + 1);
        }
        return n;
    }
    int valuesPerStation(int *counts) override
    {
        for (int k = 0; k < NcVarCount; ++k)
            counts[k] = k == NcPlatform ? 1 : samplesOf(current < 0 ? 0 : current);
        return samplesOf(current < 0 ? 0 : current);
    }
    QString ncStringValue(const HUXVariable *variable, int sample) override
    {
        return QStringLiteral("%1@%2").arg(variable->label()).arg(sample);
    }
    int selectedStation() const override { return moved ? -1 : current; }
    bool isRemote() const override { return false; }
    void resetCache() override {}

    bool ready = true;
    bool prepareSucceeds = true;
    bool failFlags = false;
    int failingMetaStation = -1;
    int current = -1;
    // The source's indices left the current station (a search over
    // positions, a subset change).
    bool moved = false;
    int selections = 0;
    QList<int> metaReads;
    const HUXVariableSet *preparedWith = nullptr;

private:
    int *m_released;
};

class NetCdfBackEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("argo.nc"));
        ASSERT_TRUE(testsupport::writeBytes(file, QByteArray("CDF\x01", 4)));
        front = std::make_unique<HUXCollection>(file, QString());
        ASSERT_EQ(front->backEnd()->formatCode(), PCollection::NetCdfFormat);
    }

    PNetCdfCollection *backEnd() const
    {
        return dynamic_cast<PNetCdfCollection *>(front->backEnd());
    }

    // Opens and attaches a new stand-in source; the source stays owned by
    // the back end.
    StandInSource *openAndAttach()
    {
        EXPECT_EQ(front->open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
        auto *source = new StandInSource(&released);
        EXPECT_TRUE(backEnd()->attachImporter(source, nullptr, source->release()));
        return source;
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<HUXCollection> front;
    int released = 0;
};

} // namespace

TEST(NetCdfPaths, LocalFileKeepsItsSideFilesBesideItself)
{
    const PNetCdfCollection backEnd(nullptr, QStringLiteral("/data/argo.nc"), QString());
    const PCollection *b = &backEnd;
    ASSERT_EQ(b->formatCode(), PCollection::NetCdfFormat);
    EXPECT_EQ(b->stateWord(), PCollection::StateConstructed);
    EXPECT_EQ(b->path(), QStringLiteral("/data/argo.nc"));
    EXPECT_EQ(b->dataFolder(), QStringLiteral("/data/argo.Data/"));
    EXPECT_EQ(b->settingsFilePath(), QStringLiteral("/data/argo.Data/settings"));
    EXPECT_EQ(b->infoFilePath(), QStringLiteral("/data/argo.Data/info"));
    EXPECT_EQ(b->logFilePath(), QStringLiteral("/data/argo.Data/logfile"));
    EXPECT_EQ(b->inventoryFilePath(), QStringLiteral("/data/argo.Data/inventory"));
    EXPECT_EQ(b->gobjectsDir(), QStringLiteral("/data/argo.Data/gobjects/"));
    EXPECT_EQ(b->miscDir(), QStringLiteral("/data/argo.Data/misc/"));
    EXPECT_EQ(b->patchesDir(), QStringLiteral("/data/argo.Data/patches/"));
    EXPECT_EQ(b->viewsDir(), QStringLiteral("/data/argo.Data/views/"));
}

// A URL names no local file; its side files go below the base folder the
// front end is given, which is made when the collection is.
TEST(NetCdfPaths, UrlKeepsItsSideFilesUnderTheLocalBase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path() + QStringLiteral("/user/");
    const QString url = QStringLiteral("https://reader:secret@data.example.org/thredds/dodsC/argo/"
                                       "6901234_prof.nc");
    ASSERT_FALSE(QFileInfo::exists(base));
    const HUXCollection front(url, base);
    const PCollection *b = front.backEnd();
    ASSERT_EQ(b->formatCode(), PCollection::NetCdfFormat);
    EXPECT_EQ(b->path(), url);
    EXPECT_EQ(b->folder(), base + QStringLiteral("remote/6901234_prof/"));
    EXPECT_TRUE(QFileInfo(b->folder()).isDir());
    EXPECT_EQ(b->dataFolder(), base + QStringLiteral("remote/6901234_prof/6901234_prof.Data/"));
    EXPECT_EQ(b->settingsFilePath(), b->dataFolder() + QStringLiteral("settings"));
    EXPECT_TRUE(dynamic_cast<const PNetCdfCollection *>(b)->isRemote());
    EXPECT_FALSE(b->dataFolder().contains(QStringLiteral("secret")));
}

TEST(NetCdfFormatEntry, ClaimsEveryNetCdfFileKindAndRemoteSources)
{
    const CollectionFormat f = findCollectionFormat(PCollection::NetCdfFormat);
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.name, QStringLiteral("NETCDF"));
    EXPECT_TRUE(f.has(CollectionFormat::RemoteSources));
    EXPECT_TRUE(f.has(CollectionFormat::ExternalStrings));
    EXPECT_FALSE(f.has(CollectionFormat::Writable));
    const struct
    {
        QByteArray bytes;
        CollectionFormat::Claim claim;
    } cases[] = {
        {QByteArray("CDF\x01\0\0\0\0", 8), CollectionFormat::Yes},
        {QByteArray("CDF\x02\0\0\0\0", 8), CollectionFormat::Yes},
        {QByteArray("CDF\x05\0\0\0\0", 8), CollectionFormat::Yes},
        {QByteArray("\x89HDF\r\n\x1a\n\0\0", 10), CollectionFormat::Yes},
        {QByteArray("CDF\x03", 4), CollectionFormat::No},
        {QByteArray("CDF", 3), CollectionFormat::No},
        {QByteArray("netcdf x {\n"), CollectionFormat::No},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.identify(QStringLiteral("x.nc"), c.bytes), c.claim) << c.bytes.toHex().constData();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString grid = dir.filePath(QStringLiteral("grid.grd"));
    const QString text = dir.filePath(QStringLiteral("notes.nc"));
    ASSERT_TRUE(testsupport::writeBytes(grid, QByteArray("CDF\x02", 4)));
    ASSERT_TRUE(testsupport::writeBytes(text, QByteArray("not netCDF")));
    EXPECT_EQ(collectionFormatForPath(grid, QString()).format, PCollection::NetCdfFormat);
    EXPECT_EQ(collectionFormatForPath(text, QString()).format, 0);
    // A netCDF file that does not exist is nothing to make: no format, not
    // the default one.
    EXPECT_EQ(collectionFormatForPath(dir.filePath(QStringLiteral("new.nc")), QString()).format, 0);
    EXPECT_EQ(collectionFormatForPath(QStringLiteral("http://example.org/dods/sst"), QString()).format,
              PCollection::NetCdfFormat);
}

TEST_F(NetCdfBackEnd, AttachBeforeOpenFailsAndTakesNothing)
{
    auto source = std::make_unique<StandInSource>(&released);
    EXPECT_FALSE(backEnd()->attachImporter(source.get(), nullptr, source->release()));
    EXPECT_EQ(front->variableCount(), 0);
    EXPECT_EQ(backEnd()->source(), nullptr);
    EXPECT_EQ(backEnd()->stateWord(), PCollection::StateConstructed);
    front.reset();
    EXPECT_EQ(released, 0) << "a source that was refused stays its owner's";
}

TEST_F(NetCdfBackEnd, OpensReadOnlyWithItsSideFolders)
{
    EXPECT_EQ(front->open(PCollection::ReadWrite, QString()), HUX::CollReadOnly);
    EXPECT_EQ(backEnd()->stateWord(), PCollection::StateConstructed | PCollection::StateNetCdfOpen);
    EXPECT_FALSE(front->isOpen()) << "not open until a source is attached";
    for (const char *sub : {"gobjects", "misc", "patches", "views", "web"})
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("argo.Data/") + QLatin1String(sub))).isDir())
            << sub;

    // A source that is not set up, or whose preparation fails, is refused.
    StandInSource refused(&released);
    refused.ready = false;
    EXPECT_FALSE(backEnd()->attachImporter(&refused, nullptr, {}));
    refused.ready = true;
    refused.prepareSucceeds = false;
    EXPECT_FALSE(backEnd()->attachImporter(&refused, nullptr, {}));
    EXPECT_EQ(backEnd()->source(), nullptr);

    auto *source = new StandInSource(&released);
    const HUXVariableSet set(QList<HUXVariable *>(), QList<HUXVariable *>(), 0, QMap<int, int>(), 0,
                             0, 0, 0);
    ASSERT_TRUE(backEnd()->attachImporter(source, &set, source->release()));
    EXPECT_EQ(source->preparedWith, &set);
    EXPECT_EQ(backEnd()->stateWord(), PCollection::StateConstructed | PCollection::StateVariablesLoaded
                                          | PCollection::StateFilesOpen);
    EXPECT_TRUE(front->isOpen());
    EXPECT_EQ(backEnd()->primaryVarIndex(), 0);
    EXPECT_EQ(front->variableCount(), DataVarCount);
    EXPECT_EQ(front->stationCount(), Stations);
    // A second source finds the files no longer waiting for one.
    StandInSource second(&released);
    EXPECT_FALSE(backEnd()->attachImporter(&second, nullptr, {}));
    EXPECT_EQ(backEnd()->source(), source);
}

// The source goes exactly once on every road out: close, destruction
// without close, close followed by destruction, and a reopening with a
// second source.
TEST_F(NetCdfBackEnd, SourceIsReleasedExactlyOnce)
{
    openAndAttach();
    front->close();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(backEnd()->stateWord(), 0);
    EXPECT_EQ(backEnd()->source(), nullptr);
    EXPECT_EQ(front->variableCount(), 0);

    openAndAttach();
    EXPECT_EQ(front->stationCount(), Stations);
    EXPECT_EQ(released, 1);
    front.reset();
    EXPECT_EQ(released, 2);

    front = std::make_unique<HUXCollection>(file, QString());
    openAndAttach();
    front->close();
    front->close();
    front.reset();
    EXPECT_EQ(released, 3);
}

// Many stations, two station objects taking turns: each reads its own
// station's values, though the source has one current station.
TEST_F(NetCdfBackEnd, StationsReadTheirOwnValues)
{
    openAndAttach();
    HUXStation a(front.get(), 100);
    HUXStation b(front.get(), 100);
    HUXVariable *temp = front->variable(Temp);
    HUXVariable *pres = front->variable(Pres);
    for (int s = 0; s < Stations; ++s) {
        const int other = Stations - 1 - s;
        ASSERT_EQ(a.readData(s), HUX::NoErr) << s;
        ASSERT_EQ(b.readData(other), HUX::NoErr) << other;
        ASSERT_EQ(a.sampleCount(), samplesOf(s));
        ASSERT_EQ(a.varSampleCount(Temp), samplesOf(s));
        const double *t = a.varValues(temp, false);
        const double *p = b.varValues(pres, false);
        if (samplesOf(s) == 0) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr) << s;
        for (int i = 0; i < samplesOf(s); ++i)
            EXPECT_EQ(t[i], valueOf(NcTemp, s, i)) << s << "/" << i;
        if (samplesOf(other) > 0) {
            ASSERT_NE(p, nullptr);
            for (int i = 0; i < samplesOf(other); ++i)
                EXPECT_EQ(p[i], valueOf(NcPres, other, i)) << other << "/" << i;
        }
    }
}

TEST_F(NetCdfBackEnd, AStationSelectedBehindTheBackEndsBackIsSelectedAgain)
{
    // The inventory and the view's subset fits use the source directly; a
    // station read before must not then read the values where the source
    // now stands.
    StandInSource *source = openAndAttach();
    HUXVariable *temp = front->variable(Temp);
    const int s = 2;
    ASSERT_GT(samplesOf(s), 0);
    for (int step = 0; step < 2; ++step) {
        HUXStation a(front.get(), 100);
        ASSERT_EQ(a.readData(s), HUX::NoErr);
        if (step == 0) {
            source->selectStation(s + 1);
        } else {
            source->current = s + 1;
            source->moved = true;
        }
        const double *t = a.varValues(temp, false);
        ASSERT_NE(t, nullptr) << step;
        for (int i = 0; i < samplesOf(s); ++i)
            EXPECT_EQ(t[i], valueOf(NcTemp, s, i)) << step << "/" << i;
    }
}

TEST_F(NetCdfBackEnd, MapValuesOfTheirOwnAndFailedReads)
{
    openAndAttach();
    HUXStation st(front.get(), 100);
    ASSERT_EQ(st.readData(4), HUX::NoErr);
    const int n = samplesOf(4);
    const struct
    {
        int var;
        double expected;
    } constant[] = {{Filled, Fill}, {Missing, HUX::MissingValue}};
    for (const auto &c : constant) {
        const double *v = st.varValues(front->variable(c.var), false);
        ASSERT_NE(v, nullptr) << c.var;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(v[i], c.expected) << c.var << "/" << i;
    }
    // One value per station: the samples after it have none.
    const double *platform = st.varValues(front->variable(Platform), false);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform[0], valueOf(NcPlatform, 4, 0));
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(platform[i], HUX::MissingValue);

    std::vector<double> out(size_t(n), 7.0);
    EXPECT_EQ(backEnd()->readDataValues(&st, Unmapped, 0, out.data()), HUX::BadParameter);
    EXPECT_EQ(backEnd()->readDataValues(&st, DataVarCount, 0, out.data()), HUX::BadParameter);
    EXPECT_EQ(backEnd()->readDataValues(&st, Temp, 0, nullptr), HUX::BadParameter);
    HUX::clearLastError();
    EXPECT_EQ(backEnd()->readDataValues(&st, Broken, 0, out.data()), HUX::CollReadErr);
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    EXPECT_EQ(st.varValues(front->variable(Broken), false), nullptr);

    // A station whose meta values cannot be read does not load.
    StandInSource *source = dynamic_cast<StandInSource *>(backEnd()->source());
    source->failingMetaStation = 5;
    EXPECT_EQ(st.readHeader(5), HUX::CollReadErr);
    EXPECT_EQ(st.readHeader(6), HUX::NoErr);
    EXPECT_EQ(source->metaReads.last(), 6);
}

TEST_F(NetCdfBackEnd, FlagsTakeTheOffsetAndStayInAByte)
{
    StandInSource *source = openAndAttach();
    HUXStation st(front.get(), 100);
    HUXVariable *temp = front->variable(Temp);
    const quint8 fallback = static_cast<quint8>(temp->qualityFlagSet()->defaultFlag());
    for (int s = 0; s < Stations; ++s) {
        ASSERT_EQ(st.readData(s), HUX::NoErr);
        const quint8 *flags = st.qualityFlags(temp);
        if (samplesOf(s) == 0)
            continue;
        ASSERT_NE(flags, nullptr) << s;
        for (int i = 0; i < samplesOf(s); ++i) {
            const double v = flagValueOf(s, i);
            const quint8 expected = HUX::isMissing(v) ? fallback
                                    : v > 200         ? 255
                                    : v < -48         ? 0
                                                      : quint8(48 + int(std::trunc(v)));
            EXPECT_EQ(flags[i], expected) << s << "/" << i;
        }
    }
    EXPECT_EQ(st.readData(1), HUX::NoErr);
    const quint8 *digits = st.qualityFlags(temp);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digits), 3), QByteArray("123"));

    // Variables without a flag variable carry their scheme's default.
    const quint8 *plain = st.qualityFlags(front->variable(Pres));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain[0], static_cast<quint8>(front->variable(Pres)->qualityFlagSet()->defaultFlag()));
    const quint8 *sample = st.sampleQualityFlags();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample[0], static_cast<quint8>(backEnd()->sampleQualityFlagSet()->defaultFlag()));

    EXPECT_EQ(backEnd()->loadQualityFlags(&st, DataVarCount), HUX::VarNotFound);
    EXPECT_EQ(backEnd()->loadQualityFlags(&st, -1), HUX::VarNotFound);
    // A failed flag read leaves no default flags to pass for the file's.
    source->failFlags = true;
    ASSERT_EQ(st.readData(2), HUX::NoErr);
    EXPECT_EQ(backEnd()->loadQualityFlags(&st, Temp), HUX::CollReadErr);
    EXPECT_EQ(st.qualityFlags(temp), nullptr);
}

TEST_F(NetCdfBackEnd, ErrorValuesComeFromTheErrorVariable)
{
    openAndAttach();
    HUXStation st(front.get(), 100);
    ASSERT_EQ(st.readData(5), HUX::NoErr);
    const double *errors = st.errorValues(front->variable(Temp));
    ASSERT_NE(errors, nullptr);
    for (int i = 0; i < samplesOf(5); ++i)
        EXPECT_EQ(errors[i], valueOf(NcTempErr, 5, i));
    std::vector<double> out(size_t(samplesOf(5)));
    EXPECT_EQ(backEnd()->readErrorValues(&st, Pres, 0, out.data()), HUX::BadParameter);
    EXPECT_EQ(backEnd()->readErrorValues(&st, Filled, 0, out.data()), HUX::BadParameter);
    EXPECT_EQ(backEnd()->readErrorValues(&st, Temp, 0, nullptr), HUX::BadParameter);
    const QBitArray bits = backEnd()->varsWithErrorValues(nullptr, 0);
    ASSERT_EQ(bits.size(), DataVarCount);
    for (int v = 0; v < DataVarCount; ++v)
        EXPECT_EQ(bits.testBit(v), v == Temp) << v;
}

TEST_F(NetCdfBackEnd, TextsFillTheCollectionsFields)
{
    openAndAttach();
    HUXStation st(front.get(), 100);
    HUXVariable *name = front->variable(Name);
    for (int s : {0, 6}) {
        ASSERT_EQ(st.readData(s), HUX::NoErr);
        for (int i = 0; i < samplesOf(s); ++i) {
            const char *text = st.textValue(name, i);
            ASSERT_NE(text, nullptr) << s << "/" << i;
            // Cut to the field's bytes ("st6-s" of "st6-s3").
            EXPECT_EQ(QByteArray(text, int(strnlen(text, NameBytes))), nameOf(s, i).left(NameBytes));
        }
    }
    std::vector<char> out(64);
    EXPECT_EQ(backEnd()->readTextValues(&st, Unmapped, 0, out.data()), HUX::BadParameter);
    EXPECT_EQ(backEnd()->readTextValues(&st, Name, 0, nullptr), HUX::BadParameter);
    EXPECT_EQ(backEnd()->readTextValues(&st, Temp, 0, out.data()), HUX::CollReadErr);
    // String values come from the source, a meta variable's at sample 0.
    EXPECT_EQ(PNetCdfCollection::ncStringValueOf(front.get(), name, 2), QStringLiteral("Name@2"));
    EXPECT_EQ(PNetCdfCollection::ncStringValueOf(front.get(), front->metaVariable(0), 2),
              QStringLiteral("Cruise@0"));
}

TEST_F(NetCdfBackEnd, NumericVariablesAreThoseOnTheSampleAxis)
{
    EXPECT_TRUE(backEnd()->numericVarIndices().isEmpty());
    openAndAttach();
    // Not the primary, not text, not constant or unmapped, not one value a
    // station.
    EXPECT_EQ(backEnd()->numericVarIndices(), (QList<int>{Temp, Broken}));
}

TEST_F(NetCdfBackEnd, StationRecordHoldsCountsAndMetaValues)
{
    openAndAttach();
    HUXStation st(front.get(), 100);
    ASSERT_EQ(st.readHeader(6), HUX::NoErr);
    EXPECT_EQ(st.sampleCount(), samplesOf(6));
    for (int v = 0; v < DataVarCount; ++v)
        EXPECT_EQ(st.varSampleCount(v), samplesOf(6)) << v;
    RRecordBuffer values, flags;
    int countOffset = 0, flagOffset = 0;
    backEnd()->initStationBuffers(&values, &flags, &countOffset, &flagOffset);
    EXPECT_EQ(countOffset, PNetCdfCollection::FixedRecordBytes);
    EXPECT_EQ(flagOffset, -1);
    int metaBytes = 0;
    for (int m = 0; m < front->metaVariableCount(); ++m)
        metaBytes += front->metaVariable(m)->byteLength();
    EXPECT_EQ(values.capacity(), PNetCdfCollection::FixedRecordBytes + 4 * DataVarCount + metaBytes);
    EXPECT_EQ(values.find(0), values.block() + PNetCdfCollection::FixedRecordBytes + 4 * DataVarCount);
    EXPECT_EQ(flags.find(-2), flags.block() + front->metaVariableCount());
}

TEST_F(NetCdfBackEnd, NothingIsWritten)
{
    openAndAttach();
    HUXStation st(front.get(), 100);
    ASSERT_EQ(st.readData(1), HUX::NoErr);
    PCollection *b = backEnd();
    EXPECT_EQ(b->writeStationRecord(1, &st, 0), HUX::CollWriteErr);
    EXPECT_EQ(b->writeStationData(1, &st, 0), HUX::CollWriteErr);
    EXPECT_EQ(b->writeStationCount(3), HUX::CollWriteErr);
    int index = 1;
    EXPECT_NE(b->storeStation(&index, &st, false), HUX::NoErr);
    EXPECT_EQ(b->deleteStations(&index, 1), 0);
    EXPECT_EQ(b->packToZip(dir.filePath(QStringLiteral("x.zip")), nullptr), HUX::CollCopyErr);
    EXPECT_NE(st.write(1, false, false), HUX::NoErr);
    EXPECT_EQ(front->stationCount(), Stations);
}
