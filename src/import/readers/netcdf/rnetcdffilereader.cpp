/*
 * Reads the header of a netCDF file or data-server URL into RNcDimension and RNcVariable records,
 * and writes a text description of it beside them when the side folder is writable. readHeader()
 * drives the work: it checks a local file's header against the file size, opens the file, reads
 * the dimensions, then the variables with their attributes. Later passes add what needs all
 * records at once: axis roles, text lengths, links from flag and error variables to their parents,
 * index variables and ragged arrays. Records refer to each other by position in m_variables and
 * m_dimensions, so both lists only grow until freeRecords() empties them. formatEntry() tells the
 * importer how to recognise such sources and create the reader.
 */
#include "rnetcdffilereader.h"

#include "huxerror.h"
#include "huxqualityflagset.h"
#include "importformats.h"
#include "ncclassicextent.h"
#include "ncguardedopen.h"
#include "ncpaths.h"
#include "ncreading.h"
#include "rimporter.h"
#include "rimporthost.h"
#include "recordview.h"
#include "rncvarcache.h"
#include "rsettingsfile.h"
#include "textutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <netcdf.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Marks "no value" throughout the records. It is compared with ==, so it must be assigned as it is
// and never be the result of a calculation.
constexpr double Missing = -1e10;
constexpr size_t TextField = 256;
// Attributes are held by the netCDF library already, but a damaged header
// may still claim any length: larger ones are only named in the description.
constexpr size_t MaxAttributeValues = size_t(1) << 20;
// An index variable holds one double per index; beyond this a length is
// taken for a damaged header rather than allocated.
constexpr int64_t MaxIndexLength = int64_t(1) << 27;
// At most this many strings of a string attribute are described.
constexpr size_t MaxDescribedStrings = 256;

// Indexed directly by nc_type, from NC_NAT at 0 to NC_STRING at 12, so the order has to follow the
// library's numbering.
const char *const TypeNames[] = {"void", "byte", "char", "short", "int", "float", "double",
                                 "ubyte", "ushort", "uint", "int64", "uint64", "string"};

// Copies at most size - 1 bytes; a UTF-8 sequence that the cut would split
// is left out whole, so a valid name stays valid.
void copyCut(char *field, size_t size, const char *text, size_t length)
{
    size_t n = length < size - 1 ? length : size - 1;
    if (n < length) {
        // text[n] is the first byte left out. If it continues a character, k walks back to that
        // character's lead byte and the copy ends before it. With a field of 3 bytes and the text
        // bytes 61 C3 A9, n starts at 2, k stops on the C3 at 1, and only the 61 is kept.
        size_t k = n;
        while (k > 0 && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80)
            --k;
        if (k < n || (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            n = k;
    }
    std::memcpy(field, text, n);
    field[n] = 0;
}

// The size comes from the array's type, so it cannot disagree with the field, and a plain pointer
// does not compile. The text must be zero-terminated and not null.
template <size_t N>
void setField(char (&field)[N], const char *text)
{
    copyCut(field, N, text, std::strlen(text));
}

// A suffix longer than the name has to be turned away first, since name + n - m would point before
// the string. A name equal to the suffix counts as a match.
bool endsWith(const char *name, const char *suffix, bool ignoreCase)
{
    const size_t n = std::strlen(name), m = std::strlen(suffix);
    if (m > n)
        return false;
    return ignoreCase ? strncasecmp(name + n - m, suffix, m) == 0 : std::strcmp(name + n - m, suffix) == 0;
}

// The separator goes before the number, so that a list needs no special case at its end: 1 and 2
// with the suffix "s" give " 1s, 2s".
void writeNumber(FILE *d, bool first, const char *number, const char *suffix)
{
    std::fprintf(d, first ? " %s%s" : ", %s%s", number, suffix);
}

// The text of a netCDF name field (names are at most NC_MAX_NAME bytes).
struct NcName
{
    char text[NC_MAX_NAME + 1] = {};
};

// One attribute as read for the description and the variable's properties.
struct AttributeValues
{
    // Both stay Missing when no number could be read, and second also when the attribute has a
    // single value. The users of this record test for that rather than for a separate error.
    double first = Missing;
    double second = Missing;
    std::vector<char> text; // zero-terminated, trimmed; empty when not a text
    bool isText = false;
    char firstCharacter = 0; // of a text, before trimming
};

// T must be the C type that matches the attribute's type, because nc_get_att() converts nothing
// and does not know how much room it is given. Hence the vector is sized to the attribute's length
// before the call.
template <class T>
bool readNumeric(int ncid, int varid, const char *name, size_t length, std::vector<T> *out)
{
    if (length > MaxAttributeValues)
        return false;
    out->assign(length, T());
    return nc_get_att(ncid, varid, name, out->data()) == NC_NOERR;
}

// The first two values are kept whether or not a description is being written; d decides only
// about the text.
template <class T>
void describeIntegers(FILE *d, const std::vector<T> &v, const char *suffix, AttributeValues *a)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (d) {
            char number[32];
            std::snprintf(number, sizeof number, "%d", static_cast<int>(v[i]));
            writeNumber(d, i == 0, trimCString(number), suffix);
        }
    }
    if (!v.empty())
        a->first = v[0];
    if (v.size() > 1)
        a->second = v[1];
}

template <class T>
void describeReals(FILE *d, const std::vector<T> &v, const char *suffix, AttributeValues *a)
{
    for (size_t i = 0; i < v.size(); ++i) {
        if (d) {
            char number[64];
            // The # keeps the decimal point, so a real 1 is written as 1.00000 and can be told
            // from an integer.
            std::snprintf(number, sizeof number, "%#g", static_cast<double>(v[i]));
            writeNumber(d, i == 0, trimCString(number), suffix);
        }
    }
    if (!v.empty())
        a->first = v[0];
    if (v.size() > 1)
        a->second = v[1];
}

