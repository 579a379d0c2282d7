/*
 * Reads and writes sections as lines of text. load() parses into local variables and stores them
 * only after the last check has passed, so a failure leaves the section as it was; SectionLines
 * supplies the lines and puts their numbers into the error texts. save() builds the entire text in
 * memory before writing it, and saveAs() adds the choice of target and the update of path and
 * modified state. Failures in load() and save() are recorded through failWith().
 */
#include "rsection.h"

#include "fileutils.h"
#include "rsectionowner.h"
#include <fileutils.h>

#include <huxerror.h>
#include <platform.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <cmath>

namespace {

// Longer lines are no section file's: names and paths stay far below this.
const qint64 MaxLineBytes = 65536;
// The shortest point line: two one-character numbers, a blank and a line end.
const qint64 MinPointLineBytes = 4;

bool failWith(HUX::Status status, const QString &text)
{
    HUX::fail(status, text);
    return false;
}

// Reads the bytes as UTF-8 and, if a sequence is invalid or cut off at the end, as the local 8-bit
// encoding. A lone byte E9 is no complete UTF-8 character, so it goes the second way.
QString storedText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(),
                                                                       bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return utf8;
    return Platform::fromLocal8Bit(bytes);
}

// Texts written on one line: a line end inside would split the file's lines.
QByteArray oneLine(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\n', ' ');
    bytes.replace('\r', ' ');
    return bytes;
}

// Hands out the lines of an open file, which must outlive it. After next() answers false, callers
// ask failed(): load() treats a plain end of file as an error where a line is required, but
// accepts it in place of the source line.
class SectionLines
{
public:
    explicit SectionLines(QFile &file) : m_file(file) {}

    // The next line, cut at its first line feed and first carriage return;
    // false at the end of the file or on a line too long or unreadable
    // (then failed() is set and the detail recorded).
    bool next(QByteArray &line)
    {
        if (m_file.atEnd())
            return false;
        // readLine stops one byte short of its limit: one byte more than
        // allowed tells a long line from one that fits.
        line = m_file.readLine(MaxLineBytes + 2);
        ++m_number;
        if (line.isEmpty() && m_file.error() != QFileDevice::NoError) {
            fail(QStringLiteral("line %1 cannot be read: %2").arg(m_number).arg(m_file.errorString()));
            return false;
        }
        if (line.size() > MaxLineBytes) {
            fail(QStringLiteral("line %1 is longer than %2 bytes").arg(m_number).arg(MaxLineBytes));
            return false;
        }
        const int lf = line.indexOf('\n');
        if (lf >= 0)
            line.truncate(lf);
        const int cr = line.indexOf('\r');
        if (cr >= 0)
            line.truncate(cr);
        return true;
    }

    int number() const { return m_number; }
    bool failed() const { return m_failed; }

    bool fail(const QString &what)
    {
        m_failed = true;
        return failWith(HUX::FileReadErr,
                        QStringLiteral("section file %1: %2").arg(m_file.fileName(), what));
    }

private:
    QFile &m_file;
    int m_number = 0;
    bool m_failed = false;
};

// Splits at blanks only, so a tab stays within its field. Runs of blanks count as one, and
// whatever follows the first "most" fields is ignored: "0  100.0 2 " gives three fields.
QList<QByteArray> blankFields(const QByteArray &line, int most)
{
    QList<QByteArray> fields;
    for (const QByteArray &f : line.split(' ')) {
        if (f.isEmpty())
            continue;
        if (fields.size() == most)
            break;
        fields.append(f);
    }
    return fields;
}

} // namespace

