/*
 * Turns what the netCDF library returns in many types into doubles or texts, with one number,
 * -1e10, standing for every kind of missing value. Attribute readers first ask for type and
 * length, then pass a typed getter to a small template that sizes the buffer and converts the
 * result. Values come either one at a time from the file or from a buffer the caller has already
 * read, and the two ways test for different fill values. The display names at the end are built
 * from the texts of a variable's record alone and need no open file. Failures are reported through
 * return values, not exceptions.
 */
#include "ncreading.h"

#include "platform.h"
#include "textutils.h"

#include <QTextCodec>
#include <netcdf.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Tested with == in ncBufferValue, which works because 1e10 is a whole number that a double holds
// exactly.
constexpr double NcReadingMissing = -1e10;

// Attribute texts are UTF-8 in current files; older ones hold 8-bit text.
QString attributeText(const QByteArray &bytes)
{
    return ncText(bytes.constData(), bytes.size());
}

// The library's attribute getters take no buffer size and write the whole attribute, so the vector
// must have its full length before read is called.
template <class T, class Read>
bool readAll(size_t length, Read read, std::vector<T> *values)
{
    values->assign(length, T());
    return read(values->data()) == NC_NOERR;
}

// Reads all values although only the first is wanted, since the getters cannot stop early. A
// length of 0 is turned away first because front() on an empty vector is undefined.
template <class T, class Read>
double firstOf(size_t length, Read read)
{
    std::vector<T> values;
    if (length == 0 || !readAll<T>(length, read, &values))
        return NcReadingMissing;
    return static_cast<double>(values.front());
}

// A failed read gives an empty list, not a list of zeros. Signed and unsigned char promote to int
// in QString::number, so a byte of 65 becomes "65" and not "A".
template <class T, class Read>
QStringList integerTexts(size_t length, Read read)
{
    std::vector<T> values;
    QStringList out;
    if (readAll<T>(length, read, &values)) {
        for (T v : values)
            out << QString::number(v);
    }
    return out;
}

// Six significant digits, not six decimals: 0.25 gives "0.25" and 1234567 gives "1.23457e+06".
template <class T, class Read>
QStringList realTexts(size_t length, Read read)
{
    std::vector<T> values;
    QStringList out;
    if (readAll<T>(length, read, &values)) {
        for (T v : values)
            out << QString::number(static_cast<double>(v), 'g', 6);
    }
    return out;
}

// The bits of a double truncated toward zero, as a 64-bit two's complement
// pattern, so that a fill value can be compared in the width of its type.
uint64_t truncatedBits(double d)
{
    if (std::isnan(d))
        return 0;
    // Casting a double that lies outside the range of the integer type is undefined, so both signs
    // are clamped before their cast: 1e20 gives UINT64_MAX, -1e19 the bits of INT64_MIN.
    if (d >= 0) {
        if (d >= 18446744073709551616.0)
            return UINT64_MAX;
        return static_cast<uint64_t>(d);
    }
    if (d <= -9223372036854775808.0)
        return static_cast<uint64_t>(INT64_MIN);
    // A negative double must pass through the signed type, as its direct cast to unsigned is
    // undefined. -1.0 becomes 64 one bits, which cut to a byte are 0xFF.
    return static_cast<uint64_t>(static_cast<int64_t>(d));
}

// Both sides are cut to the unsigned type of T's width, so a fill value matches whichever sign it
// was written with: 255 matches the signed byte -1, and -1 matches the unsigned byte 255.
template <class T>
bool equalsFill(T value, bool hasFill, uint64_t fillBits)
{
    using U = std::make_unsigned_t<T>;
    return hasFill && static_cast<U>(value) == static_cast<U>(fillBits);
}

} // namespace

QString ncText(const char *bytes, int length)
{
    if (!bytes)
        return QString();
    if (length < 0)
        length = static_cast<int>(std::strlen(bytes));
    // The state counts the invalid bytes and those of a sequence broken off at the end. One of
    // either is enough to decode the whole text again as 8-bit text; a lone 0xB0, for example, is
    // not valid UTF-8.
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes, length, &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return utf8;
    return Platform::fromLocal8Bit(bytes, length);
}

