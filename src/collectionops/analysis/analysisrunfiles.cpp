/*
 * Prepares input files for reading, names and opens result files, and reads lines into fixed
 * buffers. An input whose line endings need converting is read from a temporary copy, which
 * AnalysisInputFile owns and removes on release, on the next prepare or on destruction.
 */
#include "analysisrunfiles.h"

#include "fileutils.h"
#include "textfiles.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

AnalysisInputFile::~AnalysisInputFile()
{
    release();
}

bool AnalysisInputFile::prepare(const QString &path, const QString &tempFolder)
{
    release();
    QString readPath = path;
    QString folder = tempFolder;
    const int converted = convertCrLineEndings(readPath, folder);
    if (converted < 0) {
        // A failed conversion may leave a partial copy behind.
        if (readPath != path)
            QFile::remove(readPath);
        return false;
    }
    m_readPath = readPath;
    m_converted = converted == 1;
    return QFileInfo(m_readPath).isReadable();
}

void AnalysisInputFile::release()
{
    // Only a converted copy is removed; otherwise m_readPath is the caller's own file.
    if (m_converted)
        QFile::remove(m_readPath);
    m_converted = false;
}

QString taggedResultPath(const QString &path, const QString &tag)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // "run.1.txt" with the tag "_a" becomes "run.1_a.txt", as only the last suffix is split off.
    QString name = info.completeBaseName() + tag;
    // A label such as "Oxygen [ml/l]" must not open a folder of its own.
    makeValidFileName(name);
    if (!suffix.isEmpty())
        name += QLatin1Char('.') + suffix;
    return info.path() + QLatin1Char('/') + name;
}

FILE *createResultFile(const QString &path)
{
    return std::fopen(QFile::encodeName(path).constData(), "w+");
}

bool readLineInto(FILE *file, char *buffer, int size)
{
    if (!std::fgets(buffer, size, file))
        return false;
    const size_t n = std::strlen(buffer);
    // No newline in the buffer means the line was cut: with size 8, "abcdefghij" yields "abcdefg",
    // and the rest is skipped so that the next call starts on a new line.
    if (n > 0 && buffer[n - 1] != '\n' && !std::feof(file)) {
        int c;
        while ((c = std::fgetc(file)) != EOF && c != '\n') {
        }
    }
    return true;
}
