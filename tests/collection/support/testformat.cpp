/*
 * Keeps a collection as a text descriptor beside a data folder whose data file opens with a fixed
 * magic, and puts this back end into the program's format table. The constructor derives the
 * paths; openFiles then loads the descriptor, creates a missing data folder, checks the magic and
 * registers the access lock, and close lets go of file and lock. m_stateWord carries the progress
 * between these calls: it keeps the variables from being loaded twice and tells close whether
 * there is something to undo.
 */
#include "testformat.h"

#include "accesslockthread.h"
#include "allformats.h"
#include "collectionformats.h"
#include "fileutils.h"
#include "huxvariable.h"
#include "raccesslock.h"
#include "rsettingsfile.h"

#include <QDir>
#include <QFileInfo>

const QByteArray PTestCollection::Magic("HUXTST");

namespace {

const QString generalGroup = QStringLiteral("General");
const QString metaGroup = QStringLiteral("Meta Variables");
const QString dataGroup = QStringLiteral("Data Variables");

QString variableText(const HUXVariable *v)
{
    // The label goes in last, so that a percent sign with a digit in it can't be taken for a place
    // marker by a later arg(). variableFromText picks the fields by position, so both functions
    // must change together.
    return QStringLiteral("%1\t%2\t%3\t%4\t%5")
        .arg(v->varType())
        .arg(v->valueType())
        .arg(v->byteLength())
        .arg(v->significantDigits())
        .arg(v->displayLabel(false, false));
}

HUXVariable *variableFromText(const QString &text)
{
    const QStringList f = text.split(QLatin1Char('\t'));
    if (f.size() < 5)
        return nullptr;
    return new HUXVariable(f.at(4), f.at(3).toInt(), f.at(0).toInt(), f.at(1).toInt(),
                           f.at(2).toInt(), 0);
}

// The format code is a template argument because makeBackEnd has room for just the front end and
// the path; each instantiation is a function of its own, whose address stands for its format.
template <int Format>
PCollection *makeTestBackEnd(HUXCollection *frontEnd, const QString &path)
{
    return new PTestCollection(frontEnd, path, Format);
}

QByteArray testKey(const QString &password)
{
    return "key:" + password.toUtf8();
}

} // namespace

PTestCollection::PTestCollection(HUXCollection *frontEnd, const QString &path, int format)
    : PCollection(frontEnd)
{
    // Code and extension must be set before setPaths, which reads both. Within the constructor the
    // call reaches this class's setPaths, not an override further down.
    m_formatCode = format;
    m_extension = format == GenericFormat ? QStringLiteral(".var") : QStringLiteral(".hux");
    setPaths(path);
    m_stateWord = StateConstructed;
}

PTestCollection::~PTestCollection()
{
    // close() returns early when nothing was opened, but availableAccess may have made a lock by
    // then. The second call releases it; after a full close it finds no lock and returns.
    close();
    stopAccessLock();
}

void PTestCollection::setPaths(const QString &path)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    // The name of an existing descriptor is kept as it stands, since cleaning it could point the
    // paths at another file. The paths below are built from the resulting name, so this has to
    // come first.
    if (!QFileInfo::exists(folder + name + m_extension))
        makeValidFileName(name);
    m_folder = folder;
    m_name = name;
    m_stem = folder + name;
    m_dataFolder = dataDirectory(m_formatCode, folder, name);
    m_infoFilePath = m_dataFolder + QStringLiteral("info");
    m_inventoryFilePath = m_dataFolder + QStringLiteral("inventory");
    m_settingsFilePath = m_dataFolder + QStringLiteral("settings");
    m_logFilePath = m_dataFolder + QStringLiteral("logfile");
}

HUX::Status PTestCollection::createFiles()
{
    PCollection::createFiles();
    QFile data(dataFilePath());
    if (!data.open(QIODevice::WriteOnly) || data.write(Magic) != Magic.size())
        return HUX::CollCreateErr;
    data.close();
    QFile::remove(m_logFilePath);
    writeLogLine(QStringLiteral("CREATE"));
    return HUX::NoErr;
}

HUX::Status PTestCollection::writeDescriptor(const QString &stem)
{
    const QString path = (stem.isEmpty() ? m_stem : stem) + m_extension;
    RSettingsFile descriptor(path, "UTF-8", generalGroup);
    descriptor.setValue(QStringLiteral("CollectionFormat"), formatName(m_formatCode));
    descriptor.setIntValue(QStringLiteral("PrimaryVariable"), m_primaryVarIndex);
    descriptor.setIntValue(QStringLiteral("DataField"), m_dataField);
    descriptor.setIntValue(QStringLiteral("DataType"), m_dataType);
    descriptor.setIntValue(QStringLiteral("SampleScheme"), m_sampleScheme.id());
    descriptor.setIntValue(QStringLiteral("StationScheme"), m_stationScheme.id());
    descriptor.setGroup(metaGroup);
    // Ids are padded to three digits, 7 becoming 007, so that the text order of the keys agrees
    // with the numeric order up to 999. readVariableDefinitions appends the variables in the order
    // of keys().
    for (const HUXVariable *v : metaVariables())
        descriptor.setValue(QStringLiteral("%1").arg(v->id(), 3, 10, QLatin1Char('0')), variableText(v));
    descriptor.setGroup(dataGroup);
    for (const HUXVariable *v : variables())
        descriptor.setValue(QStringLiteral("%1").arg(v->id(), 3, 10, QLatin1Char('0')), variableText(v));
    descriptor.save();
    return QFileInfo::exists(path) ? HUX::NoErr : HUX::FileWriteErr;
}

