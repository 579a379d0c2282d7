#ifndef WIZARDROAD_H
#define WIZARDROAD_H

// The netCDF set-up wizard on the importer's own road: a netCDF file made
// by ncgen (or a real one) is opened as a collection, the importer asks the
// host for the wizard, and the test drives the wizard's pages before it
// answers. The stations the collection then reads are compared with what
// python's netCDF4 and cftime read from the same file.

#include "dlgncemulation.h"
#include "importformats.h"
#include "importtesthost.h"
#include "ncfixture.h"
#include "rcollection.h"
#include "rimporter.h"
#include "testsupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace wizardroad {

class WizardHost : public ImportTestHost
{
public:
    bool runNetCdfEmulationWizard(RCollection *collection, RImporter *importer) override
    {
        ++dialogs;
        if (!drive)
            return false;
        DlgNcEmulation wizard(nullptr, collection, importer);
        return drive(wizard);
    }
    std::function<bool(DlgNcEmulation &)> drive;
};

// Acts on the next modal dialog as soon as the event loop runs it.
inline void answerNextDialog(std::function<void(QWidget *)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        if (w)
            act(w);
    });
}

class WizardRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.session = dir.path();
        host.user = dir.path() + QStringLiteral("/user/");
        host.hasWizard = true;
    }

    void TearDown() override
    {
        if (collection)
            collection->close();
        collection.reset();
    }

    // A file of tests/data/netcdf made into dir by ncgen.
    QString make(const char *cdl)
    {
        QString error;
        const QString stem = QString::fromLatin1(cdl).section(QLatin1Char('.'), 0, 0);
        const QString file = ncfixture::makeNc(dir.path(), stem, QLatin1String(cdl), QStringLiteral("nc3"), &error);
        EXPECT_FALSE(file.isEmpty()) << error.toStdString();
        return file;
    }

    // A real file of tests/data/formats copied into dir (the collection's
    // side folder goes beside it).
    QString copyFormatFile(const char *relative)
    {
        const QString from = QStringLiteral(TIDESCOPE_FORMAT_FILES "/") + QLatin1String(relative);
        const QString to = dir.filePath(QFileInfo(from).fileName());
        EXPECT_TRUE(QFile::copy(from, to)) << relative;
        return to;
    }

    // Opens the file as a collection with the wizard driven by drive; true
    // when the wizard was accepted and the collection took the reader.
    bool open(const QString &file, std::function<bool(DlgNcEmulation &)> drive)
    {
        host.drive = std::move(drive);
        collection = std::make_unique<RCollection>(file, dir.path() + QLatin1Char('/'));
        if (collection->open(3, QString()) != HUX::CollReadOnly)
            return false;
        auto *importer = new RImporter(&host, ImportAction::NetCdf, QString());
        QString viewFile;
        bool made = false;
        const bool ok = importer->setupNetCdfEmulation(file, collection.get(), viewFile, false, &made);
        if (!ok)
            delete importer;
        return ok && made;
    }

    QTemporaryDir dir;
    WizardHost host;
    std::unique_ptr<RCollection> collection;
};

// Numbers python prints for the script; the script gets the file as f.
inline std::vector<double> pythonNumbers(const QString &file, const QString &body, bool *ok)
{
    const QString script = QStringLiteral("import netCDF4, numpy, cftime\n"
                                          "d = netCDF4.Dataset(r'''%1''')\n"
                                          "def out(a):\n"
                                          "    a = numpy.ma.filled(numpy.ma.asarray(a, dtype='f8'), -1e10)\n"
                                          "    print(' '.join(repr(float(x)) for x in numpy.ravel(a)))\n")
                               .arg(file)
                           + body;
    return testsupport::runPythonNumbers(script, ok);
}

// Year, month, day, hour, minute and second of every time value of the
// variable, six numbers each, as cftime gives them.
inline std::vector<double> pythonDates(const QString &file, const char *variable, bool *ok)
{
    return pythonNumbers(file,
                         QStringLiteral("v = d.variables['%1']\n"
                                        "t = cftime.num2date(v[:], v.units, getattr(v, 'calendar', 'standard'))\n"
                                        "r = []\n"
                                        "for x in numpy.ravel(t):\n"
                                        "    r += [x.year, x.month, x.day, x.hour, x.minute, x.second + x.microsecond * 1e-6]\n"
                                        "out(r)\n")
                             .arg(QLatin1String(variable)),
                         ok);
}

} // namespace wizardroad

#endif
