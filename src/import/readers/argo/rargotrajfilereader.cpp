/*
 * Imports Argo trajectory files by turning entries of N_CYCLE into stations whose samples are the
 * measurements that carry the entry's cycle number and a time. readHeader checks the file, drops
 * variables of the wrong shape and closes the file; startReading opens it again, loads whole
 * variables into the value cache and closes it. readNextStation then gathers one cycle a call from
 * that cache. Warnings raised where no log is at hand wait in m_pendingWarnings until
 * readNextStation or close flushes them. The number of complete measurements found by startReading
 * bounds every later scan over the measurements.
 */
#include "rargotrajfilereader.h"

#include "cachedvalues.h"
#include "calendar.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "ncclassicextent.h"
#include "ncreading.h"
#include "ncshape.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"
#include "rvarassociation.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int TrajectoryImportType = 4;
// The mark for "no value". Results of valueAt are compared with it by ==, so it has to stay
// exactly the number that cachedValue gives for a missing value.
constexpr double Missing = -1e10;

// Fill values of variables without a "_FillValue".
constexpr double ArgoTrajDefaultCycleFill = 99999.0;
constexpr double DefaultJuldFill = 999999.0;
constexpr double DefaultFill = 99999.0;

// Days since the reference beyond this are no time of any float; they are
// left out before the calendar arithmetic sees them.
constexpr double MaxDays = 1e7;

constexpr int ArgoTrajDaysSinceReference = 31;

// Cycles that do not decode named one by one in the log; beyond them a
// count.
constexpr int ArgoTrajNamedUndecodedCycles = 20;

const QString Measurements = QStringLiteral("N_MEASUREMENT");
const QString Cycles = QStringLiteral("N_CYCLE");

// Tests the first bytes for the three classic netCDF signatures and for that of HDF5, which
// netCDF-4 files start with. Fewer than four bytes match none of them, and HDF5 needs all eight.
bool argoTrajIsNetCdfStart(const QByteArray &first)
{
    static const QByteArray hdf5("\x89HDF\r\n\x1a\n", 8);
    return first.startsWith(QByteArray("CDF\x01", 4)) || first.startsWith(QByteArray("CDF\x02", 4))
           || first.startsWith(QByteArray("CDF\x05", 4)) || first.startsWith(hdf5);
}

QString name(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

RArgoTrajFileReader::RArgoTrajFileReader(RImporter *importer, const QString &sourcePath,
                                         const QString &filePath)
    : RArgoFileReader(importer, sourcePath, filePath)
{
}

FileReaderFormat RArgoTrajFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("Argo trajectory");
    f.importActions = {ImportAction::ArgoTrajectory};
    f.identify = [](const QString &path, const QByteArray &first) {
        // The signature is tested first because it costs nothing; the header's extent and the file
        // type, which need the file itself, are looked at only for files that pass.
        if (!argoTrajIsNetCdfStart(first) || ncClassicExtent(path).headerBeyondFile)
            return FileReaderFormat::No;
        return isTrajectoryType(fileTypeOfPath(path)) ? FileReaderFormat::Yes : FileReaderFormat::No;
    };
    // The new reader belongs to the caller.
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new RArgoTrajFileReader(importer, source, file);
    };
    f.loadTables = [](const ReaderTableSetup &) { initTrajectoryNameLists(); };
    f.releaseTables = [] { freeArgoNameLists(); };
    return f;
}

void RArgoTrajFileReader::initTrajectoryNameLists()
{
    // The shared lists are set up before the names of trajectories are added to them. JULD and
    // CYCLE_NUMBER_INDEX have to be among the meta names: startReading loads those whatever the
    // user associated, and readNextStation finds no cycle without both in the cache.
    initArgoNameLists();
    *metaVariableNames() << QStringLiteral("JULD") << QStringLiteral("CYCLE_NUMBER_INDEX");
    buildStandardVariables(TrajectoryImportType);
}

