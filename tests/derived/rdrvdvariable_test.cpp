// The derived variable as an object: construction per kind, labels and
// units that follow kind and parameters, copies with their auxiliary
// objects, moving inputs to another collection by label, the kind table and
// the frame's small conventions. Inputs come from real CF6 collections.

#include "../collection/support/binarycollections.h"

#include "drvdcatalogue.h"
#include "drvdkinds.h"
#include "huxqualityflagset.h"
#include "missingvalues.h"
#include "rdatetime.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace rdrvdvariable_test {

namespace {

using namespace DRVDVART;
using binarytest::V;

// Depth, Temperature, Salinity, Time and Ratio input of a CF6 collection;
// with shuffled, the same variables in another order and without Time.
std::unique_ptr<HUXCollection> makeCollection(const QString &path, bool shuffled = false)
{
    QList<HUXVariable *> data;
    if (!shuffled) {
        // The position in this list is the id the tests pass as an input: 0 Depth, 1 Temperature,
        // 2 Salinity, 3 Time. Reordering it breaks the expected labels and ids. Salinity has no
        // units on purpose, which is why its integral over depth expects " * m".
        data = {binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
                binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
                binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8),
                binarytest::dataVariable(QStringLiteral("Time"), V::DOUBLE, 8,
                                         QStringLiteral("days since 1950-01-01"))};
    } else {
        // Here Salinity is 0, Oxygen 1, Temperature 2 and Depth 3, so the inputs {1, 0} of the
        // unshuffled collection must become {2, 3}. Oxygen takes the old position of Temperature,
        // so an id carried over unchanged would name the wrong variable.
        data = {binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8),
                binarytest::dataVariable(QStringLiteral("Oxygen"), V::FLOAT, 4, QStringLiteral("umol/kg")),
                binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
                binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m"))};
    }
    return binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102), data, 0);
}

// Gives each test a fresh four-variable collection and a way to build derived variables on it. A
// failed assertion in SetUp keeps the test body from running, so the tests use the collection
// without checking it.
class RDrvdVariableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        c = makeCollection(dir.path() + QStringLiteral("/A.hux"));
        ASSERT_TRUE(c);
    }

    // Builds a variable through the constructor that reports a status. Name, units and digits come
    // from the catalogue entry of the kind unless the test gives a label. The outcome stays in
    // status and message until the next call, so a test has to read them before it makes another
    // variable.
    std::unique_ptr<RDrvdVariable> make(int kind, const QVector<int> &inputs = {},
                                        const QVector<int> &ints = {},
                                        const QVector<double> &doubles = {}, quint64 extra = 0,
                                        const QString &label = QString())
    {
        const DrvdVarInfo info = RDrvdVariable::catalogueEntry(kind);
        status = -1;
        message.clear();
        auto v = std::make_unique<RDrvdVariable>(&status, &message, c.get(),
                                                 label.isEmpty() ? info.label : label, info.units,
                                                 kind, info.significantDigits, inputs, ints,
                                                 doubles, QVector<QString>(), extra);
        // A label handed to the constructor can be replaced here by the one the kind derives from
        // its inputs and parameters: "pCO~_2 (stored)" becomes "pCO~_2(P,T,ALK,DIC)".
        v->updateLabelAndUnits();
        return v;
    }

    // Declared before the collection, so it is destroyed after it: the collection is gone before
    // the directory with its file is removed.
    QTemporaryDir dir;
    std::unique_ptr<HUXCollection> c;
    int status = -1;
    QString message;
};

