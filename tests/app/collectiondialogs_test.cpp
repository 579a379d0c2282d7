// The main window's collection dialogs: Change Password reports what the
// collection answered, and Create New Collection with manually defined
// variables makes a collection that opens with them, whose descriptor
// python's configparser reads.

#include "appwindowfixture.h"

#include "../views/modaldriver.h"

#include "dlgagree.h"
#include "dlgcollproperties.h"
#include "dlgpassword.h"
#include "dlgselectcollectiontemplate.h"
#include "dlgselectradiobutton.h"
#include "dlgvarlisteditor.h"
#include "dlgvarproperties.h"
#include "drvdvartypes.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rdrvdvariable.h"
#include "rcollection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>

namespace collectiondialogs_test {

namespace {

using apptest::AppWindowTest;

class CollectionDialogsTest : public AppWindowTest
{
};

// Runs the script with python's -c, so the entries of arguments arrive as sys.argv[1] onwards.
// Only standard output comes back. A script that raises, or an interpreter that does not start,
// shows up as empty output, which the caller has to check for.
QByteArray python(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// The cases run in order against one collection whose password carries over from case to case. It
// starts as "secret", the wrong old password leaves it so, the right one turns it into "other",
// and the same "secret" then fails. Reordering the cases changes the expected messages.
TEST_F(CollectionDialogsTest, ChangePasswordSaysWhetherTheCollectionTookIt)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    // The new password comes first and the old one second. The collection has none yet, so an
    // empty old password is accepted.
    ASSERT_TRUE(w->currentCollection()->changePassword(QStringLiteral("secret"), QString()));

    struct Case
    {
        const char *oldPassword;
        const char *message;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"wrong", "Failure: Collection password was not changed.", QMessageBox::Warning},
        {"secret", "Success: Collection password was changed.", QMessageBox::Information},
        {"secret", "Failure: Collection password was not changed.", QMessageBox::Warning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Expectations are queued before the action is dispatched, in the order the dialogs
        // appear, because dispatchAction returns only after the last of them is closed. A driver
        // of its own for each case keeps the pending count apart.
        modaltest::ModalDriver driver;
        driver.expect<DlgPassword>([&](DlgPassword *d) {
            d->oldEdit()->setText(QLatin1String(c.oldPassword));
            // The new password and its repetition agree in every case, so the old password alone
            // decides the outcome.
            d->newEdit()->setText(QStringLiteral("other"));
            d->repeatEdit()->setText(QStringLiteral("other"));
            d->okButton()->click();
        });
        QString title, text;
        // NoIcon is none of the expected icons, so a message box that never appears fails the
        // comparison below.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        w->dispatchAction(38);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(title, QStringLiteral("Change Collection Password"));
        EXPECT_EQ(text, QLatin1String(c.message));
        EXPECT_EQ(icon, c.icon);
    }
    // Cancel asks nothing more.
    {
        modaltest::ModalDriver driver;
        // No message box is queued here, so a report shown after the cancel would be counted as
        // unexpected.
        driver.expect<DlgPassword>([](DlgPassword *d) { d->reject(); });
        w->dispatchAction(38);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
    }

    // A CF5 collection keeps no password: even an empty old one fails.
    const QString cf5 = root.filePath(QStringLiteral("data/Five.hux"));
    // The returned unique pointer is a temporary of this assertion. The collection object is
    // therefore gone again before the window opens the file.
    ASSERT_NE(binarytest::createCollection(cf5, QString::fromLatin1(HUXCollection::CF5Hint),
                                           binarytest::mandatoryMeta(101),
                                           binarytest::profileVariables()),
              nullptr);
    ASSERT_TRUE(w->collectionManager()->openCollection(cf5, QString(), RCollectionManager::ReadWriteAccess));
    modaltest::ModalDriver driver;
    // OK is clicked with the fields left as they are, which gives an empty old password.
    driver.expect<DlgPassword>([](DlgPassword *d) { d->okButton()->click(); });
    QString text;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        text = box->text();
        box->accept();
    });
    w->dispatchAction(38);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(text, QStringLiteral("Failure: Collection password was not changed."));
    // Quiet mode is switched back on at the end of each test here, so that later clearing up
    // raises no question when no driver is left to answer it.
    w->setQuiet(true);
}

