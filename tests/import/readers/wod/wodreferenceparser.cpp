// The cast parser of the WOD native text reader as it read byte by byte
// through rawChar() and nextChar(), kept as the reference the faster
// parser must agree with, cast by cast and message by message.

#include "wodreferenceparser.h"

#include "missingvalues.h"
#include "rwodtables.h"

#include <QFile>

#include <algorithm>

namespace {

// The value every cell of the level columns starts with; a level keeps it wherever the cast gives
// no usable number.
constexpr double Missing = HUX::MissingValue;

// Depths by level index, for casts that carry no depth field: index 0 is 0, index 4 is 50 and
// index 39, the last, is 9000. The level number is used directly as the index, so the order must
// stay.
const double StandardLevels[] = {0,    10,   20,   30,   50,   75,   100,  125,  150,  200,
                                 250,  300,  400,  500,  600,  700,  800,  900,  1000, 1100,
                                 1200, 1300, 1400, 1500, 1750, 2000, 2500, 3000, 3500, 4000,
                                 4500, 5000, 5500, 6000, 6500, 7000, 7500, 8000, 8500, 9000};
const int StandardLevelCount = int(sizeof(StandardLevels) / sizeof(StandardLevels[0]));

} // namespace

WodReferenceParser::WodReferenceParser(const QString &path) : RFileReader(nullptr, path, QString())
{
    // Binary mode keeps every line-break byte, so the offsets counted in m_position match the
    // file. A failed open leaves a null m_file, which isOpen() reports and refill() turns into an
    // end of file.
    m_file = std::fopen(QFile::encodeName(path).constData(), "rb");
}

WodReferenceParser::~WodReferenceParser()
{
    if (m_file)
        std::fclose(m_file);
}

// Runs when m_next has reached m_end, so the buffer is used up and may be overwritten. A read
// error and the end of the file look alike here: no bytes, false, and EOF from rawChar().
bool WodReferenceParser::refill()
{
    if (!m_file)
        return false;
    // The reader reads byte by byte: its own buffer spares it the stream's
    // call per byte.
    if (m_buffer.size() != ReadBufferBytes)
        m_buffer.resize(ReadBufferBytes);
    const size_t got = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    // Both pointers are set even when nothing was read, so they are equal again and the next
    // rawChar() comes back here instead of reading old bytes.
    m_next = m_buffer.data();
    m_end = m_next + got;
    return got > 0;
}

bool WodReferenceParser::readDigitCount(int *count)
{
    // Taken before the byte is read, so a message points at the start of the field, or at the line
    // break that precedes it.
    m_fieldOffset = m_position;
    const int c = nextChar();
    if (c == EOF) {
        m_fieldError = QStringLiteral("the file ends");
        return false;
    }
    if (c < '0' || c > '9') {
        m_fieldError = QStringLiteral("\"%1\" where a count digit belongs").arg(QChar::fromLatin1(char(c)));
        return false;
    }
    *count = c - '0';
    return true;
}

// n characters: blanks, an optional "-", then digits.
bool WodReferenceParser::readDigits(int n, qint64 *value)
{
    // "  5" gives 5 and " -7" gives -7, while "- 7" and "1 2" fail, because no blank may follow a
    // sign or a digit. A field of blanks alone gives 0.
    qint64 v = 0;
    bool negative = false;
    bool seenDigit = false;
    for (int i = 0; i < n; ++i) {
        const qint64 at = m_position;
        const int c = nextChar();
        if (c == EOF) {
            m_fieldOffset = at;
            m_fieldError = QStringLiteral("the file ends");
            return false;
        }
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            seenDigit = true;
        } else if (c == '-' && !seenDigit && !negative) {
            negative = true;
        } else if (c == ' ' && !seenDigit && !negative) {
            continue;
        } else {
            m_fieldOffset = at;
            m_fieldError = QStringLiteral("\"%1\" where a digit belongs").arg(QChar::fromLatin1(char(c)));
            return false;
        }
    }
    *value = negative ? -v : v;
    return true;
}

