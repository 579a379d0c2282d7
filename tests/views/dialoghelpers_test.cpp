// The program's message box (silent for the main window in batch mode), the
// overwrite question, the file and folder dialogs, the small prompts and
// the conversion chooser. Every dialog is answered by a ModalDriver.

#include "dialoghelpers.h"

#include "modaldriver.h"
#include "rconversion.h"
#include "rdialog.h"
#include "rviewhost.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace dialoghelpers_test {

namespace {

using modaltest::ModalDriver;

// The host holds no dialogs of its own. The code under test reads the window and the batch flag
// through the virtual calls, so a test may change either field after registering the host and the
// next message box sees the new value.
class BatchHost : public RViewHost
{
public:
    QWidget *window = nullptr;
    bool batch = false;
    QWidget *dialogParent() const override { return window; }
    bool isBatchMode() const override { return batch; }
};

// Compares the whole label, mnemonic ampersand included: "&No" finds the button, "No" does not.
// The result is nullptr when no label matches, and answerOverwrite clicks it without a check, so a
// case must spell the label exactly as the box shows it.
QPushButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

// ASSERT_TRUE returns from this helper only, which is also why it has to be void. The failure is
// still recorded as fatal, so when SetUp calls the helper, gtest does not run the test body.
void writeFile(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x\n");
}

// What a message box showed.
struct ShownBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The number of buttons, not a set of button flags: a box with a lone OK gives 1.
    int buttons = 0;
    // True only when an override cursor was active and had the arrow shape. No override cursor at
    // all gives false.
    bool arrowCursor = false;
};

// Queues the answer and returns at once; the lambda runs later, while the box is open. It must
// therefore be called before the code that opens the box, and the ShownBox, captured by reference,
// has to live until the box is answered.
void expectBox(ModalDriver &driver, ShownBox &shown)
{
    driver.expect<QMessageBox>([&shown](QMessageBox *box) {
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = box->buttons().size();
        const QCursor *cursor = QApplication::overrideCursor();
        shown.arrowCursor = cursor && cursor->shape() == Qt::ArrowCursor;
        // The click ends the modal box, so everything is copied out before it. QMessageBox::button
        // gives null for a button the box lacks, so this helper suits only boxes with an OK
        // button.
        box->button(QMessageBox::Ok)->click();
    });
}

class MessageBox : public ::testing::Test
{
protected:
    // The main window is registered globally, and the batch test registers a host that lives on
    // its own stack. Clearing it here, which gtest does even after a failed assertion, keeps later
    // tests from reaching a destroyed host.
    void TearDown() override { RDialog::setMainWindow(nullptr); }
};

