#include "replacementjournal.h"

#include "fileutils.h"
#include "pcollection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

const char *const AsideSuffix = ".replaced";

bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A path read back from a plan stays below the plan's folder.
bool isConfined(const QString &relative)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\')))
        return false;
    const QStringList parts = relative.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral("..")) && !parts.contains(QStringLiteral("."));
}

// Within one folder tree a rename is one step that replaces the target.
bool moveOver(const QString &source, const QString &target)
{
    if (QFileInfo(source).isDir() && !QFileInfo(source).isSymLink())
        return present(target) ? false : renameEntry(source, target);
    return renameFile(source, target);
}

} // namespace

ReplacementJournal::ReplacementJournal(const QString &collectionPath)
    : m_path(pathFor(collectionPath)), m_folder(QFileInfo(collectionPath).absolutePath())
{
}

QString ReplacementJournal::pathFor(const QString &collectionPath)
{
    const QFileInfo info(collectionPath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
           + QStringLiteral(".replacing");
}

QString ReplacementJournal::absolute(const QString &relative) const
{
    return m_folder + QLatin1Char('/') + relative;
}

QString ReplacementJournal::relative(const QString &path) const
{
    return QDir(m_folder).relativeFilePath(QFileInfo(path).absoluteFilePath());
}

void ReplacementJournal::addMove(const QString &source, const QString &target)
{
    // A file already under its name has nowhere to go.
    if (relative(source) == relative(target))
        return;
    m_moves.append({relative(source), relative(target), present(target)});
}

void ReplacementJournal::addRemoval(const QString &path)
{
    m_removals.append(relative(path));
}

void ReplacementJournal::addDeletion(const QString &collectionPath)
{
    m_deletions.append(relative(collectionPath));
}

void ReplacementJournal::addAbandonDeletion(const QString &collectionPath)
{
    m_abandonDeletions.append(relative(collectionPath));
}

bool ReplacementJournal::write()
{
    QStringList lines;
    for (const Move &m : qAsConst(m_moves)) {
        if (!isConfined(m.source) || !isConfined(m.target))
            return false;
        lines << QStringLiteral("move\t%1\t%2\t%3").arg(m.source, m.target).arg(m.targetExisted ? 1 : 0);
    }
    const QList<QPair<const char *, const QStringList *>> lists = {
        {"remove", &m_removals}, {"delete", &m_deletions}, {"abandon", &m_abandonDeletions}};
    for (const auto &list : lists) {
        for (const QString &p : *list.second) {
            if (!isConfined(p))
                return false;
            lines << QLatin1String(list.first) + QLatin1Char('\t') + p;
        }
    }
    // The new files reach the disk, with the folders that name them, before
    // the plan says they are complete: a power loss then leaves the old
    // collection or, rolled forward, the whole new one, never a torn one.
    if (!syncMoveSources())
        return false;
    // QSaveFile flushes the plan to the disk before it takes the name; the
    // folder is flushed after it so that the name holds too.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QString &line : qAsConst(lines))
        out << line << '\n';
    out.flush();
    return out.status() == QTextStream::Ok && commitSaveFile(file)
           && syncToDisk(QFileInfo(m_path).absolutePath());
}

bool ReplacementJournal::syncMoveSources() const
{
    QStringList folders;
    for (const Move &m : qAsConst(m_moves)) {
        const QString source = absolute(m.source);
        if (!present(source))
            continue;
        if (!syncTreeToDisk(source))
            return false;
        const QString folder = QFileInfo(source).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    for (const QString &folder : qAsConst(folders)) {
        if (!syncToDisk(folder))
            return false;
    }
    return true;
}

void ReplacementJournal::syncMovedFolders() const
{
    QStringList folders;
    for (const Move &m : qAsConst(m_moves)) {
        for (const QString &path : {absolute(m.source), absolute(m.target)}) {
            const QString folder = QFileInfo(path).absolutePath();
            if (!folders.contains(folder))
                folders << folder;
        }
    }
    for (const QString &folder : qAsConst(folders))
        syncToDisk(folder);
}

void ReplacementJournal::discard()
{
    QFile::remove(m_path);
}

bool ReplacementJournal::read()
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // A plan is a few lines; anything longer is not one of ours.
    if (file.size() > 64 * 1024)
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        for (int i = 1; i < f.size() && i < 3; ++i) {
            if (!isConfined(f.at(i)))
                return false;
        }
        if (f.at(0) == QLatin1String("move") && f.size() == 4)
            m_moves.append({f.at(1), f.at(2), f.at(3) == QLatin1String("1")});
        else if (f.at(0) == QLatin1String("remove") && f.size() == 2)
            m_removals.append(f.at(1));
        else if (f.at(0) == QLatin1String("delete") && f.size() == 2)
            m_deletions.append(f.at(1));
        else if (f.at(0) == QLatin1String("abandon") && f.size() == 2)
            m_abandonDeletions.append(f.at(1));
        else
            return false;
    }
    return true;
}

