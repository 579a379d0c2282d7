#ifndef DLGASSOCIATEMETAVARS_H
#define DLGASSOCIATEMETAVARS_H

#include "rdialog.h"

#include <QList>
#include <QMap>

class HUXVariable;
class HUXVariableSet;
class QLabel;
class QListWidget;
class QPushButton;
class RFileReader;
class RImporter;
class RImportVariable;
class RVarAssociation;

// Where the station metadata of an import come from: for each meta variable
// of the target (but the accession number and the primary variable's range,
// which the program keeps itself) a source variable of the file, a
// conversion of it, or a default value. The dialog edits the caller's
// association map in place (one record per meta index) and fills the
// caller's list with clones of the offered sources; both, records and
// clones, belong to the caller whatever the dialog's result.
class DlgAssociateMetaVars : public RDialog
{
    Q_OBJECT

public:
    using AssociationMap = QMap<int, RVarAssociation *>;

    DlgAssociateMetaVars(QWidget *parent, RImporter *importer, RFileReader *reader,
                         const QList<RImportVariable *> &importVariables, HUXVariableSet *target,
                         QList<RImportVariable *> *offered, AssociationMap *associations);

    QListWidget *sourceList() const { return m_sourceList; }
    QListWidget *targetList() const { return m_targetList; }
    QPushButton *button(const QString &text) const;
    QLabel *sourceCountLabel() const { return m_sourceCount; }
    QLabel *targetCountLabel() const { return m_targetCount; }
    const QList<int> &targetIndices() const { return m_targetIndices; }

    int sourceRowOfTarget(int targetRow) const;
    int targetRowOfSource(int sourceRow) const;

public slots:
    void onBrowseFile();
    void processAssociate();
    void processConvert();
    void processSetDefault();
    void processUndo();
    void lbSource(int row);
    void lbTarget(int row);

private:
    void updateLists();
    void setButtons(bool associate, bool undo, bool convert, bool setDefault);
    RImportVariable *currentSource() const;
    int currentTargetIndex() const;

    RImporter *m_importer;
    RFileReader *m_reader;
    QList<RImportVariable *> *m_offered;
    QList<int> m_targetIndices;
    QList<HUXVariable *> m_targetMeta;
    AssociationMap *m_map;
    int m_lastConversion = 0;

    QListWidget *m_sourceList = nullptr;
    QListWidget *m_targetList = nullptr;
    QLabel *m_sourceCount = nullptr;
    QLabel *m_targetCount = nullptr;
    QPushButton *m_associate = nullptr;
    QPushButton *m_convert = nullptr;
    QPushButton *m_setDefault = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_ok = nullptr;
};

#endif
