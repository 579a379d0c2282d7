// A WHP exchange bottle file read as a plain spreadsheet: its stamp line
// hides the column labels, so the reader asks for the layout and for the
// variables of the new collection. With the labels on line 2, the units on
// line 3 and the data from line 4, the import must hold the columns and
// values that python's csv module (Debian's /usr/bin/python3) reads from
// the file.

#include "dlgimportvareditor.h"
#include "dlgspreadsheetproperties.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rspreadsheetdialogs.h"
#include "rspreadsheetfilereader.h"
#include "rvarassociation.h"
#include "testsupport.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <cmath>

namespace spreadsheetimport_test {

namespace {

// What python's csv module reads: the labels and units rows and every data
// row up to END_DATA, each field as text.
const char *const PythonCsvReader = R"(
import csv, json, sys
rows = list(csv.reader(open(sys.argv[1], newline='')))
end = [r[:1] for r in rows].index(['END_DATA'])
json.dump({'labels': rows[1], 'units': rows[2], 'data': rows[3:end]}, sys.stdout)
)";

QJsonObject readWithPython(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(PythonCsvReader), path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << python.readAllStandardError().toStdString();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

QStringList texts(const QJsonValue &array)
{
    QStringList out;
    for (const QJsonValue &v : array.toArray())
        out << v.toString();
    return out;
}

class Reader : public RSpreadSheetFileReader
{
public:
    explicit Reader(const QString &path) : RSpreadSheetFileReader(nullptr, path, QString(), 0.1, 1.0) {}
    void associateOwnVariables()
    {
        HUXVariableSet *set = targetVariableSet();
        for (int d = 0; d < set->variableCount(); ++d) {
            RImportVariable *iv = importVariableByLabel(set->variable(d)->label());
            if (iv)
                m_dataAssociations.insert(d, new RVarAssociation(iv, 0, 1.0, 0.0, RDateTime(), QString()));
        }
    }
};

class SpreadSheetImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RSpreadSheetDialogs dialogs;
        dialogs.properties = [this](RSpreadSheetFileReader *reader, RMessageLog *log) {
            ++propertiesShown;
            DlgSpreadSheetProperties d(nullptr, reader, log);
            // The stamp line "BOTTLE,..." is where the reader looked.
            EXPECT_EQ(d.headerLineBox()->value(), 1);
            d.separatorBox()->setCurrentIndex(d.separatorBox()->findText(QStringLiteral(",")));
            d.linesList()->setCurrentRow(1);
            d.unitsLineBox()->setValue(3);
            EXPECT_EQ(d.dataLineBox()->value(), 4);
            d.accept();
            return d.result() == QDialog::Accepted;
        };
        dialogs.variables = [this](RFileReader *reader, QList<HUXVariable *> &meta, QList<HUXVariable *> &data,
                                   int &primary) {
            ++editorShown;
            DlgImportVarEditor d(nullptr, reader, &meta, &data, &primary);
            offeredColumns = d.importList()->count();
            d.accept();
            return d.result() == QDialog::Accepted;
        };
        setSpreadSheetDialogs(dialogs);
    }
    void TearDown() override { setSpreadSheetDialogs(RSpreadSheetDialogs()); }

    int propertiesShown = 0;
    int editorShown = 0;
    int offeredColumns = 0;
};

TEST_F(SpreadSheetImportTest, WhpBottleFileImportsTheColumnsAndValuesPythonReads)
{
    const QString path = testsupport::dataPath(QStringLiteral("formats/whp-exchange/33RR20080204_mini_hy1.csv"));
    const QJsonObject python = readWithPython(path);
    const QStringList pyLabels = texts(python.value(QStringLiteral("labels")));
    const QStringList pyUnits = texts(python.value(QStringLiteral("units")));
    const QJsonArray pyRows = python.value(QStringLiteral("data")).toArray();
    ASSERT_EQ(pyLabels.size(), 94);
    ASSERT_EQ(pyUnits.size(), pyLabels.size());
    ASSERT_EQ(pyRows.size(), 123);

    Reader r(path);
    RMessageLog log;
    bool reviewed = false;
    ASSERT_TRUE(r.readHeader(&log, true, true, false, &reviewed)) << log.lines().join('\n').toStdString();
    EXPECT_EQ(propertiesShown, 1);
    EXPECT_EQ(editorShown, 1);
    EXPECT_TRUE(reviewed);
    EXPECT_EQ(r.separator, QLatin1Char(','));
    EXPECT_EQ(r.labelLine, 2);
    EXPECT_EQ(r.unitsLine, 3);
    EXPECT_EQ(r.firstDataLine, 4);

    QStringList expectedColumns;
    for (int c = 0; c < pyLabels.size(); ++c)
        expectedColumns << (pyUnits[c].isEmpty() ? pyLabels[c] : pyLabels[c] + QStringLiteral(" [%1]").arg(pyUnits[c]));
    EXPECT_EQ(r.columns, expectedColumns);
    EXPECT_EQ(r.labels, pyLabels);
    EXPECT_EQ(r.units, pyUnits);
    // One import variable per value column; the flag columns go with them.
    const int valueColumns = pyLabels.size() - pyLabels.filter(QRegularExpression(QStringLiteral("_FLAG_W$"))).size();
    EXPECT_EQ(r.importVariables().size(), valueColumns);
    EXPECT_EQ(offeredColumns, valueColumns);

    // Every data variable of the new collection reads its column's numbers
    // row by row, -999 as missing.
    HUXVariableSet *set = r.targetVariableSet();
    ASSERT_GE(set->variableCount(), 2);
    r.associateOwnVariables();
    QList<int> all;
    for (int i = 0; i < set->variableCount(); ++i)
        all << i;
    RImportStation st(set);
    st.clear(all);
    ASSERT_TRUE(r.startReading());
    QVector<QVector<double>> values(set->variableCount());
    for (int guard = 0; !r.atEnd() && guard < 1000; ++guard) {
        if (r.readNextStation(&st, &log) <= 0)
            continue;
        for (int i = 0; i < set->variableCount(); ++i)
            values[i] += st.column(i).values;
    }
    r.close(&log);

    int checkedColumns = 0;
    for (int d = 0; d < set->variableCount(); ++d) {
        const int c = pyLabels.indexOf(set->variable(d)->label());
        if (c < 0)
            continue;
        SCOPED_TRACE(pyLabels[c].toStdString());
        ASSERT_EQ(values[d].size(), pyRows.size());
        // The WOCE flag 9 says the sample was not drawn: whatever number
        // stands beside it is no measurement.
        const int flagColumn = pyLabels.indexOf(pyLabels[c] + QStringLiteral("_FLAG_W"));
        for (int row = 0; row < pyRows.size(); ++row) {
            const QJsonArray fields = pyRows[row].toArray();
            bool ok = false;
            const double expected = fields[c].toString().toDouble(&ok);
            const bool notDrawn = flagColumn >= 0 && fields[flagColumn].toString() == QLatin1String("9");
            if (!ok || expected == -999.0 || notDrawn)
                EXPECT_TRUE(HUX::isMissing(values[d][row])) << "row " << row;
            else
                EXPECT_NEAR(values[d][row], expected, 1e-6 * std::max(1.0, std::fabs(expected))) << "row " << row;
        }
        ++checkedColumns;
    }
    // Every data variable is a column of the file.
    EXPECT_EQ(checkedColumns, set->variableCount());
    EXPECT_GE(checkedColumns, 50);
}

} // namespace

} // namespace spreadsheetimport_test
