#include "rcollection.h"

#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "platform.h"
#include "rprogress.h"
#include "rstation.h"
#include "textfiles.h"
#include "textutils.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int InspectingOutliersTask = 28;
// Shorter lists are walked before a progress bar would show.
constexpr int ProgressLineThreshold = 5;
// The list is read in pieces of at most this many characters.
constexpr int MaxLineLength = 254;
constexpr int MaxFields = 10;
constexpr int EntriesPerRecord = 20;

enum Action { NoAction = 0, SetFlag = 1, DeleteValue = 2 };
enum Mode { Stop = 0, Leave = 1, ApplyOne = 2, ApplyAll = 3 };

const char *const EditFlagsAction = "EDITFLAGS";
const char *const DeleteDataAction = "DELETEDATA ";
// Lines of a damaged or edited list that the run passes over.
const char *const SkippedLineAction = "OUTLIERLIST";

// Reads the list in pieces as lines of at most MaxLineLength characters;
// a piece that continues a longer line says so.
class ListReader
{
public:
    explicit ListReader(QFile *file) : m_file(file) {}

    // False at the end of the file.
    bool next(char *piece, bool *continuation)
    {
        const qint64 n = m_file->readLine(piece, MaxLineLength + 1);
        if (n <= 0)
            return false;
        *continuation = m_cut;
        m_cut = piece[n - 1] != '\n';
        return true;
    }
    // Reads on to the end of the current line.
    void skipRest(char *piece)
    {
        bool continuation = false;
        while (m_cut && next(piece, &continuation)) {
        }
    }
    int lineNumber() const { return m_lines; }
    void countLine() { ++m_lines; }

private:
    QFile *m_file;
    bool m_cut = false;
    int m_lines = 0;
};

bool parseInt(const char *text, int *value)
{
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || errno != 0 || v < INT_MIN || v > INT_MAX)
        return false;
    while (*end == ' ')
        ++end;
    *value = static_cast<int>(v);
    return *end == 0;
}

bool parseDouble(const char *text, double *value)
{
    char *end = nullptr;
    *value = std::strtod(text, &end);
    if (end == text)
        return false;
    while (*end == ' ')
        ++end;
    return *end == 0;
}

// Fields 1, 3, 5, 6 and 7 of a data line: station and sample index (both
// turned 0-based), value, flag and label. False when one does not parse.
bool parseDataLine(char *line, RCollection::OutlierRecord *record)
{
    char *fields[MaxFields];
    const int n = splitCString(line, "\t", fields, MaxFields);
    if (n < 6)
        return false;
    int station = 0;
    int sample = 0;
    if (!parseInt(fields[0], &station) || !parseInt(fields[2], &sample)
        || !parseDouble(fields[4], &record->value) || std::strlen(fields[5]) != 1)
        return false;
    record->station = station - 1;
    record->sample = sample - 1;
    record->flag = fields[5][0];
    record->label = n > 6 ? Platform::fromLocal8Bit(fields[6]) : QString();
    return true;
}

// The scanned variable's id from the scan header's "varID=%d" field.
bool parseVariableId(char *line, int *id)
{
    char *fields[MaxFields];
    const int n = splitCString(line, "\t", fields, MaxFields);
    if (n < 2 || std::strncmp(fields[1], "varID=", 6) != 0)
        return false;
    int oneBased = 0;
    if (!parseInt(fields[1] + 6, &oneBased))
        return false;
    *id = oneBased - 1;
    return true;
}

// The run of edits of one station that becomes one log or history entry.
struct EditRecord
{
    QString text;
    int entries = 0;
    int action = NoAction;
    char flag = 0;
};

void skipOutlierListLine(RCollection *collection, int line, const QString &reason)
{
    collection->appendLogEntry(QLatin1String(SkippedLineAction),
                               QStringLiteral("line %1 of the outlier list skipped: %2").arg(line).arg(reason),
                               nullptr);
}

// The scan header's two lines: the scanned variable, which must be a stored
// data variable (only those take flags and values), and the column titles.
HUX::Status readOutlierListHeader(RCollection *collection, const QString &path, ListReader *reader,
                                  HUXVariable **var, HUXVariable **primary)
{
    char piece[MaxLineLength + 2];
    bool continuation = false;
    int varId = -1;
    if (!reader->next(piece, &continuation) || !parseVariableId(piece, &varId)) {
        skipOutlierListLine(collection, 1, QStringLiteral("no variable id in the scan header"));
        return HUX::fail(HUX::VarNotFound, QStringLiteral("%1: no variable id in the scan header").arg(path));
    }
    reader->skipRest(piece);
    *var = varId >= 0 && varId < collection->variableCount() ? collection->variable(varId) : nullptr;
    *primary = collection->primaryVariable();
    if (!*var || !*primary) {
        skipOutlierListLine(collection, 1, QStringLiteral("varID=%1 names no data variable").arg(varId + 1));
        return HUX::fail(HUX::VarNotFound,
                         QStringLiteral("%1: varID=%2 names no data variable").arg(path).arg(varId + 1));
    }
    reader->countLine();
    if (reader->next(piece, &continuation))
        reader->skipRest(piece);
    reader->countLine();
    return HUX::NoErr;
}

