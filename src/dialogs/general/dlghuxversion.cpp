/*
 * Shows a picture band and a read-only table of facts about the running program, and copies those
 * facts as text. The constructor builds the widgets, tries the banner picture and falls back to a
 * badge with a title if it does not load, then pairs fixed labels with the values supplied by the
 * main window. The clipboard text is read back from the table, so it matches what is on screen.
 */
#include "dlghuxversion.h"

#include "rpixmapwidget.h"
#include "rviewhost.h"
#include "widgetfillers.h"

#include <QApplication>
#include <QVariant>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The order must match the list from aboutValues(), since labels and values are paired by index
// alone. isPathRow() names rows by the same index, so moving a label means adapting both it and
// FactCount.
const char *const FactLabels[] = {"Version",   "TEOS-10 Version", "User Directory",
                                  "Browser",   "Viewer",          "User Name",
                                  "Host Name", "Settings File",   "Installation Path",
                                  "Temp Directory"};
constexpr int FactCount = 10;
// Rows whose values are paths or commands, shown with native separators.
bool isPathRow(int row)
{
    return row == 2 || row == 3 || row == 4 || row == 7 || row == 8 || row == 9;
}

} // namespace

DlgHUXVersion::DlgHUXVersion(QWidget *parent, const QString &logoFile) : RDialog(parent)
{
    resize(698, 360);
    setWindowTitle(QStringLiteral("About Tidescope"));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(0, 0, 696, 62);
    tbl = new QTableWidget(this);
    tbl->setObjectName(QStringLiteral("tbl"));
    tbl->setGeometry(10, 80, 681, 211);
    QFont font = tbl->font();
    font.setPointSize(8);
    tbl->setFont(font);
    tbl->setFocusPolicy(Qt::NoFocus);
    tbl->setTabKeyNavigation(false);
    pbCopy = new QPushButton(QStringLiteral("Clipboard Copy"), this);
    pbCopy->setObjectName(QStringLiteral("pbCopy"));
    pbCopy->setGeometry(390, 310, 131, 34);
    pbCopy->setAutoDefault(false);
    pbClose = new QPushButton(QStringLiteral("Close"), this);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    pbClose->setGeometry(550, 310, 141, 34);
    pbClose->setDefault(true);
    connect(pbClose, &QPushButton::clicked, this, &DlgHUXVersion::accept);
    setTabOrder(pbCopy, pbClose);
    setTabOrder(pbClose, tbl);
    // The widgets are placed at fixed coordinates without a layout, so they would not follow a
    // change of the dialog's size.
    fixSize();
    connect(pbCopy, &QPushButton::clicked, this, &DlgHUXVersion::clipboardCopy);

    m_logo = new RPixmapWidget(Frame1, logoFile, true);
    // The fallback badge is looked for in the folder of the banner: for "/a/logo.png" that is
    // "/a/hux_logo.png".
    if (!m_logo->pixmap() || m_logo->pixmap()->isNull())
        fillBandWithoutLogo(QFileInfo(logoFile).absolutePath() + QStringLiteral("/hux_logo.png"));

    const RViewHost *host = RDialog::mainWindow();
    // Without a main window the list is empty, and value(row) below then gives an empty string
    // instead of failing, so the labels still appear.
    const QStringList values = host ? host->aboutValues() : QStringList();
    // Rows and columns must exist before setItem() is called, which does not enlarge the table.
    tbl->setRowCount(FactCount);
    tbl->setColumnCount(2);
    for (int row = 0; row < FactCount; ++row) {
        QString value = values.value(row);
        if (isPathRow(row))
            value = QDir::toNativeSeparators(value);
        tbl->setItem(row, 0, new QTableWidgetItem(QLatin1String(FactLabels[row])));
        tbl->setItem(row, 1, new QTableWidgetItem(value));
    }
    tbl->setSelectionMode(QAbstractItemView::NoSelection);
    tbl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl->setShowGrid(false);
    tbl->horizontalHeader()->hide();
    tbl->verticalHeader()->hide();
    // Integer arithmetic gives 136 and 510 pixels, together less than the table's width of 681.
    tbl->setColumnWidth(0, 681 * 20 / 100);
    tbl->setColumnWidth(1, 681 * 75 / 100);
    scaleTableRowHeights(tbl, 75);
}

void DlgHUXVersion::fillBandWithoutLogo(const QString &badgeFile)
{
    // Without the banner picture the band shows the program's badge and its
    // name, version and copyright, rather than an empty grey stripe.
    delete m_logo;
    auto *badgeFrame = new QFrame(Frame1);
    badgeFrame->setGeometry(12, 3, 56, 56);
    m_logo = new RPixmapWidget(badgeFrame, badgeFile, true);
    m_title = new QLabel(Frame1);
    m_title->setObjectName(QStringLiteral("aboutTitle"));
    // The title starts at 80, to the right of the badge, which ends at 12 + 56 = 68.
    m_title->setGeometry(80, 4, 600, 54);
    m_title->setTextFormat(Qt::RichText);
    // The values are escaped because the label reads rich text. One arg() call with three values
    // fills all places in a single pass, so a "%1" inside a value is not replaced in turn.
    m_title->setText(QStringLiteral("<span style=\"font-size:15pt; font-weight:600\">%1</span> %2<br>%3")
                         .arg(QCoreApplication::applicationName().toHtmlEscaped(),
                              QCoreApplication::applicationVersion().toHtmlEscaped(),
                              QCoreApplication::instance()->property("Copyright").toString().toHtmlEscaped()));
}

DlgHUXVersion::~DlgHUXVersion()
{
    // This runs before the base class deletes the child widgets, so the frame that holds the logo
    // still exists.
    delete m_logo;
}

QString DlgHUXVersion::clipboardText() const
{
    QString text = QCoreApplication::applicationName() + QLatin1Char('\n')
                   + QCoreApplication::organizationDomain() + QLatin1Char('\n')
                   + QCoreApplication::instance()->property("Copyright").toString()
                   + QStringLiteral("\n\n");
    // Both cells of a row are used without a null test, which holds because the constructor puts
    // an item into each. A row reads "Version:", a tab, the value and a line end.
    for (int row = 0; row < tbl->rowCount(); ++row)
        text += tbl->item(row, 0)->text() + QStringLiteral(":\t") + tbl->item(row, 1)->text()
                + QLatin1Char('\n');
    return text;
}

void DlgHUXVersion::clipboardCopy()
{
    if (QClipboard *clipboard = QApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(clipboardText());
    }
}