// Reads one attribute; writes its values (and the line end) into the
// description when one is open.
AttributeValues readAttribute(int ncid, int varid, const char *name, nc_type type, size_t length,
                              bool isVariable, FILE *d)
{
    AttributeValues a;
    switch (type) {
    case NC_BYTE: {
        // Signed, as the value readers take byte variables, so that a
        // negative fill value matches the values it marks.
        std::vector<signed char> v;
        if (readNumeric(ncid, varid, name, length, &v))
            describeIntegers(d, v, "b", &a);
        break;
    }
    case NC_SHORT: {
        std::vector<short> v;
        if (readNumeric(ncid, varid, name, length, &v))
            describeIntegers(d, v, "s", &a);
        break;
    }
    case NC_INT: {
        std::vector<int> v;
        if (readNumeric(ncid, varid, name, length, &v))
            describeIntegers(d, v, "", &a);
        break;
    }
    case NC_FLOAT: {
        std::vector<float> v;
        if (readNumeric(ncid, varid, name, length, &v))
            describeReals(d, v, "f", &a);
        break;
    }
    case NC_DOUBLE: {
        std::vector<double> v;
        if (readNumeric(ncid, varid, name, length, &v))
            describeReals(d, v, "", &a);
        break;
    }
    case NC_CHAR: {
        if (length > MaxAttributeValues)
            break;
        // One byte more than the attribute is long, because a text attribute need not be stored
        // with a terminator.
        std::vector<char> raw(length + 1, 0);
        if (nc_get_att_text(ncid, varid, name, raw.data()) != NC_NOERR)
            break;
        raw[length] = 0;
        // A fill character may itself be a blank, which trimming could remove, so it is taken from
        // the untrimmed text.
        a.firstCharacter = raw[0];
        char *text = trimCString(raw.data());
        if (isVariable) {
            // Removes the double quotes in place; out never runs ahead of p, so no unread
            // character is overwritten. A number at the start of the text is then kept too, so
            // that a scale_factor stored as the text "0.01" still works and "10 m" gives 10.
            char *out = text;
            for (const char *p = text; *p; ++p)
                if (*p != '"')
                    *out++ = *p;
            *out = 0;
            double number = 0;
            if (std::sscanf(text, "%lg", &number) == 1)
                a.first = number;
        }
        if (d)
            std::fprintf(d, " \"%s\"", text);
        a.text.assign(text, text + std::strlen(text) + 1);
        a.isText = true;
        break;
    }
    case NC_STRING: {
        // Strings go into the description only and leave the returned record empty, so without a
        // description there is nothing to read.
        if (length > MaxDescribedStrings || !d)
            break;
        std::vector<char *> strings(length, nullptr);
        if (nc_get_att_string(ncid, varid, name, strings.data()) != NC_NOERR)
            break;
        for (char *s : strings)
            std::fprintf(d, " \"%s\"", s ? s : "");
        // The library allocated the strings themselves and has to free them; the vector gives back
        // only its array of pointers.
        nc_free_string(length, strings.data());
        break;
    }
    // Unsigned, 64-bit and user-defined types end here with both numbers Missing, which
    // applyAttribute() has to expect.
    default:
        break;
    }
    // Every case arrives here, also after a failed read, so the line that readAttributes() began
    // is always ended.
    if (d)
        std::fputs(type == NC_STRING ? ";\n" : " ;\n", d);
    return a;
}

// An attribute that gave no text has not even a terminator in a.text, so its data must not be
// handed to setField(). The field is emptied instead, which also replaces an earlier value.
template <size_t N>
void setText(char (&field)[N], const AttributeValues &a)
{
    if (a.text.empty())
        field[0] = 0;
    else
        setField(field, a.text.data());
}

} // namespace

// The variable owns both arrays. Code that replaces one has to delete the old array first, as
// setUpRaggedArrays() does with the offsets.
RNcVariable::~RNcVariable()
{
    delete[] values;
    delete[] raggedOffsets;
}

// The importer may be null, which leaves the user folder empty. The known dimension names have to
// be loaded before readHeader() runs, because addDimension() looks up each new dimension in them.
RNetCdfFileReader::RNetCdfFileReader(RImporter *importer, const QString &path, const QString &settingsPath)
    : RFileReader(importer, path, QString()), m_settingsPath(settingsPath)
{
    const RImportHost *host = importer ? importer->mainWindow() : nullptr;
    const NcPaths paths = netCdfPaths(path, host ? host->userFolder() : QString());
    m_isRemote = paths.remote;
    m_sideFolder = paths.dataFolder;
    m_cache = new RNcVarCache(this, m_sideFolder, m_isRemote);
    m_cache->load();
    loadKnownDimNames(settingsPath);
}

// By the time the cache is saved the records are deleted and the file is closed, so saving must
// not depend on either of them.
RNetCdfFileReader::~RNetCdfFileReader()
{
    freeRecords();
    if (m_cache)
        m_cache->save();
    delete m_cache;
}

// Brings the reader back to the state without a file. It runs at the start of each readHeader()
// and in the destructor, so it has to work when nothing was opened or when a header was read only
// in part.
void RNetCdfFileReader::freeRecords()
{
    // Only a handle from a successful open is closed. Resetting both members afterwards keeps a
    // second call from closing the same handle again.
    if (m_openStatus == NC_NOERR && m_ncid >= 0)
        nc_close(m_ncid);
    m_ncid = -1;
    m_openStatus = -1;
    // A block read ahead names the records and handle that go here; a file
    // analysed next could be given the same ones.
    dropStationBlocks();
    qDeleteAll(m_variables);
    m_variables.clear();
    qDeleteAll(m_dimensions);
    m_dimensions.clear();
    m_conventions.clear();
    m_raggedMode = 0;
    m_defaultFlagScheme = 0;
}

FileReaderFormat RNetCdfFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("netCDF");
    f.importActions = {ImportAction::NetCdf};
    f.capabilities = FileReaderFormat::NetCdfCollection | FileReaderFormat::GenericReader;
    // Classic files start with "CDF" and a version byte of 1, 2 or 5; netCDF-4 files carry the
    // HDF5 signature. Any HDF5 file is therefore answered with Yes here, since the signature does
    // not tell what it holds.
    f.identify = [](const QString &path, const QByteArray &first) {
        static const QByteArray hdf5("\x89HDF\r\n\x1a\n", 8);
        if (first.startsWith(QByteArray("CDF\x01", 4)) || first.startsWith(QByteArray("CDF\x02", 4))
            || first.startsWith(QByteArray("CDF\x05", 4)) || first.startsWith(hdf5))
            return FileReaderFormat::Yes;
        // A data-server URL has no first bytes to look at.
        if (first.isEmpty() && path.contains(QLatin1String("://")))
            return FileReaderFormat::Unsure;
        return FileReaderFormat::No;
    };
    f.create = [](RImporter *importer, const QString &source, const QString &) -> RFileReader * {
        const RImportHost *host = importer ? importer->mainWindow() : nullptr;
        return new RNetCdfFileReader(importer, source, host ? host->settingsFilePath() : QString());
    };
    f.loadEmulation = [](RFileReader *reader, const QString &viewFile, HUXVariableSet *set) {
        // The cast gives null for a null pointer as well as for a reader of another kind, and
        // either one makes the result false.
        auto *nc = dynamic_cast<RNetCdfFileReader *>(reader);
        return nc && nc->loadEmulation(viewFile, set);
    };
    return f;
}

// The three switches and the last pointer have no effect for this format. Some failures leave
// m_refusal empty, so a result of false does not imply that the log received an error.
bool RNetCdfFileReader::readHeader(RMessageLog *log, bool, bool, bool, bool *)
{
    const bool ok = readHeader();
    if (!ok && log && !m_refusal.isEmpty())
        log->addError(m_refusal);
    return ok;
}

// Returns the position in m_dimensions. This is the number kept in RNcVariable::dimIds, and it is
// not the netCDF dimension id.
int RNetCdfFileReader::addDimension(const char *name, int64_t length)
{
    auto *d = new RNcDimension;
    setField(d->name, name);
    d->index = m_dimensions.size();
    d->length = d->fullLength = length;
    // The last position, counted in: a length of 10 gives 9, an empty dimension gives -1.
    d->endIDX = length - 1;
    d->role = knownDimensionRole(d->name);
    m_dimensions.append(d);
    return d->index;
}

