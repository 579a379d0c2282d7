/*
 * Reads cast files in which the position, time and names stand once in "NAME = value" lines above
 * the data, so one file gives one station. readHeader() collects those lines in headerValues,
 * takes the column names from the line after them, builds the import variables and closes the
 * file. readNextStation() then fills the station from headerValues through fillStation() and
 * headerFromValues(), and adds the data lines as samples until the end mark or the end of the
 * file. It clears m_reading when done, so a further call returns 0.
 */
#include "rwhpctdfilereader.h"

#include "filereaderformats.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rdatetime.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"

using V = HUXVariable;

namespace {

const int WhpCtdType = 19;

// More header lines than any cast file holds: a count beyond it is damage.
const int MaxHeaderLines = 10000;

// An archive starts with the record of its first member or, when it has no members, with the
// closing directory record; both beginnings count.
bool isZipBytes(const QByteArray &b)
{
    return b.startsWith("PK\x03\x04") || b.startsWith("PK\x05\x06");
}

} // namespace

RWhpCtdFileReader::RWhpCtdFileReader(RImporter *importer, const QString &sourcePath,
                                     const QString &filePath)
    : RWhpFileReader(importer, sourcePath, filePath)
{
}

FileReaderFormat RWhpCtdFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("WHP_CTD");
    f.importActions = {ImportAction::WhpCtd};
    // A zip archive of casts is unpacked by the importer; its members are
    // then read one by one.
    f.identify = [](const QString &, const QByteArray &firstBytes) {
        // The stamp settles the matter. An archive's first bytes do not tell what its members are,
        // so it gets Unsure and not Yes.
        if (bytesHaveStamp(firstBytes, "CTD"))
            return FileReaderFormat::Yes;
        return isZipBytes(firstBytes) ? FileReaderFormat::Unsure : FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RWhpCtdFileReader(importer, source, file);
    };
    f.loadTables = &RWhpFileReader::loadTables;
    f.releaseTables = &RWhpFileReader::freeSettings;
    return f;
}

// Leaves the file closed on every way out after a successful openAtStamp(); the data are read in a
// later pass.
bool RWhpCtdFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    if (!openAtStamp(log, QStringLiteral("ctd"), msgNotWhpCtd))
        return false;
    bool found = false;
    while (!RTextFile::atEnd()) {
        const QString line = readLine();
        if (line.startsWith(QLatin1String("NUMBER_HEADERS"), Qt::CaseInsensitive)) {
            found = true;
            break;
        }
    }
    // Shared exit for a file that ends inside its header: logs the line reached, closes the file
    // and returns false for the caller to hand on.
    auto endOfFile = [&]() {
        log->addError(located(msgUnexpectedEof, lineNumber()));
        RTextFile::close();
        return false;
    };
    if (!found)
        return endOfFile();

    headerValues.clear();
    const QString countLine = currentLine();
    // "NUMBER_HEADERS = 10" gives n = 10. With no '=' or with anything but a whole number after
    // it, counted stays false and the header is read without a count.
    const int eq = countLine.indexOf(QLatin1Char('='));
    bool counted = false;
    const int n = eq < 0 ? 0 : countLine.mid(eq + 1).trimmed().toInt(&counted);
    // A line without '=' takes up its place in the count but leaves no value. Name and value are
    // trimmed, so spaces around the '=' do not matter.
    auto addHeaderLine = [this](const QString &line) {
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() >= 2)
            headerValues.insert(parts.at(0).trimmed(), parts.at(1).trimmed());
    };
    if (counted && n <= MaxHeaderLines) {
        // The count includes the NUMBER_HEADERS line itself, hence the start at 1: with n = 10
        // nine more lines are read, and the readLine() after the loop fetches the column names.
        for (int i = 1; i < n; ++i) {
            if (RTextFile::atEnd())
                return endOfFile();
            addHeaderLine(readLine());
        }
        // The header lines may use up the file exactly; then there is no line of names left, which
        // is an error as well.
        if (RTextFile::atEnd())
            return endOfFile();
        readLine();
    } else {
        // Without a usable count the header lines are those with an '='.
        log->addWarning(located(QStringLiteral("NUMBER_HEADERS gives no usable count; the lines "
                                               "with '=' that follow are taken as header lines."),
                                lineNumber()));
        // The first line without '=' ends the header and is already the line of names. It must not
        // be followed by another readLine(), or the units would be taken for names.
        for (;;) {
            if (RTextFile::atEnd())
                return endOfFile();
            const QString line = readLine();
            if (!line.contains(QLatin1Char('=')))
                break;
            addHeaderLine(line);
        }
    }
    labelLine = lineNumber();
    unitsLine = labelLine + 1;
    firstDataLine = labelLine + 2;
    labels.clear();
    const QStringList names = splitHeaderLine(currentLine());
    for (const QString &name : names)
        labels << name.trimmed();
    checkColumnNames(log);
    readUnitsLine(log);
    scanColumnDecimals();
    RTextFile::close();
    return buildImportVariables(log, nullptr);
}

