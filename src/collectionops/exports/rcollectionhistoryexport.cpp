// The station history export: one line "label<TAB>record" per history
// record of the given stations, optionally only the records that contain a
// text. Only collections in the CF6 layout keep station histories.

#include "rcollection.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxstation.h"
#include "pcollection.h"
#include "spreadsheetformat.h"

#include <QSaveFile>
#include <QTextStream>

namespace {

// One line per record: a line end in a label or a record becomes a blank.
// A TAB in a record stays as stored; the first TAB of a line ends the label.
QString historyField(const QString &text)
{
    return spreadsheet::fieldText(text, QString());
}

} // namespace

int RCollection::exportStationHistory(const QString &path, const int *stationIds,
                                      int stationCount, const QString &filter)
{
    if (formatCode() != PCollection::CF6Format) {
        HUX::fail(HUX::CollFormatUnsupported,
                  QStringLiteral("%1 keeps no station histories").arg(name()));
        return 0;
    }
    if (stationCount > 0 && !stationIds) {
        HUX::fail(HUX::BadParameter,
                  QStringLiteral("no station ids for %1 stations").arg(stationCount));
        return 0;
    }
    // Written beside and put in place when complete: a failed export leaves
    // an earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        HUX::fail(HUX::FileOpenErr, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return 0;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");

    HUXStation station(this, HeaderStationCapacity);
    int lines = 0;
    for (int i = 0; i < stationCount; ++i) {
        if (station.readHeader(stationIds[i]) != HUX::NoErr)
            continue;
        const QStringList records = stationHistory(station.accessionNumber());
        if (records.isEmpty())
            continue;
        const QString label = historyField(station.label(true, true));
        for (const QString &record : records) {
            if (!filter.isEmpty() && !record.contains(filter, Qt::CaseSensitive))
                continue;
            out << label << '\t' << historyField(record) << '\n';
            ++lines;
        }
    }
    out.flush();
    QString why = file.errorString();
    if (out.status() != QTextStream::Ok || !commitSaveFile(file, &why)) {
        HUX::fail(HUX::FileWriteErr, QStringLiteral("cannot write %1: %2").arg(path, why));
        return 0;
    }
    return lines;
}
