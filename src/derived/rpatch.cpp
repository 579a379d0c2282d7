#include "rpatch.h"

#include "fileutils.h"
#include "huxerror.h"
#include "planegeometry.h"
#include "platform.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>

int RPatch::contains(double px, double py) const
{
    const int n = std::min(x.size(), y.size());
    if (n < 3)
        return 0;
    // The test takes the y vertices writable but leaves them as they are.
    return pointInPolygon(x.constData(), const_cast<double *>(y.constData()), n, px, py);
}

namespace {

// A patch file is a few lines; anything much longer is no patch file.
constexpr qint64 MaxPatchFileBytes = 1 << 20;

void logFault(const QString &path, int line, const QString &what)
{
    const QString text =
        QStringLiteral("patch file %1, line %2: %3").arg(path).arg(line).arg(what);
    HUX::fail(HUX::FileReadErr, text);
    qWarning("%s", qPrintable(text));
}

// What follows the first blank of a trimmed label line, trimmed; empty for
// a line of the id alone.
QString labelOf(const QByteArray &line)
{
    const QByteArray trimmed = line.trimmed();
    const int blank = trimmed.indexOf(' ');
    return blank < 0 ? QString() : Platform::fromLocal8Bit(trimmed.mid(blank + 1).trimmed());
}

} // namespace

RPatch::RPatch(const QString &p) { load(p); }

bool RPatch::load(const QString &p)
{
    xInput = yInput = -1;
    x.clear();
    y.clear();
    xName.clear();
    yName.clear();
    path.clear();
    QFile file(p);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(MaxPatchFileBytes);
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    path = p;
    if (lines.size() < 3) {
        logFault(p, lines.size(), QStringLiteral("the file ends before the vertex count"));
        return true;
    }
    xName = labelOf(lines[0]);
    yName = labelOf(lines[1]);
    int n = 0;
    const QByteArray countText = lines[2].trimmed().left(2);
    if (std::sscanf(countText.constData(), "%2d", &n) != 1 || n < 0) {
        logFault(p, 3, QStringLiteral("no vertex count"));
        return true;
    }
    for (int i = 0; i < n; ++i) {
        float vx = 0, vy = 0;
        const int lineNo = 4 + i;
        if (lineNo - 1 >= lines.size()
            || std::sscanf(lines[lineNo - 1].constData(), "%f %f", &vx, &vy) != 2) {
            logFault(p, lineNo,
                     QStringLiteral("%1 of %2 vertices read").arg(i).arg(n));
            break;
        }
        x.append(double(vx));
        y.append(double(vy));
    }
    return true;
}

bool RPatch::save(const QString &p)
{
    path = p;
    QSaveFile file(p);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int n = x.size();
    QByteArray out;
    char buffer[128];
    out += QByteArray::number(xInput).rightJustified(2, ' ') + ' ' + Platform::toLocal8Bit(xName) + '\n';
    out += QByteArray::number(yInput).rightJustified(2, ' ') + ' ' + Platform::toLocal8Bit(yName) + '\n';
    out += QByteArray::number(n).rightJustified(2, ' ') + '\n';
    for (int i = 0; i < n; ++i) {
        std::snprintf(buffer, sizeof buffer, "%f %f\n", x[i], y[i]);
        out += buffer;
    }
    return file.write(out) == out.size() && commitSaveFile(file);
}

QVector<double> *RPatch::axisValues(int axis)
{
    if (axis == 0)
        return &x;
    if (axis == 1)
        return &y;
    return nullptr;
}

void RPatch::setPoints(int n, const double *px, const double *py)
{
    x.clear();
    y.clear();
    for (int i = 0; i < n; ++i) {
        x.append(px[i]);
        y.append(py[i]);
    }
    if (n >= 1 && (px[n - 1] != px[0] || py[n - 1] != py[0])) {
        x.append(px[0]);
        y.append(py[0]);
    }
}

void RPatch::setPoints(int n, const float *px, const float *py)
{
    QVector<double> dx(n), dy(n);
    for (int i = 0; i < n; ++i) {
        dx[i] = px[i];
        dy[i] = py[i];
    }
    setPoints(n, dx.constData(), dy.constData());
}

void RPatch::setAxis(int axis, int varId, const QString &name)
{
    if (axis == 0) {
        xInput = varId;
        xName = name;
    } else {
        yInput = varId;
        yName = name;
    }
}

void RPatch::setAxisVarId(int axis, int varId)
{
    if (axis == 0)
        xInput = varId;
    else
        yInput = varId;
}
