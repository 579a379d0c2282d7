// The built-in tables: the catalogue against the reference rows of
// data/derived/catalogue.tsv, the carbonate input pairs and the prompts.

#include "drvdcatalogue.h"
#include "drvdvartypes.h"
#include "rdrvdvariable.h"
#include "testsupport.h"

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

namespace drvdcatalogue_test {

namespace {

using namespace DRVDVART;

// The enumerator value of a kind name, from the same names the code uses.
int kindOfName(const QString &name)
{
    // Built once, on the first call. The macro makes both the text and the value from one token,
    // so a name cannot be paired with the wrong enumerator.
    static const QMap<QString, int> names = {
#define K(n) {QStringLiteral(#n), n}
        K(AGGREGATEDVAR), K(TALK_ANYP), K(AOU), K(BVFREQU), K(CFC11SATUR), K(CFC12SATUR),
        K(CFC10SATUR), K(CFC113SATUR), K(CH4SATUR), K(CO2_ANYP), K(CO3_ANYP), K(CONVERTEDVAR),
        K(CRUISENO), K(DATAERRORVAR), K(DAYOFMONTH), K(DAYOFMONTHVAR), K(DAYOFWEEK),
        K(DAYOFWEEKVAR), K(DAYOFYEAR), K(DAYOFYEARVAR), K(DAYTIME), K(DAYTIMEVAR), K(DEPTH),
        K(DERIVATIVE), K(DERIVATIVE2), K(TCO2_ANYP), K(DIFFREF), K(DYNHEIGHT), K(EXPRESSION),
        K(FCO2_ANYP), K(FCO2_PCO2), K(TFREEZING), K(HCO3_ANYP), K(INSITUDENSITY), K(INSITUTEMP),
        K(INTEGRAL), K(INTERPOLATEDVAR), K(LATITUDE), K(LONGITUDE), K(MACRO), K(METAVARVALUE),
        K(MONTHOFYEAR), K(MONTHOFYEARVAR), K(GAMMA_N), K(OMEGAA_ANYP), K(OMEGAC_ANYP),
        K(OXYSATUR), K(PATCHES), K(CFC11PPRESS), K(CFC12PPRESS), K(CFC10PPRESS), K(CFC113PPRESS),
        K(CH4PPRESS), K(PCO2_ANYP), K(PCO2_FCO2), K(PH_ANYP), K(POTDENSITY), K(POTTEMP),
        K(POTVORTICITY), K(PRESSURE), K(SF6PPRESS), K(QUALITYFLAG), K(RATIO), K(REVELLEFAC_ANYP),
        K(SF6SATUR), K(SOUNDVEL), K(SPECIFICHEAT), K(SPECIFICVOLANOM), K(SPICINESS), K(STRINGID),
        K(STATIONNO), K(TIME), K(TIMEVAR), K(YEAR), K(YEARVAR), K(TEOS_ABSSAL), K(TEOS_BRINEABSSAL),
        K(TEOS_ADIABATICLAPSERATE), K(TEOS_CABBELINGCOEFF), K(TEOS_CONDFROMPSAL), K(TEOS_CONSTEMP),
        K(TEOS_DEPTH), K(TEOS_DYNAMICENTHALPY), K(TEOS_TFREEZING), K(TEOS_INSITUDENSITY),
        K(TEOS_INSITUTEMPFROMCT), K(TEOS_ISENTROPICCOMPRESS), K(TEOS_EVAPENTHALPY),
        K(TEOS_MELTINGENTHALPY), K(TEOS_POTDENSITY), K(TEOS_POTTEMP), K(TEOS_PSALFROMABSSAL),
        K(TEOS_PSALFROMCOND), K(TEOS_PRESAL), K(TEOS_PRESSURE), K(TEOS_REFSAL),
        K(TEOS_CONTRACTIONCOEFF), K(TEOS_SOUNDVEL), K(TEOS_SPECIFICENTHALPY), K(TEOS_ENTROPY),
        K(TEOS_SPECIFICHEAT), K(TEOS_INTERNALENERGY), K(TEOS_SPECIFICVOLANOM), K(TEOS_SPICINESS0),
        K(TEOS_SPICINESS1), K(TEOS_SPICINESS2), K(TEOS_STABILITYRATIO), K(TEOS_EXPANSIONCOEFF),
        K(TEOS_THERMOBARICCOEFF), K(TEOS_TURNERANGLE)
#undef K
    };
    // A name absent from the map gives -999, which makes the comparison with the reference row
    // fail instead of passing unnoticed.
    return names.value(name, -999);
}

// Reads the tab-separated reference file into one list of fields per line, in file order, since
// the rows are later matched with the catalogue by position. If the file cannot be opened the list
// is empty, and the row count asserted by the caller fails.
QList<QStringList> referenceRows()
{
    QFile f(testsupport::dataPath(QStringLiteral("derived/catalogue.tsv")));
    QList<QStringList> rows;
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    QTextStream in(&f);
    // Set explicitly because the default codec depends on the locale, and units such as the degree
    // sign must decode alike everywhere.
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // Blank lines are dropped. Empty fields within a line are kept by split, so an entry
        // without units still has its 13 columns.
        if (!line.isEmpty())
            rows.append(line.split(QLatin1Char('\t')));
    }
    return rows;
}

TEST(DrvdCatalogue, EveryEntryMatchesItsReferenceRow)
{
    const QList<QStringList> rows = referenceRows();
    const QList<DrvdVarInfo> &catalogue = drvdVarCatalogue();
    // The sizes are asserted, not just expected, because the loop below indexes both lists by the
    // same number.
    ASSERT_EQ(rows.size(), 110);
    ASSERT_EQ(catalogue.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &r = rows.at(i);
        ASSERT_EQ(r.size(), 13) << "row " << i + 1;
        const DrvdVarInfo &e = catalogue.at(i);
        SCOPED_TRACE(qPrintable(r.at(1)));
        EXPECT_EQ(r.at(0).toInt(), i + 1);
        // The file is held against the enumeration here and against the catalogue on the next
        // line, so a renumbered enumerator and a wrong catalogue entry show up as separate
        // failures.
        EXPECT_EQ(kindOfName(r.at(1)), r.at(2).toInt()); // the enumeration's value
        EXPECT_EQ(e.kind, r.at(2).toInt());
        EXPECT_EQ(e.label, r.at(3));
        EXPECT_EQ(e.units, r.at(4));
        EXPECT_EQ(e.inputCount, r.at(5).toInt());
        EXPECT_EQ(e.significantDigits, r.at(6).toInt());
        EXPECT_EQ(e.needsPressure, r.at(7).toInt());
        EXPECT_EQ(e.needsTemperature, r.at(8).toInt());
        EXPECT_EQ(e.needsSalinity, r.at(9).toInt());
        // A dash in the file stands for an entry without a key role. It cannot be written as 0,
        // since 0 is a role in its own right.
        EXPECT_EQ(e.keyRole, r.at(10) == QLatin1String("-") ? HUX::MissingInt : r.at(10).toInt());
        EXPECT_EQ(e.auxFlag, r.at(11).toInt());
        EXPECT_DOUBLE_EQ(e.auxValue1, r.at(12).toDouble());
        // Not a column of the file: the second auxiliary value is the same 0.01 for all entries.
        EXPECT_DOUBLE_EQ(e.auxValue2, 0.01);
        // The lookup hands out the first entry of the kind, a copy.
        const DrvdVarInfo looked = RDrvdVariable::catalogueEntry(e.kind);
        EXPECT_EQ(looked.label, e.label);
        EXPECT_EQ(looked.kind, e.kind);
    }
}

TEST(DrvdCatalogue, KindsWithoutEntryGiveTheEmptyEntry)
{
    QSet<int> listed;
    for (const DrvdVarInfo &e : drvdVarCatalogue())
        listed.insert(e.kind);
    // As many distinct kinds as entries means that no kind is listed twice, so taking the first
    // match in the lookup is unambiguous.
    EXPECT_EQ(listed.size(), 110); // one entry per kind
    // A mix of real enumerators that have no catalogue entry and plain numbers, one of them
    // negative. The casts give the list a single element type.
    for (int kind : {int(NONE), int(SECTION_COORDINATE), int(SDNAGGREGATEDVAR), int(ADTG),
                     int(PH_TCO2TALK), int(REVELLEFAC_TCO2TALK), 999, -7}) {
        const DrvdVarInfo e = RDrvdVariable::catalogueEntry(kind);
        EXPECT_TRUE(e.isEmpty()) << kind;
        EXPECT_EQ(e.kind, -1);
        EXPECT_TRUE(e.label.isEmpty());
        EXPECT_TRUE(e.units.isEmpty());
        EXPECT_EQ(e.inputCount + e.significantDigits + e.needsPressure + e.auxFlag, 0);
        EXPECT_EQ(e.auxValue1, 0.0);
        // The empty entry must say that it has no key role by MissingInt, because a zero would
        // read as the role used by the depth kinds.
        EXPECT_EQ(e.keyRole, HUX::MissingInt);
        EXPECT_FALSE(listed.contains(kind));
    }
}

TEST(DrvdCatalogue, VerticalConversionsTakeTheirInputThroughTheKeyRole)
{
    struct Case { int kind; int role; int temperatureRole; };
    // The two kinds that yield pressure carry role 1, the two that yield depth role 0.
    for (const Case &c : {Case{PRESSURE, 1, 0}, Case{TEOS_PRESSURE, 1, 0}, Case{DEPTH, 0, 0},
                          Case{TEOS_DEPTH, 0, 0}}) {
        const DrvdVarInfo e = RDrvdVariable::catalogueEntry(c.kind);
        EXPECT_EQ(e.keyRole, c.role) << c.kind;
        // The one input is the one named by the key role. If needsPressure were set as well, the
        // entry would ask for more than its input count of 1.
        EXPECT_EQ(e.needsPressure, 0) << c.kind;
        EXPECT_EQ(e.inputCount, 1) << c.kind;
    }
}

TEST(DrvdCatalogue, CarbonatePairsAndPrompts)
{
    const QVector<CarbonInputPair> &pairs = carbonInputPairs();
    ASSERT_EQ(pairs.size(), 11);
    EXPECT_EQ(pairs.at(0).name, QStringLiteral("ALK,DIC"));
    // The roles follow the order of the name: in "ALK,DIC" alkalinity is role 10 and DIC role 9.
    EXPECT_EQ(pairs.at(0).firstRole, 10);
    EXPECT_EQ(pairs.at(0).secondRole, 9);
    EXPECT_EQ(pairs.at(8).name, QStringLiteral("pCO2,pH"));
    EXPECT_EQ(pairs.at(8).secondRole, 31);
    // The last two of the eleven rows have a first role but no second, so code that walks the
    // table must test the second role before using it.
    for (int row : {9, 10}) {
        EXPECT_EQ(pairs.at(row).secondRole, HUX::MissingInt) << row; // only one quantity
        EXPECT_NE(pairs.at(row).firstRole, HUX::MissingInt) << row;
    }
    // Rows a stored variable names beyond the table give no pair.
    for (int row : {-1, 11, 1 << 30, HUX::MissingInt})
        EXPECT_TRUE(carbonInputPair(row).name.isEmpty()) << row;

    EXPECT_EQ(parameterPrompt(0), QStringLiteral("Enter integration start [m]:"));
    EXPECT_EQ(parameterPrompt(1), QStringLiteral("Enter reference pressure [db]:"));
    EXPECT_EQ(parameterPrompt(2), QStringLiteral("Enter reference practical salinity [psu]:"));
    // The literal is split before the C because a hex escape takes in all hex digits that follow,
    // and C is one. Unsplit, the second escape would be read as B0C.
    EXPECT_EQ(parameterPrompt(3), QString::fromUtf8("Enter reference temperature[\xC2\xB0" "C]:"));
    EXPECT_EQ(parameterPrompt(4), QStringLiteral("Enter denominator absolute-value minimum:"));
    // Index 5 is one past the last prompt and must give an empty text, not an access beyond the
    // list.
    EXPECT_TRUE(parameterPrompt(5).isEmpty());
    EXPECT_EQ(parameterPrompts().size(), 5);
}

} // namespace

} // namespace drvdcatalogue_test
