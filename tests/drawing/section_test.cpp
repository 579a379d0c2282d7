/*
 * Checks map sections, which are tracks of longitudes and latitudes with a name, width, coordinate
 * kind and bathymetry source, and the text files that hold them. A fake owner supplies the map
 * range, the folders and the answer of the save dialog, so the tests need no window. Tracks enter
 * through setTrack, which drops repeats and shifts longitudes to suit the map, through
 * restoreTrack, which takes them as given, or through load. The file tests compare saved bytes,
 * read them with a separate Python script and load them back. A failed load must leave the section
 * as it was, and a refused save must leave the old file.
 */
#include "rsection.h"
#include "rsectionowner.h"

#include <huxerror.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace section_test {

namespace {

// Relative bathymetry names resolve against this folder. It is the installation folder reported by
// FakeMap plus include/, so the two must change together.
const QString Include = QStringLiteral("/opt/tidescope/include/");

// Owner made of plain public fields: a test sets them before it uses a section and reads the
// recorded ones afterwards. Sections keep a pointer to their owner, so the map is declared first
// in each test and outlives them.
class FakeMap : public RSectionOwner
{
public:
    double x0 = -180, x1 = 180, y0 = -90, y1 = 90;
    int kind = 0;
    // Plot size in centimetres. With the default range both axes show 18 degrees per centimetre,
    // which the test of the default width relies on.
    double placeWidth = 20, placeHeight = 10;
    QString viewsDir = QStringLiteral("/data/demo/views/");
    QString collection = QStringLiteral("demo");
    // Left empty, it plays a dialog that the user cancelled.
    QString dialogAnswer;
    // Arguments of the latest dialog call. An empty askedTitle shows that no dialog was opened.
    QString askedTitle, askedFilter, askedFolder, askedPath;
    int statusUpdates = 0;