// Reads a number that states its own length: "3123" is a count of 3 and the number 123. A "-" in
// place of the count means missing and gives -9999. Any other byte is put back, because
// readDigitCount() has to read it again.
bool WodReferenceParser::readInteger(qint64 *value, bool *missing)
{
    m_fieldOffset = m_position;
    const int c = nextChar();
    if (c == '-') {
        *missing = true;
        *value = -9999;
        return true;
    }
    *missing = false;
    putBack(c);
    int n = 0;
    // A count of 0 is the number 0.
    return readDigitCount(&n) && readDigits(n, value);
}

bool WodReferenceParser::readFixed(int width, qint64 *value)
{
    m_fieldOffset = m_position;
    return readDigits(width, value);
}

// Reads three count digits and then t digits, scaled down by p places: "332650" has t = 3 and p =
// 2, so raw is 650 and the value 6.5. The first count is read only to get past it. A lone "-" sets
// raw to -9999 but leaves *value untouched, so the caller must look at missing first.
bool WodReferenceParser::readFloat(double *value, qint64 *raw, bool *missing)
{
    m_fieldOffset = m_position;
    const int c = nextChar();
    if (c == '-') {
        *missing = true;
        *raw = -9999;
        return true;
    }
    *missing = false;
    putBack(c);
    int s = 0, t = 0, p = 0;
    if (!readDigitCount(&s) || !readDigitCount(&t) || !readDigitCount(&p) || !readDigits(t, raw))
        return false;
    (void)s;
    // p comes from a single digit, so it lies in 0 to 9 and these ten entries cover it.
    static const double Powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    *value = static_cast<double>(*raw) / Powers[p];
    return true;
}

// Blanks are kept as text, but nextChar() drops line breaks, so a text that runs over the end of a
// line comes back in one piece.
bool WodReferenceParser::readChars(int n, QString *text)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i) {
        const qint64 at = m_position;
        const int c = nextChar();
        if (c == EOF) {
            m_fieldOffset = at;
            m_fieldError = QStringLiteral("the file ends");
            return false;
        }
        bytes += char(c);
    }
    *text = QString::fromLatin1(bytes);
    return true;
}

// Every field takes at least one byte: count items of at least bytesEach
// bytes fit the cast.
bool WodReferenceParser::withinCast(qint64 count, qint64 bytesEach) const
{
    // Dividing the cast's size, instead of multiplying the count, cannot overflow on an absurd
    // count. In a cast of 100 bytes, 25 items of 4 bytes fit and 26 do not.
    return count >= 0 && count <= m_castBytes / std::max<qint64>(bytesEach, 1);
}

