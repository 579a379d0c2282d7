// Gathering the inputs and parameters of a new derived variable: the
// pressure-or-depth search, the prompts and their quiet defaults, the
// carbonate settings, expressions saved as macros, and every refusal with
// its reason.

#include "rderivedparams.h"

#include "drvdcatalogue.h"
#include "drvdvarinfo.h"
#include "drvdvartypes.h"
#include "missingvalues.h"
#include "rdrvdvariable.h"

#include <gtest/gtest.h>

#include <deque>

namespace rderivedparams_test {

namespace {

using namespace DRVDVART;
// Stands both for "no variable found" in the answers of the fake and for "no extra role" in an
// entry, so a place in an input list that stays empty holds this value rather than being left out.
constexpr int Missing = HUX::MissingInt;

// Roles found without asking, roles the user identifies when asked, and
// scripted answers to the prompts and dialogs; every call is recorded.
class FakeSeam : public RDerivedParamsSeam
{
public:
    bool quiet = false;
    // Wins over the next map: a role listed here is answered whether or not identification is
    // allowed.
    QMap<int, int> known;      // role -> variable, found silently
    QMap<int, int> identified; // role -> variable, only when identification is allowed
    QMap<QString, int> names;
    // Taken from the front, one for each prompt. Once the queue is empty a prompt counts as
    // accepted with the value it proposed, so a test lists answers only where it wants something
    // other than the default.
    std::deque<std::pair<bool, double>> answers; // accepted, value
    QList<int> prompts;
    QStringList calls;
    RCarbonSettings carbon;
    bool carbonAccepted = true;
    RCarbonSettings savedCarbon;
    bool carbonSaved = false;
    double collectionPressure = -1e10, collectionTemperature = -1e10;
    QString openFile, saveFile;
    RDerivedMacro macro;
    bool macroReadable = true;
    QString writtenMacroPath;
    RDerivedMacro writtenMacro;
    bool expressionAccepted = true, saveAsMacro = false;
    int timeConversionId = 3;
    int createStatus = 0;
    RDerivedDefinition created;
    // Set only by saveKeyVariables(). The tests compare it with the outcome, because key variables
    // may be saved only when a variable was really made.
    bool keysSaved = false;

