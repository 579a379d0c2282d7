#ifndef BINARYCOLLECTIONS_H
#define BINARYCOLLECTIONS_H

// Helpers for the tests of the CF5 and CF6 back ends: making a collection
// with chosen variables, building stations in memory and storing them, and
// reading little-endian fields out of the binary files.

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "huxerror.h"
#include "pcollection.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtEndian>

#include <chrono>
#include <memory>
#include <atomic>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace binarytest {

typedef HUXVariable V;

inline HUXVariable *dataVariable(const QString &label, int valueType, int byteLength = 4,
                                 const QString &units = QString())
{
    return new V(label, units, 3, 0, V::BASIC, valueType, byteLength);
}

inline HUXVariable *metaVariable(const QString &label, int varType, int valueType, int byteLength)
{
    return new V(label, QString(), 0, 0, varType, valueType, byteLength);
}

// A new collection of the format the hint chooses, created and open for
// reading and writing. Takes the variables (the collection clones them).
inline std::unique_ptr<HUXCollection> createCollection(const QString &path, const QString &hint,
                                                       QList<HUXVariable *> meta,
                                                       QList<HUXVariable *> data,
                                                       int primary = 0)
{
    std::unique_ptr<HUXCollection> c(new HUXCollection(path, hint));
    const HUX::Status created = c->create(meta, data, primary, HUXCollection::Ocean,
                                          HUXCollection::Profiles, 0, 0);
    deleteVariables(meta);
    deleteVariables(data);
    if (created != HUX::NoErr || c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

// The mandatory meta variables of the format (CF5: 101, CF6: 102).
inline QList<HUXVariable *> mandatoryMeta(int format)
{
    return createMandatoryMetaVariablesFor(format);
}

// Depth, temperature and salinity as data variables.
inline QList<HUXVariable *> profileVariables()
{
    return {dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
            dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
            dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8)};
}

inline HUX::Status setMeta(HUXStation &s, int varType, double value)
{
    return s.setMetaValueByType(varType, value, '1');
}

inline void setMetaText(HUXStation &s, HUXCollection &c, int varType, const QString &text)
{
    if (HUXVariable *v = c.metaVariableByType(varType))
        s.setTextValue(v, 0, text, '1');
}

// A station with a valid header and n samples of the first three data
// variables (depth 10 i, temperature t0 + i, salinity 35 + i / 100).
inline void fillProfile(HUXStation &s, HUXCollection &c, const QString &label, int n,
                        double t0 = 5.0)
{
    s.resetMetaData();
    setMetaText(s, c, V::METACRUISE, QStringLiteral("CR1"));
    setMetaText(s, c, V::METASTATION, label);
    setMetaText(s, c, V::METATYPE, QStringLiteral("B"));
    setMeta(s, V::METALONGITUDE, 10.5);
    setMeta(s, V::METALATITUDE, -20.25);
    setMeta(s, V::METAYEAR, 2021);
    setMeta(s, V::METAMONTH, 6);
    setMeta(s, V::METADAY, 15);
    setMeta(s, V::METAHOUR, 12);
    setMeta(s, V::METAMINUTE, 30);
    QVector<double> depth(n), temp(n), sal(n);
    QVector<quint8> flags(n, '1');
    for (int i = 0; i < n; ++i) {
        depth[i] = 10.0 * i;
        temp[i] = t0 + i;
        sal[i] = 35.0 + i / 100.0;
    }
    s.setValues(c.variable(0), n, depth.constData(), flags.constData());
    s.setValues(c.variable(1), n, temp.constData(), flags.constData());
    if (c.variableCount() > 2 && c.variable(2)->isNumeric())
        s.setValues(c.variable(2), n, sal.constData(), flags.constData());
}

// Appends the station and writes the new station count.
inline HUX::Status append(HUXStation &s, HUXCollection &c, bool validate = true)
{
    const HUX::Status status = s.write(-1, false, validate);
    if (status == HUX::NoErr)
        c.backEnd()->writeStationCount(-1);
    return status;
}

inline qint32 int32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

inline quint32 uint32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

inline qint64 int64At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint64>(bytes.constData() + offset);
}

// --- Damaging files for the readers' tests -----------------------------------

inline QByteArray le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

inline QByteArray le64(qint64 v)
{
    QByteArray b(8, '\0');
    qToLittleEndian<qint64>(v, b.data());
    return b;
}

// Overwrites bytes of a file in place.
inline bool patchFile(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek(offset) && f.write(bytes) == bytes.size();
}

// An inventory cache file in the data folder written after the collection's
// files last changed: the open then takes the files for the ones a sound
// read built the cache from and reads only the first and the last station
// record, which leaves a damaged record between them to the station reads
// (as after damage that kept the files' times, or whose cache a read of the
// damaged files wrote).
inline bool writeLaterInventoryCache(const QString &dataFolder)
{
    QFile f(dataFolder + QStringLiteral("/inventory"));
    // The bytes go out before the time is set: written at the close, they
    // would set it to the close's.
    if (!f.open(QIODevice::WriteOnly) || f.write("no cache of this program") < 0 || !f.flush())
        return false;
    return f.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime);
}

// Every station's header and samples read through one station object, in
// index order, with the getters called after each read whatever it gave.
struct StationReads
{
    QVector<HUX::Status> header;
    QVector<HUX::Status> data;
    QVector<int> samples;
    QStringList errors;
    int failed() const
    {
        int n = 0;
        for (int i = 0; i < header.size(); ++i)
            n += header.at(i) != HUX::NoErr || data.at(i) != HUX::NoErr;
        return n;
    }
};