// Checks and registers the file without reading its measurements. Once the file has been opened,
// every way out closes it, so startReading has to open it anew. The steps between openFile and
// closeFile read shapes and attributes through m_ncId and cannot be moved behind the closing.
bool RArgoTrajFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    // Takes the messages when the caller passes no log, so the code below can report without
    // testing for null.
    RMessageLog scratch;
    RMessageLog &out = log ? *log : scratch;
    if (ncClassicExtent(m_filePath).headerBeyondFile) {
        out.addError(QStringLiteral("%1: the netCDF header claims more bytes than the file holds; the file "
                                    "is damaged and not imported.")
                         .arg(displayName()));
        return false;
    }
    // A writer leaves nothing after the values: bytes inserted among them
    // move every value behind them away from where the header puts it.
    const QString extraBytes = ncClassicExtraBytesWarning(ncClassicExtent(m_filePath), displayName());
    // Extra bytes only bring a warning; the import goes on.
    if (!extraBytes.isEmpty())
        out.addWarning(extraBytes);
    if (!admitNetCdf4File(out))
        return false;
    if (!openFile()) {
        out.addError(QStringLiteral("%1: the file does not open as a netCDF file.").arg(displayName()));
        return false;
    }
    if (!isTrajectoryType(readFileType())) {
        out.addWarning(QStringLiteral("%1: DATA_TYPE and FORMAT_VERSION name no Argo trajectory file of "
                                      "versions 2.1 to 3.1; the file is not imported.")
                           .arg(displayName()));
        closeFile();
        return false;
    }
    if (readDimensions(out) <= 0 || readVariables(out) <= 0) {
        closeFile();
        return false;
    }
    // Has to run before the look at m_juldWithoutReference below, which it fills.
    registerJuldReferences();
    // JULD counts days from the reference date its units give.
    const int juld = m_variableIds.value(QStringLiteral("JULD"), -1);
    if (juld >= 0 && m_juldWithoutReference.contains(juld))
        out.addWarning(QStringLiteral("%1: the units \"%2\" of JULD give no reference date (\"days since "
                                      "1950-01-01 00:00:00 UTC\"); its times are read as days since "
                                      "1950-01-01, the Argo reference date.")
                           .arg(displayName(), ncAttributeText(m_ncId, juld, "units")));
    // Runs before buildImportVariables, so that a variable dropped here is already gone from
    // m_variableIds when the import variables are built.
    dropMisshapenVariables(out);
    registerFileVariables(
        [](const NcShape &shape) {
            const QStringList &d = shape.names;
            if (!d.isEmpty() && d.first() == Measurements)
                return d.size() == 1 ? PerSample : SeveralPerSample;
            // One value a cycle needs N_CYCLE as the only dimension. A variable over N_CYCLE and a
            // second dimension falls through to Elsewhere, as does a scalar.
            if (d.size() == 1 && d.first() == Cycles)
                return PerStation;
            return Elsewhere;
        },
        QStringLiteral("cycle"));
    const quint64 cycles = m_dimensionLengthByName.value(Cycles, 0);
    // The dimension length is 64 bits wide and is cut to the range of int before the cast.
    // startReading may lower the count further, to the cycle numbers it could read.
    m_stationCount = static_cast<int>(std::min<quint64>(cycles, std::numeric_limits<int>::max()));
    // readNextStation advances the index before using it, so -1 makes the first call read cycle 0.
    m_stationIndex = -1;
    closeFile();
    if (!buildImportVariables()) {
        out.addError(QStringLiteral("%1: no usable variable JULD; the file is not imported.").arg(displayName()));
        return false;
    }
    return true;
}

// Gives a reference date to the JULD variables that have none yet, which decimalYearOf and the
// station header count their days from. The test for NC_DOUBLE keeps out names that share the
// prefix but hold no times, such as a JULD_QC of characters.
void RArgoTrajFileReader::registerJuldReferences()
{
    m_juldWithoutReference.clear();
    for (auto it = m_variableIds.cbegin(); it != m_variableIds.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("JULD")) || m_timeReferences.contains(it.value())
            || m_variableTypes.value(it.value(), NC_NAT) != NC_DOUBLE)
            continue;
        const QByteArray units = ncAttributeText(m_ncId, it.value(), "units").toLatin1();
        RDateTime reference;
        // Units that give no date count from the format's own reference,
        // as the profile files do; the reader tells it.
        if (units.isEmpty() || !reference.setFromUnitsText(units.constData())) {
            // Assigned as a whole, so nothing a failed parse may have left in the reference
            // survives.
            reference = RDateTime(1950, 1, 1, 0, 0, 0.0);
            m_juldWithoutReference.insert(it.value());
        }
        m_timeReferences.insert(it.value(), reference);
    }
}

