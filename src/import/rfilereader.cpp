/*
 * Supplies what readers of different file formats share: a fallback for each step a format may not
 * need, the log texts, ownership of the import variables and associations, and the decision
 * whether two headers belong to one station. A reader such as RWodTxtFileReader fills the list of
 * import variables; the first call of targetVariableSet() then turns that list into a target set
 * and keeps it. categorize() matches that set with those of other files by primary variable and
 * merges or adds it. The import variables must therefore be complete before either is called,
 * since variables added later do not reach the kept set.
 */
#include "rfilereader.h"

#include "calendar.h"
#include "fileutils.h"
#include "huxdomain.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmetavartemplates.h"
#include "rvarassociation.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>

namespace {

typedef HUXVariable V;

// The collection format whose mandatory meta variables a reader's target set
// starts with: all twelve, the accession number included.
constexpr int TargetSetFormat = 102;

// Meta indices of the association maps that the station-break test asks.
enum MetaIndex {
    // The values are the keys looked up in m_metaAssociations, so they are fixed numbers and not a
    // running count of this enum.
    CruiseIndex = 0,
    StationIndex = 1,
    TypeIndex = 2,
    YearIndex = 5,
    MonthIndex = 6,
    DayIndex = 7,
    HourIndex = 8,
    MinuteIndex = 9
};

// Missing is one exact value, so a plain comparison is enough; a NaN would count as present.
bool present(double v)
{
    return v != HUX::MissingValue;
}

// The label [units] text of a variable, formatting codes kept.
QString displayText(const HUXVariable &v)
{
    // This text is the key that tells variables apart in targetVariableSet(), categorize() and the
    // meta merge, so one label with two different units makes two variables.
    return v.displayLabel();
}

} // namespace

// QString::arg() fills the lowest placeholder number left, so the arguments of these texts have to
// be given in the order of their numbers, whatever their place in the sentence.
const QString RFileReader::msgBadLabel =
    QStringLiteral("Header line %1. Bad label: expected '%2' - found '%3.");
const QString RFileReader::msgBadQfLabel =
    QStringLiteral("Header line %1. Bad quality flag label for variable '%2'.");
const QString RFileReader::msgNotInSemanticHeader =
    QStringLiteral("Header line %1. '%2' is not in the semantic header. Cannot import this variable.");
const QString RFileReader::msgLineBeforeSemanticHeader =
    QStringLiteral("Non-comment line before SDN Semantic Header (line=%1). Line discarded.");
const QString RFileReader::msgNoUsableData =
    QStringLiteral("No usable data found (line=%1). File discarded.");
const QString RFileReader::msgNoFeatureType = QStringLiteral("featureType attribute not found.");
const QString RFileReader::msgNonGenericSpreadsheet = QStringLiteral(
    "Non-generic HUX spreadsheet. File discarded. Use single-file import to import this file.");
const QString RFileReader::msgHeaderLineNotFound =
    QStringLiteral("Header line not found (line=%1). File discarded.");
const QString RFileReader::msgNoValidDate =
    QStringLiteral("No or invalid date (line=%1). File discarded.");
const QString RFileReader::msgMandatoryVarNotFound =
    QStringLiteral("Mandatory variable '%1' not found.");
const QString RFileReader::msgNoMatchingVariables =
    QStringLiteral("No matching variables in header line and SDN semantic header.");
const QString RFileReader::msgNoCdiMetadata =
    QStringLiteral("No CDI metadata found (EDMO_code=%1, LOCAL_CDI_ID=%2).");
const QString RFileReader::msgFileNotOpened = QStringLiteral("File could not be opened.");
const QString RFileReader::msgNoPrimaryVariable =
    QStringLiteral("Could not detect primary variable. File discarded.");
const QString RFileReader::msgMissingQfColumn =
    QStringLiteral("Header line %1. Missing quality flag column for variable '%2'.");
const QString RFileReader::msgNotSdnNetCdf = QStringLiteral("Not a SeaDataNet NetCDF file.");
const QString RFileReader::msgSemanticHeaderNotFound =
    QStringLiteral("SDN Semantic Header not found (line=%1). File discarded.");
