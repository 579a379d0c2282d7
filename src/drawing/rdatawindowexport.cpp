/*
 * Turns the contents of a data window into delimited text, and scans the gridded field for
 * outliers. For a copy, the view's dialog fills the options, windowDataText condenses them into
 * one row format, and the helpers append header, node rows or value rows in that format before the
 * text goes to the clipboard. The value rows walk the estimator's arrays and the load buffers with
 * the same index, in rising order, because the station lookup only moves forward. The outlier scan
 * works through the estimator's use flags, which the normal gridding shares, so it resets them and
 * marks the window for regridding.
 */
#include "rdatawindow.h"

#include "huxerror.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdatawindowview.h"
#include "risostationlist.h"
#include "rprogress.h"
#include "rprojector.h"
#include "rstation.h"
#include "rwindowdatacopy.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr double ExportMissing = HUX::MissingValue;
constexpr int CopyTask = 8;
constexpr int OutlierTask = 19;
// Values, and grid rows, per progress step of the export.
constexpr int CopyStride = 10000;

// Looked up by position, so an entry's place in the table has to equal the number it starts with.
const RWindowDataCopy::Separator Separators[RWindowDataCopy::SeparatorCount] = {
    {0, "\t", "TAB"}, {1, ";", ";"}, {2, ",", ","}, {3, " ", "SPACE"}, {4, "/", "/"},
    {5, "", "Invalid"},
};

QString fixed(double v, int digits)
{
    return QString::number(v, 'f', digits);
}

// The collection station of each value: the values of a load follow their
// groups in order, so one pass over the groups finds them all (a group
// without values, first index -1, is passed over as stationIdOfPoint does).
class ValueStations
{
public:
    ValueStations(const RWindowDataBuffer &buffers, const RIsoStationList *list)
        : m_buffers(buffers), m_list(list)
    {
    }
    // Successive calls must pass values that do not decrease, since the cursor never moves back;
    // gaps are fine. With first indexes 0, -1, 5, value 3 leaves group 0 current and value 5 makes
    // group 2 current.
    int station(int value)
    {
        const QVector<int> &first = m_buffers.firstPoint;
        while (m_next < first.size() && (first[m_next] == -1 || first[m_next] <= value)) {
            if (first[m_next] != -1)
                m_group = m_next;
            ++m_next;
        }
        // Either no group has started at or before this value, or the buffers hold no sample for
        // it. The result -1 tells appendMetadata to leave the station columns blank.
        if (m_group < 0 || value >= m_buffers.sampleIndex.size())
            return -1;
        const int position = m_buffers.stationIndex[m_group];
        return m_list && position >= 0 ? m_list->stationAt(position) : -1;
    }

private:
    // Held by reference, so the buffers must outlive this object and must not be reloaded while it
    // is in use, or the cursor would no longer fit them.
    const RWindowDataBuffer &m_buffers;
    const RIsoStationList *m_list;
    int m_group = -1;
    int m_next = 0;
};

} // namespace

const RWindowDataCopy::Separator &RWindowDataCopy::separator(int index)
{
    // An index outside the table yields the NoSeparator entry instead of reading past the array.
    return Separators[index >= 0 && index < SeparatorCount ? index : NoSeparator];
}

void RDataWindowView::setClipboardText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

// Returns the length of the copied text in QString characters, or 0 when there is no view or the
// dialog returns 0.
int RDataWindow::copyDataToClipboard()
{
    if (!view)
        return 0;
    RWindowDataCopy options;
    // A window without a projector counts as linear, because its stored coordinates are already
    // the data coordinates.
    const bool linear = !projector || projector->isLinear();
    if (view->runWindowDataCopyDialog(&options, hasGriddedField(), linear) == 0)
        return 0;
    const QString text = windowDataText(options);
    view->setClipboardText(text);
    return text.size();
}