    void sectionMapRange(double *a, double *b, double *c, double *d) const override
    {
        *a = x0;
        *b = x1;
        *c = y0;
        *d = y1;
    }
    int sectionProjectionKind() const override { return kind; }
    double sectionPlaceWidth() const override { return placeWidth; }
    double sectionPlaceHeight() const override { return placeHeight; }
    QString sectionViewsDir() const override { return viewsDir; }
    QString sectionCollectionName() const override { return collection; }
    QString installationFolder() const override { return QStringLiteral("/opt/tidescope"); }
    QString runSectionSaveDialog(const QString &title, const QString &filter,
                                 const QString &folder, const QString &proposedPath,
                                 const QStringList &) override
    {
        askedTitle = title;
        askedFilter = filter;
        askedFolder = folder;
        askedPath = proposedPath;
        return dialogAnswer;
    }
    void updateViewStatus() override { ++statusUpdates; }
    void sectionStationsCleared() override {}
};

QString fixture(const char *name)
{
    // The build must define TIDESCOPE_SOURCE_DIR as a string literal, because it is joined with
    // the next literal at compile time.
    return QStringLiteral(TIDESCOPE_SOURCE_DIR "/tests/data/sections/") + QLatin1String(name);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this helper; the test is marked as failed but the caller goes
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty and so fails a comparison with expected text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void defineSection(RSection &s, const std::vector<double> &lon, const std::vector<double> &lat)
{
    // The count comes from lon alone, so lat must hold at least as many values.
    s.setTrack(lon.data(), lat.data(), static_cast<int>(lon.size()));
}

// Everything a section file carries, for comparing two sections.
struct Snapshot
{
    QString path, name, source;
    int coordinate, color, nPoints;
    double width;
    bool defined;
    QVector<double> lon, lat;

    explicit Snapshot(const RSection &s)
        : path(s.storedFilePath()), name(s.name()), source(s.bathymetrySource()),
          coordinate(s.coordinate()), color(s.bathymetryColor()), nPoints(s.nPoints()),
          width(s.width()), defined(s.isDefined()), lon(s.trackLon()), lat(s.trackLat())
    {
    }
    // Doubles are compared exactly on purpose: a section that was left alone still holds the very
    // same numbers. The modified flag is not part of the comparison.
    bool operator==(const Snapshot &o) const
    {
        return path == o.path && name == o.name && source == o.source
               && coordinate == o.coordinate && color == o.color && nPoints == o.nPoints
               && width == o.width && defined == o.defined && lon == o.lon && lat == o.lat;
    }
};

// A second reader of section files, Debian's python3: the file must decode as
// UTF-8 and hold the layout line by line; the fields come back as JSON.
QJsonObject readWithPython(const QString &path)
{
    // The layout is a name line after '>', five parameters, n point lines that each end in a
    // space, and the source. Splitting at line ends adds an empty string after the last one, so n
    // points make n + 4 pieces: 3 points give 1 + 1 + 3 + 1 + 1 = 7.
    const char *script = R"(
import json, sys
lines = open(sys.argv[1], 'rb').read().decode('utf-8').split('\n')
assert lines[-1] == '' and lines[0].startswith('>')
kind, width, n, code, color = lines[1].split(' ')
n = int(n)
points = lines[2:2 + n]
assert all(p.endswith(' ') and len(p.split(' ')) == 3 for p in points)
assert len(lines) == n + 4
print(json.dumps({'name': lines[0][1:], 'kind': int(kind), 'width': float(width),
                  'code': int(code), 'color': int(color), 'source': lines[n + 2],
                  'lon': [float(p.split(' ')[0]) for p in points],
                  'lat': [float(p.split(' ')[1]) for p in points]}))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(script), path});
    // A failed assert in the script ends Python with a non-zero exit code; its error output
    // becomes the failure message and the caller gets an empty object.
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

TEST(SectionFile, WritesTheExactText)
{
    QTemporaryDir dir;
    FakeMap map;
    RSection s(&map);
    defineSection(s, {-30.5, -29.125, -28.0}, {10.25, 11.0, 12.5});
    // The arguments are stored path, name, coordinate kind, bathymetry source, colour and width.
    s.setProperties(QString(), QStringLiteral("Shelf break"), RSection::Longitude,
                    RSection::NoBathymetry, 17, 0.04);
    const QString path = dir.filePath(QStringLiteral("shelf.sec"));
    ASSERT_TRUE(s.save(path));
    // The second line holds the coordinate kind 1, the width, the point count 3, the code 0 and
    // the colour 17. The space at the end of each point line belongs to the format.
    EXPECT_EQ(readBytes(path), QByteArray(">Shelf break\n"
                                          "1 0.040000 3 0 17\n"
                                          "-30.500000 10.250000 \n"
                                          "-29.125000 11.000000 \n"
                                          "-28.000000 12.500000 \n"
                                          "(none)\n"));
    EXPECT_TRUE(s.isModified()) << "save alone leaves the modified flag to saveAs";
}

TEST(SectionFile, RoundTripKeepsEverySetting)
{
    struct Case
    {
        int coordinate;
        QString source;
    };
    const Case cases[] = {
        {RSection::Distance, RSection::StationDepths},
        {RSection::Longitude, RSection::NoBathymetry},
        {RSection::Latitude, Include + QStringLiteral("ETOPO2.nc")},
        {RSection::Time, QStringLiteral("/home/ana/grids/Küste west.gob")},
        // Longer than the 199 characters older readers kept of a line.
        {RSection::Distance, QStringLiteral("/home/ana/") + QString(300, QLatin1Char('g')) + ".nc"},
    };
    // Many points with all six decimals in use, none a repeat of its neighbour.
    std::vector<double> lon, lat;
    // Values are rounded to the six decimals a file keeps, so the numbers read back can be
    // compared exactly. Longitudes stay near -60..-49 and latitudes within -40..10, all inside the
    // map, so setTrack has no reason to shift them.
    for (int i = 0; i < 750; ++i) {
        lon.push_back(std::round((-60.0 + i * 0.0135791 + 0.3 * std::sin(i * 0.1)) * 1e6) / 1e6);
        lat.push_back(std::round((-40.0 + 50.0 * std::sin(i * 0.004)) * 1e6) / 1e6);
    }
    // Two spaces in a row and letters from several scripts show that the name is neither trimmed
    // inside nor reduced to one 8-bit character set.
    const QString name = QStringLiteral("Süd-Atlantik  Ω 断面 west");
    QTemporaryDir dir;
    FakeMap map;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        RSection s(&map);
        defineSection(s, lon, lat);
        s.setProperties(QString(), name, c.coordinate, c.source, 23, 0.123456);
        // c refers into the array, so the pointer difference is the case number, 0 to 4, and each
        // case gets its own file.
        const QString path = dir.filePath(QStringLiteral("round trip %1.sec").arg(&c - cases));
        ASSERT_TRUE(s.save(path));

        // A mistake shared by save and load would cancel out in a plain round trip; a reader
        // written separately brings it to light.
        const QJsonObject py = readWithPython(path);
        EXPECT_EQ(py.value("name").toString(), name);
        EXPECT_EQ(py.value("kind").toInt(), c.coordinate);
        EXPECT_EQ(py.value("width").toDouble(), 0.123456);
        // The default of -1 keeps a missing field from passing as the expected 0.
        EXPECT_EQ(py.value("code").toInt(-1), 0);
        EXPECT_EQ(py.value("color").toInt(), 23);
        EXPECT_EQ(py.value("source").toString(), c.source);
        const QJsonArray pyLon = py.value("lon").toArray(), pyLat = py.value("lat").toArray();
        ASSERT_EQ(pyLon.size(), 750);
        ASSERT_EQ(pyLat.size(), 750);
        for (int i = 0; i < 750; ++i) {
            ASSERT_EQ(pyLon[i].toDouble(), lon[i]) << i;
            ASSERT_EQ(pyLat[i].toDouble(), lat[i]) << i;
        }

        RSection back(&map);
        ASSERT_TRUE(back.load(path)) << HUX::lastErrorText().toStdString();
        EXPECT_EQ(back.name(), name);
        EXPECT_EQ(back.coordinate(), c.coordinate);
        EXPECT_EQ(back.width(), 0.123456);
        EXPECT_EQ(back.bathymetryColor(), 23);
        EXPECT_EQ(back.bathymetrySource(), c.source);
        EXPECT_EQ(back.storedFilePath(), path);
        EXPECT_FALSE(back.isModified());
        ASSERT_EQ(back.nPoints(), 750);
        EXPECT_EQ(back.trackLon(), QVector<double>(lon.begin(), lon.end()));
        EXPECT_EQ(back.trackLat(), QVector<double>(lat.begin(), lat.end()));
        // The band outline has two positions for each track point and one more, here 1501.
        EXPECT_EQ(back.bandX().size(), 2 * 750 + 1);

        const QString again = dir.filePath(QStringLiteral("again.sec"));
        ASSERT_TRUE(back.save(again));
        // Saving what was loaded must give the same bytes, so repeated loading and saving cannot
        // make the file drift.
        EXPECT_EQ(readBytes(again), readBytes(path));
    }
}