const QString RFileReader::msgNoSemanticHeaderEntry =
    QStringLiteral("No valid semantic header entry found (line=%1).");
const QString RFileReader::msgSemanticEntryNotInHeader =
    QStringLiteral("Semantic header entry '%1' not found in header line %2. Ignored.");
const QString RFileReader::msgUnknownFeatureType =
    QStringLiteral("Unknown SeaDataNet featureType '%1'.");
const QString RFileReader::msgNotWhpBottle = QStringLiteral("Not a WHP BOTTLE exchange file.");
const QString RFileReader::msgNotWhpCtd = QStringLiteral("Not a WHP CTD exchange file.");
const QString RFileReader::msgOnlyComments = QStringLiteral("File only has comment lines.");
const QString RFileReader::msgNotEnoughColumns =
    QStringLiteral("Not enough columns %1 / %2 (line=%3). Line discarded.");
const QString RFileReader::msgHeaderNotEnoughColumns =
    QStringLiteral("Header line %1. Not enough columns.");
const QString RFileReader::msgUnitsLineTooShort =
    QStringLiteral("Units line (line=%1) has too few entries.");
const QString RFileReader::msgUnexpectedEmptyLine =
    QStringLiteral("Unexpected empty line (line=%1).");
const QString RFileReader::msgUnexpectedEof = QStringLiteral("Unexpected end of file.");
const QString RFileReader::msgInvalidPrimaryCode = QStringLiteral(
    "Invalid parameter code '%1' for primary variable '%2'. File discarded.");
const QString RFileReader::msgUnexpectedPrimaryLabel =
    QStringLiteral("Unexpected primary variable label: expected '%1' but found '%2'.");

// An empty filePath means that the source is read directly. Two different paths mean that filePath
// is an unpacked copy, which the destructor removes.
RFileReader::RFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath)
    : m_importer(importer),
      m_filePath(filePath.isEmpty() ? sourcePath : filePath),
      m_sourcePath(sourcePath)
{
    // The importer may be null; the record buffer then stays as the class declares it, and
    // targetCollection() answers null.
    if (m_importer)
        m_recordBuffer = m_importer->recordBuffer();
    m_temporary = m_filePath != m_sourcePath;
    const QFileInfo info(m_filePath);
    // Size and time are those of the file actually read, so for an unpacked copy they are not
    // those of the source. Without a file both members keep their initial values.
    if (info.exists()) {
        m_fileSize = info.size();
        m_lastModified = info.lastModified();
    }
}

RFileReader::~RFileReader()
{
    // A shared target set belongs to someone else and is left alone; one built by
    // targetVariableSet() is marked as not shared and goes with the reader.
    if (!m_sharedTargetSet)
        delete m_targetSet;
    m_targetSet = nullptr;
    clearAssociations();
    deleteImportVariables();
    // Only an unpacked copy goes; the file the user chose is never touched.
    if (m_temporary)
        QFile::remove(m_filePath);
}

// Must not run while a reader is still using the associations: RWodTxtFileReader, for one, has its
// reading threads look at them from the start of reading to the close.
void RFileReader::clearAssociations()
{
    // One association may stand in both containers. Collecting the pointers in a set first has
    // each record deleted once, where deleting container by container would free such a record
    // twice.
    QSet<RVarAssociation *> records;
    for (RVarAssociation *a : qAsConst(m_dataAssociations))
        records.insert(a);
    for (RVarAssociation *a : qAsConst(m_metaAssociations))
        records.insert(a);
    // Emptied before the records go, so that neither container holds a dangling pointer.
    m_dataAssociations.clear();
    m_metaAssociations.clear();
    qDeleteAll(records);
}

// The defaults differ on purpose of use: a reader without a header step passes here, while
// buildImportVariables() and startReading() answer false until a reader provides them.
bool RFileReader::readHeader(RMessageLog *, bool, bool, bool, bool *)
{
    return true;
}

