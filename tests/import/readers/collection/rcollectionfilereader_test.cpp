// The collection reader driven as the importer drives it, against a target
// variable set that differs from the source: flags converted scheme to
// scheme, a constant association, a linear conversion of values and error
// values, the importer's default header, and the analysis that leaves the
// source closed.

#include "rcollectionfilereader.h"
#include "sheetfixture.h"

#include "huxvariableset.h"
#include "importformats.h"
#include "rimporter.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rvarassociation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rcollectionfilereader_test {

using namespace sheetfixture;

namespace {

// Drives the reader step by step without an import run: readHeader, the two associate calls,
// startReading, then readNextStation until atEnd. The expected values come from the Station
// records that makeCollection fills for the source it writes. The first two tests stop at the
// header, once with a good source and once with sources that cannot be opened. The last one
// exchanges two associations after associateVariables has made them and before reading starts,
// then compares every station in the buffer with its record.
typedef HUXQualityFlagSet Q;

// Gives the test the association maps the importer would fill.
class Reader : public RCollectionFileReader
{
public:
    using RCollectionFileReader::RCollectionFileReader;
    // Drops the old association of the index before storing the new one, so an index has one
    // record at a time. Callers pass a record made with new and leave it to the reader.
    void setDataAssociation(int index, RVarAssociation *record)
    {
        dropAssociation(index, m_dataAssociations);
        storeAssociation(index, record, m_dataAssociations);
    }
};

const int Stations = 12;

// Each test makes its own source. A constructor cannot use ASSERT, so the outcome is kept in ok
// and the test has to check it first.
struct Source
{
    // The folder is deleted together with this object, so a Source has to outlive the readers that
    // use its path.
    QTemporaryDir dir;
    QString path;
    QVector<Station> stations;
    bool ok = false;
    Source()
    {
        path = dir.filePath(QStringLiteral("source.hux"));
        ok = makeCollection(path, Stations, &stations);
    }
};

TEST(CollectionFileReader, AnalysisCopiesTheSourceVariablesAndClosesTheSource)
{
    Source src;
    ASSERT_TRUE(src.ok);
    Reader r(nullptr, src.path, QString());
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, true, true, true, nullptr));
    EXPECT_GT(r.fileSize(), 0);
    EXPECT_TRUE(r.lastModified().isValid());

    HUXCollection c(src.path, QString());
    // Closed again: another program may open it for writing.
    ASSERT_EQ(c.open(3, QString()), HUX::NoErr);

    const HUXVariableSet *set = r.targetVariableSet();
    ASSERT_TRUE(set);
    ASSERT_EQ(set->variableCount(), c.variableCount());
    ASSERT_EQ(set->metaVariableCount(), c.metaVariableCount());
    EXPECT_EQ(set->primaryVarIndex(), Depth);
    EXPECT_EQ(set->variable(Temperature)->qualityFlagSet()->id(), int(Q::SEADATANET));
    EXPECT_EQ(set->variable(Temperature)->comment(), QStringLiteral("in situ"));

    int metaImports = 0;
    for (const RImportVariable *v : r.importVariables()) {
        // With a collection as source, an import variable names a value source alone; the flag,
        // error and extra sources all stay at -1.
        EXPECT_EQ(v->flagSource(), -1);
        EXPECT_EQ(v->errorSource(), -1);
        EXPECT_EQ(v->extraSource(), -1);
        if (v->isMetaVariable()) {
            ++metaImports;
            EXPECT_NE(v->varType(), int(HUXVariable::METAACCESSIONNUMBER));
            EXPECT_NE(v->varType(), int(HUXVariable::METAPRIMVARMIN));
            EXPECT_NE(v->varType(), int(HUXVariable::METAPRIMVARMAX));
            // valueSource counts within the metavariables for a metavariable and within the data
            // variables otherwise, so each kind is looked up in its own list.
            EXPECT_EQ(c.metaVariable(v->valueSource())->label(), v->label());
        } else {
            EXPECT_EQ(v->id(), v->valueSource());
            EXPECT_EQ(c.variable(v->valueSource())->label(), v->label());
        }
    }
    // Counts the source's metavariables of the three types that must not be offered for import.
    // The comparison below then shows that no other metavariable was lost.
    int storageMeta = 0;
    for (const HUXVariable *m : c.metaVariables())
        storageMeta += m->varType() == HUXVariable::METAACCESSIONNUMBER
                       || m->varType() == HUXVariable::METAPRIMVARMIN
                       || m->varType() == HUXVariable::METAPRIMVARMAX;
    EXPECT_EQ(metaImports, c.metaVariableCount() - storageMeta);
    ASSERT_TRUE(r.primaryImportVariable());
    EXPECT_EQ(r.primaryImportVariable()->label(), QStringLiteral("Depth"));
    c.close();
}

TEST(CollectionFileReader, SourcesThatCannotBeOpenedAreRejected)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.hux"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage\n");
    f.close();
    // A file with unusable content and a file that does not exist have to behave alike.
    for (const QString &path : {broken, dir.filePath(QStringLiteral("absent.hux"))}) {
        SCOPED_TRACE(path.toStdString());
        Reader r(nullptr, path, QString());
        RMessageLog log;
        EXPECT_FALSE(r.readHeader(&log, true, true, true, nullptr));
        // After a failed readHeader the reader refuses to start and already reports its end, so a
        // loop on atEnd would not run.
        EXPECT_FALSE(r.startReading());
        EXPECT_TRUE(r.atEnd());
    }
}

