#include "pgencollection.h"

#include "calendar.h"
#include "fileutils.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "platform.h"
#include "statistics.h"
#include "sysutils.h"
#include "typedvalues.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const char NativeMagic[] = "HUX4.0";
const char SwappedMagic[] = "HUXsol";

// Fields of a station record.
constexpr int LongitudeOffset = 44;
constexpr int DateFieldsOffset = 60;
constexpr int BlockOffsetOffset = 72;
constexpr int ValueCountOffset = 76;
constexpr int CountsOffset = 80;
constexpr int FixedMetaBytes = 70;

// A setter's flag that leaves the stored flag as it is.
constexpr quint8 KeepFlag = 127;
constexpr qint64 MaxBlockOffset = 0xFFFFFFFFLL;

quint16 get16(const char *p)
{
    quint16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void put16(char *p, quint16 v)
{
    std::memcpy(p, &v, sizeof v);
}

int32_t get32(const char *p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint32_t getU32(const char *p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void put32(char *p, uint32_t v)
{
    std::memcpy(p, &v, sizeof v);
}

// The decimal number at a column the way atoi reads it; 0 when there is
// none.
int intAt(const QByteArray &line, int column)
{
    if (line.size() <= column)
        return 0;
    const QByteArray rest = line.mid(column);
    errno = 0;
    const long v = std::strtol(rest.constData(), nullptr, 10);
    if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
        return 0;
    return static_cast<int>(v);
}

// "%d.%d" at column 60: the width (not used) and the digits.
int digitsAt(const QByteArray &line)
{
    if (line.size() <= PGenCollection::LabelColumns)
        return 2;
    const QByteArray rest = line.mid(PGenCollection::LabelColumns);
    const int dot = rest.indexOf('.');
    if (dot < 0)
        return 2;
    const int digits = intAt(rest, dot + 1);
    return std::max(0, std::min(4, digits));
}

struct MetaTemplate
{
    const char *label;
    const char *units;
    int varType;
    int digits;
    int valueType;
    int bytes;
};

// Their widths lay out the station record, in this order.
const MetaTemplate metaTemplates[] = {
    {"Cruise", "", HUXVariable::METACRUISE, 0, HUXVariable::TEXT, 21},
    {"Station", "", HUXVariable::METASTATION, 0, HUXVariable::TEXT, 21},
    {"Type", "", HUXVariable::METATYPE, 0, HUXVariable::TEXT, 2},
    {"Longitude", "degrees East", HUXVariable::METALONGITUDE, 2, HUXVariable::FLOAT, 4},
    {"Latitude", "degrees North", HUXVariable::METALATITUDE, 2, HUXVariable::FLOAT, 4},
    {"Bot. Depth", "m", HUXVariable::METABOTDEPTH, 0, HUXVariable::FLOAT, 4},
    {"Max Var1", "", HUXVariable::METAPRIMVARMAX, 2, HUXVariable::FLOAT, 4},
    {"Day", "", HUXVariable::METADAY, 0, HUXVariable::SHORT, 2},
    {"Minute", "", HUXVariable::METAMINUTE, 0, HUXVariable::SHORT, 2},
    {"Month", "", HUXVariable::METAMONTH, 0, HUXVariable::SHORT, 2},
    {"Hour", "", HUXVariable::METAHOUR, 0, HUXVariable::SHORT, 2},
    {"Year", "", HUXVariable::METAYEAR, 0, HUXVariable::SHORT, 2},
};

// A flag character as the digit the data file keeps.
char flagDigit(char flag, char fallback)
{
    if (flag >= '0' && flag <= '9')
        return static_cast<char>(flag - '0');
    return static_cast<char>(fallback >= '0' && fallback <= '9' ? fallback - '0' : 1);
}

} // namespace

QList<HUXVariable *> PGenCollection::newMetaVariables()
{
    QList<HUXVariable *> list;
    for (const MetaTemplate &t : metaTemplates) {
        list.append(new HUXVariable(QLatin1String(t.label), QLatin1String(t.units), t.digits,
                                    HUXQualityFlagSet::HUX, t.varType, t.valueType, t.bytes));
    }
    return list;
}

PGenCollection::PGenCollection(HUXCollection *frontEnd, const QString &path)
    : PCollection(frontEnd)
{
    m_formatCode = GenericFormat;
    m_extension = QStringLiteral(".var");
    setPaths(path);
    m_stateWord = StateConstructed;
}

PGenCollection::~PGenCollection()
{
    close();
    closeBinaryFiles();
}

int PGenCollection::dataVariableCount() const
{
    return variableCount();
}

void PGenCollection::setPaths(const QString &path)
{
    QString folder, name, suffix;
    splitFilePath(path, folder, name, suffix);
    m_folder = folder;
    m_name = name;
    if (!suffix.isEmpty())
        m_extension = suffix;
    m_stem = folder + name;
    m_dataFolder = dataDirectory(GenericFormat, folder, name);
    m_infoFilePath = m_stem + QStringLiteral(".info");
    m_logFilePath = m_stem + QStringLiteral(".log");
    m_inventoryFilePath = m_stem + QStringLiteral(".inventory");
    m_settingsFilePath = m_stem + QStringLiteral(".settings");
}

// --- Definitions -------------------------------------------------------------------

HUX::Status PGenCollection::readVariableDefinitions()
{
    if (m_stateWord & StateVariablesLoaded)
        return HUX::NoErr;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return HUX::FileOpenErr;
    QList<QByteArray> lines;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
    }
    file.close();
    if (lines.isEmpty() || !lines.first().startsWith("HUX"))
        return HUX::CollFormatUnsupported;

    const int stations = lines.size() > 3 ? intAt(lines.at(3), 12) : 0;
    const int declared = lines.size() > 4 ? intAt(lines.at(4), 12) : 0;
    QList<HUXVariable *> data;
    for (int k = 6; k < lines.size() && data.size() < declared; ++k) {
        const QByteArray &line = lines.at(k);
        if (line.trimmed().isEmpty())
            continue;
        const QString label = Platform::fromLocal8Bit(line.left(LabelColumns)).trimmed();
        data.append(new HUXVariable(label, digitsAt(line), HUXVariable::BASIC, HUXVariable::FLOAT,
                                    4, HUXQualityFlagSet::HUX));
    }

    for (HUXVariable *v : newMetaVariables())
        appendMetaVariable(v);
    for (HUXVariable *v : data)
        appendVariable(v);
    m_stationCount = std::max(0, stations);
    m_primaryVarIndex = 0;
    m_sampleScheme = HUXQualityFlagSet(HUXQualityFlagSet::HUX);
    m_stationScheme = HUXQualityFlagSet(HUXQualityFlagSet::HUX);
    m_dataField = 0;
    m_dataType = 0;
    m_recordLength = FixedRecordBytes + 2 * variableCount();
    if (const HUXVariable *first = variable(0)) {
        if (HUXVariable *max = metaVariableOfType(HUXVariable::METAPRIMVARMAX)) {
            max->setLabel(QStringLiteral("Max ") + first->label());
            max->setUnits(first->units());
            max->setSignificantDigits(first->significantDigits());
        }
    }
    m_stateWord |= StateVariablesLoaded;
    return HUX::NoErr;
}

HUX::Status PGenCollection::writeDescriptor(const QString &target)
{
    // The own header, or the one of a copy given by its ".var" path or its
    // base path.
    QString varPath = target.isEmpty() ? path() : target;
    if (!varPath.endsWith(QLatin1String(".var"), Qt::CaseInsensitive))
        varPath += QStringLiteral(".var");
    QByteArray name = Platform::toLocal8Bit(QFileInfo(varPath).completeBaseName());
    // One item per line: a line end inside a text would move every later
    // line.
    name.replace('\r', ' ').replace('\n', ' ');

    QByteArray text;
    text += "HUX4.0\n";
    text += "Collection: " + name + "\n";
    text += "      Type: HYD\n";
    text += "     Nstat: " + QByteArray::number(m_stationCount) + "\n";
    text += " Variables: " + QByteArray::number(variableCount()) + "\n";
    text += "\n";
    for (const HUXVariable *v : variables()) {
        QByteArray label = Platform::toLocal8Bit(v->displayLabel(false, false));
        for (char &c : label) {
            if (c == '\r' || c == '\n' || c == '\0')
                c = ' ';
        }
        // The label must stay inside its columns, or the width and digits
        // that follow would not be found.
        label = label.left(LabelColumns).leftJustified(LabelColumns, ' ');
        const int digits = std::max(0, std::min(9, v->significantDigits()));
        text += label + " 8." + QByteArray::number(digits) + "\n";
    }

    m_recordLength = FixedRecordBytes + 2 * variableCount();
    QSaveFile file(varPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return HUX::CollWriteErr;
    return HUX::NoErr;
}

HUX::Status PGenCollection::writeStationCount(int count)
{
    // Without its variables the header would be written empty.
    if (!(m_stateWord & StateVariablesLoaded))
        return HUX::CollWriteErr;
    if (count >= 0)
        m_stationCount = count;
    return writeDescriptor(QString());
}

// --- Opening ---------------------------------------------------------------------

int PGenCollection::openFiles(int mode, const QByteArray &)
{
    if (readVariableDefinitions() != HUX::NoErr)
        return 0;
    if (!openBinaryFiles(mode)) {
        m_accessMode = 0;
        return 0;
    }
    m_stateWord |= StateFilesOpen;
    return mode;
}

bool PGenCollection::openBinaryFiles(int mode)
{
    closeBinaryFiles();
    const bool write = mode == 3;
    auto openOne = [&](const QString &path) -> FILE * {
        const QByteArray name = QFile::encodeName(path);
        if (!write)
            return std::fopen(name.constData(), "rb");
        FILE *file = std::fopen(name.constData(), "rb+");
        // Only the files of an empty collection may be made here; existing
        // ones are opened for update, never truncated.
        if (!file && m_stationCount == 0 && !QFileInfo::exists(path))
            file = std::fopen(name.constData(), "wb+");
        return file;
    };
    m_data = openOne(dataFilePath());
    m_header = openOne(headerFilePath());
    bool ok = m_data && m_header;
    if (ok && m_stationCount > 0) {
        char magic[MagicLength];
        ok = std::fread(magic, 1, MagicLength, m_header) == static_cast<size_t>(MagicLength);
        if (ok && std::memcmp(magic, NativeMagic, MagicLength) == 0)
            m_swapped = false;
        else if (ok && std::memcmp(magic, SwappedMagic, MagicLength) == 0)
            m_swapped = true;
        else
            ok = false;
    } else if (ok) {
        ok = fseeko(m_header, 0, SEEK_SET) == 0
             && std::fwrite(NativeMagic, 1, MagicLength, m_header)
                    == static_cast<size_t>(MagicLength)
             && std::fflush(m_header) == 0;
        m_swapped = false;
    }
    if (!ok) {
        closeBinaryFiles();
        return false;
    }
    m_nextRecord = 0;
    return true;
}

void PGenCollection::closeBinaryFiles()
{
    if (m_header)
        std::fclose(m_header);
    if (m_data)
        std::fclose(m_data);
    m_header = nullptr;
    m_data = nullptr;
    m_nextRecord = -1;
}

// --- Station records -----------------------------------------------------------

void PGenCollection::initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags,
                                        int *countOffset, int *varFlagOffset)
{
    if (!(m_stateWord & StateVariablesLoaded) && readVariableDefinitions() != HUX::NoErr)
        return;
    // The header fields are fixed; any other set of meta variables would
    // write its values over the wrong fields.
    int metaBytes = 0;
    for (const HUXVariable *v : metaVariables())
        metaBytes += v->byteLength();
    if (metaVariableCount() != 12 || metaBytes != FixedMetaBytes)
        return;
    if (countOffset)
        *countOffset = CountsOffset;
    if (varFlagOffset)
        *varFlagOffset = -1;
    layoutStationRecord(metaValues, metaFlags, m_recordLength, 0);
}

int PGenCollection::varSampleCount(int var, const quint32 *counts) const
{
    if (!counts || var < 0 || var >= variableCount())
        return -1;
    return get16(reinterpret_cast<const char *>(counts) + 2 * var);
}

void PGenCollection::setVarSampleCount(int var, quint32 n, quint32 *counts)
{
    if (!counts || var < 0 || var >= variableCount())
        return;
    put16(reinterpret_cast<char *>(counts) + 2 * var, static_cast<quint16>(std::min(n, 65535u)));
}

void PGenCollection::convertRecord(char *record) const
{
    swapBytes32(record + LongitudeOffset, 4);
    // The six 16-bit date fields were written as three 32-bit words.
    swapBytes16(record + DateFieldsOffset, 6);
    for (int k = 0; k < 3; ++k) {
        char *a = record + DateFieldsOffset + 4 * k;
        char t[2];
        std::memcpy(t, a, 2);
        std::memcpy(a, a + 2, 2);
        std::memcpy(a + 2, t, 2);
    }
    swapBytes32(record + BlockOffsetOffset, 2);
    swapBytes16(record + CountsOffset, variableCount());
}

HUX::Status PGenCollection::readStationRecord(int index, HUXStation *station)
{
    if (!station || !m_header || index < 0 || m_recordLength < FixedRecordBytes)
        return HUX::CollReadErr;
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    stationMetaBuffers(station, &values, &flags);
    if (!values || !values->block() || values->capacity() < m_recordLength)
        return HUX::CollReadErr;
    char *record = values->block();
    {
        QMutexLocker locker(metadataMutex());
        if (m_nextRecord != index) {
            m_nextRecord = -1;
            const qint64 at = MagicLength + static_cast<qint64>(m_recordLength) * index;
            if (fseeko(m_header, static_cast<off_t>(at), SEEK_SET) != 0)
                return HUX::CollReadErr;
        }
        if (std::fread(record, 1, static_cast<size_t>(m_recordLength), m_header)
            != static_cast<size_t>(m_recordLength)) {
            m_nextRecord = -1;
            return HUX::CollReadErr;
        }
        m_nextRecord = index + 1;
    }
    if (m_swapped)
        convertRecord(record);

    const int nData = variableCount();
    const int32_t valueCount = get32(record + ValueCountOffset);
    const int samples = nData > 0 ? get16(record + CountsOffset) : 0;
    const qint64 offset = getU32(record + BlockOffsetOffset);
    // The value count sizes the station's buffers.
    if (valueCount < 0 || static_cast<qint64>(valueCount) > static_cast<qint64>(samples) * nData)
        return HUX::CollReadErr;
    const int valueBytes = 4 * valueCount;
    const int none = 0;
    setStationRecordInfo(station, &valueCount, &valueBytes, &none, &none, &offset, &samples);
    if (flags && flags->block())
        std::memset(flags->block(), m_stationScheme.defaultFlag(),
                    static_cast<size_t>(flags->capacity()));
    return HUX::NoErr;
}

HUX::Status PGenCollection::readRecordInfo(int index, RecordInfo *info)
{
    if (!m_header || index < 0 || index >= m_stationCount)
        return HUX::CollReadErr;
    char bytes[8];
    {
        QMutexLocker locker(metadataMutex());
        m_nextRecord = -1;
        const qint64 at = MagicLength + static_cast<qint64>(m_recordLength) * index
                          + BlockOffsetOffset;
        if (fseeko(m_header, static_cast<off_t>(at), SEEK_SET) != 0
            || std::fread(bytes, 1, sizeof bytes, m_header) != sizeof bytes)
            return HUX::CollReadErr;
    }
    if (m_swapped)
        swapBytes32(bytes, 2);
    info->offset = getU32(bytes);
    info->valueCount = get32(bytes + 4);
    if (info->valueCount < 0)
        return HUX::CollReadErr;
    return HUX::NoErr;
}

HUX::Status PGenCollection::readStationData(HUXStation *station)
{
    if (!station || !m_data)
        return HUX::CollReadErr;
    int valueCount = 0;
    qint64 offset = 0;
    stationRecordInfo(station, &valueCount, nullptr, nullptr, nullptr, &offset);
    const int n = stationSampleCount(station);
    const quint32 *counts = stationCountArray(station);
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    stationDataBuffers(station, &values, &flags, nullptr, nullptr, nullptr, nullptr);
    if (!values || !flags || !counts)
        return HUX::CollReadErr;

    // The first count is the station's sample count: whether the first
    // variable's values are in the block only the value count tells.
    const int nData = variableCount();
    QVector<int> stored;
    for (int v = 1; v < nData; ++v) {
        if (varSampleCount(v, counts) > 0)
            stored.append(v);
    }
    if (n > 0 && nData > 0 && static_cast<qint64>(n) * (stored.size() + 1) == valueCount)
        stored.prepend(0);
    else if (static_cast<qint64>(n) * stored.size() != valueCount)
        return HUX::CollReadErr;

    char *valueBlock = values->allocateSingle(4 * valueCount);
    char *flagBlock = flags->allocateSingle(valueCount + n);
    if ((valueCount > 0 && !valueBlock) || (valueCount + n > 0 && !flagBlock))
        return HUX::OutOfMemory;
    {
        QMutexLocker locker(dataMutex());
        if (fseeko(m_data, static_cast<off_t>(offset), SEEK_SET) != 0)
            return HUX::CollReadErr;
        if (valueCount > 0
            && (std::fread(valueBlock, 4, static_cast<size_t>(valueCount), m_data)
                    != static_cast<size_t>(valueCount)
                || std::fread(flagBlock, 1, static_cast<size_t>(valueCount), m_data)
                       != static_cast<size_t>(valueCount)))
            return HUX::CollReadErr;
    }
    if (m_swapped)
        swapBytes32(valueBlock, valueCount);
    for (int k = 0; k < valueCount; ++k)
        flagBlock[k] = static_cast<char>(flagBlock[k] + '0');
    if (n > 0)
        std::memset(flagBlock + valueCount, '1', static_cast<size_t>(n));

    int j = 0;
    for (int v : qAsConst(stored)) {
        values->placeAt(v, 4 * j, 4 * n);
        flags->placeAt(v, j, n);
        j += n;
    }
    flags->placeAt(-2, valueCount, n);
    return HUX::NoErr;
}

HUX::Status PGenCollection::readDataValues(HUXStation *station, int var, int valueType,
                                           double *out)
{
    RRecordBuffer *values = nullptr;
    stationDataBuffers(station, &values, nullptr, nullptr, nullptr, nullptr, nullptr);
    const int n = stationSampleCount(station);
    const char *record = values ? values->find(var) : nullptr;
    if (!record || !out || valueType < 1 || valueType > 8
        || values->recordLength(var) < n * valueTypeSize(valueType, 0))
        return HUX::BadParameter;
    return storedToDoubles(out, record, valueType, n) ? HUX::NoErr : HUX::BadParameter;
}

// --- Storing ---------------------------------------------------------------------

QVector<int> PGenCollection::storedVariables(HUXStation *station) const
{
    QVector<int> vars;
    const int n = stationSampleCount(station);
    const int nData = variableCount();
    if (n < 1 || nData < 1)
        return vars;
    // The first count of a record is the station's sample count, so the
    // first variable always has its n places in the block, missing values
    // where it holds none; a reader then finds every variable where its
    // count says.
    vars.append(0);
    const quint32 *counts = stationCountArray(station);
    RRecordBuffer *values = nullptr;
    stationDataBuffers(station, &values, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (int v = 1; v < nData; ++v) {
        if (varSampleCount(v, counts) > 0 && values && values->find(v))
            vars.append(v);
    }
    return vars;
}

void PGenCollection::normalizeHeader(HUXStation *station)
{
    const int n = stationSampleCount(station);
    for (int type : {HUXVariable::METACRUISE, HUXVariable::METASTATION}) {
        HUXVariable *var = metaVariableOfType(type);
        if (var && station->metaValueText(var).isEmpty())
            setStationTextValue(station, var, 0, QStringLiteral("unknown"), KeepFlag);
    }
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METATYPE)) {
        const QString type = station->metaValueText(var);
        if (type.isEmpty() || (type.at(0) != QLatin1Char('B') && type.at(0) != QLatin1Char('C')))
            setStationTextValue(station, var, 0,
                                QLatin1String(HUXStation::typeCodeForSampleCount(n)), KeepFlag);
    }

    // Missing positions, depths, dates and times stay missing: a made-up
    // value could not be told from a measured one.
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METALONGITUDE)) {
        double lon = station->metaValue(var);
        if (!HUX::isMissing(lon) && (lon < 0.0 || lon > 360.0)) {
            if (lon < 0.0)
                lon += 360.0;
            else
                lon -= 360.0;
            setStationValue(station, var, 0, lon, KeepFlag);
        }
    }

    HUXVariable *hourVar = metaVariableOfType(HUXVariable::METAHOUR);
    HUXVariable *minuteVar = metaVariableOfType(HUXVariable::METAMINUTE);
    if (hourVar && minuteVar && station->metaValue(hourVar) == 24.0
        && station->metaValue(minuteVar) == 0.0) {
        // Midnight at the end of a day is the start of the next one.
        setStationValue(station, hourVar, 0, 0.0, KeepFlag);
        HUXVariable *yearVar = metaVariableOfType(HUXVariable::METAYEAR);
        HUXVariable *monthVar = metaVariableOfType(HUXVariable::METAMONTH);
        HUXVariable *dayVar = metaVariableOfType(HUXVariable::METADAY);
        const double y = yearVar ? station->metaValue(yearVar) : HUX::MissingValue;
        const double m = monthVar ? station->metaValue(monthVar) : HUX::MissingValue;
        const double d = dayVar ? station->metaValue(dayVar) : HUX::MissingValue;
        if (!HUX::isMissing(y) && !HUX::isMissing(m) && !HUX::isMissing(d) && m >= 1 && m <= 12
            && d >= 1 && d <= daysInMonth(static_cast<int>(y), static_cast<int>(m))) {
            int year = 0, month = 0, day = 0;
            dateFromAbsoluteDay(
                absoluteDay(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)) + 1,
                year, month, day);
            setStationValue(station, yearVar, 0, year, KeepFlag);
            setStationValue(station, monthVar, 0, month, KeepFlag);
            setStationValue(station, dayVar, 0, day, KeepFlag);
        }
    }

    double minimum = HUX::MissingValue;
    double maximum = -HUX::MissingValue;
    if (HUXVariable *primary = variable(m_primaryVarIndex)) {
        if (const double *v = station->varValues(primary, false))
            minMaxOfValues(n, v, HUX::MissingValue, &minimum, &maximum);
    }
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METAPRIMVARMIN))
        setStationValue(station, var, 0, minimum, KeepFlag);
    if (HUXVariable *var = metaVariableOfType(HUXVariable::METAPRIMVARMAX))
        setStationValue(station, var, 0, maximum, KeepFlag);
}

