// Neutral density for host programs: the ND exports are entry points of the
// program's own gamma^n computation (neutraldensitycore.h), over the
// reference tables the host's NDState holds.

#include "pwinternal.h"

#include "neutraldensitycore.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

using namespace NeutralDensity;

static_assert(sizeof(((NDState *)nullptr)->nlev) == sizeof(int32_t) * Casts, "grid casts");
static_assert(sizeof(((NDState *)nullptr)->p) == sizeof(float) * Levels, "levels");

namespace {

// Longest casts the solvers take from a host.
constexpr int MaxNeutralLevels = 100;
constexpr int MaxScvLevels = 2000;
constexpr int ScvCrossings = 50;

void logFailure(const std::string &path, const std::string &reason)
{
    pwLogLine(("ERROR: " + path + ": " + reason).c_str());
}

// The whole file, at most limit bytes; false when it cannot be opened.
bool neutralReadFile(const std::string &path, int64_t limit, std::vector<unsigned char> *bytes)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) {
        logFailure(path, std::strerror(errno));
        return false;
    }
    bytes->resize(size_t(limit));
    const size_t got = std::fread(bytes->data(), 1, bytes->size(), f);
    std::fclose(f);
    bytes->resize(got);
    return true;
}

NdGrid gridOf(const NDState *st)
{
    NdGrid g;
    g.levelCounts = st->nlev;
    g.oceans = st->ocean;
    g.longitudes = st->lon;
    g.latitudes = st->lat;
    g.pressures = st->p;
    g.castTable = st->data;
    return g;
}

// A host's cast as the computation takes it.
NdCast castOf(const float *s, const float *t, const float *p, const float *gamma, const float *a,
              int n)
{
    NdCast c;
    c.s = s, c.t = t, c.p = p, c.gamma = gamma, c.a = a, c.n = n;
    return c;
}

// The per-call fields of the state from the corner casts; slot di * 2 + dj
// holds the cast of corner dj * 2 + di.
void recordCorners(NDState *st, const NdCast corners[4])
{
    for (int di = 0; di < 2; ++di) {
        for (int dj = 0; dj < 2; ++dj) {
            const NdCast &c = corners[dj * 2 + di];
            const int slot = di * 2 + dj;
            st->nlev0[di][dj] = c.n;
            st->ocean0[di][dj] = c.ocean;
            st->s0[slot] = const_cast<float *>(c.s);
            st->t0[slot] = const_cast<float *>(c.t);
            st->g0[slot] = const_cast<float *>(c.gamma);
            st->a0[slot] = const_cast<float *>(c.a);
        }
    }
    st->lon0[0] = corners[0].longitude;
    st->lon0[1] = corners[1].longitude;
    st->lat0[0] = corners[0].latitude;
    st->lat0[1] = corners[2].latitude;
}

// The corner casts of the position with their work areas.
struct Corners
{
    NdCast casts[4];
    float theta[4][Levels];
    float rootS[4][Levels];
};

int readCorners(double lon, double lat, NDState *st, Corners *corners)
{
    if (!st || !st->loaded || !st->data)
        return 1;
    const int result = ndCornerCasts(gridOf(st), lon, lat, corners->casts, corners->theta,
                                     corners->rootS);
    // Off the grid nothing is selected and the per-call fields stay.
    if (corners->casts[0].s)
        recordCorners(st, corners->casts);
    return result;
}

} // namespace

void NDinitialize(NDState *st)
{
    st->data = nullptr;
    st->loaded = 0;
}

