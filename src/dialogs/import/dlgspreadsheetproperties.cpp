/*
 * Edits the layout settings of a spreadsheet text reader while previewing the file. The
 * constructor opens the file, and lines are read on demand into a list whose row n - 1 holds file
 * line n; the column preview and the final label and units texts are taken from that list. The
 * selected row and the label line box follow each other, and a change of separator, quotation
 * string or line splits the label line again. The reader's settings are replaced only in accept(),
 * once the chosen lines are known to exist, and the file is closed when the dialog ends either
 * way.
 */
#include "dlgspreadsheetproperties.h"

#include "dialoghelpers.h"
#include "rmessagelog.h"
#include "rspreadsheetfilereader.h"
#include "textutils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

struct Separator
{
    char character;
    const char *name;
};

// The combo box is filled in this order, so its row number is also the index into this table.
const Separator Separators[] = {
    {'\t', "TAB"}, {';', ";"}, {',', ","}, {' ', "SPACE"}, {'/', "/"},
};

constexpr int PrefixLength = 5; // "%3d: "
constexpr int LastLine = 999;

QSpinBox *lineBox(const char *name, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(1, LastLine);
    return box;
}

QLabel *rightLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

QFont listFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPointSize(8);
    return font;
}

} // namespace

// The index comes from the combo box, which reports -1 when nothing is selected. An index outside
// the table gives a null QChar instead of a read past the array.
QChar DlgSpreadSheetProperties::separatorAt(int index)
{
    return index >= 0 && index < separatorCount() ? QLatin1Char(Separators[index].character) : QChar();
}

QString DlgSpreadSheetProperties::separatorName(int index)
{
    return index >= 0 && index < separatorCount() ? QString::fromLatin1(Separators[index].name) : QString();
}

int DlgSpreadSheetProperties::separatorCount()
{
    return int(sizeof(Separators) / sizeof(Separators[0]));
}

// The reader must be non-null and outlive the dialog; the log may be null, which accept() handles.
DlgSpreadSheetProperties::DlgSpreadSheetProperties(QWidget *parent, RSpreadSheetFileReader *reader,
                                                   RMessageLog *log)
    : RDialog(parent), m_reader(reader), m_log(log)
{
    buildForm();
    // The qualified name calls RTextFile's own open even if the reader overrides it. The file
    // stays open while the dialog runs, so that later reads go on where the last one stopped.
    m_reader->RTextFile::open();

    // Reads far enough to list both the label line and the first data line, if the file is that
    // long.
    readMoreLines(qMax(LinesPerStep, qMax(m_reader->labelLine, m_reader->firstDataLine)));
    if (m_listLines->count() > m_reader->labelLine && m_reader->labelLine >= 1) {
        m_listLines->setCurrentRow(m_reader->labelLine - 1);
        m_listLines->scrollToItem(m_listLines->currentItem(), QAbstractItemView::PositionAtTop);
    }

    for (int i = 0; i < separatorCount(); ++i) {
        m_boxSeparator->addItem(separatorName(i));
        if (separatorAt(i) == m_reader->separator)
            m_boxSeparator->setCurrentIndex(i);
    }
    const QChar quote = m_reader->quoteChar();
    m_leQuote->setText(quote.isNull() ? QString() : QString(quote));

    // The boxes are filled before their handlers are connected, so the coupling between them does
    // not act while the reader's values are loaded.
    m_boxHeaderLine->setValue(m_reader->labelLine);
    m_boxUnitsLine->setValue(m_reader->unitsLine);
    // The first data line may equal the label line, which covers a file without labels, but it may
    // not precede it.
    m_boxDataLine->setMinimum(qMax(1, m_reader->labelLine));
    m_boxDataLine->setValue(m_reader->firstDataLine);

    QStringList indicators;
    for (double v : qAsConst(m_reader->missingValues))
        indicators << QString::number(v, 'g', 6);
    m_editIndicators->setText(indicators.join(QLatin1Char(' ')));
    m_editIndicators->selectAll();
    m_editIndicators->setToolTip(tr("Insert one or more missing value indicators using SPACE as separator."));

    // Called directly, because the controls were filled before their signals were connected.
    processColumnSeparatorChanged();
    setHelpButton(m_buttonHelp, QStringLiteral("IDH_ImportSpreadshProperties"));

    connect(m_boxSeparator, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgSpreadSheetProperties::processColumnSeparatorChanged);
    connect(m_leQuote, &QLineEdit::textChanged, this, &DlgSpreadSheetProperties::processColumnSeparatorChanged);
    connectLineBoxes();
    connect(m_listLines, &QListWidget::currentRowChanged, this, &DlgSpreadSheetProperties::processLineSelected);
    // The lambda makes readMoreLines use its default count. Connected directly, the slot would
    // receive the bool of clicked as its count, and false would mean 0 lines.
    connect(m_btnMoreLines, &QPushButton::clicked, this, [this] { readMoreLines(); });
    connect(m_buttonOk, &QPushButton::clicked, this, &DlgSpreadSheetProperties::accept);
    connect(m_buttonCancel, &QPushButton::clicked, this, &DlgSpreadSheetProperties::reject);
}

