// The SeaDataNet harmonization plan of the collection manager: families of
// data variables with one listed P01 code whose units convert to a common
// target unit become one merged variable each.

#include "rcollectionmanager.h"

#include "drvdvartypes.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "p35aggregation.h"
#include "p35conversiontable.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcollectionmanagerhost.h"
#include "rdrvdvariable.h"
#include "rsdnimportsettings.h"
#include "xmlhelpers.h"

#include <QDomNodeList>
#include <QMap>
#include <QVector>

#include <memory>

namespace {

// Sorts the collection's variables that have samples into families by P01 code and target unit,
// and adds a derived variable to the collection for each family with usable factors. The caller
// gets the ids to export, in which a merged variable stands in for its members, plus texts for a
// message and a description. A return of 0 means that nothing was merged. The derived variables
// stay in the collection afterwards, so the caller has to remove them once the export is done.
const char *const HarmonizationSettingsFile = "import/sdn_harmonization_settings.xml";
const char *const SdnImportSettingsFile = "import/sdn_import_settings.xml";

// An empty folder stays empty instead of turning into "/", so a caller can still test isEmpty() to
// skip a folder that is not set.
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The listed P01 codes with their descriptions and the unit conversions
// (factor only) of the settings file; false when it gives no root element.
bool readHarmonizationSettings(const QString &path, QMap<QString, QString> *parameters,
                               P35ConversionTable *conversions)
{
    const QDomElement root = loadDomDocument(path).documentElement();
    if (root.isNull())
        return false;
    const QString entryTag = QStringLiteral("Entry");
    // Without a Parameters element this yields an empty list, not a failure: the function still
    // returns true, and the plan then finds no family.
    const QDomNodeList params =
        root.firstChildElement(QStringLiteral("Parameters")).elementsByTagName(entryTag);
    for (int i = 0; i < params.size(); ++i) {
        const QDomElement e = params.at(i).toElement();
        // A code listed twice keeps its later description, because insert() replaces the value.
        parameters->insert(e.attribute(QStringLiteral("code")), e.attribute(QStringLiteral("descr")));
    }
    const QDomNodeList units =
        root.firstChildElement(QStringLiteral("UnitConversions")).elementsByTagName(entryTag);
    for (int i = 0; i < units.size(); ++i) {
        const QDomElement e = units.at(i).toElement();
        // The fallback for the factor is the missing value rather than 0 or 1, so that the plan
        // can recognise an entry without a factor by isMissing() and leave the variable unmerged.
        conversions->append(e.attribute(QStringLiteral("param")), e.attribute(QStringLiteral("source")),
                            e.attribute(QStringLiteral("target")),
                            doubleAttribute(e, QStringLiteral("factor"), HUX::MissingValue), 0.0);
    }
    return true;
}

// The vectors run in parallel: factors[i] and offsets[i] belong to the variable index in
// members[i], so an entry goes into all three or into none.
struct Family
{
    QVector<int> members;
    QVector<double> factors;
    QVector<double> offsets;
    QString label;
};

} // namespace

