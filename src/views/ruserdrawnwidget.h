#ifndef RUSERDRAWNWIDGET_H
#define RUSERDRAWNWIDGET_H

#include "rcolorpalette.h"
#include "rcontourlevel.h"
#include "restimator.h"

#include <QFrame>
#include <QMap>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class RPostScriptWriter;
class RViewHost;

// One plot page of the statistics and calculator dialogs, drawn with the
// window drawing code of the canvas so that it goes to the screen, to an
// image file or to an EPS file alike: a histogram of one variable (kind 0),
// a two-variable histogram (1), the misfit plot of a gridding run (2), the
// profile of a point set (3) or a shaded and contoured field gridded from a
// point set (4). The widget fills its parent.
class RUserDrawnWidget : public QFrame
{
    Q_OBJECT

public:
    enum Kind { Histogram = 0, Histogram2D = 1, MisfitPlot = 2, Profile = 3, GriddedField = 4 };

    // The points of kinds 3 and 4 with the estimator that grids them (kind
    // 4); -1e10 is missing.
    struct PointSet
    {
        QString xTitle, yTitle, zTitle;
        int n = 0;
        std::vector<double> x, y, z;
        REstimator estimator;
    };

    // data is not owned: an RHistogram (kind 0), an RHistogram2D (1), an
    // RMisfitPlot (2) or a PointSet (3, 4). The host gives the palette
    // folder and the program identification; it may be none.
    RUserDrawnWidget(QWidget *parent, RViewHost *host, int kind, void *data, double scale);
    ~RUserDrawnWidget() override;

    // Draws the page on the painter and, when given, into PostScript; a
    // negative scale takes the stored one.
    void drawPage(QPainter *painter, RPostScriptWriter *ps, double scale);
    // By the file's suffix (any case): "eps" writes PostScript, anything
    // else an image of the widget's size times dpi / screenDpi. 0 on
    // success, 10 (FileErr) for an image that could not be written, the
    // writer's status for a PostScript file that could not be opened.
    int saveImage(const QString &fileName, int dpi, int screenDpi);

    int kind() const { return m_kind; }
    double scale() const { return m_scale; }
    const RColorPalette &palette() const { return m_palette; }
    QRect pageRect() const { return m_pageRect; }
    const QMap<double, RContourLevel> &contourLevels() const { return m_levels; }

    // Levels from low upwards in steps of step, those within zMin..zMax;
    // none for a step that is not positive.
    static QMap<double, RContourLevel> fieldLevels(double low, double high, double step,
                                                   double zMin, double zMax);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void prepareField();
    void drawProfile(QPainter *painter, RPostScriptWriter *ps, double fontScale);
    void drawField(QPainter *painter, RPostScriptWriter *ps, double fontScale);
    // The plot rectangle of the data in page points (the EPS bounding box
    // before its margin).
    QRect dataPageRect() const;
    int saveEps(const QString &fileName);
    int savePicture(const QString &fileName, const QString &suffix, int dpi, int screenDpi);

    RViewHost *m_host = nullptr; // not owned
    int m_kind = Histogram;
    void *m_data = nullptr; // not owned
    double m_scale = 1.0;
    RColorPalette m_palette;
    QRect m_pageRect;
    double m_xMin = -1e10, m_xMax = 1e10, m_yMin = -1e10, m_yMax = 1e10;
    double m_zMin = -1e10, m_zMax = 1e10;
    QMap<double, RContourLevel> m_levels;
};

#endif
