// The password, agreement, WHP stamp and station-history option dialogs on
// their own: what each hands back, when, and what it refuses.

#include "collectiondialogsfixture.h"
#include "modaldriver.h"

#include "dlgagree.h"
#include "dlghistoryexportproperties.h"
#include "dlgpassword.h"
#include "dlgwocewhpexportstamp.h"
#include "rsettingsfile.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace smalldialogs_test {

namespace {

// Works the dialogs without running them modally: the tests fill the fields, click OK or call
// accept or reject, then read result() and the variables whose addresses the dialog was given.
// Those variables mostly start with marker texts such as "untouched" or "x", so that a write can
// be told from none. A message box blocks the click that raises it, so its answer is queued in a
// ModalDriver beforehand. The stamp tests also go through a settings file, which carries entries
// from one dialog to the next.
TEST(Password, DifferentNewEntriesWarnAndKeepTheDialogOpen)
{
    QString oldPw = QStringLiteral("untouched");
    QString newPw = QStringLiteral("untouched");
    DlgPassword d(nullptr, &oldPw, &newPw);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Change Collection Password"));
    for (QLineEdit *e : {d.oldEdit(), d.newEdit(), d.repeatEdit()})
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    d.oldEdit()->setText(QStringLiteral("old"));
    d.newEdit()->setText(QStringLiteral("Secret"));
    d.repeatEdit()->setText(QStringLiteral("secret"));
    modaltest::ModalDriver driver;
    QString warning;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        warning = box->windowTitle() + QLatin1Char('|') + box->text();
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        box->accept();
    });
    d.show();
    d.okButton()->click();
    EXPECT_EQ(warning, QStringLiteral("Change Collection Password|New password and repeated "
                                      "password are not the same."));
    EXPECT_TRUE(d.isVisible());
    // Only the repeated entry is emptied; the new password stays, so the second attempt below
    // needs to fill in the repeat alone.
    EXPECT_EQ(d.repeatEdit()->text(), QString());
    EXPECT_EQ(d.newEdit()->text(), QStringLiteral("Secret"));
    EXPECT_EQ(oldPw, QStringLiteral("untouched"));
    EXPECT_EQ(newPw, QStringLiteral("untouched"));

    // Equal entries, blanks and all, go back untrimmed; two empty ones too.
    d.repeatEdit()->setText(QStringLiteral("Secret"));
    d.oldEdit()->setText(QStringLiteral(" old "));
    d.okButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(oldPw, QStringLiteral(" old "));
    EXPECT_EQ(newPw, QStringLiteral("Secret"));

    // The variables still hold " old " and "Secret" from the first dialog. That they end up empty
    // shows that the dialog does not take its starting texts from them and that OK overwrites
    // them.
    DlgPassword empty(nullptr, &oldPw, &newPw);
    empty.okButton()->click();
    EXPECT_EQ(empty.result(), QDialog::Accepted);
    EXPECT_EQ(oldPw, QString());
    EXPECT_EQ(newPw, QString());
    EXPECT_EQ(driver.unexpected(), 0);
}

