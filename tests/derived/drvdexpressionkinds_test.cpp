// The expression, macro, patch and reference-field kinds, computed on
// stations written to an in-memory collection and read back by a second
// station object.

#include "../collection/support/memorycollection.h"

#include "drvdexpressionkinds.h"
#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "huxqualityflagset.h"
#include "kindcomputation.h"
#include "metavartemplates.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "restimator.h"
#include "rmacro.h"
#include "rpatch.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <vector>

namespace drvdexpressionkinds_test {

namespace {

using namespace DRVDVART;

// Marks a missing value in the data written and in the expected results. It is compared with ==,
// so it has to be the exact number the kinds return.
constexpr double M = -1e10;

// Calendar parts of a station. writeStation takes a pointer, and null stands for a station without
// a date.
struct Date
{
    int year, month, day, hour;
};

// Columns of one station. An empty column is not written at all. Non-empty temperatureFlags must
// be as long as temperature, because setValues is given the sample count of the column and a bare
// pointer to the flags.
struct Samples
{
    std::vector<double> lon, lat, temperature, salinity;
    std::vector<quint8> temperatureFlags;
};

class ExpressionKinds : public ::testing::Test
{
protected:
    // Positions in data, used both as kind inputs and as indices into Samples columns in
    // writeStation. SetUp must append the variables in this order.
    enum { LonVar = 0, LatVar = 1, TemperatureVar = 2, SalinityVar = 3 };

    // Owned by the fixture. The collection is built from both lists, so they are freed after it.
    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    std::unique_ptr<MemoryCollection> memory;
    const HUXQualityFlagSet generic{HUXQualityFlagSet::HUX};

    void SetUp() override
    {
        registerExpressionKinds();
        meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
        auto dataVar = [](const char *label, const char *units) {
            return new HUXVariable(QString::fromLatin1(label), QString::fromLatin1(units), 4, 0,
                                   HUXVariable::BASIC, HUXVariable::DOUBLE, 8);
        };
        data << dataVar("Longitude", "degrees_east") << dataVar("Latitude", "degrees_north")
             << dataVar("Temperature", "degC") << dataVar("Salinity", "");
        memory.reset(new MemoryCollection(meta, data));
    }
    void TearDown() override
    {
        // Undoes registerExpressionKinds, so that each test registers the four kinds afresh.
        for (int kind : {MACRO, EXPRESSION, PATCHES, DIFFREF})
            unregisterDrvdKind(kind);
        // The collection goes first, while the variables it was built from still exist.
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }

    HUXCollection *c() const { return memory->collection.get(); }

    // Writes one station and returns the index that compute needs. The checks are EXPECTs, so a
    // failed write is reported but an index is still returned.
    int writeStation(const Date *date, double lon, double lat, const Samples &s)
    {
        HUXStation st(c(), 100);
        // Without a date the first four parts are missing, while minute and second are written as
        // 0 either way.
        const double parts[] = {date ? double(date->year) : M, date ? double(date->month) : M,
                                date ? double(date->day) : M, date ? double(date->hour) : M, 0, 0};
        const int types[] = {HUXVariable::METAYEAR, HUXVariable::METAMONTH, HUXVariable::METADAY,
                             HUXVariable::METAHOUR, HUXVariable::METAMINUTE, HUXVariable::METASECOND};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(st.setMetaValueByType(types[k], parts[k], '0'), HUX::NoErr);
        EXPECT_EQ(st.setMetaValueByType(HUXVariable::METALONGITUDE, lon, '0'), HUX::NoErr);
        EXPECT_EQ(st.setMetaValueByType(HUXVariable::METALATITUDE, lat, '0'), HUX::NoErr);
        const std::vector<double> *columns[] = {&s.lon, &s.lat, &s.temperature, &s.salinity};
        // Skipping an empty column leaves the station without values of that variable, which is
        // not the same as a column full of M. The macro case with salinity alone depends on this.
        for (int k = 0; k < 4; ++k) {
            if (columns[k]->empty())
                continue;
            std::vector<quint8> flags(columns[k]->size(), '0');
            if (k == TemperatureVar && !s.temperatureFlags.empty())
                flags = s.temperatureFlags;
            EXPECT_EQ(st.setValues(c()->variable(k), int(columns[k]->size()), columns[k]->data(),
                                   flags.data()),
                      HUX::NoErr);
        }
        EXPECT_EQ(st.write(-1, false, true), HUX::NoErr);
        return st.stationIndex();
    }

