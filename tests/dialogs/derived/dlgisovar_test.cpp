// The isosurface variables dialog: the set is changed only by accept(),
// which ends Accepted once an entry was added, changed, deleted or synced,
// even when the set comes out as it was; built-in rows are never edited or deleted; a value
// text that names no level is not added.

#include "derivedfixture.h"

#include "dlgisovar.h"
#include "risosurfacevar.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace dlgisovar_test {

using namespace derivedtest;

namespace {

// Checks the isosurface variables dialog against the view's set of entries, which here holds four
// built-in ones followed by two added in SetUp, so list rows 4 and 5 are the editable ones. A test
// selects rows, calls the process methods as the buttons would, and ends with accept, after which
// the set itself is read. The list in the dialog is a working copy: until accept, the rows and the
// set may differ.
class DlgIsoVarTest : public DerivedTest
{
protected:
    void SetUp() override
    {
        open();
        iso = view->isoSurface();
        // MissingInt leaves the choice of id to the set, and add() returns the id it chose. The
        // two entries differ in variable but share depth 100 as their surface.
        first = iso->add(new RIsoSurfaceVar(iso, TemperatureId, DepthId, 100.0), HUX::MissingInt);
        second = iso->add(new RIsoSurfaceVar(iso, SalinityId, DepthId, 100.0), HUX::MissingInt);
    }
    std::unique_ptr<DlgIsoVar> make()
    {
        return std::unique_ptr<DlgIsoVar>(new DlgIsoVar(nullptr, collection.get(), view.get()));
    }
    // The old selection is cleared first, as setSelected() adds to it. The rows must exist,
    // because item() gives null past the end of the list.
    static void selectRows(DlgIsoVar *d, const QList<int> &rows)
    {
        d->definedList()->clearSelection();
        for (int r : rows)
            d->definedList()->item(r)->setSelected(true);
    }
    static QStringList rows(DlgIsoVar *d)
    {
        QStringList out;
        for (int r = 0; r < d->definedList()->count(); ++r)
            out << d->definedList()->item(r)->text();
        return out;
    }
    // "variable surface value" of each entry of the set, in id order.
    QStringList setEntries() const
    {
        QStringList out;
        for (int id : iso->ids()) {
            const RIsoSurfaceVar *v = iso->variable(id);
            // The id is part of the text, so a comparison also notices an entry that kept its
            // values but moved to another id.
            out << QStringLiteral("%1:%2 %3 %4").arg(id).arg(v->varId()).arg(v->surfaceVarId()).arg(v->surfaceValue());
        }
        return out;
    }

