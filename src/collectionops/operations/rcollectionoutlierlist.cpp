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

} // namespace

// One piece: the outlier list is read line by line, each entry acted on as
// it comes (asked, flagged or deleted); the steps share the open list, its
// line numbers, the user's last answer and the station being changed.
HUX::Status RCollection::processOutlierList(const QString &path, const OutlierActionPrompt &prompt)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: %2").arg(path, file.errorString()));
    const int lineCount = countLinesInFile(QFile::encodeName(path).constData());
    const auto skipLine = [this](int line, const QString &reason) {
        appendLogEntry(QLatin1String(SkippedLineAction),
                       QStringLiteral("line %1 of the outlier list skipped: %2").arg(line).arg(reason),
                       nullptr);
    };

    ListReader reader(&file);
    char piece[MaxLineLength + 2];
    bool continuation = false;
    int varId = -1;
    if (!reader.next(piece, &continuation) || !parseVariableId(piece, &varId)) {
        skipLine(1, QStringLiteral("no variable id in the scan header"));
        return HUX::fail(HUX::VarNotFound, QStringLiteral("%1: no variable id in the scan header")
                                               .arg(path));
    }
    reader.skipRest(piece);
    // Only stored data variables take flags and values.
    HUXVariable *var = varId >= 0 && varId < variableCount() ? variable(varId) : nullptr;
    HUXVariable *primary = primaryVariable();
    if (!var || !primary) {
        skipLine(1, QStringLiteral("varID=%1 names no data variable").arg(varId + 1));
        return HUX::fail(HUX::VarNotFound,
                         QStringLiteral("%1: varID=%2 names no data variable").arg(path).arg(varId + 1));
    }
    reader.countLine();
    if (reader.next(piece, &continuation))
        reader.skipRest(piece);
    reader.countLine();

    const int depth = m_progress && lineCount - 2 > ProgressLineThreshold
                          ? m_progress->begin(InspectingOutliersTask, lineCount - 2)
                          : 0;
    const HUXQualityFlagSet scheme = var->qualityFlagSet() ? *var->qualityFlagSet()
                                                           : HUXQualityFlagSet();
    char newFlag = scheme.defaultFlag(false);
    int action = NoAction;
    int mode = Leave;

    std::unique_ptr<RStation> own;
    RStation *station = m_workingStation;
    if (!station) {
        own.reset(new RStation(this, WorkingStationCapacity));
        station = own.get();
    }
    const QString head = var->displayLabel() + QStringLiteral(" @ ") + primary->displayLabel()
                         + QStringLiteral(" = {");
    int current = -1;
    int changes = 0;
    bool anyWritten = false;
    EditRecord pending;
    // Records of the current station, logged once it is written.
    QList<EditRecord> finished;
    const auto flush = [&] {
        if (pending.entries == 0)
            return;
        pending.text += QLatin1Char('}');
        if (pending.action == SetFlag)
            pending.text += QStringLiteral(" -> %1").arg(QChar::fromLatin1(pending.flag));
        finished << pending;
        pending = EditRecord();
    };
    // Writes the current station back and only then logs its edits; false
    // (with the failure recorded) when the write failed.
    HUX::Status failure = HUX::NoErr;
    const auto writeBack = [&] {
        if (current < 0 || changes == 0)
            return true;
        const HUX::Status written = station->write(current, true, true);
        if (written != HUX::NoErr) {
            failure = HUX::fail(written, QStringLiteral("station %1 could not be written back (%2); "
                                                        "its outlier edits are lost")
                                             .arg(current + 1)
                                             .arg(HUX::lastErrorText()));
            pending = EditRecord();
            finished.clear();
            return false;
        }
        changes = 0;
        anyWritten = true;
        flush();
        for (const EditRecord &r : finished)
            logStationEdit(QLatin1String(r.action == SetFlag ? EditFlagsAction : DeleteDataAction),
                           r.text, station, QString());
        finished.clear();
        return true;
    };

    bool cancelled = false;
    while (reader.next(piece, &continuation)) {
        if (!continuation)
            reader.countLine();
        if (depth && m_progress->step(true)) {
            cancelled = true;
            break;
        }
        if (continuation) {
            skipLine(reader.lineNumber(), QStringLiteral("longer than %1 characters").arg(MaxLineLength));
            continue;
        }
        if (piece[0] == '\n' || piece[0] == '\r' || piece[0] == 0)
            continue;
        OutlierRecord record;
        if (!parseDataLine(piece, &record)) {
            skipLine(reader.lineNumber(), QStringLiteral("its fields do not parse"));
            continue;
        }
        if (record.station < 0 || record.station >= stationCount()) {
            skipLine(reader.lineNumber(),
                     QStringLiteral("station %1 is not in the collection").arg(record.station + 1));
            continue;
        }
        if (record.station != current) {
            if (!writeBack())
                break;
            current = -1;
            if (station->readData(record.station) != HUX::NoErr) {
                skipLine(reader.lineNumber(),
                         QStringLiteral("station %1 does not read").arg(record.station + 1));
                continue;
            }
            current = record.station;
        }
        if (record.sample < 0 || record.sample >= station->sampleCount()) {
            skipLine(reader.lineNumber(), QStringLiteral("station %1 has no sample %2")
                                              .arg(record.station + 1)
                                              .arg(record.sample + 1));
            continue;
        }

        if (prompt && mode != ApplyAll) {
            if (!prompt(record, scheme, &action, &mode, &newFlag)) {
                mode = Leave;
                action = NoAction;
            }
            if (mode == Stop) {
                action = NoAction;
                cancelled = true;
                break;
            }
        }
        if (pending.entries >= EntriesPerRecord
            || (pending.entries > 0
                && (action != pending.action || (action == SetFlag && newFlag != pending.flag))))
            flush();
        if (mode <= Leave || action <= NoAction || action > DeleteValue)
            continue;

        const int j = record.sample;
        const double *zp = station->varValues(primary, false);
        const double z = zp ? zp[j] : HUX::MissingValue;
        const double *vp = station->varValues(var, false);
        const double v = vp ? vp[j] : HUX::MissingValue;
        const quint8 *fp = station->qualityFlags(var);
        const quint8 oldFlag = fp ? fp[j] : static_cast<quint8>(scheme.defaultFlag(false));
        pending.text += pending.entries == 0 ? head : QStringLiteral(" ");
        if (action == SetFlag) {
            if (static_cast<quint8>(newFlag) != oldFlag) {
                pending.text += QStringLiteral("%1:%2").arg(QString::number(z, 'g', 6),
                                                            QChar::fromLatin1(static_cast<char>(oldFlag)));
                station->setValue(var, j, v, static_cast<quint8>(newFlag));
            }
            pending.flag = newFlag;
        } else if (v != HUX::MissingValue) {
            pending.text += QStringLiteral("%1:%2").arg(QString::number(z, 'g', 6),
                                                        QString::number(v, 'g', 6));
            station->setValue(var, j, HUX::MissingValue, oldFlag);
        }
        pending.action = action;
        ++changes;
        ++pending.entries;
    }

    if (depth)
        m_progress->end(depth);
    if (failure == HUX::NoErr)
        writeBack();
    if (anyWritten)
        updateInventory(true, true);
    if (failure != HUX::NoErr)
        return failure;
    return cancelled ? HUX::UserAbort : HUX::NoErr;
}
