/*
 * Turns the link texts of station values and sample infos into paths of local files below a base
 * folder, and copies such files to another folder. A name passes two tests: confinedRelativePath
 * judges its text alone, and staysInside then follows the links on disk. collectStationLinks
 * gathers relative paths into a hash used as a set, and copyLinkedFiles takes that hash and
 * repeats both tests, since it has folders of its own.
 */
#include "linkpaths.h"

#include "huxstation.h"
#include "fileutils.h"
#include "huxvariable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace linkpaths {

namespace {

const QString LinkSeparator = QStringLiteral(" | ");
const QString LocalFilePrefix = QStringLiteral("lf:");

// An empty folder stays empty, because adding a slash would turn it into the root of the file
// system.
QString withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

// The resolved form of the path's deepest part that exists; empty when
// that part is a dangling link. The parts below it do not exist yet, so no
// link among them can lead elsewhere.
QString resolvedExistingPart(const QString &path)
{
    // Climbs from the full path towards the root until something exists, then puts the remaining
    // names behind its resolved form. If /base is a link to /data and /base/x does not exist,
    // /base/x/y.txt gives /data/x/y.txt.
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    for (;;) {
        const QFileInfo info(current);
        // A dangling link does not count as existing, so without this test the climb would pass
        // over it and treat its name as an ordinary part yet to be made.
        if (info.isSymLink() && !info.exists())
            return QString();
        if (info.exists()) {
            const QString resolved = info.canonicalFilePath();
            const QString below = QDir::cleanPath(QDir(path).absolutePath()).mid(current.size());
            return resolved.isEmpty() ? QString() : QDir::cleanPath(resolved + below);
        }
        const int slash = current.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QString();
        // A slash at position 0 means that the parent is the root, for which left(0) would give an
        // empty path.
        current = slash == 0 ? QStringLiteral("/") : current.left(slash);
    }
}

} // namespace

// Gives the name as a clean relative path, or empty when it is absolute, has a drive letter or
// contains "..". For example "a\.\b//c.txt" becomes "a/b/c.txt". A name like "a/../b" is refused
// too, although it would end inside the folder: if a were a link, ".." could lead to a different
// place.
QString confinedRelativePath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')) || drive.match(p).hasMatch())
        return QString();
    QStringList parts;
    for (const QString &part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return QString();
        if (part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

bool staysInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString root = resolvedExistingPart(folder);
    const QString resolved = resolvedExistingPart(path);
    if (root.isEmpty() || resolved.isEmpty())
        return false;
    // The separator belongs to the comparison: without it the root /data/a would also admit
    // /data/ab.
    return resolved == root || resolved.startsWith(withSeparator(root));
}

QStringList linkFilePaths(const QString &text, int varType, const QString &base, bool relative,
                          bool existingOnly, QStringList *refused)
{
    QStringList out;
    if (text.isEmpty())
        return out;
    const QString root = withSeparator(base);
    QString folder = root;
    // Comment and cruise report links are bare names within their own subfolder. In texts of other
    // variables only parts beginning with "lf:" name a local file, and the rest is passed over
    // without being reported as refused.
    bool namesOnly = true;
    if (varType == HUXVariable::METACOMMENTSLINK)
        folder += QStringLiteral("comments/");
    else if (varType == HUXVariable::METACRUISEREPORTLINK)
        folder += QStringLiteral("cruise_reports/");
    else
        namesOnly = false;

    for (const QString &part : text.split(LinkSeparator, Qt::KeepEmptyParts)) {
        QString name = part;
        if (!namesOnly) {
            if (!part.startsWith(LocalFilePrefix, Qt::CaseSensitive))
                continue;
            name = part.mid(LocalFilePrefix.size());
        }
        // An empty name would give the folder itself, which is no document.
        const QString clean = confinedRelativePath(name);
        if (clean.isEmpty()) {
            if (refused && !name.trimmed().isEmpty())
                refused->append(part);
            continue;
        }
        const QString path = QDir(folder).absoluteFilePath(clean);
        // A dangling link passes this filter on purpose: staysInside then turns it down, so it is
        // reported as refused instead of vanishing as a missing file.
        if (existingOnly && !QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            continue;
        // As far as the path exists, its links must resolve inside the base.
        if (!staysInside(path, root)) {
            if (refused)
                refused->append(part);
            continue;
        }
        // Relative paths are counted from the base, not from the subfolder, so a comment link
        // "a.pdf" gives "comments/a.pdf".
        out << (relative ? stripPrefix(path, root) : path);
    }
    return out;
}

void collectStationLinks(HUXStation &s, const QList<HUXVariable *> &meta,
                         const QList<HUXVariable *> &data, bool onlyWithInfos,
                         const QString &base, QHash<QString, int> &paths)
{
    auto add = [&](const QString &text, int varType) {
        if (text.isEmpty())
            return;
        // Files that do not exist are collected as well, and refused names are dropped silently;
        // copyLinkedFiles later skips what is not there. The hash value 1 has no meaning, only the
        // key counts, so a file named by many samples appears once.
        for (const QString &p : linkFilePaths(text, varType, base, true, false))
            paths.insert(p, 1);
    };
    for (HUXVariable *v : meta) {
        if (v && !v->isNumeric())
            add(s.metaValueText(v), v->varType());
    }
    const int n = s.sampleCount();
    for (HUXVariable *v : data) {
        if (!v || v->isDerived())
            continue;
        // A station without an info record of the variable has only empty
        // info texts, which name no file.
        const bool infos = (!onlyWithInfos || s.hasSampleInfos(v->id())) && s.holdsSampleInfos(v);
        const bool texts = !v->isNumeric();
        // A numeric variable without infos can name no file, and the condition then ends the loop
        // before its first sample.
        for (int i = 0; i < n && (infos || texts); ++i) {
            if (infos)
                add(s.sampleInfo(v, i), v->varType());
            if (texts)
                add(s.valueText(v, i), v->varType());
        }
    }
}

int copyLinkedFiles(const QHash<QString, int> &paths, const QString &sourceFolder,
                    const QString &targetFolder, bool replace)
{
    const QString source = withSeparator(sourceFolder);
    const QString target = withSeparator(targetFolder);
    int copied = 0;
    for (auto it = paths.constBegin(); it != paths.constEnd(); ++it) {
        // The keys are tested again, because the hash comes from the caller and need not have been
        // filled by collectStationLinks.
        const QString rel = confinedRelativePath(it.key());
        if (rel.isEmpty())
            continue;
        const QString from = source + rel;
        const QFileInfo fromInfo(from);
        if (!fromInfo.isFile() || !staysInside(from, source))
            continue;
        const QString to = target + rel;
        const QString toFolder = QFileInfo(to).absolutePath();
        // Checked before and after the folders are made: a link among the
        // existing folders could otherwise lead the copy elsewhere.
        if (!staysInside(toFolder, target) || !QDir().mkpath(toFolder)
            || !staysInside(toFolder, target))
            continue;
        const QFileInfo toInfo(to);
        // A link or a folder at the target is left alone even with replace set; only a regular
        // file may be replaced.
        if (toInfo.isSymLink() || (toInfo.exists() && !toInfo.isFile()))
            continue;
        if (toInfo.exists()) {
            // QFile::copy does not overwrite, so the old file has to go first. Without replace the
            // existing file stays and is not counted as copied.
            if (!replace || !QFile::remove(to))
                continue;
        }
        if (QFile::copy(from, to))
            ++copied;
    }
    return copied;
}

} // namespace linkpaths
