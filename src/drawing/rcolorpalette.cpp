/*
 * Keeps a table of colours and turns data values into entries of it. The entries come from the
 * built-in table or from a text file, and loading fills the table up to MaxColors, so lookups need
 * not test how many colours a file held. A value becomes a fraction of the value range, bent by a
 * tanh stretch, then an index, then a colour. The setters store the range and stretch together
 * with factors derived from them, and the lookups read those factors, so the ends must not be
 * changed without them. Loading problems go to HUX::fail and still leave a complete table.
 */
#include "rcolorpalette.h"
#include "fileutils.h"

#include "huxerror.h"
#include "platform.h"
#include "scales.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cmath>

const QString RColorPalette::DefaultName = QStringLiteral("Hux");

namespace {

struct Rgb {
    unsigned char r, g, b;
};

// A row's position is its colour index, so inserting or moving a row changes the colour of every
// index after it. With fewer rows than DefaultColorCount this would still compile, but the tail
// would be black, and fillFromDefault() would repeat that black up to MaxColors.
const Rgb DefaultTable[RColorPalette::DefaultColorCount] = {
    {0, 0, 0}, {0, 0, 255}, {0, 179, 0}, {0, 153, 153},
    {204, 0, 0}, {179, 0, 179}, {179, 128, 77}, {204, 204, 204},
    {128, 128, 128}, {128, 128, 255}, {26, 255, 26}, {0, 242, 242},
    {255, 0, 0}, {255, 26, 255}, {255, 217, 0}, {255, 255, 255},
    {26, 26, 26}, {56, 56, 56}, {82, 82, 82}, {102, 102, 102},
    {122, 122, 122}, {140, 140, 140}, {156, 156, 156}, {168, 168, 168},
    {181, 181, 181}, {194, 194, 194}, {207, 207, 207}, {217, 217, 217},
    {227, 227, 227}, {235, 235, 235}, {245, 245, 245}, {252, 252, 252},
    {217, 121, 254}, {207, 108, 254}, {197, 96, 254}, {188, 83, 254},
    {175, 73, 254}, {165, 66, 254}, {153, 60, 254}, {144, 56, 254},
    {135, 55, 254}, {125, 54, 254}, {118, 56, 254}, {113, 58, 254},
    {108, 62, 254}, {105, 66, 254}, {103, 71, 254}, {101, 77, 255},
    {99, 83, 255}, {97, 90, 255}, {95, 95, 255}, {91, 101, 255},
    {86, 107, 255}, {79, 115, 255}, {72, 121, 255}, {62, 127, 255},
    {54, 133, 255}, {46, 140, 254}, {38, 146, 253}, {33, 152, 251},
    {27, 158, 248}, {23, 165, 245}, {20, 170, 241}, {18, 176, 237},
    {15, 182, 232}, {14, 187, 226}, {12, 193, 218}, {11, 198, 211},
    {9, 202, 202}, {8, 206, 191}, {7, 208, 181}, {6, 210, 168},
    {5, 211, 154}, {4, 211, 143}, {4, 210, 129}, {3, 208, 118},
    {3, 205, 106}, {4, 202, 94}, {5, 198, 86}, {6, 194, 77},
    {8, 190, 68}, {11, 186, 60}, {14, 183, 54}, {18, 180, 47},
    {22, 177, 41}, {28, 175, 35}, {34, 173, 29}, {41, 172, 25},
    {48, 172, 20}, {57, 172, 16}, {66, 173, 12}, {77, 175, 9},
    {87, 177, 6}, {98, 180, 3}, {110, 184, 1}, {122, 187, 0},
    {135, 190, 0}, {147, 194, 0}, {160, 197, 0}, {176, 199, 0},
    {188, 201, 0}, {201, 202, 0}, {212, 203, 0}, {223, 204, 0},
    {233, 204, 0}, {242, 204, 0}, {250, 203, 0}, {255, 203, 1},
    {255, 202, 1}, {255, 200, 1}, {255, 198, 1}, {255, 194, 1},
    {255, 189, 1}, {255, 183, 1}, {255, 175, 1}, {255, 165, 1},
    {255, 154, 0}, {254, 140, 0}, {249, 125, 1}, {243, 109, 1},
    {238, 94, 2}, {231, 76, 4}, {226, 62, 6}, {222, 50, 9},
    {218, 41, 14}, {215, 34, 19}, {213, 30, 25}, {212, 29, 32},
    {211, 31, 39}, {212, 35, 47}, {213, 41, 56}, {214, 49, 65},
    {217, 59, 74}, {220, 71, 82}, {224, 84, 91}, {227, 98, 99},
    {232, 113, 107}, {236, 129, 114}, {241, 143, 120}, {246, 157, 125},
    {250, 169, 129}, {254, 180, 132}, {255, 187, 134}, {255, 192, 134},
    {255, 192, 134}, {208, 190, 178}, {214, 203, 190}, {217, 209, 198},
    {210, 211, 199}, {192, 211, 205}, {178, 212, 210}, {165, 208, 217},
    {162, 199, 225}, {153, 184, 227}, {140, 169, 232}, {128, 155, 239},
    {135, 148, 242}, {140, 139, 244}, {146, 134, 244}, {152, 129, 243},
    {107, 107, 107}, {128, 150, 129}, {140, 161, 128}, {150, 165, 131},
    {160, 172, 135}, {163, 167, 137}, {167, 166, 138}, {182, 176, 150},
    {200, 189, 161}, {194, 178, 154}, {187, 168, 147}, {180, 157, 139},
    {174, 146, 132}, {182, 148, 130}, {191, 150, 130}, {205, 179, 172},
    {219, 209, 206},
};

// Lines longer than this are not palette lines; the cap also keeps a binary
// file from being read whole into one line.
constexpr qint64 MaxLineLength = 1024;

// Cuts towards zero after clamping, so that huge, infinite or undefined
// values never reach the int conversion.
int cutClamped(double v, int lo, int hi)
{
    // This test has to come first: an undefined value fails both comparisons below and would fall
    // through to the conversion.
    if (std::isnan(v))
        return lo;
    if (v <= lo)
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(v);
}

// One component of a file line: the fraction times 255, cut, into 0..255.
int componentValue(double fraction)
{
    // The fraction is cut, not rounded: 0.5 gives 127.5 and is stored as 127.
    return cutClamped(fraction * 255.0, 0, 255);
}

// Splits a palette line into index and three fractions; false when the line
// does not start with four such numbers.
bool parseColorLine(const QByteArray &line, double rgb[3])
{
    // simplified() turns tabs and runs of blanks into single spaces, so the columns may be aligned
    // freely. Fields after the fourth are ignored.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 4)
        return false;
    bool ok = false;
    // The index must be a whole number but its value is dropped; load() numbers the colours by
    // their order in the file.
    fields[0].toInt(&ok);
    if (!ok)
        return false;
    for (int c = 0; c < 3; ++c) {
        rgb[c] = fields[c + 1].toDouble(&ok);
        if (!ok || !std::isfinite(rgb[c]))
            return false;
    }
    return true;
}

// Serves the message alone; the clamping itself happens in componentValue(). Exactly 0 and 1 count
// as inside.
bool outsideUnit(double fraction)
{
    return fraction < 0.0 || fraction > 1.0;
}

bool isBlank(const QByteArray &line)
{
    return line.trimmed().isEmpty();
}

} // namespace