// One dispatched action leads through seven dialogs: target file, template, meta variables, data
// variables, the two that New opens from the data variable list, and the collection properties.
// The rows seen in the two lists are kept and later compared with the opened collection and with
// the descriptor on disk.
TEST_F(CollectionDialogsTest, ManualCreateNewCollectionOpensWithTheTypedVariables)
{
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    const QString target = root.filePath(QStringLiteral("made/Typed.hux"));
    // Only the folder is made. The target file itself must come from the action.
    QDir().mkpath(QFileInfo(target).absolutePath());

    modaltest::ModalDriver driver;
    driver.expect<QFileDialog>([&](QFileDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Create New Collection"));
        d->selectFile(target);
        // QFileDialog declares accept() protected, while QDialog has it public. The call through
        // the base class is virtual and still runs the file dialog's own version.
        static_cast<QDialog *>(d)->accept();
    });
    driver.expect<DlgSelectCollectionTemplate>([](DlgSelectCollectionTemplate *d) {
        // Choosing this row must tick the customized box and lock it, which the two checks below
        // confirm.
        d->list()->setCurrentRow(1);
        EXPECT_TRUE(d->customizedBox()->isChecked());
        EXPECT_FALSE(d->customizedBox()->isEnabled());
        d->accept();
    });
    QStringList metaRows;
    driver.expect<DlgVarListEditor>([&](DlgVarListEditor *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Meta Variables"));
        for (int i = 0; i < d->list()->count(); ++i)
            metaRows << d->list()->item(i)->text();
        d->accept();
    });
    QStringList dataRows;
    driver.expect<DlgVarListEditor>([&](DlgVarListEditor *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Data Variables"));
        // After the driver's turn: New opens dialogs of its own.
        QTimer::singleShot(0, d, [&dataRows, d] {
            // processNew() returns only after the radio button dialog and the properties dialog
            // queued below have been answered. The list read next therefore already holds the
            // Nitrate row.
            d->processNew();
            for (int i = 0; i < d->list()->count(); ++i)
                dataRows << d->list()->item(i)->text();
            d->accept();
        });
    });
    // The preselected choice is taken unchanged.
    driver.expect<DlgSelectRadioButton>([](DlgSelectRadioButton *d) { d->accept(); });
    driver.expect<DlgVarProperties>([](DlgVarProperties *d) {
        d->labelEdit()->setText(QStringLiteral("Nitrate"));
        d->unitsEdit()->setText(QStringLiteral("umol/kg"));
        d->digitsBox()->setValue(3);
        d->accept();
    });
    driver.expect<DlgCollProperties>([](DlgCollProperties *d) { d->accept(); });
    // The whole chain of dialogs runs inside this call, so the row lists captured by reference are
    // complete once it returns.
    w->dispatchAction(1);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    ASSERT_NE(w->currentCollection(), nullptr) << "the new collection opens";
    RCollection *c = w->currentCollection();
    // Comparing QFileInfo objects compares the files meant, so a different spelling of the same
    // path does not matter.
    EXPECT_EQ(QFileInfo(c->path()), QFileInfo(target));
    const QList<HUXVariable *> data = c->dataVariables(true, false);
    ASSERT_FALSE(data.isEmpty());
    // The variable made with New was added behind the ones already listed, hence the last one is
    // looked at.
    const HUXVariable *typed = data.last();
    EXPECT_EQ(typed->label(), QStringLiteral("Nitrate"));
    EXPECT_EQ(typed->units(), QStringLiteral("umol/kg"));
    EXPECT_EQ(typed->significantDigits(), 3);
    EXPECT_EQ(c->metaVariableCount(), metaRows.size());
    EXPECT_EQ(data.size(), dataRows.size());

    // The descriptor as python's configparser reads it (no interpolation:
    // labels may hold "%").
    const QByteArray json = python(QStringLiteral(R"(
import configparser, json, sys
p = configparser.ConfigParser(interpolation=None, strict=True)
p.optionxform = str
p.read(sys.argv[1], encoding='utf-8')
v = p['Variables']
n = int(p['General']['NumberOfVariables'])
print(json.dumps({'n': n, 'meta': int(p['General']['NumberOfMetaVariables']),
                  'last': v['%04d' % n].split(';')}))
)"),
                                   {target});
    // The script sets optionxform to str because configparser would otherwise turn the keys to
    // lower case, and strict mode makes it fail on a duplicate key. The last variable is looked up
    // under its count padded to four digits, so a count of 12 would give the key 0012. Its value
    // is split at the semicolons.
    const QJsonObject read = QJsonDocument::fromJson(json).object();
    // Output that is empty or no JSON object gives an empty object here, and the message then
    // shows what was printed.
    ASSERT_FALSE(read.isEmpty()) << json.constData();
    EXPECT_EQ(read.value(QStringLiteral("n")).toInt(), data.size());
    EXPECT_EQ(read.value(QStringLiteral("meta")).toInt(), metaRows.size());
    const QJsonArray last = read.value(QStringLiteral("last")).toArray();
    ASSERT_GE(last.size(), 9) << json.constData();
    EXPECT_EQ(last[0].toString(), QStringLiteral("Nitrate"));
    EXPECT_EQ(last[1].toString(), QStringLiteral("umol/kg"));
    // The type was never typed in; FLOAT is what the accepted defaults lead to. Digits typed as 3
    // are found in the fifth field.
    EXPECT_EQ(last[2].toString(), QStringLiteral("FLOAT"));
    EXPECT_EQ(last[4].toString(), QStringLiteral("3"));
    w->setQuiet(true);
}

