/*
 * Reads bottle files, in which each data line carries its own position, time and cast, and starts
 * a new station where the cast changes. readHeader() finds the column names, keeps the indexes of
 * the columns that describe a station and builds the import variables. From then on the methods
 * work on the current line, split into fields: assembleStation() compares its cast with that of
 * the station being read or begins a station from it, and headerFromLine() turns it into a station
 * header. The header pass has to come first, since without the column indexes no line yields a
 * position.
 */
#include "rwhpbottlefilereader.h"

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

const int WhpBottleType = 18;

} // namespace

RWhpBottleFileReader::RWhpBottleFileReader(RImporter *importer, const QString &sourcePath,
                                           const QString &filePath)
    : RWhpFileReader(importer, sourcePath, filePath)
{
    positionTolerance = 10.0;
    timeTolerance = 100.0;
}

FileReaderFormat RWhpBottleFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("WHP_Bottle");
    f.importActions = {ImportAction::WhpBottle};
    // Only the stamp in the first bytes decides; the path is ignored, so a file with an unusual
    // name or suffix is still recognized.
    f.identify = [](const QString &, const QByteArray &firstBytes) {
        return bytesHaveStamp(firstBytes, "BOTTLE") ? FileReaderFormat::Yes : FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RWhpBottleFileReader(importer, source, file);
    };
    f.loadTables = &RWhpFileReader::loadTables;
    f.releaseTables = &RWhpFileReader::freeSettings;
    return f;
}

bool RWhpBottleFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    if (!openAtStamp(log, QStringLiteral("bottle"), msgNotWhpBottle))
        return false;
    bool found = false;
    // Lines between the stamp and the column names are passed over. The line of names is known by
    // EXPOCODE at its very start, in either case; a file whose names begin with another column is
    // read to its end and refused.
    while (!RTextFile::atEnd()) {
        const QString line = readLine();
        if (line.startsWith(QLatin1String("EXPOCODE"), Qt::CaseInsensitive)) {
            found = true;
            break;
        }
    }
    if (!found) {
        log->addError(located(msgUnexpectedEof, lineNumber()));
        RTextFile::close();
        return false;
    }
    labelLine = lineNumber();
    unitsLine = labelLine + 1;
    firstDataLine = labelLine + 2;
    columns = splitHeaderLine(currentLine());
    labels.clear();
    for (const QString &c : qAsConst(columns))
        labels << c.trimmed();
    checkColumnNames(log);
    readUnitsLine(log);
    scanColumnDecimals();
    RTextFile::close();

    // Looks a column up by its whole trimmed name. An absent column gives -1, and the code that
    // reads fields tests for that before it uses the index.
    auto column = [this](const char *name) { return labels.indexOf(QLatin1String(name)); };
    expocodeColumn = column("EXPOCODE");
    sectIdColumn = column("SECT_ID");
    stnnbrColumn = column("STNNBR");
    castnoColumn = column("CASTNO");
    dateColumn = column("DATE");
    timeColumn = column("TIME");
    longitudeColumn = column("LONGITUDE");
    latitudeColumn = column("LATITUDE");
    depthColumn = column("DEPTH");
    // A new header pass forgets the casts seen so far; otherwise reading the same file again would
    // report its casts as continued.
    m_stationCast.clear();
    m_castsBegun.clear();
    if (longitudeColumn < 0 || latitudeColumn < 0)
        log->addWarning(located(QStringLiteral("the column names lack LONGITUDE or LATITUDE; no "
                                               "station can be placed."),
                                labelLine));
    return buildImportVariables(log, nullptr);
}

// The qualifiers are not used. A file without a primary variable is refused here with an error at
// the line of names, and readHeader() passes that failure on.
bool RWhpBottleFileReader::buildImportVariables(RMessageLog *log, const QMap<QString, QString> *)
{
    if (!buildWhpImportVariables(WhpBottleType, HUXQualityFlagSet::WOCEBOTTLE))
        return false;
    if (!m_primaryImportVariable) {
        log->addError(located(msgNoPrimaryVariable, labelLine));
        return false;
    }
    return true;
}

int RWhpBottleFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    // The base reader collects the lines of the station. The end mark can only be found missing
    // once the input is used up, so the check waits until then instead of running after every
    // station.
    const int n = RSpreadSheetFileReader::readNextStation(station, log);
    if (atEnd())
        reportMissingEndData(log);
    return n;
}

// Position comes first and decides: if either coordinate is absent or not a number, the header
// stays as reset() left it and nothing else is filled in. The other fields are optional.
bool RWhpBottleFileReader::headerFromLine(Header &h)
{
    h.reset();
    double lon = 0.0;
    double lat = 0.0;
    if (longitudeColumn < 0 || latitudeColumn < 0
        || !parseNumber(fields.value(longitudeColumn), &lon)
        || !parseNumber(fields.value(latitudeColumn), &lat))
        return false;
    // Eastern longitudes between 270 and 360 become western ones.
    h.setNumber(V::METALONGITUDE, lon, h.defaultFlags[RImportStation::LongitudeFlag]);
    h.setNumber(V::METALATITUDE, lat, h.defaultFlags[RImportStation::LatitudeFlag]);

    if (expocodeColumn >= 0)
        h.cruise = fields.value(expocodeColumn);
    // The section goes in front of the cruise: SECT_ID "A1" and EXPOCODE "X9" give "A1_X9". The
    // prefix is formed before the cruise is appended, so a percent sign in the cruise is not taken
    // for a placeholder.
    if (sectIdColumn >= 0)
        h.cruise = QStringLiteral("%1_").arg(fields.value(sectIdColumn)) + h.cruise;
    if (stnnbrColumn >= 0)
        h.station = fields.value(stnnbrColumn);
    h.type = QStringLiteral("B");

    if (dateColumn >= 0 && !isMissingValue(fields.value(dateColumn))) {
        // The parser also delivers a time of day, which is dropped here; the time is taken from
        // the TIME column alone. Text that does not parse sets none of the three date values.
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double second = 0.0;
        const QByteArray text = fields.value(dateColumn).trimmed().toLatin1();
        if (RDateTime::parseDateText(text.constData(), 2, nullptr, year, month, day, hour, minute,
                                     second)) {
            h.setNumber(V::METAYEAR, year, h.defaultFlags[RImportStation::YearFlag]);
            h.setNumber(V::METAMONTH, month, h.defaultFlags[RImportStation::MonthFlag]);
            h.setNumber(V::METADAY, day, h.defaultFlags[RImportStation::DayFlag]);
        }
    }
    if (timeColumn >= 0 && !isMissingValue(fields.value(timeColumn))) {
        int hour = 0, minute = 0;
        double second = 0.0;
        const QByteArray text = fields.value(timeColumn).trimmed().toLatin1();
        if (RDateTime::parseTimeText(text.constData(), 18, nullptr, hour, minute, second)) {
            h.setNumber(V::METAHOUR, hour, h.defaultFlags[RImportStation::HourFlag]);
            h.setNumber(V::METAMINUTE, minute, h.defaultFlags[RImportStation::MinuteFlag]);
            // A time given without seconds is stored with second 0, so that the missing-value
            // number does not end up in the header.
            h.setNumber(V::METASECOND, second == HUX::MissingValue ? 0.0 : second,
                        h.defaultFlags[RImportStation::SecondFlag]);
        }
    }
    completeTime(h);
    if (m_importer)
        m_importer->fillDefaultHeader(h);
    // These fallbacks come after the importer's defaults, so a cruise or station name filled in
    // there stands. Otherwise the file name serves as cruise and a running number as station:
    // after four stations written, "5".
    if (h.cruise.isEmpty())
        h.cruise = fileName();
    if (h.station.isEmpty())
        h.station = QString::number(stationsWritten() + 1);
    return true;
}

