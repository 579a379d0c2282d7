#include "rimporter.h"

#include "filereaderformats.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanager.h"
#include "rcollectionmanagerhost.h"
#include "rfilereader.h"
#include "rimporthost.h"
#include "rmetavartemplates.h"
#include "rnetcdfsource.h"
#include "rrecordbuffer.h"
#include "rsettingsfile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

namespace {

typedef HUXVariable V;

const char ImportGroup[] = "Import";
const char RecentGroup[] = "Recent";
const char ImportFolderName[] = "hux_import";

// The shared scratch record buffer of all readers of a run.
constexpr int RecordBufferSize = 100000;
constexpr int RecordBufferIndexSize = 100;

// The kinds of the Argo readers' tables.
constexpr int ArgoProfileKind = 3;
constexpr int CoraKind = 5;

QString group(const char *name)
{
    return QString::fromLatin1(name);
}

// True for an existing, absolute folder that is a place of its own (not the
// root of the file system).
bool isUsableBase(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        return false;
    const QFileInfo info(folder);
    return info.isAbsolute() && info.isDir() && !QDir(info.absoluteFilePath()).isRoot();
}

// Removes what lies at the path: a folder with its content, or a file or a
// link by itself (a link is never followed).
void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        QFile::remove(path);
    else if (info.isDir())
        removeFolderRecursively(path);
}

// Importers alive in the process per unpack folder. An importer kept by a
// netCDF collection may outlive the start of another import (which opens
// its target collection and so closes the netCDF one): the folder is
// cleared only by the first importer that uses it and removed only by the
// last one, so no importer deletes files that another is reading.
QHash<QString, int> &importFolderUsers()
{
    static QHash<QString, int> users;
    return users;
}

} // namespace

const QStringList RImporter::importModeNames = {QStringLiteral("ADD"), QStringLiteral("MERGE"),
                                                QStringLiteral("UPDATE")};

RImporter::RImporter(RImportHost *mainWindow, int importActionID, const QString &userName)
    : m_userName(userName), m_mainWindow(mainWindow), m_importActionId(importActionID)
{
    m_timestamp = timeStampForFileName();
    m_collectionBaseName = QStringLiteral("%1_Collection_") + m_timestamp;

    readFormatSettings();
    loadReaderTables();

    m_importTitle = QStringLiteral("%1 Data Import").arg(m_formatKey);
    m_selectionTitle = QStringLiteral("Select %1 File(s)").arg(m_formatKey);
    m_collectionBaseName = m_collectionBaseName.arg(m_formatKey);
    m_fileFilter += importFileFilterTail();

    m_recordBuffer = std::make_unique<RRecordBuffer>(RecordBufferSize, RecordBufferIndexSize);

    if (m_mainWindow) {
        m_mainWindow->setVariableIdentificationTitle(m_importTitle);
        m_progress = m_mainWindow->progress();
    }
    makeImportFolder();
}

RImporter::~RImporter()
{
    releaseGivenAssociations();
    releaseReaderTables();
    for (int i = m_readers.size() - 1; i >= 0; --i)
        delete m_readers.at(i);
    m_readers.clear();
    qDeleteAll(m_categoryReaders);
    m_categoryReaders.clear();
    m_currentReader = nullptr;
    deleteVariableSets(m_categories);
    if (m_autoCreate)
        deleteVariableSets(m_targetVariableSets);
    m_recordBuffer.reset();

    // Only the folder this importer made, below the base it checked.
    if (!m_importBase.isEmpty()) {
        const QString folder = QDir(m_importBase).filePath(group(ImportFolderName));
        int &users = importFolderUsers()[folder];
        if (--users <= 0) {
            importFolderUsers().remove(folder);
            removeEntry(folder);
        }
        if (m_ownBase)
            QDir().rmdir(m_importBase);
    }
}

void RImporter::readFormatSettings()
{
    const ImportFormat format = importFormat(m_importActionId);
    m_formatKey = format.key;
    m_fileFilter = format.fileFilter;

    const QString path = m_mainWindow ? m_mainWindow->settingsFilePath() : QString();
    // The importer only reads these settings; an unchanged file is never
    // written back.
    const RSettingsFile settings(path, nullptr, group(ImportGroup));
    m_stationBreakPositionTolerance =
        settings.doubleValue(QStringLiteral("StationBreakPositionTolerance"), 0.1);
    m_stationBreakTimeTolerance = settings.doubleValue(QStringLiteral("StationBreakTimeTolerance"), 1.0);

    switch (m_importActionId) {
    case ImportAction::SeaDataNet: {
        RSettingsFile recent(path, nullptr, group(RecentGroup));
        const QString userFolder = m_mainWindow ? m_mainWindow->userFolder() : QString();
        QString base = recent.existingPathValue(QStringLiteral("SdnExportDir"),
                                                userFolder + QStringLiteral("data/sdn"));
        // A relative folder would land wherever the program was started.
        if (QFileInfo(base).isAbsolute()) {
            m_outputFolder = base + QLatin1Char('/') + m_timestamp + QLatin1Char('/');
            QDir().mkpath(m_outputFolder);
        }
        break;
    }
    case ImportAction::Seabird: {
        m_cnvSplitCasts = settings.intValue(QStringLiteral("CNVDoSplitUpDownCasts"), 1) != 0;
        if (settings.intValue(QStringLiteral("CNVDoBinAveraging"), 0) >= 1)
            m_cnvBinSize = settings.doubleValue(QStringLiteral("CNVBinAveragingBinSize"), 1.0);
        else
            m_cnvBinSize = 0.0;
        break;
    }
    case ImportAction::Wod:
        m_wodShortCruiseLabels = settings.intValue(QStringLiteral("WODShortCruiseLabels"), 1) != 0;
        break;
    default:
        break;
    }
}

