/*
 * Serves station data from a netCDF source as a read-only collection back end. openFiles marks the
 * collection ready, attachImporter then takes the source and builds a table of columns, and
 * releaseSource or close gives the source back. A station is read in two steps: readStationRecord
 * selects it and reads its meta values, then readStationData lays the sample flags and, for a
 * small station, loads the columns the source holds in memory. Whatever is not loaded there is
 * fetched per variable by the read methods, which first make sure the source stands on the right
 * station. The selected station is state shared with the source, so it is compared with the
 * source's own answer before it is relied on.
 */
#include "pnetcdfcollection.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "ncpaths.h"
#include "pstation.h"
#include "rnetcdfsource.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Texts of one station are read through one block; a width and count that
// ask for more than this are taken for a damaged source.
constexpr qint64 MaxTextBlockBytes = qint64(1) << 30;
// A station of up to this many values (samples times data variables) loads
// every column the source holds in memory with its data: there one call
// per column through the station costs more than its copy, and a larger
// station loads only what is asked of it.
constexpr qint64 MaxHeldStationValues = qint64(1) << 16;

// The size is compared first, so memcmp does not read past a short input: three bytes fail a
// four-byte signature without being looked at.
bool startsWith(const QByteArray &bytes, const char *magic, int length)
{
    return bytes.size() >= length && std::memcmp(bytes.constData(), magic, length) == 0;
}

// A numeric flag as the stored flag character: the value truncated, plus
// the offset, kept inside a byte. A missing flag value keeps the default.
} // namespace

// The reader registered with PStation is a static function that finds its back end through the
// collection passed to it. Constructing several back ends therefore just registers the same
// function again. The state word is set last and is what makes close() do its work, since close()
// returns at once on state 0.
PNetCdfCollection::PNetCdfCollection(HUXCollection *frontEnd, const QString &path,
                                     const QString &localBase)
    : PCollection(frontEnd), m_localBase(localBase)
{
    m_formatCode = NetCdfFormat;
    setPaths(path);
    PStation::setNcStringReader(&PNetCdfCollection::ncStringValueOf);
    m_stateWord = StateConstructed;
}

PNetCdfCollection::~PNetCdfCollection()
{
    if (m_stateWord != 0)
        close();
    // A source attached to a back end that is closed holds nothing more, but
    // one left behind by any other road is still released once.
    releaseSource();
}

// Derives every side file path from one split of the path. The side file names are joined to the
// data folder without a separator, so that folder has to end in a slash.
void PNetCdfCollection::setPaths(const QString &path)
{
    const NcPaths p = netCdfPaths(path, m_localBase);
    m_remote = p.remote;
    m_folder = p.folder;
    m_name = p.name;
    if (p.remote) {
        // The collection's path stays the URL it was opened with; only its
        // side files have a local place.
        const bool withSuffix = !p.suffix.isEmpty() && path.endsWith(p.suffix);
        // The suffix counts as the extension only where the path really ends in it. For a path
        // ending in "a.nc" the extension is ".nc" and the stem ends in "a"; if something follows
        // the suffix, the extension is empty and the stem is the whole path. Either way stem plus
        // extension gives back the path.
        m_extension = withSuffix ? p.suffix : QString();
        m_stem = path.left(path.size() - m_extension.size());
        if (!QFileInfo(m_folder).isDir())
            QDir().mkpath(m_folder);
    } else {
        m_extension = p.suffix;
        m_stem = p.folder + p.name;
    }
    m_dataFolder = p.dataFolder;
    m_infoFilePath = m_dataFolder + QStringLiteral("info");
    m_logFilePath = m_dataFolder + QStringLiteral("logfile");
    m_inventoryFilePath = m_dataFolder + QStringLiteral("inventory");
    m_settingsFilePath = m_dataFolder + QStringLiteral("settings");
}

// --- The source ----------------------------------------------------------------