HUX::Status PTestCollection::readVariableDefinitions()
{
    if (m_stateWord & StateVariablesLoaded)
        return HUX::NoErr;
    if (!QFileInfo::exists(path()))
        return HUX::FileOpenErr;
    RSettingsFile descriptor(path(), "UTF-8", generalGroup);
    m_primaryVarIndex = descriptor.intValue(QStringLiteral("PrimaryVariable"));
    m_dataField = descriptor.intValue(QStringLiteral("DataField"));
    m_dataType = descriptor.intValue(QStringLiteral("DataType"));
    m_sampleScheme = HUXQualityFlagSet(descriptor.intValue(QStringLiteral("SampleScheme")));
    m_stationScheme = HUXQualityFlagSet(descriptor.intValue(QStringLiteral("StationScheme")));
    for (const QString &group : {metaGroup, dataGroup}) {
        descriptor.setGroup(group);
        for (const QString &key : descriptor.keys()) {
            HUXVariable *v = variableFromText(descriptor.stringValue(key));
            if (!v)
                return HUX::CollReadErr;
            if (group == metaGroup)
                appendMetaVariable(v);
            else
                appendVariable(v);
        }
    }
    m_stateWord |= StateVariablesLoaded;
    return HUX::NoErr;
}

int PTestCollection::availableAccess()
{
    // Access is a bit mask, 1 for reading and 3 for reading and writing, so the & at the end takes
    // the stricter of file system and lock: 3 & 1 is 1. A file that doesn't exist yet doesn't
    // lower the access.
    int access = 1;
    if (isWritableFolder(m_folder)) {
        access = 3;
        for (const QString &file : {path(), dataFilePath()}) {
            const QFileInfo info(file);
            if (info.exists() && !info.isWritable())
                access = 1;
        }
    }
    if (!m_lock)
        m_lock.reset(new RAccessLock(m_dataFolder, m_sessionNumber));
    return m_lock->availableAccess() & access;
}

int PTestCollection::openFiles(int mode, const QByteArray &key)
{
    m_lastKey = key;
    if (readVariableDefinitions() != HUX::NoErr)
        return 0;
    if (!QFileInfo(m_dataFolder).isDir() && createFiles() != HUX::NoErr)
        return 0;
    m_data.setFileName(dataFilePath());
    const QIODevice::OpenMode how = mode == 3 ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (!m_data.open(how) || m_data.read(Magic.size()) != Magic) {
        m_data.close();
        m_accessMode = 0;
        return 0;
    }
    // Set before startAccessLock, which hands this mode to the lock. A failed open has returned 0
    // by now, so no entry is registered for it.
    m_accessMode = mode;
    startAccessLock();
    m_stateWord |= StateFilesOpen;
    return mode;
}

void PTestCollection::startAccessLock()
{
    if (!m_lock)
        m_lock.reset(new RAccessLock(m_dataFolder, m_sessionNumber));
    m_lock->setMode(m_accessMode);
    // Registered before the open returns, so that a program that opens the
    // collection next already sees the entry.
    m_lock->writeEntry();
    if (!m_thread) {
        m_thread.reset(new AccessLockThread(m_lock.get()));
        m_thread->start();
    }
}

void PTestCollection::stopAccessLock()
{
    if (!m_lock)
        return;
    // The thread holds a plain pointer to the lock, so it must have ended before the lock is
    // reset. Stopping it first also keeps it from refreshing the entry after its removal.
    if (m_thread) {
        m_thread->stop();
        m_thread->wait();
        m_thread.reset();
    }
    m_lock->removeEntry();
    m_lock.reset();
}

void PTestCollection::close()
{
    if (m_stateWord <= 1)
        return;
    m_data.close();
    stopAccessLock();
    PCollection::close();
    // This also drops StateVariablesLoaded, so the next open reads the descriptor again.
    m_stateWord = StateConstructed;
}

bool PTestCollection::refreshAccessLock(bool exclusive)
{
    if (!(m_stateWord & StateFilesOpen) || m_accessMode != 3 || !m_lock)
        return false;
    if (!m_lock->setExclusive(exclusive))
        return false;
    if (m_thread)
        m_thread->refresh();
    return true;
}

int PTestCollection::accessLockState() const
{
    return m_lock ? m_lock->entryCount() : 1;
}

QString PTestCollection::viewsDir() const
{
    return m_dataFolder + QStringLiteral("views/");
}

HUX::Status PTestCollection::writeStationCount(int count)
{
    if (!(m_stateWord & StateFilesOpen))
        return HUX::CollWriteErr;
    // A negative count, such as -1, leaves the known count as it is and still succeeds. Nothing is
    // written to disk here.
    if (count >= 0)
        m_stationCount = count;
    return HUX::NoErr;
}

void registerTestFormats()
{
    // The test formats keep everything the program's formats tell about
    // themselves (names, suffixes, identify, capabilities) and only bring
    // their own back ends.
    registerAllCollectionFormats();
    CollectionFormat generic = findCollectionFormat(PCollection::GenericFormat);
    generic.makeBackEnd = &makeTestBackEnd<PCollection::GenericFormat>;
    generic.deleteFiles = nullptr;
    registerCollectionFormat(generic);

    CollectionFormat cf5 = findCollectionFormat(PCollection::CF5Format);
    cf5.makeBackEnd = &makeTestBackEnd<PCollection::CF5Format>;
    cf5.deleteFiles = nullptr;
    registerCollectionFormat(cf5);

    CollectionFormat cf6 = findCollectionFormat(PCollection::CF6Format);
    cf6.makeBackEnd = &makeTestBackEnd<PCollection::CF6Format>;
    cf6.deleteFiles = nullptr;
    cf6.passwordKey = &testKey;
    registerCollectionFormat(cf6);
}

void restoreProgramFormats()
{
    registerAllCollectionFormats();
}