    // Builds a derived variable on the collection and checks the status its constructor reports.
    // The object is returned after an expected error too, and the tests of failures look just at
    // the message.
    std::unique_ptr<RDrvdVariable> make(int kind, const QVector<int> &inputs,
                                        const QVector<QString> &texts, quint64 extra = 0,
                                        int expectedStatus = HUX::NoErr, QString *message = nullptr)
    {
        // Neither success nor an expected error code here, so a constructor that leaves the status
        // alone fails the check.
        int status = -1;
        QString text;
        auto v = std::make_unique<RDrvdVariable>(&status, &text, c(), QStringLiteral("Result"),
                                                 QStringLiteral("u"), kind, 3, inputs,
                                                 QVector<int>(), QVector<double>(), texts, extra);
        EXPECT_EQ(status, expectedStatus) << qPrintable(text);
        if (message)
            *message = text;
        return v;
    }

    // The text parameters are positional: the first is left empty, the second is the postfix
    // expression, and grid files follow in the order they are to be tried. In the expression #1
    // and #2 are the inputs, counted from 1.
    std::unique_ptr<RDrvdVariable> expression(const QString &postfix,
                                              const QVector<int> &inputs = {TemperatureVar, SalinityVar},
                                              const QStringList &grids = {})
    {
        QVector<QString> texts = {QString(), postfix};
        for (const QString &g : grids)
            texts << g;
        return make(EXPRESSION, inputs, texts);
    }

    // As the frame does it: the latitude 0 when the station has none.
    KindResult compute(RDrvdVariable &var, int station)
    {
        // Longitude also becomes 0 in the frame when it is missing. StationRegisters nevertheless
        // expects M from "%x", so that register must not simply repeat the frame's longitude.
        return computeKind(var, c(), station, [](RDrvdComputeFrame &frame, const HUXStation &s) {
            const double lat = s.roleValue(4);
            frame.latitude = lat == M ? 0.0 : lat;
            frame.longitude = s.roleValue(3) == M ? 0.0 : s.roleValue(3);
        });
    }

    // Value at the first sample, for expressions that depend on the station alone. The station
    // still needs a sample in an input. The count check holds for a missing result too, since
    // expressions count samples, not usable values.
    double stationValue(RDrvdVariable &var, int station)
    {
        const KindResult r = compute(var, station);
        EXPECT_EQ(r.count, int(r.values.size()));
        return r.values.empty() ? 0.0 : r.values[0];
    }

    quint8 missingFlag() const { return quint8(generic.missingValueFlag()); }
};

QString regionGrid()
{
    return testsupport::dataPath(QStringLiteral("derived/depth_region.nc"));
}

QString worldGrid()
{
    return testsupport::dataPath(QStringLiteral("netcdf/grid.nc"));
}

} // namespace

// Sample by sample, 10 + 35 = 45 and 12 + 34.5 = 46.5; the other two lack one operand. The
// temperature flag '8' outweighs the salinity flag '0', while the '4' of the last sample gives way
// to the missing-value flag because its sum is missing.
TEST_F(ExpressionKinds, ExpressionsEvaluateEverySampleWithFlags)
{
    const int s = writeStation(nullptr, 10, 20,
                               {{}, {}, {10, M, 12, 3}, {35, 35, 34.5, M}, {'0', '4', '8', '4'}});
    auto sum = expression(QStringLiteral("#1 #2 +"));
    KindResult r = compute(*sum, s);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.values, (std::vector<double>{45, M, 46.5, M}));
    EXPECT_EQ(r.flags, (std::vector<quint8>{'0', missingFlag(), '8', missingFlag()}));

