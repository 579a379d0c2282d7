// Writing the stations an import delivers into the target collection: as
// new stations, replacing the stations they match, or merged into or
// updating those. A station is always written as a new station; the ones it
// replaces are only marked here and deleted when the collection is
// finished.

#include "rimporter.h"

#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "mergesamplevalue.h"
#include "missingvalues.h"
#include "pstation.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rfilereader.h"
#include "rimportfiledialogs.h"
#include "rimporthost.h"
#include "stationmatching.h"
#include "sysutils.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Gives the fewest digits that read back as the same double, so 0.1 prints as "0.1" and not as
// 0.10000000000000001. The coordinates and sample values in messages go through here.
QString shortestText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// The samples of one data variable of a station as arrays of the station's
// sample count, missing where the station has none.
struct VariableSamples
{
    // Filled for numeric variables; for a text variable the array keeps its length but holds
    // missing values throughout.
    QVector<double> values;
    QVector<double> errors;
    QVector<quint8> flags;
    // Filled for non-numeric variables and left empty for numeric ones, so it may be indexed by
    // sample only after checking the variable's type.
    QStringList texts;
    QStringList infos;
    // Tells whether the station stored errors of the variable at all, which an array full of
    // missing values could not show. mergeStation uses it to write cleared errors back.
    bool hadErrors = false;
    bool hadInfos = false;

    // Refills every field, so one object can serve variable after variable without carrying data
    // over. The copies read n elements from the station's own arrays, so n must not exceed its
    // sample count; mergeStation passes exactly that count.
    void read(RStation *station, HUXVariable *var, int n)
    {
        const int id = var->id();
        values = QVector<double>(n, HUX::MissingValue);
        errors = QVector<double>(n, HUX::MissingValue);
        // Samples start out with the variable's flag for missing values, which stays in place when
        // the station has no samples of the variable.
        flags = QVector<quint8>(n, static_cast<quint8>(var->missingValueQualityFlag()));
        if (var->isNumeric()) {
            if (const double *v = station->varValues(var, false))
                std::copy(v, v + n, values.begin());
        }
        hadErrors = station->hasErrorValues(id);
        if (hadErrors) {
            if (const double *e = station->errorValues(var))
                std::copy(e, e + n, errors.begin());
        }
        if (station->varSampleCount(id) > 0) {
            if (const quint8 *f = station->qualityFlags(var))
                std::copy(f, f + n, flags.begin());
        }
        texts.clear();
        if (!var->isNumeric()) {
            for (int j = 0; j < n; ++j)
                texts.append(station->valueText(var, j));
        }
        hadInfos = station->hasSampleInfos(id);
        infos = hadInfos ? station->sampleInfos(var) : QStringList();
        // Pads a short or absent list with empty strings, so that callers can index infos up to n
        // - 1 without checking the size.
        while (infos.size() < n)
            infos.append(QString());
    }
};

} // namespace

// The buffer stays owned by the importer and is destroyed by resetWriting, so a pointer taken for
// one collection must not be kept for the next. It is null while no collection is being written.
RImportStation *RImporter::importStation() const
{
    return m_importStation.get();
}

// This station is borrowed from the target collection, unlike the buffer above, and is null
// between collections.
RStation *RImporter::targetStation() const
{
    return m_station;
}

// Brings the writing state back to empty and, given a collection, builds the buffers for it. A
// null collection ends writing. Histories still waiting are dropped here, so
// finishCollectionImport files the pending ones before it calls this.
void RImporter::resetWriting(RCollection *collection)
{
    m_stationFinder.reset();
    m_replacedBits.clear();
    m_matches.clear();
    m_matchCount = 0;
    m_lastKeyHash = 0;
    m_lastEdmo = -1;
    m_replacedCount = 0;
    m_rememberedAnswer = 0;
    m_preparedFailed = false;
    m_replacedBy.clear();
    m_inheritedAccessions.clear();
    m_pendingHistories.clear();
    m_deferredHistories.clear();
    m_deferHistories = false;

    // The import station holds a plain pointer to the buffer set, so it has to go before the set
    // does; below, the set is built first for the same reason.
    m_importStation.reset();
    m_existingStation.reset();
    m_bufferSet.reset();
    m_sampleMatcher.reset();
    m_station = nullptr;
    if (!collection)
        return;
    m_bufferSet = std::make_unique<HUXVariableSet>(collection->variableSet());
    m_importStation = std::make_unique<RImportStation>(m_bufferSet.get());
    m_existingStation = std::make_unique<RStation>(collection, RCollection::WorkingStationCapacity);
    m_sampleMatcher = std::make_unique<RSampleMatcher>(collection->settingsFilePath());
    m_station = collection->workingStation();
}