bool RSection::load(const QString &path)
{
    QFile file(path);
    QString why;
    if (QFileInfo::exists(path) && !isRegularFileToRead(path, &why))
        return failWith(HUX::FileOpenErr, QStringLiteral("section file %1").arg(why));
    if (!file.open(QIODevice::ReadOnly))
        return failWith(HUX::FileOpenErr, QStringLiteral("section file %1 cannot be opened: %2")
                                               .arg(path, file.errorString()));
    const qint64 fileSize = file.size();
    SectionLines lines(file);
    QByteArray line;

    if (!lines.next(line))
        return lines.failed() ? false : lines.fail(QStringLiteral("the file is empty"));
    // A file without a name line leaves the section its present name.
    QString name = m_name;
    if (line.startsWith('>')) {
        name = storedText(line.mid(1));
        if (!lines.next(line))
            return lines.failed() ? false : lines.fail(QStringLiteral("no parameter line after line %1").arg(lines.number()));
    }

    const QList<QByteArray> params = blankFields(line, 5);
    if (params.size() < 3)
        return lines.fail(QStringLiteral("line %1 holds %2 of the 3 parameters")
                              .arg(lines.number()).arg(params.size()));
    // The last two start as true because their fields may be absent; defaults then stand in for
    // them.
    bool okKind, okWidth, okCount, okCode = true, okColor = true;
    const int coordinate = params[0].toInt(&okKind);
    const double width = params[1].toDouble(&okWidth);
    const int count = params[2].toInt(&okCount);
    const int code = params.size() > 3 ? params[3].toInt(&okCode) : 0;
    const int color = params.size() > 4 ? params[4].toInt(&okColor) : FileBathymetryColor;
    if (!okKind || !okWidth || !okCount || !okCode || !okColor || !std::isfinite(width))
        return lines.fail(QStringLiteral("line %1 holds a parameter that is not a number")
                              .arg(lines.number()));
    if (coordinate < Distance || coordinate > Time)
        return lines.fail(QStringLiteral("line %1: coordinate kind %2 is none of 0 to 3")
                              .arg(lines.number()).arg(coordinate));
    if (color < -1 || color > 255)
        return lines.fail(QStringLiteral("line %1: bathymetry colour %2 is no palette colour")
                              .arg(lines.number()).arg(color));
    if (count < 1)
        return lines.fail(QStringLiteral("line %1: point count %2 is below 1")
                              .arg(lines.number()).arg(count));
    // Has to precede the reserve() calls, which would otherwise allocate for whatever count the
    // line claims. The added 1 allows for a last line without its line end: 100 bytes admit at
    // most 101 / 4 = 25 points.
    if (count > (fileSize + 1) / MinPointLineBytes)
        return lines.fail(QStringLiteral("line %1: point count %2 does not fit in the file's %3 bytes")
                              .arg(lines.number()).arg(count).arg(fileSize));
    QString source = params.size() > 3 ? bathymetrySourceName(code) : StationDepths;

    QVector<double> lon, lat;
    lon.reserve(count);
    lat.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (!lines.next(line))
            return lines.failed() ? false
                                  : lines.fail(QStringLiteral("the file ends after %1 of %2 points, at line %3")
                                                   .arg(i).arg(count).arg(lines.number()));
        const QList<QByteArray> xy = blankFields(line, 2);
        bool okLon = false, okLat = false;
        const double x = xy.size() == 2 ? xy[0].toDouble(&okLon) : 0.0;
        const double y = xy.size() == 2 ? xy[1].toDouble(&okLat) : 0.0;
        if (!okLon || !okLat || !std::isfinite(x) || !std::isfinite(y))
            return lines.fail(QStringLiteral("line %1 holds no longitude and latitude")
                                  .arg(lines.number()));
        appendWithoutDuplicates(lon, lat, &x, &y, 1);
    }

    // A missing or blank source line keeps the source chosen from the parameter line; only a read
    // error is fatal.
    if (lines.next(line)) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            source = storedText(trimmed);
    } else if (lines.failed()) {
        return false;
    }
    resolveBathymetryPath(source, includeFolder());

    // Works on the local track, so one that lies off the map is refused before anything is stored.
    // Without an owner, all points count as inside.
    int inside = lon.size();
    if (m_owner) {
        double x0, x1, y0, y1;
        m_owner->sectionMapRange(&x0, &x1, &y0, &y1);
        inside = normalizeTrack(lon, lat, x0, x1, y0, y1, m_owner->sectionProjectionKind());
    }
    if (inside == 0)
        return lines.fail(QStringLiteral("no track point lies inside the map"));

    // No check fails from here on. The old stations go first, so the owner hears of it before the
    // new track is in place; m_modified is left as it was.
    clearStations();
    m_name = name;
    m_coordinate = coordinate;
    m_width = width;
    m_bathymetrySource = source;
    m_bathymetryColor = color;
    takeTrack(lon, lat);
    m_filePath = path;
    return m_defined;
}

bool RSection::save(const QString &path) const
{
    if (!m_defined)
        return failWith(HUX::BadParameter, QStringLiteral("no section to save"));
    // The old file is replaced only once the new one is complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(HUX::FileOpenErr, QStringLiteral("section file %1 cannot be created: %2")
                                               .arg(path, file.errorString()));
    QByteArray text;
    // Written even when the name is empty: on reading, a bare ">" clears the name, while a missing
    // line would keep the old one.
    text += '>' + oneLine(m_name) + '\n';
    // The legacy bathymetry code is always 0: the source line names the source.
    text += QString::asprintf("%d %f %d %d %d\n", m_coordinate, m_width, m_nPoints, 0,
                              m_bathymetryColor).toLatin1();
    // %f keeps six decimals. Longitudes 0.0000002 and 0.0000004 at one latitude both become
    // 0.000000, and load() then drops the second as a repeat.
    for (int i = 0; i < m_nPoints; ++i)
        text += QString::asprintf("%f %f \n", m_trackLon[i], m_trackLat[i]).toLatin1();
    text += oneLine(m_bathymetrySource) + '\n';
    // After a short write commitSaveFile() is not reached, and the old file stays.
    if (file.write(text) != text.size() || !commitSaveFile(file))
        return failWith(HUX::FileWriteErr, QStringLiteral("section file %1 cannot be written: %2")
                                                .arg(path, file.errorString()));
    return true;
}

// An undefined section, a missing owner for the dialog and an empty path from the dialog answer
// false without recording an error; a failed save() records its own.
bool RSection::saveAs(const QString &path, const QString &folder, const QStringList &places,
                      bool askUser)
{
    if (!m_defined)
        return false;
    QString target = path;
    if (askUser) {
        if (!m_owner)
            return false;
        target = m_owner->runSectionSaveDialog(QStringLiteral("Save Section..."),
                                               QStringLiteral("HUX Sections (*.sec)"), folder,
                                               path, places);
        if (target.isEmpty())
            return false;
    }
    if (!save(target))
        return false;
    // Only reached once the file is written, so a failed save leaves the modified mark alone.
    m_modified = false;
    if (target != m_filePath) {
        m_filePath = target;
        if (m_owner)
            m_owner->updateViewStatus();
    }
    return true;
}