// Uses the quality flags for CTD data, ignores the qualifiers and refuses a file without a primary
// variable, which makes readHeader() fail too.
bool RWhpCtdFileReader::buildImportVariables(RMessageLog *log, const QMap<QString, QString> *)
{
    if (!buildWhpImportVariables(WhpCtdType, HUXQualityFlagSet::WOCECTD))
        return false;
    if (!m_primaryImportVariable) {
        log->addError(located(msgNoPrimaryVariable, labelLine));
        return false;
    }
    return true;
}

// Builds the header from headerValues alone, so it does not depend on the current line. Without
// two numeric coordinates it returns false right after the reset, before any other value is set.
bool RWhpCtdFileReader::headerFromValues(Header &h)
{
    h.reset();
    double lon = 0.0;
    double lat = 0.0;
    if (!parseNumber(headerValues.value(QStringLiteral("LONGITUDE")), &lon)
        || !parseNumber(headerValues.value(QStringLiteral("LATITUDE")), &lat))
        return false;
    h.longitude = lon;
    h.flags[RImportStation::LongitudeFlag] = h.defaultFlags[RImportStation::LongitudeFlag];
    h.setNumber(V::METALATITUDE, lat, h.defaultFlags[RImportStation::LatitudeFlag]);

    h.cruise = headerValues.value(QStringLiteral("EXPOCODE"));
    // SECT_ID "A1" and EXPOCODE "X9" give the cruise "A1_X9".
    if (headerValues.contains(QStringLiteral("SECT_ID")))
        h.cruise = QStringLiteral("%1_").arg(headerValues.value(QStringLiteral("SECT_ID"))) + h.cruise;
    h.station = headerValues.value(QStringLiteral("STNNBR"));
    h.type = QStringLiteral("C");

    const QString date = headerValues.value(QStringLiteral("DATE"));
    if (!date.isEmpty() && !isMissingValue(date)) {
        // Hour, minute and second are only there because the parser wants them; the time of day is
        // read from TIME below.
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double second = 0.0;
        const QByteArray text = date.toLatin1();
        if (RDateTime::parseDateText(text.constData(), 2, nullptr, year, month, day, hour, minute,
                                     second)) {
            h.setNumber(V::METAYEAR, year, h.defaultFlags[RImportStation::YearFlag]);
            h.setNumber(V::METAMONTH, month, h.defaultFlags[RImportStation::MonthFlag]);
            h.setNumber(V::METADAY, day, h.defaultFlags[RImportStation::DayFlag]);
        }
    }
    const QString time = headerValues.value(QStringLiteral("TIME"));
    if (!time.isEmpty() && !isMissingValue(time)) {
        int hour = 0, minute = 0;
        double second = 0.0;
        const QByteArray text = time.toLatin1();
        if (RDateTime::parseTimeText(text.constData(), 18, nullptr, hour, minute, second)) {
            h.setNumber(V::METAHOUR, hour, h.defaultFlags[RImportStation::HourFlag]);
            h.setNumber(V::METAMINUTE, minute, h.defaultFlags[RImportStation::MinuteFlag]);
            // A TIME without seconds counts as second 0.
            h.setNumber(V::METASECOND, second == HUX::MissingValue ? 0.0 : second,
                        h.defaultFlags[RImportStation::SecondFlag]);
        }
    }
    completeTime(h);
    if (m_importer)
        m_importer->fillDefaultHeader(h);
    // Last resort after the importer's defaults: the file name as cruise, and as station the
    // number of stations written so far plus one.
    if (h.cruise.isEmpty())
        h.cruise = fileName();
    if (h.station.isEmpty())
        h.station = QString::number(stationsWritten() + 1);
    return true;
}

