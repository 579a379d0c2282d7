/*
 * Builds collections in the formats that can store data, fills them with generated stations and
 * checks that what is read back equals what was written. storingFormats turns the format table
 * into StoringFormat records, whose value types and capability flags steer the other functions. A
 * StationModel carries the expected content: makeStation derives it from a seed, storeStation
 * writes it, and compareStation or compareAll reads the collection again and returns a text, empty
 * when everything checked matches. The model's rows are indexed by variable number, so the
 * collection compared needs the variable order of the one the model was made for. storeStation can
 * fill in the model's accession number, so compare with the same object that was stored.
 */
#include "formatcases.h"

#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "pgencollection.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace formatcases {

namespace {

typedef HUXVariable V;

// What the three storing formats hold; the format table's capability bits
// win where it declares any.
StoringFormat describe(const CollectionFormat &entry)
{
    StoringFormat f;
    f.entry = entry;
    f.suffix = entry.suffixes.isEmpty() ? QString() : entry.suffixes.first();
    f.hint = entry.creationHint;
    // createCollection makes one variable per list entry in this order, so FLOAT becomes variable
    // 0 and DOUBLE variable 1. makeStation treats those two positions specially: variable 0 gets
    // no missing numbers and no error values, variable 1 gets the sample infos and is sometimes
    // left empty. Reordering the list therefore changes which types meet those cases.
    const QList<int> numeric{V::FLOAT,   V::DOUBLE,         V::BYTE,
                             V::SHORT,   V::INTEGER,        V::UNSIGNED_SHORT,
                             V::UNSIGNED_INTEGER, V::SIGNED_BYTE};
    switch (entry.format) {
    case PCollection::GenericFormat:
        // A suffix or hint from the table wins; the constants in these cases only fill in an empty
        // one.
        if (f.suffix.isEmpty())
            f.suffix = QStringLiteral(".var");
        if (f.hint.isEmpty())
            f.hint = QLatin1String(HUXCollection::GenericHint);
        f.digitFlags = true;
        f.valueTypes = {V::FLOAT, V::FLOAT, V::FLOAT, V::FLOAT};
        break;
    case PCollection::CF5Format:
        if (f.suffix.isEmpty())
            f.suffix = QStringLiteral(".hux");
        if (f.hint.isEmpty())
            f.hint = QLatin1String(HUXCollection::CF5Hint);
        f.dataFolder = true;
        f.sampleFlagRow = true;
        f.valueTypes = numeric;
        f.valueTypes << V::TEXT;
        break;
    case PCollection::CF6Format:
        if (f.suffix.isEmpty())
            f.suffix = QStringLiteral(".hux");
        f.dataFolder = true;
        f.sampleFlagRow = true;
        f.errorValues = f.sampleInfos = f.histories = f.accessionNumbers = true;
        f.valueTypes = numeric;
        f.valueTypes << V::TEXT << V::INDEXED_TEXT;
        break;
    default:
        // Reached by formats that storingFormats admits through their Writable capability alone.
        // The suffix is set here even if the table named one, while the hint stays as the table
        // gave it.
        f.suffix = QStringLiteral(".hux");
        f.valueTypes = {V::FLOAT};
        break;
    }
    // Zero means the table declares nothing, and the choices of the switch stand. Otherwise all
    // five flags are replaced, so a bit that is not set also turns off what the switch had turned
    // on. digitFlags and sampleFlagRow have no bit here and keep the value from the switch.
    if (entry.capabilities != 0) {
        f.errorValues = entry.has(CollectionFormat::ErrorValues);
        f.sampleInfos = entry.has(CollectionFormat::SampleInfos);
        f.histories = entry.has(CollectionFormat::StationHistory);
        f.accessionNumbers = entry.has(CollectionFormat::AccessionNumbers);
        f.dataFolder = entry.has(CollectionFormat::DataFolder);
    }
    return f;
}

// Tells whether a variable's content lives in the model's texts or in its values; makeStation,
// storeStation and compareStation all branch on it.
bool isText(int valueType)
{
    return valueType == V::TEXT || valueType == V::INDEXED_TEXT;
}

// A value of the type that the type holds exactly, never its missing value.
double valueOf(int valueType, int base)
{
    switch (valueType) {
    // Quarter steps from -500 to 499.75 are exact in binary floating point, so compareStation can
    // test with != and needs no tolerance. For example, base 78 gives 19.5 - 500 = -480.5. The
    // integer cases use a modulo to stay inside their type, such as -100 to 99 for SIGNED_BYTE.
    case V::FLOAT: return (base % 4000) * 0.25 - 500.0;
    case V::DOUBLE: return base * 0.001 + 1.0 / 3.0;
    case V::BYTE: return base % 250;
    case V::SIGNED_BYTE: return base % 200 - 100;
    case V::SHORT: return base % 30000 - 15000;
    case V::UNSIGNED_SHORT: return base % 60000;
    case V::INTEGER: return base * 1000.0 - 2000000.0;
    // Starts above the largest signed 32-bit integer, so a value that passes through a signed type
    // on its way comes back different.
    case V::UNSIGNED_INTEGER: return 3000000000.0 + base;
    default: return base;
    }
}

QString textOf(int valueType, int seed, int sample)
{
    // Samples 4, 13, 22 and so on are empty, which makeStation counts as missing. These numbers
    // are never multiples of 3, so the shared text below loses none of its samples.
    if (sample % 9 == 4)
        return QString();
    // The modulo keeps at most 7 digits: seed 12 and sample 3 give "1203". It belongs to the 8
    // bytes that createCollection gives TEXT variables, so change both together.
    if (valueType == V::TEXT) // 8 bytes hold 7 characters and the end
        return QString::number((seed * 100 + sample) % 10000000);
    // Every third sample repeats one text across samples and stations; the others differ by seed
    // and sample and contain a character outside ASCII, so both repeated and distinct strings get
    // stored.
    if (sample % 3 == 0)
        return QStringLiteral("shared pool text");
    return QStringLiteral("pool text %1/%2 ü").arg(seed).arg(sample);
}

QString describeValue(double v)
{
    // 17 significant digits are enough to tell any two different doubles apart, so a reported
    // mismatch never shows the same number twice.
    return QString::number(v, 'g', 17);
}

} // namespace