TEST(SectionFile, ReadsOlderFiles)
{
    struct Case
    {
        const char *file;
        QString name;
        int coordinate;
        double width;
        int nPoints;
        QString source;
        int color;
    };
    // Whatever form a file uses for its bathymetry source, a grid must come out as a full path
    // under the include folder. The three-field file has no name to offer and must end up with an
    // empty one, station depths and colour 8.
    const Case cases[] = {
        {"legacy_three_fields.sec", QString(), 0, 0.04, 3, RSection::StationDepths, 8},
        {"legacy_five_fields_crlf.sec", QStringLiteral("Old ridge line"), 0, 0.04, 3,
         Include + QStringLiteral("ETOPO2.nc"), 5},
        {"windows1252_gebco.sec", QStringLiteral("Bight été °"), 1, 0.02, 2,
         Include + QStringLiteral("GEBCO_2014_6x6min_Global.nc"), 9},
    };
    FakeMap map;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        RSection s(&map);
        ASSERT_TRUE(s.load(fixture(c.file))) << HUX::lastErrorText().toStdString();
        EXPECT_EQ(s.name(), c.name);
        EXPECT_EQ(s.coordinate(), c.coordinate);
        EXPECT_EQ(s.width(), c.width);
        EXPECT_EQ(s.nPoints(), c.nPoints);
        EXPECT_EQ(s.bathymetrySource(), c.source);
        EXPECT_EQ(s.bathymetryColor(), c.color);
        EXPECT_TRUE(s.isDefined());
    }
    RSection s(&map);
    ASSERT_TRUE(s.load(fixture("legacy_five_fields_crlf.sec")));
    // These fractions are exact in binary, so the lists can be compared without a tolerance.
    EXPECT_EQ(s.trackLon(), (QVector<double>{-30.5, -29.5, -28.5}));
    EXPECT_EQ(s.trackLat(), (QVector<double>{10.25, 11.25, 12.25}));
}

