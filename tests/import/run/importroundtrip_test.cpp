// A collection written with the program's own spreadsheet export and
// imported again in a quiet run into a new collection: every value type and
// quality-flag scheme, error values, sample infos, texts, station histories
// and linked documents come back as they were, at the precision the export
// writes (significant digits plus three decimals).

#include "quietrunfixture.h"

#include "metavartemplates.h"
#include "pcollection.h"

#include <cstdio>
#include <cstdlib>

namespace importroundtrip_test {

using namespace importrun;

namespace {

typedef HUXVariable V;
typedef HUXQualityFlagSet Q;

// One data variable of the fixture.
struct VarCase
{
    const char *label;
    const char *units;
    int valueType;
    int length;
    int scheme;
    int digits;
    bool errors;
    bool infos;
};

const VarCase Cases[] = {
    {"Depth", "m", V::FLOAT, 4, Q::HUX, 1, false, false}, // primary
    {"Temperature", "degC", V::FLOAT, 4, Q::SEADATANET, 3, false, true},
    {"Salinity", "", V::DOUBLE, 8, Q::HUX, 4, true, false},
    {"Oxygen", "umol/kg", V::DOUBLE, 8, Q::WOCEBOTTLE, 2, true, true},
    {"Count", "", V::INTEGER, 4, Q::HUX, 0, false, false},
    {"Level", "dbar", V::SHORT, 2, Q::SEADATANET, 0, false, false},
    {"Bins", "", V::BYTE, 1, Q::HUX, 0, false, false},
    {"Offset", "", V::SIGNED_BYTE, 1, Q::WOCEBOTTLE, 0, false, false},
    {"Counter", "", V::UNSIGNED_SHORT, 2, Q::HUX, 0, false, false},
    {"Serial", "", V::UNSIGNED_INTEGER, 4, Q::SEADATANET, 0, false, false},
    {"Note", "", V::TEXT, 21, Q::HUX, 0, false, false},
    {"Tag", "", V::INDEXED_TEXT, 4, Q::SEADATANET, 0, false, false},
};
const int CaseCount = int(sizeof(Cases) / sizeof(Cases[0]));
const int StationCount = 30; // three cruises of ten

// Flag codes of present values per scheme (never a scheme's missing-value
// code, which stands for no value).
QByteArray flagCodes(int scheme)
{
    switch (scheme) {
    case Q::SEADATANET:
        return "012345678AQ";
    case Q::WOCEBOTTLE:
        return "12345678";
    default:
        return "0148";
    }
}

int sampleCount(int i)
{
    return 2 + i % 4;
}

// The sample of station i at k holds no value at all (so the export writes
// no row for it).
bool emptySample(int i, int k)
{
    return i % 5 == 1 && k == 1;
}

bool missing(int c, int i, int k)
{
    if (emptySample(i, k))
        return true;
    return c != 0 && (i + k + c) % 7 == 3;
}

// The value the test stores (before the storage's own type conversion).
double value(int c, int i, int k)
{
    if (missing(c, i, k))
        return HUX::MissingValue;
    switch (c) {
    case 0:
        return 10.0 * k + 0.5 * i;
    case 1:
        return 5.0 + 0.1234567 * k + i / 7.0;
    case 2:
        if (k == 2)
            return 1.23456789e-7 * (i + 1); // written in the 'g' form
        if (k == 3)
            return 12345678.91234 + i; // above 1e6: the 'g' form too
        return 35.0 + k / 100.0 + i * 1.23456789e-4;
    case 3:
        return 200.0 + i / 3.0 - k * 1.1111111;
    case 4:
        return -50000 + 1234 * i + k;
    case 5:
        return -300 + 17 * i + k;
    case 6:
        return (7 * i + k) % 250;
    case 7:
        return -100 + 3 * i + k;
    case 8:
        return 60000 + 10 * i + k;
    case 9:
        return 4000000000.0 + 1000 * i + k; // beyond the signed 32-bit range
    default:
        return HUX::MissingValue;
    }
}

QString text(int c, int i, int k)
{
    if (missing(c, i, k))
        return QString();
    if (Cases[c].valueType == V::TEXT)
        return QStringLiteral("n%1-%2 \u00b0\u00e9").arg(i).arg(k);
    return QStringLiteral("tag%1%2").arg(i % 6).arg(k % 2 ? QStringLiteral(" b") : QString());
}

quint8 flag(int c, int i, int k)
{
    const QByteArray codes = flagCodes(Cases[c].scheme);
    return quint8(codes.at((3 * i + k + c) % codes.size()));
}

// The storage keeps error values and sample infos of a variable only in
// stations where it holds a value of it.
bool anyValue(int c, int i)
{
    for (int k = 0; k < sampleCount(i); ++k)
        if (!missing(c, i, k))
            return true;
    return false;
}

bool hasErrors(int c, int i)
{
    return ((c == 2 && i % 3 == 0) || (c == 3 && i % 2 == 0)) && anyValue(c, i);
}

double error(int c, int i, int k)
{
    return c == 2 ? 0.001 * (k + 1) + i * 1.23e-5 : 0.5 + i * 0.0123456 + k * 0.01;
}

bool hasInfos(int c, int i)
{
    return ((c == 1 && i % 4 == 0) || (c == 3 && i % 3 == 1)) && anyValue(c, i);
}

QString info(int c, int i, int k)
{
    if (c == 1)
        return k == 0 ? QStringLiteral("lf:docs/i%1.txt").arg(i)
                      : (k == 1 ? QStringLiteral("plain %1 \u00b0").arg(i) : QString());
    // A link that leads out of the collection's folder: never followed.
    return k == 0 ? QStringLiteral("lf:../escape.txt") : QStringLiteral("note %1").arg(k);
}

QByteArray codesHux()
{
    return "0148";
}

QString comments(int i)
{
    if (i == 7)
        return QStringLiteral("../escape.txt | /etc/passwd | c7.txt");
    return QStringLiteral("c%1.txt").arg(i);
}

QStringList history(int i)
{
    QStringList h;
    if (i % 5 == 0)
        h << QStringLiteral("edited %1").arg(i);
    if (i == 0)
        h << QStringLiteral("checked again \u00b0C");
    return h;
}

// The number text the export gives a FLOAT or DOUBLE value: decimals =
// significant digits + 3, whole numbers without decimals, tiny and huge
// magnitudes in the 'g' form, trailing zeros dropped (made here with the C
// library from that rule, not with the program's formatting).
double written(double v, int digits)
{
    const int decimals = digits + 3;
    char buf[64];
    const double a = std::fabs(v);
    if (a - std::floor(a) < 1e-8)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (a < 1e-5 || a > 1e6)
        std::snprintf(buf, sizeof buf, "%.*g", decimals + 3, v);
    else
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::strtod(buf, nullptr);
}

double writtenError(double v, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits + 3, v);
    return std::strtod(buf, nullptr);
}

// What the storage keeps of a value of the type.
double storedAs(double v, int valueType)
{
    if (v == HUX::MissingValue)
        return v;
    return valueType == V::FLOAT ? double(float(v)) : v;
}

bool makeFixture(const QString &path)
{
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
    meta << new V(QStringLiteral("Comments"), QString(), 0, Q::HUX, V::METACOMMENTSLINK,
                  V::INDEXED_TEXT, 4)
         << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 1, Q::HUX, V::METABOTDEPTH,
                  V::FLOAT, 4)
         << new V(QStringLiteral("Investigator"), QString(), 0, Q::HUX, V::METAINVESTIGATOR,
                  V::INDEXED_TEXT, 4);
    QList<HUXVariable *> vars;
    for (const VarCase &c : Cases)
        vars << new V(QLatin1String(c.label), QLatin1String(c.units), c.digits, c.scheme, V::BASIC,
                      c.valueType, c.length);
    vars.at(1)->setComment(QStringLiteral("in situ"));
    HUXCollection c(path, QString());
    const HUX::Status created = c.create(meta, vars, 0, HUXCollection::Ocean, HUXCollection::Profiles,
                                         Q::HUX, Q::HUX);
    deleteVariables(meta);
    deleteVariables(vars);
    if (created != HUX::NoErr || c.open(3, QString()) != HUX::NoErr)
        return false;
    for (int i = 0; i < StationCount; ++i) {
        const int n = sampleCount(i);
        HUXStation s(&c, 100);
        s.resetMetaData();
        s.setTextValue(c.metaVariableByType(V::METACRUISE), 0, QStringLiteral("CR%1").arg(i / 10), '1');
        s.setTextValue(c.metaVariableByType(V::METASTATION), 0, QStringLiteral("S%1").arg(i), '1');
        s.setTextValue(c.metaVariableByType(V::METATYPE), 0, i % 2 ? QStringLiteral("C") : QStringLiteral("B"), '1');
        s.setTextValue(c.metaVariableByType(V::METACOMMENTSLINK), 0, comments(i), '1');
        s.setTextValue(c.metaVariableByType(V::METAINVESTIGATOR), 0,
                       QStringLiteral("Dr. M\u00fcller %1").arg(i % 3), '1');
        s.setMetaValueByType(V::METALONGITUDE, -170.0 + 11.25 * i, '1');
        s.setMetaValueByType(V::METALATITUDE, -60.0 + 4.125 * i, i % 3 == 1 ? '4' : '1');
        s.setMetaValueByType(V::METAYEAR, 1990 + i, '1');
        s.setMetaValueByType(V::METAMONTH, 1 + i % 12, '1');
        s.setMetaValueByType(V::METADAY, 1 + i % 28, '1');
        s.setMetaValueByType(V::METAHOUR, i % 24, '1');
        s.setMetaValueByType(V::METAMINUTE, (7 * i) % 60, '1');
        s.setMetaValueByType(V::METASECOND, (13 * i) % 60, '1');
        s.setMetaValueByType(V::METABOTDEPTH, i % 4 == 3 ? HUX::MissingValue : 1000.0 + 10.5 * i, '1');
        for (int v = 0; v < CaseCount; ++v) {
            QVector<quint8> flags;
            for (int k = 0; k < n; ++k)
                flags << flag(v, i, k);
            HUX::Status st = HUX::NoErr;
            if (isText(Cases[v].valueType)) {
                QStringList texts;
                for (int k = 0; k < n; ++k)
                    texts << text(v, i, k);
                st = s.setTextValues(c.variable(v), n, texts, flags.constData());
            } else {
                QVector<double> values;
                for (int k = 0; k < n; ++k)
                    values << value(v, i, k);
                st = s.setValues(c.variable(v), n, values.constData(), flags.constData());
            }
            if (st != HUX::NoErr)
                return false;
            if (hasErrors(v, i)) {
                QVector<double> errors;
                for (int k = 0; k < n; ++k)
                    errors << error(v, i, k);
                if (s.setErrorValues(c.variable(v), n, errors.constData()) != HUX::NoErr)
                    return false;
            }
            if (hasInfos(v, i)) {
                QStringList infos;
                for (int k = 0; k < n; ++k)
                    infos << info(v, i, k);
                if (s.setSampleInfos(c.variable(v), n, infos) != HUX::NoErr)
                    return false;
            }
        }
        QVector<quint8> sampleFlags;
        for (int k = 0; k < n; ++k)
            sampleFlags << quint8(codesHux().at((i + k) % 4));
        s.setSampleQualityFlags(n, sampleFlags.constData());
        s.setStationQualityFlag(quint8(codesHux().at(i % 4)));
        if (s.write(-1, false, false) != HUX::NoErr)
            return false;
        c.backEnd()->writeStationCount(-1);
        for (const QString &h : history(i))
            if (c.addHistoryEntry(s.accessionNumber(), h) < 0)
                return false;
    }
    c.close();
    return true;
}

