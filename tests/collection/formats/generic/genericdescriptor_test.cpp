// A damaged ".var" descriptor of a generic collection is refused whole, in
// every mode, with a detail naming the file, and the refused collection is
// left exactly as it was.

#include "support/genericcollection.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "pcollection.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace genericdescriptor_test {

// Builds a collection of 50 stations anew for each case, overwrites one line of its ".var" and
// expects the open to fail with a detail that names the path and the line, read-only as well as
// read-write. A byte snapshot of the folder, taken after the damage and compared after the refused
// open, shows whether that open wrote, added or removed a file. The line is then mended and the
// stations must be back. The damage table and the two modes are crossed to give the test
// parameters.
constexpr int Stations = 50;

struct DescriptorDamage
{
    const char *name;
    int line;
    QByteArray text;
    const char *detail;
};

// Lines cut short or without their number: a damaged header, never a count
// of 0.
const DescriptorDamage descriptorDamages[] = {
    {"station count line cut", 3, "     Nst", "station count on line 4"},
    {"station count missing", 3, "     Nstat:", "station count on line 4"},
    {"station count not a number", 3, "     Nstat: many", "station count on line 4"},
    {"station count line empty", 3, "", "station count on line 4"},
    {"variable count line cut", 4, " Variab", "number of variables on line 5"},
    {"variable count missing", 4, " Variables:   ", "number of variables on line 5"},
};

// Maps file names to contents. Hidden files are listed too, so a leftover of the refused open
// would show as an extra key; subfolders are not entered.
QMap<QString, QByteArray> folderBytes(const QString &folder)
{
    QMap<QString, QByteArray> bytes;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        bytes.insert(info.fileName(), testsupport::readBytes(info.filePath()));
    return bytes;
}

class GenericDescriptor : public ::testing::TestWithParam<std::tuple<int, int>>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto c = createGenericCollection(dir.filePath("c.var"), {"Depth [m]", "Temperature"});
        ASSERT_TRUE(c);
        c->backEnd()->setWriteThrough(false);
        for (int i = 0; i < Stations; ++i) {
            GenericStation s;
            s.cruise = QStringLiteral("C");
            s.station = QString::number(i + 1);
            s.lon = 10 + i;
            s.lat = 20;
            s.columns = {{5, 10}, {1.5, double(i)}};
            ASSERT_EQ(storeGenericStation(c.get(), s), HUX::NoErr);
        }
        // The stores above ran without write-through, so this call puts the count of 50 into the
        // header before the test edits it.
        ASSERT_EQ(c->backEnd()->writeStationCount(-1), HUX::NoErr);
    }

    QTemporaryDir dir;
};

TEST_P(GenericDescriptor, IsRefusedWholeAndLeftAsItWas)
{
    const DescriptorDamage &damage = descriptorDamages[std::get<0>(GetParam())];
    const int mode = std::get<1>(GetParam());
    QList<QByteArray> lines = testsupport::readBytes(dir.filePath("c.var")).split('\n');
    ASSERT_GT(lines.size(), damage.line);
    lines[damage.line] = damage.text;
    ASSERT_TRUE(testsupport::writeBytes(dir.filePath("c.var"), lines.join('\n')));
    const QMap<QString, QByteArray> before = folderBytes(dir.path());

    // Drops a detail left by the setup, so that the text checked below comes from this open.
    HUX::clearLastError();
    {
        HUXCollection c(dir.filePath("c.var"), QString());
        EXPECT_EQ(c.open(mode, QString()), HUX::CollOpenErr);
        const QString text = HUX::lastErrorText();
        EXPECT_TRUE(text.contains(QLatin1String(damage.detail))) << qPrintable(text);
        EXPECT_TRUE(text.contains(dir.filePath("c.var"))) << qPrintable(text);
        c.close();
    }
    // Not one byte of the refused collection changes, nor is anything added.
    EXPECT_EQ(folderBytes(dir.path()), before);

    // Mended, it holds every station again.
    lines[damage.line] = damage.line == 3 ? QByteArray("     Nstat: 50") : QByteArray(" Variables: 2");
    ASSERT_TRUE(testsupport::writeBytes(dir.filePath("c.var"), lines.join('\n')));
    auto again = openGenericCollection(dir.filePath("c.var"), PCollection::ReadWrite);
    ASSERT_TRUE(again) << qPrintable(HUX::lastErrorText());
    EXPECT_EQ(again->stationCount(), Stations);
    EXPECT_EQ(readGenericStation(again.get(), Stations - 1).station, QStringLiteral("50"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenericDescriptor,
    ::testing::Combine(::testing::Range(0, int(sizeof descriptorDamages / sizeof descriptorDamages[0])),
                       ::testing::Values(int(PCollection::ReadOnly), int(PCollection::ReadWrite))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>> &info) {
        // Test names may hold letters, digits and underscores, so "station count line cut" turns
        // into "station_count_line_cut"; the mode suffix keeps the pair of each damage apart.
        std::string name = descriptorDamages[std::get<0>(info.param)].name;
        for (char &ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name + (std::get<1>(info.param) == PCollection::ReadWrite ? "_readwrite" : "_readonly");
    });

} // namespace genericdescriptor_test
