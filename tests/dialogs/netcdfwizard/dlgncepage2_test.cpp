// The meta-variable association page of the netCDF set-up wizard: button
// rules, defaults, conversions, Undo and new meta variables, on the
// importer's own road.

#include "wizardroad.h"

#include "dlgncepage2.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rnetcdffilereader.h"
#include "rvarassociation.h"

#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace dlgncepage2_test {

using namespace wizardroad;

namespace {

// Gives the row at which a file variable stands in the page's source list. sourceVariables() holds
// the reader's variable indices in row order, so the position of the index is the row. A variable
// the page does not list gives -1, which as a current row selects nothing.
int rowOfSource(const DlgNcePage2 *p, RNetCdfFileReader *r, const char *name)
{
    const int k = r->variableIndex(name);
    return p->sourceVariables().indexOf(k);
}

// Follows a meta variable back to the file variable that feeds it. An index for which the reader
// has no variable gives an empty name, so a comparison with the expected name fails instead of
// reading through a null pointer.
QString sourceName(RNetCdfFileReader *r, int metaIndex)
{
    const RNcVariable *v = r->variable(r->associatedSourceVar(metaIndex));
    return v ? QString::fromLatin1(v->name) : QString();
}

// Types text into the next input dialog and presses OK; the warning a
// refused text brings is closed and its text kept.
void enterDefault(DlgNcePage2 *page, const QString &text, QString *warning)
{
    // The answer is registered before the click further down, so that it is in place when the
    // click opens the dialog.
    answerNextDialog([text, warning](QWidget *w) {
        auto *input = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(input, nullptr);
        input->setTextValue(text);
        // Registered before accept(), since accepting a bad text is what brings up the message
        // box. If no box opens, the caller's warning string stays as it was, and an empty string
        // thus means that the text was taken.
        answerNextDialog([warning](QWidget *box) {
            if (auto *m = qobject_cast<QMessageBox *>(box)) {
                if (warning)
                    *warning = m->text();
                m->accept();
            }
        });
        input->accept();
    });
    page->setDefaultButton()->click();
}


class AssociationPage : public WizardRoad
{
protected:
    // Builds the file, opens the wizard on it, steps from page 1 to page 2 and hands over the
    // wizard, the page and the reader. A failed ASSERT inside body leaves body only, so ran is
    // still set and the failure is reported once.
    void run(const char *cdl, std::function<void(DlgNcEmulation &, DlgNcePage2 *, RNetCdfFileReader *)> body)
    {
        const QString file = make(cdl);
        ASSERT_FALSE(file.isEmpty());
        // Without this flag a wizard that never opened, or had no page 2, would let a test pass
        // with none of its checks made.
        bool ran = false;
        open(file, [&](DlgNcEmulation &w) {
            w.nextButton()->click();
            DlgNcePage2 *p = w.page2();
            // EXPECT and an if are used here because ASSERT returns without a value, which a
            // lambda returning bool cannot do.
            EXPECT_NE(p, nullptr);
            if (p) {
                body(w, p, w.reader());
                ran = true;
            }
            // False cancels the wizard, so no import follows the checks.
            return false;
        });
        EXPECT_TRUE(ran);
    }
};

} // namespace

TEST_F(AssociationPage, ListsMarksAndCounts)
{
    run("wizard_grid.cdl", [](DlgNcEmulation &w, DlgNcePage2 *p, RNetCdfFileReader *) {
        // Each text begins with the mark, "*" for a used variable and a blank for a free one,
        // followed by a number counted from 1. Row 3 therefore reads "  4: sst".
        const QStringList sources{"* 1: time [hours since 2000-01-01 00:00:00]; var=time",
                                  "* 2: lat [degrees_north]; var=lat", "* 3: lon [degrees_east]; var=lon",
                                  "  4: sst [degC]; var=sst"};
        ASSERT_EQ(p->sourceList()->count(), sources.size());
        for (int i = 0; i < sources.size(); ++i)
            EXPECT_EQ(p->sourceList()->item(i)->text(), sources.at(i));
        EXPECT_EQ(p->sourceCountLabel()->text(), QStringLiteral("3 of 4 variables used"));
        ASSERT_EQ(p->targetList()->count(), 11);
        EXPECT_TRUE(p->targetList()->item(0)->text().startsWith(QStringLiteral("  ")));
        // Rows 3 and 4 are longitude and latitude, rows 5 to 10 the six date parts: 2 + 6 gives
        // the 8 of 11 in the label below.
        for (int row = 3; row <= 10; ++row)
            EXPECT_EQ(p->targetList()->item(row)->text().at(0), QLatin1Char('*')) << row;
        EXPECT_EQ(p->targetCountLabel()->text(), QStringLiteral("8 of 11 variables associated"));
        EXPECT_TRUE(w.nextButton()->isEnabled());
        // No row is selected in either list yet, so there is nothing for these buttons to act on.
        for (QPushButton *b : {p->associateButton(), p->convertButton(), p->setDefaultButton(), p->undoButton(),
                               p->addButton()})
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    });
}