// The lists are asked in the order x, y, z, t, so a name found in two of them takes the earlier
// role. The result is a first guess that an "axis" attribute can replace in readHeader().
int RNetCdfFileReader::knownDimensionRole(const char *name) const
{
    const QString n = ncText(name);
    if (m_xKnownDims.contains(n, Qt::CaseInsensitive))
        return RNcDimension::X;
    if (m_yKnownDims.contains(n, Qt::CaseInsensitive))
        return RNcDimension::Y;
    if (m_zKnownDims.contains(n, Qt::CaseInsensitive))
        return RNcDimension::Z;
    if (m_tKnownDims.contains(n, Qt::CaseInsensitive))
        return RNcDimension::T;
    return RNcDimension::NoRole;
}

// Expects the lower-case letter that applyAttribute() stores. The value 0, stored for an empty
// "axis" text, gives NoRole.
int RNetCdfFileReader::roleOfAxisLetter(char c)
{
    switch (c) {
    case 't':
        return RNcDimension::T;
    case 'x':
        return RNcDimension::X;
    case 'y':
        return RNcDimension::Y;
    case 'z':
        return RNcDimension::Z;
    default:
        return RNcDimension::NoRole;
    }
}

void RNetCdfFileReader::loadKnownDimNames(const QString &settingsPath)
{
    // The :: is needed. Without it the letter would convert to int and choose the member function
    // of the same name, which returns these very lists.
    m_xKnownDims = ::knownDimNames('x');
    m_yKnownDims = ::knownDimNames('y');
    m_zKnownDims = ::knownDimNames('z');
    m_tKnownDims = ::knownDimNames('t');
    // The settings only add names, so without a settings file the built-in lists stay in force.
    if (settingsPath.isEmpty() || !QFileInfo::exists(settingsPath))
        return;
    const RSettingsFile settings(settingsPath, nullptr, QStringLiteral("NetCDF"));
    const struct {
        const char *key;
        QStringList *list;
    } keys[] = {{"xKnownDimNames", &m_xKnownDims},
                {"yKnownDimNames", &m_yKnownDims},
                {"zKnownDimNames", &m_zKnownDims},
                {"tKnownDimNames", &m_tKnownDims}};
    for (const auto &k : keys) {
        const QStringList names = settings.stringValue(QLatin1String(k.key)).split(QLatin1Char(','));
        for (const QString &part : names) {
            const QString name = part.trimmed();
            // An empty setting or a stray comma yields empty parts, which are skipped. Names that
            // differ only in case are both kept; this changes no result, as knownDimensionRole()
            // ignores case.
            if (!name.isEmpty() && !k.list->contains(name, Qt::CaseSensitive))
                k.list->append(name);
        }
    }
}

namespace {

// The type's name as the description shows it; user-defined types by their
// own name.
QByteArray typeName(int ncid, nc_type type)
{
    if (type >= 0 && type <= NC_STRING)
        return TypeNames[type];
    NcName name;
    if (nc_inq_type(ncid, type, name.text, nullptr) == NC_NOERR && name.text[0])
        return name.text;
    return "unknown";
}

// The header of the classic formats (netCDF User Guide, "File Format
// Specifications"), walked with every count checked against the bytes left
// in the file. The library believes a damaged count and may spend minutes
// reading hundreds of millions of entries that are not there.
class ClassicHeaderCheck
{
public:
    // Headers beyond this size are left to the library unchecked.
    static constexpr int64_t MaxChecked = int64_t(16) << 20;

    // A file that cannot be opened leaves m_bytes empty. It then does not count as classic and
    // passes plausible(), so the failure shows when the reader opens it.
    explicit ClassicHeaderCheck(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        m_fileSize = m_file.size();
        m_bytes = m_file.read(m_fileSize < 65536 ? m_fileSize : 65536);
    }

    // The size is tested first because the version is read from the fourth byte.
    bool isClassic() const
    {
        return m_bytes.size() >= 4 && m_bytes.startsWith("CDF")
               && (m_bytes[3] == 1 || m_bytes[3] == 2 || m_bytes[3] == 5);
    }

    // False only when the header cannot fit into the file.
    bool plausible()
    {
        if (!isClassic())
            return true;
        m_version = m_bytes[3];
        m_pos = 4;
        int64_t n = 0;
        // From here the walk follows the order of the header: record count, dimensions, global
        // attributes, variables. A failed step returns m_unchecked, which is true if the walk
        // merely passed the part that was read and false if a value cannot be right. The record
        // count itself is not judged here.
        if (!count(&n))
            return m_unchecked;
        if (!list(Dimension, [this] { return name() && count(nullptr); }))
            return m_unchecked;
        if (!list(Attribute, [this] { return attribute(); }))
            return m_unchecked;
        const bool ok = list(Variable, [this] {
            int64_t ndims = 0;
            if (!name() || !count(&ndims) || !skip(ndims, m_version == 5 ? 8 : 4))
                return false;
            if (!list(Attribute, [this] { return attribute(); }))
                return false;
            // What remains of a variable is its type, its size and the offset of its values. The
            // offset takes 4 bytes in version 1 and 8 in the later ones, while version 5 also
            // widens the counts and dimension ids to 8 bytes.
            return skip(1, 4) && count(nullptr) && skip(1, m_version == 1 ? 4 : 8);
        });
        return ok || m_unchecked;
    }

private:
    // The numbers are those the file stores before each list, so they must not be renumbered.
    enum Tag { Dimension = 10, Variable = 11, Attribute = 12 };

    // Moves past n items of the given size; false beyond the file's end.
    bool skip(int64_t n, int64_t size)
    {
        // Dividing the bytes left, instead of multiplying n, keeps a huge count from overflowing;
        // n * size is formed only once it is known to fit. Counts that count() turned into -1 fail
        // here too.
        if (n < 0 || n > (m_fileSize - m_pos) / size)
            return false;
        m_pos += n * size;
        // Most headers fit into the first block; a larger one is read on
        // as far as the walk goes.
        while (m_pos > m_bytes.size() && m_bytes.size() < MaxChecked && !m_file.atEnd()) {
            // Asking for as many bytes as are already held doubles the buffer each time, from 64
            // KiB to 128 KiB and on up to the 16 MiB of MaxChecked.
            const QByteArray more = m_file.read(m_bytes.size());
            if (more.isEmpty())
                break;
            m_bytes += more;
        }
        if (m_pos > m_bytes.size()) {
            m_unchecked = true; // the rest of a large header was not read
            return false;
        }
        return true;
    }

    bool count(int64_t *n)
    {
        const int width = m_version == 5 ? 8 : 4;
        // The position is kept because skip() moves m_pos. skip() has to come before the read, as
        // it also makes sure that the bytes are in m_bytes.
        const int64_t at = m_pos;
        if (!skip(1, width))
            return false;
        const RecordView r(m_bytes, ByteOrder::Big);
        const uint64_t value = width == 8 ? r.u64(at) : r.u32(at);
        // A value too large for int64_t becomes -1, so that the tests for negative counts catch
        // it. With a null n the number is only passed over.
        if (n)
            *n = value > uint64_t(INT64_MAX) ? -1 : static_cast<int64_t>(value);
        return true;
    }

