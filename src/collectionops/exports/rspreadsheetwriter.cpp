/*
 * Writes the stations of a collection to a tab-style text file, either with their samples or as a
 * list with one metadata row per station. Both writers load one station after another into the
 * shared HUXStation, so whatever is needed from a station is taken before the next read. The
 * sample export first fixes its columns for the whole station set, writes header lines from them,
 * and then builds each row field by field in that same order. The lines go through a helper that
 * puts the file in place only once it is complete, and the result is the number of stations
 * written.
 */
#include "rspreadsheetwriter.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "linkpaths.h"
#include "missingvalues.h"
#include "rdatetime.h"
#include "rprogress.h"
#include "spreadsheetformat.h"
#include "textutils.h"
#include "fileutils.h"

#include <QBitArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QVector>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

constexpr int ExportTaskId = 16;

using spreadsheet::fieldText;

// Keeps one record on one line of the file; a line break inside a comment line would otherwise
// start a new line that reads as data. Each character is replaced by one space, so CR LF gives
// two.
QString lineText(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// One exported data column with what it needs per station.
struct Column
{
    HUXVariable *var = nullptr;
    QString label;
    bool numeric = true;
    // True when the values are written through TimeConversion; the label is then that of the new
    // time form.
    bool converted = false;
    bool errors = false;
    bool infos = false;
    // The flag scheme in which this column's flags are written and which its header names.
    int qfSetId = 0;
    // Stands in for the flag where the station delivers none for the variable.
    char missingFlag = '0';
    // The loaded station's samples, copied: the station's buffers may move
    // when the next variable is read.
    QVector<double> values;
    QVector<quint8> flags;
    QVector<double> errorValues;
};

// Takes over what the columns need from the loaded station, where n must be its sample count. A
// null buffer leaves the vector empty, and numberField() and appendFields() read an index past the
// end as missing. Text columns get no values here, as their texts are fetched sample by sample.
void loadColumn(Column &col, HUXStation &s, bool filtered, int n)
{
    col.values.clear();
    col.flags.clear();
    col.errorValues.clear();
    if (col.numeric) {
        if (const double *v = s.varValues(col.var, filtered))
            col.values = QVector<double>(v, v + n);
    }
    if (const quint8 *f = s.qualityFlags(col.var))
        col.flags = QVector<quint8>(f, f + n);
    if (col.errors) {
        if (const double *e = s.errorValues(col.var))
            col.errorValues = QVector<double>(e, e + n);
    }
}

// The primary variable's values written in another time form.
struct TimeConversion
{
    bool on = false;
    // Tells splitTimeValue() how to read the stored number.
    int code = 0;       // date-format code of the stored time kind
    int format = -1;    // the data date format written
    RDateTime reference;
    QString label;

    // Splits the stored number into calendar parts, counted from the reference where the code
    // needs one, and writes them in the new format. numberField() sorts out missing values before
    // it comes here.
    QString text(double v) const
    {
        int y = 0, mo = 1, d = 1, h = 0, mi = 0;
        double sec = 0.0;
        RDateTime::splitTimeValue(v, code, &reference, y, mo, d, h, mi, sec);
        return spreadsheet::convertedTimeText(format, y, mo, d, h, mi, sec);
    }
};

// An option that is switched off leaves its bit array empty, and QBitArray::testBit() demands an
// index in range, so the bounds are checked first.
bool testBit(const QBitArray &bits, int i)
{
    return i >= 0 && i < bits.size() && bits.testBit(i);
}

QVector<Column> makeColumns(HUXCollection &c, const RSpreadsheetOptions &o,
                            const TimeConversion &time, const int *stationIds, int count)
{
    // Looked up once for the whole station set: the header is written before any station is read,
    // so a companion column exists for all rows or for none.
    const QBitArray withErrors = o.errors ? c.varsWithErrorValues(stationIds, count) : QBitArray();
    const QBitArray withInfos = o.infos ? c.varsWithSampleInfos(stationIds, count) : QBitArray();
    QVector<Column> columns;
    for (int id : o.dataSelection) {
        // Ids without a variable are passed over, so the columns can be fewer than the selection
        // and must not be matched to it by position.
        HUXVariable *v = c.variable(id);
        if (!v)
            continue;
        Column col;
        col.var = v;
        col.numeric = v->isNumeric();
        // At most the primary variable is converted; other time variables keep their stored form.
        col.converted = time.on && !v->isDerived() && id == c.primaryVarIndex() && col.numeric;
        col.label = col.converted ? time.label : v->displayLabel(false, false);
        col.errors = o.errors && !v->isDerived() && col.numeric && testBit(withErrors, id);
        col.infos = o.infos && !v->isDerived() && testBit(withInfos, id);
        col.qfSetId = spreadsheet::effectiveQfSetId(c, *v);
        // Taken from the column's own scheme, so it needs no conversion when it is written.
        col.missingFlag = HUXQualityFlagSet(col.qfSetId).missingValueFlag();
        columns << col;
    }
    return columns;
}

// The order per column is value, STANDARD_DEV, flag, INFOS, with the sample flag closing the line.
// appendFields() and the row loop of write() follow the same order under the same conditions; a
// change here needs the same change there, or the fields shift against their titles.
QString columnHeaderLine(const HUXCollection &c, const RSpreadsheetOptions &o,
                         const QVector<Column> &columns, int sampleQfId)
{
    const QString &sep = o.separator;
    QString header = spreadsheet::metaHeader(&c, o.isoDates, o.metaFlags, sep, &o.metaSelection);
    for (const Column &col : columns) {
        header += sep + fieldText(col.label, sep);
        if (col.errors)
            header += sep + QStringLiteral("STANDARD_DEV");
        if (o.dataFlags)
            header += sep + qualityFlagColumnLabel(HUXQualityFlagSet(col.qfSetId));
        if (col.infos)
            header += sep + QStringLiteral("INFOS");
    }
    if (o.dataFlags)
        header += sep + QStringLiteral("QV:%1:SAMPLE").arg(spreadsheet::qfSetKey(sampleQfId));
    return header;
}

// The value field of a numeric column at sample k.
QString numberField(const Column &col, int k, const RSpreadsheetOptions &o,
                    const TimeConversion &time)
{
    const double v = k < col.values.size() ? col.values.at(k) : HUX::MissingValue;
    // Tested before the conversion, since a missing-value number would otherwise be split into a
    // date.
    if (HUX::isMissing(v))
        return o.missingText;
    if (col.converted)
        return time.text(v);
    const int type = col.var->valueType();
    // Floating-point values get three digits more than the variable's significant digits: 4 asks
    // for 7.
    if (type == HUXVariable::FLOAT || type == HUXVariable::DOUBLE)
        return formatNumber(v, col.var->significantDigits() + 3, true);
    // Integer types are cut toward zero, so 12.9 gives 12 and -3.7 gives -3. The bound lies just
    // below the largest qint64, about 9.22e18; casting a larger, infinite or NaN value would be
    // undefined, so those are written as missing.
    if (std::isfinite(v) && std::fabs(v) < 9.0e18)
        return QString::number(static_cast<qint64>(std::trunc(v)));
    return o.missingText;
}

// The value of a column at sample k and its companion fields, each after
// the separator; text is the value text of a text column.
void appendFields(QString &row, const Column &col, int k, const QString &text, HUXStation &s,
                  const RSpreadsheetOptions &o, const TimeConversion &time)
{
    const QString &sep = o.separator;
    row += sep + (col.numeric ? numberField(col, k, o, time) : fieldText(text, sep));
    if (col.errors) {
        // The separator is written even without an error value; an empty field keeps the later
        // ones under their titles.
        row += sep;
        if (k < col.errorValues.size())
            row += formatNumber(col.errorValues.at(k), col.var->significantDigits() + 3, false);
    }
    if (o.dataFlags) {
        quint8 flag = static_cast<quint8>(col.missingFlag);
        if (k < col.flags.size()) {
            // A stored flag replaces the missing flag. For a derived variable it is first
            // translated from the variable's own scheme into the one named in the header.
            flag = col.flags.at(k);
            if (col.var->isDerived())
                flag = static_cast<quint8>(
                    col.var->qualityFlagSet()->convertFlag(static_cast<char>(flag), col.qfSetId));
        }
        row += sep + spreadsheet::flagText(flag);
    }
    if (col.infos)
        row += sep + fieldText(s.sampleInfo(col.var, k), sep);
}

// Collects lines in a QSaveFile, which writes to a temporary file and replaces the target on a
// successful commit. A refused write is not reported by line(); it shows in commit(), which has to
// be called, or cancel() instead, after a successful open().
class Output
{
public:
    explicit Output(const QString &path) : m_file(path) {}

    bool open()
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            HUX::fail(HUX::FileWriteErr, QStringLiteral("%1 cannot be written: %2")
                                             .arg(m_file.fileName(), m_file.errorString()));
            return false;
        }
        m_stream.setDevice(&m_file);
        // Set before the first line, as the codec applies to text that is encoded from then on.
        m_stream.setCodec("UTF-8");
        return true;
    }
    void line(const QString &text)
    {
        // Cleared so that a refusal is not blamed on a leftover errno of some earlier call.
        errno = 0;
        m_stream << text << '\n';
        noteRefusal();
    }
    // Writes the file into place; false when anything failed on the way.
    bool commit()
    {
        errno = 0;
        // The stream buffers, so the last lines may reach the device, and be refused, only now;
        // the status is meaningful after this.
        m_stream.flush();
        noteRefusal();
        QString why;
        if (m_stream.status() != QTextStream::Ok) {
            // A short write sets no error of the device; the refused
            // write's errno says why (a full disk).
            why = m_refused != 0                         ? QString::fromLocal8Bit(std::strerror(m_refused))
                  : m_file.error() != QFileDevice::NoError ? m_file.errorString()
                                                           : QStringLiteral("not every line could be written");
            // After cancelWriting(), the commit discards the temporary file and leaves the target
            // alone.
            m_file.cancelWriting();
            m_file.commit();
        } else if (commitSaveFile(m_file, &why)) {
            return true;
        }
        HUX::fail(HUX::FileWriteErr, QStringLiteral("%1 could not be completed: %2").arg(m_file.fileName(), why));
        return false;
    }
    void cancel() { m_file.cancelWriting(); m_file.commit(); }

