#ifndef RSEARCHBOX_H
#define RSEARCHBOX_H

#include <QWidget>

class QLineEdit;
class QPushButton;

// A search field with a clear button and buttons for the previous and the
// next match. The owner searches; the box only tells it the text and the
// clicks, and shows how many matches the owner found.
class RSearchBox : public QWidget
{
    Q_OBJECT

public:
    explicit RSearchBox(QWidget *parent = nullptr);

    QString text() const;
    // Previous and next appear only for two or more matches of a non-empty
    // text; the clear button tells a text that matches nothing.
    void setMatchCount(int nMatches);

    QLineEdit *lineEdit() const { return m_lineEdit; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }

signals:
    void searchTextChanged(const QString &searchText);
    void nextMatchClicked();
    void previousMatchClicked();

public slots:
    void textChanged(const QString &text);
    // Empties the field, which reports the empty text once.
    void clearClicked();
    void nextMatch();
    void previousMatch();

private:
    void setClearIcon(const QString &resource, const QString &fallback);

    QLineEdit *m_lineEdit = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

#endif
