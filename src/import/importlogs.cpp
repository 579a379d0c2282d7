#include "importlogs.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "rmessagelog.h"

namespace ImportLogs {

QString analysisLogPath(const QString &outputFolder, const QString &timestamp)
{
    return QStringLiteral("%1analysis_log_%2.txt").arg(outputFolder, timestamp);
}

QString importLogPath(const QString &miscFolder, const QString &timestamp)
{
    return QStringLiteral("%1import_log_%2.txt").arg(miscFolder, timestamp);
}

bool analysisLogWanted(const RMessageLog &log, bool seaDataNet)
{
    return seaDataNet || log.errorCount() > 0 || log.warningCount() > 0;
}

void beginAnalysis(RMessageLog &log)
{
    log.add(QStringLiteral("-----File Analysis Start"), RMessageLog::Plain);
}

void endAnalysis(RMessageLog &log)
{
    log.add(QString(), RMessageLog::Plain);
    log.add(QStringLiteral("-----File Analysis End"), RMessageLog::Plain);
    log.add(QString(), RMessageLog::Plain);
}

QString analysisSummary(int total, int analyzed, int accepted, int rejected, int errors,
                        int warnings)
{
    return QStringLiteral("ANALYSIS FILE SUMMARY:   Total=%1\tAnalyzed=%2\tAccepted=%3\t"
                          "Rejected=%4\tErrors=%5\tWarnings=%6")
        .arg(total)
        .arg(analyzed)
        .arg(accepted)
        .arg(rejected)
        .arg(errors)
        .arg(warnings);
}

QString categorizeSummary(int total, int categorized, int accepted, int rejected)
{
    return QStringLiteral("CATEGORIZE FILE SUMMARY: Total=%1\tCategorized=%2\tAccepted=%3\t"
                          "Rejected=%4")
        .arg(total)
        .arg(categorized)
        .arg(accepted)
        .arg(rejected);
}

void beginImport(RMessageLog &log, const QString &collectionBase, const HUXVariableSet &set)
{
    log.add(QStringLiteral("-----File Import Start"), RMessageLog::Plain);
    log.add(QString(), RMessageLog::Plain);
    log.add(QStringLiteral(">>Collection:\t%1").arg(collectionBase), RMessageLog::Plain);
    log.add(QString(), RMessageLog::Plain);
    log.add(QStringLiteral("Variables:"), RMessageLog::Plain);
    for (int i = 0; i < set.variableCount(); ++i) {
        const HUXVariable *v = set.variable(i);
        log.add(QStringLiteral("\t%1: %2\t%3").arg(i + 1).arg(v->displayLabel(), v->comment()),
                RMessageLog::Plain);
    }
    log.add(QString(), RMessageLog::Plain);
}

void endImport(RMessageLog &log)
{
    log.add(QString(), RMessageLog::Plain);
    log.add(QString(), RMessageLog::Plain);
    log.add(QStringLiteral("-----File Import End"), RMessageLog::Plain);
    log.add(QString(), RMessageLog::Plain);
    log.add(QString(), RMessageLog::Plain);
}

} // namespace ImportLogs
