/*
 * Runs a wizard as a stack of pages whose top is on display. A concrete wizard calls initPages,
 * which makes page 0; Next pushes the page made by createPage and Back pops and deletes it. Both
 * end in showCurrentPage, which sets the buttons from the stack size, so that size is the wizard's
 * only record of its position.
 */
#include "dlgabstractwizard.h"

#include <QPushButton>

namespace {

QPushButton *makeButton(QWidget *parent, const QString &text, const char *name, int left, int top,
                        bool autoDefault)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, 75, 26);
    b->setAutoDefault(autoDefault);
    return b;
}

} // namespace

DlgAbstractWizard::DlgAbstractWizard(QWidget *parent, int width, int height) : RDialog(parent)
{
    resize(width, height);
    // For a 794 by 512 dialog the row is at 476, with Help at 10, Back at 454, Next at 539, Finish
    // at 624 and Cancel at 709. The positions are not updated on resize.
    const int top = height - 36;
    m_cancelButton = makeButton(this, tr("Cancel"), "cancelButton", width - 85, top, false);
    m_backButton = makeButton(this, tr("< Back"), "backButton", width - 340, top, false);
    m_helpButton = makeButton(this, tr("Help"), "helpButton", 10, top, false);
    m_nextButton = makeButton(this, tr("Next >"), "nextButton", width - 255, top, true);
    m_finishButton = makeButton(this, tr("Finish"), "finishButton", width - 170, top, true);
    connect(m_cancelButton, &QPushButton::clicked, this, &DlgAbstractWizard::reject);
    connect(m_finishButton, &QPushButton::clicked, this, &DlgAbstractWizard::accept);
    connect(m_nextButton, &QPushButton::clicked, this, &DlgAbstractWizard::nextButtonClicked);
    connect(m_backButton, &QPushButton::clicked, this, &DlgAbstractWizard::backButtonClicked);
}

DlgAbstractWizard::~DlgAbstractWizard()
{
    // The pages still on the stack go with the dialog's children.
    m_pages.clear();
}

// Cannot run from this class's constructor, where the pure virtual createPage has no override yet.
void DlgAbstractWizard::initPages(int pageCount)
{
    m_pageCount = pageCount;
    if (QWidget *page = createPage(0))
        m_pages.append(page);
    showCurrentPage(nullptr);
}

void DlgAbstractWizard::showCurrentPage(QWidget *leftPage)
{
    if (leftPage)
        leftPage->hide();
    if (QWidget *page = currentPage()) {
        page->show();
        page->setFocus(Qt::OtherFocusReason);
    }
    m_backButton->setEnabled(m_pages.size() > 1);
    if (m_pages.size() != m_pageCount) {
        m_finishButton->setDefault(false);
        m_nextButton->setDefault(true);
        m_finishButton->setEnabled(false);
    } else {
        m_nextButton->setEnabled(false);
        m_nextButton->setDefault(false);
        m_finishButton->setDefault(true);
    }
}

void DlgAbstractWizard::nextButtonClicked()
{
    // The slot can be reached while Next is disabled (a direct call); the
    // wizard never creates a page beyond its count.
    if (m_pages.size() >= m_pageCount)
        return;
    // Both buttons are set before createPage, so that the new page's constructor can still disable
    // them.
    m_nextButton->setEnabled(true);
    m_finishButton->setEnabled(m_pages.size() == m_pageCount - 1);
    QWidget *left = currentPage();
    QWidget *page = createPage(m_pages.size());
    if (!page)
        return;
    m_pages.append(page);
    showCurrentPage(left);
}

void DlgAbstractWizard::backButtonClicked()
{
    if (m_pages.size() < 2)
        return;
    m_nextButton->setEnabled(true);
    m_finishButton->setEnabled(true);
    QWidget *taken = m_pages.takeLast();
    showCurrentPage(taken);
    // Deleted only after the page below has been shown and focused.
    delete taken;
}
