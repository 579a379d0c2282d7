// Argo trajectory files through whole quiet import runs: every cycle with
// dated measurements is a station of those measurements in file order, the
// values are those ncdump and python's netCDF4 show, JULD and JULD_ADJUSTED
// are the decimal years of python's datetime, the flag characters arrive as
// the codes of each target variable's scheme (Argo reference table 2), and
// labels, positions and the cycle's meta values are right.

#include "ncimportfixture.h"

#include "importformats.h"
#include "rargotrajfilereader.h"

namespace argotrajimport_test {

using namespace ncimport;

namespace {

constexpr double Missing = HUX::MissingValue;

class ArgoTrajImport : public NcImportTest
{
protected:
    RunResult import(const QStringList &files) { return run(ImportAction::ArgoTrajectory, files); }

    static const StoredStation *find(const RunResult &r, const QString &label)
    {
        for (const StoredStation &s : r.stored.stations)
            if (s.label == label)
                return &s;
        return nullptr;
    }
    static QByteArray flagsOf(const StoredColumn &column)
    {
        QByteArray out;
        for (quint8 f : column.flags)
            out += char(f);
        return out;
    }
    // The real file, copied out of the source tree: the import writes its
    // collection beside the file.
    QString realFile()
    {
        const QString copy = at(QStringLiteral("real/2900313_Rtraj.nc"));
        QDir().mkpath(at(QStringLiteral("real")));
        QFile::copy(ncfixture::cdlPath(QStringLiteral("2900313_Rtraj.nc")), copy);
        return copy;
    }
};

// Decimal years of "days since 1950-01-01", by python's datetime: the year
// plus the part of it that has passed.
std::vector<double> pythonDecimalYears(const std::vector<double> &days)
{
    bool ok = false;
    const std::vector<double> v = testsupport::runPythonNumbers(
        QStringLiteral("from datetime import datetime, timedelta\n"
                       "for d in %1:\n"
                       "    t = datetime(1950, 1, 1) + timedelta(days=d)\n"
                       "    a, b = datetime(t.year, 1, 1), datetime(t.year + 1, 1, 1)\n"
                       "    print(repr(t.year + (t - a).total_seconds() / (b - a).total_seconds()))\n")
            .arg(testsupport::pythonList(days)),
        &ok);
    EXPECT_TRUE(ok);
    return v;
}

// What python's netCDF4 prints for each cycle the reader makes a station
// of: a cycle with dated measurements, m those measurements, name its label
// (cycle number and data mode). reads loads more variables beside d (the
// file), cn (CYCLE_NUMBER), jd (JULD) and modes (DATA_MODE); print is the
// statement run per cycle.
QByteArray overCycles(const QString &file, const QString &reads, const QString &print, bool *ok)
{
    return testsupport::runPython(
        QStringLiteral("import netCDF4, numpy\n"
                       "d = netCDF4.Dataset('%1')\n"
                       "cn = d['CYCLE_NUMBER'][:]; jd = d['JULD'][:]\n"
                       "modes = d['DATA_MODE'][:].tobytes().decode()\n"
                       "%2\n"
                       "for c, n in enumerate(d['CYCLE_NUMBER_INDEX'][:]):\n"
                       "    m = [i for i in range(len(cn)) if not numpy.ma.is_masked(cn[i]) and cn[i] == n and not numpy.ma.is_masked(jd[i])]\n"
                       "    if not m: continue\n"
                       "    name = '%s_%s' % (n, modes[c])\n"
                       "    %3\n")
            .arg(file, reads, print),
        ok);
}

std::vector<double> pick(const std::vector<double> &all, const std::vector<int> &at)
{
    std::vector<double> out;
    for (int m : at)
        out.push_back(m < int(all.size()) ? all[size_t(m)] : Missing);
    return out;
}

void expectValues(const QVector<double> &got, const std::vector<double> &want, double tolerance)
{
    ASSERT_EQ(size_t(got.size()), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        if (want[k] == Missing) {
            EXPECT_EQ(got[int(k)], Missing) << k;
        } else {
            EXPECT_NEAR(got[int(k)], want[k], tolerance * std::max(1.0, std::fabs(want[k]))) << k;
        }
    }
}

std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int m = from; m <= to; ++m)
        out.push_back(m);
    return out;
}

