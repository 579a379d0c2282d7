#ifndef P35CONVERSIONTABLE_H
#define P35CONVERSIONTABLE_H

#include <QList>
#include <QString>
#include <QStringList>

// Unit conversions of SeaDataNet variables: per parameter code (or "ANY")
// and pair of P06 unit codes a factor and an offset, value x factor +
// offset, in the order the entries were added. A factor or offset that was
// no number holds the missing value -1e10.
//
// The conversion file is tab-separated text, one entry a line:
// parameter code or "ANY", source unit, target unit, factor, offset (further
// fields ignored). Lines beginning with "//" or "P35 PARAMETER CODE", lines
// with fewer than five fields and lines with an empty first field are
// skipped. The file is read as UTF-8, or as Windows-1252 when its bytes are
// no valid UTF-8.
class P35ConversionTable
{
public:
    P35ConversionTable() = default;
    explicit P35ConversionTable(const QString &path);

    // Appends the file's entries; the number of entries afterwards, 0 when
    // the file cannot be read.
    int read(const QString &path);
    void append(const QString &key, const QString &sourceUnit, const QString &targetUnit,
                double factor, double offset);

    // Factor and offset from source to target unit for the parameter: 1 and 0
    // for equal units, else the first entry of the unit pair whose key is
    // "ANY" or the parameter. False, outputs unchanged, when none is known.
    bool conversion(const QString &key, const QString &sourceUnit, const QString &targetUnit,
                    double &factor, double &offset) const;
    // The target unit of the first entry of the parameter, failing that of
    // the first "ANY" entry, whose source unit is the given code; empty when
    // none is (an empty code matches nothing).
    QString targetUnit(const QString &key, const QString &sourceUnit) const;

    int size() const { return m_keys.size(); }
    const QStringList &keys() const { return m_keys; }
    const QStringList &unitPairs() const { return m_unitPairs; }
    const QList<double> &factors() const { return m_factors; }
    const QList<double> &offsets() const { return m_offsets; }

private:
    QString targetUnitOf(const QString &key, const QString &sourcePrefix) const;

    QStringList m_keys;
    QStringList m_unitPairs;
    QList<double> m_factors;
    QList<double> m_offsets;
};

#endif
