#include "plothelpers.h"

#include "fileutils.h"
#include "gifwriter.h"
#include "huxerror.h"
#include "linearalgebra.h"
#include "missingvalues.h"
#include "numericcast.h"
#include "rtextbox.h"
#include "statistics.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double SteepSlope = -1e10;

// y = m x + c through (px, py).
double intercept(double m, double px, double py) { return py - m * px; }

} // namespace

int polylineBand(const double *x, const double *y, int n, double *outX, double *outY, double w,
                 double *dx, double *dy)
{
    if (n < 2)
        return 0;
    std::vector<double> slope(static_cast<size_t>(n));
    std::vector<double> ownOx, ownOy;
    if (!dx) {
        ownOx.resize(static_cast<size_t>(n));
        dx = ownOx.data();
    }
    if (!dy) {
        ownOy.resize(static_cast<size_t>(n));
        dy = ownOy.data();
    }
    // dx holds oy and dy holds ox: they are the components of the normal.
    double *oy = dx;
    double *ox = dy;

    for (int i = 0; i + 1 < n; ++i) {
        const double sx = x[i + 1] - x[i];
        const double sy = y[i + 1] - y[i];
        const double m = sx == 0.0 ? SteepSlope : sy / sx;
        if (sx == 0.0 || std::fabs(m) > 50.0) {
            slope[i] = SteepSlope;
            ox[i] = 0.0;
            oy[i] = std::copysign(w, sy);
        } else {
            slope[i] = m;
            ox[i] = std::copysign(w / std::sqrt(1.0 + m * m), sx);
            oy[i] = ox[i] * m;
        }
    }
    slope[n - 1] = slope[n - 2];
    ox[n - 1] = ox[n - 2];
    oy[n - 1] = oy[n - 2];

    auto setPair = [&](int i, double lx, double ly, double rx, double ry) {
        outX[i] = lx;
        outY[i] = ly;
        outX[2 * n - 1 - i] = rx;
        outY[2 * n - 1 - i] = ry;
    };
    auto plain = [&](int i, int s) {
        setPair(i, x[i] - oy[s], y[i] + ox[s], x[i] + oy[s], y[i] - ox[s]);
    };

    plain(0, 0);
    plain(n - 1, n - 2);
    for (int i = 1; i + 1 < n; ++i) {
        const double a = slope[i - 1];
        const double b = slope[i];
        if ((std::fabs(a) > 25.0 && std::fabs(b) > 25.0) || std::fabs(a - b) < 0.1) {
            plain(i, i);
            continue;
        }
        // Offset points of the previous and this point on each side (side
        // +1 left, -1 right), each with its own segment's offsets.
        double px[2], py[2];
        for (int side = 0; side < 2; ++side) {
            const double sgn = side == 0 ? 1.0 : -1.0;
            const double pX = x[i - 1] - sgn * oy[i - 1];
            const double pY = y[i - 1] + sgn * ox[i - 1];
            const double cX = x[i] - sgn * oy[i];
            const double cY = y[i] + sgn * ox[i];
            if (a != SteepSlope && b != SteepSlope) {
                const double ca = intercept(a, pX, pY);
                const double cb = intercept(b, cX, cY);
                px[side] = (cb - ca) / (a - b);
                py[side] = b * px[side] + cb;
            } else if (b == SteepSlope) {
                px[side] = cX;
                py[side] = a * cX + intercept(a, pX, pY);
            } else {
                px[side] = pX;
                py[side] = b * pX + intercept(b, cX, cY);
            }
        }
        setPair(i, px[0], py[0], px[1], py[1]);
    }
    outX[2 * n] = outX[0];
    outY[2 * n] = outY[0];
    return 2 * n + 1;
}

void polylineBandPolygon(const double *x, const double *y, int n, QPolygon *out, double w,
                         double *dx, double *dy)
{
    out->clear();
    if (n < 2)
        return;
    const size_t size = 2 * static_cast<size_t>(n) + 1;
    std::vector<double> bx(size), by(size);
    if (polylineBand(x, y, n, bx.data(), by.data(), w, dx, dy) != 2 * n + 1)
        return;
    out->reserve(static_cast<int>(size));
    for (size_t i = 0; i < size; ++i)
        out->append(QPoint(saturatingTrunc(bx[i]), saturatingTrunc(by[i])));
}

