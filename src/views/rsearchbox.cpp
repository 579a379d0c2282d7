#include "rsearchbox.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QSize ButtonSize(24, 22);

// The icon of the resource; a program built without the icons shows the
// character instead, so that the button still says what it does.
void decorate(QPushButton *button, const QString &resource, const QString &fallback)
{
    const QIcon icon(resource);
    if (icon.availableSizes().isEmpty()) {
        button->setIcon(QIcon());
        button->setText(fallback);
    } else {
        button->setIcon(icon);
        button->setText(QString());
    }
}

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(ButtonSize);
    button->setIconSize(ButtonSize);
    button->setAutoDefault(false);
    return button;
}

} // namespace

RSearchBox::RSearchBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RSearchBox"));
    resize(299, 24);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setMinimumSize(185, 22);
    setMaximumSize(16777215, 46);
    setBaseSize(0, 22);
    setStyleSheet(QStringLiteral("border-color: rgb(255, 255, 255);"));
    setWindowTitle(QStringLiteral("RSearchBox"));

    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_lineEdit->setMinimumSize(70, 22);
    m_lineEdit->setMaximumSize(16777215, 22);
    m_lineEdit->setBaseSize(200, 22);
    m_lineEdit->setAutoFillBackground(false);
    m_lineEdit->setFrame(true);
    m_clear = makeButton(this, "pushButton");
    m_previous = makeButton(this, "pbPrevious");
    m_next = makeButton(this, "pbNext");
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_clear);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);

    setClearIcon(QStringLiteral(":/black_magnifying_glass.png"), QStringLiteral("?"));
    decorate(m_next, QStringLiteral(":/black_next.png"), QStringLiteral(">"));
    decorate(m_previous, QStringLiteral(":/black_previous.png"), QStringLiteral("<"));
    m_previous->hide();
    m_next->hide();

    connect(m_lineEdit, &QLineEdit::textChanged, this, &RSearchBox::textChanged);
    connect(m_clear, &QPushButton::clicked, this, &RSearchBox::clearClicked);
    connect(m_next, &QPushButton::clicked, this, &RSearchBox::nextMatch);
    connect(m_previous, &QPushButton::clicked, this, &RSearchBox::previousMatch);
}

QString RSearchBox::text() const
{
    return m_lineEdit->text();
}

void RSearchBox::setMatchCount(int nMatches)
{
    if (m_lineEdit->text().isEmpty()) {
        m_previous->hide();
        m_next->hide();
        setClearIcon(QStringLiteral(":/black_magnifying_glass.png"), QStringLiteral("?"));
        return;
    }
    m_previous->setVisible(nMatches >= 2);
    m_next->setVisible(nMatches >= 2);
    if (nMatches < 1)
        setClearIcon(QStringLiteral(":/red_x.png"), QStringLiteral("!"));
    else
        setClearIcon(QStringLiteral(":/black_x.png"), QStringLiteral("x"));
}

void RSearchBox::textChanged(const QString &text)
{
    emit searchTextChanged(text);
}

void RSearchBox::clearClicked()
{
    m_lineEdit->setText(QString());
}

void RSearchBox::nextMatch()
{
    emit nextMatchClicked();
}

void RSearchBox::previousMatch()
{
    emit previousMatchClicked();
}

void RSearchBox::setClearIcon(const QString &resource, const QString &fallback)
{
    decorate(m_clear, resource, fallback);
}
