// Variable changes in place and by rewrite, the conversion of generic and
// CF5 collections to CF6, and the file exchange both end with: every
// station kept, the old collection complete and open after any failure.

#include "rewritefixture.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxvariableset.h"
#include "pcollection.h"
#include "replacementjournal.h"
#include "rfilekind.h"
#include "testsupport.h"
#include "textfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace rcollectionconversion_test {

using namespace rewritetest;

namespace {

QStringList logLines(const RCollection &c)
{
    return readLinesFromFile(c.backEnd()->logFilePath());
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Copies, plans and files kept aside that must not outlive an operation.
QStringList strayFiles(const QString &folder)
{
    QStringList stray;
    for (const QString &f : folderEntries(folder)) {
        if (f.contains(QLatin1String("(1)")) || f.endsWith(QLatin1String(".replacing")))
            stray << f;
    }
    QStringList deep;
    findFiles(folder, QStringLiteral("*.replaced"), true, deep);
    return stray + deep;
}

int fieldOf(const HUXCollection &c)
{
    int field = 0, type = 0;
    c.dataFieldAndType(&field, &type);
    return field;
}

int typeOf(const HUXCollection &c)
{
    int field = 0, type = 0;
    c.dataFieldAndType(&field, &type);
    return type;
}

// The fingerprint of every station with the variables of a second reader.
Snapshot readBack(const QString &path, const QString &password = QString())
{
    RCollection reader(path, QString());
    const HUX::Status opened = reader.open(1, password);
    if (opened != HUX::NoErr && opened != HUX::CollReadOnly) {
        Snapshot s;
        s.problem = QStringLiteral("does not open: %1").arg(HUX::lastErrorText());
        return s;
    }
    return snapshot(reader);
}

// --- Conversion to CF6 -----------------------------------------------------------

struct ConversionCase
{
    int format;
    const char *name;
    const char *finalName;
};

class ConvertToCF6 : public ::testing::TestWithParam<ConversionCase>
{
protected:
    QTemporaryDir dir;
};

TEST_P(ConvertToCF6, KeepsEveryStationAndTakesTheCollectionsPlace)
{
    const ConversionCase p = GetParam();
    const QString path = opstest::pathOf(dir.path(), p.format, QLatin1String(p.name));
    ASSERT_TRUE(makeShuffled(path, p.format, 240, 11));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    QVector<int> gone;
    for (int i = 4; i < c->stationCount(); i += 9)
        gone << i;
    ASSERT_EQ(c->deleteStations(gone.constData(), gone.size(), true, false, QString()), gone.size());
    const Snapshot before = snapshot(*c);
    ASSERT_TRUE(before.problem.isEmpty());

    ASSERT_EQ(c->convertToCF6(), HUX::NoErr) << HUX::lastErrorText().toStdString();
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(c->formatCode(), int(PCollection::CF6Format));
    EXPECT_EQ(QFileInfo(c->path()).fileName(), QLatin1String(p.finalName));
    EXPECT_TRUE(RFileKind(c->path()).isCF6Collection());
    const Snapshot after = snapshot(*c);
    ASSERT_TRUE(after.problem.isEmpty()) << after.problem.toStdString();
    EXPECT_EQ(after.keys, before.keys);
    EXPECT_TRUE(after.byKey == before.byKey);
    EXPECT_TRUE(logLines(*c).last().contains(QLatin1String("\tCOLLECTION_CONVERSION")))
        << logLines(*c).last().toStdString();
    // A second reader while the converting session still holds it.
    const Snapshot second = readBack(c->path());
    EXPECT_TRUE(second.byKey == before.byKey) << second.problem.toStdString();
    const QString finalPath = c->path();
    c.reset();
    EXPECT_EQ(strayFiles(dir.path()), QStringList());
    EXPECT_TRUE(readBack(finalPath).byKey == before.byKey);
}

INSTANTIATE_TEST_SUITE_P(Formats, ConvertToCF6,
                         ::testing::Values(ConversionCase{100, "deep", "deep.hux"},
                                           ConversionCase{101, "Ops", "Ops.hux"}),
                         [](const ::testing::TestParamInfo<ConversionCase> &info) {
                             return info.param.format == 100 ? std::string("Generic") : std::string("CF5");
                         });

TEST(ConvertToCF6, NothingToDoForCF6AndNothingForReadersOnly)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeShuffled(path, 102, 20, 2));
    {
        auto c = openRCollection(path);
        ASSERT_TRUE(c);
        const QStringList log = logLines(*c);
        const QStringList files = folderEntries(dir.path());
        EXPECT_EQ(c->convertToCF6(), HUX::NoErr);
        EXPECT_EQ(logLines(*c), log);
        EXPECT_EQ(folderEntries(dir.path()), files);
    }
    const QString cf5 = opstest::pathOf(dir.path(), 101, QStringLiteral("Five"));
    ASSERT_TRUE(makeShuffled(cf5, 101, 20, 2));
    RCollection reader(cf5, QString());
    ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
    const QStringList files = folderEntries(dir.path());
    EXPECT_EQ(reader.convertToCF6(), HUX::CollReadOnly);
    EXPECT_EQ(folderEntries(dir.path()), files);
    EXPECT_EQ(reader.formatCode(), int(PCollection::CF5Format));
}