// The early exits before the settings are read leave exportIds and message as the caller passed
// them, so an empty message after a 0 means there is no reason to show. The address of scheme goes
// into the derived variables as a number, hence scheme must outlive them; a temporary would not
// do.
int RCollectionManager::prepareSdnHarmonization(int algorithm, int perSampleInfos,
                                                const HUXQualityFlagSet &scheme,
                                                QList<int> &exportIds, QString &message,
                                                QString &info)
{
    RCollection *c = currentCollection();
    if (!c)
        return 0;
    const QString installation = withSlash(m_host->installationFolder());
    const QString user = withSlash(m_host->userFolder());
    QMap<QString, QString> parameters;
    P35ConversionTable conversions;
    if (!readHarmonizationSettings(installation + QLatin1String("include/") + HarmonizationSettingsFile,
                                   &parameters, &conversions))
        return 0;
    RSdnImportSettings settings;
    if (!installation.isEmpty())
        settings.load(installation + QLatin1String(SdnImportSettingsFile));
    if (!user.isEmpty())
        settings.load(user + QLatin1String(SdnImportSettingsFile));

    // Families by "P01,target unit"; the pair filed last comes first.
    exportIds.clear();
    QMap<QString, QStringList> groups;
    RCollectionInventory *inventory = c->inventory();
    for (int j = 0; j < c->variableCount(); ++j) {
        // A variable without samples is left out of the export list as well as the families.
        // Without an inventory this holds for every variable, and the plan ends with the "not
        // suitable" message.
        if (!inventory || inventory->varSampleCount(j) == 0)
            continue;
        exportIds.append(j);
        const QString comment = c->variable(j)->comment();
        const QString p01 = HUXVariable::codeWithPrefix(comment, QStringLiteral("SDN:P01"));
        const QString p06 = HUXVariable::codeWithPrefix(comment, QStringLiteral("SDN:P06"));
        const QString target = conversions.targetUnit(p01, p06);
        // Prepending reverses the index order: if variables 3 and 7 share a key, the list holds 7
        // before 3. The merged variable takes its significant digits from the first member, here
        // 7. Variables that fail this test remain in exportIds and are exported unmerged.
        if (!p01.isEmpty() && parameters.contains(p01) && !target.isEmpty())
            groups[QStringLiteral("%1,%2").arg(p01, target)].prepend(
                QStringLiteral("%1,%2").arg(j).arg(p06));
    }
    if (groups.isEmpty()) {
        message = QStringLiteral("Collection is not suitable for SDN harmonization.\n\n"
                                 "No output collection will be created.");
        return 0;
    }

    int added = 0;
    QString report;
    // The walk goes from the last key to the first because each new id is prepended to exportIds:
    // with keys A and B, B is created first, then A lands in front of it. The export list ends up
    // in ascending key order, the report in descending order.
    for (auto g = groups.constEnd(); g != groups.constBegin();) {
        --g;
        const QString p01 = g.key().section(QLatin1Char(','), 0, 0);
        // Taking everything after the first comma keeps a unit code whole even if it contains a
        // comma itself.
        const QString target = g.key().section(QLatin1Char(','), 1);
        Family f;
        for (const QString &pair : g.value()) {
            const int j = pair.section(QLatin1Char(','), 0, 0).toInt();
            const QString p06 = pair.section(QLatin1Char(','), 1);
            double factor = 0.0;
            double offset = 0.0;
            // A member needs its own factor: without one it stays as it is.
            if (!conversions.conversion(p01, p06, target, factor, offset) || HUX::isMissing(factor))
                continue;
            f.members.append(j);
            f.factors.append(factor);
            f.offsets.append(offset);
            const QString label = c->variable(j)->label();
            // The longest label names the merged variable. On equal length the earlier member
            // wins, which is the one with the higher index.
            if (label.size() > f.label.size())
                f.label = label;
        }
        if (f.members.isEmpty())
            continue;
        // Starting at -1 makes a constructor that never sets the status count as failed. The
        // factors and offsets travel as one vector, all factors first: members {7, 3} give {f7,
        // f3, o7, o3}.
        int status = -1;
        auto var = std::make_unique<RDrvdVariable>(
            &status, &message, c, QLatin1Char('*') + f.label, settings.unitText(target),
            DRVDVART::SDNAGGREGATEDVAR, c->variable(f.members.first())->significantDigits(0),
            f.members, QVector<int>{algorithm, perSampleInfos}, f.factors + f.offsets,
            QVector<QString>(), quint64(quintptr(&scheme)));
        if (status != 0)
            continue;
        var->setValueType(HUXVariable::FLOAT, 4);
        var->setComment(QStringLiteral("Codes: %1 %2 | Descr: %3").arg(p01, target, parameters.value(p01)));
        var->setQualityFlagSet(HUXQualityFlagSet::SEADATANET);
        RDrvdVariable *raw = var.get();
        // The collection takes the object over when it returns a valid id; on a negative id it is
        // still ours and is deleted here. The raw pointer is kept because var is empty after
        // release().
        const int id = c->addDerivedVariable(var.release(), HUX::MissingInt);
        if (id < 0) {
            delete raw;
            continue;
        }
        ++added;
        // Members leave the export list after the merged variable is in the collection, so a
        // family that failed on the way is still exported as its separate variables.
        for (int j : qAsConst(f.members))
            exportIds.removeOne(j);
        exportIds.prepend(id);
        report += QStringLiteral("\n%1 %2: %3\n").arg(p01, target, raw->displayLabel(false, false));
        for (int j : qAsConst(f.members)) {
            const HUXVariable *v = c->variable(j);
            report += QStringLiteral("\t%1 %2\n").arg(v->displayLabel(false, false), v->comment());
        }
    }
    if (added == 0) {
        message = QStringLiteral("Could not find contributing variables.\n\n"
                                 "No output collection will be created.");
        return 0;
    }
    // The prepending above may have pushed the primary variable back, so it is moved to the front
    // again. If it was merged into a family it is no longer in the list, and the order stays as it
    // is.
    const int primary = c->primaryVarIndex();
    if (exportIds.removeOne(primary))
        exportIds.prepend(primary);
    // Any text the caller passed in info is kept, between the heading and the report.
    info = QStringLiteral("SDN Harmonized HUX Collection\n\n")
           + sdnAggregationHeader(c, algorithm, perSampleInfos)
           + QStringLiteral("\nSDN Harmonized Variables:\n") + info + report;
    return added;
}
