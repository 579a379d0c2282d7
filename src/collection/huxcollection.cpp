/*
 * Gives the application one interface to a collection, whatever format stores it. The constructor
 * matches path and hint to a registered format and has it build the back end; after that most
 * methods are plain forwards to that object. Work done here is what lies above a single format:
 * turning access modes into status codes, spreading a history text over the stations, and choosing
 * between station history and log file for an edit. State such as variables, paths and access mode
 * is asked from the back end at each call and not kept here, so replacing the back end changes the
 * answers at once.
 */
#include "huxcollection.h"

#include "collectionformats.h"
#include "huxcollectioninventory.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "pcollectioninventory.h"
#include "pcollection.h"
#include "raccesslock.h"
#include "sysutils.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>

const char *const HUXCollection::GenericHint = "New collection as: HUXGENERIC";
const char *const HUXCollection::CF5Hint = "New collection as: HUXCF5";


// A format may offer two factories. The one that also takes the hint is preferred, since it can
// build different back ends for the same path. Both receive this object while m_backEnd is still
// empty, so a back end must not call the forwarding methods from its own constructor.
HUXCollection::HUXCollection(const QString &path, const QString &hint)
{
    // A path that no registered format claims gets a plain back end, whose
    // storage operations fail.
    const CollectionFormat entry = collectionFormatForPath(path, hint);
    PCollection *b = entry.makeBackEndAt ? entry.makeBackEndAt(this, path, hint)
                     : entry.makeBackEnd ? entry.makeBackEnd(this, path)
                                         : nullptr;
    m_backEnd.reset(b ? b : new PCollection(this));
}

// Defined here and not in the header, where PCollection is only declared: deleting the back end
// through the unique_ptr needs the complete type.
HUXCollection::~HUXCollection() = default;

HUXVariable *HUXCollection::variable(int index) const
{
    return m_backEnd->variable(index);
}

// The status reflects the access granted, not the access asked for. A read-only grant gives
// CollReadOnly even when reading was all the caller wanted, so compare with CollOpenErr to detect
// failure rather than with NoErr. A format without a passwordKey function gets an empty key,
// whatever the password.
HUX::Status HUXCollection::open(int mode, const QString &password)
{
    if (mode == PCollection::NoAccess)
        return HUX::CollOpenErr;
    const CollectionFormat format = findCollectionFormat(m_backEnd->formatCode());
    const QByteArray key = format.passwordKey ? format.passwordKey(password) : QByteArray();
    const int granted = m_backEnd->open(mode, key);
    if (granted == PCollection::NoAccess)
        return HUX::CollOpenErr;
    return granted == PCollection::ReadWrite ? HUX::NoErr : HUX::CollReadOnly;
}

// An existing path is refused before the back end is asked, so creating never overwrites. The test
// is also true for a folder of that name.
HUX::Status HUXCollection::create(const QList<HUXVariable *> &meta,
                                  const QList<HUXVariable *> &data, int primaryIndex,
                                  int dataField, int dataType, int sampleQFSetId,
                                  int stationQFSetId)
{
    if (QFileInfo::exists(path()))
        return HUX::fail(HUX::CollCreateErr, QStringLiteral("%1: exists already").arg(path()));
    return m_backEnd->create(meta, data, primaryIndex, dataField, dataType, sampleQFSetId,
                             stationQFSetId);
}

int HUXCollection::effectiveAccessMode() const
{
    return m_backEnd->effectiveAccessMode();
}

// Tests a single bit of the state word; other bits may be set or clear without changing the
// answer.
bool HUXCollection::isOpen() const
{
    return (m_backEnd->stateWord() & PCollection::StateFilesOpen) != 0;
}

// Returns the id of the stored text, or -1. With accession numbers 4, 7 and 9, the text is stored
// for 4 and its id is then referenced from 7 and 9.
int HUXCollection::addHistoryEntry(int accessionNumber, const QString &text)
{
    // A text for the whole collection (accession number -1) is stored once,
    // for the first station, and every further station refers to it.
    const HUXCollectionInventory *inventory = m_backEnd->inventory();
    if (accessionNumber != -1 || !inventory)
        return m_backEnd->addHistoryEntry(accessionNumber, text);
    const int n = inventory->record()->tableStationCount();
    const int *numbers = inventory->accessionNumbers();
    if (n <= 0 || !numbers)
        return -1;
    const int id = m_backEnd->addHistoryEntry(numbers[0], text);
    // Starts at 1 because station 0 holds the text itself. An id of -1 ends the loop before its
    // first turn, so no station refers to a text that was not stored.
    for (int i = 1; id != -1 && i < n; ++i)
        m_backEnd->addHistoryReference(numbers[i], id);
    return id;
}