RColorPalette::RColorPalette()
{
    // The range setter would see no change from the members' initial values
    // and leave the range scale unset.
    setRangeAndNonLinearity(DefaultRangeStart, DefaultRangeEnd, DefaultStretchStart, DefaultStretchEnd);
    loadDefault();
}

// A constructor cannot return load()'s result, so a caller learns of a bad file through HUX::fail
// alone. The object is usable either way, with the defaults standing in for what was not read.
RColorPalette::RColorPalette(double rangeStart, double rangeEnd, double stretchStart, double stretchEnd,
                             const QString &fileName)
{
    setRangeAndNonLinearity(rangeStart, rangeEnd, stretchStart, stretchEnd);
    if (fileName.isEmpty())
        loadDefault();
    else
        load(fileName);
}

void RColorPalette::loadDefault()
{
    fillFromDefault(0);
    m_colorCount = DefaultColorCount;
    m_name = DefaultName;
}

// Entries past the default table repeat its last colour, so that an index
// past the table's end (or a blend into it) keeps that colour.
void RColorPalette::fillFromDefault(int first)
{
    for (int i = qMax(first, 0); i < MaxColors; ++i) {
        const Rgb &c = DefaultTable[qMin(i, DefaultColorCount - 1)];
        m_colors[i] = QColor(c.r, c.g, c.b);
    }
}

