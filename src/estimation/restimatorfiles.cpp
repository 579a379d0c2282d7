// Exchange files of an estimator, shared with the plotting program's
// objective analysis, so their texts and byte layouts are fixed:
//
// ".oal" layout, 27 text lines "<key right-aligned in 8> =<value>":
//   title, xtitle, ytitle; xmin, xmax, xstart, xtic, xltic; the same for y;
//   sxmin, sxmax, sxstart, sxtic, sxltic; the same for sy (scale lengths);
//   xslen, xof, yslen, yof. Numbers are "%9.2f", the value starts at column 10.
// ".oai" data points: "x y value error" per line, any white space between.
// ".oag" grid: "nx ny", an empty line, nx lines "x scale", an empty line,
//   ny lines "y scale", an empty line, "1 nx  1 ny 1.00 10000 1". We write
//   -1 as every scale length, which makes the reader build a regular grid.
// ".oao" field text: "0", "nx ny", the x nodes 6 per line, the y nodes 6 per
//   line, the estimates row after row (x fastest) 5 per line, optionally the
//   error field 5 per line; every list closes with a line feed.
// ".oaob" field binary, little-endian: int32 0, int32 nx, int32 ny, then
//   float32 x nodes, y nodes, estimates and optionally errors, unseparated.
//
// Counts in a file (lines, nodes) are checked against the estimator's limits
// and against the bytes the file still holds before anything is allocated,
// and a reader changes the estimator only once the whole file has been read.

#include "restimator.h"

#include "fileutils.h"
#include "rpointprojection.h"

#include "huxerror.h"
#include "missingvalues.h"
#include "platform.h"
#include "recordview.h"
#include "scales.h"
#include "textfiles.h"
#include "textutils.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Header of the binary field file.
namespace OaobHeader
{
enum : int64_t { Zero = 0, NodesX = 4, NodesY = 8, Bytes = 12 };
}

[[maybe_unused]] constexpr int OalLineCount = 27;
constexpr int OalValueColumn = 10;
constexpr int LineLimit = 199;
constexpr int OaoNodesPerLine = 6;
constexpr int OaoValuesPerLine = 5;
constexpr int OaoErrorDecimals = 6;
// Scale length of a grid rebuilt over the ranges, in per cent of a range.
constexpr double RegularScalePercent = 7.5;
// The shortest record a data-point file can hold ("x y v e" and a
// separator), and the shortest node line of a grid file ("x s" and a line
// feed): what a file's size allows at most, whatever its counts say.
constexpr int64_t MinDataRecordBytes = 8;
constexpr int64_t MinNodeLineBytes = 4;

int decimalsFor(int digits)
{
    return std::clamp(digits + 3, 0, 15);
}

QByteArray number(double v, int decimals)
{
    return QByteArray::number(v, 'f', decimals);
}

void unprojected(const RPointProjection *projector, double &x, double &y)
{
    if (projector && projector->projects())
        projector->unproject(x, y);
}

// Buffers the text or bytes of one file and replaces the file only when all
// of it was written, so a full disk never leaves half a file behind.
class ExchangeWriter
{
public:
    explicit ExchangeWriter(const QString &path) : m_file(path)
    {
        // A folder we may write files in but not create them in still gets
        // the file, written in place.
        m_file.setDirectWriteFallback(true);
    }

    bool open()
    {
        if (m_file.open(QIODevice::WriteOnly))
            return true;
        HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: cannot create the file (%2)")
                                        .arg(m_file.fileName(), m_file.errorString()));
        return false;
    }

    void put(const QByteArray &bytes)
    {
        m_buffer += bytes;
        if (m_buffer.size() >= (1 << 20))
            flush();
    }
    void put(const char *text) { put(QByteArray(text)); }

    // A list of numbers, each as " <number>", a line feed after every
    // perLine-th one and after the list.
    void putList(const double *values, int64_t n, int decimals, int perLine)
    {
        QByteArray line;
        for (int64_t k = 0; k < n; ++k) {
            line += ' ';
            line += number(values[k], decimals);
            if ((k + 1) % perLine == 0) {
                line += '\n';
                put(line);
                line.clear();
            }
        }
        line += '\n';
        put(line);
    }

    void putFloats(const std::vector<float> &values)
    {
        constexpr size_t Chunk = 16384;
        for (size_t start = 0; start < values.size(); start += Chunk) {
            const size_t n = std::min(Chunk, values.size() - start);
            QByteArray bytes(int(n * 4), '\0');
            RecordWriter w(&bytes, ByteOrder::Little);
            for (size_t k = 0; k < n; ++k)
                w.setF32(int64_t(k) * 4, values[start + k]);
            put(bytes);
        }
    }

    int finish()
    {
        flush();
        QString why = m_file.errorString();
        if (m_failed || !commitSaveFile(m_file, &why)) {
            m_file.cancelWriting();
            HUX::fail(HUX::FileWriteErr, QStringLiteral("%1: cannot write the file (%2)")
                                             .arg(m_file.fileName(), why));
            return 1;
        }
        return 0;
    }