// Later code reads values by one flat index, taking index m for measurement m, which holds only
// for variables of one dimension. In a (100, 3) variable, index 5 would be column 2 of measurement
// 1 instead of measurement 5. Variables of another shape therefore lose their registration here,
// and lookups by name then give -1.
void RArgoTrajFileReader::dropMisshapenVariables(RMessageLog &log)
{
    // Fills the shape even when the answer is false, because the warnings name the dimensions
    // found.
    auto over = [this](int varId, const QString &dimension, NcShape *shape) {
        *shape = ncVariableShape(m_ncId, varId);
        return shape->ok && shape->names.size() == 1 && shape->names.first() == dimension;
    };
    // The text on the held values is made first, while the name still leads to its id; the take
    // further down removes it.
    auto drop = [&](const QString &variable, const NcShape &shape, const QString &dimension, bool counted) {
        // What a parameter the import leaves out held.
        const QString held = counted ? heldValuesText(variable, m_variableIds.value(variable, -1), shape) : QString();
        log.addWarning(QStringLiteral("%1: variable %2 has the dimensions %3, not (%4); it is not imported%5.")
                           .arg(displayName(), variable, shape.text(), dimension,
                                held.isEmpty() ? QString() : QStringLiteral(": ") + held));
        // The flag and error companions are keyed by the id of the data variable, so they go
        // together with it.
        const int id = m_variableIds.take(variable);
        m_qcVariableIds.remove(id);
        m_errorVariableIds.remove(id);
    };
    // The variables that find the members of a cycle.
    const struct
    {
        const char *variable;
        const QString &dimension;
    } layout[] = {{"CYCLE_NUMBER", Measurements}, {"JULD", Measurements}, {"LONGITUDE", Measurements},
                  {"LATITUDE", Measurements}, {"CYCLE_NUMBER_INDEX", Cycles}, {"DATA_MODE", Cycles}};
    NcShape shape;
    // These are not mere parameters: readNextStation returns no samples for any cycle when one of
    // the first five is gone, while a dropped DATA_MODE only leaves the mode text empty.
    for (const auto &l : layout) {
        const int id = m_variableIds.value(name(l.variable), -1);
        if (id >= 0 && !over(id, l.dimension, &shape))
            drop(name(l.variable), shape, l.dimension, false);
    }
    for (const QString &variable : qAsConst(*dataVariableNames())) {
        // A name the loop above has dropped gives -1 here, so it is not warned about a second
        // time.
        const int id = m_variableIds.value(variable, -1);
        if (id < 0)
            continue;
        if (!over(id, Measurements, &shape)) {
            drop(variable, shape, Measurements, true);
            continue;
        }
        // A misshapen companion costs only the flags or the errors; the values of the variable are
        // still imported.
        const int qc = m_qcVariableIds.value(id, -1);
        if (qc >= 0 && !over(qc, Measurements, &shape)) {
            log.addWarning(QStringLiteral("%1: the quality flags of variable %2 have the dimensions %3, not "
                                          "(%4); they are not imported.")
                               .arg(displayName(), variable, shape.text(), Measurements));
            m_qcVariableIds.remove(id);
        }
        const int error = m_errorVariableIds.value(id, -1);
        if (error >= 0 && !over(error, Measurements, &shape)) {
            log.addWarning(QStringLiteral("%1: the errors of variable %2 have the dimensions %3, not (%4); "
                                          "they are not imported.")
                               .arg(displayName(), variable, shape.text(), Measurements));
            m_errorVariableIds.remove(id);
        }
    }
}

// Loads one variable into the cache unless it is there already, so a name may stand in both the
// meta and the data list. A failure leaves the variable out of the cache with a warning, and later
// code recognises that by find giving null.
void RArgoTrajFileReader::loadAndReport(int varId)
{
    if (varId < 0 || !m_recordBuffer || m_recordBuffer->find(varId))
        return;
    const QString variable = noteVariable(varId);
    // Values beyond the end of a file cut short would read as zeros.
    if (m_truncatedVariables.contains(variable)) {
        m_pendingWarnings << QStringLiteral("%1: the file ends before the values of variable %2; they are "
                                            "missing.")
                                 .arg(displayName(), variable);
        return;
    }
    // Only record variables of a file cut inside its records are read in part. The others are
    // either whole or listed in m_truncatedVariables and turned away above.
    const bool cut = m_completeMeasurements < std::numeric_limits<int>::max()
                     && m_recordVariables.contains(variable);
    if (!(cut ? loadWholeRecords(varId) : loadVariable(varId) != nullptr)) {
        m_pendingWarnings << QStringLiteral("%1: variable %2 could not be read (%3); its values are missing.")
                                 .arg(displayName(), variable, HUX::lastErrorText());
    }
}