// Writes the metadata that come from the header lines, then the header itself. Unknown variable
// types get an empty text, and so do a missing depth or cast number.
bool RWhpCtdFileReader::fillStation(RImportStation *s)
{
    s->resetMeta();
    const HUXVariableSet *vs = s->header().variableSet;
    for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
        const int i = it.key();
        const RVarAssociation *a = it.value();
        if (i < 11 || !a || !vs || i >= vs->metaVariableCount())
            continue;
        const HUXVariable *m = vs->metaVariable(i);
        QString text;
        switch (m->varType()) {
        case V::METABOTDEPTH: {
            const QString depth = headerValues.value(QStringLiteral("DEPTH"));
            if (!depth.isEmpty() && !isMissingValue(depth))
                text = depth;
            break;
        }
        case V::METACASTINFO: {
            const QString cast = headerValues.value(QStringLiteral("CASTNO"));
            if (!cast.isEmpty() && !isMissingValue(cast))
                text = cast;
            break;
        }
        case V::METACOMMENTSLINK:
            text = commentsFileName;
            break;
        case V::METACRUISEREPORTLINK:
            text = cruiseReportNames;
            break;
        default:
            break;
        }
        s->setMetaValue(i, text, static_cast<quint8>(m->qualityFlagSet()->defaultFlag()), a);
    }
    // A failure is not reported here; readNextStation() validates the header straight afterwards
    // and gives up the file if it does not pass.
    headerFromValues(s->header());
    return true;
}

int RWhpCtdFileReader::readNextStation(RImportStation *s, RMessageLog *log)
{
    // After the one station has been read m_reading is false, and this 0 tells the caller that
    // nothing more comes.
    if (!s || !m_reading)
        return 0;
    s->clear();
    // A value that is not a number is told, as in the other spreadsheets.
    setValueLog(log);
    fillStation(s);
    // Used by the exits after this point, so that neither an open file nor a pending line is left
    // over for a later read.
    auto finish = [this](int count) {
        RTextFile::close();
        linePending = false;
        m_reading = false;
        return count;
    };
    if (!s->header().validate(log, lineNumber(), displayName()))
        return finish(0);

    const int n = labels.size();
    int count = 0;
    for (;;) {
        // The pending line is handled before the next one is read. This takes in a line already
        // waiting when the loop starts, and also the last line of a file without an end mark,
        // which would be lost if the end were tested first.
        if (linePending) {
            linePending = false;
            // A blank line splits into one empty field. It is skipped without a warning, unlike a
            // line with, say, 11 of 12 values, which is reported and dropped whole.
            const bool blank = fields.size() == 1 && fields.at(0).trimmed().isEmpty();
            if (fields.size() < n || fields.size() < 2) {
                // Short lines are reported: their last value may be cut.
                if (log && !blank)
                    log->addWarning(msgNotEnoughColumns.arg(fields.size()).arg(n).arg(lineNumber()));
            } else if (addSample(s) > 0) {
                // Counts only lines from which addSample() took something, so the result can be
                // smaller than the number of data lines.
                ++count;
            }
        }
        if (!isOpen() || RTextFile::atEnd())
            break;
        const QString line = readLine();
        // Asking marks the cut as told by this reader, so reportTextDamage() does not count it as
        // one nobody asked about. linePending is still false at this point, so the loop goes on
        // with the next line and the old fields are not added twice.
        if (lineWasCut()) {
            if (log)
                log->addError(located(QStringLiteral("the line is longer than %1 bytes. Line "
                                                     "discarded.")
                                          .arg(maxLineBytes),
                                      lineNumber()));
            continue;
        }
        // Tested before the line is split, or the mark would be reported as a line with too few
        // columns. Whatever follows the mark is not read.
        if (line.startsWith(QLatin1String("end_data"), Qt::CaseInsensitive)) {
            m_endDataSeen = true;
            break;
        }
        fields = splitDataLine(line);
        linePending = true;
    }
    reportMissingEndData(log);
    return finish(count);
}
