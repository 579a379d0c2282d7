/*
 * Finds the first polygon block of an open file and gathers its points in two parallel vectors.
 * readGobPolygon() goes forward from the current file position: it skips to the block, checks the
 * settings in their fixed order, then reads the points. Each helper takes up at the line where the
 * one before stopped, so the order of calls mirrors the file format. A result other than Read
 * leaves both vectors empty.
 */
#include "gobpolygon.h"

#include <QByteArray>
#include <QList>

#include <cmath>

namespace {

// One line without its line end; false at the end of the file.
bool readLine(std::FILE *file, QByteArray *line)
{
    line->clear();
    char buffer[4096];
    bool any = false;
    // A call of fgets() returns at most 4095 characters here, so a longer line arrives in pieces
    // that are joined until its line end or the end of the file.
    while (std::fgets(buffer, sizeof buffer, file)) {
        any = true;
        line->append(buffer);
        if (line->endsWith('\n'))
            break;
    }
    while (line->endsWith('\n') || line->endsWith('\r'))
        line->chop(1);
    return any;
}

bool isNumber(const QByteArray &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

// "key=number" with the expected key.
bool readSetting(std::FILE *file, const char *key, double *value)
{
    QByteArray line;
    if (!readLine(file, &line))
        return false;
    const QByteArray prefix = QByteArray(key) + '=';
    return line.startsWith(prefix) && isNumber(line.mid(prefix.size()), value);
}

// Apart from the point count, the values are only checked to be numbers and then dropped.
bool readSettings(std::FILE *file, int version, int *nPts)
{
    static const char *const before4[] = {"clip", "iOrder", "isFixed", "doSmooth", "LineColor",
                                          "LineType", "LineWidth", "FillColor"};
    static const char *const symbols[] = {"SymbolTypeAtStart", "SymbolSizeAtStart",
                                          "SymbolTypeAtEnd", "SymbolSizeAtEnd"};
    double value = 0.0;
    if (version >= 3 && !readSetting(file, "coordinates", &value))
        return false;
    for (const char *key : before4)
        if (!readSetting(file, key, &value))
            return false;
    if (version >= 4)
        for (const char *key : symbols)
            if (!readSetting(file, key, &value))
                return false;
    double count = 0.0;
    // Refuses a count such as 3.5, and one above the largest int before the cast.
    if (!readSetting(file, "nPts", &count) || count != std::trunc(count) || count > 2147483647.0)
        return false;
    *nPts = static_cast<int>(count);
    return readSetting(file, "nStrokePts", &value);
}

bool readPoint(std::FILE *file, double *x, double *y)
{
    QByteArray line;
    if (!readLine(file, &line))
        return false;
    // Runs of blanks or tabs count as one separator, and fields after the second are ignored.
    const QList<QByteArray> fields = line.simplified().split(' ');
    return fields.size() >= 2 && isNumber(fields[0], x) && isNumber(fields[1], y);
}

} // namespace

GobPolygon::Result readGobPolygon(std::FILE *file, int version, GobPolygon *polygon)
{
    polygon->x.clear();
    polygon->y.clear();
    QByteArray line;
    bool found = false;
    while (!found && readLine(file, &line))
        found = line.contains(":POLYGON");
    if (!found)
        return GobPolygon::NoBlock;
    int nPts = 0;
    if (!readSettings(file, version, &nPts))
        return GobPolygon::BadBlock;
    if (nPts < 3)
        return GobPolygon::TooFewPoints;
    for (int i = 0; i < nPts; ++i) {
        double x = 0.0, y = 0.0;
        if (!readPoint(file, &x, &y)) {
            polygon->x.clear();
            polygon->y.clear();
            return GobPolygon::BadBlock;
        }
        polygon->x.push_back(x);
        polygon->y.push_back(y);
    }
    return GobPolygon::Read;
}
