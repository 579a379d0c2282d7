#ifndef NCSHAPE_H
#define NCSHAPE_H

// The dimensions a variable of an open netCDF file lies on, for readers
// that check a variable against the layout of their format before they
// take its values by index.

#include <QList>
#include <QString>
#include <QStringList>

struct NcShape
{
    bool ok = false;
    QStringList names;
    QList<quint64> lengths;

    // "(time = 1, z = 25)"; "()" for a scalar.
    QString text() const;
    // The product of the lengths of every dimension but the named one
    // (saturating); 1 for a scalar.
    quint64 lengthBeside(const QString &name) const;
};

NcShape ncVariableShape(int ncid, int varid);

#endif
