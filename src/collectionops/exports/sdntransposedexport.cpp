/*
 * Turns stations into one text line per non-empty value, joined from four parts: station fields,
 * primary value with flag, value with flag, and a prepared tail of units and decomposition fields.
 * The decomposition file is read first: its header gives the field positions, and its lines,
 * matched by P01 code, decide which variables are exported. Stations are then loaded one after
 * another into a single station object, and each is written before the next load. Output goes
 * through QSaveFile, so the target is replaced only at the final commit.
 */
#include "sdntransposedexport.h"

#include "calendar.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rdatetime.h"
#include "rstation.h"
#include "textfiles.h"

#include <QMap>
#include <QSaveFile>
#include <QTextStream>
#include <QVector>

#include <memory>

namespace SdnTransposed {

namespace {

// columns() replaces this entry by its index, PrimaryColumn, not by looking for the text.
const QString PrimaryPlaceholder = QStringLiteral("***PRIMVAR***");
const QString DateColumnName = QStringLiteral("yyyy-mm-ddThh:mm:ss.sss");
const QString TimeIsoLabel = QStringLiteral("time_ISO8601");

// Matches the label exactly, including case. A null primary gives false, so write() can read the
// primary's units without a further null check once this holds.
bool isTimeIso(const HUXVariable *primary)
{
    return primary && primary->label() == TimeIsoLabel;
}

// The P01 code of a variable: after the last ':' of its first code when
// that is a "SDN:P01::" code; empty otherwise.
QString p01CodeOf(const HUXVariable *var)
{
    const QStringList codes = var->codeList();
    if (codes.isEmpty() || !codes.first().contains(QLatin1String("SDN:P01::")))
        return QString();
    // For example, "SDN:P01::TEMPPR01" gives "TEMPPR01". A code ending in the colon gives an empty
    // string, which lineTails() leaves out.
    return codes.first().mid(codes.first().lastIndexOf(QLatin1Char(':')) + 1);
}

// The decomposition columns of the header line, by position in the file;
// false, with the detail, when the file is unreadable or lacks one.
bool decompositionColumns(const QStringList &lines, const QString &path, const QStringList &names,
                          QVector<int> *positions)
{
    if (lines.isEmpty()) {
        HUX::fail(HUX::FileReadErr, QStringLiteral("%1: no decomposition header line").arg(path));
        return false;
    }
    const QStringList header = lines.first().split(QLatin1Char('\t'));
    QStringList missing;
    // Runs over names 27 to 40 and gathers every missing one before failing, so the message lists
    // them all at once.
    for (int i = ConceptColumn; i < names.size(); ++i) {
        const int at = header.indexOf(names.at(i));
        if (at < 0)
            missing.append(names.at(i));
        // Positions follow the output column order, whatever the order in the file; lineTails()
        // relies on this to put its fields under the right headings. A -1 can get in here, but the
        // function then returns false and write() stops.
        positions->append(at);
    }
    if (!missing.isEmpty()) {
        HUX::fail(HUX::FileReadErr, QStringLiteral("%1: decomposition columns missing: %2")
                                        .arg(path, missing.join(QStringLiteral(", "))));
        return false;
    }
    return true;
}

// Line tails (units and decomposition fields) of the exported variables,
// by index into the data-variable list.
QMap<int, QString> lineTails(const QList<HUXVariable *> &vars, int dataCount, int primary,
                             const QStringList &lines, const QVector<int> &positions)
{
    // When two variables share a P01 code, the one with the lower index gets it and the other is
    // not exported.
    QMap<QString, int> byCode;
    for (int j = 0; j < dataCount && j < vars.size(); ++j) {
        if (j == primary)
            continue;
        const QString code = p01CodeOf(vars.at(j));
        if (!code.isEmpty() && !byCode.contains(code))
            byCode.insert(code, j);
    }
    QMap<int, QString> tails;
    for (int l = 1; l < lines.size(); ++l) {
        const QStringList fields = lines.at(l).split(QLatin1Char('\t'));
        // value() yields an empty string for an index out of range, so a short line is harmless
        // here, and no empty code is ever a key of the map.
        const auto v = byCode.constFind(fields.value(1));
        if (fields.size() < 2 || v == byCode.constEnd())
            continue;
        // Units come from the collection's variable, not from the decomposition file. A line too
        // short for a position adds an empty field, which keeps the 14 columns in place.
        QString tail = vars.at(v.value())->units(true);
        for (int at : positions)
            tail += QLatin1Char('\t') + fields.value(at);
        // The tail carries its own line end, so write() must not add one. If a code occurs on
        // several lines, the last one replaces the earlier tails.
        tails.insert(v.value(), tail + QLatin1Char('\n'));
    }
    return tails;
}

QString flagText(quint8 flag)
{
    return QString(QChar(flag));
}

} // namespace

// Order matters: the enum constants index into this list. Entry 22 must stay the placeholder and
// entry 27 "P01_conceptid", because write() takes everything before 22 as station fields and
// decompositionColumns() takes everything from 27 on as names to find.
QStringList columnTemplate()
{
    return {QStringLiteral("Cruise"), QStringLiteral("Station"), DateColumnName,
            QStringLiteral("Longitude [degrees_east]"), QStringLiteral("Latitude [degrees_north]"),
            QStringLiteral("LOCAL_CDI_ID"), QStringLiteral("EDMO_code"), QStringLiteral("Bot. Depth [m]"),
            QStringLiteral("Instrument Info"), QStringLiteral("References"), QStringLiteral("Datum"),
            QStringLiteral("Water depth [m]"), QStringLiteral("Depth reference"),
            QStringLiteral("Minimum instrument depth [m]"), QStringLiteral("Maximum instrument depth [m]"),
            QStringLiteral("Instrument / gear type"), QStringLiteral("Station name"),
            QStringLiteral("Originator"), QStringLiteral("Project name"),
            QStringLiteral("EDMED references"), QStringLiteral("Access restriction"),
            QStringLiteral("CDI-record id"), PrimaryPlaceholder, QStringLiteral("QV:SEADATANET"),
            QStringLiteral("Value"), QStringLiteral("QV:SEADATANET"), QStringLiteral("Units"),
            QStringLiteral("P01_conceptid"), QStringLiteral("P01_preflabel"),
            QStringLiteral("S06_preflabel"), QStringLiteral("S07_preflabel"),
            QStringLiteral("S27_preflabel"), QStringLiteral("S27_altlabel"), QStringLiteral("CAS no"),
            QStringLiteral("S02_preflabel"), QStringLiteral("S26_preflabel"),
            QStringLiteral("S25_preflabel"), QStringLiteral("S03_preflabel"),
            QStringLiteral("S04_preflabel"), QStringLiteral("S05_preflabel"),
            QStringLiteral("S21_preflabel")};
}

QStringList columns(RCollection *collection)
{
    QStringList names = columnTemplate();
    const HUXVariable *primary = collection->variable(collection->primaryVarIndex());
    // Without a primary variable the heading is empty but the column stays, so later columns do
    // not shift.
    names[PrimaryColumn] = isTimeIso(primary) ? TimeIsoLabel
                           : primary          ? primary->displayLabel(true, false)
                                              : QString();
    return names;
}

int write(RCollection *collection, const QString &path, const QList<int> &stations,
          const QString &decompositionPath)
{
    const QStringList names = columns(collection);
    // Read and checked before the output file is opened, so a bad decomposition file ends the
    // export without touching the target.
    const QStringList lines = readLinesFromFile(decompositionPath);
    QVector<int> positions;
    if (!decompositionColumns(lines, decompositionPath, names, &positions))
        return -1;
    const QList<HUXVariable *> vars = collection->dataVariables(true, true);
    const int primaryIndex = collection->primaryVarIndex();
    HUXVariable *primary = collection->variable(primaryIndex);
    // The keys are indices into vars; the sample loop must look variables up in this same list.
    const QMap<int, QString> tails =
        lineTails(vars, collection->variableCount(), primaryIndex, lines, positions);

    const bool timeIso = isTimeIso(primary);
    RDateTime reference;
    // The units text of the ISO time variable serves as the reference date from which its values
    // are split into calendar fields.
    if (timeIso)
        reference = RDateTime(primary->units().toLocal8Bit().constData());

    const QList<HUXVariable *> meta = collection->metaVariables();
    QVector<int> metaColumns;
    // Matches columns to metadata variables by label once, ahead of the station loop. A negative
    // index marks a column without a matching variable.
    for (int i = 0; i < PrimaryColumn; ++i)
        metaColumns.append(indexOfVariable(meta, names.at(i), Qt::CaseInsensitive));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: %2").arg(path, file.errorString()));
        return -1;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << names.join(QLatin1Char('\t')) << '\n';

    auto station = std::make_unique<RStation>(collection, RCollection::WorkingStationCapacity);
    int written = 0;
    for (int id : stations) {
        // A station that fails to load is skipped and not counted. One that loads counts even if
        // none of its samples yields a line.
        if (station->readData(id) != HUX::NoErr)
            continue;
        ++written;
        QStringList metaFields;
        for (int i = 0; i < PrimaryColumn; ++i) {
            // A matching metadata variable comes first, even for the date column; without one, the
            // date is composed by the station and other columns stay empty. Each pass appends
            // exactly one field, which gives the 22 station columns.
            const int m = metaColumns.at(i);
            if (m >= 0)
                metaFields.append(station->metaValueText(meta.at(m), nullptr,
                                                         meta.at(m)->significantDigits()));
            else if (names.at(i) == DateColumnName)
                metaFields.append(station->dateTimeText());
            else
                metaFields.append(QString());
        }
        const QString metaText = metaFields.join(QLatin1Char('\t'));
        // The station text is built once per station and the primary part once per sample; both
        // are repeated on each value line below.
        for (int s = 0; s < station->sampleCount(); ++s) {
            quint8 flag = 0;
            QString primaryText;
            if (timeIso) {
                const double v = station->value(primary, s, &flag, false);
                int year = 0, month = 1, day = 1, hour = 0, minute = 0;
                double seconds = 0.0;
                RDateTime::splitTimeValue(v, 30, &reference, year, month, day, hour, minute, seconds);
                primaryText = QStringLiteral("%1T%2").arg(dateText(0, year, month, day),
                                                          timeText(0, hour, minute, seconds));
            } else if (primary) {
                primaryText = station->valueText(primary, s, &flag, false, primary->significantDigits());
            }
            const QString primaryPart =
                QStringLiteral("\t%1\t%2").arg(primaryText, flagText(flag));
            // The map is sorted by key, so a sample's lines follow the order of the data
            // variables, not that of the decomposition file.
            for (auto t = tails.constBegin(); t != tails.constEnd(); ++t) {
                HUXVariable *var = vars.at(t.key());
                quint8 valueFlag = 0;
                const QString text = station->valueText(var, s, &valueFlag, false,
                                                        var->significantDigits());
                if (text.isEmpty())
                    continue;
                // Column count: 22 station fields, 2 for the primary, 2 for the value, then the
                // tail with 1 unit and 14 decomposition fields, 41 in all.
                out << metaText << primaryPart << '\t' << text << '\t' << flagText(valueFlag)
                    << '\t' << t.value();
            }
        }
    }
    // Pushes the stream's buffered text into the file first; otherwise the status check and the
    // commit would miss the last part.
    out.flush();
    QString why = file.errorString();
    // A stream error skips the commit, and QSaveFile then discards what was written.
    if (out.status() != QTextStream::Ok || !commitSaveFile(file, &why)) {
        HUX::fail(HUX::FileWriteErr, QStringLiteral("%1: %2").arg(path, why));
        return -1;
    }
    return written;
}

} // namespace SdnTransposed
