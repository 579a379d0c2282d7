/*
 * Builds modal Qt dialogs on the stack and turns what the user does into plain return values, with
 * Cancel mapped to 0, -1, false or an empty result. Message boxes and file dialogs hold an
 * ArrowCursor while they run, and the three file and folder choosers share setSidebar.
 * runFileDialog ends in confirmOverwrite when saving, and askConversionFactors builds on
 * askConversion. The one piece of state shared between calls is the linearConversionEditor
 * pointer, which has to be set through setLinearConversionEditor before a general linear
 * conversion can succeed.
 */
#include "dialoghelpers.h"

#include "fileutils.h"
#include "huxvariable.h"
#include "rconversion.h"
#include "rdialog.h"
#include "rviewhost.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

// Keeps the pointer an arrow while a dialog is open, over any busy cursor.
class ArrowCursor
{
public:
    // Qt keeps override cursors on a stack: this pushes the arrow and the destructor pops it, so a
    // busy cursor set earlier shows again afterwards. Nested objects are fine because they are
    // destroyed in reverse order.
    ArrowCursor() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor stack a second time and take away a cursor that somebody else
    // had set.
    ArrowCursor(const ArrowCursor &) = delete;
    ArrowCursor &operator=(const ArrowCursor &) = delete;
};

// A null parent gives false, so a box without a parent still shows while a command file runs.
bool isQuietMainWindow(const QWidget *parent)
{
    const RViewHost *mainWindow = RDialog::mainWindow();
    return parent && mainWindow && mainWindow->isBatchMode() && parent == mainWindow->dialogParent();
}

void setSidebar(QFileDialog &dialog, const QList<QUrl> *sidebarPlaces)
{
    // With no places given, the dialog keeps the sidebar entries that Qt chooses itself.
    if (sidebarPlaces && !sidebarPlaces->isEmpty())
        dialog.setSidebarUrls(*sidebarPlaces);
}

// Null until an editor is installed; askConversionFactors tests it before the call.
LinearConversionEditor linearConversionEditor = nullptr;

} // namespace

