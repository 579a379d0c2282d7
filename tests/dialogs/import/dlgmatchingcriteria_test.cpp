// The matching criteria: what group "Station Finder" of the collection's
// settings file holds shows in the controls and goes back there only on OK;
// the keys the collection lacks stay off; the cruise aliases; the sample
// matcher's values.

#include "dlgmatchingcriteria.h"

#include "../../collection/support/binarycollections.h"
#include "huxcollection.h"
#include "metavartemplates.h"
#include "rsamplematcher.h"
#include "rstationfinder.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgmatchingcriteria_test {

namespace {

using V = HUXVariable;

// The entries of one group of a settings file, read line by line.
QMap<QString, QString> groupEntries(const QString &path, const QString &group)
{
    QMap<QString, QString> entries;
    bool inGroup = false;
    for (const QByteArray &raw : testsupport::readBytes(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inGroup && eq > 0)
            entries.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return entries;
}

const char StoredCriteria[] = "[Station Finder]\n"
                              "CheckCruiseLabel = 0\n"
                              "CheckStationLabel = 1\n"
                              "CheckStationType = 0\n"
                              "CheckLongitude = 1\n"
                              "CheckLatitude = 0\n"
                              "CheckTime = 1\n"
                              "CheckEdmoCode = 1\n"
                              "CheckLocalCdiId = 1\n"
                              "LongitudeTolerance = 0.25\n"
                              "LatitudeTolerance = 0.5\n"
                              "TimeTolerance = 2.5\n"
                              "CruiseAliases = A1|B1|Z9|\n"
                              "Cruises = CR0|CR1|CR1|\n";

class MatchingCriteriaTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A collection with the mandatory meta variables, and with keys also
    // the EDMO code and the LOCAL_CDI_ID.
    std::unique_ptr<HUXCollection> makeCollection(const QString &name, bool withKeys)
    {
        QList<V *> meta = createMandatoryMetaVariablesFor(102);
        if (withKeys) {
            meta << binarytest::metaVariable(QStringLiteral("EDMO_code"), V::METAEDMOCODE, V::INTEGER, 4)
                 << binarytest::metaVariable(QStringLiteral("LOCAL_CDI_ID"), V::METALOCALCDIID, V::TEXT, 81);
        }
        auto c = binarytest::createCollection(dir.filePath(name), QString(), meta, binarytest::profileVariables());
        EXPECT_TRUE(c);
        return c;
    }
    void storeCriteria(const HUXCollection &c)
    {
        ASSERT_TRUE(testsupport::writeBytes(c.settingsFilePath(), StoredCriteria));
    }

    QTemporaryDir dir;
};

TEST_F(MatchingCriteriaTest, ShowsTheStoredCriteria)
{
    auto c = makeCollection(QStringLiteral("keys.hux"), true);
    ASSERT_TRUE(c);
    storeCriteria(*c);
    DlgMatchingCriteria dialog(nullptr, c.get(), nullptr, {QStringLiteral("CR0")}, QString());
    const auto &ui = dialog.controls();
    EXPECT_FALSE(ui.cruise->isChecked());
    EXPECT_TRUE(ui.station->isChecked());
    EXPECT_FALSE(ui.type->isChecked());
    EXPECT_TRUE(ui.longitude->isChecked());
    EXPECT_FALSE(ui.latitude->isChecked());
    EXPECT_TRUE(ui.time->isChecked());
    EXPECT_TRUE(ui.edmo->isChecked() && ui.edmo->isEnabled());
    EXPECT_TRUE(ui.cdi->isChecked() && ui.cdi->isEnabled());
    EXPECT_DOUBLE_EQ(ui.longitudeTolerance->value(), 0.25);
    EXPECT_DOUBLE_EQ(ui.latitudeTolerance->value(), 0.5);
    EXPECT_DOUBLE_EQ(ui.timeTolerance->value(), 2.5);
    // Each tolerance only while its check is on; the aliases only while
    // cruise labels are compared.
    EXPECT_TRUE(ui.longitudeTolerance->isEnabled());
    EXPECT_FALSE(ui.latitudeTolerance->isEnabled());
    EXPECT_FALSE(ui.aliasGroup->isEnabled());
    ui.cruise->setChecked(true);
    ui.latitude->setChecked(true);
    EXPECT_TRUE(ui.aliasGroup->isEnabled());
    EXPECT_TRUE(ui.latitudeTolerance->isEnabled());
    EXPECT_EQ(dialog.aliases().size(), 3);
}

TEST_F(MatchingCriteriaTest, WithoutStoredCriteriaTheDefaultsShow)
{
    auto c = makeCollection(QStringLiteral("fresh.hux"), true);
    ASSERT_TRUE(c);
    DlgMatchingCriteria dialog(nullptr, c.get(), nullptr, {}, QString());
    const auto &ui = dialog.controls();
    for (QCheckBox *box : {ui.cruise, ui.station, ui.type, ui.longitude, ui.latitude, ui.time})
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_FALSE(ui.edmo->isChecked());
    EXPECT_FALSE(ui.cdi->isChecked());
    EXPECT_DOUBLE_EQ(ui.longitudeTolerance->value(), 0.1);
    EXPECT_DOUBLE_EQ(ui.latitudeTolerance->value(), 0.1);
    EXPECT_DOUBLE_EQ(ui.timeTolerance->value(), 1.0);
    // No cruises: nothing to alias to, whatever the cruise check says.
    EXPECT_EQ(ui.cruises->count(), 0);
    EXPECT_FALSE(ui.aliasGroup->isEnabled());
}

TEST_F(MatchingCriteriaTest, OkWritesTheCriteriaAndCancelWritesNothing)
{
    auto c = makeCollection(QStringLiteral("plain.hux"), false);
    ASSERT_TRUE(c);
    storeCriteria(*c);
    const QByteArray before = testsupport::readBytes(c->settingsFilePath());
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        DlgMatchingCriteria dialog(nullptr, c.get(), nullptr, {QStringLiteral("CR0")}, QString());
        const auto &ui = dialog.controls();
        // The collection has neither key: stored "on" shows as off and
        // cannot be turned on.
        EXPECT_FALSE(ui.edmo->isChecked() || ui.edmo->isEnabled());
        EXPECT_FALSE(ui.cdi->isChecked() || ui.cdi->isEnabled());
        ui.cruise->setChecked(true);
        ui.type->setChecked(true);
        ui.time->setChecked(false);
        ui.latitudeTolerance->setValue(0.75);
        ui.timeTolerance->setValue(12.5);
        if (ok)
            dialog.accept();
        else
            dialog.reject();
    }
    const QMap<QString, QString> written = groupEntries(c->settingsFilePath(), QStringLiteral("Station Finder"));
    EXPECT_NE(testsupport::readBytes(c->settingsFilePath()), before);
    const QMap<QString, QString> expected{
        {QStringLiteral("CheckCruiseLabel"), QStringLiteral("1")},
        {QStringLiteral("CheckStationLabel"), QStringLiteral("1")},
        {QStringLiteral("CheckStationType"), QStringLiteral("1")},
        {QStringLiteral("CheckLongitude"), QStringLiteral("1")},
        {QStringLiteral("CheckLatitude"), QStringLiteral("0")},
        {QStringLiteral("CheckTime"), QStringLiteral("0")},
        {QStringLiteral("CheckEdmoCode"), QStringLiteral("0")},
        {QStringLiteral("CheckLocalCdiId"), QStringLiteral("0")},
        {QStringLiteral("LongitudeTolerance"), QStringLiteral("0.25")},
        {QStringLiteral("LatitudeTolerance"), QStringLiteral("0.75")},
        {QStringLiteral("TimeTolerance"), QStringLiteral("12.5")},
        {QStringLiteral("CruiseAliases"), QStringLiteral("A1|B1|Z9|")},
        {QStringLiteral("Cruises"), QStringLiteral("CR0|CR1|CR1|")},
    };
    EXPECT_EQ(written, expected);
}

