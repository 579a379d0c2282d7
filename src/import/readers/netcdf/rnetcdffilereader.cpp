#include "rnetcdffilereader.h"

#include "importformats.h"
#include "rimporter.h"
#include "rimporthost.h"
#include "rncvarcache.h"

RNcVariable::~RNcVariable()
{
    delete[] values;
    delete[] raggedOffsets;
}

RNetCdfFileReader::RNetCdfFileReader(RImporter *importer, const QString &path, const QString &settingsPath)
    : RFileReader(importer, path, QString()), m_settingsPath(settingsPath)
{
    m_cache = new RNcVarCache(this, m_sideFolder, false);
}

RNetCdfFileReader::~RNetCdfFileReader()
{
    freeRecords();
    delete m_cache;
}

void RNetCdfFileReader::freeRecords()
{
    qDeleteAll(m_variables);
    m_variables.clear();
    qDeleteAll(m_dimensions);
    m_dimensions.clear();
}

FileReaderFormat RNetCdfFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("netCDF");
    f.importActions = {ImportAction::NetCdf};
    f.capabilities = FileReaderFormat::NetCdfCollection;
    f.create = [](RImporter *importer, const QString &source, const QString &) -> RFileReader * {
        const RImportHost *host = importer ? importer->mainWindow() : nullptr;
        return new RNetCdfFileReader(importer, source, host ? host->settingsFilePath() : QString());
    };
    f.loadEmulation = [](RFileReader *reader, const QString &viewFile, HUXVariableSet *set) {
        auto *nc = dynamic_cast<RNetCdfFileReader *>(reader);
        return nc && nc->loadEmulation(viewFile, set);
    };
    return f;
}

bool RNetCdfFileReader::readHeader() { return false; }
bool RNetCdfFileReader::readHeader(RMessageLog *, bool, bool, bool, bool *) { return readHeader(); }
int RNetCdfFileReader::addDimension(const char *, int64_t) { return -1; }
int RNetCdfFileReader::knownDimensionRole(const char *) const { return -1; }
int RNetCdfFileReader::roleOfAxisLetter(char) { return -1; }
void RNetCdfFileReader::loadKnownDimNames(const QString &) {}
void RNetCdfFileReader::readAttributes(FILE *, int, RNcVariable *) {}
bool RNetCdfFileReader::isFlagVariableName(const char *) { return false; }
int RNetCdfFileReader::flagSchemeOf(const RNcVariable &) const { return -1; }
int RNetCdfFileReader::parentVariableOf(const RNcVariable &) const { return -1; }
bool RNetCdfFileReader::linkFlagVariable(int, RNcVariable &) { return false; }
void RNetCdfFileReader::linkErrorVariables() {}
void RNetCdfFileReader::markStringLengthDimensions() {}
bool RNetCdfFileReader::setUpRaggedArrays() { return true; }
RNcDimension *RNetCdfFileReader::coordinateDimension(int) const { return nullptr; }
int64_t RNetCdfFileReader::valueCount(const RNcVariable &, const int64_t *) const { return 1; }
RNcDimension *RNetCdfFileReader::dimension(int index) const
{
    return index >= 0 && index < m_dimensions.size() ? m_dimensions.at(index) : nullptr;
}
RNcVariable *RNetCdfFileReader::variable(int index) const
{
    return index >= 0 && index < m_variables.size() ? m_variables.at(index) : nullptr;
}
int RNetCdfFileReader::variableIndex(const char *) const { return -1; }
const QStringList &RNetCdfFileReader::knownDimNames(int role) const
{
    switch (role) {
    case RNcDimension::X:
        return m_xKnownDims;
    case RNcDimension::Y:
        return m_yKnownDims;
    case RNcDimension::Z:
        return m_zKnownDims;
    default:
        return m_tKnownDims;
    }
}
