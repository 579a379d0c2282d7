#ifndef DOCKSCOLLECTION_H
#define DOCKSCOLLECTION_H

// The collection of the dock and information-table tests: 20 stations in
// five cruises of four, the last one without data samples: the storage
// keeps no station of no samples (nor one whose samples hold no value), so
// it has one level with its depth only.
//
// Station i: cruise "CR<i / 4>", label "S<i>", longitude -170 + 10 i,
// latitude -40 + 4 i, date 2021-06-(i + 1) 12:30, 3 + i % 4 samples. Depth 10 k at every sample; temperature 5 + k except at
// sample 1 of every third station; salinity only at even stations. The
// temperature flags cycle through '0', '4', '8', '1' by sample, and the
// first temperature sample carries the info "calibrated".
//
// Extra meta variables whose values the docks turn into links:
//   "Reference DOI"  doi:10.1234/abc. (even) / doi:10.1594/PANGAEA.80<i> (odd)
//   "Website"        http://example.org/cruise<i>,extra; station 3 holds two
//                    entries "https://a.example/x | https://b.example/y",
//                    station 7 an address with shell characters
//   "Parameters"     SDN:P01::TEMPPR01 SDN:P06::UPAA
//   "Documents"      lf:report.txt; station 5 lf:../outside.txt
// and "Remark", a plain text.

#include "binarycollections.h"

#include "huxerror.h"

#include <QString>
#include <gtest/gtest.h>

namespace dockstest {

using binarytest::V;

constexpr int StationCount = 20;
constexpr int EmptyStation = StationCount - 1;

inline int samplesOf(int i)
{
    return i == EmptyStation ? 1 : 3 + i % 4;
}

inline bool hasTemperature(int station, int sample)
{
    return !(station % 3 == 0 && sample == 1);
}

inline char temperatureFlag(int sample)
{
    static const char flags[] = {'0', '4', '8', '1'};
    return flags[sample % 4];
}

// Station 7's address holds what a shell would act on.
inline const char *shellLikeAddress()
{
    return "http://example.org/q?a=1&b=$(touch%20x);c='d'|e";
}

inline QString websiteOf(int i)
{
    if (i == 7)
        return QLatin1String(shellLikeAddress());
    return i == 3 ? QStringLiteral("https://a.example/x | https://b.example/y")
                  : QStringLiteral("http://example.org/cruise%1,extra").arg(i);
}

inline QString doiOf(int i)
{
    return i % 2 == 0 ? QStringLiteral("doi:10.1234/abc.")
                      : QStringLiteral("doi:10.1594/PANGAEA.80%1").arg(i);
}

inline QString documentOf(int i)
{
    return i == 5 ? QStringLiteral("lf:../outside.txt") : QStringLiteral("lf:report.txt");
}

inline HUXVariable *textMeta(const QString &label)
{
    return binarytest::metaVariable(label, V::METABASIC, V::TEXT, 80);
}

inline bool makeDocksCollection(const QString &path)
{
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(102);
    meta << textMeta(QStringLiteral("Reference DOI")) << textMeta(QStringLiteral("Website"))
         << textMeta(QStringLiteral("Parameters")) << textMeta(QStringLiteral("Documents"))
         << textMeta(QStringLiteral("Remark"));
    QList<HUXVariable *> data = binarytest::profileVariables();
    data.at(1)->setComment(
        QStringLiteral("Codes: SDN:P01::TEMPPR01 | SDN:P06::UPAA Descr: Sea temperature"));
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(path, QString(), meta, data, 0);
    if (!c) {
        ADD_FAILURE() << "collection not created: " << qPrintable(HUX::lastErrorText());
        return false;
    }
    HUXVariable *depth = c->variable(0);
    HUXVariable *temperature = c->variable(1);
    HUXVariable *salinity = c->variable(2);
    auto metaText = [&](HUXStation &s, const char *label, const QString &text) {
        for (HUXVariable *v : c->metaVariables()) {
            if (v->label() == QLatin1String(label))
                s.setTextValue(v, 0, text, '1');
        }
    };
    for (int i = 0; i < StationCount; ++i) {
        HUXStation s(c.get(), 100);
        s.resetMetaData();
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 4));
        binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("S%1").arg(i));
        binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("B"));
        binarytest::setMeta(s, V::METALONGITUDE, -170.0 + 10.0 * i);
        binarytest::setMeta(s, V::METALATITUDE, -40.0 + 4.0 * i);
        binarytest::setMeta(s, V::METAYEAR, 2021);
        binarytest::setMeta(s, V::METAMONTH, 6);
        binarytest::setMeta(s, V::METADAY, i + 1);
        binarytest::setMeta(s, V::METAHOUR, 12);
        binarytest::setMeta(s, V::METAMINUTE, 30);
        metaText(s, "Reference DOI", doiOf(i));
        metaText(s, "Website", websiteOf(i));
        metaText(s, "Parameters", QStringLiteral("SDN:P01::TEMPPR01 SDN:P06::UPAA"));
        metaText(s, "Documents", documentOf(i));
        metaText(s, "Remark", QStringLiteral("plain text"));
        const int n = samplesOf(i);
        QVector<double> z(n), t(n), sal(n);
        QVector<quint8> good(n, '0'), tFlags(n);
        for (int k = 0; k < n; ++k) {
            const bool empty = i == EmptyStation;
            z[k] = 10.0 * k;
            t[k] = hasTemperature(i, k) && !empty ? 5.0 + k : HUX::MissingValue;
            tFlags[k] = quint8(temperatureFlag(k));
            sal[k] = 35.0 + k / 100.0;
        }
        if (n > 0) {
            s.setValues(depth, n, z.constData(), good.constData());
            s.setValues(temperature, n, t.constData(), tFlags.constData());
            if (i % 2 == 0 && i != EmptyStation)
                s.setValues(salinity, n, sal.constData(), good.constData());
            s.setSampleInfo(temperature, 0, QStringLiteral("calibrated"));
        }
        if (s.write(-1, false, true) != HUX::NoErr) {
            ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
            return false;
        }
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

} // namespace dockstest

#endif
