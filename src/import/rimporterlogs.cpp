// Per-user-file bookkeeping of an import run and the summary texts of its
// logs.

#include "rimporter.h"

#include "fileutils.h"
#include "importformats.h"
#include "rcollection.h"
#include "rfilereader.h"
#include "rimportfiledialogs.h"
#include "rimporthost.h"

#include <QFileInfo>

#include <chrono>

namespace {

// Up to this size a user file's signature is worked out in the run's own
// thread.
constexpr qint64 SignatureInlineBytes = 256 * 1024;

} // namespace

QString RImporter::modeVerb(int mode)
{
    // Built once and kept for the process.
    static const QStringList verbs = {QStringLiteral("imported"), QStringLiteral("merged"),
                                      QStringLiteral("updated")};
    return verbs.value(mode);
}

QString RImporter::modeVerb() const
{
    return modeVerb(m_importMode);
}

bool RImporter::isSeaDataNet() const
{
    return m_importActionId == ImportAction::SeaDataNet;
}

void RImporter::setImportFileCounts(int categoryFiles, int usedFiles)
{
    m_categoryFileCount = categoryFiles;
    m_usedFileCount = usedFiles;
}

bool RImporter::beginUserFile(RFileReader *reader, int phase)
{
    if (!reader)
        return false;
    const QString name = reader->sourcePath();
    if (m_mainWindow)
        m_mainWindow->setStatusFieldText(5, reader->displayName());
    if (name == m_currentUserFile)
        return false;
    if (phase == 1) {
        m_messageLog.add(QString(), RMessageLog::Plain);
        m_messageLog.add(QStringLiteral(">>User File: %1").arg(name), RMessageLog::Plain);
        if (isSeaDataNet())
            m_messageLog.prefixNewLines(QStringLiteral("\t\t\t"));
    }
    if (!m_currentUserFile.isEmpty() && phase == 3) {
        addStationSummaryLine();
        m_messageLog.add(userFileSummary(), RMessageLog::Plain);
        m_messageLog.add(QString(), RMessageLog::Plain);
    }
    m_currentUserFile = name;
    if (phase == 3) {
        // The signature of the file alone is worked out while its stations
        // are read; what needs it waits for it.
        settleSourceInfo();
        m_sourceInfo.clear();
        // A small file's signature costs less than a thread started and
        // waited for, which under load can take far longer than the file's
        // import: it is worked out at once.
        const bool signature = reader->sourceInfoIsFileSignature();
        if (signature && QFileInfo(name).size() > SignatureInlineBytes) {
            m_sourceInfoTask = std::async(std::launch::async, [name]() { return fileSignatureText(name); });
        } else if (signature) {
            if (m_fileDialogs)
                m_fileDialogs->showBusyMessage(QStringLiteral("Calculating MD5 file hash."));
            m_sourceInfo = fileSignatureText(name);
            if (m_fileDialogs)
                m_fileDialogs->hideBusyMessage();
        } else {
            if (m_fileDialogs)
                m_fileDialogs->showBusyMessage(QStringLiteral("Calculating MD5 file hash."));
            m_sourceInfo = reader->sourceFileInfo();
            if (m_fileDialogs)
                m_fileDialogs->hideBusyMessage();
        }
        m_userFileSuccesses = 0;
        m_userFileFailures = 0;
    }
    return true;
}

void RImporter::settleSourceInfo() const
{
    if (!m_sourceInfoTask.valid())
        return;
    // The wait for the digest, once per file, shows as its calculation.
    if (m_fileDialogs)
        m_fileDialogs->showBusyMessage(QStringLiteral("Calculating MD5 file hash."));
    m_sourceInfo = m_sourceInfoTask.get();
    if (m_fileDialogs)
        m_fileDialogs->hideBusyMessage();
}

QString RImporter::sourceInfo() const
{
    settleSourceInfo();
    return m_sourceInfo;
}

void RImporter::journalUserFile()
{
    RCollection *collection = m_targetRCollection;
    // The readers of one archive give the stations of one user file.
    if (!collection || m_currentUserFile.isEmpty() || m_currentUserFile == m_journalledFile)
        return;
    m_journalledFile = m_currentUserFile;
    m_journalledSource = false;
    // A signature already known goes with the file's record, in one write.
    const bool sourceKnown = !m_sourceInfoTask.valid()
                             || m_sourceInfoTask.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    const QString source = sourceKnown ? sourceInfo() : QString();
    if (!m_importJournal.addFile(collection->stationCount(), modeVerb(), m_currentUserFile, m_userName,
                                 sourceKnown ? &source : nullptr))
        m_messageLog.addWarning(QStringLiteral("%1: the record of this import could not be written; "
                                               "should the import be cut off, the collection log "
                                               "will not name the stations it stored.")
                                    .arg(m_importJournal.path()));
    else if (sourceKnown)
        m_journalledSource = true;
    journalSource(false);
}

void RImporter::journalSource(bool wait)
{
    if (m_journalledSource || m_journalledFile.isEmpty())
        return;
    if (!wait && m_sourceInfoTask.valid()
        && m_sourceInfoTask.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    // Tried once: the log line of a cut-off import works the signature out
    // from the file itself when the record lacks it.
    m_importJournal.setSource(sourceInfo());
    m_journalledSource = true;
}

void RImporter::countUserFileStation(bool written)
{
    if (written)
        ++m_userFileSuccesses;
    else
        ++m_userFileFailures;
}

void RImporter::addStationSummaryLine()
{
    if (m_currentUserFile.isEmpty() || m_userFileSuccesses < 1)
        return;
    m_userFiles << m_currentUserFile;
    m_userFileStationCounts << m_userFileSuccesses;
    m_summaryLines << QStringLiteral("%1 station(s) %2 from %3 (%4)")
                          .arg(m_userFileSuccesses)
                          .arg(modeVerb(), m_currentUserFile, sourceInfo());
}

QString RImporter::userFileSummary() const
{
    return QStringLiteral("%1 file: %2\n\t%3 station(s) processed successfully; %4 station(s) "
                          "failed.")
        .arg(importModeNames.value(m_importMode), m_currentUserFile)
        .arg(m_userFileSuccesses)
        .arg(m_userFileFailures);
}

QString RImporter::importFileSummary() const
{
    QString line = QStringLiteral("IMPORT FILE SUMMARY: Total=%1\tUsed=%2\tErrors=%3\tWarnings=%4")
                       .arg(m_categoryFileCount)
                       .arg(m_usedFileCount)
                       .arg(m_messageLog.errorCount())
                       .arg(m_messageLog.warningCount());
    if (isSeaDataNet()) {
        int missing = 0;
        for (const QString &l : m_messageLog.lines())
            if (l.contains(QLatin1String("No CDI metadata found"), Qt::CaseInsensitive))
                ++missing;
        line += QStringLiteral("\tNo CDI Metadata=%1").arg(missing);
    }
    return line;
}

QString RImporter::firstProblem() const
{
    const QStringList lines = m_messageLog.lines();
    for (const QString &tag : {QStringLiteral("ERROR:\t"), QStringLiteral("WARNING:\t")}) {
        for (const QString &line : lines) {
            const int at = line.indexOf(tag);
            if (at >= 0)
                return line.mid(at + tag.size()).trimmed();
        }
    }
    return QString();
}
