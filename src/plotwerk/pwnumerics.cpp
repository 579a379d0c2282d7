// Numerical and plane-geometry helpers: polynomial and straight-line fits,
// a reverse-communication root finder, sorting, binning, tick selection,
// rounding and point, line and polygon geometry.

#include "pwinternal.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

namespace {

// Solves the symmetric positive definite system a c = rhs (n x n, row by
// row) through the Cholesky inverse; false when a is not positive definite.
bool solveNormalEquations(int n, std::vector<double> &a, const std::vector<double> &rhs, double *c)
{
    std::vector<double> diag(size_t(n), 0.0);
    if (!LACholeskyDcmp(n, a.data(), diag.data()))
        return false;
    LAInvertCholDcmp(n, a.data(), diag.data());
    LAMVMultiply(n, n, a.data(), rhs.data(), c);
    return true;
}

// The root finder's state between calls.
struct RootSearch
{
    int stage = 0;
    double xa = 0, fa = 0, xb = 0, fb = 0, xp = 0, fp = 0;
    double step = 0, d = 0;
    int K = 1, k = 1, counter = 0, limit = 0;
};
RootSearch rs;

bool insideBracket(double v)
{
    return v > std::min(rs.xa, rs.xb) && v < std::max(rs.xa, rs.xb);
}

// Stages 2 and 3: the search for a sign change, first at the middle of
// the range, then at ever finer steps from its start; true once the
// point X brackets a root with the range's start, else the next point.
bool rootSearchSeekBracket(double X, double F, double *next)
{
    if (rs.fa * F < 0) {
        rs.xb = X;
        rs.fb = F;
        rs.stage = 4;
        return true;
    }
    if (rs.stage == 2) {
        rs.xp = rs.xa;
        rs.fp = rs.fa;
        rs.step = rs.xb - rs.xa;
        rs.stage = 3;
        rs.K = rs.k = 1;
        *next = rs.xa + rs.step / 2;
    } else if (rs.k < rs.K) {
        rs.xa = X;
        rs.fa = F;
        ++rs.k;
        *next = X + rs.step;
    } else {
        rs.step /= 2;
        rs.xa = rs.xp;
        rs.fa = rs.fp;
        rs.K *= 2;
        rs.k = 1;
        *next = rs.xa + rs.step / 2;
    }
    return false;
}

// Stage 4: the point X narrows the bracket; the step to take next (a
// secant step while the values shrink fast enough, else bisection; the
// bracket's better end after a bisection).
void rootSearchNarrowBracket(double X, double F, bool *fromBracket, bool *secant, bool *bisect)
{
    if (rs.fa * F >= 0) {
        rs.xa = X;
        rs.fa = F;
    } else {
        rs.xb = X;
        rs.fb = F;
    }
    if (rs.d > 0) {
        if (std::fabs(F) > rs.d)
            *bisect = true;
        else
            *secant = true;
    } else {
        *fromBracket = true;
    }
}

// The bracket's end of the smaller value as the current point, the other
// as the secant's previous one.
void rootSearchTakeBetterEnd(double *cx, double *cf)
{
    if (std::fabs(rs.fa) < std::fabs(rs.fb)) {
        *cx = rs.xa, *cf = rs.fa, rs.xp = rs.xb, rs.fp = rs.fb;
    } else {
        *cx = rs.xb, *cf = rs.fb, rs.xp = rs.xa, rs.fp = rs.fa;
    }
}

// A secant step from (cx, cf) through the previous point; false when the
// step cannot move the point (the root is found), *bisect when the step
// leaves the bracket or the secant is flat.
bool rootSearchSecantStep(double cx, double cf, double *next, bool *bisect)
{
    if (cf == rs.fp) {
        *bisect = true; // a flat secant has no step
        return true;
    }
    double delta = (cx - rs.xp) * cf / (cf - rs.fp);
    *next = cx - delta;
    if (*next == cx) {
        if (delta == 0.0)
            return false;
        while (*next == cx) {
            delta *= 2;
            *next = cx - delta;
        }
    }
    rs.xp = cx;
    rs.fp = cf;
    rs.d = 0.5 * std::min(std::fabs(rs.fa), std::fabs(rs.fb));
    *bisect = !insideBracket(*next);
    return true;
}

} // namespace

