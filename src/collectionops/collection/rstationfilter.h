#ifndef RSTATIONFILTER_H
#define RSTATIONFILTER_H

#include "huxdomain.h"
#include "rmetavarrange.h"
#include "rmetavarwildcards.h"

#include <QBitArray>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class RCollection;
class RCollectionInventory;
class RMacro;
class RProjectorInterface;
class RStationFilterMap;

// The station selection criteria of a view: which stations of its collection
// the map and the data windows show. A station is selected when it passes
// every active criterion (cruise patterns, label, type and index ranges,
// period, season, time of day, a rectangle or a polygon, meta-variable
// ranges and wildcards, required data variables); with inverting set the
// callers show the complement.
//
// An absent restriction has one canonical stored form per criterion, and
// every setter returns whether the criteria changed, so that callers redraw
// only then. The activity flags are a cache: setters leave them alone, and
// callers run updateActivityFlags() after the last change and before
// testing stations.
//
// A period includes the whole minute it ends with; a season ends with the
// start of its last day and a time-of-day window with the start of its
// last minute (a station at 17:30:30 is outside a window ending at 17:30).
//
// The required-variables expression is compiled as a macro over the inputs
// #1 .. #n, which are 1 where a station (or cruise) has data of the listed
// variable and 0 where not. An expression that does not compile leaves
// none: the listed variables then count as the list form does.
class RStationFilter
{
public:
    static constexpr double Unset = 1e10;
    static constexpr int DefaultLastIndex = 99999999;
    static const char *const ListSeparator; // " || "

    RStationFilter(RCollection *collection, RProjectorInterface *projector);
    RStationFilter(const RStationFilter &other);
    RStationFilter &operator=(const RStationFilter &other);
    ~RStationFilter();

    RCollection *collection() const { return m_collection; }
    RProjectorInterface *projector() const { return m_projector; }

    bool reset();
    bool updateActivityFlags();
    bool isDefault();
    void fitToProjector();

    bool setNames(const QStringList &cruises, const QString &stationType, const QString &firstLabel,
                  const QString &lastLabel, int firstIndex, int lastIndex);
    void getNames(QStringList &cruises, QString &stationType, QString &firstLabel, QString &lastLabel,
                  int &firstIndex, int &lastIndex) const;

    bool setPeriod(double firstYear, double firstMonth, double firstDay, double firstHour,
                   double firstMinute, double lastYear, double lastMonth, double lastDay,
                   double lastHour, double lastMinute);
    void getPeriod(double &firstYear, double &firstMonth, double &firstDay, double &firstHour,
                   double &firstMinute, double &lastYear, double &lastMonth, double &lastDay,
                   double &lastHour, double &lastMinute) const;
    bool setPeriodRange(double start, double end);

    bool setSeason(double firstMonth, double firstDay, double lastMonth, double lastDay);
    void getSeason(double &firstMonth, double &firstDay, double &lastMonth, double &lastDay) const;
    bool setSeasonRange(double start, double end);

    bool setDayTimeRange(double firstHour, double firstMinute, double lastHour, double lastMinute);
    void getDayTimeRange(double &firstHour, double &firstMinute, double &lastHour,
                         double &lastMinute) const;

    bool setDomain(double lonMin, double lonMax, double latMin, double latMax);
    void getDomain(double &lonMin, double &lonMax, double &latMin, double &latMax) const;
    bool clearDomain();

    int setPolygon(const double *x, const double *y, int count);
    int setPolygon(const float *x, const float *y, int count);
    const QPolygonF &polygon() const { return m_polygon; }

    bool setMetaVarRange(int metaIndex, double minimum, double maximum);
    bool setMetaVarWildcards(int metaIndex, const QStringList &patterns, bool caseSensitive);
    bool clearMetaVarRanges();
    bool clearMetaVarWildcards();
    const QList<RMetaVarRange *> &metaVarRanges() const { return m_metaRanges; }
    const QList<RMetaVarWildcards *> &metaVarWildcards() const { return m_metaWildcards; }

