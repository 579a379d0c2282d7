#include "rsdnsupport.h"

#include "filereaderformats.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rfilereader.h"
#include "rimportvariable.h"
#include "rmetavartemplates.h"
#include "rncfilereader.h"
#include "rspreadsheetfilereader.h"
#include "textfiles.h"
#include "textutils.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

using V = HUXVariable;

HUXQualityFlagSet *RSdnSupport::sdnFlagSet = nullptr;
QStringList *RSdnSupport::verticalCodes = nullptr;
QStringList *RSdnSupport::headerLabels = nullptr;
QStringList *RSdnSupport::headerColumns = nullptr;
QStringList *RSdnSupport::readmeLines = nullptr;
RSdnImportSettings *RSdnSupport::settings = nullptr;
RSdnCdiStore *RSdnSupport::cdiStore = nullptr;
QList<RImportVariable *> *RSdnSupport::extraMetaVariables = nullptr;
QStringList *RSdnSupport::cdiColumns = nullptr;

const QString RSdnCdiStore::separator = QStringLiteral(".|.");

namespace {

const char *const importSettingsFile = "import/sdn_import_settings.xml";
const char *const csvSettingsFile = "import/sdn_csv_settings.txt";

// The header and data lines of a CDI summary: the enclosing quotes go, the
// fields are split at '","'.
QStringList splitCsvLine(const QString &line)
{
    if (line.size() < 2)
        return QStringList();
    return line.mid(1, line.size() - 2).split(QStringLiteral("\",\""));
}

int columnIndex(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool isDecimalInteger(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    return re.match(text).hasMatch();
}

} // namespace

// --- CDI store ----------------------------------------------------------------

bool RSdnCdiStore::loadCsv(const QString &path, const QStringList &columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    if (in.atEnd())
        return false;
    const QStringList names = splitCsvLine(in.readLine());
    QVector<int> at;
    for (const QString &c : columns)
        at << columnIndex(names, c);
    const int idColumn = columnIndex(names, QStringLiteral("LOCAL_CDI_ID"));
    const int partnerColumn = columnIndex(names, QStringLiteral("CDI-partner"));
    const int recordColumn = columnIndex(names, QStringLiteral("CDI-record id"));
    // Without its identifiers no line can be tied to a data file.
    if (idColumn < 0 || partnerColumn < 0)
        return false;

    static const QRegularExpression bracketed(QStringLiteral("\\((\\d+)\\)"));
    while (!in.atEnd()) {
        const QStringList f = splitCsvLine(in.readLine());
        if (f.size() < names.size())
            continue;
        QStringList values;
        for (int i : qAsConst(at))
            values << (i >= 0 && i < f.size() ? f.at(i) : QString());
        const QString localId = RSpreadSheetFileReader::stripVersionSuffix(f.at(idColumn));
        const QString partner = f.at(partnerColumn);
        QString edmo;
        if (isDecimalInteger(partner)) {
            edmo = partner.trimmed();
        } else {
            QRegularExpressionMatchIterator it = bracketed.globalMatch(partner);
            while (it.hasNext())
                edmo = it.next().captured(1);
        }
        unsigned record = 0;
        if (recordColumn >= 0) {
            bool ok = false;
            record = f.at(recordColumn).trimmed().toUInt(&ok, 10);
            if (!ok)
                record = 0;
        }
        if (!localId.isEmpty() && !edmo.isEmpty())
            insert(record, localId, edmo, values);
    }
    return true;
}

void RSdnCdiStore::insert(unsigned recordId, const QString &localCdiId, const QString &edmoCode,
                          const QStringList &values)
{
    const QString key = edmoCode + QLatin1Char(':') + localCdiId;
    m_values.insert(key, values.join(separator));
    m_records.insert(recordId, key);
}

QStringList RSdnCdiStore::values(const QString &localCdiId, const QString &edmoCode) const
{
    const QString text = m_values.value(edmoCode + QLatin1Char(':') + localCdiId);
    return text.isEmpty() ? QStringList() : text.split(separator);
}

QStringList RSdnCdiStore::valuesForRecord(unsigned recordId) const
{
    const auto it = m_records.constFind(recordId);
    if (it == m_records.constEnd())
        return QStringList();
    const QString text = m_values.value(it.value());
    return text.isEmpty() ? QStringList() : text.split(separator);
}

// --- Support data -------------------------------------------------------------

void RSdnSupport::init(const QString &supportFolder, const QString &userFolder)
{
    release();
    RNcFileReader::initNameLists();

    sdnFlagSet = new HUXQualityFlagSet(HUXQualityFlagSet::SEADATANET);
    verticalCodes = new QStringList;
    for (const char *code :
         {"MINWDIST", "MAXWDIST", "MODLVLID", "COREDIST", "DISTTRAP", "DISTTOBD", "MINCDIST",
          "MAXCDIST", "DISTTRAN", "DTRANSTR", "DTRANSTP", "DEPHPRST", "DEPHPREN", "PRSDCT01",
          "DEPHPM01", "HBINAA01", "DBINAW01", "DEPHCV01", "DEPHTC01", "DEPHWO01", "CAPBSS01",
          "CAPBZZ01", "PRESPR01", "DEPHPR01", "PRESCX01", "DBINAA01", "AHINWI01", "AHSLZZ01",
          "ADEPWI01", "ADEPZZ01", "AHGTZZ01", "AHSFZZ01", "MINDPCDI", "DEPHPR01"})
        verticalCodes->append(QStringLiteral("SDN:P01::") + QLatin1String(code));
    headerLabels = new QStringList{QStringLiteral("Cruise"),
                                   QStringLiteral("Station"),
                                   QStringLiteral("Type"),
                                   QStringLiteral("yyyy-mm-ddThh:mm:ss.sss"),
                                   QStringLiteral("Longitude"),
                                   QStringLiteral("Latitude"),
                                   QStringLiteral("LOCAL_CDI_ID"),
                                   QStringLiteral("EDMO_code"),
                                   QStringLiteral("Bot. Depth")};
    headerColumns = new QStringList{QStringLiteral("Cruise"),
                                    QStringLiteral("Station"),
                                    QStringLiteral("Type"),
                                    QStringLiteral("yyyy-mm-ddThh:mm:ss.sss"),
                                    QStringLiteral("Longitude [degrees_east]"),
                                    QStringLiteral("Latitude [degrees_north]"),
                                    QStringLiteral("LOCAL_CDI_ID"),
                                    QStringLiteral("EDMO_code"),
                                    QStringLiteral("Bot. Depth [m]")};
    readmeLines = new QStringList;

    settings = new RSdnImportSettings;
    if (!supportFolder.isEmpty())
        settings->load(supportFolder + QLatin1String(importSettingsFile));
    if (!userFolder.isEmpty())
        settings->load(userFolder + QLatin1String(importSettingsFile));
    settings->setLabel(QStringLiteral("SDN:P01::DTUT8601"), QStringLiteral("time_ISO8601"), true);
    settings->setLabel(QStringLiteral("SDN:P01::CJDY1101"), QStringLiteral("Chronological Julian Date"),
                       true);
    settings->setLabel(QStringLiteral("SDN:P06::TISO"), QStringLiteral("years since 0000-01-01"), true);

    cdiStore = new RSdnCdiStore;
    extraMetaVariables = new QList<RImportVariable *>;
    cdiColumns = new QStringList;
    const RMetaVarTemplates optional(2);
    for (int type : {V::METASDNINSTRUMENTINFO, V::METASDNP01CODES, V::METAREFERENCE}) {
        HUXVariable *v = optional.createVariable(type);
        if (!v)
            continue;
        v->setQualityFlagSet(HUXQualityFlagSet::SEADATANET);
        extraMetaVariables->append(new RImportVariable(*v));
        delete v;
    }

    if (supportFolder.isEmpty())
        return;
    const QStringList lines =
        readListFile(supportFolder + QLatin1String(csvSettingsFile), QDir::tempPath());
    int k = 0;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        int varType, valueType, byteLength, digits, qfSetId;
        bool primary;
        defaultColumnTypes(&varType, &valueType, &byteLength, &digits, &qfSetId, &primary);
        const QString type = typeSuffix(line);
        if (!type.isEmpty())
            parseColumnType(type, &varType, &valueType, &byteLength, &digits, &qfSetId, &primary);
        if (valueType != V::FLOAT && valueType != V::DOUBLE)
            digits = 0;
        auto *v = new RImportVariable(labelPart(line, false), unitsPart(line), digits, V::METABASIC,
                                      valueType, byteLength, HUXQualityFlagSet::SEADATANET,
                                      QString());
        v->setSourceColumns(-1, -1, k, -1);
        extraMetaVariables->append(v);
        const int colon = line.indexOf(QLatin1Char(':'));
        cdiColumns->append(colon < 0 ? line : line.left(colon));
        ++k;
    }
}

