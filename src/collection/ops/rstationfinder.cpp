/*
 * Keeps the collection and the mode flag given at construction. Both searches return 0 without
 * touching the station or the index array, and readSettings() leaves its outputs unwritten, so a
 * caller must give those variables their values beforehand.
 */
#include "rstationfinder.h"

void RStationFinder::readSettings(const QString &, bool *, bool *, bool *, bool *, bool *, bool *,
                                  double *, bool *, double *, bool *, double *,
                                  QMap<QString, QString> *)
{
}

void RStationFinder::writeSettings(const QString &, bool, bool, bool, bool, bool, bool, double,
                                   bool, double, bool, double, QMap<QString, QString>)
{
}

RStationFinder::RStationFinder(RCollection *collection, bool cdiMode)
    : m_collection(collection), m_cdiMode(cdiMode)
{
}

RStationFinder::~RStationFinder() = default;

int RStationFinder::find(HUXImportStation &, int *, const QBitArray *, bool)
{
    return 0;
}

int RStationFinder::findByCdi(quint64, int, int *, const QBitArray *) const
{
    return 0;
}
