/*
 * Gives view tests a gtest fixture with a temporary directory and a recording RViewHost. A
 * collection is written through HUXCollection, released at the end of its scope, and opened again
 * from the same path as the RCollection that the caller then owns. The fixture does not join host
 * and collection: host.manager stays null until a test sets it.
 */
#ifndef VIEWTEMPLATESHOST_H
#define VIEWTEMPLATESHOST_H

// A main window stand-in and collections for the tests of view layouts and
// view loading: the host records the run-log lines and the file dialogs and
// answers the dialogs with a path the test sets.
//
// Layout collections: CF6, profiles or time series, data variable 0
// "Depth" (the primary variable) and "Var 1".."Var n-1"; station i at
// longitude -30 + 10 i, latitude -20 + 5 i with three samples.

#include "binarycollections.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rviewhost.h"
#include "testsupport.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace viewstemplatetest {

using binarytest::V;

class LayoutHost : public RViewHost
{
public:
    RCollectionManager *collectionManager() const override { return manager; }
    void addSessionLogLine(int kind, const QString &text) override
    {
        // kind is the array index, so it must be 0, 1 or 2; kind 1 with the text "done" is stored
        // as SUCCESS, a tab and done.
        static const char *const kinds[] = {"FAILURE", "SUCCESS", "INFO"};
        log.append(QLatin1String(kinds[kind]) + QLatin1Char('\t') + text);
    }
    int getFileName(const QString &title, int mode, const QString &filter,
                    const QString &startPath, QString &path) override
    {
        // Recorded before the answer is chosen, so a cancelled dialog is listed too.
        dialogs.append(QStringLiteral("%1|%2|%3|%4").arg(title, filter, startPath).arg(mode));
        // A null chosen, the initial state, plays a cancelled dialog: 0 is returned and path stays
        // untouched. An empty but non-null string counts as an answer.
        if (chosen.isNull())
            return 0;
        path = chosen;
        return 1;
    }

    QStringList log;
    QStringList dialogs;
    QString chosen;
    RCollectionManager *manager = nullptr;
};

class ViewLoadingFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Failures are added as non-fatal ones because a gtest ASSERT cannot return a value; the
    // caller has to test the result for null. Two calls with the same name use the same file.
    std::unique_ptr<RCollection> makeLayoutCollection(
        int dataVariables, int stations, int type, const QString &name = QStringLiteral("Layouts"))
    {
        const QString path = dir.filePath(name + QStringLiteral(".hux"));
        {
            QList<HUXVariable *> meta = binarytest::mandatoryMeta(102);
            QList<HUXVariable *> data{binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT,
                                                               4, QStringLiteral("m"))};
            for (int k = 1; k < dataVariables; ++k)
                data.append(binarytest::dataVariable(QStringLiteral("Var %1").arg(k), V::FLOAT));
            std::unique_ptr<HUXCollection> c(new HUXCollection(path, QString()));
            const HUX::Status created =
                c->create(meta, data, 0, HUXCollection::Ocean, type, 0, 0);
            // Freed before the status is checked, so the failure return does not leak them.
            deleteVariables(meta);
            deleteVariables(data);
            if (created != HUX::NoErr || c->open(3, QString()) != HUX::NoErr) {
                ADD_FAILURE() << "collection not created: " << qPrintable(HUX::lastErrorText());
                return nullptr;
            }
            for (int i = 0; i < stations; ++i) {
                HUXStation s(c.get(), 100);
                binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 3, i);
                // Set after fillProfile so that these positions stand: station 3 lies at 0, -5.
                // Station 22 reaches latitude 90, so more than 23 stations would leave the valid
                // range.
                binarytest::setMeta(s, V::METALONGITUDE, -30.0 + 10.0 * i);
                binarytest::setMeta(s, V::METALATITUDE, -20.0 + 5.0 * i);
                if (s.write(-1, false, true) != HUX::NoErr) {
                    ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
                    return nullptr;
                }
            }
            c->backEnd()->writeStationCount(-1);
        }
        std::unique_ptr<RCollection> c(new RCollection(path, QString()));
        if (c->open(3, QString()) != HUX::NoErr) {
            ADD_FAILURE() << "collection not opened: " << qPrintable(HUX::lastErrorText());
            return nullptr;
        }
        return c;
    }

    // Runs a script of tests/data/views/legacy with python3, which writes
    // its legacy view files into folder.
    static void runLegacyViewScript(const QString &python, const char *script, const QString &folder)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(python, {testsupport::dataPath(QStringLiteral("views/legacy/") + QLatin1String(script)), folder});
        // False after 30 seconds, and also when python could not be started.
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().constData();
    }

    // The size check catches a short write. A failed ASSERT leaves just this method, so the
    // calling test runs on unless it checks for fatal failures.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
    LayoutHost host;
};

} // namespace viewstemplatetest

#endif