bool PNetCdfCollection::attachImporter(RNetCdfSource *source, const HUXVariableSet *set,
                                       std::function<void()> release)
{
    // Returns false without storing or calling the release, so after a refusal the source is still
    // the caller's to free. After true, the release is kept and runs once, from releaseSource.
    if (!source)
        return false;
    // openFiles must have run before, and no source may be attached yet. The open bit is used up
    // below, so a further attach needs another openFiles.
    if (!(m_stateWord & StateNetCdfOpen) || m_source || !source->isReady())
        return false;
    if (!source->prepareCollection(set, frontEnd()))
        return false;
    // Set before the columns are built, because sourceVariable answers NoVariable for everything
    // while there is no source.
    m_source = source;
    m_release = std::move(release);
    m_selectedStation = -1;
    m_selectedSamples = 0;
    m_columns.clear();
    // Built aside and swapped in when complete. While m_columns is empty, flagVariable asks the
    // source; if the member were filled in place, flagVariable would return the unset flags entry
    // of the very column being built.
    std::vector<Column> columns(static_cast<size_t>(variableCount()));
    for (int v = 0; v < variableCount(); ++v) {
        Column &c = columns[static_cast<size_t>(v)];
        c.k = sourceVariable(v);
        c.flags = flagVariable(v);
        const HUXVariable *var = variable(v);
        c.numeric = var->isNumeric();
        const bool constant = c.k == RNetCdfSource::FillVariable || c.k == RNetCdfSource::MissingVariable;
        // Marks the columns loadHeldColumns may fill: numeric data variables that are either
        // backed by a source variable or constant. Text, meta and unmapped variables stay out and
        // are left to their own reads.
        c.heldValues = c.numeric && (c.k >= 0 || constant) && !var->isMetaVariable();
        c.defaultFlag = static_cast<quint8>(var->qualityFlagSet()->defaultFlag(false));
    }
    m_columns.swap(columns);
    m_flaggedColumns.clear();
    for (int v = 0; v < static_cast<int>(m_columns.size()); ++v)
        if (m_columns[static_cast<size_t>(v)].flags >= 0)
            m_flaggedColumns.push_back(v);
    // The cached flag image was built from the default flags of an earlier column table, so it is
    // made invalid here even if the next station has the same sample count.
    m_flagImageSamples = -1;
    // Trades the "open but without source" state for the loaded one, which initStationBuffers and
    // readStationRecord test before they do anything.
    m_stateWord = (m_stateWord & ~StateNetCdfOpen) | StateVariablesLoaded | StateFilesOpen;
    m_primaryVarIndex = 0;
    return true;
}

void PNetCdfCollection::releaseSource()
{
    // The pointer and the tables derived from the source go first, so nothing here refers to the
    // source any more while the release runs.
    m_source = nullptr;
    m_selectedStation = -1;
    m_columns.clear();
    m_flaggedColumns.clear();
    // Cleared before the call, so that a release that ends up here again
    // finds nothing to release.
    std::function<void()> release;
    release.swap(m_release);
    if (release)
        release();
}

void PNetCdfCollection::close()
{
    if (m_stateWord == 0)
        return;
    // The source goes before the base class closes. Calling close() twice is harmless, as the
    // second call finds state 0.
    releaseSource();
    PCollection::close();
    // The base leaves a back end with only the constructed bit set as it
    // was; a closed netCDF back end is back at state 0 either way.
    m_stateWord = 0;
}

// Both arguments are ignored and the answer is ReadOnly whatever mode was asked for. No source is
// opened here; the bit set below lets attachImporter accept one.
int PNetCdfCollection::openFiles(int, const QByteArray &)
{
    if (!QFileInfo(m_dataFolder).isDir())
        createFiles();
    m_stateWord |= StateNetCdfOpen;
    return ReadOnly;
}

int PNetCdfCollection::sourceVariable(int var) const
{
    if (!m_source || var < 0 || var >= variableCount())
        return RNetCdfSource::NoVariable;
    return m_source->mappedVariable(var);
}

int PNetCdfCollection::flagVariable(int var) const
{
    // The column table answers once it is built. Before that, during attachImporter, the question
    // goes on to the source, and a variable without a source variable gets -1.
    if (var >= 0 && static_cast<size_t>(var) < m_columns.size())
        return m_columns[static_cast<size_t>(var)].flags;
    const int k = sourceVariable(var);
    return k < 0 ? -1 : m_source->flagVariableOf(k);
}

