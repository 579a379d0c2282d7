/*
 * Builds the JSON that describes a correct export from the Station records and an Expect with the
 * chosen options, then has a script compare it with the written file. metaHeader and metaRow give
 * the leading columns both to expectation, which adds the sample columns, and to
 * stationListExpectation, which makes one row per station. Header and rows are built by separate
 * code under the same conditions, so a column added to one must be added to the other at the same
 * place.
 */
#ifndef SHEETEXPECT_H
#define SHEETEXPECT_H

// What a spreadsheet export of the fixture collection must hold, built from
// the stored record of the fixture (not from the writer), as the JSON that
// tests/data/check_spreadsheet.py reads; and the run of that script.

#include "sheetfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cmath>

namespace sheetfixture {

// A test sets these to the options it gives the writer, since nothing here reads the writer's own
// settings.
struct Expect
{
    bool iso = true;
    bool metaFlags = true;
    bool dataFlags = true;
    bool errors = true;
    bool infos = true;
    bool compact = false;
    bool history = true;
    // With 0, longitudes run from 0 to 360; with 1, those above 180 become negative.
    int lonRange = 0;
    QString missing = QStringLiteral("-999");
    QString extraHistory;
    // Indices of the data variables in column order; the default puts Temperature before Depth
    // although Depth is the primary variable. An empty list leaves one metadata row per station.
    QList<int> data = {Temperature, Depth, Salinity, Count, Note};
    bool extras = true; // Comments and Bot. Depth selected
    // A derived variable "Sigma [kg/m3]" (3 digits) appended to the data
    // columns, whose values cannot be computed: its id, and the flag its
    // default flag becomes in the primary variable's scheme.
    int derivedId = -1;
    quint8 derivedFlag = '1';
};

// Each cell is an object whose key tells its kind, so that a text "5", a number 5 and an empty
// cell stay distinct in the JSON.
inline QJsonObject text(const QString &t) { return QJsonObject{{"t", t}}; }
inline QJsonObject empty() { return QJsonObject{{"e", 1}}; }
inline QJsonObject number(double v, int d, bool trim) { return QJsonObject{{"n", v}, {"d", d}, {"trim", trim}}; }
inline QJsonObject integer(double v) { return QJsonObject{{"i", static_cast<qint64>(v)}}; }
// Flags are held as character codes, so '4' (52) must become the text "4" and not "52".
inline QJsonObject flag(quint8 f) { return text(QString(QChar(QLatin1Char(static_cast<char>(f))))); }

// Labels and their order must mirror metaRow cell for cell. With iso, extras and metaFlags on
// there are 8 labels with a QF each plus the station flag, 17 columns; withAccession puts two more
// in front, which have no flags.
inline QJsonArray metaHeader(const Expect &e, bool withAccession)
{
    QJsonArray h;
    if (withAccession)
        h << "Station ID" << "Accession Number";
    auto add = [&](const char *label) {
        h << QString::fromUtf8(label);
        if (e.metaFlags)
            h << "QF";
    };
    add("Cruise");
    add("Station");
    add("Type");
    if (e.iso) {
        add("yyyy-mm-ddThh:mm:ss.sss");
    } else {
        add("mon/day/yr");
        add("hh:mm");
    }
    add("Longitude [degrees_east]");
    add("Latitude [degrees_north]");
    if (e.extras) {
        add("Comments");
        add("Bot. Depth [m]");
    }
    if (e.metaFlags)
        h << "QV:HUX:STATION";
    return h;
}

// Leaves out the two accession columns, which stationListExpectation puts in front itself.
inline QJsonArray metaRow(const Expect &e, const Station &s)
{
    QJsonArray r;
    auto add = [&](const QJsonObject &cell, quint8 f) {
        r << cell;
        if (e.metaFlags)
            r << flag(f);
    };
    add(text(s.cruise), '1');
    add(text(s.label), '1');
    add(text(s.type), '1');
    if (e.iso) {
        // The date parts stay separate numbers and carry no seconds; the fixture stores second 0.
        add(QJsonObject{{"dt", QJsonArray{s.year, s.month, s.day, s.hour, s.minute}}}, '1');
    } else {
        add(QJsonObject{{"md", QJsonArray{s.year, s.month, s.day}}}, '1');
        add(QJsonObject{{"hm", QJsonArray{s.hour, s.minute}}}, '1');
    }
    // Negative longitudes first move up by 360 and are then folded back for lonRange 1: station 0
    // is stored at -170, becomes 190, and returns to -170 with lonRange 1. Exactly 180 stays 180.
    double lon = s.lon < 0 ? s.lon + 360.0 : s.lon;
    if (e.lonRange == 1 && lon > 180.0)
        lon -= 360.0;
    add(number(lon, 5, false), '1');
    add(number(s.lat, 5, false), s.latFlag);
    if (e.extras) {
        add(text(QString(s.comments)), '1');
        // A missing bottom depth gives an empty cell, not the missing-value text that the data
        // columns use.
        add(HUX::isMissing(s.botDepth) ? empty() : number(s.botDepth, 1, false), '1');
    }
    if (e.metaFlags)
        r << flag(s.stationFlag);
    return r;
}

// These two repeat the conditions under which makeStation fills salErrors and tempInfos. If they
// drift apart, expectation may read entries that don't exist.
inline bool hasErrors(int i) { return i % 3 == 0; }
inline bool hasInfos(int i) { return i % 4 == 0; }

// The JSON expectation of an export of the stations with these indices.
inline QJsonObject expectation(const Expect &e, const QVector<Station> &all, const QList<int> &ids,
                               const QString &source, const QString &software)
{
    bool anyErrors = false;
    bool anyInfos = false;
    for (int i : ids) {
        anyErrors = anyErrors || hasErrors(i);
        anyInfos = anyInfos || hasInfos(i);
    }
    // The column is there only if the option is on and a selected station has errors. Stations 1
    // and 2 give no column; 1 and 3 give one, in which station 1 has empty cells.
    const bool errCol = e.errors && anyErrors;
    const bool infoCol = e.infos && anyInfos;

    QJsonObject x;
    x["sep"] = "\t";
    x["missing"] = e.missing;
    x["version"] = "HUX Spreadsheet V4.6.4";
    x["software"] = software;
    x["source"] = source;
    x["dataField"] = "Ocean";
    x["dataType"] = "Profiles";

    auto metaVar = [](const char *label, const char *type, const char *value, int digits) {
        return QJsonObject{{"label", label}, {"var_type", type}, {"value_type", value},
                           {"qf_schema", "HUX"}, {"significant_digits", QString::number(digits)},
                           {"comment", ""}};
    };
    // The date and time columns are not declared in this list, although the header has them.
    QJsonArray metas{metaVar("Cruise", "METACRUISE", "INDEXED_TEXT", 0),
                     metaVar("Station", "METASTATION", "TEXT:21", 0),
                     metaVar("Type", "METATYPE", "TEXT:2", 0),
                     metaVar("Longitude [degrees_east]", "METALONGITUDE", "FLOAT", 3),
                     metaVar("Latitude [degrees_north]", "METALATITUDE", "FLOAT", 3)};
    if (e.extras)
        metas << metaVar("Comments", "METACOMMENTSLINK", "INDEXED_TEXT", 0)
              << metaVar("Bot. Depth [m]", "METABOTDEPTH", "FLOAT", 1);
    x["metaVariables"] = metas;

    struct Col { const char *label, *type, *qf; int digits; const char *comment; };
    // Indexed by the values in e.data, so the order must be that of the enum of data variables.
    const Col cols[] = {{"Depth [m]", "FLOAT", "HUX", 1, ""},
                        {"Temperature [degC]", "FLOAT", "SEADATANET", 3, "in situ"},
                        {"Salinity", "DOUBLE", "HUX", 4, ""},
                        {"Count", "INTEGER", "HUX", 0, ""},
                        {"Note", "TEXT:21", "HUX", 0, ""}};
    QJsonArray dataVars;
    QJsonArray header = metaHeader(e, false);
    for (int v : e.data) {
        const Col &c = cols[v];
        dataVars << QJsonObject{{"label", c.label}, {"value_type", c.type}, {"qf_schema", c.qf},
                                {"significant_digits", QString::number(c.digits)},
                                {"is_primary_variable", v == Depth ? "T" : "F"},
                                {"comment", c.comment}};
        header << c.label;
        // The error column stands between value and flag, but the infos column after the flag; the
        // cells of a row are added in the same order.
        if (v == Salinity && errCol)
            header << "STANDARD_DEV";
        if (e.dataFlags)
            header << (v == Temperature ? "QV:SEADATANET" : "QF");
        if (v == Temperature && infoCol)
            header << "INFOS";
    }
    if (e.derivedId >= 0) {
        dataVars << QJsonObject{{"label", "Sigma [kg/m3]"}, {"value_type", "DOUBLE"},
                                {"qf_schema", "HUX"}, {"significant_digits", "3"},
                                {"is_primary_variable", "F"}, {"comment", ""}};
        header << "Sigma [kg/m3]";
        if (e.dataFlags)
            header << "QF";
    }
    if (e.dataFlags)
        header << "QV:HUX:SAMPLE";
    x["dataVariables"] = dataVars;
    x["header"] = header;

    QJsonArray stations;
    for (int i : ids) {
        const Station &s = all.at(i);
        QJsonArray rows;
        const QJsonArray meta = metaRow(e, s);
        QJsonArray blank;
        for (int k = 0; k < meta.size(); ++k)
            blank << empty();
        // Without data columns a station still gives one row, and any starts as true so that this
        // row is kept.
        const int n = e.data.isEmpty() ? 1 : s.n;
        for (int k = 0; k < n; ++k) {
            // In compact form only the first row kept for a station carries the metadata. The test
            // looks at rows and not at k, so the metadata would move on to the next row if sample
            // 0 were dropped.
            QJsonArray row = rows.isEmpty() || !e.compact ? meta : blank;
            bool any = e.data.isEmpty();
            for (int v : e.data) {
                // Picks the missing text or the given cell, and records that the sample has a
                // value. Flags, errors and infos don't count as values.
                auto num = [&](double value, QJsonObject cell) {
                    if (HUX::isMissing(value))
                        return text(e.missing);
                    any = true;
                    return cell;
                };
                switch (v) {
                case Depth:
                    row << num(s.depth[k], number(s.depth[k], 4, true));
                    if (e.dataFlags)
                        row << flag('1');
                    break;
                case Temperature:
                    row << num(s.temp[k], number(s.temp[k], 6, true));
                    if (e.dataFlags)
                        row << flag(s.tempFlags[k]);
                    if (infoCol)
                        row << text(hasInfos(i) ? s.tempInfos[k] : QString());
                    break;
                case Salinity:
                    row << num(s.sal[k], number(s.sal[k], 7, true));
                    if (errCol)
                        row << (hasErrors(i) ? number(s.salErrors[k], 7, false) : empty());
                    if (e.dataFlags)
                        row << flag(s.salFlags[k]);
                    break;
                case Count:
                    row << num(s.count[k], integer(s.count[k]));
                    if (e.dataFlags)
                        row << flag('1');
                    break;
                case Note: {
                    QString note = s.notes[k];
                    // A tab is the column separator and would split the cell, so "tab\there" of
                    // station 3 is expected as "tab here".
                    note.replace(QLatin1Char('\t'), QLatin1Char(' '));
                    any = any || !note.isEmpty();
                    row << text(note);
                    if (e.dataFlags)
                        row << flag('1');
                    break;
                }
                }
            }
            if (e.derivedId >= 0) {
                // This column leaves any alone: a sample with no stored value gives no row, even
                // with a derived variable.
                row << text(e.missing);
                if (e.dataFlags)
                    row << flag(e.derivedFlag);
            }
            if (e.dataFlags)
                row << flag(s.sampleFlags[k]);
            // Station 1 has 2 samples, the second without a value, so 1 row is expected.
            if (any)
                rows << row;
        }
        QJsonArray history;
        // Stored entries come first, in the order they were added, then extraHistory. With history
        // off the list is empty and extraHistory is ignored.
        if (e.history) {
            for (const QString &h : s.history)
                history << h;
            if (!e.extraHistory.isEmpty())
                history << e.extraHistory;
        }
        stations << QJsonObject{{"rows", rows}, {"history", history}};
    }
    x["stations"] = stations;
    return x;
}

// The station list of the stations with these indices.
inline QJsonObject stationListExpectation(const Expect &e, const QVector<Station> &all,
                                          const QList<int> &ids, const QString &source,
                                          const QString &software)
{
    // Of the options in e, only missing and those for the metadata columns matter here; data,
    // errors and compact have no effect.
    QJsonObject x;
    x["sep"] = "\t";
    x["missing"] = e.missing;
    x["version"] = "HUX Spreadsheet V4.6";
    x["software"] = software;
    x["source"] = source;
    x["dataField"] = "Ocean";
    x["dataType"] = "Profiles";
    // An explicit null, where expectation gives an array.
    x["metaVariables"] = QJsonValue();
    x["header"] = metaHeader(e, true);
    QJsonArray stations;
    for (int i : ids) {
        // Station IDs count from 1 and indices from 0, so index 0 gives "1". The accession number
        // is the one makeCollection read back after the write.
        QJsonArray row{text(QString::number(i + 1)), text(QString::number(all.at(i).accession))};
        for (const QJsonValue &cell : metaRow(e, all.at(i)))
            row << cell;
        // One row: braces around a single array would copy it instead of
        // nesting it with some compilers.
        QJsonArray rows;
        rows.append(row);
        stations << QJsonObject{{"rows", rows}, {"history", QJsonArray()}};
    }
    x["stations"] = stations;
    return x;
}

// Runs the checker on the file; "OK" or its complaints.
inline QString checkWithPython(const QString &file, const QJsonObject &expected,
                               const QString &folder)
{
    // The name is fixed, so checks that use the same folder must run one after the other.
    const QString json = folder + QStringLiteral("/expected.json");
    if (!testsupport::writeBytes(json, QJsonDocument(expected).toJson()))
        return QStringLiteral("cannot write %1").arg(json);
    QProcess p;
    p.setProgram(testsupport::python3());
    p.setArguments({testsupport::dataPath(QStringLiteral("check_spreadsheet.py")), file, json});
    // Joins the error output to the standard output, so that a Python traceback ends up in the
    // returned text and can't pass for "OK".
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    // Allows 10 s for the start and 60 s for the run. On failure the process is killed and waited
    // for, because a QProcess should not be destroyed while its process still runs.
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished(1000);
        return QStringLiteral("python3 did not run");
    }
    return QString::fromUtf8(p.readAll()).trimmed();
}

} // namespace sheetfixture

#endif
