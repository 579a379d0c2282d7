// GOSUD 3.0 ship tracks through whole quiet import runs: every measurement
// becomes a station of one sample at the constant intake depth, the values
// are those ncdump shows, the Argo flags of the file arrive in each target
// variable's scheme, the meta texts come from the global attributes, and
// the information page of the file passes xmllint with every file text
// escaped.

#include "ncimportfixture.h"

#include "filereaderformats.h"
#include "importformats.h"
#include "rgosudfilereader.h"

#include <QProcess>
#include <QRegularExpression>

namespace gosudimport_test {

using namespace ncimport;

namespace {

// Errors read with ncdump are compared with this by ==, before any tolerance applies. A gap must
// therefore arrive as exactly this number on both sides, the file's and the stored station's.
constexpr double Missing = HUX::MissingValue;

// The tests share one path: a CDL text becomes a netCDF file under a chosen name, a run imports
// it, and the result is checked in the stored stations, the log and the pages written below the
// test's folder. The file name is part of the input, since the cruise, the page's name and the
// link to the page all follow from it.
class GosudImport : public NcImportTest
{
protected:
    RunResult import(const QStringList &files) { return run(ImportAction::Gosud, files); }

    // A copy of the track under another file name, in a folder of its own.
    QString trackNamed(const QString &fileName, const QString &cdl = QString())
    {
        // An empty cdl selects the stock track. Anything else is handed on as it is, so a test can
        // pass a CDL text it has altered.
        const QString made = makeFile(QStringLiteral("track"), cdl.isEmpty() ? QStringLiteral("gosud_track.cdl") : cdl);
        // The counter goes up before use, giving named1, named2 and so on. A folder for each copy
        // matters because QFile::copy refuses to overwrite, so two copies of one name in one
        // folder would fail.
        const QString folder = at(QStringLiteral("named%1").arg(++m_copies));
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + fileName;
        // An ASSERT cannot stand here because it returns without a value and this method returns a
        // string. A failed copy is thus recorded, but the test goes on with a path that may not
        // exist.
        EXPECT_TRUE(QFile::copy(made, path));
        return path;
    }

    // The pages below the test's folder by file name.
    QStringList pages() const
    {
        QStringList out;
        for (const QString &f : filesBelow(dir.path())) {
            // Both conditions are needed: an HTML file elsewhere below the folder is no
            // information page, and neither is another kind of file inside infos. The paths found
            // are relative to the test's folder and are made full before they are returned.
            if (f.endsWith(QLatin1String(".html")) && f.contains(QLatin1String("infos/")))
                out << dir.filePath(f);
        }
        return out;
    }

    // The pointer leads into r.stored.stations, so it holds only as long as the result lives
    // unchanged. The first match wins. An unknown label gives null, which callers must check
    // before they use it.
    static const StoredStation *stationLabelled(const RunResult &r, const QString &label)
    {
        for (const StoredStation &st : r.stored.stations) {
            if (st.label == label)
                return &st;
        }
        return nullptr;
    }

    // xmllint --html --noout: the exit code and what it said.
    static int xmllintHtml(const QString &path, QString *output)
    {
        QProcess p;
        // xmllint writes its complaints to standard error. With the channels merged, one readAll
        // gets them together with anything on standard output.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path});
        // This fails both when xmllint cannot be started and when it takes longer than 30 seconds.
        // The output text is then left as the caller had it, so a result of -1 may come with an
        // empty message.
        if (!p.waitForFinished(30000))
            return -1;
        *output = QString::fromUtf8(p.readAll());
        // An exit code means nothing after a crash, so a crash is also turned into -1 and can't
        // pass for the 0 the tests expect.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // googletest builds a new fixture object for each test, so the numbering starts again at
    // named1 every time.
    int m_copies = 0;
};

// Takes the stock track through a run with no collection prepared by the test, and compares each
// station with what ncdump prints for the same file. The expected numbers thus don't depend on the
// reader being tested.
TEST_F(GosudImport, ATrackBecomesOneStationPerMeasurement)
{
    const QString file = trackNamed(QStringLiteral("track.nc"));
    const RunResult r = import({file});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    EXPECT_EQ(r.stored.primary, QStringLiteral("Dummy Depth"));
    for (const char *label : {"Dummy Depth", "Sea surface temperature", "Sea surface temperature (adjusted)",
                              "Sea surface salinity"})
        EXPECT_EQ(r.stored.schemes.value(QLatin1String(label)), int(HUXQualityFlagSet::ARGO)) << label;

    // Measurement 3 has no longitude, measurement 4 no latitude: neither
    // has a position, so the importer keeps only the other three.
    QStringList labels;
    for (const StoredStation &st : r.stored.stations)
        labels << st.label;
    // Sorted so that the test doesn't depend on the order in which stations are stored. The labels
    // are the measurement numbers in the file counted from 1, and leaving out 3 and 4 doesn't
    // renumber the last one: it stays 5.
    labels.sort();
    EXPECT_EQ(labels, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}))
        << r.log.join('\n').toStdString();

