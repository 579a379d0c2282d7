// The application's station over collections on disk: derived values
// computed once per load, sample edits with their history lines, the
// longitude in a map's convention, the availability text and copies from a
// collection of another layout and flag scheme, each read back through a
// second station before the writer closes.

#include "opsfixture.h"

#include "huxqualityflagset.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rprojectorinterface.h"
#include "rstation.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace opstest;

namespace {

// Returns null when opening fails, so callers assert the pointer before using it. CollReadOnly
// counts as success because a collection opened with mode 1 can still be read.
std::unique_ptr<RCollection> openCollection(const QString &path, int mode = 3)
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    const HUX::Status s = c->open(mode, QString());
    if (s != HUX::NoErr && s != HUX::CollReadOnly)
        return nullptr;
    return c;
}

// Copies the unfiltered values, so the result stays valid after the station loads or edits
// something else. A null pointer from the station becomes an empty vector, which differs from a
// vector full of missing values.
QVector<double> valuesOf(HUXStation &s, HUXVariable *v)
{
    const double *p = s.varValues(v, false);
    return p ? QVector<double>(p, p + s.sampleCount()) : QVector<double>();
}

// A derived variable that counts its computations and fills its buffer
// with the sample index, or fails.
class CountingVariable : public RDrvdVariable
{
public:
    CountingVariable(int kind, bool succeed)
        : RDrvdVariable(QStringLiteral("Counting"), QString(), 2, kind), succeed(succeed)
    {
    }
    // Returns 1 on success and 0 on failure. A failing call leaves the buffer alone, so what the
    // station then shows for the variable is the station's own doing.
    int compute(HUXStation *station, bool filtered) override
    {
        ++calls;
        lastFiltered = filtered;
        if (!succeed)
            return 0;
        // The variable asks the station for its own buffer while it is being computed. That inner
        // call must hand out the buffer without starting another computation, or this would
        // recurse. The accessor returns const data, hence the cast.
        auto *values = const_cast<double *>(static_cast<RStation *>(station)->varValues(this, filtered));
        for (int i = 0; values && i < station->sampleCount(); ++i)
            values[i] = i;
        return 1;
    }
    bool succeed;
    int calls = 0;
    // Holds the flag of the latest call only, so a test has to look at it before it triggers the
    // next computation.
    bool lastFiltered = false;
};

class RStationTest : public ::testing::Test
{
protected:
    // The defaults name the one collection most tests use; tests with several formats or
    // collections pass their own, so that the paths do not collide in the shared directory.
    QString path(int format = 102, const QString &name = QStringLiteral("Ops")) const
    {
        return pathOf(dir.path(), format, name);
    }
    QTemporaryDir dir;
};

TEST_F(RStationTest, DerivedValuesAreComputedOncePerLoad)
{
    ASSERT_TRUE(makeCollection(path(), 102, 6));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    RDrvdVariableSet set;
    c->setDerivedVariableSet(&set);
    auto *failing = new CountingVariable(DRVDVART::RATIO, false);
    auto *profile = new CountingVariable(DRVDVART::DERIVATIVE, true);
    auto *sampleWise = new CountingVariable(DRVDVART::RATIO, true);
    c->addDerivedVariable(failing, HUX::MissingInt);
    c->addDerivedVariable(profile, HUX::MissingInt);
    c->addDerivedVariable(sampleWise, HUX::MissingInt);

    RStation s(c.get(), 1000);
    ASSERT_EQ(s.readData(2), HUX::NoErr);
    const int n = samplesOf(2);
    // A failed computation still yields one missing value per sample rather than a null pointer.
    // The second request must not try again, which the call count of 1 below confirms.
    EXPECT_EQ(valuesOf(s, failing), QVector<double>(n, HUX::MissingValue));
    EXPECT_EQ(valuesOf(s, failing), QVector<double>(n, HUX::MissingValue));
    EXPECT_EQ(failing->calls, 1);

    // The request is for unfiltered values, yet the computation has to run with the filtered flag
    // set. Both kinds of request then share one buffer, so the pointers are equal and one call
    // suffices.
    const double *p = s.varValues(profile, false);
    EXPECT_TRUE(profile->lastFiltered); // whole profiles always use the filtered set
    EXPECT_EQ(s.varValues(profile, true), p);
    EXPECT_EQ(profile->calls, 1);
    EXPECT_EQ(valuesOf(s, profile).value(n - 1), n - 1);

    // A sample-wise variable keeps separate results for unfiltered and filtered values, so the two
    // requests cost one computation each.
    s.varValues(sampleWise, false);
    EXPECT_FALSE(sampleWise->lastFiltered);
    s.varValues(sampleWise, true);
    EXPECT_TRUE(sampleWise->lastFiltered);
    EXPECT_EQ(sampleWise->calls, 2);

    // Loading another station discards the computed values: the failing variable is tried once
    // more, and its vector has the new station's sample count.
    ASSERT_EQ(s.readData(3), HUX::NoErr);
    EXPECT_EQ(valuesOf(s, failing).size(), samplesOf(3));
    EXPECT_EQ(failing->calls, 2);
    EXPECT_EQ(s.varValues(c->metaVariable(3), false), nullptr);
    EXPECT_EQ(s.varValues(nullptr, false), nullptr);
    // Stored variables pass through the same accessor. Station i holds i + k in sample k here, so
    // station 3 starts at 3.
    EXPECT_EQ(valuesOf(s, c->variable(1)), QVector<double>({3, 4, 5, 6, 7, 8}));
}