private:
    // The stream stops writing at its first refused write: its errno is
    // taken at once.
    void noteRefusal()
    {
        // The first refusal is kept; a later call could have changed errno to something unrelated.
        if (m_refused == 0 && m_stream.status() != QTextStream::Ok)
            m_refused = errno;
    }

    // Declared before the stream, so the stream is destroyed first and can still flush into a
    // living file.
    QSaveFile m_file;
    QTextStream m_stream;
    int m_refused = 0;
};

} // namespace

RSpreadsheetWriter::RSpreadsheetWriter(HUXCollection *collection, HUXStation *station,
                                       RProgress *progress)
    : m_collection(collection), m_station(station), m_progress(progress)
{
}

void RSpreadsheetWriter::setLinkCollector(LinkCollector collector, const QString &linkFolder)
{
    m_collector = std::move(collector);
    m_linkFolder = linkFolder;
}

bool RSpreadsheetWriter::convertsPrimaryTime(int timeKind, int dataDateFormat)
{
    // Day of year (3) and day of month (4) name no year, and day of month no
    // month, so no date, Julian date or decimal year can be made of them:
    // they are written as stored, as with the format "keep" (3).
    if (timeKind < 0 || timeKind == 3 || timeKind == 4)
        return false;
    // Formats 0 to 2 are conversions, and a format equal to the stored kind changes nothing: kind
    // 1 with format 0 converts, kind 1 with format 1 does not, and kind 5 converts with any of the
    // three.
    return dataDateFormat >= 0 && dataDateFormat <= 2 && dataDateFormat != timeKind;
}