    // A missing input may still give a value.
    auto present = expression(QStringLiteral("#1 ? 5 -99 IFTE"));
    // "?" turns a missing operand into a plain false, so the second sample takes the -99 branch.
    // The last sample gives 5 although its salinity is missing, because the expression does not
    // use #2.
    r = compute(*present, s);
    EXPECT_EQ(r.values, (std::vector<double>{5, -99, 5, 5}));

    // A macro file variable computes alike, also when one of its inputs has
    // no values in the station.
    const int onlySalinity = writeStation(nullptr, 10, 20, {{}, {}, {}, {35, 36}, {}});
    // With no temperature in the station, "#1 ?" adds 0 and the salinities come through unchanged.
    // The two samples are counted from the salinity column.
    auto macro = make(MACRO, {TemperatureVar, SalinityVar}, {QString(), QStringLiteral("#2 #1 ? +")});
    r = compute(*macro, onlySalinity);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.values, (std::vector<double>{35, 36}));
}

TEST_F(ExpressionKinds, StationRegisters)
{
    // "%t" counts years from 1900, so the whole years give 100. "%d" is the day of the year
    // counted from 1, hence 183 after 182 full days.
    const Date july{2000, 7, 1, 0};
    const int s = writeStation(&july, 330, -20, {{}, {}, {1}, {}, {}});
    // 1 July of the leap year 2000 begins 182 of its 366 days into the year.
    EXPECT_NEAR(stationValue(*expression(QStringLiteral("%t")), s), 100 + 182.0 / 366, 1e-9);
    EXPECT_EQ(stationValue(*expression(QStringLiteral("%d")), s), 183);
    EXPECT_EQ(stationValue(*expression(QStringLiteral("%x")), s), 330);
    EXPECT_EQ(stationValue(*expression(QStringLiteral("%y")), s), -20);

    // Without a date "%t" is missing, not -1e10 - 1900; without a position
    // the longitude is missing and the latitude 0.
    const int undated = writeStation(nullptr, M, M, {{}, {}, {1}, {}, {}});
    EXPECT_EQ(stationValue(*expression(QStringLiteral("%t")), undated), M);
    // The missing date tests as false, which selects the second branch, 2.
    EXPECT_EQ(stationValue(*expression(QStringLiteral("%t ? 1 2 IFTE")), undated), 2);
    EXPECT_EQ(stationValue(*expression(QStringLiteral("%x")), undated), M);
    EXPECT_EQ(stationValue(*expression(QStringLiteral("%y")), undated), 0);
}

TEST_F(ExpressionKinds, GridHeightFromTheFirstGridThatHoldsTheStation)
{
    struct Case
    {
        const char *what;
        double lon, lat;
        // Tried in order. At 330, 20 the regional grid has a node without data, and the search
        // must go on to the world grid rather than stop with a missing height.
        QStringList grids;
        double expected;
    } cases[] = {
        {"regional grid", 315, 5, {regionGrid(), worldGrid()}, -2002},
        // 1000 x 2 + 33 packed with scale 0.5 and offset -100.
        {"unwritten regional node", 330, 20, {regionGrid(), worldGrid()}, 916.5},
        {"outside every grid", 10, 0, {regionGrid()}, M},
        {"no grid", 315, 5, {}, M},
        {"URL", 315, 5, {QStringLiteral("http://127.0.0.1:9/depth.nc")}, M},
        {"missing file", 315, 5, {QStringLiteral("/nonexistent/depth.nc")}, M},
    };
    // Inside the loop c is the case and hides the fixture's c(). The helpers are members and still
    // reach the collection.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // "%H" does not read the temperature, but its single sample gives the expression something
        // to be evaluated at.
        const int s = writeStation(nullptr, c.lon, c.lat, {{}, {}, {1}, {}, {}});
        auto height = expression(QStringLiteral("%H"), {TemperatureVar}, c.grids);
        EXPECT_EQ(stationValue(*height, s), c.expected);
    }
}