// --- Variable changes --------------------------------------------------------------

class ChangeVariables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = opstest::pathOf(dir.path(), 102);
        ASSERT_TRUE(makeShuffled(path, 102, 120, 4));
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(ChangeVariables, InPlaceRewritesOnlyTheDescriptor)
{
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    const Snapshot before = snapshot(*c);
    const QByteArray data = testsupport::readBytes(c->dataDirectory() + QStringLiteral("data"));
    QList<HUXVariable *> edited = c->dataVariableClones();
    edited[1]->setLabel(QStringLiteral("Potential Temperature"));
    edited[1]->setUnits(QStringLiteral("degC"));
    // Same field and type: the descriptor is still written.
    const QString descriptor = path;
    ASSERT_EQ(c->changeVariables(nullptr, &edited, fieldOf(*c), typeOf(*c), -1, false), HUX::NoErr);
    qDeleteAll(edited);
    EXPECT_EQ(c->variable(1)->label(), QLatin1String("Potential Temperature"));
    EXPECT_EQ(testsupport::readBytes(c->dataDirectory() + QStringLiteral("data")), data);
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(descriptor)).contains(QLatin1String("Potential Temperature")));

    // The field and type too, as the next session reads them.
    ASSERT_EQ(c->changeVariables(nullptr, nullptr, HUXCollection::Atmosphere, HUXCollection::TimeSeries, -1,
                                 false),
              HUX::NoErr);
    c.reset();
    RCollection again(path, QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    EXPECT_EQ(again.variable(1)->label(), QLatin1String("Potential Temperature"));
    EXPECT_EQ(fieldOf(again), int(HUXCollection::Atmosphere));
    EXPECT_EQ(typeOf(again), int(HUXCollection::TimeSeries));
    EXPECT_TRUE(snapshot(again).byKey == before.byKey);
}

TEST_F(ChangeVariables, RewriteDropsAVariableAndKeepsTheRestAndTheHistories)
{
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    RStation s(c.get(), 1000);
    ASSERT_EQ(s.readHeader(7), HUX::NoErr);
    const int accession = s.accessionNumber();
    ASSERT_GE(c->addHistoryEntry(accession, QStringLiteral("EDITFLAGS\tTemperature_QF 2->4")), 0);
    const QStringList history = c->stationHistory(accession);
    ASSERT_FALSE(history.isEmpty());
    const Snapshot before = snapshot(*c);

    // Salinity goes, Temperature becomes the primary variable.
    QList<HUXVariable *> kept{c->variable(0), c->variable(1)};
    ASSERT_EQ(c->changeVariables(nullptr, &kept, HUXCollection::Ocean, HUXCollection::Profiles, 1, true),
              HUX::NoErr)
        << HUX::lastErrorText().toStdString();
    ASSERT_TRUE(c->isOpen());
    EXPECT_EQ(c->variableCount(), 2);
    EXPECT_EQ(c->primaryVarIndex(), 1);
    EXPECT_EQ(c->stationCount(), before.keys.size());
    EXPECT_EQ(c->stationHistory(accession), history);
    EXPECT_TRUE(logLines(*c).last().contains(QLatin1String("\tCOLLECTION_CONVERSION")));

    // Depth and temperature of every station as before: the fingerprint
    // of the two first variables is the start of the old one.
    const Snapshot after = readBack(path);
    ASSERT_TRUE(after.problem.isEmpty()) << after.problem.toStdString();
    ASSERT_EQ(after.keys, before.keys);
    RStation now(c.get(), 10000);
    for (int i = 0; i < c->stationCount(); i += 17) {
        ASSERT_EQ(now.readData(i), HUX::NoErr);
        const QString key = now.roleValueText(0) + QLatin1Char('|') + now.roleValueText(1);
        const QStringList oldParts = before.byKey.value(key).split(QLatin1Char(' '));
        const QStringList newParts = after.byKey.value(key).split(QLatin1Char(' '));
        ASSERT_EQ(newParts.size(), 11 + 2 * now.sampleCount()) << key.toStdString();
        EXPECT_EQ(newParts, oldParts.mid(0, newParts.size())) << key.toStdString();
    }
    c.reset();
    EXPECT_EQ(strayFiles(dir.path()), QStringList());
}

