// Holds every registered format that stores stations to the same promises:
// what is stored reads back, station by station, through the writer, through
// a second reader while the writer is still open, and after a reopen; stations
// grow, shrink and go away without touching the others; a read-only open
// writes nothing.

#include "formatcases.h"

#include "allformats.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "pcollection.h"

#include <gtest/gtest.h>

#include <random>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace formatcases;

namespace {

class FormatConformance : public ::testing::TestWithParam<StoringFormat>
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    const StoringFormat &format() const { return GetParam(); }
    QString path(const QString &name = QStringLiteral("coll")) const
    {
        return collectionPath(format(), dir.path(), name);
    }

    // n stations made by make(i) stored into c in turn, up to the first
    // that fails (with the count written as an import does when asked).
    template <typename Make>
    QVector<StationModel> storeEach(HUXCollection &c, int n, Make make, bool writeCount = true)
    {
        QVector<StationModel> models;
        for (int i = 0; i < n; ++i) {
            StationModel m = make(i);
            const HUX::Status s = storeStation(c, m, -1, writeCount);
            EXPECT_EQ(s, HUX::NoErr) << "storing station " << i;
            if (s != HUX::NoErr)
                break;
            models << m;
        }
        return models;
    }

    // n stations of varied sample counts; every third one with extras.
    QVector<StationModel> fill(HUXCollection &c, int n, int firstSeed = 0, bool writeCount = true)
    {
        return storeEach(
            c, n,
            [&](int i) {
                const int seed = firstSeed + i;
                return makeStation(format(), c, seed, 1 + (seed * 37) % 61, seed % 3 == 0);
            },
            writeCount);
    }

    // n stations of `samples` samples each, of the seeds first, first +
    // step, ...; those of an even place (odd with extrasOnOdd) with extras.
    QVector<StationModel> storeRun(HUXCollection &c, int n, int first, int step, int samples,
                                   bool extrasOnOdd = false)
    {
        return storeEach(c, n, [&](int i) {
            return makeStation(format(), c, first + step * i, samples, i % 2 == (extrasOnOdd ? 1 : 0));
        });
    }

    QTemporaryDir dir;
};

TEST_P(FormatConformance, EveryValueTypeRoundTripsOverManyStations)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    const QVector<StationModel> models = fill(*c, 300);
    ASSERT_EQ(models.size(), 300);
    EXPECT_EQ(compareAll(format(), *c, models).toStdString(), "") << "read back by the writer";
    c.reset();
    auto again = openCollection(path(), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    EXPECT_EQ(compareAll(format(), *again, models).toStdString(), "") << "read back after a reopen";
    // Jumps, short runs and steps back, as a search or a map pick reads:
    // single reads go past the streams, runs through them.
    std::mt19937 random(11);
    int index = 0;
    for (int k = 0; k < 150; ++k) {
        const unsigned step = random() % 4;
        index = step == 0 ? static_cast<int>(random() % 300) : step == 1 ? qMax(0, index - 1) : qMin(299, index + 1);
        ASSERT_EQ(compareStation(format(), *again, index, models.at(index)).toStdString(), "")
            << "station " << index << " read at step " << k;
    }
}

// One station object reads many stations in turn, as a list or a plot does:
// stations of one shape (sample count, parts, variables without values) share
// how their blocks are laid out, and a change of shape must not carry the
// previous layout over.
TEST_P(FormatConformance, OneStationReadsStationsOfChangingShapes)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    QVector<StationModel> models;
    for (int i = 0; i < 96; ++i) {
        // Runs of up to three stations of one shape; a seed of 3 modulo 7
        // leaves a variable without values.
        const int seed = i % 5 == 0 ? 7 * (1000 + i) + 3 : 5000 + 7 * i;
        StationModel m = makeStation(format(), *c, seed, 4 + (i / 3) % 4, (i / 6) % 2 == 1);
        ASSERT_EQ(storeStation(*c, m, -1, true), HUX::NoErr);
        models << m;
    }
    for (const PCollection::AccessMode mode : {PCollection::ReadWrite, PCollection::ReadOnly}) {
        if (mode == PCollection::ReadOnly) {
            c.reset();
            c = openCollection(path(), PCollection::ReadOnly);
            ASSERT_TRUE(c);
        }
        HUXStation reader(c.get(), 100);
        for (int i = 0; i < models.size(); ++i)
            ASSERT_EQ(compareStation(format(), *c, reader, i, models.at(i)).toStdString(), "")
                << "in order, station " << i;
        std::mt19937 random(17);
        for (int k = 0; k < 200; ++k) {
            const int i = static_cast<int>(random() % models.size());
            ASSERT_EQ(compareStation(format(), *c, reader, i, models.at(i)).toStdString(), "")
                << "at random, station " << i << " at step " << k;
        }
    }
}

