#ifndef LINEARALGEBRA_H
#define LINEARALGEBRA_H

// Small dense linear algebra for least-squares polynomial fits, the fit
// itself with evaluation and a Newton root, and a step-wise bracketing root
// search that callers drive from outside. Matrices are row-major doubles:
// element (i, j) of an n x m matrix is a[i * m + j].

// Cholesky decomposition in place: reads the upper triangle (with the
// diagonal), writes the factor's off-diagonal part below the diagonal and its
// diagonal into p. 1 on success (also for n < 1), 0 when the matrix is not
// positive definite (a is then partly overwritten).
int LACholeskyDcmp(int n, double *a, double *p);

// Replaces a, holding the factor from LACholeskyDcmp, by the full symmetric
// inverse of the decomposed matrix; p is overwritten.
void LAInvertCholDcmp(int n, double *a, double *p);

// y[i] = sum over j < m of a[i * m + j] * x[j], for i < n.
void LAMVMultiply(int n, int m, const double *a, const double *x, double *y);

// Least-squares polynomial c[0] + c[1] x + ... + c[degree] x^degree through
// the pairs whose x and y differ from -1e10, with weights 1 / sig² (1 when sig
// is none), by the normal equations. 1 on success; 0 when they cannot be
// solved (for instance fewer distinct x than coefficients) or memory is
// short, with coeffs untouched.
int polynomialFit(int degree, double *coeffs, int n, const double *x, const double *y,
                  const double *sig);

// Horner evaluation of the polynomial at x.
double polynomialValue(int degree, const double *c, double x);

// Newton iteration from x0 to a root of the polynomial (|p(x)| <= 1e-8, or a
// step below the precision of x). At most 100 steps; -1e10 when the
// iteration does not converge or the derivative vanishes or is not finite.
double polynomialRoot(int degree, const double *c, double x0);

// Working values of one root search, owned by the caller so that searches
// never share state. Set state to 0 before the first step.
struct RootSearchState {
    int state = 0;

    int stage = 0;
    int counter = 0;
    int limit = 0;
    double a = 0, fa = 0, b = 0, fb = 0;
    double x0 = 0, fx0 = 0, step = 0;
    int m = 0, k = 0;
    double xPrev = 0, fPrev = 0;
    double guard = 0;
};

// One step of a reverse-communication search for x in [xLow, xHigh] with
// |f(x)| <= tol. While the result is 1 the caller evaluates f at *x, stores
// it in *f and calls again with the same arguments. The first two abscissae
// are xLow and xHigh; without a sign change between them the interval is
// probed on a halving grid, and a found bracket is narrowed by secant steps
// guarded by bisection. Results (also left in search->state): 2 converged at
// *x (or no further progress possible), 3 iteration limit |maxIter| reached
// without a sign change, 4 limit reached inside a bracket.
int rootSearchStep(RootSearchState *search, double xLow, double xHigh, double tol, double *x,
                   double *f, int maxIter);

#endif