// False does not mean that nothing was loaded. If the file cannot be opened, the palette is the
// default under the default name. If reading stops early, the colours before that point stay: with
// 40 good lines and a bad 41st, entries 0 to 39 are the file's, the rest are defaults, the count
// is 40 and the name is the path. A merely clamped component also gives false, though all colours
// were taken.
bool RColorPalette::load(const QString &path)
{
    if (path.isEmpty()) {
        loadDefault();
        HUX::fail(HUX::FileOpenErr, QStringLiteral("no palette file named; the palette is the default"));
        return false;
    }
    QFile file(path);
    QString why;
    // A path that does not exist skips this test on purpose of the order here: open() then fails
    // and supplies the system's reason for the message.
    if (QFileInfo::exists(path) && !isRegularFileToRead(path, &why)) {
        loadDefault();
        HUX::fail(HUX::FileOpenErr, QStringLiteral("palette file %1; the palette is the default").arg(why));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        loadDefault();
        HUX::fail(HUX::FileOpenErr, QStringLiteral("palette file %1 cannot be opened: %2; the palette is the default")
                                        .arg(path, file.errorString()));
        return false;
    }

    QString problem;
    int count = 0;
    int lineNumber = 0;
    int clampedLine = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(MaxLineLength);
        ++lineNumber;
        // A blank line still holds its newline, so an empty result together with an error state
        // marks a failed read and not an empty line.
        if (line.isEmpty() && file.error() != QFileDevice::NoError) {
            problem = QStringLiteral("palette file %1: reading stopped at line %2: %3")
                          .arg(path).arg(lineNumber).arg(file.errorString());
            break;
        }
        // A piece without a newline before the end of the file was cut by the length cap. The last
        // line of a file may lack its newline and is accepted.
        if (!line.endsWith('\n') && !file.atEnd()) {
            problem = QStringLiteral("palette file %1, line %2: longer than %3 characters; "
                                     "the colours from there on are the default palette's")
                          .arg(path).arg(lineNumber).arg(MaxLineLength - 1);
            break;
        }
        if (isBlank(line))
            continue;
        // Tested after the blank-line skip, so blank lines following a full palette are not
        // reported as surplus colours.
        if (count == MaxColors) {
            problem = QStringLiteral("palette file %1: the colours from line %2 on are ignored; "
                                     "a palette holds %3 colours")
                          .arg(path).arg(lineNumber).arg(MaxColors);
            break;
        }
        double rgb[3];
        if (!parseColorLine(line, rgb)) {
            problem = QStringLiteral("palette file %1, line %2: not a colour (index, red, green and blue "
                                     "expected); the colours from there on are the default palette's")
                          .arg(path).arg(lineNumber);
            break;
        }
        // Remembers the first such line only; the colour is still stored, clamped, and reading
        // goes on.
        if (clampedLine == 0 && (outsideUnit(rgb[0]) || outsideUnit(rgb[1]) || outsideUnit(rgb[2])))
            clampedLine = lineNumber;
        m_colors[count++] = QColor(componentValue(rgb[0]), componentValue(rgb[1]), componentValue(rgb[2]));
    }
    // A clamped component is told only when nothing worse was found.
    if (problem.isEmpty() && clampedLine > 0)
        problem = QStringLiteral("palette file %1, line %2: a component outside 0..1 is clamped")
                      .arg(path).arg(clampedLine);
    if (count == 0 && problem.isEmpty())
        problem = QStringLiteral("palette file %1 holds no colours; they are the default palette's").arg(path);

    fillFromDefault(count);
    // The count covers the file's own colours, not the defaults filled in behind them. rgbTable()
    // and postScriptArrays() go by it, while colorAt() reaches all MaxColors entries.
    m_colorCount = count;
    m_name = path;
    if (!problem.isEmpty()) {
        HUX::fail(HUX::FileReadErr, problem);
        return false;
    }
    return true;
}