HUXVariableSet *RFileReader::targetVariableSet()
{
    if (m_targetSet)
        return m_targetSet;
    const RMetaVarTemplates templates(RMetaVarTemplates::Mandatory | RMetaVarTemplates::Optional
                                      | RMetaVarTemplates::Formats);
    // The mandatory meta variables come first because mergeMetaVariables() skips that many entries
    // at the front of a source set.
    QList<HUXVariable *> meta = RMetaVarTemplates::createMandatoryVariables(TargetSetFormat);
    meta.append(RMetaVarTemplates::primaryRangeVariables());
    QList<HUXVariable *> data;
    int primaryIndex = 0;
    for (RImportVariable *v : qAsConst(m_importVariables)) {
        const QString text = displayText(*v);
        // A template found by the label overrides the variable's own type; without a match, or
        // with the classification switched off, -1 leaves the own type in force.
        const int t = m_classifyByLabel ? templates.indexOfLabel(text, true) : -1;
        const int type = t >= 0 ? templates.typeIdAt(t) : v->varType();
        if (type >= V::METADRVD) {
            // Standard header types are already in the set through the mandatory variables, so a
            // column of such a type adds nothing here. Other meta variables are added once per
            // text, ignoring case, and the first one wins.
            const bool standardHeader = type >= V::METACRUISE && type <= V::METAACCESSIONNUMBER;
            if (!standardHeader && indexOfVariable(meta, text, Qt::CaseInsensitive) < 0) {
                // Set before cloning, so that the import variable and its copy in the target set
                // agree on the type found by label.
                v->setVarType(type);
                meta.append(v->clone());
            }
        } else if (indexOfVariable(data, text, Qt::CaseInsensitive) < 0) {
            // The index counts data variables only, and is taken before the append. With the
            // import variables cruise, depth and temperature, and depth as primary, data is still
            // empty when depth comes up, so the index is 0 and not 1.
            if (v == m_primaryImportVariable)
                primaryIndex = data.size();
            data.append(v->clone());
        }
    }
    m_targetSet = new HUXVariableSet(meta, data, primaryIndex, QMap<int, int>(), m_dataField,
                                     m_dataType, m_sampleQFScheme, m_stationQFScheme);
    m_sharedTargetSet = false;
    return m_targetSet;
}

bool RFileReader::buildImportVariables()
{
    return false;
}

QString RFileReader::sourceFileInfo()
{
    // Made from the source, not from an unpacked copy, whose path is only temporary.
    // sourceInfoIsFileSignature() says that this text is a file signature, so a reader that
    // returns something else here has to override both.
    return fileSignatureText(m_sourcePath);
}

bool RFileReader::sourceInfoIsFileSignature() const
{
    return true;
}

QStringList RFileReader::stationHistory()
{
    return QStringList();
}

bool RFileReader::atEnd()
{
    return true;
}

void RFileReader::close(RMessageLog *) {}

int RFileReader::progressPermille()
{
    return 0;
}

void RFileReader::prefixLogLines(RMessageLog *) {}

bool RFileReader::startReading()
{
    return false;
}

bool RFileReader::isCompanionFile()
{
    return false;
}

int RFileReader::readNextStation(RImportStation *, RMessageLog *)
{
    return 0;
}

// Adds to the target what it lacks and changes nothing it has: new variables go to the end, so the
// positions of the existing ones stay valid. Clones are appended, which leaves the source set its
// own objects.
void RFileReader::mergeVariables(HUXVariableSet *target, const HUXVariableSet *source)
{
    if (!target || !source)
        return;
    mergeMetaVariables(target, source);
    const QList<HUXVariable *> incoming = source->variables();
    for (const HUXVariable *v : incoming) {
        // Case counts here, unlike for meta variables: labels that differ only in case remain two
        // data variables.
        if (indexOfLabelAndUnits(target->variables(), v->label(), v->units(), Qt::CaseSensitive) < 0)
            target->appendVariable(v->clone());
    }
}

void RFileReader::mergeMetaVariables(HUXVariableSet *target, const HUXVariableSet *source)
{
    if (!target || !source)
        return;
    const int mandatory = RMetaVarTemplates::mandatoryCount(TargetSetFormat);
    // Relies on the source beginning with the mandatory meta variables, as the sets of
    // targetVariableSet() do; a set in another order would lose the entries at its front.
    for (int i = mandatory; i < source->metaVariableCount(); ++i) {
        const HUXVariable *v = source->metaVariable(i);
        if (indexOfVariable(target->metaVariables(), displayText(*v), Qt::CaseInsensitive) < 0)
            target->appendMetaVariable(v->clone());
    }
}

