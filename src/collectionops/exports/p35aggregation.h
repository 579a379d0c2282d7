#ifndef P35AGGREGATION_H
#define P35AGGREGATION_H

#include <QList>
#include <QString>

class HUXQualityFlagSet;
class P35ConversionTable;
class P35Vocabulary;
class RCollection;
class RSdnImportSettings;

// Algorithms of the aggregated variables: the values of the best flag only,
// or all values.
enum { P35UseAll = 0, P35BestOf = 1 };

// Plans the P35 aggregation of the collection: for each concept of the
// vocabulary with contributing data variables (their comments hold one of
// its P01 codes and a "SDN:P06" unit the table converts to the concept's
// unit) one derived variable of kind SDNAGGREGATEDVAR is added to the
// collection. The ids to export go into exportIds: the primary variable
// (unless it was merged), the aggregated variables in ascending EPC order,
// then the data variables merged into none. The message receives the
// missing conversions or the reason nothing was aggregated, the description
// the report of the aggregated variables. The flag scheme must outlive the
// added variables. The number of variables added, 0 when none.
int P35Aggregation(P35Vocabulary *vocabulary, RCollection *collection,
                   P35ConversionTable *conversions, RSdnImportSettings *settings,
                   const HUXQualityFlagSet &scheme, int algorithm, int perSampleInfos,
                   QList<int> *exportIds, QString *message, QString *description);

// Support address and closing paragraph of the missing-conversions report.
extern const char *const P35SupportAddress;
QString p35MissingConversionsClosing();

// "Algorithm:\t...\nPer-Sample Infos:\t...\nSource:\t...\nCreator:\t...\n
// CreateTime:\t...\n" of an aggregation or harmonization report.
QString sdnAggregationHeader(RCollection *collection, int algorithm, int perSampleInfos);

#endif
