// Which variable of a collection is its pressure, depth or time, whether it
// follows the SeaDataNet conventions, and the import types of template names.

#include "../../collection/support/binarycollections.h"

#include "missingvalues.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rkeyvariables.h"
#include "rsettingsfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using binarytest::V;

namespace {

// Label and units of one data variable. Its place in the list given to make becomes its id in the
// collection.
struct Var { const char *label, *units; };

// Collections are made on request, each in its own file, so one test can compare several that
// differ in a single point. No collection is kept in the fixture; the test owns what make returns.
class DetectionTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A CF6 collection of the data variables, created and then opened by
    // the class under test (read-write, so the key variables are saved).
    std::unique_ptr<RCollection> make(const QList<Var> &vars, int primary = 0,
                                      int type = HUXCollection::Profiles,
                                      QList<HUXVariable *> extraMeta = {},
                                      const QString &primaryComment = QString())
    {
        // The counter gives each collection a new name, so a remembered association from one
        // cannot reach the next through a shared settings file.
        const QString path = dir.filePath(QStringLiteral("c%1.hux").arg(++made));
        QList<HUXVariable *> meta = binarytest::mandatoryMeta(102) + extraMeta;
        QList<HUXVariable *> data;
        for (const Var &v : vars)
            data << new V(QString::fromUtf8(v.label), QString::fromUtf8(v.units), 2, 0, V::BASIC,
                          V::FLOAT, 4);
        // The comment carries the SeaDataNet codes in the tests that need them. The primary index
        // must lie within the list.
        data.at(primary)->setComment(primaryComment);
        {
            // The block ends the life of the creating object before the file is opened again
            // below. Both lists are deleted before the status is looked at, so nothing leaks on
            // failure. This includes extraMeta, which the caller must therefore build anew for
            // each call.
            HUXCollection h(path, QString());
            const HUX::Status s = h.create(meta, data, primary, HUXCollection::Ocean, type, 0, 0);
            deleteVariables(meta);
            deleteVariables(data);
            if (s != HUX::NoErr)
                return nullptr;
        }
        std::unique_ptr<RCollection> c(new RCollection(path, QString()));
        if (c->open(3, QString()) != HUX::NoErr)
            return nullptr;
        return c;
    }

    // Reads the association from the settings file itself and not through a collection, so it
    // shows what was really saved. A role that is not in the file gives -99, which is no variable
    // id.
    static int storedAssociation(const QString &settingsPath, const char *role)
    {
        const RSettingsFile settings(settingsPath, nullptr, QStringLiteral("Key Variables"));
        return settings.intValue(QString::fromUtf8(role), -99);
    }

    QTemporaryDir dir;
    int made = 0;
};

// Variables 2 and 3 are both candidates by label and units. The first one accepted becomes the
// association, so the order of the questions is part of the test.
TEST_F(DetectionTest, PressureIsFoundOnceAndRemembered)
{
    auto c = make({{"Temperature", "degC"}, {"Pres", "hPa"}, {"Pressure", "dbar"},
                   {"CTDPRS", "decibar"}});
    ASSERT_TRUE(c);
    // The path is fetched while the collection is open; the file is read only after close.
    const QString settings = c->settingsFilePath();
    EXPECT_FALSE(c->isPressureVariable(1)); // hPa
    EXPECT_FALSE(c->isPressureVariable(0));
    EXPECT_FALSE(c->isPressureVariable(17)); // no such variable
    EXPECT_TRUE(c->isPressureVariable(2));
    // From now on the association decides.
    EXPECT_FALSE(c->isPressureVariable(3));
    EXPECT_TRUE(c->isPressureVariable(2));
    // Set to the opposite of the expected answer, so the check proves that the call wrote it.
    bool isDepth = true;
    EXPECT_EQ(c->verticalVariable(&isDepth, VariablePrompt()), 2);
    EXPECT_FALSE(isDepth);
    c->close();
    EXPECT_EQ(storedAssociation(settings, "Pressure in Water Column [db]"), 2);

    // The reopened collection is asked about variable 3 first. Without the saved association it
    // would be the first candidate and could be accepted; the refusal shows that the file was
    // read. Read-only opening reports its own status instead of NoErr.
    RCollection again(c->path(), QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    EXPECT_FALSE(again.isPressureVariable(3));
    EXPECT_TRUE(again.isPressureVariable(2));
}

TEST_F(DetectionTest, DepthIsFoundOnceAndRemembered)
{
    // Variables 3 and 5 have the same label and units, so only the association can tell them
    // apart.
    auto c = make({{"Temperature", "degC"}, {"Depth", "ft"}, {"Sampling depth", "cm"},
                   {"Depth", "m"}, {"DEPTH", "M"}, {"Depth", "m"}});
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->isDepthVariable(1)); // ft
    // This question makes variable 3 the depth. Asking about 5 first would be a different test.
    EXPECT_TRUE(c->isDepthVariable(3));
    EXPECT_FALSE(c->isDepthVariable(5)); // depth-like, but 3 is the depth
    EXPECT_FALSE(c->isDepthVariable(2));
    EXPECT_TRUE(c->isDepthVariable(3));
    const QString settings = c->settingsFilePath();
    c->close();
    EXPECT_EQ(storedAssociation(settings, "Depth in Water Column [m]"), 3);
}