TEST_F(RDrvdVariableTest, LabelsAndUnitsFollowKindInputsAndParameters)
{
    const double M = HUX::MissingValue;
    // One row gives the arguments of make and the texts expected from them. For the time kinds the
    // second integer is the unit (0 years, 1 days, 2 hours) and the next three are year, month and
    // day, so {0, 2, 2001, 12, 31} reads "hours since 2001-12-31".
    struct Case {
        int kind;
        QVector<int> inputs;
        QVector<int> ints;
        QVector<double> doubles;
        const char *label;
        const char *units; // null: the catalogue's units stay
    };
    // Reference pressures lose their fraction without rounding: 2000.7 is written as 2000, and 0.9
    // counts as 0. Potential temperature shows no suffix for 0, while potential density does. In
    // the any-pair kinds the second integer selects the pair, and the third and fourth doubles set
    // pressure and temperature: missing leaves a plain P or T, 1e10 as temperature gives the theta
    // sign, 2e10 takes an input variable, and an ordinary number is printed. Inputs 4 and 5 are
    // beyond the four variables, so they appear counted from one, as var5 and var6.
    const Case cases[] = {
        {POTTEMP, {0, 1, 2}, {1}, {0}, "Potential Temperature (EOS80) ~$q~#", nullptr},
        {POTTEMP, {0, 1, 2}, {1}, {0.9}, "Potential Temperature (EOS80) ~$q~#", nullptr},
        {POTTEMP, {0, 1, 2}, {1}, {1000}, "Potential Temperature (EOS80) ~$q~#~_1~_0~_0~_0", nullptr},
        {TEOS_POTTEMP, {0, 1, 2}, {1}, {2000.7}, "Potential Temperature ~$q~#~_2~_0~_0~_0", nullptr},
        {POTDENSITY, {0, 1, 2}, {1}, {0}, "Potential Density Anomaly (EOS80) ~$s~#~_0", nullptr},
        {TEOS_POTDENSITY, {0, 1, 2}, {1}, {4000}, "Potential Density Anomaly ~$s~#~_4~_0~_0~_0", nullptr},
        {DYNHEIGHT, {0, 1, 2}, {1}, {1500.7}, "Dynamic Height-1500", "dyn m"},
        {RATIO, {1, 0}, {}, {}, "Ratio (Temperature [degC] / Depth [m])", ""},
        {DERIVATIVE, {0, 1}, {}, {}, "d/d_Depth { Temperature }", "degC (m)~^-~^1"},
        {DERIVATIVE, {2, 1}, {}, {}, "d/d_Salinity { Temperature }", "degC"},
        {DERIVATIVE2, {0, 1}, {}, {}, "d/d_Depth~^2 { Temperature }", "degC (m)~^-~^2"},
        {INTEGRAL, {0, 1}, {}, {10}, "Integral_10 { Temperature } * d_Depth", "degC * m"},
        {INTEGRAL, {0, 2}, {}, {2.5}, "Integral_2.5 { Salinity } * d_Depth", " * m"},
        {TIMEVAR, {3}, {4, 1, 1950, 1, 1}, {}, "Time (time variable)", "days since 1950-01-01"},
        {TIME, {}, {0, 2, 2001, 12, 31}, {}, "Time (station date/time)", "hours since 2001-12-31"},
        {TIME, {}, {0, 0, 7, 3, 4}, {}, "Time (station date/time)", "years since 0007-03-04"},
        {QUALITYFLAG, {1}, {}, {}, "QF_Temperature", ""},
        {SPECIFICVOLANOM, {0, 1, 2}, {1}, {34.5, 0}, "Specific Volume Anomaly (EOS80) ~$d~#(34.5,0)", nullptr},
        {INTERPOLATEDVAR, {0, 1}, {}, {}, "Interpolated Temperature", "degC"},
        {DATAERRORVAR, {2}, {}, {}, "StandardDeviation Salinity", ""},
        // The any-pair carbonate kinds name the per-sample inputs and the pair.
        {PH_ANYP, {0, 1, 2, 0, 0}, {1, 0, 3, 0, 0}, {M, M, M, M}, "pH~_T~_O~_T (P,T,ALK,DIC)", ""},
        {CO2_ANYP, {0, 1, 2, 0, 0, HUX::MissingInt, HUX::MissingInt, HUX::MissingInt, HUX::MissingInt, 4, 5}, {1, 9, 3, 0, 1}, {M, M, 1e10, 2e10},
         "CO~_2~^*(P=var5,T=var6,fCO2)", nullptr},
        {TALK_ANYP, {0, 1, 2, 0, 0}, {1, 3}, {M, M, 100, 1e10}, "Alkalinity(P=100,T~$Q~#,DIC,pH)", nullptr},
        {PH_ANYP, {0, 1, 2, 0, 0}, {1, 99, 3, 0, 2}, {M, M, M, 12.5}, "pH~_F~_R~_E~_E (P,T=12.5", ""},
    };
    for (const Case &k : cases) {
        std::unique_ptr<RDrvdVariable> v = make(k.kind, k.inputs, k.ints, k.doubles);
        SCOPED_TRACE(k.label);
        EXPECT_EQ(status, HUX::NoErr);
        EXPECT_EQ(v->label(), QString::fromUtf8(k.label));
        // Rows without units compare with the catalogue itself, so a changed catalogue text does
        // not need a change here.
        EXPECT_EQ(v->units(), k.units ? QString::fromUtf8(k.units)
                                      : RDrvdVariable::catalogueEntry(k.kind).units);
    }
}

