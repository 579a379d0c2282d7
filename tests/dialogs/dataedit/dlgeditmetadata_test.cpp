// The station metadata editor on the five-station collection (CF6 and
// CF5): values the station refuses are named and leave the station in
// memory as it is in the files; accepted rows make one history line; a
// failed write of the metadata record puts back even a cruise label
// replaced for every station.

#include "dataeditfixture.h"
#include "modaldriver.h"

#include "dlgeditmetadata.h"
#include "dlgselectitem.h"
#include "huxqualityflagset.h"

#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dlgeditmetadata_test {

using namespace dataedittest;

namespace {

// Every test runs once per file format, with the format number from GetParam() deciding how the
// collection is made and where history() looks. The checks compare two views of a station:
// memory() reads the working station that the dialog edits, while onDisk() and history() read the
// files. A test of a refusal or a failed write needs both, because either one could change without
// the other.
class EditMetaDataTest : public ::testing::TestWithParam<int>
{
protected:
    // A failed assertion here keeps the test body from running, so the tests use the collection
    // and its working station without checking them. Station 0 is read in full because memory()
    // looks at this station object.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Meta.hux"));
        ASSERT_TRUE(makeCollection(path, GetParam()));
        collection.reset(new RCollection(path, QString()));
        ASSERT_EQ(collection->open(3, QString()), HUX::NoErr);
        ASSERT_NE(collection->workingStation(), nullptr);
        ASSERT_EQ(collection->workingStation()->readData(0), HUX::NoErr);
    }
    // Rows are looked up by variable type because some types have no row and give -1. Column 0
    // holds the value and column 1 the quality flag. A missing row ends only this helper, not the
    // calling test, so the type is printed with the failure.
    void setCell(DlgEditMetaData &d, int varType, const QString &text)
    {
        const int row = d.rowOfType(varType);
        ASSERT_GE(row, 0) << varType;
        d.table()->item(row, 0)->setText(text);
    }
    QString memory(int varType) { return collection->workingStation()->metaValueTextByType(varType); }
    // A new reader is opened for each call, so texts held by the open collection can't answer for
    // the files. A failed read gives "?", which no test expects, so it can't pass for a stored
    // value.
    QString onDisk(int station, int varType)
    {
        auto reader = openReader(path);
        RStation s(reader.get(), 100);
        return s.readHeader(station) == HUX::NoErr ? s.metaValueTextByType(varType) : QStringLiteral("?");
    }
    // CF6 keeps the lines with the station, so they are read back from it. For CF5 they come from
    // the log of the whole collection, and the station number plays no part. A log that can't be
    // opened gives an empty list.
    QStringList history(int station)
    {
        QStringList out;
        if (GetParam() == 102) {
            auto reader = openReader(path);
            RStation s(reader.get(), 100);
            if (s.readData(station) == HUX::NoErr)
                out = s.history();
        } else {
            QFile log(collection->logFilePath());
            if (log.open(QIODevice::ReadOnly))
                out = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                          .filter(QStringLiteral("EDITMETADATA"));
        }
        return out.filter(QStringLiteral("EDITMETADATA"));
    }

    // Declared first and therefore destroyed last: the collection is closed before its folder is
    // removed.
    QTemporaryDir dir;
    QString path;
    StandInHost host;
    std::unique_ptr<RCollection> collection;
};

