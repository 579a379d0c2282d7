// The WOD text reader's cast parser against the byte-by-byte parser it
// replaced (wodreferenceparser.cpp): on the documentation's example file,
// on generated files of every header section, line length and line end,
// and on every cut and many damaged versions of a small file, both give the
// same casts in the same order and end with the same message.

#include "testsupport.h"
#include "wodreferenceparser.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimportstation.h"
#include "rmessagelog.h"
#include "rwodtables.h"
#include "rwodtxtfilereader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace wodparser_test {

namespace {

// --- Dumps ---------------------------------------------------------------------

QString number(double v)
{
    return QString::number(v, 'g', 17);
}

// Every field of a cast as text, so that a difference shows where it is.
QString dump(const RWodTxtFileReader::Cast &c)
{
    QStringList out;
    out << QStringLiteral("offset %1 versioned %2 version %3 bytes %4 cast %5 country '%6' cruise %7")
               .arg(c.offset).arg(c.versioned).arg(int(c.version)).arg(c.bytes).arg(c.castNumber)
               .arg(c.country).arg(c.cruiseNumber);
    out << QStringLiteral("date %1-%2-%3 time %4 %5 %6 lat %7 lon %8 levels %9")
               .arg(c.year).arg(c.month).arg(c.day).arg(c.timeMissing).arg(c.timeRaw)
               .arg(number(c.time), number(c.latitude), number(c.longitude)).arg(c.levels);
    out << QStringLiteral("profile type %1").arg(c.profileType);
    QStringList codes;
    for (int code : c.codes)
        codes << QString::number(code);
    out << QStringLiteral("codes ") + codes.join(QLatin1Char(','));
    // The columns hold room for earlier casts: only the cast's own levels
    // and columns count.
    for (int i = 0; i < c.codes.size() && i < c.values.size(); ++i) {
        QStringList column;
        for (int k = 0; k < c.levels; ++k)
            column << number(c.values[i].value(k)) + QLatin1Char('/') + QString::number(c.flags[i].value(k));
        out << QStringLiteral("column %1: ").arg(i) + column.join(QLatin1Char(' '));
    }
    out << c.originatorsCruise << c.originatorsStation
        << (std::isnan(c.bottomDepth) ? QString() : QString::number(c.bottomDepth, 'g', 17)) << c.project << c.platform
        << c.institute << c.depthCorrection;
    for (const QStringList *l : {&c.investigatorEntries, &c.projectEntries, &c.instituteEntries,
                                 &c.instrumentEntries, &c.methodEntries})
        out << l->join(QLatin1Char(';'));
    return out.join(QLatin1Char('\n'));
}

bool sameCast(const RWodTxtFileReader::Cast &a, const RWodTxtFileReader::Cast &b)
{
    if (a.offset != b.offset || a.versioned != b.versioned || a.version != b.version || a.bytes != b.bytes
        || a.castNumber != b.castNumber || a.country != b.country || a.cruiseNumber != b.cruiseNumber
        || a.year != b.year || a.month != b.month || a.day != b.day || a.timeMissing != b.timeMissing
        || a.timeRaw != b.timeRaw || a.time != b.time || a.latitude != b.latitude || a.longitude != b.longitude
        || a.levels != b.levels || a.profileType != b.profileType || a.codes != b.codes
        || a.originatorsCruise != b.originatorsCruise || a.originatorsStation != b.originatorsStation
        || !(a.bottomDepth == b.bottomDepth || (std::isnan(a.bottomDepth) && std::isnan(b.bottomDepth)))
        || a.project != b.project || a.platform != b.platform
        || a.institute != b.institute || a.depthCorrection != b.depthCorrection
        || a.investigatorEntries != b.investigatorEntries || a.projectEntries != b.projectEntries
        || a.instituteEntries != b.instituteEntries || a.instrumentEntries != b.instrumentEntries
        || a.methodEntries != b.methodEntries)
        return false;
    for (int i = 0; i < a.codes.size(); ++i) {
        if (i >= a.values.size() || i >= b.values.size() || i >= a.flags.size() || i >= b.flags.size())
            return a.levels == 0;
        for (int k = 0; k < a.levels; ++k) {
            if (a.values[i].value(k) != b.values[i].value(k) || a.flags[i].value(k) != b.flags[i].value(k))
                return false;
        }
    }
    return true;
}

// Every cast both parsers read from the file, and the message each ended
// with; the number of casts the two agree on before the first difference.
struct Comparison
{
    int casts = 0;
    QString difference;
    QString message; // the one both ended with
};

Comparison compareParsers(const QString &path)
{
    Comparison result;
    RWodTxtFileReader reader(nullptr, path, QString());
    WodReferenceParser reference(path);
    if (!reader.startReading() || !reference.isOpen()) {
        result.difference = QStringLiteral("cannot open");
        return result;
    }
    RWodTxtFileReader::Cast cast, referenceCast;
    for (;;) {
        QString message, referenceMessage;
        const bool read = reader.readCast(&cast, &message);
        const bool referenceRead = reference.readCast(&referenceCast, &referenceMessage);
        if (read != referenceRead || message != referenceMessage) {
            result.difference = QStringLiteral("after %1 casts: read %2, message \"%3\"; reference read %4, "
                                               "message \"%5\"")
                                    .arg(result.casts).arg(read).arg(message).arg(referenceRead)
                                    .arg(referenceMessage);
            return result;
        }
        if (!read) {
            result.message = message;
            return result;
        }
        if (!sameCast(cast, referenceCast)) {
            result.difference = QStringLiteral("cast %1:\n%2\nreference:\n%3")
                                    .arg(result.casts)
                                    .arg(dump(cast), dump(referenceCast));
            return result;
        }
        ++result.casts;
    }
}

bool writeFile(const QString &path, const std::string &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
           && f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// --- Generated casts -----------------------------------------------------------

// Casts of random contents, each as the WOD format lays it out: "-" only
// where a value may be missing, a count before every list, the flags after
// every value written (a value whose digits are -9999 too), header values
// in their ranges. Each draw of the random generator is a statement of its
// own: a seed gives the same bytes whatever order a compiler evaluates the
// operands of an expression in.
class CastWriter
{
public:
    explicit CastWriter(unsigned seed) : m_random(seed) {}

    int pick(int n) { return int(m_random() % unsigned(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    static std::string intField(long long v)
    {
        const std::string digits = std::to_string(v);
        return std::to_string(digits.size()) + digits;
    }
    static std::string floatField(long long raw, int decimals)
    {
        const std::string digits = std::to_string(raw);
        const size_t significant = digits.size() - (raw < 0 ? 1 : 0);
        return std::to_string(significant) + std::to_string(digits.size()) + std::to_string(decimals) + digits;
    }
    static std::string fixedField(long long v, size_t width)
    {
        const std::string s = std::to_string(v);
        return std::string(width > s.size() ? width - s.size() : 0, ' ') + s;
    }
    // Up to eight digits and six (most) decimals, at most nine characters
    // with the sign.
    std::string randomFloat(bool mayBeMissing, bool mayBeNegative = true, int most = 6)
    {
        if (mayBeMissing && chance(15))
            return "-";
        long long raw = (long long)(m_random() % 100000000ULL);
        const int shift = pick(8);
        raw /= (long long)std::pow(10.0, shift);
        if (mayBeNegative && chance(30))
            raw = -raw;
        const int decimals = pick(most + 1);
        return floatField(raw, decimals);
    }
    // A latitude or longitude: up to limit degrees either side, or missing.
    std::string degrees(int limit)
    {
        if (chance(15))
            return "-";
        const int decimals = pick(6);
        const long long scale = (long long)std::pow(10.0, decimals);
        long long raw = (long long)(m_random() % (unsigned long long)(limit * scale + 1));
        if (chance(50))
            raw = -raw;
        return floatField(raw, decimals);
    }
    // A variable's value at a level; now and then one whose digits are -9999.
    std::string levelValue(int code)
    {
        if (!chance(2))
            return randomFloat(true, true, decimalsByCode ? code % 7 : 6);
        // More decimals than any value of the code has: those of a missing
        // value do not count.
        const int decimals = decimalsByCode ? 7 + pick(3) : pick(5);
        return floatField(-9999, decimals);
    }
    std::string section(const std::string &body) { return body.empty() ? "0" : intField((long long)body.size()) + body; }

    // One cast, with its version letter (or none) and byte count.
    std::string cast(long long number)
    {
        const char versions[] = {'C', 'C', 'B', 'A', 0};
        const char version = versions[pick(5)];
        const bool versioned = version != 0;
        const int levels = pick(4) == 0 ? 0 : 1 + pick(40);
        const int profileType = pick(4) == 0 ? 1 : 0;
        const int variables = pick(5);
        std::string b = intField(number);
        b += chance(50) ? "US" : "FR";
        b += intField(pick(100000));
        b += fixedField(1900 + pick(130), 4);
        b += fixedField(1 + pick(12), 2);
        // A day of 0 is an unknown day; up to 28 is a day of every month.
        b += fixedField(pick(29), 2);
        // Hours, up to 24.00 (the end of the day).
        if (chance(20))
            b += "-";
        else
            b += floatField(pick(2401), 2);
        b += degrees(90);
        b += degrees(180);
        b += intField(levels);
        b += std::to_string(profileType);
        b += fixedField(variables, 2);
        const int codes[] = {1, 2, 3, 4, 6, 8, 24, 43, 99};
        std::vector<int> used;
        for (int v = 0; v < variables; ++v) {
            int code = codes[pick(9)];
            while (std::find(used.begin(), used.end(), code) != used.end())
                code = codes[pick(9)];
            used.push_back(code);
            b += intField(code);
            b += std::to_string(pick(10));
            if (!versioned)
                continue;
            const int entries = pick(3);
            b += intField(entries);
            for (int k = 0; k < entries; ++k) {
                b += intField(2 + pick(6));
                b += floatField(pick(500), 0);
            }
        }
        std::string characters;
        if (chance(60)) {
            const int entries = 1 + pick(3);
            characters = std::to_string(entries);
            for (int e = 0; e < entries; ++e) {
                const int type = 1 + pick(3);
                characters += std::to_string(type);
                if (type == 3) {
                    const int count = pick(3);
                    characters += fixedField(count, 2);
                    for (int k = 0; k < count; ++k) {
                        characters += intField(codes[pick(9)]);
                        characters += intField(pick(900));
                    }
                } else {
                    std::string text = "OC" + std::to_string(pick(100000));
                    if (chance(10))
                        text = "";
                    characters += fixedField((long long)text.size(), 2) + text;
                }
            }
        }
        b += section(characters);
        std::string secondary;
        if (chance(60)) {
            const int entries = pick(5);
            secondary = intField(entries);
            const int secondaryCodes[] = {2, 3, 4, 10, 54, 29};
            for (int k = 0; k < entries; ++k) {
                secondary += intField(secondaryCodes[pick(6)]);
                secondary += randomFloat(true);
            }
        }
        b += section(secondary);
        std::string biological;
        if (chance(20)) {
            const int entries = pick(3);
            biological = intField(entries);
            for (int k = 0; k < entries; ++k) {
                biological += intField(pick(40));
                biological += randomFloat(false);
            }
            const int taxa = pick(3);
            biological += intField(taxa);
            for (int t = 0; t < taxa; ++t) {
                const int count = pick(3);
                biological += intField(count);
                for (int k = 0; k < count; ++k) {
                    biological += intField(pick(40));
                    biological += randomFloat(false);
                    biological += std::to_string(pick(10));
                    if (versioned)
                        biological += std::to_string(pick(10));
                }
            }
        }
        b += section(biological);
        const bool depthField = version == 'C' || profileType == 0;
        for (int level = 0; level < levels; ++level) {
            for (int i = 0; i <= variables; ++i) {
                if (i == 0 && !depthField)
                    continue;
                // A depth is neither missing nor negative.
                const std::string value = i == 0 ? randomFloat(false, false) : levelValue(used[size_t(i - 1)]);
                b += value;
                if (value == "-")
                    continue;
                b += std::to_string(pick(10));
                if (versioned)
                    b += std::to_string(pick(10));
            }
        }
        const std::string lead = versioned ? std::string(1, version) : std::string();
        long long total = (long long)(lead.size() + b.size()) + 2;
        while ((long long)(lead + intField(total) + b).size() != total)
            total = (long long)(lead + intField(total) + b).size();
        return lead + intField(total) + b;
    }

    // Casts in lines of the given length, each line ended by lineEnd; the
    // last line of a cast is filled with blanks.
    // The most decimals of a variable's values: its code modulo 7, rather
    // than six for every variable.
    bool decimalsByCode = false;

    std::string file(int casts, size_t lineLength, const std::string &lineEnd, bool blankLines)
    {
        std::string out;
        for (int c = 0; c < casts; ++c) {
            const std::string all = cast(1000 + c);
            for (size_t i = 0; i < all.size(); i += lineLength) {
                std::string line = all.substr(i, lineLength);
                line.resize(lineLength, ' ');
                out += line + lineEnd;
            }
            if (blankLines && chance(20))
                out += lineEnd;
        }
        return out;
    }

private:
    std::mt19937 m_random;
};

class WodParser : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(WodParser, TheDocumentationsExampleFileGivesTheSameCasts)
{
    const Comparison c = compareParsers(testsupport::dataPath(QStringLiteral("import/wod/classic.dat")));
    EXPECT_TRUE(c.difference.isEmpty()) << c.difference.toStdString();
    EXPECT_EQ(c.casts, 2);
}

// Long files cross the reader's buffer many times; short lines put line
// ends inside the fields, where up to two line-end characters are read past.
TEST_F(WodParser, GeneratedFilesOfEveryLineLayoutGiveTheSameCasts)
{
    const struct { int casts; size_t line; const char *end; bool blanks; } table[] = {
        {400, 80, "\n", false},  {400, 80, "\r\n", true}, {300, 79, "\n\r", false}, {200, 7, "\n", true},
        {100, 1, "\r\n", false}, {60, 2, "\n\n", false},  {60, 3, "\r\n", true},  {300, 4096, "\n", false},
    };
    unsigned seed = 7;
    for (const auto &row : table) {
        SCOPED_TRACE(testing::Message() << row.casts << " casts, lines of " << row.line);
        CastWriter writer(++seed);
        const std::string bytes = writer.file(row.casts, row.line, row.end, row.blanks);
        const QString file = path(QStringLiteral("generated.dat"));
        ASSERT_TRUE(writeFile(file, bytes));
        const Comparison c = compareParsers(file);
        EXPECT_TRUE(c.difference.isEmpty()) << c.difference.toStdString();
        EXPECT_EQ(c.casts, row.casts) << c.message.toStdString();
        EXPECT_TRUE(c.message.isEmpty()) << c.message.toStdString();
    }
    // Lines of one character with three line ends between them: the third
    // is a character of the cast, which both find misplaced.
    CastWriter writer(99);
    const QString file = path(QStringLiteral("three.dat"));
    ASSERT_TRUE(writeFile(file, writer.file(3, 1, "\n\r\n", false)));
    const Comparison c = compareParsers(file);
    EXPECT_TRUE(c.difference.isEmpty()) << c.difference.toStdString();
    EXPECT_EQ(c.casts, 0);
}

// Every prefix of a small file, and the file with each of its bytes
// replaced by characters that break a field: both parsers read the same
// casts before the damage and give the same message, offsets included.
// The import takes its stations from casts read ahead by a thread of the
// reader's own: they come in the file's order across the wrap of its ring,
// the cast the file ends in gives its message once, and a reader closed or
// destroyed in the middle of the file stops that thread.
TEST_F(WodParser, StationsReadAheadComeInOrderAndStopWithTheReader)
{
    RWodTables::loadWodCodeLists(QStringLiteral(TIDESCOPE_STAGE_DIR "/include/"), false);
    ASSERT_NE(RWodTables::standardVariables(), nullptr);
    CastWriter writer(21);
    const int casts = 300;
    std::string bytes = writer.file(casts, 80, "\n", false);
    // Cut in its last cast, 30 of its own characters before their end (the
    // blanks that fill its last line are none of them): the file ends there.
    bytes.erase(bytes.find_last_not_of(" \n") + 1);
    bytes.resize(bytes.size() - 30);
    const QString file = path(QStringLiteral("ahead.dat"));
    ASSERT_TRUE(writeFile(file, bytes));

    // The casts as the parser reads them one by one.
    QVector<qint64> numbers;
    QVector<int> levels;
    QString lastMessage;
    {
        RWodTxtFileReader reader(nullptr, file, QString());
        ASSERT_TRUE(reader.startReading());
        RWodTxtFileReader::Cast cast;
        while (reader.readCast(&cast, &lastMessage)) {
            numbers << cast.castNumber;
            levels << cast.levels;
        }
    }
    ASSERT_EQ(numbers.size(), casts - 1);
    ASSERT_FALSE(lastMessage.isEmpty());

    for (int stopAfter : {0, 1, 63, 64, 65, 200, casts}) {
        SCOPED_TRACE(stopAfter);
        auto reader = std::make_unique<RWodTxtFileReader>(nullptr, file, QString());
        RImportStation station(RWodTables::standardVariables());
        RMessageLog log;
        ASSERT_TRUE(reader->startReading());
        int taken = 0;
        int k = 0;
        for (; taken < stopAfter && !reader->atEnd(); ++taken) {
            const int delivered = reader->readNextStation(&station, &log);
            if (delivered == 0)
                break;
            while (k < levels.size() && levels[k] == 0)
                ++k;
            ASSERT_LT(k, numbers.size());
            EXPECT_EQ(station.header().station, QString::number(numbers[k]));
            EXPECT_EQ(delivered, levels[k]);
            ++k;
        }
        if (stopAfter == casts) {
            EXPECT_TRUE(reader->atEnd());
            EXPECT_EQ(log.warningCount(), 1);
            const QString lines = log.lines().join(QLatin1Char('\n'));
            EXPECT_TRUE(lines.contains(lastMessage)) << lines.toStdString();
        } else {
            EXPECT_EQ(log.warningCount() + log.errorCount(), 0);
        }
        if (stopAfter % 2 == 0)
            reader->close(&log);
        reader.reset();
    }
    RWodTables::freeWodStatics();
}

// Every field of a station buffer as text: the header, each meta slot and
// each column.
QString dumpStation(const RImportStation &s)
{
    const RImportStation::Header &h = s.header();
    QStringList out;
    out << QStringLiteral("%1|%2|%3|%4").arg(h.localCdiId, h.cruise, h.station, h.type);
    for (double v : {h.year, h.month, h.day, h.hour, h.minute, h.second, h.longitude, h.latitude})
        out << number(v);
    QString flags;
    for (quint8 f : h.flags)
        flags += QChar(f);
    out << flags;
    const int metas = h.variableSet ? h.variableSet->metaVariableCount() : 0;
    for (int i = 0; i < metas; ++i) {
        double v = 0;
        const bool isNumber = s.metaNumber(i, &v);
        out << QStringLiteral("meta %1: '%2' %3 %4 %5")
                   .arg(i)
                   .arg(s.metaText(i))
                   .arg(s.metaPoolId(i))
                   .arg(isNumber ? number(v) : QStringLiteral("text"))
                   .arg(int(s.metaFlag(i)));
    }
    out << QStringLiteral("samples %1 station flag %2").arg(s.sampleCount()).arg(int(s.stationFlag()));
    for (int c = 0; c < s.columnCount(); ++c) {
        const RImportStation::Column &col = s.column(c);
        QStringList values;
        for (int k = 0; k < col.values.size(); ++k)
            values << number(col.values[k]) + QLatin1Char('/') + QString::number(col.flags.value(k));
        out << QStringLiteral("column %1 (%2, %3 errors, %4 texts): ")
                       .arg(c)
                       .arg(col.count)
                       .arg(col.errors.size())
                       .arg(col.texts.size())
                   + values.join(QLatin1Char(' '));
    }
    return out.join(QLatin1Char('\n'));
}

// The reading thread fills the casts into stations of the import's layout,
// which the import takes over whole; a station of another layout (here:
// another variable set of the same variables) is filled by the import
// itself. Both give the same stations, with the associations of a real
// import, cast after cast.
TEST_F(WodParser, StationsFilledAheadAreTheStationsFilledByTheImport)
{
    RWodTables::loadWodCodeLists(QStringLiteral(TIDESCOPE_STAGE_DIR "/include/"), false);
    ASSERT_NE(RWodTables::standardVariables(), nullptr);
    std::string bytes;
    for (unsigned seed = 31; bytes.empty() || bytes[0] != 'C'; ++seed)
        bytes = CastWriter(seed).file(200, 80, "\n", false);
    const QString file = path(QStringLiteral("filled.dat"));
    ASSERT_TRUE(writeFile(file, bytes));
    HUXVariableSet target(*RWodTables::standardVariables());
    HUXVariableSet other(target);

    // handOver: the stations all of the read-ahead's layout; else the first
    // one starts the reading and the others are of the other set.
    auto stations = [&](bool handOver, QString *message) {
        QStringList dumps;
        RWodTxtFileReader reader(nullptr, file, QString());
        RMessageLog log;
        bool interactive = false;
        EXPECT_TRUE(reader.readHeader(&log, true, true, true, &interactive));
        EXPECT_TRUE(reader.associateWithVariableSet(&target) && reader.associateVariables(&target));
        EXPECT_FALSE(reader.dataAssociations().isEmpty());
        RImportStation first(&target);
        RImportStation second(handOver ? &target : &other);
        first.clear(reader.dataAssociations().keys());
        second.clear(reader.dataAssociations().keys());
        EXPECT_TRUE(reader.startReading());
        for (int n = 0; !reader.atEnd(); ++n) {
            RImportStation &station = n == 0 || handOver ? first : second;
            if (reader.readNextStation(&station, &log) == 0)
                continue;
            dumps << dumpStation(station);
            // A station handed over is the import's alone: the thread,
            // filling the casts after it meanwhile, leaves it as it is.
            if (n % 40 == 1) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                EXPECT_EQ(dumpStation(station).toStdString(), dumps.last().toStdString()) << "station " << n;
            }
        }
        *message = log.lines().join(QLatin1Char('\n'));
        reader.close(&log);
        return dumps;
    };
    QString handedMessage, filledMessage;
    const QStringList handed = stations(true, &handedMessage);
    const QStringList filled = stations(false, &filledMessage);
    EXPECT_GT(handed.size(), 50);
    ASSERT_EQ(handed.size(), filled.size());
    for (int i = 0; i < handed.size(); ++i)
        ASSERT_EQ(handed[i].toStdString(), filled[i].toStdString()) << "station " << i;
    EXPECT_EQ(handedMessage.toStdString(), filledMessage.toStdString());

    // Readers closed or destroyed with the thread in the middle of the
    // file, and the station destroyed before its reader.
    for (int stopAfter : {0, 1, 2, 64, 65, 100}) {
        SCOPED_TRACE(stopAfter);
        auto reader = std::make_unique<RWodTxtFileReader>(nullptr, file, QString());
        RMessageLog log;
        bool interactive = false;
        ASSERT_TRUE(reader->readHeader(&log, true, true, true, &interactive));
        ASSERT_TRUE(reader->associateWithVariableSet(&target) && reader->associateVariables(&target));
        auto station = std::make_unique<RImportStation>(&target);
        station->clear(reader->dataAssociations().keys());
        ASSERT_TRUE(reader->startReading());
        int taken = 0;
        while (taken < stopAfter && !reader->atEnd()) {
            if (reader->readNextStation(station.get(), &log) == 0)
                continue;
            ASSERT_LT(taken, handed.size());
            EXPECT_EQ(dumpStation(*station).toStdString(), handed[taken].toStdString());
            ++taken;
        }
        if (stopAfter % 2 == 1)
            reader->close(&log);
        station.reset();
        reader.reset();
    }
    RWodTables::freeWodStatics();
}

// A file of many casts is read ahead in runs of casts by several threads,
// each from a run's first cast as the scan before the import found it. The
// stations and the log must be those of reading the casts in turn by one
// thread: for long and short lines, a file cut in its last cast, damage in
// its middle, a file that grows or shrinks between the scan and the reading,
// and readers closed in the middle of the file.
TEST_F(WodParser, StationsReadInRunsAreTheStationsReadInTurn)
{
    RWodTables::loadWodCodeLists(QStringLiteral(TIDESCOPE_STAGE_DIR "/include/"), false);
    ASSERT_NE(RWodTables::standardVariables(), nullptr);
    HUXVariableSet target(*RWodTables::standardVariables());
    const QString file = path(QStringLiteral("runs.dat"));
    // Every station of the file as read with the threads, and the log; the
    // file is changed to `after` between the scan and the reading when given.
    auto read = [&](int threads, const std::string *after, int stopAfter, QString *message) {
        QStringList dumps;
        RWodTxtFileReader reader(nullptr, file, QString());
        reader.setRunThreads(threads);
        RMessageLog log;
        bool interactive = false;
        EXPECT_TRUE(reader.readHeader(&log, true, true, true, &interactive));
        EXPECT_TRUE(reader.associateWithVariableSet(&target) && reader.associateVariables(&target));
        if (after) {
            EXPECT_TRUE(writeFile(file, *after));
        }
        RImportStation station(&target);
        station.clear(reader.dataAssociations().keys());
        EXPECT_TRUE(reader.startReading());
        while (!reader.atEnd() && dumps.size() != stopAfter) {
            if (reader.readNextStation(&station, &log) > 0)
                dumps << dumpStation(station);
        }
        *message = log.lines().join(QLatin1Char('\n'));
        return dumps;
    };
    const struct { int casts; size_t line; const char *end; } layouts[] = {{1500, 80, "\n"}, {700, 13, "\r\n"}};
    unsigned seed = 51;
    for (const auto &layout : layouts) {
        // A file whose first cast is of the version the reader takes.
        std::string whole;
        while (whole.empty() || whole[0] != 'C')
            whole = CastWriter(++seed).file(layout.casts, layout.line, layout.end, false);
        std::string cut = whole;
        cut.erase(cut.find_last_not_of(" \r\n") + 1);
        cut.resize(cut.size() - 30);
        std::string damaged = whole;
        damaged[damaged.size() / 2] = '#';
        const std::string grown = whole + CastWriter(seed + 100).file(300, layout.line, layout.end, false);
        const std::string shrunk = whole.substr(0, whole.size() * 2 / 3);
        const struct { const char *name; const std::string *bytes; const std::string *after; } cases[] = {
            {"whole", &whole, nullptr},   {"cut", &cut, nullptr},       {"damaged", &damaged, nullptr},
            {"grown", &whole, &grown},    {"shrunk", &whole, &shrunk},
            // Damage mended between the scan and the reading: the scan's
            // runs end before the damaged cast, the reading goes on past it.
            {"repaired", &damaged, &whole},
        };
        QMap<QString, int> counts;
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << layout.casts << " casts, lines of " << layout.line << ", " << c.name);
            ASSERT_TRUE(writeFile(file, *c.bytes));
            QString oneMessage;
            const QStringList one = read(1, c.after, -1, &oneMessage);
            EXPECT_GT(one.size(), layout.casts / 3);
            counts.insert(QString::fromLatin1(c.name), one.size());
            for (int threads : {2, 3}) {
                SCOPED_TRACE(threads);
                ASSERT_TRUE(writeFile(file, *c.bytes));
                QString message;
                const QStringList many = read(threads, c.after, -1, &message);
                ASSERT_EQ(many.size(), one.size()) << message.toStdString();
                for (int i = 0; i < one.size(); ++i)
                    ASSERT_EQ(many[i].toStdString(), one[i].toStdString()) << "station " << i;
                EXPECT_EQ(message.toStdString(), oneMessage.toStdString());
            }
        }
        EXPECT_LT(counts.value(QStringLiteral("damaged")), counts.value(QStringLiteral("whole")));
        EXPECT_EQ(counts.value(QStringLiteral("repaired")), counts.value(QStringLiteral("whole")));
        // Readers closed with the threads in the middle of the file, and
        // at the wrap of their ring.
        ASSERT_TRUE(writeFile(file, whole));
        for (int stopAfter : {0, 1, 64, 65, 300}) {
            QString message;
            EXPECT_EQ(read(3, nullptr, stopAfter, &message).size(), stopAfter);
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        }
    }
    RWodTables::freeWodStatics();
}

// The variables of a file and the most decimals each is given, as reading
// its casts one after another finds them, up to the first cast that cannot
// be read.
QMap<int, int> decimalsReadInTurn(const QString &file, QString *message, qint64 *largestBytes = nullptr)
{
    QMap<int, int> decimals;
    RWodTxtFileReader reader(nullptr, file, QString());
    if (!reader.startReading())
        return decimals;
    RWodTxtFileReader::Cast cast;
    while (reader.readCast(&cast, message)) {
        if (largestBytes)
            *largestBytes = std::max(*largestBytes, cast.bytes);
        for (int i = 0; i < cast.codes.size() && i < cast.decimals.size(); ++i) {
            const int code = cast.codes.at(i);
            decimals[code] = std::max(decimals.value(code, -1), cast.decimals.at(i));
        }
    }
    return decimals;
}

// A cast of version C with one level of one variable of the code, whose
// value has the decimals, in lines of 80 characters.
std::string markerCast(int code, int decimals, const std::string &lineEnd)
{
    using W = CastWriter;
    const std::string b = W::intField(9999) + "US" + W::intField(1) + W::fixedField(2020, 4) + W::fixedField(1, 2)
                          + W::fixedField(1, 2) + W::floatField(1200, 2) + W::floatField(10000, 3)
                          + W::floatField(-20000, 3) + W::intField(1) + "0" + W::fixedField(1, 2) + W::intField(code)
                          + "0" + W::intField(0) + "0" + "0" + "0" + W::floatField(105, 1) + "00"
                          + W::floatField(123456789, decimals) + "00";
    long long total = (long long)b.size() + 3;
    while ((long long)("C" + W::intField(total) + b).size() != total)
        total = (long long)("C" + W::intField(total) + b).size();
    const std::string all = "C" + W::intField(total) + b;
    std::string out;
    for (size_t i = 0; i < all.size(); i += 80) {
        std::string line = all.substr(i, 80);
        line.resize(80, ' ');
        out += line + lineEnd;
    }
    return out;
}

// Files of a megabyte and more are scanned for their variables and their
// largest cast in parts, by threads of their own, which meet at the casts
// where one part ends and the next begins. The parts begin anywhere in a cast; lines of a few characters
// give many false starts, and a damaged cast in a later part ends the scan
// there as it ends the reading.
TEST_F(WodParser, AFileScannedInPartsGetsTheVariablesAndDigitsOfItsCasts)
{
    RWodTables::loadWodCodeLists(QStringLiteral(TIDESCOPE_STAGE_DIR "/include/"), false);
    const HUXVariableSet *standard = RWodTables::standardVariables();
    ASSERT_NE(standard, nullptr);
    const int standardCount = std::min(RWodTables::standardCount(), standard->variableCount());
    const struct { size_t line; const char *end; bool blanks; double damageAt; } table[] = {
        {80, "\n", false, -1}, {7, "\n", true, -1}, {80, "\r\n", true, -1}, {80, "\n", false, 0.6},
        {13, "\n", false, 0.4},
    };
    const size_t FileBytes = size_t(1) << 21;
    unsigned seed = 41;
    for (const auto &t : table) {
        const std::string what = std::to_string(t.line) + (t.blanks ? " with blank lines" : "") + " damaged at "
                                 + std::to_string(t.damageAt);
        CastWriter writer(seed++);
        // The reader takes a file whose first cast is of version C.
        std::string bytes;
        while (bytes.empty() || bytes[0] != 'C')
            bytes = writer.file(50, t.line, t.end, t.blanks);
        bool damaged = t.damageAt < 0;
        bool halfway = false;
        while (bytes.size() < FileBytes) {
            // Codes no generated cast has, halfway and at the end.
            if (!halfway && bytes.size() >= FileBytes / 2) {
                bytes += markerCast(78, 7, t.end);
                halfway = true;
            }
            if (!damaged && bytes.size() >= size_t(double(FileBytes) * t.damageAt)) {
                // A byte count of a digit where its first digit belongs.
                bytes += std::string("C9x") + t.end;
                damaged = true;
            }
            bytes += writer.file(50, t.line, t.end, t.blanks);
        }
        bytes += markerCast(77, 8, t.end);
        const QString file = path(QStringLiteral("parts.dat"));
        ASSERT_TRUE(writeFile(file, bytes));
        QString message;
        qint64 largest = 0;
        const QMap<int, int> expected = decimalsReadInTurn(file, &message, &largest);
        EXPECT_EQ(message.isEmpty(), t.damageAt < 0) << what << ": " << message.toStdString();
        EXPECT_EQ(expected.value(77, -1), t.damageAt < 0 ? 8 : -1) << what;
        EXPECT_EQ(expected.value(78, -1), t.damageAt < 0 || t.damageAt > 0.5 ? 7 : -1) << what;

        RWodTxtFileReader reader(nullptr, file, QString());
        RMessageLog log;
        ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr)) << what;
        // The import holds fewer casts ahead when the largest is large: the
        // scan's largest is the largest of those read in turn.
        EXPECT_EQ(reader.largestStationBytes(), largest) << what;
        const HUXVariableSet *set = reader.targetVariableSet();
        ASSERT_NE(set, nullptr);
        // A variable of the standard list shows every decimal the file
        // gives with the export's three more; any other code becomes a
        // variable of its own after the list, in the order of the codes.
        QStringList extras;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const int position = RWodTables::standardPosition(it.key());
            if (position >= 0 && position < standardCount) {
                EXPECT_EQ(set->variable(position)->significantDigits(),
                          std::max(standard->variable(position)->significantDigits(), it.value() - 3))
                    << what << ": code " << it.key();
                continue;
            }
            const int index = standard->variableCount() + extras.size();
            extras << RWodTables::variableLabel(it.key());
            ASSERT_LT(index, set->variableCount()) << what << ": code " << it.key();
            EXPECT_EQ(set->variable(index)->label(), extras.last()) << what;
            EXPECT_EQ(set->variable(index)->significantDigits(), std::max(2, it.value() - 3)) << what;
        }
        EXPECT_EQ(set->variableCount(), standard->variableCount() + extras.size()) << what;
        for (int position = 0; position < standardCount; ++position) {
            if (!expected.contains(RWodTables::wodCodeOf(position))) {
                EXPECT_EQ(set->variable(position)->significantDigits(),
                          standard->variable(position)->significantDigits())
                    << what << ": position " << position;
            }
        }
    }
    RWodTables::freeWodStatics();
}

