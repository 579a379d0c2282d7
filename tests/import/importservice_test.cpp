// The importer as the collection manager reaches it: a data file opened as a
// new collection, the header of a spreadsheet file as a collection template,
// and a netCDF set-up that finds no layout.

#include "importrunfixture.h"

#include "huxvariableset.h"
#include "rcollection.h"
#include "rimportservice.h"

#include <memory>

namespace importservice_test {

using namespace importrun;

namespace {

using ImportServiceTest = RunFixture;

} // namespace

TEST_F(ImportServiceTest, ADataFileOpensAsANewCollection)
{
    RImportService service(&host, &manager, nullptr);
    manager.setImporterFactory(&service);
    const QVector<Station> stations = cruiseStations(3);
    const QString file = writeSheet(QStringLiteral("cast.csv"), sheetText(stations));
    ASSERT_TRUE(manager.openDataFile(file));
    RCollection *c = manager.currentCollection();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(QFileInfo(c->path()).fileName(), QStringLiteral("cast.hux"));
    EXPECT_EQ(c->stationCount(), 3);
    expectStations(readBack(c->path()), stations);

    // A second data file closes the first collection and becomes its own.
    const QString other = writeSheet(QStringLiteral("other.txt"), sheetText(cruiseStations(2, QStringLiteral("O"))));
    ASSERT_TRUE(manager.openDataFile(other));
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(QFileInfo(manager.currentCollection()->path()).fileName(), QStringLiteral("other.hux"));
    EXPECT_EQ(manager.currentCollection()->stationCount(), 2);
    EXPECT_EQ(readBack(out + QStringLiteral("cast.hux")).size(), 3);

    // A file that no reader takes leaves no collection open.
    manager.closeCollection(true, false);
    const QString empty = writeSheet(QStringLiteral("empty.txt"), "//<Version>x</Version>\n//only comments\n");
    EXPECT_FALSE(manager.openDataFile(empty));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("empty.hux")));
    manager.setImporterFactory(nullptr);
}

TEST_F(ImportServiceTest, TheSpreadsheetReaderGivesTheTemplateSet)
{
    RImportService service(&host, &manager, nullptr);
    const QString file = writeSheet(QStringLiteral("template.txt"), sheetText(cruiseStations(1)));
    const std::unique_ptr<HUXVariableSet> set(service.spreadsheetTemplate(file, true));
    ASSERT_NE(set, nullptr);
    QStringList labels;
    for (const HUXVariable *v : set->variables())
        labels << v->label();
    EXPECT_EQ(labels, QStringList({"Pressure", "Temperature", "Salinity"}));
    ASSERT_NE(set->primaryVariable(), nullptr);
    EXPECT_EQ(set->primaryVariable()->label(), QStringLiteral("Pressure"));

    const QString bad = writeSheet(QStringLiteral("bad.txt"), "//<Version>x</Version>\n//only comments\n");
    EXPECT_EQ(service.spreadsheetTemplate(bad, true), nullptr);

    // Not a netCDF file: no set-up, and the importer is discarded.
    RCollection collection(bad, QString());
    QString view;
    bool needsSaving = true;
    EXPECT_FALSE(service.setupNetCdfEmulation(bad, &collection, view, true, needsSaving));
    EXPECT_TRUE(needsSaving) << "left as it was";
}

} // namespace importservice_test
