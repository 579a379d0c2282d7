#include "listsearch.h"

#include "rsearchbox.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

QList<int> matchingRows(const QListWidget *list, const QString &text)
{
    QList<int> rows;
    if (!list || text.isEmpty())
        return rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().contains(text, Qt::CaseInsensitive))
            rows << row;
    }
    return rows;
}

int steppedMatch(int position, int step, int count)
{
    if (count <= 0)
        return -1;
    int next = position + step;
    if (next >= count)
        next = 0;
    else if (next < 0)
        next = count - 1;
    return next;
}

int ListSearch::start(const QListWidget *list, const QString &text)
{
    m_rows = matchingRows(list, text);
    m_position = m_rows.isEmpty() ? -1 : 0;
    return m_position >= 0 ? m_rows.first() : -1;
}

int ListSearch::step(int step)
{
    m_position = steppedMatch(m_position, step, m_rows.size());
    return m_position >= 0 ? m_rows.at(m_position) : -1;
}

void addSearchableList(QWidget *parent, QVBoxLayout *layout, bool searchAtRight, QLabel **label,
                       RSearchBox **searchBox, QListWidget **list)
{
    auto *top = new QHBoxLayout;
    *label = new QLabel(QStringLiteral("TextLabel"), parent);
    (*label)->setObjectName(QStringLiteral("txtLabel"));
    *searchBox = new RSearchBox(parent);
    (*searchBox)->setObjectName(QStringLiteral("searchBox"));
    top->addWidget(*label);
    if (searchAtRight)
        top->addStretch();
    else
        top->addSpacing(10);
    top->addWidget(*searchBox);
    layout->addLayout(top);
    *list = new QListWidget(parent);
    (*list)->setObjectName(QStringLiteral("listWidget"));
    QFont font = (*list)->font();
    font.setPointSize(8);
    (*list)->setFont(font);
    layout->addWidget(*list);
}