// Gives 0 at the range start and 1 at its end; values outside give fractions outside, and an
// undefined value stays undefined. The range may run downwards: with 10 to 0 and no stretch, 8
// gives -2 times -0.1, which is 0.2.
double RColorPalette::valueToFraction(double value) const
{
    double u;
    if (m_rangeMax == m_rangeMin) {
        // A range with equal ends (a constant field) is taken as the limit of
        // a narrow one around its value: that value is the scale's middle,
        // not a number.
        if (std::isnan(value))
            return value;
        // The -1 and 2 need only lie outside 0..1, where valueToIndex() turns them into the below-
        // and above-range indices.
        return value < m_rangeMin ? -1.0 : value > m_rangeMin ? 2.0 : 0.5;
    }
    if (m_stretchSpan == 0.0) {
        // An empty stretch interval is the limit of a narrow one: linear.
        u = (value - m_rangeMin) * m_rangeScale;
    } else {
        // The position in the range is mapped onto the stretch interval, and the tanh there is
        // rescaled to 0..1. With a stretch of -1 to 1, the middle of the range stays at 0.5, but a
        // quarter of the way gives tanh(-0.5) = -0.462 and so a fraction of about 0.197.
        const double t = std::tanh((value - m_rangeMin) * m_rangeScale * m_stretchSpan + m_nonLinearityStart);
        u = (t - m_tanhStart) * m_stretchScale;
    }
    // Absorbs small overshoots at the ends, so that rounding does not paint an end value in an
    // out-of-range colour. On a linear scale from 0 to 100, 100.05 still counts as 100.
    if (u > -0.001 && u < 0.0)
        u = 0.0;
    else if (u > 1.0 && u < 1.001)
        u = 1.0;
    return u;
}

double RColorPalette::valueToIndex(double value) const
{
    const double u = valueToFraction(value);
    // Must precede the comparisons, which are both false for an undefined value and would let it
    // into the scale formula.
    if (std::isnan(u))
        return NotANumberIndex;
    if (u < 0.0)
        return BelowRangeIndex;
    if (u > 1.0)
        return AboveRangeIndex;
    return ScaleStartIndex + (ScaleEndIndex - ScaleStartIndex) * u;
}

QColor RColorPalette::colorForValue(double value) const
{
    // The index is cut to a whole entry, so nearby values share one colour. For a blend, pass
    // valueToIndex() to colorAt() instead.
    return m_colors[static_cast<int>(valueToIndex(value))];
}

QColor RColorPalette::colorAt(double index) const
{
    // -1 and below mean "no colour"; past the last entry there is nothing
    // to blend with.
    if (std::isnan(index) || index < 0.0)
        return QColor();
    // Besides capping large indices, this keeps entry i + 1 below inside the array.
    if (index >= MaxColors - 1)
        return m_colors[MaxColors - 1];
    const int i = static_cast<int>(index);
    const double f = index - i;
    // A whole index returns the stored colour itself. Otherwise the two neighbours are mixed: 5.25
    // is entry 5 moved a quarter of the way towards entry 6.
    if (!(f > 0.0))
        return m_colors[i];
    const QColor &a = m_colors[i];
    const QColor &b = m_colors[i + 1];
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * f, a.greenF() + (b.greenF() - a.greenF()) * f,
                            a.blueF() + (b.blueF() - a.blueF()) * f, a.alphaF() + (b.alphaF() - a.alphaF()) * f);
}

