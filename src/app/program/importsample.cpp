// hux_import_sample: makes the sample collection that ships with the
// program. The spreadsheet file of real bottle casts is copied into the
// target folder and imported there with the program's own importer, as a
// quiet run of the main window imports it; the collection then gets the
// "$FullScreenMap$" view as the view it opens with.
//
// usage: hux_import_sample <spreadsheet file> <target folder>
// Prints the collection's path; exits non-zero when anything failed.

#include "dlglinearconversion.h"
#include "rmainwindow.h"

#include "allformats.h"
#include "allkinds.h"
#include "allreaders.h"
#include "platform.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"
#include "rimporthost.h"
#include "rview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// What the importer asks of the main window in a quiet run.
class SampleImportHost : public RImportHost
{
public:
    explicit SampleImportHost(RMainWindow *window) : m_window(window) {}
    QString sessionDir() const override { return m_window->sessionDir(); }
    QString settingsFilePath() const override { return m_window->settingsFilePath(); }
    QString userFolder() const override { return m_window->userFolder(); }
    QString installationFolder() const override { return m_window->installationFolder(); }
    RProgress *progress() const override { return m_window->progress(); }
    void setVariableIdentificationTitle(const QString &) override {}
    bool selectNetCdfEmulation(const QString &, const QStringList &, QString &) override
    {
        return false;
    }
    bool runNetCdfEmulationWizard(RCollection *, RImporter *) override { return false; }

private:
    RMainWindow *m_window;
};

int fail(const QString &text)
{
    std::fprintf(stderr, "hux_import_sample: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Platform::useCNumericLocale();
    QCoreApplication::setApplicationName(QStringLiteral("Tidescope"));
    if (argc != 3)
        return fail(QStringLiteral("usage: hux_import_sample <spreadsheet file> <target folder>"));
    registerAllCollectionFormats();
    registerAllDerivedKinds();
    registerAllReaders();
    installLinearConversionDialog();

    const QFileInfo source(QString::fromLocal8Bit(argv[1]));
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (!source.isFile())
        return fail(QStringLiteral("no file %1").arg(source.filePath()));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make the folder %1").arg(folder));
    const QString sheet = folder + QLatin1Char('/') + source.fileName();
    QFile::remove(sheet);
    if (!QFile::copy(source.absoluteFilePath(), sheet))
        return fail(QStringLiteral("cannot copy the file into %1").arg(folder));

    RMainWindow *window = RMainWindow::instance();
    if (!window)
        return fail(QStringLiteral("no main window"));
    window->setQuiet(true);
    RCollectionManager *manager = window->collectionManager();
    int result = 0;
    {
        SampleImportHost host(window);
        RImporter importer(&host, ImportAction::Spreadsheet, QStringLiteral("sample"));
        importer.setCollectionManager(manager);
        importer.importFiles(QStringList{sheet});
    }
    RCollection *collection = manager ? manager->currentCollection() : nullptr;
    if (!collection || collection->stationCount() < 1) {
        result = fail(QStringLiteral("the import made no collection"));
    } else {
        const QString path = collection->path();
        const int stations = collection->stationCount();
        manager->closeCollection(true, false);

        // The collection opens with the whole-page map of its stations. It
        // is made on the closed collection, opened again alone, so that no
        // managed view takes the place of the recent view on closing.
        RCollection sample(path, window->userFolder(), window->progress());
        HUX::Status status = sample.open(RCollectionManager::ReadWriteAccess, QString());
        if (status == HUX::NoErr) {
            // Sorted and condensed, so that opening it asks nothing.
            status = sample.sortAndCondense([](const QString &) { return false; });
            if (status != HUX::NoErr)
                result = fail(QStringLiteral("cannot sort and condense %1").arg(path));
        } else {
            result = fail(QStringLiteral("cannot open %1 again").arg(path));
        }
        if (status == HUX::NoErr) {
            {
                // The view goes before the collection it draws from.
                RView view(window, &sample, QStringLiteral("$FullScreenMap$"));
                if (!view.save(sample.viewsDir() + QStringLiteral("FullScreenMap.xview"), true))
                    result = fail(QStringLiteral("cannot save the map view"));
            }
            sample.close();
        }
        std::printf("%s\n", qPrintable(path));
        std::fprintf(stderr, "hux_import_sample: %d stations in %s\n", stations, qPrintable(path));
    }
    QFile::remove(sheet);
    window->close();
    return result;
}
