// The collection manager's commands on variables: the availability report
// against another collection, the distinct texts of a variable over the
// listed stations, and applying changed variable definitions.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "pcollection.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace managertest;
using binarytest::V;

namespace {

// A list of stations under the test's control. The view keeps a pointer to it, so changing indices
// takes effect at the next command. A position out of range gives -1 rather than a station.
class FixedList : public RListedStations
{
public:
    explicit FixedList(QVector<int> indices) : indices(std::move(indices)) {}
    int count() const override { return indices.size(); }
    int stationIndex(int position) const override { return indices.value(position, -1); }
    int sampleCount(int) const override { return 0; }
    QVector<int> indices;
};

class ManagerVariablesTest : public ::testing::Test
{
protected:
    // Only creates the collection; each test opens it itself, because some need the state before
    // opening or set a password first.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = opstest::pathOf(dir.path(), 102);
        ASSERT_TRUE(opstest::makeCollection(path, 102, 8, 3));
        host.user = dir.path() + QLatin1Char('/');
        manager.setViewService(&views);
        QCoreApplication::setApplicationName(QStringLiteral("Tidescope"));
    }

    // OTHER: depth, temperature and salinity in 4 stations of 10 samples,
    // oxygen in one of them (5 samples), a chlorophyll without data.
    QString makeOther(const QString &password = QString())
    {
        // Each failure from here on returns an empty string, which callers must check, since a
        // function with a return value can't use ASSERT itself.
        const QString other = dir.path() + QStringLiteral("/Other.hux");
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Oxygen"), V::FLOAT, 4, QStringLiteral("umol/kg")),
            binarytest::dataVariable(QStringLiteral("Chlorophyll"), V::FLOAT, 4, QStringLiteral("mg/m^3"))};
        std::unique_ptr<HUXCollection> c =
            binarytest::createCollection(other, QString(), binarytest::mandatoryMeta(102), data, 0);
        if (!c)
            return QString();
        for (int i = 0; i < 4; ++i) {
            HUXStation s(c.get(), 100);
            binarytest::fillProfile(s, *c, QStringLiteral("O%1").arg(i), 10, i);
            if (i == 2) {
                // Index 3 is Oxygen in the list above. The five -1e10 entries count as missing, so
                // OTHER ends up with 5 oxygen samples in all, against 10 per station for depth,
                // temperature and salinity.
                const QVector<double> ox{1, 2, 3, 4, 5, -1e10, -1e10, -1e10, -1e10, -1e10};
                const QVector<quint8> flags(10, '1');
                s.setValues(c->variable(3), 10, ox.constData(), flags.constData());
            }
            if (s.write(-1, false, true) != HUX::NoErr)
                return QString();
        }
        c->backEnd()->writeStationCount(-1);
        if (!password.isEmpty() && !c->changePassword(password, QString()))
            return QString();
        return other;
    }

    QString label(int i) const { return manager.currentCollection()->variable(i)->displayLabel(); }

    QTemporaryDir dir;
    QString path;
    FakeHost host;
    FakeViewService views;
    RCollectionManager manager{&host};
};

TEST_F(ManagerVariablesTest, AvailabilityReportListsEverySection)
{
    const QString other = makeOther();
    ASSERT_FALSE(other.isEmpty());
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    const QString report = dir.path() + QStringLiteral("/report.csv");
    ASSERT_TRUE(manager.compareDataAvailability(other, report));

    // THIS: 8 stations of 3 + i % 5 samples (37), oxygen in stations 0, 3, 6
    // (13), no nitrate.
    const int all = opstest::samplesIn(0, 8);
    const int oxygen = opstest::samplesIn(0, 8, true);
    // Stations 0 to 7 have 3, 4, 5, 6, 7, 3, 4 and 5 samples, 37 in all; oxygen in stations 0, 3
    // and 6 gives 3 + 6 + 4 = 13. These checks guard the literal counts in the expected text,
    // which would otherwise go stale if the fixture changed.
    ASSERT_EQ(all, 37);
    ASSERT_EQ(oxygen, 13);
    // The difference column is THIS minus OTHER, the opposite sign of the sort key: oxygen has key
    // 5 - 13 = -8 and prints 8, the others have 40 - 37 = 3 and print -3. Variable 4 shows up
    // twice, as absent from OTHER and as having no data, while the empty Chlorophyll of OTHER is
    // listed just once.
    const QString expected =
        QStringLiteral("**Data Availability Comparison Between\n\nTHIS:  %1\nOTHER: %2\n\n\n").arg(path, other)
        + QStringLiteral("**Total Sample Counts\n\nTHIS:  37\nOTHER: 40\n\n\n")
        + QStringLiteral("**Variables in THIS and in OTHER (sorted by differences).\n;THIS count;difference to OTHER\n")
        // Key OTHER - THIS: oxygen -8 first; depth, temperature and
        // salinity share 3, the later variable first.
        + QStringLiteral("%1;13;8\n%2;37;-3\n%3;37;-3\n%4;37;-3\n\n\n").arg(label(3), label(2), label(1), label(0))
        + QStringLiteral("**Variables in THIS but not in OTHER (sorted alphabetically).\n;THIS count\n%1;0\n\n\n")
              .arg(label(4))
        + QStringLiteral("**Variables in OTHER but not in THIS (sorted alphabetically).\n;OTHER count\n"
                         "Chlorophyll [mg/m^3];0\n\n\n")
        + QStringLiteral("**Variables in THIS without data (sorted alphabetically).\n;THIS count\n%1;0\n\n\n")
              .arg(label(4));
    EXPECT_EQ(QString::fromUtf8(testsupport::readBytes(report)).toStdString(), expected.toStdString());
}