TEST_F(MessageBox, DetailsFollowAfterAnEmptyLine)
{
    struct Case
    {
        const char *details;
        const char *shown;
    };
    // An empty details string must add nothing, not even the two newlines. With "Try again." the
    // text becomes the message, a blank line and the details.
    const Case cases[] = {{"", "Browser could not be started!"},
                          {"Try again.", "Browser could not be started!\n\nTry again."}};
    for (const Case &c : cases) {
        ModalDriver driver;
        ShownBox shown;
        expectBox(driver, shown);
        showMessageBox(nullptr, QStringLiteral("Browser"), QStringLiteral("Browser could not be started!"),
                       QString::fromLatin1(c.details), QMessageBox::Warning);
        // The queued answer must have been used up, which proves that a box really opened.
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(shown.text, QString::fromLatin1(c.shown));
        EXPECT_EQ(shown.title, QStringLiteral("Browser"));
        EXPECT_EQ(shown.icon, QMessageBox::Warning);
        EXPECT_EQ(shown.buttons, 1);
        EXPECT_TRUE(shown.arrowCursor);
        // The arrow seen while the box was open has to be taken off again afterwards. An override
        // left on the application's stack would hide the cursors of all its widgets.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// Three blocks share one registered host. Batch mode with the main window as parent shows nothing,
// batch mode with another parent shows the box, and the main window shows its box again once batch
// mode is off.
TEST_F(MessageBox, BatchModeSilencesOnlyTheMainWindowsBoxes)
{
    QWidget mainWindow;
    QWidget otherWidget;
    BatchHost host;
    host.window = &mainWindow;
    host.batch = true;
    RDialog::setMainWindow(&host);
    {
        ModalDriver driver;
        showMessageBox(&mainWindow, QStringLiteral("t"), QStringLiteral("silent"), QString(),
                       QMessageBox::Information);
        // Nothing was queued for this driver, so a box that opened in spite of batch mode would be
        // counted here.
        EXPECT_EQ(driver.unexpected(), 0);
    }
    {
        // A dialog or other widget as parent still shows its box.
        ModalDriver driver;
        ShownBox shown;
        expectBox(driver, shown);
        showMessageBox(&otherWidget, QStringLiteral("t"), QStringLiteral("shown"), QString(),
                       QMessageBox::Information);
        EXPECT_EQ(shown.text, QStringLiteral("shown"));
    }
    {
        // The host stays registered and only its flag changes, so this block also checks that the
        // flag is read at each call and not kept from the registration.
        host.batch = false;
        ModalDriver driver;
        ShownBox shown;
        expectBox(driver, shown);
        showMessageBox(&mainWindow, QStringLiteral("t"), QStringLiteral("interactive"), QString(),
                       QMessageBox::Critical);
        EXPECT_EQ(shown.text, QStringLiteral("interactive"));
        EXPECT_EQ(shown.icon, QMessageBox::Critical);
    }
}

// The queued lambdas run inside the modal call and have no way to return a value, so they leave
// what they saw in the members and the test compares it afterwards. Each test gets a new fixture
// with its own temporary folder holding the one file existing.txt.
class FileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that could not be made.
        ASSERT_TRUE(m_dir.isValid());
        existing = m_dir.filePath(QStringLiteral("existing.txt"));
        writeFile(existing);
    }

    // Answers the overwrite question with the button of that text (Escape
    // when empty) and records its text.
    void answerOverwrite(ModalDriver &driver, const QString &button)
    {
        // The button text is captured by value because the lambda runs after answerOverwrite has
        // returned. The results go to members through this, which outlives the driver in the test
        // body.
        driver.expect<QMessageBox>([this, button](QMessageBox *box) {
            questionText = box->text();
            questionTitle = box->windowTitle();
            // A box without a default button records an empty text instead of dereferencing null.
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (button.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else
                buttonWithText(box, button)->click();
        });
    }

    // Chooses the path in the next file dialog, recording what it proposed.
    void choose(ModalDriver &driver, const QString &path)
    {
        driver.expect<QFileDialog>([this, path](QFileDialog *dialog) {
            // The name field is found by the object name Qt gives it in its own file dialog. The
            // marker text keeps a missing field apart from a field that is there but empty, which
            // several cases expect.
            auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            proposedName = nameEdit ? nameEdit->text() : QStringLiteral("<no edit>");
            shownFolder = dialog->directory().absolutePath();
            native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
            // An empty path stands for Cancel. The proposals have been recorded by then, so a
            // cancelled dialog can still be checked for what it offered.
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // QFileDialog's own accept checks the choice as the OK button does.
            static_cast<QDialog *>(dialog)->accept();
        });
    }

    QTemporaryDir m_dir;
    QString existing;
    QString questionText;
    QString questionTitle;
    QString defaultButton;
    QString proposedName;
    QString shownFolder;
    // Starts as true so that EXPECT_FALSE(native) also fails when no dialog ever opened and the
    // lambda never ran.
    bool native = true;
};

TEST_F(FileDialogs, ConfirmOverwriteAsksOnlyForExistingFiles)
{
    {
        ModalDriver driver;
        // The file does not exist, so the answer is true without a question. No answer is queued,
        // and a box would show up in the unexpected count.
        EXPECT_TRUE(confirmOverwrite(nullptr, m_dir.filePath(QStringLiteral("new.txt"))));
        EXPECT_EQ(driver.unexpected(), 0);
    }
    struct Case
    {
        const char *button;
        bool result;
    };
    // Only "&Yes" allows the overwrite. The empty text makes answerOverwrite press Escape, which
    // has to count as a refusal just like "&No" and "&Cancel".
    const Case cases[] = {{"&Yes", true}, {"&No", false}, {"&Cancel", false}, {"", false}};
    for (const Case &c : cases) {
        ModalDriver driver;
        answerOverwrite(driver, QString::fromLatin1(c.button));
        EXPECT_EQ(confirmOverwrite(nullptr, existing), c.result) << c.button;
        EXPECT_EQ(driver.pending(), 0);
    }
    // Each case overwrites the recorded members, so these checks see the question of the last
    // case, the one left with Escape.
    EXPECT_EQ(questionTitle, QStringLiteral("Confirm Overwrite"));
    EXPECT_EQ(questionText, QStringLiteral("File ") + QDir::toNativeSeparators(existing)
                                + QStringLiteral(" already exists!\n\nDo you want to replace it?"));
    EXPECT_EQ(defaultButton, QStringLiteral("&Yes"));
}

// The argument after path switches the overwrite question off. Only a file dialog is queued, so a
// question box would be counted as unexpected at the end.
TEST_F(FileDialogs, SaveWithoutConfirmationWritesOverExistingFile)
{
    ModalDriver driver;
    choose(driver, existing);
    QString path;
    EXPECT_EQ(runFileDialog(QStringLiteral("Save"), SaveFileMode, QStringLiteral("Text Files (*.txt)"), nullptr,
                            m_dir.path(), path, false, QString()),
              1);
    EXPECT_EQ(path, existing);
    EXPECT_FALSE(native);
    EXPECT_EQ(driver.unexpected(), 0);
}

// Two modal windows follow each other in one call: first the file dialog, then the overwrite
// question. The answers are queued in that same order.
TEST_F(FileDialogs, RefusedOverwriteGivesZeroWithTheChosenName)
{
    for (const char *answer : {"&No", "&Yes"}) {
        ModalDriver driver;
        choose(driver, existing);
        answerOverwrite(driver, QString::fromLatin1(answer));
        // The variable serves both ways: its value goes in as the proposal, and the chosen name
        // comes back in it, also when the overwrite is refused.
        QString path = existing;
        const int result = runFileDialog(QStringLiteral("Save"), SaveProposedFileMode,
                                         QStringLiteral("Text Files (*.txt)"), nullptr, QString(), path, true,
                                         QString());
        // Refusing gives 0, the same value as a cancelled dialog; accepting gives 1.
        EXPECT_EQ(result, QString::fromLatin1(answer) == QStringLiteral("&Yes") ? 1 : 0);
        EXPECT_EQ(path, existing);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
    }
}

// The name "report" has no suffix and "Text Files (*.txt)" is the selected filter, so the result
// is report.txt. Confirmation is on, yet no question is queued, because report.txt does not exist
// in the fresh folder.
TEST_F(FileDialogs, ChosenNameGetsTheFilterSuffix)
{
    ModalDriver driver;
    choose(driver, m_dir.filePath(QStringLiteral("report")));
    QString path;
    EXPECT_EQ(runFileDialog(QStringLiteral("Save"), SaveProposedFileMode,
                            QStringLiteral("Text Files (*.txt);;All Files (*)"), nullptr, m_dir.path(), path, true,
                            QStringLiteral("Text Files (*.txt)")),
              1);
    EXPECT_EQ(path, m_dir.filePath(QStringLiteral("report.txt")));
}

TEST_F(FileDialogs, ProposedNameAndFolderByMode)
{
    // The subfolder "gone" is never created, so neither the file nor its folder exists.
    const QString missingFolderPath = m_dir.filePath(QStringLiteral("gone/file.txt"));
    struct Case
    {
        int mode;
        QString folder;
        QString filePath;
        QString proposed;
        QString shown; // empty: the dialog's own default
        // When set, the proposed name is compared as a whole path with missingFolderPath, and the
        // proposed field is not looked at.
        bool wholePath = false;
    };
    // With an empty folder argument the folder comes from the file path, as the first two rows
    // show. They differ only in the mode: OpenProposedFileMode fills in "existing.txt", while
    // OpenFileMode opens the same folder with an empty name. SaveFileMode likewise drops "x.txt",
    // and SaveProposedFileMode keeps it.
    const Case cases[] = {
        {OpenProposedFileMode, QString(), existing, QStringLiteral("existing.txt"), m_dir.path()},
        {OpenFileMode, QString(), existing, QString(), m_dir.path()},
        {SaveFileMode, m_dir.path(), QStringLiteral("x.txt"), QString(), m_dir.path()},
        {SaveProposedFileMode, m_dir.path(), QStringLiteral("x.txt"), QStringLiteral("x.txt"), m_dir.path()},
        // A folder that does not exist: the whole path is proposed (the
        // dialog shows it relative to the folder it opens in).
        {OpenProposedFileMode, QString(), missingFolderPath, QString(), QString(), true},
        {SaveProposedFileMode, QString(), missingFolderPath, QString(), QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        ModalDriver driver;
        // The null path cancels the dialog, so each case tests only what was offered and ends with
        // the result 0.
        choose(driver, QString());
        QString path = c.filePath;
        EXPECT_EQ(runFileDialog(QStringLiteral("File"), c.mode, QStringLiteral("All Files (*)"), nullptr, c.folder,
                                path, false, QString()),
                  0);
        EXPECT_EQ(driver.pending(), 0);
        // absoluteFilePath joins a relative name to the folder the dialog opened in and returns an
        // absolute name unchanged, so the check holds in whichever form the name was shown.
        if (c.wholePath)
            EXPECT_EQ(QDir(shownFolder).absoluteFilePath(proposedName), missingFolderPath);
        else
            EXPECT_EQ(proposedName, c.proposed);
        // QDir compares the folders themselves, not their spelling, so a different way of writing
        // the same path does not fail the test.
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(QDir(shownFolder), QDir(c.shown));
        }
        // A cancelled dialog leaves the caller's path alone.
        EXPECT_EQ(path, c.filePath);
    }
}

TEST_F(FileDialogs, OpenAnExistingFile)
{
    ModalDriver driver;
    choose(driver, existing);
    QString path;
    EXPECT_EQ(runFileDialog(QStringLiteral("Open ..."), OpenFileMode, QStringLiteral("Text Files (*.txt)"), nullptr,
                            m_dir.path(), path, false, QString()),
              1);
    EXPECT_EQ(path, existing);
}

TEST_F(FileDialogs, OpenFilesAndSelectFolder)
{
    const QString second = m_dir.filePath(QStringLiteral("second.txt"));
    writeFile(second);
    {
        ModalDriver driver;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            // Several files are chosen by typing their quoted names, separated by a space, into
            // the name field; QFileDialog splits them and looks them up in its current folder.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("\"existing.txt\" \"second.txt\""));
            // QFileDialog redeclares accept as protected, so it can only be called through the
            // QDialog base. The call is virtual and still runs QFileDialog's version.
            static_cast<QDialog *>(dialog)->accept();
        });
        QStringList chosen = openFilesDialog(nullptr, QStringLiteral("Import"), m_dir.path(),
                                             QStringLiteral("Text Files (*.txt)"), QString());
        // The order in which the dialog returns the files is not part of the check. After sorting,
        // existing.txt comes before second.txt, as in the expected list.
        chosen.sort();
        EXPECT_EQ(chosen, QStringList({existing, second}));
    }
    {
        ModalDriver driver;
        choose(driver, QString());
        EXPECT_TRUE(openFilesDialog(nullptr, QStringLiteral("Import"), m_dir.path(), QString(), QString()).isEmpty());
    }
    {
        ModalDriver driver;
        driver.expect<QFileDialog>([&](QFileDialog *dialog) {
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
            // Accepting without choosing anything yields the folder the dialog was opened in.
            static_cast<QDialog *>(dialog)->accept();
        });
        EXPECT_EQ(QDir(selectFolderDialog(nullptr, QStringLiteral("Folder"), m_dir.path())), QDir(m_dir.path()));
    }
    {
        ModalDriver driver;
        choose(driver, QString());
        EXPECT_TRUE(selectFolderDialog(nullptr, QStringLiteral("Folder"), m_dir.path()).isEmpty());
    }
}

