#ifndef MANAGEDIMPORTFIXTURE_H
#define MANAGEDIMPORTFIXTURE_H

#include "../collectionops/managerdoubles.h"
#include "importtesthost.h"
#include "rcollectionmanager.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Imports into collections of a real collection manager: a session folder
// for the importer, an output folder "out/" for the new collections, and
// the manager's window and view doubles.
template <class Host = ImportTestHost>
class ManagedImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.session = dir.filePath(QStringLiteral("session/"));
        QDir().mkpath(host.session);
        out = dir.filePath(QStringLiteral("out/"));
        QDir().mkpath(out);
        managerHost.user = dir.path() + QLatin1Char('/');
        managerHost.data = out;
        manager.setViewService(&views);
    }

    QTemporaryDir dir;
    QString out;
    Host host;
    managertest::FakeHost managerHost;
    managertest::FakeViewService views;
    RCollectionManager manager{&managerHost};
};

#endif