TEST_F(MatchingCriteriaTest, CancelLeavesTheFileAsItWas)
{
    auto c = makeCollection(QStringLiteral("cancel.hux"), true);
    ASSERT_TRUE(c);
    storeCriteria(*c);
    const QByteArray before = testsupport::readBytes(c->settingsFilePath());
    RSampleMatcher matcher;
    matcher.set(false, 5.0, 1.0, 0.5);
    DlgMatchingCriteria dialog(nullptr, c.get(), &matcher, {QStringLiteral("CR0")}, QString());
    const auto &ui = dialog.controls();
    ui.station->setChecked(false);
    ui.alias->setText(QStringLiteral("NEW"));
    ui.associate->click();
    ui.addNonMatching->setChecked(true);
    ui.factor->setValue(3.0);
    dialog.reject();
    EXPECT_EQ(testsupport::readBytes(c->settingsFilePath()), before);
    bool add;
    double lower, offset, factor;
    matcher.settings(&add, &lower, &offset, &factor);
    EXPECT_FALSE(add);
    EXPECT_DOUBLE_EQ(lower, 5.0);
    EXPECT_DOUBLE_EQ(offset, 1.0);
    EXPECT_DOUBLE_EQ(factor, 0.5);
}

TEST_F(MatchingCriteriaTest, AliasesMoveBetweenCruisesAndGo)
{
    auto c = makeCollection(QStringLiteral("aliases.hux"), false);
    ASSERT_TRUE(c);
    storeCriteria(*c);
    DlgMatchingCriteria dialog(nullptr, c.get(), nullptr,
                               {QStringLiteral("CR0"), QStringLiteral("CR1"), QStringLiteral("CR2")}, QString());
    const auto &ui = dialog.controls();
    ui.cruise->setChecked(true);
    // The first cruise is current before the field follows the combo box.
    EXPECT_EQ(ui.cruises->currentText(), QStringLiteral("CR0"));
    EXPECT_TRUE(ui.alias->text().isEmpty());
    ui.cruises->setCurrentIndex(1);
    EXPECT_EQ(ui.alias->text(), QStringLiteral("B1")) << "the first alias in alias order";
    ui.cruises->setCurrentIndex(0);
    EXPECT_EQ(ui.alias->text(), QStringLiteral("A1"));
    ui.cruises->setCurrentIndex(2);
    EXPECT_TRUE(ui.alias->text().isEmpty());

    // An alias typed for another cruise moves there.
    ui.alias->setText(QStringLiteral("B1"));
    ui.associate->click();
    EXPECT_EQ(dialog.aliases().value(QStringLiteral("B1")), QStringLiteral("CR2"));
    EXPECT_EQ(ui.alias->text(), QStringLiteral("B1"));
    // An empty field removes the current cruise's first alias only.
    ui.cruises->setCurrentIndex(1);
    EXPECT_EQ(ui.alias->text(), QStringLiteral("Z9"));
    ui.alias->clear();
    ui.associate->click();
    EXPECT_FALSE(dialog.aliases().contains(QStringLiteral("Z9")));
    ui.associate->click();
    EXPECT_EQ(dialog.aliases().size(), 2) << "no alias of CR1 is left to remove";

    dialog.accept();
    const QMap<QString, QString> written = groupEntries(c->settingsFilePath(), QStringLiteral("Station Finder"));
    EXPECT_EQ(written.value(QStringLiteral("CruiseAliases")), QStringLiteral("A1|B1|"));
    EXPECT_EQ(written.value(QStringLiteral("Cruises")), QStringLiteral("CR0|CR2|"));
    // The station finder reads back what the dialog wrote.
    bool cruise, station, type, edmo, cdi, time, longitude, latitude;
    double timeTol, lonTol, latTol;
    QMap<QString, QString> aliases;
    RStationFinder::readSettings(c->settingsFilePath(), &cruise, &station, &type, &edmo, &cdi, &time, &timeTol,
                                 &longitude, &lonTol, &latitude, &latTol, &aliases);
    EXPECT_TRUE(cruise);
    EXPECT_EQ(aliases, dialog.aliases());
}