    // The same rules on lists the caller holds (the filter dialog edits
    // copies of the criteria's lists).
    static int findMetaVarRange(int metaIndex, const QList<RMetaVarRange *> &list);
    static bool removeMetaVarRange(int metaIndex, QList<RMetaVarRange *> &list);
    static bool setMetaVarRange(QList<RMetaVarRange *> &list, RCollection *collection,
                                int metaIndex, double minimum, double maximum);
    static int findMetaVarWildcards(int metaIndex, const QList<RMetaVarWildcards *> &list);
    static bool removeMetaVarWildcards(int metaIndex, QList<RMetaVarWildcards *> &list);
    static bool setMetaVarWildcards(QList<RMetaVarWildcards *> &list, RCollection *collection,
                                    int metaIndex, const QStringList &patterns, bool caseSensitive);
    // Fills the pool ids and expressions of the entry.
    static void prepareWildcards(RMetaVarWildcards *entry, RCollection *collection);

    bool setRequiredVars(const QList<int> &indexes, bool orLogic);
    bool addRequiredVar(int dataIndex);
    bool clearRequiredVars();
    bool setRequiredVarExpression(const QString &text);
    const QList<int> &requiredVars() const { return m_requiredVars; }
    bool orLogic() const { return m_orLogic; }
    const QString &requiredVarExpression() const { return m_requiredExpressionText; }
    // The expression over the inputs #1 .. #n of the required variables in
    // list order, "#1 | #2" for "3 .or. 7", as it was given to the compiler.
    const QString &requiredVarProgram() const { return m_requiredProgram; }
    bool hasRequiredExpression() const { return m_requiredExpression != nullptr; }

    bool setInverting(bool inverting);
    bool isInverting() const { return m_inverting; }

    // Stations listed one by one (legacy view files keep up to 50).
    bool addListedStation(int index);
    const QList<int> &listedStations() const { return m_listedStations; }

    bool matchesCruise(const QString &cruiseLabel) const;
    static bool hasWildcardCharacters(const QString &text);

    // Raw stored ends (absolute days, days of the year 2000, day fractions)
    // and the wraps.
    double periodStart() const { return m_periodStart; }
    double periodEnd() const { return m_periodEnd; }
    double seasonStart() const { return m_seasonStart; }
    double seasonEnd() const { return m_seasonEnd; }
    double seasonWrap() const { return m_seasonWrap; }
    double dayTimeStart() const { return m_dayTimeStart; }
    double dayTimeEnd() const { return m_dayTimeEnd; }
    double dayTimeWrap() const { return m_dayTimeWrap; }

    // Evaluation. Neither applies the inverting flag. The day is an absolute
    // day number (-2147483646 without date); the time of day is in tenths
    // of a minute (-32768 without time); the preselection points at the
    // flag byte of the station's cruise, or is null.
    bool test(int index, double lon, double lat, int day, qint16 timeOfDay,
              const QVector<QBitArray> *availability, const quint8 *preselection) const;
    bool acceptsStation(int index, bool checkMap, const quint8 *preselection) const;
    // The cruise-level preselection: one flag byte per cruise id in the
    // inventory's record, marked valid afterwards.
    void preselectCruises(RCollectionInventory *inventory, bool domainCheck, bool requiredCheck) const;
    // The flag bytes by cruise id; none before the first preselection.
    static const QByteArray *cruiseFilterFlags(const RCollectionInventory *inventory);
    // False for an unknown label and before the first preselection.
    static bool isCruiseSelected(const RCollectionInventory *inventory, const QString &cruiseLabel);

    // The "StationSelectionCriteria" element of view documents.
    QDomElement writeXml(QDomDocument &document) const;
    void readXml(const QDomElement &element, RCollection *collection, RStationFilterMap *map);
    // The element as one line, for the collection log.
    QString toText() const;

