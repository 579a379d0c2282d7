#ifndef RGAZETTEERFEATURE_H
#define RGAZETTEERFEATURE_H

#include <QPolygonF>
#include <QString>
#include <QVector>

// One named feature of a gazetteer database: its parts cut at the 0/360
// meridian, longitudes in 0..360.
struct RGazetteerFeature
{
    bool drawn = false; // the last draw recorded at least one marker of it
    QString name;
    QString type;
    QVector<QPolygonF *> pieces; // owned

    RGazetteerFeature() = default;
    ~RGazetteerFeature() { qDeleteAll(pieces); }
    RGazetteerFeature(const RGazetteerFeature &) = delete;
    RGazetteerFeature &operator=(const RGazetteerFeature &) = delete;
};

#endif
