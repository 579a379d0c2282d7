#ifndef TESTNCREADER_H
#define TESTNCREADER_H

// A small reader of netCDF files known by name, standing in for the format
// readers: its class-wide set-up adds its own names to those of the Argo
// profile standard set, its readHeader and startReading follow the calling
// order the importer and the format readers keep, and its record buffer is
// the test's, as the importer's would be.

#include "ncfixture.h"
#include "rmessagelog.h"
#include "rncfilereader.h"
#include "rrecordbuffer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class TestNcReader : public RNcFileReader
{
public:
    static constexpr int ArgoProfileImport = 2;

    TestNcReader(const QString &path, RRecordBuffer *buffer)
        : RNcFileReader(nullptr, path, QString())
    {
        m_recordBuffer = buffer;
    }

    static void setUpFormat()
    {
        initNameLists();
        *metaVariableNames() << QStringLiteral("STATION_LABEL") << QStringLiteral("LONG_COMMENT")
                             << QStringLiteral("JULD") << QStringLiteral("time")
                             << QStringLiteral("juld_location") << QStringLiteral("CYCLE")
                             << QStringLiteral("NUM") << QStringLiteral("DEPTH_CLASS")
                             << QStringLiteral("TEMP_QC");
        *dataVariableNames() << QStringLiteral("z") << QStringLiteral("Z") << QStringLiteral("obs")
                             << QStringLiteral("obs_row_size") << QStringLiteral("broken")
                             << QStringLiteral("huge");
        buildStandardVariables(ArgoProfileImport);
    }
    static void tearDownFormat() { freeNameLists(); }

    bool readHeader(RMessageLog *log, bool, bool, bool, bool *) override
    {
        if (!openFile())
            return false;
        if (readDimensions(*log) == 0 || readVariables(*log) == 0) {
            closeFile();
            return false;
        }
        m_stationCount = static_cast<int>(m_dimensionLengthByName.value(QStringLiteral("N_PROF"), 0));
        m_stationIndex = -1;
        closeFile();
        return buildImportVariables();
    }
    bool startReading() override
    {
        if (!openFile())
            return false;
        m_recordBuffer->clear();
        loadMetaVariables();
        loadDataVariables();
        m_reading = true;
        return true;
    }
    int readNextStation(RImportStation *, RMessageLog *) override
    {
        ++m_stationIndex;
        return m_stationIndex < m_stationCount ? 1 : 0;
    }

    // Analysis without the rejection of buildImportVariables, for the
    // catalogue tests; the file stays open.
    bool analyse(RMessageLog &log)
    {
        return openFile() && readDimensions(log) > 0 && readVariables(log) > 0;
    }

    using RNcFileReader::buildRowOffsets;
    using RNcFileReader::closeFile;
    using RNcFileReader::floatValue;
    using RNcFileReader::intValue;
    using RNcFileReader::loadVariable;
    using RNcFileReader::openFile;
    using RNcFileReader::readDimensions;
    using RNcFileReader::readVariables;
    using RNcFileReader::registerVariable;
    using RNcFileReader::textValue;
    int id(const char *name) const { return m_variableIds.value(QString::fromUtf8(name), -1); }
};

// Every test gets the format's class-wide lists and a folder for the files
// it makes.
class NcBaseTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { TestNcReader::setUpFormat(); }
    static void TearDownTestSuite() { TestNcReader::tearDownFormat(); }

    // A file made by ncgen from a fixture or a CDL text.
    QString make(const QString &cdl, const QString &kind = QStringLiteral("nc3"))
    {
        QString error;
        const QString path = ncfixture::makeNc(m_dir.path(), QStringLiteral("f%1").arg(++m_files),
                                               cdl, kind, &error);
        EXPECT_FALSE(path.isEmpty()) << error.toStdString();
        return path;
    }

    QTemporaryDir m_dir;
    RRecordBuffer m_buffer{1000, 100};
    RMessageLog m_log;
    int m_files = 0;
};

#endif