TEST_F(DetectionTest, VerticalVariable)
{
    // The primary variable decides when nothing is remembered.
    auto depth = make({{"Depth", "m"}, {"Temperature", "degC"}});
    ASSERT_TRUE(depth);
    // Preset to the wrong answer here and before the pressure case, so a call that leaves it alone
    // fails.
    bool isDepth = false;
    EXPECT_EQ(depth->verticalVariable(&isDepth, VariablePrompt()), 0);
    EXPECT_TRUE(isDepth);

    // The primary variable is the second one here, which shows that the search does not simply
    // take variable 0.
    auto pressure = make({{"Temperature", "degC"}, {"Pressure", "dbar"}}, 1);
    ASSERT_TRUE(pressure);
    isDepth = true;
    EXPECT_EQ(pressure->verticalVariable(&isDepth, VariablePrompt()), 1);
    EXPECT_FALSE(isDepth);

    // Neither: without a prompt nothing is asked and isDepth is untouched.
    auto none = make({{"Time", "days since 2000-01-01"}, {"Temperature", "degC"},
                      {"Level", "m"}});
    ASSERT_TRUE(none);
    isDepth = true;
    // MissingInt means that no vertical variable was found. The flag has no meaning then, so
    // callers must look at the returned id first.
    EXPECT_EQ(none->verticalVariable(&isDepth, VariablePrompt()), HUX::MissingInt);
    EXPECT_TRUE(isDepth);

    // The prompt is asked for pressure, then for depth.
    QStringList asked;
    // The prompt can answer in two ways: false with NoSuchVariable says that there is none, and
    // true with an index names the variable, here Level in m.
    VariablePrompt prompt = [&](const QString &role, int &index) {
        asked << role;
        if (role == QLatin1String("Pressure in Water Column [db]")) {
            index = RKeyVariables::NoSuchVariable;
            return false;
        }
        index = 2;
        return true;
    };
    EXPECT_EQ(none->verticalVariable(&isDepth, prompt), 2);
    EXPECT_TRUE(isDepth);
    EXPECT_EQ(asked, (QStringList{"Pressure in Water Column [db]", "Depth in Water Column [m]"}));
    // Both answers are remembered: no further question.
    asked.clear();
    // The flag is turned round again, since a remembered answer must set it just as a fresh one
    // does.
    isDepth = false;
    EXPECT_EQ(none->verticalVariable(&isDepth, prompt), 2);
    EXPECT_TRUE(isDepth);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(none->isPressureVariable(1));
}

TEST_F(DetectionTest, NoSuchVariableAnswerStillLetsTheLabelRuleFindIt)
{
    // The user said once that the collection has no pressure variable; the
    // variable labelled Pressure in dbar is found by the rule all the same,
    // and the association takes it.
    auto c = make({{"Temperature", "degC"}, {"Pressure", "dbar"}});
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->keyVariables());
    const QString role = QStringLiteral("Pressure in Water Column [db]");
    VariablePrompt noPressure = [](const QString &, int &index) {
        index = RKeyVariables::NoSuchVariable;
        return false;
    };
    // The caller gets MissingInt, while NoSuchVariable is what the association keeps. The two
    // differ so that a refusal can be told from a question never asked.
    EXPECT_EQ(c->keyVariables()->varForRole(0, noPressure), HUX::MissingInt);
    ASSERT_EQ(c->keyVariables()->association(role), RKeyVariables::NoSuchVariable);
    // A variable that does not fit the rule leaves the stored refusal alone; only the fitting one,
    // asked next, replaces it.
    EXPECT_FALSE(c->isPressureVariable(0));
    EXPECT_TRUE(c->isPressureVariable(1));
    EXPECT_EQ(c->keyVariables()->association(role), 1);
}