    // Activity flags as last computed.
    bool allCruisesActive() const { return m_allCruises; }
    bool domainActive() const { return m_domainActive; }
    bool polygonActive() const { return m_polygonActive; }
    bool dayTimeActive() const { return m_dayTime; }
    // Legacy view files store whether their time-of-day window is on; the
    // next updateActivityFlags() recomputes the flag from the window.
    void setDayTimeActive(bool active)
    {
        m_dayTime = active;
        m_timeCriteria = m_period || m_season || m_dayTime;
    }

private:
    // The steps of readXml, one per group of criteria: names and station
    // range, period, season and time of day, domain and polygon, meta
    // variable ranges and wildcards, required variables.
    void readXmlNames(const QDomElement &element, RCollection *c);
    void readXmlTimes(const QDomElement &element);
    void readXmlArea(const QDomElement &element, RStationFilterMap *map);
    void readXmlMetaCriteria(const QDomElement &element);
    void readXmlRequiredVars(const QDomElement &element, RCollection *c);

    void copyFrom(const RStationFilter &other);
    void clearLists();
    bool projectorRange(double *x0, double *x1, double *y0, double *y1) const;
    bool testBeyondDomain(int index, double lon, double lat, int day, qint16 timeOfDay,
                          const QVector<QBitArray> *availability, const quint8 *preselection) const;
    bool testTime(int day, qint16 timeOfDay) const;
    bool testRequired(int index, const QVector<QBitArray> *availability) const;
    // The compiled expression's value for the inputs #1 .. #n set from the
    // presence of each listed variable; false when it is exactly 0.
    bool requiredExpressionPasses(const std::function<bool(int)> &present) const;
    bool testHeader(int index) const;
    bool testLabel(const QString &label) const;

    RCollection *m_collection;
    RProjectorInterface *m_projector;
    int m_firstStationIndex = 0;
    int m_lastStationIndex = DefaultLastIndex;
    QStringList m_cruises;
    QString m_stationType;
    QString m_firstStationLabel;
    QString m_lastStationLabel;
    int m_firstLabelLength = 1;
    int m_lastLabelLength = 8;
    int m_firstLabelNumber = 0;
    int m_lastLabelNumber = DefaultLastIndex;
    double m_periodStart = -Unset;
    double m_periodEnd = Unset;
    double m_seasonStart = -Unset;
    double m_seasonEnd = Unset;
    double m_seasonWrap = 0.0;
    double m_dayTimeStart = -Unset;
    double m_dayTimeEnd = Unset;
    double m_dayTimeWrap = 0.0;
    double m_lonMin = -Unset;
    double m_lonMax = Unset;
    double m_latMin = -Unset;
    double m_latMax = Unset;
    QPolygonF m_polygon;
    QList<RMetaVarRange *> m_metaRanges;
    QList<RMetaVarWildcards *> m_metaWildcards;
    bool m_orLogic = false;
    QList<int> m_requiredVars;
    QString m_requiredProgram;
    QString m_requiredExpressionText;
    std::unique_ptr<RMacro> m_requiredExpression;
    bool m_inverting = false;
    QList<int> m_listedStations;

    bool m_allCruises = true;
    bool m_labelRange = false;
    bool m_numericLabels = false;
    bool m_type = false;
    bool m_period = false;
    bool m_season = false;
    bool m_dayTime = false;
    bool m_domainActive = false;
    bool m_polygonActive = false;
    bool m_required = false;
    bool m_metaRangesActive = false;
    bool m_metaWildcardsActive = false;
    // Summaries of the flags above for the per-station test.
    bool m_timeCriteria = false;
    bool m_headerCriteria = false;

    HUXDomain m_domain;
};

// The station map calls this for every station: the cheapest criteria,
// which reject most stations of a zoomed map, are decided here without a
// call.
inline bool RStationFilter::test(int index, double lon, double lat, int day, qint16 timeOfDay,
                                 const QVector<QBitArray> *availability, const quint8 *preselection) const
{
    if ((preselection && *preselection == 0) || index < m_firstStationIndex || index > m_lastStationIndex)
        return false;
    if (m_domainActive && (m_lonMin > lon || lon > m_lonMax || m_latMin > lat || lat > m_latMax))
        return false;
    return testBeyondDomain(index, lon, lat, day, timeOfDay, availability, preselection);
}

#endif