private:
    void flush()
    {
        if (!m_buffer.isEmpty() && m_file.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
    }

    QSaveFile m_file;
    QByteArray m_buffer;
    bool m_failed = false;
};

QByteArray oalLine(const char *key, double v)
{
    return QString::asprintf("%8s =%9.2f\n", key, v).toLatin1();
}

QByteArray oalTitleLine(const char *key, const QString &text)
{
    // A line break in a title would shift every later line of the layout.
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    return QString::asprintf("%8s =", key).toLatin1() + Platform::toLocal8Bit(oneLine) + '\n';
}

// A range and its nice-scale ticks: keys <p>min, <p>max, <p>start, <p>tic, <p>ltic.
QByteArray oalRangeLines(const char *prefix, double a, double b)
{
    double start, end, firstMajor, minorStep, majorStep;
    niceAxisScale(a, b, &start, &end, &firstMajor, &minorStep, &majorStep);
    const QByteArray p(prefix);
    return oalLine((p + "min").constData(), a) + oalLine((p + "max").constData(), b) +
           oalLine((p + "start").constData(), firstMajor) +
           oalLine((p + "tic").constData(), minorStep) +
           oalLine((p + "ltic").constData(), majorStep);
}

// Reads text lines of at most LineLimit characters, without the line end;
// the rest of a longer line is dropped rather than read as further lines.
class LimitedLineReader
{
public:
    explicit LimitedLineReader(QFile &file) : m_file(file) {}

    bool next(QByteArray &line)
    {
        char buf[LineLimit + 2];
        const qint64 n = m_file.readLine(buf, sizeof buf);
        if (n <= 0)
            return false;
        ++m_line;
        line = QByteArray(buf, int(n));
        if (!line.endsWith('\n')) {
            // Skip to the end of an overlong line.
            char rest[512];
            qint64 r;
            while ((r = m_file.readLine(rest, sizeof rest)) > 0 && rest[r - 1] != '\n') {
            }
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        line.truncate(LineLimit);
        return true;
    }

    int lineNumber() const { return m_line; }
    int64_t remainingBytes() const { return m_file.size() - m_file.pos(); }

private:
    QFile &m_file;
    int m_line = 0;
};

// A finite number at the start of text (after blanks); *end is where it
// stops.
bool parseNumber(const char *text, double *v, const char **end = nullptr)
{
    char *stop = nullptr;
    const double d = std::strtod(text, &stop);
    if (stop == text || !std::isfinite(d))
        return false;
    *v = d;
    if (end)
        *end = stop;
    return true;
}

bool parseInt(const char *text, long *v, const char **end)
{
    char *stop = nullptr;
    const long d = std::strtol(text, &stop, 10);
    if (stop == text)
        return false;
    *v = d;
    *end = stop;
    return true;
}

bool parseTwoNumbers(const QByteArray &line, double *a, double *b)
{
    const char *rest = nullptr;
    return parseNumber(line.constData(), a, &rest) && parseNumber(rest, b);
}

bool isBlank(const QByteArray &line)
{
    return line.trimmed().isEmpty();
}

// Titles are read as UTF-8 when their bytes are valid UTF-8, else in the
// 8-bit code page they are written in.
QString decodeTitle(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString text =
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 ? text : Platform::fromLocal8Bit(bytes);
}

QString oalTitle(const QByteArray &line)
{
    QByteArray value = line.mid(OalValueColumn);
    return decodeTitle(QByteArray(trimCString(value.data())));
}

// Blank-separated numbers of a file, read in blocks.
class NumberReader
{
public:
    enum Result { Number, End, NotANumber };

