#ifndef CNVFIXTURE_H
#define CNVFIXTURE_H

// CNV files written from the format description, the quiet import runs of
// the Sea-Bird import format and what python3 (numpy, gsw) computes from the
// same texts.

#include "../../run/quietrunfixture.h"

#include "importformats.h"
#include "rsettingsfile.h"

#include <QStringList>

#include <vector>

namespace cnv {

struct Column
{
    QString name;
    QString description;
};

// A CNV file: the "*" and "**" lines, the column entries numbered in order,
// the bad flag, "*END*" and the data lines, each line ending in lineEnd.
struct File
{
    QStringList headerLines; // before the column entries
    QList<Column> columns;
    QString badFlag = QStringLiteral("-9.990e-29");
    QStringList dataLines;
    QByteArray lineEnd = "\n";

    QString text() const
    {
        QStringList lines;
        lines << QStringLiteral("* Sea-Bird SBE 9 Data File:");
        lines << headerLines;
        lines << QStringLiteral("# nquan = %1").arg(columns.size());
        lines << QStringLiteral("# nvalues = %1").arg(dataLines.size());
        for (int i = 0; i < columns.size(); ++i)
            lines << QStringLiteral("# name %1 = %2: %3").arg(i).arg(columns[i].name, columns[i].description);
        lines << QStringLiteral("# bad_flag = %1").arg(badFlag);
        lines << QStringLiteral("# file_type = ascii");
        lines << QStringLiteral("*END*");
        lines << dataLines;
        return lines.join(QString::fromLatin1(lineEnd)) + QString::fromLatin1(lineEnd);
    }
    QByteArray utf8() const { return text().toUtf8(); }
};

// Scan, pressure, temperature and salinity columns.
inline QList<Column> ctdColumns(const QString &pressureCode = QStringLiteral("prDM"),
                                const QString &pressureText = QStringLiteral("Pressure, Digiquartz [db]"))
{
    return {{QStringLiteral("scan"), QStringLiteral("Scan Count")},
            {pressureCode, pressureText},
            {QStringLiteral("t090C"), QStringLiteral("Temperature [ITS-90, deg C]")},
            {QStringLiteral("sal00"), QStringLiteral("Salinity, Practical [PSU]")},
            {QStringLiteral("flag"), QStringLiteral("flag")}};
}

// Data lines of the columns above: the pressures given, temperature and
// salinity made from the scan number.
inline QStringList ctdLines(const std::vector<double> &pressures, int firstScan = 1)
{
    QStringList lines;
    for (size_t i = 0; i < pressures.size(); ++i) {
        const int scan = firstScan + static_cast<int>(i);
        lines << QStringLiteral("%1 %2 %3 %4 0.0000e+00")
                     .arg(scan, 10)
                     .arg(pressures[i], 10, 'f', 3)
                     .arg(20.0 - 0.01 * scan, 10, 'f', 4)
                     .arg(35.0 + 0.001 * (scan % 97), 10, 'f', 4);
    }
    return lines;
}

// A down and up profile: maxAt of the count samples rise to the deepest,
// the rest come back up.
inline std::vector<double> downUp(int count, int maxAt, double deepest)
{
    std::vector<double> p;
    for (int i = 0; i < count; ++i) {
        const double f = i <= maxAt ? double(i) / maxAt : double(count - 1 - i) / (count - 1 - maxAt);
        p.push_back(1.0 + (deepest - 1.0) * f);
    }
    return p;
}

// The numbers of the whitespace-separated fields of column c of the lines,
// each as numpy's float32 of its text, printed exactly; nan for a field
// equal to the bad flag.
inline QString pythonTextList(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &t : texts)
        quoted << QLatin1Char('\'') + t + QLatin1Char('\'');
    return QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
}

inline QStringList columnTexts(const QStringList &dataLines, int column)
{
    QStringList out;
    for (const QString &l : dataLines) {
        const QStringList f = l.simplified().split(QLatin1Char(' '));
        if (column < f.size())
            out << f.at(column);
    }
    return out;
}

// numpy's float32 of each text, widened to double.
inline std::vector<double> float32Of(const QStringList &texts, bool *ok)
{
    return testsupport::runPythonNumbers(
        QStringLiteral("import numpy as np\nfor t in %1: print(repr(float(np.float32(t))))\n")
            .arg(pythonTextList(texts)),
        ok);
}

// The quiet runs of the Sea-Bird import with the reader settings written
// into the main settings file first.
class SeabirdRunTest : public importrun::ImportRunTest
{
protected:
    void setReaderSettings(bool split, bool binning, double binSize)
    {
        host.settings = at(QStringLiteral("settings.ini"));
        RSettingsFile s(host.settings);
        s.setGroup(QStringLiteral("Import"));
        s.setIntValue(QStringLiteral("CNVDoSplitUpDownCasts"), split ? 1 : 0);
        s.setIntValue(QStringLiteral("CNVDoBinAveraging"), binning ? 1 : 0);
        s.setDoubleValue(QStringLiteral("CNVBinAveragingBinSize"), binSize);
        s.save();
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = at(QStringLiteral("in/") + name);
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }

    importrun::RunResult importCnv(const QStringList &files)
    {
        importrun::RunResult r;
        {
            RImporter importer(&host, ImportAction::Seabird, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles(files);
            r.log = importer.messageLog()->lines();
            const QString analysis = importer.outputFolder() + QStringLiteral("analysis_log_")
                                     + importer.timestamp() + QStringLiteral(".txt");
            if (QFileInfo::exists(analysis))
                r.analysisLog = QString::fromUtf8(testsupport::readBytes(analysis)).split(QLatin1Char('\n'));
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = importrun::readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    static std::string logText(const importrun::RunResult &r)
    {
        return (r.analysisLog + r.log).join(QLatin1Char('\n')).toStdString();
    }
};

} // namespace cnv

#endif