// Reads the first m_completeMeasurements records of a variable into the cache, in the variable's
// own type, since valueAt later decodes them by m_variableTypes. On failure the reason is left in
// HUX::lastErrorText for the caller's warning, and no cache entry remains.
bool RArgoTrajFileReader::loadWholeRecords(int varId)
{
    const NcShape shape = ncVariableShape(m_ncId, varId);
    const int type = m_variableTypes.value(varId, NC_NAT);
    // Type codes above NC_UINT64 are strings and user-defined types, whose elements are not plain
    // numbers or characters that could be cached as bytes.
    if (!shape.ok || shape.names.isEmpty() || ncTypeSize(type) <= 0 || type > NC_UINT64) {
        HUX::fail(HUX::FileReadErr, QStringLiteral("its type or dimensions cannot be read"));
        return false;
    }
    // The bytes of one record: for a double over N_MEASUREMENT alone that is 1 * 8 = 8, so 1000
    // complete records take 8000 bytes.
    const quint64 perRecord = shape.lengthBeside(shape.names.first()) * static_cast<quint64>(ncTypeSize(type));
    const quint64 records = static_cast<quint64>(m_completeMeasurements);
    const quint64 room = static_cast<quint64>(std::numeric_limits<int32_t>::max() - m_recordBuffer->usedSize());
    // Dividing the room avoids a product that could overflow. With 2147483647 bytes free and 8
    // bytes a record, up to 268435455 records fit. The test for zero has to come first, as it
    // guards the division.
    if (perRecord == 0 || perRecord > room || records > room / perRecord) {
        HUX::fail(HUX::OutOfMemory, QStringLiteral("its values do not fit the value cache"));
        return false;
    }
    char *record = m_recordBuffer->append(varId, static_cast<int>(records * perRecord));
    if (!record) {
        HUX::fail(HUX::OutOfMemory, QStringLiteral("no memory for its values"));
        return false;
    }
    std::vector<size_t> start(static_cast<size_t>(shape.names.size()), 0);
    std::vector<size_t> count;
    for (quint64 length : shape.lengths)
        count.push_back(static_cast<size_t>(length));
    // Only the first dimension is shortened, to the records before the cut; the others keep their
    // full length.
    count[0] = static_cast<size_t>(records);
    // With no complete record there is nothing to read, and that is no error.
    const int status = records == 0 ? NC_NOERR : nc_get_vara(m_ncId, varId, start.data(), count.data(), record);
    if (status != NC_NOERR) {
        // The space was appended before the read, so it is taken out again; otherwise find would
        // offer its contents as values.
        m_recordBuffer->remove(varId);
        HUX::fail(HUX::FileReadErr, QString::fromUtf8(nc_strerror(status)));
        return false;
    }
    return true;
}

bool RArgoTrajFileReader::startReading()
{
    // A second call changes nothing. The flag is set only at the very end, so a call that could
    // not open the file can be repeated.
    if (m_reading)
        return true;
    if (!openFile()) {
        m_pendingWarnings << QStringLiteral("%1: the file does not open as a netCDF file any more.")
                                 .arg(displayName());
        return false;
    }
    // Entries are keyed by variable id, and loadAndReport takes an entry it finds as loaded, so
    // those of an earlier reading have to go first.
    if (m_recordBuffer)
        m_recordBuffer->clear();
    const NcClassicExtent extent = ncClassicExtent(m_filePath);
    m_truncatedVariables = extent.truncated;
    m_recordVariables = extent.recordVariables;
    // The largest int stands for "not cut"; loadAndReport compares with it to choose between a
    // whole and a partial read.
    m_completeMeasurements = std::numeric_limits<int>::max();
    if (extent.records >= 0 && extent.completeRecords < extent.records) {
        // Measurements are records: those before the cut are whole.
        if (extent.recordVariables.contains(QStringLiteral("CYCLE_NUMBER"))) {
            // With 41 complete records of 100, measurements 0 to 40 are kept and the warning names
            // measurement 42, counted from 1.
            m_completeMeasurements = static_cast<int>(std::min<qint64>(extent.completeRecords, m_completeMeasurements));
            m_pendingWarnings << QStringLiteral("%1: the file ends inside measurement %2 of %3; the "
                                                "measurements from there on are not imported.")
                                     .arg(displayName()).arg(extent.completeRecords + 1).arg(extent.records);
        } else {
            // Here the records are not known to be measurements, so no partial count applies to
            // them and all record variables are left out.
            m_truncatedVariables += extent.recordVariables;
        }
    }
    for (const QString &variable : qAsConst(*metaVariableNames()))
        loadAndReport(m_variableIds.value(variable, -1));
    for (const QString &variable : dataNamesToRead()) {
        const int id = m_variableIds.value(variable, -1);
        if (id < 0)
            continue;
        loadAndReport(id);
        loadAndReport(m_qcVariableIds.value(id, -1));
        loadAndReport(m_errorVariableIds.value(id, -1));
    }
    // All that follows, and all of readNextStation, takes its measurement values from the cache.
    closeFile();

    // No more cycles than cycle numbers read, whatever the dimension claims.
    const int index = m_variableIds.value(QStringLiteral("CYCLE_NUMBER_INDEX"), -1);
    const int64_t read = cachedValueCount(m_recordBuffer, index, m_variableTypes.value(index, NC_INT));
    if (read < m_stationCount) {
        m_pendingWarnings << QStringLiteral("%1: %2 cycles by the dimension N_CYCLE, but %3 cycle numbers "
                                            "read; only those are imported.")
                                 .arg(displayName()).arg(m_stationCount).arg(read);
        m_stationCount = static_cast<int>(read);
    }
    m_undecodedCycles = 0;
    m_reportedFlagVariables.clear();
    m_headerDoubtTold = false;
    // Both reports need the variables in the cache, and this one also needs m_stationCount already
    // lowered, as it looks up every entry below it.
    reportUnlistedMeasurements();
    reportUndatedMeasurements();
    m_reading = true;
    return true;
}

