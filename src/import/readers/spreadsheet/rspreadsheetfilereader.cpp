#include "rspreadsheetfilereader.h"

#include "filereaderformats.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importformats.h"
#include "linkpaths.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rheadermean.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rmetavartemplates.h"
#include "rspreadsheetdialogs.h"
#include "rvarassociation.h"
#include "scales.h"
#include "textutils.h"
#include "typedvalues.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QTextCodec>

#include <cerrno>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

using V = HUXVariable;

namespace {

constexpr int maxRepeatedWarnings = 10;

bool isAsciiSpace(ushort c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Plain decimal numbers: [+-] digits [. digits] [e [+-] digits], with digits
// on at least one side of the point. These are read into a byte copy;
// anything else goes the general way.
bool copyPlainNumber(const QChar *d, int n, char *out)
{
    int i = 0;
    auto digits = [&]() {
        const int from = i;
        while (i < n && d[i].unicode() >= '0' && d[i].unicode() <= '9')
            ++i;
        return i - from;
    };
    if (i < n && (d[i].unicode() == '+' || d[i].unicode() == '-'))
        ++i;
    int mantissa = digits();
    if (i < n && d[i].unicode() == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (d[i].unicode() == 'e' || d[i].unicode() == 'E')) {
        ++i;
        if (i < n && (d[i].unicode() == '+' || d[i].unicode() == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    if (i != n)
        return false;
    for (int k = 0; k < n; ++k)
        out[k] = static_cast<char>(d[k].unicode());
    out[n] = '\0';
    return true;
}

// The value of a plain decimal number (as copyPlainNumber() takes it) whose
// digits make an integer below 2^53 and whose power of ten is at most 22 in
// size: both are exact doubles, so one multiplication or division gives the
// correctly rounded value, the one strtod gives. False for any other text,
// which strtod reads.
bool exactPlainNumber(const QChar *d, int n, double *value)
{
    static const double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr uint64_t ExactLimit = uint64_t(1) << 53;
    int i = 0;
    bool negative = false;
    if (i < n && (d[i].unicode() == '+' || d[i].unicode() == '-'))
        negative = d[i++].unicode() == '-';
    uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;
    auto take = [&](bool fraction) {
        for (; i < n && d[i].unicode() >= '0' && d[i].unicode() <= '9'; ++i) {
            ++digits;
            // Past 2^53 (checked below) the value is left to strtod: no
            // overflow of the 64 bits before that.
            if (mantissa < ExactLimit)
                mantissa = mantissa * 10 + (d[i].unicode() - '0');
            else
                return false;
            if (fraction)
                --scale;
        }
        return true;
    };
    if (!take(false))
        return false;
    if (i < n && d[i].unicode() == '.') {
        ++i;
        if (!take(true))
            return false;
    }
    if (digits == 0 || mantissa >= ExactLimit)
        return false;
    if (i < n && (d[i].unicode() == 'e' || d[i].unicode() == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (d[i].unicode() == '+' || d[i].unicode() == '-'))
            negativeExponent = d[i++].unicode() == '-';
        int exponent = 0;
        int exponentDigits = 0;
        for (; i < n && d[i].unicode() >= '0' && d[i].unicode() <= '9'; ++i, ++exponentDigits) {
            if (exponent > 1000)
                return false;
            exponent = exponent * 10 + (d[i].unicode() - '0');
        }
        if (exponentDigits == 0)
            return false;
        scale += negativeExponent ? -exponent : exponent;
    }
    if (i != n || scale < -22 || scale > 22)
        return false;
    double v = static_cast<double>(mantissa);
    v = scale < 0 ? v / PowersOfTen[-scale] : v * PowersOfTen[scale];
    *value = negative ? -v : v;
    return true;
}

locale_t cNumericLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

int qfSetIdFromName(const QString &name)
{
    bool ok = false;
    const int id = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>().keyToValue(
        name.trimmed().toLatin1().constData(), &ok);
    return ok ? id : -1;
}

QString tagText(const QString &line, const QString &tag)
{
    const int p = line.indexOf(tag);
    if (p < 0)
        return QString();
    const int start = p + tag.size();
    const int end = line.indexOf(QLatin1Char('<'), start);
    return end < 0 ? line.mid(start) : line.mid(start, end - start);
}

quint8 flagOf(const QString &field, int fromScheme, int toScheme)
{
    const char code = field.isEmpty() ? HUXQualityFlagSet(fromScheme).defaultFlag()
                                      : field.at(0).toLatin1();
    return static_cast<quint8>(HUXQualityFlagSet(fromScheme).convertFlag(code, toScheme));
}

} // namespace

RSpreadSheetFileReader::RSpreadSheetFileReader(RImporter *importer, const QString &sourcePath,
                                               const QString &filePath, double positionTol,
                                               double timeTol)
    : RFileReader(importer, sourcePath, filePath),
      RTextFile(filePath.isEmpty() ? sourcePath : filePath, nullptr),
      positionTolerance(positionTol),
      timeTolerance(timeTol)
{
}

RSpreadSheetFileReader::~RSpreadSheetFileReader() = default;

FileReaderFormat RSpreadSheetFileReader::formatEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("Spreadsheet");
    f.importActions = {ImportAction::Spreadsheet};
    // The suffixes of the action's file filter; a file of another suffix is
    // left to readers that take any file.
    f.suffixes = QStringList{QStringLiteral(".txt"), QStringLiteral(".csv")};
    f.capabilities = FileReaderFormat::InteractiveAssociation | FileReaderFormat::GenericReader;
    // Any text can be a column file; only the header reading can tell.
    f.identify = [](const QString &, const QByteArray &) { return FileReaderFormat::Unsure; };
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        const double pos = importer ? importer->stationBreakPositionTolerance() : 0.1;
        const double time = importer ? importer->stationBreakTimeTolerance() : 1.0;
        return new RSpreadSheetFileReader(importer, source, file, pos, time);
    };
    return f;
}

QStringList RSpreadSheetFileReader::splitLine(const QString &line) const
{
    const QChar quote = quoteChar();
    if (separator.isNull() || separator == QLatin1Char(' ') || line.contains(quote))
        return splitQuotedLine(line, separator, QString(quote));
    // A line without quotes, as nearly every data line is, needs no quote
    // scan: the same fields, trimmed once there are two or more.
    int end = line.indexOf(separator);
    if (end < 0)
        return QStringList{line};
    QStringList out;
    out.reserve(columns.size() + 1);
    int start = 0;
    for (;;) {
        out.append(line.mid(start, end - start).trimmed());
        if (end == line.size())
            break;
        start = end + 1;
        end = line.indexOf(separator, start);
        if (end < 0)
            end = line.size();
    }
    return out;
}

void RSpreadSheetFileReader::splitLineInto(const QString &line, QStringList &out) const
{
    const QChar quote = quoteChar();
    if (separator.isNull() || separator == QLatin1Char(' ') || line.contains(quote) || !line.contains(separator)) {
        out = splitLine(line);
        return;
    }
    // The fields of splitLine(), written into the texts the list holds:
    // their memory serves line after line.
    const QChar *d = line.constData();
    const int size = line.size();
    const ushort sep = separator.unicode();
    int count = 0;
    int start = 0;
    for (;;) {
        // Fields are short: a plain scan beats a search call per field.
        int end = start;
        while (end < size && d[end].unicode() != sep)
            ++end;
        const bool last = end == size;
        int b = start;
        int e = end;
        while (b < e && d[b].isSpace())
            ++b;
        while (e > b && d[e - 1].isSpace())
            --e;
        if (count < out.size())
            out[count].setUnicode(d + b, e - b);
        else
            out.append(QString(d + b, e - b));
        ++count;
        if (last)
            break;
        start = end + 1;
    }
    while (out.size() > count)
        out.removeLast();
}

// --- Header -----------------------------------------------------------------

bool RSpreadSheetFileReader::readHeader(RMessageLog *log, bool singleFile, bool newCollection,
                                        bool quiet, bool *reviewed)
{
    if (!open()) {
        log->addError(msgFileNotOpened);
        return false;
    }
    definitions.clear();
    bool labelFound = false;
    while (!RTextFile::atEnd()) {
        const QString line = readLine();
        if (lineWasCut()) {
            log->addError(QStringLiteral("%1: line %2 is longer than %3 bytes. File discarded.")
                              .arg(displayName())
                              .arg(lineNumber())
                              .arg(maxLineBytes));
            RTextFile::close();
            return false;
        }
        if (!line.isEmpty() && !line.startsWith(QLatin1String("//"))) {
            labelFound = true;
            break;
        }
        if (line.contains(QLatin1String("<Encoding>"))) {
            encodingName = tagText(line, QStringLiteral("<Encoding>"));
            QTextCodec *codec = QTextCodec::codecForName(encodingName.trimmed().toLatin1());
            setStreamCodec(codec);
        }
        if (line.contains(QLatin1String("<MetaVariable>")) ||
            line.contains(QLatin1String("<DataVariable>"))) {
            parseVariableDefinition(line);
        } else if (line.contains(QLatin1String("<DataField>"))) {
            m_dataField = qMax(0, HUXCollection::dataFieldFromName(
                                      tagText(line, QStringLiteral("<DataField>")).trimmed()));
        } else if (line.contains(QLatin1String("<DataType>"))) {
            m_dataType = qMax(0, HUXCollection::dataTypeFromName(
                                     tagText(line, QStringLiteral("<DataType>")).trimmed()));
        } else if (line.contains(QLatin1String("<MissingValueIndicators>"))) {
            const QStringList parts =
                tagText(line, QStringLiteral("<MissingValueIndicators>")).split(QLatin1Char(' '));
            for (const QString &p : parts) {
                double v = 0.0;
                if (parseNumber(p, &v))
                    addMissingValue(v);
            }
        }
    }
    if (!labelFound || RTextFile::atEnd()) {
        log->addError(msgOnlyComments);
        RTextFile::close();
        return false;
    }
    const QString labelText = currentLine();
    RTextFile::close();
    addMissingValue(-999.0);
    labelLine = unitsLine = lineNumber();
    firstDataLine = labelLine + 1;

    QList<QChar> candidates{QLatin1Char('\t'), QLatin1Char(';')};
    if (sourcePath().endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        candidates << QLatin1Char(',');
    int best = 0;
    bool won = false;
    for (QChar c : candidates) {
        const QStringList split = splitQuotedLine(labelText, c, QString(quoteChar()));
        const int n = split.size();
        if (n > 7 || (best > 0 && n > best)) {
            separator = c;
            columns = split;
            won = true;
            break;
        }
        best = qMax(best, n);
    }
    if (!won)
        columns = splitLine(labelText);
    splitLabelsAndUnits();

    if (columns.size() >= 7)
        recognized = hasMandatoryMetaColumns(metaTypesOfColumns(columns, true));
    if (!singleFile && !recognized) {
        log->addWarning(msgNonGenericSpreadsheet);
        return false;
    }
    // Without the dialogs (quiet runs, tools) an unusual layout goes on with
    // the automatic split.
    const RSpreadSheetDialogs &dialogs = spreadSheetDialogs();
    const bool asked = singleFile && !recognized && !quiet && dialogs.properties;
    if (asked && !dialogs.properties(this, log))
        return false;
    if (!buildImportVariables(log, nullptr))
        return false;
    HUXVariableSet *target = targetVariableSet();
    if (!target || target->metaVariableCount() == 0 || target->variableCount() == 0)
        return false;
    if (!asked)
        return true;
    if (newCollection && dialogs.variables) {
        int primary = target->primaryVarIndex();
        if (!dialogs.variables(this, *target->metaVariableList(), *target->variableList(), primary))
            return false;
        target->setPrimaryVarIndex(primary);
    }
    if (newCollection && dialogs.collectionProperties && !dialogs.collectionProperties(target))
        return false;
    if (reviewed)
        *reviewed = true;
    return true;
}

void RSpreadSheetFileReader::addMissingValue(double value)
{
    if (!missingValues.contains(value))
        missingValues.append(value);
}

QString RSpreadSheetFileReader::attributeValue(const QString &text, const QString &name,
                                               const QString &defaultValue)
{
    const int p = text.indexOf(name);
    if (p < 0)
        return defaultValue;
    const int q1 = text.indexOf(QLatin1Char('"'), p);
    if (q1 < 0)
        return defaultValue;
    const int q2 = text.indexOf(QLatin1Char('"'), q1 + 1);
    if (q2 < 0)
        return defaultValue;
    return text.mid(q1 + 1, q2 - q1 - 1);
}

void RSpreadSheetFileReader::parseVariableDefinition(const QString &line)
{
    const QString t = line.mid(2);
    const QString label = attributeValue(t, QStringLiteral("label"), QString());
    const bool meta = t.contains(QLatin1String("<MetaVariable>"));
    const bool primary = t.contains(QLatin1String("is_primary_variable=\"T\""));
    const QStringList v =
        attributeValue(t, QStringLiteral("value_type"), QStringLiteral("FLOAT")).split(QLatin1Char(':'));
    bool ok = false;
    int valueType = HUXVariable::valueTypeFromName(v.first(), &ok);
    if (!ok)
        valueType = -1;
    int byteLength = 0;
    if (valueType == V::TEXT && v.size() == 2)
        byteLength = v.at(1).toInt();
    else
        byteLength = valueTypeSize(valueType, 4);
    const int digits = attributeValue(t, QStringLiteral("significant_digits"), QStringLiteral("2")).toInt();
    const int qfSetId = qfSetIdFromName(attributeValue(t, QStringLiteral("qf_schema"), QStringLiteral("HUX")));
    const QString comment = attributeValue(t, QStringLiteral("comment"), QString());
    int varType = V::BASIC;
    if (meta) {
        const QString name = attributeValue(t, QStringLiteral("var_type"), QStringLiteral("METABASIC"));
        if (name.isEmpty()) {
            varType = V::METABASIC;
        } else {
            varType = HUXVariable::varTypeFromName(name, &ok);
            if (!ok)
                varType = -1;
        }
    }
    definitions.insert(label, RImportVarSpec(varType, valueType, byteLength, qfSetId, digits,
                                             comment, primary));
}

int RSpreadSheetFileReader::setHeaderLines(RMessageLog *log, int labelLineNo, const QString &labelText,
                                           int unitsLineNo, const QString &unitsText)
{
    labelLine = labelLineNo;
    unitsLine = unitsLineNo >= 0 ? unitsLineNo : labelLineNo;
    columns.clear();
    if (unitsLine == labelLine) {
        columns = splitLine(labelText);
    } else {
        const QStringList l = splitLine(labelText);
        const QStringList u = splitLine(unitsText);
        if (u.size() < l.size()) {
            log->addError(msgUnitsLineTooShort.arg(unitsLine));
            return 0;
        }
        for (int i = 0; i < l.size(); ++i) {
            QString c = l.at(i).trimmed();
            if (!u.at(i).trimmed().isEmpty())
                c += QStringLiteral(" [%1]").arg(u.at(i).trimmed());
            columns << c;
        }
    }
    splitLabelsAndUnits();
    return columns.size();
}

void RSpreadSheetFileReader::splitLabelsAndUnits()
{
    labels.clear();
    units.clear();
    for (const QString &c : qAsConst(columns)) {
        labels << labelPart(c, false);
        units << unitsPart(c);
    }
}

bool RSpreadSheetFileReader::hasMandatoryMetaColumns(const QList<int> &t)
{
    for (int type : {V::METACRUISE, V::METASTATION, V::METALATITUDE, V::METALONGITUDE, V::METAYEAR,
                     V::METAMONTH, V::METADAY}) {
        if (!t.contains(type))
            return false;
    }
    return true;
}

QList<int> RSpreadSheetFileReader::metaTypesOfColumns(const QStringList &texts, bool strict)
{
    const RMetaVarTemplates all(RMetaVarTemplates::Mandatory | RMetaVarTemplates::Optional |
                                RMetaVarTemplates::Formats);
    QList<int> types;
    for (const QString &c : texts) {
        for (int i : all.indicesOfLabel(c, strict))
            types << all.typeIdAt(i);
    }
    return types;
}

QString RSpreadSheetFileReader::stripVersionSuffix(const QString &text)
{
    const int p = text.lastIndexOf(QLatin1String("/v"), -1, Qt::CaseInsensitive);
    return p < 0 ? text : text.left(p);
}

// --- Column roles -----------------------------------------------------------

bool RSpreadSheetFileReader::isQualityColumn(const QString &h)
{
    return h.startsWith(QLatin1String("qf"), Qt::CaseInsensitive) ||
           h.startsWith(QLatin1String("qv"), Qt::CaseInsensitive) ||
           h.endsWith(QLatin1String("_flag_w"), Qt::CaseInsensitive) ||
           h.endsWith(QLatin1String("_flag_i"), Qt::CaseInsensitive);
}

bool RSpreadSheetFileReader::isErrorColumn(const QString &h)
{
    return h.startsWith(QLatin1String("standard_dev"), Qt::CaseInsensitive) ||
           h.endsWith(QLatin1String("_err"), Qt::CaseInsensitive);
}

bool RSpreadSheetFileReader::isInfoColumn(const QString &h)
{
    return h.startsWith(QLatin1String("infos"), Qt::CaseInsensitive);
}

int RSpreadSheetFileReader::previousValueColumn(int column) const
{
    for (int i = column - 1; i >= 0; --i) {
        const QString &h = columns.at(i);
        if (!isQualityColumn(h) && !isErrorColumn(h) && !isInfoColumn(h))
            return i;
    }
    return -1;
}

int RSpreadSheetFileReader::ownerColumn(const QString &h, int column) const
{
    auto starts = [&h](const char *s) { return h.startsWith(QLatin1String(s), Qt::CaseInsensitive); };
    auto ends = [&h](const char *s) { return h.endsWith(QLatin1String(s), Qt::CaseInsensitive); };
    if (starts("qf") || starts("standard_dev") || starts("infos") || ends("_err") || ends("_flag_w") ||
        ends("_flag_i")) {
        const int p = h.indexOf(QLatin1String("::"));
        if (p < 0)
            return previousValueColumn(column);
        const int e = h.indexOf(QLatin1String("::"), p + 2);
        const QString name = e < 0 ? h.mid(p + 2) : h.mid(p + 2, e - p - 2);
        if (name.isEmpty())
            return previousValueColumn(column);
        return columns.indexOf(name);
    }
    if (starts("qv")) {
        if (h.count(QLatin1Char(':')) > 1) {
            const int c1 = h.indexOf(QLatin1Char(':'));
            const int c2 = h.indexOf(QLatin1Char(':'), c1 + 1);
            const QString name = h.mid(c2 + 1);
            if (name.compare(QLatin1String("station"), Qt::CaseInsensitive) == 0)
                return -2;
            if (name.compare(QLatin1String("sample"), Qt::CaseInsensitive) == 0)
                return -3;
            if (!name.isEmpty())
                return columns.indexOf(name);
        }
        return previousValueColumn(column);
    }
    return -1;
}

QString RSpreadSheetFileReader::qualityFlagSchemeName(const QString &h)
{
    const QString scheme0 = QString::fromLatin1(
        QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>().valueToKey(HUXQualityFlagSet::HUX));
    if (h.startsWith(QLatin1String("qf"), Qt::CaseInsensitive))
        return h.contains(QLatin1String("::@")) ? QStringLiteral("CustomQFMapping") : QStringLiteral("HUX");
    if (h.startsWith(QLatin1String("qv"), Qt::CaseInsensitive)) {
        const int c1 = h.indexOf(QLatin1Char(':'));
        if (c1 < 0)
            return scheme0;
        const int c2 = h.indexOf(QLatin1Char(':'), c1 + 1);
        const QString name = c2 < 0 ? h.mid(c1 + 1) : h.mid(c1 + 1, c2 - c1 - 1);
        return name.isEmpty() ? scheme0 : name;
    }
    if (h.endsWith(QLatin1String("_flag_w"), Qt::CaseInsensitive))
        return QStringLiteral("WOCEBOTTLE");
    if (h.endsWith(QLatin1String("_flag_i"), Qt::CaseInsensitive))
        return QStringLiteral("GTSPP");
    return scheme0;
}

int RSpreadSheetFileReader::qualityFlagScheme(const QString &h)
{
    return qMax(0, qfSetIdFromName(qualityFlagSchemeName(h)));
}

bool RSpreadSheetFileReader::columnAttributes(int column, int &varType, int &valueType,
                                              int &byteLength, int &digits, int &qfSetId,
                                              QString &comment, bool &primary,
                                              const QMap<QString, QString> *qualifiers) const
{
    defaultColumnTypes(&varType, &valueType, &byteLength, &digits, &qfSetId, &primary);
    comment.clear();
    const QString label = labels.value(column);
    const QString key = label == QLatin1String("time_ISO8601")
                            ? QString()
                            : labelWithUnits(label, units.value(column));
    const auto d = definitions.constFind(key);
    if (d != definitions.constEnd()) {
        varType = d->varType;
        valueType = d->valueType;
        byteLength = d->byteLength;
        digits = d->significantDigits;
        qfSetId = d->qfSetId;
        comment = d->comment;
        primary = d->primary;
        return true;
    }
    const QString h = columns.value(column);
    if (h.startsWith(QLatin1String("time_ISO8601"), Qt::CaseInsensitive)) {
        valueType = V::DOUBLE;
        byteLength = 8;
        digits = 4;
        primary = true;
    }
    QString type = typeSuffix(h);
    if (type.isEmpty() && qualifiers)
        type = qualifiers->value(key);
    if (!type.isEmpty())
        return parseColumnType(type, &varType, &valueType, &byteLength, &digits, &qfSetId, &primary);
    return false;
}

RImportVariable *RSpreadSheetFileReader::importVariableForColumn(int column,
                                                                 const QMap<QString, QString> *q)
{
    if (RImportVariable *v = importVariableByColumn(column))
        return v;
    int varType, valueType, byteLength, digits, qfSetId;
    QString comment;
    bool primary;
    columnAttributes(column, varType, valueType, byteLength, digits, qfSetId, comment, primary, q);
    return addImportVariable(column, labels.value(column), units.value(column), digits, varType,
                             valueType, byteLength, qfSetId, comment);
}

int RSpreadSheetFileReader::columnOfMetaVariable(const HUXVariable &m, int &conversion) const
{
    conversion = 0;
    const QString L = m.label();
    for (int i = 0; i < columns.size(); ++i) {
        if (labels.at(i).compare(L, Qt::CaseInsensitive) == 0 && !isSinceUnit(columns.at(i))) {
            if (units.at(i).contains(QLatin1String("deg min"), Qt::CaseInsensitive)) {
                if (labels.at(i).contains(QLatin1String("latitude"), Qt::CaseInsensitive))
                    conversion = RVarAssociation::LatitudeDegreesMinutes;
                if (labels.at(i).contains(QLatin1String("longitude"), Qt::CaseInsensitive))
                    conversion = RVarAssociation::LongitudeDegreesMinutes;
            }
            return i;
        }
    }
    const RMetaVarTemplates templates =
        RMetaVarTemplates(RMetaVarTemplates::Optional | RMetaVarTemplates::Formats)
            .templatesOfType(m.varType());
    for (int t = 0; t < templates.size(); ++t) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).startsWith(templates.at(t).label, Qt::CaseInsensitive) &&
                !isSinceUnit(columns.at(i))) {
                conversion = templates.at(t).format;
                return i;
            }
        }
    }
    QStringList keys;
    if (m.varType() == V::METALONGITUDE)
        keys = QStringList{"degree_e", "degrees_e", "longitude"};
    else if (m.varType() == V::METALATITUDE)
        keys = QStringList{"degree_n", "degrees_n", "latitude"};
    for (int i = 0; i < columns.size() && !keys.isEmpty(); ++i) {
        for (const QString &k : qAsConst(keys)) {
            if (columns.at(i).contains(k, Qt::CaseInsensitive)) {
                if (units.at(i).contains(QLatin1String("deg min"), Qt::CaseInsensitive))
                    conversion = m.varType() == V::METALATITUDE
                                     ? RVarAssociation::LatitudeDegreesMinutes
                                     : RVarAssociation::LongitudeDegreesMinutes;
                return i;
            }
        }
    }
    return -1;
}

