/*
 * Keeps the settings, paths and work folders of DIVA gridding, runs lists of jobs on several
 * threads and removes the folders afterwards. The constructor derives the paths from the host,
 * reads the settings and decides whether gridding is available. runJobs() cuts the job list into
 * consecutive shares, gives all but the last to worker threads and does the last in the calling
 * thread. The run folder, the timing file and the message queue are shared by these threads, each
 * behind its own mutex. Messages from workers wait in the queue until the workers have ended.
 * Folders are emptied or removed only if they hold a marker file.
 */
#include "rdivamanager.h"

#include "fileutils.h"
#include "huxerror.h"
#include "rdivahost.h"
#include "rdivarun.h"
#include "rsettingsfile.h"
#include "textfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

#include <memory>
#include <vector>

const char *const RDivaManager::SettingsGroup = "DIVA";
const char *const RDivaManager::BathymetryCheckFile = "GEBCO_2014_6x6min_Global.nc";
// These names are how a folder is recognised before anything in it is deleted. After a change of
// name, folders left by earlier runs would no longer be recognised and would stay on disk.
const char *const RDivaManager::RunFolderMarker = ".tidescope-diva-run";
const char *const RDivaManager::JobFolderMarker = ".tidescope-diva-job";

namespace {

const QString KeySignalToNoise = QStringLiteral("SignalToNoiseRatio");
const QString KeyPoormanErrorFactor = QStringLiteral("PoormanErrorFactor");
const QString KeyScaleLengthFactor = QStringLiteral("ScaleLengthFactor");
const QString KeyNonnegativity = QStringLiteral("EnforceNonnegativity");
const QString KeySectionPolygon = QStringLiteral("UseSectionBathymetryPolygon");
const QString KeyMaxThreads = QStringLiteral("MaxDivaThreadCount");
const QString KeyBathymetryFile = QStringLiteral("BathymetryFileName");

// A folder the manager may write below: set, and absolute, so that an empty
// setting never turns into the current folder.
bool isUsableFolder(const QString &folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder);
}

QString withSeparator(QString folder)
{
    appendDirSeparator(folder);
    return folder;
}

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// A folder the manager made: a real folder (no link) holding the marker as a
// regular file.
bool isMarkedFolder(const QFileInfo &folder, const char *marker)
{
    // isDir() follows links, so a link to a folder passes it and needs the second test. Without
    // that, the contents of a folder elsewhere could be deleted.
    if (!folder.isDir() || folder.isSymLink())
        return false;
    const QFileInfo mark(folder.absoluteFilePath() + QLatin1Char('/') + QLatin1String(marker));
    return mark.isFile() && !mark.isSymLink();
}

// The folder must end in a separator, since the marker's name is simply appended.
bool writeMarker(const QString &folder, const char *marker)
{
    QFile file(folder + QLatin1String(marker));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = "Tidescope DIVA work folder; removed when the program ends.\n";
    return file.write(text) == text.size();
}

bool fail(const QString &text)
{
    HUX::failCode(0, text);
    return false;
}

} // namespace

// Paths whose folder is unset or relative stay empty, as they all do without a host; the other
// methods take an empty path as "not set". The constructing thread becomes the owner, the only one
// that shows message boxes.
RDivaManager::RDivaManager(RDivaHost *host, RSettingsFile *settings, const QString &analysisProgram,
                           const QString &meshProgram)
    : m_host(host), m_ownerThread(QThread::currentThread())
{
    if (host) {
        m_userFolder = host->userFolder();
        if (isUsableFolder(m_userFolder)) {
            m_userFolder = withSeparator(m_userFolder);
            m_workFolder = m_userFolder + QStringLiteral("diva/work/");
            // Only a proposed name: prepareRunFolder() creates the folder, and may settle on
            // another name if this one is taken.
            m_runFolder = m_workFolder + timeStampForFileName() + QLatin1Char('/');
        }
        const QString programs = host->programFolder();
        if (isUsableFolder(programs)) {
            m_analysisProgram = withSeparator(programs) + analysisProgram;
            m_meshProgram = withSeparator(programs) + meshProgram;
        }
        const QString home = host->homeFolder();
        if (isUsableFolder(home))
            m_timingFile = withSeparator(home) + QStringLiteral("hux_elapsed.txt");
        const QString bathymetry = host->userBathymetryDir();
        if (isUsableFolder(bathymetry))
            m_bathymetryFolder = withSeparator(bathymetry);
    }
    readSettings(settings);
    // Judges the paths set above, so it has to come after them.
    checkAvailability();
}