// Answers the next input dialog with the item (empty: Cancel), recording
// what it offered.
struct InputAnswer
{
    QString label;
    QString title;
    // Filled only by dialogs that offer a combo box; a plain text prompt leaves it empty.
    QStringList items;
    QString current;
};

// The test is for a null string, not an empty one: QString() cancels, while a non-null empty
// string would be entered and accepted. The answer is copied into the lambda, but seen is a
// reference and must outlive the dialog.
void answerInput(ModalDriver &driver, InputAnswer &seen, const QString &answer)
{
    driver.expect<QInputDialog>([&seen, answer](QInputDialog *dialog) {
        seen.label = dialog->labelText();
        seen.title = dialog->windowTitle();
        seen.items = dialog->comboBoxItems();
        seen.current = dialog->textValue();
        if (answer.isNull()) {
            dialog->reject();
            return;
        }
        dialog->setTextValue(answer);
        dialog->accept();
    });
}

TEST(Prompts, ModifyInstancesNeverGivesZeroForAnItem)
{
    struct Case
    {
        QString answer;
        int result;
    };
    // Results count from 1 in the order of the items, which leaves 0 free to mean Cancel. The
    // first item gives 1, so a caller can test the result for zero.
    const Case cases[] = {{QStringLiteral("Modify current instance"), 1},
                          {QStringLiteral("Modify all instances"), 2},
                          {QString(), 0}};
    for (const Case &c : cases) {
        ModalDriver driver;
        InputAnswer seen;
        answerInput(driver, seen, c.answer);
        EXPECT_EQ(askModifyInstances(nullptr, QStringLiteral("Edit Options"), QStringLiteral("INFO: x")), c.result);
        EXPECT_EQ(seen.title, QStringLiteral("Edit Options"));
        EXPECT_EQ(seen.label, QStringLiteral("INFO: x"));
        EXPECT_EQ(seen.current, QStringLiteral("Modify current instance"));
        EXPECT_EQ(seen.items.size(), 2);
    }
}

