// The list-file generator: a dropped fixture tree (mixed case, a symbolic
// link loop, non-ASCII names, a hidden file) collects what find(1) finds
// with the same filters, and the saved list reads back through the
// importer's list reader to those files.

#include "generalhost.h"

#include "../../views/modaldriver.h"

#include "dlglistfilegenerator.h"
#include "textfiles.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <unistd.h>

namespace listfilegenerator_test {

namespace {

using generaltest::StandInHost;

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x\n");
}

// The files below root that find(1) lists with -iname or -name, hidden
// entries left out as the dialog leaves them out.
QStringList findFiles(const QString &root, const QString &pattern, bool caseSensitive)
{
    QProcess find;
    find.start(QStringLiteral("find"),
               {root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("!"),
                QStringLiteral("-path"), QStringLiteral("*/.*"),
                caseSensitive ? QStringLiteral("-name") : QStringLiteral("-iname"), pattern});
    find.waitForFinished();
    QStringList files = QString::fromUtf8(find.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    files.sort();
    return files;
}

void drop(DlgListFileGenerator &d, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The application routes drops only from a real drag; the dialog's own
    // event handler takes the synthesised one as from the window system.
    static_cast<QObject &>(d).event(&event);
}

class ListFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        tree = dir.filePath(QStringLiteral("tree"));
        for (const char *name : {"ctd_001.cnv", "CTD_002.CNV", "Ctd_003.Cnv", "ctd_004.txt",
                                 "bottle.cnv", "sub/ctd_\xc3\xa9t\xc3\xa9.cnv", "sub/deep/ctdX.cnv",
                                 "sub/deep/\xe6\xb5\xb7.cnv", ".hidden/ctd_h.cnv", "sub/.ctd_h.cnv"})
            touch(tree + '/' + QString::fromUtf8(name));
        // A loop back to the top and a link to a file: neither is followed.
        ASSERT_EQ(symlink(QFile::encodeName(tree).constData(),
                          QFile::encodeName(tree + QStringLiteral("/sub/loop")).constData()), 0);
        ASSERT_EQ(symlink(QFile::encodeName(tree + QStringLiteral("/ctd_001.cnv")).constData(),
                          QFile::encodeName(tree + QStringLiteral("/ctd_link.cnv")).constData()), 0);
    }
    QTemporaryDir dir;
    QString tree;
    StandInHost host;
};