inline StationReads readEveryStation(HUXCollection &c)
{
    StationReads r;
    HUXStation s(&c, 100);
    for (int i = 0; i < c.stationCount(); ++i) {
        HUX::clearLastError();
        const HUX::Status header = s.readHeader(i);
        const HUX::Status data = header == HUX::NoErr ? s.readData(i) : header;
        r.header << header;
        r.data << data;
        r.errors << HUX::lastErrorText();
        r.samples << s.sampleCount();
        for (int v = 0; v < c.variableCount(); ++v) {
            HUXVariable *var = c.variable(v);
            s.varValues(var, false);
            s.qualityFlags(var);
            s.errorValues(var);
            s.hasErrorValues(v);
            s.hasSampleInfos(v);
            s.varSampleCount(v);
        }
        s.sampleQualityFlags();
    }
    return r;
}

// A writer killed at a moment it does not choose: a forked child opens the
// collection, stores stations until a timer sends it SIGKILL and reports
// every store that returned. Station S<id> always holds depth 10 i and
// temperature id + i; every seventh store grows an earlier station, which
// moves it to the end.
struct KilledWrite
{
    QSet<int> returned;         // ids whose store returned NoErr
    QSet<quint32> accessions;   // accession numbers those stores gave out
    bool killed = false;
};

inline KilledWrite runKilledWriter(const QString &path, bool writeThrough, int killAfterMicros,
                                   int scale = 1, int steps = 100000)
{
    KilledWrite result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        HUXCollection c(path, QString());
        if (c.open(3, QString()) != HUX::NoErr)
            _exit(2);
        c.backEnd()->setWriteThrough(writeThrough);
        QVector<int> order;   // id of each station index
        QHash<int, int> samples;
        for (int i = 0; i < c.stationCount(); ++i) {
            HUXStation s(&c, 100);
            if (s.readHeader(i) != HUX::NoErr)
                _exit(3);
            order << s.metaValueTextByType(HUXVariable::METASTATION).mid(1).toInt();
            samples[order.last()] = s.sampleCount();
        }
        int next = 0;
        for (int id : order)
            next = qMax(next, id + 1);
        std::thread([killAfterMicros] {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros));
            kill(getpid(), SIGKILL);
        }).detach();
        for (int step = 0; step < steps; ++step) {
            HUXStation s(&c, 100);
            int index = -1;
            int id = next;
            if (step % 7 == 3 && !order.isEmpty()) {
                index = (step * 31) % order.size();
                id = order.at(index);
            }
            const int n = index < 0 ? (3 + id % 11) * scale : samples.value(id) + 5 * scale;
            fillProfile(s, c, QStringLiteral("S%1").arg(id), n, id);
            int at = index;
            if (s.write(at, false, true) != HUX::NoErr)
                _exit(4);
            if (index < 0) {
                order << id;
                ++next;
            } else {
                order.remove(index);
                order << id;
            }
            samples[id] = n;
            const QByteArray line = QByteArray::number(id) + ' '
                                    + QByteArray::number(qMax(0, s.accessionNumber())) + '\n';
            if (write(fds[1], line.constData(), static_cast<size_t>(line.size())) != line.size())
                _exit(5);
        }
        for (;;)
            pause();
    }
    close(fds[1]);
    // A child forked while another thread of this process held a lock of
    // the allocator (the sanitizers' included) can hang before its own
    // killer starts; the watchdog ends it, and the stations it returned
    // (none, then) are checked as usual.
    std::atomic<bool> finished{false};
    std::thread watchdog([pid, killAfterMicros, &finished] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(killAfterMicros)
                         + std::chrono::seconds(60);
        while (!finished.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!finished.load())
            kill(pid, SIGKILL);
    });
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        all.append(buffer, static_cast<int>(got));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    finished.store(true);
    watchdog.join();
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    for (const QByteArray &line : all.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() != 2)
            continue;
        result.returned.insert(f.at(0).toInt());
        if (f.at(1).toUInt() > 0)
            result.accessions.insert(f.at(1).toUInt());
    }
    return result;
}

// Checks every counted station of a collection against the pattern of
// runKilledWriter; the ids found, each once, or a failure text.
inline QString checkKilledStations(HUXCollection &c, QSet<int> *ids, QSet<quint32> *accessions)
{
    for (int i = 0; i < c.stationCount(); ++i) {
        HUXStation s(&c, 100);
        if (s.readData(i) != HUX::NoErr)
            return QStringLiteral("station %1 does not read").arg(i);
        const QString label = s.metaValueTextByType(HUXVariable::METASTATION);
        const int id = label.mid(1).toInt();
        if (ids->contains(id))
            return QStringLiteral("station %1 (%2) occurs twice").arg(i).arg(label);
        ids->insert(id);
        if (s.accessionNumber() > 0) {
            if (accessions->contains(static_cast<quint32>(s.accessionNumber())))
                return QStringLiteral("accession %1 occurs twice").arg(s.accessionNumber());
            accessions->insert(static_cast<quint32>(s.accessionNumber()));
        }
        const int n = s.sampleCount();
        // Each call may reuse the buffer of the one before.
        const double *p = s.varValues(c.variable(0), false);
        const QVector<double> depth = p ? QVector<double>(p, p + qMax(0, n)) : QVector<double>();
        p = s.varValues(c.variable(1), false);
        const QVector<double> temp = p ? QVector<double>(p, p + qMax(0, n)) : QVector<double>();
        if (n < 3 || depth.size() != n || temp.size() != n)
            return QStringLiteral("station %1 (%2) has %3 samples").arg(i).arg(label).arg(n);
        for (int k = 0; k < n; ++k) {
            if (depth[k] != 10.0 * k || temp[k] != id + k)
                return QStringLiteral("station %1 (%2) sample %3 differs").arg(i).arg(label).arg(k);
        }
    }
    return QString();
}

} // namespace binarytest

#endif
