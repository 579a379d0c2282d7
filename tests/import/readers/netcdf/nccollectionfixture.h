#ifndef NCCOLLECTIONFIXTURE_H
#define NCCOLLECTIONFIXTURE_H

// A netCDF file opened as a collection the way the program opens it: the
// collection manager with the import service behind it, a user folder and a
// session in a temporary folder, and no set-up wizard to ask.

#include "managerdoubles.h"

#include "../../importtesthost.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimportservice.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nctest {

class NcCollectionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.user = dir.path() + QStringLiteral("/user/");
        QDir().mkpath(host.user);
        importHost.session = dir.path();
        importHost.user = host.user;
        importHost.hasWizard = false;
        manager.setViewService(&views);
        manager.setImporterFactory(&service);
    }

    // The collection's variable of this label; null when there is none.
    static HUXVariable *labelled(RCollection *c, const char *label)
    {
        for (int i = 0; i < c->variableCount(); ++i) {
            if (c->variable(i)->label() == QLatin1String(label))
                return c->variable(i);
        }
        return nullptr;
    }

    QTemporaryDir dir;
    QString file;
    managertest::FakeHost host;
    managertest::FakeViewService views;
    ImportTestHost importHost;
    RCollectionManager manager{&host};
    RImportService service{&importHost, &manager, nullptr};
};

} // namespace nctest

#endif