// Watches the grid file for opens through inotify.
TEST_F(ExpressionKinds, OnlyExpressionsWithHeightOpenTheGrids)
{
    const int s = writeStation(nullptr, 315, 5, {{}, {}, {1}, {}, {}});
    // Non-blocking, so that read fails once the queue is empty and the loop in opens() ends
    // instead of waiting for another event.
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The watch must exist before either variable is made, so that opens during construction count
    // as well as those during computation.
    ASSERT_GE(inotify_add_watch(fd, QFile::encodeName(regionGrid()).constData(), IN_OPEN), 0);
    // Drains the queue, so each call returns the opens since the previous call.
    auto opens = [fd]() {
        char buffer[4096];
        int events = 0;
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
            for (char *p = buffer; p < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                ++events;
                // Records vary in length: a fixed header followed by len bytes of name.
                p += sizeof(inotify_event) + event->len;
            }
        }
        return events;
    };
    // The grid is passed here too, so the missing "%H" is what keeps the file closed. The sum is 1
    // + 315 = 316; with the height below it is 1 - 2002 = -2001.
    auto without = expression(QStringLiteral("#1 %x +"), {TemperatureVar}, {regionGrid()});
    EXPECT_EQ(stationValue(*without, s), 316);
    EXPECT_EQ(opens(), 0);
    auto with = expression(QStringLiteral("#1 %H +"), {TemperatureVar}, {regionGrid()});
    EXPECT_EQ(stationValue(*with, s), -2001);
    EXPECT_GT(opens(), 0);
    ::close(fd);
}

TEST_F(ExpressionKinds, MacroOfTheVariableAndItsCopies)
{
    QString message;
    make(EXPRESSION, {TemperatureVar}, {QString(), QStringLiteral("1 2")}, 0, HUX::MacroErr,
         &message);
    EXPECT_EQ(message, QStringLiteral("The expression leaves more than one value remaining on the stack."));
    make(MACRO, {TemperatureVar}, {QString(), QStringLiteral("#1 foo")}, 0, HUX::MacroErr, &message);
    EXPECT_EQ(message, QStringLiteral("Unrecognized pattern: foo"));

    auto var = make(MACRO, {TemperatureVar, SalinityVar},
                    {QString(), QStringLiteral("%n 1 + =%n %n #1 *\r\n")});
    const RMacro *macro = var->macro();
    ASSERT_TRUE(macro);
    EXPECT_EQ(macro->label(), QStringLiteral("Result"));
    EXPECT_EQ(macro->units(), QStringLiteral("u"));
    EXPECT_EQ(macro->digits(), 3);
    // The line end "\r\n" of the input is stored as "\n".
    EXPECT_EQ(macro->expression(), QStringLiteral("%n 1 + =%n %n #1 *\n"));
    // Units appear in brackets after the name, and no brackets appear when the units are empty, as
    // for salinity.
    EXPECT_EQ(macro->inputNames(),
              QStringList({QStringLiteral("Temperature [degC]"), QStringLiteral("Salinity")}));

    // The register counts the samples; a copy counts on its own.
    const int s = writeStation(nullptr, 10, 20, {{}, {}, {2, 2}, {}, {}});
    // Each sample adds 1 to register n and multiplies the temperature by it: 1 x 2, then 2 x 2.
    // The register is kept between computations, so this run must come before clone().
    EXPECT_EQ(compute(*var, s).values, (std::vector<double>{2, 4}));
    std::unique_ptr<RDrvdVariable> copy(static_cast<RDrvdVariable *>(var->clone()));
    ASSERT_TRUE(copy->macro());
    EXPECT_NE(copy->macro(), var->macro());
    // The copy starts from the register value 2 it was cloned with, giving 3 x 2 and 4 x 2. The
    // original then gives the same numbers, which it could not if the copy had advanced a shared
    // register.
    EXPECT_EQ(compute(*copy, s).values, (std::vector<double>{6, 8}));
    EXPECT_EQ(compute(*var, s).values, (std::vector<double>{6, 8}));

    // Without any text the expression defaults to the constant 1.
    auto plain = make(EXPRESSION, {}, {});
    ASSERT_TRUE(plain->macro());
    EXPECT_EQ(plain->macro()->expression(), QStringLiteral("1\n"));
}

