// The import variable editor: which file columns it finds for the meta and
// data variables, how the lists follow a click, what ">>", "<<", "New",
// the moves and the primary choice do to the caller's lists, and what OK
// and Cancel leave behind.

#include "dlgimportvareditor.h"

#include "../../views/modaldriver.h"
#include "dlgvarproperties.h"
#include "huxvariable.h"
#include "rfilereader.h"
#include "rimportvariable.h"
#include "rmetavartemplates.h"
#include "rviewhost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace dlgimportvareditor_test {

namespace {

using V = HUXVariable;
constexpr int Mandatory = 12; // Cruise ... Second, Accession Number
constexpr int LongitudeRow = 3, LatitudeRow = 4, YearRow = 5, HourRow = 8, AccessionRow = 11;

struct Column
{
    const char *label;
    const char *units;
    int varType;
};

class ImportVarEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        qDeleteAll(meta);
        qDeleteAll(data);
    }

    void makeReader(const QList<Column> &columns)
    {
        reader = std::make_unique<RFileReader>(nullptr, dir.filePath(QStringLiteral("f.txt")), QString());
        for (int c = 0; c < columns.size(); ++c)
            reader->addImportVariable(c, QString::fromUtf8(columns[c].label), QString::fromUtf8(columns[c].units),
                                      3, columns[c].varType, V::FLOAT, 4, 0, QString());
    }
    void makeLists(const QStringList &dataLabels, const QStringList &extraMeta = {})
    {
        qDeleteAll(meta);
        qDeleteAll(data);
        meta = RMetaVarTemplates::createMandatoryVariables(102);
        for (const QString &m : extraMeta)
            meta.append(new V(m, QString(), 2, 0, V::METABASIC, V::FLOAT, 4));
        data.clear();
        for (const QString &d : dataLabels) {
            const int open = d.indexOf(QLatin1String(" ["));
            data.append(new V(open < 0 ? d : d.left(open), open < 0 ? QString() : d.mid(open + 2).chopped(1), 2, 0,
                              V::BASIC, V::FLOAT, 4));
        }
    }
    std::unique_ptr<DlgImportVarEditor> editor(int primaryIn)
    {
        primary = primaryIn;
        return std::make_unique<DlgImportVarEditor>(nullptr, reader.get(), &meta, &data, &primary);
    }
    static void click(QListWidget *list, int row)
    {
        emit list->itemClicked(list->item(row));
    }
    QStringList labels(const QList<V *> &list) const
    {
        QStringList out;
        for (const V *v : list)
            out << DlgImportVarEditor::fullLabel(v);
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<RFileReader> reader;
    QList<V *> meta;
    QList<V *> data;
    int primary = 0;
};

