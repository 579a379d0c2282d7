/*
 * Reads Medatlas text files in two passes. The first, under readHeader, takes the cruise header,
 * walks through the station headers and merges their parameters into one list of import variables.
 * The second, opened by startReading, delivers one station per readNextStation call: header, data
 * lines, then meta values. Both passes share readStationHeader and hand over through the text
 * file's current line: a step stops on the line it could not use, and the next step begins by
 * looking at that line. Fields of the header lines are cut by column, while data lines are split
 * at blanks and end in one run of flag characters.
 */
#include "rmedatlasfilereader.h"

#include "calendar.h"
#include "filereaderformats.h"
#include "fileutils.h"
#include "geodesy.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdatetime.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"
#include "standardmetavariables.h"
#include "textfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

typedef HUXVariable V;
typedef HUXQualityFlagSet Q;

// Seeds the date and time parts in setStationHeader before parsing, so that a part the parser
// leaves alone can be told from one it has read.
const int UnsetInt = int(0x80000002);

// The position in this table is the role number, and m_roleIndex is indexed by the same number.
// The list must have as many entries as RoleCount: a shorter one would be filled up with zeros,
// which would then be looked up as variable types.
const int Roles[RMedatlasFileReader::RoleCount] = {
    V::METABOTDEPTH,    V::METALOCALCDIID,   V::METAEDMOCODE,    V::METAREFERENCE,
    V::METAORIGCRUISE,  V::METAPLATFORM,     V::METAINSTITUTION, V::METAINVESTIGATOR,
    V::METAPROJECT,     V::METACOMMENTSLINK, V::METASENSORDEPTH, V::METADURATION,
    V::METASDNINSTRUMENTINFO};

// The way back from a variable type to its role number; -1 for a type that is not in the table.
int roleOf(int varType)
{
    for (int r = 0; r < RMedatlasFileReader::RoleCount; ++r)
        if (Roles[r] == varType)
            return r;
    return -1;
}

// Columns first to last, counted from 0, simplified.
QString cut(const QString &line, int first, int last)
{
    // Both ends are inclusive, so cut(line, 1, 13) takes 13 characters. Columns beyond the end of
    // a short line give an empty string, so callers need no length test. Because blanks at the
    // ends are dropped, the result can be shorter than the field.
    return line.mid(first, last - first + 1).simplified();
}

QString cutFrom(const QString &line, int first)
{
    return line.mid(first).simplified();
}

// Writes to value on success only, so a caller can preset it with the missing value and keep that
// when the text does not read. The C locale keeps the decimal point independent of the machine,
// and "nan" or "inf" counts as unreadable.
bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Like readNumber, it leaves the target as it was when the text is not an integer.
bool readInteger(const QString &text, int *value)
{
    bool ok = false;
    const int v = QLocale::c().toInt(text.trimmed(), &ok);
    if (ok)
        *value = v;
    return ok;
}

// Looks at the very first character without trimming. This test ends station blocks, comment
// blocks and parameter lists, so a line with a blank before its star counts as a data line.
bool isHeaderLine(const QString &line)
{
    return line.startsWith(QLatin1Char('*'));
}

// The platform and the institution as "name (code)", the same form for
// every cruise header: a blank code keeps its empty brackets.
QString nameAndCode(const QString &name, const QString &code)
{
    return QStringLiteral("%1 (%2)").arg(name, code);
}

// The fixed-width date and time fields are all digits; anything else does
// not read, and the header keeps its fields missing.
bool allDigits(const QByteArray &text, int width)
{
    // The width test also refuses an empty text, so a field that was blanked earlier never reaches
    // a parser.
    if (text.size() != width)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The line that closes a block holds the default value of every parameter.
bool isClosingLine(const QString &line, const RMedatlasStation &r)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = line.simplified().split(blanks, Qt::SkipEmptyParts);
    // Without parameters the loop below would compare nothing and call any line a closing line.
    // More fields than parameters are accepted, since a run of flags may follow the values.
    if (r.parameterCount < 1 || fields.size() < r.parameterCount)
        return false;
    // Exact comparison works here because both numbers come from text through readNumber: "99.99"
    // and "99.990" give the same double. One value that differs from its default makes the line a
    // data line.
    for (int j = 0; j < r.parameterCount; ++j) {
        double value = 0.0;
        if (!readNumber(fields.at(j), &value) || value != r.missingValues.value(j, HUX::MissingValue))
            return false;
    }
    return true;
}

// Parameter j's flag: its character of the line's flag field.
char medatlasFlagOf(const QString &flagField, int j, char defaultFlag)
{
    // The flag field holds one character per parameter, in the order of the parameter lines: with
    // "1121", parameter 2 (counted from 0) has flag '2'. A field that is too short gives the
    // default flag for the rest.
    return j < flagField.size() ? flagField.at(j).toLatin1() : defaultFlag;
}

// The scheme that flags are converted to for a target variable. A null variable or one without a
// flag set falls back to GTSPP, the scheme the file's flags are taken to be in.
int schemeOf(const HUXVariable *v)
{
    return v && v->qualityFlagSet() ? v->qualityFlagSet()->id() : Q::GTSPP;
}

} // namespace

const QString RMedatlasFileReader::msgNotMedatlas = QStringLiteral("File is not of Medatlas type.");

void RMedatlasStation::reset()
{
    *this = RMedatlasStation();
}