void DlgSpreadSheetProperties::buildForm()
{
    setObjectName(QStringLiteral("DlgSpreadSheetProperties"));
    setWindowTitle(tr("Spreadsheet File Properties"));
    resize(900, 800);

    auto *helpBox = new QGroupBox(this);
    helpBox->setObjectName(QStringLiteral("groupBox"));
    auto *help = new QLabel(
        tr("Please adjust the entries under General such that you see a proper list of column labels "
           "under Column labels. If there is no line containing column labels use the first data "
           "line. If missing values are indicated by special numeric values, enter these values "
           "under Missing value indicator(s). Multiple entries are separated by spaces."),
        helpBox);
    help->setObjectName(QStringLiteral("labelHelp"));
    help->setWordWrap(true);
    (new QVBoxLayout(helpBox))->addWidget(help);

    auto *general = new QGroupBox(tr("General"), this);
    general->setObjectName(QStringLiteral("GroupBox4"));
    m_boxSeparator = new QComboBox(general);
    m_boxSeparator->setObjectName(QStringLiteral("boxSeparator"));
    m_leQuote = new QLineEdit(general);
    m_leQuote->setObjectName(QStringLiteral("leQuote"));
    m_editIndicators = new QLineEdit(general);
    m_editIndicators->setObjectName(QStringLiteral("editIndicators"));
    m_boxHeaderLine = lineBox("boxHeaderLine", general);
    m_boxUnitsLine = lineBox("boxUnitsLine", general);
    m_boxDataLine = lineBox("boxDataLine", general);
    auto *grid = new QGridLayout(general);
    grid->addWidget(rightLabel(tr("Column &separator:"), m_boxSeparator, general), 0, 0);
    grid->addWidget(m_boxSeparator, 0, 1);
    grid->addWidget(rightLabel(tr("Text Quotation String:"), m_leQuote, general), 1, 0);
    grid->addWidget(m_leQuote, 1, 1);
    grid->addWidget(rightLabel(tr("&Missing value indicator(s):"), m_editIndicators, general), 2, 0);
    grid->addWidget(m_editIndicators, 2, 1);
    grid->addWidget(rightLabel(tr("Column &labels line:"), m_boxHeaderLine, general), 0, 2);
    grid->addWidget(m_boxHeaderLine, 0, 3);
    grid->addWidget(rightLabel(tr("Units line:"), m_boxUnitsLine, general), 1, 2);
    grid->addWidget(m_boxUnitsLine, 1, 3);
    grid->addWidget(rightLabel(tr("&First data line:"), m_boxDataLine, general), 2, 2);
    grid->addWidget(m_boxDataLine, 2, 3);

    auto *contents = new QGroupBox(tr("Contents Info"), this);
    contents->setObjectName(QStringLiteral("GroupBox5"));
    m_listLines = new QListWidget(contents);
    m_listLines->setObjectName(QStringLiteral("listLines"));
    m_listLines->setFont(listFont(m_listLines));
    m_listLabels = new QListWidget(contents);
    m_listLabels->setObjectName(QStringLiteral("listLabels"));
    m_listLabels->setFont(listFont(m_listLabels));
    m_listLabels->setSelectionMode(QAbstractItemView::NoSelection);
    m_btnMoreLines = new QPushButton(tr("More"), contents);
    m_btnMoreLines->setObjectName(QStringLiteral("btnMoreLines"));
    m_btnMoreLines->setAutoDefault(false);
    auto *linesLabel = new QLabel(tr("L&ines:"), contents);
    linesLabel->setBuddy(m_listLines);
    auto *labelsLabel = new QLabel(tr("Column l&abels:"), contents);
    labelsLabel->setBuddy(m_listLabels);
    auto *linesHead = new QHBoxLayout;
    linesHead->addWidget(linesLabel);
    linesHead->addStretch();
    linesHead->addWidget(m_btnMoreLines);
    auto *linesColumn = new QVBoxLayout;
    linesColumn->addLayout(linesHead);
    linesColumn->addWidget(m_listLines, 1);
    auto *labelsColumn = new QVBoxLayout;
    labelsColumn->addWidget(labelsLabel);
    labelsColumn->addWidget(m_listLabels, 1);
    auto *columns = new QHBoxLayout(contents);
    columns->addLayout(linesColumn, 2);
    columns->addLayout(labelsColumn, 1);

    m_buttonHelp = new QPushButton(tr("Help"), this);
    m_buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    m_buttonHelp->setAutoDefault(false);
    m_buttonOk = new QPushButton(tr("OK"), this);
    m_buttonOk->setObjectName(QStringLiteral("buttonOk"));
    m_buttonOk->setDefault(true);
    m_buttonCancel = new QPushButton(tr("Cancel"), this);
    m_buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    m_buttonCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_buttonHelp);
    buttons->addStretch();
    buttons->addWidget(m_buttonOk);
    buttons->addWidget(m_buttonCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    layout->addWidget(helpBox);
    layout->addWidget(general);
    layout->addWidget(contents, 1);
    layout->addLayout(buttons);
}

