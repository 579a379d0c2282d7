#ifndef DLGABSTRACTWIZARD_H
#define DLGABSTRACTWIZARD_H

#include "rdialog.h"

#include <QList>

class QPushButton;
class QWidget;

// The base of the step-by-step dialogs: a row of five buttons along the
// bottom edge and a stack of pages. Next creates the following page afresh
// through createPage; Back deletes the page being left. Pages enable or
// disable the Next button themselves when their input is incomplete.
class DlgAbstractWizard : public RDialog
{
    Q_OBJECT

public:
    DlgAbstractWizard(QWidget *parent, int width, int height);
    ~DlgAbstractWizard() override;

    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *helpButton() const { return m_helpButton; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *finishButton() const { return m_finishButton; }

    // The pages created so far; the last one is on display.
    const QList<QWidget *> &pages() const { return m_pages; }
    QWidget *currentPage() const { return m_pages.isEmpty() ? nullptr : m_pages.last(); }
    int pageCount() const { return m_pageCount; }

public slots:
    void backButtonClicked();
    void nextButtonClicked();
    // The page of that 0-based position, with this wizard as its parent.
    virtual QWidget *createPage(int index) = 0;

protected:
    // Called once by the concrete wizard's constructor: creates page 0.
    void initPages(int pageCount);
    // Hides the page left (if any) and shows the top page of the stack.
    void showCurrentPage(QWidget *leftPage);

private:
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_helpButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_finishButton = nullptr;
    QList<QWidget *> m_pages;
    int m_pageCount = 0;
};

#endif