RMedatlasFileReader::RMedatlasFileReader(RImporter *importer, const QString &sourcePath,
                                         const QString &filePath)
    : RFileReader(importer, sourcePath, filePath),
      // No codec: a file of the archives in Windows-1252 reads as right as
      // one in UTF-8, whatever the locale of the machine.
      RTextFile(filePath.isEmpty() ? sourcePath : filePath, nullptr)
{
    // -1 means that no meta variable of the target takes this role; setStationHeader skips such
    // roles.
    for (int &r : m_roleIndex)
        r = -1;
    // Parameters are values per record, whatever their names: an underway
    // file's LATX and LONX are data, the station's position is the one of
    // its header line.
    m_classifyByLabel = false;
}

RMedatlasFileReader::~RMedatlasFileReader() = default;

FileReaderFormat RMedatlasFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("Medatlas");
    f.importActions = {ImportAction::MedAtlas};
    // Medatlas files carry no suffix of their own. The cruise line begins
    // with "*" and a cruise reference, and the data-type lines or the first
    // station header follow; Sea-Bird headers begin with "* " or "**".
    f.identify = [](const QString &, const QByteArray &firstBytes) {
        // The length is tested first because the other tests index bytes 0 and 1.
        if (firstBytes.size() < 2 || firstBytes.at(0) != '*' || firstBytes.at(1) == '*'
            || firstBytes.at(1) == ' ')
            return FileReaderFormat::No;
        return firstBytes.contains("Data Type=") || firstBytes.contains("*NB PARAMETERS=")
                   ? FileReaderFormat::Yes
                   : FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RMedatlasFileReader(importer, source, file);
    };
    return f;
}

QString RMedatlasFileReader::lineMessage(int line, const QString &text) const
{
    // The text goes in last, so a percent sign followed by a digit in it, perhaps quoted from the
    // file, is not taken for a place marker.
    return QStringLiteral("%1, line %2: %3").arg(displayName()).arg(line).arg(text);
}

// --- Header -----------------------------------------------------------------

bool RMedatlasFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    // The header scan opens the file and closes it again on each way out; startReading opens it
    // anew for the stations. The qualified RTextFile::close() bypasses this class's own close(),
    // which would also report text damage.
    if (!open()) {
        if (log)
            log->addError(msgFileNotOpened);
        return false;
    }
    if (!readCruiseHeader(log)) {
        RTextFile::close();
        return false;
    }
    // The header scan reports to the analysis log, which lives only as long
    // as this call.
    m_log = log;
    const bool ok = buildImportVariables();
    m_log = nullptr;
    RTextFile::close();
    return ok;
}

bool RMedatlasFileReader::readCruiseHeader(RMessageLog *log)
{
    // -1 stands for "no station found" and makes buildImportVariables and startReading give up.
    // The comment lines are emptied too, so that a second call does not collect them twice.
    m_firstStationLine = -1;
    m_commentLines.clear();
    rewind();
    const QString line1 = readLine();
    if (!isHeaderLine(line1)) {
        if (log)
            log->addError(msgNotMedatlas);
        return false;
    }
    // The first line holds, counted from 0, the reference in columns 1 to 13, the cruise name in
    // 15 to 46, the platform code in 48 to 51 and the platform name in 53 to 77. The reference's
    // length matters later: readReferenceLine uses it to find the station label.
    m_cruiseReference = cut(line1, 1, 13);
    m_cruiseName = cut(line1, 15, 46);
    m_platform = nameAndCode(cut(line1, 53, 77), cut(line1, 48, 51));
    // A blank column parts the reference, the name and the platform's code
    // and name; text there means the fields are out of their columns and
    // hold parts of one another.
    for (const int parting : {14, 47, 52}) {
        // A line that ends before the column has nothing out of place there. One warning is enough
        // for the line, hence the break, and the fields are used as cut. The message counts
        // columns from 1, so index 14 is told as column 15.
        if (parting < line1.size() && line1.at(parting) != QLatin1Char(' ')) {
            if (log)
                log->addWarning(lineMessage(lineNumber(),
                                            QStringLiteral("the cruise line holds \"%1\" at column %2, where a blank "
                                                           "parts its fields; the cruise reference, name and platform "
                                                           "are out of their columns and may be wrong.")
                                                .arg(line1.at(parting))
                                                .arg(parting + 1)));
            break;
        }
    }
    // The second line is read only to get past it, as the institution and the investigator are
    // taken from the third and fourth lines by position.
    readLine();
    const QString line3 = readLine();
    m_institution = nameAndCode(cut(line3, 3, 77), cut(line3, 0, 1));
    const QString line4 = readLine();
    m_investigator = cut(line4, 0, 39);
    m_project = cut(line4, 49, 76);

    // Comments are the lines between the first one containing "COMMENT", which is itself left out,
    // and the next star line. That star line opens the first station, and its number lets the
    // later passes return to it.
    bool inComments = false;
    while (!RTextFile::atEnd()) {
        const QString line = readLine();
        if (isHeaderLine(line)) {
            m_firstStationLine = lineNumber();
            return true;
        }
        if (inComments)
            m_commentLines << line;
        else if (line.contains(QLatin1String("COMMENT")))
            inComments = true;
    }
    if (log)
        log->addError(lineMessage(lineNumber(), QStringLiteral("No station found.")));
    return false;
}