    explicit NumberReader(QFile &file) : m_file(file) {}

    // The next number; a token that is not one whole finite number comes
    // back in token.
    Result next(double *v, QByteArray *token)
    {
        int c = get();
        while (isSpace(c))
            c = get();
        if (c < 0)
            return End;
        m_tokenLine = m_lines + 1;
        token->clear();
        for (; c >= 0 && !isSpace(c); c = get()) {
            if (token->size() <= MaxToken)
                token->append(char(c));
        }
        const char *end = nullptr;
        const bool ok =
            token->size() <= MaxToken && parseNumber(token->constData(), v, &end) && *end == 0;
        return ok ? Number : NotANumber;
    }

    // Line of the last token, from 1.
    int lineNumber() const { return m_tokenLine; }

private:
    static constexpr int MaxToken = 64;

    static bool isSpace(int c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    int get()
    {
        if (m_pos == m_len) {
            m_len = int(std::max<qint64>(m_file.read(m_buf, sizeof m_buf), 0));
            m_pos = 0;
            if (m_len == 0)
                return -1;
        }
        const int c = static_cast<unsigned char>(m_buf[m_pos++]);
        if (c == '\n')
            ++m_lines;
        return c;
    }

    QFile &m_file;
    char m_buf[65536];
    int m_pos = 0, m_len = 0;
    int m_lines = 0, m_tokenLine = 0;
};

// Records the detail and answers with the reader's own failure code.
int failWith(int code, HUX::Status status, const QString &text)
{
    HUX::fail(status, text);
    return code;
}

bool openForReading(QFile &file)
{
    if (file.open(QIODevice::ReadOnly))
        return true;
    HUX::fail(
        HUX::FileOpenErr,
        QStringLiteral("%1: cannot open the file (%2)").arg(file.fileName(), file.errorString()));
    return false;
}

// Gives the target the data arrays of a freshly filled estimator, as
// allocateData would have left them.
void adoptData(REstimator &to, REstimator &from)
{
    to.clear();
    to.xTitle.clear();
    to.yTitle.clear();
    to.title.clear();
    to.capacity = from.capacity;
    to.count = from.count;
    to.x = std::move(from.x);
    to.y = std::move(from.y);
    to.value = std::move(from.value);
    to.u = std::move(from.u);
    to.v = std::move(from.v);
    to.use = std::move(from.use);
    to.valueError = std::move(from.valueError);
    to.weightTable = std::move(from.weightTable);
    from.clear();
}

// Node coordinates and scale lengths of one axis of a grid file.
struct AxisNodes {
    std::vector<double> nodes, scales;
};

bool readAxisNodes(LimitedLineReader &lines, const QString &path, int n, const char *axis,
                   bool skipBlank, AxisNodes &out)
{
    out.nodes.reserve(size_t(n));
    out.scales.reserve(size_t(n));
    QByteArray line;
    while (int(out.nodes.size()) < n) {
        if (!lines.next(line)) {
            HUX::fail(HUX::FileReadErr, QStringLiteral("%1: the file ends after %2 of %3 %4 nodes")
                                            .arg(path)
                                            .arg(out.nodes.size())
                                            .arg(n)
                                            .arg(QLatin1String(axis)));
            return false;
        }
        if (skipBlank && out.nodes.empty() && isBlank(line))
            continue;
        double node, scale;
        if (!parseTwoNumbers(line, &node, &scale)) {
            HUX::fail(HUX::FileReadErr,
                      QStringLiteral("%1: line %2 does not give an %3 node and its scale length")
                          .arg(path)
                          .arg(lines.lineNumber())
                          .arg(QLatin1String(axis)));
            return false;
        }
        out.nodes.push_back(node);
        out.scales.push_back(scale);
    }
    return true;
}

// Writes one axis of a grid read from a file: the nodes read when kept,
// otherwise regular nodes over min..max with 7.5 % scale lengths.
void placeAxis(const AxisNodes &read, bool keep, double min, double max, double *nodes,
               float *stretched, double *scales, double *scaleMin, double *scaleMax)
{
    const int n = int(read.nodes.size());
    *scaleMin = *std::min_element(read.scales.begin(), read.scales.end());
    *scaleMax = *std::max_element(read.scales.begin(), read.scales.end());
    const double regularScale = std::fabs(max - min) * RegularScalePercent * 0.01;
    for (int i = 0; i < n; ++i) {
        nodes[i] = keep ? read.nodes[size_t(i)] : min + i * (max - min) / (n - 1);
        scales[i] = keep ? read.scales[size_t(i)] : regularScale;
        stretched[i] = float(nodes[i]);
    }
    if (!keep)
        *scaleMax = regularScale;
}

bool allPositive(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double s) { return s > 0.0; });
}

} // namespace

