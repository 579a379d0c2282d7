#ifndef DATAEDITFIXTURE_H
#define DATAEDITFIXTURE_H

// What the tests of the station editors share: a five-station collection
// of three cruises (CF6, or the same stations in CF5) with depth,
// temperature (with error values where the format keeps them), salinity
// and a bottle label; a stand-in main window that names the current
// variable and keeps the run log; a fixture with that collection open in a
// view and a working copy of one station; the edit lines among history or
// log lines; and a second reader of the files.

#include "binarycollections.h"

#include "rcollection.h"
#include "rdialog.h"
#include "rstation.h"
#include "rview.h"
#include "rviewhost.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>
#include <gtest/gtest.h>

#include <memory>

namespace dataedittest {

using binarytest::V;

enum { DepthId = 0, TemperatureId = 1, SalinityId = 2, BottleId = 3 };

// Station i: 45 samples for station 0, 3 + i for the others; depth 10 k,
// temperature 5 i + k, error 0.01 (k + 1) (CF6 only), salinity 35 + k /
// 100, bottle "B<k>"; cruises AR07, AR07, M85, M85, SO242.
inline int samplesOf(int i)
{
    return i == 0 ? 45 : 3 + i;
}

inline QString cruiseOf(int i)
{
    static const char *const cruises[] = {"AR07", "AR07", "M85", "M85", "SO242"};
    return QLatin1String(cruises[i % 5]);
}

inline bool makeCollection(const QString &path, int format)
{
    QList<HUXVariable *> data = binarytest::profileVariables();
    data << binarytest::dataVariable(QStringLiteral("Bottle"), V::TEXT, 8);
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, format == 101 ? QString::fromLatin1(HUXCollection::CF5Hint) : QString(),
        binarytest::mandatoryMeta(format), data, 0);
    if (!c)
        return false;
    for (int i = 0; i < 5; ++i) {
        HUXStation s(c.get(), 100);
        const int n = samplesOf(i);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), n, 5.0 * i);
        binarytest::setMetaText(s, *c, V::METACRUISE, cruiseOf(i));
        QStringList bottles;
        QVector<double> errors(n);
        for (int k = 0; k < n; ++k) {
            bottles << QStringLiteral("B%1").arg(k);
            errors[k] = 0.01 * (k + 1);
        }
        const QVector<quint8> flags(n, '1');
        if (s.setTextValues(c->variable(BottleId), n, bottles, flags.constData()) != HUX::NoErr)
            return false;
        if (format == 102 && s.setErrorValues(c->variable(TemperatureId), n, errors.constData()) != HUX::NoErr)
            return false;
        if (binarytest::append(s, *c) != HUX::NoErr)
            return false;
    }
    return true;
}

class StandInHost : public RViewHost
{
public:
    StandInHost() { RDialog::setMainWindow(this); }
    ~StandInHost() override { RDialog::setMainWindow(nullptr); }

    int currentVariable() const override { return variable; }
    bool isBatchMode() const override { return quiet; }
    void addSessionLogLine(int kind, const QString &text) override
    {
        log << QStringLiteral("%1 %2").arg(kind).arg(text);
    }
    bool canvasMarkersVisible() const override { return markers; }
    void setCanvasMarkersVisible(bool visible) override { markers = visible; }

    int variable = TemperatureId;
    bool quiet = false;
    bool markers = true;
    QStringList log;
};

// A second program's view of the files; the first one holds them for
// writing, so this one reads only.
inline std::unique_ptr<RCollection> openReader(const QString &path)
{
    std::unique_ptr<RCollection> reader(new RCollection(path, QString()));
    HUX::Status opened = reader->open(1, QString());
    for (int i = 0; i < 100 && opened == HUX::CollOpenErr; ++i) {
        QThread::msleep(20);
        opened = reader->open(1, QString());
    }
    if (opened != HUX::NoErr && opened != HUX::CollReadOnly)
        return nullptr;
    return reader;
}

// The lock tells a program from a reading of its file at most a second old
// that a reader has gone; until then the collection counts as held by
// another program and refuses to write.
inline bool waitUntilWritable(RCollection &c, bool writable = true)
{
    for (int i = 0; i < 150; ++i) {
        if ((c.effectiveAccessMode() == 3) == writable)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// The collection in the format of the test's parameter, open in a view,
// and a working copy of the current station.
class StationEditTest : public ::testing::TestWithParam<int>
{
protected:
    // Makes the collection in the file of that name and opens it.
    void openCollection(const QString &name)
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(name);
        ASSERT_TRUE(makeCollection(path, format()));
        collection.reset(new RCollection(path, QString()));
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        view.reset(new RView(&host, collection.get()));
    }
    // Makes the station and sample current and reads the working copy.
    void select(int station, int sample)
    {
        view->setCurrentSelection(station, sample, true);
        edited.reset(new RStation(collection.get(), RCollection::WorkingStationCapacity));
        ASSERT_EQ(edited->readData(station), HUX::NoErr);
    }
    int format() const { return GetParam(); }

    QTemporaryDir dir;
    QString path;
    StandInHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    std::unique_ptr<RStation> edited;
};

// The data edit lines among history or log lines, as "ACTION|details".
inline QStringList editLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines) {
        for (const char *action : {"EDITDATA", "EDITERRORDATA", "DELETEDATA", "DELETEERRORDATA", "EDITFLAGS"}) {
            const QString key = QLatin1Char('\t') + QLatin1String(action) + QLatin1Char('\t');
            if (l.contains(key)) {
                // The collection log puts the station's label before the
                // details; the details hold no tab.
                out << QLatin1String(action) + QLatin1Char('|') + l.section(QLatin1Char('\t'), -1);
                break;
            }
        }
    }
    return out;
}

} // namespace dataedittest

#endif