// Begins at the current line, not the next one, because the step before has left the station's
// star line there; remaining data lines are passed over. True means that the current line is the
// first one behind the header. False means that the file ended first, but r may still hold
// parameters then, so callers also test r.codes.
bool RMedatlasFileReader::readStationHeader(RMedatlasStation &r, RMessageLog *log)
{
    r.reset();
    QString line = currentLine();
    while (!isHeaderLine(line)) {
        if (RTextFile::atEnd())
            return false;
        line = readLine();
    }
    r.firstLine = lineNumber();
    readReferenceLine(r, line);
    line = readLine();
    readDatePositionLine(r, line, log);
    line = readLine();
    readCountsLine(r, line, log);
    line = readParameterLines(r, line, log);
    // Takes the number of parameter lines really read in place of the announced one. If 5 are
    // announced and the file ends after 3, the count becomes 3 and agrees with the lists again.
    r.parameterCount = r.codes.size();
    makeNamesUnique(r);
    return readKeywordLines(r, line, log);
}

void RMedatlasFileReader::readReferenceLine(RMedatlasStation &r, const QString &line) const
{
    // Columns 1 to 18 hold the cruise reference directly followed by the station label, and only
    // the reference's length is used to part them. With a reference of 13 characters, the label is
    // what remains from the 14th character on.
    const QString reference = cut(line, 1, 18);
    r.label = reference.mid(m_cruiseReference.size()).simplified();
    r.code = cut(line, 30, 32);
    // A first choice of the type; readCountsLine can still turn "B" into "C" when it knows the
    // number of levels.
    r.type = (r.code == QLatin1String("H10") || r.code == QLatin1String("H13")) ? QStringLiteral("C")
                                                                                 : QStringLiteral("B");
}

void RMedatlasFileReader::readDatePositionLine(RMedatlasStation &r, const QString &line, RMessageLog *log) const
{
    r.date = cut(line, 6, 13);
    r.time = cut(line, 20, 23);
    // The hemisphere letter stands before the number in the file and is moved behind it for
    // parseDegreesMinutes: "N43 12.50" becomes "43 12.50 N".
    r.latitude = QStringLiteral("%1 %2").arg(cut(line, 30, 37), cut(line, 29, 29));
    r.longitude = QStringLiteral("%1 %2").arg(cut(line, 44, 52), cut(line, 43, 43));
    r.bottomDepth = cut(line, 60, 65);
    // The fields are read by their columns: behind a keyword out of its
    // place (a damaged line) they hold other text, so they are left empty.
    const int dateLine = lineNumber();
    auto keywordInPlace = [&](int column, const char *keyword, QString *field) {
        // A line too short to reach the column gives an empty piece here, which fails the
        // comparison too, so the missing keywords of a cut line are reported as well.
        if (line.midRef(column, int(qstrlen(keyword))) == QLatin1String(keyword))
            return;
        *field = QString();
        if (log)
            log->addWarning(lineMessage(dateLine, QStringLiteral("\"%1\" is not at column %2 of the date and position "
                                                                 "line; its value is missing.")
                                                      .arg(QLatin1String(keyword))
                                                      .arg(column + 1)));
    };
    keywordInPlace(0, "*DATE=", &r.date);
    keywordInPlace(15, "TIME=", &r.time);
    keywordInPlace(25, "LAT=", &r.latitude);
    keywordInPlace(39, "LON=", &r.longitude);
    keywordInPlace(54, "DEPTH=", &r.bottomDepth);
    // The date is ddmmyyyy, the time hhmm: digits only.
    auto digitsOnly = [&](const char *keyword, int width, QString *field) {
        // An empty field passes without a word: it was blank in the file or has been reported by
        // the keyword test above.
        if (field->isEmpty() || allDigits(field->toLatin1(), width))
            return;
        if (log)
            log->addWarning(lineMessage(dateLine, QStringLiteral("the %1 \"%2\" is not %3 digits; it is missing.")
                                                      .arg(QLatin1String(keyword), *field)
                                                      .arg(width)));
        *field = QString();
    };
    // The width is tested after the blanks at the ends are gone: a date written as " 1051998" has
    // only 7 characters left and becomes missing.
    digitsOnly("date", 8, &r.date);
    digitsOnly("time", 4, &r.time);
}

void RMedatlasFileReader::readCountsLine(RMedatlasStation &r, const QString &line, RMessageLog *log) const
{
    // Sets both counts and must run before readParameterLines, which reads as many lines as
    // parameterCount says. A count that does not read or is negative is logged and becomes 0, and
    // the station is still read on.
    const int countsLine = lineNumber();
    if (!readInteger(cut(line, 15, 16), &r.parameterCount) || r.parameterCount < 0) {
        if (log)
            log->addError(lineMessage(countsLine, QStringLiteral("Invalid parameter count '%1'.")
                                                      .arg(cut(line, 15, 16))));
        r.parameterCount = 0;
    }
    if (!readInteger(cut(line, 31, 35), &r.levelCount) || r.levelCount < 0) {
        if (log)
            log->addError(lineMessage(countsLine, QStringLiteral("Invalid level count '%1'.")
                                                      .arg(cut(line, 31, 35))));
        r.levelCount = 0;
    }
    // 250 levels keep the type found from the code, 251 make it "C".
    if (r.levelCount > 250)
        r.type = QStringLiteral("C");
}

