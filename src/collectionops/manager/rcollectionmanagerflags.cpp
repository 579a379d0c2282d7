// Quality-flag rewrites: of one sample, of a station's own flag, and of
// one variable's flags over a scope of stations, each change recorded in
// the station's edit history under "EDITFLAGS".

#include "rcollectionmanager.h"

#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rlistedstations.h"
#include "rmanagedview.h"
#include "rprogress.h"
#include "rqualityflagprompt.h"
#include "rstation.h"

#include <QVector>

namespace {

// Replaces quality-flag codes in stations of the open collection and writes the altered stations
// back to it. For a variable's flags, assignQualityFlags gets the user's choice and passes it to
// rewriteQualityFlags, which turns the action id into a list of stations and works through them
// one at a time. A flag on a whole sample or station goes through assignOwnQualityFlag instead.
// Both paths edit a private RStation, hold exclusive access around the writes, log a change after
// its write has succeeded, and then reload the collection's working station so that it does not
// keep the old flags.
constexpr int AssigningFlagsTask = 2;
constexpr const char *EditFlagsAction = "EDITFLAGS";
constexpr int SamplesPerEntry = 20;

// The action ids that select a scope. FirstWindow to LastWindow is a range with one id per plot
// window: 440 is window 1 and 489 is window 50.
enum FlagScope {
    CurrentSample = 432,
    CurrentStation = 433,
    ValidStations = 434,
    WholeCollection = 435,
    FirstWindow = 440,
    LastWindow = 489
};

// A flag code is one Latin-1 character, so byte 49 gives "1" and not "49".
QString codeText(quint8 code)
{
    return QString(QChar::fromLatin1(static_cast<char>(code)));
}

// The history text of one batch of samples, recorded every 20 samples and
// at the end of the station.
class FlagBatch
{
public:
    // The batch keeps the station pointer without owning it, so the station must outlive the batch
    // and still hold the same data when record() runs.
    FlagBatch(RCollection *c, RStation *station, const QString &head, quint8 newCode,
              const QString &userText)
        : m_collection(c), m_station(station), m_head(head), m_newCode(newCode), m_user(userText)
    {
    }

    // The head opens an entry and a blank separates later items. With 45 samples the entries hold
    // 20, 20 and 5 items.
    void add(const QString &item)
    {
        m_text += m_count == 0 ? m_head : QStringLiteral(" ");
        m_text += item;
        if (++m_count == SamplesPerEntry)
            close();
    }
    // Finishes the entry being built, for example "{10:1 20:1} -> 4" after the variable part of
    // the head. With no items it does nothing, so a last call after exactly 20 samples adds no
    // empty entry.
    void close()
    {
        if (m_count == 0)
            return;
        m_text += QStringLiteral("} -> ") + codeText(m_newCode);
        m_entries << m_text;
        m_text.clear();
        m_count = 0;
    }
    // Recorded only once the station is written.
    void record()
    {
        for (const QString &entry : qAsConst(m_entries))
            m_collection->logStationEdit(QLatin1String(EditFlagsAction), entry, m_station, m_user);
        m_entries.clear();
    }

private:
    RCollection *m_collection;
    RStation *m_station;
    QString m_head;
    quint8 m_newCode;
    QString m_user;
    QString m_text;
    QStringList m_entries;
    int m_count = 0;
};

} // namespace

// Returns the number of samples rewritten, 0 also when the user cancels. The views are notified
// here and not in rewriteQualityFlags, so a direct caller of that method has to tell them itself.
int RCollectionManager::assignQualityFlags(int variableId, int actionId)
{
    RCollection *c = m_collection.get();
    HUXVariable *var = c ? c->variable(variableId) : nullptr;
    const int current = m_currentView ? m_currentView->currentStation() : -1;
    if (!var || current < 0 || !m_flagPrompt)
        return 0;
    RStation station(c, RCollection::WorkingStationCapacity);
    const quint8 *flags = station.readData(current) == HUX::NoErr ? station.qualityFlags(var) : nullptr;
    const HUXQualityFlagSet *scheme = var->qualityFlagSet();
    if (!flags || !scheme)
        return 0;
    // The prompt gets the sample's present flag as its preset when a single sample is meant; -1
    // stands for no preset.
    int initial = -1;
    const int sample = m_currentView->currentSample();
    if (actionId == CurrentSample && sample >= 0 && sample < station.sampleCount())
        initial = scheme->findFlag(static_cast<char>(flags[sample]));
    RQualityFlagPrompt::Choice choice;
    if (!m_flagPrompt->chooseFlag(var->displayLabel(), *scheme, initial, true, &choice))
        return 0;
    if (actionId != CurrentSample && actionId != CurrentStation
        && ask(QStringLiteral("Change Quality Flags"),
               QStringLiteral("Really want to change and re-write quality flags?"), YesNoAnswer::Yes,
               false)
               != YesNoAnswer::Yes)
        return 0;
    const int changed =
        rewriteQualityFlags(variableId, actionId, choice.newFlag, choice.mode, choice.comparisonFlag, QString());
    if (changed > 0)
        for (RManagedView *view : qAsConst(m_views))
            view->onQualityFlagsChanged(variableId);
    return changed;
}