    bool isQuiet() const override { return quiet; }
    // Each call is logged before it is answered, with a "?" when identification is allowed. The
    // log therefore shows the order of the search as well as which steps were silent: "role 0" is
    // a silent look, "role 0?" one that may ask.
    int varForRole(int role, bool identify) override
    {
        calls << QStringLiteral("role %1%2").arg(role).arg(identify ? "?" : "");
        if (known.contains(role))
            return known.value(role);
        // A role found only in the second map stays Missing for a silent search. This lets a test
        // tell "found at once" from "found after asking".
        return identify && identified.contains(role) ? identified.value(role) : Missing;
    }
    // The flag is ignored, so a name is either in the map or Missing however it is looked up.
    int varForName(const QString &label, bool) override { return names.value(label, Missing); }
    void saveKeyVariables() override { keysSaved = true; }
    // Differs from the variable numbers the tests give to roles, so a 9 at the head of an input
    // list can only have come from here.
    int primaryVarIndex() const override { return 9; }
    // Variable 5 has its own digit count so that a test can see which input the digits were taken
    // from.
    int significantDigits(int var) const override { return var == 5 ? 4 : 2; }
    QString displayLabel(int var) const override { return QStringLiteral("Var %1").arg(var); }
    // The second choice has id 4 at position 1. A position stored by mistake instead of the id
    // would show in the expected parameters.
    QList<RDerivedChoice> metaVariables() const override { return {{0, "Cruise", "", 0}, {4, "Latitude", "degrees_north", 4}}; }
    // The last choice sits at position 2 but has id 32000, again so that positions and ids cannot
    // be confused.
    QList<RDerivedChoice> variables() const override
    {
        return {{0, "Depth", "m", 1}, {1, "Temperature", "degC", 3}, {32000, "Theta", "degC", 3}};
    }
    QList<RDerivedChoice> textMetaVariables() const override { return {{0, "Cruise", "", 0}, {1, "Station", "", 0}}; }
    QList<RDerivedChoice> textDataVariables() const override { return {{7, "Bottle Id", "", 0}}; }
    // The prompt is recorded before its answer is looked at, so a cancelled prompt appears in the
    // list too.
    bool askParameterValue(int prompt, const QString &, double &value) override
    {
        prompts << prompt;
        if (answers.empty())
            return true;
        const auto a = answers.front();
        answers.pop_front();
        // A cancelled answer leaves the caller's value as it was; only an accepted one replaces
        // it.
        if (a.first)
            value = a.second;
        return a.first;
    }
    QString openFileName(const QString &title, const QString &, const QString &) override
    {
        calls << title;
        return openFile;
    }
    // The proposed path goes into the log with the title, which lets a test check the folder and
    // file name offered to the user.
    QString saveFileName(const QString &title, const QString &, const QString &proposal) override
    {
        calls << title + QStringLiteral(": ") + proposal;
        return saveFile;
    }
    // Logs the values it is handed, then changes only unit and year. Month and day come back
    // untouched, so the result shows both edited and default values.
    bool editTimeSettings(int &unit, int &year, int &month, int &day) override
    {
        calls << QStringLiteral("time %1 %2 %3 %4").arg(unit).arg(year).arg(month).arg(day);
        unit = 1;
        year = 1950;
        return true;
    }
    // A position in the offered list, not an id. A negative value plays the user cancelling the
    // selection.
    int selected = 1;
    bool selectItem(const QString &title, const QStringList &items, int &index) override
    {
        calls << title + QStringLiteral(": ") + items.join(QLatin1Char(','));
        index = selected;
        return selected >= 0;
    }
    // Positions in the offered list. Two are chosen by default, which suits an aggregation and is
    // one too many for a conversion.
    QList<int> chosenItems{1, 2};
    bool selectItems(const QString &title, const QStringList &, bool several, QList<int> &chosen) override
    {
        calls << title + (several ? QStringLiteral(" several") : QStringLiteral(" one"));
        chosen = chosenItems;
        return true;
    }
    // Accepts without touching the definition, so what reaches create() are the defaults set up
    // before the dialog.
    bool editAggregatedVariable(const QString &, RDerivedDefinition &, int) override { return true; }
    // Plays a user who replaces the proposed expression. It also checks that the proposal is "1",
    // and it appends its inputs to the definition, so inputs gathered earlier would stay in front
    // of them.
    bool editExpression(RDerivedDefinition &d, QString &expression, bool &save) override
    {
        EXPECT_EQ(expression, QStringLiteral("1"));
        d.label = QStringLiteral("N/P");
        d.inputs << 2 << 3;
        expression = QStringLiteral("v1/v2");
        save = saveAsMacro;
        return expressionAccepted;
    }
    // The settings are handed over only on acceptance; after a cancel the caller still has those
    // it passed in.
    bool editCarbonSettings(const QString &title, RCarbonSettings &s) override
    {
        calls << title;
        if (carbonAccepted)
            s = carbon;
        return carbonAccepted;
    }
    int timeConversion(bool, const QString &, const QString &) override { return timeConversionId; }
    // Refuses with a fixed reason, so a test can check that the reason reaches refusal()
    // unchanged.
    bool addPatches(RDerivedDefinition &, QString *why) override
    {
        *why = QStringLiteral("no patches");
        return false;
    }
    bool addReferenceData(RDerivedDefinition &, QString *why) override
    {
        *why = QStringLiteral("no reference data");
        return false;
    }
    // The macro and the reason are filled in whatever the result; only the returned flag says
    // which of the two counts.
    bool readMacro(const QString &, RDerivedMacro &m, QString *why) override
    {
        m = macro;
        *why = QStringLiteral("line 3: unknown function");
        return macroReadable;
    }
    bool macroWritable = true;
    // Path and content are recorded even when the write is made to fail, so a recorded path shows
    // that a write was tried, not that it succeeded.
    bool writeMacro(const QString &path, const RDerivedMacro &m) override
    {
        writtenMacroPath = path;
        writtenMacro = m;
        return macroWritable;
    }
    // Default settings on every call, so the particular values a test expects can come only from
    // the settings dialog.
    RCarbonSettings mainCarbonSettings() override { return RCarbonSettings(); }
    void saveMainCarbonSettings(const RCarbonSettings &s) override
    {
        savedCarbon = s;
        carbonSaved = true;
    }
    void collectionCarbonInputs(double &p, double &t) override
    {
        p = collectionPressure;
        t = collectionTemperature;
    }
    // Shares its flag with saveMainCarbonSettings(): the flag tells that something was saved, not
    // which of the two. For the cancelled case that is enough, as neither may happen.
    void saveCollectionCarbonInputs(double, double) override { carbonSaved = true; }
    QString userFolder() const override { return QStringLiteral("/home/u/HUX/"); }
    QString includeFolder() const override { return QStringLiteral("/opt/hux/include/"); }
    // Returns the key itself in angle brackets, so the expected texts show which key was asked for
    // and in which place it landed.
    QString utilityFile(const QString &key) const override { return QStringLiteral("<%1>").arg(key); }
    quint64 geographicMap() const override { return 0x1234; }
    // Keeps the definition before looking at the status, so the tests can inspect what was asked
    // for. A variable is returned even with a nonzero status: the code under test has to go by the
    // status, not by the pointer. The variable is allocated here and handed to the caller.
    RDrvdVariable *create(const RDerivedDefinition &d, int *status, QString *message) override
    {
        created = d;
        *status = createStatus;
        if (createStatus != 0)
            *message = QStringLiteral("Could not load trace gas data");
        auto *v = new RDrvdVariable(d.label, d.units, d.digits, d.kind);
        v->setInputIds(d.inputs);
        return v;
    }
};

// Builds a catalogue entry by hand with only the needs a test names. Everything left at its
// default asks for no input, so a test sees only the searches it has set up, plus those that
// belong to the kind itself.
DrvdVarInfo entry(int kind, int pressure = 0, int temperature = 0, int salinity = 0, int keyRole = Missing,
                  int digits = 3)
{
    DrvdVarInfo e;
    e.label = QStringLiteral("Test ~$q~#");
    e.units = QStringLiteral("u");
    e.kind = kind;
    e.needsPressure = pressure;
    e.needsTemperature = temperature;
    e.needsSalinity = salinity;
    e.keyRole = keyRole;
    e.significantDigits = digits;
    return e;
}

// Copies of what a run gathered, which stay valid after the variable and a local RDerivedParams
// are gone.
struct Outcome
{
    bool made;
    QVector<int> inputs;
    QVector<int> ints;
};

// Defines one variable and deletes it again on return. Callers that want the refusal, the notice
// or the cancelled state pass their own RDerivedParams, since the local one does not outlive the
// call. What went to create() stays readable in the seam.
Outcome run(FakeSeam &seam, const DrvdVarInfo &e, RDerivedParams *params = nullptr)
{
    RDerivedParams local(&seam);
    RDerivedParams &p = params ? *params : local;
    std::unique_ptr<RDrvdVariable> v(p.define(e));
    return {v != nullptr, p.definition().inputs, p.definition().intParams};
}

// The integer parameter tells which of the two was used: 1 for pressure (role 0), 0 for depth
// (role 1). With only role 1 identified as variable 20, the inputs are {20} and the parameter is
// 0. A refused run keeps what it had gathered: without salinity the temperature, 31, is still in
// the inputs.
TEST(DerivedParams, FindsPressureOrDepthTemperatureSalinityAndTheExtraRole)
{
    struct Case
    {
        const char *name;
        DrvdVarInfo e;
        QMap<int, int> known, identified;
        bool made;
        QVector<int> inputs;
        QVector<int> ints;
        const char *reason; // part of the refusal
    } cases[] = {
        {"pressure known", entry(POTTEMP, 1, 1, 1), {{0, 10}, {2, 11}, {4, 12}}, {}, true, {10, 11, 12}, {1}, ""},
        {"depth instead of pressure", entry(SOUNDVEL, 1), {}, {{1, 20}}, true, {20}, {0}, ""},
        {"pressure identified after depth", entry(SOUNDVEL, 1), {}, {{0, 21}}, true, {21}, {1}, ""},
        {"neither", entry(SOUNDVEL, 1), {}, {}, false, {}, {}, "pressure or depth"},
        {"in-situ temperature from potential", entry(INSITUTEMP, 0, 1), {}, {{3, 30}, {2, 31}}, true, {30}, {}, ""},
        {"no salinity", entry(SOUNDVEL, 0, 1, 1), {{2, 31}}, {}, false, {31}, {}, "salinity"},
        {"extra role", entry(AOU, 0, 0, 0, 5), {}, {{5, 40}}, true, {40}, {}, ""},
        {"extra role missing", entry(AOU, 0, 0, 0, 5), {}, {}, false, {}, {}, "key role 5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSeam seam;
        seam.known = c.known;
        seam.identified = c.identified;
        RDerivedParams p(&seam);
        const Outcome o = run(seam, c.e, &p);
        EXPECT_EQ(o.made, c.made);
        EXPECT_EQ(o.inputs, c.inputs);
        EXPECT_EQ(o.ints, c.ints);
        EXPECT_TRUE(p.refusal().contains(QLatin1String(c.reason))) << p.refusal().toStdString();
        // A reason is there exactly when nothing was made. This is checked apart from the text
        // because every string contains the empty reason of the successful cases.
        EXPECT_EQ(p.refusal().isEmpty(), c.made);
        EXPECT_EQ(seam.keysSaved, c.made);
    }
    // The search order: pressure silently, depth, then pressure when asked.
    FakeSeam seam;
    // Nothing is known or identified here, so no step ends the search early and all three show up
    // in the log.
    run(seam, entry(SOUNDVEL, 1));
    EXPECT_EQ(seam.calls, (QStringList{"role 0", "role 1?", "role 0?"}));
}

// Compares both the prompts shown and the values stored, so a default that is used silently is
// told from one the user confirmed. For SPECIFICVOLANOM the answers 34 and 2 are taken in the
// order salinity, temperature; a quiet run shows no prompt and stores 35 and 0.
TEST(DerivedParams, PromptsTheirDefaultsAndQuietRuns)
{
    struct Case
    {
        const char *name;
        int kind;
        bool quiet;
        std::vector<std::pair<bool, double>> answers;
        bool made;
        QList<int> prompts;
        QVector<double> doubles;
    } cases[] = {
        {"reference pressure", POTDENSITY, false, {{true, 1000.0}}, true, {ReferencePressurePrompt}, {1000.0}},
        {"quiet uses the default", TEOS_POTTEMP, true, {}, true, {}, {0.0}},
        {"cancelled", DYNHEIGHT, false, {{false, 0.0}}, false, {ReferencePressurePrompt}, {}},
        {"ratio asks even when quiet", RATIO, true, {{true, 0.5}}, true, {DenominatorMinimumPrompt}, {0.5}},
        {"two references", SPECIFICVOLANOM, false, {{true, 34.0}, {true, 2.0}}, true,
         {ReferenceSalinityPrompt, ReferenceTemperaturePrompt}, {34.0, 2.0}},
        {"two references quiet", SPECIFICVOLANOM, true, {}, true, {}, {35.0, 0.0}},
        {"integration start", INTEGRAL, false, {{true, 100.0}}, true, {IntegrationStartPrompt}, {100.0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSeam seam;
        seam.quiet = c.quiet;
        seam.identified = {{-99, 8}};
        // The fake takes answers from the front, so their order here has to match the order of the
        // expected prompts.
        seam.answers.assign(c.answers.begin(), c.answers.end());
        RDerivedParams p(&seam);
        std::unique_ptr<RDrvdVariable> v(p.define(entry(c.kind)));
        EXPECT_EQ(v != nullptr, c.made);
        EXPECT_EQ(seam.prompts, c.prompts);
        // After a cancel create() has not been reached and its recorded definition says nothing,
        // so the cancelled state is checked instead.
        if (c.made)
            EXPECT_EQ(seam.created.doubleParams, c.doubles);
        else
            EXPECT_TRUE(p.cancelled());
    }
}

TEST(DerivedParams, KindsAddTheirInputsTextsAndDigits)
{
    // One seam serves all the runs below. Its known roles carry over, and each successful run
    // replaces the recorded definition, so the checks belong directly after their run.
    FakeSeam seam;
    seam.known = {{0, 10}, {-98, 5}};
    Outcome o = run(seam, entry(DERIVATIVE, 1, 0, 0, -98));
    // The order is fixed: the primary variable (9), then pressure (10), then the variable of the
    // extra role (5).
    EXPECT_EQ(o.inputs, (QVector<int>{9, 10, 5}));
    EXPECT_EQ(o.ints, (QVector<int>{1, 0}));
    // Variable 5 has 4 digits, so taking the last input instead would give 7.
    EXPECT_EQ(seam.created.digits, 2 + 3); // the first input (pressure, 2 digits) + 3

    o = run(seam, entry(INTEGRAL, 0, 0, 0, -98));
    // Role 0 is still known, but this entry does not need pressure, so 10 is not among the inputs.
    EXPECT_EQ(o.inputs, (QVector<int>{9, 5}));

    run(seam, entry(CFC113PPRESS));
    EXPECT_EQ(seam.created.textParams, QVector<QString>{"/opt/hux/include/atmhist/atmcfc113.his"});
    run(seam, entry(GAMMA_N));
    EXPECT_EQ(seam.created.textParams, QVector<QString>{"/opt/hux/include/gamma_n/"});
    run(seam, entry(LONGITUDE));
    EXPECT_EQ(seam.created.attached, 0x1234u);

    // Digits above 8 become 8.
    run(seam, entry(STATIONNO, 0, 0, 0, Missing, 12));
    EXPECT_EQ(seam.created.digits, 8);

    // Earlier runs have logged their role searches; without clearing, the exact comparison of the
    // log below would fail.
    seam.calls.clear();
    o = run(seam, entry(TIME));
    // Unit 1 and year 1950 come from the dialog, month and day are the defaults it was handed.
    EXPECT_EQ(o.ints, (QVector<int>{0, 1, 1950, 1, 1}));
    EXPECT_EQ(seam.calls, QStringList{"time 0 0 1 1"});
    seam.quiet = true;
    o = run(seam, entry(TIME));
    // The same run without the dialog's changes: unit and year stay 0, month and day stay 1.
    EXPECT_EQ(o.ints, (QVector<int>{0, 0, 0, 1, 1}));
}

TEST(DerivedParams, ChoicesOfVariables)
{
    FakeSeam seam;
    // The preset selection is position 1, Latitude. Its id 4 becomes the parameter, and its label
    // and digits replace those of the entry.
    run(seam, entry(METAVARVALUE));
    EXPECT_EQ(seam.calls.last(), QStringLiteral("Select a Meta Variable: Cruise,Latitude"));
    EXPECT_EQ(seam.created.intParams, QVector<int>{4});
    EXPECT_EQ(seam.created.label, QStringLiteral("Latitude"));
    EXPECT_EQ(seam.created.digits, 4);

    // The offered list joins text meta variables and text data variables. Position 2 lies past the
    // two meta variables, so it is the first data variable, whose id is 7.
    seam.selected = 2;
    run(seam, entry(STRINGID));
    EXPECT_EQ(seam.calls.last(), QStringLiteral("Select a String Variable: Cruise,Station,Bottle Id"));
    EXPECT_EQ(seam.created.intParams, (QVector<int>{7, 0, 0}));

    // Positions 1 and 2 are turned into the ids 1 and 32000, and the label is taken from the first
    // chosen variable, Temperature.
    run(seam, entry(AGGREGATEDVAR));
    EXPECT_EQ(seam.calls.last(), QStringLiteral("Aggregated Variable several"));
    EXPECT_EQ(seam.created.label, QStringLiteral("Aggregated Temperature"));
    EXPECT_EQ(seam.created.inputs, (QVector<int>{1, 32000}));
    EXPECT_EQ(seam.created.intParams, (QVector<int>{0, 0, 0}));
    EXPECT_EQ(seam.created.doubleParams, (QVector<double>{1.0, 1.0, 0.0, 0.0}));

    // A conversion takes one variable only.
    RDerivedParams p(&seam);
    // The fake still returns two chosen items, which is what brings about the refusal.
    EXPECT_EQ(p.define(entry(CONVERTEDVAR)), nullptr);
    EXPECT_TRUE(p.refusal().contains(QLatin1String("exactly one")));

    // Cancelling is reported apart from a refusal with a reason, so that a user who backs out is
    // not shown an error.
    seam.selected = -1;
    EXPECT_EQ(p.define(entry(METAVARVALUE)), nullptr);
    EXPECT_TRUE(p.cancelled());
}

TEST(DerivedParams, QuietRunsRefuseTheKindsThatNeedAChoice)
{
    for (int kind : {MACRO, EXPRESSION, PATCHES, DIFFREF, METAVARVALUE, STRINGID, AGGREGATEDVAR, CONVERTEDVAR,
                     TIMEVAR, DAYOFYEARVAR}) {
        SCOPED_TRACE(kind);
        FakeSeam seam;
        seam.quiet = true;
        // The extra role is supplied on purpose. Otherwise a kind could be refused for a missing
        // input, and the test would not show that the quiet run was the cause.
        seam.known = {{-94, 3}};
        RDerivedParams p(&seam);
        EXPECT_EQ(p.define(entry(kind, 0, 0, 0, -94)), nullptr);
        EXPECT_TRUE(p.refusal().contains(QLatin1String("command-file run"))) << p.refusal().toStdString();
        // Nobody was asked, so a quiet refusal must not look like a user's cancel.
        EXPECT_FALSE(p.cancelled());
    }
    // Outside a quiet run the same kind gets as far as the seam, and its reason comes through word
    // for word.
    FakeSeam seam;
    RDerivedParams p(&seam);
    EXPECT_EQ(p.define(entry(PATCHES)), nullptr);
    EXPECT_EQ(p.refusal(), QStringLiteral("no patches"));
    EXPECT_EQ(p.define(entry(NONE)), nullptr);
    EXPECT_FALSE(p.refusal().isEmpty());
}

TEST(DerivedParams, CarbonateSystemAtAnyPressure)
{
    // Taken from the real catalogue rather than from entry(), so the needs and the label tested
    // are those of the program. The check of the kind stops the test if the catalogue has no such
    // entry.
    const DrvdVarInfo ph = RDrvdVariable::catalogueEntry(PH_ANYP);
    ASSERT_EQ(ph.kind, PH_ANYP);
    struct Case
    {
        const char *name;
        int inputType;
        // In these cases 1e10 makes the search look for a variable with role 35, while -1e10
        // leaves that place Missing without a search.
        double inputPressure;
        QMap<int, int> identified;
        bool made;
        QVector<int> inputs; // after pressure, temperature and salinity
        const char *reason;
    } cases[] = {
        // Phosphate is known, silicate is not: both places are kept.
        {"ALK,DIC", 0, -1e10, {{10, 21}, {9, 22}}, true, {21, 22, 23, Missing, Missing, Missing, Missing, Missing}, ""},
        {"input pressure from a variable", 0, 1e10, {{10, 21}, {9, 22}, {35, 24}}, true,
         {21, 22, 23, Missing, 24, Missing, Missing, Missing}, ""},
        {"input pressure variable missing", 0, 1e10, {{10, 21}, {9, 22}}, false, {21, 22, 23, Missing}, "input pressure"},
        {"fCO2 alone", 9, -1e10, {{29, 21}}, false, {}, "only one carbonate quantity"},
        {"pCO2 alone", 10, -1e10, {{30, 21}}, false, {}, "only one carbonate quantity"},
        {"pair input missing", 1, -1e10, {{10, 21}}, false, {21}, "ALK,pH"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSeam seam;
        // Roles 0, 2 and 4 give the first three inputs, 1, 2 and 3. Role 6 gives the 23 that
        // follows the chosen pair; no role for the place after it is set, so that place stays
        // Missing.
        seam.known = {{0, 1}, {2, 2}, {4, 3}, {6, 23}};
        seam.identified = c.identified;
        seam.carbon.inputType = c.inputType;
        seam.carbon.inputPressure = c.inputPressure;
        seam.carbon.equConstants = 4;
        RDerivedParams p(&seam);
        const Outcome o = run(seam, ph, &p);
        EXPECT_EQ(o.made, c.made);
        // Skips pressure, temperature and salinity, which are the same in each case. In the
        // refused cases the rest shows how far the gathering got: {21} means that the first
        // quantity of the pair was found and the second was not.
        EXPECT_EQ(o.inputs.mid(3), c.inputs);
        EXPECT_TRUE(p.refusal().contains(QLatin1String(c.reason))) << p.refusal().toStdString();
        if (c.made) {
            EXPECT_EQ(seam.created.label, QStringLiteral("pH (%1)").arg(carbonInputPair(c.inputType).name));
            // The leading 1 says that pressure, not depth, was found; the pair and the chosen
            // constants follow it.
            EXPECT_EQ(o.ints, (QVector<int>{1, c.inputType, 4, 0, 0}));
            EXPECT_EQ(seam.created.doubleParams, (QVector<double>{c.inputPressure, -1e10, -1e10, -1e10}));
            EXPECT_TRUE(seam.carbonSaved);
        }
    }
    // The three basic inputs are known, so the run gets as far as the settings dialog and ends
    // there. Settings of a cancelled dialog must not be saved.
    FakeSeam seam;
    seam.known = {{0, 1}, {2, 2}, {4, 3}};
    seam.carbonAccepted = false;
    RDerivedParams p(&seam);
    EXPECT_FALSE(run(seam, ph, &p).made);
    EXPECT_TRUE(p.cancelled());
    EXPECT_FALSE(seam.carbonSaved);
}

TEST(DerivedParams, FugacityConversionTakesItsInputPlaces)
{
    FakeSeam seam;
    seam.known = {{0, 1}, {29, 5}};
    // Role 36 is the input temperature here. It is searched for because the setting is 2e10; the
    // pressure setting of -1e10 starts no search.
    seam.identified = {{36, 6}};
    seam.carbon.inputPressure = -1e10;
    seam.carbon.inputTemperature = 2e10;
    const Outcome o = run(seam, entry(FCO2_PCO2, 1, 0, 0, 29));
    ASSERT_TRUE(o.made);
    // The place of the input pressure is kept as Missing, so the temperature stays in fourth
    // place. Dropping the empty place would move 6 to where the pressure is expected.
    EXPECT_EQ(o.inputs, (QVector<int>{1, 5, Missing, 6}));
    EXPECT_EQ(o.ints, QVector<int>{1});
    EXPECT_EQ(seam.created.doubleParams, (QVector<double>{-1e10, 2e10}));
    // The settings are asked for exactly once in a run.
    EXPECT_EQ(seam.calls.filter(QStringLiteral("Settings - ")).size(), 1);
}

TEST(DerivedParams, MacrosAndExpressions)
{
    FakeSeam seam;
    // The file lies in a subfolder of the macros folder, so the stored name has to keep that part:
    // "sub/np.mac", not just "np.mac".
    seam.openFile = QStringLiteral("/home/u/HUX/macros/sub/np.mac");
    seam.macro = {QStringLiteral("N:P"), QStringLiteral("1"), QStringLiteral("v1/v2"), 3,
                  {QStringLiteral("Nitrate"), QStringLiteral("Phosphate")}};
    seam.names = {{QStringLiteral("Nitrate"), 4}, {QStringLiteral("Phosphate"), 5}};
    Outcome o = run(seam, entry(MACRO));
    ASSERT_TRUE(o.made);
    // The inputs follow the order of the macro's names, since v1 and v2 in its expression refer to
    // them by position.
    EXPECT_EQ(o.inputs, (QVector<int>{4, 5}));
    EXPECT_EQ(seam.created.label, QStringLiteral("N:P"));
    EXPECT_EQ(seam.created.textParams,
              (QVector<QString>{"sub/np.mac", "v1/v2", "<Gebco1File>", "/home/u/HUX/bathymetry/GEBCO_2014_6x6min_Global.nc",
                                "<Etopo2File>", "/home/u/HUX/bathymetry/ETOPO1_6x6min_Global.nc"}));

    // The same object goes through several failing runs, so each check also shows that the result
    // of the run before was replaced.
    RDerivedParams p(&seam);
    seam.names.remove(QStringLiteral("Phosphate"));
    EXPECT_EQ(p.define(entry(MACRO)), nullptr);
    EXPECT_TRUE(p.refusal().contains(QLatin1String("\"Phosphate\"")));
    // Phosphate is still unknown, yet the reason is now the one from reading: the file is read
    // before its names are looked up.
    seam.macroReadable = false;
    EXPECT_EQ(p.define(entry(MACRO)), nullptr);
    EXPECT_TRUE(p.refusal().contains(QLatin1String("unknown function")));
    // An empty file name means that the user closed the file dialog, which counts as cancelled.
    seam.openFile.clear();
    EXPECT_EQ(p.define(entry(MACRO)), nullptr);
    EXPECT_TRUE(p.cancelled());

    // An expression saved as a macro names it relative to the macros folder.
    seam.saveAsMacro = true;
    seam.saveFile = QStringLiteral("/home/u/HUX/macros/np2.mac");
    o = run(seam, entry(EXPRESSION));
    ASSERT_TRUE(o.made);
    EXPECT_EQ(seam.created.textParams.mid(0, 2), (QVector<QString>{"np2.mac", "v1/v2"}));
    EXPECT_EQ(seam.writtenMacroPath, seam.saveFile);
    // The macro stores labels rather than variable numbers: inputs 2 and 3 become "Var 2" and "Var
    // 3", which can be looked up by name when the macro is read again.
    EXPECT_EQ(seam.writtenMacro.inputNames, (QStringList{"Var 2", "Var 3"}));
    EXPECT_EQ(seam.writtenMacro.label, QStringLiteral("N/P"));
    EXPECT_TRUE(seam.calls.contains(QStringLiteral("Save HUX macro: /home/u/HUX/macros/NewMacro.mac")));

    // No file chosen: the variable keeps its expression and no macro.
    seam.saveFile.clear();
    // Cleared so that a path found after the next run could only come from that run.
    seam.writtenMacroPath.clear();
    o = run(seam, entry(EXPRESSION));
    ASSERT_TRUE(o.made);
    EXPECT_EQ(seam.created.textParams.first(), QString());
    EXPECT_TRUE(seam.writtenMacroPath.isEmpty());
}

TEST(DerivedParams, AMacroFileThatCannotBeWrittenCostsTheMacroNotTheExpression)
{
    FakeSeam seam;
    seam.saveAsMacro = true;
    seam.saveFile = QStringLiteral("/home/u/HUX/macros/np2.mac");
    seam.macroWritable = false;
    RDerivedParams p(&seam);
    // Defined directly rather than through run(), because the variable has to be held while
    // refusal and notice are checked.
    const std::unique_ptr<RDrvdVariable> made(p.define(entry(EXPRESSION)));
    ASSERT_NE(made, nullptr) << qPrintable(p.refusal());
    EXPECT_TRUE(p.refusal().isEmpty());
    // The typed expression stays; the macro it could not go to is named
    // nowhere in the variable.
    EXPECT_EQ(seam.created.textParams.mid(0, 2), (QVector<QString>{QString(), "v1/v2"}));
    EXPECT_EQ(seam.created.label, QStringLiteral("N/P"));
    // The failed write is reported as a notice, not as a refusal, because the variable was made
    // all the same.
    EXPECT_TRUE(p.notice().contains(seam.saveFile)) << qPrintable(p.notice());

    // A macro that was written leaves no notice behind from the run before.
    seam.macroWritable = true;
    // Uses the same RDerivedParams again; a fresh object would have no old notice to clear.
    const std::unique_ptr<RDrvdVariable> again(p.define(entry(EXPRESSION)));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(p.notice().isEmpty());
    EXPECT_EQ(seam.created.textParams.first(), QStringLiteral("np2.mac"));
}

TEST(DerivedParams, AFailedConstructorRefusesWithItsMessage)
{
    FakeSeam seam;
    // The nonzero status makes the fake supply its message together with a variable. define() must
    // still return null and pass the message on.
    seam.createStatus = 5;
    RDerivedParams p(&seam);
    EXPECT_EQ(p.define(entry(CFC11SATUR)), nullptr);
    EXPECT_EQ(p.refusal(), QStringLiteral("Could not load trace gas data"));
    EXPECT_FALSE(p.cancelled());
    // The inputs were accepted, but with no variable made the key variables must not be saved.
    EXPECT_FALSE(seam.keysSaved);
}

} // namespace

} // namespace rderivedparams_test
