// The WHP exchange exports of a collection: the bottle file of every sample
// of the stations and the CTD archive of one file per station (layout in
// whpexchangeformat.h). Both write beside the target and put the result in
// place only when it is complete, so a failed export leaves an earlier file
// of that name as it was.

#include "rcollection.h"

#include "archives.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "linkpaths.h"
#include "missingvalues.h"
#include "rprogress.h"
#include "rspreadsheetwriter.h"
#include "rstation.h"
#include "whpexchangeformat.h"
#include "zipdevice.h"

#include <QBitArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QSaveFile>
#include <QTextStream>
#include <QVector>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace whpexchange;

namespace {

constexpr int ExportTaskId = 16;
// The names and units are matched by index, and exportWhpCtd relies on the order: index 0 is the
// column that may be converted from depth, the last index the one that may be converted to
// UMOL/KG.
constexpr int CtdColumnCount = 4;
const char *const CtdNames[CtdColumnCount] = {"CTDPRS", "CTDTMP", "CTDSAL", "CTDOXY"};
const char *const CtdUnits[CtdColumnCount] = {"DBAR", "ITS-90", "PSS-78", "UMOL/KG"};

// One exported variable with the loaded station's samples, copied: the
// station's buffers may move when the next variable is read.
struct Column
{
    // Not owned. Both exports skip a null variable before adding a column, so the functions below
    // use it without a check.
    HUXVariable *var = nullptr;
    QString name;
    QString units;
    bool errors = false;
    // Set when the variable holds depths: loadColumn then replaces each value by the pressure for
    // the station's latitude.
    bool toPressure = false;
    bool toUmolPerKg = false;
    // Empty for a text variable or when the station has no values; valueAt then reports every
    // sample as missing.
    QVector<double> values;
    QVector<quint8> flags;
    QVector<double> errorValues;
};

// Refills one column from the station that was read last, so readData must have succeeded first
// and n must be that station's sample count. The unit conversions happen here once, which lets the
// row writers use the values as they are.
void loadColumn(Column &col, RStation &s, bool filtered, int n, double latitude)
{
    // The same Column objects serve station after station. Without the clearing, a variable that
    // the next station lacks would keep the samples of the station before.
    col.values.clear();
    col.flags.clear();
    col.errorValues.clear();
    if (col.var->isNumeric()) {
        if (const double *v = s.varValues(col.var, filtered))
            col.values = QVector<double>(v, v + n);
    }
    for (double &v : col.values) {
        // A missing value is a number too, so it has to be passed over before the conversions,
        // which would turn it into an ordinary looking result.
        if (HUX::isMissing(v))
            continue;
        // Pressure depends on latitude as well as depth. With no latitude the value becomes
        // missing, so that a raw depth is never written in a column headed DBAR.
        if (col.toPressure)
            v = HUX::isMissing(latitude) ? HUX::MissingValue : pressureFromDepth(v, latitude);
        if (col.toUmolPerKg)
            v = oxygenUmolPerKg(v);
    }
    if (const quint8 *f = s.qualityFlags(col.var))
        col.flags = QVector<quint8>(f, f + n);
    if (col.errors) {
        if (const double *e = s.errorValues(col.var))
            col.errorValues = QVector<double>(e, e + n);
    }
}

double valueAt(const Column &col, int k)
{
    // The one bounds check for values: a column that loaded nothing has size 0, so every k falls
    // through to missing.
    return k < col.values.size() ? col.values.at(k) : HUX::MissingValue;
}

// Text values do not count: they are written -999.
bool hasValue(const QVector<Column> &columns, int k)
{
    for (const Column &col : columns) {
        if (!HUX::isMissing(valueAt(col, k)))
            return true;
    }
    return false;
}

QString flagField(const Column &col, int k)
{
    // The stored flag is translated from the variable's own flag set to WOCE bottle flags. Without
    // loaded flags, the variable's flag for missing values is written instead. The CTD entries use
    // this same scheme.
    if (k < col.flags.size())
        return flagText(static_cast<quint8>(col.var->qualityFlagSet()->convertFlag(
            static_cast<char>(col.flags.at(k)), HUXQualityFlagSet::WOCEBOTTLE)));
    return flagText(static_cast<quint8>(col.var->missingValueQualityFlag()));
}

// The progress level of an export of more than 10 stations, stepped every
// 20 stations.
class ExportProgress
{
public:
    ExportProgress(RProgress *progress, int count)
        : m_progress(progress && count > 10 ? progress : nullptr)
    {
        // The step total matches the stepping in cancelledAt: 100 stations give 100 / 20 = 5
        // steps, taken at stations 0, 20, 40, 60 and 80.
        if (m_progress)
            m_depth = m_progress->begin(ExportTaskId, count / 20);
    }
    ~ExportProgress()
    {
        // Closing the level in the destructor covers a loop left early by break as well as one
        // that runs to its end.
        if (m_progress)
            m_progress->end(m_depth);
    }
    // True when the user cancelled.
    bool cancelledAt(int i) { return m_progress && i % 20 == 0 && m_progress->step(true); }

private:
    RProgress *m_progress;
    int m_depth = -1;
};

// Reports the error and yields the count 0 in one expression. An export that finds no readable
// station also returns 0, so the count alone does not tell failure from an empty result.
int failed(HUX::Status status, const QString &text)
{
    HUX::fail(status, text);
    return 0;
}

// A new empty file beside path, made by this call alone (O_EXCL), with the
// permissions a new file gets; empty when none could be made.
QString reserveFileBeside(const QString &path)
{
    const QFileInfo info(path);
    // The name carries the process id and a counter: for /data/a.zip in process 42 the first try
    // is /data/.a.zip.42.0.part. Staying in the target's folder keeps the later rename within one
    // directory.
    const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName()
                         + QStringLiteral(".%1.").arg(QCoreApplication::applicationPid());
    for (int n = 0; n < 1000; ++n) {
        const QString candidate = stem + QString::number(n) + QStringLiteral(".part");
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            // The file exists but is closed at this point; the caller opens it again by name and
            // has to remove it on every failure path.
            return candidate;
        }
        // Another number helps only when the name is taken. Any other error, such as a folder that
        // cannot be written, would come back for each of the 1000 tries.
        if (errno != EEXIST)
            break;
    }
    return QString();
}