std::vector<StoringFormat> storingFormats()
{
    std::vector<StoringFormat> out;
    for (const CollectionFormat &entry : collectionFormats()) {
        const bool known = entry.format == PCollection::GenericFormat
                           || entry.format == PCollection::CF5Format
                           || entry.format == PCollection::CF6Format;
        // An entry without a back end is skipped in any case. The three known formats need no
        // Writable bit, since their table entry may declare no capabilities; any other format must
        // declare it.
        if (!entry.makeBackEnd || (!known && !entry.has(CollectionFormat::Writable)))
            continue;
        out.push_back(describe(entry));
    }
    return out;
}

void PrintTo(const StoringFormat &f, std::ostream *out)
{
    *out << f.entry.name.toStdString();
}

// Keeps only ASCII letters and digits, so that the result can serve as part of a test name. Names
// that differ only in the dropped characters collapse into one: "A 5" and "A-5" both give "A5". If
// nothing is left, the format number makes the name.
std::string caseName(const StoringFormat &f)
{
    std::string name;
    for (QChar ch : f.entry.name) {
        if (ch.isLetterOrNumber() && ch.unicode() < 128)
            name += static_cast<char>(ch.unicode());
    }
    return name.empty() ? "Format" + std::to_string(f.entry.format) : name;
}

QString collectionPath(const StoringFormat &f, const QString &dir, const QString &name)
{
    return QDir(dir).filePath(name + f.suffix);
}