QString PNetCdfCollection::ncStringValueOf(HUXCollection *collection, const HUXVariable *var,
                                           int sample)
{
    // The reader is registered for all stations, so the collection may belong to another format;
    // the dynamic_cast sorts those out and they get an empty string. A meta variable has one value
    // per station, hence sample 0 whatever was passed.
    if (!collection || !var)
        return QString();
    auto *b = dynamic_cast<PNetCdfCollection *>(collection->backEnd());
    if (!b || !b->m_source)
        return QString();
    return b->m_source->ncStringValue(var, var->isMetaVariable() ? 0 : sample);
}

// --- Stations ------------------------------------------------------------------

void PNetCdfCollection::initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags,
                                           int *countOffset, int *varFlagOffset)
{
    // Both offsets are given even before the variables are loaded; only the layout of the buffers
    // needs them.
    if (countOffset)
        *countOffset = FixedRecordBytes;
    if (varFlagOffset)
        *varFlagOffset = -1;
    if (!(m_stateWord & StateVariablesLoaded))
        return;
    // The record is the fixed part, then a four-byte count per variable, then the meta values.
    // With 10 variables the meta values start 40 bytes after the fixed part. readStationRecord
    // fills the counts as quint32, which is where the 4 comes from.
    const int first = FixedRecordBytes + 4 * variableCount();
    int size = first;
    for (const HUXVariable *v : metaVariables())
        size += v->byteLength();
    layoutStationRecord(metaValues, metaFlags, size, first);
}

bool PNetCdfCollection::selectStationOf(HUXStation *station)
{
    // Needs an attached source. On failure the error is recorded through HUX::fail, and the
    // callers pass it on with lastErrorStatus.
    const int index = station->stationIndex();
    // The source may have moved on since (a view fitting the subset to its
    // map, an inventory reading positions): only its own word counts.
    if (index >= 0 && index == m_selectedStation && m_source->selectedStation() == index)
        return true;
    const int n = m_source->selectStation(index);
    if (n < 0) {
        // Forgotten on failure, so that the next read tries the selection again instead of
        // trusting the old index.
        m_selectedStation = -1;
        HUX::fail(HUX::CollReadErr,
                  QStringLiteral("%1: station %2 cannot be selected in the netCDF file")
                      .arg(path())
                      .arg(index));
        return false;
    }
    m_selectedStation = index;
    m_selectedSamples = n;
    return true;
}

HUX::Status PNetCdfCollection::readStationRecord(int index, HUXStation *station)
{
    if (!station)
        return HUX::BadParameter;
    if (!m_source || !(m_stateWord & StateVariablesLoaded))
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: no netCDF source serves the collection").arg(path()));
    int samples = 0;
    {
        // Selection and meta values are read under one lock, so that no other holder of this mutex
        // can move the selection between the two. The station is selected anew here without the
        // shortcut of selectStationOf, which also refreshes the sample count.
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        samples = m_source->selectStation(index);
        m_selectedStation = samples < 0 ? -1 : index;
        m_selectedSamples = samples;
        if (samples < 0)
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("%1: station %2 cannot be selected in the netCDF file")
                                 .arg(path())
                                 .arg(index));
        // The station cleared itself before it asked for its record
        // (PStation::readHeader).
        if (!m_source->readStationMeta(station, index))
            return HUX::fail(HUX::CollReadErr,
                             QStringLiteral("%1: the meta values of station %2 cannot be read")
                                 .arg(path())
                                 .arg(index));
    }
    const int vars = variableCount();
    // Multiplied in 64 bits, since the product can pass the int range although both factors fit:
    // 100 variables of 30,000,000 samples make 3,000,000,000 values, above the limit of
    // 2,147,483,647.
    const qint64 values = qint64(vars) * samples;
    if (values > std::numeric_limits<int>::max())
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: station %2 has %3 samples of %4 variables, more "
                                        "than a station holds")
                             .arg(path())
                             .arg(index)
                             .arg(samples)
                             .arg(vars));
    const int valueCount = static_cast<int>(values);
    // No value block is announced, as the values come from the source column by column and not
    // from a position in a data file.
    const int valueBytes = 0;
    const qint64 offset = 0;
    setStationRecordInfo(station, &valueCount, &valueBytes, nullptr, nullptr, &offset, &samples);
    // Each variable is given the full sample count, even one with fewer values in the source; the
    // reads fill the rest with the missing value.
    if (quint32 *counts = stationCountArray(station)) {
        for (int v = 0; v < vars; ++v)
            counts[v] = static_cast<quint32>(samples);
    }
    return HUX::NoErr;
}

