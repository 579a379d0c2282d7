/*
 * Reworks text for labels, numbers, delimited fields, links and single-line output. Label markup
 * is written by applyTextCode and powerOfTenText, resolved to Unicode by textCodesToUnicode
 * through symbolChar and symbolMap, or dropped by stripTextCodes. The QString functions return a
 * new string or change the one passed by reference, while the char functions near the end edit the
 * caller's buffer and may hand back pointers into it. The functions share nothing but constant
 * tables and one pattern built on first use, so they can be called in any order.
 */
#include "textutils.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

const QChar PerMille(0x2030);

// Greek letters that the Latin letters stand for in the symbol font.
char16_t symbolMap(char c)
{
    static const char16_t upper[26] = {
        0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
        0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1,
        0x03A3, 0x03A4, 0x03A5, 0x03DB, 0x03A9, 0x039E, 0x03A8, 0x0396};
    static const char16_t lower[26] = {
        0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03D5, 0x03B3, 0x03B7, 0x03B9,
        0x03C6, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1,
        0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
    // The tables follow the Latin alphabet, not the Greek one, so the offset from 'A' or 'a' is
    // the index: 'B' gives 1 and thus 0x0392. An entry moved to Greek order would change the
    // letters shown.
    if (c >= 'A' && c <= 'Z')
        return upper[c - 'A'];
    if (c >= 'a' && c <= 'z')
        return lower[c - 'a'];
    if (c == '%')
        return 0x2030;
    // Zero means "no counterpart"; symbolChar then keeps the character, so digits and punctuation
    // pass through the symbol font unchanged.
    return 0;
}

} // namespace

// Font 1 is the symbol font; with any other number the character comes back as it is.
QChar symbolChar(QChar c, int font)
{
    if (font != 1)
        return c;
    const ushort u = c.unicode();
    // The range test has to come before the narrowing to char: U+0141 would otherwise be cut to
    // 0x41 and be mapped as if it were 'A'.
    if (u < 1 || u > 127)
        return c;
    const char16_t mapped = symbolMap(static_cast<char>(u));
    return mapped ? QChar(mapped) : c;
}

// Walks the text once, keeping the current font as state: "~$a~#b" gives U+03B1 followed by a
// plain b. Raised and lowered characters end up on the normal line, as plain text has no place for
// their position. A tilde before an unknown code, or at the end, is kept as an ordinary character.
QString textCodesToUnicode(const QString &s)
{
    QString out;
    out.reserve(s.size());
    int font = 0;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('~') && i + 1 < n) {
            const QChar code = s.at(i + 1);
            if (code == QLatin1Char('#')) {
                font = 0;
                ++i;
                continue;
            }
            if (code == QLatin1Char('$')) {
                font = 1;
                ++i;
                continue;
            }
            if (code == QLatin1Char('%')) {
                out += PerMille;
                ++i;
                continue;
            }
            if (code == QLatin1Char('^') || code == QLatin1Char('_')) {
                // Moves onto the character after the code, which is taken literally even if it is
                // a tilde or ampersand. The bounds test covers a text that ends right after "~^"
                // or "~_".
                i += 2;
                if (i < n)
                    out += symbolChar(s.at(i), font);
                continue;
            }
        }
        // Numeric character references, decimal or hexadecimal: "&#945;" and "&#x3B1;" both give
        // U+03B1, whatever the font. Without a closing semicolon the ampersand stays as ordinary
        // text.
        if (c == QLatin1Char('&') && i + 1 < n && s.at(i + 1) == QLatin1Char('#')) {
            const int semi = s.indexOf(QLatin1Char(';'), i + 2);
            if (semi >= 0) {
                QString number = s.mid(i + 2, semi - i - 2);
                int base = 10;
                if (number.startsWith(QLatin1Char('x')) || number.startsWith(QLatin1Char('X'))) {
                    base = 16;
                    number.remove(0, 1);
                }
                bool ok = false;
                const uint code = number.toUInt(&ok, base);
                // Zero, surrogates and values above 0x10FFFF are not characters. Such a reference,
                // like one that is no number, vanishes up to and including its semicolon.
                if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                    const char32_t ucs4 = code;
                    out += QString::fromUcs4(&ucs4, 1);
                }
                i = semi;
                continue;
            }
        }
        out += symbolChar(c, font);
    }
    return out;
}

