/*
 * Two passes over a file meet here. The header pass checks the stamp, takes the units and runs
 * through the data once to learn how the numbers of a column are written;
 * buildWhpImportVariables() then combines labels, units, these findings and the process-wide
 * settings tables into import variables. The data pass begins in startReading(), which opens the
 * file anew and uses labelLine and firstDataLine from the header pass to save the leading lines
 * and stop at the first data line. So labels and line numbers must be set before the scan, and the
 * scan must come before the variables are built.
 */
#include "rwhpfilereader.h"

#include "filereaderformats.h"
#include "fileutils.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "standardmetavariables.h"
#include "standardvariables.h"
#include "xmlhelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextCodec>

#include <algorithm>
#include <cfloat>
#include <memory>

using V = HUXVariable;
using Q = HUXQualityFlagSet;

namespace {

// The WHP import settings, shared by every WHP reader of the process.
struct WhpSettings
{
    // A null pointer means that no section with entries has been loaded, which
    // reportMissingSettings() tells apart from a table that exists but is empty. The accessors
    // turn both into an empty container.
    std::unique_ptr<QHash<QString, QString>> varLabelSubstitutions;
    std::unique_ptr<QHash<QString, QString>> errorVarLabels;
    std::unique_ptr<QStringList> metaVarLabels;
    std::unique_ptr<QStringList> descriptorVarLabels;
    QString path;
    bool missingReported = false;
};

// The object is built at the first call, so no static of another source file can meet it
// unconstructed. Its members have no lock: loading and freeing belong where no reader is using the
// tables.
WhpSettings &settings()
{
    static WhpSettings s;
    return s;
}

// The "Entry" elements below the first child of the root with the name.
QList<QDomElement> sectionEntries(const QDomElement &root, const QString &section)
{
    QList<QDomElement> out;
    const QDomElement e = root.firstChildElement(section);
    if (e.isNull())
        return out;
    // elementsByTagName() finds descendants at any depth, so entries grouped in nested elements of
    // the section count too.
    const QDomNodeList entries = e.elementsByTagName(QStringLiteral("Entry"));
    for (int i = 0; i < entries.size(); ++i)
        out << entries.at(i).toElement();
    return out;
}

// The documents of a cruise that lie next to its data files.
bool isCruiseReportName(const QString &name)
{
    // The last test is on the end of the whole name, not on an extension: "cruise_do.txt" matches,
    // "readme.txt" does not.
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String(".doc"), Qt::CaseInsensitive)
           || name.endsWith(QLatin1String("do.txt"), Qt::CaseInsensitive);
}

} // namespace

RWhpFileReader::RWhpFileReader(RImporter *importer, const QString &sourcePath,
                               const QString &filePath)
    : RSpreadSheetFileReader(importer, sourcePath, filePath, 0.1, 1.0)
{
    separator = QLatin1Char(',');
    // Exchange files are UTF-8 text (ASCII in the older ones): other bytes
    // are damage, which the codec alone would read as replacement marks.
    setCodec(QTextCodec::codecForName("UTF-8"));
    setCharacterSet(Utf8Characters);
    // The exchange format's fill is -999 (-900 in some older files); -9 and
    // -9.9999 are readings like any other (a delta-14C of -9 per mille, a
    // station at 9 degrees south), so they are not taken as missing.
    missingValues = {-999.0, -900.0};
    m_stopAtEndData = true;
    m_dropTrailingEmptyField = true;
}

RWhpFileReader::~RWhpFileReader() = default;

// --- Settings ---------------------------------------------------------------

