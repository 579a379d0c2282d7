#ifndef RCONTOURLABELER_H
#define RCONTOURLABELER_H

#include "rcontourlabel.h"

#include <QPointF>
#include <QPolygonF>
#include <QVector>

class RContourTracer;
class REstimator;

// Chooses where the value labels of the contour lines of one gridded field
// go. All levels are labelled together, so that labels of different levels
// keep apart: every candidate point on a stretch of visible line is scored
// by how steeply the text would run, how far it lies from the middle of the
// stretch, whether it falls outside the clip polygon or where the estimate
// is poor, and how close it comes to the labels placed before it; the best
// one is kept when it is not ruled out. Wider lines are labelled first and
// so get the better places.
//
// All work happens in the constructor; the labels copy their positions and
// levels, so they stay valid after the tracers are gone.
class RContourLabeler
{
public:
    // Scores at or above this rule a candidate out: one outside the clip
    // polygon, on top of an earlier label or on a poor estimate.
    static constexpr double RejectedScore = 1000.0;

    // xScale and yScale are centimetres per axis unit. The clip polygon
    // (null for none) is tested by the crossing rule, edge by edge as given;
    // with an estimator, candidates at nodes whose error exceeds errorLimit
    // are penalised, and the estimator's grid size sets how much line one
    // label stands for.
    RContourLabeler(const QVector<const RContourTracer *> &tracers, double xScale, double yScale,
                    const QPolygonF *clipPolygon, const REstimator *estimator, double errorLimit);

    QVector<RContourLabel> labels() const { return m_labels; }

    // Places at most one label of the level on the stretch of count points;
    // true when one was placed. Stretches of fewer than 3 points get none.
    bool placeLabel(const QPointF *points, int count, const RContourLevel &level);

private:
    // Nodes along the longer grid axis, or the standard grid size without
    // an estimator.
    int gridSize() const;
    void labelTracer(const RContourTracer &tracer, int gridNodes, int minimumStretch);
    double penalty(const QPointF &p) const;
    double poorEstimatePenalty(const QPointF &p) const;
    double textAngle(const QPointF *points, int count, int i) const;

    QVector<const RContourTracer *> m_tracers;
    const REstimator *m_estimator = nullptr;
    double m_errorLimit = 0.0;
    QPolygonF m_clipPolygon;
    bool m_clipped = false;
    double m_xScale = 1.0;
    double m_yScale = 1.0;
    QVector<RContourLabel> m_labels;
};

#endif