int REstimator::writeOalFile(const QString &base, double xFrom, double xTo, double xLength,
                             double xOffset, double yFrom, double yTo, double yLength,
                             double yOffset) const
{
    ExchangeWriter out(base + QStringLiteral(".oal"));
    if (!out.open())
        return 1;
    out.put(oalTitleLine("title", title));
    out.put(oalTitleLine("xtitle", xTitle));
    out.put(oalTitleLine("ytitle", yTitle));
    out.put(oalRangeLines("x", xFrom, xTo));
    out.put(oalRangeLines("y", yFrom, yTo));
    out.put(oalRangeLines("sx", gridValid ? xScaleMin : 0.5, gridValid ? xScaleMax : 1.0));
    out.put(oalRangeLines("sy", gridValid ? yScaleMin : 0.5, gridValid ? yScaleMax : 1.0));
    out.put(oalLine("xslen", xLength));
    out.put(oalLine("xof", xOffset));
    out.put(oalLine("yslen", yLength));
    out.put(oalLine("yof", yOffset));
    return out.finish();
}

int REstimator::writeOaiFile(const QString &base, const RPointProjection *projector,
                             bool allData) const
{
    ExchangeWriter out(base + QStringLiteral(".oai"));
    if (!out.open())
        return 1;
    const int dx = decimalsFor(xDigits), dy = decimalsFor(yDigits), dv = decimalsFor(valueDigits);
    for (int k = 0; k < count; ++k) {
        if (!allData && !use[k])
            continue;
        double xk = x[k], yk = y[k];
        unprojected(projector, xk, yk);
        const double err = valueError ? double(valueError[k]) : 1.0;
        out.put(number(xk, dx) + ' ' + number(yk, dy) + ' ' + number(value[k], dv) + ' ' +
                number(err, dv) + '\n');
    }
    return out.finish();
}

int REstimator::writeOagFile(const QString &base, const RPointProjection *projector) const
{
    ExchangeWriter out(base + QStringLiteral(".oag"));
    if (!out.open())
        return 1;
    out.put(QByteArray::number(nx) + ' ' + QByteArray::number(ny) + "\n\n");
    const int dx = decimalsFor(xDigits), dy = decimalsFor(yDigits);
    for (int i = 0; i < nx; ++i) {
        double xi = xNodes[i], y0 = yNodes[0];
        unprojected(projector, xi, y0);
        out.put(number(xi, dx) + " -1\n");
    }
    out.put("\n");
    for (int j = 0; j < ny; ++j) {
        double x0 = xNodes[0], yj = yNodes[j];
        unprojected(projector, x0, yj);
        out.put(number(yj, dy) + " -1\n");
    }
    out.put("\n1 " + QByteArray::number(nx) + "  1 " + QByteArray::number(ny) + " 1.00 10000 1\n");
    return out.finish();
}

