#ifndef RSPREADSHEETWRITER_H
#define RSPREADSHEETWRITER_H

// Writes stations of a collection as a spreadsheet exchange file (layout in
// spreadsheetformat.h): the station rows with their flags, error values,
// sample infos and histories, or the station list of one metadata row per
// station. The collection's export members set it up with their station
// object (which computes derived values), the time kind of the primary
// variable and the gathering of linked documents.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class HUXCollection;
class HUXSampleFilter;
class HUXStation;
class RProgress;

struct RSpreadsheetOptions
{
    QString separator = QStringLiteral("\t");
    QString missingText;
    int longitudeRange = 0;               // 0: 0..360, 1: -180..180
    const HUXSampleFilter *filter = nullptr; // installed on the station by the caller
    bool isoDates = true;
    int dataDateFormat = -1;              // -1 none, 0 ISO, 1 Julian date, 2 decimal year, 3 keep
    bool compact = false;
    bool metaFlags = false;
    bool dataFlags = false;
    bool errors = false;
    bool infos = false;
    bool history = false;
    QList<int> metaSelection;
    QList<int> dataSelection;
    QString software;
    QString extraHistory;
};

class RSpreadsheetWriter
{
public:
    // Adds a loaded station's linked documents (paths relative to the
    // linked-files folder) to the set.
    using LinkCollector = std::function<void(HUXStation &, QHash<QString, int> &)>;

    RSpreadsheetWriter(HUXCollection *collection, HUXStation *station, RProgress *progress);

    // The time kind of the primary variable (-1 when it is no time).
    void setPrimaryTimeKind(int kind) { m_timeKind = kind; }
    // Linked documents are copied from linkFolder into "<name>.misc/" beside
    // the output file.
    void setLinkCollector(LinkCollector collector, const QString &linkFolder);

    // The number of stations written; 0 when the file cannot be written or
    // the user cancelled (an earlier file of that name is then kept).
    int write(const QString &path, const RSpreadsheetOptions &options, const int *stationIds,
              int count);
    int writeStationList(const QString &path, const RSpreadsheetOptions &options,
                         const int *stationIds, int count);

    // Whether the primary variable's values are written in the data date
    // format, for a time kind and a format.
    static bool convertsPrimaryTime(int timeKind, int dataDateFormat);
    // "<folder>/<base name>.misc/" of an output file.
    static QString linkedFilesFolder(const QString &outputPath);
    // The relative paths gathered by the last write.
    QHash<QString, int> linkedFiles() const { return m_links; }

private:
    void copyLinkedFiles(const QString &outputPath);

    HUXCollection *m_collection;
    HUXStation *m_station;
    RProgress *m_progress;
    int m_timeKind = -1;
    LinkCollector m_collector;
    QString m_linkFolder;
    QHash<QString, int> m_links;
};

#endif
