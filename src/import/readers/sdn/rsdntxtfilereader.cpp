/*
 * Parses tab-separated station files in two phases: a header pass that validates labels and turns
 * columns into import variables, then a pass that returns one station at a time. The header pass
 * closes the file when done and leaves the semantic entries, references and the two CDI
 * identifiers in members, which the station pass uses to fill the extra meta variables. CDI
 * summaries and readme texts go into the static RSdnSupport data instead, so a CDI summary has to
 * be loaded before the first station of a data file looks up its values. Problems go to the
 * message log, and only some of them stop the import.
 */
#include "rsdntxtfilereader.h"

#include "calendar.h"
#include "filereaderformats.h"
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
#include "rmetavartemplates.h"
#include "rsdnsupport.h"
#include "rvarassociation.h"
#include "textfiles.h"
#include "textutils.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>

#include <climits>
#include <cmath>

using V = HUXVariable;

namespace {

// Files larger than this drop repeated one-sample stations.
constexpr qint64 repeatCheckFileSize = 5000;

const QString msgBadCdiSummary = QStringLiteral(
    "CDI summary file '%1' cannot be read or has no LOCAL_CDI_ID or CDI-partner column. No CDI metadata read.");

// A header number as an int; a missing or absurd one counts as 0.
int wholeNumber(double v)
{
    // The limits keep the value inside the range of int, because casting NaN or an out-of-range
    // double is undefined behaviour. The cast drops the fraction, so 12.9 gives 12 and -3.7 gives
    // -3.
    if (!std::isfinite(v) || v <= -1e9 || v >= 1e9)
        return 0;
    return static_cast<int>(v);
}

// Second accepted spelling of a fixed header label, by zero-based column index. Columns without
// one return an empty string, which checkHeaderLine() takes as "no alternative".
QString alternativeSpelling(int column)
{
    switch (column) {
    case 3:
        return QStringLiteral("yyyy-mm-ddThh:mm:ss:sss");
    case 4:
        return QStringLiteral("Longitude [degree_east]");
    case 5:
        return QStringLiteral("Latitude [degree_north]");
    case 8:
        return QStringLiteral("Bot.Depth [m]");
    default:
        return QString();
    }
}

// Looks up an enumerator by its name, ignoring surrounding blanks. An unknown or empty name gives
// 0 instead of the -1 that keyToValue() returns, so the result can be stored as a type directly.
int sdnTxtEnumValue(const QMetaEnum &e, const QString &key)
{
    bool ok = false;
    const int v = e.keyToValue(key.trimmed().toLatin1().constData(), &ok);
    return ok ? v : 0;
}

} // namespace

RSdnTxtFileReader::RSdnTxtFileReader(RImporter *importer, const QString &sourcePath,
                                     const QString &filePath, double positionTol, double timeTol)
    : RSpreadSheetFileReader(importer, sourcePath, filePath, positionTol, timeTol)
{
}

RSdnTxtFileReader::~RSdnTxtFileReader() = default;

// Describes this format to the import framework through callbacks. The table callbacks point to
// RSdnSupport, whose static data all readers of a run share.
FileReaderFormat RSdnTxtFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("SeaDataNet_Spreadsheet");
    f.importActions = {ImportAction::SeaDataNet};
    f.suffixes = QStringList{QStringLiteral(".txt"), QStringLiteral(".csv")};
    f.capabilities = FileReaderFormat::CompanionFiles;
    // The mapping marker identifies a data file wherever it occurs in the bytes supplied. A CDI
    // summary has no marker and needs the .csv suffix plus both identifier names in its first
    // line; without a line feed, all supplied bytes count as that line.
    f.identify = [](const QString &path, const QByteArray &firstBytes) {
        if (firstBytes.contains("//SDN_parameter_mapping"))
            return FileReaderFormat::Yes;
        const int end = firstBytes.indexOf('\n');
        const QByteArray first = end < 0 ? firstBytes : firstBytes.left(end);
        if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) && first.contains("LOCAL_CDI_ID")
            && first.contains("CDI-partner"))
            return FileReaderFormat::Yes;
        return FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        // Without an importer the reader still gets usable tolerances, 0.1 for position and 1.0
        // for time.
        const double pos = importer ? importer->stationBreakPositionTolerance() : 0.1;
        const double time = importer ? importer->stationBreakTimeTolerance() : 1.0;
        return new RSdnTxtFileReader(importer, source, file, pos, time);
    };
    f.loadTables = &RSdnSupport::loadTables;
    f.releaseTables = &RSdnSupport::release;
    f.collectionName = &RSdnSupport::collectionNameFor;
    f.agreementParagraphs = []() {
        // The list exists only while the support data is initialized, so a null pointer gives no
        // paragraphs.
        return RSdnSupport::readmeLines ? *RSdnSupport::readmeLines : QStringList();
    };
    return f;
}

