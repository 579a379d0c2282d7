/*
 * Lays out a small window that shows two version strings, a verdict on them and a link to the
 * download page. The constructor does nearly all the work, and the verdict comes from the
 * difference number alone, as the strings are only displayed and never compared. The link address
 * is worked out by downloadPageOf, kept in m_downloadPage and written into the link label.
 */
#include "dlgcheckversion.h"

#include <QCoreApplication>
#include <QVariant>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Blanks around the address and all slashes at its end go before the fixed path is appended, so
// "site", "site/" and " site// " all give "site/en/software/download/". An empty or blank address
// gives an empty string, which the constructor takes as having no link to show.
QString DlgCheckVersion::downloadPageOf(const QString &webSite)
{
    QString site = webSite.trimmed();
    if (site.isEmpty())
        return QString();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/en/software/download/");
}

DlgCheckVersion::DlgCheckVersion(QWidget *parent, const QString &runningVersion,
                                 const QString &latestVersion, int difference,
                                 const QString &webSite)
    : RDialog(parent)
{
    resize(341, 239);
    setWindowTitle(QStringLiteral("Check for Updates"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(24);
    // Only the bottom margin keeps the style's own value.
    const QMargins defaults = outer->contentsMargins();
    outer->setContentsMargins(18, 18, 18, defaults.bottom());
    // The layout holds the dialog at its size hint, so the window follows the length of its texts
    // and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *facts = new QVBoxLayout;
    facts->setSpacing(18);
    auto *rows = new QGridLayout;
    rows->setVerticalSpacing(18);
    auto caption = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    QLabel *tlThis = caption(QStringLiteral("Your version is:"));
    tlThis->setObjectName(QStringLiteral("tlThis"));
    QLabel *tlLatest = caption(QStringLiteral("Latest version is:"));
    tlLatest->setObjectName(QStringLiteral("tlLatest"));
    verThis = new QLabel(runningVersion, this);
    verThis->setObjectName(QStringLiteral("verThis"));
    verLatest = new QLabel(latestVersion, this);
    verLatest->setObjectName(QStringLiteral("verLatest"));
    rows->addWidget(tlThis, 0, 0);
    rows->addWidget(verThis, 0, 1);
    rows->addWidget(tlLatest, 1, 0);
    rows->addWidget(verLatest, 1, 1);
    facts->addLayout(rows);
    // Only 1 and above count as newer; 0 and negative numbers, where the running version is ahead,
    // share the second text.
    tlMsg = new QLabel(difference >= 1
                           ? QStringLiteral("A newer HUX version is available for download.")
                           : QStringLiteral("You already have the latest HUX version installed."),
                       this);
    tlMsg->setObjectName(QStringLiteral("tlMsg"));
    tlMsg->setAlignment(Qt::AlignCenter);
    tlMsg->setWordWrap(true);
    facts->addWidget(tlMsg);
    outer->addLayout(facts);

    auto *bottom = new QVBoxLayout;
    bottom->setSpacing(18);
    bottom->setContentsMargins(18, 0, 18, 0);
    tlWeb = new QLabel(this);
    tlWeb->setObjectName(QStringLiteral("tlWeb"));
    tlWeb->setAlignment(Qt::AlignCenter);
    tlWeb->setTextFormat(Qt::RichText);
    tlWeb->setOpenExternalLinks(false);
    tlWeb->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_downloadPage = downloadPageOf(
        webSite.isEmpty() ? QCoreApplication::instance()->property("URL").toString() : webSite);
    // With no address from either source the label stays blank instead of showing a link that
    // leads nowhere. The address is escaped because a quote in it would otherwise end the href
    // attribute early.
    if (!m_downloadPage.isEmpty())
        tlWeb->setText(QStringLiteral("<p><a href=\"%1\"><span style=\"font-size:10pt; "
                                      "text-decoration: underline; color:#0000ff;\">Click here to "
                                      "go to the HUX website</span></a></p>")
                           .arg(m_downloadPage.toHtmlEscaped()));
    bottom->addWidget(tlWeb);
    pbClose = new QPushButton(QStringLiteral("Close"), this);
    pbClose->setObjectName(QStringLiteral("pbClose"));
    pbClose->setDefault(true);
    connect(pbClose, &QPushButton::clicked, this, &DlgCheckVersion::accept);
    bottom->addWidget(pbClose);
    outer->addLayout(bottom);
}

QString DlgCheckVersion::message() const
{
    return tlMsg->text();
}