namespace {

// How the rows of one export are written.
struct RowFormat
{
    QString sep;
    int xDigits, yDigits, zDigits;
    bool hasZ, misfit, metadata, withMissing;
    const RProjector *unproject; // none: coordinates as stored
};

// The order of columns and the conditions here must match those of the value rows in
// windowDataText, or titles and values drift apart.
void appendHeader(QString &text, const REstimator &e, const RowFormat &f)
{
    text += e.xTitle + f.sep + e.yTitle;
    if (f.hasZ)
        text += f.sep + e.title;
    if (f.misfit)
        text += f.sep + QStringLiteral("Estimated-Measured ") + e.title;
    if (f.metadata) {
        for (const char *column :
             {"Sample ID:SHORT", "Cruise", "Station", "Type", "yyyy-mm-ddThh:mm:ss.sss",
              "Longitude [degrees East]", "Latitude [degrees North]"})
            text += f.sep + QLatin1String(column);
    }
    text += QLatin1Char('\n');
}

// The nodes of the gridded field, y outer and x inner.
void appendNodeRows(QString &text, const REstimator &e, const RowFormat &f, RProgress *progress)
{
    if (!e.estimate || !e.xNodes || !e.yNodes)
        return; // a grid that was never estimated has no nodes
    const int nx = e.nx, ny = e.ny;
    const int depth = progress && ny > 20000 ? progress->begin(CopyTask, ny / CopyStride) : 0;
    for (int j = 0; j < ny; ++j) {
        if (depth > 0 && j % CopyStride == 0)
            progress->step();
        for (int i = 0; i < nx; ++i) {
            // Nodes are stored row by row: with 4 nodes in x, node 1 of row 2 is element 2 * 4 + 1
            // = 9. The 64-bit product keeps a large grid from overflowing int.
            const double v = e.estimate[int64_t(j) * nx + i];
            if (v == ExportMissing && !f.withMissing)
                continue;
            double x = e.xNodes[i], y = e.yNodes[j];
            // Works in place on the local copies, so the estimator's node arrays keep their
            // projected coordinates.
            if (f.unproject)
                f.unproject->unproject(x, y);
            text += fixed(x, f.xDigits) + f.sep + fixed(y, f.yDigits) + f.sep + fixed(v, f.zDigits)
                    + QLatin1Char('\n');
        }
    }
    if (depth > 0)
        progress->end(depth);
}

// The metadata columns of a value of the station (-1: none known); the
// header is read only when the station differs from the last one read.
void appendMetadata(QString &text, const RowFormat &f, int sample, int station, RStation *record,
                    int *headerOf)
{
    // Sample numbers are written from 1, so an unknown sample, passed as -1, appears as 0.
    text += f.sep + QString::number(sample + 1);
    bool known = station >= 0 && *headerOf == station;
    if (!known && record && station >= 0) {
        // A failed read stores -2, which matches no station, so the next value tries the header
        // again instead of using a half-read record.
        known = record->readHeader(station) == HUX::NoErr;
        *headerOf = known ? station : -2;
    }
    if (!known) {
        // Six empty columns stand for cruise, station, type, time, longitude and latitude, which
        // keeps the row as wide as the header.
        text += f.sep + f.sep + f.sep + f.sep + f.sep + f.sep;
        return;
    }
    text += f.sep + record->roleValueText(0) + f.sep + record->roleValueText(1) + f.sep
            + record->typeCode() + f.sep + record->dateTimeText() + f.sep
            + record->roleValueText(3) + f.sep + record->roleValueText(4);
}

} // namespace

