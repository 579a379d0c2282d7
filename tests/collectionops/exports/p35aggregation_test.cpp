// The P35 aggregation of a SeaDataNet collection: the unit conversion table
// (file reading, lookups), the vocabulary of the hand-made SKOS fixture
// tests/data/sdn/p35_vocab_small.xml, the plan of merged variables, and the
// merged values, which are checked against numpy's median of the converted
// members.

#include "sdnfixture.h"
#include "testsupport.h"

#include "allkinds.h"
#include "drvdvartypes.h"
#include "huxqualityflagset.h"
#include "p35aggregation.h"
#include "p35conversiontable.h"
#include "p35vocabulary.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rsdnimportsettings.h"
#include "rstation.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace sdntest;

// Checks the parts of the aggregation one by one and then together. The conversion table gives
// factors and offsets between units, the vocabulary gives for each concept its unit and the codes
// that contribute to it, and P35Aggregation() joins both with a collection: it adds one derived
// variable for each concept that finds members, and reports through ids, message and description.
// The last test reads the merged values station by station and compares them with numpy's results
// for the same raw numbers.
const double Missing = HUX::MissingValue;

QString fixture(const char *name)
{
    return testsupport::dataPath(QStringLiteral("sdn/") + QLatin1String(name));
}

// --- Conversion table ------------------------------------------------------------

TEST(P35ConversionTable, FileLinesAndTheirFields)
{
    P35ConversionTable t(fixture("p35_conversions.txt"));
    // The comment, the header and the line of four fields add nothing.
    ASSERT_EQ(t.size(), 5);
    // Keys, unit pairs, factors and offsets are parallel lists, one index for each entry. Entry 0
    // reads: for any concept, UPKA to UPAA is value x 1.0 - 273.15.
    EXPECT_EQ(t.keys(), QStringList({"ANY", "SDN:P35::EPC00002", "ANY", "SDN:P35::EPC00003", "ANY"}));
    EXPECT_EQ(t.unitPairs().at(0), QStringLiteral("SDN:P06::UPKA SDN:P06::UPAA"));
    // Fields are simplified; fields after the fifth are ignored.
    EXPECT_EQ(t.unitPairs().at(4), QStringLiteral("SDN:P06::UPPT SDN:P06::UGKG"));
    // Entry 3 stays in the table although its factor is missing, so the pair is known but has no
    // usable number.
    EXPECT_EQ(t.factors(), QList<double>({1.0, 44.661, 1000.0, Missing, 0.5}));
    EXPECT_EQ(t.offsets(), QList<double>({-273.15, 0.0, 0.0, 0.0, 1.0}));
    // Reading again appends.
    EXPECT_EQ(t.read(fixture("p35_conversions.txt")), 10);
    EXPECT_EQ(t.read(fixture("no_such_file.txt")), 0);
    EXPECT_EQ(t.size(), 10);
    EXPECT_EQ(P35ConversionTable(fixture("no_such_file.txt")).size(), 0);
}

