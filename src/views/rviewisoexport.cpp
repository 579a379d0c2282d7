#include "rview.h"

#include "fileutils.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rprogress.h"
#include "rstation.h"
#include "rstationpointlist.h"

#include <QSaveFile>
#include <QTextStream>

#include <memory>

namespace {

constexpr int TaskExportIsosurfaceValues = 17;
constexpr int LinesPerStep = 2000;
constexpr int StationBufferCapacity = 1000;

const QString Tab = QStringLiteral("\t");

// The spreadsheet form of the metadata columns: ISO dates, longitudes as
// stored, no flag columns, no extra meta variables.
constexpr bool IsoDates = true;
constexpr int LongitudeAsStored = 0;
constexpr int IsoDateFormat = 1;

} // namespace

int RView::exportIsosurfaceValues(const QString &fileName, const RStationPointList &stations)
{
    if (!m_collection)
        return 0;
    // The file is completed beside the target and renamed over it, so a
    // failed write never leaves a truncated file in place of an older one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return 0;
    QTextStream out(&file);
    out.setCodec("UTF-8");

    RStation station(m_collection, StationBufferCapacity);
    QList<RIsoSurfaceVar *> entries;
    if (m_isoSurface) {
        for (int id : m_isoSurface->ids()) // in id order, the built-in ones first
            if (RIsoSurfaceVar *v = m_isoSurface->variable(id))
                entries.append(v);
    }

    const int count = stations.count();
    int depth = -1;
    if (m_progress && count > LinesPerStep)
        depth = m_progress->begin(TaskExportIsosurfaceValues, count / LinesPerStep, 1.0);

    out << "//<Encoding>UTF-8</Encoding>\n";
    out << station.spreadsheetMetaHeader(IsoDates, false, "\t", nullptr) << Tab
        << "Dummy Var";
    for (RIsoSurfaceVar *v : entries)
        out << Tab << v->label(true);
    out << '\n';

    int written = 0;
    for (int i = 0; i < count; ++i) {
        // A station whose header cannot be read gets no line: the metadata
        // of the previous one would stand under its values.
        if (station.readHeader(stations.stationId(i)) == HUX::NoErr) {
            out << station.spreadsheetMetaText(LongitudeAsStored, IsoDates, IsoDateFormat, false,
                                               true, "\t", nullptr)
                << Tab << '0';
            // Values are kept by position in the set's own list; a position
            // that holds another station there has none for this one.
            const bool same = m_isoSurface && m_isoSurface->stationAt(i) == stations.stationId(i);
            for (RIsoSurfaceVar *v : entries) {
                out << Tab;
                const double value = same ? v->value(i) : HUX::MissingValue;
                if (!HUX::isMissing(value))
                    out << QString::number(value, 'g', 6);
            }
            out << '\n';
            ++written;
        }
        if (depth >= 0 && i % LinesPerStep == 0 && m_progress->step(true))
            break;
    }
    if (depth >= 0)
        m_progress->end(depth);
    out.flush();
    // A cancel keeps what was written; a failed write counts as nothing.
    if (out.status() != QTextStream::Ok || !commitSaveFile(file))
        return 0;
    return written;
}