void RWhpFileReader::loadSettings(const QString &path)
{
    // Path and report flag change even when the load then fails. The tables keep their former
    // content in that case, and a later warning names the path tried last.
    WhpSettings &s = settings();
    s.path = path;
    s.missingReported = false;
    const QDomDocument doc = path.isEmpty() ? QDomDocument() : loadDomDocument(path);
    const QDomElement root = doc.documentElement();
    if (root.isNull())
        return;

    QList<QDomElement> entries = sectionEntries(root, QStringLiteral("VarLabelSubstitutions"));
    if (!entries.isEmpty()) {
        // A section with entries replaces its table as a whole; nothing is merged with an earlier
        // load. If none of its entries has both attributes, the table exists but is empty and is
        // not reported as missing.
        s.varLabelSubstitutions = std::make_unique<QHash<QString, QString>>();
        for (const QDomElement &e : qAsConst(entries)) {
            const QString alias = e.attribute(QStringLiteral("alias"));
            const QString label = e.attribute(QStringLiteral("label"));
            // The alias is stored in upper case because buildWhpImportVariables() looks it up with
            // the upper-cased name, which makes the match independent of letter case. For a
            // repeated alias the last entry wins.
            if (!alias.isEmpty() && !label.isEmpty())
                s.varLabelSubstitutions->insert(alias.toUpper(), label);
        }
    }
    entries = sectionEntries(root, QStringLiteral("ErrorVarLabels"));
    if (!entries.isEmpty()) {
        s.errorVarLabels = std::make_unique<QHash<QString, QString>>();
        for (const QDomElement &e : qAsConst(entries)) {
            const QString base = e.attribute(QStringLiteral("baseNameLabel"));
            const QString error = e.attribute(QStringLiteral("errorNameLabel"));
            // These labels keep their letter case and are later compared exactly, unlike the
            // aliases above: an entry for "SALNTY" does not serve a column "salnty".
            if (!base.isEmpty() && !error.isEmpty())
                s.errorVarLabels->insert(base, error);
        }
    }
    // The two list sections share this loader. File order and duplicates are kept, and a section
    // without entries leaves the table as it was.
    auto loadList = [&root](const QString &section, std::unique_ptr<QStringList> &table) {
        const QList<QDomElement> list = sectionEntries(root, section);
        if (list.isEmpty())
            return;
        table = std::make_unique<QStringList>();
        for (const QDomElement &e : list) {
            const QString name = e.attribute(QStringLiteral("nameLabel"));
            if (!name.isEmpty())
                table->append(name);
        }
    };
    loadList(QStringLiteral("MetaVarLabels"), s.metaVarLabels);
    loadList(QStringLiteral("DescriptorVarLabels"), s.descriptorVarLabels);
}

void RWhpFileReader::freeSettings()
{
    WhpSettings &s = settings();
    s.varLabelSubstitutions.reset();
    s.errorVarLabels.reset();
    s.metaVarLabels.reset();
    s.descriptorVarLabels.reset();
    s.path.clear();
    s.missingReported = false;
}

void RWhpFileReader::loadTables(const ReaderTableSetup &setup)
{
    loadSettings(setup.whpSettingsPath);
}

QHash<QString, QString> RWhpFileReader::varLabelSubstitutions()
{
    // Returned by value, so a caller's table stays valid when the settings are reloaded or freed
    // meanwhile.
    const WhpSettings &s = settings();
    return s.varLabelSubstitutions ? *s.varLabelSubstitutions : QHash<QString, QString>();
}

QHash<QString, QString> RWhpFileReader::errorVarLabels()
{
    const WhpSettings &s = settings();
    return s.errorVarLabels ? *s.errorVarLabels : QHash<QString, QString>();
}

QStringList RWhpFileReader::metaVarLabels()
{
    const WhpSettings &s = settings();
    return s.metaVarLabels ? *s.metaVarLabels : QStringList();
}

QStringList RWhpFileReader::descriptorVarLabels()
{
    const WhpSettings &s = settings();
    return s.descriptorVarLabels ? *s.descriptorVarLabels : QStringList();
}