    bool name()
    {
        int64_t length = 0;
        // Names are padded to full groups of four bytes: a name of 5 bytes takes (5 + 3) / 4 = 2
        // groups, or 8 bytes.
        return count(&length) && length >= 0 && skip((length + 3) / 4, 4);
    }

    bool attribute()
    {
        // Bytes per value, indexed by the type numbers 1 to 11. Entry 0 only fills the place of a
        // number that is refused below.
        static const int sizes[] = {0, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8};
        int64_t n = 0;
        if (!name() || !skip(1, 4))
            return false;
        // skip() has already moved past the type, so it is found four bytes back.
        const uint32_t type = RecordView(m_bytes, ByteOrder::Big).u32(m_pos - 4);
        if (type < 1 || type > 11 || !count(&n) || n < 0)
            return false;
        const int64_t size = sizes[type];
        // This has to be tested before n * size is formed, which could otherwise overflow. The
        // padding is then left to skip(): three shorts are 6 bytes and take 8.
        if (n > (m_fileSize - m_pos) / size)
            return false;
        return skip((n * size + 3) / 4, 4);
    }

    // Walks one list, with item moving m_pos past a single entry. An absent list is stored as tag
    // 0 with count 0; any other tag must be the expected one. A count that is far too high costs
    // little, because the loop ends at the first entry that does not fit into the file.
    template <class Item>
    bool list(Tag tag, Item item)
    {
        const int64_t at = m_pos;
        int64_t n = 0;
        if (!skip(1, 4) || !count(&n))
            return false;
        const uint32_t found = RecordView(m_bytes, ByteOrder::Big).u32(at);
        if (found == 0)
            return n == 0;
        if (found != static_cast<uint32_t>(tag) || n < 0)
            return false;
        for (int64_t i = 0; i < n; ++i)
            if (!item())
                return false;
        return true;
    }

    QFile m_file;
    QByteArray m_bytes;
    int64_t m_fileSize = 0;
    int64_t m_pos = 0;
    int m_version = 1;
    // Once set, a failed walk means "not known" and no longer "damaged", and the file is left to
    // the later steps.
    bool m_unchecked = false;
};

// The codes of a text "flag_values" of a char variable, when each is one
// character ("R, P, D, M", "A G L"); codes of more characters give none.
void setFlagCharacters(RNcVariable *var, const char *text)
{
    // "R, P, D, M" becomes "R P D M" and then the characters RPDM. An empty text gives one code of
    // size 0 and is turned away with the longer ones.
    const QList<QByteArray> codes = QByteArray(text).replace(',', ' ').simplified().split(' ');
    QByteArray characters;
    for (const QByteArray &code : codes) {
        if (code.size() != 1)
            return;
        characters += code;
    }
    // The strict comparison leaves room for the terminator. A list that is too long is dropped
    // whole, since setField() would cut it and lose codes unnoticed.
    if (characters.size() < int(sizeof var->flagCharacters))
        setField(var->flagCharacters, characters.constData());
}

bool lowerNameIs(const char *lower, const char *wanted)
{
    return std::strcmp(lower, wanted) == 0;
}

// Takes what the reader keeps of one variable attribute (name in lower
// case); the first matching rule wins.
void applyAttribute(RNcVariable *var, const char *name, const char *lower, const AttributeValues &a,
                    char (&title)[TextField])
{
    if (lowerNameIs(lower, "missing_value")) {
        var->missingValue = a.first;
    } else if (std::strstr(lower, "fill") && std::strstr(lower, "value")) {
        // The test covers "_FillValue" as well as "fill_value" and other names that hold both
        // words.
        var->fillValue = a.first;
        // For a char variable the number is of no use: the text "9" gives a.first = 9, while the
        // values to be compared hold the character "9".
        if (var->ncType == NC_CHAR && a.isText)
            var->fillCharacter = a.firstCharacter;
    } else if (lowerNameIs(lower, "add_offset")) {
        // An attribute of a type that is not read must not wipe the packing.
        if (a.first != Missing)
            var->addOffset = a.first;
    } else if (lowerNameIs(lower, "scale_factor")) {
        if (a.first != Missing)
            var->scaleFactor = a.first;
    } else if (lowerNameIs(lower, "valid_min")) {
        var->validMin = a.first;
    } else if (lowerNameIs(lower, "valid_max")) {
        var->validMax = a.first;
    } else if (lowerNameIs(lower, "valid_range")) {
        // A range with only one value leaves validMax at Missing, so no upper limit is set.
        var->validMin = a.first;
        var->validMax = a.second;
    } else if (lowerNameIs(lower, "standard_name")) {
        setText(var->standard_name, a);
    } else if (lowerNameIs(lower, "long_name")) {
        setText(var->long_name, a);
    } else if (lowerNameIs(lower, "conventions")) {
        setText(var->conventions, a);
    } else if (lowerNameIs(lower, "comment")) {
        setText(var->comment, a);
    } else if (lowerNameIs(lower, "sample_dimension")) {
        setText(var->sample_dimension, a);
    } else if (lowerNameIs(lower, "units")) {
        QByteArray units = a.text.empty() ? QByteArray() : QByteArray(a.text.data());
        // Brings "year since 1950-01-01" to the plural form. Units that already say "years since"
        // do not contain the searched text and stay as they are.
        units.replace("year since", "years since");
        setField(var->units, units.constData());
    } else if (lowerNameIs(lower, "ancillary_variables")) {
    } else if (lowerNameIs(lower, "flag_values")) {
        // Fills validMin only if no earlier attribute has set it; a valid_min that follows
        // overwrites it. linkFlagVariable() later uses this value to tell flags stored as
        // characters from small numbers.
        if (var->validMin == Missing)
            var->validMin = a.first;
        if (var->ncType == NC_CHAR && a.isText && !a.text.empty())
            setFlagCharacters(var, a.text.data());
    } else if (lowerNameIs(lower, "axis")) {
        var->axis = a.text.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(a.text[0])));
    } else if (lowerNameIs(lower, "positive")) {
        // A coordinate with a direction "up" or "down" is vertical, also
        // without an "axis" attribute (a cast's z(z)); a given axis stays.
        if (var->axis == 0 && !a.text.empty()) {
            const QByteArray direction = QByteArray(a.text.data()).trimmed().toLower();
            if (direction == "up" || direction == "down")
                var->axis = 'z';
        }
    } else if (lowerNameIs(lower, "c_format") || lowerNameIs(lower, "fortran_format")) {
        char format[TextField] = {};
        if (!a.text.empty())
            setField(format, a.text.data());
        const int digits = format[0] ? formatDecimals(format) : -1;
        // Just two names reach this branch, so the first letter is enough to tell them apart.
        // Without a format text the digits are -1.
        if (lower[0] == 'c')
            var->cFormatDigits = digits;
        else
            var->altFormatDigits = digits;
    } else if (std::strcmp(name, "title") == 0 && !a.text.empty()) {
        // The title goes back to the caller and not into the variable, because it serves as the
        // long name only when nothing better was found among all attributes.
        setField(title, a.text.data());
    }
}

