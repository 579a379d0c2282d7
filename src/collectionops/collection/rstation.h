#ifndef RSTATION_H
#define RSTATION_H

#include "huxstation.h"
#include "rrecordbuffer.h"
#include "rstringdictionary.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <memory>

class HUXImportStation;
class HUXSampleFilter;
class HUXVariable;
class RCollection;
class RProjectorInterface;

// The application's station: a station of an open collection whose derived
// variables are computed on first request, with the station-level
// operations the rest of the program needs (sample edits recorded in the
// station history, the longitude in a map's convention, availability text,
// copies from other collections, the metadata part of spreadsheet rows).
// Callers make one per task and load many stations into it.
class RStation : public HUXStation
{
public:
    // The capacity (1000 or 10000) sizes the first value buffers.
    RStation(RCollection *collection, int sampleCapacity);
    ~RStation() override;

    // Values of a numeric variable, one per sample; derived variables are
    // computed on first use. None for meta, text and missing variables.
    const double *varValues(const HUXVariable *var, bool filtered) override;
    int arraySlots() const override;

    RCollection *collection() const { return m_collection; }
    // See PStation::setDefersPoolTexts.
    void setDefersPoolTexts(bool on);
    void resolvePoolTexts(QVector<RStringDictionary::Hint> *hints);
    bool poolTextsDeferrable(const HUXImportStation *import);

    // The index to select next, or -1 (nothing deleted).
    int deleteSample(int sample);
    // The new sample's index; negative on failure. Without write-back the
    // insertion's history line waits for the station to be stored: the
    // caller that writes it calls logPendingEdits after the write succeeded,
    // and a station not written drops the line with dropPendingEdits (as
    // does every later read or clear of the caller's).
    int insertSample(double primaryValue, quint8 flag, bool writeBack);
    void logPendingEdits();
    void dropPendingEdits();

    // In 0..360, moved by a turn into the projector's longitude range.
    double longitude(const RProjectorInterface *projector, quint8 *flag = nullptr) const;
    // Without a projector; spelled out so that longitude(nullptr) is not
    // taken for the base's flag-only form.
    double longitude(std::nullptr_t, quint8 *flag = nullptr) const
    {
        return longitude(static_cast<const RProjectorInterface *>(nullptr), flag);
    }
    using HUXStation::longitude;

    QString availabilityText() const;

    void copyFrom(const RStation &other);
    void copyFromOtherCollection(RStation *source, const QList<HUXVariable *> &sourceMeta,
                                 const QList<HUXVariable *> &sourceData,
                                 bool copyAccessionNumber, bool collectContributorCodes);

    // The metadata columns of spreadsheet header and data lines.
    QString spreadsheetMetaHeader(bool isoDates, bool withFlags, const char *separator,
                                  const QList<int> *extraMetaIds) const;
    QString spreadsheetMetaText(int longitudeMode, bool isoDates, int dateFormat,
                                bool withFlags, bool full, const char *separator,
                                const QList<int> *extraMetaIds) const;

    // The relative paths below the misc folder that the station's link
    // values point to, entered with value 1.
    void collectAllLinkedFiles(QHash<QString, int> &paths, RCollection *collection) const;
    void collectLinkedFiles(QHash<QString, int> &paths, const QList<int> &metaIndices,
                            const QList<int> &dataIds) const;

    bool hasGoodCoverage(int varId, double start, double end);
    double gridSpacingRatio() const;

    // For a derived variable only: how many samples hold a value.
    void setDerivedSampleCount(int varId, int count);
    HUX::Status storeVariableSamples(int index, const HUXVariable *var, int count,
                                     const quint8 *flags, const double *values,
                                     const QStringList &texts, bool hasErrors,
                                     const double *errors, bool hasInfos,
                                     const QStringList &infos);
    void setLoadedParts(int flags);

    // Taking over an imported station (rstationimport.cpp). The header and
    // the further meta values of the buffer become the station's.
    void setMetaFromImportStation(HUXImportStation *import);
    // The buffer's samples with one sample flag each (the buffer's sample
    // flags, the scheme's default where they run short). *truncated tells
    // whether the format's limits cut samples or columns; a column the
    // station could not take although it had room gives the storage's
    // failure, and the station must not be written then.
    HUX::Status setDataFromImportStation(HUXImportStation *import,
                                         const QVector<quint8> &sampleFlags, bool *truncated);
    // False when the filter equals the installed one; else installs it and
    // drops every cached buffer.
    bool setSampleFilter(const HUXSampleFilter &filter);

    // A third buffer set for the isosurface computations.
    RRecordBuffer *auxiliaryBuffers();
    void setAuxiliarySampleCount(int count);
    int auxiliarySampleCount() const;

private:
    // The steps of copyFromOtherCollection: the data variable the copy's
    // variable i takes from entry (n samples), flags in the receiving
    // variable's scheme (scratch: room for the converted flags); the
    // contributor codes of the source's aggregated variables; the meta
    // values; the sample flags.
    void copyDataVariableFrom(RStation *source, int n, int i, const HUXVariable *entry,
                              QVector<quint8> *scratch);
    static QStringList contributorCodesOf(RStation *source, const QList<HUXVariable *> &sourceData);
    void copyMetaValuesFrom(RStation *source, const QList<HUXVariable *> &sourceMeta,
                            const QStringList &contributors, bool copyAccessionNumber);
    void copySampleFlagsFrom(RStation *source, int n, QVector<quint8> *scratch);

    RCollection *m_collection;
    std::unique_ptr<RRecordBuffer> m_auxiliary;
    int m_auxiliaryCount = 0;
    // Details of the sample insertions not yet stored, in their order.
    QStringList m_pendingInsertions;
};

#endif