void RSdnSupport::release()
{
    const bool wasSet = settings != nullptr;
    delete sdnFlagSet;
    sdnFlagSet = nullptr;
    delete verticalCodes;
    verticalCodes = nullptr;
    delete headerLabels;
    headerLabels = nullptr;
    delete headerColumns;
    headerColumns = nullptr;
    delete readmeLines;
    readmeLines = nullptr;
    delete settings;
    settings = nullptr;
    delete cdiStore;
    cdiStore = nullptr;
    if (extraMetaVariables)
        qDeleteAll(*extraMetaVariables);
    delete extraMetaVariables;
    extraMetaVariables = nullptr;
    delete cdiColumns;
    cdiColumns = nullptr;
    if (wasSet)
        RNcFileReader::freeNameLists();
}

void RSdnSupport::loadTables(const ReaderTableSetup &setup)
{
    init(setup.supportFolder, setup.userFolder);
}

int RSdnSupport::appendExtraMetaVariables(RFileReader *reader)
{
    if (!reader || !extraMetaVariables)
        return 0;
    for (const RImportVariable *v : qAsConst(*extraMetaVariables)) {
        RImportVariable *c =
            reader->addImportVariable(v->valueSource(), v->label(), v->units(),
                                      v->significantDigits(), v->varType(), v->valueType(),
                                      v->byteLength(), v->qualityFlagSet()
                                                           ? v->qualityFlagSet()->id()
                                                           : HUXQualityFlagSet::SEADATANET,
                                      v->comment());
        c->setSourceColumns(v->valueSource(), v->flagSource(), v->errorSource(), v->extraSource());
    }
    return extraMetaVariables->size();
}

