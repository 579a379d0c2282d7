// The weighted-average estimator in three dimensions (x, y, z; written out
// as longitude, latitude and depth): density-following axes from the
// two-dimensional estimator, a 12 x 12 x 12 tile index, the whole grid
// estimated at once and written as a tab-separated station spreadsheet.

#include "pwinternal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Estimates values on a three-dimensional grid from scattered data points by distance-weighted
// averaging. D3AllocSet provides the arrays, then D3GenerateGrid builds the axes, stretches grid
// and data into scaled coordinates and sorts the points into tiles. D3EstimateField runs
// D3EstimateValueT at each node, which visits only the tiles near it, and D3WriteFieldHUX writes
// the result. All steps share one D3Set, and the estimates rely on the scaled coordinates and tile
// ranges left by D3GenerateGrid.
constexpr int Tiles = D3Set::Tiles;

template <typename T>
bool allocArray(T *&p, size_t n)
{
    // At least one element is requested, so a null pointer means failure even for a count of zero.
    // The memory comes back zeroed.
    p = static_cast<T *>(std::calloc(std::max<size_t>(n, 1), sizeof(T)));
    return p != nullptr;
}

template <typename T>
void freeArray(T *&p)
{
    std::free(p);
    // Clearing the pointer makes a second D3FreeSet on the same set harmless.
    p = nullptr;
}

bool allocAxis(D3Axis &a, int n)
{
    a.n = n;
    return allocArray(a.grid, size_t(n)) && allocArray(a.scaled, size_t(n)) && allocArray(a.scale, size_t(n));
}

void freeAxis(D3Axis &a)
{
    freeArray(a.grid);
    freeArray(a.scaled);
    freeArray(a.scale);
}

// Builds the stretched coordinate in which one local scale length has the same size everywhere,
// namely maxScale. A scaled difference times invMaxScale is therefore a distance in local scale
// lengths.
void scaleAxis(D3Axis &a, const float *data, float *scaledData, int nData)
{
    float mn, mx;
    mimaex(a.n, a.scale, xmiss, &mn, &mx);
    a.maxScale = mx;
    a.invMaxScale = 1.0f / mx;
    a.scaled[0] = 0;
    // Where the local scale is small the cell grows: a cell 2 wide with scale 5 and a largest
    // scale of 10 becomes 4 wide.
    for (int k = 1; k < a.n; ++k)
        a.scaled[k] = a.scaled[k - 1] + (a.grid[k] - a.grid[k - 1]) * mx / a.scale[k - 1];
    // The data go through the same mapping as the nodes, so this has to follow the filling of
    // scaled and maxScale.
    for (int k = 0; k < nData; ++k)
        scaledData[k] = float(OATransformCoord(data[k], a.n, a.grid, a.scaled, a.scale, a.maxScale));
}

void tileAxis(const D3Axis &a, D3Tiles &t)
{
    t.n = Tiles;
    t.origin = a.grid[0];
    // The factor is 1/11, not 1/12: eleven widths span the axis and the last node opens the
    // twelfth tile. With scaled values from 0 to 110 the width is 10, and 110 falls into tile 11.
    t.width = (a.grid[a.n - 1] - a.grid[0]) * 0.09090909f;
    t.scaledOrigin = a.scaled[0];
    t.scaledWidth = (a.scaled[a.n - 1] - a.scaled[0]) * 0.09090909f;
    t.invScaledWidth = 1.0f / t.scaledWidth;
}

int tileOf(float s, const D3Tiles &t)
{
    // floor, not a plain cast, sends a point just below the origin to tile -1; a cast would round
    // -0.5 to tile 0.
    return int(std::floor((s - t.scaledOrigin) * t.invScaledWidth));
}

// Gives the inclusive tile range covering centre plus or minus half, clamped to the index: -3 to 2
// becomes 0 to 2. A negative half width only swaps the ends.
void tileRange(float centre, double half, const D3Tiles &t, int *lo, int *hi)
{
    int a = tileOf(float(centre - half), t), b = tileOf(float(centre + half), t);
    if (a > b)
        std::swap(a, b);
    *lo = std::max(0, std::min(a, Tiles - 1));
    *hi = std::max(0, std::min(b, Tiles - 1));
}

