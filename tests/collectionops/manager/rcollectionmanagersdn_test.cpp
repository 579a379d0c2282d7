// The SeaDataNet harmonization plan of the collection manager, with its
// settings file in the installation's include folder and the import
// settings of the installation and the user folder.

#include "managerdoubles.h"
#include "sdnfixture.h"
#include "testsupport.h"

#include "allkinds.h"
#include "drvdvartypes.h"
#include "huxqualityflagset.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rstation.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace sdntest;

class SdnHost : public managertest::FakeHost
{
public:
    // Lets each test choose the folder in which the manager looks for the installed settings.
    QString installationFolder() const override { return installation; }
    QString installation;
};

// The oxygen code appears twice, and the later description, "Oxygen", is the one expected in the
// merged variable. The temperature entry sits inside a group, so entries have to be found at any
// depth. "ANY" stands for every parameter, while the oxygen conversion with factor 44.661 holds
// for its own code only.
const char *const Settings =
    "<?xml version=\"1.0\"?>\n<SdnHarmonizationSettings>\n"
    " <Parameters>\n"
    "  <Entry code=\"SDN:P01::DOXYZZXX\" descr=\"old\"/>\n"
    "  <Group><Entry code=\"SDN:P01::TEMPPR01\" descr=\"Temperature\"/></Group>\n"
    "  <Entry code=\"SDN:P01::NTRAZZXX\" descr=\"Nitrate\"/>\n"
    "  <Entry code=\"SDN:P01::DOXYZZXX\" descr=\"Oxygen\"/>\n"
    " </Parameters>\n"
    " <UnitConversions>\n"
    "  <Entry param=\"SDN:P01::DOXYZZXX\" source=\"SDN:P06::UMLL\" target=\"SDN:P06::UPOX\" factor=\"44.661\"/>\n"
    "  <Entry param=\"ANY\" source=\"SDN:P06::UPOX\" target=\"SDN:P06::UPOX\" factor=\"1\"/>\n"
    "  <Entry param=\"ANY\" source=\"SDN:P06::UPAA\" target=\"SDN:P06::UPAA\" factor=\"1\"/>\n"
    // A target without a readable factor: Nitrate1 stays as it is.
    "  <Entry param=\"SDN:P01::NTRAZZXX\" source=\"SDN:P06::UMMC\" target=\"SDN:P06::UPOX\" factor=\"x\"/>\n"
    // A longer code of which Nitrate2's "SDN:P06::UPPT" is a prefix.
    "  <Entry param=\"ANY\" source=\"SDN:P06::UPPTX\" target=\"SDN:P06::UPOX\" factor=\"7\"/>\n"
    " </UnitConversions>\n"
    "</SdnHarmonizationSettings>\n";

class SdnHarmonizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The kinds have to be registered before a plan makes derived variables of them.
        registerAllDerivedKinds();
        host.installation = dir.filePath("install");
        host.user = dir.filePath("user") + QLatin1Char('/');
        ASSERT_TRUE(testsupport::writeBytes(
            host.installation + "/import/sdn_import_settings.xml",
            "<S><Labels><Entry code=\"SDN:P06::UPOX\" value=\"umol/l\"/>"
            "<Entry code=\"SDN:P06::UPAA\" value=\"deg C\"/></Labels></S>"));
        // The user folder overrides one label, "deg C" becoming "degC", and leaves the other to
        // the installation. Both files therefore have to be read.
        ASSERT_TRUE(testsupport::writeBytes(
            host.user + "import/sdn_import_settings.xml",
            "<S><Labels><Entry code=\"SDN:P06::UPAA\" value=\"degC\"/></Labels></S>"));
    }
    void TearDown() override
    {
        // The set is declared after the manager and is destroyed before it, so the collection must
        // let go of it first.
        if (manager.currentCollection())
            manager.currentCollection()->setDerivedVariableSet(nullptr);
    }
    // Oxy2 and Temp2 given the codes of Oxy1's and Temp1's parameters; no
    // salinity samples.
    void open(const char *settings = Settings)
    {
        // A null pointer writes nothing, which leaves whatever settings file is already in the
        // installation folder.
        if (settings) {
            ASSERT_TRUE(testsupport::writeBytes(
                host.installation + "/include/import/sdn_harmonization_settings.xml", settings));
        }
        // The counter gives each collection of a test its own file.
        const QString path = dir.filePath(QStringLiteral("Sdn%1.hux").arg(made++));
        ASSERT_TRUE(makeSdnCollection(path, {Sal},
                                      {{Oxy2, "SDN:P01::DOXYZZXX SDN:P06::UPOX"},
                                       {Temp2, "SDN:P01::TEMPPR01 SDN:P06::UPAA"}}));
        ASSERT_TRUE(manager.openCollection(path, QString(), 3));
        manager.currentCollection()->setDerivedVariableSet(&set);
    }
    int harmonize()
    {
        // Returns the number of merged variables; ids, message and info are filled by the call.
        // The two 1s appear in the info text as "BestOf" and "Yes".
        return manager.prepareSdnHarmonization(1, 1, scheme, ids, message, info);
    }

    QTemporaryDir dir;
    int made = 0;
    SdnHost host;
    RCollectionManager manager{&host};
    RDrvdVariableSet set;
    const HUXQualityFlagSet scheme{HUXQualityFlagSet::HUX};
    // Starts with a stale entry, so the test also shows that the plan replaces the list instead of
    // adding to it.
    QList<int> ids{99};
    QString message;
    QString info;
};

TEST_F(SdnHarmonizationTest, MergesFamiliesOfOneParameterAndTargetUnit)
{
    open();
    ASSERT_EQ(harmonize(), 2) << qPrintable(message);
    RCollection *c = manager.currentCollection();
    // Temperature (the last key) is made first. Salinity has no samples;
    // Nitrate1 has no factor and Nitrate2 no target: both stay.
    const int temperature = 32000, oxygen = 32001;
    // Oxygen takes the place of its family ahead of temperature, although its higher number shows
    // that it was made second. Salinity drops out of the list.
    EXPECT_EQ(ids, QList<int>({Depth, oxygen, temperature, Nitrate1, Nitrate2}));
    const RDrvdVariable *o = c->derivedVariable(oxygen);
    const RDrvdVariable *t = c->derivedVariable(temperature);
    ASSERT_TRUE(o && t);
    // The pair filed last comes first.
    EXPECT_EQ(o->inputIds(), QVector<int>({Oxy2, Oxy1}));
    // The factors stand in the order of the inputs: 1 for Oxy2, which is already in the target
    // unit, and 44.661 for Oxy1.
    EXPECT_EQ(o->doubleParams(), QVector<double>({1.0, 44.661, 0.0, 0.0}));
    EXPECT_EQ(o->intParams(), QVector<int>({1, 1}));
    EXPECT_EQ(o->kind(), DRVDVART::SDNAGGREGATEDVAR);
    // The label is an asterisk and the label of the first input, so it changes with the input
    // order.
    EXPECT_EQ(o->label(), QStringLiteral("*Oxy2"));
    EXPECT_EQ(o->units(), QStringLiteral("umol/l"));
    EXPECT_EQ(o->comment(), QStringLiteral("Codes: SDN:P01::DOXYZZXX SDN:P06::UPOX | Descr: Oxygen"));
    EXPECT_EQ(o->valueType(), int(HUXVariable::FLOAT));
    EXPECT_EQ(o->qualityFlagSet()->id(), int(HUXQualityFlagSet::SEADATANET));
    EXPECT_EQ(t->inputIds(), QVector<int>({Temp2, Temp1}));
    EXPECT_EQ(t->units(), QStringLiteral("degC")); // the user folder's text
    EXPECT_TRUE(message.isEmpty()) << qPrintable(message);
    EXPECT_TRUE(info.startsWith("SDN Harmonized HUX Collection\n\nAlgorithm:\tBestOf\n"
                                "Per-Sample Infos:\tYes\nSource:\t"));
    EXPECT_TRUE(info.contains("\nSDN Harmonized Variables:\n\nSDN:P01::TEMPPR01 SDN:P06::UPAA: "
                              "*Temp2 [degC]\n\tTemp2 [K] Codes: SDN:P01::TEMPPR01 SDN:P06::UPAA\n"
                              "\tTemp1 [degC] Codes: SDN:P01::TEMPPR01 SDN:P06::UPAA\n"
                              "\nSDN:P01::DOXYZZXX SDN:P06::UPOX: *Oxy2 [umol/l]\n"))
        << qPrintable(info);

    // The merged oxygen of one sample: both members present, the median of
    // 220 + i - 0.5 k and 44.661 x (5 + 0.013 (i + k)).
    RStation s(c, 1000);
    ASSERT_EQ(s.readData(3), HUX::NoErr);
    const double *v = s.varValues(c->derivedVariable(oxygen), false);
    ASSERT_TRUE(v);
    // With i = 3 and k = 0 the formulas above give 223 and about 225.05. The median of two values
    // is their mean, about 224.02.
    const double a = valueOf(Oxy2, 3, 0), b = 44.661 * valueOf(Oxy1, 3, 0);
    EXPECT_NEAR(v[0], 0.5 * (a + b), 1e-9);
}