    const std::vector<double> lon = ncdumpValues(file, QStringLiteral("LONX"));
    const std::vector<double> lat = ncdumpValues(file, QStringLiteral("LATX"));
    const std::vector<double> sstp = ncdumpValues(file, QStringLiteral("SSTP"));
    const std::vector<double> adjusted = ncdumpValues(file, QStringLiteral("SSTP_ADJUSTED"));
    const std::vector<double> error = ncdumpValues(file, QStringLiteral("SSTP_ADJUSTED_ERROR"));
    const std::vector<double> ssps = ncdumpValues(file, QStringLiteral("SSPS"));
    // The loop below indexes up to 4, so a shorter array has to end the test here.
    ASSERT_EQ(sstp.size(), 5u);
    ASSERT_EQ(error.size(), 5u);
    // The file's Argo codes; 6 is read as 0.
    const char sstpFlags[] = {'1', '0', '4', '9', '3'};
    // Both flag arrays are indexed by measurement, not by stored station. The entries at index 2
    // and 3 belong to the measurements without a position and are never compared, but they keep
    // the last one in place: label 5 reads index 4, which is '3' for temperature and '1' for
    // salinity.
    const char sspsFlags[] = {'1', '2', '3', '4', '1'};
    for (const StoredStation &st : r.stored.stations) {
        // Turns the label back into an index of the file's arrays, for example "5" into 4. A label
        // that is no number gives 0 and so -1, which the range check stops before any array is
        // read.
        const int i = st.label.toInt() - 1;
        ASSERT_TRUE(i >= 0 && i < 5) << st.label.toStdString();
        SCOPED_TRACE(i);
        EXPECT_EQ(st.cruise, QStringLiteral("track.nc"));
        EXPECT_EQ(st.type, QStringLiteral("B"));
        EXPECT_NEAR(st.lon, lon[i], 1e-5);
        EXPECT_NEAR(st.lat, lat[i], 1e-5);
        EXPECT_EQ(st.year, 2018);
        EXPECT_EQ(st.month, 7);
        EXPECT_EQ(st.day, 4);
        EXPECT_EQ(st.hour, 15);
        // The track has one measurement every five minutes from 15:30:12 on, so label 2 expects
        // minute 35 and label 5, with i = 4, minute 50.
        EXPECT_EQ(st.minute, 30 + 5 * i);
        EXPECT_NEAR(st.second, 12, 1e-6);
        ASSERT_EQ(st.samples, 1);
        const StoredColumn depth = st.columns.value(QStringLiteral("Dummy Depth"));
        ASSERT_EQ(depth.values.size(), 1);
        // The file's measurements carry no depth profile; the one sample gets the constant intake
        // depth, which is compared exactly because 5.0 has an exact binary form.
        EXPECT_EQ(depth.values[0], 5.0);
        const StoredColumn t = st.columns.value(QStringLiteral("Sea surface temperature"));
        ASSERT_EQ(t.values.size(), 1);
        ASSERT_EQ(t.flags.size(), 1);
        EXPECT_NEAR(t.values[0], sstp[i], 1e-5);
        EXPECT_EQ(t.flags[0], sstpFlags[i]);
        const StoredColumn ta = st.columns.value(QStringLiteral("Sea surface temperature (adjusted)"));
        ASSERT_EQ(ta.values.size(), 1);
        EXPECT_NEAR(ta.values[0], adjusted[i], 1e-5);
        ASSERT_EQ(ta.errors.size(), 1);
        // A missing error must be stored as missing, not as 0, which would claim a perfect
        // measurement. It is tested apart because a tolerance makes no sense for the marker.
        if (error[i] == Missing)
            EXPECT_EQ(ta.errors[0], Missing);
        else
            EXPECT_NEAR(ta.errors[0], error[i], 1e-6);
        const StoredColumn s = st.columns.value(QStringLiteral("Sea surface salinity"));
        ASSERT_EQ(s.values.size(), 1);
        EXPECT_NEAR(s.values[0], ssps[i], 1e-5);
        EXPECT_EQ(s.flags[0], sspsFlags[i]);

        // Meta texts from the global attributes, whatever the letter case
        // of their names.
        EXPECT_EQ(st.meta.value(QStringLiteral("Project Name")), QStringLiteral("ORE-SSS <script>alert(1)</script>"));
        // Meta texts are stored raw: the ampersand here and the script tag in the project name
        // stay as the file has them. Escaping belongs to the HTML page alone.
        EXPECT_EQ(st.meta.value(QStringLiteral("Platform Name")), QStringLiteral("Marion & Dufresne"));
        EXPECT_EQ(st.meta.value(QStringLiteral("Data Mode")), QStringLiteral("D"));
        // The state arrives with its explanation in parentheses, the same text the page shows in
        // its row for the processing states.
        EXPECT_EQ(st.meta.value(QStringLiteral("Processing State")),
                  QStringLiteral("2C+ (calibrated data validated by PI)"));
        EXPECT_EQ(st.meta.value(QStringLiteral("Metadata Link")), QStringLiteral("lf:infos/track.html"));
    }
}

// The time of day of "YYYYMMDDhhmmss" at every kind of hour: hhmm is no
// count of minutes, so an hour must not carry into the minutes (as it would
// where hhmm is taken modulo 60 at hours not divisible by 3).
TEST_F(GosudImport, EveryHourAndMinuteOfTheDateArrives)
{
    // Hour h adds 100h to hhmm, and 100h modulo 60 is 0 only if h is divisible by 3. The stock
    // track's 15:30 can't show the difference: 1530 modulo 60 is 30 anyway. The hours here can:
    // 0459 would give 39 instead of 59, 1307 would give 47 instead of 7, and 2245 would give 25
    // instead of 45.
    const struct
    {
        const char *date;
        int hour, minute;
        double second;
    } times[] = {
        {"20180704010559", 1, 5, 59.0},
        {"20180704045930", 4, 59, 30.0},
        {"20180704130700", 13, 7, 0.0},
        {"20180704224512", 22, 45, 12.0},
        {"20180704235901.5", 23, 59, 1.5},
    };
    QString cdl = cdlText(QStringLiteral("gosud_track.cdl"));
    QStringList dates;
    for (const auto &t : times)
        dates << QStringLiteral("\"%1\"").arg(QLatin1String(t.date));
    // The longest date, "20180704235901.5", has 16 characters, two more than the dimension allows.
    // The dimension keeps its name, so the declarations that use it need no change.
    cdl.replace(QStringLiteral("STRING14 = 14"), QStringLiteral("STRING14 = 16"));
    // The leading line break and blank keep the pattern from matching a longer name that ends in
    // DATE. [^;]* also runs across line breaks, so a list of dates spread over several lines is
    // replaced whole.
    cdl.replace(QRegularExpression(QStringLiteral("\\n DATE =[^;]*;")),
                QStringLiteral("\n DATE = %1 ;").arg(dates.join(QStringLiteral(", "))));
    // Every measurement with its position.
    cdl.replace(QStringLiteral("LATX = 43.25, 43.275, 43.3, _, 43.35 ;"),
                QStringLiteral("LATX = 43.25, 43.275, 43.3, 43.325, 43.35 ;"));
    // Filling the gaps keeps measurements 3 and 4 from being dropped for want of a position, so
    // all five dates get a station to be checked in.
    cdl.replace(QStringLiteral("LONX = 5.125, 5.15, _, 5.2, 5.225 ;"), QStringLiteral("LONX = 5.125, 5.15, 5.175, 5.2, 5.225 ;"));
    const QString file = trackNamed(QStringLiteral("times.nc"), cdl);
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 5) << r.log.join('\n').toStdString();
    for (const StoredStation &st : r.stored.stations) {
        const int i = st.label.toInt() - 1;
        ASSERT_TRUE(i >= 0 && i < 5) << st.label.toStdString();
        SCOPED_TRACE(times[i].date);
        EXPECT_EQ(st.year, 2018);
        EXPECT_EQ(st.month, 7);
        EXPECT_EQ(st.day, 4);
        EXPECT_EQ(st.hour, times[i].hour);
        EXPECT_EQ(st.minute, times[i].minute);
        EXPECT_NEAR(st.second, times[i].second, 1e-6);
    }
}