class ImportRoundTrip : public ImportRunTest
{
protected:
    // The fixture, its linked documents and the export of every station.
    void exportFixture()
    {
        const QString collPath = at(QStringLiteral("orig/orig.hux"));
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("orig"))));
        ASSERT_TRUE(makeFixture(collPath));
        RCollection c(collPath, QString());
        ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
        const QString misc = c.miscDir();
        for (int i = 0; i < StationCount; ++i) {
            ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("comments/c%1.txt").arg(i),
                                                QByteArray("comment ") + QByteArray::number(i)));
            if (hasInfos(1, i)) {
                ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("docs/i%1.txt").arg(i),
                                                    QByteArray("info ") + QByteArray::number(i)));
            }
        }
        // The target of the links that lead out of the misc folder.
        escape = QDir(dir.path()).relativeFilePath(QDir::cleanPath(misc + QStringLiteral("../escape.txt")));
        ASSERT_TRUE(testsupport::writeBytes(at(escape), "outside"));
        QList<int> metaIds;
        for (HUXVariable *m : c.extraMetaVariables())
            metaIds << m->id();
        QList<int> dataIds;
        for (int v = 0; v < CaseCount; ++v)
            dataIds << v;
        QVector<int> ids;
        for (int i = 0; i < StationCount; ++i)
            ids << i;
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("sheet"))));
        sheet = at(QStringLiteral("sheet/roundtrip.txt"));
        ASSERT_EQ(c.exportSpreadsheet(sheet, "\t", QString(), 1, nullptr, true, -1, false, true, true,
                                      true, true, true, metaIds, dataIds, ids.constData(), ids.size(),
                                      QStringLiteral("tests"), QString()),
                  StationCount);
        c.close();
        ASSERT_TRUE(QFileInfo(at(QStringLiteral("sheet/roundtrip.misc/docs/i0.txt"))).isFile());
    }

    QString sheet;
    QString escape; // relative to the test folder
};