// The three edits build on each other in one collection: first new units, then a new order, then a
// new data type. Only the move may ask for confirmation and replace the files.
TEST_F(CollectionDialogsTest, DataVariablesEditedThroughTheMenuReachTheCollection)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    const QString path = w->currentCollection()->path();
    // The labels are returned in the collection's own order, so comparing the list checks the
    // order as well as the names.
    auto labelsOf = [](RCollection *c) {
        QStringList out;
        for (const HUXVariable *v : c->dataVariables(true, false))
            out << v->label();
        return out;
    };
    ASSERT_EQ(labelsOf(w->currentCollection()), (QStringList{"Depth", "Temperature", "Salinity"}));

    // Units only: stored without a rewrite, the collection stays open.
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgVarListEditor>([](DlgVarListEditor *d) {
            EXPECT_EQ(d->list()->currentRow(), 0);
            // isVisibleTo() asks whether the button was hidden within the dialog, whatever the
            // state of the dialog itself. The same button is hidden when the editor is reached
            // through action 56.
            EXPECT_TRUE(d->button("pbSelectEmpty")->isVisibleTo(d));
            d->list()->setCurrentRow(2);
            // processEdit() waits for the properties dialog, which the driver can only answer once
            // this handler has returned. The timer moves the call behind it.
            QTimer::singleShot(0, d, [d] {
                d->processEdit();
                d->accept();
            });
        });
        driver.expect<DlgVarProperties>([](DlgVarProperties *p) {
            p->unitsEdit()->setText(QStringLiteral("psu"));
            p->accept();
        });
        // Kept to tell a change stored in place from one that opens the collection again: the same
        // object must still be current afterwards.
        RCollection *before = w->currentCollection();
        w->dispatchAction(25);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(w->currentCollection(), before);
        // Indices count from zero, so this is Salinity, the row selected in the editor.
        EXPECT_EQ(w->currentCollection()->variable(2)->units(), QStringLiteral("psu"));
    }

    // A move: confirmed, re-written and opened again in the new order.
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgVarListEditor>([](DlgVarListEditor *d) {
            d->list()->setCurrentRow(2);
            // Taking row 2 to the top turns Depth, Temperature, Salinity into Salinity, Depth,
            // Temperature. No timer is needed, as the confirmation follows only after the editor
            // was accepted.
            d->processTop();
            d->accept();
        });
        QString question;
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            question = box->windowTitle();
            box->button(QMessageBox::Yes)->click();
        });
        w->dispatchAction(25);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(question, QStringLiteral("Confirm Change of Variables"));
        ASSERT_NE(w->currentCollection(), nullptr);
        EXPECT_EQ(QFileInfo(w->currentCollection()->path()), QFileInfo(path));
        EXPECT_EQ(labelsOf(w->currentCollection()), (QStringList{"Salinity", "Depth", "Temperature"}));
    }

    // General: a new data type is stored without a rewrite.
    {
        modaltest::ModalDriver driver;
        driver.expect<DlgCollProperties>([](DlgCollProperties *d) {
            EXPECT_TRUE(d->typeBox()->isEnabled());
            // findText() gives -1 for a missing entry, which would clear the box instead of
            // choosing a type. The check of the stored type would then fail.
            d->typeBox()->setCurrentIndex(d->typeBox()->findText(QStringLiteral("TimeSeries")));
            d->accept();
        });
        w->dispatchAction(35);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        // Both start at -1, so a call that fills in nothing cannot pass for the expected type.
        int field = -1, type = -1;
        w->currentCollection()->dataFieldAndType(&field, &type);
        EXPECT_EQ(type, 3);
    }
    w->setQuiet(true);
}