// Convert is offered for a free source and a free target from Longitude on;
// the first three meta variables never get it.
TEST_F(AssociationPage, ButtonRulesForFreeAndAssociatedRows)
{
    run("wizard_grid.cdl", [](DlgNcEmulation &, DlgNcePage2 *p, RNetCdfFileReader *r) {
        const int sst = rowOfSource(p, r, "sst");
        const int lon = rowOfSource(p, r, "lon");
        // An associated source moves the target list to its row.
        p->sourceList()->setCurrentRow(lon);
        EXPECT_EQ(p->targetList()->currentRow(), 3);
        EXPECT_TRUE(p->undoButton()->isEnabled());
        EXPECT_FALSE(p->addButton()->isEnabled()) << ">> is off for a source that feeds a meta variable";
        // Undo works on target row 3, which selecting lon has made current. It frees Longitude for
        // the fourth case below.
        p->undoButton()->click();
        EXPECT_EQ(r->association(3), nullptr);
        struct Case
        {
            int target;
            // Row 3 is free by now and allows both buttons. Row 4 still has lat and allows
            // neither.
            bool associate, convert;
        } cases[] = {{0, true, false}, {1, true, false}, {2, true, false}, {3, true, true}, {4, false, false}};
        for (const Case &c : cases) {
            // The source is chosen anew in each pass, and before the target: an associated target
            // such as row 4 moves the source selection, which would otherwise carry over.
            p->sourceList()->setCurrentRow(sst);
            p->targetList()->setCurrentRow(c.target);
            if (c.target == 4) {
                EXPECT_EQ(p->sourceList()->currentRow(), rowOfSource(p, r, "lat")) << "follows Latitude's source";
            } else {
                EXPECT_EQ(p->sourceList()->currentRow(), sst);
            }
            EXPECT_EQ(p->associateButton()->isEnabled(), c.associate) << c.target;
            EXPECT_EQ(p->convertButton()->isEnabled(), c.convert) << c.target;
            EXPECT_TRUE(p->setDefaultButton()->isEnabled()) << c.target;
            // The selected target row keeps >> off, even while the free sst is the current source.
            EXPECT_FALSE(p->addButton()->isEnabled()) << c.target;
        }
        p->sourceList()->setCurrentRow(sst);
        p->targetList()->setCurrentRow(0);
        p->associateButton()->click();
        EXPECT_EQ(sourceName(r, 0), QStringLiteral("sst"));
        EXPECT_EQ(p->targetList()->item(0)->text().at(0), QLatin1Char('*'));
        EXPECT_EQ(r->association(0)->conversion, 0);
        EXPECT_EQ(r->importVariable(r->variableIndex("sst"))->varType(), int(HUXVariable::METABASIC));
    });
}

// Defaults alone for both positions let the user go on; "+" marks are not
// counted as associated. A position default that is no number is refused
// and the row keeps what it had.
TEST_F(AssociationPage, PositionDefaults)
{
    run("wizard_grid.cdl", [](DlgNcEmulation &w, DlgNcePage2 *p, RNetCdfFileReader *r) {
        // Takes away both automatic positions: 8 - 2 leaves the 6 associated variables counted
        // below, and Next goes off.
        for (int row : {3, 4}) {
            p->targetList()->setCurrentRow(row);
            p->undoButton()->click();
        }
        EXPECT_FALSE(w.nextButton()->isEnabled());
        EXPECT_EQ(p->targetCountLabel()->text(), QStringLiteral("6 of 11 variables associated"));

        p->targetList()->setCurrentRow(3);
        // Some of these pass a lenient parser: "nan" and "inf" can be read as doubles but are not
        // finite, "12,5" has a decimal comma, and 1e400 lies beyond the largest double, about
        // 1.8e308.
        for (const char *bad : {"abc", "12,5", "nan", "inf", "1e400"}) {
            QString warning;
            enterDefault(p, QLatin1String(bad), &warning);
            EXPECT_FALSE(warning.isEmpty()) << bad << ": a warning is shown";
            EXPECT_EQ(r->association(3), nullptr) << bad;
            EXPECT_EQ(p->targetList()->item(3)->text().at(0), QLatin1Char(' ')) << bad;
        }
        QString warning;
        enterDefault(p, QStringLiteral("12.5"), &warning);
        EXPECT_TRUE(warning.isEmpty());
        ASSERT_NE(r->association(3), nullptr);
        // A default is an association record with no source and the number in value. A null
        // record, by contrast, means that the row has nothing at all.
        EXPECT_EQ(r->association(3)->source, nullptr);
        EXPECT_EQ(r->association(3)->value, 12.5);
        EXPECT_EQ(p->targetList()->item(3)->text().at(0), QLatin1Char('+'));
        EXPECT_FALSE(w.nextButton()->isEnabled()) << "latitude has nothing yet";
        p->targetList()->setCurrentRow(4);
        enterDefault(p, QStringLiteral("-3"), nullptr);
        EXPECT_TRUE(w.nextButton()->isEnabled());
        EXPECT_EQ(p->targetCountLabel()->text(), QStringLiteral("6 of 11 variables associated"));
        // An empty text removes the default.
        enterDefault(p, QString(), nullptr);
        EXPECT_EQ(r->association(4), nullptr);
        EXPECT_FALSE(w.nextButton()->isEnabled());
    });
}