// Collections of FLOAT variables only, as most are: a station read whole, one
// after another, finds its values where stations of the same shape had them,
// and must not take them from there when the shape changed (compareStation
// reads every station whole first, then variable by variable).
TEST_P(FormatConformance, WholeStationsOfFloatsReadOneAfterAnother)
{
    StoringFormat floats = format();
    floats.valueTypes = {HUXVariable::FLOAT, HUXVariable::FLOAT, HUXVariable::FLOAT,
                         HUXVariable::FLOAT, HUXVariable::FLOAT};
    auto c = createCollection(floats, path());
    ASSERT_TRUE(c);
    QVector<StationModel> models;
    for (int i = 0; i < 60; ++i) {
        // Runs of stations of one shape; a seed of 3 modulo 7 leaves a
        // variable without values.
        const int seed = i % 4 == 0 ? 7 * (2000 + i) + 3 : 9000 + 7 * i;
        StationModel m = makeStation(floats, *c, seed, 3 + (i / 3) % 3, (i / 5) % 2 == 1);
        ASSERT_EQ(storeStation(*c, m, -1, true), HUX::NoErr);
        models << m;
    }
    HUXStation reader(c.get(), 4);
    for (int i = 0; i < models.size(); ++i)
        ASSERT_EQ(compareStation(floats, *c, reader, i, models.at(i)).toStdString(), "")
            << "in order, station " << i;
    std::mt19937 random(23);
    for (int k = 0; k < 120; ++k) {
        const int i = static_cast<int>(random() % models.size());
        ASSERT_EQ(compareStation(floats, *c, reader, i, models.at(i)).toStdString(), "")
            << "at random, station " << i << " at step " << k;
    }
}

// A station edited in memory between reads, as a data window edits one
// while a list reads others through it: setting the variable it held
// nothing in adds a record, and the stations of the same shape read after
// it must not find their records where the edit left them, nor the edit
// where the stations before it had them; one stored in its place reads as
// stored.
TEST_P(FormatConformance, StationsOfOneShapeReadThroughAStationEditedBetweenReads)
{
    StoringFormat floats = format();
    floats.valueTypes = {HUXVariable::FLOAT, HUXVariable::FLOAT, HUXVariable::FLOAT, HUXVariable::FLOAT};
    auto c = createCollection(floats, path());
    ASSERT_TRUE(c);
    constexpr int Samples = 6;
    constexpr int Empty = 1; // the variable a seed of 3 modulo 7 leaves without values
    QVector<StationModel> models;
    for (int i = 0; i < 30; ++i) {
        StationModel m = makeStation(floats, *c, 7 * (1300 + i) + 3, Samples, false);
        ASSERT_TRUE(m.values.at(Empty).isEmpty());
        ASSERT_EQ(storeStation(*c, m, -1, true), HUX::NoErr);
        models << m;
    }
    QVector<HUXVariable *> vars;
    for (int v = 0; v < c->variableCount(); ++v)
        vars << c->variable(v);
    const int n = vars.size();
    ASSERT_EQ(n, 4);
    HUXStation reader(c.get(), 100);
    for (int i = 0; i < models.size(); ++i) {
        ASSERT_EQ(compareStation(floats, *c, reader, i, models.at(i)).toStdString(), "")
            << "station " << i;
        if (i % 3 == 0)
            continue;
        // The empty variable, or one that holds values already.
        const int v = i % 3 == 1 ? Empty : 2 + i % 2;
        QVector<double> edited(Samples);
        for (int k = 0; k < Samples; ++k)
            edited[k] = 1000.0 + i + 0.25 * k;
        const QByteArray flags(Samples, '0');
        ASSERT_EQ(reader.setValues(vars[v], Samples, edited.constData(),
                                   reinterpret_cast<const quint8 *>(flags.constData())),
                  HUX::NoErr);
        std::vector<const double *> values(static_cast<size_t>(n));
        std::vector<const quint8 *> flagArrays(static_cast<size_t>(n));
        // The empty variable, unless edited, gives none.
        ASSERT_EQ(reader.valuesAndFlags(vars.data(), n, false, values.data(), flagArrays.data()),
                  v == Empty ? n : n - 1);
        for (int u = 0; u < n; ++u) {
            if (u != v && u == Empty)
                continue;
            const QVector<double> &expected = u == v ? edited : models.at(i).values.at(u);
            ASSERT_TRUE(values[static_cast<size_t>(u)]) << "station " << i << ", variable " << u;
            for (int k = 0; k < Samples; ++k)
                ASSERT_EQ(values[static_cast<size_t>(u)][k], expected.at(k))
                    << "edited station " << i << ", variable " << u << ", sample " << k;
        }
        // A station of its old shape keeps its place when stored.
        if (v != Empty && i % 4 == 2) {
            ASSERT_EQ(reader.write(i, false, true), HUX::NoErr) << "station " << i;
            ASSERT_EQ(reader.stationIndex(), i);
            models[i].values[v] = edited;
            models[i].flags[v] = flags;
        }
    }
    for (int i = 0; i < models.size(); ++i) {
        ASSERT_EQ(compareStation(floats, *c, reader, i, models.at(i)).toStdString(), "")
            << "second run, station " << i;
        ASSERT_EQ(compareStation(floats, *c, i, models.at(i)).toStdString(), "")
            << "second run, a new station for station " << i;
    }
}

