// Collection templates by import type: the set's fields, and collections
// created from every template and read back by two readers (the descriptor
// alone, and the opened collection with its key variables).

#include "opsfixture.h"
#include "variablecompare.h"

#include "huxqualityflagset.h"
#include "huxvariableset.h"
#include "rcollection.h"
#include "rkeyvariables.h"
#include "standardmetavariables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace opstest;

namespace {

typedef HUXQualityFlagSet Q;

TEST(CollectionTemplates, FieldsPerImportType)
{
    // Types 1 to 20 are the ones from which a later test creates collections; 21 and -7 show that
    // an unknown number gets the fields of an ocean profile template. A failure prints the type,
    // which names the row.
    const struct
    {
        int type;
        int dataType;
        int sampleScheme;
        int stationScheme;
    } cases[] = {
        {1, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {2, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {3, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {4, HUXCollection::TimeSeries, Q::HUX, Q::HUX},
        {5, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {6, HUXCollection::TimeSeries, Q::HUX, Q::HUX},
        {7, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {8, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {9, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {10, HUXCollection::Profiles, Q::HUX, Q::GTSPP},
        {11, HUXCollection::TimeSeries, Q::HUX, Q::GTSPP},
        {12, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {13, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {14, HUXCollection::TimeSeries, Q::HUX, Q::HUX},
        {15, HUXCollection::TimeSeries, Q::HUX, Q::HUX},
        {16, HUXCollection::TimeSeries, Q::HUX, Q::HUX},
        {17, HUXCollection::TimeSeries, Q::HUX, Q::HUX},
        {18, HUXCollection::Profiles, Q::WOCESAMPLE, Q::HUX},
        {19, HUXCollection::Profiles, Q::WOCESAMPLE, Q::HUX},
        {20, HUXCollection::Profiles, Q::HUX, Q::WODSTATION},
        {21, HUXCollection::Profiles, Q::HUX, Q::HUX},
        {-7, HUXCollection::Profiles, Q::HUX, Q::HUX},
    };
    for (const auto &c : cases) {
        const HUXVariableSet set = RCollection::templateVariableSet(c.type);
        EXPECT_EQ(set.dataField(), int(HUXCollection::Ocean)) << c.type;
        EXPECT_EQ(set.dataType(), c.dataType) << c.type;
        EXPECT_EQ(set.sampleQFSetId(), c.sampleScheme) << c.type;
        EXPECT_EQ(set.stationQFSetId(), c.stationScheme) << c.type;
        EXPECT_EQ(set.primaryVarIndex(), 0) << c.type;
        EXPECT_EQ(set.keyMap(), standardKeyVariables(c.type)) << c.type;
        EXPECT_TRUE(set.hasVariables()) << c.type;
    }
    // For type 20 the set's own sample scheme is HUX, as in the table, yet each of its variables
    // carries the WOD flag set. The scheme of the set and those of its variables are separate
    // values.
    const HUXVariableSet wod = RCollection::templateVariableSet(20);
    for (int i = 0; i < wod.variableCount(); ++i)
        EXPECT_EQ(wod.variable(i)->qualityFlagSet()->id(), int(Q::WOD));
    // Type 19 has no key variables, so a later walk over its key map has nothing to check.
    EXPECT_EQ(RCollection::templateVariableSet(19).keyCount(), 0);
    const HUXVariableSet manual = RCollection::templateVariableSet(1);
    ASSERT_EQ(manual.variableCount(), 3);
    EXPECT_EQ(manual.variable(0)->label(), QLatin1String("DEPTH"));
}

TEST(CollectionTemplates, TypeZeroAndMinusOneAreEmpty)
{
    // Unlike -7 in the table above, -1 gives no variables, and the general field and type instead
    // of Ocean and Profiles. A primary index of 0 therefore does not promise that a variable
    // exists.
    for (int type : {0, -1}) {
        const HUXVariableSet set = RCollection::templateVariableSet(type);
        EXPECT_EQ(set.metaVariableCount(), 0);
        EXPECT_EQ(set.variableCount(), 0);
        EXPECT_EQ(set.keyCount(), 0);
        EXPECT_EQ(set.primaryVarIndex(), 0);
        EXPECT_EQ(set.dataField(), int(HUXCollection::GeneralField));
        EXPECT_EQ(set.dataType(), int(HUXCollection::GeneralType));
        EXPECT_EQ(set.sampleQFSetId(), int(Q::HUX));
        EXPECT_EQ(set.stationQFSetId(), int(Q::HUX));
    }
}

// A template variable as the storage gives it back: the primary range's
// meta variables take their label, units and digits from the primary
// variable, and the descriptor keeps no blanks at the end of a comment.
std::unique_ptr<HUXVariable> storedForm(const HUXVariable &v, const HUXVariable *primary)
{
    // The work is done on a clone, so the expected set keeps its own labels and comments.
    std::unique_ptr<HUXVariable> s(v.clone());
    const int kind = v.varType();
    // Callers pass a null primary for data variables, which skips this step. With a primary
    // variable labelled DEPTH, a METAPRIMVARMIN variable becomes "Min DEPTH" and takes over the
    // units and digits of DEPTH.
    if (primary && (kind == HUXVariable::METAPRIMVARMIN || kind == HUXVariable::METAPRIMVARMAX)) {
        s->setLabel(QLatin1String(kind == HUXVariable::METAPRIMVARMIN ? "Min " : "Max ")
                    + primary->label());
        s->setUnits(primary->units());
        s->setSignificantDigits(primary->significantDigits());
    }
    QString comment = v.comment();
    // Only blanks at the end go; blanks inside the text and other characters at the end stay. A
    // comment of blanks alone ends up empty.
    while (comment.endsWith(QLatin1Char(' ')))
        comment.chop(1);
    s->setComment(comment);
    return s;
}

void expectSameSet(const HUXVariableSet &read, const HUXVariableSet &expected, int type)
{
    // Equal counts are asserted first because the loops index both sets by the expected count. A
    // failed ASSERT leaves this function only, and the calling test goes on.
    ASSERT_EQ(read.metaVariableCount(), expected.metaVariableCount()) << "type " << type;
    for (int i = 0; i < expected.metaVariableCount(); ++i)
        EXPECT_TRUE(sameVariable(*read.metaVariable(i),
                                 *storedForm(*expected.metaVariable(i), expected.primaryVariable())))
            << "type " << type << " meta " << i;
    ASSERT_EQ(read.variableCount(), expected.variableCount()) << "type " << type;
    // Data variables are compared without a primary variable, since only the meta variables of the
    // primary range depend on it.
    for (int i = 0; i < expected.variableCount(); ++i)
        EXPECT_TRUE(sameVariable(*read.variable(i), *storedForm(*expected.variable(i), nullptr)))
            << "type " << type << " data " << i;
    EXPECT_EQ(read.primaryVarIndex(), expected.primaryVarIndex()) << "type " << type;
    EXPECT_EQ(read.dataField(), expected.dataField()) << "type " << type;
    EXPECT_EQ(read.dataType(), expected.dataType()) << "type " << type;
    EXPECT_EQ(read.sampleQFSetId(), expected.sampleQFSetId()) << "type " << type;
    EXPECT_EQ(read.stationQFSetId(), expected.stationQFSetId()) << "type " << type;
}

TEST(CollectionTemplates, EveryTemplateMakesACollectionThatReadsBackEqual)
{
    QTemporaryDir dir;
    for (int type = 1; type <= 20; ++type) {
        const QString path = dir.path() + QStringLiteral("/T%1.hux").arg(type);
        // The set for the comparison comes from a call of its own, not from the object handed to
        // create().
        const HUXVariableSet expected = RCollection::templateVariableSet(type);
        {
            // The block ends this collection before the file is read, so that the two readers
            // below depend on what is stored.
            RCollection c(path, QString());
            ASSERT_EQ(c.create(RCollection::templateVariableSet(type)), HUX::NoErr)
                << "type " << type << ": " << qPrintable(HUX::lastErrorText());
        }
        // The descriptor alone.
        const HUXVariableSet fromFile = RCollection::variableSetOfFile(path);
        expectSameSet(fromFile, expected, type);

        // The opened collection, with the key variables from its settings.
        RCollection c(path, QString());
        // Mode 1 opens for reading only, so CollReadOnly is the expected success code here.
        ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly) << "type " << type;
        EXPECT_EQ(c.formatCode(), 102);
        ASSERT_EQ(c.metaVariableCount(), expected.metaVariableCount()) << "type " << type;
        // expectSameSet() takes a set and not a collection, so the same comparison is written out
        // for the opened collection.
        for (int i = 0; i < expected.metaVariableCount(); ++i)
            EXPECT_TRUE(sameVariable(*c.metaVariable(i),
                                     *storedForm(*expected.metaVariable(i), expected.primaryVariable())))
                << "type " << type << " meta " << i;
        ASSERT_EQ(c.variableCount(), expected.variableCount()) << "type " << type;
        for (int i = 0; i < expected.variableCount(); ++i)
            EXPECT_TRUE(sameVariable(*c.variable(i), *storedForm(*expected.variable(i), nullptr)))
                << "type " << type << " data " << i;
        // Each role in the template's key map must give the same variable index in the reopened
        // collection. An empty map, as for type 19, passes without a check.
        const QMap<int, int> keys = expected.keyMap();
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            EXPECT_EQ(c.keyVariables()->varForRole(it.key(), VariablePrompt()), it.value())
                << "type " << type << " role " << it.key();
        c.close();
    }
}

TEST(CollectionTemplates, SetOfAnExistingFile)
{
    QTemporaryDir dir;
    const QString generic = pathOf(dir.path(), 100);
    ASSERT_TRUE(makeCollection(generic, 100, 3));
    const HUXVariableSet set = RCollection::variableSetOfFile(generic);
    // Definitions can be read from format 100 as well as from format 102; both files here hold
    // five data variables.
    ASSERT_EQ(set.variableCount(), 5);
    EXPECT_EQ(set.variable(0)->label(), QLatin1String("Depth"));
    EXPECT_EQ(set.variable(4)->label(), QLatin1String("Nitrate"));
    EXPECT_GT(set.metaVariableCount(), 0);

    const QString cf6 = pathOf(dir.path(), 102, QStringLiteral("Six"));
    ASSERT_TRUE(makeCollection(cf6, 102, 3));
    const HUXVariableSet six = RCollection::variableSetOfFile(cf6);
    ASSERT_EQ(six.variableCount(), 5);
    EXPECT_EQ(six.variable(3)->units(), QLatin1String("umol/kg"));
    EXPECT_EQ(six.metaVariableCount(), 12);

    const QString text = dir.path() + QStringLiteral("/notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a collection\n");
    // The file is closed first so that its text is on disk when variableSetOfFile() reads it.
    f.close();
    // The listing is taken after notes.txt exists, so a difference at the end can only come from
    // the two reads.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &path : {text, dir.path() + QStringLiteral("/missing.hux")}) {
        // A file that is no collection and a missing one both give an empty set; the caller sees
        // this from the zero counts.
        const HUXVariableSet none = RCollection::variableSetOfFile(path);
        EXPECT_EQ(none.variableCount(), 0) << qPrintable(path);
        EXPECT_EQ(none.metaVariableCount(), 0) << qPrintable(path);
    }
    // Reading definitions leaves nothing behind, not even for a missing file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

} // namespace
