/*
 * Turns CNV text into stations in three steps. readHeader collects column entries, cast lines and
 * key/value entries and builds the import variables; startReading stores the data lines column by
 * column and splits them into casts; readNextStation then hands out one cast per call, averaged
 * into bins or as measured. Later steps rest on what earlier ones left behind: the header's line
 * and field counts size the records, and each cast is a range of rows in those records.
 * headerEntries is shared throughout, and reading adds to it, so metadata texts come from both the
 * file and the reader.
 */
#include "rseabirdfilereader.h"

#include "filereaderformats.h"
#include "fileutils.h"
#include "huxcollection.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"
#include "rvarassociation.h"
#include "typedvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

using V = HUXVariable;

namespace {

// Per file, the lines of one kind of damage that are named one by one; the
// rest are counted in a closing line.
constexpr int maxNamedLines = 10;

// The lowest of the work records -2 to -4 of the bin averaging.
constexpr int FirstWorkRecord = -4;

// Meta indices up to this one are the standard header fields, which the
// station header carries.
constexpr int LastHeaderMetaIndex = 11;

// Sea-Bird writes every value right-aligned in a field of this width.
constexpr int CnvFieldWidth = 11;

// How far identify looks for the "*END*" line.
constexpr qint64 identifyScanLimit = 4 * 1024 * 1024;

// Codes of the pressure and depth columns that can steer the cast split and the binning. Names are
// compared whole and with case, so "prDM" matches and "prdm" does not. toPressure converts the
// codes that are not in decibars, so a new code here may need a branch there.
const char *const primaryCodes[] = {"prM",  "prDM", "pr50M", "prSM", "prdM", "prE",   "prDE",  "pr50E",
                                    "prSE", "prdE", "fgp0",  "fgp1", "fgp2", "fgp3",  "fgp4",  "fgp5",
                                    "fgp6", "fgp7", "depSM", "depFM", "dNMEA", "depSF", "depFF"};

// A character that no column entry holds: NUL and the other control
// characters (a tab is a blank), and what an undefined byte of the code
// page decodes to.
bool isNoEntryText(QChar ch)
{
    const ushort c = ch.unicode();
    return (c < 0x20 && c != '\t') || (c >= 0x7f && c <= 0x9f) || c == QChar::ReplacementCharacter;
}

bool isBlank(ushort c)
{
    // The range from '\n' to '\r' takes in vertical tab and form feed. The Unicode lookup runs
    // only above 127, for characters such as the no-break space, which keeps the test cheap for
    // plain ASCII data.
    return c == ' ' || c == '\t' || (c >= '\n' && c <= '\r') || (c > 127 && QChar(c).isSpace());
}

locale_t cNumericLocale()
{
    // Created once and kept for the life of the program. With the user's own locale strtod could
    // expect a decimal comma and stop at the point of "13.5", so that good fields would be
    // refused.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// A data field as a finite number: plain decimal notation only, so that
// texts such as "nan", "inf" or hexadecimal numbers are not values.
bool parseField(const QChar *d, int n, double *value)
{
    // strtod needs a terminated 8-bit string, so the field is copied here. At most 63 characters
    // fit beside the terminator; a longer field is refused rather than cut, since a cut number
    // would be a different value.
    char bytes[64];
    if (n <= 0 || n >= static_cast<int>(sizeof bytes))
        return false;
    for (int k = 0; k < n; ++k) {
        const ushort c = d[k].unicode();
        // The character test alone does not prove a number: "1-2" or a lone "." gets through and
        // is left to the check of where strtod stops.
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
        bytes[k] = static_cast<char>(c);
    }
    bytes[n] = '\0';
    char *stop = nullptr;
    const double v = strtod_l(bytes, &stop, cNumericLocale());
    // The whole field must have been consumed: "13.5181-218.764914" stops after "13.5181" and is
    // refused instead of giving its first half. The finiteness test catches overflow, as in
    // "1e999". On failure *value keeps what the caller had in it.
    if (stop != bytes + n || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool sameText(const QChar *d, int n, const QString &text)
{
    // Compares the written text, not the number, so a bad flag is recognised only in the notation
    // the header uses. A header without a bad flag leaves the text empty, which matches no field
    // because fields have at least one character.
    return n == text.size() && std::memcmp(d, text.constData(), sizeof(QChar) * static_cast<size_t>(n)) == 0;
}

// "key" and "value" around the first separator, both simplified; false
// without one.
bool splitEntry(const QString &text, QChar separator, QString *key, QString *value)
{
    // The first separator counts, so a value may hold further ones: "Start: 12:30" gives the key
    // "start" and the value "12:30". Keys are lowered because lookups in headerEntries use lower
    // case; values keep their case.
    const int p = text.indexOf(separator);
    if (p < 0)
        return false;
    *key = text.left(p).simplified().toLower();
    *value = text.mid(p + 1).simplified();
    return true;
}

bool startsWithHeaderLine(const QByteArray &bytes)
{
    // A UTF-8 byte order mark may stand before the first header line and is stepped over.
    int i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return bytes.mid(i, 10) == "* Sea-Bird";
}

// A line "*END*" in the bytes; the first byte begins a line only at the
// start of the file.
bool holdsEndLine(const QByteArray &bytes, bool fileStart)
{
    int from = 0;
    for (;;) {
        const int p = bytes.indexOf("*END*", from);
        if (p < 0)
            return false;
        // A match at position 0 with fileStart false has no byte before it to prove a line start,
        // so it is not accepted. "*END*" inside a line is passed over and the search goes on one
        // byte later.
        if ((p == 0 && fileStart) || (p > 0 && (bytes.at(p - 1) == '\n' || bytes.at(p - 1) == '\r')))
            return true;
        from = p + 1;
    }
}

} // namespace

// The text is read from filePath when there is one and from sourcePath otherwise. A bin size of
// NaN, infinity, zero or less is stored as 0, which binLayout answers with an empty layout, and
// the samples then go out unaveraged.
RSeabirdFileReader::RSeabirdFileReader(RImporter *importer, const QString &sourcePath,
                                       const QString &filePath, double bins, bool split)
    : RFileReader(importer, sourcePath, filePath),
      RTextFile(filePath.isEmpty() ? sourcePath : filePath, nullptr),
      // A bin size that is no positive number turns the averaging off.
      binSize(std::isfinite(bins) && bins > 0.0 ? bins : 0.0),
      splitCasts(split)
{
    // Every column is one value per scan: an underway file's latitude and
    // longitude columns are data, the position comes from the header.
    m_classifyByLabel = false;
}

RSeabirdFileReader::~RSeabirdFileReader() = default;

FileReaderFormat RSeabirdFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("Seabird");
    f.importActions = {ImportAction::Seabird};
    f.suffixes = QStringList{QStringLiteral(".cnv")};
    f.identify = [](const QString &path, const QByteArray &firstBytes) {
        return static_cast<FileReaderFormat::Claim>(identifyFile(path, firstBytes));
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        // A reader made without an importer does no averaging but still splits casts at the
        // turning point.
        const double bins = importer ? importer->cnvBinSize() : 0.0;
        const bool split = importer ? importer->cnvSplitCasts() : true;
        return new RSeabirdFileReader(importer, source, file, bins, split);
    };
    return f;
}

// Claims a file only when it both begins like a CNV header and has an "*END*" line. The cheap
// tests on the first bytes come before the file is scanned, so files of other formats are turned
// down quickly.
int RSeabirdFileReader::identifyFile(const QString &path, const QByteArray &given)
{
    QByteArray firstBytes = given;
    // A caller may pass no bytes; they are then read here. If the file does not open they stay
    // empty, and the header test below answers No.
    if (firstBytes.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            firstBytes = file.read(1024);
    }
    if (!startsWithHeaderLine(firstBytes))
        return FileReaderFormat::No;
    if (holdsEndLine(firstBytes, true))
        return FileReaderFormat::Yes;
    // Headers with sensor blocks run to many kilobytes: look further.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileReaderFormat::No;
    QByteArray tail;
    bool fileStart = true;
    qint64 read = 0;
    // The limit is tested before each read, so full chunks of 64 KiB make 64 reads at most. A
    // header that ends beyond that is not claimed.
    while (read < identifyScanLimit && !file.atEnd()) {
        const QByteArray chunk = file.read(64 * 1024);
        if (chunk.isEmpty())
            break;
        read += chunk.size();
        // The end of the previous chunk goes along: the line end before
        // "*END*", or a part of it, may stand there.
        const QByteArray window = tail + chunk;
        if (holdsEndLine(window, fileStart))
            return FileReaderFormat::Yes;
        // Five bytes are enough: a line end and up to four characters of "*END*". If one chunk
        // ends in "\n*END" and the next begins with "*", the joined window holds the whole mark
        // together with the line end that proves it.
        tail = window.right(5);
        fileStart = false;
    }
    return FileReaderFormat::No;
}

// --- Header -----------------------------------------------------------------

bool RSeabirdFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    // Everything an earlier header left is cleared first, so the same reader can read a header
    // again without mixing old columns, casts or entries into the new ones.
    lineCount = 0;
    headerEndLine = -1;
    badFlagText.clear();
    primaryColumn = scanColumn = flagColumn = RSeabirdColumn();
    castLines.clear();
    columns.clear();
    headerEntries.clear();
    m_columnLines.clear();
    m_castLineNumbers.clear();
    // -1 means that the header has no such line. A line whose number does not read gives -2
    // instead, which the warnings report as an unreadable number.
    m_nquan = m_nquanLine = m_nvaluesLine = -1;
    m_nvalues = -1;
    if (!open()) {
        if (log)
            log->addError(msgFileNotOpened);
        return false;
    }
    while (!RTextFile::atEnd()) {
        const QString line = readLine();
        if (line.startsWith(QLatin1String("*END*"))) {
            // The line number of "*END*" divides the file: lines up to and including it are
            // header, those after it are data. It stays -1 when the mark is absent.
            headerEndLine = lineNumber();
            break;
        }
        readHeaderLine(line, log);
    }
    if (headerEndLine >= 0) {
        // Only the number of data lines is wanted here: they are neither
        // decoded nor split until the import reads them.
        skipRemainingLines();
        lineCount = lineNumber();
    } else if (log) {
        log->addWarning(QStringLiteral("%1: no '*END*' line ends the header (%2 lines). The file holds no data lines.")
                            .arg(displayName())
                            .arg(lineNumber()));
    }
    RTextFile::close();
    // Must run before the import variables are built, because it drops the column entries that
    // cannot be read and picks the primary column.
    checkColumnNumbers(log);
    // buildImportVariables takes no log, so it reaches this one through the member. It is set back
    // to null afterwards, so that no pointer to the caller's log outlives the call.
    m_headerLog = log;
    const bool ok = buildImportVariables();
    m_headerLog = nullptr;
    return ok;
}

// The first matching prefix decides, and a line that matches none is ignored. Nothing is checked
// across lines here, because the counts can stand before the column entries they announce;
// checkColumnNumbers and startReading compare them later.
void RSeabirdFileReader::readHeaderLine(const QString &line, RMessageLog *log)
{
    QString key, value;
    if (line.startsWith(QLatin1String("# name"))) {
        QString text = line;
        text.remove(QStringLiteral("# name "));
        const int eq = text.indexOf(QLatin1Char('='));
        const int colon = text.indexOf(QLatin1Char(':'));
        bool ok = false;
        const int index = eq >= 0 ? text.left(eq).trimmed().toInt(&ok) : -1;
        // "# name 0 = prDM: Pressure [db]" gives the number 0, the code "prDM" and the description
        // "Pressure [db]". A missing colon has position -1 and so also fails the test colon <= eq.
        if (eq < 0 || colon <= eq || !ok) {
            if (log)
                log->addWarning(QStringLiteral("%1 (line=%2): column entry '%3' does not read. Column dropped.")
                                    .arg(displayName())
                                    .arg(lineNumber())
                                    .arg(line.left(80)));
            return;
        }
        // The processing software writes the column entries from its own
        // table of variables in the instrument's code page, with letters
        // beyond ASCII (sigma-theta is "sigma-" and the byte 0xE9, an e
        // with acute accent in Windows-1252); control characters and bytes
        // the code page leaves undefined are no text and mean damage.
        if (log && std::any_of(line.cbegin(), line.cend(), isNoEntryText))
            log->addWarning(QStringLiteral("%1 (line=%2): column entry '%3' holds control characters or bytes that "
                                           "are no text, which no column entry holds; the file is damaged. Entry "
                                           "read as it stands.")
                                .arg(displayName())
                                .arg(lineNumber())
                                .arg(line.left(80)));
        RSeabirdColumn c;
        c.index = index;
        c.name = text.mid(eq + 1, colon - eq - 1).trimmed();
        c.description = text.mid(colon + 1).trimmed();
        columns.append(c);
        m_columnLines.append(lineNumber());
    } else if (line.startsWith(QLatin1String("# bad_flag ="))) {
        // Kept as text because the data fields are compared with it before they are parsed.
        badFlagText = QString(line).remove(QStringLiteral("# bad_flag =")).trimmed();
    } else if (line.startsWith(QLatin1String("* cast"))) {
        // The stored text begins with the cast number, from which splitCast counts its positions.
        // The line numbers are appended in step, so index k means the same cast in both lists.
        castLines.append(QString(line).remove(QStringLiteral("* cast")).trimmed());
        m_castLineNumbers.append(lineNumber());
    } else if (line.startsWith(QLatin1String("* NMEA")) && line.contains(QLatin1Char('='))) {
        // These lines separate with '=', since a time value has colons of its own. "* NMEA
        // Latitude = 10 30.00 N" is stored under "latitude", the key that the cast's position is
        // looked up by.
        if (splitEntry(QString(line).remove(QStringLiteral("* NMEA")), QLatin1Char('='), &key, &value))
            addHeaderEntry(key, value);
    } else if (line.startsWith(QLatin1String("**")) && line.contains(QLatin1Char(':'))) {
        if (splitEntry(QString(line).remove(QStringLiteral("**")), QLatin1Char(':'), &key, &value))
            addHeaderEntry(key, value);
    } else if (line.startsWith(QLatin1String("# nquan ="))) {
        // Only checked against the column entries; the entries decide.
        bool ok = false;
        const int n = line.mid(9).trimmed().toInt(&ok);
        // Negative numbers count as unreadable too, so -1 keeps its meaning of an absent line.
        m_nquan = ok && n >= 0 ? n : -2;
        m_nquanLine = lineNumber();
    } else if (line.startsWith(QLatin1String("# nvalues ="))) {
        bool ok = false;
        const qint64 n = line.mid(11).trimmed().toLongLong(&ok);
        m_nvalues = ok && n >= 0 ? n : -2;
        m_nvaluesLine = lineNumber();
    }
}

void RSeabirdFileReader::addHeaderEntry(const QString &key, const QString &value)
{
    // The first value that is not empty wins, whichever kind of line it came from. An entry left
    // blank therefore does not block a filled one further down.
    if (!value.isEmpty() && !headerEntries.contains(key))
        headerEntries.insert(key, value);
}

// The column numbers are to run from 0 to n - 1 over the n entries; an entry
// outside that range, or one that repeats a number, would read the wrong
// field or write beyond its record, and is dropped.
void RSeabirdFileReader::checkColumnNumbers(RMessageLog *log)
{
    // Both counts are taken before entries are dropped, because the data lines still have a field
    // for a dropped column. With the numbers 0, 1, 2, 2, 4 the second 2 goes, yet field 4 must
    // still land in record 4.
    const int n = columns.size();
    m_fieldCount = n;
    m_recordCount = n;
    if (m_nquanLine >= 0 && m_nquan != n && log)
        log->addWarning(QStringLiteral("%1 (line=%2): the header announces %3 columns but has %4 column entries.")
                            .arg(displayName())
                            .arg(m_nquanLine)
                            .arg(m_nquan < 0 ? QStringLiteral("an unreadable number of") : QString::number(m_nquan))
                            .arg(n));
    QList<RSeabirdColumn> kept;
    QVector<int> keptLines;
    QSet<int> seen;
    for (int i = 0; i < n; ++i) {
        const RSeabirdColumn &c = columns.at(i);
        QString problem;
        // The upper bound is the number of entries, not the announced number of columns: five
        // entries allow 0 to 4. This keeps a kept column's number usable as an index into the
        // records.
        if (c.index < 0 || c.index >= n)
            problem = QStringLiteral("is outside 0 to %1").arg(n - 1);
        else if (seen.contains(c.index))
            problem = QStringLiteral("repeats an earlier column");
        if (!problem.isEmpty()) {
            if (log)
                log->addWarning(QStringLiteral("%1 (line=%2): column number %3 of '%4' %5. Column dropped.")
                                    .arg(displayName())
                                    .arg(m_columnLines.value(i))
                                    .arg(c.index)
                                    .arg(c.name, problem));
            continue;
        }
        // Noted only for entries that are kept, so an entry dropped as out of range takes no
        // number from another.
        seen.insert(c.index);
        kept.append(c);
        keptLines.append(m_columnLines.value(i));
    }
    columns = kept;
    m_columnLines = keptLines;
    // Runs over the kept columns, so the primary column's number fits the records. The first
    // column with a primary code wins, in the order of the header entries; without one the index
    // stays -1 and the casts are neither split nor binned.
    for (const RSeabirdColumn &c : qAsConst(columns)) {
        if (c.name == QLatin1String("flag"))
            flagColumn = c;
        else if (c.name == QLatin1String("scan"))
            scanColumn = c;
        else if (primaryColumn.index < 0 && isPrimaryCode(c))
            primaryColumn = c;
    }
}

bool RSeabirdFileReader::isPrimaryCode(const RSeabirdColumn &column)
{
    for (const char *code : primaryCodes) {
        if (column.name == QLatin1String(code))
            return true;
    }
    return false;
}

// Builds one variable per kept column besides the metadata, and picks the variable that makes the
// file a profile or a time series. Without a depth, pressure or time column it returns false, and
// readHeader fails with it.
bool RSeabirdFileReader::buildImportVariables()
{
    if (columns.isEmpty())
        return false;
    // The associations go first, since they point to the import variables that are deleted next.
    clearAssociations();
    deleteImportVariables();
    m_dataField = HUXCollection::Ocean;
    m_dataType = HUXCollection::Profiles;

    QList<HUXVariable *> meta = RCollection::defaultMetaVariables();
    if (meta.size() > 1)
        meta.at(1)->setValueType(V::INDEXED_TEXT, 21);
    for (const HUXVariable *m : qAsConst(meta))
        m_importVariables.append(new RImportVariable(*m));
    // The import variables were built from copies of these objects, so the originals are freed
    // here.
    qDeleteAll(meta);

    struct MetaSpec
    {
        const char *label;
        int varType;
        const char *keys;
    };
    // The keys are the headerEntries names that setStationHeader tries in turn: for Ship first
    // "ship", then "vessel". The entries "cast type" and "comments" are set by the reader itself,
    // so values of the file under these keys do not reach the stations.
    const MetaSpec extra[] = {{"Cast Type", V::METABASIC, "cast type"},
                              {"Comments", V::METACOMMENTSLINK, "comments"},
                              {"Operator", V::METABASIC, "operator"},
                              {"Ship", V::METABASIC, "ship | vessel"}};
    for (const MetaSpec &s : extra)
        addImportVariable(-1, QString::fromLatin1(s.label), QString(), 0, s.varType, V::INDEXED_TEXT, 4,
                          HUXQualityFlagSet::HUX, QString::fromLatin1(s.keys));

    // Display texts taken so far, in lower case: the collection keeps one
    // variable per label and units, case aside.
    QSet<QString> taken;
    for (int i = 0; i < columns.size(); ++i) {
        const RSeabirdColumn &c = columns.at(i);
        if (c.name == QLatin1String("flag")) {
            // Sea-Bird's processing marks scans it rejects there (0 good,
            // the bad flag rejected); the values themselves stay as they
            // were measured and are read.
            if (m_headerLog)
                m_headerLog->addWarning(QStringLiteral("%1 (line=%2): column %3 '%4: %5' is not imported: the scan "
                                                       "flags of Sea-Bird's processing are not read.")
                                            .arg(displayName())
                                            .arg(m_columnLines.value(i))
                                            .arg(c.index)
                                            .arg(c.name, c.description));
            continue;
        }
        // The column's own number goes in, not i: once an entry has been dropped the two differ.
        // With the numbers 0, 1, 2, 4 the last column has i = 3 but its values are in record 4.
        RImportVariable *v = addImportVariable(c.index, c.description, 2, V::BASIC, V::FLOAT, 4,
                                               HUXQualityFlagSet::HUX, QString());
        uniqueColumnLabel(v, c, m_columnLines.value(i), taken);
        // The first suitable column decides, so a time column standing before the pressure makes
        // the file a time series. This choice goes by the description, whereas primaryColumn goes
        // by the code; the two may be different columns.
        if (m_primaryImportVariable)
            continue;
        const QString d = c.description;
        if (d.contains(QLatin1String("depth"), Qt::CaseInsensitive)
            || d.contains(QLatin1String("pressure"), Qt::CaseInsensitive)) {
            m_primaryImportVariable = v;
            m_dataType = HUXCollection::Profiles;
        } else if (d.contains(QLatin1String("time"), Qt::CaseInsensitive)
                   || d.contains(QLatin1String("julian days"), Qt::CaseInsensitive)) {
            m_primaryImportVariable = v;
            m_dataType = HUXCollection::TimeSeries;
        }
    }
    return m_primaryImportVariable != nullptr;
}

void RSeabirdFileReader::uniqueColumnLabel(RImportVariable *v, const RSeabirdColumn &c, int line,
                                           QSet<QString> &taken)
{
    // A description written twice (a quantity derived twice) would make
    // one variable of two columns and drop the second: the repeat gets a
    // number, as "Depth_2 [salt water, m]", and keeps its values.
    const QString label = v->label();
    // The number is put behind the original label on every turn, so a third "Depth" becomes
    // "Depth_3" and not "Depth_2_3". The loop also steps over a numbered label that the file
    // itself has already used.
    for (int n = 2; taken.contains(v->displayLabel().toLower()); ++n)
        v->setLabel(QStringLiteral("%1_%2").arg(label).arg(n));
    taken.insert(v->displayLabel().toLower());
    if (v->label() != label && m_headerLog)
        m_headerLog->addWarning(QStringLiteral("%1 (line=%2): column %3 '%4' repeats the description '%5' of an "
                                               "earlier column; it is imported as '%6'.")
                                    .arg(displayName())
                                    .arg(line)
                                    .arg(c.index)
                                    .arg(c.name, c.description, v->displayLabel()));
}

// --- Reading ----------------------------------------------------------------

RMessageLog *RSeabirdFileReader::runLog() const
{
    // Null when the reader has no importer, so callers test the result before they write to it.
    return m_importer ? m_importer->messageLog() : nullptr;
}

void RSeabirdFileReader::warnLine(int &counter, const QString &message)
{
    // Counts beyond the limit as well, because startReading reports the rest from it: 14 bad lines
    // give ten messages and a closing "4 more".
    ++counter;
    if (counter <= maxNamedLines)
        if (RMessageLog *log = runLog())
            log->addWarning(message);
}

bool RSeabirdFileReader::atEnd()
{
    // castIndex is the cast handed out last. After the last station it is still inside the list,
    // so this turns true only when a further readNextStation has found nothing.
    return !m_started || castIndex >= casts.size();
}

int RSeabirdFileReader::progressPermille()
{
    if (casts.isEmpty())
        return 0;
    // With three casts the first gives 1 * 1000 / 3 = 333. The cap is needed because castIndex
    // reaches casts.size() at the end, which would give more than 1000.
    return static_cast<int>(qMin<qint64>(1000, (qint64(castIndex) + 1) * 1000 / casts.size()));
}

// Only chooses the path; startReading creates the file. An empty path means that the header is not
// copied.
void RSeabirdFileReader::openCommentsFile()
{
    m_commentsPath.clear();
    auto *target = dynamic_cast<RCollection *>(targetCollection());
    const QString folder = target ? target->commentsDir() : QString();
    // Without a comments folder the header is not copied: a file beside
    // the program's working folder would belong to nothing.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    m_commentsPath = uniqueFileName(QDir(folder).filePath(baseName() + QStringLiteral(".txt")));
}

bool RSeabirdFileReader::reserveColumnRecords()
{
    // The old pointers go before anything can fail, so a failed reservation leaves no record that
    // points into a former block. m_capacity stays 0 until the last record is in place, and with 0
    // no data line is stored.
    m_records.clear();
    m_capacity = 0;
    const qint64 dataLines = headerEndLine < 0 ? 0 : qMax(0, lineCount - headerEndLine);
    // A stored line has a field and a blank per column entry: the file's
    // size bounds the number of lines that can be stored, whatever the line
    // count says.
    const qint64 fileBytes = QFileInfo(path()).size();
    // The smallest field and its separator take two bytes, so 100000 bytes with 10 columns hold at
    // most 100000 / 20 + 1 = 5001 rows. The extra one allows for a last line without a line end.
    const qint64 rows = qMin(dataLines, fileBytes / qMax<qint64>(1, 2 * qint64(m_fieldCount)) + 1);
    // No rows is not an error: the header is still copied, and the casts come out empty.
    if (rows <= 0 || m_recordCount <= 0)
        return true;
    const qint64 recordBytes = rows * qint64(sizeof(double));
    // The record ids run from -4 to m_recordCount - 1, four more than there are columns: 20
    // columns of 1000 rows need 24 * 8000 = 192000 bytes. The sum is made in 64 bits and tested
    // against INT_MAX before it is narrowed for the buffer.
    const qint64 total = (qint64(m_recordCount) + 4) * recordBytes;
    RRecordBuffer *buffer = m_recordBuffer;
    char *block = buffer && total <= INT_MAX ? buffer->allocateSingle(static_cast<int>(total)) : nullptr;
    if (!block) {
        if (RMessageLog *log = runLog())
            log->addError(QStringLiteral("%1: %2 columns of %3 data lines do not fit into the import buffer. "
                                         "File discarded.")
                              .arg(displayName())
                              .arg(m_recordCount)
                              .arg(rows));
        return false;
    }
    // The block stays; the records are laid out over it.
    buffer->clear();
    // The work records are as long as a column, which gives the bin averaging room for one entry
    // per sample of the longest cast.
    buffer->appendRange(FirstWorkRecord, m_recordCount - 1, static_cast<int>(recordBytes));
    m_records.resize(m_recordCount);
    for (int c = 0; c < m_recordCount; ++c) {
        m_records[c] = reinterpret_cast<double *>(buffer->find(c));
        if (!m_records[c]) {
            m_records.clear();
            return false;
        }
    }
    m_capacity = static_cast<int>(rows);
    return true;
}

// Writes one row at index sampleCount, so the caller must have checked it against m_capacity. The
// row counts only once sampleCount is raised at the end; until then the next line simply writes
// over it.
void RSeabirdFileReader::storeDataLine(const QString &line)
{
    const QChar *d = line.constData();
    const int needed = m_fieldCount;
    FieldSpans fields = blankSeparatedFields(line);
    // Blank lines are passed over without a warning and take no row.
    if (fields.isEmpty())
        return;
    // Sea-Bird's fixed columns leave no blank between values that fill
    // their whole width ("13.5181-218.764914"): such a line is read by the
    // columns' widths instead.
    if (fields.size() < needed) {
        FieldSpans fixed;
        if (fixedWidthFields(line, needed, &fixed))
            fields = fixed;
    }
    if (fields.size() < needed) {
        warnLine(m_shortLines, QStringLiteral("%1 (line=%2): %3 fields for %4 columns. Line skipped.")
                                   .arg(displayName())
                                   .arg(lineNumber())
                                   .arg(fields.size())
                                   .arg(needed));
        return;
    }
    bool allBad = true;
    // Fields beyond the column entries are ignored, so a line that is too long is still read. The
    // field's position is the column number and thereby the record.
    for (int field = 0; field < fields.size() && field < m_recordCount; ++field) {
        const int start = fields.at(field).start;
        const int length = fields.at(field).length;
        const bool bad = sameText(d + start, length, badFlagText);
        allBad = allBad && bad;
        double value = HUX::MissingValue;
        if (!bad && !parseField(d + start, length, &value)) {
            value = HUX::MissingValue;
            warnLine(m_badNumbers, QStringLiteral("%1 (line=%2): field %3 '%4' is not a number. Read as missing.")
                                       .arg(displayName())
                                       .arg(lineNumber())
                                       .arg(field + 1)
                                       .arg(line.mid(start, qMin(length, 40))));
        }
        m_records[field][sampleCount] = value;
    }
    // A line in which every stored field is the bad flag gives no sample. If just some fields are
    // bad the row is kept, with those values missing.
    if (allBad)
        return;
    ++sampleCount;
}

RSeabirdFileReader::FieldSpans RSeabirdFileReader::blankSeparatedFields(const QString &line)
{
    // Positions into the line are returned instead of strings, which spares a copy per field. They
    // are valid for this line only.
    FieldSpans fields;
    const QChar *d = line.constData();
    const int n = line.size();
    int i = 0;
    for (;;) {
        while (i < n && isBlank(d[i].unicode()))
            ++i;
        if (i >= n)
            break;
        const int start = i;
        while (i < n && !isBlank(d[i].unicode()))
            ++i;
        fields.append({start, i - start});
    }
    return fields;
}

bool RSeabirdFileReader::fixedWidthFields(const QString &line, int needed, FieldSpans *fields) const
{
    const QChar *d = line.constData();
    int end = line.size();
    // The fields are reckoned from the right edge, so trailing blanks must go first or every
    // boundary would shift.
    while (end > 0 && isBlank(d[end - 1].unicode()))
        --end;
    if (end <= 0)
        return false;
    // The values stand right-aligned: a line whose leading blanks were cut
    // has a short first field, the others keep their width.
    const int first = end % CnvFieldWidth == 0 ? CnvFieldWidth : end % CnvFieldWidth;
    // "13.5181-218.764914" has 18 characters: 18 % 11 = 7 for the first field, then (18 - 7) / 11
    // + 1 = 2 fields, "13.5181" and "-218.764914". With its four leading blanks the line has 22
    // characters, and the first field is a full 11.
    const int count = (end - first) / CnvFieldWidth + 1;
    if (count < needed)
        return false;
    // Collected apart from *fields, so that a line that fails halfway leaves the caller's
    // blank-separated fields for its warning.
    FieldSpans spans;
    for (int k = 0; k < count; ++k) {
        int start = k == 0 ? 0 : first + (k - 1) * CnvFieldWidth;
        const int stop = k == 0 ? first : start + CnvFieldWidth;
        while (start < stop && isBlank(d[start].unicode()))
            ++start;
        const int length = stop - start;
        double value;
        // Every field must be one value: a blank inside one, or text that
        // is no number, means the line has no such columns.
        if (length <= 0 || (!sameText(d + start, length, badFlagText) && !parseField(d + start, length, &value)))
            return false;
        spans.append({start, length});
    }
    *fields = spans;
    return true;
}

// Needs a header that has been read. A second call does nothing, and a failed one leaves m_started
// as it was, so atEnd stays true and no station comes out.
bool RSeabirdFileReader::startReading()
{
    if (m_started)
        return true;
    sampleCount = 0;
    m_shortLines = m_badNumbers = 0;
    if (!reserveColumnRecords())
        return false;
    if (!open()) {
        if (RMessageLog *log = runLog())
            log->addError(QStringLiteral("%1: %2").arg(displayName(), msgFileNotOpened));
        return false;
    }

    openCommentsFile();
    QFile comments(m_commentsPath);
    // NewOnly refuses a file that already exists, so another import's comments are not overwritten
    // if the name was taken in the meantime.
    const bool writeComments = !m_commentsPath.isEmpty()
                               && comments.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text);
    // The link names the file written here; a "** Comments:" line of the
    // header would name a file that is not there.
    if (writeComments)
        headerEntries.insert(QStringLiteral("comments"), QFileInfo(m_commentsPath).fileName());
    else
        headerEntries.remove(QStringLiteral("comments"));
    if (!writeComments)
        m_commentsPath.clear();