// --- Header -----------------------------------------------------------------

bool RSdnTxtFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    if (!open()) {
        log->addError(msgFileNotOpened);
        return false;
    }
    setUnquoteLines(true, QLatin1Char('"'));
    // The reader may be used again, so results of an earlier header pass must go first. The value
    // -1 means "not found" and is tested after the loop.
    labelLine = unitsLine = firstDataLine = -1;
    headerEntries.clear();
    references.clear();
    columns.clear();
    localCdiId.clear();
    edmoCode.clear();
    bool result = true;
    bool dateValid = false;
    int headerColumnCount = 0;
    bool pending = false;
    const QString quote(QLatin1Char('"'));

    for (;;) {
        // A pending line has been read but not yet examined. It must be handled even at the end of
        // the file, or the last line would be lost.
        if (RTextFile::atEnd() && !pending)
            break;
        const QString line = pending ? currentLine() : readLine();
        pending = false;
        if (line.startsWith(QLatin1String("//"))) {
            if (line.contains(QLatin1String("//SDN_parameter_mapping"))) {
                const int marker = lineNumber();
                // Consumes the lines of the semantic header itself and so moves the line number.
                // If the number has not changed, no further line was read and nothing is left to
                // examine.
                RSdnSemanticHeader::read(headerEntries, *this, log);
                // The line that ended the header is examined next; at the end
                // of the file there is none.
                pending = lineNumber() != marker
                          && !currentLine().contains(QLatin1String("<subject>"), Qt::CaseInsensitive);
                if (headerEntries.isEmpty())
                    log->addError(msgNoSemanticHeaderEntry.arg(lineNumber()));
            } else if (line.contains(QLatin1String("sdn_reference"), Qt::CaseInsensitive)) {
                RSdnReference r;
                // A reference line that cannot be parsed is dropped without a message.
                if (RSdnSemanticHeader::parseReference(r, line))
                    references.append(r);
            }
            continue;
        }
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = splitQuotedLine(line, QLatin1Char('\t'), quote);
        // The first non-comment line with more than seven fields is the label line. Shorter lines
        // before it are passed over, although columns briefly holds their fields.
        if (labelLine < 0) {
            columns = f;
            headerColumnCount = f.size();
            if (f.size() > 7) {
                // Labels and units share one line here, as in "Depth [m]". The check must run
                // before the split because it rewrites labels in columns to the spelling of the
                // semantic header.
                labelLine = unitsLine = lineNumber();
                result = checkHeaderLine(log);
                splitLabelsAndUnits();
            }
            continue;
        }
        // Fields 6 and 7 are read next, so a row needs at least eight fields.
        if (f.size() <= 7)
            continue;
        localCdiId = f.at(6);
        edmoCode = f.at(7);
        int y, mo, d, h, mi;
        double sec;
        RDateTime::parseDateText(f.at(3).toLatin1().constData(), 56, nullptr, y, mo, d, h, mi, sec);
        // Overwritten for each row examined, so after the loop it describes the row that ended the
        // search, or the last row tried if none was usable.
        dateValid = y != HUX::MissingInt;
        // A row shorter than the label line is reported and skipped. A complete row without both
        // identifiers is skipped silently, and the search goes on.
        if (f.size() < headerColumnCount) {
            log->addWarning(msgNotEnoughColumns.arg(f.size()).arg(headerColumnCount).arg(lineNumber()));
        } else if (!localCdiId.isEmpty() && !edmoCode.isEmpty()) {
            firstDataLine = lineNumber();
            break;
        }
    }

    const int at = lineNumber();
    if (headerEntries.isEmpty()) {
        log->addError(msgSemanticHeaderNotFound.arg(at));
        result = false;
    }
    if (!dateValid) {
        log->addError(msgNoValidDate.arg(at));
        result = false;
    }
    if (labelLine < 0) {
        log->addError(msgHeaderLineNotFound.arg(at));
        result = false;
    }
    if (firstDataLine < 0) {
        log->addError(msgNoUsableData.arg(at));
        result = false;
    }
    // The file is closed and unquoting switched off on success and failure alike, before the
    // result is tested.
    RTextFile::close();
    setUnquoteLines(false, QLatin1Char('"'));
    if (!result)
        return false;
    // Stands in for the qualifier map when no settings are loaded. It is static so that the
    // pointer passed on stays valid after this call.
    static const QMap<QString, QString> none;
    buildImportVariables(log, RSdnSupport::settings ? &RSdnSupport::settings->autoQualifiers() : &none);
    // buildImportVariables() clears this pointer when the primary column has no semantic-header
    // entry, and no import is possible without it.
    if (!m_primaryImportVariable)
        return false;
    return checkPrimaryVariable(log);
}