TEST(Agree, OnlyIAgreeAccepts)
{
    DlgAgree d(nullptr, QStringLiteral("Data Usage Agreement"), QStringLiteral("<b>Cite</b> us"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Data Usage Agreement"));
    EXPECT_TRUE(d.text()->isReadOnly());
    // The tags are gone from the plain text, which shows that the agreement is read as rich text
    // and not shown literally.
    EXPECT_EQ(d.text()->toPlainText(), QStringLiteral("Cite us"));
    d.agreeButton()->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    DlgAgree closed(nullptr, QStringLiteral("T"), QString());
    // Shown first because QDialog turns the closing of its window into a reject only while it is
    // visible.
    closed.show();
    closed.close();
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

class StampTest : public ::testing::Test
{
protected:
    void SetUp() override { path = dir.filePath(QStringLiteral("settings")); }

    QTemporaryDir dir;
    QString path;
    // The marker "x" is not empty, so an empty string found later must have been written by the
    // dialog.
    QString division = QStringLiteral("x"), institution = QStringLiteral("x"),
            initials = QStringLiteral("x"), comments = QStringLiteral("x");
};

TEST_F(StampTest, FieldsTakeThreeLettersOrDigits)
{
    RSettingsFile settings(path, nullptr, QStringLiteral("Recent"));
    DlgWoceWhpExportStamp d(nullptr, &settings, &division, &institution, &initials, &comments);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Export to WOCE WHP Bottle File ..."));
    // The constructor already hands the stored entry back, before OK: the marker is replaced by an
    // empty string because the settings file does not exist yet.
    EXPECT_EQ(division, QString()) << "nothing stored yet";
    struct Case
    {
        const char *typed, *kept;
    };
    // Refused characters do not use up one of the three places: 1"2;3 has five characters and
    // still gives 123, while PHYS loses its fourth letter.
    const Case cases[] = {{"a,b", "ab"}, {"PHYS", "PHY"}, {"x y", "xy"}, {"1\"2;3", "123"}, {"#z", "z"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        d.divisionEdit()->clear();
        // Keys arrive one at a time, so this tries the filter during typing. stampField gets the
        // same text in one piece and has to reach the same result.
        QTest::keyClicks(d.divisionEdit(), QLatin1String(c.typed));
        EXPECT_EQ(d.divisionEdit()->text(), QLatin1String(c.kept));
        EXPECT_EQ(DlgWoceWhpExportStamp::stampField(QLatin1String(c.typed)), QLatin1String(c.kept));
    }
    EXPECT_EQ(d.initialsEdit()->maxLength(), 3);
}

TEST_F(StampTest, StoredEntriesComeBackAndOnlyAChangeStoresAllThreeInUpperCase)
{
    {
        RSettingsFile settings(path, nullptr, QStringLiteral("Export WHPX"));
        // An entry written by hand with a separator.
        settings.setValue(QStringLiteral("Division"), QStringLiteral(" P,H "));
        settings.setValue(QStringLiteral("Institution"), QStringLiteral("ABC"));
        settings.setValue(QStringLiteral("Initials"), QStringLiteral("XY"));
        settings.save();
    }
    // Opened on another group than the one the entries were stored in, so the dialog has to find
    // its own group. The first settings object is gone by now and the entries come from the file.
    RSettingsFile settings(path, nullptr, QStringLiteral("Recent"));
    {
        DlgWoceWhpExportStamp d(nullptr, &settings, &division, &institution, &initials, &comments);
        EXPECT_EQ(division, QStringLiteral("PH"));
        EXPECT_EQ(d.divisionEdit()->text(), QStringLiteral("PH"));
        // The entry comes up selected, so that typing replaces it instead of running into the
        // limit of three.
        EXPECT_EQ(d.divisionEdit()->selectedText(), QStringLiteral("PH"));
        EXPECT_EQ(d.commentsEdit()->toPlainText(), QString());
        // Retyped in lower case: the stored entries hold.
        d.institutionEdit()->setText(QStringLiteral("abc"));
        d.commentsEdit()->setPlainText(QStringLiteral("one\ntwo"));
        d.accept();
        EXPECT_EQ(institution, QStringLiteral("ABC"));
        EXPECT_EQ(comments, QStringLiteral("one\ntwo"));
        // The comma is still there although the dialog showed and returned PH: abc equals ABC
        // apart from case, which counts as no change, so nothing was written. The comments are
        // handed back all the same.
        EXPECT_EQ(settings.stringValue(QStringLiteral("Division")), QStringLiteral("P,H"));
    }
    {
        DlgWoceWhpExportStamp d(nullptr, &settings, &division, &institution, &initials, &comments);
        // KL differs from XY in more than case, so all three entries are written, and the stored
        // division changes from P,H to PH although nobody touched that field.
        d.initialsEdit()->setText(QStringLiteral("kl"));
        d.accept();
        EXPECT_EQ(division, QStringLiteral("PH"));
        EXPECT_EQ(initials, QStringLiteral("KL"));
        settings.setGroup(QStringLiteral("Export WHPX"));
        EXPECT_EQ(settings.stringValue(QStringLiteral("Division")), QStringLiteral("PH"));
        EXPECT_EQ(settings.stringValue(QStringLiteral("Institution")), QStringLiteral("ABC"));
        EXPECT_EQ(settings.stringValue(QStringLiteral("Initials")), QStringLiteral("KL"));
    }
    {
        // Cancel keeps what is stored.
        DlgWoceWhpExportStamp d(nullptr, &settings, &division, &institution, &initials, &comments);
        d.divisionEdit()->setText(QStringLiteral("zz"));
        d.reject();
        settings.setGroup(QStringLiteral("Export WHPX"));
        EXPECT_EQ(settings.stringValue(QStringLiteral("Division")), QStringLiteral("PH"));
    }
}

TEST(HistoryOptions, OpensOnTheStationSetAndKeepsTheFilterAsTyped)
{
    // The values 1 and "old" differ from what the dialog opens with, the first row and an empty
    // filter, so the checks show that the variables serve as output only.
    int set = 1;
    QString filter = QStringLiteral("old");
    DlgHistoryExportProperties d(nullptr, QStringLiteral("Export Station History"), &set, &filter);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Export Station History"));
    EXPECT_EQ(d.stationSetBox()->currentText(), QStringLiteral("Current station set"));
    EXPECT_EQ(d.stationSetBox()->itemText(1), QStringLiteral("Current station"));
    EXPECT_EQ(d.filterEdit()->text(), QString());
    d.reject();
    EXPECT_EQ(set, 1);
    EXPECT_EQ(filter, QStringLiteral("old"));

    DlgHistoryExportProperties ok(nullptr, QStringLiteral("T"), &set, &filter);
    ok.stationSetBox()->setCurrentIndex(1);
    // Two blanks come back as two blanks; the filter is not trimmed.
    ok.filterEdit()->setText(QStringLiteral("  "));
    ok.accept();
    EXPECT_EQ(set, 1);
    EXPECT_EQ(filter, QStringLiteral("  "));
    // OK on an untouched dialog still writes: row 0 replaces the 1, and the empty filter replaces
    // the two blanks.
    DlgHistoryExportProperties all(nullptr, QStringLiteral("T"), &set, &filter);
    all.accept();
    EXPECT_EQ(set, 0);
    EXPECT_EQ(filter, QString());
}

} // namespace

} // namespace smalldialogs_test