TEST_F(RDrvdVariableTest, OlderCarbonateKindsGetDefaultParametersAndTheirSuffix)
{
    std::unique_ptr<RDrvdVariable> v = make(PCO2_TCO2TALK, {0, 1, 2, 3, 3}, {}, {}, 0,
                                            QStringLiteral("pCO~_2 (stored)"));
    EXPECT_EQ(status, HUX::NoErr);
    // Empty parameter lists are filled up when the variable is constructed, so the label rule and
    // later setters find both integers and both doubles in place.
    EXPECT_EQ(v->intParams(), QVector<int>({3, 0}));
    EXPECT_EQ(v->doubleParams(), QVector<double>({HUX::MissingValue, HUX::MissingValue}));
    EXPECT_EQ(v->label(), QStringLiteral("pCO~_2(P,T,ALK,DIC)"));
    // The setters rebuild the label themselves, with no call of updateLabelAndUnits. Double 0 is
    // the pressure and double 1 the temperature, where 1e10 stands for potential temperature and
    // so shows as the theta sign.
    v->setDoubleParam(1, 1e10);
    v->setDoubleParam(0, 250);
    EXPECT_EQ(v->label(), QStringLiteral("pCO~_2(P=250,~$Q~#,ALK,DIC)"));

    // With parameters given, nothing is defaulted: the second integer, 1, selects the scale
    // written as SWS, and 4.5 becomes the fixed temperature in the label.
    std::unique_ptr<RDrvdVariable> ph = make(PH_TCO2TALK, {0, 1, 2, 3, 3}, {3, 1}, {HUX::MissingValue, 4.5},
                                             0, QStringLiteral("pH"));
    EXPECT_EQ(ph->label(), QStringLiteral("pH~_S~_W~_S (P,T=4.5,ALK,DIC)"));
    EXPECT_TRUE(ph->units().isEmpty());
}

TEST_F(RDrvdVariableTest, StoredIndicesOutsideTheirRangeChangeNothing)
{
    // A string-id variable whose stored index names no variable keeps its
    // label, whatever the number.
    for (int index : {-1, 4, 400, 1 << 30, HUX::MissingInt}) {
        // The first integer is the variable's index, the second tells data variables (1) from
        // metadata variables (0). Index 4 is the first one past the four data variables, and the
        // huge values would show up an index used before it is checked.
        std::unique_ptr<RDrvdVariable> v = make(STRINGID, {}, {index, 1}, {}, 0, QStringLiteral("kept"));
        EXPECT_EQ(v->label(), QStringLiteral("kept")) << index;
    }
    EXPECT_EQ(make(STRINGID, {}, {1, 1})->label(), QStringLiteral("Temperature String ID"));
    EXPECT_EQ(make(STRINGID, {}, {1, 0})->label(),
              QStringLiteral("%1 String ID").arg(c->metaVariable(1)->label()));

    // A time unit the program does not know leaves the unit name empty.
    RDrvdVariable t(QStringLiteral("t"), QString(), 0, TIME);
    // Only the unit is set, so year, month and day print as zeros, and the text starts with the
    // blank that follows the empty unit name.
    t.setIntParam(1, 9);
    EXPECT_EQ(t.units(), QStringLiteral(" since 0000-00-00"));
    // Accessors of positions no record holds give their defaults.
    EXPECT_EQ(t.intParam(-3, 5), 5);
    EXPECT_EQ(t.intParam(40), HUX::MissingInt);
    EXPECT_EQ(t.doubleParam(1 << 30), HUX::MissingValue);
    // The fallback differs between accessors: a position without an input gives -1, while an
    // optional input that is present but unset holds HUX::MissingInt.
    EXPECT_EQ(t.inputId(3), -1);
    EXPECT_EQ(t.inputVariable(0), nullptr);
    EXPECT_EQ(t.auxObject(-1), 0u);
}