// Compares the nine fixed labels with the expected ones, then pairs each data column with its
// semantic entry and flag column. Returns false for a missing data column, a fixed label that is
// too different, or a first data column without an entry; other deviations are only logged.
bool RSdnTxtFileReader::checkHeaderLine(RMessageLog *log)
{
    const QString tag = QStringLiteral("(line=%1)").arg(lineNumber());
    // Nine station columns plus at least one data column are required, so a label line of eight or
    // nine fields is recognized but fails here.
    if (columns.size() <= 9) {
        log->addError(msgHeaderNotEnoughColumns.arg(tag));
        return false;
    }
    const QStringList expected = RSdnSupport::headerColumns ? *RSdnSupport::headerColumns : QStringList();
    for (int i = 0; i < 9 && i < expected.size(); ++i) {
        const QString &c = columns.at(i);
        const QString &e = expected.at(i);
        // Column 3 holds the date format, and any label that starts with "yyyy" in either case
        // passes without a warning.
        if (c == e || (i == 3 && c.startsWith(QLatin1String("yyyy"), Qt::CaseInsensitive)))
            continue;
        const QString alt = alternativeSpelling(i);
        // A label is close when it differs only in case, matches the alternative spelling, or when
        // one of the two labels begins with the other. Close labels warn and the check continues.
        const bool close = c.compare(e, Qt::CaseInsensitive) == 0
                           || (!alt.isEmpty() && c.compare(alt, Qt::CaseInsensitive) == 0)
                           || c.startsWith(e, Qt::CaseInsensitive) || e.startsWith(c, Qt::CaseInsensitive);
        const QString message = msgBadLabel.arg(tag, e, c);
        if (!close) {
            log->addError(message);
            return false;
        }
        log->addWarning(message);
    }
    for (int j = 9; j < columns.size(); ++j) {
        const QString c = columns.at(j);
        if (c.startsWith(QLatin1String("QV"), Qt::CaseInsensitive))
            continue;
        const QString name = labelPart(c, false);
        const int k = RSdnSemanticHeader::indexOf(headerEntries, name, Qt::CaseInsensitive);
        // The column at index 9 is the first data column, and the header is rejected if it has no
        // entry. Later ones only log an error, and buildImportVariables() removes them because
        // they receive no codes.
        if (k < 0) {
            log->addError(msgNotInSemanticHeader.arg(tag, name));
            if (j == 9)
                return false;
        } else {
            // Takes over the entry's own spelling, since the match above ignores case and
            // buildImportVariables() later looks variables up by the entry name.
            columns[j] = labelWithUnits(headerEntries.at(k).name, unitsPart(c));
        }
        // For the last column value() returns an empty string instead of failing, so a missing
        // final flag column ends in the warning below.
        const QString next = columns.value(j + 1);
        if (next.startsWith(QLatin1String("QV"), Qt::CaseInsensitive)) {
            if (next.compare(QLatin1String("QV:SEADATANET"), Qt::CaseInsensitive) != 0)
                log->addWarning(msgBadQfLabel.arg(tag, c));
        } else {
            log->addWarning(msgMissingQfColumn.arg(tag, c));
        }
    }
    return true;
}