// Prepares the search for stations the collection held before the import. It returns false for a
// collection that started empty, as there is nothing to match. The kind of matching is fixed when
// the finder is built, so changing keyMatching means calling this again.
bool RImporter::setupDuplicateCheck(bool keyMatching)
{
    m_stationFinder.reset();
    m_replacedBits.clear();
    m_matches.clear();
    m_matchCount = 0;
    m_lastEdmo = -1;
    m_lastKeyHash = 0;
    m_replacedCount = 0;
    RCollection *collection = m_targetRCollection;
    if (!collection || !collection->isOpen() || m_initialStationCount < 1)
        return false;
    m_stationFinder = std::make_unique<RStationFinder>(collection, keyMatching);
    m_replacedBits = QBitArray(m_initialStationCount, false);
    // The finder writes its hits straight into this array through a raw pointer, so there is one
    // slot for each station present at the start.
    m_matches = QVector<int>(m_initialStationCount, -1);
    return true;
}

// The result is true in either case; whether the data could be taken over is left in
// m_preparedFailed, which writeStation tests before it writes.
bool RImporter::prepareStation(RStation *station)
{
    prepareInto(station, m_importStation.get(), &m_messageLog, &m_preparedFailed);
    return true;
}

// Fills a station from a buffer and reports through its arguments instead of the importer's
// members, so it can work on a station, buffer and log other than the current ones. With cleared
// set, the caller vouches that the station is already empty.
void RImporter::prepareInto(RStation *station, RImportStation *buffer, RMessageLog *log, bool *failed,
                            bool cleared) const
{
    *failed = false;
    if (!station || !buffer)
        return;
    if (!cleared)
        station->clear();
    station->setMetaFromImportStation(buffer);
    if (buffer->stationFlag() != 0)
        station->setStationQualityFlag(buffer->stationFlag());

    // This is a reference into the buffer, so default flags filled in here stay there after the
    // call. Without a flag scheme the character '1' is used.
    QVector<quint8> &flags = buffer->sampleFlags();
    if (flags.isEmpty()) {
        const HUXQualityFlagSet *scheme = m_targetRCollection ? m_targetRCollection->sampleQualityFlagSet() : nullptr;
        flags = QVector<quint8>(buffer->sampleCount(), static_cast<quint8>(scheme ? scheme->defaultFlag(false) : '1'));
    }
    bool truncated = false;
    if (station->setDataFromImportStation(buffer, flags, &truncated) != HUX::NoErr) {
        // Part of a station is not written: the rest would pass for all of it.
        *failed = true;
        log->addError(QStringLiteral("Station %1 not imported: %2")
                          .arg(station->label(false, false), HUX::lastErrorText()));
    } else if (truncated) {
        log->addInfo(QStringLiteral("Data of station %1 were truncated.").arg(station->label(false, false)));
    }
    station->setLoadedParts(5);
}

// Builds the history line that tells a station's origin: the import mode, the file the user chose
// and its source. For a reader working on a path with "unzip_" in it, the name of the file
// actually read is added, since the user's file does not tell it.
QString RImporter::makeHistoryLine() const
{
    QString details = QStringLiteral("source: %1 (%2)").arg(m_currentUserFile, sourceInfo());
    if (m_currentReader && m_currentReader->filePath().contains(QLatin1String("unzip_")))
        details += QStringLiteral(" file: %1").arg(QFileInfo(m_currentReader->filePath()).fileName());
    return collectionLogLine(QStringLiteral("IMPORT (%1)").arg(importModeNames.value(m_importMode)), details,
                             m_userName);
}