// Reads the fields strictly in file order, since each one's length is known only once it is read.
// False with an empty message means the file has no more casts; false with a message means a
// damaged cast. After a failure the position is somewhere inside that cast, so reading cannot go
// on from there.
bool WodReferenceParser::readCast(Cast *cast, QString *message)
{
    message->clear();
    // The level columns keep their memory from cast to cast.
    QVector<QVector<double>> values;
    QVector<QVector<int>> flags;
    // Swapped out before the reset and back after it, so the reset does not free them. They hold
    // the earlier cast's levels until the profile section resizes and fills them.
    values.swap(cast->values);
    flags.swap(cast->flags);
    *cast = Cast();
    cast->values.swap(values);
    cast->flags.swap(flags);
    // Blank lines between casts and at the end are no casts.
    int c = rawChar();
    while (c == '\n' || c == '\r' || c == ' ')
        c = rawChar();
    if (c == EOF)
        return false;
    // Put back before the offset is taken, so m_castOffset is that of the cast's first byte, from
    // which its byte count is measured.
    putBack(c);
    m_castOffset = m_position;
    cast->offset = m_castOffset;
    m_castBytes = 0;

    // An empty argument means that m_fieldError already holds the reason. The offset shown is that
    // of the field begun last, so a check on a value must come before the next field is read.
    auto fail = [&](const QString &what) {
        *message = QStringLiteral("%1, offset %2: %3 in the cast at offset %4; reading ends here.")
                       .arg(displayName())
                       .arg(m_fieldOffset)
                       .arg(what.isEmpty() ? m_fieldError : what)
                       .arg(m_castOffset);
        return false;
    };
    bool missing = false;
    qint64 n = 0;

    const int version = nextChar();
    // Digits and "-" sort below 'A', so a cast without a version letter starts right at its byte
    // count, and the byte goes back for readInteger().
    if (version >= 'A') {
        cast->versioned = true;
        cast->version = char(version);
    } else {
        putBack(version);
    }
    if (!readInteger(&cast->bytes, &missing))
        return fail(QString());
    // Counted from the cast's first byte, because the byte count includes the version letter and
    // the count field itself.
    const qint64 rest = m_fileSize - m_castOffset;
    if (missing || cast->bytes <= 0 || cast->bytes > rest) {
        // A byte count beyond the end of the file is a cast cut short
        // (the usual damage: a download that stopped) or an absurd count.
        m_fieldError = missing || cast->bytes <= 0
                           ? QStringLiteral("a byte count of %1").arg(cast->bytes)
                           : QStringLiteral("the file ends: a byte count of %1 beyond the %2 bytes left in the file")
                                 .arg(cast->bytes)
                                 .arg(rest);
        return fail(QString());
    }
    // Set only once the count is known to fit the file; the withinCast() checks that follow rely
    // on it.
    m_castBytes = cast->bytes;
    if (!readInteger(&cast->castNumber, &missing))
        return fail(QString());
    // The country code is two fixed characters.
    if (!readChars(2, &cast->country))
        return fail(QString());
    if (!readInteger(&cast->cruiseNumber, &missing))
        return fail(QString());
    qint64 v = 0;
    if (!readFixed(4, &v))
        return fail(QString());
    cast->year = int(v);
    if (!readFixed(2, &v))
        return fail(QString());
    cast->month = int(v);
    if (!readFixed(2, &v))
        return fail(QString());
    cast->day = int(v);
    if (!readFloat(&cast->time, &cast->timeRaw, &cast->timeMissing))
        return fail(QString());
    qint64 raw = 0;
    if (!readFloat(&cast->latitude, &raw, &missing))
        return fail(QString());
    // readFloat() writes no value for a "-", so the missing mark is set here, and likewise for the
    // longitude.
    if (missing)
        cast->latitude = -9999;
    if (!readFloat(&cast->longitude, &raw, &missing))
        return fail(QString());
    if (missing)
        cast->longitude = -99999;
    if (!readInteger(&n, &missing))
        return fail(QString());
    // A missing level count reads as -9999, which must not reach the size check or the columns, so
    // it becomes 0 levels.
    const qint64 levels = missing ? 0 : n;
    if (!readFixed(1, &v))
        return fail(QString());
    cast->profileType = int(v);
    if (!readFixed(2, &v))
        return fail(QString());
    // The field is two characters wide, so "-1" can make it negative. In a cast of 1000 bytes with
    // 3 variables, each level needs 4 bytes, so up to 250 levels pass.
    const qint64 variables = v;
    // Every level holds a depth and a value per variable of at least one
    // byte each.
    if (variables < 0 || !withinCast(levels, variables + 1)) {
        m_fieldError = QStringLiteral("%1 levels of %2 variables do not fit the cast's %3 bytes")
                           .arg(levels)
                           .arg(variables)
                           .arg(m_castBytes);
        return fail(QString());
    }
    cast->levels = int(levels);

    // Collects an entry of a standard variable's code list.
    auto collect = [](QStringList *entries, int wodCode, const QHash<int, QString> &list, qint64 code) {
        // A negative position marks a code that is not among the standard variables, and its entry
        // is dropped. Positions count from 0 but the text from 1: position 0 is written as "var1".
        const int position = RWodTables::standardPosition(wodCode);
        if (position >= 0)
            entries->append(QStringLiteral("var%1 = %2").arg(position + 1).arg(RWodTables::codeText(list, code)));
    };

    // Column 0 is the depth, so codes, values and flags share one index and variable i of the loop
    // lands in column i + 1. It also makes a variable of code 0 count as a duplicate.
    cast->codes.append(0);
    for (qint64 i = 0; i < variables; ++i) {
        qint64 code = 0;
        if (!readInteger(&code, &missing) || !readFixed(1, &v))
            return fail(QString());
        if (cast->codes.contains(int(code))) {
            m_fieldError = QStringLiteral("variable code %1 twice").arg(code);
            return fail(QString());
        }
        cast->codes.append(int(code));
        // Only versioned casts have the variable entries; reading them for others would take the
        // next field for a count.
        if (!cast->versioned)
            continue;
        qint64 entries = 0;
        if (!readInteger(&entries, &missing))
            return fail(QString());
        if (missing)
            entries = 0;
        if (!withinCast(entries, 4)) {
            m_fieldError = QStringLiteral("%1 variable entries").arg(entries);
            return fail(QString());
        }
        for (qint64 k = 0; k < entries; ++k) {
            qint64 entryCode = 0;
            double value = 0;
            if (!readInteger(&entryCode, &missing) || !readFloat(&value, &raw, &missing))
                return fail(QString());
            switch (entryCode) {
            case 2: collect(&cast->projectEntries, int(code), RWodTables::projects(), raw); break;
            case 4: collect(&cast->instituteEntries, int(code), RWodTables::institutes(), raw); break;
            case 5: collect(&cast->instrumentEntries, int(code), RWodTables::instruments(), raw); break;
            case 6: collect(&cast->methodEntries, int(code), RWodTables::methods(), raw); break;
            default: break;
            }
        }
    }

    // Character data.
    qint64 bytes = 0;
    if (!readInteger(&bytes, &missing))
        return fail(QString());
    // The byte count only tells whether the section is there: 0 or "-" means that nothing follows.
    // How far reading goes is set by the fields inside. The secondary and biological headers work
    // the same way.
    if (!missing && bytes > 0) {
        qint64 entries = 0;
        if (!readFixed(1, &entries))
            return fail(QString());
        for (qint64 e = 0; e < entries; ++e) {
            qint64 type = 0;
            if (!readFixed(1, &type))
                return fail(QString());
            if (type == 1 || type == 2) {
                qint64 length = 0;
                QString text;
                if (!readFixed(2, &length))
                    return fail(QString());
                // Two characters can hold a sign, so "-5" reads as -5 without an error from
                // readFixed().
                if (length < 0)
                    return fail(QStringLiteral("a text length of %1").arg(length));
                if (!readChars(int(length), &text))
                    return fail(QString());
                // An empty text does not wipe one set by an earlier entry.
                if (!text.isEmpty())
                    (type == 1 ? cast->originatorsCruise : cast->originatorsStation) = text;
            } else if (type == 3) {
                qint64 count = 0;
                if (!readFixed(2, &count))
                    return fail(QString());
                for (qint64 k = 0; k < count; ++k) {
                    qint64 code = 0, investigator = 0;
                    if (!readInteger(&code, &missing) || !readInteger(&investigator, &missing))
                        return fail(QString());
                    collect(&cast->investigatorEntries, int(code), RWodTables::investigators(), investigator);
                }
            } else {
                // The length of an unknown type is unknown too, so the entry cannot be skipped and
                // the cast ends here.
                m_fieldError = QStringLiteral("character data of type %1").arg(type);
                return fail(QString());
            }
        }
    }

    // Secondary header.
    if (!readInteger(&bytes, &missing))
        return fail(QString());
    if (!missing && bytes > 0) {
        qint64 entries = 0;
        if (!readInteger(&entries, &missing))
            return fail(QString());
        if (missing || !withinCast(entries, 4)) {
            m_fieldError = QStringLiteral("%1 secondary header entries").arg(entries);
            return fail(QString());
        }
        for (qint64 k = 0; k < entries; ++k) {
            qint64 code = 0;
            double value = 0;
            if (!readInteger(&code, &missing) || !readFloat(&value, &raw, &missing))
                return fail(QString());
            // This is the value's state: readFloat() has overwritten what readInteger() reported
            // for the code.
            if (missing)
                continue;
            switch (code) {
            case 2: cast->project = RWodTables::codeText(RWodTables::projects(), raw); break;
            case 3: cast->platform = RWodTables::codeText(RWodTables::platforms(), raw); break;
            case 4: cast->institute = RWodTables::codeText(RWodTables::institutes(), raw); break;
            case 10: cast->bottomDepth = value; break;
            case 54: cast->depthCorrection = RWodTables::codeText(RWodTables::depthCorrections(), raw); break;
            default: break;
            }
        }
    }

    // Biological header, read past.
    if (!readInteger(&bytes, &missing))
        return fail(QString());
    if (!missing && bytes > 0) {
        qint64 entries = 0;
        if (!readInteger(&entries, &missing))
            return fail(QString());
        if (missing || !withinCast(entries, 4)) {
            m_fieldError = QStringLiteral("%1 biological header entries").arg(entries);
            return fail(QString());
        }
        double value = 0;
        // Nothing is kept, but every field must still be parsed, because only its own count digits
        // tell where the next one starts.
        for (qint64 k = 0; k < entries; ++k)
            if (!readInteger(&n, &missing) || !readFloat(&value, &raw, &missing))
                return fail(QString());
        qint64 taxa = 0;
        if (!readInteger(&taxa, &missing))
            return fail(QString());
        if (missing || !withinCast(taxa, 2)) {
            m_fieldError = QStringLiteral("%1 taxa sets").arg(taxa);
            return fail(QString());
        }
        for (qint64 t = 0; t < taxa; ++t) {
            qint64 count = 0;
            if (!readInteger(&count, &missing))
                return fail(QString());
            if (missing || !withinCast(count, 4)) {
                m_fieldError = QStringLiteral("%1 taxa entries").arg(count);
                return fail(QString());
            }
            for (qint64 k = 0; k < count; ++k) {
                // The last one-character field exists only in versioned casts, as with the second
                // flag in the profile data.
                if (!readInteger(&n, &missing) || !readFloat(&value, &raw, &missing) || !readFixed(1, &v)
                    || (cast->versioned && !readFixed(1, &v)))
                    return fail(QString());
            }
        }
    }

    // Profile data.
    const int wodDefault = RWodTables::flagScheme() ? RWodTables::flagScheme()->defaultFlag() - '0' : 0;
    const int columns = cast->codes.size();
    cast->values.resize(columns);
    cast->flags.resize(columns);
    QVector<double *> valueColumns(columns);
    QVector<int *> flagColumns(columns);
    for (int i = 0; i < columns; ++i) {
        cast->values[i].fill(Missing, cast->levels);
        cast->flags[i].fill(wodDefault, cast->levels);
        // Taken after the fill, which may move the memory. The pointers hold only as long as no
        // column is resized, and the loop below resizes none.
        valueColumns[i] = cast->values[i].data();
        flagColumns[i] = cast->flags[i].data();
    }
    const bool depthField = cast->version == 'C' || cast->profileType == 0;
    for (int level = 0; level < cast->levels; ++level) {
        for (int i = 0; i < columns; ++i) {
            if (i == 0 && !depthField) {
                // No bytes are read for the depth here. Levels past the table's end keep Missing,
                // and the depth flags keep the default.
                if (level < StandardLevelCount)
                    valueColumns[0][level] = StandardLevels[level];
                continue;
            }
            double value = 0;
            if (!readFloat(&value, &raw, &missing))
                return fail(QString());
            if (missing)
                continue;
            // Only "-" leaves the flags out: a value written as -9999 has
            // them too, and counts as missing.
            qint64 flag = 0;
            if (!readFixed(1, &flag) || (cast->versioned && !readFixed(1, &v)))
                return fail(QString());
            // Tested on the digits before scaling, so the number of decimals does not matter. It
            // has to come after the flags are read, or the next field would start on them.
            if (raw == -9999)
                continue;
            valueColumns[i][level] = value;
            flagColumns[i][level] = int(flag);
        }
    }

    // The rest of the line.
    c = rawChar();
    // Uses rawChar() because nextChar() would skip the line break and run on into the next cast.
    while (c != EOF && c != '\n')
        c = rawChar();
    return true;
}