extern "C" {

double PolyVal(double x, int m, double *c)
{
    if (m < 1)
        return c[0];
    double p = c[m];
    for (int k = m - 1; k >= 0; --k)
        p = c[k] + x * p;
    return p;
}

int PolyFit(int n, float *x, float *y, float *sig, int m, double *c)
{
    if (m < 0 || n < 1)
        return 0;
    const int nc = m + 1;
    std::vector<double> a(size_t(nc) * size_t(nc), 0.0), rhs(size_t(nc), 0.0), sol(size_t(nc), 0.0);
    std::vector<double> powers(size_t(2 * m + 1));
    for (int k = 0; k < n; ++k) {
        const double w = 1.0 / (double(sig[k]) * double(sig[k]));
        double p = 1.0;
        for (int e = 0; e <= 2 * m; ++e) {
            powers[size_t(e)] = p;
            p *= x[k];
        }
        for (int i = 0; i < nc; ++i) {
            rhs[size_t(i)] += w * y[k] * powers[size_t(i)];
            for (int j = i; j < nc; ++j)
                a[size_t(i * nc + j)] += w * powers[size_t(i + j)];
        }
    }
    for (int i = 0; i < nc; ++i)
        for (int j = 0; j < i; ++j)
            a[size_t(i * nc + j)] = a[size_t(j * nc + i)];
    if (!solveNormalEquations(nc, a, rhs, sol.data()))
        return 0;
    std::copy(sol.begin(), sol.end(), c);
    return 1;
}

double PolyZero(double x0, int m, double *c)
{
    std::vector<double> dc(size_t(std::max(m, 1)), 0.0);
    for (int k = 1; k <= m; ++k)
        dc[size_t(k - 1)] = k * c[k];
    double x = x0;
    // Newton's method converges on the increasing polynomials the library
    // passes; the bound only stops a polynomial that has no nearby zero.
    for (int iter = 0; iter < 1000; ++iter) {
        const double p = PolyVal(x, m, c);
        if (std::fabs(p) <= 1e-8)
            break;
        const double dp = PolyVal(x, m - 1, dc.data());
        if (dp == 0.0)
            break;
        x -= p / dp;
    }
    return x;
}

int linreg(int n, float *x, float *y, float *sig, float *xmean, float *ymean, float *b, float *a, float *varB,
           float *varA, float *covTerm, float *r, float *chi2)
{
    *xmean = *ymean = *b = *a = *varB = *varA = *covTerm = *r = *chi2 = 0.0f;
    if (n < 2)
        return 1;
    double S = 0, Sx = 0, Sy = 0, Sxx = 0, Sxy = 0;
    for (int k = 0; k < n; ++k) {
        const double w = 1.0 / (double(sig[k]) * double(sig[k]));
        S += w;
        Sx += w * x[k];
        Sy += w * y[k];
        Sxx += w * double(x[k]) * x[k];
        Sxy += w * double(x[k]) * y[k];
    }
    const double delta = S * Sxx - Sx * Sx;
    if (std::fabs(delta) < 1e-12)
        return 1;
    const double aa = (Sy * Sxx - Sx * Sxy) / delta;
    const double bb = (Sxy - aa * Sx) / Sxx;
    *a = float(aa);
    *b = float(bb);
    *xmean = float(Sx / S);
    *ymean = float(Sy / S);
    *varB = float(S / delta);
    *varA = float(Sxx / delta);
    *covTerm = float(Sx / delta);
    *r = float((Sx / delta) / std::sqrt((S / delta) * (Sxx / delta)));
    if (n > 2) {
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            const double e = (y[k] - (aa + bb * x[k])) / sig[k];
            sum += e * e;
        }
        *chi2 = float(sum / (n - 2));
    }
    return 0;
}