// The edits of one walk of an outlier list: the station being changed is
// written back once the list moves on to another, and only then are its
// edits logged, in records of at most EntriesPerRecord entries of one
// action.
class OutlierEditRun
{
public:
    OutlierEditRun(RCollection *collection, RStation *station, HUXVariable *var, HUXVariable *primary,
                   const HUXQualityFlagSet &scheme)
        : m_collection(collection), m_station(station), m_var(var), m_primary(primary), m_scheme(scheme),
          m_newFlag(scheme.defaultFlag(false)),
          m_head(var->displayLabel() + QStringLiteral(" @ ") + primary->displayLabel() + QStringLiteral(" = {"))
    {
    }

    enum StationStep { StationReady, StationSkipped, WalkStops };
    // Makes the listed station the one changed, the last one written back
    // first; WalkStops where that write failed.
    StationStep moveTo(int index, int line)
    {
        if (index == m_current)
            return StationReady;
        if (!writeBack())
            return WalkStops;
        m_current = -1;
        if (m_station->readData(index) != HUX::NoErr) {
            skipOutlierListLine(m_collection, line, QStringLiteral("station %1 does not read").arg(index + 1));
            return StationSkipped;
        }
        m_current = index;
        return StationReady;
    }
    int sampleCount() const { return m_station->sampleCount(); }

    // The user's answer for the entry, unless all remaining ones were
    // answered at once; false when the user stops the walk.
    bool ask(const RCollection::OutlierRecord &record, const RCollection::OutlierActionPrompt &prompt)
    {
        if (!prompt || m_mode == ApplyAll)
            return true;
        if (!prompt(record, m_scheme, &m_action, &m_mode, &m_newFlag)) {
            m_mode = Leave;
            m_action = NoAction;
        }
        if (m_mode == Stop) {
            m_action = NoAction;
            return false;
        }
        return true;
    }

    // Acts on sample j of the station as answered, noting the edit.
    void apply(int j)
    {
        if (m_pending.entries >= EntriesPerRecord
            || (m_pending.entries > 0
                && (m_action != m_pending.action || (m_action == SetFlag && m_newFlag != m_pending.flag))))
            flush();
        if (m_mode <= Leave || m_action <= NoAction || m_action > DeleteValue)
            return;
        const double *zp = m_station->varValues(m_primary, false);
        const double z = zp ? zp[j] : HUX::MissingValue;
        const double *vp = m_station->varValues(m_var, false);
        const double v = vp ? vp[j] : HUX::MissingValue;
        const quint8 *fp = m_station->qualityFlags(m_var);
        const quint8 oldFlag = fp ? fp[j] : static_cast<quint8>(m_scheme.defaultFlag(false));
        m_pending.text += m_pending.entries == 0 ? m_head : QStringLiteral(" ");
        if (m_action == SetFlag) {
            if (static_cast<quint8>(m_newFlag) != oldFlag) {
                m_pending.text += QStringLiteral("%1:%2").arg(QString::number(z, 'g', 6),
                                                              QChar::fromLatin1(static_cast<char>(oldFlag)));
                m_station->setValue(m_var, j, v, static_cast<quint8>(m_newFlag));
            }
            m_pending.flag = m_newFlag;
        } else if (v != HUX::MissingValue) {
            m_pending.text += QStringLiteral("%1:%2").arg(QString::number(z, 'g', 6), QString::number(v, 'g', 6));
            m_station->setValue(m_var, j, HUX::MissingValue, oldFlag);
        }
        m_pending.action = m_action;
        ++m_changes;
        ++m_pending.entries;
    }

    // Writes the current station back and only then logs its edits; false
    // (with the failure recorded) when the write failed.
    bool writeBack()
    {
        if (m_current < 0 || m_changes == 0)
            return true;
        const HUX::Status written = m_station->write(m_current, true, true);
        if (written != HUX::NoErr) {
            m_failure = HUX::fail(written, QStringLiteral("station %1 could not be written back (%2); "
                                                          "its outlier edits are lost")
                                               .arg(m_current + 1)
                                               .arg(HUX::lastErrorText()));
            m_pending = EditRecord();
            m_finished.clear();
            return false;
        }
        m_changes = 0;
        m_anyWritten = true;
        flush();
        for (const EditRecord &r : qAsConst(m_finished))
            m_collection->logStationEdit(QLatin1String(r.action == SetFlag ? EditFlagsAction : DeleteDataAction),
                                         r.text, m_station, QString());
        m_finished.clear();
        return true;
    }

