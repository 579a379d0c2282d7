// The SeaDataNet export commands of the collection manager: the P35
// aggregated and the harmonized collection (in batch mode and
// interactively), and the transposed spreadsheet file with its message.

#include "exportfixture.h"
#include "sdnfixture.h"
#include "testsupport.h"

#include "allkinds.h"
#include "drvdvartypes.h"
#include "pcollection.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rstation.h"
#include "sdntransposedexport.h"
#include "textfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace sdntest;
using managertest::FakeView;

// Supplies the folders the export commands work with. The getters read the fields at each call, so
// a test may point installation elsewhere between two exports, as HarmonizedCollection does.
class SdnHost : public managertest::FakeHost
{
public:
    QString installationFolder() const override { return installation; }
    QString sessionDir() const override { return session; }
    QString installation;
    QString session;
};

class SdnExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAllDerivedKinds();
        host.user = dir.filePath("user") + QLatin1Char('/');
        host.installation = testsupport::dataPath("../../data");
        host.session = dir.filePath("session") + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(host.session));
        ASSERT_TRUE(QDir().mkpath(host.user + "import"));
        // QFile::copy neither creates folders nor overwrites, so the import folder has to exist by
        // now. The two sources are stored under other names: p35_conversions.txt becomes
        // sdn_unit_conversions.txt and p35_vocab_small.xml becomes P35_vocab.xml.
        for (const char *name : {"p35_conversions.txt", "p35_vocab_small.xml"})
            ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("sdn/") + name),
                                    host.user + (QLatin1String(name) == QLatin1String("p35_conversions.txt")
                                                     ? "import/sdn_unit_conversions.txt"
                                                     : "import/P35_vocab.xml")));
        path = dir.filePath("Sdn.hux");
        // withP01Codes is read here once, so a derived fixture must set it before SetUp runs. Oxy2
        // is given the P01 code DOXYZZXX, which the contributor codes test finds again.
        ASSERT_TRUE(makeSdnCollection(path, {}, {{Oxy2, "SDN:P01::DOXYZZXX SDN:P06::UPOX"}}, Depth,
                                      withP01Codes));
        manager.setViewService(&views);
        ASSERT_TRUE(manager.openCollection(path, QString(), 3));
        auto *view = dynamic_cast<FakeView *>(manager.currentView());
        ASSERT_NE(view, nullptr);
        // The list is not in ascending order, which lets the tests see that exported stations
        // follow the list: source station 7 becomes station 0 of the new collection.
        listed.indices = {7, 1, 4};
        view->listed = &listed;
        manager.currentCollection()->setDerivedVariableSet(&set);
    }
    // Members are destroyed in reverse order of declaration, so set goes before manager. Without
    // this reset the still open collection would point to a destroyed set. The null check covers a
    // SetUp that failed before opening, since TearDown runs even then.
    void TearDown() override
    {
        if (manager.currentCollection())
            manager.currentCollection()->setDerivedVariableSet(nullptr);
    }
    // Looks at the open source collection, not at the exported one: the aggregated variables an
    // export defines there are temporary and must be gone afterwards, whether it succeeded or not.
    bool anyAggregatedLeft() const
    {
        RCollection *c = manager.currentCollection();
        for (int id : c->variableIds(false, true))
            if (c->derivedVariable(id)->kind() == DRVDVART::SDNAGGREGATEDVAR)
                return true;
        return false;
    }
    // Opens an exported file through an object of its own, apart from the manager. CollReadOnly
    // counts as success beside NoErr because read-only access is what is asked for. Any other
    // status gives a null pointer, which callers must test before use.
    std::unique_ptr<RCollection> reader(const QString &p) const
    {
        std::unique_ptr<RCollection> c(new RCollection(p, QString()));
        const HUX::Status s = c->open(PCollection::ReadOnly, QString());
        return s == HUX::CollReadOnly || s == HUX::NoErr ? std::move(c) : nullptr;
    }
    QStringList labels(RCollection &c) const
    {
        QStringList list;
        for (int v = 0; v < c.variableCount(); ++v)
            list << c.variable(v)->label();
        return list;
    }

    QTemporaryDir dir;
    QString path;
    bool withP01Codes = false;
    SdnHost host;
    managertest::FakeViewService views;
    RCollectionManager manager{&host};
    RDrvdVariableSet set;
    exporttest::FixedList listed;
};

