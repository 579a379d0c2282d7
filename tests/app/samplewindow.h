#ifndef SAMPLEWINDOW_H
#define SAMPLEWINDOW_H

// A shown main window in a temporary home with the sample casts of the
// README imported through the real importer into a collection of their own,
// as the README's sample run makes it. The including test source is built
// with TIDESCOPE_SOURCE_DIR (the app tests are).

#include "windowhome.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "appstatus.h"
#include "importformats.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace samplewindow {

class SampleWindowTest : public windowhome::WindowHomeTest
{
protected:
    static void SetUpTestSuite()
    {
        registerAllCollectionFormats();
        registerAllDerivedKinds();
        registerAllReaders();
    }

    void TearDown() override
    {
        if (RMainWindow *w = RMainWindow::existingInstance()) {
            w->setQuiet(true);
            w->setOpenDialogCount(0);
        }
        WindowHomeTest::TearDown();
        AppStatus::instance().setStatus(AppStatus::NoCollection);
    }

    // The shown window with the sample collection open; null on failure.
    RMainWindow *sampleWindow()
    {
        RMainWindow *w = RMainWindow::instance();
        if (!w)
            return nullptr;
        w->setGeometry(0, 0, 1260, 980);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        w->setQuiet(true);
        w->releaseCollectionLayout(nullptr);
        const QString sheet = root.filePath(QStringLiteral("sheets/wod_1934_osd.txt"));
        QDir().mkpath(QFileInfo(sheet).absolutePath());
        if (!QFile::copy(QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/samples/wod_1934_osd.txt"),
                         sheet))
            return nullptr;
        w->doDataImport(ImportAction::Spreadsheet, QStringList{sheet});
        QApplication::processEvents();
        return w->currentCollection() && w->currentView() ? w : nullptr;
    }
};

} // namespace samplewindow

#endif