// Why a classic file's header does not fit the file (empty when it does,
// and for files of other kinds): a header cut short or against the format,
// fixed variables that end beyond the file, or more records than the file
// holds.
QString classicExtentRefusal(const NcClassicExtent &extent)
{
    // The order matters: the record and size figures further down mean something only when the
    // header itself is whole and the extent is known.
    if (extent.headerBeyondFile)
        return QStringLiteral("the netCDF header claims more bytes than the file's %1").arg(extent.fileSize);
    if (extent.headerDamaged)
        return QStringLiteral("the netCDF header holds values against the format");
    if (!extent.known)
        return QString();
    if (!extent.truncated.isEmpty())
        return QStringLiteral("the file is cut short: the values of %1 end beyond its %2 bytes")
            .arg(extent.truncated.join(QStringLiteral(", ")))
            .arg(extent.fileSize);
    // A header that gives 100 records in a file with room for 80 is refused. The opposite case
    // passes here.
    if (extent.records > extent.completeRecords)
        return QStringLiteral("the header gives %1 records, the file's %2 bytes hold %3")
            .arg(extent.records)
            .arg(extent.fileSize)
            .arg(extent.completeRecords);
    return QString();
}

} // namespace

bool RNetCdfFileReader::readHeader()
{
    // Starting from nothing allows the same reader to read a header again without keeping records
    // or a handle from the last time.
    freeRecords();
    m_refusal.clear();
    // Stays 0 for remote sources and for files without a known classic extent. addIndexVariables()
    // then checks lengths against MaxIndexLength alone.
    m_classicFileBytes = 0;
    if (!m_isRemote && !ClassicHeaderCheck(filePath()).plausible()) {
        // An error status without a handle keeps freeRecords() from closing something that was
        // never opened.
        m_openStatus = NC_ENOTNC;
        m_refusal = QStringLiteral("could not read %1: the netCDF header claims more bytes than the file "
                                   "holds")
                        .arg(displayName());
        HUX::failCode(-1, m_refusal);
        return false;
    }
    if (!m_isRemote) {
        // The library reads the values of a classic file cut short as
        // zeros, and believes a damaged record count: the header must fit
        // the file before any of it is used.
        const NcClassicExtent extent = ncClassicExtent(filePath());
        const QString why = classicExtentRefusal(extent);
        if (!why.isEmpty()) {
            m_openStatus = NC_ENOTNC;
            m_refusal = QStringLiteral("could not read %1: %2").arg(displayName(), why);
            HUX::failCode(-1, m_refusal);
            return false;
        }
        if (extent.known)
            m_classicFileBytes = extent.fileSize;
        // A writer leaves nothing after the values: bytes inserted among
        // them move every value behind them away from where the header
        // puts it.
        const QString extraBytes = ncClassicExtraBytesWarning(extent, displayName());
        // Extra bytes only lead to a warning, and reading goes on, unlike with a file that is too
        // short.
        if (!extraBytes.isEmpty())
            addReadWarning(QStringLiteral("extra bytes"), extraBytes);
    }
    // From here on the handle belongs to the reader and is closed by freeRecords(), so the early
    // returns below do not have to close it.
    m_openStatus = m_isRemote ? nc_open(QFile::encodeName(filePath()).constData(), NC_NOWRITE, &m_ncid)
                              : ncOpenGuarded(filePath(), &m_ncid);
    if (m_openStatus != NC_NOERR) {
        // Only a local file that fails the HDF5 test gets a refusal text. After other failures
        // m_refusal stays empty and the reason is left in m_openStatus.
        if (!m_isRemote && !ncHdf5FileSound(filePath())) {
            m_refusal = QStringLiteral("could not read %1: %2").arg(displayName(), ncHdf5TrialText(filePath()));
            HUX::failCode(-1, m_refusal);
        }
        m_ncid = -1;
        return false;
    }

    // The side files are a convenience: a folder that cannot be written
    // only leaves them out.
    const bool sideFolderWritable = !m_sideFolder.isEmpty() && QDir().mkpath(m_sideFolder)
                                    && QFileInfo(m_sideFolder).isWritable();
    if (m_isRemote && sideFolderWritable) {
        RSettingsFile settings(m_sideFolder + QStringLiteral("settings"), nullptr, QStringLiteral("Remote"));
        settings.setGroup(QStringLiteral("Remote"));
        settings.setValue(QStringLiteral("URL"), urlWithoutCredentials(sourcePath()));
    }
    // A null d means that no description is written. The header has to be read in the same way
    // without it, so each write is guarded and no record may depend on d.
    FILE *d = sideFolderWritable ? std::fopen(QFile::encodeName(infoFilePath()).constData(), "w") : nullptr;
    // Closes the description on every way out of the function, also when reading stops halfway; d
    // remains as the plain pointer to pass on.
    std::unique_ptr<FILE, int (*)(FILE *)> description(d, [](FILE *f) { return f ? std::fclose(f) : 0; });
    if (d) {
        const QString base = m_isRemote ? netCdfPaths(sourcePath(), QString()).name
                                        : QFileInfo(sourcePath()).completeBaseName();
        std::fprintf(d, "netcdf %s {\n", base.toUtf8().constData());
    }

    int ndims = 0, nvars = 0, ngatts = 0, unlimited = -1;
    if (nc_inq(m_ncid, &ndims, &nvars, &ngatts, &unlimited) != NC_NOERR)
        return false;
    // Leads from netCDF dimension ids to positions in m_dimensions. The two can differ, because
    // ids may have gaps and scalar variables add dimensions of their own.
    QMap<int, int> dimIndex;
    if (!readDimensions(d, &dimIndex))
        return false;

    if (d)
        std::fputs("variables:\n", d);
    for (int varid = 0; varid < nvars; ++varid) {
        if (!readVariable(d, varid, dimIndex))
            return false;
    }

    // An "axis" attribute overrules the role guessed from the dimension's name. Only variables
    // with one dimension count, since a longitude on a two-dimensional grid does not say which
    // dimension is x. This runs before the text lengths are marked, as that step may put back the
    // role it finds here.
    for (const RNcVariable *v : qAsConst(m_variables)) {
        const int role = roleOfAxisLetter(v->axis);
        if (v->ndims == 1 && role != RNcDimension::NoRole)
            m_dimensions.at(v->dimIds[0])->role = role;
    }
    // Text lengths come first because addIndexVariables() leaves those dimensions out. Flags and
    // errors are linked before index variables are appended, so a parent is always a variable of
    // the file.
    markStringLengthDimensions();
    linkFlagVariables();
    linkErrorVariables();
    if (!addIndexVariables())
        return false;

    if (ngatts > 0 && d)
        std::fputs("\n// global attributes:\n", d);
    readAttributes(d, ngatts, nullptr);
    // The result is not used: a count variable that cannot be read loses its own ragged link, and
    // the rest of the file stays readable.
    setUpRaggedArrays();
    if (!m_isRemote)
        checkCoordinateOrder();
    if (d)
        std::fputs("}\n", d);
    return true;
}

