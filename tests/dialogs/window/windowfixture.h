#ifndef WINDOWFIXTURE_H
#define WINDOWFIXTURE_H

// A view over a section of 20 stations (longitudes -170 to 20, latitudes
// -40 to 55; depth, temperature and salinity samples) with the whole globe
// as its map and three data windows: 1 a temperature-salinity scatter
// window, 2 a SECTION window of depth against the section distance
// coloured by temperature, 3 a longitude/latitude window drawn on the map
// projection. The host opens the real data window properties dialog, lets
// the test edit it and then presses OK or Cancel.

#include "dlgwinproperties.h"
#include "viewscollection.h"

#include "appstatus.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rtextfont.h"
#include "rview.h"
#include "rviewdoc.h"
#include "rviewhost.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace windowtest {

enum { DepthId = 0, TemperatureId = 1, SalinityId = 2 };

class DialogHost : public RViewHost
{
public:
    QStringList undoLabels;
    bool synchronize = true;
    // What the test does with the open dialog; OK is pressed when it
    // returns true, else Cancel.
    std::function<bool(DlgWinProperties &)> edit;
    DlgWinProperties::Setup setup;
    int pageOffered = -1;
    int result = -1;

    void updateUndoRedoMenus(const QStringList &, const QStringList &undo) override
    {
        undoLabels = undo;
    }
    bool synchronizeAxisRanges() const override { return synchronize; }
    bool editDataWindowProperties(RView *view, int index, int *page) override
    {
        pageOffered = *page;
        DlgWinProperties::Setup s = setup;
        s.synchronizeAxisRanges = synchronize;
        DlgWinProperties dialog(nullptr, view, index, page, s);
        const bool ok = edit ? edit(dialog) : true;
        if (ok)
            dialog.accept();
        else
            dialog.reject();
        result = dialog.result();
        return result == QDialog::Accepted;
    }
};

class WindowFixture : public ::testing::Test
{
protected:
    static constexpr int Stations = 20;

    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Section.hux")),
                                                    Stations);
        ASSERT_TRUE(collection);
        host.setup.userFolder = dir.path() + QLatin1Char('/');
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        auto *map = new RGeographicMap(-180, 180, -90, 90);
        view->createMapWindow(map, 14.0, 0.5, 9.0, 12.0);
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, SalinityId, false,
                            TemperatureId, false, RVarSpec::NoId, false);
        view->addDataWindow(nullptr, RDataWindow::SECTION, 9.0, 12.0, 9.0, 1.5,
                            RVarSpec::SectionCoordinateId, false, DepthId, true, TemperatureId,
                            false);
        view->addDataWindow(view->mapWindow()->geographicMap(), RDataWindow::SCATTER, 9.0, 23.0,
                            9.0, 1.5, RVarSpec::LongitudeId, false, RVarSpec::LatitudeId, false,
                            TemperatureId, false);
        view->updateView(-1, true);
        view->resetHistory(false);
        view->setModified(false);
        host.undoLabels.clear();
    }

    void TearDown() override
    {
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    // Opens the dialog for the window (1-based) and does the edit.
    bool editWindow(int id, std::function<bool(DlgWinProperties &)> edit)
    {
        host.edit = std::move(edit);
        return view->editWindowProperties(id) != 0;
    }

    RDataWindow *window(int id) const { return view->dataWindow(id); }

    QString saveView(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(RViewDoc::writeViewFile(view.get(), path)) << qPrintable(path);
        return path;
    }

    // cmp(1) of the two files: true when they are the same bytes.
    static bool sameBytes(const QString &a, const QString &b)
    {
        const QString cmp = QStandardPaths::findExecutable(QStringLiteral("cmp"));
        if (cmp.isEmpty()) {
            QFile fa(a), fb(b);
            return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly)
                   && fa.readAll() == fb.readAll();
        }
        if (QProcess::execute(cmp, {QStringLiteral("-s"), a, b}) == 0)
            return true;
        // What differs, for the failure message.
        QProcess diff;
        diff.start(QStringLiteral("diff"), {a, b});
        diff.waitForFinished();
        ADD_FAILURE() << diff.readAllStandardOutput().left(3000).constData();
        return false;
    }

public:
    QTemporaryDir dir;
    DialogHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

} // namespace windowtest

#endif