int linest(int n, float *x, float *y, float missing, int m, float *xt, float *yt, float *dist, float *xmin,
           float *xmax, int *first, int *last)
{
    for (int j = 0; j < m; ++j) {
        yt[j] = missing;
        dist[j] = -missing;
    }
    *first = -1;
    *last = -2;
    if (n < 2)
        return 1;
    std::vector<int> index(static_cast<size_t>(n));
    indexx(n, x, index.data());
    std::vector<float> px, py;
    for (int k = 0; k < n; ++k) {
        const int i = index[size_t(k)];
        if (x[i] == missing || y[i] == missing)
            continue;
        if (!px.empty() && px.back() == x[i]) {
            py.back() = 0.5f * (py.back() + y[i]);
            continue;
        }
        px.push_back(x[i]);
        py.push_back(y[i]);
    }
    const int np = int(px.size());
    if (np < 2)
        return 1;
    *xmin = px.front();
    *xmax = px.back();
    std::vector<float> ones(size_t(np), 1.0f);
    for (int j = 0; j < m; ++j) {
        if (*first < 0 && xt[j] >= *xmin)
            *first = j;
        if (xt[j] <= *xmax)
            *last = j;
        float lo = 0, hi = 1;
        if (m > 1) {
            float h;
            if (j == 0)
                h = std::fabs(xt[1] - xt[0]);
            else if (j == m - 1)
                h = std::fabs(xt[m - 1] - xt[m - 2]);
            else
                h = std::fabs(xt[j + 1] - xt[j - 1]) / 2;
            lo = xt[j] - h;
            hi = xt[j] + h;
            if (xt[j] < *xmin) {
                lo = *xmin;
                hi = *xmin + 2 * h;
            } else if (xt[j] > *xmax) {
                lo = *xmax - 2 * h;
                hi = *xmax;
            }
        }
        const float width = hi - lo;
        int i0 = -1, i1 = -1;
        for (int i = 0; i < np; ++i)
            if (px[size_t(i)] >= lo && px[size_t(i)] <= hi) {
                if (i0 < 0)
                    i0 = i;
                i1 = i;
            }
        if (i0 < 0 || i1 - i0 < 1) {
            int below = -1;
            for (int i = 0; i < np; ++i)
                if (px[size_t(i)] <= xt[j])
                    below = i;
            if (below < 0)
                below = 0;
            if (below > np - 2)
                below = np - 2;
            i0 = below;
            i1 = below + 1;
        }
        while ((px[size_t(i1)] - px[size_t(i0)]) / width < 0.3f && (i0 > 0 || i1 < np - 1)) {
            i0 = std::max(i0 - 1, 0);
            i1 = std::min(i1 + 1, np - 1);
        }
        if ((px[size_t(i1)] - px[size_t(i0)]) / width < 0.3f)
            continue;
        float xm, ym, b, a, vb, va, cv, r, chi2;
        if (linreg(i1 - i0 + 1, &px[size_t(i0)], &py[size_t(i0)], ones.data(), &xm, &ym, &b, &a, &vb, &va, &cv, &r,
                   &chi2) != 0)
            continue;
        yt[j] = b * xt[j] + a;
        float nearest = std::fabs(px[size_t(i0)] - xt[j]);
        for (int i = i0; i <= i1; ++i)
            nearest = std::min(nearest, std::fabs(px[size_t(i)] - xt[j]));
        dist[j] = nearest / width;
    }
    return 0;
}

int PlaneFit(int n, float *x, float *y, float *z, float *a, float *b, float *c)
{
    if (n < 1)
        return 0;
    double sx = 0, sy = 0, sz = 0, sxx = 0, syy = 0, sxy = 0, sxz = 0, syz = 0;
    for (int k = 0; k < n; ++k) {
        sx += x[k];
        sy += y[k];
        sz += z[k];
        sxx += double(x[k]) * x[k];
        syy += double(y[k]) * y[k];
        sxy += double(x[k]) * y[k];
        sxz += double(x[k]) * z[k];
        syz += double(y[k]) * z[k];
    }
    const double varX = n > 1 ? (sxx - sx * sx / n) / (n - 1) : 0.0;
    const double varY = n > 1 ? (syy - sy * sy / n) / (n - 1) : 0.0;
    *c = float(sz / n);
    *a = *b = 0.0f;
    double sol[3];
    if (varX < 1e-8) {
        std::vector<double> m2 = {syy, sy, sy, double(n)};
        if (!solveNormalEquations(2, m2, {syz, sz}, sol))
            return 0;
        *b = float(sol[0]);
        *c = float(sol[1]);
    } else if (varY < 1e-8) {
        std::vector<double> m2 = {sxx, sx, sx, double(n)};
        if (!solveNormalEquations(2, m2, {sxz, sz}, sol))
            return 0;
        *a = float(sol[0]);
        *c = float(sol[1]);
    } else {
        std::vector<double> m3 = {sxx, sxy, sx, sxy, syy, sy, sx, sy, double(n)};
        if (!solveNormalEquations(3, m3, {sxz, syz, sz}, sol))
            return 0;
        *a = float(sol[0]);
        *b = float(sol[1]);
        *c = float(sol[2]);
    }
    return 1;
}

