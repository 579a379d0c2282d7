#ifndef IMPORTRUNFIXTURE_H
#define IMPORTRUNFIXTURE_H

// What the tests of the import run share: spreadsheet files written from a
// list of stations, a window whose progress tracker and boxes the tests
// script, a collection manager over a temporary folder, and a second reader
// that reads a collection back through the storage layer.

#include "../collectionops/managerdoubles.h"
#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "importtesthost.h"
#include "managedimportfixture.h"
#include "pcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"
#include "rimportfiledialogs.h"
#include "rprogress.h"
#include "testsupport.h"

#include <QDir>
#include <QThread>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace importrun {

struct Sample
{
    double pressure;
    double temperature;
    char temperatureFlag;
    double salinity;
    char salinityFlag;
};

struct Station
{
    QString cruise;
    QString station;
    double longitude;
    double latitude;
    QString time; // ISO 8601
    QVector<Sample> samples;
};

// The stations of a small cruise: station i has i + 2 samples.
inline QVector<Station> cruiseStations(int count, const QString &cruise = QStringLiteral("C1"),
                                       double temperatureOffset = 0.0)
{
    QVector<Station> out;
    const char flags[] = {'0', '4', '8', '1'};
    for (int i = 0; i < count; ++i) {
        Station s;
        s.cruise = cruise;
        s.station = QStringLiteral("S%1").arg(i + 1);
        s.longitude = -30.5 + 1.25 * i;
        s.latitude = 10.0 - 0.75 * i;
        s.time = QStringLiteral("2020-05-%1T%2:30:00").arg(i + 1, 2, 10, QLatin1Char('0')).arg(8 + i, 2, 10,
                                                                                           QLatin1Char('0'));
        for (int k = 0; k < i + 2; ++k)
            s.samples << Sample{10.0 * (k + 1), 15.5 - k + temperatureOffset, flags[(i + k) % 4],
                                35.0 + 0.125 * k, flags[(i + 2 * k) % 4]};
        out << s;
    }
    return out;
}

// A tab-separated spreadsheet file of the stations; the first data column is
// the primary variable.
inline QByteArray sheetText(const QVector<Station> &stations,
                            const QString &primary = QStringLiteral("Pressure [dbar]"))
{
    QByteArray text = "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss\tLongitude [degrees_east]\t"
                      "Latitude [degrees_north]\t" +
                      primary.toUtf8() + "\tTemperature [degC]\tQF\tSalinity [psu]\tQF\n";
    for (const Station &s : stations) {
        for (const Sample &m : s.samples) {
            text += QStringLiteral("%1\t%2\tB\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t")
                        .arg(s.cruise, s.station, s.time)
                        .arg(s.longitude)
                        .arg(s.latitude)
                        .arg(m.pressure)
                        .arg(m.temperature)
                        .arg(QLatin1Char(m.temperatureFlag))
                        .arg(m.salinity)
                        .toUtf8();
            text += QByteArray(1, m.salinityFlag) + "\n";
        }
    }
    return text;
}

// A window whose tracker aborts where the test says.
class RunHost : public ImportTestHost
{
public:
    RProgress *progress() const override { return withTracker ? const_cast<RProgress *>(&tracker) : nullptr; }
    void setStatusFieldText(int field, const QString &text) override
    {
        if (field == 5)
            statusTexts << text;
    }
    void refreshCurrentStation() override { ++refreshes; }

    bool withTracker = false;
    RProgress tracker;
    QStringList statusTexts;
    int refreshes = 0;
};

// The boxes of a run with a window: every box is recorded; a box with an
// Undo button answers undo.
class RunDialogs : public RImportFileDialogs
{
public:
    struct Box
    {
        QString title;
        QString text;
        QString details;
        bool undoButton;
    };

    bool isQuiet() const override { return false; }
    QStringList chooseImportFiles(const QString &, const QString &, const QString &) override { return {}; }
    bool chooseNewCollectionPath(const QString &, const QString &, const QString &, QString &) override
    {
        ++pathQuestions;
        return true;
    }
    void showBusyMessage(const QString &text) override { busy << text; }
    void hideBusyMessage() override { busy << QString(); }
    void warning(const QString &, const QString &) override {}
    bool messageWithDetails(const QString &title, const QString &text, const QString &details,
                            bool undoButton) override
    {
        boxes.push_back({title, text, details, undoButton});
        return undoButton && undo;
    }

    std::vector<Box> boxes;
    // Busy messages shown, an empty text where one was hidden.
    QStringList busy;
    bool undo = false;
    int pathQuestions = 0;
};

// One station as a second reader of the collection sees it.
struct StoredStation
{
    QString cruise;
    QString station;
    double longitude = 0;
    double latitude = 0;
    QMap<QString, QVector<double>> values;
    QMap<QString, QByteArray> flags;
};