TEST(P35ConversionTable, LooksUpTheFirstEntryOfThePair)
{
    P35ConversionTable t;
    // The order of these calls is part of the test: this entry comes before the one for "X" with
    // the same units, and the first that fits wins.
    t.append("ANY", "A", "B", 1000.0, 0.0);
    t.append("X", "A", "B", 1.0, 0.0);
    t.append("X", "C", "D", 2.0, 3.0);
    t.append("Y", "CC", "E", 4.0, 0.0);
    t.append("ANY", "C", "F", 5.0, 0.0);
    struct Case
    {
        const char *key, *source, *target;
        bool known;
        double factor, offset;
    } cases[] = {
        {"X", "A", "B", true, 1000.0, 0.0}, // the "ANY" entry comes first
        {"X", "C", "D", true, 2.0, 3.0},
        {"Z", "C", "D", false, -7.0, -7.0}, // outputs left as they were
        {"Z", "Q", "Q", true, 1.0, 0.0},    // equal units need no entry
        {"Z", "", "", true, 1.0, 0.0},
        {"Z", "C", "F", true, 5.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.source + " " + c.target);
        // The start value -7 occurs in no entry, so outputs that were not touched can be told from
        // a conversion that was found.
        double factor = -7.0, offset = -7.0;
        EXPECT_EQ(t.conversion(c.key, c.source, c.target, factor, offset), c.known);
        EXPECT_EQ(factor, c.factor);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST(P35ConversionTable, TargetUnitMatchesTheWholeSourceCode)
{
    P35ConversionTable t;
    t.append("X", "CC", "E", 4.0, 0.0);
    // Here the "ANY" entry comes before the one for "X", and still X with unit C has to give "D":
    // targetUnit() prefers an entry of the key itself over "ANY", whereas conversion() takes
    // whichever comes first.
    t.append("ANY", "C", "F", 5.0, 0.0);
    t.append("X", "C", "D", 2.0, 3.0);
    t.append("ANY", "G", "H", 1.0, 0.0);
    struct Case
    {
        const char *key, *source, *target;
    } cases[] = {
        {"X", "C", "D"},  // not "E" of the longer code "CC"
        {"X", "CC", "E"},
        {"Y", "C", "F"},  // the "ANY" entry when the key has none
        {"X", "G", "H"},
        {"X", "", ""},    // an empty code matches nothing
        {"X", "CCC", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(t.targetUnit(c.key, c.source), QLatin1String(c.target)) << c.key << " " << c.source;
}

TEST(P35ConversionTable, ReadsUtf8ElseWindows1252)
{
    QTemporaryDir dir;
    // "µ" as UTF-8 (C2 B5) and as Windows-1252 (B5), both with CR LF ends.
    const QString utf8 = dir.filePath("utf8.txt");
    const QString cp1252 = dir.filePath("cp1252.txt");
    ASSERT_TRUE(testsupport::writeBytes(utf8, "ANY\t\xc2\xb5mol\tmol\t1e-6\t0\r\n"));
    // A lone B5 byte is not valid UTF-8, and that is what leads to the second encoding. The added
    // line shows that reading goes on after it, with either kind of line end.
    ASSERT_TRUE(testsupport::writeBytes(cp1252, "ANY\t\xb5mol\tmol\t1e-6\t0\r\nANY\tb\tc\t2\t0\n"));
    for (const QString &path : {utf8, cp1252}) {
        P35ConversionTable t(path);
        ASSERT_GE(t.size(), 1) << qPrintable(path);
        EXPECT_EQ(t.unitPairs().first(), QString::fromUtf8("\xc2\xb5mol mol")) << qPrintable(path);
        EXPECT_EQ(t.factors().first(), 1e-6);
        EXPECT_EQ(t.offsets().first(), 0.0);
    }
    EXPECT_EQ(P35ConversionTable(cp1252).unitPairs().last(), QStringLiteral("b c"));
}

// --- Vocabulary --------------------------------------------------------------------

TEST(P35Vocabulary, ReadsTheConceptsOfTheSkosFile)
{
    RSdnImportSettings settings;
    settings.setLabel("SDN:P06::UPAA", "degC", true);
    P35Vocabulary vocabulary(fixture("p35_vocab_small.xml"), &settings);
    // EPC00004 is deprecated, EPC00005 has no unit.
    ASSERT_EQ(vocabulary.concepts().keys(), QList<int>({-6, -3, -2, -1}));
    const P35Concept *t = vocabulary.concepts().value(-1);
    EXPECT_EQ(t->identifier, QStringLiteral("SDN:P35::EPC00001"));
    EXPECT_EQ(t->label, QStringLiteral("Water temperature"));
    EXPECT_EQ(t->definition, QStringLiteral("Temperature of the water body."));
    EXPECT_EQ(t->unitCode, QStringLiteral("SDN:P06::UPAA"));
    EXPECT_EQ(t->contributorCodes, QStringList({"SDN:P01::TEMPPR01", "SDN:P01::TEMPS901"}));
    // A resource of fewer than three parts gives an empty code.
    EXPECT_EQ(vocabulary.concepts().value(-2)->contributorCodes,
              QStringList({"SDN:P01::DOXYZZXX", "SDN:P01::DOXMZZXX", QString()}));
    // A unit with a label in the settings gives the label; one without gives its code unchanged.
    EXPECT_EQ(vocabulary.unitText("SDN:P06::UPAA"), QStringLiteral("degC"));
    EXPECT_EQ(vocabulary.unitText("SDN:P06::UPOX"), QStringLiteral("SDN:P06::UPOX"));
    // Unlike the conversion table, the vocabulary is emptied when a file cannot be read.
    EXPECT_EQ(vocabulary.read(fixture("no_such_file.xml")), 0);
    EXPECT_TRUE(vocabulary.concepts().isEmpty());
}

TEST(P35Vocabulary, SameEpcNumberKeepsTheLastConcept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("v.xml");
    // EPC00007 and EPC7 both mean number 7 and share the key -7, where the later one stays. NONE
    // has no number and ends up under 0. The unit code is put together from the resource path:
    // /a/P06/x/U2/ gives SDN:P06::U2.
    ASSERT_TRUE(testsupport::writeBytes(
        path, "<rdf:RDF><skos:Collection>"
              "<skos:member><skos:Concept><dc:identifier>SDN:P35::EPC00007</dc:identifier>"
              "<skos:prefLabel>first</skos:prefLabel><skos:related rdf:resource=\"/a/P06/x/U1/\"/>"
              "</skos:Concept></skos:member>"
              "<skos:member><skos:Concept><dc:identifier>SDN:P35::EPC7</dc:identifier>"
              "<skos:prefLabel>second</skos:prefLabel><skos:related rdf:resource=\"/a/P06/x/U2/\"/>"
              "</skos:Concept></skos:member>"
              "<skos:member><skos:Concept><dc:identifier>SDN:P35::NONE</dc:identifier>"
              "<skos:related rdf:resource=\"/a/P06/x/U3/\"/></skos:Concept></skos:member>"
              "</skos:Collection></rdf:RDF>"));
    // The settings are optional; without them the vocabulary can still be read.
    P35Vocabulary vocabulary(path, nullptr);
    ASSERT_EQ(vocabulary.concepts().keys(), QList<int>({-7, 0}));
    EXPECT_EQ(vocabulary.concepts().value(-7)->label, QStringLiteral("second"));
    EXPECT_EQ(vocabulary.concepts().value(-7)->unitCode, QStringLiteral("SDN:P06::U2"));
}

TEST(P35Vocabulary, FileVersion)
{
    QTemporaryDir dir;
    // Only a whole number inside the collection element counts, with blanks around it allowed. A
    // decimal number, a version outside the collection, a missing one and a file that is not XML
    // all give -1.
    struct Case
    {
        const char *content;
        int version;
    } cases[] = {
        {"<r><skos:Collection><owl:versionInfo> 31 </owl:versionInfo></skos:Collection></r>", 31},
        {"<r><skos:Collection><owl:versionInfo>3.1</owl:versionInfo></skos:Collection></r>", -1},
        {"<r><skos:Collection/></r>", -1},
        {"<r><owl:versionInfo>5</owl:versionInfo></r>", -1},
        {"not xml", -1},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("v%1.xml").arg(n++));
        ASSERT_TRUE(testsupport::writeBytes(path, c.content));
        EXPECT_EQ(P35Vocabulary::fileVersion(path), c.version) << c.content;
    }
    EXPECT_EQ(P35Vocabulary::fileVersion(fixture("p35_vocab_small.xml")), 12);
    EXPECT_EQ(P35Vocabulary::fileVersion(dir.filePath("none.xml")), -1);
}

// --- Aggregation --------------------------------------------------------------------

class P35AggregationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The aggregated variables are of a derived kind, so the kinds are registered before a
        // test creates one.
        registerAllDerivedKinds();
        settings.setLabel("SDN:P06::UPAA", "degC", true);
        settings.setLabel("SDN:P06::UPOX", "umol/l", true);
    }
    void TearDown() override
    {
        // The set belongs to the fixture, so the collection has to let go of it. `c` is null if
        // open() did not get that far.
        if (c)
            c->setDerivedVariableSet(nullptr);
    }
    // Creates the collection file, opens it and attaches the derived variable set, which has to be
    // in place before aggregate() adds to it. It returns nothing because the ASSERT macros need a
    // void function.
    void open(const QVector<int> &empties = {})
    {
        const QString path = dir.filePath("Sdn.hux");
        ASSERT_TRUE(makeSdnCollection(path, empties));
        c = openSdnCollection(path);
        ASSERT_TRUE(c);
        c->setDerivedVariableSet(&set);
    }
    // Runs the aggregation with the fixture's inputs and returns the number of merged variables.
    // The ids, the message and the description are left in the members.
    int aggregate(int algorithm = P35BestOf, int infos = 0)
    {
        return P35Aggregation(&vocabulary, c.get(), &table, &settings, scheme, algorithm, infos,
                              &ids, &message, &description);
    }

    QTemporaryDir dir;
    RSdnImportSettings settings;
    // The settings are declared before the vocabulary because it is built with their address.
    P35Vocabulary vocabulary{fixture("p35_vocab_small.xml"), &settings};
    P35ConversionTable table{fixture("p35_conversions.txt")};
    HUXQualityFlagSet scheme{HUXQualityFlagSet::HUX};
    RDrvdVariableSet set;
    // Declared after the set, so the collection is destroyed before it.
    std::unique_ptr<RCollection> c;
    // The 99 names no variable of the collection; it has to be gone afterwards, which shows that
    // the list is replaced and not added to.
    QList<int> ids{99};
    QString message;
    QString description;
};

TEST_F(P35AggregationTest, PlansOneVariablePerConceptWithMembers)
{
    open();
    ASSERT_EQ(aggregate(P35BestOf, 1), 2);
    // Oxygen (EPC00002) is added first, temperature (EPC00001) second.
    const int oxygen = 32000, temperature = 32001;
    // Each merged variable stands in for its members: Temp1, Temp2, Oxy1 and Oxy2 are gone from
    // the list. Variables that were not merged keep their own ids.
    EXPECT_EQ(ids, QList<int>({Depth, temperature, oxygen, Sal, Nitrate1, Nitrate2}));
    const RDrvdVariable *t = c->derivedVariable(temperature);
    const RDrvdVariable *o = c->derivedVariable(oxygen);
    ASSERT_TRUE(t && o);
    EXPECT_EQ(t->kind(), DRVDVART::SDNAGGREGATEDVAR);
    EXPECT_EQ(t->label(), QStringLiteral("Water temperature"));
    EXPECT_EQ(t->units(), QStringLiteral("degC"));
    EXPECT_EQ(t->inputIds(), QVector<int>({Temp1, Temp2}));
    // All factors come first, then all offsets, in the order of the input ids. Temp1 gets 1.0 and
    // 0.0; Temp2 gets 1.0 and -273.15, so 283.15 K becomes 10 degC.
    EXPECT_EQ(t->doubleParams(), QVector<double>({1.0, 1.0, 0.0, -273.15}));
    EXPECT_EQ(t->intParams(), QVector<int>({P35BestOf, 1}));
    EXPECT_EQ(t->comment(), QStringLiteral("Codes: SDN:P35::EPC00001 SDN:P06::UPAA"));
    EXPECT_EQ(t->valueType(), int(HUXVariable::FLOAT));
    // The merged variable uses the SeaDataNet flags although the scheme passed in is the HUX one.
    EXPECT_EQ(t->qualityFlagSet()->id(), int(HUXQualityFlagSet::SEADATANET));
    // Oxy2 holds two codes of the concept and is a member once; the empty
    // code of the malformed resource takes nobody.
    EXPECT_EQ(o->inputIds(), QVector<int>({Oxy1, Oxy2}));
    // Oxy1 is converted from ml/l by 44.661, while Oxy2 already has the concept's unit and gets
    // 1.0; both offsets are 0.
    EXPECT_EQ(o->doubleParams(), QVector<double>({44.661, 1.0, 0.0, 0.0}));
    EXPECT_EQ(o->units(), QStringLiteral("umol/l"));

    // Nitrate1's entry has no readable factor: silent. Nitrate2's line had
    // four fields: reported.
    EXPECT_TRUE(message.startsWith(
        "'Nitrate2 [ppt]'  not used for  'SDN:P35::EPC00003 [umol/l]'.\n\tConversion  "
        "'SDN:P06::UPPT'  >  'SDN:P06::UPOX'  not known.\n\n")) << qPrintable(message);
    EXPECT_FALSE(message.contains("Nitrate1"));
    EXPECT_TRUE(message.contains(QLatin1String(P35SupportAddress)));

    // The text after "Source:" depends on the run, so the start and the list of variables are
    // checked apart.
    EXPECT_TRUE(description.startsWith("P35 Aggregated HUX Collection\n\nAlgorithm:\tBestOf\n"
                                       "Per-Sample Infos:\tYes\nSource:\t"));
    // Concepts appear in the order in which they were added, oxygen before temperature, which is
    // also the order of their keys, -2 before -1.
    EXPECT_TRUE(description.contains(
        "\nP35 Aggregated Variables:\n\nSDN:P35::EPC00002: Dissolved oxygen [umol/l]\n"
        "\tOxy1 [ml/l] Codes: SDN:P01::DOXYZZXX SDN:P06::UMLL\n"
        "\tOxy2 [umol/l] Codes: SDN:P01::DOXMZZXX SDN:P06::UPOX SDN:P01::DOXYZZXX\n"
        "\nSDN:P35::EPC00001: Water temperature [degC]\n"
        "\tTemp1 [degC] Codes: SDN:P01::TEMPPR01 SDN:P06::UPAA\n"
        "\tTemp2 [K] Codes: SDN:P01::TEMPS901 SDN:P06::UPKA\n")) << qPrintable(description);
}

TEST_F(P35AggregationTest, NothingToAggregate)
{
    open();
    // Without any conversion the temperature still merges (Temp1 needs none):
    // an empty table keeps only members in the concept's own unit.
    P35ConversionTable none;
    // Both concepts still come out, with one member each: Temp1 is already in degC and Oxy2 in
    // umol/l, while Temp2 and Oxy1 would need a conversion.
    EXPECT_EQ(P35Aggregation(&vocabulary, c.get(), &none, &settings, scheme, 0, 0, &ids, &message,
                             &description), 2);
    // Removes the variables of the first run, so that the empty list at the end of the test speaks
    // for the second run alone.
    for (int id : c->variableIds(false, true))
        c->removeDerivedVariable(id);

    // A vocabulary whose concepts nobody feeds: the report is dropped.
    QTemporaryDir d;
    const QString path = d.filePath("v.xml");
    ASSERT_TRUE(testsupport::writeBytes(
        path, "<r><skos:Collection><skos:member><skos:Concept>"
              "<dc:identifier>SDN:P35::EPC00009</dc:identifier>"
              "<skos:related rdf:resource=\"/c/P06/current/UPOX/\"/>"
              "<skos:narrower rdf:resource=\"/c/P01/current/NTRAZZXX/\"/>"
              "</skos:Concept></skos:member></skos:Collection></r>"));
    P35Vocabulary nitrateOnly(path, &settings);
    message.clear();
    EXPECT_EQ(P35Aggregation(&nitrateOnly, c.get(), &table, &settings, scheme, 1, 0, &ids,
                             &message, &description), 0);
    // The whole text is compared, so lines about single variables that were not used must not be
    // in it.
    EXPECT_EQ(message, QStringLiteral("Could not find contributing variables for any P35 aggregated "
                                      "variable.\n\nNo output collection will be created."));
    EXPECT_TRUE(c->variableIds(false, true).isEmpty());
}

TEST(P35AggregationUnsuitable, NoVariableWithUnitCode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Plain.hux");
    QList<HUXVariable *> data = {binarytest::dataVariable("Depth", V::FLOAT, 4, "m")};
    // The variable has a parameter code but no P06 unit code, and without a unit nothing can be
    // converted. That is reported differently from a suitable collection whose concepts find no
    // members.
    data.first()->setCodes("SDN:P01::ADEPZZ01");
    ASSERT_TRUE(binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102), data));
    std::unique_ptr<RCollection> c = openSdnCollection(path);
    ASSERT_TRUE(c);
    RDrvdVariableSet set;
    c->setDerivedVariableSet(&set);
    P35Vocabulary vocabulary(fixture("p35_vocab_small.xml"), nullptr);
    P35ConversionTable table;
    const HUXQualityFlagSet scheme;
    QList<int> ids;
    QString message, description;
    EXPECT_EQ(P35Aggregation(&vocabulary, c.get(), &table, nullptr, scheme, 1, 0, &ids, &message,
                             &description), 0);
    EXPECT_EQ(message, QStringLiteral("Collection is not suitable for SDN aggregation.\n\n"
                                      "No output collection will be created."));
    // Even when nothing is merged the ids are filled in, with the collection's own variables.
    EXPECT_EQ(ids, c->variableIds(true, false));
    // The set is declared after the collection here and so is destroyed before it; without this
    // line the collection would be left with a pointer to a set that is gone.
    c->setDerivedVariableSet(nullptr);
}

