#ifndef NCFIXTURE_H
#define NCFIXTURE_H

// netCDF test files are made from the CDL texts in tests/data/netcdf by the
// netCDF tools' own ncgen, in the file kind a test asks for, so the reader is
// checked against files it did not write itself.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ncfixture {

// ncgen's file kinds: "nc3" classic, "nc6" 64-bit offset, "nc4" netCDF-4,
// "nc7" netCDF-4 classic model.
inline QString cdlPath(const QString &name)
{
    return QStringLiteral(TIDESCOPE_NC_FIXTURES "/") + name;
}

// Makes <folder>/<stem>.nc from a CDL file of tests/data/netcdf (or from a
// CDL text when cdl holds one); empty when ncgen fails, with its messages in
// error.
inline QString makeNc(const QString &folder, const QString &stem, const QString &cdl,
                      const QString &kind = QStringLiteral("nc3"), QString *error = nullptr)
{
    QString source = cdl;
    if (!cdl.contains(QLatin1Char('{'))) {
        source = cdlPath(cdl);
    } else {
        source = QDir(folder).filePath(stem + QStringLiteral(".cdl"));
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write(cdl.toUtf8());
    }
    const QString out = QDir(folder).filePath(stem + QStringLiteral(".nc"));
    QProcess ncgen;
    ncgen.start(QStringLiteral("ncgen"), {QStringLiteral("-k"), kind, QStringLiteral("-o"), out, source});
    if (!ncgen.waitForFinished(60000) || ncgen.exitStatus() != QProcess::NormalExit
        || ncgen.exitCode() != 0) {
        if (error)
            *error = QString::fromLocal8Bit(ncgen.readAllStandardError());
        return QString();
    }
    return out;
}

// ncdump's text of a file ("-v" variables when given), for tests that
// compare with what the netCDF tools show.
inline QString ncdump(const QString &file, const QStringList &arguments = QStringList())
{
    QProcess p;
    p.start(QStringLiteral("ncdump"), QStringList(arguments) << file);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace ncfixture

#endif
