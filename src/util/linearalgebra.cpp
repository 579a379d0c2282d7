#include "linearalgebra.h"

#include "missingvalues.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

int LACholeskyDcmp(int n, double *a, double *p)
{
    for (int i = 0; i < n; ++i) {
        for (int j = i; j < n; ++j) {
            double s = a[i * n + j];
            for (int k = i - 1; k >= 0; --k)
                s -= a[i * n + k] * a[j * n + k];
            if (i == j) {
                // Written as a negated test so that a NaN also fails.
                if (!(s > 0.0))
                    return 0;
                p[i] = std::sqrt(s);
            } else {
                a[j * n + i] = s / p[i];
            }
        }
    }
    return 1;
}

void LAInvertCholDcmp(int n, double *a, double *p)
{
    for (int i = 0; i < n; ++i)
        p[i] = 1.0 / p[i];
    // The inverse X is built in the upper triangle while the factor L is
    // still read from the lower one.
    for (int i = n - 1; i >= 0; --i) {
        double s = p[i];
        for (int k = i + 1; k < n; ++k)
            s -= a[i * n + k] * a[k * n + i];
        a[i * n + i] = p[i] * s;
        for (int j = i - 1; j >= 0; --j) {
            double t = 0.0;
            for (int k = i + 1; k < n; ++k)
                t += a[i * n + k] * a[k * n + j];
            for (int m = j + 1; m <= i; ++m)
                t += a[m * n + j] * a[m * n + i];
            a[j * n + i] = -p[j] * t;
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int k = i + 1; k < n; ++k)
            a[k * n + i] = a[i * n + k];
    }
}

void LAMVMultiply(int n, int m, const double *a, const double *x, double *y)
{
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        for (int j = 0; j < m; ++j)
            s += a[i * m + j] * x[j];
        y[i] = s;
    }
}

namespace {

// A pivot of the normal equations below this share of its diagonal element
// means a singular system: about twelve of the sixteen digits cancelled.
constexpr double SingularPivot = 1e-12;

} // namespace

int polynomialFit(int degree, double *coeffs, int n, const double *x, const double *y,
                  const double *sig)
{
    if (degree < 0 || !coeffs)
        return 0;
    const int m = degree + 1;
    const size_t size = static_cast<size_t>(m);
    std::unique_ptr<double[]> p(new (std::nothrow) double[size]());
    std::unique_ptr<double[]> b(new (std::nothrow) double[size]());
    std::unique_ptr<double[]> A(new (std::nothrow) double[size * size]());
    std::unique_ptr<double[]> powers(new (std::nothrow) double[size]);
    if (!p || !b || !A || !powers)
        return 0;

    for (int i = 0; i < n; ++i) {
        if (x[i] == HUX::MissingValue || y[i] == HUX::MissingValue)
            continue;
        const double w = sig ? 1.0 / (sig[i] * sig[i]) : 1.0;
        powers[0] = 1.0;
        for (int j = 1; j < m; ++j)
            powers[j] = powers[j - 1] * x[i];
        for (int j = 0; j < m; ++j) {
            b[j] += powers[j] * y[i] * w;
            for (int k = 0; k <= j; ++k)
                A[k * m + j] += powers[k] * powers[j] * w;
        }
    }
    std::unique_ptr<double[]> diagonal(new (std::nothrow) double[size]);
    if (!diagonal)
        return 0;
    for (int j = 0; j < m; ++j)
        diagonal[j] = A[j * m + j];
    int ok = LACholeskyDcmp(m, A.get(), p.get());
    // Rounding leaves a tiny positive pivot where the system is singular
    // (all x alike): such a pivot carries no information, and solving with
    // it would invent coefficients.
    for (int j = 0; ok && j < m; ++j) {
        if (!(p[j] * p[j] > SingularPivot * diagonal[j]))
            ok = 0;
    }
    if (ok) {
        LAInvertCholDcmp(m, A.get(), p.get());
        LAMVMultiply(m, m, A.get(), b.get(), coeffs);
    }
    return ok;
}

double polynomialValue(int degree, const double *c, double x)
{
    double v = 0.0;
    for (int i = degree; i >= 1; --i)
        v = (v + c[i]) * x;
    return v + c[0];
}