QString RWhpBottleFileReader::castOfLine() const
{
    return castnoColumn >= 0 ? fields.value(castnoColumn).trimmed() : QString();
}

QString RWhpBottleFileReader::castKeyOfLine() const
{
    // The parts are trimmed and joined by a line end, which no field of a single line can contain.
    // So station "1" with cast "12" and station "11" with cast "2" keep different keys.
    auto field = [this](int column) { return column >= 0 ? fields.value(column).trimmed() : QString(); };
    return QStringList{field(expocodeColumn), field(sectIdColumn), field(stnnbrColumn), castOfLine()}
        .join(QLatin1Char('\n'));
}

// Works in two ways. With only a header it tests the current line: false if the line belongs to
// another cast, otherwise the header is filled for the caller to compare. With a station it begins
// that station from the current line, remembering its cast and filling metadata and header.
bool RWhpBottleFileReader::assembleStation(RMessageLog *log, RImportStation *s, Header *hp)
{
    if (!s && !hp)
        return false;
    // Each cast of a station is lowered at its own place and time: a line
    // of another cast ends the station (it stays pending and begins the
    // next one). A line without a cast number continues the cast.
    if (!s) {
        // Both casts must be known to differ: after cast "1" a line with "2" ends the station, one
        // with an empty field does not. A station begun without a cast number is not ended here by
        // a later one.
        const QString cast = castOfLine();
        if (!cast.isEmpty() && !m_stationCast.isEmpty() && cast != m_stationCast)
            return false;
    } else {
        m_stationCast = castOfLine();
        if (!m_stationCast.isEmpty()) {
            // Cast numbers repeat from station to station, so the set holds the full key and not
            // the number alone.
            const QString key = castKeyOfLine();
            if (m_castsBegun.contains(key) && log)
                log->addWarning(located(QStringLiteral("cast %1 of station %2 goes on after the lines "
                                                       "of another cast; its lines from here are "
                                                       "read as a station of their own.")
                                            .arg(m_stationCast,
                                                 stnnbrColumn >= 0 ? fields.value(stnnbrColumn).trimmed()
                                                                   : QString()),
                                        lineNumber()));
            m_castsBegun.insert(key);
        }
    }
    Header &h = hp ? *hp : s->header();
    if (s) {
        s->resetMeta();
        const HUXVariableSet *vs = h.variableSet;
        for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
            const int i = it.key();
            const RVarAssociation *a = it.value();
            // The index is checked against the variable set before metaVariable() is asked for it,
            // since the associations are kept apart from the set.
            if (i < 11 || !a || !vs || i >= vs->metaVariableCount())
                continue;
            const HUXVariable *m = vs->metaVariable(i);
            QString text;
            // An association without a source variable carries a fixed text, which is used for
            // every station instead of a field of the line.
            if (!a->source) {
                text = a->text;
            } else {
                switch (m->varType()) {
                case V::METABOTDEPTH:
                    if (depthColumn >= 0 && !isMissingValue(fields.value(depthColumn)))
                        text = fields.value(depthColumn).trimmed();
                    break;
                case V::METACASTINFO:
                    if (!isMissingValue(castOfLine()))
                        text = castOfLine();
                    break;
                case V::METACOMMENTSLINK:
                    text = commentsFileName;
                    break;
                case V::METACRUISEREPORTLINK:
                    text = cruiseReportNames;
                    break;
                default:
                    break;
                }
            }
            // Set even when the text is empty, so a missing depth or cast number is stored as an
            // empty value with the default flag.
            s->setMetaValue(i, text, static_cast<quint8>(m->qualityFlagSet()->defaultFlag()), a);
        }
    }
    // The result is not passed on: a line without a usable position still returns true, with the
    // header left as reset.
    headerFromLine(h);
    return true;
}