TEST_F(ListFileTest, DroppedTreeCollectsWhatFindFinds)
{
    struct Case
    {
        const char *start;
        const char *end;
        bool caseSensitive;
        const char *findPattern;
    };
    const Case cases[] = {{"*CTD", ".cnv", false, "ctd*.cnv"},
                          {"*CTD", ".cnv", true, "CTD*.cnv"},
                          {"ctd", ".CNV", true, "ctd*.CNV"},
                          {"", "", false, "*"},
                          {"ctd.*", "*.cnv", false, "ctd*.cnv"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        DlgListFileGenerator d(nullptr);
        d.startFilter()->setText(QLatin1String(c.start));
        d.endFilter()->setText(QLatin1String(c.end));
        d.caseBox()->setChecked(c.caseSensitive);
        drop(d, {QUrl::fromLocalFile(tree), QUrl(QStringLiteral("https://example.org/x.cnv"))});
        QStringList listed = d.editor()->toPlainText().split('\n', Qt::SkipEmptyParts);
        listed.sort();
        const QStringList expected = findFiles(tree, QLatin1String(c.findPattern), c.caseSensitive);
        EXPECT_EQ(listed, expected);
        // A drop that collects nothing leaves the count as it was.
        EXPECT_EQ(d.entryCountLabel()->text(),
                  expected.isEmpty() ? QString()
                                     : QStringLiteral("%1 entry(ies)").arg(expected.size()));
    }
}

TEST_F(ListFileTest, ValidateKeepsOneExistingEntryPerFile)
{
    DlgListFileGenerator d(nullptr);
    const QString file = tree + QStringLiteral("/ctd_001.cnv");
    drop(d, {QUrl::fromLocalFile(file)});
    drop(d, {QUrl::fromLocalFile(file)});
    EXPECT_EQ(d.entryCount(), 2);
    d.editor()->appendPlainText(QStringLiteral("\n%1/nothing.cnv\n%1/sub/../ctd_001.cnv").arg(tree));
    d.processValidation();
    EXPECT_EQ(d.editor()->toPlainText(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(d.entryCount(), 1);
    d.processClear();
    EXPECT_TRUE(d.editor()->toPlainText().isEmpty());
    EXPECT_TRUE(d.entryCountLabel()->text().isEmpty());
}

TEST_F(ListFileTest, SavedListReadsBackToTheFilesAppendingAndReplacing)
{
    DlgListFileGenerator d(nullptr);
    EXPECT_EQ(d.saveLocation(), host.userFolder());
    // Nothing to save: no file dialog.
    d.processWriteToFile();
    EXPECT_TRUE(host.fileDialogs.isEmpty());

    drop(d, {QUrl::fromLocalFile(tree + QStringLiteral("/sub"))});
    const QStringList dropped = d.editor()->toPlainText().split('\n');
    const QString list = dir.filePath(QStringLiteral("files.lst"));
    host.chosenFile = list;
    d.processWriteToFile();
    ASSERT_EQ(host.fileDialogs.size(), 1);
    EXPECT_EQ(host.fileDialogs.first(),
              QStringList({QStringLiteral("Save Current List to File"), QStringLiteral("2"),
                           QStringLiteral("List Files (*.lst)"), host.userFolder()}));
    EXPECT_EQ(d.saveLocation(), list);
    QFile saved(list);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), (dropped.join('\n') + '\n').toUtf8());
    saved.close();
    EXPECT_EQ(readExistingFileList(list, dir.path() + '/'), dropped);

    // An old list without a last line end: appending starts a new line.
    QFile old(list);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("/old/entry");
    old.close();
    struct Answer
    {
        QMessageBox::StandardButton button;
        QByteArray expected;
    };
    const QByteArray mine = (dropped.join('\n') + '\n').toUtf8();
    const Answer answers[] = {{QMessageBox::Cancel, "/old/entry"},
                              {QMessageBox::Yes, "/old/entry\n" + mine},
                              {QMessageBox::No, mine}};
    for (const Answer &a : answers) {
        modaltest::ModalDriver driver;
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            EXPECT_EQ(box->text(), QStringLiteral("<b>Do you want to extend files content?</b>"));
            EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()), box->button(QMessageBox::Cancel));
            box->button(a.button)->click();
        });
        d.processWriteToFile();
        EXPECT_EQ(driver.pending(), 0);
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), a.expected);
    }

    // A write that fails says why and keeps the list.
    host.chosenFile = dir.filePath(QStringLiteral("missing/folder/files.lst"));
    modaltest::ModalDriver driver;
    QString warning;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        warning = box->windowTitle();
        box->accept();
    });
    d.processWriteToFile();
    EXPECT_EQ(warning, QStringLiteral("Saving to file failed..."));
    EXPECT_EQ(d.editor()->toPlainText().split('\n'), dropped);
}

TEST_F(ListFileTest, TheListIsSavedAsTheEditorHoldsItAndOneLineEnd)
{
    DlgListFileGenerator d(nullptr);
    // The last entry typed with its own line end: the file keeps that
    // line end and gets one more, an empty last line the import skips.
    d.editor()->setPlainText(QStringLiteral("%1/ctd_001.cnv\n%1/bottle.cnv\n").arg(tree));
    const QString list = dir.filePath(QStringLiteral("typed.lst"));
    host.chosenFile = list;
    d.processWriteToFile();
    QFile saved(list);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QStringLiteral("%1/ctd_001.cnv\n%1/bottle.cnv\n\n").arg(tree).toUtf8());
    saved.close();
    EXPECT_EQ(readExistingFileList(list, dir.path() + '/'),
              QStringList({tree + QStringLiteral("/ctd_001.cnv"), tree + QStringLiteral("/bottle.cnv")}));
}

} // namespace

} // namespace listfilegenerator_test