// Returns the last line read, so that readKeywordLines can tell how the list ended: a star line
// when the parameter lines were complete, or the line without a star that cut them short. With no
// parameters it is the counts line passed in.
QString RMedatlasFileReader::readParameterLines(RMedatlasStation &r, QString line, RMessageLog *log)
{
    // A line that is no header line ends them early.
    for (int j = 0; j < r.parameterCount; ++j) {
        if (RTextFile::atEnd()) {
            if (log)
                log->addError(lineMessage(lineNumber(), QStringLiteral("The file ends in the station header.")));
            break;
        }
        line = readLine();
        if (!isHeaderLine(line)) {
            if (log)
                log->addError(lineMessage(lineNumber(),
                                          QStringLiteral("%1 of %2 parameter lines found.")
                                              .arg(j)
                                              .arg(r.parameterCount)));
            // Line j was not a parameter line, so j complete ones precede it.
            r.parameterCount = j;
            break;
        }
        // The lists of codes, names, units and default values grow together, one entry per line,
        // because they are later read with the same index j. An entry must therefore be added even
        // when the field is blank or does not read.
        r.codes << cut(line, 1, 4);
        r.names << cut(line, 6, 35);
        // Enclosing brackets are taken off: "(Celsius degree)" becomes "Celsius degree".
        QString units = cut(line, 36, 65);
        if (units.startsWith(QLatin1Char('(')) && units.endsWith(QLatin1Char(')')) && units.size() > 1)
            units = units.mid(1, units.size() - 2).simplified();
        r.units << units;
        double missing = HUX::MissingValue;
        if (!readNumber(cutFrom(line, 72), &missing))
            missing = HUX::MissingValue;
        // A line with a default part that is not "def.=" and a number at
        // its columns is damaged: its values equal to the default would be
        // taken for data.
        const bool hasDefault = !cutFrom(line, 66).isEmpty();
        // "def.=" fills columns 67 to 71 and the number starts at 72; the message counts from 1. A
        // line that has nothing from column 66 on simply gives no default and is not reported.
        if (hasDefault && (line.midRef(67, 5) != QLatin1String("def.=") || missing == HUX::MissingValue) && log)
            log->addWarning(lineMessage(lineNumber(), QStringLiteral("the parameter line of %1 holds no \"def.=\" "
                                                                     "and number at column 68; its default value "
                                                                     "is unknown.")
                                                          .arg(r.codes.last())));
        r.missingValues << missing;
    }
    return line;
}