// The position a cycle takes from a measurement is flagged by its
// POSITION_QC.
void RArgoTrajFileReader::checkPositionFlag(int cycle, int measurement)
{
    const int qc = m_variableIds.value(QStringLiteral("POSITION_QC"), -1);
    if (qc < 0 || !m_recordBuffer || !m_recordBuffer->find(qc) || m_reportedFlagVariables.contains(qc))
        return;
    const int code = cachedChar(m_recordBuffer, qc, measurement);
    if (code < 0 || isArgoQcCode(char(code)))
        return;
    // The set is shared with the flag columns in readNextStation, so a flag variable is reported
    // once in a reading, whichever use meets the bad code first.
    m_reportedFlagVariables.insert(qc);
    m_pendingWarnings << badArgoFlagText(
        qc, QStringLiteral("cycle %1, measurement %2").arg(cycle + 1).arg(measurement + 1), char(code));
}

// Every measurement of a cycle carries a cycle number that
// CYCLE_NUMBER_INDEX lists; the launch (cycle -1) has none of its own.
void RArgoTrajFileReader::reportUnlistedMeasurements()
{
    const int indexId = m_variableIds.value(QStringLiteral("CYCLE_NUMBER_INDEX"), -1);
    const int cycleId = m_variableIds.value(QStringLiteral("CYCLE_NUMBER"), -1);
    const int juldId = m_variableIds.value(QStringLiteral("JULD"), -1);
    if (!m_recordBuffer || indexId < 0 || cycleId < 0 || juldId < 0 || !m_recordBuffer->find(indexId)
        || !m_recordBuffer->find(cycleId) || !m_recordBuffer->find(juldId))
        return;
    // Cycle numbers are whole numbers that a double holds exactly, so looking them up by equality
    // is sound. Unused entries put Missing into the set, which does no harm because such
    // measurements are skipped before the lookup.
    QSet<double> listed;
    for (int c = 0; c < m_stationCount; ++c)
        listed.insert(valueAt(indexId, c, ArgoTrajDefaultCycleFill));
    int unlisted = 0;
    int first = -1;
    double firstCycle = Missing;
    const int measurements = measurementCount();
    for (int m = 0; m < measurements; ++m) {
        const double n = valueAt(cycleId, m, ArgoTrajDefaultCycleFill);
        // Measurements without a time are passed over because reportUndatedMeasurements counts
        // them; none is told twice.
        if (n == Missing || n == -1 || listed.contains(n) || valueAt(juldId, m, DefaultJuldFill) == Missing)
            continue;
        if (unlisted++ == 0) {
            first = m;
            firstCycle = n;
        }
    }
    if (unlisted > 0)
        m_pendingWarnings << QStringLiteral("%1: %2 measurements carry a cycle number that CYCLE_NUMBER_INDEX "
                                            "does not list (the first: measurement %3, cycle number %4); they "
                                            "are not imported.")
                                 .arg(displayName())
                                 .arg(unlisted)
                                 .arg(first + 1)
                                 .arg(firstCycle, 0, 'g', 17);
}

