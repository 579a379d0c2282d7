#include "rh4xfilereader.h"

#include "filereaderformats.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "missingvalues.h"
#include "rfilekind.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rmetavartemplates.h"
#include "rvarassociation.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

typedef HUXVariable V;

// The station line's fixed columns, counted from 0.
struct ColumnRange
{
    int first;
    int last;
};
const ColumnRange CruiseColumns{2, 21};
const ColumnRange StationColumns{23, 42};
const int TypeColumn = 44;
const ColumnRange DateColumns{46, 55};
const ColumnRange LongitudeColumns{57, 63};
const ColumnRange LatitudeColumns{65, 71};
const ColumnRange BottomDepthColumns{73, 77};
const ColumnRange SampleCountColumns{84, 88};

// Columns 0-59 of a variable line hold its label and units.
const int LabelWidth = 60;

QString cut(const QString &line, ColumnRange r)
{
    return line.mid(r.first, r.last - r.first + 1).simplified();
}

bool readNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool readInteger(const QString &text, int *value)
{
    bool ok = false;
    const int v = QLocale::c().toInt(text.trimmed(), &ok);
    if (ok)
        *value = v;
    return ok;
}

bool startsWithListingMark(const QString &line)
{
    return line.startsWith(QLatin1String("HUX4.0 Listing"), Qt::CaseInsensitive);
}

bool isStationLine(const QString &line)
{
    return line.startsWith(QLatin1Char('#'));
}

} // namespace

const QString RH4xFileReader::msgNotH4x = QStringLiteral("File is not of .h4x format");
const QString RH4xFileReader::msgNoVariablesSection = QStringLiteral("Variables section not found.");
const QString RH4xFileReader::msgNoVariablesCount = QStringLiteral("Variables count not found.");
const QString RH4xFileReader::msgNoFirstDataLine = QStringLiteral("First data line not found.");
const QString RH4xFileReader::msgNoLongitude = QStringLiteral("Station longitude not found.");
const QString RH4xFileReader::msgNoLatitude = QStringLiteral("Station latitude not found.");

RH4xFileReader::RH4xFileReader(RImporter *importer, const QString &sourcePath,
                               const QString &filePath)
    : RFileReader(importer, sourcePath, filePath),
      RTextFile(filePath.isEmpty() ? sourcePath : filePath, nullptr)
{
}

RH4xFileReader::~RH4xFileReader() = default;

FileReaderFormat RH4xFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("H4x");
    f.importActions = {ImportAction::Listing};
    f.suffixes = QStringList{QStringLiteral(".h4x")};
    // The listing mark may follow any number of lines, so the first bytes
    // can confirm a listing but never rule one out.
    f.identify = [](const QString &path, const QByteArray &firstBytes) {
        if (!RFileKind(path).is(RFileKind::H4X))
            return FileReaderFormat::No;
        return firstBytes.toLower().contains("hux4.0 listing") ? FileReaderFormat::Yes
                                                               : FileReaderFormat::Unsure;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RH4xFileReader(importer, source, file);
    };
    return f;
}

QString RH4xFileReader::lineMessage(int line, const QString &text) const
{
    return QStringLiteral("%1, line %2: %3").arg(displayName()).arg(line).arg(text);
}

// --- Header -----------------------------------------------------------------

bool RH4xFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    m_firstStationLine = 0;
    m_variableCount = 0;
    if (!RFileKind(path()).is(RFileKind::H4X)) {
        log->addError(msgNotH4x);
        return false;
    }
    if (!open()) {
        log->addError(msgFileNotOpened);
        return false;
    }
    auto fail = [&](const QString &message) {
        log->addError(message);
        RTextFile::close();
        return false;
    };

    bool found = false;
    while (!RTextFile::atEnd()) {
        if (startsWithListingMark(readLine())) {
            found = true;
            break;
        }
    }
    if (!found)
        return fail(lineMessage(lineNumber(), msgNoVariablesSection));

    for (int i = 0; i < 4; ++i)
        readLine();
    const QString countLine = currentLine();
    const int colon = countLine.indexOf(QLatin1Char(':'));
    int count = 0;
    if (colon < 0 || !readInteger(countLine.mid(colon + 1), &count))
        return fail(lineMessage(lineNumber(), msgNoVariablesCount));
    // Every variable has a line of its own, so a count the rest of the file
    // cannot hold is damage; reading it would make that many variables.
    if (count < 1)
        return fail(lineMessage(lineNumber(), QStringLiteral("Invalid variables count %1.").arg(count)));

    readLine();
    deleteImportVariables();
    for (int i = 0; i < count; ++i) {
        if (RTextFile::atEnd()) {
            return fail(lineMessage(lineNumber(),
                                    QStringLiteral("The file ends after %1 of %2 variables.")
                                        .arg(i)
                                        .arg(count)));
        }
        const QString line = readLine();
        const QChar last = line.isEmpty() ? QChar() : line.at(line.size() - 1);
        const int digits = last.isDigit() ? last.digitValue() : 0;
        RImportVariable *v = addImportVariable(2 * i, line.left(LabelWidth).trimmed(), digits,
                                               V::BASIC, V::FLOAT, 4, HUXQualityFlagSet::HUX,
                                               QString());
        v->setSourceColumns(2 * i, 2 * i + 1, -1, -1);
        if (i == 0)
            m_primaryImportVariable = v;
    }
    m_variableCount = count;

    // One line follows the variables, a second one in most listings; the
    // first station line comes next.
    readLine();
    readLine();
    if (!isStationLine(currentLine()) && !RTextFile::atEnd())
        readLine();
    const QString first = currentLine();
    const int firstNumber = lineNumber();
    RTextFile::close();
    if (!isStationLine(first)) {
        log->addError(lineMessage(firstNumber, msgNoFirstDataLine));
        return false;
    }
    m_firstStationLine = firstNumber;
    return true;
}

