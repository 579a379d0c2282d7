/*
 * Both exports pack their arguments into one RSpreadsheetOptions and hand it, with a working
 * RStation, to an RSpreadsheetWriter, whose result they return unchanged. The full export also
 * applies the sample filter and installs a callback that gathers linked documents; the station
 * list sets a smaller group of options and leaves the others at their defaults. Path, station ids
 * and count go straight through to the writer.
 */
#include "rcollection.h"

#include "huxsamplefilter.h"
#include "rspreadsheetwriter.h"
#include "rstation.h"
#include "spreadsheetformat.h"

int RCollection::exportSpreadsheet(const QString &path, const char *separator,
                                   const QString &missingValueText, int longitudeRange,
                                   HUXSampleFilter *filter, bool isoMetaDates, int dataDateFormat,
                                   bool compact, bool metaFlags, bool dataFlags, bool errors,
                                   bool infos, bool history, const QList<int> &metaSelection,
                                   const QList<int> &dataSelection, const int *stationIds,
                                   int stationCount, const QString &software,
                                   const QString &extraHistory)
{
    RStation station(this, WorkingStationCapacity);
    // A null filter means no filtering. The same filter is set on the station here and passed in
    // the options below, so the two have to stay in step.
    if (filter)
        station.setSampleFilter(*filter);

    RSpreadsheetOptions o;
    o.separator = spreadsheet::separatorText(separator);
    o.missingText = missingValueText;
    o.longitudeRange = longitudeRange;
    o.filter = filter;
    o.isoDates = isoMetaDates;
    o.dataDateFormat = dataDateFormat;
    o.compact = compact;
    o.metaFlags = metaFlags;
    o.dataFlags = dataFlags;
    o.errors = errors;
    o.infos = infos;
    o.history = history;
    o.metaSelection = metaSelection;
    o.dataSelection = dataSelection;
    o.software = software;
    o.extraHistory = extraHistory;

    // The documents linked from the exported metadata and data travel with
    // the file.
    const QList<HUXVariable *> meta = metaVariables();
    QList<int> metaIndices;
    // Turns the declared variables into positions in metaVariables(), which is the form handed to
    // collectLinkedFiles: variables found at places 0 and 5 give the list 0, 5.
    for (HUXVariable *v : spreadsheet::declaredMetaVariables(*this, metaSelection))
        metaIndices << meta.indexOf(v);
    RSpreadsheetWriter writer(this, &station, progress());
    writer.setPrimaryTimeKind(timeKind(primaryVariable()));
    // The lambda holds station by reference and the two index lists by value, so station must
    // outlive the writer. It ignores its HUXStation argument and asks the station object that the
    // writer was given.
    writer.setLinkCollector(
        [&station, metaIndices, dataSelection](HUXStation &, QHash<QString, int> &paths) {
            station.collectLinkedFiles(paths, metaIndices, dataSelection);
        },
        miscDir());
    return writer.write(path, o, stationIds, stationCount);
}

int RCollection::exportSpreadsheetStationList(const QString &path, const char *separator,
                                              const QString &missingValueText, int longitudeRange,
                                              bool isoMetaDates, bool metaFlags,
                                              const QList<int> &metaSelection,
                                              const int *stationIds, int stationCount,
                                              const QString &software)
{
    RStation station(this, HeaderStationCapacity);
    RSpreadsheetOptions o;
    o.separator = spreadsheet::separatorText(separator);
    o.missingText = missingValueText;
    o.longitudeRange = longitudeRange;
    o.isoDates = isoMetaDates;
    o.metaFlags = metaFlags;
    o.metaSelection = metaSelection;
    o.software = software;
    RSpreadsheetWriter writer(this, &station, progress());
    return writer.writeStationList(path, o, stationIds, stationCount);
}