QPolygon rotatedBoxPolygon(double angle, int cx, int cy, const RTextBox *box, double xFactor,
                           double yFactor)
{
    QPolygon polygon;
    if (!box)
        return polygon;
    const double mx = box->width * (xFactor - 1.0) / 2.0;
    const double my = box->lineHeight * (yFactor - 1.0) / 2.0;
    const double left = box->x[0] - mx;
    const double right = box->x[1] + mx;
    const double bottom = box->y[0] + my;
    const double top = box->y[2] - my;
    const double c = std::cos(angle * Pi / 180.0);
    const double s = std::sin(angle * Pi / 180.0);
    const double corners[5][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top},
                                  {left, bottom}};
    polygon.reserve(5);
    for (const auto &corner : corners) {
        const double u = corner[0];
        const double v = corner[1];
        polygon.append(QPoint(saturatingTrunc(u * c + v * s) + cx, saturatingTrunc(v * c - u * s) + cy));
    }
    return polygon;
}

QRect centredRect(int cx, int cy, int w, int h)
{
    return QRect(cx - w / 2 - 1, cy - h / 2 - 1, w, h);
}

double deviceFontScale(double ratio) { return ratio * 1.125; }

int legacyColorIndex(int code)
{
    static const int table[] = {-2, -1, 0, 1, 2, 3, 5, 7};
    return table[std::min(std::max(code, -2), 5) + 2];
}

double layerColorIndex(int i, int n, int first, int last, bool colorMode)
{
    if (colorMode) {
        if (n == 1)
            return std::max(first, last);
        const double v = static_cast<double>(n - i - 1) * (last - first) / (n - 1) + first;
        return std::min(std::max(v, static_cast<double>(std::min(first, last))),
                        static_cast<double>(std::max(first, last)));
    }
    const float base = n == 0 ? 1.45f : 1.85f;
    const float step = 0.55f / static_cast<float>(std::max(n, 2) - 1);
    return std::min(30.0f, (base - static_cast<float>(i) * step) * 16.0f);
}

namespace {

// Formats Qt writes itself, with the settings each is stored with.
bool writeWithQt(const QImage &image, QIODevice *device, const QString &format,
                 const QString &description, QString *error)
{
    QImageWriter writer(device, format.toLatin1());
    writer.setText(QStringLiteral("Description"), description);
    if (format == QLatin1String("png")) {
        writer.setCompression(100);
        writer.setQuality(-1);
    } else {
        writer.setCompression(1);
        writer.setQuality(80);
    }
    if (format == QLatin1String("jpg"))
        writer.setOptimizedWrite(true);
    if (writer.write(image))
        return true;
    *error = writer.errorString();
    return false;
}

} // namespace

bool writeImageFile(const QImage &image, const QString &fileName, const QString &format,
                    const QString &description)
{
    // Written beside the old file and renamed over it, so a failed write
    // leaves any earlier image in place and no partial file behind.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        HUX::fail(HUX::FileOpenErr, QStringLiteral("cannot open %1 for writing: %2")
                                        .arg(fileName, file.errorString()));
        return false;
    }
    QString error;
    bool written = false;
    if (format.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0) {
        // Qt reads GIF but has no writer for it.
        QImage described = image;
        described.setText(QStringLiteral("Description"), description);
        written = writeGifImage(described, &file, &error);
    } else {
        written = writeWithQt(image, &file, format, description, &error);
    }
    if (!written) {
        file.cancelWriting();
        HUX::fail(HUX::FileWriteErr, QStringLiteral("cannot write %1: %2").arg(fileName, error));
        return false;
    }
    QString why;
    if (!commitSaveFile(file, &why)) {
        HUX::fail(HUX::FileWriteErr, QStringLiteral("cannot write %1: %2").arg(fileName, why));
        return false;
    }
    return true;
}