QString RSpreadsheetWriter::linkedFilesFolder(const QString &outputPath)
{
    const QFileInfo info(outputPath);
    // Just the last extension is dropped: "/data/a.b.txt" gives "/data/a.b.misc/".
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
           + QStringLiteral(".misc/");
}

void RSpreadsheetWriter::copyLinkedFiles(const QString &outputPath)
{
    if (m_links.isEmpty() || m_linkFolder.isEmpty())
        return;
    // Added to, never emptied: the folder may hold files that this writer
    // did not put there.
    const QString target = linkedFilesFolder(outputPath);
    const QString exportFolder = QFileInfo(outputPath).absolutePath();
    // The target has to lie inside the export folder both before it is created and once it exists;
    // otherwise nothing is copied.
    if (!linkpaths::staysInside(target, exportFolder) || !QDir().mkpath(target)
        || !linkpaths::staysInside(target, exportFolder))
        return;
    linkpaths::copyLinkedFiles(m_links, m_linkFolder, target, true);
}

int RSpreadsheetWriter::write(const QString &path, const RSpreadsheetOptions &o,
                              const int *stationIds, int count)
{
    // The links belong to one export; those of an earlier call would be copied along with the new
    // ones.
    m_links.clear();
    HUXCollection *c = m_collection;
    // A null id array is accepted with a count of 0, which gives a file of header lines alone.
    if (!c || !m_station || (count > 0 && !stationIds))
        return 0;
    const QString &sep = o.separator;
    const bool filtered = o.filter != nullptr;
    TimeConversion time;
    time.on = convertsPrimaryTime(m_timeKind, o.dataDateFormat);
    time.code = RDateTime::formatCodeOfTimeKind(m_timeKind);
    time.format = o.dataDateFormat;
    // The units text of the primary variable names the origin its stored times count from.
    if (time.on && c->primaryVariable())
        time.reference = RDateTime(c->primaryVariable()->units().toUtf8().constData());
    const RDateTime yearZero(0, 1, 1, 0, 0, 0.0);
    time.label = RDateTime::timeKindName(o.dataDateFormat, &yearZero);

    Output out(path);
    if (!out.open())
        return 0;
    // Stays -1 when no progress is shown, and the later progress calls depend on that.
    int depth = -1;
    if (m_progress && count > 10)
        depth = m_progress->begin(ExportTaskId, count / 20);

    for (const QString &line : spreadsheet::headerLines(*c, QLatin1String(spreadsheet::Version),
                                                        o.software, o.missingText))
        out.line(lineText(line));
    out.line(QStringLiteral("//"));
    for (const HUXVariable *v : spreadsheet::declaredMetaVariables(*c, o.metaSelection))
        out.line(lineText(spreadsheet::metaVariableLine(*v)));
    out.line(QStringLiteral("//"));
    // Made before the variable lines, because these declare the label actually written, which
    // differs from the variable's own when the time is converted.
    QVector<Column> columns = makeColumns(*c, o, time, stationIds, count);
    for (const Column &col : columns)
        out.line(lineText(spreadsheet::dataVariableLine(*c, *col.var, col.label)));
    out.line(QStringLiteral("//"));
    const HUXQualityFlagSet *sampleScheme = c->sampleQualityFlagSet();
    // A collection without a sample flag scheme falls back to the HUX scheme.
    const int sampleQfId = sampleScheme ? sampleScheme->id() : int(HUXQualityFlagSet::HUX);
    const auto sampleMissingFlag =
        static_cast<quint8>(HUXQualityFlagSet(sampleQfId).missingValueFlag());
    out.line(columnHeaderLine(*c, o, columns, sampleQfId));

    // Metadata fields for the follow-up rows of a station in compact mode. Built once with the
    // switch that is true for fullMeta set to false, and reused for every station, so it must not
    // depend on what the station holds.
    const QString emptyMeta = spreadsheet::metaText(*m_station, c, o.longitudeRange, o.isoDates, 1,
                                                    o.metaFlags, false, sep, &o.metaSelection);
    bool aborted = false;
    int written = 0;
    HUXStation &s = *m_station;
    for (int i = 0; i < count; ++i) {
        // Asked at stations 0, 20, 40 and so on; a true result means the user cancelled.
        if (depth >= 0 && i % 20 == 0 && m_progress->step(true)) {
            aborted = true;
            break;
        }
        // A station that cannot be read is left out and not counted; the export goes on.
        if (s.readData(stationIds[i]) != HUX::NoErr)
            continue;
        // Called while this station's data are loaded; the links it gathers are copied after the
        // loop.
        if (m_collector)
            m_collector(s, m_links);
        const QString fullMeta = spreadsheet::metaText(s, c, o.longitudeRange, o.isoDates, 1,
                                                       o.metaFlags, true, sep, &o.metaSelection);
        const int n = s.sampleCount();
        for (Column &col : columns)
            loadColumn(col, s, filtered, n);
        QVector<quint8> sampleFlags;
        if (const quint8 *f = s.sampleQualityFlags())
            sampleFlags = QVector<quint8>(f, f + n);

        // Without data columns a station gives one metadata row even if it has no samples; with
        // data columns, a station without samples gives none.
        const int rows = columns.isEmpty() ? 1 : n;
        bool first = true;
        QStringList texts;
        for (int k = 0; k < rows; ++k) {
            // A text value is a value too, so a row of texts only is kept.
            bool any = columns.isEmpty();
            texts.clear();
            for (const Column &col : columns) {
                if (col.numeric) {
                    any = any || (k < col.values.size() && !HUX::isMissing(col.values.at(k)));
                    // The empty entry keeps texts parallel to columns, as appendFields() gets both
                    // by the same index.
                    texts << QString();
                } else {
                    texts << s.valueText(col.var, k, nullptr, filtered, -1);
                    any = any || !texts.last().isEmpty();
                }
            }
            // Flags, error values and infos do not keep a row: one value or text in the chosen
            // columns is needed.
            if (!any)
                continue;
            // Full metadata goes to the first row written, not to sample 0. If sample 0 is empty
            // and sample 1 has a value, the row of sample 1 carries it.
            QString row = first || !o.compact ? fullMeta : emptyMeta;
            first = false;
            for (int j = 0; j < columns.size(); ++j)
                appendFields(row, columns.at(j), k, texts.at(j), s, o, time);
            // Samples without a stored flag, including the single row of a station without
            // samples, get the missing flag of the sample scheme.
            if (o.dataFlags)
                row += sep + spreadsheet::flagText(k < sampleFlags.size() ? sampleFlags.at(k)
                                                                          : sampleMissingFlag);
            out.line(row);
        }
        // The history follows the rows of its station, so its place in the file ties it to that
        // station. The extra text is repeated after each station.
        if (o.history) {
            for (const QString &h : s.history())
                out.line(QStringLiteral("//<History>%1</History>").arg(lineText(h)));
            if (!o.extraHistory.isEmpty())
                out.line(QStringLiteral("//<History>%1</History>").arg(lineText(o.extraHistory)));
        }
        // Counts stations read, even those whose rows were all dropped.
        ++written;
    }

    // A cancelled or failed export leaves no partial file, and an earlier
    // file of that name as it was: the new one is put in place only when
    // complete.
    const bool committed = aborted ? (out.cancel(), false) : out.commit();
    copyLinkedFiles(path);
    if (depth >= 0)
        m_progress->end(depth);
    // 0 stands for a failed or cancelled export, but also for a complete file in which no station
    // could be written.
    return committed ? written : 0;
}