TEST_F(RDrvdVariableTest, ConstructionStatusPerKind)
{
    make(NONE);
    EXPECT_EQ(status, HUX::VarNotFound);
    make(RATIO, {1, 0});
    EXPECT_EQ(status, HUX::NoErr);

    // Latitude works without input variables, so the two ids passed here are dropped, not stored.
    std::unique_ptr<RDrvdVariable> lat = make(LATITUDE, {1, 2});
    EXPECT_EQ(status, HUX::NoErr);
    EXPECT_TRUE(lat->inputIds().isEmpty());
    EXPECT_TRUE(lat->isLatitude());
    EXPECT_FALSE(lat->isLongitude());

    int section = 0;
    // The extra argument carries the address of an outside object as an integer, and auxPointer
    // gives the same address back. The variable does not copy the object, so it has to outlive
    // every use through the variable.
    std::unique_ptr<RDrvdVariable> lon = make(LONGITUDE, {}, {}, {}, quintptr(&section));
    EXPECT_EQ(lon->auxPointer(), &section);
    EXPECT_TRUE(lon->isLongitude());

    // The collection holds no text variable, so there are no strings.
    make(STRINGID, {}, {1, 1});
    EXPECT_EQ(status, HUX::VarNotFound);
    EXPECT_EQ(message, QStringLiteral("No string values found."));

    // Kinds whose family loads or compiles something fail without it.
    for (int kind : {int(MACRO), int(EXPRESSION), int(CFC11SATUR), int(GAMMA_N), int(DIFFREF)}) {
        // Once a family has registered a createAux, construction is up to that function, so the
        // expected failure holds only for kinds without one.
        if (drvdKindEntry(kind).createAux)
            continue;
        make(kind);
        EXPECT_EQ(status, HUX::VarNotFound) << kind;
        EXPECT_FALSE(message.isEmpty()) << kind;
    }

    // Time-variable kinds take the reference date from the time variable.
    std::unique_ptr<RDrvdVariable> doy = make(DAYOFYEARVAR, {3});
    ASSERT_TRUE(doy->referenceDate());
    EXPECT_EQ(doy->referenceDate()->year(), 1950);
    std::unique_ptr<RDrvdVariable> unresolved = make(YEARVAR, {77});
    ASSERT_TRUE(unresolved->referenceDate());
    EXPECT_EQ(unresolved->referenceDate()->year(), 0);
    EXPECT_EQ(unresolved->referenceDate()->month(), 1);
}