void RImporter::loadReaderTables()
{
    ReaderTableSetup setup;
    setup.importAction = m_importActionId;
    setup.argoKind = m_importActionId == ImportAction::Cora ? CoraKind : ArgoProfileKind;
    if (m_mainWindow) {
        setup.supportFolder = m_mainWindow->installationFolder();
        setup.userFolder = m_mainWindow->userFolder();
    }
    const QString whp = QStringLiteral("import/whp_import_settings.xml");
    setup.whpSettingsPath = !setup.userFolder.isEmpty() && QFileInfo::exists(setup.userFolder + whp)
                                ? setup.userFolder + whp
                                : setup.supportFolder + whp;
    setup.wodShortCruiseLabels = m_wodShortCruiseLabels;

    // Readers of one format (SeaDataNet text and netCDF) share their tables:
    // each loading function runs once.
    QList<void (*)(const ReaderTableSetup &)> done;
    const QList<FileReaderFormat> readers = fileReaderFormatsOf(m_importActionId);
    for (const FileReaderFormat &f : readers) {
        if (f.loadTables && !done.contains(f.loadTables)) {
            f.loadTables(setup);
            done.append(f.loadTables);
        }
    }
    m_tablesLoaded = true;
}

void RImporter::releaseReaderTables()
{
    if (!m_tablesLoaded)
        return;
    QList<void (*)()> done;
    const QList<FileReaderFormat> readers = fileReaderFormatsOf(m_importActionId);
    for (const FileReaderFormat &f : readers) {
        if (f.releaseTables && !done.contains(f.releaseTables)) {
            f.releaseTables();
            done.append(f.releaseTables);
        }
    }
    m_tablesLoaded = false;
}

// The unpacked files of a run live in "hux_import/" below the session
// folder. Whatever is removed here or when the importer goes lies below a
// base folder that is absolute and exists: without a usable session folder
// the importer makes a private folder in the system's temporary folder
// instead of falling back on the working folder, which may hold the user's
// own "hux_import".
void RImporter::makeImportFolder()
{
    const QString session = m_mainWindow ? m_mainWindow->sessionDir() : QString();
    if (isUsableBase(session)) {
        m_importBase = QDir::cleanPath(QFileInfo(session).absoluteFilePath());
    } else {
        QTemporaryDir own(QDir::tempPath() + QStringLiteral("/HUX_import_XXXXXX"));
        if (!own.isValid())
            return;
        own.setAutoRemove(false);
        m_importBase = QDir::cleanPath(own.path());
        m_ownBase = true;
    }
    const QString folder = QDir(m_importBase).filePath(group(ImportFolderName));
    if (importFolderUsers().value(folder) == 0) {
        removeEntry(folder);
        QDir(m_importBase).mkdir(group(ImportFolderName));
    }
    ++importFolderUsers()[folder];
    m_importFolder = folder + QLatin1Char('/');
}

void RImporter::setImportMode(int mode)
{
    if (mode >= Add && mode <= Update)
        m_importMode = mode;
}

QString RImporter::defaultMetaValue(int varType) const
{
    const QDate today = QDate::currentDate();
    switch (varType) {
    case V::METACRUISE:
        return m_currentReader ? m_currentReader->fileName() : QString();
    case V::METASTATION:
        return QString::number(m_stationCounter + 1);
    case V::METATYPE:
        return QStringLiteral("*");
    case V::METALONGITUDE:
    case V::METALATITUDE:
    case V::METAMINUTE:
    case V::METAHOUR:
    case V::METASECOND:
    case V::METABOTDEPTH:
        return QStringLiteral("0");
    case V::METADAY:
        return QString::number(today.day());
    case V::METAMONTH:
        return QString::number(today.month());
    case V::METAYEAR:
        return QString::number(today.year());
    default:
        return QString();
    }
}

int RImporter::fillDefaultHeader(RImportStation::Header &header) const
{
    int filled = 0;
    if (header.cruise.isEmpty() && m_currentReader) {
        header.cruise = m_currentReader->fileName();
        ++filled;
    }
    if (header.station.isEmpty()) {
        header.station = QString::number(m_stationCounter + 1);
        ++filled;
    }
    if (header.type.isEmpty()) {
        header.type = QStringLiteral("*");
        ++filled;
    }
    return filled;
}