// Returns how many texts were stored. A text that fails does not stop the ones after it: three
// texts with the second failing give 2.
int HUXCollection::addHistoryEntries(int accessionNumber, const QStringList &texts)
{
    int stored = 0;
    for (const QString &text : texts) {
        if (m_backEnd->addHistoryEntry(accessionNumber, text) != -1)
            ++stored;
    }
    return stored;
}

// Takes ownership of b. Passing the current back end must do nothing, because reset would delete
// the very object it is about to keep. Any pointer obtained earlier from backEnd() dangles after
// the exchange.
void HUXCollection::replaceBackEnd(PCollection *b)
{
    if (!b || b == m_backEnd.get())
        return;
    m_backEnd->close();
    m_backEnd.reset(b);
    b->setFrontEnd(this);
}

// Needs no collection object: it derives the side folder from the path alone and looks for lock
// entries there. "/data/cruise.v2.hux" gives "/data/cruise.v2.Data/", as completeBaseName cuts
// only the last suffix. The suffix test is case-sensitive, and other paths answer false.
bool HUXCollection::isInUse(const QString &path)
{
    if (!path.endsWith(QLatin1String(".hux")))
        return false;
    const QFileInfo info(path);
    QString folder = info.path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return RAccessLock::hasEntries(folder + info.completeBaseName() + QStringLiteral(".Data/"));
}

// Accepts the enumerator names themselves, so renaming one changes which texts are understood.
// Outer blanks are dropped but case counts: " Ocean " gives 1, "ocean" gives GeneralField. An
// unknown name cannot be told from "GeneralField".
int HUXCollection::dataFieldFromName(const QString &name)
{
    bool ok = false;
    const int v = QMetaEnum::fromType<DataField>().keyToValue(name.trimmed().toLatin1().constData(), &ok);
    return ok ? v : GeneralField;
}

int HUXCollection::dataTypeFromName(const QString &name)
{
    bool ok = false;
    const int v = QMetaEnum::fromType<DataType>().keyToValue(name.trimmed().toLatin1().constData(), &ok);
    return ok ? v : GeneralType;
}

int HUXCollection::mandatoryMetaCount() const
{
    return mandatoryMetaVariableCount(m_backEnd->formatCode());
}

// Ids follow the position in the new list, not in out: if out already holds three variables, the
// first one added stands at index 3 with id 0.
void HUXCollection::createMandatoryMetaVariables(QList<HUXVariable *> &out)
{
    const QList<HUXVariable *> vars = createMandatoryMetaVariablesFor(PCollection::CF6Format);
    for (int i = 0; i < vars.size(); ++i)
        vars.at(i)->setId(i);
    out.append(vars);
}

// Goes through the virtual variable(), so an override in a derived class also decides what is
// returned here.
HUXVariable *HUXCollection::primaryVariable() const
{
    return variable(primaryVarIndex());
}

int HUXCollection::appendVariable(HUXVariable *v)
{
    return m_backEnd->appendVariable(v);
}

int HUXCollection::appendMetaVariable(HUXVariable *v)
{
    return m_backEnd->appendMetaVariable(v);
}

bool HUXCollection::changePassword(const QString &newPassword, const QString &oldPassword)
{
    return m_backEnd->changePassword(newPassword, oldPassword);
}

void HUXCollection::close()
{
    m_backEnd->close();
}

QStringList HUXCollection::stationHistory(int accessionNumber)
{
    return m_backEnd->stationHistory(accessionNumber);
}

// The tab belongs to the label, so a line without a station has neither.
void HUXCollection::appendLogEntry(const QString &action, const QString &details,
                                   HUXStation *station)
{
    const QString label = station ? station->label(true, true) + QLatin1Char('\t') : QString();
    m_backEnd->writeLogLine(action, label, details);
}

