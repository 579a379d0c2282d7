#include "importtexts.h"

QString joinNonEmpty(const QStringList &texts)
{
    QString joined;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts.at(i).isEmpty())
            continue;
        if (i > 0)
            joined += QLatin1String(" | ");
        joined += texts.at(i);
    }
    return joined;
}
