#ifndef DLGINTERRUPTEDMAPPROPERTIES_H
#define DLGINTERRUPTEDMAPPROPERTIES_H

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QSpinBox;

// The texts, size, resolution and polar caps of an interrupted map image.
// Edits the caller's values in place when accepted; cancelled, they stay.
class DlgInterruptedMapProperties : public QDialog
{
    Q_OBJECT

public:
    struct Values
    {
        QString title;
        QString label;
        QString copyright;
        int fontPercent = 100;
        int resolution = 300;
        bool southCap = true;
        bool northCap = true;
        bool transparent = true;
        bool transparencyOffered = true;
    };

    DlgInterruptedMapProperties(QWidget *parent, Values *values);

    void accept() override;

private:
    Values *m_values;
    QLineEdit *m_title;
    QLineEdit *m_label;
    QLineEdit *m_copyright;
    QSpinBox *m_fontPercent;
    QSpinBox *m_resolution;
    QCheckBox *m_southCap;
    QCheckBox *m_northCap;
    QCheckBox *m_transparent;
};

#endif
