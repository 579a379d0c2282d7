// A collection imported into a new collection by a whole quiet import run:
// what the new collection holds, read back through a collection object of
// its own, equals what the source holds, read the same way, station by
// station (meta values, flags, samples of every value type, error values,
// sample infos, sample and station flags, history lines), and the linked
// documents arrive in the new collection's folder.

#include "../../run/quietrunfixture.h"
#include "sheetfixture.h"

#include "metavartemplates.h"
#include "rcollection.h"

namespace collectionimport_test {

using namespace importrun;

namespace {

// The edit of station 5 in makeSource and the special case for that index in the comparison need
// at least six stations here.
const int SourceStations = 24;

// source and misc are filled by makeSource alone, so a test that skips it builds its own files and
// must not rely on either. Tests run importCollection and compare its result with readCollection
// of the source path.
class CollectionImport : public ImportRunTest
{
protected:
    // The source collection with its linked documents; station 5 has an
    // empty cruise label.
    void makeSource()
    {
        // An ASSERT in this void helper leaves only the helper. The calling test goes on unless it
        // checks HasFatalFailure itself.
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("src"))));
        source = at(QStringLiteral("src/source.hux"));
        QVector<sheetfixture::Station> stations;
        ASSERT_TRUE(sheetfixture::makeCollection(source, SourceStations, &stations));
        {
            // The inner scope destroys the station and the writing collection object before the
            // same path is opened again below.
            HUXCollection c(source, QString());
            ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
            HUXStation s(&c, 100);
            // The whole station is read first and written back to the same index, so the cruise
            // label is the one value that changes. Writing without the read would not carry over
            // the rest of station 5.
            ASSERT_EQ(s.readData(5), HUX::NoErr);
            ASSERT_EQ(s.setTextValue(c.metaVariableByType(HUXVariable::METACRUISE), 0, QString(), '1'),
                      HUX::NoErr);
            ASSERT_EQ(s.write(5, false, false), HUX::NoErr);
            c.close();
        }
        RCollection c(source, QString());
        // Mode 1 reports CollReadOnly, not NoErr, when the open works as wanted here; mode 3 above
        // is the one used for writing.
        ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
        misc = c.miscDir();
        c.close();
        // secret.txt lies beside src, not below it, which gives the links a target outside the
        // source's folder.
        ASSERT_TRUE(sheetfixture::makeLinkedFiles(misc, at(QStringLiteral("secret.txt")), SourceStations));
    }

    // Runs the importer on the given files, then takes the result from the collection the manager
    // holds as current. With no current collection, collectionPath stays empty, which is how a
    // test recognises a rejected import.
    RunResult importCollection(const QStringList &files)
    {
        RunResult r;
        {
            // The log is copied out because the importer ends with this scope, before the new
            // collection is read back.
            RImporter importer(&host, ImportAction::Collection, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles(files);
            r.log = importer.messageLog()->lines();
        }
        // The path is copied into the result before the manager closes the collection, since c is
        // not to be used after that. Closing also lets a test open the new collection through an
        // object of its own.
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    QString source;
    QString misc;
};

// Whole vectors are compared with EXPECT, so one differing part does not hide the others. The size
// check on the errors is an ASSERT because the loop indexes got.errors by the positions of
// want.errors.
void expectSameColumn(const StoredColumn &got, const StoredColumn &want)
{
    EXPECT_EQ(got.values, want.values);
    EXPECT_EQ(got.texts, want.texts);
    EXPECT_EQ(got.flags, want.flags);
    EXPECT_EQ(got.infos, want.infos);
    // An error value stands beside a value: the error of a missing value
    // does not travel.
    ASSERT_EQ(got.errors.size(), want.errors.size());
    for (int k = 0; k < want.errors.size(); ++k) {
        // With values {5, missing} and errors {0.1, 0.2} in the source, the import must hold
        // errors {0.1, missing}.
        const bool present = want.values.value(k) != HUX::MissingValue;
        EXPECT_EQ(got.errors[k], present ? want.errors[k] : HUX::MissingValue) << k;
    }
}

TEST_F(CollectionImport, EveryStationArrivesUnchangedInANewCollection)
{
    makeSource();
    // Without this return, a source that was only half built would be imported and compared.
    if (HasFatalFailure())
        return;
    // Read after makeSource has finished, so the expected data already include the emptied cruise
    // label of station 5.
    const StoredCollection want = readCollection(source);
    ASSERT_TRUE(want.ok) << want.error.toStdString();
    ASSERT_EQ(want.stations.size(), SourceStations);

    const RunResult r = importCollection({source});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
    // If the run handed back the source itself, every comparison below would hold without anything
    // having been imported. Canonical paths also see through symbolic links and differing
    // spellings.
    ASSERT_NE(QFileInfo(r.collectionPath).canonicalFilePath(), QFileInfo(source).canonicalFilePath());
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    const StoredCollection &got = r.stored;

    EXPECT_EQ(got.primary, want.primary);
    EXPECT_EQ(got.units, want.units);
    EXPECT_EQ(got.valueTypes, want.valueTypes);
    EXPECT_EQ(got.schemes, want.schemes);
    ASSERT_EQ(got.stations.size(), want.stations.size()) << r.log.join('\n').toStdString();
    for (int i = 0; i < want.stations.size(); ++i) {
        SCOPED_TRACE(i);
        const StoredStation &g = got.stations[i];
        const StoredStation &w = want.stations[i];
        // An empty cruise label gets the importer's default, the file name.
        EXPECT_EQ(g.cruise, i == 5 ? QStringLiteral("source.hux") : w.cruise);
        EXPECT_EQ(g.label, w.label);
        EXPECT_EQ(g.type, w.type);
        EXPECT_EQ(g.lon, w.lon);
        EXPECT_EQ(g.lat, w.lat);
        EXPECT_EQ(g.lonFlag, w.lonFlag);
        EXPECT_EQ(g.latFlag, w.latFlag);
        EXPECT_EQ(g.year, w.year);
        EXPECT_EQ(g.month, w.month);
        EXPECT_EQ(g.day, w.day);
        EXPECT_EQ(g.hour, w.hour);
        EXPECT_EQ(g.minute, w.minute);
        EXPECT_EQ(g.second, w.second);
        EXPECT_EQ(g.samples, w.samples);
        EXPECT_EQ(g.stationFlag, w.stationFlag);
        EXPECT_EQ(g.sampleFlags, w.sampleFlags);
        EXPECT_EQ(g.meta, w.meta);
        // The source's lines come first; the run adds its own import line.
        ASSERT_GE(g.history.size(), w.history.size());
        // With two source lines and three imported ones, only the first two are compared; the
        // order of the source's lines must hold.
        EXPECT_EQ(g.history.mid(0, w.history.size()), w.history);
        // Must stop on a difference: value() in the loop returns an empty column for an unknown
        // key, which would blur a missing column into many value errors.
        ASSERT_EQ(g.columns.keys(), w.columns.keys());
        for (auto it = w.columns.cbegin(); it != w.columns.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            expectSameColumn(g.columns.value(it.key()), it.value());
        }
    }

    // The documents the stations link to are copied; links that lead out of
    // the source's folder are not followed.
    RCollection target(r.collectionPath, QString());
    ASSERT_EQ(target.open(1, QString()), HUX::CollReadOnly);
    const QString targetMisc = target.miscDir();
    target.close();
    // With an empty folder the names below would become relative to the working directory, and the
    // checks that files are absent would prove nothing.
    ASSERT_FALSE(targetMisc.isEmpty());
    for (const char *name : {"comments/c0.txt", "comments/c12.txt", "comments/shared.pdf",
                             "comments/ok.txt", "docs/i0.txt", "docs/i8.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testsupport::readBytes(targetMisc + QLatin1String(name)),
                  testsupport::readBytes(misc + QLatin1String(name)));
    }
    EXPECT_FALSE(QFileInfo::exists(targetMisc + QStringLiteral("comments/out.txt")));
    // cleanPath folds the ".." away as text, so the file is looked for in the folder above the new
    // collection's document folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::cleanPath(targetMisc + QStringLiteral("../escape.txt"))));
}

TEST_F(CollectionImport, AnUnreadableSourceIsRejectedAndNothingIsCreated)
{
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("src"))));
    const QString bad = at(QStringLiteral("src/broken.hux"));
    ASSERT_TRUE(testsupport::writeBytes(bad, "not a collection descriptor\n"));
    const RunResult r = importCollection({bad, at(QStringLiteral("src/absent.hux"))});
    EXPECT_TRUE(r.collectionPath.isEmpty());
}


