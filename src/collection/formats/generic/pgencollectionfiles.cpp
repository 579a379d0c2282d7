// The family of files of a generic collection: creating, closing, copying,
// packing, renaming, adopting and deleting it, compacting its station
// headers, and what the rest of the program asks about it.

#include "pgencollection.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxcollectioninventory.h"
#include "pcollectioninventory.h"
#include "platform.h"
#include "rprogress.h"
#include "zipdevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include <unistd.h>

namespace {

// Task "Copying collection" of the progress tracker.
constexpr int CopyingTask = 9;

// Side files that travel with a collection when it is copied or renamed.
const char *const sideSuffixes[] = {".idv", ".log", ".cfl", ".info", ".settings"};

bool isLinkOrExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Replaces the target by a copy of the source; false when the copy failed.
bool replaceCopy(const QString &source, const QString &target)
{
    if (isLinkOrExists(target))
        QFile::remove(target);
    return QFile::copy(source, target);
}

// A second name for the file's contents: a hard link where the file system
// has them, else a copy. The target must not exist.
bool placeUnderNewName(const QString &source, const QString &target)
{
    std::error_code ec;
    std::filesystem::create_hard_link(QFile::encodeName(source).toStdString(),
                                      QFile::encodeName(target).toStdString(), ec);
    if (!ec)
        return true;
    return QFile::copy(source, target);
}

} // namespace

// --- Closing and creating ----------------------------------------------------------

void PGenCollection::close()
{
    if (m_stateWord <= 1)
        return;
    // Stations stored since the count was last written are counted now; a
    // read-only collection is left as it was.
    if (m_accessMode == ReadWrite && m_header && m_data && (m_stateWord & StateVariablesLoaded))
        writeStationCount(-1);
    closeBinaryFiles();
    m_recordLength = 0;
    PCollection::close();
    m_stateWord = StateConstructed;
}

HUX::Status PGenCollection::createFiles()
{
    const QByteArray data = QFile::encodeName(dataFilePath());
    FILE *file = std::fopen(data.constData(), "wb");
    if (!file)
        return HUX::CollCreateErr;
    std::fclose(file);
    file = std::fopen(QFile::encodeName(headerFilePath()).constData(), "wb");
    const bool written = file
                         && std::fwrite("HUX4.0", 1, MagicLength, file)
                                == static_cast<size_t>(MagicLength);
    if (file && std::fclose(file) != 0)
        file = nullptr;
    if (!written || !file) {
        QFile::remove(headerFilePath());
        QFile::remove(dataFilePath());
        return HUX::CollCreateErr;
    }
    QFile::remove(m_logFilePath);
    writeLogLine(QStringLiteral("CREATE"));
    return HUX::NoErr;
}

// --- Questions about the files -------------------------------------------------------

int PGenCollection::availableAccess()
{
    const QString probe = QDir::toNativeSeparators(m_folder) + QStringLiteral("HUXtmpfile");
    const QByteArray name = QFile::encodeName(probe);
    FILE *file = std::fopen(name.constData(), "wb");
    if (!file)
        return ReadOnly;
    std::fclose(file);
    if (std::remove(name.constData()) != 0)
        return ReadOnly;
    for (const QString &path : {this->path(), headerFilePath(), dataFilePath()}) {
        const QFileInfo info(path);
        if (info.exists() && !info.isWritable())
            return ReadOnly;
    }
    return ReadWrite;
}

QDateTime PGenCollection::lastModified() const
{
    const QDateTime header = QFileInfo(headerFilePath()).lastModified();
    const QDateTime data = QFileInfo(dataFilePath()).lastModified();
    if (!header.isValid())
        return data;
    if (!data.isValid())
        return header;
    return qMax(header, data);
}

qint64 PGenCollection::dataFileSize() const
{
    return QFileInfo(dataFilePath()).size();
}

