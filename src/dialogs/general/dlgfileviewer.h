#ifndef DLGFILEVIEWER_H
#define DLGFILEVIEWER_H

#include <QDialog>
#include <QString>

class QTextBrowser;

// A window of the program's own that shows a file: an HTML page with its
// links (the help pages, which link one another), or a text file as it
// stands (the import and analysis logs). It stands in for the desktop's
// browser and text viewer where the machine has none, so that a log or a
// help page can always be read.
class DlgFileViewer : public QDialog
{
    Q_OBJECT

public:
    // anchor: the place of an HTML page to show first (a name of the page).
    DlgFileViewer(QWidget *parent, const QString &path, const QString &anchor = QString());

    // False where the file could not be read; the window then says so.
    bool isLoaded() const { return m_loaded; }
    QString path() const { return m_path; }
    QTextBrowser *browser() const { return m_browser; }

    // Whether the file is shown as a page of HTML.
    static bool isHtmlFile(const QString &path);

private:
    QTextBrowser *m_browser = nullptr;
    QString m_path;
    bool m_loaded = false;
};

#endif
