// A reader that keeps answering no station without reaching its end: the
// run polls the abort while it does and gives the file up after a bound.

#include "importrunfixture.h"

#include "filereaderformats.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"
#include "testfilereader.h"

#include <QFileInfo>

namespace importrunstuck_test {

using namespace importrun;

namespace {

// The test listing's reader answers no station, and stays where it is, at
// a line that is not a station line.
const QByteArray StuckListing = "#TEST\n*PRES [DBAR]\tTEMP [DEG C]\nnot a station line\n"
                                "STATION\tC\tS1\t1\t2\n10\t3\n";

// The listing's stations give their positions in their station lines.
class PositionedListingReader : public TestFileReader
{
public:
    using TestFileReader::TestFileReader;
    bool associateWithVariableSet(HUXVariableSet *target) override
    {
        TestFileReader::associateWithVariableSet(target);
        return target != nullptr;
    }
    static FileReaderFormat formatEntry()
    {
        FileReaderFormat f = TestFileReader::formatEntry({127});
        f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
            return new PositionedListingReader(importer, source, file);
        };
        return f;
    }
};

class StuckReaderTest : public RunFixture
{
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        own = fileReaderFormatsOf(127);
        for (const FileReaderFormat &f : own)
            unregisterFileReaderFormat(f.name);
        registerFileReaderFormat(PositionedListingReader::formatEntry());
    }
    void TearDown() override
    {
        unregisterFileReaderFormat(QStringLiteral("Test listing"));
        for (const FileReaderFormat &f : own)
            registerFileReaderFormat(f);
        RunFixture::TearDown();
    }
    QList<FileReaderFormat> own;
};

} // namespace

TEST_F(StuckReaderTest, TheRunEndsOnAbortOrAfterTheBound)
{
    struct Case
    {
        const char *name;
        bool abortWhileStuck;
    } cases[] = {{"abort asked while stuck", true}, {"no abort", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int polls = 0;
        host.withTracker = true;
        host.tracker.setCallback([&](double, int, int, bool check) {
            if (check)
                ++polls;
            return check && c.abortWhileStuck && polls >= 3;
        });
        const QString file = writeSheet(QStringLiteral("stuck_%1.txt").arg(int(c.abortWhileStuck)), StuckListing);
        auto imp = importer(127);
        imp->importFiles({file});
        EXPECT_GE(polls, 3);
        const QString log = imp->messageLog()->lines().join(QLatin1Char('\n'));
        const QString stopped = QStringLiteral("Reading file %1 stopped: no station came out of 100000 "
                                               "reads in a row at one place.")
                                    .arg(file);
        EXPECT_EQ(log.contains(stopped), !c.abortWhileStuck) << log.toStdString();
        // An aborted run is undone; a file given up has its error.
        if (c.abortWhileStuck) {
            EXPECT_EQ(manager.currentCollection(), nullptr);
        } else {
            EXPECT_TRUE(log.contains(QStringLiteral("No data extractable from file %1.").arg(file)));
            manager.closeCollection(true, false);
        }
    }
}

} // namespace importrunstuck_test
