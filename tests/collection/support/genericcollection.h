#ifndef GENERICCOLLECTION_H
#define GENERICCOLLECTION_H

// Generic collections for the tests: made through the front end, filled and
// read station by station, with the header fields as plain values.

#include "huxcollection.h"
#include "huxstatus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct GenericStation
{
    static constexpr double Missing = -1e10;

    QString cruise;
    QString station;
    QString type;
    double lon = Missing;
    double lat = Missing;
    double depth = Missing;
    double maximum = Missing;
    double year = Missing;
    double month = Missing;
    double day = Missing;
    double hour = Missing;
    double minute = Missing;
    // One column per data variable; an empty column gives the variable no
    // values.
    QVector<QVector<double>> columns;
    // Flag characters per data variable; empty for the default flags.
    QVector<QByteArray> flags;
};

// A new generic collection with data variables of these "label [units]"
// texts (FLOAT, 2 digits), open for reading and writing; none on failure.
std::unique_ptr<HUXCollection> createGenericCollection(const QString &varPath,
                                                       const QStringList &labels);

// A collection of an existing ".var" opened in the mode; none when the open
// did not grant it.
std::unique_ptr<HUXCollection> openGenericCollection(const QString &varPath, int mode);

// Stores the station (index -1 appends) and nothing else; the station's
// index afterwards goes to storedIndex.
HUX::Status storeGenericStation(HUXCollection *c, const GenericStation &s, int index = -1,
                                int *storedIndex = nullptr);

// Stores the station (index -1 appends) and writes the station count; the
// station's index afterwards goes to storedIndex.
HUX::Status writeGenericStation(HUXCollection *c, const GenericStation &s, int index = -1,
                                int *storedIndex = nullptr);

// The station as stored; status gets the load status.
GenericStation readGenericStation(HUXCollection *c, int index, HUX::Status *status = nullptr);

#endif