QString RSdnSupport::safeCollectionName(const QString &name)
{
    QString s = name.trimmed();
    s.replace(QLatin1String(".."), QLatin1String("_"));
    s.replace(QLatin1Char('/'), QLatin1Char('_'));
    s.replace(QLatin1Char('\\'), QLatin1Char('_'));
    s.replace(QLatin1Char(','), QLatin1Char('_'));
    return s;
}

QString RSdnSupport::attributesText(const QString &p01Code, const QString &label)
{
    if (settings && !p01Code.isEmpty()) {
        const QString text =
            settings->label(RSdnImportSettings::PrimaryVarAttributes, p01Code, QString());
        if (!text.isEmpty())
            return text;
    }
    return QStringLiteral("collection_%1,GeneralField,GeneralType")
        .arg(safeCollectionName(labelPart(label, false)));
}

QStringList RSdnSupport::primaryVarAttributes(const HUXVariable *variable)
{
    const QString code = variable ? codeWithPrefix(variable, QStringLiteral("P01")) : QString();
    QStringList items = attributesText(code, variable ? variable->label() : QString())
                            .split(QLatin1Char(','), Qt::KeepEmptyParts);
    // A settings entry without its field and type items gets the general ones.
    if (items.size() < 3)
        items = QStringList{items.value(0), QStringLiteral("GeneralField"),
                            QStringLiteral("GeneralType")};
    items[0] = safeCollectionName(items.at(0));
    if (items.at(0).isEmpty())
        items[0] = QStringLiteral("collection");
    return items;
}

QString RSdnSupport::codeWithPrefix(const HUXVariable *variable, const QString &prefix)
{
    if (!variable)
        return QString();
    const QString infix = QLatin1Char(':') + prefix + QLatin1Char(':');
    for (const QString &code : variable->codeList())
        if (code.contains(infix, Qt::CaseSensitive))
            return code;
    return QString();
}

QString RSdnSupport::collectionNameFor(const HUXVariable *variable, const QString &fallback)
{
    return variable ? primaryVarAttributes(variable).value(0) : fallback;
}

void RSdnSupport::mergeVariables(HUXVariableSet *target, const HUXVariableSet *source,
                                 RFileReader *reader)
{
    if (!target || !source)
        return;
    RFileReader::mergeMetaVariables(target, source);
    const QList<HUXVariable *> sourceVars = source->variables();
    for (int i = 0; i < sourceVars.size(); ++i) {
        HUXVariable *v = sourceVars.at(i);
        HUXVariable *t = findVariable(target->variables(), v->label(), v->units());
        if (!t) {
            target->appendVariable(v->clone());
            continue;
        }
        if (i == source->primaryVarIndex() || t->hasCodes(v->codes())) {
            t->addCode(v->codes());
            continue;
        }
        RImportVariable *u = reader ? reader->importVariableLike(*v) : nullptr;
        HUXVariable *t2 = nullptr;
        const QString codes = v->codes();
        for (HUXVariable *c : target->variables()) {
            if (!codes.isEmpty() && c->codes().contains(codes)) {
                t2 = c;
                break;
            }
        }
        if (t2) {
            const QString label = t2->label();
            const QString units = t2->units();
            v->setLabel(label);
            v->setUnits(units);
            if (u) {
                u->setLabel(label);
                u->setUnits(units);
            }
            continue;
        }
        QStringList taken;
        for (HUXVariable *c : target->variables())
            taken << c->label();
        const QString label = makeUniqueName(v->label(), taken);
        v->setLabel(label);
        if (u)
            u->setLabel(label);
        target->appendVariable(v->clone());
    }
}