void RWhpFileReader::reportMissingSettings(RMessageLog *log)
{
    // Without a log the flag stays unset, so the warning is not lost: the next call that has a log
    // gives it.
    WhpSettings &s = settings();
    if (s.missingReported || !log)
        return;
    QStringList missing;
    if (!s.varLabelSubstitutions)
        missing << QStringLiteral("VarLabelSubstitutions");
    if (!s.errorVarLabels)
        missing << QStringLiteral("ErrorVarLabels");
    if (!s.metaVarLabels)
        missing << QStringLiteral("MetaVarLabels");
    if (!s.descriptorVarLabels)
        missing << QStringLiteral("DescriptorVarLabels");
    if (missing.isEmpty())
        return;
    s.missingReported = true;
    const QString file = s.path.isEmpty() ? QStringLiteral("(none)") : s.path;
    // Four is the number of tables tested above. With all of them absent the file as a whole is
    // blamed, otherwise the absent sections are named. A fifth table would have to change this
    // number too.
    if (missing.size() == 4)
        log->addWarning(QStringLiteral("WHP import settings %1 could not be read. The column names "
                                       "are taken as they are.")
                            .arg(file));
    else
        log->addWarning(QStringLiteral("WHP import settings %1 have no entries for %2. Those "
                                       "tables are taken as empty.")
                            .arg(file, missing.join(QStringLiteral(", "))));
}

// --- Header helpers ---------------------------------------------------------

bool RWhpFileReader::hasStamp(const QString &line, const QString &kind)
{
    // This is a prefix test after at most one leading quote is removed: "CTD,20080205" and "\"ctd"
    // both match "CTD", while a line with a leading blank does not.
    const QString t = line.startsWith(QLatin1Char('"')) ? line.mid(1) : line;
    return !t.isEmpty() && t.startsWith(kind, Qt::CaseInsensitive);
}

bool RWhpFileReader::bytesHaveStamp(const QByteArray &firstBytes, const char *kind)
{
    // The byte order mark has to go first, since it would stand before the stamp. Latin-1 maps
    // every byte to one character, so a multi-byte character cut off at the end of the buffer
    // cannot disturb the comparison.
    QByteArray b = firstBytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    const int end = b.indexOf('\n');
    if (end >= 0)
        b.truncate(end);
    return hasStamp(QString::fromLatin1(b), QString::fromLatin1(kind));
}