// Accepts the primary variable by its first code: one of the configured vertical codes, one of two
// time codes, or the sample id code. An unexpected label on a time code only warns. A variable
// without codes yields an empty string here.
bool RSdnTxtFileReader::checkPrimaryVariable(RMessageLog *log)
{
    const RImportVariable *p = m_primaryImportVariable;
    if (!p)
        return false;
    const QString code = p->codeList().value(0);
    const QString label = p->displayLabel();
    if (RSdnSupport::verticalCodes && RSdnSupport::verticalCodes->contains(code))
        return true;
    if (code == QLatin1String("SDN:P01::DTUT8601")) {
        if (!label.startsWith(QLatin1String("time_ISO8601")))
            log->addWarning(msgUnexpectedPrimaryLabel.arg(QStringLiteral("time_ISO8601"), label));
        return true;
    }
    if (code == QLatin1String("SDN:P01::CJDY1101")) {
        const QString expected = QStringLiteral("Chronological Julian Date [days]");
        if (label != expected)
            log->addWarning(msgUnexpectedPrimaryLabel.arg(expected, label));
        return true;
    }
    if (code == QLatin1String("SDN:P01::SAMPID01"))
        return true;
    log->addError(msgInvalidPrimaryCode.arg(code, label));
    return false;
}

// Lets the base class create variables from the columns, adds the extra meta variables, then gives
// each variable the codes and configured labels of its semantic entry. The codes decide afterwards
// which columns stay. Runs after the header scan because it needs labelLine and the header
// entries.
bool RSdnTxtFileReader::buildImportVariables(RMessageLog *log, const QMap<QString, QString> *q)
{
    bool result = RSpreadSheetFileReader::buildImportVariables(log, q);
    if (result)
        result = RSdnSupport::appendExtraMetaVariables(this) > 0;
    if (m_importVariables.isEmpty()) {
        log->addError(msgNoMatchingVariables);
        result = false;
    }
    m_sampleQFScheme = HUXQualityFlagSet::SEADATANET;
    m_stationQFScheme = HUXQualityFlagSet::SEADATANET;

    const QString tag = QStringLiteral("(line=%1)").arg(labelLine);
    for (int k = 0; k < headerEntries.size(); ++k) {
        const RSdnHeaderEntry &e = headerEntries.at(k);
        RImportVariable *v = importVariableByLabel(e.name);
        // An entry without a column is logged and passed over, and the remaining entries are still
        // processed.
        if (!v) {
            log->addError(msgSemanticEntryNotInHeader.arg(e.name, tag));
            continue;
        }
        if (RSdnSupport::settings) {
            // The present label and units are passed as fallbacks. The replacement comes after the
            // lookup by e.name, which needs the label as it stands in the file.
            v->setLabel(RSdnSupport::settings->label(RSdnImportSettings::Labels, e.object, v->label()));
            v->setUnits(RSdnSupport::settings->label(RSdnImportSettings::Labels, e.units, v->units()));
        }
        v->setCodes(RSdnSemanticHeader::codesText(headerEntries, k));
    }

    // Columns without a semantic-header entry are not imported.
    for (int i = m_importVariables.size() - 1; i >= 0; --i) {
        RImportVariable *v = m_importVariables.at(i);
        // Variables with a type of 1000 or more are kept even without codes.
        if (v->varType() >= 1000 || !v->codes().isEmpty())
            continue;
        // The primary pointer refers to an object in this list, so it must be cleared before the
        // delete or it would dangle.
        if (v == m_primaryImportVariable)
            m_primaryImportVariable = nullptr;
        m_importVariables.removeAt(i);
        delete v;
    }

    if (m_primaryImportVariable) {
        // Items 1 and 2 are enumerator names for the data field and data type. A missing item
        // reads as empty and gives 0.
        const QStringList a = RSdnSupport::primaryVarAttributes(m_primaryImportVariable);
        m_dataField = sdnTxtEnumValue(QMetaEnum::fromType<HUXCollection::DataField>(), a.value(1));
        m_dataType = sdnTxtEnumValue(QMetaEnum::fromType<HUXCollection::DataType>(), a.value(2));
    }

    if (HUXVariableSet *set = m_primaryImportVariable ? targetVariableSet() : nullptr) {
        // The smaller count keeps the index inside the set when it has fewer meta variables than
        // the template count plus five.
        const int n = qMin(set->metaVariableCount(), RMetaVarTemplates::mandatoryCount(102) + 5);
        for (int i = 0; i < n; ++i) {
            HUXVariable *m = set->metaVariable(i);
            m->setQualityFlagSet(HUXQualityFlagSet::SEADATANET);
            if (m->varType() == V::METASTATION)
                m->setValueType(V::INDEXED_TEXT, 4);
        }
    }
    return result;
}