// Creates the collection on disk and opens it for reading and writing. Returns null if either step
// fails; open is not tried after a failed create.
std::unique_ptr<HUXCollection> createCollection(const StoringFormat &f, const QString &path)
{
    std::unique_ptr<HUXCollection> c(new HUXCollection(path, f.hint));
    QList<HUXVariable *> meta = f.entry.format == PCollection::GenericFormat
                                    ? PGenCollection::newMetaVariables()
                                    : createMandatoryMetaVariablesFor(f.entry.format);
    QList<HUXVariable *> data;
    for (int k = 0; k < f.valueTypes.size(); ++k) {
        const int type = f.valueTypes.at(k);
        const int bytes = type == V::DOUBLE ? 8 : type == V::TEXT ? 8 : 4;
        // The generic format gets the unit inside the label and plain FLOAT whatever the list
        // says, which agrees with describe because it lists only FLOAT there.
        if (f.entry.format == PCollection::GenericFormat)
            data << new V(QStringLiteral("Var%1 [u%1]").arg(k), 2, V::BASIC, V::FLOAT, 4, 0);
        else
            data << new V(QStringLiteral("Var%1").arg(k), QStringLiteral("u%1").arg(k), 3, 0,
                          V::BASIC, type, bytes);
    }
    const HUX::Status created = c->create(meta, data, 0, HUXCollection::Ocean,
                                          HUXCollection::Profiles, 0, 0);
    // The variables made above belong to this function and are released whatever status create
    // gave, so this must stay ahead of the early return.
    deleteVariables(meta);
    deleteVariables(data);
    if (created != HUX::NoErr || c->open(PCollection::ReadWrite, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

std::unique_ptr<HUXCollection> openCollection(const QString &path, int mode, HUX::Status *status)
{
    std::unique_ptr<HUXCollection> c(new HUXCollection(path, QString()));
    const HUX::Status s = c->open(mode, QString());
    // Set before the checks, so that a caller who gets null can still see why.
    if (status)
        *status = s;
    // Read-write access counts only with NoErr: a collection that opens as CollReadOnly yields
    // null although it is open. In other modes both statuses are accepted.
    const bool granted = mode == PCollection::ReadWrite ? s == HUX::NoErr
                                                        : (s == HUX::CollReadOnly || s == HUX::NoErr);
    if (!granted || !c->isOpen())
        return nullptr;
    return c;
}

// Lists the files that make up a collection as absolute paths. With a data folder that is the
// collection file, listed without checking that it exists, plus everything below the .Data folder
// next to it; otherwise it is the files in the same directory that share the base name, and the
// list may be empty.
QStringList collectionFiles(const StoringFormat &f, const QString &path)
{
    QStringList files;
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    if (f.dataFolder) {
        files << info.absoluteFilePath();
        QDirIterator it(info.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".Data"),
                        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    } else {
        const QStringList entries = info.absoluteDir().entryList(
            {base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
        for (const QString &e : entries)
            files << info.absoluteDir().filePath(e);
    }
    // Directory iteration promises no order; sorting makes two listings of the same files
    // comparable.
    files.sort();
    return files;
}

// Derives the whole model from seed, n and the collection's variables without any randomness, so
// the same arguments give the same station again. Error values, sample infos and per-sample flags
// are added only when extras is set and the format holds them.
StationModel makeStation(const StoringFormat &f, const HUXCollection &c, int seed, int n,
                         bool extras)
{
    StationModel m;
    m.seed = seed;
    m.samples = n;
    m.label = QStringLiteral("S%1").arg(seed);
    // Half-degree steps from 10 to 209.5 are exact in binary, which the exact longitude test in
    // compareStation relies on.
    m.longitude = 10.0 + (seed % 400) * 0.5;
    const int nVar = c.variableCount();
    m.values.resize(nVar);
    m.texts.resize(nVar);
    m.flags.resize(nVar);
    m.errors.resize(nVar);
    m.infos.resize(nVar);
    for (int v = 0; v < nVar; ++v) {
        // Now and then a variable holds nothing in a station; never the first.
        if (v == 1 && seed % 7 == 3)
            continue;
        const int type = c.variable(v)->valueType();
        for (int k = 0; k < n; ++k) {
            // Seed 2, sample 1 and variable 3 give 62 + 7 + 9 = 78; a FLOAT then holds -480.5 and,
            // as 78 % 3 is 0, carries flag '0'.
            const int base = seed * 31 + k * 7 + v * 3;
            if (isText(type)) {
                m.texts[v] << textOf(type, seed, k);
                // Placeholder that keeps the values row as long as the texts. Without it a text
                // variable would look empty to storeStation and compareStation.
                m.values[v] << 0.0;
            } else {
                // Samples 4, 15, 26 and so on are missing, except in variable 0.
                m.values[v] << (k % 11 == 4 && v > 0 ? HUX::MissingValue : valueOf(type, base));
            }
            // The codes of the HUX scheme; a sample without a value carries
            // the scheme's missing-value flag.
            const bool missing = isText(type) ? m.texts[v].last().isEmpty()
                                              : m.values[v].last() == HUX::MissingValue;
            m.flags[v].append(missing ? '1' : "048"[base % 3]);
        }
        // Variable 0 goes without errors even here, so compareStation can also check that a
        // variable does not show error values it was never given. The values are eighths from 0 to
        // 7.875 and thus exact.
        if (extras && f.errorValues && (type == V::FLOAT || type == V::DOUBLE) && v > 0) {
            for (int k = 0; k < n; ++k)
                m.errors[v] << ((seed + k) % 64) * 0.125;
        }
        if (extras && f.sampleInfos && v == 1) {
            // Samples 1, 5, 9 and so on get an empty info, so that gaps between filled ones are
            // compared too.
            for (int k = 0; k < n; ++k)
                m.infos[v] << (k % 4 == 1 ? QString() : QStringLiteral("info %1/%2").arg(seed).arg(k));
        }
    }
    if (extras && f.sampleFlagRow) {
        for (int k = 0; k < n; ++k)
            m.sampleFlags.append("048"[(seed + k) % 3]);
    }
    return m;
}

// Writes the model as one station and returns the first failing status of the data setters, the
// write or the station count. A failing data setter returns before the write, with storedIndex and
// the model untouched.
HUX::Status storeStation(HUXCollection &c, StationModel &m, int index, bool writeCount,
                         int *storedIndex, const QVector<int> &order)
{
    HUXStation s(&c, m.samples + 10);
    const quint8 one = '1';
    s.resetMetaData();
    s.setTextValue(c.metaVariableByType(V::METACRUISE), 0, QStringLiteral("CR%1").arg(m.seed % 5), one);
    s.setTextValue(c.metaVariableByType(V::METASTATION), 0, m.label, one);
    s.setTextValue(c.metaVariableByType(V::METATYPE), 0, QStringLiteral("B"), one);
    s.setMetaValueByType(V::METALONGITUDE, m.longitude, one);
    s.setMetaValueByType(V::METALATITUDE, -20.25, one);
    // The modulos keep each part of the date valid, with day 28 as the highest so that it fits
    // every month. Seed 45 gives year 2005, month 10, day 18, 21:45.
    s.setMetaValueByType(V::METAYEAR, 2000 + m.seed % 20, one);
    s.setMetaValueByType(V::METAMONTH, 1 + m.seed % 12, one);
    s.setMetaValueByType(V::METADAY, 1 + m.seed % 28, one);
    s.setMetaValueByType(V::METAHOUR, m.seed % 24, one);
    s.setMetaValueByType(V::METAMINUTE, m.seed % 60, one);
    // A negative accession means the station has no number yet. A model stored before brings its
    // number along, so storing it again asks for the same one.
    if (m.accession >= 0 && c.metaVariableByType(V::METAACCESSIONNUMBER))
        s.setMetaValueByType(V::METAACCESSIONNUMBER, m.accession, one);
    for (int k = 0; k < c.variableCount() && k < m.values.size(); ++k) {
        // order changes the sequence in which variables are set; positions beyond its end fall
        // back to their own number. It must permute the first variables: {2, 0, 1} with four
        // variables sets 2, 0, 1, 3, while {2, 0} would set 2 twice and leave out 1.
        const int v = k < order.size() ? order.at(k) : k;
        HUXVariable *var = c.variable(v);
        if (m.values.at(v).isEmpty())
            continue;
        const quint8 *flags = reinterpret_cast<const quint8 *>(m.flags.at(v).constData());
        const HUX::Status set = isText(var->valueType())
                                    ? s.setTextValues(var, m.samples, m.texts.at(v), flags)
                                    : s.setValues(var, m.samples, m.values.at(v).constData(), flags);
        if (set != HUX::NoErr)
            return set;
        if (!m.errors.at(v).isEmpty()) {
            const HUX::Status e = s.setErrorValues(var, m.samples, m.errors.at(v).constData());
            if (e != HUX::NoErr)
                return e;
        }
        if (!m.infos.at(v).isEmpty()) {
            const HUX::Status i = s.setSampleInfos(var, m.samples, m.infos.at(v));
            if (i != HUX::NoErr)
                return i;
        }
    }
    if (!m.sampleFlags.isEmpty())
        s.setSampleQualityFlags(m.sampleFlags.size(),
                                reinterpret_cast<const quint8 *>(m.sampleFlags.constData()));
    const HUX::Status written = s.write(index, false, true);
    if (written != HUX::NoErr)
        return written;
    if (storedIndex)
        *storedIndex = s.stationIndex();
    // Takes over the number the station has after the write, so that later comparisons and
    // rewrites can hold the station to it.
    if (m.accession < 0)
        m.accession = s.accessionNumber();
    // With writeCount false the station count is left to the caller, which allows several stations
    // to be written before it is updated.
    return writeCount ? c.backEnd()->writeStationCount(-1) : HUX::NoErr;
}

// Uses a fresh station object, so nothing cached from an earlier read can hide a fault in this
// one. The overload below lets a caller reuse one object over several stations.
QString compareStation(const StoringFormat &f, HUXCollection &c, int index, const StationModel &m)
{
    HUXStation s(&c, 100);
    return compareStation(f, c, s, index, m);
}

QString compareStation(const StoringFormat &f, HUXCollection &c, HUXStation &s, int index,
                       const StationModel &m)
{
    const HUX::Status loaded = s.readData(index);
    const QString at = QStringLiteral("station %1 (%2): ").arg(index).arg(m.label);
    if (loaded != HUX::NoErr)
        return at + QStringLiteral("readData gave status %1").arg(int(loaded));
    const QString label = s.metaValueTextByType(V::METASTATION);
    if (label != m.label)
        return at + QStringLiteral("label reads \"%1\"").arg(label);
    if (s.sampleCount() != m.samples)
        return at + QStringLiteral("%1 samples instead of %2").arg(s.sampleCount()).arg(m.samples);
    if (s.longitude() != m.longitude)
        return at + QStringLiteral("longitude %1 instead of %2").arg(s.longitude()).arg(m.longitude);
    // Checked only if the format keeps accession numbers and the model has got one, either preset
    // or filled in by storeStation.
    if (f.accessionNumbers && m.accession >= 0 && s.accessionNumber() != m.accession)
        return at + QStringLiteral("accession number %1 instead of %2").arg(s.accessionNumber()).arg(m.accession);
    // The whole station at once first, as a table or an export reads it,
    // into a station whose caches are empty: every pointer must still hold
    // its variable's samples after the last one was handed out.
    const int vars = qMin(c.variableCount(), m.values.size());
    QVector<HUXVariable *> all;
    for (int v = 0; v < vars; ++v)
        all << c.variable(v);
    QVector<const double *> batchValues(vars);
    QVector<const quint8 *> batchFlags(vars);
    // Must come before any single getter is called for this station, otherwise the caches would
    // already be filled and the batch read would not be tested on its own.
    s.valuesAndFlags(all.data(), vars, false, batchValues.data(), batchFlags.data());
    for (int v = 0; v < vars; ++v) {
        const QString where = at + QStringLiteral("variable %1 read with the others ").arg(v);
        if (m.values.at(v).isEmpty() || isText(all.at(v)->valueType()))
            continue;
        if (!batchValues.at(v) || !batchFlags.at(v))
            return where + QStringLiteral("has no values or flags");
        for (int k = 0; k < m.samples; ++k) {
            if (batchValues.at(v)[k] != m.values.at(v).at(k)
                || batchFlags.at(v)[k] != static_cast<quint8>(m.flags.at(v).at(k)))
                return where + QStringLiteral("sample %1: %2 and flag %3 instead of %4 and %5")
                                   .arg(k).arg(describeValue(batchValues.at(v)[k]))
                                   .arg(int(batchFlags.at(v)[k]))
                                   .arg(describeValue(m.values.at(v).at(k)))
                                   .arg(int(m.flags.at(v).at(k)));
        }
    }
    for (int v = 0; v < c.variableCount() && v < m.values.size(); ++v) {
        HUXVariable *var = c.variable(v);
        const QString where = at + QStringLiteral("variable %1 ").arg(v);
        // The getters hand out what the station read at once.
        if (batchFlags.at(v) != s.qualityFlags(var)
            || (!isText(var->valueType()) && batchValues.at(v) != s.varValues(var, false)))
            return where + QStringLiteral("reads otherwise one by one than with the others");
        if (m.values.at(v).isEmpty()) {
            // A null pointer is accepted for a variable that holds nothing; if there are values,
            // each must be the missing value. Text variables are not looked at further.
            const double *values = isText(var->valueType()) ? nullptr : s.varValues(var, false);
            for (int k = 0; values && k < m.samples; ++k) {
                if (values[k] != HUX::MissingValue)
                    return where + QStringLiteral("holds nothing but reads %1 at sample %2")
                                       .arg(describeValue(values[k])).arg(k);
            }
            continue;
        }
        const quint8 *flags = s.qualityFlags(var);
        if (!flags)
            return where + QStringLiteral("has no flags");
        if (isText(var->valueType())) {
            for (int k = 0; k < m.samples; ++k) {
                const QString text = s.valueText(var, k);
                if (text != m.texts.at(v).at(k))
                    return where + QStringLiteral("sample %1: text \"%2\" instead of \"%3\"")
                                       .arg(k).arg(text, m.texts.at(v).at(k));
            }
        } else {
            const double *values = s.varValues(var, false);
            if (!values)
                return where + QStringLiteral("has no values");
            for (int k = 0; k < m.samples; ++k) {
                if (values[k] != m.values.at(v).at(k))
                    return where + QStringLiteral("sample %1: %2 instead of %3")
                                       .arg(k).arg(describeValue(values[k]), describeValue(m.values.at(v).at(k)));
            }
        }
        // Also covers text variables, whose flags the batch loop above passed over.
        for (int k = 0; k < m.samples; ++k) {
            if (flags[k] != static_cast<quint8>(m.flags.at(v).at(k)))
                return where + QStringLiteral("sample %1: flag %2 instead of %3")
                                   .arg(k).arg(int(flags[k])).arg(int(m.flags.at(v).at(k)));
        }
        if (!m.errors.at(v).isEmpty()) {
            const double *errors = s.errorValues(var);
            if (!s.hasErrorValues(v) || !errors)
                return where + QStringLiteral("lost its error values");
            for (int k = 0; k < m.samples; ++k) {
                if (errors[k] != m.errors.at(v).at(k))
                    return where + QStringLiteral("sample %1: error value %2 instead of %3")
                                       .arg(k).arg(describeValue(errors[k]), describeValue(m.errors.at(v).at(k)));
            }
        } else if (f.errorValues && s.hasErrorValues(v)) {
            return where + QStringLiteral("has error values it was not given");
        }
        if (!m.infos.at(v).isEmpty()) {
            if (!s.hasSampleInfos(v))
                return where + QStringLiteral("lost its sample infos");
            for (int k = 0; k < m.samples; ++k) {
                const QString info = s.sampleInfo(var, k);
                if (info != m.infos.at(v).at(k))
                    return where + QStringLiteral("sample %1: sample info \"%2\" instead of \"%3\"")
                                       .arg(k).arg(info, m.infos.at(v).at(k));
            }
        }
    }
    if (!m.sampleFlags.isEmpty()) {
        const quint8 *row = s.sampleQualityFlags();
        if (!row)
            return at + QStringLiteral("lost its per-sample flags");
        for (int k = 0; k < m.samples; ++k) {
            if (row[k] != static_cast<quint8>(m.sampleFlags.at(k)))
                return at + QStringLiteral("per-sample flag %1: %2 instead of %3")
                                .arg(k).arg(int(row[k])).arg(int(m.sampleFlags.at(k)));
        }
    }
    return QString();
}

// Expects models in stored order, with model i describing station i. The count is tested first,
// since with a different number of stations the pairing would mean nothing.
QString compareAll(const StoringFormat &f, HUXCollection &c, const QVector<StationModel> &models)
{
    if (c.stationCount() != models.size())
        return QStringLiteral("%1 stations instead of %2").arg(c.stationCount()).arg(models.size());
    QStringList problems;
    for (int i = 0; i < models.size(); ++i) {
        const QString p = compareStation(f, c, i, models.at(i));
        if (!p.isEmpty())
            problems << p;
    }
    if (problems.isEmpty())
        return QString();
    // Counts all differing stations but quotes only the first three, to keep the message readable
    // when many fail.
    return QStringLiteral("%1 of %2 stations differ; first: %3")
        .arg(problems.size()).arg(models.size()).arg(problems.mid(0, 3).join(QStringLiteral("; ")));
}

// Hashes label, sample count, values, flags and texts with 32-bit FNV-1a. Longitude, accession
// number, error values, sample infos and per-sample flags stay out, so models that differ only
// there share a checksum.
quint32 checksum(const StationModel &m)
{
    quint32 h = 2166136261u;
    auto add = [&h](const QByteArray &bytes) {
        // The cast to an unsigned byte keeps characters above 127 from being sign-extended, which
        // would make the result depend on the platform's char. The product wraps modulo 2^32, as
        // unsigned arithmetic defines it.
        for (char ch : bytes)
            h = (h ^ static_cast<quint8>(ch)) * 16777619u;
    };
    add(m.label.toUtf8());
    add(QByteArray::number(m.samples));
    for (int v = 0; v < m.values.size(); ++v) {
        for (double x : m.values.at(v))
            add(QByteArray::number(x, 'g', 17));
        add(m.flags.at(v));
        add(m.texts.at(v).join(QLatin1Char('|')).toUtf8());
    }
    return h;
}

} // namespace formatcases