TEST_F(RDrvdVariableTest, CopiesOwnTheirAuxiliaryObjects)
{
    std::unique_ptr<RDrvdVariable> source = make(TIMEVAR, {3}, {4, 1, 1950, 1, 1});
    source->setId(32005);
    // clone returns an object the caller owns, through a base class pointer, hence the cast and
    // the unique_ptr. The id is copied too, so a copy put beside its source would share its
    // number.
    std::unique_ptr<RDrvdVariable> copy(static_cast<RDrvdVariable *>(source->clone()));
    ASSERT_TRUE(copy->referenceDate());
    EXPECT_NE(copy->referenceDate(), source->referenceDate());
    EXPECT_EQ(copy->collection(), c.get());
    EXPECT_EQ(copy->inputIds(), source->inputIds());
    EXPECT_EQ(copy->intParams(), source->intParams());
    EXPECT_EQ(copy->label(), source->label());
    EXPECT_EQ(copy->id(), 32005);
    source.reset(); // the copy's date must outlive it (the sanitizer checks)
    EXPECT_EQ(copy->referenceDate()->year(), 1950);

    // Outside objects are shared, never deleted by either.
    int section = 0;
    std::unique_ptr<RDrvdVariable> sc = make(SECTION_COORDINATE, {}, {}, {}, quintptr(&section));
    std::unique_ptr<RDrvdVariable> sc2(static_cast<RDrvdVariable *>(sc->clone()));
    EXPECT_EQ(sc2->auxPointer(), &section);
    // The orientation comes from the section, through its kind entry.
    EXPECT_FALSE(sc2->isLatitude());
    DrvdKindEntry e;
    e.kind = SECTION_COORDINATE;
    // The mode is read through the pointer at each question: 2 means latitude, 1 longitude.
    // Changing section therefore changes the answer of the existing copy at once, with nothing
    // rebuilt.
    e.sectionMode = [](const RDrvdVariable &v) { return *static_cast<int *>(v.auxPointer()); };
    registerDrvdKind(e);
    section = 2;
    EXPECT_TRUE(sc2->isLatitude());
    EXPECT_FALSE(sc2->isLongitude());
    section = 1;
    EXPECT_TRUE(sc2->isLongitude());
    // The kind table is shared by the whole process, so an entry left behind would reach later
    // tests, and its function would read a section that no longer exists.
    unregisterDrvdKind(SECTION_COORDINATE);
    sc.reset();
    EXPECT_EQ(sc2->auxPointer(), &section);

    // assign from a stored variable makes an empty NONE variable.
    RDrvdVariable plain(QStringLiteral("x"), QString(), 2, RATIO);
    // Inputs are set first so that the assignment has something to clear. The stored variable
    // contributes its label, but no kind, inputs or collection.
    plain.setInputIds({1, 0});
    plain.assign(*c->variable(1));
    EXPECT_EQ(plain.kind(), NONE);
    EXPECT_EQ(plain.collection(), nullptr);
    EXPECT_TRUE(plain.inputIds().isEmpty());
    EXPECT_TRUE(plain.isSampleWise());
    EXPECT_EQ(plain.label(), QStringLiteral("Temperature"));
}

TEST_F(RDrvdVariableTest, InputsMoveToAnotherCollectionByLabelAndUnits)
{
    std::unique_ptr<HUXCollection> other = makeCollection(dir.path() + QStringLiteral("/B.hux"), true);
    ASSERT_TRUE(other);
    // Full match: every input is found in the other order.
    std::unique_ptr<RDrvdVariable> ratio = make(RATIO, {1, 0});
    // Temperature moves from 1 to 2 and Depth from 0 to 3. The order of the inputs is kept, since
    // for a ratio it decides numerator and denominator.
    RDrvdVariable moved(*ratio, other.get());
    EXPECT_EQ(moved.kind(), RATIO);
    EXPECT_EQ(moved.collection(), other.get());
    EXPECT_EQ(moved.inputIds(), QVector<int>({2, 3}));
    EXPECT_EQ(moved.inputVariable(0)->label(), QStringLiteral("Temperature"));

    // The check alone says no, since the ids differ, and leaves them.
    QVector<int> ids = ratio->inputIds();
    // With false as the fifth argument remapInputs only tests whether the ids already fit the
    // target, and the last argument is the collection they refer to now. {1, 0} would have to
    // become {2, 3}, so the answer is false; {2, 3} taken from the target itself needs no change.
    EXPECT_FALSE(RDrvdVariable::remapInputs(other.get(), RATIO, {}, &ids, false, c.get()));
    EXPECT_EQ(ids, QVector<int>({1, 0}));
    ids = {2, 3};
    EXPECT_TRUE(RDrvdVariable::remapInputs(other.get(), RATIO, {}, &ids, false, other.get()));

    // Partial match: Time is not in the other collection.
    std::unique_ptr<RDrvdVariable> timeRatio = make(RATIO, {3, 0});
    // One input that cannot be found gives up the whole variable, although Depth does exist in the
    // target. Callers have to check for kind NONE after such a copy.
    RDrvdVariable lost(*timeRatio, other.get());
    EXPECT_EQ(lost.kind(), NONE);
    EXPECT_EQ(lost.collection(), nullptr);

    // A copy into the same collection keeps its ids untouched.
    RDrvdVariable same(*timeRatio, c.get());
    // Time is kept here because the target is the collection the variable already belongs to.
    EXPECT_EQ(same.inputIds(), QVector<int>({3, 0}));
    // Unset optional inputs stay unset and do not fail the move.
    std::unique_ptr<RDrvdVariable> optional = make(RATIO, {1, HUX::MissingInt});
    RDrvdVariable movedOptional(*optional, other.get());
    EXPECT_EQ(movedOptional.inputIds(), QVector<int>({2, HUX::MissingInt}));
}

