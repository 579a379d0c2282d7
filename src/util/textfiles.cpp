#include "textfiles.h"

#include <QFile>
#include <QTextStream>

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