TEST_F(ManagerVariablesTest, AvailabilityReportFailsQuietlyWithoutItsInputs)
{
    const QString report = dir.path() + QStringLiteral("/report.csv");
    EXPECT_FALSE(manager.compareDataAvailability(path, report)) << "no current collection";
    const QString other = makeOther(QStringLiteral("secret"));
    ASSERT_FALSE(other.isEmpty());
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    EXPECT_FALSE(manager.compareDataAvailability(dir.path() + QStringLiteral("/none.hux"), report));
    // OTHER can be read here, so it is the report that can't be written, its folder being absent.
    EXPECT_FALSE(manager.compareDataAvailability(path, dir.path() + QStringLiteral("/no/such/folder/r.csv")));
    EXPECT_FALSE(QFileInfo::exists(report));
    // A protected OTHER is opened with an empty password, which it refuses:
    // nothing is compared and nobody is asked for a password, not even
    // outside quiet mode.
    EXPECT_FALSE(manager.compareDataAvailability(other, report));
    host.quiet = false;
    // A prompt would now get the right password, so a false result together with no text event
    // shows that nobody was asked.
    host.password = QStringLiteral("secret");
    host.passwordGiven = true;
    EXPECT_FALSE(manager.compareDataAvailability(other, report));
    EXPECT_FALSE(QFileInfo::exists(report));
    EXPECT_EQ(host.count(QStringLiteral("text")), 0);
    EXPECT_EQ(host.count(QStringLiteral("message")) + host.count(QStringLiteral("status")), 0);
}

TEST_F(ManagerVariablesTest, StringValuesOfTheListedStationsGoToTheClipboard)
{
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    FixedList listed({0, 1, 4, 7});
    auto *view = dynamic_cast<FakeView *>(manager.currentView());
    ASSERT_NE(view, nullptr);
    view->listed = &listed;
    RCollection *c = manager.currentCollection();
    int cruise = -1;
    // Looks the cruise variable up by type, so the test does not depend on its place among the
    // metadata variables. If there were none, cruise would stay -1 and the ASSERT below would stop
    // the test.
    for (int i = 0; i < c->metaVariables().size(); ++i)
        if (c->metaVariables().at(i)->varType() == V::METACRUISE)
            cruise = i;
    ASSERT_GE(cruise, 0);
    const QString name = c->metaVariables().at(cruise)->displayLabel();

    host.answers = {YesNoAnswer::Yes};
    manager.collectStringValues(cruise);
    ASSERT_EQ(host.events.back().title, QStringLiteral("String Values"));
    EXPECT_EQ(host.events.back().text,
              name + QStringLiteral(": 3 unique string values found.\n\nCopy values and counts to the clipboard?"));
    // Stations 0 and 1 of cruise CR0, 4 of CR1, 7 of CR2.
    EXPECT_EQ(host.clipboard, name + QStringLiteral(": 3 unique string values found.\n\nValues\tCounts\n\n"
                                                    "CR0\t2\nCR1\t1\nCR2\t1\n"));

    // A numeric data variable counts nothing; No leaves the clipboard.
    host.clipboard.clear();
    host.answers = {YesNoAnswer::No};
    // A plain index selects a metadata variable; a data variable is marked by a 1 in the upper 32
    // bits, with its index in the lower ones, here 1. The cast must come before the shift, as
    // shifting a 32-bit 1 by 32 is undefined.
    manager.collectStringValues((qint64(1) << 32) | 1);
    EXPECT_EQ(host.events.back().text, label(1) + QStringLiteral(": 0 unique string values found.\n\n"
                                                                 "Copy values and counts to the clipboard?"));
    EXPECT_TRUE(host.clipboard.isEmpty());
    // An empty map counts nothing either.
    listed.indices.clear();
    host.answers = {YesNoAnswer::Yes};
    manager.collectStringValues(cruise);
    EXPECT_TRUE(host.clipboard.startsWith(name + QStringLiteral(": 0 unique")));
}