bool RSpreadSheetFileReader::buildImportVariables()
{
    RMessageLog log;
    return buildImportVariables(&log, nullptr);
}

bool RSpreadSheetFileReader::buildImportVariables(RMessageLog *, const QMap<QString, QString> *q)
{
    if (labelLine == -1)
        return false;
    clearAssociations();
    deleteImportVariables();
    m_sampleQFScheme = 0;
    QMap<int, int> typeColumn;

    const QList<HUXVariable *> mandatory = RMetaVarTemplates::createMandatoryVariables(102);
    for (int i = 0; i < mandatory.size(); ++i) {
        const HUXVariable *m = mandatory.at(i);
        int conversion = 0;
        const int c = columnOfMetaVariable(*m, conversion);
        if (c < 0)
            continue;
        RImportVariable *v = importVariableForColumn(c, q);
        if (!v)
            continue;
        v->setVarType(m->varType());
        m_metaAssociations.insert(i, new RVarAssociation(v, conversion, 1.0, 0.0, RDateTime(), QString()));
        typeColumn.insert(m->varType(), c);
    }
    qDeleteAll(mandatory);

    const RMetaVarTemplates formats(RMetaVarTemplates::Formats);
    const RMetaVarTemplates known(RMetaVarTemplates::Mandatory | RMetaVarTemplates::Optional);
    const RMetaVarTemplates all(RMetaVarTemplates::Mandatory | RMetaVarTemplates::Optional |
                                RMetaVarTemplates::Formats);
    bool dateFound = typeColumn.value(V::METAYEAR, -1) >= 0 &&
                     typeColumn.value(V::METAMONTH, -1) >= 0 && typeColumn.value(V::METADAY, -1) >= 0;

    for (int c = 0; c < columns.size(); ++c) {
        const QString &h = columns.at(c);
        int varType, valueType, byteLength, digits, qfSetId;
        QString comment;
        bool primary;
        const bool attrs = columnAttributes(c, varType, valueType, byteLength, digits, qfSetId,
                                            comment, primary, q);
        const int k = known.indexOfLabel(h, true);
        if (k >= 0)
            varType = known.typeIdAt(k);
        if (k < 0 && varType >= 1000) {
            importVariableForColumn(c, q);
        } else if (k < 11 && !importVariableByColumn(c)) {
            const int k2 = all.indexOfLabel(h, true);
            if (k2 >= 0 && !typeColumn.contains(all.typeIdAt(k2)))
                continue;
            const bool namesTime = formats.indexOfLabel(h, false) >= 0;
            if (dateFound || !namesTime) {
                if (!isQualityColumn(h) && !isErrorColumn(h) && !isInfoColumn(h) && !h.isEmpty()) {
                    RImportVariable *v = importVariableForColumn(c, q);
                    // A time_ISO8601 column is primary without a definition.
                    if (!m_primaryImportVariable || primary)
                        m_primaryImportVariable = v;
                }
            } else {
                dateFound = true;
                for (int t : {V::METAYEAR, V::METAMONTH, V::METADAY, V::METAHOUR, V::METAMINUTE,
                              V::METASECOND})
                    typeColumn.insert(t, c);
            }
        } else if (k >= 11) {
            RImportVariable *v = importVariableForColumn(c, q);
            const RMetaVarTemplate &t = known.at(k);
            v->setVarType(t.varType);
            if (!attrs) {
                v->setValueType(t.valueType, t.byteLength);
                v->setSignificantDigits(t.significantDigits);
                v->setQualityFlagSet(t.qfSetId);
            }
            typeColumn.insert(t.varType, c);
        }
    }

    for (int c = 0; c < columns.size(); ++c) {
        const QString &h = columns.at(c);
        if (!isQualityColumn(h) && !isErrorColumn(h) && !isInfoColumn(h))
            continue;
        const int o = ownerColumn(h, c);
        if (o >= 0) {
            RImportVariable *v = importVariableByColumn(o);
            if (!v)
                continue;
            if (isQualityColumn(h)) {
                if (v->flagSource() < 0) {
                    v->setSourceColumns(v->valueSource(), c, v->errorSource(), v->extraSource());
                    v->setQualityFlagSet(qualityFlagScheme(h));
                }
            } else if (isErrorColumn(h)) {
                v->setSourceColumns(v->valueSource(), v->flagSource(), c, v->extraSource());
            } else {
                v->setSourceColumns(v->valueSource(), v->flagSource(), v->errorSource(), c);
            }
        } else if (o == -2) {
            stationFlagColumn = c;
            m_stationQFScheme = qualityFlagScheme(h);
        } else if (o == -3) {
            sampleFlagColumn = c;
            m_sampleQFScheme = qualityFlagScheme(h);
        }
    }
    return m_primaryImportVariable != nullptr;
}