HUX::Status PNetCdfCollection::readStationData(HUXStation *station)
{
    RRecordBuffer *flags = nullptr;
    if (station)
        stationDataBuffers(station, nullptr, &flags, nullptr, nullptr, nullptr, nullptr);
    if (!flags)
        return HUX::fail(HUX::OutOfMemory,
                         QStringLiteral("%1: the station has no flag buffer").arg(path()));
    const int n = stationSampleCount(station);
    // A buffer that holds no record (a station just read anew) gets the
    // sample flags first and the columns' flags right after them.
    const bool empty = flags->usedSize() == 0 && !flags->holdsEntries();
    // Sample flags are kept under the key -2, while the flags of a variable use its index. The old
    // entry is removed first so that a repeated read replaces it.
    flags->remove(-2);
    char *record = flags->append(-2, n);
    if (!record && n > 0)
        return HUX::fail(HUX::OutOfMemory,
                         QStringLiteral("%1: no room for %2 sample flags").arg(path()).arg(n));
    // With no samples the record may be null, so it is not touched.
    if (n > 0)
        std::memset(record, sampleQualityFlagSet()->defaultFlag(), static_cast<size_t>(n));
    // With 20 variables, 3,000 samples give 60,000 values and are loaded now; 3,300 samples give
    // 66,000, above 65,536, and wait until asked for. The last argument permits the fast flag
    // layout, which holds only if the sample flags start the block.
    if (n > 0 && m_source && qint64(n) * variableCount() <= MaxHeldStationValues)
        loadHeldColumns(station, n, empty && record == flags->block());
    return HUX::NoErr;
}

// Lays the default flags of all columns in one copy. It relies on the sample flags filling the
// first n bytes of the block and nothing following them. On false no column record is left, and
// the caller appends them one by one.
bool PNetCdfCollection::layDefaultFlags(RRecordBuffer *flags, int n)
{
    const int vars = static_cast<int>(m_columns.size());
    // The finished block has n bytes for the samples and n for each column, and its offsets are
    // ints, so the whole size is checked before anything is changed.
    if (vars < 1 || qint64(n) * (vars + 1) > std::numeric_limits<int>::max())
        return false;
    // The image holds the columns' default flags one after the other and depends only on the
    // sample count, so stations of equal length in a row reuse it.
    if (m_flagImageSamples != n) {
        m_flagImage.resize(static_cast<size_t>(n) * static_cast<size_t>(vars));
        for (int v = 0; v < vars; ++v)
            std::memset(m_flagImage.data() + static_cast<size_t>(v) * static_cast<size_t>(n),
                        m_columns[static_cast<size_t>(v)].defaultFlag, static_cast<size_t>(n));
        m_flagImageSamples = n;
    }
    // The records as appending them one after the other lays them: column
    // v at (v + 1) x n, the last one appended.
    char *block = flags->useBytes(n * vars);
    if (!block)
        return false;
    // For n = 3 and two columns, the samples take bytes 0 to 2, column 0 takes 3 to 5 and column 1
    // takes 6 to 8. The 6 bytes asked for above cover the samples and column 0; append then adds
    // the last column, so the buffer's own end is right for later appends.
    std::memcpy(block + n, m_flagImage.data(), static_cast<size_t>(n) * static_cast<size_t>(vars - 1));
    for (int v = 0; v + 1 < vars; ++v)
        flags->setEntry(v, (v + 1) * n, n);
    char *last = flags->append(vars - 1, n);
    if (!last) {
        // The entries already set are taken back, or the caller would find them and skip those
        // columns.
        for (int v = 0; v + 1 < vars; ++v)
            flags->remove(v);
        return false;
    }
    std::memcpy(last, m_flagImage.data() + static_cast<size_t>(n) * static_cast<size_t>(vars - 1),
                static_cast<size_t>(n));
    return true;
}