// A block is laid out by variable, whatever the order in which the
// variables were set: records that lie one after the other in the station
// go in with one copy, the others one by one.
TEST_P(FormatConformance, VariablesSetInAnyOrderAreStoredInTheirPlaces)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    const int vars = c->variableCount();
    QVector<int> reversed, rotated, interleaved;
    for (int v = 0; v < vars; ++v) {
        reversed << vars - 1 - v;
        rotated << (v + 2) % vars;
    }
    for (int v = 0; v < vars; v += 2)
        interleaved << v;
    for (int v = 1; v < vars; v += 2)
        interleaved << v;
    const QVector<QVector<int>> orders = {{}, reversed, rotated, interleaved};
    QVector<StationModel> models;
    for (int k = 0; k < 12; ++k) {
        StationModel m = makeStation(format(), *c, 700 + k, 3 + k % 5, k % 2 == 1);
        // Now and then a variable without values, in the middle of a run.
        if (k % 3 == 2) {
            m.values[1].clear();
            m.texts[1].clear();
            m.flags[1].clear();
            m.errors[1].clear();
            m.infos[1].clear();
        }
        ASSERT_EQ(storeStation(*c, m, -1, true, nullptr, orders.at(k % orders.size())), HUX::NoErr)
            << "station " << k;
        models << m;
    }
    ASSERT_EQ(compareAll(format(), *c, models).toStdString(), "");
}

// Stations whose blocks have the same sample count and part lengths but
// hold their values in other variables of one value width are laid out apart: a
// layout taken over from the previous station would read one variable's
// values as another's.
TEST_P(FormatConformance, EqualLengthsWithValuesInOtherVariables)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    int first = -1, second = -1;
    for (int i = 1; i < c->variableCount() && second < 0; ++i) {
        const HUXVariable *a = c->variable(i);
        for (int j = i + 1; j < c->variableCount() && second < 0; ++j) {
            if (c->variable(j)->byteLength() == a->byteLength()) {
                first = i;
                second = j;
            }
        }
    }
    ASSERT_GE(second, 0) << "no two variables of one width";
    QVector<StationModel> models;
    for (int k = 0; k < 8; ++k) {
        StationModel m = makeStation(format(), *c, 400 + 7 * k, 6, false);
        const int empty = k % 2 == 0 ? first : second;
        m.values[empty].clear();
        m.texts[empty].clear();
        m.flags[empty].clear();
        ASSERT_EQ(storeStation(*c, m, -1, true), HUX::NoErr);
        models << m;
    }
    HUXStation reader(c.get(), 100);
    for (int i = 0; i < models.size(); ++i)
        ASSERT_EQ(compareStation(format(), *c, reader, i, models.at(i)).toStdString(), "") << "station " << i;
}