// --- Data lines and stations ------------------------------------------------

QString RSpreadSheetFileReader::sideFolderOf(const QString &path)
{
    const QFileInfo info(path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".misc/");
}

void RSpreadSheetFileReader::warnLimited(RMessageLog *log, int &counter, const QString &message)
{
    if (!log)
        return;
    ++counter;
    if (counter <= maxRepeatedWarnings)
        log->addWarning(message);
    else if (counter == maxRepeatedWarnings + 1)
        log->addWarning(QStringLiteral("%1: further messages of this kind are left out.").arg(displayName()));
}

void RSpreadSheetFileReader::warnExtraFields(RMessageLog *log)
{
    if (fields.size() > columns.size()) {
        warnLimited(log, m_extraFieldWarnings,
                    QStringLiteral("%1: more fields than columns %2 / %3 (line=%4). Extra fields ignored.")
                        .arg(displayName())
                        .arg(fields.size())
                        .arg(columns.size())
                        .arg(lineNumber()));
    }
}

bool RSpreadSheetFileReader::startReading()
{
    if (m_reading)
        return true;
    if (!open())
        return false;
    sideFolder = sideFolderOf(RTextFile::path());
    sideFolderExists = QFileInfo(sideFolder).isDir();
    m_stopReason.clear();
    m_headerNumbers.clear();
    m_repeatColumnsKnown = false;
    m_samplePlansKnown = false;
    for (int i = 0; i < firstDataLine && !RTextFile::atEnd(); ++i)
        readLine();
    linePending = lineNumber() == firstDataLine;
    m_firstLineCut = linePending && lineWasCut();
    fields = linePending && !m_firstLineCut ? splitLine(currentLine()) : QStringList();
    m_reading = true;
    return true;
}

