#include "filereaderformats.h"
#include "huxerror.h"
#include "importformats.h"
#include "importtesthost.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "testsupport.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace readerregistry_test {

// What every registered reader promises the importer: a name of its own, a
// factory, only import actions of the format table, and at most one reader
// per action that takes the files the others leave.
TEST(ReaderRegistry, EveryEntryIsComplete)
{
    QSet<QString> names;
    QHash<int, int> fallbacks;
    for (const FileReaderFormat &f : fileReaderFormats()) {
        SCOPED_TRACE(f.name.toStdString());
        EXPECT_FALSE(f.name.isEmpty());
        EXPECT_FALSE(names.contains(f.name));
        names.insert(f.name);
        EXPECT_NE(f.create, nullptr);
        EXPECT_FALSE(f.importActions.isEmpty());
        for (int id : f.importActions) {
            EXPECT_TRUE(importFormat(id).isValid()) << id;
            if (f.suffixes.isEmpty()) {
                EXPECT_LE(++fallbacks[id], 1) << id;
            }
        }
        EXPECT_EQ(f.loadTables == nullptr, f.releaseTables == nullptr);
        if (f.has(FileReaderFormat::NetCdfCollection)) {
            EXPECT_NE(f.loadEmulation, nullptr);
        }
    }
}

// Every import action either gives a reader or says that it has none; no
// action hands on a reader that is not there.
TEST(ReaderRegistry, EveryActionGivesAReaderOrAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ImportTestHost host;
    host.session = dir.path();
    const QString file = dir.filePath(QStringLiteral("data.txt"));
    ASSERT_TRUE(testsupport::writeBytes(file, "x\n"));
    for (int id = ImportAction::First; id <= ImportAction::Last; ++id) {
        SCOPED_TRACE(id);
        RImporter importer(&host, id, QString());
        HUX::clearLastError();
        std::unique_ptr<RFileReader> reader(importer.createFileReader(file, QString()));
        if (reader) {
            EXPECT_TRUE(importer.hasFileReader());
            EXPECT_EQ(reader->importer(), &importer);
            EXPECT_EQ(reader->sourcePath(), file);
        } else {
            EXPECT_NE(HUX::lastErrorStatus(), HUX::NoErr);
            EXPECT_FALSE(HUX::lastErrorText().isEmpty());
        }
    }
}

} // namespace readerregistry_test
