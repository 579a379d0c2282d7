/*
 * Writes the progress of an import as tab-separated lines and, after an interruption, turns them
 * back into log texts. A writer calls setPath, then addFile before the stations of each file and
 * setSource once the signature is known, and discard at the end. The next program calls read and
 * hands the files to interruptedLines with the station count found. The flag m_begun ties the
 * writing calls together: it decides whether a record is started afresh or continued.
 */
#include "importjournal.h"

#include "fileutils.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// Percent-encoding leaves plain ASCII only, so the Latin-1 conversion loses nothing, and tabs and
// line ends inside a name cannot be taken for separators.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString decoded(const QByteArray &field)
{
    return QUrl::fromPercentEncoding(field);
}

} // namespace

QString ImportJournal::pathFor(const QString &logFilePath)
{
    return logFilePath + QStringLiteral(".import");
}

bool ImportJournal::append(const QString &lines, bool truncate)
{
    if (m_path.isEmpty())
        return false;
    QFile file(m_path);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (truncate ? QIODevice::Truncate : QIODevice::Append);
    if (!file.open(mode))
        return false;
    // One write: a kill cuts at most the end of it, and a line without its
    // end is no record.
    const QByteArray bytes = lines.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written;
}

bool ImportJournal::addFile(int first, const QString &verb, const QString &file, const QString &user,
                            const QString *source)
{
    QString lines;
    const bool starting = !m_begun;
    if (starting)
        lines = QStringLiteral("user\t%1\n").arg(encoded(user));
    // Verb and file go in through one arg call, which replaces both markers in a single pass. With
    // chained calls, a "%2F" inside the encoded verb could be taken for a place marker by the next
    // one.
    lines += QStringLiteral("file\t%1\t%2\t%3\n").arg(first).arg(encoded(verb), encoded(file));
    if (source)
        lines += QStringLiteral("source\t%1\n").arg(encoded(*source));
    if (!append(lines, starting))
        return false;
    // Set only after a successful write, so that after a failed first attempt the next addFile
    // truncates again and writes the user line.
    m_begun = true;
    return true;
}

bool ImportJournal::setSource(const QString &source)
{
    return m_begun && append(QStringLiteral("source\t%1\n").arg(encoded(source)), false);
}

void ImportJournal::discard()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
    m_begun = false;
}

bool ImportJournal::read(const QString &path, QString *user, QList<File> *files)
{
    files->clear();
    user->clear();
    QFile file(path);
    if (!isRegularFileToRead(path) || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray all = file.readAll();
    // Drops a last line without its end. With no line end at all, lastIndexOf gives -1 and the
    // whole content goes.
    all.truncate(all.lastIndexOf('\n') + 1);
    for (const QByteArray &line : all.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        const QByteArray &kind = fields.first();
        if (kind == "user" && fields.size() == 2) {
            *user = decoded(fields.at(1));
        } else if (kind == "file" && fields.size() == 4) {
            bool ok = false;
            File f;
            f.first = fields.at(1).toInt(&ok);
            f.verb = decoded(fields.at(2));
            f.path = decoded(fields.at(3));
            if (ok && f.first >= 0)
                files->append(f);
        } else if (kind == "source" && fields.size() == 2 && !files->isEmpty()) {
            files->last().source = decoded(fields.at(1));
        }
    }
    return true;
}

QStringList ImportJournal::interruptedLines(const QList<File> &files, int stationCount)
{
    QStringList lines;
    for (int i = 0; i < files.size(); ++i) {
        const File &f = files.at(i);
        // A file's stations end where the next file's begin. With files starting at 10 and 25 and
        // 30 stations held, the first has min(30, 25) - 10 = 15 and the second 30 - 25 = 5. With 8
        // stations both differences are negative, are raised to 0 and give no line.
        const int end = i + 1 < files.size() ? files.at(i + 1).first : std::numeric_limits<int>::max();
        const int held = std::max(0, std::min(stationCount, end) - f.first);
        if (held == 0)
            continue;
        // A signature the import had not yet worked out is that of the
        // file as it is now.
        QString source = f.source;
        if (source.isEmpty() && QFileInfo(f.path).isFile())
            source = fileSignatureText(f.path);
        QString text = QStringLiteral("%1 station(s) %2 from %3").arg(held).arg(f.verb, f.path);
        if (!source.isEmpty())
            text += QStringLiteral(" (%1)").arg(source);
        lines << text + QStringLiteral(" (import interrupted)");
    }
    return lines;
}
