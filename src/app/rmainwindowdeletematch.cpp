// Station deletion by match list: the "delete_stations_matching" command
// of command files. The list follows the command line in the command file;
// every station whose meta values equal all values of one entry is deleted,
// and the entries that matched leave the never-matched list beside the
// command file.

#include "rmainwindow.h"

#include "fileutils.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rmapwindow.h"
#include "rmessagelog.h"
#include "rstation.h"
#include "rview.h"
#include "textfiles.h"
#include "textutils.h"

#include <QFileInfo>
#include <QIODevice>
#include <QVector>

namespace {

const char *const Keyword = "delete_stations_matching";
const char *const EndKeyword = "delete_stations_end";

// Filled by parseMatchEntry, counted up in markMatchingStations and reported by logMatchTable.
// numbers and texts both hold one element per header variable, so the same index i reaches a value
// in either list and the variable it belongs to.
struct MatchEntry
{
    QString line; // as read, line end removed
    QVector<double> numbers;
    QStringList texts;
    QString label;
    int matches = 0;
};

// The meta variables compared, in the order of the entries' values, and
// their names as the command line gives them.
struct MatchHeader
{
    // Pointers taken from the collection's meta variables, not owned here.
    QList<HUXVariable *> variables;
    QString text;
    QStringList names;
};

// Resolves the comma-separated names to meta variables. One unknown name fails the whole command,
// before any entry line is read. On success the header holds at least one variable: a command
// without names still splits into one empty name, which is refused below.
bool readMatchHeader(const QString &commandLine, const QList<HUXVariable *> &meta, int lineNumber,
                     RMessageLog &log, MatchHeader *header)
{
    const int start = commandLine.indexOf(QLatin1String(Keyword));
    const QString fieldsText = commandLine.mid(start < 0 ? 0 : start + int(qstrlen(Keyword))).trimmed();
    for (QString name : fieldsText.split(QLatin1Char(','))) {
        name = name.trimmed();
        if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            unquoteText(name, QLatin1Char('"'), QLatin1Char('"'));
        const QString label = labelPart(name, false);
        const QString units = unitsPart(name);
        HUXVariable *found = nullptr;
        for (HUXVariable *v : meta) {
            // Label and units must both agree, ignoring case, and the first such variable wins.
            // The test for an empty name keeps it from matching a variable that has neither label
            // nor units.
            if (!name.isEmpty() && v && v->label().compare(label, Qt::CaseInsensitive) == 0
                && v->units().compare(units, Qt::CaseInsensitive) == 0) {
                found = v;
                break;
            }
        }
        if (!found) {
            log.addError(QStringLiteral("l: %1. No meta variable = %2").arg(lineNumber).arg(name));
            return false;
        }
        header->variables.append(found);
        // The trailing tab lets logMatchTable append its count columns directly.
        header->text += name + QLatin1Char('\t');
        header->names.append(name);
    }
    return true;
}

// One entry line: a value per header variable, a number for a numeric one.
bool parseMatchEntry(const QString &line, const MatchHeader &header, int lineNumber, RMessageLog &log,
                     MatchEntry *entry)
{
    // Empty fields survive the split, so a value left out between two tabs keeps its place and is
    // reported by its position. Extra values refuse the line just as missing ones do, and a blank
    // line is an error, not a separator.
    const QStringList values = line.split(QLatin1Char('\t'));
    if (values.size() != header.variables.size()) {
        log.addError(QStringLiteral("l: %1. Not enough values").arg(lineNumber));
        return false;
    }
    // Kept untrimmed because logMatchTable looks for exactly this text in the never-matched list.
    entry->line = line;
    QStringList trimmed;
    for (int i = 0; i < values.size(); ++i) {
        const QString value = values.at(i).trimmed();
        trimmed.append(value);
        // An empty value is refused for text variables too, so an entry cannot ask for stations
        // whose text is empty.
        bool ok = !value.isEmpty();
        if (header.variables.at(i)->isNumeric()) {
            entry->numbers.append(ok ? value.toDouble(&ok) : 0.0);
            // The placeholder keeps both lists in step with the variables.
            entry->texts.append(QString());
        } else {
            entry->numbers.append(0.0);
            entry->texts.append(value);
        }
        if (!ok) {
            log.addError(QStringLiteral("l: %1. Bad value item = %2").arg(lineNumber).arg(i + 1));
            return false;
        }
    }
    // The values A16N and 12 give "( A16N && 12 )".
    entry->label = QStringLiteral("( %1 )").arg(trimmed.join(QStringLiteral(" && ")));
    return true;
}

// The entries, up to the end line (or the end of the command file).
bool readMatchEntries(QIODevice &cmdFile, const MatchHeader &header, int *lineNumber, RMessageLog &log,
                      QList<MatchEntry> *entries)
{
    QByteArray bytes;
    for (;;) {
        const int got = RMainWindow::readCommandFileLine(cmdFile, &bytes);
        // Tested before the line is counted, since no line was read.
        if (got == 0)
            break;
        ++*lineNumber;
        if (got < 0) {
            log.addError(QStringLiteral("l: %1. Line longer than %2 characters")
                             .arg(*lineNumber)
                             .arg(RMainWindow::MaxCommandLineLength));
            return false;
        }
        const QString line = QString::fromUtf8(bytes);
        // Must come before parsing, which would take the end line for a malformed entry. The word
        // ends the list wherever it stands in the line.
        if (line.contains(QLatin1String(EndKeyword)))
            break;
        // A new entry for each line, because parseMatchEntry appends to its lists without clearing
        // them.
        MatchEntry entry;
        // One bad line gives up the whole list; as marking starts only after the list is complete,
        // no station has been deleted by then.
        if (!parseMatchEntry(line, header, *lineNumber, log, &entry))
            return false;
        entries->append(entry);
    }
    ++*lineNumber; // the end line, also when the file ended without one
    return true;
}

// Every station against every entry: the stations that match one are
// marked, each entry counts its matches; the number of matches.
int markMatchingStations(RCollection *collection, const MatchHeader &header, QList<MatchEntry> &entries,
                         QVector<bool> *marked)
{
    int stationMatches = 0;
    const QList<HUXVariable *> &variables = header.variables;
    RStation station(collection, RCollection::HeaderStationCapacity);
    QVector<double> numbers(variables.size());
    QStringList texts;
    for (int s = 0; s < marked->size(); ++s) {
        // A station whose header cannot be read stays unmarked and is therefore kept.
        if (station.readHeader(s) != HUX::NoErr)
            continue;
        // The texts are rebuilt by appending and need clearing; the numbers are overwritten in
        // place.
        texts.clear();
        for (int i = 0; i < variables.size(); ++i) {
            HUXVariable *v = variables.at(i);
            if (v->isNumeric()) {
                numbers[i] = station.metaValue(v);
                texts.append(QString());
            } else {
                numbers[i] = 0.0;
                texts.append(station.metaValueText(v, nullptr, v->significantDigits()));
            }
        }
        // The loop goes on after a match so that each entry gets its full count. If entry A
        // matches stations 0 and 1 and entry B matches station 0, the result is 3 matches but 2
        // marked stations.
        for (MatchEntry &entry : entries) {
            // Starting from true is sound because the header has at least one variable; with none,
            // every station would match. Numbers must be exactly equal (1.50 matches 1.5), and
            // texts are compared with regard to case, unlike the variable names.
            bool match = true;
            for (int i = 0; match && i < variables.size(); ++i)
                match = variables.at(i)->isNumeric() ? numbers.at(i) == entry.numbers.at(i)
                                                     : texts.at(i) == entry.texts.at(i);
            if (match) {
                ++entry.matches;
                ++stationMatches;
                (*marked)[s] = true;
            }
        }
    }
    return stationMatches;
}

// The table of entries and their match counts; the entries that matched
// leave the never-matched list, their labels (for the deletion's record)
// are returned.
QStringList logMatchTable(RMessageLog &log, const MatchHeader &header, const QList<MatchEntry> &entries,
                          int stationMatches, QStringList *neverMatched)
{
    log.addLine(header.text + QStringLiteral("matching station count\tmatched"));
    log.addLine(QString());
    int matchedEntries = 0;
    QStringList labels;
    for (const MatchEntry &entry : entries) {
        const bool matched = entry.matches > 0;
        // arg() works on the literal alone, before the entry's line is put in front, so a percent
        // sign in the line stays as it is.
        log.addLine(entry.line + QStringLiteral("\t%1\t%2").arg(entry.matches).arg(matched ? 'y' : 'n'));
        if (matched) {
            ++matchedEntries;
            // Takes out one equal line at most and does nothing if the list has none.
            neverMatched->removeOne(entry.line);
            labels.append(entry.label);
        }
    }
    log.addLine(QString());
    log.addLine(QStringLiteral("Total entry match count:    \t%1").arg(matchedEntries));
    log.addLine(QStringLiteral("Total entry non-match count:\t%1").arg(entries.size() - matchedEntries));
    log.addLine(QStringLiteral("Total station match count:  \t%1").arg(stationMatches));
    return labels;
}

} // namespace

