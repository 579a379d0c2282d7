#ifndef DLGSELECTCOLLECTIONTEMPLATE_H
#define DLGSELECTCOLLECTIONTEMPLATE_H

#include "dlgselectitem.h"

class QCheckBox;

// The choice of how the variables of a new collection are defined (a
// template file, by hand, a standard or a user template), with the switch
// that shows the variable editors and the collection properties before the
// collection is made. The caller's flag always equals the box's state; the
// manual definition always needs the editors, so its row locks the box on.
class DlgSelectCollectionTemplate : public DlgSelectItem
{
    Q_OBJECT

public:
    DlgSelectCollectionTemplate(QWidget *parent, const QStringList &rows, int *index,
                                bool *customized);

    QCheckBox *customizedBox() const { return mMoreQueriesCheckBox; }

public slots:
    void toggleCheckState();
    void validateCheckState(int index);

private:
    QCheckBox *mMoreQueriesCheckBox = nullptr;
    bool *m_customized;
};

#endif
