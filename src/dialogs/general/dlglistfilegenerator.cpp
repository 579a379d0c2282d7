/*
 * Collects file paths dropped on the dialog into an editable list and saves that list to a text
 * file. A drop runs each local path through the name filters, walking down into folders, and
 * appends the matches to the editor, whose textChanged() signal keeps the entry count current. The
 * editor's text is the only copy of the list: validation rewrites it, and saving reads it. The
 * filters apply at the moment of the drop, so later edits to them leave the entries already listed
 * alone.
 */
#include "dlglistfilegenerator.h"

#include "dialoghelpers.h"
#include "fileutils.h"
#include "rviewhost.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const char *const SaveTitle = "Save Current List to File";

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, int minWidth)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(minWidth);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a filter
    // field could then press one of them. Only Close is made the default later on.
    button->setAutoDefault(false);
    return button;
}

} // namespace

DlgListFileGenerator::DlgListFileGenerator(QWidget *parent) : RDialog(parent)
{
    resize(628, 638);
    setWindowTitle(QStringLiteral("List File Generator"));
    auto *layout = new QVBoxLayout(this);
    editFileNames = new QPlainTextEdit(this);
    editFileNames->setObjectName(QStringLiteral("editFileNames"));
    editFileNames->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Without an undo history the editor does not keep earlier versions of what can be a very long
    // list.
    editFileNames->setUndoRedoEnabled(false);
    layout->addWidget(editFileNames);
    tlEntryCount = new QLabel(this);
    tlEntryCount->setObjectName(QStringLiteral("tlEntryCount"));
    layout->addWidget(tlEntryCount);

    auto *middle = new QHBoxLayout;
    auto *groupBox = new QGroupBox(QStringLiteral("File Filter Options"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *groupLayout = new QVBoxLayout(groupBox);
    // Builds one labelled filter field and returns both widgets, as the first row still needs to
    // limit its label's width. The buddy link makes the label's shortcut lead to the field.
    auto filterRow = [groupBox, groupLayout](const char *labelName, const QString &text,
                                            const char *editName) {
        auto *row = new QHBoxLayout;
        auto *label = new QLabel(text, groupBox);
        label->setObjectName(QLatin1String(labelName));
        label->setMinimumWidth(150);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *edit = new QLineEdit(groupBox);
        edit->setObjectName(QLatin1String(editName));
        edit->setMinimumWidth(100);
        label->setBuddy(edit);
        row->addWidget(label);
        row->addWidget(edit);
        groupLayout->addLayout(row);
        return std::make_pair(label, edit);
    };
    auto start = filterRow("label", QStringLiteral("File name &starts with:"), "lineFilterStart");
    start.first->setMaximumWidth(200);
    lineFilterStart = start.second;
    lineFilterEnd = filterRow("label_4", QStringLiteral("File name &ends with:"), "lineFilterEnd").second;
    auto *caseRow = new QHBoxLayout;
    caseRow->addItem(new QSpacerItem(150, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    checkCase = new QCheckBox(QStringLiteral("Case sensitive check"), groupBox);
    checkCase->setObjectName(QStringLiteral("checkCase"));
    caseRow->addWidget(checkCase);
    groupLayout->addLayout(caseRow);
    middle->addWidget(groupBox);
    auto *column = new QVBoxLayout;
    column->addItem(new QSpacerItem(20, 38));
    buttonValidate = makeButton(this, "buttonValidate", QStringLiteral("Validate"), 120);
    buttonValidate->setToolTip(
        QStringLiteral("Removes duplicates, non-existing entries and empty lines."));
    buttonClear = makeButton(this, "buttonClear", QStringLiteral("Clear"), 90);
    column->addWidget(buttonValidate);
    column->addWidget(buttonClear);
    middle->addLayout(column);
    layout->addLayout(middle);
    layout->addItem(new QSpacerItem(20, 18));
    auto *buttons = new QHBoxLayout;
    buttonHelp = makeButton(this, "buttonHelp", QStringLiteral("Help"), 90);
    buttonSaveList = makeButton(this, "buttonSaveList", QStringLiteral("Save List"), 90);
    buttonClose = makeButton(this, "buttonClose", QStringLiteral("Close"), 90);
    buttonClose->setDefault(true);
    buttons->addWidget(buttonHelp);
    buttons->addStretch();
    buttons->addWidget(buttonSaveList);
    buttons->addWidget(buttonClose);
    layout->addLayout(buttons);
    setTabOrder(lineFilterStart, lineFilterEnd);
    setTabOrder(lineFilterEnd, checkCase);
    setTabOrder(checkCase, buttonValidate);
    setTabOrder(buttonValidate, buttonClear);
    setTabOrder(buttonClear, buttonSaveList);
    setTabOrder(buttonSaveList, buttonClose);
    setTabOrder(buttonClose, buttonHelp);
    setTabOrder(buttonHelp, editFileNames);
    connect(buttonClose, &QPushButton::clicked, this, &DlgListFileGenerator::accept);

    // Without a main window the save location stays as it was, and saving is not possible either,
    // because the file dialog comes from the same host.
    if (const RViewHost *host = RDialog::mainWindow())
        m_saveLocation = host->userFolder();
    // The editor must decline drops itself, or it would take them as text. Declined events pass up
    // to the dialog, which runs them through the filters.
    editFileNames->setAcceptDrops(false);
    setAcceptDrops(true);
    connect(buttonClear, &QPushButton::clicked, this, &DlgListFileGenerator::processClear);
    connect(buttonValidate, &QPushButton::clicked, this, &DlgListFileGenerator::processValidation);
    connect(buttonSaveList, &QPushButton::clicked, this, &DlgListFileGenerator::processWriteToFile);
    // Each route that changes the text, typing included, updates the count through this
    // connection.
    connect(editFileNames, &QPlainTextEdit::textChanged, this,
            &DlgListFileGenerator::updateEntryCount);
    setHelpButton(buttonHelp, QStringLiteral("IDH_ListFileGenerator"));
}

QString DlgListFileGenerator::filterText(const QLineEdit *edit)
{
    if (!edit)
        return QString();
    // Wildcards are accepted only at the two ends, and are removed because the comparison is a
    // plain prefix or suffix test. "*.dat" becomes ".dat", "tide.*" becomes "tide", and "*.*"
    // first becomes ".*" and then an empty text. A star elsewhere stays and is compared literally.
    QString text = edit->text().trimmed();
    if (text.startsWith(QLatin1Char('*')))
        text.remove(0, 1);
    if (text.endsWith(QStringLiteral(".*")))
        text.chop(2);
    return text;
}

namespace {

bool passes(const QString &name, const QString &prefix, const QString &suffix,
            Qt::CaseSensitivity sensitivity)
{
    // An empty prefix or suffix matches each name, so an unused filter lets everything through.
    // Both tests must hold, but the two parts may overlap: "aba" passes with prefix "ab" and
    // suffix "ba".
    return name.startsWith(prefix, sensitivity) && name.endsWith(suffix, sensitivity);
}

// The files below a folder, read with the kinds the folder listing gives
// (a look-up only where the file system gives none), so that a large tree
// costs no look-up per file. Symbolic links, hidden entries (a leading
// dot) and entries that are neither files nor folders are passed over,
// "." and ".." too.
void collectBelow(const QString &folder, QStringList &list, const QString &prefix,
                  const QString &suffix, Qt::CaseSensitivity sensitivity)
{
    // The system calls need the name in the file system's encoding; the entries read below are
    // decoded again for the list.
    const QByteArray encoded = QFile::encodeName(folder);
    DIR *dir = opendir(encoded.constData());
    // A folder that cannot be opened, for example for lack of permission, adds nothing, and the
    // walk goes on with its siblings.
    if (!dir)
        return;
    // A folder such as "/" already ends in a slash; adding a second one would give paths like
    // "//name".
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            const QByteArray path = encoded + '/' + entry->d_name;
            // lstat() describes a link itself and not its target, so links are passed over here
            // just as they are when the listing gives the kind. An entry that has vanished in the
            // meantime is skipped.
            if (lstat(path.constData(), &st) != 0)
                continue;
            // Anything else, links included, falls back to DT_UNKNOWN, which neither branch below
            // handles.
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            const QString name = QFile::decodeName(entry->d_name);
            if (passes(name, prefix, suffix, sensitivity))
                list << base + name;
        } else if (type == DT_DIR) {
            // The name filters are not applied to folders, so a matching file is found below a
            // folder whose own name does not match. As links are not followed, a link back to a
            // parent cannot make the recursion endless. Each level keeps its directory open until
            // its subfolders are done.
            collectBelow(base + QFile::decodeName(entry->d_name), list, prefix, suffix,
                         sensitivity);
        }
    }
    closedir(dir);
}

} // namespace

void DlgListFileGenerator::collectFiles(const QString &path, QStringList &list,
                                        const QString &prefix, const QString &suffix,
                                        Qt::CaseSensitivity sensitivity)
{
    // QFileInfo follows links, so a link to a file or folder that is dropped directly is taken,
    // unlike one met further down. A dropped file with a leading dot is taken too, if it passes
    // the filters. A path that does not exist adds nothing.
    const QFileInfo info(path);
    if (info.isFile()) {
        if (passes(info.fileName(), prefix, suffix, sensitivity))
            list << path;
    } else if (info.isDir()) {
        collectBelow(path, list, prefix, suffix, sensitivity);
    }
}

void DlgListFileGenerator::dragEnterEvent(QDragEnterEvent *event)
{
    // The drop itself is only delivered if the drag was accepted here, so plain text without URLs
    // is turned away early.
    if (event->mimeData() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DlgListFileGenerator::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    if (urls.isEmpty())
        return;
    // Walking a large folder can take a while. The override cursor is a stack, so the restore
    // below has to match this call.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList collected;
    for (const QUrl &url : urls) {
        // Empty for URLs that are not local files, such as web addresses; they are skipped and the
        // rest of the drop is still used.
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            continue;
        // Entries are added without a check for duplicates: dropping the same folder twice lists
        // its files twice until the list is validated.
        collectFiles(path, collected, filterText(lineFilterStart), filterText(lineFilterEnd),
                     checkCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    }
    if (!collected.isEmpty()) {
        // One paragraph: a single change of the text, which recounts the
        // entries through textChanged().
        editFileNames->appendPlainText(collected.join(m_lineSeparator));
    }
    QApplication::restoreOverrideCursor();
    event->acceptProposedAction();
}

void DlgListFileGenerator::updateEntryCount()
{
    // The non-empty lines of the plain text, counted on the document's
    // blocks rather than on a copy of a text that may be megabytes long; a
    // line separator inside a block ends a line of the plain text too.
    int count = 0;
    for (QTextBlock block = editFileNames->document()->begin(); block.isValid();
         block = block.next()) {
        // A block's length includes its closing separator, so an empty line has length 1 and is
        // not counted.
        if (block.length() <= 1)
            continue;
        const QString text = block.text();
        // A block with "a", two line separators and "b" counts as 2, since the empty part between
        // them is dropped. A block without a separator is one entry.
        if (text.contains(QChar::LineSeparator))
            count += text.split(QChar::LineSeparator, Qt::SkipEmptyParts).size();
        else
            ++count;
    }
    m_entryCount = count;
    tlEntryCount->setText(QStringLiteral("%1 entry(ies)").arg(m_entryCount));
}

void DlgListFileGenerator::processClear()
{
    // Clearing emits textChanged(), which sets the label to "0 entry(ies)". The label is emptied
    // after that, so the order of these lines matters.
    editFileNames->clear();
    m_entryCount = 0;
    tlEntryCount->setText(QString());
}

// Reads the list line by line, keeps the first line for each existing file or folder and puts the
// result back as the full text, which also renews the count.
void DlgListFileGenerator::processValidation()
{
    const QStringList lines =
        editFileNames->toPlainText().split(m_lineSeparator, Qt::SkipEmptyParts);
    QStringList kept;
    QList<QFileInfo> keptInfos;
    for (const QString &line : lines) {
        const QFileInfo info(line);
        // The comparison goes by the location the entries refer to and not by their spelling, so
        // "/a/b" and "/a/../a/b" are kept once. Each line is compared with all those kept so far,
        // so the time grows with the square of the list's length.
        if (!info.exists() || keptInfos.contains(info))
            continue;
        keptInfos << info;
        // Relative lines are resolved against the current directory and written back as absolute
        // paths, so the saved list does not depend on where it is read.
        kept << info.absoluteFilePath();
    }
    editFileNames->setPlainText(kept.join(m_lineSeparator));
}

bool DlgListFileGenerator::writeListFile(const QString &path, const QString &text, bool append,
                                         QString *errorText)
{
    // Gives each failure the same exit; a caller that does not want the message may pass a null
    // errorText.
    auto fail = [errorText](const QString &message) {
        if (errorText)
            *errorText = message;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No file name specified."));
    // The text as the editor holds it, and one line end.
    QByteArray bytes = text.toUtf8() + '\n';
    if (append) {
        QFile file(path);
        // ReadWrite keeps the existing content, creates a missing file and allows the last byte to
        // be read before writing.
        if (!file.open(QIODevice::ReadWrite))
            return fail(file.errorString());
        // The old last line keeps its own line.
        if (file.size() > 0) {
            // If the file holds "a", a line end and "b" without a line end, adding "c" straight
            // away would give "bc". The line end put in front keeps them as two entries. An empty
            // file needs none and is not read.
            file.seek(file.size() - 1);
            char last = 0;
            if (file.getChar(&last) && last != '\n')
                bytes.prepend('\n');
        }
        // Reading has moved the position, so it is set to the end explicitly before the write.
        file.seek(file.size());
        // flush() hands the buffered bytes to the system now, so an error such as a full disk is
        // reported here and not lost when the file closes.
        if (file.write(bytes) != bytes.size() || !file.flush())
            return fail(file.errorString());
        return true;
    }
    // A replaced list goes through a temporary file, so a failed write
    // keeps the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QString why = file.errorString();
    // A short write skips the commit, and the QSaveFile then discards its temporary file when it
    // goes out of scope.
    if (file.write(bytes) != bytes.size() || !commitSaveFile(file, &why))
        return fail(why);
    return true;
}

void DlgListFileGenerator::processWriteToFile()
{
    if (editFileNames->toPlainText().isEmpty())
        return;
    RViewHost *host = RDialog::mainWindow();
    QString path;
    // The tests run in order, so the file dialog opens only if there is a host. A result of 0 or
    // an empty path ends the save without a message.
    if (!host
        || host->getFileName(QLatin1String(SaveTitle), SaveFileMode,
                             QStringLiteral("List Files (*.lst)"), m_saveLocation, path)
               == 0
        || path.isEmpty())
        return;
    bool append = false;
    if (QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::Question, QLatin1String(SaveTitle),
                        QStringLiteral("<b>Do you want to extend files content?</b>"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setInformativeText(QStringLiteral(
            "Press 'Yes' to append the list to the file.\nPress 'No' to overwrite file's content."));
        // Enter or Escape leaves an existing file alone: Cancel is the default, and any answer
        // other than Yes or No returns before writing.
        box.setDefaultButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer == QMessageBox::Yes)
            append = true;
        else if (answer != QMessageBox::No)
            return;
    }
    QString error;
    if (writeListFile(path, editFileNames->toPlainText(), append, &error))
        m_saveLocation = QFileInfo(path).absoluteFilePath();
    else
        showMessageBox(this, QStringLiteral("Saving to file failed..."), error, QString(),
                       QMessageBox::Warning);
}
