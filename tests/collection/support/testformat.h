#ifndef TESTFORMAT_H
#define TESTFORMAT_H

#include "pcollection.h"

#include <QByteArray>
#include <QFile>

#include <memory>

class AccessLockThread;
class RAccessLock;

// A small storage format for the tests of the collection model: a descriptor
// kept as a settings file, one data file that starts with a magic, the
// standard side files, and the access lock kept as the file-based formats
// keep it (checked at open, registered and refreshed while open, removed at
// close).
class PTestCollection : public PCollection
{
public:
    static const QByteArray Magic;

    PTestCollection(HUXCollection *frontEnd, const QString &path, int format);
    ~PTestCollection() override;

    void close() override;
    HUX::Status readVariableDefinitions() override;
    HUX::Status writeDescriptor(const QString &stem) override;
    HUX::Status createFiles() override;
    int availableAccess() override;
    int openFiles(int mode, const QByteArray &key) override;
    void setPaths(const QString &path) override;
    bool refreshAccessLock(bool exclusive) override;
    int accessLockState() const override;
    QString viewsDir() const override;
    HUX::Status writeStationCount(int count) override;

    // The key the last openFiles received.
    QByteArray lastKey() const { return m_lastKey; }
    QString dataFilePath() const { return m_dataFolder + QStringLiteral("data"); }

private:
    void startAccessLock();
    void stopAccessLock();

    QFile m_data;
    QByteArray m_lastKey;
    std::unique_ptr<RAccessLock> m_lock;
    std::unique_ptr<AccessLockThread> m_thread;
};

// Makes the test format stand behind the generic (100), CF5 (101) and CF6
// (102) codes, with a password key "key:" + password.
void registerTestFormats();

// Puts the program's own formats back in place of the test formats (test
// cases of one program share the format table).
void restoreProgramFormats();

#endif
