#include "dlgmsgboxwithdetails.h"

#include "rviewhost.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

DlgMsgBoxWithDetails::DlgMsgBoxWithDetails(QWidget *parent, const QString &title,
                                           const QString &text, const QString &detailsFile,
                                           bool withUndo)
    : RDialog(parent), m_detailsFile(detailsFile)
{
    resize(469, 171);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    messageText = new QLabel(this);
    messageText->setObjectName(QStringLiteral("messageText"));
    layout->addWidget(messageText);
    auto *row = new QHBoxLayout;
    buttonDetails = new QPushButton(QStringLiteral("Details"), this);
    buttonDetails->setObjectName(QStringLiteral("buttonDetails"));
    buttonDetails->setAutoDefault(false);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    row->addWidget(buttonDetails);
    row->addStretch();
    row->addWidget(buttonBox);
    layout->addLayout(row);
    detailsText = new QTextBrowser(this);
    detailsText->setObjectName(QStringLiteral("detailsText"));
    layout->addWidget(detailsText);
    setTabOrder(buttonBox, buttonDetails);
    setTabOrder(buttonDetails, detailsText);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &DlgMsgBoxWithDetails::accept);

    QString message = text;
    if (!m_detailsFile.isEmpty() && QFileInfo::exists(m_detailsFile)) {
        connect(buttonDetails, &QPushButton::clicked, this, &DlgMsgBoxWithDetails::openEditor);
        message += QStringLiteral("\n\nClick 'Details' for further information.");
    } else {
        buttonDetails->hide();
    }
    setWindowTitle(title);
    messageText->setText(message);
    if (withUndo) {
        m_undo = new QPushButton(tr("Undo"));
        m_undo->setAutoDefault(false);
        buttonBox->addButton(m_undo, QDialogButtonBox::RejectRole);
        connect(buttonBox, &QDialogButtonBox::rejected, this, &DlgMsgBoxWithDetails::reject);
    }
    detailsText->hide();
}

DlgMsgBoxWithDetails::~DlgMsgBoxWithDetails()
{
    delete m_undo;
}

void DlgMsgBoxWithDetails::openEditor()
{
    if (RViewHost *host = RDialog::mainWindow())
        host->spawnViewer(m_detailsFile, false);
}

void DlgMsgBoxWithDetails::toggleDetails(bool visible)
{
    detailsText->setVisible(visible);
    adjustSize();
}
