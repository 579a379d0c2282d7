#ifndef MANAGERDOUBLES_H
#define MANAGERDOUBLES_H

// Stand-ins for the main window, the views and the importer's netCDF
// set-up in the tests of the collection manager: they record what the
// manager asks of them and answer from scripts the tests set.

#include "huxsamplefilter.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rcollectionmanagerhost.h"
#include "rimporterfactory.h"
#include "rlistedstations.h"
#include "rmanagedview.h"
#include "rprogress.h"
#include "rviewservice.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include <deque>

namespace managertest {

struct Event
{
    QString what;
    QString title;
    QString text;
};

class FakeHost : public RCollectionManagerHost
{
public:
    bool isQuiet() const override { return quiet; }
    bool setQuiet(bool q) override
    {
        const bool was = quiet;
        quiet = q;
        return was;
    }
    RProgress *progress() const override { return const_cast<RProgress *>(&tracker); }
    QString userFolder() const override { return user; }
    QString dataFolder() const override { return data; }

    void showMessage(MessageIcon, const QString &title, const QString &text,
                     const QString &details) override
    {
        events.push_back({QStringLiteral("message"), title, text + QLatin1Char('|') + details});
    }
    void showMessageWithDetailsFile(const QString &title, const QString &text,
                                    const QString &detailsPath) override
    {
        // The file as it was while the box showed, after its path.
        QFile file(detailsPath);
        const QByteArray shown = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        events.push_back({QStringLiteral("details"), title,
                          text + QLatin1Char('|') + detailsPath + QLatin1Char('|') + QString::fromUtf8(shown)});
    }
    YesNoAnswer question(const QString &title, const QString &text, bool) override
    {
        events.push_back({QStringLiteral("question"), title, text});
        if (answers.empty())
            return YesNoAnswer::Cancel;
        const YesNoAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void setClipboardText(const QString &text) override { clipboard = text; }
    void reportStatus(HUX::Status status, const QString &title, const QString &path) override
    {
        events.push_back({QStringLiteral("status"), title, QString::number(int(status)) + QLatin1Char('|') + path});
    }
    int getFileName(const QString &title, int, const QString &filter, const QString &start,
                    QString &path) override
    {
        events.push_back({QStringLiteral("file"), title, filter + QLatin1Char('|') + start + QLatin1Char('|') + path});
        if (fileAnswers.empty())
            return 0;
        path = fileAnswers.front();
        fileAnswers.pop_front();
        return path.isNull() ? 0 : 1;
    }
    QStringList getFileNames(const QString &title, const QString &filter,
                             const QString &start) override
    {
        events.push_back({QStringLiteral("files"), title, filter + QLatin1Char('|') + start});
        if (fileLists.empty())
            return QStringList();
        const QStringList chosen = fileLists.front();
        fileLists.pop_front();
        return chosen;
    }
    bool editSampleFilter(HUXSampleFilter &filter, RCollection *, RManagedView *,
                          const QString &title) override
    {
        events.push_back({QStringLiteral("samplefilter"), title, QString()});
        if (!acceptFilterDialog)
            return false;
        filter = dialogFilter;
        return true;
    }
    bool confirmOverwrite(const QString &path) override
    {
        events.push_back({QStringLiteral("overwrite"), QString(), path});
        return !QFileInfo::exists(path) || allowOverwrite;
    }
    QString askText(const QString &title, const QString &label, bool, bool *ok) override
    {
        events.push_back({QStringLiteral("text"), title, label});
        *ok = passwordGiven;
        return password;
    }
    bool agreeToDataUsage(const QString &title, const QString &html) override
    {
        events.push_back({QStringLiteral("agreement"), title, html});
        return agree;
    }
    int selectCollectionTemplate(const QStringList &choices, bool *interactive) override
    {
        templateChoices = choices;
        *interactive = false;
        return templateIndex;
    }
    bool editNewCollectionSet(SetupStage stage, HUXVariableSet &) override
    {
        events.push_back({QStringLiteral("setup"), QString::number(int(stage)), QString()});
        return true;
    }

    QStringList tabTexts() const override { return tabs; }
    void appendTab(const QString &text) override { tabs.append(text); }
    bool removeTab(const QString &text) override { return tabs.removeOne(text); }
    void renameTab(const QString &o, const QString &n) override
    {
        const int i = tabs.indexOf(o);
        if (i >= 0)
            tabs[i] = n;
    }
    void showCurrentView(RManagedView *, const QString &key) override { shown.append(key); }
    void updateViewButtons(RManagedView *) override { ++buttonUpdates; }

    void addSessionLogLine(LogKind kind, const QString &text) override
    {
        static const char *const names[] = {"FAILURE", "SUCCESS", "INFO"};
        log.append(QLatin1String(names[kind]) + QLatin1Char('\t') + text);
    }
    void setWindowTitle(const QString &t) override { title = t; }
    void setAccessModeLabel(const QString &text, const QString &tip) override
    {
        accessLabel = text;
        accessTip = tip;
    }
    void addRecentFile(const QString &path) override { recent.prepend(path); }
    void setBusyMessage(const QString &text) override
    {
        if (!text.isEmpty())
            busy.append(text);
    }
    void clearStatusFields() override { ++statusCleared; }
    void releaseCollectionLayout(RCollection *) override { ++layoutsReleased; }
    int appStatus() const override { return status; }
    void setAppStatus(int s, const QString &) override { status = s; }

    int count(const QString &what) const
    {
        int n = 0;
        for (const Event &e : events)
            n += e.what == what;
        return n;
    }

    bool quiet = true;
    RProgress tracker;
    QString user;
    QString data;
    std::vector<Event> events;
    std::deque<YesNoAnswer> answers;
    std::deque<QString> fileAnswers;
    std::deque<QStringList> fileLists;
    bool acceptFilterDialog = false;
    HUXSampleFilter dialogFilter;
    bool allowOverwrite = true;
    bool passwordGiven = true;
    QString password;
    bool agree = true;
    int templateIndex = -1;
    QStringList templateChoices;
    QStringList tabs;
    QStringList shown;
    int buttonUpdates = 0;
    QStringList log;
    QString title;
    QString accessLabel;
    QString accessTip;
    QStringList recent;
    QStringList busy;
    int statusCleared = 0;
    int layoutsReleased = 0;
    int status = 1;
    QString clipboard;
};

class FakeView : public RManagedView
{
public:
    explicit FakeView(QStringList *journal, const QString &path = QString())
        : journal(journal), path(path)
    {
    }
    ~FakeView() override
    {
        if (journal)
            journal->append(QStringLiteral("deleted ") + viewName());
    }
    QString documentPath() const override { return path; }
    void setDocumentPath(const QString &p) override { path = p; }
    QString viewName() const override { return QFileInfo(path).completeBaseName(); }
    bool isModified() const override { return modified; }
    void setModified(bool m) override { modified = m; }
    RDrvdVariableSet *derivedVariableSet() const override { return nullptr; }
    const RListedStations *listedStations() const override { return listed; }
    void markForRedraw(int mapLayer, int level, int scope, qint64) override
    {
        journal->append(QStringLiteral("redraw %1 %2 %3 %4").arg(viewName()).arg(mapLayer).arg(level).arg(scope));
    }
    void onCanvasSizeChanged(int w, int h) override
    {
        journal->append(QStringLiteral("size %1 %2x%3").arg(viewName()).arg(w).arg(h));
    }
    void onStationEdited(HUXStation *, int, int) override {}
    void onMetadataEdited(int, HUXStation *) override {}
    void onQualityFlagsChanged(int) override {}
    void onDerivedVariablesChanged() override {}