// Reduces markup to plain characters and tells whether a tilde was met: "H~_2O" becomes "H2O" and
// gives true. Unlike textCodesToUnicode it drops unknown codes together with their tilde, and it
// leaves numeric character references alone.
bool stripTextCodes(QString &s)
{
    QString out;
    out.reserve(s.size());
    bool met = false;
    bool symbol = false;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('~')) {
            met = true;
            if (i + 1 >= n)
                break;
            const QChar code = s.at(++i);
            if (code == QLatin1Char('$'))
                symbol = true;
            else if (code == QLatin1Char('#'))
                symbol = false;
            else if (code == QLatin1Char('%'))
                out += QLatin1String("%0");
            continue;
        }
        // In the symbol font m stands for mu, written here as the usual ASCII substitute u;
        // "~$m~#m" becomes "um". Other symbol letters keep their Latin form.
        if (symbol && c == QLatin1Char('m'))
            out += QLatin1Char('u');
        else
            out += c;
    }
    s = out;
    return met;
}

// Puts the code before each visible character, because a raise or lower code acts on just one.
// Existing "~^" and "~_" go first so that positions do not pile up, while other codes are copied
// whole: "a~$b" with "~^" becomes "~^a~$~^b".
QString applyTextCode(const QString &text, const QString &code)
{
    QString s = text;
    s.remove(QLatin1String("~^"));
    s.remove(QLatin1String("~_"));
    QString out;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('~')) {
            out += c;
            if (i + 1 < n)
                out += s.at(++i);
            continue;
        }
        out += code;
        out += c;
    }
    return out;
}

// The sign needs a raise code of its own, just like a digit: -3 gives "10~^-~^3".
QString powerOfTenText(int exponent)
{
    QString out = QStringLiteral("10");
    for (const QChar c : QString::number(exponent)) {
        out += QLatin1String("~^");
        out += c;
    }
    return out;
}

QString formatNumber(double value, int decimals, bool trim)
{
    // -1e10 marks a missing value and is shown as an empty text.
    if (value == -1e10)
        return QString();
    if (decimals < 0)
        decimals = 0;
    const double magnitude = std::fabs(value);
    // Whole numbers lose their decimals before the exponent test below, so with trim 2000000 is
    // written out in full rather than as a power of ten.
    if (trim && magnitude - std::floor(magnitude) < 1e-8)
        decimals = 0;
    // Very small and very large values switch to significant digits, as fixed decimals would show
    // zeros or needless length: 1234567.8 with 2 decimals uses 5 digits and gives "1.2346e+06".
    if (decimals > 0 && value != 0.0 && (magnitude < 1e-5 || magnitude > 1e6))
        return QString::number(value, 'g', decimals + 3);

    QString text = QString::number(value, 'f', decimals);
    if (trim && text.contains(QLatin1Char('.'))) {
        int end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
            --end;
        text.truncate(end);
    }
    return text;
}

QString percentText(int n, int total)
{
    if (n == 0 || total == 0)
        return QStringLiteral("-");
    // Multiplying by 100 in 64 bits avoids overflow for large counts. The division drops the
    // fraction: 2 of 3 gives "66", and 1 of 300 gives "0", unlike the "-" for no items.
    return QString::number(static_cast<int64_t>(n) * 100 / total);
}

QString countOfTotalText(int n, int total, const QString &noun)
{
    if (n == total)
        return QStringLiteral("All %1 %2").arg(n).arg(noun);
    // The noun is filled in last, so a percent sign in it cannot be taken for a place marker.
    return QStringLiteral("%1 of %2 %3").arg(n).arg(total).arg(noun);
}

