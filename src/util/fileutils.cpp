/*
 * Path helpers that work on Qt strings, followed by the operations that list, copy, delete,
 * rename, flush and write files on a POSIX system. There is no shared state: each call gets its
 * paths as arguments and reports by its return value, in some cases with a reason in an optional
 * string. Names are taken apart by folderOf and splitFilePath, and the pieces keep their "/" and
 * "." so that callers can join them again by plain concatenation. Where a name may be occupied,
 * isLinkOrExists is asked, so that a broken link counts too. Whole files go from writeWholeFile
 * through commitSaveFile, which puts them in place after a checked flush.
 */
#include "fileutils.h"

#include "platform.h"
#include "rfilekind.h"
#include "textutils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QSaveFile>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The base folder is joined as it stands, so it must end with a separator: "/data/" and
// "a/../b.txt" give "/data/b.txt". An absolute path ignores the base and is just tidied.
QString resolveRelativePath(const QString &path, const QString &baseFolder)
{
    if (QDir::isRelativePath(path))
        return QDir::cleanPath(baseFolder + path);
    return QDir::cleanPath(path);
}

namespace {

QString folderOf(const QString &path)
{
    // QFileInfo gives "." for a bare name, so "a.txt" yields "./" and the result can be put before
    // a name in every case. The root already ends with "/" and must not get a second one.
    QString folder = QFileInfo(path).path();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

bool isLinkOrExists(const QFileInfo &info)
{
    // exists() follows a link and is false when its target is gone, although the name is still
    // taken in the folder. The second test catches that case.
    return info.exists() || info.isSymLink();
}

} // namespace

void splitFilePath(const QString &path, QString &folder, QString &name)
{
    folder = folderOf(path);
    name = QFileInfo(path).fileName();
}

// The three parts join up again to a path of the same file. "/d/a.tar.gz" gives "/d/", "a.tar" and
// ".gz"; ".profile" has an empty base name and the suffix ".profile".
void splitFilePath(const QString &path, QString &folder, QString &baseName, QString &suffix)
{
    const QFileInfo info(path);
    folder = folderOf(path);
    const QString fileName = info.fileName();
    if (fileName.contains(QLatin1Char('.'))) {
        baseName = info.completeBaseName();
        const QString s = info.suffix();
        // The dot goes with the suffix, so that a name without one needs no special case when the
        // parts are joined.
        suffix = s.isEmpty() ? QString() : QLatin1Char('.') + s;
    } else {
        baseName = fileName;
        suffix.clear();
    }
}

void appendDirSeparator(QString &folder)
{
    // An empty folder stays empty, as a separator would turn it into the root.
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder = QDir::fromNativeSeparators(folder);
}

// The base is put in front without a separator, while one is added between folder and name.
// "/data/", "run", "a" and ".txt" give "/data/run/a.txt".
QString buildFilePath(const QString &base, const QString &folder, const QString &name,
                      const QString &suffix)
{
    QString path = base;
    if (!folder.isEmpty())
        path += folder + QLatin1Char('/') + name;
    else
        path += name;
    // Without a name the suffix is left out too, and the result is the folder with its closing
    // "/".
    if (!name.isEmpty())
        path += suffix;
    return QDir::fromNativeSeparators(path);
}

QString stripPrefix(const QString &text, const QString &prefix)
{
    // The prefix is compared without regard to case but cut by its length, so the rest of the text
    // keeps its own spelling.
    if (text.startsWith(prefix, Qt::CaseInsensitive))
        return text.mid(prefix.size());
    return text;
}

void stripFileExtension(char *name)
{
    if (!name)
        return;
    const size_t length = std::strlen(name);
    // The index runs from the last character down to 1. Position 0 is left out, so ".profile"
    // keeps its name, and texts of length 0 or 1 do not enter the loop.
    for (size_t i = length; i-- > 1;) {
        // A separator ends the name part: in "run.d/list" the dot belongs to the folder and must
        // stay.
        if (name[i] == '\\' || name[i] == '/')
            return;
        if (name[i] == '.') {
            name[i] = 0;
            return;
        }
    }
}

QString timeStampForFileName()
{
    // Colons are not allowed in file names on every system. isProgramMadeName recognises old
    // folders by exactly this form, so the two must be changed together.
    return QDateTime::currentDateTime().toString(Qt::ISODate).replace(QLatin1Char(':'), QLatin1Char('-'));
}

QString &makeValidFileName(QString &name)
{
    static const QRegularExpression reserved(
        QStringLiteral("^(CON|PRN|AUX|CLOCK\\$|NUL|COM[0-9]|LPT[0-9])$"));
    // The name before the last dot is compared, since a device name stays reserved with a suffix:
    // "NUL.txt" becomes "HUX_NUL.txt".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    if (reserved.match(stem).hasMatch())
        name.prepend(QStringLiteral("HUX_"));
    // The cut comes after the prefix, so that the prefix counts towards the limit. It counts
    // UTF-16 units, not the bytes of the encoded name.
    if (name.size() > 255)
        name.truncate(255);
    // Each forbidden character is replaced by one "_", so the length set above still holds. The
    // numbers are the control codes for bell, tab and the line and page breaks.
    for (QChar &c : name) {
        switch (c.unicode()) {
        case '<': case '?': case '*': case '"': case '|': case ':': case '>': case '/': case '\\':
        case 7: case 9: case 10: case 11: case 12: case 13:
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    return name;
}

// The folder part is kept as it is and the last part is cleaned without its last suffix:
// "/data/a?b.txt" becomes "/data/a_b". A bare name gets "./" in front.
void makeValidFilePath(QString &path)
{
    const QFileInfo info(path);
    QString base = info.completeBaseName();
    makeValidFileName(base);
    path = info.path() + QLatin1Char('/') + base;
}

QString uniqueFileName(const QString &path)
{
    if (path.isEmpty())
        return QString();
    if (!isLinkOrExists(QFileInfo(path)))
        return path;
    QString folder, base, suffix;
    splitFilePath(path, folder, base, suffix);
    // Counting starts at 1 and goes on until a name is free: with "/d/a.txt" and "/d/a(1).txt"
    // taken, the result is "/d/a(2).txt". A broken link counts as taken.
    for (int n = 1;; ++n) {
        const QString candidate = folder + base + QStringLiteral("(%1)").arg(n) + suffix;
        if (!isLinkOrExists(QFileInfo(candidate)))
            return candidate;
    }
}

QString shortenPath(const QString &path, int maxLength, bool nativeSeparators)
{
    const bool url = RFileKind::isUrl(path);
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // At least 50 characters of the end are wanted, or the file name with its separator if that is
    // longer. The search for the second cut thus starts no later than the last "/", and the file
    // name stays whole.
    const int tail = std::max(QFileInfo(p).fileName().size() + 1, 50);
    // The search starts at index 2 to pass over a leading "/" or "//", so "/home/user/x" is cut
    // behind "/home/". In a URL it meets the first slash of "//", and the step below takes in the
    // other one.
    int first = p.indexOf(QLatin1Char('/'), 2);
    if (url && first >= 0)
        ++first;
    QString result = p;
    if (p.size() > maxLength && first >= 0) {
        // The tail begins at a "/" behind the first cut. With 80 characters and a tail of 50 the
        // search starts at index 30. If no separator is left there, the path stays whole, so
        // maxLength decides whether to shorten but does not bound the result.
        const int second = p.indexOf(QLatin1Char('/'), std::max(p.size() - tail, first + 1));
        if (second >= 0)
            result = p.left(first + 1) + QStringLiteral("...") + p.mid(second);
    }
    // A URL keeps its "/" on every platform.
    if (!url && nativeSeparators)
        result = QDir::toNativeSeparators(result);
    return result;
}

int shortenPathTo(QString &out, const QString &path, int maxLength, bool nativeSeparators)
{
    out = shortenPath(path, maxLength, nativeSeparators);
    return out.size();
}

int ensureFilterSuffix(QString &fileName, const QString &filter)
{
    char buffer[256];
    const QByteArray encoded = Platform::toLocal8Bit(filter);
    // The filter is cut to 255 bytes to leave room for the closing zero. If the cut removes the
    // closing bracket, the name is left unchanged.
    const size_t n = std::min<size_t>(static_cast<size_t>(encoded.size()), sizeof(buffer) - 1);
    std::memcpy(buffer, encoded.constData(), n);
    buffer[n] = 0;

    // The patterns stand in the last pair of brackets, as Qt's own filters
    // have them, so a description may hold brackets of its own.
    char *open = std::strrchr(buffer, '(');
    char *close = open ? std::strchr(open, ')') : nullptr;
    if (!open || !close)
        return 0;
    *close = 0;

    QStringList patterns;
    // The patterns are split in place by writing a zero behind each one, up to 20 of them.
    for (char *p = open + 1; *p && patterns.size() < 20;) {
        while (*p == ' ')
            ++p;
        if (!*p)
            break;
        char *start = p;
        while (*p && *p != ' ')
            ++p;
        // This must be known before the zero overwrites the blank. Otherwise the loop would take
        // that zero for the end of the list and stop after the first pattern.
        const bool more = *p != 0;
        *p = 0;
        patterns << Platform::fromLocal8Bit(trimCString(start));
        if (more)
            ++p;
    }
    if (patterns.isEmpty())
        return 0;

    const QString lower = fileName.toLower();
    for (const QString &pattern : patterns) {
        // Without its "*" the pattern is looked for anywhere in the lower-case name. A lone "*"
        // leaves an empty text, which every name contains, so the name stays as it is.
        const QString text = pattern.mid(1);
        if (text.contains(QStringLiteral(".*")))
            continue;
        if (lower.contains(text))
            return 0;
    }
    const QString &first = patterns.first();
    if (first.contains(QStringLiteral(".*")))
        return 0;
    const QString extension = first.mid(1);
    // A pattern may have text before its dot. For "*_a.txt" the name "g.txt" first loses ".txt"
    // and then gets "_a.txt", which gives "g_a.txt" and not "g.txt_a.txt".
    const int dot = extension.indexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : extension.mid(dot);
    if (!suffix.isEmpty() && fileName.endsWith(suffix))
        fileName.chop(suffix.size());
    fileName += extension;
    return 1;
}

bool hasFilterSuffix(const QString &fileName, const QString &filter)
{
    const int open = filter.lastIndexOf(QLatin1Char('('));
    // The closing bracket is searched from the opening one onwards, so brackets in the description
    // do not disturb the pair.
    const int close = open < 0 ? -1 : filter.indexOf(QLatin1Char(')'), open);
    if (close < 0)
        return false;
    const QStringList patterns =
        filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pattern : patterns) {
        if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3)
            continue;
        // The dot stays in the suffix, so "*.tif" accepts "map.TIF" but not "maptif".
        const QString suffix = pattern.mid(1);
        if (suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
            continue;
        if (fileName.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Each description is paired with the pattern of the same index: "Text" and "*.txt" give "Text
// (*.txt *.TXT)". The lower-case form comes first because ensureFilterSuffix appends the first
// pattern. A description without a pattern gets empty brackets.
QString fileFilterList(const QStringList &descriptions, const QStringList &patterns)
{
    QStringList entries;
    for (int i = 0; i < descriptions.size(); ++i) {
        const QString pattern = i < patterns.size() ? patterns.at(i) : QString();
        const QString lower = pattern.toLower();
        const QString upper = pattern.toUpper();
        // Patterns without letters, such as "*.*", have no second spelling and are listed once.
        if (lower == upper)
            entries << QStringLiteral("%1 (%2)").arg(descriptions.at(i), lower);
        else
            entries << QStringLiteral("%1 (%2 %3)").arg(descriptions.at(i), lower, upper);
    }
    return entries.join(QStringLiteral(";;"));
}

QString fileFilterForSuffix(const QStringList &descriptions, const QStringList &patterns,
                            const QString &suffix)
{
    // The suffix comes with its dot, and the whole pattern must be equal to "*" plus its
    // lower-case form. The patterns must therefore be in lower case; no match gives an empty text.
    const int i = patterns.indexOf(QLatin1Char('*') + suffix.toLower());
    if (i < 0 || i >= descriptions.size())
        return QString();
    return QStringLiteral("%1 (%2 %3)").arg(descriptions.at(i), patterns.at(i), patterns.at(i).toUpper());
}

char guessSeparator(const QString &line, int fieldCount)
{
    // The order decides when several characters occur often enough: "1, 2, 3" with three fields
    // gives the blank, not the comma. With a fieldCount of 1 or less, tab is returned for any
    // line.
    for (char c : {'\t', ' ', ',', ';', '/'}) {
        if (line.count(QLatin1Char(c)) >= fieldCount - 1)
            return c;
    }
    return 0;
}

void findFiles(const QString &folder, const QString &pattern, bool recursive, QStringList &out)
{
    const QRegExp expression(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
    // Links are left out, so the descent cannot run in circles or leave the tree through one. The
    // list is sorted by name to give a repeatable order.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A readable folder is entered and not listed itself. Without recursion, a folder is
        // matched against the pattern like a file.
        if (recursive && entry.isDir() && entry.isReadable()) {
            findFiles(entry.absoluteFilePath(), pattern, recursive, out);
            continue;
        }
        // The pattern names the whole file: "*.nc" is no match for g.nc.txt.
        if (expression.exactMatch(entry.fileName()))
            out << entry.absoluteFilePath();
    }
}

// Results are added to what out already holds. "a.b.txt" gives "a.b", and "a.txt" and "a.dat" both
// give "a", so duplicates can occur.
void listCompleteBaseNames(const QString &folder, const QString &pattern, QStringList &out)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QStringList{pattern}, QDir::NoFilter, QDir::Unsorted);
    for (const QFileInfo &entry : entries)
        out << entry.completeBaseName();
}

int copyFiles(const QString &sourceFolder, const QString &targetFolder, const QString &pattern,
              QFileDevice::Permissions permissions)
{
    return copyFiles(sourceFolder, targetFolder, QStringList{pattern}, permissions);
}

// Both folders must end with a separator, as names are simply appended. A file that cannot be
// copied is passed over, and the caller sees it by comparing the returned count.
int copyFiles(const QString &sourceFolder, const QString &targetFolder, const QStringList &patterns,
              QFileDevice::Permissions permissions)
{
    const QStringList names = QDir(sourceFolder).entryList(
        patterns, QDir::Files | QDir::Readable | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
    if (!QDir(targetFolder).exists())
        QDir().mkpath(targetFolder);
    int copied = 0;
    for (const QString &name : names) {
        const QString target = targetFolder + name;
        // QFile::copy refuses an existing target, so the old entry has to go first. If it is a
        // link, the link itself is removed and what it points to stays.
        if (isLinkOrExists(QFileInfo(target)))
            QFile::remove(target);
        if (QFile::copy(sourceFolder + name, target)) {
            ++copied;
            QFile::setPermissions(target, permissions);
        }
    }
    return copied;
}

void removeFolderRecursively(const QString &folder)
{
    const QFileInfo self(folder);
    // This comes before any listing, since listing a link to a folder would show the entries of
    // the folder it points to, and they would be deleted.
    if (self.isSymLink()) {
        QFile::remove(self.absoluteFilePath());
        return;
    }
    // System lists broken links, sockets and pipes too, so the folder can go.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        // isDir() follows links, so the link test is needed to keep a linked folder from being
        // entered.
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
        else
            removeFolderRecursively(entry.absoluteFilePath());
    }
    // rmdir takes only an empty folder. If an entry above could not be removed, the folder stays
    // as well, and nothing is reported.
    QDir().rmdir(folder);
}

namespace {

// Folders that the program makes beside one another (run folders, work
// folders of the gridding runs) carry its prefix or a time stamp of
// timeStampForFileName as their name.
bool isProgramMadeName(const QString &name)
{
    // The stamp is anchored at the start alone, so a name may go on behind it, as
    // "2021-03-04T05-06-07_a" does.
    static const QRegularExpression stamp(
        QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}-[0-9]{2}-[0-9]{2}"));
    return name.startsWith(QStringLiteral("HUX_")) || stamp.match(name).hasMatch();
}

} // namespace

void removeFolderAndOldSiblings(const QString &folder, int days)
{
    // A closing "/" would leave the file name empty, so the path is tidied first. For the root the
    // name stays empty, and nothing is removed.
    const QFileInfo self(QDir::cleanPath(folder));
    const QString ownName = self.fileName();
    if (ownName.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QFileInfoList entries =
        self.dir().entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        // For the folder "run1" this takes "run1" itself and "run1.log", whatever their age.
        // "run1.a.log" has the base name "run1.a" and is no companion.
        const bool companion = entry.fileName() == ownName || entry.completeBaseName() == ownName;
        // daysTo counts changes of the date, not spans of 24 hours. With 7 days, an entry counts
        // as old from the eighth date after its last change.
        const bool old = entry.lastModified().daysTo(now) > days;
        // Anything else in the parent folder belongs to someone else.
        if (!companion && !(old && isProgramMadeName(entry.fileName())))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            removeFolderRecursively(entry.absoluteFilePath());
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

int deleteOldFiles(const QFileInfoList &files, int days)
{
    const QDateTime now = QDateTime::currentDateTime();
    int removed = 0;
    for (const QFileInfo &file : files) {
        // The removal stands last, so it runs just for regular files that are old enough, and a
        // refused removal is not counted.
        if (file.isFile() && file.lastModified().daysTo(now) > days && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

// Wildcards work in the last part of the path: "/tmp/run*.log" searches "/tmp/" for "run*.log".
// Folders that match are passed over by the other overload.
int deleteOldFiles(const QString &pathPattern, int days)
{
    QString folder, pattern;
    splitFilePath(pathPattern, folder, pattern);
    return deleteOldFiles(QDir(folder).entryInfoList(QStringList{pattern}, QDir::NoFilter, QDir::Unsorted),
                          days);
}

// Works for folders as well as files. Unlike renameFile it does not replace an existing entry, as
// the Qt rename refuses one.
bool renameEntry(const QString &oldPath, const QString &newPath)
{
    if (oldPath == newPath)
        return true;
    return QDir().rename(oldPath, newPath);
}

bool renameFile(const QString &oldPath, const QString &newPath)
{
    if (oldPath == newPath)
        return true;
    // Without a file to move, the one of the new name must not be lost.
    if (!isLinkOrExists(QFileInfo(oldPath)))
        return false;
    if (isLinkOrExists(QFileInfo(newPath))) {
        // Within one file system the replacement is a single step.
        if (std::rename(QFile::encodeName(oldPath).constData(), QFile::encodeName(newPath).constData()) == 0)
            return true;
        // The single step fails between file systems. QFile::rename can copy across them but
        // refuses an existing target, which is therefore removed first.
        QFile::remove(newPath);
    }
    return QFile::rename(oldPath, newPath);
}

bool syncToDisk(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        // Read access is enough for fsync, and a folder cannot be opened for writing. O_NOFOLLOW
        // makes a link fail here, which is why syncTreeToDisk sorts links out beforehand.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int rc = -1;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    // A file system that cannot flush this kind of entry (EINVAL, a
    // folder on some network file systems) has nothing to flush.
    const bool unsupported = rc != 0 && errno == EINVAL;
    ::close(fd);
    // The errno was judged before close(), which may set another one.
    return rc == 0 || unsupported;
}

bool syncTreeToDisk(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return true;
    if (!info.isDir())
        return syncToDisk(path);
    bool ok = true;
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // The call stands before "&& ok", so the remaining entries are still flushed after one has
        // failed.
        if (!entry.isSymLink())
            ok = syncTreeToDisk(entry.filePath()) && ok;
    }
    return syncToDisk(path) && ok;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A short write sets no error of the device: the system's reason is the
    // errno of the write that was refused.
    errno = 0;
    const qint64 written = file.write(bytes);
    // The errno is kept at once, because the calls that follow may change it.
    const int refused = errno;
    if (written != bytes.size()) {
        // The device's own error comes first, then the errno, then the byte counts. The text is
        // taken before cancelWriting(), which sets an error of its own.
        if (error)
            *error = file.error() != QFileDevice::NoError ? file.errorString()
                     : refused != 0 ? QString::fromLocal8Bit(std::strerror(refused))
                                    : QStringLiteral("the file took %1 of %2 bytes").arg(written).arg(bytes.size());
        // After cancelWriting() the commit does not rename anything; it closes and removes the
        // temporary file.
        file.cancelWriting();
        file.commit();
        return false;
    }
    return commitSaveFile(file, error);
}

bool commitSaveFile(QSaveFile &file, QString *error)
{
    if (!file.isOpen()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A refused flush leaves the device's error, and the errno of the write
    // the system refused.
    errno = 0;
    const bool flushed = file.flush() && file.error() == QFileDevice::NoError;
    const int refused = errno;
    if (flushed && file.commit())
        return true;
    // The errno belongs to the flush, so it is used only if the flush failed. For a failed commit
    // the file's own error text counts.
    const QString why = !flushed && refused != 0 ? QString::fromLocal8Bit(std::strerror(refused)) : file.errorString();
    if (error)
        *error = why.isEmpty() ? QStringLiteral("the file could not be completed") : why;
    // A commit that failed has already closed the file. It is still open here only after a failed
    // flush, and then the temporary file must be dropped.
    if (file.isOpen()) {
        file.cancelWriting();
        file.commit();
    }
    return false;
}

bool isNonEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && info.isReadable() && info.size() > 0;
}

bool isRegularFileToRead(const QString &path, QString *why)
{
    // Files built into the program (":/...") are never FIFOs or devices.
    if (path.startsWith(QLatin1Char(':')))
        return QFileInfo(path).isFile();
    struct stat info;
    const QString shown = QDir::toNativeSeparators(path);
    // stat follows links: a link to a regular file is one.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (why)
            *why = QStringLiteral("%1: no such file").arg(shown);
        return false;
    }
    if (S_ISREG(info.st_mode))
        return true;
    if (why) {
        const char *what = S_ISDIR(info.st_mode)    ? "a folder"
                           : S_ISFIFO(info.st_mode) ? "a FIFO (named pipe)"
                           : S_ISSOCK(info.st_mode) ? "a socket"
                           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                                            : "a special file";
        *why = QStringLiteral("%1: is %2, not a regular file").arg(shown, QLatin1String(what));
    }
    return false;
}

// A trial file is created and removed again, since permission bits do not show a read-only mount.
// An empty folder stands for the current one.
bool isWritableFolder(const QString &folder)
{
    QString path = folder;
    appendDirSeparator(path);
    path += QStringLiteral("@@tmpfile@@");
    const QByteArray name = QFile::encodeName(path);
    FILE *file = std::fopen(name.constData(), "wb+");
    if (!file)
        return false;
    std::fclose(file);
    std::remove(name.constData());
    return true;
}

QString fileSignatureText(const QString &path)
{
    const QFileInfo info(path);
    QString digest;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        // Read in large pieces: the hash's own reading of a device takes a
        // kilobyte at a time through the file's buffer, which cost more than
        // the digest for a large source file.
        QCryptographicHash hash(QCryptographicHash::Md5);
        QByteArray piece(1 << 20, Qt::Uninitialized);
        qint64 got = 0;
        while ((got = file.read(piece.data(), piece.size())) > 0)
            hash.addData(piece.constData(), static_cast<int>(got));
        // A read ends with 0 at the end of the file and with -1 on an error. After an error the
        // digest stays empty instead of describing a part of the file.
        if (got == 0 && file.error() == QFileDevice::NoError)
            digest = QString::fromLatin1(hash.result().toHex());
    }
    return QStringLiteral("last modified: %1 | byte size: %2 | MD5: %3")
        .arg(info.lastModified().toString(Qt::ISODate))
        .arg(info.size())
        .arg(digest);
}

namespace {

// Calls transfer(bytes done so far) until n bytes went, going on after short
// transfers and interrupted calls: 0, or the errno of the failure (EIO for
// none moved).
template <typename Transfer>
int transferWhole(qint64 n, Transfer transfer)
{
    // With n = 100 and a first transfer of 60, the next call gets done = 60 and asks for the other
    // 40. An n of 0 makes no call and succeeds.
    for (qint64 done = 0; done < n;) {
        const ssize_t got = transfer(done);
        if (got < 0 && errno == EINTR)
            continue;
        // A transfer of 0 bytes must end the loop, as it would otherwise repeat for ever.
        if (got <= 0)
            return got < 0 ? errno : EIO;
        done += got;
    }
    return 0;
}

} // namespace

// pread takes the offset as an argument and leaves the descriptor's own position alone;
// pwriteWhole works alike.
int preadWhole(int fd, char *bytes, qint64 n, qint64 offset)
{
    return transferWhole(n, [&](qint64 done) {
        return ::pread(fd, bytes + done, static_cast<size_t>(n - done), static_cast<off_t>(offset + done));
    });
}

int pwriteWhole(int fd, const char *bytes, qint64 n, qint64 offset)
{
    return transferWhole(n, [&](qint64 done) {
        return ::pwrite(fd, bytes + done, static_cast<size_t>(n - done), static_cast<off_t>(offset + done));
    });
}

bool shiftFileBlock(FILE *file, int64_t offset, int64_t length, int64_t shift, char *buffer,
                    int64_t bufferSize)
{
    // The shift may not exceed the offset, or the target would begin before the start of the file.
    if (!file || !buffer || length < 1 || shift < 1 || shift > offset || bufferSize < 1)
        return false;
    int64_t position = offset;
    int64_t left = length;
    // Pieces go from front to back, so a write covers just bytes that have been read already, even
    // where source and target overlap. With offset 100, length 50, shift 30 and a buffer of 20,
    // the pieces go from 100 to 70, 120 to 90 and, with 10 bytes, 140 to 110. The file keeps its
    // length.
    while (left > 0) {
        const size_t chunk = static_cast<size_t>(std::min(left, bufferSize));
        if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0)
            return false;
        if (std::fread(buffer, 1, chunk, file) != chunk)
            return false;
        // This seek sets the target, and it is also required by C between reading and writing the
        // same stream. The seek at the top of the loop serves the change back.
        if (fseeko(file, static_cast<off_t>(position - shift), SEEK_SET) != 0)
            return false;
        if (std::fwrite(buffer, 1, chunk, file) != chunk)
            return false;
        position += static_cast<int64_t>(chunk);
        left -= static_cast<int64_t>(chunk);
    }
    return true;
}

HUX::Status statusFromFileError(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::NoError:
        return HUX::NoErr;
    case QFileDevice::ReadError:
        return HUX::FileReadErr;
    case QFileDevice::WriteError:
        return HUX::FileWriteErr;
    case QFileDevice::OpenError:
        return HUX::FileOpenErr;
    case QFileDevice::AbortError:
        return HUX::UserAbort;
    // Causes without a status of their own, such as refused permissions, become the general file
    // error.
    default:
        return HUX::FileErr;
    }
}