TEST_F(ExpressionKinds, PatchesNumberTheSamplesInside)
{
    // Closed polygon of five points, the last repeating the first. xInput and yInput are positions
    // among the kind's inputs, here temperature and salinity, not variable indices of the
    // collection.
    auto square = [](double x0, double x1, double y0, double y1) {
        auto p = new RPatch;
        p->x = {x0, x1, x1, x0, x0};
        p->y = {y0, y0, y1, y1, y0};
        p->xInput = 0;
        p->yInput = 1;
        return p;
    };
    // The list travels as an integer in the extra parameter. The variable holds this very list,
    // not a copy, so the test neither deletes it nor uses it after var.reset().
    auto *patches = new QList<RPatch *>{square(0, 10, 30, 40), square(5, 15, 30, 40)};
    auto var = make(PATCHES, {TemperatureVar, SalinityVar}, {},
                    static_cast<quint64>(reinterpret_cast<quintptr>(patches)));
    ASSERT_EQ(var->patches(), patches);
    // As points: (2, 35) lies in the first square, (7, 35) in both, (12, 35) in the second, (20,
    // 35) right of both and (2, 45) above both. The fifth has no x.
    const int s = writeStation(nullptr, 10, 20,
                               {{}, {}, {2, 7, 12, 20, M, 2}, {35, 35, 35, 35, 35, 45},
                                {'4', '0', '0', '0', '0', '0'}});
    const KindResult r = compute(*var, s);
    EXPECT_EQ(r.count, 6);
    // The sample in both patches gets the later one's number.
    EXPECT_EQ(r.values, (std::vector<double>{1, 2, 2, M, M, M}));
    EXPECT_EQ(r.flags, (std::vector<quint8>{'4', '0', '0', '1', '1', '1'}));

    std::unique_ptr<RDrvdVariable> copy(static_cast<RDrvdVariable *>(var->clone()));
    ASSERT_TRUE(copy->patches());
    EXPECT_NE(copy->patches(), patches);
    EXPECT_NE(copy->patches()->at(0), patches->at(0));
    // With the original and its patches gone, the copy has to work from its own.
    var.reset();
    EXPECT_EQ(compute(*copy, s).values, r.values);

    auto none = make(PATCHES, {TemperatureVar, SalinityVar}, {});
    EXPECT_EQ(compute(*none, s).count, 0);
    // An empty list is a different input from no list at all, but both give no values.
    auto empty = make(PATCHES, {TemperatureVar, SalinityVar}, {},
                      static_cast<quint64>(reinterpret_cast<quintptr>(new QList<RPatch *>)));
    EXPECT_EQ(compute(*empty, s).count, 0);
}

class ReferenceKind : public ExpressionKinds
{
protected:
    QTemporaryDir dir;
    // The last path component becomes the reference name in the variable's label.
    QString folder;

    // A field of value lat + lon / 4 at every 10 degrees from -180 to 180
    // and -60 to 60, with no data south of the equator between 0 and 170 E.
    void SetUp() override
    {
        ExpressionKinds::SetUp();
        folder = dir.filePath(QStringLiteral("Atlantic"));
        ASSERT_TRUE(QDir().mkpath(folder));
        REstimator field;
        ASSERT_TRUE(field.allocateData(37 * 13, "lon", "lat", "ref", false, false, false, false));
        int n = 0;
        for (int i = 0; i < 37; ++i) {
            for (int j = 0; j < 13; ++j) {
                const double lon = -180 + 10 * i, lat = -60 + 10 * j;
                // Leaves out 18 longitudes by 6 latitudes, 108 of the 481 nodes, so n ends at 373.
                // The gap gives DifferenceFromTheField a place on the grid but far from data.
                if (lat < 0 && lon >= 0 && lon <= 170)
                    continue;
                field.x[n] = lon;
                field.y[n] = lat;
                field.value[n] = lat + lon / 4;
                field.use[n] = 1;
                ++n;
            }
        }
        // The arrays were allocated for the full 481 points; the count must drop to those filled
        // before the grid is set up and the files are written.
        field.count = n;
        ASSERT_GT(field.setupGrid(-180, 180, 7.5, -60, 60, 7.5, 37, 13, false), 0);
        const QString base = QDir(folder).filePath(QStringLiteral("field"));
        ASSERT_EQ(field.writeOaiFile(base, nullptr, true), 0);
        ASSERT_EQ(field.writeOalFile(base, -180, 180, 10, 0, -60, 60, 10, 0), 0);
        ASSERT_EQ(field.writeOagFile(base, nullptr), 0);
        // Read back by DifferenceFromTheField as the integer parameter 3 and the floating-point
        // parameter 45.5.
        ASSERT_TRUE(testsupport::writeBytes(QDir(folder).filePath(QStringLiteral("map.prj")),
                                            "3 45.5\n"));
    }

