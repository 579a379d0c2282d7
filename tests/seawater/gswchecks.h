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

// One result of the check casts: its npz key, the keys of the inputs in
// argument order (or constants such as "0.5"), and the key of the tolerance
// when it is not the result's key followed by "_ca".
struct Request
{
    QString expected;
    QStringList inputs;
    QString tolerance;
};

inline QString scriptPath()
{
    return QFileInfo(testsupport::dataPath(QStringLiteral("../seawater/gswcheckvalues.py"))).absoluteFilePath();
}

// All requests in one run of python3 (its start costs most of the time).
inline std::vector<CheckCase> loadAll(const std::vector<Request> &requests)
{
    std::vector<CheckCase> cases(requests.size());
    QStringList args{scriptPath()};
    for (const Request &r : requests) {
        QString item = r.expected + QLatin1Char(':') + r.inputs.join(QLatin1Char(','));
        if (!r.tolerance.isEmpty())
            item += QLatin1Char(':') + r.tolerance;
        args << item;
    }
    QProcess p;
    p.start(testsupport::python3(), args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000) || p.exitCode() != 0)
        return cases;
    int current = -1;
    bool needTolerance = false;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QByteArray text = line.simplified();
        if (text.isEmpty())
            continue;
        if (text.startsWith('#')) {
            ++current;
            needTolerance = true;
            if (current >= int(cases.size()))
                break;
            continue;
        }
        if (current < 0)
            continue;
        std::vector<double> values;
        for (const QByteArray &f : text.split(' '))
            values.push_back(f.toDouble());
        if (needTolerance) {
            cases[current].tolerance = values.at(0);
            needTolerance = false;
        } else {
            cases[current].rows.push_back(values);
            cases[current].ok = true;
        }
    }
    return cases;
}

inline CheckCase load(const QString &expected, const QStringList &inputs, const QString &tolerance = QString())
{
    return loadAll({{expected, inputs, tolerance}}).front();
}

inline bool available()
{
    return testsupport::pythonHas({QStringLiteral("numpy"), QStringLiteral("gsw")});
}

} // namespace gswchecks

#endif