HUX::Status PGenCollection::writeBlock(HUXStation *station, const QVector<int> &vars,
                                       qint64 offset)
{
    if (!m_data || offset < 0 || fseeko(m_data, static_cast<off_t>(offset), SEEK_SET) != 0)
        return HUX::CollWriteErr;
    const int n = stationSampleCount(station);
    RRecordBuffer *values = nullptr;
    RRecordBuffer *flags = nullptr;
    stationDataBuffers(station, &values, &flags, nullptr, nullptr, nullptr, nullptr);

    QByteArray missing;
    for (int v : vars) {
        const char *record = values ? values->find(v) : nullptr;
        if (!record || values->recordLength(v) < 4 * n) {
            if (missing.size() != 4 * n) {
                missing.resize(4 * n);
                fillMissingValues(missing.data(), HUXVariable::FLOAT, 4, n);
            }
            record = missing.constData();
        }
        if (writeItems(m_data, record, n, 4, m_swapped) != HUX::NoErr)
            return HUX::CollWriteErr;
    }

    QByteArray digits(n, '\0');
    for (int v : vars) {
        const HUXVariable *var = variable(v);
        const char fallback = var ? var->defaultQualityFlag() : '1';
        const char missingFlag = var ? var->missingValueQualityFlag() : '1';
        const char *flagRecord = flags ? flags->find(v) : nullptr;
        const bool haveFlags = flagRecord && flags->recordLength(v) >= n;
        const char *record = values ? values->find(v) : nullptr;
        const bool haveValues = record && values->recordLength(v) >= 4 * n;
        for (int k = 0; k < n; ++k) {
            if (haveFlags) {
                digits[k] = flagDigit(flagRecord[k], fallback);
            } else {
                const bool present =
                    haveValues
                    && !HUX::isMissing(storedValueToDouble(record + 4 * k, HUXVariable::FLOAT));
                digits[k] = flagDigit(present ? fallback : missingFlag, fallback);
            }
        }
        if (n > 0
            && std::fwrite(digits.constData(), 1, static_cast<size_t>(n), m_data)
                   != static_cast<size_t>(n))
            return HUX::CollWriteErr;
    }
    return std::fflush(m_data) == 0 ? HUX::NoErr : HUX::CollWriteErr;
}