// Generated casts laid out in lines, with where each begins and where its
// last byte stands (before the blanks that fill its last line): a cast
// whose last byte is not a digit cannot be read, whatever field it ends in.
struct LaidOutCasts
{
    std::string bytes;
    std::vector<size_t> starts, lastBytes;

    void add(const std::string &cast, size_t line, const std::string &end)
    {
        starts.push_back(bytes.size());
        for (size_t i = 0; i < cast.size(); i += line) {
            if (i + line >= cast.size())
                lastBytes.push_back(bytes.size() + cast.size() - 1 - i);
            std::string text = cast.substr(i, line);
            text.resize(line, ' ');
            bytes += text + end;
        }
    }
    // The first cast that ends at or past the offset.
    size_t castEndingFrom(size_t offset) const
    {
        size_t k = 0;
        while (k + 1 < lastBytes.size() && lastBytes[k] < offset)
            ++k;
        return k;
    }
};

// The scan before the import finds each variable's decimals without the
// values themselves; it must find what reading every cast in turn finds, up
// to the same cast, whether the file is scanned in one go (below a
// megabyte), in four parts (up to a quarter megabyte more) or in one part per
// processor, and wherever a damaged cast stands: in the middle of a part,
// across the middle part boundary of four parts, or as the first cast after
// it.
TEST_F(WodParser, TheScanFindsTheDecimalsOfReadingEveryCast)
{
    RWodTables::loadWodCodeLists(QStringLiteral(TIDESCOPE_STAGE_DIR "/include/"), false);
    enum Damage { None, InAPart, AcrossTheBoundary, AfterTheBoundary };
    const size_t MiB = size_t(1) << 20;
    const struct { size_t bytes; size_t line; const char *end; Damage damage; } table[] = {
        {MiB - 8000, 80, "\n", None},           {MiB - 8000, 80, "\n", AcrossTheBoundary},
        {MiB + 2000, 80, "\n", None},           {MiB + 2000, 80, "\r\n", InAPart},
        {MiB + 2000, 80, "\n", AcrossTheBoundary}, {MiB + 2000, 9, "\n", AfterTheBoundary},
        {MiB + 100000, 13, "\r\n", AcrossTheBoundary}, {5 * MiB, 80, "\n", None},
        {5 * MiB, 80, "\n", AcrossTheBoundary},
    };
    unsigned seed = 71;
    for (const auto &t : table) {
        const std::string what = std::to_string(t.bytes) + " bytes in lines of " + std::to_string(t.line)
                                 + ", damage " + std::to_string(int(t.damage));
        CastWriter writer(seed++);
        writer.decimalsByCode = true;
        LaidOutCasts file;
        // The reader takes a file whose first cast is of version C; codes
        // no generated cast has come halfway and at the end.
        std::string first;
        while (first.empty() || first[0] != 'C')
            first = writer.cast(1000);
        file.add(first, t.line, t.end);
        const size_t endMarker = markerCast(77, 8, t.end).size();
        size_t halfway = 0;
        for (long long number = 1001; file.bytes.size() + endMarker < t.bytes; ++number) {
            if (!halfway && file.bytes.size() >= t.bytes / 2 - 5000) {
                halfway = file.bytes.size();
                file.bytes += markerCast(78, 7, t.end);
            }
            file.add(writer.cast(number), t.line, t.end);
        }
        file.bytes += markerCast(77, 8, t.end);
        std::string bytes = file.bytes;
        ASSERT_EQ(bytes.size() < MiB, t.bytes < MiB) << what << ": " << bytes.size();
        ASSERT_LT(bytes.size(), t.bytes < 2 * MiB ? MiB + MiB / 4 : 6 * MiB) << what;
        // The middle boundary of four parts; a quarter into the file is in
        // the middle of the first part.
        const size_t boundary = bytes.size() / 2;
        size_t damaged = 0;
        if (t.damage == InAPart)
            damaged = file.castEndingFrom(bytes.size() / 8);
        else if (t.damage == AcrossTheBoundary)
            damaged = file.castEndingFrom(boundary);
        else if (t.damage == AfterTheBoundary)
            damaged = file.castEndingFrom(boundary) + 1;
        if (t.damage != None) {
            ASSERT_LT(damaged, file.lastBytes.size()) << what;
            if (t.damage == AcrossTheBoundary) {
                ASSERT_LT(file.starts[damaged], boundary) << what;
            }
            bytes[file.lastBytes[damaged]] = 'x';
        }
        const QString path = dir.filePath(QStringLiteral("scan.dat"));
        ASSERT_TRUE(writeFile(path, bytes));
        QString message;
        const QMap<int, int> expected = decimalsReadInTurn(path, &message);
        if (t.damage == None) {
            EXPECT_TRUE(message.isEmpty()) << what << ": " << message.toStdString();
            EXPECT_EQ(expected.value(77, -1), 8) << what;
        } else {
            EXPECT_TRUE(message.contains(QStringLiteral("in the cast at offset %1;").arg(file.starts[damaged])))
                << what << ": " << message.toStdString();
            EXPECT_FALSE(expected.contains(77)) << what;
        }
        EXPECT_EQ(expected.value(78, -1), t.damage == None || file.starts[damaged] > halfway ? 7 : -1) << what;

        // Each variable has the most decimals of its code.
        for (int code : {1, 2, 3, 4, 6})
            EXPECT_EQ(expected.value(code, -1), code % 7) << what << ": code " << code;

        RWodTxtFileReader reader(nullptr, path, QString());
        RMessageLog log;
        ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr)) << what;
        EXPECT_EQ(reader.fileDecimals(), expected) << what;
    }
    RWodTables::freeWodStatics();
}