void expectNumericColumn(int c, int i, const StoredColumn &col, const QVector<int> &rows)
{
    const VarCase &vc = Cases[c];
    ASSERT_EQ(col.values.size(), rows.size());
    for (int j = 0; j < rows.size(); ++j) {
        const int k = rows[j];
        SCOPED_TRACE(k);
        const double orig = storedAs(value(c, i, k), vc.valueType);
        if (orig == HUX::MissingValue) {
            EXPECT_EQ(col.values[j], HUX::MissingValue);
            continue;
        }
        if (vc.valueType == V::FLOAT || vc.valueType == V::DOUBLE)
            EXPECT_EQ(col.values[j], storedAs(written(orig, vc.digits), vc.valueType));
        else
            EXPECT_EQ(col.values[j], orig);
        EXPECT_EQ(col.flags.value(j), flag(c, i, k));
    }
    if (vc.errors) {
        // A station without error values may come back with none or with
        // missing ones (the export writes the column for every station).
        for (int j = 0; j < col.errors.size(); ++j) {
            const int k = rows[j];
            if (!hasErrors(c, i) || value(c, i, k) == HUX::MissingValue) {
                EXPECT_TRUE(!hasErrors(c, i) ? col.errors[j] == HUX::MissingValue : true) << k;
                continue;
            }
            EXPECT_EQ(col.errors[j], writtenError(error(c, i, k), vc.digits)) << k;
        }
        if (hasErrors(c, i)) {
            EXPECT_EQ(col.errors.size(), rows.size());
        }
    } else {
        EXPECT_TRUE(col.errors.isEmpty());
    }
}