TEST_P(EditMetaDataTest, RefusedValuesAreNamedAndTheStationStaysAsInTheFiles)
{
    struct Case
    {
        int varType;
        const char *text;
    };
    // Most values lie just past a limit, such as latitude 90.5 against 90 or second 60 against 59,
    // and "noon" is no number at all. A negative longitude alone is no reason to refuse: -30 is
    // accepted in the next test, -400 is not.
    const Case cases[] = {{V::METALATITUDE, "90.5"}, {V::METAMONTH, "13"},   {V::METADAY, "0"},
                          {V::METASECOND, "60"},     {V::METALONGITUDE, "-400"}, {V::METAHOUR, "noon"}};
    DlgEditMetaData d(nullptr, collection.get(), 0);
    d.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A good edit in the same OK is not stored either.
        setCell(d, V::METASTATION, QStringLiteral("S0-new"));
        setCell(d, c.varType, QLatin1String(c.text));
        modaltest::ModalDriver driver;
        QString text;
        // The expectation must stand before accept() is called, because the message box is modal
        // and accept() doesn't return until the box is closed.
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            text = box->text();
            box->accept();
        });
        d.accept();
        EXPECT_EQ(driver.pending(), 0);
        const QString label = d.table()->verticalHeaderItem(d.rowOfType(c.varType))->text();
        // The message names the field by its row header without the last two characters, then
        // gives the typed text, so the first case must contain the label followed by " = 90.5".
        EXPECT_TRUE(text.contains(label.left(label.size() - 2) + QStringLiteral(" = ") + QLatin1String(c.text)))
            << text.toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(memory(V::METASTATION), QStringLiteral("S0"));
        // The dialog stays open for all cases, so the refused cell gets the station's own text
        // back. Otherwise the next OK would hold two wrong values and its message could be about
        // the earlier one.
        setCell(d, c.varType, collection->workingStation()->metaValueTextByType(c.varType));
    }
    EXPECT_EQ(memory(V::METALATITUDE), QStringLiteral("-20.250"));
    EXPECT_EQ(onDisk(0, V::METASTATION), QStringLiteral("S0"));
    EXPECT_TRUE(history(0).isEmpty());
}

TEST_P(EditMetaDataTest, StoredRowsMakeOneHistoryLine)
{
    ASSERT_TRUE(waitUntilWritable(*collection));
    DlgEditMetaData d(nullptr, collection.get(), 0);
    d.show();
    for (int type : {V::METAACCESSIONNUMBER, V::METAPRIMVARMIN, V::METAPRIMVARMAX})
        EXPECT_EQ(d.rowOfType(type), -1);
    setCell(d, V::METALONGITUDE, QStringLiteral("-30"));
    // Only the flag of the latitude.
    const int lat = d.rowOfType(V::METALATITUDE);
    // The flag edit takes no row argument and works on the table's current row, so the latitude
    // must be made current first.
    d.table()->setCurrentCell(lat, 0);
    const HUXQualityFlagSet *scheme = collection->metaVariableByType(V::METALATITUDE)->qualityFlagSet();
    // The last flag of the variable's own scheme is taken instead of a fixed code. It has to
    // differ from the present flag 1, or there would be no change to record.
    const int last = scheme->flagCount() - 1;
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgSelectItem>([&](DlgSelectItem *pick) {
            EXPECT_EQ(pick->windowTitle(), QStringLiteral("Edit Quality Flags"));
            pick->list()->setCurrentRow(last);
            pick->accept();
        });
        d.processQFChange();
        EXPECT_EQ(driver.pending(), 0);
    }
    const QChar bad = QLatin1Char(scheme->flagCode(last));
    EXPECT_EQ(d.table()->item(lat, 1)->text(), QString(bad));
    d.accept();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    // The longitude is stored in the range from 0 to 360: -30 + 360 = 330. Comparing numbers keeps
    // the count of decimals out of the check.
    EXPECT_EQ(onDisk(0, V::METALONGITUDE).toDouble(), 330.0);
    const QStringList lines = history(0);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    // The changes are separated by tabs, each as old->new. The history keeps the text as typed, so
    // it says -30 although 330 is stored. Only the end of the line is compared.
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral("\tLongitude 10.500->-30\tLatitude_QF 1->")
                                     + bad + QLatin1Char('\t')))
        << lines.at(0).toStdString();

    // Nothing changed: cancelled.
    DlgEditMetaData again(nullptr, collection.get(), 0);
    again.accept();
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