// --- Stations ---------------------------------------------------------------

bool RSdnTxtFileReader::startReading()
{
    // These values are so far from real coordinates and times that the first station can never
    // count as a repeat. readNextStation() relies on this reset at the start of each reading pass.
    lastLongitude = lastLatitude = lastTime = -1e10;
    readCount = skippedCount = writtenCount = 0;
    return RSpreadSheetFileReader::startReading();
}

// Returns the next station that is not a repeat of the one returned before, with the extra meta
// values filled in. Repeats are read into the same station object and overwritten by the next
// read. A result of zero or less from the base class ends the search and is passed on.
int RSdnTxtFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    if (!station)
        return 0;
    int result = 0;
    int reads = 0;
    double t = -1e10;
    for (;;) {
        result = RSpreadSheetFileReader::readNextStation(station, log);
        // Stays huge when nothing was read, so the repeat test fails and the loop ends.
        double dt = 1e10, dlon = 1e10, dlat = 1e10;
        if (result > 0) {
            const Header &h = station->header();
            t = decimalYear(wholeNumber(h.year), wholeNumber(h.month), wholeNumber(h.day),
                            wholeNumber(h.hour), wholeNumber(h.minute),
                            std::isfinite(h.second) && h.second > -1e9 ? h.second : 0.0);
            ++readCount;
            ++reads;
            dt = t - lastTime;
            dlon = h.longitude - lastLongitude;
            dlat = h.latitude - lastLatitude;
        }
        // Only one-sample stations in files above the size limit can be repeats. The time limit of
        // 2e-5 years is about 10.5 minutes (2e-5 x 365.25 x 1440), and all three differences must
        // be below their limits.
        const bool repeat = fileSize() > repeatCheckFileSize && result == 1 && std::fabs(dlon) < 0.004
                            && std::fabs(dlat) < 0.003 && std::fabs(dt) < 2e-5;
        if (!repeat)
            break;
    }
    skippedCount += qMax(0, reads - 1);
    if (result <= 0)
        return result;
    fillExtraMetaValues(log, station);
    // Updated only for returned stations, so a run of repeats is compared with the station that
    // was kept and not with the previous repeat.
    lastLongitude = station->header().longitude;
    lastLatitude = station->header().latitude;
    lastTime = t;
    ++writtenCount;
    return result;
}