    HUX::Status failure() const { return m_failure; }
    bool anyWritten() const { return m_anyWritten; }

private:
    void flush()
    {
        if (m_pending.entries == 0)
            return;
        m_pending.text += QLatin1Char('}');
        if (m_pending.action == SetFlag)
            m_pending.text += QStringLiteral(" -> %1").arg(QChar::fromLatin1(m_pending.flag));
        m_finished << m_pending;
        m_pending = EditRecord();
    }

    RCollection *m_collection;
    RStation *m_station;
    HUXVariable *m_var;
    HUXVariable *m_primary;
    const HUXQualityFlagSet &m_scheme;
    char m_newFlag;
    int m_action = NoAction;
    int m_mode = Leave;
    const QString m_head;
    int m_current = -1;
    int m_changes = 0;
    bool m_anyWritten = false;
    HUX::Status m_failure = HUX::NoErr;
    EditRecord m_pending;
    // Records of the current station, logged once it is written.
    QList<EditRecord> m_finished;
};

// Whether a line of the list read as a data line of a station in the
// collection; a line passed over is said in the log (too long, not parsed,
// no such station), a blank one is not.
bool outlierEntryUsable(RCollection *collection, int line, char *piece, bool continuation,
                        RCollection::OutlierRecord *record)
{
    if (continuation) {
        skipOutlierListLine(collection, line, QStringLiteral("longer than %1 characters").arg(MaxLineLength));
        return false;
    }
    if (piece[0] == '\n' || piece[0] == '\r' || piece[0] == 0)
        return false;
    if (!parseDataLine(piece, record)) {
        skipOutlierListLine(collection, line, QStringLiteral("its fields do not parse"));
        return false;
    }
    if (record->station < 0 || record->station >= collection->stationCount()) {
        skipOutlierListLine(collection, line,
                            QStringLiteral("station %1 is not in the collection").arg(record->station + 1));
        return false;
    }
    return true;
}

} // namespace

HUX::Status RCollection::processOutlierList(const QString &path, const OutlierActionPrompt &prompt)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: %2").arg(path, file.errorString()));
    const int lineCount = countLinesInFile(QFile::encodeName(path).constData());
    ListReader reader(&file);
    HUXVariable *var = nullptr;
    HUXVariable *primary = nullptr;
    const HUX::Status header = readOutlierListHeader(this, path, &reader, &var, &primary);
    if (header != HUX::NoErr)
        return header;

    const int depth = m_progress && lineCount - 2 > ProgressLineThreshold
                          ? m_progress->begin(InspectingOutliersTask, lineCount - 2)
                          : 0;
    const HUXQualityFlagSet scheme = var->qualityFlagSet() ? *var->qualityFlagSet() : HUXQualityFlagSet();
    std::unique_ptr<RStation> own;
    RStation *station = m_workingStation;
    if (!station) {
        own.reset(new RStation(this, WorkingStationCapacity));
        station = own.get();
    }
    OutlierEditRun run(this, station, var, primary, scheme);
    char piece[MaxLineLength + 2];
    bool continuation = false;
    bool cancelled = false;
    while (reader.next(piece, &continuation)) {
        if (!continuation)
            reader.countLine();
        if (depth && m_progress->step(true)) {
            cancelled = true;
            break;
        }
        OutlierRecord record;
        if (!outlierEntryUsable(this, reader.lineNumber(), piece, continuation, &record))
            continue;
        const OutlierEditRun::StationStep step = run.moveTo(record.station, reader.lineNumber());
        if (step == OutlierEditRun::WalkStops)
            break;
        if (step == OutlierEditRun::StationSkipped)
            continue;
        if (record.sample < 0 || record.sample >= run.sampleCount()) {
            skipOutlierListLine(this, reader.lineNumber(), QStringLiteral("station %1 has no sample %2")
                                                                .arg(record.station + 1)
                                                                .arg(record.sample + 1));
            continue;
        }
        if (!run.ask(record, prompt)) {
            cancelled = true;
            break;
        }
        run.apply(record.sample);
    }

    if (depth)
        m_progress->end(depth);
    if (run.failure() == HUX::NoErr)
        run.writeBack();
    if (run.anyWritten())
        updateInventory(true, true);
    if (run.failure() != HUX::NoErr)
        return run.failure();
    return cancelled ? HUX::UserAbort : HUX::NoErr;
}