TEST_F(ChangeVariables, RewriteKeepsThePasswordAndReopensWithIt)
{
    {
        auto c = openRCollection(path);
        ASSERT_TRUE(c);
        ASSERT_TRUE(c->changePassword(QStringLiteral("secret"), QString()));
    }
    auto c = openRCollection(path, QStringLiteral("secret"));
    ASSERT_TRUE(c);
    const Snapshot before = snapshot(*c);
    ASSERT_EQ(c->changeVariables(nullptr, nullptr, HUXCollection::Ocean, HUXCollection::Profiles, 0, true),
              HUX::NoErr);
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(c->effectiveAccessMode(), int(PCollection::ReadWrite));
    c.reset();
    EXPECT_FALSE(openRCollection(path));
    auto again = openRCollection(path, QStringLiteral("secret"));
    ASSERT_TRUE(again);
    EXPECT_TRUE(snapshot(*again).byKey == before.byKey);
}

TEST_F(ChangeVariables, RewriteOfOtherFormatsIsRefused)
{
    const QString cf5 = opstest::pathOf(dir.path(), 101, QStringLiteral("Five"));
    ASSERT_TRUE(makeShuffled(cf5, 101, 10, 1));
    auto c = openRCollection(cf5);
    ASSERT_TRUE(c);
    const QStringList files = folderEntries(dir.path());
    EXPECT_EQ(c->changeVariables(nullptr, nullptr, HUXCollection::Atmosphere, HUXCollection::TimeSeries, 0, true),
              HUX::CollFormatUnsupported);
    EXPECT_EQ(folderEntries(dir.path()), files);
    EXPECT_NE(fieldOf(*c), int(HUXCollection::Atmosphere));
}

// --- The file exchange ---------------------------------------------------------------

TEST(ReplaceWith, FailuresLeaveTheOldCollectionOpenAndRemoveTheNewFiles)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeShuffled(path, 102, 40, 3));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    const Snapshot before = snapshot(*c);

    // No collection descriptor: nothing happens.
    const QString text = dir.path() + QStringLiteral("/notes.txt");
    ASSERT_TRUE(testsupport::writeBytes(text, "no collection\n"));
    EXPECT_EQ(c->replaceWith(text, RCollection::RetryPrompt()), HUX::CollCreateErr);
    EXPECT_TRUE(c->isOpen());
    EXPECT_TRUE(QFileInfo::exists(text));

    // A CF5 collection cannot take a CF6 collection's place: the old one
    // opens again, complete, and the CF5 files go.
    const QString cf5 = opstest::pathOf(dir.path(), 101, QStringLiteral("Other"));
    ASSERT_TRUE(makeShuffled(cf5, 101, 5, 1));
    EXPECT_EQ(c->replaceWith(cf5, RCollection::RetryPrompt()), HUX::CollCreateErr);
    ASSERT_TRUE(c->isOpen());
    EXPECT_EQ(c->effectiveAccessMode(), int(PCollection::ReadWrite));
    EXPECT_TRUE(snapshot(*c).byKey == before.byKey);
    EXPECT_FALSE(QFileInfo::exists(cf5));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/Other.Data")));
    EXPECT_FALSE(QFileInfo::exists(ReplacementJournal::pathFor(path)));
}

TEST(ReplaceWith, AClosedCollectionStaysClosed)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeShuffled(path, 102, 30, 8));
    const QString copy = dir.path() + QStringLiteral("/Ops(1).hux");
    Snapshot before;
    {
        auto c = openRCollection(path);
        ASSERT_TRUE(c);
        before = snapshot(*c);
        const QList<HUXVariable *> meta = c->metaVariables();
        ASSERT_EQ(c->copyToNewCollection(copy, meta, c->variables(), -1, nullptr, 0, true, false, false,
                                         QString(), false),
                  HUX::NoErr);
    }
    RCollection closed(path, QString());
    EXPECT_EQ(closed.replaceWith(copy, RCollection::RetryPrompt()), HUX::NoErr);
    EXPECT_FALSE(closed.isOpen());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(readBack(path).byKey == before.byKey);
    EXPECT_EQ(strayFiles(dir.path()), QStringList());
}

} // namespace

} // namespace rcollectionconversion_test
