// What the views and the collection manager ask of the main window's file
// dialogs, its help pages and its identification: each goes through the
// program's own dialogs with the window's sidebar places.

#include "rmainwindow.h"

#include "dialoghelpers.h"
#include "fileutils.h"

#include <QFileInfo>
#include <QUrl>

bool RMainWindow::getFileName(const QString &title, int mode, const QString &filter,
                              QString *path)
{
    // A file to save is confirmed when it exists: the views write what is
    // chosen without asking again.
    return path
           && askFileName(title, mode, filter, QString(), QString(), *path,
                          mode == SaveFileMode || mode == SaveProposedFileMode)
                  == 1;
}

bool RMainWindow::getSaveFileName(const QString &title, const QString &filter, QString *path)
{
    return path
           && askFileName(title, SaveProposedFileMode, filter, QString(), QString(), *path, true)
                  == 1;
}

QStringList RMainWindow::getFileNames(const QString &title, const QString &filter,
                                      const QString &startFolder)
{
    // A quiet run has nobody to choose.
    if (m_quiet)
        return QStringList();
    const QList<QUrl> places = sidebarUrls();
    return openFilesDialog(this, title, startFolder, filter, QString(), &places);
}

void RMainWindow::showHelpTopic(const QString &topic)
{
    // The guide's index page holds the anchors of the dialogs' topics; a
    // dialog without a topic opens the user's guide itself.
    const QString page = !topic.isEmpty()       ? m_docDir + QStringLiteral("guide.htm")
                         : m_guideFile.isEmpty() ? m_docDir + QStringLiteral("huxGuide.htm")
                                                 : m_guideFile;
    if (!QFileInfo(page).isFile()) {
        showMessageBox(QStringLiteral("Help"), QStringLiteral("The help file was not found."),
                       shortenPath(page, 90, true), 2);
        return;
    }
    openLocalDocument(page, topic);
}

QString RMainWindow::programIdentification() const
{
    QString text;
    versionString(text);
    return text;
}

QStringList RMainWindow::fileDialogPlaces() const
{
    // The places are read from the settings file anew each time.
    QStringList folders;
    for (const QUrl &place : const_cast<RMainWindow *>(this)->sidebarUrls())
        folders << place.toLocalFile();
    return folders;
}