// The automatic date association is one record for all six parts, so Undo
// on Day clears all of them; Convert stores a copy per part, and Undo on Day
// then clears Day alone.
TEST_F(AssociationPage, UndoOfSharedAndCopiedDateAssociations)
{
    run("wizard_ragged.cdl", [](DlgNcEmulation &, DlgNcePage2 *p, RNetCdfFileReader *r) {
        for (int row = 5; row <= 10; ++row)
            ASSERT_EQ(sourceName(r, row), QStringLiteral("time")) << row;
        // Row 7 is Day, the third of the date parts that start at row 5.
        p->targetList()->setCurrentRow(7);
        p->undoButton()->click();
        for (int row = 5; row <= 10; ++row)
            EXPECT_EQ(r->association(row), nullptr) << row;

        // The Undo above has freed time again. Convert needs that, as it is not offered for a
        // source in use.
        p->sourceList()->setCurrentRow(rowOfSource(p, r, "time"));
        p->targetList()->setCurrentRow(7);
        ASSERT_TRUE(p->convertButton()->isEnabled());
        p->convertButton()->click();
        for (int row = 5; row <= 10; ++row) {
            ASSERT_NE(r->association(row), nullptr) << row;
            EXPECT_EQ(sourceName(r, row), QStringLiteral("time")) << row;
            EXPECT_EQ(r->association(row)->reference.year(), 2010);
        }
        // Compares addresses, not contents: separate records are what lets the next Undo remove
        // one part and leave five.
        EXPECT_NE(r->association(5), r->association(6)) << "one copy per part";
        p->targetList()->setCurrentRow(7);
        p->undoButton()->click();
        EXPECT_EQ(r->association(7), nullptr);
        for (int row : {5, 6, 8, 9, 10})
            EXPECT_NE(r->association(row), nullptr) << row;
    });
}

TEST_F(AssociationPage, AddingAMetaVariableFromAFreeSource)
{
    run("wizard_ragged.cdl", [](DlgNcEmulation &w, DlgNcePage2 *p, RNetCdfFileReader *r) {
        HUXVariableSet *set = w.importer()->variableSet();
        // The old count is also the index of the variable about to be appended: with 11 present,
        // the new one gets index and row 11.
        const int before = set->metaVariableCount();
        // No target row is selected here, so the free source alone switches >> on.
        p->sourceList()->setCurrentRow(rowOfSource(p, r, "TEMP"));
        ASSERT_TRUE(p->addButton()->isEnabled());
        p->addButton()->click();
        ASSERT_EQ(set->metaVariableCount(), before + 1);
        EXPECT_EQ(set->metaVariable(before)->label(), QStringLiteral("TEMP"));
        EXPECT_EQ(set->metaVariable(before)->varType(), int(HUXVariable::METABASIC));
        EXPECT_EQ(p->targetList()->count(), before + 1);
        EXPECT_EQ(p->targetList()->currentRow(), before);
        // The new variable is associated with its source at once, which is why >> goes off and
        // Undo comes on.
        EXPECT_EQ(sourceName(r, before), QStringLiteral("TEMP"));
        EXPECT_FALSE(p->addButton()->isEnabled());
        EXPECT_TRUE(p->undoButton()->isEnabled());
    });
}

// Back to page 1 and forward again: the automatic associations replace
// those made by hand.
TEST_F(AssociationPage, RebuiltPageStartsFromTheAutomaticAssociations)
{
    run("wizard_grid.cdl", [](DlgNcEmulation &w, DlgNcePage2 *p, RNetCdfFileReader *r) {
        p->targetList()->setCurrentRow(3);
        p->undoButton()->click();
        ASSERT_EQ(r->association(3), nullptr);
        // Going forward again builds the page anew, so the checks that follow ask the reader and
        // the wizard and no longer use p.
        w.backButton()->click();
        w.nextButton()->click();
        EXPECT_EQ(sourceName(r, 3), QStringLiteral("lon"));
        EXPECT_TRUE(w.nextButton()->isEnabled());
    });
}

} // namespace dlgncepage2_test