// The merged values of every station and sample against numpy: the median
// of the members' values converted with the table's factors and offsets
// (UseAll), the same with all flags equal under BestOf.
TEST_F(P35AggregationTest, MergedValuesEqualNumpyMedianOfConvertedMembers)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "Debian's python3 with numpy is missing";
    open();
    for (int algorithm : {P35UseAll, P35BestOf}) {
        SCOPED_TRACE(algorithm);
        ASSERT_EQ(aggregate(algorithm), 2);
        // The members' raw values; numpy gets the conversions from the
        // fixture's own numbers: K to degC by -273.15, ml/l to umol/l by 44.661.
        std::vector<double> t1, t2, o1, o2;
        // The values are strung together station by station and sample by sample. The comparison
        // below walks in the same order with `at`, so the two loops must stay alike.
        for (int i = 0; i < Stations; ++i)
            for (int k = 0; k < samplesOf(i); ++k) {
                // Missing values become NaN, because the script shifts and scales the columns
                // first: the missing value minus 273.15 could no longer be recognised.
                auto raw = [&](int v) {
                    const double x = valueOf(v, i, k);
                    return HUX::isMissing(x) ? std::nan("") : x;
                };
                t1.push_back(raw(Temp1));
                t2.push_back(raw(Temp2));
                o1.push_back(raw(Oxy1));
                o2.push_back(raw(Oxy2));
            }
        // Each column of an array is one sample and each row one member. For two members the
        // median is their mean: 10 degC and 285.15 K, which is 12 degC, give 11. With one member
        // present its value is taken, and with none the missing value is printed.
        const QString script =
            QStringLiteral(
                "import numpy as np\nnan = float('nan')\n"
                "t = np.array([%1, np.array(%2) - 273.15])\n"
                "o = np.array([np.array(%3) * 44.661, %4])\n"
                "for m in (t, o):\n"
                "    for col in m.T:\n"
                "        v = col[~np.isnan(col)]\n"
                "        print(repr(float(np.median(v))) if v.size else '-1e10')\n")
                .arg(testsupport::pythonList(t1), testsupport::pythonList(t2),
                     testsupport::pythonList(o1), testsupport::pythonList(o2));
        bool ok = false;
        const std::vector<double> expected = testsupport::runPythonNumbers(script, &ok);
        ASSERT_TRUE(ok);
        // All temperatures are printed before all oxygens, so the oxygen of a sample lies
        // t1.size() places after its temperature.
        ASSERT_EQ(expected.size(), 2 * t1.size());
        RStation s(c.get(), 1000);
        size_t at = 0;
        int merged = 0;
        for (int i = 0; i < Stations; ++i) {
            ASSERT_EQ(s.readData(i), HUX::NoErr);
            // The ids are the same in both rounds because the loop removes the derived variables
            // at its end. The pointers are fetched again after each readData(), since they hold
            // the values of the station just read.
            const double *tv = s.varValues(c->derivedVariable(32001), false);
            const double *ov = s.varValues(c->derivedVariable(32000), false);
            ASSERT_TRUE(tv && ov);
            for (int k = 0; k < samplesOf(i); ++k, ++at) {
                SCOPED_TRACE(QStringLiteral("station %1 sample %2").arg(i).arg(k).toStdString());
                const double et = expected[at];
                const double eo = expected[t1.size() + at];
                for (auto [got, want] : {std::pair{tv[k], et}, std::pair{ov[k], eo}}) {
                    if (want == Missing) {
                        EXPECT_EQ(got, Missing);
                    } else {
                        // The allowed difference grows with the value: 1.1e-11 for a result of 11.
                        // Missing values have to match exactly.
                        EXPECT_NEAR(got, want, 1e-12 * std::fabs(want));
                        ++merged;
                    }
                }
            }
        }
        // Keeps the test from passing when nearly all samples are missing and hardly a number has
        // been compared.
        EXPECT_GT(merged, 100);
        for (int id : c->variableIds(false, true))
            c->removeDerivedVariable(id);
    }
}

} // namespace
