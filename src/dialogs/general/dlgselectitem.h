#ifndef DLGSELECTITEM_H
#define DLGSELECTITEM_H

#include <QDialog>
#include <QStringList>

class QListWidget;

// Chooses one text of a list; a double click or OK accepts the current
// one, which goes to the caller's index (untouched when cancelled).
class DlgSelectItem : public QDialog
{
    Q_OBJECT

public:
    DlgSelectItem(QWidget *parent, const QString &title, const QString &prompt,
                  const QStringList &items, int *chosen, int width, int height);

    QListWidget *list() const { return m_list; }

public slots:
    void accept() override;

private:
    QListWidget *m_list = nullptr;
    int *m_chosen;
};

#endif