// The line passed in is the last one readParameterLines saw. If it starts with a star it has been
// used and reading moves on; if not, it is already the first data line and must be kept. False
// means that the file ended within the header lines, so no data line follows.
bool RMedatlasFileReader::readKeywordLines(RMedatlasStation &r, QString line, RMessageLog *log)
{
    // The first line that is none is the first data line.
    if (isHeaderLine(line) && !RTextFile::atEnd())
        line = readLine();
    while (isHeaderLine(line)) {
        if (line.contains(QLatin1String("SDN_parameter_mapping"))) {
            // The shared reader of SeaDataNet semantic headers; the line
            // that ends the mapping is the text file's current line.
            const int marker = lineNumber();
            RSdnSemanticHeader::read(r.mapping, *this, log);
            line = currentLine();
            // At the end of the file the mapping leaves no line to test.
            if (lineNumber() == marker
                || (RTextFile::atEnd() && line.contains(QLatin1String("<subject>"), Qt::CaseInsensitive)))
                return false;
            // The line that ended the mapping goes back to the loop's test unread: it may be
            // another keyword line or the first data line, and reading on here would lose it.
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // The first match in this chain wins. Code and identifier take the whole rest of the line,
        // sensor depth and duration just the five characters behind the "=". A line that has one
        // of these keywords but no "=" falls through to the later tests.
        if (line.contains(QLatin1String("EDMO_CODE")) && eq >= 0)
            r.edmoCode = line.mid(eq + 1).trimmed();
        else if (line.contains(QLatin1String("LOCAL_CDI_ID")) && eq >= 0)
            r.localCdiId = line.mid(eq + 1).trimmed();
        else if (line.contains(QLatin1String("SENSOR DEPTH")) && eq >= 0)
            r.sensorDepth = line.mid(eq + 1, 5).trimmed();
        else if (line.contains(QLatin1String("DURATION")) && eq >= 0)
            r.duration = line.mid(eq + 1, 5).trimmed();
        else if (line.contains(QLatin1String("sdn_reference"), Qt::CaseInsensitive)) {
            RSdnReference reference;
            // A station can have several references; they are collected here and joined into one
            // text by roleText.
            if (RSdnSemanticHeader::parseReference(reference, line))
                r.references << reference;
        } else if (r.code == QLatin1String("H72") && line.contains(QLatin1String("* T"))) {
            // The text is added behind the depth found so far: "120" and the line "* TEXT" give
            // "120 TEXT". A SENSOR DEPTH line that comes later replaces the whole.
            r.sensorDepth += QLatin1Char(' ') + line.mid(1).simplified();
        }
        if (RTextFile::atEnd())
            return false;
        line = readLine();
    }
    return true;
}

// Numbers the names that occur more than once: TEMP, PSAL, TEMP becomes TEMP_1, PSAL, TEMP_2.
// feedStationColumns finds a parameter by its name, so without this the second TEMP would be given
// the first one's values.
void RMedatlasFileReader::makeNamesUnique(RMedatlasStation &r)
{
    // The new names go into a copy, as counting must see the names as they were: once TEMP_1 had
    // replaced the first TEMP, the second would no longer count as a duplicate.
    QStringList out = r.names;
    for (int i = 0; i < r.names.size(); ++i) {
        if (r.names.count(r.names.at(i)) < 2)
            continue;
        int running = 0;
        for (int k = 0; k <= i; ++k)
            if (r.names.at(k) == r.names.at(i))
                ++running;
        out[i] = QStringLiteral("%1_%2").arg(r.names.at(i)).arg(running);
    }
    r.names = out;
}

// Collects the distinct parameters of the stations and turns them into import variables, standard
// meta variables first. The result is false when there is no station or no parameter, as there is
// no primary variable then.
bool RMedatlasFileReader::buildImportVariables()
{
    if (m_firstStationLine == -1)
        return false;
    // Associations point at import variables as their sources, so they go before the variables do,
    // and the two remembered variables are set to null so that they do not point at deleted ones.
    clearAssociations();
    deleteImportVariables();
    m_primaryImportVariable = nullptr;
    m_timeImportVariable = nullptr;
    m_sampleQFScheme = Q::GTSPP;

    // Every station header of the file, from the first one.
    rewind();
    for (int i = 0; i < m_firstStationLine && !RTextFile::atEnd(); ++i)
        readLine();
    // These variables are only a working list: import variables are built from them below, after
    // which they are deleted.
    QList<HUXVariable *> data;
    RMedatlasStation first;
    bool haveFirst = false;
    RMedatlasStation r;
    // The second condition keeps a last station whose header is cut off by the end of the file but
    // has given parameters. Data lines need no skipping here, since readStationHeader passes over
    // them to the next star line.
    while (readStationHeader(r, m_log) || !r.codes.isEmpty()) {
        if (!haveFirst) {
            // The first station alone decides below whether the file is a time series.
            first = r;
            haveFirst = true;
        }
        for (int j = 0; j < r.codes.size(); ++j) {
            QString codes = r.codes.at(j);
            const int m = RSdnSemanticHeader::indexOf(r.mapping, r.codes.at(j), Qt::CaseInsensitive);
            if (m >= 0)
                codes += RSdnSemanticHeader::codesText(r.mapping, m);
            // Label, units and codes must all agree for a parameter to count as known. The same
            // name with other units in a later station therefore becomes a variable of its own.
            bool known = false;
            for (const HUXVariable *v : qAsConst(data)) {
                if (v->label().compare(r.names.at(j), Qt::CaseInsensitive) == 0
                    && v->units().compare(r.units.at(j), Qt::CaseInsensitive) == 0 && v->codes() == codes) {
                    known = true;
                    break;
                }
            }
            if (known)
                continue;
            auto *v = new HUXVariable(r.names.at(j), r.units.at(j), 2, Q::GTSPP, V::BASIC, V::FLOAT, 4);
            v->setCodes(codes);
            data << v;
        }
        if (RTextFile::atEnd())
            break;
        r.reset();
    }
    RTextFile::close();

    m_dataField = HUXCollection::Ocean;
    // The time of day is not required: sampleTime uses midnight for a station without TIME.
    const bool timeSeries = first.codes.contains(QLatin1String("YEAR"))
                            && first.codes.contains(QLatin1String("MNTH"))
                            && first.codes.contains(QLatin1String("DAYX"));
    m_dataType = timeSeries ? HUXCollection::TimeSeries : HUXCollection::Profiles;
    if (timeSeries && !data.isEmpty()) {
        // Decimal years need double precision: a float resolves only about
        // an hour at present-day years.
        auto *t = new HUXVariable(QStringLiteral("Time"), QStringLiteral("years since 0000-01-01 00:00"), 4,
                                  Q::GTSPP, V::BASIC, V::DOUBLE, 8);
        t->setComment(QStringLiteral("Calculated using Year, Month, Day and Time"));
        data.prepend(t);
    }

    const QList<HUXVariable *> meta = standardMetaVariables(timeSeries ? 11 : 10);
    for (const HUXVariable *m : meta)
        m_importVariables.append(new RImportVariable(*m));
    qDeleteAll(meta);
    // The first data variable becomes the primary one. In a time series that is the computed Time,
    // which was put in front for this reason.
    for (int i = 0; i < data.size(); ++i) {
        auto *v = new RImportVariable(*data.at(i));
        m_importVariables.append(v);
        if (i == 0) {
            m_primaryImportVariable = v;
            if (timeSeries)
                m_timeImportVariable = v;
        }
    }
    qDeleteAll(data);
    return m_primaryImportVariable != nullptr;
}

bool RMedatlasFileReader::associateWithVariableSet(HUXVariableSet *set)
{
    // A null set clears the roles. startReading fills the table again from the associations, so
    // what is set here holds until then.
    for (int r = 0; r < RoleCount; ++r)
        m_roleIndex[r] = set ? set->indexOfMetaVarType(Roles[r]) : -1;
    return RFileReader::associateWithVariableSet(set);
}

// --- Stations ---------------------------------------------------------------

bool RMedatlasFileReader::atEnd()
{
    // True before startReading as well, so no station can be read until that call has succeeded.
    return !m_reading || !isOpen() || RTextFile::atEnd();
}

void RMedatlasFileReader::close(RMessageLog *log)
{
    reportTextDamage(log, displayName());
    RTextFile::close();
}

bool RMedatlasFileReader::startReading()
{
    // A second call must not do the work again: it would write the comments to another file and
    // move the reading position.
    if (m_reading)
        return true;
    for (int &r : m_roleIndex)
        r = -1;
    // The key is the index of the target's meta variable, and the source's type tells the role
    // that fills it. Entries up to key 11 and those without a source are passed over. If two
    // sources have the same type, the one visited last takes the role.
    for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
        const RVarAssociation *a = it.value();
        if (it.key() <= 11 || !a || !a->source)
            continue;
        const int role = roleOf(a->source->varType());
        if (role >= 0)
            m_roleIndex[role] = it.key();
    }

    // The file name has to be settled before the first station, because roleText gives it out as
    // the comments link. It stays empty when there are no comments or they could not be written.
    m_commentsFileName.clear();
    if (!m_commentLines.isEmpty()) {
        // If the target is no RCollection the cast gives null, the folder stays empty and no
        // comment file is written.
        auto *target = dynamic_cast<RCollection *>(targetCollection());
        const QString folder = target ? target->commentsDir() : QString();
        // Without a comments folder the comments are not copied: a file
        // beside the import file would belong to no collection.
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            const QString path = uniqueFileName(QDir(folder).filePath(RTextFile::baseName() + QStringLiteral(".txt")));
            if (appendLinesToFile(path, m_commentLines, false))
                m_commentsFileName = QFileInfo(path).fileName();
            else if (RMessageLog *log = m_importer ? m_importer->messageLog() : nullptr)
                log->addWarning(QStringLiteral("%1: the comment file %2 could not be written.")
                                    .arg(displayName(), path));
        }
    }

    if (m_firstStationLine < 1 || !open())
        return false;
    // Reads up to and including the first station's star line, which becomes the current line, as
    // readStationHeader expects.
    for (int i = 0; i < m_firstStationLine && !RTextFile::atEnd(); ++i)
        readLine();
    m_reading = true;
    return true;
}