    // Without an "*END*" line headerEndLine is -1, which as an unsigned number is the largest
    // there is. All lines then count as header and none is stored as data.
    const uint headerEnd = static_cast<uint>(headerEndLine);
    while (!RTextFile::atEnd()) {
        const QString line = readLine();
        if (static_cast<uint>(lineNumber()) <= headerEnd) {
            if (writeComments) {
                comments.write(line.toUtf8());
                comments.write("\n", 1);
            }
            continue;
        }
        // A cut line may end in the middle of a number, which would read as a valid but wrong
        // value. It is counted with the short lines, since both are skipped.
        if (lineWasCut()) {
            warnLine(m_shortLines, QStringLiteral("%1 (line=%2): line longer than %3 bytes. Line skipped.")
                                       .arg(displayName())
                                       .arg(lineNumber())
                                       .arg(maxLineBytes));
            continue;
        }
        // The capacity comes from the line count of readHeader. Lines added to the file since then
        // are read past but not stored.
        if (sampleCount < m_capacity)
            storeDataLine(line);
    }
    // Counts all lines after the header, also blank, skipped and wholly bad ones, so it can exceed
    // sampleCount. This is the number compared with the announced scans.
    const int dataLines = headerEndLine < 0 ? 0 : lineNumber() - headerEndLine;
    RTextFile::close();
    comments.close();

