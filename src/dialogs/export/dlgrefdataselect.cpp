/*
 * Lets the user pick one of the reference layouts lying beside a given file and returns its path
 * without an extension. The constructor takes the window title from the file's first line, then
 * tries every *.oal file in that directory and lists those that can be read and have a title. The
 * estimator belongs to the caller and serves as the reading buffer: each readNames call overwrites
 * its three titles, so they are read again whenever the current entry changes and once more on OK.
 */
#include "dlgrefdataselect.h"

#include "dialoghelpers.h"
#include "restimator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Select Reference Data");

} // namespace

DlgRefDataSelect::DlgRefDataSelect(QWidget *parent, QString idFile, REstimator *estimator,
                                   QString *firstLine, QString *result)
    : RDialog(parent), m_result(result), m_estimator(estimator)
{
    buildForm();
    setHelpButton(RefDatSel_Help, QStringLiteral("IDH_DefineRefData"));

    QString title = Title;
    QFile file(idFile);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Reads at most 4096 bytes and strips the line end. If the file cannot be opened,
        // firstLine keeps the caller's value and the title stays plain.
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (firstLine)
            *firstLine = line;
        if (!line.isEmpty())
            title += QStringLiteral(" from ") + line + QStringLiteral(" set");
    }
    setWindowTitle(title);
    RefWin->clear();
    // The directory part of idFile, ending in a slash so that names can be appended directly. A
    // bare file name gives "./".
    m_refDir = QFileInfo(idFile).path() + QLatin1Char('/');
    const QStringList names = QDir(m_refDir).entryList({QStringLiteral("*.oal")}, QDir::Files,
                                                       QDir::Name | QDir::IgnoreCase);
    // Every layout file gives one entry under the name before its first
    // dot, read from that name's own layout.
    QStringList listed;
    for (const QString &name : names) {
        // For a file "ab.cd.oal" the base is "ab", and that is the name read and listed.
        const QString base = name.section(QLatin1Char('.'), 0, 0);
        if (readNames(base))
            listed << base;
    }
    RefWin->addItems(listed);
    connect(RefWin, &QListWidget::clicked, this, &DlgRefDataSelect::processLB);
    // Keys move the current entry too: the names shown follow it.
    connect(RefWin, &QListWidget::currentRowChanged, this, &DlgRefDataSelect::processLB);
    // Done after the connects, so selecting the first row already fills the fields.
    if (RefWin->count() > 0)
        RefWin->setCurrentRow(0);
    // Also covers an empty list, where no signal comes and the titles left by the scan above must
    // be cleared.
    updateRefValues();
}

void DlgRefDataSelect::buildForm()
{
    setObjectName(QStringLiteral("DlgRefDataSelect"));
    resize(494, 230);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    RefWin = new QListWidget(this);
    RefWin->setObjectName(QStringLiteral("RefWin"));
    RefWin->setMinimumWidth(100);
    RefWin->setMaximumWidth(200);
    RefWin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    QFont font = RefWin->font();
    font.setPointSize(8);
    RefWin->setFont(font);
    row->addWidget(RefWin);
    auto *form = new QFormLayout;
    form->setSpacing(6);
    const auto pair = [&](const char *label, const char *labelName, const char *editName) {
        auto *l = new QLabel(QLatin1String(label), this);
        l->setObjectName(QLatin1String(labelName));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(editName));
        // The buddy makes the label's & letter a shortcut: Alt+X moves the focus to the X field,
        // and likewise for Y and Z.
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    XRefValue = pair("&X:", "TextX", "XRefValue");
    YRefValue = pair("&Y:", "TextY", "YRefValue");
    ZRefValue = pair("&Z:", "TextZ", "ZRefValue");
    row->addLayout(form);
    layout->addLayout(row);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    RefDatSel_Help = new QPushButton(QStringLiteral("Help"), this);
    RefDatSel_Help->setObjectName(QStringLiteral("RefDatSel_Help"));
    RefDatSel_Help->setAutoDefault(false);
    RefDatSel_OK = new QPushButton(QStringLiteral("OK"), this);
    RefDatSel_OK->setObjectName(QStringLiteral("RefDatSel_OK"));
    RefDatSel_OK->setDefault(true);
    RefDatSel_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    RefDatSel_Cancel->setObjectName(QStringLiteral("RefDatSel_Cancel"));
    RefDatSel_Cancel->setAutoDefault(false);
    buttons->addWidget(RefDatSel_Help);
    buttons->addSpacerItem(new QSpacerItem(228, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(RefDatSel_OK);
    buttons->addWidget(RefDatSel_Cancel);
    layout->addLayout(buttons);
    connect(RefDatSel_OK, &QPushButton::clicked, this, &DlgRefDataSelect::accept);
    connect(RefDatSel_Cancel, &QPushButton::clicked, this, &DlgRefDataSelect::reject);
    QWidget *order[] = {RefWin, XRefValue, YRefValue, ZRefValue, RefDatSel_OK, RefDatSel_Cancel,
                        RefDatSel_Help};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// Clears the titles before reading so that nothing from the previous layout survives, and again
// after a failure, which may have filled some of them. A return of 0 from readOalFile counts as
// success. A layout that reads well but has no title still gives false, which keeps it out of the
// list.
bool DlgRefDataSelect::readNames(const QString &base)
{
    m_estimator->title.clear();
    m_estimator->xTitle.clear();
    m_estimator->yTitle.clear();
    if (m_estimator->readOalFile(m_refDir + base) != 0) {
        m_estimator->title.clear();
        m_estimator->xTitle.clear();
        m_estimator->yTitle.clear();
        return false;
    }
    return !m_estimator->title.isEmpty();
}

// Reads the current layout afresh, because the estimator holds whichever one was read last.
// Without a current entry both the titles and the fields are emptied. The estimator's own title is
// the Z name.
void DlgRefDataSelect::updateRefValues()
{
    const QListWidgetItem *item = RefWin->currentItem();
    if (item) {
        readNames(item->text());
    } else {
        m_estimator->title.clear();
        m_estimator->xTitle.clear();
        m_estimator->yTitle.clear();
    }
    XRefValue->setText(item ? m_estimator->xTitle : QString());
    YRefValue->setText(item ? m_estimator->yTitle : QString());
    ZRefValue->setText(item ? m_estimator->title : QString());
}

void DlgRefDataSelect::processLB()
{
    updateRefValues();
}

// With nothing to choose from, the dialog is never shown: the user gets a message and the caller
// gets Rejected. The list is already final here, as it is filled in the constructor.
int DlgRefDataSelect::exec()
{
    if (RefWin->count() > 0)
        return RDialog::exec();
    showMessageBox(parentWidget(), Title, QStringLiteral("No reference data files found!"), QString(),
                   QMessageBox::Warning);
    reject();
    return QDialog::Rejected;
}

void DlgRefDataSelect::accept()
{
    const QListWidgetItem *item = RefWin->currentItem();
    // Without a current entry OK acts like Cancel and leaves the result string untouched.
    if (!item) {
        RDialog::reject();
        return;
    }
    // Makes sure that the estimator holds the chosen layout's titles when the dialog closes. The
    // path stored next has the form that readNames passes to readOalFile, directory plus base
    // name.
    updateRefValues();
    *m_result = m_refDir + item->text();
    RDialog::accept();
}