TEST_F(ImportVarEditorTest, FindsTheColumnOfEachMetaVariable)
{
    struct Case
    {
        const char *name;
        QList<Column> columns;
        QStringList extraMeta;
        QMap<int, int> expected; // column -> meta row
    } cases[] = {
        {"exact label and units substring", {{"Cruise", "", V::BASIC}, {"lon", "", V::BASIC}, {"Lon", "DEGREES_E", V::BASIC}},
         {}, {{0, 0}, {2, LongitudeRow}}},
        {"year and hour templates", {{"Year", "yr", V::BASIC}, {"Hour", "h", V::BASIC}}, {},
         {{0, YearRow}, {1, HourRow}}},
        // A since-time is a year only through its conversion.
        {"since time", {{"time", "hours since 2000-01-01", V::BASIC}}, {}, {{0, YearRow}}},
        {"latitude in capitals", {{"LATITUDE", "DEGREES_N", V::BASIC}}, {}, {{0, LatitudeRow}}},
        // Taken by Longitude's fallback, not offered to Latitude's.
        {"taken column not offered again", {{"latitude/longitude", "", V::BASIC}}, {}, {{0, LongitudeRow}}},
        // ... but a later exact match takes it over.
        {"exact match takes a taken column", {{"Ship longitude", "", V::BASIC}}, {"Ship longitude"},
         {{0, Mandatory}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeReader(c.columns);
        makeLists({"Depth [m]", "Temperature [degC]"}, c.extraMeta);
        auto d = editor(0);
        EXPECT_EQ(d->metaAssociation(), c.expected);
        d->reject();
    }
}

TEST_F(ImportVarEditorTest, DataVariablesFindTheirColumnByLabelAndUnitsCaseIncluded)
{
    makeReader({{"Temperature", "degc", V::BASIC}, {"Depth", "m", V::BASIC}, {"Temperature", "degC", V::BASIC},
                {"Depth", "m", V::BASIC}});
    makeLists({"Depth [m]", "Temperature [degC]", "Salinity"});
    auto d = editor(0);
    EXPECT_EQ(d->dataAssociation(), (QMap<int, int>{{1, 0}, {2, 1}}));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Metadata and Data Variables"));
    d->reject();
}

TEST_F(ImportVarEditorTest, ClicksSelectTheAssociatedRowsAndSetTheButtons)
{
    makeReader({{"Cruise", "", V::METACRUISE}, {"Depth", "m", V::BASIC}, {"Oxygen", "ml/l", V::BASIC}});
    makeLists({"Depth [m]", "Temperature [degC]"});
    auto d = editor(0);

    click(d->importList(), 1);
    EXPECT_EQ(d->dataList()->currentRow(), 0);
    EXPECT_EQ(d->metaList()->currentRow(), -1);
    EXPECT_FALSE(d->addDataButton()->isEnabled());
    EXPECT_EQ(d->removeDataButton()->text(), QStringLiteral("<<"));

    click(d->importList(), 2);
    EXPECT_EQ(d->dataList()->currentRow(), -1);
    EXPECT_EQ(d->metaList()->currentRow(), -1);
    EXPECT_TRUE(d->addDataButton()->isEnabled());
    EXPECT_TRUE(d->addMetaButton()->isEnabled());

    click(d->dataList(), 1);
    EXPECT_EQ(d->importList()->currentRow(), -1);
    EXPECT_EQ(d->removeDataButton()->text(), QStringLiteral("Delete"));
    EXPECT_TRUE(d->upButton()->isEnabled());
    EXPECT_FALSE(d->downButton()->isEnabled());

    // A mandatory row with its column: "<<" is enabled and does nothing.
    click(d->importList(), 0);
    EXPECT_EQ(d->metaList()->currentRow(), 0);
    EXPECT_TRUE(d->removeMetaButton()->isEnabled());
    d->removeMetaButton()->click();
    EXPECT_EQ(meta.size(), Mandatory);
    EXPECT_TRUE(d->editMetaButton()->isEnabled());

    click(d->metaList(), AccessionRow);
    EXPECT_FALSE(d->editMetaButton()->isEnabled());
    EXPECT_EQ(d->removeMetaButton()->text(), QStringLiteral("Delete"));
    EXPECT_FALSE(d->removeMetaButton()->isEnabled());
    d->reject();
}

TEST_F(ImportVarEditorTest, AddingAndRemovingColumnsRetypesThemAndEditsTheLists)
{
    makeReader({{"Oxygen", "~$m~#mol/kg", V::BASIC}, {"Bottle", "", V::METABASIC}, {"Depth", "m", V::BASIC}});
    makeLists({"Depth [m]", "Temperature [degC]"});
    auto d = editor(0);
    const QList<RImportVariable *> &cols = reader->importVariables();
    EXPECT_EQ(d->importList()->item(0)->text(), QStringLiteral("Oxygen [\u03bcmol/kg]"));

    click(d->importList(), 0);
    d->addMetaButton()->click();
    EXPECT_EQ(cols[0]->varType(), V::METABASIC);
    ASSERT_EQ(meta.size(), Mandatory + 1);
    // Rows added later show the stored text.
    EXPECT_EQ(d->metaList()->item(Mandatory)->text(), QStringLiteral("Oxygen [~$m~#mol/kg]"));
    EXPECT_EQ(d->metaList()->currentRow(), Mandatory);
    EXPECT_EQ(d->metaAssociation().value(0), Mandatory);
    d->removeMetaButton()->click();
    EXPECT_EQ(meta.size(), Mandatory);
    EXPECT_FALSE(d->metaAssociation().contains(0));

    click(d->importList(), 1);
    d->addDataButton()->click();
    EXPECT_EQ(cols[1]->varType(), V::BASIC);
    ASSERT_EQ(labels(data), (QStringList{"Depth [m]", "Temperature [degC]", "Bottle"}));
    EXPECT_EQ(d->primaryCombo()->count(), 3);

    // "<<" on Depth with its column selected hands the column back as a
    // meta candidate; the rows after it move up with their columns.
    click(d->importList(), 2);
    d->removeDataButton()->click();
    EXPECT_EQ(cols[2]->varType(), V::METABASIC);
    EXPECT_EQ(labels(data), (QStringList{"Temperature [degC]", "Bottle"}));
    EXPECT_EQ(d->dataAssociation(), (QMap<int, int>{{1, 1}}));
    EXPECT_EQ(d->dataList()->count(), 2);
    d->accept();
}

TEST_F(ImportVarEditorTest, MovesKeepColumnsErrorReferencesAndThePrimaryVariable)
{
    makeReader({{"A", "", V::BASIC}, {"B", "", V::BASIC}, {"C", "", V::BASIC}});
    makeLists({"A", "B", "C"});
    data[0]->setErrorVariableIndex(2); // A's error values are C
    auto d = editor(1);
    struct Step
    {
        const char *name;
        int row;
        QPushButton *(DlgImportVarEditor::*button)() const;
        QStringList order;
        int rowOfB;
    } steps[] = {
        {"top", 1, &DlgImportVarEditor::topButton, {"B", "A", "C"}, 0},
        {"bottom", 0, &DlgImportVarEditor::bottomButton, {"A", "C", "B"}, 2},
        {"up", 1, &DlgImportVarEditor::upButton, {"C", "A", "B"}, 2},
        {"down", 1, &DlgImportVarEditor::downButton, {"C", "B", "A"}, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        click(d->dataList(), s.row);
        ((*d).*(s.button))()->click();
        EXPECT_EQ(labels(data), s.order);
        EXPECT_EQ(d->primaryCombo()->currentText(), QStringLiteral("B"));
        EXPECT_EQ(d->dataAssociation().value(1), s.rowOfB);
        const int a = s.order.indexOf(QStringLiteral("A"));
        EXPECT_EQ(data[a]->errorVariableIndex(), s.order.indexOf(QStringLiteral("C")));
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(d->dataList()->item(r)->text(), s.order[r]);
    }
    d->accept();
    EXPECT_EQ(primary, 1);
}

TEST_F(ImportVarEditorTest, OkHandsBackAPrimaryIndexOfTheList)
{
    struct Case
    {
        const char *name;
        int primaryIn;
        int deleteRow; // -1: none
        const char *activate; // primary chosen in the combo box, or none
        QStringList after;
        int primaryOut;
    } cases[] = {
        {"kept", 1, -1, nullptr, {"A", "B", "C"}, 1},
        {"chosen", 0, -1, "C", {"A", "B", "C"}, 2},
        // The chosen primary variable is deleted: the one the combo box
        // shows, not the old index that now lies past the end.
        {"primary deleted", 2, 2, nullptr, {"A", "B"}, 0},
        {"index out of range", 7, -1, nullptr, {"A", "B", "C"}, 0},
        {"one left: Dummy", 0, 0, nullptr, {"Dummy", "C"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeReader({{"A", "", V::BASIC}});
        makeLists({"A", "B", "C"});
        auto d = editor(c.primaryIn);
        if (c.deleteRow >= 0) {
            click(d->dataList(), c.deleteRow);
            d->removeDataButton()->click();
            if (c.deleteRow == 0) {
                click(d->dataList(), 0);
                d->removeDataButton()->click();
            }
        }
        if (c.activate) {
            const int i = d->primaryCombo()->findText(QString::fromLatin1(c.activate));
            d->primaryCombo()->setCurrentIndex(i);
            emit d->primaryCombo()->activated(i);
        }
        d->accept();
        EXPECT_EQ(labels(data), c.after);
        EXPECT_EQ(primary, c.primaryOut);
        EXPECT_GE(primary, 0);
        EXPECT_LT(primary, data.size());
    }
}

TEST_F(ImportVarEditorTest, OkAddsDummyOnlyBelowTwoDataVariables)
{
    for (int n = 0; n <= 2; ++n) {
        SCOPED_TRACE(n);
        makeReader({{"A", "", V::BASIC}});
        makeLists(QStringList{"A", "B"}.mid(0, n));
        if (n == 1)
            data[0]->setErrorVariableIndex(0);
        auto d = editor(0);
        d->accept();
        EXPECT_EQ(data.size(), n < 2 ? n + 1 : n);
        EXPECT_EQ(data.first()->label() == QLatin1String("Dummy"), n < 2);
        EXPECT_EQ(primary, 0);
        if (n == 1) {
            EXPECT_EQ(data[0]->varType(), V::BASIC);
            EXPECT_EQ(data[0]->valueType(), V::FLOAT);
            EXPECT_EQ(data[1]->errorVariableIndex(), 1);
        }
    }
}

// Cancel gives the lists back as they were; the types that ">>" and "<<"
// gave the columns stay.
TEST_F(ImportVarEditorTest, CancelRestoresTheListsButKeepsTheColumnTypes)
{
    makeReader({{"Oxygen", "ml/l", V::BASIC}, {"Bottle", "", V::METABASIC}, {"Depth", "m", V::BASIC}});
    makeLists({"Depth [m]", "Temperature [degC]", "Salinity"});
    auto d = editor(2);
    click(d->importList(), 0);
    d->addMetaButton()->click();
    click(d->importList(), 1);
    d->addDataButton()->click();
    click(d->importList(), 2);
    d->removeDataButton()->click();
    click(d->dataList(), 1);
    d->topButton()->click();
    d->reject();

    EXPECT_EQ(meta.size(), Mandatory);
    EXPECT_EQ(labels(data), (QStringList{"Depth [m]", "Temperature [degC]", "Salinity"}));
    EXPECT_EQ(primary, 2);
    const QList<RImportVariable *> &cols = reader->importVariables();
    EXPECT_EQ(cols[0]->varType(), V::METABASIC); // ">>" into the metadata
    EXPECT_EQ(cols[1]->varType(), V::BASIC);     // ">>" into the data
    EXPECT_EQ(cols[2]->varType(), V::METABASIC); // "<<" out of the data
}

// The main window's viewer: what it was asked to show.
class ViewerHost : public RViewHost
{
public:
    bool spawnViewer(const QString &path, bool createWhenMissing) override
    {
        shown << path;
        created << createWhenMissing;
        return true;
    }
    QStringList shown;
    QList<bool> created;
};

TEST_F(ImportVarEditorTest, BrowseFileShowsTheReadFileInTheConfiguredViewer)
{
    makeReader({{"A", "", V::BASIC}});
    makeLists({"A", "B"});
    RViewHost *previous = RDialog::mainWindow();
    {
        // Without a main window there is no viewer and nothing happens.
        RDialog::setMainWindow(nullptr);
        auto d = editor(0);
        d->findChild<QPushButton *>(QStringLiteral("pbBrowseFile"))->click();
        d->reject();
    }
    ViewerHost host;
    RDialog::setMainWindow(&host);
    auto d = editor(0);
    QPushButton *browse = d->findChild<QPushButton *>(QStringLiteral("pbBrowseFile"));
    ASSERT_NE(browse, nullptr);
    EXPECT_EQ(browse->text(), QStringLiteral("Browse File"));
    browse->click();
    RDialog::setMainWindow(previous);
    EXPECT_EQ(host.shown, QStringList{reader->sourcePath()});
    EXPECT_EQ(host.created, QList<bool>{false});
    d->reject();
}

TEST_F(ImportVarEditorTest, NewVariablesStayOnlyWhenTheirPropertiesAreAccepted)
{
    makeReader({{"A", "", V::BASIC}});
    makeLists({"A", "B"});
    auto d = editor(0);
    modaltest::ModalDriver driver;
    driver.expect<DlgVarProperties>([](DlgVarProperties *p) { p->reject(); });
    driver.expect<DlgVarProperties>([](DlgVarProperties *p) {
        EXPECT_EQ(p->labelEdit()->text(), QStringLiteral("New Variable"));
        EXPECT_EQ(p->errorVariableBox()->count(), 4); // none, A, B, the new one
        p->labelEdit()->setText(QStringLiteral("Nitrate"));
        p->unitsEdit()->setText(QStringLiteral("umol/kg"));
        p->accept();
    });
    driver.expect<DlgVarProperties>([](DlgVarProperties *p) {
        EXPECT_EQ(p->unitsEdit()->text(), QStringLiteral("unknown units"));
        p->accept();
    });
    d->processNewDataVar();
    EXPECT_EQ(labels(data), (QStringList{"A", "B"}));
    d->processNewDataVar();
    EXPECT_EQ(labels(data), (QStringList{"A", "B", "Nitrate [umol/kg]"}));
    EXPECT_EQ(d->dataList()->item(2)->text(), QStringLiteral("Nitrate [umol/kg]"));
    EXPECT_EQ(d->primaryCombo()->count(), 3);
    d->processNewMetaVar();
    ASSERT_EQ(meta.size(), Mandatory + 1);
    EXPECT_EQ(meta.last()->varType(), V::METABASIC);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    d->accept();
}

} // namespace

} // namespace dlgimportvareditor_test