void expectInfos(int c, int i, const StoredColumn &col, const QVector<int> &rows)
{
    if (!Cases[c].infos) {
        EXPECT_TRUE(col.infos.isEmpty());
        return;
    }
    for (int j = 0; j < col.infos.size(); ++j) {
        const QString expected = hasInfos(c, i) ? info(c, i, rows[j]) : QString();
        EXPECT_EQ(col.infos[j], expected) << rows[j];
    }
    if (hasInfos(c, i)) {
        EXPECT_EQ(col.infos.size(), rows.size());
    }
}

TEST_F(ImportRoundTrip, EveryValueTypeAndSchemeComesBackAtTheExportPrecision)
{
    exportFixture();
    if (HasFatalFailure())
        return;
    const RunResult r = import({sheet});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(r.collectionPath).completeBaseName(), QStringLiteral("roundtrip"));
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    const StoredCollection &got = r.stored;
    EXPECT_EQ(got.primary, QStringLiteral("Depth"));
    ASSERT_EQ(got.stations.size(), StationCount) << r.log.join('\n').toStdString();
    const StoredCollection original = readCollection(at(QStringLiteral("orig/orig.hux")));
    ASSERT_EQ(original.stations.size(), StationCount);

    for (int c = 0; c < CaseCount; ++c) {
        const VarCase &vc = Cases[c];
        SCOPED_TRACE(vc.label);
        const QString label = QLatin1String(vc.label);
        ASSERT_TRUE(got.valueTypes.contains(label));
        EXPECT_EQ(got.units.value(label), QLatin1String(vc.units));
        EXPECT_EQ(got.valueTypes.value(label), vc.valueType);
        EXPECT_EQ(got.schemes.value(label), vc.scheme);
    }

    for (int i = 0; i < StationCount; ++i) {
        SCOPED_TRACE(i);
        const StoredStation &st = got.stations.at(i);
        EXPECT_EQ(st.cruise, QStringLiteral("CR%1").arg(i / 10));
        EXPECT_EQ(st.label, QStringLiteral("S%1").arg(i));
        EXPECT_EQ(st.type, i % 2 ? QStringLiteral("C") : QStringLiteral("B"));
        // Written in -180..180 (as stored), handed out in 0..360.
        EXPECT_EQ(st.lon, original.stations.at(i).lon);
        EXPECT_EQ(st.lon, lon360(-170.0 + 11.25 * i));
        EXPECT_EQ(st.lat, -60.0 + 4.125 * i);
        EXPECT_EQ(st.year, 1990 + i);
        EXPECT_EQ(st.month, 1 + i % 12);
        EXPECT_EQ(st.day, 1 + i % 28);
        EXPECT_EQ(st.hour, i % 24);
        EXPECT_EQ(st.minute, (7 * i) % 60);
        EXPECT_NEAR(st.second, (13 * i) % 60, 0.01);
        EXPECT_EQ(st.meta.value(QStringLiteral("Comments")), comments(i));
        EXPECT_EQ(st.meta.value(QStringLiteral("Investigator")), QStringLiteral("Dr. M\u00fcller %1").arg(i % 3));
        EXPECT_EQ(st.meta, original.stations.at(i).meta);

        // The rows the export wrote: every sample that holds a value.
        QVector<int> rows;
        for (int k = 0; k < sampleCount(i); ++k)
            if (!emptySample(i, k))
                rows << k;
        ASSERT_EQ(st.samples, rows.size());
        ASSERT_EQ(st.sampleFlags.size(), rows.size());
        for (int j = 0; j < rows.size(); ++j)
            EXPECT_EQ(st.sampleFlags[j], quint8(codesHux().at((i + rows[j]) % 4))) << rows[j];

        for (int c = 0; c < CaseCount; ++c) {
            SCOPED_TRACE(Cases[c].label);
            const StoredColumn col = st.columns.value(QLatin1String(Cases[c].label));
            if (isText(Cases[c].valueType)) {
                ASSERT_EQ(col.texts.size(), rows.size());
                for (int j = 0; j < rows.size(); ++j) {
                    EXPECT_EQ(col.texts[j], text(c, i, rows[j])) << rows[j];
                    if (!text(c, i, rows[j]).isEmpty()) {
                        EXPECT_EQ(col.flags.value(j), flag(c, i, rows[j])) << rows[j];
                    }
                }
            } else {
                expectNumericColumn(c, i, col, rows);
            }
            expectInfos(c, i, col, rows);
        }

        // The station's own history, then the line of this import.
        const QStringList before = history(i);
        ASSERT_EQ(st.history.size(), before.size() + 1) << st.history.join('\n').toStdString();
        EXPECT_EQ(st.history.mid(0, before.size()), before);
        EXPECT_TRUE(st.history.last().contains(QStringLiteral("IMPORT"))) << st.history.last().toStdString();
    }
}

