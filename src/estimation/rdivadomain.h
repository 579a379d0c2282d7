#ifndef RDIVADOMAIN_H
#define RDIVADOMAIN_H

#include "rpolyline.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <vector>

class RDivaJobWindow;
class REstimator;

// The domain of a DIVA job: a mask of the window's plot, 0 outside the
// water, traced into rings. A section job masks the section's bathymetry
// polygon, a map job the cells shallower than a depth threshold on a
// bathymetry grid; without either (or with a mask too coarse to trace) the
// job has no domain and DIVA grids the whole rectangle.
//
// The mask holds (cells + 2) x (rows + 2) values in rows, its outer frame 0;
// the longer side of the plot gets 200 cells. Ring points are in the
// window's axis coordinates.
class RDivaDomain
{
public:
    enum JobKind { OtherJob = 0, MapJob = 1, SectionJob = 2 };

    static constexpr int LongSideCells = 200;
    static constexpr int MinCells = 4;
    static constexpr int MinRingPoints = 20;
    static constexpr double MaskLevel = 0.1;
    static constexpr double SectionDepthFactor = 1.1;
    static constexpr double MinGridIntervals = 20.0;
    static constexpr double NoThreshold = 1e10;

    RDivaDomain(const RDivaJobWindow *window, const REstimator &estimator,
                const QString &bathymetryFolder);

    int jobKind() const { return m_kind; }
    // Builds the mask and traces it; false when the job has no domain.
    bool build();
    const QVector<QVector<QPointF>> &rings() const { return m_rings; }
    int cells() const { return m_cells; }
    int rows() const { return m_rows; }
    const std::vector<double> &mask() const { return m_mask; }
    // Writes the rings as filled polygons into a graphics-object file made
    // anew; false when it cannot be written.
    bool writeGobFile(const QString &path) const;

    // The depth below which a map job's bathymetry counts as water; 1e10 or
    // -1e10 for none.
    double depthThreshold() const;

private:
    bool setupCells();
    bool sectionMask();
    bool bathymetryMask();
    void trace();

    const RDivaJobWindow *m_window;
    const REstimator &m_estimator;
    QString m_bathymetryFolder;
    int m_kind = OtherJob;
    double m_signalToNoise = 0.0;
    int m_nonNegativity = 0;
    QString m_bathymetryFile;
    double m_bathymetryValue = 0.0;
    int m_useSectionPolygon = 0;

    int m_cells = 0;
    int m_rows = 0;
    std::vector<double> m_xs, m_ys;
    std::vector<double> m_mask;
    QVector<QVector<QPointF>> m_rings;
    std::vector<RPolyline> m_lines;
};

#endif