// Returns the number of samples read. The result is 0 at the end of the file, without a variable
// set, when the header does not validate, and for a station without data lines.
int RMedatlasFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    if (!station || atEnd())
        return 0;
    // Only a header without any parameters ends the reading. One that was cut off after some
    // parameter lines is still handled as a station.
    if (!readStationHeader(m_station, log) && m_station.codes.isEmpty()) {
        RTextFile::close();
        return 0;
    }
    const RMedatlasStation &r = m_station;
    station->clear();
    int firstDataLine = 0;
    // The data lines are taken before anything can be refused below, so the file stands at the
    // next station's header even when this station is not kept.
    const QStringList lines = readStationDataLines(log, &firstDataLine);
    const int n = lines.size();

    const HUXVariableSet *set = station->header().variableSet;
    if (!set)
        return 0;
    // The columns must be sized first: feedStationColumns fills constants into them and
    // readSampleLine checks its sample index against their size.
    station->resetColumns(n);
    const Q gtspp(Q::GTSPP);
    SampleFeeds feeds = feedStationColumns(station, set, n);
    feeds.defaultFlag = gtspp.defaultFlag(false);
    for (int s = 0; s < n; ++s)
        readSampleLine(station, set, feeds, gtspp, lines.at(s), s, firstDataLine + s, log);

    setStationHeader(station);
    RImportStation::Header &h = station->header();
    // The line behind the star line holds the date and the position, so that is the line given for
    // messages about the header.
    if (!h.validate(log, r.firstLine + 1, displayName()))
        return 0;
    return n;
}

QStringList RMedatlasFileReader::readStationDataLines(RMessageLog *log, int *firstDataLine)
{
    const RMedatlasStation &r = m_station;
    // The block's lines up to the next header line or the end of the file:
    // the data lines and the closing line. A block whose count differs from
    // its header's is read as it stands and said, so that a lost or an
    // added line never passes unnoticed.
    QStringList lines;
    QString line = currentLine();
    *firstDataLine = lineNumber();
    while (!isHeaderLine(line)) {
        lines << line;
        if (RTextFile::atEnd())
            break;
        line = readLine();
    }
    // With one line more than announced, the last is taken as the closing line without looking at
    // its values: 20 levels and 21 lines give 20 samples.
    if (lines.size() == r.levelCount + 1) {
        lines.removeLast();
        return lines;
    }
    // For other counts the last line goes only if it holds the default values. With 20 levels
    // announced, 18 data lines and a closing line give 18 samples and a warning, while 20 data
    // lines without a closing line give 20 and no warning.
    if (!lines.isEmpty() && isClosingLine(lines.last(), r))
        lines.removeLast();
    if (lines.size() != r.levelCount && log)
        log->addWarning(lineMessage(r.firstLine, QStringLiteral("the station gives %1 data lines, %2 follow. "
                                                                "Station %3 keeps the %2 read.")
                                                     .arg(r.levelCount)
                                                     .arg(lines.size())
                                                     .arg(r.label.isEmpty() ? QString::number(stationsWritten() + 1)
                                                                            : r.label)));
    return lines;
}