bool RSpreadSheetFileReader::atEnd()
{
    if (!m_reading)
        return true;
    return !linePending && (!isOpen() || RTextFile::atEnd());
}

void RSpreadSheetFileReader::readToNextDataLine(RMessageLog *log)
{
    const int n = columns.size();
    while (!linePending && isOpen() && !RTextFile::atEnd()) {
        const QString line = readLine();
        if (lineWasCut()) {
            if (log)
                log->addError(QStringLiteral("%1: line %2 is longer than %3 bytes. Line discarded.")
                                  .arg(displayName())
                                  .arg(lineNumber())
                                  .arg(maxLineBytes));
            continue;
        }
        if (line.startsWith(QLatin1String("end_data"), Qt::CaseInsensitive)) {
            if (m_stopAtEndData) {
                m_endDataSeen = true;
                RTextFile::close();
                break;
            }
            continue;
        }
        if (line.startsWith(QLatin1String("//"))) {
            if (line.startsWith(QLatin1String("//<History>"))) {
                const int end = line.indexOf(QLatin1String("</History>"), 11);
                history << (end < 0 ? line.mid(11) : line.mid(11, end - 11));
            }
            continue;
        }
        // The fields of the line before are read: their texts take this
        // one's.
        splitLineInto(line, fields);
        if (m_dropTrailingEmptyField && fields.size() == n + 1 && fields.last().trimmed().isEmpty())
            fields.removeLast();
        if (fields.size() < n) {
            if (log)
                log->addWarning(msgNotEnoughColumns.arg(fields.size()).arg(n).arg(lineNumber()));
            continue;
        }
        linePending = true;
        warnExtraFields(log);
    }
    if (!linePending)
        fields.clear();
}

