/*
 * Fills collections with made-up stations, loads them back and moves raw bytes through C streams,
 * timing each so that the figures can be set side by side. A Format supplies the file name, the
 * creation hint and the kind of meta variables, and collectionPath gives the writer and the reader
 * the same path, so readStations finds what writeStations left in a folder for that Format. Both
 * return a result whose ok is set only at the very end, so its times count only when ok is true.
 * Separately, ensureApplication and dropPlainApplication share one owned QCoreApplication, which
 * has to be gone before a case can make a GUI application.
 */
#include "benchstations.h"

#include "allformats.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "pcollection.h"
#include "pgencollection.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace bench {

namespace {

// Runs during static initialisation, so the formats are registered without a call from the
// benchmarks.
const bool formatsRegistered = [] {
    registerAllCollectionFormats();
    return true;
}();

constexpr size_t Piece = 1 << 16;

// The caller owns the returned variables; writeStations frees them once the collection has been
// created.
QList<HUXVariable *> metaVariablesFor(const Format &format)
{
    if (format.code == PCollection::GenericFormat)
        return PGenCollection::newMetaVariables();
    return createMandatoryMetaVariablesFor(format.code);
}

} // namespace

const Format CF6 = {"CF6", PCollection::CF6Format, "", "c.hux"};
const Format CF5 = {"CF5", PCollection::CF5Format, HUXCollection::CF5Hint, "c.hux"};
const Format Generic = {"Generic", PCollection::GenericFormat, HUXCollection::GenericHint, "c.var"};