TEST_F(CollectionDialogsTest, ADueAgreementOpensTheCollectionOnlyWhenAgreed)
{
    const QString path = root.filePath(QStringLiteral("data/Stations.hux"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString agreementFile;
    {
        auto c = viewstest::makeViewsCollection(path, 4);
        ASSERT_NE(c, nullptr);
        // The path is derived from the open collection, which is closed again before the window
        // opens it with the agreement file in place.
        agreementFile = c->dataDirectory() + QStringLiteral(".agreement");
        apptest::writeFile(agreementFile, "[Agreement]\nText = <p>Cite <b>us</b>.</p>\n");
        c->close();
    }
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    // Refusal has to come first. It must leave the collection closed and the agreement still due,
    // so that the second round is asked again. After agreeing, nothing more would be asked.
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        modaltest::ModalDriver driver;
        QString title, text;
        driver.expect<DlgAgree>([&](DlgAgree *d) {
            title = d->windowTitle();
            text = d->text()->toPlainText();
            if (agree)
                d->agreeButton()->click();
            else
                d->reject();
        });
        w->collectionManager()->openCollection(path, QString(), RCollectionManager::ReadWriteAccess);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(title, QStringLiteral("Data Usage Agreement"));
        // The agreement is written as markup and shown as rich text, so the plain text has lost
        // its tags.
        EXPECT_EQ(text, QStringLiteral("Cite us."));
        EXPECT_EQ(w->collectionManager()->isCollectionOpen(), agree);
    }
    // Agreed just now: the next opening asks nothing.
    w->collectionManager()->closeCollection(false, true);
    // This driver expects nothing, so a dialog of any kind would be counted as unexpected.
    modaltest::ModalDriver driver;
    EXPECT_TRUE(w->collectionManager()->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
    EXPECT_EQ(driver.unexpected(), 0);
    w->setQuiet(true);
}

TEST_F(CollectionDialogsTest, PropertiesOfADataVariableShowTheDerivedOnesAndStoreOnlyTheStoredOnes)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->setQuiet(false);
    RCollection *c = w->currentCollection();
    const int derivedId = c->addDerivedVariable(
        new RDrvdVariable(QStringLiteral("Sigma"), QStringLiteral("kg/m3"), 3, DRVDVART::TIME),
        HUX::MissingInt);
    // Derived variables get ids from 32000 up, well apart from the stored variables, which are
    // numbered 0 to 2 here.
    ASSERT_GE(derivedId, 32000);
    // The selection made here decides the row the editor opens on, checked below as row 1,
    // Temperature.
    w->setDockSelection(1, 1);

    modaltest::ModalDriver driver;
    QStringList rows;
    driver.expect<DlgVarListEditor>([&](DlgVarListEditor *d) {
        for (int i = 0; i < d->list()->count(); ++i)
            rows << d->list()->item(i)->text();
        EXPECT_EQ(d->list()->currentRow(), 1);
        // Variables can be edited but neither added nor removed on this way into the editor.
        EXPECT_FALSE(d->button("newButton")->isEnabled());
        EXPECT_FALSE(d->button("deleteButton")->isEnabled());
        EXPECT_FALSE(d->button("pbSelectEmpty")->isVisibleTo(d));
        QTimer::singleShot(0, d, [d] {
            d->processEdit();
            d->accept();
        });
    });
    driver.expect<DlgVarProperties>([](DlgVarProperties *p) {
        EXPECT_FALSE(p->valueTypeBox()->isEnabled());
        // The derived Sigma is not offered as an error variable, otherwise the count would be 5.
        EXPECT_EQ(p->errorVariableBox()->count(), 4) << "(none) and the three stored variables";
        p->labelEdit()->setText(QStringLiteral("Pot. Temperature"));
        p->accept();
    });
    w->dispatchAction(56);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    // Three stored variables and the derived one, which is listed last at index 3.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[3].contains(QLatin1String("Sigma"))) << qPrintable(rows[3]);
    ASSERT_EQ(w->currentCollection(), c) << "a descriptive change needs no rewrite";
    // Accepting the list must not turn the derived row into a fourth stored variable, and the
    // derived variable must still be found under its old id.
    EXPECT_EQ(c->variableCount(), 3);
    EXPECT_EQ(c->variable(1)->label(), QStringLiteral("Pot. Temperature"));
    ASSERT_NE(c->derivedVariable(derivedId), nullptr);
    EXPECT_EQ(c->derivedVariable(derivedId)->label(), QStringLiteral("Sigma"));
    w->setQuiet(true);
}

} // namespace

} // namespace collectiondialogs_test