// The flags of the position and of the station itself come back: the
// averaged station position keeps the flags the file gave it, and the
// station's own flag is taken over from the import buffer.
TEST_F(ImportRoundTrip, StationAndPositionFlagsComeBack)
{
    exportFixture();
    if (HasFatalFailure())
        return;
    const RunResult r = import({sheet});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), StationCount);
    for (int i = 0; i < StationCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.stored.stations.at(i).latFlag, i % 3 == 1 ? '4' : '1');
        EXPECT_EQ(r.stored.stations.at(i).stationFlag, quint8(codesHux().at(i % 4)));
    }
}

// The documents the stations link to travel with the file into the new
// collection's misc folder; links that lead out of the folder are dropped
// at every step and nothing is written beside the folders.
TEST_F(ImportRoundTrip, LinkedDocumentsArriveAndLinksOutOfTheFolderAreNotFollowed)
{
    exportFixture();
    if (HasFatalFailure())
        return;
    const QStringList sheetSide = filesBelow(at(QStringLiteral("sheet")));
    EXPECT_FALSE(sheetSide.contains(QStringLiteral("escape.txt")));
    EXPECT_FALSE(sheetSide.contains(QStringLiteral("roundtrip.misc/escape.txt")));

    const RunResult r = import({sheet});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
    RCollection c(r.collectionPath, QString());
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    const QString misc = c.miscDir();
    c.close();
    for (int i = 0; i < StationCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(testsupport::readBytes(misc + QStringLiteral("comments/c%1.txt").arg(i)),
                  QByteArray("comment ") + QByteArray::number(i));
        if (hasInfos(1, i)) {
            EXPECT_EQ(testsupport::readBytes(misc + QStringLiteral("docs/i%1.txt").arg(i)),
                      QByteArray("info ") + QByteArray::number(i));
        }
    }
    // Only the folder of the file and that of the new collection gained
    // files; nothing named like the escaping links appeared anywhere.
    for (const QString &f : filesBelow(dir.path()))
        EXPECT_FALSE(f.endsWith(QStringLiteral("escape.txt")) && f != escape)
            << f.toStdString();
}

} // namespace

} // namespace importroundtrip_test