double polynomialRoot(int degree, const double *c, double x0)
{
    if (!c || degree < 0)
        return HUX::MissingValue;
    double x = x0;
    double fx = polynomialValue(degree, c, x);
    if (std::fabs(fx) <= 1e-8)
        return x;
    if (degree < 1)
        return HUX::MissingValue;
    std::unique_ptr<double[]> d(new (std::nothrow) double[static_cast<size_t>(degree)]);
    if (!d)
        return HUX::MissingValue;
    for (int i = 0; i < degree; ++i)
        d[i] = (i + 1) * c[i + 1];
    // Newton converges in a handful of steps near a simple root; far from
    // one, or where |p| cannot get below 1e-8 in doubles, it must still end.
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double slope = polynomialValue(degree - 1, d.get(), x);
        if (slope == 0.0 || !std::isfinite(slope))
            return HUX::MissingValue;
        const double next = x - fx / slope;
        if (!std::isfinite(next))
            return HUX::MissingValue;
        if (next == x)
            return x;
        x = next;
        fx = polynomialValue(degree, c, x);
        if (std::fabs(fx) <= 1e-8)
            return x;
    }
    return HUX::MissingValue;
}

namespace {

bool strictlyInside(const RootSearchState *s, double v)
{
    return std::isfinite(v) && (v - s->b) * (v - s->a) < 0.0;
}

// Secant step from the current point (xc, fc) through the previous point.
// False when no further progress is possible.
bool secantStep(RootSearchState *s, double xc, double fc, double *next)
{
    double dx = (xc - s->xPrev) * fc / (fc - s->fPrev);
    *next = xc - dx;
    while (*next == xc) {
        if (dx == 0.0)
            return false;
        dx *= 2.0;
        *next = xc - dx;
    }
    s->guard = 0.5 * std::min(std::fabs(s->fa), std::fabs(s->fb));
    s->xPrev = xc;
    s->fPrev = fc;
    if (!strictlyInside(s, *next)) {
        s->guard = 0.0;
        *next = (s->a + s->b) / 2.0;
        if (!strictlyInside(s, *next))
            return false;
    }
    return true;
}

// Secant through the bracket ends, from the end with the smaller |f|.
bool bracketStep(RootSearchState *s, double *x, double *f, double *next)
{
    if (std::fabs(s->fa) <= std::fabs(s->fb)) {
        *x = s->a;
        *f = s->fa;
        s->xPrev = s->b;
        s->fPrev = s->fb;
    } else {
        *x = s->b;
        *f = s->fb;
        s->xPrev = s->a;
        s->fPrev = s->fa;
    }
    return secantStep(s, *x, *f, next);
}

int finish(RootSearchState *s, int state)
{
    s->state = state;
    return state;
}

} // namespace

int rootSearchStep(RootSearchState *s, double xLow, double xHigh, double tol, double *x,
                   double *f, int maxIter)
{
    if (s->state < 1) {
        s->stage = 1;
        s->a = xLow;
        s->b = xHigh;
        *x = s->a;
        s->counter = 1;
        s->limit = maxIter == INT_MIN ? INT_MAX : std::abs(maxIter);
        s->guard = 0.0;
        return finish(s, 1);
    }
    if (s->state != 1)
        return s->state;

    const double fx = *f;
    if (std::fabs(fx) <= tol)
        return finish(s, 2);

    double next = 0.0;
    switch (s->stage) {
    case 1:
        s->fa = fx;
        *x = s->b;
        s->stage = 2;
        return 1;
    case 2:
        if (fx * s->fa < 0.0) {
            s->fb = fx;
            s->stage = 4;
            if (!bracketStep(s, x, f, &next))
                return finish(s, 2);
        } else {
            s->stage = 3;
            s->m = 1;
            s->x0 = s->a;
            s->fx0 = s->fa;
            s->step = s->b - s->a;
            s->k = 1;
            next = s->x0 + s->step / 2.0;
        }
        break;
    case 3:
        if (fx * s->fa < 0.0) {
            s->b = *x;
            s->fb = fx;
            s->stage = 4;
            if (!bracketStep(s, x, f, &next))
                return finish(s, 2);
        } else if (s->k >= s->m) {
            // A new pass on the halved grid starts again from the lower end,
            // so the bracket found at its first probe is [x0, probe].
            s->m *= 2;
            s->a = s->x0;
            s->fa = s->fx0;
            s->step /= 2.0;
            s->k = 1;
            next = s->x0 + s->step / 2.0;
        } else {
            s->a = *x;
            s->fa = fx;
            s->k += 1;
            next = s->a + s->step;
        }
        break;
    default: // 4: bracketed
        if (fx * s->fa > 0.0) {
            s->a = *x;
            s->fa = fx;
        } else {
            s->b = *x;
            s->fb = fx;
        }
        if (s->guard <= 0.0) {
            if (!bracketStep(s, x, f, &next))
                return finish(s, 2);
        } else if (std::fabs(fx) <= s->guard) {
            if (!secantStep(s, *x, fx, &next))
                return finish(s, 2);
        } else {
            s->guard = 0.0;
            next = (s->a + s->b) / 2.0;
        }
        break;
    }

    s->counter += 1;
    if (s->counter < s->limit) {
        *x = next;
        return 1;
    }
    return finish(s, s->stage);
}