bool ReplacementJournal::hasBegun() const
{
    for (const Move &m : m_moves) {
        if (!present(absolute(m.source)) || (m.targetExisted && !present(absolute(m.target))))
            return true;
    }
    return false;
}

bool ReplacementJournal::rollForward()
{
    bool ok = true;
    for (const Move &m : qAsConst(m_moves)) {
        const QString source = absolute(m.source);
        const QString target = absolute(m.target);
        if (present(source) && !moveOver(source, target))
            ok = false;
    }
    syncMovedFolders();
    for (const Move &m : qAsConst(m_moves))
        QFile::remove(absolute(m.target) + QLatin1String(AsideSuffix));
    return ok;
}

void ReplacementJournal::finish(bool completed)
{
    // The removals belong to a completed replacement only.
    if (completed) {
        for (const QString &p : qAsConst(m_removals))
            QFile::remove(absolute(p));
    }
    const QStringList &deletions = completed ? m_deletions : m_abandonDeletions;
    for (const QString &p : deletions)
        PCollection::deleteCollection(absolute(p), true);
    discard();
}

bool ReplacementJournal::commit()
{
    QList<int> done;
    QList<bool> aside;
    bool ok = true;
    for (int i = 0; i < m_moves.size() && ok; ++i) {
        const QString source = absolute(m_moves.at(i).source);
        const QString target = absolute(m_moves.at(i).target);
        const QString kept = target + QLatin1String(AsideSuffix);
        const bool hadTarget = present(target);
        // A folder is only ever moved to a free name.
        if (hadTarget && (QFileInfo(target).isDir() || !moveOver(target, kept))) {
            ok = false;
            break;
        }
        if (!moveOver(source, target)) {
            if (hadTarget)
                moveOver(kept, target);
            ok = false;
            break;
        }
        done << i;
        aside << hadTarget;
    }
    if (!ok) {
        // Backwards, so that every moment has each file in one place.
        for (int k = done.size() - 1; k >= 0; --k) {
            const Move &m = m_moves.at(done.at(k));
            moveOver(absolute(m.target), absolute(m.source));
            if (aside.at(k))
                moveOver(absolute(m.target) + QLatin1String(AsideSuffix), absolute(m.target));
        }
        discard();
        return false;
    }
    // The moves are on the disk before anything of the old collection goes.
    syncMovedFolders();
    for (int k = 0; k < done.size(); ++k) {
        if (aside.at(k))
            QFile::remove(absolute(m_moves.at(done.at(k)).target) + QLatin1String(AsideSuffix));
    }
    finish(true);
    return true;
}

ReplacementJournal::Recovery ReplacementJournal::recover(const QString &collectionPath)
{
    ReplacementJournal journal(collectionPath);
    if (!present(journal.m_path))
        return NothingFound;
    if (!journal.read())
        return Failed;
    if (!journal.hasBegun()) {
        journal.finish(false);
        return Abandoned;
    }
    if (!journal.rollForward())
        return Failed;
    journal.finish(true);
    return RolledForward;
}