QStringList RWhpFileReader::splitDataLine(const QString &line) const
{
    // The last field goes only if it is both blank and one more than the labels. With three
    // labels, a blank fourth field is removed, but a blank third field stays, because it is the
    // missing value of the third column.
    QStringList out = splitLine(line);
    if (out.size() == labels.size() + 1 && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

QStringList RWhpFileReader::splitHeaderLine(QString line)
{
    // One comma at most is removed: "A,B," gives two fields, "A,B,," gives three, the last one
    // empty. Positions must be kept, as labels and units are matched by index.
    if (line.endsWith(QLatin1Char(',')))
        line.chop(1);
    return line.split(QLatin1Char(','));
}

bool RWhpFileReader::looksLikeDataLine(const QStringList &fields)
{
    int filled = 0;
    int numbers = 0;
    for (const QString &f : fields) {
        if (f.trimmed().isEmpty())
            continue;
        ++filled;
        if (parseNumber(f, nullptr))
            ++numbers;
    }
    // Two numbers at least and a strict majority of the filled fields are needed, so a stray
    // number among units does not turn the line into data. Of six filled fields, three numbers are
    // too few and four are enough.
    return numbers >= 2 && numbers * 2 > filled;
}

void RWhpFileReader::readUnitsLine(RMessageLog *log)
{
    // The file must stand right behind the column names, and log must not be null. A file that
    // ends here or goes on with END_DATA leaves the units empty, and buildWhpImportVariables()
    // then reads an empty unit for the columns.
    units.clear();
    if (RTextFile::atEnd()) {
        log->addWarning(located(QStringLiteral("the file ends after the column names; there is no "
                                               "units line."),
                                labelLine));
        return;
    }
    const QString line = readLine();
    const QStringList u = splitHeaderLine(line);
    if (line.startsWith(QLatin1String("end_data"), Qt::CaseInsensitive)) {
        log->addWarning(located(QStringLiteral("END_DATA follows the column names; there is no "
                                               "units line."),
                                lineNumber()));
        return;
    }
    if (looksLikeDataLine(u)) {
        // A file without units line: the data begin right after the names.
        log->addWarning(located(QStringLiteral("holds data where the units line belongs. The "
                                               "variables are read without units."),
                                lineNumber()));
        unitsLine = labelLine;
        firstDataLine = labelLine + 1;
        return;
    }
    for (const QString &f : u)
        units << f.trimmed();
}

namespace {

// Beyond these a float holds no more of the value.
constexpr int MostDecimals = 6;

// The decimals of a number written in fixed-point form ("4.7" 1, "-999.000"
// 3, "180" 0); -1 for any other text.
int decimalsOf(const QString &field)
{
    // Exponent notation is refused because the digits behind its point are not the decimals of the
    // value: "1.5e-3" gives -1. A number with more decimals is capped, so "0.12345678" gives 6.
    const QString text = field.trimmed();
    bool ok = false;
    text.toDouble(&ok);
    if (!ok || text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return -1;
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : std::min(static_cast<int>(text.size()) - dot - 1, MostDecimals);
}

// A plain fixed-point number ("-999.000", "35.3126", "180") of at most
// FLT_DIG significant digits and at most MostDecimals decimals: its decimals,
// else -1. Such a number reads back from a float to the same text at its
// own decimals (the float is within 6e-8 of it, the text's last digit is
// 1e-6 of it), so it says nothing about a column needing doubles, and the
// column scan passes it without parsing or formatting it.
int shortFixedDecimals(const QChar *p, int size)
{
    // A result of -1 means "not decided here", not "no number": forms such as ".5", "5." and "+5"
    // end up there and are judged by decimalsOf() instead.
    const QChar *end = p + size;
    while (p < end && p->isSpace())
        ++p;
    while (end > p && (end - 1)->isSpace())
        --end;
    if (p < end && *p == QLatin1Char('-'))
        ++p;
    int digits = 0;
    int significant = 0;
    int decimals = -1;
    for (; p < end; ++p) {
        const ushort c = p->unicode();
        // A point is accepted once and only behind a digit. Any further point falls through to the
        // digit test below and ends the scan with -1.
        if (c == '.' && decimals < 0 && digits > 0) {
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9')
            return -1;
        ++digits;
        if (decimals >= 0)
            ++decimals;
        // Leading zeros do not use up float precision and are not counted: "0.00123" has three
        // significant digits and five decimals. Zeros behind the first other digit do count, so
        // "20080205" has eight, exceeds FLT_DIG and takes the slower check.
        if (significant > 0 || c != '0')
            ++significant;
    }
    if (digits == 0 || decimals == 0 || significant > FLT_DIG || decimals > MostDecimals)
        return -1;
    return std::max(decimals, 0);
}

} // namespace

void RWhpFileReader::scanColumnDecimals()
{
    // Both vectors follow the index of labels, so the labels must be final before the scan.
    // Starting from -1 lets a column without numbers be told from one that holds whole numbers,
    // which gets 0.
    m_columnDecimals.fill(-1, labels.size());
    m_columnNeedsDouble.fill(false, labels.size());
    auto takeField = [this](int i, const QChar *text, int size) {
        const int shortD = shortFixedDecimals(text, size);
        if (shortD >= 0) {
            m_columnDecimals[i] = std::max(m_columnDecimals.at(i), shortD);
            return;
        }
        // The string only borrows the characters of the line, which avoids a copy per field. It
        // must not be kept beyond this call.
        const QString field = QString::fromRawData(text, size);
        const int d = decimalsOf(field);
        if (d < 0)
            return;
        m_columnDecimals[i] = std::max(m_columnDecimals.at(i), d);
        if (m_columnNeedsDouble.at(i))
            return;
        const double v = field.trimmed().toDouble();
        // The texts are compared at the decimals of the file. 20080205 becomes 20080204 as a
        // float, and 1234.5678 reads back as 1234.5677, so either makes its column double. One
        // such value is enough, and the test above spares later fields the formatting.
        const double asFloat = static_cast<double>(static_cast<float>(v));
        // A value the float holds exactly (-999.0000) writes the same.
        if (asFloat != v && QString::number(asFloat, 'f', d) != QString::number(v, 'f', d))
            m_columnNeedsDouble[i] = true;
    };
    // The fields' texts serve line after line where a line needs the
    // spreadsheet's splitting (quotes); other lines are looked at where
    // their fields lie, as splitLineInto() would cut and trim them.
    QStringList fields;
    const int columns = m_columnDecimals.size();
    auto take = [&](const QString &line) {
        if (separator.isNull() || separator == QLatin1Char(' ') || line.contains(quoteChar())
            || !line.contains(separator)) {
            splitLineInto(line, fields);
            for (int i = 0; i < fields.size() && i < columns; ++i)
                takeField(i, fields.at(i).constData(), fields.at(i).size());
            return;
        }
        const QChar *d = line.constData();
        const int n = line.size();
        int start = 0;
        // The walk stops at the last label, so surplus fields are ignored. A line with too few
        // fields leaves the remaining columns as they were.
        for (int i = 0; i < columns; ++i) {
            int stop = start;
            while (stop < n && d[stop] != separator)
                ++stop;
            int b = start;
            int e = stop;
            while (b < e && d[b].isSpace())
                ++b;
            while (e > b && d[e - 1].isSpace())
                --e;
            takeField(i, d + b, e - b);
            if (stop >= n)
                break;
            start = stop + 1;
        }
    };
    // Without a units line the first data line was consumed by readUnitsLine() and would be left
    // out by the loop below, which starts with the next line.
    if (unitsLine == labelLine && lineNumber() == firstDataLine)
        take(currentLine());
    while (!RTextFile::atEnd()) {
        // The loop uses up the file as far as END_DATA, so nothing can be read from this position
        // afterwards; startReading() opens the file again for the data.
        const QString line = readLine();
        if (line.startsWith(QLatin1String("END_DATA"), Qt::CaseInsensitive))
            break;
        take(line);
    }
}

RMessageLog *RWhpFileReader::importLog() const
{
    return m_importer ? m_importer->messageLog() : nullptr;
}

QString RWhpFileReader::located(const QString &message, int line) const
{
    return QStringLiteral("%1: %2 (line=%3)").arg(displayName(), message).arg(line);
}

void RWhpFileReader::checkColumnNames(RMessageLog *log) const
{
    if (!log)
        return;
    static const QRegularExpression parameterName(QStringLiteral("^[A-Za-z0-9_+-]+$"));
    for (int i = 0; i < labels.size(); ++i) {
        const QString &label = labels.at(i);
        if (label.isEmpty())
            continue;
        if (!parameterName.match(label).hasMatch()) {
            log->addWarning(located(QStringLiteral("the column name \"%1\" is no parameter name of the exchange "
                                                   "format (letters, digits, \"_\", \"+\", \"-\").")
                                        .arg(label),
                                    labelLine));
            continue;
        }
        if (!label.endsWith(QLatin1String("_FLAG_W"), Qt::CaseInsensitive)
            && !label.endsWith(QLatin1String("_FLAG_I"), Qt::CaseInsensitive))
            continue;
        // Both suffixes have seven characters: "SALNTY_FLAG_W" gives "SALNTY", which must be the
        // label just before it. The finding is only logged; the columns are used as they stand.
        const QString parameter = label.left(label.size() - 7);
        const QString before = i > 0 ? labels.at(i - 1) : QString();
        if (before.compare(parameter, Qt::CaseInsensitive) != 0)
            log->addWarning(located(QStringLiteral("the quality column %1 follows %2, not its parameter %3.")
                                        .arg(label, before.isEmpty() ? QStringLiteral("nothing") : before, parameter),
                                    labelLine));
    }
}

void RWhpFileReader::reportMissingEndData(RMessageLog *log)
{
    // startReading() resets both flags, which allows one warning per reading of the file.
    if (m_endDataSeen || m_endDataReported || !log)
        return;
    m_endDataReported = true;
    log->addWarning(located(QStringLiteral("the file ends without an END_DATA line; it may be "
                                           "cut short."),
                            lineNumber()));
}

// --- Import variables -------------------------------------------------------

bool RWhpFileReader::buildWhpImportVariables(int importType, int scheme)
{
    // -1 stands for column names not found. Leaving here keeps the existing variables and
    // associations untouched.
    if (labelLine == -1)
        return false;
    clearAssociations();
    const QHash<QString, QString> errors = errorVarLabels();
    const QHash<QString, QString> substitutions = varLabelSubstitutions();
    const QStringList meta = metaVarLabels();
    // values() builds a new list at each call, so it is held in a variable: the begin and end
    // iterators of the set below must come from the same list.
    const QList<QString> errorList = errors.values();
    const QSet<QString> errorLabels(errorList.begin(), errorList.end());

    // Cleared before the import variables are deleted, since it may point to one of them.
    m_primaryImportVariable = nullptr;
    m_sampleQFScheme = scheme;
    m_stationQFScheme = scheme;
    m_dataField = 1;
    m_dataType = 1;
    deleteImportVariables();
    // The list and its variables belong to this method. The import variables are constructed from
    // them, after which the originals are deleted.
    const QList<HUXVariable *> standardMeta = standardMetaVariables(importType);
    for (const HUXVariable *m : standardMeta)
        m_importVariables.append(new RImportVariable(*m));
    qDeleteAll(standardMeta);

    QHash<QString, int> fileDecimals;
    const int n = labels.size();
    for (int i = 0; i < n; ++i) {
        const QString &L = labels.at(i);
        // Flag and error columns get no variable of their own; they are attached to their
        // parameter below. Meta and error labels are matched with their letter case.
        if (L.isEmpty() || meta.contains(L) || isQualityColumn(L) || errorLabels.contains(L))
            continue;
        const QString U = units.value(i).trimmed();
        int flagColumn = -1;
        int flagScheme = scheme;
        // Only the column directly to the right can be the flag column. For "OXYGEN,OXYGEN_FLAG_I"
        // the scheme is GTSPP; with any other quality column it stays the one passed in.
        if (i + 1 < n && isQualityColumn(labels.at(i + 1))) {
            flagColumn = i + 1;
            if (labels.at(i + 1).endsWith(QLatin1String("_flag_i"), Qt::CaseInsensitive))
                flagScheme = Q::GTSPP;
        }
        int errorColumn = -1;
        const auto e = errors.constFind(L);
        // indexOf() gives -1 when the file lacks the error column, the same value that stands for
        // no error column at all.
        if (e != errors.constEnd())
            errorColumn = labels.indexOf(e.value());
        // The substitution is looked up by name and units together, so an alias must contain the
        // units in the form labelWithUnits() gives. Its replacement is split again below and can
        // thus change both name and units.
        QString T = labelWithUnits(L, U);
        const auto s = substitutions.constFind(T.toUpper());
        if (s != substitutions.constEnd())
            T = s.value();
        // The values are shown with the decimals the file writes them with.
        const int decimals = m_columnDecimals.value(i, -1);
        const bool wide = m_columnNeedsDouble.value(i, false);
        RImportVariable *v = addImportVariable(i, labelPart(T, true), unitsPart(T),
                                               decimals >= 0 ? decimals : 2, V::BASIC,
                                               wide ? V::DOUBLE : V::FLOAT, wide ? 8 : 4,
                                               flagScheme, QString());
        // Kept by display label, not by column, because the variables are arranged anew in the
        // target set and their positions there no longer match the file.
        if (decimals >= 0)
            fileDecimals.insert(v->displayLabel(false, false).toUpper(), decimals);
        v->setSourceColumns(i, flagColumn, errorColumn, -1);
        // The first data variable serves as primary until one labelled "ctdprs" turns up and
        // replaces it. The label after substitution counts, not the one in the file.
        if (!m_primaryImportVariable
            || v->label().compare(QLatin1String("ctdprs"), Qt::CaseInsensitive) == 0)
            m_primaryImportVariable = v;
    }

    HUXVariableSet *set = targetVariableSet();
    if (set) {
        // These variables are owned here and are used twice, for the order and for the types, so
        // they are deleted only after applyVariableTypes().
        const QList<HUXVariable *> standard = standardDataVariables(importType);
        QStringList front;
        for (const HUXVariable *v : standard)
            front << v->displayLabel(false, false);
        set->arrangeVariables(front, descriptorVarLabels(), standardKeyVariables(importType));
        set->applyVariableTypes(standard, Q::WOCEBOTTLE);
        qDeleteAll(standard);
        // The standard variables' digits give way to the file's decimals,
        // as far as the value type shows decimals at all.
        for (HUXVariable *v : set->variables()) {
            const auto d = fileDecimals.constFind(v->displayLabel(false, false).toUpper());
            if (d != fileDecimals.constEnd()
                && (v->valueType() == V::FLOAT || v->valueType() == V::DOUBLE))
                v->setSignificantDigits(d.value());
        }
    }
    return true;
}

// --- Data pass --------------------------------------------------------------

void RWhpFileReader::copyCruiseReports(const QString &targetFolder)
{
    // The documents beside the file the user chose and, for an archive
    // member, beside the unpacked file. Only plain files: a link could
    // lead anywhere.
    QStringList folders{QFileInfo(sourcePath()).absolutePath()};
    const QString own = QFileInfo(RTextFile::path()).absolutePath();
    if (!folders.contains(own))
        folders << own;
    QStringList names;
    RMessageLog *log = importLog();
    for (const QString &folder : qAsConst(folders)) {
        // Only the reports are sorted by name; a folder of many data files
        // is listed once per run, not once per file.
        QFileInfoList entries;
        if (m_importer) {
            for (const QString &name : m_importer->folderFileNames(folder))
                if (isCruiseReportName(name))
                    entries << QFileInfo(QDir(folder), name);
        } else {
            QDirIterator it(folder, QDir::Files | QDir::NoSymLinks);
            while (it.hasNext()) {
                it.next();
                if (isCruiseReportName(it.fileName()))
                    entries << it.fileInfo();
            }
            // QDirIterator promises no order. Sorting makes the joined list of report names the
            // same from run to run.
            std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
                return a.fileName().compare(b.fileName()) < 0;
            });
        }
        for (const QFileInfo &entry : qAsConst(entries)) {
            // isFile() follows links and is true for a link to a file, so the link test is needed
            // as well. It matters for the names taken from the importer, which have not passed the
            // NoSymLinks filter here.
            if (!entry.isFile() || entry.isSymLink())
                continue;
            // A name found in both folders is taken once, from the folder of the chosen file,
            // which is searched first.
            if (names.contains(entry.fileName()))
                continue;
            names << entry.fileName();
            // Without a target folder nothing is copied, yet the names are still collected for
            // cruiseReportNames.
            if (targetFolder.isEmpty())
                continue;
            // Folder and name are joined without a separator, so targetFolder must end with one.
            // The link test that follows covers a dangling link, for which exists() is false.
            const QString target = targetFolder + entry.fileName();
            // Never over an existing file (nor through a link standing there).
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                continue;
            if (QFile::copy(entry.absoluteFilePath(), target)) {
                if (log)
                    log->addInfo(QStringLiteral("Cruise report %1 copied to %2.")
                                     .arg(entry.absoluteFilePath(), targetFolder));
            } else if (log) {
                log->addWarning(QStringLiteral("Cruise report %1 could not be copied to %2.")
                                    .arg(entry.absoluteFilePath(), targetFolder));
            }
        }
    }
    cruiseReportNames = names.join(QStringLiteral(" | "));
}

void RWhpFileReader::openCommentsFile(const QString &commentsFolder)
{
    commentsFileName.clear();
    if (commentsFolder.isEmpty())
        return;
    const QString path = uniqueFileName(commentsFolder + baseName() + QStringLiteral(".txt"));
    QFile file(path);
    // NewOnly makes the open fail if the file has appeared since the name was chosen. The empty
    // file created here reserves the name until startReading() writes the text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::NewOnly)) {
        if (RMessageLog *log = importLog())
            log->addWarning(QStringLiteral("%1: the comment file %2 could not be written.")
                                .arg(displayName(), path));
        return;
    }
    file.close();
    commentsFileName = QFileInfo(path).fileName();
}

bool RWhpFileReader::startReading()
{
    if (m_reading)
        return true;
    QString commentsFolder;
    QString reportsFolder;
    // If the target is null or no RCollection, both folders stay empty: no comment file is made
    // and no report is copied, but the data are read all the same.
    if (auto *target = dynamic_cast<RCollection *>(targetCollection())) {
        commentsFolder = target->commentsDir();
        reportsFolder = target->cruiseReportsDir();
        if (!commentsFolder.isEmpty() && !QDir().mkpath(commentsFolder))
            commentsFolder.clear();
        if (!reportsFolder.isEmpty() && !QDir().mkpath(reportsFolder))
            reportsFolder.clear();
    }
    copyCruiseReports(reportsFolder);
    openCommentsFile(commentsFolder);

    if (!open()) {
        // No comment file is left behind for a file that cannot be read.
        if (!commentsFileName.isEmpty())
            QFile::remove(commentsFolder + commentsFileName);
        commentsFileName.clear();
        return false;
    }
    m_stopReason.clear();
    m_endDataSeen = false;
    m_endDataReported = false;
    sideFolderExists = false;
    QByteArray comments;
    while (!RTextFile::atEnd() && lineNumber() < firstDataLine) {
        const QString line = readLine();
        if (lineNumber() < labelLine)
            comments += line.toUtf8() + '\n';
    }
    if (!commentsFileName.isEmpty()) {
        QFile file(QFileInfo(commentsFolder + commentsFileName).absoluteFilePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
            file.write(comments);
    }
    // Set when the first data line has been read but not yet used. A file that ends earlier leaves
    // it false.
    linePending = lineNumber() == firstDataLine;
    fields.clear();
    RMessageLog *log = importLog();
    if (linePending && currentLine().startsWith(QLatin1String("end_data"), Qt::CaseInsensitive)) {
        linePending = false;
        m_endDataSeen = true;
        // The class name is needed because close(RMessageLog *) of this class hides the overload
        // without arguments.
        RTextFile::close();
    } else if (linePending && lineWasCut()) {
        // The line is dropped whole, since its last field may have been cut within a number:
        // "35.31" left of "35.3126" would pass as a reading.
        if (log)
            log->addError(located(QStringLiteral("the line is longer than %1 bytes. Line discarded.")
                                      .arg(maxLineBytes),
                                  lineNumber()));
        linePending = false;
    } else if (linePending) {
        fields = splitDataLine(currentLine());
        // A damaged first line is passed over like any other short line.
        if (!columns.isEmpty() && fields.size() < columns.size()) {
            if (log)
                log->addWarning(msgNotEnoughColumns.arg(fields.size()).arg(columns.size())
                                    .arg(lineNumber()));
            fields.clear();
            linePending = false;
        }
    }
    // This also applies when the only data line was just discarded, so such a file gets two
    // messages. An END_DATA in first place is a regular empty file and gets none.
    if (!linePending && !m_endDataSeen && log && RTextFile::atEnd())
        log->addWarning(located(QStringLiteral("no data lines follow the header."), lineNumber()));
    // Set only after a successful start, so a call that failed to open the file can be repeated.
    m_reading = true;
    return true;
}

void RWhpFileReader::close(RMessageLog *log)
{
    reportTextDamage(log, displayName());
    RTextFile::close();
}

bool RWhpFileReader::openAtStamp(RMessageLog *log, const QString &kind, const QString &refusal)
{
    // Unlike this first call, the rest needs a log that is not null. On success the file stays
    // open behind the stamp line, and the caller goes on with the line after it.
    reportMissingSettings(log);
    if (!open()) {
        log->addError(msgFileNotOpened);
        return false;
    }
    const QString first = readLine();
    if (!hasStamp(first, kind)) {
        log->addError(located(refusal, lineNumber()));
        RTextFile::close();
        return false;
    }
    return true;
}