QString RFileReader::fileName() const
{
    return QFileInfo(m_sourcePath).fileName();
}

QString RFileReader::dataFileName() const
{
    return QFileInfo(m_filePath).fileName();
}

QString RFileReader::sourceFolder() const
{
    QString folder, name;
    splitFilePath(m_sourcePath, folder, name);
    return folder;
}

QString RFileReader::sourceBaseName() const
{
    QString folder, baseName, suffix;
    splitFilePath(m_sourcePath, folder, baseName, suffix);
    return baseName;
}

QString RFileReader::displayName() const
{
    // A file read directly shows one name; an unpacked one shows both, as in "casts.zip:a.txt" for
    // a.txt unpacked from casts.zip.
    if (m_filePath == m_sourcePath)
        return fileName();
    return fileName() + QLatin1Char(':') + dataFileName();
}

HUXCollection *RFileReader::targetCollection() const
{
    return m_importer ? m_importer->collection() : nullptr;
}

// The variable returned stays owned by the reader and is valid until deleteImportVariables(). The
// three source columns given as -1 are not set; a reader that has them sets them afterwards.
RImportVariable *RFileReader::addImportVariable(int column, const QString &label,
                                                const QString &units, int significantDigits,
                                                int varType, int valueType, int byteLength,
                                                int qfSetId, const QString &comment)
{
    auto *v = new RImportVariable(label, units, significantDigits, varType, valueType, byteLength,
                                  qfSetId, comment);
    v->setSourceColumns(column, -1, -1, -1);
    m_importVariables.append(v);
    return v;
}

RImportVariable *RFileReader::addImportVariable(int column, const QString &labelAndUnits,
                                                int significantDigits, int varType, int valueType,
                                                int byteLength, int qfSetId, const QString &comment)
{
    auto *v = new RImportVariable(labelAndUnits, significantDigits, varType, valueType, byteLength,
                                  qfSetId, comment);
    v->setSourceColumns(column, -1, -1, -1);
    m_importVariables.append(v);
    return v;
}

void RFileReader::deleteImportVariables()
{
    qDeleteAll(m_importVariables);
    m_importVariables.clear();
    // The primary variable is only a pointer into the list just deleted, so it has to be reset
    // along with it.
    m_primaryImportVariable = nullptr;
}

// Takes the first variable whose label is equal, case included. *index is written only on a match,
// so the caller must test the result before using it; the two searches below keep the same rule.
RImportVariable *RFileReader::importVariableByLabel(const QString &label, int *index) const
{
    for (int i = 0; i < m_importVariables.size(); ++i) {
        if (m_importVariables.at(i)->label() == label) {
            if (index)
                *index = i;
            return m_importVariables.at(i);
        }
    }
    return nullptr;
}

RImportVariable *RFileReader::importVariableLike(const HUXVariable &variable, int *index) const
{
    for (int i = 0; i < m_importVariables.size(); ++i) {
        const RImportVariable *v = m_importVariables.at(i);
        // Label and units may differ in case, but the codes have to be equal, so a variable of the
        // same name with other codes is passed over.
        if (v->matches(variable.label(), variable.units(), Qt::CaseInsensitive)
            && v->codes() == variable.codes()) {
            if (index)
                *index = i;
            return m_importVariables.at(i);
        }
    }
    return nullptr;
}

RImportVariable *RFileReader::importVariableByColumn(int column, int *index) const
{
    for (int i = 0; i < m_importVariables.size(); ++i) {
        if (m_importVariables.at(i)->valueSource() == column) {
            if (index)
                *index = i;
            return m_importVariables.at(i);
        }
    }
    return nullptr;
}

