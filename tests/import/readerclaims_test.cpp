// Every file the program imports is claimed by exactly one reader, the one
// of its format, whatever its suffix says; files of no format are claimed by
// none, so the caller can say so. The files are the readers' own fixtures,
// the real files written by others, and netCDF files made by ncgen.

#include "filereaderformats.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace readerclaims_test {

namespace {

// Lists the claiming readers in failure messages, so that a double claim shows who competes; an
// empty list gives an empty string.
QString names(const QList<FileReaderFormat> &formats)
{
    QStringList out;
    for (const FileReaderFormat &f : formats)
        out << f.name;
    return out.join(QStringLiteral(", "));
}

// Supplies the files that are not used straight from the test data. Its helpers return an empty
// path on failure instead of failing themselves, and the test checks every path before using it.
class ReaderClaims : public ::testing::Test
{
protected:
    // The helpers write into this folder while the table of cases is being built, so it has to be
    // valid before the test body starts.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A netCDF file made by ncgen from a CDL file of tests/data; empty when
    // ncgen fails.
    QString fromCdl(const QString &cdl, const QString &name)
    {
        const QString out = dir.filePath(name);
        QProcess ncgen;
        // The arguments go as a list without a shell, so paths with spaces need no quoting. "nc3"
        // asks for the classic file format.
        ncgen.start(QStringLiteral("ncgen"), {QStringLiteral("-k"), QStringLiteral("nc3"),
                                              QStringLiteral("-o"), out, testsupport::dataPath(cdl)});
        // Also false when ncgen is not installed or takes longer than 60 seconds; the exit code is
        // looked at only once the process has finished.
        if (!ncgen.waitForFinished(60000) || ncgen.exitCode() != 0)
            return QString();
        return out;
    }

    // A copy of a fixture under another name (the suffix a user may give it).
    QString copyAs(const QString &fixture, const QString &name)
    {
        const QString out = dir.filePath(name);
        // QFile::copy does not overwrite: a name already used in this test's folder makes it fail
        // and gives the empty path.
        return QFile::copy(testsupport::dataPath(fixture), out) ? out : QString();
    }

    // A string literal passed as bytes ends at its first zero byte, so content with zeros needs a
    // QByteArray of explicit length.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString out = dir.filePath(name);
        return testsupport::writeBytes(out, bytes) ? out : QString();
    }

    QTemporaryDir dir;
};

