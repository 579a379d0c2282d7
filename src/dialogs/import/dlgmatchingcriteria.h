#ifndef DLGMATCHINGCRITERIA_H
#define DLGMATCHINGCRITERIA_H

#include "rdialog.h"

#include <QMap>
#include <QStringList>

class HUXCollection;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RSampleMatcher;

// How an import finds the target station an import station duplicates
// (group "Station Finder" of the collection's settings file, with the
// aliases of cruise labels), and, with a sample matcher, how samples of the
// two stations are paired. Both are written only when the dialog is
// accepted.
class DlgMatchingCriteria : public RDialog
{
    Q_OBJECT

public:
    // The sample matcher may be none (the import adds stations): the sample
    // tab is then absent. The cruise labels fill the alias target list.
    DlgMatchingCriteria(QWidget *parent, HUXCollection *collection, RSampleMatcher *sampleMatcher,
                        const QStringList &cruiseLabels, const QString &primaryLabel);

    struct Controls
    {
        QTabWidget *tabs;
        QCheckBox *longitude, *latitude, *time, *station, *type, *cruise, *edmo, *cdi;
        QDoubleSpinBox *longitudeTolerance, *latitudeTolerance, *timeTolerance;
        QGroupBox *aliasGroup;
        QLineEdit *alias;
        QComboBox *cruises;
        QPushButton *associate, *stationDefaults;
        QLabel *sampleText;
        QDoubleSpinBox *lowerBound, *offset, *factor;
        QCheckBox *addNonMatching;
        QPushButton *sampleDefaults;
    };
    const Controls &controls() const { return m_ui; }
    const QMap<QString, QString> &aliases() const { return m_aliases; }

public slots:
    void dfltStationMatching();
    void dfltSampleMatching();
    void enableControls();
    void associateCruise();
    void cruiseChanged(const QString &cruise);
    void accept() override;

private:
    QWidget *buildStationTab();
    QWidget *buildSampleTab();

    HUXCollection *m_collection;
    RSampleMatcher *m_sampleMatcher;
    QMap<QString, QString> m_aliases;
    Controls m_ui{};
};

#endif
