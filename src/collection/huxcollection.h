#ifndef HUXCOLLECTION_H
#define HUXCOLLECTION_H

#include "huxstatus.h"

#include <QBitArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class HUXCollectionInventory;
class HUXQualityFlagSet;
class HUXStation;
class HUXVariable;
class PCollection;

// The public face of a collection. It chooses the storage back end for the
// path (and, for a new collection, the creation hint) when it is made, owns
// it, and forwards to it; nothing else touches a storage format. The
// application's collection class derives from it.
class HUXCollection
{
    Q_GADGET

public:
    enum DataField { GeneralField = 0, Ocean = 1, Atmosphere = 2, Land = 3, IceSheet = 4, SeaIce = 5, Sediment = 6 };
    Q_ENUM(DataField)
    enum DataType { GeneralType = 0, Profiles = 1, Trajectories = 2, TimeSeries = 3 };
    Q_ENUM(DataType)

    // Creation hints, compared as whole texts; any other text means the
    // default format.
    static const char *const GenericHint; // "New collection as: HUXGENERIC"
    static const char *const CF5Hint;     // "New collection as: HUXCF5"

    HUXCollection(const QString &path, const QString &hint);
    virtual ~HUXCollection();

    HUXCollection(const HUXCollection &) = delete;
    HUXCollection &operator=(const HUXCollection &) = delete;

    // The data variable at index; none outside the data variables.
    virtual HUXVariable *variable(int index) const;

    // NoErr (read and write), CollReadOnly (open for reading only) or
    // CollOpenErr.
    HUX::Status open(int mode, const QString &password);
    HUX::Status create(const QList<HUXVariable *> &meta, const QList<HUXVariable *> &data,
                       int primaryIndex, int dataField, int dataType, int sampleQFSetId,
                       int stationQFSetId);
    int effectiveAccessMode() const;
    bool isOpen() const;
    int addHistoryEntry(int accessionNumber, const QString &text);
    int addHistoryEntries(int accessionNumber, const QStringList &texts);
    // Closes and deletes the current back end and installs b.
    void replaceBackEnd(PCollection *b);
    PCollection *backEnd() const { return m_backEnd.get(); }

    static bool isInUse(const QString &path);
    static int dataFieldFromName(const QString &name);
    static int dataTypeFromName(const QString &name);
    int mandatoryMetaCount() const;
    // Appends new variables for the mandatory meta variables of the default
    // format with ids 0, 1, 2, ...; the caller owns them.
    static void createMandatoryMetaVariables(QList<HUXVariable *> &out);
    HUXVariable *primaryVariable() const;

    int appendVariable(HUXVariable *v);
    int appendMetaVariable(HUXVariable *v);
    bool changePassword(const QString &newPassword, const QString &oldPassword);
    void close();
    QStringList stationHistory(int accessionNumber);
    // One collection log line: time, user@computer, action, with a station
    // its one-line label and a tab, then the details.
    void appendLogEntry(const QString &action, const QString &details, HUXStation *station);
    // An edit of a station: a history entry of the station where the format
    // keeps station histories (of every station when it has no accession
    // number), else a collection log line with the station's label.
    void logStationEdit(const QString &action, const QString &details, HUXStation *station,
                        const QString &user);
    bool isPasswordProtected();
    QDateTime lastModified() const;
    HUX::Status readVariableDefinitions();
    bool setExclusiveAccess(bool exclusive);
    qint64 dataFileSize() const;
    int accessLockState() const;
    QBitArray varsWithErrorValues(const int *stations, int n);
    QBitArray varsWithSampleInfos(const int *stations, int n);
    int variableCount() const;
    QList<HUXVariable *> variables() const;
    int metaVariableCount() const;
    HUXVariable *metaVariable(int index) const;
    QList<HUXVariable *> metaVariables() const;
    HUXVariable *metaVariableByType(int varType) const;
    int metaIndexOfType(int varType) const;
    QList<int> extraMetaVariableIds() const;
    QList<HUXVariable *> extraMetaVariables() const;
    int primaryVarIndex() const;
    void dataFieldAndType(int *field, int *type) const;
    HUXQualityFlagSet *sampleQualityFlagSet() const;
    HUXQualityFlagSet *stationQualityFlagSet() const;
    int stationCount() const;
    int openMode() const;
    int stateWord() const;
    int sessionNumber() const;
    HUXCollectionInventory *inventory() const;
    QString path() const;
    QString basePath() const;
    QString directory() const;
    QString name() const;
    QString extension() const;
    QString dataDirectory() const;
    QString settingsFilePath() const;
    QString inventoryFilePath() const;

private:
    std::unique_ptr<PCollection> m_backEnd;
};

#endif