double ncAttributeValue(int ncid, int varid, const char *name)
{
    nc_type type = NC_NAT;
    size_t length = 0;
    if (!name || nc_inq_att(ncid, varid, name, &type, &length) != NC_NOERR)
        return NcReadingMissing;
    // The getter follows the stored type, so the library has nothing to convert and cannot report
    // a range error.
    switch (type) {
    case NC_BYTE:
        return firstOf<signed char>(length, [&](signed char *v) { return nc_get_att_schar(ncid, varid, name, v); });
    case NC_UBYTE:
        return firstOf<unsigned char>(length, [&](unsigned char *v) { return nc_get_att_ubyte(ncid, varid, name, v); });
    case NC_SHORT:
        return firstOf<short>(length, [&](short *v) { return nc_get_att_short(ncid, varid, name, v); });
    case NC_USHORT:
        return firstOf<unsigned short>(length,
                                       [&](unsigned short *v) { return nc_get_att_ushort(ncid, varid, name, v); });
    case NC_INT:
        return firstOf<int>(length, [&](int *v) { return nc_get_att_int(ncid, varid, name, v); });
    case NC_UINT:
        return firstOf<unsigned int>(length, [&](unsigned int *v) { return nc_get_att_uint(ncid, varid, name, v); });
    case NC_FLOAT:
        return firstOf<float>(length, [&](float *v) { return nc_get_att_float(ncid, varid, name, v); });
    case NC_DOUBLE:
        return firstOf<double>(length, [&](double *v) { return nc_get_att_double(ncid, varid, name, v); });
    default:
        return NcReadingMissing;
    }
}

// An empty list stands alike for an absent attribute, one of length 0, a failed read and a type
// without a case below. A text attribute of blanks is different: it gives a list with one empty
// text.
QStringList ncAttributeStrings(int ncid, int varid, const char *name)
{
    nc_type type = NC_NAT;
    size_t length = 0;
    if (!name || nc_inq_atttype(ncid, varid, name, &type) != NC_NOERR
        || nc_inq_attlen(ncid, varid, name, &length) != NC_NOERR || length == 0)
        return QStringList();
    switch (type) {
    case NC_CHAR: {
        // A text attribute need not be stored with a closing zero. The extra byte supplies it: "m
        // s-1" has length 5 and gets 6 bytes.
        QByteArray text(static_cast<int>(length) + 1, '\0');
        if (nc_get_att_text(ncid, varid, name, text.data()) != NC_NOERR)
            return QStringList();
        // Going through constData() ends the text at its first zero byte, which drops zero
        // padding. simplified() then trims it and turns inner line breaks and runs of blanks into
        // single spaces.
        return QStringList{attributeText(QByteArray(text.constData())).simplified()};
    }
    case NC_BYTE:
        return integerTexts<signed char>(length, [&](signed char *v) { return nc_get_att_schar(ncid, varid, name, v); });
    case NC_UBYTE:
        return integerTexts<unsigned char>(length,
                                           [&](unsigned char *v) { return nc_get_att_ubyte(ncid, varid, name, v); });
    case NC_SHORT:
        return integerTexts<short>(length, [&](short *v) { return nc_get_att_short(ncid, varid, name, v); });
    case NC_USHORT:
        return integerTexts<unsigned short>(length,
                                            [&](unsigned short *v) { return nc_get_att_ushort(ncid, varid, name, v); });
    case NC_INT:
        return integerTexts<int>(length, [&](int *v) { return nc_get_att_int(ncid, varid, name, v); });
    case NC_UINT:
        return integerTexts<unsigned int>(length, [&](unsigned int *v) { return nc_get_att_uint(ncid, varid, name, v); });
    case NC_INT64:
        return integerTexts<long long>(length, [&](long long *v) { return nc_get_att_longlong(ncid, varid, name, v); });
    case NC_UINT64:
        return integerTexts<unsigned long long>(
            length, [&](unsigned long long *v) { return nc_get_att_ulonglong(ncid, varid, name, v); });
    case NC_FLOAT:
        return realTexts<float>(length, [&](float *v) { return nc_get_att_float(ncid, varid, name, v); });
    case NC_DOUBLE:
        return realTexts<double>(length, [&](double *v) { return nc_get_att_double(ncid, varid, name, v); });
    default:
        return QStringList();
    }
}

// Only the first value of a numeric attribute is returned: one holding 0 and 100 gives "0".
QString ncAttributeText(int ncid, int varid, const char *name)
{
    const QStringList values = ncAttributeStrings(ncid, varid, name);
    return values.isEmpty() ? QString() : values.first();
}