void showMessageBox(QWidget *parent, const QString &title, const QString &text,
                    const QString &details, QMessageBox::Icon icon)
{
    // Returns before the cursor is touched and without waiting for anybody, so a command file is
    // not held up by a box on the main window.
    if (isQuietMainWindow(parent))
        return;
    const QString message = details.isEmpty() ? text : text + QStringLiteral("\n\n") + details;
    ArrowCursor arrow;
    QMessageBox box(icon, title, message, QMessageBox::Ok, parent,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.exec();
}

bool confirmOverwrite(QWidget *parent, const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    // Starts with NoButton because the three buttons are added by hand below; only their pointers
    // tell afterwards which one was clicked.
    QMessageBox box(QMessageBox::Warning, QObject::tr("Confirm Overwrite"),
                    QObject::tr("File ") + shortenPath(path, 90, true)
                        + QObject::tr(" already exists!\n\nDo you want to replace it?"),
                    QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QObject::tr("&Yes"), QMessageBox::YesRole);
    box.addButton(QObject::tr("&No"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QObject::tr("&Cancel"), QMessageBox::RejectRole);
    // Enter replaces the file, while Escape or closing the box counts as Cancel.
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    ArrowCursor arrow;
    box.exec();
    // No and Cancel are not told apart here: both give false.
    return box.clickedButton() == yes;
}

int runFileDialog(const QString &title, int mode, const QString &nameFilters, QWidget *parent,
                  const QString &folder, QString &filePath, bool confirm,
                  const QString &selectedFilter, const QList<QUrl> *sidebarPlaces)
{
    QString startFolder = folder;
    QString name = filePath;
    // Without a folder, the start folder is taken from filePath. If that part is empty or does not
    // exist, the dialog gets no start folder and the whole path is proposed as the name.
    if (startFolder.isEmpty()) {
        splitFilePath(filePath, startFolder, name);
        if (startFolder.isEmpty() || !QDir(startFolder).exists()) {
            startFolder.clear();
            name = QDir::toNativeSeparators(filePath);
        }
    }
    const bool save = mode == SaveFileMode || mode == SaveProposedFileMode;
    // Done after the split above, so modes 0 and 2 propose no name but still open in the folder
    // found from filePath.
    if (mode == OpenFileMode || mode == SaveFileMode)
        name.clear();

    QFileDialog dialog(parent, title, startFolder, nameFilters);
    // Sidebar places only take effect in Qt's own dialog. The option is set before the other
    // properties because it decides which dialog they apply to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!selectedFilter.isEmpty())
        dialog.selectNameFilter(selectedFilter);
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog would ask about the name as typed, before a suffix is added. confirmOverwrite
        // asks further down about the final path instead.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    setSidebar(dialog, sidebarPlaces);

    ArrowCursor arrow;
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QStringList chosen = dialog.selectedFiles();
    // Cancel has returned by now with filePath unchanged; from here on the caller's string is
    // overwritten, even if the function still returns 0.
    filePath = chosen.isEmpty() ? QString() : chosen.first();
    if (filePath.isEmpty())
        return 0;
    // A name typed with the suffix of another offered type keeps it: the
    // user chose that type by name ("page.tif" under the GIF filter is a
    // TIFF file, not "page.tif.gif").
    const QStringList offered = dialog.nameFilters();
    const bool typedSuffix =
        std::any_of(offered.cbegin(), offered.cend(),
                    [&](const QString &filter) { return hasFilterSuffix(filePath, filter); });
    // Runs before the overwrite question, so that the path checked is the one the caller will use.
    // It applies to opened files as well as saved ones.
    if (!typedSuffix)
        ensureFilterSuffix(filePath, dialog.selectedNameFilter());
    // The arrow object above is still alive; confirmOverwrite pushes a second arrow and pops just
    // that one.
    if (save && confirm && !confirmOverwrite(parent, filePath))
        return 0;
    return 1;
}

QStringList openFilesDialog(QWidget *parent, const QString &title, const QString &folder,
                            const QString &nameFilters, const QString &selectedFilter,
                            const QList<QUrl> *sidebarPlaces)
{
    QFileDialog dialog(parent, title, folder, nameFilters);
    // ExistingFiles, unlike ExistingFile, lets the user pick several files at once.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (!selectedFilter.isEmpty())
        dialog.selectNameFilter(selectedFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    setSidebar(dialog, sidebarPlaces);
    ArrowCursor arrow;
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

QString selectFolderDialog(QWidget *parent, const QString &title, const QString &folder,
                           const QList<QUrl> *sidebarPlaces)
{
    QFileDialog dialog(parent, title, QDir::toNativeSeparators(folder),
                       QObject::tr("All Files (*.*)"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    setSidebar(dialog, sidebarPlaces);
    ArrowCursor arrow;
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

int askModifyInstances(QWidget *parent, const QString &title, const QString &label)
{
    const QStringList items{QObject::tr("Modify current instance"), QObject::tr("Modify all instances")};
    bool ok = false;
    // The list is not editable, so with OK the item is one of the two texts and comparing it with
    // the second one is enough to tell 1 from 2.
    const QString item = QInputDialog::getItem(parent, title, label, items, 0, false, &ok);
    if (!ok)
        return 0;
    return item == items.at(1) ? 2 : 1;
}

int findListRow(const QString &text, const QListWidget *list, Qt::CaseSensitivity sensitivity)
{
    if (!list)
        return -1;
    for (int row = 0; row < list->count(); ++row) {
        // Matches part of the text, and the first hit wins: "Temp" finds "Temperature" in row 0
        // even if row 3 is exactly "Temp". An empty text matches row 0 of a non-empty list.
        if (list->item(row)->text().contains(text, sensitivity))
            return row;
    }
    return -1;
}

QString defaultMetaValuePrompt(int metaType)
{
    // The date and time prompts name the expected digits, but nothing here checks the entry
    // against them. Types without a case of their own get the general prompt.
    switch (metaType) {
    case HUXVariable::METACRUISE:
        return QObject::tr("Enter default cruise label:");
    case HUXVariable::METASTATION:
        return QObject::tr("Enter default station label:");
    case HUXVariable::METATYPE:
        return QObject::tr("Enter default station type:");
    case HUXVariable::METALONGITUDE:
        return QObject::tr("Enter default longitude [E]:");
    case HUXVariable::METALATITUDE:
        return QObject::tr("Enter default latitude [N]:");
    case HUXVariable::METADAY:
        return QObject::tr("Enter default day (dd):");
    case HUXVariable::METAMINUTE:
        return QObject::tr("Enter default minute (mm):");
    case HUXVariable::METAMONTH:
        return QObject::tr("Enter default month (mm):");
    case HUXVariable::METAHOUR:
        return QObject::tr("Enter default hour (hh):");
    case HUXVariable::METAYEAR:
        return QObject::tr("Enter default year (yyyy):");
    case HUXVariable::METASECOND:
        return QObject::tr("Enter default second (decimal sec):");
    case HUXVariable::METABOTDEPTH:
        return QObject::tr("Enter default bottom depth [m]:");
    default:
        return QObject::tr("Enter default value:");
    }
}

bool askDefaultMetaValue(QWidget *parent, int metaType, QString &text)
{
    bool ok = false;
    // The current text is offered for editing. The entry goes into a variable of its own because
    // getText returns an empty string on Cancel, which must not reach the caller's text.
    const QString entry = QInputDialog::getText(parent, QObject::tr("Default Settings"),
                                                defaultMetaValuePrompt(metaType), QLineEdit::Normal,
                                                text, &ok);
    if (!ok)
        return false;
    text = entry;
    return true;
}

int askConversion(QWidget *parent, const QString &sourceLabel, const QString &targetLabel,
                  const RConversionList &list, int preselected)
{
    // Both labels go into one arg call, which replaces the two markers in a single pass, so a "%2"
    // inside sourceLabel stays as it is.
    const QString label =
        QObject::tr("Select suitable conversion for\n\n    %1 >> %2\n ").arg(sourceLabel, targetLabel);
    // An index outside the list falls back to the first entry: with 3 entries, 2 is kept, while -1
    // and 3 both become 0.
    const int current = preselected >= 0 && preselected < list.count() ? preselected : 0;
    bool ok = false;
    const QString item = QInputDialog::getItem(parent, QObject::tr("Conversion"), label, list.names(),
                                               current, false, &ok);
    if (!ok)
        return -1;
    // The dialog returns the name, not the row, so the index is looked up again in the list.
    return list.indexOfName(item);
}

int askConversionFactors(QWidget *parent, const QString &sourceLabel, const QString &targetLabel,
                         const RConversionList &list, int preselected, double &factor,
                         double &offset)
{
    const int k = askConversion(parent, sourceLabel, targetLabel, list, preselected);
    if (k < 0)
        return -1;
    const RConversion &entry = list.at(k);
    // Entries with fixed values overwrite factor and offset. The general linear one skips this, so
    // the editor starts from the numbers the caller passed in.
    if (entry.id != RConversion::GeneralLinear) {
        factor = entry.factor;
        offset = entry.offset;
        return k;
    }
    const QString title = QStringLiteral("%1 >> %2").arg(sourceLabel, targetLabel);
    // A missing editor and a cancelled one look the same to the caller: -1.
    if (!linearConversionEditor || !linearConversionEditor(parent, title, &factor, &offset))
        return -1;
    return k;
}

void setLinearConversionEditor(LinearConversionEditor editor)
{
    // Replaces the editor set before; a null pointer makes the general linear conversion count as
    // cancelled again.
    linearConversionEditor = editor;
}