QString RDataWindow::windowDataText(const RWindowDataCopy &options)
{
    const bool gridded = options.content == RWindowDataCopy::GriddedValues;
    const int mode = currentPlotMode();
    RowFormat f;
    f.sep = options.separatorText();
    f.xDigits = axisVarSignificantDigits(0) + 3;
    f.yDigits = axisVarSignificantDigits(1) + 3;
    f.zDigits = axisVarSignificantDigits(2) + 3;
    f.hasZ = hasAxisVar(2);
    // The misfit compares a measurement with the field at its own position, so it needs a z
    // variable and one of the two listed gridding modes, and it has no meaning for grid nodes.
    f.misfit = !gridded && f.hasZ && (mode == WeightedGridding || mode == DivaGridding);
    f.metadata = options.metadata && !gridded;
    // Without a z variable each value row carries the missing marker as its z. Such rows must pass
    // the filter, or the export would be empty.
    f.withMissing = options.missingValues || !f.hasZ;
    f.unproject = options.coordinates == RWindowDataCopy::DataCoordinates && projector
                          && !projector->isLinear()
                      ? projector
                      : nullptr;

    const int64_t rows = gridded ? int64_t(estimator.nx) * estimator.ny : estimator.count;
    QString text;
    // A guess of 90 or 30 characters per row avoids repeated reallocation. The 64-bit arithmetic
    // and the cap of 2^28 keep the request within int; longer text still grows as needed.
    text.reserve(static_cast<int>(
        std::min<int64_t>((rows + 1) * (f.metadata ? 90 : 30), int64_t(1) << 28)));
    if (options.header)
        appendHeader(text, estimator, f);
    if (gridded) {
        appendNodeRows(text, estimator, f, progress);
        return text;
    }

    const int n = estimator.count;
    int depth = 0;
    std::unique_ptr<double[]> estimates;
    if (f.misfit) {
        if (progress)
            depth = progress->begin(CopyTask, 2);
        estimates.reset(new double[static_cast<size_t>(std::max(n, 1))]);
        for (int i = 0; i < n; ++i)
            estimates[i] = estimator.interpolate(estimator.x[i], estimator.y[i]);
        if (progress)
            progress->step();
    }
    const bool stepping = progress && n > CopyStride;
    if (stepping) {
        const int d = progress->begin(CopyTask, n / CopyStride);
        // When the misfit pass has already opened a progress level, its depth is kept, so the one
        // call to end names the outermost level opened here.
        depth = depth > 0 ? depth : d;
    }
    ValueStations stations(buffers, view ? view->mapStationList() : nullptr);
    std::unique_ptr<RStation> record;
    if (f.metadata && collection)
        record = std::make_unique<RStation>(collection, 1000);
    int headerOf = -2;
    for (int i = 0; i < n; ++i) {
        // Stepping comes before the test for missing values, so that skipped rows advance the
        // progress too.
        if (stepping && i % CopyStride == 0)
            progress->step();
        const double v = f.hasZ ? estimator.value[i] : ExportMissing;
        if (v == ExportMissing && !f.withMissing)
            continue;
        double x = estimator.x[i], y = estimator.y[i];
        if (f.unproject)
            f.unproject->unproject(x, y);
        text += fixed(x, f.xDigits) + f.sep + fixed(y, f.yDigits);
        if (f.hasZ)
            text += f.sep + fixed(v, f.zDigits);
        if (f.misfit) {
            const double e = estimates[i];
            // An estimate of 4.2 for a measured 4.0 gives 0.2. If either side is missing the
            // marker itself is written, since subtracting it would produce a number that looks
            // like data.
            text += f.sep + fixed(e == ExportMissing || v == ExportMissing ? ExportMissing : e - v, f.zDigits);
        }
        if (f.metadata) {
            const int sample = i < buffers.sampleIndex.size() ? buffers.sampleIndex[i] : -1;
            appendMetadata(text, f, sample, stations.station(i), record.get(), &headerOf);
        }
        text += QLatin1Char('\n');
    }
    if (depth > 0)
        progress->end(depth);
    return text;
}

