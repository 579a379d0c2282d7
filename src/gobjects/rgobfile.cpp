// Opening graphics-object files ".gob" for reading and writing.
#include "rgobject.h"
#include "fileutils.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Reads one whole line (without its line end) into line; false at the end
// of the file.
bool readWholeLine(FILE *f, QByteArray *line)
{
    line->clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line->append(char(c));
    }
    if (line->endsWith('\r'))
        line->chop(1);
    return any;
}

// The version of a header line, read as "%d" at its seventh character;
// false when the line is no header.
bool headerVersion(const QByteArray &line, int *version)
{
    if (!line.contains("GOB1.") || line.size() < 7)
        return false;
    const QByteArray rest = line.mid(6, 12).trimmed();
    char *end = nullptr;
    const long v = std::strtol(rest.constData(), &end, 10);
    if (end == rest.constData())
        return false;
    *version = int(std::clamp<long>(v, INT_MIN, INT_MAX));
    return true;
}

} // namespace

FILE *RGObject::openGobFile(const QString &path, int *version)
{
    const QByteArray name = QFile::encodeName(path);
    // A FIFO or device would make the open wait for ever.
    if (!isRegularFileToRead(path))
        return nullptr;
    FILE *f = std::fopen(name.constData(), "rb");
    if (!f)
        return nullptr;
    QByteArray line;
    int v = 0;
    const bool header = readWholeLine(f, &line) && headerVersion(line, &v);
    if (!header || v >= 5 || !readWholeLine(f, &line)) {
        std::fclose(f);
        return nullptr;
    }
    if (version)
        *version = v;
    return f;
}

FILE *RGObject::openGobFileForWrite(const QString &path, bool overwrite)
{
    const QByteArray name = QFile::encodeName(path);
    if (!overwrite) {
        if (FILE *old = std::fopen(name.constData(), "rb")) {
            QByteArray line;
            int v = 0;
            const bool header = readWholeLine(old, &line) && headerVersion(line, &v);
            std::fclose(old);
            if (header && (v == 3 || v == 4))
                return std::fopen(name.constData(), "ab");
        }
    }
    FILE *f = std::fopen(name.constData(), "wb");
    if (!f)
        return nullptr;
    std::fprintf(f, "%%GOB1.%02d graphics objects\n\n", 4);
    return f;
}