TEST_F(RStationTest, SampleEditsGoIntoTheStationHistory)
{
    ASSERT_TRUE(makeCollection(path(), 102, 8));
    {
        std::unique_ptr<RCollection> c = openCollection(path());
        ASSERT_TRUE(c);
        RStation s(c.get(), 1000);
        ASSERT_EQ(s.readData(4), HUX::NoErr); // depths 0, 10, ..., 60
        // The result is the index of the sample before the deleted one, or 0 when the first is
        // removed.
        EXPECT_EQ(s.deleteSample(0), 0);
        // After the first deletion the depths are 10, 20, 30, 40, 50, 60, so index 3 is now 40 m
        // and no longer 30 m.
        EXPECT_EQ(s.deleteSample(3), 2);
        // The sample is placed by depth: 15 belongs between 10 and 20, so it becomes index 1.
        EXPECT_EQ(s.insertSample(15.0, 127, true), 1);
        // A station whose size changed may have moved.
        const int at = s.stationIndex();
        ASSERT_GE(at, 0);

        // A second station on the same collection reads from storage, so the checks do not merely
        // repeat what the editing station holds in memory.
        RStation reader(c.get(), 1000);
        ASSERT_EQ(reader.readData(at), HUX::NoErr);
        EXPECT_EQ(reader.roleValueText(1), QStringLiteral("S4"));
        EXPECT_EQ(valuesOf(reader, c->variable(0)), QVector<double>({10, 15, 20, 30, 50, 60}));
        // An inserted sample carries only its depth; the other variable is missing there. The
        // values 4 and 8 went with the samples at 0 and 40 m.
        EXPECT_EQ(valuesOf(reader, c->variable(1)),
                  QVector<double>({5, HUX::MissingValue, 6, 7, 9, 10}));

        // The history is looked up by accession number, which stays with the station even if its
        // index changes.
        const QStringList history = c->stationHistory(reader.accessionNumber());
        ASSERT_EQ(history.size(), 3);
        // Only the end of the line is compared, as the text before the action is not fixed by this
        // test. The lines come in the order of the edits.
        EXPECT_TRUE(history.at(0).endsWith(QStringLiteral("\tDELETESAMPLE\tDepth [m]=0.0000")))
            << qPrintable(history.at(0));
        EXPECT_TRUE(history.at(1).endsWith(QStringLiteral("\tDELETESAMPLE\tDepth [m]=40.0000")));
        EXPECT_TRUE(history.at(2).endsWith(QStringLiteral("\tINSERTSAMPLE\tDepth [m]=15.0000")));
        // No other station got a line.
        for (int i = 0; i < c->stationCount(); ++i) {
            ASSERT_EQ(reader.readHeader(i), HUX::NoErr);
            if (i != at) {
                EXPECT_TRUE(c->stationHistory(reader.accessionNumber()).isEmpty()) << i;
            }
        }
    }
    // The first collection went out of scope above, so this one sees only what reached the disk.
    std::unique_ptr<RCollection> again = openCollection(path());
    ASSERT_TRUE(again);
    // A station that moved because its size changed must not leave its old copy behind as a ninth
    // one.
    EXPECT_EQ(again->stationCount(), 8);
    RStation s(again.get(), 1000);
    int found = 0;
    for (int i = 0; i < again->stationCount(); ++i) {
        ASSERT_EQ(s.readData(i), HUX::NoErr);
        // The label is used to find the station because its index may differ from the 4 it was
        // created with. Counting the hits also catches duplicates.
        if (s.roleValueText(1) == QStringLiteral("S4")) {
            ++found;
            EXPECT_EQ(s.sampleCount(), 6);
            EXPECT_EQ(again->stationHistory(s.accessionNumber()).size(), 3);
        }
    }
    EXPECT_EQ(found, 1);
}