    if (RMessageLog *log = runLog()) {
        if (m_shortLines > maxNamedLines)
            log->addWarning(QStringLiteral("%1: %2 more lines skipped.").arg(displayName()).arg(m_shortLines - maxNamedLines));
        if (m_badNumbers > maxNamedLines)
            log->addWarning(QStringLiteral("%1: %2 more fields that are not numbers read as missing.")
                                .arg(displayName())
                                .arg(m_badNumbers - maxNamedLines));
        if (m_nvaluesLine >= 0 && m_nvalues != dataLines)
            log->addWarning(QStringLiteral("%1 (line=%2): the header announces %3 scans but the file has %4 data lines.")
                                .arg(displayName())
                                .arg(m_nvaluesLine)
                                .arg(m_nvalues < 0 ? QStringLiteral("an unreadable number of")
                                                   : QString::number(m_nvalues))
                                .arg(dataLines));
    }

    // The primary series is the record of the primary column's number.
    const double *primary = primaryColumn.index >= 0 && primaryColumn.index < m_records.size()
                                ? m_records.at(primaryColumn.index)
                                : nullptr;
    casts.clear();
    // One before the first cast, because readNextStation steps forward before it reads.
    castIndex = -1;
    if (castLines.isEmpty()) {
        // Without cast lines the whole file is one range, which may still split into a down-cast
        // and an up-cast.
        casts << splitCast(QString(), -1, 0, sampleCount, primary, splitCasts);
    } else {
        // A cast line adds two stations when it is split, one when it is not, and none when its
        // range holds no stored sample. The number of stations can therefore differ from the
        // number of cast lines.
        for (int k = 0; k < castLines.size(); ++k)
            casts << splitCast(castLines.at(k), k, castLines.size(), sampleCount, primary, splitCasts);
    }
    m_started = true;
    return true;
}