TEST_F(SdnExportTest, AggregatedCollectionInBatchMode)
{
    const QString made = manager.exportSdnAggregated();
    EXPECT_EQ(made, dir.filePath("aggregated_Sdn.hux"));
    EXPECT_EQ(host.events.size(), 0u); // no dialog, no message
    // The report of missing conversions does not stay in the session folder; its text is expected
    // at the head of the new collection's info file instead.
    EXPECT_FALSE(QFile::exists(host.session + "missing_conversions.log"));
    EXPECT_FALSE(anyAggregatedLeft());
    std::unique_ptr<RCollection> r = reader(made);
    ASSERT_TRUE(r);
    // Temp1 and Temp2 have become Water temperature, Oxy1 and Oxy2 Dissolved oxygen, which is
    // therefore variable 2 in the check below. Nitrate2 keeps a column of its own, as the info
    // file reports it as not used.
    EXPECT_EQ(labels(*r), QStringList({"Depth", "Water temperature", "Dissolved oxygen", "Sal", "Nitrate1",
                                       "Nitrate2"}));
    EXPECT_EQ(r->stationCount(), 3);
    // The info file: the missing-conversions report, then the description.
    const QString info = QString::fromUtf8(testsupport::readBytes(dir.filePath("aggregated_Sdn.Data/info")));
    EXPECT_TRUE(info.startsWith("'Nitrate2 [ppt]'  not used for  'SDN:P35::EPC00003")) << qPrintable(info);
    EXPECT_TRUE(info.contains("\nP35 Aggregated HUX Collection\n\nAlgorithm:\tBestOf\nPer-Sample Infos:\tNo\n"));

    // The stored oxygen of the first exported station (index 7): the median
    // of the two converted members, where both hold a value.
    RStation s(r.get(), 1000);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    // Only Oxy1 is scaled; Oxy2 is taken as it stands. With two members the median is their mean,
    // so converted values of 200 and 210 would give 205.
    const double a = 44.661 * valueOf(Oxy1, 7, 0), b = valueOf(Oxy2, 7, 0);
    EXPECT_NEAR(s.value(r->variable(2), 0), 0.5 * (a + b), 1e-3); // stored as FLOAT
}

// A collection that keeps the originator's P01 codes gets the P35 column
// beside them in the SDN exports.
class SdnExportWithCodesTest : public SdnExportTest
{
protected:
    // The constructor runs before SetUp, so makeSdnCollection already sees the flag as true.
    SdnExportWithCodesTest() { withP01Codes = true; }
};

// The P35 column of the exported stations: each aggregated variable with
// its code and the codes of the members that gave it values there.
TEST_F(SdnExportWithCodesTest, ContributorCodesFillTheP35Column)
{
    // The fatal ASSERT macros return void from the enclosing function and so can't be used in a
    // lambda that returns a list. It records a failure and returns an empty list instead.
    // Otherwise the list has one text per station, in the order of the export.
    const auto column = [this](const QString &made) {
        QStringList texts;
        std::unique_ptr<RCollection> r = reader(made);
        if (!r) {
            ADD_FAILURE() << qPrintable(made);
            return texts;
        }
        HUXVariable *p35 = r->metaVariableByType(HUXVariable::METASDNP35CONTRIBUTORCODES);
        if (!p35) {
            ADD_FAILURE() << "no P35 column in " << qPrintable(made);
            return texts;
        }
        EXPECT_EQ(p35->label(), QStringLiteral("P35 Contributor Codes"));
        RStation s(r.get(), 1000);
        for (int i = 0; i < r->stationCount(); ++i) {
            EXPECT_EQ(s.readData(i), HUX::NoErr);
            quint8 flag = 0;
            texts << s.metaValueText(p35, &flag);
        }
        return texts;
    };

    const QString aggregated = manager.exportSdnAggregated();
    // Oxy1 and Oxy2 share the code DOXYZZXX, and it is expected twice: the brackets hold one entry
    // per contributing member, not per distinct code.
    const QString codes = QStringLiteral(
        "SDN:P35::EPC00001 = [ SDN:P01::TEMPPR01 | SDN:P01::TEMPS901 ], "
        "SDN:P35::EPC00002 = [ SDN:P01::DOXYZZXX | SDN:P01::DOXYZZXX ]");
    EXPECT_EQ(column(aggregated).join('#').toStdString(),
              QStringList({codes, codes, codes}).join('#').toStdString());

    manager.exportSdnHarmonized();
    const QStringList harmonized = column(dir.filePath("harmonized_Sdn.hux"));
    // Stops here if the column could not be read, since the loop would pass over an empty list
    // without checking anything.
    ASSERT_EQ(harmonized.size(), 3);
    // Here the merged variables carry the P01 code of their parameter.
    for (const QString &text : harmonized) {
        // Codes within the brackets are parted by a bar, so splitting at comma and space keeps
        // each variable's entry whole. The contains checks then leave the order and the further
        // variables open.
        const QStringList parts = text.split(QStringLiteral(", "));
        EXPECT_TRUE(parts.contains(
            QStringLiteral("SDN:P01::DOXYZZXX = [ SDN:P01::DOXYZZXX | SDN:P01::DOXYZZXX ]")))
            << text.toStdString();
        EXPECT_TRUE(parts.contains(QStringLiteral("SDN:P01::PSALST01 = [ SDN:P01::PSALST01 ]")))
            << text.toStdString();
        EXPECT_TRUE(parts.contains(QStringLiteral("SDN:P01::TEMPPR01 = [ SDN:P01::TEMPPR01 ]")))
            << text.toStdString();
    }
}