int RSpreadSheetFileReader::readNextStation(RImportStation *station, RMessageLog *log)
{
    if (!station)
        return 0;
    m_log = log;
    int count = 0;
    history.clear();
    station->clear();
    // Empty meta fields take the texts of the lines before them within a
    // station only: a header kept from the last station could be wrong.
    m_repeatHeaderValid = false;
    Header &h = station->header();
    Header next(h.variableSet);

    if (m_firstLineCut) {
        m_firstLineCut = false;
        linePending = false;
        if (log)
            log->addError(QStringLiteral("%1: line %2 is longer than %3 bytes. Line discarded.")
                              .arg(displayName())
                              .arg(firstDataLine)
                              .arg(maxLineBytes));
    }
    if (!linePending)
        readToNextDataLine(log);
    if (!linePending)
        return 0;
    if (fields.size() < 2) {
        // A data line that cannot even hold a position would be offered
        // again and again; the file ends here instead.
        if (log)
            log->addError(QStringLiteral("%1: data line %2 has fewer than two fields. Reading stopped.")
                              .arg(displayName())
                              .arg(lineNumber()));
        linePending = false;
        RTextFile::close();
        return 0;
    }
    if (lineNumber() == firstDataLine)
        warnExtraFields(log);
    if (!assembleStation(log, station, nullptr)) {
        linePending = false;
        return 0;
    }
    // For messages only, which nearly no station has: made when one is.
    const int stationLine = lineNumber();
    QString stationTextMemo;
    const std::function<QString()> stationText = [&]() {
        if (stationTextMemo.isNull())
            stationTextMemo = station->stationName(stationLine, true);
        return stationTextMemo;
    };
    // A station off the globe is reported as not used: its lines are read
    // to its end, and it is not handed on.
    const bool placed = h.validate(log, lineNumber(), stationText);
    RHeaderMean mean(h);
    bool first = true;
    for (;;) {
        if (!first) {
            mean.add(next);
            // Its texts go before the next line is split: the fields they
            // came from are written over.
            next.reset();
        }
        first = false;
        if (addSample(station) > 0)
            ++count;
        linePending = false;
        readToNextDataLine(log);
        if (!linePending)
            break;
        if (!assembleStation(log, nullptr, &next))
            break;
        next.validate(log, lineNumber(), stationText);
        if (!isSameStation(h, next, positionTolerance, timeTolerance))
            break;
    }
    mean.assignTo(h);
    m_lastTexts.fill(QString());
    if (!placed) {
        station->clear();
        return 0;
    }
    return count;
}