TEST_F(MatchingCriteriaTest, StationDefaultsLeaveKeysAndAliasesAlone)
{
    auto c = makeCollection(QStringLiteral("defaults.hux"), true);
    ASSERT_TRUE(c);
    storeCriteria(*c);
    DlgMatchingCriteria dialog(nullptr, c.get(), nullptr, {QStringLiteral("CR0")}, QString());
    const auto &ui = dialog.controls();
    ui.edmo->setChecked(false);
    ui.stationDefaults->click();
    for (QCheckBox *box : {ui.cruise, ui.station, ui.type, ui.longitude, ui.latitude, ui.time})
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    EXPECT_DOUBLE_EQ(ui.longitudeTolerance->value(), 0.1);
    EXPECT_DOUBLE_EQ(ui.latitudeTolerance->value(), 0.1);
    EXPECT_DOUBLE_EQ(ui.timeTolerance->value(), 1.0);
    EXPECT_TRUE(ui.latitudeTolerance->isEnabled());
    EXPECT_TRUE(ui.aliasGroup->isEnabled());
    EXPECT_FALSE(ui.edmo->isChecked());
    EXPECT_TRUE(ui.cdi->isChecked());
    EXPECT_EQ(dialog.aliases().size(), 3);

    // Tolerances of position and time never reach zero.
    ui.longitudeTolerance->setValue(0.0);
    ui.timeTolerance->setValue(-3.0);
    EXPECT_DOUBLE_EQ(ui.longitudeTolerance->value(), 0.0001);
    EXPECT_DOUBLE_EQ(ui.timeTolerance->value(), 0.0001);
}