HUX::Status PGenCollection::writeStationData(int index, HUXStation *station, qint64 dataOffset)
{
    if (!station)
        return HUX::CollWriteErr;
    const QVector<int> vars = storedVariables(station);
    const qint64 count = static_cast<qint64>(stationSampleCount(station)) * vars.size();
    if (count > std::numeric_limits<int32_t>::max() / 5)
        return HUX::CollWriteErr;
    const int valueCount = static_cast<int>(count);
    const int valueBytes = 4 * valueCount;
    const int none = 0;
    setStationRecordInfo(station, &valueCount, &valueBytes, &none, &none, nullptr, nullptr);
    const HUX::Status status = writeBlock(station, vars, dataOffset);
    if (status != HUX::NoErr)
        return status;
    return writeStationRecord(index, station, dataOffset);
}

HUX::Status PGenCollection::writeStationRecord(int index, HUXStation *station, qint64 dataOffset)
{
    if (!station || !m_header || index < 0)
        return HUX::CollWriteErr;
    RRecordBuffer *values = nullptr;
    stationMetaBuffers(station, &values, nullptr);
    if (!values || !values->block() || values->capacity() < m_recordLength
        || m_recordLength < FixedRecordBytes)
        return HUX::CollWriteErr;
    // The record keeps 32 bits of the block offset; a block beyond them
    // could not be found again.
    if (dataOffset < 0 || dataOffset > MaxBlockOffset)
        return HUX::CollWriteErr;
    const int n = stationSampleCount(station);
    if (n > 65535)
        return HUX::CollWriteErr;
    int valueCount = 0;
    stationRecordInfo(station, &valueCount, nullptr, nullptr, nullptr, nullptr);

    char *record = values->block();
    if (variableCount() > 0)
        put16(record + CountsOffset, static_cast<quint16>(n));
    put32(record + ValueCountOffset, static_cast<uint32_t>(valueCount));
    put32(record + BlockOffsetOffset, static_cast<uint32_t>(dataOffset));
    setStationRecordInfo(station, nullptr, nullptr, nullptr, nullptr, &dataOffset, nullptr);

    QByteArray copy;
    const char *out = record;
    if (m_swapped) {
        copy = QByteArray(record, m_recordLength);
        convertRecord(copy.data());
        out = copy.constData();
    }
    m_nextRecord = -1;
    const qint64 at = MagicLength + static_cast<qint64>(m_recordLength) * index;
    if (fseeko(m_header, static_cast<off_t>(at), SEEK_SET) != 0
        || std::fwrite(out, 1, static_cast<size_t>(m_recordLength), m_header)
               != static_cast<size_t>(m_recordLength)
        || std::fflush(m_header) != 0)
        return HUX::CollWriteErr;
    m_nextRecord = index + 1;
    return HUX::NoErr;
}