void RSpreadSheetFileReader::addLinks(const QString &text, int varType)
{
    if (!sideFolderExists || text.isEmpty())
        return;
    QStringList refused;
    const QStringList paths = linkpaths::linkFilePaths(text, varType, sideFolder, true, true, &refused);
    for (const QString &p : paths)
        linkedFiles.insert(p, 1);
    for (const QString &link : qAsConst(refused)) {
        if (!refusedLinks.contains(link))
            refusedLinks << link;
    }
}

bool RSpreadSheetFileReader::assembleStation(RMessageLog *, RImportStation *s, Header *hp)
{
    if (!s && !hp)
        return false;
    Header &h = hp ? *hp : s->header();
    // A comparison line whose meta fields read as the last one's (the
    // station's metadata repeats on every line) gives the same header.
    if (!s && m_repeatHeaderValid && h.variableSet == m_repeatHeader.variableSet && sameMetaFields()) {
        h = m_repeatHeader;
        return true;
    }
    if (s)
        s->resetMeta();
    h.reset();
    const HUXVariableSet *vs = h.variableSet;
    if (!vs)
        return false;
    for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
        const int i = it.key();
        const RVarAssociation *a = it.value();
        if (i >= vs->metaVariableCount() || !a)
            continue;
        const HUXVariable *m = vs->metaVariable(i);
        const bool cdi = m->varType() == V::METALOCALCDIID;
        if (i >= 11 && !cdi && !s)
            continue;
        const RImportVariable *iv = a->source;
        quint8 flag = static_cast<quint8>(m->qualityFlagSet()->defaultFlag());
        if (iv && iv->flagSource() >= 0)
            flag = flagOf(fields.value(iv->flagSource()), iv->qualityFlagSet()->id(),
                          m->qualityFlagSet()->id());
        QString text;
        const int c = iv ? iv->valueSource() : -1;
        if (c >= 0) {
            text = fields.value(c);
            if (m_lastTexts.size() <= i)
                m_lastTexts.resize(i + 1);
            // A copy of its own: the field's memory takes the next line, in
            // place while the header holds the copy rather than the field.
            if (!text.isEmpty() && m_lastTexts.at(i) != text)
                m_lastTexts[i] = QString(text.constData(), text.size());
            text = m_lastTexts.at(i);
        } else {
            text = a->text;
        }
        if (cdi)
            text = stripVersionSuffix(text);
        if (i < 11 || cdi)
            setHeaderField(h, i, m->varType(), text, flag, a);
        else
            s->setMetaValue(i, text, flag, a);
        if (s)
            addLinks(text, m->varType());
    }
    if (s) {
        const QString f = stationFlagColumn >= 0 ? fields.value(stationFlagColumn) : QString();
        s->setStationFlag(flagOf(f, m_stationQFScheme, vs->stationQFSetId()));
    }
    completeTime(h);
    if (m_importer)
        m_importer->fillDefaultHeader(h);
    if (h.cruise.isEmpty())
        h.cruise = fileName();
    if (h.station.isEmpty())
        h.station = QString::number(stationsWritten() + 1);
    if (h.type.isEmpty())
        h.type = QStringLiteral("*");
    // The first line of a station gives the header its next lines compare
    // with, as they do.
    keepRepeatHeader(h);
    return true;
}

// The columns a comparison line's header is read from: the meta
// variables' value and flag columns.
void RSpreadSheetFileReader::keepRepeatHeader(const Header &h)
{
    const HUXVariableSet *vs = h.variableSet;
    // The columns stay those of the file's associations: looked up again
    // only for another variable set.
    if (!m_repeatColumnsKnown || vs != m_repeatColumnsSet) {
        m_repeatColumns.clear();
        for (auto it = m_metaAssociations.constBegin(); it != m_metaAssociations.constEnd(); ++it) {
            const RVarAssociation *a = it.value();
            const RImportVariable *iv = a ? a->source : nullptr;
            if (!iv || it.key() >= vs->metaVariableCount())
                continue;
            if (iv->valueSource() >= 0)
                m_repeatColumns.push_back(iv->valueSource());
            if (iv->flagSource() >= 0)
                m_repeatColumns.push_back(iv->flagSource());
        }
        m_repeatColumnsSet = vs;
        m_repeatColumnsKnown = true;
    }
    m_repeatTexts.resize(int(m_repeatColumns.size()));
    const int nf = fields.size();
    for (size_t k = 0; k < m_repeatColumns.size(); ++k) {
        const int c = m_repeatColumns[k];
        // A copy of its own, in the memory of the last one: the field's
        // memory takes the next line.
        QString &kept = m_repeatTexts[int(k)];
        if (c < nf)
            kept.setUnicode(fields.at(c).constData(), fields.at(c).size());
        else
            kept.clear();
    }
    m_repeatHeader = h;
    m_repeatHeaderValid = true;
}

