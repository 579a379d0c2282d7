// An interactive import into the open collection asks the installed
// association dialogs once per category and imports what they leave in
// their maps; a cancelled dialog abandons the import; new collections and
// quiet runs never ask.

#include "importrunfixture.h"

#include "huxvariableset.h"
#include "missingvalues.h"
#include "rassociationeditors.h"
#include "rcollection.h"
#include "rfilereader.h"
#include "rimportvariable.h"
#include "rvarassociation.h"

namespace interactiveassociation_test {

using namespace importrun;

namespace {

// Dialog doubles that associate as the dialogs do on their own, and then
// take the salinity out as a user would.
class InteractiveTest : public RunFixture
{
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        RAssociationEditors editors;
        editors.meta = [this](RImporter *, RFileReader *reader, HUXVariableSet *target,
                              QList<RImportVariable *> &offered, RAssociationEditors::MetaMap &meta) {
            ++metaCalls;
            askedFiles << QFileInfo(reader->sourcePath()).fileName();
            for (RImportVariable *v : reader->importVariables())
                offered << v->clone();
            RFileReader::associateMetaVariables(target->metaVariables(), offered, meta);
            return acceptMeta;
        };
        editors.options = [this](RImporter *, RFileReader *reader, HUXVariableSet *target,
                                 const RAssociationEditors::MetaMap &, QList<RImportVariable *> &offered,
                                 RAssociationEditors::DataMap &data, bool *checkExisting, bool sdnIdentified) {
            ++optionsCalls;
            sdnSeen = sdnIdentified;
            for (RImportVariable *v : reader->importVariables())
                offered << v->clone();
            RFileReader::associateByLabelAndUnits(target->variables(), offered, data);
            const QList<HUXVariable *> targets = target->variables();
            for (int i = 0; i < targets.size(); ++i) {
                if (targets.at(i)->label() == QStringLiteral("Salinity"))
                    RFileReader::dropAssociation(i, data);
            }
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

    int metaCalls = 0;
    int optionsCalls = 0;
    bool acceptMeta = true;
    bool sdnSeen = true;
    QStringList askedFiles;
};

TEST_F(InteractiveTest, TheUsersAssociationIsImported)
{
    RunDialogs dialogs;
    runInto(dialogs, writeSheet(QStringLiteral("first.txt"), sheetText(cruiseStations(2))));
    EXPECT_EQ(metaCalls, 0) << "a new collection is made from the file as it is";
    ASSERT_NE(manager.currentCollection(), nullptr);
    const QString path = manager.currentCollection()->path();

    const QVector<Station> second = cruiseStations(3, QStringLiteral("C2"));
    runInto(dialogs, writeSheet(QStringLiteral("second.txt"), sheetText(second)));
    EXPECT_EQ(metaCalls, 1);
    EXPECT_EQ(optionsCalls, 1);
    EXPECT_EQ(askedFiles, QStringList({QStringLiteral("second.txt")}));
    EXPECT_FALSE(sdnSeen);
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 5);
    manager.closeCollection(true, false);