QString PGenCollection::recentViewFile() const
{
    const QString view = PCollection::recentViewFile();
    if (!view.isEmpty())
        return view;
    QFile file(m_stem + QStringLiteral(".cfl"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray line = file.readLine(255);
    const int end = line.indexOf('\r') >= 0 ? line.indexOf('\r') : line.indexOf('\n');
    if (end >= 0)
        line.truncate(end);
    QString name = Platform::fromLocal8Bit(line).trimmed();
    if (name.isEmpty())
        return QString();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A name from the file stays inside the views folder: a path that
    // leaves it, or one of another machine, falls back to its file name.
    const bool foreign = !QDir::isRelativePath(name)
                         || (name.size() > 1 && name.at(1) == QLatin1Char(':'))
                         || name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
    if (foreign)
        name = QFileInfo(name).fileName();
    return resolveRelativePath(name, viewsDir()) + QStringLiteral(".cfg");
}

// --- Stations ----------------------------------------------------------------------

int PGenCollection::deleteStations(const int *indices, int n)
{
    if (!indices || n < 1)
        return 0;
    const int count = m_stationCount;
    for (int k = 0; k < n; ++k) {
        if (indices[k] < 0 || indices[k] >= count || (k > 0 && indices[k] <= indices[k - 1]))
            return 0;
    }
    if (!m_header || m_accessMode != ReadWrite || m_recordLength <= 0)
        return 0;
    // The records behind the first deleted station move up over the deleted
    // ones, and the count in the descriptor shrinks: two files. Both go into
    // the store journal first, so that a kill between them (or inside the
    // move) is finished by the next writer and no station shows twice.
    const qint64 from = MagicLength + static_cast<qint64>(m_recordLength) * indices[0];
    const qint64 end = MagicLength + static_cast<qint64>(m_recordLength) * count;
    if (end - from > std::numeric_limits<int>::max() || flushFiles() != HUX::NoErr)
        return 0;
    QByteArray records(static_cast<int>(end - from), Qt::Uninitialized);
    {
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        m_headerPlace.position = -1;
        if (preadWhole(fileno(m_header), records.data(), records.size(), from) != 0)
            return 0;
    }
    int kept = 0;
    for (int i = indices[0], k = 0; i < count; ++i) {
        if (k < n && indices[k] == i) {
            ++k;
            continue;
        }
        const qint64 to = static_cast<qint64>(m_recordLength) * kept;
        const qint64 at = static_cast<qint64>(m_recordLength) * (i - indices[0]);
        if (to != at)
            std::memmove(records.data() + to, records.constData() + at, static_cast<size_t>(m_recordLength));
        ++kept;
    }
    records.resize(static_cast<int>(static_cast<qint64>(m_recordLength) * kept));
    QVector<recordjournal::Range> ranges;
    if (!records.isEmpty())
        ranges.push_back({0, from, records});
    QByteArray newCount(8, '\0');
    qToLittleEndian<qint64>(count - n, newCount.data());
    ranges.push_back({CountRange, 0, newCount});
    m_storeJournal.setPath(storeJournalPath());
    if (!m_storeJournal.begin(ranges)) {
        HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the journal of a deletion cannot be written")
                                         .arg(storeJournalPath()));
        return 0;
    }
    bool written = true;
    if (!records.isEmpty()) {
        std::lock_guard<QBasicMutex> locker(*metadataMutex());
        m_headerAhead.drop();
        written = pwriteWhole(fileno(m_header), records.constData(), records.size(), from) == 0;
    }
    const int oldCount = m_stationCount;
    written = written && writeStationCount(count - n) == HUX::NoErr;
    // A journal left valid after a failed write would be replayed over
    // whatever comes next.
    if (!m_storeJournal.finish() || !written) {
        m_stationCount = written ? m_stationCount : oldCount;
        HUX::fail(HUX::CollWriteErr, QStringLiteral("%1: the remaining records could not be written")
                                         .arg(headerFilePath()));
        return 0;
    }
    m_coldHeaderReads = ColdReads;
    // The next block goes after the last remaining station's.
    RecordInfo last;
    if (m_stationCount == 0)
        m_appendOffset = 0;
    else if (readRecordInfo(m_stationCount - 1, &last) == HUX::NoErr)
        m_appendOffset = last.end();
    else
        m_appendOffset = -1;
    return n;
}

// --- Copying, packing, renaming ------------------------------------------------------

bool PGenCollection::copyTo(const QString &targetPath, QStringList *viewFiles,
                            RProgress *progress)
{
    if (!targetPath.endsWith(QLatin1String(".var")))
        return false;
    QString folder, name, suffix;
    splitFilePath(targetPath, folder, name, suffix);
    const QString target = folder + name;
    // Replacing the target's files would delete the collection's own.
    if (QFileInfo(target + QStringLiteral(".hob")).absoluteFilePath()
        == QFileInfo(headerFilePath()).absoluteFilePath())
        return false;

    // Without its own variables the collection cannot write the target's
    // header; nothing is touched then.
    if (readVariableDefinitions() != HUX::NoErr)
        return false;
    const int depth = progress ? progress->begin(CopyingTask, 3, 1.0) : 0;
    HUX::Status status = HUX::NoErr;
    const bool wasOpen = m_header != nullptr;
    if (wasOpen)
        closeBinaryFiles();

    if (status == HUX::NoErr) {
        if (!replaceCopy(headerFilePath(), target + QStringLiteral(".hob")))
            status = HUX::CollCopyErr;
        if (progress)
            progress->step();
    }
    if (status == HUX::NoErr) {
        if (!replaceCopy(dataFilePath(), target + QStringLiteral(".dob")))
            status = HUX::CollCopyErr;
        if (progress)
            progress->step();
    }
    if (status == HUX::NoErr) {
        for (const char *s : sideSuffixes) {
            const QString source = m_stem + QLatin1String(s);
            if (QFileInfo::exists(source))
                replaceCopy(source, target + QLatin1String(s));
        }
        if (QDir(folder).absolutePath() != QDir(m_folder).absolutePath()) {
            const QString view = recentViewFile();
            const QString copy = folder + QFileInfo(view).fileName();
            if (!view.isEmpty() && QFileInfo::exists(view) && !isLinkOrExists(copy)
                && QFile::copy(view, copy) && viewFiles)
                viewFiles->append(copy);
        }
        if (progress)
            progress->step();
        status = writeDescriptor(targetPath);
    }

    if (wasOpen)
        openBinaryFiles(m_accessMode);
    if (progress)
        progress->end(depth);
    if (status != HUX::NoErr)
        deleteFiles(targetPath, true);
    return status == HUX::NoErr;
}

HUX::Status PGenCollection::packToZip(const QString &zipPath, RProgress *progress)
{
    ZipDevice zip;
    if (!zip.openArchive(zipPath, QIODevice::WriteOnly))
        return HUX::CollCopyErr;
    const int depth = progress ? progress->begin(CopyingTask, 3, 1.0) : 0;
    // The archive takes the stations stored so far, counted.
    if (m_accessMode == ReadWrite && m_header && m_data)
        writeStationCount(-1);
    const char *const suffixes[] = {".var", ".hob", ".dob", ".idv",
                                    ".log", ".cfl", ".info", ".settings"};
    for (const char *s : suffixes) {
        const QString file = m_name + QLatin1String(s);
        if (QFileInfo::exists(m_folder + file))
            zip.addFile(file, m_folder);
        if (progress && (qstrcmp(s, ".hob") == 0 || qstrcmp(s, ".dob") == 0))
            progress->step();
    }
    const QString view = recentViewFile();
    if (!view.isEmpty() && QFileInfo::exists(view)) {
        QString viewFolder, viewName;
        splitFilePath(view, viewFolder, viewName);
        zip.addFile(viewName, viewFolder);
    }
    if (progress)
        progress->end(depth);
    zip.close();
    return HUX::NoErr;
}

bool PGenCollection::renameFiles(const QString &newPath, QString &recentView,
                                 QStringList *viewFiles)
{
    QString folder, name, suffix;
    splitFilePath(newPath, folder, name, suffix);
    const QString newStem = folder + name;
    if (suffix != QLatin1String(".var")
        || QFileInfo(newStem).absoluteFilePath() == QFileInfo(m_stem).absoluteFilePath())
        return false;
    // A collection of the new name is replaced. Each file of the family
    // first gets a second name beside its target and only then takes the
    // target's place, so that a file that cannot be placed leaves both
    // collections whole under their names.
    const char *const family[] = {".var", ".hob", ".dob"};
    bool replacing = false;
    for (const char *s : family)
        replacing = replacing || isLinkOrExists(newStem + QLatin1String(s));
    QStringList staged;
    QStringList moved;
    for (const char *s : family) {
        const QString source = m_stem + QLatin1String(s);
        if (!QFileInfo::exists(source))
            continue;
        const QString target = newStem + QLatin1String(s) + QStringLiteral(".~renaming");
        if (isLinkOrExists(target))
            QFile::remove(target);
        if (!placeUnderNewName(source, target)) {
            for (const QString &p : qAsConst(staged))
                QFile::remove(p);
            return false;
        }
        staged.append(target);
        moved.append(source);
    }
    if (replacing) {
        // What the replaced collection kept beside its files (inventory,
        // journals of an interrupted write) would be taken for this one's.
        for (const char *s : {".inv", ".inventory", ".cid", ".~records", ".~stores"})
            QFile::remove(newStem + QLatin1String(s));
        for (const char *s : family) {
            if (!QFileInfo::exists(m_stem + QLatin1String(s)))
                QFile::remove(newStem + QLatin1String(s));
        }
    }
    for (const QString &p : qAsConst(staged)) {
        if (!renameFile(p, p.left(p.size() - int(std::strlen(".~renaming"))))) {
            for (const QString &left : qAsConst(staged))
                QFile::remove(left);
            return false;
        }
    }
    for (const char *s : {".idv", ".log", ".info", ".settings", ".cfl"}) {
        const QString source = m_stem + QLatin1String(s);
        if (!QFileInfo::exists(source))
            continue;
        const QString target = newStem + QLatin1String(s);
        if (isLinkOrExists(target))
            QFile::remove(target);
        if (placeUnderNewName(source, target))
            moved.append(source);
    }
    for (const QString &old : qAsConst(moved))
        QFile::remove(old);

    if (!recentView.isEmpty()) {
        const QString target = folder + QFileInfo(recentView).fileName();
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(recentView).absoluteFilePath()
            && QFileInfo::exists(recentView) && renameFile(recentView, target))
            recentView = target;
        if (viewFiles)
            viewFiles->append(recentView);
    }
    return true;
}

