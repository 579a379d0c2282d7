#include "dataeditsupport.h"

#include "dialoghelpers.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rdialog.h"
#include "rviewhost.h"
#include "platform.h"
#include "textutils.h"

namespace dataedit {

namespace {

constexpr int RunLogFailure = 0;

} // namespace

QString generalText(double value)
{
    return HUX::isMissing(value) ? QString() : generalNumber(value);
}

QString generalNumber(double value)
{
    return QString::number(value, 'g', 6);
}

QString fixedText(double value, int decimals)
{
    return HUX::isMissing(value) ? QString() : QString::number(value, 'f', qMax(0, decimals));
}

QString flagText(quint8 flag)
{
    return QString(QChar::fromLatin1(static_cast<char>(flag)));
}

quint8 flagOfText(const QString &text)
{
    const QByteArray bytes = Platform::toLocal8Bit(text);
    return bytes.isEmpty() ? 0 : static_cast<quint8>(bytes.at(0));
}

QString rawLabel(const HUXVariable *var)
{
    return var ? var->displayLabel(false, false) : QString();
}

QString displayLabel(const HUXVariable *var)
{
    return textCodesToUnicode(rawLabel(var));
}

void reportFailure(QWidget *dialog, const QString &title, const QString &text)
{
    RViewHost *host = RDialog::mainWindow();
    const QString detail = HUX::lastErrorText();
    if (host && host->isBatchMode()) {
        host->addSessionLogLine(RunLogFailure, detail.isEmpty() ? QStringLiteral("%1: %2").arg(title, text)
                                                                : QStringLiteral("%1: %2 %3").arg(title, text, detail));
        return;
    }
    showMessageBox(dialog, title, text, detail, QMessageBox::Warning);
}

} // namespace dataedit
