// What the Argo readers tell in the logs of a batch run of the program (the
// built hux with -x and -q, create_collection of ARGOTRAJECTORIES or
// ARGOPROFILES, then import_data) about what they leave out: trajectory
// measurements without a time, with the values they held; the profile time
// JULD beside JULD_LOCATION, which gives the stations' times; parameters
// with several values per level or measurement (spectra), with the values
// they held. The files are made by ncgen from the fixtures of
// tests/data/import, changed by the tests; the counts and time differences
// they must report come from python3-netCDF4.

#include "../import/run/quietrunfixture.h"
#include "stagedwindow.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace argoimportnotes_test {

namespace {

QString fixtureText(const QString &relative)
{
    return QString::fromUtf8(testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/") + relative)));
}

// The CDL text with items of a variable's data list (counted from 0)
// replaced; the list must be on one line, as the fixtures write it.
QString withItems(QString cdl, const QString &variable, const std::map<int, QString> &items)
{
    const QRegularExpression line(QStringLiteral("\\n (%1) = ([^;\\n]*) ;").arg(QRegularExpression::escape(variable)));
    const QRegularExpressionMatch m = line.match(cdl, cdl.indexOf(QLatin1String("\ndata:")));
    EXPECT_TRUE(m.hasMatch()) << variable.toStdString();
    if (!m.hasMatch())
        return cdl;
    QStringList values = m.captured(2).split(QStringLiteral(", "));
    for (const auto &item : items) {
        EXPECT_LT(item.first, values.size()) << variable.toStdString();
        if (item.first < values.size())
            values[item.first] = item.second;
    }
    cdl.replace(m.capturedStart(2), m.capturedLength(2), values.join(QStringLiteral(", ")));
    return cdl;
}

// The same item for the indices from first to last.
std::map<int, QString> run(int first, int last, const QString &value)
{
    std::map<int, QString> items;
    for (int i = first; i <= last; ++i)
        items[i] = value;
    return items;
}

// The warning lines of the logs of a case's run (import log of its
// collection, analysis log beside its file).
QStringList logLinesBelow(const QString &folder)
{
    QStringList lines;
    QDirIterator it(folder, {QStringLiteral("import_log_*.txt"), QStringLiteral("analysis_log_*.txt")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        lines += QString::fromUtf8(testsupport::readBytes(it.next())).split(QLatin1Char('\n'));
    return lines;
}

QStringList linesWith(const QStringList &lines, const QString &text)
{
    QStringList out;
    for (const QString &line : lines) {
        if (line.contains(text))
            out << line.trimmed();
    }
    return out;
}

QJsonObject pythonJson(const QString &script)
{
    bool ok = false;
    const QByteArray out = testsupport::runPython(script, &ok);
    EXPECT_TRUE(ok) << out.toStdString();
    return QJsonDocument::fromJson(out).object();
}

class ArgoImportNotesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ncgen")).isEmpty())
            GTEST_SKIP() << "ncgen is not available";
        if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
            GTEST_SKIP() << "python3-netCDF4 is not available";
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        stagedwindow::makeInstallation(dir + QStringLiteral("install"));
        stagedwindow::writeLeakSuppressions(dir);
    }

    // The netCDF file of a case, made by ncgen from the CDL text in the
    // case's folder; empty on failure.
    QString makeCase(const QString &name, const QString &stem, const QString &cdl)
    {
        const QString folder = dir + name + QStringLiteral("/in/");
        QDir().mkpath(folder);
        const QString source = folder + stem + QStringLiteral(".cdl");
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cdl.toUtf8());
        file.close();
        const QString nc = folder + stem + QStringLiteral(".nc");
        QProcess ncgen;
        ncgen.start(QStringLiteral("ncgen"), {QStringLiteral("-o"), nc, source});
        const bool made = ncgen.waitForFinished(60000) && ncgen.exitCode() == 0;
        EXPECT_TRUE(made) << name.toStdString() << ": " << ncgen.readAllStandardError().toStdString();
        return made ? nc : QString();
    }

    // One batch run of the program: for every case a new collection of the
    // type in the case's folder, and the import of its file into it.
    void runBatch(const QString &type, const QString &keyword, const QList<QPair<QString, QString>> &cases)
    {
        QStringList lines;
        for (const auto &c : cases) {
            const QString target = dir + c.first + QStringLiteral("/") + c.first + QStringLiteral(".hux");
            lines << QStringLiteral("create_collection %1, %2").arg(target, type)
                  << QStringLiteral("open_collection ") + target
                  << QStringLiteral("import_data %1, %2").arg(c.second, keyword);
        }
        const QString cmd = dir + QStringLiteral("notes.cmd");
        QFile file(cmd);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.close();
        QProcess program;
        program.setWorkingDirectory(dir);
        program.setProcessEnvironment(stagedwindow::programEnvironment(
            dir + QStringLiteral("home"), dir + QStringLiteral("install"), dir));
        program.start(QStringLiteral(TIDESCOPE_HUX_PROGRAM), {QStringLiteral("-x"), cmd, QStringLiteral("-q")});
        ASSERT_GE(stagedwindow::finishProgram(program, &errors), 0) << "the batch run did not end";
    }

    QString collectionOf(const QString &name) const
    {
        return dir + name + QStringLiteral("/") + name + QStringLiteral(".hux");
    }

    QTemporaryDir root;
    QString dir;
    QString errors;
};

// ---------------------------------------------------------------------------
// Trajectory measurements without a time.

// What python3-netCDF4 says of the measurements whose JULD is masked: how
// many of how many, the values each per-measurement parameter of the file
// held in them (the cycle number and measurement code, which every
// measurement has, and the error companions aside), and the measurements
// that are samples (a time and a cycle number CYCLE_NUMBER_INDEX lists).
QJsonObject undatedReference(const QString &file)
{
    return pythonJson(QStringLiteral(
                          "import json, netCDF4, numpy\n"
                          "d = netCDF4.Dataset('%1')\n"
                          "undated = numpy.ma.getmaskarray(d['JULD'][:])\n"
                          "held = {}\n"
                          "skip = ('JULD', 'CYCLE_NUMBER', 'CYCLE_NUMBER_ADJUSTED', 'MEASUREMENT_CODE')\n"
                          "for name, v in d.variables.items():\n"
                          "    if v.dimensions != ('N_MEASUREMENT',) or v.dtype.kind not in 'iuf' or name in skip:\n"
                          "        continue\n"
                          "    if name.endswith('_ERROR') and name[:-6] in d.variables:\n"
                          "        continue\n"
                          "    n = int((~numpy.ma.getmaskarray(v[:]) & undated).sum())\n"
                          "    if n:\n"
                          "        held[name] = n\n"
                          "listed = set(int(c) for c in d['CYCLE_NUMBER_INDEX'][:].compressed())\n"
                          "cycles = d['CYCLE_NUMBER'][:]\n"
                          "samples = sum(1 for m in range(len(undated)) if not undated[m]\n"
                          "              and not numpy.ma.is_masked(cycles[m]) and int(cycles[m]) in listed)\n"
                          "print(json.dumps({'undated': int(undated.sum()), 'of': len(undated), 'held': held,\n"
                          "                  'samples': samples}))\n")
                          .arg(file));
}

TEST_F(ArgoImportNotesTest, TrajectoryMeasurementsWithoutATimeAreCountedWithWhatTheyHeld)
{
    const QString core = fixtureText(QStringLiteral("argotraj/argo_traj_core.cdl"));
    // In the fixture measurements 0 and 35 have no time.
    const struct
    {
        const char *name;
        QString cdl;
        const char *held; // the end of the line when it is known beforehand
    } cases[] = {
        {"two", core, nullptr},
        // All of cycle 58 and most of cycle 56: the first cycle keeps one
        // sample, the third none.
        {"many", withItems(withItems(core, QStringLiteral("JULD"), run(20, 29, QStringLiteral("_"))),
                           QStringLiteral("JULD"), run(1, 8, QStringLiteral("_"))),
         nullptr},
        // Measurements without a time that hold nothing but their cycle
        // number and measurement code.
        {"empty",
         [&] {
             QString cdl = core;
             for (const char *v : {"JULD_ADJUSTED", "LATITUDE", "LONGITUDE", "PRES", "PRES_ADJUSTED", "TEMP", "PSAL"})
                 cdl = withItems(cdl, QLatin1String(v), {{0, QStringLiteral("_")}, {35, QStringLiteral("_")}});
             return cdl;
         }(),
         "they held no measured values."},
        // Every measurement with a time: no such line.
        {"dated", withItems(core, QStringLiteral("JULD"), {{0, QStringLiteral("24999.5")}, {35, QStringLiteral("25002.1875")}}),
         nullptr},
    };
    QList<QPair<QString, QString>> files;
    for (const auto &c : cases)
        files << qMakePair(QLatin1String(c.name), makeCase(QLatin1String(c.name), QStringLiteral("traj"), c.cdl));
    for (const auto &f : files)
        ASSERT_FALSE(f.second.isEmpty());
    runBatch(QStringLiteral("ARGOTRAJECTORIES"), QStringLiteral("ARGOTRAJECTORIES"), files);

    const QRegularExpression note(QStringLiteral("^WARNING:\\s*traj\\.nc: (\\d+) of (\\d+) measurements have no time "
                                                 "\\(JULD is the fill value\\) and are not imported; (.*)$"));
    for (int i = 0; i < files.size(); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        const QJsonObject want = undatedReference(files[i].second);
        const QStringList log = logLinesBelow(dir + QLatin1String(c.name));
        const QStringList lines = linesWith(log, QStringLiteral("measurements have no time"));
        // The measurements without a time are still no samples.
        const importrun::StoredCollection stored = importrun::readCollection(collectionOf(QLatin1String(c.name)));
        ASSERT_TRUE(stored.ok) << stored.error.toStdString() << errors.toStdString();
        int samples = 0;
        for (const importrun::StoredStation &st : stored.stations)
            samples += st.samples;
        EXPECT_EQ(samples, want.value(QStringLiteral("samples")).toInt());

        if (want.value(QStringLiteral("undated")).toInt() == 0) {
            EXPECT_EQ(lines, QStringList()) << log.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(lines.size(), 1) << log.join('\n').toStdString();
        const QRegularExpressionMatch m = note.match(lines.first());
        ASSERT_TRUE(m.hasMatch()) << lines.first().toStdString();
        EXPECT_EQ(m.captured(1).toInt(), want.value(QStringLiteral("undated")).toInt());
        EXPECT_EQ(m.captured(2).toInt(), want.value(QStringLiteral("of")).toInt());
        if (c.held) {
            EXPECT_EQ(m.captured(3), QLatin1String(c.held));
            EXPECT_TRUE(want.value(QStringLiteral("held")).toObject().isEmpty());
            continue;
        }
        // "they held values of PRES (2), TEMP (2)."
        QString list = m.captured(3);
        ASSERT_TRUE(list.startsWith(QLatin1String("they held values of ")) && list.endsWith(QLatin1Char('.')))
            << list.toStdString();
        list = list.mid(20, list.size() - 21);
        QJsonObject got;
        const QRegularExpression item(QStringLiteral("^(\\w+) \\((\\d+)\\)$"));
        for (const QString &part : list.split(QStringLiteral(", "))) {
            const QRegularExpressionMatch v = item.match(part);
            ASSERT_TRUE(v.hasMatch()) << part.toStdString();
            got.insert(v.captured(1), v.captured(2).toInt());
        }
        EXPECT_EQ(QJsonDocument(got).toJson(QJsonDocument::Compact).toStdString(),
                  QJsonDocument(want.value(QStringLiteral("held")).toObject()).toJson(QJsonDocument::Compact).toStdString());
    }
}

// ---------------------------------------------------------------------------
// JULD beside JULD_LOCATION.

TEST_F(ArgoImportNotesTest, TheNoteOnJuldNamesTheStationTimeAndHowFarJuldLiesFromIt)
{
    const QString core = fixtureText(QStringLiteral("argo/core31.cdl"));
    // JULD = 25000.5, 25000.5, 25000.5, 25010.25, 25020, 25030 in every case.
    const QString juldLocation = QStringLiteral("JULD_LOCATION");
    QString otherReference = core;
    otherReference.replace(QStringLiteral("JULD_LOCATION:units = \"days since 1950-01-01 00:00:00 UTC\""),
                           QStringLiteral("JULD_LOCATION:units = \"days since 2000-01-01 00:00:00 UTC\""));
    // 2000-01-01 is day 18262 after 1950-01-01.
    otherReference = withItems(otherReference, juldLocation,
                               {{0, QStringLiteral("6738.5")}, {1, QStringLiteral("6738.5")}, {2, QStringLiteral("6738.5")},
                                {3, QStringLiteral("6748.25")}, {4, QStringLiteral("6758")}, {5, QStringLiteral("6768")}});
    QString without = core;
    without.replace(QStringLiteral("\tdouble JULD_LOCATION(N_PROF) ;\n"
                                   "\t\tJULD_LOCATION:units = \"days since 1950-01-01 00:00:00 UTC\" ;\n"
                                   "\t\tJULD_LOCATION:_FillValue = 999999. ;\n"),
                    QString());
    without.remove(QRegularExpression(QStringLiteral("\\n JULD_LOCATION = [^;]*;")));
    const struct
    {
        const char *name;
        QString cdl;
        double hours;      // the largest difference, as python3-netCDF4 gives it
        int profile;       // where it lies (from 1); 0: none
        const char *tail;  // the end of the note after "come from JULD_LOCATION"
    } cases[] = {
        // 30 and 15 minutes, 18 hours; the fifth profile has no location
        // time.
        {"fixture", core, 18.0, 6,
         ", which differs from JULD by up to 18 hours (profile 6). In 1 of 6 profiles JULD_LOCATION is the fill "
         "value: their stations have no time, though JULD gives one."},
        {"equal",
         withItems(core, juldLocation,
                   {{0, QStringLiteral("25000.5")}, {1, QStringLiteral("25000.5")}, {2, QStringLiteral("25000.5")},
                    {3, QStringLiteral("25010.25")}, {4, QStringLiteral("25020")}, {5, QStringLiteral("25030")}}),
         0.0, 0, ", which equals JULD in every profile."},
        // The same instants counted from another reference date.
        {"reference", otherReference, 0.0, 0, ", which equals JULD in every profile."},
        {"minutes",
         withItems(core, juldLocation,
                   {{0, QStringLiteral("25000.5")}, {1, QStringLiteral("25000.50729166667")}, {2, QStringLiteral("25000.5")},
                    {3, QStringLiteral("25010.25")}, {4, QStringLiteral("25020")}, {5, QStringLiteral("25030")}}),
         0.175, 2, ", which differs from JULD by up to 10.5 minutes (profile 2)."},
        {"days",
         withItems(core, juldLocation,
                   {{0, QStringLiteral("25000.5")}, {1, QStringLiteral("25000.5")}, {2, QStringLiteral("25000.5")},
                    {3, QStringLiteral("25013.75")}, {4, QStringLiteral("25020")}, {5, QStringLiteral("25030")}}),
         84.0, 4, ", which differs from JULD by up to 3.5 days (profile 4)."},
        {"without", without, -1.0, 0, ", which the file lacks, so the stations have no time."},
    };
    QList<QPair<QString, QString>> files;
    for (const auto &c : cases)
        files << qMakePair(QLatin1String(c.name), makeCase(QLatin1String(c.name), QStringLiteral("core"), c.cdl));
    for (const auto &f : files)
        ASSERT_FALSE(f.second.isEmpty());
    runBatch(QStringLiteral("ARGOPROFILES"), QStringLiteral("ARGOPROFILES"), files);

    for (int i = 0; i < files.size(); ++i) {
        const auto &c = cases[i];
        SCOPED_TRACE(c.name);
        if (c.hours >= 0) {
            // The times as instants, each through its own units.
            bool ok = false;
            const std::vector<double> want = testsupport::runPythonNumbers(
                QStringLiteral("import netCDF4, numpy\n"
                               "d = netCDF4.Dataset('%1')\n"
                               "def instants(name):\n"
                               "    v = d[name]\n"
                               "    return netCDF4.num2date(v[:], v.units, only_use_cftime_datetimes=False,\n"
                               "                            only_use_python_datetimes=True)\n"
                               "a, b = instants('JULD'), instants('JULD_LOCATION')\n"
                               "best, at = 0.0, 0\n"
                               "for p in range(len(a)):\n"
                               "    if numpy.ma.is_masked(a[p]) or numpy.ma.is_masked(b[p]): continue\n"
                               "    h = abs((a[p] - b[p]).total_seconds()) / 3600\n"
                               "    if h > best: best, at = h, p + 1\n"
                               "print(best, at)\n")
                    .arg(files[i].second),
                &ok);
            ASSERT_TRUE(ok);
            ASSERT_EQ(want.size(), 2u);
            EXPECT_NEAR(want[0], c.hours, 1e-4);
            EXPECT_EQ(int(want[1]), c.profile);
        }
        const QStringList log = logLinesBelow(dir + QLatin1String(c.name));
        const QStringList lines = linesWith(log, QStringLiteral("variable JULD "));
        ASSERT_EQ(lines.size(), 1) << log.join('\n').toStdString();
        EXPECT_EQ(lines.first().toStdString(),
                  (QStringLiteral("WARNING:\tcore.nc: variable JULD (the time of each profile) is not imported; the "
                                  "stations' times come from JULD_LOCATION")
                   + QLatin1String(c.tail))
                      .toStdString());
    }
}

// ---------------------------------------------------------------------------
// Several values per level or measurement.

TEST_F(ArgoImportNotesTest, ASpectrumThatIsNotReadIsNamedWithTheValuesItHeld)
{
    // The B-profile fixture's UV_INTENSITY_NITRATE (2 profiles, 4 levels,
    // 41 values) holds only fill values; in the second case the first
    // level of profile 1 and two values of profile 2 are measured.
    const QString bio = fixtureText(QStringLiteral("argo/BR5904321_001.cdl"));
    // Its data section leaves it out.
    ASSERT_FALSE(bio.contains(QStringLiteral("\n UV_INTENSITY_NITRATE =")));
    QStringList measured;
    for (int i = 0; i < 2 * 4 * 41; ++i)
        measured << (i < 41 ? QString::number(1000 + 5 * i) : i == 200 || i == 300 ? QStringLiteral("77.5") : QStringLiteral("_"));
    QString bioMeasured = bio;
    bioMeasured.replace(QStringLiteral("\ndata:\n"), QStringLiteral("\ndata:\n UV_INTENSITY_NITRATE = ")
                                                         + measured.join(QStringLiteral(", ")) + QStringLiteral(" ;\n"));

    // A B-trajectory with a spectrum per measurement, which the list of the
    // trajectory format does not hold.
    QString btraj = fixtureText(QStringLiteral("argotraj/argo_traj_bio.cdl"));
    btraj.replace(QStringLiteral("\tN_MEASUREMENT = 8 ;"), QStringLiteral("\tN_MEASUREMENT = 8 ;\n\tN_VALUES3 = 3 ;"));
    btraj.replace(QStringLiteral("\tint CYCLE_NUMBER_INDEX(N_CYCLE) ;"),
                  QStringLiteral("\tfloat UV_INTENSITY_NITRATE(N_MEASUREMENT, N_VALUES3) ;\n"
                                 "\t\tUV_INTENSITY_NITRATE:_FillValue = 99999.f ;\n\tint CYCLE_NUMBER_INDEX(N_CYCLE) ;"));
    btraj.replace(QStringLiteral(" CYCLE_NUMBER_INDEX = 1, 2 ;"),
                  QStringLiteral(" UV_INTENSITY_NITRATE = 1, 2, 3, _, _, _, 4, NaN, 6, _, _, _, _, _, _, 7, 8, 9, _, _, _, "
                                 "_, _, _ ;\n CYCLE_NUMBER_INDEX = 1, 2 ;"));
    const struct
    {
        const char *name;
        const char *stem;
        bool profile;
        QString cdl;
        const char *line; // the start of the note
    } cases[] = {
        {"allfill", "bio", true, bio,
         "WARNING:\tbio.nc: variable UV_INTENSITY_NITRATE has the dimensions (N_PROF, N_LEVELS, N_VALUES41), not "
         "(N_PROF, N_LEVELS) as the format has it; it is not read: "},
        {"measured", "bio", true, bioMeasured,
         "WARNING:\tbio.nc: variable UV_INTENSITY_NITRATE has the dimensions (N_PROF, N_LEVELS, N_VALUES41), not "
         "(N_PROF, N_LEVELS) as the format has it; it is not read: "},
        {"trajectory", "btraj", false, btraj,
         "WARNING:\tbtraj.nc: variable UV_INTENSITY_NITRATE has the dimensions (N_MEASUREMENT = 8, N_VALUES3 = 3), "
         "several values per sample; it is not imported: "},
    };
    QList<QPair<QString, QString>> profiles, trajectories;
    for (const auto &c : cases) {
        const QString file = makeCase(QLatin1String(c.name), QLatin1String(c.stem), c.cdl);
        ASSERT_FALSE(file.isEmpty());
        (c.profile ? profiles : trajectories) << qMakePair(QLatin1String(c.name), file);
    }
    runBatch(QStringLiteral("ARGOPROFILES"), QStringLiteral("ARGOPROFILES"), profiles);
    const QString profileErrors = errors;
    runBatch(QStringLiteral("ARGOTRAJECTORIES"), QStringLiteral("ARGOTRAJECTORIES"), trajectories);

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir + QLatin1String(c.name) + QStringLiteral("/in/") + QLatin1String(c.stem)
                             + QStringLiteral(".nc");
        // Values that are neither masked nor NaN, of how many.
        bool ok = false;
        const std::vector<double> want = testsupport::runPythonNumbers(
            QStringLiteral("import netCDF4, numpy\n"
                           "v = netCDF4.Dataset('%1')['UV_INTENSITY_NITRATE'][:]\n"
                           "a = numpy.ma.filled(numpy.ma.asarray(v, dtype=float), numpy.nan)\n"
                           "print(int((~numpy.isnan(a)).sum()), a.size)\n")
                .arg(file),
            &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(want.size(), 2u);
        const QStringList log = logLinesBelow(dir + QLatin1String(c.name));
        const QStringList lines = linesWith(log, QStringLiteral("variable UV_INTENSITY_NITRATE "));
        ASSERT_EQ(lines.size(), 1) << log.join('\n').toStdString() << profileErrors.toStdString();
        EXPECT_EQ(lines.first().toStdString(),
                  (QLatin1String(c.line)
                   + QStringLiteral("%1 of its %2 values are not the fill value.").arg(want[0]).arg(want[1]))
                      .toStdString());
        // The station's parameters are imported as before.
        const importrun::StoredCollection stored = importrun::readCollection(collectionOf(QLatin1String(c.name)));
        ASSERT_TRUE(stored.ok) << stored.error.toStdString();
        EXPECT_EQ(stored.stations.size(), 2);
    }
}

} // namespace

} // namespace argoimportnotes_test