// The count receives the rows listed, or the number of rejections when no file could be opened; it
// stays 0 when nothing was rejected.
HUX::Status RDataWindow::scanFieldOutliers(const RIsoStationList *stationList,
                                           const QString &fileName, int *count)
{
    int listed = 0;
    if (count)
        *count = 0;
    int depth = 0;
    if (progress)
        depth = progress->begin(OutlierTask, 6);
    // The returns below go through here so that the progress level is closed. A cancellation is
    // reported only when no other error is pending.
    const auto finish = [&](HUX::Status status) {
        bool cancelled = false;
        if (progress) {
            cancelled = progress->step(true) || progress->isAborted();
            progress->end(depth);
        }
        return status == HUX::NoErr && cancelled ? HUX::UserAbort : status;
    };
    // The scan judges every loaded value: rejections of an earlier gridding
    // would otherwise be neither found again nor listed.
    for (int i = 0; i < estimator.count; ++i)
        estimator.use[i] = 1;
    const int rejected = estimator.estimateGridRejectingOutliers(
        rangeX0, rangeX1, rangeY0, rangeY1, 2.0, 2.0, progress);
    // The scan's field replaces the window's: the next drawing grids anew.
    markForRedraw(3);
    if (rejected <= 0)
        return finish(HUX::NoErr);

    // The listing, unless there is no file to write it to.
    HUX::Status status = HUX::NoErr;
    FILE *f = fileName.isEmpty() ? nullptr : std::fopen(QFile::encodeName(fileName).constData(), "w");
    HUXVariable *z = variableOfAxis(2);
    if (!f) {
        status = HUX::fail(HUX::FileOpenErr,
                           fileName.isEmpty()
                               ? QStringLiteral("no file named for the field-outlier listing")
                               : QStringLiteral("field-outlier listing %1 cannot be opened")
                                     .arg(fileName));
        // Without a file the rejections still count, so the caller learns how many there were
        // along with the error.
        listed = rejected;
    } else {
        RStation station(collection, 10000);
        station.setSampleFilter(sampleFilter);
        std::fprintf(f, "Field-Outlier-Scan:\tvarID=%d\t%s\n", z ? z->id() + 1 : 0,
                     z ? z->displayLabel(true, false).toUtf8().constData() : "");
        std::fprintf(f, "statID\tvalID\tsmplID\tValue\tQF\t%s\n",
                     station.labelHeader(true, true).toUtf8().constData());
        const int n = estimator.count;
        for (int i = 0; i < n; ++i) {
            if (estimator.use[i])
                continue;
            const int group = buffers.stationIdOfPoint(i);
            const int s = i < buffers.sampleIndex.size() ? buffers.sampleIndex[i] : -1;
            const int id = stationList && group >= 0 ? stationList->stationAt(group) : -1;
            // A rejected value that cannot be traced to a readable station and sample gets no row,
            // so the listing can be shorter than the number of rejections.
            if (id < 0 || s < 0 || !z || station.readData(id) != HUX::NoErr
                || s >= station.sampleCount())
                continue;
            const double *values = station.varValues(z, true);
            const quint8 *flags = station.qualityFlags(z);
            if (!values || !flags)
                continue;
            std::fprintf(f, "%d\t%d\t%d\t%g\t%c\t%s\n", id + 1, group + 1, s + 1, values[s],
                         flags[s], station.label(true, true).toUtf8().constData());
            ++listed;
        }
    }
    if (!outlierFilterOn) {
        // The scan only looks: the next drawing grids every value again.
        for (int i = 0; i < estimator.count; ++i)
            estimator.use[i] = 1;
        estimator.gridValid = false;
    }
    // Buffered output may fail only when it is flushed, so the result of closing counts as a write
    // error, unless an earlier error is already held.
    if (f && std::fclose(f) != 0 && status == HUX::NoErr)
        status = HUX::fail(HUX::FileWriteErr,
                           QStringLiteral("field-outlier listing %1 cannot be written").arg(fileName));
    if (count)
        *count = listed;
    return finish(status);
}
