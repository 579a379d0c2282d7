/*
 * Makes a collection whose contents follow from the station index, so that an expected export can
 * be worked out from the same records. makeStation computes a Station, makeCollection stores it
 * and appends it to the caller's list, and makeLinkedFiles writes documents that the comments and
 * sample infos name. The moduli in makeStation spread the special cases over different stations;
 * makeLinkedFiles and the expectation code repeat some of them and must change with them. The
 * accession number is the one member that comes from the storage.
 */
#ifndef SHEETFIXTURE_H
#define SHEETFIXTURE_H

// A CF6 collection of many stations for the export tests, with quality flags
// in two schemes, error values, sample infos, texts, station histories and
// linked documents, and the record of everything stored in it, from which
// the tests build what an export must contain (without the writer's code).

#include "fixturecollection.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace sheetfixture {

typedef HUXVariable V;

// Data variable indices.
enum { Depth = 0, Temperature = 1, Salinity = 2, Count = 3, Note = 4 };

// The sample vectors have n entries each, apart from salErrors and tempInfos, which may be empty.
struct Station
{
    QString cruise, label, type;
    double lon = 0, lat = 0;
    quint8 latFlag = '1';
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    QString comments;       // the comments-link meta value
    double botDepth = HUX::MissingValue;
    int n = 0;
    QVector<double> depth, temp, sal, count;
    QStringList notes;
    QVector<quint8> tempFlags, salFlags;
    QVector<double> salErrors; // empty: none stored
    QStringList tempInfos;     // empty: none stored
    QVector<quint8> sampleFlags;
    quint8 stationFlag = '1';
    QStringList history;
    // Stays -1 until makeCollection has written the station.
    int accession = -1;
};

// The temperature flags cycle through these SeaDataNet codes (not its
// missing-value code 9, which the storage turns into the default flag for a
// value that is present).
const char SdnCodes[] = {'1', '2', '3', '4', '8'};

// Uses no outside state and no random numbers, so an index gives the same station in each run. For
// example, i = 3 gives cruise CR0, type C, 4 samples, salinity errors, no infos and a missing
// bottom depth.
inline Station makeStation(int i)
{
    Station s;
    s.cruise = QStringLiteral("CR%1").arg(i / 10);
    s.label = QStringLiteral("S%1").arg(i);
    s.type = i % 2 ? QStringLiteral("C") : QStringLiteral("B");
    s.lon = -170.0 + 15.125 * i; // negative stored longitudes for the first stations
    // Stays within 90 degrees up to i = 33, where it is 88.5.
    s.lat = -60.0 + 4.5 * i;
    s.latFlag = i % 3 == 1 ? '4' : '1';
    s.year = 2000 + i;
    s.month = 1 + i % 12;
    // Ends at 28, so that the day exists in each month.
    s.day = 1 + i % 28;
    s.hour = i % 24;
    s.minute = (7 * i) % 60;
    // Only the even stations' comment files exist.
    s.comments = i % 2 == 0 ? QStringLiteral("c%1.txt | shared.pdf").arg(i)
                            : QStringLiteral("c%1.txt").arg(i);
    // Station 9 gets links that climb out of the folder, an absolute path, and out.txt, which
    // makeLinkedFiles turns into a link to a file outside. Only ok.txt is made as a plain file in
    // the comments folder.
    if (i == 9)
        s.comments = QStringLiteral("../escape.txt | /etc/passwd | a/../../b | out.txt | ok.txt");
    s.botDepth = i % 4 == 3 ? HUX::MissingValue : 1000.0 + 10 * i;
    // Gives 1 to 5 samples and never 0, so sample 0 can be used without a check.
    s.n = 1 + i % 5;
    for (int k = 0; k < s.n; ++k) {
        // Depth and Temperature are stored as 4-byte floats, while these vectors keep the double
        // values they were computed from.
        s.depth << 10.0 * k + 0.5 * i;
        s.temp << 5.0 + 0.125 * k + i / 1000.0;
        // The third sample has a tiny salinity, 3e-06 for station 2, which puts a very small
        // number among values near 35.
        s.sal << (k == 2 ? 1.0e-6 * (i + 1) : 35.0 + k / 100.0 + i * 1.0e-4);
        s.count << 10.0 * i + k;
        s.notes << QStringLiteral("n%1-%2").arg(i).arg(k);
        // The 5 is the length of SdnCodes. Adding i shifts the cycle from station to station:
        // station 3, sample 2 gives index 0 and so code '1'.
        s.tempFlags << static_cast<quint8>(SdnCodes[(i + k) % 5]);
        s.salFlags << static_cast<quint8>(k % 2 ? '4' : '0');
        s.sampleFlags << static_cast<quint8>(k % 3 == 2 ? '8' : '0');
    }
    if (i == 3)
        s.notes[0] = QStringLiteral("tab\there");
    // A sample without any value: it gives no row.
    if (s.n >= 2 && i % 5 == 1) {
        // Stations with i % 5 == 1 have 2 samples, so this empties the last one and sample 0 keeps
        // its values. The flags stay set and must not bring the row back in an export.
        s.depth[1] = s.temp[1] = s.sal[1] = s.count[1] = HUX::MissingValue;
        s.notes[1].clear();
    }
    if (i % 3 == 0) {
        for (int k = 0; k < s.n; ++k)
            s.salErrors << 0.01 * (k + 1) + i * 1e-4;
    }
    if (i % 4 == 0) {
        // Only sample 0 gets a link; the others get an empty text, so that the list has the n
        // entries passed to setSampleInfos.
        for (int k = 0; k < s.n; ++k)
            s.tempInfos << (k == 0 ? QStringLiteral("lf:docs/i%1.txt").arg(i) : QString());
    }
    s.stationFlag = i % 2 ? '4' : '0';
    // Station 0 ends up with two entries in a fixed order, the other multiples of 5 with one.
    if (i % 5 == 0)
        s.history << QStringLiteral("edited %1").arg(i);
    if (i == 0)
        s.history << QStringLiteral("checked again");
    return s;
}