TEST_F(ReaderClaims, EachFileHasExactlyTheReaderOfItsFormat)
{
    // All files are made in one folder before the first is checked, so each needs a name of its
    // own; otherwise a later row could replace the content an earlier row is about. Several rows
    // set suffix against content: cast1_ct1.csv copied to cast.txt must stay "WHP_CTD", while
    // fake.nc, holding comma-separated text, must be claimed by nobody.
    const struct
    {
        QString path;
        const char *reader; // none: no reader claims it
    } cases[] = {
        {testsupport::dataPath(QStringLiteral("import/whp/small_hy1.csv")), "WHP_Bottle"},
        {testsupport::dataPath(QStringLiteral("import/whp/33RR20080204_mini_hy1.csv")), "WHP_Bottle"},
        {testsupport::dataPath(QStringLiteral("import/whp/cast1_ct1.csv")), "WHP_CTD"},
        {copyAs(QStringLiteral("import/whp/cast1_ct1.csv"), QStringLiteral("cast.txt")), "WHP_CTD"},
        {testsupport::dataPath(QStringLiteral("spreadsheet/plain_columns.txt")), "Spreadsheet"},
        {write(QStringLiteral("columns.csv"), "Cruise,Station,Lon,Lat\nC1,1,10,20\n"), "Spreadsheet"},
        {testsupport::dataPath(QStringLiteral("import/h4x/listing.h4x")), "H4x"},
        {testsupport::dataPath(QStringLiteral("import/seabird/sbe9_seasave530a_sta0860.cnv")), "Seabird"},
        {testsupport::dataPath(QStringLiteral("import/seabird/sbe9_seasave7267_WQR086CFACLWDB.cnv")), "Seabird"},
        {copyAs(QStringLiteral("import/seabird/sbe9_seasave530a_sta0860.cnv"), QStringLiteral("profile.txt")), "Seabird"},
        {testsupport::dataPath(QStringLiteral("import/argo/D2900313_000.nc")), "Argo profile"},
        {testsupport::dataPath(QStringLiteral("import/argo/CO_DMQCGL01_19720119_PR_ME.nc")), "Argo profile"},
        {fromCdl(QStringLiteral("import/argo/core31.cdl"), QStringLiteral("core.nc")), "Argo profile"},
        {fromCdl(QStringLiteral("import/argo/bio31.cdl"), QStringLiteral("bio.nc")), "Argo profile"},
        {fromCdl(QStringLiteral("import/argo/synthetic10.cdl"), QStringLiteral("synthetic.nc")), "Argo profile"},
        {testsupport::dataPath(QStringLiteral("import/argotraj/2900313_Rtraj.nc")), "Argo trajectory"},
        {fromCdl(QStringLiteral("import/argotraj/argo_traj_core.cdl"), QStringLiteral("traj.nc")), "Argo trajectory"},
        {fromCdl(QStringLiteral("import/argotraj/argo_traj_bio.cdl"), QStringLiteral("btraj.nc")), "Argo trajectory"},
        {fromCdl(QStringLiteral("import/gtspp/gtspp_depth.cdl"), QStringLiteral("gtspp.nc")), "GTSPP"},
        {fromCdl(QStringLiteral("import/gtspp/gtspp_pressure.cdl"), QStringLiteral("gtsppdb.nc")), "GTSPP"},
        {fromCdl(QStringLiteral("import/gosud/gosud_track.cdl"), QStringLiteral("gosud.nc")), "GOSUD"},
        {testsupport::dataPath(QStringLiteral("import/wod/classic.dat")), "WOD native text"},
        {testsupport::dataPath(QStringLiteral("import/sdn/sdn_profiles.txt")), "SeaDataNet_Spreadsheet"},
        {testsupport::dataPath(QStringLiteral("import/sdn/diap.nc")), "SeaDataNet_NetCDF"},
        {fromCdl(QStringLiteral("import/sdn/sdn_profile.cdl"), QStringLiteral("sdnp.nc")), "SeaDataNet_NetCDF"},
        {fromCdl(QStringLiteral("import/sdn/sdn_timeseries.cdl"), QStringLiteral("sdnt.nc")), "SeaDataNet_NetCDF"},
        {fromCdl(QStringLiteral("import/sdn/sdn_trajectory.cdl"), QStringLiteral("sdnj.nc")), "SeaDataNet_NetCDF"},
        {testsupport::dataPath(QStringLiteral("import/medatlas/diap")), "Medatlas"},
        {testsupport::dataPath(QStringLiteral("import/medatlas/profiles.med")), "Medatlas"},
        {testsupport::dataPath(QStringLiteral("import/medatlas/timeseries.med")), "Medatlas"},
        {fromCdl(QStringLiteral("netcdf/nccoll_profiles.cdl"), QStringLiteral("profiles.nc")), "netCDF"},
        {fromCdl(QStringLiteral("netcdf/nccoll_trajectory.cdl"), QStringLiteral("track.nc")), "netCDF"},
        {write(QStringLiteral("stations.hux"), "[General]\n"), "Collection"},
        // Files of no format.
        {write(QStringLiteral("notes.dat"), "some notes\n"), nullptr},
        {write(QStringLiteral("empty.nc"), ""), nullptr},
        {write(QStringLiteral("fake.nc"), "Cruise,Station\n"), nullptr},
        {write(QStringLiteral("picture.png"), "\x89PNG\r\n\x1a\n"), nullptr},
    };
    for (const auto &c : cases) {
        // Ends the whole test, not just this row: without ncgen, the rows after the first one made
        // from a CDL file are not checked.
        ASSERT_FALSE(c.path.isEmpty()) << "fixture not made";
        SCOPED_TRACE(c.path.toStdString());
        // Asks for every claim and not just the first match, because two readers claiming one file
        // would otherwise stay hidden behind their order in the registry.
        const QList<FileReaderFormat> claiming = fileReaderFormatsClaiming(c.path);
        if (c.reader) {
            // Has to be fatal, since first() must not be called on an empty list.
            ASSERT_EQ(claiming.size(), 1) << names(claiming).toStdString();
            EXPECT_EQ(claiming.first().name, QLatin1String(c.reader));
            // The lookup of a single reader has to agree with the list of claims; for
            // small_hy1.csv both must give "WHP_Bottle".
            EXPECT_EQ(fileReaderFormatForFile(c.path).name, QLatin1String(c.reader));
        } else {
            EXPECT_TRUE(claiming.isEmpty()) << names(claiming).toStdString();
            // With no claim the lookup returns an invalid format and does not fall back to some
            // default reader.
            EXPECT_FALSE(fileReaderFormatForFile(c.path).isValid());
        }
    }
}

} // namespace

} // namespace readerclaims_test