    QStringList *journal;
    QString path;
    bool modified = false;
    const RListedStations *listed = nullptr;
};

// Makes one view per opening, named by the requested view (or "Default"),
// in the collection's views folder, and records every save.
class FakeViewService : public RViewService
{
public:
    RManagedView *makeView(RCollection *collection, const QString &viewName) override
    {
        requested.append(viewName);
        const QString name = viewName.isEmpty() ? QStringLiteral("Default") : viewName;
        return new FakeView(&journal, collection->viewsDir() + name + QStringLiteral(".xview"));
    }
    void installView(RCollectionManager *manager, RManagedView *view) override
    {
        manager->addView(view, view->viewName());
    }
    bool saveView(RManagedView *view, bool workingCopy, bool askFirst, bool remember,
                  bool saveAs) override
    {
        journal.append(QStringLiteral("save %1 %2%3%4%5")
                           .arg(view->viewName())
                           .arg(int(workingCopy))
                           .arg(int(askFirst))
                           .arg(int(remember))
                           .arg(int(saveAs)));
        return false;
    }
    int viewTemplateId(const QString &name) const override { return templateIds.value(name, -1); }
    RManagedView *makeTemplateView(RManagedView *source, int templateId) override
    {
        requested.append(
            QStringLiteral("template %1 of %2").arg(templateId).arg(source->viewName()));
        return new FakeView(&journal, QFileInfo(source->documentPath()).path()
                                          + QStringLiteral("/$T%1$.xview").arg(templateId));
    }
    bool writeDocument(RManagedView *view, QString &path, bool remember) override
    {
        if (!path.endsWith(QLatin1String(".xview")))
            path += QStringLiteral(".xview");
        journal.append(QStringLiteral("write %1 %2").arg(path).arg(int(remember)));
        if (failWrites)
            return false;
        view->setDocumentPath(path);
        view->setModified(false);
        return true;
    }
    bool inheritView(RCollection *source, const QString &file, RCollection *target) override
    {
        journal.append(QStringLiteral("inherit %1 from %2 into %3")
                           .arg(QFileInfo(file).fileName(), QFileInfo(source->path()).fileName(),
                                QFileInfo(target->path()).fileName()));
        return !refusedFiles.contains(QFileInfo(file).fileName());
    }
    HUXSampleFilter sampleFilter(RManagedView *, int window, QString *name) const override
    {
        *name = window >= 1 ? QStringLiteral("Window %1").arg(window)
                            : QStringLiteral("Isosurface Variables");
        return filter;
    }
    void applySampleFilter(RManagedView *, int window, const HUXSampleFilter &f,
                           const QString &title) override
    {
        journal.append(QStringLiteral("filter %1 %2").arg(window).arg(title));
        applied = f;
    }

    QStringList requested;
    QStringList journal;
    QMap<QString, int> templateIds;
    bool failWrites = false;
    QStringList refusedFiles;
    HUXSampleFilter filter;
    HUXSampleFilter applied;
};

// The importer's answer while netCDF set-up is not supported.
class UnsupportedImporter : public RImporterFactory
{
public:
    bool setupNetCdfEmulation(const QString &, RCollection *, QString &, bool firstOpening,
                              bool &) override
    {
        calls.append(firstOpening);
        return false;
    }
    HUXVariableSet *spreadsheetTemplate(const QString &path, bool) override
    {
        templates.append(path);
        return nullptr;
    }
    bool importDataFile(const QString &path, int importAction, QString *) override
    {
        dataFiles.append(QStringLiteral("%1 %2").arg(importAction).arg(path));
        return true;
    }
    QList<bool> calls;
    QStringList templates;
    QStringList dataFiles;
};

} // namespace managertest

#endif