TEST(SectionFile, DamagedFilesAreErrorsAndLeaveTheSection)
{
    struct Case
    {
        QByteArray bytes;
        const char *detail;
    };
    // A point count is first held against the file size: the row with 2000000000 points has 3 + 18
    // + 4 = 25 bytes. Eight points cannot fit in 28 bytes either, but three could fit in 20, so
    // that row fails only when its lines run out. Latitudes 95 and 96 are readable numbers that
    // miss the map. The last row needs its length of 11 spelled out because it contains zero
    // bytes, which would end a plain string.
    const Case cases[] = {
        {"", "empty"},
        {">Name only\n", "no parameter line after line 1"},
        {"\n\n", "0 of the 3 parameters"},
        {">n\n0 0.04\n1 2\n", "2 of the 3 parameters"},
        {">n\n0 abc 2\n1 2\n3 4\n", "not a number"},
        {">n\n0 inf 2\n1 2\n3 4\n", "not a number"},
        {">n\n0x1 0.04 2\n1 2\n3 4\n", "not a number"},
        {">n\n9 0.04 2\n1 2\n3 4\n", "line 2: coordinate kind 9"},
        {">n\n0 0.04 2 0 999\n1 2\n3 4\n", "line 2: bathymetry colour 999"},
        {">n\n0 0.04 0\n", "line 2: point count 0 is below 1"},
        {">n\n0 0.04 -4\n1 2\n", "point count -4 is below 1"},
        {">n\n0 0.04 2000000000\n1 2\n", "line 2: point count 2000000000 does not fit in the file's 25 bytes"},
        {">n\n0 0.04 8\n1 2\n3 4\n5 6\n7 8\n", "does not fit"},
        {">n\n0 0.04 3\n1 2\n3 4\n", "ends after 2 of 3 points, at line 4"},
        {">n\n0 0.04 2\n1 2\n3\n", "line 4 holds no longitude"},
        {">n\n0 0.04 2\n1 2\nnan 4\n", "line 4 holds no longitude"},
        {">n\n0 0.04 2\n1 2\n3 north\n", "line 4 holds no longitude"},
        {">n\n0 0.04 2\n1 95\n3 96\n", "no track point lies inside the map"},
        {QByteArray(">") + QByteArray(70000, 'x') + "\n0 0.04 1\n1 2\n", "line 1 is longer"},
        {QByteArray("\x00\x01\xff\xfe\n\x00 \x00 \x00\n", 11), "parameters"},
    };
    QTemporaryDir dir;
    FakeMap map;
    const QString damaged = dir.filePath(QStringLiteral("damaged.sec"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.detail);
        RSection s(&map);
        // Starting from a good section makes a load that was only half applied show up in the
        // snapshot.
        ASSERT_TRUE(s.load(fixture("legacy_five_fields_crlf.sec")));
        const Snapshot before(s);
        writeBytes(damaged, c.bytes);
        // The text is cleared so that a message from the previous case cannot satisfy the checks
        // below.
        HUX::clearLastError();
        EXPECT_FALSE(s.load(damaged));
        EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(c.detail)))
            << HUX::lastErrorText().toStdString();
        // The detail names the file it is about.
        EXPECT_TRUE(HUX::lastErrorText().contains(damaged)) << HUX::lastErrorText().toStdString();
        EXPECT_TRUE(Snapshot(s) == before);
    }
    RSection s(&map);
    HUX::clearLastError();
    EXPECT_FALSE(s.load(dir.filePath(QStringLiteral("missing.sec"))));
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("cannot be opened")));
    // A section that never held a track must not become defined through a failed load.
    EXPECT_FALSE(s.isDefined());
}

