// The carbon parameter settings: the rows each kind and input pair show,
// the stored values shown and written back, and typed pressures and
// temperatures that are no number keeping the dialog open.

#include "derivedfixture.h"

#include "dlgcarbonproperties.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace dlgcarbonproperties_test {

using namespace derivedtest;
using namespace DRVDVART;

namespace {

// The storage DlgCarbonProperties reads and writes through pointers. The defaults describe a plain
// "ALK,DIC" choice with everything in situ, -1e10 being the in-situ marker for pressures and
// temperatures.
struct Values
{
    int constants = 3, pair = 0, inputPhScale = 0, phScale = 0;
    double inputPressure = -1e10, inputTemperature = -1e10, pressure = -1e10, temperature = -1e10;
};

// Every dialog made here works on the one member v. A test sets v, calls make(), and reads v again
// after accept(); assigning Values() resets the numbers without moving them, so the addresses stay
// good.
class DlgCarbonTest : public DerivedTest
{
protected:
    void SetUp() override { open(); }
    std::unique_ptr<DlgCarbonProperties> make(int kind)
    {
        return std::unique_ptr<DlgCarbonProperties>(new DlgCarbonProperties(
            nullptr, QStringLiteral("Settings - test"), collection.get(), kind, &v.constants, &v.pair,
            &v.inputPressure, &v.inputTemperature, &v.pressure, &v.temperature, &v.inputPhScale, &v.phScale));
    }
    static bool shown(DlgCarbonProperties *d, const char *box)
    {
        // Asks whether the box would be visible if the dialog were, since these tests never show
        // it.
        return d->combo(box)->isVisibleTo(d);
    }
    static QStringList items(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    Values v;
};

// The input pressure and temperature rows depend on the pair as well as the kind: for CO2_ANYP
// they are hidden with pair 0, "ALK,DIC", and shown with pair 8. The input pH scale stays hidden
// in both.
TEST_F(DlgCarbonTest, RowsFollowTheKindAndTheInputPair)
{
    const struct
    {
        int kind;
        int pair;
        // Pairs the box must offer, in order. A kind leaves out the pairs that contain its own
        // result: TCO2_ANYP has none with DIC and TALK_ANYP none with ALK.
        QStringList pairs;
        // Pressure and temperature share one flag on the output side and one on the input side, as
        // they appear and disappear together.
        bool output, outputPlace, outputPh, inputPlace, inputPh;
    } cases[] = {
        {PH_ANYP, 1, {"ALK,DIC", "ALK,pH", "ALK,fCO2", "ALK,pCO2", "DIC,pH", "DIC,fCO2", "DIC,pCO2", "fCO2,pH", "pCO2,pH"},
         true, true, true, true, true},
        {CO2_ANYP, 0, {"ALK,DIC", "ALK,pH", "ALK,fCO2", "ALK,pCO2", "DIC,pH", "DIC,fCO2", "DIC,pCO2", "fCO2,pH", "pCO2,pH"},
         true, true, false, false, false},
        {CO2_ANYP, 8, {"ALK,DIC", "ALK,pH", "ALK,fCO2", "ALK,pCO2", "DIC,pH", "DIC,fCO2", "DIC,pCO2", "fCO2,pH", "pCO2,pH"},
         true, true, false, true, false},
        {TCO2_ANYP, 5, {"ALK,pH", "ALK,fCO2", "ALK,pCO2", "fCO2,pH", "pCO2,pH"}, false, false, false, true, true},
        {TALK_ANYP, 3, {"DIC,pH", "DIC,fCO2", "DIC,pCO2", "fCO2,pH", "pCO2,pH"}, false, false, false, true, true},
        {FCO2_PCO2, 10, {"pCO2"}, false, false, false, true, false},
        {PCO2_FCO2, 9, {"fCO2"}, false, false, false, true, false},
        {PH_TCO2TALK, 0, {"ALK,DIC"}, true, true, true, false, false},
        {PCO2_TCO2TALK, 0, {"ALK,DIC"}, true, true, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Starts from the defaults, so that a case depends on its kind and pair alone.
        v = Values();
        v.pair = c.pair;
        auto d = make(c.kind);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Settings - test"));
        EXPECT_EQ(items(d->combo("cbInputVars")), c.pairs);
        EXPECT_EQ(d->outputGroup()->isVisibleTo(d.get()), c.output);
        EXPECT_EQ(shown(d.get(), "cbPress"), c.outputPlace);
        EXPECT_EQ(shown(d.get(), "cbTemp"), c.outputPlace);
        EXPECT_EQ(shown(d.get(), "cbPHS"), c.outputPh);
        EXPECT_EQ(shown(d.get(), "cbPressIn"), c.inputPlace);
        EXPECT_EQ(shown(d.get(), "cbTempIn"), c.inputPlace);
        EXPECT_EQ(shown(d.get(), "cbInpPHS"), c.inputPh);
    }
}

TEST_F(DlgCarbonTest, StoredValuesShowAndComeBack)
{
    // 7 is shown as the item whose number is 3, so 3 is what accept() writes back.
    v.constants = 7;
    v.pair = 1;
    v.inputPressure = 1500;
    // The same number means different things in the two boxes: 2e10 is "select a variable" for a
    // temperature, but for a pressure it is the item for a typed value, whose variable choice is
    // 1e10.
    v.inputTemperature = 2e10;
    v.pressure = 1e10;
    v.temperature = 25.5;
    v.inputPhScale = 2;
    auto d = make(PH_ANYP);
    EXPECT_EQ(d->combo("cbConstants")->currentText(), QStringLiteral("Best Practices Handbook 2007"));
    EXPECT_EQ(d->combo("cbPressIn")->currentText(), QStringLiteral("1500"));
    // An ordinary number selects the typed-value item, the last of the pressure box at index 2,
    // and replaces its text.
    EXPECT_EQ(d->combo("cbPressIn")->currentIndex(), 2);
    EXPECT_EQ(d->combo("cbTempIn")->currentText(), QStringLiteral("Select temperature variable"));
    EXPECT_EQ(d->combo("cbPress")->currentText(), QStringLiteral("Select pressure variable"));
    EXPECT_EQ(d->combo("cbTemp")->currentText(), QStringLiteral("25.5"));
    EXPECT_EQ(d->combo("cbInpPHS")->currentText(), QStringLiteral("Free"));
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(v.constants, 3);
    EXPECT_EQ(v.pair, 1);
    EXPECT_EQ(v.inputPressure, 1500.0);
    EXPECT_EQ(v.inputTemperature, 2e10);
    EXPECT_EQ(v.pressure, 1e10);
    EXPECT_EQ(v.temperature, 25.5);
    EXPECT_EQ(v.inputPhScale, 2);

    // "ALK,DIC" turns the variable choices of the hidden input rows into
    // the in-situ ones.
    v = Values();
    v.pair = 1;
    v.inputPressure = 1e10;
    v.inputTemperature = 2e10;
    auto e = make(PH_ANYP);
    // Changing the pair hides the input rows. A variable choice left there would be written back
    // although the user can no longer see it, so both must return to -1e10.
    e->combo("cbInputVars")->setCurrentIndex(0);
    EXPECT_EQ(e->combo("cbPressIn")->currentText(), QStringLiteral("In-situ pressure"));
    EXPECT_EQ(e->combo("cbTempIn")->currentText(), QStringLiteral("In-situ temperature"));
    e->accept();
    EXPECT_EQ(v.pair, 0);
    EXPECT_EQ(v.inputPressure, -1e10);
    EXPECT_EQ(v.inputTemperature, -1e10);
}

// Accepting succeeds in every case. With the typed-value item current, text that parses is written
// as the number, as "250.5" gives 250.5, while "abc" or an empty text gives the item's marker,
// 2e10 for pressure and 3e10 for temperature.
TEST_F(DlgCarbonTest, ATypedTextThatIsNoNumberKeepsTheMarkerOfItsItem)
{
    const struct
    {
        int pair; // 0 "ALK,DIC" hides the input rows
        const char *box;
        int item;
        const char *text;
        double value;
    } cases[] = {
        {2, "cbPressIn", 2, "Enter your pressure value here", 2e10},
        {2, "cbPressIn", 2, "abc", 2e10},
        {2, "cbPressIn", 2, "250.5", 250.5},
        {2, "cbTemp", 3, "Enter your temperature value here", 3e10},
        {2, "cbTemp", 3, "", 3e10},
        {2, "cbTemp", 3, "-1.5", -1.5},
        {2, "cbTemp", 0, "In-situ temperature", -1e10},
        // A hidden row is written back with whatever it holds.
        {0, "cbPressIn", 2, "Enter your pressure value here", 2e10},
        {0, "cbTempIn", 3, "x", 3e10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        v = Values();
        v.pair = c.pair;
        // Ordinary numbers that no case expects, so a value left unwritten cannot pass for a
        // correct result.
        v.inputPressure = 10;
        v.inputTemperature = 4;
        v.temperature = 4;
        auto d = make(CO2_ANYP);
        QComboBox *box = d->combo(c.box);
        // Comparing with the pair alone is enough because the cases with pair 0 use input boxes;
        // the output temperature box would stay visible.
        EXPECT_EQ(box->isVisibleTo(d.get()), c.pair != 0);
        // The item goes first: selecting it puts its own text into the edit field, which would
        // overwrite the typed text. Setting the edit text afterwards leaves the current item as it
        // is.
        box->setCurrentIndex(c.item);
        box->setEditText(QLatin1String(c.text));
        d->accept();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        const QByteArray name(c.box);
        // Picks the value that belongs to the box of this case; the last branch is "cbTemp".
        const double written = name == "cbPressIn" ? v.inputPressure
            : name == "cbTempIn"                   ? v.inputTemperature
                                                   : v.temperature;
        EXPECT_EQ(written, c.value);
    }
}

} // namespace

} // namespace dlgcarbonproperties_test
