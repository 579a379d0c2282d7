/*
 * Finds, for each vocabulary concept, the collection variables whose comments name one of its
 * codes, and joins them into one derived variable. P35Aggregation() first collects the comment and
 * unit of every variable, then lets membersOf() match them and look up the unit conversions. From
 * the result it builds the derived variable and puts it into the export list in place of its
 * members. The message, the report and the count of missing conversions grow along the way and are
 * closed after the last concept.
 */
#include "p35aggregation.h"

#include "drvdvartypes.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "p35conversiontable.h"
#include "p35vocabulary.h"
#include "rcollection.h"
#include "rdrvdvariable.h"
#include "rsdnimportsettings.h"
#include "sysutils.h"

#include <QDateTime>
#include <QVector>

#include <memory>

const char *const P35SupportAddress = "tidescope-support@users.noreply.example.org";

QString p35MissingConversionsClosing()
{
    return QStringLiteral("Please write to %1 and ask for the missing conversions to be added "
                          "to the program's unit conversion database.\n")
        .arg(QLatin1String(P35SupportAddress));
}

QString sdnAggregationHeader(RCollection *collection, int algorithm, int perSampleInfos)
{
    return QStringLiteral("Algorithm:\t%1\nPer-Sample Infos:\t%2\nSource:\t%3\nCreator:\t%4@%5\n"
                          "CreateTime:\t%6\n")
        .arg(algorithm == P35BestOf ? QStringLiteral("BestOf") : QStringLiteral("UseAll"),
             perSampleInfos == 1 ? QStringLiteral("Yes") : QStringLiteral("No"),
             collection->sourceInfo(true, true, true), userName(), computerName(),
             QDateTime::currentDateTime().toString(Qt::ISODate));
}

namespace {

bool isUnreadable(double v)
{
    return HUX::isMissing(v);
}

// Three parallel lists: entry i of factors and offsets converts the values of variable ids[i] to
// the concept's unit.
struct Members
{
    QVector<int> ids;
    QVector<double> factors;
    QVector<double> offsets;
};

// The members of one concept; missing conversions go into the message.
Members membersOf(const P35Concept &concept, const QString &unitText, RCollection *collection,
                  const QStringList &comments, const QStringList &sourceUnits,
                  const P35ConversionTable &conversions, QString *message, int *missing)
{
    Members m;
    for (const QString &code : concept.contributorCodes) {
        // A resource that named no code must not take every variable.
        if (code.isEmpty())
            continue;
        // The codes form the outer loop, so members come in the order of the concept's codes and,
        // within a code, in collection order. The caller takes the significant digits from the
        // first member.
        for (int j = 0; j < comments.size(); ++j) {
            if (!comments.at(j).contains(code))
                continue;
            double factor = 1.0;
            double offset = 0.0;
            if (!conversions.conversion(concept.identifier, sourceUnits.at(j), concept.unitCode,
                                        factor, offset)) {
                *message += QStringLiteral("'%1'  not used for  '%2 [%3]'.\n\tConversion  '%4'  >  "
                                           "'%5'  not known.\n\n")
                                .arg(collection->variable(j)->displayLabel(false, false),
                                     concept.identifier, unitText, sourceUnits.at(j),
                                     concept.unitCode);
                ++*missing;
                continue;
            }
            // A comment can hold two codes of the concept, yet the variable may enter only once.
            // An entry whose factor or offset is no number is dropped here without a message.
            if (m.ids.contains(j) || isUnreadable(factor) || isUnreadable(offset))
                continue;
            m.ids.append(j);
            m.factors.append(factor);
            m.offsets.append(offset);
        }
    }
    return m;
}

} // namespace

