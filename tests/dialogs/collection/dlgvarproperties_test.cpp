// The variable properties dialog: what OK writes into the variable, the
// change level it reports (1 descriptive, 2 storage, 3 both), what the
// value type switches and enables, and that Cancel leaves everything.

#include "dlgvarproperties.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dlgvarproperties_test {

namespace {

// The tests drive the dialog without showing it: they set its boxes, call accept or reject, and
// then read the variable and the level it was given pointers to. The variable stays with the test
// in a unique_ptr and has to outlive the dialog, which is why it is created first in every test.
typedef HUXVariable V;

// The defaults give the state that the expectations rely on: FLOAT with 4 bytes, 3 decimals,
// scheme HUX and error index 1. A changed default here shifts the expected levels, since a level
// depends on what differs from this state.
std::unique_ptr<V> variable(int valueType = V::FLOAT, int length = 4, int varType = V::BASIC)
{
    std::unique_ptr<V> v(new V(QStringLiteral("Temperature"), QStringLiteral("degC"), 3,
                               HUXQualityFlagSet::HUX, varType, valueType, length));
    v->setComment(QStringLiteral("ITS-90"));
    v->setErrorVariableIndex(1);
    return v;
}

// Index 1 is the error variable that variable() refers to. The box puts "(none)" in front, so
// choice i stands in row i + 1.
const QStringList Choices = {QStringLiteral("Depth [m]"), QStringLiteral("Temperature error"),
                             QStringLiteral("Temperature [degC]")};

// Picks by name, so the tests do not depend on the order of the types in the box. The name must
// match an entry exactly: findText returns -1 otherwise, and the box would be left without a
// selection.
void pickType(DlgVarProperties &d, const char *name)
{
    d.valueTypeBox()->setCurrentIndex(d.valueTypeBox()->findText(QLatin1String(name)));
}

// Each case starts from a fresh variable, makes one kind of edit, and checks both the level and
// the variable itself. Cases with level 0 matter as much as the others: opening and accepting the
// dialog must not count as a change.
TEST(VarProperties, OkWritesWhatChangedAndReportsItsLevel)
{
    // One edit in the dialog, the level that OK must report for it, and a check of the variable
    // afterwards.
    struct Case
    {
        const char *what;
        std::function<void(DlgVarProperties &)> edit;
        int level;
        std::function<void(const V &)> check;
    };
    const Case cases[] = {
        {"nothing", [](DlgVarProperties &) {}, 0, [](const V &v) {
             EXPECT_EQ(v.label(), QStringLiteral("Temperature"));
             EXPECT_EQ(v.errorVariableIndex(), 1);
             EXPECT_EQ(v.byteLength(), 4);
         }},
        {"an emptied label keeps the old one",
         [](DlgVarProperties &d) { d.labelEdit()->setText(QStringLiteral("   ")); }, 0,
         [](const V &v) { EXPECT_EQ(v.label(), QStringLiteral("Temperature")); }},
        {"label and units, trimmed",
         [](DlgVarProperties &d) {
             // Label and units are treated differently when empty: empty units are a valid value
             // and are stored, while a label that is blank after trimming is ignored, as in the
             // case before.
             d.labelEdit()->setText(QStringLiteral("  Pot. Temp "));
             d.unitsEdit()->setText(QString());
         },
         1,
         [](const V &v) {
             EXPECT_EQ(v.label(), QStringLiteral("Pot. Temp"));
             EXPECT_EQ(v.units(), QString());
         }},
        {"(none) removes the error variable",
         [](DlgVarProperties &d) { d.errorVariableBox()->setCurrentIndex(0); }, 1,
         [](const V &v) { EXPECT_EQ(v.errorVariableIndex(), -1); }},
        {"decimal places", [](DlgVarProperties &d) { d.digitsBox()->setValue(5); }, 1,
         [](const V &v) { EXPECT_EQ(v.significantDigits(), 5); }},
        {"scheme only",
         [](DlgVarProperties &d) {
             // Changing the scheme touches only storage, so the level is 2 without the descriptive
             // part.
             d.qualityFlagBox()->setCurrentIndex(d.qualityFlagBox()->findText(QStringLiteral("ARGO")));
         },
         2, [](const V &v) { EXPECT_EQ(v.qualityFlagSet()->id(), HUXQualityFlagSet::ARGO); }},
        {"to DOUBLE: 8 bytes and 2 decimals", [](DlgVarProperties &d) { pickType(d, "DOUBLE"); }, 3,
         [](const V &v) {
             EXPECT_EQ(v.valueType(), V::DOUBLE);
             EXPECT_EQ(v.byteLength(), 8);
             // The variable starts with 3 decimals and the new type proposes 2. That descriptive
             // change joins the storage change, which makes the level 3 and not 2.
             EXPECT_EQ(v.significantDigits(), 2);
         }},
        {"comment and type",
         [](DlgVarProperties &d) {
             d.commentEdit()->setText(QStringLiteral("new"));
             pickType(d, "TEXT");
             // Set after the type, because picking TEXT proposes a length of its own and would
             // overwrite a 40 entered earlier.
             d.byteLengthBox()->setValue(40);
         },
         3,
         [](const V &v) {
             EXPECT_EQ(v.comment(), QStringLiteral("new"));
             EXPECT_EQ(v.valueType(), V::TEXT);
             EXPECT_EQ(v.byteLength(), 40);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto v = variable();
        // A value that the dialog never reports, so even the expected 0 must have been written by
        // accept.
        int level = -7;
        DlgVarProperties d(nullptr, Choices, v.get(), true, &level);
        c.edit(d);
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(level, c.level);
        c.check(*v);
    }
}

// Picking a type fills in length and decimals at once and decides which of the two boxes can be
// edited. Only TEXT has a free length, and it has no decimals; the other types here have a fixed
// length and leave the decimals open.
TEST(VarProperties, TheValueTypeProposesLengthAndDecimalsAndEnablesTheirBoxes)
{
    struct Case
    {
        int from, fromLength;
        const char *to;
        int length, digits;
        bool digitsEnabled, lengthEnabled;
    };
    // Every row starts from a type other than its target, because a combo box reports a new index
    // only when it really changes. The first row shows that the 30 bytes of the text are not
    // carried over to FLOAT, which needs 4.
    const Case cases[] = {
        {V::TEXT, 30, "FLOAT", 4, 2, true, false},
        {V::FLOAT, 4, "TEXT", 21, 0, false, true},
        {V::FLOAT, 4, "INDEXED_TEXT", 4, 0, true, false},
        {V::FLOAT, 4, "SHORT", 2, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        auto v = variable(c.from, c.fromLength);
        int level = 0;
        DlgVarProperties d(nullptr, Choices, v.get(), true, &level);
        pickType(d, c.to);
        // Read before accept: the proposal has to be visible in the boxes as soon as the type is
        // picked.
        EXPECT_EQ(d.byteLengthBox()->value(), c.length);
        EXPECT_EQ(d.digitsBox()->value(), c.digits);
        EXPECT_EQ(d.digitsBox()->isEnabled(), c.digitsEnabled);
        EXPECT_EQ(d.byteLengthBox()->isEnabled(), c.lengthEnabled);
        d.accept();
        // A new value type is a storage change, so the level is at least 2; whether the
        // descriptive part joins it is left open here.
        EXPECT_GE(level, 2);
        EXPECT_EQ(v->byteLength(), c.length);
    }
}

// Three dialogs on three variables: an editable text variable, one whose storage is locked, and a
// meta variable.
TEST(VarProperties, FormShowsTheVariableAndLocksWhatItMustNotChange)
{
    auto v = variable(V::TEXT, 30);
    int level = 0;
    DlgVarProperties d(nullptr, Choices, v.get(), true, &level);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Properties - Temperature"));
    // The label is selected on opening, so typing replaces it.
    EXPECT_EQ(d.labelEdit()->selectedText(), QStringLiteral("Temperature"));
    EXPECT_EQ(d.errorVariableBox()->count(), 4);
    // Error index 1 is shown by row 2, after "(none)" and "Depth [m]".
    EXPECT_EQ(d.errorVariableBox()->currentText(), QStringLiteral("Temperature error"));
    EXPECT_EQ(d.valueTypeBox()->count(), 10) << "no NCSTRING, no UNKNOWN";
    EXPECT_EQ(d.qualityFlagBox()->count(), 16);
    EXPECT_EQ(d.byteLengthBox()->value(), 30);
    EXPECT_FALSE(d.digitsBox()->isEnabled());
    EXPECT_TRUE(d.errorVariableBox()->isEnabled());

    // Not editable (the list editor's fixed structure): storage stays.
    auto fixed = variable();
    // The fourth argument is the one that locks the storage. Descriptive fields such as the units
    // can still be changed, so OK reports 1.
    DlgVarProperties locked(nullptr, Choices, fixed.get(), false, &level);
    EXPECT_FALSE(locked.valueTypeBox()->isEnabled());
    EXPECT_FALSE(locked.qualityFlagBox()->isEnabled());
    EXPECT_FALSE(locked.byteLengthBox()->isEnabled());
    locked.unitsEdit()->setText(QStringLiteral("K"));
    locked.accept();
    EXPECT_EQ(level, 1);

    // Meta and derived variables have no error variable.
    auto meta = variable(V::FLOAT, 4, V::METABOTDEPTH);
    DlgVarProperties metaDialog(nullptr, QStringList(), meta.get(), true, &level);
    EXPECT_FALSE(metaDialog.errorVariableBox()->isEnabled());
}

// OK writes the error variable only if its row was changed. If it always stored the shown row
// minus one, accepting the first dialog would turn index 7 into -1 and report a change nobody
// made.
TEST(VarProperties, AValueTheBoxesCannotShowStaysUnlessARowIsPicked)
{
    // An error variable beyond the choices (a stale reference) shows as
    // "(none)" but is not cleared by OK.
    auto v = variable();
    v->setErrorVariableIndex(7);
    int level = -1;
    DlgVarProperties d(nullptr, Choices, v.get(), true, &level);
    EXPECT_EQ(d.errorVariableBox()->currentIndex(), 0);
    d.accept();
    EXPECT_EQ(level, 0);
    EXPECT_EQ(v->errorVariableIndex(), 7);

    DlgVarProperties picked(nullptr, Choices, v.get(), true, &level);
    // Picking a row replaces the stale index: row 2 stands for choice 1.
    picked.errorVariableBox()->setCurrentIndex(2);
    picked.accept();
    EXPECT_EQ(level, 1);
    EXPECT_EQ(v->errorVariableIndex(), 1);
}

// Edits of both kinds are pending when the dialog is rejected. Neither reaches the variable, and
// the level keeps the caller's value instead of being set to 0.
TEST(VarProperties, CancelLeavesVariableAndLevel)
{
    auto v = variable();
    int level = -3;
    DlgVarProperties d(nullptr, Choices, v.get(), true, &level);
    d.labelEdit()->setText(QStringLiteral("X"));
    pickType(d, "BYTE");
    d.errorVariableBox()->setCurrentIndex(0);
    d.reject();
    EXPECT_EQ(level, -3);
    EXPECT_EQ(v->label(), QStringLiteral("Temperature"));
    EXPECT_EQ(v->valueType(), V::FLOAT);
    EXPECT_EQ(v->errorVariableIndex(), 1);
}

} // namespace

} // namespace dlgvarproperties_test
