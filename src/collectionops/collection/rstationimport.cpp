// A station taking over the content of an imported station buffer.

#include "rstation.h"

#include "huximportstation.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pstation.h"
#include "rcollection.h"

void RStation::setDefersPoolTexts(bool on)
{
    record()->setDefersPoolTexts(on);
}

void RStation::resolvePoolTexts(QVector<RStringDictionary::Hint> *hints)
{
    record()->resolvePoolTexts(hints);
}

bool RStation::poolTextsDeferrable(const HUXImportStation *import)
{
    return record()->poolTextsDeferrable(import);
}

void RStation::setMetaFromImportStation(HUXImportStation *import)
{
    if (import)
        record()->setHeaderFromImport(import);
}

HUX::Status RStation::setDataFromImportStation(HUXImportStation *import,
                                               const QVector<quint8> &sampleFlags, bool *truncated)
{
    bool cut = false;
    if (truncated)
        *truncated = false;
    if (!import || !m_collection)
        return HUX::BadParameter;
    // The station holds as many samples as the buffer's first column; a
    // column with values beyond them would lose its tail unnoticed.
    const int m = import->sampleCount();
    const int columns = m_collection->variableCount();
    // The first column (in index order) with values beyond the samples.
    const HUXVariable *longVar = nullptr;
    int longBeyond = 0;
    import->forEachFilledColumn(columns, [&](int j, const HUXImportStation::Column &column) {
        if (longVar || (column.values.size() <= m && column.texts.size() <= m))
            return;
        const HUXVariable *var = m_collection->variable(j);
        if (!var)
            return;
        int beyond = 0;
        for (int i = m; i < column.values.size(); ++i)
            beyond += HUX::isMissing(column.values.at(i)) ? 0 : 1;
        for (int i = m; i < column.texts.size(); ++i)
            beyond += column.texts.at(i).isEmpty() ? 0 : 1;
        if (beyond > 0) {
            longVar = var;
            longBeyond = beyond;
        }
    });
    if (longVar)
        return HUX::fail(HUX::InvalidStationData,
                         QStringLiteral("%1 has %2 values beyond the station's %3 samples")
                             .arg(longVar->label())
                             .arg(longBeyond)
                             .arg(m));
    PStation *r = record();
    const int taken = r->setDataFromImport(import, &cut);
    if (truncated)
        *truncated = cut;

    // The storage cuts a station to its format's limits by itself; any
    // other column it refused means the station holds only part of what
    // was delivered. When the limits cut columns, the refused ones cannot
    // be told apart from those and the cut is what is reported.
    const int n = r->sampleCount();
    if (!cut) {
        const HUXVariable *refused = nullptr;
        import->forEachFilledColumn(columns, [&](int j, const HUXImportStation::Column &column) {
            if (refused || qMin(m, column.count) <= 0)
                return;
            const HUXVariable *var = m_collection->variable(j);
            if (var && !r->valueRecord(var->id()))
                refused = var;
        });
        if (refused)
            return HUX::fail(HUX::OutOfMemory,
                             QStringLiteral("the samples of %1 could not be taken over")
                                 .arg(refused->label()));
    }
    if (taken <= 0 || n < 1)
        return HUX::NoErr;

    // One flag per sample the station holds: a cut station holds fewer
    // than the buffer delivered.
    if (sampleFlags.size() >= n) {
        setSampleQualityFlags(n, sampleFlags.constData());
        return HUX::NoErr;
    }
    QVector<quint8> flags = sampleFlags;
    const HUXQualityFlagSet *scheme = m_collection->sampleQualityFlagSet();
    const quint8 fill = static_cast<quint8>(scheme ? scheme->defaultFlag(false) : '1');
    while (flags.size() < n)
        flags.append(fill);
    setSampleQualityFlags(n, flags.constData());
    return HUX::NoErr;
}