int IterateTowardsZero(int *status, double x0, double x1, double tol, double *x, double *f, int maxIter)
{
    if (*status < 1) {
        rs = RootSearch();
        rs.xa = x0;
        rs.xb = x1;
        *x = x0;
        rs.stage = 1;
        rs.counter = 1;
        rs.limit = std::abs(maxIter);
        return *status = 1;
    }
    if (std::fabs(*f) <= tol)
        return *status = 2;
    const double X = *x, F = *f;
    double next = X;
    // The steps below follow the stages: 7 picks the current point from
    // the bracket, 8 is a secant step, 9 bisection, 10 the iteration count.
    bool fromBracket = false, secant = false, bisect = false;
    double cx = X, cf = F;
    switch (rs.stage) {
    case 2:
    case 3:
        fromBracket = rootSearchSeekBracket(X, F, &next);
        break;
    case 4:
        rootSearchNarrowBracket(X, F, &fromBracket, &secant, &bisect);
        break;
    default:
        rs.fa = F;
        *x = rs.xb;
        rs.stage = 2;
        return *status;
    }
    if (fromBracket) {
        rootSearchTakeBetterEnd(&cx, &cf);
        *x = cx;
        *f = cf;
        secant = true;
    }
    if (secant && !rootSearchSecantStep(cx, cf, &next, &bisect))
        return *status = 2;
    if (bisect) {
        next = 0.5 * (rs.xa + rs.xb);
        rs.d = 0;
        if (!insideBracket(next))
            return *status = 2;
    }
    if (++rs.counter >= rs.limit)
        return *status = rs.stage;
    *x = next;
    return *status = 1;
}

void indexx(int n, float *v, int *index)
{
    index[0] = 0;
    if (n <= 1)
        return;
    for (int k = 0; k < n; ++k)
        index[k] = k;
    // Heap sort of the index table by value.
    auto sift = [&](int start, int end) {
        int root = start;
        while (2 * root + 1 <= end) {
            int child = 2 * root + 1;
            if (child < end && v[index[child]] < v[index[child + 1]])
                ++child;
            if (v[index[root]] < v[index[child]]) {
                std::swap(index[root], index[child]);
                root = child;
            } else {
                return;
            }
        }
    };
    for (int start = (n - 2) / 2; start >= 0; --start)
        sift(start, n - 1);
    for (int end = n - 1; end > 0; --end) {
        std::swap(index[0], index[end]);
        sift(0, end - 1);
    }
}

void mimaex(int n, float *v, float missing, float *min, float *max)
{
    *min = 1e10f;
    *max = -1e10f;
    for (int k = 0; k < n; ++k) {
        if (v[k] == missing)
            continue;
        *min = std::min(*min, v[k]);
        *max = std::max(*max, v[k]);
    }
}

int FindBin(float *edges, int n, float v)
{
    if (n <= 2)
        return 0;
    const bool descending = edges[1] <= edges[0];
    const float lo = descending ? edges[n - 1] : edges[0];
    const float hi = descending ? edges[0] : edges[n - 1];
    if (v < lo || v > hi)
        return -1;
    int a = 0, b = n - 1;
    while (b - a > 1) {
        const int mid = (a + b) / 2;
        if ((v >= edges[mid]) != descending)
            a = mid;
        else
            b = mid;
    }
    return a;
}

void BinCount(float *v, int n, float lo, float hi, int nb, float *centre, float *count)
{
    const float width = (hi - lo) / nb;
    for (int k = 0; k < nb; ++k) {
        centre[k] = lo + (k + 0.5f) * width;
        count[k] = 0.0f;
    }
    for (int i = 0; i < n; ++i) {
        const float u = (v[i] - lo) / (hi - lo);
        if (!(u >= 0.0f && u <= 1.0f))
            continue;
        const int k = std::min(int(nb * u), nb - 1);
        count[k] += 1.0f;
    }
}

