#include "neutraldensity.h"

#include "huxerror.h"

#include <QDir>
#include <QFile>

#include <new>
#include <string>

using namespace NeutralDensity;

namespace {

bool failLoad(const QString &text)
{
    HUX::failCode(0, text);
    return false;
}

bool failFile(const QString &path, const std::string &reason)
{
    return failLoad(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                 QString::fromStdString(reason)));
}

bool readFile(const QString &path, int64_t size, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failLoad(
            QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    *bytes = file.read(size);
    return true;
}

const unsigned char *data(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

NdGrid gridOf(const RNeutralDensity &state)
{
    NdGrid g;
    g.levelCounts = state.levelCounts;
    g.oceans = state.oceans;
    g.longitudes = state.longitudes;
    g.latitudes = state.latitudes;
    g.pressures = state.pressures;
    g.castTable = state.castTable.get();
    return g;
}

} // namespace

RNeutralDensity *loadNeutralDensityData(const QString &folder)
{
    std::unique_ptr<RNeutralDensity> state(new (std::nothrow) RNeutralDensity);
    if (!state) {
        failLoad(QStringLiteral("no memory for the neutral density data"));
        return nullptr;
    }
    // No folder is not the current one.
    if (folder.isEmpty()) {
        failLoad(QStringLiteral("no neutral density folder given"));
        return nullptr;
    }
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString gridPath = base + QStringLiteral("llp.fdt");
    const QString castPath = base + QStringLiteral("stga.fdt");
    QByteArray grid, casts;
    bool bigEndian = false;
    std::string reason;
    const NdGridTables tables{state->levelCounts, state->oceans, state->longitudes,
                              state->latitudes, state->pressures};
    if (!readFile(gridPath, GridFileSize, &grid))
        return nullptr;
    if (!ndDecodeGrid(data(grid), grid.size(), tables, &bigEndian, &reason)) {
        failFile(gridPath, reason);
        return nullptr;
    }
    if (!readFile(castPath, CastFileSize, &casts))
        return nullptr;
    state->castTable.reset(new (std::nothrow) float[Casts * CastValues]);
    if (!state->castTable) {
        failLoad(QStringLiteral("no memory for the neutral density casts"));
        return nullptr;
    }
    if (!ndDecodeCasts(data(casts), casts.size(), bigEndian, state->castTable.get(), &reason)) {
        failFile(castPath, reason);
        return nullptr;
    }
    state->loaded = 1;
    return state.release();
}

void freeNeutralDensityData(RNeutralDensity *state)
{
    if (!state)
        return;
    state->castTable.reset();
    state->loaded = 0;
    for (NdCast &c : state->corners)
        c = NdCast();
}

int ndReadCasts(double lon, double lat, RNeutralDensity *state)
{
    if (!state || !state->loaded)
        return 1;
    return ndCornerCasts(gridOf(*state), lon, lat, state->corners, state->cornerTheta,
                         state->cornerRootS);
}

int gammaN(const double *s, const double *t, const double *p, int n, double lon, double lat,
           double *gamma, double *dgLo, double *dgHi, double missing, RNeutralDensity *state)
{
    // Every result is missing until a label replaces it, so that no failure
    // leaves a caller's old values behind.
    for (int k = 0; k < n; ++k)
        gamma[k] = dgLo[k] = dgHi[k] = missing;
    if (!ndPlacePosition(&lon, lat) || ndReadCasts(lon, lat, state) != 0)
        return 1;
    const NdSite site = ndSite(state->corners, lon, lat);
    for (int k = 0; k < n; ++k) {
        if (!ndValidBottle(s[k], t[k], p[k]))
            continue;
        double g, lo, hi;
        if (ndLabelBottle(state->corners, site, float(s[k]), float(t[k]), float(p[k]), &g, &lo,
                          &hi))
            gamma[k] = g, dgLo[k] = lo, dgHi[k] = hi;
    }
    return 0;
}