double toDoubleOr(const QString &text, double fallback)
{
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

// Separators between quotes do not split: a,"b,c" gives the fields a and b,c. An unclosed quote
// runs to the end of the line, and an empty quote text turns quoting off.
QStringList splitQuotedLine(const QString &lineIn, QChar separator, const QString &quote)
{
    if (separator.isNull())
        return QStringList{lineIn};
    // With a blank as separator, runs of white space count as one, so aligned columns give no
    // empty fields. This also collapses blanks inside quotes.
    const QString line = separator == QLatin1Char(' ') ? lineIn.simplified() : lineIn;

    QStringList fields;
    const int n = line.size();
    const int qlen = quote.size();
    bool inQuotes = false;
    int start = 0;
    int i = 0;
    while (i < n) {
        if (qlen > 0 && line.midRef(i, qlen) == quote) {
            inQuotes = !inQuotes;
            i += qlen;
            continue;
        }
        if (!inQuotes && line.at(i) == separator) {
            fields.append(line.mid(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    fields.append(line.mid(start));

    // A line that was not split keeps its quotes and outer blanks. The length test below stops a
    // field made of one lone quote from matching as both opening and closing.
    if (fields.size() >= 2) {
        for (QString &f : fields) {
            f = f.trimmed();
            if (qlen > 0 && f.size() >= 2 * qlen && f.startsWith(quote) && f.endsWith(quote))
                f = f.mid(qlen, f.size() - 2 * qlen);
        }
    }
    return fields;
}

// Text not enclosed by the two characters is left entirely unchanged, outer blanks included.
// Inside an enclosed text, doubled double quotes become single ones, whatever the enclosing
// characters are.
void unquoteText(QString &text, QChar opening, QChar closing)
{
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(opening) && t.endsWith(closing)) {
        text = t.mid(1, t.size() - 2);
        text.replace(QLatin1String("\"\""), QLatin1String("\""));
    }
}

// Entries are applied in table order, and later ones also see text inserted by earlier ones. If
// one name begins another, the longer must come first. An empty name is skipped because it would
// match between all characters.
QString substituteVariables(const QString &text, const QList<QPair<QString, QString>> &table)
{
    QString out = text;
    for (const auto &entry : table) {
        if (!entry.first.isEmpty())
            out.replace(entry.first, entry.second, Qt::CaseSensitive);
    }
    return out;
}

// Tries _(1), _(2) and so on until one is free: with "T" and "T_(1)" taken, "T" becomes "T_(2)".
// Names that differ in case count as different.
QString makeUniqueName(const QString &name, const QStringList &taken)
{
    if (name.isEmpty() || !taken.contains(name, Qt::CaseSensitive))
        return name;
    for (int k = 1;; ++k) {
        const QString candidate = name + QStringLiteral("_(%1)").arg(k);
        if (!taken.contains(candidate, Qt::CaseSensitive))
            return candidate;
    }
}

int countContaining(const QStringList &list, const QString &text, Qt::CaseSensitivity cs)
{
    int count = 0;
    for (const QString &entry : list) {
        if (entry.contains(text, cs))
            ++count;
    }
    return count;
}

int indexOfString(const QStringList &list, const QString &text, int start, Qt::CaseSensitivity cs)
{
    if (start < 0)
        start = 0;
    for (int i = start; i < list.size(); ++i) {
        if (list.at(i).compare(text, cs) == 0)
            return i;
    }
    return -1;
}

uint64_t hashString64(const QString &text)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    // ASCII texts are their own UTF-8 bytes: no conversion needed.
    const QChar *chars = text.constData();
    const int n = text.size();
    int i = 0;
    for (; i < n; ++i) {
        const ushort u = chars[i].unicode();
        if (u >= 0x80)
            break;
        if (u == 0)
            return hash;
        hash ^= u;
        hash *= 0x100000001b3ULL;
    }
    if (i == n)
        return hash;
    // At the first non-ASCII character the hash starts again from the seed, since the loop below
    // covers the whole text, including the part already hashed. Both paths must use the same
    // constants, or the value would depend on the path taken.
    hash = 0xcbf29ce484222325ULL;
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        if (c == 0)
            break;
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// The blanks are part of the test, so a unit such as "days since 1950-01-01" matches while a word
// merely containing "since" does not.
bool isSinceUnit(const QString &units)
{
    return units.contains(QLatin1String(" since "), Qt::CaseInsensitive);
}

bool isLinkField(const QString &name, const QString &value)
{
    if (value.isEmpty())
        return false;
    if (name.contains(QLatin1String("doi"), Qt::CaseInsensitive)
        || name.compare(QLatin1String("local_cdi_id"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("edmo_code"), Qt::CaseInsensitive) == 0)
        return true;
    static const char *const markers[] = {"doi:", "doi.", "http:", "https:", "ftp:"};
    for (const char *m : markers) {
        if (value.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

namespace {

const QRegularExpression &sdnPattern()
{
    // Built once, on first use. The greedy middle part runs to the last "::" in the line, so the
    // match start is reliable as a term's beginning but the match end is not its end.
    static const QRegularExpression re(QStringLiteral("SDN:.*::"));
    return re;
}

} // namespace

bool isSdnUrn(const QString &text)
{
    return sdnPattern().match(text).hasMatch();
}

QStringList sdnVocabularyUrls(const QString &text, const QString &vocabularyRoot)
{
    QStringList urls;
    int from = 0;
    while (from <= text.size()) {
        const QRegularExpressionMatch m = sdnPattern().match(text, from);
        if (!m.hasMatch())
            break;
        const int start = m.capturedStart();
        // A term ends at the next blank or at the end of the text. "SDN:P01::TEMP" splits into
        // SDN, P01 and TEMP, the empty part between the colons being skipped, and adds
        // "P01/current/TEMP/" to the root.
        int end = text.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = text.size();
        const QStringList parts = text.mid(start, end - start).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (parts.size() >= 3)
            urls.append(QStringLiteral("%1%2/current/%3/").arg(vocabularyRoot, parts.at(1), parts.at(2)));
        // Going on just behind "SDN:" guarantees progress and still finds further terms that the
        // greedy match had swallowed.
        from = start + 4;
    }
    return urls;
}

QString fileUrl(const QString &path)
{
    return QStringLiteral("file:///") + path;
}

// Cuts the line up in place by writing zero bytes over the separators; the fields point into it
// and last no longer than the buffer. Null or empty input gives 0 and leaves the fields array
// untouched.
int splitCString(char *line, const char *separator, char **fields, int maxFields)
{
    if (!line || !*line || !fields || maxFields < 1)
        return 0;
    if (char *lf = std::strchr(line, '\n'))
        *lf = 0;
    if (char *cr = std::strchr(line, '\r'))
        *cr = 0;

    // Runs of blanks act as one separator here, and leading or trailing blanks make no field. Once
    // maxFields is reached, the rest of the line is ignored.
    if (separator && std::strcmp(separator, " ") == 0) {
        int count = 0;
        char *p = line;
        while (count < maxFields) {
            while (*p == ' ')
                ++p;
            if (!*p)
                break;
            fields[count++] = p;
            while (*p && *p != ' ')
                ++p;
            if (!*p)
                break;
            *p++ = 0;
        }
        return count;
    }

    // Other separators keep empty fields: "a,,b" gives three. The whole line counts as the first
    // field until a separator is found.
    int count = 1;
    fields[0] = line;
    if (!separator || !*separator)
        return count;
    char *p = std::strstr(line, separator);
    while (p) {
        *p = 0;
        if (count < maxFields)
            fields[count++] = p + 1;
        p = std::strstr(p + 1, separator);
    }
    return count;
}

// Returns a pointer into the buffer, possibly beyond its start, so memory must be released through
// the original pointer. At the end just blanks are cut, not tabs or line ends.
char *trimCString(char *text)
{
    if (!text || !*text)
        return text;
    // Leading blanks and control characters go; bytes above 126 are letters
    // of the 8-bit code page and stay.
    char *p = text;
    while (*p && (static_cast<unsigned char>(*p) <= 32 || static_cast<unsigned char>(*p) == 127))
        ++p;
    size_t len = std::strlen(p);
    while (len > 0 && p[len - 1] == ' ')
        p[--len] = 0;

    bool numeric = len > 0;
    bool hasPoint = false;
    for (size_t i = 0; i < len; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c < 33)
            continue;
        if (c == '.')
            hasPoint = true;
        if (!(std::isdigit(c) || c == '+' || c == ',' || c == '-' || c == '.' || c == '/')) {
            numeric = false;
            break;
        }
    }
    // Trailing zeros go only when there is a decimal point, so "12.500" becomes "12.5" but "100"
    // stays. The loop stops at the last point, and a letter such as an exponent's e prevents the
    // trimming.
    if (numeric && hasPoint) {
        const char *lastPoint = std::strrchr(p, '.');
        while (len > 0 && p + len - 1 > lastPoint && p[len - 1] == '0')
            p[--len] = 0;
    }
    return p;
}

// The result is empty when there is no equals sign. The buffer needs room for the rest of the line
// with its line end, which is cut after copying, and must not overlap the line. Blanks after the
// sign stay.
void valueAfterEquals(char *out, const char *line)
{
    if (!out)
        return;
    *out = 0;
    if (!line)
        return;
    const char *eq = std::strchr(line, '=');
    if (!eq)
        return;
    std::strcpy(out, eq + 1);
    if (char *lf = std::strchr(out, '\n'))
        *lf = 0;
    if (char *cr = std::strchr(out, '\r'))
        *cr = 0;
}

// The size is the capacity of the buffer including the zero byte, hence the strict comparisons
// below. The result is built apart from the text, so inserted replacements are not searched again
// and replacing "a" by "aa" comes to an end.
void replaceInCString(char *text, const char *search, const char *replacement, int size)
{
    if (!text || !search || !*search || size < 1 || !std::strstr(text, search))
        return;
    if (!replacement)
        replacement = "";
    const std::string source(text);
    const size_t searchLen = std::strlen(search);
    const size_t replLen = std::strlen(replacement);
    const size_t limit = static_cast<size_t>(size);
    std::string out;
    size_t pos = 0;
    for (size_t hit = source.find(search); hit != std::string::npos; hit = source.find(search, pos)) {
        const size_t pieceLen = hit - pos;
        if (out.size() + pieceLen + replLen < limit) {
            out.append(source, pos, pieceLen);
            out.append(replacement, replLen);
        }
        pos = hit + searchLen;
    }
    const size_t restLen = source.size() - pos;
    if (restLen > 0 && out.size() + restLen < limit)
        out.append(source, pos, restLen);
    std::memcpy(text, out.c_str(), out.size() + 1);
}

// Cuts the text at its first LF or CR, so anything behind a line end in the middle is lost as
// well.
void removeNewline(char *text)
{
    if (!text)
        return;
    if (char *lf = std::strchr(text, '\n'))
        *lf = 0;
    if (char *cr = std::strchr(text, '\r'))
        *cr = 0;
}

char *lowerCaseInPlace(char *text)
{
    if (!text)
        return text;
    // tolower is undefined for negative values, which plain char can give for bytes above 127; the
    // cast avoids that.
    for (char *p = text; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return text;
}

// The common case without control characters returns the text itself and builds nothing.
// Backslashes pass unchanged, so an escaped LF and a literal backslash followed by n look alike in
// the result.
QString escapeControlCharacters(const QString &text, bool keepTabs)
{
    const auto needsEscape = [keepTabs](QChar c) {
        const ushort u = c.unicode();
        if (u == '\t')
            return !keepTabs;
        return u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029;
    };
    if (std::none_of(text.begin(), text.end(), needsEscape))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (!needsEscape(c)) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            // Two hexadecimal digits are enough below 0x100, as for BEL, "\x07"; the line and
            // paragraph separators need four.
            out += c.unicode() < 0x100
                       ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}
