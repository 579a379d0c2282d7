// The patch composition dialog and the definition of a patch variable from
// its choice, on the export tests' five-station collection with patch files
// written beside it.

#include "collectiondialogsfixture.h"
#include "modaldriver.h"

#include "dlgcomposepatches.h"
#include "rpatch.h"
#include "testsupport.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace dlgcomposepatches_test {

namespace {

// Item views see a double click only after the click that starts it.
void doubleClick(QListWidget *list, int row)
{
    // visualItemRect answers in viewport coordinates, so both events go to the viewport and not to
    // the list widget. The row has to exist, since QListWidget::item returns null for a row out of
    // range.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Each test starts with its own temporary folder, a newly opened collection in it and the path of
// that collection's patch folder, so patch files written by one test are not seen by the other.
class ComposePatches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the tests use the
        // collection without checking it again.
        ASSERT_TRUE(dir.isValid());
        collection = collectiondialogs::openSource(dir.filePath(QStringLiteral("coll.hux")), 102);
        ASSERT_TRUE(collection);
        folder = collection->patchesDir();
    }

    // Writes a patch with its x and y labels on the two "-1" lines, a point count of 4 and a
    // square's corner path that ends where it began. The count has to match the point lines. A
    // failed write ends only this helper, not the calling test, though the test is marked as
    // failed.
    void writePatch(const QString &name, const QString &x, const QString &y)
    {
        const QString text = QStringLiteral("-1 %1\n-1 %2\n 4\n0 0\n1 0\n1 1\n0 0\n").arg(x, y);
        ASSERT_TRUE(testsupport::writeBytes(QDir(folder).filePath(name), text.toLatin1()));
    }

    // Members are destroyed from the bottom up, so the collection goes before the host and before
    // the folder that holds its file.
    QTemporaryDir dir;
    collectiondialogs::StandInHost host;
    std::unique_ptr<RCollection> collection;
    QString folder;
};

TEST_F(ComposePatches, ListsChoicesAndComposesInOrder)
{
    writePatch(QStringLiteral("b.ptc"), QStringLiteral("Temperature [degC]"), QStringLiteral("Salinity"));
    writePatch(QStringLiteral("A.ptc"), QStringLiteral("Salinity"), QStringLiteral("Depth [m]"));
    // The count of 2 further down shows that this third file, which is no .ptc file, is left out
    // of the choices.
    ASSERT_TRUE(testsupport::writeBytes(QDir(folder).filePath(QStringLiteral("notes.txt")), "x"));
    // The entry is there so that the constructor can be seen to empty the caller's list.
    QStringList patches{QStringLiteral("left over")};
    DlgComposePatches d(nullptr, collection.get(), &patches);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Compose Patch Variable"));
    EXPECT_TRUE(patches.isEmpty());
    EXPECT_EQ(d.chosenList()->count(), 0);
    ASSERT_EQ(d.choicesList()->count(), 2);
    // By name, ignoring case.
    EXPECT_EQ(d.choicesList()->item(0)->text(), QStringLiteral("A.ptc"));

    // OK with nothing chosen ends as rejected.
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);

    // "<<" adds the current choice every time, although the highlight goes.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    // Row 1 is b.ptc, because the sorted list puts A.ptc in row 0.
    d.choicesList()->setCurrentRow(1);
    d.addButton()->click();
    EXPECT_TRUE(d.choicesList()->selectedItems().isEmpty());
    d.addButton()->click();
    doubleClick(d.choicesList(), 0);
    // The caller's list follows each step before OK is clicked: two clicks on the button give
    // b.ptc twice, then the double click on row 0 appends A.ptc. Duplicates are kept.
    EXPECT_EQ(patches, (QStringList{QStringLiteral("b.ptc"), QStringLiteral("b.ptc"), QStringLiteral("A.ptc")}));
    // A double click in the chosen list removes that entry.
    doubleClick(d.chosenList(), 1);
    EXPECT_EQ(patches, (QStringList{QStringLiteral("b.ptc"), QStringLiteral("A.ptc")}));
    d.chosenList()->setCurrentRow(0);
    d.deleteButton()->click();
    EXPECT_EQ(patches, QStringList{QStringLiteral("A.ptc")});
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// Takes composePatchVariable through its outcomes in turn: no patch file, cancelled, accepted and
// an unknown axis variable. The first call has to come before any writePatch, while the folder
// still has no patch to offer.
TEST_F(ComposePatches, DefinitionReadsEveryChosenFile)
{
    QVector<int> inputs;
    QList<RPatch *> *patches = nullptr;
    QString why;
    EXPECT_FALSE(composePatchVariable(nullptr, collection.get(), &inputs, &patches, &why));
    EXPECT_EQ(why, QStringLiteral("No *.ptc file(s) found!"));

    writePatch(QStringLiteral("ts.ptc"), QStringLiteral("Temperature [degC]"), QStringLiteral("Salinity"));
    writePatch(QStringLiteral("bad.ptc"), QStringLiteral("Chlorophyll"), QStringLiteral("Salinity"));
    modaltest::ModalDriver driver;
    // The answer is queued before the call, because the call returns only after its dialog has
    // been closed.
    driver.expect<DlgComposePatches>([](DlgComposePatches *d) { d->cancelButton()->click(); });
    EXPECT_FALSE(composePatchVariable(nullptr, collection.get(), &inputs, &patches, &why));
    EXPECT_EQ(why, QStringLiteral("No *.ptc file(s) selected!"));

    // The same file twice gives two patches on four inputs.
    auto choose = [](int row, int times) {
        // Row and count are captured by value, since the returned lambda runs after choose has
        // returned.
        return [row, times](DlgComposePatches *d) {
            d->choicesList()->setCurrentRow(row);
            for (int i = 0; i < times; ++i)
                d->addButton()->click();
            d->okButton()->click();
        };
    };
    // Sorted by name, bad.ptc is row 0 and ts.ptc is row 1, so this chooses ts.ptc twice.
    driver.expect<DlgComposePatches>(choose(1, 2));
    // An input that is already present shows that the definition appends to the list instead of
    // replacing it.
    inputs = {7};
    ASSERT_TRUE(composePatchVariable(nullptr, collection.get(), &inputs, &patches, &why)) << why.toStdString();
    ASSERT_TRUE(patches);
    ASSERT_EQ(patches->size(), 2);
    const QList<HUXVariable *> vars = collection->variables();
    const int t = indexOfVariable(vars, QStringLiteral("Temperature [degC]"));
    const int s = indexOfVariable(vars, QStringLiteral("Salinity"));
    EXPECT_EQ(inputs, (QVector<int>{7, t, s, t, s}));
    // xInput and yInput are positions in the inputs list, not variable indices. With 7 at position
    // 0, the first patch takes positions 1 and 2 and the second takes 3 and 4.
    EXPECT_EQ(patches->at(1)->xInput, 3);
    EXPECT_EQ(patches->at(1)->yInput, 4);
    EXPECT_EQ(patches->at(0)->x.size(), 4);
    // The caller owns both the list and the patches in it. The pointer is then cleared so that the
    // null check after the failing call tells whether that call left a list behind.
    qDeleteAll(*patches);
    delete patches;
    patches = nullptr;

    // An axis variable the collection lacks ends the definition.
    driver.expect<DlgComposePatches>(choose(0, 1));
    inputs = {};
    EXPECT_FALSE(composePatchVariable(nullptr, collection.get(), &inputs, &patches, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("Chlorophyll")));
    EXPECT_EQ(patches, nullptr);
    EXPECT_TRUE(inputs.isEmpty());
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace dlgcomposepatches_test
