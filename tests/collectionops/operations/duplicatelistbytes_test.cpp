// The bytes of the duplicate list: each station's line is its own texts
// (date and time, positions with six significant digits, type letter,
// availability) joined by tabs and written in the local code page, for
// dates, positions and labels at the edges of their forms; and a list that
// cannot be written whole is reported, not left behind as a good one.

#include "dupfixture.h"

#include "platform.h"
#include "pstation.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

using namespace duptest;

namespace duplicatelistbytes_test {

const double Missing = HUX::MissingValue;

struct Header
{
    QString cruise;
    QString label;
    QString type;
    double lon, lat;
    double year, month, day, hour, minute, second;
};

// Two stations of each header, one after the other, so that every header
// makes a group of its own (the headers lie apart in latitude or time).
bool makeCollection(const QString &path, int format, const QVector<Header> &headers)
{
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, opstest::hintOf(format),
        format == 100 ? PGenCollection::newMetaVariables() : binarytest::mandatoryMeta(format),
        binarytest::profileVariables(), 0);
    if (!c)
        return false;
    HUXStation s(c.get(), 100);
    for (const Header &h : headers) {
        for (int copy = 0; copy < 2; ++copy) {
            binarytest::fillProfile(s, *c, h.label, 2);
            binarytest::setMetaText(s, *c, V::METACRUISE, h.cruise);
            binarytest::setMetaText(s, *c, V::METATYPE, h.type);
            binarytest::setMeta(s, V::METALONGITUDE, h.lon);
            binarytest::setMeta(s, V::METALATITUDE, h.lat);
            binarytest::setMeta(s, V::METAYEAR, h.year);
            binarytest::setMeta(s, V::METAMONTH, h.month);
            binarytest::setMeta(s, V::METADAY, h.day);
            binarytest::setMeta(s, V::METAHOUR, h.hour);
            binarytest::setMeta(s, V::METAMINUTE, h.minute);
            binarytest::setMeta(s, V::METASECOND, h.second);
            if (s.write(-1, false, true) != HUX::NoErr)
                return false;
        }
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// The line of a station as the station's own texts give it.
QByteArray expectedLine(RStation &s, int group, const QList<HUXVariable *> &outputs)
{
    QStringList fields = {QString::number(group), QString::number(s.stationIndex() + 1),
                          s.roleValueText(PStation::CruiseRole), s.roleValueText(PStation::StationRole),
                          s.typeCode(), s.dateTimeText(), QString::number(s.longitude(nullptr), 'g', 6),
                          QString::number(s.latitude(), 'g', 6), QString::number(s.sampleCount()),
                          s.metaValueTextByType(V::METAPRIMVARMIN), s.metaValueTextByType(V::METAPRIMVARMAX),
                          QLatin1Char('<') + s.availabilityText() + QLatin1Char('>')};
    for (HUXVariable *v : outputs)
        fields << s.metaValueText(v);
    return Platform::toLocal8Bit(fields.join(QLatin1Char('\t')) + QLatin1Char('\n'));
}

QList<QByteArray> fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines;
    while (!f.atEnd())
        lines << f.readLine();
    return lines;
}

TEST(DuplicateListBytes, EveryLineIsTheStationsOwnTexts)
{
    // Latitude tells the headers apart; each row tries one edge.
    const QVector<Header> headers = {
        {"CR1", "1", "B", 10.5, -20.25, 2021, 6, 15, 12, 30, 0},
        // a float's exact halfway value: the text rounds it away from zero
        {"CR1", "2", "C", 355.8125, 2.765625, 2021, 6, 15, 12, 30, 0},
        {"CR1", "3", "x", 12.34375, -1.0009765625, 2021, 6, 15, 12, 30, 0},
        // zero, and positions that the text writes with an exponent
        {"CR1", "4", "b", 0.0, 0.0, 2021, 6, 15, 12, 30, 0},
        {"CR1", "5", "Q", 0.00003, 0.00005, 2021, 6, 16, 12, 30, 0},
        // a western longitude is written as east of Greenwich
        {"CR1", "6", "", -0.5, 4.0, 2021, 6, 15, 12, 30, 0},
        {"CR1", "7", "BB", 359.99999, 5.123456789, 2021, 6, 15, 12, 30, 0},
        // dates and times short of their parts
        {"CR1", "8", "B", 20.0, 6.0, Missing, 6, 15, 12, 30, 0},
        {"CR1", "9", "B", 20.0, 7.0, 2021, Missing, 15, 12, 30, 0},
        {"CR1", "10", "B", 20.0, 8.0, 2021, 6, Missing, Missing, Missing, Missing},
        {"CR1", "11", "B", 20.0, 9.0, 2021, 6, 15, 12, Missing, 0},
        {"CR1", "12", "B", 20.0, 10.0, 2021, 6, 15, 0, 0, 0.5},
        {"CR1", "13", "B", 20.0, 11.0, 2021, 6, 15, 23, 59, 59.5},
        {"CR1", "14", "B", 20.0, 12.0, 2021, 13, 32, 24, 61, 0},
        {"CR1", "15", "B", 20.0, 13.0, 0, 1, 1, 0, 0, 1},
        {"CR1", "16", "B", 20.0, 14.0, 9999, 12, 31, 5, 6, 7},
        {"CR1", "17", "B", 20.0, 15.0, 12000, 1, 1, 1, 1, 0},
        {"CR1", "18", "B", 20.0, 16.0, 1899, 2, 28, 9, 5, 30},
        // labels beyond ASCII and labels that look like placeholders
        {QStringLiteral("Mégane"), QStringLiteral("Øst"), "B", 30.0, 17.0, 2021, 6, 15, 12, 30, 0},
        {"A%10B", "S%1", "C", 30.0, 18.0, 2021, 6, 15, 12, 30, 0},
    };
    for (int format : {100, 101, 102}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = opstest::pathOf(dir.path(), format);
        ASSERT_TRUE(makeCollection(path, format, headers));
        auto c = openWithInventory(path);
        ASSERT_TRUE(c && c->inventory());
        ASSERT_EQ(c->stationCount(), 2 * headers.size());
        QList<int> outputs;
        QList<HUXVariable *> outputVars;
        for (int type : {int(V::METASTATION), int(V::METALONGITUDE)}) {
            if (HUXVariable *v = c->metaVariableByType(type)) {
                outputs << v->id();
                outputVars << v;
            }
        }
        const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
        int duplicates = 0, groups = 0;
        const AllStations all(c->stationCount());
        ASSERT_EQ(c->findDuplicateStations({}, outputs, 0.001, 0.0001, 0.0001, &all, list, &duplicates,
                                           &groups),
                  HUX::NoErr);
        EXPECT_EQ(groups, headers.size());
        EXPECT_EQ(duplicates, headers.size());
        const QList<QByteArray> lines = fileLines(list);
        ASSERT_EQ(lines.size(), 1 + 2 * headers.size());
        RStation s(c.get(), RCollection::HeaderStationCapacity);
        for (int k = 1; k < lines.size(); ++k) {
            const int group = (k + 1) / 2;
            ASSERT_EQ(s.readHeader(k - 1), HUX::NoErr);
            EXPECT_EQ(lines.at(k).toStdString(), expectedLine(s, group, outputVars).toStdString())
                << "line " << k;
        }
    }
}

// Writes beyond the allowed file size fail (EFBIG) while the limit holds.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_ok = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

TEST(DuplicateListBytes, AListThatCannotBeWrittenWholeIsReported)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    QVector<Header> headers;
    for (int i = 0; i < 200; ++i)
        headers.push_back({"CR1", QString::number(i), "B", 10.0, -60.0 + i * 0.5, 2021, 6, 15, 12, 30, 0});
    ASSERT_TRUE(makeCollection(path, 102, headers));
    auto c = openWithInventory(path);
    ASSERT_TRUE(c && c->inventory());
    const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
    const AllStations all(c->stationCount());
    int duplicates = 0, groups = 0;
    HUX::Status status = HUX::NoErr;
    {
        // The list of 400 lines is far more than 2000 bytes.
        const FileSizeLimit limit(2000);
        ASSERT_TRUE(limit.ok());
        status = c->findDuplicateStations({}, {}, 1.0, 0.01, 0.01, &all, list, &duplicates, &groups);
    }
    EXPECT_EQ(status, HUX::FileWriteErr);
    EXPECT_FALSE(QFile::exists(list));

    // Without the limit the same search writes the whole list.
    ASSERT_EQ(c->findDuplicateStations({}, {}, 1.0, 0.01, 0.01, &all, list, &duplicates, &groups),
              HUX::NoErr);
    EXPECT_EQ(groups, 200);
    EXPECT_EQ(fileLines(list).size(), 401);
}

} // namespace duplicatelistbytes_test
