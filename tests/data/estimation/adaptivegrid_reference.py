# The reference numbers of tests/estimation/adaptivegrid_test.cpp: nodes
# placed by data density, their scale lengths, and the weighted-average
# estimates on the stretched grid they define (40 x 40 buckets, the exp(-d)
# weight table with linear interpolation), written step by step
# with numpy. Run with /usr/bin/python3; the test keeps the printed numbers.
import numpy as np
f32 = np.float32

def data(n=300):
    k = np.arange(n, dtype=float)
    t = (k + 0.5) / n
    x = 10.0 * (t * t * t)
    fr = np.mod(k * 0.6180339887498949, 1.0)
    y = 5.0 * np.sqrt(fr * 0.98 + 0.01)
    v = np.sin(0.7 * x) + 0.2 * y
    return x, y, v

def adaptive(values, vmin, vmax, percent, N):
    span = vmax - vmin
    u = (values - vmin) / span
    counts = np.zeros(10)
    for t in u:
        if 0.0 <= t <= 1.0:
            j = min(int(np.floor(t * 10.0)), 9)
            counts[j] += 1
    centres = (np.arange(10) + 0.5) / 10.0
    nz = np.nonzero(counts)[0]
    first, last = nz[0], nz[-1]
    p = np.array([1.0, 0, 0, 0])  # ascending coefficients
    if last - first + 1 >= 4:
        c = np.polyfit(centres[first:last + 1], counts[first:last + 1], 3)  # descending
        p = c[::-1].copy()
    C = counts.max()
    xs = (np.arange(13) - 1) * 0.1
    pv = np.polynomial.polynomial.polyval(xs, p)
    pmin, pmax = pv.min(), pv.max()
    if pmin < 0.05 * C:
        p[0] += 0.05 * C - pmin
        pmax += 0.05 * C - pmin
        pmin = 0.05 * C
    if pmax / pmin > 6:
        f = 5 * pmin / (pmax - pmin)
        p[0] = (1 - f) * pmin + f * p[0]
        p[1:] *= f
    I = np.array([0.0, p[0], p[1] / 2, p[2] / 3, p[3] / 4])
    I *= (N - 1) / np.polynomial.polynomial.polyval(1.0, I)
    nodes = [0.0]
    for k in range(1, N - 1):
        c = I.copy(); c[0] -= k
        roots = np.polynomial.polynomial.polyroots(c)
        r = [z.real for z in roots if abs(z.imag) < 1e-9 and nodes[-1] - 1e-12 <= z.real <= 1 + 1e-12]
        # polish by Newton in double
        u0 = min(r)
        for _ in range(50):
            fval = np.polynomial.polynomial.polyval(u0, c)
            d = np.polynomial.polynomial.polyval(u0, np.polynomial.polynomial.polyder(c))
            u0 -= fval / d
        nodes.append(u0)
    nodes.append(1.0)
    nodes = np.array(nodes)
    dens = np.polynomial.polynomial.polyval(nodes, p)
    P = dens.max()
    scales = abs(span) * percent * 0.01 * P / dens
    return vmin + span * nodes, scales, scales.max()

def stretch(xv, nodes, snodes, scales, ref):
    n = len(nodes)
    if xv < nodes[0]:
        return f32(snodes[0] + (xv - nodes[0]) * ref / scales[0])
    if xv >= nodes[-1]:
        return f32(snodes[-1] + (xv - nodes[-1]) * ref / scales[-1])
    k = int(np.nonzero(nodes > xv)[0][0])
    ds = f32(f32(snodes[k]) - f32(snodes[k - 1]))
    return f32(float(snodes[k - 1]) + float(ds) * (xv - nodes[k - 1]) / (nodes[k] - nodes[k - 1]))

def stretched_nodes(nodes, scales):
    ref = scales.max()
    s = [f32(0.0)]
    for i in range(1, len(nodes)):
        s.append(f32(float(s[-1]) + (nodes[i] - nodes[i - 1]) * ref / scales[i - 1]))
    return np.array(s, dtype=f32), ref

def clamp(t, n):
    if t >= n: return n - 1
    if not t >= 0: return 0
    return int(t)

def grid(x, y, v, xr, yr, px, py, nx, ny):
    xn, xs, _ = adaptive(x, xr[0], xr[1], px, nx)
    yn, ys, _ = adaptive(y, yr[0], yr[1], py, ny)
    un, xref = stretched_nodes(xn, xs)
    vn, yref = stretched_nodes(yn, ys)
    u = np.array([stretch(t, xn, un, xs, xref) for t in x], dtype=f32)
    w_ = np.array([stretch(t, yn, vn, ys, yref) for t in y], dtype=f32)
    nb = 40
    mu = np.copysign(2.5 * xref, float(un[-1]) - float(un[0])); bu = float(un[0]) - mu
    wu = (float(un[-1]) + mu - bu) / (nb - 1)
    mv = np.copysign(2.5 * yref, float(vn[-1]) - float(vn[0])); bv = float(vn[0]) - mv
    wv = (float(vn[-1]) + mv - bv) / (nb - 1)
    col = np.floor((u.astype(float) - bu) / wu); row = np.floor((w_.astype(float) - bv) / wv)
    inb = (col >= 0) & (col < nb) & (row >= 0) & (row < nb)
    table = np.exp(-0.1 * np.arange(201))
    fx = 1.75 / (0.5 * xref); fy = 1.75 / (0.5 * yref)
    hu = np.copysign(9.0 / fx, wu); hv = np.copysign(9.0 / fy, wv)
    est = np.zeros((ny, nx))
    for j in range(ny):
        for i in range(nx):
            u0, v0 = un[i], vn[j]
            c0, c1 = sorted((clamp((float(u0) - hu - bu) / wu, nb), clamp((float(u0) + hu - bu) / wu, nb)))
            r0, r1 = sorted((clamp((float(v0) - hv - bv) / wv, nb), clamp((float(v0) + hv - bv) / wv, nb)))
            sw = swv = 0.0
            for k in range(len(x)):
                if not inb[k] or not (c0 <= col[k] <= c1 and r0 <= row[k] <= r1):
                    continue
                du = float(abs(f32(u0 - u[k]))); dv = float(abs(f32(v0 - w_[k])))
                d2 = (du * fx) ** 2 + (dv * fy) ** 2
                if not d2 < 400.0: continue
                d10 = 10 * np.sqrt(d2); k10 = int(d10); t = d10 - k10
                w = (1 - t) * table[k10] + t * table[k10 + 1]
                sw += w; swv += w * v[k]
            est[j, i] = swv / sw if sw > 0 else -1e10
    return xn, xs, yn, ys, est

x, y, v = data()
xn, xs, yn, ys, est = grid(x, y, v, (0.0, 10.0), (0.0, 5.0), 10.0, 15.0, 12, 7)
np.set_printoptions(precision=17)
print("xNodes", ", ".join(repr(float(a)) for a in xn))
print("xScales", ", ".join(repr(float(a)) for a in xs))
print("yNodes", ", ".join(repr(float(a)) for a in yn))
print("yScales", ", ".join(repr(float(a)) for a in ys))
for j in range(est.shape[0]):
    print("row", ", ".join("%.12g" % a for a in est[j]))
