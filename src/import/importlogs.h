#ifndef IMPORTLOGS_H
#define IMPORTLOGS_H

#include <QString>
#include <QStringList>

class HUXVariableSet;
class RMessageLog;

// The fixed lines of the analysis log and of the import logs, and the names
// of their files. The run adds the readers' own lines between them.
namespace ImportLogs {

// "%1analysis_log_%2.txt" in the output folder, and "%1import_log_%2.txt"
// in a target collection's misc folder; folders end with "/".
QString analysisLogPath(const QString &outputFolder, const QString &timestamp);
QString importLogPath(const QString &miscFolder, const QString &timestamp);

// Whether the analysis log is written at all.
bool analysisLogWanted(const RMessageLog &log, bool seaDataNet);

void beginAnalysis(RMessageLog &log);
void endAnalysis(RMessageLog &log);
QString analysisSummary(int total, int analyzed, int accepted, int rejected, int errors,
                        int warnings);
QString categorizeSummary(int total, int categorized, int accepted, int rejected);

// The head of an import log: the collection (its path without extension)
// and its data variables.
void beginImport(RMessageLog &log, const QString &collectionBase, const HUXVariableSet &set);
void endImport(RMessageLog &log);

} // namespace ImportLogs

#endif