TEST(RDrvdKinds, EntriesAreRegisteredReplacedAndOwnTheirObjects)
{
    // Counts the auxiliary objects in existence. It is static so that the lambdas can change it
    // without capturing it.
    static int live = 0;
    DrvdKindEntry e;
    e.kind = TEOS_ABSSAL;
    e.compute = [](RDrvdComputeFrame &) { return 0; };
    e.createAux = [](RDrvdVariable &, quint64 extra, int *status, QString *) -> void * {
        ++live;
        *status = HUX::NoErr;
        return new quint64(extra);
    };
    // A copy needs an object of its own: with a shared pointer, releaseAux would delete the same
    // object twice.
    e.copyAux = [](const RDrvdVariable &source) -> void * {
        ++live;
        return new quint64(*static_cast<quint64 *>(source.auxPointer()));
    };
    // The cast back to the type that was allocated is required, since deleting through a void
    // pointer is undefined.
    e.releaseAux = [](void *p) {
        --live;
        delete static_cast<quint64 *>(p);
    };
    registerDrvdKind(e);
    EXPECT_TRUE(hasDrvdKindComputation(TEOS_ABSSAL));
    {
        int status = -1;
        QString message;
        // The trailing 77 is the extra value that createAux receives and stores. No collection is
        // needed, as this kind gets no inputs here.
        RDrvdVariable v(&status, &message, nullptr, QStringLiteral("SA"), QStringLiteral("g/kg"),
                        TEOS_ABSSAL, 3, {}, {}, {}, {}, 77);
        EXPECT_EQ(status, HUX::NoErr);
        EXPECT_EQ(*static_cast<quint64 *>(v.auxPointer()), 77u);
        RDrvdVariable copy(v);
        EXPECT_NE(copy.auxPointer(), v.auxPointer());
        EXPECT_EQ(live, 2);
        // reset frees the object at once and must also forget it. If the destructor released it
        // again, the count would end at -1 instead of 0.
        copy.reset();
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);
    // Both variables are gone by now, so their objects were released while the entry was still
    // registered.
    unregisterDrvdKind(TEOS_ABSSAL);
    EXPECT_FALSE(hasDrvdKindComputation(TEOS_ABSSAL));

    // Kinds outside the computed range are not taken.
    e.kind = 999;
    // The entry still carries all its functions from above, so only the kind number can be the
    // reason for refusing it. Looking up a kind without a computation gives an entry whose compute
    // is null, which callers test before calling.
    registerDrvdKind(e);
    EXPECT_FALSE(hasDrvdKindComputation(999));
    EXPECT_EQ(drvdKindEntry(ADTG).compute, nullptr);
}

