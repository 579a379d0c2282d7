// Contour lines with labels, shaded cells and erased cells of a gridded
// field (nx x ny floats, row by row, value of column i and row j at
// j * nx + i). The tracer keeps the higher values on the left of a path in
// grid-index space and finds the next crossed edge in small windows of the
// row-major list of crossed edges. For contouring, nodes holding the
// missing value -1e10 are holes: no edge that touches one is crossed and no
// path runs through a cell with such a corner; paths that end at a hole
// start there as at the border. Shading colours every node by its value.

#include "pwinternal.h"

#include <QProgressBar>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int ListStep = 10000;
constexpr int MaxLabels = 500;
constexpr int MaxTracedPoints = 1400;
constexpr int PathPartPoints = 1000;
constexpr int MaxCellEdges = PWPathPoints - 1; // nx + 1 cell edges in the path buffers

inline float at(const float *grid, int nx, int i, int j)
{
    return grid[size_t(j) * size_t(nx) + size_t(i)];
}

// Above the level or not: a value equal to the level (left only at level 0
// by the 0.99999 scaling) counts as just below it, so no edge is lost.
inline bool above(float v, float level)
{
    return v > level;
}

// True when a corner of cell (ci, cj) is missing or the cell lies outside.
bool cellBlocked(const float *grid, int nx, int ny, int ci, int cj)
{
    if (ci < 0 || cj < 0 || ci >= nx - 1 || cj >= ny - 1)
        return true;
    return at(grid, nx, ci, cj) == xmiss || at(grid, nx, ci + 1, cj) == xmiss || at(grid, nx, ci, cj + 1) == xmiss
        || at(grid, nx, ci + 1, cj + 1) == xmiss;
}

// The cell a crossed edge is entered from when traced in its orientation.
void cellBehind(const float *grid, int nx, const EdgeCrossing &e, int *ci, int *cj)
{
    if (e.kind == 1) {
        const bool up = at(grid, nx, e.i, e.j) > at(grid, nx, e.i + 1, e.j);
        *ci = e.i;
        *cj = up ? e.j - 1 : e.j;
    } else {
        const bool right = at(grid, nx, e.i, e.j) < at(grid, nx, e.i, e.j + 1);
        *ci = right ? e.i - 1 : e.i;
        *cj = e.j;
    }
}

class ProgressBar
{
public:
    ProgressBar() : m_bar(qobject_cast<QProgressBar *>(MyProgressBar(100, 1))) {}
    ~ProgressBar() { delete m_bar; }
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;
    void set(int value)
    {
        if (m_bar)
            m_bar->setValue(value);
    }

private:
    QProgressBar *m_bar;
};

void outputPart(HDC hdc, PWFILE file, ContourLabel *labels, int *nLabels, const ContourLevel &level)
{
    CToutpth(hdc, file, labels, nLabels, level);
    Vfp[0] = Vfp[2 * (nVp - 1)];
    Vfp[1] = Vfp[2 * (nVp - 1) + 1];
    Vip[0] = Vip[2 * (nVp - 1)];
    Vip[1] = Vip[2 * (nVp - 1) + 1];
    nVp = 1;
}

// The cell edges of the nodes of one axis: midpoints between nodes, the
// outer nodes themselves at both ends.
void cellEdges(const float *axis, int n, float *edges)
{
    edges[0] = axis[0];
    for (int k = 1; k < n; ++k)
        edges[k] = 0.5f * (axis[k - 1] + axis[k]);
    edges[n] = axis[n - 1];
}