TEST(SectionFile, BathymetryPathsAreNormalised)
{
    // Names without an ending get .nc, blanks around a name are dropped and backslashes count as
    // slashes. Drive and server paths keep only their file name, and so does a relative path that
    // climbs out of the include folder: grids/../../secret.gob shortens to ../secret.gob and ends
    // as secret.gob. grids/../ridge.nc stays inside and is merely shortened. Absolute paths with a
    // leading slash are kept apart from that shortening, and a path with no file name means no
    // bathymetry.
    const struct
    {
        QString stored;
        QString resolved;
    } cases[] = {
        {RSection::NoBathymetry, RSection::NoBathymetry},
        {RSection::StationDepths, RSection::StationDepths},
        {QStringLiteral("GEBCO_2014_6x6min_Global"), Include + "GEBCO_2014_6x6min_Global.nc"},
        {QStringLiteral("  ridge.gob "), Include + "ridge.gob"},
        {QStringLiteral("grids/arctic.nc"), Include + "grids/arctic.nc"},
        {QStringLiteral("grids\\arctic"), Include + "grids/arctic.nc"},
        {QStringLiteral("grids/../ridge.nc"), Include + "ridge.nc"},
        {QStringLiteral("C:\\HUX\\include\\GEBCO1.nc"), Include + "GEBCO1.nc"},
        {QStringLiteral("d:ETOPO2"), Include + "ETOPO2.nc"},
        {QStringLiteral("\\\\server\\share\\shelf.gob"), Include + "shelf.gob"},
        {QStringLiteral("../../../etc/passwd"), Include + "passwd.nc"},
        {QStringLiteral("grids/../../secret.gob"), Include + "secret.gob"},
        {QStringLiteral("/home/ana/grids/ridge.gob"), QStringLiteral("/home/ana/grids/ridge.gob")},
        {QStringLiteral("/home/ana/grids/../ridge"), QStringLiteral("/home/ana/ridge.nc")},
        {QStringLiteral("C:\\"), RSection::NoBathymetry},
    };
    for (const auto &c : cases) {
        // The path is resolved in place, so the call works on a copy and c.stored stays available
        // for the message.
        QString source = c.stored;
        RSection::resolveBathymetryPath(source, Include);
        EXPECT_EQ(source, c.resolved) << c.stored.toStdString();
    }

    const struct
    {
        int code;
        const char *name;
    } codes[] = {{-1, "(none)"}, {0, "Station Depths"}, {1, "GEBCO1"},
                 {2, "ETOPO2"},  {3, "GOBFILE"},        {7, "Station Depths"}};
    // A code outside the known ones, such as 7, falls back to station depths, while -1 stands for
    // none.
    for (const auto &c : codes)
        EXPECT_EQ(RSection::bathymetrySourceName(c.code), QLatin1String(c.name)) << c.code;
}

