// The parameter dialogs of the analysis runs and derived variables: what
// OK, an untouched OK and Cancel leave in the opener's values or the
// collection's settings, typed values that are no number or no date, and
// grid files compared byte for byte with python's "%g" lines.

#include "binarycollections.h"
#include "testsupport.h"

#include "../../views/modaldriver.h"

#include "dlgd3params.h"
#include "dlggeostrophyprms.h"
#include "dlggoodcovcriteria.h"
#include "dlggridgenerator.h"
#include "dlgsdnaggregationproperties.h"
#include "dlgtimevarsettings.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rgoodcovcriteria.h"
#include "rsettingsfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace analysisparameters_test {

namespace {

typedef HUXVariable V;
using modaltest::ModalDriver;

// Gives each test its own collection of Depth, Temperature and Salinity in a temporary folder. The
// ASSERTs in SetUp() matter: after a fatal failure there gtest skips the test body, which would
// otherwise use a null or unopened collection.
class AnalysisDialogsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("Params.hux"));
        QList<HUXVariable *> data = {
            binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8, QStringLiteral("m")),
            binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8),
            binarytest::dataVariable(QStringLiteral("Salinity"), V::DOUBLE, 8)};
        ASSERT_TRUE(binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102),
                                                 data, 0));
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
    }

    // A settings file that cannot be opened gives empty bytes, so comparing two results also works
    // while no file exists yet.
    QByteArray settingsBytes() const
    {
        QFile f(collection->settingsFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared before the collection and therefore destroyed after it: the collection is gone
    // before its folder is removed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<RCollection> collection;
};

// Three dialogs in turn edit the same criteria object: one with nothing to save, one with the
// defaults, one with a value that the field shows rounded.
TEST_F(AnalysisDialogsTest, GoodCoverageSavesOnlyAChange)
{
    RGoodCovCriteria criteria(collection.get());
    // Taken after the criteria object is built, so anything its constructor might write is not
    // mistaken for a change made by the dialog.
    const QByteArray before = settingsBytes();
    {
        // Unchanged, and a slope that is no number: nothing to do.
        DlgGoodCovCriteria d(nullptr, &criteria);
        EXPECT_EQ(d.primaryVariableLabel()->text(), QStringLiteral("with Z=Depth [m]"));
        EXPECT_EQ(d.minimumCountBox()->value(), 4);
        EXPECT_EQ(d.minimumPercentBox()->value(), 20);
        d.gapSlopeEdit()->setText(QStringLiteral("abc"));
        d.accept();
        // OK without a usable change ends like Cancel, which tells the opener that nothing needs
        // to be redone.
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(settingsBytes(), before);
    {
        DlgGoodCovCriteria d(nullptr, &criteria);
        // The defaults ask for 60 percent where the criteria start with 20, so this OK has a
        // change to save.
        d.dfltSettings();
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // Read from the file after OK rather than from the criteria object, to prove the values were
    // stored. The fallback -1 differs from each expected value, so a missing key fails the check.
    const RSettingsFile settings(collection->settingsFilePath(), nullptr,
                                 QStringLiteral("Good Coverage"));
    EXPECT_EQ(settings.intValue(QStringLiteral("# Values"), -1), 4);
    EXPECT_EQ(settings.intValue(QStringLiteral("% Values"), -1), 60);
    EXPECT_EQ(settings.doubleValue(QStringLiteral("Gap@minPrimVar"), -1), 175.0);
    EXPECT_EQ(settings.doubleValue(QStringLiteral("Gap Slope"), -1), 0.5);
    EXPECT_EQ(settings.doubleValue(QStringLiteral("Gap Upper Limit"), -1), 700.0);

    // A value with more digits than the field shows becomes the value shown.
    criteria.set(4, 60, 175.123456789, 0.5, 700);
    DlgGoodCovCriteria d(nullptr, &criteria);
    EXPECT_EQ(d.gapMinimumEdit()->text(), QStringLiteral("175.123"));
    // Nothing is typed here, yet OK is accepted: the text 175.123 differs from the 175.123456789
    // held by the criteria, and that alone counts as a change.
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // A new reader is made after the second save; the one above was set up before it.
    const RSettingsFile rounded(collection->settingsFilePath(), nullptr, QStringLiteral("Good Coverage"));
    EXPECT_EQ(rounded.doubleValue(QStringLiteral("Gap@minPrimVar"), -1), 175.123);
}

// The dialog gets pointers to the opener's four values. They have to stay as they are while OK is
// refused and after Cancel.
TEST_F(AnalysisDialogsTest, GeostrophyWaitsForNumbers)
{
    int var = 0;
    double value = 3000, distance = 5, equator = 2.5;
    // The upper end of this range, 37.5, is what the value field must show once the third variable
    // is chosen below.
    collection->variable(2)->setRange(30.0, 37.5);
    {
        DlgGeostrophyPrms d(nullptr, collection.get(), &var, &value, &distance, &equator);
        EXPECT_EQ(d.variableBox()->currentText(), QStringLiteral("Depth [m]"));
        EXPECT_EQ(d.valueEdit()->text(), QStringLiteral("3000"));
        EXPECT_EQ(d.distanceEdit()->text(), QStringLiteral("5"));
        EXPECT_EQ(d.equatorEdit()->text(), QStringLiteral("2.5"));
        // Shown because the checks below tell a refused OK by the dialog still being visible,
        // which a dialog never shown could not prove.
        d.show();
        // "abc" would become a limit of 0, an empty value no reference
        // level: OK does nothing until they are numbers.
        for (QLineEdit *e : {d.distanceEdit(), d.valueEdit()}) {
            // The good text is put back at the end of each pass, so that just one field is bad at
            // a time: first the distance with "abc", then the value left empty.
            const QString kept = e->text();
            e->setText(e == d.valueEdit() ? QString() : QStringLiteral("abc"));
            d.accept();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(distance, 5.0);
            EXPECT_EQ(value, 3000.0);
            e->setText(kept);
        }
        d.variableBox()->setCurrentIndex(2);
        // Called directly, so the check does not depend on whether setting the index from code
        // triggers it.
        d.processCB(2);
        EXPECT_EQ(d.valueEdit()->text(), QStringLiteral("37.5"));
        // Index and value text now differ from the opener's 0 and 3000, so the two checks after
        // this block show that Cancel drops both.
        d.reject();
    }
    EXPECT_EQ(var, 0);
    EXPECT_EQ(value, 3000.0);
    // An untouched OK runs the calculation with the values shown.
    DlgGeostrophyPrms d(nullptr, collection.get(), &var, &value, &distance, &equator);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(var, 0);
    EXPECT_EQ(value, 3000.0);
    EXPECT_EQ(distance, 5.0);
    EXPECT_EQ(equator, 2.5);
}

// A field that holds no integer keeps its previous value; a date that is
// no calendar date is not taken (the variable would have no values).
TEST(TimeVarSettings, OkKeepsFieldsThatAreNoNumberAndWaitsForACalendarDate)
{
    // One set of typed texts and its outcome. Refused cases leave expected empty, which makes it
    // zeros that are not compared.
    struct Case
    {
        const char *year, *month, *day;
        bool accepted;
        int expected[3]; // year, month, day when accepted
    };
    // The kept values come from the start date 1990-03-15: "x" as year gives 1990-01-01, an empty
    // month 1950-03-01 and "y" as day 1950-04-15. The years 1900 and 2000 test the century rule:
    // only the one divisible by 400 has a 29 February.
    const Case cases[] = {
        {"1950", "01", "01", true, {1950, 1, 1}},  {"0000", "02", "29", true, {0, 2, 29}}, // a leap year
        {"1900", "02", "29", false, {}},           {"2000", "02", "29", true, {2000, 2, 29}},
        {"1950", "13", "01", false, {}},           {"1950", "12", "0", false, {}},
        {"1950", "04", "31", false, {}},           {"x", "01", "01", true, {1990, 1, 1}},
        {"1950", "", "01", true, {1950, 3, 1}},    {"1950", "04", "y", true, {1950, 4, 15}},
        {"1950", "02", "", false, {}}, // day 15 kept, but 1950-02-31 is no date
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.year) + "-" + c.month + "-" + c.day);
        int unit = 0, year = 1990, month = 3, day = 15;
        // The case with month "02" and an empty day starts from day 31. The kept 31 then meets the
        // typed February and makes 1950-02-31, which is refused; a kept 15 would have made a valid
        // date. The check is thus on the combined date, not on each field alone.
        if (std::string(c.month) == "02" && std::string(c.day).empty())
            day = 31;
        DlgTimeVarSettings d(nullptr, &unit, &year, &month, &day);
        EXPECT_EQ(d.unitBox()->currentText(), QStringLiteral("hours"));
        EXPECT_EQ(d.yearEdit()->text(), QStringLiteral("1990"));
        EXPECT_EQ(d.monthEdit()->text(), QStringLiteral("03"));
        d.show();
        // The unit is changed in each case, valid as it is, to show that a refused date holds back
        // the unit too: it stays 0.
        d.unitBox()->setCurrentIndex(1);
        d.yearEdit()->setText(QLatin1String(c.year));
        d.monthEdit()->setText(QLatin1String(c.month));
        d.dayEdit()->setText(QLatin1String(c.day));
        d.accept();
        // An accepted date closes the dialog, a refused one leaves it open for correction.
        EXPECT_EQ(d.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(unit, 1);
            EXPECT_EQ(year, c.expected[0]);
            EXPECT_EQ(month, c.expected[1]);
            EXPECT_EQ(day, c.expected[2]);
        } else {
            EXPECT_EQ(unit, 0);
            EXPECT_EQ(year, 1990);
            EXPECT_EQ(month, 3);
        }
    }
    // The start values of a first use.
    int unit = 0, year = 0, month = 1, day = 1;
    // The fields pad with zeros, the year to four digits and the others to two, so year 0 reads
    // "0000".
    DlgTimeVarSettings first(nullptr, &unit, &year, &month, &day);
    EXPECT_EQ(first.yearEdit()->text(), QStringLiteral("0000"));
    EXPECT_EQ(first.monthEdit()->text(), QStringLiteral("01"));
    EXPECT_EQ(first.dayEdit()->text(), QStringLiteral("01"));
}

TEST(SdnAggregationProperties, StartsFromBestOfAndAnUntouchedOkUsesIt)
{
    // Both values start as the opposite of what the dialog shows at first. The dialog thus does
    // not take its start state from them, and the final checks can only pass if OK writes both.
    bool bestOf = false, infos = true;
    {
        DlgSdnAggregationProperties d(nullptr, &bestOf, &infos);
        EXPECT_TRUE(d.bestOfButton()->isChecked());
        EXPECT_FALSE(d.createInfosBox()->isChecked());
        // Changes the choice before Cancel, so the unchanged values below are not just the result
        // of an untouched dialog.
        d.useAllButton()->setChecked(true);
        d.reject();
    }
    EXPECT_FALSE(bestOf);
    EXPECT_TRUE(infos);
    DlgSdnAggregationProperties d(nullptr, &bestOf, &infos);
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(bestOf);
    EXPECT_FALSE(infos);
}

// A scale of zero or less ends the dialog as rejected, but the number typed has already reached
// the opener's variable by then. The opener must look at the result before it uses the scales.
TEST_F(AnalysisDialogsTest, D3ParamsKeepUnreadableScalesAndRefuseNonPositiveOnes)
{
    const QList<HUXVariable *> vars = collection->dataVariables(true, true);
    struct Case
    {
        // Row -1 leaves the selection alone and a null lon leaves the text alone. An empty lon is
        // different: it clears the field, and the old scale of 50 must survive that.
        const char *name;
        int row;
        const char *lon;
        int result;
        double lonAfter;
    };
    const Case cases[] = {
        {"untouched", -1, nullptr, QDialog::Accepted, 50.0},
        {"empty keeps 50", 2, "", QDialog::Accepted, 50.0},
        {"typed", 1, "75", QDialog::Accepted, 75.0},
        {"zero", 0, "0", QDialog::Rejected, 0.0},
        {"negative", 0, "-3", QDialog::Rejected, -3.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case, since a refused run can leave 0 or -3 behind.
        int variable = 0;
        double lon = 50, lat = 50, depth = 50;
        DlgD3Params d(nullptr, vars, &variable, &lon, &lat, &depth);
        EXPECT_EQ(d.variableList()->count(), vars.size());
        EXPECT_EQ(d.variableList()->currentRow(), 0);
        EXPECT_EQ(d.lonEdit()->text(), QStringLiteral("50"));
        if (c.row >= 0)
            d.variableList()->setCurrentRow(c.row);
        if (c.lon)
            d.lonEdit()->setText(QLatin1String(c.lon));
        d.accept();
        EXPECT_EQ(d.result(), c.result);
        // The dialog returns the id of the variable in the chosen row, not the row number; without
        // a choice it is the first row, which was preselected.
        EXPECT_EQ(variable, vars.at(c.row < 0 ? 0 : c.row)->id());
        EXPECT_EQ(lon, c.lonAfter);
        EXPECT_EQ(lat, 50.0);
        EXPECT_EQ(depth, 50.0);
    }
}

// The grid file generator writes to the path the test sets.
QString chosenPath;
// Takes the place of the file dialog. It keeps the file name proposed by the generator and only
// supplies the folder; an empty chosenPath gives an empty answer, which stands for a cancelled
// dialog.
QString chooseSetPath(QWidget *, const QString &, const QString &name)
{
    return chosenPath.isEmpty() ? QString() : chosenPath + QLatin1Char('/') + name;
}

// The file chooser is set on the class, not on one dialog, so it outlives each generator.
// TearDown() has to take it out again, or later tests would still get this one.
class GridGeneratorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        DlgGridGenerator::setFileChooser(chooseSetPath);
        chosenPath = dir.path();
    }
    void TearDown() override
    {
        DlgGridGenerator::setFileChooser(nullptr);
        chosenPath.clear();
    }
    // Empty when the file is missing, so a generator that wrote nothing fails the comparison
    // instead of stopping the test.
    QByteArray written(const QString &name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

// Each grid is compared with python's output for interval counts worked out by hand. For start 0,
// increment 0.3 and end 1 there are 3 whole intervals, giving 0, 0.3, 0.6 and 0.9; the end itself
// is left out.
TEST_F(GridGeneratorTest, FilesEqualPythonPercentGLines)
{
    struct Case
    {
        const char *name;
        int type;
        const char *x[3];
        const char *y[3];
        // Intervals, not lines: nx = 3 gives 4 positions. An ny of -1 marks a grid without y.
        int nx, ny; // the intervals python writes
    };
    const Case cases[] = {
        {"1D defaults", 0, {"0", "1", "1"}, {"", "", ""}, 1, -1},
        {"2D defaults", 1, {"0", "1", "1"}, {"0", "1", "1"}, 1, 1},
        {"downwards", 0, {"10", "-1", "0"}, {"", "", ""}, 10, -1},
        {"end not on the grid", 0, {"0", "0.3", "1"}, {"", "", ""}, 3, -1},
        // 0.3 / 0.1 is 2.9999999999999996 in double precision.
        {"end kept", 0, {"0", "0.1", "0.3"}, {"", "", ""}, 3, -1},
        {"exponents", 1, {"1e6", "1e6", "3e6"}, {"0.00001", "0.00001", "0.00003"}, 2, 2},
        {"empty increment counts as 1", 0, {"-2", "", "2"}, {"", "", ""}, 4, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DlgGridGenerator d(nullptr, dir.path());
        d.gridBox()->setCurrentIndex(c.type);
        EXPECT_EQ(d.edit(QStringLiteral("leYStart"))->isEnabled(), c.type == 1);
        // The x names come first and the y names three places later, which the loop relies on with
        // names[i + 3].
        const char *names[6] = {"leXStart", "leXInc", "leXEnd", "leYStart", "leYInc", "leYEnd"};
        for (int i = 0; i < 3; ++i) {
            d.edit(QLatin1String(names[i]))->setText(QLatin1String(c.x[i]));
            // In "1D" the y fields are ignored whatever they hold.
            d.edit(QLatin1String(names[i + 3]))->setText(c.type == 1 ? QLatin1String(c.y[i])
                                                                      : QLatin1String("abc"));
        }
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        const QString file =
            c.type == 1 ? QStringLiteral("xyGridCoordinates.txt") : QStringLiteral("xGridCoordinates.txt");
        // Turns a field's text into a python number. An empty field would break the script, so it
        // becomes the fallback: 0 for a start, 1 for an increment.
        const auto value = [](const char *text, double fallback) {
            return *text ? QString::fromLatin1(text) : QString::number(fallback);
        };
        bool ok = false;
        // The inner loop runs over x, so x changes fastest: the 2D defaults give 0 0, 1 0, 0 1 and
        // 1 1. The arg() calls replace only % followed by a digit and leave "%g" to python. The
        // first call fills %1 to %4, the next two %5 and then each %6.
        const QByteArray reference = testsupport::runPython(
            QStringLiteral("import sys\nxs, xi = %1, %2\nys, yi = %3, %4\n"
                           "out = ''\n"
                           "for j in range(%6 + 1 if %6 >= 0 else 1):\n"
                           "    for i in range(%5 + 1):\n"
                           "        out += ('%g\\t%g\\n' % (xs + i * xi, ys + j * yi)) if %6 >= 0 "
                           "else ('%g\\n' % (xs + i * xi))\n"
                           "sys.stdout.write(out)\n")
                .arg(value(c.x[0], 0), value(c.x[1], 1), value(c.y[0], 0), value(c.y[1], 1))
                .arg(c.nx)
                .arg(c.ny),
            &ok);
        // Without python's output there is nothing to compare with, so the test ends here.
        ASSERT_TRUE(ok);
        EXPECT_EQ(written(file), reference);
        // One line per grid position.
        const QList<QByteArray> lines = written(file).split('\n');
        // The last line ends in a line break, so split() returns one empty piece more than there
        // are lines. The "exponents" case with 2 and 2 intervals must give 3 * 3 = 9 lines.
        EXPECT_EQ(lines.size() - 1, (c.nx + 1) * (c.ny >= 0 ? c.ny + 1 : 1));
        // Several cases use the same file name; a leftover would let a later case that writes
        // nothing be compared with old content.
        QFile::remove(dir.filePath(file));
    }
}

// Two kinds of refusal: input that describes no grid closes the dialog as rejected, while a grid
// that is too large brings a message and leaves the dialog open. Neither may leave a file.
TEST_F(GridGeneratorTest, RefusalsWriteNothing)
{
    struct Case
    {
        const char *name;
        const char *x[3];
        bool staysOpen; // refused with a message rather than rejected
    };
    // The last case asks for 1000 / 1e-9 = 1e12 intervals, far above the limit. An empty end is
    // refused, unlike an empty increment, which counts as 1.
    const Case cases[] = {
        {"end at start", {"1", "1", "1"}, false},
        {"end on the wrong side", {"1", "1", "0"}, false},
        {"start no number", {"abc", "1", "1"}, false},
        {"empty end", {"0", "1", ""}, false},
        {"zero increment", {"0", "0", "1"}, false},
        {"more than 1e7 lines", {"0", "1e-9", "1000"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DlgGridGenerator d(nullptr, dir.path());
        d.gridBox()->setCurrentIndex(0);
        d.show();
        const char *names[3] = {"leXStart", "leXInc", "leXEnd"};
        for (int i = 0; i < 3; ++i)
            d.edit(QLatin1String(names[i]))->setText(QLatin1String(c.x[i]));
        ModalDriver driver;
        QString message;
        // The expectation has to be in place before OK, because the message box appears inside
        // accept(). Its handler closes the box so that accept() can return.
        if (c.staysOpen)
            driver.expect<QMessageBox>([&message](QMessageBox *m) {
                message = m->text();
                m->accept();
            });
        d.accept();
        // No pending expectation means that the message did appear; no unexpected one means that
        // the quiet refusals stayed quiet.
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(d.isVisible(), c.staysOpen);
        if (c.staysOpen)
            EXPECT_TRUE(message.startsWith(QStringLiteral("The grid would have 1e+12 lines")))
                << message.toStdString();
        else
            EXPECT_EQ(d.result(), QDialog::Rejected);
        // The chooser would have supplied a usable path, so an empty folder shows that the refusal
        // came before any writing.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
    // The count is beyond the range of a 32-bit integer and must come back unshortened, or the
    // limit could be passed by overflow.
    EXPECT_EQ(DlgGridGenerator::intervalCount(0, 1e-9, 1000), 1e12);
}

TEST_F(GridGeneratorTest, AFileThatCannotBeWrittenIsReported)
{
    // This folder does not exist and the chooser does not create it, so opening the file in it
    // fails.
    chosenPath = dir.filePath(QStringLiteral("missing/folder"));
    DlgGridGenerator d(nullptr, dir.path());
    d.show();
    ModalDriver driver;
    QString message;
    // Preset to a value other than the expected one, so the check below fails if the handler never
    // runs.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    driver.expect<QMessageBox>([&](QMessageBox *m) {
        message = m->text();
        icon = m->icon();
        m->accept();
    });
    d.accept();
    EXPECT_EQ(driver.pending(), 0);
    // After a failed write the dialog stays open, and the same dialog is used for the second
    // attempt below.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_TRUE(message.startsWith(QStringLiteral("The grid file "))) << message.toStdString();

    // A cancelled file dialog still closes the generator.
    chosenPath.clear();
    d.accept();
    EXPECT_FALSE(d.isVisible());
    // Accepted although no file was written: the result alone does not tell the opener that a grid
    // file exists.
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

} // namespace

} // namespace analysisparameters_test