void RImporter::deleteVariableSets(QList<HUXVariableSet *> &list)
{
    for (int i = list.size() - 1; i >= 0; --i)
        delete list.at(i);
    list.clear();
}

bool RImporter::hasFileReader() const
{
    return !fileReaderFormatsOf(m_importActionId).isEmpty();
}

RFileReader *RImporter::createFileReader(const QString &sourcePath, const QString &filePath)
{
    const QString path = filePath.isEmpty() ? sourcePath : filePath;
    const FileReaderFormat format = fileReaderFormatFor(m_importActionId, path);
    const QString what = m_formatKey.isEmpty() ? QStringLiteral("import action %1").arg(m_importActionId)
                                               : m_formatKey;
    if (!format.isValid()) {
        HUX::fail(HUX::NotImplemented, tr("%1: no reader for %2 files is available in this "
                                          "program; the file is not imported.")
                                           .arg(QFileInfo(path).fileName(), what));
        return nullptr;
    }
    RFileReader *reader = format.create(this, sourcePath, filePath);
    if (!reader)
        HUX::fail(HUX::ImportErr, tr("%1: the %2 reader could not be made.")
                                      .arg(QFileInfo(path).fileName(), format.name));
    return reader;
}

bool RImporter::setupNetCdfEmulation(const QString &path, RCollection *collection,
                                     QString &viewFile, bool useRecentView, bool *wizardUsed)
{
    if (wizardUsed)
        *wizardUsed = false;
    if (!collection)
        return false;
    RFileReader *reader = createFileReader(path, QString());
    if (!reader)
        return false;
    m_currentReader = reader;
    m_readers.append(reader);
    bool interactive = false;
    if (!reader->readHeader(&m_messageLog, true, false, false, &interactive))
        return false;

    m_sourceVariableSet =
        new HUXVariableSet(RMetaVarTemplates::createMandatoryVariables(collection->formatCode()),
                           QList<HUXVariable *>(), 0, QMap<int, int>(), 0, 0, 0, 0);
    m_categories.append(m_sourceVariableSet);
    m_targetCollection = collection;

    // The collection's storage takes the reader together with this importer,
    // which it deletes (and with it the reader) once, when it closes.
    auto attach = [&]() {
        auto *source = dynamic_cast<RNetCdfSource *>(reader);
        return source && collection->setNetCdfImporter(source, [this] { delete this; },
                                                       m_sourceVariableSet);
    };
    const FileReaderFormat format = fileReaderFormatFor(m_importActionId, path);
    auto takeLayout = [&](const QString &file) {
        return !file.isEmpty() && QFileInfo::exists(file) && format.loadEmulation
               && format.loadEmulation(reader, file, m_sourceVariableSet) && attach();
    };

    if (viewFile.isEmpty() && useRecentView)
        viewFile = collection->recentViewFile();
    if (takeLayout(viewFile))
        return true;
    if (m_mainWindow) {
        const QStringList views = collection->viewFiles();
        if (!views.isEmpty()
            && m_mainWindow->selectNetCdfEmulation(collection->viewsDir(), views, viewFile)
            && takeLayout(viewFile))
            return true;
    }
    const bool made = m_mainWindow && m_mainWindow->hasNetCdfEmulationWizard()
                          ? m_mainWindow->runNetCdfEmulationWizard(collection, this)
                          : reader->setUpNetCdfEmulation(m_sourceVariableSet);
    if (!made || !attach())
        return false;
    // A layout made without the wizard shows one series of the file; the
    // others must not go unmentioned.
    if (!(m_mainWindow && m_mainWindow->hasNetCdfEmulationWizard()))
        reportSeriesNotShown(reader);
    if (wizardUsed)
        *wizardUsed = true;
    return true;
}

void RImporter::reportSeriesNotShown(const RFileReader *reader)
{
    const QString text = reader ? reader->seriesNotShownText() : QString();
    if (text.isEmpty())
        return;
    m_messageLog.addInfo(text);
    if (m_collectionManager && m_collectionManager->host())
        m_collectionManager->host()->addSessionLogLine(RCollectionManagerHost::LogInfo, text);
    if (m_mainWindow)
        m_mainWindow->setStatusFieldText(5, text);
}

QString RImporter::importDirKey() const
{
    return QStringLiteral("%1_ImportDir").arg(m_formatKey);
}

QString RImporter::rememberedImportFolder(const QString &settingsPath,
                                          const QString &defaultFolder) const
{
    const RSettingsFile settings(settingsPath, nullptr, group(RecentGroup));
    return settings.existingPathValue(importDirKey(), defaultFolder);
}

void RImporter::rememberImportFolder(const QString &settingsPath, const QString &folder) const
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    RSettingsFile settings(settingsPath, nullptr, group(RecentGroup));
    settings.setValue(importDirKey(), folder);
}