// Works out once per station which column gets its values from where, so that readSampleLine need
// not search again for each line. Constant columns are finished here and do not appear in the
// result.
RMedatlasFileReader::SampleFeeds RMedatlasFileReader::feedStationColumns(RImportStation *station,
                                                                        const HUXVariableSet *set, int n) const
{
    const RMedatlasStation &r = m_station;
    SampleFeeds feeds;
    feeds.yearAt = r.codes.indexOf(QLatin1String("YEAR"));
    feeds.monthAt = r.codes.indexOf(QLatin1String("MNTH"));
    feeds.dayAt = r.codes.indexOf(QLatin1String("DAYX"));
    feeds.timeAt = r.codes.indexOf(QLatin1String("TIME"));
    // A station that lacks one of the date parameters in a time series file gets no times; its
    // other columns are filled as usual.
    feeds.timeSeries =
        m_dataType == HUXCollection::TimeSeries && feeds.yearAt >= 0 && feeds.monthAt >= 0 && feeds.dayAt >= 0;
    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        const int d = it.key();
        const RVarAssociation *a = it.value();
        // The index is used on both the variable set and the station's columns, so it has to fit
        // both.
        if (!a || d < 0 || d >= set->variableCount() || d >= station->columnCount() || !station->isActiveColumn(d))
            continue;
        RImportStation::Column &c = station->column(d);
        // Time is computed from several parameters and has no parameter line of its own, so it is
        // kept apart from the lookup by name below.
        if (a->source && a->source == m_timeImportVariable) {
            feeds.timeColumns << d;
            continue;
        }
        // A constant fills its column at once.
        if (!a->source) {
            c.values.fill(a->value, n);
            c.flags.fill(static_cast<quint8>(set->variable(d)->defaultQualityFlag()), n);
            // count is the number of values that are not missing, so a constant that is itself the
            // missing value counts as none.
            c.count = a->value == HUX::MissingValue ? 0 : n;
            continue;
        }
        // The position is looked up for each station, because the stations of a file may have
        // their parameters in different orders. A parameter that the station does not have is left
        // out.
        const int j = r.names.indexOf(a->source->label(false));
        if (j >= 0)
            feeds.parameters << qMakePair(d, j);
    }
    return feeds;
}

void RMedatlasFileReader::readSampleLine(RImportStation *station, const HUXVariableSet *set,
                                         const SampleFeeds &feeds, const Q &gtspp, const QString &line, int s,
                                         int lineNo, RMessageLog *log) const
{
    const RMedatlasStation &r = m_station;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList fields = line.simplified().split(blanks, Qt::SkipEmptyParts);
    // The flags are the field behind the last value: with 3 parameters, "10.0 12.345 35.012 111"
    // has the flags "111". On a short line this is empty and the default flag applies.
    const QString flagField = fields.value(r.parameterCount);
    if ((fields.size() < r.parameterCount + 1 || flagField.size() < r.parameterCount) && log) {
        log->addWarning(lineMessage(lineNo, QStringLiteral("%1 of %2 fields and %3 of %4 flags; the "
                                                           "absent values are missing.")
                                                .arg(qMin(fields.size(), r.parameterCount))
                                                .arg(r.parameterCount)
                                                .arg(flagField.size())
                                                .arg(r.parameterCount)));
    }
    const char defaultFlag = feeds.defaultFlag;
    const auto flagOf = [&](int j) { return medatlasFlagOf(flagField, j, defaultFlag); };

    // The time is worked out once for the line and then stored in each column associated with it.
    // An unreadable time leaves the sample of these columns as it is.
    if (feeds.timeSeries && !feeds.timeColumns.isEmpty()) {
        char flag = 0;
        const double value = sampleTime(fields, flagField, defaultFlag, feeds, lineNo, log, &flag);
        for (int d : qAsConst(feeds.timeColumns)) {
            RImportStation::Column &c = station->column(d);
            if (s < c.values.size() && value != HUX::MissingValue) {
                c.values[s] = value;
                // The conversion is made per column, as each target variable can have its own flag
                // scheme.
                c.flags[s] = static_cast<quint8>(gtspp.convertFlag(flag, schemeOf(set->variable(d))));
                ++c.count;
            }
        }
    }

    for (const auto &f : qAsConst(feeds.parameters)) {
        const int d = f.first;
        const int j = f.second;
        RImportStation::Column &c = station->column(d);
        if (s >= c.values.size())
            continue;
        double value = HUX::MissingValue;
        // A field the line does not reach is empty and becomes missing without a further message,
        // as the warning about the whole line has covered it.
        const QString field = fields.value(j);
        if (!field.isEmpty() && !readNumber(field, &value)) {
            value = HUX::MissingValue;
            if (log)
                log->addWarning(lineMessage(lineNo, QStringLiteral("the value '%1' of %2 does not read; it is missing.")
                                                        .arg(field, r.names.at(j))));
        }
        // The file writes the default value where there is no measurement: with a default of
        // 99.999, the field "99.999" becomes missing, though its flag is still converted and kept.
        // For an unknown default the comparison changes nothing.
        if (value == r.missingValues.value(j, HUX::MissingValue))
            value = HUX::MissingValue;
        c.values[s] = value;
        c.flags[s] = static_cast<quint8>(gtspp.convertFlag(flagOf(j), schemeOf(set->variable(d))));
        if (value != HUX::MissingValue)
            ++c.count;
    }
}