TEST_F(ManagerVariablesTest, VariableChangesInPlaceAndByRewrite)
{
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    RCollection *before = manager.currentCollection();
    // The clones belong to the test, which edits them and deletes them once both kinds of change
    // are done. Editing a clone leaves the collection alone until changeCollectionVariables
    // applies it.
    QList<HUXVariable *> edited = before->dataVariableClones();
    edited[4]->setLabel(QStringLiteral("Nitrate+Nitrite"));

    // In place: false, the same collection object stays open.
    EXPECT_FALSE(manager.changeCollectionVariables(nullptr, &edited, HUXCollection::Ocean,
                                                   HUXCollection::Profiles, -1, false));
    // Compares pointers: an in-place change must not close and reopen the collection. The false
    // returned above is therefore no sign of failure; true is kept for a completed rewrite, and a
    // declined one gives false too.
    EXPECT_EQ(manager.currentCollection(), before);
    EXPECT_EQ(before->variable(4)->label(), QStringLiteral("Nitrate+Nitrite"));

    // A rewrite the user declines changes nothing.
    host.quiet = false;
    host.answers = {YesNoAnswer::No};
    // Shares its pointers with edited, so only edited is deleted at the end; deleting both would
    // free three variables twice. Leaving out the last two variables is what takes the count from
    // 5 to 3.
    QList<HUXVariable *> fewer{edited.at(0), edited.at(1), edited.at(2)};
    EXPECT_FALSE(manager.changeCollectionVariables(nullptr, &fewer, HUXCollection::Ocean, HUXCollection::Profiles,
                                                   0, true));
    EXPECT_EQ(host.events.back().title, QStringLiteral("Confirm Change of Variables"));
    EXPECT_EQ(host.events.back().text,
              QStringLiteral("Really want to change the collection variables and re-write the collection?"));
    EXPECT_EQ(manager.currentCollection()->variableCount(), 5);

    // Accepted: the view is saved first, the collection reopened.
    host.answers = {YesNoAnswer::Yes};
    // Emptied so that the save entry found below stems from this rewrite and not from anything
    // earlier.
    views.journal.clear();
    EXPECT_TRUE(manager.changeCollectionVariables(nullptr, &fewer, HUXCollection::Ocean, HUXCollection::Profiles, 0,
                                                  true));
    // The rewrite reopened the collection, so the pointer in before must not be used any more; the
    // checks below ask the manager again.
    qDeleteAll(edited);
    ASSERT_TRUE(manager.isCollectionOpen());
    EXPECT_EQ(manager.currentCollection()->variableCount(), 3);
    EXPECT_EQ(manager.currentCollection()->stationCount(), 8);
    EXPECT_TRUE(views.journal.filter(QStringLiteral("save ")).value(0).startsWith(QStringLiteral("save Default 1")))
        << views.journal.join(' ').toStdString();
}

TEST_F(ManagerVariablesTest, RewriteOfAProtectedCollectionReopensWithTheGivenPassword)
{
    {
        // The inner block ends this object's life before the manager opens the same file, now
        // protected.
        RCollection c(path, QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
        ASSERT_TRUE(c.changePassword(QStringLiteral("secret"), QString()));
    }
    host.quiet = false;
    host.password = QStringLiteral("secret");
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    // The count is taken after opening, when the user has given the password. It must not grow
    // during the rewrite, so the reopening has to use the password already given.
    const int asked = host.count(QStringLiteral("text"));
    host.quiet = true;
    // Null lists pass no new definitions, so this is a pure rewrite.
    EXPECT_TRUE(manager.changeCollectionVariables(nullptr, nullptr, HUXCollection::Ocean, HUXCollection::Profiles,
                                                  0, true));
    EXPECT_TRUE(manager.isCollectionOpen());
    EXPECT_EQ(host.count(QStringLiteral("text")), asked);
}

TEST_F(ManagerVariablesTest, FailedRewriteIsReportedUnderCollectionConversion)
{
    // A collection of format 101 opens normally but can't be rewritten, so the failure comes only
    // after the user's Yes.
    const QString cf5 = opstest::pathOf(dir.path(), 101, QStringLiteral("Five"));
    ASSERT_TRUE(opstest::makeCollection(cf5, 101, 4));
    ASSERT_TRUE(manager.openCollection(cf5, QString(), 3));
    host.quiet = false;
    host.answers = {YesNoAnswer::Yes};
    EXPECT_FALSE(manager.changeCollectionVariables(nullptr, nullptr, HUXCollection::Ocean, HUXCollection::Profiles,
                                                   0, true));
    ASSERT_EQ(host.events.back().what, QStringLiteral("status"));
    EXPECT_EQ(host.events.back().title, QStringLiteral("Collection conversion"));
    // The status event holds the numeric code and the path, parted by a bar. Although the command
    // failed, the collection must still be open afterwards.
    EXPECT_EQ(host.events.back().text, QStringLiteral("%1|%2").arg(int(HUX::CollFormatUnsupported)).arg(cf5));
    EXPECT_TRUE(manager.isCollectionOpen());
}

} // namespace
