#include "stationmatching.h"

#include "calendar.h"
#include "huxcollection.h"
#include "huximportstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "platform.h"
#include "textutils.h"

#include <algorithm>
#include <cmath>

namespace {

bool present(double v)
{
    return !HUX::isMissing(v) && std::isfinite(v) && std::fabs(v) < 2147483647.0;
}

} // namespace

int metaIndexOfKind(const HUXCollection *collection, int varType)
{
    if (!collection)
        return -1;
    for (int i = 0; i < collection->metaVariableCount(); ++i) {
        const HUXVariable *v = collection->metaVariable(i);
        if (v && v->varType() == varType)
            return i;
    }
    return -1;
}

MatchKeys importStationKeys(HUXImportStation &station, const HUXCollection *collection)
{
    MatchKeys keys;
    const HUXImportStation::HeaderFields &h = station.header();
    if (present(h.year) && present(h.month) && present(h.day)) {
        keys.time = absoluteDay(int(h.year), int(h.month), int(h.day));
        if (present(h.hour) && present(h.minute))
            keys.time += dayFraction(int(h.hour), int(h.minute), present(h.second) ? h.second : 0.0);
    }
    const int edmoIndex = metaIndexOfKind(collection, HUXVariable::METAEDMOCODE);
    if (edmoIndex >= 0) {
        keys.hasEdmo = true;
        bool ok = false;
        keys.edmo = station.metaText(edmoIndex).trimmed().toInt(&ok, 10);
        if (!ok)
            keys.edmo = HUX::MissingInt;
    }
    const int cdiIndex = metaIndexOfKind(collection, HUXVariable::METALOCALCDIID);
    if (cdiIndex >= 0) {
        keys.hasCdi = true;
        QString cdi = station.metaText(cdiIndex);
        if (cdi.isEmpty())
            cdi = h.localCdiId;
        keys.cdiHash = hashString64(storedMetaText(collection, HUXVariable::METALOCALCDIID, cdi));
    }
    return keys;
}

QString storedMetaText(const HUXCollection *collection, int varType, const QString &text)
{
    const int index = metaIndexOfKind(collection, varType);
    const HUXVariable *v = index < 0 ? nullptr : collection->metaVariable(index);
    if (!v || v->valueType() != HUXVariable::TEXT)
        return text;
    const QByteArray bytes = Platform::toLocal8Bit(text);
    const int room = std::max(0, v->byteLength() - 1);
    if (bytes.size() <= room)
        return text;
    return Platform::fromLocal8Bit(bytes.left(room));
}

double longitudeKey(double longitude)
{
    return (longitude < 0.0 ? longitude + 360.0 : longitude) * 1e7;
}

double circularLongitudeDistance(double a, double b, double turn)
{
    double d = std::fmod(std::fabs(a - b), turn);
    return std::min(d, turn - d);
}
