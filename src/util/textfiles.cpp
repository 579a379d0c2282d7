#include "textfiles.h"

#include "fileutils.h"
#include "platform.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>
#include <cerrno>
#include <cstdio>
#include <memory>

bool appendLinesToFile(const QString &fileName, const QStringList &lines, bool replace)
{
    if (fileName.isEmpty())
        return false;
    if (replace)
        QFile::remove(fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    for (const QString &line : lines)
        out << line << '\n';
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

bool appendLineToFile(const QString &fileName, const QString &line)
{
    return appendLinesToFile(fileName, QStringList{line}, false);
}

namespace {

QStringList readAllLines(const QString &fileName, QTextCodec *codec)
{
    QStringList lines;
    QFile file(fileName);
    if (!isRegularFileToRead(fileName) || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    QTextStream in(&file);
    in.setCodec(codec);
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

struct FileCloser
{
    void operator()(FILE *file) const
    {
        if (file)
            std::fclose(file);
    }
};
using CFile = std::unique_ptr<FILE, FileCloser>;

CFile openC(const QString &path, const char *mode)
{
    // Reading a FIFO or a device would wait for ever.
    if (mode[0] == 'r' && !isRegularFileToRead(path))
        return CFile(nullptr);
    return CFile(std::fopen(QFile::encodeName(path).constData(), mode));
}

// The temporary file of an in-place conversion, made exclusively so that a
// file already there (or a second conversion in the same folder) is never
// overwritten.
CFile createInPlaceTemp(const QString &folder, QString *tempPath)
{
    for (int n = 0; n < 1000; ++n) {
        const QString path = folder + (n == 0 ? QStringLiteral("HUXtmp.dat") : QStringLiteral("HUXtmp(%1).dat").arg(n));
        CFile file = openC(path, "wbx");
        if (file) {
            *tempPath = path;
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    return CFile();
}

} // namespace

bool appendFileToFile(const QString &targetFileName, const QString &sourceFileName)
{
    QFile source(sourceFileName);
    if (!isRegularFileToRead(sourceFileName) || !source.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    source.close();
    return appendLinesToFile(targetFileName, readAllLines(sourceFileName, QTextCodec::codecForName("UTF-8")),
                             false);
}

QStringList readLinesFromFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return QStringList();
    return readAllLines(fileName, QTextCodec::codecForName("UTF-8"));
}

QStringList readListFile(const QString &fileName, const QString &tempFolder)
{
    if (!isRegularFileToRead(fileName))
        return QStringList();
    QString path = fileName;
    QString folder = tempFolder;
    if (convertCrLineEndings(path, folder) == -1)
        return QStringList();
    // Lists written here are UTF-8; older ones in the 8-bit code page read
    // as before.
    QTextCodec *codec = Platform::local8BitCodec();
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
            QTextCodec::ConverterState state;
            utf8->toUnicode(bytes.constData(), bytes.size(), &state);
            if (state.invalidChars == 0 && state.remainingChars == 0)
                codec = utf8;
        }
    }
    const QStringList lines = readAllLines(path, codec);
    if (path != fileName)
        QFile::remove(path);
    return lines;
}

QStringList readExistingFileList(const QString &fileName, const QString &tempFolder)
{
    QStringList lines = readListFile(fileName, tempFolder);
    for (int i = lines.size() - 1; i >= 0; --i) {
        if (!QFileInfo(lines.at(i)).isFile())
            lines.removeAt(i);
    }
    return lines;
}

bool writeTextFile(const QString &fileName, const QString &text, bool append, QString *errorText)
{
    if (fileName.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("No file name specified.");
        return false;
    }
    // A replaced file goes through a temporary file, so a failed write keeps
    // the previous version.
    std::unique_ptr<QFileDevice> file;
    if (append)
        file = std::make_unique<QFile>(fileName);
    else
        file = std::make_unique<QSaveFile>(fileName);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | QIODevice::Text | (append ? QIODevice::Append : QIODevice::Truncate);
    if (!file->open(mode)) {
        if (errorText)
            *errorText = file->errorString();
        return false;
    }
    QTextStream out(file.get());
    out.setCodec(Platform::local8BitCodec());
    out << text << '\n';
    out.flush();
    // The device's buffer is flushed here: a refused write would otherwise
    // show only when the file closes, unseen.
    bool ok = out.status() == QTextStream::Ok && file->flush() && file->error() == QFileDevice::NoError;
    if (!append && ok) {
        QString why;
        ok = commitSaveFile(*static_cast<QSaveFile *>(file.get()), &why);
        if (!ok && errorText)
            *errorText = why;
        return ok;
    }
    if (!ok && errorText)
        *errorText = file->errorString();
    return ok;
}

int countLinesInFile(const char *path)
{
    if (!path || !isRegularFileToRead(QFile::decodeName(path)))
        return 0;
    CFile file(std::fopen(path, "rb"));
    if (!file)
        return 0;
    int lines = 0;
    int last = EOF;
    for (int c; (c = std::getc(file.get())) != EOF; last = c) {
        if (c == '\n')
            ++lines;
    }
    if (last != EOF && last != '\n')
        ++lines;
    return lines;
}

int detectEndOfLine(const QString &path)
{
    CFile file = openC(path, "rb");
    if (!file)
        return -1;
    FILE *f = file.get();
    int c = std::getc(f);
    if (c == 0xFE || c == 0xFF) {
        c = std::getc(f);
        if (c == 0xFE || c == 0xFF)
            return 11;
    }
    for (; c != EOF; c = std::getc(f)) {
        if (c == '\n')
            return 2;
        if (c == '\r')
            return std::getc(f) == '\n' ? 1 : 3;
    }
    return std::ferror(f) ? -1 : 2;
}

int convertEndOfLine(const QString &outputPath, const QString &inputPath, int mode)
{
    const bool inPlace = outputPath == inputPath;
    CFile in = openC(inputPath, "rb");
    if (!in)
        return 0;
    QString target = outputPath;
    CFile out;
    if (inPlace) {
        QString folder, name;
        splitFilePath(outputPath, folder, name);
        out = createInPlaceTemp(folder, &target);
    } else {
        out = openC(outputPath, "wb");
    }
    if (!out)
        return 0;

    FILE *src = in.get();
    FILE *dst = out.get();
    bool ok = true;
    if (mode == 1 || mode == 2 || mode == 3) {
        bool afterCr = false;
        for (int c; ok && (c = std::getc(src)) != EOF;) {
            switch (mode) {
            case 1:
                ok = c == '\n' ? std::fputs("\r\n", dst) >= 0 : std::putc(c, dst) != EOF;
                break;
            case 2:
                if (c == '\r')
                    ok = std::fputs("\r\n", dst) >= 0;
                else if (!(c == '\n' && afterCr))
                    ok = std::putc(c, dst) != EOF;
                afterCr = c == '\r';
                break;
            case 3:
                if (c != '\r')
                    ok = std::putc(c, dst) != EOF;
                break;
            }
        }
        ok = ok && !std::ferror(src);
    }
    in.reset();
    FILE *done = out.release();
    ok = (std::fflush(done) == 0) && ok;
    ok = (std::fclose(done) == 0) && ok;

    const QByteArray targetName = QFile::encodeName(target);
    if (!ok) {
        // Half a copy is no copy; the input stays as it was.
        std::remove(targetName.constData());
        return 0;
    }
    if (inPlace && std::rename(targetName.constData(), QFile::encodeName(outputPath).constData()) != 0) {
        std::remove(targetName.constData());
        return 0;
    }
    return 1;
}

int convertCrLineEndings(QString &path, QString &tempFolder)
{
    const int kind = detectEndOfLine(path);
    if (kind == -1)
        return -1;
    if (kind != 3)
        return 0;
    if (tempFolder.isEmpty())
        return -1;
    appendDirSeparator(tempFolder);
    const QString copy = uniqueFileName(tempFolder + QStringLiteral("HUX_EOL_%1").arg(QFileInfo(path).fileName()));
    const QString previous = path;
    path = copy;
    return convertEndOfLine(copy, previous, 2) == 1 ? 1 : -1;
}