inline HUXVariable *data(const QString &label, const QString &units, int digits, int qf,
                         int valueType, int length)
{
    return opstest::dataVariable(label, units, digits, qf, valueType, length);
}

struct Fixture
{
    std::unique_ptr<HUXCollection> collection;
    QVector<Station> stations;
    QString path;
};

// Creates the collection at path (".hux") with count stations, closes it.
inline bool makeCollection(const QString &path, int count, QVector<Station> *out)
{
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(102);
    meta << new V(QStringLiteral("Comments"), QString(), 0, HUXQualityFlagSet::HUX,
                  V::METACOMMENTSLINK, V::INDEXED_TEXT, 4)
         << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX,
                  V::METABOTDEPTH, V::FLOAT, 4)
         << new V(QStringLiteral("Investigator"), QString(), 0, HUXQualityFlagSet::HUX,
                  V::METAINVESTIGATOR, V::INDEXED_TEXT, 4);
    // The order must follow the enum of data variables, because its values serve as indices for
    // setComment, the primary variable and c.variable.
    QList<HUXVariable *> vars;
    vars << data(QStringLiteral("Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX, V::FLOAT, 4)
         << data(QStringLiteral("Temperature"), QStringLiteral("degC"), 3,
                 HUXQualityFlagSet::SEADATANET, V::FLOAT, 4)
         << data(QStringLiteral("Salinity"), QString(), 4, HUXQualityFlagSet::HUX, V::DOUBLE, 8)
         << data(QStringLiteral("Count"), QString(), 0, HUXQualityFlagSet::HUX, V::INTEGER, 4)
         << data(QStringLiteral("Note"), QString(), 0, HUXQualityFlagSet::HUX, V::TEXT, 21);
    vars.at(Temperature)->setComment(QStringLiteral("in situ"));
    HUXCollection c(path, QString());
    if (!opstest::createAndOpen(c, meta, vars, Depth))
        return false;
    for (int i = 0; i < count; ++i) {
        Station st = makeStation(i);
        // A new object for each station, so that errors or infos of the one before can't carry
        // over.
        HUXStation s(&c, 100);
        s.resetMetaData();
        s.setTextValue(c.metaVariableByType(V::METACRUISE), 0, st.cruise, '1');
        s.setTextValue(c.metaVariableByType(V::METASTATION), 0, st.label, '1');
        s.setTextValue(c.metaVariableByType(V::METATYPE), 0, st.type, '1');
        s.setTextValue(c.metaVariableByType(V::METACOMMENTSLINK), 0, st.comments, '1');
        // Stored, but the expectations have no column for it, so a writer that adds an unselected
        // variable fails the check.
        s.setTextValue(c.metaVariableByType(V::METAINVESTIGATOR), 0, QStringLiteral("nobody"), '1');
        s.setMetaValueByType(V::METALONGITUDE, st.lon, '1');
        s.setMetaValueByType(V::METALATITUDE, st.lat, st.latFlag);
        s.setMetaValueByType(V::METAYEAR, st.year, '1');
        s.setMetaValueByType(V::METAMONTH, st.month, '1');
        s.setMetaValueByType(V::METADAY, st.day, '1');
        s.setMetaValueByType(V::METAHOUR, st.hour, '1');
        s.setMetaValueByType(V::METAMINUTE, st.minute, '1');
        s.setMetaValueByType(V::METASECOND, 0, '1');
        s.setMetaValueByType(V::METABOTDEPTH, st.botDepth, '1');
        // Serves the variables whose flags the record doesn't keep; the expectation uses the same
        // fixed '1' for them.
        QVector<quint8> ones(st.n, '1');
        if (s.setValues(c.variable(Depth), st.n, st.depth.constData(), ones.constData())
                != HUX::NoErr
            || s.setValues(c.variable(Temperature), st.n, st.temp.constData(),
                           st.tempFlags.constData()) != HUX::NoErr
            || s.setValues(c.variable(Salinity), st.n, st.sal.constData(), st.salFlags.constData())
                   != HUX::NoErr
            || s.setValues(c.variable(Count), st.n, st.count.constData(), ones.constData())
                   != HUX::NoErr
            || s.setTextValues(c.variable(Note), st.n, st.notes, ones.constData()) != HUX::NoErr)
            return false;
        // Called only where there are errors, so that the other stations have none stored.
        if (!st.salErrors.isEmpty()
            && s.setErrorValues(c.variable(Salinity), st.n, st.salErrors.constData()) != HUX::NoErr)
            return false;
        if (!st.tempInfos.isEmpty()
            && s.setSampleInfos(c.variable(Temperature), st.n, st.tempInfos) != HUX::NoErr)
            return false;
        s.setSampleQualityFlags(st.n, st.sampleFlags.constData());
        s.setStationQualityFlag(st.stationFlag);
        if (s.write(-1, false, false) != HUX::NoErr)
            return false;
        // Done for each station, before its history entries are added.
        c.backEnd()->writeStationCount(-1);
        // Read after the write; the history entries below and the expected station list both use
        // it.
        st.accession = s.accessionNumber();
        for (const QString &h : st.history) {
            if (c.addHistoryEntry(st.accession, h) < 0)
                return false;
        }
        // Comes last, so that after a failure the list holds only stations stored in full. The
        // list isn't cleared first: pass an empty one, since list position and station index must
        // agree.
        out->append(st);
    }
    c.close();
    return true;
}

// The linked documents in the collection's misc folder, and a link that
// leads out of it.
inline bool makeLinkedFiles(const QString &miscDir, const QString &outside, int count)
{
    // miscDir must end with a slash, since names are joined straight to it. After a first failure
    // the && skips the remaining steps. With count 5 the loop makes c0, c2, c4, i0 and i4.
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            ok = ok && testsupport::writeBytes(miscDir + QStringLiteral("comments/c%1.txt").arg(i),
                                               QByteArray("comment ") + QByteArray::number(i));
        if (i % 4 == 0)
            ok = ok && testsupport::writeBytes(miscDir + QStringLiteral("docs/i%1.txt").arg(i),
                                               QByteArray("info ") + QByteArray::number(i));
    }
    ok = ok && testsupport::writeBytes(miscDir + QStringLiteral("comments/shared.pdf"), "%PDF");
    ok = ok && testsupport::writeBytes(miscDir + QStringLiteral("comments/ok.txt"), "ok");
    ok = ok && testsupport::writeBytes(outside, "secret");
    // QFile::link fails if out.txt already exists, so each call needs a fresh folder.
    ok = ok && QFile::link(outside, miscDir + QStringLiteral("comments/out.txt"));
    return ok;
}

} // namespace sheetfixture

#endif