// Leaves the indices of matching stations in m_matches and returns their count. matchesAreNew
// tells the caller whether a search was made, so that hits of an earlier station are not marked
// and counted a second time.
int RImporter::findMatches(bool keyMatching, bool *matchesAreNew)
{
    *matchesAreNew = false;
    RCollection *collection = m_targetRCollection;
    RImportStation *buffer = m_importStation.get();
    if (!m_stationFinder || !buffer || m_matches.size() < m_initialStationCount)
        return 0;
    if (keyMatching) {
        // Key matching needs both metadata variables in the collection; without either one, no
        // station can match.
        if (collection->metaIndexOfType(HUXVariable::METAEDMOCODE) < 0 ||
            collection->metaIndexOfType(HUXVariable::METALOCALCDIID) < 0) {
            m_matchCount = 0;
            return 0;
        }
        const MatchKeys keys = importStationKeys(*buffer, collection);
        // Consecutive stations with the same key reuse the last result. If three records in a row
        // share one key, the first searches and the other two get the same count with
        // matchesAreNew left false.
        if (keys.cdiHash != m_lastKeyHash || keys.edmo != m_lastEdmo) {
            m_matchCount = m_stationFinder->findByCdi(keys.cdiHash, keys.edmo, m_matches.data(), nullptr);
            m_lastKeyHash = keys.cdiHash;
            m_lastEdmo = keys.edmo;
            *matchesAreNew = true;
        }
        return m_matchCount;
    }
    m_matchCount = m_stationFinder->find(*buffer, m_matches.data(), nullptr, true);
    *matchesAreNew = true;
    return m_matchCount;
}

// Finds the station that now stands for a given one, following the replacements made during this
// import. With 7 replaced by 100 and 100 by 101, asking for 7 gives 101; a station not replaced
// gives itself.
int RImporter::currentStationFor(int index) const
{
    // Each step leads to a station written later, so the chain ends.
    int current = index;
    for (auto it = m_replacedBy.constFind(current); it != m_replacedBy.constEnd();
         it = m_replacedBy.constFind(current))
        current = it.value();
    return current;
}

void RImporter::markReplaced(int index)
{
    if (index < 0)
        return;
    // The bits start out covering the stations of the start. Stations written by this import can
    // be replaced too, so index 100 in an array of 100 bits grows it to 101, the new bits being
    // unset.
    if (index >= m_replacedBits.size())
        m_replacedBits.resize(index + 1);
    m_replacedBits.setBit(index);
}

// Quiet runs take the answers of a run without a window: nothing is
// replaced, and the warnings about stations without a counterpart go on.
int RImporter::askReplace(RStation *station, bool *keepAsking)
{
    // Returns NoErr to replace, FileWriteErr to skip the station and UserAbort when the dialog is
    // closed. Without a keepAsking pointer no question is asked, and the remembered answer below
    // decides.
    if (keepAsking && *keepAsking) {
        m_rememberedAnswer = 0;
        const RImportFileDialogs::ReplaceAnswer answer =
            !isQuiet() ? m_fileDialogs->confirmStationReplace(
                                QStringLiteral("Confirm Station Replace"),
                                QStringLiteral("Station: %1 already in collection!\nReplace it?")
                                    .arg(station->label(false, false)))
                          : RImportFileDialogs::ReplaceNo;
        switch (answer) {
        case RImportFileDialogs::ReplaceClosed:
            return HUX::UserAbort;
        case RImportFileDialogs::ReplaceYesToAll:
        // An answer "to all" switches the caller's keepAsking off, and later calls go directly to
        // the last line. There, No to all skips the station, and anything else, including no
        // remembered answer, lets the replacement go ahead.
        case RImportFileDialogs::ReplaceNoToAll:
            *keepAsking = false;
            m_rememberedAnswer = answer;
            break;
        default:
            break;
        }
        return answer == RImportFileDialogs::ReplaceYes || answer == RImportFileDialogs::ReplaceYesToAll
                   ? HUX::NoErr
                   : HUX::FileWriteErr;
    }
    return m_rememberedAnswer == RImportFileDialogs::ReplaceNoToAll ? HUX::FileWriteErr : HUX::NoErr;
}

// The station is not written whatever the user answers: the result is UserAbort to stop the import
// or FileWriteErr to pass on to the next station. Answering No merely silences later warnings.
int RImporter::askNotFound(RStation *station, bool *keepAsking)
{
    if (!keepAsking || !*keepAsking)
        return HUX::FileWriteErr;
    const QString text =
        QStringLiteral("<%1> %2 %3 E / %4 N \nnot in collection! No data import for this station!\n\n"
                       "Continue showing warnings?")
            .arg(station->label(false, false), station->dateText(0), shortestText(station->longitude()),
                 shortestText(station->latitude()));
    const YesNoAnswer answer = !isQuiet() ? m_fileDialogs->question(QStringLiteral("Station not found!"), text, true)
                                             : YesNoAnswer::Yes;
    if (answer == YesNoAnswer::Cancel)
        return HUX::UserAbort;
    if (answer == YesNoAnswer::No)
        *keepAsking = false;
    return HUX::FileWriteErr;
}

