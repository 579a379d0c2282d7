/*
 * Loads one file into a text browser while the window is being constructed. The file is opened
 * first in every case, which settles m_loaded and supplies the error text. HTML is then handed
 * over as an address so that the browser can follow its links, while other files are decoded here
 * and shown unwrapped in a fixed-width font.
 */
#include "dlgfileviewer.h"

#include "platform.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTextBrowser>
#include <QTextCodec>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Text as the logs hold it: UTF-8 where the bytes are valid UTF-8, else the
// 8-bit text of files written elsewhere.
QString decodedText(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    // The converter counts the bytes it cannot decode, and a single one sends the whole text to
    // the 8-bit decoder, so the two encodings are never mixed in one view.
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 ? text : Platform::fromLocal8Bit(bytes);
}

} // namespace

DlgFileViewer::DlgFileViewer(QWidget *parent, const QString &path, const QString &anchor)
    : QDialog(parent), m_path(QFileInfo(path).absoluteFilePath())
{
    setObjectName(QStringLiteral("DlgFileViewer"));
    setWindowTitle(QFileInfo(path).fileName());
    // Closing only hides the window, so the opener can still use the object; its parent or the
    // opener has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("viewerText"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so its click arrives as rejected and not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(860, 640);

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_browser->setPlainText(QStringLiteral("The file %1 could not be read: %2")
                                    .arg(QDir::toNativeSeparators(m_path), file.errorString()));
        return;
    }
    m_loaded = true;
    if (isHtmlFile(m_path)) {
        // Relative links and pictures are found beside the page.
        m_browser->setSearchPaths({QFileInfo(m_path).absolutePath()});
        QUrl page = QUrl::fromLocalFile(m_path);
        // The anchor is added to the address and not to m_path, which must remain a plain file
        // name for opening and for the suffix test.
        if (!anchor.isEmpty())
            page.setFragment(anchor);
        m_browser->setSource(page);
        return;
    }
    m_browser->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_browser->setLineWrapMode(QTextEdit::NoWrap);
    m_browser->setPlainText(decodedText(file.readAll()));
}

bool DlgFileViewer::isHtmlFile(const QString &path)
{
    // The suffix alone decides and the content is not looked at: "Index.HTML" is a page,
    // "page.html.txt" is plain text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}