// The unit in brackets is cut off because the error is not in the unit of the value.
std::string errorColumn(const char *title)
{
    std::string t(title);
    const size_t cut = t.find('[');
    if (cut != std::string::npos)
        t.resize(cut);
    return "Error " + t + " [rel. units]";
}

} // namespace

extern "C" {

void D3FreeSet(D3Set *set)
{
    for (float **p : {&set->x, &set->xs, &set->y, &set->ys, &set->z, &set->zs, &set->value, &set->error,
                      &set->weight, &set->estimate, &set->spread, &set->relativeError})
        freeArray(*p);
    freeArray(set->valid);
    freeAxis(set->xAxis);
    freeAxis(set->yAxis);
    freeAxis(set->zAxis);
}

// The allocations stop at the first failure, and D3FreeSet then frees whatever the pointers hold.
// The set must therefore arrive with null pointers, or arrays that were never allocated here would
// be freed.
int D3AllocSet(D3Set *set, int nx, int ny, int nz, int nData)
{
    nx = std::max(nx, 1);
    ny = std::max(ny, 1);
    nz = std::max(nz, 1);
    nData = std::max(nData, 0);
    const size_t cells = size_t(nx) * size_t(ny) * size_t(nz);
    bool ok = allocAxis(set->xAxis, nx) && allocAxis(set->yAxis, ny) && allocAxis(set->zAxis, nz);
    for (float **p : {&set->x, &set->xs, &set->y, &set->ys, &set->z, &set->zs, &set->value, &set->error,
                      &set->weight})
        ok = ok && allocArray(*p, size_t(nData));
    ok = ok && allocArray(set->valid, size_t(nData)) && allocArray(set->estimate, cells)
        && allocArray(set->spread, cells) && allocArray(set->relativeError, cells);
    set->nData = set->nSorted = 0;
    set->capacity = nData;
    if (!ok) {
        D3FreeSet(set);
        return 0;
    }
    return 1;
}

void D3ScaleTransformation(D3Set *set)
{
    scaleAxis(set->xAxis, set->x, set->xs, set->nData);
    scaleAxis(set->yAxis, set->y, set->ys, set->nData);
    scaleAxis(set->zAxis, set->z, set->zs, set->nData);
}

// A counting sort by tile that leaves the points of one tile side by side. Points outside the tile
// index are dropped for good, so nData may shrink; it needs the tile axes and the scaled data.
void D3SortDataPoints(D3Set *set)
{
    const int n = set->nData;
    std::vector<int> tile(static_cast<size_t>(std::max(n, 1)), -1), start(Tiles * Tiles * Tiles + 1, 0);
    for (int k = 0; k < n; ++k) {
        const int ix = tileOf(set->xs[k], set->xTiles), iy = tileOf(set->ys[k], set->yTiles),
                  iz = tileOf(set->zs[k], set->zTiles);
        if (ix < 0 || iy < 0 || iz < 0 || ix >= Tiles || iy >= Tiles || iz >= Tiles)
            continue;
        tile[size_t(k)] = (iz * Tiles + iy) * Tiles + ix;
        // The count goes one slot higher, so that the running sum below turns it into start
        // positions. Counts of 2, 0 and 3 become starts 0, 2, 2 and 5.
        ++start[size_t(tile[size_t(k)] + 1)];
    }
    for (size_t t = 0; t + 1 < start.size(); ++t)
        start[t + 1] += start[t];
    for (int iz = 0; iz < Tiles; ++iz)
        for (int iy = 0; iy < Tiles; ++iy)
            for (int ix = 0; ix < Tiles; ++ix) {
                const size_t t = size_t((iz * Tiles + iy) * Tiles + ix);
                set->tileFirst[ix][iy][iz] = start[t];
                // An empty tile gets a last index one below its first, so loops over it do not
                // run.
                set->tileLast[ix][iy][iz] = start[t + 1] - 1;
            }
    const int kept = start.back();
    // next holds a moving write position for each tile; points of one tile keep their earlier
    // order.
    std::vector<int> order(static_cast<size_t>(std::max(kept, 1))), next(start.begin(), start.end() - 1);
    for (int k = 0; k < n; ++k)
        if (tile[size_t(k)] >= 0)
            order[size_t(next[size_t(tile[size_t(k)])]++)] = k;
    // Each array of the points must be moved by the same order, or coordinates, values and weights
    // would no longer belong together. A new array per point has to be added here too.
    for (float *a : {set->x, set->xs, set->y, set->ys, set->z, set->zs, set->value, set->error, set->weight}) {
        std::vector<float> copy(a, a + n);
        for (int k = 0; k < kept; ++k)
            a[k] = copy[size_t(order[size_t(k)])];
    }
    std::vector<unsigned char> valid(set->valid, set->valid + n);
    for (int k = 0; k < kept; ++k)
        set->valid[k] = valid[size_t(order[size_t(k)])];
    set->nData = set->nSorted = kept;
}

// Expects the data, nData and each axis's min, max and n to be set. It fills grid and scale first,
// since everything after depends on them.
int D3GenerateGrid(D3Set *set, float fx, float fy, float fz)
{
    D3Axis *axes[3] = {&set->xAxis, &set->yAxis, &set->zAxis};
    float *data[3] = {set->x, set->y, set->z};
    const float factors[3] = {fx, fy, fz};
    for (int a = 0; a < 3; ++a)
        axes[a]->largestScale = float(OASetupAxisGrid(data[a], set->nData, axes[a]->min, axes[a]->max, factors[a],
                                                      axes[a]->grid, axes[a]->scale, axes[a]->n));
    D3ScaleTransformation(set);
    tileAxis(set->xAxis, set->xTiles);
    tileAxis(set->yAxis, set->yTiles);
    tileAxis(set->zAxis, set->zTiles);
    // Sorting comes last because it reads both the scaled data and the tile axes; it also reorders
    // the points in the set.
    D3SortDataPoints(set);
    return 1;
}

// Takes a position in scaled coordinates; lx, ly and lz multiply the local scale lengths. With no
// point in reach it returns 0, a count of 0, and 1e10 for spread and relativeError.
double D3EstimateValueT(float xs, float ys, float zs, float lx, float ly, float lz, float *spread,
                        float *relativeError, int *count, D3Set *set)
{
    *count = 0;
    *spread = 1e10f;
    *relativeError = 1e10f;
    const double ix = set->xAxis.invMaxScale, iy = set->yAxis.invMaxScale, iz = set->zAxis.invMaxScale;
    // With these factors d2 is the squared distance in half lengths. The cut at 10 thus lies at
    // sqrt(10) / 2, about 1.58 lengths, in the first pass.
    double rx = 2 * ix / lx, ry = 2 * iy / ly, rz = 2 * iz / lz;
    double W = 0, A = 0, C = 0, D = 0, sv = 0, sv2 = 0, se = 0;
    int n = 0;
    // The box reaches as far as a weight does (d^2 < 10), as in two
    // dimensions.
    const double reach = std::sqrt(10.0);
    // Each further pass doubles the reach, to about 3.16 and then 6.32 lengths, and starts the
    // sums afresh. What the third pass finds is used even if its weight is small.
    for (int pass = 0; pass < 3; ++pass) {
        W = A = C = D = sv = sv2 = se = 0;
        n = 0;
        int x0, x1, y0, y1, z0, z1;
        tileRange(xs, reach / rx, set->xTiles, &x0, &x1);
        tileRange(ys, reach / ry, set->yTiles, &y0, &y1);
        tileRange(zs, reach / rz, set->zTiles, &z0, &z1);
        for (int a = x0; a <= x1; ++a)
            for (int b = y0; b <= y1; ++b)
                for (int c = z0; c <= z1; ++c)
                    for (int k = set->tileFirst[a][b][c]; k <= set->tileLast[a][b][c]; ++k) {
                        if (!set->valid[k])
                            continue;
                        const double dx = std::fabs(xs - set->xs[k]), dy = std::fabs(ys - set->ys[k]),
                                     dz = std::fabs(zs - set->zs[k]);
                        const double d2 = (dx * rx) * (dx * rx) + (dy * ry) * (dy * ry) + (dz * rz) * (dz * rz);
                        if (d2 >= 10)
                            continue;
                        // The weight is interpolated in a table with steps of 0.1 in d2: 1.23
                        // gives m = 12 and f = 0.3. Since d2 stays below 10, m is at most 99 and
                        // entry 100 is the last one read.
                        const int m = int(10 * d2);
                        const double f = 10 * d2 - m;
                        const double w = double(ExpValue[m]) * (1 - f) + double(ExpValue[m + 1]) * f;
                        W += w;
                        A += w * set->weight[k] * set->value[k];
                        C += w * set->weight[k];
                        // Uses the plain scale factors, not rx, ry and rz, so the relative error
                        // does not depend on the pass or on lx, ly and lz.
                        D += (dx * ix) * (dx * ix) + (dy * iy) * (dy * iy) + (dz * iz) * (dz * iz);
                        ++n;
                        sv += set->value[k];
                        sv2 += double(set->value[k]) * set->value[k];
                        se += set->error[k];
                    }
        rx /= 2;
        ry /= 2;
        rz /= 2;
        // Two points with a weight sum of at least 0.1 are enough to stop widening.
        if (W >= 0.1 && n >= 2)
            break;
    }
    if (n == 0)
        return 0.0;
    *count = n;
    *relativeError = float(D / n);
    *spread = n >= 2 ? float(std::sqrt(std::max(0.0, (sv2 - sv * sv / n) / (n - 1)))) : float(se);
    // Normalised by C, which includes the point weights; W serves only to decide about another
    // pass.
    return A / C;
}

// The same estimate for a position in the units of the grid, mapped onto the scaled axes first.
// D3GenerateGrid must have run.
double D3EstimateValue(float x, float y, float z, float lx, float ly, float lz, float *spread,
                       float *relativeError, int *count, D3Set *set)
{
    const auto map = [](float v, const D3Axis &a) {
        return float(OATransformCoord(v, a.n, a.grid, a.scaled, a.scale, a.maxScale));
    };
    return D3EstimateValueT(map(x, set->xAxis), map(y, set->yAxis), map(z, set->zAxis), lx, ly, lz, spread,
                            relativeError, count, set);
}

void D3EstimateField(D3Set *set)
{
    const int nx = set->xAxis.n, ny = set->yAxis.n, nz = set->zAxis.n;
    for (int iz = 0; iz < nz; ++iz)
        for (int iy = 0; iy < ny; ++iy)
            for (int ix = 0; ix < nx; ++ix) {
                // x runs fastest, then y, then z. D3WriteFieldHUX computes the same index, so both
                // must change together.
                const size_t c = (size_t(iz) * size_t(ny) + size_t(iy)) * size_t(nx) + size_t(ix);
                int count;
                set->estimate[c] = float(D3EstimateValueT(set->xAxis.scaled[ix], set->yAxis.scaled[iy],
                                                          set->zAxis.scaled[iz], 1, 1, 1, &set->spread[c],
                                                          &set->relativeError[c], &count, set));
            }
}

// Writes each x, y column of the grid as one station, numbered from 1, with one line per depth.
// Nothing is written if the file cannot be opened.
void D3WriteFieldHUX(const char *fileName, const char *cruise, const char *date, D3Set *set)
{
    FILE *f = std::fopen(fileName, "w");
    if (!f)
        return;
    // The string is split after \xb0 because E is a hexadecimal digit and would be read as part of
    // the escape.
    std::fprintf(f, "Cruise\tStation\tType\tmon/day/yr\tLon (\xb0" "E)\tLat (\xb0" "N)\tBot. Depth [m]\t%s\t%s\t%s\n",
                 set->ztitle, set->title, errorColumn(set->title).c_str());
    const int nx = set->xAxis.n, ny = set->yAxis.n, nz = set->zAxis.n;
    int station = 0;
    for (int iy = 0; iy < ny; ++iy)
        for (int ix = 0; ix < nx; ++ix) {
            ++station;
            // Longitudes are written as 0 to 360 east, so -10 becomes 350.
            const float lon = set->xAxis.grid[ix] < 0 ? set->xAxis.grid[ix] + 360 : set->xAxis.grid[ix];
            for (int iz = 0; iz < nz; ++iz) {
                const size_t c = (size_t(iz) * size_t(ny) + size_t(iy)) * size_t(nx) + size_t(ix);
                // z is negated on output: a node at -500 is written as 500.
                std::fprintf(f, "%s\t%d\tB\t%s\t%g\t%g\t0\t%g\t", cruise, station, date, double(lon),
                             double(set->yAxis.grid[iy]), double(-set->zAxis.grid[iz]));
                // No data near the node: empty cells, which read as missing.
                if (set->relativeError[c] >= 1e10f)
                    std::fputs("\t\n", f);
                else
                    std::fprintf(f, "%g\t%g\n", double(set->estimate[c]), double(set->relativeError[c]));
            }
        }
    std::fclose(f);
}

} // extern "C"
