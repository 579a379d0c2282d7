#ifndef RDIVAMANAGER_H
#define RDIVAMANAGER_H

#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>

class QThread;
class RDivaHost;
class RDivaJobWindow;
class REstimator;
class RSettingsFile;

// Runs the outside DIVA programs for data windows: the program-wide DIVA
// settings, the paths of the two programs and of the work folders, the split
// of a job list over worker threads, and each job (input files into a job
// folder, the mesh program, the analysis program, the two result files read
// back into the window's estimator).
//
// Folders: the run work folder is user folder + "diva/work/" + the time
// stamp of the program start + "/", each job works in run folder + id + "/".
// Both carry a marker file that the manager writes when it creates them;
// emptying a job folder and the clean-up touch only folders with that
// marker, so a wrong or empty user folder never costs the user a file.
//
// A job that fails keeps what the estimator held: the estimate and error
// fields are replaced together, only after both result files were read in
// full, and only then are the window's computation layers marked as up to
// date. The programs are started with an argument list, never by a shell.
class RDivaManager
{
public:
    class RDivaRunThread;

    static const char *const SettingsGroup;
    static const char *const BathymetryCheckFile;
    // Marker files of the folders the manager made itself.
    static const char *const RunFolderMarker;
    static const char *const JobFolderMarker;
    static constexpr int LeftoverDays = 7;
    static constexpr int MaxRunFolderTries = 99;
    static constexpr int ProgramTimeoutMs = 30000;
    // The error of a node the analysis left without an estimate.
    static constexpr double MissingErrorValue = 1000.0;

    struct Settings
    {
        double signalToNoiseRatio = 50.0;
        double poormanErrorFactor = 12.5;
        double scaleLengthFactor = 0.75;
        int enforceNonnegativity = 0;
        int useSectionBathymetryPolygon = 1;
        int maxDivaThreadCount = 1;
        QString bathymetryFileName;
    };

    // The outcome of one job as runJobs reports it: the detail says why a
    // job failed (a program that did not start, ended with an error or was
    // stopped at the time limit, a missing or damaged result file, ...).
    struct JobResult
    {
        bool ok = false;
        QString detail;
    };

    // analysisProgram and meshProgram are relative to the host's program
    // folder ("diva/diva", "diva/generopt"). Reads the group "DIVA" of the
    // settings file, writing the defaults when the group is missing.
    RDivaManager(RDivaHost *host, RSettingsFile *settings, const QString &analysisProgram,
                 const QString &meshProgram);
    ~RDivaManager();
    RDivaManager(const RDivaManager &) = delete;
    RDivaManager &operator=(const RDivaManager &) = delete;

    bool isAvailable() const { return m_available; }
    // Looks for the programs and the bathymetry check file again (after
    // the user installed them); not while jobs run.
    void checkAvailability();
    // Why DIVA gridding is not available, for the window's status line and
    // the settings dialog; empty when it is.
    QString unavailableText() const { return m_unavailableText; }

    void getSettings(double *signalToNoise, double *poormanErrorFactor, double *scaleLengthFactor,
                     int *nonNegativity, int *maxThreadCount, int *useSectionPolygon,
                     QString *bathymetryFileName) const;
    void setSettings(RSettingsFile *settings, double signalToNoise, double poormanErrorFactor,
                     double scaleLengthFactor, int nonNegativity, int maxThreadCount,
                     int useSectionPolygon, const QString &bathymetryFileName);
    const Settings &settings() const { return m_settings; }

    // Runs every job and returns when all have ended; result k belongs to
    // job k. Messages of jobs run in worker threads are shown afterwards in
    // the calling thread.
    QVector<JobResult> runJobs(const QList<RDivaJobWindow *> &jobs);
    // Runs jobs first ... first + count - 1 in order, writing their results
    // (when results is given) at the same indices.
    void runShare(const QList<RDivaJobWindow *> &jobs, int first, int count,
                  QVector<JobResult> *results);
    // One job with its id (the index in the job list); false, with the
    // detail recorded as the thread's last error, when it failed.
    bool runJob(RDivaJobWindow *window, int id);

    // At the end of the program: removes the run work folder and, beside
    // it, marked work folders of earlier runs older than 7 days.
    void cleanUp();

    // The job shares of runJobs for n jobs and at most maxThreads threads:
    // the worker shares first, the caller's share last.
    static QVector<int> jobShares(int n, int maxThreads);

    // The run work folder; its name gets "_2", "_3", ... when a folder of
    // the time stamp's name exists already when the first job starts.
    QString runWorkFolder() const { return m_runFolder; }
    QString jobFolder(int id) const;
    QString analysisProgramPath() const { return m_analysisProgram; }
    QString meshProgramPath() const { return m_meshProgram; }
    // The time limit of each program run (30 s unless set).
    void setProgramTimeout(int ms) { m_timeoutMs = ms; }
    int programTimeout() const { return m_timeoutMs; }

    // The working record of one job (rdivarun.cpp).
    struct Job;

private:
    struct Message
    {
        QString title, text, details;
    };

    void readSettings(RSettingsFile *settings);
    void writeSettings(RSettingsFile *settings) const;
    bool prepareRunFolder();
    bool prepareJobFolder(const QString &folder, int id);
    bool runProgram(const Job &job, const QString &program, const char *name, const QByteArray &input,
                    const QString &logName);
    bool writeInputFiles(Job &job);
    bool runPrograms(Job &job);
    bool readResults(Job &job);
    void logElapsed(const QString &line);
    void postMessage(const Message &message);
    void showPendingMessages();

    RDivaHost *m_host;
    QString m_userFolder;
    QString m_workFolder; // user folder + "diva/work/"
    QString m_runFolder;
    QString m_analysisProgram;
    QString m_meshProgram;
    QString m_timingFile;
    QString m_bathymetryFolder;
    bool m_available = false;
    QString m_unavailableText;
    Settings m_settings;
    int m_timeoutMs = ProgramTimeoutMs;
    QThread *m_ownerThread;

    QMutex m_folderMutex;
    bool m_runFolderMade = false;
    QMutex m_timingMutex;
    QMutex m_messageMutex;
    QList<Message> m_pendingMessages;
};

#endif