// Returns the number of levels written. 0 can mean the end, an empty cast or a header that was
// refused; castIndex has moved on in all these cases, so the caller asks atEnd whether to go on.
int RSeabirdFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    if (!m_started)
        return 0;
    ++castIndex;
    if (atEnd() || !station)
        return 0;
    const RSeabirdCast cast = casts.at(castIndex);
    if (cast.count <= 0)
        return 0;
    station->clear();
    setStationHeader(station, cast);
    const QString label = QStringLiteral("%1 %2").arg(displayName(), cast.name);
    if (!station->header().validate(log, -1, label))
        return 0;
    // Must come before fillBinned, which reads the converted pressures that binLayout leaves in a
    // work record. Pressures from 0.6 to 9.7 with bins of 2 give six bins centred at 0 to 10,
    // provided the samples lie closer than 2 and number at least six.
    const BinLayout layout = binLayout(cast);
    const int n = layout.bins > 0 ? layout.bins : cast.count;
    // The fill methods write values and flags by index up to n, so the columns are set to the
    // number of bins or samples first.
    station->resetColumns(n);
    if (layout.bins > 0)
        fillBinned(station, cast, layout);
    else
        fillUnbinned(station, cast);
    return n;
}

void RSeabirdFileReader::fillUnbinned(RImportStation *station, const RSeabirdCast &cast)
{
    const int n = cast.count;
    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !station->isActiveColumn(e.index))
            continue;
        RImportStation::Column &column = *e.column;
        const int c = e.source ? e.valueSource : -1;
        // Shifted to the cast's first row, so values[k] is sample k of this cast. Null means that
        // the variable has no column in the file and takes its constant.
        const double *values = c >= 0 && c < m_records.size() ? m_records.at(c) + cast.first : nullptr;
        if (!e.numeric) {
            for (int k = 0; k < n; ++k) {
                const double v = values ? values[k] : HUX::MissingValue;
                const QString text = values ? (v == HUX::MissingValue ? QString() : QString::number(v, 'g', 9))
                                            : e.constantText;
                // Appended also when empty, so that entry k of the texts stays with sample k.
                // Numbers keep nine significant digits: 1024.123456789 becomes "1024.12346".
                column.texts.append(text);
                if (!text.isEmpty()) {
                    column.flags[k] = static_cast<quint8>(e.defaultFlag);
                    ++column.count;
                }
            }
            continue;
        }
        double *out = column.values.data();
        quint8 *flags = column.flags.data();
        const RVarAssociation *a = it.value();
        // Values that need no conversion are copied as they are, which spares a call per sample.
        const bool plain = a->conversion < 2 && a->factor == 1.0 && a->offset == 0.0;
        for (int k = 0; k < n; ++k) {
            double v = e.constantValue;
            if (values)
                v = plain ? values[k] : RImportStation::convertTimeValue(values[k], a, false, HUX::MissingValue);
            out[k] = v;
            // Missing values get no flag here and keep what the reset left.
            if (v != HUX::MissingValue)
                flags[k] = static_cast<quint8>(e.defaultFlag);
        }
        column.count = countNonMissing(out, n);
    }
}