TEST_F(ArgoTrajImport, EveryDatedCycleOfACoreFileIsAStationOfItsMeasurements)
{
    const QString file = makeFile(QStringLiteral("core"), QStringLiteral("argo_traj_core.cdl"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    // The fourth cycle entry has no cycle number.
    ASSERT_EQ(r.stored.stations.size(), 3) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.primary, QStringLiteral("Time UTC (original)"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Time UTC (original)")), QStringLiteral("years since 0000-01-01"));

    const StoredStation *s57 = find(r, QStringLiteral("57_D"));
    ASSERT_NE(s57, nullptr);
    EXPECT_EQ(s57->cruise, QStringLiteral("2901234"));
    EXPECT_EQ(s57->type, QStringLiteral("C"));
    // Positions 10 to 19 and 30 to 34; 35 has no time.
    std::vector<int> members = range(10, 19);
    for (int m : range(30, 34))
        members.push_back(m);
    ASSERT_EQ(s57->samples, 15);
    const std::vector<double> lon = ncdumpValues(file, QStringLiteral("LONGITUDE"));
    const std::vector<double> lat = ncdumpValues(file, QStringLiteral("LATITUDE"));
    // The first member has no position: the second gives it.
    EXPECT_EQ(lon[10], Missing);
    EXPECT_NEAR(s57->lon, lon[11] + 360.0, 1e-9);
    EXPECT_NEAR(s57->lat, lat[11], 1e-9);
    // Each measurement keeps its own position as data.
    expectValues(s57->columns.value(QStringLiteral("Longitude")).values, pick(lon, members), 1e-9);
    expectValues(s57->columns.value(QStringLiteral("Latitude")).values, pick(lat, members), 1e-9);

    const std::vector<double> juld = ncdumpValues(file, QStringLiteral("JULD"));
    const std::vector<double> years = pythonDecimalYears(pick(juld, members));
    expectValues(s57->columns.value(QStringLiteral("Time UTC (original)")).values, years, 1e-12);
    const std::vector<double> adjusted = pythonDecimalYears(pick(ncdumpValues(file, QStringLiteral("JULD_ADJUSTED")), members));
    expectValues(s57->columns.value(QStringLiteral("Time UTC (adjusted)")).values, adjusted, 1e-12);
    // The station's time is the first member's.
    bool ok = false;
    const std::vector<double> when = testsupport::runPythonNumbers(
        QStringLiteral("from datetime import datetime, timedelta\nt = datetime(1950, 1, 1) + timedelta(days=%1)\n"
                       "print(t.year, t.month, t.day, t.hour, t.minute, t.second)\n")
            .arg(juld[10], 0, 'g', 17),
        &ok);
    ASSERT_EQ(when.size(), 6u);
    EXPECT_EQ(s57->year, when[0]);
    EXPECT_EQ(s57->month, when[1]);
    EXPECT_EQ(s57->day, when[2]);
    EXPECT_EQ(s57->hour, when[3]);
    EXPECT_EQ(s57->minute, when[4]);
    EXPECT_NEAR(s57->second, when[5], 1e-3);

    expectValues(s57->columns.value(QStringLiteral("Pressure (original)")).values,
                 pick(ncdumpValues(file, QStringLiteral("PRES")), members), 1e-6);
    // Position 12 has no temperature, but its pressure.
    const std::vector<double> temp = pick(ncdumpValues(file, QStringLiteral("TEMP")), members);
    EXPECT_EQ(temp[2], Missing);
    expectValues(s57->columns.value(QStringLiteral("Temperature (original)")).values, temp, 1e-6);
    expectValues(s57->columns.value(QStringLiteral("Measurement Code")).values,
                 pick(ncdumpValues(file, QStringLiteral("MEASUREMENT_CODE")), members), 0);

    // Argo flags into the Argo scheme of the new collection: the file's
    // characters, a blank (no flag) the scheme's default "0".
    const QByteArray qc = QByteArray("1234589 01").repeated(4);
    QByteArray want;
    const QByteArray presQc = qc.mid(2) + qc.left(2);
    for (int m : members)
        want += presQc.at(m) == ' ' ? '0' : presQc.at(m);
    const QByteArray got = flagsOf(s57->columns.value(QStringLiteral("Pressure (original)")));
    ASSERT_EQ(got.size(), want.size());
    // The file's "missing value" flag beside a value stays.
    EXPECT_EQ(got, want);

    // Errors of the adjusted pressure: 2.5 where the file gives one.
    const StoredColumn adjustedPressure = s57->columns.value(QStringLiteral("Pressure (adjusted)"));
    ASSERT_EQ(adjustedPressure.errors.size(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(adjustedPressure.errors[i], members[size_t(i)] % 7 ? 2.5 : Missing) << i;

    // The cycle's own meta values, and the file's single texts.
    EXPECT_EQ(s57->meta.value(QStringLiteral("Grounded")), QStringLiteral("Y"));
    EXPECT_EQ(s57->meta.value(QStringLiteral("Representative Park Pressure")).toDouble(), 1012.0);
    EXPECT_EQ(s57->meta.value(QStringLiteral("Platform Type")), QStringLiteral("APEX"));
    EXPECT_TRUE(s57->meta.value(QStringLiteral("Data Centre")).startsWith(QStringLiteral("AO (")));
    ok = false;
    const QByteArray iso = testsupport::runPython(
        QStringLiteral("from datetime import datetime, timedelta\n"
                       "print((datetime(1950, 1, 1) + timedelta(days=24999.75)).strftime('%Y-%m-%dT%H:%M:%S'))\n"),
        &ok);
    EXPECT_EQ(s57->meta.value(QStringLiteral("Descent Start Time")), QString::fromLatin1(iso.trimmed()));

    // Cycle 56 begins with a measurement without time.
    const StoredStation *s56 = find(r, QStringLiteral("56_R"));
    ASSERT_NE(s56, nullptr);
    EXPECT_EQ(s56->samples, 9);
    EXPECT_NEAR(s56->lat, lat[1], 1e-9);
    EXPECT_NE(find(r, QStringLiteral("58_R")), nullptr);
}

TEST_F(ArgoTrajImport, ABioFileGivesBioLabelsAndErrorsInTheirOwnTypeAndFill)
{
    const QString file = makeFile(QStringLiteral("bio"), QStringLiteral("argo_traj_bio.cdl"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    const StoredStation *one = find(r, QStringLiteral("1_A_bio"));
    const StoredStation *two = find(r, QStringLiteral("2_D_bio"));
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->cruise, QStringLiteral("5904321"));
    const std::vector<double> doxy = ncdumpValues(file, QStringLiteral("DOXY"));
    expectValues(one->columns.value(QStringLiteral("Dissolved Oxygen (original)")).values, pick(doxy, range(0, 3)), 1e-6);
    expectValues(two->columns.value(QStringLiteral("Dissolved Oxygen (original)")).values, pick(doxy, range(4, 7)), 1e-6);
    EXPECT_EQ(flagsOf(one->columns.value(QStringLiteral("Dissolved Oxygen (original)"))).left(2) +
                  flagsOf(one->columns.value(QStringLiteral("Dissolved Oxygen (original)"))).mid(3),
              QByteArray("124"));
    // The double error companion's fill is -1: 99999 is an error value there.
    const StoredColumn adjusted = one->columns.value(QStringLiteral("Dissolved Oxygen (adjusted)"));
    ASSERT_EQ(adjusted.errors.size(), 4);
    EXPECT_EQ(adjusted.errors[0], 4.5);
    EXPECT_EQ(adjusted.errors[1], Missing);
    EXPECT_EQ(adjusted.errors[3], 99999.0);
}

// A real file: stations and values against python's netCDF4, which masks
// the fill values itself.
TEST_F(ArgoTrajImport, ARealTrajectoryFileArrivesAsPythonReadsIt)
{
    ASSERT_TRUE(testsupport::pythonHas({QStringLiteral("netCDF4")}));
    const QString file = realFile();
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    bool ok = false;
    const QByteArray text = overCycles(
        file,
        QStringLiteral("pr = d['PRES'][:]; te = d['TEMP'][:]\n"
                       "v = lambda a, i: 'nan' if numpy.ma.is_masked(a[i]) else repr(float(a[i]))"),
        QStringLiteral("print(name, len(m), ' '.join(v(pr, i) for i in m), '|', ' '.join(v(te, i) for i in m))"),
        &ok);
    ASSERT_TRUE(ok) << text.constData();
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 3);
    ASSERT_EQ(r.stored.stations.size(), lines.size()) << r.log.join('\n').toStdString();
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList parts = line.split(QLatin1Char('|'));
        const QStringList head = parts.at(0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const StoredStation *st = find(r, head.at(0));
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->cruise, QStringLiteral("2900313"));
        ASSERT_EQ(st->samples, head.at(1).toInt());
        auto values = [](const QStringList &items) {
            std::vector<double> out;
            for (const QString &i : items)
                out.push_back(i == QLatin1String("nan") ? Missing : i.toDouble());
            return out;
        };
        expectValues(st->columns.value(QStringLiteral("Pressure (original)")).values, values(head.mid(2)), 1e-6);
        expectValues(st->columns.value(QStringLiteral("Temperature (original)")).values,
                     values(parts.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)), 1e-6);
    }
}

// Per measurement the Argo trajectory format flags LATITUDE and LONGITUDE
// together in POSITION_QC (Argo reference table 2): both position columns
// carry its characters, read here by python's netCDF4, a blank as the
// scheme's default "0".
TEST_F(ArgoTrajImport, PositionsTakeTheirFlagsFromPositionQc)
{
    ASSERT_TRUE(testsupport::pythonHas({QStringLiteral("netCDF4")}));
    const QString files[] = {makeFile(QStringLiteral("core"), QStringLiteral("argo_traj_core.cdl")), realFile()};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const RunResult r = import({file});
        ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
        bool ok = false;
        const QByteArray text =
            overCycles(file, QStringLiteral("qc = d['POSITION_QC'][:].filled(b' ').tobytes().decode()"),
                       QStringLiteral("print(name, ''.join(qc[i] for i in m).replace(' ', '_'))"), &ok);
        ASSERT_TRUE(ok) << text.constData();
        int compared = 0;
        for (const QString &line : QString::fromLatin1(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char(' '));
            const StoredStation *st = find(r, parts.at(0));
            ASSERT_NE(st, nullptr) << line.toStdString();
            for (const char *label : {"Latitude", "Longitude"}) {
                const StoredColumn column = st->columns.value(QLatin1String(label));
                ASSERT_EQ(column.flags.size(), parts.at(1).size()) << label;
                for (int i = 0; i < column.flags.size(); ++i) {
                    const char code = parts.at(1).at(i).toLatin1();
                    // No flag beside a missing position; the file's
                    // "missing value" flag beside a value stays.
                    if (column.values[i] == Missing)
                        continue;
                    EXPECT_EQ(char(column.flags[i]), code == '_' ? '0' : code) << label << " " << i;
                    ++compared;
                }
            }
        }
        EXPECT_GT(compared, 10);
    }
}

// An open collection whose first variable is a pressure and whose flags
// use other schemes: the times stay times and only they become decimal
// years, and the Argo codes are converted by their definitions (Argo
// reference table 2: 0 no QC, 1 good, 2 probably good, 3 probably bad, 4
// bad; HUX: 0 good, 1 unknown, 4 questionable, 8 bad).
TEST_F(ArgoTrajImport, AnExistingCollectionGetsItsOwnSchemesAndOrder)
{
    ASSERT_TRUE(openCollectionWith(QStringLiteral("floats.hux"),
                                   {{QStringLiteral("Pressure (original)"), QStringLiteral("decibar"),
                                     HUXQualityFlagSet::HUX, HUXVariable::FLOAT},
                                    {QStringLiteral("Temperature (original)"), QStringLiteral("degrees_Celsius"),
                                     HUXQualityFlagSet::HUX, HUXVariable::FLOAT},
                                    {QStringLiteral("Time UTC (original)"), QStringLiteral("years since 0000-01-01"),
                                     HUXQualityFlagSet::ARGO, HUXVariable::DOUBLE}},
                                   HUXQualityFlagSet::HUX));
    const QString file = makeFile(QStringLiteral("core"), QStringLiteral("argo_traj_core.cdl"));
    const RunResult r = import({file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    const StoredStation *s57 = find(r, QStringLiteral("57_D"));
    ASSERT_NE(s57, nullptr) << r.log.join('\n').toStdString();
    std::vector<int> members = range(10, 19);
    for (int m : range(30, 34))
        members.push_back(m);
    expectValues(s57->columns.value(QStringLiteral("Pressure (original)")).values,
                 pick(ncdumpValues(file, QStringLiteral("PRES")), members), 1e-6);
    expectValues(s57->columns.value(QStringLiteral("Time UTC (original)")).values,
                 pythonDecimalYears(pick(ncdumpValues(file, QStringLiteral("JULD")), members)), 1e-12);

    // Argo 9 (missing value) is unknown quality in the generic scheme, whose
    // missing-value flag that is.
    const QHash<char, char> toHux{{'0', '1'}, {'1', '0'}, {'2', '0'}, {'3', '4'}, {'4', '8'}, {' ', '1'}, {'9', '1'}};
    const QByteArray qc = QByteArray("1234589 01").repeated(4);
    const QByteArray presQc = qc.mid(2) + qc.left(2);
    const QByteArray got = flagsOf(s57->columns.value(QStringLiteral("Pressure (original)")));
    ASSERT_EQ(got.size(), 15);
    for (int i = 0; i < 15; ++i) {
        const char code = presQc.at(members[size_t(i)]);
        if (toHux.contains(code)) {
            EXPECT_EQ(got.at(i), toHux.value(code)) << i << " " << code;
        }
    }
    // The times' flags stay Argo codes.
    const QByteArray juldQc = flagsOf(s57->columns.value(QStringLiteral("Time UTC (original)")));
    for (int i = 0; i < 15; ++i) {
        const char code = qc.at(members[size_t(i)]);
        EXPECT_EQ(juldQc.at(i), code == ' ' ? '0' : code) << i;
    }
}

TEST_F(ArgoTrajImport, OnlyTrajectoryFilesAreClaimed)
{
    const FileReaderFormat format = RArgoTrajFileReader::formatEntry();
    auto claim = [&](const QString &file) { return format.identify(file, readAll(file).left(64)); };
    EXPECT_EQ(claim(makeFile(QStringLiteral("core"), QStringLiteral("argo_traj_core.cdl"))), FileReaderFormat::Yes);
    EXPECT_EQ(claim(makeFile(QStringLiteral("bio"), QStringLiteral("argo_traj_bio.cdl"))), FileReaderFormat::Yes);
    EXPECT_EQ(claim(realFile()), FileReaderFormat::Yes);

    QString profile = cdlText(QStringLiteral("argo_traj_bio.cdl"));
    profile.replace(QStringLiteral("B-Argo trajectory"), QStringLiteral("Argo profile"));
    const QString profileFile = makeFile(QStringLiteral("profile"), profile);
    EXPECT_EQ(claim(profileFile), FileReaderFormat::No);
    QString old = cdlText(QStringLiteral("argo_traj_bio.cdl"));
    old.replace(QStringLiteral("FORMAT_VERSION = \"3.1\""), QStringLiteral("FORMAT_VERSION = \"3.2\""));
    EXPECT_EQ(claim(makeFile(QStringLiteral("v32"), old)), FileReaderFormat::No);
    const QString generic = makeFile(QStringLiteral("generic"),
                                     QStringLiteral("netcdf g { dimensions: x = 2 ; variables: float x(x) ; data: x = 1, 2 ; }"));
    EXPECT_EQ(claim(generic), FileReaderFormat::No);

    // No other reader of exchange formats claims a trajectory file.
    int others = 0;
    for (const FileReaderFormat &f : fileReaderFormats()) {
        SCOPED_TRACE(f.name.toStdString());
        if (f.name == QLatin1String("GTSPP") || f.name == QLatin1String("Argo profile")) {
            ++others;
            EXPECT_EQ(f.identify(realFile(), readAll(realFile()).left(64)), FileReaderFormat::No);
        }
    }
    EXPECT_EQ(others, 2);

    // The trajectory reader names a profile file it is given.
    const RunResult r = import({profileFile});
    EXPECT_TRUE(r.collectionPath.isEmpty());
    EXPECT_FALSE(linesWith(r.log + r.analysisLog, {QStringLiteral("WARNING:"), QStringLiteral("profile.nc"),
                                                   QStringLiteral("no Argo trajectory file")})
                     .isEmpty())
        << (r.log + r.analysisLog).join('\n').toStdString();
}

} // namespace

} // namespace argotrajimport_test