// Sets the meta values that come from the CDI summary or the semantic header rather than from data
// columns. Texts are prepared while no station has been written and then reused by pool id, so
// later stations only need the id. Returns whether CDI values were found.
bool RSdnTxtFileReader::fillExtraMetaValues(RMessageLog *log, RImportStation *station)
{
    const HUXVariableSet *vs = station->header().variableSet;
    if (!vs)
        return false;
    RSdnCdiStore *store = RSdnSupport::cdiStore;
    if (stationsWritten() == 0) {
        // The value -2 marks variables for which no text was prepared; the loop below leaves those
        // unset.
        metaPoolIds = QVector<int>(vs->metaVariableCount(), -2);
        cdiValues = store ? store->values(localCdiId, edmoCode) : QStringList();
        // When the identifiers find nothing, the record number in the source file name is tried. A
        // name without a number gives UINT_MAX. An empty store is not worth a warning, since then
        // no CDI summary was loaded.
        if (cdiValues.isEmpty() && store && !store->isEmpty())
            cdiValues = store->valuesForRecord(cdiRecordIdFromFileName());
        if (cdiValues.isEmpty() && store && !store->isEmpty() && log)
            log->addWarning(msgNoCdiMetadata.arg(edmoCode, localCdiId));
        RCollection *collection = dynamic_cast<RCollection *>(targetCollection());
        for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
            const int i = it.key();
            // Indexes up to 10 are left to the base class, and the upper bound protects
            // metaVariable() and metaPoolIds.
            if (i <= 10 || i >= vs->metaVariableCount())
                continue;
            const HUXVariable *m = vs->metaVariable(i);
            const RImportVariable *iv = it.value() ? it.value()->source : nullptr;
            // In this function errorSource() serves as the index into cdiValues; a negative one
            // means there is no CDI value for the variable.
            const int s = iv ? iv->errorSource() : -1;
            QString text;
            bool given = true;
            switch (m->varType()) {
            case V::METAREFERENCE:
                text = RSdnSemanticHeader::referencesText(references);
                break;
            case V::METALOCALCDIID:
                // Without a CDI value the identifier from the first data row is used, so this
                // variable does not depend on a summary file.
                text = !cdiValues.isEmpty() && s >= 0 ? cdiValues.value(s) : localCdiId;
                break;
            case V::METASDNINSTRUMENTINFO:
                text = RSdnSemanticHeader::instrumentInfo(headerEntries);
                break;
            case V::METASDNP01CODES:
                // Evaluated for the station at hand when the texts are prepared; the resulting
                // pool id then serves the following stations too.
                text = p01CodesText(station);
                break;
            default:
                // Other variables get a pool text only if they are indexed text with a CDI column.
                // Numeric ones are set directly in the second loop.
                given = !cdiValues.isEmpty() && s >= 0 && m->valueType() == V::INDEXED_TEXT;
                if (given)
                    text = cdiValues.value(s);
                break;
            }
            if (given && collection)
                metaPoolIds[i] = collection->insertPoolString(text);
        }
    }
    for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
        const int i = it.key();
        if (i <= 10 || i >= vs->metaVariableCount())
            continue;
        const HUXVariable *m = vs->metaVariable(i);
        const RVarAssociation *a = it.value();
        const RImportVariable *iv = a ? a->source : nullptr;
        const int s = iv ? iv->errorSource() : -1;
        // The source's default flag is converted into the scheme of the target variable. The
        // source scheme falls back to the target's own, and with neither present the variable's
        // default flag is taken.
        const HUXQualityFlagSet *from = iv && iv->qualityFlagSet() ? iv->qualityFlagSet() : m->qualityFlagSet();
        const int to = m->qualityFlagSet() ? m->qualityFlagSet()->id() : HUXQualityFlagSet::HUX;
        const quint8 flag = from ? static_cast<quint8>(from->convertFlag(from->defaultFlag(), to))
                                 : static_cast<quint8>(m->defaultQualityFlag());
        if (m->valueType() == V::INDEXED_TEXT) {
            const int id = metaPoolIds.value(i, -2);
            // Both negative ids mean there is no pool text to attach, so the station's value is
            // left alone.
            if (id != -1 && id != -2)
                station->setMetaPoolId(i, id, flag);
        } else if (!cdiValues.isEmpty() && s >= 0) {
            station->setMetaValue(i, cdiValues.value(s), flag, a);
        }
    }
    return !cdiValues.isEmpty();
}