    RIsoSurface *iso = nullptr;
    int first = -1;
    int second = -1;
};

TEST_F(DlgIsoVarTest, OkWithoutATouchIsRejectedAndATouchThatChangesNothingIsAccepted)
{
    const QStringList before = setEntries();
    const struct
    {
        const char *what;
        std::function<void(DlgIsoVar *)> action;
        int result;
    } cases[] = {
        {"nothing", [](DlgIsoVar *) {}, QDialog::Rejected},
        {"delete of built-in rows only",
         [](DlgIsoVar *d) {
             selectRows(d, {0, 1});
             // With two built-in rows selected the button is enabled, whereas a single one leaves
             // it disabled in the next test. The delete then removes neither row, but still counts
             // as a touch.
             EXPECT_TRUE(d->button("pbDelete")->isEnabled());
             d->processDelete();
         },
         QDialog::Accepted},
        {"S-Sync of a row whose surface and value every row has",
         [](DlgIsoVar *d) {
             // Row 5 is the salinity entry. Its surface, depth at 100, is also that of row 4, so
             // spreading it alters nothing.
             selectRows(d, {5});
             d->processSSync();
         },
         QDialog::Accepted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = make();
        c.action(d.get());
        d->accept();
        EXPECT_EQ(d->result(), c.result);
        EXPECT_EQ(setEntries(), before);
    }
}

TEST_F(DlgIsoVarTest, BuiltInRowsCanBeSelectedButNotEditedOrDeleted)
{
    auto d = make();
    ASSERT_EQ(rows(d.get()).mid(0, 4), (QStringList{"Longitude", "Latitude", "Time [yr]", "Day of Year"}));
    selectRows(d.get(), {2});
    EXPECT_FALSE(d->button("pbDelete")->isEnabled());
    EXPECT_FALSE(d->button("pbEdit")->isEnabled());
    EXPECT_TRUE(d->button("pbVSync")->isEnabled());
    // A mixed selection: Latitude stays and the temperature entry in row 4 goes, which takes the
    // list from six rows to five.
    selectRows(d.get(), {1, 4});
    d->processDelete();
    EXPECT_EQ(rows(d.get()).size(), 5);
    d->accept();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(iso->ids(), (QList<int>{0, 1, 2, 3, second}));
}

// Keywords count in any case; a text that is no number and no keyword
// (empty included) adds the surface "first".
TEST_F(DlgIsoVarTest, ValueTextsAndWhatAddBuilds)
{
    // Qt's number parsing accepts "nan", yet it is expected to end up as -1e10 just like "abc".
    const struct
    {
        const char *text;
        bool added;
        double value;
    } cases[] = {
        {"Maximum", true, 3e10}, {"minimum", true, 2e10}, {"last", true, 1e10},
        {"first", true, -1e10},  {"12.5", true, 12.5},    {"abc", true, -1e10},
        {"", true, -1e10},       {"nan", true, -1e10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto d = make();
        d->combo("cbVar")->setCurrentIndex(1);
        d->combo("cbSurf")->setCurrentIndex(0);
        d->combo("cbSurfValue")->setEditText(QLatin1String(c.text));
        d->processAdd();
        // Four built-in rows, two from SetUp and the new one make seven.
        EXPECT_EQ(rows(d.get()).size(), c.added ? 7 : 6);
        d->accept();
        EXPECT_EQ(d->result(), c.added ? QDialog::Accepted : QDialog::Rejected);
        if (!c.added)
            continue;
        // ids() runs in ascending order and the new entry has the highest id, so it comes last.
        const int id = iso->ids().last();
        ASSERT_NE(iso->variable(id), nullptr);
        EXPECT_EQ(iso->variable(id)->surfaceValue(), c.value);
        // The set outlives the dialog, so the entry is taken out again to let the next case start
        // from six rows.
        iso->remove(id);
    }
}

TEST_F(DlgIsoVarTest, AnEditedEntryKeepsItsIdAndADeletedIdIsReused)
{
    auto d = make();
    selectRows(d.get(), {4});
    d->processEdit();
    EXPECT_EQ(d->button("pbUpdate")->text(), QStringLiteral("Update"));
    EXPECT_EQ(d->combo("cbSurfValue")->currentText(), QStringLiteral("100.000"));
    d->combo("cbSurfValue")->setEditText(QStringLiteral("200"));
    // While an entry is being edited, the same method that adds writes the change to that entry;
    // the button's text shows which of the two applies.
    d->processAdd();
    EXPECT_EQ(d->button("pbUpdate")->text(), QStringLiteral("Add"));
    selectRows(d.get(), {5});
    d->processDelete();
    d->combo("cbSurfValue")->setEditText(QStringLiteral("last"));
    // The variable box still shows the temperature of the entry edited before. The new entry
    // therefore differs from the deleted salinity one, which lets the last check tell them apart
    // although both have the same id.
    d->processAdd();
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(iso->variable(first)->surfaceValue(), 200.0);
    EXPECT_EQ(iso->ids(), (QList<int>{0, 1, 2, 3, first, second})) << "the new entry took the freed id";
    EXPECT_EQ(iso->variable(second)->surfaceValue(), 1e10);
    EXPECT_EQ(iso->variable(second)->varId(), TemperatureId);
}

} // namespace

} // namespace dlgisovar_test