// Mode 0 changes every sample in scope, mode 1 those whose flag equals the comparison flag, and
// mode 2 those whose flag differs from it. newFlag and comparisonFlag are positions in the
// variable's flag set, not codes.
int RCollectionManager::rewriteQualityFlags(int variableId, int actionId, int newFlag, int mode,
                                            int comparisonFlag, const QString &userText)
{
    RCollection *c = m_collection.get();
    HUXVariable *var = c ? c->variable(variableId) : nullptr;
    const HUXQualityFlagSet *scheme = var ? var->qualityFlagSet() : nullptr;
    if (!scheme || mode < 0 || mode > 2 || newFlag < 0 || newFlag >= scheme->flagCount())
        return 0;
    const quint8 newCode = static_cast<quint8>(scheme->flagCode(newFlag));
    const quint8 comparison =
        comparisonFlag >= 0 && comparisonFlag < scheme->flagCount() ? static_cast<quint8>(scheme->flagCode(comparisonFlag)) : 0;
    // Code 0 marks a missing comparison flag here, and modes 1 and 2 cannot decide anything
    // without one.
    if (mode != 0 && comparison == 0)
        return 0;

    // The scope: stations in order, and for a window its samples of each.
    QVector<int> stations;
    // Runs parallel to stations: entry k holds the sample indices of stations[k], so the two lists
    // must keep the same order.
    QVector<QVector<int>> windowSamples;
    const bool window = actionId >= FirstWindow && actionId <= LastWindow;
    const int currentStation = m_currentView ? m_currentView->currentStation() : -1;
    const int currentSample = m_currentView ? m_currentView->currentSample() : -1;
    if (actionId == CurrentSample || actionId == CurrentStation) {
        if (currentStation >= 0)
            stations << currentStation;
    } else if (actionId == ValidStations) {
        if (const RListedStations *listed = m_currentView ? m_currentView->listedStations() : nullptr)
            for (int i = 0; i < listed->count(); ++i)
                stations << listed->stationIndex(i);
    } else if (actionId == WholeCollection) {
        for (int i = 0; i < c->stationCount(); ++i)
            stations << i;
    } else if (window) {
        if (!m_currentView
            || !m_currentView->windowSamples(actionId - FirstWindow + 1, &stations, &windowSamples))
            return 0;
    } else {
        return 0;
    }
    if (actionId == CurrentSample && currentSample < 0)
        return 0;

    // All checks that can return early come before this point. From here on the code must reach
    // the release at the end, which is why a failed write leaves the loop by break and not by
    // return.
    if (!c->setExclusiveAccess(true))
        return 0;
    const int perStep = window ? 500 : 1000;
    // Small scopes show no progress. For 2500 stations outside a window, begin() gets 2 and the
    // steps fall at k = 1000 and k = 2000.
    const int depth = m_progress && stations.size() > perStep
                          ? m_progress->begin(AssigningFlagsTask, stations.size() / perStep)
                          : 0;
    const HUXVariable *primary = c->primaryVariable();
    // One buffer serves all stations. The value and flag pointers are therefore fetched again
    // after each readData.
    RStation station(c, RCollection::WorkingStationCapacity);
    int changed = 0;
    for (int k = 0; k < stations.size(); ++k) {
        if (depth && k > 0 && k % perStep == 0)
            m_progress->step(false);
        const int index = stations.at(k);
        if (index < 0 || station.readData(index) != HUX::NoErr)
            continue;
        const double *primaryValues = primary ? station.varValues(primary, false) : nullptr;
        quint8 *flags = station.qualityFlags(var);
        if (!flags)
            continue;
        const int n = station.sampleCount();
        QVector<int> samples;
        if (window) {
            samples = windowSamples.value(k);
        } else if (actionId == CurrentSample) {
            samples << currentSample;
        } else {
            samples.reserve(n);
            for (int s = 0; s < n; ++s)
                samples << s;
        }
        const QString head = var->displayLabel() + QStringLiteral(" @ ")
                             + (primaryValues && primary ? primary->displayLabel() : QStringLiteral("Sample ID"))
                             + QStringLiteral(" = {");
        FlagBatch batch(c, &station, head, newCode, userText);
        int changedHere = 0;
        for (int s : qAsConst(samples)) {
            // The sample index may come from the view or a window, so it is checked against the
            // station as just read.
            if (s < 0 || s >= n)
                continue;
            const quint8 old = flags[s];
            if ((mode == 1 && old != comparison) || (mode == 2 && old == comparison))
                continue;
            const double p = primaryValues ? primaryValues[s] : HUX::MissingValue;
            // Samples are identified by their primary value, or by a number counted from 1 where
            // that is missing: index 4 with old flag "1" becomes "#5:1".
            batch.add(HUX::isMissing(p) ? QStringLiteral("#%1:%2").arg(s + 1).arg(codeText(old))
                                        : QStringLiteral("%1:%2").arg(p, 0, 'g', 6).arg(codeText(old)));
            flags[s] = newCode;
            ++changedHere;
        }
        // Closes the last, partly filled entry; record() passes on closed entries only.
        batch.close();
        if (changedHere == 0)
            continue;
        // The history and the count follow the station onto the disk: a
        // station that cannot be written keeps its flags, and the run stops.
        if (station.write(index, false, false) != HUX::NoErr) {
            if (!m_host->isQuiet())
                m_host->reportStatus(HUX::CollWriteErr, QStringLiteral("Change Quality Flags"), c->path());
            m_host->addSessionLogLine(RCollectionManagerHost::LogFailure,
                                      QStringLiteral("Quality flags of station %1 not written: %2")
                                          .arg(index)
                                          .arg(HUX::lastErrorText()));
            // Stations written before the failure stay changed, logged and counted, so the result
            // can be above 0 after an incomplete run.
            break;
        }
        // Must run before the next readData, since the batch logs through the same station object.
        batch.record();
        changed += changedHere;
    }
    if (depth)
        m_progress->end(depth);
    c->setExclusiveAccess(false);
    if (changed > 0 && c->workingStation() && currentStation >= 0)
        c->workingStation()->readData(currentStation);
    return changed;
}