// Fills Vfp and Vip with the x edges (first nx + 1 pairs' x) and y edges;
// false for grids the path buffers cannot hold.
bool setupCells(const char *caller, int nx, int ny, const float *x, const float *y, std::vector<float> *xe,
                std::vector<float> *ye, std::vector<int> *px, std::vector<int> *py)
{
    if (nx < 1 || ny < 1 || nx > MaxCellEdges || ny > MaxCellEdges) {
        char text[160];
        std::snprintf(text, sizeof text, "ERROR: %s: a grid of %d x %d nodes exceeds %d columns or rows", caller, nx,
                      ny, MaxCellEdges);
        pwLogLine(text);
        return false;
    }
    xe->resize(size_t(nx + 1));
    ye->resize(size_t(ny + 1));
    cellEdges(x, nx, xe->data());
    cellEdges(y, ny, ye->data());
    px->resize(size_t(nx + 1));
    py->resize(size_t(ny + 1));
    for (int k = 0; k <= std::max(nx, ny); ++k) {
        if (k <= nx) {
            Vfp[2 * k] = (*xe)[size_t(k)];
            (*px)[size_t(k)] = Vip[2 * k] = UserToPixelX((*xe)[size_t(k)]);
        }
        if (k <= ny) {
            Vfp[2 * k + 1] = (*ye)[size_t(k)];
            (*py)[size_t(k)] = Vip[2 * k + 1] = UserToPixelY((*ye)[size_t(k)]);
        }
    }
    return true;
}

PWRect cellRect(const std::vector<int> &px, const std::vector<int> &py, int i, int j)
{
    return PWRect{px[size_t(i)], py[size_t(j + 1)], px[size_t(i + 1)] + 1, py[size_t(j)]};
}

void writeYEdges(PWFILE file, const std::vector<float> &ye)
{
    const size_t n = ye.size() - 1;
    std::fprintf(file, "%g\n", double(ye[0]));
    for (size_t k = 1; k < n; ++k)
        std::fprintf(file, "%g\n", double(ye[k]));
    std::fprintf(file, "%g\n] def\n\n", double(ye[n]));
}

} // namespace

extern "C" {

EdgeCrossing *CTsetgs(float *grid, float level, int nx, int ny, int *count)
{
    *count = 0;
    const size_t n = size_t(nx) * size_t(ny);
    for (size_t k = 0; k < n; ++k)
        if (grid[k] == level)
            grid[k] *= 0.99999f;
    int capacity = ListStep;
    auto *list = static_cast<EdgeCrossing *>(std::malloc(sizeof(EdgeCrossing) * size_t(capacity)));
    if (!list)
        return nullptr;
    int used = 0;
    const auto append = [&](int i, int j, int kind) {
        if (used == capacity) {
            auto *grown =
                static_cast<EdgeCrossing *>(std::realloc(list, sizeof(EdgeCrossing) * size_t(capacity + ListStep)));
            if (!grown)
                return false;
            list = grown;
            capacity += ListStep;
        }
        list[used++] = EdgeCrossing{int16_t(i), int16_t(j), uint8_t(kind)};
        return true;
    };
    for (int j = 0; j < ny; ++j) {
        const float *row = grid + size_t(j) * size_t(nx);
        const float *up = j < ny - 1 ? row + nx : nullptr;
        for (int i = 0; i < nx; ++i) {
            const float v = row[i];
            if (v == xmiss)
                continue;
            const bool high = above(v, level);
            if (i < nx - 1 && row[i + 1] != xmiss && above(row[i + 1], level) != high && !append(i, j, 1)) {
                std::free(list);
                return nullptr;
            }
            if (up && up[i] != xmiss && above(up[i], level) != high && !append(i, j, 2)) {
                std::free(list);
                return nullptr;
            }
        }
    }
    *count = used;
    return list;
}

int CTfindi(int i, int j, int kind, EdgeCrossing *list, int count, int from, int to, int none)
{
    if (i == none || j == none || kind == 0 || count < 1)
        return none;
    from = std::max(0, std::min(from, count - 1));
    to = std::max(0, std::min(to, count - 1));
    if (from > to)
        return none;
    // The list is in row-major order, so a binary search by (j, i) finds
    // the node; at most two records (horizontal, vertical) share it.
    int lo = from, hi = to + 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (list[mid].j < j || (list[mid].j == j && list[mid].i < i))
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int k = lo; k <= to && list[k].j == j && list[k].i == i; ++k)
        if (list[k].kind == kind)
            return k;
    return none;
}

