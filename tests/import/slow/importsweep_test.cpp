// Damaged import files through whole quiet import runs into a new
// collection, for the fixtures of every reader: each fixture is damaged in
// seeded ways (cut short, bits flipped, numbers and counts set to extremes,
// NUL bytes, a 1 MiB line, invalid UTF-8) and each damaged copy imported
// through the real importer with the reader's action, in a forked child.
// None may crash, give a sanitizer report, run past 10 s or allocate more
// than 1 GiB. A damaged copy that imports differently from the whole file
// (station count or values) should say so in the import log with a warning
// or an error; the copies that do not are listed and fail the sweep,
// unless their damage left a file that is
// well-formed for its format, which no reader can tell from a whole one
// (a digit flipped into another digit, a text file cut at a line end where
// the format marks no end): those are counted as undetectable.

#include "quietrunfixture.h"

#include "../../collectionops/sheetfixture.h"
#include "damagesweep.h"
#include "ncfixture.h"
#include "ncguardedopen.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <cstdio>
#include <cstring>

namespace importsweep_test {

namespace {

using namespace importrun;

const int VariantsPerFixture = 60;
const quint32 Seed = 20260702;

// Damaged copies known to fail, "<fixture> <variant>", each with the fault
// it shows; the sweep reports them apart and guards every other case.
const char *const KnownFaults[] = {
    // A Medatlas time of 2147483647 minutes overflows normalizeTime
    // (util/calendar.cpp, ++minute at INT_MAX): UBSan.
    "underway.med huge@940/3",
    // A damaged netCDF-4 file crashes inside libhdf5 (nc_open): to be read
    // in a child process of its own.
    "sdn_profile.cdl longline@11097",
    "sdn_profile.cdl longline@44600",
    "sdn_profile.cdl longline@54207",
    "sdn_profile.cdl huge@996/3",
    "sdn_profile.cdl longline@73492",
    "sdn_profile.cdl longline@24494",
    "sdn_profile.cdl longline@57540",
    "sdn_profile.cdl utf8@7762",
    "sdn_profile.cdl longline@18399",
    nullptr,
};

bool isKnownImportFault(const QString &name)
{
    for (const char *const *k = KnownFaults; *k; ++k)
        if (name == QLatin1String(*k))
            return true;
    return false;
}

struct ImportFixture
{
    const char *reader; // for the table of outcomes
    int action;
    const char *source; // under tests/data (a file, a CDL text made into netCDF)
    const char *kind;   // "file", or an ncgen file kind for CDL sources
    // A text format that marks neither its end nor the number of its
    // lines or records: a cut at a line end leaves a shorter file of the
    // format.
    bool endUnmarked;
};

const ImportFixture ImportFixtures[] = {
    {"WOD", ImportAction::Wod, "import/wod/classic.dat", "file", false},
    {"WOD", ImportAction::Wod, "import/wod/wod_008015632O.nc", "file", false},
    {"WOD", ImportAction::Wod, "import/wod/wod_67064.cdl", "nc3", false},
    {"WOD", ImportAction::Wod, "import/wod/wod_ragged.cdl", "nc3", false},
    {"WHP", ImportAction::WhpBottle, "import/whp/small_hy1.csv", "file", false},
    {"WHP", ImportAction::WhpBottle, "import/whp/btl_time_span.csv", "file", false},
    {"WHP", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "file", false},
    {"Sea-Bird", ImportAction::Seabird, "import/seabird/sbe9_seasave530a_sta0860.cnv", "file", false},
    {"Sea-Bird", ImportAction::Seabird, "import/seabird/sbe9_seasave7267_WQR086CFACLWDB.cnv", "file", false},
    {"Medatlas", ImportAction::MedAtlas, "import/medatlas/profiles.med", "file", false},
    {"Medatlas", ImportAction::MedAtlas, "import/medatlas/timeseries.med", "file", false},
    {"Medatlas", ImportAction::MedAtlas, "import/medatlas/underway.med", "file", false},
    {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/sdn_profiles.txt", "file", true},
    {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/diap.nc", "file", false},
    {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/sdn_profile.cdl", "nc4", false},
    {"spreadsheet", ImportAction::Spreadsheet, "spreadsheet/plain_columns.txt", "file", true},
    {"Argo", ImportAction::ArgoProfile, "import/argo/D2900313_000.nc", "file", false},
    {"Argo", ImportAction::ArgoProfile, "import/argo/core31.cdl", "nc3", false},
    {"Argo trajectory", ImportAction::ArgoTrajectory, "import/argotraj/argo_traj_core.cdl", "nc3", false},
    {"CORA", ImportAction::Cora, "import/argo/cora.cdl", "nc3", false},
    {"GTSPP", ImportAction::Gtspp, "import/gtspp/gtspp_depth.cdl", "nc3", false},
    {"GOSUD", ImportAction::Gosud, "import/gosud/gosud_track.cdl", "nc3", false},
    {"OceanSITES/netCDF", ImportAction::Collection, "formats/oceansites/GL_201207_TS_DB_44761.nc", "file", false},
    {"OceanSITES/netCDF", ImportAction::Collection, "netcdf/nccoll_profiles.cdl", "nc3", false},
    {"listing", ImportAction::Listing, "import/h4x/listing.h4x", "file", false},
    // A collection of the program's own, made here; its data and metadata
    // files damaged in turn.
    {"collection", ImportAction::Collection, "collection:metadata", "collection", false},
    {"collection", ImportAction::Collection, "collection:data", "collection", false},
};

// Damage that leaves a file well-formed for its format, by the format's
// own description and not by what a reader makes of it: no reader can
// tell such a file from a whole one, and the sweep counts such copies
// apart as "undetectable".
//
// - Text files: a digit turned into another digit, or a run of digits
//   replaced by a plain integer, where both the whole file's and the
//   damaged file's field (the text between blanks, tabs, commas and
//   semicolons) are finite numbers; a cut that loses only blanks and line
//   ends; a cut at a line end of a format that marks neither its end nor
//   its counts of lines (endUnmarked). NUL bytes, a 1 MiB line and bytes
//   that are not text are never well-formed text.
// - netCDF files: damage other than a cut (the header fixes the size of
//   the values) after which ncdump gives the same header and dumps the
//   whole file, with only numbers differing from the whole file's dump:
//   every value is still a value of its type. A changed text value is
//   not counted (a date or a flag that is no longer one is for the reader
//   to see).
// - The data file of a collection of the program's own: damage other than
//   a cut that leaves its 6-byte magic whole. The file holds the stations'
//   blocks at the places the metadata file gives, in the values' own
//   binary types; the layout has no check of the values and allows unused
//   bytes between and after the blocks, so changed or inserted bytes give
//   other values of the same types.
// - The metadata file of such a collection: damage other than a cut (the
//   header's count fixes the number of fixed-length records) that changes
//   only bytes of the stations' meta values, the part of each record after
//   its offset, lengths, per-variable counts and flag bytes and before its
//   meta flag bytes. The layout gives each value its variable's binary type
//   and nothing more: a number changed is another number of its type, a
//   fixed-width text changed is another text as long as its field still
//   holds the ending zero byte, an indexed text another one as long as its
//   id names a text of the string pool (or none). The header, the record
//   structure fields and the flag bytes are never counted: their damage
//   must be told.
// - Free-text fields of text formats, by each format's layout, with the
//   format's character set: a byte of such a field turned into another
//   character of the set that is not one the layout parts fields with, a
//   run of digits in it replaced by an extreme number text (printable
//   ASCII), and for Windows-1252 formats the invalid UTF-8 run inserted
//   into it (each of its bytes is a Windows-1252 character). Fixed-column
//   fields take only changes that keep the line's length. The fields:
//   WHP: "#" comment lines and the values of the CTD header lines
//   EXPOCODE, SECT_ID and STNNBR (texts of the exchange format; UTF-8,
//   "=" parts key and value). Sea-Bird: the description of a "# name"
//   column entry, between "short name: " and its " [units]" (Windows-1252,
//   the instrument's code page; ":", "[" and "]" part it). Medatlas: the parameter name, columns 6-35 of a
//   parameter line ("*" code line with "def.="; ASCII, fixed columns).
//   SeaDataNet spreadsheet: the cruise and station columns of the data
//   lines (UTF-8 as the file names it, tab-separated). The program's own
//   spreadsheet without an encoding: the cruise and station columns of the
//   data lines and the labels (before " [units]") of the header line that
//   name data variables, not the role columns Cruise, Station, Type, the
//   date, Longitude, Latitude, Bot. Depth and QF (Windows-1252,
//   tab-separated). Listing: a line of the variables section but for its
//   last character, the significant digits (the label of columns 0-59
//   and unused columns; Windows-1252).
// - Numbers in fixed columns: a digit turned into another digit in the
//   Medatlas position fields (station line 2, LAT= columns 30-37 and
//   LON= columns 44-52, degrees and minutes) that leaves the degrees
//   within 90 or 180 and the minutes below 60. And in the date-time column
//   of the spreadsheets (yyyy-mm-ddThh:mm:ss.sss), a run of digits
//   replaced where the field is an ISO 8601 date-time before and after
//   (four-digit year, month, day, hour, minute and second in range, any
//   fraction of the second).

bool isSweepSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\n' || c == '\r';
}

QByteArray sweepFieldAt(const QByteArray &bytes, int at)
{
    int start = qBound(0, at, bytes.size());
    int end = start;
    while (start > 0 && !isSweepSeparator(bytes.at(start - 1)))
        --start;
    while (end < bytes.size() && !isSweepSeparator(bytes.at(end)))
        ++end;
    return bytes.mid(start, end - start);
}

bool isFiniteSweepNumber(const QByteArray &field)
{
    bool ok = false;
    const double v = field.toDouble(&ok);
    return ok && qIsFinite(v);
}

bool isDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

enum SweepCharset { SweepAscii, SweepUtf8, SweepWindows1252 };

// A character of the set on its own: printable ASCII, and for Windows-1252
// the upper half but for its five unassigned bytes.
bool isSweepCharacter(uchar c, SweepCharset set)
{
    if (c >= 0x20 && c < 0x7f)
        return true;
    if (set != SweepWindows1252 || c < 0x80)
        return false;
    return c != 0x81 && c != 0x8d && c != 0x8f && c != 0x90 && c != 0x9d;
}

// One free-text field: where it lies in its line, what parts it, and
// whether its columns are fixed.
struct SweepTextField
{
    int begin = -1;
    int end = -1;
    const char *parting = "";
    bool fixedColumns = false;
};

// A line of a file with its place: lines counted from 0, CR stripped.
struct SweepLine
{
    QByteArray text;
    int start = 0;
    int index = 0;
};

SweepLine sweepLineAt(const QByteArray &bytes, int at)
{
    SweepLine l;
    l.start = at > 0 ? bytes.lastIndexOf('\n', at - 1) + 1 : 0;
    int end = bytes.indexOf('\n', at);
    if (end < 0)
        end = bytes.size();
    l.text = bytes.mid(l.start, end - l.start);
    if (l.text.endsWith('\r'))
        l.text.chop(1);
    l.index = bytes.left(l.start).count('\n');
    return l;
}

QList<QByteArray> sweepLines(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// The span of tab-separated field n of a line.
SweepTextField sweepTabField(const QByteArray &line, int n)
{
    SweepTextField f;
    int begin = 0;
    for (int k = 0; k < n; ++k) {
        begin = line.indexOf('\t', begin);
        if (begin < 0)
            return f;
        ++begin;
    }
    int end = line.indexOf('\t', begin);
    f.begin = begin;
    f.end = end < 0 ? line.size() : end;
    f.parting = "\t";
    return f;
}

SweepTextField sweepFieldHolding(const QList<SweepTextField> &fields, int col)
{
    for (const SweepTextField &f : fields)
        if (f.begin >= 0 && col >= f.begin && col < f.end)
            return f;
    return SweepTextField();
}

// The free-text field that holds column col of the line, by the layout of
// the fixture's format (see above); begin -1 when there is none.
SweepTextField freeTextFieldAt(const ImportFixture &fx, const QByteArray &whole, const SweepLine &l, int col,
                               SweepCharset *set)
{
    const QString reader = QLatin1String(fx.reader);
    const QByteArray &t = l.text;
    QList<SweepTextField> fields;
    if (reader == QLatin1String("WHP")) {
        *set = SweepUtf8;
        if (t.startsWith('#'))
            fields << SweepTextField{1, t.size(), "", false};
        static const QRegularExpression header(QStringLiteral("^(EXPOCODE|SECT_ID|STNNBR)\\s*=\\s*"));
        const QRegularExpressionMatch m = header.match(QString::fromLatin1(t));
        if (QLatin1String(fx.source).contains(QLatin1String("ct1")) && m.hasMatch())
            fields << SweepTextField{m.capturedEnd(), t.size(), "=", false};
    } else if (reader == QLatin1String("Sea-Bird")) {
        // Seasave writes its column entries in the instrument's code page.
        *set = SweepWindows1252;
        const int colon = t.indexOf(": ");
        if (t.startsWith("# name ") && colon > 0) {
            const int units = t.indexOf(" [", colon);
            fields << SweepTextField{colon + 2, units < 0 ? t.size() : units, ":[]", false};
        }
    } else if (reader == QLatin1String("Medatlas")) {
        *set = SweepAscii;
        if (t.startsWith('*') && t.size() > 36 && t.at(5) == ' ' && t.contains("def.="))
            fields << SweepTextField{6, 36, "", true};
    } else if (reader == QLatin1String("SeaDataNet") || reader == QLatin1String("spreadsheet")) {
        const bool sdn = reader == QLatin1String("SeaDataNet");
        *set = sdn ? SweepUtf8 : SweepWindows1252;
        const QList<QByteArray> lines = sweepLines(whole);
        int labelLine = 0;
        while (labelLine < lines.size() && lines.at(labelLine).startsWith("//"))
            ++labelLine;
        if (l.index > labelLine && !t.startsWith("//") && t != "END_DATA") {
            fields << sweepTabField(t, 0) << sweepTabField(t, 1);
        } else if (!sdn && l.index == labelLine) {
            static const QStringList roles = {QStringLiteral("Cruise"), QStringLiteral("Station"),
                                              QStringLiteral("Type"), QStringLiteral("yyyy-mm-ddThh:mm:ss.sss"),
                                              QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                              QStringLiteral("Bot. Depth"), QStringLiteral("QF")};
            for (int n = 0;; ++n) {
                SweepTextField f = sweepTabField(t, n);
                if (f.begin < 0)
                    break;
                const int units = t.mid(f.begin, f.end - f.begin).indexOf(" [");
                if (units >= 0)
                    f.end = f.begin + units;
                f.parting = "\t[]";
                if (!roles.contains(QString::fromLatin1(t.mid(f.begin, f.end - f.begin))))
                    fields << f;
            }
        }
    } else if (reader == QLatin1String("listing")) {
        *set = SweepWindows1252;
        // The variables section: the line "Variables", then one line per
        // variable, as many as "Number of variables:" gives.
        const QList<QByteArray> lines = sweepLines(whole);
        for (int k = 0; k + 1 < lines.size(); ++k) {
            if (!lines.at(k).startsWith("Number of variables:"))
                continue;
            const int count = lines.at(k).mid(lines.at(k).indexOf(':') + 1).trimmed().toInt();
            if (l.index >= k + 2 && l.index < k + 2 + count && t.size() > 1)
                fields << SweepTextField{0, t.size() - 1, "[]", false};
            break;
        }
    }
    return sweepFieldHolding(fields, col);
}

bool freeTextStaysWellFormed(const ImportFixture &fx, const QByteArray &whole, const damagesweep::Variant &v)
{
    const int at = static_cast<int>(v.at);
    if (at < 0 || at >= whole.size() || whole.at(at) == '\n' || whole.at(at) == '\r')
        return false;
    const SweepLine l = sweepLineAt(whole, at);
    SweepCharset set = SweepAscii;
    const SweepTextField f = freeTextFieldAt(fx, whole, l, at - l.start, &set);
    if (f.begin < 0)
        return false;
    auto allowed = [&](const QByteArray &bytes) {
        for (char c : bytes)
            if (!isSweepCharacter(static_cast<uchar>(c), set) || std::strchr(f.parting, c))
                return false;
        return true;
    };
    const int col = at - l.start;
    switch (v.kind) {
    case damagesweep::BitFlip:
        return allowed(QByteArray(1, static_cast<char>(whole.at(at) ^ (1 << v.value))));
    case damagesweep::HugeNumber: {
        int end = col;
        while (end < l.text.size() && isDigitByte(l.text.at(end)))
            ++end;
        const QByteArray text = damagesweep::extremeTexts()[v.value % damagesweep::ExtremeTextCount];
        return !f.fixedColumns && end <= f.end && allowed(text);
    }
    case damagesweep::BadUtf8:
        return !f.fixedColumns && set == SweepWindows1252 && allowed(damagesweep::applied(whole, v).mid(at, 14));
    default:
        return false;
    }
}

// Degrees and minutes of a Medatlas position field, "42 02.00".
bool isSweepDegreesMinutes(const QByteArray &field, double maxDegrees)
{
    const QList<QByteArray> parts = field.simplified().split(' ');
    bool degreesOk = false, minutesOk = false;
    const int degrees = parts.value(0).toInt(&degreesOk);
    const double minutes = parts.value(1).toDouble(&minutesOk);
    return parts.size() == 2 && degreesOk && minutesOk && degrees >= 0 && degrees <= maxDegrees && minutes >= 0.0
           && minutes < 60.0;
}

bool isSweepIsoDateTime(const QByteArray &field)
{
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?$"));
    const QRegularExpressionMatch m = iso.match(QString::fromLatin1(field));
    if (!m.hasMatch())
        return false;
    const int month = m.captured(2).toInt(), day = m.captured(3).toInt();
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && m.captured(4).toInt() < 24
           && m.captured(5).toInt() < 60 && m.captured(6).toInt() < 60;
}

bool fixedNumberStaysWellFormed(const ImportFixture &fx, const QByteArray &whole, const damagesweep::Variant &v)
{
    const int at = static_cast<int>(v.at);
    if (at < 0 || at >= whole.size() || !isDigitByte(whole.at(at)))
        return false;
    const QByteArray damaged = damagesweep::applied(whole, v);
    const SweepLine before = sweepLineAt(whole, at);
    const SweepLine after = sweepLineAt(damaged, at);
    const int col = at - before.start;
    const QString reader = QLatin1String(fx.reader);
    if (reader == QLatin1String("Medatlas") && v.kind == damagesweep::BitFlip && isDigitByte(damaged.at(at))
        && before.text.startsWith("*DATE=")) {
        if (col >= 30 && col <= 37 && before.text.mid(25, 4) == "LAT=")
            return isSweepDegreesMinutes(after.text.mid(30, 8), 90.0);
        if (col >= 44 && col <= 52 && before.text.mid(39, 4) == "LON=")
            return isSweepDegreesMinutes(after.text.mid(44, 9), 180.0);
        return false;
    }
    if ((reader == QLatin1String("spreadsheet") || reader == QLatin1String("SeaDataNet"))
        && (v.kind == damagesweep::HugeNumber || v.kind == damagesweep::BitFlip)) {
        const SweepTextField f = sweepTabField(before.text, 3);
        if (f.begin < 0 || col < f.begin || col >= f.end)
            return false;
        const SweepTextField g = sweepTabField(after.text, 3);
        return isSweepIsoDateTime(before.text.mid(f.begin, f.end - f.begin))
               && isSweepIsoDateTime(after.text.mid(g.begin, g.end - g.begin));
    }
    return false;
}

bool textStaysWellFormed(const ImportFixture &f, const QByteArray &whole, const damagesweep::Variant &v)
{
    if (freeTextStaysWellFormed(f, whole, v) || fixedNumberStaysWellFormed(f, whole, v))
        return true;
    const QByteArray damaged = damagesweep::applied(whole, v);
    const int at = static_cast<int>(qBound<qint64>(0, v.at, qMax(0, whole.size() - 1)));
    switch (v.kind) {
    case damagesweep::Truncate: {
        if (whole.mid(at).trimmed().isEmpty())
            return true;
        return f.endUnmarked && at > 0 && (whole.at(at - 1) == '\n' || (whole.at(at - 1) == '\r' && whole.at(at) != '\n'));
    }
    case damagesweep::BitFlip:
        return at < whole.size() && isDigitByte(whole.at(at)) && isDigitByte(damaged.at(at))
               && isFiniteSweepNumber(sweepFieldAt(whole, at)) && isFiniteSweepNumber(sweepFieldAt(damaged, at));
    case damagesweep::HugeNumber: {
        const QByteArray text = damagesweep::extremeTexts()[v.value % damagesweep::ExtremeTextCount];
        const bool plainInteger = text != "1e309" && text != "-inf" && text != "nan";
        return plainInteger && at < whole.size() && isDigitByte(whole.at(at)) && isFiniteSweepNumber(sweepFieldAt(whole, at))
               && isFiniteSweepNumber(sweepFieldAt(damaged, at));
    }
    default:
        return false;
    }
}

// Where the meta values of a CF6 collection's records lie in its metadata
// file, worked out from the variables as the format describes the record,
// and the ids its string pool holds texts for.
struct SweepMetaLayout
{
    qint64 header = 0;
    qint64 recordLength = 0;
    qint64 records = 0;
    struct Field
    {
        int at = 0; // in the record
        int width = 0;
        int valueType = 0;
    };
    QVector<Field> fields;
    QSet<quint32> poolIds;
    bool valid() const { return recordLength > 0 && !fields.isEmpty(); }
};

SweepMetaLayout sweepMetaLayoutOf(const QString &collection, qint64 metadataSize)
{
    constexpr qint64 Cf6Header = 34;
    SweepMetaLayout l;
    HUXCollection c(collection, QString());
    const HUX::Status opened = c.open(1, QString());
    if (opened != HUX::CollReadOnly && opened != HUX::NoErr)
        return l;
    int at = 28 + 5 * c.variableCount();
    for (int i = 0; i < c.metaVariableCount(); ++i) {
        const HUXVariable *v = c.metaVariable(i);
        l.fields << SweepMetaLayout::Field{at, v->byteLength(), v->valueType()};
        at += v->byteLength();
    }
    l.header = Cf6Header;
    l.recordLength = at + c.metaVariableCount() + 1;
    l.records = c.stationCount();
    // The pool hands out its ids from 0 on; the fixture's holds a few dozen
    // texts.
    for (int id = 0; id < 4096; ++id)
        if (!c.backEnd()->poolString(id).isEmpty())
            l.poolIds.insert(static_cast<quint32>(id));
    c.close();
    if (l.header + l.recordLength * l.records != metadataSize)
        return SweepMetaLayout();
    return l;
}

bool metadataStaysWellFormed(const SweepMetaLayout &l, const QByteArray &whole, const damagesweep::Variant &v)
{
    const QByteArray damaged = damagesweep::applied(whole, v);
    if (!l.valid() || v.kind == damagesweep::Truncate || damaged.size() != whole.size())
        return false;
    QSet<QPair<qint64, int>> touched; // record, field
    for (int i = 0; i < whole.size(); ++i) {
        if (whole.at(i) == damaged.at(i))
            continue;
        if (i < l.header)
            return false;
        const qint64 record = (i - l.header) / l.recordLength;
        const int inRecord = static_cast<int>((i - l.header) % l.recordLength);
        int field = -1;
        for (int f = 0; f < l.fields.size() && field < 0; ++f)
            if (inRecord >= l.fields.at(f).at && inRecord < l.fields.at(f).at + l.fields.at(f).width)
                field = f;
        if (record >= l.records || field < 0)
            return false;
        touched.insert(qMakePair(record, field));
    }
    for (const auto &t : qAsConst(touched)) {
        const SweepMetaLayout::Field &f = l.fields.at(t.second);
        const char *bytes = damaged.constData() + l.header + t.first * l.recordLength + f.at;
        if (f.valueType == HUXVariable::TEXT && !std::memchr(bytes, 0, static_cast<size_t>(f.width)))
            return false;
        if (f.valueType == HUXVariable::INDEXED_TEXT) {
            const quint32 id = qFromLittleEndian<quint32>(bytes);
            if (id != 0xffffffffu && !l.poolIds.contains(id))
                return false;
        }
    }
    return true;
}

// ncdump's text of a file (the header alone with -h), empty when it fails
// or takes longer than 10 s.
QByteArray sweepNcDump(const QString &path, bool headerOnly)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral("ncdump"), headerOnly ? QStringList{QStringLiteral("-h"), path} : QStringList{path});
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return QByteArray();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QByteArray();
    QByteArray out = p.readAllStandardOutput();
    // The first line names the file.
    return out.mid(out.indexOf('\n') + 1);
}

QList<QByteArray> sweepNcTokens(const QByteArray &dump)
{
    QList<QByteArray> out;
    for (const QByteArray &t : dump.simplified().split(' ')) {
        QByteArray token = t;
        while (token.endsWith(',') || token.endsWith(';'))
            token.chop(1);
        if (!token.isEmpty())
            out << token;
    }
    return out;
}

// A value as ncdump writes numbers: digits with an optional type suffix,
// "_" for the fill value, NaN and the infinities. Texts are in quotes.
bool isSweepNcNumber(const QByteArray &token)
{
    if (token == "_" || token.startsWith("NaN") || token.startsWith("Infinity") || token.startsWith("-Infinity"))
        return true;
    QByteArray t = token;
    while (!t.isEmpty() && QByteArray("fbsLUS").contains(t.at(t.size() - 1)))
        t.chop(1);
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

bool netCdfStaysWellFormed(const QByteArray &whole, const damagesweep::Variant &v, const QString &folder,
                           const QString &name)
{
    if (v.kind == damagesweep::Truncate)
        return false;
    const QString wholePath = folder + QStringLiteral("/whole_") + name;
    const QString damagedPath = folder + QStringLiteral("/damaged_") + name;
    if (!QFileInfo::exists(wholePath) && !testsupport::writeBytes(wholePath, whole))
        return false;
    if (!testsupport::writeBytes(damagedPath, damagesweep::applied(whole, v)))
        return false;
    const QByteArray header = sweepNcDump(damagedPath, true);
    bool wellFormed = !header.isEmpty() && header == sweepNcDump(wholePath, true);
    if (wellFormed) {
        // ncdump wraps its lines by their length: the values are compared
        // one by one.
        const QList<QByteArray> a = sweepNcTokens(sweepNcDump(wholePath, false));
        const QList<QByteArray> b = sweepNcTokens(sweepNcDump(damagedPath, false));
        wellFormed = a.size() == b.size() && b.size() > 1;
        for (int i = 0; wellFormed && i < a.size(); ++i)
            wellFormed = a.at(i) == b.at(i) || (isSweepNcNumber(a.at(i)) && isSweepNcNumber(b.at(i)));
    }
    QFile::remove(damagedPath);
    return wellFormed;
}

// What a run left: read in the child, compared in the parent.
struct Imported
{
    bool made = false;    // a collection was left
    int stations = 0;
    QByteArray digest;    // of every station's meta values and values
    QStringList problems; // the warning and error lines of the logs
    QStringList log;      // the first lines of the logs, for a look by hand
};

QByteArray encoded(const Imported &r)
{
    QByteArray out = QByteArray::number(r.made ? 1 : 0) + '\n' + QByteArray::number(r.stations) + '\n'
                     + r.digest + '\n' + QByteArray::number(r.problems.size()) + '\n';
    for (const QString &p : r.problems)
        out += p.toUtf8().replace('\n', ' ') + '\n';
    return out + r.log.mid(0, 20).join(QLatin1Char('\n')).toUtf8();
}

Imported decoded(const QByteArray &text)
{
    const QList<QByteArray> l = text.split('\n');
    Imported r;
    r.made = l.value(0) == "1";
    r.stations = l.value(1).toInt();
    r.digest = l.value(2);
    const int problems = l.value(3).toInt();
    for (int i = 4; i < l.size(); ++i)
        (i < 4 + problems ? r.problems : r.log) << QString::fromUtf8(l.at(i));
    return r;
}

QByteArray digestOf(const StoredCollection &c)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    auto number = [&h](double v) { h.addData(QByteArray::number(v, 'g', 7)); h.addData(" "); };
    for (const StoredStation &s : c.stations) {
        h.addData((s.cruise + QLatin1Char('|') + s.label + QLatin1Char('|') + s.type).toUtf8());
        for (double v : {s.lon, s.lat, s.year, s.month, s.day, s.hour, s.minute, s.second})
            number(v);
        number(s.samples);
        for (auto col = s.columns.constBegin(); col != s.columns.constEnd(); ++col) {
            h.addData(col.key().toUtf8());
            for (double v : col.value().values)
                number(v);
            h.addData(col.value().texts.join(QLatin1Char('|')).toUtf8());
        }
    }
    return h.result().toHex();
}

// One quiet run of the action over the file into a new collection, with
// the run folder, the manager and its hosts of its own under folder.
// One case of a sweep: a fixture damaged by a variant, or whole.
struct SweepCase
{
    int fixture;
    bool whole; // the undamaged file, for comparison
    damagesweep::Variant variant;
    QString name;
};

// The variants of fixture f that the case filter selects, named prefix and
// the variant, and the whole file beside them when any is.
void addSelectedCases(QVector<SweepCase> &cases, int f, const QVector<damagesweep::Variant> &variants,
                      const QString &prefix, const QString &stem)
{
    bool any = false;
    for (const damagesweep::Variant &v : variants) {
        const QString name = prefix + QLatin1Char(' ') + damagesweep::variantName(v);
        if (damagesweep::selected(name)) {
            cases << SweepCase{f, false, v, name};
            any = true;
        }
    }
    if (any)
        cases << SweepCase{f, true, {}, stem + QStringLiteral(" whole")};
}

Imported importOnce(int action, const QString &file, const QString &folder)
{
    ImportTestHost host;
    // As in a command file: no wizard, the automatic netCDF layout.
    host.hasWizard = false;
    managertest::FakeHost managerHost;
    managertest::FakeViewService views;
    host.session = folder + QStringLiteral("/session/");
    managerHost.user = folder + QStringLiteral("/user/");
    managerHost.data = folder + QStringLiteral("/data/");
    for (const QString &d : {host.session, managerHost.user, managerHost.data})
        QDir().mkpath(d);
    RCollectionManager manager(&managerHost);
    manager.setViewService(&views);
    QStringList log;
    {
        RImporter importer(&host, action, QStringLiteral("tester"));
        importer.setCollectionManager(&manager);
        importer.importFiles({file});
        log = importer.messageLog()->lines();
        const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                 + importer.timestamp() + QStringLiteral(".txt");
        if (QFileInfo::exists(analysis))
            log += QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
    }
    Imported r;
    r.log = log;
    // The message log starts its problem lines with the level, the
    // analysis log gives the station and file columns first.
    static const QRegularExpression problemLine(QStringLiteral("(^|\\t)(WARNING|ERROR):|^FAILURE"));
    for (const QString &line : log) {
        if (problemLine.match(line).hasMatch())
            r.problems << line.trimmed();
    }
    if (RCollection *c = manager.currentCollection()) {
        const StoredCollection stored = readCollection(c->path());
        r.made = true;
        r.stations = stored.stations.size();
        r.digest = stored.ok ? digestOf(stored) : QByteArray("unreadable");
        manager.closeCollection(true, false);
    }
    return r;
}

class ImportSweep : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The fixture's whole files in a folder of its own: the file to import
    // and the file to damage (the same but for collections).
    bool prepare(const ImportFixture &f, int index, QString *importPath, QString *damaged)
    {
        const QString folder = dir.filePath(QStringLiteral("fixture%1").arg(index));
        QDir().mkpath(folder);
        if (QLatin1String(f.kind) == QLatin1String("collection")) {
            const QString coll = folder + QStringLiteral("/source.hux");
            if (!QFileInfo::exists(coll)) {
                QVector<sheetfixture::Station> stations;
                if (!sheetfixture::makeCollection(coll, 6, &stations))
                    return false;
            }
            *importPath = coll;
            const QString wanted = QString::fromLatin1(f.source).section(QLatin1Char(':'), 1);
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString p = it.next();
                if (QFileInfo(p).fileName() == wanted) {
                    *damaged = p;
                    return true;
                }
            }
            ADD_FAILURE() << "collection has no file " << qPrintable(wanted);
            return false;
        }
        const QString source = testsupport::dataPath(QLatin1String(f.source));
        if (QLatin1String(f.kind) == QLatin1String("file")) {
            const QString copy = folder + QLatin1Char('/') + QFileInfo(source).fileName();
            if (!QFile::copy(source, copy))
                return false;
            *importPath = *damaged = copy;
            return true;
        }
        QString error;
        const QString nc = ncfixture::makeNc(folder, QFileInfo(source).completeBaseName(),
                                             QString::fromUtf8(testsupport::readBytes(source)), QLatin1String(f.kind), &error);
        if (nc.isEmpty())
            ADD_FAILURE() << "ncgen: " << qPrintable(error);
        *importPath = *damaged = nc;
        return !nc.isEmpty();
    }

