/*
 * Keeps the class-wide name lists and turns the standard variables into the reader's import
 * variables. buildStandardVariables derives the names to look for from the variables' comments,
 * readVariables looks them up in the file, and buildImportVariables uses the same labels to join
 * each variable to its netCDF id. The lists must therefore exist before a file is read and stay
 * until its import variables are built.
 */
#include "rncfilereader.h"

#include "collectionformats.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rimportvariable.h"

QString RNcFileReader::baseLabel(const HUXVariable *variable)
{
    if (!variable)
        return QString();
    // "TEMP | sea temperature" gives "TEMP", and a comment without a bar is used whole. The result
    // serves as a key in m_variableIds, so it must equal the netCDF name exactly, case included.
    return variable->comment().section(QLatin1Char('|'), 0, 0).simplified();
}

QString RNcFileReader::codeWithText(const QString &code, const QHash<QString, QString> &table)
{
    const QString text = table.value(code);
    return text.isEmpty() ? code : code + QStringLiteral(" (%1)").arg(text);
}

void RNcFileReader::initNameLists()
{
    // Starts every run with fresh lists, so a format adds its own names after this call. Deleting
    // null pointers on the first run is harmless.
    delete s_metaVariableNames;
    delete s_dataVariableNames;
    delete s_timeVariableNames;
    delete s_flagCompanionNames;
    s_flagCompanionNames = new QHash<QString, QString>;
    s_metaVariableNames = new QStringList;
    s_dataVariableNames = new QStringList;
    s_timeVariableNames = new QStringList{QStringLiteral("juld"), QStringLiteral("juld_location"),
                                          QStringLiteral("time")};
}

void RNcFileReader::buildStandardVariables(int importType)
{
    // Lists that exist are kept, and the names below are appended to them, so names a format has
    // added before stay in front.
    if (!s_metaVariableNames || !s_dataVariableNames || !s_timeVariableNames)
        initNameLists();
    delete s_standardVariables;
    s_standardVariables = new HUXVariableSet(RCollection::templateVariableSet(importType));

    // The common meta variables at the head of every set are the system's own.
    const int first = describeCollectionFormat(PCollection::CF6Format).mandatoryMetaCount;
    // Starts behind the common meta variables: with a count of 3, index 3 is the first one looked
    // up in the file. A negative count is treated as 0.
    for (int i = std::max(first, 0); i < s_standardVariables->metaVariableCount(); ++i) {
        const QString name = baseLabel(s_standardVariables->metaVariable(i));
        if (!name.isEmpty())
            s_metaVariableNames->append(name);
    }
    for (int i = 0; i < s_standardVariables->variableCount(); ++i) {
        const QString name = baseLabel(s_standardVariables->variable(i));
        if (!name.isEmpty())
            s_dataVariableNames->append(name);
    }
}

void RNcFileReader::freeNameLists()
{
    delete s_standardVariables;
    delete s_metaVariableNames;
    delete s_dataVariableNames;
    delete s_timeVariableNames;
    delete s_flagCompanionNames;
    // Nulling the pointers makes a second call harmless. Pointers obtained earlier from the static
    // accessors are invalid from here on.
    s_flagCompanionNames = nullptr;
    s_standardVariables = nullptr;
    s_metaVariableNames = nullptr;
    s_dataVariableNames = nullptr;
    s_timeVariableNames = nullptr;
}

void RNcFileReader::appendImportVariable(const HUXVariable &variable, bool primary)
{
    auto *v = new RImportVariable(variable);
    // A variable the file lacks gets id -1, which is no key in the companion hashes, so its flag
    // and error columns become -1 as well.
    const int id = m_variableIds.value(baseLabel(&variable), -1);
    v->setSourceColumns(id, m_qcVariableIds.value(id, -1), m_errorVariableIds.value(id, -1), -1);
    m_importVariables.append(v);
    if (primary)
        m_primaryImportVariable = v;
}

bool RNcFileReader::buildImportVariables()
{
    // Returns before anything is changed, so existing import variables survive a call made without
    // a catalogue.
    if (m_variableIds.isEmpty() || !s_standardVariables)
        return false;
    clearAssociations();
    deleteImportVariables();

    const HUXVariableSet &set = *s_standardVariables;
    m_dataField = set.dataField();
    m_dataType = set.dataType();
    m_sampleQFScheme = set.sampleQFSetId();
    m_stationQFScheme = set.stationQFSetId();

    for (int i = 0; i < set.metaVariableCount(); ++i) {
        const HUXVariable *meta = set.metaVariable(i);
        const int type = meta->varType();
        // The system fills these itself.
        if (type == HUXVariable::METAACCESSIONNUMBER || type == HUXVariable::METAPRIMVARMIN
            || type == HUXVariable::METAPRIMVARMAX)
            continue;
        // Meta variables are added even when the file lacks them, with source -1; data variables
        // below are added only when present.
        appendImportVariable(*meta, false);
    }
    for (int i = 0; i < set.variableCount(); ++i) {
        const HUXVariable *data = set.variable(i);
        if (!m_variableIds.contains(baseLabel(data)))
            continue;
        // The primary variable is marked only if the file holds it, and the return value depends
        // on that mark.
        appendImportVariable(*data, i == set.primaryVarIndex());
    }
    appendFileImportVariables();
    return m_primaryImportVariable != nullptr;
}

bool RNcFileReader::atEnd()
{
    return !m_reading || m_stationIndex >= m_stationCount;
}

void RNcFileReader::close(RMessageLog *log)
{
    reportNotImported(log);
    closeFile();
}

int RNcFileReader::progressPermille()
{
    // The importer asks only after a station was read; a file without
    // stations counts as done.
    if (m_stationCount <= 0)
        return 1000;
    // Widened to 64 bits before multiplying, since an index of 3000000 times 1000 exceeds the int
    // range. Station 5 of 20 gives 250.
    return static_cast<int>(static_cast<int64_t>(m_stationIndex) * 1000 / m_stationCount);
}
