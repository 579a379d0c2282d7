#ifndef DLGSYMBOLSETSELECT_H
#define DLGSYMBOLSETSELECT_H

#include "rdialog.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class HUXCruiseInfo;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class RCollection;
class RCollectionInventory;
class RDataWindow;
class RStation;
class RStationFilter;
class RSymbolSet;
class RView;

// Makes symbol sets from the stations that the current window shows: the
// user picks cruises, the stations of one cruise or single points of one
// station; "<<" makes a set of the choice, which can be renamed in place
// in Selected, ">>" removes sets. OK hands the sets to the caller, Cancel
// deletes them.
//
// A point is a station's position in the map window, one point per sample
// (the window's x and y variables) in data windows, and the station's
// isosurface values in SURFACE windows. Lists longer than ListBudget - 1
// items are replaced by a disabled placeholder item.
class DlgSymbolSetSelect : public RDialog
{
    Q_OBJECT

public:
    static constexpr int ListBudget = 9999;
    // Item data of point items: the point's stored coordinates.
    enum { XRole = Qt::UserRole + 1, YRole };

    DlgSymbolSetSelect(QWidget *parent, RView *view, int windowId);
    ~DlgSymbolSetSelect() override;

    // Runs the dialog; the sets made when accepted (the caller owns them),
    // an empty list when cancelled.
    QList<RSymbolSet *> execForSymbolSets();

    static QString allStationsText();
    static QString allSamplesText();

    QListWidget *selectedList() const { return m_selected; }
    QListWidget *cruiseList() const { return m_cruises; }
    QListWidget *stationList() const { return m_stations; }
    QListWidget *sampleList() const { return m_samples; }
    QLabel *countLabel(int list) const;
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }
    const QList<RSymbolSet *> &sets() const { return m_sets; }

public slots:
    void accept() override;
    void processAdd();
    void processRemove();
    void selCruises();
    void selStations();
    void selSamples();

protected:
    // The question before a set takes more points than the budget; true to
    // go on.
    virtual bool confirmLargeSet(int limit);

private:
    enum PointKind { NoPoints, MapPoints, SurfacePoints, SamplePoints };

    void buildForm();
    bool stationMatchesCruise(int index, const QString &cruise);
    bool stationHasData(int index);
    void fillStations(const QString &cruise);
    void fillSamples(int index);
    void addPlaceholderItem(int list);
    void updateCountLabel(int list);
    static int stationIndexOfItem(const QString &text);
    bool addStationPoints(int index, QVector<double> *x, QVector<double> *y, int *remaining,
                          bool *asked);
    QString defaultSetName() const;
    const HUXCruiseInfo *cruiseInfo(const QString &label) const;
    bool mapPoint(int index, double *x, double *y);
    bool surfacePoint(int index, double *x, double *y);
    // The station's sample values of both axes; false when either cannot
    // be read.
    bool sampleValues(int index, const double **x, const double **y, int *n);
    static bool isPlaceholder(const QListWidgetItem *item);

    RView *m_view;
    int m_windowId;
    PointKind m_kind = NoPoints;
    RDataWindow *m_dataWindow = nullptr;
    RCollection *m_collection = nullptr;
    std::unique_ptr<RStation> m_station; // data, with the window's sample filter
    RStation *m_header = nullptr;         // headers: the collection's work station
    QVector<double> m_xs, m_ys;
    RStationFilter *m_criteria = nullptr;
    RCollectionInventory *m_inventory = nullptr;
    const QMap<QString, HUXCruiseInfo *> *m_cruiseMap = nullptr;
    QList<RSymbolSet *> m_sets;

    QListWidget *m_selected = nullptr;
    QListWidget *m_cruises = nullptr;
    QListWidget *m_stations = nullptr;
    QListWidget *m_samples = nullptr;
    QLabel *m_cruiseCount = nullptr;
    QLabel *m_stationCount = nullptr;
    QLabel *m_sampleCount = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
};

#endif