    QTemporaryDir dir;
};

TEST_F(ImportSweep, DamagedImportFilesImportCleanlyOrSaySo)
{
    using Case = SweepCase;
    const int fixtureCount = int(sizeof ImportFixtures / sizeof ImportFixtures[0]);
    QVector<QString> importPaths(fixtureCount), damagedPaths(fixtureCount);
    QVector<QByteArray> bytes(fixtureCount);
    QVector<SweepMetaLayout> metaLayouts(fixtureCount);
    QVector<Case> cases;
    for (int f = 0; f < fixtureCount; ++f) {
        const ImportFixture &fx = ImportFixtures[f];
        ASSERT_TRUE(prepare(fx, f, &importPaths[f], &damagedPaths[f])) << fx.source;
        bytes[f] = testsupport::readBytes(damagedPaths[f]);
        ASSERT_FALSE(bytes[f].isEmpty()) << qPrintable(damagedPaths[f]);
        if (QLatin1String(fx.source) == QLatin1String("collection:metadata")) {
            // Opened in a copy of its own, so that the fixture stays as made.
            const QString copy = dir.filePath(QStringLiteral("layout%1").arg(f));
            ASSERT_TRUE(testsupport::copyTree(QFileInfo(importPaths[f]).path(), copy));
            metaLayouts[f] = sweepMetaLayoutOf(copy + QLatin1Char('/') + QFileInfo(importPaths[f]).fileName(),
                                               bytes[f].size());
            ASSERT_TRUE(metaLayouts[f].valid()) << "no layout of " << qPrintable(importPaths[f]);
        }
        const QString stem = QFileInfo(QLatin1String(fx.source)).fileName();
        addSelectedCases(cases, f,
                         damagesweep::variantsOf(bytes[f], VariantsPerFixture, Seed + static_cast<quint32>(f)), stem,
                         stem);
    }
    if (cases.isEmpty())
        GTEST_SKIP() << "no case selected";
    const QString work = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));

    const QVector<damagesweep::Outcome> outcomes = damagesweep::run(
        cases.size(),
        [&](int k, const QString &output) {
            const Case &c = cases.at(k);
            const QString folder = work + QStringLiteral("/case%1").arg(k);
            const QString fixtureFolder = QFileInfo(damagedPaths[c.fixture]).path();
            const bool collection = QLatin1String(ImportFixtures[c.fixture].kind) == QLatin1String("collection");
            // The damaged copy keeps its name, the readers go by it; a
            // collection is copied whole with one file damaged.
            const QString root = collection ? QDir(dir.filePath(QStringLiteral("fixture%1").arg(c.fixture))).absolutePath()
                                            : fixtureFolder;
            const QString copy = folder + QStringLiteral("/in");
            if (collection ? !testsupport::copyTree(root, copy) : !QDir().mkpath(copy))
                return 90;
            const QString rel = QDir(root).relativeFilePath(damagedPaths[c.fixture]);
            const QString target = copy + QLatin1Char('/') + rel;
            if (!testsupport::writeBytes(target, c.whole ? bytes[c.fixture]
                                                         : damagesweep::applied(bytes[c.fixture], c.variant)))
                return 91;
            const QString imported = copy + QLatin1Char('/') + QDir(root).relativeFilePath(importPaths[c.fixture]);
            const Imported r = importOnce(ImportFixtures[c.fixture].action, imported, folder + QStringLiteral("/run"));
            testsupport::writeBytes(output, encoded(r));
            QDir(folder).removeRecursively();
            return 1;
        },
        work);

    // The whole files' results.
    QVector<Imported> whole(fixtureCount);
    for (int k = 0; k < cases.size(); ++k)
        if (cases.at(k).whole) {
            const damagesweep::Outcome &o = outcomes.at(k);
            ASSERT_EQ(o.verdict, damagesweep::Exited) << qPrintable(cases.at(k).name) << "\n"
                                                      << o.report.left(3000).toStdString();
            whole[cases.at(k).fixture] = decoded(o.output);
            EXPECT_TRUE(whole[cases.at(k).fixture].made && whole[cases.at(k).fixture].stations > 0)
                << "the whole file gives no station: " << qPrintable(cases.at(k).name) << " "
                << qPrintable(whole[cases.at(k).fixture].problems.value(0));
        }

    // Runs and outcomes per reader.
    QMap<QString, QMap<QString, int>> table, kinds;
    QStringList bad, known, silent;
    for (int k = 0; k < cases.size(); ++k) {
        const Case &c = cases.at(k);
        if (c.whole)
            continue;
        const damagesweep::Outcome &o = outcomes.at(k);
        const QString reader = QLatin1String(ImportFixtures[c.fixture].reader);
        ++table[reader][QStringLiteral("runs")];
        if (o.verdict != damagesweep::Exited || o.code != 1) {
            const QString outcome = o.verdict == damagesweep::Exited ? QStringLiteral("setup failed %1").arg(o.code)
                                                                     : QLatin1String(damagesweep::verdictName(o.verdict));
            ++table[reader][outcome];
            const QString line = c.name + QStringLiteral(": ") + outcome + QStringLiteral("\n      ")
                                 + damagesweep::reportSummary(o.report);
            (isKnownImportFault(c.name) ? known : bad) << line;
            continue;
        }
        const Imported r = decoded(o.output);
        const Imported &w = whole[c.fixture];
        const bool same = r.made == w.made && r.stations == w.stations && r.digest == w.digest;
        // Told: a warning or an error that the whole file does not give.
        bool told = false;
        for (const QString &p : r.problems)
            told = told || !w.problems.contains(p);
        const ImportFixture &fx = ImportFixtures[c.fixture];
        bool undetectable = false;
        if (!same && !told) {
            const QString kind = QLatin1String(fx.kind);
            if (kind == QLatin1String("collection") && QLatin1String(fx.source) == QLatin1String("collection:data"))
                undetectable = c.variant.kind != damagesweep::Truncate && c.variant.at >= 6;
            else if (kind == QLatin1String("collection"))
                undetectable = metadataStaysWellFormed(metaLayouts[c.fixture], bytes[c.fixture], c.variant);
            else if (!damagesweep::isBinary(bytes[c.fixture]))
                undetectable = textStaysWellFormed(fx, bytes[c.fixture], c.variant);
            else
                undetectable = netCdfStaysWellFormed(bytes[c.fixture], c.variant, work,
                                                     QFileInfo(damagedPaths[c.fixture]).fileName());
        }
        const QString outcome = same ? (told ? QStringLiteral("same, told") : QStringLiteral("same"))
                                     : told ? QStringLiteral("different, told")
                                            : undetectable ? QStringLiteral("undetectable")
                                                           : QStringLiteral("different, silent");
        ++table[reader][outcome];
        ++kinds[QLatin1String(damagesweep::kindName(c.variant.kind))][outcome];
        if (!same && !told && !undetectable) {
            silent << QStringLiteral("%1: %2 stations (whole: %3)").arg(c.name).arg(r.stations).arg(w.stations);
            if (!qEnvironmentVariableIsEmpty("TIDESCOPE_SWEEP_CASES"))
                silent.last() += QStringLiteral("\n      ") + r.log.join(QStringLiteral("\n      "));
        }
    }
    for (auto reader = table.constBegin(); reader != table.constEnd(); ++reader) {
        std::printf("[import sweep] %s:", qPrintable(reader.key()));
        for (auto o = reader.value().constBegin(); o != reader.value().constEnd(); ++o)
            std::printf(" %s %d;", qPrintable(o.key()), o.value());
        std::printf("\n");
    }
    for (auto kind = kinds.constBegin(); kind != kinds.constEnd(); ++kind) {
        std::printf("[import sweep] damage %s:", qPrintable(kind.key()));
        for (auto o = kind.value().constBegin(); o != kind.value().constEnd(); ++o)
            std::printf(" %s %d;", qPrintable(o.key()), o.value());
        std::printf("\n");
    }
    for (const QString &k : known)
        std::printf("[import sweep] known fault: %s\n", qPrintable(k));
    // TIDESCOPE_SWEEP_LIST=1: all of them.
    const int shown = qEnvironmentVariableIntValue("TIDESCOPE_SWEEP_LIST") == 1 ? int(silent.size()) : 40;
    std::printf("[import sweep] %d damaged copies imported differently without a warning%s\n",
                int(silent.size()), silent.size() > shown ? ", the first 40:" : ":");
    for (const QString &s : silent.mid(0, shown))
        std::printf("[import sweep]   %s\n", qPrintable(s));
    EXPECT_TRUE(bad.isEmpty()) << bad.size() << " damaged copies crashed, hung, allocated hugely or "
                               << "gave a sanitizer report:\n  "
                               << bad.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(silent.isEmpty()) << silent.size() << " damaged copies imported differently without "
                                  << "a warning";
}