bool RSpreadSheetFileReader::sameMetaFields() const
{
    const int nf = fields.size();
    for (size_t k = 0; k < m_repeatColumns.size(); ++k) {
        const int c = m_repeatColumns[k];
        const QString &kept = m_repeatTexts.at(int(k));
        if (c >= nf) {
            if (!kept.isEmpty())
                return false;
            continue;
        }
        // Short texts: compared where they lie, without a call per field.
        const QString &field = fields.at(c);
        const int n = field.size();
        if (n != kept.size() || std::memcmp(field.constData(), kept.constData(), sizeof(QChar) * size_t(n)) != 0)
            return false;
    }
    return true;
}

void RSpreadSheetFileReader::setHeaderField(Header &h, int index, int varType, const QString &text,
                                            quint8 flag, const RVarAssociation *a)
{
    if (!Header::isNumberKind(varType)) {
        h.setField(varType, text, flag, a);
        return;
    }
    if (m_headerNumbers.size() <= index)
        m_headerNumbers.resize(index + 1);
    HeaderNumber &n = m_headerNumbers[index];
    if (n.varType != varType || n.association != a || n.text != text) {
        const int c = a ? a->conversion : 0;
        double plain = 0.0;
        // A plain number under an identity or linear conversion, as the
        // position mostly is, reads as the conversion reads it, and fully.
        const bool plainNumber = (c == RVarAssociation::Identity || c == RVarAssociation::Linear)
                                 && parseNumber(text, &plain);
        if (plainNumber)
            n.value = a ? plain * a->factor + a->offset : plain;
        else
            n.value = RImportStation::convertMetaText(text, varType, a, false, HUX::MissingValue);
        // Whether the text states the missing value matters only for a
        // value read as missing.
        auto statedMissing = [&]() {
            double number = 0.0;
            return parseNumber(text, &number) && isMissingNumber(number);
        };
        if (n.value == HUX::MissingValue && !text.trimmed().isEmpty() && !statedMissing())
            warnLimited(m_log, m_nonNumericWarnings,
                        QStringLiteral("%1: value '%2' of the station's meta variable %3 (line=%4) cannot be "
                                       "read. Read as missing.")
                            .arg(displayName())
                            .arg(text.left(40))
                            .arg(index + 1)
                            .arg(lineNumber()));
        else if (n.value != HUX::MissingValue && !plainNumber)
            checkHeaderNumberText(n, varType, text, a, index);
        n.text = QString(text.constData(), text.size());
        n.association = a;
        n.varType = varType;
    }
    h.setNumber(varType, n.value, flag);
}

// A meta text that reads only in part: the value stays as the conversion
// reads it (the number the text begins with), but the user learns that the
// field holds more, as a damaged file gives. An ISO 8601 date has a year of
// four digits; a longer run would be read as a year no date has, so it is
// told and left missing.
void RSpreadSheetFileReader::checkHeaderNumberText(HeaderNumber &n, int varType, const QString &text,
                                                   const RVarAssociation *a, int index)
{
    const int c = a ? a->conversion : 0;
    if (c == RVarAssociation::Identity || c == RVarAssociation::Linear) {
        QString decimal = text;
        decimal.replace(QLatin1Char(','), QLatin1Char('.'));
        if (parseNumber(decimal, nullptr))
            return;
        warnLimited(m_log, m_nonNumericWarnings,
                    QStringLiteral("%1: value '%2' of the station's meta variable %3 (line=%4) is not a number. "
                                   "Read as %5, the number it begins with.")
                        .arg(displayName())
                        .arg(text.left(40))
                        .arg(index + 1)
                        .arg(lineNumber())
                        .arg(QString::number(n.value, 'g', QLocale::FloatingPointShortest)));
        return;
    }
    if (c != RVarAssociation::IsoDateTime || varType != V::METAYEAR)
        return;
    const QString t = text.trimmed();
    int digits = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
    const int first = digits;
    while (digits < t.size() && t.at(digits).isDigit() && t.at(digits).unicode() < 0x80)
        ++digits;
    if (digits - first <= 4)
        return;
    warnLimited(m_log, m_nonNumericWarnings,
                QStringLiteral("%1: the date '%2' of the station (line=%3) has a year of more than four digits, "
                               "which no ISO 8601 date has. Its year is read as missing.")
                    .arg(displayName())
                    .arg(text.left(40))
                    .arg(lineNumber()));
    n.value = HUX::MissingValue;
}

quint8 RSpreadSheetFileReader::FlagConversion::convert(const QString &field, int fromScheme, int toScheme)
{
    const int code = field.isEmpty() ? -1 : static_cast<uchar>(field.at(0).toLatin1());
    if (code != m_code || fromScheme != m_from || toScheme != m_to) {
        m_flag = flagOf(field, fromScheme, toScheme);
        m_code = code;
        m_from = fromScheme;
        m_to = toScheme;
    }
    return m_flag;
}

// What each sample of a variable set needs of its associations, variables
// and flag schemes, looked up once rather than for every value.
void RSpreadSheetFileReader::planSamples(const HUXVariableSet *vs)
{
    m_samplePlans.clear();
    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        const int d = it.key();
        const RVarAssociation *a = it.value();
        if (!a || d >= vs->variableCount())
            continue;
        SamplePlan p;
        p.column = d;
        p.association = a;
        p.source = a->source;
        const HUXVariable *v = vs->variable(d);
        const HUXQualityFlagSet *Q = v->qualityFlagSet();
        p.numeric = v->isNumeric();
        p.defaultFlag = static_cast<quint8>(Q->defaultFlag());
        p.missingFlag = static_cast<quint8>(Q->missingValueFlag());
        p.flagScheme = Q->id();
        p.sourceFlagScheme = p.source ? p.source->qualityFlagSet()->id() : -1;
        m_samplePlans.push_back(p);
    }
    m_samplePlansSet = vs;
    m_samplePlansKnown = true;
}

