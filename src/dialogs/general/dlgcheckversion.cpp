#include "dlgcheckversion.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgCheckVersion::DlgCheckVersion(QWidget *parent, const QString &runningVersion,
                                 const QString &latestVersion, int difference,
                                 const QString &downloadPage)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Check for Updates"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Your version is:"), new QLabel(runningVersion));
    form->addRow(QStringLiteral("Latest version is:"), new QLabel(latestVersion));

    m_message = new QLabel(difference >= 1
                               ? QStringLiteral("A newer HUX version is available for download.")
                               : QStringLiteral("You already have the latest HUX version installed."));
    m_link = new QLabel;
    m_link->setTextFormat(Qt::RichText);
    // The address goes out through linkActivated, never opened here.
    m_link->setOpenExternalLinks(false);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    if (!downloadPage.isEmpty())
        m_link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                            .arg(downloadPage.toHtmlEscaped(), downloadPage.toHtmlEscaped()));
    m_link->setVisible(!downloadPage.isEmpty());

    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_message);
    layout->addWidget(m_link);
    layout->addWidget(buttons);
}

QString DlgCheckVersion::message() const
{
    return m_message->text();
}