void PNetCdfCollection::loadHeldColumns(HUXStation *station, int n, bool flagsAfterSamples)
{
    // Works on a best effort basis and reports nothing: a column that cannot be loaded is left
    // without a record or cached values, so a later read fetches it.
    PStation *r = stationRecord(station);
    // A station the source cannot select is left to the reads asked of it,
    // which report why.
    if (!r || r->sampleCount() != n || m_selectedStation != station->stationIndex()
        || m_source->selectedStation() != m_selectedStation)
        return;
    RRecordBuffer *flagBuffer = r->dataFlagBuffer();
    // The scratch row is shared by all columns and only grows. It keeps the values of the column
    // before, so each use must overwrite or fill all n entries.
    if (m_flagScratch.size() < static_cast<size_t>(n))
        m_flagScratch.resize(static_cast<size_t>(n));
    // Holds nothing but missing values and is only copied from, so any leading part of it serves a
    // shorter station.
    if (m_missingRow.size() < static_cast<size_t>(n))
        m_missingRow.assign(static_cast<size_t>(n), HUX::MissingValue);
    double *flagValues = m_flagScratch.data();
    // Every column's default flags at once, the file's flags then laid over
    // those of the columns that have a flag variable.
    const bool flagsLaid = flagsAfterSamples && layDefaultFlags(flagBuffer, n);
    // Taken once for all columns instead of per column, as the source is asked for one after
    // another in both loops.
    std::lock_guard<QBasicMutex> locker(*dataMutex());
    for (size_t i = 0; flagsLaid && i < m_flaggedColumns.size(); ++i) {
        const int v = m_flaggedColumns[i];
        const Column &c = m_columns[static_cast<size_t>(v)];
        const int got = m_source->heldStationValues(c.flags, n, flagValues);
        if (got < 0) {
            // Left to loadQualityFlags, which reads them from the file.
            flagBuffer->remove(v);
            continue;
        }
        // If the source gives 1 flag for 5 samples, entries 1 to 4 become missing; otherwise they
        // would carry the flags of the column read before.
        std::fill(flagValues + std::min(got, n), flagValues + n, HUX::MissingValue);
        m_source->storedFlags(c.k, flagValues, n, c.defaultFlag, reinterpret_cast<quint8 *>(flagBuffer->find(v)));
    }
    for (int v = 0; v < static_cast<int>(m_columns.size()); ++v) {
        const Column &c = m_columns[static_cast<size_t>(v)];
        // The flags as loadQualityFlags lays them: the default flag where the
        // variable has no flag variable, else the file's.
        if (!flagsLaid && !flagBuffer->find(v)) {
            const quint8 defaultFlag = c.defaultFlag;
            // A column without a flag variable counts as fully read, so that its record is
            // appended and filled with the default. A negative count means the source does not
            // hold the flags, and then no record is made.
            const int got = c.flags < 0 ? n : m_source->heldStationValues(c.flags, n, flagValues);
            auto *record = got < 0 ? nullptr : reinterpret_cast<quint8 *>(flagBuffer->append(v, n));
            if (record && c.flags < 0) {
                std::memset(record, defaultFlag, static_cast<size_t>(n));
            } else if (record) {
                std::fill(flagValues + std::min(got, n), flagValues + n, HUX::MissingValue);
                m_source->storedFlags(c.k, flagValues, n, defaultFlag, record);
            }
        }
        // The values as readDataValues gives them.
        if (!c.heldValues)
            continue;
        double *values = r->newCachedValues(v);
        if (!values)
            continue;
        // Negative numbers that pass heldValues are the two constant kinds, fill and missing, so
        // two outcomes are enough here.
        if (c.k < 0) {
            const double value = c.k == RNetCdfSource::FillVariable ? m_source->fillValue() : HUX::MissingValue;
            std::fill_n(values, n, value);
            continue;
        }
        const int got = m_source->heldStationValues(c.k, n, values);
        if (got < 0) {
            // The cache entry was created before the source was asked. It has to go again, or its
            // unfilled values would pass for the column's data.
            r->unfilteredCache()->discardCurrent();
            continue;
        }
        // A column of one value per station (a position, a time) has
        // nothing for the other samples.
        if (got < n)
            std::copy_n(m_missingRow.data(), n - got, values + got);
    }
}