int NDopen(NDState *st, const char *folder)
{
    if (st->loaded)
        return 0;
    const std::string base = folder ? folder : "";
    const std::string gridPath = base + "llp.fdt";
    const std::string castPath = base + "stga.fdt";
    std::vector<unsigned char> grid, casts;
    std::string reason;
    bool bigEndian = false;
    const NdGridTables tables{st->nlev, st->ocean, st->lon, st->lat, st->p};
    if (!neutralReadFile(gridPath, GridFileSize, &grid))
        return 1;
    if (!ndDecodeGrid(grid.data(), int64_t(grid.size()), tables, &bigEndian, &reason)) {
        logFailure(gridPath, reason);
        return 1;
    }
    if (!neutralReadFile(castPath, CastFileSize, &casts))
        return 1;
    std::unique_ptr<float[]> table(new (std::nothrow) float[Casts * CastValues]);
    if (!table) {
        logFailure(castPath, "no memory for the reference casts");
        return 1;
    }
    if (!ndDecodeCasts(casts.data(), int64_t(casts.size()), bigEndian, table.get(), &reason)) {
        logFailure(castPath, reason);
        return 1;
    }
    st->data = table.release();
    st->loaded = 1;
    return 0;
}

void NDclose(NDState *st)
{
    if (st->loaded)
        delete[] st->data;
    NDinitialize(st);
}

int NDread(float lon, float lat, NDState *st)
{
    Corners corners;
    return readCorners(lon, lat, st, &corners);
}

int NDgamma_n(const float *s, const float *t, const float *p, int n, float lon, float lat,
              float *gamma, float *dg_lo, float *dg_hi, float missing, NDState *st)
{
    double x = lon;
    Corners corners;
    if (!ndPlacePosition(&x, lat) || readCorners(x, lat, st, &corners) != 0)
        return 1;
    const NdSite site = ndSite(corners.casts, x, lat);
    for (int k = 0; k < n; ++k) {
        gamma[k] = dg_lo[k] = dg_hi[k] = missing;
        if (!ndValidBottle(s[k], t[k], p[k]))
            continue;
        double g, lo, hi;
        // As the published labelling: a cast the surface crosses more than
        // once contributes nothing.
        if (ndLabelBottle(corners.casts, site, s[k], t[k], p[k], &g, &lo, &hi, false))
            gamma[k] = float(g), dg_lo[k] = float(lo), dg_hi[k] = float(hi);
    }
    return 0;
}

int NDdepth_ns(const float *s, const float *t, const float *p, int n, float sb, float tb, float pb,
               float *sns, float *tns, float *pns)
{
    if (n > MaxNeutralLevels)
        return 1;
    ndDepthNs(castOf(s, t, p, nullptr, nullptr, n), sb, tb, pb, sns, tns, pns, nullptr, nullptr,
              false);
    return 0;
}

int NDe_solve(const float *s, const float *t, const float *p, const float *, int n, int k, float sb,
              float tb, float pb, float *sns, float *tns, float *pns, int *iter)
{
    // The differences are evaluated afresh from the cast and the bottle.
    ndESolve(castOf(s, t, p, nullptr, nullptr, n), k - 1, sb, tb, pb, sns, tns, pns, iter);
    return 0;
}

int NDgoor(const float *s, const float *t, const float *p, const float *gamma, int n, float sb,
           float tb, float pb, float *gammab, float *g1_err, float *g2_l_err, float *g2_h_err)
{
    return ndGoor(castOf(s, t, p, gamma, nullptr, n), sb, tb, pb, gammab, g1_err, g2_l_err,
                  g2_h_err);
}

int NDgoor_solve(float sl, float tl, float, float su, float tu, float, float p, float sb, float tb,
                 float pb, float, float *sns, float *tns)
{
    if (!ndGoorSolve(sl, tl, su, tu, p, sb, tb, pb, sns, tns))
        *sns = *tns = NoCrossing;
    return 0;
}

int NDdepth_scv(const float *s, const float *t, const float *p, int n, float sb, float tb, float pb,
                float *sscv, float *tscv, float *pscv, int *nscv)
{
    if (n > MaxScvLevels)
        return 1;
    *nscv = ndDepthScv(castOf(s, t, p, nullptr, nullptr, n), sb, tb, pb, sscv, tscv, pscv,
                       ScvCrossings);
    if (*nscv == 0)
        sscv[0] = tscv[0] = pscv[0] = NoCrossing;
    return *nscv >= ScvCrossings ? 1 : 0;
}