void HUXCollection::logStationEdit(const QString &action, const QString &details,
                                   HUXStation *station, const QString &user)
{
    // An edit that concerns no single station (a whole-collection flag
    // change, for instance) is still recorded: in the history of every
    // station, or in the log file.
    const CollectionFormat format = describeCollectionFormat(m_backEnd->formatCode());
    if (!format.has(CollectionFormat::StationHistory)) {
        appendLogEntry(action, details, station);
        return;
    }
    // Every negative accession number becomes -1, which addHistoryEntry takes as the whole
    // collection. An edit without a station thus reaches the history of each station.
    const int accession = station ? station->accessionNumber() : -1;
    addHistoryEntry(accession >= 0 ? accession : -1, collectionLogLine(action, details, user));
}

bool HUXCollection::isPasswordProtected()
{
    return m_backEnd->isPasswordProtected();
}

QDateTime HUXCollection::lastModified() const
{
    return m_backEnd->lastModified();
}

HUX::Status HUXCollection::readVariableDefinitions()
{
    return m_backEnd->readVariableDefinitions();
}

bool HUXCollection::setExclusiveAccess(bool exclusive)
{
    return m_backEnd->refreshAccessLock(exclusive);
}

qint64 HUXCollection::dataFileSize() const
{
    return m_backEnd->dataFileSize();
}

int HUXCollection::accessLockState() const
{
    return m_backEnd->accessLockState();
}

QBitArray HUXCollection::varsWithErrorValues(const int *stations, int n)
{
    return m_backEnd->varsWithErrorValues(stations, n);
}

QBitArray HUXCollection::varsWithSampleInfos(const int *stations, int n)
{
    return m_backEnd->varsWithSampleInfos(stations, n);
}

int HUXCollection::variableCount() const
{
    return m_backEnd->variableCount();
}

QList<HUXVariable *> HUXCollection::variables() const
{
    return m_backEnd->variables();
}

int HUXCollection::metaVariableCount() const
{
    return m_backEnd->metaVariableCount();
}

HUXVariable *HUXCollection::metaVariable(int index) const
{
    return m_backEnd->metaVariable(index);
}

QList<HUXVariable *> HUXCollection::metaVariables() const
{
    return m_backEnd->metaVariables();
}

HUXVariable *HUXCollection::metaVariableByType(int varType) const
{
    return m_backEnd->metaVariableOfType(varType);
}

int HUXCollection::metaIndexOfType(int varType) const
{
    return m_backEnd->metaIndexOfType(varType);
}

QList<int> HUXCollection::extraMetaVariableIds() const
{
    return m_backEnd->extraMetaVariableIds();
}

QList<HUXVariable *> HUXCollection::extraMetaVariables() const
{
    return m_backEnd->extraMetaVariables();
}

int HUXCollection::primaryVarIndex() const
{
    return m_backEnd->primaryVarIndex();
}

// Either pointer may be null when the caller wants only the other value.
void HUXCollection::dataFieldAndType(int *field, int *type) const
{
    if (field)
        *field = m_backEnd->dataField();
    if (type)
        *type = m_backEnd->dataType();
}

HUXQualityFlagSet *HUXCollection::sampleQualityFlagSet() const
{
    return m_backEnd->sampleQualityFlagSet();
}

HUXQualityFlagSet *HUXCollection::stationQualityFlagSet() const
{
    return m_backEnd->stationQualityFlagSet();
}

int HUXCollection::stationCount() const
{
    return m_backEnd->stationCount();
}

int HUXCollection::openMode() const
{
    return m_backEnd->accessMode();
}

int HUXCollection::stateWord() const
{
    return m_backEnd->stateWord();
}

int HUXCollection::sessionNumber() const
{
    return m_backEnd->sessionNumber();
}

HUXCollectionInventory *HUXCollection::inventory() const
{
    return m_backEnd->inventory();
}

QString HUXCollection::path() const
{
    return m_backEnd->path();
}

QString HUXCollection::basePath() const
{
    return m_backEnd->stem();
}

QString HUXCollection::directory() const
{
    return m_backEnd->folder();
}

QString HUXCollection::name() const
{
    return m_backEnd->name();
}

QString HUXCollection::extension() const
{
    return m_backEnd->extension();
}

QString HUXCollection::dataDirectory() const
{
    return m_backEnd->dataFolder();
}

QString HUXCollection::settingsFilePath() const
{
    return m_backEnd->settingsFilePath();
}

// Unlike path() and settingsFilePath(), which return the back end's text as it is, this one has
// native separators: on Windows "C:/data/x" becomes "C:\data\x". Convert before comparing it with
// the other paths.
QString HUXCollection::inventoryFilePath() const
{
    return QDir::toNativeSeparators(m_backEnd->inventoryFilePath());
}