void AutoScale(float a, float b, float *start, float *end, float *first, float *tic, float *ltic)
{
    const double r = std::fabs(double(a) - b);
    if (r == 0.0) {
        *start = a - 1;
        *end = a + 1;
        *first = a - 1;
        *tic = 0.1f;
        *ltic = 0.5f;
        return;
    }
    const double p = std::pow(10.0, std::floor(std::log10(r) - 0.5));
    const int k = int(r / p);
    double lt = k < 3 ? p / 2 : k <= 6 ? p : k <= 12 ? 2 * p : 5 * p;
    double t = lt / 2;
    if (b > a) {
        *start = float(std::floor(a / t) * t);
        *end = float(std::ceil(b / t) * t);
        *first = float(std::ceil(a / lt) * lt);
    } else {
        *start = float(std::ceil(a / t) * t);
        *end = float(std::floor(b / t) * t);
        *first = float(std::floor(a / lt) * lt);
        t = -t;
        lt = -lt;
    }
    *tic = float(t);
    *ltic = float(lt);
}

double roundd(double x, int nd)
{
    const double p = std::pow(10.0, nd);
    const double y = x * p;
    if (std::fabs(y) >= 1e18 || y == 0.0)
        return x;
    int64_t k = int64_t(y);
    if (std::fabs(y - double(k)) >= 0.5)
        k += y > 0 ? 1 : -1;
    return double(k) / p;
}

float FORTRAN_mod(float a, float b)
{
    if (a == 0.0f || b == 0.0f)
        return 0.0f;
    return a - std::trunc(a / b) * b;
}

double angle(float x1, float y1, float x2, float y2, float sx, float sy)
{
    double dx = (double(x2) - x1) * sx;
    const double dy = (double(y2) - y1) * sy;
    if (std::fabs(dx) <= 0.001 && std::fabs(dy) <= 0.001)
        return 0.0;
    if (std::fabs(dx) < 0.001 * std::fabs(dy))
        dx = 0.0;
    double a;
    if (dx == 0.0) {
        a = dy > 0 ? 90.0 : -90.0;
    } else {
        a = std::atan(dy / dx) * 180.0 / M_PI;
        if (dx < 0)
            a += 180.0;
    }
    if (a < 0)
        a += 360.0;
    return a;
}

double calDistance(float lon1, float lat1, float lon2, float lat2)
{
    const double kmPerDegree = 111.194929;
    const double dlon = double(lon2) - lon1;
    const double dlat = double(lat2) - lat1;
    if (dlon == 0.0)
        return std::fabs(dlat) * kmPerDegree;
    const int N = int(std::fabs(dlat)) + 1;
    double sum = 0;
    for (int i = 1; i <= N; ++i) {
        const double phi = (lat1 + (i - 0.5) * dlat / N) * 0.017453293;
        const double ex = dlon / N * std::cos(phi) * kmPerDegree;
        const double ey = dlat / N * kmPerDegree;
        sum += std::sqrt(ex * ex + ey * ey);
    }
    return sum;
}

int FindLineIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float *x,
                      float *y)
{
    const float d1x = x2 - x1, d1y = y2 - y1, d2x = x4 - x3, d2y = y4 - y3;
    const bool vertical1 = d1x == 0.0f && d1y != 0.0f;
    const bool vertical2 = d2x == 0.0f && d2y != 0.0f;
    if (vertical1 && vertical2)
        return 0;
    if (vertical1 && d2x != 0.0f) {
        const float m2 = d2y / d2x;
        *x = x1;
        *y = m2 * x1 + y3 - m2 * x3;
        return 1;
    }
    if (vertical2 && d1x != 0.0f) {
        const float m1 = d1y / d1x;
        *x = x3;
        *y = m1 * x3 + y1 - m1 * x1;
        return 1;
    }
    if (d1x == 0.0f || d2x == 0.0f)
        return 0;
    const float m1 = d1y / d1x, m2 = d2y / d2x;
    if (m1 == m2)
        return 0;
    const float b1 = y1 - m1 * x1, b2 = y3 - m2 * x3;
    *x = (b2 - b1) / (m1 - m2);
    *y = m1 * *x + b1;
    return 1;
}

int FindRectIntersect(float x1, float y1, float x2, float y2, float xa, float ya, float xb, float yb, float *x,
                      float *y)
{
    const float sides[4][4] = {{xa, ya, xb, ya}, {xa, yb, xb, yb}, {xa, ya, xa, yb}, {xb, ya, xb, yb}};
    for (const auto &s : sides) {
        float px, py;
        if (!FindLineIntersect(x1, y1, x2, y2, s[0], s[1], s[2], s[3], &px, &py))
            continue;
        if (px >= std::min(x1, x2) && px <= std::max(x1, x2) && py >= std::min(y1, y2) && py <= std::max(y1, y2)) {
            *x = px;
            *y = py;
            return 1;
        }
    }
    return 0;
}