// The map is emptied before the file is asked, so a failure leaves no entries of an earlier file.
// Several values are joined with blanks, as in "1 2 3". Names that differ only in case share a
// key, and the later attribute wins.
void ncGlobalAttributes(int ncid, QHash<QString, QString> &out)
{
    out.clear();
    int dims = 0, vars = 0, atts = 0, unlimited = 0;
    if (nc_inq(ncid, &dims, &vars, &atts, &unlimited) != NC_NOERR)
        return;
    for (int i = 0; i < atts; ++i) {
        char name[NC_MAX_NAME + 2] = {0};
        if (nc_inq_attname(ncid, NC_GLOBAL, i, name) != NC_NOERR)
            continue;
        const QStringList values = ncAttributeStrings(ncid, NC_GLOBAL, name);
        if (values.isEmpty())
            continue;
        // Must come after the values are read: netCDF names are case-sensitive, so the lookup
        // needs the original spelling.
        lowerCaseInPlace(name);
        out[QString::fromUtf8(name)] = values.join(QLatin1Char(' '));
    }
}

// Returns true only when a value was read. *fill is set to -1e10, the "no fill value" of
// ncBufferValue, as soon as the variable's type is known, so a variable without the attribute
// leaves a usable number there; if the type cannot be read, *fill is untouched.
bool ncFillValue(int ncid, int varid, double *fill)
{
    nc_type type = NC_NAT;
    if (!fill || nc_inq_vartype(ncid, varid, &type) != NC_NOERR)
        return false;
    *fill = NcReadingMissing;
    size_t length = 0;
    // The whole attribute is read, whatever its length, into room for it.
    if (nc_inq_attlen(ncid, varid, "_FillValue", &length) != NC_NOERR || length == 0)
        return false;
    double value = NcReadingMissing;
    bool ok = false;
    // The tag is passed for its type alone, which picks the element type of the buffer; its value
    // is not used. length is at least 1 here, so front() is valid.
    auto first = [&](auto tag, auto read) {
        using T = decltype(tag);
        std::vector<T> values(length);
        ok = read(values.data()) == NC_NOERR;
        if (ok)
            value = static_cast<double>(values.front());
    };
    switch (type) {
    case NC_BYTE:
        first(static_cast<signed char>(0), [&](signed char *v) { return nc_get_att_schar(ncid, varid, "_FillValue", v); });
        break;
    case NC_SHORT:
        first(short(0), [&](short *v) { return nc_get_att_short(ncid, varid, "_FillValue", v); });
        break;
    case NC_INT:
        first(0, [&](int *v) { return nc_get_att_int(ncid, varid, "_FillValue", v); });
        break;
    case NC_FLOAT:
        first(0.0f, [&](float *v) { return nc_get_att_float(ncid, varid, "_FillValue", v); });
        break;
    case NC_DOUBLE:
        first(0.0, [&](double *v) { return nc_get_att_double(ncid, varid, "_FillValue", v); });
        break;
    case NC_UBYTE:
        first(static_cast<unsigned char>(0),
              [&](unsigned char *v) { return nc_get_att_ubyte(ncid, varid, "_FillValue", v); });
        break;
    case NC_USHORT:
        first(static_cast<unsigned short>(0),
              [&](unsigned short *v) { return nc_get_att_ushort(ncid, varid, "_FillValue", v); });
        break;
    case NC_UINT:
        first(0u, [&](unsigned int *v) { return nc_get_att_uint(ncid, varid, "_FillValue", v); });
        break;
    case NC_INT64:
        first(0ll, [&](long long *v) { return nc_get_att_longlong(ncid, varid, "_FillValue", v); });
        break;
    case NC_UINT64:
        first(0ull, [&](unsigned long long *v) { return nc_get_att_ulonglong(ncid, varid, "_FillValue", v); });
        break;
    default:
        return false;
    }
    if (!ok)
        return false;
    *fill = value;
    return true;
}