// Sample infos, per-sample flags and error values are part of a station's
// block: a block length that leaves one of them out lets the next station's
// block overwrite them.
TEST_P(FormatConformance, BlocksWithInfosFlagsAndErrorsDoNotOverlap)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    QVector<StationModel> models;
    for (int i = 0; i < 40; ++i) {
        StationModel m = makeStation(format(), *c, 1000 + i, 5 + i % 13, true);
        ASSERT_EQ(storeStation(*c, m, -1, true), HUX::NoErr);
        models << m;
    }
    // A grown station goes behind the last block, which must end where its
    // infos and flags end.
    StationModel grown = makeStation(format(), *c, 1005, 40, true);
    int index = -1;
    ASSERT_EQ(storeStation(*c, grown, 5, true, &index), HUX::NoErr);
    models.removeAt(5);
    models.insert(index, grown);
    StationModel appended = makeStation(format(), *c, 2000, 9, true);
    ASSERT_EQ(storeStation(*c, appended, -1, true), HUX::NoErr);
    models << appended;
    EXPECT_EQ(compareAll(format(), *c, models).toStdString(), "")
        << "a station's block overlaps the next station's block (block length leaves out "
           "sample infos, sample flags or error values)";
    c.reset();
    auto again = openCollection(path(), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    EXPECT_EQ(compareAll(format(), *again, models).toStdString(), "") << "after a reopen";
}

TEST_P(FormatConformance, ASecondReaderSeesEveryStationBeforeTheWriterCloses)
{
    auto writer = createCollection(format(), path());
    ASSERT_TRUE(writer);
    writer->backEnd()->setWriteThrough(true);
    QVector<StationModel> models = fill(*writer, 120);
    ASSERT_EQ(models.size(), 120);
    {
        auto reader = openCollection(path(), PCollection::ReadOnly);
        ASSERT_TRUE(reader) << "a second session cannot open the collection read-only";
        EXPECT_EQ(compareAll(format(), *reader, models).toStdString(), "")
            << "the second reader does not see every stored station";
    }
    // More stations after the reader has gone, then a fresh reader.
    models += fill(*writer, 30, 500);
    auto reader = openCollection(path(), PCollection::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(compareAll(format(), *reader, models).toStdString(), "")
        << "a later reader does not see the stations stored since";
}

TEST_P(FormatConformance, StationsGrowShrinkAndGoWithoutHarmingTheOthers)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    QVector<StationModel> models = fill(*c, 60);
    ASSERT_EQ(models.size(), 60);
    // Grow every fifth station (it moves to the end), shrink every seventh.
    for (int seed = 0; seed < 60; seed += 5) {
        int at = -1;
        for (int i = 0; i < models.size(); ++i)
            if (models.at(i).seed == seed)
                at = i;
        ASSERT_GE(at, 0);
        StationModel m = makeStation(format(), *c, seed, models.at(at).samples + 20, true);
        m.accession = models.at(at).accession;
        int index = -1;
        ASSERT_EQ(storeStation(*c, m, at, true, &index), HUX::NoErr) << "growing station " << at;
        models.removeAt(at);
        ASSERT_GE(index, 0);
        models.insert(qMin(index, models.size()), m);
    }
    for (int i = 1; i < models.size(); i += 7) {
        StationModel m = makeStation(format(), *c, models.at(i).seed, qMax(1, models.at(i).samples / 2), false);
        m.accession = models.at(i).accession;
        int index = -1;
        ASSERT_EQ(storeStation(*c, m, i, true, &index), HUX::NoErr) << "shrinking station " << i;
        EXPECT_EQ(index, i) << "a station that shrank must keep its index";
        models[i] = m;
        // Read right behind the write: no stream may serve bytes from
        // before it.
        for (int k : {i, i - 1, qMin(i + 1, models.size() - 1)})
            EXPECT_EQ(compareStation(format(), *c, k, models.at(k)).toStdString(), "")
                << "station " << k << " read right after storing station " << i;
    }
    EXPECT_EQ(compareAll(format(), *c, models).toStdString(), "") << "after growing and shrinking";

    const int gone[] = {0, 3, 4, 17, 30, models.size() - 1};
    EXPECT_EQ(c->backEnd()->deleteStations(gone, 6), 6);
    for (int k = 5; k >= 0; --k)
        models.removeAt(gone[k]);
    EXPECT_EQ(compareAll(format(), *c, models).toStdString(), "") << "after deleting six stations";
    // Appending after a delete must not land on a kept station's block.
    models += fill(*c, 10, 800);
    EXPECT_EQ(compareAll(format(), *c, models).toStdString(), "") << "after appending behind deleted ones";
    c.reset();
    auto again = openCollection(path(), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    EXPECT_EQ(compareAll(format(), *again, models).toStdString(), "") << "after a reopen";
}

// Stations read one after another are served from bytes read ahead of them.
// A station stored over its own place between two such runs (records and
// blocks small enough that one read ahead holds them all) must read back as
// stored in the next run, once the reads right after the store are past.
TEST_P(FormatConformance, AStationStoredInItsPlaceReadsAsStoredInTheNextRun)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    QVector<StationModel> models = storeRun(*c, 40, 100, 7, 3);
    ASSERT_EQ(models.size(), 40);
    HUXStation reader(c.get(), 100);
    for (int i = 0; i < models.size(); ++i)
        ASSERT_EQ(compareStation(format(), *c, reader, i, models.at(i)).toStdString(), "")
            << "first run, station " << i;
    const int at = 30;
    StationModel m = makeStation(format(), *c, 2000 + 7 * at, models.at(at).samples, at % 2 == 0);
    m.accession = models.at(at).accession;
    int index = -1;
    ASSERT_EQ(storeStation(*c, m, at, true, &index), HUX::NoErr);
    ASSERT_EQ(index, at) << "a station of the same shape keeps its place";
    models[at] = m;
    for (int i = 0; i < models.size(); ++i)
        ASSERT_EQ(compareStation(format(), *c, reader, i, models.at(i)).toStdString(), "")
            << "second run, station " << i;
}