    bool ok = false;
    const QVector<StoredStation> stored = readBack(path, &ok);
    ASSERT_TRUE(ok);
    int fromSecond = 0;
    for (const StoredStation &s : stored) {
        if (s.cruise != QStringLiteral("C2"))
            continue;
        ++fromSecond;
        const Station *e = nullptr;
        for (const Station &candidate : second)
            if (candidate.station == s.station)
                e = &candidate;
        ASSERT_NE(e, nullptr);
        EXPECT_NEAR(s.latitude, e->latitude, 1e-4);
        const QVector<double> t = s.values.value(QStringLiteral("Temperature"));
        ASSERT_EQ(t.size(), e->samples.size());
        EXPECT_NEAR(t.at(0), e->samples.at(0).temperature, 1e-4);
        for (double v : s.values.value(QStringLiteral("Salinity")))
            EXPECT_EQ(v, HUX::MissingValue) << "the user took the salinity out";
    }
    EXPECT_EQ(fromSecond, 3);
}

// The file's columns with others after them, or without its salinity.
QByteArray withColumns(const QByteArray &sheet, const QByteArray &header, const QByteArray &cells)
{
    QByteArray out;
    bool first = true;
    for (const QByteArray &line : sheet.split('\n')) {
        if (line.isEmpty())
            continue;
        out += line + (first ? header : cells) + '\n';
        first = false;
    }
    return out;
}

QByteArray withoutSalinity(const QByteArray &sheet)
{
    QByteArray out;
    for (const QByteArray &line : sheet.split('\n')) {
        if (line.isEmpty())
            continue;
        QList<QByteArray> cells = line.split('\t');
        cells = cells.mid(0, cells.size() - 2);
        out += cells.join('\t') + '\n';
    }
    return out;
}

TEST_F(InteractiveTest, EveryVariableTheCollectionDoesNotTakeIsNamedInTheImportLog)
{
    RunDialogs dialogs;
    runInto(dialogs, writeSheet(QStringLiteral("first.txt"), withoutSalinity(sheetText(cruiseStations(2)))));
    ASSERT_NE(manager.currentCollection(), nullptr);
    ASSERT_EQ(manager.currentCollection()->variableCount(), 2) << "pressure and temperature";

    // The second file has a salinity and an oxygen that the collection has
    // no variable for; the user associates what the collection has.
    const QString second = writeSheet(
        QStringLiteral("second.txt"),
        withColumns(sheetText(cruiseStations(3, QStringLiteral("C2"))), "\tOxygen [umol/kg]", "\t212.5"));
    auto imp = importer();
    imp->setFileDialogs(&dialogs);
    imp->importFiles({second});
    EXPECT_EQ(optionsCalls, 1);
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 5) << "the file is imported";
    EXPECT_EQ(manager.currentCollection()->variableCount(), 2) << "an interactive import adds nothing";

    const QStringList log = imp->messageLog()->lines();
    for (const char *label : {"Salinity [psu]", "Oxygen [umol/kg]"}) {
        int named = 0;
        for (const QString &line : log)
            if (line.contains(QStringLiteral("Variable %1 of file %2 is not imported").arg(QLatin1String(label), second))
                && line.contains(QLatin1String("WARNING")))
                ++named;
        EXPECT_EQ(named, 1) << label << "\n" << log.join('\n').toStdString();
    }
    for (const QString &line : log)
        EXPECT_FALSE(line.contains(QLatin1String("Variable Temperature")) || line.contains(QLatin1String("Variable Pressure")))
            << line.toStdString();
}

TEST_F(InteractiveTest, CancellingAbandonsTheImport)
{
    RunDialogs dialogs;
    runInto(dialogs, writeSheet(QStringLiteral("first.txt"), sheetText(cruiseStations(2))));
    ASSERT_NE(manager.currentCollection(), nullptr);
    dialogs.boxes.clear();
    acceptMeta = false;
    runInto(dialogs, writeSheet(QStringLiteral("second.txt"), sheetText(cruiseStations(3, QStringLiteral("C2")))));
    EXPECT_EQ(metaCalls, 1);
    EXPECT_EQ(optionsCalls, 0);
    ASSERT_NE(manager.currentCollection(), nullptr) << "the collection stays open";
    EXPECT_EQ(manager.currentCollection()->stationCount(), 2);
    EXPECT_TRUE(dialogs.boxes.empty()) << "no summary of an import that did not happen";
}

TEST_F(InteractiveTest, QuietRunsNeverAsk)
{
    RunDialogs dialogs;
    runInto(dialogs, writeSheet(QStringLiteral("first.txt"), sheetText(cruiseStations(2))));
    ASSERT_NE(manager.currentCollection(), nullptr);
    // No dialogs at all: the run is quiet.
    auto imp = importer();
    imp->importFiles({writeSheet(QStringLiteral("second.txt"), sheetText(cruiseStations(3, QStringLiteral("C2"))))});
    EXPECT_EQ(metaCalls, 0);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 5);
}

} // namespace

} // namespace interactiveassociation_test