// Compares with the library's default fill value of the type, not with the variable's own
// "_FillValue". index needs one entry for each dimension of the variable.
double ncReadValue(int ncid, int varid, int type, const size_t *index)
{
    switch (type) {
    case NC_BYTE: {
        signed char v = 0;
        // The status is tested first because a failed read can leave v at 0, which would pass for
        // a real value. The other types follow the same pattern.
        if (nc_get_var1_schar(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_BYTE)
            return NcReadingMissing;
        return v;
    }
    case NC_SHORT: {
        short v = 0;
        if (nc_get_var1_short(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_SHORT)
            return NcReadingMissing;
        return v;
    }
    case NC_INT: {
        int v = 0;
        if (nc_get_var1_int(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_INT)
            return NcReadingMissing;
        return v;
    }
    case NC_FLOAT: {
        float v = 0;
        if (nc_get_var1_float(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_FLOAT)
            return NcReadingMissing;
        return v;
    }
    case NC_DOUBLE: {
        double v = 0;
        if (nc_get_var1_double(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_DOUBLE)
            return NcReadingMissing;
        return v;
    }
    case NC_UBYTE: {
        unsigned char v = 0;
        if (nc_get_var1_uchar(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_UBYTE)
            return NcReadingMissing;
        return v;
    }
    case NC_USHORT: {
        unsigned short v = 0;
        if (nc_get_var1_ushort(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_USHORT)
            return NcReadingMissing;
        return v;
    }
    case NC_UINT: {
        unsigned int v = 0;
        if (nc_get_var1_uint(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_UINT)
            return NcReadingMissing;
        return v;
    }
    case NC_INT64: {
        long long v = 0;
        if (nc_get_var1_longlong(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_INT64)
            return NcReadingMissing;
        // A double holds whole numbers exactly only up to 2^53; 9007199254740993 comes back as
        // 9007199254740992.
        return static_cast<double>(v);
    }
    case NC_UINT64: {
        unsigned long long v = 0;
        if (nc_get_var1_ulonglong(ncid, varid, index, &v) != NC_NOERR || v == NC_FILL_UINT64)
            return NcReadingMissing;
        return static_cast<double>(v);
    }
    default:
        return NcReadingMissing;
    }
}

// The type must be the one the buffer was filled with, since it alone sets the element width used
// for indexing. count is in elements, not bytes.
double ncBufferValue(int index, const void *buffer, int count, int type, double fill)
{
    if (!buffer || index < 0 || index >= count)
        return NcReadingMissing;
    // -1e10 is the record's "no fill value given"; compared in the width of
    // an integer type it would hit real values (0 for bytes).
    const bool hasFill = fill != NcReadingMissing;
    // Worked out once at 64 bits and cut to size by equalsFill: a fill of -999 is 0xFC19 for a
    // short.
    const uint64_t bits = truncatedBits(fill);
    switch (type) {
    case NC_BYTE: {
        const signed char v = static_cast<const signed char *>(buffer)[index];
        return equalsFill(v, hasFill, bits) ? NcReadingMissing : v;
    }
    case NC_SHORT: {
        const short v = static_cast<const short *>(buffer)[index];
        return equalsFill(v, hasFill, bits) ? NcReadingMissing : v;
    }
    case NC_INT: {
        const int v = static_cast<const int *>(buffer)[index];
        return equalsFill(v, hasFill, bits) ? NcReadingMissing : v;
    }
    case NC_FLOAT: {
        const float v = static_cast<const float *>(buffer)[index];
        // The fill is narrowed to float before the comparison, as 0.1f widened to double is not
        // equal to 0.1. NaN and infinity count as missing even without a fill value, so a NaN
        // fill, which equals nothing, needs no test of its own.
        if (!std::isfinite(v) || (hasFill && v == static_cast<float>(fill)))
            return NcReadingMissing;
        return v;
    }
    case NC_DOUBLE: {
        const double v = static_cast<const double *>(buffer)[index];
        if (!std::isfinite(v) || (hasFill && v == fill))
            return NcReadingMissing;
        return v;
    }
    case NC_UBYTE: {
        const unsigned char v = static_cast<const unsigned char *>(buffer)[index];
        return equalsFill(v, hasFill, bits) ? NcReadingMissing : v;
    }
    case NC_USHORT: {
        const unsigned short v = static_cast<const unsigned short *>(buffer)[index];
        return equalsFill(v, hasFill, bits) ? NcReadingMissing : v;
    }
    case NC_UINT: {
        const unsigned int v = static_cast<const unsigned int *>(buffer)[index];
        return equalsFill(v, hasFill, bits) ? NcReadingMissing : v;
    }
    case NC_INT64: {
        const long long v = static_cast<const long long *>(buffer)[index];
        return equalsFill(v, hasFill, bits) ? NcReadingMissing : static_cast<double>(v);
    }
    case NC_UINT64: {
        const unsigned long long v = static_cast<const unsigned long long *>(buffer)[index];
        return equalsFill(v, hasFill, bits) ? NcReadingMissing : static_cast<double>(v);
    }
    default:
        return NcReadingMissing;
    }
}

// Bytes per value. NC_INT, NC_UINT and NC_FLOAT have no case of their own and take the default.
int ncTypeSize(int type)
{
    switch (type) {
    case NC_BYTE:
    case NC_CHAR:
    case NC_UBYTE:
        return 1;
    case NC_SHORT:
    case NC_USHORT:
        return 2;
    case NC_DOUBLE:
    case NC_INT64:
    case NC_UINT64:
        return 8;
    default:
        return 4;
    }
}

int ncDefaultDecimals(int type)
{
    if (type == NC_FLOAT)
        return 2;
    if (type == NC_DOUBLE)
        return 4;
    // The codes 1 to 11 run from NC_BYTE to NC_UINT64 and include float and double, so those two
    // must be handled before this test. What remains in the range are integers and characters,
    // shown without decimals.
    if (type >= 1 && type <= 11)
        return 0;
    return 2;
}

// Works in place, so the text must be writable: "%8.3f" becomes "%8.3" and gives 3, while "%5d"
// has no point, stays whole and gives -1.
int formatDecimals(char *format)
{
    if (!format)
        return -1;
    char *point = std::strchr(format, '.');
    if (!point || point[1] == 0)
        return -1;
    // point[1] is not the closing zero, so point[2] still lies within the string. The cut comes
    // before the digit test and therefore also happens when -1 is returned for a non-digit.
    point[2] = 0;
    if (!std::isdigit(static_cast<unsigned char>(point[1])))
        return -1;
    return point[1] - '0';
}

// The axis letter must be lower case; 'X' gives an empty list.
QStringList knownDimNames(char axis)
{
    switch (axis) {
    case 'x':
        return {QStringLiteral("lon"), QStringLiteral("xi_rho"), QStringLiteral("lon_u"), QStringLiteral("longitude"),
                QStringLiteral("x")};
    case 'y':
        return {QStringLiteral("lat"), QStringLiteral("eta_rho"), QStringLiteral("lat_v"), QStringLiteral("latitude"),
                QStringLiteral("y")};
    case 'z':
        return {QStringLiteral("depth"), QStringLiteral("depth_cell"), QStringLiteral("n_levels"),
                QStringLiteral("n_level"), QStringLiteral("pressure"), QStringLiteral("s_rho"), QStringLiteral("s_w"),
                QStringLiteral("maxz")};
    case 't':
        return {QStringLiteral("skin_time"), QStringLiteral("date_time"), QStringLiteral("time")};
    default:
        return QStringList();
    }
}

namespace {

// Looks at the start of the name only and minds its case: "var12" and "metavar3" are generic,
// "Var12" is not.
bool isGenericName(const char *name)
{
    return std::strncmp(name, "var", 3) == 0 || std::strncmp(name, "metavar", 7) == 0;
}

} // namespace

QString ncVariableName(const char *name, const char *longName)
{
    return ncText(isGenericName(name) && longName[0] ? longName : name);
}

QString ncVariableLabel(const char *name, const char *longName, const char *units)
{
    QString label = ncVariableName(name, longName);
    if (units[0])
        label += QStringLiteral(" [%1]").arg(ncText(units));
    return label;
}

// The counterpart of ncVariableName: where that shows the long name for "var4", this starts with
// "var4", and otherwise with the long name. Empty parts leave no separator behind: "Depth", no
// comment and "CF-1.0" give "Depth \| CF-1.0".
QString ncVariableDescription(const char *name, const char *longName, const char *comment,
                              const char *conventions)
{
    QString text = ncText(isGenericName(name) ? name : longName);
    for (const char *part : {comment, conventions}) {
        if (!part[0])
            continue;
        if (!text.isEmpty())
            text += QStringLiteral(" | ");
        text += ncText(part);
    }
    return text;
}

QString ncVariableName(const NcVarInfo &info)
{
    return ncVariableName(info.name, info.long_name);
}

QString ncVariableLabel(const NcVarInfo &info)
{
    return ncVariableLabel(info.name, info.long_name, info.units);
}

QString ncVariableDescription(const NcVarInfo &info)
{
    return ncVariableDescription(info.name, info.long_name, info.comment, info.conventions);
}

// The order of the arguments matters, as only b may have an extra dimension. With a on dimensions
// 3, 5 and a text b on 3, 5, 7, the first two are compared and the result is false.
bool ncDimensionsDiffer(const NcVarInfo &a, const NcVarInfo &b)
{
    if (b.type != NC_CHAR && a.ndims != b.ndims)
        return true;
    // Bounded by MaxDims so that the loop stays within the stored ids whatever ndims says.
    const int n = std::min(a.ndims, NcVarInfo::MaxDims);
    for (int i = 0; i < n; ++i) {
        if (a.dimids[i] != b.dimids[i])
            return true;
    }
    return false;
}
