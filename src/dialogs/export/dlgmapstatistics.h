#ifndef DLGMAPSTATISTICS_H
#define DLGMAPSTATISTICS_H

#include "rdialog.h"

#include <QString>

class QLineEdit;
class QPushButton;
class RCollection;
class RHistogram;
class RHistogram2D;
class RMapWindow;
class WindowFieldSet;

// Summary statistics of the map's stations: mean, spread and count of the
// positions inside the map's current range, the longitude and latitude
// range of all of them, their histograms and tile counts as drawn pages,
// and a tab-separated report for the clipboard. A figure the map has no
// record for (no station inside the range, no station at all) stays empty,
// its button disabled and its section out of the report.
class DlgMapStatistics : public RDialog
{
    Q_OBJECT

public:
    DlgMapStatistics(QWidget *parent, RCollection *collection, RMapWindow *map);

    const QString &report() const { return m_report; }
    QLineEdit *edit(const char *name) const;
    QPushButton *button(const char *name) const;

public slots:
    void clipboardCopy();
    void xHistogram();
    void yHistogram();
    void xyHistogram();
    void timeHistogram();
    void seasonHistogram();

private:
    void buildForm();
    void fillSummary(double lonMin, double lonMax, double latMin, double latMax);
    void buildReport(double lonMin, double lonMax, double latMin, double latMax);
    void showPage(const QString &title, int kind, void *data);

    RMapWindow *m_map;
    RCollection *m_collection;
    WindowFieldSet *m_set = nullptr;
    RHistogram *m_time = nullptr;
    RHistogram *m_season = nullptr;
    QString m_report;
    QString m_xLabel;
    QString m_yLabel;
    QString m_timeLabel;
    QString m_seasonLabel;
    QString m_title;
};

#endif
