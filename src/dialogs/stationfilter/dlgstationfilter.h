#ifndef DLGSTATIONFILTER_H
#define DLGSTATIONFILTER_H

#include "huxdomain.h"
#include "rdialog.h"
#include "rmetavarrange.h"
#include "rmetavarwildcards.h"
#include "ui_dlgstationfilter.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class HUXCruiseInfo;
class HUXVariable;
class QListWidgetItem;
class RCollection;
class RCollectionInventory;
class RGeographicMap;
class RMapWindow;
class RPixmapWidget;
class RPointGetter;
class RStationFilter;
class RView;
class RWindow;

// The station selection criteria of a view, edited on six pages: cruise
// names, label, type and ID ranges; period, season and time of day; a
// longitude/latitude box or a polygon; meta-variable ranges and wildcards;
// the required variables; and the inversion of the whole selection.
//
// The dialog is modeless: its view shows it and learns the outcome from
// finished(int), whose code is 10 x the page shown at closing, plus 1 when
// OK changed at least one criterion. Nothing reaches the criteria before
// OK; every control change stays in the dialog.
class DlgStationFilter : public RDialog
{
    Q_OBJECT

public:
    enum Page { NamePage = 0, DatePage = 1, DomainPage = 2, MetaDataPage = 3,
                AvailabilityPage = 4, InvertPage = 5, PageCount = 6 };
    // The settings key of the page shown at the last closing.
    static const char *const PageKey;
    static const char *const WindRoseFile;

    DlgStationFilter(QWidget *parent, RView *view, bool mapInteraction, int initialPage);
    ~DlgStationFilter() override;

    const Ui::DlgStationFilter &form() const { return ui; }
    // The polygon the dialog would write at OK: points drawn or loaded since
    // it opened (none at first).
    int polygonPoints() const { return polygonCount; }
    bool isPolygonMode() const { return polygonMode; }
    // "Load Polygon" after its file dialog: reads the first polygon block of
    // the graphics-object file, or warns that it holds none.
    void loadPolygonFile(const QString &path);

public slots:
    void accept() override;
    void reject() override;

    void cruiseChange(const QString &text);
    void markPage(int pageID);
    void pageChange(int pageID);
    void relaxNames();
    void relaxDate();

    // Domain page (dlgstationfilterdomain.cpp).
    void domainZoom();
    void domainZoomFinish(RWindow *window, QRectF rect);
    void domainPolygon();
    void defineStatSelPolygon(RPointGetter *getter, double *x, double *y, int nPoints);
    void domainLoadPolygon();
    void domainMap();

    // Meta Data and Availability pages (dlgstationfiltermeta.cpp).
    void updateNumericMvList();
    void updateTextMvList();
    void selectNumericMv(int row);
    void selectTextMv(int row);
    void relaxMvRangeFilters();
    void relaxMvStringFilters();
    void onMvStringFilterTextChanged(const QString &text);
    void updateAvailabilityList();
    void onRequiredVarPressed(QListWidgetItem *item);
    void relaxAvailability();
    void performAvailabilitySearch(const QString &searchString);
    void findNextAvailabilityMatch();
    void findPreviousAvailabilityMatch();

private slots:
    void forgetView();

private:
    // Construction and OK, page by page.
    void readNames();
    void readDates();
    int writeNames();
    int writeDates();
    bool isPageActive(int pageID) const;
    bool namesActive() const;
    bool datesActive() const;
    void removeCruiseHighlight();

    // Domain page.
    void takeInitialDomain();
    void setDomainEdits(double lonMin, double lonMax, double latMin, double latMax);
    void setPolygonMode(bool on);
    void clearPolygonPoints();
    bool domainActive() const;
    int writeDomain();
    void placeWindRose();
    bool mapRange(double *x0, double *x1, double *y0, double *y1) const;
    QString programFolder() const;

    // Meta Data and Availability pages.
    void prepareMetaDataPage();
    void prepareAvailabilityPage();
    void showNumericRange();
    bool storeWildcardFilter(int row, const QString &text, bool caseSensitive);
    void fillRequiredVarList();
    void markMetaDataPage();
    int writeMetaFilters();
    int writeRequiredVars();
    HUXVariable *metaVariableAt(int index) const;
    void connectNumericCombo(bool on);
    void connectTextCombo(bool on);
    void connectWildcardEdit(bool on);
    void showMatch();

    Ui::DlgStationFilter ui;

    RView *view = nullptr;
    RStationFilter *criteria = nullptr;
    RCollection *collection = nullptr;
    RCollectionInventory *inventory = nullptr;
    RMapWindow *mapWindow = nullptr;
    RGeographicMap *geographicMap = nullptr;
    HUXDomain mapDomainAtOpen;
    bool mapInteraction = false;
    RPixmapWidget *windRose = nullptr;
    QList<HUXVariable *> metaVariables;
    int currentPage = -1;
    // The cruise last marked on the map, so that its marks can be erased.
    const HUXCruiseInfo *highlightedCruise = nullptr;

    QStringList initialCruises;
    QString initialType;
    QString initialFirstLabel;
    QString initialLastLabel;
    int initialFirstId = 0;
    int initialLastId = 0;
    double initialDates[18] = {};
    double initialDomain[4] = {};
    bool polygonAtOpen = false;
    bool invertAtOpen = false;

    bool polygonMode = false;
    std::vector<double> polygonX;
    std::vector<double> polygonY;
    int polygonCount = 0;

    bool useOrLogic = false;
    bool requiredTouched = false;
    QList<int> requiredRows;
    QList<RMetaVarRange *> rangeFilters;
    QList<RMetaVarWildcards *> wildcardFilters;
    QList<int> numericMvIds;
    QList<int> textMvIds;
    int currentNumericRow = -1;
    int currentTextRow = -1;
    QList<int> searchMatches;
    int currentMatch = -1;
};

#endif