// A station grown halfway through a run of reads moves its block, and its
// record changes where the bytes read ahead for the run may hold it: the run
// goes on with the grown station as stored, and the others as they were.
TEST_P(FormatConformance, AStationGrownHalfwayThroughARunReadsGrownAsTheRunGoesOn)
{
    for (const bool writeThrough : {true, false}) {
        SCOPED_TRACE(writeThrough ? "write-through on" : "write-through off");
        const QString name = writeThrough ? QStringLiteral("through") : QStringLiteral("behind");
        auto c = createCollection(format(), path(name));
        ASSERT_TRUE(c);
        c->backEnd()->setWriteThrough(writeThrough);
        QVector<StationModel> models = storeRun(*c, 40, 300, 11, 4);
        ASSERT_EQ(models.size(), 40);
        HUXStation reader(c.get(), 100);
        const int at = 20;
        for (int i = 0; i < at; ++i)
            ASSERT_EQ(compareStation(format(), *c, reader, i, models.at(i)).toStdString(), "")
                << "before the grow, station " << i;
        StationModel m = makeStation(format(), *c, 5000, models.at(at).samples + 30, true);
        m.accession = models.at(at).accession;
        int index = -1;
        ASSERT_EQ(storeStation(*c, m, at, true, &index), HUX::NoErr);
        ASSERT_GE(index, 0);
        models.removeAt(at);
        models.insert(qMin(index, models.size()), m);
        for (int i = at; i < models.size(); ++i)
            ASSERT_EQ(compareStation(format(), *c, reader, i, models.at(i)).toStdString(), "")
                << "after the grow, station " << i;
    }
}