int NDscv_solve(const float *s, const float *t, const float *p, const float *, int n, int k,
                float sb, float tb, float pb, float *sns, float *tns, float *pns)
{
    int iterations = 0;
    ndScvSolve(castOf(s, t, p, nullptr, nullptr, n), k - 1, sb, tb, pb, sns, tns, pns,
               &iterations);
    return iterations;
}

int NDgamma_errors(const float *s, const float *t, const float *p, const float *gamma,
                   const float *a, int n, float, float lat, float sb, float tb, float pb,
                   float sns, float tns, float pns, int kns, float gamma_ns, float *g1_err,
                   float *g2_l_err, float *g2_h_err)
{
    ndGammaErrors(castOf(s, t, p, gamma, a, n), sb, tb, pb, sns, tns, pns, kns, gamma_ns, lat,
                  g1_err, g2_l_err, g2_h_err);
    return (*g1_err < 0.0f || *g2_l_err < 0.0f || *g2_h_err < 0.0f) ? 1 : 0;
}

float NDgamma_qdr(float pl, float gl, float a, float pu, float gu, float p)
{
    const float ps[2] = {pl, pu}, gs[2] = {gl, gu}, as[2] = {a, 0.0f};
    return ndGammaOnCast(castOf(nullptr, nullptr, ps, gs, as, 2), 0, p);
}

int NDindx(const float *x, int n, float z)
{
    return ndIndx(x, n, z);
}

int NDocean_test(float x1, float y1, int io1, float x2, float y2, int io2, float z)
{
    return ndOceanTest(x1, y1, io1, x2, y2, io2, z);
}

void NDsig_vals(float s1, float t1, float p1, float s2, float t2, float p2, float *sig1,
                float *sig2)
{
    const float pm = 0.5f * (p1 + p2);
    *sig1 = ndSigmaAt(s1, t1, p1, pm);
    *sig2 = ndSigmaAt(s2, t2, p2, pm);
}

void NDstp_interp(const float *s, const float *t, const float *p, int n, float *s0, float *t0,
                  float p0)
{
    ndCastAt(castOf(s, t, p, nullptr, nullptr, n), p0, s0, t0);
}

float NDsvan(float s, float t, float p, float *sigma)
{
    return ndSvan(s, t, p, sigma);
}

float NDeos8d(float s, float t, float p, float drv[3][8])
{
    return ndEos8dRecord(s, t, p, drv);
}

void NDeosall(float s, float t, float p, float *th, float *sth, float *alpha, float *beta,
              float *gamma, float *soundv)
{
    *th = ndTheta(s, t, p, 0.0f);
    float rho0, alpha0, beta0;
    ndEos8d(s, *th, 0.0f, &rho0, sth, &alpha0, &beta0);
    float drv[3][8];
    ndEos8dRecord(s, t, p, drv);
    const float rho = drv[0][2] + 1000.0f;
    const float a0 = -drv[1][2] / rho, b0 = drv[0][7] / rho, g0 = drv[0][6] / rho;
    float dthedt, dtheds, dthedp;
    ndDerThe(s, t, p, &dthedt, &dtheds, &dthedp);
    *alpha = a0 / dthedt;
    *beta = b0 + *alpha * dtheds;
    *gamma = g0 + *alpha * dthedp;
    *soundv = std::sqrt(std::fabs(1e4f / (rho * *gamma)));
}

void NDderthe(float s, float t, float p, float *dthedt, float *dtheds, float *dthedp)
{
    ndDerThe(s, t, p, dthedt, dtheds, dthedp);
}

float NDtheta(float s, float t0, float p0, float pr)
{
    return ndTheta(s, t0, p0, pr);
}

float NDatg(float s, float t, float p)
{
    return ndAtg(s, t, p);
}