QVector<QRgb> RColorPalette::rgbTable() const
{
    QVector<QRgb> table(m_colorCount);
    for (int i = 0; i < m_colorCount; ++i)
        table[i] = m_colors[i].rgb();
    return table;
}

bool RColorPalette::setValueRange(double start, double end)
{
    // When neither end differs beyond the tolerance, the stored range is left untouched, so tiny
    // changes are not taken over.
    if (!differsRelative(start, m_rangeMin, 1e-9) && !differsRelative(end, m_rangeMax, 1e-9))
        return false;
    m_rangeMin = start;
    m_rangeMax = end;
    // Equal ends make this infinite; valueToFraction() handles that case before it would use the
    // factor.
    m_rangeScale = 1.0 / (end - start);
    return true;
}

// The ends may come in either order. Unlike setValueRange(), this stores the values even when it
// reports no change. The span, both tanh values and the scale belong together, since
// valueToFraction() combines them.
bool RColorPalette::setNonLinearity(double start, double end)
{
    const double x1 = qMin(start, end);
    const double x2 = qMax(start, end);
    const double t1 = std::tanh(x1);
    const double t2 = std::tanh(x2);
    const bool changed = differsRelative(x1, m_nonLinearityStart, 1e-9) || differsRelative(x2, m_nonLinearityEnd, 1e-9)
                         || differsRelative(t1, m_tanhStart, 1e-9) || differsRelative(t2, m_tanhEnd, 1e-9);
    m_nonLinearityStart = x1;
    m_nonLinearityEnd = x2;
    m_stretchSpan = x2 - x1;
    m_tanhStart = t1;
    m_tanhEnd = t2;
    m_stretchScale = 1.0 / (t2 - t1);
    return changed;
}

bool RColorPalette::setRangeAndNonLinearity(double rangeStart, double rangeEnd, double stretchStart,
                                            double stretchEnd)
{
    // An exact comparison, without the tolerance of setValueRange(), and the range is stored in
    // any case.
    const bool rangeChanged = rangeStart != m_rangeMin || rangeEnd != m_rangeMax;
    m_rangeMin = rangeStart;
    m_rangeMax = rangeEnd;
    m_rangeScale = 1.0 / (rangeEnd - rangeStart);
    // Called on its own line because inside the || below it would be skipped whenever the range
    // had changed.
    const bool stretchChanged = setNonLinearity(stretchStart, stretchEnd);
    return rangeChanged || stretchChanged;
}

// The inverse of setNonLinearitySliders(). Results are cut to whole steps and clamped to 0..200,
// so a stretch that no slider pair can express comes back as a nearby one.
void RColorPalette::nonLinearitySliders(int *position, int *width) const
{
    const double span = m_stretchSpan;
    // An empty interval has no position of its own; the middle is as good
    // as any and keeps the division below defined.
    *position = span > 0.0 ? cutClamped((m_nonLinearityStart / span + 1.0) * 200.0, 0, 200) : 100;
    *width = cutClamped(200.0 - span * 20.0, 0, 200);
}

bool RColorPalette::setNonLinearitySliders(int position, int width)
{
    // Width 200 gives an empty interval, a linear scale, and width 0 a span of 10. Position slides
    // the interval from ending at 0 to starting at 0. Position 100 with width 160 gives a span of
    // 2 and the interval -1 to 1.
    const double span = (200 - width) / 20.0;
    const double x1 = (position / 200.0 - 1.0) * span;
    return setNonLinearity(x1, x1 + span);
}