    // Inputs are longitude, latitude and the compared variable, in that order. The texts are the
    // folder with a trailing slash and the base name shared by the field's files.
    std::unique_ptr<RDrvdVariable> reference(const QVector<int> &inputs, int status = HUX::NoErr,
                                             QString *message = nullptr)
    {
        return make(DIFFREF, inputs, {folder + QLatin1Char('/'), QStringLiteral("field")}, 0,
                    status, message);
    }
};

TEST_F(ReferenceKind, DifferenceFromTheField)
{
    auto var = reference({LonVar, LatVar, TemperatureVar});
    // The kind replaces the "Result" and "u" that make passes with a label and units taken from
    // the compared variable.
    EXPECT_EQ(var->label(), QStringLiteral("Temperature - (Ref=Atlantic)"));
    EXPECT_EQ(var->units(), QStringLiteral("degC"));
    EXPECT_EQ(var->intParam(0), 3);
    EXPECT_EQ(var->doubleParam(0), 45.5);

    const int s = writeStation(nullptr, 10, 20,
                               {{-20, 350, 5, 0, 90, -20, -20},
                                {20, 20, 25, 70, -30, 20, M},
                                {30, 30, 30, 30, 30, M, 30},
                                {}, {}});
    const KindResult r = compute(*var, s);
    // Unlike the expression kinds, this one counts just the samples that got a value: three of
    // seven.
    EXPECT_EQ(r.count, 3);
    ASSERT_EQ(r.values.size(), 7u);
    // On a datum: its value exactly; 350 is read as -10 on a field of -180
    // to 180.
    EXPECT_EQ(r.values[0], 30 - (20 - 5.0));
    // The field at -10, 20 is 20 - 10 / 4 = 17.5, so the difference is 12.5.
    EXPECT_EQ(r.values[1], 30 - (20 - 2.5));
    // Between data: the weighted average of a plane near the plane.
    EXPECT_NEAR(r.values[2], 30 - (25 + 1.25), 0.3);
    // Beyond the grid, far from every datum, or without a compared value.
    EXPECT_EQ(r.values[3], M);
    EXPECT_EQ(r.values[4], M);
    EXPECT_EQ(r.values[5], M);
    EXPECT_EQ(r.values[6], M);
    // A poor estimate is flagged all the same; a sample off the grid is not.
    EXPECT_EQ(r.flags, (std::vector<quint8>{'0', '0', '0', '1', '0', '1', '1'}));

    std::unique_ptr<RDrvdVariable> copy(static_cast<RDrvdVariable *>(var->clone()));
    var.reset();
    EXPECT_EQ(compute(*copy, s).values, r.values);
}

TEST_F(ReferenceKind, FieldsThatCannotBeLoaded)
{
    QString message;
    // Without a third input there is nothing to compare, and the error carries the same opening
    // words as an unreadable file.
    reference({LonVar, LatVar}, HUX::VarNotFound, &message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Could not load reference data:\n\n")));

    // The files go one after the other, so the first failure is due to the .oag file alone. SetUp
    // writes a new folder for each test, which keeps the removals from reaching other tests.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("field.oag"))));
    auto var = reference({LonVar, LatVar, TemperatureVar}, HUX::FileReadErr, &message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Could not load reference data:\n\n"))) << qPrintable(message);
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("field.oai"))));
    reference({LonVar, LatVar, TemperatureVar}, HUX::FileReadErr, &message);
    EXPECT_TRUE(message.contains(QStringLiteral("field")));
}

} // namespace drvdexpressionkinds_test