int RCollectionManager::assignSampleQualityFlag()
{
    return assignOwnQualityFlag(true);
}

int RCollectionManager::assignStationQualityFlag()
{
    return assignOwnQualityFlag(false);
}

// Returns 1 when the new flag was written, otherwise 0. Of the user's choice just newFlag matters
// here; mode and comparisonFlag are not used.
int RCollectionManager::assignOwnQualityFlag(bool sampleFlag)
{
    RCollection *c = m_collection.get();
    const int index = m_currentView ? m_currentView->currentStation() : -1;
    const int sample = m_currentView ? m_currentView->currentSample() : -1;
    const HUXQualityFlagSet *scheme = c ? (sampleFlag ? c->sampleQualityFlagSet() : c->stationQualityFlagSet())
                                        : nullptr;
    if (!scheme || index < 0 || !m_flagPrompt)
        return 0;
    RStation station(c, RCollection::WorkingStationCapacity);
    if (station.readData(index) != HUX::NoErr)
        return 0;
    quint8 *flags = sampleFlag ? station.sampleQualityFlags() : nullptr;
    if (sampleFlag && (!flags || sample < 0 || sample >= station.sampleCount()))
        return 0;
    const quint8 old = sampleFlag ? flags[sample] : station.stationQualityFlag();
    RQualityFlagPrompt::Choice choice;
    if (!m_flagPrompt->chooseFlag(sampleFlag ? QStringLiteral("Entire Sample") : QStringLiteral("Entire Station"),
                                  *scheme, scheme->findFlag(static_cast<char>(old)), false, &choice)
        || choice.newFlag < 0 || choice.newFlag >= scheme->flagCount())
        return 0;
    const quint8 code = static_cast<quint8>(scheme->flagCode(choice.newFlag));
    // Choosing the present flag again ends here, with no write and no history entry.
    if (code == old)
        return 0;
    if (!c->setExclusiveAccess(true))
        return 0;
    if (sampleFlag) {
        // The setter takes the flags of all samples, so the full array is copied and one element
        // replaced.
        QVector<quint8> changed(flags, flags + station.sampleCount());
        changed[sample] = code;
        station.setSampleQualityFlags(changed.size(), changed.constData());
    } else {
        station.setStationQualityFlag(code);
    }
    const bool written = station.write(index, false, false) == HUX::NoErr;
    // For index 4 changed from "1" to "4" the entry reads "Sample Flag @ Sample ID = {#5:1} -> 4".
    if (written)
        c->logStationEdit(QLatin1String(EditFlagsAction),
                          sampleFlag ? QStringLiteral("Sample Flag @ Sample ID = {#%1:%2} -> %3")
                                           .arg(sample + 1)
                                           .arg(codeText(old), codeText(code))
                                     : QStringLiteral("Station Flag  %1 -> %2").arg(codeText(old), codeText(code)),
                          &station, QString());
    c->setExclusiveAccess(false);
    if (written && c->workingStation())
        c->workingStation()->readData(index);
    return written ? 1 : 0;
}
