#ifndef RTRACEGASHISTORY_H
#define RTRACEGASHISTORY_H

#include <QString>
#include <QVector>

// The atmospheric history of one trace gas (CFC-11, CFC-12, CFC-10,
// CFC-113, CH4 or SF6): mixing ratios of the northern and the southern
// hemisphere by time, read from a plain text file, and the atmospheric
// value at a time and latitude.
//
// The file: line 1 is a header and is skipped; every following line holds
// three numbers separated by white space (time, northern value, southern
// value), parsed in single precision. The table ends at the first line that
// does not give three numbers. Only the first 199 characters of a line
// count. Times ascend, in the unit of the station time (decimal years).
class RTraceGasHistory
{
public:
    // The history file's name for a trace-gas saturation or partial-pressure
    // kind (kinds 7, 8, 24 to 33: "atmcfc11.his" ...); empty for any other
    // kind. The files live in the installation's "include/atmhist/".
    static QString fileNameForKind(int kind);

public:
    RTraceGasHistory() = default;
    explicit RTraceGasHistory(const QString &path);

    // Clears the table and reads the file; the number of rows (0 when the
    // file cannot be opened).
    int load(const QString &path);

    // The northern value north of 30 N, the southern one south of 30 S,
    // blended linearly in between; -1e10 for an empty table, a time outside
    // the table's times or a latitude outside -90 to 90.
    double value(double time, double latitude) const;

    int rowCount() const { return m_times.size(); }
    QString fileName() const { return m_fileName; }
    const QVector<double> &times() const { return m_times; }
    const QVector<double> &northernValues() const { return m_north; }
    const QVector<double> &southernValues() const { return m_south; }

private:
    QString m_fileName;
    QVector<double> m_times;
    QVector<double> m_north;
    QVector<double> m_south;
};

#endif
