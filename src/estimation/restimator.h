#ifndef RESTIMATOR_H
#define RESTIMATOR_H

#include <QString>

#include <cstdint>
#include <memory>

class RPointProjection;
class RProgress;
class REstimatorThread;

// Two-dimensional weighted-average estimator: the store of a data window's
// scattered values (x, y, value) and of the grid estimated from them.
//
// Distances are measured on stretched axes: every grid node carries its own
// scale length, and the axis is stretched piecewise so that every local
// scale becomes the largest one (the reference scale). Data are sorted into
// a 40 x 40 bucket grid in stretched coordinates, so that an estimate looks
// only at the buckets within reach of its scale lengths.
//
// The filler allocates the data arrays (allocateData), writes x, y, value,
// use and the optional arrays and sets count; setupGrid places the nodes,
// stretches the coordinates and sorts the buckets; estimateGrid fills the
// three fields. Weighted gridding spreads interleaved rows over worker
// threads and the calling thread; a cancelled run leaves the fields as they
// were.
class REstimator
{
public:
    enum Method { QuickGridding = 0, WeightedGridding = 1 };

    static constexpr int WeightTableSize = 201;
    static constexpr int BucketsPerAxis = 40;
    static constexpr int MaxThreads = 16;
    static constexpr int GriddingTask = 21;

    // Requests beyond these limits are refused before anything is allocated:
    // node indices must stay within int, and a size taken from a file or a
    // setting must not turn into a many-gigabyte allocation.
    static constexpr int MaxCapacity = 100000000;
    static constexpr int MaxNodesPerAxis = 100000;
    static constexpr int64_t MaxGridNodes = 16777216;

    REstimator();
    REstimator(int n, const QString &xTitle, const QString &yTitle, const QString &title,
               bool xErrors, bool yErrors, bool valueErrors, bool arrows);
    REstimator(const REstimator &other);
    REstimator &operator=(const REstimator &) = delete;
    ~REstimator();

    void reset();
    void clear();

    bool allocateData(int n, const QString &xTitle, const QString &yTitle, const QString &title,
                      bool xErrors, bool yErrors, bool valueErrors, bool arrows);
    // Node, stretched-node and scale arrays and the three fields for nx x ny
    // nodes (each at least 2); false, with the grid freed, for sizes beyond
    // the limits or a failed allocation.
    bool allocateGrid(int nx, int ny);
    // Drops the nodes and fields, keeping the loaded data (a window that
    // leaves gridding no longer needs its grid).
    void freeGrid();

    int setupGrid(double xMin, double xMax, double xScalePercent, double yMin, double yMax,
                  double yScalePercent, int nx, int ny, bool adaptive);
    int setupGridFrom(const REstimator &other, double xFactor, double yFactor, bool keepY,
                      double yMin, double yMax, double yScalePercent, bool keepX, double xMin,
                      double xMax, double xScalePercent);

    void transformCoordinates();
    bool setupBuckets(int nbx, int nby);
    void sortIntoBuckets();

    double estimatePoint(float u, float v, double a, double b, double &pointSpread,
                         double &pointError, int &pointCount) const;
    int estimateRow(int j, double a, double b);
    int estimateGrid(int method, double a, double b, RProgress *progress);

    // Queries on a grid that is set up (and, for interpolation and
    // rejection, estimated).
    double estimateAt(double x, double y, double a, double b, double &pointSpread,
                      double &pointError, int &pointCount) const;
    int findNearbyDatum(double x, double y, double maxDx, double maxDy) const;
    int nearestNode(double x, double y) const;
    double interpolate(double x, double y, float *nodeError = nullptr,
                       float *nodeSpread = nullptr) const;
    double interpolateColumn(int i, double y, float *nodeError = nullptr,
                             float *nodeSpread = nullptr) const;
    int rejectOutliers(double factor, double xMin, double xMax, double yMin, double yMax);
    int estimateGridRejectingOutliers(double xMin, double xMax, double yMin, double yMax,
                                      double a, double b, RProgress *progress);