// Counts the measurements that readNextStation leaves out for want of a time, and lists for each
// variable being read how many values are lost with them.
void RArgoTrajFileReader::reportUndatedMeasurements()
{
    const int juldId = m_variableIds.value(QStringLiteral("JULD"), -1);
    if (!m_recordBuffer || juldId < 0 || !m_recordBuffer->find(juldId))
        return;
    // The indices are kept, so each variable is looked up only at the undated measurements.
    std::vector<int> undated;
    const int measurements = measurementCount();
    for (int m = 0; m < measurements; ++m) {
        if (valueAt(juldId, m, DefaultJuldFill) == Missing)
            undated.push_back(m);
    }
    if (undated.empty())
        return;
    // The cycle number and the measurement code say what a measurement is,
    // not what it measured: every measurement has them.
    static const QStringList identifying = {QStringLiteral("JULD"), QStringLiteral("CYCLE_NUMBER"),
                                            QStringLiteral("CYCLE_NUMBER_ADJUSTED"),
                                            QStringLiteral("MEASUREMENT_CODE")};
    QStringList held;
    for (const QString &variable : dataNamesToRead()) {
        const int id = m_variableIds.value(variable, -1);
        // A variable that failed to load has had its own warning and cannot be counted.
        if (identifying.contains(variable) || id < 0 || !m_recordBuffer->find(id))
            continue;
        int count = 0;
        for (int m : undated)
            count += valueAt(id, m, DefaultFill) != Missing;
        if (count > 0)
            held << QStringLiteral("%1 (%2)").arg(variable).arg(count);
    }
    m_pendingWarnings << QStringLiteral("%1: %2 of %3 measurements have no time (JULD is the fill value) and are "
                                        "not imported; %4.")
                             .arg(displayName())
                             .arg(undated.size())
                             .arg(measurements)
                             .arg(held.isEmpty() ? QStringLiteral("they held no measured values")
                                                 : QStringLiteral("they held values of ") + held.join(QStringLiteral(", ")));
}

// Every call counts, but only the first ones are named. With 25 undecoded cycles, 20 get a line
// each and close adds one line giving 25 in all.
void RArgoTrajFileReader::reportUndecodedCycle(int entry, const QString &why)
{
    if (++m_undecodedCycles <= ArgoTrajNamedUndecodedCycles)
        m_pendingWarnings << QStringLiteral("%1: cycle %2 of %3 does not decode (%4); it is not imported.")
                                 .arg(displayName())
                                 .arg(entry + 1)
                                 .arg(m_stationCount)
                                 .arg(why);
}

// Without a log the messages stay queued for a later call that has one.
void RArgoTrajFileReader::flushMessages(RMessageLog *log)
{
    if (!log)
        return;
    for (const QString &text : qAsConst(m_pendingWarnings))
        log->addWarning(text);
    m_pendingWarnings.clear();
}

void RArgoTrajFileReader::close(RMessageLog *log)
{
    // The total has to be queued before the flush below; the counter is then reset, so closing
    // again does not repeat it.
    if (m_undecodedCycles > ArgoTrajNamedUndecodedCycles)
        m_pendingWarnings << QStringLiteral("%1: %2 cycles in all do not decode and are not imported.")
                                 .arg(displayName())
                                 .arg(m_undecodedCycles);
    m_undecodedCycles = 0;
    flushMessages(log);
    RArgoFileReader::close(log);
}

// The value at a flat index, or Missing where it is the fill value. The fill value the file gives
// takes precedence, and defaultFill serves only variables without one.
double RArgoTrajFileReader::valueAt(int varId, int index, double defaultFill) const
{
    return cachedValue(m_recordBuffer, varId, m_variableTypes.value(varId, NC_NAT), index,
                       m_fillValues.value(varId, defaultFill), true);
}

// The number of measurements that can be scanned: the smallest of the dimension length, the
// complete records and the cached values of CYCLE_NUMBER and JULD. With a dimension of 500, a cut
// after 420 and both variables cached to 420, it is 420. If either of the two holds no values, no
// measurement is left.
int RArgoTrajFileReader::measurementCount() const
{
    int64_t count = static_cast<int64_t>(std::min<quint64>(m_dimensionLengthByName.value(Measurements, 0),
                                                           std::numeric_limits<int>::max()));
    count = std::min<int64_t>(count, m_completeMeasurements);
    for (const char *variable : {"CYCLE_NUMBER", "JULD"}) {
        const int id = m_variableIds.value(name(variable), -1);
        count = std::min(count, cachedValueCount(m_recordBuffer, id, m_variableTypes.value(id, NC_NAT)));
    }
    return static_cast<int>(std::max<int64_t>(count, 0));
}

double RArgoTrajFileReader::decimalYearOf(double days, int varId) const
{
    // A day count out of range becomes Missing, so the sample stays empty like one without a time.
    if (days == Missing || std::fabs(days) > MaxDays)
        return Missing;
    // The reference belongs to the variable, so two time variables with different units are each
    // counted from their own date.
    const RDateTime reference = m_timeReferences.value(varId, RDateTime());
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0.0;
    RDateTime::splitTimeValue(days, ArgoTrajDaysSinceReference, &reference, year, month, day, hour, minute, seconds);
    return decimalYear(year, month, day, hour, minute, seconds);
}