bool RColorPalette::setAutoAdjustNonLinearity(bool on)
{
    const bool changed = on != m_autoAdjustNonLinearity;
    m_autoAdjustNonLinearity = on;
    return changed;
}

// Fits the stretch to the histogram's peak, so that the colours change fastest near it. The range
// passed in is used for the calculation but not stored. Position and width are written only when
// the result is true.
bool RColorPalette::autoAdjustRange(double rangeStart, double rangeEnd, const HistogramBins *histogram,
                                    int *position, int *width)
{
    if (!histogram || !histogram->counts || histogram->binCount < 1)
        return false;
    const int n = histogram->binCount;
    double largest = histogram->counts[0];
    for (int i = 1; i < n; ++i)
        largest = qMax(largest, histogram->counts[i]);
    const double threshold = largest / 2.0;
    int k = 0;
    double sum = 0.0;
    double sumSquares = 0.0;
    for (int i = 0; i < n; ++i) {
        // Bins above half the largest count weigh the same whatever their counts, and each stands
        // at its lower edge. Edges 4, 5 and 6 give a mean of 5 and a standard deviation of 1.
        if (histogram->counts[i] > threshold) {
            const double x = histogram->firstEdge + i * histogram->binWidth;
            ++k;
            sum += x;
            sumSquares += x * x;
        }
    }
    // Only counts that are all zero (or negative) leave no bin above half
    // the largest; there is no mean to fit to then.
    if (k == 0)
        return false;
    const double mean = sum / k;
    // A single bin has no spread of its own, so its width serves instead.
    double sd = histogram->binWidth;
    if (k > 1) {
        double variance = (sumSquares - mean * sum) / (k - 1);
        if (!(variance > 0.0))
            variance = 1e10;
        sd = std::sqrt(variance);
    }
    const double extent = rangeEnd - rangeStart;
    // cutClamped() limits the quotient before the subtraction, so even a range with equal ends,
    // which divides by zero, yields a position within bounds. For a range of 0 to 10 and a mean of
    // 5, 97.5 is cut to 97 and the position is 99.
    const int p = qBound(0, 196 - cutClamped(195.0 * (mean - rangeStart) / extent, -1000, 1000), 196);
    // A narrower peak gives a lower width and so a stronger stretch. With extent 10 and deviation
    // 1, 196 - 50 gives 146. The bounds keep the stretch span between 0.2 and 2.75.
    const int w = qBound(145, 196 - cutClamped(qMin(195.0, 5.0 * extent / sd), -1000, 1000), 196);
    setNonLinearitySliders(p, w);
    *position = p;
    *width = w;
    return true;
}

void RColorPalette::niceRange(double *start, double *end, double *niceStart, double *niceEnd, double *firstMajor,
                              double *minorStep, double *majorStep) const
{
    *start = m_rangeMin;
    *end = m_rangeMax;
    niceAxisScale(m_rangeMin, m_rangeMax, niceStart, niceEnd, firstMajor, minorStep, majorStep);
}

QByteArray RColorPalette::postScriptArrays() const
{
    static const char *const heads[3] = {"/red [\n", "/gre [\n", "/blu [\n"};
    QByteArray text;
    for (int c = 0; c < 3; ++c) {
        text += heads[c];
        for (int i = 0; i < m_colorCount; ++i) {
            const QColor &color = m_colors[i];
            const double f = c == 0 ? color.redF() : c == 1 ? color.greenF() : color.blueF();
            // The padding also separates the numbers: three decimals take five characters, so the
            // sixth is a blank. Thirteen numbers make a line of 78 characters.
            text += QByteArray::number(f, 'f', 3).rightJustified(6, ' ');
            if ((i + 1) % 13 == 0)
                text += '\n';
        }
        text += " ] def\n";
    }
    return text;
}

QString RColorPalette::installedFolder()
{
    return Platform::installationRoot() + QStringLiteral("/share/tidescope/include/palettes");
}