// A deletion leaves the records behind the new count in the file, where the
// bytes read ahead for a run may hold them: a station appended there, read as
// the run goes on, reads as stored.
TEST_P(FormatConformance, AStationAppendedBehindADeletionReadsAsStoredAsTheRunGoesOn)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    QVector<StationModel> models = storeRun(*c, 30, 700, 13, 4, true);
    ASSERT_EQ(models.size(), 30);
    const int gone[] = {models.size() - 2, models.size() - 1};
    ASSERT_EQ(c->backEnd()->deleteStations(gone, 2), 2);
    models.resize(models.size() - 2);
    HUXStation reader(c.get(), 100);
    for (int i = 0; i < models.size(); ++i)
        ASSERT_EQ(compareStation(format(), *c, reader, i, models.at(i)).toStdString(), "")
            << "before the append, station " << i;
    for (int k = 0; k < 2; ++k) {
        StationModel m = makeStation(format(), *c, 9000 + k, 4 + k, k == 0);
        ASSERT_EQ(storeStation(*c, m, -1, true), HUX::NoErr);
        models << m;
        ASSERT_EQ(compareStation(format(), *c, reader, models.size() - 1, models.last()).toStdString(), "")
            << "appended station " << k;
    }
}

// Indices are meant to be ascending and unique; a repeated one must not
// remove a station that was not asked for, nor leave the count wrong.
TEST_P(FormatConformance, ARepeatedIndexInDeleteStations)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    QVector<StationModel> models = fill(*c, 12);
    ASSERT_EQ(models.size(), 12);
    const int indices[] = {2, 2, 5, 5, 5, 9};
    const int removed = c->backEnd()->deleteStations(indices, 6);
    QVector<StationModel> expected = models;
    if (removed != 0) {
        expected.removeAt(9);
        expected.removeAt(5);
        expected.removeAt(2);
        EXPECT_EQ(removed, 3) << "deleteStations with a repeated index reports a wrong number "
                                 "of removed stations";
    }
    EXPECT_EQ(compareAll(format(), *c, expected).toStdString(), "")
        << "deleteStations with a repeated index removed the wrong stations or left a wrong count";
    c.reset();
    auto again = openCollection(path(), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    EXPECT_EQ(compareAll(format(), *again, expected).toStdString(), "") << "after a reopen";
}

// Stations stored by anything but an import (which ends with
// logImportedFiles and so writes the count) must be there after a close.
TEST_P(FormatConformance, StationsStoredWithoutAnImportLogSurviveAReopen)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    QVector<StationModel> models = fill(*c, 5);
    ASSERT_EQ(models.size(), 5);
    models += fill(*c, 25, 100, false);
    ASSERT_EQ(c->stationCount(), 30);
    c->close();
    c.reset();
    auto again = openCollection(path(), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    EXPECT_EQ(compareAll(format(), *again, models).toStdString(), "")
        << "stations stored without logImportedFiles are lost when the collection closes "
           "(the station count is not written at close)";
}

