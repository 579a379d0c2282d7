#ifndef DLGNCEPAGE4_H
#define DLGNCEPAGE4_H

#include "huxdomain.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <vector>

class DlgNcEmulation;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPainter;
class QPixmap;
class QPushButton;
class RCollection;
class RGeographicMap;
class RMapPackageSet;
class RNetCdfFileReader;
class RPixmapWidget;
class RWindow;

// Step 4 of the netCDF set-up: the station count, the index subsets of the
// selected dimensions and a map of the station positions. Subsetting a
// dimension, zooming into the map and going back to the full domain write
// at once into the reader.
class DlgNcePage4 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StationLimit = 300000;
    static constexpr int BufferSize = 1500;

    explicit DlgNcePage4(DlgNcEmulation *wizard);
    ~DlgNcePage4() override;

    QLabel *infoLabel() const { return m_info; }
    QListWidget *dimensionList() const { return m_list; }
    QPushButton *subsetButton() const { return m_subsetButton; }
    QPushButton *zoomButton() const { return m_zoomButton; }
    QPushButton *fullDomainButton() const { return m_fdButton; }
    RWindow *window() const { return m_window; }
    RGeographicMap *map() const { return m_map.get(); }
    const QPixmap *pixmap() const;
    bool canDrawMap() const { return m_canMap; }
    const HUXDomain &domain() const { return m_domain; }
    // Row -> dimension index of the list.
    const QList<int> &listedDimensions() const { return m_rows; }
    // Positions drawn by the last redraw and the dot size it used.
    int drawnPositions() const { return m_drawn; }
    double dotSize() const { return m_dotSize; }
    // The steps of the last redraw's sampling: along the single station
    // dimension, or of the longitude and latitude dimensions of a grid.
    int64_t lonStep() const { return m_lonStep; }
    int64_t latStep() const { return m_latStep; }
    // The window's pixel shares cx and cy of a grid's sampling (at least 1).
    int gridColumns() const { return m_cx; }
    int gridRows() const { return m_cy; }

    // Redraws count, list and map, thinning the positions to the station
    // limit first when asked.
    void redraw(bool thin);

public slots:
    void lbDimension(QListWidgetItem *item);
    void processSubset();
    void processZoom();
    void zoomFinish(RWindow *window, QRectF rect);
    void processFullDomain();

private:
    void flushPositions(int n);
    void setMapRange(double lonMin, double lonMax, double latMin, double latMax);
    void enableAfterZoom();

    DlgNcEmulation *m_wizard;
    RCollection *m_collection;
    RNetCdfFileReader *m_reader;
    RMapPackageSet *m_packages = nullptr;
    bool m_canMap = false;
    int m_lonVar = -1;
    int m_latVar = -1;
    int m_lonDim = -1;
    int m_latDim = -1;
    QList<int> m_rows;
    QList<int> m_usedVariables;
    HUXDomain m_domain;
    QLabel *m_info = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_subsetButton = nullptr;
    QPushButton *m_zoomButton = nullptr;
    QPushButton *m_fdButton = nullptr;
    QFrame *m_frame = nullptr;
    RPixmapWidget *m_picture = nullptr;
    QPixmap *m_pixmap = nullptr;
    std::unique_ptr<RGeographicMap> m_map;
    RWindow *m_window = nullptr;
    QPainter *m_painter = nullptr;
    std::vector<double> m_lons;
    std::vector<double> m_lats;
    int m_drawn = 0;
    double m_dotSize = 7.5;
    int64_t m_lonStep = 0;
    int64_t m_latStep = 0;
    int m_cx = 1;
    int m_cy = 1;
    struct SavedSubset
    {
        int dim;
        int64_t first;
        int64_t stride;
        int64_t last;
    };
    QList<SavedSubset> m_initialSubsets;
};

#endif