bool RArgoTrajFileReader::isTimeSource(const RImportVariable *source) const
{
    // The measurement times of the standard set, whichever target variable
    // they are associated with: an existing collection need not hold the
    // times as its first two variables, and converting those instead would
    // turn its pressures into years and leave the times as days.
    const HUXVariableSet *set = standardVariables();
    if (!source || !set)
        return false;
    const QString label = baseLabel(source);
    // The first two variables of the standard set are the times. The second bound covers a set
    // that holds fewer.
    for (int i = 0; i < 2 && i < set->variableCount(); ++i) {
        if (baseLabel(set->variable(i)) == label)
            return true;
    }
    return false;
}

bool RArgoTrajFileReader::setCycleHeader(RImportStation *station, int c, int cycleNumber, double longitude,
                                         double latitude, double time, const RDateTime &reference)
{
    // The station object is used again from cycle to cycle; what is not set below must not keep
    // the values of the cycle before.
    station->resetMeta();
    RImportStation::Header &h = station->header();

    const QString platform = QStringLiteral("PLATFORM_NUMBER");
    const int platformId = m_variableIds.value(platform, -1);
    // A platform number with at most one dimension is a single text for the whole file, read at
    // entry 0; with more dimensions it is read at the cycle's own entry.
    const int at = m_variableDimensionCounts.value(platformId, 1) <= 1 ? 0 : c;
    h.cruise = textValue(platform, at, QStringLiteral("unknown"));
    const QString mode = textValue(QStringLiteral("DATA_MODE"), c, QString());
    // The platform is read again with an empty default, so that the check sees a missing number as
    // missing and not as the word "unknown".
    const QString doubt = argoHeaderDoubt(textValue(platform, at, QString()), mode,
                                          QStringLiteral("cycle %1").arg(c + 1), true);
    if (!doubt.isEmpty())
        m_pendingWarnings << doubt;
    // Cycle 12 with data mode R becomes "12_R", and "12_R_bio" when m_isBio is set.
    h.station = QStringLiteral("%1_%2").arg(cycleNumber).arg(mode);
    if (m_isBio)
        h.station += QStringLiteral("_bio");
    h.type = QStringLiteral("C");
    h.longitude = longitude;
    h.latitude = latitude;

    // A time that is missing or out of range leaves the date as resetMeta set it.
    if (time != Missing && std::fabs(time) <= MaxDays) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        RDateTime::splitTimeValue(time, ArgoTrajDaysSinceReference, &reference, year, month, day, hour, minute,
                                  seconds);
        h.year = year;
        h.month = month;
        h.day = day;
        h.hour = hour;
        h.minute = minute;
        h.second = seconds;
    }
    setExtraMetaValues(station, c);
    return true;
}