// Copies the gathered linked documents into "<name>.misc/" beside the
// exported file; added to, never emptied, since the folder may hold files
// that the export did not put there.
void copyLinkedDocuments(const QHash<QString, int> &links, const QString &miscDir,
                     const QString &outputPath)
{
    if (links.isEmpty() || miscDir.isEmpty())
        return;
    const QString target = RSpreadsheetWriter::linkedFilesFolder(outputPath);
    const QString exportFolder = QFileInfo(outputPath).absolutePath();
    // The first test keeps mkpath from creating folders outside the export folder; the second
    // repeats it once the folder exists, just before anything is copied. A refusal ends quietly
    // and does not change the result of the export.
    if (!linkpaths::staysInside(target, exportFolder) || !QDir().mkpath(target)
        || !linkpaths::staysInside(target, exportFolder))
        return;
    linkpaths::copyLinkedFiles(links, miscDir, target, true);
}

// Each column expands to name, optional flag, optional error, in that order. bottleUnitsLine and
// bottleRow must make the same choices, or fields shift against their headings. A column X with
// both extras gives X,X_FLAG_W,X_STANDARD_DEV.
QString bottleHeaderLine(const QVector<Column> &columns, bool dataFlags)
{
    QString line = QStringLiteral("EXPOCODE,STNNBR,CASTNO,SAMPNO,DATE,TIME,LATITUDE,LONGITUDE,DEPTH");
    for (const Column &col : columns) {
        line += QLatin1Char(',') + col.name;
        if (dataFlags)
            line += QLatin1Char(',') + col.name + QStringLiteral("_FLAG_W");
        if (col.errors)
            line += QLatin1Char(',') + col.name + QStringLiteral("_STANDARD_DEV");
    }
    return line;
}

