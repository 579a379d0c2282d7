// A spreadsheet file as the template of a new collection: the collection
// manager makes the collection from the file's variables and asks for
// their choice and the collection's properties itself, so the reader asks
// for the file's layout only.

#include "importrunfixture.h"

#include "huxvariableset.h"
#include "rimportservice.h"
#include "rspreadsheetdialogs.h"

#include <memory>

namespace importservicetemplate_test {

using namespace importrun;

namespace {

using ImportServiceTemplateTest = RunFixture;

} // namespace

TEST_F(ImportServiceTemplateTest, AnUnusualLayoutAsksForTheLayoutOnly)
{
    QStringList asked;
    RSpreadSheetDialogs dialogs;
    dialogs.properties = [&asked](RSpreadSheetFileReader *, RMessageLog *) {
        asked << QStringLiteral("layout");
        return true;
    };
    dialogs.variables = [&asked](RFileReader *, QList<HUXVariable *> &, QList<HUXVariable *> &, int &) {
        asked << QStringLiteral("variables");
        return true;
    };
    dialogs.collectionProperties = [&asked](HUXVariableSet *) {
        asked << QStringLiteral("collection");
        return true;
    };
    setSpreadSheetDialogs(dialogs);
    RImportService service(&host, &manager, nullptr);
    // No column names the station metadata.
    const QString file = writeSheet(QStringLiteral("layout.txt"), "Depth [m]\tTemperature [degC]\n1\t2\n");
    const std::unique_ptr<HUXVariableSet> set(service.spreadsheetTemplate(file, false));
    setSpreadSheetDialogs(RSpreadSheetDialogs());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(asked, QStringList{"layout"});
    QStringList labels;
    for (const HUXVariable *v : set->variables())
        labels << v->label();
    EXPECT_EQ(labels, QStringList({"Depth", "Temperature"}));
}

} // namespace importservicetemplate_test