// Every connect adds a further connection, so calling this twice without disconnectLineBoxes in
// between would run each handler twice per change. The first data line box needs no handler, as
// accept() reads its value.
void DlgSpreadSheetProperties::connectLineBoxes()
{
    connect(m_boxHeaderLine, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DlgSpreadSheetProperties::processHeaderLineChanged);
    connect(m_boxUnitsLine, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DlgSpreadSheetProperties::processUnitsLineChanged);
}

void DlgSpreadSheetProperties::disconnectLineBoxes()
{
    disconnect(m_boxHeaderLine, QOverload<int>::of(&QSpinBox::valueChanged), this,
               &DlgSpreadSheetProperties::processHeaderLineChanged);
    disconnect(m_boxUnitsLine, QOverload<int>::of(&QSpinBox::valueChanged), this,
               &DlgSpreadSheetProperties::processUnitsLineChanged);
}

void DlgSpreadSheetProperties::readMoreLines(int count)
{
    if (m_reader->RTextFile::atEnd()) {
        m_btnMoreLines->setEnabled(false);
        return;
    }
    // The count is added to what is already listed: with 50 lines listed and a count of 20,
    // reading stops at 70 or at the end of the file. The line number comes from the list length,
    // so items must never be removed or inserted elsewhere.
    const int target = m_listLines->count() + count;
    while (m_listLines->count() < target) {
        const QString line = m_reader->RTextFile::readLine();
        const int number = m_listLines->count() + 1;
        // The file text is appended after arg() has run, so a "%1" in the data is not taken for a
        // placeholder.
        m_listLines->addItem(QStringLiteral("%1: ").arg(number, 3) + line);
        if (m_reader->RTextFile::atEnd()) {
            m_btnMoreLines->setEnabled(false);
            break;
        }
    }
}

QChar DlgSpreadSheetProperties::currentSeparator() const
{
    return separatorAt(m_boxSeparator->currentIndex());
}

void DlgSpreadSheetProperties::processColumnSeparatorChanged()
{
    // Cleared before the check, so a label line that is not listed leaves an empty preview rather
    // than the labels of another line.
    m_listLabels->clear();
    const int line = m_boxHeaderLine->value();
    if (m_listLines->count() < line)
        return;
    // Without its prefix, the item "  3: Cruise;Station" becomes "Cruise;Station", the line as it
    // stands in the file.
    const QString text = m_listLines->item(line - 1)->text().mid(PrefixLength);
    m_listLabels->addItems(splitQuotedLine(text, currentSeparator(), m_leQuote->text()));
}