// The caller must have selected the station already, as k is read for whatever station the source
// stands on. The name in what goes into the error text, which lets values, error values and flags
// share this path.
HUX::Status PNetCdfCollection::readValuesInto(int k, int n, double *out, const char *what, int var)
{
    if (n < 1)
        return HUX::NoErr;
    // The lock covers the source call alone; filling up and reporting work on data of the caller.
    int got = 0;
    {
        std::lock_guard<QBasicMutex> locker(*dataMutex());
        got = m_source->readStationValues(k, n, out);
    }
    if (got < 0)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: station %2: the %3 of variable %4 cannot be read "
                                        "from the netCDF file")
                             .arg(path())
                             .arg(m_selectedStation)
                             .arg(QLatin1String(what))
                             .arg(var));
    // A variable with fewer values per station than the sample axis has
    // nothing for the remaining samples.
    for (int i = std::max(0, got); i < n; ++i)
        out[i] = HUX::MissingValue;
    return HUX::NoErr;
}

HUX::Status PNetCdfCollection::readDataValues(HUXStation *station, int var, int, double *out)
{
    const int k = mappedVariable(var);
    if (!out || !station || k == RNetCdfSource::NoVariable)
        return HUX::BadParameter;
    const int n = stationSampleCount(station);
    // Constant columns are answered before any selection, so they succeed even where the source
    // could not select the station. The negative numbers left after this block stand for no
    // readable variable and are refused.
    if (k == RNetCdfSource::MissingVariable || k == RNetCdfSource::FillVariable) {
        const double value = k == RNetCdfSource::FillVariable ? m_source->fillValue()
                                                              : HUX::MissingValue;
        std::fill(out, out + std::max(0, n), value);
        return HUX::NoErr;
    }
    if (k < 0)
        return HUX::BadParameter;
    if (n < 1)
        return HUX::NoErr;
    if (!selectStationOf(station))
        return HUX::lastErrorStatus();
    return readValuesInto(k, n, out, "values", var);
}

bool PNetCdfCollection::hasErrorValues(int var, const quint8 *) const
{
    // The sign is tested first, because an unmapped or constant column has no source variable that
    // could be asked for its errors.
    const int k = mappedVariable(var);
    return k >= 0 && m_source->errorVariableOf(k) >= 0;
}

HUX::Status PNetCdfCollection::readErrorValues(HUXStation *station, int var, int, double *out)
{
    const int k = mappedVariable(var);
    if (!out || !station || k < 0)
        return HUX::BadParameter;
    // The errors are a source variable of their own, so they are read and filled up like data
    // values, under the number e instead of k.
    const int e = m_source->errorVariableOf(k);
    if (e < 0)
        return HUX::BadParameter;
    const int n = stationSampleCount(station);
    if (n < 1)
        return HUX::NoErr;
    if (!selectStationOf(station))
        return HUX::lastErrorStatus();
    return readValuesInto(e, n, out, "error values", var);
}

