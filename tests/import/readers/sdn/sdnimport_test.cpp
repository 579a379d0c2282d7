// SeaDataNet spreadsheet files through whole quiet import runs, read back
// through a collection object of its own: the profile file with its CDI
// summary into a new collection and into one whose variables use other flag
// schemes, a hostile variable label, and damaged files, each of which is
// logged with its file.

#include "../../run/quietrunfixture.h"

#include "metavartemplates.h"
#include "pcollection.h"
#include "filereaderformats.h"
#include "rsdnsupport.h"
#include "rimportfiledialogs.h"
#include "rimportvariable.h"
#include "rsdntxtfilereader.h"

#include <cmath>

namespace sdnimport_test {

using namespace importrun;
using V = HUXVariable;
using Q = HUXQualityFlagSet;

namespace {

QString fixture(const char *name)
{
    return testsupport::dataPath(QStringLiteral("import/sdn/") + QLatin1String(name));
}

// Adds the staged installation to the import fixture, plus helpers to run an import and read back
// its result. Collections are opened through the shared manager, so an import goes into the
// collection that is open there, or into a new one if there is none.
class SdnImport : public ImportRunTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, so that the installation set below is not overwritten by its
        // setup.
        ImportRunTest::SetUp();
        // The installation is the build tree's staged support data.
        host.installation = QStringLiteral(TIDESCOPE_STAGE_DIR) + QLatin1Char('/');
    }