// The kind is a number worked out from label, units and, for some variables, the type of the
// collection; -1 means no time.
TEST_F(DetectionTest, TimeKinds)
{
    const QList<Var> vars = {{"Date", "days since 1950-01-01"},
                             {"Time", "milliseconds since 1970-01-01 00:00:00"},
                             {"Time", "years since 0000-01-01"},
                             {"Chronological Julian Date", "days"},
                             {"Day of Year", "days"},
                             {"Depth", "m"}};
    auto series = make(vars, 0, HUXCollection::TimeSeries);
    auto profiles = make(vars, 0, HUXCollection::Profiles);
    ASSERT_TRUE(series && profiles);
    // The two rows differ only in the first entry: a Date in days counts as time in a time series
    // but not in profiles. The units alone are not enough either, as Depth gives -1 in both.
    const int inSeries[] = {6, 10, 2, 1, 3, -1};
    const int inProfiles[] = {-1, 10, 2, 1, 3, -1};
    for (int i = 0; i < vars.size(); ++i) {
        EXPECT_EQ(series->timeKind(series->variable(i)), inSeries[i]) << i;
        EXPECT_EQ(profiles->timeKind(profiles->variable(i)), inProfiles[i]) << i;
    }
    EXPECT_EQ(series->timeKind(nullptr), -1);

    // Derivatives and integrals take the kind of their second input; other
    // derived variables follow the rules.
    RDrvdVariableSet set;
    series->setDerivedVariableSet(&set);
    // Adds the variable and looks it up again by its new id, so the tests work with what the
    // collection itself hands out.
    auto derived = [&](int kind, const char *label, const char *units, QVector<int> inputs) {
        auto *d = new RDrvdVariable(QString::fromUtf8(label), QString::fromUtf8(units), 2, kind);
        d->setCollection(series.get());
        d->setInputIds(inputs);
        return series->variable(series->addDerivedVariable(d, HUX::MissingInt));
    };
    // The units are empty, so the kind can come only from an input. The second input is variable
    // 1, whose kind is 10, and not the depth in first place.
    HUXVariable *rate = derived(DRVDVART::DERIVATIVE, "dT/dt", "", {5, 1});
    HUXVariable *sum = derived(DRVDVART::INTEGRAL, "Sum", "", {5, 2});
    // Its second input is itself derived, so the search goes on through rate to variable 1 and
    // again ends at 10.
    HUXVariable *second = derived(DRVDVART::DERIVATIVE2, "d2", "", {5, rate->id()});
    // With a single input there is no second one to follow, and the answer is -1.
    HUXVariable *noInput = derived(DRVDVART::DERIVATIVE, "d", "", {5});
    HUXVariable *own = derived(DRVDVART::TIME, "Time", "hours since 2000-01-01", {});
    EXPECT_EQ(series->timeKind(rate), 10);
    EXPECT_EQ(series->timeKind(sum), 2);
    EXPECT_EQ(series->timeKind(second), 10);
    EXPECT_EQ(series->timeKind(noInput), -1);
    EXPECT_EQ(series->timeKind(own), 7);
    // A derived variable that is no RDrvdVariable has no time kind.
    struct Plain : HUXVariable
    {
        // Label and units read like a time, so the -1 comes from the class and not from the text.
        Plain() : HUXVariable(QStringLiteral("Time"), QStringLiteral("days since 2000-01-01"), 2,
                              0, HUXVariable::DERIVED, HUXVariable::DOUBLE, 8) {}
        bool isDerived() const override { return true; }
    } plain;
    EXPECT_EQ(series->timeKind(&plain), -1);
    // Needed before set goes out of scope.
    series->setDerivedVariableSet(nullptr);
}

TEST_F(DetectionTest, SeaDataNetCollections)
{
    // A function and not a shared list, because make deletes the variables it is given.
    auto sdnMeta = [] {
        return QList<HUXVariable *>{
            new V(QStringLiteral("LOCAL_CDI_ID"), QString(), 0, 0, V::METALOCALCDIID,
                  V::INDEXED_TEXT, 4),
            new V(QStringLiteral("EDMO_code"), QString(), 0, 0, V::METAEDMOCODE, V::INTEGER, 4)};
    };
    const QList<Var> vars = {{"PRES", "dbar"}, {"TEMP", "degC"}};
    // Both the P01 and the P06 code are present, and the metadata hold both SeaDataNet variables.
    // Each of the other collections changes one thing: no P06 code, the P06 prefix in lower case,
    // or no extra metadata. Each change alone is enough for a no.
    const QString both = QStringLiteral("Codes: SDN:P01::PRESPR01 SDN:P06::UPDB");
    auto sdn = make(vars, 0, HUXCollection::Profiles, sdnMeta(), both);
    auto noP06 = make(vars, 0, HUXCollection::Profiles, sdnMeta(),
                      QStringLiteral("Codes: SDN:P01::PRESPR01"));
    auto lowerCase = make(vars, 0, HUXCollection::Profiles, sdnMeta(),
                          QStringLiteral("Codes: SDN:P01::PRESPR01 sdn:p06::UPDB"));
    auto noMeta = make(vars, 0, HUXCollection::Profiles, {}, both);
    ASSERT_TRUE(sdn && noP06 && lowerCase && noMeta);
    EXPECT_TRUE(sdn->isSdnCollection());
    EXPECT_FALSE(noP06->isSdnCollection());
    EXPECT_FALSE(lowerCase->isSdnCollection());
    EXPECT_FALSE(noMeta->isSdnCollection());
}

TEST_F(DetectionTest, ImportTypesOfTemplateNames)
{
    EXPECT_EQ(RCollection::importTypeOfName(QStringLiteral("GTSPP")), 9);
    // Names are compared with upper and lower case kept apart, so the same letters in lower case
    // are unknown and give -1, as an empty name does.
    EXPECT_EQ(RCollection::importTypeOfName(QStringLiteral("gtspp")), -1);
    EXPECT_EQ(RCollection::importTypeOfName(QStringLiteral("MEDATLASSEDIMENTTRAP")), 11);
    EXPECT_EQ(RCollection::importTypeOfName(QString()), -1);
}

} // namespace