RDivaManager::~RDivaManager() = default;

void RDivaManager::readSettings(RSettingsFile *settings)
{
    if (!settings)
        return;
    const QString group = QLatin1String(SettingsGroup);
    // A file without the group is given a complete one from the current values, so the user finds
    // every key there to edit.
    if (!settings->hasGroup(group)) {
        writeSettings(settings);
        settings->save();
    }
    settings->setGroup(group);
    // Supplies the fallback for each key the group lacks.
    const Settings d;
    m_settings.signalToNoiseRatio = settings->doubleValue(KeySignalToNoise, d.signalToNoiseRatio);
    m_settings.poormanErrorFactor = settings->doubleValue(KeyPoormanErrorFactor, d.poormanErrorFactor);
    m_settings.scaleLengthFactor = settings->doubleValue(KeyScaleLengthFactor, d.scaleLengthFactor);
    m_settings.enforceNonnegativity = settings->intValue(KeyNonnegativity, d.enforceNonnegativity);
    m_settings.useSectionBathymetryPolygon =
        settings->intValue(KeySectionPolygon, d.useSectionBathymetryPolygon);
    m_settings.maxDivaThreadCount = settings->intValue(KeyMaxThreads, d.maxDivaThreadCount);
    m_settings.bathymetryFileName = settings->stringValue(KeyBathymetryFile, d.bathymetryFileName);
}

// Changes the settings object only; the callers follow with save() to store it.
void RDivaManager::writeSettings(RSettingsFile *settings) const
{
    settings->setGroup(QLatin1String(SettingsGroup));
    settings->setDoubleValue(KeySignalToNoise, m_settings.signalToNoiseRatio);
    settings->setDoubleValue(KeyPoormanErrorFactor, m_settings.poormanErrorFactor);
    settings->setDoubleValue(KeyScaleLengthFactor, m_settings.scaleLengthFactor);
    settings->setIntValue(KeyNonnegativity, m_settings.enforceNonnegativity);
    settings->setIntValue(KeySectionPolygon, m_settings.useSectionBathymetryPolygon);
    settings->setIntValue(KeyMaxThreads, m_settings.maxDivaThreadCount);
    settings->setValue(KeyBathymetryFile, m_settings.bathymetryFileName);
}

void RDivaManager::getSettings(double *signalToNoise, double *poormanErrorFactor,
                               double *scaleLengthFactor, int *nonNegativity, int *maxThreadCount,
                               int *useSectionPolygon, QString *bathymetryFileName) const
{
    *signalToNoise = m_settings.signalToNoiseRatio;
    *poormanErrorFactor = m_settings.poormanErrorFactor;
    *scaleLengthFactor = m_settings.scaleLengthFactor;
    *nonNegativity = m_settings.enforceNonnegativity;
    *maxThreadCount = m_settings.maxDivaThreadCount;
    *useSectionPolygon = m_settings.useSectionBathymetryPolygon;
    *bathymetryFileName = m_settings.bathymetryFileName;
}

// Without a settings file the values still take effect, but just for this object. The thread count
// comes before the polygon flag, and as both are int the compiler will not notice a swap.
void RDivaManager::setSettings(RSettingsFile *settings, double signalToNoise,
                               double poormanErrorFactor, double scaleLengthFactor,
                               int nonNegativity, int maxThreadCount, int useSectionPolygon,
                               const QString &bathymetryFileName)
{
    m_settings.signalToNoiseRatio = signalToNoise;
    m_settings.poormanErrorFactor = poormanErrorFactor;
    m_settings.scaleLengthFactor = scaleLengthFactor;
    m_settings.enforceNonnegativity = nonNegativity;
    m_settings.maxDivaThreadCount = maxThreadCount;
    m_settings.useSectionBathymetryPolygon = useSectionPolygon;
    m_settings.bathymetryFileName = bathymetryFileName;
    if (!settings)
        return;
    writeSettings(settings);
    settings->save();
}

