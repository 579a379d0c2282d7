// Damaged Medatlas files: each case edits the hand-written profile file and
// runs a whole quiet import under the sanitizers. No case may crash; each
// logs what it met with the file and line, and keeps what can be read.

#include "medatlasfixture.h"

#include <QRegularExpression>

#include <functional>

namespace medatlasdamage_test {

using namespace medatlastest;

namespace {

QByteArray profiles()
{
    return testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/profiles.med")));
}

// The profile file with CRLF line ends removed, as lines.
QStringList profileLines()
{
    return QString::fromLatin1(profiles()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
}

QByteArray fromLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toLatin1();
}

// Line n (1-based) replaced.
QByteArray withLine(int n, const QString &text)
{
    QStringList l = profileLines();
    l[n - 1] = text;
    return fromLines(l);
}

// A cruise reference of 12 characters leaves 6 of the station reference's
// 18 to the label, which reads like a path.
QByteArray pathLabelled()
{
    QStringList l = profileLines();
    l[0] = QStringLiteral("*AB1234567890 ") + l[0].mid(14);
    l[9] = QStringLiteral("*AB1234567890../x,y Data Type=H10");
    return fromLines(l);
}

struct Damage
{
    const char *name;
    std::function<QByteArray()> bytes;
    int stations;             // stored stations; -1: no collection
    QStringList logged;       // texts the logs must hold
};

class MedatlasDamage : public MedatlasRun
{
};

TEST_F(MedatlasDamage, DamageTable)
{
    const QByteArray whole = profiles();
    const QVector<Damage> cases = {
        {"not Medatlas", [] { return QByteArray("CTD file\nline 2\n"); }, -1,
         {QStringLiteral("File is not of Medatlas type.")}},
        {"empty", [] { return QByteArray(); }, -1, {QStringLiteral("profiles.med: failed to read file")}},
        {"cruise header only", [] { return fromLines(profileLines().mid(0, 9)); }, -1,
         {QStringLiteral("No station found.")}},
        {"cut in the parameter lines", [] { return fromLines(profileLines().mid(0, 14)); }, -2,
         {QStringLiteral("profiles.med, line 14: The file ends in the station header.")}},
        {"cut in a data line", [&] { return whole.left(whole.indexOf("  10.0 99.999") + 9); }, 1,
         {QStringLiteral("profiles.med, line 27: 2 of 4 fields and 0 of 4 flags"),
          QStringLiteral("profiles.med, line 10: the station gives 3 data lines, 2 follow.")}},
        {"cut in the second station header", [&] { return whole.left(whole.indexOf("*NB PARAMETERS=02")); }, 1,
         {}},
        {"huge level count",
         [] { return withLine(12, QStringLiteral("*NB PARAMETERS=04 RECORD LINES=999999999")); }, 2,
         {QStringLiteral("profiles.med, line 10: the station gives 99999 data lines, 3 follow.")}},
        {"level count that does not read",
         [] { return withLine(12, QStringLiteral("*NB PARAMETERS=04 RECORD LINES=xx")); }, 2,
         {QStringLiteral("profiles.med, line 12: Invalid level count 'xx'."),
          QStringLiteral("profiles.med, line 10: the station gives 0 data lines, 3 follow.")}},
        {"parameter count beyond the lines",
         [] { return withLine(12, QStringLiteral("*NB PARAMETERS=99 RECORD LINES=00003")); }, 2,
         {QStringLiteral("profiles.med, line 26: 13 of 99 parameter lines found.")}},
        {"garbage data line", [] { return withLine(26, QStringLiteral("x@#  ~~ 1e999 -- zz")); }, 2,
         {QStringLiteral("profiles.med, line 26: the value 'x@#' of SEA PRESSURE does not read; it is missing."),
          QStringLiteral("profiles.med, line 26: the value '1e999' of SEA TEMPERATURE_2 does not read")}},
        {"short data line", [] { return withLine(27, QStringLiteral("  10.0 13.5")); }, 2,
         {QStringLiteral("profiles.med, line 27: 2 of 4 fields and 0 of 4 flags")}},
        {"header line among the data lines", [] {
             QStringList l = profileLines();
             l.removeAt(27); // the third data line and the closing line
             l.removeAt(27);
             l[11] = QStringLiteral("*NB PARAMETERS=04 RECORD LINES=00005");
             return fromLines(l);
         }, 2, {QStringLiteral("profiles.med, line 10: the station gives 5 data lines, 2 follow.")}},
        {"date and time that do not read",
         [] { return withLine(11, QStringLiteral("*DATE=3x04abcd TIME=99zz LAT=N36 12.50 LON=W004 30.00 DEPTH=  2500 QC=0000")); },
         2, {}},
        {"position off the globe",
         [] { return withLine(11, QStringLiteral("*DATE=15041998 TIME=1230 LAT=N96 12.50 LON=W004 30.00 DEPTH=  2500 QC=0000")); },
         1, {QStringLiteral("invalid position")}},
        {"label with a path", [] { return pathLabelled(); }, 2, {}},
        {"bytes flipped to NUL and high bytes", [&] {
             QByteArray b = whole;
             for (int i = 200; i < b.size(); i += 97)
                 b[i] = (i / 97) % 2 ? '\0' : char(0xff);
             return b;
         }, -2, {}},
        {"one long line", [] { return QByteArray("*") + QByteArray(3 << 20, 'x') + "\n"; }, -1, {}},
    };
    for (const Damage &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("profiles.med");
        const QString sub = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString path = at(sub + QStringLiteral("/in/") + name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes()));
        const RunResult r = importFile(path);
        const QString log = joined(r);
        for (const QString &t : c.logged)
            EXPECT_TRUE(log.contains(t)) << t.toStdString() << "\n" << log.toStdString();
        if (c.stations == -1) {
            EXPECT_TRUE(r.collectionPath.isEmpty()) << log.toStdString();
        } else if (c.stations >= 0) {
            ASSERT_TRUE(r.stored.ok) << log.toStdString();
            EXPECT_EQ(r.stored.stations.size(), c.stations) << log.toStdString();
        }
        // Nothing is written outside the run's own folder.
        EXPECT_FALSE(QFileInfo::exists(at(sub + QStringLiteral("/x,y"))));
    }
}

// A block with one data line fewer or one more than its RECORD LINES says:
// the lines that are there are stored, the closing line is never taken for
// data, and the log names the station with both counts. The cruise file's
// first station has 7 data lines (pressures 0 to 30) and a closing line of
// default values; the hand-written file's last station ends the file.
TEST_F(MedatlasDamage, ABlockOfAnotherLengthThanItsHeaderSaysIsSaid)
{
    const QStringList diap = QString::fromLatin1(testsupport::readBytes(
                                                     testsupport::dataPath(QStringLiteral("import/medatlas/diap"))))
                                 .split(QStringLiteral("\r\n"));
    const int firstData = int(diap.indexOf(QRegularExpression(QStringLiteral("^   0\\.0  0\\.14 .*"))));
    ASSERT_GT(firstData, 0);
    ASSERT_TRUE(diap.value(firstData + 7).startsWith(QLatin1String("-999.9 99.99")));
    const int diapStation = int(diap.indexOf(QStringLiteral("*FI3520011001400001 Data Type=H09"))) + 1;
    const QStringList profiles = profileLines();
    const struct
    {
        const char *name;
        QString file;
        QStringList lines;
        int station;              // which station is cut or grown
        QString label;
        QVector<double> pressures; // what it stores
        QString logged;
    } cases[] = {
        {"a data line dropped", QStringLiteral("diap"),
         QStringList(diap.mid(0, firstData + 3)) + diap.mid(firstData + 4), 0, QStringLiteral("00001"),
         {0, 5, 10, 20, 25, 30},
         QStringLiteral("diap, line %1: the station gives 7 data lines, 6 follow. Station 00001 keeps the 6 read.")
             .arg(diapStation)},
        {"a data line added", QStringLiteral("diap"),
         QStringList(diap.mid(0, firstData + 7)) << QString(diap.at(firstData + 6)).replace(0, 6, QStringLiteral("  35.0"))
             << diap.mid(firstData + 7),
         0, QStringLiteral("00001"), {0, 5, 10, 15, 20, 25, 30, 35},
         QStringLiteral("diap, line %1: the station gives 7 data lines, 8 follow. Station 00001 keeps the 8 read.")
             .arg(diapStation)},
        {"the last station's last data line dropped", QStringLiteral("profiles.med"),
         QStringList(profiles.mid(0, 37)) + profiles.mid(38), 1, QStringLiteral("00002"), {0},
         QStringLiteral("profiles.med, line 30: the station gives 2 data lines, 1 follow. Station 00002 keeps the 1 read.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString sub = QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QString path = at(sub + QStringLiteral("/in/") + c.file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        ASSERT_TRUE(testsupport::writeBytes(path, c.lines.join(QStringLiteral("\r\n")).toLatin1()));
        const RunResult r = importFile(path);
        const QString log = joined(r);
        EXPECT_TRUE(log.contains(c.logged)) << c.logged.toStdString() << "\n" << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("data lines,")), 1) << log.toStdString();
        ASSERT_TRUE(r.stored.ok) << log.toStdString();
        const StoredStation &s = r.stored.stations.value(c.station);
        EXPECT_EQ(s.label, c.label);
        const StoredColumn p = s.columns.value(QStringLiteral("SEA PRESSURE sea surface=0"),
                                               s.columns.value(QStringLiteral("SEA PRESSURE")));
        EXPECT_EQ(p.values, c.pressures);
        EXPECT_EQ(s.samples, c.pressures.size());
    }
}

TEST_F(MedatlasDamage, ValuesThatDoNotReadAreMissingNotZero)
{
    const RunResult r = importFile(copyOf(QStringLiteral("profiles.med"), withLine(26, QStringLiteral("   5.0 abc 13.249 37.1234 1111"))));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    const StoredColumn t = r.stored.stations[0].columns.value(QStringLiteral("SEA TEMPERATURE_1"));
    ASSERT_EQ(t.values.size(), 3);
    EXPECT_EQ(t.values[0], M);
}

TEST_F(MedatlasDamage, ShortLinesGiveMissingValuesAndDefaultFlags)
{
    const RunResult r = importFile(copyOf(QStringLiteral("profiles.med"), withLine(27, QStringLiteral("  10.0 13.5"))));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    const StoredStation &s = r.stored.stations.value(0);
    const StoredColumn t1 = s.columns.value(QStringLiteral("SEA TEMPERATURE_1"));
    const StoredColumn sal = s.columns.value(QStringLiteral("PRACTICAL SALINITY"));
    ASSERT_EQ(t1.values.size(), 3);
    ASSERT_EQ(sal.values.size(), 3);
    EXPECT_EQ(t1.values[1], double(13.5f));
    // No flag field: the scheme's default flag, not a character of another
    // field.
    EXPECT_EQ(t1.flags[1], quint8(Q(Q::GTSPP).defaultFlag(false)));
    EXPECT_EQ(sal.values[1], M);
    EXPECT_EQ(sal.values[2], double(38.0011f));
}

TEST_F(MedatlasDamage, AnUnreadableDateStaysMissing)
{
    const RunResult r = importFile(copyOf(QStringLiteral("profiles.med"),
        withLine(11, QStringLiteral("*DATE=3x04abcd TIME=99zz LAT=N36 12.50 LON=W004 30.00 DEPTH=  2500 QC=0000"))));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    const StoredStation &s = r.stored.stations.value(0);
    for (double v : {s.year, s.month, s.day, s.hour, s.minute})
        EXPECT_TRUE(v == M || v < 0) << v; // never the unset-integer marker
    EXPECT_NE(s.year, double(int(0x80000002)));
    EXPECT_EQ(r.stored.stations.value(1).year, 1998);
}

TEST_F(MedatlasDamage, ALabelWithAPathIsOnlyText)
{
    const RunResult r = importFile(copyOf(QStringLiteral("profiles.med"), pathLabelled()));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    EXPECT_EQ(r.stored.stations.value(0).label, QStringLiteral("../x,y"));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("x,y"))));
    EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("in/../x,y"))));
}

} // namespace

} // namespace medatlasdamage_test