// The target variables exist before the import and use WOCE bottle flags, so the flags must be
// converted on the way in, while the values stay those of the file.
TEST_F(GosudImport, FlagsAreConvertedIntoTheSchemesOfAnExistingCollection)
{
    ASSERT_TRUE(openCollectionWith(QStringLiteral("other"),
                                   {{QStringLiteral("Dummy Depth"), QStringLiteral("m"), HUXQualityFlagSet::WOCEBOTTLE,
                                     HUXVariable::FLOAT},
                                    {QStringLiteral("Sea surface temperature"), QStringLiteral("degree_Celsius"),
                                     HUXQualityFlagSet::WOCEBOTTLE, HUXVariable::FLOAT},
                                    {QStringLiteral("Sea surface salinity"), QStringLiteral("PSS.78"),
                                     HUXQualityFlagSet::WOCEBOTTLE, HUXVariable::FLOAT}},
                                   HUXQualityFlagSet::HUX));
    const QString file = trackNamed(QStringLiteral("track.nc"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    // The existing variable keeps its own scheme; the import must not turn it into ARGO, as it
    // stands in a collection the import sets up itself.
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Sea surface temperature")), int(HUXQualityFlagSet::WOCEBOTTLE));
    ASSERT_EQ(r.stored.stations.size(), 3) << r.log.join('\n').toStdString();
    const std::vector<double> sstp = ncdumpValues(file, QStringLiteral("SSTP"));
    const std::vector<double> ssps = ncdumpValues(file, QStringLiteral("SSPS"));
    // Argo good (1) is WOCE good (2), Argo bad (4) WOCE bad (4), Argo
    // probably bad (3) WOCE questionable (3).
    const struct
    {
        // Station 5 has the file's flags 3 for temperature and 1 for salinity, hence '3' and '2'
        // here. Station 2 is checked separately below because its temperature flag is the unusual
        // code 6.
        const char *label;
        char temperatureFlag;
        char salinityFlag;
    } want[] = {{"1", '2', '2'}, {"5", '3', '2'}};
    for (const auto &w : want) {
        SCOPED_TRACE(w.label);
        const StoredStation *st = stationLabelled(r, QLatin1String(w.label));
        ASSERT_TRUE(st);
        const int i = st->label.toInt() - 1;
        const StoredColumn t = st->columns.value(QStringLiteral("Sea surface temperature"));
        const StoredColumn s = st->columns.value(QStringLiteral("Sea surface salinity"));
        ASSERT_EQ(t.values.size(), 1);
        ASSERT_EQ(s.values.size(), 1);
        EXPECT_NEAR(t.values[0], sstp[i], 1e-5);
        EXPECT_NEAR(s.values[0], ssps[i], 1e-5);
        EXPECT_EQ(t.flags[0], w.temperatureFlag);
        EXPECT_EQ(s.flags[0], w.salinityFlag);
        // value(0) gives 0 for an empty column, so a lost depth fails this comparison instead of
        // reading past the end.
        EXPECT_EQ(st->columns.value(QStringLiteral("Dummy Depth")).values.value(0), 5.0);
    }
    const StoredStation *second = stationLabelled(r, QStringLiteral("2"));
    ASSERT_TRUE(second);
    // Argo probably good (2) is WOCE acceptable (2). The code 6 is read as
    // Argo's "no QC was performed" (0) and converted from there.
    EXPECT_EQ(second->columns.value(QStringLiteral("Sea surface salinity")).flags.value(0), '2');
    // The expected flag is computed by the flag set itself. The test thus fixes that 6 is taken as
    // 0, without fixing which WOCE code 0 turns into.
    EXPECT_EQ(second->columns.value(QStringLiteral("Sea surface temperature")).flags.value(0),
              HUXQualityFlagSet(HUXQualityFlagSet::ARGO).convertFlag('0', HUXQualityFlagSet::WOCEBOTTLE));
}

TEST_F(GosudImport, ThePageShowsTheGlobalAttributesEscaped)
{
    const QString file = trackNamed(QStringLiteral("track.nc"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    const QStringList found = pages();
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found.first().endsWith(QLatin1String("/infos/track.html")));
    QString lint;
    EXPECT_EQ(xmllintHtml(found.first(), &lint), 0) << lint.toStdString();
    // The page's layout puts the heading into a paragraph, whose end tag
    // the HTML parser finds closed already; nothing else may be wrong.
    for (const QString &line : lint.split(QLatin1Char('\n'))) {
        // The exit code alone would not show which complaints were made, so the output is searched
        // line by line and the one known message is let through.
        if (line.contains(QLatin1String("error"))) {
            EXPECT_TRUE(line.contains(QLatin1String("Unexpected end tag : p"))) << lint.toStdString();
        }
    }

    const QString page = QString::fromUtf8(readAll(found.first()));
    // The title has the base name "track", while the heading below has the full file name. These
    // checks fix the page's text to the character, line breaks included.
    EXPECT_TRUE(page.startsWith(QLatin1String("<html>\n\n<head>\n<title>track</title>\n<style type=\"text/css\">\n")));
    EXPECT_TRUE(page.contains(QLatin1String("<p>\n<h2>track.nc</h2>\n</p>\n\n<table>\n")));
    EXPECT_TRUE(page.endsWith(QLatin1String("\n</table>\n\n</body>\n</html>\n")));
    EXPECT_FALSE(page.contains(QLatin1String("<script>")));
    // The rows cover the different cases: markup that needs escaping, an attribute shown with an
    // empty value, a known code with its explanation, an unknown code "XX" left as it is, and an
    // apostrophe that stays unescaped beside escaped quotes.
    const char *rows[][2] = {
        {"Project Name", "ORE-SSS &lt;script&gt;alert(1)&lt;/script&gt;"},
        {"Platform Name", "Marion &amp; Dufresne"},
        {"Ship MMSI (ASN) Number", ""},
        {"Sampling period [seconds]", "300"},
        {"Data Centre", "IF (Ifremer, France)"},
        {"Processing data centre", "XX"},
        {"Processing States", "2C+ (calibrated data validated by PI)"},
        {"GOSUD NetCDF File Format Conventions", "CF-1.4 GOSUD 3.0"},
        {"Comment", "quotes &quot; and apostrophes ' and a &lt; b &gt; c"},
    };
    for (const auto &row : rows) {
        // Both texts go in with a single arg call, so a percent sign with a digit in the first
        // could not be taken for the place of the second.
        const QString want = QStringLiteral("\n<tr>\n<td>%1:</td><td><b>%2</b></td>\n</tr>\n")
                                 .arg(QLatin1String(row[0]), QLatin1String(row[1]));
        EXPECT_TRUE(page.contains(want)) << row[0] << "\n" << page.toStdString();
    }
    // The page has this many rows whatever the file provides, as an attribute that is absent still
    // gets its row. Escaping keeps a tag in a file text from being counted.
    EXPECT_EQ(page.count(QLatin1String("<tr>")), 34);
}

TEST_F(GosudImport, AHostileFileNameIsEscapedOnThePage)
{
    const QString file = trackNamed(QStringLiteral("a<b&c.nc"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_FALSE(r.stored.stations.isEmpty());
    EXPECT_EQ(r.stored.stations.first().cruise, QStringLiteral("a<b&c.nc"));
    // Only the page needs escaping. The cruise and the link keep the raw name, because the link
    // has to match the name of the file on disk.
    EXPECT_EQ(r.stored.stations.first().meta.value(QStringLiteral("Metadata Link")),
              QStringLiteral("lf:infos/a<b&c.html"));
    const QStringList found = pages();
    ASSERT_EQ(found.size(), 1);
    QString lint;
    EXPECT_EQ(xmllintHtml(found.first(), &lint), 0) << lint.toStdString();
    const QString page = QString::fromUtf8(readAll(found.first()));
    EXPECT_TRUE(page.contains(QLatin1String("<title>a&lt;b&amp;c</title>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QLatin1String("<h2>a&lt;b&amp;c.nc</h2>")));
}

TEST_F(GosudImport, FilesOfOneBaseNameGetAPageEach)
{
    // Both names end their base name at the first dot: "track".
    const QString first = trackNamed(QStringLiteral("track.nc"));
    const QString second = trackNamed(QStringLiteral("track.v2.nc"));
    const RunResult r = import({first, second});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    QStringList found = pages();
    // After sorting, "track(1).html" comes first, since '(' has a lower character code than '.'.
    found.sort();
    ASSERT_EQ(found.size(), 2) << found.join('\n').toStdString();
    EXPECT_TRUE(found.at(0).endsWith(QLatin1String("/infos/track(1).html")));
    EXPECT_TRUE(found.at(1).endsWith(QLatin1String("/infos/track.html")));
    // Stations of one file share a cruise and overwrite each other's entry, so the map ends with
    // one link per file. Which file gets the plain name and which the "(1)" is left open.
    QMap<QString, QString> linkOf;
    for (const StoredStation &st : r.stored.stations)
        linkOf.insert(st.cruise, st.meta.value(QStringLiteral("Metadata Link")));
    ASSERT_EQ(linkOf.size(), 2);
    EXPECT_NE(linkOf.value(QStringLiteral("track.nc")), linkOf.value(QStringLiteral("track.v2.nc")));
    for (const QString &link : linkOf) {
        ASSERT_TRUE(link.startsWith(QLatin1String("lf:infos/")));
        // "lf:infos/" has 9 characters, and what follows is the name of the page.
        const QString name = link.mid(9);
        bool named = false;
        // The slash in front makes the whole file name match, not just the end of a longer one.
        for (const QString &p : found)
            named = named || p.endsWith(QLatin1Char('/') + name);
        EXPECT_TRUE(named) << link.toStdString();
    }
}

TEST_F(GosudImport, OnlyConventionsEndingWithGosud30AreClaimed)
{
    // No import runs here. Both ways of recognising a file are asked, the reader's own function
    // and the registered format's identify, and they must agree on each text.
    const FileReaderFormat format = RGosudFileReader::formatEntry();
    const struct
    {
        const char *conventions;
        bool claimed;
    } cases[] = {
        {"CF-1.4 GOSUD 3.0", true},
        {"GOSUD 3.0", true},
        {"CF-1.4 GOSUD 3.1", false},
        {"cf-1.4 gosud 3.0", false},
        {"GOSUD 3.0 CF-1.4", false},
    };
    const QString cdl = cdlText(QStringLiteral("gosud_track.cdl"));
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.conventions);
        QString text = cdl;
        text.replace(QStringLiteral(":Conventions = \"CF-1.4 GOSUD 3.0\""),
                     QStringLiteral(":Conventions = \"%1\"").arg(QLatin1String(c.conventions)));
        const QString file = makeFile(QStringLiteral("conv%1").arg(++n), text);
        EXPECT_EQ(RGosudFileReader::isGosudFile(file), c.claimed);
        // identify gets only the first 64 bytes along with the path, too few to rely on for the
        // attribute, whereas the plain text file below is passed whole.
        EXPECT_EQ(format.identify(file, readAll(file).left(64)),
                  c.claimed ? FileReaderFormat::Yes : FileReaderFormat::No);
    }
    // Not netCDF at all.
    const QString text = at(QStringLiteral("plain.nc"));
    // The right words in the bytes are not enough: without a netCDF file around them the answer
    // must be No.
    ASSERT_TRUE(testsupport::writeBytes(text, "Conventions = GOSUD 3.0\n"));
    EXPECT_EQ(format.identify(text, readAll(text)), FileReaderFormat::No);
}

TEST_F(GosudImport, AFileWithoutMeasurementsGivesNoStations)
{
    QString cdl = cdlText(QStringLiteral("gosud_track.cdl"));
    // The reader's record dimension DAYD disappears, and a fixed one of the same length takes its
    // place, so the data lists still fit and ncgen accepts the file.
    cdl.replace(QStringLiteral("DAYD = UNLIMITED ; // (5 currently)"), QStringLiteral("DAYE = 5 ;"));
    // The parenthesis limits the change to places where DAYD opens a list of dimensions. A
    // variable called DAYD keeps its name, so what the file lacks is the dimension only.
    cdl.replace(QStringLiteral("(DAYD"), QStringLiteral("(DAYE"));
    const QString file = makeFile(QStringLiteral("nodayd"), cdl);
    const RunResult r = import({file});
    EXPECT_TRUE(r.stored.stations.isEmpty());
    // Having no stations is not enough; the user must also be told. Either log may hold the line,
    // so both are searched.
    EXPECT_FALSE(linesWith(r.log + r.analysisLog, {QStringLiteral("No data extractable from file")}).isEmpty())
        << r.log.join('\n').toStdString();
}

} // namespace

} // namespace gosudimport_test
