/*
 * Gives the station editors common text conversions, layout pieces and a shared way to save. An
 * editor passes the status of its stores to writeOrRestore, which writes the station or, on
 * failure, reloads it and calls reportFailure. That function takes its detail from the library's
 * last error text, so the error must still be current when it is called. logEdits then records
 * edits in the collection's history.
 */
#include "dataeditsupport.h"

#include "dialoghelpers.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rdialog.h"
#include "rstation.h"
#include "rviewhost.h"
#include "platform.h"
#include "textutils.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace dataedit {

namespace {

constexpr int RunLogFailure = 0;

} // namespace

QString generalText(double value)
{
    return HUX::isMissing(value) ? QString() : generalNumber(value);
}

// Large values switch to exponent form: 1234.5678 gives "1234.57", 1234567 gives "1.23457e+06".
QString generalNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// A negative count of decimals is treated as 0, so 12.345 gives "12.3" with 1 and "12" with -1.
QString fixedText(double value, int decimals)
{
    return HUX::isMissing(value) ? QString() : QString::number(value, 'f', qMax(0, decimals));
}

QString flagText(quint8 flag)
{
    return QString(QChar::fromLatin1(static_cast<char>(flag)));
}

// Empty text gives 0, and anything after the first byte is ignored.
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

// The layout comes back without a parent, so the caller has to insert it into the form.
QVBoxLayout *makeEditColumn(QPushButton *change, QPushButton *changeError, QPushButton *remove,
                            QPushButton *removeError, QPushButton *changeFlag)
{
    auto *column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(change);
    column->addWidget(changeError);
    column->addSpacing(12);
    column->addWidget(remove);
    column->addWidget(removeError);
    column->addSpacing(12);
    column->addWidget(changeFlag);
    column->addStretch();
    return column;
}

// Shares out the width left beside the row header and a visible scroll bar. With 500 pixels and
// editable errors, the error column gets 130 and the flag column 50; of the remaining 320, less 2,
// the first two get 143 and 174. The sum of 497 stays below the width, as the divisions round
// down.
void setValueColumnWidths(QTableView *table, bool errorsEditable)
{
    if (!table || !table->model())
        return;
    int w = table->width() - table->verticalHeader()->width();
    if (table->verticalScrollBar()->isVisible())
        w -= table->verticalScrollBar()->width();
    const int e = errorsEditable ? w * 26 / 100 : 0;
    const int f = w * 10 / 100;
    const int rest = w - f - e;
    table->setColumnWidth(0, (rest - 2) * 45 / 100);
    table->setColumnWidth(1, (rest - 2) * 55 / 100);
    table->setColumnWidth(2, e);
    table->setColumnWidth(3, f);
}

void reportFailure(QWidget *dialog, const QString &title, const QString &text)
{
    RViewHost *host = RDialog::mainWindow();
    const QString detail = HUX::lastErrorText();
    // In batch mode the failure is logged and no box opens, since a modal box would hold up the
    // run until someone closed it.
    if (host && host->isBatchMode()) {
        host->addSessionLogLine(RunLogFailure, detail.isEmpty() ? QStringLiteral("%1: %2").arg(title, text)
                                                                : QStringLiteral("%1: %2 %3").arg(title, text, detail));
        return;
    }
    showMessageBox(dialog, title, text, detail, QMessageBox::Warning);
}

// A status other than NoErr skips the write but still goes through the reload and the report.
bool writeOrRestore(QWidget *dialog, RStation *station, int index, HUX::Status status,
                    const QString &failureText)
{
    if (status == HUX::NoErr)
        status = station->write(index, true, true);
    if (status == HUX::NoErr)
        return true;
    // Kept aside because the reload below may replace the last error.
    const QString detail = HUX::lastErrorText();
    // A station object answers a read of the index it holds from memory.
    station->clear();
    station->readData(index);
    // Puts the first failure back, since reportFailure fetches the detail itself.
    HUX::fail(status, detail);
    reportFailure(dialog, dialog->windowTitle(), failureText);
    return false;
}

// The lists run in parallel; value(i) yields an empty detail if details is the shorter one, so the
// action is still logged.
void logEdits(RCollection *collection, RStation *station, const QStringList &actions,
              const QStringList &details)
{
    for (int i = 0; i < actions.size(); ++i)
        collection->logStationEdit(actions.at(i), details.value(i), station, QString());
}

} // namespace dataedit