// Opens the collection at path read-only through its own storage object.
inline QVector<StoredStation> readBack(const QString &path, bool *ok = nullptr)
{
    QVector<StoredStation> out;
    HUXCollection c(path, QString());
    // The lock thread of the writing program drops its exclusive mark from
    // the lock file a moment after the import has finished.
    HUX::Status s = c.open(PCollection::ReadOnly, QString());
    for (int wait = 0; s == HUX::CollOpenErr && wait < 150; ++wait) {
        QThread::msleep(20);
        s = c.open(PCollection::ReadOnly, QString());
    }
    if (ok)
        *ok = s == HUX::NoErr || s == HUX::CollReadOnly;
    if (s != HUX::NoErr && s != HUX::CollReadOnly) {
        ADD_FAILURE() << path.toStdString() << " does not open: " << int(s) << " "
                      << HUX::lastErrorText().toStdString();
        return out;
    }
    HUXStation st(&c, 1000);
    for (int i = 0; i < c.stationCount(); ++i) {
        StoredStation r;
        if (st.readHeader(i) != HUX::NoErr || st.readData(i) != HUX::NoErr) {
            if (ok)
                *ok = false;
            continue;
        }
        r.cruise = st.metaValueTextByType(HUXVariable::METACRUISE);
        r.station = st.metaValueTextByType(HUXVariable::METASTATION);
        r.longitude = st.longitude();
        r.latitude = st.latitude();
        for (HUXVariable *v : c.variables()) {
            QVector<double> values;
            QByteArray flags;
            for (int k = 0; k < st.sampleCount(); ++k) {
                quint8 f = 0;
                values << st.value(v, k, &f);
                flags += char(f);
            }
            r.values.insert(v->label(), values);
            r.flags.insert(v->label(), flags);
        }
        out << r;
    }
    c.close();
    return out;
}

// Every station stored exactly as it was written into the file; stations
// are compared by cruise and label, so the order does not matter.
inline void expectStations(const QVector<StoredStation> &stored, const QVector<Station> &expected)
{
    ASSERT_EQ(stored.size(), expected.size());
    for (const Station &e : expected) {
        SCOPED_TRACE((e.cruise + QLatin1Char(' ') + e.station).toStdString());
        const StoredStation *found = nullptr;
        for (const StoredStation &s : stored)
            if (s.cruise == e.cruise && s.station == e.station)
                found = &s;
        ASSERT_NE(found, nullptr);
        // Collections keep longitudes in 0..360.
        EXPECT_NEAR(std::fmod(found->longitude - e.longitude + 720.0, 360.0), 0.0, 1e-4);
        EXPECT_NEAR(found->latitude, e.latitude, 1e-4);
        const QVector<double> p = found->values.value(QStringLiteral("Pressure"));
        const QVector<double> t = found->values.value(QStringLiteral("Temperature"));
        const QVector<double> sal = found->values.value(QStringLiteral("Salinity"));
        ASSERT_EQ(p.size(), e.samples.size());
        ASSERT_EQ(t.size(), e.samples.size());
        ASSERT_EQ(sal.size(), e.samples.size());
        for (int k = 0; k < e.samples.size(); ++k) {
            EXPECT_NEAR(p.at(k), e.samples.at(k).pressure, 1e-4) << k;
            EXPECT_NEAR(t.at(k), e.samples.at(k).temperature, 1e-4) << k;
            EXPECT_NEAR(sal.at(k), e.samples.at(k).salinity, 1e-4) << k;
            EXPECT_EQ(found->flags.value(QStringLiteral("Temperature")).at(k), e.samples.at(k).temperatureFlag) << k;
            EXPECT_EQ(found->flags.value(QStringLiteral("Salinity")).at(k), e.samples.at(k).salinityFlag) << k;
        }
    }
}

class RunFixture : public ManagedImportTest<RunHost>
{
protected:
    void TearDown() override
    {
        if (manager.currentCollection())
            manager.closeCollection(true, false);
    }

    QString writeSheet(const QString &name, const QByteArray &text)
    {
        const QString path = out + name;
        EXPECT_TRUE(testsupport::writeBytes(path, text));
        return path;
    }
    std::unique_ptr<RImporter> importer(int action = 129)
    {
        auto imp = std::make_unique<RImporter>(&host, action, QStringLiteral("tester"));
        imp->setCollectionManager(&manager);
        return imp;
    }
    QStringList lines(const QString &path) const
    {
        return QString::fromUtf8(testsupport::readBytes(path)).split(QLatin1Char('\n'));
    }
    // The last non-empty line of a text file.
    QString lastLine(const QString &path) const
    {
        QStringList l = lines(path);
        while (!l.isEmpty() && l.last().trimmed().isEmpty())
            l.removeLast();
        return l.isEmpty() ? QString() : l.last();
    }
    QStringList filesIn(const QString &folder, const QString &pattern) const
    {
        return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    }

};

} // namespace importrun

#endif