TEST_F(SdnExportTest, AggregatedCollectionInteractively)
{
    host.quiet = false;
    int asked = 0;
    // The prompt receives the preset choices through its pointers and may change them. Returning
    // false cancels the export before a file is asked for, so the host records no event at all.
    manager.setSdnAggregationPrompt([&asked](int *algorithm, int *infos) {
        ++asked;
        EXPECT_EQ(*algorithm, 1);
        EXPECT_EQ(*infos, 0);
        return false;
    });
    EXPECT_TRUE(manager.exportSdnAggregated().isEmpty());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(host.events.size(), 0u);

    // Algorithm 0 shows up as UseAll in the info file checked at the end, where the batch export
    // wrote BestOf.
    manager.setSdnAggregationPrompt([](int *algorithm, int *) {
        *algorithm = 0;
        return true;
    });
    host.fileAnswers.push_back(dir.filePath("mine"));
    const QString made = manager.exportSdnAggregated();
    ASSERT_EQ(made, dir.filePath("mine.hux"));
    ASSERT_GE(host.events.size(), 1u);
    // The box offers the session's log of missing conversions as details.
    EXPECT_EQ(host.events.front().what, QStringLiteral("details"));
    EXPECT_TRUE(host.events.front().text.startsWith("Missing conversions encountered.|" + host.session
                                                    + "missing_conversions.log|'Nitrate2"))
        << qPrintable(host.events.front().text);
    // The report went with the new collection.
    EXPECT_FALSE(QFile::exists(host.session + "missing_conversions.log"));
    // The temporary RCollection is never opened. It serves only to work out the folder in which
    // the moved log should lie.
    const QString moved = RCollection(made, QString()).miscDir() + "missing_conversions.log";
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(moved)).startsWith("'Nitrate2")) << qPrintable(moved);
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(dir.filePath("mine.Data/info")))
                    .contains("Algorithm:\tUseAll\n"));
    EXPECT_FALSE(anyAggregatedLeft());
}

TEST_F(SdnExportTest, AggregatedVariablesGoAlsoWhenTheExportIsCancelled)
{
    host.quiet = false;
    // No file chosen: the export is cancelled.
    EXPECT_TRUE(manager.exportSdnAggregated().isEmpty());
    EXPECT_FALSE(anyAggregatedLeft());
    EXPECT_FALSE(QFile::exists(dir.filePath("aggregated_Sdn.hux")));
}