TEST(SectionFile, SaveReplacesTheOldFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    FakeMap map;
    const QString path = dir.filePath(QStringLiteral("kept.sec"));
    // The old content is much longer than the new one, so writing over it without cutting the file
    // would leave '#' characters behind.
    const QByteArray old = QByteArray(">Old\n0 0.04 3\n") + QByteArray(400, '#') + "\n";
    writeBytes(path, old);

    RSection undefined(&map);
    HUX::clearLastError();
    // A section without a track is refused before the existing file is touched.
    EXPECT_FALSE(undefined.save(path));
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    EXPECT_EQ(readBytes(path), old);

    RSection s(&map);
    defineSection(s, {1, 2}, {3, 4});
    HUX::clearLastError();
    EXPECT_FALSE(s.save(dir.filePath(QStringLiteral("no such folder/x.sec"))));
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("no such folder")));

    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(readBytes(path),
              QByteArray(">\n0 100.000000 2 0 0\n1.000000 3.000000 \n2.000000 4.000000 \n"
                         "Station Depths\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.sec")})
        << "no temporary file is left behind";

    // A line end in a name would move every later line of the file.
    s.setProperties(QString(), QStringLiteral("two\nlines\r"), 0, RSection::StationDepths, 0, 1.0);
    ASSERT_TRUE(s.save(path));
    RSection back(&map);
    ASSERT_TRUE(back.load(path));
    // Each line-end character becomes one space, so the carriage return at the end leaves a
    // trailing space.
    EXPECT_EQ(back.name(), QStringLiteral("two lines "));
    EXPECT_EQ(back.nPoints(), 2);
}

TEST(SectionFile, SaveAsAsksForThePathAndAdoptsIt)
{
    QTemporaryDir dir;
    FakeMap map;
    RSection s(&map);
    EXPECT_FALSE(s.saveAs(dir.filePath(QStringLiteral("a.sec")), dir.path(), {}, true));
    EXPECT_TRUE(map.askedTitle.isEmpty()) << "an undefined section asks nothing";

    defineSection(s, {1, 2}, {3, 4});
    const QString proposed = dir.filePath(QStringLiteral("proposed.sec"));
    // The dialog answer is still empty, so this save counts as cancelled: nothing is written and
    // the section stays modified.
    EXPECT_FALSE(s.saveAs(proposed, dir.path(), {}, true));
    EXPECT_EQ(map.askedTitle, QStringLiteral("Save Section..."));
    EXPECT_EQ(map.askedFilter, QStringLiteral("HUX Sections (*.sec)"));
    EXPECT_EQ(map.askedPath, proposed);
    EXPECT_TRUE(s.isModified());
    EXPECT_FALSE(QFileInfo::exists(proposed));

    // The answer differs from the proposal, which shows that the path chosen in the dialog is the
    // one that gets used.
    map.dialogAnswer = dir.filePath(QStringLiteral("chosen.sec"));
    EXPECT_TRUE(s.saveAs(proposed, dir.path(), {}, true));
    EXPECT_FALSE(s.isModified());
    EXPECT_EQ(s.storedFilePath(), map.dialogAnswer);
    EXPECT_EQ(s.filePath(), map.dialogAnswer);
    // The section took on a new path, so the status line is refreshed once.
    EXPECT_EQ(map.statusUpdates, 1);
    EXPECT_TRUE(QFileInfo::exists(map.dialogAnswer));

    EXPECT_TRUE(s.saveAs(map.dialogAnswer, QString(), {}, false));
    EXPECT_EQ(map.statusUpdates, 1) << "the same path needs no new status line";
}

