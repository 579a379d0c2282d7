/*
 * Lays out a title at the left and, on request, a search box at the right, with a stretch between
 * them; without the box searchBox() stays null, so callers have to test it.
 */
#include "rdockwidgettitlebar.h"

#include "rsearchbox.h"

#include <QHBoxLayout>
#include <QLabel>

RDockWidgetTitleBar::RDockWidgetTitleBar(QWidget *parent, bool withSearchBox) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 4, 4);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::RichText);
    m_title->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_title);
    layout->addStretch();
    if (withSearchBox) {
        m_searchBox = new RSearchBox(this);
        layout->addWidget(m_searchBox);
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
}