void DlgSpreadSheetProperties::processHeaderLineChanged(int value)
{
    disconnectLineBoxes();
    m_boxDataLine->setMinimum(value);
    m_boxUnitsLine->setValue(value);
    m_boxDataLine->setValue(value + 1);
    if (m_listLines->count() < value)
        readMoreLines(value - m_listLines->count() + 10);
    // Selecting the row runs processLineSelected, which finds the box already at this line and
    // leaves it alone. That check and this one keep the two handlers from calling each other
    // endlessly.
    if (value - 1 < m_listLines->count() && m_listLines->currentRow() != value - 1)
        m_listLines->setCurrentRow(value - 1);
    processColumnSeparatorChanged();
    connectLineBoxes();
}

void DlgSpreadSheetProperties::processUnitsLineChanged(int value)
{
    disconnectLineBoxes();
    m_boxDataLine->setValue(value + 1);
    if (m_listLines->count() < value)
        readMoreLines(value - m_listLines->count() + 10);
    processColumnSeparatorChanged();
    connectLineBoxes();
}

void DlgSpreadSheetProperties::processLineSelected(int row)
{
    // The row is -1 when no item is current. Setting the box runs processHeaderLineChanged, so
    // picking a line also moves the units line and the first data line.
    if (row >= 0 && m_boxHeaderLine->value() != row + 1)
        m_boxHeaderLine->setValue(row + 1);
    processColumnSeparatorChanged();
}

// Reads on as far as the line if it is not listed yet. Returns false and leaves the text untouched
// when the file ends before it.
bool DlgSpreadSheetProperties::listedLine(int line, QString *text)
{
    if (line > m_listLines->count())
        readMoreLines(line - m_listLines->count());
    if (line < 1 || line > m_listLines->count())
        return false;
    const QString listed = m_listLines->item(line - 1)->text();
    // The first ": " is the one of the prefix, as only digits and blanks stand before it; a later
    // one belongs to the text. "  2: Time: UTC" gives "Time: UTC".
    const int colon = listed.indexOf(QLatin1String(": "));
    *text = colon < 0 ? QString() : listed.mid(colon + 2);
    return true;
}

void DlgSpreadSheetProperties::accept()
{
    // Both lines are checked before anything is written to the reader, so a bad choice keeps the
    // dialog open and the reader's settings as they were.
    const int labelLine = m_boxHeaderLine->value();
    const int unitsLine = m_boxUnitsLine->value();
    QString labels;
    QString units;
    // A line past the end of the file has no text to take the columns
    // from: the user has to pick one that exists.
    for (int line : {labelLine, unitsLine}) {
        QString text;
        // After a failure here the file has been read to its end, so the list length in the
        // message is the number of lines in the file.
        if (!listedLine(line, &text)) {
            showMessageBox(this, windowTitle(),
                           tr("Line %1 lies beyond the end of the file, which has %2 lines. Please "
                              "choose an existing line for the column labels and units.")
                               .arg(line)
                               .arg(m_listLines->count()),
                           QString(), QMessageBox::Warning);
            return;
        }
        (line == labelLine ? labels : units) = text;
    }
    // With one line for both, the loop stored its text in labels twice and left units empty.
    if (unitsLine == labelLine)
        units = labels;

    m_reader->separator = currentSeparator();
    const QString quote = m_leQuote->text();
    // Without a quotation string no character opens a quoted field.
    m_reader->setUnquoteLines(!quote.isEmpty(), quote.isEmpty() ? QChar() : quote.at(0));
    // Stands in when the caller gave no log; its messages are dropped at the end of this method.
    RMessageLog scratch;
    m_reader->setHeaderLines(m_log ? m_log : &scratch, labelLine, labels, unitsLine, units);
    m_reader->firstDataLine = m_boxDataLine->value();

    m_reader->missingValues.clear();
    // The list is rebuilt from the text. Two blanks in a row, as in "-999  -9", yield an empty
    // part, which is skipped, and an entry that parseNumber rejects is left out without a message.
    const QStringList parts = m_editIndicators->text().split(QLatin1Char(' '));
    for (const QString &part : parts) {
        if (part.isEmpty())
            continue;
        double v = 0.0;
        if (RSpreadSheetFileReader::parseNumber(part, &v))
            m_reader->addMissingValue(v);
    }
    m_reader->RTextFile::close();
    RDialog::accept();
}

// Leaves the reader's settings unchanged and just closes the file that the constructor opened.
void DlgSpreadSheetProperties::reject()
{
    m_reader->RTextFile::close();
    RDialog::reject();
}
