#ifndef GSWCHECKS_H
#define GSWCHECKS_H

// Check values of the GSW library as python3-gsw ships them, read through
// gswcheckvalues.py beside this file.

#include "testsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <vector>

namespace gswchecks {

struct CheckCase
{
    double tolerance = 0.0;
    std::vector<std::vector<double>> rows; // inputs..., expected
    bool ok = false;
};

inline QString scriptPath()
{
    return QFileInfo(testsupport::dataPath(QStringLiteral("../derived/seawater/gswcheckvalues.py"))).absoluteFilePath();
}

// The points of the check casts for one result: its npz key, the keys of
// the inputs in argument order, and the key of the tolerance when it is not
// the result's key followed by "_ca".
inline CheckCase load(const QString &expected, const QStringList &inputs, const QString &tolerance = QString())
{
    CheckCase c;
    QProcess p;
    QStringList args{scriptPath(), expected, inputs.join(QLatin1Char(','))};
    if (!tolerance.isEmpty())
        args << tolerance;
    p.start(testsupport::python3(), args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitCode() != 0)
        return c;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    bool first = true;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (line.trimmed().isEmpty())
            continue;
        std::vector<double> values;
        for (const QByteArray &f : fields)
            values.push_back(f.toDouble());
        if (first) {
            c.tolerance = values.at(0);
            first = false;
        } else {
            c.rows.push_back(values);
        }
    }
    c.ok = !first && !c.rows.empty();
    return c;
}

inline bool available()
{
    return testsupport::pythonHas({QStringLiteral("numpy"), QStringLiteral("gsw")});
}

} // namespace gswchecks

#endif