HUX::Status PNetCdfCollection::readTextValues(HUXStation *station, int var, int, char *out)
{
    const int k = mappedVariable(var);
    if (!out || !station || k < 0)
        return HUX::BadParameter;
    const int n = stationSampleCount(station);
    if (n < 1)
        return HUX::NoErr;
    // The source writes rows as wide as its longest text, while the station wants fields of the
    // variable's byte length. The texts therefore pass through a block of their own and are copied
    // over one at a time.
    const HUXVariable *v = variable(var);
    const int width = HUXVariable::byteLengthFor(v->valueType(), v->byteLength());
    const int textWidth = m_source->textWidth(k);
    // One byte more than the text width leaves room for a closing zero. Texts of width 10 lie 11
    // bytes apart, so three samples need 33 bytes and the third starts at byte 22.
    const qint64 stride = qint64(std::max(0, textWidth)) + 1;
    // Checked in 64 bits before the allocation: 20,000,000 texts of width 99 would need
    // 2,000,000,000 bytes, above the limit of 1,073,741,824, and are refused.
    if (width < 1 || stride * n > MaxTextBlockBytes)
        return HUX::fail(HUX::OutOfMemory,
                         QStringLiteral("%1: %2 texts of %3 characters of variable %4 are more "
                                        "than a station's block holds")
                             .arg(path())
                             .arg(n)
                             .arg(textWidth)
                             .arg(var));
    if (!selectStationOf(station))
        return HUX::lastErrorStatus();
    // Zeroed, so a row the source does not write reads as an empty text.
    std::vector<char> block(static_cast<size_t>(stride * n), 0);
    int got = 0;
    {
        std::lock_guard<QBasicMutex> locker(*dataMutex());
        got = m_source->readStationTexts(k, n, block.data());
    }
    if (got < 0)
        return HUX::fail(HUX::CollReadErr,
                         QStringLiteral("%1: station %2: the texts of variable %3 cannot be read "
                                        "from the netCDF file")
                             .arg(path())
                             .arg(m_selectedStation)
                             .arg(var));
    // The station keeps fixed fields of the variable's byte length; a
    // longer netCDF text is cut to that length.
    const int texts = std::min(got, n);
    for (int i = 0; i < texts; ++i) {
        const char *text = block.data() + stride * i;
        // Bounded by the row length, so a text without a closing zero does not run into the next
        // row. A text of 10 characters in a field of 8 is cut to 8 bytes and fills the field
        // without a zero at its end; shorter ones are padded with zeros.
        const size_t length = strnlen(text, static_cast<size_t>(stride));
        char *field = out + static_cast<qint64>(width) * i;
        std::memset(field, 0, static_cast<size_t>(width));
        std::memcpy(field, text, std::min(length, static_cast<size_t>(width)));
    }
    return HUX::NoErr;
}

// Replaces the flags of one variable: the default flags are laid first and stand if the variable
// has no flag variable, else the file's flags are converted over them.
HUX::Status PNetCdfCollection::loadQualityFlags(HUXStation *station, int var)
{
    const HUXVariable *v = variable(var);
    if (!v)
        return HUX::VarNotFound;
    RRecordBuffer *flags = nullptr;
    if (station)
        stationDataBuffers(station, nullptr, &flags, nullptr, nullptr, nullptr, nullptr);
    if (!flags)
        return HUX::fail(HUX::OutOfMemory,
                         QStringLiteral("%1: the station has no flag buffer").arg(path()));
    const int n = stationSampleCount(station);
    flags->remove(var);
    auto *record = reinterpret_cast<quint8 *>(flags->append(var, n));
    if (!record && n > 0)
        return HUX::fail(HUX::OutOfMemory,
                         QStringLiteral("%1: no room for %2 flags of variable %3")
                             .arg(path())
                             .arg(n)
                             .arg(var));
    const quint8 defaultFlag = static_cast<quint8>(v->qualityFlagSet()->defaultFlag(false));
    if (n > 0)
        std::memset(record, defaultFlag, static_cast<size_t>(n));

    const int k = mappedVariable(var);
    const int f = k < 0 ? -1 : flagVariable(var);
    if (f < 0 || n < 1)
        return HUX::NoErr;
    // Flags come from the source as numbers, so they need a row of doubles before storedFlags
    // turns them into flag bytes.
    std::vector<double> values(static_cast<size_t>(n));
    HUX::Status status = selectStationOf(station) ? HUX::NoErr : HUX::lastErrorStatus();
    if (status == HUX::NoErr)
        status = readValuesInto(f, n, values.data(), "quality flags", var);
    if (status != HUX::NoErr) {
        // No record is left whose default flags could be taken for the file's.
        flags->remove(var);
        return status;
    }
    m_source->storedFlags(k, values.data(), n, defaultFlag, record);
    return HUX::NoErr;
}

