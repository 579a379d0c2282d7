// The folder's connection file "hux_auto_import_settings" has the last word
// on the meta variables it names, also over what the user chose in the
// association dialogs of an interactive import into the open collection.

#include "importrunfixture.h"

#include "huxvariableset.h"
#include "rassociationeditors.h"
#include "rcollection.h"
#include "rfilereader.h"
#include "rimportvariable.h"

namespace interactiveconnections_test {

using namespace importrun;

namespace {

// Dialog doubles that accept what the dialogs propose on their own.
class ConnectionsTest : public RunFixture
{
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        RAssociationEditors editors;
        editors.meta = [this](RImporter *, RFileReader *reader, HUXVariableSet *target,
                              QList<RImportVariable *> &offered, RAssociationEditors::MetaMap &meta) {
            ++asked;
            for (RImportVariable *v : reader->importVariables())
                offered << v->clone();
            RFileReader::associateMetaVariables(target->metaVariables(), offered, meta);
            return true;
        };
        editors.options = [](RImporter *, RFileReader *reader, HUXVariableSet *target,
                             const RAssociationEditors::MetaMap &, QList<RImportVariable *> &offered,
                             RAssociationEditors::DataMap &data, bool *checkExisting, bool) {
            for (RImportVariable *v : reader->importVariables())
                offered << v->clone();
            RFileReader::associateByLabelAndUnits(target->variables(), offered, data);
            *checkExisting = false;
            return true;
        };
        setAssociationEditors(editors);
    }
    void TearDown() override
    {
        setAssociationEditors(RAssociationEditors());
        RunFixture::TearDown();
    }
    void runInto(RunDialogs &dialogs, const QString &file)
    {
        auto imp = importer();
        imp->setFileDialogs(&dialogs);
        imp->importFiles({file});
    }

    int asked = 0;
};

TEST_F(ConnectionsTest, TheConnectionFileOverridesTheDialogsChoice)
{
    RunDialogs dialogs;
    runInto(dialogs, writeSheet(QStringLiteral("first.txt"), sheetText(cruiseStations(2))));
    ASSERT_NE(manager.currentCollection(), nullptr);
    const QString path = manager.currentCollection()->path();

    // The second file lies in a folder whose connection file gives every
    // station the cruise "FROMFILE"; the dialog associates the cruise column.
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("second")));
    ASSERT_TRUE(testsupport::writeBytes(out + QStringLiteral("second/hux_auto_import_settings"),
                                        "[MetaVar Connections]\nCruise = FROMFILE\n"));
    runInto(dialogs, writeSheet(QStringLiteral("second/second.txt"),
                                sheetText(cruiseStations(3, QStringLiteral("C2")))));
    EXPECT_EQ(asked, 1);
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 5);
    manager.closeCollection(true, false);

    bool ok = false;
    const QVector<StoredStation> stored = readBack(path, &ok);
    ASSERT_TRUE(ok);
    QStringList cruises;
    for (const StoredStation &s : stored)
        cruises << s.cruise;
    cruises.sort();
    EXPECT_EQ(cruises.join(QLatin1Char(' ')).toStdString(), "C1 C1 FROMFILE FROMFILE FROMFILE");
}

} // namespace

} // namespace interactiveconnections_test