// Reads just the station headers, as no sample is written; this makes it much lighter per station
// than write().
int RSpreadsheetWriter::writeStationList(const QString &path, const RSpreadsheetOptions &o,
                                         const int *stationIds, int count)
{
    HUXCollection *c = m_collection;
    if (!c || !m_station || (count > 0 && !stationIds))
        return 0;
    const QString sep = o.separator;
    Output out(path);
    if (!out.open())
        return 0;

    int depth = -1;
    int stride = 1;
    if (m_progress && count > 1000) {
        depth = m_progress->begin(ExportTaskId, count / 50);
        // Spreads the progress steps over the list: 5000 stations give a stride of 100 and so 50
        // steps, each of which can cancel.
        stride = qMax(1, count / 50);
    }
    for (const QString &line : spreadsheet::headerLines(
             *c, QLatin1String(spreadsheet::StationListVersion), o.software, o.missingText))
        out.line(lineText(line));
    out.line(QStringLiteral("//"));
    const QList<int> *extra = &o.metaSelection;
    // The two leading columns are added here and not by metaHeader(); the rows below put their
    // fields in front of metaText() in the same way.
    out.line(QStringLiteral("Station ID") + sep + QStringLiteral("Accession Number") + sep
             + spreadsheet::metaHeader(c, o.isoDates, o.metaFlags, sep, extra));

    bool aborted = false;
    int written = 0;
    HUXStation &s = *m_station;
    for (int i = 0; i < count; ++i) {
        if (depth >= 0 && i % stride == 0 && m_progress->step(true)) {
            aborted = true;
            break;
        }
        const int id = stationIds[i];
        if (s.readHeader(id) != HUX::NoErr)
            continue;
        // Station ids count from 0 inside the program and from 1 in the file, so index 0 is
        // written as 1.
        out.line(QString::number(id + 1) + sep
                 + fieldText(s.metaValueTextByType(HUXVariable::METAACCESSIONNUMBER), sep) + sep
                 + spreadsheet::metaText(s, c, o.longitudeRange, o.isoDates, 1, o.metaFlags, true,
                                         sep, extra));
        ++written;
    }
    // The comma expression cancels the file and yields false, so both outcomes meet in one flag
    // and the progress is ended either way.
    const bool committed = aborted ? (out.cancel(), false) : out.commit();
    if (depth >= 0)
        m_progress->end(depth);
    return committed ? written : 0;
}