TEST_F(MatchingCriteriaTest, SampleMatchingOnlyWithAMatcher)
{
    auto c = makeCollection(QStringLiteral("samples.hux"), false);
    ASSERT_TRUE(c);
    {
        DlgMatchingCriteria dialog(nullptr, c.get(), nullptr, {}, QStringLiteral("Depth [m]"));
        ASSERT_EQ(dialog.controls().tabs->count(), 1);
        EXPECT_EQ(dialog.controls().tabs->tabText(0), QStringLiteral("&Station Matching"));
        dialog.accept();
    }
    RSampleMatcher matcher;
    matcher.set(false, 5.0, 1.0, 0.5);
    DlgMatchingCriteria dialog(nullptr, c.get(), &matcher, {}, QStringLiteral("Depth [m]"));
    const auto &ui = dialog.controls();
    ASSERT_EQ(ui.tabs->count(), 2);
    EXPECT_TRUE(ui.sampleText->text().startsWith(
        QStringLiteral("Matching of an import sample at a <b>Depth [m]</b> value Z is done")));
    EXPECT_FALSE(ui.addNonMatching->isChecked());
    EXPECT_DOUBLE_EQ(ui.lowerBound->value(), 5.0);
    EXPECT_DOUBLE_EQ(ui.offset->value(), 1.0);
    EXPECT_DOUBLE_EQ(ui.factor->value(), 0.5);
    ui.offset->setValue(-2.0);
    EXPECT_DOUBLE_EQ(ui.offset->value(), 0.0) << "no negative sample tolerance";
    ui.sampleDefaults->click();
    EXPECT_TRUE(ui.addNonMatching->isChecked());
    EXPECT_DOUBLE_EQ(ui.lowerBound->value(), 2.0);
    EXPECT_DOUBLE_EQ(ui.factor->value(), 0.01);
    ui.lowerBound->setValue(3.5);
    dialog.accept();
    bool add;
    double lower, offset, factor;
    matcher.settings(&add, &lower, &offset, &factor);
    EXPECT_TRUE(add);
    EXPECT_DOUBLE_EQ(lower, 3.5);
    EXPECT_DOUBLE_EQ(offset, 0.0);
    EXPECT_DOUBLE_EQ(factor, 0.01);
}

} // namespace

} // namespace dlgmatchingcriteria_test