int ProjectOntoLine(float x1, float y1, float x2, float y2, float sx, float sy, float px, float py, float *fx,
                    float *fy)
{
    const double X1 = double(x1) * sx, Y1 = double(y1) * sy, X2 = double(x2) * sx, Y2 = double(y2) * sy;
    const double PX = double(px) * sx, PY = double(py) * sy;
    const double dx = X2 - X1, dy = Y2 - Y1;
    if (dx != 0.0) {
        double X, Y;
        if (std::fabs(dx) >= std::fabs(dy)) {
            const double m = dy / dx, q = Y1 - m * X1;
            X = (PX + m * (PY - q)) / (1 + m * m);
            Y = m * X + q;
        } else {
            const double m = dx / dy, q = X1 - m * Y1;
            Y = (PY + m * (PX - q)) / (1 + m * m);
            X = m * Y + q;
        }
        *fx = float(X / sx);
        *fy = float(Y / sy);
        return 0;
    }
    if (dy != 0.0) {
        *fx = x1;
        *fy = py;
        return 0;
    }
    *fx = px;
    *fy = py;
    return 1;
}

int MyPtInPolygon(float *xs, float *ys, int n, float x, float y)
{
    for (int k = 0; k < n; ++k)
        if (ys[k] == y)
            ys[k] = y + y * 1e-6f;
    int crossings = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const float y1 = ys[k], y2 = ys[k + 1];
        if (y1 == y2)
            continue;
        const float t = (y - y1) / (y2 - y1);
        if (t >= 0.0f && t <= 1.0f && xs[k] + (xs[k + 1] - xs[k]) * t >= x)
            ++crossings;
    }
    return crossings % 2;
}

int MyPtInPolygonI(int *xs, int *ys, int n, int x, int y)
{
    if (n < 1)
        return 0;
    std::unique_ptr<float[]> fx(new (std::nothrow) float[size_t(n)]);
    std::unique_ptr<float[]> fy(new (std::nothrow) float[size_t(n)]);
    if (!fx || !fy)
        return 0;
    for (int k = 0; k < n; ++k) {
        fx[k] = float(xs[k]);
        fy[k] = float(ys[k]);
    }
    return MyPtInPolygon(fx.get(), fy.get(), n, float(x), float(y));
}

int MyPtInRect(PWRect *r, int x, int y)
{
    return r->left <= x && x <= r->right && r->top <= y && y <= r->bottom ? 1 : 0;
}

int dfltNDecimals(float v, float t1, float t2, float t3, float t4)
{
    if (v >= t1 && v < t2)
        return 3;
    if (v >= t2)
        return v < t3 ? 2 : v < t4 ? 1 : 0;
    if (v < t3)
        return v < t4 ? 4 : 0;
    return v < t4 ? 1 : 0;
}

void SetStrRandom(char *out)
{
    pwSeedRandom(unsigned(std::time(nullptr)));
    std::sprintf(out, "%i", pwRandom());
    Tstrip(out);
}

void initf1(void *a, int first, int last, int32_t value)
{
    int32_t *p = static_cast<int32_t *>(a);
    for (int k = first; k <= last; ++k)
        p[k] = value;
}

void initi1(void *a, int first, int last, int32_t value)
{
    initf1(a, first, last, value);
}

void inits1(short *a, int first, int last, short value)
{
    for (int k = first; k <= last; ++k)
        a[k] = value;
}

} // extern "C"

// Not extern "C": a C-linkage roundf would take the place of the C
// library's one-argument roundf in every program that loads the library.
// Values up to 10^nd in magnitude come back as they are (the guard divides
// by p where roundd multiplies), and so does a float of magnitude 1e8 or
// more, which has no decimals left to round.
float roundf(float x, int nd)
{
    const double p = std::pow(10.0, nd);
    const double y = double(x) * p;
    if (std::fabs(double(x)) / p <= 1.0 || std::fabs(y) >= 1e8 || y == 0.0)
        return x;
    double k = std::trunc(y);
    if (std::fabs(y - k) >= 0.5)
        k += y < 0 ? -1.0 : 1.0;
    return float(k * (1.0 / p));
}

namespace {
uint32_t randomState = 1;
}

void pwSeedRandom(unsigned seed)
{
    randomState = seed;
}

int pwRandom()
{
    randomState = randomState * 214013u + 2531011u;
    return int((randomState >> 16) & 0x7FFF);
}