// A collection whose samples carry positions of their own (a towed
// instrument's track), in data variables labelled like the meta variables:
// the stations keep their own headers, and the per-sample positions stay
// data. A meta variable that the connection file feeds from a data
// variable ("<Sounding>") takes that variable's first sample.
TEST_F(CollectionImport, DataVariablesLabelledLikeMetaVariablesStayData)
{
    typedef HUXVariable V;
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("track"))));
    const QString path = at(QStringLiteral("track/track.hux"));
    struct Sample
    {
        double depth, lat, lon, sounding;
    };
    // Each row is latitude, then longitude. The values lie far from the sample positions (latitude
    // -20.5 against -30.0 in the first station), so a header taken from the samples shows up at
    // once.
    const double header[3][2] = {{-20.5, 10.25}, {-21.0, 10.5}, {-21.5, 10.75}};
    {
        QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
        meta << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX,
                      V::METABOTDEPTH, V::FLOAT, 4);
        QList<HUXVariable *> vars;
        // The order of this list fixes the indices 0 to 3 used with c.variable() below.
        vars << sheetfixture::data(QStringLiteral("Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX, V::FLOAT, 4)
             << sheetfixture::data(QStringLiteral("Latitude"), QStringLiteral("degrees_north"), 4, HUXQualityFlagSet::HUX, V::DOUBLE, 8)
             << sheetfixture::data(QStringLiteral("Longitude"), QStringLiteral("degrees_east"), 4, HUXQualityFlagSet::HUX, V::DOUBLE, 8)
             << sheetfixture::data(QStringLiteral("Sounding"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX, V::FLOAT, 4);
        HUXCollection c(path, QString());
        ASSERT_TRUE(opstest::createAndOpen(c, meta, vars, 0));
        for (int i = 0; i < 3; ++i) {
            HUXStation s(&c, 100);
            s.resetMetaData();
            s.setTextValue(c.metaVariableByType(V::METACRUISE), 0, QStringLiteral("tow"), '1');
            s.setTextValue(c.metaVariableByType(V::METASTATION), 0, QString::number(i + 1), '1');
            s.setTextValue(c.metaVariableByType(V::METATYPE), 0, QStringLiteral("B"), '1');
            s.setMetaValueByType(V::METALONGITUDE, header[i][1], '1');
            s.setMetaValueByType(V::METALATITUDE, header[i][0], '1');
            s.setMetaValueByType(V::METAYEAR, 2020, '1');
            s.setMetaValueByType(V::METAMONTH, 3, '1');
            s.setMetaValueByType(V::METADAY, 4 + i, '1');
            const QVector<double> depth{5, 10, 15};
            const QVector<double> lat{-30.0 - i, -30.5 - i, -31.0 - i};
            const QVector<double> lon{50.0 + i, 50.5 + i, 51.0 + i};
            // The third station (i = 2) gets 1400, 1410, 1420; the first of these is the value
            // expected for Bot. Depth when the connection file is present.
            const QVector<double> sounding{1200.0 + 100 * i, 1210.0 + 100 * i, 1220.0 + 100 * i};
            const QVector<quint8> ones(3, '1');
            ASSERT_EQ(s.setValues(c.variable(0), 3, depth.constData(), ones.constData()), HUX::NoErr);
            ASSERT_EQ(s.setValues(c.variable(1), 3, lat.constData(), ones.constData()), HUX::NoErr);
            ASSERT_EQ(s.setValues(c.variable(2), 3, lon.constData(), ones.constData()), HUX::NoErr);
            ASSERT_EQ(s.setValues(c.variable(3), 3, sounding.constData(), ones.constData()), HUX::NoErr);
            // Index -1 adds a new station, whereas makeSource passes 5 to replace an existing one.
            ASSERT_EQ(s.write(-1, false, false), HUX::NoErr);
            c.backEnd()->writeStationCount(-1);
        }
        c.close();
    }
    const StoredCollection want = readCollection(path);
    ASSERT_TRUE(want.ok) << want.error.toStdString();
    ASSERT_EQ(want.stations.size(), 3);

    for (const bool connections : {false, true}) {
        SCOPED_TRACE(connections ? "with a connection file" : "without a connection file");
        const QString file = at(QStringLiteral("track/hux_auto_import_settings"));
        if (connections) {
            // The file lies in the source's own folder. Its left side names the meta variable with
            // its unit, its right side the data variable in angle brackets.
            ASSERT_TRUE(testsupport::writeBytes(file, "[MetaVar Connections]\nBot. Depth [m] = <Sounding>\n"));
        }
        const RunResult r = importCollection({path});
        // Removed before the first ASSERT on the result, so a failing check cannot leave the file
        // behind.
        QFile::remove(file);
        ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 3) << r.log.join('\n').toStdString();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const StoredStation &g = r.stored.stations[i];
            const StoredStation &w = want.stations[i];
            EXPECT_EQ(g.lat, w.lat);
            EXPECT_EQ(g.lon, w.lon);
            EXPECT_EQ(g.label, w.label);
            for (const char *name : {"Latitude", "Longitude", "Sounding"}) {
                SCOPED_TRACE(name);
                // Holds in both passes: feeding Bot. Depth from Sounding must not use up or alter
                // the Sounding column.
                EXPECT_EQ(g.columns.value(QLatin1String(name)).values, w.columns.value(QLatin1String(name)).values);
            }
            // Meta values are read back as text, hence the conversion to a number below. No
            // station of the source sets Bot. Depth, so without the connection file it must match
            // whatever the source reads back for an unset value.
            const QString botDepth = g.meta.value(QStringLiteral("Bot. Depth"));
            if (connections)
                EXPECT_DOUBLE_EQ(botDepth.toDouble(), 1200.0 + 100 * i) << botDepth.toStdString();
            else
                EXPECT_EQ(botDepth, w.meta.value(QStringLiteral("Bot. Depth")));
        }
    }
}

} // namespace

} // namespace collectionimport_test