TEST_F(RStationTest, TheLastSampleAndReadOnlyStationsAreKept)
{
    ASSERT_TRUE(makeCollection(path(), 102, 3));
    {
        std::unique_ptr<RCollection> c = openCollection(path());
        ASSERT_TRUE(c);
        RStation s(c.get(), 1000);
        ASSERT_EQ(s.readData(0), HUX::NoErr);
        // Station 0 starts with three samples, so two deletions leave one. The refused third adds
        // no line, which is why the history below has two.
        while (s.sampleCount() > 1)
            ASSERT_GE(s.deleteSample(0), 0);
        EXPECT_EQ(s.deleteSample(0), -1);
        EXPECT_EQ(c->stationHistory(s.accessionNumber()).size(), 2);
    }
    // Mode 1 opens for reading only. The edits below must then fail without touching the history
    // or the values in memory.
    std::unique_ptr<RCollection> c = openCollection(path(), 1);
    ASSERT_TRUE(c);
    RStation s(c.get(), 1000);
    ASSERT_EQ(s.readData(1), HUX::NoErr);
    // A copy is needed here: a pointer into the station's buffer would change along with it and
    // the comparison would prove nothing.
    const QVector<double> before = valuesOf(s, c->variable(0));
    EXPECT_EQ(s.deleteSample(1), -1);
    EXPECT_LT(s.insertSample(5.0, '1', true), 0);
    // What the station shows is what is stored.
    EXPECT_EQ(valuesOf(s, c->variable(0)), before);
    EXPECT_TRUE(c->stationHistory(s.accessionNumber()).isEmpty());
}

TEST_F(RStationTest, OtherFormatsLogSampleEditsInTheCollectionLog)
{
    // These two formats record the edit in the log file of the whole collection, so the entry
    // itself has to name the station.
    for (int format : {100, 101}) {
        ASSERT_TRUE(makeCollection(path(format), format, 4));
        std::unique_ptr<RCollection> c = openCollection(path(format));
        ASSERT_TRUE(c);
        RStation s(c.get(), 1000);
        ASSERT_EQ(s.readData(2), HUX::NoErr);
        EXPECT_EQ(s.deleteSample(1), 0);
        QFile log(c->logFilePath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << format;
        // Trimming removes the final line break; without that the last part of the split would be
        // empty.
        const QString last = QString::fromUtf8(log.readAll()).trimmed().split(QLatin1Char('\n')).last();
        // The entry gives the station's index 2 and its labels before the depth. Sample 1 of a
        // profile starting at 0 in steps of 10 lies at 10 m.
        EXPECT_TRUE(last.contains(QStringLiteral("\tDELETESAMPLE\t<2: CR0 S2 (B)>\t\tDepth [m]=10.0000")))
            << format << ": " << qPrintable(last);
    }
}

// A projector with a fixed longitude range and the full latitude range. Projection leaves
// coordinates unchanged and every point counts as inside, so only getRange() can influence the
// longitude under test.
class FixedRange : public RProjectorInterface
{
public:
    FixedRange(double x0, double x1) : x0(x0), x1(x1) {}
    int axisType(int) const override { return GeographicMap; }
    void getRange(double *a, double *b, double *c, double *d) const override
    {
        *a = x0;
        *b = x1;
        *c = -90;
        *d = 90;
    }
    bool isInside(double, double, double) const override { return true; }
    bool project(double &, double &) const override { return true; }
    bool unproject(double &, double &) const override { return true; }
    double x0, x1;
};

TEST_F(RStationTest, LongitudeInTheProjectorsRange)
{
    ASSERT_TRUE(makeCollection(path(), 102, 200));
    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    const FixedRange west(-180, 180);
    const FixedRange east(0, 360);
    // This range covers neither form of some positions: -10 and 350 both lie outside 100 to 300.
    // The expected value is then the plain one, 350.
    const FixedRange pacific(100, 300);
    struct Case
    {
        int station;
        double plain, west, east, pacific;
    };
    // Station i lies at -170 + i.
    const Case cases[] = {{0, 190, -170, 190, 190}, {160, 350, -10, 350, 350},
                          {170, 0, 0, 0, 0}, {180, 10, 10, 10, 10}, {100, 290, -70, 290, 290}};
    RStation s(c.get(), 1000);
    for (const Case &k : cases) {
        // The longitude belongs to the header, so no sample data has to be loaded. Station 100,
        // for example, lies at -70, which is 290 in the plain form and -70 again on the western
        // map.
        ASSERT_EQ(s.readHeader(k.station), HUX::NoErr);
        quint8 flag = 0;
        EXPECT_DOUBLE_EQ(s.longitude(nullptr, &flag), k.plain) << k.station;
        EXPECT_EQ(flag, '1');
        EXPECT_DOUBLE_EQ(s.longitude(nullptr), k.plain);
        EXPECT_DOUBLE_EQ(s.longitude(&flag), k.plain); // the storage's form
        EXPECT_DOUBLE_EQ(s.longitude(&west), k.west) << k.station;
        EXPECT_DOUBLE_EQ(s.longitude(&east), k.east) << k.station;
        EXPECT_DOUBLE_EQ(s.longitude(&pacific), k.pacific) << k.station;
    }
}

TEST_F(RStationTest, AvailabilityTextMarksEveryFourthAndNinthVariable)
{
    QList<HUXVariable *> data;
    for (int i = 0; i < 13; ++i)
        data << binarytest::dataVariable(QStringLiteral("V%1").arg(i), V::FLOAT);
    std::unique_ptr<HUXCollection> h =
        binarytest::createCollection(path(), QString(), binarytest::mandatoryMeta(102), data);
    ASSERT_TRUE(h);
    HUXStation w(h.get(), 100);
    binarytest::fillProfile(w, *h, QStringLiteral("S"), 10);
    // Number of valid values for each variable. With ten samples, 1 to 9 appear as their digit, 10
    // as 9 and 0 as "~". A dot follows indices 4, 8 and 12, and a bar follows index 9; index 0
    // gets no mark.
    const int counts[13] = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 5};
    // Variable 0 is skipped because fillProfile() has already given it ten values.
    for (int v = 1; v < 13; ++v) {
        QVector<double> values(10, HUX::MissingValue);
        for (int k = 0; k < counts[v]; ++k)
            values[k] = k;
        w.setValues(h->variable(v), 10, values.constData(), nullptr);
    }
    ASSERT_EQ(binarytest::append(w, *h), HUX::NoErr);
    // The writing collection has to be closed before the file is opened again through the
    // application's class.
    h.reset();

    std::unique_ptr<RCollection> c = openCollection(path());
    ASSERT_TRUE(c);
    RStation s(c.get(), 1000);
    ASSERT_EQ(s.readHeader(0), HUX::NoErr);
    EXPECT_EQ(s.availabilityText(), QStringLiteral("91234.5678.9|9~5."));
}