// Hands check every cut of bytes (of first, first + step, ... bytes) and
// bytes with each byte from first on replaced by each of replacements (where
// it is not that byte already), with a description of the change.
template <typename Check>
void forEveryCutAndDamage(const std::string &bytes, size_t first, size_t step, const std::string &replacements,
                          Check check)
{
    for (size_t n = first; n < bytes.size(); n += step)
        check(bytes.substr(0, n), "cut at " + std::to_string(n));
    for (size_t i = first; i < bytes.size(); ++i) {
        for (char r : replacements) {
            if (bytes[i] == r)
                continue;
            std::string damaged = bytes;
            damaged[i] = r;
            check(damaged, "byte " + std::to_string(i) + " as " + std::to_string(int(r)));
        }
    }
}

// The scan skims the values of a cast, but takes or refuses it as reading
// it does: after every cut and damaged byte it has the decimals of the casts
// read before the first that cannot be read, in lines that end within
// fields too.
TEST_F(WodParser, EveryCutAndDamagedByteEndsTheScanWhereItEndsTheReading)
{
    const struct { size_t line; const char *end; } layouts[] = {{80, "\n"}, {7, "\r\n"}};
    const QString file = path(QStringLiteral("skimmed.dat"));
    int differences = 0;
    unsigned seed = 5;
    for (const auto &layout : layouts) {
        CastWriter writer(seed++);
        writer.decimalsByCode = true;
        std::string bytes;
        for (int attempt = 0; attempt < 50 && (bytes.size() < 400 || bytes[0] != 'C'); ++attempt)
            bytes = writer.file(3, layout.line, layout.end, false);
        ASSERT_GE(bytes.size(), 400u);
        bytes.resize(std::min<size_t>(bytes.size(), 500));
        ASSERT_EQ(bytes[0], 'C');
        auto check = [&](const std::string &content, const std::string &what) {
            if (!writeFile(file, content)) {
                ADD_FAILURE() << "cannot write " << what;
                return;
            }
            QString message;
            const QMap<int, int> expected = decimalsReadInTurn(file, &message);
            // Without the code lists no target set is made after the scan.
            RWodTxtFileReader reader(nullptr, file, QString());
            RMessageLog log;
            reader.readHeader(&log, true, true, true, nullptr);
            if (reader.fileDecimals() != expected && ++differences <= 5)
                ADD_FAILURE() << what << " in lines of " << layout.line << ": " << message.toStdString();
        };
        // A cut ends a cast as its byte count says before its values.
        forEveryCutAndDamage(bytes, 1, 5, std::string("x- \n"), check);
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(WodParser, EveryCutAndDamagedByteEndsAlike)
{
    CastWriter writer(3);
    std::string bytes;
    for (int attempt = 0; attempt < 50 && bytes.size() < 500; ++attempt)
        bytes = writer.file(3, 80, "\n", false);
    ASSERT_GE(bytes.size(), 500u);
    bytes = bytes.substr(0, std::min<size_t>(bytes.size(), 500));
    const QString file = path(QStringLiteral("damaged.dat"));
    int differences = 0;
    auto check = [&](const std::string &content, const std::string &what) {
        if (!writeFile(file, content)) {
            ADD_FAILURE() << "cannot write " << what;
            return;
        }
        const Comparison c = compareParsers(file);
        if (!c.difference.isEmpty() && ++differences <= 5)
            ADD_FAILURE() << what << ": " << c.difference.toStdString();
    };
    forEveryCutAndDamage(bytes, 0, 1, std::string("x- \n\0", 5), check);
    EXPECT_EQ(differences, 0);
}

} // namespace wodparser_test