TEST(Prompts, FindListRowFirstContainingRow)
{
    QListWidget list;
    list.addItems({QStringLiteral("Temperature [degC]"), QStringLiteral("Salinity [psu]"),
                   QStringLiteral("Pot. Temperature [degC]")});
    struct Case
    {
        const char *text;
        Qt::CaseSensitivity sensitivity;
        int row;
    };
    // "Temperature" occurs in rows 0 and 2, and the first one wins. "pot. temp" matches row 2 only
    // when case is ignored. "[psu]" is taken literally: read as a character class it would already
    // match the "p" in row 0.
    const Case cases[] = {{"Temperature", Qt::CaseSensitive, 0}, {"pot. temp", Qt::CaseInsensitive, 2},
                          {"pot. temp", Qt::CaseSensitive, -1},  {"[psu]", Qt::CaseSensitive, 1},
                          {"Oxygen", Qt::CaseInsensitive, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(findListRow(QString::fromLatin1(c.text), &list, c.sensitivity), c.row) << c.text;
    // A list without rows gives -1, the same as a text that is not found.
    QListWidget empty;
    EXPECT_EQ(findListRow(QStringLiteral("x"), &empty, Qt::CaseSensitive), -1);
}

TEST(Prompts, DefaultMetaValuePromptByType)
{
    struct Case
    {
        int type;
        const char *prompt;
    };
    // The order of the codes is easy to misread: 2007 is the minute and 2008 the month, and both
    // prompts end in "(mm)". The last two rows, 2012 and -1, check the general prompt for types
    // that have none of their own.
    const Case cases[] = {{2001, "Enter default cruise label:"},     {2002, "Enter default station label:"},
                          {2003, "Enter default station type:"},     {2004, "Enter default longitude [E]:"},
                          {2005, "Enter default latitude [N]:"},     {2006, "Enter default day (dd):"},
                          {2007, "Enter default minute (mm):"},      {2008, "Enter default month (mm):"},
                          {2009, "Enter default hour (hh):"},        {2010, "Enter default year (yyyy):"},
                          {2011, "Enter default second (decimal sec):"}, {2015, "Enter default bottom depth [m]:"},
                          {2012, "Enter default value:"},            {-1, "Enter default value:"}};
    for (const Case &c : cases)
        EXPECT_EQ(defaultMetaValuePrompt(c.type), QString::fromLatin1(c.prompt)) << c.type;
}

TEST(Prompts, DefaultMetaValueTakesAlsoAnEmptyEntry)
{
    {
        ModalDriver driver;
        InputAnswer seen;
        // This lambda is written out because answerInput takes a null answer as Cancel, whereas
        // here the empty text has to be entered and accepted.
        driver.expect<QInputDialog>([&seen](QInputDialog *dialog) {
            seen.title = dialog->windowTitle();
            seen.label = dialog->labelText();
            seen.current = dialog->textValue();
            dialog->setTextValue(QString());
            dialog->accept();
        });
        QString text = QStringLiteral("12.5");
        // The result tells whether the prompt was accepted, not whether something was entered:
        // "12.5" is replaced by an empty text and the call still returns true.
        EXPECT_TRUE(askDefaultMetaValue(nullptr, 2004, text));
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(seen.title, QStringLiteral("Default Settings"));
        EXPECT_EQ(seen.label, QStringLiteral("Enter default longitude [E]:"));
        EXPECT_EQ(seen.current, QStringLiteral("12.5"));
    }
    {
        ModalDriver driver;
        InputAnswer seen;
        // Cancel returns false and leaves the caller's "*" as it was, so text is valid in both
        // outcomes.
        answerInput(driver, seen, QString());
        QString text = QStringLiteral("*");
        EXPECT_FALSE(askDefaultMetaValue(nullptr, 2003, text));
        EXPECT_EQ(text, QStringLiteral("*"));
    }
}

TEST(Prompts, AskConversionOffersTheListWithPreselection)
{
    struct Case
    {
        int preselected;
        QString answer;
        QString current;
        int result;
    };
    // The result is the position of the chosen name in the list: 2 and 11 here, and -1 for Cancel.
    // A preselection outside the list, such as -1 or 99, falls back to "Identity Transformation".
    const Case cases[] = {
        {-1, QStringLiteral("Depth [m] >> Pressure [dBar]"), QStringLiteral("Identity Transformation"), 2},
        {3, QStringLiteral("General Linear Transformation"),
         QStringLiteral("Potential Temperature [degrees_C] >> in situ Temperature [degrees_C]"), 11},
        {99, QString(), QStringLiteral("Identity Transformation"), -1},
    };
    for (const Case &c : cases) {
        ModalDriver driver;
        InputAnswer seen;
        answerInput(driver, seen, c.answer);
        EXPECT_EQ(askConversion(nullptr, QStringLiteral("PRES"), QStringLiteral("Depth [m]"), importConversions,
                                c.preselected),
                  c.result);
        EXPECT_EQ(seen.current, c.current);
        EXPECT_EQ(seen.title, QStringLiteral("Conversion"));
        EXPECT_EQ(seen.label, QStringLiteral("Select suitable conversion for\n\n    PRES >> Depth [m]\n "));
        EXPECT_EQ(seen.items, importConversions.names());
    }
}

TEST(Prompts, ConversionFactorsWithoutLinearEditorCountAsCancelled)
{
    // The editor is registered globally. With none set, the general linear choice has no source
    // for its factor and offset, so the whole question ends as cancelled.
    setLinearConversionEditor(nullptr);
    ModalDriver driver;
    InputAnswer seen;
    answerInput(driver, seen, QStringLiteral("General Linear Transformation"));
    // Values that differ from each other and from a neutral 1 and 0, so a write to either variable
    // on the cancelled path would be noticed.
    double factor = 2.0;
    double offset = 3.0;
    EXPECT_EQ(askConversionFactors(nullptr, QStringLiteral("a"), QStringLiteral("b"), metaConversions, 0, factor,
                                   offset),
              -1);
    EXPECT_EQ(factor, 2.0);
    EXPECT_EQ(offset, 3.0);
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace dialoghelpers_test