TEST(CollectionFileReader, StationsAreMappedOntoADifferentTarget)
{
    Source src;
    ASSERT_TRUE(src.ok);
    RImporter importer(nullptr, ImportAction::Collection, QString());
    Reader r(&importer, src.path, QString());
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, true, false, true, nullptr));

    // The target keeps temperatures in the generic scheme, salinities in
    // thousandths, and a constant count.
    HUXVariableSet target(*r.targetVariableSet());
    // target is a copy, so the change of scheme makes it differ from the reader's own set and
    // forces a conversion of flags.
    target.variable(Temperature)->setQualityFlagSet(Q::HUX);
    ASSERT_TRUE(r.associateWithVariableSet(&target));
    ASSERT_TRUE(r.associateVariables(&target));
    RVarAssociation *sal = r.dataAssociation(Salinity);
    ASSERT_TRUE(sal && sal->source);
    // The value becomes value * 1000 + 0.5, so 35 arrives as 35000.5. sal->source is read before
    // the call drops the old association, and sal is not used afterwards.
    r.setDataAssociation(Salinity, new RVarAssociation(sal->source, RVarAssociation::Linear, 1000.0,
                                                       0.5, RDateTime(), QString()));
    // A constant takes nothing from the source: the text "7" arrives as the number 7 in every
    // sample.
    r.setDataAssociation(Count, new RVarAssociation(QStringLiteral("7")));
    ASSERT_TRUE(r.startReading());
    EXPECT_EQ(r.progressPermille(), 0);

    RImportStation buffer(&target);
    buffer.clear(QList<int>{Depth, Temperature, Salinity, Count, Note});
    const HUXQualityFlagSet sdn(Q::SEADATANET);
    int i = 0;
    while (!r.atEnd()) {
        const int n = r.readNextStation(&buffer, &log);
        // The end shows itself just after a read beyond the last station, which returns 0. Without
        // this second check, the loop would compare a station that does not exist.
        if (r.atEnd()) {
            EXPECT_EQ(n, 0);
            break;
        }
        ASSERT_LT(i, src.stations.size());
        const Station &s = src.stations[i];
        SCOPED_TRACE(i);
        ASSERT_EQ(n, s.n);
        EXPECT_EQ(buffer.header().cruise, s.cruise);
        EXPECT_EQ(buffer.header().station, s.label);
        EXPECT_EQ(buffer.header().latitude, s.lat);
        EXPECT_EQ(buffer.header().flags[HUXImportStation::LatitudeFlag], s.latFlag);
        EXPECT_EQ(buffer.header().year, s.year);
        EXPECT_EQ(buffer.header().minute, s.minute);
        EXPECT_EQ(buffer.stationFlag(), s.stationFlag);
        EXPECT_EQ(buffer.metaText(target.indexOfMetaVarType(HUXVariable::METAINVESTIGATOR)),
                  QStringLiteral("nobody"));
        EXPECT_EQ(buffer.sampleFlags(), s.sampleFlags);
        EXPECT_EQ(r.stationHistory(), s.history);

        const auto &depth = buffer.column(Depth);
        const auto &temp = buffer.column(Temperature);
        const auto &salc = buffer.column(Salinity);
        const auto &count = buffer.column(Count);
        const auto &note = buffer.column(Note);
        int present = 0;
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            // In the source, a sample without depth has neither temperature nor salinity, so the
            // missing depth decides what is expected of both.
            const bool missing = s.depth[k] == HUX::MissingValue;
            present += !missing;
            EXPECT_EQ(depth.values[k], s.depth[k]);
            if (missing) {
                EXPECT_EQ(temp.values[k], HUX::MissingValue);
                EXPECT_EQ(salc.values[k], HUX::MissingValue);
            } else {
                // Temperatures pass through single precision: 0.1 comes back as about
                // 0.1000000015. Casting the expected value the same way allows an exact
                // comparison.
                EXPECT_EQ(temp.values[k], double(float(s.temp[k])));
                EXPECT_EQ(temp.flags[k], quint8(sdn.convertFlag(char(s.tempFlags[k]), Q::HUX)));
                EXPECT_DOUBLE_EQ(salc.values[k], s.sal[k] * 1000.0 + 0.5);
                // Salinity keeps its scheme in the target, so its flags arrive unchanged although
                // the values are converted.
                EXPECT_EQ(salc.flags[k], s.salFlags[k]);
            }
            EXPECT_EQ(count.values[k], 7.0);
            // A constant has no flag in the source and gets the default flag of the target
            // variable.
            EXPECT_EQ(count.flags[k], quint8(target.variable(Count)->defaultQualityFlag()));
            EXPECT_EQ(note.texts.value(k), s.notes[k]);
            if (!s.salErrors.isEmpty() && !missing) {
                // Error values go through the same conversion as the values, offset included:
                // 0.002 becomes 2.5.
                EXPECT_DOUBLE_EQ(salc.errors[k], s.salErrors[k] * 1000.0 + 0.5);
            }
            if (!s.tempInfos.isEmpty()) {
                EXPECT_EQ(temp.infos.value(k), s.tempInfos[k]);
            }
        }
        // count holds the values present, not the samples. With five samples and one depth
        // missing, depth has 4 while the constant column has 5.
        EXPECT_EQ(depth.count, present);
        EXPECT_EQ(count.count, n);
        EXPECT_EQ(salc.hasErrors, !s.salErrors.isEmpty());
        EXPECT_EQ(temp.hasInfos, !s.tempInfos.isEmpty());
        ++i;
    }
    // Shows that the loop ran through all 12 stations and did not end early.
    EXPECT_EQ(i, Stations);
    EXPECT_EQ(r.progressPermille(), 1000);
    r.close(&log);
}

} // namespace

} // namespace rcollectionfilereader_test