// With write-through off (an import) blocks go to the data file behind the
// stores. Whatever reads the collection next, the writer itself, a store in
// a station's place or a second reader once the stations are counted, must
// see every block as stored, across the many pieces they went out in.
TEST_P(FormatConformance, StationsStoredWithoutWriteThroughReadBackAtOnce)
{
    auto c = createCollection(format(), path());
    ASSERT_TRUE(c);
    c->backEnd()->setWriteThrough(false);
    // Some hundred KiB of blocks in every format: several pieces on their
    // way to the file at once.
    QVector<StationModel> models = fill(*c, 700, 0, false);
    ASSERT_EQ(models.size(), 700);
    // Read through the writer before anything is counted.
    EXPECT_EQ(compareAll(format(), *c, models).toStdString(), "")
        << "the writer does not read back what it stored without write-through";

    // Appends, stations stored in their places and one moved to the end in
    // the middle of them, then more appends; each read right behind its
    // store.
    models += fill(*c, 40, 1000, false);
    for (int at : {3, 350, 720}) {
        // Fewer samples: it stays in its place.
        StationModel m = makeStation(format(), *c, models.at(at).seed, qMax(1, models.at(at).samples / 2), false);
        m.accession = models.at(at).accession;
        int index = -1;
        ASSERT_EQ(storeStation(*c, m, at, false, &index), HUX::NoErr) << "storing station " << at << " again";
        ASSERT_EQ(index, at);
        models[at] = m;
        EXPECT_EQ(compareStation(format(), *c, at, m).toStdString(), "") << "station " << at << " stored again";
    }
    StationModel grown = makeStation(format(), *c, models.at(100).seed, models.at(100).samples + 30, true);
    grown.accession = models.at(100).accession;
    int index = -1;
    ASSERT_EQ(storeStation(*c, grown, 100, false, &index), HUX::NoErr);
    models.removeAt(100);
    models.insert(qMin(index, models.size()), grown);
    models += fill(*c, 40, 2000, false);
    EXPECT_EQ(compareAll(format(), *c, models).toStdString(), "") << "after stores in place and appends";

    // Counted, then read by a second session while the writer stays open.
    ASSERT_EQ(c->backEnd()->writeStationCount(-1), HUX::NoErr);
    auto reader = openCollection(path(), PCollection::ReadOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(compareAll(format(), *reader, models).toStdString(), "")
        << "a second reader does not see every station once they are counted";
    reader.reset();
    // Write-through on again: the next stores go out as they return.
    c->backEnd()->setWriteThrough(true);
    models += fill(*c, 20, 3000, false);
    c.reset();
    auto again = openCollection(path(), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    EXPECT_EQ(compareAll(format(), *again, models).toStdString(), "") << "after a reopen";
}

struct FileState
{
    QByteArray bytes;
    qint64 mtimeNs = 0;
    bool operator==(const FileState &o) const { return bytes == o.bytes && mtimeNs == o.mtimeNs; }
};

QMap<QString, FileState> snapshot(const QStringList &files)
{
    QMap<QString, FileState> out;
    for (const QString &path : files) {
        // The access lock records every session, readers too; that is its job.
        if (QFileInfo(path).fileName() == QLatin1String(".access"))
            continue;
        FileState s;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            s.bytes = f.readAll();
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            s.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        out.insert(path, s);
    }
    return out;
}

TEST_P(FormatConformance, AReadOnlyOpenWritesNothing)
{
    QVector<StationModel> models;
    {
        auto c = createCollection(format(), path());
        ASSERT_TRUE(c);
        models = fill(*c, 20);
        if (format().histories)
            c->addHistoryEntry(models.first().accession, QStringLiteral("checked"));
        c->backEnd()->logImportedFiles({QStringLiteral("/data/source.txt")}, QString());
    }
    const QStringList before = collectionFiles(format(), path());
    const QMap<QString, FileState> state = snapshot(before);
    {
        auto reader = openCollection(path(), PCollection::ReadOnly);
        ASSERT_TRUE(reader);
        EXPECT_EQ(compareAll(format(), *reader, models).toStdString(), "");
        reader->lastModified();
        reader->dataFileSize();
        reader->isPasswordProtected();
        reader->accessLockState();
        reader->varsWithErrorValues(nullptr, 0);
        HUXStation s(reader.get(), 100);
        if (s.readHeader(0) == HUX::NoErr)
            s.history();
        reader->close();
    }
    const QStringList after = collectionFiles(format(), path());
    QStringList added;
    for (const QString &f : after)
        if (!before.contains(f) && QFileInfo(f).fileName() != QLatin1String(".access"))
            added << f;
    EXPECT_TRUE(added.isEmpty()) << "a read-only open made files: "
                                 << added.join(QStringLiteral(", ")).toStdString();
    const QMap<QString, FileState> now = snapshot(before);
    for (auto it = state.constBegin(); it != state.constEnd(); ++it) {
        EXPECT_TRUE(now.value(it.key()) == it.value())
            << "a read-only open changed " << it.key().toStdString()
            << (now.value(it.key()).bytes == it.value().bytes ? " (modification time)" : " (bytes)");
    }
}

std::vector<StoringFormat> formatsUnderTest()
{
    registerAllCollectionFormats();
    return storingFormats();
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatConformance, ::testing::ValuesIn(formatsUnderTest()),
                         [](const ::testing::TestParamInfo<StoringFormat> &info) {
                             return caseName(info.param);
                         });

// The suite runs over every storing format of the table; a format that
// drops out of it would silently lose its checks.
TEST(FormatConformanceTable, CoversTheThreeStoringFormats)
{
    QList<int> codes;
    for (const StoringFormat &f : storingFormats())
        codes << f.entry.format;
    EXPECT_TRUE(codes.contains(PCollection::GenericFormat));
    EXPECT_TRUE(codes.contains(PCollection::CF5Format));
    EXPECT_TRUE(codes.contains(PCollection::CF6Format));
}

} // namespace
