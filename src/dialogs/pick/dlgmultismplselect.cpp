/*
 * Builds the picker's table with one row for each matching sample, joining two sources: the
 * station header gives the identifying texts, the window's estimator the three values. The
 * constructor does all the work in a fixed order: startTable makes the model, setRow fills it and
 * finishTable ends it. A null window, buffer or station list leaves the cells that depend on it
 * empty.
 */
#include "dlgmultismplselect.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "restimator.h"
#include "rstation.h"
#include "rstationpointlist.h"
#include "rwindowdatabuffer.h"

namespace {

constexpr double MissingValue = -1e10;

// Formats one value with a fixed number of decimals, or gives an empty cell for a null array, a
// point outside 0 to count - 1 or the missing mark. With digits 2 the value 12.3456 becomes 12.35;
// negative digits count as 0.
QString valueCell(const double *values, int point, int count, int digits)
{
    if (!values || point < 0 || point >= count || values[point] == MissingValue)
        return QString();
    return QStringLiteral("%1").arg(values[point], 0, 'f', std::max(0, digits));
}

} // namespace

DlgMultiSmplSelect::DlgMultiSmplSelect(QWidget *parent, RDataWindow *window,
                                       RWindowDataBuffer *buffer, const QVector<int> &matches,
                                       const RStationPointList *stations, int *result)
    : DlgMatchPicker(parent, matches, result)
{
    startTable(QStringLiteral("%1 Matching Samples: Select One ..."),
               {QStringLiteral("Station ID"), QStringLiteral("Sample"), QStringLiteral("Cruise"),
                QStringLiteral("Station"), QStringLiteral("Date"), QStringLiteral("Position"),
                QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    RStation *station = window && window->collection ? window->collection->workingStation()
                                                     : nullptr;
    const int digits[3] = {window ? window->axisVarSignificantDigits(0) : 0,
                           window ? window->axisVarSignificantDigits(1) : 0,
                           window ? window->axisVarSignificantDigits(2) : 0};
    const REstimator *values = window ? window->divaEstimator() : nullptr;
    const bool surface = window && window->windowScope == RDataWindow::SURFACE;
    for (int row = 0; row < count; ++row) {
        const int p = indices[row];
        // Two lookups lead from the point to the station: the buffer gives an index into the
        // station list, the list gives the id. Without a buffer or list the id is -1.
        const int listed = buffer ? buffer->stationIdOfPoint(p) : -1;
        const int id = stations && listed >= 0 ? stations->stationId(listed) : -1;
        const int sample = buffer ? buffer->sampleIndex.value(p, -1) : -1;
        QStringList cells;
        // A station that cannot be read leaves its cells empty rather than
        // showing the station read before it.
        if (id >= 0 && station && station->readHeader(id) == HUX::NoErr) {
            // Indices count from 0 but show from 1: sample index 0 of a station with 24 samples
            // reads 1 / 24, or 1 / 1 in a surface window.
            cells << QString::number(id + 1)
                  << QStringLiteral("%1 / %2")
                         .arg(sample + 1)
                         .arg(surface ? 1 : station->sampleCount())
                  << station->roleValueText(0, nullptr, -1) << station->stationTypeLabel()
                  << station->dateText(0) << station->positionText(3);
        } else {
            // Six cells, as in the other branch, so that the values appended below still land
            // under X, Y and Z.
            cells << (id >= 0 ? QString::number(id + 1) : QString()) << QString() << QString()
                  << QString() << QString() << QString();
        }
        const int n = values ? values->count : 0;
        cells << valueCell(values ? values->x.get() : nullptr, p, n, digits[0])
              << valueCell(values ? values->y.get() : nullptr, p, n, digits[1])
              << valueCell(values ? values->value.get() : nullptr, p, n, digits[2]);
        setRow(row, cells);
    }
    finishTable(parent);
}