void RDivaManager::checkAvailability()
{
    m_available = false;
    // The first test that fails supplies the text. An empty run folder stands for an unusable user
    // folder, and one test for the program folder is enough because both program paths are set
    // together.
    if (m_runFolder.isEmpty()) {
        m_unavailableText = QStringLiteral("DIVA gridding is not available: the user folder is not set.");
    } else if (m_analysisProgram.isEmpty()) {
        m_unavailableText = QStringLiteral("DIVA gridding is not available: the program folder is not set.");
    } else if (!isExecutableFile(m_analysisProgram)) {
        m_unavailableText = QStringLiteral("DIVA gridding is not available: the DIVA program \"%1\" "
                                           "was not found.").arg(m_analysisProgram);
    } else if (!isExecutableFile(m_meshProgram)) {
        m_unavailableText = QStringLiteral("DIVA gridding is not available: the DIVA mesh program "
                                           "\"%1\" was not found.").arg(m_meshProgram);
    } else if (m_bathymetryFolder.isEmpty() ||
               !QFileInfo(m_bathymetryFolder + QLatin1String(BathymetryCheckFile)).isFile()) {
        m_unavailableText = QStringLiteral("DIVA gridding is not available: the bathymetry file "
                                           "\"%1\" is missing in \"%2\".")
                                .arg(QLatin1String(BathymetryCheckFile), m_bathymetryFolder);
    } else {
        m_available = true;
        m_unavailableText.clear();
    }
}

// Splits n jobs into shares that differ by at most one. With 7 jobs and 3 threads, q is 2 and r is
// 1, giving 3, 2, 2; 2 jobs and 5 threads give 1, 1. A thread limit below 1 counts as 1, and no
// jobs give no shares.
QVector<int> RDivaManager::jobShares(int n, int maxThreads)
{
    QVector<int> shares;
    if (n < 1)
        return shares;
    const int t = std::min(n, std::max(1, maxThreads));
    const int q = std::max(1, n / t);
    int r = n - q * t;
    int given = 0;
    for (int k = 1; k < t; ++k) {
        int share = q;
        if (r > 0) {
            ++share;
            --r;
        }
        shares.push_back(share);
        given += share;
    }
    // r is smaller than t, so the earlier shares have used up the remainder and the last one is
    // never larger than the others.
    shares.push_back(n - given);
    return shares;
}

QVector<RDivaManager::JobResult> RDivaManager::runJobs(const QList<RDivaJobWindow *> &jobs)
{
    // Gets its full size before a thread starts. Each thread fills only the elements of its own
    // share, while growing the vector later could move them during the work.
    QVector<JobResult> results(jobs.size());
    const QVector<int> shares = jobShares(jobs.size(), m_settings.maxDivaThreadCount);
    if (shares.isEmpty())
        return results;
    std::vector<std::unique_ptr<RDivaRunThread>> workers;
    int first = 0;
    // Leaves the last share for the calling thread. With shares 3, 2, 2 the workers take jobs 0-2
    // and 3-4, and jobs 5-6 are run below.
    for (int k = 0; k + 1 < shares.size(); ++k) {
        workers.push_back(std::make_unique<RDivaRunThread>(this, jobs, first, shares[k], &results));
        workers.back()->start(QThread::InheritPriority);
        first += shares[k];
    }
    runShare(jobs, first, shares.back(), &results);
    // Each deletion waits for its thread.
    workers.clear();
    // Has to wait until the workers are gone, as until then they can still add messages.
    showPendingMessages();
    return results;
}

void RDivaManager::runShare(const QList<RDivaJobWindow *> &jobs, int first, int count,
                            QVector<JobResult> *results)
{
    for (int k = first; k < first + count && k < jobs.size(); ++k) {
        // Clears what the previous job left, so that the text stored below belongs to this job. A
        // failed job does not stop the rest of the share.
        HUX::clearLastError();
        const bool ok = runJob(jobs[k], k);
        if (results && k < results->size())
            (*results)[k] = JobResult{ok, ok ? QString() : HUX::lastErrorText()};
    }
}

// The run folder's name can change in prepareRunFolder(), so a path asked for earlier may point to
// a folder of another run.
QString RDivaManager::jobFolder(int id) const
{
    if (m_runFolder.isEmpty())
        return QString();
    return m_runFolder + QString::number(id) + QLatin1Char('/');
}