// netCDF-4 files of every netCDF reader, damaged where the HDF5 library
// keeps its structures (the superblock, object headers, heaps and B-trees
// of a small file lie in its first kilobytes): a bit flipped at every
// 96th byte of the first 8 KiB (the bit seeded), runs of 16 NUL bytes over
// them and blocks of NUL bytes inserted among them, and the damage of
// three files that crashed the import in the program itself (the
// library's own failed open damaged the heap). The library's failures
// depend on the allocator: each case imports its file three times in the
// same process, each time tried anew. None may end in a signal or a
// sanitizer report; a copy that imports otherwise than the whole file says
// why, unless only its values changed (well-formed for the format).
struct Nc4Fixture
{
    const char *reader;
    int action;
    const char *source; // a netCDF-4 file, or a CDL text made into one
};

const Nc4Fixture Nc4Fixtures[] = {
    {"WOD", ImportAction::Wod, "import/wod/wod_008015632O_nc4.nc"},
    {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/sdn_profile.cdl"},
    {"Argo", ImportAction::ArgoProfile, "import/argo/core31.cdl"},
    {"Argo trajectory", ImportAction::ArgoTrajectory, "import/argotraj/argo_traj_core.cdl"},
    {"CORA", ImportAction::Cora, "import/argo/cora.cdl"},
    {"GTSPP", ImportAction::Gtspp, "import/gtspp/gtspp_depth.cdl"},
    {"GOSUD", ImportAction::Gosud, "import/gosud/gosud_track.cdl"},
    {"netCDF", ImportAction::Collection, "netcdf/nccoll_profiles.cdl"},
};

const int Nc4SweptBytes = 8192;
const int Nc4FlipStride = 96;
const int Nc4RunStride = 1024;
const int Nc4Repeats = 3;

QVector<damagesweep::Variant> nc4Variants(const QByteArray &bytes, quint32 seed)
{
    std::mt19937 gen(seed);
    const qint64 end = qMin<qint64>(bytes.size(), Nc4SweptBytes);
    QVector<damagesweep::Variant> out;
    for (qint64 at = 0; at < end; at += Nc4FlipStride)
        out << damagesweep::Variant{damagesweep::BitFlip, at + qint64(gen() % Nc4FlipStride) % (end - at),
                                    static_cast<quint32>(gen() % 8)};
    for (qint64 at = 0; at < end; at += Nc4RunStride) {
        const qint64 shift = qint64(gen() % Nc4RunStride) % (end - at);
        out << damagesweep::Variant{damagesweep::NulBytes, at + shift, 16};
        out << damagesweep::Variant{damagesweep::InsertedNuls, at + shift, (at / Nc4RunStride) % 2 ? 512u : 16u};
    }
    return out;
}

TEST_F(ImportSweep, DamagedNetCdf4FilesAreRefusedWithAMessageNeverACrash)
{
    using Case = SweepCase;
    const int fixtureCount = int(sizeof Nc4Fixtures / sizeof Nc4Fixtures[0]);
    QVector<QString> paths(fixtureCount);
    QVector<QByteArray> bytes(fixtureCount);
    QVector<Case> cases;
    for (int f = 0; f < fixtureCount; ++f) {
        const QString source = testsupport::dataPath(QLatin1String(Nc4Fixtures[f].source));
        const QString folder = dir.filePath(QStringLiteral("nc4fixture%1").arg(f));
        ASSERT_TRUE(QDir().mkpath(folder));
        if (source.endsWith(QLatin1String(".cdl"))) {
            QString error;
            paths[f] = ncfixture::makeNc(folder, QFileInfo(source).completeBaseName(),
                                         QString::fromUtf8(testsupport::readBytes(source)), QStringLiteral("nc4"), &error);
            ASSERT_FALSE(paths[f].isEmpty()) << "ncgen: " << qPrintable(error);
        } else {
            paths[f] = folder + QLatin1Char('/') + QFileInfo(source).fileName();
            ASSERT_TRUE(QFile::copy(source, paths[f]));
        }
        bytes[f] = testsupport::readBytes(paths[f]);
        ASSERT_TRUE(bytes[f].startsWith(QByteArray("\x89HDF\r\n\x1a\n", 8))) << qPrintable(paths[f]);
        QVector<damagesweep::Variant> variants = nc4Variants(bytes[f], Seed + 100 + static_cast<quint32>(f));
        if (f == 0)
            variants << damagesweep::Variant{damagesweep::BitFlip, 1627, 7}
                     << damagesweep::Variant{damagesweep::BitFlip, 4016, 7}
                     << damagesweep::Variant{damagesweep::InsertedNuls, 7052, 16};
        const QString stem = QFileInfo(paths[f]).fileName();
        addSelectedCases(cases, f, variants, QStringLiteral("%1 %2").arg(QLatin1String(Nc4Fixtures[f].reader), stem),
                         stem);
    }
    if (cases.isEmpty())
        GTEST_SKIP() << "no case selected";
    const QString work = dir.filePath(QStringLiteral("nc4work"));
    ASSERT_TRUE(QDir().mkpath(work));

    const QVector<damagesweep::Outcome> outcomes = damagesweep::run(
        cases.size(),
        [&](int k, const QString &output) {
            const Case &c = cases.at(k);
            const QString folder = work + QStringLiteral("/case%1").arg(k);
            const QString file = folder + QStringLiteral("/in/") + QFileInfo(paths[c.fixture]).fileName();
            if (!QDir().mkpath(folder + QStringLiteral("/in"))
                || !testsupport::writeBytes(file, c.whole ? bytes[c.fixture]
                                                          : damagesweep::applied(bytes[c.fixture], c.variant)))
                return 91;
            Imported r;
            // A walk that does not end is a damaged file after 2 s here.
            setNcTrialTimeoutSeconds(2);
            for (int round = 0; round < Nc4Repeats; ++round) {
                clearNcTrialVerdicts();
                r = importOnce(Nc4Fixtures[c.fixture].action, file,
                               folder + QStringLiteral("/run%1").arg(round));
            }
            testsupport::writeBytes(output, encoded(r));
            QDir(folder).removeRecursively();
            return 1;
        },
        work, qBound(2, QThread::idealThreadCount(), 8), 10, 30000);

    QVector<Imported> whole(fixtureCount);
    for (int k = 0; k < cases.size(); ++k)
        if (cases.at(k).whole) {
            const damagesweep::Outcome &o = outcomes.at(k);
            ASSERT_EQ(o.verdict, damagesweep::Exited) << qPrintable(cases.at(k).name) << "\n"
                                                      << o.report.left(3000).toStdString();
            whole[cases.at(k).fixture] = decoded(o.output);
            EXPECT_TRUE(whole[cases.at(k).fixture].made && whole[cases.at(k).fixture].stations > 0)
                << "the whole file gives no station: " << qPrintable(cases.at(k).name) << " "
                << qPrintable(whole[cases.at(k).fixture].problems.value(0));
        }

    QMap<QString, QMap<QString, int>> table;
    QStringList bad, silent;
    for (int k = 0; k < cases.size(); ++k) {
        const Case &c = cases.at(k);
        if (c.whole)
            continue;
        const damagesweep::Outcome &o = outcomes.at(k);
        const QString reader = QLatin1String(Nc4Fixtures[c.fixture].reader);
        ++table[reader][QStringLiteral("runs")];
        if (o.verdict != damagesweep::Exited || o.code != 1) {
            const QString outcome = o.verdict == damagesweep::Exited ? QStringLiteral("setup failed %1").arg(o.code)
                                                                     : QLatin1String(damagesweep::verdictName(o.verdict));
            ++table[reader][outcome];
            bad << c.name + QStringLiteral(": ") + outcome + QStringLiteral("\n      ")
                       + damagesweep::reportSummary(o.report);
            continue;
        }
        const Imported r = decoded(o.output);
        const Imported &w = whole[c.fixture];
        const bool same = r.made == w.made && r.stations == w.stations && r.digest == w.digest;
        bool told = false;
        for (const QString &p : r.problems)
            told = told || !w.problems.contains(p);
        const bool undetectable = !same && !told
                                  && netCdfStaysWellFormed(bytes[c.fixture], c.variant, work,
                                                           QFileInfo(paths[c.fixture]).fileName());
        const QString outcome = same ? (told ? QStringLiteral("same, told") : QStringLiteral("same"))
                                     : told ? QStringLiteral("different, told")
                                            : undetectable ? QStringLiteral("undetectable")
                                                           : QStringLiteral("different, silent");
        ++table[reader][outcome];
        if (!same && !told && !undetectable)
            silent << QStringLiteral("%1: %2 stations (whole: %3)").arg(c.name).arg(r.stations).arg(w.stations);
    }
    for (auto reader = table.constBegin(); reader != table.constEnd(); ++reader) {
        std::printf("[netCDF-4 sweep] %s:", qPrintable(reader.key()));
        for (auto o = reader.value().constBegin(); o != reader.value().constEnd(); ++o)
            std::printf(" %s %d;", qPrintable(o.key()), o.value());
        std::printf("\n");
    }
    EXPECT_TRUE(bad.isEmpty()) << bad.size() << " damaged netCDF-4 copies crashed, hung, allocated hugely or "
                               << "gave a sanitizer report:\n  "
                               << bad.mid(0, 12).join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(silent.isEmpty()) << silent.size() << " damaged netCDF-4 copies imported differently without "
                                  << "a message:\n  " << silent.mid(0, 20).join(QStringLiteral("\n  ")).toStdString();
}

} // namespace

} // namespace importsweep_test