// Returns the number of samples of the next cycle. A return of 0 means either a skipped cycle or
// the end, so the caller has to ask atEnd to tell them apart.
int RArgoTrajFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    // Brings the warnings that startReading gathered into the log, even when no cycle follows.
    flushMessages(log);
    ++m_stationIndex;
    if (atEnd() || !station || !m_recordBuffer)
        return 0;
    const int c = m_stationIndex;
    const int indexId = m_variableIds.value(QStringLiteral("CYCLE_NUMBER_INDEX"), -1);
    const int cycleId = m_variableIds.value(QStringLiteral("CYCLE_NUMBER"), -1);
    const int juldId = m_variableIds.value(QStringLiteral("JULD"), -1);
    const int lonId = m_variableIds.value(QStringLiteral("LONGITUDE"), -1);
    const int latId = m_variableIds.value(QStringLiteral("LATITUDE"), -1);
    for (int id : {indexId, cycleId, juldId, lonId, latId}) {
        if (id < 0 || !m_recordBuffer->find(id))
            return 0;
    }
    const double n = valueAt(indexId, c, ArgoTrajDefaultCycleFill);
    // A cycle entry at the fill value is unused; any other value that is
    // no cycle number comes from damaged records.
    if (n == Missing)
        return 0;
    // Keeps the later cast to int within range. A value such as 12.5 is refused here, and so is
    // NaN, which is unequal even to itself.
    if (n != std::trunc(n) || std::fabs(n) > std::numeric_limits<int>::max()) {
        reportUndecodedCycle(c, QStringLiteral("its CYCLE_NUMBER_INDEX %1 is no cycle number").arg(n, 0, 'g', 17));
        flushMessages(log);
        return 0;
    }

    const int measurements = measurementCount();
    // The one rule of membership, used by both passes below. They have to agree, because the first
    // sizes the columns that the second fills.
    auto isMember = [&](int m) {
        return valueAt(cycleId, m, ArgoTrajDefaultCycleFill) == n && valueAt(juldId, m, DefaultJuldFill) != Missing;
    };
    int first = -1, last = -1, members = 0;
    double lon = Missing, lat = Missing;
    // The members need not lie side by side, so the whole range is scanned, and first and last
    // narrow the second pass.
    for (int m = 0; m < measurements; ++m) {
        if (!isMember(m))
            continue;
        if (first < 0)
            first = m;
        last = m;
        ++members;
        // The position comes from the first member with both coordinates, the time from the first
        // member. If of members 10, 11 and 12 only 11 and 12 have a position, the station gets the
        // time of 10 and the position of 11. Without any position both coordinates stay Missing.
        if (lon == Missing) {
            const double x = valueAt(lonId, m, DefaultFill), y = valueAt(latId, m, DefaultFill);
            if (x != Missing && y != Missing) {
                lon = x;
                lat = y;
                checkPositionFlag(c, m);
            }
        }
    }
    if (members == 0) {
        reportUndecodedCycle(c, QStringLiteral("no measurement with a time carries its cycle number %1")
                                    .arg(static_cast<qint64>(n)));
        flushMessages(log);
        return 0;
    }

    // The station is touched only once the cycle is known to have members, so a skipped cycle
    // leaves it as it was.
    station->clear();
    station->resetColumns(members);
    // The time passed here is not the fill value, because being a member requires a JULD.
    setCycleHeader(station, c, static_cast<int>(n), lon, lat, valueAt(juldId, first, DefaultJuldFill),
                   m_timeReferences.value(juldId, RDateTime()));

    for (auto it = m_dataAssociations.cbegin(); it != m_dataAssociations.cend(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !e.source || !e.numeric)
            continue;
        const int id = e.valueSource;
        if (id < 0 || !m_recordBuffer->find(id))
            continue;
        // A companion that was not loaded is treated as absent, and the values are imported
        // without it.
        const int qc = e.flagSource >= 0 && m_recordBuffer->find(e.flagSource) ? e.flagSource : -1;
        const int error = e.errorSource >= 0 && m_recordBuffer->find(e.errorSource) ? e.errorSource : -1;
        const bool time = isTimeSource(e.source);
        RImportStation::Column &column = *e.column;
        if (column.values.size() < members)
            continue;
        // Errors given in days do not fit a column of decimal years, so time columns take none.
        if (error >= 0 && !time)
            column.hasErrors = true;
        int i = 0;
        for (int m = first; m <= last && i < members; ++m) {
            if (!isMember(m))
                continue;
            // The sample number advances before the test for a missing value, so that a row is the
            // same measurement in all columns. With members 10, 14 and 15, measurement 14 is
            // sample 1 everywhere, even where 10 has no value.
            const int sample = i++;
            double value = valueAt(id, m, DefaultFill);
            if (time)
                value = decimalYearOf(value, id);
            // Tested before the conversion, since factor and offset would turn Missing into an
            // ordinary number. A missing value also leaves its flag and error unset.
            if (value == Missing)
                continue;
            column.values[sample] = value * e.factor + e.offset;
            // Counts the samples with a value, which may be fewer than the members.
            ++column.count;
            if (qc >= 0) {
                const int code = cachedChar(m_recordBuffer, qc, m);
                char flag = code < 0 ? ' ' : char(code);
                if (!isArgoQcCode(flag)) {
                    if (!m_reportedFlagVariables.contains(qc)) {
                        m_reportedFlagVariables.insert(qc);
                        m_pendingWarnings << badArgoFlagText(
                            qc, QStringLiteral("cycle %1, measurement %2").arg(c + 1).arg(m + 1), flag);
                    }
                    // A code outside the Argo set is converted as a blank, the same as a code that
                    // could not be read.
                    flag = ' ';
                }
                column.flags[sample] = static_cast<quint8>(convertArgoFlag(flag, e.flagScheme));
            }
            if (error >= 0 && !time) {
                // The error companion in its own type, with its own fill
                // value, through the association's conversion as the
                // profile reader converts its errors.
                const double v = valueAt(error, m, DefaultFill);
                if (v != Missing && sample < column.errors.size())
                    column.errors[sample] = v * e.factor + e.offset;
            }
        }
    }
    // Logs the warnings of this cycle before the next one is asked for.
    flushMessages(log);
    return members;
}