TEST_F(RStationTest, CopyFromAnotherCollectionConvertsFlagSchemes)
{
    // Source: Argo flags for samples and stations, a text column and an
    // extra meta variable. Target: generic flags, one variable without a
    // source and the extra meta variable under another label.
    const int argo = HUXQualityFlagSet::ARGO;
    auto argoVar = [](const QString &label, int type, int bytes) {
        return new HUXVariable(label, QString(), 3, argo, V::BASIC, type, bytes);
    };
    QList<HUXVariable *> sourceMeta = binarytest::mandatoryMeta(102);
    for (HUXVariable *m : sourceMeta)
        m->setQualityFlagSet(argo);
    sourceMeta << new HUXVariable(QStringLiteral("Ship"), QString(), 0, argo, V::METABASIC, V::TEXT, 16);
    {
        std::unique_ptr<HUXCollection> h(new HUXCollection(path(102, QStringLiteral("Argo")), QString()));
        const QList<HUXVariable *> data = {argoVar(QStringLiteral("Depth"), V::FLOAT, 4),
                                           argoVar(QStringLiteral("Temperature"), V::FLOAT, 4),
                                           argoVar(QStringLiteral("Note"), V::TEXT, 12)};
        ASSERT_EQ(h->create(sourceMeta, data, 0, HUXCollection::Ocean, HUXCollection::Profiles,
                            argo, argo),
                  HUX::NoErr);
        // The definitions can go as soon as the collection is created: open() below provides
        // variables of its own. The copy is made because the list itself is const.
        QList<HUXVariable *> d = data;
        deleteVariables(d);
        deleteVariables(sourceMeta);
        ASSERT_EQ(h->open(3, QString()), HUX::NoErr);
        for (int i = 0; i < 5; ++i) {
            HUXStation s(h.get(), 100);
            binarytest::fillProfile(s, *h, QStringLiteral("A%1").arg(i), 3, i);
            // The flags differ from sample to sample, and the sample flags further down have
            // another order, so a mix-up of the two sets would show.
            const quint8 flags[3] = {'1', '4', '3'};
            const double t[3] = {1.5, 2.5, 3.5};
            s.setValues(h->variable(1), 3, t, flags);
            s.setTextValue(h->variable(2), 0, QStringLiteral("n%1").arg(i), '1');
            s.setTextValue(h->metaVariableByType(V::METABASIC), 0, QStringLiteral("Polarstern"), '2');
            s.setStationQualityFlag('4');
            const quint8 sampleFlags[3] = {'1', '3', '4'};
            s.setSampleQualityFlags(3, sampleFlags);
            ASSERT_EQ(binarytest::append(s, *h), HUX::NoErr);
        }
    }
    QList<HUXVariable *> targetMeta = binarytest::mandatoryMeta(102);
    targetMeta << new HUXVariable(QStringLiteral("Vessel"), QString(), 0, 0, V::METABASIC, V::TEXT, 16);
    const QList<HUXVariable *> targetData = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8),
        binarytest::dataVariable(QStringLiteral("Salinity"), V::FLOAT, 4),
        binarytest::dataVariable(QStringLiteral("Note"), V::TEXT, 12)};
    std::unique_ptr<HUXCollection> made =
        binarytest::createCollection(path(102, QStringLiteral("Target")), QString(), targetMeta, targetData);
    ASSERT_TRUE(made);
    made.reset();

    std::unique_ptr<RCollection> from = openCollection(path(102, QStringLiteral("Argo")));
    std::unique_ptr<RCollection> to = openCollection(path(102, QStringLiteral("Target")));
    ASSERT_TRUE(from && to);
    // A variable that belongs to neither collection marks a target without a source.
    HUXVariable none(QStringLiteral("none"), QString(), 2, 0, V::BASIC, V::FLOAT, 4);
    // The position in the list is the target variable and the entry its source. The target's
    // Salinity, at index 2, gets the placeholder, so the source's Note moves from index 2 to 3.
    const QList<HUXVariable *> dataMap = {from->variable(0), from->variable(1), &none, from->variable(2)};
    // Meta variables correspond by position, not by label, which is how the value of Ship ends up
    // in Vessel.
    const QList<HUXVariable *> metaMap = from->metaVariables();

    RStation source(from.get(), 1000);
    RStation target(to.get(), 1000);
    // The first pass copies station 2 with a new accession number, the second copies station 3 and
    // keeps the number it has.
    for (bool accession : {false, true}) {
        ASSERT_EQ(source.readData(accession ? 3 : 2), HUX::NoErr);
        target.copyFromOtherCollection(&source, metaMap, dataMap, accession, false);
        EXPECT_EQ(target.sampleCount(), 3);
        const quint8 *f = target.qualityFlags(to->variable(1));
        ASSERT_NE(f, nullptr);
        // Argo 1 good, 4 bad, 3 probably bad: generic 0, 8, 4.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f), 3), QByteArray("084"));
        EXPECT_EQ(target.stationQualityFlag(), '8');
        // The sample flags 1, 3 and 4 turn into 0, 4 and 8, by the same rule as the value flags.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(target.sampleQualityFlags()), 3),
                  QByteArray("048"));
        EXPECT_EQ(target.varSampleCount(2), 0);
        int stored = -1;
        ASSERT_EQ(target.write(stored, false, true), HUX::NoErr);
        to->backEnd()->writeStationCount(-1);
    }
    RStation reader(to.get(), 1000);
    // The copies of A2 and A3 became stations 0 and 1 of the target, hence the offset of 2 in the
    // labels.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(reader.readData(i), HUX::NoErr);
        EXPECT_EQ(reader.roleValueText(1), QStringLiteral("A%1").arg(2 + i));
        // These numbers have an exact float form, so passing from a float to a double column
        // leaves them equal.
        EXPECT_EQ(valuesOf(reader, to->variable(1)), QVector<double>({1.5, 2.5, 3.5}));
        EXPECT_EQ(valuesOf(reader, to->variable(0)), QVector<double>({0, 10, 20}));
        EXPECT_EQ(reader.valueText(to->variable(3), 0), QStringLiteral("n%1").arg(2 + i));
        EXPECT_EQ(reader.metaValueText(to->metaVariable(12)), QStringLiteral("Polarstern"));
        EXPECT_DOUBLE_EQ(reader.longitude(nullptr), 10.5);
    }
    // A new accession number for the first copy; the second keeps the source's.
    RStation origin(from.get(), 1000);
    // Index 3 here and index 1 in the target are the same station, copied in the second pass.
    ASSERT_EQ(origin.readHeader(3), HUX::NoErr);
    ASSERT_EQ(reader.readHeader(1), HUX::NoErr);
    EXPECT_EQ(reader.accessionNumber(), origin.accessionNumber());
}

} // namespace