TEST(SectionTrack, DuplicatesAndLongitudes)
{
    // keptLon is the track after repeats are dropped and longitudes shifted by whole turns; inside
    // is how many of its points then lie within the map range.
    struct Case
    {
        const char *what;
        std::vector<double> lon, lat;
        double x0, x1, y0, y1;
        int kind;
        QVector<double> keptLon;
        int inside;
    };
    // The two steps lie on either side of the tolerance for repeats: 1e-7 in both coordinates
    // still counts as the same point, 2e-7 in one of them does not.
    const double nearly = 1.0e-7, beyond = 2.0e-7;
    const Case cases[] = {
        {"consecutive repeat", {10, 10, 12}, {50, 50, 51}, -180, 180, -90, 90, 0, {10, 12}, 2},
        {"repeat after another point", {10, 12, 10}, {50, 51, 50}, -180, 180, -90, 90, 0,
         {10, 12, 10}, 3},
        {"within the tolerance", {10, 10 + nearly, 12}, {50, 50 - nearly, 51}, -180, 180, -90,
         90, 0, {10, 12}, 2},
        {"beyond the tolerance", {10, 10 + beyond, 12}, {50, 50, 51}, -180, 180, -90, 90, 0,
         {10, 10 + beyond, 12}, 3},
        {"date line: west shift wins the tie", {170, -170}, {0, 0}, -180, 180, -90, 90, 0,
         {-190, -170}, 1},
        {"continuity on a 0..360 map", {350, -5}, {10, 10}, 0, 360, -90, 90, 0, {350, 355}, 2},
        {"full-circle polar map", {190, -200}, {80, 80}, -180, 180, 0, 90, 1, {-170, 160}, 2},
        {"polar kind narrower than a circle", {190, -200}, {80, 80}, -170, 170, 0, 90, 1,
         {-170, -200}, 1},
        {"points outside the latitudes are skipped", {170, -170, -160}, {10, -20, 10}, -180, 180,
         0, 90, 0, {170, -170, -160}, 2},
        {"whole track shifted east", {-250, -240}, {5, 5}, -180, 180, -90, 90, 0, {110, 120}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeMap map;
        map.x0 = c.x0;
        map.x1 = c.x1;
        map.y0 = c.y0;
        map.y1 = c.y1;
        map.kind = c.kind;
        RSection s(&map);
        defineSection(s, c.lon, c.lat);
        EXPECT_TRUE(s.isDefined());
        EXPECT_TRUE(s.isModified());
        ASSERT_EQ(s.nPoints(), c.keptLon.size());
        for (int i = 0; i < s.nPoints(); ++i)
            EXPECT_NEAR(s.trackLon()[i], c.keptLon[i], 1e-12) << i;
        EXPECT_EQ(s.bandX().size(), 2 * s.nPoints() + 1);

        QVector<double> lon, lat;
        // The two steps are run once more by hand because normalizeTrack returns the count of
        // inside points. The order matters: repeats must go first, or they would be counted as
        // well.
        RSection::appendWithoutDuplicates(lon, lat, c.lon.data(), c.lat.data(),
                                          static_cast<int>(c.lon.size()));
        EXPECT_EQ(RSection::normalizeTrack(lon, lat, c.x0, c.x1, c.y0, c.y1, c.kind), c.inside);
    }

    FakeMap map;
    RSection one(&map);
    const double lon = 1, lat = 2;
    one.setTrack(&lon, &lat, 1);
    EXPECT_FALSE(one.isDefined()) << "a single point is no track";
}

TEST(SectionTrack, RestoreAndAssignTakeTheTrackAsItStands)
{
    FakeMap map, other;
    RSection s(&map);
    // setTrack would drop the repeated 170 and shift longitudes at the date line. restoreTrack
    // must do neither, and must not mark the section as modified.
    const double lon[] = {170, 170, -170};
    const double lat[] = {0, 0, 0};
    s.restoreTrack(3, lon, lat);
    EXPECT_TRUE(s.isDefined());
    EXPECT_FALSE(s.isModified());
    EXPECT_EQ(s.trackLon(), (QVector<double>{170, 170, -170}));
    // value() returns a default point if the list is too short, so that case ends in a failed
    // comparison rather than an access outside the list.
    EXPECT_EQ(s.trackPoints().value(2), QPointF(-170, 0));

    s.setProperties(QStringLiteral("/x/a.sec"), QStringLiteral("A"), RSection::Time,
                    RSection::NoBathymetry, 4, 0.5);
    RSection copy(&other);
    // The second argument becomes the owner, in place of the map given to the constructor.
    copy.assign(s, &map);
    EXPECT_EQ(copy.owner(), &map);
    EXPECT_EQ(copy.storedFilePath(), QStringLiteral("/x/a.sec"));
    EXPECT_EQ(copy.name(), QStringLiteral("A"));
    EXPECT_EQ(copy.coordinate(), RSection::Time);
    EXPECT_EQ(copy.bathymetrySource(), RSection::NoBathymetry);
    EXPECT_EQ(copy.bathymetryColor(), 4);
    EXPECT_EQ(copy.width(), 0.5);
    EXPECT_EQ(copy.trackLat(), s.trackLat());
    // Three track points give 2 * 3 + 1 = 7 band positions, so the band exists after assign
    // without a call to setTrack.
    EXPECT_EQ(copy.bandY().size(), 7);
    EXPECT_TRUE(copy.isDefined());
    EXPECT_FALSE(copy.isComputed());

    // reset empties the track and the band and brings back the starting settings, including
    // station depths and a width of 100.
    copy.reset();
    EXPECT_FALSE(copy.isDefined());
    EXPECT_EQ(copy.nPoints(), 0);
    EXPECT_TRUE(copy.trackLon().isEmpty());
    EXPECT_TRUE(copy.bandX().isEmpty());
    EXPECT_EQ(copy.bathymetrySource(), RSection::StationDepths);
    EXPECT_EQ(copy.width(), 100.0);
    EXPECT_TRUE(copy.name().isEmpty());
}

TEST(SectionSettings, PropertiesDefaultsAndFilePath)
{
    FakeMap map;
    RSection s(&map);
    // These are the values a new section already has, so no change is recorded. The next call
    // differs only in the colour, 3 instead of 0, and that is enough to set the flag.
    s.setProperties(QString(), QString(), 0, RSection::StationDepths, 0, 100.0);
    EXPECT_FALSE(s.isModified()) << "the same values change nothing";
    s.setProperties(QString(), QString(), 0, RSection::StationDepths, 3, 100.0);
    EXPECT_TRUE(s.isModified());
    s.setProperties(QString(), QString(), 0, RSection::StationDepths, 3, 100.0);
    EXPECT_TRUE(s.isModified()) << "only saving clears the flag";

    // 360 degrees over 20 cm and 180 over 10 cm: 15 km per degree and cm, both ways.
    RSection fresh(&map);
    fresh.applyNewSectionDefaults();
    // With 360 / 20 = 18 and 180 / 10 = 18 the width comes to 36 * 15 / 2500 = 0.216.
    EXPECT_DOUBLE_EQ(fresh.width(), (18.0 + 18.0) * 15.0 / 2500.0);
    EXPECT_EQ(fresh.bathymetryColor(), 17);
    EXPECT_EQ(fresh.bathymetrySource(), RSection::StationDepths);
    // Without a stored path or a name, the file is named after the collection and placed in the
    // views folder.
    EXPECT_EQ(fresh.storedFilePath(), QStringLiteral("/data/demo/views/demo.sec"));
    EXPECT_TRUE(fresh.isModified());

    // A stored path wins over the name. Otherwise the name becomes the file name, with each slash
    // replaced by an underscore, so ../../etc/cron.d/job stays a single file in the views folder;
    // dots are kept.
    const struct
    {
        QString stored, name, expected;
    } paths[] = {
        {QString(), QString(), QStringLiteral("/data/demo/views/demo.sec")},
        {QString(), QStringLiteral("Ridge A"), QStringLiteral("/data/demo/views/Ridge A.sec")},
        {QString(), QStringLiteral("../../etc/cron.d/job"),
         QStringLiteral("/data/demo/views/.._.._etc_cron.d_job.sec")},
        {QStringLiteral("/elsewhere/kept.sec"), QStringLiteral("Ridge A"),
         QStringLiteral("/elsewhere/kept.sec")},
    };
    for (const auto &p : paths) {
        // A new section for each row keeps the stored path of one row from deciding the next.
        RSection named(&map);
        named.setProperties(p.stored, p.name, 0, RSection::StationDepths, 0, 100.0);
        EXPECT_EQ(named.filePath(), p.expected) << p.name.toStdString();
    }
}

} // namespace section_test