TEST_F(SdnExportTest, HarmonizedCollection)
{
    manager.exportSdnHarmonized();
    EXPECT_FALSE(anyAggregatedLeft());
    std::unique_ptr<RCollection> r = reader(dir.filePath("harmonized_Sdn.hux"));
    ASSERT_TRUE(r);
    // With the installed settings: oxygen (Oxy2, Oxy1), nitrate (Nitrate1),
    // salinity (Sal) and temperature (Temp1) merge, in the order of P01 codes.
    EXPECT_EQ(labels(*r).join(',').toStdString(), "Depth,*Oxy2,*Nitrate1,*Sal,*Temp1,Temp2,Nitrate2");
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(dir.filePath("harmonized_Sdn.Data/info")))
                    .contains("SDN Harmonized HUX Collection\n"));

    // Nothing to merge: no collection, the reason shown.
    host.installation = dir.filePath("empty");
    // These settings name no parameter, so no variables can be merged, although the source
    // collection is the same as before.
    ASSERT_TRUE(testsupport::writeBytes(host.installation + "/include/import/sdn_harmonization_settings.xml",
                                        "<S><Parameters/><UnitConversions/></S>"));
    host.quiet = false;
    // The first export's file has to go, or the final check would find it although the second run
    // wrote nothing.
    QFile::remove(dir.filePath("harmonized_Sdn.hux"));
    manager.exportSdnHarmonized();
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_TRUE(host.events.front().text.startsWith("Collection is not suitable for SDN harmonization."));
    EXPECT_FALSE(QFile::exists(dir.filePath("harmonized_Sdn.hux")));
}

TEST_F(SdnExportTest, TransposedSpreadsheetMessages)
{
    host.quiet = false;
    const QString decomposition = host.user + "import/P01_param_decompositions.txt";
    // Without a decomposition file: a message, no file.
    host.fileAnswers.push_back(dir.filePath("t"));
    manager.exportSdnTransposedSpreadsheet();
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events.at(0).text.toStdString(),
              QStringLiteral("Spreadsheet Files (*.txt)|%1/|%2").arg(dir.path(), dir.filePath("transposed_data_from_Sdn.txt")).toStdString());
    EXPECT_TRUE(host.events.at(1).text.startsWith("The transposed spreadsheet file could not be written.|"));
    EXPECT_FALSE(QFile::exists(dir.filePath("t.txt")));

    QStringList header = SdnTransposed::columnTemplate().mid(SdnTransposed::ConceptColumn);
    // The file has a header line and one row, which covers TEMPPR01 only. Other codes have no
    // entry, so only Temp1 can give lines to the spreadsheet.
    ASSERT_TRUE(testsupport::writeBytes(decomposition, (QStringList{"P01_preflabel\t" + header.join('\t'),
                                                                     "Temperature\tTEMPPR01"}
                                                            .join('\n'))
                                                           .toUtf8()));
    listed.indices = {7, 1, 4, 99};
    host.events.clear();
    host.fileAnswers.push_back(dir.filePath("t"));
    manager.exportSdnTransposedSpreadsheet();
    ASSERT_EQ(host.events.size(), 2u);
    // 99 is no station of the collection and so not among those chosen.
    EXPECT_EQ(host.events.at(1).text.section('|', 0, 0), QStringLiteral("3 station(s) exported from collection."));
    const QStringList lines = readLinesFromFile(dir.filePath("t.txt"));
    int temperatures = 0;
    // Counts the expected lines: each Temp1 sample with a value adds 1, a missing one 0. If 12
    // values were present, the file would have 13 lines with the header.
    for (int i : {7, 1, 4})
        for (int k = 0; k < samplesOf(i); ++k)
            temperatures += !HUX::isMissing(valueOf(Temp1, i, k));
    EXPECT_EQ(lines.size(), 1 + temperatures);

    // Stations whose data no longer load add no line, yet the message counts
    // every station chosen.
    const QString data = QDir(manager.currentCollection()->dataDirectory()).filePath(QStringLiteral("data"));
    // Cuts the data file of the open collection down to 16 bytes, so that reading the stations'
    // data fails while the three stations can still be chosen.
    ASSERT_TRUE(QFile::resize(data, 16)) << qPrintable(data);
    ASSERT_TRUE(QFile::remove(dir.filePath("t.txt")));
    host.events.clear();
    host.fileAnswers.push_back(dir.filePath("t"));
    manager.exportSdnTransposedSpreadsheet();
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(host.events.at(1).text.section('|', 0, 0), QStringLiteral("3 station(s) exported from collection."));
    EXPECT_EQ(readLinesFromFile(dir.filePath("t.txt")).size(), 1);
}

} // namespace