bool RNetCdfFileReader::readDimensions(FILE *d, QMap<int, int> *dimIndex)
{
    // A netCDF-4 file numbers the dimensions of all its groups together, so
    // the root group's ids are asked for rather than taken as 0 ... n-1.
    int count = 0;
    // The first call only asks for the number of ids, so that the vector can be sized before the
    // second call fills it.
    if (nc_inq_dimids(m_ncid, &count, nullptr, 0) != NC_NOERR || count < 0)
        return false;
    std::vector<int> ids(static_cast<size_t>(count));
    if (count > 0 && nc_inq_dimids(m_ncid, &count, ids.data(), 0) != NC_NOERR)
        return false;
    int nunlimited = 0;
    // The extra element gives the library a valid address even for a file without dimensions. If
    // the call fails, only the UNLIMITED marks in the description are lost.
    std::vector<int> unlimited(static_cast<size_t>(count) + 1, -1);
    if (nc_inq_unlimdims(m_ncid, &nunlimited, unlimited.data()) != NC_NOERR)
        nunlimited = 0;

    if (d)
        std::fputs("dimensions:\n", d);
    // Dimensions beyond the limit are not recorded. The header can still be read, unless a
    // variable uses one of them, which makes readVariable() fail.
    const int taken = count < MaxDimensions ? count : MaxDimensions;
    for (int i = 0; i < taken; ++i) {
        NcName name;
        size_t length = 0;
        if (nc_inq_dim(m_ncid, ids[i], name.text, &length) != NC_NOERR)
            return false;
        dimIndex->insert(ids[i], addDimension(name.text, static_cast<int64_t>(length)));
        if (!d)
            continue;
        const bool isUnlimited =
            std::find(unlimited.begin(), unlimited.begin() + nunlimited, ids[i]) != unlimited.begin() + nunlimited;
        std::fprintf(d, isUnlimited ? "\t%s = UNLIMITED ; // (%llu currently)\n" : "\t%s = %llu ;\n",
                     m_dimensions.last()->name, static_cast<unsigned long long>(length));
    }
    return true;
}

bool RNetCdfFileReader::readVariable(FILE *d, int varid, const QMap<int, int> &dimIndex)
{
    // Appended before anything can fail, so that the list owns the record and freeRecords()
    // deletes it after an early return.
    auto *v = new RNcVariable;
    m_variables.append(v);
    int ndims = 0;
    // The number of dimensions has to be checked before nc_inq_var(), which writes that many ids
    // into an array of MaxDims without knowing its size.
    if (nc_inq_varndims(m_ncid, varid, &ndims) != NC_NOERR || ndims < 0 || ndims > RNcVariable::MaxDims)
        return false;
    NcName name;
    nc_type type = NC_NAT;
    int ids[RNcVariable::MaxDims] = {};
    int natts = 0;
    if (nc_inq_var(m_ncid, varid, name.text, &type, &ndims, ids, &natts) != NC_NOERR)
        return false;
    setField(v->name, name.text);
    v->ncType = type;
    v->natts = natts;
    v->varid = varid;
    // A scalar gets a dimension of length 1 with its own name, so that other code can count on at
    // least one dimension. As the names agree, the loop below makes the scalar that dimension's
    // coordinate, and no index variable is added for it.
    if (ndims == 0) {
        v->ndims = 1;
        v->dimIds[0] = addDimension(v->name, 1);
    } else {
        v->ndims = ndims;
        for (int i = 0; i < ndims; ++i) {
            const auto found = dimIndex.constFind(ids[i]);
            if (found == dimIndex.constEnd())
                return false; // one of the dimensions beyond the first 50
            v->dimIds[i] = found.value();
        }
    }

    if (d)
        std::fprintf(d, "\t%s %s(", typeName(m_ncid, type).constData(), v->name);
    for (int i = 0; i < v->ndims; ++i) {
        RNcDimension *dim = m_dimensions.at(v->dimIds[i]);
        ++dim->useCount;
        if (d)
            std::fprintf(d, i == 0 ? "%s" : ", %s", dim->name);
        // By netCDF convention, a one-dimensional variable named like its dimension holds the
        // coordinates. varID takes the position in m_variables, which is the last one because v
        // was just appended.
        if (v->ndims == 1 && std::strcmp(v->name, dim->name) == 0)
            dim->varID = m_variables.size() - 1;
        dim->isNeeded = 1;
    }
    if (d)
        std::fputs(") ;\n", d);
    readAttributes(d, natts, v);
    return true;
}

void RNetCdfFileReader::readAttributes(FILE *d, int natts, RNcVariable *var)
{
    const int varid = var ? var->varid : NC_GLOBAL;
    char title[TextField] = {};
    for (int i = 0; i < natts; ++i) {
        NcName att;
        nc_type type = NC_NAT;
        size_t length = 0;
        if (nc_inq_attname(m_ncid, varid, i, att.text) != NC_NOERR
            || nc_inq_atttype(m_ncid, varid, att.text, &type) != NC_NOERR
            || nc_inq_attlen(m_ncid, varid, att.text, &length) != NC_NOERR || length == 0)
            continue;
        if (d) {
            // Trimming works on a copy, because att has to keep the exact name for the library
            // calls that follow.
            NcName shown = att;
            const char *trimmed = trimCString(shown.text);
            std::fputs(type == NC_STRING ? "\t\tstring " : "\t\t", d);
            if (var)
                std::fprintf(d, "%s:%s =", var->name, trimmed);
            else
                std::fprintf(d, ":%s =", trimmed);
        }
        const AttributeValues a = readAttribute(m_ncid, varid, att.text, type, length, var != nullptr, d);

        NcName lower = att;
        lowerCaseInPlace(lower.text);
        if (!var) {
            if (type == NC_CHAR && lowerNameIs(lower.text, "conventions"))
                m_conventions = ncText(a.text.data());
            continue;
        }
        applyAttribute(var, att.text, lower.text, a, title);
    }
    if (!var)
        return;
    // Chosen only after all attributes are read, since they may come in any order. The long name
    // falls back on the standard name, then the title, then the variable's own name, and so is not
    // left empty for a named variable.
    if (!var->long_name[0])
        setField(var->long_name, var->standard_name[0] ? var->standard_name : title[0] ? title : var->name);
    if (var->units[0]) {
        // A copy is lowered for the test, so that "Days Since 1950-01-01" is recognised as a time
        // while var->units keeps its spelling.
        NcName units;
        setField(units.text, var->units);
        if (std::strstr(lowerCaseInPlace(units.text), "since"))
            var->timeRef.setFromUnitsText(var->units);
    }
    checkTimeUnits(*var);
}