bool RH4xFileReader::associateWithVariableSet(HUXVariableSet *)
{
    return true;
}

HUXVariableSet *RH4xFileReader::targetVariableSet()
{
    HUXVariableSet *set = RFileReader::targetVariableSet();
    if (set && set->indexOfMetaVarType(V::METABOTDEPTH) < 0)
        set->appendMetaVariable(RMetaVarTemplates::createBotDepthVariable());
    return set;
}

// --- Stations ---------------------------------------------------------------

bool RH4xFileReader::atEnd()
{
    if (!m_reading || !isOpen())
        return true;
    return !m_linePending && RTextFile::atEnd();
}

void RH4xFileReader::close(RMessageLog *log)
{
    reportTextDamage(log, displayName());
    RTextFile::close();
    m_linePending = false;
}

bool RH4xFileReader::startReading()
{
    if (m_reading)
        return true;
    if (m_firstStationLine < 1 || !open())
        return false;
    for (int i = 1; i < m_firstStationLine && !RTextFile::atEnd(); ++i)
        readLine();
    m_linePending = false;
    m_reading = true;
    return true;
}

QString RH4xFileReader::nextLine(int *number)
{
    if (m_linePending) {
        m_linePending = false;
        *number = m_pendingNumber;
        return m_pendingLine;
    }
    const QString line = readLine();
    *number = lineNumber();
    return line;
}

int RH4xFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    if (!station || atEnd())
        return 0;
    station->clear();
    Header &h = station->header();
    h.reset();

    int stationNumber = 0;
    QString line = nextLine(&stationNumber);
    // Blank lines between stations, and at the end, are no stations.
    while (line.trimmed().isEmpty()) {
        if (RTextFile::atEnd())
            return 0;
        line = nextLine(&stationNumber);
    }
    if (lineWasCut() && log)
        log->addWarning(lineMessage(stationNumber, QStringLiteral("The line is longer than %1 bytes "
                                                                  "and was cut.")
                                                       .arg(maxLineBytes)));
    double lon = HUX::MissingValue;
    const bool hasLongitude = readNumber(cut(line, LongitudeColumns), &lon);
    if (!isStationLine(line) && !hasLongitude) {
        // Neither a station line's mark nor its position: a stray line,
        // which takes no following lines with it.
        if (log)
            log->addError(lineMessage(stationNumber, msgNoLongitude));
        return 0;
    }

    int firstSampleLine = 0;
    const QStringList samples = readSampleLines(line, stationNumber, log, &firstSampleLine);

    double lat = HUX::MissingValue;
    if (!hasLongitude) {
        if (log)
            log->addError(lineMessage(stationNumber, msgNoLongitude));
        return 0;
    }
    if (!readNumber(cut(line, LatitudeColumns), &lat)) {
        if (log)
            log->addError(lineMessage(stationNumber, msgNoLatitude));
        return 0;
    }

    fillStationHeader(h, line);
    h.longitude = lon;
    h.latitude = lat;
    // Impossible dates become missing; a position off the globe drops the
    // station (its lines are consumed already).
    if (!h.validate(log, stationNumber, displayName()))
        return 0;

    storeBottomDepth(station, h.variableSet, cut(line, BottomDepthColumns));

    const int n = samples.size();
    station->resetColumns(n);
    if (n < 1)
        return 0;

    const int needed = 2 * m_variableCount;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (int s = 0; s < n; ++s) {
        const QStringList fields = samples.at(s).split(blanks, Qt::SkipEmptyParts);
        if (fields.size() < needed && log) {
            log->addWarning(lineMessage(firstSampleLine + s,
                                        QStringLiteral("%1 of %2 fields; the values of the absent "
                                                       "fields are missing.")
                                            .arg(fields.size())
                                            .arg(needed)));
        }
        storeSample(station, s, fields, log, firstSampleLine + s);
    }
    return n;
}

