#ifndef HUXSTATION_H
#define HUXSTATION_H

#include "huxstatus.h"

#include <QString>
#include <QStringList>

class HUXCollection;
class HUXSampleFilter;
class HUXVariable;
class PCollection;
class PStation;

// One station of a collection: its metadata (cruise, station label, type,
// position, date and time and further meta variables), its samples of every
// data variable with their quality flags, error values and sample infos.
// Load a station by index, then ask for values, texts and labels; edit it and
// write it back. Getters never fail: a missing variable, role, record or
// sample gives -1e10, the empty text, an empty list or none.
class HUXStation
{
public:
    // The capacity sizes the first buffers (100, 1000 or 10000 samples).
    HUXStation(HUXCollection *collection, int sampleCapacity);
    virtual ~HUXStation();

    HUXStation(const HUXStation &) = delete;
    HUXStation &operator=(const HUXStation &) = delete;

    // A numeric data variable's samples as doubles; none for meta, text and
    // derived variables (the application's station class computes those).
    virtual const double *varValues(const HUXVariable *var, bool filtered);
    // How many value arrays the station may hold at once: one per data
    // variable here, more where derived variables join them.
    virtual int arraySlots() const;
    // The values (as varValues gives them) and flags (as qualityFlags gives
    // them) of n variables at once, as a table, an export or a copy reads a
    // whole station: values[i] and flags[i] for vars[i], either array may be
    // none. Unlike pointers taken one getter after another, which a later
    // getter may move, all of them stay valid together until the station's
    // data change. Answers how many of the variables have values.
    int valuesAndFlags(HUXVariable *const *vars, int n, bool filtered, const double **values,
                       const quint8 **flags);

    HUX::Status readHeader(int index);
    HUX::Status readData(int index);
    void clear();
    int stationIndex() const;
    int sampleCount() const;
    int accessionNumber() const;
    QStringList history() const;
    int varSampleCount(int id) const;
    // The sample counts of the data variables 0..n-1, as varSampleCount gives them.
    void varSampleCounts(int n, int *counts) const;
    bool hasErrorValues(int id) const;
    bool hasSampleInfos(int id) const;
    // True when the loaded station holds an info record for the variable:
    // without one every sample's info text is empty.
    bool holdsSampleInfos(const HUXVariable *var) const;
    int dataBlockSize() const;
    const double *errorValues(HUXVariable *var);
    QString sampleInfo(HUXVariable *var, int sample) const;
    int metaPoolId(int metaIndex) const;
    double metaValue(HUXVariable *var, quint8 *flag = nullptr) const;
    double roleValue(int role, quint8 *flag = nullptr) const;
    double latitude(quint8 *flag = nullptr) const;
    double longitude(quint8 *flag = nullptr) const;
    QString metaValueText(HUXVariable *var, quint8 *flag = nullptr, int digits = -1) const;
    QString metaValueTextByType(int varType, quint8 *flag = nullptr, int digits = -1) const;
    // Whether metaValueText(var) would be "text" (empty text for none), told
    // without making the text where the stored bytes answer.
    bool metaTextIs(HUXVariable *var, const char *text) const;
    QString roleValueText(int role, quint8 *flag = nullptr, int digits = -1) const;
    // Whether roleValueText(role) equals text, ignoring the case of letters
    // when asked; told without making the text where the stored bytes
    // answer, as station searches run it over whole cruises.
    bool roleTextIs(int role, const QString &text, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    void applySampleFilter(int id, double *values);
    // Edits made through the pointer keep the cached arrays.
    HUXSampleFilter *sampleFilter();

    HUX::Status setValue(HUXVariable *var, int sample, double value, quint8 flag);
    HUX::Status setValues(HUXVariable *var, int count, const double *values,
                          const quint8 *flags);
    HUX::Status setTextValue(HUXVariable *var, int sample, const QString &text, quint8 flag,
                             bool replace = false);
    HUX::Status setTextValues(HUXVariable *var, int count, const QStringList &texts,
                              const quint8 *flags);
    HUX::Status setErrorValue(HUXVariable *var, int sample, double value);
    HUX::Status setErrorValues(HUXVariable *var, int count, const double *values);
    HUX::Status setSampleInfo(HUXVariable *var, int sample, const QString &text,
                              bool replace = false);
    HUX::Status setSampleInfos(HUXVariable *var, int count, const QStringList &texts);
    HUX::Status setMetaValueByType(int varType, double value, quint8 flag);
    HUX::Status writeHeader(int index);

    double value(HUXVariable *var, int sample, quint8 *flag = nullptr, bool filtered = false);
    // digits -1: the variable's significant digits; -2: six significant
    // digits in the general format.
    QString valueText(HUXVariable *var, int sample, quint8 *flag = nullptr,
                      bool filtered = false, int digits = -1);
    const char *textValue(HUXVariable *var, int sample, quint8 *flag = nullptr,
                          bool filtered = false);
    QString errorValueText(HUXVariable *var, int sample, int digits = -1);
    QStringList sampleInfos(HUXVariable *var) const;
    quint8 *qualityFlags(const HUXVariable *var);
    quint8 *sampleQualityFlags() const;
    void setSampleQualityFlags(int count, const quint8 *flags);
    quint8 stationQualityFlag() const;
    void setStationQualityFlag(quint8 flag);
    double metaValueByType(int varType, quint8 *flag = nullptr) const;
    double absoluteDayTime(quint8 *flag = nullptr) const;
    int stationNumber(int defaultValue) const;
    QString labelHeader(bool withNumber, bool bracketed) const;
    QString label(bool withNumber, bool bracketed) const;
    QString stationTypeLabel() const;
    QString cruiseStationTypeLabel() const;
    QString typeCode(quint8 *flag = nullptr) const;
    static const char *typeCodeForSampleCount(int n);
    QString dateText(int format, quint8 *yearFlag = nullptr, quint8 *monthFlag = nullptr,
                     quint8 *dayFlag = nullptr) const;
    QString timeText(int format, quint8 *hourFlag = nullptr, quint8 *minuteFlag = nullptr,
                     quint8 *secondFlag = nullptr) const;
    QString dateTimeText() const;
    QString positionText(int digits, quint8 *lonFlag = nullptr, quint8 *latFlag = nullptr) const;
    QString primaryRangeText(quint8 *minFlag = nullptr, quint8 *maxFlag = nullptr) const;
    void resetMetaData();
    // Mode 2 edits a text shared by every station that holds it.
    bool editMetaValue(HUXVariable *var, const QString &newText, const QString &oldText,
                       quint8 newFlag, quint8 oldFlag, QString *log, int mode);
    HUX::Status write(int index, bool sort, bool validate);
    // The sort write(index, true, ...) makes before it stores, and the
    // counting and settling of its flags, its data block and the extremes
    // of its primary variable the store makes, made ahead (on any thread
    // that alone holds the station) for a station written next as it is,
    // with sort false. False where write would do none of it: a station
    // without samples or values, which write refuses.
    bool prepareForWrite();
    // After prepareForWrite, once the station's texts are in the pool (on
    // the thread that enters texts in it): the check of its position that
    // write(index, ..., true) makes, with its mending.
    void prepareCheckForWrite();

protected:
    // The application's station class works on the record directly.
    PStation *record() const { return d; }

private:
    friend class PCollection;

    HUXCollection *collection() const;

    PStation *d;
};

#endif