TEST(RDrvdVariableFrame, WorstFlagAndParameterConventions)
{
    HUXQualityFlagSet scheme(HUXQualityFlagSet::HUX);
    HUXQualityFlagSet *hux = &scheme;
    // Each array holds one flag per sample, and the last argument picks the sample: '1' and '4'
    // meet at sample 0, where '4' is the worse, and '0' and '0' at sample 1.
    const quint8 unknown[] = {'1', '0'};
    const quint8 questionable[] = {'4', '0'};
    EXPECT_EQ(RDrvdVariable::worstInputFlag({hux, hux}, {unknown, questionable}, 0), '4');
    EXPECT_EQ(RDrvdVariable::worstInputFlag({hux, hux}, {unknown, questionable}, 1), '0');
    // An input without flags or scheme does not count.
    EXPECT_EQ(RDrvdVariable::worstInputFlag({hux, nullptr}, {unknown, questionable}, 0), '1');
    // When no input counts, the result is 127 and not one of the scheme's flags.
    EXPECT_EQ(RDrvdVariable::worstInputFlag({hux}, {nullptr}, 0), 127);
    EXPECT_EQ(RDrvdVariable::worstInputFlag({}, {}, 0), 127);

    const double perSample[] = {3.5, 4.5};
    // The arguments are parameter, per-sample values, sample index and station value. 1e10 asks
    // for the per-sample value, which is missing without an array, an ordinary number is used as
    // it is, and a missing parameter falls back to the station's 7.
    EXPECT_EQ(RDrvdVariable::inputValue(1e10, nullptr, 1, 7), HUX::MissingValue);
    EXPECT_EQ(RDrvdVariable::inputValue(1e10, perSample, 1, 7), 4.5);
    EXPECT_EQ(RDrvdVariable::inputValue(5, perSample, 1, 7), 5);
    EXPECT_EQ(RDrvdVariable::inputValue(HUX::MissingValue, perSample, 1, 7), 7);

    // Temperature uses the markers differently from inputValue: here 2e10 selects the per-sample
    // value, and 1e10 the potential temperature computed from pressure, temperature and salinity.
    // A missing parameter again takes the station's own value, 12.
    EXPECT_EQ(RDrvdVariable::inputTemperature(HUX::MissingValue, perSample, 0, 100, 12, 35), 12);
    EXPECT_EQ(RDrvdVariable::inputTemperature(2e10, perSample, 0, 100, 12, 35), 3.5);
    EXPECT_EQ(RDrvdVariable::inputTemperature(2e10, nullptr, 0, 100, 12, 35), HUX::MissingValue);
    EXPECT_EQ(RDrvdVariable::inputTemperature(8, perSample, 0, 100, 12, 35), 8);
    // The potential temperature comes from the formula library.
    RDrvdVariable::setPotentialTemperatureFormula(
        [](double p, double t, double s, double pr) { return t - p / 1000 + s / 1000 + pr; });
    EXPECT_DOUBLE_EQ(RDrvdVariable::inputTemperature(1e10, perSample, 0, 1000, 12, 35), 11.035);
    EXPECT_EQ(RDrvdVariable::inputTemperature(1e10, perSample, 0, 1000, HUX::MissingValue, 35),
              HUX::MissingValue);
    // The formula is held for the whole class and not per variable, so it is cleared again for
    // later tests. Without one, 1e10 yields a missing value.
    RDrvdVariable::setPotentialTemperatureFormula(nullptr);
    EXPECT_EQ(RDrvdVariable::inputTemperature(1e10, perSample, 0, 1000, 12, 35), HUX::MissingValue);
}

TEST_F(RDrvdVariableTest, StationTimeVariableOfTheExport)
{
    RDrvdVariableSet set;
    // The set finds the same object under its id, so the returned pointer is not the test's to
    // delete. In a new set the first id is 32000.
    RDrvdVariable *t = set.addStationTimeVariable(c.get(), 1950, 1, 1, 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->id(), 32000);
    EXPECT_EQ(set.variable(32000), t);
    EXPECT_EQ(t->kind(), TIME);
    EXPECT_EQ(t->intParams(), QVector<int>({0, 1, 1950, 1, 1}));
    // Label and units differ from those the TIME kind derives by its own rule, "Time (station
    // date/time)" and a date without clock time, although the integers have the same layout.
    EXPECT_EQ(t->label(), QStringLiteral("Decimal Gregorian Days of the station"));
    EXPECT_EQ(t->units(), QStringLiteral("days since 1950-01-01 00:00:00 UTC"));
    EXPECT_EQ(t->comment(), QStringLiteral("Relative Gregorian Days with decimal part"));
    EXPECT_EQ(t->significantDigits(), 5);
    EXPECT_TRUE(t->inputIds().isEmpty());
    EXPECT_EQ(t->displayLabel(false, true),
              QStringLiteral("drvd: Decimal Gregorian Days of the station [days since 1950-01-01 00:00:00 UTC]"));
}

} // namespace

} // namespace rdrvdvariable_test