HUX::Status PGenCollection::storeStation(int *index, HUXStation *station, bool)
{
    if (!index || !station || !m_header || !m_data || m_accessMode != 3)
        return HUX::CollWriteErr;
    const int n = stationSampleCount(station);
    if (n < 1 || n > 65535)
        return HUX::InvalidStationData;
    normalizeHeader(station);

    const QVector<int> vars = storedVariables(station);
    const qint64 newCount = static_cast<qint64>(n) * vars.size();
    if (newCount > std::numeric_limits<int32_t>::max() / 5)
        return HUX::CollWriteErr;

    const int count = m_stationCount;
    const bool append = *index < 0 || *index >= count;
    bool grown = false;
    qint64 offset = 0;
    RecordInfo info;
    HUX::Status status = HUX::NoErr;
    if (append) {
        if (count > 0) {
            status = readRecordInfo(count - 1, &info);
            offset = info.offset + 5 * static_cast<qint64>(info.valueCount);
        }
    } else {
        RecordInfo old;
        status = readRecordInfo(*index, &old);
        if (status == HUX::NoErr && newCount <= old.valueCount) {
            if (*index > 0) {
                status = readRecordInfo(*index - 1, &info);
                offset = info.offset + 5 * static_cast<qint64>(info.valueCount);
                // Blocks lie in station order; should they not, the
                // station's own place is the one that surely is free.
                if (offset > old.offset)
                    offset = old.offset;
            }
        } else if (status == HUX::NoErr) {
            grown = true;
            status = readRecordInfo(count - 1, &info);
            offset = info.offset + 5 * static_cast<qint64>(info.valueCount);
        }
    }
    if (status != HUX::NoErr)
        return status;
    if (offset > MaxBlockOffset)
        return HUX::CollWriteErr;

    const int valueCount = static_cast<int>(newCount);
    const int valueBytes = 4 * valueCount;
    const int none = 0;
    setStationRecordInfo(station, &valueCount, &valueBytes, &none, &none, nullptr, nullptr);
    // The block goes first: until the records move, a failed write leaves
    // the collection as it was.
    status = writeBlock(station, vars, offset);
    if (status != HUX::NoErr)
        return status;

    int target = *index;
    if (append) {
        target = count;
    } else if (grown) {
        if (*index < count - 1) {
            char *buffer = scratchBuffer()->allocateSingle(100 * m_recordLength);
            const qint64 from = MagicLength + static_cast<qint64>(m_recordLength) * (*index + 1);
            const qint64 length = static_cast<qint64>(m_recordLength) * (count - 1 - *index);
            m_nextRecord = -1;
            if (!buffer
                || !shiftFileBlock(m_header, from, length, m_recordLength, buffer,
                                   100 * static_cast<qint64>(m_recordLength)))
                return HUX::CollWriteErr;
        }
        target = count - 1;
    }
    status = writeStationRecord(target, station, offset);
    m_nextRecord = -1;
    if (status != HUX::NoErr)
        return status;
    if (append)
        m_stationCount = count + 1;
    *index = target;
    return HUX::NoErr;
}

CollectionFormat PGenCollection::formatEntry()
{
    CollectionFormat f;
    f.format = GenericFormat;
    f.name = QStringLiteral("HUXGENERIC");
    f.suffixes = QStringList{QStringLiteral(".var")};
    f.creationHint = QStringLiteral("New collection as: HUXGENERIC");
    f.mandatoryMetaCount = mandatoryMetaTemplateCount() - 1;
    // The header names its own data files, so the hint holds for any collection path.
    f.capabilities = CollectionFormat::Writable | CollectionFormat::HintForAnySuffix;
    f.maxSamples = 20000;
    f.maxValues = 100000;
    f.identify = [](const QString &path, const QByteArray &) {
        return path.endsWith(QLatin1String(".var"), Qt::CaseInsensitive) ? CollectionFormat::Yes
                                                                          : CollectionFormat::No;
    };
    f.makeBackEnd = [](HUXCollection *frontEnd, const QString &path) -> PCollection * {
        return new PGenCollection(frontEnd, path);
    };
    f.deleteFiles = &PGenCollection::deleteFiles;
    return f;
}
