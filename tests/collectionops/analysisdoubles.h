/*
 * Gives the analysis tests a view and a host made of plain public fields, which a test sets before
 * a run and reads afterwards. A test wires them up by pointer: the section's owner and the host's
 * map point to a map object, which holds its listed stations and projection by value. None of
 * these pointers owns its target, so the objects must outlive the run. makeProfiles puts the
 * stations themselves on disk as a collection for the test to open, and small helpers read and
 * write text files.
 */
#ifndef ANALYSISDOUBLES_H
#define ANALYSISDOUBLES_H

// Stand-ins for the current view's map, section and data window and for the
// main window's side of the analysis runs: they answer from what the tests
// set and record what the runs ask of them.

#include "../collection/support/binarycollections.h"

#include "huxstation.h"
#include "huxvariable.h"
#include "ranalysishost.h"
#include "rcollection.h"
#include "rlistedstations.h"
#include "rprojectorinterface.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace analysistest {

using binarytest::V;

class ListedStations : public RListedStations
{
public:
    explicit ListedStations(int n = 0, int samples = 0) : n(n), samples(samples) {}
    int count() const override { return n; }
    // Positions map to the same station index: with n = 3, position 2 gives 2, while 3 and -1 give
    // -1.
    int stationIndex(int position) const override { return position >= 0 && position < n ? position : -1; }
    int sampleCount(int position) const override { return position < 0 ? samples : 0; }
    int n;
    int samples;
};

// x = longitude, y = latitude over a map of -180..180, -90..90.
class PlainProjector : public RProjectorInterface
{
public:
    int axisType(int) const override { return type; }
    void getRange(double *x0, double *x1, double *y0, double *y1) const override
    {
        *x0 = lon0;
        *x1 = lon1;
        *y0 = -90;
        *y1 = 90;
    }
    bool isInside(double, double, double) const override { return true; }
    // The coordinates are left as they came and success is reported, so map x and y equal
    // longitude and latitude, even outside lon0 to lon1.
    bool project(double &, double &) const override { return true; }
    bool unproject(double &, double &) const override { return true; }
    int type = GeographicMap;
    double lon0 = -180.0, lon1 = 180.0;
};

class Map : public RAnalysisMap
{
public:
    const RListedStations *stations() const override { return &listed; }
    const RProjectorInterface *projector() const override { return &projection; }
    void getDataRange(double *x0, double *x1, double *y0, double *y1) const override
    {
        *x0 = range[0];
        *x1 = range[1];
        *y0 = range[2];
        *y1 = range[3];
    }
    ListedStations listed;
    PlainProjector projection;
    // In the order x0, x1, y0, y1. It is separate from the projector's lon0 and lon1, so a test
    // that shifts the map to another longitude span has to set both.
    double range[4] = {-180, 180, -90, 90};
};

class Section : public RAnalysisSection
{
public:
    bool isDefined() const override { return defined; }
    QVector<int> stationPositions() const override { return positions; }
    const RAnalysisMap *map() const override { return owner; }
    bool writeSectionFile(const QString &path) const override
    {
        QFile f(path);
        // One fixed line is enough to show that the run asked for the file; a path that can't be
        // opened gives false.
        return f.open(QIODevice::WriteOnly) && f.write("section\n") > 0;
    }
    bool defined = true;
    QVector<int> positions;
    const RAnalysisMap *owner = nullptr;
};