    // Runs one whole import and returns its logs and the stored collection, which it closes again.
    // A test may therefore call it repeatedly, and a later run starts without an open collection.
    RunResult run(const QStringList &files)
    {
        // Input has to lie under the test's own folder; fixtures get there through copyFixture.
        for (const QString &f : files)
            EXPECT_TRUE(QFileInfo(f).absoluteFilePath().startsWith(QFileInfo(dir.path()).absoluteFilePath()))
                << f.toStdString();
        RunResult r;
        {
            // The importer lives in this block alone. Its message log and output paths must be
            // fetched before the brace, while the collection stays open in the manager, which
            // outlives it.
            RImporter importer(&host, ImportAction::SeaDataNet, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles(files);
            r.log = importer.messageLog()->lines();
            const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                     + importer.timestamp() + QStringLiteral(".txt");
            // A run that wrote no analysis log leaves this list empty. The tests therefore search
            // both logs joined together.
            if (QFileInfo::exists(analysis))
                r.analysisLog = QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        // If no collection is open after the run, the path and the stored data stay empty, which
        // the damaged-file test accepts as "no collection".
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            // Read back before the collection is closed, through an object of its own and not the
            // manager's.
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    // QFile::copy does not overwrite, so a second copy of the same fixture into the same folder
    // would fail the check.
    QString copyFixture(const char *name, const QString &folder)
    {
        EXPECT_TRUE(QDir().mkpath(at(folder)));
        const QString target = at(folder + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(QFile::copy(fixture(name), target));
        return target;
    }

    // A CF6 collection, opened for the import, whose variables use the
    // Argo, GTSPP and WOCE bottle schemes.
    QString openOtherSchemesCollection(const QString &folder)
    {
        const QString path = at(folder + QStringLiteral("/target.hux"));
        if (!QDir().mkpath(at(folder)))
            return QString();
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
        // Labels and units are those that the settings give the file's parameters, so the imported
        // values land in these variables and only the flag schemes differ.
        QList<HUXVariable *> vars{
            new V(QStringLiteral("Pressure"), QStringLiteral("dbar"), 1, Q::ARGO, V::BASIC, V::FLOAT, 4),
            new V(QStringLiteral("Temperature"), QStringLiteral("degC"), 3, Q::GTSPP, V::BASIC, V::FLOAT, 4),
            new V(QStringLiteral("Salinity"), QStringLiteral("dimensionless"), 3, Q::WOCEBOTTLE, V::BASIC,
                  V::FLOAT, 4)};
        // The collection is created through one object, closed, and then opened by the manager.
        // The two lists still belong to this function after create and are deleted here.
        HUXCollection c(path, QString());
        const HUX::Status created =
            c.create(meta, vars, 0, HUXCollection::Ocean, HUXCollection::Profiles, Q::HUX, Q::HUX);
        deleteVariables(meta);
        deleteVariables(vars);
        c.close();
        // An empty path reports failure; the callers assert that it is not empty before they run
        // the import.
        if (created != HUX::NoErr
            || !manager.openCollection(path, QString(), RCollectionManager::ReadWriteAccess))
            return QString();
        return path;
    }
};

// The fixture's values as float32, through numpy.
std::vector<double> float32Of(const QStringList &texts)
{
    bool ok = false;
    // A stored float32 differs from the decimal text: 12.345 is kept as about 12.3450003, so a
    // comparison with the double 12.345 would fail. repr prints enough digits to read back the
    // same number. An empty text prints 0, which keeps the positions aligned.
    const std::vector<double> v = testsupport::runPythonNumbers(
        QStringLiteral("import numpy as np\nfor t in [%1]:\n    print(repr(float(np.float32(t))) if t else 0)\n")
            .arg(QLatin1Char('"') + texts.join(QStringLiteral("\",\"")) + QLatin1Char('"')),
        &ok);
    EXPECT_TRUE(ok);
    return v;
}

// An empty text stands for a missing value. The 0 that float32Of gives for it is not compared;
// HUX::MissingValue is expected instead.
void expectValues(const StoredColumn &c, const QStringList &texts)
{
    const std::vector<double> expected = float32Of(texts);
    // The loop indexes both lists, so their sizes must agree first. A failure here leaves this
    // helper, not the calling test.
    ASSERT_EQ(c.values.size(), int(expected.size()));
    for (int k = 0; k < c.values.size(); ++k) {
        if (texts.at(k).isEmpty())
            EXPECT_EQ(c.values[k], HUX::MissingValue) << k;
        else
            EXPECT_EQ(c.values[k], expected[size_t(k)]) << k;
    }
}

// One character per sample, so the flags of a column can be compared as a short text such as
// "139".
QString flagsText(const StoredColumn &c)
{
    QString s;
    for (quint8 f : c.flags)
        s += QChar(f);
    return s;
}

// Builds the expected flags with the same conversion class that the program offers. A comparison
// with it shows that the import converted the flags, not that the conversion table is right.
QString converted(const char *sdnFlags, int scheme)
{
    const Q from(Q::SEADATANET);
    QString s;
    for (const char *p = sdnFlags; *p; ++p)
        s += QChar(from.convertFlag(*p, scheme));
    return s;
}

TEST_F(SdnImport, ProfilesWithCdiSummaryIntoNewCollection)
{
    const QString data = copyFixture("sdn_profiles.txt", QStringLiteral("in"));
    const QString csv = copyFixture("cdi_summary.csv", QStringLiteral("in"));
    // The summary is passed as an import file like the data file.
    const RunResult r = run({csv, data});
    const QString log = (r.analysisLog + r.log).join('\n');
    // Checked before the stations are touched, with both logs printed on failure.
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << log.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << log.toStdString();
    // This message would mean that the summary had no row for the file's identifiers.
    EXPECT_FALSE(log.contains("No CDI metadata")) << log.toStdString();
    EXPECT_FALSE(log.contains("ERROR:")) << log.toStdString();
    EXPECT_FALSE(log.contains("WARNING:")) << log.toStdString();

    // Labels and units from the settings by P01 and P06 code.
    EXPECT_EQ(r.stored.primary, "Pressure");
    EXPECT_EQ(r.stored.units.value("Pressure"), "dbar");
    EXPECT_EQ(r.stored.units.value("Temperature"), "degC");
    EXPECT_EQ(r.stored.units.value("Salinity"), "dimensionless");
    // A new collection keeps the scheme of the file, so the flags below are the file's own
    // characters.
    EXPECT_EQ(r.stored.schemes.value("Temperature"), int(Q::SEADATANET));

    const StoredStation &s1 = r.stored.stations.at(0);
    EXPECT_EQ(s1.cruise, "CR1");
    EXPECT_EQ(s1.label, "ST1");
    EXPECT_DOUBLE_EQ(s1.lon, 5.5);
    EXPECT_DOUBLE_EQ(s1.lat, 54.25);
    EXPECT_EQ(s1.year, 2015);
    EXPECT_EQ(s1.month, 6);
    EXPECT_EQ(s1.day, 1);
    EXPECT_EQ(s1.hour, 10);
    ASSERT_EQ(s1.samples, 3);
    expectValues(s1.columns.value("Pressure"), {"1.0", "10.0", "20.0"});
    // The third sample has no temperature. Its value is stored as missing, while its flag, the 9
    // in "139", is kept.
    expectValues(s1.columns.value("Temperature"), {"12.345", "11.5", ""});
    expectValues(s1.columns.value("Salinity"), {"34.5", "34.625", "34.75"});
    EXPECT_EQ(flagsText(s1.columns.value("Temperature")), "139");
    EXPECT_EQ(flagsText(s1.columns.value("Salinity")), "124");

    // The second cast repeats its metadata on its first line only.
    const StoredStation &s2 = r.stored.stations.at(1);
    EXPECT_EQ(s2.label, "ST2");
    // Longitudes are stored from 0 to 360 degrees, so -3.75 becomes 356.25.
    EXPECT_DOUBLE_EQ(s2.lon, 360.0 - 3.75);
    EXPECT_DOUBLE_EQ(s2.lat, 55.125);
    ASSERT_EQ(s2.samples, 2);
    expectValues(s2.columns.value("Temperature"), {"9.875", "9.5"});

    // Meta texts: CDI summary values, the reference, the instrument, the
    // P01 codes with values.
    for (const StoredStation &s : r.stored.stations) {
        // Both casts come from the same CDI record, so the same texts are expected for both,
        // including the second, whose later line leaves out its metadata.
        EXPECT_EQ(s.meta.value("LOCAL_CDI_ID"), "ABC_001");
        EXPECT_EQ(s.meta.value("EDMO_code"), "486");
        EXPECT_EQ(s.meta.value("Data set name"), "CTD casts North Sea 2015");
        EXPECT_EQ(s.meta.value("Originator"), "Example Originator");
        EXPECT_EQ(s.meta.value("Data Holding Centre"), "Example Marine Institute");
        EXPECT_EQ(s.meta.value("Instrument / gear type"), "CTD");
        EXPECT_EQ(s.meta.value("Data access restriction"), "SeaDataNet licence");
        EXPECT_EQ(s.meta.value("References"), "https://cdi.seadatanet.org/report/edmo/486/ABC_001");
        // Of the three parameters only temperature is listed, as its P01 code followed by its
        // instrument.
        EXPECT_EQ(s.meta.value("Instrument Info"), "SDN:P01::TEMPPR01 SDN:L22::TOOL0022");
        EXPECT_EQ(s.meta.value("P01 Codes in Originator File"),
                  "SDN:P01::PRESPR01 | SDN:P01::TEMPPR01 | SDN:P01::PSALPR01");
    }
}

TEST_F(SdnImport, FlagsAreConvertedIntoOtherSchemes)
{
    // Must come before the run, since the import then goes into this open collection instead of a
    // new one.
    const QString path = openOtherSchemesCollection(QStringLiteral("target"));
    ASSERT_FALSE(path.isEmpty());
    const RunResult r = run({copyFixture("sdn_profiles.txt", QStringLiteral("in"))});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << log.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << log.toStdString();
    const StoredStation &s1 = r.stored.stations.at(0);
    // The conversion touches the flags alone; the values are the same as in a new collection.
    expectValues(s1.columns.value("Temperature"), {"12.345", "11.5", ""});
    // The input flags are the file's own: 111 for pressure, 139 for temperature and 124 for
    // salinity. Each variable keeps the scheme of the collection.
    EXPECT_EQ(flagsText(s1.columns.value("Pressure")), converted("111", Q::ARGO));
    EXPECT_EQ(flagsText(s1.columns.value("Temperature")), converted("139", Q::GTSPP));
    // The two checks below pin the ends of this text with literal characters, independent of
    // convertFlag: in 124 the leading 1 becomes 2 and the final 4 stays 4.
    EXPECT_EQ(flagsText(s1.columns.value("Salinity")), converted("124", Q::WOCEBOTTLE));
    // Good is good and bad is bad in every scheme.
    EXPECT_EQ(flagsText(s1.columns.value("Salinity")).at(0), QChar('2'));
    EXPECT_EQ(flagsText(s1.columns.value("Salinity")).at(2), QChar('4'));
}

// A new SeaDataNet collection is named after the parameter of its primary
// variable, and the readme of the unpacked archive becomes its data usage
// agreement.
TEST_F(SdnImport, NewCollectionIsNamedAfterItsParameterAndKeepsTheReadme)
{
    const QString data = copyFixture("sdn_profiles.txt", QStringLiteral("in"));
    const QString readme = at(QStringLiteral("in/readme.txt"));
    ASSERT_TRUE(testsupport::writeBytes(readme, "Use of these data is free.\nCite the originator.\n"));
    // The readme is listed with the data but is not read as a station file: two stations are still
    // expected.
    const RunResult r = run({readme, data});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << log.toStdString();
    EXPECT_EQ(r.stored.stations.size(), 2);
    // PRESPR01's entry in the installed settings: "profiles_pressure,Ocean,Profiles".
    EXPECT_EQ(QFileInfo(r.collectionPath).fileName(), "profiles_pressure.hux") << r.collectionPath.toStdString();

    // The run has already closed the collection, so it is opened again just to ask for its data
    // directory.
    HUXCollection c(r.collectionPath, QString());
    // A read-only result is accepted, since nothing is written here.
    const HUX::Status opened = c.open(1, QString());
    ASSERT_TRUE(opened == HUX::NoErr || opened == HUX::CollReadOnly) << int(opened);
    const QString agreement = c.dataDirectory() + QStringLiteral("/.agreement");
    c.close();
    const QString text = QString::fromUtf8(testsupport::readBytes(agreement));
    EXPECT_TRUE(text.contains("Use of these data is free.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cite the originator.")) << text.toStdString();
    // This line does not come from the readme; it is added when the agreement is written.
    EXPECT_TRUE(text.contains("IntervalDays = 366")) << text.toStdString();
}

// The boxes of an interactive run: the summary's Undo is chosen when the
// test says so.
class SummaryDialogs : public RImportFileDialogs
{
public:
    // Answering false makes the import use these boxes, and with them the summary that offers
    // Undo.
    bool isQuiet() const override { return false; }
    QStringList chooseImportFiles(const QString &, const QString &, const QString &) override { return {}; }
    // Accepts and leaves the last argument untouched, so a path already in it stands.
    bool chooseNewCollectionPath(const QString &, const QString &, const QString &, QString &) override
    {
        return true;
    }
    void showBusyMessage(const QString &) override {}
    void hideBusyMessage() override {}
    void warning(const QString &, const QString &) override {}
    // Only boxes with an undo button are counted. True means that Undo was chosen, so a box
    // without the button returns false even if undo is set.
    bool messageWithDetails(const QString &, const QString &, const QString &, bool undoButton) override
    {
        summaries += undoButton ? 1 : 0;
        return undoButton && undo;
    }
    bool undo = false;
    int summaries = 0;
};

// The archive's readme becomes the data usage agreement of the open CF6
// collection the import went into, whether the import was kept or undone.
TEST_F(SdnImport, ReadmeBecomesTheAgreementAlsoWhenTheImportIsUndone)
{
    for (const bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undone" : "kept");
        // The two passes need separate folders: the fixture copy does not overwrite, and the
        // collection has the same file name in both.
        const QString folder = undo ? QStringLiteral("undone") : QStringLiteral("kept");
        const QString path = openOtherSchemesCollection(folder);
        ASSERT_FALSE(path.isEmpty());
        const QString data = copyFixture("sdn_profiles.txt", folder + QStringLiteral("/in"));
        const QString readme = at(folder + QStringLiteral("/in/readme.txt"));
        ASSERT_TRUE(testsupport::writeBytes(readme, "Use of these data is free.\nCite the originator.\n"));
        // Declared before the importer, which holds a pointer to it, and so destroyed after it.
        SummaryDialogs dialogs;
        dialogs.undo = undo;
        {
            // The import is run by hand here, because run would set no dialogs and would close the
            // collection before it could be examined.
            RImporter importer(&host, ImportAction::SeaDataNet, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.setFileDialogs(&dialogs);
            importer.importFiles({readme, data});
        }
        EXPECT_EQ(dialogs.summaries, 1) << "the summary offered Undo";
        RCollection *open = manager.currentCollection();
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->path(), path);
        // Undo removes the two imported stations, but the collection itself stays open.
        EXPECT_EQ(open->stationCount(), undo ? 0 : 2);
        // Fetched before the collection is closed, because the pointer must not be used
        // afterwards.
        const QString agreement = open->dataDirectory() + QStringLiteral("/.agreement");
        manager.closeCollection(true, false);
        const QString text = QString::fromUtf8(testsupport::readBytes(agreement));
        EXPECT_TRUE(text.contains("Use of these data is free.")) << text.toStdString();
        EXPECT_TRUE(text.contains("Cite the originator.")) << text.toStdString();
        EXPECT_TRUE(text.contains("IntervalDays = 366")) << text.toStdString();
    }
}

// The primary variable of a file named "../x,y": the collection name taken
// from it stays a plain name and its items do not shift.
TEST_F(SdnImport, HostileLabelGivesSafeCollectionAttributes)
{
    QByteArray bytes = testsupport::readBytes(fixture("sdn_profiles.txt"));
    // The two replacements belong together: the name in the semantic header must match the column
    // heading. The code is changed as well, because PRESPR01 has attributes in the settings and
    // the name would then not come from the label.
    bytes.replace("SDN:LOCAL:PRES</subject><object>SDN:P01::PRESPR01", "SDN:LOCAL:../x,y</subject><object>SDN:P01::DBINAA01");
    bytes.replace("PRES [dbar]", "../x,y [dbar]");
    const QString file = at(QStringLiteral("hostile/sdn.txt"));
    ASSERT_TRUE(testsupport::writeBytes(file, bytes));

    // The reader is used directly here, without an importer, so the test has to load the support
    // data itself.
    RSdnSupport::init(host.installation, QString());
    {
        // The block destroys the reader and its variables before the support data is released.
        RSdnTxtFileReader reader(nullptr, file, QString(), 0.1, 1.0);
        RMessageLog log;
        ASSERT_TRUE(reader.readHeader(&log, false, true, true, nullptr)) << log.lines().join('\n').toStdString();
        ASSERT_TRUE(reader.primaryImportVariable());
        // The label itself keeps its characters; they are replaced only in the collection name
        // derived from it.
        EXPECT_EQ(reader.primaryImportVariable()->label(), "../x,y");
        EXPECT_EQ(RSdnSupport::primaryVarAttributes(reader.primaryImportVariable()),
                  (QStringList{"collection___x_y", "GeneralField", "GeneralType"}));
        EXPECT_EQ(RSdnSupport::collectionNameFor(reader.primaryImportVariable(), QString()), "collection___x_y");
    }
    RSdnSupport::release();

    // The same file again through a whole import, to see that the name on disk is the one computed
    // above.
    const RunResult r = run({file});
    ASSERT_TRUE(r.stored.ok) << (r.analysisLog + r.log).join('\n').toStdString();
    EXPECT_EQ(r.stored.stations.size(), 2);
    // The ".." in the label must not lead the new collection out of the test's folder.
    EXPECT_TRUE(QFileInfo(r.collectionPath).absoluteFilePath().startsWith(QFileInfo(dir.path()).absoluteFilePath()));
    EXPECT_EQ(QFileInfo(r.collectionPath).fileName(), "collection___x_y.hux") << r.collectionPath.toStdString();
}

// --- Damaged files ------------------------------------------------------------

TEST_F(SdnImport, DamagedFilesAreLoggedWithTheirFile)
{
    // The fixture is cut into its comment lines, the column heading and the data rows, from which
    // the damaged files are put together. The heading is found by its first column, "Cruise", and
    // the data starts after the next line break.
    const QByteArray good = testsupport::readBytes(fixture("sdn_profiles.txt"));
    const int headerEnd = good.indexOf("Cruise\t");
    const QByteArray comments = good.left(headerEnd);
    const int dataStart = good.indexOf('\n', headerEnd) + 1;
    const QByteArray header = good.mid(headerEnd, dataStart - headerEnd);
    const QByteArray data = good.mid(dataStart);
    // A repeatable pattern instead of random bytes. Since 37 is odd, i * 37 + 11 runs through all
    // 256 byte values in the first 256 steps, zero included. The line feed is replaced by 'x', so
    // the 400 bytes stay one line.
    QByteArray noise;
    for (int i = 0; i < 400; ++i)
        noise += char((i * 37 + 11) % 256 == '\n' ? 'x' : (i * 37 + 11) % 256);
    QByteArray huge = data;
    // A number and a date far out of range. The import still has to store both stations.
    huge.replace("12.345", "999999999");
    huge.replace("2015-06-02T08:30:00.000", "999999999-99-99T99:99:99");
    QByteArray fewColumns = header;
    fewColumns = "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
                 "Latitude [degrees_north]\tLOCAL_CDI_ID\tEDMO_code\tBot. Depth [m]\n";
    // The tabs stay, so the columns do not shift and just the EDMO code is empty. Its rows then
    // count as unusable.
    QByteArray noEdmo = data;
    noEdmo.replace("\t486\t", "\t\t");

    // An empty message is contained in any log, so for those files only the file name and the
    // number of stations are tested. Damage in single rows, such as noise or a line of three
    // fields, must not cost the other rows, while a bad heading or a missing semantic header
    // rejects the file.
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message; // a text the log must hold
        int stations;        // -1: no collection
    } cases[] = {
        {"cut_header.txt", comments + header.left(40), "Header line", -1},
        {"cut_data.txt", comments + header + data.left(data.size() / 2), "", 1},
        {"garbage.txt", comments + header + data.left(data.indexOf('\n') + 1) + noise + "\n" + data, "", 2},
        {"noise_only.txt", noise, "SDN Semantic Header not found", -1},
        {"no_semantic_header.txt", header + data, "SDN Semantic Header not found", -1},
        {"huge_numbers.txt", comments + header + huge, "", 2},
        {"short_line.txt", comments + header + "CR1\tST1\tC\n" + data, "", 2},
        {"nine_columns.txt", comments + fewColumns + data, "Not enough columns.", -1},
        {"no_edmo.txt", comments + header + noEdmo, "No usable data found", -1},
        {"empty.txt", "", "", -1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered folder per file keeps the output of one run apart from that of the others.
        const QString file = at(QStringLiteral("damaged%1/").arg(n++) + QLatin1String(c.name));
        ASSERT_TRUE(testsupport::writeBytes(file, c.bytes));
        const RunResult r = run({file});
        const QString log = (r.analysisLog + r.log).join('\n');
        EXPECT_TRUE(log.contains(QLatin1String(c.name))) << log.toStdString();
        EXPECT_TRUE(log.contains(QLatin1String(c.message))) << log.toStdString();
        // A rejected file may leave no collection or an empty one; both pass.
        if (c.stations < 0)
            EXPECT_TRUE(r.collectionPath.isEmpty() || r.stored.stations.isEmpty()) << log.toStdString();
        else
            EXPECT_EQ(r.stored.stations.size(), c.stations) << log.toStdString();
    }
}

TEST_F(SdnImport, CdiSummaryWithoutIdentifiersIsReported)
{
    const QString csv = at(QStringLiteral("in/bad_summary.csv"));
    ASSERT_TRUE(testsupport::writeBytes(csv, "\"CDI-record id\",\"Data set name\"\n\"1\",\"x\"\n"));
    const RunResult r = run({csv, copyFixture("sdn_profiles.txt", QStringLiteral("in"))});
    const QString log = (r.analysisLog + r.log).join('\n');
    EXPECT_TRUE(log.contains("bad_summary.csv")) << log.toStdString();
    EXPECT_TRUE(log.contains("no LOCAL_CDI_ID or CDI-partner column")) << log.toStdString();
    // A summary that cannot be used does not stop the data file.
    ASSERT_EQ(r.stored.stations.size(), 2) << log.toStdString();
    // Without the summary the text stays empty, although the rejected summary has a column of that
    // name.
    EXPECT_EQ(r.stored.stations.at(0).meta.value("Data set name"), "");
}

// --- Repeated one-sample stations and the file's identifiers --------------------

// A cast of three samples, then `repeats` one-sample casts at nearly its
// position and time, then a cast elsewhere.
QByteArray repeatFile(int repeats)
{
    // The comment lines and the heading come from the fixture, so the rows built below must follow
    // its column order.
    const QByteArray good = testsupport::readBytes(fixture("sdn_profiles.txt"));
    const int dataStart = good.indexOf('\n', good.indexOf("Cruise\t")) + 1;
    QByteArray bytes = good.left(dataStart);
    // Position north, identifiers, depth and the other values are the same in all rows; the casts
    // differ in station, time, longitude and pressure.
    auto line = [](const QString &station, const char *when, const char *lon, const char *pres) {
        return QStringLiteral("CR1\t%1\tC\t%2\t%3\t54.25\tABC_001\t486\t40\t%4\t1\t10.5\t1\t34.5\t1\n")
            .arg(station, QLatin1String(when), QLatin1String(lon), QLatin1String(pres))
            .toUtf8();
    };
    for (const char *pres : {"1.0", "2.0", "3.0"})
        bytes += line(QStringLiteral("A"), "2015-06-01T10:00:00.000", "5.5", pres);
    // A label of its own makes each row a station: B0, B1 and so on. They lie two minutes and
    // 0.001 degrees from cast A, and have one sample each.
    for (int k = 0; k < repeats; ++k)
        bytes += line(QStringLiteral("B%1").arg(k), "2015-06-01T10:02:00.000", "5.501", "4.0");
    for (const char *pres : {"1.0", "2.0"})
        bytes += line(QStringLiteral("C"), "2015-06-03T10:00:00.000", "7.5", pres);
    return bytes;
}

TEST_F(SdnImport, RepeatedOneSampleStationsOfLargeFilesAreDropped)
{
    const QByteArray large = repeatFile(80);
    // Repeats are dropped by file size, so the test makes sure that this file has more than 5000
    // bytes and the smaller one below has not. If the row template changes, the number of repeats
    // may have to change with it.
    ASSERT_GT(large.size(), 5000);
    const QString file = at(QStringLiteral("large/repeats.txt"));
    ASSERT_TRUE(testsupport::writeBytes(file, large));
    const RunResult r = run({file});
    const QString log = (r.analysisLog + r.log).join('\n');
    ASSERT_EQ(r.stored.stations.size(), 2) << log.toStdString();
    EXPECT_EQ(r.stored.stations.at(0).label, "A");
    EXPECT_EQ(r.stored.stations.at(1).label, "C");
    // One station for A, 80 repeats and one for C make 82 read; without the repeats two are
    // written.
    EXPECT_TRUE(log.contains("IMPORT FILE SUMMARY:   Read=82\tSkipped=80\tWritten=2")) << log.toStdString();

    const QByteArray small = repeatFile(3);
    ASSERT_LE(small.size(), 5000);
    const QString smallFile = at(QStringLiteral("small/repeats.txt"));
    ASSERT_TRUE(testsupport::writeBytes(smallFile, small));
    const RunResult s = run({smallFile});
    const QString smallLog = (s.analysisLog + s.log).join('\n');
    // The small file keeps its repeats: A, B0, B1, B2 and C.
    EXPECT_EQ(s.stored.stations.size(), 5) << smallLog.toStdString();
    EXPECT_FALSE(smallLog.contains("Skipped=")) << smallLog.toStdString();
}

// A rejected file named after its CDI record gets its log lines prefixed with
// the identifiers of that record.
TEST_F(SdnImport, RecordFileNameGivesIdentifiersOfRejectedFile)
{
    QByteArray bytes = testsupport::readBytes(fixture("sdn_profiles.txt"));
    // Both identifier columns are emptied and three tabs remain, so the other columns keep their
    // places. The identifiers in the log must then come from the summary, through the number in
    // front of the file name.
    bytes.replace("\tABC_001\t486\t", "\t\t\t");
    const QString file = at(QStringLiteral("in/1234_HUX.txt"));
    ASSERT_TRUE(testsupport::writeBytes(file, bytes));
    const RunResult r = run({copyFixture("cdi_summary.csv", QStringLiteral("in")), file});
    const QString log = (r.analysisLog + r.log).join('\n');
    // The prefix is the EDMO code, the local identifier and the file name, separated by tabs.
    EXPECT_TRUE(log.contains("486\tABC_001\t1234_HUX.txt\t")) << log.toStdString();
    EXPECT_TRUE(log.contains("No usable data found")) << log.toStdString();
}

TEST(SdnTxtFormat, IdentifiesItsOwnFiles)
{
    // identify gets a file name and the first bytes of the file. The content decides, not the
    // extension: the same names are accepted with a mapping line or CDI headings and refused
    // without them.
    const FileReaderFormat f = RSdnTxtFileReader::formatEntry();
    EXPECT_EQ(f.identify(QStringLiteral("a.txt"), "//<Encoding>UTF-8</Encoding>\n//SDN_parameter_mapping\n"),
              FileReaderFormat::Yes);
    EXPECT_EQ(f.identify(QStringLiteral("a.csv"), "\"CDI-record id\",\"LOCAL_CDI_ID\",\"CDI-partner\"\n"),
              FileReaderFormat::Yes);
    EXPECT_EQ(f.identify(QStringLiteral("a.csv"), "a,b,c\n1,2,3\n"), FileReaderFormat::No);
    EXPECT_EQ(f.identify(QStringLiteral("a.txt"), "Cruise\tStation\n"), FileReaderFormat::No);
}

} // namespace

} // namespace sdnimport_test