// Lists the P01 codes of the data variables that have values in this station, joined as in
// "SDN:P01::DTUT8601 | SDN:P01::CJDY1101". Codes occurring in several variables are repeated.
QString RSdnTxtFileReader::p01CodesText(RImportStation *station) const
{
    QStringList codes;
    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        const RImportVariable *iv = it.value() ? it.value()->source : nullptr;
        if (!iv || !station->hasValues(it.key()))
            continue;
        for (const QString &c : iv->codeList())
            if (c.contains(QLatin1String("P01")))
                codes << c;
    }
    return codes.join(QStringLiteral(" | "));
}

// Takes the digits before "_HUX.txt" in the source file name: "00123_HUX.txt" gives 123. A name
// without that part, with other characters before it, or with a number too large for unsigned
// gives UINT_MAX, which callers treat as "no record".
unsigned RSdnTxtFileReader::cdiRecordIdFromFileName() const
{
    const QString name = QFileInfo(sourcePath()).fileName();
    const int at = name.indexOf(QLatin1String("_HUX.txt"));
    if (at < 0)
        return UINT_MAX;
    bool ok = false;
    const unsigned id = name.left(at).toUInt(&ok, 10);
    return ok ? id : UINT_MAX;
}

// Puts EDMO code, CDI id and display name, separated by tabs, before new log lines. If either
// identifier is missing, for example after a failed header, both are looked up by record number
// and kept in the members. Identifiers still unknown appear as "-".
void RSdnTxtFileReader::prefixLogLines(RMessageLog *log)
{
    if (!log)
        return;
    const unsigned id = cdiRecordIdFromFileName();
    if ((edmoCode.isEmpty() || localCdiId.isEmpty()) && id != UINT_MAX && RSdnSupport::cdiStore) {
        const QStringList parts = RSdnSupport::cdiStore->keyOfRecord(id).split(QLatin1Char(':'));
        // An unknown record has an empty key, which splits into a single empty part and leaves the
        // identifiers unchanged.
        if (parts.size() >= 2) {
            localCdiId = parts.at(1);
            edmoCode = parts.at(0);
        }
    }
    const QString dash = QStringLiteral("-");
    log->prefixNewLines(QStringLiteral("%1\t%2\t%3\t")
                            .arg(edmoCode.isEmpty() ? dash : edmoCode,
                                 localCdiId.isEmpty() ? dash : localCdiId, displayName()));
}

void RSdnTxtFileReader::close(RMessageLog *log)
{
    RSpreadSheetFileReader::close(log);
    // The summary line appears only if repeats were dropped, so ordinary files add nothing to the
    // log.
    if (skippedCount != 0 && log)
        log->addLine(QStringLiteral("IMPORT FILE SUMMARY:   Read=%1\tSkipped=%2\tWritten=%3")
                         .arg(readCount)
                         .arg(skippedCount)
                         .arg(writtenCount));
}

// Besides answering the question, this loads the companion's contents into the shared support
// data. The file name alone decides: any .csv counts as a CDI summary and any name ending in
// "readme.txt" as a readme.
bool RSdnTxtFileReader::isCompanionFile()
{
    const QString path = RTextFile::path();
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
        if (RSdnSupport::cdiStore && RSdnSupport::cdiColumns
            && !RSdnSupport::cdiStore->loadCsv(path, *RSdnSupport::cdiColumns) && m_importer)
            m_importer->messageLog()->addWarning(msgBadCdiSummary.arg(displayName()));
        // True even if loading failed, so that the file is not afterwards imported as station
        // data.
        return true;
    }
    if (path.endsWith(QLatin1String("readme.txt"), Qt::CaseInsensitive)) {
        // Replaces the lines of an earlier readme, so the last one read supplies the agreement
        // paragraphs.
        if (RSdnSupport::readmeLines)
            *RSdnSupport::readmeLines = readListFile(path, QDir::tempPath());
        return true;
    }
    return false;
}

void RSdnTxtFileReader::mergeVariables(HUXVariableSet *target, const HUXVariableSet *source)
{
    RSdnSupport::mergeVariables(target, source, this);
}