int CTstapth(float *grid, int nx, int ny, EdgeCrossing *list, int count, int none)
{
    int firstUnused = none;
    for (int k = 0; k < count; ++k) {
        if (list[k].kind == 0)
            continue;
        if (firstUnused == none)
            firstUnused = k;
        int ci, cj;
        cellBehind(grid, nx, list[k], &ci, &cj);
        if (cellBlocked(grid, nx, ny, ci, cj))
            return k;
    }
    return firstUnused;
}

int CTconpth(float *grid, int nx, int ny, EdgeCrossing *list, int count, EdgeCrossing current, int index, int none)
{
    const int i = current.i, j = current.j, n = index;
    struct Candidate
    {
        int i, j, kind, from, to;
    } c[3];
    int ci, cj;
    if (current.kind == 1) {
        const float a = at(grid, nx, i, j), b = at(grid, nx, i + 1, j);
        if (a == b)
            return none;
        if (a > b) {
            ci = i, cj = j;
            c[0] = {i, j, 2, n + 1, n + 1};
            c[1] = {i, j + 1, 1, n + 1, n + 1 + 2 * nx};
            c[2] = {i + 1, j, 2, n + 1, n + 4};
        } else {
            ci = i, cj = j - 1;
            c[0] = {i + 1, j - 1, 2, n - 1 - 2 * nx, n - 1};
            c[1] = {i, j - 1, 1, n - 1 - 2 * nx, n - 1};
            c[2] = {i, j - 1, 2, n - 2 * nx - 7, n - 1};
        }
    } else {
        const float a = at(grid, nx, i, j), b = at(grid, nx, i, j + 1);
        if (a == b)
            return none;
        if (a > b) {
            ci = i - 1, cj = j;
            c[0] = {i - 1, j, 1, n - 3, n - 1};
            c[1] = {i - 1, j, 2, n - 2, n - 1};
            c[2] = {i - 1, j + 1, 1, n + 1, n + 1 + 2 * nx};
        } else {
            ci = i, cj = j;
            c[0] = {i, j + 1, 1, n + 1, n + 1 + 2 * nx};
            c[1] = {i + 1, j, 2, n + 1, n + 2};
            c[2] = {i, j, 1, n - 1, n - 1};
        }
    }
    if (cellBlocked(grid, nx, ny, ci, cj))
        return none;
    for (const Candidate &k : c) {
        if (k.i < 0 || k.j < 0 || k.i >= nx || k.j >= ny)
            continue;
        const int found = CTfindi(k.i, k.j, k.kind, list, count, k.from, k.to, none);
        if (found != none)
            return found;
    }
    return none;
}

void CTaddpoi(float *grid, float level, float *x, int nx, float *y, int ny, EdgeCrossing edge)
{
    (void)ny;
    if (nVp >= MaxTracedPoints)
        return;
    const int i = edge.i, j = edge.j;
    float px = x[i], py = y[j];
    const float g = at(grid, nx, i, j);
    if (edge.kind == 1)
        px += (level - g) / (at(grid, nx, i + 1, j) - g) * (x[i + 1] - x[i]);
    else
        py += (level - g) / (at(grid, nx, i, j + 1) - g) * (y[j + 1] - y[j]);
    Vfp[2 * nVp] = px;
    Vfp[2 * nVp + 1] = py;
    Vip[2 * nVp] = UserToPixelX(px);
    Vip[2 * nVp + 1] = UserToPixelY(py);
    ++nVp;
}

int CTpackgs(EdgeCrossing *list, int count)
{
    if (count < 1)
        return 0;
    int kept = 0;
    for (int k = 0; k < count; ++k)
        if (list[k].kind != 0)
            list[kept++] = list[k];
    return kept;
}

