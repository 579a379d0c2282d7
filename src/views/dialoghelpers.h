#ifndef DIALOGHELPERS_H
#define DIALOGHELPERS_H

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

class QListWidget;
class QWidget;
class RConversionList;

// The program's ways of talking to the user: message boxes, file and folder
// dialogs, small prompts and the conversion choosers. Each dialog is made
// on the stack, run modally and gone before the function returns; while one
// is open the pointer is an arrow even if an operation shows a busy cursor.

// Shows nothing when the parent is the main window and the program runs a
// command file; boxes of other parents always show. Non-empty details follow
// the text after an empty line.
void showMessageBox(QWidget *parent, const QString &title, const QString &text,
                    const QString &details, QMessageBox::Icon icon);

// True when nothing is at the path or the user agrees to replace it.
bool confirmOverwrite(QWidget *parent, const QString &path);

// Modes of runFileDialog: 0 and 1 choose an existing file, 2 and 3 a file to
// save; 1 and 3 propose the name in filePath, 0 and 2 none.
enum FileDialogMode { OpenFileMode = 0, OpenProposedFileMode = 1, SaveFileMode = 2, SaveProposedFileMode = 3 };

// 1 when a file was chosen (and overwriting it confirmed where asked), else
// 0; filePath then holds the choice, which may already be set when the
// overwrite was refused.
int runFileDialog(const QString &title, int mode, const QString &nameFilters, QWidget *parent,
                  const QString &folder, QString &filePath, bool confirm,
                  const QString &selectedFilter, const QList<QUrl> *sidebarPlaces = nullptr);
// The chosen existing files, empty on Cancel.
QStringList openFilesDialog(QWidget *parent, const QString &title, const QString &folder,
                            const QString &nameFilters, const QString &selectedFilter,
                            const QList<QUrl> *sidebarPlaces = nullptr);
// The chosen folder, empty on Cancel.
QString selectFolderDialog(QWidget *parent, const QString &title, const QString &folder,
                           const QList<QUrl> *sidebarPlaces = nullptr);

// 0 Cancel, 1 "Modify current instance", 2 "Modify all instances".
int askModifyInstances(QWidget *parent, const QString &title, const QString &label);

// The first row whose text contains the text, -1 when none.
int findListRow(const QString &text, const QListWidget *list, Qt::CaseSensitivity sensitivity);

// Asks for the default text of a meta variable of that type; true on OK,
// with the entry (also an empty one) in text.
bool askDefaultMetaValue(QWidget *parent, int metaType, QString &text);
// The prompt shown for a meta-variable type.
QString defaultMetaValuePrompt(int metaType);

// The index of the chosen entry, -1 on Cancel.
int askConversion(QWidget *parent, const QString &sourceLabel, const QString &targetLabel,
                  const RConversionList &list, int preselected);
// As askConversion; factor and offset receive the chosen entry's values,
// or, for the general linear conversion, what the user enters starting from
// the caller's values (Cancel there gives -1 too).
int askConversionFactors(QWidget *parent, const QString &sourceLabel, const QString &targetLabel,
                         const RConversionList &list, int preselected, double &factor,
                         double &offset);

// The editor of a linear conversion that askConversionFactors opens: true
// when accepted, with factor and offset changed only then. The import dialogs
// install theirs at start-up; until then the general linear conversion
// counts as cancelled.
using LinearConversionEditor = bool (*)(QWidget *parent, const QString &title, double *factor,
                                        double *offset);
void setLinearConversionEditor(LinearConversionEditor editor);

#endif