// The cases stop at different stages. Without readable settings there is no message; settings that
// match nothing in the collection make it unsuitable; a matching nitrate entry whose factor is not
// a number gets further but leaves no variable to merge.
TEST_F(SdnHarmonizationTest, NothingToHarmonize)
{
    struct Case
    {
        const char *settings;
        int result;
        const char *message;
    } cases[] = {
        {nullptr, 0, ""}, // no settings file: no message
        {"not xml", 0, ""},
        {"<S><Parameters><Entry code=\"SDN:P01::PSALST01\"/></Parameters><UnitConversions>"
         "<Entry param=\"ANY\" source=\"SDN:P06::UUUU\" target=\"SDN:P06::UUUU\" factor=\"1\"/>"
         "</UnitConversions></S>",
         0, "Collection is not suitable for SDN harmonization.\n\nNo output collection will be created."},
        {"<S><Parameters><Entry code=\"SDN:P01::NTRAZZXX\"/></Parameters><UnitConversions>"
         "<Entry param=\"ANY\" source=\"SDN:P06::UMMC\" target=\"SDN:P06::UPOX\" factor=\"none\"/>"
         "</UnitConversions></S>",
         0, "Could not find contributing variables.\n\nNo output collection will be created."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "(none)");
        // Removed each time, so that the case without settings would hold at any place in the
        // list.
        QFile::remove(host.installation + "/include/import/sdn_harmonization_settings.xml");
        if (manager.currentCollection()) {
            // All cases share one set, so it is detached before its collection is closed and
            // attached to the next one in open.
            manager.currentCollection()->setDerivedVariableSet(nullptr);
            manager.closeCollection(true, false);
        }
        open(c.settings);
        // Cleared so that the text of the previous case cannot be taken for the result of this
        // one.
        message.clear();
        EXPECT_EQ(harmonize(), c.result);
        EXPECT_EQ(message, QLatin1String(c.message));
        // A plan that ends with 0 must not leave derived variables behind.
        EXPECT_TRUE(manager.currentCollection()->variableIds(false, true).isEmpty());
    }
}

// The installed settings file reads and merges the oxygen family.
TEST_F(SdnHarmonizationTest, InstalledSettingsFile)
{
    // Points the host at the real data folder. The null argument matters here: with settings text,
    // open would write over the installed file.
    host.installation = testsupport::dataPath("../../data");
    open(nullptr);
    ASSERT_GE(harmonize(), 1) << qPrintable(message);
    // The depth comes first in ids, so index 1 is the merged oxygen.
    EXPECT_EQ(manager.currentCollection()->derivedVariable(ids.at(1))->inputIds(),
              QVector<int>({Oxy2, Oxy1}));
}

} // namespace