// Stores one prepared station and returns NoErr, FileWriteErr when it was not stored, or UserAbort
// when the user stops. In Add mode a match leads to a replacement after asking; in the other modes
// the match is merged and a station without one is refused. Existing stations are marked after the
// write has succeeded, so a failed write costs none of them.
int RImporter::writeStation(RStation *station, const QString &historyLine, bool checkExisting,
                            bool keyMatching, bool *keepAsking)
{
    RCollection *collection = m_targetRCollection;
    if (!station || !collection || !collection->isOpen() || !m_importStation || m_preparedFailed)
        return HUX::FileWriteErr;
    if (keepAsking && *keepAsking)
        m_rememberedAnswer = 0;

    int matchCount = 0;
    bool matchesAreNew = false;
    if (checkExisting && m_initialStationCount > 0) {
        // The finder is built at the first station that needs checking and kept for the following
        // ones.
        if (!m_stationFinder)
            setupDuplicateCheck(keyMatching);
        matchCount = findMatches(keyMatching, &matchesAreNew);
    }
    // The first match supplies the number to inherit or the station to merge with; further matches
    // are still marked as replaced below.
    const int first = matchCount > 0 ? m_matches.at(0) : -1;
    const bool matched = first >= 0 && first < m_initialStationCount;

    RStation *out = station;
    // The station of the start this one stands in for, whose accession
    // number it carries, and the station of this import it replaces.
    int inherited = -1;
    int replacedHere = -1;
    if (matched && m_importMode != Add) {
        // An earlier station of this import may already have been merged with the same match.
        // Merging with its result keeps both contributions: if 7 became 100, the next station
        // matching 7 is merged with 100 and not with 7.
        const int target = currentStationFor(first);
        if (target >= m_initialStationCount)
            replacedHere = target;
        out = mergeStation(station, target);
        if (!out)
            return HUX::FileWriteErr;
        inherited = out->accessionNumber();
    } else if (matched) {
        const int answer = askReplace(station, keepAsking);
        if (answer != HUX::NoErr)
            return answer;
        const RCollectionInventory *inventory = collection->inventory();
        const int number = inventory ? inventory->stationAccessionNumber(first) : -1;
        // One number, one station: a second station replacing the same one
        // (a file that holds it twice, a station split over several records)
        // gets a number of its own.
        if (number >= 0 && !m_inheritedAccessions.contains(number)) {
            station->setMetaValueByType(HUXVariable::METAACCESSIONNUMBER, number, PStation::KeepFlag);
            inherited = number;
        }
    } else if (m_importMode != Add) {
        return askNotFound(station, keepAsking);
    }

    // Clears older errors, so that the reason reported below belongs to this write.
    HUX::clearLastError();
    // The station passed in may already be prepared for writing, but a merged one is a different
    // object changed since then, so the preparation counts only when out is the incoming station.
    const HUX::Status writeStatus = out->write(-1, !(m_preparedForWrite && out == station), true);
    // Samples the merge inserted are recorded only with the stored station.
    if (writeStatus == HUX::NoErr)
        out->logPendingEdits();
    else
        out->dropPendingEdits();
    if (writeStatus != HUX::NoErr) {
        QString reason = HUX::lastErrorText();
        if (reason.isEmpty())
            reason = QStringLiteral("status %1").arg(int(writeStatus));
        m_messageLog.addError(QStringLiteral("Station %1 not written: %2")
                                  .arg(out->label(false, false), reason));
        // The files refused the bytes (a full disk): what would be written
        // after is not sound, and the import is undone.
        if ((writeStatus == HUX::CollWriteErr || writeStatus == HUX::FileWriteErr) && m_writeFailure.isEmpty())
            m_writeFailure = reason;
        return HUX::FileWriteErr;
    }
    const int written = out->stationIndex();
    if (m_writtenStations && !m_writtenRecordedLater)
        m_writtenStations->add(*out);
    // The user sees the stations arrive on the import map.
    if (m_mainWindow)
        m_mainWindow->drawImportedStation(out->HUXStation::longitude(), out->HUXStation::latitude());

    if (matchesAreNew) {
        for (int i = 0; i < matchCount; ++i) {
            const int index = m_matches.at(i);
            if (index < 0 || index >= m_initialStationCount)
                continue;
            // With matches 4 and 9, both are marked and the one new station takes the place of
            // both. Outside Add mode the first replacement recorded for an index is kept; later
            // ones are chained behind it through replacedHere.
            markReplaced(index);
            if (m_importMode != Add && !m_replacedBy.contains(index))
                m_replacedBy.insert(index, written);
        }
        m_replacedCount += matchCount;
    }
    // Adds the next link of the chain that currentStationFor follows. With 100 stations at the
    // start, 7 merged into 100 and then 100 into 101, the bit of 100 is set and 100 points to 101.
    if (replacedHere >= 0) {
        markReplaced(replacedHere);
        m_replacedBy.insert(replacedHere, written);
    }

    // Histories are filed by accession number, so a station without one, shown by -1, gets no
    // entry.
    const int accession = out->accessionNumber();
    if (accession != -1) {
        QStringList lines = m_preparedHistory   ? *m_preparedHistory
                            : m_currentReader ? m_currentReader->stationHistory()
                                              : QStringList();
        // A number taken over from an existing station also carries that station's history. Its
        // new lines wait in m_pendingHistories until finishCollectionImport keeps the import;
        // after an undo they are dropped and the old station's history stays unchanged.
        const bool pending = inherited >= 0 && inherited == accession;
        if (pending)
            m_inheritedAccessions.insert(accession);
        // While histories are deferred, the run's own line is left off here and added by
        // fileDeferredHistories.
        if (m_deferHistories) {
            m_deferredHistories.append({accession, lines, pending});
        } else {
            lines << historyLine;
            if (pending)
                m_pendingHistories.append(qMakePair(accession, lines));
            else
                collection->addHistoryEntries(accession, lines);
        }
    }
    return HUX::NoErr;
}