// Expects cmdFile to stand just behind the command line, as the entries are read from there.
// Header and entries are checked completely before any station is touched; an error in them
// returns false, while a list that matches nothing returns true.
bool RMainWindow::deleteStationsMatching(const QString &cmdFilePath, QIODevice &cmdFile,
                                         const QString &commandLine, int *lineNumber,
                                         RMessageLog &log, RView *view, RCollection *collection)
{
    if (!collection || !lineNumber)
        return false;
    log.addLine(collection->sourceInfo(true, true, true));
    log.addLine(QString());

    const QFileInfo cmdInfo(cmdFilePath);
    QString folder = cmdInfo.path();
    appendDirSeparator(folder);
    // For run.v2.cmd this is run.v2_never_matched.log in the same folder.
    const QString neverMatchedPath =
        folder + cmdInfo.completeBaseName() + QStringLiteral("_never_matched.log");
    QStringList neverMatched = readLinesFromFile(neverMatchedPath);

    MatchHeader header;
    if (!readMatchHeader(commandLine, collection->metaVariables(), *lineNumber, log, &header))
        return false;
    QList<MatchEntry> entries;
    if (!readMatchEntries(cmdFile, header, lineNumber, log, &entries))
        return false;
    const int stationCount = collection->stationCount();
    // One flag per station: a station matched by several entries is still requested only once, and
    // the indices collected below are ascending.
    QVector<bool> marked(stationCount, false);
    const int stationMatches = entries.isEmpty() ? 0 : markMatchingStations(collection, header, entries, &marked);
    const QStringList labels = logMatchTable(log, header, entries, stationMatches, &neverMatched);
    // Without a match no entry has left the never-matched list, so its file is not written.
    if (stationMatches == 0)
        return true;

    // Two entries may give "( Cruise && Station ): ( A16N && 12 ) || ( A16N && 14 )".
    const QString expression = QStringLiteral("( %1 ): ").arg(header.names.join(QStringLiteral(" && ")))
                               + labels.join(QStringLiteral(" || "));
    QVector<int> indices;
    for (int s = 0; s < stationCount; ++s)
        if (marked.at(s))
            indices.append(s);
    const int deleted = collection->deleteStations(indices.constData(), indices.size(), true, true, expression);
    log.addLine(QStringLiteral("Requested station deletes:  \t%1").arg(indices.size()));
    log.addLine(QStringLiteral("Actual station deletes:     \t%1").arg(deleted));
    appendLinesToFile(neverMatchedPath, neverMatched, true);
    if (view) {
        if (RMapWindow *map = view->mapWindow())
            map->markForRedraw(0);
        view->updateView(-1, true);
    }
    return true;
}
