// Classic netCDF files whose header does not fit the file, imported through
// the collection reader by a whole quiet run: a record count set far beyond
// the file (which made the reader allocate for 0x7fffffff records) and
// files cut short inside their records or fixed variables (which imported
// the library's zeros as values). Each is refused with an error naming the
// file, before anything is allocated for it, and no station of it is
// stored. The whole file imports all its stations.

#include "../../run/quietrunfixture.h"
#include "ncroad.h"

#include "huxerror.h"
#include "testsupport.h"

#include <QFile>

#include <sys/resource.h>

namespace netcdfextent_test {

using namespace importrun;

namespace {

long maxResidentKbOfExtentTest()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The record count of a classic (CDF-1 or CDF-2) header: bytes 4 to 7, big
// endian.
QByteArray withRecordCount(QByteArray bytes, quint32 records)
{
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((records >> (8 * (3 - i))) & 0xff);
    return bytes;
}

class NetCdfExtent : public ImportRunTest
{
protected:
    RunResult importCollection(const QString &file)
    {
        RunResult r;
        host.hasWizard = false;
        {
            RImporter importer(&host, ImportAction::Collection, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles({file});
            r.log = importer.messageLog()->lines();
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString folder = at(name + QStringLiteral(".d"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".nc");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }
};

// The error lines of a log that name the file and hold the text.
QStringList errorsNaming(const QStringList &log, const QString &file, const QString &text)
{
    QStringList out;
    for (const QString &line : log)
        if (line.startsWith(QLatin1String("ERROR:")) && line.contains(QFileInfo(file).fileName())
            && line.contains(text))
            out << line;
    return out;
}

TEST_F(NetCdfExtent, HeadersThatDoNotFitTheFileAreRefusedWithAMessage)
{
    QString error;
    const QString made = ncfixture::makeNc(at(QString()), QStringLiteral("whole"),
                                           QStringLiteral("nccoll_profiles.cdl"), QStringLiteral("nc3"), &error);
    ASSERT_FALSE(made.isEmpty()) << error.toStdString();
    const QByteArray whole = testsupport::readBytes(made);
    ASSERT_TRUE(whole.startsWith(QByteArray("CDF\x01", 4)));
    const quint32 records = (quint32(quint8(whole[4])) << 24) | (quint32(quint8(whole[5])) << 16)
                            | (quint32(quint8(whole[6])) << 8) | quint32(quint8(whole[7]));
    ASSERT_GE(records, 3u);

    // The whole file: every profile arrives.
    const RunResult good = importCollection(write(QStringLiteral("whole"), whole));
    ASSERT_TRUE(good.stored.ok) << good.log.join('\n').toStdString();
    EXPECT_EQ(good.stored.stations.size(), int(records));

    // The end of the fixed variable depth(z), the first data in the file.
    static const char depthValues[] = {0, 0, 0, 0, 0x41, 0x20, 0, 0, 0x41, char(0xc8), 0, 0};
    const int depthAt = whole.indexOf(QByteArray(depthValues, sizeof depthValues));
    ASSERT_GT(depthAt, 0);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        // 16 GiB of doubles for time(profile) before the mend.
        {"huge_count", withRecordCount(whole, 0x7fffffffu), "records"},
        {"more_records", withRecordCount(whole, records + 2), "records"},
        {"cut_in_last_record", whole.left(whole.size() - 4), "records"},
        {"cut_in_first_record", whole.left(whole.size() - int(whole.size() - depthAt) * 3 / 4), "records"},
        {"cut_in_fixed_values", whole.left(depthAt + 8), "cut short"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const long before = maxResidentKbOfExtentTest();
        const QString file = write(QLatin1String(c.name), c.bytes);
        const RunResult r = importCollection(file);
        EXPECT_LT(maxResidentKbOfExtentTest() - before, 256 * 1024) << "the header made the reader allocate";
        EXPECT_FALSE(errorsNaming(r.log, file, QStringLiteral("could not read")).isEmpty())
            << r.log.join('\n').toStdString();
        EXPECT_FALSE(errorsNaming(r.log, file, QLatin1String(c.why)).isEmpty()) << r.log.join('\n').toStdString();
        EXPECT_TRUE(r.stored.stations.isEmpty()) << "stations of a refused file were stored";

        // The file opened as a collection of its own is refused the same way.
        HUX::clearLastError();
        ncroad::NcCollection nc(file);
        EXPECT_FALSE(nc.open);
    }
}

// A record dimension without record variables: its count is used by no
// value of the file, but its index variable holds one value per record
// (2^26 records took 512 MiB before the mend): such a count is refused
// before anything is allocated for it.
TEST_F(NetCdfExtent, AnIndexOfARecordCountBeyondTheFileIsNotAllocated)
{
    const QString cdl = QStringLiteral(
        "netcdf idx {\n"
        "dimensions:\n"
        "  obs = UNLIMITED ;\n"
        "  z = 3 ;\n"
        "variables:\n"
        "  float depth(z) ;\n"
        "    depth:axis = \"Z\" ;\n"
        "    depth:units = \"m\" ;\n"
        "  float temperature(z) ;\n"
        "    temperature:units = \"degC\" ;\n"
        "data:\n"
        "  depth = 0, 10, 20 ;\n"
        "  temperature = 10, 9, 8 ;\n"
        "}\n");
    QString error;
    const QString made = ncfixture::makeNc(at(QString()), QStringLiteral("idx"), cdl, QStringLiteral("nc3"), &error);
    ASSERT_FALSE(made.isEmpty()) << error.toStdString();
    {
        RNetCdfFileReader reader(nullptr, made, QString());
        EXPECT_TRUE(reader.readHeader()) << reader.refusal().toStdString();
    }
    for (quint32 records : {quint32(1) << 26, quint32(0x7fffffff)}) {
        SCOPED_TRACE(records);
        const QString file = write(QStringLiteral("idx_%1").arg(records),
                                   withRecordCount(testsupport::readBytes(made), records));
        const long before = maxResidentKbOfExtentTest();
        RNetCdfFileReader reader(nullptr, file, QString());
        EXPECT_FALSE(reader.readHeader());
        EXPECT_TRUE(reader.refusal().startsWith(QStringLiteral("could not read ") + QFileInfo(file).fileName()))
            << reader.refusal().toStdString();
        EXPECT_LT(maxResidentKbOfExtentTest() - before, 256 * 1024) << "the record count made the reader allocate";
    }
}

} // namespace

} // namespace netcdfextent_test
