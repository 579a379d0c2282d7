#ifndef NCINVENTORY_H
#define NCINVENTORY_H

// What python3-netCDF4 says about a netCDF file, as the reference against
// which the readers' imports are checked: every variable with its
// dimensions and kind of values, a variable's values with the masked ones
// (fill values) as -1e10, its characters; and the check that an import left
// no variable of the file out without a word.

#include "testsupport.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

namespace ncinventory {

struct NcVar
{
    QString name;
    QStringList dims;
    char kind = 0; // numpy's kind: 'f' float, 'i' / 'u' integer, 'S' character
    bool isNumber() const { return kind == 'f' || kind == 'i' || kind == 'u'; }
};

// A python string literal of the text.
inline QString pyText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

inline bool haveNetCdf4()
{
    return testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")});
}

inline QVector<NcVar> variables(const QString &file, bool *ok)
{
    const QString script = QStringLiteral("import netCDF4\n"
                                          "d = netCDF4.Dataset(%1)\n"
                                          "for n, v in d.variables.items():\n"
                                          "    print(n + '|' + ','.join(v.dimensions) + '|' + v.dtype.kind)\n")
                               .arg(pyText(file));
    const QByteArray out = testsupport::runPython(script, ok);
    QVector<NcVar> vars;
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() != 3 || parts.at(2).isEmpty())
            continue;
        vars.push_back({parts.at(0), parts.at(1).split(QLatin1Char(','), Qt::SkipEmptyParts),
                        parts.at(2).at(0).toLatin1()});
    }
    return vars;
}

// The values in storage order, -1e10 where netCDF4 masks them.
inline std::vector<double> values(const QString &file, const QString &variable, bool *ok)
{
    const QString script =
        QStringLiteral("import netCDF4, numpy\n"
                       "d = netCDF4.Dataset(%1)\n"
                       "a = numpy.ma.asarray(d.variables[%2][:], dtype=float)\n"
                       "print(' '.join(repr(float(x)) for x in numpy.ma.filled(a, -1e10).ravel()))\n")
            .arg(pyText(file), pyText(variable));
    return testsupport::runPythonNumbers(script, ok);
}

// The characters of a character variable in storage order.
inline QByteArray chars(const QString &file, const QString &variable, bool *ok)
{
    const QString script = QStringLiteral("import netCDF4, sys\n"
                                          "d = netCDF4.Dataset(%1)\n"
                                          "v = d.variables[%2]\n"
                                          "v.set_auto_chartostring(False)\n"
                                          "sys.stdout.write(''.join(c.decode('latin-1') or ' ' for c in "
                                          "v[:].filled(b' ').ravel()))\n")
                               .arg(pyText(file), pyText(variable));
    return testsupport::runPython(script, ok);
}

// A flag or error companion of another variable of the file (by the
// format's suffixes, or one of the format's own flag variables).
inline bool isCompanion(const QVector<NcVar> &vars, const NcVar &v, const QStringList &flagVariables = {})
{
    if (flagVariables.contains(v.name))
        return true;
    for (const char *suffix : {"_QC", "_ERROR"}) {
        const QLatin1String s(suffix);
        if (!v.name.endsWith(s))
            continue;
        const QString stem = v.name.left(v.name.size() - s.size());
        for (const NcVar &other : vars) {
            if (other.name == stem)
                return true;
        }
    }
    return false;
}

// The variables that must be accounted for (the test's choice) that are
// neither among the imported names nor named by a warning of the log that
// names the file.
inline QStringList unaccounted(const QVector<NcVar> &vars, const std::function<bool(const NcVar &)> &mustAccount,
                               const QStringList &imported, const QStringList &log, const QString &fileName,
                               const QStringList &flagVariables = {})
{
    QStringList out;
    for (const NcVar &v : vars) {
        if (isCompanion(vars, v, flagVariables) || !mustAccount(v) || imported.contains(v.name))
            continue;
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(v.name)));
        bool named = false;
        for (const QString &line : log)
            named = named || (line.startsWith(QLatin1String("WARNING:")) && line.contains(fileName)
                              && word.match(line).hasMatch());
        if (!named)
            out << v.name;
    }
    return out;
}

} // namespace ncinventory

#endif