void CToutpth(HDC hdc, PWFILE file, ContourLabel *labels, int *nLabels, ContourLevel level)
{
    const int n = nVp;
    if (n < 2)
        return;
    if (hdc) {
        std::vector<PWPoint> points(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            points[size_t(k)] = PWPoint{Vip[2 * k], Vip[2 * k + 1]};
        pwPolyline(hdc, points.data(), n);
    }
    if (file && CToutpthFormat == 0) {
        std::fprintf(file, "\n\n%%%%labl: (%g)\nnp\n%g %g M\n", double(level.value), double(Vfp[0]), double(Vfp[1]));
        for (int k = 1; k < n; ++k)
            std::fprintf(file, "%g %g L\n", double(Vfp[2 * k]), double(Vfp[2 * k + 1]));
        std::fputs("stroke\n\n", file);
    } else if (file && CToutpthFormat == 1) {
        std::fprintf(file, "%d %d\n", n, n);
        for (int k = 0; k < n; ++k)
            std::fprintf(file, "%g %g\n", double(Vfp[2 * k + 1]), double(Vfp[2 * k]));
    }
    if (n <= 20 || level.labelDensity <= 0)
        return;
    const int sections = (n / 250 + 1) * level.labelDensity;
    const int spacing = n / sections;
    const double minChord = level.labelSize * 0.03 * VY.pixelsPerCm;
    for (int k = 0; k < sections; ++k) {
        const int r = pwRandom();
        int p = int(spacing * (k + r * 3.051851e-5));
        if (p >= n - 2)
            p = n - 2;
        if (p < 1)
            p = 0;
        int a = p, b = p;
        for (int widen = 0; widen < 10; ++widen) {
            a = std::max(a - 1, 0);
            b = std::min(b + 1, n - 1);
            const double dx = (double(Vfp[2 * b]) - Vfp[2 * a]) * VX.pixelsPerUnit;
            const double dy = (double(Vfp[2 * b + 1]) - Vfp[2 * a + 1]) * VY.pixelsPerUnit;
            if (std::sqrt(dx * dx + dy * dy) >= minChord)
                break;
        }
        if (*nLabels >= MaxLabels)
            continue;
        const int m = (a + b) / 2;
        double ang = angle(Vfp[2 * a], Vfp[2 * a + 1], Vfp[2 * b], Vfp[2 * b + 1], 1.0f / VX.unitsPerCm,
                           1.0f / VY.unitsPerCm);
        if (ang > 90 && ang < 270)
            ang += 180;
        if (ang > 360)
            ang -= 360;
        labels[*nLabels] = ContourLabel{level.value, Vfp[2 * m], Vfp[2 * m + 1], float(ang), level.labelColor,
                                        level.labelSize, level.labelFill};
        ++*nLabels;
    }
}

void CToutlbl(HDC hdc, PWFILE file, ContourLabel *labels, int n)
{
    char text[64];
    if (hdc) {
        SetLorgVal(hdc, 0);
        for (int k = 0; k < n; ++k) {
            SetColor(labels[k].color);
            SetDoFill(hdc, labels[k].fill);
            std::snprintf(text, sizeof text, "%g", double(labels[k].value));
            DrawString(hdc, text, labels[k].x, labels[k].y, labels[k].angle, float(labels[k].size));
        }
        SetColor(0);
    }
    if (file) {
        std::fputs("gsave dousrclip\n\n", file);
        for (int k = 0; k < n; ++k) {
            PSSetColor(file, labels[k].color);
            std::fprintf(file, "%d SetMyFont %s", labels[k].size,
                         labels[k].fill ? "/fill? true def\n" : "/fill? false def\n");
            std::fprintf(file, "(%g) %g %g %g rotatedText\n\n", double(labels[k].value), double(labels[k].angle),
                         double(labels[k].x), double(labels[k].y));
        }
        std::fputs("grestore 0 setgray\n", file);
    }
}

void ContourLine(HDC hdc, PWFILE file, float *grid, ContourLabel *labels, int *nLabels, float *x, int nx, float *y,
                 int ny, ContourLevel level)
{
    if (!grid || nx < 2 || ny < 2)
        return;
    // The tracer scales values equal to the level; it works on a copy so
    // the host's grid keeps its values.
    const size_t n = size_t(nx) * size_t(ny);
    std::unique_ptr<float[]> copy(new (std::nothrow) float[n]);
    if (!copy)
        return;
    std::memcpy(copy.get(), grid, n * sizeof(float));
    float *g = copy.get();
    int count = 0;
    EdgeCrossing *list = CTsetgs(g, level.value, nx, ny, &count);
    if (!list)
        return;
    const int none = -1;
    int s = CTstapth(g, nx, ny, list, count, none);
    while (s >= 0) {
        nVp = 0;
        CTaddpoi(g, level.value, x, nx, y, ny, list[s]);
        const uint8_t startKind = list[s].kind;
        list[s].kind = 0;
        EdgeCrossing last = list[s];
        last.kind = startKind;
        int lastIndex = s;
        for (;;) {
            const int c = CTconpth(g, nx, ny, list, count, last, lastIndex, none);
            if (c == none)
                break;
            CTaddpoi(g, level.value, x, nx, y, ny, list[c]);
            last = list[c];
            lastIndex = c;
            list[c].kind = 0;
            if (nVp > PathPartPoints)
                outputPart(hdc, file, labels, nLabels, level);
        }
        list[s].kind = startKind;
        const int c = CTconpth(g, nx, ny, list, count, last, lastIndex, none);
        if (c != none) {
            CTaddpoi(g, level.value, x, nx, y, ny, list[c]);
            list[c].kind = 0;
        }
        list[s].kind = 0;
        CToutpth(hdc, file, labels, nLabels, level);
        count = CTpackgs(list, count);
        s = CTstapth(g, nx, ny, list, count, none);
    }
    std::free(list);
}

void ContourField(float *grid, float *x, int nx, float *y, int ny, ContourLevel *levels, int nLevels, HDC hdc,
                  PWFILE psFile)
{
    const int remembered = mCGS.colorIndex[0];
    ProgressBar progress;
    pwSeedRandom(1);
    pwRandom();
    std::unique_ptr<ContourLabel[]> labels(new (std::nothrow) ContourLabel[MaxLabels]);
    if (!labels) {
        pwMessageBox(hWnd, "Could not allocate space for contour labels.", "ContourField ...",
                     PWMbOk | PWMbIconExclamation | PWMbTaskModal);
        return;
    }
    int nLabels = 0;
    if (psFile)
        std::fputs("\n%%PS-OBJECT: ContourLines begin\n", psFile);
    for (int k = 0; k < nLevels; ++k) {
        progress.set(100 * k / nLevels);
        ContourLevel &level = levels[k];
        const int lineColor = level.lineColor, labelColor = level.labelColor;
        if (level.lineColor == -1)
            level.lineColor = CMapCalColor(level.value);
        if (level.labelColor == -1)
            level.labelColor = CMapCalColor(level.value);
        const int style = std::max(0, std::min(level.lineStyle, 4));
        const int width = std::max(0, std::min(level.lineWidth, 5));
        if (hdc) {
            SelectMyPalette(hdc, hMYpal);
            SetColor(level.lineColor);
            pwSetBkMode(hdc, PWTransparent);
            HPEN pen = SelectMyPen(hdc, lStyle[style], PixelLineWidth(width, nullptr), mCGS.color);
            ContourLine(hdc, nullptr, grid, labels.get(), &nLabels, x, nx, y, ny, level);
            ResetMyPen(hdc, pen);
            ResetMyPalette(hdc);
        }
        if (psFile) {
            PSSetColor(psFile, level.lineColor);
            std::fprintf(psFile, "%s %s\n", szPSlWidth[width], szPSlStyle[style]);
            ContourLevel fileLevel = level;
            if (hdc)
                fileLevel.labelDensity = 0; // the screen pass collected the labels
            ContourLine(nullptr, psFile, grid, labels.get(), &nLabels, x, nx, y, ny, fileLevel);
        }
        level.lineColor = lineColor;
        level.labelColor = labelColor;
    }
    if (hdc) {
        CToutlbl(hdc, nullptr, labels.get(), nLabels);
        SetColor(remembered);
        if (mCGS.frameViewport)
            FrameVWP(hdc, remembered);
    }
    if (psFile) {
        std::fputs("%%PS-OBJECT: ContourLines end\n\n%%PS-OBJECT: ContourLabels begin\n", psFile);
        CToutlbl(nullptr, psFile, labels.get(), nLabels);
        std::fprintf(psFile, "\n0 setgray %s %s\n%%%%PS-OBJECT: ContourLabels end\n\n", "solid_line",
                     "very_thin_line");
    }
}

void EraseField(float *grid, float limit, float *x, int nx, float *y, int ny, int color, HDC hdc, PWFILE psFile)
{
    if (!grid)
        return;
    std::vector<float> xe, ye;
    std::vector<int> px, py;
    if (!setupCells("EraseField", nx, ny, x, y, &xe, &ye, &px, &py))
        return;
    const auto erased = [&](int i, int j) {
        const float v = at(grid, nx, i, j);
        return v != xmiss && v > limit;
    };
    if (hdc) {
        SelectMyPalette(hdc, hMYpal);
        SetColor(color);
        hOB = pwCreateSolidBrush(mCGS.color);
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                if (erased(i, j))
                    pwFillRect(hdc, cellRect(px, py, i, j), hOB);
        pwDeleteObject(hOB);
        hOB = nullptr;
        ResetMyPalette(hdc);
    }
    if (psFile) {
        std::fputs("\n%%PS-OBJECT: ErasedField begin\n\n", psFile);
        PSSetColor(psFile, color);
        std::fputs("\n/yg [\n", psFile);
        writeYEdges(psFile, ye);
        for (int i = 0; i < nx; ++i) {
            std::fprintf(psFile, "/xll %f def /xur %f def\n", double(xe[size_t(i)]), double(xe[size_t(i + 1)]));
            for (int j = 0; j < ny; ++j)
                if (erased(i, j))
                    std::fprintf(psFile, "%d E\n", j);
        }
        std::fputs("%%PS-OBJECT: ErasedField end\n\n", psFile);
    }
}

void ShadeField(float *grid, int, int, float *x, int nx, float *y, int ny, float p1, float p2, float z1, float z2,
                HDC hdc, PWFILE psFile)
{
    if (!grid)
        return;
    CMapInitialize(z1, z2, p1, p2);
    std::vector<float> xe, ye;
    std::vector<int> px, py;
    if (!setupCells("ShadeField", nx, ny, x, y, &xe, &ye, &px, &py))
        return;
    const int steps = std::max(ny / 10, 10) + 1;
    ProgressBar progress;
    if (hdc) {
        SelectMyPalette(hdc, hMYpal);
        int previous = -1;
        hOB = nullptr;
        for (int j = 0; j < ny; ++j) {
            for (int i = 0; i < nx; ++i) {
                // Missing nodes are coloured like any other value (below
                // the scale); hosts mask them with EraseField.
                const int c = CMapCalColor(at(grid, nx, i, j));
                SetColor(c);
                if (c != previous || !hOB) {
                    if (hOB)
                        pwDeleteObject(hOB);
                    hOB = pwCreateSolidBrush(mCGS.color);
                    previous = c;
                }
                pwFillRect(hdc, cellRect(px, py, i, j), hOB);
            }
            if (j % steps == 0)
                progress.set(100 * j / ny);
        }
        if (hOB)
            pwDeleteObject(hOB);
        hOB = nullptr;
        ResetMyPalette(hdc);
    }
    if (psFile) {
        std::fputs("\n%%PS-OBJECT: ShadedField begin\n/yg [\n", psFile);
        writeYEdges(psFile, ye);
        for (int i = 0; i < nx; ++i) {
            std::fprintf(psFile, "/xll %f def /xur %f def 0\n", double(xe[size_t(i)]), double(xe[size_t(i + 1)]));
            for (int j = 0; j < ny; ++j)
                std::fprintf(psFile, "%d G\n", CMapCalColor(at(grid, nx, i, j)));
            std::fputs("pop\n", psFile);
            if (i % steps == 0)
                progress.set(100 * i / nx);
        }
        std::fputs("%%PS-OBJECT: ShadedField end\n\n", psFile);
    }
}

} // extern "C"
