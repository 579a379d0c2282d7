// Choosing the import files of a run and turning each into readers:
// archives are unpacked below the run's import folder, text files with bare
// carriage returns are rewritten with line feeds.

#include "rimporter.h"

#include "archives.h"
#include "fileutils.h"
#include "huxerror.h"
#include "rfilekind.h"
#include "rfilereader.h"
#include "rimportfiledialogs.h"
#include "textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Numbers the unpack folders of all importers of the program run, so no two
// chosen files ever share one.
int nextUnpackNumber()
{
    static int counter = 0;
    return ++counter;
}

bool isTarGz(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".tgz")) || lower.endsWith(QLatin1String(".tar.gz"));
}

bool isOtherArchive(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".gz")) || lower.endsWith(QLatin1String(".zip"));
}

// Writes the file with every bare carriage return turned into a line feed;
// target may be the file itself.
bool rewriteCrAsLf(const QString &target, const QString &source)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    in.close();
    data.replace('\r', '\n');
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(data) != data.size()) {
        out.cancelWriting();
        return false;
    }
    return commitSaveFile(out);
}

QString folderWithSeparator(const QString &path)
{
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

bool RImporter::isQuiet() const
{
    return !m_fileDialogs || m_fileDialogs->isQuiet();
}

bool RImporter::selectImportFiles(QStringList &files, QString &folder)
{
    files.clear();
    QStringList chosen;
    if (isQuiet()) {
        const QString text = folder;
        if (text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'))) {
            const QFileInfo pattern(text);
            const QDir dir(pattern.absolutePath());
            const QFileInfoList entries =
                dir.entryInfoList(QStringList{pattern.fileName()}, QDir::Files, QDir::Name);
            for (const QFileInfo &entry : entries)
                chosen << entry.absoluteFilePath();
        } else if (!text.isEmpty()) {
            chosen << QFileInfo(text).absoluteFilePath();
        }
    } else {
        chosen = m_fileDialogs->chooseImportFiles(m_selectionTitle, folder, m_fileFilter);
        for (QString &path : chosen)
            path = QFileInfo(path).absoluteFilePath();
    }
    if (chosen.isEmpty())
        return false;

    QString listFile;
    if (chosen.size() == 1 && RFileKind(chosen.first()).isListFile()) {
        listFile = chosen.first();
        if (!isQuiet())
            m_fileDialogs->showBusyMessage(QStringLiteral("Extracting file names from list."));
        // Entries relative to the list file's folder would otherwise depend
        // on the working folder of the program.
        const QString base = folderWithSeparator(listFile);
        const QStringList lines = readListFile(listFile, m_importFolder);
        chosen.clear();
        for (const QString &line : lines) {
            const QString entry = line.trimmed();
            if (!entry.isEmpty())
                chosen << resolveRelativePath(entry, base);
        }
        if (!isQuiet())
            m_fileDialogs->hideBusyMessage();
    }
    if (chosen.isEmpty()) {
        if (!isQuiet())
            m_fileDialogs->warning(m_selectionTitle, QStringLiteral("No import file found!"));
        return false;
    }

    files = chosen;
    folder = QFileInfo(listFile.isEmpty() ? chosen.first() : listFile).absolutePath();
    if (m_outputFolder.isEmpty())
        m_outputFolder = folder + QLatin1Char('/');
    return true;
}

int RImporter::addImportFile(const QString &path, QList<RFileReader *> &readers)
{
    const QFileInfo info(path);
    QString notRegular;
    if (info.exists() && !isRegularFileToRead(path, &notRegular)) {
        // A FIFO or device would make the reader wait for ever.
        m_messageLog.addError(QStringLiteral("%1: failed to read file: %2")
                                  .arg(path, notRegular.mid(QDir::toNativeSeparators(path).size() + 2)));
        return 0;
    }
    if (!info.isFile() || !info.isReadable() || info.size() <= 0) {
        // Named, as every line of the log names its file: a folder, a
        // missing, unreadable or empty file.
        m_messageLog.addError(QStringLiteral("%1: failed to read file").arg(path));
        return 0;
    }

    const int number = nextUnpackNumber();
    // Without an import folder nothing may be unpacked: the folder would
    // otherwise resolve against the working folder.
    const QString unpackFolder =
        m_importFolder.isEmpty() ? QString() : QStringLiteral("%1unzip_%2/").arg(m_importFolder).arg(number);
    const bool tarGz = isTarGz(path);
    const bool archive = tarGz || isOtherArchive(path);
    if (archive && (unpackFolder.isEmpty() || !QDir().mkpath(unpackFolder))) {
        m_messageLog.addError(QStringLiteral("failed to create directory %1").arg(unpackFolder));
        return 0;
    }

    QStringList files;
    if (tarGz) {
        unpackTarGz(path, unpackFolder, m_messageLog);
        findFiles(unpackFolder, QStringLiteral("*"), true, files);
    } else if (archive) {
        unpackNestedArchives(path, unpackFolder, true, m_messageLog);
        findFiles(unpackFolder, QStringLiteral("*"), true, files);
    } else {
        files << path;
    }

    int count = 0;
    for (QString file : files) {
        if (!RFileKind(file).isNetCdf() && detectEndOfLine(file) == 3) {
            QString target = file;
            bool folderReady = true;
            if (file == path) {
                target = unpackFolder + QFileInfo(file).fileName();
                folderReady = !unpackFolder.isEmpty() && QDir().mkpath(unpackFolder);
            }
            if (folderReady) {
                if (!rewriteCrAsLf(target, file))
                    continue;
                file = target;
            }
        }
        RFileReader *reader = createFileReader(path, file);
        if (!reader) {
            m_messageLog.addError(HUX::lastErrorText());
            continue;
        }
        readers.append(reader);
        ++count;
    }
    if (files.size() > 1)
        m_messageLog.addInfo(QStringLiteral("%1 import files extracted into %2.").arg(count).arg(unpackFolder));
    return count;
}
