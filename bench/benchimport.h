#ifndef BENCHIMPORT_H
#define BENCHIMPORT_H

// What the import benchmarks share: the main window and the collection
// manager's host as a quiet run sees them, and the clean-up of the input
// folder between runs.

#include "importformats.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rcollectionmanagerhost.h"
#include "rimporter.h"
#include "rimporthost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace bench {

// The main window as a quiet run sees it.
class QuietImportHost : public RImportHost
{
public:
    explicit QuietImportHost(const QString &folder) : m_folder(folder) {}
    QString sessionDir() const override { return m_folder + QStringLiteral("session/"); }
    QString settingsFilePath() const override { return QString(); }
    QString userFolder() const override { return m_folder + QStringLiteral("user/"); }
    QString installationFolder() const override { return m_folder; }
    RProgress *progress() const override { return nullptr; }
    void setVariableIdentificationTitle(const QString &) override {}
    bool selectNetCdfEmulation(const QString &, const QStringList &, QString &) override { return false; }
    bool runNetCdfEmulationWizard(RCollection *, RImporter *) override { return false; }

private:
    QString m_folder;
};

class QuietManagerHost : public RCollectionManagerHost
{
public:
    explicit QuietManagerHost(const QString &folder) : m_folder(folder) {}
    bool isQuiet() const override { return true; }
    bool setQuiet(bool) override { return true; }
    RProgress *progress() const override { return nullptr; }
    QString userFolder() const override { return m_folder + QStringLiteral("user/"); }
    QString dataFolder() const override { return m_folder + QStringLiteral("in/"); }
    void showMessage(MessageIcon, const QString &, const QString &, const QString &) override {}
    YesNoAnswer question(const QString &, const QString &, bool) override { return YesNoAnswer::Yes; }
    void reportStatus(HUX::Status, const QString &, const QString &) override {}
    int getFileName(const QString &, int, const QString &, const QString &, QString &) override { return 0; }
    bool confirmOverwrite(const QString &) override { return true; }
    QString askText(const QString &, const QString &, bool, bool *ok) override
    {
        *ok = false;
        return QString();
    }
    bool agreeToDataUsage(const QString &, const QString &) override { return true; }
    int selectCollectionTemplate(const QStringList &, bool *interactive) override
    {
        *interactive = false;
        return -1;
    }
    bool editNewCollectionSet(SetupStage, HUXVariableSet &) override { return true; }
    QStringList tabTexts() const override { return m_tabs; }
    void appendTab(const QString &text) override { m_tabs << text; }
    bool removeTab(const QString &text) override { return m_tabs.removeOne(text); }
    void renameTab(const QString &, const QString &) override {}
    void showCurrentView(RManagedView *, const QString &) override {}
    void updateViewButtons(RManagedView *) override {}
    void addSessionLogLine(LogKind, const QString &) override {}
    void setWindowTitle(const QString &) override {}
    void setAccessModeLabel(const QString &, const QString &) override {}
    void addRecentFile(const QString &) override {}
    void setBusyMessage(const QString &) override {}
    void clearStatusFields() override {}
    void releaseCollectionLayout(RCollection *) override {}
    int appStatus() const override { return m_status; }
    void setAppStatus(int status, const QString &) override { m_status = status; }

private:
    QString m_folder;
    QStringList m_tabs;
    int m_status = NoCollection;
};

// Everything in the input folder but the imported file: the collection of
// the last run and its logs.
inline void removeAllBut(const QString &folder, const QString &kept)
{
    QDir in(folder);
    for (const QFileInfo &e : in.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (e.fileName() == kept)
            continue;
        if (e.isDir() && !e.isSymLink())
            QDir(e.filePath()).removeRecursively();
        else
            QFile::remove(e.filePath());
    }
}

// One import of files by action into a new collection, as a quiet run makes
// it, the collection manager working in managerFolder; its seconds, and the
// stations of the collection it made (the importer's count without one).
inline double timedQuietImport(const QString &folder, const QString &managerFolder, int action,
                               const QStringList &files, int *stations)
{
    QuietImportHost importHost(folder);
    QuietManagerHost managerHost(managerFolder);
    RCollectionManager manager(&managerHost);
    QElapsedTimer t;
    t.start();
    {
        RImporter importer(&importHost, action, QStringLiteral("bench"));
        importer.setCollectionManager(&manager);
        importer.importFiles(files);
        *stations = importer.stationCounter();
    }
    if (RCollection *c = manager.currentCollection()) {
        *stations = c->stationCount();
        manager.closeCollection(true, false);
    }
    return t.nsecsElapsed() * 1e-9;
}

// The fastest of the rounds of an import case: each round times a bare parse
// of the same bytes (parse, giving its seconds and a sum kept from the
// optimiser), then one quiet import of files by action (as timedQuietImport),
// then clean removes what the import left. The stations are the last
// import's.
struct ImportRounds
{
    double parseSeconds = 1e30;
    double importSeconds = 1e30;
    int stations = 0;
};

template <class Parse, class Clean>
ImportRounds runImportRounds(benchmark::State &state, const QString &folder, const QString &managerFolder,
                             int action, const QStringList &files, Parse parse, Clean clean)
{
    ImportRounds r;
    for (auto _ : state) {
        double sum = 0.0;
        r.parseSeconds = std::min(r.parseSeconds, parse(&sum));
        benchmark::DoNotOptimize(sum);
        const double seconds = timedQuietImport(folder, managerFolder, action, files, &r.stations);
        r.importSeconds = std::min(r.importSeconds, seconds);
        state.SetIterationTime(seconds);
        clean();
    }
    return r;
}

} // namespace bench

#endif