QList<int> PNetCdfCollection::numericVarIndices() const
{
    QList<int> indices;
    if (!m_source)
        return indices;
    // The per-station counts are indexed by source variable, so k is checked against this count
    // before it is used as an index.
    const int count = m_source->ncVariableCount();
    std::vector<int> perStation(static_cast<size_t>(std::max(0, count)), 0);
    const int axis = m_source->valuesPerStation(perStation.data());
    for (int v = 0; v < variableCount(); ++v) {
        const int k = m_source->mappedVariable(v);
        if (!variable(v)->isNumeric() || v == primaryVarIndex() || k < 0 || k >= count)
            continue;
        // Keeps the variables that run along the whole sample axis. With an axis of 50, a variable
        // with 50 values per station is listed and one with a single value, such as a position, is
        // not.
        if (perStation[static_cast<size_t>(k)] == axis)
            indices.append(v);
    }
    return indices;
}

// The arguments are ignored: the answer has one bit per variable of the collection and follows the
// same test as hasErrorValues.
QBitArray PNetCdfCollection::varsWithErrorValues(const int *, int)
{
    QBitArray bits(variableCount());
    for (int v = 0; v < variableCount(); ++v) {
        const int k = mappedVariable(v);
        if (k >= 0 && m_source->errorVariableOf(k) >= 0)
            bits.setBit(v);
    }
    return bits;
}

// --- Side folders --------------------------------------------------------------

QString PNetCdfCollection::gobjectsDir() const
{
    // Like the three below, the folder is returned with its closing slash, so a file name can be
    // added directly. Nothing is created here.
    return m_dataFolder + QStringLiteral("gobjects/");
}

QString PNetCdfCollection::miscDir() const
{
    return m_dataFolder + QStringLiteral("misc/");
}

QString PNetCdfCollection::patchesDir() const
{
    return m_dataFolder + QStringLiteral("patches/");
}

QString PNetCdfCollection::viewsDir() const
{
    return m_dataFolder + QStringLiteral("views/");
}

// --- The format table ----------------------------------------------------------

CollectionFormat PNetCdfCollection::formatEntry()
{
    CollectionFormat f;
    f.format = NetCdfFormat;
    f.name = QStringLiteral("NETCDF");
    f.suffixes = QStringList{QStringLiteral(".nc"), QStringLiteral(".cdf"), QStringLiteral(".grd")};
    f.mandatoryMetaCount = mandatoryMetaTemplateCount() - 1;
    f.capabilities = CollectionFormat::SampleFlags | CollectionFormat::DataFolder
                     | CollectionFormat::Latin1Texts | CollectionFormat::ExternalStrings
                     | CollectionFormat::RemoteSources;
    f.cruiseTextWidth = 81;
    // Decides by the first bytes alone and ignores the path, so a file with a listed suffix but
    // other contents is refused. At least 4 bytes are needed for the classic kinds and 8 for HDF5.
    f.identify = [](const QString &, const QByteArray &first) {
        // Classic, 64-bit offset and CDF5 files, and netCDF-4 files in HDF5.
        if (startsWith(first, "CDF\x01", 4) || startsWith(first, "CDF\x02", 4)
            || startsWith(first, "CDF\x05", 4) || startsWith(first, "\x89HDF\r\n\x1a\n", 8))
            return CollectionFormat::Yes;
        return CollectionFormat::No;
    };
    // An empty local base goes to the constructor here, while makeBackEndAt passes on the one it
    // is given. Both return a new object to which nothing in this table keeps a pointer.
    f.makeBackEnd = [](HUXCollection *frontEnd, const QString &path) -> PCollection * {
        return new PNetCdfCollection(frontEnd, path, QString());
    };
    f.makeBackEndAt = [](HUXCollection *frontEnd, const QString &path,
                         const QString &localBase) -> PCollection * {
        return new PNetCdfCollection(frontEnd, path, localBase);
    };
    return f;
}
