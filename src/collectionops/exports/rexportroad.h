#ifndef REXPORTROAD_H
#define REXPORTROAD_H

#include "huxsamplefilter.h"
#include "rexportprompts.h"
#include "rsettingsfile.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class RCollection;
class RCollectionManager;
class RCollectionManagerHost;
class RListedStations;
class RManagedView;

// The steps that the export commands of the collection manager share: the
// stations the current view's map lists, the file choice with the
// remembered export folder, the variable pickers, the options and the
// sample filter, and the message at the end. One road serves one command;
// the collection settings are written back when it goes.
class RExportRoad
{
public:
    RExportRoad(RCollectionManager *manager, const RExportPrompts &prompts);
    ~RExportRoad();

    RExportRoad(const RExportRoad &) = delete;
    RExportRoad &operator=(const RExportRoad &) = delete;

    // False without a collection, a view or the view's station list.
    bool isReady() const { return m_ready; }
    bool isQuiet() const;
    RCollection *collection() const { return m_collection; }
    RManagedView *view() const { return m_view; }
    const RListedStations *listed() const { return m_listed; }
    RCollectionManagerHost *host() const { return m_host; }
    RSettingsFile &settings() { return *m_settings; }
    const QString &software() const { return m_prompts.software; }
    // The current station selection, taken when the road was made.
    const int *stationIds() const { return m_stations.constData(); }
    int stationCount() const { return m_stations.size(); }

    // The start folder: the remembered export folder while it exists, else
    // the collection's folder.
    QString startFolder() const;
    // The save dialog (with the overwrite question) over the proposed name
    // in the start folder; in quiet mode the proposed name there. The
    // suffix is appended when the chosen name lacks it. False when
    // cancelled.
    bool chooseFile(const QString &title, const QString &filter, const QString &proposedName,
                    const QString &suffix, QString *path);
    // The extended-metadata picker, all preselected; an empty selection
    // without a question when the collection has no extended metadata.
    bool pickExtendedMetadata(QList<int> *selection);
    // The data-variable picker over data and derived variables.
    bool pickDataVariables(const QString &title, QList<int> *selection);
    bool pickItems(const QString &title, const QStringList &items, const QList<int> &ids,
                   QList<int> *selection);
    // The properties dialog; the options keep their defaults when it is not
    // shown.
    bool editOptions(const QString &title, int kind, RExportOptions *options);
    // The options' defaults for this collection.
    RExportOptions defaultOptions() const;
    // The sample filter when the option asks for one and its dialog is
    // accepted; none otherwise (the option is then cleared).
    HUXSampleFilter *sampleFilter(RExportOptions *options);
    // The primary variable in front when the selection lacks it.
    void insertPrimaryVariable(QList<int> *selection) const;
    // The "EXPORT" line of the collection log naming the source.
    QString exportLogLine() const;
    // The chosen file's folder becomes the remembered export folder.
    void rememberFolder(const QString &path);
    void reportWritten(const QString &title, int written, const QString &path,
                       const QString &details = QString());
    void warn(const QString &title, const QString &text, const QString &details);

private:
    RCollectionManagerHost *m_host;
    RCollection *m_collection;
    RManagedView *m_view;
    const RListedStations *m_listed = nullptr;
    const RExportPrompts &m_prompts;
    std::unique_ptr<RSettingsFile> m_settings;
    QVector<int> m_stations;
    std::unique_ptr<HUXSampleFilter> m_filter;
    bool m_ready = false;
};

#endif