int RSpreadSheetFileReader::addSample(RImportStation *s)
{
    const int nf = fields.size();
    int nonMissing = 0;
    const HUXVariableSet *vs = s->header().variableSet;
    if (!vs)
        return 0;
    if (!m_samplePlansKnown || vs != m_samplePlansSet)
        planSamples(vs);
    // Kept from line to line: the columns of the line's sample.
    std::vector<int> &touched = m_sampleColumns;
    touched.clear();
    const int columnCount = s->columnCount();
    for (SamplePlan &p : m_samplePlans) {
        const int d = p.column;
        if (d >= columnCount || !s->isActiveColumn(d))
            continue;
        RImportStation::Column &C = s->column(d);
        const RVarAssociation *a = p.association;
        const RImportVariable *iv = p.source;
        quint8 flag = p.defaultFlag;
        double value = a->value;
        QString text;
        bool textEmpty = a->text.isEmpty();
        QString info;
        double error = HUX::MissingValue;
        const int vc = iv ? iv->valueSource() : -1;
        if (iv && vc >= 0 && vc < nf) {
            if (iv->flagSource() >= 0 && iv->flagSource() < nf)
                flag = p.flag.convert(fields.at(iv->flagSource()), p.sourceFlagScheme, p.flagScheme);
            if (iv->extraSource() >= 0 && iv->extraSource() < nf) {
                info = fields.at(iv->extraSource());
                C.hasInfos = true;
                addLinks(info, -1);
            }
            if (!p.numeric) {
                text = fields.at(vc);
                textEmpty = text.isEmpty();
                if (textEmpty)
                    flag = p.missingFlag;
                addLinks(text, -1);
            } else {
                value = fieldValue(vc, a);
                if (flag == '9' && p.missingFlag == '9')
                    value = HUX::MissingValue;
                if (value == HUX::MissingValue)
                    flag = p.missingFlag;
                if (iv->errorSource() >= 0 && iv->errorSource() < nf) {
                    error = fieldValue(iv->errorSource(), a);
                    if (error <= 0.0)
                        error = HUX::MissingValue;
                    C.hasErrors = true;
                }
            }
        } else if (!p.numeric) {
            text = a->text;
        }
        touched.push_back(d);
        C.flags.append(flag);
        if (C.hasInfos)
            C.infos.append(info);
        if (!p.numeric) {
            C.texts.append(text);
        } else {
            C.values.append(value);
            if (C.hasErrors)
                C.errors.append(error);
        }
        if (!textEmpty || (p.numeric && value != HUX::MissingValue)) {
            C.count += 1;
            ++nonMissing;
        }
    }
    if (nonMissing > 0) {
        const QString f = sampleFlagColumn >= 0 ? fields.value(sampleFlagColumn) : QString();
        s->sampleFlags().append(m_sampleFlag.convert(f, m_sampleQFScheme, vs->sampleQFSetId()));
        return nonMissing;
    }
    for (int d : touched) {
        RImportStation::Column &C = s->column(d);
        if (!C.flags.isEmpty())
            C.flags.removeLast();
        if (C.hasInfos && !C.infos.isEmpty())
            C.infos.removeLast();
        if (!vs->variable(d)->isNumeric()) {
            if (!C.texts.isEmpty())
                C.texts.removeLast();
        } else {
            if (!C.values.isEmpty())
                C.values.removeLast();
            if (C.hasErrors && !C.errors.isEmpty())
                C.errors.removeLast();
        }
    }
    return 0;
}

double RSpreadSheetFileReader::fieldValue(int column, const RVarAssociation *a)
{
    if (column < 0 || column >= fields.size())
        return HUX::MissingValue;
    QString &field = fields[column];
    field.replace(QLatin1Char(','), QLatin1Char('.'));
    const int c = a ? a->conversion : 0;
    if (c == RVarAssociation::IsoDateTime)
        return RImportStation::convertTimeText(field, a, false, HUX::MissingValue);
    double v = 0.0;
    const bool number = parseNumber(field, &v);
    if (!number && !field.trimmed().isEmpty()) {
        warnLimited(m_log, m_nonNumericWarnings,
                    QStringLiteral("%1: value '%2' in column %3 (line=%4) is not a number. Read as missing.")
                        .arg(displayName())
                        .arg(field.left(40))
                        .arg(column + 1)
                        .arg(lineNumber()));
    }
    if (!number || isMissingNumber(v))
        return HUX::MissingValue;
    if (c >= 2)
        return RImportStation::convertTimeText(field, a, false, HUX::MissingValue);
    return a ? v * a->factor + a->offset : v;
}

bool RSpreadSheetFileReader::isMissingValue(const QString &text) const
{
    double v = 0.0;
    return !parseNumber(text, &v) || isMissingNumber(v);
}

bool RSpreadSheetFileReader::isMissingNumber(double v) const
{
    for (double m : missingValues) {
        // Values far apart, as nearly every value is from the missing
        // ones, differ by more than any rounding of the relative test.
        if (std::fabs(v - m) > 2e-9 * (std::fabs(v) + std::fabs(m) + 2.3e-16))
            continue;
        if (!differsRelative(v, m, 1e-9))
            return true;
    }
    return false;
}

bool RSpreadSheetFileReader::parseNumber(const QString &text, double *value)
{
    const QChar *d = text.constData();
    int begin = 0;
    int end = text.size();
    while (begin < end && isAsciiSpace(d[begin].unicode()))
        ++begin;
    while (end > begin && isAsciiSpace(d[end - 1].unicode()))
        --end;
    // Nearly every field of a data file is a short plain number.
    double exact = 0.0;
    if (exactPlainNumber(d + begin, end - begin, &exact)) {
        if (value)
            *value = exact;
        return true;
    }
    char bytes[64];
    if (end - begin < static_cast<int>(sizeof bytes) && copyPlainNumber(d + begin, end - begin, bytes)) {
        errno = 0;
        char *stop = nullptr;
        const double v = strtod_l(bytes, &stop, cNumericLocale());
        // Over- and underflow are left to the general way, which has its own
        // rules for them.
        if (errno == 0 && *stop == '\0' && std::isfinite(v)) {
            if (value)
                *value = v;
            return true;
        }
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && value)
        *value = v;
    return ok && std::isfinite(v);
}

void RSpreadSheetFileReader::close(RMessageLog *log)
{
    // A link that leads out of the file's side folder is not followed, and
    // the user learns which.
    for (const QString &link : qAsConst(refusedLinks)) {
        if (log)
            log->addWarning(QStringLiteral("%1: the link \"%2\" leads out of the folder %3; its file is not "
                                           "copied into the collection.")
                                .arg(filePath(), link, sideFolder));
    }
    refusedLinks.clear();
    if (sideFolderExists && !linkedFiles.isEmpty()) {
        auto *target = dynamic_cast<RCollection *>(targetCollection());
        if (target && !target->miscDir().isEmpty())
            linkpaths::copyLinkedFiles(linkedFiles, sideFolder, target->miscDir(), false);
    }
    reportTextDamage(log, displayName());
    RTextFile::close();
}