QString bottleUnitsLine(const QVector<Column> &columns, bool dataFlags)
{
    // The latitude unit reads "DEGRESS_NORTH" as in the bottle files this
    // program has always written; readers take the units of the position
    // columns as they come.
    QString line = QStringLiteral(",,,,,,DEGRESS_NORTH,DEGREES_EAST,M");
    for (const Column &col : columns) {
        line += QLatin1Char(',') + col.units;
        // Flags have no unit, but the empty field is needed to keep the following units under
        // their names.
        if (dataFlags)
            line += QLatin1Char(',');
        if (col.errors)
            line += QLatin1Char(',') + col.units;
    }
    return line;
}

QString bottleRow(const StationFields &f, int k, const QVector<Column> &columns, bool dataFlags)
{
    // SAMPNO is the place of the sample in the station, counted from 1, not a count of rows
    // written. If the second of three samples has no values, the rows carry 1 and 3.
    QString row = QStringList{f.expocode, f.stnnbr, f.castno, QString::number(k + 1),
                              f.date, f.time, f.latitude, f.longitude, f.depth}
                      .join(QLatin1Char(','));
    for (const Column &col : columns) {
        row += QLatin1Char(',') + valueText(valueAt(col, k), *col.var);
        if (dataFlags)
            row += QLatin1Char(',') + flagField(col, k);
        if (col.errors) {
            // The comma is written before the test, so a missing or non-finite error leaves an
            // empty field and the row keeps its width.
            row += QLatin1Char(',');
            const double e = k < col.errorValues.size() ? col.errorValues.at(k) : HUX::MissingValue;
            // Errors get three decimals more than the variable's own digits: 2 digits give 5
            // decimals. qMax keeps the precision from going negative, so -4 digits give 0
            // decimals.
            if (!HUX::isMissing(e) && std::isfinite(e))
                row += QString::number(e, 'f', qMax(0, col.var->significantDigits() + 3));
        }
    }
    return row;
}

QByteArray ctdEntryText(const QStringList &header, const StationFields &f,
                        const QVector<Column> &columns, int n)
{
    QStringList lines = header;
    // The 9 counts the NUMBER_HEADERS line itself and the eight lines from EXPOCODE to DEPTH.
    // Adding or dropping one of them means changing the number.
    lines << QStringLiteral("NUMBER_HEADERS = 9") << QStringLiteral("EXPOCODE = ") + f.expocode
          << QStringLiteral("STNNBR = ") + f.stnnbr << QStringLiteral("CASTNO = ") + f.castno
          << QStringLiteral("DATE = ") + f.date << QStringLiteral("TIME = ") + f.time
          << QStringLiteral("LATITUDE = ") + f.latitude
          << QStringLiteral("LONGITUDE = ") + f.longitude << QStringLiteral("DEPTH = ") + f.depth;
    QStringList names, units;
    for (const Column &col : columns) {
        // Names and units grow in pairs, with an empty unit for the flag, so both lines have two
        // fields per column just like the data rows.
        names << col.name << col.name + QStringLiteral("_FLAG_W");
        units << col.units << QString();
    }
    lines << names.join(QLatin1Char(',')) << units.join(QLatin1Char(','));
    for (int k = 0; k < n; ++k) {
        // Samples without a numeric value are left out. A station where that holds for all samples
        // still gives an entry with headers and END_DATA.
        if (!hasValue(columns, k))
            continue;
        QStringList fields;
        for (const Column &col : columns)
            fields << valueText(valueAt(col, k), *col.var) << flagField(col, k);
        lines << fields.join(QLatin1Char(','));
    }
    lines << QStringLiteral("END_DATA");
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

} // namespace