// The caller must make sure that the station has year, month and day. The flag is the highest
// character among the parts used: '1', '1' and '3' give '3'. It is also set when the missing value
// is returned.
double RMedatlasFileReader::sampleTime(const QStringList &fields, const QString &flagField, char defaultFlag,
                                       const SampleFeeds &feeds, int lineNo, RMessageLog *log, char *flag) const
{
    const auto flagOf = [&](int j) { return medatlasFlagOf(flagField, j, defaultFlag); };
    const RMedatlasStation &r = m_station;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    bool ok = readInteger(fields.value(feeds.yearAt), &year) && readInteger(fields.value(feeds.monthAt), &month)
              && readInteger(fields.value(feeds.dayAt), &day);
    *flag = qMax(flagOf(feeds.yearAt), qMax(flagOf(feeds.monthAt), flagOf(feeds.dayAt)));
    // Without a TIME parameter the hour, minute and second keep their zeros, which places the
    // sample at the start of the day.
    if (ok && feeds.timeAt >= 0) {
        // A missing or impossible time of day is no midnight.
        const QString timeField = fields.value(feeds.timeAt);
        const QByteArray t = timeField.toLatin1();
        double written = 0.0;
        // The field is compared with its default before it is parsed, since digits that mean
        // "missing" could otherwise read as a time of day.
        ok = !t.isEmpty() && !(readNumber(timeField, &written) && written == r.missingValues.value(feeds.timeAt))
             && RDateTime::parseTimeText(t.constData(), 12, nullptr, hour, minute, second) == 1 && hour >= 0
             && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0.0 && second < 60.0;
        *flag = qMax(*flag, flagOf(feeds.timeAt));
    }
    if (ok && month >= 1 && month <= 12 && day >= 1 && day <= 31)
        return decimalYear(year, month, day, hour, minute, second);
    if (log)
        log->addWarning(lineMessage(lineNo, QStringLiteral("the date or time does not read; the time is missing.")));
    return HUX::MissingValue;
}

// Gives the text for one entry of Roles, some from the cruise header and the same for each
// station, the rest from the current station. A type added to Roles needs a case here too, or its
// meta value stays empty.
QString RMedatlasFileReader::roleText(int varType) const
{
    const RMedatlasStation &r = m_station;
    switch (varType) {
    case V::METABOTDEPTH: return r.bottomDepth;
    case V::METALOCALCDIID: return r.localCdiId;
    case V::METAEDMOCODE: return r.edmoCode;
    case V::METAREFERENCE: return RSdnSemanticHeader::referencesText(r.references);
    case V::METAORIGCRUISE: return m_cruiseName;
    case V::METAPLATFORM: return m_platform;
    case V::METAINSTITUTION: return m_institution;
    case V::METAINVESTIGATOR: return m_investigator;
    case V::METAPROJECT: return m_project;
    case V::METACOMMENTSLINK: return m_commentsFileName;
    case V::METASENSORDEPTH: return r.sensorDepth;
    case V::METADURATION: return r.duration;
    case V::METASDNINSTRUMENTINFO: return RSdnSemanticHeader::instrumentInfo(r.mapping);
    default: return QString();
    }
}

// Runs after readStationHeader, whose result it takes from m_station, and before the header is
// validated.
void RMedatlasFileReader::setStationHeader(RImportStation *station)
{
    station->resetMeta();
    RImportStation::Header &h = station->header();
    const HUXVariableSet *set = h.variableSet;
    for (int k = 0; k < RoleCount; ++k) {
        // Leaves out roles without a target and an index that the station's variable set does not
        // have.
        const int index = m_roleIndex[k];
        if (index < 0 || !set || index >= set->metaVariableCount())
            continue;
        const HUXVariable *m = set->metaVariable(index);
        station->setMetaValue(index, roleText(Roles[k]), static_cast<quint8>(m->defaultQualityFlag()),
                              association(index));
    }

    h.reset();
    const RMedatlasStation &r = m_station;
    h.localCdiId = r.localCdiId;
    h.cruise = m_cruiseReference;
    h.station = r.label;
    h.type = r.type;
    // Fields that do not read stay missing, never the parsers' unset marker.
    int year = UnsetInt, month = UnsetInt, day = UnsetInt, hour = UnsetInt, minute = UnsetInt;
    double second = HUX::MissingValue;
    const QByteArray date = r.date.toLatin1();
    // readDatePositionLine empties a date that is out of place or not all digits, and the width
    // test then keeps it from the parser. The date parts stay missing in that case.
    if (allDigits(date, 8) && RDateTime::parseDateText(date.constData(), 51, nullptr, year, month, day, hour, minute, second) == 1) {
        if (year != UnsetInt)
            h.year = year;
        if (month != UnsetInt)
            h.month = month;
        if (day != UnsetInt)
            h.day = day;
    }
    // The date parser was given these variables too, so they are set back; otherwise something it
    // left in them could pass for the time of day.
    hour = minute = UnsetInt;
    second = HUX::MissingValue;
    const QByteArray time = r.time.toLatin1();
    if (allDigits(time, 4) && RDateTime::parseTimeText(time.constData(), 13, nullptr, hour, minute, second) == 1) {
        if (hour != UnsetInt)
            h.hour = hour;
        if (minute != UnsetInt)
            h.minute = minute;
        if (second != HUX::MissingValue && std::isfinite(second))
            h.second = second;
    }
    h.longitude = parseDegreesMinutes(r.longitude);
    h.latitude = parseDegreesMinutes(r.latitude);
    // Defaults come in after the file's own fields and before the fallbacks below, so a default
    // cruise or station name is used ahead of the file's base name or the running number.
    if (m_importer)
        m_importer->fillDefaultHeader(h);
    if (h.cruise.isEmpty())
        h.cruise = sourceBaseName();
    // A station without a label is numbered by its place in the output: after 4 written stations
    // it becomes "5".
    if (h.station.isEmpty())
        h.station = QString::number(stationsWritten() + 1);
    if (h.type.isEmpty())
        h.type = QStringLiteral("*");
}
