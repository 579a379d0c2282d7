#ifndef RDOCKWIDGETTITLEBAR_H
#define RDOCKWIDGETTITLEBAR_H

#include <QWidget>

class QLabel;
class RSearchBox;

// The title bar of a dock window: a rich-text title and, in the sample
// dock, the search box.
class RDockWidgetTitleBar : public QWidget
{
    Q_OBJECT

public:
    RDockWidgetTitleBar(QWidget *parent, bool withSearchBox);

    QLabel *titleLabel() const { return m_title; }
    RSearchBox *searchBox() const { return m_searchBox; }

public slots:
    // The title bar shows no menu of its own.
    void noContextMenu() {}

private:
    QLabel *m_title = nullptr;
    RSearchBox *m_searchBox = nullptr;
};

#endif