    // Exchange files of one estimator, named base + suffix: layout ".oal",
    // data points ".oai", grid ".oag", field ".oao" (text) or ".oaob"
    // (binary). Writers pass every point through the inverse of the axis
    // transform (none: written as held) and return 0, or 1 with the detail
    // recorded when the file cannot be written. Readers store what they read
    // unchanged; a file that cannot be read, or that is damaged, truncated
    // or claims more than it holds, gives 0 (data points) or 1 (layout,
    // grid) with the detail recorded and leaves the estimator as it was.
    int writeOalFile(const QString &base, double xFrom, double xTo, double xLength,
                     double xOffset, double yFrom, double yTo, double yLength,
                     double yOffset) const;
    int writeOaiFile(const QString &base, const RPointProjection *projector, bool allData) const;
    int writeOagFile(const QString &base, const RPointProjection *projector) const;
    int writeOaoFile(const QString &base, const RPointProjection *projector, bool withError,
                     bool binary) const;
    int readOaiFile(const QString &base);
    int readOalFile(const QString &base);
    int readOagFile(const QString &base);

    // The number of threads weighted gridding uses: the ideal thread count,
    // or the limit set here when it is above 0, within 1..16. Tests and
    // benchmarks compare thread counts through it.
    static int griddingThreadCount();
    static void setThreadLimit(int limit);
    // Rows the last weighted gridding computed over all its threads (ny
    // when it ran to the end, fewer when it was cancelled).
    int lastGriddingRows() const { return m_lastGriddingRows; }

    QString xTitle, yTitle, title;
    int xDigits = 2, yDigits = 2, valueDigits = 2;

    int capacity = 0;
    int count = 0;
    int bucketedCount = 0;
    std::unique_ptr<double[]> x, y, value;
    std::unique_ptr<float[]> xError, yError, valueError;
    std::unique_ptr<float[]> arrowU, arrowV;
    std::unique_ptr<uint8_t[]> use;
    std::unique_ptr<float[]> u, v;

    bool adaptiveGrid = false;
    double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
    int nx = 0;
    std::unique_ptr<double[]> xNodes;
    int ny = 0;
    std::unique_ptr<double[]> yNodes;
    std::unique_ptr<float[]> uNodes, vNodes;
    bool gridValid = false;
    std::unique_ptr<double[]> estimate;
    std::unique_ptr<float[]> spread;
    std::unique_ptr<float[]> error;
    std::unique_ptr<double[]> weightTable;

    std::unique_ptr<double[]> xScales;
    double xScaleRef = 1.0, xScaleRefInv = 1.0;
    double xScaleMin = 0.0, xScaleMax = 1.0;
    std::unique_ptr<double[]> yScales;
    double yScaleRef = 1.0, yScaleRefInv = 1.0;
    double yScaleMin = 0.0, yScaleMax = 1.0;

    int nbx = 0, nby = 0;
    std::unique_ptr<int[]> bucketIndex;
    std::unique_ptr<int[]> bucketStart;
    std::unique_ptr<int[]> bucketCount;
    double bu = 0.0, wu = 1.0, wuInv = 1.0;
    double bv = 0.0, wv = 1.0, wvInv = 1.0;

private:
    friend class REstimatorThread;

    // The data that take part in a weighted gridding, copied in bucket order
    // (used, with a value) so that the inner loop reads contiguous memory;
    // the sums run over the same data in the same order as estimatePoint.
    struct Packed
    {
        std::unique_ptr<float[]> u, v;
        std::unique_ptr<double[]> value;
        std::unique_ptr<int[]> start; // nbx * nby + 1 entries
    };
    struct RowTarget
    {
        double *estimate;
        float *spread;
        float *error;
    };

    void freeData();
    void freeBuckets();
    bool allocateBuckets(int n, int buckets);
    int dataCount() const;
    bool buildAxis(bool adaptive, const double *values, double min, double max,
                   double scalePercent, int n, double *nodes, double *scales, double *scaleMax);
    int finishSetup();
    void searchRange(float u0, float v0, double fx, double fy, int *c0, int *c1, int *r0,
                     int *r1) const;
    bool packData(Packed &packed) const;
    double estimatePacked(const Packed &packed, float u0, float v0, double a, double b,
                          double &pointSpread, double &pointError) const;
    void estimateRowPacked(const Packed &packed, int j, double a, double b,
                           const RowTarget &target) const;
    int quickGrid(RProgress *progress);
    int weightedGrid(double a, double b, RProgress *progress);
    float stretchX(double xv) const;
    float stretchY(double yv) const;

    int m_lastGriddingRows = 0;
};

#endif