bool RDivaManager::prepareRunFolder()
{
    // Workers can arrive here together: the first makes the folder while the others wait, then
    // find the flag set.
    QMutexLocker lock(&m_folderMutex);
    if (m_runFolderMade)
        return true;
    if (m_runFolder.isEmpty())
        return fail(QStringLiteral("DIVA: the user folder is not set"));
    // mkdir() below makes a single level, so the parents must exist first.
    if (!QDir().mkpath(m_workFolder))
        return fail(QStringLiteral("DIVA: cannot create the folder \"%1\"").arg(m_workFolder));
    // mkdir claims a name atomically: a folder of the same name belongs to
    // another run of the program started in the same second (or to someone
    // else), and the next free name is taken instead.
    const QString stamped = QDir::cleanPath(m_runFolder);
    QString folder = stamped;
    // Tries the plain name, then "_2", "_3" and so on up to MaxRunFolderTries. The limit also ends
    // the loop when mkdir() fails for another reason, such as missing write permission.
    for (int k = 2; !QDir().mkdir(folder); ++k) {
        if (k > MaxRunFolderTries)
            return fail(QStringLiteral("DIVA: cannot create a work folder \"%1\"").arg(stamped));
        folder = stamped + QStringLiteral("_%1").arg(k);
    }
    m_runFolder = folder + QLatin1Char('/');
    // cleanUp() would never remove a folder without its marker, so it is taken away here at once;
    // rmdir() succeeds only on an empty folder.
    if (!writeMarker(m_runFolder, RunFolderMarker)) {
        QDir().rmdir(folder);
        return fail(QStringLiteral("DIVA: cannot write into the work folder \"%1\"").arg(m_runFolder));
    }
    // Set last, so that after a failure the next job tries again.
    m_runFolderMade = true;
    return true;
}

bool RDivaManager::prepareJobFolder(const QString &folder, int id)
{
    const QFileInfo info(QDir::cleanPath(folder));
    // exists() follows links and is false for one whose target is gone; isSymLink() catches that
    // case.
    if (info.exists() || info.isSymLink()) {
        if (!isMarkedFolder(info, JobFolderMarker))
            return fail(QStringLiteral("DIVA job %1: the folder \"%2\" was not made by this program "
                                   "and is left alone")
                        .arg(id)
                        .arg(folder));
        // Clears what an earlier job with this number left behind. Only files with a dot in their
        // name match; others and subfolders stay.
        const QFileInfoList files = QDir(folder).entryInfoList(
            QStringList{QStringLiteral("*.*")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &file : files) {
            // The marker begins with a dot and so matches the pattern too. Were it deleted, the
            // next job with this number would refuse the folder.
            if (file.fileName() != QLatin1String(JobFolderMarker))
                QFile::remove(file.absoluteFilePath());
        }
        return true;
    }
    if (!QDir().mkpath(folder) || !writeMarker(folder, JobFolderMarker))
        return fail(QStringLiteral("DIVA job %1: cannot create the folder \"%2\"").arg(id).arg(folder));
    return true;
}

// Removes this run's folder, then old ones left by runs that did not clean up. It does not take
// the folder mutex, so no job may be running.
void RDivaManager::cleanUp()
{
    if (m_workFolder.isEmpty())
        return;
    if (m_runFolderMade && isMarkedFolder(QFileInfo(QDir::cleanPath(m_runFolder)), RunFolderMarker))
        removeFolderRecursively(QDir::cleanPath(m_runFolder));
    // Lets a later job make a run folder anew.
    m_runFolderMade = false;
    const QFileInfo work(QDir::cleanPath(m_workFolder));
    if (!work.isDir() || work.isSymLink())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList entries =
        QDir(work.absoluteFilePath()).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A marked folder may belong to another instance that is still running, so only those last
        // modified more than LeftoverDays days ago are removed.
        if (isMarkedFolder(entry, RunFolderMarker) && entry.lastModified().daysTo(now) > LeftoverDays)
            removeFolderRecursively(entry.absoluteFilePath());
    }
}

void RDivaManager::logElapsed(const QString &line)
{
    if (m_timingFile.isEmpty())
        return;
    // Jobs can finish at the same moment; the lock lets one line be appended at a time.
    QMutexLocker lock(&m_timingMutex);
    appendLineToFile(m_timingFile, line);
}

void RDivaManager::postMessage(const Message &message)
{
    // The host may be asked for a message box only in the thread that created the manager. Calls
    // from there show the message at once, or drop it when there is no host; those from workers
    // are queued.
    if (QThread::currentThread() == m_ownerThread) {
        if (m_host)
            m_host->showMessageBox(message.title, message.text, message.details,
                                   RDivaHost::WarningIcon);
        return;
    }
    QMutexLocker lock(&m_messageMutex);
    m_pendingMessages.push_back(message);
}

// Meant for the owner thread: called from another, postMessage() would only put the messages back
// in the queue.
void RDivaManager::showPendingMessages()
{
    QList<Message> messages;
    {
        // The queue is emptied under the lock but shown after its release, so an open message box
        // does not hold up other threads, and postMessage() can take the same mutex without
        // blocking itself.
        QMutexLocker lock(&m_messageMutex);
        messages.swap(m_pendingMessages);
    }
    for (const Message &message : messages)
        postMessage(message);
}
