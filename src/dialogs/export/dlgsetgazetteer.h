#ifndef DLGSETGAZETTEER_H
#define DLGSETGAZETTEER_H

#include "rdialog.h"

#include <QString>
#include <QVector>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class RCanvas;
class RGazetteer;
class RView;

// Switches the current view's gazetteer on and off and sets its database
// (a ".gzt" file of the user's "gazetteers/" folder), name and type
// filters and marker style. OK reads "Switch On" without a gazetteer,
// "Switch Off" with one and no change, "Update" after a change. The
// database and marker style are kept in group "Gazetteer" of the main
// settings file. A database that does not load is reported; the gazetteer
// shown before stays, nothing is stored and the dialog ends Rejected.
class DlgSetGazetteer : public RDialog
{
    Q_OBJECT

public:
    static constexpr const char *SettingsGroup = "Gazetteer";

    explicit DlgSetGazetteer(QWidget *parent);

    QComboBox *databaseCombo() const { return ComboBox1; }
    QComboBox *typeCombo() const { return ComboBox2; }
    QComboBox *colorCombo() const { return ComboBox3; }
    QLineEdit *nameEdit() const { return LineEdit1; }
    QDoubleSpinBox *sizeBox() const { return symbolSize; }
    QPushButton *okButton() const { return PushButton1; }
    QPushButton *cancelButton() const { return PushButton2; }

public slots:
    void accept() override;
    void newDataBase();
    void propChanged();

private:
    void buildForm();
    QString folder() const;
    int currentColor() const;

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *LineEdit1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QDoubleSpinBox *symbolSize = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QPushButton *PushButton1 = nullptr;
    QPushButton *PushButton2 = nullptr;

    RGazetteer *m_gazetteer = nullptr;
    RView *m_view = nullptr;
    RCanvas *m_canvas = nullptr;
    bool m_changed = false;
    bool m_ready = false;
    bool m_shown = false;
    QString m_database;
    QString m_nameFilter;
    QString m_typeFilter;
    int m_markerSymbol = 1;
    int m_markerColor = 6;
    double m_markerSize = 0.8;
    QVector<int> m_colorValues;
};

#endif