void RSeabirdFileReader::setStationHeader(RImportStation *station, const RSeabirdCast &cast)
{
    // Clears the previous station's metadata, which would otherwise remain wherever this cast sets
    // nothing, such as the date when its time is invalid.
    station->resetMeta();
    RImportStation::Header &h = station->header();
    const QString cruise = headerEntries.value(QStringLiteral("cruise"));
    h.cruise = cruise.isEmpty() ? QStringLiteral("unknown") : cruise;
    h.station = cast.name;
    h.type = QStringLiteral("C");
    h.setNumber(V::METALONGITUDE, cast.longitude, h.defaultFlags[HUXImportStation::LongitudeFlag]);
    h.setNumber(V::METALATITUDE, cast.latitude, h.defaultFlags[HUXImportStation::LatitudeFlag]);
    if (cast.time.isValid()) {
        const QDate date = cast.time.date();
        const QTime time = cast.time.time();
        h.setNumber(V::METAYEAR, date.year(), h.defaultFlags[HUXImportStation::YearFlag]);
        h.setNumber(V::METAMONTH, date.month(), h.defaultFlags[HUXImportStation::MonthFlag]);
        h.setNumber(V::METADAY, date.day(), h.defaultFlags[HUXImportStation::DayFlag]);
        h.setNumber(V::METAHOUR, time.hour(), h.defaultFlags[HUXImportStation::HourFlag]);
        h.setNumber(V::METAMINUTE, time.minute(), h.defaultFlags[HUXImportStation::MinuteFlag]);
        h.setNumber(V::METASECOND, time.second(), h.defaultFlags[HUXImportStation::SecondFlag]);
    }
    const char *direction = cast.direction == RSeabirdCast::DownCast ? "down-cast"
                            : cast.direction == RSeabirdCast::UpCast ? "up-cast"
                                                                     : "undefined";
    // Replaces the previous cast's direction, which addHeaderEntry would keep. It has to stand
    // before the loop below, which finds it through the key "cast type".
    headerEntries.insert(QStringLiteral("cast type"), QString::fromLatin1(direction));

    const HUXVariableSet *set = h.variableSet;
    if (!set)
        return;
    for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
        const int index = it.key();
        const RVarAssociation *a = it.value();
        // The standard fields were set above. The upper bound matters because the associations can
        // hold an index that this variable set does not have.
        if (index <= LastHeaderMetaIndex || index >= set->metaVariableCount() || !a)
            continue;
        const HUXVariable *m = set->metaVariable(index);
        QString text;
        if (m->varType() == V::METABOTDEPTH) {
            text = QString::number(cast.bottomDepth, 'g', 6);
        } else {
            // The keys travel with the file's own variable; a collection's
            // variable of the same label need not carry them.
            const QString keys = a->source ? a->source->comment() : m->comment();
            // The fixed text of the association serves only a variable with neither a source nor
            // keys; one with keys stays empty when the header has no entry for them.
            if (!a->source && keys.isEmpty())
                text = a->text;
            const QStringList list = keys.isEmpty() ? QStringList() : keys.split(QStringLiteral(" | "));
            // The first key with a value wins: for "ship | vessel" a header with just "** Vessel:
            // X" finds nothing under "ship" and takes "X".
            for (const QString &key : list) {
                const QString value = headerEntries.value(key.toLower());
                if (!value.isEmpty()) {
                    text = value;
                    break;
                }
            }
        }
        station->setMetaValue(index, text, static_cast<quint8>(m->defaultQualityFlag()), a);
    }
}