int RCollection::exportWhpBottle(const QString &path, HUXSampleFilter *filter, bool dataFlags,
                                 bool errors, bool depthToPressure, const QList<int> &variableIds,
                                 const int *stationIds, int stationCount, const QString &stamp,
                                 const QString &comment, const QString &software,
                                 const QString &source)
{
    if (stationCount > 0 && !stationIds)
        return failed(HUX::BadParameter, QStringLiteral("no station ids for %1 stations").arg(stationCount));
    RStation station(this, WorkingStationCapacity);
    if (filter)
        station.setSampleFilter(*filter);
    const bool filtered = filter != nullptr;

    // One bit per variable id, set where these stations have error values. It is asked for before
    // the loop because the header line, written first, must already know which columns carry
    // errors.
    const QBitArray withErrors =
        errors ? varsWithErrorValues(stationIds, stationCount) : QBitArray();
    QVector<Column> columns;
    for (int i = 0; i < variableIds.size(); ++i) {
        Column col;
        col.var = variable(variableIds.at(i));
        if (!col.var)
            continue;
        const int id = variableIds.at(i);
        // The test is on the place in the list, not on the columns added so far: when the first id
        // gives no variable, no later one takes over the CTDPRS name.
        if (i == 0) {
            col.name = QStringLiteral("CTDPRS");
            col.units = QStringLiteral("DBAR");
            col.toPressure = depthToPressure;
        } else {
            col.name = fieldText(col.var->label(true));
            col.units = fieldText(col.var->units(true));
        }
        // The range test on id must come before testBit, which may not be called with an index
        // outside the array.
        col.errors = errors && !col.var->isDerived() && col.var->isNumeric() && id >= 0
                     && id < withErrors.size() && withErrors.testBit(id);
        columns << col;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return failed(HUX::FileOpenErr,
                      QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QString &line :
         headerLines(Bottle, stamp, comment, software, source, QDateTime::currentDateTime()))
        out << line << '\n';
    out << bottleHeaderLine(columns, dataFlags) << '\n'
        << bottleUnitsLine(columns, dataFlags) << '\n';

    const int decimals = positionDecimals(*this);
    QHash<QString, int> links;
    int written = 0;
    bool cancelled = false;
    {
        ExportProgress progress(this->progress(), stationCount);
        for (int i = 0; i < stationCount; ++i) {
            if (progress.cancelledAt(i)) {
                cancelled = true;
                break;
            }
            // A station that cannot be read is skipped and not counted; the export goes on with
            // the next.
            if (station.readData(stationIds[i]) != HUX::NoErr)
                continue;
            station.collectAllLinkedFiles(links, this);
            const StationFields fields = stationFields(station, *this, decimals);
            const int n = station.sampleCount();
            const double latitude = station.latitude();
            for (Column &col : columns)
                loadColumn(col, station, filtered, n, latitude);
            for (int k = 0; k < n; ++k) {
                if (hasValue(columns, k))
                    out << bottleRow(fields, k, columns, dataFlags) << '\n';
            }
            ++written;
        }
    }
    if (cancelled) {
        // After cancelWriting, commit discards the temporary file instead of renaming it, so the
        // target stays untouched.
        file.cancelWriting();
        file.commit();
        return failed(HUX::UserAbort, QStringLiteral("export to %1 cancelled").arg(path));
    }
    out << "END_DATA";
    // The stream buffers its text. Flushing pushes the tail into the file before the status is
    // checked and the file committed.
    out.flush();
    // Taken beforehand because a bad stream status short-circuits the condition: commitSaveFile is
    // then not called and cannot fill in the reason.
    QString why = file.errorString();
    if (out.status() != QTextStream::Ok || !commitSaveFile(file, &why))
        return failed(HUX::FileWriteErr, QStringLiteral("cannot write %1: %2").arg(path, why));
    // Runs only after the commit, so a cancelled or failed export adds nothing to the documents
    // folder.
    copyLinkedDocuments(links, miscDir(), path);
    return written;
}

int RCollection::exportWhpCtd(const QString &path, HUXSampleFilter *filter, bool depthToPressure,
                              bool oxygenInMlPerLitre, const QList<int> &variableIds,
                              const int *stationIds, int stationCount, const QString &stamp,
                              const QString &comment, const QString &software,
                              const QString &source)
{
    if (stationCount > 0 && !stationIds)
        return failed(HUX::BadParameter, QStringLiteral("no station ids for %1 stations").arg(stationCount));
    RStation station(this, WorkingStationCapacity);
    if (filter)
        station.setSampleFilter(*filter);
    const bool filtered = filter != nullptr;

    // The columns are named by their place in the list; an unset variable
    // (no salinity or no oxygen) leaves its column out.
    QVector<Column> columns;
    // Ids beyond the fourth are ignored. The index i also picks name, unit and conversion, so with
    // the third id unset the fourth is still CTDOXY and still converted.
    for (int i = 0; i < qMin(int(variableIds.size()), CtdColumnCount); ++i) {
        Column col;
        col.var = variable(variableIds.at(i));
        if (!col.var)
            continue;
        col.name = QLatin1String(CtdNames[i]);
        col.units = QLatin1String(CtdUnits[i]);
        col.toPressure = i == 0 && depthToPressure;
        col.toUmolPerKg = i == CtdColumnCount - 1 && oxygenInMlPerLitre;
        columns << col;
    }

    const QString temporary = reserveFileBeside(path);
    if (temporary.isEmpty())
        return failed(HUX::FileOpenErr,
                      QStringLiteral("cannot write %1: no file can be made beside it").arg(path));
    ZipDevice zip;
    if (!zip.openArchive(temporary, QIODevice::WriteOnly)) {
        QFile::remove(temporary);
        return failed(HUX::FileOpenErr,
                      QStringLiteral("cannot write %1: %2").arg(path, zip.errorString()));
    }

    // One time stamp serves the header text and all entries, so everything in the archive agrees
    // even when the export takes long.
    const QDateTime start = QDateTime::currentDateTime();
    const QStringList header = headerLines(Ctd, stamp, comment, software, source, start);
    const int decimals = positionDecimals(*this);
    int written = 0;
    QString failure;
    {
        ExportProgress progress(this->progress(), stationCount);
        for (int i = 0; i < stationCount; ++i) {
            // A cancel keeps the entries written so far.
            if (progress.cancelledAt(i))
                break;
            if (station.readData(stationIds[i]) != HUX::NoErr)
                continue;
            const int n = station.sampleCount();
            const double latitude = station.latitude();
            for (Column &col : columns)
                loadColumn(col, station, filtered, n, latitude);
            const QByteArray text =
                ctdEntryText(header, stationFields(station, *this, decimals), columns, n);
            const QString name = ctdEntryName(path, i, stationCount);
            // The calls run in this order and stop at the first failure; comparing sizes also
            // catches a short write. One bad entry ends the loop and fails the whole export.
            if (!zip.openEntry(name, start, false, 8) || zip.write(text) != text.size()
                || !zip.closeEntry()) {
                failure = QStringLiteral("entry %1 (station %2): %3")
                              .arg(name)
                              .arg(stationIds[i])
                              .arg(zip.errorString());
                break;
            }
            ++written;
        }
    }
    // Closed before the archive is listed and renamed, since both work on the file by name and
    // need its complete contents.
    zip.close();

    // The archive counts only when it reads back with every entry written.
    QVector<ZipEntryInfo> entries;
    if (failure.isEmpty() && (!listZipEntries(temporary, &entries, written + 1)
                              || entries.size() != written))
        failure = QStringLiteral("the archive does not read back: %1").arg(HUX::lastErrorText());
    if (failure.isEmpty()) {
        const QFileInfo old(path);
        // The rename brings the temporary file's own permissions along, so those of the file being
        // replaced are copied to it first.
        if (old.exists())
            QFile::setPermissions(temporary, old.permissions());
        if (!renameFile(temporary, path))
            failure = QStringLiteral("cannot replace the file");
    }
    // Failures from writing, reading back and renaming all meet here, where the temporary file is
    // removed. The target has not been replaced in any of these cases.
    if (!failure.isEmpty()) {
        QFile::remove(temporary);
        return failed(HUX::FileWriteErr, QStringLiteral("cannot write %1: %2").arg(path, failure));
    }
    return written;
}