int REstimator::writeOaoFile(const QString &base, const RPointProjection *projector, bool withError,
                             bool binary) const
{
    ExchangeWriter out(base + (binary ? QStringLiteral(".oaob") : QStringLiteral(".oao")));
    if (!out.open())
        return 1;
    std::vector<double> xs(static_cast<size_t>(nx)), ys(static_cast<size_t>(ny));
    for (int i = 0; i < nx; ++i) {
        double y0 = yNodes[0];
        xs[size_t(i)] = xNodes[i];
        unprojected(projector, xs[size_t(i)], y0);
    }
    for (int j = 0; j < ny; ++j) {
        double x0 = xNodes[0];
        ys[size_t(j)] = yNodes[j];
        unprojected(projector, x0, ys[size_t(j)]);
    }
    const int64_t nodes = int64_t(nx) * ny;
    if (binary) {
        QByteArray header(int(OaobHeader::Bytes), '\0');
        RecordWriter h(&header, ByteOrder::Little);
        h.setI32(OaobHeader::Zero, 0);
        h.setI32(OaobHeader::NodesX, nx);
        h.setI32(OaobHeader::NodesY, ny);
        out.put(header);
        out.putFloats(std::vector<float>(xs.begin(), xs.end()));
        out.putFloats(std::vector<float>(ys.begin(), ys.end()));
        out.putFloats(std::vector<float>(estimate.get(), estimate.get() + nodes));
        if (withError)
            out.putFloats(std::vector<float>(error.get(), error.get() + nodes));
        return out.finish();
    }
    out.put("0\n" + QByteArray::number(nx) + ' ' + QByteArray::number(ny) + '\n');
    out.putList(xs.data(), nx, decimalsFor(xDigits), OaoNodesPerLine);
    out.putList(ys.data(), ny, decimalsFor(yDigits), OaoNodesPerLine);
    out.putList(estimate.get(), nodes, decimalsFor(valueDigits), OaoValuesPerLine);
    if (withError) {
        const std::vector<double> errors(error.get(), error.get() + nodes);
        out.putList(errors.data(), nodes, OaoErrorDecimals, OaoValuesPerLine);
    }
    return out.finish();
}

int REstimator::readOaiFile(const QString &base)
{
    const QString path = base + QStringLiteral(".oai");
    QFile file(path);
    if (!openForReading(file))
        return 0;
    const int lines = countLinesInFile(QFile::encodeName(path).constData());
    if (lines <= 0)
        return failWith(0, HUX::FileReadErr,
                        QStringLiteral("%1: the file holds no data points").arg(path));
    if (lines > MaxCapacity)
        return failWith(0, HUX::FileReadErr,
                        QStringLiteral("%1: %2 lines exceed the estimator's limit of %3 data")
                            .arg(path)
                            .arg(lines)
                            .arg(MaxCapacity));
    // However many lines there are, the file's bytes bound the records.
    const int n = int(std::min<int64_t>(lines, (file.size() + 1) / MinDataRecordBytes + 1));

    REstimator read;
    if (!read.allocateData(n, QString(), QString(), QString(), false, false, false, false))
        return failWith(0, HUX::OutOfMemory,
                        QStringLiteral("%1: no memory for %2 data points").arg(path).arg(n));
    NumberReader numbers(file);
    QByteArray token;
    int records = 0;
    // Reading stops at the first record that is not four numbers; the
    // complete records before it are kept, and the stop is reported.
    bool stopped = false;
    while (records < n && !stopped) {
        double field[4];
        int got = 0;
        for (; got < 4; ++got) {
            const NumberReader::Result r = numbers.next(&field[got], &token);
            if (r == NumberReader::End)
                break;
            const bool single = r == NumberReader::Number && std::isfinite(float(field[got]));
            if (!single) {
                HUX::fail(HUX::FileReadErr, QStringLiteral("%1: line %2: \"%3\" is not a number; "
                                                           "the %4 data points before it are read")
                                                .arg(path)
                                                .arg(numbers.lineNumber())
                                                .arg(QString::fromLatin1(token.left(40)))
                                                .arg(records));
                stopped = true;
                break;
            }
        }
        if (stopped || got == 0)
            break;
        if (got < 4) {
            HUX::fail(HUX::FileReadErr, QStringLiteral("%1: the file ends within data point %2, after %3 "
                                                       "of its 4 numbers; the %4 data points before it "
                                                       "are read")
                                            .arg(path)
                                            .arg(records + 1)
                                            .arg(got)
                                            .arg(records));
            stopped = true;
            break;
        }
        const float xf = float(field[0]), yf = float(field[1]);
        read.x[records] = xf;
        read.u[records] = xf;
        read.y[records] = yf;
        read.v[records] = yf;
        read.value[records] = float(field[2]);
        read.use[records] = read.value[records] != HUX::MissingValue;
        ++records;
    }
    if (records == 0)
        return stopped ? 0
                       : failWith(0, HUX::FileReadErr,
                                  QStringLiteral("%1: the file holds no data points").arg(path));
    read.count = records;
    adoptData(*this, read);
    return records;
}

