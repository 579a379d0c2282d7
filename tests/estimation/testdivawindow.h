/*
 * Stands in for a plot window so that a DIVA job can run without one. The constructor fills the
 * estimator's data, sets up its grid and puts a known old field on it; the overrides then answer
 * from public members, which a test sets before it starts the job. Afterwards fieldUnchanged()
 * tells whether the job touched the field, and clearedLayer and clearCalls tell whether it asked
 * for a redraw.
 */
#ifndef TESTDIVAWINDOW_H
#define TESTDIVAWINDOW_H

// A data window for the DIVA tests: an estimator with one datum on every
// node of an nx x ny grid over 0..10 x 0..5, value i + 10 j at node (i, j),
// and a weighted-average field of 7 (error 0.5) standing in for the one the
// window had before the job. The domain answers are plain fields.

#include "rdivajobwindow.h"
#include "restimator.h"

#include <QVector>

#include <gtest/gtest.h>

#include <atomic>

class TestDivaWindow : public RDivaJobWindow
{
public:
    static constexpr double OldEstimate = 7.0;
    static constexpr float OldError = 0.5f;

    // Both nx and ny must be at least 2, as the node spacing divides by nx - 1 and ny - 1. With
    // the default 11 x 6 grid, node (3, 2) is k = 25 at x = 3, y = 2 with value 23.
    explicit TestDivaWindow(int nx = 11, int ny = 6, double offset = 0.0)
    {
        const int n = nx * ny;
        // A failure is recorded but does not end the constructor, where the ASSERT_ macros cannot
        // be used.
        EXPECT_TRUE(estimator.allocateData(n, "x", "y", "z", false, false, false, false));
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                const int k = j * nx + i;
                estimator.x[k] = 10.0 * i / (nx - 1);
                estimator.y[k] = 5.0 * j / (ny - 1);
                estimator.value[k] = nodeValue(i, j) + offset;
                estimator.use[k] = 1;
            }
        }
        estimator.count = n;
        EXPECT_GT(estimator.setupGrid(0.0, 10.0, 10.0, 0.0, 5.0, 10.0, nx, ny, false), 0);
        resetField();
        // The largest datum, 60 + offset on the default grid. Only this end follows the offset;
        // zMin stays 0 until a test sets it.
        zMax = nodeValue(nx - 1, ny - 1) + offset;
    }

    static double nodeValue(int i, int j) { return i + 10.0 * j; }

    void resetField()
    {
        for (int k = 0; k < estimator.nx * estimator.ny; ++k) {
            estimator.estimate[k] = OldEstimate;
            estimator.error[k] = OldError;
        }
    }
    // Exact comparison works because 7 and 0.5 have exact binary forms; one differing node is
    // enough for false.
    bool fieldUnchanged() const
    {
        for (int k = 0; k < estimator.nx * estimator.ny; ++k) {
            if (estimator.estimate[k] != OldEstimate || estimator.error[k] != OldError)
                return false;
        }
        return true;
    }

    REstimator *divaEstimator() override { return &estimator; }
    void getDivaSettings(double *s, int *n, QString *f, double *v, int *u) const override
    {
        *s = signalToNoise;
        *n = nonNegativity;
        *f = bathymetryFile;
        *v = bathymetryValue;
        *u = useSectionPolygon;
    }
    bool divaValueRange(double *min, double *max) const override
    {
        *min = zMin;
        *max = zMax;
        return true;
    }
    // Axes 0 and 1 are present for every test; hasZ decides about axis 2 alone.
    bool hasAxisVar(int axis) const override { return axis != 2 || hasZ; }
    bool isLonLatWindow() const override { return lonLat; }
    bool isSectionCoordinatePlot() const override { return sectionPlot; }
    // The layer is stored before the atomic count goes up, so a thread that sees the new count
    // also sees its layer.
    void clearRedrawFlags(int layer) override
    {
        clearedLayer = layer;
        ++clearCalls;
    }
    void divaPlotSize(double *w, double *h) const override
    {
        *w = widthCm;
        *h = heightCm;
    }
    int divaYVariableKind() const override { return yKind; }
    QVector<QPointF> divaSectionPolygon() const override { return sectionPolygon; }
    bool divaUnproject(double &, double &) const override { return true; }
    int divaSurfaceValue(double *value) const override
    {
        *value = surfaceValue;
        return surfaceKind;
    }
    // The ranges are written even when the result is false, so the return value alone says whether
    // they apply.
    bool divaGeographicRanges(double *lonRange, double *latRange) const override
    {
        *lonRange = 10.0;
        *latRange = 5.0;
        return geographic;
    }
    bool divaLonLat(double x, double y, double *lon, double *lat) const override
    {
        *lon = x;
        *lat = y;
        return geographic;
    }

    REstimator estimator;
    double signalToNoise = 50.0;
    int nonNegativity = 0;
    QString bathymetryFile = QStringLiteral("(none)");
    double bathymetryValue = 1e10;
    int useSectionPolygon = 1;
    double zMin = 0.0, zMax = 1.0;
    bool hasZ = true, lonLat = false, sectionPlot = false, geographic = false;
    double widthCm = 10.0, heightCm = 5.0;
    int yKind = NotDepth;
    QVector<QPointF> sectionPolygon;
    int surfaceKind = -1;
    double surfaceValue = -1e10;
    int clearedLayer = -1;
    std::atomic<int> clearCalls{0};
};

#endif