// Ends the deferral and adds the run's line to what was collected. It has to run before
// finishCollectionImport: entries under an inherited number go to the pending list, which is filed
// there, and resetWriting discards whatever is still deferred.
void RImporter::fileDeferredHistories(const QString &historyLine)
{
    m_deferHistories = false;
    RCollection *collection = m_targetRCollection;
    for (DeferredHistory &d : m_deferredHistories) {
        if (d.pending) {
            d.lines << historyLine;
            m_pendingHistories.append(qMakePair(d.accession, d.lines));
        } else if (collection) {
            // The reader's lines, then the run's: the station's list stays
            // as the reader gave it (a copy of it would be made per station).
            collection->addHistoryEntries(d.accession, d.lines);
            collection->addHistoryEntry(d.accession, historyLine);
        }
    }
    m_deferredHistories.clear();
}

// Loads the existing station into a buffer, applies the incoming samples to it and returns that
// buffer, or null when it cannot be read or the incoming station has no primary values to match
// by. The stored station is not changed; writeStation writes the result as a new one. The buffer
// is shared, so the result lasts until the next merge.
RStation *RImporter::mergeStation(RStation *incoming, int existingIndex)
{
    RCollection *collection = m_targetRCollection;
    RStation *existing = m_existingStation.get();
    if (!collection || !incoming || !existing || existingIndex < 0)
        return nullptr;
    existing->clear();
    existing->dropPendingEdits();
    if (existing->readHeader(existingIndex) != HUX::NoErr || existing->readData(existingIndex) != HUX::NoErr)
        return nullptr;
    HUXVariable *primary = collection->primaryVariable();
    const QVector<int> matches = matchSamples(incoming, existing, primary);
    if (matches.isEmpty())
        return nullptr;

    // Must be read after matchSamples, which may have inserted samples and so raised the count.
    const int n = existing->sampleCount();
    const int m = qMin(matches.size(), incoming->sampleCount());
    const int variables = collection->dataVariables(true, false).size();
    VariableSamples in;
    VariableSamples ex;
    for (int k = 0; k < variables; ++k) {
        HUXVariable *var = collection->variable(k);
        // The primary variable was used for the matching and keeps its existing values. A variable
        // without incoming samples is left as it is, in an update too.
        if (!var || var == primary || incoming->varSampleCount(var->id()) < 1)
            continue;
        const bool numeric = var->isNumeric();
        in.read(incoming, var, incoming->sampleCount());
        ex.read(existing, var, n);
        const HUXQualityFlagSet *scheme = var->qualityFlagSet();
        const HUXQualityFlagSet generic;
        for (int i = 0; i < m; ++i) {
            const int j = matches.at(i);
            // An incoming sample without a counterpart has -1 here and is left out.
            if (j < 0 || j >= n)
                continue;
            // An update takes the incoming sample as it stands, missing values and empty texts
            // included, so it can clear what the station held.
            if (m_importMode == Update) {
                if (numeric) {
                    ex.values[j] = in.values.at(i);
                    ex.errors[j] = in.hadErrors ? in.errors.at(i) : HUX::MissingValue;
                } else {
                    ex.texts[j] = in.texts.at(i);
                }
                ex.infos[j] = in.hadInfos ? in.infos.at(i) : QString();
                ex.flags[j] = in.flags.at(i);
            } else if (m_importMode == Merge) {
                if (numeric)
                    mergeSampleValue(in.values.at(i), &ex.values[j], in.hadErrors ? &in.errors.at(i) : nullptr,
                                     &ex.errors[j], in.flags.at(i), &ex.flags[j], scheme ? *scheme : generic);
                else if (!in.texts.at(i).isEmpty())
                    ex.texts[j] = in.texts.at(i);
                // In a merge, an empty incoming info does not wipe out an existing one, and
                // neither does an empty text above.
                if (!in.infos.at(i).isEmpty())
                    ex.infos[j] = in.infos.at(i);
            }
        }
        bool anyError = false;
        for (double e : qAsConst(ex.errors))
            anyError = anyError || !HUX::isMissing(e);
        bool anyInfo = false;
        for (const QString &t : qAsConst(ex.infos))
            anyInfo = anyInfo || !t.isEmpty();
        // A station that held errors or infos of the variable stores them
        // again, so that those an update cleared are dropped, not kept.
        existing->storeVariableSamples(k, var, n, ex.flags.constData(), ex.values.constData(), ex.texts,
                                       anyError || ex.hadErrors, ex.errors.constData(), anyInfo || ex.hadInfos,
                                       ex.infos);
    }
    return existing;
}

