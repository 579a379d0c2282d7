/*
 * Passes window texts, status messages, message boxes and file dialogs to Qt widgets, converting
 * Windows-1252 texts on the way. Both kinds of dialog follow the same order: record the request,
 * take the oldest queued answer if there is one, else show a Qt dialog if a QApplication exists
 * and PLOTWERK_NO_DIALOGS is not set, else give a default. The queues and records are
 * process-wide, so they last from one call to the next until taken, cleared or overwritten.
 */
#include "pwhost.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTextCodec>
#include <QWidget>

#include <cstring>
#include <deque>
#include <string>

namespace {

std::deque<int> messageBoxAnswers;
int messageBoxCount = 0;
std::string lastMessageBoxText;
std::string lastMessageBoxCaption;
std::deque<std::string> fileDialogAnswers;
std::string lastFileDialogFolder;

QString fromLocal(const char *text)
{
    static QTextCodec *codec = QTextCodec::codecForName("Windows-1252");
    return text ? codec->toUnicode(text) : QString();
}

bool guiAvailable()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void pwProcessEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void pwUpdateWindow(HWND window)
{
    if (window)
        window->repaint();
}

void pwSetWindowText(HWND window, const char *text)
{
    if (window)
        window->setWindowTitle(fromLocal(text));
}

// Part 0 of a status bar is its message; the other parts are labels that the
// host added as permanent widgets, in order.
void pwSetStatusText(HWND statusBar, int part, const char *text)
{
    auto *bar = qobject_cast<QStatusBar *>(statusBar);
    if (!bar)
        return;
    if (part == 0) {
        bar->showMessage(fromLocal(text));
        // Painted at once, so the message appears even if the caller goes on computing without
        // handling events.
        bar->repaint();
        return;
    }
    // Only labels directly under the bar count: part 1 is labels.at(0), and a part past the last
    // label is ignored.
    const QList<QLabel *> labels = bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    if (part - 1 < labels.size())
        labels.at(part - 1)->setText(fromLocal(text));
}

void pwBeep()
{
    if (guiAvailable())
        QApplication::beep();
}

int pwMessageBox(HWND owner, const char *text, const char *caption, unsigned type)
{
    ++messageBoxCount;
    lastMessageBoxText = text ? text : "";
    lastMessageBoxCaption = caption ? caption : "";
    // The low four bits hold the button choice: 0x34 & 0xF is 4, a Yes/No box with the exclamation
    // bits set as well.
    const bool yesNo = (type & 0xF) == PWMbYesNo;
    if (!messageBoxAnswers.empty()) {
        const int answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
        // Returned as queued, without a check against the box's buttons.
        return answer;
    }
    if (!guiAvailable() || qEnvironmentVariableIsSet("PLOTWERK_NO_DIALOGS"))
        return yesNo ? PWIdNo : PWIdOk;
    QMessageBox box(yesNo || (type & PWMbIconExclamation) ? QMessageBox::Warning : QMessageBox::Information,
                    fromLocal(caption), fromLocal(text),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
    const int r = box.exec();
    if (yesNo)
        return r == QMessageBox::Yes ? PWIdYes : PWIdNo;
    return PWIdOk;
}

void pwQueueMessageBoxAnswer(int answer)
{
    messageBoxAnswers.push_back(answer);
}

void pwClearMessageBoxAnswers()
{
    messageBoxAnswers.clear();
    messageBoxCount = 0;
    lastMessageBoxText.clear();
    lastMessageBoxCaption.clear();
}

int pwMessageBoxCount()
{
    return messageBoxCount;
}

const char *pwLastMessageBoxText()
{
    // Points into the stored string, so it holds only until the next message box or clear.
    return lastMessageBoxText.c_str();
}

const char *pwLastMessageBoxCaption()
{
    return lastMessageBoxCaption.c_str();
}

// The filter is pairs of zero-terminated texts (description, pattern) ending
// in an empty one.
static QString qtFilter(const char *filter)
{
    // The pair "Data" and "*.dat;*.txt" becomes "Data (*.dat *.txt)"; pairs are joined by ";;" as
    // Qt expects. A null filter gives an empty text.
    QStringList parts;
    for (const char *p = filter; p && *p;) {
        const char *pattern = p + std::strlen(p) + 1;
        if (!*pattern)
            break;
        parts << QStringLiteral("%1 (%2)").arg(fromLocal(p), QString::fromLatin1(pattern).replace(';', ' '));
        p = pattern + std::strlen(pattern) + 1;
    }
    return parts.join(QStringLiteral(";;"));
}

bool pwFileDialog(HWND owner, bool save, const char *title, const char *filter, const char *initialFolder,
                  char *name, int size)
{
    lastFileDialogFolder = initialFolder ? initialFolder : "";
    std::string chosen;
    if (!fileDialogAnswers.empty()) {
        chosen = fileDialogAnswers.front();
        fileDialogAnswers.pop_front();
    } else if (guiAvailable() && !qEnvironmentVariableIsSet("PLOTWERK_NO_DIALOGS")) {
        QString start = QFile::decodeName(initialFolder ? initialFolder : "");
        // name is input as well: a name already in it replaces the initial folder as the starting
        // point.
        if (name && *name)
            start = QFile::decodeName(name);
        const QString f = save ? QFileDialog::getSaveFileName(owner, fromLocal(title), start, qtFilter(filter))
                               : QFileDialog::getOpenFileName(owner, fromLocal(title), start, qtFilter(filter));
        chosen = QFile::encodeName(f).toStdString();
    }
    // The final zero needs a byte too, so size 256 takes names of up to 255 bytes. On failure name
    // stays unchanged.
    if (chosen.empty() || int(chosen.size()) >= size)
        return false;
    std::memcpy(name, chosen.c_str(), chosen.size() + 1);
    return true;
}

void pwQueueFileDialogAnswer(const char *name)
{
    fileDialogAnswers.push_back(name ? name : "");
}

void pwClearFileDialogAnswers()
{
    // The recorded folder stays, unlike the texts that pwClearMessageBoxAnswers resets.
    fileDialogAnswers.clear();
}

const char *pwLastFileDialogFolder()
{
    return lastFileDialogFolder.c_str();
}