int P35Aggregation(P35Vocabulary *vocabulary, RCollection *collection,
                   P35ConversionTable *conversions, RSdnImportSettings *settings,
                   const HUXQualityFlagSet &scheme, int algorithm, int perSampleInfos,
                   QList<int> *exportIds, QString *message, QString *description)
{
    *exportIds = collection->variableIds(true, false);
    // Counted before anything is added, so the two lists cover the original variables and an
    // aggregated variable never becomes a member of a later concept.
    const int n = collection->variableCount();
    QStringList comments;
    QStringList sourceUnits;
    bool anyUnit = false;
    for (int j = 0; j < n; ++j) {
        comments.append(collection->variable(j)->comment());
        sourceUnits.append(HUXVariable::codeWithPrefix(comments.last(), QStringLiteral("SDN:P06")));
        anyUnit = anyUnit || !sourceUnits.last().isEmpty();
    }
    if (!anyUnit) {
        *message = QStringLiteral("Collection is not suitable for SDN aggregation.\n\n"
                                  "No output collection will be created.");
        return 0;
    }
    const P35ConversionTable empty;
    // Without a table the aggregation still works for variables already in the concept's unit, as
    // conversion() answers equal units itself.
    const P35ConversionTable &table = conversions ? *conversions : empty;
    int added = 0;
    int missing = 0;
    QString report;
    for (const P35Concept *concept : vocabulary->concepts()) {
        const QString unitText = settings ? settings->unitText(concept->unitCode) : concept->unitCode;
        const Members m = membersOf(*concept, unitText, collection, comments, sourceUnits, table,
                                    message, &missing);
        if (m.ids.isEmpty())
            continue;
        // All factors first, then all offsets: factors 1, 0.001 and offsets 0, 5 become {1, 0.001,
        // 0, 5}.
        const QVector<double> coefficients = m.factors + m.offsets;
        int status = -1;
        const QString units = vocabulary->unitText(concept->unitCode);
        auto var = std::make_unique<RDrvdVariable>(
            &status, message, collection, concept->label, units, DRVDVART::SDNAGGREGATEDVAR,
            collection->variable(m.ids.first())->significantDigits(0), m.ids,
            QVector<int>{algorithm, perSampleInfos}, coefficients, QVector<QString>(),
            quint64(quintptr(&scheme)));
        if (status != 0)
            continue;
        var->setValueType(HUXVariable::FLOAT, 4);
        var->setCodes(QStringLiteral("%1 %2").arg(concept->identifier, concept->unitCode));
        var->setQualityFlagSet(HUXQualityFlagSet::SEADATANET);
        RDrvdVariable *raw = var.get();
        // raw keeps the address after release(), because a refused variable is deleted here and an
        // accepted one is still read for the report.
        const int id = collection->addDerivedVariable(var.release(), HUX::MissingInt);
        if (id < 0) {
            delete raw;
            continue;
        }
        ++added;
        // removeOne() does nothing when a member has already left with an earlier concept, so one
        // variable can feed several.
        for (int member : m.ids)
            exportIds->removeOne(member);
        // Concepts arrive from the highest EPC number down, so prepending turns 3, 2, 1 into the
        // ascending 1, 2, 3.
        exportIds->prepend(id);
        report += QStringLiteral("\n%1: %2\n").arg(concept->identifier, raw->displayLabel(false, false));
        for (int member : m.ids) {
            const HUXVariable *v = collection->variable(member);
            report += QStringLiteral("\t%1 %2\n").arg(v->displayLabel(false, false), v->comment());
        }
    }
    if (missing > 0)
        *message += p35MissingConversionsClosing();
    // This text replaces the conversion messages collected so far. exportIds still holds the full
    // list, since members leave it only after a successful add.
    if (added == 0) {
        *message = QStringLiteral("Could not find contributing variables for any P35 aggregated "
                                  "variable.\n\nNo output collection will be created.");
        return 0;
    }
    // The primary variable moves to the front. If it was merged, removeOne() returns false and the
    // aggregated variable prepended last stays first.
    const int primary = collection->primaryVarIndex();
    if (exportIds->removeOne(primary))
        exportIds->prepend(primary);
    *description = QStringLiteral("P35 Aggregated HUX Collection\n\n")
                   + sdnAggregationHeader(collection, algorithm, perSampleInfos)
                   + QStringLiteral("\nP35 Aggregated Variables:\n") + *description + report;
    return added;
}
