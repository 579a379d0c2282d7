// Printer device contexts on Qt's print support: the print dialog (or a
// scripted answer) chooses the printer or a PDF file, and the pages drawn
// on the device context's page image go to it one by one.

#include "pwhost.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace {

const int PrintResolution = 300;

// Answers are taken first in, first out, one for each pwPrinterDC call; an empty string stands for
// a cancelled dialog.
std::deque<std::string> printAnswers;
int printDialogs = 0;

// Sends finished page images to a printer it owns. The painter starts with the first page, so a
// document that gets no page never begins a print job.
class PrinterSink : public PWPageSink
{
public:
    explicit PrinterSink(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}

    bool page(const QImage &image) override
    {
        // newPage goes only between pages: the first page begins the painter, and each later one
        // first closes the page before it.
        if (m_painter.isActive()) {
            if (!m_printer->newPage())
                return false;
        } else if (!m_painter.begin(m_printer.get())) {
            return false;
        }
        m_painter.drawImage(QRect(QPoint(0, 0), pageSize()), image);
        return true;
    }

    bool finish() override
    {
        const bool ok = !m_painter.isActive() || m_painter.end();
        return ok && m_printer->printerState() != QPrinter::Error;
    }

    // The whole paper in device pixels, so it depends on the resolution and orientation set
    // before: Letter, 8.5 by 11 inches at 300 per inch, gives 2550 by 3300 in portrait.
    QSize pageSize() const { return m_printer->paperRect(QPrinter::DevicePixel).size().toSize(); }

private:
    std::unique_ptr<QPrinter> m_printer;
    // Declared after m_printer so that it is destroyed first; a painter must not outlive the
    // device it paints on.
    QPainter m_painter;
};

bool chooseByAnswer(QPrinter &printer, const std::string &answer)
{
    if (answer.empty())
        return false;
    const QString name = QFile::decodeName(answer.c_str());
    if (name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name);
        return true;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    // setPrinterName does not report an unknown name, so the name is read back; a mismatch counts
    // as not chosen.
    return printer.isValid() && printer.printerName() == name;
}

bool chooseByDialog(QPrinter &printer, HWND owner)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || qEnvironmentVariableIsSet("PLOTWERK_NO_DIALOGS"))
        return false;
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

HDC pwPrinterDC(HWND owner, int orientation, char *deviceName, int size)
{
    ++printDialogs;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    bool chosen;
    if (!printAnswers.empty()) {
        const std::string answer = printAnswers.front();
        printAnswers.pop_front();
        chosen = chooseByAnswer(*printer, answer);
    } else {
        chosen = chooseByDialog(*printer, owner);
    }
    if (!chosen || !printer->isValid())
        return nullptr;
    if (orientation == 1 || orientation == 2)
        printer->setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer->setFullPage(true);
    printer->setResolution(PrintResolution);
    const QByteArray name = printer->outputFormat() == QPrinter::PdfFormat || printer->printerName().isEmpty()
        ? QFile::encodeName(printer->outputFileName())
        : printer->printerName().toLocal8Bit();
    if (deviceName && size > 0) {
        // One byte is kept for the final zero: size 32 takes at most 31 bytes of the name.
        const int n = std::min(int(name.size()), size - 1);
        std::memcpy(deviceName, name.constData(), size_t(n));
        deviceName[n] = 0;
    }
    // The printer settings must be made before this move, which leaves printer empty. From here
    // the sink owns the printer, and it is deleted below only when pwCreatePageDC does not take it
    // over.
    auto *sink = new PrinterSink(std::move(printer));
    const QSize page = sink->pageSize();
    if (page.isEmpty()) {
        delete sink;
        return nullptr;
    }
    return pwCreatePageDC(page, sink);
}

void pwQueuePrintDialogAnswer(const char *answer)
{
    printAnswers.push_back(answer ? answer : "");
}

void pwClearPrintDialogAnswers()
{
    printAnswers.clear();
    printDialogs = 0;
}

int pwPrintDialogCount()
{
    return printDialogs;
}
