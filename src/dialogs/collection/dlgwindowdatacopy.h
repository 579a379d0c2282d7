#ifndef DLGWINDOWDATACOPY_H
#define DLGWINDOWDATACOPY_H

#include "rdialog.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The options of copying a window's data to the clipboard as text: data
// values (mode 0, with misfits when a gridded field is shown) or gridded
// field values (1), original or projected X/Y, the column separator (an
// index of the separator list of RWindowDataCopy), and the optional label
// line, station metadata columns (data values only) and points without Z.
class DlgWindowDataCopy : public RDialog
{
    Q_OBJECT

public:
    DlgWindowDataCopy(QWidget *parent, int *mode, int *xyChoice, int *separator, bool *labels,
                      bool *metadata, bool *includeMissing, bool griddedFieldAvailable,
                      bool xyChoiceDisabled);

    QComboBox *modeBox() const { return cbMode; }
    QComboBox *xyBox() const { return cbXY; }
    QComboBox *separatorBox() const { return ComboBox1; }
    QCheckBox *labelsBox() const { return CheckBox3; }
    QCheckBox *metadataBox() const { return CheckBox2; }
    QCheckBox *missingBox() const { return cbInclMiss; }
    QPushButton *okButton() const { return PushButton1; }

public slots:
    void accept() override;
    void newMode(int index);

private:
    QComboBox *cbMode = nullptr;
    QComboBox *cbXY = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QLabel *TextLabel3_2_3 = nullptr;
    QCheckBox *CheckBox3 = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    QCheckBox *cbInclMiss = nullptr;
    QFrame *line = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;
    int *m_mode;
    int *m_xyChoice;
    int *m_separator;
    bool *m_labels;
    bool *m_metadata;
    bool *m_includeMissing;
};

#endif