const Format *formatNamed(const QString &name)
{
    // The addresses are those of namespace-scope constants, so the returned pointer stays valid
    // for the whole run.
    for (const Format *f : {&CF6, &CF5, &Generic}) {
        if (name.compare(QLatin1String(f->name), Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

QString benchFolderTemplate(const QString &name)
{
    // An unset and an empty variable both fall back to the temporary folder. The X's at the end
    // are the part QTemporaryDir replaces to get a unique name.
    const QByteArray parent = qgetenv("TIDESCOPE_BENCH_DIR");
    return (parent.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(parent)) + QLatin1Char('/')
           + name + QStringLiteral("-XXXXXX");
}

QString collectionPath(const Format &format, const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(format.file));
}

QStringList stationFiles(const Format &format, const QString &folder)
{
    const QString path = collectionPath(format, folder);
    if (format.code == PCollection::GenericFormat) {
        // Cuts the four characters of ".var", so "c.var" gives "c.hob" and "c.dob" beside it. A
        // longer or shorter extension in Generic would need another count here.
        const QString stem = path.left(path.size() - 4);
        return {stem + QStringLiteral(".hob"), stem + QStringLiteral(".dob")};
    }
    // "c" has to stay the base name of the "c.hux" that CF6 and CF5 use as their file.
    const QString data = PCollection::dataDirectory(format.code, QDir(folder).absolutePath() + QLatin1Char('/'),
                                                    QStringLiteral("c"));
    return {QDir(data).filePath(QStringLiteral("metadata")), QDir(data).filePath(QStringLiteral("data"))};
}

qint64 folderBytes(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

void clearFolder(const QString &folder)
{
    // Removes the folder with everything below it and makes it again, so it must be a folder given
    // over to the bench. A second writeStations into the same folder replaces the first
    // collection.
    QDir dir(folder);
    if (dir.exists())
        dir.removeRecursively();
    QDir().mkpath(folder);
}

WriteResult writeStations(const Format &format, const QString &folder, const Shape &shape,
                          bool writeThrough)
{
    WriteResult result;
    clearFolder(folder);
    QList<HUXVariable *> meta = metaVariablesFor(format);
    QList<HUXVariable *> data;
    for (int v = 0; v < shape.variables; ++v)
        data << new HUXVariable(QStringLiteral("V%1").arg(v), QString(), 3, 0, HUXVariable::BASIC,
                                HUXVariable::FLOAT, 4);
    HUXCollection c(collectionPath(format, folder), QLatin1String(format.hint));
    const HUX::Status created =
        c.create(meta, data, 0, HUXCollection::Ocean, HUXCollection::Profiles, 0, 0);
    // Freed before the status is looked at, so that a failed create does not leak them. From here
    // on only variables obtained from the collection itself are used.
    deleteVariables(meta);
    deleteVariables(data);
    if (created != HUX::NoErr || c.open(PCollection::ReadWrite, QString()) != HUX::NoErr) {
        result.error = QStringLiteral("cannot create the collection");
        return result;
    }
    QVector<HUXVariable *> vars;
    for (int v = 0; v < shape.variables; ++v)
        vars << c.variable(v);
    HUXVariable *cruise = c.metaVariableByType(HUXVariable::METACRUISE);
    HUXVariable *label = c.metaVariableByType(HUXVariable::METASTATION);
    // One row of flags serves every variable of every station, so it needs just shape.samples
    // entries.
    QVector<quint8> flags(shape.samples, '0');
    HUXStation s(&c, 100);

    // What a plain fwrite does not do, making up the texts and values, is
    // done for a batch of stations at a time outside the timed region; the
    // collection's own work, filling a station and storing it, is timed.
    constexpr int Batch = 256;
    // At least 1, as the station number is divided by it below.
    const int perCruise = std::max(1, shape.stationsPerCruise);
    const size_t perStation = static_cast<size_t>(shape.variables) * static_cast<size_t>(shape.samples);
    std::vector<double> values(Batch * perStation);
    QVector<QString> cruises(Batch), labels(Batch);

    QElapsedTimer timer;
    qint64 nanoseconds = 0;
    timer.start();
    c.backEnd()->setWriteThrough(writeThrough);
    nanoseconds += timer.nsecsElapsed();
    // The last batch may be short: 100000 stations make 390 full batches and one of 160.
    for (int first = 0; first < shape.stations; first += Batch) {
        const int last = std::min(shape.stations, first + Batch);
        for (int i = first; i < last; ++i) {
            const int b = i - first;
            cruises[b] = QStringLiteral("CR%1").arg(i / perCruise);
            labels[b] = QString::number(i);
            double *out = values.data() + static_cast<size_t>(b) * perStation;
            for (int v = 0; v < shape.variables; ++v) {
                for (int k = 0; k < shape.samples; ++k)
                    *out++ = v * 100.0 + k + i * 1e-3;
            }
        }
        // Restarting here discards the time spent making up the batch; only the loop below is
        // added to the total.
        timer.restart();
        for (int i = first; i < last; ++i) {
            const int b = i - first;
            s.resetMetaData();
            s.setTextValue(cruise, 0, cruises[b], '0');
            s.setTextValue(label, 0, labels[b], '0');
            // Positions wrap round within valid ranges, 0 to 359.9 and -90 to 89.9: station 4000
            // lies at longitude 40 and latitude -50. Days stop at 28 so that every month has them.
            s.setMetaValueByType(HUXVariable::METALONGITUDE, (i % 3600) * 0.1, '0');
            s.setMetaValueByType(HUXVariable::METALATITUDE, (i % 1800) * 0.1 - 90.0, '0');
            s.setMetaValueByType(HUXVariable::METAYEAR, 2000 + i % 20, '0');
            s.setMetaValueByType(HUXVariable::METAMONTH, 1 + i % 12, '0');
            s.setMetaValueByType(HUXVariable::METADAY, 1 + i % 28, '0');
            const double *in = values.data() + static_cast<size_t>(b) * perStation;
            // The batch holds a station's values variable by variable, so variable v starts v
            // times shape.samples after the station's first value.
            for (int v = 0; v < shape.variables; ++v)
                s.setValues(vars[v], shape.samples, in + static_cast<size_t>(v) * shape.samples,
                            flags.constData());
            const HUX::Status stored = s.write(-1, false, true);
            if (stored != HUX::NoErr) {
                result.error = QStringLiteral("cannot store station %1 (status %2)").arg(i).arg(int(stored));
                return result;
            }
        }
        nanoseconds += timer.nsecsElapsed();
    }
    // Closing belongs to the timed work, as the plain write it is compared with includes its
    // fclose.
    timer.restart();
    c.backEnd()->logImportedFiles({QStringLiteral("bench")}, QString());
    c.close();
    nanoseconds += timer.nsecsElapsed();
    result.seconds = nanoseconds / 1e9;
    result.ok = true;
    return result;
}

ReadResult readStations(const Format &format, const QString &folder, int stations)
{
    ReadResult result;
    QElapsedTimer timer;
    timer.start();
    HUXCollection c(collectionPath(format, folder), QString());
    if (c.open(PCollection::ReadOnly, QString()) == HUX::CollOpenErr) {
        result.error = QStringLiteral("cannot open the collection");
        return result;
    }
    result.openSeconds = timer.nsecsElapsed() / 1e9;
    // A negative count means all stations, and a count beyond the end is cut to what the
    // collection holds.
    const int n = stations < 0 ? c.stationCount() : std::min(stations, c.stationCount());
    QVector<HUXVariable *> vars;
    for (int v = 0; v < c.variableCount(); ++v)
        vars << c.variable(v);
    // Every variable's values and flags in one call per station, as a table
    // or an export reads whole stations.
    const int varCount = vars.size();
    std::vector<const double *> values(static_cast<size_t>(varCount));
    std::vector<const quint8 *> flags(static_cast<size_t>(varCount));
    double sum = 0.0;
    timer.restart();
    HUXStation s(&c, 100);
    for (int i = 0; i < n; ++i) {
        if (s.readData(i) != HUX::NoErr) {
            result.error = QStringLiteral("cannot read station %1").arg(i);
            return result;
        }
        const int samples = s.sampleCount();
        // A station without samples counts as a failure; the sum below would otherwise index
        // sample -1.
        if (samples < 1
            || s.valuesAndFlags(vars.data(), varCount, false, values.data(), flags.data()) != varCount) {
            result.error = QStringLiteral("station %1 without values").arg(i);
            return result;
        }
        for (int v = 0; v < varCount; ++v) {
            if (!flags[static_cast<size_t>(v)]) {
                result.error = QStringLiteral("station %1 without flags").arg(i);
                return result;
            }
            // Takes the last value and the first flag of each variable, which keeps the summing
            // cheap beside the loading. For variable 0 of station 0 with 50 samples that is 49
            // plus 48, the code of '0'.
            sum += values[static_cast<size_t>(v)][samples - 1] + flags[static_cast<size_t>(v)][0];
        }
    }
    result.readSeconds = timer.nsecsElapsed() / 1e9;
    result.checksum = sum;
    result.ok = true;
    return result;
}

double plainWrite(const QString &path, qint64 bytes)
{
    std::vector<char> buffer(Piece, 'x');
    QElapsedTimer timer;
    timer.start();
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return -1.0;
    bool ok = true;
    for (qint64 left = bytes; ok && left > 0;) {
        // The last piece carries the remainder: 100000 bytes go out as 65536 and 34464.
        const size_t n = static_cast<size_t>(std::min<qint64>(left, Piece));
        ok = std::fwrite(buffer.data(), 1, n, f) == n;
        left -= static_cast<qint64>(n);
    }
    // fclose stands first in the condition so that the file is closed even after a failed write.
    // It also flushes what is still buffered, so its failure counts as a failed write.
    ok = std::fclose(f) == 0 && ok;
    const double seconds = timer.nsecsElapsed() / 1e9;
    return ok ? seconds : -1.0;
}

double plainRead(const QStringList &paths, qint64 *bytes)
{
    std::vector<char> buffer(Piece);
    qint64 total = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : paths) {
        FILE *f = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!f)
            return -1.0;
        size_t n;
        while ((n = std::fread(buffer.data(), 1, Piece, f)) > 0)
            total += static_cast<qint64>(n);
        std::fclose(f);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The count is optional, and is left untouched when a file cannot be opened.
    if (bytes)
        *bytes = total;
    return seconds;
}

} // namespace bench

namespace {

// Holds the application made by ensureApplication, and null when there is none; a function-local
// static, so it exists from the first call on.
std::unique_ptr<QCoreApplication> &plainApplication()
{
    static std::unique_ptr<QCoreApplication> app;
    return app;
}

} // namespace

void bench::ensureApplication()
{
    // Static because QCoreApplication keeps referring to argc and argv for as long as it lives,
    // well past this call.
    static int argc = 1;
    static char name[] = "tidescope_bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        plainApplication().reset(new QCoreApplication(argc, argv));
}

bool bench::dropPlainApplication()
{
    std::unique_ptr<QCoreApplication> &app = plainApplication();
    // An application made elsewhere is left alone and reported as false, which guiApplication and
    // widgetApplication turn into an error.
    if (!app || QCoreApplication::instance() != app.get())
        return false;
    // Destroying it clears QCoreApplication::instance(), so the caller can construct its own
    // application next, and a later ensureApplication can make a new plain one.
    app.reset();
    return true;
}