int REstimator::readOalFile(const QString &base)
{
    const QString path = base + QStringLiteral(".oal");
    QFile file(path);
    if (!openForReading(file))
        return 1;
    LimitedLineReader lines(file);
    constexpr int Needed = 10;
    QByteArray line[Needed];
    for (int k = 0; k < Needed; ++k) {
        if (!lines.next(line[k]))
            return failWith(1, HUX::FileReadErr,
                            QStringLiteral("%1: the layout ends after %2 lines, before the y range")
                                .arg(path)
                                .arg(k));
    }
    title = oalTitle(line[0]);
    xTitle = oalTitle(line[1]);
    yTitle = oalTitle(line[2]);
    // A range end that does not read as a number keeps the value held.
    double v;
    if (parseNumber(line[3].mid(OalValueColumn).constData(), &v))
        xMin = v;
    if (parseNumber(line[4].mid(OalValueColumn).constData(), &v))
        xMax = v;
    if (parseNumber(line[8].mid(OalValueColumn).constData(), &v))
        yMin = v;
    if (parseNumber(line[9].mid(OalValueColumn).constData(), &v))
        yMax = v;
    return 0;
}

int REstimator::readOagFile(const QString &base)
{
    const QString path = base + QStringLiteral(".oag");
    QFile file(path);
    if (!openForReading(file))
        return 1;
    LimitedLineReader lines(file);
    QByteArray line;
    long cx = 0, cy = 0;
    const char *rest = nullptr;
    if (!lines.next(line) || !parseInt(line.constData(), &cx, &rest) || !parseInt(rest, &cy, &rest))
        return failWith(
            1, HUX::FileReadErr,
            QStringLiteral("%1: the first line does not give the node counts").arg(path));
    if (cx < 2 || cy < 2 || cx > MaxNodesPerAxis || cy > MaxNodesPerAxis ||
        int64_t(cx) * cy > MaxGridNodes)
        return failWith(1, HUX::FileReadErr,
                        QStringLiteral("%1: a grid of %2 x %3 nodes is outside 2 .. %4 nodes per "
                                       "axis and %5 nodes in all")
                            .arg(path)
                            .arg(cx)
                            .arg(cy)
                            .arg(MaxNodesPerAxis)
                            .arg(MaxGridNodes));
    if (!lines.next(line))
        return failWith(1, HUX::FileReadErr,
                        QStringLiteral("%1: the file ends after the node counts").arg(path));
    const int64_t room = lines.remainingBytes() + 1;
    if ((cx + cy) * MinNodeLineBytes > room)
        return failWith(
            1, HUX::FileReadErr,
            QStringLiteral("%1: %2 + %3 node lines cannot fit in the %4 bytes that follow")
                .arg(path)
                .arg(cx)
                .arg(cy)
                .arg(room - 1));

    AxisNodes xRead, yRead;
    if (!readAxisNodes(lines, path, int(cx), "x", false, xRead) ||
        !readAxisNodes(lines, path, int(cy), "y", true, yRead))
        return 1;
    file.close();

    if (!allocateGrid(int(cx), int(cy)))
        return failWith(1, HUX::OutOfMemory,
                        QStringLiteral("%1: %2").arg(path, HUX::lastErrorText()));
    // Scale lengths of their own (all positive) keep the nodes as read; the
    // -1 we write asks for the regular grid.
    const bool keep = allPositive(xRead.scales) && allPositive(yRead.scales);
    placeAxis(xRead, keep, xMin, xMax, xNodes.get(), uNodes.get(), xScales.get(), &xScaleMin,
              &xScaleMax);
    placeAxis(yRead, keep, yMin, yMax, yNodes.get(), vNodes.get(), yScales.get(), &yScaleMin,
              &yScaleMax);
    adaptiveGrid = keep;
    gridValid = false;
    return 0;
}