TEST_P(EditMetaDataTest, AFailedWritePutsBackTheStationAndSharedTexts)
{
    // Another program holding the collection makes the metadata record
    // unwritable for this one.
    auto holder = openReader(path);
    ASSERT_NE(holder, nullptr);
    // With false the wait is for the opposite state: the test goes on only once the collection
    // can't be written.
    ASSERT_TRUE(waitUntilWritable(*collection, false));
    const bool shared = GetParam() == 102;  // CF6 keeps the cruise in its string pool
    DlgEditMetaData d(nullptr, collection.get(), 0);
    d.show();
    setCell(d, V::METACRUISE, QStringLiteral("AR08"));
    setCell(d, V::METASTATION, QStringLiteral("S0-new"));
    modaltest::ModalDriver driver;
    // Only the shared cruise text brings up the question, and it comes before the write is tried.
    // The expectations are therefore queued in that order, question first and error message
    // second.
    if (shared)
        driver.expect<QInputDialog>([](QInputDialog *ask) {
            EXPECT_EQ(ask->windowTitle(), QStringLiteral("Edit Options"));
            EXPECT_EQ(ask->labelText(), QStringLiteral("Cruise = AR08"));
            ask->setTextValue(QStringLiteral("Modify all instances"));
            ask->accept();
        });
    QString text;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        box->accept();
    });
    d.accept();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The station's metadata could not be written"))) << text.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(memory(V::METACRUISE), QStringLiteral("AR07"));
    EXPECT_EQ(memory(V::METASTATION), QStringLiteral("S0"));
    // The other station of the cruise, in memory and in the files.
    RStation other(collection.get(), 100);
    // Station 1 is read through the same open collection, so a cruise text left replaced in its
    // string pool would show up here even though the files are unchanged.
    ASSERT_EQ(other.readHeader(1), HUX::NoErr);
    EXPECT_EQ(other.metaValueTextByType(V::METACRUISE), QStringLiteral("AR07"));
    holder.reset();
    EXPECT_EQ(onDisk(1, V::METACRUISE), QStringLiteral("AR07"));
    EXPECT_EQ(onDisk(0, V::METACRUISE), QStringLiteral("AR07"));
    EXPECT_TRUE(history(0).isEmpty());

    // Free again: the same edits are stored.
    ASSERT_TRUE(waitUntilWritable(*collection));
    modaltest::ModalDriver second;
    if (shared)
        second.expect<QInputDialog>([](QInputDialog *ask) {
            ask->setTextValue(QStringLiteral("Modify all instances"));
            ask->accept();
        });
    // The cells still hold the typed texts after the failure, so OK is simply repeated. The choice
    // of the first attempt isn't remembered, and CF6 asks again.
    d.accept();
    EXPECT_EQ(second.pending(), 0);
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(onDisk(0, V::METASTATION), QStringLiteral("S0-new"));
    // In CF6 all stations of the cruise follow the replaced text, so station 1 has AR08 too. In
    // CF5 only the edited station changes and station 1 keeps AR07.
    EXPECT_EQ(onDisk(1, V::METACRUISE), shared ? QStringLiteral("AR08") : QStringLiteral("AR07"));
    const QStringList lines = history(0);
    ASSERT_EQ(lines.size(), 1);
    // The word "all" before the field name marks a text replaced for every station. Both edits of
    // the one OK share a line.
    EXPECT_TRUE(lines.at(0).contains(shared ? QStringLiteral("\tall Cruise AR07->AR08\tStation S0->S0-new\t")
                                            : QStringLiteral("\tCruise AR07->AR08\tStation S0->S0-new\t")))
        << lines.at(0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, EditMetaDataTest, ::testing::Values(102, 101),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // The names must differ between parameters. A third format would also
                             // be called CF5 here and clash, so it needs a name of its own.
                             return info.param == 102 ? std::string("CF6") : std::string("CF5");
                         });

} // namespace

} // namespace dlgeditmetadata_test