void RNetCdfFileReader::markStringLengthDimensions()
{
    // A char variable starts as one character per value. The last loop raises this to the length
    // of its last dimension if that dimension serves for text alone.
    for (RNcVariable *v : qAsConst(m_variables))
        v->stringLength = v->ncType == NC_CHAR ? 1 : 0;

    QList<int> seen;
    for (const RNcVariable *v : qAsConst(m_variables)) {
        if (v->ncType != NC_CHAR || v->ndims < 1)
            continue;
        const int last = v->dimIds[v->ndims - 1];
        if (seen.contains(last))
            continue;
        seen.append(last);
        RNcDimension *dim = m_dimensions.at(last);
        if (dim->role == RNcDimension::StringLength)
            continue;
        const int oldRole = dim->role;
        // Set for now, and put back as soon as one variable is found that counts something along
        // this dimension.
        dim->role = RNcDimension::StringLength;
        // A dimension that also counts something else keeps its role.
        for (const RNcVariable *other : qAsConst(m_variables)) {
            // The last dimension of a char variable does not count as such a use. With
            // name(station, len), len becomes a text length. With flag(depth) as char and
            // temp(depth) as float, depth is found in temp and keeps its role, so flag holds one
            // character per depth.
            const int n = other->ncType == NC_CHAR ? other->ndims - 1 : other->ndims;
            if (std::find(other->dimIds, other->dimIds + (n > 0 ? n : 0), last) != other->dimIds + (n > 0 ? n : 0)) {
                dim->role = oldRole;
                break;
            }
        }
    }

    for (RNcVariable *v : qAsConst(m_variables)) {
        if (v->ncType != NC_CHAR || v->ndims < 1)
            continue;
        const RNcDimension *dim = m_dimensions.at(v->dimIds[v->ndims - 1]);
        if (dim->role == RNcDimension::StringLength)
            v->stringLength = dim->fullLength > INT32_MAX ? INT32_MAX : static_cast<int>(dim->fullLength);
    }
}

// "TEMP_QC" and "temp_qc" both match, while "_WODflag" must be spelled exactly like this. A null
// name gives false.
bool RNetCdfFileReader::isFlagVariableName(const char *name)
{
    return name && (endsWith(name, "_qc", true) || endsWith(name, "_WODflag", false));
}

int RNetCdfFileReader::flagSchemeOf(const RNcVariable &var) const
{
    if (endsWith(var.name, "_WODflag", false))
        return HUXQualityFlagSet::WOD;
    // The scheme is named by the first word of "conventions", or of "comment" if that is empty:
    // "Argo reference table 2" gives ARGO. The search for the blank starts at the second
    // character, so the word is never empty. A text of a single word has no blank and gives -1.
    const char *text = var.conventions[0] ? var.conventions : var.comment;
    const char *blank = text[0] ? std::strchr(text + 1, ' ') : nullptr;
    if (!blank)
        return -1;
    QByteArray word(text, static_cast<int>(blank - text));
    word = word.toUpper();
    if (word == "EGO")
        word = "ARGO";
    bool ok = false;
    const int id = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>().keyToValue(word.constData(), &ok);
    return ok ? id : -1;
}

namespace {

bool dimensionsMatch(const RNcVariable &var, const RNcVariable &candidate)
{
    // Either all dimensions agree, or the candidate is a text with further dimensions behind the
    // shared ones: a flag on (station) fits a char variable on (station, len). The counts are
    // compared first, so that std::equal() stays within the candidate's used ids.
    if (candidate.ndims == var.ndims
        && std::equal(var.dimIds, var.dimIds + var.ndims, candidate.dimIds))
        return true;
    return candidate.ncType == NC_CHAR && candidate.ndims >= var.ndims
           && std::equal(var.dimIds, var.dimIds + var.ndims, candidate.dimIds);
}

} // namespace

int RNetCdfFileReader::parentVariableOf(const RNcVariable &var) const
{
    QByteArray name(var.name);
    // Cuts one part after the other from the end, so the longest matching name wins:
    // TEMP_ADJUSTED_QC looks for TEMP_ADJUSTED and then for TEMP. Upper and lower case must agree.
    // A name without an underscore has no parent.
    for (int cut = name.lastIndexOf('_'); cut >= 0; cut = name.lastIndexOf('_')) {
        name.truncate(cut);
        for (int i = 0; i < m_variables.size(); ++i) {
            const RNcVariable *candidate = m_variables.at(i);
            if (candidate != &var && name == candidate->name && dimensionsMatch(var, *candidate))
                return i;
        }
    }
    return -1;
}

QList<int> RNetCdfFileReader::sharedFlagParents(const RNcVariable &flag) const
{
    // OceanSITES and the in-situ formats flag the position of a record once:
    // POSITION_QC holds the flags of LATITUDE and LONGITUDE alike, on a
    // dimension of its own as long as theirs.
    QList<int> parents;
    if (qstricmp(flag.name, "POSITION_QC") != 0)
        return parents;
    for (const char *name : {"LATITUDE", "LONGITUDE"}) {
        for (int i = 0; i < m_variables.size(); ++i) {
            const RNcVariable *v = m_variables.at(i);
            // A coordinate that already has a flag variable of its own keeps it.
            if (qstricmp(v->name, name) != 0 || v->flagVar >= 0 || v->ndims != flag.ndims)
                continue;
            bool sameShape = true;
            for (int d = 0; d < v->ndims && sameShape; ++d) {
                const RNcDimension *a = dimension(v->dimIds[d]);
                const RNcDimension *b = dimension(flag.dimIds[d]);
                sameShape = a && b && a->fullLength == b->fullLength;
            }
            if (sameShape) {
                parents << i;
                break;
            }
        }
    }
    return parents;
}

// Links both ways by position in m_variables. A flag variable without a parent is left unchanged
// and gives false, so it can be tried again.
bool RNetCdfFileReader::linkFlagVariable(int index, RNcVariable &flag)
{
    QList<int> parents;
    const int own = parentVariableOf(flag);
    if (own >= 0)
        parents << own;
    else
        parents = sharedFlagParents(flag);
    if (parents.isEmpty())
        return false;
    const int parent = parents.first();
    // Decides the offset set below. A code of 49, the character "1", is stored as it is and gives
    // 0; a stored 1 gives 48, as 1 + 48 = 49. If no attribute named a code, the first value in the
    // file is looked at, which an index variable does not have. A code that stays Missing leads to
    // 48.
    double code = flag.validMin;
    if (code == Missing && m_ncid >= 0 && !flag.isIndexVariable) {
        const size_t origin[RNcVariable::MaxDims] = {};
        if (flag.ncType == NC_CHAR) {
            char c = 0;
            if (nc_get_var1_text(m_ncid, flag.varid, origin, &c) == NC_NOERR)
                code = static_cast<unsigned char>(c);
        } else {
            code = ncReadValue(m_ncid, flag.varid, flag.ncType, origin);
        }
    }
    flag.flagOf = parent;
    // Codes from the character "0" up are stored as they are; small numbers
    // become the characters "0" ... "9".
    flag.flagOffset = code != Missing && code >= 32 ? 0 : 48;
    // A shared flag variable is entered with each of its parents, although its own flagOf can name
    // only the first.
    for (int p : qAsConst(parents))
        m_variables.at(p)->flagVar = index;
    return true;
}

void RNetCdfFileReader::linkFlagVariables()
{
    int lastScheme = 0;
    int handled = 0;
    for (int i = 0; i < m_variables.size(); ++i) {
        RNcVariable *v = m_variables.at(i);
        if (!isFlagVariableName(v->name))
            continue;
        const int scheme = flagSchemeOf(*v);
        if (scheme == -1)
            continue;
        v->flagScheme = scheme;
        lastScheme = scheme;
        linkFlagVariable(i, *v);
        ++handled;
    }
    // Flag variables that name no scheme of their own take the one the
    // others named.
    if (lastScheme != 0 && handled < m_variables.size()) {
        // This needs a second pass, because the variable that names the scheme may come after the
        // ones that take it over. Flags that already have a parent are passed over.
        for (int i = 0; i < m_variables.size(); ++i) {
            RNcVariable *v = m_variables.at(i);
            if (!isFlagVariableName(v->name) || v->flagOf != -1)
                continue;
            v->flagScheme = lastScheme;
            linkFlagVariable(i, *v);
        }
    }
    // If the variables name different schemes, the last one in the order of the file becomes the
    // default; 0 means that none was named.
    m_defaultFlagScheme = lastScheme;
}