QStringList RH4xFileReader::readSampleLines(const QString &line, int stationNumber, RMessageLog *log,
                                            int *firstSampleLine)
{
    // The sample count and the skipped line come first: a station that
    // cannot be used must still give up its sample lines, or they would be
    // read as the next station.
    int count = 0;
    if (!readInteger(cut(line, SampleCountColumns), &count) || count < 0)
        count = 0;
    // Neither the skipped line nor a sample line begins with "#": such a
    // line opens the next station, whatever the count said.
    auto putBack = [this](const QString &text) {
        if (!isStationLine(text))
            return false;
        m_pendingLine = text;
        m_pendingNumber = lineNumber();
        m_linePending = true;
        return true;
    };
    bool ended = RTextFile::atEnd() || putBack(readLine());
    QStringList samples;
    while (!ended && samples.size() < count && !RTextFile::atEnd()) {
        const QString sample = readLine();
        if (putBack(sample))
            break;
        if (samples.isEmpty())
            *firstSampleLine = lineNumber();
        samples << sample;
    }
    if (samples.size() < count && log) {
        log->addWarning(lineMessage(stationNumber,
                                    QStringLiteral("the station line gives %1 samples, %2 follow.")
                                        .arg(count)
                                        .arg(samples.size())));
    }
    return samples;
}

void RH4xFileReader::fillStationHeader(Header &h, const QString &line)
{
    h.cruise = cut(line, CruiseColumns);
    if (h.cruise.isEmpty())
        h.cruise = sourceBaseName();
    h.station = cut(line, StationColumns);
    h.type = line.size() > TypeColumn ? QString(line.at(TypeColumn)).trimmed() : QString();
    if (m_importer)
        m_importer->fillDefaultHeader(h);
    if (h.station.isEmpty())
        h.station = QString::number(stationsWritten() + 1);
    if (h.type.isEmpty())
        h.type = QStringLiteral("*");

    const QStringList date = cut(line, DateColumns).split(QLatin1Char('/'));
    if (date.size() == 3) {
        double month = 0.0, day = 0.0, year = 0.0;
        if (readNumber(date.at(0), &month))
            h.month = month;
        if (readNumber(date.at(1), &day))
            h.day = day;
        if (readNumber(date.at(2), &year))
            h.year = year;
    }
}

void RH4xFileReader::storeBottomDepth(RImportStation *station, const HUXVariableSet *set, const QString &depthText)
{
    double depth = 0.0;
    const int depthIndex = set ? set->indexOfMetaVarType(V::METABOTDEPTH) : -1;
    if (depthIndex >= 0 && readNumber(depthText, &depth)) {
        const HUXVariable *m = set->metaVariable(depthIndex);
        const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
        const int scheme = m->qualityFlagSet() ? m->qualityFlagSet()->id() : HUXQualityFlagSet::HUX;
        station->setMetaValue(depthIndex, depthText,
                              static_cast<quint8>(hux.convertFlag(hux.defaultFlag(false), scheme)),
                              nullptr);
    }
}

void RH4xFileReader::storeSample(RImportStation *station, int sample, const QStringList &fields, RMessageLog *log,
                                 int lineNumber)
{
    const HUXVariableSet *set = station->header().variableSet;
    if (!set)
        return;
    const HUXQualityFlagSet hux(HUXQualityFlagSet::HUX);
    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        const int d = it.key();
        const RVarAssociation *a = it.value();
        if (!a || d < 0 || d >= set->variableCount() || d >= station->columnCount()
            || !station->isActiveColumn(d))
            continue;
        const HUXVariable *var = set->variable(d);
        const int scheme = var->qualityFlagSet() ? var->qualityFlagSet()->id() : HUXQualityFlagSet::HUX;
        RImportStation::Column &c = station->column(d);
        if (sample >= c.values.size())
            continue;
        const RImportVariable *iv = a->source;
        double value = HUX::MissingValue;
        quint8 flag = static_cast<quint8>(var->defaultQualityFlag());
        if (iv) {
            const QString field = fields.value(iv->valueSource());
            if (!readNumber(field, &value)) {
                value = HUX::MissingValue;
                if (!field.isEmpty() && log)
                    log->addWarning(lineMessage(lineNumber, QStringLiteral("the value '%1' of %2 is not a number; "
                                                                           "it is missing.")
                                                                .arg(field.left(40), iv->label(false))));
            }
            const QString flagField = fields.value(iv->flagSource());
            const char code = flagField.isEmpty() ? hux.defaultFlag(false) : flagField.at(0).toLatin1();
            flag = static_cast<quint8>(hux.convertFlag(code, scheme));
        } else {
            value = a->value;
        }
        if (value == HUX::MissingValue)
            continue;
        c.values[sample] = RImportStation::convertTimeValue(value, a, false, HUX::MissingValue);
        c.flags[sample] = flag;
        ++c.count;
    }
}