// --- Adopting another collection's files ---------------------------------------------

bool PGenCollection::adoptFiles(const QString &otherStem, const RetryCallback &retry)
{
    const bool wasOpen = (m_stateWord & StateFilesOpen) != 0;
    closeBinaryFiles();
    m_stateWord &= ~StateFilesOpen;

    bool adopted = false;
    for (;;) {
        // A file that is gone already counts as removed.
        const bool headerGone =
            !isLinkOrExists(headerFilePath()) || QFile::remove(headerFilePath());
        const bool dataGone =
            headerGone && (!isLinkOrExists(dataFilePath()) || QFile::remove(dataFilePath()));
        if (headerGone && dataGone) {
            adopted = renameFile(otherStem + QStringLiteral(".hob"), headerFilePath())
                      && renameFile(otherStem + QStringLiteral(".dob"), dataFilePath());
            break;
        }
        if (!retry || !retry(m_name))
            break;
    }
    // The other collection goes only when it handed over both files; else
    // what is left of it is all there is.
    if (adopted)
        deleteFiles(otherStem + QStringLiteral(".var"), true);

    // The inventory describes the files that are gone; neither it nor its
    // cache may survive into the new ones.
    if (m_inventory) {
        m_inventory->record()->release();
        delete m_inventory;
        m_inventory = nullptr;
    }
    QFile::remove(m_inventoryFilePath);

    if (wasOpen)
        open();
    return adopted;
}

// --- Deleting ----------------------------------------------------------------------

HUX::Status PGenCollection::deleteFiles(const QString &varPath, bool all)
{
    if (!varPath.endsWith(QLatin1String(".var")))
        return HUX::UnknownFileTypeErr;
    if (!QFile::remove(varPath) && isLinkOrExists(varPath))
        return HUX::CollDelErr;
    const QString stem = varPath.left(varPath.size() - 4);
    for (const char *s : {".hob", ".dob", ".idv", ".inv", ".inventory", ".cid", ".cfl", ".~records", ".~stores",
                          ".settings"})
        QFile::remove(stem + QLatin1String(s));
    if (all) {
        QFile::remove(stem + QStringLiteral(".log"));
        QFile::remove(stem + QStringLiteral(".info"));
    }
    return HUX::NoErr;
}