void RNetCdfFileReader::linkErrorVariables()
{
    for (int i = 0; i < m_variables.size(); ++i) {
        RNcVariable *v = m_variables.at(i);
        if (!endsWith(v->name, "_std", true) && !endsWith(v->name, "_err", true)
            && !endsWith(v->name, "_error", true))
            continue;
        // TEMP_std and TEMP_error both lead to TEMP if the dimensions match. When one parent has
        // several, each points to it, but the parent's errorVar keeps the last.
        const int parent = parentVariableOf(*v);
        if (parent < 0)
            continue;
        v->errorOf = parent;
        m_variables.at(parent)->errorVar = i;
    }
}

// Gives every dimension that has no coordinate variable one in memory with the values 0, 1, 2 and
// so on. Text lengths are left out, as nothing is plotted or selected along them.
bool RNetCdfFileReader::addIndexVariables()
{
    for (RNcDimension *dim : qAsConst(m_dimensions)) {
        if (dim->varID != -1 || dim->role == RNcDimension::StringLength)
            continue;
        // A position of a classic file's dimension holds at least a byte
        // of the file.
        if (dim->fullLength < 0 || dim->fullLength > MaxIndexLength
            || (m_classicFileBytes > 0 && dim->fullLength > m_classicFileBytes)) {
            m_refusal = QStringLiteral("could not read %1: dimension %2 has %3 positions, more than the "
                                       "file's %4 bytes hold")
                            .arg(displayName(), QString::fromUtf8(dim->name))
                            .arg(dim->fullLength)
                            .arg(QFileInfo(filePath()).size());
            HUX::failCode(-1, m_refusal);
            return false;
        }
        auto *v = new RNcVariable;
        m_variables.append(v);
        // Each memcpy reads as many bytes as its target field holds, so the name field of
        // RNcDimension must not be smaller than either of them.
        std::memcpy(v->name, dim->name, sizeof v->name);
        std::memcpy(v->long_name, dim->name, sizeof v->long_name);
        // For an index variable this is the position in m_variables and not a netCDF id. It must
        // not be passed to the library; isIndexVariable tells the two kinds apart.
        v->varid = m_variables.size() - 1;
        v->ndims = 1;
        v->dimIds[0] = dim->index;
        v->isIndexVariable = 1;
        v->ncType = NC_INT;
        const size_t n = static_cast<size_t>(dim->fullLength);
        // An empty dimension still gets one element, while valueCount stays 0. A null pointer
        // means that the memory could not be had.
        v->values = new (std::nothrow) double[n > 0 ? n : 1];
        if (!v->values)
            return false;
        for (size_t i = 0; i < n; ++i)
            v->values[i] = static_cast<double>(i);
        v->valueCount = dim->fullLength;
        dim->varID = v->varid;
    }
    return true;
}

bool RNetCdfFileReader::setUpRaggedArrays()
{
    bool ok = true;
    for (int i = 0; i < m_variables.size(); ++i) {
        RNcVariable *v = m_variables.at(i);
        if (!v->sample_dimension[0])
            continue;
        // -1 means "not ragged". It stays so if the attribute names a dimension the file does not
        // have, which does not count as a failure.
        v->raggedSampleDim = -1;
        for (const RNcDimension *dim : qAsConst(m_dimensions)) {
            if (std::strcmp(dim->name, v->sample_dimension) == 0) {
                v->raggedSampleDim = dim->index;
                break;
            }
        }
        if (v->raggedSampleDim < 0)
            continue;
        // Values already in memory are used again; otherwise they are loaded now, because the
        // offsets need all counts.
        const int64_t n = v->values ? v->valueCount : loadVariableValues(*v);
        if (n <= 0 || !v->values) {
            v->raggedSampleDim = -1;
            ok = false;
            continue;
        }
        delete[] v->raggedOffsets;
        v->raggedOffsets = new (std::nothrow) int64_t[static_cast<size_t>(n)];
        if (!v->raggedOffsets) {
            v->raggedSampleDim = -1;
            ok = false;
            continue;
        }
        // Each offset is the sum of the counts before it: counts of 3, 0 and 2 give the offsets 0,
        // 3 and 3.
        int64_t offset = 0;
        for (int64_t k = 0; k < n; ++k) {
            // Missing counts and the negative ones of a damaged file count
            // no samples, so the offsets never run backwards.
            double &count = v->values[k];
            // The form !(count > 0) also catches NaN, which count <= 0 would let through. As count
            // is a reference, the corrected 0 replaces the value in v->values too.
            if (count == Missing || !(count > 0))
                count = 0;
            v->raggedOffsets[k] = offset;
            offset += static_cast<int64_t>(count);
        }
        // The sample dimension and its count variable now point to each other. If two count
        // variables name the same dimension, the later one is kept.
        RNcDimension *dim = m_dimensions.at(v->raggedSampleDim);
        dim->isRagged = 1;
        dim->raggedCountVar = i;
        m_raggedMode = 1;
    }
    return ok;
}

// Returns null for a variable that is no coordinate. The dimension still belongs to the reader, so
// the pointer ends with the next freeRecords().
RNcDimension *RNetCdfFileReader::coordinateDimension(int varIndex) const
{
    for (RNcDimension *dim : m_dimensions)
        if (dim->varID == varIndex)
            return dim;
    return nullptr;
}

// counts holds one entry per dimension of var, in the same order. Text lengths are left out of the
// product, so name(station, len) with counts 5 and 20 gives 5, one text per station. A count of 0
// gives 0.
int64_t RNetCdfFileReader::valueCount(const RNcVariable &var, const int64_t *counts) const
{
    int64_t n = 1;
    for (int i = 0; i < var.ndims; ++i) {
        const RNcDimension *dim = dimension(var.dimIds[i]);
        if (dim && dim->role != RNcDimension::StringLength)
            n *= counts[i];
    }
    return n;
}

// Compares with the names as stored, which setField() may have cut, and with regard to case. The
// first match is taken; a null or unknown name gives -1.
int RNetCdfFileReader::variableIndex(const char *name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < m_variables.size(); ++i)
        if (std::strcmp(m_variables.at(i)->name, name) == 0)
            return i;
    return -1;
}

// Every role other than X, Y and Z gets the time names, NoRole included.
const QStringList &RNetCdfFileReader::knownDimNames(int role) const
{
    switch (role) {
    case RNcDimension::X:
        return m_xKnownDims;
    case RNcDimension::Y:
        return m_yKnownDims;
    case RNcDimension::Z:
        return m_zKnownDims;
    default:
        return m_tKnownDims;
    }
}