class Host : public RAnalysisHost
{
public:
    const RAnalysisMap *currentMap() const override { return map; }
    const RAnalysisDataWindow *currentDataWindow() const override { return window; }
    QString sessionDir() const override { return session; }
    QString versionString() const override { return QStringLiteral("Tidescope test"); }
    void setPromptTitle(const QString &title) override { promptTitle = title; }
    bool spawnViewer(const QString &path) override
    {
        viewed.append(path);
        return true;
    }
    bool startInstance(const QString &path) override
    {
        started.append(path);
        return true;
    }
    bool selectItems(const QString &title, const QStringList &texts, const QList<int> &ids,
                     QList<int> *selected) override
    {
        // The offer is recorded before the answer is decided, so a test can examine it after a
        // cancelled picker too. On cancel *selected stays untouched; otherwise it gets picked,
        // whether or not those ids were offered.
        pickerTitle = title;
        pickerTexts = texts;
        pickerIds = ids;
        if (!acceptPicker)
            return false;
        *selected = picked;
        return true;
    }
    bool editD3Params(const QList<HUXVariable *> &, int *variableId, double *lon, double *lat,
                      double *depth) override
    {
        // Cancelled dialogs count too, and they leave the output values alone.
        ++d3Dialogs;
        if (!acceptD3)
            return false;
        *variableId = d3Variable;
        *lon = d3Scales[0];
        *lat = d3Scales[1];
        *depth = d3Scales[2];
        return true;
    }
    bool editGeostrophyParams(RCollection *, int *, double *referenceValue, double *, double *) override
    {
        ++geostrophyDialogs;
        // Without the override the value the run proposed stays in place, so a test can accept the
        // run's own reference. With it, the value is written even when the dialog is refused.
        if (referenceOverride)
            *referenceValue = reference;
        return acceptGeostrophy;
    }

    const RAnalysisMap *map = nullptr;
    const RAnalysisDataWindow *window = nullptr;
    QString session;
    QString promptTitle;
    QStringList viewed;
    QStringList started;
    bool acceptPicker = true;
    QList<int> picked;
    QString pickerTitle;
    QStringList pickerTexts;
    QList<int> pickerIds;
    int d3Dialogs = 0;
    bool acceptD3 = true;
    int d3Variable = -1;
    double d3Scales[3] = {50, 50, 50};
    int geostrophyDialogs = 0;
    bool acceptGeostrophy = true;
    bool referenceOverride = false;
    double reference = 3000.0;
};

struct Profile
{
    double lon;
    double lat;
    std::vector<double> depth;
    // makeProfiles reads as many entries from these vectors as depth has, so they must not be
    // shorter.
    std::vector<std::vector<double>> values; // one per further variable
};

// A CF6 collection with depth and the further variables (label, units)
// holding the profiles, closed again.
inline bool makeProfiles(const QString &path, const QList<QPair<QString, QString>> &variables,
                         const std::vector<Profile> &profiles)
{
    QList<HUXVariable *> data = {binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m"))};
    for (const auto &v : variables)
        data.append(binarytest::dataVariable(v.first, V::DOUBLE, 8, v.second));
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102), data, 0);
    if (!c)
        return false;
    int k = 0;
    for (const Profile &p : profiles) {
        HUXStation s(c.get(), 1000);
        const int n = int(p.depth.size());
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(k), n);
        binarytest::setMeta(s, V::METALONGITUDE, p.lon);
        binarytest::setMeta(s, V::METALATITUDE, p.lat);
        // Label and year follow k, so the third profile is station S2 of 2002.
        binarytest::setMeta(s, V::METAYEAR, 2000 + k);
        const std::vector<quint8> flags(size_t(n), '1');
        s.setValues(c->variable(0), n, p.depth.data(), flags.data());
        // v + 1 skips the depth variable at index 0. The shorter of the two lists ends the loop,
        // so further variables without a values vector aren't set here.
        for (int v = 0; v < variables.size() && v < int(p.values.size()); ++v)
            s.setValues(c->variable(v + 1), n, p.values[size_t(v)].data(), flags.data());
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
        ++k;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

inline QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // A newline at the end of the last line leaves one empty part, which is dropped: "a\nb\n"
    // gives a and b. An empty line before it is kept.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Debian's python3 with numpy; the reason to skip when it is not there.
inline QString numpyMissing()
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3 is missing");
    return QString();
}

} // namespace analysistest

#endif