// Returns the position of the set this file belongs to, or -1 when no primary variable is known.
// The target set and the merge go through virtual methods, so a reader's own versions are used.
int RFileReader::categorize(QList<HUXVariableSet *> &categories, bool autoCreate)
{
    if (!m_primaryImportVariable)
        return -1;
    const QString primary = displayText(*m_primaryImportVariable);
    HUXVariableSet *own = targetVariableSet();
    for (int i = 0; i < categories.size(); ++i) {
        const HUXVariable *p = categories.at(i)->primaryVariable();
        if (p && displayText(*p) == primary) {
            mergeVariables(categories.at(i), own);
            return i;
        }
    }
    // Without autoCreate a file that matches no set joins the first one, whatever its primary
    // variable. Only an empty list still gets a new set then.
    if (!autoCreate && !categories.isEmpty()) {
        mergeVariables(categories.first(), own);
        return 0;
    }
    // A copy is added because the reader keeps, and may later delete, its own set.
    categories.append(new HUXVariableSet(*own));
    return categories.size() - 1;
}

// Cheap text comparisons come first, then time, then position. Cruise, type and station count only
// where they are associated, the CDI identifier in every case. The tolerances apply only when the
// station label is associated and equal; without it, any difference found in time or position
// starts a new station.
bool RFileReader::isSameStation(const Header &a, const Header &b, double positionTolerance,
                                double timeToleranceHours) const
{
    auto associated = [this](int index) { return m_metaAssociations.contains(index); };
    if (a.localCdiId != b.localCdiId)
        return false;
    if (associated(CruiseIndex) && a.cruise != b.cruise)
        return false;
    if (associated(TypeIndex) && a.type != b.type)
        return false;
    const bool stationAssociated = associated(StationIndex);
    if (stationAssociated && a.station != b.station)
        return false;

    // Lines of one station mostly repeat its date and time: no days to
    // count then.
    const bool sameTime = a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour
                          && a.minute == b.minute && a.second == b.second;
    if (!sameTime && associated(YearIndex) && associated(MonthIndex) && associated(DayIndex)) {
        // Hour and minute enter only when both are associated; otherwise whole days are compared,
        // and two headers of one day that differ in hour give 0 hours and pass.
        const bool withTime = associated(HourIndex) && associated(MinuteIndex);
        auto day = [withTime](const Header &h) {
            if (!h.hasDate())
                return HUX::MissingValue;
            double t = absoluteDay(static_cast<int>(h.year), static_cast<int>(h.month),
                                   static_cast<int>(h.day));
            if (withTime && h.hasTime())
                t += dayFraction(static_cast<int>(h.hour), static_cast<int>(h.minute),
                                 present(h.second) ? h.second : 0.0);
            // A missing second counts as 0, so it does not void the rest of the time.
            return t;
        };
        // Counting in days lets midnight pass without a jump: 23:30 and 00:30 of the next day are
        // 1/24 day apart, which is 1 hour and within a tolerance of 2.
        const double hours = std::fabs(day(a) - day(b)) * 24.0;
        if (hours != 0.0 && (!stationAssociated || hours > timeToleranceHours))
            return false;
    }

    if (a.longitude != b.longitude) {
        // A missing longitude is no distance at all from a given one.
        if (!stationAssociated || !present(a.longitude) || !present(b.longitude))
            return false;
        // The distance is asked of a domain because a plain subtraction would put 359.95 and 0.05
        // degrees 359.9 apart. The latitude of 0 is only a filler, the same for both points.
        HUXDomain span;
        span.addPoint(a.longitude, 0.0);
        span.addPoint(b.longitude, 0.0);
        if (span.lonExtent() > positionTolerance)
            return false;
    }
    if (a.latitude == b.latitude)
        return true;
    return stationAssociated && std::fabs(a.latitude - b.latitude) <= positionTolerance;
}

// Fills in the parts below a given hour and returns how many it filled: hour 14 alone becomes
// 14:00:00 and gives 2, 14:30 without seconds gives 1. Without an hour nothing is changed, even if
// a minute is there.
int RFileReader::completeTime(Header &header)
{
    if (!present(header.hour))
        return 0;
    int filled = 0;
    if (!present(header.minute)) {
        header.minute = 0.0;
        ++filled;
    }
    if (!present(header.second)) {
        header.second = 0.0;
        ++filled;
    }
    return filled;
}

bool RFileReader::setUpNetCdfEmulation(HUXVariableSet *)
{
    return false;
}