// Returns, for each incoming sample, the index of the existing sample nearest in the primary
// variable, or -1. It may change the existing station: where the settings allow it, unmatched
// samples are inserted. The result is empty when a station or the primary values are missing.
QVector<int> RImporter::matchSamples(RStation *incoming, RStation *existing, const HUXVariable *primary)
{
    if (!incoming || !existing || !primary)
        return QVector<int>();
    const double *in = incoming->varValues(primary, false);
    if (!in)
        return QVector<int>();
    const int nIn = incoming->sampleCount();
    QVector<int> result(nIn, -1);
    const double *ex = existing->varValues(primary, false);
    int nEx = existing->sampleCount();
    const quint8 *inFlags = incoming->qualityFlags(primary);
    const RSampleMatcher defaults;
    const RSampleMatcher &matcher = m_sampleMatcher ? *m_sampleMatcher : defaults;

    for (int i = 0; i < nIn; ++i) {
        const double v = in[i];
        // Without a primary value there is no position to match, so the sample keeps -1 and is not
        // inserted either.
        if (HUX::isMissing(v))
            continue;
        int best = -1;
        double bestDifference = 1e10;
        for (int j = 0; ex && j < nEx; ++j) {
            if (HUX::isMissing(ex[j]))
                continue;
            const double d = std::fabs(v - ex[j]);
            if (d < bestDifference) {
                bestDifference = d;
                best = j;
                if (d == 0.0)
                    break;
            }
        }
        // The tolerance must be larger than the difference. For 10.2 against 5, 10 and 20, the
        // nearest is 10 at index 1, with a difference of about 0.2: a tolerance of 0.5 accepts it,
        // one of 0.1 does not.
        if (best >= 0 && matcher.tolerance(v) > bestDifference) {
            result[i] = best;
        } else if (matcher.addNonMatchingSamples()) {
            const quint8 flag = inFlags ? inFlags[i] : static_cast<quint8>(primary->defaultQualityFlag());
            const int inserted = existing->insertSample(v, flag, false);
            if (inserted < 0)
                continue;
            // An insertion moves the samples behind it up by one, so matches found earlier must
            // follow. With results 0, 1, -1 and the third sample inserted at 1, they become 0, 2,
            // 1. The entry for the new sample is set after the loop, or it would be shifted too.
            for (int &r : result) {
                if (r >= inserted)
                    ++r;
            }
            result[i] = inserted;
            // The insertion may move the station's values in memory and changes their number, so
            // both are fetched again before the next search.
            ex = existing->varValues(primary, false);
            nEx = existing->sampleCount();
        } else {
            m_messageLog.addError(QStringLiteral("  No matching sample found: %1 %2=%3")
                                      .arg(incoming->label(false, false), primary->displayLabel(), shortestText(v)));
        }
    }
    return result;
}
